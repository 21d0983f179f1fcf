/*
 * A dialog that shows one interval question and collects the answer. showDrill rebuilds the score
 * for each question and branches: choice questions show the intervals as radio buttons whose group
 * ids are the interval values, and Enter questions show an editable staff with the first note
 * fixed. For Enter, the staff, the on-screen devices and the MIDI hub's held notes are kept in
 * step by syncEnteredNotes, which uses m_lastEntered so that each new note replaces the previous
 * one. storeAnswer writes the answer into the drill's userNotes or userInterval, which the drill's
 * judgement reads.
 */
#include "topics/pitch/intervals/intdrillform.h"

#include "instruments/devices/screendevices.h"
#include "notation/notationentry.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/notelistqueries.h"
#include "theory/interval.h"
#include "topics/pitch/intervals/intdrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Locks the first note of the first event in measure 0, voice 0, of part 0 against editing. It
// returns without change when any of these is missing.
void makeFirstNoteFixed(TNotationScore *score)
{
    if (score->partCount() == 0)
        return;
    TNotationMeasure *measure = score->part(0)->measureOrNull(0);
    TNotationVoice *voice = measure ? measure->voiceOrNull(0) : nullptr;
    if (!voice || voice->eventCount() == 0)
        return;
    TNotationEvent *event = voice->event(0);
    if (event->noteCount() > 0)
        event->note(0)->editable = false;
}

} // namespace

// The radio buttons are all created once, hidden, and filled per question by showChoiceQuestion.
TMIntDrillForm::TMIntDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                    | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TMIntDrillForm"));
    resize(612, 542);
    setMinimumWidth(600);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("..."));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(top);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(190, 230);
    notation->setFrameShape(QFrame::Box);
    layout->addWidget(notation, 1);

    grpBoxInterval = new QFrame(this);
    grpBoxInterval->setObjectName(QStringLiteral("grpBoxInterval"));
    grpBoxInterval->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(grpBoxInterval);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_group = new TButtonGroup(this);
    for (int n = 0; n < answerRows * answerColumns; ++n) {
        auto *button = new QRadioButton(grpBoxInterval);
        button->setObjectName(QStringLiteral("answer%1").arg(n));
        // Buttons are placed down the columns: n % answerRows is the row and n / answerRows the
        // column. So button answerRows starts column 1 at row 0.
        grid->addWidget(button, n % answerRows, n / answerRows);
        m_buttons[n % answerRows][n / answerRows] = button;
        button->hide();
    }
    // The tab order runs down the columns.
    for (int n = 1; n < answerRows * answerColumns; ++n)
        setTabOrder(m_buttons[(n - 1) % answerRows][(n - 1) / answerRows], m_buttons[n % answerRows][n / answerRows]);
    layout->addWidget(grpBoxInterval);

    tritoneMessage = new QLabel(this);
    tritoneMessage->setObjectName(QStringLiteral("tritoneMessage"));
    tritoneMessage->setAlignment(Qt::AlignCenter);
    tritoneMessage->hide();
    layout->addWidget(tritoneMessage);

    auto *bottom = new QHBoxLayout;
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    notePalette->setOptions(TNotePaletteOptions(24328));
    // The palette is attached to the notation before any question is shown.
    notation->setNotePalette(notePalette);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    layout->addLayout(bottom);

    // Staff clicks go to notationClicked, which syncs the entered notes back to the devices and
    // the hub.
    connect(notation, &TNotation::Clicked, this, &TMIntDrillForm::notationClicked);
    retranslate();
}

void TMIntDrillForm::retranslate()
{
    // The placeholder is set only when the label is empty, so retranslating does not overwrite a
    // prompt already shown.
    if (instructions->text().isEmpty())
        instructions->setText(tr("instructions placeholder"));
    tritoneMessage->setText(tr("Note: a tritone is an augmented 4th or diminshed 5th. A compound tritone is an "
                               "augmented 11th or diminished 12th."));
}

TMIntDrill *TMIntDrillForm::intDrill() const
{
    // Assumes the form's drill is a TMIntDrill, because static_cast does not check the type.
    return static_cast<TMIntDrill *>(drill);
}

TScreenDevices *TMIntDrillForm::devices() const
{
    return qobject_cast<TScreenDevices *>(screenDevices());
}

QRadioButton *TMIntDrillForm::buttonForInterval(int interval) const
{
    // Group ids are interval values, so a lookup by interval finds its button. Buttons hidden for
    // this question give null.
    QAbstractButton *b = m_group->button(interval);
    return b && !b->isHidden() ? static_cast<QRadioButton *>(b) : nullptr;
}

// Starts from a reset score with one part and one bar, because both question branches add notes to
// part 0. resetAnswer runs after the branch so that focus and MIDI input match the controls now
// shown.
void TMIntDrillForm::showDrill()
{
    TMIntDrill *d = intDrill();
    instructions->setText(d->prompt);
    notation->clear();
    TNotationScore *score = notation->score();
    score->reset();
    score->justified = TNotationScore::jSingleMiddle;
    score->measureMinimumAbove = 80;
    score->measureMinimumBelow = 80;
    score->defaultClefType = d->clef;
    score->timeSigDraw = false;
    if (d->showKeySignature)
        score->setKeySignature(d->key.keySignature);
    score->addPart();
    score->addBar(-1);
    score->alignBarsAndParts();
    if (d->questionType == TMIntDrill::Enter)
        showEntryQuestion();
    else
        showChoiceQuestion();
    notation->refresh();
    resetAnswer();
    adjustSize();
}

void TMIntDrillForm::showChoiceQuestion()
{
    TMIntDrill *d = intDrill();
    drillButtons->button(TDrillButtonBox::ClearAnswer)->hide();
    // With a controller in use, the question notes are also highlighted on the on-screen device,
    // and the staff can be hidden by the level's hideNotation.
    const bool inUse = d->controllers.hasController;
    if (inUse && devices())
        devices()->highlightNotes(notePitches(d->questionNotes), false);
    const bool showStaff = !(inUse && d->hideNotation);
    if (showStaff) {
        if (TNotationMeasure *measure = notation->score()->part(0)->measureOrNull(0))
            measure->addPlayNotes(d->questionNotes, 0, 0);
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
    }
    notation->setVisible(showStaff);
    notePalette->hide();

    // Previous buttons are removed from the group and hidden, so old interval ids and texts cannot
    // survive into this question.
    for (QAbstractButton *b : m_group->buttons())
        m_group->removeButton(b);
    for (auto &row : m_buttons)
        for (QRadioButton *b : row)
            b->hide();
    int row = 0;
    int column = 0;
    bool compoundStarted = false;
    bool tritone = false;
    for (int i = 0; i < d->choices.size() && column < answerColumns; ++i) {
        const int interval = d->choices.at(i);
        // The first compound interval starts a new column, unless it is the first choice. Choices
        // left over when the columns run out are not shown.
        if (intervalIsCompound(interval) && !compoundStarted) {
            compoundStarted = true;
            if (i > 0) {
                ++column;
                row = 0;
            }
            if (column >= answerColumns)
                break;
        }
        QRadioButton *b = m_buttons[row][column];
        b->setText(intervalShortName(interval));
        m_group->addButton(b, interval);
        b->show();
        // The tritone note is shown only if a tritone or compound tritone is among the displayed
        // choices.
        tritone = tritone || interval == TIntervalNameClass::intTritone || interval == TIntervalNameClass::intCompTritone;
        if (++row == answerRows) {
            row = 0;
            ++column;
        }
    }
    m_group->uncheckAll();
    grpBoxInterval->show();
    tritoneMessage->setVisible(tritone);
}

void TMIntDrillForm::showEntryQuestion()
{
    TMIntDrill *d = intDrill();
    drillButtons->button(TDrillButtonBox::ClearAnswer)->show();
    TNotationScore *score = notation->score();
    TNotationPart *part = score->part(0);
    // Only the given first note is written; makeFirstNoteFixed then stops the user from moving it.
    part->addPlayNotes(firstNoteList(d->questionNotes), score, 0, 0, true);
    makeFirstNoteFixed(score);
    if (TScreenDevices *dev = devices()) {
        dev->clearHighlights();
        dev->setNoteDown(d->givenPitch, false);
    }
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // The hub holds the given note and expects index 1 next, so the next note played is taken as
    // the second note. m_lastEntered is cleared because nothing has been entered yet.
    hub->setEchoMidiInputOnly(true);
    hub->clearHeldNotes();
    hub->addHeldNote(d->questionNotes.at(0).pitch(), false);
    hub->setExpectedNoteIndex(1);
    m_lastEntered = TPitch(TNoteNameClass::nnNone, 0);
    // When the level turns off other entry for a controller, the staff only displays the notes.
    // Otherwise it edits chords one note at a time, with the palette's duration preselected.
    if (d->controllers.hasController && d->controllers.disableOtherEntry) {
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
        notation->setVisible(devices() ? devices()->showAnswerStaff() : true);
        notePalette->hide();
    } else {
        part->editable = true;
        score->setOption(eoChordSingleNote, true);
        notation->setMouseMode(mmEditingChords, true);
        notation->refresh();
        notation->show();
        notePalette->show();
        notePalette->selectDuration(1);
    }
    grpBoxInterval->hide();
    tritoneMessage->setVisible(d->correctInterval == TIntervalNameClass::intTritone
                               || d->correctInterval == TIntervalNameClass::intCompTritone);
}

void TMIntDrillForm::resetAnswer()
{
    TMIntDrill *d = intDrill();
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    hub->setExpectedNotes(d->questionNotes, d->key.prefersSharps());
    // MIDI input is opened only for Enter questions with the MIDI device enabled; every other case
    // closes it.
    const bool midi = d->questionType == TMIntDrill::Enter && d->controllers.enabled[TLevelControllers::MidiDevice];
    if (midi) {
        TAudioSystem::instance()->openMidiInput(parentWidget());
        hub->setStickyNotes(true);
        hub->setMidiInputListening(true);
    } else {
        hub->setMidiInputOpen(false);
    }
    if (d->questionType == TMIntDrill::Enter) {
        // Focus goes to the staff when it can be edited, else to Submit. Choice questions focus
        // the button frame.
        if (notation->score()->mouseMode() != mmNothing)
            notation->setFocus(Qt::OtherFocusReason);
        else if (QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit))
            submit->setFocus(Qt::OtherFocusReason);
    } else {
        grpBoxInterval->setFocus(Qt::OtherFocusReason);
    }
}

void TMIntDrillForm::storeAnswer()
{
    TMIntDrill *d = intDrill();
    if (d->questionType == TMIntDrill::Enter) {
        d->userNotes.clear();
        if (notation->score()->partCount() > 0)
            notation->score()->part(0)->toPlayNotes(d->userNotes, 0);
    } else {
        // checkedId is the interval id of the checked button; -1 means nothing chosen, as
        // isAnswerComplete expects.
        d->userInterval = m_group->checkedId();
    }
}

QString TMIntDrillForm::isAnswerComplete()
{
    // storeAnswer runs first, so the check sees what is on screen now.
    storeAnswer();
    TMIntDrill *d = intDrill();
    if (d->questionType == TMIntDrill::Enter)
        return countNotesAbove(d->userNotes, 0) == 2 ? QString() : tr("Your interval must have two notes!");
    return d->userInterval != -1 ? QString() : tr("You have not selected an answer!");
}

void TMIntDrillForm::clearAnswer()
{
    // Only Enter answers can be cleared. Re-running showEntryQuestion puts back the fixed first
    // note and resets the hub's held and expected notes.
    if (intDrill()->questionType != TMIntDrill::Enter)
        return;
    notation->score()->part(0)->clearMeasures();
    notation->score()->alignBarsAndParts();
    showEntryQuestion();
}

void TMIntDrillForm::connectInput()
{
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // The connection handles are kept so that disconnectInput removes exactly these two.
    m_onConnection = connect(hub, &TMidiHub::noteOn, this, [this](TNoteName n, int o, uint) { noteOn(n, o); });
    m_offConnection = connect(hub, &TMidiHub::noteOff, this, [this](TNoteName n, int o, uint) { noteOff(n, o); });
}

void TMIntDrillForm::disconnectInput()
{
    disconnect(m_onConnection);
    disconnect(m_offConnection);
}

void TMIntDrillForm::notationClicked()
{
    // Staff clicks, note-on and note-off matter only when a controller is in use.
    if (intDrill()->controllers.hasController)
        syncEnteredNotes(true, false);
}

void TMIntDrillForm::noteOn(TNoteName, int)
{
    if (intDrill()->controllers.hasController)
        syncEnteredNotes(false, true);
}

void TMIntDrillForm::noteOff(TNoteName, int)
{
    if (intDrill()->controllers.hasController)
        syncEnteredNotes(false, false);
}

// Keeps the staff, the screen devices and the hub showing the same entry for Enter questions. On
// device input, the previous entry is dropped: with C5 given and E5 entered, pressing G5 gives
// {C5, E5, G5}, then {C5, G5}, and the staff becomes that chord. From the staff, its notes minus
// the previous entry are pushed to the devices and the hub.
void TMIntDrillForm::syncEnteredNotes(bool fromStaff, bool noteOnEvent)
{
    TMIntDrill *d = intDrill();
    if (d->questionType != TMIntDrill::Enter)
        return;
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    TScreenDevices *dev = devices();
    TPitchList pitches;
    TNotationScore *score = notation->score();
    TNotationMeasure *measure = score->partCount() > 0 ? score->part(0)->measureOrNull(0) : nullptr;
    if (!fromStaff) {
        // The pitches are read from the source of the last event: the hub's held notes for MIDI,
        // else the screen device's highlights.
        const int source = noteOnEvent ? hub->lastNoteOnSource : hub->lastNoteOffSource;
        const bool midi = source == TMidiHub::nsMidiInput;
        if (midi)
            hub->heldPitches(pitches);
        else if (dev)
            dev->highlightedPitches(pitches);
        if (pitches.contains(m_lastEntered)) {
            pitches.removeAll(m_lastEntered);
            if (midi)
                hub->setHeldNotes(pitches, false);
            else if (dev)
                dev->highlightNotes(pitches, false);
        }
        if (measure) {
            measure->clearVoices();
            TMidiPlayNoteList chord;
            setChord(chord, pitches, 1);
            measure->addPlayNotes(chord, 0, 0);
            // Rebuilding the measure loses the fixed flag, so it is set again whenever any note
            // remains.
            if (!pitches.isEmpty())
                makeFirstNoteFixed(score);
        }
        notation->refresh();
    } else {
        TMidiPlayNoteList notes;
        if (measure)
            measure->toPlayNotes(notes, 0);
        pitches = notePitches(notes);
        pitches.removeAll(m_lastEntered);
        if (dev)
            dev->highlightNotes(pitches, false);
        hub->setHeldNotes(pitches, false);
    }
    // The expected index follows the number of pitches now held. m_lastEntered becomes the first
    // pitch other than the given one, or none if no such pitch remains.
    hub->setExpectedNoteIndex(pitches.size());
    pitches.removeAll(d->givenPitch);
    m_lastEntered = pitches.isEmpty() ? TPitch(TNoteNameClass::nnNone, 0) : pitches.first();
}
