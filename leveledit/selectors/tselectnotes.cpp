/*
 * Builds the two "Allowed notes" boxes: TSelectNotes with twelve pitch-class check boxes and
 * TSelectNotesGrid with thirty-five note-name check boxes. In each, the array of boxes is indexed
 * by the value each box stands for. Both use addButtons for their "All" and "None" buttons, whose
 * object names let connectSlotsByName tie them to the on_..._clicked slots, and those slots call
 * setEnabledBoxes. setNotes and getNotes copy straight between the boxes and the caller's flags or
 * list.
 */
#include "leveledit/selectors/tselectnotes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace selectnotesimpl {

// "All" and "None" under the boxes, a spacer taking the rest of the row.
void addButtons(QGroupBox *box, QGridLayout *grid, const char *context, bool expanding)
{
    // The object names must match the slot names, because connectSlotsByName finds the buttons by
    // them; the texts are translated in whichever context the caller passes.
    const char *const names[2] = {"btnNotesSelect", "btnNotesClear"};
    const char *const texts[2] = {QT_TRANSLATE_NOOP("notes_widget", "All"), QT_TRANSLATE_NOOP("notes_widget", "None")};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QCoreApplication::translate(context, texts[i]), box);
        button->setObjectName(QLatin1String(names[i]));
        button->setMinimumWidth(60);
        button->setProperty("style", QStringLiteral("btnBlank"));
        if (expanding)
            button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        // Both buttons go in row 1 of the caller's grid, All in column 0 and None in column 1.
        // Each caller puts its boxes in row 0, spanning three columns.
        grid->addWidget(button, 1, i);
    }
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
}

// Disabled boxes keep their state, so All and None change only the choices the form leaves open.
// count must not exceed the length of the array passed in.
void setEnabledBoxes(QCheckBox *const *boxes, int count, bool checked)
{
    for (int i = 0; i < count; ++i)
        if (boxes[i]->isEnabled())
            boxes[i]->setChecked(checked);
}

} // namespace selectnotesimpl

// ---- TSelectNotes --------------------------------------------------------------------------------------

TSelectNotes::TSelectNotes(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("notes_widget"));
    resize(225, 226);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    const QString title = QCoreApplication::translate("notes_widget", "Allowed notes");
    setTitle(title);
    setWindowTitle(title);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    outer->addLayout(grid, 0, 0, 1, 3);
    const char *const texts[12] = {
        QT_TRANSLATE_NOOP("notes_widget", "C"),     QT_TRANSLATE_NOOP("notes_widget", "C#/Db"),
        QT_TRANSLATE_NOOP("notes_widget", "D"),     QT_TRANSLATE_NOOP("notes_widget", "D#/Eb"),
        QT_TRANSLATE_NOOP("notes_widget", "E/Fb"),  QT_TRANSLATE_NOOP("notes_widget", "F/E#"),
        QT_TRANSLATE_NOOP("notes_widget", "F#/Gb"), QT_TRANSLATE_NOOP("notes_widget", "G"),
        QT_TRANSLATE_NOOP("notes_widget", "G#/Ab"), QT_TRANSLATE_NOOP("notes_widget", "A"),
        QT_TRANSLATE_NOOP("notes_widget", "A#/Bb"), QT_TRANSLATE_NOOP("notes_widget", "B/Cb")};
    // Pitch classes 0 to 6 fill column 0, rows 0 to 6, and 7 to 11 fill column 1, rows 0 to 4. For
    // example, pc 9 (A) lands at row 2, column 1. Its object name is checkBox10.
    for (int pc = 0; pc < 12; ++pc) {
        auto *box = new QCheckBox(QCoreApplication::translate("notes_widget", texts[pc]), this);
        box->setObjectName(QStringLiteral("checkBox%1").arg(pc + 1));
        grid->addWidget(box, pc < 7 ? pc : pc - 7, pc < 7 ? 0 : 1);
        m_boxes[pc] = box;
    }
    // Places All and None in row 1 of the outer layout, under the inner grid, which spans three
    // columns of row 0.
    selectnotesimpl::addButtons(this, outer, "notes_widget", true);
    QList<QWidget *> order;
    for (QCheckBox *box : m_boxes)
        order << box;
    // findChild finds the two buttons addButtons just made by their object names. The tab order is
    // then the boxes in pitch-class order, followed by All and None.
    order << findChild<QWidget *>(QStringLiteral("btnNotesSelect")) << findChild<QWidget *>(QStringLiteral("btnNotesClear"));
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // This must come after addButtons, because it connects only children that already exist,
    // matching them by object name.
    QMetaObject::connectSlotsByName(this);
}

TSelectNotes::~TSelectNotes() = default;

QCheckBox *TSelectNotes::pitchClassBox(int pitchClass) const
{
    // Returns null for any pitch class outside 0 to 11.
    return pitchClass >= 0 && pitchClass < 12 ? m_boxes[pitchClass] : nullptr;
}

void TSelectNotes::setNotes(const bool (&flags)[12])
{
    // flags[pc] belongs to pitch class pc, with C as 0. Boxes are set whether they are enabled or
    // not, unlike with All and None.
    for (int pc = 0; pc < 12; ++pc)
        m_boxes[pc]->setChecked(flags[pc]);
}

void TSelectNotes::getNotes(bool (&flags)[12]) const
{
    for (int pc = 0; pc < 12; ++pc)
        flags[pc] = m_boxes[pc]->isChecked();
}

void TSelectNotes::on_btnNotesSelect_clicked()
{
    selectnotesimpl::setEnabledBoxes(m_boxes, 12, true);
}

void TSelectNotes::on_btnNotesClear_clicked()
{
    selectnotesimpl::setEnabledBoxes(m_boxes, 12, false);
}

// ---- TSelectNotesGrid ----------------------------------------------------------------------------------

TSelectNotesGrid::TSelectNotesGrid(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("notes_grid_widget"));
    resize(344, 219);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    const QString title = QCoreApplication::translate("notes_grid_widget", "Allowed notes");
    setTitle(title);
    setWindowTitle(title);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout"));
    auto *noteBox = new QFrame(this);
    noteBox->setObjectName(QStringLiteral("noteBox"));
    noteBox->setFrameShape(QFrame::StyledPanel);
    noteBox->setFrameShadow(QFrame::Raised);
    // The frame takes row 0 across three columns, which leaves row 1 for addButtons. With
    // expanding false, the buttons keep their preferred width.
    outer->addWidget(noteBox, 0, 0, 1, 3);
    selectnotesimpl::addButtons(this, outer, "notes_grid_widget", false);
    auto *cells = new QGridLayout(noteBox);
    // Rows are letters and columns are accidentals. noteFromNums gives row * 5 + column, so each
    // box is stored at its note's value: row 3, column 4 goes into m_boxes[19]. The array fills 0
    // to 34 with no gaps.
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
            const TNoteName note = noteFromNums(row, column);
            auto *box = new QCheckBox(TNoteDesc::name(note), noteBox);
            box->setAutoExclusive(false);
            cells->addWidget(box, row, column);
            m_boxes[note] = box;
        }
    }
    QMetaObject::connectSlotsByName(this);
}

TSelectNotesGrid::~TSelectNotesGrid() = default;

// Out-of-range indexes fall back instead of failing. For example, (9, 7) becomes (0, 2) and gives
// the value 2.
TNoteName TSelectNotesGrid::noteFromNums(int noteIndex, int accIndex) const
{
    if (noteIndex < 0 || noteIndex > 6)
        noteIndex = 0;
    if (accIndex < 0 || accIndex > 4)
        accIndex = 2;
    return TNoteName(noteIndex * 5 + accIndex);
}

QCheckBox *TSelectNotesGrid::noteBox(TNoteName note) const
{
    // Returns null for nnNone and for any value outside 0 to 34.
    return int(note) >= 0 && int(note) < 35 ? m_boxes[note] : nullptr;
}

void TSelectNotesGrid::setNotes(const QList<TNoteName> &notes)
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(false);
    for (TNoteName note : notes) {
        // A stray nnNone would otherwise land on C natural and be saved as C.
        if (int(note) < 0 || int(note) >= 35)
            continue;
        // The letter row is the value of naturalNoteName divided by five, and the column is
        // accidentalIndex. noteFromNums turns an out-of-range pair into a valid cell, so the
        // lookup stays inside the array.
        const int row = int(naturalNoteName(note)) / 5;
        m_boxes[noteFromNums(row, accidentalIndex(note))]->setChecked(true);
    }
}

void TSelectNotesGrid::getNotes(QList<TNoteName> &notes) const
{
    // The list is cleared first, then filled in ascending value order. Each checked note therefore
    // appears exactly once, whatever order setNotes received.
    notes.clear();
    for (int value = 0; value < 35; ++value)
        if (m_boxes[value]->isChecked())
            notes << TNoteName(value);
}

void TSelectNotesGrid::on_btnNotesSelect_clicked()
{
    selectnotesimpl::setEnabledBoxes(m_boxes, 35, true);
}

void TSelectNotesGrid::on_btnNotesClear_clicked()
{
    selectnotesimpl::setEnabledBoxes(m_boxes, 35, false);
}
