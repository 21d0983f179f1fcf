#pragma once
// One drill outside a course: a drill entry (topic, syllabus and level), a list of library questions,
// or one library question. Questions follow one another with the result page after every answer
// ("Run again") until the student leaves; no level choice, no level advice, nothing written.
#include "runtime/task.h"

#include <QPointer>

class QWidget;
class TActivityToolBar;
class TAppSession;
class TCourseEntry;
class TDrill;
class TQuestionRunner;

class TSingleDrillRunner : public TAsyncTask
{
    Q_OBJECT
public:
    TSingleDrillRunner(TAppSession *session, QWidget *parent, QWidget *anchorWindow, TActivityToolBar *toolBar);
    ~TSingleDrillRunner() override;

    // Runs the entry's drill, dropping any drill started before; false with the result filled.
    [[nodiscard]] bool start(const TCourseEntry &entry);
    // One library question as a drill of one question.
    [[nodiscard]] bool startQuestion(int questionNum);
    // Its tool bar texts stay as they are after a language change.
    void refreshDisplay() override {}

    TDrill *drill() const;
    TQuestionRunner *questionRunner() const { return m_questionRunner; }

signals:
    void showActivityToolBar();

public slots:
    void questionEnded(int code);

private:
    void updateScoreDisplay();
    void runNextQuestion();
    void finish();

    QPointer<TDrill> m_drill;
    QWidget *m_parentWidget = nullptr;
    TQuestionRunner *m_questionRunner = nullptr;
    TAppSession *m_session = nullptr;
    QPointer<TActivityToolBar> m_toolBar;
};
