/*
 * Builds the two "Allowed intervals" group boxes as grids of check boxes, labelled from one table
 * of semitone names, each with two buttons that tick or untick every enabled box. Each button gets
 * an object name that QMetaObject::connectSlotsByName matches to an on_..._clicked slot, so button
 * names and slot names must stay in step. Flags go in and out as arrays indexed like the boxes.
 * For the first 12 or 24 boxes the index is the semitone size minus one, and the compound widget's
 * unison sits at index 24.
 */
#include "leveledit/selectors/tselectintervals.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace selectintervalsimpl {

// The boxes' texts by semitone size, 0 (unison) to 24.
const char *const sizeTexts[25] = {
    QT_TRANSLATE_NOOP("intervals_comp", "Unison"),       QT_TRANSLATE_NOOP("intervals_comp", "minor 2nd"),
    QT_TRANSLATE_NOOP("intervals_comp", "Major 2nd"),    QT_TRANSLATE_NOOP("intervals_comp", "minor 3rd"),
    QT_TRANSLATE_NOOP("intervals_comp", "Major 3rd"),    QT_TRANSLATE_NOOP("intervals_comp", "Perfect 4th"),
    QT_TRANSLATE_NOOP("intervals_comp", "Tritone"),      QT_TRANSLATE_NOOP("intervals_comp", "Perfect 5th"),
    QT_TRANSLATE_NOOP("intervals_comp", "minor 6th"),    QT_TRANSLATE_NOOP("intervals_comp", "Major 6th"),
    QT_TRANSLATE_NOOP("intervals_comp", "minor 7th"),    QT_TRANSLATE_NOOP("intervals_comp", "Major 7th"),
    QT_TRANSLATE_NOOP("intervals_comp", "Perfect 8ve"),  QT_TRANSLATE_NOOP("intervals_comp", "minor 9th"),
    QT_TRANSLATE_NOOP("intervals_comp", "Major 9th"),    QT_TRANSLATE_NOOP("intervals_comp", "minor 10th"),
    QT_TRANSLATE_NOOP("intervals_comp", "Major 10th"),   QT_TRANSLATE_NOOP("intervals_comp", "Perfect 11th"),
    QT_TRANSLATE_NOOP("intervals_comp", "Comp. Tritone"), QT_TRANSLATE_NOOP("intervals_comp", "Perfect 12th"),
    QT_TRANSLATE_NOOP("intervals_comp", "minor 13th"),   QT_TRANSLATE_NOOP("intervals_comp", "Major 13th"),
    QT_TRANSLATE_NOOP("intervals_comp", "minor 14th"),   QT_TRANSLATE_NOOP("intervals_comp", "Major 14th"),
    QT_TRANSLATE_NOOP("intervals_comp", "Perfect 15ve")};

// Labels the box with the translated text for its semitone size and names it checkBox plus that
// size. For example, 5 gives "Perfect 4th" named checkBox5. semitones must lie in 0 to 24 to index
// sizeTexts.
QCheckBox *sizeBox(QWidget *parent, const char *context, int semitones)
{
    auto *box = new QCheckBox(QCoreApplication::translate(context, sizeTexts[semitones]), parent);
    box->setObjectName(QStringLiteral("checkBox%1").arg(semitones));
    return box;
}

// The object name is what connectSlotsByName matches, so btnIntervalsSelect reaches
// on_btnIntervalsSelect_clicked.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    return b;
}

// Disabled boxes keep their state, so switched-off compound boxes stay unticked. Hidden boxes are
// still enabled and do change.
void setEnabledBoxes(QCheckBox *const *boxes, int count, bool checked)
{
    for (int i = 0; i < count; ++i)
        if (boxes[i]->isEnabled())
            boxes[i]->setChecked(checked);
}

} // namespace selectintervalsimpl

// ---- TSelectIntervals ----------------------------------------------------------------------------------

TSelectIntervals::TSelectIntervals(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("intervals_widget"));
    resize(225, 196);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    const QString title = QCoreApplication::translate("intervals_widget", "Allowed intervals");
    setTitle(title);
    setWindowTitle(title);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The box grid spans all three outer columns, so the buttons and the spacer beneath share its
    // width.
    outer->addLayout(grid, 0, 0, 1, 3);
    // Box i shows semitone i+1 and sits in row i % 6, column i / 6. That puts minor 2nd to tritone
    // down the first column and perfect 5th to octave down the second.
    for (int i = 0; i < 12; ++i) {
        m_boxes[i] = selectintervalsimpl::sizeBox(this, "intervals_widget", i + 1);
        grid->addWidget(m_boxes[i], i % 6, i / 6);
    }
    QPushButton *select = selectintervalsimpl::button(this, "btnIntervalsSelect",
                                                      QCoreApplication::translate("intervals_widget", "All"));
    QPushButton *clear = selectintervalsimpl::button(this, "btnIntervalsClear",
                                                     QCoreApplication::translate("intervals_widget", "None"));
    for (QPushButton *b : {select, clear}) {
        b->setMinimumWidth(60);
        b->setProperty("style", QStringLiteral("btnBlank"));
    }
    outer->addWidget(select, 1, 0);
    outer->addWidget(clear, 1, 1);
    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    // Must run after both buttons have their object names, or their clicks reach no slot.
    QMetaObject::connectSlotsByName(this);
}

TSelectIntervals::~TSelectIntervals() = default;

QCheckBox *TSelectIntervals::box(int index) const
{
    // Returns null outside 0 to 11 instead of indexing past the array.
    return index >= 0 && index < 12 ? m_boxes[index] : nullptr;
}

void TSelectIntervals::setValues(const bool (&flags)[12])
{
    // flags[i] is semitone i+1, and disabled boxes are set as well.
    for (int i = 0; i < 12; ++i)
        m_boxes[i]->setChecked(flags[i]);
}

void TSelectIntervals::values(bool (&flags)[12]) const
{
    for (int i = 0; i < 12; ++i)
        flags[i] = m_boxes[i]->isChecked();
}

void TSelectIntervals::on_btnIntervalsSelect_clicked()
{
    selectintervalsimpl::setEnabledBoxes(m_boxes, 12, true);
}

void TSelectIntervals::on_btnIntervalsClear_clicked()
{
    selectintervalsimpl::setEnabledBoxes(m_boxes, 12, false);
}

// ---- TSelectIntervalsComp ------------------------------------------------------------------------------

TSelectIntervalsComp::TSelectIntervalsComp(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("intervals_comp"));
    resize(377, 228);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    const QString title = QCoreApplication::translate("intervals_comp", "Allowed intervals");
    setTitle(title);
    setWindowTitle(title);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Boxes 0 to 23 (semitones 1 to 24) fill four columns of six starting at grid row 1, which
    // leaves row 0 for the unison. For example, index 14 (semitone 15, minor 10th) lands in row 3,
    // column 2.
    for (int i = 0; i < 24; ++i) {
        m_boxes[i] = selectintervalsimpl::sizeBox(this, "intervals_comp", i + 1);
        grid->addWidget(m_boxes[i], i % 6 + 1, i / 6);
    }
    // The unison takes the last index, 24, so indexes 0 to 23 keep matching semitone minus one.
    m_boxes[24] = selectintervalsimpl::sizeBox(this, "intervals_comp", 0);
    grid->addWidget(m_boxes[24], 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addWidget(selectintervalsimpl::button(this, "btnIntervalsSelect",
                                               QCoreApplication::translate("intervals_comp", "Select All")));
    row->addWidget(selectintervalsimpl::button(this, "btnIntervalsClear",
                                               QCoreApplication::translate("intervals_comp", "Clear All")));
    // Row 7 is the first row below the six box rows, and the button row spans all four columns.
    grid->addLayout(row, 7, 0, 1, 4);
    QMetaObject::connectSlotsByName(this);
}

TSelectIntervalsComp::~TSelectIntervalsComp() = default;

QCheckBox *TSelectIntervalsComp::box(int index) const
{
    return index >= 0 && index < 25 ? m_boxes[index] : nullptr;
}

void TSelectIntervalsComp::setValues(const bool (&flags)[25])
{
    for (int i = 0; i < 25; ++i)
        m_boxes[i]->setChecked(flags[i]);
}

void TSelectIntervalsComp::values(bool (&flags)[25]) const
{
    for (int i = 0; i < 25; ++i)
        flags[i] = m_boxes[i]->isChecked();
}

void TSelectIntervalsComp::setCompoundEnabled(bool enabled)
{
    for (int i = 12; i < 24; ++i) {
        // Enabling does not restore earlier ticks; only disabling touches the check state.
        if (!enabled)
            m_boxes[i]->setChecked(false);
        m_boxes[i]->setEnabled(enabled);
    }
}

bool TSelectIntervalsComp::showUnison() const
{
    // isHidden reflects only this box's own hide state, so the answer holds even before the group
    // box itself is shown.
    return !m_boxes[24]->isHidden();
}

void TSelectIntervalsComp::setShowUnison(bool show)
{
    m_boxes[24]->setHidden(!show);
}

void TSelectIntervalsComp::on_btnIntervalsSelect_clicked()
{
    // Includes the unison at index 24 even while it is hidden, since hiding does not disable it.
    selectintervalsimpl::setEnabledBoxes(m_boxes, 25, true);
}

void TSelectIntervalsComp::on_btnIntervalsClear_clicked()
{
    selectintervalsimpl::setEnabledBoxes(m_boxes, 25, false);
}
