#pragma once
// The runner of a test entry inside a course: the test's own entries, countdowns and results, started
// by the course runner when the entry is reached, which hears of its end through taskFinished.
#include "runtime/course/testrunnerbase.h"

class TCourseTestRunner : public TTestRunnerBase
{
    Q_OBJECT
public:
    TCourseTestRunner(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow, TActivityToolBar *toolBar,
                      TCourseRunnerState *owner);

    [[nodiscard]] bool startInCourse(TCourseRunnerEntry *runEntry, bool previewMode);
    void updateToolBar() override;

    // Replaces the resume and media questions (tests answer them without a window): true to go on.
    using Question = std::function<bool(const QString &title, const QString &text)>;
    static void setQuestionAnswer(Question answer);

public slots:
    void countdownTicking() override;

private:
    bool ask(const QString &text, const QString &yesText, const QString &noText);
    QPointer<TCourseRunnerState> m_owner;
};
