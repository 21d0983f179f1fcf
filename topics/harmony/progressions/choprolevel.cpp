/*
 * Stores and checks a chord-progression level. The question flags, the display options and each
 * element's enter, show and hide flags are bound to and read from database columns whose names are
 * built from the element stems. The harmony block binds, reads and writes its own fields and
 * sub-tables through TLevelHarmony. readFields and initCustomLevel turn checkElements off, so
 * check validates the element settings only for a level built another way.
 */
#include "topics/harmony/progressions/choprolevel.h"

#include "core/random.h"
#include "database/sqlquery.h"

// Enter wins over everything. With show and hide both set, a random choice decides between 1 and
// 2. With neither set, the result is 2 (hide) even though hide is not set.
int TChoProElementSetting::chooseMode() const
{
    if (enter)
        return 0;
    if (show && (!hide || randomBool()))
        return 1;
    return 2;
}

QString TChoProLevel::elementColumnName(int element)
{
    // Indexed by the Element order, so the stems must stay in the order bass, tenor, alto,
    // soprano, chords.
    static const char *const stems[] = {"BASS", "TENOR", "ALTO", "SOPRANO", "CHORDS"};
    if (element < 0 || element >= progressions::ElementCount)
        return QString();
    return QLatin1String(stems[element]);
}

QString TChoProLevel::elementName(int element)
{
    switch (element) {
    case progressions::Bass: return tr("Bass");
    case progressions::Tenor: return tr("Tenor");
    case progressions::Alto: return tr("Alto");
    case progressions::Soprano: return tr("Soprano");
    case progressions::Chords: return tr("Chord Names");
    default: return QString();
    }
}

QString TChoProLevel::check()
{
    // At least one of the three question types must be on.
    if (!questions[0] && !questions[1] && !questions[2])
        return tr("You must select at least one question type!");
    if (checkElements) {
        bool anyEntered = false;
        for (int e = 0; e < progressions::ElementCount; ++e) {
            // Elements are checked in order, so with several of them unset, the first (bass before
            // chord names) is reported.
            if (elements[e].count() == 0)
                return e == progressions::Chords ? tr("You must select Enter, Show or Hide for Chord Names.")
                                                 : tr("You must select Enter, Show or Hide for %1 voice.").arg(elementName(e));
            // Chord names count as well: entering only the chords satisfies this check.
            anyEntered = anyEntered || elements[e].enter;
        }
        if (!anyEntered)
            return tr("You must select Enter for at least one voice or Chord Names.");
    }
    // The harmony block is checked only once the question and element settings pass.
    return harmony.check(topicNum);
}

void TChoProLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), questions[0]);
    query.bindBool(QStringLiteral("QUESTION_2"), questions[1]);
    query.bindBool(QStringLiteral("QUESTION_3"), questions[2]);
    query.bindBool(QStringLiteral(":ANSWER_PLAYBACK"), answerPlayback);
    query.bindBool(QStringLiteral(":DISPLAY_FIRST_CHORD"), displayFirstChord);
    query.bindBool(QStringLiteral(":DISPLAY_FIRST_NOTE"), displayFirstNote);
    // Gives columns such as ENTER_BASS and HIDE_CHORDS, for each of the five elements.
    for (int e = 0; e < progressions::ElementCount; ++e) {
        const QString stem = elementColumnName(e);
        query.bindBool(QStringLiteral(":ENTER_") + stem, elements[e].enter);
        query.bindBool(QStringLiteral(":SHOW_") + stem, elements[e].show);
        query.bindBool(QStringLiteral(":HIDE_") + stem, elements[e].hide);
    }
    harmony.bindFields(query, topicNum);
}

void TChoProLevel::readFields(const TSqlQuery &query)
{
    // A level read from the database is not held to the element checks.
    checkElements = false;
    questions[0] = query.valueBool(QStringLiteral("QUESTION_1"));
    questions[1] = query.valueBool(QStringLiteral("QUESTION_2"));
    questions[2] = query.valueBool(QStringLiteral("QUESTION_3"));
    answerPlayback = query.valueBool(QStringLiteral("ANSWER_PLAYBACK"));
    displayFirstChord = query.valueBool(QStringLiteral("DISPLAY_FIRST_CHORD"));
    displayFirstNote = query.valueBool(QStringLiteral("DISPLAY_FIRST_NOTE"));
    for (int e = 0; e < progressions::ElementCount; ++e) {
        const QString stem = elementColumnName(e);
        elements[e].enter = query.valueBool(QStringLiteral("ENTER_") + stem);
        elements[e].show = query.valueBool(QStringLiteral("SHOW_") + stem);
        elements[e].hide = query.valueBool(QStringLiteral("HIDE_") + stem);
    }
    harmony.readFields(query, topicNum);
}

bool TChoProLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return harmony.read(result, batch, levelDefNum, topicNum);
}

bool TChoProLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return harmony.write(result, connection, levelDefNum, topicNum);
}

void TChoProLevel::initCustomLevel()
{
    checkElements = false;
    // These flags are only added: enter or show flags already set on a voice stay as they are.
    for (int v = progressions::Bass; v <= progressions::Soprano; ++v)
        elements[v].hide = true;
    elements[progressions::Chords].enter = true;
}

void TChoProLevel::setChordNamingPattern()
{
    // Assigning a default-constructed setting clears all three flags of every element, chord names
    // included.
    for (TChoProElementSetting &e : elements)
        e = TChoProElementSetting();
    for (int v = progressions::Bass; v <= progressions::Soprano; ++v)
        elements[v].show = true;
    elements[progressions::Chords].enter = true;
}
