#pragma once
// Practice of one topic: the student chooses a syllabus and level, the level's media are fetched,
// and questions follow one another until the student stops. Each answer is checked and counted, a
// wrong one may be retried, the result page shows it, and the class's rules may advise a move to
// another level. Each counted answer, and the time since the previous write, is added at once to the
// student's statistics of the day (G_STATS, G_STATS_QUESTION) and the level kept as the student's
// progress (G_PROGRESS), so that a stop of the program loses at most the question open at the time;
// the level run's end writes what is left and reports a failure.
#include "runtime/task.h"
#include "theory/scorecounts.h"

#include <QDateTime>
#include <QString>
#include <QPointer>

#include <functional>

class QWidget;
class TActivityToolBar;
class TAppSession;
class TClass;
class TDrill;
class TLessonRunner;
class TQuestionRunner;
class TRunClock;
class TTopicLevel;

class TPractiseRunner : public TAsyncTask
{
    Q_OBJECT
public:
    // The parent window is the runner's Qt parent and the owner of its boxes and dialogs; the
    // anchor is where drill windows are placed.
    TPractiseRunner(TAppSession *session, QWidget *parent, QWidget *anchorWindow, TLessonRunner *lessonRunner,
                    TActivityToolBar *toolBar);
    ~TPractiseRunner() override;

    // Makes the topic's drill and opens the level choice; false when the topic has no drill.
    [[nodiscard]] bool start(int syllabusNum, int topicNum);
    // Rebuilds the tool bar texts (after a language change).
    void refreshDisplay() override;

    // Today's date and the time spent come from this clock (tests drive their own).
    void setClock(TRunClock *clock);

    // The score lines of the tool bar by the settings' score display, and the tempo, metronome and
    // speaker controls of a drill; shared with the single drill.
    static void scoreLines(const TDrill &drill, QString &first, QString &second);
    static void showDrillControls(TActivityToolBar &toolBar, const TDrill &drill);
    // The retry offered after a wrong answer, shared with the single drill. stillRunning tells, after
    // the modal retry page, whether the caller's run survived it; rescored refreshes its score.
    enum class RetryStep { NotOffered, Declined, Retried, Abandoned };
    static RetryStep offerRetry(TDrill *drill, TQuestionRunner *questionRunner, const TClass *cls,
                                const std::function<bool()> &stillRunning, const std::function<void()> &rescored);

    TDrill *drill() const { return m_drill; }
    TQuestionRunner *questionRunner() const { return m_questionRunner; }
    QWidget *levelChooser() const { return m_levelChooser; }
    bool adviceDeclined() const { return m_adviceDeclined; }
    // The topic whose statistics were written; 0 until then.
    int lastTopicNum() const { return m_lastTopicNum; }
    bool finished() const { return m_finished; }

signals:
    void showActivityToolBar();

public slots:
    void levelChooseFinished(int code);
    bool fetchContent(TTopicLevel *level);
    void nextLevel();
    void previousLevel();
    void questionEnded(int code);

private:
    bool startLevel();
    void runNextQuestion();
    void updateScoreDisplay();
    bool savePracticeScore();
    // Whether this run's results are kept (a stored user, not a custom level).
    bool keepsStatistics() const;
    // Writes the answers counted since the last write, quietly.
    void saveAnswersSoFar();
    bool writeStatistics(TTaskResult &failure);
    bool writeStatisticsOnce(TTaskResult &outcome);
    // The topic the statistics and progress are kept under.
    int statisticsTopicNum() const;
    void changeLevel(bool up);
    void finish();
    QWidget *boxParent() const;

    TDrill *m_drill = nullptr;
    bool m_adviceDeclined = false;
    QPointer<QWidget> m_levelChooser;
    QWidget *m_parentWidget = nullptr;
    TQuestionRunner *m_questionRunner = nullptr;
    TAppSession *m_session = nullptr;
    QDateTime m_startTime;
    qint64 m_startMonotonic = 0;
    // What of the level run is in the database: its counts, its time up to this monotonic moment, and
    // the first so many library questions asked.
    TScoreCounts m_written;
    qint64 m_writtenUntil = 0;
    int m_writtenQuestions = 0;
    int m_lastTopicNum = 0;
    QPointer<TLessonRunner> m_lessonRunner;
    QPointer<TActivityToolBar> m_toolBar;
    TRunClock *m_clock = nullptr;
    bool m_finished = false;
};
