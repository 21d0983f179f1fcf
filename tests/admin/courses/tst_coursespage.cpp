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
#include "support/testmain.h"
#include "ui/widgets/tcheckboxlist.h"
#include "ui/widgets/tcombobox.h"
#include "ui/widgets/tlineedit.h"
#include "ui/widgets/ttexteditor.h"
#include "ui/widgets/ttreewidget.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace coursetest;

namespace {
void showCourse(TAdminCoursesPage &page, int number)
{
    QTreeWidgetItem *item = page.courseList->findItemByValue(number, 0);
    QVERIFY2(item, qPrintable(QString::number(number)));
    page.courseList->setCurrentItem(item);
    QTRY_COMPARE(page.currentCourseNumber(), number);
}

void typeInto(TLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
} // namespace

class CoursesPageTest : public QObject
{
    Q_OBJECT
private slots:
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
    void pageModes()
    {
        QFETCH(int, pageId);
        QFETCH(QString, title);
        QFETCH(QString, help);
        QFETCH(bool, filtersShown);
        QFETCH(QList<int>, listed);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(pageId, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.windowTitle(), title);
        QCOMPARE(page.helpPage(), help);
        QCOMPARE(page.courseFilterType->isVisible(), filtersShown);
        QCOMPARE(treeValues(page.courseList), listed);
        // The first course is shown; grouped rows show the name without the group.
        QCOMPARE(page.currentCourseNumber(), listed.first());
        if (listed.contains(kCourseA)) {
            QTreeWidgetItem *alpha = page.courseList->findItemByValue(kCourseA, 0);
            QCOMPARE(alpha->parent()->text(0), QStringLiteral("Grade 1"));
            QCOMPARE(alpha->parent(), page.courseList->findItemByValue(kCourseB, 0)->parent());
            page.courseList->setCurrentItem(alpha);
            QCOMPARE(page.courseName->text(), QStringLiteral("Alpha"));
            QCOMPARE(page.labelEntriesStatus->text(), QStringLiteral("Contains 2 entries"));
            QVERIFY(page.classList->isValueChecked(1));
        }
        QCOMPARE(page.labelTimeLimit->isVisibleTo(&page), pageId == ADMIN_COURSE_TEST);
    }

    void detailsAreSavedWhenLeavingTheCourse()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseB);
        QSignalSpy changed(world.session.get(), &TAppSession::courseDetailsChanged);
        page.courseDesc->setPlainText(QStringLiteral("Second steps"));
        page.courseAllowResume->setChecked(false);
        page.classList->setValueChecked(1, true);
        showCourse(page, kLocked);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_DESC from G_COURSE where COURSE_NUM = %1").arg(kCourseB)).toString(),
                 QStringLiteral("Second steps"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where RESUME = 0 and COURSE_NUM = %1").arg(kCourseB)), 1);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(kCourseB)), 1);
        // Read again, the edit shows; a locked course's texts cannot be edited.
        QVERIFY(!page.courseName->isEnabled());
        QVERIFY(!page.btnDeleteCourse->isEnabled());
        QVERIFY(world.session->readCourses(true));
        showCourse(page, kCourseB);
        QCOMPARE(page.courseDesc->toPlainText(), QStringLiteral("Second steps"));
        QVERIFY(!page.courseAllowResume->isChecked());
    }

    void invalidDetailsKeepTheCourseSelected_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty") << "" << "Each course must have a name!";
        QTest::newRow("same name as another course, other case") << "ALPHA"
                                                                  << "You have cannot have two Courses with the same name";
    }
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
        velnor::test::MessageBoxScript boxes;
        page.courseList->setCurrentItem(page.courseList->findItemByValue(kLocked, 0));
        QTRY_COMPARE(page.courseList->currentValue(0), kCourseB);
        QCOMPARE(boxes.texts().value(0), warning);
        QCOMPARE(page.courseName->text(), name);
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(kCourseB)).toString(),
                 QStringLiteral("Beta"));
    }

    void failedSaveKeepsTheEditForARetry()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseB);
        page.courseDesc->setPlainText(QStringLiteral("Kept"));
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE"), true));
        {
            velnor::test::MessageBoxScript boxes;
            // A filter change saves first; its failure keeps the list and the edit as they are.
            page.actionShowCustomCourses->trigger();
            QCOMPARE(firstLine(boxes.texts().value(0)), QStringLiteral("We couldn't save course details."));
        }
        QVERIFY(page.actionShowCustomCourses->isChecked());
        QCOMPARE(page.currentCourseNumber(), kCourseB);
        QCOMPARE(page.courseDesc->toPlainText(), QStringLiteral("Kept"));
        QVERIFY(world.session->courseList()->find(kCourseB)->modified);
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE"), false));
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_DESC from G_COURSE where COURSE_NUM = %1").arg(kCourseB)).toString(),
                 QStringLiteral("Kept"));
    }

    void severalCoursesShareOptionsAndAttempts()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.run(QStringLiteral("update G_COURSE set RESULTS_USER_VIEW = 0, RETAKE = 3 where COURSE_NUM = %1").arg(kCourseB)));
        QVERIFY(world.session->readCourses(true));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseA);
        page.courseList->findItemByValue(kCourseB, 0)->setSelected(true);
        QTRY_COMPARE(page.selectedCourseNumbers().size(), 2);
        QCOMPARE(page.courseResultsUserView->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page.courseNumAttempts->text(), QStringLiteral("-"));
        QVERIFY(!page.courseName->isEnabled());
        QVERIFY(!page.btnInsertCourse->isEnabled());
        page.courseResultsUserView->setCheckState(Qt::Checked);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where RESULTS_USER_VIEW = 1 and COURSE_NUM in (%1, %2)")
                                 .arg(kCourseA)
                                 .arg(kCourseB)),
                 2);
        page.courseNumAttempts->setValue(page.courseNumAttempts->minimum() + 1);
        QCOMPARE(page.courseNumAttempts->specialValueText(), QString());
        page.courseNumAttempts->setValue(4);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where RETAKE = 4 and COURSE_NUM in (%1, %2)")
                                 .arg(kCourseA)
                                 .arg(kCourseB)),
                 2);
    }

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
        QCOMPARE(page.courseName->selectedText(), page.courseName->text());
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_TYPE = 1 and COURSE_NUM = %1").arg(added)), 1);
        typeInto(page.courseName, QStringLiteral("Final"));
        page.courseDesc->setPlainText(QStringLiteral("The last one"));
        showCourse(page, kTest);
        QCOMPARE(world.scalar(QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(added)).toString(),
                 QStringLiteral("Final"));
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page.on_btnCopyCourse_clicked();
            QCOMPARE(boxes.count(), 1);
        }
        const int copy = page.currentCourseNumber();
        QVERIFY(copy != kTest && copy != added);
        QCOMPARE(page.courseName->text(), QStringLiteral("Copy of Quiz"));
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(copy)), 2);
    }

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
    void deleteRefusals()
    {
        QFETCH(int, pageId);
        QFETCH(int, number);
        QFETCH(QString, setup);
        QFETCH(QString, warning);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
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
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1").arg(kCourseA)), 1);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Yes});
            page.on_btnDeleteCourse_clicked();
            QCOMPARE(firstLine(boxes.texts().value(0)), QStringLiteral("Are you sure you wish to delete this course?"));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kCourseA)), 0);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1").arg(kCourseA)), 0);
        QCOMPARE(page.currentCourseNumber(), kCourseB);
        QVERIFY(!treeValues(page.courseList).contains(kCourseA));
    }

    void disablingAClassTouchesOnlyThePagesType()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kCourseA);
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

    void browserPlatformDropsWhatTheBrowserCannotRun()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->databaseCloud = true;
        settings->cloudBrowserEnabled = true;
        settings->browserLibrary = false;
        settings->browserTopics = {1};
        QVERIFY(world.run(QStringLiteral("update G_COURSE set TIME_LIMIT = 600 where COURSE_NUM = %1").arg(kTest)));
        QVERIFY(world.session->readCourses(true));
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showCourse(page, kTest);
        QVERIFY(page.groupPlatform->isVisible());
        QVERIFY(page.btnTimeLimit->isEnabled());
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::No});
            page.platformBrowser->click();
            QCOMPARE(boxes.count(), 1);
        }
        QVERIFY(page.platformDesktop->isChecked());
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kTest)), 2);
        {
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Yes});
            page.platformBrowser->click();
            QCOMPARE(boxes.count(), 2);
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("2 entries of this test cannot be run")));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kTest)), 0);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE where COURSE_NUM = %1 and TARGET_PLATFORM = 1 "
                                            "and TIME_LIMIT = 0")
                                 .arg(kTest)),
                 1);
        QVERIFY(!page.btnTimeLimit->isEnabled());
    }

    void attachingTheLaunchTask_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("attached");
        QTest::newRow("no results") << "" << true;
        QTest::newRow("results") << "insert into G_LTI_RESULT (USER_NUM, LTI_RESOURCE_LINK_ID, ATTEMPT_NUM) values (5001, "
                                    "'L1', 1)"
                                 << false;
        QTest::newRow("results cannot be checked") << "drop table G_LTI_RESULT" << false;
    }
    void attachingTheLaunchTask()
    {
        QFETCH(QString, setup);
        QFETCH(bool, attached);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.run(QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values "
                                         "(5001, 'student', '', '')")));
        QVERIFY(world.run(QStringLiteral("insert into G_LTI_TASK (LTI_RESOURCE_LINK_ID, TEST_NUM) values ('L1', %1)").arg(kTest)));
        QVERIFY(world.run(QStringLiteral("insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, GROUP_NAME, "
                                         "COURSE_DESC) values (1000106, 'Exam', 1, 2, '', 'About')")));
        if (!setup.isEmpty())
            QVERIFY2(world.run(setup), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->ltiLaunch = true;
        TLtiLaunchParams::readXml(settings->ltiLaunchParams,
                                  QStringLiteral("<lti resource_link_id=\"L1\" custom_resource_global=\"0\"/>"));
        TLtiTaskList &tasks = TLtiTaskList::processTasks();
        tasks.clear();
        auto *task = new TLtiTask;
        task->resourceLinkId = QStringLiteral("L1");
        task->setTarget(TLtiTask::TestTask, kTest);
        tasks.append(task);
        const auto cleanTasks = qScopeGuard([&tasks] { tasks.clear(); });
        TAdminCoursesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.courseList->findItemByValue(kTest, 0)->text(0), QStringLiteral("Quiz (ATTACHED)"));
        QVERIFY(!page.classList->isVisible());
        showCourse(page, 1000106);
        QVERIFY(page.btnAttachLti->isVisible());
        velnor::test::MessageBoxScript boxes;
        page.btnAttachLti->click();
        QCOMPARE(boxes.count(), attached ? 0 : 1);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_LTI_TASK where LTI_RESOURCE_LINK_ID = 'L1' and "
                                            "TEST_NUM = 1000106")),
                 attached ? 1 : 0);
        QCOMPARE(page.courseList->findItemByValue(1000106, 0)->text(0).endsWith(QStringLiteral("(ATTACHED)")), attached);
    }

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
#include "tst_coursespage.moc"
