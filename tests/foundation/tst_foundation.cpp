/*
 * Checks the test support: a TestDatabase opens a database at the expected version, stores and
 * reads back text, ships its files in a resource, and gives each process its own copy. The copy
 * check runs this same binary again as a child that runs DatabaseProbe and prints its database
 * path for the parent to compare. The last test checks that a static registrar object in the probe
 * library ran at startup.
 */
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "probe/registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QResource>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

class FoundationTest : public QObject
{
    Q_OBJECT
private slots:
    void initialDatabaseHasVersion()
    {
        TestDatabase tdb;
        QVERIFY2(tdb.ok(), qPrintable(tdb.error()));
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        QSqlQuery q(db);
        QVERIFY2(q.exec("select VERSION_NUM from G_VERSION"), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 114);
    }

    void createWriteReadTable()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        QSqlQuery q(db);
        QVERIFY2(q.exec("create table T_PROBE (ID integer not null primary key, NAME varchar(40))"),
                 qPrintable(q.lastError().text()));
        // The row is written in a transaction and read after commit, so a commit on this database
        // is exercised as well as the insert.
        QVERIFY(db.transaction());
        QVERIFY(q.prepare("insert into T_PROBE (ID, NAME) values (:ID, :NAME)"));
        q.bindValue(":ID", 1);
        // Bytes outside ASCII must come back equal to what was bound, so the text survives the
        // trip to the database and back unchanged.
        q.bindValue(":NAME", QString::fromUtf8("G clef \xF0\x9D\x84\x9E"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(db.commit());
        QVERIFY(q.exec("select NAME from T_PROBE where ID = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString::fromUtf8("G clef \xF0\x9D\x84\x9E"));
    }

    void resourceHoldsDatabaseAndVersions()
    {
        const QString rcc = TestDatabase::databaseResourcePath();
        // The resource is registered under /foundation and unregistered at the end, so it does not
        // stay mapped for later tests.
        QVERIFY(QResource::registerResource(rcc, "/foundation"));
        QVERIFY(QFile::exists(":/foundation/database/velnor5.fdb"));
        QVERIFY(QFile::exists(":/foundation/database/versions.xml"));
        QVERIFY(QResource::unregisterResource(rcc, "/foundation"));
    }

    // A second test process opens its own copy while this one holds its database open.
    void parallelProcessesUseSeparateFiles()
    {
        // The child process runs this same test too; it skips here so that only the parent starts
        // a child.
        if (qEnvironmentVariableIsSet("VELNOR_PROBE_CHILD"))
            QSKIP("child run");
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELNOR_PROBE_CHILD", "1");
        child.setProcessEnvironment(env);
        // The child is this executable again, started with -class DatabaseProbe so that
        // openOwnCopy runs and reports its path.
        child.start(QCoreApplication::applicationFilePath(), {"-class", "DatabaseProbe"});
        // Waits up to 60 seconds while this process keeps its own database open, so both copies
        // are open at the same time.
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 0);
        const QString marker = "PROBE_PATH=";
        const int at = out.indexOf(marker);
        QVERIFY2(at >= 0, qPrintable(out));
        // The marker can appear anywhere among the child's log lines; the path is the rest of that
        // line after PROBE_PATH=.
        const QString childPath = out.mid(at + marker.size()).section('\n', 0, 0).trimmed();
        QVERIFY(!childPath.isEmpty());
        // Different paths show that the two processes did not share one database file.
        QVERIFY(childPath != tdb.path());
    }

    void staticRegistrationSurvivesLinking()
    {
        // Fails when linking dropped the unreferenced registrar object, because then nothing
        // appended the name.
        QVERIFY(probeRegistry().contains("probe-topic"));
    }
};

// Run as a child process by parallelProcessesUseSeparateFiles.
class DatabaseProbe : public QObject
{
    Q_OBJECT
private slots:
    void openOwnCopy()
    {
        // In a normal run this test only skips; its work is meant for the child.
        if (!qEnvironmentVariableIsSet("VELNOR_PROBE_CHILD"))
            QSKIP("only as a child of parallelProcessesUseSeparateFiles");
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        QSqlQuery q(db);
        QVERIFY(q.exec("select count(*) from G_VERSION"));
        // printf and fflush send the line straight to the parent's pipe before the child exits.
        std::printf("PROBE_PATH=%s\n", qPrintable(tdb.path()));
        std::fflush(stdout);
    }
};

VELNOR_TEST_CLASS(FoundationTest);
VELNOR_TEST_CLASS(DatabaseProbe);

#include "tst_foundation.moc"
