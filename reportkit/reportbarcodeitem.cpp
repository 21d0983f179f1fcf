/*
 * Builds the barcode report item. The item reads and writes its settings as XML attributes and
 * turns them into command-line options for an external generator program. generateBarcode runs
 * that program and stores its SVG output, or its error text, in the item data's svgData.
 * paintBarcode passes svgData to RKReportBarcodeSvgPainter, a small reader that handles the root
 * element and its g, desc, rect and text children. The report definition holds the program folder
 * and a flag that stops further attempts once the program could not be started.
 */
#include "reportkit/reportbarcodeitem.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>

#include <cmath>

namespace {
// Pairs a type code with the display name barcodeTypeName returns; codes not listed have no name.
struct Symbology
{
    int code;
    const char *name;
};
constexpr Symbology kSymbologies[] = {
    {1, "Code 11"}, {2, "Standard Code 2 of 5"}, {3, "Interleaved 2 of 5"}, {4, "Code 2 of 5 IATA"},
    {6, "Code 2 of 5 Data Logic"}, {7, "Code 2 of 5 Industrial"}, {8, "Code 3 of 9 (Code 39)"},
    {9, "Extended Code 3 of 9 (Code 39+)"}, {13, "EAN"}, {16, "GS1-128 (UCC.EAN-128)"}, {18, "Codabar"},
    {20, "Code 128 (Auto Subset)"}, {21, "Deutshe Post Leitcode"}, {22, "Deutshe Post Identcode"},
    {23, "Code 16K"}, {24, "Code 49"}, {25, "Code 93"}, {28, "Flattermarken"}, {29, "GS1 DataBar-14"},
    {30, "GS1 DataBar Limited"}, {31, "GS1 DataBar Extended"}, {32, "Telepen Alpha"}, {34, "UPC A"},
    {37, "UPC E"}, {40, "PostNet"}, {47, "MSI Plessey"}, {49, "FIM"}, {50, "LOGMARS"},
    {51, "Pharmacode One-Track"}, {52, "PZN"}, {53, "Pharmacode Two-Track"}, {55, "PDF417"},
    {56, "PDF417 Truncated"}, {57, "Maxicode"}, {58, "QR Code"}, {60, "Code 128 (Subset B)"},
    {63, "Australia Post Standard Customer"}, {66, "Australia Post Reply Paid"}, {67, "Australia Post Routing"},
    {68, "Australia Post Redirection"}, {69, "ISBN (EAN-13 + verification stage)"},
    {70, "Royal Mail 4 State (RM4SCC)"}, {71, "Data Matrix"}, {72, "EAN-14"}, {74, "Codablock-F"},
    {75, "NVE-18"}, {76, "Japanese Postal Code"}, {77, "Korea Post"}, {79, "GS1 DataBar-14 Stacked"},
    {80, "GS1 DataBar-14 Stacked Omnidirectional"}, {81, "GS1 DataBar Expanded Stacked"}, {82, "PLANET"},
    {84, "MicroPDF417"}, {85, "USPS OneCode"}, {86, "Plessey Code"}, {87, "Telepen Numeric"}, {89, "ITF-14"},
    {90, "Dutch Post KIX Code"}, {92, "Aztec Code"}, {93, "DAFT Code"}, {97, "Micro QR Code"},
    {98, "HIBC Code 128"}, {99, "HIBC Code 39"}, {102, "HIBC Data Matrix"}, {104, "HIBC QR Code"},
    {106, "HIBC PDF417"}, {108, "HIBC MicroPDF417"}, {110, "HIBC Codablock-F"}, {112, "HIBC Aztec Code"},
    {128, "Aztec Runes"}, {129, "Code 32"}, {130, "Composite Symbol + EAN linear"},
    {131, "Composite Symbol + GS1-128 linear"}, {132, "Composite Symbol + GS1 DataBar-14 linear"},
    {133, "Composite Symbol + GS1 DataBar Limited"}, {134, "Composite Symbol + GS1 DataBar Extended"},
    {135, "Composite Symbol + UPC A linear"}, {136, "Composite Symbol + UPC E linear"},
    {137, "Composite Symbol + GS1 DataBar-14 Stacked"}, {138, "Composite Symbol + GS1 DataBar-14 Stacked Omn."},
    {139, "Composite Symbol + GS1 DataBar Expanded Stacked"}, {140, "Channel Code"}, {141, "Code One"},
    {142, "Grid Matrix"}};

// QColor::name() gives "#rrggbb", so dropping the first character leaves the six digits the
// generator takes. For example, red gives "ff0000".
QString hexDigits(const QColor &color)
{
    return color.name().mid(1);
}
} // namespace

RKReportBarcodeItem::RKReportBarcodeItem(RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    auto *data = new RKReportBarcodeData;
    data->objectType = BarcodeItem;
    // write() uses this tag as the element name.
    data->tagName = QStringLiteral("barcode");
    data->setDataType(RKReportData::Text);
    setItemData(data);
    setReportDef(def);
}

QString RKReportBarcodeItem::barcodeTypeName(int type)
{
    // A linear search; an unknown code gives an empty string.
    for (const Symbology &symbology : kSymbologies)
        if (symbology.code == type)
            return QLatin1String(symbology.name);
    return QString();
}

QList<int> RKReportBarcodeItem::allowedResources() const
{
    return {StaticResource, DataSourceResource, ParameterResource, TemplateResource, ExpressionResource};
}

// An empty value, whether static or evaluated, means nothing is generated or painted.
bool RKReportBarcodeItem::isSuppressed() const
{
    return barcodeData()->value().toString().isEmpty();
}

QStringList RKReportBarcodeItem::generatorArguments() const
{
    // Settings at 0, black foreground and white background are left out, so the generator uses its
    // own defaults. For example, type 58 with value "ABC" and a red foreground gives --barcode=58
    // --direct --filetype=svg --fg=ff0000 --data=ABC.
    const RKReportBarcodeData *d = barcodeData();
    // The generator's own SVG on standard output.
    QStringList arguments{QStringLiteral("--barcode=%1").arg(d->barcodeType), QStringLiteral("--direct"),
                          QStringLiteral("--filetype=svg")};
    if (d->heightRatio != 0)
        arguments << QStringLiteral("--height=%1").arg(d->heightRatio);
    if (d->whiteSpace != 0)
        arguments << QStringLiteral("--whitesp=%1").arg(d->whiteSpace);
    if (d->borderType == 1)
        arguments << QStringLiteral("--bind");
    else if (d->borderType == 2)
        arguments << QStringLiteral("--box");
    // The width is passed for any positive border type; types above 2 get only --border, without
    // --bind or --box.
    if (d->borderType > 0)
        arguments << QStringLiteral("--border=%1").arg(d->borderWidth);
    if (d->foreColor != QColor(Qt::black))
        arguments << QStringLiteral("--fg=%1").arg(hexDigits(d->foreColor));
    if (d->backColor != QColor(Qt::white))
        arguments << QStringLiteral("--bg=%1").arg(hexDigits(d->backColor));
    if (d->barcodeType == kMaxicode)
        arguments << QStringLiteral("--scale=10");
    if (d->rotation != 0)
        arguments << QStringLiteral("--rotate=%1").arg(d->rotation);
    if (d->cols != 0)
        arguments << QStringLiteral("--cols=%1").arg(d->cols);
    if (d->vers != 0)
        arguments << QStringLiteral("--vers=%1").arg(d->vers);
    if (d->secure != 0)
        arguments << QStringLiteral("--secure=%1").arg(d->secure);
    if (!d->primary.isEmpty())
        arguments << QStringLiteral("--primary=%1").arg(d->primary);
    if (d->mode != 0)
        arguments << QStringLiteral("--mode=%1").arg(d->mode);
    // The data goes last as a single argument, so spaces in the value stay inside it.
    arguments << QStringLiteral("--data=%1").arg(d->value().toString());
    return arguments;
}

bool RKReportBarcodeItem::generateBarcode()
{
    RKReportBarcodeData *d = barcodeData();
    if (isSuppressed()) {
        // Cleared so an earlier image is not painted for an item that now has no value.
        d->svgData.clear();
        return false;
    }
    RKReportDef *def = reportDef();
    // Once a start has failed, no item in this definition tries the program again or waits for it.
    if (def && def->zintMissing())
        return false;
    const QString directory = def ? def->zintPath() : QString();
    // With no folder set, the bare name is resolved by QProcess; otherwise "/zint" is appended to
    // the folder.
    const QString program = directory.isEmpty() ? QStringLiteral("zint") : directory + QStringLiteral("/zint");
    QProcess process;
    process.start(program, generatorArguments());
    // A failed start sets the flag and emits the notice. Because of the flag, this happens only
    // once per definition until the flag is cleared.
    if (!process.waitForStarted(kProcessWaitMs)) {
        if (def) {
            def->setZintMissing(true);
            def->emitZintNotFound();
        }
        return false;
    }
    // On a timeout the process is killed and given up to 1 s to end. svgData keeps whatever it
    // held before.
    if (!process.waitForFinished(kProcessWaitMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // Standard output is preferred; when it is empty, trimmed standard error takes its place.
    d->svgData = process.readAllStandardOutput();
    if (d->svgData.isEmpty())
        d->svgData = process.readAllStandardError().trimmed();
    // The generator tells its errors by a capitalised message and its exit code.
    if (process.exitCode() != 0 && !d->svgData.startsWith("error") && !d->svgData.startsWith("<"))
        d->svgData = "error: " + d->svgData;
    // True means only that the program ran; svgData may hold an error text that the painter shows
    // instead of bars.
    return true;
}

bool RKReportBarcodeItem::read(RKReportXMLReader *reader)
{
    RKReportItem::read(reader);
    RKReportBarcodeData *d = barcodeData();
    if (reader->isAttrib(QStringLiteral("barcodeType"))) {
        const QString type = reader->attribValue(QStringLiteral("barcodeType"));
        // "EAN", "EAN13" and "EANX" map to 13. Any other text goes through toInt, so a non-numeric
        // name gives 0.
        d->barcodeType = type == QLatin1String("EAN") || type == QLatin1String("EAN13") || type == QLatin1String("EANX")
                             ? 13
                             : type.toInt();
    }
    if (reader->isAttrib(QStringLiteral("code")))
        d->setValue(reader->attribValue(QStringLiteral("code")));
    // An absent attribute leaves the field at its current value.
    const auto readInt = [reader](const char *name, int &field) {
        if (reader->isAttrib(QLatin1String(name)))
            field = reader->attribToInt(QLatin1String(name));
    };
    readInt("borderType", d->borderType);
    readInt("borderWidth", d->borderWidth);
    readInt("whiteSpace", d->whiteSpace);
    // Both spellings fill heightRatio; when both are present, heightRatio wins because it is read
    // second.
    readInt("heightFactor", d->heightRatio);
    readInt("heightRatio", d->heightRatio);
    readInt("cols", d->cols);
    readInt("vers", d->vers);
    readInt("secure", d->secure);
    readInt("mode", d->mode);
    readInt("rotation", d->rotation);
    if (reader->isAttrib(QStringLiteral("scale")))
        d->scale = reader->attribToDouble(QStringLiteral("scale"));
    reader->readColor(QStringLiteral("foreColor"), d->foreColor);
    reader->readColor(QStringLiteral("backColor"), d->backColor);
    if (reader->isAttrib(QStringLiteral("showText")))
        d->showText = reader->attribToBool(QStringLiteral("showText"));
    if (reader->isAttrib(QStringLiteral("primary")))
        d->primary = reader->attribValue(QStringLiteral("primary"));
    // The element's text is kept apart from the code attribute and written back as character data.
    d->text = reader->readElementText(QXmlStreamReader::IncludeChildElements);
    // Generated at load time so the item has an image before any evaluation. The return value
    // reflects only reader errors, not generation.
    generateBarcode();
    return !reader->hasError();
}

void RKReportBarcodeItem::write(RKReportXMLWriter *writer)
{
    const RKReportBarcodeData *d = barcodeData();
    writer->writeStartElement(d->tagName);
    RKReportItem::write(writer);
    writer->writeInt(QStringLiteral("barcodeType"), d->barcodeType);
    // The code is always written. Other settings are written only when they differ from the
    // defaults that read() keeps for absent attributes, and the border width is written only with
    // a border type.
    writer->writeAttribute(QStringLiteral("code"), d->value().toString());
    const auto writeNonZero = [writer](const char *name, int value) {
        if (value != 0)
            writer->writeInt(QLatin1String(name), value);
    };
    writeNonZero("heightRatio", d->heightRatio);
    writeNonZero("whiteSpace", d->whiteSpace);
    if (d->borderType != 0) {
        writer->writeInt(QStringLiteral("borderType"), d->borderType);
        writer->writeInt(QStringLiteral("borderWidth"), d->borderWidth);
    }
    if (d->foreColor != QColor(Qt::black))
        writer->writeAttribute(QStringLiteral("foreColor"), d->foreColor.name());
    if (d->backColor != QColor(Qt::white))
        writer->writeAttribute(QStringLiteral("backColor"), d->backColor.name());
    if (d->scale != 0)
        writer->writeAttribute(QStringLiteral("scale"), QString::number(d->scale, 'f', 2));
    writeNonZero("rotation", d->rotation);
    writeNonZero("cols", d->cols);
    writeNonZero("vers", d->vers);
    writeNonZero("secure", d->secure);
    if (!d->primary.isEmpty())
        writer->writeAttribute(QStringLiteral("primary"), d->primary);
    writeNonZero("mode", d->mode);
    if (!d->showText)
        writer->writeAttribute(QStringLiteral("showText"), QStringLiteral("false"));
    writer->writeCharacters(d->text);
    writer->writeEndElement();
}

void RKReportBarcodeItem::initNewItem()
{
    // A new item gets a sample value and a 110 by 50 size, and its image is generated right away.
    barcodeData()->setValue(QStringLiteral("503102187159"));
    setSize(QSizeF(110, 50));
    generateBarcode();
}

void RKReportBarcodeItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    const int resource = barcodeData()->resource;
    // Static and file values are fixed when read, so only the other resources go through the
    // evaluator before the base update.
    if (resource == StaticResource || resource == FileResource)
        return;
    if (evaluator)
        evaluator->evaluateBarcodeItem(this);
    RKReportItem::updateValue(output, evaluator);
}

void RKReportBarcodeItem::paintBarcode(QPainter *painter, const QRectF &rect, bool drawErrorText)
{
    const RKReportBarcodeData *d = barcodeData();
    // Suppressed items and the kMaxicode type leave the rectangle blank here.
    if (isSuppressed() || d->barcodeType == kMaxicode)
        return;
    if (d->rotation != 0) {
        painter->save();
        // The pivot is offset by e = sin(angle) × height / 2 on both axes, and only 90, 180 and
        // 270 get an extra shift. For example, 90° with a rectangle of height 40 at (0,0) gives e
        // = 20, a rotation around (20,20), then a shift of 20 down the rotated y axis.
        const double e = std::sin(d->rotation * 3.14159265 / 180.0) * rect.height() * 0.5;
        const QPointF pivot(rect.x() + e, rect.y() + e);
        painter->translate(pivot);
        painter->rotate(d->rotation);
        painter->translate(-pivot);
        if (d->rotation == 270)
            painter->translate(-2 * rect.width(), 0);
        else if (d->rotation == 180)
            painter->translate(-rect.width(), -rect.height());
        else if (d->rotation == 90)
            painter->translate(0, rect.height() * 0.5);
    }
    RKReportBarcodeSvgPainter svg(painter, d->svgData, rect);
    if (d->barcodeType == kCode93)
        svg.setTextFilter(QRegExp(QStringLiteral(".{2}$")));
    svg.paint(d->showText, drawErrorText);
    if (d->rotation != 0)
        painter->restore();
}

void RKReportBarcodeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // In the scene, error text is drawn in place of the symbol, and the handles are drawn on top.
    paintBarcode(painter, QRectF(QPointF(0, 0), size()), true);
    paintHandles(painter);
}

void RKReportBarcodeItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const RKReportBarcodeData *d = barcodeData();
    const RKReportUnitConverter &converter = output->unitConverter();
    // The item's millimetre position is added to the band origin before both are converted to
    // output pixels.
    const QRectF rect(converter.mmToPixel(origin.x() + d->posMM.x()), converter.mmToPixel(origin.y() + d->posMM.y()),
                      converter.mmToPixel(d->sizeMM.width()), converter.mmToPixel(d->sizeMM.height()));
    const int type = output->outputType();
    QPainter *painter = output->painter();
    // Only the listed output types are painted directly. renderItem is called for every output, so
    // each output receives the item and its pixel rectangle either way.
    if (painter && ((type >= 0 && type <= 3) || type == 5 || type == 6 || type == RKReportOutput::PdfWriterOutput))
        paintBarcode(painter, rect, false);
    output->renderItem(this, rect);
}

QPixmap RKReportBarcodeItem::renderToPixmap(const QSize &size)
{
    QPixmap pixmap(size);
    // The white fill is the background where bars and text are not drawn.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    paintBarcode(&painter, QRectF(QPointF(0, 0), size), true);
    return pixmap;
}

QImage RKReportBarcodeItem::renderToImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintBarcode(&painter, QRectF(QPointF(0, 0), size), true);
    return image;
}

// ---- SVG painter

RKReportBarcodeSvgPainter::RKReportBarcodeSvgPainter(QPainter *painter, const QByteArray &svg, const QRectF &targetRect)
    : m_stream(svg), m_painter(painter), m_targetRect(targetRect)
{
    // An empty SVG is reported as "Barcode error". Output whose first five bytes, lowercased, read
    // "error" is shown as text up to its first NUL byte.
    if (svg.isEmpty()) {
        m_error = true;
        m_errorText = tr("Barcode error");
    } else if (svg.left(5).toLower() == "error") {
        // The generator's messages begin with "Error"; either case is an error text.
        m_error = true;
        const int zero = svg.indexOf('\0');
        m_errorText = QString::fromUtf8(zero >= 0 ? svg.left(zero) : svg);
    }
}

bool RKReportBarcodeSvgPainter::paint(bool showText, bool drawErrorText)
{
    // In the error state, paint returns false; the text is drawn only when asked, which the scene
    // and the pixmap and image renders do and report outputs do not.
    if (m_error) {
        if (drawErrorText)
            paintErrorText();
        return false;
    }
    m_painter->save();
    m_showText = showText;
    // Each root element is handed to paintSvgElement. Any other start element reached at this
    // level makes the stream invalid and ends the loop. The painter state is restored in both
    // cases, and the return tells whether the stream stayed valid.
    while (!m_stream.atEnd() && !m_stream.hasError()) {
        m_stream.readNext();
        if (!m_stream.isStartElement())
            continue;
        if (m_stream.name() == m_rootName)
            paintSvgElement();
        else
            m_stream.raiseError(tr("Invalid SVG stream"));
    }
    m_painter->restore();
    return !m_stream.hasError();
}

void RKReportBarcodeSvgPainter::paintSvgElement()
{
    m_svgWidth = m_stream.attributes().value(QLatin1String("width")).toInt();
    m_svgHeight = m_stream.attributes().value(QLatin1String("height")).toInt();
    // A symbol without a size has nothing to scale to.
    if (m_svgWidth <= 0 || m_svgHeight <= 0) {
        m_stream.skipCurrentElement();
        return;
    }
    // Fits the whole symbol into the target and keeps its aspect. For example, a 200 by 100 SVG in
    // a 100 by 30 rectangle first gets 0.5; the resulting height of 50 exceeds 30, so the scale
    // becomes 0.3.
    m_scale = m_targetRect.width() / m_svgWidth;
    if (m_targetRect.height() < m_svgHeight * m_scale)
        m_scale = m_targetRect.height() / m_svgHeight;
    m_painter->setPen(Qt::NoPen);
    // Clips to the target plus one pixel right and below. ReplaceClip discards any earlier clip
    // until paint() restores the painter.
    m_painter->setClipRect(m_targetRect.adjusted(0, 0, 1, 1), Qt::ReplaceClip);
    QColor fill(Qt::black);
    const auto attribute = [this](const char *name) { return m_stream.attributes().value(QLatin1String(name)); };
    while (!m_stream.atEnd()) {
        m_stream.readNext();
        if (m_stream.isEndElement())
            return;
        if (!m_stream.isStartElement())
            continue;
        const QStringRef name = m_stream.name();
        // A group's fill becomes the colour for later rects that have no fill of their own; it
        // starts as black.
        if (name == QLatin1String("g")) {
            if (!attribute("fill").isEmpty())
                fill = QColor(attribute("fill").toString());
        } else if (name == QLatin1String("desc")) {
            m_stream.skipCurrentElement();
        } else if (name == QLatin1String("rect")) {
            // Coordinates are scaled and then moved to the target's top-left corner.
            const QRectF rect(attribute("x").toDouble() * m_scale, attribute("y").toDouble() * m_scale,
                              attribute("width").toDouble() * m_scale, attribute("height").toDouble() * m_scale);
            const QColor color = attribute("fill").isEmpty() ? fill : QColor(attribute("fill").toString());
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(QBrush(color));
            m_painter->drawRect(rect.translated(m_targetRect.topLeft()));
            m_stream.skipCurrentElement();
        } else if (name == QLatin1String("text") && m_showText) {
            const double x = attribute("x").toDouble();
            const double y = attribute("y").toDouble();
            const QString family = attribute("font-family").toString();
            const double size = attribute("font-size").toDouble();
            const QColor color = attribute("fill").isEmpty() ? QColor(Qt::black) : QColor(attribute("fill").toString());
            // readElementText consumes the element up to its end tag, so the loop goes on with the
            // next sibling.
            paintText(x, y, family, size, color, m_stream.readElementText(QXmlStreamReader::IncludeChildElements));
        } else {
            return;
        }
    }
}

void RKReportBarcodeSvgPainter::paintText(double x, double y, const QString &family, double size, const QColor &color,
                                          QString text)
{
    text = text.trimmed();
    // The filter removes only the matching part; an empty or invalid pattern leaves the text as
    // is.
    if (m_textFilter.isValid() && !m_textFilter.isEmpty())
        text.remove(m_textFilter);
    QFont font(family);
    // The pixel size follows the symbol's scale but never drops below 1.
    font.setPixelSize(std::max(1, int(size * m_scale)));
    m_painter->setFont(font);
    const double w = QFontMetricsF(font, m_painter->device()).horizontalAdvance(text);
    m_painter->setPen(QPen(QBrush(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_painter->setBrush(Qt::NoBrush);
    // The SVG x is the text's centre, so half the measured width, floored, is subtracted, and y is
    // moved one unit up before scaling. For example, x = 100 at scale 0.5 with a width of 31
    // starts the text at 35.
    const QPointF point(x * m_scale - std::floor(w / 2), (y - 1) * m_scale);
    m_painter->drawText(point + m_targetRect.topLeft(), text);
}

void RKReportBarcodeSvgPainter::paintErrorText()
{
    m_painter->save();
    m_painter->setFont(QFont(QStringLiteral("Arial"), 8));
    m_painter->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The message is centred and wrapped inside the whole target rectangle.
    m_painter->drawText(m_targetRect, Qt::AlignCenter | Qt::TextWordWrap, m_errorText);
    m_painter->restore();
}
