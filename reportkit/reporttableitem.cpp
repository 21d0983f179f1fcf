/*
 * Prints an item model laid out by a table view into report output, row by row, converting view
 * pixels to output pixels and breaking pages through the director. paintToOutput works out the
 * scale and the starting position, then calls paintRow for the horizontal header (row -1) and for
 * each model row. paintRow checks the row against the page bottom and asks the director for a page
 * break when it does not fit, then calls paintCell for each shown column. The state these calls
 * share lives in the m_ members that paintToOutput sets: m_scale, m_cellInset, m_iconSize,
 * m_itemRect and the moving m_position. read and write map the item data to XML attributes, and
 * paint draws only a placeholder grid for the design view.
 */
#include "reportkit/reporttableitem.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportutils.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// tableData() static_casts itemData() to RKReportTableItemData, which holds because this
// constructor installs that type before anything reads it.
RKReportTableItem::RKReportTableItem(RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    auto *data = new RKReportTableItemData;
    data->objectType = TableItem;
    data->tagName = QStringLiteral("table");
    setItemData(data);
    setReportDef(def);
}

// Without a report definition the source becomes null rather than keeping its old value.
void RKReportTableItem::setDataSourceById(const QString &id)
{
    tableData()->dataSource = reportDef() ? reportDef()->dataSource(id) : nullptr;
}

// stringToIntList parses the attribute text into the list; hiddenRowsText turns it back into text
// through intListToString when write stores it.
void RKReportTableItem::setHiddenRows(const QString &text)
{
    stringToIntList(text, tableData()->hiddenRows);
}

void RKReportTableItem::setHiddenCols(const QString &text)
{
    stringToIntList(text, tableData()->hiddenCols);
}

QString RKReportTableItem::hiddenRowsText() const
{
    return intListToString(tableData()->hiddenRows);
}

QString RKReportTableItem::hiddenColsText() const
{
    return intListToString(tableData()->hiddenCols);
}

// Zero without a model, for example when the model id named no registered model, or when the model
// was deleted and the QPointer reads null.
int RKReportTableItem::modelRowCount() const
{
    return model() ? model()->rowCount() : 0;
}

int RKReportTableItem::modelColumnCount() const
{
    return model() ? model()->columnCount() : 0;
}

// View pixels times m_scale, which is 1 until paintToOutput sets it. For example, a column 100
// view pixels wide at m_scale 2.4 is 240 output pixels.
double RKReportTableItem::columnWidthOut(int column) const
{
    if (!view())
        return 0;
    return (column < 0 ? view()->verticalHeader()->width() : view()->columnWidth(column)) * m_scale;
}

double RKReportTableItem::rowHeightOut(int row) const
{
    if (!view())
        return 0;
    return (row < 0 ? view()->horizontalHeader()->height() : view()->rowHeight(row)) * m_scale;
}

// The base item reads its attributes first. Attributes that are absent keep their current values.
// A datasource, model or view id the definition does not know leaves a null pointer, while modelID
// and viewID keep the text so that write stores it again.
bool RKReportTableItem::read(RKReportXMLReader *reader)
{
    RKReportItem::read(reader);
    RKReportTableItemData *d = tableData();
    RKReportDef *def = reader->definition();
    if (reader->isAttrib(QStringLiteral("datasource")))
        d->dataSource = def ? def->dataSource(reader->attribValue(QStringLiteral("datasource"))) : nullptr;
    if (reader->isAttrib(QStringLiteral("model"))) {
        d->modelID = reader->attribValue(QStringLiteral("model"));
        d->model = def ? def->itemModels().value(d->modelID) : nullptr;
    }
    if (reader->isAttrib(QStringLiteral("tableView"))) {
        d->viewID = reader->attribValue(QStringLiteral("tableView"));
        d->view = def ? def->tableViews().value(d->viewID) : nullptr;
    }
    const auto readDouble = [reader](const char *name, double &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribToDouble(QLatin1String(name));
    };
    readDouble("tableSpacing", d->tableSpacing);
    readDouble("cellPadding", d->cellPadding);
    readDouble("cellSpacing", d->cellSpacing);
    readDouble("leftMargin", d->leftMargin);
    readDouble("rightMargin", d->rightMargin);
    readDouble("topMargin", d->topMargin);
    readDouble("bottomMargin", d->bottomMargin);
    const auto readBool = [reader](const char *name, bool &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribToBool(QLatin1String(name));
    };
    readBool("elidedMode", d->elidedMode);
    readBool("showBorder", d->showBorder);
    readBool("showHeaderH", d->showHeaderH);
    readBool("showHeaderV", d->showHeaderV);
    if (reader->isAttrib(QStringLiteral("hiddenRows")))
        setHiddenRows(reader->attribValue(QStringLiteral("hiddenRows")));
    if (reader->isAttrib(QStringLiteral("hiddenCols")))
        setHiddenCols(reader->attribValue(QStringLiteral("hiddenCols")));
    // Consumes the rest of the element, child elements included, so the reader ends up after this
    // element.
    reader->readElementText(QXmlStreamReader::IncludeChildElements);
    return !reader->hasError();
}

// Only tableSpacing and cellSpacing are written among the doubles. The flags are written as "1" or
// "0", the data source only when one is set, and the hidden lists only when they are not empty.
void RKReportTableItem::write(RKReportXMLWriter *writer)
{
    const RKReportTableItemData *d = tableData();
    writer->writeStartElement(d->tagName);
    RKReportItem::write(writer);
    if (d->dataSource)
        writer->writeAttribute(QStringLiteral("datasource"), d->dataSource->id());
    writer->writeAttribute(QStringLiteral("model"), d->modelID);
    writer->writeAttribute(QStringLiteral("tableView"), d->viewID);
    writer->writeAttribute(QStringLiteral("tableSpacing"), RKReportXMLWriter::doubleText(d->tableSpacing));
    writer->writeAttribute(QStringLiteral("cellSpacing"), RKReportXMLWriter::doubleText(d->cellSpacing));
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    writer->writeAttribute(QStringLiteral("elidedMode"), flag(d->elidedMode));
    writer->writeAttribute(QStringLiteral("showBorder"), flag(d->showBorder));
    writer->writeAttribute(QStringLiteral("showHeaderH"), flag(d->showHeaderH));
    writer->writeAttribute(QStringLiteral("showHeaderV"), flag(d->showHeaderV));
    if (!d->hiddenRows.isEmpty())
        writer->writeAttribute(QStringLiteral("hiddenRows"), hiddenRowsText());
    if (!d->hiddenCols.isEmpty())
        writer->writeAttribute(QStringLiteral("hiddenCols"), hiddenColsText());
    writer->writeEndElement();
}

void RKReportTableItem::initNewItem()
{
    setSize(QSizeF(220, 100));
}

// Requires a view: paintRow reaches this only after paintToOutput has checked that one exists.
bool RKReportTableItem::columnShown(int column) const
{
    return !view()->isColumnHidden(column) && !tableData()->hiddenCols.contains(column);
}

void RKReportTableItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const RKReportTableItemData *d = tableData();
    // With no model or view, or an empty model, nothing is painted or rendered.
    if (!model() || !view() || model()->rowCount() == 0 || model()->columnCount() == 0)
        return;
    const int type = output->outputType();
    // For these output types the item lays out and paints its cells itself. Any other output gets
    // only renderItem with m_itemRect as it was last set.
    const bool paints = (type >= 0 && type <= 6) || type == RKReportOutput::NullOutput
                        || type == RKReportOutput::PdfWriterOutput;
    if (paints) {
        m_itemRect = outputRect(output, origin);
        m_itemWidth = m_itemRect.width();
        // The width sums the columns the view shows, plus the vertical header when both the item
        // and the view show it. It is clamped to 1 so that the scale division below never divides
        // by zero.
        double tableWidth = 0;
        for (int c = 0; c < model()->columnCount(); ++c)
            if (!view()->isColumnHidden(c))
                tableWidth += view()->columnWidth(c);
        if (d->showHeaderV && view()->verticalHeader()->isVisible())
            tableWidth += view()->verticalHeader()->width();
        if (tableWidth <= 0)
            tableWidth = 1;
        const RKReportUnitConverter &converter = output->unitConverter();
        m_outputScale = converter.dpi() / converter.screenDpi();
        // When the table fits, it is drawn at the full dpi ratio; when it does not, it is shrunk
        // to the item width. Example: dpi 300 against a screen dpi of 96 gives m_outputScale
        // 3.125. With an item 1200 pixels wide, 1200 / 3.125 = 384. A 500-pixel table does not
        // fit, so m_scale = 1200 / 500 = 2.4. A 300-pixel table fits and keeps 3.125.
        m_scale = m_itemWidth / m_outputScale > tableWidth ? m_outputScale : m_itemWidth / tableWidth;
        m_tableSpacingPx = converter.mmToRealPixel(d->tableSpacing);
        // cellSpacing is stored in view pixels, so it is scaled like the column widths.
        m_cellInset = d->cellSpacing * m_scale;
        m_iconSize = QSizeF(16 * m_scale, 16 * m_scale);
        m_position = m_itemRect.topLeft();
        // The header is painted first at the top of the item; paintRow repeats it after page
        // breaks.
        if (d->showHeaderH)
            paintRow(output, -1);
        for (int row = 0; row < model()->rowCount(); ++row) {
            paintRow(output, row);
            // A page break inside paintRow can finish the report. In that case painting stops here
            // without rendering the item or moving the director.
            if (d->director && d->director->isFinished())
                return;
        }
        // Leaves the director's vertical position below the last row, so the items that follow
        // start there.
        if (d->director)
            d->director->setPositionYMM(converter.pixelToMM(m_position.y()));
    }
    output->renderItem(this, m_itemRect);
}

void RKReportTableItem::paintRow(RKReportOutput *output, int row)
{
    const RKReportTableItemData *d = tableData();
    // Row -1 is the horizontal header. Hidden rows take no space at all.
    if (row >= 0 && (view()->isRowHidden(row) || d->hiddenRows.contains(row)))
        return;
    const double h = rowHeightOut(row);
    RKReportDirector *director = d->director;
    // A negative page bottom means there is no bottom to check. When the row's height does not fit
    // between m_position and the bottom, a page break is requested and painting continues from the
    // director's new position at the item's left edge.
    if (director) {
        const RKReportUnitConverter &converter = output->unitConverter();
        const double bottom = converter.mmToPixel(director->pageBottomMM());
        if (director->pageBottomMM() >= 0 && bottom - m_position.y() < h) {
            const int page = director->pageNumber();
            director->pageBreak(false, false);
            if (director->isFinished())
                return;
            m_position = QPointF(m_itemRect.left(), converter.mmToPixel(director->positionMM().y()));
            // A row taller than a whole page would break pages for ever: it prints where it is.
            if (page != director->pageNumber() && row >= 0 && d->showHeaderH)
                paintRow(output, -1);
        }
    }
    // Cells run left to right from m_position.x(), with the vertical header cell first when
    // showHeaderV is set.
    double x = m_position.x();
    if (d->showHeaderV) {
        const double w = columnWidthOut(-1);
        paintCell(output, row, -1, QRectF(x, m_position.y(), w, h));
        x += w;
    }
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (!columnShown(c))
            continue;
        const double w = columnWidthOut(c);
        paintCell(output, row, c, QRectF(x, m_position.y(), w, h));
        x += w;
    }
    // Moving the shared position down by the row height places the next row, or the director
    // update in paintToOutput, below this one.
    m_position.ry() += h;
}

// Nothing is drawn without a painter or while the director skips the page. paintRow still advances
// the position, so the layout stays the same on skipped pages.
void RKReportTableItem::paintCell(RKReportOutput *output, int row, int column, const QRectF &rect)
{
    const RKReportTableItemData *d = tableData();
    QPainter *painter = output->painter();
    if (!painter || (d->director && d->director->isPageSkipped()))
        return;
    QAbstractItemModel *m = model();
    // (-1, -1) is the corner cell, row -1 a horizontal header cell and column -1 a vertical header
    // cell. The role lambda reads header data or cell data to match, and nothing for the corner.
    const bool corner = row < 0 && column < 0;
    const bool hHeader = row < 0 && column >= 0;
    const bool vHeader = row >= 0 && column < 0;
    const bool cell = row >= 0 && column >= 0;
    const QModelIndex index = cell ? m->index(row, column) : QModelIndex();
    const auto role = [&](int r) -> QVariant {
        if (hHeader)
            return m->headerData(column, Qt::Horizontal, r);
        if (vHeader)
            return m->headerData(row, Qt::Vertical, r);
        if (cell)
            return m->data(index, r);
        return QVariant();
    };
    const QVariant value = role(Qt::DisplayRole);
    painter->save();
    // Data cells are filled with the model's background brush, header cells with a fixed light
    // grey.
    if (d->showBorder) {
        if (cell) {
            const QVariant background = role(Qt::BackgroundRole);
            painter->setPen(QPen(Qt::gray, 1, Qt::SolidLine));
            painter->setBrush(background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush());
        } else {
            painter->setPen(QPen(Qt::darkGray, 1, Qt::SolidLine));
            painter->setBrush(QColor(0xE0, 0xE0, 0xE0));
        }
        painter->drawRect(rect);
    }
    QRectF textRect = rect.adjusted(m_cellInset, m_cellInset, -m_cellInset, -m_cellInset);
    // Vertical header text is indented 10 pixels per level when column 0 of the row holds an
    // integer under UserRole + 1, using its low 8 bits. For example, level 2 moves the text 20
    // pixels right.
    if (vHeader) {
        bool isInt = false;
        const int level = m->data(m->index(row, 0), Qt::UserRole + 1).toInt(&isInt) & 0xFF;
        if (isInt)
            textRect.adjust(level * 10, 0, 0, 0);
    }
    const QVariant decoration = role(Qt::DecorationRole);
    // Pixmaps and images are scaled to fit inside the cell, keeping their aspect ratio, and the
    // text rectangle stays where it is. An icon is drawn at m_iconSize (16 view pixels scaled),
    // and the text moves right by 1.1 icon widths: 35.2 pixels at scale 2.
    if (decoration.type() == QVariant::Pixmap || decoration.type() == QVariant::Image) {
        const QPixmap pixmap = decoration.value<QPixmap>();
        const QRectF target = textRect.adjusted(1, 1, -1, -1);
        const QSizeF size = QSizeF(pixmap.size()).scaled(target.size(), Qt::KeepAspectRatio);
        painter->drawPixmap(QRectF(target.topLeft(), size), pixmap, QRectF(pixmap.rect()));
    } else if (decoration.type() == QVariant::Icon) {
        const QPixmap pixmap = decoration.value<QIcon>().pixmap(m_iconSize.toSize());
        painter->drawPixmap(QRectF(textRect.topLeft(), m_iconSize), pixmap, QRectF(pixmap.rect()));
        textRect.adjust(1.1 * m_iconSize.width(), 0, 0, 0);
    }
    // Only these value types produce text. Any other display value leaves the cell with only its
    // border and decoration.
    const int type = value.type();
    if (type == QVariant::Int || type == QVariant::Double || type == QVariant::String || type == QVariant::Date
        || type == QVariant::DateTime || type == QVariant::LongLong || type == QVariant::UInt) {
        int alignment = corner ? 0 : role(Qt::TextAlignmentRole).toInt();
        QFont font = painter->font();
        if (!corner) {
            const QVariant fontValue = role(Qt::FontRole);
            if (fontValue.canConvert<QFont>())
                font = fontValue.value<QFont>();
        }
        QString text = value.toString();
        bool number = false;
        const double asNumber = value.toDouble(&number);
        // Data cells whose value converts to a number are printed with two decimals, so the string
        // "3" prints as "3.00". Header cells keep their text, and dates are excluded.
        if (cell && number && type != QVariant::Date && type != QVariant::DateTime)
            text = QString::number(asNumber, 'f', 2);
        // The pixel size follows the font height scaled to output by a fixed factor. It is capped
        // at the text rectangle's height and is never below 1.
        const int pixels = std::min(int(QFontMetricsF(font).height() * 0.88 * m_scale), int(textRect.height()));
        font.setPixelSize(std::max(1, pixels));
        painter->setFont(font);
        const QVariant foreground = role(Qt::ForegroundRole);
        if (foreground.type() == QVariant::Brush)
            painter->setPen(QPen(foreground.value<QBrush>(), 1));
        else
            painter->setPen(foreground.canConvert<QColor>() && foreground.value<QColor>().isValid()
                                ? foreground.value<QColor>()
                                : QColor(Qt::black));
        // The text wraps at words. When the wrapped text is taller than the rectangle it is
        // aligned to the top, so its start stays visible.
        if (!d->elidedMode) {
            const QRectF needed = painter->boundingRect(textRect, Qt::TextWordWrap | alignment, text);
            if (needed.height() > textRect.height())
                alignment |= Qt::AlignTop;
            painter->drawText(textRect, Qt::TextWordWrap | alignment, text);
        } else {
            // Lines are laid out one at a time. When a further line would not fit below this one,
            // the rest of the text from this line on is drawn as one elided line. Example: height
            // 40, line spacing 15. At y = 0, 0 + 30 fits; at y = 15, 15 + 30 = 45 does not, so the
            // remainder is elided at y = 15.
            QTextLayout layout(text, font, painter->device());
            QTextOption option{Qt::Alignment(alignment)};
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            const QFontMetricsF metrics(font, painter->device());
            double y = 0;
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(textRect.width());
                if (y + 2 * metrics.lineSpacing() > textRect.height()) {
                    const QString rest = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight,
                                                            textRect.width());
                    painter->drawText(QPointF(textRect.left(), textRect.top() + y + metrics.ascent()), rest);
                    break;
                }
                line.draw(painter, QPointF(textRect.left(), std::round(textRect.top() + y)));
                y += metrics.lineSpacing();
            }
            layout.endLayout();
        }
    }
    painter->restore();
}

// This is only a placeholder in the design view: a dashed frame, a grid every 60 by 20 units, and
// the model and view ids, followed by the handles.
void RKReportTableItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect(QPointF(0, 0), size());
    painter->setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    for (double x = 60; x < rect.width(); x += 60)
        painter->drawLine(QPointF(x, 0), QPointF(x, rect.height()));
    for (double y = 20; y < rect.height(); y += 20)
        painter->drawLine(QPointF(0, y), QPointF(rect.width(), y));
    painter->drawText(rect.adjusted(1, 1, -1, -1), Qt::AlignCenter,
                      QObject::tr("TABLE\nModel: %1 View: %2").arg(tableData()->modelID, tableData()->viewID));
    paintHandles(painter);
}
