/*
 * Runs a report from its definition into an output. RKReportDirector opens the data sources and
 * their relations, then walks each detail's rows, printing group footers, group headers and the
 * detail, with page headers and footers around each page. RKReportSectionRenderer is a short-lived
 * helper made for one section: it evaluates the section's items, checks the space left below the
 * director's running position m_position (in millimetres), paints the items and advances that
 * position. The director's state is shared by both classes: position, page numbers, pass mode, the
 * open and pending group stacks, the last rendered section and the finished flag. With the
 * doublePass option, process first runs itself against a null output to count pages and record
 * table-of-contents entries, then runs again for real. Text-document and label reports have their
 * own bodies in place of the detail loop.
 */
#include "reportkit/reportdirector.h"

#include "reportkit/report.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdatasourcerelation.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportimageitem.h"
#include "reportkit/reportitem.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reporttextitem.h"
#include "reportkit/reportvariable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextStream>

#include <memory>

namespace {
// Space reported for endless outputs, large enough that every section fits.
constexpr double kNoLimit = 999999.0;
// Shortest gap between event-loop passes taken between rows; page starts ignore it.
constexpr qint64 kEventIntervalMs = 50;
} // namespace

// Renders one section: fits it into the page, paints its items and records the rendering.
class RKReportSectionRenderer
{
public:
    // Built on the stack for a single render call, so printable items, zones and heights last for
    // one rendering of one section.
    RKReportSectionRenderer(RKReportDirector *director, RKReportSection *section, RKReportGroup *group)
        : d(director), section(section), group(group)
    {
    }

    // False when the section (or its zones) does not fit the space left; true when it is skipped
    // by its print condition or as a repeat.
    bool render();
    // Paints at the position pageFooter set, with no space check and no zone layout.
    bool renderPageFooter();
    // Also publishes the outcome to the director's m_noFit, read through flag(3).
    bool checkSpace(double height);
    bool paintFixedSection();
    void paintAlternateRowBackground(const QPointF &origin, double height);
    void paintItem(RKReportItem *item, const QPointF &origin);
    void recordTocEntry(double height);
    // The section's height for the current row: an autoHeight section grows to its items.
    double sectionHeight();
    // Evaluates the section's items once per renderer; later calls return at once.
    void prepareItems();

    // Zones of an autoHeight section: its printable items grouped by zone id, stacked in id order.
    struct Zone
    {
        // The zoneId shared by the zone's items; zones are laid out in ascending id order.
        int id = 0;
        // Smallest posMM.y among the zone's items.
        double top = 0;
        // Largest item bottom (posMM.y plus layout height) plus zoneSpacing.
        double bottom = 0;
        // Set for each zone that received an item; only counted zones add to the height and are
        // printed.
        bool counted = false;
        // Whether zoneFits found room for the zone, whole or broken, below the current position.
        bool fits = false;
        // Running sum of zone heights (without spacing) up to and including this zone.
        double accumulated = 0;
        QList<RKReportItem *> items;
    };
    bool layoutZones();
    bool zoneFits(Zone &zone);
    bool printZones();
    bool printZonesBreaking();
    bool printZone(Zone &zone);
    bool printZoneBreaking(Zone &zone);
    void placeInZone(RKReportItem *item, const Zone &zone, double endY);

    // The director whose run state and position this renderer reads and moves.
    RKReportDirector *d;
    RKReportSection *section;
    RKReportGroup *group;
    // Items that passed their visibility test in prepareItems, in section order.
    QList<RKReportItem *> printable;
    bool prepared = false;
    // A QMap, so iterating it visits the zones in ascending id order.
    QMap<int, Zone> zones;
    // Height taken so far by the zones laid out, spacing included; zoneFits and printZonesBreaking
    // adjust it.
    double totalHeight = 0;
    // Set once a zone has broken across pages; later zones of the same rendering then print
    // without a fit test.
    bool breaking = false;
};

// Borrows the report's evaluator when it has one, otherwise makes one and owns it; in both cases
// the evaluator is pointed back at this director.
RKReportDirector::RKReportDirector(RKReport *report) : QObject(report), m_report(report)
{
    if (report && report->evaluator()) {
        m_evaluator = report->evaluator();
    } else {
        m_evaluator = new RKReportEvaluator;
        m_ownsEvaluator = true;
    }
    m_evaluator->setDirector(this);
}

// A borrowed evaluator is only detached when it still points at this director; the relation object
// is always owned.
RKReportDirector::~RKReportDirector()
{
    if (m_ownsEvaluator)
        delete m_evaluator;
    else if (m_evaluator && m_evaluator->director() == this)
        m_evaluator->setDirector(nullptr);
    delete m_relations;
}

// Must be called before process: the evaluator resolves variables and parameters through the same
// definition.
void RKReportDirector::setReportDef(RKReportDef *def)
{
    m_reportDef = def;
    if (m_evaluator)
        m_evaluator->setReportDef(def);
}

// m_output is set only for the counting pass of a double pass; otherwise the report's own output
// is used.
RKReportOutput *RKReportDirector::output() const
{
    if (m_output)
        return m_output;
    return m_report ? m_report->output() : nullptr;
}

// 0 finished, 1 report header pending, 2 report footer pending, 3 last fit test failed; any other
// index reads false.
bool RKReportDirector::flag(int index) const
{
    switch (index) {
    case 0:
        return m_finished;
    case 1:
        return m_reportHeaderPending;
    case 2:
        return m_reportFooterPending;
    case 3:
        return m_noFit;
    default:
        return false;
    }
}

// value() yields nullptr when m_currentDetail is past the last detail.
RKReportSection *RKReportDirector::currentDetail() const
{
    return m_reportDef ? m_reportDef->details().value(m_currentDetail) : nullptr;
}

RKReportDataSource *RKReportDirector::currentDataSource() const
{
    const RKReportSection *detail = currentDetail();
    // The source named by the detail's dataSourceID; nullptr when no detail or no such source.
    return detail ? m_reportDef->dataSource(detail->dataSourceID()) : nullptr;
}

// The y where the page footer begins, or -1 for endless output. Example: page 297, bottom margin
// 10, footer 15 gives 272.
double RKReportDirector::pageBottomMM() const
{
    const RKReportOutput *out = output();
    if (!m_reportDef || (out && out->isEndless()))
        return -1;
    const RKReportOptions &options = m_reportDef->options();
    const RKReportSection *footer = m_reportDef->pageFooter();
    return options.pageHeight() - options.bottomMargin() - (footer ? footer->height() : 0.0);
}

// A negative y means the current position. Example: bottom 272 with the position at 250 leaves 22.
double RKReportDirector::spaceLeftMM(double y) const
{
    const RKReportOutput *out = output();
    if (out && out->isEndless())
        return kNoLimit;
    return pageBottomMM() - (y < 0 ? m_position.y() : y);
}

// Page size less margins. Example: width 210 with 10 and 10 margins gives 190.
QSizeF RKReportDirector::printableSizeMM() const
{
    if (!m_reportDef)
        return QSizeF();
    const RKReportOptions &o = m_reportDef->options();
    return QSizeF(o.pageWidth() - o.leftMargin() - o.rightMargin(), o.pageHeight() - o.topMargin() - o.bottomMargin());
}

// Returns at once unless event processing is enabled; the clock restarts after each pass.
void RKReportDirector::processEventsIfEnabled(bool betweenRows)
{
    if (!m_processEvents)
        return;
    // Between rows a few times a second keeps a cancel request prompt without paying for an event
    // loop pass per row; every page start still takes one.
    if (betweenRows && m_eventClock.isValid() && m_eventClock.elapsed() < kEventIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_eventClock.start();
}

// Every error from the director carries the code -1.
void RKReportDirector::setError(const QString &message)
{
    if (m_reportDef)
        m_reportDef->error().setError(message, -1);
}

bool RKReportDirector::hasError() const
{
    return m_reportDef && m_reportDef->error().isError();
}

// The message is kept in m_stopMessage so the outermost process call can restore it as the run's
// error after later messages overwrite it.
void RKReportDirector::abort(const QString &message)
{
    setError(message);
    m_finished = true;
    m_processState = Stopped;
    m_stopMessage = message;
}

QString RKReportDirector::scriptTimeMessage(int milliseconds)
{
    return tr("The report was stopped because one of its scripts or templates ran longer than %1 ms.").arg(milliseconds);
}

// Lets long-running work poll for a cancel: events are handled (throttled as between rows) and
// true means stop.
bool RKReportDirector::takeEvents()
{
    processEventsIfEnabled(true);
    return isStopped();
}

void RKReportDirector::cancel()
{
    abort(tr("Report process cancelled."));
}

// ---- run

void RKReportDirector::resetRunFlags()
{
    // The report header and footer start pending and stay so until they have been printed.
    m_finished = false;
    m_reportHeaderPending = true;
    m_reportFooterPending = true;
    m_noFit = false;
    m_firstRow = true;
    m_retryRow = false;
    m_lastRowDone = false;
}

// Returns false without an output or definition, when the counting pass fails, or when sources or
// relations cannot be opened; otherwise the result of the report body.
bool RKReportDirector::process()
{
    RKReportOutput *realOutput = output();
    if (!m_reportDef || !realOutput)
        return false;
    // The counting pass of a double pass runs inside the whole run.
    struct Running
    {
        // Counts nested process calls so only the outermost one clears and finally restores the
        // stop message.
        RKReportDirector *d;
        explicit Running(RKReportDirector *director) : d(director)
        {
            if (d->m_runDepth++ == 0)
                d->m_stopMessage.clear();
        }
        ~Running()
        {
            // What the run met after it was stopped (a failing script's text, a template's message)
            // does not stand for why it stopped.
            if (--d->m_runDepth == 0 && !d->m_stopMessage.isEmpty())
                d->setError(d->m_stopMessage);
        }
    } running(this);
    // The counting pass advances the global page number; it is restored below so both passes
    // number pages from the same start.
    const int globalPage = m_globalPageNumber;
    // The nested process call sees CountingPass and so skips this block; on success the outer call
    // continues as the second pass.
    if (m_reportDef->options().doublePass() && m_passMode == SinglePass) {
        // Deleted when the block ends; m_output is set back to the previous value before that.
        auto nullOutput = std::make_unique<RKReportNullOutput>(realOutput);
        nullOutput->setOptions(realOutput->options());
        nullOutput->setEndless(realOutput->isEndless());
        nullOutput->setOutputType(RKReportOutput::NullOutput);
        // The counting pass lays sections out as the real output will: outputs that write documents
        // (HTML, text) place every section without breaking pages for space.
        nullOutput->setRenderMode(realOutput->renderMode() == RKReportOutput::PaintMode && !realOutput->sectionRendering()
                                      ? RKReportOutput::PaintMode
                                      : RKReportOutput::MarkupMode);
        const QPointer<RKReportOutput> previous = m_output;
        m_output = nullOutput.get();
        m_passMode = CountingPass;
        const bool counted = process();
        m_output = previous;
        // A counting pass that failed or left an error ends the run, and the pass mode returns to
        // single.
        if (!counted || hasError()) {
            m_passMode = SinglePass;
            return false;
        }
        m_passMode = SecondPass;
        // The pages counted are known to the second pass, which keeps m_pageCount instead of
        // clearing it.
        m_pageCount = m_pageNumber;
        // For endless output the real page is made as tall as the position where the counting pass
        // ended.
        if (m_reportDef->options().endless())
            realOutput->setPageHeight(nullOutput->lastPagePosition().y());
    }
    // From here every run starts from the same state, whether it is a single, counting or second
    // pass.
    m_sectionSequence = 0;
    m_eventClock.invalidate();
    m_pageSkipped = false;
    m_processState = Nothing;
    m_lastSection = nullptr;
    m_outputPageBegun = false;
    m_currentRow = 0;
    m_currentDetail = 0;
    m_pageNumber = 0;
    m_position = QPointF(0, 0);
    m_globalPageNumber = globalPage;
    if (m_passMode != SecondPass)
        m_pageCount = 0;
    resetRunFlags();
    m_subDataSource = nullptr;
    m_heldLevel = -1;

    // Only sub-report sources are opened here; on failure every source is closed and the relations
    // are dropped.
    if (!openDataSources(RKReportDataSource::OpenAsSub) || !openRelations()) {
        closeDataSources();
        delete m_relations;
        m_relations = nullptr;
        if (m_passMode == SecondPass)
            m_passMode = SinglePass;
        return false;
    }
    // No row count is emitted when the current detail has no data source.
    if (currentDataSource())
        emitRowCount();
    processEventsIfEnabled();
    prepareFirstDetail();
    RKReportOutput *out = output();
    out->setReportIndex(m_reportNumber);
    out->begin();

    bool result = true;
    // Type 0 runs runReport, 1 runTextDocument and 2 runLabels; any other type prints nothing.
    const int type = m_reportDef->options().reportType();
    // With a sub-report source the whole body is printed once per row of that source.
    if (m_subDataSource) {
        const bool onNewPage = m_reportDef->options().subReportOnNewPage();
        bool firstRepetition = true;
        do {
            // Each repetition after the first reopens the detail walk: sources other than
            // sub-report and per-group ones are re-evaluated, refreshed and put back on their
            // first row.
            if (!firstRepetition) {
                m_currentDetail = 0;
                resetRunFlags();
                for (RKReportDataSource *source : m_reportDef->dataSources()) {
                    source->setAvailable(true);
                    const int role = source->openRole();
                    if (role == RKReportDataSource::OpenAsSub || role == RKReportDataSource::OpenPerGroup)
                        continue;
                    source->evaluate(m_evaluator);
                    if (source->update())
                        source->first();
                }
                prepareFirstDetail();
            }
            // The page header prints on the first repetition or on every one with
            // subReportOnNewPage, and the page footer only with that option; otherwise a single
            // page footer closes the run after the loop.
            if (type == 0)
                result = runReport(onNewPage || firstRepetition, onNewPage);
            else if (type == 1)
                result = runTextDocument();
            else if (type == 2)
                result = runLabels();
            firstRepetition = false;
        } while (!hasError() && m_processState != Stopped && m_subDataSource->next());
        pageFooter();
    } else if (type == 0) {
        result = runReport(true, true);
    } else if (type == 1) {
        result = runTextDocument();
    } else if (type == 2) {
        result = runLabels();
    }
    out->end();
    m_openGroups.clear();
    m_pendingGroups.clear();
    closeDataSources();
    delete m_relations;
    m_relations = nullptr;
    writeTocFile();
    // The counting pass's TOC entries are dropped only after the second pass has used them.
    if (m_passMode == SecondPass) {
        m_passMode = SinglePass;
        m_tocEntries.clear();
    }
    return result;
}

int RKReportDirector::progressRows() const
{
    const RKReportDataSource *source = currentDataSource();
    return source ? source->rowCount() : 0;
}

// A double pass walks the rows twice, so 100 rows are announced as 200 in both passes.
void RKReportDirector::emitRowCount()
{
    const int rows = progressRows();
    emit dataRowCount(m_passMode == SinglePass ? rows : 2 * rows);
}

// Fails when the definition has no source; every source gets the definition's error handler, and
// the first source of the role that fails to open ends the loop.
bool RKReportDirector::openDataSources(int role)
{
    if (m_reportDef->dataSources().isEmpty()) {
        setError(tr("No datasource is defined."));
        return false;
    }
    for (RKReportDataSource *source : m_reportDef->dataSources()) {
        source->setErrorHandler(&m_reportDef->error());
        if (source->openRole() == role && !source->isOpened() && !openDataSource(source))
            return false;
    }
    return true;
}

// A disabled or already open source counts as opened; its expressions are evaluated before
// opening.
bool RKReportDirector::openDataSource(RKReportDataSource *source)
{
    if (!source)
        return false;
    if (source->isOpened() || !source->isEnabled())
        return true;
    source->evaluate(m_evaluator);
    emit dataSourceOpen(source->id());
    processEventsIfEnabled();
    if (!source->open()) {
        setError(QStringLiteral("Cannot open datasource \"%1\"\nError: %2")
                     .arg(source->id(), m_reportDef->error().errorMessage()));
        return false;
    }
    // The sub-report source is remembered for process and put on its first row.
    if (source->openRole() == RKReportDataSource::OpenAsSub) {
        m_subDataSource = source;
        source->first();
    }
    // Parameters a source supplies overwrite definition parameters of the same name; items that
    // read parameters are refreshed at once.
    if (source->hasParameters()) {
        const QHash<QString, QVariant> &parameters = source->parameters();
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            m_reportDef->setParameter(it.key(), it.value());
        for (RKReportItem *item : m_reportDef->evaluatedItems())
            if (item->resource() == RKReportItem::ParameterResource)
                item->updateFromParameters();
    }
    emit dataSourceOpened(source->id(), source->size());
    const int rows = source->rowCount();
    // Only a source opened at the beginning, not allowed to be empty and reporting 0 rows fails
    // here; a negative count means the size is unknown.
    if (source->openRole() != RKReportDataSource::OpenAtBegin || source->allowEmpty() || rows != 0) {
        if (rows != 0) {
            // A source that cannot tell its size and has no first row is empty after all.
            if (!source->first() && rows < 0 && source->openRole() == RKReportDataSource::OpenAtBegin
                && !source->allowEmpty()) {
                setError(tr("Data not found in datasource: %1").arg(source->id()));
                return false;
            }
            source->setAvailable(true);
        }
        return true;
    }
    setError(tr("Data not found in datasource: %1").arg(source->id()));
    return false;
}

// The relation object is built once and reused; when it already has children it is only reopened.
bool RKReportDirector::openRelations()
{
    if (m_reportDef->dataSources().isEmpty()) {
        setError(tr("No datasource is defined."));
        return false;
    }
    if (!m_relations)
        m_relations = new RKReportDataSourceRelation(nullptr, nullptr, this);
    if (m_relations->childCount() > 0)
        return m_relations->open();
    if (!m_relations->build(m_reportDef->dataSources())) {
        setError(m_relations->errorText());
        return false;
    }
    return m_relations->open();
}

void RKReportDirector::closeDataSources()
{
    for (RKReportDataSource *source : m_reportDef->dataSources())
        source->close();
}

// Order matters: variables are reset, groups queued, group values read from the first row, and
// only then do the variables take that row.
void RKReportDirector::prepareFirstDetail()
{
    resetVariables(true);
    prepareGroups();
    evaluateGroups(currentDetail());
    // The variables take the first row; a source known to be empty has none to give (a count would
    // read 1 in an empty report).
    const RKReportDataSource *source = currentDataSource();
    if (!source || source->rowCount() != 0)
        updateVariables();
    // So the first detail's last row prints its closing group footers.
    if (RKReportSection *detail = currentDetail())
        detail->setFootersDone(false);
}

// The page and report headers print while the current source's variables are held at level 100,
// then rows are printed until processDetailRow returns false.
bool RKReportDirector::runReport(bool printPageHeader, bool printPageFooter)
{
    holdVariables(true, 100);
    if (printPageHeader)
        pageHeader();
    reportHeader();
    holdVariables(false, 100);
    while (processDetailRow()) {
    }
    reportFooter();
    // Recorded before pageFooter moves the position to the footer.
    output()->setLastPagePosition(m_position);
    if (printPageFooter)
        pageFooter();
    // A report footer that found no room gets a fresh page; if it still does not fit, the run
    // records an error.
    if (m_reportFooterPending && !hasError()) {
        pageHeader();
        reportFooter();
        if (m_reportFooterPending && !hasError())
            setError(tr("Report footer is too large."));
        if (printPageFooter)
            pageFooter();
    }
    return true;
}

// ---- text document and label bodies

bool RKReportDirector::runTextDocument()
{
    // Every row of every detail becomes one HTML string; a QTextDocument paginates it to the body
    // area, and each page slice is painted between page header and footer.
    if (m_reportDef->details().isEmpty())
        return false;
    const RKReportOptions &options = m_reportDef->options();
    const RKReportSection *header = m_reportDef->pageHeader();
    const RKReportSection *footer = m_reportDef->pageFooter();
    // Example: page 297, margins 10 and 10, header 20, footer 15 gives top 30, bottom 272 and a
    // body 242 high.
    const double top = options.topMargin() + (header ? header->height() : 0.0);
    const double bottom = options.pageHeight() - options.bottomMargin() - (footer ? footer->height() : 0.0);
    const double areaWidth = options.pageWidth() - options.leftMargin() - options.rightMargin();
    const double height = bottom - top;
    RKReportOutput *out = output();
    QPainter *painter = out->painter();
    if (!painter) {
        setError(tr("The current report does not support this output type."));
        return false;
    }
    // A body with no height would give a document with no usable pages.
    if (height <= 0) {
        abort(tr("Invalid section size: %1").arg(QStringLiteral("textdoc")));
        return false;
    }
    QString html;
    double columnX = 0;
    double columnWidth = areaWidth;
    // The first text item with its own position and size fixes the column's x and width for the
    // whole document.
    bool columnFixed = false;
    for (int i = 0; i < m_reportDef->details().size() && !m_finished; ++i) {
        m_currentDetail = i;
        RKReportSection *detail = currentDetail();
        RKReportDataSource *source = currentDataSource();
        if (source)
            emit dataRowCount(source->rowCount());
        emit sectionProgress(detail->id());
        processEventsIfEnabled();
        if (source) {
            // A source that is a relation child is put on its first row through the relation.
            if (!(m_relations && m_relations->first(source)))
                source->first();
            int rows = 0;
            do {
                writeDetailHtml(detail, source, html, columnX, columnWidth, columnFixed);
            } while (++rows < kMaxRows && !m_finished && nextRow(source));
        } else {
            writeDetailHtml(detail, nullptr, html, columnX, columnWidth, columnFixed);
        }
    }
    QTextDocument document;
    // The layout uses the painting device's metrics so page breaks match what is drawn.
    document.documentLayout()->setPaintDevice(painter->device());
    document.setHtml(html);
    const RKReportUnitConverter &converter = out->unitConverter();
    const QSizeF page = converter.mmToPixelSize(QSizeF(columnWidth, height));
    if (page.height() <= 0 || page.width() <= 0)
        return false;
    document.setPageSize(page);
    m_pageCount = document.pageCount();
    QPointF origin = converter.mmToPixelPoint(QPointF(options.leftMargin() + columnX, top));
    // Page i shows the document slice starting at (i-1) page heights; the origin moves up by a
    // page height each time so that slice lands at the body's top.
    for (int i = 1; i <= m_pageCount && !m_finished; ++i) {
        emit pageProgress(i);
        processEventsIfEnabled();
        pageHeader();
        // Pages outside the printed range still advance numbering and run header and footer, but
        // the text is not drawn.
        if (!m_pageSkipped) {
            painter->save();
            painter->translate(origin);
            document.drawContents(painter, QRectF(0, (i - 1) * page.height(), page.width(), page.height()));
            painter->restore();
            out->setHasContent(true);
        }
        pageFooter();
        origin.ry() -= page.height();
    }
    return true;
}

// Appends one row's HTML. Progress and the row counter advance even when the row's print condition
// then hides it.
void RKReportDirector::writeDetailHtml(RKReportSection *detail, RKReportDataSource *source, QString &html,
                                       double &columnX, double &columnWidth, bool &columnFixed)
{
    emit dataRowProgress(source ? source->id() : QString(), m_currentRow);
    emit dataRowProgress(m_currentRow);
    ++m_currentRow;
    m_evaluator->setCurrentSection(detail);
    if (!detail->printWhen().isEmpty() && !m_evaluator->evaluatePrintWhen(detail->printWhen()))
        return;
    for (RKReportItem *item : detail->items()) {
        if (!item->itemData()->printWhen.isEmpty() && !m_evaluator->evaluateItemVisibility(item))
            continue;
        if (item->itemType() == RKReportItem::ImageItem) {
            auto *image = static_cast<RKReportImageItem *>(item);
            if (image->isDataDriven())
                m_evaluator->evaluateImageItem(image);
            html += QString::fromLatin1(image->toHtml());
        } else if (item->itemType() == RKReportItem::TextItem) {
            auto *text = static_cast<RKReportTextItem *>(item);
            const RKReportTextData *data = text->textData();
            // An item bound to the internal resource brings in the report's whole document and
            // ends the row; items after it are not written.
            if (data->resource == RKReportItem::InternalResource) {
                if (m_report && m_report->document())
                    html += m_report->document()->toHtml() + QLatin1Char('\n');
                return;
            }
            if (!columnFixed && !data->defPosAndSize) {
                columnFixed = true;
                columnX = data->posMM.x();
                columnWidth = data->sizeMM.width();
            }
            QString content;
            m_evaluator->evaluateTextItem(text, &content);
            // When evaluation yields nothing, the item's static content is used.
            if (content.isEmpty())
                content = text->content();
            if (data->plain)
                content = RKReportTextItem::plainToHtml(content);
            html += content + QLatin1Char('\n');
        }
    }
}

// Prints the first detail once per row of its source, cell by cell in a grid, breaking the page
// after each full grid.
bool RKReportDirector::runLabels()
{
    RKReportSection *detail = m_reportDef->details().value(0);
    if (!detail || !detail->dataSource())
        return false;
    const RKReportOptions &options = m_reportDef->options();
    // A grid without cells never takes a row, and its pages would repeat without end.
    if (options.labelRowCount() < 1 || options.labelColumnCount() < 1 || options.labelWidth() <= 0
        || options.labelHeight() <= 0) {
        abort(tr("Label layout is not set."));
        return false;
    }
    m_currentDetail = 0;
    RKReportDataSource *source = detail->dataSource();
    // labelDirection 1 fills down each column first; otherwise each row is filled left to right.
    const bool vertical = options.labelDirection() == 1;
    const int outer = vertical ? options.labelColumnCount() : options.labelRowCount();
    const int inner = vertical ? options.labelRowCount() : options.labelColumnCount();
    // Example: labels 60 wide with a 5 gap step 65, so three columns start at left, left plus 65
    // and left plus 130.
    const double stepX = options.labelWidth() + options.labelHGap();
    const double stepY = options.labelHeight() + options.labelVGap();
    pageHeader();
    int rows = 0;
    while (!m_finished) {
        m_position = QPointF(options.leftMargin(), options.topMargin());
        for (int i = 0; i < outer; ++i) {
            for (int j = 0; j < inner; ++j) {
                renderSection(detail, nullptr);
                // Stopped by an abort or by the last requested page.
                if (m_finished)
                    return !hasError();
                // The run ends after the last row or after kMaxRows labels.
                if (++rows >= kMaxRows || !nextRow(source)) {
                    m_finished = true;
                    return true;
                }
                // Position of the next cell in the same row (or column).
                m_position = vertical ? QPointF(options.leftMargin() + i * stepX, options.topMargin() + (j + 1) * stepY)
                                      : QPointF(options.leftMargin() + (j + 1) * stepX, options.topMargin() + i * stepY);
            }
            // Start of the next row (or column).
            m_position = vertical ? QPointF(options.leftMargin() + (i + 1) * stepX, options.topMargin())
                                  : QPointF(options.leftMargin(), options.topMargin() + (i + 1) * stepY);
        }
        pageBreak(false, false);
    }
    return true;
}

// No header counts as printed. renderSection already retried on a fresh page, so a failure here
// means the header is taller than a page.
void RKReportDirector::reportHeader()
{
    RKReportSection *section = m_reportDef->reportHeader();
    if (!section) {
        m_reportHeaderPending = false;
        return;
    }
    if (m_reportHeaderPending && !hasError()) {
        if (renderSection(section, nullptr))
            m_reportHeaderPending = false;
        else if (!hasError())
            setError(tr("Report header is too large."));
    }
}

void RKReportDirector::reportFooter()
{
    RKReportSection *section = m_reportDef->reportFooter();
    if (!section) {
        m_reportFooterPending = false;
        return;
    }
    // A footer that does not fit stays pending: the run gives it a page of its own and only then
    // calls it too large.
    if (m_finished && m_reportFooterPending && !hasError() && renderSection(section, nullptr))
        m_reportFooterPending = false;
}

// Prints one row of the current detail; true means the loop should call again.
bool RKReportDirector::processDetailRow()
{
    if (m_finished)
        return false;
    RKReportSection *detail = currentDetail();
    RKReportDataSource *source = currentDataSource();
    if (!detail || !source)
        return false;
    // A detail whose source is known to be empty is passed over for the next one that has rows.
    if (source->rowCount() == 0) {
        if (!nextDetail())
            return false;
        detail = currentDetail();
        source = currentDataSource();
        if (!detail || !source)
            return false;
    }
    // The secondary source is advanced alongside the main one; its availability says whether it
    // still has a row.
    RKReportDataSource *secondary = detail->secondaryDataSourceID().isEmpty()
                                        ? nullptr
                                        : m_reportDef->dataSource(detail->secondaryDataSourceID());
    // The page-break condition is tested on the current row, before any of its sections print.
    if (!detail->pageBreakExp().isEmpty() && m_evaluator->evaluatePrintWhen(detail->pageBreakExp()))
        pageBreak(false, true);
    // Footers of groups that changed close before the variables take the new row, so their totals
    // exclude it.
    if (m_finished || !printGroupFooters(false))
        return false;
    // The first row was taken in prepareFirstDetail, and a retried row was already counted before
    // it failed.
    if (!m_firstRow) {
        if (m_retryRow)
            m_retryRow = false;
        else
            updateVariables();
    }
    if (!printGroupHeaders()) {
        m_retryRow = true;
        // A header that does not fit even on a fresh page would otherwise end the report silently.
        if (!hasError())
            setError(tr("Group header is too large."));
        return false;
    }
    const bool ok = renderSection(detail, nullptr);
    if (m_finished)
        return false;
    if (!ok) {
        m_retryRow = true;
        // Also when the break came from a header's page: the run must not end as a success.
        if (!hasError())
            setError(tr("Detail section is too large."));
        return false;
    }
    m_firstRow = false;
    m_processState = DetailDone;
    // After the last row every open group's footer prints, once per detail as footersDone records.
    if (!nextRow(source)) {
        if (m_finished)
            return false;
        m_lastRowDone = true;
        if (!detail->footersDone()) {
            if (!printGroupFooters(true))
                return false;
            detail->setFootersDone(true);
        }
        // Returns true even when no detail follows: nextDetail then sets m_finished and the next
        // call returns false.
        nextDetail();
        return true;
    }
    ++m_currentRow;
    if (secondary)
        secondary->setAvailable(nextRow(secondary));
    // On the second pass progress continues past the counting pass. Example: 100 rows, row 5
    // reports 105.
    const int row = m_passMode == SecondPass ? progressRows() + m_currentRow : m_currentRow;
    emit dataRowProgress(source->id(), row);
    emit dataRowProgress(row);
    // Between rows too, so a cancel request reaches a report whose pages are long in coming.
    processEventsIfEnabled(true);
    if (m_finished)
        return false;
    // Group values are read from the new row now, so the next call knows which footers and headers
    // to print.
    evaluateGroups(detail);
    return true;
}

// Aborts once the row counter exceeds kMaxRows; a source that is a relation child moves through
// the relation.
bool RKReportDirector::nextRow(RKReportDataSource *source)
{
    if (!source)
        source = currentDataSource();
    if (!source)
        return false;
    if (m_currentRow > kMaxRows) {
        abort(tr("Too much processed data records. Endless loop is probably happening."));
        return false;
    }
    if (m_relations && m_relations->childCount() > 0) {
        for (int i = 0; i < m_relations->childCount(); ++i)
            if (m_relations->child(i)->dataSource() == source)
                return m_relations->next(source);
    }
    return source->next();
}

bool RKReportDirector::stepBack(RKReportDataSource *source)
{
    if (!source)
        return false;
    if (m_relations)
        for (int i = 0; i < m_relations->childCount(); ++i)
            if (m_relations->child(i)->dataSource() == source)
                return m_relations->previous(source);
    return source->previous();
}

// Skips details without a source or with a source known to be empty; past the last detail the run
// is finished and the current source is put on its last row.
bool RKReportDirector::nextDetail()
{
    const int count = m_reportDef->details().size();
    for (;;) {
        if (m_currentDetail >= count - 1) {
            m_finished = true;
            if (RKReportDataSource *source = currentDataSource()) {
                if (m_relations && m_relations->childCount() > 0)
                    m_relations->last(source);
                else
                    source->last();
            }
            return false;
        }
        m_currentRow = 0;
        ++m_currentDetail;
        const RKReportDataSource *source = currentDataSource();
        if (source && source->rowCount() != 0)
            break;
    }
    emitRowCount();
    RKReportSection *detail = currentDetail();
    detail->setFootersDone(false);
    if (RKReportDataSource *source = currentDataSource()) {
        if (!(m_relations && m_relations->first(source)))
            source->first();
    }
    // Only variables of the new detail's source are reset. Its first row is then taken by
    // processDetailRow's updateVariables, as m_firstRow is false.
    resetVariables(false);
    prepareGroups();
    evaluateGroups(detail);
    if (detail->startsOnNewPage() && m_evaluator->evaluatePrintWhen(detail->printWhen()))
        pageBreak(false, false);
    m_lastRowDone = false;
    m_firstRow = false;
    return true;
}

// ---- groups

void RKReportDirector::prepareGroups()
{
    m_openGroups.clear();
    m_pendingGroups.clear();
    RKReportSection *detail = currentDetail();
    if (!detail)
        return;
    const QList<RKReportGroup *> &groups = detail->groups();
    for (RKReportGroup *group : groups) {
        if (group->header())
            group->header()->setSuppressed(false);
        if (group->footer())
            group->footer()->setSuppressed(false);
        group->setOpened(false);
        group->reset();
    }
    for (int i = groups.size() - 1; i >= 0; --i)
        m_pendingGroups.append(groups.at(i));
}

// A change in one group marks every later group changed. Example: groups country then city; a new
// country opens a new city group even when the city name repeats.
void RKReportDirector::evaluateGroups(RKReportSection *detail)
{
    if (!detail)
        return;
    bool changed = false;
    for (RKReportGroup *group : detail->groups()) {
        if (!m_evaluator->evaluateGroupExpression(group))
            abort(tr("Invalid group column or expression: %1\nGroup ID: %2\nValue: %3")
                      .arg(group->groupExp(), group->groupId(), group->currentValue()));
        if (changed)
            group->setChanged(true);
        else if (group->isChanged())
            changed = true;
    }
}

// Closes open groups from the innermost; without all it stops at the first that did not change.
bool RKReportDirector::printGroupFooters(bool all)
{
    while (!m_openGroups.isEmpty()) {
        RKReportGroup *group = m_openGroups.last();
        if (!group->isChanged() && !all)
            return true;
        // The footer is rendered with the row counter one back, as it belongs to the previous row.
        if (!all)
            --m_currentRow;
        const bool ok = renderSection(group->footer(), group);
        if (!all)
            ++m_currentRow;
        if (!ok)
            return false;
        // A closed group goes back to the pending stack and its reset variables start over.
        m_openGroups.removeLast();
        m_pendingGroups.append(group);
        resetGroupVariables(group);
    }
    return true;
}

void RKReportDirector::resetGroupVariables(RKReportGroup *group)
{
    if (group->header())
        group->header()->setSuppressed(false);
    // Ids are split on commas as written; ids naming no variable are ignored.
    const QStringList ids = group->resetVariables().split(QLatin1Char(','));
    for (const QString &id : ids)
        if (RKReportVariable *variable = m_reportDef->variable(id))
            variable->reset();
}

// Opens pending groups from the outermost; stops at the first that did not change.
bool RKReportDirector::printGroupHeaders()
{
    bool brokeHere = false;
    while (!m_pendingGroups.isEmpty()) {
        RKReportGroup *group = m_pendingGroups.last();
        if (!group->isChanged())
            return true;
        openGroupDataSources(group);
        // Only groups opened before may break the page, and at most once per call; a group's first
        // header never forces a break.
        if (!brokeHere && group->isOpened()
            && (group->startsOnNewPage()
                || (!group->pageBreakExp().isEmpty() && m_evaluator->evaluatePrintWhen(group->pageBreakExp())))) {
            pageBreak(true, true);
            brokeHere = true;
        }
        // The group header prints while the current source's variables are held at level 200.
        holdVariables(true, 200);
        const bool ok = renderSection(group->header(), group);
        holdVariables(false, 200);
        if (!ok)
            return false;
        m_pendingGroups.removeLast();
        m_openGroups.append(group);
        group->setOpened(true);
    }
    return true;
}

// Per-group sources of this group are re-evaluated and refreshed; the first refresh that fails
// leaves later sources of the group unrefreshed.
void RKReportDirector::openGroupDataSources(RKReportGroup *group)
{
    for (RKReportDataSource *source : m_reportDef->dataSources()) {
        if (source->openRole() != RKReportDataSource::OpenPerGroup || source->parentID() != group->groupId())
            continue;
        source->evaluate(m_evaluator);
        if (!source->update())
            break;
        source->first();
    }
}

// Not on the first page or before the first row has printed.
bool RKReportDirector::reprintGroupHeaders()
{
    if (m_pageNumber == 1 || m_firstRow)
        return true;
    RKReportSection *detail = currentDetail();
    if (!detail)
        return true;
    for (RKReportGroup *group : detail->groups()) {
        if (!group->isOpened() || !m_openGroups.contains(group) || !group->reprintHeader() || !group->header())
            continue;
        // The reprinted header stays suppressed, so a call to print it again is skipped until some
        // other section has printed.
        if (!renderSection(group->header(), nullptr))
            return false;
        group->header()->setSuppressed(true);
    }
    return true;
}

// ---- variables

void RKReportDirector::updateVariables()
{
    for (RKReportVariable *variable : m_reportDef->variables()) {
        if (!m_evaluator->evaluateVariable(variable) && m_reportDef->options().varErrorAlert())
            abort(tr("Variable error in %1").arg(variable->id()));
    }
}

void RKReportDirector::resetVariables(bool all)
{
    const RKReportDataSource *current = currentDataSource();
    for (RKReportVariable *variable : m_reportDef->variables())
        if (all || variable->dataSource() == current)
            variable->reset();
}

void RKReportDirector::resetPageVariables()
{
    for (RKReportVariable *variable : m_reportDef->variables())
        if (variable->scope() == RKReportVariable::PageScope)
            variable->reset();
}

// Only the first take sets the level, and only a give at that same level releases it. Example: a
// page break inside a group header holding 200 asks for 300, is ignored, and gives nothing back.
void RKReportDirector::holdVariables(bool take, int level)
{
    if (take ? m_heldLevel != -1 : m_heldLevel != level)
        return;
    m_heldLevel = take ? level : -1;
    const RKReportDataSource *current = currentDataSource();
    for (RKReportVariable *variable : m_reportDef->variables())
        if (variable->dataSource() == current)
            variable->updateWithLastValue(take ? RKReportVariable::TakeBack : RKReportVariable::GiveAgain);
}

void RKReportDirector::updateDetailItems()
{
    RKReportSection *detail = currentDetail();
    if (!detail)
        return;
    for (RKReportItem *item : detail->items())
        item->updateValue(output(), m_evaluator);
}

// ---- pages

void RKReportDirector::pageHeader()
{
    // Page-scope variables start over on each page, even when an error stops the header.
    resetPageVariables();
    if (hasError())
        return;
    m_processState = PageHeaderDone;
    ++m_pageNumber;
    ++m_globalPageNumber;
    RKReportOutput *out = output();
    const bool inRange = out->isPageInRange(m_globalPageNumber);
    m_pageSkipped = !inRange;
    // A new output page begins only for a page in range after one has begun. Example: printing
    // pages 3 to 5 starts no blank page before page 3.
    if (m_globalPageNumber > 1 && inRange && m_outputPageBegun)
        out->newPage();
    if (inRange)
        m_outputPageBegun = true;
    emit pageProgress(m_globalPageNumber);
    processEventsIfEnabled();
    const RKReportOptions &options = m_reportDef->options();
    m_position = QPointF(options.leftMargin(), options.topMargin());
    // A page header that cannot fit on an empty page ends the run.
    if (m_reportDef->pageHeader() && !renderSection(m_reportDef->pageHeader(), nullptr))
        abort(tr("Page header is too large."));
}

void RKReportDirector::pageFooter()
{
    // The report gets the position before it is moved to the footer.
    if (m_report)
        m_report->setLastPagePositionMM(m_position);
    RKReportOutput *out = output();
    if (out->isEndless() || hasError())
        return;
    m_processState = PageFooterDone;
    RKReportSection *footer = m_reportDef->pageFooter();
    if (footer) {
        const RKReportOptions &options = m_reportDef->options();
        m_position = QPointF(options.leftMargin(), options.pageHeight() - options.bottomMargin() - footer->height());
        RKReportSectionRenderer renderer(this, footer, nullptr);
        if (!renderer.renderPageFooter())
            setError(tr("Page footer is too large."));
    }
    // The run stops after the last requested page, except in the counting pass, which must see
    // every page.
    if (m_pageNumber == out->toPage() && m_passMode != CountingPass) {
        m_finished = true;
        m_processState = Stopped;
    }
}

void RKReportDirector::beforePageBreak(bool, bool)
{
}

void RKReportDirector::afterPageBreak()
{
}

// Ignored for endless output and while a break is already running, since its header and footer
// render sections themselves; a pending skip request takes one break.
void RKReportDirector::pageBreak(bool stepBackRow, bool reprintHeaders)
{
    if (output()->isEndless() || m_inPageBreak)
        return;
    if (m_skipNextPageBreak) {
        m_skipNextPageBreak = false;
        return;
    }
    m_inPageBreak = true;
    beforePageBreak(stepBackRow, reprintHeaders);
    bool stepped = false;
    bool held = false;
    // With data trimming, the source steps back a row so the footer and header see the row that
    // belongs to the closing page, then steps forward after.
    if (stepBackRow && m_reportDef->options().dataTrimming()) {
        stepped = stepBack(currentDataSource());
        held = m_heldLevel == -1;
        holdVariables(true, 300);
    }
    // Tells the second pass that a break followed the last section recorded.
    if (m_passMode == CountingPass && !m_tocEntries.isEmpty())
        m_tocEntries.last().pageBreakAfter = true;
    pageFooter();
    pageHeader();
    if (held)
        holdVariables(false, 300);
    if (stepped)
        nextRow(currentDataSource());
    if (reprintHeaders)
        reprintGroupHeaders();
    afterPageBreak();
    m_inPageBreak = false;
}

void RKReportDirector::clearGroupHeaderSuppression()
{
    RKReportSection *detail = currentDetail();
    if (!detail)
        return;
    for (RKReportGroup *group : detail->groups())
        if (group->header())
            group->header()->setSuppressed(false);
}

bool RKReportDirector::renderSection(RKReportSection *section, RKReportGroup *group)
{
    // A missing or suppressed section counts as printed.
    if (!section || section->isSuppressed())
        return true;
    emit sectionProgress(section->id());
    if (section->type() == RKReportSection::ReportFooter && section->startsOnNewPage())
        pageBreak(false, true);
    bool stepped = false;
    // A group footer belongs to the previous row, so with data trimming the source steps back
    // during it; after the last row the source is already there.
    if (m_reportDef->options().reportType() == 0 && section->type() == RKReportSection::GroupFooter && !m_lastRowDone
        && m_reportDef->options().dataTrimming())
        stepped = stepBack(currentDataSource());
    // Moves the section down so its bottom sits 0.5 above the page footer. Example: 40 left,
    // height 10 adds 29.5.
    if (section->anchorToPageFooter() && !section->autoHeight() && section->isVisible()) {
        const double space = spaceLeftMM();
        if (space > section->height())
            m_position.ry() += space - section->height() - 0.5;
    }
    const RKReportSection *previous = m_lastSection;
    bool ok = RKReportSectionRenderer(this, section, group).render();
    if (ok) {
        if (section->type() != RKReportSection::GroupHeader)
            clearGroupHeaderSuppression();
    } else if (!m_finished) {
        const RKReportOptions &options = m_reportDef->options();
        const double body = options.pageHeight() - options.bottomMargin() - options.topMargin();
        const int type = section->type();
        // A page header or footer, or a section taller than the body (page less margins, e.g.
        // 297-10-10=277), can never fit, so the run aborts instead of breaking pages forever.
        if (type == RKReportSection::PageHeader || type == RKReportSection::PageFooter || section->height() > body) {
            abort(tr("Invalid section size: %1").arg(section->tagName()));
        } else {
            // A group header, or a detail right after a detail, steps the row back during the
            // break unless it already did.
            const bool back = !stepped
                              && (type == RKReportSection::GroupHeader
                                  || (type == RKReportSection::Detail && previous
                                      && previous->type() == RKReportSection::Detail));
            pageBreak(back, true);
            // Reprinting group headers on the new page may have suppressed this very section.
            if (section->isSuppressed())
                ok = true;
            else if (!m_finished && !hasError())
                ok = RKReportSectionRenderer(this, section, group).render();
        }
    }
    // Undoes the step back taken for a group footer.
    if (stepped)
        nextRow(currentDataSource());
    return ok;
}

// Appends tab-separated entries of the chosen section types to a file in the temporary folder; the
// column line is written only when the file is new.
bool RKReportDirector::writeTocFile()
{
    const RKReportOptions &options = m_reportDef->options();
    if (!options.tocGen())
        return false;
    // Only the name counts: a definition cannot write outside the temporary folder.
    const QString name = QFileInfo(options.tocFile()).fileName();
    if (name.isEmpty())
        return false;
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.exists() && options.tocReset())
        file.remove();
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // The definition's encoding is used when Qt knows its codec.
    if (QTextCodec *codec = QTextCodec::codecForName(options.encoding().toLatin1()))
        stream.setCodec(codec);
    const QChar tab(0x09);
    if (!existed)
        stream << "index" << tab << "groupLevel" << tab << "description" << tab << "pageNumber" << tab
               << "globalPageNumber" << "\n";
    const QList<int> types = options.tocSectionTypes();
    for (const RKReportTocEntry &entry : qAsConst(m_tocEntries))
        if (types.contains(entry.sectionType))
            stream << entry.sequence << tab << entry.groupLevel + 1 << tab << entry.description << tab
                   << entry.pageNumber << tab << entry.globalPageNumber << "\n";
    return true;
}

// ---- section renderer

void RKReportSectionRenderer::prepareItems()
{
    if (prepared)
        return;
    prepared = true;
    RKReportEvaluator *evaluator = d->m_evaluator;
    RKReportOutput *out = d->output();
    evaluator->setCurrentSection(section);
    const QSizeF printableSize = d->printableSizeMM();
    for (RKReportItem *item : section->items()) {
        item->updateValue(out, evaluator);
        if (!evaluator->evaluateItemVisibility(item))
            continue;
        RKReportItemData *data = item->itemData();
        data->renderOrigin = QPointF(printableSize.width(), section->height());
        data->renderEndPoint = QPointF(-1, -1);
        item->updateRealSize(out);
        data->director = d;
        printable.append(item);
    }
}

// An autoHeight section is as tall as its declared height or its lowest item, whichever is more.
// Example: height 10, item at 4 and 12 high gives 16.
double RKReportSectionRenderer::sectionHeight()
{
    double height = section->height();
    if (!section->autoHeight())
        return height;
    prepareItems();
    for (RKReportItem *item : qAsConst(printable)) {
        const RKReportItemData *data = item->itemData();
        height = std::max(height, data->posMM.y() + item->layoutSizeMM().height());
    }
    return height;
}

bool RKReportSectionRenderer::checkSpace(double height)
{
    const double space = d->spaceLeftMM();
    bool fits = true;
    switch (section->breakRole()) {
    // Needs room for this section plus one detail. Example: header 8, detail 6 needs 14.
    case RKReportSection::BreakSpd: {
        const RKReportSection *detail = d->currentDetail();
        fits = space >= height + (detail ? detail->height() : 0.0);
        break;
    }
    case RKReportSection::BreakOrphaned:
        fits = space >= height + section->orphanedTolerance();
        break;
    default:
        fits = height <= space;
        break;
    }
    d->m_noFit = !fits;
    return fits;
}

bool RKReportSectionRenderer::render()
{
    if (!section)
        return true;
    RKReportDef *def = d->m_reportDef;
    RKReportEvaluator *evaluator = d->m_evaluator;
    RKReportOutput *out = d->output();
    const int type = section->type();
    // In standard reports a section other than a page header or detail is not printed twice in a
    // row.
    if (def->options().reportType() == 0 && type != RKReportSection::PageHeader && type != RKReportSection::Detail
        && section == d->m_lastSection)
        return true;
    evaluator->setCurrentSection(section);
    if (!section->printWhen().isEmpty() && !evaluator->evaluatePrintWhen(section->printWhen()))
        return true;
    // If in the counting pass a page break followed this group header, the second pass breaks
    // before it so the header is not left alone at a page's bottom.
    if (d->m_passMode == RKReportDirector::SecondPass && d->m_sectionSequence < d->m_tocEntries.size()) {
        const RKReportTocEntry &entry = d->m_tocEntries.at(d->m_sectionSequence);
        if (entry.pageBreakAfter && entry.section == section && type == RKReportSection::GroupHeader
            && section->notAlone())
            d->pageBreak(false, true);
    }
    out->sectionStarts(section, evaluator);
    bool result = true;
    // Outputs that render whole sections do it themselves; no TOC entry or last section is
    // recorded for them.
    if (out->sectionRendering()) {
        result = out->renderSection(section, evaluator);
    } else {
        if (out->renderMode() == RKReportOutput::PaintMode && section->autoHeight()) {
            if (!layoutZones())
                return false;
            const bool printed = def->options().zoneBreak() ? printZonesBreaking() : printZones();
            if (!printed) {
                out->sectionEnds(section, evaluator);
                return false;
            }
            d->m_position.ry() += def->options().sectionSpacing();
        } else if (out->renderMode() == RKReportOutput::PaintMode) {
            const double height = sectionHeight();
            if (!checkSpace(height))
                return false;
            paintFixedSection();
        } else if (out->renderMode() == RKReportOutput::MarkupMode) {
            paintFixedSection();
        }
        recordTocEntry(sectionHeight());
        d->m_lastSection = section;
    }
    out->sectionEnds(section, evaluator);
    return result;
}

// Only sections printed through the section renderer are recorded in the TOC.
bool RKReportSectionRenderer::renderPageFooter()
{
    if (!section->isVisible())
        return true;
    RKReportEvaluator *evaluator = d->m_evaluator;
    RKReportOutput *out = d->output();
    evaluator->setCurrentSection(section);
    if (!section->printWhen().isEmpty() && !evaluator->evaluatePrintWhen(section->printWhen()))
        return true;
    out->sectionStarts(section, evaluator);
    bool result = true;
    if (out->sectionRendering()) {
        result = out->renderSection(section, evaluator);
    } else {
        prepareItems();
        for (RKReportItem *item : qAsConst(printable))
            paintItem(item, d->m_position);
    }
    out->sectionEnds(section, evaluator);
    recordTocEntry(section->height());
    return result;
}

// A blank section with hideIfBlank leaves the position untouched.
bool RKReportSectionRenderer::paintFixedSection()
{
    const double startY = d->m_position.y();
    const QPointF origin = d->m_position;
    const double height = sectionHeight();
    prepareItems();
    if (printable.isEmpty() && section->hideIfBlank())
        return true;
    paintAlternateRowBackground(origin, height);
    for (RKReportItem *item : qAsConst(printable))
        paintItem(item, origin);
    // Adds the height only when painting left the position unchanged; adding 1 makes qFuzzyCompare
    // usable near zero.
    if (qFuzzyCompare(d->m_position.y() + 1.0, startY + 1.0))
        d->m_position.ry() += height;
    d->m_position.ry() += d->m_reportDef->options().sectionSpacing();
    return true;
}

// Shades only detail rows on printed pages, choosing odd or even by the row counter, across the
// full printable width.
void RKReportSectionRenderer::paintAlternateRowBackground(const QPointF &origin, double height)
{
    if (section->type() != RKReportSection::Detail || d->m_pageSkipped)
        return;
    const int mode = section->altBackRowMode();
    const bool odd = d->m_currentRow % 2 != 0;
    if (!((mode == RKReportSection::AltBackRowOdd && odd) || (mode == RKReportSection::AltBackRowEven && !odd)))
        return;
    RKReportOutput *out = d->output();
    QPainter *painter = out->painter();
    if (!painter)
        return;
    // The default colour comes from the report, or light grey when there is no report.
    const QColor color = section->useDefaultAltBackRowColor() && d->m_report ? d->m_report->alternateRowColor()
                         : section->useDefaultAltBackRowColor()             ? QColor(220, 220, 220)
                                                                            : section->altBackRowColor();
    const RKReportUnitConverter &converter = out->unitConverter();
    const QRectF rect(converter.mmToPixelPoint(origin),
                      converter.mmToPixelSize(QSizeF(d->printableSizeMM().width(), height)));
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRect(rect);
    painter->restore();
}

void RKReportSectionRenderer::paintItem(RKReportItem *item, const QPointF &origin)
{
    RKReportOutput *out = d->output();
    // Items on skipped pages go through skipPaint and mark no content.
    if (d->m_pageSkipped) {
        item->skipPaint(out, origin);
        return;
    }
    item->paintToOutput(out, origin);
    out->setHasContent(true);
}

// ---- zones

bool RKReportSectionRenderer::layoutZones()
{
    zones.clear();
    prepareItems();
    const double spacing = d->m_reportDef->options().zoneSpacing();
    for (RKReportItem *item : qAsConst(printable)) {
        item->resetBreak();
        const RKReportItemData *data = item->itemData();
        const double y = data->posMM.y();
        const double h = item->layoutSizeMM().height();
        auto it = zones.find(data->zoneId);
        if (it == zones.end()) {
            Zone zone;
            zone.id = data->zoneId;
            zone.top = y;
            zone.bottom = y + h + spacing;
            it = zones.insert(data->zoneId, zone);
        } else {
            it->top = std::min(it->top, y);
            it->bottom = std::max(it->bottom, y + h + spacing);
        }
        it->counted = true;
        it->items.append(item);
    }
    if (zones.isEmpty())
        return true;
    totalHeight = 0;
    // Without zone breaking the whole section must fit at once.
    if (!d->m_reportDef->options().zoneBreak()) {
        for (Zone &zone : zones) {
            for (RKReportItem *item : qAsConst(zone.items))
                item->itemData()->zoneOffset = QPointF(0, zone.top);
            if (zone.counted)
                totalHeight += zone.bottom - zone.top + spacing;
        }
        return checkSpace(totalHeight);
    }
    // With zone breaking every zone is tested; true when at least one fits.
    double running = 0;
    bool any = false;
    for (Zone &zone : zones) {
        running += zone.bottom - zone.top;
        zone.accumulated = running;
        if (zoneFits(zone))
            any = true;
    }
    return any;
}

// The zone fits when all zones so far fit, or its accumulated height without spacing does;
// otherwise its breakable items are cut to the space left and the zone shrinks to that part.
bool RKReportSectionRenderer::zoneFits(Zone &zone)
{
    const double spacing = d->m_reportDef->options().zoneSpacing();
    const double width = d->printableSizeMM().width();
    bool breakable = false;
    for (RKReportItem *item : qAsConst(zone.items)) {
        RKReportItemData *data = item->itemData();
        data->zoneOffset = QPointF(0, zone.top);
        data->renderEndPoint = QPointF(width, zone.bottom - zone.top);
        breakable = breakable || item->canBreak();
    }
    if (zone.counted)
        totalHeight += zone.bottom - zone.top + spacing;
    if (checkSpace(totalHeight)) {
        zone.fits = true;
        return true;
    }
    zone.fits = checkSpace(zone.accumulated);
    if (zone.fits)
        return true;
    // A zone with no item that can break cannot be split.
    if (!breakable)
        return false;
    totalHeight -= zone.bottom - zone.top + spacing;
    for (RKReportItem *item : qAsConst(zone.items)) {
        if (!item->canBreak())
            continue;
        RKReportItemData *data = item->itemData();
        if (!data->printable) {
            zone.fits = false;
            return false;
        }
        // Room left after the zones already counted; a negative result means the item cannot break
        // there.
        const double h = item->breakHeight(d->output(), d->spaceLeftMM() - totalHeight);
        if (h < 0) {
            zone.fits = false;
            return false;
        }
        zone.top = std::min(zone.top, data->posMM.y());
        zone.bottom = h + data->posMM.y();
        totalHeight += zone.bottom - zone.top + spacing;
        zone.fits = true;
    }
    return true;
}

// Prints counted zones in order, advancing by each zone's height plus spacing.
bool RKReportSectionRenderer::printZones()
{
    const double spacing = d->m_reportDef->options().zoneSpacing();
    for (Zone &zone : zones) {
        if (!zone.counted)
            continue;
        if (!printZone(zone))
            return false;
        d->m_position.ry() += zone.bottom - zone.top + spacing;
    }
    return true;
}

// The zone argument is unused; origin and end point come from totalHeight and endY.
void RKReportSectionRenderer::placeInZone(RKReportItem *item, const Zone &zone, double endY)
{
    Q_UNUSED(zone)
    RKReportItemData *data = item->itemData();
    const double width = d->printableSizeMM().width();
    data->renderOrigin = QPointF(width, totalHeight - d->m_reportDef->options().zoneSpacing());
    data->renderEndPoint = QPointF(width, endY);
    data->director = d;
}

// Each item is painted between removeZoneOffset and addZoneOffset at the position where the zone
// begins.
bool RKReportSectionRenderer::printZone(Zone &zone)
{
    const double spacing = d->m_reportDef->options().zoneSpacing();
    const QPointF origin = d->m_position;
    paintAlternateRowBackground(origin, zone.bottom - zone.top);
    for (RKReportItem *item : qAsConst(zone.items)) {
        if (item->itemType() == RKReportItem::CrossTabItem) {
            d->abort(QCoreApplication::translate("QObject", "Cross-Tab item is unsupported in zones."));
            return false;
        }
        // End y is the zone's height less one spacing for each of the other zones.
        placeInZone(item, zone, (zone.bottom - zone.top) - (zones.size() - 1) * spacing);
        item->removeZoneOffset();
        paintItem(item, d->m_position);
        item->addZoneOffset();
    }
    return true;
}

// Once a zone has broken, later zones print on without a fit test; a zone that does not fit starts
// a new page and leaves the height total.
bool RKReportSectionRenderer::printZonesBreaking()
{
    const double spacing = d->m_reportDef->options().zoneSpacing();
    bool ok = true;
    for (Zone &zone : zones) {
        if (!zone.counted)
            continue;
        if (breaking) {
            zone.fits = true;
            ok = printZoneBreaking(zone);
        } else if (zone.fits) {
            ok = printZoneBreaking(zone);
        } else {
            d->pageBreak(false, true);
            totalHeight -= zone.bottom - zone.top + spacing;
            ok = printZoneBreaking(zone);
            breaking = true;
        }
        if (!ok || d->m_finished)
            break;
    }
    breaking = false;
    return ok;
}

// Prints the zone's first part; when an item broke, the rest continues on following pages until
// the last remainder painted is no longer broken.
bool RKReportSectionRenderer::printZoneBreaking(Zone &zone)
{
    const double spacing = d->m_reportDef->options().zoneSpacing();
    paintAlternateRowBackground(d->m_position, zone.bottom - zone.top);
    bool broken = false;
    for (RKReportItem *item : qAsConst(zone.items)) {
        if (item->itemType() == RKReportItem::CrossTabItem) {
            d->abort(QCoreApplication::translate("QObject", "Cross-Tab item is unsupported in zones."));
            return false;
        }
        placeInZone(item, zone, zone.bottom - zone.top);
        item->removeZoneOffset();
        paintItem(item, d->m_position);
        item->addZoneOffset();
        broken = broken || item->isBroken();
    }
    d->m_position.ry() += zone.bottom - zone.top + spacing;
    if (!broken)
        return true;
    bool more = true;
    while (more && !d->m_finished) {
        d->m_lastSection = section;
        const int page = d->m_pageNumber;
        d->pageBreak(false, true);
        // A break that did not change the page (endless output, skipped break or nested break)
        // would bring no new space.
        if (d->m_finished || d->m_pageNumber == page)
            break;
        double maxHeight = 0;
        bool painted = false;
        for (RKReportItem *item : qAsConst(zone.items)) {
            if (!item->isBroken())
                continue;
            const double h = item->breakHeight(d->output(), d->spaceLeftMM());
            if (h <= 0)
                continue;
            RKReportItemData *data = item->itemData();
            const double y = data->posMM.y();
            // Remainders are painted from the top of the new page, then the item's y is restored.
            data->posMM.setY(0);
            paintItem(item, d->m_position);
            data->posMM.setY(y);
            maxHeight = std::max(maxHeight, h);
            more = item->isBroken();
            painted = true;
            // The zone's frame lines and rectangles are drawn again beside the continued text.
            for (RKReportItem *frame : section->items()) {
                const RKReportItemData *fd = frame->itemData();
                if ((frame->itemType() == RKReportItem::LineItem || frame->itemType() == RKReportItem::RectItem)
                    && fd->zoneId == zone.id && fd->printable && fd->autoHeight) {
                    frame->removeZoneOffset();
                    paintItem(frame, d->m_position);
                    frame->addZoneOffset();
                }
            }
        }
        // A page that takes nothing of the rest would repeat forever: the section cannot be printed.
        if (!painted) {
            d->abort(QCoreApplication::translate("RKReportDirector", "Invalid section size: %1").arg(section->tagName()));
            return false;
        }
        d->m_position.ry() += spacing + maxHeight;
    }
    zone.fits = true;
    breaking = true;
    return true;
}

void RKReportSectionRenderer::recordTocEntry(double height)
{
    Q_UNUSED(height)
    if (d->m_passMode == RKReportDirector::CountingPass || d->m_reportDef->options().tocGen()) {
        RKReportTocEntry entry;
        entry.sequence = d->m_sectionSequence;
        // Group sections store level + 1, others 0; the file adds 1 again. Example: level 0 group
        // stored 1, written 2.
        entry.groupLevel = group ? qint16(group->level() + 1) : 0;
        entry.pageNumber = d->m_pageNumber;
        entry.globalPageNumber = d->m_globalPageNumber;
        if (!section->descriptor().isEmpty()) {
            QString text = section->descriptor();
            d->m_evaluator->evaluate(text);
            entry.description = text;
        }
        entry.sectionType = section->type();
        entry.section = section;
        d->m_tocEntries.append(entry);
    }
    // Counted for every rendered section so sequence numbers line up between the two passes.
    ++d->m_sectionSequence;
}
