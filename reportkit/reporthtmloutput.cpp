/*
 * Write a report as HTML and as HTML shaped for spreadsheet import. The caller drives a fixed
 * order: document begin; then, for each section, section begin, rows of cells (cell begin, a
 * render call, cell end) and section end; then document end. Each begin opens tags that its
 * matching end closes. With strategy 0 a section is one table; otherwise each row is its own
 * table. CSS rules go to a separate stream and are written only when registerCssClass has attached
 * a string to the style stream. The spreadsheet variant styles cells through inline attributes and
 * tags instead.
 */
#include "reportkit/reporthtmloutput.h"

#include "reportkit/reportbarcodeitem.h"
#include "reportkit/reportimageitem.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportsection.h"
#include "reportkit/reporttableitem.h"
#include "reportkit/reporttextitem.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

QString num(double value)
{
    // Default QString::number formatting keeps six significant digits, so 123.456789 prints as
    // 123.457.
    return QString::number(value);
}

bool isLabelKind(const RKReportItem *item)
{
    // Labels and fields both take the label path and are cast to RKReportLabelItem further on.
    return item->itemType() == RKReportItem::LabelItem || item->itemType() == RKReportItem::FieldItem;
}

// A field whose value is a number.
bool isNumericField(const RKReportItem *item)
{
    // The type is tested before the cast, so only field items are cast to RKReportFieldItem.
    return item->itemType() == RKReportItem::FieldItem
           && static_cast<const RKReportFieldItem *>(item)->fieldData()->dataType() == RKReportData::Number;
}

} // namespace

RKReportHtmlOutput::RKReportHtmlOutput(QObject *parent) : RKReportMarkupLanguageOutput(parent)
{
    setOutputType(HtmlOutput);
}

QString RKReportHtmlOutput::sectionClass(RKReportSection *section) const
{
    // A null section uses the class id of an empty string.
    return classId(section ? section->id() : QString());
}

QString RKReportHtmlOutput::styleSheetLink(const QString &reference) const
{
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(reference);
}

void RKReportHtmlOutput::writeDocumentBegin()
{
    QTextStream &d = documentStream();
    const QString br = lineBreak();
    d << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
      << br;
    d << "<html>" << br << "<head>" << br;
    d << "<meta charset=\"" << options().encoding() << "\">" << br;
    d << "<title>" << options().reportName() << "</title>" << br;
    d << options().htmlHead();
    // With no CSS file, the placeholder sits inside a style element; otherwise it stands in the
    // head by itself.
    if (cssFile().isEmpty())
        d << "<style type=\"text/css\">" << br;
    d << cssPlaceholder() << br;
    if (cssFile().isEmpty())
        d << "</style>" << br;
    d << "</head>" << br << "<body>" << br;

    QTextStream &s = cssStream();
    const RKReportUnitConverter &uc = unitConverter();
    const QFont font = options().font();
    const int printable = uc.mmToPixel(options().printableSize().width());
    s << "body{";
    QString body = options().htmlBodyStyle();
    // The {DEFAULT} token, matched in any case, is replaced by width, font and margins taken from
    // the page options. The rest of the body style is appended after them, so declarations given
    // in the options come later in the rule.
    if (body.contains(QLatin1String("{DEFAULT}"), Qt::CaseInsensitive)) {
        body.remove(QLatin1String("{DEFAULT}"), Qt::CaseInsensitive);
        s << "width:" << printable << "px;"
          << "font-family:" << font.family() << ";"
          << "font-size:" << font.pointSize() << "pt;"
          << "margin-left:" << uc.mmToPixel(options().leftMargin()) << "px;"
          << "margin-right:" << uc.mmToPixel(options().rightMargin()) << "px;"
          << "margin-top:" << uc.mmToPixel(options().topMargin()) << "px;"
          << "margin-bottom:" << uc.mmToPixel(options().bottomMargin()) << "px;";
    }
    s << body << "}" << br;
    s << "table.rkr{width:" << printable << "px;" << "border-spacing:3px;}" << br;
}

void RKReportHtmlOutput::writeDocumentEnd()
{
    documentStream() << "</body>" << lineBreak() << "</html>";
}

QString RKReportHtmlOutput::columnElements(bool cssWidths) const
{
    const int count = columnCount();
    // With no columns there is no column markup.
    if (count == 0)
        return QString();
    QString text;
    if (cssWidths)
        text += QStringLiteral("<colgroup>");
    // For widths 100, 50 and 30 with cssWidths, this gives a colgroup of three col elements styled
    // width:100px, width:50px and width:30px. Without cssWidths it gives bare col elements with
    // width attributes.
    for (int i = 0; i < count; ++i)
        text += cssWidths ? QStringLiteral("<col style=\"width:%1px\">").arg(columnWidth(i))
                          : QStringLiteral("<col width=\"%1\">").arg(columnWidth(i));
    if (cssWidths)
        text += QStringLiteral("</colgroup>");
    return text + lineBreak();
}

QString RKReportHtmlOutput::columnSpanAttribute(int columns)
{
    // A span of 1 or less writes nothing; 3 writes colspan="3".
    return columns > 1 ? QStringLiteral(" colspan=\"%1\"").arg(columns) : QString();
}

void RKReportHtmlOutput::writeSectionBegin(RKReportSection *section)
{
    QTextStream &d = documentStream();
    const QString c = sectionClass(section);
    // Every table has the same fixed columns, so the tables of the sections line up.
    QTextStream tables;
    registerCssClass(&tables, QStringLiteral("table.ncr"));
    if (tables.string())
        tables << "table-layout:fixed;width:" << columnWidth(0, columnCount()) << "px;";
    QTextStream cells;
    registerCssClass(&cells, QStringLiteral("table.ncr td"));
    if (cells.string())
        cells << "overflow-wrap:break-word;";
    d << "<!-- SECTION: " << c << " -->" << lineBreak();
    d << "<div class=\"" << c << "\">" << lineBreak();
    // With strategy 0 the section's table opens here; otherwise writeRowBegin opens one per row.
    // writeSectionEnd makes the same test, so the strategy must not change between the two calls.
    if (strategy() == 0)
        d << "<table class=\"ncr section_" << c << "\">" << lineBreak() << columnElements(true);
    // The section's own HTML options become a CSS rule for its class.
    if (section && !section->htmlOpt().isEmpty())
        addCssClass(QLatin1Char('.') + c, section->htmlOpt());
}

void RKReportHtmlOutput::writeSectionEnd(RKReportSection *)
{
    QTextStream &d = documentStream();
    if (strategy() == 0)
        d << "</table>" << lineBreak();
    d << "</div>" << lineBreak();
}

void RKReportHtmlOutput::writeRowBegin(RKReportSection *section)
{
    QTextStream &d = documentStream();
    const QString c = sectionClass(section);
    if (strategy() != 0)
        d << "<table class=\"ncr section_" << c << "\">" << lineBreak() << columnElements(true);
    // Row classes alternate on repeatCount: 0 gives _odd and 1 gives _even.
    d << "<tr class=\"r_" << c << (repeatCount() % 2 == 0 ? "_odd" : "_even") << "\">";
}

void RKReportHtmlOutput::writeRowEnd(RKReportSection *)
{
    QTextStream &d = documentStream();
    d << "</tr>";
    if (strategy() != 0)
        d << "</table>";
    d << lineBreak();
}

void RKReportHtmlOutput::writeSpacerCell(RKReportSection *section, int row, int width, int column, int columns)
{
    // For section class c, row 2 and column 3 the class is c_spc_row2_col3; column 0 leaves out
    // the column part.
    QString spacer = QStringLiteral("%1_spc_row%2").arg(sectionClass(section)).arg(row);
    if (column > 0)
        spacer += QStringLiteral("_col%1").arg(column);
    QTextStream style;
    registerCssClass(&style, QStringLiteral("td.") + spacer);
    if (style.string())
        style << "width:" << width << "px;";
    // The cell carries a non-breaking space, so it is never empty.
    documentStream() << "<td class=\"" << spacer << "\"" << columnSpanAttribute(columns) << ">&nbsp;</td>";
}

void RKReportHtmlOutput::writeCellBegin(RKReportItem *item, QTextStream *style)
{
    const QString k = itemClassName(item);
    registerCssClass(style, QStringLiteral("td.") + k);
    if (style->string()) {
        const QString options = item->itemData()->htmlOptions;
        if (!options.isEmpty()) {
            *style << options;
            // A closing ';' keeps the appended width a separate declaration: "color:red" becomes
            // "color:red;width:40px;".
            if (!options.endsWith(QLatin1Char(';')))
                *style << ';';
        }
        *style << "width:" << num(item->itemData()->htmlRect.width()) << "px;";
    }
    // The cell tag is written every time, even when the class's style was registered earlier.
    documentStream() << "<td class=\"" << k << "\"" << columnSpanAttribute(cellColumnSpan()) << ">";
}

void RKReportHtmlOutput::writeCellEnd(RKReportItem *)
{
    documentStream() << "</td>";
}

QString RKReportHtmlOutput::cellText(RKReportItem *item)
{
    const auto *label = static_cast<const RKReportLabelItem *>(item);
    const QString text = label->displayText().trimmed();
    // Only field values are escaped; label text goes out as markup unchanged. Both are trimmed.
    return item->itemType() == RKReportItem::FieldItem ? text.toHtmlEscaped() : text;
}

void RKReportHtmlOutput::renderLabelItem(RKReportItem *item, QTextStream *style)
{
    auto *label = static_cast<RKReportLabelItem *>(item);
    if (style && style->string()) {
        QTextStream &s = *style;
        const int a = label->alignment();
        // Left alignment writes no text-align and takes the default; with no vertical flag the
        // cell is aligned to the top.
        if (!(a & Qt::AlignLeft)) {
            if (a & Qt::AlignHCenter)
                s << "text-align:center;";
            else if (a & Qt::AlignRight)
                s << "text-align:right;";
            else if (a & Qt::AlignJustify)
                s << "text-align:justify;";
        }
        s << "vertical-align:";
        if (a & Qt::AlignTop)
            s << "top;";
        else if (a & Qt::AlignVCenter)
            s << "middle;";
        else if (a & Qt::AlignBottom)
            s << "bottom;";
        else
            s << "top;";
        // Colour, background and font declarations are written only where they differ from black,
        // from a background mode of 0, or from the options' font.
        if (label->foreColor() != QColor(Qt::black))
            s << "color:" << label->foreColor().name() << ";";
        if (label->backgroundMode() != 0)
            s << "background-color:" << label->backColor().name() << ";";
        const QFont &font = label->font();
        const QFont defaultFont = options().font();
        if (font.family() != defaultFont.family())
            s << "font-family:" << font.family() << ";";
        if (font.pointSize() != defaultFont.pointSize())
            s << "font-size:" << font.pointSize() << "pt;";
        // Weights above 57 count as bold.
        if (font.weight() > 57)
            s << "font-weight:bold;";
        if (font.style() != QFont::StyleNormal)
            s << "font-style:italic;";
        if (font.underline())
            s << "text-decoration:underline;";
        if (font.letterSpacing() != 0)
            s << "letter-spacing:" << font.letterSpacing() << "px;";
        if (font.strikeOut())
            s << "text-decoration:line-through;";
        if (font.capitalization() == QFont::SmallCaps)
            s << "font-variant:small-caps;";
    }
    // The text is written even when no style was requested.
    documentStream() << cellText(item);
}

QString RKReportHtmlOutput::richText(RKReportItem *item)
{
    auto *text = static_cast<RKReportTextItem *>(item);
    const QString content = text->htmlText();
    // Plain text is converted to HTML first, so stripHtmlFrame always sees markup.
    return text->textData()->plain ? RKReportTextItem::plainToHtml(content) : content;
}

void RKReportHtmlOutput::stripHtmlFrame(QString &html)
{
    static const char *const kDoctype =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">";
    html.replace(QLatin1String(kDoctype), QString(), Qt::CaseInsensitive);
    html.replace(QLatin1String("<html>"), QString(), Qt::CaseInsensitive);
    html.replace(QLatin1String("</html>"), QString(), Qt::CaseInsensitive);
    html.replace(QLatin1String("<head>"), QString(), Qt::CaseInsensitive);
    html.replace(QLatin1String("</head>"), QString(), Qt::CaseInsensitive);
    // "<body" is matched without its '>', so the body's attributes move onto the div. The fragment
    // can then sit inside the report's own body.
    html.replace(QLatin1String("<body"), QLatin1String("<div"), Qt::CaseInsensitive);
    html.replace(QLatin1String("</body>"), QLatin1String("</div>"), Qt::CaseInsensitive);
}

void RKReportHtmlOutput::renderTextItem(RKReportItem *item)
{
    auto *text = static_cast<RKReportTextItem *>(item);
    const QString divClass = QStringLiteral("text%1").arg(classId(item->id()));
    QTextStream style;
    registerCssClass(&style, QStringLiteral("div.") + divClass);
    if (style.string()) {
        const RKReportTextData *d = text->textData();
        const QFont defaultFont = options().font();
        style << "width:" << num(item->itemData()->htmlRect.width()) << "px;";
        if (d->foreColor != QColor(Qt::black))
            style << "color:" << d->foreColor.name() << ";";
        // The font family is written only when useFont is off and the family differs from the
        // options' font.
        if (!d->useFont && d->font.family() != defaultFont.family())
            style << "font-family:" << d->font.family() << ";";
        if (d->font.pointSize() != defaultFont.pointSize())
            style << "font-size:" << d->font.pointSize() << "pt;";
    }
    QString html = richText(item);
    stripHtmlFrame(html);
    documentStream() << "<div class=\"" << divClass << "\">" << lineBreak() << html << lineBreak() << "</div>"
                     << lineBreak();
}

QByteArray RKReportHtmlOutput::imageTag(RKReportMarkupLanguageOutput *output, const QPixmap &pixmap,
                                        const QSize &size, bool toFiles)
{
    QByteArray source;
    if (toFiles) {
        // The counter is raised before use, so the first image is image0001.png in the directory
        // fileName + "_files", which is created if needed. The src is that same path.
        ++output->imageCounter();
        const QString path =
            output->fileName() + QStringLiteral("_files/image%1.png").arg(output->imageCounter(), 4, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(path).path());
        pixmap.save(path);
        source = path.toUtf8();
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixmap.save(&buffer, "PNG");
        // Without files, the PNG is embedded as a base64 data URI.
        source = "data:image/png;base64," + png.toBase64();
    }
    // A negative width or height leaves out both size attributes.
    if (size.width() >= 0 && size.height() >= 0)
        return "<img width=\"" + QByteArray::number(size.width()) + "\" height=\"" + QByteArray::number(size.height())
               + "\" src=\"" + source + "\"/>";
    return "<img src=\"" + source + "\"/>";
}

void RKReportHtmlOutput::renderImageItem(RKReportItem *item)
{
    const QRectF &rect = item->itemData()->htmlRect;
    // The HTML rectangle is rounded to whole pixels, so 40.6 becomes 41.
    const QSize size(qRound(rect.width()), qRound(rect.height()));
    documentStream() << imageTag(this, static_cast<RKReportImageItem *>(item)->pixmap(), size, m_imagesToFiles);
}

void RKReportHtmlOutput::renderBarcodeItem(RKReportItem *item)
{
    const QRectF &rect = item->itemData()->htmlRect;
    // The barcode is drawn at the rectangle's size, so its tag needs no size attributes.
    const QPixmap pixmap =
        static_cast<RKReportBarcodeItem *>(item)->renderToPixmap(QSize(qRound(rect.width()), qRound(rect.height())));
    documentStream() << imageTag(this, pixmap, QSize(-1, -1), m_imagesToFiles);
}

void RKReportHtmlOutput::renderTableItem(RKReportItem *item)
{
    auto *table = static_cast<RKReportTableItem *>(item);
    QTextStream &d = documentStream();
    const QString br = lineBreak();
    // The table's class is the raw item id, not passed through classId.
    d << br << "<table class=\"" << item->id() << "\">" << br;
    const QAbstractItemModel *model = table->model();
    if (model) {
        // Hidden rows and columns are model indexes; they are skipped while the loops still count
        // every model row and column.
        const QList<int> hiddenRows = table->tableData()->hiddenRows;
        const QList<int> hiddenCols = table->tableData()->hiddenCols;
        if (table->tableData()->showHeaderH) {
            d << "<tr>" << br;
            for (int c = 0; c < model->columnCount(); ++c)
                if (!hiddenCols.contains(c))
                    d << "<th>" << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toHtmlEscaped()
                      << "</th>";
            d << br << "</tr>" << br;
        }
        for (int r = 0; r < model->rowCount(); ++r) {
            if (hiddenRows.contains(r))
                continue;
            d << "<tr>" << br;
            for (int c = 0; c < model->columnCount(); ++c)
                if (!hiddenCols.contains(c))
                    d << "<td>" << model->data(model->index(r, c), Qt::DisplayRole).toString().toHtmlEscaped()
                      << "</td>";
            d << br << "</tr>" << br;
        }
    }
    d << "</table> <!-- END TABLE ITEM -->" << br;
}

// ---------------------------------------------------------------------------------------------

RKReportExcelHtmlOutput::RKReportExcelHtmlOutput(QObject *parent) : RKReportHtmlOutput(parent)
{
    setOutputType(ExcelHtmlOutput);
    // Images always go to files and sections are always single tables, unless changed after
    // construction.
    setImagesToFiles(true);
    setStrategy(0);
}

void RKReportExcelHtmlOutput::writeDocumentBegin()
{
    QTextStream &d = documentStream();
    const QString br = lineBreak();
    d << "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
      << br;
    d << "<head>" << br;
    d << "<title>" << options().reportName() << "</title>" << br;
    d << "<meta content='application/vnd.ms-excel;charset=" << options().encoding() << "' http-equiv=Content-type />"
      << br;
    d << "<meta name=ProgId content=Excel.Sheet />" << br;
    d << "<meta name=Generator content=\"Microsoft Excel 11\">" << br;
    // No CSS placeholder is written here; cells carry their styling as attributes and inline tags.
    d << "<style type=\"text/css\">" << br << "<!--table" << br << "@page{}" << br << "-->" << br << "</style>" << br;
    d << "<!--[if gte mso 9]><xml>" << br;
    d << "  <x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>" << br;
    d << "    <x:Name>Sheet1</x:Name>" << br;
    d << "    <x:WorksheetOptions><x:Panes>" << br;
    d << "    </x:Panes></x:WorksheetOptions>" << br;
    d << "    </x:ExcelWorksheet></x:ExcelWorksheets>" << br;
    d << "  </x:ExcelWorkbook>" << br;
    d << "</xml>" << br << "<![endif]-->" << br;
    d << "</head>" << br << "<body>" << br;
}

void RKReportExcelHtmlOutput::writeDocumentEnd()
{
    documentStream() << "</body>" << lineBreak() << "</html>";
}

void RKReportExcelHtmlOutput::writeSectionBegin(RKReportSection *section)
{
    QTextStream &d = documentStream();
    const QString c = sectionClass(section);
    d << "<!-- SECTION: " << c << " -->" << lineBreak();
    // The column markup uses width attributes rather than CSS.
    if (strategy() == 0)
        d << "<table class=\"" << c << "\">" << lineBreak() << columnElements(false);
}

void RKReportExcelHtmlOutput::writeSectionEnd(RKReportSection *)
{
    if (strategy() == 0)
        documentStream() << "</table>" << lineBreak();
}

void RKReportExcelHtmlOutput::writeRowBegin(RKReportSection *section)
{
    QTextStream &d = documentStream();
    if (strategy() != 0)
        d << "<table class=\"" << sectionClass(section) << "\">" << lineBreak() << columnElements(false);
    d << "<tr>" << lineBreak();
}

void RKReportExcelHtmlOutput::writeRowEnd(RKReportSection *)
{
    QTextStream &d = documentStream();
    d << "</tr>";
    if (strategy() != 0)
        d << "</table>";
    d << lineBreak();
}

void RKReportExcelHtmlOutput::writeSpacerCell(RKReportSection *, int, int width, int, int columns)
{
    // Spacer cells get a plain width attribute and no CSS class.
    documentStream() << "<td width=\"" << width << "\"" << columnSpanAttribute(columns) << ">&nbsp;</td>"
                     << lineBreak();
}

QString RKReportExcelHtmlOutput::alignmentName(int alignment)
{
    // The first matching flag wins, left before centre; no horizontal flag gives an empty name,
    // and align="" is still written.
    if (alignment & Qt::AlignLeft)
        return QStringLiteral("left");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QString();
}

void RKReportExcelHtmlOutput::writeCellBegin(RKReportItem *item, QTextStream *)
{
    QTextStream &d = documentStream();
    d << "<td" << columnSpanAttribute(cellColumnSpan());
    QString s;
    if (isLabelKind(item)) {
        auto *label = static_cast<RKReportLabelItem *>(item);
        // Word wrap turned off in the label becomes nowrap.
        if (!label->labelData()->wordBreak)
            d << " nowrap=\"nowrap\"";
        d << " align=\"" << alignmentName(label->alignment()) << "\"";
        if (label->foreColor() != QColor(Qt::black))
            s += QStringLiteral(";color:") + label->foreColor().name();
        // A background is written only when the mode is on and the colour is not white.
        if (label->backgroundMode() != 0 && label->backColor() != QColor(Qt::white))
            s += QStringLiteral(";background-color:") + label->backColor().name();
        if (isNumericField(item)) {
            const RKReportFieldData *f = static_cast<RKReportFieldItem *>(item)->fieldData();
            s += QStringLiteral(";vnd.ms-excel.numberformat:#,##0");
            // Precision adds that many zeros after a point: precision 2 gives #,##0.00, and a
            // negative precision gives #,##0. with no zeros.
            if (f->formatting)
                s += QLatin1Char('.') + QString(qMax(0, f->precision), QLatin1Char('0'));
        }
    }
    // The item's HTML options go into the tag as raw attribute text.
    if (!item->itemData()->htmlOptions.isEmpty())
        d << ' ' << item->itemData()->htmlOptions;
    // Every piece starts with ';', so the first is stripped: red text with precision 2 gives
    // "color:#ff0000;vnd.ms-excel.numberformat:#,##0.00".
    if (s.startsWith(QLatin1Char(';')))
        s.remove(0, 1);
    if (!s.isEmpty())
        d << " style=\"" << s << "\"";
    d << ">";
}

void RKReportExcelHtmlOutput::writeCellEnd(RKReportItem *)
{
    documentStream() << "</td>" << lineBreak();
}

void RKReportExcelHtmlOutput::writeFontTagsOpen(RKReportItem *item)
{
    const QFont &font = static_cast<RKReportLabelItem *>(item)->font();
    QTextStream &d = documentStream();
    if (font.weight() > 57)
        d << "<b>";
    if (font.style() != QFont::StyleNormal)
        d << "<i>";
    if (font.underline())
        d << "<u>";
    if (font.strikeOut())
        d << "<s>";
}

void RKReportExcelHtmlOutput::writeFontTagsClose(RKReportItem *item)
{
    const QFont &font = static_cast<RKReportLabelItem *>(item)->font();
    QTextStream &d = documentStream();
    // Tags close in the reverse of writeFontTagsOpen's order, so they nest properly.
    if (font.strikeOut())
        d << "</s>";
    if (font.underline())
        d << "</u>";
    if (font.style() != QFont::StyleNormal)
        d << "</i>";
    if (font.weight() > 57)
        d << "</b>";
}

void RKReportExcelHtmlOutput::wrapFontTags(RKReportItem *item, QString &text)
{
    const QFont &font = static_cast<RKReportLabelItem *>(item)->font();
    // Bold wraps first and so ends up innermost: bold struck-out "x" becomes <s><b>x</b></s>.
    if (font.weight() > 57)
        text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    if (font.style() != QFont::StyleNormal)
        text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
    if (font.underline())
        text = QStringLiteral("<u>") + text + QStringLiteral("</u>");
    if (font.strikeOut())
        text = QStringLiteral("<s>") + text + QStringLiteral("</s>");
}

void RKReportExcelHtmlOutput::normalizeNumberText(QString &text)
{
    // A comma is read as a decimal point only when there is no dot: "1 234,5" becomes 1234.5,
    // while "1,234.5" only loses its spaces.
    if (text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.remove(QLatin1Char(' '));
}

QString RKReportExcelHtmlOutput::numberText(double value)
{
    // Fifteen significant digits with no grouping: 1234567.891 prints as 1234567.891.
    return QString::number(value, 'g', 15);
}

void RKReportExcelHtmlOutput::renderLabelItem(RKReportItem *item, QTextStream *)
{
    writeFontTagsOpen(item);
    // Numeric fields write their raw value instead of the display text, so the cell's number
    // format applies to a plain number.
    if (isNumericField(item))
        documentStream() << numberText(static_cast<RKReportFieldItem *>(item)->fieldData()->value().toDouble());
    else
        documentStream() << cellText(item);
    writeFontTagsClose(item);
}

void RKReportExcelHtmlOutput::renderTextItem(RKReportItem *item)
{
    QString html = richText(item);
    stripHtmlFrame(html);
    // The width goes into a div attribute rather than a CSS rule, and no escaping is applied to
    // the fragment.
    documentStream() << "<div width=\"" << num(item->itemData()->htmlRect.width()) << "\">" << lineBreak() << html
                     << lineBreak() << "</div>" << lineBreak();
}
