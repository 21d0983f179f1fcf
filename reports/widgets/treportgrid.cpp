/*
 * Stacks a body table and a summary table into one report grid whose summary columns keep the
 * body's widths: each body header resize is copied to the summary, and setColumnHeader sizes both.
 * Column headers are fixed, stretched or sized to contents according to their width argument, and
 * factory helpers build aligned cells for times, fractions and percentages. runReport builds and
 * executes the parameters' SQL into the query member, which setUpdating(false) drops; while
 * updating is on, body selection changes are not passed on. Integer values for each row live on
 * the column-0 item under Qt::UserRole plus an offset.
 */
#include "reports/widgets/treportgrid.h"

#include "core/texthelpers.h"
#include "reports/reportparams.h"
#include "theory/scorecounts.h"
#include "uiwidgets/ttablewidget.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Base role for per-row values: offset 2 is stored under Qt::UserRole + 2 on the row's column-0
// item.
const int RowRole = Qt::UserRole;

const char *const detailedColour = "#F0F0F0";
const char *const questionsColour = "#D7ECFA";

// With sections neither clickable nor movable, the visual order stays the logical order, so column
// indexes match between body and summary.
void fixHeader(QHeaderView *header)
{
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
}
} // namespace

TReportGrid::TReportGrid(QWidget *parent) : QFrame(parent)
{
    reportBody = new TTableWidget(this);
    reportBody->setObjectName(QStringLiteral("ReportBody"));
    reportBody->setSelectionMode(QAbstractItemView::SingleSelection);
    reportBody->setSelectionBehavior(QAbstractItemView::SelectRows);
    reportBody->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportBody->verticalHeader()->hide();
    fixHeader(reportBody->horizontalHeader());
    const int lineHeight = QFontMetrics(reportBody->font()).lineSpacing();
    // Header and summary heights derive from the body font's line spacing plus fixed padding.
    reportBody->horizontalHeader()->setFixedHeight(lineHeight + 17);

    reportSummary = new TTableWidget(this);
    reportSummary->setObjectName(QStringLiteral("ReportSummary"));
    reportSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportSummary->setFont(reportBody->font());
    reportSummary->setFixedHeight(lineHeight + 15);
    reportSummary->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    reportSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reportSummary->verticalHeader()->hide();
    fixHeader(reportSummary->horizontalHeader());
    // Summary sections change size only through resizeSection calls, which setColumnHeader and the
    // body's sectionResized signal provide.
    reportSummary->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // A widget holds only one layout, so any existing one is removed before the new box is made;
    // deleting a null layout does nothing.
    delete layout();
    auto *box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    // The body takes all spare height, while the summary stays at its fixed height at the bottom.
    box->addWidget(reportBody, 1);
    box->addWidget(reportSummary, 0, Qt::AlignBottom);

    connect(reportBody->horizontalHeader(), &QHeaderView::sectionResized, this, &TReportGrid::reportSectionResized);
    connect(reportBody, &QTableWidget::itemSelectionChanged, this, &TReportGrid::reportSelectionChanged);
    updating = false;
}

TReportGrid::~TReportGrid() = default;

void TReportGrid::setColumnCount(int count)
{
    // Dropping to zero first discards the old cells and header items of both tables before the new
    // count is set; a count of zero or less leaves both tables empty.
    reportBody->setColumnCount(0);
    reportSummary->setColumnCount(0);
    if (count <= 0)
        return;
    reportBody->setColumnCount(count);
    reportSummary->setColumnCount(count);
    for (int column = 0; column < count; ++column)
        reportSummary->setHorizontalHeaderItem(column, new QTableWidgetItem(column == 0 ? tr("Total") : QString()));
}

// A width above 0 fixes the section at the larger of that width and the widest text line plus 20
// pixels, 0 stretches it, and a negative width sizes it to contents. The summary column then takes
// the body's size and the header's alignment.
QTableWidgetItem *TReportGrid::setColumnHeader(int column, const QString &text, int width, int alignment,
                                               const QColor &background)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    if (QTableWidgetItem *total = reportSummary->horizontalHeaderItem(column))
        total->setTextAlignment(alignment);
    // The transparent default leaves the header background unset.
    if (background != QColor(Qt::transparent))
        item->setBackground(QBrush(background));
    item->setFont(item->font());
    reportBody->setHorizontalHeaderItem(column, item);
    QHeaderView *header = reportBody->horizontalHeader();
    if (width > 0) {
        const QFontMetrics metrics(item->font());
        int widest = width;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line) + 20);
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widest);
    } else if (width == 0) {
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Stretched and content-sized sections can change size later; reportSectionResized keeps the
    // summary in step when they do.
    reportSummary->horizontalHeader()->resizeSection(column, header->sectionSize(column));
    return item;
}

void TReportGrid::addDetailedScoreColumns(int firstColumn, bool withMarks, bool shortTitle)
{
    // A negative first column adds nothing. Starting at column 3 with marks, the columns are 3, 4
    // and 5; without marks they are 3 and 4.
    if (firstColumn < 0)
        return;
    const QColor colour{QLatin1String(detailedColour)};
    int column = firstColumn;
    setColumnHeader(column++, shortTitle ? tr("Score") : tr("Detailed\nScore"), 110, Centred, colour);
    if (withMarks)
        setColumnHeader(column++, tr("Marks"), 90, Centred, colour);
    setColumnHeader(column, tr("%"), 60, Centred, colour);
}

void TReportGrid::addQuestionsScoreColumns(int firstColumn, bool withMarks, bool shortTitle, bool withPercentage)
{
    if (firstColumn < 0)
        return;
    const QColor colour{QLatin1String(questionsColour)};
    int column = firstColumn;
    setColumnHeader(column++, shortTitle ? tr("Questions") : tr("Questions\nScore"), 90, Centred, colour);
    if (withMarks)
        setColumnHeader(column++, tr("Marks"), 90, Centred, colour);
    // With neither marks nor percentage, only the first column is added, for example column 2
    // alone.
    if (withPercentage)
        setColumnHeader(column, tr("%"), 60, Centred, colour);
}

void TReportGrid::addMarksColumns(int firstColumn)
{
    const QColor colour{QLatin1String(detailedColour)};
    // Always adds two columns: firstColumn and the one after it.
    setColumnHeader(firstColumn, tr("Marks"), 90, Centred, colour);
    setColumnHeader(firstColumn + 1, tr("%"), 60, Centred, colour);
}

QTableWidgetItem *TReportGrid::timeItem(int seconds, bool dash)
{
    auto *item = new QTableWidgetItem(dash ? QStringLiteral("-") : durationText(seconds));
    item->setTextAlignment(Centred);
    return item;
}

QTableWidgetItem *TReportGrid::timeLimitItem(int seconds, int limitSeconds, bool dash)
{
    QString text = dash ? QStringLiteral("-") : durationText(seconds);
    // The limit is appended even when the value is a dash. 90 seconds with a 600-second limit
    // gives durationText(90) + " / " + durationText(600), while a dash gives "- / " followed by
    // the limit.
    if (limitSeconds > 0)
        text += QStringLiteral(" / ") + durationText(limitSeconds);
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Centred);
    return item;
}

QTableWidgetItem *TReportGrid::fractionItem(int count, int total, bool dash)
{
    // A count of 3 out of 5 reads "3 / 5".
    auto *item = new QTableWidgetItem(dash ? QStringLiteral("-") : QStringLiteral("%1 / %2").arg(count).arg(total));
    item->setTextAlignment(Centred);
    return item;
}

QTableWidgetItem *TReportGrid::percentItem(int count, int total, bool dash)
{
    auto *item = new QTableWidgetItem(dash ? QStringLiteral("-") : TScoreCounts::ratioPercentText(count, total, true));
    // Right-aligned, unlike the other factories.
    item->setTextAlignment(RightAligned);
    return item;
}

bool TReportGrid::runReport(TReportParams &params, TTaskResult &result, const QSqlDatabase &database)
{
    // A failed SQL build returns before the query member is replaced, leaving the previous query
    // in place.
    if (!params.buildReportSql(result))
        return false;
    // The query is kept as a member so its rows stay readable after this returns, until
    // setUpdating(false) resets it.
    query = TSqlQuery(database);
    return query.execSql(result, params.sql);
}

QVariant TReportGrid::rowData(int offset, int row) const
{
    // A negative row means the current row. With no current row, a negative offset or no item in
    // column 0, the result is an invalid QVariant.
    if (row < 0)
        row = reportBody->currentRow();
    if (row < 0 || offset < 0)
        return QVariant();
    const QTableWidgetItem *item = reportBody->item(row, 0);
    return item ? item->data(RowRole + offset) : QVariant();
}

int TReportGrid::currentRowValue(int offset) const
{
    const int row = reportBody->currentRow();
    // Returns 0 both when no row is current and when the value is absent, so a stored 0 cannot be
    // told apart from either case.
    return row < 0 ? 0 : rowValue(row, offset);
}

int TReportGrid::rowValue(int row, int offset) const
{
    if (row < 0)
        return 0;
    const QTableWidgetItem *item = reportBody->item(row, 0);
    return item ? item->data(RowRole + offset).toInt() : 0;
}

void TReportGrid::setRowValue(int row, int offset, int value)
{
    if (row < 0)
        return;
    QTableWidgetItem *item = reportBody->item(row, 0);
    // Creates an empty column-0 item so values can be stored before any text; a later setItem on
    // column 0 replaces this item along with its stored values.
    if (!item) {
        item = new QTableWidgetItem;
        reportBody->setItem(row, 0, item);
    }
    item->setData(RowRole + offset, value);
}

void TReportGrid::setUpdating(bool on)
{
    updating = on;
    // Ending an update also releases the query and its result rows.
    if (!on)
        query = TSqlQuery();
}

void TReportGrid::setWordWrap(bool on)
{
    reportBody->setWordWrap(on);
    // Wrapped text is never elided; unwrapped text is cut with an ellipsis on the right.
    reportBody->setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
}

void TReportGrid::fitRows()
{
    // Forces wrapping on, so later resizes and shows keep recomputing row heights.
    reportBody->setWordWrap(true);
    reportBody->resizeRowsToContents();
}

void TReportGrid::fitFixedColumnsToValues()
{
    QHeaderView *header = reportBody->horizontalHeader();
    QHeaderView *totals = reportSummary->horizontalHeader();
    const QFontMetrics bodyMetrics(reportBody->font());
    // Padding is twice the focus-frame margin plus one, plus 8: a margin of 1 gives 12 pixels.
    const int padding = 2 * (reportBody->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, reportBody) + 1) + 8;
    for (int column = 0; column < reportBody->columnCount(); ++column) {
        // Fixed sections are only ever widened, never narrowed. A 90-pixel section whose longest
        // line measures 100 becomes 112 with 12 pixels of padding, and the body resize then
        // reaches the summary through sectionResized.
        if (header->sectionResizeMode(column) != QHeaderView::Fixed)
            continue;
        int needed = header->sectionSize(column);
        for (int row = 0; row < reportBody->rowCount(); ++row)
            if (const QTableWidgetItem *item = reportBody->item(row, column))
                for (const QString &line : item->text().split(QLatin1Char('\n')))
                    needed = std::max(needed, bodyMetrics.horizontalAdvance(line) + padding);
        // When the summary is visible, its header's size hint also counts, so the Total label
        // fits.
        if (!reportSummary->isHidden() && column < reportSummary->columnCount())
            needed = std::max(needed, totals->sectionSizeHint(column));
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
}

void TReportGrid::reportSectionResized(int logicalIndex, int, int newSize)
{
    reportSummary->horizontalHeader()->resizeSection(logicalIndex, newSize);
}

void TReportGrid::reportSelectionChanged()
{
    if (!updating)
        emit itemSelectionChanged();
}

void TReportGrid::resizeSummaryHeight()
{
    // The height is the header's height plus the frame width on both sides.
    reportSummary->setFixedHeight(reportSummary->horizontalHeader()->frameGeometry().height()
                                  + 2 * reportSummary->frameWidth());
}

void TReportGrid::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Wrapped rows' heights depend on column width, so they are recomputed after each resize.
    if (reportBody->wordWrap())
        reportBody->resizeRowsToContents();
}

void TReportGrid::showEvent(QShowEvent *event)
{
    // Heights are fitted before the base show, so the first paint already uses them.
    if (reportBody->wordWrap())
        reportBody->resizeRowsToContents();
    QFrame::showEvent(event);
}
