// Every repair of an older database, stopped right after each of its statements in turn as though the
// program had ended there (a power cut, a kill): the program's next start, on that database, brings it
// whole, to the shape of the built database, and keeps the school's rows and results.
//
// Each repair is cut on an older database on which it is due, so that the stop leaves it work to do.
// The older database is the one the repair tests use (olderContentShape and the short question extract
// options): every repair is due on it, and each one that the program then runs is cut there. A repair
// whose work an earlier one does by its turn (the practice-time repair writes the completion repair's
// reports) is cut on a database of its own instead: the built one with only what that repair restores
// put back as it was, where it is the first repair due. The repairs cut are checked against the
// program's own list, so a repair added later without an older database to cut it on fails the test.
//
// A stop leaves what the repair had committed before it: the engine throws away the rest. Stops after
// statements with the same commits before them therefore leave the same database; each such database
// is tried once, the one of the latest of those statements.
//
// Each older database is made once; every stop works on a copy of its file.
#include "app/programstartup.h"
#include "core/programsettings.h"
#include "database/dbupgrade.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "shellfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using velnor::test::ShellFixture;
using velnor::test::TestDatabase;

namespace repaircuts {

// The rows a school made: a student and a teacher, a course run to its end with its results, practice,
// a lesson and a lesson set of its own, a library question whose extract options hold notation.
const QStringList &schoolRows()
{
    static const QStringList sql{
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS) VALUES (1000001, 'ANNA', 1, 0)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS) VALUES (1000002, 'tutor', 1, 1)",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000001, 'One page', 0, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 1, 3, 'Welcome')",
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM) "
        "VALUES (1000001, 1000001, 1000001, 1)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) "
        "VALUES (1000001, 1, 1, 1, '2026-03-02 10:00:00', 1, 1, 4, 4000)",
        "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, TIME_SPENT_MSECS) "
        "VALUES (157101, 1000001, '2026-03-01', 12, 9, 60000)",
        "INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_FILENAME) VALUES (1000001, 'Our scales', 'ours.html')",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, LESSON_TOPIC_NUM) "
        "VALUES (1000002, 'Our lessons', 2, 2, 112)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) "
        "VALUES (1000002, 1, 1, 'Our scales', 1000001)",
        "INSERT INTO C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME) VALUES (1000001, 2, 'Ours')",
        "INSERT INTO C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM, OPTIONS) "
        "VALUES (1000001, 24, 0, 7, 'View 0;Edit 0;0,0,1;')",
        "INSERT INTO C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM) "
        "VALUES (1000001, 26, 0, 7)"};
    return sql;
}

// The statements that make the built database an older one.
QStringList olderShape()
{
    return velnor::test::shortQuestionExtractOptions() + velnor::test::olderContentShape();
}

// Every row of a query, sorted (blob columns cannot be ordered by the engine).
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QStringList all = velnor::test::rows(db, sql);
    all.sort();
    return all;
}

// The first row one list has and the other has not, for a failure's message.
QString firstDifference(const QStringList &now, const QStringList &expected)
{
    for (const QString &row : now)
        if (!expected.contains(row))
            return QStringLiteral("unexpected: ") + row.left(300);
    for (const QString &row : expected)
        if (!now.contains(row))
            return QStringLiteral("missing: ") + row.left(300);
    return QStringLiteral("rows repeated");
}

// The tables that statements write or change, by name.
QStringList tablesWritten(const QStringList &statements)
{
    static const QRegularExpression table(
        QStringLiteral("^\\s*(?:UPDATE|DELETE\\s+FROM|INSERT\\s+INTO|ALTER\\s+TABLE)\\s+([A-Z_][A-Z0-9_$]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &statement : statements) {
        const QRegularExpressionMatch match = table.match(statement);
        if (match.hasMatch() && !names.contains(match.captured(1).toUpper()))
            names << match.captured(1).toUpper();
    }
    return names;
}

// The shape of a database: what its tables, indices and compiled objects are.
std::map<QString, QStringList> shape(const QSqlDatabase &db)
{
    static const std::map<QString, QString> queries{
        // A default's source is read as text in the catalogue's own character set: as a blob in the
        // connection's, each of the thousand defaults was converted on its own, which took longer than
        // the rest of the shape together.
        {"columns", "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, f.RDB$FIELD_TYPE, "
                    "f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, coalesce(rf.RDB$NULL_FLAG, 0), "
                    "cast(coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) as varchar(1000) character set unicode_fss) "
                    "from RDB$RELATION_FIELDS rf "
                    "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                    "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                    "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"},
        {"indices", "select i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, coalesce(i.RDB$UNIQUE_FLAG, 0), "
                    "i.RDB$EXPRESSION_SOURCE, coalesce(i.RDB$INDEX_INACTIVE, 0), s.RDB$FIELD_NAME, s.RDB$FIELD_POSITION "
                    "from RDB$INDICES i left join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                    "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and i.RDB$INDEX_NAME not starting with 'RDB$'"},
        {"procedures", "select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                       "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
        {"procedure parameters", "select RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER "
                                 "from RDB$PROCEDURE_PARAMETERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
        {"functions", "select RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE from RDB$FUNCTIONS "
                      "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
        {"views", "select RDB$RELATION_NAME, RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$VIEW_BLR is not null "
                  "and coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
        {"triggers", "select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                     "coalesce(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE from RDB$TRIGGERS "
                     "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"},
        {"exceptions", "select RDB$EXCEPTION_NAME, RDB$MESSAGE from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"}};
    std::map<QString, QStringList> all;
    for (const auto &query : queries)
        all[query.first] = rows(db, query.second);
    // Every table's row count, in one statement.
    all["row counts"] = rows(db, QStringLiteral("execute block returns (NAME varchar(63), N bigint) as begin "
                                                "for select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null into :NAME do "
                                                "begin execute statement 'select count(*) from \"' || NAME || '\"' into :N; "
                                                "suspend; end end"));
    return all;
}

using velnor::test::repairsDue;

QStringList repairFolders()
{
    QStringList folders;
    for (const TSchemaRepair &repair : schemaRepairs())
        folders << repair.folder;
    return folders;
}

// A connection of its own to a database file, closed and forgotten when it goes.
class FileConnection
{
public:
    explicit FileConnection(const QString &path) : m_name(QStringLiteral("repairCut%1").arg(++s_serial))
    {
        m_db = TDatabase::addFirebirdConnection(m_name, TDatabase::serverHost(), path, firebirdUser,
                                                TDatabase::serverHost().isEmpty() ? QString() : firebirdPassword());
        m_db.open();
    }
    ~FileConnection()
    {
        dropSchema(m_name);
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }
    QString error() const { return m_db.lastError().text(); }

private:
    static int s_serial;
    QString m_name;
    QSqlDatabase m_db;
};
int FileConnection::s_serial = 0;

bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Runs the repairs on a database file as the program's start does, the given repair stopping after
// its statement `stopAfter` (none when empty); the upgrade's text.
QString runRepairs(const QString &path, const QString &stopIn, int stopAfter, TDBUpgrade &upgrade)
{
    FileConnection connection(path);
    if (!connection.db().isOpen())
        return QStringLiteral("cannot open %1: %2").arg(path, connection.error());
    TScopedResourceFile resource(databaseResourceFile);
    upgrade.stopInRepair = stopIn;
    upgrade.stopAfterStatement = stopAfter;
    const QString text = upgrade.repairSchema(connection.db());
    upgrade.connection = QSqlDatabase();
    return text;
}

struct Cut
{
    QString database;    // the older database it starts from, by name
    QString repair;
    int statement = 0;   // stopped right after this one (from 1)
    int statements = 0;  // of the repair
    int commits = 0;     // made before it
};

// The stops worth trying in a repair that ran to its end: the last statement of each run of statements
// with the same commits before them.
QList<Cut> cutsOf(const QString &database, const QString &repair, const QVector<int> &commits)
{
    QList<Cut> cuts;
    for (int n = 1; n <= commits.size(); ++n)
        if (n == commits.size() || commits.at(n) != commits.at(n - 1))
            cuts.append({database, repair, n, int(commits.size()), commits.at(n - 1)});
    return cuts;
}

// The older databases of the repairs that the older database's run leaves nothing to do by their turn:
// the built database with the school's rows, and what the repair restores put back as it was.
struct OwnOlderDatabase
{
    const char *repair;
    QStringList (*statements)(const QSqlDatabase &db);
};

const std::vector<OwnOlderDatabase> &ownOlderDatabases()
{
    static const std::vector<OwnOlderDatabase> databases{
        // Practice rows read user by user (the practice order repair writes them in one walk already).
        {"report_practice_rows", [](const QSqlDatabase &) { return velnor::test::practiceRowsUserByUser(); }},
        // Completion by each report's own rule, on practice rows that keep their time (the practice-time
        // repair writes the completion reports with the time).
        {"report_completion", [](const QSqlDatabase &) { return velnor::test::reportsBeforeCompletion(true); }},
        // A course's test entry counted from the course's own row, in the course and the activity reports
        // (the completion repair writes them counting its test run).
        {"report_course_tests", [](const QSqlDatabase &) { return velnor::test::courseReportsBeforeTestRuns(); }},
        // A course's test entry named by its stored title.
        {"report_test_entry_names", &velnor::test::courseEntriesBeforeTestNames}};
    return databases;
}

} // namespace repaircuts

class RepairCutsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<TProgramStartup> m_startup;
    // The built database with the school's rows: what every start must end in.
    std::map<QString, QStringList> m_expectedShape;
    std::map<QString, QStringList> m_expectedTables;
    QStringList m_school;
    // The older databases, by name: the older database as it is when each repair it runs begins, and
    // the repairs' own ones.
    std::map<QString, QString> m_before;
    // The stops tried.
    QList<repaircuts::Cut> m_cuts;

    QStringList schoolState(const QSqlDatabase &db) const
    {
        using namespace repaircuts;
        QStringList all;
        for (const char *sql : {"select * from G_USER where USER_NUM >= 1000000",
                                "select * from G_COURSE where COURSE_NUM >= 1000000",
                                "select * from G_COURSE_ENTRY where COURSE_NUM >= 1000000", "select * from G_COURSE_USER",
                                "select * from G_COURSE_RESULT", "select * from G_LESSON where LESSON_NUM >= 1000000",
                                "select LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, TIME_SPENT_MSECS "
                                "from G_STATS",
                                "select * from C_CONTENT_QUESTION where QUESTION_NUM >= 1000000",
                                "select QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM, OPTIONS "
                                "from C_QUESTION_EXTRACT where QUESTION_NUM >= 1000000"})
            all << rows(db, QLatin1String(sql));
        return all;
    }

private slots:
    void initTestCase()
    {
        using namespace repaircuts;
        const QString share = QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR"));
        QVERIFY2(!share.isEmpty(), "VELNOR_SHARE_DIR is not set");
        setResourceFolder(share);
        initialiseResourceSearchPaths();
        m_fixture = std::make_unique<ShellFixture>();
        m_startup = std::make_unique<TProgramStartup>();

        // What a start must end in: the built database with the school's rows.
        const QString expectedPath = m_files.filePath("expected.fdb");
        const QString olderPath = m_files.filePath("older.fdb");
        // Every database of the test is a copy of these two, and every copy commits dozens of times.
        for (const QString &path : {expectedPath, olderPath}) {
            QVERIFY(copyFile(TestDatabase::initialDatabasePath(), path));
            QString error;
            QVERIFY2(TestDatabase::setForcedWrites(path, false, &error), qPrintable(error));
        }
        {
            FileConnection expected(expectedPath);
            QVERIFY2(expected.db().isOpen(), qPrintable(expected.error()));
            for (const QString &sql : schoolRows())
                VERIFY_RUN(expected.db(), sql);
            m_expectedShape = shape(expected.db());
            // A part that cannot be read on the built database would compare equal to one that cannot be
            // read after a start.
            for (const auto &part : m_expectedShape)
                QVERIFY2(!part.second.value(0).startsWith(QLatin1String("error: ")), qPrintable(part.second.value(0)));
            m_school = schoolState(expected.db());
            // The tables the older shape and the school's rows wrote are compared row by row at each
            // start, every other one by its row count.
            for (const QString &table : tablesWritten(olderShape() + schoolRows()))
                m_expectedTables[table] = rows(expected.db(), QStringLiteral("select * from %1").arg(table));

            FileConnection older(olderPath);
            QVERIFY2(older.db().isOpen(), qPrintable(older.error()));
            for (const QString &sql : olderShape() + schoolRows())
                VERIFY_RUN(older.db(), sql);
            // Every repair has something to do on the older database, or its cuts would test nothing.
            QCOMPARE(repairsDue(older.db()), repairFolders());
            QCOMPARE(schoolState(older.db()), m_school);
        }

        // One run to its end, recording each repair's statements and the commits before each. A repair
        // whose work an earlier one has done already is not due by then and does not run.
        TDBUpgrade record;
        const QString recordPath = m_files.filePath("record.fdb");
        QVERIFY(copyFile(olderPath, recordPath));
        const QString text = runRepairs(recordPath, QString(), 0, record);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        {
            FileConnection repaired(recordPath);
            QCOMPARE(repairsDue(repaired.db()), QStringList());
        }
        QStringList ran;
        for (const auto &repair : record.repairCommitsAtStatements) {
            ran << repair.first;
            QVERIFY2(!repair.second.isEmpty(), qPrintable(repair.first + " ran no statement"));
            m_cuts += cutsOf(repair.first + QStringLiteral(" on the older database"), repair.first, repair.second);
        }

        // The older database as each repair finds it: the one before, run to its end (a stop after a
        // repair's first statement keeps nothing of it: no commit of it had anything to write).
        QString previous = olderPath;
        for (const QString &folder : qAsConst(ran)) {
            const QString path = m_files.filePath(folder + ".fdb");
            QVERIFY(copyFile(previous, path));
            TDBUpgrade upgrade;
            const QString stopped = runRepairs(path, folder, 1, upgrade);
            QVERIFY2(stopped.contains(QStringLiteral("stopped after statement 1")), qPrintable(stopped));
            m_before[folder + QStringLiteral(" on the older database")] = path;
            previous = path;
        }

        // The repairs' own older databases, on which each is the first repair due.
        for (const OwnOlderDatabase &own : ownOlderDatabases()) {
            const QString repair = QLatin1String(own.repair);
            const QString name = repair + QStringLiteral(" on its own older database");
            const QString path = m_files.filePath(repair + "-own.fdb");
            QVERIFY(copyFile(expectedPath, path));
            {
                FileConnection older(path);
                QVERIFY2(older.db().isOpen(), qPrintable(older.error()));
                for (const QString &sql : own.statements(older.db()))
                    VERIFY_RUN(older.db(), sql);
                QVERIFY2(repairsDue(older.db()).value(0) == repair,
                         qPrintable(repair + " is not the first repair due on its own older database: "
                                    + repairsDue(older.db()).join(QLatin1Char(' '))));
                QCOMPARE(schoolState(older.db()), m_school);
            }
            TDBUpgrade ownRecord;
            QVERIFY(copyFile(path, recordPath));
            const QString ownText = runRepairs(recordPath, QString(), 0, ownRecord);
            QVERIFY2(ownText.isEmpty(), qPrintable(ownText));
            QVERIFY(!ownRecord.repairCommitsAtStatements.isEmpty());
            QCOMPARE(ownRecord.repairCommitsAtStatements.first().first, repair);
            m_cuts += cutsOf(name, repair, ownRecord.repairCommitsAtStatements.first().second);
            m_before[name] = path;
        }
    }

    // The program's connections close after every start, also after a failed one.
    void cleanup() { velnor::test::dropProgramConnections(); }

    void cleanupTestCase()
    {
        m_startup.reset();
        velnor::test::dropProgramConnections();
        m_fixture.reset();
    }

    // Every repair of the program's list is cut on an older database where it is due.
    void everyRepairIsCut()
    {
        QStringList cut;
        for (const repaircuts::Cut &stop : qAsConst(m_cuts))
            if (!cut.contains(stop.repair))
                cut << stop.repair;
        QStringList never;
        for (const QString &folder : repaircuts::repairFolders())
            if (!cut.contains(folder))
                never << folder;
        QVERIFY2(never.isEmpty(), qPrintable("never cut (done by an earlier repair on the older database, and no "
                                             "older database of its own): " + never.join(QLatin1String(", "))));
        QStringList all = repaircuts::repairFolders();
        all.sort();
        cut.sort();
        QCOMPARE(cut, all);
    }

    void stoppedRepairIsCompletedAtTheNextStart_data()
    {
        using namespace repaircuts;
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("repair");
        QTest::addColumn<int>("statement");
        for (const repaircuts::Cut &cut : qAsConst(m_cuts))
            QTest::addRow("%s, after statement %d of %d (%d commits before)", qPrintable(cut.database), cut.statement,
                          cut.statements, cut.commits)
                << cut.database << cut.repair << cut.statement;
    }
    void stoppedRepairIsCompletedAtTheNextStart()
    {
        using namespace repaircuts;
        QFETCH(QString, database);
        QFETCH(QString, repair);
        QFETCH(int, statement);
        const QString path = TProgramSettings::instance()->localDatabasePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(copyFile(m_before.at(database), path));
        {
            TDBUpgrade upgrade;
            const QString stopped = runRepairs(path, repair, statement, upgrade);
            QVERIFY2(stopped.contains(QStringLiteral("stopped after statement %1").arg(statement)), qPrintable(stopped));
        }

        // The program starts on what the stop left.
        TTaskResult result;
        QSqlDatabase handle;
        const bool opened = m_startup->openLocalDatabase(result, mainConnectionName, handle);
        QVERIFY2(opened, qPrintable(result.fullText()));
        QCOMPARE(repairsDue(handle), QStringList());
        const std::map<QString, QStringList> now = shape(handle);
        for (const auto &part : m_expectedShape)
            QVERIFY2(now.at(part.first) == part.second,
                     qPrintable(part.first + ", unlike the built database's: " + firstDifference(now.at(part.first), part.second)));
        for (const auto &table : m_expectedTables) {
            const QStringList stored = rows(handle, QStringLiteral("select * from %1").arg(table.first));
            QVERIFY2(stored == table.second, qPrintable(table.first + ", unlike the built database's: "
                                                        + firstDifference(stored, table.second)));
        }
        QCOMPARE(schoolState(handle), m_school);
    }
};

VELNOR_TEST_CLASS(RepairCutsTest);
#include "tst_repaircuts.moc"
