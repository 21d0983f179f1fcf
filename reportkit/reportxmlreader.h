#pragma once
// Reads a report definition document (root "RKReport", version "2.0" or later) into the definition
// model. RKReportXMLReader holds the reading loop, the item loop, section attributes, parameters and
// the attribute helpers that items and data sources use in their own read operations;
// RKReportXMLDefReader fills an RKReportDef through the hooks. One reader serves one document.
//
// Every loop acts on start elements only and hands each child it knows to an operation that consumes
// the child completely; children it does not know are skipped with their content. Failures are
// raised on the stream (Uncompatible version, invalid data source type, more than kMaxItems items,
// malformed XML): read() returns false, and lineNumber(), columnNumber() and errorString() tell
// where and why. What was read before an error stays in the definition.
//
// Attribute values: an optional attribute counts only when present and not empty (isAttrib);
// booleans are true exactly for "true" and "1"; numbers that do not parse read as 0.
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QXmlStreamReader>

class QIODevice;
class RKReportDataSource;
class RKReportDef;
class RKReportGroup;
class RKReportItem;
class RKReportOptions;
class RKReportSection;

class RKReportXMLReader : public QXmlStreamReader
{
public:
    // Items of all sections together, each section counted as one item too. A report's run evaluates
    // every item for every row, and every section is a scene of its own: a definition beyond this is
    // refused while it is read (the largest the program supplies has about 100).
    static constexpr int kMaxItems = 10000;

    RKReportXMLReader();
    virtual ~RKReportXMLReader();
    RKReportXMLReader(const RKReportXMLReader &) = delete;
    RKReportXMLReader &operator=(const RKReportXMLReader &) = delete;

    // Reads from the device, or, without one, from the text when it is not null. True when the stream
    // ends without an error.
    virtual bool read(QIODevice *device, const QString &text = QString());

    // Attribute helpers for the element the reader stands on.
    bool isAttrib(const QString &name) const;
    QString attribValue(const QString &name) const;
    QString attribToString(const QString &name) const { return attribValue(name); }
    int attribToInt(const QString &name) const;
    double attribToDouble(const QString &name) const;
    bool attribToBool(const QString &name) const;
    // The font group ("fontName", "fontSize", "fontWeight", "fontItalic", "fontUnderline",
    // "fontStrikeOut", "letterSpacing", "capital"); without "fontName" the font starts from the
    // report's default font.
    void readFont(QFont &font);
    // "lineColor", "lineStyle" (width apart: readLineWidth).
    void readPen(QPen &pen) const;
    // "fillColor", "fillStyle".
    void readBrush(QBrush &brush) const;
    // Alignment flags: "alignment" (a flag set) replaces left, "alignmentH" then replaces the whole
    // value, "alignmentV" adds a vertical flag.
    int readAlignment() const;
    QPointF readPos() const;
    QPointF readFromPoint() const;
    QPointF readToPoint() const;
    QSizeF readSize() const;
    // 0 when absent.
    double readLineWidth() const;
    // Sets the colour only when the attribute is present (an unknown name gives an invalid colour).
    void readColor(const QString &name, QColor &color) const;
    // "par" and "parameter" children of the current element into the table; others skipped.
    void readParameterList(QHash<QString, QVariant> &parameters);
    // One parameter element: "id", "type" and the text converted by the type.
    virtual void readParameter(QHash<QString, QVariant> &parameters);
    // Consumes the current element with everything inside it.
    void skipElement() { skipCurrentElement(); }
    RKReportDef *definition() const { return m_definition; }

    // Converts a parameter's text by its type name ("string", "int", "bool", "float", "double",
    // "numeric", "long", "longlong"; other types keep the text).
    static QVariant parameterValue(const QString &type, const QString &text);
    // The value's word in the given table; -1 for none.
    static int wordIndex(const QString &word, const char *const *words, int count);

protected:
    // Sets the root element name and the options the report attributes fill.
    virtual void init() = 0;
    virtual void readReport();
    virtual void readOptions();
    virtual void readHtmlText() { skipElement(); }
    virtual void readPage() { skipElement(); }
    // The item elements among the current element's children, added to section in order.
    virtual void readItems(RKReportSection *section);
    virtual void readSectionAttributes(RKReportSection *section);
    virtual void readDataSources() { skipElement(); }
    virtual void readDataSource() { skipElement(); }
    virtual void readVariables() { skipElement(); }
    virtual void readVariable() { skipElement(); }
    virtual void readScripts() { skipElement(); }
    virtual void readScript() { skipElement(); }
    virtual void readParameters() { skipElement(); }
    virtual void readPageHeader() { skipElement(); }
    virtual void readPageFooter() { skipElement(); }
    virtual void readReportHeader() { skipElement(); }
    virtual void readReportFooter() { skipElement(); }
    virtual void readDetails() { skipElement(); }
    virtual void fieldItemCreated(RKReportItem *) {}
    virtual void itemCreated(RKReportItem *) {}
    virtual void itemRead(RKReportItem *) {}
    // The section's add hook, then the section takes the item.
    virtual void addItemToSection(RKReportItem *item, RKReportSection *section);
    virtual void itemAdded(RKReportItem *) {}
    // The font an item's font group starts from when it names no family.
    virtual void setDefaultFont(QFont &) {}
    // The item of an item element, or null for kinds this kit does not build (the element is then
    // skipped like an unknown one).
    virtual RKReportItem *createItem(const QString &tagName);

    // Raises the error unless one is raised already.
    void fail(const QString &message);
    // Counts one more item or section; false, with the error raised, beyond kMaxItems.
    bool countItem();

    QString m_rootElementName;
    int m_itemCount = 0;
    RKReportOptions *m_options = nullptr;
    RKReportDef *m_definition = nullptr;
};

class RKReportXMLDefReader : public RKReportXMLReader
{
public:
    explicit RKReportXMLDefReader(RKReportDef *definition);

protected:
    void init() override;
    void readDataSources() override;
    void readDataSource() override;
    void readVariables() override;
    void readVariable() override;
    void readScripts() override;
    void readScript() override;
    void readParameters() override;
    void readPageHeader() override;
    void readPageFooter() override;
    void readReportHeader() override;
    void readReportFooter() override;
    void readDetails() override;
    void fieldItemCreated(RKReportItem *item) override;
    void itemRead(RKReportItem *item) override;
    void setDefaultFont(QFont &font) override;

    virtual void readDetail();
    virtual void readGroups(RKReportSection *detail);
    virtual void readGroup(RKReportSection *detail);
    virtual void readGroupHeader(RKReportGroup *group);
    virtual void readGroupFooter(RKReportGroup *group);
    // An existing source of that id, else the provider's product, else the data source factory's.
    virtual RKReportDataSource *createCustomDataSource(const QString &id);
    // Gives every "child" source the source its parent id names.
    void resolveParentDataSources();

private:
    void readFixedSection(RKReportSection *section);
};
