/*
 * Implements the report-wide settings: the static page size table with its lookups by code and
 * name, page geometry, font style letters, languages, and reading and writing the "options"
 * element. Page changes go through updatePageSize or setPageSize, which keep m_portraitSize and
 * m_pageSize one transposition apart in landscape. read accepts the children in any order, but it
 * treats the pagesize width and height as the page already turned. That only comes out right when
 * the orientation is known first, and write puts orientation before pagesize.
 */
#include "reportkit/reportoptions.h"

#include "reportkit/reportutils.h"

#include <QObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Indexed by the ReportType codes 0 to 2; reportTypeName and setReportTypeName keep their index
// inside that range.
const char *const kReportTypeNames[] = {"report", "textdoc", "label"};

QString number(double value)
{
    // Six significant digits with trailing zeros dropped: 15 is written "15" and 12.3456789 is
    // written "12.3457", so values with more digits do not round-trip exactly.
    return QString::number(value, 'g', 6);
}

QString fixed3(double value)
{
    // Always three decimals, so 210 becomes "210.000"; used for the pagesize attributes.
    return QString::number(value, 'f', 3);
}

QString trueFalse(bool on)
{
    // Lower case, which read's case-insensitive test accepts.
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Only the name and font need the constructor; every other field takes its default where it is
// declared, giving A4 portrait (code 0, 210 x 297).
RKReportOptions::RKReportOptions()
    : m_reportName(QObject::tr("Untitled"))
    , m_font(QStringLiteral("Arial"), 10)
{
}

const QVector<RKReportPageSize> &RKReportOptions::pageSizeTable()
{
    // Built once, on the first call, and shared from then on. The CUSTOM row's -1 dimensions make
    // lookups leave the caller's size untouched.
    static const QVector<RKReportPageSize> table = {
        {"A0", 5, 841, 1189},       {"A1", 6, 594, 841},        {"A2", 7, 420, 594},
        {"A3", 8, 297, 420},        {"A4", 0, 210, 297},        {"A5", 9, 148, 210},
        {"A6", 10, 105, 148},       {"A7", 11, 74, 105},        {"A8", 12, 52, 74},
        {"A9", 13, 37, 52},         {"B0", 14, 1030, 1456},     {"B1", 15, 728, 1030},
        {"B10", 16, 32, 45},        {"B2", 17, 515, 728},       {"B3", 18, 364, 515},
        {"B4", 19, 257, 364},       {"B5", 1, 182, 257},        {"B6", 20, 128, 182},
        {"B7", 21, 91, 128},        {"B8", 22, 64, 91},         {"B9", 23, 45, 64},
        {"C5", 24, 163, 229},       {"COMM10E", 25, 105, 241},  {"DLE", 26, 110, 220},
        {"EXECUTIVE", 4, 191, 254}, {"FOLIO", 27, 210, 330},    {"LEDGER", 28, 432, 279},
        {"LEGAL", 3, 216, 356},     {"LETTER", 2, 216, 279},    {"TABLOID", 29, 279, 432},
        {"CUSTOM", 30, -1, -1},
    };
    return table;
}

QString RKReportOptions::pageSizeName(int code)
{
    // Linear search. A code with no row, like any unknown value, yields "CUSTOM" rather than an
    // empty name, so a later lookup turns it into code 30.
    for (const RKReportPageSize &row : pageSizeTable())
        if (row.code == code)
            return QLatin1String(row.name);
    return QStringLiteral("CUSTOM");
}

void RKReportOptions::lookupPageSize(const QString &name, int orientation, int &code, QSizeF &size)
{
    // Upper-casing lets "a4" or "Letter" match, since the table holds capitals only.
    const QString upper = name.toUpper();
    for (const RKReportPageSize &row : pageSizeTable())
        if (upper == QLatin1String(row.name)) {
            // Only the CUSTOM row has non-positive dimensions, so for it the code becomes 30 while
            // size keeps whatever the caller passed.
            if (row.width > 0)
                size.setWidth(row.width);
            if (row.height > 0)
                size.setHeight(row.height);
            code = row.code;
            break;
        }
    // Runs even when no row matched, so the caller's own size is swapped too; a size of (-1, -1)
    // is unchanged by the swap.
    if (orientation == Landscape)
        size.transpose();
}

QSizeF RKReportOptions::orientedSize(const QSizeF &portrait) const
{
    // Transposing is its own inverse, so the same call turns a portrait size into the page as laid
    // out and turns a laid-out page back into portrait.
    return m_orientation == Landscape ? portrait.transposed() : portrait;
}

void RKReportOptions::updatePageSize()
{
    // A named size takes the table's portrait size; any other code is the definition's own size, kept
    // in portrait form. Either way the page is then turned once for landscape.
    int code = m_pageSizeId;
    QSizeF size(-1, -1);
    // Example: code 0 finds "A4", the size becomes 210 x 297 and landscape then gives 297 x 210.
    // Code 30, or a code missing from the table such as 99, goes through "CUSTOM": the size stays
    // (-1, -1), the code becomes 30 and m_portraitSize is kept.
    lookupPageSize(pageSizeName(code), Portrait, code, size);
    m_pageSizeId = code;
    if (code != CustomPageSize && size.width() >= 0 && size.height() >= 0)
        m_portraitSize = size;
    m_pageSize = orientedSize(m_portraitSize);
}

void RKReportOptions::setPageSizeId(int code)
{
    m_pageSizeId = code;
    updatePageSize();
}

void RKReportOptions::setPageSizeId(int code, int orientation)
{
    m_pageSizeId = code;
    // Both are set before the single update, so the table size is turned for the new orientation
    // exactly once.
    m_orientation = orientation;
    updatePageSize();
}

void RKReportOptions::setOrientation(int orientation)
{
    m_orientation = orientation;
    updatePageSize();
}

void RKReportOptions::toggleOrientation()
{
    setOrientation(m_orientation == Landscape ? Portrait : Landscape);
}

void RKReportOptions::setPageSize(const QString &name, const QSizeF &customSize)
{
    // An exact, case-sensitive comparison. Lower-case "custom" still reaches the lookup, matches
    // the CUSTOM row there, finds no dimensions and falls through to the custom branch anyway.
    if (name != QLatin1String("CUSTOM")) {
        int code = m_pageSizeId;
        QSizeF found(-1, -1);
        lookupPageSize(name, Portrait, code, found);
        // Only a named row with real dimensions passes this test, and customSize is then ignored.
        if (found.width() >= 0 && found.height() >= 0) {
            m_pageSizeId = code;
            // The table gives portrait sizes, so the found size is stored as the portrait and the
            // page is turned from it.
            m_portraitSize = found;
            m_pageSize = orientedSize(found);
            return;
        }
    }
    m_pageSizeId = CustomPageSize;
    // customSize is taken as the page already laid out for the current orientation. That matches
    // the width and height attributes write takes from the turned page.
    setPageSize(customSize);
}

void RKReportOptions::setPageSize(const QSizeF &size)
{
    // The code is not touched. With a named code still set, a later updatePageSize (through
    // setOrientation or setPageSizeId) replaces this size with the table's size again.
    m_pageSize = size;
    m_portraitSize = orientedSize(size);
}

void RKReportOptions::setPageWidth(double width)
{
    // Changes one side of the page as laid out. Landscape A4 (297 x 210) with width 300 becomes
    // 300 x 210, stored in portrait as 210 x 300.
    setPageSize(QSizeF(width, m_pageSize.height()));
}

void RKReportOptions::setPageHeight(double height)
{
    setPageSize(QSizeF(m_pageSize.width(), height));
}

QSizeF RKReportOptions::printableSize() const
{
    // Not clamped, so margins larger than the page give a negative side. With the defaults on A4
    // portrait this is 210 - 20 - 20 = 170 by 297 - 15 - 15 = 267.
    return QSizeF(m_pageSize.width() - m_leftMargin - m_rightMargin,
                  m_pageSize.height() - m_topMargin - m_bottomMargin);
}

QString RKReportOptions::reportTypeName() const
{
    // A code outside 0 to 2 gives an empty name.
    return m_reportType >= 0 && m_reportType <= 2 ? QLatin1String(kReportTypeNames[m_reportType]) : QString();
}

void RKReportOptions::setReportTypeName(const QString &name)
{
    const QString lower = name.toLower();
    // Unknown or empty names fall back to Report. Matching ignores case, so "Label" gives 2.
    m_reportType = Report;
    for (int code = 0; code <= 2; ++code)
        if (lower == QLatin1String(kReportTypeNames[code]))
            m_reportType = code;
}

void RKReportOptions::setFontStyle(const QString &letters)
{
    // Each call sets all four attributes: a letter missing from the string turns that attribute
    // off, so "I" alone also clears bold.
    m_font.setWeight(letters.contains(QLatin1Char('B')) ? QFont::Bold : QFont::Normal);
    m_font.setItalic(letters.contains(QLatin1Char('I')));
    m_font.setUnderline(letters.contains(QLatin1Char('U')));
    m_font.setStrikeOut(letters.contains(QLatin1Char('S')));
}

QString RKReportOptions::fontStyle() const
{
    // The letters always come out in the order B, I, U, S, whatever order set them; bold plus
    // strike-out gives "BS".
    QString letters;
    if (m_font.weight() > 57)
        letters += QLatin1Char('B');
    if (m_font.italic())
        letters += QLatin1Char('I');
    if (m_font.underline())
        letters += QLatin1Char('U');
    if (m_font.strikeOut())
        letters += QLatin1Char('S');
    return letters;
}

void RKReportOptions::setLanguages(const QString &languages)
{
    // Example: "enfr" with the current code "00" changes the code to "en". The check is a
    // substring test on the whole string.
    m_languages = languages.isEmpty() ? QStringLiteral("00") : languages;
    if (!m_languages.contains(m_languageCode))
        m_languageCode = m_languages.left(2);
}

bool RKReportOptions::read(QXmlStreamReader &reader)
{
    // Cleared first because write omits doublePass when it is off, so a definition without that
    // element must read as off. Every other field not present keeps its current value.
    m_doublePass = false;
    // Case-insensitive, so "TRUE" and "True" count; anything else, including "1", is false.
    const auto isTrue = [](const QString &text) { return text.toLower() == QLatin1String("true"); };
    // Returns false at the options end tag or on an error, leaving the reader on that end tag.
    while (reader.readNextStartElement()) {
        const QStringRef name = reader.name();
        // Handled before readElementText because the attributes must be taken while the reader
        // still stands on the start tag.
        if (name == QLatin1String("pagesize")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            // A missing or unparsable attribute gives 0.
            const QSizeF custom(attributes.value(QLatin1String("width")).toString().toDouble(),
                                attributes.value(QLatin1String("height")).toString().toDouble());
            setPageSize(reader.readElementText(), custom);
            continue;
        }
        const QString key = name.toString();
        // IncludeChildElements keeps nested markup from raising an error and joins its text.
        // Elements with unknown names are consumed here and ignored.
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        // Free-form values fall into two cases: langrole "0" gives 0 and anything else 1; an
        // orientation other than "portrait" is landscape; a labelDirection other than "horizontal"
        // is vertical. Numbers that fail to parse become 0, except fontsize, which setFontSize
        // ignores when it is not positive. "htmlOpt" is read as htmlBodyStyle.
        if (key == QLatin1String("encoding"))
            m_encoding = text;
        else if (key == QLatin1String("language"))
            setLanguages(text);
        else if (key == QLatin1String("langrole"))
            m_langRole = text == QLatin1String("0") ? 0 : 1;
        else if (key == QLatin1String("orientation"))
            setOrientation(text == QLatin1String("portrait") ? Portrait : Landscape);
        else if (key == QLatin1String("topmargin"))
            m_topMargin = text.toDouble();
        else if (key == QLatin1String("bottommargin"))
            m_bottomMargin = text.toDouble();
        else if (key == QLatin1String("leftmargin"))
            m_leftMargin = text.toDouble();
        else if (key == QLatin1String("rightmargin"))
            m_rightMargin = text.toDouble();
        else if (key == QLatin1String("backcolor"))
            m_backColor = QColor(text);
        else if (key == QLatin1String("columns"))
            m_columns = text.toInt();
        else if (key == QLatin1String("columnspace"))
            m_columnSpace = text.toDouble();
        else if (key == QLatin1String("zoneSpacing"))
            m_zoneSpacing = text.toDouble();
        else if (key == QLatin1String("zoneBreak"))
            m_zoneBreak = isTrue(text);
        else if (key == QLatin1String("varErrorAlert"))
            m_varErrorAlert = isTrue(text);
        else if (key == QLatin1String("fontname"))
            setFontName(text);
        else if (key == QLatin1String("fontsize"))
            setFontSize(text.toInt());
        else if (key == QLatin1String("fontstyle"))
            setFontStyle(text);
        else if (key == QLatin1String("customdata"))
            m_customData = text;
        else if (key == QLatin1String("htmlBodyStyle") || key == QLatin1String("htmlOpt"))
            m_htmlBodyStyle = text;
        else if (key == QLatin1String("htmlHead"))
            m_htmlHead = text;
        else if (key == QLatin1String("doublePass"))
            m_doublePass = isTrue(text);
        else if (key == QLatin1String("subReportOnNewPage"))
            m_subReportOnNewPage = isTrue(text);
        else if (key == QLatin1String("dataTrimming"))
            m_dataTrimming = isTrue(text);
        else if (key == QLatin1String("updateOnlyCurrentDataSourceVariables"))
            m_updateOnlyCurrentDataSourceVariables = isTrue(text);
        else if (key == QLatin1String("tocGen"))
            m_tocGen = isTrue(text);
        else if (key == QLatin1String("tocReset"))
            m_tocReset = isTrue(text);
        else if (key == QLatin1String("tocFile"))
            m_tocFile = text;
        else if (key == QLatin1String("tocSectionTypes"))
            stringToIntList(text, m_tocSectionTypes);
        else if (key == QLatin1String("labelColumnCount"))
            m_labelColumnCount = text.toInt();
        else if (key == QLatin1String("labelRowCount"))
            m_labelRowCount = text.toInt();
        else if (key == QLatin1String("labelHGap"))
            m_labelHGap = text.toDouble();
        else if (key == QLatin1String("labelVGap"))
            m_labelVGap = text.toDouble();
        else if (key == QLatin1String("labelWidth"))
            m_labelWidth = text.toDouble();
        else if (key == QLatin1String("labelHeight"))
            m_labelHeight = text.toDouble();
        else if (key == QLatin1String("labelDirection"))
            m_labelDirection = text == QLatin1String("horizontal") ? 0 : 1;
        else if (key == QLatin1String("endless"))
            m_endless = isTrue(text);
    }
    // True when the loop stopped at the end tag; a malformed document stops it early with an
    // error.
    return !reader.hasError();
}

void RKReportOptions::write(QXmlStreamWriter &writer) const
{
    writer.writeStartElement(QStringLiteral("options"));
    writer.writeTextElement(QStringLiteral("encoding"), m_encoding);
    writer.writeTextElement(QStringLiteral("language"), m_languages);
    writer.writeTextElement(QStringLiteral("langrole"), QString::number(m_langRole));
    writer.writeTextElement(QStringLiteral("orientation"),
                            m_orientation == Portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
    writer.writeStartElement(QStringLiteral("pagesize"));
    // The size as laid out, not the portrait one; read feeds it back through setPageSize as such.
    // For a named size only the name matters on reading.
    writer.writeAttribute(QStringLiteral("width"), fixed3(m_pageSize.width()));
    writer.writeAttribute(QStringLiteral("height"), fixed3(m_pageSize.height()));
    // Code 30, or any code without a row, is written as "CUSTOM".
    writer.writeCharacters(pageSizeName(m_pageSizeId));
    writer.writeEndElement();
    writer.writeTextElement(QStringLiteral("topmargin"), number(m_topMargin));
    writer.writeTextElement(QStringLiteral("bottommargin"), number(m_bottomMargin));
    writer.writeTextElement(QStringLiteral("leftmargin"), number(m_leftMargin));
    writer.writeTextElement(QStringLiteral("rightmargin"), number(m_rightMargin));
    // QColor::name gives "#rrggbb", so any alpha is dropped.
    writer.writeTextElement(QStringLiteral("backcolor"), m_backColor.name());
    writer.writeTextElement(QStringLiteral("columns"), QString::number(m_columns));
    writer.writeTextElement(QStringLiteral("columnspace"), number(m_columnSpace));
    writer.writeTextElement(QStringLiteral("zoneSpacing"), number(m_zoneSpacing));
    writer.writeTextElement(QStringLiteral("zoneBreak"), trueFalse(m_zoneBreak));
    writer.writeTextElement(QStringLiteral("varErrorAlert"), trueFalse(m_varErrorAlert));
    writer.writeTextElement(QStringLiteral("fontname"), m_font.family());
    // pointSize is -1 for a font sized in pixels, and read's setFontSize then keeps the current
    // size.
    writer.writeTextElement(QStringLiteral("fontsize"), QString::number(m_font.pointSize()));
    writer.writeTextElement(QStringLiteral("fontstyle"), fontStyle());
    // Optional elements are written only when not empty or not false. read leaves absent ones at
    // their current value, so the omission stands for a fresh object's defaults.
    const auto writeIfSet = [&writer](const char *name, const QString &text) {
        if (!text.isEmpty())
            writer.writeTextElement(QLatin1String(name), text);
    };
    const auto writeIfOn = [&writer](const char *name, bool on) {
        if (on)
            writer.writeTextElement(QLatin1String(name), QStringLiteral("true"));
    };
    writeIfSet("customdata", m_customData);
    writeIfSet("htmlBodyStyle", m_htmlBodyStyle);
    writeIfSet("htmlHead", m_htmlHead);
    writeIfOn("doublePass", m_doublePass);
    writeIfOn("subReportOnNewPage", m_subReportOnNewPage);
    // Inverted because dataTrimming defaults to true: only the non-default value is written.
    if (!m_dataTrimming)
        writer.writeTextElement(QStringLiteral("dataTrimming"), QStringLiteral("false"));
    writeIfOn("updateOnlyCurrentDataSourceVariables", m_updateOnlyCurrentDataSourceVariables);
    writeIfOn("tocGen", m_tocGen);
    writeIfOn("tocReset", m_tocReset);
    writeIfSet("tocFile", m_tocFile);
    writeIfSet("tocSectionTypes", intListToString(m_tocSectionTypes));
    writer.writeTextElement(QStringLiteral("labelColumnCount"), QString::number(m_labelColumnCount));
    writer.writeTextElement(QStringLiteral("labelRowCount"), QString::number(m_labelRowCount));
    writer.writeTextElement(QStringLiteral("labelHGap"), number(m_labelHGap));
    writer.writeTextElement(QStringLiteral("labelVGap"), number(m_labelVGap));
    writer.writeTextElement(QStringLiteral("labelWidth"), number(m_labelWidth));
    writer.writeTextElement(QStringLiteral("labelHeight"), number(m_labelHeight));
    writer.writeTextElement(QStringLiteral("labelDirection"),
                            m_labelDirection == 0 ? QStringLiteral("horizontal") : QStringLiteral("vertical"));
    writeIfOn("endless", m_endless);
    writer.writeEndElement();
}
