/*
 * Declares the course runner on top of TCourseRunnerBase, adding a lesson viewer and an activity
 * tool bar. Both are held through QPointer, so a destroyed widget reads back as null. The public
 * slots are the entry points for countdown, drill, lesson and test events. runState and
 * gotoEntryNum are plain public fields, so any holder of the runner can read or set them between
 * those calls.
 */
#pragma once
// Runs one course for the signed-in student: drills, library questions, lessons, tests and display
// pages in order, with the course's and the entries' time limits, its attempt limit and a restart
// state from which an interrupted attempt resumes.
#include "runtime/course/courserunnerbase.h"
#include "topicsframework/topic.h"

#include <QPointer>

class TActivityToolBar;
class TLessonViewer;
class TSyllabusList;

class TCourseRunner : public TCourseRunnerBase
{
    Q_OBJECT
public:
    // The values are numbered explicitly because runState stores them as a plain int, so
    // comparisons go by these numbers.
    enum RunState {
        Normal = 0, RepeatEntry = 1, BackToLessons = 2, Exit = 3, Finished = 4, CourseTimedOut = 5,
        EntryTimedOut = 6, GotoEntry = 7, QuestionFailed = 8, TestFailed = 9
    };

    TCourseRunner(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow, TActivityToolBar *toolBar,
                  TLtiTask *ltiTask, bool enforceAttemptLimits);
    ~TCourseRunner() override;

    // Marked nodiscard, so a caller has to look at a false return instead of carrying on with a
    // runner that did not start.
    [[nodiscard]] bool start(int courseNum, int resumeAttemptNum, const TTopicList &topics, const TSyllabusList &syllabi,
                             bool previewMode);
    QString resumableLabel() const;
    void refreshDisplay() override;
    int lessonBlockStart() const;
    bool finishedRun() const { return m_finished; }
    TLessonViewer *lessonViewer() const { return m_lessonViewer; }
    TActivityToolBar *toolBar() const { return m_toolBar; }

    // Defaults to 0 and is meant to be read alongside runState rather than on its own.
    int gotoEntryNum = 0;
    // Declared as int rather than RunState, so any integer can be stored here. It starts at
    // Normal.
    int runState = Normal;

public slots:
    void activateEntryWindow() override;
    void countdownExpired(int level);
    void countdownShowWarning(int level);
    void countdownTicking();
    void gotoEntry(int n);
    void drillQuestionEnded(int code);
    void lessonNext();
    void lessonPrevious();
    void lessonFinished(int r);
    void testFinished();

private:
    bool readCourse(int courseNum);
    bool loadCourse(const TTopicList &topics, const TSyllabusList &syllabi);
    bool checkAttempts(int resumeAttemptNum);
    bool startEntry();
    bool setupDrillEntry();
    bool startTestEntry();
    void showLessonViewer();
    void endEntry(int code);
    void endCurrentActivity();
    void finishRun(const QString &text);
    void finishCompleted();
    void finishTimedOut();
    void repeatTimedOutEntry();
    void countAnswer();
    void showStarting();
    void showDisplayPart();
    void showLessonPart(const QString &title);
    void showDrillStatus();
    void showTimerTexts();
    void clearToolBar(const QString &partLine);
    void runEnded();

    // QPointer turns null on its own when the viewer is destroyed elsewhere, so check it before
    // each use.
    QPointer<TLessonViewer> m_lessonViewer;
    QPointer<TActivityToolBar> m_toolBar;
    bool m_finished = false;
};
