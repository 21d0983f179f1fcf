// A database of the program's version whose question extract options are still a short text column:
// the repair makes them a text BLOB, keeping every row's text and the version, and the question copy
// procedure copies long options again.
#include "database/database.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// The options column's stored type (261 BLOB, 37 VARCHAR), whether it is NOT NULL and its position.
struct OptionsColumn
{
    int type = -1;
    bool notNull = false;
    int position = -1;
};

OptionsColumn optionsColumn(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    OptionsColumn c;
    if (q.exec(QStringLiteral("select f.RDB$FIELD_TYPE, coalesce(rf.RDB$NULL_FLAG, 0), rf.RDB$FIELD_POSITION "
                              "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "where rf.RDB$RELATION_NAME = 'C_QUESTION_EXTRACT' and rf.RDB$FIELD_NAME = 'OPTIONS'"))
        && q.next()) {
        c.type = q.value(0).toInt();
        c.notNull = q.value(1).toInt() == 1;
        c.position = q.value(2).toInt();
    }
    return c;
}

QString copyProcedureSource(const QSqlDatabase &db)
{
    return velnor::test::scalar(db, QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                                   "where RDB$PROCEDURE_NAME = 'PROC_CONTENT_QUESTION_COPY'"))
        .toString()
        .simplified();
}

} // namespace

class SchemaRepairTest : public QObject
{
    Q_OBJECT

private slots:
    void presentShapeIsLeftAlone()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(optionsColumn(db).type, 261);
    }

    void shortTextBecomesBlob()
    {
        TestDatabase fresh;
        QSqlDatabase freshDb;
        VERIFY_OPEN(fresh, freshDb);
        const OptionsColumn present = optionsColumn(freshDb);
        const QString presentProcedure = copyProcedureSource(freshDb);
        QVERIFY(presentProcedure.contains(QLatin1String("C_QUESTION_EXTRACT")));

        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        for (const QString &sql : velnor::test::shortQuestionExtractOptions())
            VERIFY_RUN(db, sql);
        VERIFY_RUN(db, "insert into C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME) values (1000001, 2, 'Old')");
        VERIFY_RUN(db, "insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM, OPTIONS) "
                       "values (1000001, 24, 0, 7, 'View 0;Edit 0;0,0,1;')");
        VERIFY_RUN(db, "insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM) "
                       "values (1000001, 26, 0, 7)");
        QCOMPARE(optionsColumn(db).type, 37);
        const int version = velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION"));

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(db.isOpen());
        QCOMPARE(velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION")), version);
        const OptionsColumn repaired = optionsColumn(db);
        QCOMPARE(repaired.type, 261);
        QCOMPARE(repaired.notNull, present.notNull);
        QCOMPARE(repaired.position, present.position);
        QCOMPARE(copyProcedureSource(db), presentProcedure);

        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select OPTIONS from C_QUESTION_EXTRACT where QUESTION_NUM = 1000001 "
                                      "order by EXTRACT_USAGE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("View 0;Edit 0;0,0,1;"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());

        // Long options are stored and copied whole.
        const QString written = QStringLiteral("<notation>") + QString(40000, QLatin1Char('x')) + QStringLiteral("</notation>");
        QSqlQuery update(db);
        QVERIFY(update.prepare(QStringLiteral("update C_QUESTION_EXTRACT set OPTIONS = :o where QUESTION_NUM = 1000001 "
                                              "and EXTRACT_USAGE = 26")));
        update.bindValue(QStringLiteral(":o"), written);
        QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
        VERIFY_RUN(db, "execute procedure PROC_CONTENT_QUESTION_COPY(1000001, 1000002)");
        QVERIFY(q.exec(QStringLiteral("select OPTIONS from C_QUESTION_EXTRACT where QUESTION_NUM = 1000002 "
                                      "and EXTRACT_USAGE = 26")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), written);

        // Done once: the next start finds the present shape.
        const QString again = TDatabase::repairSchema(db);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QCOMPARE(optionsColumn(db).type, 261);
    }
};

VELNOR_TEST_CLASS(SchemaRepairTest);
#include "tst_schemarepair.moc"
