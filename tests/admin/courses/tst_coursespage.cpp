// The courses page on the real database, through its own controls: the three page modes, the grouped
// list, editing and saving details (and a refused or failed save that keeps the edit), several
// courses at once, new, copy and delete with their refusals, and taking a class's courses away.
#include "admin/courses/coursedialogs.h"
#include "admin/courses/coursespage.h"
#include "admin/courses/coursesyllabusoptions.h"
#include "records/ltitask.h"
#include "courseworld.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/ttexteditor.h"
#include "uiwidgets/ttreewidget.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace coursetest;

namespace {
// Selects the list row whose column-0 value is the course number and fails with that number as the
// message when no such row exists. QTRY_COMPARE then processes events and retries until the page
// reports the same course as current, so callers can go on at once even if the page switches after
// selecting.
void showCourse(TAdminCoursesPage &page, int number)
{
    QTreeWidgetItem *item = page.courseList->findItemByValue(number, 0);
    QVERIFY2(item, qPrintable(QString::number(number)));
    page.courseList->setCurrentItem(item);
    QTRY_COMPARE(page.currentCourseNumber(), number);
}

// Selecting everything first makes the typed keys replace the current text rather than add to it,
// as a user overtyping a selected field would. The keys go through the edit's own event handling,
// so its change signals fire.
void typeInto(TLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A cloud school whose browser interface offers these topics (and library questions when asked).
void browserSchool(velnor::test::SettingsScope &settings, const QSet<int> &topics, bool library)
{
    // The flags are set through the scope's arrow operator. The browser topics and the library
    // flag decide which questions and notes the page produces later, so callers set them before
    // building the world and the page.
    settings->databaseCloud = true;
    settings->cloudBrowserEnabled = true;
    settings->browserLibrary = library;
    settings->browserTopics = topics;
}

// A learning-platform launch of the task "L1", named "Week 3", from the platform "Campus"; `more`
// adds attributes (and may repeat one to override it).
void launch(velnor::test::SettingsScope &settings, const QString &more = QString())
{
    // When `more` is non-empty it takes the place of custom_resource_global="0" rather than being
    // added to it. A caller that passes attributes must therefore include that attribute itself,
    // as launchWidgets_data does with its `local` string. The XML is read straight into the
    // settings' launch parameters.
    settings->ltiLaunch = true;
    TLtiLaunchParams::readXml(settings->ltiLaunchParams,
                              QStringLiteral("<lti resource_link_id=\"L1\" resource_link_title=\"Week 3\" "
                                             "custom_lms_name=\"Campus\" %1/>")
                                  .arg(more.isEmpty() ? QStringLiteral("custom_resource_global=\"0\"") : more));
}

// The launch's task "L1" in the database and in the process-wide list, attached to a test or a
// course (none when both are 0); the list is emptied when the scope ends.
struct LaunchTask
{
    // The process-wide list is cleared before anything else, so tasks left by an earlier test
    // never take part. When both numbers are 0 or less, no row is inserted, nothing is listed, and
    // ok stays true.
    LaunchTask(CourseWorld &world, int testNum, int courseNum)
    {
        TLtiTaskList &tasks = TLtiTaskList::processTasks();
        tasks.clear();
        if (testNum <= 0 && courseNum <= 0)
            return;
        // Each number that is 0 or less is written as SQL null. For example, (kTest, 0) stores
        // TEST_NUM = kTest and COURSE_NUM = null, which the attaching test later reads back as -1
        // through coalesce.
        ok = world.run(QStringLiteral("insert into G_LTI_TASK (LTI_RESOURCE_LINK_ID, TEST_NUM, COURSE_NUM) values "
                                      "('L1', %1, %2)")
                           .arg(testNum > 0 ? QString::number(testNum) : QStringLiteral("null"))
                           .arg(courseNum > 0 ? QString::number(courseNum) : QStringLiteral("null")));
        // The in-memory task targets the test whenever testNum is positive and the course
        // otherwise. It mirrors the row just inserted, so the page sees the same attachment in
        // both places.
        auto *task = new TLtiTask;
        task->resourceLinkId = QStringLiteral("L1");
        task->setTarget(testNum > 0 ? TLtiTask::TestTask : TLtiTask::CourseTask, testNum > 0 ? testNum : courseNum);
        tasks.append(task);
    }
    // Empties the shared list again, so the task added here does not reach the next test.
    ~LaunchTask() { TLtiTaskList::processTasks().clear(); }
    // False only when the insert fails; callers check it together with world.error.
    bool ok = true;
};

// Records one attempt of task 'L1' by user 5001, which is what makes the task count as attempted.
// The user row must exist first, and && skips the result insert when the user insert fails.
bool addLaunchResult(CourseWorld &world)
{
    return world.run(QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (5001, "
                                    "'student', '', '')"))
           && world.run(QStringLiteral("insert into G_LTI_RESULT (USER_NUM, LTI_RESOURCE_LINK_ID, ATTEMPT_NUM) values "
                                       "(5001, 'L1', 1)"));
}

// The program name is read from the settings instance when the function is called. It must
// therefore be called after the scope's settings are in place, or the expected text will not match
// the box.
QString browserQuestion()
{
    return QStringLiteral("The browser version of %1 currently has a limited selection of topics, and does not "
                          "support test or entry time limits.\n\nTo make this browser compatible, we will remove all "
                          "unsupported content and time limits from your test to ensure that it functions "
                          "correctly!\n\nDo you wish to continue?")
        .arg(TProgramSettings::instance()->programName());
}

// Compared character for character with the second box of the browser conversion, including the
// two spaces after the question mark.
const char *const kReallySure = "Are you really sure?  You will not be able to get the entries or limits back again!"
                                "\n\nDo you wish to continue?";
} // namespace

// Every slot builds its own CourseWorld, and the page holds only a raw pointer to its session. The
// page is declared after the world, so it is destroyed first.
class CoursesPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a page mode, the expected title and help path, whether the type filter shows,
    // and the column-0 values of the list in tree order. The 0 in the first two rows sits just
    // before kCourseA and kCourseB, which the test body finds under the shared "Grade 1" parent.
    // In test mode only kTest is listed.
    void pageModes_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("help");
        QTest::addColumn<bool>("filtersShown");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("all types") << int(ADMIN_COURSE_FULL) << "Course Editor" << "" << true
                                   << QList<int>{kLocked, kTest, kLessons, 0, kCourseA, kCourseB};
        QTest::newRow("courses") << int(ADMIN_COURSE_COURSE) << "Course Administration" << "/main/courses.html" << false
                                 << QList<int>{kLocked, 0, kCourseA, kCourseB};
        QTest::newRow("tests") << int(ADMIN_COURSE_TEST) << "Test Administration" << "/main/tests.html" << false
                               << QList<int>{kTest};
    }
    // The first listed value must be the course shown on opening. The grouped-course checks only
    // run in modes that list kCourseA, so the tests mode skips them.
    void pageModes()
    {
        QFETCH(int, pageId);
        QFETCH(QString, title);
        QFETCH(QString, help);
        QFETCH(bool, filtersShown);
        QFETCH(QList<int>, listed);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The page is built from the mode number alone. The same session pointer is shared by
        // every page a slot creates.
        TAdminCoursesPage page(pageId, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.windowTitle(), title);
        QCOMPARE(page.helpPage(), help);
        QCOMPARE(page.courseFilterType->isVisible(), filtersShown);
        QCOMPARE(treeValues(page.courseList), listed);
        // The first course is shown; grouped rows show the name without the group.
        QCOMPARE(page.currentCourseNumber(), listed.first());
        // Alpha and Beta must share one parent row labelled "Grade 1". Selecting Alpha must show
        // its plain name, its two entries and class 1 ticked.
        if (listed.contains(kCourseA)) {
            QTreeWidgetItem *alpha = page.courseList->findItemByValue(kCourseA, 0);
            QCOMPARE(alpha->parent()->text(0), QStringLiteral("Grade 1"));
            QCOMPARE(alpha->parent(), page.courseList->findItemByValue(kCourseB, 0)->parent());
            page.courseList->setCurrentItem(alpha);
            QCOMPARE(page.courseName->text(), QStringLiteral("Alpha"));
            QCOMPARE(page.labelEntriesStatus->text(), QStringLiteral("Contains 2 entries"));
            QVERIFY(page.classList->isValueChecked(1));
        }
        // isVisibleTo checks visibility relative to the page itself. The time-limit label belongs
        // only to the tests mode.
        QCOMPARE(page.labelTimeLimit->isVisibleTo(&page), pageId == ADMIN_COURSE_TEST);
    }

    // Three different edits are held until another course is selected. Leaving the course stores
    // all of them and emits the details signal exactly once.
    void detailsAreSavedWhenLeavingTheCourse()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseB);
        // The spy is created after Beta is shown, so the signal from opening the page is not
        // counted; only the save made on leaving Beta is.
        QSignalSpy changed(world.session.get(), &TAppSession::courseDetailsChanged);
        page.courseDesc->setPlainText(QStringLiteral("Second steps"));
        page.courseAllowResume->setChecked(false);
        page.classList->setValueChecked(1, true);
        // Switching to the locked course is what starts the save; before this call nothing is
        // written.
        showCourse(page, kLocked);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_DESC from G_COURSE where COURSE_NUM = %1").arg(kCourseB)).toString(),
                 QStringLiteral("Second steps"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where RESUME = 0 and COURSE_NUM = %1").arg(kCourseB)), 1);
        // With class 1 ticked, Beta ends up with exactly one class link row.
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(kCourseB)), 1);
        // Read again, the edit shows; a locked course's texts cannot be edited.
        QVERIFY(!page.courseName->isEnabled());
        QVERIFY(!page.btnDeleteCourse->isEnabled());
        // Reloading from the database replaces the session's cached records. Showing Beta again
        // then proves the edits come from the stored rows and not from leftover widget state.
        QVERIFY(world.session->readCourses(true));
        showCourse(page, kCourseB);
        QCOMPARE(page.courseDesc->toPlainText(), QStringLiteral("Second steps"));
        QVERIFY(!page.courseAllowResume->isChecked());
    }

    // The name's delayed save, which reloads the details, leaves the description being typed as it is,
    // its cursor where the typing goes on.
    void typingGoesOnAcrossTheNamesDelayedSave()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseB);
        page.courseDesc->setPlainText(QStringLiteral("Notes"));
        page.courseDesc->moveCursor(QTextCursor::End);
        QSignalSpy saved(world.session.get(), &TAppSession::courseNameGroupChanged);
        // The cursor is put at the end of the name, so " 2" is appended and gives "Beta 2".
        page.courseName->setCursorPosition(page.courseName->text().size());
        QTest::keyClicks(page.courseName, QStringLiteral(" 2"));
        QTest::keyClicks(page.courseDesc, QStringLiteral(" ab"));
        // QSignalSpy::wait runs the event loop until the signal arrives, by default for up to five
        // seconds. This lets the name's timer fire.
        QVERIFY(saved.wait());
        QTest::keyClicks(page.courseDesc, QStringLiteral("cd"));
        QCOMPARE(page.courseDesc->toPlainText(), QStringLiteral("Notes abcd"));
        QCOMPARE(page.courseName->text(), QStringLiteral("Beta 2"));
    }

    // One row leaves the name empty. The other uses "ALPHA", which differs from the existing
    // "Alpha" only in case, so the duplicate check must ignore case.
    void invalidDetailsKeepTheCourseSelected_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty") << "" << "Each course must have a name!";
        QTest::newRow("same name as another course, other case") << "ALPHA"
                                                                  << "You have cannot have two Courses with the same name";
    }
    // An invalid name blocks the switch. The list goes back to Beta, a warning box appears, the
    // typed name stays in the field, and the stored name is still "Beta".
    void invalidDetailsKeepTheCourseSelected()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseB);
        page.courseName->setText(name);
        // The script starts after the name is typed, so the first text it records is the warning
        // raised by the switch.
        velnor::test::MessageBoxScript boxes;
        page.courseList->setCurrentItem(page.courseList->findItemByValue(kLocked, 0));
        // QTRY_COMPARE waits for the list to return to Beta, since the refused switch is undone
        // through the event loop.
        QTRY_COMPARE(page.courseList->currentValue(0), kCourseB);
        QCOMPARE(boxes.texts().value(0), warning);
        QCOMPARE(page.courseName->text(), name);
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(kCourseB)).toString(),
                 QStringLiteral("Beta"));
    }

    // While writes to G_COURSE are made to fail, a filter change tries to save first. That save
    // fails, so the filter change still happens but the course and its edit stay. After the fault
    // is lifted, a direct save succeeds.
    void failedSaveKeepsTheEditForARetry()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseB);
        page.courseDesc->setPlainText(QStringLiteral("Kept"));
        // The faults object works on the world's main connection, the same one the page's session
        // writes through.
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE"), true));
        {
            velnor::test::MessageBoxScript boxes;
            // A filter change saves first; its failure keeps the list and the edit as they are.
            page.actionShowCustomCourses->trigger();
            QCOMPARE(firstLine(boxes.texts().value(0)), QStringLiteral("We couldn't save course details."));
        }
        // The filter action stays checked after the refused save. The current course, the typed
        // text and the record's modified flag all stay as well.
        QVERIFY(page.actionShowCustomCourses->isChecked());
        QCOMPARE(page.currentCourseNumber(), kCourseB);
        QCOMPARE(page.courseDesc->toPlainText(), QStringLiteral("Kept"));
        // The modified flag still being set is what lets the later validateAndSave write the kept
        // text.
        QVERIFY(world.session->courseList()->find(kCourseB)->modified);
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE"), false));
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_DESC from G_COURSE where COURSE_NUM = %1").arg(kCourseB)).toString(),
                 QStringLiteral("Kept"));
    }

    // Beta is given results-view 0 and 3 attempts through SQL. Alpha then differs from it in both,
    // so selecting both shows mixed values, and each edit writes to both rows at once.
    void severalCoursesShareOptionsAndAttempts()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.run(QStringLiteral("update G_COURSE set RESULTS_USER_VIEW = 0, RETAKE = 3 where COURSE_NUM = %1").arg(kCourseB)));
        // The direct update bypasses the session's cache, so the records are read again before the
        // page is built.
        QVERIFY(world.session->readCourses(true));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseA);
        page.courseList->findItemByValue(kCourseB, 0)->setSelected(true);
        // Adding Beta to the selection keeps Alpha, which gives two selected courses; QTRY waits
        // for the page to react.
        QTRY_COMPARE(page.selectedCourseNumbers().size(), 2);
        QCOMPARE(page.courseResultsUserView->checkState(), Qt::PartiallyChecked);
        // With mixed attempt counts, the spin box shows "-" as its special-value text, which Qt
        // displays while the value sits at the minimum. Name editing and inserting are off while
        // several courses are selected.
        QCOMPARE(page.courseNumAttempts->text(), QStringLiteral("-"));
        QVERIFY(!page.courseName->isEnabled());
        QVERIFY(!page.btnInsertCourse->isEnabled());
        // Ticking the box writes to both selected rows straight away; there is no need to leave
        // the selection first.
        page.courseResultsUserView->setCheckState(Qt::Checked);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where RESULTS_USER_VIEW = 1 and COURSE_NUM in (%1, %2)")
                                 .arg(kCourseA)
                                 .arg(kCourseB)),
                 2);
        // Moving the value one step above the minimum must clear the "-" text, so real values
        // display normally from then on.
        page.courseNumAttempts->setValue(page.courseNumAttempts->minimum() + 1);
        QCOMPARE(page.courseNumAttempts->specialValueText(), QString());
        // 4 is then written to both courses, which the count of 2 rows confirms.
        page.courseNumAttempts->setValue(4);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where RETAKE = 4 and COURSE_NUM in (%1, %2)")
                                 .arg(kCourseA)
                                 .arg(kCourseB)),
                 2);
    }

    // In tests mode a new course is created at once as a COURSE_TYPE 1 row with a placeholder
    // name. Its renamed details are saved on leaving it. A copy of the Quiz test, after one Yes,
    // becomes current with the same two entries.
    void newAndCopiedCoursesAreSelected()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.on_btnInsertCourse_clicked();
        const int added = page.currentCourseNumber();
        QVERIFY(added != kTest);
        QCOMPARE(page.courseName->text(), QStringLiteral(" < NEW TEST > "));
        // The whole placeholder is selected, so typing a name replaces it completely.
        QCOMPARE(page.courseName->selectedText(), page.courseName->text());
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_TYPE = 1 and COURSE_NUM = %1").arg(added)), 1);
        typeInto(page.courseName, QStringLiteral("Final"));
        page.courseDesc->setPlainText(QStringLiteral("The last one"));
        showCourse(page, kTest);
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(added)).toString(),
                 QStringLiteral("Final"));
        {
            // Answering Yes to the single question lets the copy go ahead; the count proves that
            // only one box was asked.
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page.on_btnCopyCourse_clicked();
            QCOMPARE(boxes.count(), 1);
        }
        const int copy = page.currentCourseNumber();
        QVERIFY(copy != kTest && copy != added);
        QCOMPARE(page.courseName->text(), QStringLiteral("Copy of Quiz"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(copy)), 2);
    }

    // The setup column is either empty, the keyword "results", or an SQL statement run before the
    // page opens. The "attached to a task" warning keeps its two spaces before "task", because
    // texts are compared exactly.
    void deleteRefusals_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("warning");
        QTest::newRow("locked") << int(ADMIN_COURSE_COURSE) << int(kLocked) << ""
                                << "You are not allowed to delete the course 'Locked'";
        QTest::newRow("attached to a task")
            << int(ADMIN_COURSE_COURSE) << int(kCourseB)
            << QStringLiteral("insert into G_LTI_TASK (LTI_RESOURCE_LINK_ID, COURSE_NUM) values ('link', %1)").arg(kCourseB)
            << "You are not allowed to delete 'Beta', as it is attached to another  task or assessment.";
        QTest::newRow("results") << int(ADMIN_COURSE_TEST) << int(kTest) << "results"
                                 << "You are not allowed to delete 'Quiz', as it has results.\nYou can clear the results "
                                    "and try again.";
        QTest::newRow("lesson set") << int(ADMIN_COURSE_FULL) << int(kLessons) << ""
                                    << "You are not allowed to delete the lesson set 'Readings'.";
    }
    // A Yes is scripted, but each refusal must show its own warning as the only box, and the
    // course row must remain.
    void deleteRefusals()
    {
        QFETCH(int, pageId);
        QFETCH(int, number);
        QFETCH(QString, setup);
        QFETCH(QString, warning);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // "results" is handled by the world's addResult instead of running it as SQL; any other
        // non-empty setup string is executed directly.
        if (setup == QLatin1String("results"))
            QVERIFY(world.addResult(number, true));
        else if (!setup.isEmpty())
            QVERIFY2(world.run(setup), qPrintable(world.error));
        TAdminCoursesPage page(pageId, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, number);
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        page.on_btnDeleteCourse_clicked();
        QCOMPARE(boxes.texts(), QStringList{warning});
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1").arg(number)), 1);
    }

    // Deleting asks two questions. No to the second keeps Alpha. Two Yes answers remove Alpha's
    // entries and its row, and the page then selects its neighbour Beta.
    void deleteAsksTwiceAndSelectsTheNeighbour()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseA);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::No});
            page.on_btnDeleteCourse_clicked();
            QCOMPARE(boxes.count(), 2);
        }
        // Declining the second question must leave the course row untouched.
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1").arg(kCourseA)), 1);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Yes});
            page.on_btnDeleteCourse_clicked();
            QCOMPARE(firstLine(boxes.texts().value(0)), QStringLiteral("Are you sure you wish to delete this course?"));
        }
        // The entry rows must go along with the course, so no G_COURSE_ENTRY rows are left for
        // Alpha.
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kCourseA)), 0);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1").arg(kCourseA)), 0);
        QCOMPARE(page.currentCourseNumber(), kCourseB);
        QVERIFY(!treeValues(page.courseList).contains(kCourseA));
    }

    // The page is in courses mode, so taking class 1's courses away removes Alpha's link but keeps
    // kTest's. kTest's link stays both in the database and in the session's cached record.
    void disablingAClassTouchesOnlyThePagesType()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseA);
        // The action works on the current class row, so class 1 is made current first.
        page.classList->setCurrentRow(page.classList->rowOfValue(1));
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page.actionDisableClassCourses->trigger();
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("If you continue, there will be no courses available")));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(kCourseA)), 0);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(kTest)), 1);
        QVERIFY(!page.classList->isValueChecked(1));
        QVERIFY(world.session->courseList()->find(kTest)->classNumbers.contains(1));
    }

    // Both dialogs are driven through the page's own buttons. The time limits are stored as soon
    // as the editor closes. The syllabus option is only written by the next validateAndSave.
    void editorsWriteThroughThePage()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        {
            // The entry limits are saved by the editor's caller at once.
            velnor::test::MessageBoxAnswerer answer([](QWidget *w) {
                auto *editor = qobject_cast<TCourseTimeLimitEditor *>(w);
                QVERIFY(editor);
                editor->timerTree->setCurrentItem(editor->timerTree->topLevelItem(0));
                editor->timeLimitEntry->setCurrentIndex(editor->timeLimitEntry->indexOfValue(5));
                editor->close();
            });
            page.btnTimeLimit->click();
            QVERIFY(answer.answered());
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1 and ENTRY_NUM = 1 "
                                            "and TIME_LIMIT_SECS = 300")
                                 .arg(kTest)),
                 1);
        QCOMPARE(page.labelTimeLimitInfo->text(), QStringLiteral("Entries 5 minutes"));
        {
            // The option is only ticked in the dialog; the count below is checked after an
            // explicit save.
            velnor::test::MessageBoxAnswerer answer([](QWidget *w) {
                auto *dialog = qobject_cast<TCourseSyllabusOptions *>(w);
                QVERIFY(dialog);
                dialog->useOptionsForNonFixed->setChecked(true);
                dialog->close();
            });
            page.btnSettingsCourse->click();
            QVERIFY(answer.answered());
        }
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1 and "
                                            "USE_OPTIONS_FOR_NON_FIXED = 1")
                                 .arg(kTest)),
                 1);
    }

    // Both pages use the same fixed size, so the saved images are comparable. The full-mode page
    // is opened alongside the tests-mode one and shows its first course.
    void screenshot()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        velnor::test::saveShot(&page, QStringLiteral("courses_page_tests.png"));
        TAdminCoursesPage full(ADMIN_COURSE_FULL, world.session.get(), nullptr);
        full.resize(1200, 800);
        full.show();
        QVERIFY(QTest::qWaitForWindowExposed(&full));
        velnor::test::saveShot(&full, QStringLiteral("courses_page_all.png"));
    }
};

VELNOR_TEST_CLASS(CoursesPageTest);

// The platform of a test (the browser interface runs fewer topics and no time limits) and the task of
// a learning-platform launch, through the page's own controls.
class CoursesPlatformTest : public QObject
{
    Q_OBJECT
private slots:
    // Columns: the topics the browser interface offers, a whole-test limit, a limit for entry 2,
    // the scripted answers, the number of boxes expected, the entries left, and whether the
    // browser platform is stored. Offering probe::topicNumber with no limits stores at once
    // without a question. Offering only topic 1, or having any limit, asks first, and a second Yes
    // is needed before anything changes.
    void browserConversion_data()
    {
        QTest::addColumn<QList<int>>("browserTopics");
        QTest::addColumn<int>("testLimit");
        QTest::addColumn<int>("entryLimit");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("entriesAfter");
        QTest::addColumn<bool>("browser");
        const int probe = probe::topicNumber;
        const QList<int> yesYes{QMessageBox::Yes, QMessageBox::Yes};
        QTest::newRow("nothing to remove: stored at once") << QList<int>{probe} << 0 << 0 << QList<int>{} << 0 << 2
                                                           << true;
        QTest::newRow("unsupported entries, No") << QList<int>{1} << 0 << 0 << QList<int>{QMessageBox::No} << 1 << 2
                                                 << false;
        QTest::newRow("unsupported entries, Yes then No")
            << QList<int>{1} << 0 << 0 << QList<int>{QMessageBox::Yes, QMessageBox::No} << 2 << 2 << false;
        // Yes twice with unsupported entries and both limits removes both entries and clears both
        // limits.
        QTest::newRow("unsupported entries and limits, Yes twice") << QList<int>{1} << 600 << 120 << yesYes << 2 << 0
                                                                   << true;
        // The entries' topics are supported here, so only the limit is cleared and both entries
        // stay.
        QTest::newRow("a whole-test limit only") << QList<int>{probe} << 600 << 0 << yesYes << 2 << 2 << true;
        QTest::newRow("an entry limit only") << QList<int>{probe} << 0 << 120 << yesYes << 2 << 2 << true;
    }
    // The settings are applied before the world and the page are built. The page is then driven
    // from the desktop platform through the browser radio button.
    void browserConversion()
    {
        QFETCH(QList<int>, browserTopics);
        QFETCH(int, testLimit);
        QFETCH(int, entryLimit);
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(int, entriesAfter);
        QFETCH(bool, browser);
        velnor::test::SettingsScope settings;
        browserSchool(settings, QSet<int>(browserTopics.begin(), browserTopics.end()), false);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The limits are written directly and the courses read again, so the session record
        // carries them when the page opens.
        QVERIFY(world.run(QStringLiteral("update G_COURSE set TIME_LIMIT = %1 where COURSE_NUM = %2").arg(testLimit).arg(kTest)));
        QVERIFY(world.run(QStringLiteral("update G_COURSE_ENTRY set TIME_LIMIT_SECS = %1 where COURSE_NUM = %2 and "
                                         "ENTRY_NUM = 2")
                              .arg(entryLimit)
                              .arg(kTest)));
        QVERIFY(world.session->readCourses(true));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        QVERIFY(page.groupPlatform->isVisible());
        // The script takes standard buttons, so the integers from the data rows are converted one
        // by one.
        QList<QMessageBox::StandardButton> buttons;
        for (int a : answers)
            buttons << QMessageBox::StandardButton(a);
        {
            velnor::test::MessageBoxScript boxes(buttons);
            page.platformBrowser->click();
            QCOMPARE(boxes.count(), questions);
            if (questions >= 1)
                QCOMPARE(boxes.texts().first(), browserQuestion());
            if (questions >= 2)
                QCOMPARE(boxes.texts().at(1), QString::fromLatin1(kReallySure));
            // Every question must default to No, so pressing Enter never removes content.
            for (const auto &box : boxes.seen())
                QCOMPARE(box.defaultButton, QMessageBox::No);
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kTest)),
                 entriesAfter);
        const QString row = QStringLiteral("select %1 from G_COURSE where COURSE_NUM = %2");
        QCOMPARE(world.scalar(row.arg("TARGET_PLATFORM").arg(kTest)).toInt(), browser ? 1 : 0);
        QCOMPARE(world.scalar(row.arg("TIME_LIMIT").arg(kTest)).toInt(), browser ? 0 : testLimit);
        // Sum is only checked while entries remain, because SQL sum over no rows gives null rather
        // than 0.
        if (entriesAfter > 0)
            QCOMPARE(world.scalar(QStringLiteral("select sum(TIME_LIMIT_SECS) from G_COURSE_ENTRY where COURSE_NUM = "
                                                 "%1")
                                      .arg(kTest))
                         .toInt(),
                     browser ? 0 : entryLimit);
        // The page shows the stored platform again; a browser test has no time limits to edit.
        QCOMPARE(page.platformBrowser->isChecked(), browser);
        QCOMPARE(page.btnTimeLimit->isEnabled(), !browser);
        QCOMPARE(world.session->courseList()->find(kTest)->TARGET_PLATFORM, browser ? 1 : 0);
        // The record's entry count drops to 0 only when the conversion was stored and removed
        // every entry; in every other row it stays 2.
        QCOMPARE(world.session->courseList()->find(kTest)->INITIAL_ENTRY_COUNT, browser && entriesAfter == 0 ? 0 : 2);
    }

    // A step of the conversion fails: nothing of it stays, in the database or in the course record, so
    // that a later save cannot store the browser platform over the entries a browser cannot run.
    void failedConversionChangesNothing()
    {
        velnor::test::SettingsScope settings;
        browserSchool(settings, {1}, false);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.run(QStringLiteral("update G_COURSE set TIME_LIMIT = 600 where COURSE_NUM = %1").arg(kTest)));
        QVERIFY(world.session->readCourses(true));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        // The page's own save of the details comes first and must go through.
        QVERIFY(page.validateAndSave());
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE"), true));
        {
            // After the fault is lifted, the radio button, TARGET_PLATFORM 0 and TIME_LIMIT 600
            // show that nothing of the attempt stayed. A following save writes exactly those
            // values back with both entries.
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
            page.platformBrowser->click();
            QCOMPARE(boxes.count(), 3);
            QCOMPARE(firstLine(boxes.texts().at(2)), QStringLiteral("Unable to update setting."));
        }
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE"), false));
        QVERIFY(page.platformDesktop->isChecked());
        const TCourse *course = world.session->courseList()->find(kTest);
        QCOMPARE(course->TARGET_PLATFORM, 0);
        QCOMPARE(course->TIME_LIMIT, 600);
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kTest)), 2);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1 and TARGET_PLATFORM = 0 "
                                            "and TIME_LIMIT = 600")
                                 .arg(kTest)),
                 1);
    }

    // Only a school's own test is converted at once; any other choice, and "Desktop", is stored with
    // the page's next save.
    void otherPlatformChoicesAreSaved()
    {
        velnor::test::SettingsScope settings;
        browserSchool(settings, {1}, false);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const int supplied = 500107;
        QVERIFY(world.run(QStringLiteral("insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, "
                                         "SORT_KEY, CAN_DELETE, COURSE_DESC) values (%1, 'Supplied quiz', 1, 2, "
                                         "'Supplied quiz', 1, 'About')")
                              .arg(supplied)));
        QVERIFY(world.run(CourseWorld::entry(supplied, 1, 0, "Probe")));
        QVERIFY(world.run(CourseWorld::drill(supplied, 1, 3, kLevel1)));
        QVERIFY(world.run(QStringLiteral("update G_COURSE set TARGET_PLATFORM = 1 where COURSE_NUM = %1").arg(kTest)));
        QVERIFY(world.session->readCourses(true));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString platform = QStringLiteral("select TARGET_PLATFORM from G_COURSE where COURSE_NUM = %1");
        velnor::test::MessageBoxScript boxes;
        showCourse(page, kTest);
        QVERIFY(page.platformBrowser->isChecked());
        // Right after Desktop is clicked, kTest's row already reads 0.
        page.platformDesktop->click();
        QCOMPARE(world.scalar(platform.arg(kTest)).toInt(), 0);
        showCourse(page, supplied);
        // For the supplied course, clicking Browser changes the radio button only. Its row still
        // reads 0 until validateAndSave, after which it reads 1 with its single entry kept.
        page.platformBrowser->click();
        QCOMPARE(world.scalar(platform.arg(supplied)).toInt(), 0);
        QVERIFY(page.platformBrowser->isChecked());
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.scalar(platform.arg(supplied)).toInt(), 1);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(supplied)), 1);
        QCOMPARE(boxes.count(), 0);
    }

    // An empty expected text means no box at all. The topic template's %1 is the program name and
    // %2 the topic name; the test body fills both in only when %2 is present.
    void platformInformation_data()
    {
        QTest::addColumn<QList<int>>("browserTopics");
        QTest::addColumn<bool>("library");
        QTest::addColumn<QString>("text");
        const QString topics = QStringLiteral("Only the following %1 topics are available in the Browser interface:\n    ");
        const QString library = QStringLiteral("The library questions have not been implemented in the Browser "
                                               "interface.");
        QTest::newRow("everything offered") << QList<int>{} << true << QString();
        QTest::newRow("no library questions") << QList<int>{} << false << library;
        QTest::newRow("one topic, no library questions")
            << QList<int>{probe::topicNumber} << false << topics + QStringLiteral("%2\n\n") + library;
        QTest::newRow("one topic and library questions") << QList<int>{probe::topicNumber} << true
                                                         << topics + QStringLiteral("%2\n\n");
    }
    void platformInformation()
    {
        QFETCH(QList<int>, browserTopics);
        QFETCH(bool, library);
        QFETCH(QString, text);
        velnor::test::SettingsScope settings;
        browserSchool(settings, QSet<int>(browserTopics.begin(), browserTopics.end()), library);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The two-argument arg replaces %1 with the program name and %2 with the probe topic's
        // stored name in one pass.
        if (text.contains(QLatin1String("%2")))
            text = text.arg(settings->programName(),
                            world.scalar(QStringLiteral("select TOPIC_NAME from G_TOPICS where TOPIC_NUM = %1")
                                             .arg(probe::topicNumber))
                                .toString());
        // The page is never shown; clicking the info button still emits its click, and the box
        // list is checked directly.
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        velnor::test::MessageBoxScript boxes;
        page.btnInfoPlatform->click();
        QCOMPARE(boxes.texts(), text.isEmpty() ? QStringList() : QStringList{text});
    }

    // Each row gives a page mode, the course to show, the launch attributes, and whether the
    // attach button shows and with which tooltip. It also gives whether the result-type and
    // results groups show, and the attempts note that replaces the attempts spin box. An empty
    // note means the spin box stays.
    void launchWidgets_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("course");
        QTest::addColumn<QString>("launchAttributes");
        QTest::addColumn<bool>("attachShown");
        QTest::addColumn<QString>("attachTip");
        QTest::addColumn<bool>("resultTypeShown");
        QTest::addColumn<bool>("resultsShown");
        QTest::addColumn<QString>("attemptsNote");
        const QString local = QStringLiteral("custom_resource_global=\"0\"");
        QTest::newRow("the attached test") << int(ADMIN_COURSE_TEST) << int(kTest) << local << true
                                           << "Attach the selected test to Week 3" << true << true << "";
        // custom_attempt_limits="0" hides the attempts spin box and shows "Attempts are limited by
        // Campus." with the platform name from the launch.
        QTest::newRow("attempts left to the platform")
            << int(ADMIN_COURSE_TEST) << int(kTest) << local + QStringLiteral(" custom_attempt_limits=\"0\"") << true
            << "Attach the selected test to Week 3" << false << true << "Attempts are limited by Campus.";
        // A global resource gets no attach button.
        QTest::newRow("global resource") << int(ADMIN_COURSE_TEST) << int(kTest)
                                         << QStringLiteral("custom_resource_global=\"1\"") << false << "" << false << true
                                         << "";
        QTest::newRow("a course") << int(ADMIN_COURSE_COURSE) << int(kCourseA) << local << true
                                  << "Attach the selected course to Week 3" << false << false << "";
    }
    // Every row runs inside a launch whose task is attached to kTest. Classes, timeslots, result
    // views and the class actions are hidden, and resuming is disabled.
    void launchWidgets()
    {
        QFETCH(int, pageId);
        QFETCH(int, course);
        QFETCH(QString, launchAttributes);
        QFETCH(bool, attachShown);
        QFETCH(QString, attachTip);
        QFETCH(bool, resultTypeShown);
        QFETCH(bool, resultsShown);
        QFETCH(QString, attemptsNote);
        velnor::test::SettingsScope settings;
        launch(settings, launchAttributes);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        LaunchTask task(world, kTest, 0);
        QVERIFY2(task.ok, qPrintable(world.error));
        TAdminCoursesPage page(pageId, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, course);
        // What the learning platform looks after is gone.
        for (QWidget *w : std::initializer_list<QWidget *>{page.classList, page.classListHeading, page.labelTimeslots,
                                                           page.groupTimeslots, page.courseResultsUserView,
                                                           page.courseResultsShowEnd})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        for (QAction *a : {page.actionSelectAllClasses, page.actionSelectNoClasses, page.actionDisableClassCourses,
                           page.actionResClearCourseAll})
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QVERIFY(!page.courseAllowResume->isEnabled());
        QCOMPARE(page.btnAttachLti->isVisible(), attachShown);
        if (attachShown) {
            QVERIFY(page.btnAttachLti->isEnabled());
            QCOMPARE(page.btnAttachLti->toolTip(), attachTip);
        }
        QCOMPARE(page.groupLtiResultAttemptType->isVisible(), resultTypeShown);
        QCOMPARE(page.groupResults->isVisible(), resultsShown);
        QCOMPARE(page.labelResults->isVisible(), resultsShown);
        // The note label and the spin box are shown in turn, never both. When the note is shown,
        // the attempts label stays and the maximum and help labels go.
        QCOMPARE(page.labelAttemptsLti->isVisible(), !attemptsNote.isEmpty());
        QCOMPARE(page.courseNumAttempts->isVisible(), attemptsNote.isEmpty());
        if (!attemptsNote.isEmpty()) {
            QCOMPARE(page.labelAttemptsLti->text(), attemptsNote);
            QVERIFY(page.labelAttempts->isVisible());
            QVERIFY(!page.labelAttemptsMax->isVisible());
            QVERIFY(!page.labelAttemptsHelp->isVisible());
        }
        // Only the attempt-limits row in tests mode saves a screenshot.
        if (pageId == ADMIN_COURSE_TEST && launchAttributes.contains(QLatin1String("attempt_limits")))
            velnor::test::saveShot(&page, QStringLiteral("courses_page_launch.png"));
    }

    // With ltiLaunch off, the class and results controls stay, resuming can be changed, and none
    // of the launch widgets appear.
    void outsideALaunchNothingChanges()
    {
        velnor::test::SettingsScope settings;
        settings->ltiLaunch = false;
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        QVERIFY(page.classList->isVisible());
        QVERIFY(page.courseResultsUserView->isVisible());
        QVERIFY(page.courseAllowResume->isEnabled());
        QVERIFY(page.actionDisableClassCourses->isVisible());
        QVERIFY(!page.btnAttachLti->isVisible());
        QVERIFY(!page.labelAttemptsLti->isVisible());
    }

    // A task that has been attempted keeps its test: the attach button is off as soon as it is shown.
    void attemptedTaskCannotBeAttached()
    {
        velnor::test::SettingsScope settings;
        launch(settings);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        LaunchTask task(world, kTest, 0);
        // The result row exists before the page opens, so the attach button and the result-type
        // group are disabled from the first showing.
        QVERIFY(task.ok && addLaunchResult(world));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        QVERIFY(page.btnAttachLti->isVisible());
        QVERIFY(!page.btnAttachLti->isEnabled());
        QVERIFY(!page.groupLtiResultAttemptType->isEnabled());
    }

    // attachedTest 0 starts without a task row. fault "results" adds an attempt after the page is
    // shown, and "broken" drops the results table. testAfter and courseAfter are the expected
    // numbers, with -1 for a null column. The "a new task" row has no prior task, so Yes creates
    // the row.
    void attaching_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("attachedTest");
        QTest::addColumn<int>("course");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("testAfter");
        QTest::addColumn<int>("courseAfter");
        const QString testQuestion = QStringLiteral(
            "You are about to attach the 'Exam' test to your task 'Week 3'.\n\nUntil there are results recorded for "
            "this task you can choose a different test to attach.\n\nAre you sure you wish to attach this test?");
        const QString courseQuestion = QStringLiteral(
            "You are about to attach the 'Beta' course to your task 'Week 3'.\n\nUntil there are results recorded for "
            "this task you can choose a different course to attach.\n\nAre you sure you wish to attach this course?");
        // The number of the 'Exam' course that the test body inserts, so rows can expect it as the
        // attached test.
        const int exam = 1000106;
        QTest::newRow("No keeps the task") << int(ADMIN_COURSE_TEST) << int(kTest) << exam << "" << int(QMessageBox::No)
                                           << QStringList{testQuestion} << int(kTest) << -1;
        QTest::newRow("Yes attaches the test") << int(ADMIN_COURSE_TEST) << int(kTest) << exam << ""
                                               << int(QMessageBox::Yes) << QStringList{testQuestion} << exam << -1;
        QTest::newRow("a new task") << int(ADMIN_COURSE_TEST) << 0 << exam << "" << int(QMessageBox::Yes)
                                    << QStringList{testQuestion} << exam << -1;
        QTest::newRow("attempted meanwhile")
            << int(ADMIN_COURSE_TEST) << int(kTest) << exam << "results" << int(QMessageBox::Yes)
            << QStringList{testQuestion, "You cannot change the test associated with your task 'Week 3' because the "
                                         "task has already been attempted."}
            << int(kTest) << -1;
        // The check fails again when the list is shown once more after the attachment.
        QTest::newRow("results cannot be checked")
            << int(ADMIN_COURSE_TEST) << int(kTest) << exam << "broken" << int(QMessageBox::Yes)
            << QStringList{testQuestion, "An error occurred while checking for results.",
                           "An error occurred while checking for results."}
            << exam << -1;
        QTest::newRow("the courses page attaches a course")
            << int(ADMIN_COURSE_COURSE) << int(kTest) << int(kCourseB) << "" << int(QMessageBox::Yes)
            << QStringList{courseQuestion} << -1 << int(kCourseB);
    }
    // An 'Exam' course is added and the launch task set up. After one answered question, the
    // database row and the in-memory task must both point at the expected test or course, with the
    // other target columns null.
    void attaching()
    {
        QFETCH(int, pageId);
        QFETCH(int, attachedTest);
        QFETCH(int, course);
        QFETCH(QString, fault);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(int, testAfter);
        QFETCH(int, courseAfter);
        velnor::test::SettingsScope settings;
        launch(settings);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.run(QStringLiteral("insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, "
                                         "GROUP_NAME, COURSE_DESC) values (1000106, 'Exam', 1, 2, '', 'About')")));
        LaunchTask task(world, attachedTest, 0);
        QVERIFY2(task.ok, qPrintable(world.error));
        if (fault == QLatin1String("broken"))
            QVERIFY(world.run(QStringLiteral("drop table G_LTI_RESULT")));
        QVERIFY(world.session->readCourses(true));
        // Only one answer is scripted; the boxes that follow the question are just recorded.
        velnor::test::MessageBoxScript seen({QMessageBox::StandardButton(answer)});
        TAdminCoursesPage page(pageId, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // In tests mode the attached test is listed as "Quiz (ATTACHED)" before anything is
        // clicked.
        if (attachedTest > 0 && pageId == ADMIN_COURSE_TEST)
            QCOMPARE(page.courseList->findItemByValue(attachedTest, 0)->text(0), QStringLiteral("Quiz (ATTACHED)"));
        showCourse(page, course);
        // The attempt is added after the page was shown, so the button is still enabled and only
        // the check made at click time finds it.
        if (fault == QLatin1String("results"))
            QVERIFY(addLaunchResult(world));
        // A results check that cannot run is reported and counts as none.
        QVERIFY(page.btnAttachLti->isEnabled());
        // Counting first skips any boxes shown while the page opened, so only the boxes raised by
        // the click are compared.
        const int before = seen.count();
        page.btnAttachLti->click();
        const QList<velnor::test::MessageBoxScript::Seen> shown = seen.seen().mid(before);
        QCOMPARE(shown.size(), boxes.size());
        // All boxes are compared on their first line. Only the question is compared in full,
        // together with its title and its No default.
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(firstLine(shown.at(i).text), firstLine(boxes.at(i)));
        QCOMPARE(shown.first().text, boxes.first());
        QCOMPARE(shown.first().title, QStringLiteral("Attaching task"));
        QCOMPARE(shown.first().defaultButton, QMessageBox::No);
        if (fault == QLatin1String("results")) {
            QCOMPARE(shown.at(1).title, QStringLiteral("Task cannot be reassigned"));
            QVERIFY(!page.btnAttachLti->isEnabled());
        }
        const QString stored = QStringLiteral("select count(*) from G_LTI_TASK where LTI_RESOURCE_LINK_ID = 'L1' and "
                                              "coalesce(TEST_NUM, -1) = %1 and coalesce(COURSE_NUM, -1) = %2 and "
                                              "coalesce(LEVEL_DEF_NUM, -1) = -1 and coalesce(TOPIC_NUM, -1) = -1 and "
                                              "coalesce(LESSON_NUM, -1) = -1");
        // No row is expected only when there was no task and the answer was No; every other row
        // expects exactly one matching row.
        const bool none = attachedTest <= 0 && answer == QMessageBox::No;
        QCOMPARE(world.count(stored.arg(testAfter).arg(courseAfter)), none ? 0 : 1);
        // The process-wide list must agree with the database, with levelDefNum left at -1.
        const TLtiTask *inList = TLtiTaskList::processTasks().find(QStringLiteral("L1"));
        QVERIFY(inList);
        QCOMPARE(inList->testNum, testAfter);
        QCOMPARE(inList->courseNum, courseAfter);
        QCOMPARE(inList->levelDefNum, -1);
        const int attached = testAfter > 0 ? testAfter : courseAfter;
        // Whatever number ends up attached must carry the " (ATTACHED)" suffix wherever it is
        // listed.
        if (QTreeWidgetItem *item = page.courseList->findItemByValue(attached, 0))
            QVERIFY(item->text(0).endsWith(QStringLiteral(" (ATTACHED)")));
        else
            QVERIFY2(pageId == ADMIN_COURSE_COURSE && attached == kTest, "the attached course is listed");
    }
};

VELNOR_TEST_CLASS(CoursesPlatformTest);
#include "tst_coursespage.moc"
