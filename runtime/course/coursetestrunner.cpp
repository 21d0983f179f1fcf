/*
 * Runs a test entry inside a course on top of TTestRunnerBase. startInCourse decides whether the
 * attempt starts fresh or resumes the saved entry and elapsed time. It then asks before a cloud
 * media download and hands the remaining seconds to prefetchMedia. Every question goes through
 * ask, which uses the process-wide answer installed by setQuestionAnswer when there is one, and a
 * modal message box otherwise. The tool bar is filled only while the owning course state, its
 * course and this runner's course are all present.
 */
#include "runtime/course/coursetestrunner.h"

#include "records/appsession.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/testrunner.h"
#include "ui/messageroutines.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// A function-local static, so one installed answer serves every runner for the life of the
// process; an empty function means a real dialog is shown.
TCourseTestRunner::Question &questionAnswer()
{
    static TCourseTestRunner::Question answer;
    return answer;
}

} // namespace

void TCourseTestRunner::setQuestionAnswer(Question answer)
{
    questionAnswer() = std::move(answer);
}

TCourseTestRunner::TCourseTestRunner(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow,
                                     TActivityToolBar *toolBar, TCourseRunnerState *owner)
    : TTestRunnerBase(session, parentWindow, anchorWindow, toolBar, nullptr, false), m_owner(owner)
{
}

// Returns true only when the yes button was pressed. An installed answer gets the title and text
// but not the button texts. An empty noText puts a standard Cancel button in place of a named
// reject button.
bool TCourseTestRunner::ask(const QString &text, const QString &yesText, const QString &noText)
{
    if (questionAnswer())
        return questionAnswer()(testName(), text);
    QMessageBox box(QMessageBox::Question, testName(), text, QMessageBox::NoButton, parentWindow());
    QPushButton *yes = box.addButton(yesText, QMessageBox::YesRole);
    if (noText.isEmpty())
        box.addButton(QMessageBox::Cancel);
    else
        box.addButton(noText, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    // Escape, closing the box or the other button all leave clickedButton different from yes, so
    // each counts as no.
    return box.clickedButton() == yes;
}

bool TCourseTestRunner::startInCourse(TCourseRunnerEntry *runEntry, bool previewMode)
{
    preview = previewMode;
    updateToolBar();
    emit showActivityToolBar();
    qint64 remaining = course->TIME_LIMIT;
    // Any mismatch starts over; for example, runner attempt 3 against a run entry that recorded
    // attempt 2 gives a fresh start, and so does preview mode or a zero on either side.
    bool fresh = previewMode || attemptNum == 0 || runEntry->entryAttemptNum == 0
                 || attemptNum != runEntry->entryAttemptNum;
    // Even matching attempt numbers restart when the run entry's status is nonzero or the runner
    // is not resumable.
    if (!fresh && (runEntry->status() != 0 || !resumable))
        fresh = true;
    if (fresh) {
        attemptNum = nextAttemptNum;
        currentEntryNum = 1;
        entryAttemptNum = 0;
        timeSpentMsecs = 0;
        resetEntries();
    } else {
        if (!ask(tr("You have already started %1.  Would you like to resume from where you left off?").arg(testName()),
                 tr("Resume"), QString()))
            return result.set(tr("Course test cancelled."), TTaskResult::etUserCancelled);
        currentEntry = entryAt(currentEntryNum);
        // A resumed entry with status 2 that is not the last moves on to the next entry; otherwise
        // the same entry continues with its existing plan.
        if (currentEntry && currentEntry->status() == 2 && !isLastEntry()) {
            ++currentEntryNum;
        } else if (currentEntry) {
            currentEntry->setFreshPlan(false);
        }
        // The time spent is kept in milliseconds and converted before subtracting: a limit of 600
        // with 125000 ms spent leaves 475.
        remaining -= timeSpentMsecs / 1000;
    }
    currentEntry = entryAt(currentEntryNum);
    // Recording the attempt here lets a later start see matching numbers and offer to resume.
    runEntry->entryAttemptNum = attemptNum;
    runEntry->resetScores();

    // The download question is asked only when there is media to fetch and the session uses a
    // cloud database.
    const int kb = collectMediaFiles(course->TEST_TELLANSWER);
    if (kb > 0 && session() && session()->isCloudDatabase()) {
        updateToolBar();
        emit showActivityToolBar();
        const QString text = TTestRunner::mediaSizeText(kb, false) + QStringLiteral("  ")
                             + tr("Depending on the speed of your internet connection, this may take some time.")
                             + QStringLiteral("  ")
                             + tr("You will not be able to begin the task until all the media has downloaded.");
        if (!ask(text, tr("Continue"), tr("Cancel")))
            return result.set(tr("Cancelled."), TTaskResult::etUserCancelled);
    }
    // The remaining time is narrowed to int for the prefetch.
    return prefetchMedia(int(remaining), false);
}

void TCourseTestRunner::updateToolBar()
{
    if (!m_owner || !m_owner->course || !course)
        return;
    fillTestToolBar(*this);
}

void TCourseTestRunner::countdownTicking()
{
    fillTestTimerLines(*this);
}
