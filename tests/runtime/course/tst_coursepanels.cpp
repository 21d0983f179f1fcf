// The course panels: the home panel's description of a course, the after-entry choice, the navigator
// and the lesson viewer, offscreen.
#include "coursefixture.h"
#include "records/curriculum/courseentry.h"
#include "runtime/course/coursedrillactionform.h"
#include "runtime/course/courseinfohome.h"
#include "runtime/course/coursetree.h"
#include "runtime/course/lessonpage.h"
#include "runtime/course/lessonviewer.h"
#include "runtime/course/lessonviewermodal.h"
#include "support/settingsscope.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttreewidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using velnor::test::MessageBoxAnswerer;

namespace {

// Appends an attempt numbered one past the attempts already on the course, with outcome 1 when
// completed and 0 otherwise. Each pair becomes an entry result for that entry number with that
// many questions attempted, and every result is marked completed.
void addAttempt(TCourse &course, bool completed, QList<std::pair<int, int>> results)
{
    auto *attempt = new TCourseAttemptResult;
    attempt->attemptNumber = course.attempts.size() + 1;
    attempt->outcome = completed ? 1 : 0;
    for (auto [entry, answered] : results) {
        auto *r = new TCourseEntryResult;
        r->entryNumber = entry;
        r->attempted = answered;
        r->entryCompleted = true;
        attempt->entryResults.append(r);
    }
    course.attempts.append(attempt);
}

// Runner state whose activateEntryWindow only counts its calls, so a test can see that clicking
// the current entry asked for its window instead of emitting entryActivated.
class TreeProbeState : public TCourseRunnerState
{
public:
    TreeProbeState() : TCourseRunnerState(nullptr, nullptr, true) {}
    void activateEntryWindow() override { ++activations; }
    int activations = 0;
};

} // namespace

// Each slot builds a TCourse in memory, hands it to a fresh home panel through setCourse and reads
// the panel's labels and buttons back.
class CourseInfoHomeTest : public QObject
{
    Q_OBJECT
private slots:
    // Three unfinished attempts against RETAKE 3 leave "0", with Start off while Resume stays on.
    // A fourth, completed attempt turns the count to "-1", as 3 retakes less 4 attempts, and
    // Resume goes off once the last attempt is completed.
    void attemptsUsedUp()
    {
        TCourse course;
        course.COURSE_NAME = "Intervals";
        course.RETAKE = 3;
        course.RESUME = true;
        for (int i = 0; i < 3; ++i)
            addAttempt(course, false, {});
        TCourseInfoHome panel;
        panel.setCourse(&course, true);
        QCOMPARE(panel.remainingAttempts->text(), QString("0"));
        QVERIFY(!panel.btnStart->isEnabled());
        QVERIFY(panel.btnResume->isEnabled());
        addAttempt(course, true, {});
        panel.setCourse(&course, true);
        QCOMPARE(panel.remainingAttempts->text(), QString("-1"));
        QVERIFY(!panel.btnResume->isEnabled());
    }

    // Progress counts questions, not entries. Four entries of 10 questions give 40, and the one
    // attempt answered 10 of them, so the bar stands at 10 of 40 and the latest attempt reads 10 /
    // 40 = 25%.
    void testProgressCountsQuestions()
    {
        TCourse course;
        course.COURSE_TYPE = ctTest;
        course.RETAKE = 2;
        for (int i = 0; i < 4; ++i) {
            auto *s = new TCourseEntrySummary;
            s->questions = 10;
            course.entrySummaries.append(s);
        }
        addAttempt(course, false, {{1, 10}});
        TCourseInfoHome panel;
        panel.setCourse(&course, true);
        QCOMPARE(panel.totalQuestions->text(), QString("40"));
        QCOMPARE(panel.progressBar->maximum(), 40);
        QCOMPARE(panel.progressBar->value(), 10);
        QCOMPARE(panel.latestAttempt->text(), QString("25%"));
        QCOMPARE(panel.labelProgress->text(), QString("Progress - Attempt 1"));
    }

    // Only a course of type ctCourse shows the availability row; a lesson set keeps it hidden.
    void availabilityRow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("rowShown");
        QTest::newRow("course") << int(ctCourse) << true;
        QTest::newRow("lesson set") << int(ctLessonSet) << false;
    }
    // The text is filled in whatever the type, so only its visibility differs. With no attempts,
    // the latest-attempt label and the progress bar stay hidden and Resume is off.
    void availabilityRow()
    {
        QFETCH(int, type);
        QFETCH(bool, rowShown);
        TCourse course;
        course.COURSE_TYPE = type;
        TCourseInfoHome panel;
        panel.setCourse(&course, true);
        QCOMPARE(panel.timeslotInfo->text(), QString("Always available."));
        QCOMPARE(!panel.timeslotInfo->isHidden(), rowShown);
        QVERIFY(panel.latestAttempt->isHidden());
        QVERIFY(panel.progressBar->isHidden());
        QVERIFY(!panel.btnResume->isEnabled());
    }

    // An unfinished attempt that may be resumed makes Start ask first: answering No emits nothing,
    // and answering Yes emits startClicked once.
    void startAsksWhileResumable()
    {
        TCourse course;
        course.RETAKE = 3;
        course.RESUME = true;
        addAttempt(course, false, {});
        TCourseInfoHome panel;
        panel.setCourse(&course, true);
        QSignalSpy started(&panel, &TCourseInfoHome::startClicked);
        MessageBoxAnswerer no(QMessageBox::No);
        panel.btnStart->click();
        QVERIFY(no.answered());
        QCOMPARE(started.count(), 0);
        MessageBoxAnswerer yes(QMessageBox::Yes);
        panel.btnStart->click();
        QCOMPARE(started.count(), 1);
    }

    void noCourseClears()
    {
        TCourseInfoHome panel;
        panel.setCourse(nullptr, true);
        QVERIFY(!panel.btnStart->isEnabled());
        QVERIFY(panel.entryCount->text().isEmpty());
    }
};

// The after-entry dialog: an empty button text hides that button, and the default goes to the
// first one offered of continue, review and repeat.
class CourseDrillActionFormTest : public QObject
{
    Q_OBJECT
private slots:
    void buttonsAndDefault_data()
    {
        QTest::addColumn<QString>("continueText");
        QTest::addColumn<QString>("reviewText");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("all") << "Continue" << "Review lessons" << "btnContinue";
        QTest::newRow("no continue") << "" << "Review lessons" << "btnLessonsReview";
        QTest::newRow("repeat only") << "" << "" << "btnRepeat";
    }
    void buttonsAndDefault()
    {
        QFETCH(QString, continueText);
        QFETCH(QString, reviewText);
        QFETCH(QString, defaultButton);
        // An empty heading hides the heading label; repeat is offered in every row.
        TCourseDrillActionForm form("", "You scored", continueText, "Repeat drill", reviewText);
        QVERIFY(form.heading->isHidden());
        QCOMPARE(form.btnContinue->isHidden(), continueText.isEmpty());
        QCOMPARE(form.btnLessonsReview->isHidden(), reviewText.isEmpty());
        // The expected default is found by object name, so the buttons' object names are part of
        // what this checks.
        QPushButton *def = form.findChild<QPushButton *>(defaultButton);
        QVERIFY(def && def->isDefault());
    }

    // ask returns the chosen button's index, 0 for continue and 2 for review lessons. The
    // answerers click the button by its object name inside the modal dialog.
    void onlyContinueReturnsZero()
    {
        MessageBoxAnswerer clicker([](QWidget *w) {
            if (auto *b = w->findChild<QPushButton *>("btnContinue"))
                b->click();
        });
        QCOMPARE(TCourseDrillActionForm::ask("Well done!", "Text", "Continue", "", "", nullptr), 0);
        QVERIFY(clicker.answered());
        MessageBoxAnswerer review([](QWidget *w) {
            if (auto *b = w->findChild<QPushButton *>("btnLessonsReview"))
                b->click();
        });
        QCOMPARE(TCourseDrillActionForm::ask("", "Text", "", "Repeat drill", "Review lessons", nullptr), 2);
    }
};

// Fills a bare runner state with display entries and drives the navigator through it offscreen.
class CourseTreeTest : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<TCourseEntry>> courseEntries;

    // Adds one display entry per title. The TCourseEntry objects live in courseEntries for the
    // test object's lifetime, because each TCourseRunnerEntry is built from the raw pointer.
    // entryCount is kept equal to the number of titles.
    void fill(TreeProbeState &state, const QStringList &titles)
    {
        state.course->COURSE_NAME = "Course";
        for (const QString &t : titles) {
            auto ce = std::make_unique<TCourseEntry>();
            ce->ENTRY_TYPE = ceDisplay;
            ce->ENTRY_TITLE = t;
            state.entries.append(new TCourseRunnerEntry(ce.get()));
            courseEntries.push_back(std::move(ce));
        }
        state.entryCount = titles.size();
    }

private slots:
    void clicksAndToolTips()
    {
        TreeProbeState state;
        // Titles of 20 and 21 characters: only the longer one gets its full title as the tooltip
        // in column 2.
        fill(state, {"12345678901234567890", "123456789012345678901", "Three", "Four"});
        // Entry numbers count from 1, so current and furthest entry 2 is row 1.
        state.currentEntryNum = 2;
        state.furthestEntryNum = 2;
        TCourseTree tree;
        QSignalSpy activated(&tree, &TCourseTree::entryActivated);
        tree.setRunner(&state);
        tree.updateEntriesInTree();
        TTreeWidget *list = tree.entryTree();
        QCOMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(list->topLevelItem(0)->toolTip(2), QString());
        QCOMPARE(list->topLevelItem(1)->toolTip(2), QString("123456789012345678901"));
        QCOMPARE(tree.windowTitle(), QString("Course"));
        // Beyond the furthest entry: the current entry is selected again.
        tree.on_entryTree_itemClicked(list->topLevelItem(3));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        // The current entry brings its window forward instead.
        const int before = state.activations;
        tree.on_entryTree_itemClicked(list->topLevelItem(1));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(state.activations, before + 1);
        tree.on_entryTree_itemClicked(list->topLevelItem(0));
        QCOMPARE(activated.count(), 1);
        // Row 0 reports entry number 1, the row index plus one.
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
    }

    // A finished entry's text with its score wraps in a narrow list: its row is as high as the lines it
    // takes, so the score on the second line shows.
    void longEntryTextWrapsWithinItsRow()
    {
        TreeProbeState state;
        fill(state, {"Key Signatures in Major and Minor Keys - Score: 13/15", "Four"});
        state.currentEntryNum = 2;
        state.furthestEntryNum = 2;
        TCourseTree tree;
        tree.setRunner(&state);
        tree.updateEntriesInTree();
        // A 200-pixel width forces the long title onto more lines than the short one.
        tree.resize(200, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        TTreeWidget *list = tree.entryTree();
        // QTRY_ polls until layout gives the rows their heights; a failure prints column 2's
        // width.
        QTRY_VERIFY2(list->visualItemRect(list->topLevelItem(0)).height()
                         > list->visualItemRect(list->topLevelItem(1)).height(),
                     qPrintable(QString::number(list->columnWidth(2))));
    }

    // Closing unchecks the navigator action at once, while closed and hiding come with the fade.
    // Setting the animation to its duration finishes it without waiting.
    void closeFadesOutAndReports()
    {
        TCourseTree tree;
        tree.show();
        QSignalSpy closed(&tree, &TCourseTree::closed);
        tree.close();
        QVERIFY(!tree.navigatorAction()->isChecked());
        tree.animation().setCurrentTime(tree.animation().duration());
        QCOMPARE(closed.count(), 1);
        QVERIFY(tree.isHidden());
    }

    void noRunnerLeavesRowsAlone()
    {
        TCourseTree tree;
        tree.setRunner(nullptr);
        QCOMPARE(tree.entryTree()->topLevelItemCount(), 0);
    }
};

// Each slot drives a TLessonViewer directly, without a runner.
class LessonViewerTest : public QObject
{
    Q_OBJECT
private slots:
    void oneLessonDisablesTheList()
    {
        TLessonViewer viewer;
        viewer.setLessons({TIntText(0, "Only")});
        QVERIFY(!viewer.comboLessons->isEnabled());
        // With both flags false and a single lesson, Next and Previous are disabled, and the
        // lesson area keeps its 600 by 250 minimum.
        viewer.showLesson("Only", QString(), "<p>text</p>", false, false, 0, 0);
        QVERIFY(!viewer.btnNext->isEnabled());
        QVERIFY(!viewer.btnPrevious->isEnabled());
        QCOMPARE(viewer.lesson->minimumSize(), QSize(600, 250));
    }

    // Moves made by showLesson must not echo back as selectLesson; only a later change of the
    // combo does, and the test's setCurrentIndex is taken as that change.
    void onlyStudentChoicesAreReported()
    {
        TLessonViewer viewer;
        viewer.setLessons({TIntText(0, "A"), TIntText(1, "B"), TIntText(2, "C")});
        QSignalSpy select(&viewer, &TLessonViewer::selectLesson);
        QSignalSpy next(&viewer, &TLessonViewer::nextLesson);
        viewer.showLesson("B", QString(), "b", true, true, 1, 0);
        QCOMPARE(select.count(), 0);
        viewer.btnNext->click();
        QCOMPARE(next.count(), 1);
        viewer.showLesson("C", QString(), "c", false, true, 2, 0);
        QCOMPARE(select.count(), 0);
        QCOMPARE(viewer.comboLessons->currentIndex(), 2);
        viewer.comboLessons->setCurrentIndex(0);
        QCOMPARE(select.count(), 1);
    }

    // Only qrc: addresses and :/ resource paths pass. Network and file addresses fail, and so does
    // a qrc path that climbs with "..".
    void pagesComeOnlyFromResources_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("resource") << "qrc:/lessons/en/html/a.html" << true;
        QTest::newRow("resource path") << ":/images/prof.png" << true;
        QTest::newRow("network") << "http://example.org/a.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("climbing") << "qrc:/lessons/../x.html" << false;
    }
    void pagesComeOnlyFromResources()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(TLessonPage::isAllowedLocation(QUrl(address)), allowed);
        TLessonPage page;
        // A refused address must also come back from loadResource as an invalid QVariant, so the
        // page loads nothing from it.
        if (!allowed)
            QVERIFY(!page.loadResource(QTextDocument::ImageResource, QUrl(address)).isValid());
    }
};

// Checks the welcome page chosen for each edition and the two modal display paths.
class LessonViewerModalTest : public QObject
{
    Q_OBJECT
private slots:
    // Editions 1 and 2 each have their own welcome page; edition 0 gets an empty location.
    void welcomePageByEdition_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("location");
        QTest::newRow("edition 1") << 1 << "qrc:/lessons/en/html-display/welcome_tonvale_stu.html";
        QTest::newRow("music theory") << 2 << "qrc:/lessons/en/html-display/welcome_theorant_stu.html";
        QTest::newRow("administration") << 0 << "";
    }
    void welcomePageByEdition()
    {
        QFETCH(int, edition);
        QFETCH(QString, location);
        QCOMPARE(TLessonViewerModal::welcomePageLocation(edition), location);
    }

    void welcomePageShowsModally()
    {
        // EditionScope puts the run on edition 2. The answerer records the modal's title and its
        // btnNext text, then clicks btnNext so that showWelcomePage returns.
        velnor::test::EditionScope edition(2);
        QString title, button;
        MessageBoxAnswerer start([&](QWidget *w) {
            title = w->windowTitle();
            if (auto *b = w->findChild<QPushButton *>("btnNext")) {
                button = b->text();
                b->click();
            }
        });
        TLessonViewerModal::showWelcomePage(nullptr);
        QVERIFY(start.answered());
        QCOMPARE(title, QString("Welcome!"));
        QCOMPARE(button, QString("&Start"));
    }

    // Plain text goes to a message box instead of the viewer; the box shows the text and uses the
    // given title.
    void plainTextShowsInABox()
    {
        MessageBoxAnswerer box(QMessageBox::Ok);
        TLessonViewerModal::showHtmlPage("Nothing to show", "&Close", "Note", nullptr);
        QCOMPARE(box.text(), QString("Nothing to show"));
        QCOMPARE(box.title(), QString("Note"));
    }
};

// Each test class is passed to the suite's macro from support/testmain.h.
VELNOR_TEST_CLASS(CourseInfoHomeTest);
VELNOR_TEST_CLASS(LessonViewerModalTest);
VELNOR_TEST_CLASS(CourseDrillActionFormTest);
VELNOR_TEST_CLASS(CourseTreeTest);
VELNOR_TEST_CLASS(LessonViewerTest);
#include "tst_coursepanels.moc"
