#pragma once
// CSV lines, the root element name of XML data, and small file and folder helpers.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Support folder on the vendor's download host, and the licence and privacy pages (fill %1 with
// the language code).
extern const QString supportSiteAddress;
extern const QString licencePageAddress;
extern const QString privacyPageAddress;

// One line of comma-separated fields, as splitCsvLine reads it back: a field that is empty, has blanks at
// either end, holds a line break or holds a
// comma or a double quote is enclosed in double quotes, a double quote inside doubled.
QString csvLine(const QStringList &fields);

// Where a CSV line's quoting is malformed: the 1-based character position and what is wrong.
struct TCsvLineProblem
{
    int column = 0;
    QString message;
};

// The fields of one CSV line (the line end, if any, counts as blanks). Reads what csvLine writes: an
// empty quoted field is a field, also the last one; blanks around a field, also after a closing quote,
// are dropped; a trailing comma gives an empty last field; an empty or blank line gives no fields.
// This form never fails: an unclosed quote takes the rest of the line, and text between a closing
// quote and the next comma is dropped.
QStringList splitCsvLine(const QString &line);
// The same fields; false when the quoting is malformed (an unclosed quote, or text after a closing
// quote), with the first such place in `problem`.
bool splitCsvLine(const QString &line, QStringList &fields, TCsvLineProblem &problem);

QString xmlRootName(QIODevice *device, bool *ok);
QString xmlDataRootName(const QByteArray &data, bool *ok);
QString xmlFileRootName(const QString &fileName, bool *ok);

QByteArray readFileBytes(const QString &fileName);
// Lines of a UTF-8 (or BOM-marked Unicode) text file, empty ones kept; returns an empty text or the
// error message. A line ends at LF or CR LF, and at a lone CR when asked. Reading stops at the first
// line with invalid UTF-8 (the lines before it stay): the message shows that line and its bytes, or,
// without showBadLine (files that may hold passwords), only its number and the bad byte's position.
QString readUtf8File(const QString &fileName, QStringList &lines, bool loneCrIsLineEnd = false,
                     bool showBadLine = true);

bool makeFileFolder(const QString &filePath);
// Empties the folder (never following a symbolic link out of it); the folder itself stays.
bool removeFolderContents(const QString &folderPath);
QString expandHomePath(const QString &path);
QString withFileSuffix(const QString &path, const QString &suffix);
QString documentsFolder();
QString documentsFilePath(const QString &fileName);
