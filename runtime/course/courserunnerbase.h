#pragma once
// The common base of the runners that walk an ordered list of run entries (course, tests, lessons):
// the windows every such run needs (question runner, course navigator, countdowns), the microphone
// set-up offer and the media still to fetch.
#include "runtime/course/coursetimer.h"
#include "runtime/course/coursetree.h"
#include "runtime/course/courserunnerstate.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QUuid>

class QWidget;
class TDrill;
class TActivityToolBar;
class TQuestionRunner;

// Gives the activity tool bar the question runner whose drill windows its tempo, metronome and
// speaker buttons drive; null detaches it.
void attachQuestionRunner(TActivityToolBar *toolBar, TQuestionRunner *runner);

Q_DECLARE_LOGGING_CATEGORY(lcCourseRunnerBase)

class TCourseRunnerBase : public TCourseRunnerState
{
    Q_OBJECT
public:
    TCourseRunnerBase(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow, TLtiTask *ltiTask,
                      bool enforceAttemptLimits);
    ~TCourseRunnerBase() override;

    void createCourseTree();
    void refreshDisplay() override;
    void releaseEntryWindows();
    void offerMicrophoneSetup();
    // The microphone set-up form over the parent when the configured input has no stored settings.
    static void offerMicrophoneSetupFor(TAppSession *session, QWidget *parent);
    int collectMediaFiles(bool answerMedia);
    void deleteTimer();
    bool checkTimerExpired(int level);

    QWidget *parentWindow() const { return m_parentWindow; }
    QWidget *anchorWindow() const { return m_anchorWindow; }
    TQuestionRunner *questionRunner() const { return m_questionRunner; }
    TCourseTree *courseTree() const { return m_courseTree; }

    // Media of the library questions still to come, measured in kilobytes, by the content library
    // (installed by the layer that owns the content store; without it there is nothing to fetch).
    using MediaCollector = std::function<int(const QSet<int> &questions, QSet<QUuid> &files,
                                             const QSet<QUuid> &skip, bool answerMedia)>;
    static void setMediaCollector(MediaCollector collector);
    // Fetches the collected files with a progress window (the content store installs it); false with
    // the store's result when a fetch fails. Without it nothing is fetched.
    using MediaFetcher = std::function<bool(const QSet<QUuid> &files, QWidget *parent, TTaskResult &result)>;
    static void setMediaFetcher(MediaFetcher fetcher);
    // Fetches the files collectMediaFiles found; true when there was nothing to fetch.
    [[nodiscard]] bool fetchCollectedMedia();
    // Whether stored settings exist for a microphone input device (the sound front installs its
    // answer; until then a chosen device counts as set up).
    static void setMicrophoneSettingsCheck(std::function<bool(const QString &device)> check);

    TCourseTimer *courseTimer = nullptr;
    QPointer<TDrill> currentDrill;
    QSet<QUuid> currentEntryFiles;
    QSet<QUuid> laterEntryFiles;

signals:
    void showActivityToolBar();

private:
    QWidget *m_parentWindow = nullptr;
    QWidget *m_anchorWindow = nullptr;
    TQuestionRunner *m_questionRunner = nullptr;
    QPointer<TCourseTree> m_courseTree;
};
