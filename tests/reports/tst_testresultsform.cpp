// The single test results form and its entry grid: the grid's columns, cells and totals for each
// score display over rows given here, translated names for translated tests, and the form over the
// school of the report fixture (a stand-alone attempt and one taken inside a course), with its
// printable report in the preview window.
#include "core/programsettings.h"
#include "records/schoolclass.h"
#include "records/user.h"
#include "reports/reportparams.h"
#include "reports/reportpreviewwindowvn.h"
#include "reports/reporttypes.h"
#include "reports/widgets/singletestresultsform.h"
#include "reports/widgets/ttestentrygrid.h"
#include "uiwidgets/ttablewidget.h"

#include "reportfixture.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

using velnor::test::SessionDatabase;
using namespace reporttest;

namespace {

// One literal result row. The defaults are test 7, entry type 0 and the names Grade 1, Intervals
// and Level 1, with every count and time at zero.
struct EntryRow
{
    int test = 7;
    int type = 0;
    const char *title = "";
    const char *syllabus = "Grade 1";
    const char *topic = "Intervals";
    const char *level = "Level 1";
    int questions = 0, marks = 0, complexCorrect = 0, complexTotal = 0, complexMarks = 0, correct = 0, attempted = 0,
        correctMarks = 0, spent = 0, limit = 0;
};

// One select of literal rows with the result columns of the test entry procedure.
QString rowsSql(const QList<EntryRow> &rows)
{
    // Each row becomes a one-row select from RDB$DATABASE, and the rows are joined by union all.
    // The casts give the text columns of every branch the same varchar types.
    QStringList selects;
    for (const EntryRow &r : rows)
        selects << QStringLiteral(
                       "select %1 as TEST_NUM, %2 as ENTRY_TYPE, cast('%3' as varchar(150)) as ENTRY_TITLE, "
                       "cast('%4' as varchar(100)) as SYLLABUS_NAME, cast('%5' as varchar(100)) as TOPIC_NAME, "
                       "cast('%6' as varchar(100)) as LEVEL_NAME, %7 as ENTRY_QUESTIONS, %8 as MARKS, "
                       "%9 as COMPLEX_CORRECT, %10 as COMPLEX_TOTAL, %11 as COMPLEX_MARKS, %12 as CORRECT, "
                       "%13 as ATTEMPTED, %14 as CORRECT_MARKS, %15 as ENTRY_TIME_SPENT_SECONDS, "
                       "%16 as ENTRY_TIME_LIMIT_SECONDS from RDB$DATABASE")
                       .arg(r.test).arg(r.type).arg(r.title, r.syllabus, r.topic, r.level).arg(r.questions)
                       .arg(r.marks).arg(r.complexCorrect).arg(r.complexTotal).arg(r.complexMarks).arg(r.correct)
                       .arg(r.attempted).arg(r.correctMarks).arg(r.spent).arg(r.limit);
    // With no rows, a select that returns nothing is still valid SQL, so fill sees an empty
    // result.
    if (selects.isEmpty())
        return QStringLiteral("select 0 as TEST_NUM from RDB$DATABASE where 1 = 0");
    return selects.join(QStringLiteral(" union all "));
}

class GridProbe : public TTestEntryGrid
{
public:
    // Replaces the grid's query with the given statement instead of building one from report
    // params, and returns whether it ran.
    bool run(const QSqlDatabase &db, const QString &sql)
    {
        query = TSqlQuery(db);
        TTaskResult result;
        return query.execSql(result, sql);
    }
};

QString cell(const TTestEntryGrid &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.body()->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QString total(const TTestEntryGrid &grid, int column)
{
    // Totals live in the summary table's header items.
    const QTableWidgetItem *item = grid.summary()->horizontalHeaderItem(column);
    return item ? item->text() : QStringLiteral("<none>");
}

QStringList headers(const TTestEntryGrid &grid)
{
    QStringList texts;
    for (int c = 0; c < grid.body()->columnCount(); ++c)
        texts << grid.body()->horizontalHeaderItem(c)->text();
    return texts;
}

// Database texts of one context in capitals.
class ShoutingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Names from the three database contexts come back in capitals. Any other text gets an
        // empty string, which Qt treats as no translation from this translator.
        for (const char *name : {"g_syllabus.syllabus_name", "g_level.level_name", "g_topics.topic_name"})
            if (qstrcmp(context, name) == 0)
                return QString::fromUtf8(source).toUpper();
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// Drill entry: 3 of 4 questions, 6 of 8 marks, complex 5 of 8 with 7 marks, and 125 s spent
// against a 600 s limit.
const EntryRow drillEntry = [] {
    EntryRow r;
    r.questions = 4;
    r.attempted = 4;
    r.correct = 3;
    r.marks = 8;
    r.correctMarks = 6;
    r.complexCorrect = 5;
    r.complexTotal = 8;
    r.complexMarks = 7;
    r.spent = 125;
    r.limit = 600;
    return r;
}();

// Library entry of type 4 with its own title: 1 of 2 questions, 2 of 4 marks, complex 1 of 2 with
// 2 marks, and nothing spent against a 600 s limit.
const EntryRow libraryEntry = [] {
    EntryRow r;
    r.type = 4;
    r.title = "Listening set";
    r.questions = 2;
    r.attempted = 2;
    r.correct = 1;
    r.marks = 4;
    r.correctMarks = 2;
    r.complexCorrect = 1;
    r.complexTotal = 2;
    r.complexMarks = 2;
    r.limit = 600;
    return r;
}();

// The values and totals that a fixed column of the grid draws wider than the column (elided "100...").
QStringList cutValues(const TTestEntryGrid &grid)
{
    // Only Fixed columns are checked. A cell counts as cut when its text plus 8 pixels is wider
    // than the section, and a total counts as cut when its size hint is wider than its section;
    // each entry gives row, column, text and width.
    QStringList cut;
    const QHeaderView *header = grid.body()->horizontalHeader();
    const QHeaderView *totals = grid.summary()->horizontalHeader();
    const QFontMetrics metrics(grid.body()->font());
    for (int c = 0; c < grid.body()->columnCount(); ++c) {
        if (header->sectionResizeMode(c) != QHeaderView::Fixed)
            continue;
        const int width = header->sectionSize(c);
        for (int r = 0; r < grid.body()->rowCount(); ++r)
            if (metrics.horizontalAdvance(cell(grid, r, c)) + 8 > width)
                cut << QStringLiteral("%1,%2 %3 (%4)").arg(r).arg(c).arg(cell(grid, r, c)).arg(width);
        if (totals->sectionSizeHint(c) > totals->sectionSize(c))
            cut << QStringLiteral("total %1 (%2)").arg(c).arg(totals->sectionSize(c));
    }
    return cut;
}

} // namespace

class TestEntryGridTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<SessionDatabase> m_db;

private slots:
    // One session database serves every slot, and each slot runs its own literal rows into a fresh
    // GridProbe.
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    }
    void cleanupTestCase() { m_db.reset(); }

    // Display 1 gives ten columns, with the question score at 4 and the detailed score at 7.
    // Display 2 gives one "Score" group. Any other value falls back to seven columns headed
    // "Detailed\nScore". A missing group's column is -1.
    void layouts_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("questionColumn");
        QTest::addColumn<int>("detailedColumn");
        QTest::newRow("question and detailed")
            << 1
            << QStringList{"Entry", "Level", "Questions", "Minutes", "Questions\nScore", "Marks", "%", "Detailed\nScore", "Marks", "%"}
            << 4 << 7;
        QTest::newRow("detailed only") << 2 << QStringList{"Entry", "Level", "Questions", "Minutes", "Score", "Marks", "%"}
                                       << -1 << 4;
        QTest::newRow("other value keeps seven") << 0
                                                 << QStringList{"Entry", "Level", "Questions", "Minutes", "Detailed\nScore", "Marks", "%"}
                                                 << -1 << 4;
    }
    void layouts()
    {
        QFETCH(int, display);
        QFETCH(QStringList, headers);
        QFETCH(int, questionColumn);
        QFETCH(int, detailedColumn);
        GridProbe grid;
        QVERIFY(grid.run(m_db->main(), rowsSql({drillEntry})));
        grid.fill(display);
        QCOMPARE(::headers(grid), headers);
        QCOMPARE(grid.questionScoreColumn(), questionColumn);
        QCOMPARE(grid.detailedScoreColumn(), detailedColumn);
        QCOMPARE(grid.summary()->horizontalHeaderItem(0)->text(), QString("Total"));
    }

    // Cells of a drill entry and a library entry, the totals and the whole-test percentages.
    void cellsAndTotals()
    {
        GridProbe grid;
        QVERIFY(grid.run(m_db->main(), rowsSql({drillEntry, libraryEntry})));
        grid.fill(1);
        QCOMPARE(grid.body()->rowCount(), 2);
        // The entry cell puts the topic above the syllabus, and 125 s against 600 s reads "2:05 /
        // 10:00".
        QCOMPARE(cell(grid, 0, 0), QString("Intervals\nGrade 1"));
        QCOMPARE(cell(grid, 0, 1), QString("Level 1"));
        QCOMPARE(cell(grid, 0, 2), QString("4"));
        QCOMPARE(cell(grid, 0, 3), QString("2:05 / 10:00"));
        // Drill scores: questions 3/4, marks 6/8 and 75.00, then detailed 5/8, marks 7/8 and
        // 87.50; each % follows its marks.
        const QStringList drillScores{"3 / 4", "6 / 8", "75.00", "5 / 8", "7 / 8", "87.50"};
        for (int i = 0; i < drillScores.size(); ++i)
            QCOMPARE(cell(grid, 0, 4 + i), drillScores[i]);
        QCOMPARE(grid.body()->item(0, 6)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(grid.body()->item(0, 4)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        // The library entry's title spans Entry and Level; nothing spent against a limit.
        QCOMPARE(cell(grid, 1, 0), QString("Listening set"));
        // An entry with a title spans Entry and Level. With 0 s spent, the time part is empty,
        // leaving only " / 10:00".
        QCOMPARE(grid.body()->columnSpan(1, 0), 2);
        QCOMPARE(cell(grid, 1, 3), QString(" / 10:00"));

        // Totals add both rows: 4+2 = 6 questions and 2:05 spent, with no limit part. Question
        // scores are 4/6, marks 8/12 and 66.67. Detailed scores are 6/10, marks 9/12 and 75.00.
        // The whole-test texts repeat the two % totals.
        QCOMPARE(total(grid, 2), QString("6"));
        QCOMPARE(total(grid, 3), QString("2:05"));
        const QStringList totals{"4 / 6", "8 / 12", "66.67", "6 / 10", "9 / 12", "75.00"};
        for (int i = 0; i < totals.size(); ++i)
            QCOMPARE(total(grid, 4 + i), totals[i]);
        QCOMPARE(grid.questionScoreText(), QString("66.67"));
        QCOMPARE(grid.detailedScoreText(), QString("75.00"));
    }

    void noMarksAndNoRows()
    {
        EntryRow a = drillEntry, b = drillEntry;
        // With zero marks, each % reads "0.00" instead of dividing by zero.
        a.marks = b.marks = 0;
        GridProbe grid;
        QVERIFY(grid.run(m_db->main(), rowsSql({a, b})));
        grid.fill(1);
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(cell(grid, row, 6), QString("0.00"));
            QCOMPARE(cell(grid, row, 9), QString("0.00"));
        }
        QCOMPARE(grid.questionScoreText(), QString("0.00"));

        // An empty result under display 2 gives zero questions, an empty time, "0 / 0" and "0.00".
        QVERIFY(grid.run(m_db->main(), rowsSql({})));
        grid.fill(2);
        QCOMPARE(grid.body()->rowCount(), 0);
        QCOMPARE(total(grid, 2), QString("0"));
        QCOMPARE(total(grid, 3), QString(""));
        QCOMPARE(total(grid, 4), QString("0 / 0"));
        QCOMPARE(total(grid, 6), QString("0.00"));
        QCOMPARE(grid.detailedScoreText(), QString("0.00"));
    }

    void translatedTestsShowTranslatedNames()
    {
        ShoutingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        EntryRow other = drillEntry;
        other.test = 8;
        GridProbe grid;
        // Only tests listed in translatedTests have their names translated. The translator is
        // removed right after fill, and the names keep the form fill gave them, as test 8 stays in
        // plain case.
        grid.translatedTests = {7};
        QVERIFY(grid.run(m_db->main(), rowsSql({drillEntry, other})));
        grid.fill(2);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(cell(grid, 0, 0), QString("INTERVALS\nGRADE 1"));
        QCOMPARE(cell(grid, 0, 1), QString("LEVEL 1"));
        QCOMPARE(cell(grid, 1, 0), QString("Intervals\nGrade 1"));
        QCOMPARE(cell(grid, 1, 1), QString("Level 1"));
    }

    void longLevelNamesGetATip()
    {
        EntryRow shortName = drillEntry, longName = drillEntry;
        // Level names longer than twenty characters get a tooltip with the full name; twenty
        // characters get none.
        shortName.level = "Twenty characters xx";   // 20
        longName.level = "Twenty-one characters";    // 21
        GridProbe grid;
        QVERIFY(grid.run(m_db->main(), rowsSql({shortName, longName})));
        grid.fill(2);
        QCOMPARE(grid.body()->item(0, 1)->toolTip(), QString());
        QCOMPARE(grid.body()->item(1, 1)->toolTip(), QString("Twenty-one characters"));
    }
};

class SingleTestResultsFormTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<SessionDatabase> m_db;
    TClass m_class;
    TUser m_anna;
    TUser m_carl;

    // Builds the form input for one user, with the fixture class, the fixture test and the given
    // score display. It stores pointers to members, which live as long as the test object.
    TSingleTestResultsInput input(const TUser &user, int display) const
    {
        TSingleTestResultsInput in;
        in.currentClass = &m_class;
        in.currentUser = &user;
        in.countryCode = QStringLiteral("US");
        in.testNum = testNum;
        in.testName = QStringLiteral("Children's Test");
        in.scoreDisplay = display;
        return in;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // Report types and the fixture school are loaded once for every slot below.
        m_db->settings->reportPaper = QStringLiteral("Letter");
        TTaskResult result;
        VERIFY_OK(result, TReportTypeList::instance().load(result, m_db->main()));
        QString error;
        QVERIFY2(loadFixture(m_db->main(), &error), qPrintable(error));
        m_class.CLASS_NUM = classYear7;
        m_class.CLASS_NAME = QStringLiteral("Year 7");
        m_anna.userNum = userAnna;
        m_anna.loginName = QStringLiteral("anna");
        m_carl.userNum = userCarl;
        m_carl.loginName = QStringLiteral("carl");
    }
    void cleanupTestCase() { m_db.reset(); }

    // Anna's last attempt on her own: 1 of 5 drill questions right, the second entry not reached.
    void standAloneAttempt()
    {
        // An attempt outside a course asks for regular tests only, the latest attempt, and no
        // course.
        TSingleTestResultsForm form(input(m_anna, 1));
        const TReportParams &p = form.params();
        QCOMPARE(p.reportType, int(TReportParams::rtTestResults));
        QCOMPARE(p.userNum, int(userAnna));
        QCOMPARE(p.userText, QString("anna"));
        QCOMPARE(p.classNum, int(classYear7));
        QCOMPARE(p.classText, QString("Year 7"));
        QCOMPARE(p.testNum, int(testNum));
        QVERIFY(p.regularTests);
        QVERIFY(!p.courseTests);
        QVERIFY(p.testAttemptLatest);
        QCOMPARE(p.courseNum, 0);
        QCOMPARE(p.courseText, QString());
        QVERIFY(p.translatedCourseTests.isEmpty());

        // The window title is a single space, while the caption label carries the test name.
        QCOMPARE(form.windowTitle(), QString(" "));
        QCOMPARE(form.windowCaption->text(), QString("Test Results - Children's Test"));
        QVERIFY(form.grid()->body()->rowCount() >= 1);
        QCOMPARE(cell(*form.grid(), 0, 4), QString("1 / 5"));
        // Figures: the grid's whole-test percentages cut at the point.
        const QString question = form.grid()->questionScoreText();
        QCOMPARE(form.lblPercQuestions->text(), question.left(question.indexOf('.')) + "%");
        const QString detailed = form.grid()->detailedScoreText();
        QCOMPARE(form.lblPercDetailed->text(), detailed.left(detailed.indexOf('.')) + "%");
        QCOMPARE(form.lblQuestionTitle->text(), QString("Question Score"));
        QCOMPARE(form.lblDetailedTitle->text(), QString("Detailed Score"));
        QVERIFY(!form.frameQuestion->isHidden());
    }

    // Carl took the test as entry 3 of the course: all 5 right, 10 of the test's 11 marks (90.91 %).
    void attemptInsideACourse()
    {
        // Inside a course, the params carry the course, the entry and the translated test. Display
        // 2 hides the question frame and leaves seven columns, and 90.91 shows as "90%".
        TSingleTestResultsInput in = input(m_carl, 2);
        in.parentCourseNum = courseNum;
        in.parentEntryNum = 3;
        in.parentCourseName = QStringLiteral("Course");
        in.testTranslated = true;
        TSingleTestResultsForm form(in);
        const TReportParams &p = form.params();
        QVERIFY(p.regularTests);
        QVERIFY(p.courseTests);
        QCOMPARE(p.courseNum, int(courseNum));
        QCOMPARE(p.courseEntryNum, 3);
        QCOMPARE(p.courseText, QString("Course"));
        QCOMPARE(p.translatedCourseTests, QList<int>{testNum});
        QCOMPARE(form.grid()->translatedTests, QList<int>{testNum});
        QCOMPARE(form.grid()->body()->columnCount(), 7);
        QCOMPARE(cell(*form.grid(), 0, 5), QString("10 / 10"));
        QVERIFY(form.frameQuestion->isHidden());
        QVERIFY(form.lblDetailedTitle->isHidden());
        QCOMPARE(form.lblPercDetailed->text(), QString("90%"));
        form.show();
        velnor::test::saveShot(&form, "single_test_results.png");
    }

    // In the program's larger type the scores ("100.00", "10 / 11") and totals still show whole.
    void scoresShownWhole_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("display");
        QTest::newRow("detailed, 13 pt") << 13 << 1;
        QTest::newRow("marks, 13 pt") << 13 << 2;
        QTest::newRow("detailed, 16 pt") << 16 << 1;
    }
    void scoresShownWhole()
    {
        QFETCH(int, pointSize);
        QFETCH(int, display);
        // The application font is enlarged before the form is built and restored before any check,
        // so a failed check does not leave other slots with the large font.
        const QFont saved = QApplication::font();
        QFont large = saved;
        large.setPointSize(pointSize);
        QApplication::setFont(large);
        TSingleTestResultsInput in = input(m_carl, display);
        in.parentCourseNum = courseNum;
        in.parentEntryNum = 3;
        TSingleTestResultsForm form(in);
        form.show();
        const QStringList cut = cutValues(*form.grid());
        QApplication::setFont(saved);
        QVERIFY(form.grid()->body()->rowCount() >= 1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    }

    // 10 of 11 marks is 90.91 %: the form shows 90%, cut and not rounded.
    void cutNotRounded()
    {
        TSingleTestResultsInput in = input(m_carl, 1);
        in.parentCourseNum = courseNum;
        in.parentEntryNum = 3;
        TSingleTestResultsForm form(in);
        // Both whole-test texts are 90.91; the labels keep only the digits before the point, which
        // gives 90%, not 91%.
        QCOMPARE(form.grid()->questionScoreText(), QString("90.91"));
        QCOMPARE(form.grid()->detailedScoreText(), QString("90.91"));
        QCOMPARE(form.lblPercQuestions->text(), QString("90%"));
        QCOMPARE(form.lblPercDetailed->text(), QString("90%"));
        form.show();
        velnor::test::saveShot(&form, "single_test_results_both.png");
        // A language change keeps the figures.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&form, &change);
        QCOMPARE(form.lblPercQuestions->text(), QString("90%"));
        QCOMPARE(form.lblQuestionTitle->text(), QString("Question Score"));
    }

    void viewReportOpensThePreview()
    {
        TSingleTestResultsForm form(input(m_anna, 1));
        form.show();
        bool shown = false;
        QTimer poll;
        // btnViewReport's click stays inside the preview's modal loop. A 5 ms timer finds that
        // window, checks that it has at least one page, takes a screenshot and rejects it so the
        // click returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *window = qobject_cast<RKReportPreviewWindowVN *>(QApplication::activeModalWidget())) {
                poll.stop();
                shown = window->pageCount() >= 1;
                velnor::test::saveShot(window, "single_test_report_preview.png");
                window->reject();
            }
        });
        poll.start(5);
        // The script counts message boxes, and none may appear while the report runs.
        velnor::test::MessageBoxScript boxes;
        form.btnViewReport->click();
        QVERIFY(shown);
        QCOMPARE(boxes.count(), 0);
    }

    void failedQueryKeepsPlaceholders()
    {
        TSingleTestResultsInput in = input(m_anna, 1);
        velnor::test::MessageBoxScript boxes;
        // A report type list without type 11 cannot build the statement.
        TReportTypeList saved;
        // Swapping the items empties the shared type list for the form's lifetime. The form then
        // keeps the label texts it had before loading and has no rows, and it reports one error
        // box.
        saved.items.swap(TReportTypeList::instance().items);
        {
            TSingleTestResultsForm form(in);
            QCOMPARE(form.lblPercQuestions->text(), QString("60%"));
            QCOMPARE(form.lblQuestionTitle->text(), QString("QUESTION SCORE"));
            QCOMPARE(form.grid()->body()->rowCount(), 0);
        }
        // Swapping back restores the full list for the slots that follow.
        saved.items.swap(TReportTypeList::instance().items);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.seen().at(0).text.left(26), QString("Error running test entries"));
    }
};

VELNOR_TEST_CLASS(TestEntryGridTest);
VELNOR_TEST_CLASS(SingleTestResultsFormTest);

#include "tst_testresultsform.moc"
