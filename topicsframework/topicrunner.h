#pragma once
// Runs one drill on a drill page: prepares the sound for each question, plays it after a short delay,
// replays it on request, collects the answer through its subclass, shows the result and retry pages
// and keeps the tempo the student chose (converted between simple and compound meters). It talks to
// the page only through signals. It carries a task result of its own and reports taskFinished, as the
// runtime's asynchronous tasks do.
#include "core/taskresult.h"
#include "soundmidi/midiplaynote.h"
#include "theory/notename.h"
#include "theory/timesigtype.h"
#include "topicsframework/drill.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class IDrillResultPage;
class QDialog;
class QWidget;
class TAppSession;
class TSMF;
class TSyllabus;

class TTopicRunner : public QObject
{
    Q_OBJECT
public:
    // Tempo and meter of playback.
    struct Tempo
    {
        int bpm = 90;
        int timeSig = TTimeSigClass::ts44;
        QString grouping = QStringLiteral("S");
        // The student has chosen a tempo: later questions keep it.
        bool userSet = false;
    };

    explicit TTopicRunner(QObject *parent = nullptr);
    ~TTopicRunner() override;

    virtual void startQuestion() = 0;
    virtual void presentQuestion() {}
    // Why the entered answer is incomplete; empty when it is complete.
    virtual QString answerIncompleteText() { return QString(); }
    virtual void storeAnswer() {}
    virtual void stopAnswer() {}
    virtual void setDrill(TDrill *newDrill) { drill = newDrill; }

    // The topic's drill made through the session's topic manager and set up for the session.
    static TDrill *createDrill(int topicNumber, const TSyllabus &syllabus, TAppSession &session, QObject *parent);

    void prepareQuestion();
    void startQuestionPlayback();
    void showQuestion(bool play);
    void retryQuestion();
    void stopQuestion();
    void setTempo(int bpm, int timeSig, const QString &grouping);
    void setTempoFromSmf(const TSMF &file);
    void resetTempo();
    void playNotes(const TMidiPlayNoteList &notes);
    // A note sequence written in the play-string language ("O5L4CDE").
    void playSequence(const QString &sequence);
    void playSmf(const TSMF &file, bool useFileTempo);
    void playMultipleSmf(const QList<TSMF *> &files, bool useFileTempo);
    bool usesMidiKeyboard() const;
    void showResult(const QString &title, int soundFlag);
    // The full-screen retry page, made on first use with the parent as its owner and kept for later
    // questions, shown maximised and run modally; retryFinished tells whether the student retries.
    void showRetry(QWidget *parent);
    static void setHighlightStyle(QWidget *widget);
    static void setNormalStyle(QWidget *widget);

    const Tempo &tempo() const { return m_tempo; }
    TTaskResult taskResult;

    QTimer delayTimer;
    QPointer<TDrill> drill;
    bool replayPresentsQuestion = false;
    bool suppressPlayback = false;
    QPointer<QDialog> retryPage;

signals:
    void taskFinished();
    void activateDrillPage();
    void answerIncomplete(const QString &message);
    void answerSubmitted();
    void updateReplayButton(int remaining);
    void resultFinished();
    void retryFinished(bool retry);
    void clearControllerSignal(const TPitchList *pitch, bool editable, bool centre);
    void setDrillPageVisible();
    void submitStartEnabled(bool enabled);

public slots:
    void replayQuestion();
    void submitAnswer();
    void userSetTempo(int tempo);
    virtual void startAnswer() {}

protected slots:
    virtual void delayedPlayQuestionSlot() {}

private:
    void applyTempo();
    int remainingReplays() const;

    Tempo m_tempo;
};
