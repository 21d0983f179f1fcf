/*
 * Writes a report's result rows to a CSV file. The report's statement runs through a forward-only
 * SQL data source, the header line comes from the query's field names, and each later line comes
 * from one fetched row. Column indices chosen while writing the header (left out, yes/no,
 * controller) decide how each row's values are written. CsvWriter quotes every field and tracks
 * commas within a line, and values that are neither numbers nor dates pass through guarded.
 * Failures come back as translated text, and an empty string means the file was written.
 */
#include "reports/reportcsv.h"

#include "reportkit/reporterror.h"
#include "reports/reportparams.h"
#include "reports/reportsqldatasourcevn.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

// Writes one CSV line field by field. endLine must close each line so that the next field starts
// without a comma.
class CsvWriter
{
public:
    explicit CsvWriter(QTextStream &stream) : m_stream(stream) {}

    void field(QString text)
    {
        if (!m_firstField)
            m_stream << ',';
        m_firstField = false;
        // Quotes are doubled first and line breaks become two blanks, so a field never spans
        // lines. Trimming comes last, so a value a "b" is written as "a ""b""".
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        text.replace(QLatin1Char('\n'), QLatin1String("  "));
        m_stream << '"' << text.trimmed() << '"';
    }
    void endLine()
    {
        m_stream << '\n';
        m_firstField = true;
    }

private:
    QTextStream &m_stream;
    bool m_firstField = true;
};

// Values of these types skip the formula guard, so a negative number such as -5 stays a number
// rather than becoming '-5.
bool isNumberOrDate(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
    case QVariant::Date:
    case QVariant::DateTime:
    case QVariant::Time:
        return true;
    default:
        // Float and Short are matched by user type.
        return value.userType() == QMetaType::Float || value.userType() == QMetaType::Short;
    }
}

// Text a spreadsheet would run as a formula is kept as text.
QString guarded(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Only the first non-blank character is checked. "=SUM(A1)" becomes "'=SUM(A1)", and an empty
    // or blank text is returned as it came.
    if (!trimmed.isEmpty()
        && (trimmed[0] == QLatin1Char('=') || trimmed[0] == QLatin1Char('+') || trimmed[0] == QLatin1Char('-')
            || trimmed[0] == QLatin1Char('@')))
        return QLatin1Char('\'') + trimmed;
    return text;
}

QString runText(const char *text)
{
    return QCoreApplication::translate("TReportRun", text);
}

} // namespace

QString exportReportCsv(TReportParams &params, const QString &fileName)
{
    RKReportError error;
    RKReportSQLDataSourceVN source;
    source.setId(QStringLiteral("CsvExport"));
    source.setErrorHandler(&error);
    source.setQuery(&params, QString());
    source.setForwardOnly(true);
    // The export never steps back: copying every row it leaves would cost more than reading it.
    source.setKeepsPreviousRow(false);
    // An open or query failure stops before the output file is touched. An empty error text falls
    // back to the no-statement message.
    if (!source.open() || !source.query()) {
        QString message = error.errorMessage();
        if (message.isEmpty())
            message = QCoreApplication::translate("TReportRun", "The report has no statement.");
        return runText("Unable to execute csv query.  %1").arg(message);
    }
    QFile file(fileName);
    // Truncate replaces an older file of that name, and Text mode writes line ends in the
    // platform's form.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return runText("Unable to open output file %1").arg(fileName);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(true);
    CsvWriter csv(stream);

    // Among the yes/no columns, these four are written as Syllabus or Disabled instead of Yes or
    // No.
    static const QStringList controllers{QStringLiteral("USE_KEYBOARD"), QStringLiteral("USE_MIDI_KEYBOARD"),
                                         QStringLiteral("USE_GUITAR"), QStringLiteral("USE_SOLFEGE")};
    const QSqlRecord record = source.query()->record();
    // Sets of column indices, filled once from the header and looked up for every row.
    QSet<int> skipped, yesNo, controller;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (params.csvOmittedColumns.contains(name)) {
            skipped.insert(i);
            continue;
        }
        // Only the heading is renamed, case-insensitively. The original name still decides how the
        // column is treated.
        csv.field(QString(name).replace(QLatin1String("COMPLEX"), QLatin1String("DETAILED"), Qt::CaseInsensitive));
        if (params.yesNoColumns.contains(name))
            (controllers.contains(name) ? controller : yesNo).insert(i);
    }
    csv.endLine();

    const QString yes = runText("Yes"), no = runText("No");
    const QString syllabus = runText("Syllabus"), disabled = runText("Disabled");
    while (source.next()) {
        for (int i = 0; i < record.count(); ++i) {
            if (skipped.contains(i))
                continue;
            const QVariant value = source.value(i);
            QString text = value.toString();
            // Only the text 1 counts as yes. 0, null and any other value give No, or Disabled for
            // the controller columns.
            if (yesNo.contains(i))
                text = text == QLatin1String("1") ? yes : no;
            else if (controller.contains(i))
                text = text == QLatin1String("1") ? syllabus : disabled;
            else if (value.type() == QVariant::DateTime)
                text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (!isNumberOrDate(value))
                text = guarded(text);
            csv.field(text);
        }
        csv.endLine();
    }
    stream.flush();
    // Fetch errors surface only after the loop, so the rows already written stay in the file.
    if (error.isError())
        return runText("Unable to fetch on csv query.  %1").arg(error.errorMessage());
    return QString();
}
