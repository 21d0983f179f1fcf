/*
 * Builds the level editor's instrument pane and moves instruments between it and a level.
 * setLevelInstruments sorts the offered instruments into the catalogue's families, fills the
 * family and included lists, and picks the family to open. fillAvailable then lists that family's
 * instruments that are not yet included. levelInstruments reads the included list back through the
 * catalogue. The include and exclude handlers move rows between the two right-hand lists and then
 * refresh the button states. m_building is raised while lists are rebuilt, so row changes caused
 * by clearing or filling a list do not refill the available list partway through.
 */
#include "leveledit/panes/tleveleditorinstrument.h"

#include "records/catalogue/instrument.h"
#include "ui/velnorform.h"
#include "uiwidgets/tlistwidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace instrumentpaneimpl {

// Translates in the context formLevelEditorInstrument, the same string the constructor gives the
// pane as its object name.
QString text(const char *source)
{
    return QCoreApplication::translate("formLevelEditorInstrument", source);
}

// Every list allows one selected row; the family list is created unsorted so it keeps catalogue
// order, while the other two sort their rows.
TListWidget *list(QWidget *parent, const char *name, int minimumWidth, bool sorted)
{
    auto *list = new TListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setMinimumWidth(minimumWidth);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(sorted);
    return list;
}

} // namespace instrumentpaneimpl


TLevelEditorInstrument::TLevelEditorInstrument(QWidget *parent) : QWidget(parent)
{
    m_building = true;
    setObjectName(QStringLiteral("formLevelEditorInstrument"));
    resize(659, 220);
    setMinimumHeight(220);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    m_groupLabel = new QLabel(instrumentpaneimpl::text("  Family  "), this);
    m_groupLabel->setObjectName(QStringLiteral("groupLabel"));
    m_availableLabel = new QLabel(instrumentpaneimpl::text("  Available instruments  "), this);
    m_availableLabel->setObjectName(QStringLiteral("availableLabel"));
    m_includedLabel = new QLabel(instrumentpaneimpl::text("  Included instruments  "), this);
    m_includedLabel->setObjectName(QStringLiteral("includedLabel"));
    for (QLabel *label : {m_groupLabel, m_availableLabel, m_includedLabel})
        label->setProperty("style", QStringLiteral("widgetHeading"));
    m_groupList = instrumentpaneimpl::list(this, "groupList", 150, false);
    m_availableList = instrumentpaneimpl::list(this, "availableList", 200, true);
    m_includedList = instrumentpaneimpl::list(this, "includedList", 200, true);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttonWidget"));
    buttons->setMinimumWidth(20);
    auto *column = new QVBoxLayout(buttons);
    column->setObjectName(QStringLiteral("_2"));
    column->setContentsMargins(0, 0, 0, 0);
    m_btnInclude = new QToolButton(buttons);
    m_btnInclude->setObjectName(QStringLiteral("btnInclude"));
    m_btnExclude = new QToolButton(buttons);
    m_btnExclude->setObjectName(QStringLiteral("btnExclude"));
    for (QToolButton *button : {m_btnInclude, m_btnExclude})
        button->setProperty("style", QStringLiteral("btnTool"));
    m_btnExclude->setEnabled(false);
    column->addWidget(m_btnInclude);
    column->addWidget(m_btnExclude);
    // Row 0 holds the headings and row 1 the lists, with the button column between available
    // (column 1) and included (column 3); only row 1 and those two columns take extra space.
    grid->addWidget(m_groupLabel, 0, 0);
    grid->addWidget(m_availableLabel, 0, 1);
    grid->addWidget(m_includedLabel, 0, 3);
    grid->addWidget(m_groupList, 1, 0);
    grid->addWidget(m_availableList, 1, 1);
    grid->addWidget(buttons, 1, 2);
    grid->addWidget(m_includedList, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    setTabOrder(m_groupList, m_availableList);
    setTabOrder(m_availableList, m_btnExclude);
    setTabOrder(m_btnExclude, m_btnInclude);
    setTabOrder(m_btnInclude, m_includedList);
    // connectSlotsByName wires the on_<objectName>_<signal> slots, so the object names set above
    // must stay as they are; it runs only after every child exists.
    QMetaObject::connectSlotsByName(this);
    // A double click acts like the matching tool button; the clicked item is not passed on, and
    // the handler works on the list's current row.
    connect(m_availableList, &QListWidget::itemDoubleClicked, this, &TLevelEditorInstrument::on_btnInclude_clicked);
    connect(m_includedList, &QListWidget::itemDoubleClicked, this, &TLevelEditorInstrument::on_btnExclude_clicked);
    applyButtonImages(this);
    // Replaces the fixed disabled state given to the exclude button above with one taken from the
    // list counts.
    updateButtons();
    m_building = false;
}

TLevelEditorInstrument::~TLevelEditorInstrument() = default;

void TLevelEditorInstrument::setLevelInstruments(const TInstrumentList &offered, const TInstrumentList &level)
{
    // Raised so that clearing and refilling the lists does not run fillAvailable; the single
    // refill happens at the end for the chosen family.
    m_building = true;
    m_groupList->clearItems();
    m_availableList->clearItems();
    m_includedList->clearItems();
    m_families.clear();
    // One empty family per catalogue group, in catalogue order; the loop below fills them from the
    // offered list.
    for (const TInstrumentGroup *group : TInstrumentData::instance().groups)
        m_families.append(Family{group->GROUP_NUM, group->name, {}});
    int shown = -1;
    for (TInstrument *instrument : offered) {
        // Whether the level already has this instrument decides which family opens first: shown
        // ends as the lowest family index that holds an included instrument, or -1 if there is
        // none.
        const bool included = level.findInstrument(instrument->INSTRUMENT_NUM) != nullptr;
        // A group number that matches no catalogue group is ignored, and the break stops at the
        // first family carrying that number.
        for (int groupNumber : instrument->groups) {
            for (int i = 0; i < m_families.size(); ++i) {
                if (m_families.at(i).number != groupNumber)
                    continue;
                m_families[i].instruments.append(instrument);
                if (included && (shown < 0 || i < shown))
                    shown = i;
                break;
            }
        }
    }
    // Families without an offered instrument are left out; the family to show follows the removal.
    for (int i = m_families.size() - 1; i >= 0; --i) {
        if (!m_families.at(i).instruments.isEmpty())
            continue;
        m_families.removeAt(i);
        // shown can never equal i, because its family holds at least one instrument. Each removal
        // before it moves it up by one: families [empty, B, C] with shown 2 become [B, C] with
        // shown 1.
        if (shown > i)
            --shown;
    }
    for (const Family &family : qAsConst(m_families))
        m_groupList->addValueItem(family.name, family.number);
    // Filled from level itself, not from offered, so the included rows are exactly what the level
    // holds.
    for (const TInstrument *instrument : level)
        m_includedList->addValueItem(instrument->name, instrument->INSTRUMENT_NUM);
    m_building = false;
    // When nothing is included the first family opens; with no families, shown stays -1 and the
    // available list stays empty.
    if (shown < 0 && !m_families.isEmpty())
        shown = 0;
    // Selecting the row that is already current raises no row change, so the list is filled
    // directly; any other row reaches fillAvailable through on_groupList_currentRowChanged now
    // that m_building is false.
    if (shown == m_groupList->currentRow())
        fillAvailable(shown);
    else
        m_groupList->setCurrentRowVisible(shown);
    updateButtons();
}

// Rebuilds level in the included list's row order, which is sorted by name. Each row's stored
// number is looked up in the whole catalogue, and a number not found there is dropped.
void TLevelEditorInstrument::levelInstruments(TInstrumentList &level) const
{
    level.clear();
    const TInstrumentList &catalogue = TInstrumentData::instance().instruments;
    for (int row = 0; row < m_includedList->count(); ++row)
        if (TInstrument *instrument = catalogue.findInstrument(m_includedList->valueAt(row, 0)))
            level.items.append(instrument);
}

// Connected by name to the family list's row change; ignored while the pane itself is rebuilding
// lists.
void TLevelEditorInstrument::on_groupList_currentRowChanged(int row)
{
    if (!m_building)
        fillAvailable(row);
}

// Lists the family's instruments that the included list does not hold; an out-of-range row, such
// as -1 when nothing is selected, leaves the list empty. The first row is made current so the
// include button has something to act on.
void TLevelEditorInstrument::fillAvailable(int row)
{
    m_building = true;
    m_availableList->clearItems();
    if (row >= 0 && row < m_families.size()) {
        for (const TInstrument *instrument : m_families.at(row).instruments)
            if (m_includedList->rowOfValue(instrument->INSTRUMENT_NUM) < 0)
                m_availableList->addValueItem(instrument->name, instrument->INSTRUMENT_NUM);
        if (m_availableList->count() > 0)
            m_availableList->setCurrentRow(0);
    }
    updateButtons();
    m_building = false;
}

// Moves the selected item itself rather than a copy. Because the included list sorts, the item's
// new row is found again by its number before it is made current and scrolled to.
void TLevelEditorInstrument::on_btnInclude_clicked()
{
    const int row = m_availableList->currentRow();
    if (row >= 0) {
        QListWidgetItem *item = m_availableList->takeItem(row);
        const int number = TListWidget::itemValueOrDefault(item, 0);
        m_includedList->appendItem(item);
        m_includedList->setCurrentRowVisible(m_includedList->rowOfValue(number));
    }
    updateButtons();
}

// Deletes the included row, then refills the available list from the current family, so the
// instrument shows up there again only if that family holds it.
void TLevelEditorInstrument::on_btnExclude_clicked()
{
    const int row = m_includedList->currentRow();
    if (row >= 0) {
        delete m_includedList->takeItem(row);
        fillAvailable(m_groupList->currentRow());
    }
    updateButtons();
}

// The buttons depend only on whether each list has rows, not on whether a row is selected.
void TLevelEditorInstrument::updateButtons()
{
    m_btnInclude->setEnabled(m_availableList->count() > 0);
    m_btnExclude->setEnabled(m_includedList->count() > 0);
    for (TListWidget *list : {m_groupList, m_availableList, m_includedList})
        list->updateViewport();
}
