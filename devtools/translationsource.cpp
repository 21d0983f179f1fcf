/*
 * Writes one UTF-8 source file of qApp->translate lines, kept between "#if 0" and "#endif", that
 * lists the texts the program looks up at run time from the database and, optionally, from
 * notation XML files. generateTranslationSource goes through the numbered translation contexts,
 * splits each "table.field" name, asks contextQuery for the statement that lists that field's
 * texts, and writes one line per non-empty text. Extract meta texts come from a second pass over
 * their XML, and notation part names and labels come last. Every text goes through
 * escapeForSourceLiteral before it is placed between quotes. sqlInList and inListOrEmpty build the
 * name lists that the queries filter by.
 */
#include "devtools/translationsource.h"

#include "core/texthelpers.h"
#include "core/xmlstreamreader.h"
#include "database/dbtranslate.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <map>

namespace {

// The number of indexes handed to translationContextName, from 0 up to but not including this
// value; names without a dot are skipped.
constexpr int kContextCount = 74;

// The statement that lists one context's texts, or an empty text when the context is read elsewhere.
QString contextQuery(const QString &table, const QString &field, const QString &syllabusList,
                     const QString &levelSyllabusList, const QString &includedCourses,
                     const QString &excludedCourses)
{
    // Lower-cased copies are used only for matching table and field, so the context list may use
    // any case; the final select still uses the names as given.
    const QString t = table.toLower();
    const QString f = field.toLower();
    // For these three tables the answer_1 context stands for all eight answer columns. For c_term
    // the statement is "select answer_1 from c_term union select answer_2 from c_term ...
    // answer_8"; the union drops duplicates, but the result is unordered.
    if ((t == QLatin1String("c_concept") || t == QLatin1String("c_symbol") || t == QLatin1String("c_term"))
        && f == QLatin1String("answer_1")) {
        QStringList parts;
        for (int i = 1; i <= 8; ++i)
            parts << QStringLiteral("select answer_%1 from %2").arg(i).arg(t);
        return parts.join(QStringLiteral(" union "));
    }
    // The empty statement tells the caller to skip this context, because meta_info holds XML that
    // the separate pass in generateTranslationSource reads item by item.
    if (t == QLatin1String("c_content_extract") && f == QLatin1String("meta_info"))
        return QString();

    QString clause;
    if (t == QLatin1String("c_content_file") || t == QLatin1String("c_content_extract")
        || t == QLatin1String("c_content_question")) {
        // Only rows with editable = 0 are listed for these three content tables.
        clause = QStringLiteral("where editable = 0");
    } else if (t == QLatin1String("g_course")) {
        // With included "('A')" and excluded "('B')" this builds "where (translate = 1 or
        // course_name in ('A')) and course_name not in ('B')". The parentheses make the exclusion
        // apply to flagged courses as well as to named ones.
        clause = QStringLiteral("where (translate = 1");
        if (!includedCourses.isEmpty())
            clause += QStringLiteral(" or course_name in %1").arg(includedCourses);
        clause += QLatin1Char(')');
        if (!excludedCourses.isEmpty())
            clause += QStringLiteral(" and course_name not in %1").arg(excludedCourses);
    } else if (t == QLatin1String("g_syllabus")) {
        // Syllabi that are flagged, or named in the list; nothing follows the clause, so it needs
        // no parentheses.
        clause = QStringLiteral("where translate = 1");
        if (!syllabusList.isEmpty())
            clause += QStringLiteral(" or syllabus_name in %1").arg(syllabusList);
    } else if (t == QLatin1String("c_question_choice")) {
        // The aliases join each choice to its question so that only choices of non-editable
        // questions are listed.
        clause = QStringLiteral("qc, c_content_question q where qc.question_num = q.question_num and q.editable = 0");
    } else if (t == QLatin1String("g_course_entry")) {
        // Course entries are listed only when their course has course_type 0 or 1.
        clause = QStringLiteral(
            "ce, g_course c where ce.course_num = c.course_num and (c.course_type = 0 or c.course_type = 1)");
    } else if (t == QLatin1String("g_level")) {
        // Levels are listed when their syllabus is flagged or named in levelSyllabusList. The
        // parenthesis closed further down keeps the join condition apart from the "or".
        clause = QStringLiteral("gl, g_syllabus s where gl.syllabus_num = s.syllabus_num and (s.translate = 1");
        if (!levelSyllabusList.isEmpty())
            clause += QStringLiteral(" or s.syllabus_name in %1").arg(levelSyllabusList);
        clause += QLatin1Char(')');
    }
    // DISTINCT needs its ORDER BY expression in the select list; the text is the first column.
    return QStringLiteral("select distinct %1, upper(%1) from %2 %3 order by 2").arg(field, table, clause);
}

// For {"A", "it's"} this gives "('A','it''s')". An empty list gives an empty text, so contextQuery
// leaves the whole alternative out instead of writing "in ()".
QString inListOrEmpty(const QStringList &names)
{
    return names.isEmpty() ? QString() : QLatin1Char('(') + sqlInList(names) + QLatin1Char(')');
}

// The text is taken by value so escaping it leaves the caller's copy untouched; the context is
// written without escaping.
void writeDatabaseLine(QTextStream &out, const QString &context, QString text)
{
    escapeForSourceLiteral(text);
    out << "qApp->translate( \"" << context << "\", \"" << text << "\" );\n";
}

// The meta texts of one extract worth translating: not the numeric or reference item types.
void collectMetaTexts(const QString &metaInfo, QSet<QString> &texts)
{
    // Each MetaItem start element is read in turn, and every other element is passed over.
    TXmlStreamReader reader(metaInfo);
    while (reader.readNextStartElement()) {
        if (reader.stream.name() != QLatin1String("MetaItem"))
            continue;
        const int type = reader.attributeInt(QStringLiteral("type"), 0, 100);
        // An error while reading the type ends the reading of this extract; texts already
        // collected from it stay in the set.
        if (reader.stream.hasError())
            return;
        const QString text = reader.readElementText();
        // Items of type 4, 6 or 7, empty texts and texts made only of digits are left out. The set
        // merges duplicates across all extracts.
        if (type != 4 && type != 6 && type != 7 && !text.isEmpty() && !isAllDigits(text))
            texts.insert(text);
    }
}

} // namespace

// Each name is copied by the loop variable, so doubling its quotes never changes the list; an
// empty list gives an empty text.
QString sqlInList(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (QString name : names)
        quoted << QLatin1Char('\'') + name.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

void escapeForSourceLiteral(QString &text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
}

QString generateTranslationSource(const QSqlDatabase &database, const QString &outputFileName,
                                  const QString &notationXmlFolder, const QStringList &syllabusNames,
                                  const QStringList &levelSyllabusNames, const QStringList &includedCourseNames,
                                  const QStringList &excludedCourseNames)
{
    // Truncate discards any earlier content of the output file.
    QFile file(outputFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QStringLiteral("Unable to open output text file %1").arg(outputFileName);
    QTextStream out(&file);
    // The file is written as UTF-8 with a byte order mark.
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(true);
    // The matching "#endif" is written just before a successful return.
    out << "#if 0\n";

    // The four name lists are built once and shared by every context's query.
    const QString syllabusList = inListOrEmpty(syllabusNames);
    const QString levelSyllabusList = inListOrEmpty(levelSyllabusNames);
    const QString includedCourses = inListOrEmpty(includedCourseNames);
    const QString excludedCourses = inListOrEmpty(excludedCourseNames);

    // Table names are upper-cased on both sides of the test, so it ignores case.
    QSet<QString> tables;
    for (const QString &name : database.tables())
        tables.insert(name.toUpper());
    for (int index = 0; index < kContextCount; ++index) {
        // The name is split at its first dot: "g_course.course_name" gives table "g_course" and
        // field "course_name".
        const QString context = QString::fromLatin1(translationContextName(index));
        const int dot = context.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        const QString table = context.left(dot);
        const QString field = context.mid(dot + 1);
        // ".x" or "t." ends the whole run with an error, while a name without any dot was already
        // skipped above.
        if (table.isEmpty())
            return QStringLiteral("Table name missing on line '%1'").arg(context);
        if (field.isEmpty())
            return QStringLiteral("Text field name missing on line '%1'").arg(context);
        // Texts of tables this database does not hold (their names live in the program's code) have
        // nothing to list.
        if (!tables.contains(table.toUpper()))
            continue;
        const QString statement =
            contextQuery(table, field, syllabusList, levelSyllabusList, includedCourses, excludedCourses);
        if (statement.isEmpty())
            continue;
        // Each row is read once, so a forward-only query is enough.
        QSqlQuery query(database);
        query.setForwardOnly(true);
        if (!query.exec(statement))
            return QStringLiteral("Unable to execute query '%1'").arg(statement);
        // Blank lines separate the blocks of the contexts.
        out << "\n\n";
        // The run-time lookup uses the context exactly as named, so the lines carry it unchanged.
        while (query.next()) {
            // Column 0 is the text; the upper-cased second column only serves "order by 2", so
            // most blocks are sorted without regard to case.
            const QString text = query.value(0).toString();
            if (!text.isEmpty())
                writeDatabaseLine(out, context, text);
        }
    }

    {
        // Meta texts use the same editable = 0 filter as the other extract fields and are merged
        // across all extracts before they are written.
        const QString statement = QStringLiteral("select meta_info from c_content_extract where editable = 0");
        QSqlQuery query(database);
        query.setForwardOnly(true);
        if (!query.exec(statement))
            return QStringLiteral("Unable to execute query '%1'").arg(statement);
        QSet<QString> texts;
        while (query.next()) {
            const QString meta = query.value(0).toString();
            if (!meta.isEmpty())
                collectMetaTexts(meta, texts);
        }
        // The set is sorted because QSet iteration order is unspecified; the sort compares
        // case-sensitively.
        QStringList sorted(texts.begin(), texts.end());
        sorted.sort();
        out << "\n\n";
        for (const QString &text : qAsConst(sorted))
            writeDatabaseLine(out, QStringLiteral("c_content_extract.meta_info"), text);
    }

    // An empty folder name skips the notation texts entirely; a folder that is named but missing
    // is an error.
    if (!notationXmlFolder.isEmpty()) {
        QDir dir(notationXmlFolder);
        if (!dir.exists())
            return QStringLiteral("Notation xml folder %1 not found.").arg(notationXmlFolder);
        // Entries are listed by name without regard to case, and that order decides which file a
        // shared text is tied to.
        const QStringList entries = dir.entryList({QStringLiteral("*.xml")}, QDir::Files,
                                                  QDir::Name | QDir::IgnoreCase);
        // A folder with no XML files in it is an error rather than an empty block.
        if (entries.isEmpty())
            return QStringLiteral("No matching xml files in folder.");
        std::map<QString, QString> firstFile;   // text -> the first file holding it, in text order
        for (const QString &entry : entries) {
            const QString path = notationXmlFolder + QLatin1Char('/') + entry;
            QFile xml(path);
            if (!xml.open(QIODevice::ReadOnly))
                return QStringLiteral("Cannot open notation xml file %1.").arg(path);
            QDomDocument document;
            // Any file that cannot be read or parsed ends the whole run.
            if (!document.setContent(&xml))
                return QStringLiteral("Cannot parse notation xml file %1.").arg(path);
            xml.close();
            QStringList texts;
            // A part without a part-name attribute yields an empty text, which the loop below
            // drops.
            const QDomNodeList parts = document.elementsByTagName(QStringLiteral("part"));
            for (int i = 0; i < parts.size(); ++i)
                texts << parts.at(i).toElement().attribute(QStringLiteral("part-name"));
            const QDomNodeList labels = document.elementsByTagName(QStringLiteral("label"));
            for (int i = 0; i < labels.size(); ++i)
                texts << labels.at(i).toElement().text();
            // emplace never replaces an existing key. If "Piano" appears in a.xml and in b.xml, it
            // stays tied to a.xml, and the map writes its texts in sorted order.
            for (const QString &text : qAsConst(texts)) {
                if (!text.isEmpty())
                    firstFile.emplace(text, entry);
            }
        }
        out << "\n\n";
        for (const auto &[text, entry] : firstFile) {
            QString body = text;
            escapeForSourceLiteral(body);
            QString fileName = entry;
            escapeForSourceLiteral(fileName);
            // The file name goes in translate's third argument, the disambiguation, so translators
            // can see where the text came from.
            out << "qApp->translate( \"notation_xml\", \"" << body << "\", \"" << fileName << "\" );\n";
        }
    }

    out << "#endif\n";
    // Flushing before the check makes write failures show up in file.error().
    out.flush();
    return file.error() == QFileDevice::NoError ? QString()
                                                : QStringLiteral("Unable to write output text file %1").arg(outputFileName);
}
