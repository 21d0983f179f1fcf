/*
 * Runs the rhythm tapping drill's window: it builds the layout, draws the drill's rhythm, starts
 * the metronome and passes each tap to the drill's tapping question. showDrill lays out a fresh
 * score from the drill's clef, key, time signature, grouping, notes and staff lines, then calls
 * resetAnswer. resetAnswer clears earlier taps, focuses the Tap button, opens MIDI input when it
 * is used, and starts the metronome and the beat counter. connectInput hooks MIDI note-ons and the
 * metronome callback, and disconnectInput undoes both. Mouse, space bar and MIDI taps all go
 * through noteOn, and metronomeSlot submits once the tapping question is finished.
 */
#include "topics/rhythm/tapping/rhytapdrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/midiplay.h"
#include "topics/rhythm/tapping/beatcount.h"
#include "topics/rhythm/tapping/rhytapdrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

TMRhyTapDrillForm::TMRhyTapDrillForm(TMRhyTapDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, drillWindowFlags), tapDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMRhyTapDrillForm"));
    resize(653, 350);
    // As wide as the other tapping windows, so that a bar or two show on one line.
    setMinimumSize(770, 420);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructionsHtml"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight);
    gridLayout->addLayout(top, 0, 0);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setFocusPolicy(Qt::NoFocus);
    notation->setFrameShape(QFrame::Box);
    gridLayout->addWidget(notation, 1, 0);
    gridLayout->setRowStretch(1, 1);
    beatCount = new TBeatCount(this);
    gridLayout->addWidget(beatCount, 2, 0);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    gridLayout->addWidget(drillButtons, 3, 0);

    // This marks the space bar as an input for this drill. TDrill::createResultForm passes the
    // flag on to the result page it builds.
    if (drill)
        drill->spaceIsInput = true;
    // The filter sees the button's presses and key events before the button does. It doesn't
    // consume them, because eventFilter always returns the base filter's result.
    tapButton()->installEventFilter(this);
    retranslate();
}

QPushButton *TMRhyTapDrillForm::tapButton() const
{
    // The button box's Submit button serves as the Tap button, and retranslate renames it. Presses
    // reach the drill only through eventFilter, since this form's submitAnswer override is empty.
    return drillButtons->button(TDrillButtonBox::Submit);
}

void TMRhyTapDrillForm::retranslate()
{
    instructions->setText(tr("instructions placeholder"));
    btnHelp->setText(QStringLiteral("..."));
    tapButton()->setText(tr("Tap"));
}

void TMRhyTapDrillForm::showDrill()
{
    notation->clear();
    TNotationScore *score = notation->score();
    // The score's defaults are all set before the part is added and the drill's notes are placed
    // on it.
    score->justified = bkMulti;
    score->defaultClefType = tapDrill->clef;
    score->setKeySignature(tapDrill->keySignature);
    score->defaultTimeSig = tapDrill->timeSig;
    score->defaultBeatGrouping = tapDrill->grouping.beat;
    score->defaultBeamGrouping = tapDrill->grouping.beam;
    TNotationPart *part = score->addPart(-1);
    part->addPlayNotes(tapDrill->notes, score, 0, 0, true);
    // This is one line for a percussive rhythm and five for a melody, as the drill chose.
    part->setStaffLines(tapDrill->staffLines, -1);
    notation->refresh();
    // Longer rhythms take the enlarged window, so that their systems show without scrolling.
    const int bars = std::max(1, score->barCount());
    setLayoutMode(bars, bars < 3, 420);
    fitNotationLater(notation);
    instructions->setText(QStringLiteral("<b>%1</b> %2").arg(tr("Tap the rhythm."), TDrill::tapSpacebarText()));
    // Playback uses the drill's tempo together with the beat grouping of its time signature.
    setPlayTempo(tapDrill->tempo, tapDrill->timeSig, tapDrill->grouping.beat);
    resetAnswer();
}

void TMRhyTapDrillForm::resetAnswer()
{
    // Taps from an earlier attempt are dropped before the metronome restarts, so they can't be
    // judged with the new ones.
    tapDrill->tapping.clearTaps();
    tapButton()->setFocus(Qt::OtherFocusReason);
    TAudioSystem *audio = TAudioSystem::instance();
    // MIDI keys are listened to only when MIDI input is in use and the input opens. Otherwise only
    // the Tap button takes taps.
    if (useMidiInput() && audio->openMidiInput(parentWidget())) {
        audio->midiHub()->setMidiEcho(false);
        audio->midiHub()->setMidiInputListening(true);
    }
    // The metronome settings come from the syllabus's drill options copied in TDrill::setSyllabus.
    // Without a player no metronome plays, so metronomeSlot is never called and nothing submits.
    if (TMidiPlay *player = audio->midiPlay())
        player->playMetronome(tapDrill->options.metronomeStart, tapDrill->options.metronomeBeat);
    beatCount->start(TBeatCount::MetronomeClicks);
}

void TMRhyTapDrillForm::connectInput()
{
    TAudioSystem *audio = TAudioSystem::instance();
    // The connection is kept so that disconnectInput removes exactly this one. The lambda ignores
    // which key was pressed, so every MIDI key counts as a tap.
    m_noteOnConnection = connect(audio->midiHub(), &TMidiHub::noteOn, this, [this] { noteOn(); });
    if (TMidiPlay *player = audio->midiPlay())
        player->connectMidiCallback(this, SLOT(metronomeSlot()));
}

void TMRhyTapDrillForm::disconnectInput()
{
    // The beat counter stops before the inputs are disconnected.
    beatCount->stop();
    disconnect(m_noteOnConnection);
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->disconnectMidiCallback(this, SLOT(metronomeSlot()));
}

void TMRhyTapDrillForm::noteOn()
{
    // Every tap, whatever its source, is recorded for the left hand.
    tapDrill->tapping.addTap(TTapEnums::tkLeft);
}

void TMRhyTapDrillForm::metronomeSlot()
{
    // Beats are ignored while no answer is being taken or until the tapping question reports that
    // the taps are finished. The student only stops tapping, and the next metronome beat submits.
    if (!answering || !tapDrill->tapping.isFinished())
        return;
    // The player is finished before the base class submits the answer.
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->finish();
    TDrillForm::submitAnswer();
}

bool TMRhyTapDrillForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tapButton()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A quick second click arrives as a double click rather than a second press, so it also
        // counts as a tap.
        case QEvent::MouseButtonDblClick: noteOn(); break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeat events are skipped, so holding the space bar down gives a single tap.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                noteOn();
            break;
        }
        default: break;
        }
    }
    return TDrillForm::eventFilter(watched, event);
}
