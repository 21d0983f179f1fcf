#pragma once
// The absolute pitch panel of lesson pages: a one-octave piano whose keys sound their pitch while held,
// as MIDI notes or as a sine tone whose A can be tuned between 435 and 445 Hz.
#include "soundwidgets/tonegen.h"
#include "theory/notename.h"

#include <QGroupBox>

class QLabel;
class QRadioButton;
class QSpinBox;
class TPianoWidgetDesktop;

class TAAbsPitInfoWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit TAAbsPitInfoWidget(QWidget *parent = nullptr);
    ~TAAbsPitInfoWidget() override;

    const TToneGen &toneGenerator() const { return m_tone; }

public slots:
    void on_piano_pianoEvent(TNoteName noteName, int octave, int velocity);
    void on_useSineWave_toggled(bool checked);

private:
    TToneGen m_tone;
    TPianoWidgetDesktop *m_piano = nullptr;
    QRadioButton *m_useMidi = nullptr;
    QRadioButton *m_useSineWave = nullptr;
    QLabel *m_lblTuning = nullptr;
    QSpinBox *m_tuning = nullptr;
};
