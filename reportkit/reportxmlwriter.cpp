/*
 * Serializes a report definition to XML on top of QXmlStreamWriter. write opens the document and a
 * root element carrying version, name and type, and then writeContents calls one step for each
 * part of the document in a fixed order. In the base class these steps are empty.
 * RKReportXMLDefWriter fills them from its RKReportDef, and each one writes nothing while no
 * definition is set. Items, options and data sources write their own elements by calling back into
 * this writer's attribute helpers, which turn fonts, pens, brushes and millimetre geometry into
 * text. Hash-keyed lists are written in sorted key order, so the same model always gives the same
 * output.
 */
#include "reportkit/reportxmlwriter.h"

#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportitem.h"
#include "reportkit/reportoptions.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportutils.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportxmlwords.h"

#include <QIODevice>

#include <algorithm>

namespace {
// Looks a model code up in a keyword table by index. A code outside 0..N-1 gives the fallback
// instead: with the six pen words, a pen style of 6 is written as "solid".
template <int N>
QString word(const char *const (&words)[N], int code, const char *fallback)
{
    return QLatin1String(code >= 0 && code < N ? words[code] : fallback);
}

// Only a weight of exactly 25, 63 or 75, or one above 86, gets its own word. Any other weight,
// such as 50 or 81, is written as "normal".
QString weightWord(int weight)
{
    if (weight == 25)
        return QStringLiteral("light");
    if (weight == 63)
        return QStringLiteral("demibold");
    if (weight == 75)
        return QStringLiteral("bold");
    if (weight > 86)
        return QStringLiteral("black");
    return QStringLiteral("normal");
}

// Sorts by QString's operator<, which compares UTF-16 code units, so "B" comes before "a". The
// sort makes the order of entries independent of how the hash happens to iterate.
template <typename T>
QStringList sortedKeys(const QHash<QString, T> &table)
{
    QStringList keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}
} // namespace

// RKReportXMLWriter

RKReportXMLWriter::RKReportXMLWriter() : m_rootElementName(QStringLiteral("RKReport"))
{
    // Every constructor sets the same root name and turns on indentation. This one has no target
    // of its own, so it writes only to a device passed to write.
    setAutoFormatting(true);
}

RKReportXMLWriter::RKReportXMLWriter(QIODevice *device)
    : QXmlStreamWriter(device), m_rootElementName(QStringLiteral("RKReport"))
{
    setAutoFormatting(true);
}

RKReportXMLWriter::RKReportXMLWriter(QString *output)
    : QXmlStreamWriter(output), m_rootElementName(QStringLiteral("RKReport"))
{
    setAutoFormatting(true);
}

RKReportXMLWriter::~RKReportXMLWriter() = default;

// For example, 12.3456 mm becomes "12.346" and 5 becomes "5.000".
QString RKReportXMLWriter::geometryText(double mm)
{
    return QString::number(mm, 'f', 3);
}

// Uses six significant digits, switching to exponent form for large values: 0.5 becomes "0.5" and
// 1234567 becomes "1.23457e+06".
QString RKReportXMLWriter::doubleText(double value)
{
    return QString::number(value, 'g', 6);
}

// writeEndDocument closes every element still open, the root included. The steps inside
// writeContents therefore must not close the root themselves.
bool RKReportXMLWriter::write(QIODevice *device)
{
    if (device)
        setDevice(device);
    writeStartDocument();
    writeStartElement(m_rootElementName);
    writeAttribute(QStringLiteral("version"), QLatin1String(kRKReportVersion));
    writeAttribute(QStringLiteral("name"), reportName());
    writeAttribute(QStringLiteral("type"), reportType());
    writeContents();
    writeEndDocument();
    return true;
}

// These are the names used when nothing supplies real ones; the definition writer overrides them.
QString RKReportXMLWriter::reportName() const
{
    return QStringLiteral("noname");
}

QString RKReportXMLWriter::reportType() const
{
    return QStringLiteral("report");
}

// This call order is the order of the elements in the document. A subclass changes what each step
// writes by overriding that step, not by changing the order.
void RKReportXMLWriter::writeContents()
{
    writeOptions();
    writeDataSources();
    writeVariables();
    writeScripts();
    writePageHeader();
    writePageFooter();
    writeReportHeader();
    writeReportFooter();
    writeDetails();
}

// The size comes from pointSize, so a font sized in pixels is written with fontSize -1. Any style
// other than normal, oblique included, is written as fontItalic="true".
void RKReportXMLWriter::writeFont(const QFont &font)
{
    writeAttribute(QStringLiteral("fontName"), font.family());
    writeInt(QStringLiteral("fontSize"), font.pointSize());
    if (font.weight() != QFont::Normal)
        writeAttribute(QStringLiteral("fontWeight"), weightWord(font.weight()));
    if (font.style() != QFont::StyleNormal)
        writeAttribute(QStringLiteral("fontItalic"), QStringLiteral("true"));
    if (font.underline())
        writeAttribute(QStringLiteral("fontUnderline"), QStringLiteral("true"));
    if (font.strikeOut())
        writeAttribute(QStringLiteral("fontStrikeOut"), QStringLiteral("true"));
    // The spacing is compared with 0 and written whatever its spacing type is.
    if (font.letterSpacing() != 0)
        writeDouble(QStringLiteral("letterSpacing"), font.letterSpacing());
    // Writes the enum's integer value; for example, AllUppercase is written as "1".
    if (font.capitalization() != QFont::MixedCase)
        writeInt(QStringLiteral("capital"), int(font.capitalization()));
}

void RKReportXMLWriter::writePen(const QPen &pen)
{
    // QColor::name gives "#rrggbb", so the pen colour's alpha is not written.
    writeAttribute(QStringLiteral("lineColor"), pen.color().name());
    writeAttribute(QStringLiteral("lineStyle"), word(kRKPenStyleWords, int(pen.style()), "solid"));
}

void RKReportXMLWriter::writeBrush(const QBrush &brush)
{
    writeAttribute(QStringLiteral("fillStyle"), word(kRKBrushStyleWords, int(brush.style()), "solid"));
    writeAttribute(QStringLiteral("fillColor"), brush.color().name());
}

// Left plus top is 0x01|0x20 = 33 and leaves the attribute out. Centred both ways (0x04|0x80) is
// written as "132".
void RKReportXMLWriter::writeAlignment(int alignment)
{
    if (alignment != int(Qt::AlignLeft | Qt::AlignTop))
        writeInt(QStringLiteral("alignment"), alignment);
}

void RKReportXMLWriter::writePos(const QPointF &mm)
{
    writeAttribute(QStringLiteral("posX"), geometryText(mm.x()));
    writeAttribute(QStringLiteral("posY"), geometryText(mm.y()));
}

void RKReportXMLWriter::writeFromPoint(const QPointF &mm)
{
    writeAttribute(QStringLiteral("fromX"), geometryText(mm.x()));
    writeAttribute(QStringLiteral("fromY"), geometryText(mm.y()));
}

void RKReportXMLWriter::writeToPoint(const QPointF &mm)
{
    writeAttribute(QStringLiteral("toX"), geometryText(mm.x()));
    writeAttribute(QStringLiteral("toY"), geometryText(mm.y()));
}

void RKReportXMLWriter::writeSize(const QSizeF &mm)
{
    writeWidth(mm.width());
    writeHeight(mm.height());
}

void RKReportXMLWriter::writeWidth(double mm)
{
    writeAttribute(QStringLiteral("width"), geometryText(mm));
}

void RKReportXMLWriter::writeHeight(double mm)
{
    writeAttribute(QStringLiteral("height"), geometryText(mm));
}

void RKReportXMLWriter::writeLineWidth(double mm)
{
    writeAttribute(QStringLiteral("lineWidth"), geometryText(mm));
}

void RKReportXMLWriter::writeDouble(const QString &name, double value)
{
    writeAttribute(name, doubleText(value));
}

void RKReportXMLWriter::writeInt(const QString &name, int value)
{
    writeAttribute(name, QString::number(value));
}

void RKReportXMLWriter::writeBool(const QString &name, bool value)
{
    // Writes "1" and "0", whereas the section, data-source and group flags in this file are
    // written as "true" and "false".
    writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void RKReportXMLWriter::writeParameters(const QHash<QString, QVariant> &parameters)
{
    for (const QString &id : sortedKeys(parameters))
        writeParameter(QStringLiteral("par"), id, parameters.value(id));
}

// The type attribute holds the QVariant's type name, such as "int" or "QString", because the text
// alone cannot tell 1 from "1".
void RKReportXMLWriter::writeParameter(const QString &elementName, const QString &id, const QVariant &value)
{
    writeStartElement(elementName);
    writeAttribute(QStringLiteral("id"), id);
    writeAttribute(QStringLiteral("type"), QLatin1String(value.typeName()));
    writeCharacters(value.toString());
    writeEndElement();
}

void RKReportXMLWriter::writeScript(const QString &id, const QString &code)
{
    writeStartElement(QStringLiteral("script"));
    writeAttribute(QStringLiteral("id"), id);
    writeCharacters(code);
    writeEndElement();
}

void RKReportXMLWriter::writeItems(RKReportSection *section)
{
    // Stacking order, bottom first; items of equal z value stack in the order they were added.
    QList<RKReportItem *> items = section->items();
    // Sorts a copy of the item list, so the section's own order is left unchanged. Each item then
    // writes its own element through this writer.
    std::stable_sort(items.begin(), items.end(),
                     [](const RKReportItem *a, const RKReportItem *b) { return a->zValue() < b->zValue(); });
    for (RKReportItem *item : items)
        item->write(this);
}

// Text attributes are written only when they are non-empty, and flags only when they are true. An
// attribute that is missing therefore stands for the default.
void RKReportXMLWriter::writeSectionAttributes(RKReportSection *section)
{
    const auto writeText = [this](const char *name, const QString &value) {
        if (!value.isEmpty())
            writeAttribute(QLatin1String(name), value);
    };
    const auto writeTrue = [this](const char *name, bool on) {
        if (on)
            writeAttribute(QLatin1String(name), QStringLiteral("true"));
    };
    writeText("id", section->id());
    writeHeight(section->height());
    writeText("printWhen", section->printWhen());
    writeTrue("autoHeight", section->autoHeight());
    writeTrue("hideIfBlank", section->hideIfBlank());
    // BreakSo is the default and is omitted. Any other role except BreakSpd falls into the "so"
    // branch of the ternary.
    if (section->breakRole() != RKReportSection::BreakSo)
        writeAttribute(QStringLiteral("breakRole"), section->breakRole() == RKReportSection::BreakSpd
                                                        ? QStringLiteral("spd")
                                                        : QStringLiteral("so"));
    if (section->orphanedTolerance() > 0)
        writeDouble(QStringLiteral("orphanedTolerance"), section->orphanedTolerance());
    writeTrue("startsOnNewPage", section->startsOnNewPage());
    writeTrue("anchorToPageFooter", section->anchorToPageFooter());
    writeTrue("notAlone", section->notAlone());
    writeText("htmlOpt", section->htmlOpt());
    writeText("descriptor", section->descriptor());
    // Among modes that are not disabled, every mode except AltBackRowOdd is written as "even". The
    // two colour attributes appear only together with the mode.
    const int mode = section->altBackRowMode();
    if (mode != RKReportSection::AltBackRowDisabled) {
        writeAttribute(QStringLiteral("altBackRowMode"),
                       mode == RKReportSection::AltBackRowOdd ? QStringLiteral("odd") : QStringLiteral("even"));
        writeBool(QStringLiteral("useDefaultAltBackRowColor"), section->useDefaultAltBackRowColor());
        writeAttribute(QStringLiteral("altBackRowColor"), section->altBackRowColor().name());
    }
}

// RKReportXMLDefWriter

QString RKReportXMLDefWriter::reportName() const
{
    // Without a definition, the base class's "noname" and "report" are used.
    return m_definition ? m_definition->options().reportName() : RKReportXMLWriter::reportName();
}

QString RKReportXMLDefWriter::reportType() const
{
    return m_definition ? m_definition->options().reportTypeName() : RKReportXMLWriter::reportType();
}

void RKReportXMLDefWriter::writeOptions()
{
    if (m_definition)
        m_definition->options().write(*this);
}

void RKReportXMLDefWriter::writeDataSources()
{
    if (!m_definition)
        return;
    // The wrapper element is written even when there are no sources. Null entries in the hash are
    // skipped.
    writeStartElement(QStringLiteral("datasources"));
    const QHash<QString, RKReportDataSource *> &sources = m_definition->dataSources();
    for (const QString &id : sortedKeys(sources))
        if (RKReportDataSource *source = sources.value(id))
            writeDataSource(source);
    writeEndElement();
}

// All attributes must be written before the element's text, because QXmlStreamWriter cannot add
// attributes once content has started. For the same reason, source->write can add attributes only
// if it writes them before any child element.
void RKReportXMLDefWriter::writeDataSource(RKReportDataSource *source)
{
    writeStartElement(QStringLiteral("datasource"));
    writeAttribute(QStringLiteral("id"), source->id());
    if (!source->parentID().isEmpty())
        writeAttribute(QStringLiteral("parentID"), source->parentID());
    writeAttribute(
        QStringLiteral("allowEmpty"), source->allowEmpty() ? QStringLiteral("true") : QStringLiteral("false"));
    // Only a column above 0 is written, so column 0 reads the same as no primary key.
    if (source->primaryKeyColumn() > 0)
        writeInt(QStringLiteral("primaryKeyColumn"), source->primaryKeyColumn());
    writeAttribute(QStringLiteral("enabled"), source->isEnabled() ? QStringLiteral("true") : QStringLiteral("false"));
    // A type, open role or location code outside its table is written as "custom", "begin" or an
    // empty string respectively.
    writeAttribute(QStringLiteral("type"), word(kRKDataSourceTypeWords, source->dataSourceType(), "custom"));
    writeAttribute(QStringLiteral("openRole"), word(kRKOpenRoleWords, source->openRole(), "begin"));
    writeAttribute(QStringLiteral("source"), word(kRKLocationWords, source->locationType(), ""));
    if (!source->description().isEmpty())
        writeAttribute(QStringLiteral("briefDesc"), source->description());
    source->write(this);
    // A static source keeps its data text in the element itself; every other location writes its
    // location string there.
    writeCharacters(source->locationType() == RKReportDataSource::StaticLocation ? source->specText()
                                                                                  : source->location());
    writeEndElement();
}

void RKReportXMLDefWriter::writeVariables()
{
    if (!m_definition)
        return;
    writeStartElement(QStringLiteral("variables"));
    const QHash<QString, RKReportVariable *> &variables = m_definition->variables();
    for (const QString &id : sortedKeys(variables))
        if (RKReportVariable *variable = variables.value(id))
            writeVariable(variable);
    writeEndElement();
}

void RKReportXMLDefWriter::writeVariable(RKReportVariable *variable)
{
    writeStartElement(QStringLiteral("variable"));
    writeAttribute(QStringLiteral("id"), variable->id());
    writeAttribute(QStringLiteral("type"), variable->dataTypeName());
    // The function type and scope names are lowercased. The initial value is written with six
    // significant digits.
    writeAttribute(QStringLiteral("funcType"), variable->funcTypeName().toLower());
    writeAttribute(QStringLiteral("scope"), variable->scopeName().toLower());
    writeDouble(QStringLiteral("initValue"), variable->initValue());
    writeCharacters(variable->expression());
    writeEndElement();
}

void RKReportXMLDefWriter::writeScripts()
{
    if (!m_definition)
        return;
    writeStartElement(QStringLiteral("scripts"));
    const QHash<QString, QString> &scripts = m_definition->scripts();
    for (const QString &id : sortedKeys(scripts))
        writeScript(id, scripts.value(id));
    writeEndElement();
}

// A null section writes no element at all, so a report without, for example, a page footer has no
// pagefooter element. Its items sit directly inside the section element.
void RKReportXMLDefWriter::writeFixedSection(const char *element, RKReportSection *section)
{
    if (!section)
        return;
    writeStartElement(QLatin1String(element));
    writeSectionAttributes(section);
    writeItems(section);
    writeEndElement();
}

void RKReportXMLDefWriter::writePageHeader()
{
    if (m_definition)
        writeFixedSection("pageheader", m_definition->pageHeader());
}

void RKReportXMLDefWriter::writePageFooter()
{
    if (m_definition)
        writeFixedSection("pagefooter", m_definition->pageFooter());
}

void RKReportXMLDefWriter::writeReportHeader()
{
    if (m_definition)
        writeFixedSection("reportheader", m_definition->reportHeader());
}

void RKReportXMLDefWriter::writeReportFooter()
{
    if (m_definition)
        writeFixedSection("reportfooter", m_definition->reportFooter());
}

void RKReportXMLDefWriter::writeDetails()
{
    if (!m_definition)
        return;
    // Details are written in the definition's list order, not sorted.
    writeStartElement(QStringLiteral("details"));
    const QHash<QString, RKReportDataSource *> &sources = m_definition->dataSources();
    for (RKReportSection *detail : m_definition->details()) {
        writeStartElement(QStringLiteral("detail"));
        writeSectionAttributes(detail);
        // A detail with no data source is given the first source id in sorted order, and that
        // choice is stored in the model itself. For sources "orders" and "items", it gets "items".
        // With no sources at all, the attribute is written empty.
        if (detail->dataSourceID().isEmpty() && !sources.isEmpty()) {
            const QString first = sortedKeys(sources).constFirst();
            detail->setDataSourceID(first);
            detail->setDataSource(sources.value(first));
        }
        writeAttribute(QStringLiteral("datasource"), detail->dataSourceID());
        if (!detail->secondaryDataSourceID().isEmpty())
            writeAttribute(QStringLiteral("datasource2"), detail->secondaryDataSourceID());
        if (!detail->pageBreakExp().isEmpty())
            writeAttribute(QStringLiteral("pageBreakExp"), detail->pageBreakExp());
        // Unlike fixed sections, a detail wraps its items in an "items" element, which is followed
        // by its groups.
        writeStartElement(QStringLiteral("items"));
        writeItems(detail);
        writeEndElement();
        writeGroups(detail);
        writeEndElement();
    }
    writeEndElement();
}

// Writes nothing when there are no groups. Otherwise the groups are written in list order. The two
// boolean flags are always written, and the header and footer are left out when they are null.
void RKReportXMLDefWriter::writeGroups(RKReportSection *detail)
{
    if (detail->groups().isEmpty())
        return;
    writeStartElement(QStringLiteral("groups"));
    for (RKReportGroup *group : detail->groups()) {
        writeStartElement(QStringLiteral("group"));
        writeAttribute(QStringLiteral("id"), group->groupId());
        writeAttribute(QStringLiteral("groupExp"), group->groupExp());
        writeAttribute(QStringLiteral("resetVariables"), group->resetVariables());
        writeAttribute(
            QStringLiteral("reprintHeader"), group->reprintHeader() ? QStringLiteral("true") : QStringLiteral("false"));
        writeAttribute(QStringLiteral("startsOnNewPage"),
                       group->startsOnNewPage() ? QStringLiteral("true") : QStringLiteral("false"));
        if (!group->pageBreakExp().isEmpty())
            writeAttribute(QStringLiteral("pageBreakExp"), group->pageBreakExp());
        writeFixedSection("groupheader", group->header());
        writeFixedSection("groupfooter", group->footer());
        writeEndElement();
    }
    writeEndElement();
}
