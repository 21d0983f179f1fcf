#pragma once
// Source file of every database and notation text the program translates at run time, for the
// translation extraction tool. The file sits between "#if 0" and "#endif": it is scanned, never built.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Writes the file; the result is an error text, empty on success. The name lists mark syllabi (their
// own texts, or their levels' texts) and courses translated although not flagged, and courses never
// translated.
QString generateTranslationSource(const QSqlDatabase &database, const QString &outputFileName,
                                  const QString &notationXmlFolder, const QStringList &syllabusNames,
                                  const QStringList &levelSyllabusNames, const QStringList &includedCourseNames,
                                  const QStringList &excludedCourseNames);

// The names as SQL string literals joined with ",", such as 'A','B' (quotes inside a name doubled).
QString sqlInList(const QStringList &names);

// Makes the text a C string literal body: backslashes doubled, carriage returns dropped, line feeds
// as \n and double quotes escaped.
void escapeForSourceLiteral(QString &text);
