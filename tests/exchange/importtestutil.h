#pragma once
// Shared by the import tests: small hand-written exchange files, running an import the way the
// commands do, and comparing imported rows with the rows of the file through the import's key maps.
#include "exchange/xmlimport.h"

#include <QByteArray>
#include <QDomDocument>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace exchangetest {

// A syllabus file of the current version: drill options 1000900, syllabus 1000900 "Hostile" with a
// scale level 1000901 (topic 112) and a progression level 1000902 (topic 157). `before` goes ahead
// of the syllabus at the top, `rows` after the levels inside it, `after` behind it.
QByteArray syllabusFile(const QString &rows, const QString &before = QString(), const QString &after = QString(),
                        const QString &root = QStringLiteral("VelnorSyllabus"), int version = 114);
// A course file: the supplied syllabus 15 with its level 150001, then course 1000950 "Hostile course"
// with a drill entry on that level; `entries` go inside the course, `before` ahead of everything.
QByteArray courseFile(const QString &entries, const QString &before = QString(),
                      const QString &root = QStringLiteral("VelnorCourse"));

struct ImportRun
{
    QString message;
    int importedNumber = -1;
    QStringList progress;
    QStringList questions;
};

// The answers the import's questions get, by title; a title not listed takes the default button.
using Answers = QHash<QString, bool>;

// Writes the bytes to a file and imports it through ImportFile with the root the command asks for
// ("VelnorSyllabus", "VelnorCourse", "VelnorTest").
ImportRun importBytes(const QSqlDatabase &db, const QByteArray &fileBytes, const QString &commandRoot,
                      const Answers &answers = Answers());
ImportRun importFile(const QSqlDatabase &db, const QString &fileName, const QString &commandRoot,
                     const Answers &answers = Answers());

// Every row element of the document (groups and older test elements aside, the children of supplied
// syllabi, which are matched and not written, and the voicings of matched chords) has a row in the database whose columns equal
// the element's, every key and reference translated through the import's key maps. `skip` lists
// "TABLE.COLUMN" that the import changes on purpose. Returns the first difference.
QString compareImportedRows(const QDomDocument &document, const QSqlDatabase &db, const TXmlImport &importer,
                            const QSet<QString> &skip);

// The plain text of an exchange file.
QByteArray readPlain(const QString &fileName, QString *error);

} // namespace exchangetest
