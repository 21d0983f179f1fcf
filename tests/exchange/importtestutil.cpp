/*
 * Builds small exchange files as UTF-8 bytes, runs an import of them through TXmlImport, and
 * checks afterwards that the document's row elements reached the database. The import records its
 * progress messages and the questions it asks. importBytes writes the bytes to a temporary file
 * and hands over to importFile. compareImportedRows needs the same importer object that did the
 * import, because its key maps tell which new number each number of the file became. readPlain
 * opens a file and passes its bytes through decodeFile.
 */
#include "importtestutil.h"

#include "exchangetestutil.h"

#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace exchangetest {

QByteArray syllabusFile(const QString &rows, const QString &before, const QString &after, const QString &root, int version)
{
    // The order is: the root's opening tag, `before`, the fixed drill options and syllabus with
    // its two levels, `rows`, the syllabus close, `after`, then the root's close. So `rows` become
    // children of G_SYLLABUS, and `before` and `after` become its siblings under the root. With
    // version 114 the first line carries DBVersion="114".
    const QString text =
        QStringLiteral("<%1 DBVersion=\"%2\">\n").arg(root).arg(version) + before
        + QStringLiteral(" <G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000900\" INSTRUMENT_NUMBER=\"3\"/>\n"
                         " <G_SYLLABUS SYLLABUS_NUM=\"1000900\" SYLLABUS_NAME=\"Hostile\" DRILL_OPTIONS_NUM=\"1000900\">\n"
                         "  <G_LEVEL LEVEL_DEF_NUM=\"1000901\" SYLLABUS_NUM=\"1000900\" TOPIC_NUM=\"112\" LEVEL_SEQ_NUM=\"1\" "
                         "LEVEL_NAME=\"Scales\"/>\n"
                         "  <G_LEVEL LEVEL_DEF_NUM=\"1000902\" SYLLABUS_NUM=\"1000900\" TOPIC_NUM=\"157\" LEVEL_SEQ_NUM=\"1\" "
                         "LEVEL_NAME=\"Harmony\"/>\n")
        + rows + QStringLiteral(" </G_SYLLABUS>\n") + after + QStringLiteral("</%1>\n").arg(root);
    return text.toUtf8();
}

QByteArray courseFile(const QString &entries, const QString &before, const QString &root)
{
    // Unlike syllabusFile, the version is fixed at 114. `entries` follow the first entry and its
    // drill inside G_COURSE, so they share course 1000950.
    const QString text =
        QStringLiteral("<%1 DBVersion=\"114\">\n").arg(root) + before
        + QStringLiteral(" <G_SYLLABUS SYLLABUS_NUM=\"15\" SYLLABUS_NAME=\"Default\">\n"
                         "  <G_LEVEL LEVEL_DEF_NUM=\"150001\" SYLLABUS_NUM=\"15\" TOPIC_NUM=\"112\" LEVEL_NAME=\"Level 1\"/>\n"
                         " </G_SYLLABUS>\n"
                         " <G_COURSE COURSE_NUM=\"1000950\" COURSE_NAME=\"Hostile course\" COURSE_TYPE=\"0\" APP_NUM=\"2\">\n"
                         "  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"1\" ENTRY_TYPE=\"0\" ENTRY_TITLE=\"Scales\"/>\n"
                         "  <G_COURSE_ENTRY_DRILL COURSE_NUM=\"1000950\" ENTRY_NUM=\"1\" LEVEL_DEF_NUM=\"150001\" PLAYS=\"2\"/>\n")
        + entries + QStringLiteral(" </G_COURSE>\n</%1>\n").arg(root);
    return text.toUtf8();
}

ImportRun importFile(const QSqlDatabase &db, const QString &fileName, const QString &commandRoot, const Answers &answers)
{
    ImportRun run;
    // No parent widget is given; the questions go to answerQuestion below instead of a message
    // box.
    TXmlImport importer(db, nullptr);
    // Progress messages are appended in the order the importer emits them.
    QObject::connect(&importer, &TXmlImport::importMessage, [&run](const QString &text) { run.progress.append(text); });
    // The title is recorded, then looked up in `answers`; a title not listed gets defaultYes. The
    // question's text, the second argument, is ignored. With answers {"Replace existing
    // syllabus?": false}, that question is answered no and every other question takes its default.
    importer.answerQuestion = [&run, &answers](const QString &title, const QString &, bool defaultYes) {
        run.questions.append(title);
        return answers.value(title, defaultYes);
    };
    // importedNumber is read after ImportFile returns; if the import never sets it, the value
    // stays at whatever the importer holds.
    run.message = importer.ImportFile(fileName, commandRoot);
    run.importedNumber = importer.importedNumber;
    return run;
}

ImportRun importBytes(const QSqlDatabase &db, const QByteArray &fileBytes, const QString &commandRoot, const Answers &answers)
{
    // The temporary folder and its file are removed when this function returns, which is after
    // importFile has read them.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("import.xml"));
    QFile file(fileName);
    // A short write counts as failure. The run then keeps importedNumber -1 and a message starting
    // "test:", so a setup failure cannot pass for an import message.
    if (!file.open(QIODevice::WriteOnly) || file.write(fileBytes) != fileBytes.size()) {
        ImportRun run;
        run.message = QStringLiteral("test: cannot write ") + fileName;
        return run;
    }
    // Closing flushes the bytes before the importer opens the same file.
    file.close();
    return importFile(db, fileName, commandRoot, answers);
}

namespace {

// The key map a column's numbers go through, by table.
QString mapOf(const QString &table, const QString &column)
{
    // TEST_NUM goes through the TEST_NUM map only in tables whose name starts with G_TEST, and
    // through the COURSE_NUM map anywhere else.
    if (column == QLatin1String("TEST_NUM"))
        return table.startsWith(QLatin1String("G_TEST")) ? QStringLiteral("TEST_NUM") : QStringLiteral("COURSE_NUM");
    // A column not listed gives an empty string, which means "do not translate". CREATED_BY and
    // SOURCE_SCALE_NUM use the maps of other names.
    static const QHash<QString, QString> maps{
        {"CHORD_NUM", "CHORD_NUM"},       {"SCALE_NUM", "SCALE_NUM"},     {"SOURCE_SCALE_NUM", "SCALE_NUM"},
        {"CONCEPT_NUM", "CONCEPT_NUM"},   {"TERM_NUM", "TERM_NUM"},       {"DRILL_OPTIONS_NUM", "DRILL_OPTIONS_NUM"},
        {"LEVEL_DEF_NUM", "LEVEL_DEF_NUM"}, {"SYLLABUS_NUM", "SYLLABUS_NUM"}, {"COURSE_NUM", "COURSE_NUM"},
        {"CLASS_NUM", "CLASS_NUM"},       {"USER_NUM", "USER_NUM"},       {"CREATED_BY", "USER_NUM"},
        {"VOICING_NUM", "VOICING_NUM"},   {"SYMBOL_NUM", "SYMBOL_NUM"}};
    return maps.value(column);
}

// Depth first in document order; the element passed in is never listed itself. CLASSES, USERS and
// every G_TEST element are left out, and G_TEST subtrees are not entered. A G_SYLLABUS numbered
// below 1000000 (a missing number parses as 0) is left out itself, and below it only G_LEVEL
// elements are kept. In courseFile, syllabus 15 is skipped but its level 150001 is listed, along
// with the course and its entries.
void collect(const QDomElement &parent, QList<QDomElement> &out, bool insideSupplied)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        const bool supplied = tag == QLatin1String("G_SYLLABUS") && e.attribute(QStringLiteral("SYLLABUS_NUM")).toInt() < 1000000;
        if (tag != QLatin1String("CLASSES") && tag != QLatin1String("USERS") && !tag.startsWith(QLatin1String("G_TEST")) && !supplied
            && (!insideSupplied || tag == QLatin1String("G_LEVEL")))
            out.append(e);
        if (!tag.startsWith(QLatin1String("G_TEST")))
            collect(e, out, insideSupplied || supplied);
    }
}

} // namespace

QString compareImportedRows(const QDomDocument &document, const QSqlDatabase &db, const TXmlImport &importer,
                            const QSet<QString> &skip)
{
    QList<QDomElement> elements;
    collect(document.documentElement(), elements, false);
    QHash<QString, QList<QHash<QString, QString>>> rowsByTable;
    for (const QDomElement &e : qAsConst(elements)) {
        QString table = e.tagName();
        // Elements named G_SYLLABUS_SOLFEGE are looked for in the G_DRILL_SOLFEGE table.
        if (table == QLatin1String("G_SYLLABUS_SOLFEGE"))
            table = QStringLiteral("G_DRILL_SOLFEGE");
        // The voicings of a chord that matched one of the database's: the database keeps its own.
        if (table == QLatin1String("C_CHORD_VOICING")
            && !importer.keyMap(QStringLiteral("VOICING_NUM")).contains(e.attribute(QStringLiteral("VOICING_NUM")).toInt()))
            continue;
        // Each table is read once, at its first element, and then reused. A failing select ends
        // the whole check with the table's name and the driver's error.
        if (!rowsByTable.contains(table)) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("select * from ") + table))
                return table + QStringLiteral(": ") + query.lastError().text();
            QList<QHash<QString, QString>> rows;
            while (query.next()) {
                QHash<QString, QString> row;
                const QSqlRecord record = query.record();
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), databaseText(query.value(i)));
                rows.append(row);
            }
            rowsByTable.insert(table, rows);
        }
        QHash<QString, QString> wanted;
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QString column = attributes.item(i).nodeName();
            if (skip.contains(table + QLatin1Char('.') + column))
                continue;
            QString value = attributes.item(i).nodeValue();
            const QString map = mapOf(table, column);
            bool ok = false;
            const int number = value.toInt(&ok);
            // A value is translated only when its column has a map, the value parses as a number,
            // and the map holds that number. Otherwise the text stays as written. If the
            // LEVEL_DEF_NUM map sends 1000901 to 1000960, the wanted value becomes "1000960".
            if (!map.isEmpty() && ok && importer.keyMap(map).contains(number))
                value = QString::number(importer.keyMap(map).value(number));
            wanted.insert(column, value);
        }
        bool found = false;
        // Only the element's own attributes are checked, so extra database columns never matter. A
        // column missing from the row reads as an empty string. Several elements may match one and
        // the same row.
        for (const QHash<QString, QString> &row : rowsByTable.value(table)) {
            bool equal = true;
            for (auto it = wanted.cbegin(); it != wanted.cend() && equal; ++it)
                equal = row.value(it.key()) == it.value();
            if (equal) {
                found = true;
                break;
            }
        }
        if (!found) {
            QStringList shown;
            for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
                shown.append(it.key() + QLatin1Char('=') + it.value());
            // Sorted so that the message does not depend on hash order.
            shown.sort();
            return table + QStringLiteral(" has no row ") + shown.join(QLatin1Char(' '));
        }
    }
    // An empty string means every collected element found its row.
    return QString();
}

// On an open failure the error is written here, so `error` must not be null. Otherwise decodeFile
// decides the result and the error.
QByteArray readPlain(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + fileName;
        return QByteArray();
    }
    return decodeFile(file.readAll(), error);
}

} // namespace exchangetest
