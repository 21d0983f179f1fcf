#pragma once
// Puts the questions of one activity on the screen, one at a time. The activity runner hands it a
// drill; for each question it shows the topic's drill window, or the library-question window for a
// teacher's library question, and relays the window's end of question (queued) as its own
// questionEnded(int): 0 answered, 3 window closed, 5 and 6 time ran out. It keeps at most those two
// windows, reusing them for every question of the drill; the one not in use is hidden and cut off from
// note input. It owns the activity's on-screen answer devices and shows the shared result page in its
// modal window after an answer.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class IScreenDevices;
class QWidget;
class TAppSession;
class TDrill;
class TDrillForm;
class TTaskResult;

class TQuestionRunner : public QObject
{
    Q_OBJECT
public:
    // Makes the library-question drill window for a drill (installed by the module that has it).
    using LibraryFormFactory = std::function<TDrillForm *(TDrill *drill, QWidget *parent)>;
    static void setLibraryFormFactory(LibraryFormFactory factory);

    TQuestionRunner(TAppSession *session, QWidget *parentWidget, QWidget *anchorWindow, QObject *parent = nullptr);
    ~TQuestionRunner() override;

    // Drops both drill windows (deleted later) and watches the drill (may be null).
    void setDrill(TDrill *drill);
    TDrill *drill() const;
    // The same without a new drill.
    void clear();
    void resetScores();
    void resetDrillWindows();

    // Shows the next question; false with the reason in the result when no window could be made or
    // the question could not be started.
    bool runQuestion(TTaskResult &result);
    // Ends the open question from outside (5, 6: time ran out); false without a window.
    bool endQuestion(int code);
    // A warning over the open question while it is paused; false without a window.
    bool showMessage(const QString &text);
    void resumeQuestion(bool clearAnswer);
    void retryQuestion();
    void hideScreenDevices();
    void hideDrill();
    // The result of the last answer in the modal result window; true when the student chose to go on.
    // playFeedbackSound is false when a retry dialog has already played the wrong-answer sound.
    bool showResult(const QString &buttonText, bool playFeedbackSound, bool closable);

    // Relays of the activity tool bar.
    void setTempo(int tempo);
    void setMetronome(bool on);
    void showSoundSettings();
    void connectControllerButtons(QObject *toolBar);

    TDrillForm *currentForm() const;
    TDrillForm *topicForm() const;
    TDrillForm *libraryForm() const;
    bool libraryActive() const { return m_libraryActive; }
    IScreenDevices *screenDevices() const { return m_screenDevices; }
    QWidget *anchorWindow() const { return m_anchorWindow; }

signals:
    void questionEnded(int code);

private:
    void dropForms();
    void wireForm(TDrillForm *form);

    TAppSession *m_session = nullptr;
    QPointer<TDrill> m_drill;
    QPointer<TDrillForm> m_topicForm;
    QPointer<TDrillForm> m_libraryForm;
    bool m_libraryActive = false;
    QWidget *m_parentWidget = nullptr;
    QWidget *m_anchorWindow = nullptr;
    IScreenDevices *m_screenDevices = nullptr;
};
