/*
 * Builds a one-octave piano panel and sounds each key that is pressed. The constructor places the
 * piano in a boxed, fixed-size row above a sound type group. It connects the slots by object name
 * and prepares the tone generator. on_piano_pianoEvent plays a MIDI string or a sine tone when a
 * key goes down and stops sound when it is released. on_useSineWave_toggled enables the tuning
 * controls only for the sine option.
 */
#include "topics/reading/panels/absolutepitchpanel.h"

#include "instruments/devices/pianowidget.h"
#include "topics/reading/panels/panelsupport.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

TAAbsPitInfoWidget::TAAbsPitInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TAAbsPitInfoWidget"));
    resize(470, 387);
    setTitle(tr("Click a key to hear the corresponding pitch"));

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    QMargins margins = column->contentsMargins();
    margins.setBottom(0);
    column->setContentsMargins(margins);

    auto *pianoRow = new QHBoxLayout;
    pianoRow->setObjectName(QStringLiteral("horizontalLayout"));
    // The fixed size constraint holds the row at its size hint, so the piano does not stretch and
    // the expanding spacers center it.
    pianoRow->setSizeConstraint(QLayout::SetFixedSize);
    pianoRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(3);
    frame->setMinimumSize(10, 0);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    frameRow->setSizeConstraint(QLayout::SetFixedSize);
    frameRow->setContentsMargins(0, 0, 0, 0);
    m_piano = new TPianoWidgetDesktop(frame);
    // connectSlotsByName links on_piano_pianoEvent through the object name "piano", so renaming it
    // breaks key handling; the same applies to "useSineWave".
    m_piano->setObjectName(QStringLiteral("piano"));
    m_piano->setFrameShape(QFrame::Box);
    m_piano->setFrameShadow(QFrame::Plain);
    m_piano->setLineWidth(1);
    m_piano->setOneOctave(true);
    frameRow->addWidget(m_piano);
    pianoRow->addWidget(frame);
    pianoRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(pianoRow);

    auto *soundGroup = new QGroupBox(this);
    soundGroup->setObjectName(QStringLiteral("SoundGroup"));
    soundGroup->setTitle(tr("Sound type"));
    auto *soundColumn = new QVBoxLayout(soundGroup);
    soundColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    m_useMidi = new QRadioButton(tr("MIDI"), soundGroup);
    m_useMidi->setObjectName(QStringLiteral("useMidi"));
    soundColumn->addWidget(m_useMidi);
    auto *sineRow = new QHBoxLayout;
    sineRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_useSineWave = new QRadioButton(tr("Sine wave"), soundGroup);
    m_useSineWave->setObjectName(QStringLiteral("useSineWave"));
    sineRow->addWidget(m_useSineWave);
    sineRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_lblTuning = new QLabel(tr("Tuning of A:"), soundGroup);
    m_lblTuning->setObjectName(QStringLiteral("lblTuning"));
    sineRow->addWidget(m_lblTuning);
    m_tuning = new QSpinBox(soundGroup);
    m_tuning->setObjectName(QStringLiteral("tuning"));
    // The tuning of A is limited to 435 to 445 Hz and starts at 440.
    m_tuning->setRange(435, 445);
    m_tuning->setValue(440);
    sineRow->addWidget(m_tuning);
    auto *hz = new QLabel(tr("Hz"), soundGroup);
    hz->setObjectName(QStringLiteral("label_2"));
    sineRow->addWidget(hz);
    soundColumn->addLayout(sineRow);
    column->addWidget(soundGroup);

    // This must run after all the named children exist, or the on_ slots stay unconnected.
    QMetaObject::connectSlotsByName(this);

    // The output device and envelope are set once here; each key press then changes only the
    // tuning, partial and volume.
    m_tone.selectOutputDevice(0);
    m_tone.setEnvelope(5, 5, 5, 50, 5);
    m_tone.setEnvelopeEnabled(true);
    m_tone.setDuration(500);

    // Checking MIDI leaves the sine button unchecked, so it emits no toggled signal. The tuning
    // controls are therefore disabled here by hand.
    m_useMidi->setChecked(true);
    m_lblTuning->setEnabled(false);
    m_tuning->setEnabled(false);
}

TAAbsPitInfoWidget::~TAAbsPitInfoWidget() = default;

void TAAbsPitInfoWidget::on_useSineWave_toggled(bool checked)
{
    m_lblTuning->setEnabled(checked);
    m_tuning->setEnabled(checked);
}

void TAAbsPitInfoWidget::on_piano_pianoEvent(TNoteName noteName, int octave, int velocity)
{
    const int number = noteNumber(noteName, octave);
    // A velocity of 0 marks a key release, and nothing new is played.
    if (velocity == 0) {
        panels::stopSound();
        return;
    }
    if (m_useMidi->isChecked()) {
        // Four half notes: the key sounds for two whole notes unless it is let go first.
        QString text = QStringLiteral("L2");
        // For note number n this builds "L2" followed by "Nn" four times; for example, 60 gives
        // "L2N60N60N60N60".
        for (int i = 0; i < 4; ++i)
            text += QLatin1Char('N') + QString::number(number);
        TMidiPlay *player = TAudioSystem::instance()->midiPlay();
        // Any string still playing is stopped first, so key presses do not overlap.
        player->stop();
        player->setOutputOpen(true);
        player->playString(text);
        return;
    }
    // The tuning is read on every press, so a spin box change takes effect at the next key.
    m_tone.setTuningA(float(m_tuning->value()));
    m_tone.setPartial(0, false, 100, TToneGen::wfSine, float(number));
    m_tone.setVolume(40);
    m_tone.play();
}
