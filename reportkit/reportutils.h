#pragma once
// Small stateless helpers of the report kit: path macros in file names of definitions, whole text
// files, alignment flags and indexes, random ids, rounding and statistics, integer lists as
// comma-separated texts, key lookup in "key=value" lines, and a pair of 16-bit numbers packed in an int.
#include <QList>
#include <QString>
#include <Qt>

// Expands, in this order: "%TEMP%" and "{TEMP}" (temporary folder), "%HOME%" and "{HOME}" (home
// folder), "{CURR}" (current folder), "{RKREPORT_DIR}" (environment variable RKREPORT_DIR) and "{ROOT}"
// (the application's dynamic property "RKREPORT_ROOT_DIR"). A path starting with "http" is left alone;
// others are trimmed. A relative path naming nothing that exists is put under the application
// property "REPORT_PATH" when that property is set; a path still holding a "$" reference is not.
void expandPathMacros(QString &path);
QString expandedPath(const QString &path);

// Reads a whole file (name expanded) with the text stream's default codec; false when it cannot be
// opened, text untouched.
bool loadTextFile(const QString &fileName, QString &text);
// Writes (truncating) with the named codec; false when the file cannot be opened.
bool saveTextFile(const QString &fileName, const QString &text, const char *codecName);

// 0 top / left, 1 centre, 2 bottom / right.
int verticalAlignmentIndex(Qt::Alignment alignment);
int horizontalAlignmentIndex(Qt::Alignment alignment);
Qt::Alignment verticalAlignmentFlag(int index);
Qt::Alignment horizontalAlignmentFlag(int index);
// The vertical or horizontal flag alone (top or left when none is set).
Qt::Alignment verticalAlignment(Qt::Alignment alignment);
Qt::Alignment horizontalAlignment(Qt::Alignment alignment);

// length characters from 0-9 and A-Z; empty for 0 or less.
QString randomId(int length);
// From just after the first open to the first close, the close included (the rest of the text when
// close comes first); empty when either is missing.
QString textBetween(const QString &text, const QString &open, const QString &close);
// floor(x * 10^decimals + 0.5) / 10^decimals, in double precision.
double roundTo(int decimals, double x);
// Population standard deviation; 0 for an empty list.
double standardDeviation(const QList<double> &values);
QString intListToString(const QList<int> &list);
// Splits at "," dropping empty parts; a part that is no number gives 0.
void stringToIntList(const QString &text, QList<int> &list);
// In lines "key=value", the value of the first line whose key equals key (the text between the first
// and the second "="); empty when no line matches.
QString valueOfKey(const QString &text, const QString &key);

// The file a save dialog proposes for a report: the folder, "/" when there is a folder, the base name
// ("report" when empty, each "{DT}" replaced by the local date and time in Qt's text form), "." and the
// extension.
QString proposedReportFile(const QString &folder, const QString &baseName, const QString &extension);
// A report's title as a file base name: the characters no file name may hold (path separators, ":",
// "*", "?", quotes, "<", ">", "|" and control characters) become blanks, runs of blanks one blank,
// and leading dots go; empty when nothing is left.
QString reportFileBaseName(const QString &title);

// Two signed 16-bit numbers in one int: first + second * 65536.
class RKReportShortPair
{
public:
    RKReportShortPair() = default;
    RKReportShortPair(int first, int second) : m_first(qint16(first)), m_second(qint16(second)) {}
    explicit RKReportShortPair(int packed) : m_first(low(packed)), m_second(high(packed)) {}

    qint16 first() const { return m_first; }
    qint16 second() const { return m_second; }
    void setFirst(int first) { m_first = qint16(first); }
    void setSecond(int second) { m_second = qint16(second); }
    int toInt() const { return pack(m_first, m_second); }

    static int pack(int first, int second) { return first + second * 65536; }
    static qint16 low(int packed) { return qint16(packed & 0xffff); }
    static qint16 high(int packed) { return qint16(packed >> 16); }

private:
    qint16 m_first = 0;
    qint16 m_second = 0;
};

// The kit's version: written into definitions and answered by the "appversion" system value.
constexpr char kRKReportVersion[] = "2.19.0";
