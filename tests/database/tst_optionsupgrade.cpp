// The shipped upgrade step of version 115 on a database of the older shape: question extract options in
// a short text column become a text BLOB, keeping every row's text, and the question copy procedure
// copies long options again.
#include "database/database.h"
#include "database/dbupgrade.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QResource>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

// Uses one fixture database for both slots: initTestCase opens the connection and registers the
// upgrade resource, and shortTextBecomesBlob first puts the table back into the older shape and
// then runs the real upgrade on it.
class OptionsUpgradeTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // Runs one statement on m_db. On failure it logs the SQL with the driver's message, so a
    // failed QVERIFY shows which statement was refused.
    bool exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    // The column's stored type (261 BLOB, 37 VARCHAR), whether it is NOT NULL and its position.
    void column(int &type, bool &notNull, int &position)
    {
        QSqlQuery q(m_db);
        // Reads the Firebird catalogue by joining the table's column entry to its field definition
        // through RDB$FIELD_SOURCE; coalesce turns a missing null flag into 0, so only a flag of 1
        // counts as NOT NULL.
        q.exec(QStringLiteral("select f.RDB$FIELD_TYPE, coalesce(rf.RDB$NULL_FLAG, 0), rf.RDB$FIELD_POSITION "
                              "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "where rf.RDB$RELATION_NAME = 'C_QUESTION_EXTRACT' and rf.RDB$FIELD_NAME = 'OPTIONS'"));
        // Reset first because the caller reuses the same variables. A missing column then reads as
        // type -1 and position -1, not as the values from the last call.
        type = -1;
        notNull = false;
        position = -1;
        if (q.next()) {
            type = q.value(0).toInt();
            notNull = q.value(1).toInt() == 1;
            position = q.value(2).toInt();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        // Makes the step files under :/upgrade_115 readable; the next line checks that the step's
        // tasks file for 115 is there before any upgrade is tried.
        QVERIFY(QResource::registerResource(TestDatabase::databaseResourcePath()));
        QVERIFY(QFile::exists(QStringLiteral(":/upgrade_115/upgrade/115/tasks.xml")));
    }

    void shortTextBecomesBlob()
    {
        // The older shape: a short text column, and the copy procedure naming it.
        QVERIFY(exec(QStringLiteral("create or alter procedure PROC_CONTENT_QUESTION_COPY (SOURCE_NUM integer, "
                                    "TARGET_NUM integer) as begin end")));
        QVERIFY(exec(QStringLiteral("alter table C_QUESTION_EXTRACT drop OPTIONS")));
        // Dropping and adding again puts OPTIONS last as varchar(2000) NOT NULL with default '';
        // the upgrade has to change this shape.
        QVERIFY(exec(QStringLiteral("alter table C_QUESTION_EXTRACT add OPTIONS varchar(2000) default '' not null")));
        QVERIFY(exec(QStringLiteral("insert into C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME) "
                                    "values (1000001, 2, 'Old question')")));
        QVERIFY(exec(QStringLiteral("insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, "
                                    "EXTRACT_NUM, OPTIONS) values (1000001, 24, 0, 7, 'View 0;Edit 0;0,0,1;')")));
        // This row gives no OPTIONS, so it holds the default ''. The upgrade must carry that empty
        // text across as well.
        QVERIFY(exec(QStringLiteral("insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, "
                                    "EXTRACT_NUM) values (1000001, 26, 0, 7)")));
        // Marking the database as 114 makes upgradeDatabase run exactly the 114 to 115 step.
        QVERIFY(exec(QStringLiteral("update G_VERSION set VERSION_NUM = 114")));
        int type = 0;
        bool notNull = false;
        int position = 0;
        column(type, notNull, position);
        QCOMPARE(type, 37);

        TTaskResult result;
        int version = 0;
        int content = 0;
        QVERIFY(TDatabase::readVersions(result, m_db, version, content));
        // An empty returned text means the step succeeded; any other text is the failure shown by
        // QVERIFY2.
        const QString text = TDatabase::upgradeDatabase(m_db, 114, 115, content, 0);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(m_db.isOpen());
        QVERIFY(TDatabase::readVersions(result, m_db, version, content));
        QCOMPARE(version, 115);
        column(type, notNull, position);
        QCOMPARE(type, 261);
        QVERIFY(notNull);
        // The BLOB column is checked at position 4, as well as for its type and NOT NULL.
        QCOMPARE(position, 4);
        QSqlQuery q(m_db);
        QVERIFY(q.exec(QStringLiteral("select OPTIONS from C_QUESTION_EXTRACT where QUESTION_NUM = 1000001 "
                                      "order by EXTRACT_USAGE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("View 0;Edit 0;0,0,1;"));
        QVERIFY(q.next());
        // The row that held the default '' reads back as an empty string.
        QCOMPARE(q.value(0).toString(), QString());

        // Long options are stored and copied whole.
        const QString written = QStringLiteral("<notation>") + QString(40000, QLatin1Char('x')) + QStringLiteral("</notation>");
        // The 40000 x's plus the tags are far beyond the old 2000-character limit, so the text can
        // only be stored and copied whole through the BLOB column.
        QSqlQuery update(m_db);
        QVERIFY(update.prepare(QStringLiteral("update C_QUESTION_EXTRACT set OPTIONS = :o where QUESTION_NUM = 1000001 "
                                              "and EXTRACT_USAGE = 26")));
        update.bindValue(QStringLiteral(":o"), written);
        QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
        // Copies question 1000001 to 1000002 using the upgraded procedure; the select that follows
        // checks that the long text arrived unchanged.
        QVERIFY(exec(QStringLiteral("execute procedure PROC_CONTENT_QUESTION_COPY(1000001, 1000002)")));
        QVERIFY(q.exec(QStringLiteral("select OPTIONS from C_QUESTION_EXTRACT where QUESTION_NUM = 1000002 "
                                      "and EXTRACT_USAGE = 26")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), written);
    }
};

VELNOR_TEST_CLASS(OptionsUpgradeTest);
#include "tst_optionsupgrade.moc"
