#pragma once
// The polyrhythms drill window: the pattern as a two-part score (or its right-hand part alone), the
// looping metronome, and taps recorded per hand: for the right hand alone the space bar or any mouse
// button, for both hands F and J or the left and right mouse buttons; MIDI keys from middle C up tap
// the right hand, below it the left. No buttons: a long enough pause after the last tap submits.
#include "runtime/drillform.h"
#include "theory/notename.h"

class QLabel;
class QToolButton;
class TBeatCount;
class TDrillButtonBox;
class TMPolRhyDrill;
class TNotation;

class TMPolRhyDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMPolRhyDrillForm(TMPolRhyDrill *drill, QWidget *parent);

    void retranslate() override;
    QString isAnswerComplete() override { return QString(); }
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override {}
    void connectInput() override;
    void disconnectInput() override;

    int stopGap() const { return m_stopGap; }

    TMPolRhyDrill *polyDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    // The metronome's beats counted on screen.
    TBeatCount *beatCount = nullptr;
    QLabel *lblInstructionTaps = nullptr;
    QLabel *lblInstructionTapsTwoHands = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void noteOn(TNoteName noteName, int octave);
    void metronomeSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_stopGap = 0;
    QMetaObject::Connection m_noteOnConnection;
};
