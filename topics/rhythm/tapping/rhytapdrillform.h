#pragma once
// The rhythm tapping drill window: the rhythm as notation under a one-line instruction, a looping
// metronome, and taps from the "Tap" button (mouse press, double click, space bar without auto-repeat)
// or any MIDI key. Tapping never submits: the window submits by itself at a metronome beat once the
// tapping question reports that the student has finished.
#include "runtime/drillform.h"

class QLabel;
class QToolButton;
class TBeatCount;
class TDrillButtonBox;
class TMRhyTapDrill;
class TNotation;

class TMRhyTapDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMRhyTapDrillForm(TMRhyTapDrill *drill, QWidget *parent);

    void retranslate() override;
    QString isAnswerComplete() override { return QString(); }
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override {}
    void submitAnswer() override {}
    void connectInput() override;
    void disconnectInput() override;

    QPushButton *tapButton() const;

    TMRhyTapDrill *tapDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    // The metronome's beats counted on screen.
    TBeatCount *beatCount = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void noteOn();
    void metronomeSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMetaObject::Connection m_noteOnConnection;
};
