/*
 * Reads, writes and paints the line, rectangle and ellipse items of a report, both in the editor's
 * scene and on report output. The shape base reads the attributes all three share and writes them
 * back. Each row, updateValue evaluates the colour and width templates into the stored pen, brush
 * and line width. Each subclass's paintToOutput then turns millimetres plus the band origin into
 * output pixels and, for a line or rectangle with autoHeight, stretches it by the fitTo rule. It
 * paints only when the output has a painter of a painting type, and always hands the final
 * geometry to output->renderItem.
 */
#include "reportkit/reportshapeitems.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportunitconverter.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Indexed by the FitTo values, so index 1 is FitSection and index 3 is FitPageFooter; read() and
// fitToName() both depend on this order.
constexpr const char *kFitToWords[] = {"none", "section", "zone", "pfooter"};

// Fills the fields every shape sets: its item type, the element name write() opens, and the
// definition pageBodyBottomMM() and pinToRight read.
template <class Data>
Data *newShapeData(int type, const char *tag, RKReportDef *def)
{
    auto *data = new Data;
    data->objectType = type;
    data->tagName = QLatin1String(tag);
    data->reportDef = def;
    return data;
}
} // namespace

// ---- shape base

QPainterPath RKReportShapeItem::opaqueArea() const
{
    // Only an opaque brush makes the drawn shape hide what lies under it; otherwise the base
    // item's answer stands.
    return shapeData()->brush.isOpaque() ? shape() : RKReportItem::opaqueArea();
}

void RKReportShapeItem::setPen(const QPen &pen)
{
    // Announced to the scene before the pen changes, so the scene drops the item's old bounds
    // first.
    prepareGeometryChange();
    shapeData()->pen = pen;
}

QString RKReportShapeItem::fitToName(int fitTo)
{
    // Clamped, so an out-of-range value never indexes past the table: -1 writes "none" and 7
    // writes "pfooter".
    return QLatin1String(kFitToWords[qBound(0, fitTo, 3)]);
}

bool RKReportShapeItem::paints(RKReportOutput *output)
{
    // Output types 0 to 6 and the PDF writer are drawn on, and only when a painter exists; for any
    // other output the caller still reports the geometry through renderItem.
    const int type = output->outputType();
    return output->painter() && ((type >= 0 && type <= 6) || type == RKReportOutput::PdfWriterOutput);
}

double RKReportShapeItem::pageBodyBottomMM() const
{
    // During a run the director knows the page bottom. Outside a run it is computed from the
    // options: for example, page 297 less bottom margin 10 less a 15 mm page footer gives 272.
    // With no definition the answer is 0.
    const RKReportShapeData *d = shapeData();
    if (d->director)
        return d->director->pageBottomMM();
    if (!d->reportDef)
        return 0;
    const RKReportOptions &options = d->reportDef->options();
    const RKReportSection *footer = d->reportDef->pageFooter();
    return options.pageHeight() - options.bottomMargin() - (footer ? footer->height() : 0.0);
}

QPen RKReportShapeItem::outputPen(RKReportOutput *output) const
{
    QPen pen = shapeData()->pen;
    // A converted width below one pixel becomes 0, which Qt draws as a cosmetic one-device-pixel
    // line rather than hiding it.
    const int width = output->unitConverter().mmToPixel(shapeData()->lineWidth);
    pen.setWidth(width >= 1 ? width : 0);
    return pen;
}

bool RKReportShapeItem::read(RKReportXMLReader *reader)
{
    // The base item's attributes are read first, then pen, brush and width from the same element.
    RKReportItem::read(reader);
    RKReportShapeData *d = shapeData();
    reader->readPen(d->pen);
    // A line has no fill, so its brush is neither read nor written.
    if (!isPenOnly())
        reader->readBrush(d->brush);
    d->lineWidth = reader->readLineWidth();
    // Matched case-insensitively. "none" is not searched for, and any unknown word leaves fitTo as
    // it was, FitNone for a new item.
    if (reader->isAttrib(QStringLiteral("fitTo"))) {
        const QString word = reader->attribValue(QStringLiteral("fitTo")).toLower();
        for (int i = 1; i < 4; ++i)
            if (word == QLatin1String(kFitToWords[i]))
                d->fitTo = i;
    }
    // A template is taken only when its attribute is present, so a missing one keeps the field
    // empty and updateValue skips it.
    const auto readText = [reader](const char *name, QString &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribValue(QLatin1String(name));
    };
    readText("dynFillColor", d->dynFillColor);
    readText("dynLineColor", d->dynLineColor);
    readText("dynLineWidth", d->dynLineWidth);
    return true;
}

void RKReportShapeItem::write(RKReportXMLWriter *writer)
{
    RKReportShapeData *d = shapeData();
    RKReportItem::write(writer);
    writer->writePen(d->pen);
    writer->writeLineWidth(d->lineWidth);
    if (!isPenOnly())
        writer->writeBrush(d->brush);
    // fitTo is saved only with autoHeight on, so a fitTo set on a shape without autoHeight reads
    // back as FitNone.
    if (d->autoHeight)
        writer->writeAttribute(QStringLiteral("fitTo"), fitToName(d->fitTo));
    const auto writeText = [writer](const char *name, const QString &value) {
        // Empty templates are left out, which round-trips with readText's skipping of absent
        // attributes.
        if (!value.isEmpty())
            writer->writeAttribute(QLatin1String(name), value);
    };
    writeText("dynFillColor", d->dynFillColor);
    writeText("dynLineColor", d->dynLineColor);
    writeText("dynLineWidth", d->dynLineWidth);
}

void RKReportShapeItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    // The base item's per-row update runs before the shape's own templates.
    RKReportItem::updateValue(output, evaluator);
    RKReportShapeData *d = shapeData();
    QString result;
    if (!d->dynLineColor.isEmpty() && evaluateExpression(evaluator, d->dynLineColor, result))
        d->pen.setColor(QColor(result));
    if (!d->dynFillColor.isEmpty() && evaluateExpression(evaluator, d->dynFillColor, result))
        d->brush.setColor(QColor(result));
    if (!d->dynLineWidth.isEmpty() && evaluateExpression(evaluator, d->dynLineWidth, result))
        d->lineWidth = result.toDouble();
}

void RKReportShapeItem::updateRealSize(RKReportOutput *)
{
    RKReportShapeData *d = shapeData();
    // A line's size is the absolute extent between its ends: from (10,5) to (30,2) gives 20 by 3
    // mm.
    if (itemType() == LineItem) {
        const QPointF delta = static_cast<RKReportLineData *>(d)->endPoint - d->posMM;
        d->realSizeMM = QSizeF(std::abs(delta.x()), std::abs(delta.y()));
    } else {
        d->realSizeMM = d->sizeMM;
    }
}

// ---- line

RKReportLineItem::RKReportLineItem(RKReportDef *def, QGraphicsItem *parent) : RKReportShapeItem(parent)
{
    setItemData(newShapeData<RKReportLineData>(LineItem, "line", def));
    setReportDef(def);
}

QPainterPath RKReportLineItem::shape() const
{
    QPainterPath path;
    const QLineF l = lineData()->sceneLine;
    // A zero-length line gets an empty path, and so an empty bounding rect.
    if (qFuzzyCompare(l.x1(), l.x2()) && qFuzzyCompare(l.y1(), l.y2()))
        return path;
    path.moveTo(l.p1());
    path.lineTo(l.p2());
    // The two end handles are part of the shape, so the bounding rect covers them and they can be
    // hit at the ends.
    path.addRect(handleRect(8, QSizeF()));
    path.addRect(handleRect(9, QSizeF()));
    return path;
}

QRectF RKReportLineItem::boundingRect() const
{
    return shape().boundingRect();
}

QRectF RKReportLineItem::handleRect(int handle, const QSizeF &) const
{
    const QLineF l = lineData()->sceneLine;
    // Handles 8 and 9 are 6-pixel squares centred on the start and end; every other handle number
    // gives an empty rect and the size argument is unused.
    if (handle == 8)
        return QRectF(l.p1() - QPointF(3, 3), QSizeF(6, 6));
    if (handle == 9)
        return QRectF(l.p2() - QPointF(3, 3), QSizeF(6, 6));
    return QRectF();
}

void RKReportLineItem::paintHandles(QPainter *painter)
{
    if (!isSelected())
        return;
    setupHandlePainter(painter);
    painter->drawRect(handleRect(8, QSizeF()));
    painter->drawRect(handleRect(9, QSizeF()));
}

void RKReportLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPen pen = lineData()->pen;
    const int width = RKReportUnitConverter().mmToPixel(lineData()->lineWidth);
    // In the editor a line is at least one pixel wide, unlike outputPen, which allows a cosmetic
    // 0.
    pen.setWidth(width > 0 ? width : 1);
    painter->setPen(pen);
    painter->drawLine(lineData()->sceneLine);
    paintHandles(painter);
}

void RKReportLineItem::setLine(const QLineF &line)
{
    const QLineF current = lineData()->sceneLine;
    // An unchanged line returns before prepareGeometryChange, so reapplying the same geometry
    // causes no scene update.
    if (qFuzzyCompare(line.x1(), current.x1()) && qFuzzyCompare(line.y1(), current.y1())
        && qFuzzyCompare(line.x2(), current.x2()) && qFuzzyCompare(line.y2(), current.y2()))
        return;
    prepareGeometryChange();
    lineData()->sceneLine = line;
    update();
}

void RKReportLineItem::setPen(const QPen &pen)
{
    RKReportShapeItem::setPen(pen);
    update();
}

bool RKReportLineItem::read(RKReportXMLReader *reader)
{
    RKReportShapeItem::read(reader);
    // The item position is the line's start; the end point is read separately.
    lineData()->posMM = reader->readFromPoint();
    lineData()->endPoint = reader->readToPoint();
    return true;
}

void RKReportLineItem::write(RKReportXMLWriter *writer)
{
    // The element must be opened before the base writes its attributes into it.
    writer->writeStartElement(lineData()->tagName);
    RKReportShapeItem::write(writer);
    writer->writeFromPoint(lineData()->posMM);
    writer->writeToPoint(lineData()->endPoint);
    writer->writeEndElement();
}

void RKReportLineItem::applyGeometryMM()
{
    const RKReportUnitConverter converter;
    // Converts both stored millimetre ends to pixels; setLine ignores the call when nothing
    // changed.
    setLine(QLineF(converter.mmToPixelPoint(lineData()->posMM), converter.mmToPixelPoint(lineData()->endPoint)));
}

QPointF RKReportLineItem::updateGeometryMM()
{
    const RKReportUnitConverter converter;
    QPointF p1 = lineData()->sceneLine.p1();
    QPointF p2 = lineData()->sceneLine.p2();
    // Moving the item changes its position rather than sceneLine, so the last notified position is
    // added to both ends; a (0,0) position adds nothing.
    if (!m_notifiedPos.isNull()) {
        p1 += m_notifiedPos;
        p2 += m_notifiedPos;
    }
    lineData()->posMM = converter.pixelToMMPoint(p1);
    lineData()->endPoint = converter.pixelToMMPoint(p2);
    return lineData()->posMM;
}

QSizeF RKReportLineItem::saveGeometry()
{
    const QSizeF size = RKReportShapeItem::saveGeometry();
    // The base saves the size; the line's own ends are kept as well so savedLine() can return
    // them.
    lineData()->savedLine = lineData()->sceneLine;
    return size;
}

void RKReportLineItem::removeZoneOffset()
{
    // Both ends shift together, so the line's length and direction stay the same.
    lineData()->posMM -= lineData()->zoneOffset;
    lineData()->endPoint -= lineData()->zoneOffset;
}

void RKReportLineItem::addZoneOffset()
{
    lineData()->posMM += lineData()->zoneOffset;
    lineData()->endPoint += lineData()->zoneOffset;
}

void RKReportLineItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const RKReportLineData *d = lineData();
    const RKReportUnitConverter &converter = output->unitConverter();
    QPointF start = converter.mmToPixelPoint(d->posMM + origin);
    QPointF end = converter.mmToPixelPoint(d->endPoint + origin);
    if (d->autoHeight) {
        // The references bind to whichever of start and end is higher on the page, so the stretch
        // always moves the lower end.
        QPointF &upper = end.y() < start.y() ? end : start;
        QPointF &lower = end.y() < start.y() ? start : end;
        switch (d->fitTo) {
        case RKReportShapeData::FitSection:
            // FitSection makes the length the gap between renderOrigin.y and the start's y: with
            // 40 and 10, the lower end sits 30 mm below the upper one.
            lower.setY(upper.y() + converter.mmToPixel(d->renderOrigin.y() - d->posMM.y()));
            break;
        case RKReportShapeData::FitZone:
            lower.setY(upper.y() + converter.mmToPixel(d->renderEndPoint.y()));
            break;
        case RKReportShapeData::FitPageFooter:
            // FitPageFooter sets an absolute y at the page body's bottom, not an offset from the
            // origin.
            lower.setY(converter.mmToPixel(pageBodyBottomMM()));
            break;
        default:
            break;
        }
    }
    if (d->pinToRight && d->reportDef) {
        const RKReportOptions &options = d->reportDef->options();
        const double x = converter.mmToRealPixel(options.pageWidth() - options.rightMargin());
        (start.x() > end.x() ? start : end).setX(x);
    }
    if (paints(output)) {
        QPainter *painter = output->painter();
        painter->setPen(outputPen(output));
        painter->drawLine(start, end);
    }
    // The rectangle runs from start to end, so its width or height is negative when the end lies
    // left of or above the start.
    output->renderItem(this, QRectF(start, QSizeF(end.x() - start.x(), end.y() - start.y())));
}

// ---- rectangle

RKReportRectItem::RKReportRectItem(RKReportDef *def, QGraphicsItem *parent) : RKReportShapeItem(parent)
{
    setItemData(newShapeData<RKReportRectData>(RectItem, "rectangle", def));
    setReportDef(def);
}

void RKReportRectItem::setRect(const QRectF &rect)
{
    const QRectF current = rectData()->sceneRect;
    // Same early return as setLine: an unchanged rect causes no geometry change or repaint.
    if (qFuzzyCompare(rect.x(), current.x()) && qFuzzyCompare(rect.y(), current.y())
        && qFuzzyCompare(rect.width(), current.width()) && qFuzzyCompare(rect.height(), current.height()))
        return;
    prepareGeometryChange();
    rectData()->sceneRect = rect;
    update();
}

bool RKReportRectItem::read(RKReportXMLReader *reader)
{
    RKReportShapeItem::read(reader);
    if (reader->isAttrib(QStringLiteral("roundX")))
        rectData()->roundX = reader->attribToInt(QStringLiteral("roundX"));
    if (reader->isAttrib(QStringLiteral("roundY")))
        rectData()->roundY = reader->attribToInt(QStringLiteral("roundY"));
    return true;
}

void RKReportRectItem::write(RKReportXMLWriter *writer)
{
    writer->writeStartElement(rectData()->tagName);
    RKReportShapeItem::write(writer);
    // Zero rounding is not written, and an absent attribute reads back as 0.
    if (rectData()->roundX > 0)
        writer->writeInt(QStringLiteral("roundX"), rectData()->roundX);
    if (rectData()->roundY > 0)
        writer->writeInt(QStringLiteral("roundY"), rectData()->roundY);
    writer->writeEndElement();
}

void RKReportRectItem::initNewItem()
{
    setPen(QPen(Qt::black, 1));
    setSize(QSizeF(36, 36));
}

void RKReportRectItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const RKReportRectData *d = rectData();
    const RKReportUnitConverter &converter = output->unitConverter();
    QRectF r = outputRect(output, origin);
    if (d->autoHeight) {
        switch (d->fitTo) {
        case RKReportShapeData::FitSection:
            // The height becomes the gap between renderOrigin.y and the top in mm. FitZone uses
            // renderEndPoint.y, and FitPageFooter ends at the page body's bottom, counted from the
            // rect's own top in pixels.
            r.setHeight(converter.mmToPixel(d->renderOrigin.y() - d->posMM.y()));
            break;
        case RKReportShapeData::FitZone:
            r.setHeight(converter.mmToPixel(d->renderEndPoint.y()));
            break;
        case RKReportShapeData::FitPageFooter:
            r.setHeight(converter.mmToPixel(pageBodyBottomMM()) - r.top());
            break;
        default:
            break;
        }
    }
    if (paints(output)) {
        QPainter *painter = output->painter();
        painter->setPen(outputPen(output));
        painter->setBrush(d->brush);
        if (d->roundX > 0 || d->roundY > 0)
            painter->drawRoundedRect(r, d->roundX, d->roundY, Qt::RelativeSize);
        else
            painter->drawRect(r);
    }
    output->renderItem(this, r);
}

void RKReportRectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const RKReportRectData *d = rectData();
    QPen pen = d->pen;
    if (pen.style() == Qt::NoPen)
        pen = QPen(Qt::darkGray, 0, Qt::DotLine);
    pen.setWidth(RKReportUnitConverter().mmToPixel(d->lineWidth));
    painter->setPen(pen);
    painter->setBrush(d->brush);
    // Drawn in item coordinates from (0,0), since the item's position places it in the scene.
    const QRectF rect(QPointF(0, 0), size());
    if (d->roundX > 0 || d->roundY > 0)
        painter->drawRoundedRect(rect, d->roundX, d->roundY, Qt::RelativeSize);
    else
        painter->drawRect(rect);
    paintHandles(painter);
}

// ---- ellipse

RKReportEllipseItem::RKReportEllipseItem(RKReportDef *def, QGraphicsItem *parent) : RKReportShapeItem(parent)
{
    setItemData(newShapeData<RKReportEllipseData>(EllipseItem, "ellipse", def));
    setReportDef(def);
}

void RKReportEllipseItem::setRect(const QRectF &rect)
{
    const QRectF current = ellipseData()->sceneRect;
    if (qFuzzyCompare(rect.x(), current.x()) && qFuzzyCompare(rect.y(), current.y())
        && qFuzzyCompare(rect.width(), current.width()) && qFuzzyCompare(rect.height(), current.height()))
        return;
    prepareGeometryChange();
    ellipseData()->sceneRect = rect;
    update();
}

bool RKReportEllipseItem::read(RKReportXMLReader *reader)
{
    return RKReportShapeItem::read(reader);
}

void RKReportEllipseItem::write(RKReportXMLWriter *writer)
{
    writer->writeStartElement(ellipseData()->tagName);
    RKReportShapeItem::write(writer);
    writer->writeEndElement();
}

void RKReportEllipseItem::initNewItem()
{
    setPen(QPen(Qt::black, 1));
    setSize(QSizeF(12, 12));
}

// An ellipse has no fitTo stretching; it keeps outputRect's size on every output.
void RKReportEllipseItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const QRectF r = outputRect(output, origin);
    if (paints(output)) {
        QPainter *painter = output->painter();
        painter->setPen(outputPen(output));
        painter->setBrush(ellipseData()->brush);
        painter->drawEllipse(r);
    }
    output->renderItem(this, r);
}

void RKReportEllipseItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const RKReportEllipseData *d = ellipseData();
    QPen pen = d->pen;
    // As with the rectangle, a pen-less ellipse gets a dotted outline only in the editor.
    if (pen.style() == Qt::NoPen)
        pen = QPen(Qt::darkGray, 0, Qt::DotLine);
    pen.setWidth(RKReportUnitConverter().mmToPixel(d->lineWidth));
    painter->setPen(pen);
    painter->setBrush(d->brush);
    painter->drawEllipse(QRectF(QPointF(0, 0), size()));
    paintHandles(painter);
}
