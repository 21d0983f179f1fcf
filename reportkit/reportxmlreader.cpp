/*
 * Turns a report definition document into the definition model, one element at a time. read()
 * resets the reader and checks the root. readReport() then sends each top-level child by name to a
 * virtual read operation, and RKReportXMLDefReader overrides those operations to fill its
 * RKReportDef. Items are built from their tag, counted against kMaxItems together with sections,
 * left to read their own attributes, and passed through the hooks in a fixed order. Data sources
 * are built from their type word, and their parents are linked after each "datasources" element.
 * Lookups by id happen where the element stands, so parameters read earlier feed parameter-located
 * sources, and sources read earlier feed details.
 */
#include "reportkit/reportxmlreader.h"

#include "reportkit/reportlabelitem.h"

#include "reportkit/reportbarcodeitem.h"
#include "reportkit/reportcrosstabitem.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reportgraphitem.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportimageitem.h"
#include "reportkit/reportitem.h"
#include "reportkit/reportmodeldatasource.h"
#include "reportkit/reportoptions.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportshapeitems.h"
#include "reportkit/reportsqldatasource.h"
#include "reportkit/reporttableitem.h"
#include "reportkit/reporttextdatasource.h"
#include "reportkit/reporttextitem.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportxmldatasource.h"
#include "reportkit/reportxmlwords.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>

namespace {
// Unknown or misspelled words fall back to 50, which is the normal weight. The numbers are Qt's
// QFont weights from Light through Black.
int fontWeight(const QString &word)
{
    static const struct {
        const char *word;
        int weight;
    } weights[] = {{"light", 25}, {"normal", 50}, {"demibold", 63}, {"bold", 75}, {"black", 87}};
    for (const auto &entry : weights)
        if (word == QLatin1String(entry.word))
            return entry.weight;
    return 50;
}
} // namespace

// RKReportXMLReader

RKReportXMLReader::RKReportXMLReader() = default;

RKReportXMLReader::~RKReportXMLReader() = default;

// A second raiseError would replace the message, so errorString() keeps the first cause rather
// than a later follow-on failure.
void RKReportXMLReader::fail(const QString &message)
{
    if (!hasError())
        raiseError(message);
}

// Linear, exact and case-sensitive match. The index is often used directly as a Qt enum value, so
// each table's order decides the mapping.
int RKReportXMLReader::wordIndex(const QString &word, const char *const *words, int count)
{
    for (int i = 0; i < count; ++i)
        if (word == QLatin1String(words[i]))
            return i;
    return -1;
}

// init() runs on every read and m_itemCount is reset, so the item limit applies per document. Both
// setDevice() and clear() reset the stream, so no state from an earlier document remains.
bool RKReportXMLReader::read(QIODevice *device, const QString &text)
{
    init();
    m_itemCount = 0;
    if (device) {
        setDevice(device);
    } else {
        clear();
        if (!text.isNull())
            addData(text);
    }
    // Once an error is raised, atEnd() is true, so a wrong root or a wrong version stops the loop
    // at once. readReport() consumes the root completely, so any other start element reaching this
    // point fails.
    while (!atEnd()) {
        readNext();
        if (!isStartElement())
            continue;
        // The version is compared as text: "2.19.0" and "9" are accepted, "10.0" and "1.9" are not.
        if (name() == m_rootElementName &&
            attributes().value(QLatin1String("version")).toString() >= QLatin1String("2.0"))
            readReport();
        else
            fail(rkQObjectText("Uncompatible %1 file version.").arg(m_rootElementName));
    }
    return !hasError();
}

bool RKReportXMLReader::isAttrib(const QString &name) const
{
    // An attribute that is present but empty counts as absent, so optional settings keep their
    // current values.
    return !attributes().value(name).isEmpty();
}

QString RKReportXMLReader::attribValue(const QString &name) const
{
    return attributes().value(name).toString();
}

int RKReportXMLReader::attribToInt(const QString &name) const
{
    return attributes().value(name).toInt();
}

double RKReportXMLReader::attribToDouble(const QString &name) const
{
    return attributes().value(name).toDouble();
}

bool RKReportXMLReader::attribToBool(const QString &name) const
{
    const QStringRef value = attributes().value(name);
    // Only the exact lowercase "true" and "1" give true, so "TRUE" or "yes" read as false.
    return value == QLatin1String("true") || value == QLatin1String("1");
}

// The family, or the default font, comes first because setDefaultFont may replace the whole font;
// the later attributes then refine it.
void RKReportXMLReader::readFont(QFont &font)
{
    if (isAttrib(QStringLiteral("fontName")))
        font.setFamily(attribValue(QStringLiteral("fontName")));
    else
        setDefaultFont(font);
    // A font sized in pixels is written with -1 points, which keeps the size it has.
    if (isAttrib(QStringLiteral("fontSize"))) {
        const int points = attribToInt(QStringLiteral("fontSize"));
        if (points > 0)
            font.setPointSize(points);
    }
    if (isAttrib(QStringLiteral("fontWeight")))
        font.setWeight(fontWeight(attribValue(QStringLiteral("fontWeight"))));
    if (isAttrib(QStringLiteral("fontItalic")))
        font.setItalic(attribToBool(QStringLiteral("fontItalic")));
    if (isAttrib(QStringLiteral("fontUnderline")))
        font.setUnderline(attribToBool(QStringLiteral("fontUnderline")));
    if (isAttrib(QStringLiteral("fontStrikeOut")))
        font.setStrikeOut(attribToBool(QStringLiteral("fontStrikeOut")));
    if (isAttrib(QStringLiteral("letterSpacing")))
        font.setLetterSpacing(QFont::AbsoluteSpacing, attribToDouble(QStringLiteral("letterSpacing")));
    // Values outside QFont::MixedCase through QFont::Capitalize are ignored rather than cast to an
    // enum value that does not exist.
    if (isAttrib(QStringLiteral("capital"))) {
        const int capital = attribToInt(QStringLiteral("capital"));
        if (capital >= QFont::MixedCase && capital <= QFont::Capitalize)
            font.setCapitalization(QFont::Capitalization(capital));
    }
}

void RKReportXMLReader::readPen(QPen &pen) const
{
    if (isAttrib(QStringLiteral("lineColor")))
        pen.setColor(QColor(attribValue(QStringLiteral("lineColor"))));
    // An unknown word gives a solid line. "no" and "none" give no pen whatever the table holds.
    if (isAttrib(QStringLiteral("lineStyle"))) {
        const QString word = attribValue(QStringLiteral("lineStyle"));
        int style = wordIndex(word, kRKPenStyleWords, rkWordCount(kRKPenStyleWords));
        if (word == QLatin1String("no") || word == QLatin1String("none"))
            style = Qt::NoPen;
        pen.setStyle(Qt::PenStyle(style < 0 ? int(Qt::SolidLine) : style));
    }
}

void RKReportXMLReader::readBrush(QBrush &brush) const
{
    if (isAttrib(QStringLiteral("fillColor")))
        brush.setColor(QColor(attribValue(QStringLiteral("fillColor"))));
    // An unknown fill word gives Qt::NoBrush, so the area is not filled.
    if (isAttrib(QStringLiteral("fillStyle"))) {
        const int style =
            wordIndex(attribValue(QStringLiteral("fillStyle")), kRKBrushStyleWords, rkWordCount(kRKBrushStyleWords));
        brush.setStyle(Qt::BrushStyle(style < 0 ? int(Qt::NoBrush) : style));
    }
}

// "alignmentH" replaces the value, so vertical bits from the number are lost. For example,
// alignment="132" (AlignHCenter 4 | AlignVCenter 128) with alignmentH="left" gives 1, and adding
// alignmentV="bottom" gives 1 | 64 = 65. An unknown horizontal word keeps the earlier value.
int RKReportXMLReader::readAlignment() const
{
    int alignment = Qt::AlignLeft;
    if (isAttrib(QStringLiteral("alignment")))
        alignment = attribToInt(QStringLiteral("alignment"));
    if (isAttrib(QStringLiteral("alignmentH"))) {
        const QString word = attribValue(QStringLiteral("alignmentH"));
        if (word == QLatin1String("left"))
            alignment = Qt::AlignLeft;
        else if (word == QLatin1String("right"))
            alignment = Qt::AlignRight;
        else if (word == QLatin1String("center"))
            alignment = Qt::AlignHCenter;
    }
    if (isAttrib(QStringLiteral("alignmentV"))) {
        const QString word = attribValue(QStringLiteral("alignmentV"));
        if (word == QLatin1String("top"))
            alignment |= Qt::AlignTop;
        else if (word == QLatin1String("bottom"))
            alignment |= Qt::AlignBottom;
        else if (word == QLatin1String("center"))
            alignment |= Qt::AlignVCenter;
    }
    return alignment;
}

// A missing coordinate reads as 0. The same holds for the points and the size below.
QPointF RKReportXMLReader::readPos() const
{
    return QPointF(attribToDouble(QStringLiteral("posX")), attribToDouble(QStringLiteral("posY")));
}

QPointF RKReportXMLReader::readFromPoint() const
{
    return QPointF(attribToDouble(QStringLiteral("fromX")), attribToDouble(QStringLiteral("fromY")));
}

QPointF RKReportXMLReader::readToPoint() const
{
    return QPointF(attribToDouble(QStringLiteral("toX")), attribToDouble(QStringLiteral("toY")));
}

QSizeF RKReportXMLReader::readSize() const
{
    return QSizeF(attribToDouble(QStringLiteral("width")), attribToDouble(QStringLiteral("height")));
}

double RKReportXMLReader::readLineWidth() const
{
    return attribToDouble(QStringLiteral("lineWidth"));
}

// When the attribute is absent, color is left untouched, so the caller's preset value stands.
void RKReportXMLReader::readColor(const QString &name, QColor &color) const
{
    if (isAttrib(name))
        color = QColor(attribValue(name));
}

// A failed conversion gives 0. For example, type "int" with text "12a" stores 0. QVariant has no
// constructor taking long, so fromValue keeps the value's type as long. "bool" accepts only "1"
// and "true".
QVariant RKReportXMLReader::parameterValue(const QString &type, const QString &text)
{
    if (type == QLatin1String("int"))
        return text.toInt();
    if (type == QLatin1String("bool"))
        return text == QLatin1String("1") || text == QLatin1String("true");
    if (type == QLatin1String("float"))
        return text.toFloat();
    if (type == QLatin1String("double") || type == QLatin1String("numeric"))
        return text.toDouble();
    if (type == QLatin1String("long"))
        return QVariant::fromValue(text.toLong());
    if (type == QLatin1String("longlong"))
        return text.toLongLong();
    return text;
}

void RKReportXMLReader::readParameterList(QHash<QString, QVariant> &parameters)
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("par") || name() == QLatin1String("parameter"))
            readParameter(parameters);
        else
            skipElement();
    }
}

// The text includes the text of nested elements. A repeated id replaces the value stored earlier
// in the table.
void RKReportXMLReader::readParameter(QHash<QString, QVariant> &parameters)
{
    const QString type = attribValue(QStringLiteral("type"));
    const QString id = attribValue(QStringLiteral("id"));
    const QString text = readElementText(IncludeChildElements);
    parameters.insert(id, parameterValue(type, text));
}

// With no options object, the report's name and type are not stored. Children may come in any
// order and may repeat; each one is handled where it stands in the document.
void RKReportXMLReader::readReport()
{
    if (m_options) {
        m_options->setReportName(attribValue(QStringLiteral("name")));
        m_options->setReportTypeName(attribValue(QStringLiteral("type")));
    }
    while (readNextStartElement()) {
        const QStringRef element = name();
        if (element == QLatin1String("options"))
            readOptions();
        else if (element == QLatin1String("datasources"))
            readDataSources();
        else if (element == QLatin1String("parameters"))
            readParameters();
        else if (element == QLatin1String("variables"))
            readVariables();
        else if (element == QLatin1String("scripts"))
            readScripts();
        else if (element == QLatin1String("pageheader"))
            readPageHeader();
        else if (element == QLatin1String("pagefooter"))
            readPageFooter();
        else if (element == QLatin1String("reportheader"))
            readReportHeader();
        else if (element == QLatin1String("reportfooter"))
            readReportFooter();
        else if (element == QLatin1String("details"))
            readDetails();
        else if (element == QLatin1String("htmltext"))
            readHtmlText();
        else if (element == QLatin1String("page"))
            readPage();
        else
            skipElement();
    }
}

// The options object must consume the whole element itself, because the loop in readReport()
// expects the next sibling afterwards.
void RKReportXMLReader::readOptions()
{
    if (m_options)
        m_options->read(*this);
    else
        skipElement();
}

// Each item is created with the definition, and readItems() sets it once more with setReportDef.
// Only a label gets its item kind passed explicitly.
RKReportItem *RKReportXMLReader::createItem(const QString &tagName)
{
    if (tagName == QLatin1String("label"))
        return new RKReportLabelItem(RKReportItem::LabelItem, m_definition);
    if (tagName == QLatin1String("field"))
        return new RKReportFieldItem(m_definition);
    if (tagName == QLatin1String("text"))
        return new RKReportTextItem(m_definition);
    if (tagName == QLatin1String("line"))
        return new RKReportLineItem(m_definition);
    if (tagName == QLatin1String("rectangle"))
        return new RKReportRectItem(m_definition);
    if (tagName == QLatin1String("ellipse"))
        return new RKReportEllipseItem(m_definition);
    if (tagName == QLatin1String("image"))
        return new RKReportImageItem(m_definition);
    if (tagName == QLatin1String("barcode"))
        return new RKReportBarcodeItem(m_definition);
    if (tagName == QLatin1String("crosstab"))
        return new RKReportCrossTabItem(m_definition);
    if (tagName == QLatin1String("graph"))
        return new RKReportGraphItem(m_definition);
    if (tagName == QLatin1String("table"))
        return new RKReportTableItem(m_definition);
    return nullptr;
}

// The count grows before the check, so the 10000th item or section is accepted and the 10001st
// raises the error.
bool RKReportXMLReader::countItem()
{
    if (++m_itemCount <= kMaxItems)
        return true;
    fail(rkQObjectText("The report definition has more than %1 items.").arg(kMaxItems));
    return false;
}

void RKReportXMLReader::readItems(RKReportSection *section)
{
    while (readNextStartElement()) {
        // The tag is copied because name() refers to the current token, and that token changes
        // once the item reads its content.
        const QString tag = name().toString();
        RKReportItem *item = createItem(tag);
        if (!item) {
            skipElement();
            continue;
        }
        // Returning is enough. After the error is raised, readNextStartElement() returns false in
        // every enclosing loop, so reading stops everywhere.
        if (!countItem()) {
            delete item;
            return;
        }
        item->setReportDef(m_definition);
        // Field items are reported before read() runs, while itemRead follows it and itemAdded
        // follows the section taking the item. Subclasses rely on this order.
        if (item->itemType() == RKReportItem::FieldItem)
            fieldItemCreated(item);
        itemCreated(item);
        item->read(this);
        // A kind that read attributes only leaves its content to be consumed here.
        if (isStartElement() && name() == tag)
            skipElement();
        itemRead(item);
        addItemToSection(item, section);
        itemAdded(item);
    }
}

// The section's hook is told before the item is added, with true passed as its second argument.
void RKReportXMLReader::addItemToSection(RKReportItem *item, RKReportSection *section)
{
    section->itemAboutToBeAdded(item, true);
    section->addReportItem(item);
}

void RKReportXMLReader::readSectionAttributes(RKReportSection *section)
{
    section->setTagName(name().toString());
    // A missing height reads as 0.
    section->setHeight(attribToDouble(QStringLiteral("height")));
    if (isAttrib(QStringLiteral("id")))
        section->setId(attribValue(QStringLiteral("id")));
    if (isAttrib(QStringLiteral("autoHeight")))
        section->setAutoHeight(attribToBool(QStringLiteral("autoHeight")));
    if (isAttrib(QStringLiteral("hideIfBlank")))
        section->setHideIfBlank(attribToBool(QStringLiteral("hideIfBlank")));
    if (isAttrib(QStringLiteral("breakRole"))) {
        const QString role = attribValue(QStringLiteral("breakRole"));
        if (role == QLatin1String("spd"))
            section->setBreakRole(RKReportSection::BreakSpd);
        else if (role == QLatin1String("so"))
            section->setBreakRole(RKReportSection::BreakSo);
    }
    // This is read after "breakRole", so a positive tolerance overrides it. For example,
    // breakRole="so" with orphanedTolerance="2" ends as BreakOrphaned. A tolerance of 0 keeps the
    // earlier role.
    if (isAttrib(QStringLiteral("orphanedTolerance"))) {
        const double tolerance = attribToDouble(QStringLiteral("orphanedTolerance"));
        section->setOrphanedTolerance(tolerance);
        if (tolerance > 0)
            section->setBreakRole(RKReportSection::BreakOrphaned);
    }
    if (isAttrib(QStringLiteral("printWhen")))
        section->setPrintWhen(attribValue(QStringLiteral("printWhen")));
    if (isAttrib(QStringLiteral("startsOnNewPage")))
        section->setStartsOnNewPage(attribToBool(QStringLiteral("startsOnNewPage")));
    if (isAttrib(QStringLiteral("anchorToPageFooter")))
        section->setAnchorToPageFooter(attribToBool(QStringLiteral("anchorToPageFooter")));
    if (isAttrib(QStringLiteral("notAlone")))
        section->setNotAlone(attribToBool(QStringLiteral("notAlone")));
    if (isAttrib(QStringLiteral("htmlOpt")))
        section->setHtmlOpt(attribValue(QStringLiteral("htmlOpt")));
    if (isAttrib(QStringLiteral("descriptor")))
        section->setDescriptor(attribValue(QStringLiteral("descriptor")));
    // An unknown mode word leaves the section's mode unchanged.
    if (isAttrib(QStringLiteral("altBackRowMode"))) {
        const int mode = wordIndex(
            attribValue(QStringLiteral("altBackRowMode")), kRKAltBackRowWords, rkWordCount(kRKAltBackRowWords));
        if (mode >= 0)
            section->setAltBackRowMode(mode);
    }
    // An unrecognised colour name still sets a colour, but an invalid one.
    if (isAttrib(QStringLiteral("altBackRowColor"))) {
        QColor color;
        readColor(QStringLiteral("altBackRowColor"), color);
        section->setAltBackRowColor(color);
    }
    if (isAttrib(QStringLiteral("useDefaultAltBackRowColor")))
        section->setUseDefaultAltBackRowColor(attribToBool(QStringLiteral("useDefaultAltBackRowColor")));
}

// RKReportXMLDefReader

RKReportXMLDefReader::RKReportXMLDefReader(RKReportDef *definition)
{
    // init() fills the root name and the options from the definition here and again at each
    // read().
    m_definition = definition;
    init();
}

void RKReportXMLDefReader::init()
{
    m_rootElementName = QStringLiteral("RKReport");
    // Without a definition there are no options, so report attributes and the "options" element
    // are skipped.
    m_options = m_definition ? &m_definition->options() : nullptr;
}

// Parents are linked only after all sources of this element are read, so a parentID may name a
// source that appears later in the same element.
void RKReportXMLDefReader::readDataSources()
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("datasource"))
            readDataSource();
        else
            skipElement();
    }
    resolveParentDataSources();
}

void RKReportXMLDefReader::readDataSource()
{
    // The data sources in the definition are consulted as they stand now, including ones the
    // application registered before reading.
    RKReportDef *def = m_definition;
    const QString id = attribValue(QStringLiteral("id"));
    RKReportDataSource *existing = def->dataSource(id);
    // A source the application registered takes no more than its enabled flag from the definition.
    if (existing && existing->enabledFromDefinition()) {
        existing->setEnabled(attribToBool(QStringLiteral("enabled")));
        skipElement();
        return;
    }
    const QString typeText = attribValue(QStringLiteral("type"));
    const int type = wordIndex(typeText, kRKDataSourceTypeWords, rkWordCount(kRKDataSourceTypeWords));
    if (type < 0) {
        fail(rkQObjectText("Invalid datasource type: %1").arg(typeText));
        return;
    }
    // An unknown or missing location or open role falls back to index 0 instead of failing. Only
    // an unknown type is an error.
    const int location =
        std::max(0, wordIndex(attribValue(QStringLiteral("source")), kRKLocationWords, rkWordCount(kRKLocationWords)));
    const int role = std::max(
        0, wordIndex(attribValue(QStringLiteral("openRole")), kRKOpenRoleWords, rkWordCount(kRKOpenRoleWords)));

    RKReportDataSource *source = nullptr;
    // A custom provider takes precedence over an existing source and over the built-in types. A
    // null result skips the element.
    if (RKReportCustomDSProvider *provider = def->customDataSourceProvider())
        source = provider->createCustomDataSource(id, type, def);
    else if (existing)
        source = existing;
    else if (type == RKReportDataSource::SqlSource)
        source = new RKReportSQLDataSource(def);
    else if (type == RKReportDataSource::CustomSource)
        source = createCustomDataSource(id);
    else if (type == RKReportDataSource::TxtSource)
        source = new RKReportTextDataSource(def);
    else if (type == RKReportDataSource::ListSource)
        source = new RKReportStringListDataSource(def);
    else if (type == RKReportDataSource::ModelSource)
        source = new RKReportItemModelDataSource(def);
    else if (type == RKReportDataSource::XmlSource)
        source = new RKReportXMLDataSource(def);
    if (!source) {
        skipElement();
        return;
    }
    source->setId(id);
    source->setLocationType(location);
    source->setOpenRole(role);
    // A handler the source already has is kept; otherwise errors go to the definition's error
    // object.
    if (!source->errorHandler())
        source->setErrorHandler(&def->error());
    if (isAttrib(QStringLiteral("parentID")))
        source->setParentID(attribValue(QStringLiteral("parentID")));
    if (isAttrib(QStringLiteral("briefDesc")))
        source->setDescription(attribValue(QStringLiteral("briefDesc")));
    // When both attributes are present, "allowEmpty" is read last and wins.
    if (isAttrib(QStringLiteral("emptyIsForbidden")))
        source->setAllowEmpty(!attribToBool(QStringLiteral("emptyIsForbidden")));
    if (isAttrib(QStringLiteral("allowEmpty")))
        source->setAllowEmpty(attribToBool(QStringLiteral("allowEmpty")));
    if (isAttrib(QStringLiteral("primaryKeyColumn")))
        source->setPrimaryKeyColumn(attribToInt(QStringLiteral("primaryKeyColumn")));
    // A source without the "enabled" attribute is enabled.
    source->setEnabled(isAttrib(QStringLiteral("enabled")) ? attribToBool(QStringLiteral("enabled")) : true);
    source->read(this);
    if (source->connectionID().isEmpty())
        source->setConnectionID(def->defaultConnectionID());
    // If source->read() consumed the element, the reader no longer stands on it and no text is
    // taken.
    if (isStartElement() && name() == QLatin1String("datasource")) {
        const QString text = readElementText(IncludeChildElements).trimmed();
        // For example, with ParameterLocation and the text "custQuery", the spec text is the
        // string value of parameter "custQuery", as far as it has been read by now, and the
        // location stays "custQuery".
        if (location == RKReportDataSource::StaticLocation) {
            source->setSpecText(text);
        } else {
            if (location == RKReportDataSource::ParameterLocation) {
                const QVariant value = def->parameter(text);
                if (value.isValid())
                    source->setSpecText(value.toString());
            }
            source->setLocation(text);
        }
    }
    def->addDataSource(source);
}

// Any source whose parent is missing, or whose role is not OpenAsChild, is left without a parent
// link.
void RKReportXMLDefReader::resolveParentDataSources()
{
    const QHash<QString, RKReportDataSource *> &sources = m_definition->dataSources();
    // Whether the chain of parents that starts at `parent` loops, back to `source` or above it; the
    // chain goes on through a parent's parent while that one is a child too.
    const auto loops = [this, &sources](RKReportDataSource *parent, const RKReportDataSource *source) {
        RKReportDataSource *step = parent;
        // A chain with more hops than there are sources must revisit one of them. For example, A
        // under B, B under C and C under B, starting from B, never meets A, so it runs out of hops
        // with step non-null and counts as a loop.
        for (int hops = 0; step && hops <= sources.size(); ++hops) {
            if (step == source)
                return true;
            if (step->openRole() != RKReportDataSource::OpenAsChild)
                return false;
            step = m_definition->dataSource(step->parentID());
        }
        return step != nullptr;
    };
    for (RKReportDataSource *source : sources) {
        if (!source || source->openRole() != RKReportDataSource::OpenAsChild)
            continue;
        RKReportDataSource *parent = m_definition->dataSource(source->parentID());
        if (!parent)
            continue;
        // Sources stepped through a loop of parents would ask one another for rows without end.
        if (loops(parent, source)) {
            // Links made before the loop was found stay in place, and the raised error ends the
            // read.
            fail(rkQObjectText("The parents of data source %1 form a loop.").arg(source->id()));
            return;
        }
        source->setParentDataSource(parent);
    }
}

// Precedence: a source already registered under the id, then the provider, then the factory; null
// when none of them applies.
RKReportDataSource *RKReportXMLDefReader::createCustomDataSource(const QString &id)
{
    if (RKReportDataSource *existing = m_definition->dataSource(id))
        return existing;
    if (RKReportCustomDSProvider *provider = m_definition->customDataSourceProvider())
        return provider->createCustomDataSource(id, RKReportDataSource::CustomSource, m_definition);
    if (RKReportDataSourceFactory *factory = m_definition->dataSourceFactory())
        return factory->createCustomDataSource(id);
    return nullptr;
}

void RKReportXMLDefReader::readVariables()
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("variable"))
            readVariable();
        else
            skipElement();
    }
}

// The value is reset to 0 so that a run starts from a known state. "initValue" reads as 0 when it
// is absent.
void RKReportXMLDefReader::readVariable()
{
    auto *variable = new RKReportVariable;
    variable->setId(attribValue(QStringLiteral("id")));
    variable->setFuncTypeName(attribValue(QStringLiteral("funcType")));
    variable->setScopeName(attribValue(QStringLiteral("scope")));
    variable->setInitValue(attribToDouble(QStringLiteral("initValue")));
    variable->setExpression(readElementText(IncludeChildElements));
    variable->setValue(0);
    m_definition->addVariable(variable);
}

void RKReportXMLDefReader::readScripts()
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("script"))
            readScript();
        else
            skipElement();
    }
}

void RKReportXMLDefReader::readScript()
{
    const QString id = attribValue(QStringLiteral("id"));
    m_definition->addScript(id, readElementText(IncludeChildElements));
}

// Starts from the parameters the definition already holds. Parameters set by the application stay,
// and any that share an id with one in the document are replaced by the document's values.
void RKReportXMLDefReader::readParameters()
{
    QHash<QString, QVariant> parameters = m_definition->parameters();
    readParameterList(parameters);
    m_definition->setParameters(parameters);
}

// Attributes are read before items because readItems() moves the reader off the section's element.
void RKReportXMLDefReader::readFixedSection(RKReportSection *section)
{
    readSectionAttributes(section);
    readItems(section);
}

void RKReportXMLDefReader::readPageHeader()
{
    // Each section counts as one item. When the count is exceeded, the element is not consumed,
    // but the raised error ends all reading.
    if (countItem())
        readFixedSection(m_definition->addPageHeader());
}

void RKReportXMLDefReader::readPageFooter()
{
    if (countItem())
        readFixedSection(m_definition->addPageFooter());
}

void RKReportXMLDefReader::readReportHeader()
{
    if (countItem())
        readFixedSection(m_definition->addReportHeader());
}

void RKReportXMLDefReader::readReportFooter()
{
    if (countItem())
        readFixedSection(m_definition->addReportFooter());
}

void RKReportXMLDefReader::readDetails()
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("detail"))
            readDetail();
        else
            skipElement();
    }
}

void RKReportXMLDefReader::readDetail()
{
    if (!countItem())
        return;
    RKReportSection *detail = m_definition->addDetail();
    readSectionAttributes(detail);
    const QString dataSourceId = attribValue(QStringLiteral("datasource"));
    detail->setDataSourceID(dataSourceId);
    detail->setSecondaryDataSourceID(attribValue(QStringLiteral("datasource2")));
    detail->setPageBreakExp(attribValue(QStringLiteral("pageBreakExp")));
    // The source is looked up at this point in the document, so it is found only if its
    // "datasources" element came before the details.
    detail->setDataSource(m_definition->dataSource(dataSourceId));
    while (readNextStartElement()) {
        if (name() == QLatin1String("items"))
            readItems(detail);
        else if (name() == QLatin1String("groups"))
            readGroups(detail);
        else
            skipElement();
    }
}

void RKReportXMLDefReader::readGroups(RKReportSection *detail)
{
    while (readNextStartElement()) {
        if (name() == QLatin1String("group"))
            readGroup(detail);
        else
            skipElement();
    }
}

void RKReportXMLDefReader::readGroup(RKReportSection *detail)
{
    RKReportGroup *group = m_definition->addGroup(detail);
    group->setGroupId(attribValue(QStringLiteral("id")));
    const QString expression = attribValue(QStringLiteral("groupExp"));
    // A group expression of "0" becomes "%CONST". Other text, including an empty one, is stored as
    // written.
    group->setGroupExp(expression == QLatin1String("0") ? QStringLiteral("%CONST") : expression);
    group->setResetVariables(attribValue(QStringLiteral("resetVariables")));
    group->setReprintHeader(attribToBool(QStringLiteral("reprintHeader")));
    group->setStartsOnNewPage(attribToBool(QStringLiteral("startsOnNewPage")));
    if (isAttrib(QStringLiteral("pageBreakExp")))
        group->setPageBreakExp(attribValue(QStringLiteral("pageBreakExp")));
    while (readNextStartElement()) {
        if (name() == QLatin1String("groupheader"))
            readGroupHeader(group);
        else if (name() == QLatin1String("groupfooter"))
            readGroupFooter(group);
        else
            skipElement();
    }
}

void RKReportXMLDefReader::readGroupHeader(RKReportGroup *group)
{
    if (!countItem())
        return;
    RKReportSection *section = m_definition->addGroupHeader(group);
    // The default id is "GH_" plus the group id, for example "GH_cust". An "id" attribute on the
    // element replaces it, because readSectionAttributes() runs afterwards.
    section->setId(QStringLiteral("GH_") + group->groupId());
    readFixedSection(section);
}

void RKReportXMLDefReader::readGroupFooter(RKReportGroup *group)
{
    if (!countItem())
        return;
    RKReportSection *section = m_definition->addGroupFooter(group);
    // The default id is "GF_" plus the group id. An "id" attribute on the element replaces it, as
    // for headers.
    section->setId(QStringLiteral("GF_") + group->groupId());
    readFixedSection(section);
}

void RKReportXMLDefReader::fieldItemCreated(RKReportItem *item)
{
    // The cast holds because readItems() calls this only for items whose type is FieldItem.
    m_definition->addFieldItem(static_cast<RKReportFieldItem *>(item));
}

void RKReportXMLDefReader::itemRead(RKReportItem *item)
{
    // Only data-driven items are registered for evaluation; the others are drawn as they were
    // read.
    if (item->isDataDriven())
        m_definition->addEvaluatedItem(item);
}

void RKReportXMLDefReader::setDefaultFont(QFont &font)
{
    // Replaces the whole font with the report's option font. Without options, the font is left as
    // passed.
    if (m_options)
        font = m_options->font();
}
