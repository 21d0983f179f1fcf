/*
 * The drum styles drill window: question notation, an on-screen beat count, instructions, and a
 * button box. The box's Submit button serves as the tap button, labelled Play and then Tap, and
 * its Replay button serves as preview. Presses and Space on the tap button (through eventFilter)
 * and MIDI note-ons (through connectInput) all go to noteOn. The first tap starts playback and
 * later taps are recorded as left-hand taps. When playback ends without being aborted, the answer
 * is submitted one second later. resetAnswer puts the window back in the waiting state.
 */
#include "topics/rhythm/drumstyles/drustydrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/midiplay.h"
#include "topics/rhythm/drumstyles/drustydrill.h"
#include "topics/rhythm/tapping/beatcount.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

TMDruStyDrillForm::TMDruStyDrillForm(TMDruStyDrill *drill, QWidget *parent) : TDrillForm(drill, parent, drillWindowFlags), stylesDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMDruStyDrillForm"));
    resize(624, 383);
    // As wide as the other tapping windows, so that a bar or two show on one line.
    setMinimumSize(770, 420);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp);
    gridLayout->addLayout(top, 0, 0);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(550, 150);
    gridLayout->addWidget(notation, 1, 0);
    gridLayout->setRowStretch(1, 1);
    beatCount = new TBeatCount(this);
    gridLayout->addWidget(beatCount, 2, 0);
    gridLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);
    tappingInstructions1 = new QLabel(this);
    tappingInstructions1->setObjectName(QStringLiteral("tappingInstructions1"));
    tappingInstructions1->setWordWrap(true);
    gridLayout->addWidget(tappingInstructions1, 4, 0);
    gridLayout->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 0);
    tappingInstructions2 = new QLabel(this);
    tappingInstructions2->setObjectName(QStringLiteral("tappingInstructions2"));
    tappingInstructions2->setWordWrap(true);
    gridLayout->addWidget(tappingInstructions2, 6, 0);
    gridLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 7, 0);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::Replay);
    gridLayout->addWidget(drillButtons, 8, 0);
    // Tells the drill that Space is a tap in this window.
    if (drill)
        drill->spaceIsInput = true;
    // Sends the tap button's presses and keys through eventFilter so that they become taps.
    tapButton()->installEventFilter(this);
    retranslate();
}

QPushButton *TMDruStyDrillForm::tapButton() const
{
    return drillButtons->button(TDrillButtonBox::Submit);
}

QPushButton *TMDruStyDrillForm::previewButton() const
{
    return drillButtons->button(TDrillButtonBox::Replay);
}

void TMDruStyDrillForm::retranslate()
{
    instructions->setText(tr("instructions placeholder"));
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp->setText(QStringLiteral("..."));
    tappingInstructions1->setText(tr("extra tapping instructions 1 placeholder"));
    tappingInstructions1->setProperty("style", tr("topicInstructions2"));
    tappingInstructions2->setText(tr("extra tapping instructions 2 placeholder"));
    tappingInstructions2->setProperty("style", tr("topicInstructions2"));
    // The label follows the tapping state: Tap once a run has started, Play before that.
    tapButton()->setText(stylesDrill && stylesDrill->tapping.started ? tr("Tap") : tr("Play"));
    previewButton()->setText(tr("&Preview the Question"));
}

void TMDruStyDrillForm::playQuestion()
{
    // Every event of the recording is a drum on channel 10: percussion must sound.
    playMidiSequence(stylesDrill->playedSequence, true, false);
    // The recording opens with its count-in bar: counted from its first beat.
    beatCount->start(TBeatCount::CountedBeats);
}

void TMDruStyDrillForm::showDrill()
{
    notation->clear();
    TNotationScore *score = notation->score();
    score->justified = bkMulti;
    score->defaultClefType = stylesDrill->clef;
    score->setKeySignature(stylesDrill->keySignature);
    score->defaultTimeSig = stylesDrill->timeSig;
    score->defaultBeatGrouping = stylesDrill->grouping.beat;
    score->defaultBeamGrouping = stylesDrill->grouping.beam;
    TNotationPart *part = score->addPart(-1);
    part->addPlayNotes(stylesDrill->expectedNotes, score, 0, 0, true);
    part->setStaffLines(stylesDrill->staffLines, -1);
    notation->refresh();
    // Longer styles take the enlarged window, so that their systems show without scrolling.
    const int bars = std::max(1, score->barCount());
    setLayoutMode(bars, bars < 3, 420);
    fitNotationLater(notation);
    instructions->setText(stylesDrill->questionText);
    tappingInstructions1->setText(TDrill::tapSpacebarText());
    // A measure is a bar in British terms.
    tappingInstructions2->setText(stylesDrill->options.rhythmUS()
                                      ? tr("Tap once to start and a count-in will play for one measure.")
                                      : tr("Tap once to start and a count-in will play for one bar."));
    // Playback speed is taken from the recording's own tempo.
    setPlayTempoFromMidi(stylesDrill->playedSequence, QStringLiteral("S"));
    resetAnswer();
}

void TMDruStyDrillForm::resetAnswer()
{
    // Clears earlier taps and stops listening for the end of playback, so a stale stop cannot
    // submit the new question.
    stylesDrill->tapping.clearTaps();
    connectStopped(false);
    m_stopPending = false;
    previewButton()->setEnabled(true);
    tapButton()->setText(tr("Play"));
    tapButton()->setFocus(Qt::OtherFocusReason);
    TAudioSystem *audio = TAudioSystem::instance();
    // MIDI input is switched off first and back on only when the student uses MIDI input and the
    // device opens. Echo is turned off so that keyboard taps make no sound of their own.
    audio->midiHub()->setMidiInputListening(false);
    if (useMidiInput() && audio->openMidiInput(parentWidget())) {
        audio->midiHub()->setMidiEcho(false);
        audio->midiHub()->setMidiInputListening(true);
    }
}

void TMDruStyDrillForm::replayQuestion()
{
    // Gives focus back to the tap button, because Space only counts as a tap while that button has
    // focus.
    TDrillForm::replayQuestion();
    tapButton()->setFocus(Qt::OtherFocusReason);
}

void TMDruStyDrillForm::connectInput()
{
    // Note name and octave are dropped, so any key on the MIDI keyboard is a tap.
    m_noteOnConnection = connect(TAudioSystem::instance()->midiHub(), &TMidiHub::noteOn, this, [this] { noteOn(); });
}

void TMDruStyDrillForm::disconnectInput()
{
    // Stops the beat count and every input and playback hook, so no tap or stop arrives after the
    // window leaves answering.
    beatCount->stop();
    disconnect(m_noteOnConnection);
    connectStopped(false);
}

void TMDruStyDrillForm::connectStopped(bool connectIt)
{
    // Without a player there is no stop signal to watch.
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    if (!player)
        return;
    if (connectIt)
        connect(player, &TMidiPlay::MidiPlayStopped, this, &TMDruStyDrillForm::midiPlayStopped, Qt::UniqueConnection);
    else
        disconnect(player, &TMidiPlay::MidiPlayStopped, this, &TMDruStyDrillForm::midiPlayStopped);
}

void TMDruStyDrillForm::noteOn()
{
    TTappingQuestion &tapping = stylesDrill->tapping;
    // After the start, every tap counts as a left-hand tap, matching the expected taps built from
    // the part's note-ons.
    if (tapping.started) {
        tapping.addTap(TTapEnums::tkLeft);
        return;
    }
    // The first tap starts the recording and is not one of the answer's taps.
    tapping.started = true;
    tapButton()->setText(tr("Tap"));
    previewButton()->setEnabled(false);
    connectStopped(true);
    TAudioSystem::instance()->midiHub()->setMidiInputListening(true);
    playQuestion();
}

// An aborted playback, or a second stop before the pending one is handled, does not submit.
// m_stopPending stays set until resetAnswer.
void TMDruStyDrillForm::midiPlayStopped(bool aborted)
{
    if (aborted || m_stopPending)
        return;
    connectStopped(false);
    m_stopPending = true;
    // Bound to the window: no submission after it is gone.
    QTimer::singleShot(1000, this, &TMDruStyDrillForm::delayedStop);
}

void TMDruStyDrillForm::delayedStop()
{
    // The delayed submission is dropped if the window has stopped answering in the meantime.
    if (!answering)
        return;
    TDrillForm::submitAnswer();
}

bool TMDruStyDrillForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tapButton()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click counts as a tap too, so two quick clicks give two taps.
        case QEvent::MouseButtonDblClick: noteOn(); break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeat is ignored, so holding Space down gives one tap.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                noteOn();
            break;
        }
        default: break;
        }
    }
    // The event also goes to the base class, which decides whether it is consumed.
    return TDrillForm::eventFilter(watched, event);
}
