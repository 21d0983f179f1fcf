// The report parameters themselves: defaults, attempt kinds and their heading texts, the shared SQL
// fragments, and what building does besides the statement.
#include "core/programsettings.h"
#include "records/curriculum/syllabuslist.h"
#include "reports/reportparams.h"
#include "reports/reporttypes.h"

#include "support/settingsscope.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace {
// One report type in the process-wide list, with a definition per given index.
void addType(int number, const QStringList &definitions)
{
    // The type is created on the heap and handed to the process-wide list. cleanup empties that
    // list after every test function, so a type added in one test is gone in the next; building
    // and syllabusFacts both add type 7, and each sees only its own.
    auto *type = new TReportType;
    type->report_type_num = number;
    // Each string becomes a definition whose index is its position, so for type 7 below
    // definitionIndex 1 picks the second string and index 2 picks none.
    for (int i = 0; i < definitions.size(); ++i)
        type->definitions.append(TReportXml{number, i, QStringLiteral("en_US"), definitions.at(i)});
    TReportTypeList::instance().append(type);
}

// Syllabi 15 and 1000003 carry only their numbers. syllabusFacts expects both as keys of the
// terminology map but only 15 among the translated syllabi.
QSharedPointer<TSyllabusList> twoSyllabi()
{
    auto list = QSharedPointer<TSyllabusList>::create();
    auto *supplied = new TSyllabus;
    supplied->SYLLABUS_NUM = 15;
    auto *school = new TSyllabus;
    school->SYLLABUS_NUM = 1000003;
    list->append(supplied);
    list->append(school);
    return list;
}
} // namespace

class ReportParamsTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function, including one that stopped early on a failed
    // check, so report types added by addType never outlive their test.
    void cleanup() { TReportTypeList::instance().clear(); }

    // Each edition is paired with the appNum that resetSelection is expected to choose. Only
    // edition 2 gives 2; editions 3, 4 and 0 all give 0.
    void defaultsAfterReset_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("appNum");
        QTest::newRow("theory") << 2 << 2;
        QTest::newRow("every topic") << 3 << 0;
        QTest::newRow("web") << 4 << 0;
        QTest::newRow("administration") << 0 << 0;
    }
    void defaultsAfterReset()
    {
        QFETCH(int, edition);
        QFETCH(int, appNum);
        // resetSelection runs while this scope is alive, so the appNum it picks follows the row's
        // edition.
        velnor::test::EditionScope scope(edition);
        // The country given to the constructor must survive the reset, as the later check of
        // country shows.
        TReportParams params(QSharedPointer<TSyllabusList>(), QStringLiteral("GB"));
        // Every field set here differs from its reset value, so each check after resetSelection
        // shows the reset overwrote it. setTestAttemptType with akWorst moves the attempt flags to
        // worst before the reset.
        params.detailed = false;
        params.sql = QStringLiteral("select 1 from RDB$DATABASE");
        params.yesNoColumns << QStringLiteral("X");
        params.setTestAttemptType(TReportParams::akWorst, 0, false);
        params.resetSelection();
        QCOMPARE(params.appNum, appNum);
        QVERIFY(params.detailed && params.regularTests && !params.courseTests && params.hideLessonEntries);
        QVERIFY(params.testAttemptLatest && !params.testAttemptWorst && params.courseAttemptLatest);
        QCOMPARE(params.incompleteGrading, 1);
        QCOMPARE(params.loginAccess, 3);
        QCOMPARE(params.columnList, QString("*"));
        QCOMPARE(params.country, QString("GB"));
        QCOMPARE(params.userText, QString("All"));
        QCOMPARE(params.courseText, QString("All"));
        QCOMPARE(params.firstNamePlaceholder, QString("< First Name >"));
        QCOMPARE(params.lastNamePlaceholder, QString("< Last Name >"));
        // The built statement and the yes/no column list are emptied as well, not only the
        // selection fields.
        QVERIFY(params.sql.isEmpty() && params.yesNoColumns.isEmpty());
    }

    // The row names give the kinds: 0 to 5 are latest, all, combined, single, best and worst, and
    // 7 lies outside them. number only counts for the single kind, where 2 shows as #2 and comes
    // back from singleTestAttemptNum; every other row expects 0 there, even when 2 is passed.
    void testAttemptTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("single");
        // completed does not change the single kind's text, which stays #2. detailed changes the
        // wording only for best and worst; for example, latest with detailed true still reads
        // Latest.
        QTest::newRow("single") << 3 << 2 << true << true << "#2" << 2;
        QTest::newRow("all") << 1 << 2 << false << true << "All" << 0;
        QTest::newRow("all completed") << 1 << 0 << true << false << "All Completed" << 0;
        QTest::newRow("combined") << 2 << 0 << false << false << "Combined" << 0;
        QTest::newRow("combined completed") << 2 << 0 << true << true << "Combined Completed" << 0;
        QTest::newRow("latest") << 0 << 0 << false << true << "Latest" << 0;
        QTest::newRow("latest completed") << 0 << 0 << true << false << "Latest Completed" << 0;
        QTest::newRow("best") << 4 << 0 << false << false << "Best Score" << 0;
        QTest::newRow("best detailed") << 4 << 0 << false << true << "Best Detailed Score" << 0;
        QTest::newRow("best completed") << 4 << 0 << true << false << "Best Completed Score" << 0;
        QTest::newRow("best completed detailed") << 4 << 0 << true << true << "Best Completed Detailed Score" << 0;
        QTest::newRow("worst") << 5 << 0 << false << false << "Worst Score" << 0;
        QTest::newRow("worst detailed") << 5 << 0 << false << true << "Worst Detailed Score" << 0;
        QTest::newRow("worst completed") << 5 << 0 << true << false << "Worst Completed Score" << 0;
        QTest::newRow("worst completed detailed") << 5 << 0 << true << true << "Worst Completed Detailed Score" << 0;
        QTest::newRow("unknown kind") << 7 << 2 << false << true << "Unknown" << 0;
    }
    void testAttemptTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(bool, completed);
        QFETCH(bool, detailed);
        QFETCH(QString, text);
        QFETCH(int, single);
        TReportParams params;
        // completedOnly is set before the attempt type, and the text is read only afterwards.
        params.completedOnly = completed;
        params.setTestAttemptType(kind, number, detailed);
        QCOMPARE(params.testAttemptText(), text);
        QCOMPARE(params.singleTestAttemptNum(), single);
        // The detailed argument is stored whatever the kind, including the unknown one.
        QCOMPARE(params.detailed, detailed);
        // The boolean flags are summed as integers. A known kind must leave exactly one set and
        // kind 7 none, so setting a kind clears the other five flags.
        const int flags = params.testAttemptLatest + params.testAttemptAll + params.testAttemptCombined
                          + params.testAttemptSingle + params.testAttemptBest + params.testAttemptWorst;
        QCOMPARE(flags, kind >= 0 && kind <= 5 ? 1 : 0);
    }

    // Every row passes 3 as the number. Only the single kind (3) keeps it, both as #3 and in
    // courseAttemptNum; kind 5 is outside the known kinds.
    void courseAttemptTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("single");
        QTest::newRow("latest") << 0 << "Latest" << 0;
        QTest::newRow("all") << 1 << "All" << 0;
        QTest::newRow("combined") << 2 << "Combined" << 0;
        QTest::newRow("single") << 3 << "#3" << 3;
        QTest::newRow("unknown") << 5 << "Unknown" << 0;
    }
    void courseAttemptTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, single);
        TReportParams params;
        params.setCourseAttemptType(kind, 3);
        QCOMPARE(params.courseAttemptText(), text);
        QCOMPARE(params.singleCourseAttemptNum(), single);
        // courseAttemptNum is the stored field behind singleCourseAttemptNum, so the two must
        // agree.
        QCOMPARE(params.courseAttemptNum, single);
    }

    void headingTexts()
    {
        TReportParams params;
        // A freshly constructed parameter set selects all percentages.
        QCOMPARE(params.percentageText(), QString("All"));
        // The sign of percentage picks below or above, and detailed picks Detailed or Questions.
        // The number is shown without its sign, so -30 reads below 30%.
        params.percentage = -30;
        params.detailed = false;
        QCOMPARE(params.percentageText(), QString("Questions below 30%"));
        params.percentage = 45;
        params.detailed = true;
        QCOMPARE(params.percentageText(), QString("Detailed above 45%"));
        // A fresh set has regular tests on and course tests off. The four combinations are walked
        // through in turn, and the last, with both off, gives Unknown.
        QCOMPARE(params.testResultsText(), QString("Regular only"));
        params.courseTests = true;
        QCOMPARE(params.testResultsText(), QString("Regular and Course"));
        params.regularTests = false;
        QCOMPARE(params.testResultsText(), QString("Course only"));
        params.courseTests = false;
        QCOMPARE(params.testResultsText(), QString("Unknown"));
        // Kinds 1 to 4 have a heading; 0 and 5 both give an empty string.
        const QStringList kinds{QString(), "Students with no practice results", "Students with no test results",
                                "Students with no course results", "Students that have not logged in", QString()};
        for (int kind = 0; kind < kinds.size(); ++kind) {
            params.inactiveKind = kind;
            QCOMPARE(params.inactiveKindText(), kinds.at(kind));
        }
        // With no dates the range reads All. With both dates set, each is shown in the locale's
        // short format and joined by to, so the expected text is built from the same default
        // locale.
        QCOMPARE(params.dateRangeText(), QString("All"));
        params.dateFrom = QDate(2024, 3, 5);
        params.dateTo = QDate(2024, 3, 9);
        const QLocale locale;
        QCOMPARE(params.dateRangeText(), locale.toString(params.dateFrom, QLocale::ShortFormat) + " to "
                                             + locale.toString(params.dateTo, QLocale::ShortFormat));
    }

    void sqlFragments()
    {
        TReportParams params;
        // An unset date becomes the SQL literal NULL; a set one becomes a yyyy-MM-dd string in
        // single quotes, ready to splice into a statement.
        QCOMPARE(params.dateFromSql(), QString("NULL"));
        params.dateFrom = QDate(2024, 3, 5);
        QCOMPARE(params.dateFromSql(), QString("'2024-03-05'"));
        QCOMPARE(params.dateToSql(), QString("NULL")); // each day looks at its own field
        QCOMPARE(TReportParams::maskedPasswordSql(), QString("  trim('*****') as PASS_WORD "));
        // The prefix goes before every column. With onlyLoginNames the order is the login name
        // alone, and an empty prefix gives the bare column name.
        QCOMPARE(params.userOrderSql("v."), QString("v.last_name, v.first_name, v.login_name"));
        params.onlyLoginNames = true;
        QCOMPARE(params.userOrderSql("v."), QString("v.login_name"));
        QCOMPARE(params.userOrderSql(QString()), QString("login_name"));
    }

    // Building an unknown type fails and changes nothing; type 25 is never looked up; a stored type
    // without a builder keeps the statement; the definition is chosen by index.
    void building()
    {
        // sql and definitionXml start with marker values, so the failing build below can be seen
        // to leave both untouched.
        TReportParams params;
        params.sql = QStringLiteral("kept");
        params.definitionXml = QStringLiteral("earlier");
        params.reportType = 99;
        TTaskResult result;
        QVERIFY(!params.buildReportSql(result));
        QCOMPARE(result.message, QString("Unknown report type 99"));
        // Besides the message naming the type, the failure carries code 16 and an empty details
        // list.
        QCOMPARE(result.code, 16);
        QVERIFY(result.details.isEmpty());
        QCOMPARE(params.sql, QString("kept"));
        QCOMPARE(params.definitionXml, QString("earlier"));

        // The result is cleared so each later build is judged on its own.
        result.clear();
        params.reportType = 25;
        // userNum becomes the first argument of the activity function in the statement. No type 25
        // is registered, yet the build succeeds and definitionXml keeps its marker.
        params.userNum = 1000100;
        QVERIFY(params.buildReportSql(result));
        QVERIFY(params.sql.contains("RES_USER_LATEST_ACTIVITY( 1000100,"));
        QCOMPARE(params.definitionXml, QString("earlier"));

        // Type 22 has one definition and type 7 has two. definitionIndex is not set before the
        // type 22 build, and the first definition is taken.
        addType(22, {QStringLiteral("<RKReport>22</RKReport>")});
        addType(7, {QStringLiteral("<RKReport>zero</RKReport>"), QStringLiteral("<RKReport>one</RKReport>")});
        params.reportType = 22;
        QVERIFY(params.buildReportSql(result));
        QVERIFY(params.sql.contains("RES_USER_LATEST_ACTIVITY")); // no builder: the statement stays
        QCOMPARE(params.definitionXml, QString("<RKReport>22</RKReport>"));
        params.reportType = 7;
        params.definitionIndex = 1;
        QVERIFY(params.buildReportSql(result));
        QCOMPARE(params.definitionXml, QString("<RKReport>one</RKReport>"));
        // An index past the last definition still builds; it gives an empty definition rather than
        // a failure.
        params.definitionIndex = 2;
        QVERIFY(params.buildReportSql(result));
        QVERIFY(params.definitionXml.isEmpty());
    }

    // After a builder that lists rhythm columns the syllabi's terminology is looked up once; the
    // translated syllabi are filled when empty.
    void syllabusFacts()
    {
        // Type 16 is registered with a single empty definition, because only the build's effects
        // on the syllabus fields are checked here.
        addType(16, {QString()});
        // The list of two syllabi is what the build consults for terminology and translation.
        TReportParams params(twoSyllabi(), QStringLiteral("US"));
        params.reportType = 16;
        TTaskResult result;
        QVERIFY(params.buildReportSql(result));
        QCOMPARE(params.syllabusRhythmUS.keys(), (QList<int>{15, 1000003}));
        QCOMPARE(params.translatedSyllabi, QList<int>{15});
        // These preset values differ from what the first build produced: 1000003 is missing, and
        // 42 replaces 15. That shows the second build keeps them.
        params.syllabusRhythmUS = {{15, false}};
        params.translatedSyllabi = {42};
        QVERIFY(params.buildReportSql(result));
        QCOMPARE(params.syllabusRhythmUS.keys(), QList<int>{15});
        QCOMPARE(params.translatedSyllabi, QList<int>{42});
        // A builder without rhythm columns leaves the terminology map alone.
        addType(7, {QString()});
        // resetSelection runs before the type 7 build. Afterwards the terminology map is empty and
        // the translated list holds 15 again, not the preset 42.
        params.resetSelection();
        params.reportType = 7;
        QVERIFY(params.buildReportSql(result));
        QVERIFY(params.syllabusRhythmUS.isEmpty());
        QCOMPARE(params.translatedSyllabi, QList<int>{15});
    }
};
VELNOR_TEST_CLASS(ReportParamsTest);

#include "tst_reportparams.moc"
