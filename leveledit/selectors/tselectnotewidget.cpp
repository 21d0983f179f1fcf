/*
 * Builds the note picker and keeps one part on its score. newPart replaces that part each time a
 * range or a note list is shown, so after construction m_part always points at the score's current
 * part. Every read and write goes through firstEvent, which finds the first event of the first
 * voice of the first measure and, when asked, creates it. The accidental buttons set the prompt's
 * accidental choice through acc_clicked. A click on the staff runs on_note_Clicked, which
 * recolours the note via updateNote, stores the note as the range's start and emits noteClicked.
 */
#include "leveledit/selectors/tselectnotewidget.h"

#include "leveledit/selectors/selectorlayout.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "soundmidi/notelisttranspose.h"
#include "ui/velnorform.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TSelectNoteWidget::TSelectNoteWidget(QWidget *parent) : QGroupBox(parent), m_accidentals(this)
{
    // Lets TNoteName travel through queued connections and QVariant, since noteClicked carries
    // one.
    qRegisterMetaType<TNoteName>("TNoteName");
    const char *const c = "selectNoteWidget";
    if (objectName().isEmpty())
        setObjectName(QLatin1String(c));
    setTitle(QCoreApplication::translate(c, "Note"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("vboxLayout"));
    m_note = new TNotation(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setMinimumSize(130, 144);
    m_note->setFrameShape(QFrame::Box);
    m_note->setFrameShadow(QFrame::Plain);
    m_note->setLineWidth(1);
    column->addWidget(m_note);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("hboxLayout"));
    const struct {
        const char *name;
        int id;
    } buttons[3] = {{"btnFlat", AccidentalFlat}, {"btnNatural", AccidentalNone}, {"btnSharp", AccidentalSharp}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(b.name));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        m_accidentals.addButton(button, b.id);
    }
    column->addLayout(row);
    m_btnClef = new QPushButton(QCoreApplication::translate(c, "Switch Clef"), this);
    m_btnClef->setObjectName(QStringLiteral("btnClef"));
    m_btnClef->setProperty("style", QStringLiteral("btnBlank"));
    column->addWidget(m_btnClef);
    setTabOrder(m_note, accidentalButton(AccidentalFlat));
    setTabOrder(accidentalButton(AccidentalFlat), accidentalButton(AccidentalNone));
    setTabOrder(accidentalButton(AccidentalNone), accidentalButton(AccidentalSharp));
    setTabOrder(accidentalButton(AccidentalSharp), m_btnClef);
    applyButtonImages(this);
    // The group as a whole keeps at most one button checked. setAccidentalCode clears all of them
    // with uncheckAll when a code has no button.
    m_accidentals.setExclusive(true);
    connect(&m_accidentals, &QButtonGroup::idClicked, this, &TSelectNoteWidget::acc_clicked);
    connect(m_btnClef, &QPushButton::clicked, this, &TSelectNoteWidget::on_btnClef_clicked);
    connect(m_note, &TNotation::Clicked, this, &TSelectNoteWidget::on_note_Clicked);

    // Sets up a bare single-staff score: no bar rests and no time signature, a single centred
    // measure, clicks that snap to events, and a prompt of duration 1 drawn in the highlight
    // colour.
    TNotationScore *score = m_note->score();
    score->clear();
    score->barRestsDraw = false;
    score->setEditOptions(eoCheckBarLength);
    score->justified = TNotationScore::jSingleMiddle;
    score->snapToEvents = true;
    score->timeSigDraw = false;
    score->prompt()->duration = 1;
    score->prompt()->eventColour = score->highlightColour();
    score->setMouseMode(mmEditingNotes, true);
    // Starts with one empty measure, so the staff is not blank before any note is shown.
    newPart()->addMeasure(-1);
}

TSelectNoteWidget::~TSelectNoteWidget() = default;

QToolButton *TSelectNoteWidget::accidentalButton(int id) const
{
    // Returns null for ids that are not in the group, such as 1 or 3.
    return qobject_cast<QToolButton *>(m_accidentals.button(id));
}

TNotationPart *TSelectNoteWidget::newPart()
{
    TNotationScore *score = m_note->score();
    // Clearing the score takes the earlier part off it, and m_part moves to the new part. Any
    // event pointer taken before this call belongs to the old part.
    score->clear();
    m_part = score->addPart(-1);
    m_part->editable = true;
    m_part->eventColours.clear();
    m_part->eventColours << QColor(Qt::black);
    return m_part;
}

// Walks from the part to measure 0, voice 0 and event 0. Without create, it returns null at the
// first missing level and changes nothing. With create, it makes the measure through
// m_part->measure(0), takes voice 0 and adds an event of duration 1. The method is const only for
// the widget's own members; the part behind m_part is changed.
TNotationEvent *TSelectNoteWidget::firstEvent(bool create) const
{
    if (!m_part)
        return nullptr;
    TNotationMeasure *measure = m_part->measureCount() > 0 ? m_part->measureAt(0) : nullptr;
    if (!measure) {
        if (!create)
            return nullptr;
        measure = m_part->measure(0);
    }
    if (measure->voiceCount() == 0 && !create)
        return nullptr;
    TNotationVoice *voice = measure->voice(0);
    if (voice->eventCount() == 0) {
        if (!create)
            return nullptr;
        auto *event = new TNotationEvent;
        event->duration = 1;
        voice->addEvent(event);
    }
    return voice->event(0);
}

int TSelectNoteWidget::clefType() const
{
    return m_part ? m_part->clefType : TClefTypeClass::ctNone;
}

QColor TSelectNoteWidget::noteColor() const
{
    if (!m_part || m_part->measureCount() == 0 || m_part->measureAt(0)->voiceCount() == 0)
        return QColor();
    return m_part->measureAt(0)->voiceAt(0)->eventColour;
}

void TSelectNoteWidget::setAccidentalCode(int code)
{
    // Codes that have no button, such as 1 or 5, leave all three buttons unchecked, but the prompt
    // still receives the code.
    if (m_accidentals.button(code))
        m_accidentals.setCheckedId(code);
    else
        m_accidentals.uncheckAll();
    m_note->score()->prompt()->accidentalChoice = code;
    m_note->score()->refreshSelection();
}

void TSelectNoteWidget::setStartNoteRange(const TStartNoteRange &range, int clef)
{
    m_range = range;
    newPart();
    int code = 0;
    // With no starting note, the staff gets an empty measure and the accidental code stays 0.
    if (m_range.start.isNone()) {
        m_part->addMeasure(-1);
    } else {
        TMidiPlayNoteList list;
        list << TMidiPlayNote(m_range.start.noteName, m_range.start.octave, 1, false, 0);
        // The added event is reset to a plain note of duration 1, with no dots, no rest and no
        // tuplet, whatever addPlayNotes gave it.
        m_part->addPlayNotes(list, m_note->score(), 0, 0, true);
        if (TNotationEvent *event = firstEvent(false)) {
            event->duration = 1;
            event->dotCount = 0;
            event->rest = false;
            event->clearTuplet();
        }
        // Adding 1 maps accidentalIndex onto the button ids. 1 gives 2 (flat) and 3 gives 4
        // (sharp). 2 gives 3, which is turned into 0 (natural). Any other value gives a code with
        // no button.
        code = accidentalIndex(m_range.start.noteName) + 1;
        if (code == 3)
            code = 0;
    }
    setAccidentalCode(code);
    // The checks run in order. A low octave of 5 or more gives treble. Otherwise a high octave in
    // 1 to 4, or failing that a starting octave in 1 to 4, gives bass. Anything else gives treble.
    // Example: low 3, high 5, start 4 gives bass, through the starting octave.
    if (clef == TClefTypeClass::ctNone) {
        const int lowOctave = m_range.range.low.octave;
        const int highOctave = m_range.range.high.octave;
        const int startOctave = m_range.start.octave;
        if (lowOctave >= 5)
            clef = TClefTypeClass::ctTreble;
        else if (highOctave >= 1 && highOctave <= 4)
            clef = TClefTypeClass::ctBass;
        else if (startOctave >= 1 && startOctave <= 4)
            clef = TClefTypeClass::ctBass;
        else
            clef = TClefTypeClass::ctTreble;
    }
    m_part->setClefType(clef);
    updateNote();
}

void TSelectNoteWidget::setNotes(const TMidiPlayNoteList &notes, int clef)
{
    // Resets the range, so later calls to currentNote or validateStart work against a default
    // range.
    m_range = TStartNoteRange();
    newPart();
    if (clef == TClefTypeClass::ctNone)
        clef = bestClefForNotes(notes, true, false, false, true);
    m_part->setClefType(clef);
    m_part->addPlayNotes(notes, m_note->score(), 0, 0, true);
    setAccidentalCode(AccidentalNone);
    updateNote();
}

TPitch TSelectNoteWidget::currentNote()
{
    // Returns none when there is no event, when the event is a rest, or when it holds no notes.
    // Either way, the result is written into m_range.start, so each call brings the stored start
    // in line with the staff.
    TPitch pitch = TPitch::none();
    if (const TNotationEvent *event = firstEvent(false)) {
        if (!event->rest && event->noteCount() > 0)
            pitch = TPitch(TNoteName(event->firstNoteName()), event->firstNoteOctave());
    }
    m_range.start = pitch;
    return pitch;
}

void TSelectNoteWidget::notes(TMidiPlayNoteList &out) const
{
    out.clear();
    // toPlayNotes runs only when firstEvent finds an event, which means measure 0 and voice 0 both
    // exist.
    if (firstEvent(false))
        m_part->measureAt(0)->voiceAt(0)->toPlayNotes(out);
}

void TSelectNoteWidget::addNote(TNoteName noteName, int octave)
{
    // firstEvent(true) creates the measure, voice or event if they are missing, so the note is
    // added even to an empty staff.
    if (TNotationEvent *event = firstEvent(true)) {
        event->addNote(noteName, octave);
        updateNote();
    }
}

void TSelectNoteWidget::addNoteNumber(int number, bool sharps)
{
    if (TNotationEvent *event = firstEvent(true)) {
        event->addNoteFromPitch(number, sharps);
        updateNote();
    }
}

void TSelectNoteWidget::clearNotes()
{
    if (TNotationEvent *event = firstEvent(true)) {
        // Only the notes are removed. The event, with its duration, stays in place for the next
        // addNote.
        event->notes.clear();
        updateNote();
    }
}

QString TSelectNoteWidget::startNoteError()
{
    // Calls currentNote first, so the check sees the note actually on the staff rather than the
    // last stored start.
    currentNote();
    return m_range.validateStart();
}

void TSelectNoteWidget::setLowNote(const TPitch &pitch)
{
    // Skips the refresh when the pitch has not changed.
    if (pitch == m_range.range.low)
        return;
    m_range.range.low = pitch;
    updateNote();
}

void TSelectNoteWidget::setHighNote(const TPitch &pitch)
{
    if (pitch == m_range.range.high)
        return;
    m_range.range.high = pitch;
    updateNote();
}

void TSelectNoteWidget::setNoteColor(const QColor &colour)
{
    // Does nothing until the part has a voice.
    if (!m_part || m_part->measureCount() == 0 || m_part->measureAt(0)->voiceCount() == 0)
        return;
    m_part->measureAt(0)->voiceAt(0)->eventColour = colour;
    m_note->refresh();
}

void TSelectNoteWidget::setStaffMargin(int margin)
{
    // Only stored on the score; it takes effect at the next refresh, for example through
    // updateNote.
    m_note->score()->measureMinimumAbove = margin;
    m_note->score()->measureMinimumBelow = margin;
}

void TSelectNoteWidget::updateNote()
{
    if (!m_part)
        return;
    TNotationScore *score = m_note->score();
    // With autoColor, the starting note is re-read from the staff and checked: the note is red
    // while validateStart returns a message and black when it returns an empty one. The clef
    // switch is enabled only while the low octave is below 5 and the high octave above 4, for
    // example low 3 and high 5.
    if (m_autoColor) {
        currentNote();
        const QString error = m_range.validateStart();
        setNoteColor(error.isEmpty() ? QColor(Qt::black) : QColor(Qt::red));
        m_btnClef->setEnabled(m_range.range.low.octave < 5 && m_range.range.high.octave > 4);
    } else {
        TNotationPrompt *prompt = score->prompt();
        // Without autoColor, the prompt's range marks are cleared to no note at octave 0.
        prompt->rangeHighName = prompt->rangeLowName = notationNoNoteName;
        prompt->rangeHighOctave = prompt->rangeLowOctave = 0;
    }
    score->refresh();
}

void TSelectNoteWidget::setAutoColor(bool on)
{
    m_autoColor = on;
    updateNote();
}

void TSelectNoteWidget::setAllowClefChange(bool allow)
{
    m_allowClefChange = allow;
    // Controls only the button's visibility; on_btnClef_clicked does not check this flag itself.
    m_btnClef->setVisible(allow);
}

bool TSelectNoteWidget::allowChords() const
{
    return m_note->score()->mouseMode() == mmEditingChords;
}

void TSelectNoteWidget::setAllowChords(bool on)
{
    // eoAllowDelete and eoChordBaseNotes are both switched on with chord mode and both switched
    // off with note mode.
    m_note->setMouseMode(on ? mmEditingChords : mmEditingNotes, true);
    m_note->score()->setOption(eoAllowDelete | eoChordBaseNotes, on);
}

void TSelectNoteWidget::setMobileStyle(bool on)
{
    // The early return avoids a needless repolish.
    if (on == m_mobileStyle)
        return;
    m_mobileStyle = on;
    if (on) {
        m_btnClef->setProperty("style", QStringLiteral("btn"));
        layout()->setContentsMargins(0, 0, 0, 0);
    } else {
        m_btnClef->setProperty("style", QVariant());
    }
    // repolish makes the style sheet re-read the changed style property.
    selectorlayout::repolish(m_btnClef);
}

void TSelectNoteWidget::acc_clicked(int acc)
{
    // Only the prompt's choice and its selection are updated; the notes already in the event are
    // left alone.
    m_note->score()->prompt()->accidentalChoice = acc;
    m_note->score()->refreshSelection();
}

void TSelectNoteWidget::on_btnClef_clicked()
{
    if (!m_part)
        return;
    // Bass becomes treble, and any other clef becomes bass.
    m_part->setClefType(m_part->clefType == TClefTypeClass::ctBass ? TClefTypeClass::ctTreble : TClefTypeClass::ctBass);
    m_note->refresh();
}

void TSelectNoteWidget::on_note_Clicked()
{
    // updateNote runs first, so the colour and the clef switch reflect the click before listeners
    // receive noteClicked. currentNote then returns the note and stores it as the start.
    updateNote();
    const TPitch pitch = currentNote();
    emit noteClicked(pitch.noteName, pitch.octave);
}
