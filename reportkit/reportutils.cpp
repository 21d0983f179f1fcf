/*
 * Stateless helpers for report files and values. These include path expansion, which loadTextFile
 * applies before opening, text file reading and writing, and mapping between Qt alignment flags
 * and 0-2 indexes. The rest are random ids, rounding, statistics, comma lists, "key=value" lookup
 * and report file names. No function keeps state between calls, apart from the shared random
 * generator.
 */
#include "reportkit/reportutils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

#include <cmath>

void expandPathMacros(QString &path)
{
    if (path.startsWith(QLatin1String("http")))
        return;
    path = path.trimmed();
    path.replace(QLatin1String("%TEMP%"), QDir::tempPath());
    path.replace(QLatin1String("{TEMP}"), QDir::tempPath());
    path.replace(QLatin1String("%HOME%"), QDir::homePath());
    path.replace(QLatin1String("{HOME}"), QDir::homePath());
    path.replace(QLatin1String("{CURR}"), QDir::currentPath());
    // Each contains check spares reading the environment or the application property when the
    // macro is absent.
    if (path.contains(QLatin1String("{RKREPORT_DIR}")))
        path.replace(QLatin1String("{RKREPORT_DIR}"), qEnvironmentVariable("RKREPORT_DIR"));
    const QCoreApplication *app = QCoreApplication::instance();
    if (path.contains(QLatin1String("{ROOT}")))
        path.replace(QLatin1String("{ROOT}"), app ? app->property("RKREPORT_ROOT_DIR").toString() : QString());
    // A path still holding "$" returns here, so it is never joined with the report folder.
    if (path.contains(QLatin1Char('$')))
        return;
    // QFileInfo::exists resolves a relative path against the current folder, so a file found there
    // keeps its relative name.
    if (QDir::isRelativePath(path) && !QFileInfo::exists(path)) {
        // Without a report folder the path stays as written rather than becoming a root path.
        const QString reportPath = app ? app->property("REPORT_PATH").toString() : QString();
        if (!reportPath.isEmpty())
            path = reportPath + QLatin1Char('/') + path;
    }
}

QString expandedPath(const QString &path)
{
    QString copy = path;
    expandPathMacros(copy);
    return copy;
}

bool loadTextFile(const QString &fileName, QString &text)
{
    QFile file(expandedPath(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    text = stream.readAll();
    return true;
}

bool saveTextFile(const QString &fileName, const QString &text, const char *codecName)
{
    // Unlike loadTextFile, the name is opened as given, without macro expansion.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    // An unknown codec name makes codecForName return null, so the stream keeps its default codec.
    if (QTextCodec *codec = codecName ? QTextCodec::codecForName(codecName) : nullptr)
        stream.setCodec(codec);
    stream << text;
    stream.flush();
    // Checking the status after the flush makes a failed write return false, not only a failed
    // open.
    return stream.status() == QTextStream::Ok;
}

int verticalAlignmentIndex(Qt::Alignment alignment)
{
    // The order of tests decides mixed flags: AlignTop|AlignBottom gives 0, because top is tested
    // first.
    if (alignment & Qt::AlignTop)
        return 0;
    if (alignment & Qt::AlignVCenter)
        return 1;
    if (alignment & Qt::AlignBottom)
        return 2;
    return 0;
}

int horizontalAlignmentIndex(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        return 0;
    if (alignment & Qt::AlignHCenter)
        return 1;
    if (alignment & Qt::AlignRight)
        return 2;
    return 0;
}

Qt::Alignment verticalAlignmentFlag(int index)
{
    // Any index other than 1 or 2, negatives included, gives top.
    return index == 2 ? Qt::AlignBottom : index == 1 ? Qt::AlignVCenter : Qt::AlignTop;
}

Qt::Alignment horizontalAlignmentFlag(int index)
{
    return index == 2 ? Qt::AlignRight : index == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
}

Qt::Alignment verticalAlignment(Qt::Alignment alignment)
{
    // The round trip keeps one vertical flag and drops every other bit: AlignVCenter|AlignRight
    // gives AlignVCenter.
    return verticalAlignmentFlag(verticalAlignmentIndex(alignment));
}

Qt::Alignment horizontalAlignment(Qt::Alignment alignment)
{
    return horizontalAlignmentFlag(horizontalAlignmentIndex(alignment));
}

QString randomId(int length)
{
    // The array has 36 characters plus its terminating null, and bounded(36) yields 0..35, so the
    // null is never picked.
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString id;
    if (length <= 0)
        return id;
    id.reserve(length);
    // The system-seeded generator: ids must differ between runs, not repeat a drill's seeded sequence.
    for (int i = 0; i < length; ++i)
        id += QLatin1Char(kChars[QRandomGenerator::global()->bounded(36)]);
    return id;
}

QString textBetween(const QString &text, const QString &open, const QString &close)
{
    const int a = text.indexOf(open);
    const int b = text.indexOf(close);
    if (a < 0 || b < 0)
        return QString();
    return text.mid(a + 1, b - a);
}

double roundTo(int decimals, double x)
{
    const double scale = std::pow(10.0, decimals);
    // roundTo(1, -2.25) gives floor(-22.5 + 0.5) / 10 = -2.2, because halves go upwards and not
    // away from zero.
    return std::floor(x * scale + 0.5) / scale;
}

double standardDeviation(const QList<double> &values)
{
    if (values.isEmpty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / values.size();
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // The sum is divided by n, not n - 1: for values 2 and 4 the mean is 3, the squares sum to 2,
    // and sqrt(2 / 2) = 1.
    return std::sqrt(squares / values.size());
}

QString intListToString(const QList<int> &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (int n : list)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

void stringToIntList(const QString &text, QList<int> &list)
{
    list.clear();
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        list << part.toInt();
}

QString valueOfKey(const QString &text, const QString &key)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The line is a copy, so chop can strip the "\r" of Windows line ends without touching the
    // list.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // A line with no "=" has the whole line as its key and an empty value, so a line equal to
        // key alone matches and gives an empty value.
        if (line.section(QLatin1Char('='), 0, 0) == key)
            return line.section(QLatin1Char('='), 1, 1);
    }
    return QString();
}

QString proposedReportFile(const QString &folder, const QString &baseName, const QString &extension)
{
    QString name = baseName.isEmpty() ? QStringLiteral("report") : baseName;
    if (name.contains(QLatin1String("{DT}")))
        name.replace(QLatin1String("{DT}"), QDateTime::currentDateTime().toString(Qt::TextDate));
    return folder + (folder.isEmpty() ? QString() : QStringLiteral("/")) + name + QLatin1Char('.') + extension;
}

QString reportFileBaseName(const QString &title)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = title;
    // The reference lets each character be replaced in place.
    for (QChar &c : name)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    name = name.simplified();
    // Trimming after each dot exposes further dots: ". . a" becomes ". a", then "a".
    while (name.startsWith(QLatin1Char('.')))
        name = name.mid(1).trimmed();
    return name;
}
