/*
 * Collects the items of each section print, orders them by design position and writes them as
 * table rows and cells through the subclass's writer hooks, with every table sharing one column
 * grid. begin binds the document and style streams to strings. sectionStarts builds the grid once
 * per run and opens a block or a row. renderItem only queues items, and sectionEnds walks that
 * queue, adding spacer cells and setting the span that cellColumnSpan returns while renderCell
 * runs. end appends the collected CSS rules, puts them inline or in their own file, and saves the
 * document.
 */
#include "reportkit/reportmarkupoutput.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportitem.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportutils.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <algorithm>
#include <cmath>

namespace {

// Kinds a markup output writes no cell for.
bool isIgnoredKind(int type)
{
    switch (type) {
    case 0x20000:
    case RKReportItem::LineItem:
    case RKReportItem::RectItem:
    case RKReportItem::EllipseItem:
    case RKReportItem::CrossTabItem:
    case 0x2000c:
        return true;
    default:
        return false;
    }
}

// Edges are in rounded hundredths of a millimetre: x 10 mm with width 20 mm gives left 1000 and
// right 3000.
int leftEdge(const RKReportItemData *d)
{
    return qRound(d->posMM.x() * 100);
}

int rightEdge(const RKReportItemData *d)
{
    return qRound((d->posMM.x() + d->sizeMM.width()) * 100);
}

} // namespace

RKReportMarkupLanguageOutput::RKReportMarkupLanguageOutput(QObject *parent) : RKReportOutput(parent)
{
    setOutputType(NullOutput);
    setSectionRendering(false);
    setRenderMode(MarkupMode);
}

bool RKReportMarkupLanguageOutput::setup()
{
    m_noSectionOpen = true;
    m_repeatCount = 0;
    m_imageCounter = 0;
    return true;
}

// Both streams append into strings, so nothing reaches a file before end; clearing m_gridBuilt
// makes the next sectionStarts rebuild the grid for this run.
void RKReportMarkupLanguageOutput::begin()
{
    m_cssRules.clear();
    m_document.setString(&m_documentText, QIODevice::ReadWrite | QIODevice::Append);
    m_css.setString(&m_styleText, QIODevice::ReadWrite | QIODevice::Append);
    m_noSectionOpen = true;
    m_lastSectionId = QStringLiteral("#####");
    m_columnEdges.clear();
    m_gridBuilt = false;
    writeDocumentBegin();
}

QString RKReportMarkupLanguageOutput::classId(const QString &text) const
{
    QString id = text;
    return id.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString RKReportMarkupLanguageOutput::borderStyleName(int penStyle) const
{
    switch (penStyle) {
    case 1:
        return QStringLiteral("solid");
    case 2:
        return QStringLiteral("dashed");
    case 3:
    case 4:
    case 5:
        return QStringLiteral("dotted");
    case 6:
        return QStringLiteral("double");
    default:
        return QString();
    }
}

// A conditionally formatted label or field can look different on each row, so the row suffix gives
// each row its own selector and registerCssClass does not reuse the first row's declarations.
QString RKReportMarkupLanguageOutput::itemClassName(RKReportItem *item) const
{
    RKReportSection *section = qobject_cast<RKReportSection *>(item->scene());
    QString name = QStringLiteral("%1_item_%2").arg(classId(section ? section->id() : QString()), classId(item->id()));
    const int type = item->itemType();
    if (type == RKReportItem::LabelItem || type == RKReportItem::FieldItem) {
        auto *label = static_cast<RKReportLabelItem *>(item);
        RKReportDirector *director = item->itemData()->director;
        if (label->labelData()->conditionalFormat && director)
            name += QStringLiteral("_row%1").arg(director->currentRow());
    }
    return name;
}

// Only the first registration of a selector binds a stream, so the first writer supplies the
// declarations and later writers skip theirs.
void RKReportMarkupLanguageOutput::registerCssClass(QTextStream *stream, const QString &selector)
{
    if (m_cssRules.contains(selector))
        return;
    auto it = m_cssRules.insert(selector, QString());
    stream->setString(&it.value(), QIODevice::ReadWrite | QIODevice::Append);
}

void RKReportMarkupLanguageOutput::addCssClass(const QString &selector, const QString &declarations)
{
    m_cssRules.insert(selector, declarations);
}

// x 12.349 mm and y 40.5 mm give (4050, 1234); y comes first, so the map orders by row before
// column.
QPair<int, int> RKReportMarkupLanguageOutput::positionKey(const QPointF &mm)
{
    // Truncated hundredths; positions beyond the 16-bit range the format once used still sort right.
    return qMakePair(int(mm.y() * 100), int(mm.x() * 100));
}

// Takes both edges of every item not ignored, clamped at 0, adds 0, then sorts and drops
// duplicates: items at 10–30 mm and 15–20 mm give 0, 1000, 1500, 2000, 3000, which is four
// columns. Null sections are skipped.
QVector<int> RKReportMarkupLanguageOutput::columnEdgesOf(const QList<RKReportSection *> &sections)
{
    QVector<int> edges{0};
    for (const RKReportSection *section : sections) {
        if (!section)
            continue;
        for (RKReportItem *item : section->items()) {
            if (isIgnoredKind(item->itemType()))
                continue;
            const RKReportItemData *d = item->itemData();
            edges << qMax(0, leftEdge(d)) << qMax(0, rightEdge(d));
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// A negative first, a non-positive count or a range reaching the last edge gives 0; otherwise the
// distance between the edges goes from hundredths to mm and then to pixels.
int RKReportMarkupLanguageOutput::columnWidth(int first, int count) const
{
    const int last = first + count;
    if (first < 0 || count <= 0 || last >= m_columnEdges.size())
        return 0;
    return unitConverter().mmToPixel((m_columnEdges.at(last) - m_columnEdges.at(first)) / 100.0);
}

void RKReportMarkupLanguageOutput::renderItem(RKReportItem *item, const QRectF &rect)
{
    if (!item || isIgnoredKind(item->itemType()))
        return;
    item->itemData()->htmlRect = rect;
    // Equal positions: the item rendered later is written first.
    const QPair<int, int> key = positionKey(item->itemData()->posMM);
    m_items.insert(key, item);
}

void RKReportMarkupLanguageOutput::sectionStarts(RKReportSection *section, RKReportEvaluator *)
{
    if (!m_gridBuilt && section) {
        // Built before the first table is opened, from every section the run may print.
        QList<RKReportSection *> sections;
        // The definition's standard sections may come in as null, and columnEdgesOf skips those.
        if (const auto *def = qobject_cast<const RKReportDef *>(section->parent())) {
            sections << def->pageHeader() << def->reportHeader() << def->details() << def->groupSections()
                     << def->reportFooter() << def->pageFooter();
            if (!sections.contains(section))
                sections << section;
        } else {
            sections << section;
        }
        m_columnEdges = columnEdgesOf(sections);
        m_gridBuilt = true;
    }
    const QString c = classId(section ? section->id() : QString());
    // A repeated print of the same section stays in the open block and only raises m_repeatCount.
    // Another section closes the open block, if there is one, and opens its own. Each print starts
    // a row and an empty queue.
    if (c == m_lastSectionId) {
        ++m_repeatCount;
    } else {
        if (!m_noSectionOpen)
            writeSectionEnd(section);
        writeSectionBegin(section);
        m_repeatCount = 0;
    }
    writeRowBegin(section);
    m_items.clear();
    m_lastSectionId = c;
    m_noSectionOpen = false;
}

void RKReportMarkupLanguageOutput::sectionEnds(RKReportSection *section, RKReportEvaluator *)
{
    // The grid column at or after an edge; past the last edge, the column count.
    const auto columnAt = [this](int edge) {
        // With edges 0, 1000, 1500, 2000, 3000, edge 1500 gives 2 and 3500 gives 5.
        return int(std::lower_bound(m_columnEdges.cbegin(), m_columnEdges.cend(), edge) - m_columnEdges.cbegin());
    };
    int row = 0;
    int previousY = -32000;
    bool first = true;
    int column = 0;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const int y = it.key().first;
        const int x = it.key().second;
        const bool newRow = !first && y > previousY;
        if (newRow) {
            ++row;
            writeRowEnd(section);
            writeRowBegin(section);
        }
        if (first || newRow)
            column = 0;
        RKReportItem *item = it.value();
        const RKReportItemData *d = item->itemData();
        // An item overlapping the one before it starts where that one ended.
        const int left = m_columnEdges.isEmpty() ? column : qMax(column, columnAt(qMax(0, leftEdge(d))));
        const int right = m_columnEdges.isEmpty() ? left + 1 : columnAt(rightEdge(d));
        // At column 0, an item from 15 to 30 mm gives left 2 and right 4, so a spacer 15 mm wide
        // in pixels covers columns 0–1 and the cell spans 2. Without a grid, each item takes one
        // column and only a row's first item gets an offset spacer.
        if (left > column)
            writeSpacerCell(section, row,
                            column == 0 ? unitConverter().mmToPixel(x / 100) : columnWidth(column, left - column),
                            column, left - column);
        else if (column == 0 && x > 0 && m_columnEdges.isEmpty())
            writeSpacerCell(section, row, unitConverter().mmToPixel(x / 100), 0, 1);
        // The writers read this through cellColumnSpan during renderCell; it is reset to 1
        // afterwards.
        m_cellColumns = qMax(1, right - left);
        renderCell(item);
        column = left + m_cellColumns;
        m_cellColumns = 1;
        previousY = y;
        first = false;
    }
    writeRowEnd(section);
}

void RKReportMarkupLanguageOutput::renderCell(RKReportItem *item)
{
    QTextStream style;
    writeCellBegin(item, &style);
    switch (item->itemType()) {
    case RKReportItem::LabelItem:
    case RKReportItem::FieldItem:
        renderLabelItem(item, &style);
        break;
    case RKReportItem::TextItem:
        renderTextItem(item);
        break;
    case RKReportItem::LineItem:
        renderLineItem(item);
        break;
    case RKReportItem::RectItem:
        renderRectItem(item);
        break;
    case RKReportItem::ImageItem:
        renderImageItem(item);
        break;
    case RKReportItem::BarcodeItem:
        renderBarcodeItem(item);
        break;
    case RKReportItem::TableItem:
    case 0x2000c:
        renderTableItem(item);
        break;
    default:
        break;
    }
    writeCellEnd(item);
}

void RKReportMarkupLanguageOutput::end()
{
    if (!m_noSectionOpen)
        writeSectionEnd(nullptr);
    m_noSectionOpen = true;
    writeDocumentEnd();
    for (auto it = m_cssRules.cbegin(); it != m_cssRules.cend(); ++it)
        m_css << it.key() << '{' << it.value() << '}' << lineBreak();
    m_document.flush();
    m_css.flush();
    const QFileInfo output(fileName());
    if (!m_cssFile.isEmpty()) {
        if (m_cssFile == QLatin1String("@"))
            m_cssFile = output.path() + QLatin1Char('/') + output.baseName() + QStringLiteral(".css");
        const bool absolute = QDir::isAbsolutePath(m_cssFile);
        const QString reference = absolute ? QStringLiteral("file:///") + m_cssFile : m_cssFile;
        m_documentText.replace(cssPlaceholder(), styleSheetLink(reference));
        const QString target = absolute ? m_cssFile : output.path() + QLatin1Char('/') + m_cssFile;
        QDir().mkpath(QFileInfo(target).path());
        saveTextFile(target, m_styleText, "UTF-8");
    } else {
        m_documentText.replace(cssPlaceholder(), m_styleText);
    }
    m_styleText.clear();
    // The document is saved only when a file name is set, in the encoding from the options.
    if (!fileName().isEmpty())
        saveTextFile(fileName(), m_documentText, options().encoding().toLatin1().constData());
}

// Parses the document text as it stands, so the export is complete only after end; it writes
// base.odt and base.txt in the output's folder.
void RKReportMarkupLanguageOutput::exportDocuments()
{
    QTextDocument document;
    document.setHtml(m_documentText);
    const QFileInfo output(fileName());
    const QString base = output.path() + QLatin1Char('/') + output.baseName();
    QTextDocumentWriter odf(base + QStringLiteral(".odt"), "odf");
    odf.write(&document);
    QTextDocumentWriter plain(base + QStringLiteral(".txt"), "plaintext");
    plain.write(&document);
}
