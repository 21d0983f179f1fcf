/*
 * Builds and runs the "Range and Starting Note" dialog, which edits a TStartNoteRange held in
 * m_range. Radio clicks and note clicks on the three staffs write into m_range. setRange and the
 * show* methods then put the record back on the widgets, and updateState reruns the record's
 * validate to refresh the error line, the note colours and which controls are enabled. m_updating
 * is shared by every slot and show* method: while it is set they return at once, so changes made
 * in code do not loop back into the record. The dialog has no OK button: closing the window
 * confirms, and closeEvent refuses while validate reports a problem.
 */
#include "leveledit/dialogs/tfrminputrangestartnote.h"

#include "leveledit/dialogs/tfrminputrange.h"
#include "leveledit/leveleditsupport.h"
#include "leveledit/selectors/tselectnotewidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rangestartimpl {

// Looks texts up under the form's own translation context rather than the class name that tr()
// would use.
QString formText(const char *source)
{
    return QCoreApplication::translate("frmInputRangeStartNote", source);
}

// Makes one staff picker. Auto colouring is off because updateState sets every note colour from
// the record's validation. The object name must match an on_<name>_noteClicked slot, or
// connectSlotsByName will not wire it.
TSelectNoteWidget *picker(QWidget *parent, const char *name)
{
    auto *widget = new TSelectNoteWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setMinimumSize(0, 0);
    widget->setAutoColor(false);
    return widget;
}

// The name given here must match an on_<name>_clicked slot, because slots are wired by name in the
// constructor.
QRadioButton *radio(QWidget *parent, const char *name)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLabel *instruction(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The cap of 102 matches the width passed to fitInstructions in retranslate, so the label can
    // only grow past it there, for a long word.
    label->setMaximumWidth(102);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Stretch 10 for the range group against 6 for the start group means spare width is shared in a
// 10:6 ratio. The range group holds two staffs, the start group one.
QSizePolicy groupPolicy(int stretch)
{
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(stretch);
    return policy;
}

} // namespace rangestartimpl


TfrmInputRangeStartNote::TfrmInputRangeStartNote(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    // The flag is cleared just before the closing setRange, because the show* methods do nothing
    // while it is set.
    m_updating = true;
    setObjectName(QStringLiteral("frmInputRangeStartNote"));
    resize(879, 341);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *top = rangedialogs::titleRow(this, m_caption, m_btnHelp);
    column->addLayout(top);

    auto *middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("widget_3"));
    auto *middleRow = new QHBoxLayout(middle);
    middleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    middleRow->setSpacing(9);
    m_rangeGroup = new QGroupBox(middle);
    m_rangeGroup->setObjectName(QStringLiteral("rangeGroup"));
    m_rangeGroup->setSizePolicy(rangestartimpl::groupPolicy(10));
    auto *rangeRow = new QHBoxLayout(m_rangeGroup);
    rangeRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *rangeOptions = new QWidget(m_rangeGroup);
    rangeOptions->setObjectName(QStringLiteral("widget"));
    auto *rangeColumn = new QVBoxLayout(rangeOptions);
    rangeColumn->setObjectName(QStringLiteral("verticalLayout"));
    m_rangeVocal = rangestartimpl::radio(rangeOptions, "rangeVocal");
    m_rangeCustom = rangestartimpl::radio(rangeOptions, "rangeCustom");
    m_rangeInstructions = rangestartimpl::instruction(rangeOptions, "rangeInstructions");
    rangeColumn->addWidget(m_rangeVocal);
    rangeColumn->addWidget(m_rangeCustom);
    rangeColumn->addStretch(1);
    rangeColumn->addWidget(m_rangeInstructions);
    m_rangeBottom = rangestartimpl::picker(m_rangeGroup, "rangeBottom");
    m_rangeTop = rangestartimpl::picker(m_rangeGroup, "rangeTop");
    rangeRow->addWidget(rangeOptions);
    rangeRow->addWidget(m_rangeBottom);
    rangeRow->addWidget(m_rangeTop);
    m_startGroup = new QGroupBox(middle);
    m_startGroup->setObjectName(QStringLiteral("startGroup"));
    m_startGroup->setSizePolicy(rangestartimpl::groupPolicy(6));
    auto *startRow = new QHBoxLayout(m_startGroup);
    startRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *startOptions = new QWidget(m_startGroup);
    startOptions->setObjectName(QStringLiteral("widget_2"));
    auto *startColumn = new QVBoxLayout(startOptions);
    startColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    startColumn->setSpacing(6);
    m_startRandom = rangestartimpl::radio(startOptions, "startRandom");
    m_startFixed = rangestartimpl::radio(startOptions, "startFixed");
    m_startInstruction = rangestartimpl::instruction(startOptions, "startInstruction1");
    startColumn->addWidget(m_startRandom);
    startColumn->addWidget(m_startFixed);
    startColumn->addWidget(m_startInstruction);
    m_startNote = rangestartimpl::picker(m_startGroup, "startNote");
    startRow->addWidget(startOptions);
    startRow->addWidget(m_startNote);
    middleRow->addWidget(m_rangeGroup);
    middleRow->addWidget(m_startGroup);
    column->addWidget(middle);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_4"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_errMsg = new QLabel(bottom);
    m_errMsg->setObjectName(QStringLiteral("ErrMsg"));
    m_errMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bottomRow->addWidget(m_errMsg);
    column->addWidget(bottom);
    // The tab order chains the four radio buttons from the range group into the start group.
    setTabOrder(m_rangeVocal, m_rangeCustom);
    setTabOrder(m_rangeCustom, m_startRandom);
    setTabOrder(m_startRandom, m_startFixed);

    retranslate();
    // Wires the on_<objectName>_<signal> slots. This only works because the children above were
    // given matching object names.
    QMetaObject::connectSlotsByName(this);
    setWindowTitle(QStringLiteral(" "));
    m_updating = false;
    // Applies the default-constructed record, so the radios, staffs and error line agree even
    // before execute supplies a real one.
    setRange(m_range);
}

TfrmInputRangeStartNote::~TfrmInputRangeStartNote() = default;

void TfrmInputRangeStartNote::retranslate()
{
    m_caption->setText(tr("Range and Starting Note"));
    m_btnHelp->setToolTip(rangestartimpl::formText("Help"));
    m_rangeGroup->setTitle(rangestartimpl::formText("Range"));
    m_rangeVocal->setText(rangestartimpl::formText("Vocal Range"));
    m_rangeCustom->setText(rangestartimpl::formText("Custom Range"));
    // The instruction depends on the record's content requirement, so retranslate is run again
    // from setRange each time a new record arrives.
    if (m_range.hasIntervalLimits())
        m_rangeInstructions->setText(rangestartimpl::formText("If notes turn red,  your range is too small for the smallest interval "
                                              "required."));
    else
        m_rangeInstructions->setText(tr("If a single note turns red, your notes are either the same, or overlapping.  "
                                        "If both notes go red, your range is too small for the content you have "
                                        "specified."));
    rangedialogs::fitInstructions(m_rangeInstructions, 102);
    m_rangeBottom->setTitle(rangestartimpl::formText("&Bottom Note"));
    m_rangeTop->setTitle(rangestartimpl::formText("&Top Note"));
    m_startGroup->setTitle(rangestartimpl::formText("Starting Note within Range"));
    m_startRandom->setText(rangestartimpl::formText("Random"));
    m_startFixed->setText(rangestartimpl::formText("Fixed"));
    m_startInstruction->setText(rangestartimpl::formText("Select your starting note on the staff.\n\nIf the note turns red, then it is "
                                         "not valid.\n\nIt is either outside the range, or it is too high or low for "
                                         "the content you have specified."));
    rangedialogs::fitInstructions(m_startInstruction, 102);
    m_startNote->setTitle(rangestartimpl::formText("&Note"));
}

bool TfrmInputRangeStartNote::execute(TStartNoteRange &range, QWidget *parent)
{
    // A QPointer is used because the form may be destroyed during exec. The result then counts
    // only if the form still exists.
    QPointer<TfrmInputRangeStartNote> form = new TfrmInputRangeStartNote(parent);
    form->setRange(range);
    const bool accepted = form->exec() == QDialog::Accepted && form;
    if (form) {
        // The whole record, already normalised by closeEvent, replaces the caller's. On any other
        // ending the caller's record is left untouched.
        if (accepted)
            range = form->range();
        // The form is deleted later, not at once, so it is not destroyed while its own event
        // handling may still be running.
        form->deleteLater();
    }
    return accepted;
}

void TfrmInputRangeStartNote::setRange(const TStartNoteRange &range)
{
    m_range = range;
    // The radios are set under the guard, so slots that might run meanwhile return early. A vocal
    // range always falls back to a random start with its radio checked.
    m_updating = true;
    if (m_range.range.rangeType == TPitchRange::rtCustom) {
        m_rangeCustom->setChecked(true);
        (m_range.startFixed ? m_startFixed : m_startRandom)->setChecked(true);
    } else {
        m_rangeVocal->setChecked(true);
        m_range.startFixed = false;
        m_startRandom->setChecked(true);
    }
    // Clearing the flag before the show* calls matters, since they return early while it is set.
    // Each of them also normalises its part of the record, for example by filling in a default
    // note, before updateState validates it.
    retranslate();
    m_updating = false;
    showBottomNote();
    showTopNote();
    showStartNote();
    updateState();
}

void TfrmInputRangeStartNote::showBottomNote()
{
    // Skipped while another update is under way, for example during setRange's radio changes.
    if (m_updating)
        return;
    m_updating = true;
    // A vocal range has no bottom note. A custom one with none gets the default bottom, so the
    // staff always has a note to show.
    if (m_range.range.rangeType == TPitchRange::rtVocal)
        m_range.range.low = TPitch::none();
    else if (m_range.range.low.isNone())
        m_range.range.low = TStartNoteRange::defaultBottom();
    // The staff is shown a copy whose start is the bottom note, so that note appears as its
    // selection. Its low limit is widened to C1 while its high limit stays at the record's top.
    // The bottom note can therefore go down to C1 but not above the top note.
    TStartNoteRange shown = m_range;
    shown.start = m_range.range.low;
    shown.range.low = TPitch(TNoteNameClass::nnC, 1);
    m_rangeBottom->setStartNoteRange(shown, TClefTypeClass::ctNone);
    m_updating = false;
}

void TfrmInputRangeStartNote::showTopNote()
{
    if (m_updating)
        return;
    m_updating = true;
    if (m_range.range.rangeType == TPitchRange::rtVocal)
        m_range.range.high = TPitch::none();
    else if (m_range.range.high.isNone())
        m_range.range.high = TStartNoteRange::defaultTop();
    // This mirrors the bottom staff: the top note is shown as the selection, the high limit is
    // widened to B9, and the low limit stays at the record's bottom note, so the top cannot be
    // picked below it.
    TStartNoteRange shown = m_range;
    shown.start = m_range.range.high;
    shown.range.high = TPitch(TNoteNameClass::nnB, 9);
    m_rangeTop->setStartNoteRange(shown, TClefTypeClass::ctNone);
    m_updating = false;
}

void TfrmInputRangeStartNote::showStartNote()
{
    if (m_updating)
        return;
    m_updating = true;
    // A start note exists only for a custom range with a fixed start. A fixed start with no note
    // gets the default.
    if (m_range.range.rangeType == TPitchRange::rtVocal || !m_range.startFixed)
        m_range.start = TPitch::none();
    else if (m_range.start.isNone())
        m_range.start = TStartNoteRange::defaultStart();
    // The staff receives the whole record, so it is limited to the range's bottom and top notes.
    m_startNote->setStartNoteRange(m_range, TClefTypeClass::ctNone);
    m_updating = false;
}

void TfrmInputRangeStartNote::updateState()
{
    // The colours are read after validate has run, so they belong to the same check as the
    // message.
    m_errMsg->setText(m_range.validate());
    m_rangeBottom->setNoteColor(m_range.bottomColour);
    m_rangeTop->setNoteColor(m_range.topColour);
    // The enabled state follows the checked radios rather than m_range. The start staff is live
    // only for a custom, fixed start; otherwise its note is drawn black.
    const bool custom = m_rangeCustom->isChecked();
    m_rangeBottom->setEnabled(custom);
    m_rangeInstructions->setEnabled(custom);
    m_rangeTop->setEnabled(custom);
    m_startGroup->setEnabled(custom);
    const bool fixed = custom && m_startFixed->isChecked();
    m_startInstruction->setEnabled(fixed);
    m_startNote->setEnabled(fixed);
    m_startNote->setNoteColor(fixed ? m_range.startColour : QColor(Qt::black));
}

QString TfrmInputRangeStartNote::validationMessage() const
{
    // Validation runs on a copy so that this const method leaves m_range, including its colour
    // fields, as it is.
    TStartNoteRange check = m_range;
    return check.validate();
}

void TfrmInputRangeStartNote::on_rangeVocal_clicked()
{
    if (m_updating)
        return;
    m_range.range.rangeType = TPitchRange::rtVocal;
    m_range.startFixed = false;
    // A vocal range carries no notes at all. setRange then rebuilds every widget from the cleared
    // record.
    m_range.start = m_range.range.low = m_range.range.high = TPitch::none();
    setRange(m_range);
}

void TfrmInputRangeStartNote::on_rangeCustom_clicked()
{
    if (m_updating)
        return;
    m_range.range.rangeType = TPitchRange::rtCustom;
    // Switching to custom always starts from the default bottom, top and start notes with a random
    // start, and drops any notes chosen earlier.
    m_range.range.low = TStartNoteRange::defaultBottom();
    m_range.range.high = TStartNoteRange::defaultTop();
    m_range.start = TStartNoteRange::defaultStart();
    m_range.startFixed = false;
    setRange(m_range);
}

void TfrmInputRangeStartNote::on_rangeBottom_noteClicked(TNoteName noteName, int octave)
{
    if (m_updating)
        return;
    // The new bottom note becomes the lower limit of both the top staff and the start staff. Only
    // validation and colours are refreshed; the staffs are not rebuilt.
    m_range.range.low = TPitch(noteName, octave);
    m_rangeTop->setLowNote(m_range.range.low);
    m_startNote->setLowNote(m_range.range.low);
    updateState();
}

void TfrmInputRangeStartNote::on_rangeTop_noteClicked(TNoteName noteName, int octave)
{
    if (m_updating)
        return;
    // The new top note becomes the upper limit of both the bottom staff and the start staff.
    m_range.range.high = TPitch(noteName, octave);
    m_rangeBottom->setHighNote(m_range.range.high);
    m_startNote->setHighNote(m_range.range.high);
    updateState();
}

void TfrmInputRangeStartNote::on_startRandom_clicked()
{
    if (m_updating)
        return;
    m_range.startFixed = false;
    m_range.start = TPitch::none();
    showStartNote();
    updateState();
}

void TfrmInputRangeStartNote::on_startFixed_clicked()
{
    if (m_updating)
        return;
    m_range.startFixed = true;
    // Choosing a fixed start always begins at the default start note, not at a note picked
    // earlier.
    m_range.start = TStartNoteRange::defaultStart();
    showStartNote();
    updateState();
}

void TfrmInputRangeStartNote::on_startNote_noteClicked(TNoteName noteName, int octave)
{
    if (m_updating)
        return;
    m_range.start = TPitch(noteName, octave);
    updateState();
}

void TfrmInputRangeStartNote::closeEvent(QCloseEvent *event)
{
    // The same check as updateState. While it reports a problem the close is ignored and the
    // window stays open with a warning.
    const QString message = m_range.validate();
    if (!message.isEmpty()) {
        showWarning(message);
        event->ignore();
        return;
    }
    // The confirmed record is stripped of notes that do not apply: a vocal range keeps none, and a
    // random start keeps no start note.
    if (m_range.range.rangeType == TPitchRange::rtVocal) {
        m_range.startFixed = false;
        m_range.start = m_range.range.low = m_range.range.high = TPitch::none();
    } else if (!m_range.startFixed) {
        m_range.start = TPitch::none();
    }
    event->accept();
    // accept() ends exec with Accepted, which is what execute tests for before copying the record
    // back.
    accept();
}

void TfrmInputRangeStartNote::on_btnHelp_clicked()
{
    leveledit::showHelpPage(QStringLiteral("general/input_range_startnote.html"));
}
