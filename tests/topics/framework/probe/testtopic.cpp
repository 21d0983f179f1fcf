/*
 * Builds the probe topic's level table and implements its level, drill, editor and topic. The
 * level holds five level-setting blocks. Clefs, key signatures and start-note range move through
 * the level's own row via bindFields and readFields. Intervals, keys and controllers go through
 * sub-tables in that order, stopping at the first failure. The drill reads the current level to
 * pick a random interval and clef, and the editor copies only the treble flag between the level
 * and itself.
 */
#include "probe/testtopic.h"

#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

namespace probe {

namespace {
// Nothing refers to this object; only whole-archive linking keeps it and its registration.
Topic s_topic;
} // namespace

Topic &registered()
{
    // Returns the one file-scope instance, so every caller shares the object constructed at load
    // time.
    return s_topic;
}

bool createTables(const QSqlDatabase &db, QString *error)
{
    // The table gets 28 columns: this key, seven flag columns, sixteen key columns and four text
    // columns.
    QStringList columns{QStringLiteral("LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY")};
    for (const char *c : {"CLEF_TREBLE", "CLEF_ALTO", "CLEF_TENOR", "CLEF_BASS", "CLEF_VOICE", "SHOW_KEY_SIGNATURE",
                          "START_FIXED"})
        columns << QString::fromLatin1(c) + QStringLiteral(" SMALLINT DEFAULT 0 NOT NULL");
    // Eight pairs for i from 0 to 7, giving KEY_SHARP_0, KEY_FLAT_0 through KEY_SHARP_7,
    // KEY_FLAT_7.
    for (int i = 0; i < 8; ++i)
        columns << QStringLiteral("KEY_SHARP_%1 SMALLINT DEFAULT 0 NOT NULL").arg(i)
                << QStringLiteral("KEY_FLAT_%1 SMALLINT DEFAULT 0 NOT NULL").arg(i);
    columns << QStringLiteral("RANGE VARCHAR(1) DEFAULT 'U'") << QStringLiteral("RANGE_START VARCHAR(20)")
            << QStringLiteral("RANGE_FINISH VARCHAR(20)") << QStringLiteral("STARTING_NOTE VARCHAR(20)");
    // The table is created before the topic row is pointed at it; a failed CREATE returns at once,
    // so the UPDATE never runs.
    const QStringList statements{
        QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(mainTable), columns.join(QStringLiteral(", "))),
        QStringLiteral("UPDATE G_TOPICS SET DATABASE_NAME = '%1' WHERE TOPIC_NUM = %2").arg(QLatin1String(mainTable)).arg(topicNumber)};
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            // The error out-parameter may be null; when given it receives the driver's message, a
            // newline, then the failing statement.
            if (error)
                *error = q.lastError().text() + QLatin1Char('\n') + sql;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Level::Level()
{
    clefs.voiceAllowed = true;
    intervals.allowedGroups = {1, 2, 3};
    // Allows every interval number from 0 through 148, 149 values in all.
    for (int i = 0; i <= 148; ++i)
        intervals.allowedIntervals << i;
}

QString Level::check()
{
    // Clefs are checked before intervals, so a level lacking both reports the clef message.
    if (clefs.count() == 0)
        return QStringLiteral("You must select at least one clef!");
    if (intervals.selected.isEmpty())
        return QStringLiteral("You must select at least one interval!");
    return QString();
}

void Level::bindFields(TSqlQuery &query)
{
    // Only the three column-backed blocks bind here; intervals, keys and controllers are stored
    // through writeSubTables instead.
    clefs.bindFields(query);
    keySignatures.bindFields(query);
    startNoteRange.bindFields(query);
}

void Level::initCustomLevel()
{
    // Counts every call in a public field.
    ++initCustomCalls;
    intervals.selected = {{1, 24}, {1, 33}, {2, 42}};
}

void Level::readFields(const TSqlQuery &query)
{
    clefs.readFields(query);
    keySignatures.readFields(query);
    startNoteRange.readFields(query);
}

bool Level::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // Short-circuits: if the intervals fail, keys and controllers are not read at all.
    return intervals.read(result, batch, levelDefNum) && keys.read(result, batch, levelDefNum)
           && controllers.read(result, batch, levelDefNum);
}

bool Level::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return intervals.write(result, connection, levelDefNum) && keys.write(result, connection, levelDefNum)
           && controllers.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

QString Drill::generateQuestion()
{
    // Counted before any check, so failed generations are counted too.
    ++generated;
    auto *level = static_cast<Level *>(currentLevel());
    if (!level)
        return QStringLiteral("Drill.generateQuestion: There is no level.");
    const TLevelIntervalGroup::Pair pair = level->intervals.randomPair();
    if (pair.second < 0)
        return QStringLiteral("Drill.generateQuestion: Unable to choose an interval.");
    // questionClef is assigned before its check, so on this failure it holds ctNone while
    // questionInterval keeps its previous value.
    questionClef = level->clefs.randomClef();
    if (questionClef == TClefTypeClass::ctNone)
        return QStringLiteral("Drill.generateQuestion: Unable to choose clef type");
    questionInterval = pair.second;
    controllerText = TLevelControllers::resolveForClass(controllers, cls.data(), level->controllers, customPractice);
    questionDescription = QStringLiteral("Identify this interval");
    return QString();
}

QString Drill::drillInfo()
{
    return QStringLiteral("Question: %1 - Answer: %2").arg(questionDescription).arg(questionInterval);
}

QString Drill::isAnswerCorrect()
{
    // An empty string means correct; -1, the initial answer, asks for a choice; any other value
    // returns wrongAnswerMarker.
    if (answer == questionInterval)
        return QString();
    if (answer < 0)
        return QStringLiteral("Please choose an interval.");
    return wrongAnswerMarker;
}

// ---------------------------------------------------------------------------------------------

void Editor::levelToControls()
{
    // With no level set, the control keeps its value.
    if (auto *l = static_cast<Level *>(level))
        treble = l->clefs.treble;
}

void Editor::controlsToLevel()
{
    if (auto *l = static_cast<Level *>(level))
        l->clefs.treble = treble;
}

QWidget *Topic::createDrillForm(TDrill *, QWidget *parent)
{
    return new QWidget(parent);
}

} // namespace probe
