#pragma once
// Writes a report definition as its XML document (root "RKReport", version "2.19.0"), indented, with
// escaped text and never CDATA. RKReportXMLWriter writes the frame and holds the attribute writers
// that items and data sources use in their own write operations; RKReportXMLDefWriter writes the
// lists of an RKReportDef. One writer serves one document: construct, set the definition and, for a
// device, the codec; write; discard.
//
// Writing changes the model where the format asks it to: items without an id (or with "0") get a
// generated one, and a detail without a data source takes the first one's id. Data sources,
// variables, scripts and item parameters are written in order of their ids. A section's items are
// written from its item list, in stacking order (equal z values in the order they were added), so a
// definition read and saved without a designer keeps its items; their millimetre geometry is the
// record, not the scene.
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

class QIODevice;
class RKReportDataSource;
class RKReportDef;
class RKReportSection;
class RKReportVariable;

class RKReportXMLWriter : public QXmlStreamWriter
{
public:
    RKReportXMLWriter();
    explicit RKReportXMLWriter(QIODevice *device);
    explicit RKReportXMLWriter(QString *output);
    virtual ~RKReportXMLWriter();
    RKReportXMLWriter(const RKReportXMLWriter &) = delete;
    RKReportXMLWriter &operator=(const RKReportXMLWriter &) = delete;

    // Writes the whole document to the device, or to the construction target when it is null.
    // Always true: device errors are the caller's to check.
    virtual bool write(QIODevice *device = nullptr);

    // The font group: "fontName", "fontSize" always, then "fontWeight", "fontItalic",
    // "fontUnderline", "fontStrikeOut", "letterSpacing", "capital" when not the default.
    void writeFont(const QFont &font);
    // "lineColor", "lineStyle".
    void writePen(const QPen &pen);
    // "fillStyle", "fillColor".
    void writeBrush(const QBrush &brush);
    // "alignment" as the flag set, nothing for left plus top.
    void writeAlignment(int alignment);
    void writePos(const QPointF &mm);
    void writeFromPoint(const QPointF &mm);
    void writeToPoint(const QPointF &mm);
    void writeSize(const QSizeF &mm);
    void writeWidth(double mm);
    void writeHeight(double mm);
    void writeLineWidth(double mm);
    // General format, six significant digits.
    void writeDouble(const QString &name, double value);
    void writeInt(const QString &name, int value);
    // "1" or "0".
    void writeBool(const QString &name, bool value);
    // One "par" element per entry.
    void writeParameters(const QHash<QString, QVariant> &parameters);
    // A parameter element: "id", "type" (the value's type name) and the value as text.
    virtual void writeParameter(const QString &elementName, const QString &id, const QVariant &value);
    virtual void writeScript(const QString &id, const QString &code);
    // A geometry number: fixed point, three decimals.
    static QString geometryText(double mm);
    static QString doubleText(double value);

protected:
    virtual QString reportName() const;
    virtual QString reportType() const;
    virtual void writeContents();
    // The section's items, each as its own element.
    virtual void writeItems(RKReportSection *section);
    // The section attributes of the element the caller started.
    virtual void writeSectionAttributes(RKReportSection *section);
    virtual void writeOptions() {}
    virtual void writeDataSources() {}
    virtual void writeVariables() {}
    virtual void writeScripts() {}
    virtual void writePageHeader() {}
    virtual void writePageFooter() {}
    virtual void writeReportHeader() {}
    virtual void writeReportFooter() {}
    virtual void writeDetails() {}
    virtual void writeDataSource(RKReportDataSource *) {}
    virtual void writeVariable(RKReportVariable *) {}

    QString m_rootElementName;
};

class RKReportXMLDefWriter : public RKReportXMLWriter
{
public:
    RKReportXMLDefWriter() = default;
    explicit RKReportXMLDefWriter(QString *output) : RKReportXMLWriter(output) {}

    void setReportDef(RKReportDef *def) { m_definition = def; }
    RKReportDef *reportDef() const { return m_definition; }

protected:
    QString reportName() const override;
    QString reportType() const override;
    void writeOptions() override;
    void writeDataSources() override;
    void writeVariables() override;
    void writeScripts() override;
    void writePageHeader() override;
    void writePageFooter() override;
    void writeReportHeader() override;
    void writeReportFooter() override;
    void writeDetails() override;
    void writeDataSource(RKReportDataSource *source) override;
    void writeVariable(RKReportVariable *variable) override;
    virtual void writeGroups(RKReportSection *detail);

private:
    void writeFixedSection(const char *element, RKReportSection *section);

    RKReportDef *m_definition = nullptr;
};
