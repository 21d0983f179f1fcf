/*
 * Implements the text item. A QTextDocument, owned by the item and reached through its data, holds
 * the content. Static, template, file and URL content is loaded while the definition is read;
 * other content comes from the evaluator. Sizes are kept in millimetres on the data, while the
 * document is laid out in pixels at m_layoutDpi: layOut and updateRealSize convert between the
 * two, and painting scales by output dpi over layout dpi. Splitting over pages keeps a part
 * position (start and end block and line). breakHeight picks the end of the lines that fit, then
 * drawPart moves the start past them, or resets all four to -1 once the last line is passed.
 */
#include "reportkit/reporttextitem.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reporthttpclient.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportutils.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Qt's own default vertical dpi, which layOut uses when the output has no paint device.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
// The distance (layout pixels) from line i of block to the next line of the document, so block
// spacing counts; the last line of the document takes its own height.
double lineAdvance(const QTextBlock &block, int i)
{
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineAt(i);
    const double y = layout->position().y() + line.y();
    // Within a block the advance is the gap between consecutive line tops, so line spacing is
    // included.
    if (i + 1 < layout->lineCount())
        return layout->position().y() + layout->lineAt(i + 1).y() - y;
    // Blocks without lines are skipped, and the gap to the first line of the next block with lines
    // includes block margins.
    for (QTextBlock next = block.next(); next.isValid(); next = next.next())
        if (next.layout()->lineCount() > 0)
            return next.layout()->position().y() + next.layout()->lineAt(0).y() - y;
    return line.ascent() + line.descent();
}
} // namespace

RKReportTextItem::RKReportTextItem(RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    auto *data = new RKReportTextData;
    data->objectType = TextItem;
    data->tagName = QStringLiteral("text");
    data->setDataType(RKReportData::Text);
    data->document = new QTextDocument;
    // Without a definition the data keeps its default font.
    if (def)
        data->font = def->options().font();
    setItemData(data);
    setReportDef(def);
}

RKReportTextItem::~RKReportTextItem()
{
    // The data does not free the document, so the item frees it here.
    delete textData()->document;
    textData()->document = nullptr;
}

QList<int> RKReportTextItem::allowedResources() const
{
    return {StaticResource, DataSourceResource, ParameterResource, FileResource, FileFromDataSourceResource,
            UrlResource};
}

QString RKReportTextItem::plainToHtml(const QString &text)
{
    // Newlines become breaks inside one paragraph, so "a\nb" gives "<p>a<br>b</p>".
    QString html = text;
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p>") + html + QStringLiteral("</p>");
}

void RKReportTextItem::setContent(const QString &source)
{
    RKReportTextData *d = textData();
    if (!d->document)
        return;
    // Font and colour are set before setHtml so the default style sheet colours body, links and
    // paragraphs of the new content.
    if (d->useFont) {
        d->document->setDefaultFont(d->font);
        d->document->setDefaultStyleSheet(QStringLiteral("body, a, p { color: %1; }").arg(d->foreColor.name()));
    }
    d->document->clear();
    d->document->setHtml(d->plain ? plainToHtml(source) : source);
    // Makes the next updateRealSize lay the new content out again instead of keeping the old
    // measurement.
    d->realSizeComputed = false;
}

QString RKReportTextItem::htmlText() const
{
    return textData()->isTemplate ? textData()->value().toString() : textData()->content;
}

QString RKReportTextItem::documentHtml() const
{
    return textData()->document ? textData()->document->toHtml() : QString();
}

void RKReportTextItem::setSize(const QSizeF &size)
{
    RKReportTextData *d = textData();
    if (d->document) {
        // Wrapping follows the new width; with sizeFix the whole size becomes the page size, so
        // the height bounds the layout too.
        d->document->setTextWidth(size.width());
        if (d->sizeFix)
            d->document->setPageSize(size);
    }
    RKReportItem::setSize(size);
}

void RKReportTextItem::adjustSize()
{
    RKReportTextData *d = textData();
    if (!d->document)
        return;
    // The document picks its own width, then the item takes the laid-out size through the base
    // setSize, which does not set the text width again.
    d->document->adjustSize();
    RKReportItem::setSize(d->document->size());
}

bool RKReportTextItem::read(RKReportXMLReader *reader)
{
    RKReportItem::read(reader);
    RKReportTextData *d = textData();
    reader->readFont(d->font);
    // An attribute missing from the definition leaves the field as it is, so defaults such as
    // useFont being true survive.
    const auto readBool = [reader](const char *name, bool &field) {
        const QString attribute = QLatin1String(name);
        if (reader->isAttrib(attribute))
            field = reader->attribToBool(attribute);
    };
    readBool("useFont", d->useFont);
    readBool("sizeFix", d->sizeFix);
    readBool("defPosAndSize", d->defPosAndSize);
    readBool("plain", d->plain);
    readBool("markdown", d->markdown);
    reader->readColor(QStringLiteral("forecolor"), d->foreColor);
    // A missing or unreadable colour falls back to black.
    if (!d->foreColor.isValid())
        d->foreColor = Qt::black;
    // The inner text, child elements included, is either the content itself or the name of where
    // the content comes from, depending on the resource.
    const QString text = reader->readElementText(QXmlStreamReader::IncludeChildElements);
    switch (d->resource) {
    // Static and template text is the HTML itself and is loaded at once.
    case StaticResource:
    case TemplateResource:
        d->content = text;
        setContent(text);
        break;
    // Here the text names a column, a parameter or a column holding a file name or URL, and the
    // evaluator loads the content row by row.
    case DataSourceResource:
    case FileFromDataSourceResource:
    case ParameterResource:
    case UrlFromDataSourceResource:
        setText(text);
        break;
    case FileResource: {
        setText(text);
        // A file that is missing or does not open leaves content and document unchanged; otherwise
        // it is read as UTF-8.
        QFile file(expandedPath(text));
        if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            d->content = QString::fromUtf8(file.readAll());
            setContent(d->content);
        }
        break;
    }
    case UrlResource: {
        setText(text);
        // The download is synchronous, so reading the definition waits for it.
        RKReportHttpClient client;
        client.downloadSync(text);
        const QByteArray &bytes = client.data();
        // Bytes from the first NUL on are dropped, so "ab\0cd" gives "ab".
        const int zero = bytes.indexOf('\0');
        d->content = QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
        client.clear();
        setContent(d->content);
        break;
    }
    // Other resources keep only what the base class read.
    default:
        break;
    }
    return !reader->hasError();
}

void RKReportTextItem::write(RKReportXMLWriter *writer)
{
    RKReportTextData *d = textData();
    writer->writeStartElement(d->tagName);
    RKReportItem::write(writer);
    // useFont is always written because its default is true; the other flags default to false, so
    // they are written only when set, and read leaves absent ones false.
    writer->writeAttribute(QStringLiteral("useFont"), d->useFont ? QStringLiteral("true") : QStringLiteral("false"));
    if (d->useFont) {
        writer->writeFont(d->font);
        writer->writeAttribute(QStringLiteral("forecolor"), d->foreColor.name());
    }
    const auto writeFlag = [writer](const char *name, bool on) {
        if (on)
            writer->writeAttribute(QLatin1String(name), QStringLiteral("true"));
    };
    writeFlag("sizeFix", d->sizeFix);
    writeFlag("defPosAndSize", d->defPosAndSize);
    writeFlag("plain", d->plain);
    writeFlag("markdown", d->markdown);
    // Only static and template items store their HTML; resources coded from DataSourceResource to
    // UrlFromDataSourceResource store the name they load from, and the rest store no text.
    if (d->resource == StaticResource || d->resource == TemplateResource)
        writer->writeCharacters(d->content);
    else if (d->resource >= DataSourceResource && d->resource <= UrlFromDataSourceResource)
        writer->writeCharacters(RKReportItem::text());
    writer->writeEndElement();
}

void RKReportTextItem::initNewItem()
{
    setSize(QSizeF(120, 19));
}

void RKReportTextItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    if (evaluator) {
        // Markup outputs take the evaluated text as the item's value, which htmlText returns for
        // templates; an empty result keeps the previous value.
        if (output && output->renderMode() == RKReportOutput::MarkupMode) {
            QString text;
            evaluator->evaluateTextItem(this, &text);
            if (!text.isEmpty())
                textData()->setValue(text);
        } else {
            // Other outputs let the evaluator fill the item directly.
            evaluator->evaluateTextItem(this, nullptr);
        }
    }
    RKReportItem::updateValue(output, evaluator);
}

bool RKReportTextItem::isSuppressed() const
{
    const RKReportTextData *d = textData();
    // A template counts as empty only when both its document and its value are; other items are
    // judged by their content alone.
    if (d->isTemplate)
        return d->document && d->document->isEmpty() && d->value().isNull();
    return d->content.isEmpty();
}

void RKReportTextItem::layOut(RKReportOutput *output)
{
    RKReportTextData *d = textData();
    QPaintDevice *device = output->paintDevice();
    // The layout measures fonts on the output's own device, so sizes match what will be painted
    // there.
    d->document->documentLayout()->setPaintDevice(device);
    m_layoutDpi = device ? device->logicalDpiY() : qt_defaultDpiY();
    double widthMM = d->sizeMM.width();
    // A pinned item stretches from its position to the right margin: page 210, margins 10 and 10,
    // x 30 gives 160 mm.
    if (d->pinToRight && d->reportDef) {
        const RKReportOptions &options = d->reportDef->options();
        widthMM = options.pageWidth() - options.rightMargin() - options.leftMargin() - d->posMM.x();
    }
    // At 96 dpi, 50 mm is 50 × 96 / 25.4 ≈ 189 pixels.
    const double perMM = m_layoutDpi / 25.4;
    // With sizeFix both dimensions bound the layout; otherwise only the width wraps and the height
    // grows with the text.
    if (d->sizeFix)
        d->document->setPageSize(QSizeF(widthMM * perMM, d->sizeMM.height() * perMM));
    else
        d->document->setTextWidth(widthMM * perMM);
}

void RKReportTextItem::updateRealSize(RKReportOutput *output)
{
    RKReportTextData *d = textData();
    if (d->realSizeComputed || !d->document)
        return;
    layOut(output);
    const QSizeF size = d->document->size();
    // Pixels back to mm with 0.7 mm added to the height: 378 px at 96 dpi is 100 mm, stored as
    // 100.7.
    d->realSizeMM = QSizeF(size.width() * 25.4 / m_layoutDpi, size.height() * 25.4 / m_layoutDpi + 0.7);
    // A measurement on a null output is not kept as final, so the next real output lays out again
    // on its own device.
    if (output->outputType() != RKReportOutput::NullOutput)
        d->realSizeComputed = true;
}

double RKReportTextItem::breakHeight(RKReportOutput *output, double availableMM)
{
    RKReportTextData *d = textData();
    // Negative space or no document means no part can be placed.
    if (availableMM < 0 || !d->document)
        return -1;
    if (!d->realSizeComputed)
        updateRealSize(output);
    // With no part pending, a fresh split starts at the first line of the first block.
    if (m_startBlock < 0 || m_startLine < 0) {
        m_startBlock = 0;
        m_startLine = 0;
    }
    const double toMM = 25.4 / m_layoutDpi;
    // The top document margin counts once per part, in front of the lines.
    const double margin = d->document->documentMargin() * toMM;
    double total = 0;
    bool any = false;
    QTextBlock block = d->document->findBlockByNumber(m_startBlock);
    for (int number = m_startBlock; block.isValid(); block = block.next(), ++number) {
        const QTextLayout *layout = block.layout();
        const int first = number == m_startBlock ? m_startLine : 0;
        bool stop = false;
        for (int i = first; i < layout->lineCount(); ++i) {
            const double h = lineAdvance(block, i) * toMM;
            // Only whole lines are taken, and the first line that does not fit ends the part. With
            // a 1 mm margin, 5 mm lines and 12 mm available, 6 and 11 fit but 16 does not: two
            // lines, 11 mm.
            if (margin + total + h > availableMM) {
                stop = true;
                break;
            }
            total += h;
            // The end follows each accepted line, so it marks the last line that fits.
            m_endBlock = number;
            m_endLine = i;
            any = true;
        }
        if (stop)
            break;
    }
    // When nothing fits, or the start lies past the last block, the part state is cleared and
    // isBroken turns false.
    if (!any) {
        m_startBlock = m_startLine = m_endBlock = m_endLine = -1;
        return -1;
    }
    return std::min(margin + total, availableMM);
}

void RKReportTextItem::drawPart(RKReportOutput *output, QPointF position, bool measureOnly)
{
    RKReportTextData *d = textData();
    QTextDocument *document = d->document;
    if (m_endBlock < 0) {
        // No part was chosen: everything left counts as the part.
        m_endBlock = document->blockCount() - 1;
        m_endLine = std::max(0, document->lastBlock().layout()->lineCount() - 1);
    }
    QPainter *painter = output->painter();
    // Layout pixels to device units: laid out at 96 dpi and output at 300 dpi gives a scale of
    // 3.125.
    const double toDevice = output->unitConverter().dpi() / m_layoutDpi;
    const double margin = document->documentMargin();
    // Lines start below the top document margin, as breakHeight counted it.
    position.ry() += margin * toDevice;
    const QTextBlock lastBlock = document->lastBlock();
    bool reachedEnd = false;
    int nextBlock = -1;
    int nextLine = -1;
    QTextBlock block = document->findBlockByNumber(m_startBlock);
    for (int number = m_startBlock; block.isValid() && number <= m_endBlock; block = block.next(), ++number) {
        const QTextLayout *layout = block.layout();
        const int first = number == m_startBlock ? m_startLine : 0;
        const int last = number == m_endBlock ? m_endLine : layout->lineCount() - 1;
        for (int i = first; i <= last && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (!measureOnly && painter) {
                painter->save();
                painter->translate(position);
                painter->scale(toDevice, toDevice);
                // Drawing at -line.y() cancels the line's own offset in its layout, so each line
                // lands at the running position regardless of the lines before it.
                line.draw(painter, QPointF(margin + layout->position().x(), -line.y()));
                painter->restore();
            }
            // Advances by the same per-line distance breakHeight summed, so drawn and measured
            // heights agree.
            position.ry() += lineAdvance(block, i) * toDevice;
            if (block == lastBlock && i == layout->lineCount() - 1)
                reachedEnd = true;
        }
        // The next part starts after the end line: at the next block when the end line closes its
        // block, else at the following line of the same block.
        if (number == m_endBlock) {
            if (last >= layout->lineCount() - 1) {
                nextBlock = number + 1;
                nextLine = 0;
            } else {
                nextBlock = number;
                nextLine = last + 1;
            }
        }
    }
    // Once the document's last line is passed nothing is left, so all four reset; otherwise only
    // the end is cleared, for the next breakHeight to choose.
    if (reachedEnd || nextBlock >= document->blockCount() || nextBlock < 0) {
        m_startBlock = m_startLine = m_endBlock = m_endLine = -1;
    } else {
        m_startBlock = nextBlock;
        m_startLine = nextLine;
        m_endBlock = m_endLine = -1;
    }
}

void RKReportTextItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    const QRectF rect = outputRect(output, origin);
    const int type = output->outputType();
    QPainter *painter = output->painter();
    RKReportTextData *d = textData();
    // Only these output types draw with the painter, and beforePaint lets subclasses act at the
    // rectangle's corner first.
    if (painter && d->document && ((type >= 0 && type <= 6) || type == RKReportOutput::PdfWriterOutput)) {
        beforePaint(output, rect.topLeft());
        if (d->useFont) {
            painter->setPen(d->foreColor);
            painter->setFont(d->font);
        }
        if (!d->realSizeComputed)
            updateRealSize(output);
        // A broken item draws only its chosen part; otherwise the whole document is drawn, scaled
        // from layout dpi to output dpi.
        if (isBroken()) {
            drawPart(output, rect.topLeft(), false);
        } else {
            painter->save();
            painter->translate(rect.topLeft());
            const double toDevice = output->unitConverter().dpi() / m_layoutDpi;
            painter->scale(toDevice, toDevice);
            d->document->drawContents(painter);
            painter->restore();
        }
    } else if (isBroken()) {
        drawPart(output, rect.topLeft(), true);
    }
    // Every output gets the item and its rectangle, whether or not it was painted here.
    output->renderItem(this, rect);
}

void RKReportTextItem::skipPaint(RKReportOutput *output, const QPointF &origin)
{
    // A skipped item moves its part position on without drawing, so later pages stay in line.
    if (isBroken())
        drawPart(output, outputRect(output, origin).topLeft(), true);
}

// In the editor: a dotted frame, then the document clipped to the item, or a placeholder naming
// the resource when there is nothing to show.
void RKReportTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const RKReportTextData *d = textData();
    const QRectF rect(QPointF(0, 0), size());
    painter->setPen(QPen(Qt::darkGray, 0, Qt::DotLine));
    painter->drawRect(rect);
    if (d->useFont) {
        painter->setFont(d->font);
        painter->setPen(d->foreColor);
    }
    if (!d->document || d->document->isEmpty()) {
        QString placeholder;
        switch (d->resource) {
        case StaticResource:
            placeholder = QStringLiteral("Html text");
            break;
        case DataSourceResource:
            placeholder = QObject::tr("Text data column (%1)").arg(RKReportItem::text());
            break;
        case FileResource:
            placeholder = QObject::tr("File (%1)").arg(RKReportItem::text());
            break;
        case FileFromDataSourceResource:
            placeholder = QObject::tr("File name column (%1)").arg(RKReportItem::text());
            break;
        case ParameterResource:
            placeholder = QObject::tr("Parameter (%1)").arg(RKReportItem::text());
            break;
        case UrlResource:
            placeholder = QObject::tr("URL (%1)").arg(RKReportItem::text());
            break;
        case UrlFromDataSourceResource:
            placeholder = QObject::tr("URL column (%1)").arg(RKReportItem::text());
            break;
        case InternalResource:
            placeholder = QObject::tr("Custom QTextDocument from report->document()");
            break;
        default:
            break;
        }
        // TextWrapAnywhere lets long names break mid-word inside the frame.
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, placeholder);
    } else {
        painter->save();
        painter->setClipRect(rect);
        d->document->drawContents(painter, rect);
        painter->restore();
    }
    paintHandles(painter);
}
