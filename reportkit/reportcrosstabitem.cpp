/*
 * Lays out a cross table transposed from its data source: each source record becomes a table
 * column and each source column a table row. Optional extras are a header row, row headers, side
 * and bottom summaries and a grand total. paintToOutput resets totals and flags, swaps in a pivot
 * source when one is built, then paints blocks. In each block paintHeaderRow, paintDataRows and
 * paintSummaryRow restart at the same record through seekBlockStart and place cells with paintCell
 * until one does not fit. The next block resumes after the last record placed. Nine cell styles,
 * indexed by cell kind, are read and written with the item.
 */
#include "reportkit/reportcrosstabitem.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportmodeldatasource.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportpivottablemodel.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QMap>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// Only outputs that have a painter and one of these output types receive drawing. paint and
// paintBorder draw nothing on any other output.
bool paintsOn(const RKReportOutput *output)
{
    const int type = output->outputType();
    return output->painter() && ((type >= 0 && type <= 3) || type == 5 || type == 6
                                 || type == RKReportOutput::PdfWriterOutput);
}

// Returns the first character when it fits in Latin-1, else 0. An empty string also gives 0, which
// write treats like a space when deciding whether to store fillChar.
char firstLatin1(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const ushort code = text.at(0).unicode();
    return code < 256 ? char(code) : 0;
}
} // namespace

// ---- cell

QString RKReportCrossTabItemCell::shownText() const
{
    // Header kinds show their literal text. Every other kind formats value through
    // RKReportValueFormatter, with formatString serving as both the date format and the argument.
    if (cellType == CornerHeader || cellType == SideSummaryHeader || cellType == BottomSummaryHeader)
        return text;
    RKReportValueFormatter formatter(dataType, value);
    formatter.formatting = formatting;
    formatter.localized = localized;
    formatter.numWidth = fieldWidth;
    formatter.format_ = format;
    formatter.precision = precision;
    formatter.fillChar = QLatin1Char(fillChar);
    formatter.blankIfZero = blankIfZero;
    formatter.dateFormat = formatString;
    formatter.arg = formatString;
    formatter.numChars = 0;
    formatter.alignment = alignment;
    return formatter.text();
}

void RKReportCrossTabItemCell::paint(RKReportOutput *output, const QRectF &rect, double inset) const
{
    if (!paintsOn(output))
        return;
    QPainter *painter = output->painter();
    painter->save();
    painter->setFont(font);
    const int flags = alignment | (wordBreak ? int(Qt::TextWordWrap) : 0);
    // Only background mode 1 fills the cell; other modes leave whatever lies underneath.
    if (backgroundMode == 1) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawRect(rect);
    }
    QString shown = shownText();
    QRectF textRect = rect;
    // setLeft already narrows the rect by the inset, and the width cut then removes the same
    // amount on the right. A cell spanning 0..100 with inset 5 puts its text in 5..95.
    if (inset > 0) {
        textRect.setLeft(textRect.left() + inset);
        textRect.setWidth(textRect.width() - inset);
    }
    // A negative number in a cell whose text is "NB" is shown as "N.B." instead of its formatted
    // value.
    if (dataType == RKReportData::Number && text == QLatin1String("NB") && value.toDouble() < 0)
        shown = QStringLiteral("N.B.");
    // A boolean cell with text "." draws a dot of 0.75 mm radius at the centre when true, and
    // nothing when false, instead of text.
    if (dataType == RKReportData::Bool && text == QLatin1String(".")) {
        if (value.toBool()) {
            const double r = output->unitConverter().mmToPixel(0.75);
            painter->setPen(Qt::NoPen);
            painter->setBrush(foreColor);
            painter->drawEllipse(QRectF(rect.center() - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        }
    } else {
        painter->setPen(foreColor);
        if (rotation != 0) {
            // The pivot sits up and left of the bottom-right corner by half the cell height times
            // the sine of the angle. For example, rotation 90 in a 20-pixel-high cell pivots 10
            // pixels in from the right and bottom edges.
            const double shift = rect.height() * std::sin(rotation * 3.141592653 / 180) * 0.5;
            const QPointF c = QPointF(rect.right(), rect.bottom()) - QPointF(shift, shift);
            painter->translate(c);
            painter->rotate(rotation);
            painter->translate(-c);
        }
        if (!shown.isEmpty())
            painter->drawText(textRect, flags, shown);
    }
    // Restoring first keeps the rotation and font away from the borders. The borders are drawn
    // last so they lie over the background fill.
    painter->restore();
    for (int position = 0; position < 4; ++position)
        paintBorder(position, output, rect);
}

void RKReportCrossTabItemCell::paintBorder(int position, RKReportOutput *output, const QRectF &rect) const
{
    const Border &border = borders[position];
    if (!border.enabled || !paintsOn(output))
        return;
    QPainter *painter = output->painter();
    painter->save();
    QPen pen = border.pen;
    // Border width is converted from mm but is never drawn thinner than one pixel.
    pen.setWidthF(std::max(1.0, output->unitConverter().mmToRealPixel(border.width)));
    painter->setPen(pen);
    // Positions run clockwise from the top: 0 is top, 1 right, 2 bottom, and any other value left.
    switch (position) {
    case 0:
        painter->drawLine(rect.topLeft(), rect.topRight());
        break;
    case 1:
        painter->drawLine(rect.topRight(), rect.bottomRight());
        break;
    case 2:
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    default:
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        break;
    }
    painter->restore();
}

void RKReportCrossTabItemCell::read(RKReportXMLReader *reader)
{
    // Attributes missing from the element leave the cell's current values in place, so defaults
    // survive partial files.
    if (reader->isAttrib(QStringLiteral("dt")))
        dataType = reader->attribToInt(QStringLiteral("dt"));
    alignment = reader->readAlignment();
    reader->readFont(font);
    QBrush brush = background;
    reader->readBrush(brush);
    background = brush;
    const auto has = [reader](const char *name) { return reader->isAttrib(QLatin1String(name)); };
    const auto text = [reader](const char *name) { return reader->attribValue(QLatin1String(name)); };
    if (has("formatString"))
        formatString = text("formatString");
    if (has("wordbreak"))
        wordBreak = reader->attribToBool(QStringLiteral("wordbreak"));
    reader->readColor(QStringLiteral("foreColor"), foreColor);
    if (has("formatting"))
        formatting = reader->attribToBool(QStringLiteral("formatting"));
    // This is read after "formatting", so when both attributes are present "formatNum" decides.
    if (has("formatNum"))
        formatting = reader->attribToBool(QStringLiteral("formatNum"));
    if (has("fieldWidth"))
        fieldWidth = reader->attribToInt(QStringLiteral("fieldWidth"));
    if (has("format"))
        format = firstLatin1(text("format"));
    if (has("precision"))
        precision = reader->attribToInt(QStringLiteral("precision"));
    if (has("fillChar"))
        fillChar = firstLatin1(text("fillChar"));
    if (has("blankIfZero"))
        blankIfZero = reader->attribToBool(QStringLiteral("blankIfZero"));
    if (has("localized"))
        localized = reader->attribToBool(QStringLiteral("localized"));
    if (has("bgMode"))
        backgroundMode = reader->attribToInt(QStringLiteral("bgMode"));
    if (has("rotation"))
        rotation = reader->attribToDouble(QStringLiteral("rotation"));
    // Border elements whose pos lies outside 0..3 are skipped. The text element keeps the text of
    // any nested elements as part of the cell text.
    while (reader->readNextStartElement()) {
        if (reader->name() == QLatin1String("text")) {
            this->text = reader->readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (reader->name() == QLatin1String("border")) {
            const int position = reader->attribToInt(QStringLiteral("pos"));
            if (position >= 0 && position < 4) {
                Border &border = borders[position];
                border.enabled = reader->attribToBool(QStringLiteral("enabled"));
                reader->readPen(border.pen);
                border.width = reader->readLineWidth();
            }
            reader->skipElement();
        } else {
            reader->skipElement();
        }
    }
}

void RKReportCrossTabItemCell::write(RKReportXMLWriter *writer) const
{
    writer->writeStartElement(QStringLiteral("cell"));
    writer->writeInt(QStringLiteral("ct"), cellType);
    writer->writeInt(QStringLiteral("dt"), dataType);
    writer->writeAlignment(alignment);
    writer->writeFont(font);
    writer->writeBrush(background);
    if (!formatString.isEmpty())
        writer->writeAttribute(QStringLiteral("formatString"), formatString);
    if (wordBreak)
        writer->writeAttribute(QStringLiteral("wordbreak"), QStringLiteral("1"));
    writer->writeAttribute(QStringLiteral("foreColor"), foreColor.name());
    // Number formatting attributes are written only for numeric cells with formatting on.
    if (dataType == RKReportData::Number && formatting) {
        writer->writeAttribute(QStringLiteral("formatting"), QStringLiteral("1"));
        if (fieldWidth > 0)
            writer->writeInt(QStringLiteral("fieldWidth"), fieldWidth);
        writer->writeAttribute(QStringLiteral("format"), QString(QLatin1Char(format)));
        if (precision >= 0)
            writer->writeInt(QStringLiteral("precision"), precision);
        if (fillChar != ' ' && fillChar != 0)
            writer->writeAttribute(QStringLiteral("fillChar"), QString(QLatin1Char(fillChar)));
        if (blankIfZero)
            writer->writeAttribute(QStringLiteral("blankIfZero"), QStringLiteral("1"));
        if (localized)
            writer->writeAttribute(QStringLiteral("localized"), QStringLiteral("1"));
    }
    if (backgroundMode == 1)
        writer->writeInt(QStringLiteral("bgMode"), 1);
    if (rotation != 0)
        writer->writeAttribute(QStringLiteral("rotation"), RKReportXMLWriter::doubleText(rotation));
    if (!text.isEmpty())
        writer->writeTextElement(QStringLiteral("text"), text);
    // All four borders are written, enabled or not, so their pens and widths survive a save and
    // reload.
    for (int position = 0; position < 4; ++position) {
        const Border &border = borders[position];
        writer->writeStartElement(QStringLiteral("border"));
        writer->writeInt(QStringLiteral("pos"), position);
        writer->writeAttribute(QStringLiteral("enabled"), border.enabled ? QStringLiteral("1") : QStringLiteral("0"));
        writer->writePen(border.pen);
        writer->writeLineWidth(border.width);
        writer->writeEndElement();
    }
    writer->writeEndElement();
}

// ---- item

RKReportCrossTabItem::RKReportCrossTabItem(RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    auto *data = new RKReportCrossTabItemData;
    data->objectType = CrossTabItem;
    data->tagName = QStringLiteral("crosstab");
    setItemData(data);
    setReportDef(def);
    // Each of the nine cell styles is stored at the index of its own kind, which paintCell relies
    // on when it picks styles and sizes.
    for (int kind = 0; kind < 9; ++kind)
        m_cells[kind].cellType = kind;
}

RKReportCrossTabItem::~RKReportCrossTabItem()
{
    clearPivot();
}

void RKReportCrossTabItem::setDataSourceById(const QString &id)
{
    crossData()->dataSource = reportDef() ? reportDef()->dataSource(id) : nullptr;
}

void RKReportCrossTabItem::setHiddenColumns(const QString &text)
{
    // Empty pieces are dropped, so "a,,b," gives a and b. Names are later compared exactly, spaces
    // included.
    m_hiddenColumns = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

int RKReportCrossTabItem::sourceRowCount() const
{
    // -1 means there is no opened source.
    const RKReportDataSource *source = dataSource();
    return source && source->isOpened() ? source->rowCount() : -1;
}

int RKReportCrossTabItem::sourceColumnCount() const
{
    const RKReportDataSource *source = dataSource();
    return source && source->isOpened() ? source->columnCount() : -1;
}

// Only pivot items own a built model and source. Both are deleted and nulled, so a later call or
// the destructor does not free them again.
bool RKReportCrossTabItem::clearPivot()
{
    RKReportCrossTabItemData *d = crossData();
    if (!d->isPivot)
        return false;
    delete d->pivotDataSource;
    delete d->pivotModel;
    d->pivotDataSource = nullptr;
    d->pivotModel = nullptr;
    return true;
}

bool RKReportCrossTabItem::read(RKReportXMLReader *reader)
{
    RKReportItem::read(reader);
    RKReportCrossTabItemData *d = crossData();
    if (reader->isAttrib(QStringLiteral("datasource")))
        d->dataSource = reader->definition() ? reader->definition()->dataSource(reader->attribValue(QStringLiteral("datasource")))
                                             : nullptr;
    const auto readDouble = [reader](const char *name, double &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribToDouble(QLatin1String(name));
    };
    const auto readBool = [reader](const char *name, bool &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribToBool(QLatin1String(name));
    };
    const auto readText = [reader](const char *name, QString &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribValue(QLatin1String(name));
    };
    readDouble("tableSpacing", d->tableSpacing);
    readDouble("cellPadding", d->cellPadding);
    readDouble("cellSpacing", d->cellSpacing);
    readDouble("leftMargin", d->leftMargin);
    readDouble("rightMargin", d->rightMargin);
    readDouble("topMargin", d->topMargin);
    readDouble("bottomMargin", d->bottomMargin);
    readDouble("colWidth", d->colWidth);
    readDouble("rowHeight", d->rowHeight);
    // A missing or zero width or height falls back to 24 mm by 7 mm. These are the sizes paintCell
    // uses for any cell kind without a size of its own.
    if (d->colWidth == 0)
        d->colWidth = 24.0;
    if (d->rowHeight == 0)
        d->rowHeight = 7.0;
    readBool("showColHeader", d->showColHeader);
    readBool("showRowHeader", d->showRowHeader);
    readBool("showBottomSummary", d->showBottomSummary);
    readBool("showSideSummary", d->showSideSummary);
    readBool("breakTable", d->breakTable);
    readText("columnTitleSource", d->columnTitleSource);
    if (reader->isAttrib(QStringLiteral("hiddenColumns")))
        setHiddenColumns(reader->attribValue(QStringLiteral("hiddenColumns")));
    readBool("isPivot", d->isPivot);
    if (reader->isAttrib(QStringLiteral("ptAgg")))
        d->ptAgg = reader->attribToInt(QStringLiteral("ptAgg"));
    readBool("ptSort", d->ptSort);
    readText("ptRow", d->ptRow);
    readText("ptColumn", d->ptColumn);
    readText("ptValue", d->ptValue);
    static const char *const sizeNames[] = {"headerColumnWidth", "dataColumnWidth", "totalColumnWidth",
                                            "headerRowHeight",   "dataRowHeight",   "totalRowHeight"};
    for (int i = 0; i < 6; ++i)
        readDouble(sizeNames[i], m_sizes[i]);
    while (reader->readNextStartElement()) {
        if (reader->name() == QLatin1String("cell")) {
            const int kind = reader->attribToInt(QStringLiteral("ct"));
            // The cell's read consumes the element up to its end tag, so the loop continues
            // without skipElement. Cells whose kind lies outside 0..8 are skipped.
            if (kind >= 0 && kind < 9) {
                m_cells[kind].cellType = kind;
                m_cells[kind].read(reader);
                continue;
            }
        }
        reader->skipElement();
    }
    return !reader->hasError();
}

void RKReportCrossTabItem::write(RKReportXMLWriter *writer)
{
    const RKReportCrossTabItemData *d = crossData();
    writer->writeStartElement(d->tagName);
    RKReportItem::write(writer);
    if (d->dataSource)
        writer->writeAttribute(QStringLiteral("datasource"), d->dataSource->id());
    const auto writeDouble = [writer](const char *name, double value) {
        writer->writeAttribute(QLatin1String(name), RKReportXMLWriter::doubleText(value));
    };
    const auto writeFlag = [writer](const char *name, bool on) {
        writer->writeAttribute(QLatin1String(name), on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    writeDouble("tableSpacing", d->tableSpacing);
    writeDouble("cellPadding", d->cellPadding);
    writeDouble("cellSpacing", d->cellSpacing);
    writeDouble("leftMargin", d->leftMargin);
    writeDouble("rightMargin", d->rightMargin);
    writeDouble("topMargin", d->topMargin);
    writeDouble("bottomMargin", d->bottomMargin);
    writeDouble("colWidth", d->colWidth);
    writeDouble("rowHeight", d->rowHeight);
    writeFlag("showColHeader", d->showColHeader);
    writeFlag("showRowHeader", d->showRowHeader);
    writeFlag("showBottomSummary", d->showBottomSummary);
    writeFlag("showSideSummary", d->showSideSummary);
    writeFlag("breakTable", d->breakTable);
    if (!d->columnTitleSource.isEmpty())
        writer->writeAttribute(QStringLiteral("columnTitleSource"), d->columnTitleSource);
    if (!m_hiddenColumns.isEmpty())
        writer->writeAttribute(QStringLiteral("hiddenColumns"), hiddenColumnsText());
    writeFlag("isPivot", d->isPivot);
    writer->writeInt(QStringLiteral("ptAgg"), d->ptAgg);
    if (d->ptSort)
        writer->writeAttribute(QStringLiteral("ptSort"), QStringLiteral("1"));
    if (!d->ptRow.isEmpty())
        writer->writeAttribute(QStringLiteral("ptRow"), d->ptRow);
    if (!d->ptColumn.isEmpty())
        writer->writeAttribute(QStringLiteral("ptColumn"), d->ptColumn);
    if (!d->ptValue.isEmpty())
        writer->writeAttribute(QStringLiteral("ptValue"), d->ptValue);
    static const char *const sizeNames[] = {"headerColumnWidth", "dataColumnWidth", "totalColumnWidth",
                                            "headerRowHeight",   "dataRowHeight",   "totalRowHeight"};
    // Per-kind sizes are written only when positive, because 0 means the kind uses colWidth or
    // rowHeight.
    for (int i = 0; i < 6; ++i)
        if (m_sizes[i] > 0)
            writeDouble(sizeNames[i], m_sizes[i]);
    for (const RKReportCrossTabItemCell &cell : m_cells)
        cell.write(writer);
    writer->writeEndElement();
}

void RKReportCrossTabItem::initNewItem()
{
    setSize(QSizeF(220, 100));
}

bool RKReportCrossTabItem::buildPivot()
{
    RKReportCrossTabItemData *d = crossData();
    // A pivot needs the flag, all three field names and a source. The model and source built here
    // are freed by clearPivot once paintToOutput is done.
    if (!d->isPivot || d->ptRow.isEmpty() || d->ptColumn.isEmpty() || d->ptValue.isEmpty() || !d->dataSource)
        return false;
    RKReportDataSource *source = d->dataSource;
    d->pivotDataSource = new RKReportItemModelDataSource;
    d->pivotModel = new RKReportPivotTableModel;
    d->pivotModel->setAggregation(d->ptAgg);
    // Without sorting, records reach the model in source order, at most kMaxRows of them.
    if (!d->ptSort) {
        if (source->first() && source->isValid()) {
            int guard = 0;
            do {
                d->pivotModel->addValue(source->value(d->ptRow), source->value(d->ptColumn),
                                        source->value(d->ptValue).toDouble());
            } while (++guard < RKReportDirector::kMaxRows && source->next());
        }
    } else {
        // With sorting, every row and column key is collected, sorted as text and combined. A pair
        // with no record gets 0, and a pair seen twice keeps the later record's value.
        QSet<QString> rowKeys;
        QSet<QString> columnKeys;
        // Keyed by the pair itself, so keys holding "/" cannot collide.
        QMap<QPair<QString, QString>, double> values;
        if (source->first() && source->isValid()) {
            int guard = 0;
            do {
                const QString row = source->value(d->ptRow).toString();
                const QString column = source->value(d->ptColumn).toString();
                rowKeys.insert(row);
                columnKeys.insert(column);
                values.insert(qMakePair(row, column), source->value(d->ptValue).toDouble());
            } while (++guard < RKReportDirector::kMaxRows && source->next());
        }
        QStringList rows = rowKeys.values();
        QStringList columns = columnKeys.values();
        rows.sort();
        columns.sort();
        for (const QString &row : qAsConst(rows))
            for (const QString &column : qAsConst(columns))
                d->pivotModel->addValue(row, column, values.value(qMakePair(row, column), 0.0));
    }
    d->pivotDataSource->setModel(d->pivotModel);
    d->pivotDataSource->open();
    return true;
}

bool RKReportCrossTabItem::isColumnHidden(int column) const
{
    // Columns named in the hidden list are hidden, and so is the column whose values serve as
    // column titles.
    const QString name = dataSource()->columnName(column);
    return m_hiddenColumns.contains(name) || (!crossData()->columnTitleSource.isEmpty() && name == crossData()->columnTitleSource);
}

int RKReportCrossTabItem::seekBlockStart(int start)
{
    // Every table row starts again at the block's first record.
    RKReportDataSource *source = dataSource();
    m_rowsDone = false;
    // start is the last record the previous block placed, or -1 for the first block, which begins
    // at record 0. A seek past the end marks the records done and returns -1.
    if (start < 0) {
        source->first();
        return 0;
    }
    if (!source->seek(start + 1)) {
        m_rowsDone = true;
        return -1;
    }
    return start + 1;
}

void RKReportCrossTabItem::moveRight(QRectF &rect) const
{
    rect.moveLeft(rect.left() + rect.width() + m_cellSpacingPx);
}

void RKReportCrossTabItem::moveDown(QRectF &rect) const
{
    // A new row goes below the current cell and returns to the table's left edge.
    rect.moveTop(rect.top() + rect.height() + m_cellSpacingPx);
    rect.moveLeft(m_tableX);
}

bool RKReportCrossTabItem::paintCell(int kind, const QVariant &value, QRectF &rect, int indexRow, int indexColumn)
{
    const RKReportCrossTabItemData *d = crossData();
    const RKReportUnitConverter &converter = m_output->unitConverter();
    // kind is read as a 3x3 grid: kind % 3 picks the width class and kind / 3 the height class. So
    // kind 5 uses m_sizes[2] and m_sizes[4], and a size of 0 falls back to colWidth or rowHeight.
    const double width = m_sizes[kind % 3] > 0 ? m_sizes[kind % 3] : d->colWidth;
    const double height = m_sizes[3 + kind / 3] > 0 ? m_sizes[3 + kind / 3] : d->rowHeight;
    rect.setSize(QSizeF(converter.mmToRealPixel(width), converter.mmToRealPixel(height)));
    m_cells[kind].value = value;
    double availableWidth = 0;
    double availableHeight = 0;
    // The available room runs to the right page margin and down to the top of the page footer.
    // Without a definition both limits stay 0, so any cell of positive size is refused.
    if (const RKReportDef *def = reportDef()) {
        const RKReportOptions &options = def->options();
        const RKReportSection *footer = def->pageFooter();
        availableWidth = converter.mmToPixel(options.pageWidth() - options.rightMargin()) - rect.left();
        availableHeight = converter.mmToPixel(options.pageHeight() - options.bottomMargin()
                                              - (footer ? footer->height() : 0.0))
                          - rect.top();
    }
    // A cell that does not fit across ends the current table row. The remaining records go to the
    // next block, which starts below.
    if (rect.width() > availableWidth) {
        m_widthOverflow = true;
        return false;
    }
    // When a cell is too tall and breakTable is set with a director, the table continues on a new
    // page, no further left than its own edge. Otherwise the cell fails, except on endless output,
    // which paints past the page.
    if (rect.height() > availableHeight) {
        if (d->breakTable && d->director && !m_output->isEndless()) {
            d->director->pageBreak(false, false);
            rect.moveTopLeft(converter.mmToPixelPoint(d->director->positionMM()));
            rect.moveLeft(std::max(rect.left(), m_tableX));
        } else if (!m_output->isEndless()) {
            m_heightOverflow = true;
            return false;
        }
    }
    // On a skipped page nothing is drawn, but the indices still advance so the layout matches the
    // pages that are drawn.
    if (!(d->director && d->director->isPageSkipped()))
        m_cells[kind].paint(m_output, rect, converter.mmToRealPixel(d->cellPadding));
    // Only non-negative indices are recorded. m_lastColumn holds the last record placed, and
    // paintToOutput uses it as the next block's start.
    if (indexRow >= 0)
        m_lastRow = indexRow;
    if (indexColumn >= 0)
        m_lastColumn = indexColumn;
    m_widthOverflow = m_heightOverflow = false;
    return true;
}

void RKReportCrossTabItem::paintHeaderRow(int start, QRectF &rect)
{
    const RKReportCrossTabItemData *d = crossData();
    if (!d->showColHeader)
        return;
    RKReportDataSource *source = dataSource();
    // The corner cell sits above the row headers; if even it does not fit, the header row is
    // abandoned.
    if (d->showRowHeader) {
        if (!paintCell(RKReportCrossTabItemCell::CornerHeader, QVariant(), rect, -1, -1))
            return;
        moveRight(rect);
    }
    int r = seekBlockStart(start);
    bool sideSummary = true;
    if (r < 0 || m_rowsDone || !source->isValid()) {
        m_rowsDone = true;
    } else {
        for (;; ++r) {
            // A column title is the record's row title or, when columnTitleSource is set, that
            // field of the record.
            const QString title =
                d->columnTitleSource.isEmpty() ? source->rowTitle(r) : source->value(d->columnTitleSource).toString();
            if (!paintCell(RKReportCrossTabItemCell::ColumnHeader, title, rect, -1, r)) {
                sideSummary = false;
                break;
            }
            // During the first block, a header that landed lower after a page break moves the
            // table top down and shrinks the table height by the same amount.
            if (m_firstBlock) {
                const double shift = rect.top() - m_tableY;
                m_tableY += shift;
                m_tableHeight -= shift;
            }
            moveRight(rect);
            if (!source->next()) {
                m_rowsDone = true;
                break;
            }
        }
    }
    // The side summary header follows only after the last record, not after an overflow. The table
    // counts as done once that header paints, or at once when side summaries are off.
    if (sideSummary) {
        if (d->showSideSummary) {
            if (paintCell(RKReportCrossTabItemCell::SideSummaryHeader, QVariant(), rect, -1, sourceRowCount()))
                m_tableDone = true;
        } else {
            m_tableDone = true;
        }
    }
    moveDown(rect);
}

void RKReportCrossTabItem::paintDataRows(int start, QRectF &rect)
{
    const RKReportCrossTabItemData *d = crossData();
    RKReportDataSource *source = dataSource();
    if (!source->isOpened() || source->columnCount() <= 0)
        return;
    for (int c = 0; c < source->columnCount(); ++c) {
        // Every source column restarts at the block's first record, hidden ones included, before a
        // hidden one is skipped.
        int j = seekBlockStart(start);
        if (isColumnHidden(c))
            continue;
        const bool rowsDone = m_rowsDone || j < 0;
        if (d->showRowHeader) {
            // The row header shows the source column's title. If it does not fit, the remaining
            // columns of this block are left out.
            if (!paintCell(RKReportCrossTabItemCell::RowHeader, source->columnTitle(c), rect, c, j))
                return;
            moveRight(rect);
        }
        bool sideSummary = true;
        if (rowsDone || !source->isValid()) {
            m_rowsDone = true;
        } else {
            for (;; ++j) {
                const QVariant v = source->value(c);
                const double number = v.toDouble();
                // Totals are added before painting and taken back if the cell fails, so a record
                // repeated in the next block is not counted twice. m_columnTotals is indexed by
                // record and m_rowTotals by source column.
                if (j < m_columnTotals.size())
                    m_columnTotals[j] += number;
                if (c < m_rowTotals.size())
                    m_rowTotals[c] += number;
                if (!paintCell(RKReportCrossTabItemCell::DataCell, v, rect, c, j)) {
                    if (j < m_columnTotals.size())
                        m_columnTotals[j] -= number;
                    if (c < m_rowTotals.size())
                        m_rowTotals[c] -= number;
                    // The side summary follows only when all records have been placed.
                    sideSummary = m_rowsDone;
                    break;
                }
                moveRight(rect);
                if (!source->next()) {
                    m_rowsDone = true;
                    break;
                }
            }
        }
        if (sideSummary) {
            if (d->showSideSummary) {
                if (paintCell(RKReportCrossTabItemCell::SideSummary, m_rowTotals.value(c), rect, c, sourceRowCount()))
                    m_tableDone = true;
            } else {
                m_tableDone = true;
            }
        }
        moveDown(rect);
    }
}

void RKReportCrossTabItem::paintSummaryRow(int start, QRectF &rect)
{
    const RKReportCrossTabItemData *d = crossData();
    if (!d->showBottomSummary)
        return;
    RKReportDataSource *source = dataSource();
    int r = seekBlockStart(start);
    if (d->showRowHeader) {
        if (!paintCell(RKReportCrossTabItemCell::BottomSummaryHeader, QVariant(), rect, sourceColumnCount(), -1))
            return;
        moveRight(rect);
    }
    bool grandTotal = true;
    if (r < 0 || m_rowsDone || !source->isValid()) {
        m_rowsDone = true;
    } else {
        for (;; ++r) {
            // Each bottom summary cell shows the total the data rows accumulated for its record.
            if (!paintCell(RKReportCrossTabItemCell::BottomSummary, m_columnTotals.value(r), rect, sourceColumnCount(),
                           r)) {
                grandTotal = m_rowsDone;
                break;
            }
            // The first block's bottom summary fixes the table height, from the table top to this
            // cell's bottom. That height is used for later page checks and for the rendered
            // rectangle.
            if (m_firstBlock) {
                m_tableHeight = rect.bottom() - m_tableY;
                m_firstBlock = false;
            }
            moveRight(rect);
            if (!source->next()) {
                m_rowsDone = true;
                break;
            }
        }
    }
    if (grandTotal) {
        if (d->showSideSummary) {
            // The grand total is the sum of all source-column totals.
            double sum = 0;
            for (double total : qAsConst(m_rowTotals))
                sum += total;
            if (paintCell(RKReportCrossTabItemCell::GrandTotal, sum, rect, sourceColumnCount(), sourceRowCount()))
                m_tableDone = true;
        } else {
            m_tableDone = true;
        }
    }
    moveDown(rect);
}

void RKReportCrossTabItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const int type = output->outputType();
    // Output types 7 to 13 and 15 get no cross table, and neither does an opened source with no
    // records.
    if ((type >= 7 && type <= 13) || type == 15)
        return;
    RKReportCrossTabItemData *d = crossData();
    if (!d->dataSource || (d->dataSource->isOpened() && d->dataSource->rowCount() == 0))
        return;
    // The pivot source stands in for the configured one while painting; the original is put back
    // at the end.
    RKReportDataSource *original = d->dataSource;
    if (buildPivot())
        d->dataSource = d->pivotDataSource;
    m_output = output;
    const RKReportUnitConverter &converter = output->unitConverter();
    const QPointF blockOrigin = converter.mmToPixelPoint(origin + d->posMM);
    m_tableX = blockOrigin.x();
    m_tableY = blockOrigin.y();
    m_tableSpacingPx = converter.mmToRealPixel(d->tableSpacing);
    m_cellSpacingPx = converter.mmToRealPixel(d->cellSpacing);
    m_firstBlock = true;
    m_estimatedHeight = 0;
    m_columnTotals.clear();
    m_rowTotals.clear();
    m_lastRow = m_lastColumn = -1;
    m_widthOverflow = m_heightOverflow = m_rowsDone = m_tableDone = false;
    RKReportDataSource *source = d->dataSource;
    // One column total is made per record, capped at kMaxRows, and one row total per source column
    // below.
    if (source->first() && source->isValid()) {
        int guard = 0;
        do
            m_columnTotals.append(0.0);
        while (++guard < RKReportDirector::kMaxRows && source->next());
    }
    source->first();
    const double rowHeightPx = converter.mmToRealPixel(d->rowHeight);
    const int columns = source->isOpened() ? source->columnCount() : -1;
    for (int c = 0; c < columns; ++c) {
        m_rowTotals.append(0.0);
        if (!isColumnHidden(c))
            m_estimatedHeight += rowHeightPx + m_cellSpacingPx;
    }
    // The estimate counts one row for each visible source column, plus the header and bottom
    // summary rows when shown. Three visible columns with both extras shown give 5 rows, each of
    // rowHeight plus cell spacing.
    m_estimatedHeight += (rowHeightPx + m_cellSpacingPx) * (int(d->showBottomSummary) + int(d->showColHeader));
    // m_tableHeight starts as this estimate plus table spacing; the first block may replace it
    // with its measured height.
    m_tableHeight = m_estimatedHeight + m_tableSpacingPx;
    int start = -1;
    QRectF rect(blockOrigin, QSizeF(converter.mmToRealPixel(d->colWidth), rowHeightPx));
    int blocks = 0;
    while (!m_tableDone && !(d->director && d->director->isFinished())) {
        // Without breakTable a block must fit whole. If the space left to the page bottom is less
        // than the table height, the page breaks first and the block starts at the director's new
        // position.
        if (!d->breakTable && d->director && !output->isEndless()) {
            const double bottom = converter.mmToPixel(d->director->pageBottomMM());
            if (bottom - rect.top() < m_tableHeight) {
                d->director->pageBreak(false, false);
                rect.moveTopLeft(converter.mmToPixelPoint(d->director->positionMM()));
                rect.moveLeft(m_tableX);
                m_tableY = rect.top();
            }
        }
        const int previousRow = m_lastRow;
        const int previousColumn = m_lastColumn;
        // m_rowsDone is cleared for each block, and start carries the last record placed into the
        // next block.
        m_rowsDone = false;
        paintHeaderRow(start, rect);
        paintDataRows(start, rect);
        paintSummaryRow(start, rect);
        start = m_lastColumn;
        // A block that placed no new record (the first data column does not fit across the page)
        // would repeat for ever: the table ends here.
        if (!m_tableDone && (m_lastColumn == previousColumn && m_lastRow == previousRow || ++blocks > 10000))
            break;
        // Each further block goes below the previous one by the table spacing, back at the table's
        // left edge.
        if (!m_tableDone) {
            rect.moveTop(rect.top() + m_tableSpacingPx);
            rect.moveLeft(m_tableX);
            m_tableY = rect.top();
        }
    }
    // The director continues below the table. The output receives the whole area covered, from the
    // block origin to the last cell's right edge.
    if (d->director)
        d->director->setPositionYMM(converter.pixelToMM(m_tableY + m_tableHeight));
    output->renderItem(this, QRectF(blockOrigin, QSizeF(rect.right() - blockOrigin.x(), m_tableHeight)));
    if (d->isPivot && d->pivotDataSource) {
        clearPivot();
        d->dataSource = original;
    }
    // m_output is valid only during this call, since paintCell reads it.
    m_output = nullptr;
}

void RKReportCrossTabItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect(QPointF(0, 0), size());
    // The designer shows a dotted 60 by 20 grid with a caption instead of data, then the selection
    // handles.
    painter->setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    for (double x = 60; x < rect.width(); x += 60)
        painter->drawLine(QPointF(x, 0), QPointF(x, rect.height()));
    for (double y = 20; y < rect.height(); y += 20)
        painter->drawLine(QPointF(0, y), QPointF(rect.width(), y));
    painter->drawText(rect.adjusted(1, 1, -1, -1), Qt::AlignHCenter | Qt::AlignVCenter, QObject::tr("CROSS TABLE"));
    paintHandles(painter);
}
