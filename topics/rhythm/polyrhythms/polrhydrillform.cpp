/*
 * Shows one polyrhythm question, records the taps and submits the answer on its own. The
 * constructor builds the widgets. showDrill loads the drill's pattern tracks into the score and
 * works out the pause that ends an answer. resetAnswer clears the taps and starts the metronome
 * and the beat count. Taps come from the event filter on the notation view and its canvas, and
 * from MIDI note-ons wired up in connectInput, and each one goes to the drill's recordTap.
 * metronomeSlot, called back by the player, finishes playback and submits once the gap since the
 * last tap is longer than the stop gap; disconnectInput undoes what connectInput made.
 */
#include "topics/rhythm/polyrhythms/polrhydrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/midiplay.h"
#include "topics/rhythm/polyrhythms/polrhydrill.h"
#include "topics/rhythm/polyrhythms/polrhytopic.h"
#include "topics/rhythm/tapping/beatcount.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

TMPolRhyDrillForm::TMPolRhyDrillForm(TMPolRhyDrill *drill, QWidget *parent) : TDrillForm(drill, parent, drillWindowFlags), polyDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMPolRhyDrillForm"));
    resize(600, 400);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp);
    verticalLayout->addLayout(top);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setFrameShape(QFrame::Box);
    verticalLayout->addWidget(notation, 1);
    beatCount = new TBeatCount(this);
    verticalLayout->addWidget(beatCount);
    verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    lblInstructionTaps = new QLabel(this);
    lblInstructionTaps->setObjectName(QStringLiteral("lblInstructionTaps"));
    lblInstructionTaps->setWordWrap(true);
    verticalLayout->addWidget(lblInstructionTaps);
    verticalLayout->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    lblInstructionTapsTwoHands = new QLabel(this);
    lblInstructionTapsTwoHands->setObjectName(QStringLiteral("lblInstructionTapsTwoHands"));
    lblInstructionTapsTwoHands->setWordWrap(true);
    verticalLayout->addWidget(lblInstructionTapsTwoHands);
    verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::NoDrillButton);
    verticalLayout->addWidget(drillButtons);
    setMinimumSize(770, 420);
    // The space bar taps the right hand: the result page and the retry dialog must ignore a late one.
    if (drill)
        drill->spaceIsInput = true;
    // The filter sits on both the view and its canvas: mouse taps are taken only from the canvas,
    // and keys from whichever of the two sees them first.
    notation->installEventFilter(this);
    notation->canvasWidget()->installEventFilter(this);
    retranslate();
}

void TMPolRhyDrillForm::retranslate()
{
    instructions->setText(tr("instructions placeholder"));
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp->setText(QStringLiteral("..."));
    lblInstructionTaps->setText(tr("Tapping placeholder"));
    lblInstructionTaps->setProperty("style", QStringLiteral("topicInstructions2"));
    lblInstructionTapsTwoHands->setText(tr("Tapping two hands instructions placeholder"));
    lblInstructionTapsTwoHands->setProperty("style", QStringLiteral("topicInstructions2"));
}

void TMPolRhyDrillForm::showDrill()
{
    // The two-hands text is set again on every question, so the placeholder from retranslate is
    // never what the user sees.
    lblInstructionTapsTwoHands->setText(TDrill::tapHandsText());
    TNotationScore *score = notation->score();
    score->fromPlayTracks(polyDrill->patternTracks);
    score->defaultBeatGrouping = polyDrill->grouping.beat;
    score->defaultBeamGrouping = polyDrill->grouping.beam;
    for (int i = 0; i < score->partCount(); ++i)
        score->part(i)->setStaffLines(1, -1);
    const bool both = polyDrill->questionType == TMPolRhyLevel::qtBothHands;
    if (both) {
        lblInstructionTaps->setText(TDrill::tapKeyboardText());
        lblInstructionTapsTwoHands->show();
    } else {
        // A right-hand question keeps only part 0, the upper part, and deletes every part above
        // it; its name is cleared because there is nothing to tell it apart from.
        if (score->partCount() > 0)
            score->part(0)->partName.clear();
        while (score->partCount() > 1)
            score->deletePart(1);
        lblInstructionTaps->setText(TDrill::tapSpacebarText());
        lblInstructionTapsTwoHands->hide();
    }
    score->measureMinimumBelow = 0;
    score->justified = bkMulti;
    // Kept at least 1 so the layout gets a positive bar count even for an empty score.
    const int bars = std::max(1, score->barCount());
    notation->refresh();
    instructions->setText(polyDrill->questionText);
    // The length of the longest tied note in the first track, or 0 when there are no tracks.
    const int longest = polyDrill->patternTracks.tracks.isEmpty()
                            ? 0
                            : longestTiedLength(polyDrill->patternTracks.tracks.first().notes);
    // A pause must be longer than a whole bar and longer than the longest note plus 512 ticks.
    // With 1920 ticks a bar, a longest note of 960 gives max(1472, 1920) = 1920, and a longest
    // note of 1920 gives 2432.
    m_stopGap = std::max(longest + 512, polyDrill->ticksPerBar);
    setLayoutMode(bars, bars < 3, 420);
    fitNotationLater(notation);
    setPlayTempoFromMidi(polyDrill->sequence, QStringLiteral("S"));
    // Ends by resetting, so each question shown starts with no taps and a running metronome.
    resetAnswer();
}

void TMPolRhyDrillForm::resetAnswer()
{
    // Cleared first, so the next tap fixes a new start beat.
    polyDrill->clearTaps();
    notation->setFocus(Qt::OtherFocusReason);
    TAudioSystem *audio = TAudioSystem::instance();
    // MIDI keys are listened to only when MIDI input is wanted and the input opens; echo is
    // switched off at the hub.
    if (useMidiInput() && audio->openMidiInput(parentWidget())) {
        audio->midiHub()->setMidiEcho(false);
        audio->midiHub()->setMidiInputListening(true);
    }
    (void)audio->prepareSecondaryOutput();
    if (TMidiPlay *player = audio->midiPlay())
        player->playMetronome(polyDrill->options.metronomeStart, polyDrill->options.metronomeBeat);
    beatCount->start(TBeatCount::MetronomeClicks);
}

void TMPolRhyDrillForm::connectInput()
{
    TAudioSystem *audio = TAudioSystem::instance();
    // The connection is kept so disconnectInput removes exactly this one; the third note-on
    // argument is ignored.
    m_noteOnConnection = connect(audio->midiHub(), &TMidiHub::noteOn, this,
                                 [this](TNoteName name, int octave, uint) { noteOn(name, octave); });
    if (TMidiPlay *player = audio->midiPlay())
        player->connectMidiCallback(this, SLOT(metronomeSlot()));
}

void TMPolRhyDrillForm::disconnectInput()
{
    beatCount->stop();
    disconnect(m_noteOnConnection);
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->disconnectMidiCallback(this, SLOT(metronomeSlot()));
}

void TMPolRhyDrillForm::noteOn(TNoteName noteName, int octave)
{
    // A note numbered 60 or higher taps the right hand, and any lower note taps the left.
    polyDrill->recordTap(::noteNumber(noteName, octave) >= 60 ? TTapEnums::tkRight : TTapEnums::tkLeft);
}

void TMPolRhyDrillForm::metronomeSlot()
{
    // Metronome ticks outside answering never end an answer.
    if (!answering)
        return;
    const int gap = polyDrill->ticksSinceLastTap();
    // A negative gap means nothing has been tapped yet, so the metronome runs on until the first
    // tap. With a stop gap of 1920, a gap of 1900 keeps waiting and 1921 submits.
    if (gap < 0 || gap <= m_stopGap)
        return;
    // Playback is finished before the answer is submitted.
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->finish();
    submitAnswer();
}

bool TMPolRhyDrillForm::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse presses on the canvas; keys where they arrive first (see the drum sticking window).
    const bool canvas = watched == notation->canvasWidget();
    if (canvas || watched == notation) {
        const bool both = polyDrill->questionType == TMPolRhyLevel::qtBothHands;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Presses on the view's frame outside the canvas are ignored.
            if (!canvas)
                break;
            const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
            // For a right-hand question any mouse button taps the right hand.
            if (!both)
                polyDrill->recordTap(TTapEnums::tkRight);
            else if (button == Qt::RightButton)
                polyDrill->recordTap(TTapEnums::tkRight);
            else if (button == Qt::LeftButton)
                polyDrill->recordTap(TTapEnums::tkLeft);
            break;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeats are dropped so a held key taps only once. When the canvas has focus,
            // the copy of a key that reaches the view is skipped because the canvas copy was
            // already counted, so a key never taps twice.
            if (key->isAutoRepeat() || (!canvas && QApplication::focusWidget() == notation->canvasWidget()))
                break;
            if (!both && key->key() == Qt::Key_Space)
                polyDrill->recordTap(TTapEnums::tkRight);
            else if (both && key->key() == Qt::Key_J)
                polyDrill->recordTap(TTapEnums::tkRight);
            else if (both && key->key() == Qt::Key_F)
                polyDrill->recordTap(TTapEnums::tkLeft);
            break;
        }
        default: break;
        }
    }
    // The event is never consumed here; the base filter always gets it too.
    return TDrillForm::eventFilter(watched, event);
}
