#pragma once
// What the main window needs of the runners of the student's activities (practice with its lesson
// runner, a single drill, a course, a test). The drill runtime's runners are wrapped in this shape
// and made through the factories of TShellRegistry.
#include "core/taskresult.h"

#include <QObject>
#include <QPointer>

class TCourseEntry;
class TLtiTask;

class TActivityRunner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TActivityRunner() override;

    // Practice of a topic; false when it could not start (the result says why).
    virtual bool startPractice(int syllabusNum, int topicNum);
    // One course entry, or one library question, as a single drill.
    virtual bool startEntry(const TCourseEntry *entry);
    virtual bool startQuestion(int questionNum);
    // A course or test run: fills the result; code 0 means the run goes on.
    virtual void startCourse(int courseNum, int resumeAttemptNum, bool previewMode);
    virtual void retranslate();

    TTaskResult &result() { return m_result; }
    // Positive once the runner stored results (the practice statistics row, the course result row);
    // a runner that stores them as it goes answers from its own state.
    virtual int resultKey() const { return m_resultKey; }
    void setResultKey(int key) { m_resultKey = key; }
    // The learning-platform task the run was given (course and test runs), or null.
    TLtiTask *ltiTask() const { return m_ltiTask; }
    void setLtiTask(TLtiTask *task) { m_ltiTask = task; }

signals:
    void showActivityToolBar();
    void taskFinished();

protected:
    TTaskResult m_result;
    int m_resultKey = 0;
    TLtiTask *m_ltiTask = nullptr;
};

// A drill-runtime runner wrapped for the main window: the runner ends with its wrapper (the main
// window deletes the wrapper later, so the runner is never inside its own slot then), its tool-bar
// request and its end reach the main window, and a language change refreshes what it shows.
template <class Runner>
class TRuntimeActivity : public TActivityRunner
{
public:
    TRuntimeActivity(Runner *runner, QObject *parent) : TActivityRunner(parent), m_runner(runner)
    {
        connect(runner, &Runner::showActivityToolBar, this, &TActivityRunner::showActivityToolBar);
        connect(runner, &Runner::taskFinished, this, [this] {
            runnerFinished();
            emit taskFinished();
        });
    }
    ~TRuntimeActivity() override { delete m_runner.data(); }

    void retranslate() override
    {
        if (m_runner)
            m_runner->refreshDisplay();
    }
    Runner *runner() const { return m_runner; }

protected:
    // What the wrapper takes from the runner before the main window hears of the end.
    virtual void runnerFinished() {}

    QPointer<Runner> m_runner;
};
