/*
 * Shows a 6 x 7 table of duration cells. Columns follow the values in columnValues; rows 0 to 2
 * are notes with 0 to 2 dots, and rows 3 to 5 are the same as rests. TDurationCells holds the
 * logic both front ends share: it maps a TDuration to its cell, makes a cell checkable only when
 * the level offers that duration, stores the offered index in ValueRole, and ticks a duration's
 * companion whenever the duration is ticked. TDurationsHeader draws a duration glyph over each
 * column. TSelectDurations owns its table and toggles cells on mouse release and header
 * double-clicks; TSelectDurationsGridController drives a table it is given, hides unused rows and
 * toggles lines on header clicks.
 */
#include "leveledit/selectors/tselectdurations.h"

#include "notation/notationduration.h"
#include "ui/buttonimages.h"
#include "ui/celldelegates.h"
#include "uiwidgets/ttablewidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

// ---- TDurationCells ------------------------------------------------------------------------------------

namespace durationcellsimpl {

// Column c holds every duration whose duration field equals columnValues[c], and the same value
// picks the column's header glyph. The values must stay distinct, since cellOf keeps the last
// matching column.
const int columnValues[TDurationCells::columnCount] = {5, 1, 2, 4, 8, 16, 32};

// The row is computed in cellOf as the number of dots plus 3 for a rest, so this order must match.
const char *const rowTexts[TDurationCells::rowCount] = {
    QT_TRANSLATE_NOOP("select_durations", "Note"),        QT_TRANSLATE_NOOP("select_durations", "Dotted note"),
    QT_TRANSLATE_NOOP("select_durations", "Double dotted note"), QT_TRANSLATE_NOOP("select_durations", "Rest"),
    QT_TRANSLATE_NOOP("select_durations", "Dotted rest"), QT_TRANSLATE_NOOP("select_durations", "Double dotted rest")};

// Header items the table lacks: the rows named as in the durations grid, the columns left to the glyphs.
void addMissingHeaderItems(QTableWidget *table)
{
    // Only missing items are created, so header texts the table already has are kept.
    for (int r = 0; r < TDurationCells::rowCount; ++r)
        if (!table->verticalHeaderItem(r))
            table->setVerticalHeaderItem(r, new QTableWidgetItem(QCoreApplication::translate("select_durations", rowTexts[r])));
    for (int c = 0; c < TDurationCells::columnCount; ++c)
        if (!table->horizontalHeaderItem(c))
            table->setHorizontalHeaderItem(c, new QTableWidgetItem);
}

// Check state without a value: the cell shows no check box.
void makeBlank(QTableWidgetItem *item)
{
    // With no flags the cell is neither enabled nor checkable, and checkability is exactly what
    // isOffered tests.
    item->setFlags(Qt::NoItemFlags);
    item->setData(Qt::CheckStateRole, QVariant());
}

} // namespace durationcellsimpl

int TDurationCells::columnValue(int column)
{
    // Columns out of range give 0.
    return column >= 0 && column < columnCount ? durationcellsimpl::columnValues[column] : 0;
}

bool TDurationCells::cellOf(const TDuration &duration, bool restsShown, int &row, int &column)
{
    column = -1;
    // For example, a double-dotted note whose duration is 4 maps to column 3 and row 2 + 0 = 2;
    // the same duration as a rest lands in row 5.
    for (int c = 0; c < columnCount; ++c)
        if (durationcellsimpl::columnValues[c] == duration.duration)
            column = c;
    // Fails for a duration no column holds, for dots outside 0 to 2, and for a rest while the rest
    // rows are off; callers then skip it or return null.
    if (column < 0 || duration.dotted < 0 || duration.dotted > 2 || (duration.rest && !restsShown))
        return false;
    row = duration.dotted + (duration.rest ? 3 : 0);
    return true;
}

void TDurationCells::createCells()
{
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            auto *item = new QTableWidgetItem;
            durationcellsimpl::makeBlank(item);
            // -1 marks a cell with no offered duration; selectedDurations and applyCompanionRule
            // ignore negative indexes.
            item->setData(TTableWidget::ValueRole, -1);
            table->setItem(row, column, item);
        }
    }
}

bool TDurationCells::isOffered(int row, int column) const
{
    const QTableWidgetItem *item = table->item(row, column);
    // A cell counts as offered exactly when it is user-checkable: setDurations sets that flag and
    // makeBlank clears it.
    return item && item->flags().testFlag(Qt::ItemIsUserCheckable);
}

bool TDurationCells::isTicked(int row, int column) const
{
    const QTableWidgetItem *item = table->item(row, column);
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TDurationCells::setTicked(int row, int column, bool ticked)
{
    if (QTableWidgetItem *item = table->item(row, column))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TDurationCells::setDurations(const QList<TDuration> &offeredList, const QList<TDuration> &selected,
                                  bool usedRows[rowCount])
{
    if (!offeredList.isSharedWith(offered))
        offered = offeredList;
    for (int row = 0; row < rowCount; ++row) {
        usedRows[row] = false;
        for (int column = 0; column < columnCount; ++column)
            if (QTableWidgetItem *item = table->item(row, column))
                durationcellsimpl::makeBlank(item);
    }
    for (int k = 0; k < offered.size(); ++k) {
        int row = 0;
        int column = 0;
        if (!cellOf(offered.at(k), restsShown, row, column))
            continue;
        QTableWidgetItem *item = table->item(row, column);
        if (!item)
            continue;
        // If two offered durations fall on the same cell, the later index takes the cell.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        // The cell keeps its index into offered, so reading back returns the level's own
        // TDuration, complement index included.
        item->setData(TTableWidget::ValueRole, k);
        usedRows[row] = true;
    }
    for (const TDuration &duration : selected) {
        int row = 0;
        int column = 0;
        // A selected duration that is not offered is dropped. Ticking here emits cellChanged, so
        // each selected duration's companion is ticked too.
        if (cellOf(duration, restsShown, row, column) && isOffered(row, column))
            setTicked(row, column, true);
    }
}

void TDurationCells::selectedDurations(QList<TDuration> &out) const
{
    out.clear();
    // Output follows cell order, row by row and left to right, not the order of offered; for
    // example, a ticked dotted note comes after every ticked plain note and before any rest.
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            if (!isOffered(row, column) || !isTicked(row, column))
                continue;
            const int k = table->item(row, column)->data(TTableWidget::ValueRole).toInt();
            if (k >= 0 && k < offered.size())
                out << offered.at(k);
        }
    }
}

QTableWidgetItem *TDurationCells::durationItem(const TDuration &duration) const
{
    int row = 0;
    int column = 0;
    // Returns the item even when the duration is not offered, and null when it has no cell.
    return cellOf(duration, restsShown, row, column) ? table->item(row, column) : nullptr;
}

void TDurationCells::clearDurations()
{
    for (int row = 0; row < rowCount; ++row)
        for (int column = 0; column < columnCount; ++column)
            if (isOffered(row, column))
                setTicked(row, column, false);
}

bool TDurationCells::applyCompanionRule(int row, int column)
{
    // Acts only when a cell becomes ticked; unticking a duration never unticks its companion.
    if (updating || !isOffered(row, column) || !isTicked(row, column))
        return false;
    const int k = table->item(row, column)->data(TTableWidget::ValueRole).toInt();
    if (k < 0 || k >= offered.size())
        return false;
    // complementIndex is an index into offered, and a value outside it means there is no
    // companion.
    const int companion = offered.at(k).complementIndex;
    if (companion < 0 || companion >= offered.size())
        return false;
    int companionRow = 0;
    int companionColumn = 0;
    if (!cellOf(offered.at(companion), restsShown, companionRow, companionColumn)
        || !isOffered(companionRow, companionColumn))
        return false;
    // While updating is set, the cellChanged from the companion's tick does not run this rule
    // again, so a chain A to B to C ticks only B.
    updating = true;
    setTicked(companionRow, companionColumn, true);
    updating = false;
    return true;
}

void TDurationCells::toggleCells(const QList<QPair<int, int>> &cells, bool firstDecides)
{
    QList<QPair<int, int>> offeredCells;
    for (const auto &cell : cells)
        if (isOffered(cell.first, cell.second))
            offeredCells << cell;
    if (offeredCells.isEmpty())
        return;
    bool tick = false;
    if (firstDecides) {
        // The first offered cell decides, and the whole line takes the opposite of its state.
        tick = !isTicked(offeredCells.first().first, offeredCells.first().second);
    } else {
        for (const auto &cell : qAsConst(offeredCells))
            tick = tick || !isTicked(cell.first, cell.second);
    }
    for (const auto &cell : qAsConst(offeredCells))
        setTicked(cell.first, cell.second, tick);
}

namespace durationcellsimpl {

QList<QPair<int, int>> rowCells(int row)
{
    // Every cell of the line is included, offered or not; toggleCells filters out the rest.
    QList<QPair<int, int>> cells;
    for (int column = 0; column < TDurationCells::columnCount; ++column)
        cells << qMakePair(row, column);
    return cells;
}

QList<QPair<int, int>> columnCells(int column)
{
    QList<QPair<int, int>> cells;
    for (int row = 0; row < TDurationCells::rowCount; ++row)
        cells << qMakePair(row, column);
    return cells;
}

} // namespace durationcellsimpl

// ---- TDurationsHeader ----------------------------------------------------------------------------------

TDurationsHeader::TDurationsHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    createGlyphs();
}

TDurationsHeader::~TDurationsHeader() = default;

void TDurationsHeader::createGlyphs()
{
    m_glyphs.clear();
    for (int column = 0; column < TDurationCells::columnCount; ++column) {
        // Glyphs are child widgets of the header, hidden until paintSection places them, and they
        // pass mouse events through to the sections below.
        auto *glyph = new TNotationDuration(this, 0, 4, m_zoom, TDurationCells::columnValue(column), false);
        glyph->hide();
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_glyphs << glyph;
    }
}

void TDurationsHeader::setZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    for (TNotationDuration *glyph : qAsConst(m_glyphs))
        glyph->deleteLater();
    createGlyphs();
}

QSize TDurationsHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The header is at least 10 pixels taller than its tallest glyph.
    for (const TNotationDuration *glyph : m_glyphs)
        size.setHeight(qMax(size.height(), glyph->height() + 10));
    return size;
}

void TDurationsHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    TNotationDuration *glyph = m_glyphs.value(logicalIndex);
    if (!glyph)
        return;
    // The glyph's lowest pixel row five pixels above the section's.
    const QPoint topLeft = viewport()->mapTo(this, rect.topLeft());
    const int bottom = topLeft.y() + rect.height() - 1;
    // For example, a rect at y 0 with height 42 gives bottom 41, so a glyph 20 pixels high goes to
    // y 17 and its last row is 36.
    glyph->move(topLeft.x() + (rect.width() - glyph->width()) / 2, bottom - 5 - glyph->height() + 1);
    glyph->show();
}

// ---- TSelectDurations ----------------------------------------------------------------------------------

TSelectDurations::TSelectDurations(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("select_durations"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    m_table = new TTableWidget(this);
    m_table->setObjectName(QStringLiteral("Durations"));
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setMinimumSize(380, 240);
    row->addWidget(m_table);
    m_cells = std::make_unique<TDurationCells>(m_table);
    // Held during setup so the companion rule stays idle while the cells are built.
    m_cells->updating = true;

    // The corner button is a private Qt class found by its class name; if none is found,
    // double-clicking the corner does nothing.
    for (QWidget *child : m_table->findChildren<QWidget *>())
        if (child->inherits("QTableCornerButton"))
            m_corner = child;
    m_table->setColumnCount(TDurationCells::columnCount);
    m_table->setRowCount(TDurationCells::rowCount);
    m_table->horizontalHeader()->setDefaultSectionSize(40);
    durationcellsimpl::addMissingHeaderItems(m_table);
    m_table->setAdjustDefaultRowSize(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->verticalHeader()->defaultSectionSize() - 6);
    // Row 3 is the first rest row, and its hidden state seeds restsShown before the cells are
    // created.
    m_cells->restsShown = !m_table->isRowHidden(3);
    m_cells->createCells();

    auto *header = new TDurationsHeader(m_table);
    m_table->setHorizontalHeader(header);
    for (int c = 0; c < TDurationCells::columnCount; ++c)
        m_table->horizontalHeaderItem(c)->setSizeHint(QSize(50, 42));
    header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setSectionResizeMode(QHeaderView::Stretch);

    m_cells->updating = false;
    connect(header, &QHeaderView::sectionDoubleClicked, this, &TSelectDurations::onColDoubleClicked);
    connect(m_table->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, &TSelectDurations::onRowDoubleClicked);
    connect(m_table, &QTableWidget::cellChanged, this, &TSelectDurations::on_Durations_cellChanged);
    if (m_corner)
        m_corner->installEventFilter(this);
    // The viewport filter takes over left clicks on cells; see eventFilter.
    m_table->viewport()->installEventFilter(this);
    if (!m_cells->restsShown)
        for (int r = 3; r < TDurationCells::rowCount; ++r)
            m_table->setRowHidden(r, true);
    adjustSize();
}

TSelectDurations::~TSelectDurations() = default;

void TSelectDurations::setDurations(const QList<TDuration> &offered, const QList<TDuration> &selected)
{
    bool used[TDurationCells::rowCount];
    // The used-row flags are discarded, because this selector hides rows only through the rests
    // setting.
    m_cells->setDurations(offered, selected, used);
    m_table->updateViewport();
}

void TSelectDurations::selectedDurations(QList<TDuration> &out) const
{
    m_cells->selectedDurations(out);
}

QTableWidgetItem *TSelectDurations::durationItem(const TDuration &duration) const
{
    return m_cells->durationItem(duration);
}

void TSelectDurations::clearDurations()
{
    m_cells->clearDurations();
    m_table->updateViewport();
}

bool TSelectDurations::showRests() const
{
    return !m_table->isRowHidden(3);
}

void TSelectDurations::setShowRests(bool show)
{
    // This changes only later cell lookups in setDurations, durationItem and the companion rule;
    // cells already offered keep their state.
    m_cells->restsShown = show;
    for (int r = 3; r < TDurationCells::rowCount; ++r)
        m_table->setRowHidden(r, !show);
    adjustSize();
}

void TSelectDurations::on_Durations_cellChanged(int row, int col)
{
    // Repaints only when the rule has ticked a companion.
    if (m_cells->applyCompanionRule(row, col))
        m_table->updateViewport();
}

void TSelectDurations::onRowDoubleClicked(int row)
{
    m_cells->toggleCells(durationcellsimpl::rowCells(row), true);
    m_table->updateViewport();
}

void TSelectDurations::onColDoubleClicked(int col)
{
    m_cells->toggleCells(durationcellsimpl::columnCells(col), true);
    m_table->updateViewport();
}

void TSelectDurations::onAllDoubleClicked()
{
    QList<QPair<int, int>> cells;
    for (int row = 0; row < TDurationCells::rowCount; ++row)
        cells << durationcellsimpl::rowCells(row);
    m_cells->toggleCells(cells, true);
    m_table->updateViewport();
}

bool TSelectDurations::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled selector ignores clicks, and events pass on unchanged.
    if (!isEnabled())
        return QWidget::eventFilter(watched, event);
    if (watched == m_corner && event->type() == QEvent::MouseButtonDblClick) {
        onAllDoubleClicked();
        return true;
    }
    if (watched != m_table->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTableWidgetItem *item = m_table->itemAt(mouse->pos());
        // Filters run before the view handles the press, so currentItem is still the cell that was
        // current before this click; the flag is set only for a left press on that same cell.
        m_pressFlag = mouse->button() == Qt::LeftButton && item && item == m_table->currentItem();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTableWidgetItem *item = m_table->itemAt(mouse->pos());
        if (mouse->button() == Qt::LeftButton && item && m_cells->isOffered(item->row(), item->column())) {
            const bool ticked = m_cells->isTicked(item->row(), item->column());
            // An unticked offered cell is ticked on any left release over it, but a ticked one is
            // unticked only when the press flag was set, that is, when the cell was already
            // current. Returning true keeps the view from also handling that release.
            if (m_pressFlag || !ticked) {
                m_cells->setTicked(item->row(), item->column(), !ticked);
                m_table->updateViewport();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TSelectDurationsGridController --------------------------------------------------------------------

TSelectDurationsGridController::TSelectDurationsGridController(TTableWidget *table)
    : QObject(table), m_table(table), m_cells(std::make_unique<TDurationCells>(table))
{
    // The same guard as in TSelectDurations is held while the given table is rebuilt.
    m_cells->updating = true;
    m_table->setColumnCount(TDurationCells::columnCount);
    m_table->setRowCount(TDurationCells::rowCount);
    durationcellsimpl::addMissingHeaderItems(m_table);
    m_table->setAdjustDefaultRowSize(false);
    m_cells->restsShown = !m_table->isRowHidden(3);
    // A single delegate, owned by this controller, serves all seven columns.
    auto *delegate = new TCenteredCheckBox(this);
    for (int c = 0; c < TDurationCells::columnCount; ++c)
        m_table->setItemDelegateForColumn(c, delegate);
    m_cells->createCells();
    auto *header = new TDurationsHeader(m_table);
    m_table->setHorizontalHeader(header);
    header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setSectionsClickable(true);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The section size in pixels scales with the skin; for example, an image scale of 0.5 gives
    // int(34.5) = 34.
    const int section = int(69 * TSkinning::instance()->imageScale());
    for (QHeaderView *h : {static_cast<QHeaderView *>(header), m_table->verticalHeader()}) {
        // The small skins' size lies below the style's minimum section size.
        h->setMinimumSectionSize(qMin(h->minimumSectionSize(), section));
        h->setDefaultSectionSize(section);
        h->setSectionResizeMode(QHeaderView::Stretch);
    }
    m_cells->updating = false;
    // Each connection is made only if the previous one succeeded; both a click and a double-click
    // on a column header toggle that column.
    if (connect(m_table, &QTableWidget::cellChanged, this, &TSelectDurationsGridController::grid_cellChanged)
        && connect(header, &QHeaderView::sectionClicked, this, &TSelectDurationsGridController::grid_colClicked)
        && connect(header, &QHeaderView::sectionDoubleClicked, this, &TSelectDurationsGridController::grid_colClicked))
        connect(m_table->verticalHeader(), &QHeaderView::sectionClicked, this,
                &TSelectDurationsGridController::grid_rowClicked);
    setShowRests(m_cells->restsShown);
}

TSelectDurationsGridController::~TSelectDurationsGridController() = default;

void TSelectDurationsGridController::applyRowVisibility()
{
    for (int row = 0; row < TDurationCells::rowCount; ++row)
        m_table->setRowHidden(row, !(m_rowUsed[row] && (row < 3 || m_cells->restsShown)));
}

void TSelectDurationsGridController::setDurations(const QList<TDuration> &offered, const QList<TDuration> &selected)
{
    m_cells->setDurations(offered, selected, m_rowUsed);
    // Unlike TSelectDurations, this front end keeps the used-row flags and hides empty rows.
    applyRowVisibility();
}

void TSelectDurationsGridController::selectedDurations(QList<TDuration> &out) const
{
    m_cells->selectedDurations(out);
}

QTableWidgetItem *TSelectDurationsGridController::durationItem(const TDuration &duration) const
{
    return m_cells->durationItem(duration);
}

void TSelectDurationsGridController::clearDurations()
{
    m_cells->clearDurations();
    m_table->updateViewport();
}

bool TSelectDurationsGridController::showRests() const
{
    return !m_table->isRowHidden(3);
}

void TSelectDurationsGridController::setShowRests(bool show)
{
    m_cells->restsShown = show;
    // Note rows are left alone, while a rest row needs both the setting and an offered duration in
    // it.
    for (int row = 3; row < TDurationCells::rowCount; ++row)
        m_table->setRowHidden(row, !(show && m_rowUsed[row]));
}

void TSelectDurationsGridController::grid_cellChanged(int row, int col)
{
    m_cells->applyCompanionRule(row, col);
}

void TSelectDurationsGridController::grid_rowClicked(int row)
{
    // Header clicks use the any-unticked rule: a line with even one unticked offered cell becomes
    // fully ticked.
    m_cells->toggleCells(durationcellsimpl::rowCells(row), false);
}

void TSelectDurationsGridController::grid_colClicked(int col)
{
    m_cells->toggleCells(durationcellsimpl::columnCells(col), false);
}
