/*
 * Graph items leave their drawing to a renderer found in the definition's renderer table, first
 * under the item's typeId and then under its classID. Without a renderer, the designer shows a
 * placeholder and outputs only get renderItem. On an output, updateValue evaluates the item's
 * parameters or text, updateRealSize asks the renderer for a size in millimetres, and
 * paintToOutput hands the renderer the item, its data source and the item's text.
 * RKReportWidgetRenderer paints a QWidget, resizing it to the target rectangle for the paint and
 * scaling the painter by the output-to-screen resolution ratio.
 */
#include "reportkit/reportgraphitem.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

// ---- renderers

void RKReportGraphRenderer::paintDesignItem(QPainter *painter, const QRectF &rect, const QString &itemText)
{
    paintPlaceholder(painter, rect, itemText);
}

void RKReportGraphRenderer::paintPlaceholder(QPainter *painter, const QRectF &rect, const QString &itemText)
{
    painter->save();
    // Each bar is a tenth of the width, rounded: a 120 by 50 rectangle gives bars 12 wide.
    const double d = std::round(rect.width() / 10);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < 10; ++i) {
        QColor color(0xAA, 0xFF, 0xAA);
        double share = 0.4;
        // i % 3 is tested first, so bars 0, 3, 6 and 9 are blue at 0.8 of the height (40 of 50).
        // Bars 1, 5 and 7 are red at 0.6 (30), and bars 2, 4 and 8 are green at 0.4 (20).
        if (i % 3 == 0) {
            color = QColor(0xAA, 0xAA, 0xFF);
            share = 0.8;
        } else if (i % 2 == 1) {
            color = QColor(0xFF, 0xAA, 0xAA);
            share = 0.6;
        }
        const double h = std::round(share * rect.height());
        painter->setBrush(QBrush(color));
        // Bars stand on the bottom edge, so a shorter bar starts lower.
        painter->drawRect(QRectF(rect.left() + i * d, rect.bottom() - h, d, h));
    }
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->setFont(QFont(QStringLiteral("Arial"), 8));
    painter->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                      QCoreApplication::translate("RKReportGraphItem", "CUSTOM DRAWING (%1)").arg(itemText));
    painter->restore();
}

int RKReportWidgetRenderer::scaleFor(RKReportOutput *output)
{
    // The quotient is whole: a 300 dpi output over a 96 dpi screen gives 3, and a screen
    // resolution of 0 or less counts as 1.
    const int screen = output->unitConverter().screenDpi();
    // Below the screen's resolution the whole quotient would be 0.
    return std::max(1, screen > 0 ? output->resolution() / screen : 1);
}

void RKReportWidgetRenderer::paintItem(QPainter *painter, RKReportOutput *output, const QRectF &rect, const QString &)
{
    const int type = output->outputType();
    // Nothing is painted once the widget is destroyed (the QPointer then reads null) or for output
    // types 7 through 15.
    if (!m_widget || (type >= 7 && type <= 15))
        return;
    const int a = scaleFor(output);
    const QSize original = m_widget->size();
    // The widget is fitted into the rectangle divided by the scale, because the painter is scaled
    // up by the same factor. A 600 by 300 rectangle at scale 3 allows 200 by 100, and a 400 by 100
    // widget under KeepAspectRatio becomes 200 by 50.
    const QSizeF fitted = QSizeF(original).scaled(rect.size() / a, Qt::AspectRatioMode(m_aspectRatioMode));
    m_widget->resize(fitted.toSize());
    painter->save();
    painter->scale(a, a);
    // The offset is divided by the scale for the same reason: x 301 at scale 3 becomes 100.
    m_widget->render(painter, QPoint(int(std::round(rect.x()) / a), int(std::round(rect.y()) / a)), QRegion(),
                     QWidget::DrawChildren);
    painter->restore();
    // The widget gets its own size back, so painting leaves it as it was.
    m_widget->resize(original);
}

double RKReportWidgetRenderer::calculateHeightMM(RKReportOutput *output)
{
    if (!m_widget)
        return 0;
    // Widget pixels times the scale give device pixels, which the converter turns into
    // millimetres; with no widget the height is 0.
    return output->unitConverter().pixelToMM(m_widget->height() * scaleFor(output));
}

QSizeF RKReportWidgetRenderer::calculateSizeMM(RKReportOutput *output, const QSizeF &size)
{
    const int type = output->outputType();
    // A negative size tells updateRealSize that this output gets no size from the renderer here.
    if (type >= 7 && type <= 15)
        return QSizeF(-1, -1);
    const RKReportUnitConverter &converter = output->unitConverter();
    // Without a widget the fixed size is used. The pixel size is scaled into the requested
    // millimetre size converted to pixels, then converted back to millimetres.
    const QSizeF pixels = m_widget ? QSizeF(m_widget->size()) : m_fixedSize;
    return converter.pixelToMMSize(
        pixels.scaled(converter.mmToPixelSize(size), Qt::AspectRatioMode(m_aspectRatioMode)));
}

// ---- item

RKReportGraphItem::RKReportGraphItem(RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    auto *data = new RKReportGraphData;
    // graphData() static_casts the item data to RKReportGraphData, so the data set here must be of
    // that type; the tag is what write opens.
    data->objectType = GraphItem;
    data->tagName = QStringLiteral("graph");
    setItemData(data);
    setReportDef(def);
}

RKReportAbstractItemRendering *RKReportGraphItem::findRenderer() const
{
    const RKReportDef *def = reportDef();
    if (!def)
        return nullptr;
    const QHash<QString, RKReportAbstractItemRendering *> &renderers = def->itemRenderers();
    // Renderers are keyed by string, so typeId 12 is looked up as "12". classID is tried only when
    // that fails and it is non-empty; its default is "none".
    RKReportAbstractItemRendering *renderer = renderers.value(QString::number(itemData()->typeId));
    if (!renderer && !graphData()->classId.isEmpty())
        renderer = renderers.value(graphData()->classId);
    return renderer;
}

bool RKReportGraphItem::isDataDriven() const
{
    return RKReportItem::isDataDriven() || hasParameters();
}

bool RKReportGraphItem::supportsOutput(int outputType) const
{
    const RKReportAbstractItemRendering *renderer = findRenderer();
    // Without a renderer every output type is accepted.
    return renderer ? renderer->supportsOutput(outputType) : true;
}

bool RKReportGraphItem::read(RKReportXMLReader *reader)
{
    // Base attributes are read first, including the resource kind tested below.
    RKReportItem::read(reader);
    RKReportGraphData *d = graphData();
    if (reader->isAttrib(QStringLiteral("classID")))
        d->classId = reader->attribValue(QStringLiteral("classID"));
    // With parameters, the parameter list is the element's content, and neither text nor itemData
    // is read.
    if (reader->isAttrib(QStringLiteral("hasParameters")) && reader->attribToBool(QStringLiteral("hasParameters"))) {
        reader->readParameterList(parameters());
        return !reader->hasError();
    }
    const int resource = d->resource;
    // The element's text, including text inside child elements, becomes the field text for a
    // data-source resource or the renderer text for a static one. Other resources leave both
    // unchanged.
    if (resource == DataSourceResource)
        setText(reader->readElementText(QXmlStreamReader::IncludeChildElements));
    else if (resource == StaticResource)
        d->itemData = reader->readElementText(QXmlStreamReader::IncludeChildElements);
    return !reader->hasError();
}

void RKReportGraphItem::write(RKReportXMLWriter *writer)
{
    RKReportGraphData *d = graphData();
    writer->writeStartElement(d->tagName);
    // Attributes must come right after the start element and before any content, so the base and
    // classID attributes precede the parameters or text.
    RKReportItem::write(writer);
    writer->writeAttribute(QStringLiteral("classID"), d->classId);
    // Exactly one kind of content is written, matching what read expects for the same attributes.
    if (hasParameters()) {
        writer->writeAttribute(QStringLiteral("hasParameters"), QStringLiteral("true"));
        writer->writeParameters(parameters());
    } else if (d->resource == DataSourceResource) {
        writer->writeCharacters(RKReportItem::text());
    } else if (d->resource == StaticResource) {
        writer->writeCharacters(d->itemData);
    }
    writer->writeEndElement();
}

void RKReportGraphItem::initNewItem()
{
    setSize(QSizeF(30, 30));
}

void RKReportGraphItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    if (hasParameters()) {
        if (evaluator) {
            for (auto it = parameters().begin(); it != parameters().end(); ++it) {
                // Only string parameters containing '$' go through the evaluator, and the result
                // replaces the value in place.
                if (it.value().type() != QVariant::String || !it.value().toString().contains(QLatin1Char('$')))
                    continue;
                QString text = it.value().toString();
                evaluator->evaluate(text);
                it.value() = text;
            }
        }
        RKReportItem::updateValue(output, evaluator);
        return;
    }
    const int resource = graphData()->resource;
    // Static and file resources return before the base update as well as before evaluation.
    if (resource == StaticResource || resource == FileResource)
        return;
    if (evaluator)
        evaluator->evaluateGraphItem(this);
    RKReportItem::updateValue(output, evaluator);
}

void RKReportGraphItem::updateRealSize(RKReportOutput *output)
{
    RKReportGraphData *d = graphData();
    // Only auto-height items are sized, and only until a size has been marked as computed.
    if (!d->autoHeight || d->realSizeComputed)
        return;
    RKReportAbstractItemRendering *renderer = findRenderer();
    if (!renderer)
        return;
    // Three questions are asked in turn, and each answer is rejected by a negative width or
    // height: the size for the renderer text, the size alone, then the design width with the
    // renderer's height. A renderer overriding none of them gets the design width and height 0.
    d->realSizeMM = renderer->calculateSizeMM(output, d->sizeMM, d->itemData);
    if (d->realSizeMM.width() < 0 || d->realSizeMM.height() < 0) {
        d->realSizeMM = renderer->calculateSizeMM(output, d->sizeMM);
        if (d->realSizeMM.width() < 0 || d->realSizeMM.height() < 0)
            d->realSizeMM = QSizeF(d->sizeMM.width(), renderer->calculateHeightMM(output));
    }
    // A null output does not mark the size as final, so the next real output computes it again.
    if (output->outputType() != RKReportOutput::NullOutput)
        d->realSizeComputed = true;
}

void RKReportGraphItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const QRectF rect = outputRect(output, origin);
    const int type = output->outputType();
    QPainter *painter = output->painter();
    // The renderer draws only with a painter on output types 0 through 6 or the PDF writer. Every
    // output still gets renderItem afterwards.
    if (painter && ((type >= 0 && type <= 6) || type == RKReportOutput::PdfWriterOutput)) {
        if (RKReportAbstractItemRendering *renderer = findRenderer()) {
            renderer->setItem(this);
            // The data source is looked up by the id the renderer asks for, and is null without a
            // definition.
            renderer->setDataSource(reportDef() ? reportDef()->dataSource(renderer->dataSourceId()) : nullptr);
            renderer->paintItem(painter, output, rect, graphData()->itemData);
        }
    }
    output->renderItem(this, rect);
}

void RKReportGraphItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Design painting uses item coordinates starting at 0, 0.
    const QRectF rect(QPointF(0, 0), size());
    if (RKReportAbstractItemRendering *renderer = findRenderer()) {
        renderer->setItem(this);
        renderer->paintDesignItem(painter, rect, text());
    } else {
        RKReportGraphRenderer::paintPlaceholder(painter, rect, text());
    }
    // Handles are painted last, so they sit on top of the drawing.
    paintHandles(painter);
}
