/*
 * Implements the note reading topic factories and the level's validation and database mapping. Two
 * static TMNotReaTopic objects register the topic under two numbers and codes. Each factory
 * returns the same note reading drill, form, level and editor classes for both. TMNotReaLevel
 * binds its flags, line counts and clefs as named columns and keeps its keys in a sub-table keyed
 * by levelDefNum; only initCustomLevel treats the two topic numbers differently.
 */
#include "topics/reading/notereading/notreatopic.h"

#include "database/sqlquery.h"
#include "topics/reading/notereading/notreadrill.h"
#include "topics/reading/notereading/notreadrillform.h"
#include "topics/reading/notereading/notrealeveleditor.h"

namespace {
// Nothing refers to these objects; whole-archive linking keeps them and their registration.
TMNotReaTopic s_noteReading(notereading::topicNumber, "M_NOTREA");
// initCustomLevel gives this advanced topic's custom levels the alto and tenor clefs as well.
TMNotReaTopic s_advancedNoteReading(notereading::advancedTopicNumber, "M_ADVNOTREA");
} // namespace

TDrill *TMNotReaTopic::createDrill(QObject *parent)
{
    return new TMNotReaDrill(this, parent);
}

TTopicLevel *TMNotReaTopic::createLevel()
{
    return new TMNotReaLevel;
}

QWidget *TMNotReaTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    // Passes the cast result to the form, and that result is null when the drill is not a
    // TMNotReaDrill.
    return new TMNotReaDrillForm(qobject_cast<TMNotReaDrill *>(drill), parent);
}

TLevelEditor *TMNotReaTopic::createLevelEditor(QWidget *parent)
{
    return new TMNotReaLevelEditor(parent);
}

// ---------------------------------------------------------------------------------------------

TMNotReaLevel::TMNotReaLevel()
{
    // Bass is turned on after the clef defaults are applied, so a new level always includes bass
    // clef.
    clefs.setDefaults();
    clefs.bass = true;
}

QString TMNotReaLevel::check()
{
    // The checks run in order and the first failure's message is returned. For example, a level
    // asking only the melody question, with keys selected, passes the first four checks and fails
    // the last one.
    if (!questions[0] && !questions[1] && !questions[2])
        return QCoreApplication::translate("TMNotReaLevel", "You must select at least one question type!");
    if (clefs.count() == 0)
        return QCoreApplication::translate("TMNotReaLevel", "You must select at least one clef!");
    // Lines and spaces matter only to the two single-note questions, so this check is skipped when
    // neither is asked.
    if ((questions[0] || questions[1]) && !noteLine && !noteSpace)
        return QCoreApplication::translate("TMNotReaLevel", "You must choose note on lines or spaces (or both)!");
    if (questions[2] && keys.keys.isEmpty())
        return QCoreApplication::translate("TMNotReaLevel",
                                           "You must select at least one tonality and some key signatures!");
    // The melody question is not built: a level asking nothing else would fail every question.
    if (!questions[0] && !questions[1])
        return QCoreApplication::translate("TMNotReaLevel",
                                           "You must select a question type other than naming a melody!");
    // An empty string means the level is valid.
    return QString();
}

void TMNotReaLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < 3; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questions[i]);
    query.bindBool(QStringLiteral("ACC_SHARP"), accSharp);
    query.bindBool(QStringLiteral("ACC_2SHARP"), accDoubleSharp);
    query.bindBool(QStringLiteral("ACC_FLAT"), accFlat);
    query.bindBool(QStringLiteral("ACC_2FLAT"), accDoubleFlat);
    query.bindBool(QStringLiteral("NOTE_LINE"), noteLine);
    query.bindBool(QStringLiteral("NOTE_SPACE"), noteSpace);
    // Binding changes the level itself: a count is cleared when its ledger flag is off. For
    // example, ledgerAbove false with lineAbove 2 stores 0, and readFields turns 0 back into
    // ledgerAbove false.
    if (!ledgerAbove)
        lineAbove = 0;
    if (!ledgerBelow)
        lineBelow = 0;
    query.bindInt(QStringLiteral("LINE_ABOVE"), lineAbove);
    query.bindInt(QStringLiteral("LINE_BELOW"), lineBelow);
    clefs.bindFields(query);
}

void TMNotReaLevel::initCustomLevel()
{
    // Only the advanced topic number adds alto and tenor; the plain topic keeps the constructor's
    // clefs.
    if (topicNum == notereading::advancedTopicNumber)
        clefs.alto = clefs.tenor = true;
}

void TMNotReaLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < 3; ++i)
        questions[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
    accSharp = query.valueBool(QStringLiteral("ACC_SHARP"));
    accDoubleSharp = query.valueBool(QStringLiteral("ACC_2SHARP"));
    accFlat = query.valueBool(QStringLiteral("ACC_FLAT"));
    accDoubleFlat = query.valueBool(QStringLiteral("ACC_2FLAT"));
    noteLine = query.valueBool(QStringLiteral("NOTE_LINE"));
    noteSpace = query.valueBool(QStringLiteral("NOTE_SPACE"));
    lineAbove = query.valueInt(QStringLiteral("LINE_ABOVE"));
    lineBelow = query.valueInt(QStringLiteral("LINE_BELOW"));
    // The ledger flags are not stored as columns; each comes from whether its stored count is
    // above zero.
    ledgerAbove = lineAbove > 0;
    ledgerBelow = lineBelow > 0;
    clefs.readFields(query);
}

bool TMNotReaLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // Keys are stored in a sub-table linked by levelDefNum; the success flag of the read is
    // returned as is.
    return keys.read(result, batch, levelDefNum);
}

bool TMNotReaLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return keys.write(result, connection, levelDefNum);
}
