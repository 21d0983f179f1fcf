/*
 * Lays out, paints, reads and writes report labels, and adds fields that show an evaluated value.
 * A label keeps one text per language code in its translations and shows the one for the report's
 * current language. A field shows its displayText, which the value formatter builds from the value
 * and the field's format settings. For output, updateValue applies the conditional format,
 * updateRealSize measures the text through the same cached QTextLayout that drawTextLayout later
 * draws, and paintToOutput paints. saveFormat records the formatting read from the file, and
 * restoreFormat returns to it when a conditional format fails to parse.
 */
#include "reportkit/reportlabelitem.h"

#include "reportkit/reportconditionalformat.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QSharedPointer>
#include <QTextLayout>
#include <QTime>

#include <cmath>

// The texts an item has laid out for one font, device resolution, width and flag set. A report prints
// the same values again and again (a student's name on each of the student's rows, topics, levels,
// small numbers): each is laid out and shaped once and drawn from the layout after that.
class RKReportTextLayouts
{
public:
    // One cached layout and the size measured when it was built.
    struct Entry
    {
        // Shared so that the entry and the layout it holds can be copied inside the hash without
        // laying the text out again.
        QSharedPointer<QTextLayout> layout;
        // Widest natural line width and total height of all lines, in device pixels.
        QSizeF size;
    };
    // Bounded: a run over many different values starts again rather than growing.
    static constexpr int kMaxEntries = 256;

    // The key for the whole cache: when the font, resolution, width or flags differ from the
    // previous call, every entry is dropped.
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    // -1 and the zero resolutions only mark a key that has not been set yet; the first real call
    // replaces them.
    qreal width = -1;
    int flags = 0;
    // Keyed by the display text as given, before newlines are turned into line separators.
    QHash<QString, Entry> entries;
};

// ---- formatter

void RKReportValueFormatter::format(QString &text) const
{
    // Types not listed here, such as images, give an empty text.
    switch (type) {
    case RKReportData::Text:
        text = plainText();
        break;
    case RKReportData::Number:
        text = formatNumber();
        break;
    case RKReportData::Date:
        text = formatDate();
        break;
    case RKReportData::DateTime:
        text = formatDateTime();
        break;
    case RKReportData::Time:
        text = formatTime();
        break;
    case RKReportData::Bool:
        text = formatBool();
        break;
    default:
        text.clear();
        break;
    }
    // The formatted value fills the pattern's lowest %n marker, e.g. arg "%1 kg" with text "5"
    // gives "5 kg".
    if (!arg.isEmpty() && arg.contains(QLatin1Char('%')))
        text = arg.arg(text);
    // Pads to numChars with fillChar but never cuts, e.g. numChars 5, fill '0', right-aligned "42"
    // gives "00042". With neither left nor right alignment set, nothing is padded.
    if (numChars > 0) {
        if (alignment & Qt::AlignLeft)
            text = text.leftJustified(numChars, fillChar);
        else if (alignment & Qt::AlignRight)
            text = text.rightJustified(numChars, fillChar);
    }
}

// Wraps format() for callers that want the text returned.
QString RKReportValueFormatter::text() const
{
    QString result;
    format(result);
    return result;
}

QString RKReportValueFormatter::formatNumber() const
{
    // Checked before any formatting; a value that does not convert to a number also reads as 0 and
    // is blanked.
    if (blankIfZero && value.toDouble() == 0.0)
        return QString();
    // Without formatting, the value's own string form is used and the width, format and precision
    // settings are ignored.
    if (!formatting)
        return value.toString();
    // %L1 adds the locale's digit grouping and decimal sign.
    const QString pattern = localized ? QStringLiteral("%L1") : QStringLiteral("%1");
    // For example 1234.5 with width 10, format 'f', precision 2 and a space fill gives "
    // 1234.50".
    return pattern.arg(value.toDouble(), numWidth, format_, precision, fillChar);
}

QString RKReportValueFormatter::formatDate() const
{
    const QDate date = value.toDate();
    // An empty format falls back to the default locale's short date form.
    return dateFormat.isEmpty() ? QLocale().toString(date, QLocale::ShortFormat) : date.toString(dateFormat);
}

QString RKReportValueFormatter::formatDateTime() const
{
    const QDateTime dateTime = value.toDateTime();
    return dateFormat.isEmpty() ? QLocale().toString(dateTime, QLocale::ShortFormat)
                                : dateTime.toString(dateFormat);
}

QString RKReportValueFormatter::formatTime() const
{
    // A format such as "mm:ss|s" treats the value as a count of units. The part before the bar is
    // the QTime format, and the part after it names the unit.
    const int bar = dateFormat.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return value.toTime().toString(dateFormat);
    const QString timeFormat = dateFormat.left(bar).trimmed();
    const QString unit = dateFormat.mid(bar + 1).trimmed();
    const qint64 count = value.toLongLong();
    qint64 msecs = 0;
    // The unit letters are tried in the order s, z, m, h, so the first of these found in the unit
    // text decides. A unit with none of them gives an empty text.
    if (unit.contains(QLatin1Char('s')))
        msecs = count * 1000;
    else if (unit.contains(QLatin1Char('z')))
        msecs = count;
    else if (unit.contains(QLatin1Char('m')))
        msecs = count * 60000;
    else if (unit.contains(QLatin1Char('h')))
        msecs = count * 3600000;
    else
        return QString();
    // The count wraps within one day. For example, 90 seconds with "mm:ss" gives "01:30", and
    // 90000 seconds gives 3600000 ms after the modulo, which is one o'clock.
    return QTime(0, 0).addMSecs(int(msecs % 86400000)).toString(timeFormat);
}

QString RKReportValueFormatter::formatBool() const
{
    // Translated words, not the value's raw form.
    return value.toBool() ? tr("true") : tr("false");
}

// ---- label

RKReportLabelItem::RKReportLabelItem(int objectType, RKReportDef *def, QGraphicsItem *parent) : RKReportItem(parent)
{
    // Only a plain label builds its own data here. The field's constructor runs after this one and
    // installs field data instead.
    if (objectType == LabelItem) {
        auto *data = new RKReportLabelData;
        data->objectType = LabelItem;
        data->tagName = QStringLiteral("label");
        data->setDataType(RKReportData::Text);
        setItemData(data);
        // New items start with the report's default font.
        if (def)
            data->font = def->options().font();
        // Records the starting formatting as the baseline that restoreFormat goes back to.
        saveFormat();
    }
    setReportDef(def);
}

RKReportLabelItem::~RKReportLabelItem() = default;

int RKReportLabelItem::textFlags() const
{
    // These flags are used for drawing and measuring, and they are part of the layout cache key,
    // so changing alignment or wrapping drops the cache.
    return labelData()->alignment | (labelData()->wordBreak ? int(Qt::TextWordWrap) : 0);
}

QString RKReportLabelItem::displayText() const
{
    // A field shows its evaluated and formatted text, and a label shows its text for the current
    // language.
    if (itemType() == FieldItem)
        return labelData()->displayText;
    if (itemType() == LabelItem)
        return text();
    return QString();
}

QString RKReportLabelItem::text() const
{
    const RKReportLabelData *d = labelData();
    const RKReportDef *def = reportDef();
    // Without a report definition, only the "00" entry is looked up.
    const QString code = def ? def->options().languageCode() : QStringLiteral("00");
    QString result = d->translations.value(code);
    // When the full code has no text and the language role is 0, the lookup retries with the
    // code's first two characters, e.g. "de_CH" falls back to "de". There is no further fallback,
    // so a missing entry gives an empty text.
    if (result.isEmpty() && (!def || def->options().langRole() == 0))
        result = d->translations.value(code.left(2));
    return result;
}

// Stores the text both in the base item and under a language code. An empty language means the
// report's current one, or "00" without a report.
void RKReportLabelItem::setText(const QString &text, const QString &language)
{
    RKReportItem::setText(text);
    QString code = language;
    if (code.isEmpty())
        code = reportDef() ? reportDef()->options().languageCode() : QStringLiteral("00");
    labelData()->translations.insert(code, text);
}

void RKReportLabelItem::adjustSize()
{
    // Outside a scene there is nothing to resize.
    if (!scene())
        return;
    const QRectF rect = textRect();
    const QSizeF current = size();
    // Only grows: each side becomes the larger of the current size and the text's bounding size.
    setSize(QSizeF(std::max(current.width(), rect.width()), std::max(current.height(), rect.height())));
}

QRectF RKReportLabelItem::textRect() const
{
    // Measured with the design font and no paint device, inside the item's current size.
    const QFontMetricsF metrics(labelData()->font);
    const QRectF start(QPointF(0, 0), size());
    return metrics.boundingRect(start, textFlags(), displayText());
}

const QTextLayout &RKReportLabelItem::textLayout(QPaintDevice *device, const QFont &font, qreal width,
                                                 QSizeF *size) const
{
    // Created on first use, since the method is const and the cache is only a speed-up.
    if (!m_layouts)
        m_layouts = std::make_unique<RKReportTextLayouts>();
    RKReportTextLayouts &cache = *m_layouts;
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    const int flags = textFlags();
    // Any change of key empties the cache and records the new key, so the entries always match the
    // current font, resolution, width and flags.
    if (cache.dpiX != dpiX || cache.dpiY != dpiY || cache.width != width || cache.flags != flags || cache.font != font) {
        cache.entries.clear();
        cache.font = font;
        cache.dpiX = dpiX;
        cache.dpiY = dpiY;
        cache.width = width;
        cache.flags = flags;
    }
    const QString text = displayText();
    auto it = cache.entries.constFind(text);
    if (it == cache.entries.constEnd()) {
        // At 256 entries the whole cache is dropped before the new text is added.
        if (cache.entries.size() >= RKReportTextLayouts::kMaxEntries)
            cache.entries.clear();
        QString shown = text;
        // Each newline becomes a QChar::LineSeparator so that the layout breaks lines there.
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        auto layout = QSharedPointer<QTextLayout>::create(shown, font, device);
        QTextOption option;
        const bool wrap = flags & Qt::TextWordWrap;
        // Only word-wrapped items break within a line, at word boundaries or anywhere if a word is
        // too long.
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
        layout->setTextOption(option);
        // The shaped glyphs stay with the layout, so drawing it again shapes nothing.
        layout->setCacheEnabled(true);
        const qreal leading = (device ? QFontMetricsF(font, device) : QFontMetricsF(font)).leading();
        // Starting at minus the leading puts leading only between lines. For example, two lines of
        // ascent plus descent 12 with leading 2 give the first line at 0, the second at 14, and a
        // height of 26.
        qreal height = -leading;
        qreal widest = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // Without wrapping, the width is so large that a line ends only at a line separator. A
            // negative width is clamped to 0.
            line.setLineWidth(wrap ? qMax<qreal>(0, width) : 0x01000000);
            height += leading;
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            widest = qMax(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        // The height is kept at 0 or more so that text with no lines does not report the negative
        // leading.
        it = cache.entries.insert(text, {layout, QSizeF(widest, qMax<qreal>(0, height))});
    }
    // The returned reference points into the cache and holds only until a later call clears or
    // refills it, so callers use it at once.
    if (size)
        *size = it->size;
    return *it->layout;
}

void RKReportLabelItem::drawTextLayout(QPainter *painter, QPaintDevice *device, const QFont &font,
                                       const QRectF &rect) const
{
    QSizeF size;
    // Fetches or builds the layout for the rectangle's width, together with its measured block
    // size.
    const QTextLayout &layout = textLayout(device, font, rect.width(), &size);
    const int alignment = labelData()->alignment;
    qreal top = rect.top();
    // Vertical alignment places the whole text block; lines keep their layout offsets below it.
    if (alignment & Qt::AlignBottom)
        top = rect.bottom() - size.height();
    else if (alignment & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - size.height()) / 2;
    // What does not fit is cut at the rectangle, as before; what fits (to a pixel) is drawn unclipped.
    const qreal slack = 1.0;
    // For example, in a 100-pixel-wide rectangle text 100.6 pixels wide is drawn unclipped, but
    // text 101.5 pixels wide is clipped.
    const bool overflows = size.width() > rect.width() + slack || size.height() > rect.height() + slack;
    if (overflows) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    // Each line is aligned horizontally on its own by its advance, so lines of a wrapped centred
    // text are centred one by one.
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal left = rect.left();
        if (alignment & Qt::AlignRight)
            left = rect.right() - line.horizontalAdvance();
        else if (alignment & Qt::AlignHCenter)
            left = rect.left() + (rect.width() - line.horizontalAdvance()) / 2;
        line.draw(painter, QPointF(left, top));
    }
    if (overflows)
        painter->restore();
}

QRectF RKReportLabelItem::outputTextArea(RKReportOutput *output) const
{
    const RKReportLabelData *d = labelData();
    const RKReportUnitConverter &converter = output->unitConverter();
    // The item's own position and size, converted from millimetres to output pixels.
    QRectF rect(converter.mmToPixelPoint(d->posMM), converter.mmToPixelSize(d->sizeMM));
    if (const RKReportDef *def = reportDef()) {
        const RKReportOptions &options = def->options();
        // The left edge moves to the left margin while the right edge stays. For example, a right
        // edge at 500 with a margin at 40 gives x 40 and width 460.
        if (d->pinToLeft) {
            const double left = converter.mmToRealPixel(options.leftMargin());
            rect.setWidth(rect.right() - left);
            rect.moveLeft(left);
        }
        // The width runs to the right margin: page width minus both margins minus the item's x,
        // e.g. 210 − 10 − 10 − 20 = 170 mm. This replaces any width set by the left pin, but the
        // left edge stays where it is.
        if (d->pinToRight)
            rect.setWidth(converter.mmToRealPixel(options.pageWidth() - options.rightMargin() - options.leftMargin()
                                                  - d->posMM.x()));
    }
    return rect;
}

QRectF RKReportLabelItem::outputTextRect(RKReportOutput *output) const
{
    // The width is the text's natural width and the height is the layout's height, measured at the
    // area's width and with the output's device.
    const QRectF area = outputTextArea(output);
    QSizeF size;
    textLayout(output->paintDevice(), labelData()->font, area.width(), &size);
    QRectF bound(area.topLeft(), size);
    // Adds 0.7 mm below the text.
    bound.setHeight(bound.height() + output->unitConverter().mmToPixel(0.7));
    return bound;
}

void RKReportLabelItem::updateRealSize(RKReportOutput *output)
{
    RKReportLabelData *d = labelData();
    // Only items whose size follows their text or pins are measured, and only once until
    // realSizeComputed is cleared again.
    if (!(d->autoHeight || d->pinToLeft || d->pinToRight) || d->realSizeComputed)
        return;
    // The height follows the text; the width stays the item's (or its pins'), so the text keeps its
    // alignment and wraps in the width it was laid out for.
    const QSizeF size(outputTextArea(output).width(), outputTextRect(output).height());
    d->realSizeMM = output->unitConverter().pixelToMMSize(size);
    // A measurement on a null output does not count, so the first real output measures again.
    if (output->outputType() != RKReportOutput::NullOutput)
        d->realSizeComputed = true;
}

bool RKReportLabelItem::read(RKReportXMLReader *reader)
{
    // Base attributes are read first, then the label's formatting attributes.
    RKReportItem::read(reader);
    RKReportLabelData *d = labelData();
    reader->readFont(d->font);
    d->alignment = reader->readAlignment();
    if (reader->isAttrib(QStringLiteral("rotation")))
        d->rotation = reader->attribToInt(QStringLiteral("rotation"));
    if (reader->isAttrib(QStringLiteral("wordbreak")))
        d->wordBreak = reader->attribToBool(QStringLiteral("wordbreak"));
    // An unreadable colour keeps the one held.
    const auto readColor = [reader](const char *name, QColor &color) {
        const QString attribute = QLatin1String(name);
        if (!reader->isAttrib(attribute))
            return;
        const QColor read(reader->attribValue(attribute));
        if (read.isValid())
            color = read;
    };
    readColor("forecolor", d->foreColor);
    readColor("backcolor", d->backColor);
    if (reader->isAttrib(QStringLiteral("bgMode")))
        d->backgroundMode = reader->attribValue(QStringLiteral("bgMode")) == QLatin1String("tr") ? 0 : 1;
    const auto readBool = [reader](const char *name, bool &field) {
        const QString attribute = QLatin1String(name);
        if (reader->isAttrib(attribute))
            field = reader->attribToBool(attribute);
    };
    readBool("bgDesign", d->backgroundInDesign);
    readBool("hideRepeated", d->hideRepeated);
    readBool("tr", d->translated);
    readBool("cf", d->conditionalFormat);
    if (reader->isAttrib(QStringLiteral("fillchar"))) {
        // Only the first character counts, and one beyond Latin-1 becomes a null character.
        const QChar c = reader->attribValue(QStringLiteral("fillchar")).at(0);
        d->fillChar = c.unicode() <= 255 ? c : QChar();
    }
    // Hook for subclass attributes; the field reads its type and format settings here.
    readExtra(reader);
    // Cleared so that the element's content replaces the translations rather than adding to them.
    d->translations.clear();
    readContent(reader);
    // The formatting just read becomes the baseline for restoreFormat.
    saveFormat();
    return !reader->hasError();
}

void RKReportLabelItem::readContent(RKReportXMLReader *reader)
{
    // One pass over the element: its text, "tr" and "cf" children and parameter children.
    RKReportLabelData *d = labelData();
    QString plain;
    bool hasTranslations = false;
    // Stops at this element's end tag; nested elements are each consumed whole, so their end tags
    // never reach this check.
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isEndElement())
            break;
        if (reader->isCharacters()) {
            plain += reader->text();
        } else if (reader->isStartElement()) {
            const QStringRef name = reader->name();
            if (name == QLatin1String("tr")) {
                QString language = reader->attribValue(QStringLiteral("lang"));
                if (language.isEmpty())
                    language = QStringLiteral("00");
                // A "tr" without a language is stored under the neutral code "00", which matches
                // what writeContent omits.
                setText(reader->readElementText(QXmlStreamReader::SkipChildElements), language);
                hasTranslations = true;
            } else if (name == QLatin1String("cf")) {
                d->cfCode = reader->readElementText(QXmlStreamReader::SkipChildElements);
            } else if (name == QLatin1String("par") || name == QLatin1String("parameter")) {
                reader->readParameter(parameters());
            } else {
                // Unknown children are skipped so that their text does not join the plain text.
                reader->skipElement();
            }
        }
    }
    // Plain text counts only when there are no "tr" children and the item is not marked
    // translated. It is stored under the current language, and it is trimmed when conditional
    // formatting is on, since the text then sits among child elements.
    if (!hasTranslations && !d->translated)
        setText(d->conditionalFormat ? plain.trimmed() : plain, QString());
    // A "cf" child turns conditional formatting on even without the "cf" attribute.
    if (!d->cfCode.isEmpty())
        d->conditionalFormat = true;
}

void RKReportLabelItem::write(RKReportXMLWriter *writer)
{
    RKReportLabelData *d = labelData();
    writer->writeStartElement(d->tagName);
    // A field names its source by "ftype"; a "resource" beside it would read back as a template.
    const int resource = d->resource;
    // Temporarily set so the base write omits the resource; it is restored right after.
    if (itemType() == FieldItem)
        d->resource = StaticResource;
    RKReportItem::write(writer);
    d->resource = resource;
    writer->writeFont(d->font);
    writer->writeAlignment(d->alignment);
    if (d->rotation != 0)
        writer->writeInt(QStringLiteral("rotation"), d->rotation);
    if (d->wordBreak)
        writer->writeAttribute(QStringLiteral("wordbreak"), QStringLiteral("true"));
    // Defaults are omitted: black text, no background colour unless it is used, and a space or
    // null fill character.
    if (d->foreColor != QColor(Qt::black))
        writer->writeAttribute(QStringLiteral("forecolor"), d->foreColor.name());
    if (d->backgroundMode == 1)
        writer->writeAttribute(QStringLiteral("bgMode"), QStringLiteral("fb"));
    if (d->backgroundMode == 1 || d->backgroundInDesign)
        writer->writeAttribute(QStringLiteral("backcolor"), d->backColor.name());
    if (d->backgroundInDesign)
        writer->writeAttribute(QStringLiteral("bgDesign"), QStringLiteral("true"));
    if (d->hideRepeated)
        writer->writeAttribute(QStringLiteral("hideRepeated"), QStringLiteral("true"));
    if (!d->fillChar.isSpace() && !d->fillChar.isNull())
        writer->writeAttribute(QStringLiteral("fillchar"), QString(d->fillChar));
    // Recomputed from the data, so the flag on file always matches the translations: it is off
    // when there are none or when there is only a "00" entry.
    d->translated = !(d->translations.isEmpty()
                      || (d->translations.size() == 1 && d->translations.contains(QStringLiteral("00"))));
    if (d->translated)
        writer->writeAttribute(QStringLiteral("tr"), QStringLiteral("1"));
    // Likewise, the conditional-format flag follows whether cf code is present.
    d->conditionalFormat = !d->cfCode.isEmpty();
    if (d->conditionalFormat)
        writer->writeAttribute(QStringLiteral("cf"), QStringLiteral("1"));
    writeExtra(writer);
    if (hasParameters()) {
        writer->writeAttribute(QStringLiteral("hasParameters"), QStringLiteral("true"));
        writer->writeParameters(parameters());
        // With parameter children the text goes into "tr" children too.
        writeContent(writer);
    } else if (d->translated || d->conditionalFormat) {
        writeContent(writer);
    } else {
        // A single untranslated text is written as plain characters: the "00" entry, or the base
        // text if there is none.
        writer->writeCharacters(d->translations.value(QStringLiteral("00"), RKReportItem::text()));
    }
    writer->writeEndElement();
}

void RKReportLabelItem::writeContent(RKReportXMLWriter *writer)
{
    const RKReportLabelData *d = labelData();
    // Sorted so that the same translations always give the same file.
    QStringList languages = d->translations.keys();
    languages.sort();
    for (const QString &language : languages) {
        const QString text = d->translations.value(language);
        // Empty translations are not written, so they read back as missing.
        if (text.isEmpty())
            continue;
        writer->writeStartElement(QStringLiteral("tr"));
        if (language != QLatin1String("00"))
            writer->writeAttribute(QStringLiteral("lang"), language);
        writer->writeCharacters(text);
        writer->writeEndElement();
    }
    if (d->conditionalFormat)
        writer->writeTextElement(QStringLiteral("cf"), d->cfCode);
}

void RKReportLabelItem::initNewItem()
{
    // Default size and text for an item newly placed in the designer.
    setSize(QSizeF(120, 18));
    setText(QObject::tr("Text label"));
}

// Copies the formatting that conditional formats may change into the saved fields.
void RKReportLabelItem::saveFormat()
{
    RKReportLabelData *d = labelData();
    d->savedForeColor = d->foreColor;
    d->savedBackColor = d->backColor;
    d->savedFont = d->font;
    d->savedBackgroundMode = d->backgroundMode;
    d->savedBackgroundInDesign = d->backgroundInDesign;
    d->savedAlignment = d->alignment;
}

// Reverses saveFormat.
void RKReportLabelItem::restoreFormat()
{
    RKReportLabelData *d = labelData();
    d->foreColor = d->savedForeColor;
    d->backColor = d->savedBackColor;
    d->font = d->savedFont;
    d->backgroundMode = d->savedBackgroundMode;
    d->backgroundInDesign = d->savedBackgroundInDesign;
    d->alignment = d->savedAlignment;
}

void RKReportLabelItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    RKReportLabelData *d = labelData();
    // Parsing starts from the current font, and only the properties the format sets are changed.
    // Any others keep whatever an earlier value left them.
    if (d->conditionalFormat && evaluator) {
        RKReportConditionalFormat format;
        format.setFont(d->font);
        if (format.parse(d->cfCode, evaluator)) {
            if (format.fontChanged())
                d->font = format.font();
            if (format.colorSet())
                d->foreColor = format.color();
            if (format.backColorSet())
                d->backColor = format.backColor();
        } else {
            // A failed parse returns to the formatting read from the file.
            restoreFormat();
        }
        // The font may have changed, so the real size is measured again.
        d->realSizeComputed = false;
    }
    RKReportItem::updateValue(output, evaluator);
}

void RKReportLabelItem::afterEvaluation(RKReportEvaluator *evaluator)
{
    RKReportItem::afterEvaluation(evaluator);
    // The cf code's assignments run once evaluation is done.
    if (labelData()->conditionalFormat)
        runAssignments(labelData()->cfCode, evaluator);
}

bool RKReportLabelItem::isSuppressed() const
{
    // A label with no text in the current language is not printed.
    return text().isEmpty();
}

void RKReportLabelItem::rotatePainter(QPainter *painter, const QPointF &topLeft, const QSizeF &size) const
{
    const int angle = labelData()->rotation;
    // Rotation is about a point moved from the top-left corner by half the height times the sine
    // of the angle, along both axes. For example, at 90° the pivot is half the height right of and
    // below the corner.
    const float s = std::sin(float(angle) * 3.14159f / 180.0f);
    const double k = size.height() * double(s) * 0.5;
    const QPointF middle = topLeft + QPointF(k, k);
    painter->translate(middle);
    painter->rotate(angle);
    painter->translate(-middle);
    // These three angles get a further shift; any other angle is only rotated.
    switch (angle) {
    case 180:
        painter->translate(-size.width(), -size.height());
        break;
    case 270:
        painter->translate(-size.width(), 0);
        break;
    case 315:
        painter->translate(-0.5 * size.width(), 2 * size.height());
        break;
    default:
        break;
    }
}

void RKReportLabelItem::paintToOutput(RKReportOutput *output, const QPointF &origin)
{
    // Only the output types listed below are painted here; every output still gets renderItem at
    // the end.
    const QRectF rect = outputRect(output, origin);
    const int type = output->outputType();
    QPainter *painter = output->painter();
    if (painter && ((type >= 0 && type <= 6) || type == RKReportOutput::PdfWriterOutput)) {
        const RKReportLabelData *d = labelData();
        QFont font = d->font;
        adjustFont(font, output);
        // Rotated text is drawn with the painter's font and drawText rather than the cached
        // layout. The font is set before save so that it stays after restore.
        if (d->rotation != 0) {
            painter->setFont(font);
            painter->save();
            rotatePainter(painter, rect.topLeft(), outputTextRect(output).size());
        }
        // Mode 1 fills the rectangle with the background colour before the text is drawn.
        if (d->backgroundMode == 1) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QBrush(d->backColor));
            painter->drawRect(rect);
        }
        painter->setPen(d->foreColor);
        if (d->rotation != 0) {
            painter->drawText(rect, textFlags(), displayText());
            painter->restore();
        } else if (!displayText().isEmpty()) {
            // The layout carries its font: the painter's font is not touched.
            drawTextLayout(painter, output->paintDevice(), font, rect);
        }
    }
    // Called for every output, painted or not.
    output->renderItem(this, rect);
}

void RKReportLabelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const RKReportLabelData *d = labelData();
    painter->setFont(d->font);
    // Design view only: a dotted frame, red for fields and dark gray for labels.
    painter->setPen(QPen(itemType() == FieldItem ? Qt::red : Qt::darkGray, 0, Qt::DotLine));
    // The background shows in design when it prints or when bgDesign asks for it.
    painter->setBrush(d->backgroundMode == 1 || d->backgroundInDesign ? QBrush(d->backColor) : QBrush());
    const QRectF rect(QPointF(0, 0), size());
    painter->drawRect(rect);
    // A one-pixel inset keeps the text off the left edge of the frame.
    const QRectF textArea = rect.adjusted(1, 0, 0, 0);
    painter->setPen(QPen(d->foreColor, 1));
    painter->save();
    if (d->rotation != 0) {
        painter->setClipRect(textArea);
        rotatePainter(painter, textArea.topLeft(), textRect().size());
    }
    QString shown = text();
    // A field with a description shows it, followed by its source text in parentheses.
    if (itemType() == FieldItem && !d->description.isEmpty())
        shown = d->description + QStringLiteral(" (") + text() + QLatin1Char(')');
    painter->drawText(textArea, textFlags(), shown);
    painter->restore();
    paintHandles(painter);
}

// ---- field

RKReportFieldItem::RKReportFieldItem(RKReportDef *def, QGraphicsItem *parent) : RKReportLabelItem(FieldItem, def, parent)
{
    // The base constructor made no data for a field, so the field data is installed here.
    auto *data = new RKReportFieldData;
    data->objectType = FieldItem;
    data->tagName = QStringLiteral("field");
    data->setDataType(RKReportData::Text);
    data->resource = DataSourceResource;
    // Fields get a light background colour, which is seen in design only when bgDesign is set.
    data->backColor = QColor(210, 210, 255);
    if (def)
        data->font = def->options().font();
    setItemData(data);
    setReportDef(def);
    saveFormat();
}

void RKReportFieldItem::initNewItem()
{
    setSize(QSizeF(120, 18));
    setText(QObject::tr("Field"));
}

QList<int> RKReportFieldItem::allowedResources() const
{
    return {DataSourceResource, ParameterResource, VariableResource, SystemVariableResource, ExpressionResource,
            TemplateResource};
}

int RKReportFieldItem::resourceFromFieldType(const QString &word)
{
    // Any unknown word, including "ds", gives the data source.
    if (word == QLatin1String("par"))
        return ParameterResource;
    if (word == QLatin1String("var"))
        return VariableResource;
    if (word == QLatin1String("sys"))
        return SystemVariableResource;
    if (word == QLatin1String("exp"))
        return ExpressionResource;
    if (word == QLatin1String("tpl"))
        return TemplateResource;
    return DataSourceResource;
}

// The reverse of resourceFromFieldType. An unknown resource gives an empty name, and writeExtra
// then omits "ftype".
QString RKReportFieldItem::fieldTypeName(int resource)
{
    switch (resource) {
    case DataSourceResource:
        return QStringLiteral("ds");
    case ParameterResource:
        return QStringLiteral("par");
    case VariableResource:
        return QStringLiteral("var");
    case SystemVariableResource:
        return QStringLiteral("sys");
    case ExpressionResource:
        return QStringLiteral("exp");
    case TemplateResource:
        return QStringLiteral("tpl");
    default:
        return QString();
    }
}

void RKReportFieldItem::readExtra(RKReportXMLReader *reader)
{
    RKReportFieldData *d = fieldData();
    if (reader->isAttrib(QStringLiteral("type")))
        d->setDataTypeName(reader->attribValue(QStringLiteral("type")));
    if (reader->isAttrib(QStringLiteral("ftype")))
        d->resource = resourceFromFieldType(reader->attribValue(QStringLiteral("ftype")));
    if (reader->isAttrib(QStringLiteral("formatting")))
        d->formatting = reader->attribToBool(QStringLiteral("formatting"));
    if (reader->isAttrib(QStringLiteral("numwidth")))
        d->numWidth = reader->attribToInt(QStringLiteral("numwidth"));
    if (reader->isAttrib(QStringLiteral("format"))) {
        const QChar c = reader->attribValue(QStringLiteral("format")).at(0);
        // A format character beyond one byte becomes '\0'.
        d->format = c.unicode() < 256 ? char(c.unicode()) : '\0';
    }
    if (reader->isAttrib(QStringLiteral("precision")))
        d->precision = reader->attribToInt(QStringLiteral("precision"));
    if (reader->isAttrib(QStringLiteral("dateFormat")))
        d->dateFormat = reader->attribValue(QStringLiteral("dateFormat"));
    if (reader->isAttrib(QStringLiteral("localized")))
        d->localized = reader->attribToBool(QStringLiteral("localized"));
    if (reader->isAttrib(QStringLiteral("blankifzero")))
        d->blankIfZero = reader->attribToBool(QStringLiteral("blankifzero"));
    if (reader->isAttrib(QStringLiteral("arg")))
        d->arg = reader->attribValue(QStringLiteral("arg"));
    if (reader->isAttrib(QStringLiteral("numChars")))
        d->numChars = reader->attribToInt(QStringLiteral("numChars"));
}

void RKReportFieldItem::writeExtra(RKReportXMLWriter *writer)
{
    const RKReportFieldData *d = fieldData();
    // The data type is always written. Number settings are written only for numbers, and the date
    // format only for date and time types, although readExtra accepts them on any type.
    writer->writeAttribute(QStringLiteral("type"), d->dataTypeName());
    const QString ftype = fieldTypeName(d->resource);
    if (!ftype.isEmpty())
        writer->writeAttribute(QStringLiteral("ftype"), ftype);
    const int type = d->dataType();
    if (type == RKReportData::Number) {
        // Width, format, precision and localization are written only when formatting is on.
        if (d->formatting) {
            writer->writeAttribute(QStringLiteral("formatting"), QStringLiteral("true"));
            writer->writeInt(QStringLiteral("numwidth"), d->numWidth);
            writer->writeAttribute(QStringLiteral("format"), QString(QLatin1Char(d->format)));
            writer->writeInt(QStringLiteral("precision"), d->precision);
            writer->writeAttribute(QStringLiteral("localized"),
                                   d->localized ? QStringLiteral("true") : QStringLiteral("false"));
        }
        if (d->blankIfZero)
            writer->writeAttribute(QStringLiteral("blankifzero"), QStringLiteral("true"));
    } else if (type == RKReportData::Date || type == RKReportData::DateTime || type == RKReportData::Time) {
        writer->writeAttribute(QStringLiteral("dateFormat"), d->dateFormat);
    }
    if (!d->arg.isEmpty())
        writer->writeAttribute(QStringLiteral("arg"), d->arg);
    if (d->numChars > 0)
        writer->writeInt(QStringLiteral("numChars"), d->numChars);
}

RKReportValueFormatter RKReportFieldItem::formatter() const
{
    const RKReportFieldData *d = fieldData();
    // Copies every format setting, including the label's fill character and alignment, which
    // decides the padding direction.
    RKReportValueFormatter f(d->dataType(), d->value());
    f.formatting = d->formatting;
    f.localized = d->localized;
    f.numWidth = d->numWidth;
    f.format_ = d->format;
    f.precision = d->precision;
    f.fillChar = d->fillChar;
    f.blankIfZero = d->blankIfZero;
    f.numChars = d->numChars;
    f.dateFormat = d->dateFormat;
    f.arg = d->arg;
    f.alignment = d->alignment;
    return f;
}

void RKReportFieldItem::formatValue()
{
    // Stores the formatted value as the text that displayText returns for fields.
    setDisplayText(formatter().text());
}

void RKReportFieldItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    // The value is evaluated before the conditional format and the base update run.
    if (evaluator)
        evaluator->evaluateItem(this);
    RKReportLabelItem::updateValue(output, evaluator);
}

bool RKReportFieldItem::isSuppressed() const
{
    RKReportFieldData *d = fieldData();
    bool suppressed = false;
    // Images and custom data are judged by whether the value is valid, booleans are never
    // suppressed for being empty, and everything else by empty display text.
    switch (d->dataType()) {
    case RKReportData::Image:
    case RKReportData::Custom:
        suppressed = !d->value().isValid();
        break;
    case RKReportData::Bool:
        break;
    default:
        suppressed = d->displayText.isEmpty();
        break;
    }
    // With hideRepeated, a text equal to the previous call's text is suppressed.
    if (!suppressed && d->hideRepeated)
        suppressed = d->displayText == d->lastDisplayText;
    // Updated on every call, suppressed or not, so a run of equal values shows only the first.
    // Calling twice for one value suppresses it.
    if (d->hideRepeated)
        d->lastDisplayText = d->displayText;
    return suppressed;
}
