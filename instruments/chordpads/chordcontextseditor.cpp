/*
 * Edits which catalogue contexts of one tonality a chord has, which of them is its default and
 * which are non-standard, as check boxes in a three-column tree. setTonality rebuilds the rows
 * from the catalogue's contexts of that tonality, each row carrying its context number; loadChord
 * then sets the boxes from a chord's links, and saveChord writes them back through
 * setContextLinks. Both read m_tonality and the rows, so setTonality must come first. Clicks go
 * through myItemClicked, which keeps excluded rows without their other two boxes and calls
 * ensureDefault to give the included rows a default when none has one.
 */
#include "instruments/chordpads/chordcontextseditor.h"

#include "records/catalogue/chord.h"
#include "records/catalogue/chordlist.h"
#include "ui/uiutils.h"
#include "uiwidgets/itemvaluerole.h"

#include <QHeaderView>

namespace {

// Column indices of each row: the context's name with its inclusion box, its default box and its
// non-standard box.
enum Column { ContextColumn = 0, DefaultColumn = 1, NonStandardColumn = 2 };

bool isChecked(const QTreeWidgetItem *item, int column)
{
    // A column whose check state was cleared by setIncluded reads as unchecked here.
    return item->checkState(column) == Qt::Checked;
}

} // namespace

TChordContextsEditor::TChordContextsEditor(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(3);
    setItemsExpandable(false);
    setRootIsDecorated(false);
    header()->setDefaultSectionSize(60);
    connect(this, &QTreeWidget::itemClicked, this, &TChordContextsEditor::myItemClicked);
}

TChordContextsEditor::~TChordContextsEditor() = default;

void TChordContextsEditor::setTonality(int tonality)
{
    TUpdatesDisabler noUpdates(this);
    m_tonality = tonality;
    clear();
    setHeaderLabels({tr("Context"), tr("Default"), tr("Non Standard")});
    // Only contexts of the chosen tonality get a row, in catalogue order.
    for (const TChordContext *context : TChordList::instance()->contexts) {
        if (context->TONALITY != tonality)
            continue;
        auto *item = new QTreeWidgetItem(this);
        item->setText(ContextColumn, context->degreeText());
        // The context number stored on the row lets loadChord and saveChord match rows to contexts
        // without relying on row order.
        item->setData(ContextColumn, TItemValueRole, context->CHORD_CONTEXT_NUM);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(ContextColumn, Qt::Unchecked);
        setIncluded(item, false);
    }
}

// An excluded row shows only its name and box: its first column spans the row and the other boxes
// are cleared (and so hidden).
void TChordContextsEditor::setIncluded(QTreeWidgetItem *item, bool included)
{
    item->setFirstColumnSpanned(!included);
    if (included) {
        item->setCheckState(DefaultColumn, Qt::Unchecked);
        item->setCheckState(NonStandardColumn, Qt::Unchecked);
    } else {
        item->setData(DefaultColumn, Qt::CheckStateRole, QVariant());
        item->setData(NonStandardColumn, Qt::CheckStateRole, QVariant());
    }
}

void TChordContextsEditor::loadChord(const TChord &chord)
{
    TUpdatesDisabler noUpdates(this);
    // Tonality 1 reads the major default; any other value reads the minor one.
    const int defaultContext = m_tonality == 1 ? chord.DEFAULT_CONTEXT_MAJOR : chord.DEFAULT_CONTEXT_MINOR;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        const int number = item->data(ContextColumn, TItemValueRole).toInt();
        // A negative index means the chord has no link to this context.
        const int at = contextLinkIndex(chord.contextLinks, number);
        item->setCheckState(ContextColumn, at >= 0 ? Qt::Checked : Qt::Unchecked);
        // setIncluded(true) resets both boxes to unchecked, so it must run before they are set
        // from the chord below.
        setIncluded(item, at >= 0);
        if (at >= 0) {
            item->setCheckState(DefaultColumn, number == defaultContext ? Qt::Checked : Qt::Unchecked);
            item->setCheckState(NonStandardColumn,
                                chord.contextLinks.at(at).NON_STANDARD ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void TChordContextsEditor::saveChord(TChord &chord) const
{
    TChordContextLinks links;
    // Stays 0 when no checked row has its Default box checked.
    int defaultContext = 0;
    const TChordContextList &contexts = TChordList::instance()->contexts;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        if (!isChecked(item, ContextColumn))
            continue;
        const int number = item->data(ContextColumn, TItemValueRole).toInt();
        TChordContextLink link;
        link.context = contexts.findContext(number);
        link.NON_STANDARD = isChecked(item, NonStandardColumn);
        if (link.context)
            links.append(link);
        if (isChecked(item, DefaultColumn))
            defaultContext = number;
    }
    chord.setContextLinks(m_tonality, links, defaultContext);
}

void TChordContextsEditor::myItemClicked(QTreeWidgetItem *item, int column)
{
    // The boxes are read as the click left them.
    if (!isEnabled() || !item)
        return;
    if (column == DefaultColumn) {
        // A Default box ticked on an excluded row is removed again.
        if (!isChecked(item, ContextColumn)) {
            // A row without its context has no default to give.
            setIncluded(item, false);
        } else if (isChecked(item, DefaultColumn)) {
            // Checking one default unchecks every other included row's; the early return skips
            // ensureDefault, since a default now exists.
            for (int i = 0; i < topLevelItemCount(); ++i) {
                QTreeWidgetItem *other = topLevelItem(i);
                if (other != item && isChecked(other, ContextColumn))
                    other->setCheckState(DefaultColumn, Qt::Unchecked);
            }
            return;
        }
    } else if (column == ContextColumn) {
        // A click beside the box leaves it as it was: the row keeps its boxes.
        const bool included = isChecked(item, ContextColumn);
        // The row's layout disagrees with its box only when the box itself was toggled: e.g. a
        // checked box on a still-spanned row includes the row.
        if (item->isFirstColumnSpanned() == included)
            setIncluded(item, included);
    } else if (column == NonStandardColumn && !isChecked(item, ContextColumn)) {
        setIncluded(item, false);
    }
    // Unchecking the only default lands here and gives the default back to the first included row:
    // with A and B included and B default, unchecking B makes A the default.
    ensureDefault();
}

// Returns at the first included row already checked as default; otherwise checks the first
// included row, and with no included row changes nothing.
void TChordContextsEditor::ensureDefault()
{
    QTreeWidgetItem *firstIncluded = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        if (!isChecked(item, ContextColumn))
            continue;
        if (isChecked(item, DefaultColumn))
            return;
        if (!firstIncluded)
            firstIncluded = item;
    }
    if (firstIncluded)
        firstIncluded->setCheckState(DefaultColumn, Qt::Checked);
}
