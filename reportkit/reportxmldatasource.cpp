/*
 * Reads a whole XML document, from a file, by HTTP or from the spec text, into a list of column
 * names and rows of strings in one pass of parse. Navigation then only moves currentRow over the
 * stored rows, and value reads one cell. A "d" element's meaning depends on m_state: inside
 * "parameters" it becomes a parameter, inside "row" a cell. close discards everything, so the next
 * open parses afresh.
 */
#include "reportkit/reportxmldatasource.h"

#include "reportkit/reportevaluator.h"
#include "reportkit/reporthttpclient.h"

#include <QFile>
#include <QXmlStreamReader>

RKReportXMLDataSource::RKReportXMLDataSource(QObject *parent) : RKReportDataSource(parent)
{
    setDataSourceType(XmlSource);
}

bool RKReportXMLDataSource::open()
{
    // Opening twice returns false without reading again.
    if (isOpened())
        return false;
    m_columnNames.clear();
    m_rows.clear();
    m_state = Closed;
    QXmlStreamReader reader;
    // The file and the downloaded bytes live outside the switch so they last while parse reads
    // from them.
    QFile file;
    QByteArray downloaded;
    switch (locationType()) {
    case FileLocation:
        file.setFileName(locationExpanded());
        if (!file.open(QIODevice::ReadOnly)) {
            reportError(tr("Cannot open file %1").arg(locationExpanded()), -1);
            return false;
        }
        reader.setDevice(&file);
        break;
    case HttpLocation: {
        RKReportHttpClient client;
        client.downloadSync(locationExpanded());
        downloaded = client.data();
        client.clear();
        reader.addData(downloaded);
        break;
    }
    case FtpLocation:
        // FTP is not read, and false comes back without an error report.
        return false;
    default:
        // Any other location type takes the spec text itself as the XML.
        reader.addData(specText());
        break;
    }
    const bool ok = parse(reader);
    // On failure the source stays closed, although rows parsed before the error remain in m_rows.
    if (!ok)
        reportError(reader.errorString(), -1);
    else
        setOpened(true);
    return ok;
}

bool RKReportXMLDataSource::parse(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringRef name = reader.name();
            if (name == QLatin1String("parameters")) {
                m_state = InParameters;
            } else if (name == QLatin1String("datasources")) {
                m_state = InDataSources;
            } else if (name == QLatin1String("datasource")) {
                m_state = InDataSource;
                // Data sources with another id are skipped whole, so one document can carry
                // several sources; rows outside any "datasource" element are still read.
                if (reader.attributes().value(QLatin1String("id")) != id())
                    reader.skipCurrentElement();
            } else if (name == QLatin1String("columns")) {
                m_state = InColumns;
                // Each "columns" element starts the name list again.
                m_columnNames.clear();
            } else if (name == QLatin1String("column")) {
                m_state = InColumn;
                // readElementText consumes up to the closing tag, so text inside child elements
                // joins the name.
                m_columnNames.append(reader.readElementText(QXmlStreamReader::IncludeChildElements));
            } else if (name == QLatin1String("row")) {
                m_state = InRow;
                m_row.clear();
            } else if (name == QLatin1String("d")) {
                const QString key = reader.attributes().value(QLatin1String("id")).toString();
                // A "d" read in any state but parameters or row is dropped.
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (m_state == InParameters)
                    parameters().insert(key, text);
                else if (m_state == InRow)
                    m_row.append(text);
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("row")) {
            m_rows.append(m_row);
            m_row.clear();
        }
    }
    return !reader.hasError();
}

bool RKReportXMLDataSource::close()
{
    if (!isOpened())
        return false;
    setOpened(false);
    eofFlag() = false;
    m_rows.clear();
    m_columnNames.clear();
    m_row.clear();
    m_state = Closed;
    return true;
}

bool RKReportXMLDataSource::first()
{
    // This sets 0 even with no rows; isValid then keeps value from reading.
    currentRowRef() = 0;
    return true;
}

bool RKReportXMLDataSource::last()
{
    // With no rows the position becomes -1.
    currentRowRef() = m_rows.size() - 1;
    return true;
}

bool RKReportXMLDataSource::next()
{
    // With 3 rows, next from row 2 fails and the position stays at 2.
    if (currentRow() < m_rows.size() - 1) {
        ++currentRowRef();
        return true;
    }
    return false;
}

bool RKReportXMLDataSource::previous()
{
    // previous from row 0 reaches -1, is put back to 0 and returns false.
    --currentRowRef();
    if (currentRow() < 0) {
        currentRowRef() = 0;
        return false;
    }
    return true;
}

bool RKReportXMLDataSource::hasNext()
{
    return currentRow() < m_rows.size() - 1;
}

bool RKReportXMLDataSource::seek(int row)
{
    if (!isOpened())
        return false;
    // A negative row leaves the position unchanged and answers true.
    if (row < 0)
        return true;
    if (row < m_rows.size()) {
        currentRowRef() = row;
        return true;
    }
    // With 3 rows, seek(5) moves to row 2 and returns false.
    currentRowRef() = m_rows.size() - 1;
    return false;
}

QVariant RKReportXMLDataSource::value(const QString &column, bool *ok, int role) const
{
    const int index = columnIndexByName(column);
    if (index < 0) {
        if (ok)
            *ok = false;
        return QVariant();
    }
    bool found = true;
    const QVariant result = value(index, &found, role);
    if (ok)
        *ok = true;
    return result;
}

QVariant RKReportXMLDataSource::value(int column, bool *ok, int) const
{
    // A row with fewer cells than there are column names gives no value for its missing cells.
    if (isValid() && column >= 0 && column < m_columnNames.size() && column < m_rows.at(currentRow()).size()) {
        if (ok)
            *ok = true;
        return m_rows.at(currentRow()).at(column);
    }
    if (ok)
        *ok = false;
    return QVariant();
}

bool RKReportXMLDataSource::isValid() const
{
    return !m_rows.isEmpty() && currentRow() >= 0 && currentRow() < m_rows.size();
}

void RKReportXMLDataSource::evaluate(RKReportEvaluator *evaluator)
{
    QString location = locationExpanded();
    // Parameter references in the location are replaced and stored back, so the next open reads
    // the evaluated location.
    if (evaluator)
        evaluator->evaluateTokens(location, RKReportEvaluator::ParameterReference);
    setLocation(location);
}

QStringList RKReportXMLDataSource::keywordList() const
{
    QStringList keywords;
    // Each column is offered bare and qualified by the source id: id "orders" and column "total"
    // give "total" and "orders.total".
    for (const QString &name : m_columnNames)
        keywords << name << id() + QLatin1Char('.') + name;
    return keywords;
}

int RKReportXMLDataSource::columnIndexByName(const QString &name) const
{
    const int index = m_columnNames.indexOf(name);
    if (index >= 0)
        return index;
    // "col2" gives index 2 and "colx" gives 0; value(int) checks the range.
    if (name.startsWith(QLatin1String("col")))
        return name.midRef(3).toInt();
    return -1;
}
