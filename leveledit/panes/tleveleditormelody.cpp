/*
 * Edits a level's melody block through a working copy that holds one entry per offered tonality.
 * addTonality adds the tonality check list's rows and the entries of m_working->tonalities
 * together, so a row index names the same tonality in both. setLevelMelody resets the working
 * entries and copies the level's entries in. showTonality moves one entry into the degree,
 * interval and group controls, and storeTonality writes those controls back into the entry of
 * m_currentRow. getLevelMelody copies out the checked rows. m_updating marks the times the code
 * itself changes controls, so those changes are not stored into an entry.
 */
#include "leveledit/panes/tleveleditormelody.h"

#include "generators/melodydata.h"
#include "theory/key.h"
#include "theory/scadeg.h"
#include "topicsframework/levelblocks/levelmelody.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace melodypaneimpl {

// Translates in the context melodyOptions, the pane's object name.
QString formText(const char *source)
{
    return QCoreApplication::translate("melodyOptions", source);
}

// Index i holds the interval of i + 2 semitones, so combo index and stored value always differ by
// 2.
const char *const intervalNames[11] = {
    QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 2nd"),  QT_TRANSLATE_NOOP("TMel_ScaDeg", "minor 3rd"),
    QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 3rd"),  QT_TRANSLATE_NOOP("TMel_ScaDeg", "Perfect 4th"),
    QT_TRANSLATE_NOOP("TMel_ScaDeg", "Tritone"),    QT_TRANSLATE_NOOP("TMel_ScaDeg", "Perfect 5th"),
    QT_TRANSLATE_NOOP("TMel_ScaDeg", "minor 6th"),  QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 6th"),
    QT_TRANSLATE_NOOP("TMel_ScaDeg", "minor 7th"),  QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 7th"),
    QT_TRANSLATE_NOOP("TMel_ScaDeg", "Perfect 8ve"),
};

// The stored interval (semitones) of a combo index and back; 7 ("Perfect 5th") below 2 and an octave
// for anything larger, the largest the list offers.
const int defaultIntervalIndex = 5;
// For example, 4 semitones gives index 2 ("Major 3rd"), 15 is capped to 12 and gives index 10, and
// 0 or 1 give index 5.
int indexOfInterval(int semitones)
{
    if (semitones < 2)
        return defaultIntervalIndex;
    return qMin(semitones, 12) - 2;
}

} // namespace melodypaneimpl


TLevelEditorMelody::TLevelEditorMelody(QWidget *parent) : QWidget(parent), m_working(std::make_unique<TLevelMelody>())
{
    m_currentRow = -1;
    m_updating = true;
    setObjectName(QStringLiteral("melodyOptions"));
    resize(480, 416);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);

    m_widgetLeft = new QWidget(this);
    m_widgetLeft->setObjectName(QStringLiteral("widgetLeft"));
    auto *left = new QVBoxLayout(m_widgetLeft);
    left->setObjectName(QStringLiteral("vboxLayout"));
    left->setContentsMargins(0, 0, 0, 0);
    m_instruction = new QLabel(melodypaneimpl::formText("Select your tonalities using the check boxes below.\n\n"
                                        "For EACH selected tonality, you need to choose scale degrees and options."),
                               m_widgetLeft);
    m_instruction->setObjectName(QStringLiteral("instructionLabel"));
    m_instruction->setAlignment(Qt::AlignCenter);
    m_instruction->setWordWrap(true);
    m_tonalities = new TCheckBoxList(m_widgetLeft);
    m_tonalities->setObjectName(QStringLiteral("tonalities"));
    m_scaleDegreeBox = new QGroupBox(melodypaneimpl::formText("Scale Degrees"), m_widgetLeft);
    m_scaleDegreeBox->setObjectName(QStringLiteral("scaleDegreeBox"));
    auto *degrees = new QGridLayout(m_scaleDegreeBox);
    degrees->setObjectName(QStringLiteral("gridLayout1"));
    // Marked for translation here and translated by formText in the loop; these captions are
    // replaced by the degree names further down.
    const char *const formNames[7] = {QT_TRANSLATE_NOOP("melodyOptions", "First"), QT_TRANSLATE_NOOP("melodyOptions", "Second"),
                                      QT_TRANSLATE_NOOP("melodyOptions", "Third"), QT_TRANSLATE_NOOP("melodyOptions", "Fourth"),
                                      QT_TRANSLATE_NOOP("melodyOptions", "Fifth"), QT_TRANSLATE_NOOP("melodyOptions", "Sixth"),
                                      QT_TRANSLATE_NOOP("melodyOptions", "Seventh")};
    for (int d = 1; d <= 7; ++d) {
        auto *box = new QCheckBox(melodypaneimpl::formText(formNames[d - 1]), m_scaleDegreeBox);
        box->setObjectName(QStringLiteral("sca_deg_%1").arg(d));
        // Two columns: 1-4 down the first, 5-7 down the second.
        degrees->addWidget(box, d <= 4 ? d - 1 : d - 5, d <= 4 ? 0 : 1);
        m_degreeBoxes[d - 1] = box;
    }
    // Degree 1 starts checked; the degree toggles are connected only further down, so this check
    // starts no group rebuild.
    m_degreeBoxes[0]->setChecked(true);
    m_intervalBox = new QGroupBox(melodypaneimpl::formText("Intervals"), m_widgetLeft);
    m_intervalBox->setObjectName(QStringLiteral("intervalBox"));
    auto *intervals = new QVBoxLayout(m_intervalBox);
    intervals->setObjectName(QStringLiteral("vboxLayout1"));
    m_intervalCaption = new QLabel(melodypaneimpl::formText("Maximum Interval:"), m_intervalBox);
    m_intervalCaption->setObjectName(QStringLiteral("interval_max_caption"));
    m_intervalMax = new TComboBox(m_intervalBox);
    m_intervalMax->setObjectName(QStringLiteral("interval_max"));
    intervals->addWidget(m_intervalCaption);
    intervals->addWidget(m_intervalMax);
    left->addWidget(m_instruction);
    left->addWidget(m_tonalities, 1);
    left->addWidget(m_scaleDegreeBox);
    left->addWidget(m_intervalBox);
    grid->addWidget(m_widgetLeft, 0, 0);

    m_widgetRight = new QWidget(this);
    m_widgetRight->setObjectName(QStringLiteral("widgetRight"));
    m_widgetRight->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto *right = new QVBoxLayout(m_widgetRight);
    right->setObjectName(QStringLiteral("vboxLayout2"));
    right->setContentsMargins(0, 0, 0, 0);
    m_groupsCaption = new QLabel(melodypaneimpl::formText("Scale Degree Groups"), m_widgetRight);
    m_groupsCaption->setObjectName(QStringLiteral("scaDegGroupsCaption"));
    m_noteSets = new TCheckBoxList(m_widgetRight);
    m_noteSets->setObjectName(QStringLiteral("noteSets"));
    QSizePolicy setsPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    setsPolicy.setVerticalStretch(1);
    m_noteSets->setSizePolicy(setsPolicy);
    right->addWidget(m_groupsCaption);
    right->addWidget(m_noteSets);
    grid->addWidget(m_widgetRight, 0, 1);
    // Wires on_tonalities_itemSelected and on_tonalities_itemToggled to the list named tonalities;
    // scaleDegree_toggled does not follow the naming pattern and is connected by hand below.
    QMetaObject::connectSlotsByName(this);

    for (int d = 1; d <= 7; ++d) {
        m_degreeBoxes[d - 1]->setText(QStringLiteral("%1 / %2").arg(TScaDeg::degreeName(d, 2), TScaDeg::degreeName(d, 0)));
        connect(m_degreeBoxes[d - 1], &QCheckBox::toggled, this, &TLevelEditorMelody::scaleDegree_toggled);
    }
    // Each addTonality call appends a check-list row and a working entry together. storeTonality,
    // showTonality and getLevelMelody all rely on that pairing of indices.
    m_tonalities->clearItems();
    addTonality(TTonalityClass::tonMajor);
    addTonality(TTonalityClass::tonHarmonicMinor);
    m_intervalMax->clear();
    for (const char *name : melodypaneimpl::intervalNames)
        m_intervalMax->addItem(QCoreApplication::translate("TMel_ScaDeg", name));
    // Index 5 is 7 semitones, the same default that indexOfInterval gives for values below 2.
    m_intervalMax->setCurrentIndex(melodypaneimpl::defaultIntervalIndex);
    // Both stay disabled until showTonality shows a checked tonality.
    m_intervalBox->setEnabled(false);
    m_widgetRight->setEnabled(false);
    m_updating = false;
}

TLevelEditorMelody::~TLevelEditorMelody() = default;

// Returns nullptr outside 1 to 7, so showTonality skips stored degrees that are out of range.
QCheckBox *TLevelEditorMelody::degreeBox(int degree) const
{
    return degree >= 1 && degree <= 7 ? m_degreeBoxes[degree - 1] : nullptr;
}

void TLevelEditorMelody::addTonality(int tonality)
{
    m_tonalities->addValueItem(TTonalityData::instance().item(tonality).name, tonality, false, true);
    auto *entry = new TLevelMelodyTonality;
    entry->tonality = tonality;
    m_working->tonalities.append(entry);
}

void TLevelEditorMelody::setLevelMelody(const TLevelMelody &block)
{
    // Clearing the current row first keeps anything below from storing the controls into an entry
    // left from the previous level.
    m_currentRow = -1;
    m_updating = true;
    m_tonalities->uncheckAll();
    // Each level starts from default entries, so nothing of the level shown before reaches this one.
    for (TLevelMelodyTonality *entry : m_working->tonalities) {
        const int tonality = entry->tonality;
        *entry = TLevelMelodyTonality();
        entry->tonality = tonality;
    }
    // A level entry is copied whole over the working entry of the same tonality, and that row is
    // checked; an entry for a tonality the pane does not offer is dropped.
    for (const TLevelMelodyTonality *entry : block.tonalities) {
        const int index = m_working->indexOfTonality(entry->tonality);
        if (index < 0)
            continue;
        *m_working->tonalities.at(index) = *entry;
        m_tonalities->setRowChecked(index, true);
    }
    // The first checked row becomes current and is shown with m_updating raised, so the control
    // changes made by showTonality are not written back.
    const int row = m_tonalities->selectFirstChecked();
    m_updating = false;
    storeTonality();
    m_updating = true;
    showTonality(row);
    m_updating = false;
}

void TLevelEditorMelody::getLevelMelody(TLevelMelody &block)
{
    if (m_updating)
        return;
    // The controls hold the latest edits of the current tonality only, so they go into its working
    // entry before anything is copied out.
    storeTonality();
    block.clear();
    // Each entry written is a fresh copy, so block and the working entries never share an object;
    // bounding the loop by both counts keeps it inside both lists.
    for (int row = 0; row < m_tonalities->count() && row < m_working->tonalities.size(); ++row)
        if (m_tonalities->isRowChecked(row))
            block.tonalities.append(new TLevelMelodyTonality(*m_working->tonalities.at(row)));
}

// Returns the 1-based numbers of the checked boxes in ascending order; for example, boxes 1, 3 and
// 5 checked give [1, 3, 5].
QList<int> TLevelEditorMelody::checkedDegrees() const
{
    QList<int> degrees;
    for (int d = 1; d <= 7; ++d)
        if (m_degreeBoxes[d - 1]->isChecked())
            degrees << d;
    return degrees;
}

// Skipped while m_updating is raised or when no valid row is current. The interval is stored as
// combo index + 2, so index 5 is stored as 7.
void TLevelEditorMelody::storeTonality()
{
    if (m_updating || m_currentRow < 0 || m_currentRow >= m_working->tonalities.size())
        return;
    TLevelMelodyTonality *entry = m_working->tonalities.at(m_currentRow);
    entry->scaDegs = checkedDegrees();
    entry->noteSets = m_noteSets->checkedValues();
    entry->intervalMax = m_intervalMax->currentIndex() + 2;
}

void TLevelEditorMelody::showTonality(int row)
{
    m_currentRow = row;
    // An out-of-range row, such as -1 when nothing is selected, leaves no current entry and
    // disables the interval and group controls.
    if (row < 0 || row >= m_working->tonalities.size()) {
        m_currentRow = -1;
        m_intervalBox->setEnabled(false);
        m_widgetRight->setEnabled(false);
        return;
    }
    // The controls follow the entry even for an unchecked tonality, but they stay disabled until
    // its row is checked.
    const bool checked = m_tonalities->isRowChecked(row);
    m_intervalBox->setEnabled(checked);
    m_widgetRight->setEnabled(checked);
    const TLevelMelodyTonality &entry = *m_working->tonalities.at(row);
    const int steps = TTonalityData::instance().item(entry.tonality).stepCount;
    // Degrees beyond the tonality's step count are disabled and left unchecked. With a step count
    // of 5, degrees 6 and 7 stay off even if the entry lists them, and they drop out of the entry
    // the next time it is stored.
    for (int d = 1; d <= 7; ++d) {
        m_degreeBoxes[d - 1]->setEnabled(d <= steps);
        m_degreeBoxes[d - 1]->setChecked(false);
    }
    for (int degree : entry.scaDegs)
        if (QCheckBox *box = degreeBox(degree))
            if (box->isEnabled())
                box->setChecked(true);
    // Degree 1 is forced on and locked after the loop, whatever the entry holds.
    m_degreeBoxes[0]->setEnabled(false);
    m_degreeBoxes[0]->setChecked(true);
    // Each setChecked above that changes a box has already rebuilt the groups through
    // scaleDegree_toggled; this last rebuild restores the entry's own group checks.
    showNoteSets(entry.noteSets);
    m_intervalMax->setCurrentIndex(melodypaneimpl::indexOfInterval(entry.intervalMax));
}

// Offers only the note sets that withinDegrees selects for the current tonality and the checked
// degrees, then checks those named in checkedGroups; with no current row the list stays empty.
void TLevelEditorMelody::showNoteSets(const QList<int> &checkedGroups)
{
    m_noteSets->clearItems();
    if (m_currentRow < 0)
        return;
    const int tonality = m_working->tonalities.at(m_currentRow)->tonality;
    TMel_NoteSetList fitting(false);
    TMel_NoteSetList::withinDegrees(melodyNoteSets(), fitting, tonality, checkedDegrees());
    for (const TMel_NoteSet *set : fitting)
        m_noteSets->addValueItem(set->text, set->noteSetNum, false, true);
    m_noteSets->setCheckedValues(checkedGroups);
}

void TLevelEditorMelody::on_tonalities_itemSelected(int row)
{
    if (m_updating)
        return;
    // The outgoing row's controls are stored before the new row is shown. Showing runs with
    // m_updating raised, so it does not write into the new entry.
    storeTonality();
    m_updating = true;
    showTonality(row);
    m_updating = false;
}

void TLevelEditorMelody::on_tonalities_itemToggled(int row, bool checked)
{
    Q_UNUSED(row)
    if (m_updating)
        return;
    // Follows the toggled row's new state, whichever row is current.
    m_intervalBox->setEnabled(checked);
    m_widgetRight->setEnabled(checked);
}

void TLevelEditorMelody::scaleDegree_toggled()
{
    // Also while loading: the groups still possible keep their checks; the last rebuild decides.
    showNoteSets(m_noteSets->checkedValues());
}
