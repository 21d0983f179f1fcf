#pragma once
// Delimited-text data sources. The text source reads one record per line of a text given in the
// definition, in a parameter, in a file or on the web, optionally with a first line of column names;
// lines are read lazily as the cursor advances and kept until the source closes. The string-list
// source serves the strings of a list the application registered in the definition, one record each.
// Without names, columns are "col0", "col1", ...
#include "reportkit/reportdatasource.h"

#include <QChar>
#include <QStringList>

#include <memory>

class QFile;
class QTextStream;

// Delimiter codes and their definition words: "tab", "comma", "semicolon", "space", "vbar", "custom".
namespace RKReportDelimiter {
enum Type { Tab = 0, Comma = 1, Semicolon = 2, Space = 3, VerticalBar = 4, Custom = 5 };
QChar character(int type);
QString word(int type);
// Reads "columnDelimiter" and "customDelimChar"; an unknown word (compared exactly) changes nothing.
void read(RKReportXMLReader *reader, int &type, QChar &delimiter);
void write(RKReportXMLWriter *writer, int type, QChar delimiter);
// "colN" gives N (0 without a number); any other name its value as a number (0 when none).
int indexFromName(const QString &name);
} // namespace RKReportDelimiter

class RKReportTextDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportTextDataSource(QObject *parent = nullptr);
    ~RKReportTextDataSource() override;

    int rowCount() const override { return -1; }
    int columnCount() const override { return m_columnNames.size(); }
    bool read(RKReportXMLReader *reader) override;
    bool write(RKReportXMLWriter *writer) const override;
    bool open() override;
    bool close() override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool hasNext() override;
    bool seek(int row) override;
    int size() const override { return -1; }
    QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const override;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;
    bool isValid() const override;
    void evaluate(RKReportEvaluator *evaluator) override;
    QStringList keywordList() const override;
    QStringList columnNames() const override;
    QString columnName(int column) const override;
    int columnIndexByName(const QString &name) const override;

    void setDelimiterType(int type);
    int delimiterType() const { return m_delimiterType; }
    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    QChar delimiter() const { return m_delimiter; }
    void setHasColumnHeader(bool on) { m_hasColumnHeader = on; }
    bool hasColumnHeader() const { return m_hasColumnHeader; }
    void closeStream() const;

private:
    bool openStream() const;
    void readHeader() const;
    bool readLine() const;

    QChar m_delimiter{QLatin1Char('\t')};
    int m_delimiterType = RKReportDelimiter::Tab;
    bool m_hasColumnHeader = false;
    // The stream and the lines read are a cache of the text: the const name queries fill them too.
    mutable std::unique_ptr<QFile> m_file;
    mutable std::unique_ptr<QTextStream> m_stream;
    mutable QString m_text;
    mutable QStringList m_columnNames;
    mutable QStringList m_rows;
};

// Kept for definitions of applications that name the class; the kit makes RKReportTextDataSource.
class RKReportTXTDataSource : public RKReportTextDataSource
{
    Q_OBJECT
public:
    using RKReportTextDataSource::RKReportTextDataSource;
};

class RKReportStringListDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportStringListDataSource(QObject *parent = nullptr);

    int rowCount() const override { return m_list.size(); }
    int columnCount() const override;
    // False when the definition holds no list under "listID".
    bool read(RKReportXMLReader *reader) override;
    bool write(RKReportXMLWriter *writer) const override;
    bool open() override;
    bool close() override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool hasNext() override;
    bool seek(int row) override;
    int size() const override { return m_list.size(); }
    QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const override;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;
    bool isValid() const override { return !m_list.isEmpty(); }
    int columnIndexByName(const QString &name) const override;

    void setStringList(const QStringList &list) { m_list = list; }
    QStringList stringList() const { return m_list; }
    void setListID(const QString &id) { m_listID = id; }
    QString listID() const { return m_listID; }
    void setDelimiterType(int type);
    int delimiterType() const { return m_delimiterType; }
    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    QChar delimiter() const { return m_delimiter; }

private:
    QChar m_delimiter{QLatin1Char('\t')};
    int m_delimiterType = RKReportDelimiter::Tab;
    QStringList m_list;
    QString m_listID;
};
