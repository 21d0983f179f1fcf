// The reports page on a session over the report fixture's school: registration, the report tree and
// what each report type shows, the selection lists and their refreshes, the checks before a run, a
// run into the preview window with PDF and CSV saved from it, and the paper settings stored when the
// page is left.
#include "admin/settings/settingspapersize.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courselist.h"
#include "reportspage/reportspage.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/reportpreviewwindowvn.h"
#include "reports/reporttypes.h"
#include "reports/widgets/tresultfilters.h"
#include "reports/widgets/tselectdaterange.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttexteditor.h"
#include "uiwidgets/ttreewidget.h"

#include "tests/reports/reportfixture.h"
#include "support/dbtestutil.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/pdftext.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;
using velnor::test::SessionDatabase;
using namespace reporttest;

namespace {

using Page = TAdminReportsPage;

// Selects a report by finding the tree item whose value is the report number and whose type is
// itReport, then checks that the page now reports that number as current. If the item is missing,
// the failure message carries the number.
void chooseReport(Page &page, int number)
{
    QTreeWidgetItem *item = page.reportTree->findItemByValue(number, Page::itReport);
    QVERIFY2(item, qPrintable(QString::number(number)));
    page.reportTree->setCurrentItem(item);
    QCOMPARE(page.currentReportNum(), number);
}

// A value of 0 picks one of the fixed items: itAllUsers gives allUsersItem, itClass gives
// classHeading, and any other type gives userHeading. Other values are looked up by value and
// type. For example, (itUser, 0) selects the user heading, which is how checksBeforeARun tests a
// heading with no user under it.
void chooseUserItem(Page &page, int itemType, int value)
{
    QTreeWidgetItem *item = value == 0 ? (itemType == Page::itAllUsers ? page.allUsersItem
                                          : itemType == Page::itClass  ? page.classHeading
                                                                       : page.userHeading)
                                       : page.selectUsers->findItemByValue(value, itemType);
    QVERIFY(item);
    page.selectUsers->setCurrentItem(item);
}

// Collects the column-0 text of each direct child in tree order, so callers can check both
// membership and order. A parent with no children gives an empty list.
QStringList childTexts(QTreeWidgetItem *parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

// The modal preview window the next run opens, handed to the action.
class PreviewCloser : public QObject
{
public:
    // A 5 ms timer polls the active modal widget. The run's preview window is modal, so the action
    // runs from inside that window's own event loop. The tests check done() right after click()
    // returns, so the action has to close the window, as reject() does here.
    explicit PreviewCloser(std::function<void(RKReportPreviewWindowVN *)> action) : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *window = qobject_cast<RKReportPreviewWindowVN *>(QApplication::activeModalWidget())) {
                // Stopping before the action means it runs once, even when the action opens save
                // dialogs that spin further event loops while the timer would keep firing.
                m_timer.stop();
                m_done = true;
                m_action(window);
            }
        });
        m_timer.start(5);
    }
    // True once a preview window was seen and the action started. The tests check it to prove that
    // a run really opened the preview.
    bool done() const { return m_done; }

private:
    std::function<void(RKReportPreviewWindowVN *)> m_action;
    // Owned by the closer, so polling ends when the closer goes out of scope at the end of a test.
    QTimer m_timer;
    bool m_done = false;
};

} // namespace

// All slots share one database and one session, both built in initTestCase, and each test makes
// its own page from makePage(). Tests that change shared state put it back. courseGroups restores
// the course list and leavingStoresThePaper toggles its boxes back, so the order of slots does not
// change what the next one sees.
class ReportsPageTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<SessionDatabase> m_db;
    // Declared after m_db, and cleanupTestCase resets it first, so the session is gone before its
    // database.
    std::unique_ptr<TAppSession> m_session;
    // Holds the PDF, CSV and HTML files the run tests save, and removes them when the test object
    // is destroyed.
    QTemporaryDir m_dir;

    // Each page gets the same size, so the screenshots saved by several tests share one geometry.
    // With no parent, the returned unique_ptr is the page's only owner.
    std::unique_ptr<Page> makePage()
    {
        auto page = std::make_unique<Page>(ADMIN_REPORT, m_session.get(), nullptr);
        page->resize(1280, 760);
        return page;
    }

private slots:
    // Order matters here: the database and fixture come first, then the course row is edited, then
    // the report types and database settings are loaded from that database, and only then is the
    // session built and attached.
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->settings->cloudProgram = TCloudProgramInfo();
        QString error;
        QVERIFY2(loadFixture(m_db->main(), &error), qPrintable(error));
        QVERIFY(velnor::test::run(m_db->main(), QString("update G_COURSE set RETAKE = 3, COPYRIGHT_MESSAGE = 'Test (c)' "
                                                        "where COURSE_NUM = %1").arg(testNum)));
        TTaskResult result;
        VERIFY_OK(result, TReportTypeList::instance().load(result, m_db->main()));
        VERIFY_OK(result, TProgramSettings::instance()->loadDatabaseSettings(result, m_db->main()));
        m_session = std::make_unique<TAppSession>();
        m_session->attachDatabases();
        // Every run in this file uses this user, and the access value of 1 is what
        // checksBeforeARun expects to find in TReportParams::loginAccess.
        m_session->currentUser()->userNum = userTeacher;
        m_session->currentUser()->userAccess = 1;
    }
    // The session goes before the database it was attached to.
    void cleanupTestCase()
    {
        m_session.reset();
        m_db.reset();
    }

    // Looks up the factory by ADMIN_REPORT, checks its key, caption and help page, and checks that
    // what it creates is this page type. A factory that returns another admin page would fail the
    // qobject_cast.
    void registeredAsPageSeventeen()
    {
        TAdminPageFactory *factory = TAdminPageFactory::find(ADMIN_REPORT);
        QVERIFY(factory);
        QCOMPARE(factory->key, QString("reports"));
        QCOMPARE(factory->translatedCaption(), QString("Reports"));
        std::unique_ptr<TAdminPage> page(factory->create(m_session.get(), nullptr));
        QVERIFY(qobject_cast<Page *>(page.get()));
        QCOMPARE(page->helpPage(), QString("/main/reports.html"));
    }

    // Construction alone fills the whole page. The MessageBoxScript made before the page proves
    // that no message box appears while it fills.
    void firstFill()
    {
        MessageBoxScript boxes;
        auto page = makePage();
        QCOMPARE(boxes.count(), 0);
        // Nine group headings, the first four open, then the default report chosen.
        for (int group = 0; group < 9; ++group) {
            QTreeWidgetItem *heading = page->reportTree->topLevelItem(group);
            QCOMPARE(heading->type(), int(Page::itReportGroup));
            QCOMPARE(heading->text(0), reportGroupName(group));
            QCOMPARE(heading->isExpanded(), group <= 3);
        }
        // The default report is the activity summary, and its description is that of type 23 in
        // the loaded report type list.
        QCOMPARE(page->currentReportNum(), int(TReportParams::rtActivitySummary));
        QVERIFY(page->btnViewReport->isEnabled());
        QVERIFY(page->params->isEnabled());
        QCOMPARE(page->reportDesc->toPlainText(), TReportTypeList::instance().find(23)->report_desc);

        QVERIFY(childTexts(page->classHeading).contains("Year 7"));
        const QStringList users = childTexts(page->userHeading);
        QVERIFY(users.contains("Smith, Anna (anna)"));
        QVERIFY(users.contains("bob"));
        // The user list is ordered with "bob" before "Smith, Anna (anna)". Plain login names and
        // "name (login)" texts sit in one sorted list.
        QVERIFY(users.indexOf("bob") < users.indexOf("Smith, Anna (anna)"));
        // Report 23 allows no "All users" and no "All" dates.
        QCOMPARE(page->selectUsers->currentItem(), page->classHeading->child(0));
        QCOMPARE(page->selectDateRange->preset(), 7);
        QVERIFY(!page->selectDateRange->presetRange->item(0, 0)->flags().testFlag(Qt::ItemIsEnabled));
        QCOMPARE(page->selectSyllabi->item(0, 0)->text(), QString("All"));
        QCOMPARE(page->selectTopics->item(0, 0)->text(), QString("All"));

        // Shown only for the screenshot. The checks above work on a hidden page.
        page->show();
        velnor::test::saveShot(page.get(), "reports_page.png");
    }

    // Shown (1) or hidden (0): test attempts, test results, grading, the not-attempted line, course
    // attempts, course entries, inactive students, the single-user heading; then "All users" enabled.
    void optionsOfEachReport_data()
    {
        // Each shown string has nine digits in the order of the comment above the function. For
        // example, report 11's "111000011" means: test attempts, test results and grading shown;
        // the not-attempted line, course attempts, course entries and inactive students hidden;
        // the single-user heading shown; and "All users" enabled.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 users and classes") << 1 << "000000001";
        QTest::newRow("10 practice detail") << 10 << "000000010";
        QTest::newRow("11 test entries") << 11 << "111000011";
        QTest::newRow("12 test status") << 12 << "000000001";
        QTest::newRow("13 test overall") << 13 << "111100011";
        QTest::newRow("17 course entries") << 17 << "000011011";
        QTest::newRow("18 course status") << 18 << "000000001";
        QTest::newRow("19 course overall") << 19 << "000010011";
        QTest::newRow("20 inactive") << 20 << "000000101";
        QTest::newRow("23 activity") << 23 << "001000010";
        QTest::newRow("24 by date") << 24 << "000000010";
    }
    // isHidden() is used rather than isVisible() because the page is never shown, so isVisible()
    // would be false for every widget. The nine flags are joined into a digit string in the same
    // order as the data column.
    void optionsOfEachReport()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        auto page = makePage();
        chooseReport(*page, type);
        const QList<bool> actual{!page->groupTestAttempts->isHidden(), !page->groupTestDetail->isHidden(),
                                 !page->groupTestIncompleteUse->isHidden(), !page->lineUser->isHidden(),
                                 !page->groupCourseAttempts->isHidden(), !page->groupCourseEntries->isHidden(),
                                 !page->groupInactive->isHidden(), !page->userHeading->isHidden(),
                                 !page->allUsersItem->isDisabled()};
        QString text;
        for (bool on : actual)
            text += on ? '1' : '0';
        QCOMPARE(text, shown);
        // The date range, the test/course options and the users group title are checked against
        // the report type's own flags, not the table.
        const TReportType *r = TReportTypeList::instance().find(type);
        QCOMPARE(!page->selectDateRange->isHidden(), r->select_dates);
        QCOMPARE(!page->courseTestOptions->isHidden(), r->select_tests || r->select_courses);
        QCOMPARE(page->selectUsersGroup->title(), r->select_users ? QString("Users") : QString("Classes"));
        // Every container is shown exactly when something in it is.
        QCOMPARE(page->userSyllabusGroup->isHidden(), page->selectUsersGroup->isHidden() && page->selectSyllabiGroup->isHidden());
    }

    // Switching between a classes report (12) and a users report (7) relabels the fixed items:
    // "All classes" and "Single class" versus "All". The user heading and each user item come back
    // both shown and enabled.
    void usersTreeAcrossReports()
    {
        auto page = makePage();
        // A classes report hides and disables single users; the next users report offers them again.
        chooseReport(*page, 12);
        QVERIFY(page->userHeading->isHidden());
        QCOMPARE(page->allUsersItem->text(0), QString("All classes"));
        QCOMPARE(page->classHeading->text(0), QString("Single class"));
        chooseReport(*page, 7);
        QVERIFY(!page->userHeading->isHidden());
        QVERIFY(!page->userHeading->isDisabled());
        QVERIFY(!page->selectUsers->findItemByValue(userAnna, Page::itUser)->isDisabled());
        QCOMPARE(page->allUsersItem->text(0), QString("All"));
        // Choosing another report moves the current item from "All" to the first class.
        chooseUserItem(*page, Page::itAllUsers, 0);
        chooseReport(*page, 8);
        QCOMPARE(page->selectUsers->currentItem(), page->classHeading->child(0));
    }

    // Report 11 starts with the "All" attempts radio button disabled.
    void testAttemptRules()
    {
        auto page = makePage();
        chooseReport(*page, 11);
        QVERIFY(!page->rbTestAttemptAll->isEnabled());
        chooseUserItem(*page, Page::itUser, userAnna);
        // Choosing the "All" entry first makes the next call a real change of current item,
        // whatever was current before, so the attempt list is refilled for the test.
        page->testSelect->setCurrentItem(page->testSelect->topLevelItem(0));
        page->testSelect->setCurrentItem(page->testSelect->findItemByValue(testNum, Page::itTest));
        // Three attempts follow from RETAKE = 3 on this test's course row.
        QCOMPARE(page->comboTestAttempts->count(), 3);
        QCOMPARE(page->comboTestAttempts->itemText(2), QString("Attempt 3"));
        QVERIFY(page->cbTestIncludeNotAttempted->isEnabled());
        QCOMPARE(page->copyright(), QString("Test (c)"));

        // "Single" enables the attempt combo and both disables and unchecks completed-only. "Best"
        // below reverses the enabling.
        page->rbTestAttemptSingle->click();
        QVERIFY(page->comboTestAttempts->isEnabled());
        QVERIFY(!page->cbTestResultsCompletedOnly->isEnabled());
        QVERIFY(!page->cbTestResultsCompletedOnly->isChecked());
        // Index 1 in the combo becomes testAttemptNum 2, because entries start at "Attempt 1". An
        // empty string from collectReportParams() means the checks passed and reportParams() is
        // filled.
        page->comboTestAttempts->setCurrentIndex(1);
        QCOMPARE(page->collectReportParams(), QString());
        QVERIFY(page->reportParams().testAttemptSingle);
        QCOMPARE(page->reportParams().testAttemptNum, 2);
        QCOMPARE(page->reportParams().testText, QString("Children's Test"));
        page->show();
        velnor::test::saveShot(page.get(), "reports_page_test_results.png");
        page->rbTestAttemptBest->click();
        QVERIFY(!page->comboTestAttempts->isEnabled());
        QVERIFY(page->cbTestResultsCompletedOnly->isEnabled());

        // "All" tests: one attempt, nobody to list as not attempted.
        page->testSelect->setCurrentItem(page->testSelect->topLevelItem(0));
        QCOMPARE(page->comboTestAttempts->count(), 1);
        QVERIFY(!page->cbTestIncludeNotAttempted->isEnabled());
        QVERIFY(!page->cbTestIncludeNotAttempted->isChecked());
        QCOMPARE(page->copyright(), QString());

        // Report 13 disables "Single"; the definition for one test is the second.
        chooseReport(*page, 13);
        QVERIFY(!page->rbTestAttemptSingle->isEnabled());
        QVERIFY(page->rbTestAttemptAll->isEnabled());
        page->testSelect->setCurrentItem(page->testSelect->findItemByValue(testNum, Page::itTest));
        chooseUserItem(*page, Page::itClass, classYear7);
        QCOMPARE(page->collectReportParams(), QString());
        QCOMPARE(page->reportParams().definitionIndex, 1);
        QVERIFY(page->reportParams().showNotAttempted);
    }

    // Report 11 with a class chosen: the test list's "All" entry cannot be chosen; a user allows it.
    void allEntryNeedsASingleUser()
    {
        auto page = makePage();
        chooseReport(*page, 11);
        chooseUserItem(*page, Page::itUser, userAnna);
        page->testSelect->setCurrentItem(page->testSelect->topLevelItem(0));
        QCOMPARE(page->testSelect->currentValue(), 0);
        chooseUserItem(*page, Page::itClass, classYear7);
        QTreeWidgetItem *all = page->testSelect->topLevelItem(0);
        QVERIFY(all->isDisabled());
        QVERIFY(page->testSelect->currentValue() != 0);
        chooseUserItem(*page, Page::itUser, userBob);
        QVERIFY(!all->isDisabled());
        // The course list's "All" entry follows report 17 alike.
        chooseReport(*page, 17);
        QVERIFY(!page->courseSelect->topLevelItem(0)->isDisabled());
        chooseUserItem(*page, Page::itClass, classYear7);
        QVERIFY(page->courseSelect->topLevelItem(0)->isDisabled());
        QCOMPARE(page->courseSelect->currentValue(), int(courseNum));
        QVERIFY(page->groupCourseAttempts->isEnabled());
        // "All" courses: no course attempts, the last one checked.
        chooseUserItem(*page, Page::itUser, userAnna);
        page->rbCourseAttemptSingle->setChecked(true);
        page->courseSelect->setCurrentItem(page->courseSelect->topLevelItem(0));
        QVERIFY(!page->groupCourseAttempts->isEnabled());
        QVERIFY(page->rbCourseAttemptLast->isChecked());
    }

    // Report 23 moves the completed-only box and the grading group into the date/topic group.
    // Report 11 puts them back in fixed places: the box is the last item of the attempts layout,
    // and the grading group sits just before the test results group in the test options page.
    void completedOnlyAndGradingMoveForActivity()
    {
        auto page = makePage();
        chooseReport(*page, 23);
        QCOMPARE(page->cbTestResultsCompletedOnly->parentWidget(), page->dateTopicGroup);
        QCOMPARE(page->groupTestIncompleteUse->parentWidget(), page->dateTopicGroup);
        chooseReport(*page, 11);
        QCOMPARE(page->cbTestResultsCompletedOnly->parentWidget(), page->groupTestAttempts);
        auto *attempts = page->groupTestAttempts->layout();
        QCOMPARE(attempts->itemAt(attempts->count() - 1)->widget(), page->cbTestResultsCompletedOnly);
        auto *testPage = static_cast<QVBoxLayout *>(page->testOptionsPage->layout());
        QCOMPARE(testPage->indexOf(page->groupTestIncompleteUse), testPage->indexOf(page->groupTestDetail) - 1);
        QVERIFY(!page->groupTestIncompleteUse->isHidden());
        QVERIFY(!page->cbTestResultsCompletedOnly->isHidden());
    }

    // Date presets are remembered per report. Report 9 starts at 7 and is set to 3, report 20
    // shows 0, report 8 shows 7, and returning to 9 gives 3 again.
    void datePresetsPerReport()
    {
        auto page = makePage();
        chooseReport(*page, 9);
        QCOMPARE(page->selectDateRange->preset(), 7);
        page->selectDateRange->setPreset(3);   // this week
        chooseReport(*page, 20);
        QCOMPARE(page->selectDateRange->preset(), 0);
        chooseReport(*page, 8);
        QCOMPARE(page->selectDateRange->preset(), 7);
        chooseReport(*page, 9);
        QCOMPARE(page->selectDateRange->preset(), 3);
        // 23 refuses "All": the next preset takes its place.
        chooseReport(*page, 13);
        page->selectDateRange->setPreset(0);
        chooseReport(*page, 24);
        QVERIFY(page->selectDateRange->preset() != 0);
        // "All" dates leave the range open and the memory as it was.
        chooseReport(*page, 12);
        page->selectDateRange->setPreset(0);
        chooseUserItem(*page, Page::itClass, classYear7);
        QCOMPARE(page->collectReportParams(), QString());
        QVERIFY(!page->reportParams().dateFrom.isValid());
        QCOMPARE(page->rememberedPreset(12), -1);
    }

    // message holds the expected text from collectReportParams(), and an empty one means the run
    // may go ahead. userNum and classNum are then the values expected in the parameters. In
    // "users: a class", report 7 with Year 7 gives userNum 0 and classNum classYear7. In "no users
    // at all", report 6 passes with both at 0 even though Anna is chosen.
    void checksBeforeARun_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("itemType");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("userNum");
        QTest::addColumn<int>("classNum");
        const QString classOrUser = "Please select a class or user!";
        QTest::newRow("users: class heading") << 7 << int(Page::itClass) << 0 << classOrUser << 0 << 0;
        QTest::newRow("users: user heading") << 7 << int(Page::itUser) << 0 << classOrUser << 0 << 0;
        QTest::newRow("users: a user") << 7 << int(Page::itUser) << int(userAnna) << QString() << int(userAnna) << 0;
        QTest::newRow("users: a class") << 7 << int(Page::itClass) << int(classYear7) << QString() << 0 << int(classYear7);
        QTest::newRow("users: all") << 7 << int(Page::itAllUsers) << 0 << QString() << 0 << 0;
        QTest::newRow("classes: a user") << 1 << int(Page::itUser) << int(userAnna) << "Please select a class!" << 0 << 0;
        QTest::newRow("classes: class heading") << 1 << int(Page::itClass) << 0 << "Please select a class!" << 0 << 0;
        QTest::newRow("classes: all classes") << 1 << int(Page::itAllUsers) << 0 << QString() << 0 << 0;
        QTest::newRow("no users at all") << 6 << int(Page::itUser) << int(userAnna) << QString() << 0 << 0;
    }
    // Rows with a message stop after the comparison. Passing rows check the report type, the user
    // and class numbers, and the loginAccess set in initTestCase. The class text is checked only
    // when a class was chosen.
    void checksBeforeARun()
    {
        QFETCH(int, type);
        QFETCH(int, itemType);
        QFETCH(int, value);
        QFETCH(QString, message);
        QFETCH(int, userNum);
        QFETCH(int, classNum);
        auto page = makePage();
        chooseReport(*page, type);
        chooseUserItem(*page, itemType, value);
        QCOMPARE(page->collectReportParams(), message);
        if (!message.isEmpty())
            return;
        const TReportParams &p = page->reportParams();
        QCOMPARE(p.reportType, type);
        QCOMPARE(p.userNum, userNum);
        QCOMPARE(p.classNum, classNum);
        QCOMPARE(p.loginAccess, 1);
        if (classNum > 0)
            QCOMPARE(p.classText, QString("Year 7"));
    }

    // Top-level item 4 is a group heading, so no report is current. The button and the parameters
    // are disabled and the description is empty.
    void noReportChosen()
    {
        auto page = makePage();
        page->reportTree->setCurrentItem(page->reportTree->topLevelItem(4));
        QCOMPARE(page->currentReportNum(), 0);
        QVERIFY(!page->btnViewReport->isEnabled());
        QVERIFY(!page->params->isEnabled());
        QCOMPARE(page->reportDesc->toPlainText(), QString());
        QCOMPARE(page->collectReportParams(), QString("Please select a report!"));
        MessageBoxAnswerer box;
        // The slot is called directly because click() on the disabled button would do nothing. The
        // box then shows the same text collectReportParams() returned, under the title "Report".
        page->on_btnViewReport_clicked();
        QVERIFY(box.answered());
        QCOMPARE(box.title(), QString("Report"));
        QCOMPARE(box.text(), QString("Please select a report!"));
    }

    // School courses of one group share a heading; a supplied one of that group starts another; one
    // without a group stands alone, and the next of the group joins the earlier heading.
    void courseGroups()
    {
        QSharedPointer<TCourseList> list = m_session->courseList();
        const QList<TCourse *> saved = list->items;
        QList<TCourse *> made;
        auto add = [&](int number, const QString &name, const QString &group) {
            auto *c = new TCourse;
            c->COURSE_NUM = number;
            c->COURSE_NAME = name;
            c->GROUP_NAME = group;
            c->COURSE_TYPE = ctCourse;
            made << c;
        };
        add(1000050, "Theory Scales", "Theory");
        add(1000051, "Theory Chords", "Theory");
        add(1000052, "Loose", "");
        add(1000053, "Theory Keys", "Theory");
        add(500, "Theory Supplied", "Theory");
        list->items = made;
        auto page = makePage();
        chooseReport(*page, 18);
        TTreeWidget *tree = page->courseSelect;
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << tree->topLevelItem(i)->text(0);
        QCOMPARE(top, (QStringList{"All", "Theory", "Loose", "Theory"}));
        QCOMPARE(childTexts(tree->topLevelItem(1)), (QStringList{"Scales", "Chords", "Keys"}));
        QCOMPARE(childTexts(tree->topLevelItem(3)), (QStringList{"Supplied"}));
        // A renamed course keeps its place as the choice.
        tree->setCurrentItem(tree->findItemByValue(1000051, Page::itCourse));
        made[1]->COURSE_NAME = "Theory Harmony";
        emit m_session->courseNameGroupChanged();
        QCOMPARE(tree->currentItem()->text(0), QString("Harmony"));
        QCOMPARE(tree->currentValue(), 1000051);
        QCOMPARE(page->collectReportParams(), QString());
        QCOMPARE(page->reportParams().courseText, QString("Theory Harmony"));
        // The list gets its own items back and the page is destroyed before the made courses are
        // deleted, so no later test sees them.
        list->items = saved;
        page.reset();
        qDeleteAll(made);
    }

    // Renaming the current class updates the current text, and renaming Bob updates his item. A
    // rename for user 999, who is not in the tree, must pass without a failure.
    void renamesAndRefreshes()
    {
        auto page = makePage();
        chooseReport(*page, 7);
        chooseUserItem(*page, Page::itClass, classYear7);
        m_session->emitClassRenamed(classYear7, "Year 7 Blue");
        QCOMPARE(page->selectUsers->currentText(), QString("Year 7 Blue"));
        m_session->emitUserRenamed(userBob, "Bob B");
        QCOMPARE(page->selectUsers->findItemByValue(userBob, Page::itUser)->text(0), QString("Bob B"));
        m_session->emitUserRenamed(999, "Nobody");
        // A reload keeps the chosen class.
        emit m_session->classesReloaded();
        QCOMPARE(page->selectUsers->currentValue(), int(classYear7));
        QCOMPARE(page->selectUsers->currentItemType(), int(Page::itClass));
        // A language change rebuilds the tree and keeps the report.
        page->retranslate();
        QCOMPARE(page->currentReportNum(), 7);
        QCOMPARE(page->reportTree->currentValue(), 7);
    }

    // Anna's practice by topic in March 2024 into the preview window, saved from there as PDF and CSV.
    void viewSaveAsPdfAndCsv()
    {
        // Preset 12 is the custom range, so the two date edits set the range for March 2024.
        auto page = makePage();
        page->show();
        chooseReport(*page, 9);
        chooseUserItem(*page, Page::itUser, userAnna);
        page->selectDateRange->setPreset(12);   // custom
        page->selectDateRange->dateStart->setDate(QDate(2024, 3, 1));
        page->selectDateRange->dateFinish->setDate(QDate(2024, 3, 31));
        const QString pdf = m_dir.filePath("users.pdf");
        const QString csv = m_dir.filePath("users.csv");
        // The file answers come in dialog order: the PDF dialog gets pdf and the CSV dialog gets
        // csv. The recorded captions below prove which dialog asked for which file.
        velnor::test::FileAnswers files({pdf, csv});
        // The closer must exist before the click, since the click returns only after the modal
        // preview closes.
        PreviewCloser closer([&](RKReportPreviewWindowVN *window) {
            velnor::test::saveShot(window, "reports_page_preview.png");
            window->actionPdf->trigger();
            window->actionCsv->trigger();
            window->reject();
        });
        MessageBoxScript boxes;
        page->btnViewReport->click();
        QVERIFY(closer.done());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(files.captions(), QStringList({"Save PDF File", "Export to CSV File"}));
        QFile pdfFile(pdf);
        QVERIFY(pdfFile.open(QIODevice::ReadOnly));
        QVERIFY(pdfFile.read(5) == "%PDF-");
        QFile csvFile(csv);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csvFile.readAll());
        // Anna's two topics of the fixture, nobody else's practice.
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].contains("\"TOPIC_NAME\"") && lines[0].contains("\"PRAC_ATTEMPTED\""), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains("\"anna\"") && lines[1].contains("\"Intervals\"") && lines[1].contains("\"10\",\"7\""),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].contains("\"anna\"") && lines[2].contains("\"4\",\"4\""), qPrintable(lines[2]));
        const TReportParams &p = page->reportParams();
        QCOMPARE(p.userNum, int(userAnna));
        QCOMPARE(p.dateFrom, QDate(2024, 3, 1));
        QCOMPARE(p.dateTo, QDate(2024, 3, 31));
        // After the run the parameters hold the custom dates, and report 9 remembers preset 12.
        QCOMPARE(page->rememberedPreset(9), 12);
    }

    // Practise Results Overall for a class without results in the chosen days is an empty report in
    // the preview, not an error. Saved from the preview as PDF, its footer tells the time it was made;
    // saved as HTML it is a web page, and as spreadsheet HTML a worksheet.
    void emptyReportSavedFromThePreview()
    {
        // Reading the saved PDF needs the pdftotext program, so the test is skipped without it.
        if (!velnor::test::havePdfToText())
            QSKIP("pdftotext is not installed");
        auto page = makePage();
        page->show();
        chooseReport(*page, 7);
        chooseUserItem(*page, Page::itClass, classYear7);
        page->selectDateRange->setPreset(12);   // custom
        page->selectDateRange->dateStart->setDate(QDate(2023, 1, 1));
        page->selectDateRange->dateFinish->setDate(QDate(2023, 1, 31));
        const QString pdf = m_dir.filePath("empty.pdf");
        const QString html = m_dir.filePath("empty.html");
        const QString sheet = m_dir.filePath("empty.xls");
        // Starts at -1 so a preview that never set it fails the comparison with 1.
        int pages = -1;
        const QString spreadsheetFilter = "Spreadsheet HTML files (*.xls)";
        // The third answer also picks the spreadsheet filter, so the second HTML save goes out as
        // a worksheet while the first keeps the default web page form.
        velnor::test::FileAnswers files({pdf, html, velnor::test::FileAnswers::Answer({sheet}, spreadsheetFilter)});
        PreviewCloser closer([&](RKReportPreviewWindowVN *window) {
            velnor::test::saveShot(window, "reports_page_empty_preview.png");
            pages = window->pageCount();
            // The HTML action sits on the toolbar just after the PDF action.
            QVERIFY(window->toolBar()->actions().indexOf(window->actionHtml)
                    == window->toolBar()->actions().indexOf(window->actionPdf) + 1);
            window->actionPdf->trigger();
            window->actionHtml->trigger();
            window->actionHtml->trigger();
            window->reject();
        });
        MessageBoxScript boxes;
        // The stamp is made during the run, so it is compared with stamps for the times just
        // before and just after the click. A run that crosses a minute or other boundary still
        // matches one of them.
        const QDateTime before = QDateTime::currentDateTime();
        page->btnViewReport->click();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(closer.done());
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(pages, 1);
        QCOMPARE(files.captions(), QStringList({"Save PDF File", "Save HTML File", "Save HTML File"}));
        // The HTML dialog offers the spreadsheet form beside the web page, the web page first.
        const velnor::test::FileAnswers::Asked htmlAsked = files.asked().at(1);
        QCOMPARE(htmlAsked.filter, "HTML files (*.html *.htm);;" + spreadsheetFilter + ";;All files (*.*)");
        QCOMPARE(htmlAsked.selectedFilter, QString("HTML files (*.html *.htm)"));

        const QString text = velnor::test::pdfText(pdf);
        QVERIFY2(text.contains("Practise Results Overall") && text.contains("Rows: 0"), qPrintable(text));
        // The footer in the report's language with the system's country, as the run sets it.
        const QString language = TProgramSettings::instance()->langCurrent;
        const QString made = velnor::test::reportStamp(language, before), madeLater = velnor::test::reportStamp(language, after);
        QVERIFY2(text.contains(made) || text.contains(madeLater), qPrintable(made + " not in " + text));

        QFile page1(html);
        QVERIFY(page1.open(QIODevice::ReadOnly));
        const QString htmlText = QString::fromUtf8(page1.readAll());
        QVERIFY2(htmlText.contains("<title>Practise Results Overall</title>") && htmlText.contains("Rows:"),
                 qPrintable(htmlText.left(400)));
        // Only the spreadsheet file carries the office:excel namespace. This is how the two HTML
        // forms are told apart.
        QVERIFY(!htmlText.contains("urn:schemas-microsoft-com:office:excel"));
        QFile page2(sheet);
        QVERIFY(page2.open(QIODevice::ReadOnly));
        const QString sheetText = QString::fromUtf8(page2.readAll());
        QVERIFY2(sheetText.contains("urn:schemas-microsoft-com:office:excel") && sheetText.contains("Rows:"),
                 qPrintable(sheetText.left(400)));
    }

    // The first save is made with the settings unchanged and must write nothing. The row edited
    // directly in the database keeps "Elsewhere".
    void leavingStoresThePaper()
    {
        auto page = makePage();
        QVERIFY(!TProgramSettings::instance()->databaseSettingsChanged);
        // Unchanged: nothing is written (a row changed behind the page's back stays).
        QVERIFY(velnor::test::run(m_db->main(), "update G_SETTINGS set REPORT_PAPER = 'Elsewhere' where APP_NUM = 2"));
        QVERIFY(page->validateAndSave());
        QCOMPARE(velnor::test::scalar(m_db->main(), "select REPORT_PAPER from G_SETTINGS where APP_NUM = 2").toString(),
                 QString("Elsewhere"));
        // Clicking the paper already chosen changes nothing either.
        (page->settingsPaperSize->paper_a4->isChecked() ? page->settingsPaperSize->paper_a4
                                                        : page->settingsPaperSize->paper_letter)->click();
        QVERIFY(!TProgramSettings::instance()->databaseSettingsChanged);
        // Letter then A4 forces a real change that ends on A4, whichever paper was checked before.
        // With the endless box and the only-login-name box also clicked, the save writes
        // REPORT_PAPER "A4~" and REPORTS_ONLY_LOGIN_NAME 1, and clears the changed flag.
        page->settingsPaperSize->paper_letter->click();
        page->settingsPaperSize->paper_a4->click();
        page->settingsPaperSize->endlessPageBox->click();
        page->settingsPaperSize->onlyLoginNameBox->checkBox()->click();
        QVERIFY(TProgramSettings::instance()->databaseSettingsChanged);
        QVERIFY(page->validateAndSave());
        QCOMPARE(velnor::test::scalar(m_db->main(), "select REPORT_PAPER from G_SETTINGS where APP_NUM = 2").toString(),
                 QString("A4~"));
        QCOMPARE(velnor::test::scalar(m_db->main(), "select REPORTS_ONLY_LOGIN_NAME from G_SETTINGS where APP_NUM = 2").toInt(), 1);
        QVERIFY(!TProgramSettings::instance()->databaseSettingsChanged);
        // The only-login-name choice goes into the parameters.
        chooseReport(*page, 1);
        QCOMPARE(page->collectReportParams(), QString());
        QVERIFY(page->reportParams().onlyLoginNames);
        // A new page shows what is stored.
        auto again = makePage();
        QVERIFY(again->settingsPaperSize->paper_a4->isChecked());
        QVERIFY(again->settingsPaperSize->endlessPage());
        // Both boxes are clicked again and saved, so later tests start without the endless page or
        // only-login-name setting.
        page->settingsPaperSize->endlessPageBox->click();
        page->settingsPaperSize->onlyLoginNameBox->checkBox()->click();
        QVERIFY(page->validateAndSave());
    }

    // A session that cannot read its classes: the error, and no report tree.
    void failedReadStopsTheFill()
    {
        // A session that is never given attachDatabases(). Its class read fails during
        // construction, which shows exactly one message box and leaves the report tree empty and
        // the view button disabled.
        TAppSession broken;
        MessageBoxScript boxes;
        Page page(ADMIN_REPORT, &broken, nullptr);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.seen().at(0).text.startsWith("We couldn't read class details."));
        QCOMPARE(page.reportTree->topLevelItemCount(), 0);
        QVERIFY(!page.btnViewReport->isEnabled());
    }
};

VELNOR_TEST_CLASS(ReportsPageTest);

#include "tst_reportspage.moc"
