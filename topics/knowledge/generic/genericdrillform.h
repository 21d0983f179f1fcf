#pragma once
// The drill window of teachers' library questions: multiple choice (text, image, notation, audio or MIDI
// choices), free text, notation entry (notes, highlighted notes or bars, figured-bass or jazz chord
// symbols) and rhythm tapping. It lays out what the drill's library-question state prepared, plays the
// starting sound and the prompt in turn, and writes the student's answer back into that state.
#include "runtime/drillform.h"
#include "theory/notename.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QFrame;
class TButtonGroup;
class TChoProButtons;
class TDrillButtonBox;
class TGenericDrillInfo;
class TJazChoProButtons;
class TLabelWidget;
class TNotation;
class TNotationController;
class TStackedWidget;
class TfrmNotePalette;

class TGenericDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TGenericDrillForm(TDrill *drill, QWidget *parent);
    ~TGenericDrillForm() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    void retranslate() override;

    void replayQuestion() override;
    void submitAnswer() override;
    void playAnswer() override;
    void clearAnswer() override;
    void connectInput() override;
    void disconnectInput() override;

    QString isAnswerComplete() override;
    void playQuestion() override;
    void resetAnswer() override;
    void showDrill() override;
    void storeAnswer() override;

    TGenericDrillInfo *info() const;
    bool isTapping() const { return m_tapping; }
    bool tapsClosed() const { return m_tapsClosed; }
    void tap();

    // ---- widgets
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    QScrollArea *scrollArea = nullptr;
    QFrame *main = nullptr;
    QVBoxLayout *scrollLayout = nullptr;
    TLabelWidget *drillImage = nullptr;
    TNotation *notationShow = nullptr;
    QLabel *questionText = nullptr;
    TStackedWidget *input = nullptr;
    QWidget *pageChoices = nullptr;
    QWidget *pageNotationEnter = nullptr;
    QWidget *pageTextEnter = nullptr;
    TNotation *notationEnter = nullptr;
    QTextEdit *textEdit = nullptr;
    TStackedWidget *chordPalettes = nullptr;
    TChoProButtons *figuredPalette = nullptr;
    TJazChoProButtons *jazzPalette = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *choiceButtons = nullptr;
    QList<TNotation *> choiceNotations;
    QPointer<QWidget> choicesContainer;
    TNotationController *controller = nullptr;

public slots:
    void choiceImageClicked();
    void choiceNotationClicked();
    void choiceRadioClicked(int id);
    void midiPlayStopped(bool aborted);
    void noteOn(TNoteName noteName, int octave);
    void tapDelayedStop();
    void tapMetronomeSlot();
    void wavePlayStopped(bool aborted);

private:
    void buildForm();
    void buildChoices();
    void removeChoices();
    void setupNotationEntry();
    void markNotationChoices(int index);
    void playPrompt();
    void startMetronome();
    void openMidiInput(bool listening);
    void finishTapping();

    int m_height = 0;
    int m_width = 0;
    int m_inputStretch = 1;
    bool m_tapping = false;
    bool m_tapsClosed = false;
    bool m_midiStopConnected = false;
    bool m_waveStopConnected = false;
    bool m_promptPending = false;
    bool m_promptPrepared = false;
    // The question has ended by itself once; a second end (delayed stop and metronome) is ignored.
    bool m_submitted = false;
    QTimer *m_tapStopTimer = nullptr;
    QMetaObject::Connection m_noteConnection;
    bool m_callbackConnected = false;
};
