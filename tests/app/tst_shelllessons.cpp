// The supplied lessons as a student and a teacher meet them in the program, on the user's copy of the
// initial database and the packed lesson pages: the practice page's topic opens the level chooser,
// whose Lessons button shows the topic's lessons in the lesson viewer, page by page, and writes the
// time spent on each; a teacher puts a supplied lesson into a course on the course entries page, and
// running that course shows the lesson's page.
#include "shellfixture.h"

#include "admin/courses/courseentriespage.h"
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminids.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "pages/lesson/tlessonwidget.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "records/curriculum/lesson.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/courserunnerentry.h"
#include "runtime/course/lessonrunner.h"
#include "runtime/course/lessonviewer.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlabelwidget.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using velnor::test::ShellFixture;

namespace shelllessons_test {
constexpr int kStudent = 1000001;
constexpr int kScalesTopic = 112;
constexpr int kCourse = 1000501;
constexpr int kCadencesLesson = 205;

const QStringList kLessonSql = {
    "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN) "
    "VALUES (1000001, 'ada', 'Ada', 'Lovelace', 0, 0)",
    "UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2",
    // A teacher's course of one display page, to which a lesson is added.
    "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_DESC, COURSE_TYPE, RETAKE, RESUME, APP_NUM) "
    "VALUES (1000501, 'Harmony week', 'Chords and cadences', 0, 3, 1, 2)",
    "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, DISPLAY_DESC) "
    "VALUES (1000501, 1, 3, 'This week', '<p>This week: cadences.</p>')",
};

TLessonViewer *shownViewer(QWidget *window)
{
    for (TLessonViewer *viewer : window->findChildren<TLessonViewer *>())
        if (viewer->isVisible())
            return viewer;
    return nullptr;
}
} // namespace shelllessons_test

class ShellLessonsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
        TShellRegistry::instance().signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *,
                                                     bool) { return TSignInOutcome{1, QString(), shelllessons_test::kStudent}; };
    }
    void cleanupTestCase() { TShellRegistry::instance().signInDialog = nullptr; }

    void aStudentOpensATopicsLessons()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(shelllessons_test::kLessonSql, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(fixture.waitForSignIn(window));
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The practice page shows the topic; a click on it opens the level chooser.
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages && pages->pageAction(STUDENT_PRACTISE_PAGE));
        pages->pageAction(STUDENT_PRACTISE_PAGE)->trigger();
        QTRY_VERIFY(pages->practisePage() && pages->practisePage()->isVisible());
        TLabelWidget *scales = nullptr;
        for (TTopicGroupLabels *panel : pages->practisePage()->groupPanels())
            if (!scales)
                scales = panel->topicLabel(shelllessons_test::kScalesTopic);
        QVERIFY2(scales && scales->isVisible(), "the supplied syllabus shows no Scales topic");
        QTest::mouseClick(scales, Qt::LeftButton);
        TfrmLevelSyllabusChoose *chooser = nullptr;
        QTRY_VERIFY((chooser = window.findChild<TfrmLevelSyllabusChoose *>()) && chooser->isVisible());

        // Its Lessons button, enabled for a topic with a lesson set, shows the first lesson.
        QToolButton *lessons = chooser->lessonsButton();
        QVERIFY(lessons->isVisible() && lessons->isEnabled());
        lessons->click();
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QTRY_VERIFY(shelllessons_test::shownViewer(&window));
        TLessonViewer *viewer = shelllessons_test::shownViewer(&window);
        QVERIFY(!chooser->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("The major scale"));
        auto *page = qobject_cast<TLessonWidget *>(viewer->lesson);
        QVERIFY(page);
        QVERIFY(page->toPlainText().contains("Writing a major scale"));
        QVERIFY(page->toPlainText().contains("B♭ C D E♭ F G A B♭"));
        // The page's reference panel, below the table, sits over its text once scrolled into view.
        QCOMPARE(int(page->objectHandler()->objects.size()), 1);
        velnor::test::saveShot(viewer, "lessons_viewer_major_scale.png");
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QTRY_VERIFY(page->objectHandler()->objects.at(0).widget && page->objectHandler()->objects.at(0).widget->isVisible());
        QCOMPARE(viewer->comboLessons->count(), 3);
        QVERIFY(viewer->comboLessons->isEnabled());
        QVERIFY(!viewer->btnPrevious->isEnabled() && viewer->btnNext->isEnabled());
        velnor::test::saveShot(viewer, "lessons_viewer_major_scale_panel.png");

        // Next shows the second lesson, the list the third.
        QTest::mouseClick(viewer->btnNext, Qt::LeftButton);
        QTRY_COMPARE(viewer->windowTitle(), QStringLiteral("Major and minor scales"));
        QVERIFY(page->toPlainText().contains("A harmonic minor"));
        viewer->comboLessons->setCurrentIndex(2);
        QTRY_COMPARE(viewer->windowTitle(), QStringLiteral("Modes and their home keys"));
        QVERIFY(!viewer->btnNext->isEnabled());

        // Closing the viewer ends the lessons, brings the chooser back and keeps the time of each page.
        viewer->close();
        QTRY_VERIFY(chooser->isVisible());
        QSqlDatabase db = window.session().mainDatabase();
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LESSON_STATS where USER_NUM = 1000001 and TOPIC_NUM = 112"), 3);
        QCOMPARE(velnor::test::count(db, "select count(distinct LESSON_NUM) from G_LESSON_STATS where USER_NUM = 1000001 "
                                         "and LESSON_NUM in (103, 104, 106)"),
                 3);
        chooser->close();
        QCOMPARE(fixture.fatalBoxes(), 0);
    }

    void aTeachersCourseRunsASuppliedLesson()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(shelllessons_test::kLessonSql, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(fixture.waitForSignIn(window));
        QVERIFY(TLessonList::instance().find(shelllessons_test::kCadencesLesson));

        // The course entries page offers the lessons loaded at sign-in; the new entry takes one.
        QVERIFY(window.session().readCourses(true));
        {
            TCourseEntriesPage entries(ADMIN_COURSE_COURSE, &window.session(), nullptr, shelllessons_test::kCourse);
            entries.show();
            QVERIFY(QTest::qWaitForWindowExposed(&entries));
            entries.on_btnInsertEntry_clicked();
            QCOMPARE(entries.currentEntryNumber(), 2);
            entries.entryTypeLesson->click();
            QVERIFY(entries.lessonLookup->isVisible());
            QVERIFY(entries.lessonLookup->count() >= TLessonList::instance().count());
            QVERIFY(entries.lessonLookup->selectValue(shelllessons_test::kCadencesLesson));
            QCOMPARE(entries.lessonLookup->currentText(), QStringLiteral("Cadences"));
            velnor::test::saveShot(&entries, "lessons_course_entries.png");
            QVERIFY(entries.validateAndSave());
        }
        QSqlDatabase db = window.session().mainDatabase();
        QCOMPARE(velnor::test::count(db, "select LESSON_NUM from G_COURSE_ENTRY where COURSE_NUM = 1000501 and ENTRY_NUM = 2 "
                                         "and ENTRY_TYPE = 1"),
                 shelllessons_test::kCadencesLesson);

        // The course shows its display page, then the lesson's page, and ends after it.
        window.courseStart(shelllessons_test::kCourse, 0, false);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        auto *course = window.findChild<TCourseRunner *>();
        QVERIFY(course && course->lessonViewer());
        QVERIFY(course->lessonViewer()->lesson->toPlainText().contains("This week: cadences."));
        course->lessonNext();
        QTRY_COMPARE(course->currentEntryNum, 2);
        TLessonViewer *viewer = course->lessonViewer();
        QTRY_COMPARE(viewer->windowTitle(), QStringLiteral("Cadences"));
        QVERIFY(viewer->lesson->toPlainText().contains("interrupted"));
        QCOMPARE(viewer->lesson->location(), TCourseRunnerEntry::lessonUrlBase() + "html/cadences.html");
        QCOMPARE(viewer->btnNext->text(), QStringLiteral("&Finish Course"));
        velnor::test::saveShot(viewer, "lessons_course_cadences.png");
        course->lessonNext();
        QTRY_VERIFY(!window.courseRunner());
        QVERIFY(!fixture.boxes().isEmpty());
        QVERIFY2(fixture.boxes().last().text.startsWith("You have finished the course!"),
                 qPrintable(fixture.boxes().last().text));
        QCOMPARE(fixture.fatalBoxes(), 0);
    }
};

VELNOR_TEST_CLASS(ShellLessonsTest);
#include "tst_shelllessons.moc"
