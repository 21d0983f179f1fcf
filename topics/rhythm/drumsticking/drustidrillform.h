#pragma once
// The drum sticking drill window: the pattern once on a one-line staff with L and R under the notes and
// a repeat sign when it is tapped more than once, a looping metronome, and two-handed taps on the
// notation (F or the left button for the left hand, J or the right button for the right hand) or a MIDI
// keyboard (below middle C left, middle C and above right). No buttons: the window submits by itself
// once the student has stopped tapping.
#include "runtime/drillform.h"
#include "theory/notename.h"

class QLabel;
class QToolButton;
class TBeatCount;
class TDrillButtonBox;
class TMDruStiDrill;
class TNotation;

class TMDruStiDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMDruStiDrillForm(TMDruStiDrill *drill, QWidget *parent);

    void retranslate() override;
    QString isAnswerComplete() override { return QString(); }
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override {}
    void connectInput() override;
    void disconnectInput() override;

    TMDruStiDrill *stickingDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    // The metronome's beats counted on screen.
    TBeatCount *beatCount = nullptr;
    QLabel *tappingInstructions1 = nullptr;
    QLabel *tappingInstructions2 = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void noteOn(TNoteName noteName, int octave);
    void metronomeSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMetaObject::Connection m_noteOnConnection;
};
