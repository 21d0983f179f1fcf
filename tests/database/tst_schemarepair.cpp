// Databases of the program's version in an older shape: question extract options still a short text
// column, report procedures, lessons, help rows and chord rows from before their mends. The repairs bring
// them to the built database's shape, keep the version and every school row and result, and leave a
// database of the present shape alone.
#include "database/database.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "database/dbupgrade.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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

// Every row of a query, its columns joined, for comparing a repaired database with the built one.
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']')};
    QStringList all;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
        all << values.join(QLatin1Char('|'));
    }
    return all;
}

// What the content mends brought: the supplied rows (below the school's numbers) and the definitions
// of the report objects.
const QStringList &mendedContent()
{
    static const QStringList queries{
        QStringLiteral("select * from G_LESSON where LESSON_NUM < 1000000 order by 1"),
        QStringLiteral("select * from G_COURSE where LESSON_TOPIC_NUM is not null and COURSE_NUM < 1000000 order by 1"),
        QStringLiteral("select * from G_COURSE_ENTRY where COURSE_NUM in (select COURSE_NUM from G_COURSE "
                       "where LESSON_TOPIC_NUM is not null and COURSE_NUM < 1000000) order by 1, 2"),
        QStringLiteral("select * from G_ADMIN order by 1"),
        QStringLiteral("select * from G_TOPICS order by 1"),
        QStringLiteral("select * from C_GUITAR_SYMBOL order by 1"),
        QStringLiteral("select * from C_CHOPRO_CHORD order by 1"),
        QStringLiteral("select * from C_CHOPRO_CHORD_GROUP_PERC order by 1, 2"),
        QStringLiteral("select * from C_CHOPRO_NO_PAIR_MIN order by 1, 2"),
        QStringLiteral("select * from C_CHOPRO_VOCAB_CHORD order by 1, 2"),
        QStringLiteral("select * from L_GUITAR_SYMBOL order by 1, 2"),
        QStringLiteral("select * from L_HARMONY_CHORD order by 1, 2, 3"),
        QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES order by 1"),
        QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER "
                       "from RDB$PROCEDURE_PARAMETERS order by 1, 3, 4"),
        QStringLiteral("select RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE from RDB$FUNCTIONS order by 1"),
        QStringLiteral("select RDB$RELATION_NAME, RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$VIEW_SOURCE is not null "
                       "order by 1"),
        QStringLiteral("select RDB$EXCEPTION_NAME, RDB$MESSAGE from RDB$EXCEPTIONS order by 1"),
        QStringLiteral("select LEVEL_DEF_NUM, LEVEL_NAME, LEVEL_DESC from G_LEVEL order by 1"),
        QStringLiteral("select * from C_SYMBOL order by 1"),
        QStringLiteral("select * from C_CONCEPT order by 1"),
        QStringLiteral("select * from C_ORNAMENT order by 1"),
        QStringLiteral("select * from C_INSTRUMENT_KEY_RANGE order by 1"),
        QStringLiteral("select RDB$TRIGGER_NAME, RDB$TRIGGER_SOURCE from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                       "order by 1"),
        QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'G_STATS' order by 1")};
    return queries;
}

// The repairs whose check finds the older shape in this database.
QStringList repairsDue(const QSqlDatabase &db)
{
    QStringList due;
    for (const TSchemaRepair &repair : schemaRepairs()) {
        QSqlQuery q(db);
        if (!q.exec(repair.check) || q.next())
            due << repair.folder;
    }
    return due;
}

// A school's own rows: a student who ran a one-page course to its end (the runner stores the page as
// read and the state 4 with it), a lesson and a lesson set of its own.
const QStringList &schoolRows()
{
    static const QStringList sql{
        QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000001, 'ANNA', 1)"),
        QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) "
                       "VALUES (1000001, 'One page', 0, 2)"),
        QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                       "VALUES (1000001, 1, 3, 'Welcome')"),
        QStringLiteral("INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM) "
                       "VALUES (1000001, 1000001, 1000001, 1)"),
        QStringLiteral("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                       "RESULT_DATE, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) "
                       "VALUES (1000001, 1, 1, 1, '2026-03-02 10:00:00', 1, 1, 4, 4000)"),
        QStringLiteral("INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_FILENAME) "
                       "VALUES (1000001, 'Our scales', 'ours.html')"),
        QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, LESSON_TOPIC_NUM) "
                       "VALUES (1000002, 'Our lessons', 2, 2, 112)"),
        QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) "
                       "VALUES (1000002, 1, 1, 'Our scales', 1000001)")};
    return sql;
}

// The school's rows as stored, results included.
QStringList schoolState(const QSqlDatabase &db)
{
    QStringList all;
    for (const char *sql : {"select * from G_USER where USER_NUM >= 1000000 order by 1",
                            "select * from G_COURSE where COURSE_NUM >= 1000000 order by 1",
                            "select * from G_COURSE_ENTRY where COURSE_NUM >= 1000000 order by 1, 2",
                            "select * from G_COURSE_USER order by 1", "select * from G_COURSE_RESULT order by 1, 2, 3, 4",
                            "select * from G_LESSON where LESSON_NUM >= 1000000 order by 1"})
        all << rows(db, QLatin1String(sql));
    return all;
}

// Whether the one-page course run counts as completed, as the course results and home page read it.
int onePageCompleted(const QSqlDatabase &db)
{
    return velnor::test::count(db, QStringLiteral("select ATTEMPT_COMPLETED from REP_COURSE_ATTEMPTS(1000001, 1000001, "
                                                  "null, 0, 0, 2, 0, '', '', 0)"));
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
        // Every check finds the present shape, so nothing runs.
        QCOMPARE(repairsDue(db), QStringList());
        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(optionsColumn(db).type, 261);
    }

    // A database of this version made before the report, lesson, help and chord mends gets them, as the
    // built database has them, and keeps the school's rows and results and its version.
    void olderContentIsBroughtUp()
    {
        TestDatabase fresh;
        QSqlDatabase freshDb;
        VERIFY_OPEN(fresh, freshDb);
        QList<QStringList> expected;
        for (const QString &sql : mendedContent())
            expected << rows(freshDb, sql);

        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        for (const QString &sql : velnor::test::olderContentShape() + schoolRows())
            VERIFY_RUN(db, sql);
        const QStringList school = schoolState(db);
        // The older shape as each step sees it, and the earlier completion rule.
        QCOMPARE(repairsDue(db), (QStringList{"report_practice_order", "practice_time", "report_completion", "lessons",
                                              "admin_help", "content_chords", "content_names", "content_terms",
                                              "ornament_pictures"}));
        QCOMPARE(onePageCompleted(db), 0);
        const int version = velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION"));

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(db.isOpen());
        QCOMPARE(onePageCompleted(db), 1);
        for (int i = 0; i < mendedContent().size(); ++i)
            QCOMPARE(rows(db, mendedContent().at(i)), expected.at(i));
        QCOMPARE(schoolState(db), school);
        QCOMPARE(velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION")), version);
        const QStringList practice =
            rows(db, QStringLiteral("select USER_NUM from RES_PRAC_DETAILED(2, null, null, 0, 0, 0, 0, 0, '', '', 0, 0)"));
        QVERIFY2(!practice.value(0).startsWith(QLatin1String("error")), qPrintable(practice.value(0)));

        // Done once: the next start finds nothing to do.
        QCOMPARE(repairsDue(db), QStringList());
        const QString again = TDatabase::repairSchema(db);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QCOMPARE(rows(db, mendedContent().at(0)), expected.at(0));
    }

    // Supplied rows a school changed stay as the school left them; the rest is mended.
    void schoolChangesAreKept()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        for (const QString &sql : velnor::test::olderContentShape())
            VERIFY_RUN(db, sql);
        const QStringList changes{
            QStringLiteral("UPDATE C_GUITAR_SYMBOL SET E_STRING_LOW = 'P3' WHERE GS_NUM = 31"),
            QStringLiteral("DELETE FROM L_GUITAR_SYMBOL WHERE LEVEL_DEF_NUM = 162005 AND GS_NUM = 27"),
            QStringLiteral("INSERT INTO L_HARMONY_CHORD (LEVEL_DEF_NUM, TONALITY, CHORD_NUM) VALUES (154200, 2, 103)"),
            QStringLiteral("UPDATE G_ADMIN SET HELP_URL = '/ours/topic_groups.html' WHERE ADMIN_FORM_ID = 41"),
            QStringLiteral("INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_FILENAME) "
                           "VALUES (101, 'Intervals as we teach them', 'our-intervals.html')"),
            QStringLiteral("UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Modes' WHERE TOPIC_NUM = 117"),
            QStringLiteral("UPDATE G_LEVEL SET LEVEL_NAME = 'Our Crotchets' WHERE LEVEL_DEF_NUM = 157101"),
            QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Four crotchets in every bar' WHERE SYMBOL_NUM = 2"),
            QStringLiteral("UPDATE G_LEVEL SET LEVEL_DESC = 'Tap our own rhythms.' WHERE LEVEL_DEF_NUM = 156001")};
        for (const QString &sql : changes)
            VERIFY_RUN(db, sql);

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(rows(db, QStringLiteral("select CHORD, E_STRING_LOW from C_GUITAR_SYMBOL where GS_NUM in (31, 32) "
                                         "order by GS_NUM")),
                 (QStringList{"G|P3", "B|U"}));
        QCOMPARE(rows(db, QStringLiteral("select GS_NUM from L_GUITAR_SYMBOL where LEVEL_DEF_NUM = 162005 order by 1")),
                 (QStringList{"28", "29", "30", "33"}));
        QCOMPARE(rows(db, QStringLiteral("select CHORD_NUM from L_HARMONY_CHORD where LEVEL_DEF_NUM = 154200 "
                                         "and TONALITY = 2 order by 1")),
                 (QStringList{"100", "101", "102", "103"}));
        QCOMPARE(rows(db, QStringLiteral("select ADMIN_FORM_ID, HELP_URL from G_ADMIN where ADMIN_FORM_ID between 40 and 46 "
                                         "order by 1")),
                 (QStringList{"40|/admin/html_viewer.html", "41|/ours/topic_groups.html", "43|/main/settings.html",
                              "44|/admin/messages.html", "46|/admin/question_list.html"}));
        QCOMPARE(rows(db, QStringLiteral("select LESSON_NAME, LESSON_FILENAME from G_LESSON where LESSON_NUM in (101, 102) "
                                         "order by LESSON_NUM")),
                 (QStringList{"Intervals as we teach them|our-intervals.html", "Inverting intervals|interval-inversion.html"}));
        QCOMPARE(velnor::test::count(db, QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = 200114")), 2);
        QCOMPARE(rows(db, QStringLiteral("select TOPIC_NAME_FORMATTED from G_TOPICS where TOPIC_NUM in (117, 122) "
                                         "order by 1")),
                 (QStringList{"Meter^Recognition", "Modes"}));
        QCOMPARE(rows(db, QStringLiteral("select LEVEL_NAME from G_LEVEL where LEVEL_DEF_NUM in (157101, 157102) "
                                         "order by LEVEL_DEF_NUM")),
                 (QStringList{"Our Crotchets", "[[duration=8 plural heading]] and [[duration=16 plural heading]]"}));
        QCOMPARE(rows(db, QStringLiteral("select SYMBOL_NUM, ANSWER_1 from C_SYMBOL where SYMBOL_NUM in (2, 6) order by 1")),
                 (QStringList{"2|Four crotchets in every bar", "6|Soft"}));
        QCOMPARE(rows(db, QStringLiteral("select ANSWER_4 from C_SYMBOL where SYMBOL_NUM = 6")),
                 QStringList{"Four [[duration=4]] beats in a [[bar]]"});
        QCOMPARE(rows(db, QStringLiteral("select LEVEL_NAME, LEVEL_DESC from G_LEVEL where LEVEL_DEF_NUM = 156001")),
                 QStringList{"[[duration=4 plural heading]] and [[duration=2 plural heading]]|Tap our own rhythms."});
        QCOMPARE(repairsDue(db), QStringList());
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
