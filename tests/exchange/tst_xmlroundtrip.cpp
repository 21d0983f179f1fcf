// Round trips: every document the export writes from a school's database A is imported into an
// empty database B and gives there the rows of A, keys translated through the import's key maps;
// B's export of them imports back into A as new copies, with A's catalogue rows matched, not doubled.
// The transfer goes the same way and carries the older installation's results after it.
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "exchangetestutil.h"
#include "importtestutil.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace exchangetest;
using velnor::test::count;
using velnor::test::scalar;

namespace {

// Shorthand for the shared count helper, so every row count here reads the same; the SQL must
// select a single number.
int rows(const QSqlDatabase &db, const QString &sql)
{
    return count(db, sql);
}

// The catalogue rows of a database, by table.
QList<int> catalogueCounts(const QSqlDatabase &db)
{
    // Six counts in a fixed table order, so two snapshots compare with QCOMPARE as whole lists; an
    // import that matches A's catalogue rows instead of inserting them leaves the list unchanged.
    return {rows(db, "select count(*) from C_SCALE"), rows(db, "select count(*) from C_CHORD"),
            rows(db, "select count(*) from C_CONCEPT"), rows(db, "select count(*) from C_TERM"),
            rows(db, "select count(*) from C_CHORDSCALE_RELATION"), rows(db, "select count(*) from C_SCALE_HOMEKEYS")};
}

// Keeps the importer alive after ImportFile returns, so a test can still read its key maps, row
// counts and imported number.
struct Imported
{
    QString message;
    std::unique_ptr<TXmlImport> importer;
    // Titles of the questions the import asked, in the order asked, including repeats.
    QStringList questions;
};

// Records each question title and answers it from answers, falling back to the import's own
// default; with {{"Replace existing syllabus?", false}}, that question gets false and any other
// title gets defaultYes.
Imported importInto(const QSqlDatabase &db, const QString &fileName, const QString &root, const Answers &answers = Answers())
{
    Imported result;
    result.importer = std::make_unique<TXmlImport>(db, nullptr);
    QStringList *questions = &result.questions;
    result.importer->answerQuestion = [questions, answers](const QString &title, const QString &, bool defaultYes) {
        questions->append(title);
        return answers.value(title, defaultYes);
    };
    // An empty message is success; the tests treat any other text as the failure to print.
    result.message = result.importer->ImportFile(fileName, root);
    return result;
}

// error must point to a string; the XML parse runs only when reading left it empty, and a parse
// failure is reported with the prefix "not XML: ".
QDomDocument parsed(const QString &fileName, QString *error)
{
    QDomDocument doc;
    const QByteArray text = readPlain(fileName, error);
    if (error->isEmpty() && !doc.setContent(text, error))
        *error = QStringLiteral("not XML: ") + *error;
    return doc;
}

} // namespace

// One source database A is shared by every slot and never rebuilt, so rows added by an earlier
// slot (imported copies, the transfer fixture rows) are still there for the later ones; each slot
// builds its own B.
class XmlRoundTripTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ExchangeDatabase> m_source;
    // All exported files go here; course file names carry the course number so the data rows do
    // not overwrite each other's files.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Built once for the whole class; a failure here stops every slot.
        m_source = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_source->ok(), qPrintable(m_source->error()));
    }
    void cleanupTestCase() { m_source.reset(); }

    void syllabusRoundTrip()
    {
        ExchangeDatabase &a = *m_source;
        const QString fileA = m_dir.filePath(QStringLiteral("syllabusA.xml"));
        // The export returns an empty string on success.
        QCOMPARE(TXmlExport::exportSyllabusFile(a.db, Year7, fileA, a.topics, nullptr), QString());
        QString error;
        const QDomDocument docA = parsed(fileA, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        Imported intoB = importInto(b.db, fileA, exchange::kSyllabusRoot);
        QVERIFY2(intoB.message.isEmpty(), qPrintable(intoB.message));
        // B holds nothing the file conflicts with, so the import asks no question.
        QVERIFY(intoB.questions.isEmpty());
        const TXmlImport &importer = *intoB.importer;
        // The key map takes A's key to the key given in B; the test requires new keys of at least
        // 1000000.
        const int newSyllabus = importer.keyMap(QStringLiteral("SYLLABUS_NUM")).value(Year7);
        QVERIFY(newSyllabus >= 1000000);
        QCOMPARE(importer.importedNumber, newSyllabus);
        // Compares every row element of the file with B's row, keys translated through the
        // importer's maps; the empty list exempts no column.
        const QString difference = compareImportedRows(docA, b.db, importer, {});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Nothing more than the file holds: the chords' voicings are theirs, none made up.
        QCOMPARE(rows(b.db, QStringLiteral("select count(*) from G_LEVEL where SYLLABUS_NUM = %1").arg(newSyllabus)), 8);
        // One inserted row per element of the file, for both tables: nothing doubled, nothing
        // dropped.
        QCOMPARE(importer.rowsPerTable.value(QStringLiteral("L_SCALE")), countElements(docA, QStringLiteral("L_SCALE")));
        QCOMPARE(importer.rowsPerTable.value(QStringLiteral("C_CHORD")), countElements(docA, QStringLiteral("C_CHORD")));
        // The file holds three voicings, and the next check finds exactly three in B under new
        // chord keys, so the import adds none of its own.
        QCOMPARE(countElements(docA, QStringLiteral("C_CHORD_VOICING")), 3);
        QCOMPARE(rows(b.db, "select count(*) from C_CHORD_VOICING where CHORD_NUM >= 1000000"), 3);
        // One voicing keeps its name, its disabled flag and its notes under the translated key of
        // SeventhChord.
        QCOMPARE(rows(b.db, QStringLiteral("select count(*) from C_CHORD_VOICING where CHORD_NUM = %1 and VOICING_NAME = 'Open' "
                                           "and ENABLED = 0 and NOTES_MP_B = 'O3C'")
                                .arg(importer.keyMap(QStringLiteral("CHORD_NUM")).value(SeventhChord))),
                 1);

        // B's export comes back into A as a copy beside the original; A's catalogue rows are matched.
        const QString fileB = m_dir.filePath(QStringLiteral("syllabusB.xml"));
        // B's export uses B's own key for the syllabus.
        QCOMPARE(TXmlExport::exportSyllabusFile(b.db, newSyllabus, fileB, b.topics, nullptr), QString());
        const QDomDocument docB = parsed(fileB, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Snapshot taken before the import back, to prove afterwards that catalogue rows were
        // matched rather than added.
        const QList<int> catalogue = catalogueCounts(a.db);
        const int syllabi = rows(a.db, "select count(*) from G_SYLLABUS");
        // Answering no to replacing keeps the original and makes the import write a new syllabus
        // beside it.
        Imported back = importInto(a.db, fileB, exchange::kSyllabusRoot, {{QStringLiteral("Replace existing syllabus?"), false}});
        QVERIFY2(back.message.isEmpty(), qPrintable(back.message));
        // Exactly one question, and only this title.
        QCOMPARE(back.questions, QStringList({QStringLiteral("Replace existing syllabus?")}));
        QCOMPARE(catalogueCounts(a.db), catalogue);
        QCOMPARE(rows(a.db, "select count(*) from G_SYLLABUS"), syllabi + 1);
        const int copy = back.importer->importedNumber;
        // The copy has a new key, not the original's.
        QVERIFY(copy != Year7 && copy >= 1000000);
        // The copy's name is the original name with " <Imported>" appended: "Year 7 theory"
        // becomes "Year 7 theory <Imported>".
        QCOMPARE(scalar(a.db, QStringLiteral("select SYLLABUS_NAME from G_SYLLABUS where SYLLABUS_NUM = %1").arg(copy)).toString(),
                 QStringLiteral("Year 7 theory <Imported>"));
        QCOMPARE(rows(a.db, QStringLiteral("select count(*) from G_LEVEL where SYLLABUS_NUM = %1").arg(copy)), 8);
        // The name is exempt from the comparison because the import changed it.
        const QString backDifference = compareImportedRows(docB, a.db, *back.importer, {QStringLiteral("G_SYLLABUS.SYLLABUS_NAME")});
        QVERIFY2(backDifference.isEmpty(), qPrintable(backDifference));
        // The copy's levels name A's own chords and scales again.
        QCOMPARE(rows(a.db, QStringLiteral("select count(*) from L_CHORD lc join G_LEVEL l on l.LEVEL_DEF_NUM = lc.LEVEL_DEF_NUM "
                                           "where l.SYLLABUS_NUM = %1 and lc.CHORD_NUM = %2")
                                .arg(copy)
                                .arg(SeventhChord)),
                 1);
    }

    // One row per exported kind: CourseA as a course file and TestB as a test file, each with the
    // exact question titles its import into B must ask.
    void courseRoundTrip_data()
    {
        QTest::addColumn<int>("course");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("questions");
        QTest::newRow("course") << int(CourseA) << QString(exchange::kCourseRoot)
                                << QStringList({"Assign Default Class", "Assign Default Class"});
        QTest::newRow("test") << int(TestB) << QString(exchange::kTestRoot) << QStringList({"Assign Default Class"});
    }
    void courseRoundTrip()
    {
        QFETCH(int, course);
        QFETCH(QString, root);
        QFETCH(QStringList, questions);
        ExchangeDatabase &a = *m_source;
        const QString fileA = m_dir.filePath(QStringLiteral("courseA_%1.xml").arg(course));
        // The root decides which export writes the file, so the file and the import's expected
        // root agree.
        const QString exported = root == exchange::kTestRoot ? TXmlExport::exportTestFile(a.db, course, fileA, a.topics, nullptr)
                                                            : TXmlExport::exportCourseFile(a.db, course, fileA, a.topics, nullptr);
        QCOMPARE(exported, QString());
        QString error;
        const QDomDocument docA = parsed(fileA, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        Imported intoB = importInto(b.db, fileA, root);
        QVERIFY2(intoB.message.isEmpty(), qPrintable(intoB.message));
        // The asked titles must equal the data column, count and order included.
        QCOMPARE(intoB.questions, questions);
        const TXmlImport &importer = *intoB.importer;
        const int newCourse = importer.keyMap(QStringLiteral("COURSE_NUM")).value(course);
        QCOMPARE(importer.importedNumber, newCourse);
        const QString difference = compareImportedRows(docA, b.db, importer, {});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Entry drills keep their settings and their drill options.
        QCOMPARE(rows(b.db, QStringLiteral("select count(*) from G_COURSE_ENTRY_DRILL where COURSE_NUM = %1 and DRILL_OPTIONS_NUM = %2")
                                .arg(newCourse)
                                .arg(importer.keyMap(QStringLiteral("DRILL_OPTIONS_NUM")).value(EntryOptions))),
                 course == CourseA ? 2 : 1);
        // Each drill options row of the file once.
        QCOMPARE(importer.rowsPerTable.value(QStringLiteral("G_DRILL_OPTIONS")), countElements(docA, QStringLiteral("G_DRILL_OPTIONS")));
        // The imported course ends up linked to class 1 exactly once.
        QCOMPARE(rows(b.db, QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1 and CLASS_NUM = 1").arg(newCourse)), 1);

        // And back into A as new copies: syllabi and tests under changed names, catalogue matched.
        const QString fileB = m_dir.filePath(QStringLiteral("courseB_%1.xml").arg(course));
        // B exports its own copy under B's key, for the trip back into A.
        const QString exportedB = root == exchange::kTestRoot ? TXmlExport::exportTestFile(b.db, newCourse, fileB, b.topics, nullptr)
                                                             : TXmlExport::exportCourseFile(b.db, newCourse, fileB, b.topics, nullptr);
        QCOMPARE(exportedB, QString());
        const QDomDocument docB = parsed(fileB, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<int> catalogue = catalogueCounts(a.db);
        const int courses = rows(a.db, "select count(*) from G_COURSE");
        // No to every replace question, so each item that already exists in A comes back as a
        // copy.
        const Answers no{{QStringLiteral("Replace existing syllabus?"), false},
                         {QStringLiteral("Replace existing course?"), false},
                         {QStringLiteral("Replace existing test?"), false}};
        Imported back = importInto(a.db, fileB, root, no);
        QVERIFY2(back.message.isEmpty(), qPrintable(back.message));
        QCOMPARE(catalogueCounts(a.db), catalogue);
        // CourseA's file brings two G_COURSE rows back into A, the test file one.
        QCOMPARE(rows(a.db, "select count(*) from G_COURSE"), courses + (course == CourseA ? 2 : 1));
        // Both names are exempt because copies are renamed.
        const QString backDifference =
            compareImportedRows(docB, a.db, *back.importer,
                                {QStringLiteral("G_SYLLABUS.SYLLABUS_NAME"), QStringLiteral("G_COURSE.COURSE_NAME")});
        QVERIFY2(backDifference.isEmpty(), qPrintable(backDifference));
        // Only " <Imported" is required, without the closing bracket, so any suffix that begins
        // this way passes.
        QVERIFY(scalar(a.db, QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(back.importer->importedNumber))
                    .toString()
                    .contains(QLatin1String(" <Imported")));
    }

    // The transfer: catalogue rows, classes, users, syllabi and older tests of A replace B's own;
    // then the older results follow through the same key maps.
    void transferRoundTrip()
    {
        ExchangeDatabase &a = *m_source;
        // Adds the fixture rows of an older installation to the shared A before the transfer.
        QString error = runFixtureScript(a.db, QStringLiteral("olderstats.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A supplied user in class 1 on both sides: the link is in B already.
        VERIFY_RUN(a.db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (5, 'teacher', 1)");
        // B gets the same user and link below, so user 5 maps to itself and the link is already in
        // B.
        VERIFY_RUN(a.db, "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (5, 1)");
        // Results of the older installation.
        VERIFY_RUN(a.db, "insert into G_TEST (TEST_NUM, TEST_NAME) values (500, 'Lost test')");
        // By the checks below, the third and fourth values are attempt and entry and the sixth is
        // the correct count: test 1000700 has attempt 1 with entries 1 and 2 and attempt 2 with
        // entries 1 to 3, so the last attempt is 2 and the last entry 3.
        const char *results[] = {
            "insert into G_TESTRESULT values (1000700, 1000600, 1, 1, '2020-01-01 10:00:00', 3, 5)",
            "insert into G_TESTRESULT values (1000700, 1000600, 1, 2, '2020-01-01 10:05:00', 4, 5)",
            "insert into G_TESTRESULT values (1000700, 1000600, 2, 1, '2020-02-01 10:00:00', 5, 5)",
            "insert into G_TESTRESULT values (1000700, 1000600, 2, 2, '2020-02-01 10:01:00', 5, 5)",
            "insert into G_TESTRESULT values (1000700, 1000600, 2, 3, '2020-02-01 10:02:00', 2, 5)",
            "insert into G_TESTRESULT values (500, 1000600, 1, 1, '2020-01-01 11:00:00', 1, 5)",
            "insert into G_PROGRESS (USER_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_DEF_NUM) values (1000600, 1000100, 112, 1000300)",
            "insert into G_PROGRESS (USER_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_DEF_NUM) values (1000601, 15, 112, 150001)",
            "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, TIME_SPENT) "
            "values (1000300, 1000600, '2020-03-04', 12, 9, 90)",
            "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, TIME_SPENT) "
            "values (150001, 1000601, '2020-03-05', 4, 4, 2500)"};
        for (const char *statement : results)
            VERIFY_RUN(a.db, statement);
        // A level of syllabus 3 for one more stats row; G_STATS ends with two rows in B, so this
        // row is not carried.
        const int unmappedLevel = scalar(a.db, "select min(LEVEL_DEF_NUM) from G_LEVEL where SYLLABUS_NUM = 3").toInt();
        // Guards the lookup: syllabus 3 must have levels, or the stats row would name level 0.
        QVERIFY(unmappedLevel > 0);
        VERIFY_RUN(a.db, QStringLiteral("insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, TIME_SPENT) "
                                        "values (%1, 1000601, '2020-03-06', 7)")
                             .arg(unmappedLevel));

        // The three loads fill exporter.doc in memory and write no file; each returns an empty
        // string on success.
        TXmlExport exporter(a.db, a.topics, nullptr);
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QCOMPARE(exporter.loadSyllabi(QString()), QString());
        QCOMPARE(exporter.loadTests(QString()), QString());
        const QDomDocument transfer = exporter.doc;

        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        VERIFY_RUN(b.db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (5, 'teacher', 1)");
        VERIFY_RUN(b.db, "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (5, 1)");
        TXmlImport importer(b.db, nullptr);
        // Accepts every default answer, so the transfer asks nothing the test must script.
        importer.answerQuestion = [](const QString &, const QString &, bool defaultYes) { return defaultYes; };
        const QString text = importer.TransferXml(transfer);
        QVERIFY2(text.isEmpty(), qPrintable(text));

        // Users of a supplied class other than class 1 go into class 1 (compared on their own).
        const QString difference = compareImportedRows(transfer, b.db, importer, {QStringLiteral("G_USER.CLASS_NUM")});
        // The class column is checked separately below because users may be moved to class 1.
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const QHash<int, int> users = importer.keyMap(QStringLiteral("USER_NUM"));
        const QHash<int, int> classes = importer.keyMap(QStringLiteral("CLASS_NUM"));
        // The user already in B keeps the key 5 instead of getting a new one.
        QCOMPARE(users.value(5), 5);
        QCOMPARE(scalar(b.db, QStringLiteral("select CLASS_NUM from G_USER where USER_NUM = %1").arg(users.value(Zoe))).toInt(),
                 classes.value(BandClass));
        QCOMPARE(scalar(b.db, QStringLiteral("select CLASS_NUM from G_USER where USER_NUM = %1").arg(users.value(Mia))).toInt(), 1);
        // The stored password hash is carried over unchanged as text.
        QCOMPARE(scalar(b.db, QStringLiteral("select PASS_WORD from G_USER where USER_NUM = %1").arg(users.value(Zoe))).toString(),
                 QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"));
        // The link that B already held is not doubled.
        QCOMPARE(rows(b.db, "select count(*) from G_USER_CLASS where USER_NUM = 5 and CLASS_NUM = 1"), 1);
        // The class's syllabus and its links follow the syllabus import.
        const int year7 = importer.keyMap(QStringLiteral("SYLLABUS_NUM")).value(Year7);
        // The class's syllabus column names the transferred copy of Year7, through the syllabus
        // key map.
        QCOMPARE(scalar(b.db, QStringLiteral("select SYLLABUS_NUM from G_CLASS where CLASS_NUM = %1").arg(classes.value(BandClass))).toInt(),
                 year7);
        QCOMPARE(rows(b.db, QStringLiteral("select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = %1 and SYLLABUS_NUM = %2")
                                .arg(classes.value(BandClass))
                                .arg(year7)),
                 1);
        // The older test became a test with its entries and classes.
        const int oldTest = importer.keyMap(QStringLiteral("TEST_NUM")).value(OldTest);
        // The older test arrives as a G_COURSE row with COURSE_TYPE 1.
        QCOMPARE(scalar(b.db, QStringLiteral("select COURSE_TYPE from G_COURSE where COURSE_NUM = %1").arg(oldTest)).toInt(), 1);
        // The first entry's title is built from the topic's name followed by ": Scales 1, 10".
        QCOMPARE(scalar(b.db, QStringLiteral("select ENTRY_TITLE from G_COURSE_ENTRY where COURSE_NUM = %1 and ENTRY_NUM = 1").arg(oldTest))
                     .toString(),
                 scalar(b.db, "select TOPIC_NAME from G_TOPICS where TOPIC_NUM = 112").toString() + QStringLiteral(": Scales 1, 10"));
        QCOMPARE(scalar(b.db, QStringLiteral("select PLAYS from G_COURSE_ENTRY_DRILL where COURSE_NUM = %1 and ENTRY_NUM = 1").arg(oldTest))
                     .toInt(),
                 2);
        QCOMPARE(scalar(b.db, QStringLiteral("select ENTRY_TYPE from G_COURSE_ENTRY where COURSE_NUM = %1 and ENTRY_NUM = 2").arg(oldTest))
                     .toInt(),
                 3);
        // The converted test is linked to two classes.
        QCOMPARE(rows(b.db, QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(oldTest)), 2);

        // The older results through the transfer's key maps, in one transaction.
        QCOMPARE(importer.TransferResults(a.db), QString());
        // One course-user row only: Zoe on the converted test; the result on test 500 makes none.
        QCOMPARE(rows(b.db, "select count(*) from G_COURSE_USER"), 1);
        QCOMPARE(scalar(b.db, "select USER_NUM from G_COURSE_USER").toInt(), users.value(Zoe));
        QCOMPARE(scalar(b.db, "select TEST_NUM from G_COURSE_USER").toInt(), oldTest);
        QCOMPARE(scalar(b.db, "select LAST_ATTEMPT_NUM from G_COURSE_USER").toInt(), 2);
        QCOMPARE(scalar(b.db, "select LAST_ENTRY_NUM from G_COURSE_USER").toInt(), 3);
        // All five carried results have entry attempt 1 and action 0, whatever attempt they had in
        // A.
        QCOMPARE(rows(b.db, "select count(*) from G_COURSE_RESULT where ENTRY_ATTEMPT_NUM = 1 and ENTRY_ACTION = 0"), 5);
        // 3 + 4 + 5 + 5 + 2 = 19, the correct counts of the five results of test 1000700; the
        // result on test 500 adds nothing.
        QCOMPARE(rows(b.db, "select sum(DRILL_CORRECT) from G_COURSE_RESULT"), 19);
        // Both progress rows arrive, including user 1000601's row on syllabus 15.
        QCOMPARE(rows(b.db, "select count(*) from G_PROGRESS"), 2);
        QCOMPARE(scalar(b.db, QStringLiteral("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1").arg(users.value(Zoe))).toInt(),
                 importer.keyMap(QStringLiteral("LEVEL_DEF_NUM")).value(ScalesLevel));
        // Of A's three stats rows only two arrive; the row on unmappedLevel is not among them.
        QCOMPARE(rows(b.db, "select count(*) from G_STATS"), 2);
        // Milliseconds in both layouts.
        QCOMPARE(scalar(b.db, QStringLiteral("select TIME_SPENT_MSECS from G_STATS where USER_NUM = %1").arg(users.value(Zoe))).toInt(), 90);
        QCOMPARE(scalar(b.db, "select TIME_SPENT_MSECS from G_STATS where LEVEL_DEF_NUM = 150001").toInt(), 2500);
        // 5 results + 2 progress rows + 2 stats rows = 9.
        QCOMPARE(importer.transferredRows, 5 + 2 + 2);
        // The two left out: the result on test 500 and the stats row on unmappedLevel, as the
        // counts above show (6 - 5 results, 3 - 2 stats).
        QCOMPARE(importer.skippedRows, 2);

        // A second results transfer would replace these: refused, nothing changed.
        const QString before = tableSnapshot(b.db);
        // Run again on the same B, which already holds results.
        const QString again = importer.TransferResults(a.db);
        QVERIFY2(again.startsWith(QStringLiteral("There was an error during transfer results:\n\nError: This database already holds results")),
                 qPrintable(again));
        // The refused second run must leave every table exactly as it was.
        QCOMPARE(snapshotDifference(before, tableSnapshot(b.db)), QString());
    }

    // A transfer document is checked whole before the school's rows are deleted.
    void refusedTransferDeletesNothing_data()
    {
        // Each row names one change made to a valid document and a text the refusal message must
        // contain.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("newer version") << "version" << "XML has incompatible DB version 999, expected 114";
        QTest::newRow("user of a class the file lacks") << "class" << "field 'CLASS_NUM' value 1000599 not found";
        QTest::newRow("wrong root") << "root" << "XML has root node VelnorCourse, expected VelnorTransfer";
    }
    void refusedTransferDeletesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        ExchangeDatabase &a = *m_source;
        // Only the content tables are loaded, which is enough for the transfer to be checked.
        TXmlExport exporter(a.db, a.topics, nullptr);
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QDomDocument transfer = exporter.doc;
        QDomElement root = transfer.documentElement();
        // Either the version attribute becomes 999, the root is renamed, or the first user names a
        // class key the file does not contain.
        if (change == QLatin1String("version"))
            root.setAttribute(QStringLiteral("DBVersion"), 999);
        else if (change == QLatin1String("root"))
            root.setTagName(QStringLiteral("VelnorCourse"));
        else
            root.firstChildElement(QStringLiteral("USERS")).firstChildElement(QStringLiteral("G_USER")).setAttribute(QStringLiteral("CLASS_NUM"), 1000599);

        ExchangeDatabase b;
        QVERIFY2(b.ok(), qPrintable(b.error()));
        // Snapshot of every table before the refused import, compared after it.
        const QString before = tableSnapshot(b.db);
        TXmlImport importer(b.db, nullptr);
        const QString text = importer.TransferXml(transfer);
        // The prefix shows the whole document was refused, and the next check finds the specific
        // reason.
        QVERIFY2(text.startsWith(QStringLiteral("There was an error during transfer xml:\n\nError: ")), qPrintable(text));
        QVERIFY2(text.contains(expected), qPrintable(text));
        QCOMPARE(snapshotDifference(before, tableSnapshot(b.db)), QString());
    }

    void duplicateLoginNames()
    {
        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        // An empty result means no login name is repeated.
        QCOMPARE(checkDuplicateLoginNames(b.db), QString());
        QVERIFY(TXmlImport::isUserDataEmpty(b.db));
        // An older installation's database, whose login names need not differ.
        VERIFY_RUN(b.db, "drop index IX_G_USER_LOGIN_UNIQUE");
        // 'sam' and 'Ann' each twice and 'bob' once, possible only after dropping the unique
        // index.
        for (const char *statement : {"insert into G_USER (USER_NUM, LOGIN_NAME) values (1000001, 'sam')",
                                      "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000002, 'sam')",
                                      "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000003, 'Ann')",
                                      "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000004, 'Ann')",
                                      "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000005, 'bob')"})
            VERIFY_RUN(b.db, statement);
        // Only the repeated names, each once, in sorted order with a newline after each; 'bob' is
        // not listed, and "Ann" sorts before "sam".
        QCOMPARE(checkDuplicateLoginNames(b.db), QStringLiteral("Ann\nsam\n"));
        // After these inserts the user data is no longer empty.
        QVERIFY(!TXmlImport::isUserDataEmpty(b.db));
    }
};

VELNOR_TEST_CLASS(XmlRoundTripTest);
#include "tst_xmlroundtrip.moc"
