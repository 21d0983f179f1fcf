/*
 * Image item of a report. It keeps its source text, pixmap or SVG bytes in RKReportImageData and
 * fills them from one of several resources: inline data, a file, a data source value, a web
 * address or a report parameter. read parses the element's attributes and text and loads static,
 * file, parameter and URL images at once, while updateValue reloads the image for each record.
 * paintToOutput and paint place the pixmap in the item's rectangle according to aspect mode and
 * alignment. write and toHtml serialise the image, with static raster images as base64 PNG.
 */
#include "reportkit/reportimageitem.h"

#include "reportkit/reportdatasourcerelation.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reporthttpclient.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportutils.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QBuffer>
#include <QPainter>

RKReportImageItem::RKReportImageItem(RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    auto *data = new RKReportImageData;
    data->objectType = ImageItem;
    data->tagName = QStringLiteral("image");
    data->setDataType(RKReportData::Image);
    setItemData(data);
    setReportDef(def);
}

QList<int> RKReportImageItem::allowedResources() const
{
    return {StaticResource, DataSourceResource, FileFromDataSourceResource, FileResource,
            UrlFromDataSourceResource, UrlResource, ParameterResource};
}

bool RKReportImageItem::loadImage(RKReportEvaluator *evaluator)
{
    RKReportImageData *d = imageData();
    // The pixmap is reset on each load, so a failed load leaves a null pixmap rather than the
    // previous image.
    d->pixmap = QPixmap();
    switch (d->resource) {
    case StaticResource:
        if (d->format == RKReportImageData::SvgFormat) {
            if (!d->text.isEmpty())
                d->svgData = d->text.toUtf8();
        } else {
            d->pixmap.loadFromData(QByteArray::fromBase64(d->text.toLatin1()));
        }
        // Static text is parsed once and then dropped. write later re-encodes the pixmap as PNG,
        // so inline data in another raster format is saved back as PNG.
        d->text.clear();
        break;
    case FileResource:
    case FileFromDataSourceResource: {
        // FileFromDataSourceResource takes the path from the current value and FileResource takes
        // it from the item text. Macros are expanded first. A path that still holds '$' is
        // evaluated only when an evaluator is given, and read never passes one.
        QString name = d->resource == FileResource ? d->text : d->value().toString();
        expandPathMacros(name);
        if (evaluator && name.contains(QLatin1Char('$')))
            evaluator->evaluate(name);
        if (d->format == RKReportImageData::BinFormat) {
            d->pixmap.load(name);
        } else {
            QString text;
            // An unreadable text file is the only case that returns false. Every other failure
            // returns true with an empty pixmap.
            if (!readTextFile(name, text))
                return false;
            if (d->format == RKReportImageData::Base64Format)
                d->pixmap.loadFromData(QByteArray::fromBase64(text.toLatin1()));
            else
                d->svgData = text.toUtf8();
        }
        break;
    }
    case DataSourceResource: {
        QVariant value = d->value();
        // Base64 values are decoded and stored back as the item value, so the following steps see
        // raw bytes.
        if (d->format == RKReportImageData::Base64Format) {
            value = QByteArray::fromBase64(value.toByteArray());
            d->setValue(value);
        }
        if (d->format == RKReportImageData::SvgFormat) {
            d->svgData = value.toByteArray();
            d->setValue(QVariant());
        } else if (value.type() == QVariant::ByteArray) {
            d->pixmap.loadFromData(value.toByteArray());
        } else {
            d->pixmap = value.value<QPixmap>();
        }
        break;
    }
    case UrlResource:
    case UrlFromDataSourceResource: {
        const QString url = d->resource == UrlResource ? d->text : d->value().toString();
        // The client lives only for this call and downloadSync blocks until the transfer ends. A
        // transfer error leaves empty data and therefore a null pixmap. The format setting is not
        // consulted for web addresses.
        RKReportHttpClient client;
        client.downloadSync(url);
        d->pixmap.loadFromData(client.data());
        client.clear();
        break;
    }
    case ParameterResource: {
        // An invalid value, or a missing report definition, leaves the pixmap null. A string value
        // in binary format is treated as a file path. Other values that convert to a pixmap are
        // used directly.
        const QVariant value = d->reportDef ? d->reportDef->parameter(d->text) : QVariant();
        if (!value.isValid())
            break;
        if (d->format == RKReportImageData::SvgFormat)
            d->svgData = value.toString().toUtf8();
        else if (d->format == RKReportImageData::Base64Format)
            d->pixmap.loadFromData(QByteArray::fromBase64(value.toString().toLatin1()));
        else if (value.type() == QVariant::String)
            d->pixmap.load(expandedPath(value.toString()));
        else if (value.canConvert<QPixmap>())
            d->pixmap = value.value<QPixmap>();
        break;
    }
    default:
        break;
    }
    return true;
}

bool RKReportImageItem::read(RKReportXMLReader *reader)
{
    RKReportItem::read(reader);
    RKReportImageData *d = imageData();
    // An unknown aspectRatio value keeps the previous mode.
    if (reader->isAttrib(QStringLiteral("aspectRatio"))) {
        const QString mode = reader->attribValue(QStringLiteral("aspectRatio")).toLower();
        if (mode == QLatin1String("keep"))
            d->aspectRatio = Qt::KeepAspectRatio;
        else if (mode == QLatin1String("expand"))
            d->aspectRatio = Qt::KeepAspectRatioByExpanding;
        else if (mode == QLatin1String("ignore"))
            d->aspectRatio = Qt::IgnoreAspectRatio;
    }
    if (reader->isAttrib(QStringLiteral("transformMode")))
        d->transformMode = reader->attribValue(QStringLiteral("transformMode")).toLower() == QLatin1String("smooth")
                               ? Qt::SmoothTransformation
                               : Qt::FastTransformation;
    if (reader->isAttrib(QStringLiteral("format"))) {
        const QString format = reader->attribValue(QStringLiteral("format")).toLower();
        // Formats are accepted both by name and as a number. Any other value keeps the previous
        // format.
        if (format == QLatin1String("bin") || format == QLatin1String("0"))
            d->format = RKReportImageData::BinFormat;
        else if (format == QLatin1String("b64") || format == QLatin1String("1"))
            d->format = RKReportImageData::Base64Format;
        else if (format == QLatin1String("svg") || format == QLatin1String("2"))
            d->format = RKReportImageData::SvgFormat;
    }
    if (reader->isAttrib(QStringLiteral("htmlWidth")))
        d->htmlWidth = reader->attribValue(QStringLiteral("htmlWidth")).toLatin1();
    if (reader->isAttrib(QStringLiteral("htmlHeight")))
        d->htmlHeight = reader->attribValue(QStringLiteral("htmlHeight")).toLatin1();
    d->alignment = reader->readAlignment();
    // The trimmed element text is the source: inline data, a path, an address or a parameter name,
    // depending on the resource.
    d->text = reader->readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    // Resources that depend on a data source are not loaded here and wait for updateValue.
    if (d->resource == StaticResource || d->resource == FileResource || d->resource == ParameterResource
        || d->resource == UrlResource)
        loadImage(nullptr);
    return !reader->hasError();
}

QByteArray RKReportImageItem::pixmapAsBase64Png() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imageData()->pixmap.save(&buffer, "PNG");
    return bytes.toBase64();
}

void RKReportImageItem::write(RKReportXMLWriter *writer)
{
    RKReportImageData *d = imageData();
    writer->writeStartElement(d->tagName);
    RKReportItem::write(writer);
    // The index is the Qt::AspectRatioMode value: IgnoreAspectRatio 0, KeepAspectRatio 1,
    // KeepAspectRatioByExpanding 2. qBound keeps a stray value inside the array.
    static const char *const modes[] = {"ignore", "keep", "expand"};
    writer->writeAttribute(QStringLiteral("aspectRatio"), QLatin1String(modes[qBound(0, d->aspectRatio, 2)]));
    if (d->transformMode == Qt::SmoothTransformation)
        writer->writeAttribute(QStringLiteral("transformMode"), QStringLiteral("smooth"));
    writer->writeInt(QStringLiteral("format"), d->format);
    writer->writeAlignment(d->alignment);
    if (!d->htmlWidth.isEmpty())
        writer->writeAttribute(QStringLiteral("htmlWidth"), QString::fromLatin1(d->htmlWidth));
    if (!d->htmlHeight.isEmpty())
        writer->writeAttribute(QStringLiteral("htmlHeight"), QString::fromLatin1(d->htmlHeight));
    switch (d->resource) {
    case StaticResource:
        if (d->format == RKReportImageData::SvgFormat) {
            // SVG bytes are cut at the first NUL, so a terminator never ends up as a character in
            // the XML.
            const int zero = d->svgData.indexOf('\0');
            writer->writeCharacters(QString::fromUtf8(zero >= 0 ? d->svgData.left(zero) : d->svgData));
        } else if (!d->pixmap.isNull()) {
            writer->writeCharacters(QString::fromLatin1(pixmapAsBase64Png()));
        }
        break;
    case DataSourceResource:
    case FileResource:
    case FileFromDataSourceResource:
    case ParameterResource:
    case UrlResource:
    case UrlFromDataSourceResource:
        // These resources write only their source text, never the loaded image.
        writer->writeCharacters(d->text);
        break;
    default:
        break;
    }
    writer->writeEndElement();
}

void RKReportImageItem::initNewItem()
{
    setSize(QSizeF(60, 60));
}

void RKReportImageItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    RKReportImageData *d = imageData();
    // A fixed path without '$' was already loaded in read, so it is not reloaded for each record.
    if (d->resource == FileResource && !d->text.contains(QLatin1Char('$')))
        return;
    if (d->resource == StaticResource) {
        // A static image is loaded again only while its pixmap is still null.
        if (d->pixmap.isNull())
            loadImage(evaluator);
        return;
    }
    if (evaluator)
        evaluator->evaluateImageItem(this);
    RKReportItem::updateValue(output, evaluator);
}

QRectF RKReportImageItem::placedRect(const QRectF &rect, const QSizeF &target) const
{
    const RKReportImageData *d = imageData();
    // Example: a 200x100 pixmap in a 50x50 target becomes 50x25 with keep, 100x50 with expand and
    // 50x50 with ignore.
    const QSizeF s = QSizeF(d->pixmap.size()).scaled(target, Qt::AspectRatioMode(d->aspectRatio));
    QPointF topLeft = rect.topLeft();
    const Qt::Alignment alignment(d->alignment);
    // Alignment shifts the image only along an axis where the scaled image is smaller. Example: a
    // 50x25 image in a 50x50 rect with AlignVCenter moves down 12.5. An expanded image stays at
    // the top left and overflows.
    if (s.width() < rect.width()) {
        if (alignment & Qt::AlignHCenter)
            topLeft.rx() += (rect.width() - s.width()) / 2;
        else if (alignment & Qt::AlignRight)
            topLeft.rx() += rect.width() - s.width();
    }
    if (s.height() < rect.height()) {
        if (alignment & Qt::AlignVCenter)
            topLeft.ry() += (rect.height() - s.height()) / 2;
        else if (alignment & Qt::AlignBottom)
            topLeft.ry() += rect.height() - s.height();
    }
    return QRectF(topLeft, s);
}

void RKReportImageItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const RKReportImageData *d = imageData();
    const QRectF rect = outputRect(output, origin);
    const RKReportUnitConverter &converter = output->unitConverter();
    // The target size is the item's size in millimetres converted to output pixels, while rect
    // gives the position.
    QRectF placed = placedRect(rect, converter.mmToPixelSize(d->sizeMM));
    // pinToRight moves the image so that its right edge meets the page's right margin.
    if (d->pinToRight && d->reportDef) {
        const RKReportOptions &options = d->reportDef->options();
        placed.moveLeft(converter.mmToRealPixel(options.pageWidth() - options.rightMargin()) - placed.width());
    }
    const int type = output->outputType();
    QPainter *painter = output->painter();
    // Output types 0 to 6 and the PDF writer paint raster images here. SVG images and other
    // outputs are left to renderItem, which gets the placed rectangle in every case.
    if (painter && ((type >= 0 && type <= 6) || type == RKReportOutput::PdfWriterOutput)
        && d->format != RKReportImageData::SvgFormat) {
        if (d->pixmap.isNull())
            return;
        // Smooth mode pre-scales the pixmap so the painter draws it one to one. Otherwise the
        // painter stretches the whole source rectangle into placed.
        if (d->transformMode == Qt::SmoothTransformation) {
            const QPixmap scaled = d->pixmap.scaled(placed.size().toSize(), Qt::AspectRatioMode(d->aspectRatio),
                                                    Qt::SmoothTransformation);
            painter->drawPixmap(placed.topLeft(), scaled);
        } else {
            painter->drawPixmap(placed, d->pixmap, QRectF(d->pixmap.rect()));
        }
    }
    output->renderItem(this, placed);
}

QByteArray RKReportImageItem::toHtml() const
{
    const RKReportImageData *d = imageData();
    // A null pixmap becomes an HTML comment naming the item id instead of an img element.
    if (d->pixmap.isNull())
        return QStringLiteral("<!-- Invalid image. Item ID: %1 -->").arg(d->id()).toLatin1();
    QByteArray html = "<div style=\"margin-top: 10px; margin-bottom: 10px;\" align=\"{IMG_ALIGN}\">"
                      "<img src=\"data:image/png;base64,{IMG_BASE64}\" {IMG_WIDTH} {IMG_HEIGHT}/></div>";
    const Qt::Alignment alignment(d->alignment);
    // Left wins when it is set, and it is also the default when no horizontal flag is set. Center
    // comes next, and anything else, such as AlignRight, maps to right.
    const QByteArray align = (alignment & Qt::AlignLeft) || !(alignment & Qt::AlignHorizontal_Mask) ? "left"
                             : (alignment & Qt::AlignHCenter)                                        ? "center"
                                                                                                     : "right";
    html.replace("{IMG_ALIGN}", align);
    html.replace("{IMG_BASE64}", pixmapAsBase64Png());
    html.replace("{IMG_WIDTH}", d->htmlWidth.isEmpty() ? QByteArray() : "width=\"" + d->htmlWidth + "\"");
    html.replace("{IMG_HEIGHT}", d->htmlHeight.isEmpty() ? QByteArray() : "height=\"" + d->htmlHeight + "\"");
    return html;
}

void RKReportImageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const RKReportImageData *d = imageData();
    const QRectF rect(QPointF(0, 0), size());
    painter->save();
    painter->setClipRect(rect.adjusted(0, 0, 1, 1));
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Only static and file SVG images skip the raster drawing and leave their area blank here. SVG
    // from other resources has a null pixmap and shows the placeholder.
    const bool svg = d->format == RKReportImageData::SvgFormat
                     && (d->resource == StaticResource || d->resource == FileResource);
    if (!svg) {
        // A missing image shows a hatched placeholder labelled with the item's source text.
        if (d->pixmap.isNull()) {
            painter->setPen(Qt::black);
            painter->setBrush(QBrush(Qt::gray, Qt::BDiagPattern));
            painter->drawRect(rect);
            painter->setFont(QFont(QStringLiteral("Arial"), 8));
            painter->drawText(rect, Qt::AlignCenter, QStringLiteral("IMAGE (%1)").arg(d->text));
        } else {
            // In the editor the target is the item's own size, unlike paintToOutput, which uses
            // the size in millimetres.
            painter->drawPixmap(placedRect(rect, rect.size()), d->pixmap, QRectF(d->pixmap.rect()));
        }
    }
    painter->restore();
    // Handles are drawn after restore, so the clip rectangle set above does not cut them off.
    paintHandles(painter);
}
