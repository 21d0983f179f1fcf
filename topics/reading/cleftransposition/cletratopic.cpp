/*
 * Defines the clef transposition topic. A static TMCleTraTopic object registers the topic under
 * number 130, and its factory methods create the drill, the level, the drill window and the level
 * editor. The file holds the table of twelve clef pairs, which the level, the editor and the drill
 * all index by position. TMCleTraLevel validates its settings, stores its own fields in named
 * query columns and its melody in sub-tables, and fills a melody generator with the settings it
 * needs.
 */
#include "topics/reading/cleftransposition/cletratopic.h"

#include "database/sqlquery.h"
#include "generators/melody.h"
#include "topics/reading/cleftransposition/cletradrill.h"
#include "topics/reading/cleftransposition/cletradrillform.h"
#include "topics/reading/cleftransposition/cletraleveleditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMCleTraTopic s_clefTransposition;

// The position of each entry is its identity: transpositions[i], octaveCorrect[i], cbTra[i] and
// the fields TRA_i and TRA_OCT_i all refer to entry i, and octaveFixed hard-codes 2 (Treble -
// Bass) and 9 (Bass - Treble). Reordering the entries changes the meaning of stored levels.
const cleftransposition::Pair kPairs[cleftransposition::pairCount] = {
    {TClefTypeClass::ctTreble, TClefTypeClass::ctAlto, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Treble - Alto")},
    {TClefTypeClass::ctTreble, TClefTypeClass::ctTenor, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Treble - Tenor")},
    {TClefTypeClass::ctTreble, TClefTypeClass::ctBass, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Treble - Bass")},
    {TClefTypeClass::ctAlto, TClefTypeClass::ctTreble, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Alto - Treble")},
    {TClefTypeClass::ctAlto, TClefTypeClass::ctTenor, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Alto- Tenor")},
    {TClefTypeClass::ctAlto, TClefTypeClass::ctBass, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Alto - Bass")},
    {TClefTypeClass::ctTenor, TClefTypeClass::ctTreble, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Tenor - Treble")},
    {TClefTypeClass::ctTenor, TClefTypeClass::ctAlto, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Tenor - Alto")},
    {TClefTypeClass::ctTenor, TClefTypeClass::ctBass, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Tenor - Bass")},
    {TClefTypeClass::ctBass, TClefTypeClass::ctTreble, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Bass - Treble")},
    {TClefTypeClass::ctBass, TClefTypeClass::ctAlto, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Bass - Alto")},
    {TClefTypeClass::ctBass, TClefTypeClass::ctTenor, QT_TRANSLATE_NOOP("TMCleTraEditForm", "Bass - Tenor")},
};
} // namespace

const cleftransposition::Pair &cleftransposition::pair(int index)
{
    // Indices out of range are clamped rather than rejected: -1 returns entry 0 and 12 returns
    // entry 11.
    return kPairs[qBound(0, index, pairCount - 1)];
}

TDrill *TMCleTraTopic::createDrill(QObject *parent)
{
    return new TMCleTraDrill(this, parent);
}

TTopicLevel *TMCleTraTopic::createLevel()
{
    return new TMCleTraLevel;
}

QWidget *TMCleTraTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    // qobject_cast gives a null drill when the drill passed in is not a TMCleTraDrill.
    return new TMCleTraDrillForm(qobject_cast<TMCleTraDrill *>(drill), parent);
}

TLevelEditor *TMCleTraTopic::createLevelEditor(QWidget *parent)
{
    return new TMCleTraLevelEditor(parent);
}

// ---------------------------------------------------------------------------------------------

QString TMCleTraLevel::check()
{
    // Checks run in order: question types, then pairs, then the melody's own check; the first
    // failure is returned, and an empty string means the level is valid.
    if (!askTranspose && !askWhichMelody)
        return QCoreApplication::translate("TMCleTraLevel", "You must select at least one question type!");
    bool anyPair = false;
    for (bool on : transpositions)
        anyPair = anyPair || on;
    if (!anyPair)
        return QCoreApplication::translate("TMCleTraLevel", "You must select at least one transposition!");
    return melody.check();
}

void TMCleTraLevel::readFields(const TSqlQuery &query)
{
    // These column names must match the ones written in bindFields.
    askTranspose = query.valueBool(QStringLiteral("QUESTION_1"));
    askWhichMelody = query.valueBool(QStringLiteral("QUESTION_2"));
    for (int i = 0; i < cleftransposition::pairCount; ++i) {
        transpositions[i] = query.valueBool(QStringLiteral("TRA_%1").arg(i));
        octaveCorrect[i] = query.valueBool(QStringLiteral("TRA_OCT_%1").arg(i));
    }
    numberBars = query.valueInt(QStringLiteral("NUMBER_BAR"));
    keySignatures.readFields(query);
}

void TMCleTraLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), askTranspose);
    query.bindBool(QStringLiteral("QUESTION_2"), askWhichMelody);
    for (int i = 0; i < cleftransposition::pairCount; ++i) {
        query.bindBool(QStringLiteral("TRA_%1").arg(i), transpositions[i]);
        query.bindBool(QStringLiteral("TRA_OCT_%1").arg(i), octaveCorrect[i]);
    }
    query.bindInt(QStringLiteral("NUMBER_BAR"), numberBars);
    keySignatures.bindFields(query);
}

bool TMCleTraLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // The melody sub-tables are keyed by the level's levelDefNum, both when reading and when
    // writing.
    return melody.read(result, batch, levelDefNum);
}

bool TMCleTraLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return melody.write(result, connection, levelDefNum);
}

QString TMCleTraLevel::fillMelodyParams(TMel_Melody &generator) const
{
    // The melody block's error is returned unchanged, and none of the settings below are applied
    // in that case.
    const QString error = melody.chooseMelody(generator);
    if (!error.isEmpty())
        return error;
    // The key signature is drawn at random from the level's allowed set each time a melody is
    // made.
    generator.key.setKeySignature(keySignatures.randomKeySignature());
    // Only the bar count and the key signature come from the level; the metre, rhythm level and
    // the rules against an anacrusis, rests and triplets are fixed for this topic.
    generator.voiceRange = TClefTypeClass::ctNone;
    generator.timeSig = TTimeSigClass::ts44;
    generator.rhythmLevel = 3;
    generator.anacrusis = false;
    generator.useRests = false;
    generator.useTripletQuavers = false;
    generator.barCount = numberBars;
    return QString();
}
