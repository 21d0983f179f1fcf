#pragma once
// Where a report definition document comes from and goes back to: a file (type 0), one row of a
// database table (type 1) or an XML text held in memory (type 5); 2, 3 and 4 are reserved and load
// and save nothing. Loading feeds the document to a definition reader, saving takes it from a
// definition writer; failures go to the definition's error (code -1) and the operation answers false.
//
// After every load the held text has its "{{name}}" and "$P{name}" substitutions applied, so a later
// load of a text source reads the substituted values.
//
// A database source reads and writes column `column` of table `table` in the row whose `keyColumn`
// equals `keyValue`; the key value is bound to the statement, never pasted into it. Table and column
// names are the application's settings and are used as they stand.
#include <QHash>
#include <QString>

class RKReportDef;
class RKReportXMLDefReader;
class RKReportXMLDefWriter;

class RKReportSource
{
public:
    enum SourceType { FileSource = 0, DatabaseSource = 1, XmlTextSource = 5 };

    RKReportSource() = default;
    virtual ~RKReportSource();
    RKReportSource(const RKReportSource &) = delete;
    RKReportSource &operator=(const RKReportSource &) = delete;

    // Loads by type and applies the substitutions.
    virtual bool load(RKReportXMLDefReader *reader);
    virtual bool save(RKReportXMLDefWriter *writer);
    virtual bool loadFromFile(RKReportXMLDefReader *reader);
    virtual bool loadFromDatabase(RKReportXMLDefReader *reader);
    virtual bool loadReserved2(RKReportXMLDefReader *) { return true; }
    virtual bool loadReserved3(RKReportXMLDefReader *) { return true; }
    virtual bool loadReserved4(RKReportXMLDefReader *) { return true; }
    virtual bool loadFromString(RKReportXMLDefReader *reader);
    // Writes the file in the report's encoding.
    virtual bool saveToFile(RKReportXMLDefWriter *writer);
    virtual bool saveToDatabase(RKReportXMLDefWriter *writer);
    virtual bool saveReserved2(RKReportXMLDefWriter *) { return true; }
    virtual bool saveReserved3(RKReportXMLDefWriter *) { return true; }
    virtual bool saveReserved4(RKReportXMLDefWriter *) { return true; }
    virtual bool reserved() { return true; }
    // "SELECT column FROM table WHERE keyColumn=?" and "UPDATE table SET column=? WHERE keyColumn=?";
    // empty unless table and column are set.
    virtual QString loadQuery() const;
    virtual QString saveQuery() const;
    virtual void applyParameters();

    int sourceType() const { return m_sourceType; }
    void setSourceType(int type) { m_sourceType = type; }
    RKReportDef *reportDef() const { return m_reportDef; }
    void setReportDef(RKReportDef *def) { m_reportDef = def; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString xmlString() const { return m_xml; }
    void setXmlString(const QString &xml) { m_xml = xml; }
    // Empty: the default connection.
    QString connectionName() const { return m_connectionName; }
    void setConnectionName(const QString &name) { m_connectionName = name; }
    QString column() const { return m_column; }
    void setColumn(const QString &column) { m_column = column; }
    QString table() const { return m_table; }
    void setTable(const QString &table) { m_table = table; }
    QString keyColumn() const { return m_keyColumn; }
    void setKeyColumn(const QString &column) { m_keyColumn = column; }
    QString keyValue() const { return m_keyValue; }
    void setKeyValue(const QString &value) { m_keyValue = value; }
    const QHash<QString, QString> &parameters() const { return m_parameters; }
    void addParameter(const QString &name, const QString &value) { m_parameters.insert(name, value); }
    // Every setting but the substitutions.
    void copySettings(const RKReportSource &other);

private:
    void setError(const QString &message) const;
    void setParseError(const RKReportXMLDefReader *reader) const;

    int m_sourceType = FileSource;
    RKReportDef *m_reportDef = nullptr;
    QString m_fileName;
    QString m_xml;
    QString m_connectionName;
    QString m_column;
    QString m_table;
    QString m_keyColumn;
    QString m_keyValue;
    QHash<QString, QString> m_parameters;
};
