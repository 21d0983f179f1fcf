#pragma once
// The exchange file: one XML document whose elements are table rows (tag = upper-case table name,
// one attribute per column, NULL as an empty attribute, all data in attributes, no declaration),
// under a root that names the document kind and carries the exporting database's "DBVersion".
// On disk the UTF-8 text is XORed with the exchange key and written as lower-case hexadecimal
// text (the scrambled form every export writes); a reader also takes the plain text and tells the
// two apart by the first byte alone.
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QVariant>

class QDomDocument;

namespace exchange {

// Root elements.
inline const QLatin1String kSyllabusRoot("VelnorSyllabus");
inline const QLatin1String kCourseRoot("VelnorCourse");
inline const QLatin1String kTestRoot("VelnorTest");
inline const QLatin1String kTransferRoot("VelnorTransfer");
inline const QLatin1String kVersionAttribute("DBVersion");

// Group elements of a transfer document.
inline const QLatin1String kClassesElement("CLASSES");
inline const QLatin1String kUsersElement("USERS");

// The first database versions whose layouts carry these rows.
constexpr int kDrillOptionsVersion = 50;   // G_DRILL_OPTIONS and G_DRILL_SOLFEGE rows, chord contexts
constexpr int kNestedLevelsLastVersion = 65; // up to here level-table rows sit inside their G_LEVEL
constexpr int kClassSyllabiVersion = 69;   // G_CLASS_SYLLABUS rows
constexpr int kUserClassesVersion = 70;    // G_USER_CLASS rows
// The oldest file version a reader accepts.
constexpr int kOldestReadableVersion = 26;

// What the numbers of a column name, for the rows of one table: the key map the import sends them
// through and the table and key column they are rows of. A reference without a map names rows
// supplied with the program only (numbers below 1000000, the same in every installation), which no
// file carries: the import looks them up in its own database and refuses a school's number there.
// Empty for a column that names no row the exchange knows of.
struct TReference
{
    QString map;
    QString table;
    QString key;
    bool isEmpty() const { return table.isEmpty(); }
};
TReference referenceOf(const QString &table, const QString &column);
// The table and key column whose numbers a key map holds; empty for an unknown map.
TReference referenceOfMap(const QString &map);
// Whether a key names a row supplied with the program (1 to 999999). Zero, a missing key or text
// that is no number, names no row at all.
bool isSuppliedRow(int number);

// The attribute text of a column value: empty for NULL, integers in decimal, dates as yyyy-MM-dd,
// times and timestamps in ISO 8601 with milliseconds ("T" between date and time).
QString valueText(const QVariant &value);
// Whether the text holds a character that XML 1.0 cannot carry (a control character other than
// tab, line feed and carriage return, an unpaired surrogate, U+FFFE or U+FFFF).
bool hasCharacterXmlCannotCarry(const QString &text);

// The document as written: UTF-8, one space of indentation per level.
QByteArray documentText(const QDomDocument &doc);
// The scrambled form of a document text, and back. A file in plain form passes unchanged.
QByteArray scrambleDocumentText(const QByteArray &text);
bool isScrambledFile(const QByteArray &fileBytes);
// Scrambled text that ends in half a byte gives an empty array and the reason in `error`.
QByteArray plainDocumentText(const QByteArray &fileBytes, QString *error = nullptr);

} // namespace exchange
