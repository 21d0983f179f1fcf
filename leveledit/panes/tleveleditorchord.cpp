/*
 * A pane that keeps a private TLevelChord copy and fills a TSelectAvailable with the catalogue's
 * chords. When the included list's current row changes, it stores the shown chord's context ticks
 * into the copy and then shows the new chord's contexts in a major and a minor check list.
 * m_updating silences the row-changed slot while the pane fills itself. m_currentChord points into
 * the copy and names the chord the check lists belong to. getLevelChord stores the shown ticks,
 * trims the copy to the included chords and assigns those chords to the caller's block.
 */
#include "leveledit/panes/tleveleditorchord.h"

#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/chordlist.h"
#include "topicsframework/levelblocks/levelchord.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace chordpaneimpl {

QString formText(const char *source)
{
    return QCoreApplication::translate("LevelEditorChord", source);
}

// The name terminology of the topic's chords: jazz names for the jazz topics, classical otherwise.
int terminologyOf(int topicNumber)
{
    // Topics 134 and 127 give terminology 3; every other topic gives 2. The value goes straight to
    // TChord::displayName.
    return topicNumber == 134 || topicNumber == 127 ? 3 : 2;
}

} // namespace chordpaneimpl


TLevelEditorChord::TLevelEditorChord(QWidget *parent) : QWidget(parent), m_working(std::make_unique<TLevelChord>())
{
    // The flag stays raised while the child widgets are built, so a selection signal during
    // construction cannot reach the slot.
    m_updating = true;
    setObjectName(QStringLiteral("LevelEditorChord"));
    setWindowTitle(chordpaneimpl::formText("Form"));
    resize(644, 206);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setMinimumWidth(230);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("hboxLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_chords = new TSelectAvailable(this);
    m_chords->setObjectName(QStringLiteral("chords"));
    m_chords->setAvailableTitle(chordpaneimpl::formText("Available Chords"));
    m_chords->setSelectedTitle(chordpaneimpl::formText("Included Chords"));
    QSizePolicy chordsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    chordsPolicy.setHorizontalStretch(7);
    m_chords->setSizePolicy(chordsPolicy);
    m_chords->setMaximumWidth(300);
    row->addWidget(m_chords);
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_contextGroup = new QWidget(this);
    m_contextGroup->setObjectName(QStringLiteral("contextGroup"));
    QSizePolicy groupPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    groupPolicy.setHorizontalStretch(2);
    m_contextGroup->setSizePolicy(groupPolicy);
    auto *column = new QVBoxLayout(m_contextGroup);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_majorLabel = new QLabel(chordpaneimpl::formText("  Major Contexts"), m_contextGroup);
    m_majorLabel->setObjectName(QStringLiteral("label_2"));
    m_minorLabel = new QLabel(chordpaneimpl::formText("  Minor Contexts"), m_contextGroup);
    m_minorLabel->setObjectName(QStringLiteral("label_3"));
    for (QLabel *label : {m_majorLabel, m_minorLabel}) {
        label->setProperty("style", QStringLiteral("widgetHeading"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    m_major = new TCheckBoxList(m_contextGroup);
    m_major->setObjectName(QStringLiteral("major"));
    m_major->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_minor = new TCheckBoxList(m_contextGroup);
    m_minor->setObjectName(QStringLiteral("minor"));
    column->addWidget(m_majorLabel);
    column->addWidget(m_major);
    column->addWidget(m_minorLabel);
    column->addWidget(m_minor);
    row->addWidget(m_contextGroup);
    QMetaObject::connectSlotsByName(this);
    m_updating = false;
    m_chords->updateButtons();
}

TLevelEditorChord::~TLevelEditorChord() = default;

void TLevelEditorChord::setLevelChord(const TLevelChord &block, int topicNumber)
{
    m_updating = true;
    // Cleared before the copy is replaced, so storeContexts cannot write the previous level's
    // check lists into the new chords.
    m_currentChord = nullptr;
    m_working->assignChords(block.chords);
    m_chords->clear();
    m_major->clearItems();
    m_minor->clearItems();
    const int terminology = chordpaneimpl::terminologyOf(topicNumber);
    for (const TChord *chord : TChordList::instance()->chords) {
        // For topic 134, chords without symbols never enter the available list.
        if (topicNumber == 134 && !chord->hasSymbols())
            continue;
        m_chords->addItem(chord->CHORD_NUM, chord->displayName(terminology), false);
    }
    m_chords->setAvailableCurrentRow(0);
    // The flag is lowered before the chords are moved in so that their row changes run the slot.
    // The first call finds m_currentChord null and stores nothing.
    m_updating = false;
    // Each chord moved in becomes current in turn; the list ends on its first row.
    m_chords->setSelectedValues(m_working->chordNumbers());
    // With no included chord, no row change fires; showContexts(-1) empties both lists and clears
    // the current chord.
    if (m_chords->includedList()->count() == 0)
        showContexts(-1);
}

void TLevelEditorChord::getLevelChord(TLevelChord &block)
{
    // Stores the shown chord's ticks first, so they are in the copy before setChordNumbers trims
    // it.
    storeContexts();
    const QList<int> included = m_chords->selectedValues();
    // The pointer is kept from before setChordNumbers so it can be checked against the trimmed
    // list.
    const TChord *current = m_currentChord;
    m_working->setChordNumbers(included);
    // The current chord may have been dropped with the chords no longer included.
    if (current && !m_working->chords.items.contains(const_cast<TChord *>(current)))
        m_currentChord = nullptr;
    // The block receives the chords through assignChords; the pane keeps working on its own copy.
    block.assignChords(m_working->chords);
}

// Enabling changes only the widget state. Disabling resets the contexts of every chord in the copy
// and re-shows the current chord without storing first, so the old ticks do not overwrite the
// defaults.
void TLevelEditorChord::setContextsEnabled(bool enabled)
{
    m_contextGroup->setEnabled(enabled);
    if (enabled)
        return;
    m_working->resetContexts();
    if (!m_currentChord)
        return;
    const int row = m_chords->selectedRowOfValue(m_currentChord->CHORD_NUM);
    if (row >= 0)
        showContexts(row);
}

void TLevelEditorChord::on_chords_selectedRowChanged(int row)
{
    // Ignores row changes made while the pane fills itself.
    if (m_updating)
        return;
    // The order matters: the old chord's ticks must be stored before showContexts replaces
    // m_currentChord.
    storeContexts();
    showContexts(row);
}

void TLevelEditorChord::showContexts(int row)
{
    m_updating = true;
    m_major->clearItems();
    m_minor->clearItems();
    // A negative row or a value of 0 means no chord. findOrAddChord gives an entry in the copy
    // even for a chord that has just been included.
    const int number = row >= 0 ? m_chords->selectedValueAt(row) : 0;
    TChord *chord = number > 0 ? m_working->findOrAddChord(number) : nullptr;
    m_currentChord = chord;
    if (!chord) {
        m_updating = false;
        return;
    }
    // Gives a chord without contexts its defaults before its links are listed.
    chord->ensureDefaultContexts();
    const QString nonStandard = QCoreApplication::translate("TLevelEditorChord", " (Non standard)");
    for (const TChordContextLink &link : chord->contextLinks) {
        // Links without a context get no row.
        if (!link.context)
            continue;
        const TChordContext *context = link.context;
        QString text = context->degreeText();
        if (link.NON_STANDARD)
            text += nonStandard;
        const bool checked = chord->chosenContexts.items.contains(link.context);
        // TONALITY 1 goes to the major list; every other value goes to the minor list.
        TCheckBoxList *list = context->TONALITY == 1 ? m_major : m_minor;
        list->addValueItem(text, context->CHORD_CONTEXT_NUM, checked, true);
    }
    m_major->selectFirstChecked();
    m_minor->selectFirstChecked();
    m_updating = false;
}

void TLevelEditorChord::storeContexts()
{
    if (!m_currentChord)
        return;
    // Major values come first, then minor. If nothing is ticked, the chord is left with no chosen
    // contexts.
    const QList<int> numbers = m_major->checkedValues() + m_minor->checkedValues();
    TChordContextList contexts(false);
    // Resolves the ticked numbers to catalogue contexts and replaces the chord's chosen contexts
    // with them.
    TChordList::instance()->selectContextsByNumbers(contexts, numbers);
    m_currentChord->setContexts(contexts);
}
