#pragma once
// Runs the entries of one test attempt in order, question by question: counts every answer, shows
// feedback only when the test allows it, warns before time runs out, ends an entry or the whole test
// when its countdown expires, confirms an early exit, writes the results after every entry and at
// the end, and tells its owner when it is done. The stand-alone test and a course's test entries
// derive from it.
#include "runtime/course/courserunnerbase.h"
#include "topicsframework/topic.h"

#include <QPointer>

class TActivityToolBar;
class TDrillForm;
class TSyllabusList;

class TTestRunnerBase : public TCourseRunnerBase
{
    Q_OBJECT
public:
    enum EndCode { Running = 0, Exited = 3, AllDone = 4, TestTimedOut = 5, EntryTimedOut = 6, Failed = 8 };

    TTestRunnerBase(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow, TActivityToolBar *toolBar,
                    TLtiTask *ltiTask, bool enforceAttemptLimits);
    ~TTestRunnerBase() override;

    [[nodiscard]] bool validateTest(int testNum, const TTopicList &topics, const TSyllabusList &syllabi,
                                    int parentCourse, int parentEntry, const QString &parentName, bool parentResume);
    [[nodiscard]] bool prefetchMedia(int remainingSeconds, bool showTree);
    [[nodiscard]] bool runEntry();
    [[nodiscard]] bool writeResults();
    void finish();
    TDrillForm *currentDrillWindow() const;
    virtual void updateToolBar() = 0;

    TActivityToolBar *toolBar() const;
    int endCode = Running;
    bool finished() const { return m_finished; }

    // Makes the drill of library-question entries (the library module installs its own; until then a
    // plain drill that asks only the listed questions).
    using GenericDrillFactory = std::function<TDrill *(QObject *parent)>;
    static void setGenericDrillFactory(GenericDrillFactory factory);
    static TDrill *createGenericDrill(QObject *parent);
    // Shows the results of the attempt just finished (the reports module installs its single-test
    // results form; until then the runner says that the test is finished).
    using ResultsForm = std::function<void(TTestRunnerBase &runner)>;
    static void setResultsForm(ResultsForm form);

public slots:
    void countdownExpired(int level);
    void countdownShowWarning(int level);
    virtual void countdownTicking() = 0;
    void questionEnded(int code);
    void activateEntryWindow() override;

protected:
    QWidget *messageParent() const;
    QString testName() const { return course ? course->COURSE_NAME : QString(); }
    // Whether the test or any of its entries has a time limit.
    bool hasAnyTimeLimit() const;

private:
    void questionAnswered();
    void nextEntry();
    void entryOutOfTime();
    void confirmExit();
    void endWholeTest();
    bool timedOutMeanwhile();
    void countCurrentAnswer();
    void discardTimer();

    QPointer<TActivityToolBar> m_toolBar;
    bool m_finished = false;
};
