#pragma once
// The drum styles drill window: the part to tap as notation, a "Play" button whose first press (or the
// space bar, or a MIDI key) starts the recording after a count-in bar and whose later presses tap, and a
// preview of the question before tapping. One second after the recording's natural end the window
// submits by itself.
#include "runtime/drillform.h"

class QLabel;
class QPushButton;
class QToolButton;
class TBeatCount;
class TDrillButtonBox;
class TMDruStyDrill;
class TNotation;

class TMDruStyDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMDruStyDrillForm(TMDruStyDrill *drill, QWidget *parent);

    void retranslate() override;
    QString isAnswerComplete() override { return QString(); }
    void playQuestion() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override {}
    void replayQuestion() override;
    void submitAnswer() override {}
    void connectInput() override;
    void disconnectInput() override;

    QPushButton *tapButton() const;
    QPushButton *previewButton() const;

    TMDruStyDrill *stylesDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    // The metronome's beats counted on screen.
    TBeatCount *beatCount = nullptr;
    QLabel *tappingInstructions1 = nullptr;
    QLabel *tappingInstructions2 = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void delayedStop();
    void noteOn();
    void midiPlayStopped(bool aborted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectStopped(bool connectIt);

    QMetaObject::Connection m_noteOnConnection;
    // One submission per question, however often the player reports its end.
    bool m_stopPending = false;
};
