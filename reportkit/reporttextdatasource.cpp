/*
 * Two data sources that serve delimited lines: a text source fed from a file, an HTTP download or
 * the definition's own text, and a string list source over a list held by the report definition.
 * The RKReportDelimiter helpers map a delimiter type to its XML word and character, and turn
 * column names such as "col2" or "2" into indexes. The text source reads lazily: open reads the
 * header and the first line, next reads further lines into m_rows only as the cursor reaches them,
 * and value splits the current line on each call. Both sources keep their cursor in the base
 * class's current row.
 */
#include "reportkit/reporttextdatasource.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reporthttpclient.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

// ---- delimiters

namespace RKReportDelimiter {
namespace {
// The index is the delimiter type. The first five words have a character in kCharacters; "custom"
// does not.
constexpr const char *kWords[] = {"tab", "comma", "semicolon", "space", "vbar", "custom"};
constexpr char kCharacters[] = {'\t', ',', ';', ' ', '|'};
} // namespace

QChar character(int type)
{
    // Types outside 0 to 4, custom included, give a null QChar.
    return type >= 0 && type < 5 ? QChar(QLatin1Char(kCharacters[type])) : QChar();
}

QString word(int type)
{
    // Out-of-range types are clamped, so -1 writes "tab" and anything above 5 writes "custom".
    return QLatin1String(kWords[qBound(0, type, 5)]);
}

// A missing attribute or an unknown word leaves type and delimiter unchanged. For "custom", the
// first character of customDelimChar is taken only when its code is below 256; otherwise the
// delimiter becomes null.
void read(RKReportXMLReader *reader, int &type, QChar &delimiter)
{
    if (!reader->isAttrib(QStringLiteral("columnDelimiter")))
        return;
    const QString text = reader->attribValue(QStringLiteral("columnDelimiter"));
    for (int i = 0; i < 6; ++i) {
        if (text != QLatin1String(kWords[i]))
            continue;
        type = i;
        if (i < 5) {
            delimiter = character(i);
        } else {
            const QString custom = reader->attribValue(QStringLiteral("customDelimChar"));
            delimiter = !custom.isEmpty() && custom.at(0).unicode() < 256 ? custom.at(0) : QChar();
        }
    }
}

void write(RKReportXMLWriter *writer, int type, QChar delimiter)
{
    writer->writeAttribute(QStringLiteral("columnDelimiter"), word(type));
    if (type == Custom)
        writer->writeAttribute(QStringLiteral("customDelimChar"), QString(delimiter));
}

// "col3" and "3" both give 3. Any other name fails toInt and gives 0, which is the first column.
int indexFromName(const QString &name)
{
    if (name.startsWith(QLatin1String("col")))
        return name.midRef(3).toInt();
    return name.toInt();
}
} // namespace RKReportDelimiter

// ---- text source

RKReportTextDataSource::RKReportTextDataSource(QObject *parent) : RKReportDataSource(parent)
{
    setDataSourceType(TxtSource);
}

RKReportTextDataSource::~RKReportTextDataSource() = default;

// For the custom type the delimiter character is left as it was; only the built-in types set it.
void RKReportTextDataSource::setDelimiterType(int type)
{
    m_delimiterType = type;
    if (type >= 0 && type < RKReportDelimiter::Custom)
        m_delimiter = RKReportDelimiter::character(type);
}

bool RKReportTextDataSource::read(RKReportXMLReader *reader)
{
    RKReportDelimiter::read(reader, m_delimiterType, m_delimiter);
    if (reader->isAttrib(QStringLiteral("hasColumnHeader")))
        m_hasColumnHeader = reader->attribToBool(QStringLiteral("hasColumnHeader"));
    if (reader->isAttrib(QStringLiteral("encoding")))
        setEncoding(reader->attribValue(QStringLiteral("encoding")));
    return true;
}

// hasColumnHeader is written only when true, so a definition read back keeps the default when it
// is false.
bool RKReportTextDataSource::write(RKReportXMLWriter *writer) const
{
    RKReportDelimiter::write(writer, m_delimiterType, m_delimiter);
    if (m_hasColumnHeader)
        writer->writeAttribute(QStringLiteral("hasColumnHeader"), QStringLiteral("true"));
    if (!encoding().isEmpty())
        writer->writeAttribute(QStringLiteral("encoding"), encoding());
    return true;
}

// Any earlier stream and file are discarded first. A file's codec is set only when Qt knows the
// encoding name. A download is cut at its first zero byte, decoded as UTF-8, stored as the spec
// text and then read from memory like inline text. FTP is refused.
bool RKReportTextDataSource::openStream() const
{
    m_stream.reset();
    m_file.reset();
    switch (locationType()) {
    case FileLocation: {
        const QString name = locationExpanded();
        m_file = std::make_unique<QFile>(name);
        if (!m_file->open(QIODevice::ReadOnly)) {
            m_file.reset();
            reportError(tr("Cannot open file %1").arg(name), -1);
            return false;
        }
        m_stream = std::make_unique<QTextStream>(m_file.get());
        if (!encoding().isEmpty())
            if (QTextCodec *codec = QTextCodec::codecForName(encoding().toLatin1()))
                m_stream->setCodec(codec);
        return true;
    }
    case HttpLocation: {
        RKReportHttpClient client;
        client.downloadSync(locationExpanded());
        const QByteArray &bytes = client.data();
        const int zero = bytes.indexOf('\0');
        const_cast<RKReportTextDataSource *>(this)->setSpecText(
            QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes));
        client.clear();
        break;
    }
    case FtpLocation:
        return false;
    default:
        break;
    }
    // The stream reads a copy held in m_text, which lives as long as the source.
    m_text = specText();
    m_stream = std::make_unique<QTextStream>(&m_text, QIODevice::ReadOnly);
    return true;
}

void RKReportTextDataSource::closeStream() const
{
    m_stream.reset();
}

bool RKReportTextDataSource::readLine() const
{
    if (!m_stream || m_stream->atEnd())
        return false;
    m_rows.append(m_stream->readLine());
    return true;
}

// With a header, the first line gives the column names and the next line becomes the first row.
// Without one, the names are made from the first line's delimiter count: "a;b;c" with ";" gives
// col0, col1 and col2. An empty stream leaves neither names nor rows.
void RKReportTextDataSource::readHeader() const
{
    m_columnNames.clear();
    m_rows.clear();
    if (!m_stream || m_stream->atEnd())
        return;
    if (m_hasColumnHeader) {
        m_columnNames = m_stream->readLine().split(m_delimiter);
        readLine();
    } else {
        readLine();
        const int count = m_rows.isEmpty() ? 0 : int(m_rows.first().count(m_delimiter));
        for (int i = 0; i <= count; ++i)
            m_columnNames.append(QStringLiteral("col%1").arg(i));
    }
}

bool RKReportTextDataSource::open()
{
    const bool opened = openStream();
    if (opened) {
        readHeader();
        currentRowRef() = 1;
        setOpened(true);
    }
    return opened;
}

// The cached rows are dropped, so the next open reads the source again from its start.
bool RKReportTextDataSource::close()
{
    m_stream.reset();
    m_file.reset();
    setOpened(false);
    eofFlag() = false;
    m_columnNames.clear();
    m_rows.clear();
    return true;
}

bool RKReportTextDataSource::first()
{
    currentRowRef() = 0;
    return true;
}

// Goes to the last line read so far, not to the end of the stream. A trailing empty line is passed
// over when there is more than one row.
bool RKReportTextDataSource::last()
{
    int row = m_rows.size() - 1;
    if (row > 0 && m_rows.at(row).isEmpty())
        --row;
    currentRowRef() = row;
    return true;
}

// Once the stream is exhausted, this only moves through rows already read. When reading runs out
// before the cursor has a line, the cursor stays on the last row read and the call returns false.
bool RKReportTextDataSource::next()
{
    if (!m_stream)
        return false;
    if (m_stream->atEnd()) {
        if (currentRow() >= m_rows.size() - 1)
            return false;
        ++currentRowRef();
        return true;
    }
    ++currentRowRef();
    // Only a line the cursor reaches is read; lines read before stay for moving back.
    while (currentRow() >= m_rows.size() && readLine()) {
    }
    if (currentRow() >= m_rows.size()) {
        currentRowRef() = m_rows.size() - 1;
        return false;
    }
    return true;
}

// Stops at row 0 and returns false instead of going below it.
bool RKReportTextDataSource::previous()
{
    --currentRowRef();
    if (currentRow() < 0) {
        currentRowRef() = 0;
        return false;
    }
    return true;
}

bool RKReportTextDataSource::hasNext()
{
    return currentRow() < m_rows.size() - 1 || (m_stream && !m_stream->atEnd());
}

// Returns false when the source is not open. Below -1 the call succeeds without moving. Beyond the
// rows read so far it goes to the last one read and returns false, because seek reads no further
// lines.
bool RKReportTextDataSource::seek(int row)
{
    if (!isOpened())
        return false;
    if (row < -1)
        return true;
    if (row >= m_rows.size()) {
        currentRowRef() = m_rows.size() - 1;
        return false;
    }
    currentRowRef() = row;
    return true;
}

QVariant RKReportTextDataSource::value(const QString &column, bool *ok, int role) const
{
    return value(columnIndexByName(column), ok, role);
}

// A column past the line's last field gives an empty string, with ok still true.
QVariant RKReportTextDataSource::value(int column, bool *ok, int) const
{
    const bool valid = !m_rows.isEmpty() && currentRow() >= 0 && currentRow() < m_rows.size() && column >= 0;
    if (ok)
        *ok = valid;
    if (!valid)
        return QVariant();
    return m_rows.at(currentRow()).split(m_delimiter).value(column, QString());
}

bool RKReportTextDataSource::isValid() const
{
    return !m_rows.isEmpty() && currentRow() >= 0 && currentRow() < m_rows.size();
}

// Parameter references are replaced inside the expanded location, and the result becomes the
// location, so the next open reads the resolved path or address.
void RKReportTextDataSource::evaluate(RKReportEvaluator *evaluator)
{
    QString expanded = locationExpanded();
    if (evaluator)
        evaluator->evaluateTokens(expanded, RKReportEvaluator::ParameterReference);
    setLocation(expanded);
}

// When the source is closed, the stream is opened just long enough to read the header. Each column
// is listed twice: bare, and as "sourceId.name".
QStringList RKReportTextDataSource::keywordList() const
{
    QStringList keywords;
    if (!isOpened()) {
        if (!openStream())
            return keywords;
        readHeader();
        closeStream();
    }
    for (const QString &name : qAsConst(m_columnNames))
        keywords << name << id() + QLatin1Char('.') + name;
    return keywords;
}

// The header is read only when there are no names yet and the source is closed. readHeader also
// loads the first line into m_rows.
QStringList RKReportTextDataSource::columnNames() const
{
    if (m_columnNames.isEmpty() && !isOpened() && openStream()) {
        readHeader();
        closeStream();
    }
    return m_columnNames;
}

QString RKReportTextDataSource::columnName(int column) const
{
    return column >= 0 && column < m_columnNames.size() ? m_columnNames.at(column) : QString();
}

// With a header, an unknown name gives -1, and value then returns an invalid QVariant. Without a
// header, columns are found by number.
int RKReportTextDataSource::columnIndexByName(const QString &name) const
{
    if (m_hasColumnHeader)
        return m_columnNames.indexOf(name);
    return RKReportDelimiter::indexFromName(name);
}

// ---- string list source

RKReportStringListDataSource::RKReportStringListDataSource(QObject *parent) : RKReportDataSource(parent)
{
    setDataSourceType(ListSource);
}

void RKReportStringListDataSource::setDelimiterType(int type)
{
    m_delimiterType = type;
    if (type >= 0 && type < RKReportDelimiter::Custom)
        m_delimiter = RKReportDelimiter::character(type);
}

// The column count comes from the delimiters in the first entry; later entries may have more or
// fewer fields.
int RKReportStringListDataSource::columnCount() const
{
    return m_list.isEmpty() ? 0 : int(m_list.first().count(m_delimiter)) + 1;
}

// Fails when the definition has no list under listID. The delimiter and the list id are kept
// either way.
bool RKReportStringListDataSource::read(RKReportXMLReader *reader)
{
    RKReportDelimiter::read(reader, m_delimiterType, m_delimiter);
    m_listID = reader->attribValue(QStringLiteral("listID"));
    const RKReportDef *def = reader->definition();
    if (!def || !def->stringLists().contains(m_listID))
        return false;
    m_list = def->stringLists().value(m_listID);
    return true;
}

bool RKReportStringListDataSource::write(RKReportXMLWriter *writer) const
{
    RKReportDelimiter::write(writer, m_delimiterType, m_delimiter);
    writer->writeAttribute(QStringLiteral("listID"), m_listID);
    return true;
}

bool RKReportStringListDataSource::open()
{
    if (m_list.isEmpty()) {
        reportError(tr("No StringList added to datasource"), -1);
        return false;
    }
    currentRowRef() = 0;
    setOpened(true);
    return true;
}

bool RKReportStringListDataSource::close()
{
    currentRowRef() = 0;
    setOpened(false);
    eofFlag() = false;
    return true;
}

bool RKReportStringListDataSource::first()
{
    currentRowRef() = 0;
    return true;
}

bool RKReportStringListDataSource::last()
{
    currentRowRef() = m_list.size() - 1;
    return true;
}

// Success clears the bof flag. At the end the cursor stays on the last entry and eof is set.
bool RKReportStringListDataSource::next()
{
    ++currentRowRef();
    if (currentRow() < m_list.size()) {
        bofFlag() = false;
        return true;
    }
    --currentRowRef();
    eofFlag() = true;
    return false;
}

bool RKReportStringListDataSource::previous()
{
    --currentRowRef();
    if (currentRow() < 0) {
        currentRowRef() = 0;
        return false;
    }
    return true;
}

bool RKReportStringListDataSource::hasNext()
{
    return currentRow() < m_list.size() - 1;
}

// A negative row goes to row 0 and succeeds. A row past the end goes to the last entry and returns
// false.
bool RKReportStringListDataSource::seek(int row)
{
    if (row < 0) {
        currentRowRef() = 0;
        return true;
    }
    if (row >= m_list.size()) {
        currentRowRef() = m_list.size() - 1;
        return false;
    }
    currentRowRef() = row;
    return true;
}

QVariant RKReportStringListDataSource::value(const QString &column, bool *ok, int role) const
{
    return value(columnIndexByName(column), ok, role);
}

// Needs both the base class's isValid and a current row inside the list. A missing field gives an
// empty string.
QVariant RKReportStringListDataSource::value(int column, bool *ok, int) const
{
    const bool valid = isValid() && currentRow() >= 0 && currentRow() < m_list.size();
    if (ok)
        *ok = valid;
    if (!valid)
        return QVariant();
    return m_list.at(currentRow()).split(m_delimiter).value(column, QString());
}

int RKReportStringListDataSource::columnIndexByName(const QString &name) const
{
    return RKReportDelimiter::indexFromName(name);
}
