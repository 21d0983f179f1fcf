/*
 * Shows a scale question and collects the student's answer. showDrill rebuilds the single staff
 * from the drill's fields and hands over to one setup per question type. Click-in shows the first
 * note locked and lets the student add the rest on the staff or a controller; fix shows the
 * altered scale for editing; identify shows the scale with up to six radio buttons. storeAnswer
 * copies the staff or the checked button back into answerNotes or chosenChoice for the drill to
 * judge. During a click-in question with a controller, syncEnteredNotes keeps the staff, the
 * screen devices and the MIDI hub's held and expected notes in step, fed by the hub signals that
 * connectInput hooks up.
 */
#include "topics/pitch/scales/scadrillform.h"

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
#include "topics/pitch/scales/scadrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Locks the first event of the first voice in the first measure, and each of its notes, so the
// given starting note can't be edited; it does nothing when the staff has no event.
void makeFirstEventFixed(TNotationScore *score)
{
    TNotationMeasure *measure = score->partCount() > 0 ? score->part(0)->measureOrNull(0) : nullptr;
    TNotationVoice *voice = measure ? measure->voiceOrNull(0) : nullptr;
    if (!voice || voice->eventCount() == 0)
        return;
    TNotationEvent *event = voice->event(0);
    event->editable = false;
    for (int i = 0; i < event->noteCount(); ++i)
        event->note(i)->editable = false;
}

} // namespace

TMScaDrillForm::TMScaDrillForm(TDrill *drill, QWidget *parent) : TDrillForm(drill, parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("TMScaDrillForm"));
    setMinimumSize(780, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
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
    notation->setMinimumHeight(200);
    notation->setFrameShape(QFrame::Box);
    layout->addWidget(notation, 1);

    answerGroup = new QWidget(this);
    answerGroup->setObjectName(QStringLiteral("answerGroup"));
    auto *row = new QHBoxLayout(answerGroup);
    row->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(answerGroup);
    box->setObjectName(QStringLiteral("answerBox"));
    auto *grid = new QGridLayout(box);
    m_group = new TButtonGroup(this);
    // The six buttons fill three rows and two columns (row i % 3, column i / 3), and each button's
    // id in the group is its index, which storeAnswer takes as chosenChoice.
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(box);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        answers[i]->setText(QStringLiteral("answer%1").arg(i + 1));
        grid->addWidget(answers[i], i % 3, i / 3);
        m_group->addButton(answers[i], i);
    }
    row->addStretch(1);
    row->addWidget(box, 2);
    row->addStretch(1);
    layout->addWidget(answerGroup);

    auto *bottom = new QHBoxLayout;
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    notePalette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
    notation->setNotePalette(notePalette);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    layout->addLayout(bottom);

    // Tab goes from the staff through the answers in index order.
    setTabOrder(notation, answers[0]);
    for (int i = 1; i < 6; ++i)
        setTabOrder(answers[i - 1], answers[i]);
    // Staff clicks drive controller syncing for click-in questions.
    connect(notation, &TNotation::Clicked, this, &TMScaDrillForm::notationClicked);
    retranslate();
}

void TMScaDrillForm::retranslate()
{
    // Only an empty label gets the placeholder, so retranslating doesn't overwrite a question
    // already shown.
    if (instructions->text().isEmpty())
        instructions->setText(tr("instructions placeholder"));
    if (auto *box = findChild<QGroupBox *>(QStringLiteral("answerBox")))
        box->setTitle(tr("Answers"));
}

TMScaDrill *TMScaDrillForm::scaDrill() const
{
    // The form is only built for TMScaDrill drills; this cast is unchecked.
    return static_cast<TMScaDrill *>(drill);
}

TScreenDevices *TMScaDrillForm::devices() const
{
    // Null when the screen devices aren't TScreenDevices, so callers test the result each time.
    return qobject_cast<TScreenDevices *>(screenDevices());
}

void TMScaDrillForm::showDrill()
{
    TMScaDrill *d = scaDrill();
    instructions->setText(d->questionText);
    notation->clear();
    TNotationScore *score = notation->score();
    // Each question starts from an empty score with one part and one bar, so the setups only add
    // to measure 0.
    score->reset();
    score->defaultClefType = d->clef;
    score->timeSigDraw = false;
    // The fix question's staff has no key signature, matching the assessor's notation.
    if (d->showKeySignature && d->questionType != TMScaDrill::Fix)
        score->setKeySignature(d->key.keySignature);
    score->addPart();
    score->addBar(-1);
    score->alignBarsAndParts();
    switch (d->questionType) {
    case TMScaDrill::ClickIn: setUpClickIn(); break;
    case TMScaDrill::Fix: setUpFix(); break;
    default: setUpIdentify(); break;
    }
    // Each question type has its own rows; the window is fitted again only when the type changes, so a
    // size the student chose stays while the questions keep their type.
    setLayoutMode(d->questionType, true, sizeHint().expandedTo(minimumSize()).height());
    // resetAnswer runs after the setup, so the hub gets the new scale and focus goes to a widget
    // the setup has made visible.
    resetAnswer();
}

void TMScaDrillForm::setUpClickIn()
{
    TMScaDrill *d = scaDrill();
    drillButtons->button(TDrillButtonBox::ClearAnswer)->show();
    TNotationScore *score = notation->score();
    TNotationPart *part = score->part(0);
    // Only the first note is written and locked; the student supplies the rest.
    part->addPlayNotes(firstNoteList(d->scaleNotes), score, 0, 0, true);
    makeFirstEventFixed(score);
    const TPitch first = d->scaleNotes.value(0).pitch();
    if (TScreenDevices *dev = devices()) {
        dev->clearHighlights();
        // The screen devices and the MIDI hub both start with the first note held, and the hub
        // then expects index 1, the second scale note.
        dev->setNoteDown(first, false);
    }
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    hub->setEchoMidiInputOnly(true);
    hub->clearHeldNotes();
    hub->addHeldNote(first, false);
    hub->setExpectedNoteIndex(1);
    // When the controller is the only entry, the staff is just a display: no mouse editing and no
    // palette, and its visibility follows the device's answer-staff option.
    if (d->controllers.hasController && d->controllers.disableOtherEntry) {
        score->justified = TNotationScore::jSingle;
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
        notation->setVisible(devices() ? devices()->showAnswerStaff() : true);
        notePalette->hide();
    } else {
        // Otherwise notes are entered on the staff and may be deleted, and the palette starts on
        // duration 1, the value the drill gives its notes.
        part->editable = true;
        score->setEditOptions(eoAllowDelete);
        score->justified = TNotationScore::jSingleLeft;
        score->snapToEvents = true;
        score->spaceLastEvent = true;
        notation->setMouseMode(mmEditingNotes, true);
        notation->refresh();
        notation->show();
        notePalette->show();
        notePalette->selectDuration(1);
    }
    answerGroup->hide();
}

void TMScaDrillForm::setUpFix()
{
    TMScaDrill *d = scaDrill();
    drillButtons->button(TDrillButtonBox::ClearAnswer)->hide();
    TNotationScore *score = notation->score();
    // The altered notes go straight into measure 0 and stay editable, but with no edit options
    // set, unlike click-in's eoAllowDelete.
    if (TNotationMeasure *measure = score->part(0)->measureOrNull(0))
        measure->addPlayNotes(d->fixNotes, 0, 0);
    score->part(0)->editable = true;
    score->setEditOptions(0);
    score->justified = TNotationScore::jSingle;
    score->snapToEvents = true;
    score->spaceLastEvent = false;
    // All accidentals are written, so the wrong spellings show even though this staff has no key
    // signature.
    score->showAllAccidentals = true;
    notation->setMouseMode(mmEditingNotes, true);
    notation->refresh();
    notation->show();
    notePalette->show();
    notePalette->selectDuration(1);
    answerGroup->hide();
}

void TMScaDrillForm::setUpIdentify()
{
    TMScaDrill *d = scaDrill();
    drillButtons->button(TDrillButtonBox::ClearAnswer)->hide();
    const bool available = d->controllers.hasController;
    // With a controller the scale is highlighted on the screen devices, and the staff is hidden
    // when the level also asks for it.
    if (available && devices())
        devices()->highlightNotes(notePitches(d->scaleNotes), false);
    if (!(available && d->hideNotation)) {
        if (TNotationMeasure *measure = notation->score()->part(0)->measureOrNull(0))
            measure->addPlayNotes(d->scaleNotes, 0, 0);
        notation->score()->justified = TNotationScore::jSingle;
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
        notation->show();
    } else {
        notation->hide();
    }
    notePalette->hide();
    // No button starts checked, so storeAnswer reads no choice until the student picks one.
    m_group->uncheckAll();
    // Buttons beyond the number of choices are hidden, and their text is left from an earlier
    // question.
    for (int i = 0; i < 6; ++i) {
        answers[i]->setVisible(i < d->choices.size());
        if (i < d->choices.size())
            answers[i]->setText(d->choices.at(i)->displayName());
    }
    answerGroup->show();
}

void TMScaDrillForm::resetAnswer()
{
    TMScaDrill *d = scaDrill();
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // The hub is told the whole scale and the key's sharp-or-flat preference, whatever the
    // question type.
    hub->setExpectedNotes(d->scaleNotes, d->key.prefersSharps());
    // MIDI input is opened and listened to only for click-in with the MIDI device enabled; every
    // other question closes it.
    if (d->questionType == TMScaDrill::ClickIn && d->controllers.enabled[TLevelControllers::MidiDevice]) {
        TAudioSystem::instance()->openMidiInput(parentWidget());
        hub->setStickyNotes(true);
        hub->setMidiInputListening(true);
    } else {
        hub->setMidiInputOpen(false);
    }
    // Focus goes to the answer buttons; for click-in it goes to the staff when the staff is
    // editable, otherwise to Submit.
    if (d->questionType != TMScaDrill::ClickIn)
        answerGroup->setFocus(Qt::OtherFocusReason);
    else if (notation->score()->mouseMode() != mmNothing)
        notation->setFocus(Qt::OtherFocusReason);
    else if (QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit))
        submit->setFocus(Qt::OtherFocusReason);
}

void TMScaDrillForm::storeAnswer()
{
    TMScaDrill *d = scaDrill();
    if (d->questionType == TMScaDrill::Identify) {
        d->chosenChoice = m_group->checkedId();
        return;
    }
    d->answerNotes.clear();
    TNotationScore *score = notation->score();
    // The answer is read from measure 0 of the staff, which for click-in includes the locked first
    // note.
    if (TNotationMeasure *measure = score->partCount() > 0 ? score->part(0)->measureOrNull(0) : nullptr)
        measure->toPlayNotes(d->answerNotes, 0);
}

QString TMScaDrillForm::isAnswerComplete()
{
    storeAnswer();
    TMScaDrill *d = scaDrill();
    switch (d->questionType) {
    case TMScaDrill::ClickIn:
        // Click-in needs at least two notes, since the first is already given.
        return countNotesAbove(d->answerNotes, 0) < 2 ? tr("You have not entered any notes!") : QString();
    case TMScaDrill::Fix:
        // A fix answer counts as complete as shown, even when unchanged.
        return QString();
    case TMScaDrill::Identify:
        return d->chosenChoice < 0 ? tr("You have not selected an answer!") : QString();
    default:
        return tr("TMScaTopic.isAnswerComplete: Unhandled question type %1.").arg(d->questionType);
    }
}

void TMScaDrillForm::clearAnswer()
{
    // Only click-in can be cleared; clearing reruns its setup, which writes and locks the first
    // note again.
    if (scaDrill()->questionType != TMScaDrill::ClickIn)
        return;
    notation->score()->part(0)->clearMeasures();
    notation->score()->alignBarsAndParts();
    setUpClickIn();
}

void TMScaDrillForm::connectInput()
{
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    // The connections are kept so that disconnectInput removes exactly these two.
    m_onConnection = connect(hub, &TMidiHub::noteOn, this, [this](TNoteName n, int o, uint) { noteOn(n, o); });
    m_offConnection = connect(hub, &TMidiHub::noteOff, this, [this](TNoteName n, int o, uint) { noteOff(n, o); });
}

void TMScaDrillForm::disconnectInput()
{
    disconnect(m_onConnection);
    disconnect(m_offConnection);
}

void TMScaDrillForm::notationClicked()
{
    syncEnteredNotes(true, false);
}

void TMScaDrillForm::noteOn(TNoteName, int)
{
    // The note arguments are unused, since syncing reads the hub's whole state.
    syncEnteredNotes(false, true);
}

void TMScaDrillForm::noteOff(TNoteName, int)
{
    syncEnteredNotes(false, false);
}

void TMScaDrillForm::syncEnteredNotes(bool fromStaff, bool noteOnEvent)
{
    TMScaDrill *d = scaDrill();
    // Only a click-in question with a controller syncs; for any other question the staff and
    // devices are left alone.
    if (!d->controllers.hasController || d->questionType != TMScaDrill::ClickIn)
        return;
    TMidiHub *hub = TAudioSystem::instance()->midiHub();
    TNotationScore *score = notation->score();
    TNotationMeasure *measure = score->partCount() > 0 ? score->part(0)->measureOrNull(0) : nullptr;
    TPitchList pitches;
    if (!fromStaff) {
        // The source of the last note event decides where the pitches come from: notes held on the
        // MIDI input, otherwise the pitches highlighted on screen.
        const int source = noteOnEvent ? hub->lastNoteOnSource : hub->lastNoteOffSource;
        if (source == TMidiHub::nsMidiInput)
            hub->heldPitches(pitches);
        else if (devices())
            devices()->highlightedPitches(pitches);
        if (measure) {
            // The staff is rewritten from those pitches at duration 1, and the first note is
            // locked again when there is one.
            measure->clearVoices();
            TMidiPlayNoteList notes;
            setPitches(notes, pitches, 1);
            measure->addPlayNotes(notes, 0, 0);
            if (!pitches.isEmpty())
                makeFirstEventFixed(score);
        }
        notation->refresh();
    } else {
        // After a staff click the staff is the source: its pitches, each taken once, are
        // highlighted on the devices and set as the hub's held notes.
        TMidiPlayNoteList notes;
        if (measure)
            measure->toPlayNotes(notes, 0);
        for (const TPitch &p : notePitches(notes))
            if (!pitches.contains(p))
                pitches << p;
        if (devices())
            devices()->highlightNotes(pitches, false);
        hub->setHeldNotes(pitches, false);
    }
    // Either way the hub next expects the note after those entered; for example, 3 pitches make
    // index 3 the next expected.
    hub->setExpectedNoteIndex(pitches.size());
}
