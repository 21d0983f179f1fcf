#pragma once
// The base of every drill window. A drill window shows one question at a time of its drill and lets the
// student answer it: the question runner creates it, places it against an anchor window, connects its
// note input and starts each question; the window reports the end of every question through
// questionEnded (0 answered, 3 window closed, 5 and 6 the activity's or the entry's time ran out).
//
// TDrillServices is what a drill window offers its drill and the runtime: the question-specific
// operations each topic window implements and the state every question shares (whether the student may
// answer, how the question ended, the delayed first playing and the student's tempo). TDrillForm adds
// the buttons, the key handling, the ending of questions from outside, and its placement against the
// anchor with the docked on-screen piano, guitar and solfege windows.
#include "runtime/screendevices.h"
#include "soundmidi/midiplaynote.h"
#include "theory/timesigtype.h"
#include "ui/velnorform.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

class QAbstractButton;
class TDrill;
class TNotation;
class TSMF;
class TTaskResult;

class TDrillServices
{
public:
    // Result codes of a question.
    enum ResultCode { rcAnswered = 0, rcClosed = 3, rcActivityExpired = 5, rcEntryExpired = 6 };

    TDrillServices(TDrill *drill, QWidget *window);
    virtual ~TDrillServices();
    TDrillServices(const TDrillServices &) = delete;
    TDrillServices &operator=(const TDrillServices &) = delete;

    // ---- what each window implements
    virtual void updateReplayButton() = 0;
    // What is missing from the answer; empty when it is complete.
    virtual QString isAnswerComplete();
    virtual void playQuestion();
    virtual void showDrill() = 0;
    // Clears the answer controls for a new attempt; keeps the answer while keepAnswer is set.
    virtual void resetAnswer();
    // Copies the student's answer from the controls into the drill.
    virtual void storeAnswer();
    virtual bool startQuestion(TTaskResult &result) = 0;
    // Records the student's tempo from the tool bar.
    virtual void setTempo(int tempo);

    // ---- tempo
    // Back to 90 in 4/4 without a student tempo.
    void resetTempo();
    // The student's tempo, else the default.
    int tempo() const { return userTempo != 0 ? userTempo : defaultTempo; }
    // Stops the player and sets its tempo: the student's tempo (converted between simple and compound
    // metres) replaces the given one.
    void setPlayTempo(int tempo, TTimeSig timeSig, const QString &grouping);
    void setPlayTempoFromMidi(const TSMF &file, const QString &grouping);
    void applyDefaultTempo();
    // The tempo setPlayTempo hands to the player for a question's tempo and time signature.
    static int convertedTempo(int questionTempo, TTimeSig questionTimeSig, int userTempo, TTimeSig userTimeSig);

    // ---- sound helpers
    void playMidiSequence(const TSMF &file, bool includePercussion, bool takeFileTempo);
    void playMidiSequences(const QList<TSMF *> &files, bool includePercussion, bool takeFileTempo);
    void playNoteList(const TMidiPlayNoteList &notes);
    void playNote(const TMidiPlayNote &note);
    // Plays the question after the configured delay, or at once after a replay or in a retry.
    void startQuestionPlayback();
    // Stops all sound and plays the question again in 2 s.
    void replayQuestionLater();
    void stopSound();
    void stopWaveSound();
    void connectDelayTimer(QObject *receiver, const char *slot);
    // The settings allow MIDI input and the drill's class the MIDI keyboard.
    bool useMidiInput() const;
    // Reopen or retry the question without activating windows or devices.
    void reopenQuestion(bool clearAnswer);
    void retryQuestion();

    static void setCorrectStyle(QWidget *widget);
    static void clearStyle(QWidget *widget);

    // ---- shared state
    bool answering = false;
    int resultCode = rcAnswered;
    QWidget *widget = nullptr;
    QTimer delayTimer;
    int defaultTempo = 90;
    TTimeSig defaultTimeSig = TTimeSigClass::ts44;
    int userTempo = 0;
    TTimeSig userTimeSig = TTimeSigClass::tsNone;
    TDrill *drill = nullptr;
    bool replayRestartsAnswer = false;
    bool keepAnswer = false;
};

class TDrillForm : public TVelnorShowForm, public TDrillServices
{
    Q_OBJECT
public:
    // Margins and sizes of the placement.
    static constexpr int placementMargin = 20;
    static constexpr int enlargedWidth = 1120;
    static constexpr int enlargedHeight = 800;
    static constexpr int scaleDegreeTopic = 113;
    // The frame of a drill window: a top-level dialog over the main window with a title and a close
    // button only. Not of fixed size: a window sized for its music grows with it.
    static constexpr Qt::WindowFlags drillWindowFlags =
        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

    TDrillForm(TDrill *drill, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TDrillForm() override;

    // ---- wiring by the question runner
    void setAnchorWindow(QWidget *anchor);
    QWidget *anchorWindow() const { return m_anchorWindow; }
    void setScreenDevices(IScreenDevices *devices) { m_screenDevices = devices; }
    IScreenDevices *screenDevices() const { return m_screenDevices; }
    void setInputConnected(bool connected);
    bool inputConnected() const { return m_inputConnected; }

    // ---- questions
    bool startQuestion(TTaskResult &result) override;
    void updateReplayButton() override;
    // Ends the question from outside; the answering state it had.
    bool endQuestion(int code);
    // A warning over the open question; false (nothing shown) while the student is not answering.
    bool showTimerWarning(const QString &text);
    void resumeQuestion(bool clearAnswer);
    void retryQuestion();
    void hideScreenDevices();
    void showSoundSettings();
    void setTempo(int tempo) override;

    virtual void replayQuestion();
    virtual void submitAnswer();
    virtual void playAnswer();
    virtual void clearAnswer();
    // After an answer is accepted and before it is stored.
    virtual void acceptAnswer();
    virtual void connectInput();
    virtual void disconnectInput();

    // ---- placement
    void adjustPlacement();
    // Fits the window with the requested client size into the anchor.
    void fitToAnchor(int width, int height);
    void setLayoutMode(int mode, bool compact, int compactHeight);
    // Once the window is laid out, makes it taller by what the notation's music needs beyond its
    // view, as far as the anchor allows, so that the music shows without scrolling.
    void fitNotationLater(TNotation *notation);
    int layoutMode() const { return m_layoutMode; }
    QSize rememberedSize() const { return m_rememberedSize; }
    bool placedOnce() const { return m_placedOnce; }
    void setKeyboardWindow(QWidget *window, bool dropSolfege);
    void setSolfegeWindow(QWidget *window);
    void clearDockedWindows();
    QWidget *keyboardWindow() const { return m_keyboardWindow; }
    QWidget *solfegeWindow() const { return m_solfegeWindow; }
    // Bottom centre of the available area of the window's screen, 21 px above its bottom.
    static void placeToolWindow(QWidget *window);
    void placeResultWindow(QWidget *resultWindow);
    void fitResultWindow(QWidget *resultWindow, const QSize &size);

signals:
    void questionEnded(int drillResult);

public slots:
    void delayedPlayQuestionSlot();

public:
    // The clicks of the children "btnHelp" and "drillButtons", connected when the window is polished.
    virtual void on_btnHelp_clicked();
    virtual void on_drillButtons_clicked(QAbstractButton *button);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // Shows, raises and activates the window with answering back on.
    void reopenWindow();
    void activateDrillWindow();
    bool dockedVisible(const QPointer<QWidget> &window) const;

    void connectChildren();

    bool m_childrenConnected = false;
    bool m_inputConnected = false;
    bool m_placedOnce = false;
    bool m_placedUnframed = false;
    QPointer<QWidget> m_anchorWindow;
    QPointer<QWidget> m_solfegeWindow;
    QPointer<QWidget> m_keyboardWindow;
    QSize m_rememberedSize{-1, -1};
    int m_layoutMode = -1;
    QPointer<IScreenDevices> m_screenDevices;
};
