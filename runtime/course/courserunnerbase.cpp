/*
 * Implements the shared runner base. Three process-wide hooks (media collector, media fetcher,
 * microphone-settings check) live in function-local statics, are installed through static setters
 * and fall back to a default whenever they are empty. The constructor builds the question runner
 * and a hidden course tree whose closed signal reactivates the entry window. collectMediaFiles
 * fills currentEntryFiles and laterEntryFiles, and fetchCollectedMedia hands both to the fetcher,
 * so the collect step has to run first. Timer checks write only the first failure into the shared
 * result.
 */
#include "runtime/course/courserunnerbase.h"

#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/user.h"
#include "runtime/activitytoolbar.h"
#include "runtime/question/questionrunner.h"
#include "soundwidgets/micsetupform.h"
#include "topicsframework/drill.h"

Q_LOGGING_CATEGORY(lcCourseRunnerBase, "course_runner_base")

namespace {

// A function-local static is built on first use, so setMediaCollector works even when it is called
// before other statics exist. It stays empty until a collector is installed.
TCourseRunnerBase::MediaCollector &mediaCollector()
{
    static TCourseRunnerBase::MediaCollector collector;
    return collector;
}

TCourseRunnerBase::MediaFetcher &mediaFetcher()
{
    static TCourseRunnerBase::MediaFetcher fetcher;
    return fetcher;
}

std::function<bool(const QString &)> &micCheck()
{
    static std::function<bool(const QString &)> check;
    return check;
}

} // namespace

void TCourseRunnerBase::setMediaCollector(MediaCollector collector)
{
    mediaCollector() = std::move(collector);
}

void TCourseRunnerBase::setMediaFetcher(MediaFetcher fetcher)
{
    mediaFetcher() = std::move(fetcher);
}

bool TCourseRunnerBase::fetchCollectedMedia()
{
    // With no fetcher installed, or with both sets empty, the call counts as success and fetches
    // nothing.
    if (!mediaFetcher() || (currentEntryFiles.isEmpty() && laterEntryFiles.isEmpty()))
        return true;
    // Both sets are passed as one union. Any fetch failure comes back in result.
    return mediaFetcher()(currentEntryFiles + laterEntryFiles, m_parentWindow, result);
}

void TCourseRunnerBase::setMicrophoneSettingsCheck(std::function<bool(const QString &)> check)
{
    micCheck() = std::move(check);
}

TCourseRunnerBase::TCourseRunnerBase(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow,
                                     TLtiTask *ltiTask, bool enforceAttemptLimits)
    : TCourseRunnerState(session, ltiTask, enforceAttemptLimits, parentWindow),
      m_parentWindow(parentWindow),
      m_anchorWindow(anchorWindow)
{
    m_questionRunner = new TQuestionRunner(session, parentWindow, anchorWindow, this);
    createCourseTree();
}

TCourseRunnerBase::~TCourseRunnerBase()
{
    // Uses deleteLater rather than delete, so the tree is freed only after any event it is still
    // handling has finished.
    if (m_courseTree) {
        m_courseTree->deleteLater();
        m_courseTree = nullptr;
    }
    if (currentDrill)
        currentDrill->deleteLater();
}

void TCourseRunnerBase::createCourseTree()
{
    // Returns early when a tree already exists, so repeated calls never create a second window.
    if (m_courseTree)
        return;
    m_courseTree = new TCourseTree(m_parentWindow);
    // Places the tree 10 pixels below the anchor window's top-left corner, in global screen
    // coordinates.
    if (m_anchorWindow)
        m_courseTree->move(m_anchorWindow->mapToGlobal(QPoint(0, 10)));
    m_courseTree->hide();
    // Queued, so activateEntryWindow runs after the tree's close handling has returned.
    connect(m_courseTree, &TCourseTree::closed, this, &TCourseRunnerState::activateEntryWindow, Qt::QueuedConnection);
}

void TCourseRunnerBase::refreshDisplay()
{
    if (m_courseTree)
        m_courseTree->retranslate();
}

void TCourseRunnerBase::releaseEntryWindows()
{
    m_questionRunner->clear();
    if (currentDrill)
        currentDrill->deleteLater();
    // Nulling the pointer at once means the next entry cannot reach a drill that is only waiting
    // for deferred deletion.
    currentDrill = nullptr;
}

void TCourseRunnerBase::offerMicrophoneSetup()
{
    offerMicrophoneSetupFor(session(), m_parentWindow);
}

void TCourseRunnerBase::offerMicrophoneSetupFor(TAppSession *session, QWidget *parent)
{
    const QString device = TProgramSettings::instance()->micInputDevice;
    // An installed check decides whether settings exist. Without one, any non-empty device name
    // counts as set up, so only an empty device name brings up the form.
    const bool hasSettings = micCheck() ? micCheck()(device) : !device.isEmpty();
    if (hasSettings)
        return;
    QSharedPointer<TUser> user = session ? session->currentUser() : QSharedPointer<TUser>();
    // Without a signed-in user the form gets voice type 3 and the pitch range built from that
    // type.
    const int voiceType = user ? user->voiceType : 3;
    auto *form = new TfrmMicSetup(voiceType, parent, user ? user->vocalRange() : TPitchRange(voiceType));
    form->exec();
    form->deleteLater();
}

int TCourseRunnerBase::collectMediaFiles(bool answerMedia)
{
    // Splits the remaining library questions into those of the current entry and those of later
    // entries.
    QSet<int> current, later;
    collectRemainingQuestions(current, later);
    currentEntryFiles.clear();
    laterEntryFiles.clear();
    // Without a collector both file sets stay cleared and the size is 0.
    if (!mediaCollector())
        return 0;
    // The first pass skips laterEntryFiles, which is still empty here. The second pass skips
    // currentEntryFiles, so a file needed now is not also listed as later. The result is the sum
    // of both passes in kilobytes.
    int kb = mediaCollector()(current, currentEntryFiles, laterEntryFiles, answerMedia);
    kb += mediaCollector()(later, laterEntryFiles, currentEntryFiles, answerMedia);
    return kb;
}

void TCourseRunnerBase::deleteTimer()
{
    if (!courseTimer)
        return;
    courseTimer->stop();
    courseTimer->deleteLater();
    courseTimer = nullptr;
}

bool TCourseRunnerBase::checkTimerExpired(int level)
{
    // Level 1 checks the course-wide limit, and any other value checks the entry limit.
    if (!courseTimer || !courseTimer->isExpired(level == 1 ? TCourseTimer::CourseLevel : TCourseTimer::EntryLevel))
        return false;
    // An error already in result is kept, yet the method still returns true because the timer has
    // expired.
    if (result.isOk()) {
        if (level == 1)
            result.set(tr("Timer has expired."), TTaskResult::etCourseExpired);
        else
            result.set(tr("Entry timer has expired."), TTaskResult::etEntryExpired);
    }
    return true;
}

void attachQuestionRunner(TActivityToolBar *toolBar, TQuestionRunner *runner)
{
    // The tool bar connects tempo, metronome, speaker and the runner's on-screen device buttons.
    if (toolBar)
        toolBar->setQuestionRunner(runner);
}
