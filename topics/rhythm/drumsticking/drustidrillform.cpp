/*
 * Builds the drum sticking drill window and turns the student's input into taps for the drill's
 * tapping question. showDrill draws shownNotes on the staff, with no time signature when
 * unmetered. It marks a right repeat on the last bar when the pattern is tapped twice or more,
 * adds the sticking labels and starts the metronome through resetAnswer. Taps come from MIDI notes
 * (60 and up right, below that left), from the left and right mouse buttons on the canvas, and
 * from the J and F keys. connectInput and disconnectInput pair up the MIDI note and metronome
 * callbacks. On each metronome callback while answering, a finished tapping question stops
 * playback and submits the answer.
 */
#include "topics/rhythm/drumsticking/drustidrillform.h"

#include "notation/notationbar.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/midiplay.h"
#include "topics/rhythm/drumsticking/drustidrill.h"
#include "topics/rhythm/tapping/beatcount.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolButton>

TMDruStiDrillForm::TMDruStiDrillForm(TMDruStiDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, drillWindowFlags), stickingDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMDruStiDrillForm"));
    resize(633, 400);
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
    top->addWidget(btnHelp, 0, Qt::AlignRight);
    gridLayout->addLayout(top, 0, 0);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setFrameShape(QFrame::Box);
    notation->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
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
    // No Submit button: metronomeSlot submits once the tapping is finished.
    drillButtons->setDrillButtons(TDrillButtonBox::NoDrillButton);
    gridLayout->addWidget(drillButtons, 9, 0);
    setMinimumSize(770, 420);
    // The notation is the tapping surface: its keys and its canvas's mouse buttons.
    notation->installEventFilter(this);
    // Both the notation widget and its canvas are filtered, because key presses may reach either
    // one first.
    notation->canvasWidget()->installEventFilter(this);
    retranslate();
}

void TMDruStiDrillForm::retranslate()
{
    instructions->setText(tr("instructions placeholder"));
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp->setText(QStringLiteral("..."));
    tappingInstructions1->setText(tr("extra tapping instructions 1 placeholder"));
    tappingInstructions1->setProperty("style", tr("topicInstructions2"));
    tappingInstructions2->setText(tr("extra tapping instructions 2 placeholder"));
    tappingInstructions2->setProperty("style", tr("topicInstructions2"));
}

void TMDruStiDrillForm::showDrill()
{
    notation->clear();
    TNotationScore *score = notation->score();
    score->defaultClefType = stickingDrill->clef;
    score->setKeySignature(stickingDrill->keySignature);
    // The sticking labels sit below the staff; here the measures have no minimum space below the
    // staff.
    score->measureMinimumBelow = 0;
    score->defaultTimeSig = stickingDrill->timeSig;
    score->defaultBeatGrouping = stickingDrill->grouping.beat;
    score->defaultBeamGrouping = stickingDrill->grouping.beam;
    // An unmetered pattern is drawn without a time signature, though the score still uses 4/4.
    score->timeSigDraw = !stickingDrill->isUnmetered();
    TNotationPart *part = score->addPart(-1);
    part->setStaffLines(stickingDrill->staffLines, -1);
    part->addPlayNotes(stickingDrill->shownNotes, score, 0, 0, true);
    // bars is at least 1, so the layout and justification always get a positive count; the repeat
    // mark needs a real bar, hence the separate barCount test.
    const int bars = std::max(1, score->barCount());
    if (stickingDrill->repetitions >= 2 && score->barCount() > 0)
        score->bar(bars - 1)->repeatRight = true;
    // More than one bar is justified across the lines; a single bar is centred.
    score->justified = bars > 1 ? bkMulti : bkSingleMiddle;
    // Labels go on after the notes, since addStickingLabels walks the part's measures and events.
    stickingDrill->addStickingLabels(part);
    notation->refresh();
    instructions->setText(stickingDrill->questionText);
    tappingInstructions1->setText(TDrill::tapKeyboardText());
    tappingInstructions2->setText(TDrill::tapHandsText());
    setLayoutMode(bars, bars < 3, 420);
    fitNotationLater(notation);
    setPlayTempo(stickingDrill->tempo, stickingDrill->timeSig, stickingDrill->grouping.beat);
    resetAnswer();
}

void TMDruStiDrillForm::resetAnswer()
{
    // Taps from an earlier try are dropped before the metronome starts again.
    stickingDrill->tapping.clearTaps();
    notation->setFocus(Qt::OtherFocusReason);
    TAudioSystem *audio = TAudioSystem::instance();
    // MIDI input is used only when the option is set and the input opens; echo is turned off and
    // listening on.
    if (useMidiInput() && audio->openMidiInput(parentWidget())) {
        audio->midiHub()->setMidiEcho(false);
        audio->midiHub()->setMidiInputListening(true);
    }
    const int beat = stickingDrill->options.metronomeBeat;
    // An unmetered question passes the beat setting as the start as well, in place of the option's
    // metronome start.
    const int start = stickingDrill->isUnmetered() ? beat : stickingDrill->options.metronomeStart;
    if (TMidiPlay *player = audio->midiPlay())
        player->playMetronome(start, beat);
    beatCount->start(TBeatCount::MetronomeClicks);
}

void TMDruStiDrillForm::connectInput()
{
    TAudioSystem *audio = TAudioSystem::instance();
    // The connection is kept so disconnectInput can remove this one lambda; the third argument of
    // noteOn is ignored.
    m_noteOnConnection = connect(audio->midiHub(), &TMidiHub::noteOn, this,
                                 [this](TNoteName name, int octave, uint) { noteOn(name, octave); });
    if (TMidiPlay *player = audio->midiPlay())
        player->connectMidiCallback(this, SLOT(metronomeSlot()));
}

void TMDruStiDrillForm::disconnectInput()
{
    // The beat count is stopped before the callbacks are removed.
    beatCount->stop();
    disconnect(m_noteOnConnection);
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->disconnectMidiCallback(this, SLOT(metronomeSlot()));
}

void TMDruStiDrillForm::noteOn(TNoteName noteName, int octave)
{
    // The hand comes from the note number alone, e.g. a note numbered 59 taps left and one
    // numbered 60 taps right.
    stickingDrill->tapping.addTap(::noteNumber(noteName, octave) >= 60 ? TTapEnums::tkRight : TTapEnums::tkLeft);
}

void TMDruStiDrillForm::metronomeSlot()
{
    // Submission waits for a metronome callback after the last tap, and none happens while not
    // answering.
    if (!answering || !stickingDrill->tapping.isFinished())
        return;
    // The metronome is stopped before submitting, so it doesn't go on clicking over the result.
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->finish();
    submitAnswer();
}

bool TMDruStiDrillForm::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse presses on the canvas; keys where they arrive first (the canvas when it has the focus, else
    // the notation widget): what the canvas leaves unhandled reaches the notation widget again and
    // must not tap twice.
    const bool canvas = watched == notation->canvasWidget();
    if (canvas || watched == notation) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Presses on the notation widget outside the canvas make no tap.
            if (!canvas)
                break;
            const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
            // Buttons other than left and right make no tap.
            if (button == Qt::RightButton)
                stickingDrill->tapping.addTap(TTapEnums::tkRight);
            else if (button == Qt::LeftButton)
                stickingDrill->tapping.addTap(TTapEnums::tkLeft);
            break;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // A held key taps once; a key arriving at the notation widget while the canvas has the
            // focus was already tapped by the canvas.
            if (key->isAutoRepeat() || (!canvas && QApplication::focusWidget() == notation->canvasWidget()))
                break;
            // J taps right and F taps left; any other key makes no tap.
            if (key->key() == Qt::Key_J)
                stickingDrill->tapping.addTap(TTapEnums::tkRight);
            else if (key->key() == Qt::Key_F)
                stickingDrill->tapping.addTap(TTapEnums::tkLeft);
            break;
        }
        default: break;
        }
    }
    // The filter never consumes an event: each one goes on to the base class, so the notation
    // still gets its clicks and keys.
    return TDrillForm::eventFilter(watched, event);
}
