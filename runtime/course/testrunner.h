#pragma once
// The stand-alone test the main window starts: its attempt, time and resume rules, the introduction,
// and the tool-bar lines while it runs.
#include "runtime/course/testrunnerbase.h"

class TTestRunner : public TTestRunnerBase
{
    Q_OBJECT
public:
    TTestRunner(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow, TActivityToolBar *toolBar,
                TLtiTask *ltiTask, bool enforceAttemptLimits);

    [[nodiscard]] bool start(int testNum, int resumeAttemptNum, const TTopicList &topics, const TSyllabusList &syllabi,
                             bool previewMode);
    void updateToolBar() override;
    // The introduction the start shows (kept for the owner's and the tests' reading).
    QString introduction() const { return m_introduction; }

    // The media sentence of an introduction or a media question for a size in kilobytes.
    static QString mediaSizeText(int kilobytes, bool test);

    // Replaces the introduction box (tests answer it without a window): true to go on.
    using IntroductionAnswer = std::function<bool(const QString &title, const QString &text)>;
    static void setIntroductionAnswer(IntroductionAnswer answer);

public slots:
    void countdownTicking() override;

private:
    QString m_introduction;
};

// The tool-bar lines of a running test, shared by the stand-alone test and a course's test entries.
void fillTestToolBar(TTestRunnerBase &runner);
void fillTestTimerLines(TTestRunnerBase &runner);
