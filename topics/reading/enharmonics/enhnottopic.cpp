/*
 * Registers the enharmonic-notes topic and stores its levels. TMEnhNotTopic is the factory for the
 * drill, its form, the level and the level editor. TMEnhNotLevel holds the level's settings,
 * validates them in check and moves them to and from database columns, one boolean column per note
 * letter and accidental.
 */
#include "topics/reading/enharmonics/enhnottopic.h"

#include "database/sqlquery.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "topics/reading/enharmonics/enhnotdrillform.h"
#include "topics/reading/enharmonics/enhnotleveleditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMEnhNotTopic s_enharmonicNotes;

// Example: letter 3 with accidental 2 gives NOTE_3_2.
QString noteColumn(int letter, int accidental)
{
    return QStringLiteral("NOTE_%1_%2").arg(letter).arg(accidental);
}

QString enhLevelText(const char *text)
{
    return QCoreApplication::translate("TMEnhNotLevel", text);
}
} // namespace

TDrill *TMEnhNotTopic::createDrill(QObject *parent)
{
    return new TMEnhNotDrill(this, parent);
}

TTopicLevel *TMEnhNotTopic::createLevel()
{
    return new TMEnhNotLevel;
}

QWidget *TMEnhNotTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    // The drill is cast back to TMEnhNotDrill, so a drill of another type reaches the form as
    // null.
    return new TMEnhNotDrillForm(qobject_cast<TMEnhNotDrill *>(drill), parent);
}

TLevelEditor *TMEnhNotTopic::createLevelEditor(QWidget *parent)
{
    return new TMEnhNotLevelEditor(parent);
}

// ---------------------------------------------------------------------------------------------

TMEnhNotLevel::TMEnhNotLevel()
{
    levelClefs.setDefaults();
}

QString TMEnhNotLevel::check()
{
    // Checks run in order, and the first failure's message is returned. An empty string means the
    // level passed every check.
    if (!askName && !askEnter)
        return enhLevelText("You must select a question type!");
    if (levelNotes.isEmpty())
        return enhLevelText("You must select at least one note!");
    if (levelClefs.count() == 0)
        return enhLevelText("You must select at least one clef!");
    return QString();
}

void TMEnhNotLevel::readFields(const TSqlQuery &query)
{
    askName = query.valueBool(QStringLiteral("QUESTION_1"));
    askEnter = query.valueBool(QStringLiteral("QUESTION_2"));
    allowDoubleSharps = query.valueBool(QStringLiteral("DBL_SHARP"));
    allowDoubleFlats = query.valueBool(QStringLiteral("DBL_FLAT"));
    levelClefs.readFields(query);
    levelNotes.clear();
    // Reads all 35 columns with accidentals in the outer loop and letters in the inner one.
    // levelNotes therefore comes back ordered by accidental, then letter, whatever order it was
    // saved in.
    for (int accidental = 1; accidental <= 5; ++accidental)
        for (int letter = 1; letter <= 7; ++letter)
            if (query.valueBool(noteColumn(letter, accidental)))
                levelNotes << enharmonics::noteOfColumns(letter, accidental);
}

void TMEnhNotLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), askName);
    query.bindBool(QStringLiteral("QUESTION_2"), askEnter);
    query.bindBool(QStringLiteral("DBL_SHARP"), allowDoubleSharps);
    query.bindBool(QStringLiteral("DBL_FLAT"), allowDoubleFlats);
    levelClefs.bindFields(query);
    // Indexed from 1 to match the column numbers, so row 0 and column 0 stay unused. A note whose
    // letter or accidental falls outside 1–7 or 1–5 is dropped, and duplicates set the same cell.
    bool on[8][6] = {};
    for (TNoteName note : qAsConst(levelNotes)) {
        const int letter = noteLetter(note) + 1;
        const int accidental = accidentalIndex(note) + 1;
        if (letter >= 1 && letter <= 7 && accidental >= 1 && accidental <= 5)
            on[letter][accidental] = true;
    }
    // All 35 columns are bound, false for unselected notes, so a save clears any note removed from
    // the level.
    for (int letter = 1; letter <= 7; ++letter)
        for (int accidental = 1; accidental <= 5; ++accidental)
            query.bindBool(noteColumn(letter, accidental), on[letter][accidental]);
}
