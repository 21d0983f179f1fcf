/*
 * Builds a syllabus or course export in memory as a QDomDocument from SQL selects, then writes it
 * to disk either scrambled or as plain UTF-8. A single query object is shared by every step: each
 * routine prepares and binds a statement on it, and GetIntList or OutputRows then executes that
 * statement. Rows go through OutputRows, which skips a row whose key this document has already
 * written, and OutputRow, which turns each column into an attribute. Every failure throws
 * EXmlError. Cancellation is checked before each select and before saving. Schema questions go
 * first to the schema cache and then to the driver's table list, which is read once.
 */
#include "exchange/xmlexport.h"

#include "core/texthelpers.h"
#include "database/database.h"
#include "database/schemacache.h"
#include "exchange/exchangeformat.h"
#include "ui/progressform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlRecord>
#include <QTextCodec>
#include <QTextStream>
#include <QWidget>

// A progress task, with its cancel connection, is made only when there is a parent widget. The
// database version is read once here and stamped on every root that createRoot makes.
TXmlExport::TXmlExport(const QSqlDatabase &connection, const QSharedPointer<TTopicManager> &topicManager,
                       QWidget *parent)
    : QObject(parent), query(connection), parentWidget(parent), topicManager(topicManager)
{
    dbVersion = TDatabase::databaseVersion(taskResult, connection);
    if (parent) {
        task = new TLongRunningTask(true, parent, tr("Exporting"), false, TProgressForm::Hourglass, 500);
        if (TProgressForm *form = task->progressForm())
            connect(form, &TProgressForm::cancelled, this, &TXmlExport::cancelSlot);
    }
}

TXmlExport::~TXmlExport()
{
    // The task gives the shared window back: hidden at once unless it was showing before.
    delete task;
    // Reset after the delete so the pointer never dangles.
    task = nullptr;
}

void TXmlExport::clearDocument()
{
    // The set of written rows is cleared together with the document. A key left over from an
    // earlier document would make its row count as a repeat and leave it out of the next file.
    doc = QDomDocument();
    contentKeys.clear();
    m_writtenRows.clear();
}

QDomElement TXmlExport::createRoot(const QString &rootName)
{
    QDomElement root = doc.createElement(rootName);
    // The root carries the exporting database's version, which readers compare with the versions
    // they accept.
    root.setAttribute(exchange::kVersionAttribute, QString::number(dbVersion));
    doc.appendChild(root);
    return root;
}

void TXmlExport::writeSyllabusDocument(int syllabusNumber)
{
    // The document is cleared first, so that each write starts from an empty tree and an empty set
    // of written rows.
    clearDocument();
    CheckLevel(syllabusNumber);
    const QDomElement root = createRoot(exchange::kSyllabusRoot);
    OutputContentTables(root);
    OutputSyllabus(root, syllabusNumber, true);
}

void TXmlExport::writeCourseDocument(int courseNumber, const QString &rootName)
{
    clearDocument();
    CheckCourse(courseNumber);
    const QDomElement root = createRoot(rootName);
    OutputContentTables(root);
    OutputCourse(root, courseNumber, true);
}

// ---------------------------------------------------------------------------------------------
// Progress and cancel

void TXmlExport::cancelSlot()
{
    // Only sets the flag. The export stops at the next CheckCancelled, so a select that is already
    // running finishes first.
    cancelled = true;
}

void TXmlExport::CheckCancelled()
{
    // User input reaches only the progress window: it is application-modal once it shows, and until
    // then no user input is processed at all, so nothing else can start while the export runs.
    TProgressForm *form = task ? task->progressForm() : nullptr;
    // Once the form shows, events are processed so that its Cancel click can arrive, with socket
    // notifiers excluded; before that, only pending events are processed.
    if (form && form->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    else
        TProgressForm::processPendingEvents();
    if (cancelled)
        throw EXmlError(tr("Cancelled by user"), EXmlError::Cancelled);
}

void TXmlExport::ShowProgress(const QString &text)
{
    if (task)
        task->setProgressMessage(text);
    emit exportMessage(text);
}

// ---------------------------------------------------------------------------------------------
// Numbers

void TXmlExport::prepareOrThrow(const QString &statement, const QString &failure)
{
    // The failure text gets the database layer's message appended through the TTaskResult
    // constructor of EXmlError.
    if (!query.prepare(taskResult, statement))
        throw EXmlError(failure, taskResult);
}

// Runs whatever statement was last prepared and bound on the shared query, so callers must prepare
// and bind first. The column is read as an integer.
QList<int> TXmlExport::GetIntList(int column)
{
    CheckCancelled();
    if (!query.exec(taskResult))
        throw EXmlError(tr("GetIntList: Unable to execute select"), taskResult);
    QList<int> numbers;
    while (query.next())
        numbers.append(query.valueIntAt(column));
    return numbers;
}

QList<int> TXmlExport::GetSyllabusTopics(int syllabusNumber)
{
    prepareOrThrow(QStringLiteral("select distinct TOPIC_NUM from G_LEVEL where SYLLABUS_NUM = :SYLLABUS_NUM order by TOPIC_NUM"),
                   tr("GetSyllabusTopics: Unable to prepare select"));
    query.bindInt(QStringLiteral(":SYLLABUS_NUM"), syllabusNumber);
    return GetIntList(0);
}

QList<int> TXmlExport::GetCourseSyllabi(int courseNumber)
{
    // Entry type 2 runs a test, named by TEST_NUM.
    prepareOrThrow(QStringLiteral("select distinct L.SYLLABUS_NUM from G_COURSE_ENTRY_DRILL CED, G_LEVEL L "
                                  "where CED.COURSE_NUM = :COURSE_NUM_1 and L.LEVEL_DEF_NUM = CED.LEVEL_DEF_NUM "
                                  "union select distinct L.SYLLABUS_NUM from G_COURSE_ENTRY CE,  G_COURSE_ENTRY_DRILL TED, G_LEVEL L "
                                  "where CE.COURSE_NUM = :COURSE_NUM_2 and CE.ENTRY_TYPE = %1 and TED.COURSE_NUM = CE.TEST_NUM "
                                  "and L.LEVEL_DEF_NUM = TED.LEVEL_DEF_NUM order by 1")
                       .arg(2),
                   tr("GetCourseSyllabi: Unable to prepare select"));
    // The two branches of the union each need their own placeholder, so the same course number is
    // bound twice.
    query.bindInt(QStringLiteral(":COURSE_NUM_1"), courseNumber);
    query.bindInt(QStringLiteral(":COURSE_NUM_2"), courseNumber);
    QList<int> numbers = GetIntList(0);
    // A user's own level (no syllabus) gives a NULL row.
    numbers.removeAll(0);
    return numbers;
}

QList<int> TXmlExport::GetCourseTests(int courseNumber)
{
    // The join with G_COURSE keeps only tests whose course row exists.
    prepareOrThrow(QStringLiteral("select distinct CE.TEST_NUM from G_COURSE_ENTRY CE,  G_COURSE T "
                                  "where CE.COURSE_NUM = :COURSE_NUM and CE.ENTRY_TYPE = %1 and T.COURSE_NUM = CE.TEST_NUM order by 1")
                       .arg(2),
                   tr("GetCourseTests: Unable to prepare select"));
    query.bindInt(QStringLiteral(":COURSE_NUM"), courseNumber);
    return GetIntList(0);
}

QList<int> TXmlExport::GetSyllabi35()
{
    QString statement;
    // When the database has G_TESTENTRIES, the syllabi of levels used by test entries are added
    // through a union. The second select stands alone, so the statement stays valid when that
    // table is missing.
    if (hasTable(QStringLiteral("G_TESTENTRIES")))
        statement = QStringLiteral("select distinct L.SYLLABUS_NUM from G_TESTENTRIES TE, G_LEVEL L where")
                    + userNumberFilter(QStringLiteral("TE.TEST_NUM"))
                    + QStringLiteral(" and L.LEVEL_DEF_NUM = TE.LEVEL_DEF_NUM union ");
    statement += QStringLiteral("select distinct S.SYLLABUS_NUM from G_SYLLABUS S where")
                 + userNumberFilter(QStringLiteral("S.SYLLABUS_NUM")) + QStringLiteral(" order by 1");
    prepareOrThrow(statement, tr("GetSyllabi35: Unable to prepare select"));
    QList<int> numbers = GetIntList(0);
    // A NULL syllabus number arrives as 0 and names no syllabus.
    numbers.removeAll(0);
    return numbers;
}

// ---------------------------------------------------------------------------------------------
// Rows

QDomElement TXmlExport::OutputRow(QDomNode parent, const QString &table)
{
    // The element is appended before its attributes are filled. Attributes follow the column order
    // of the select, with the field names as given by the record.
    QDomElement element = doc.createElement(table);
    parent.appendChild(element);
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        // NULL and an empty string both become an empty attribute.
        const QString text = query.isNull(i) ? QString() : exchange::valueText(query.value(i));
        // Such a character would make a file that no reader can parse.
        if (exchange::hasCharacterXmlCannotCarry(text))
            throw EXmlError(tr("OutputRow: Column '%1' of table '%2' holds a character that an XML file cannot carry")
                                .arg(record.fieldName(i), table));
        element.setAttribute(record.fieldName(i), text);
    }
    // Questions of the school's own library do not travel; supplied ones are everywhere.
    if ((table == QLatin1String("L_CONTENT_QUESTION") || table == QLatin1String("G_COURSE_ENTRY_QUESTION"))
        && !isSuppliedNumber(element.attribute(QStringLiteral("QUESTION_NUM")).toInt()))
        throw EXmlError(tr("The item that you are exporting contains custom library content or questions, "
                           "which are not currently supported."));
    return element;
}

QDomElement TXmlExport::OutputQuery(QDomNode parent, const QString &table, bool once)
{
    // Gives the last element written, or a null element when there were no rows or every row was a
    // repeat.
    const QList<QDomElement> written = OutputRows(parent, table, once);
    return written.isEmpty() ? QDomElement() : written.last();
}

QList<QDomElement> TXmlExport::OutputRows(QDomNode parent, const QString &table, bool once)
{
    CheckCancelled();
    if (!query.exec(taskResult))
        throw EXmlError(tr("OutputQuery: Unable to execute select"), taskResult);
    // The positions in the result of the table's primary-key columns; key columns that the select
    // did not return are left out.
    QList<int> keyColumns;
    if (once) {
        const QSqlRecord record = query.record();
        const QSqlIndex key = tablePrimaryKey(table);
        for (int i = 0; i < key.count(); ++i) {
            const int at = record.indexOf(key.fieldName(i));
            if (at >= 0)
                keyColumns.append(at);
        }
        // Without a known key the whole row is the key.
        if (keyColumns.isEmpty())
            for (int i = 0; i < record.count(); ++i)
                keyColumns.append(i);
    }
    QList<QDomElement> written;
    while (query.next()) {
        if (once) {
            // The key text starts with the table name, e.g. "G_LEVEL|1000012", so equal numbers in
            // different tables never collide. The set spans the whole document, so a row reached
            // along two paths is written once, where it is first met.
            QString key = table;
            for (int at : qAsConst(keyColumns))
                key += QLatin1Char('|') + exchange::valueText(query.value(at));
            if (m_writtenRows.contains(key))
                continue;
            m_writtenRows.insert(key);
        }
        // OutputRow reads the query's current record.
        written.append(OutputRow(parent, table));
    }
    return written;
}

void TXmlExport::outputChildRows(QDomElement parent, const QString &table, const QString &keyColumn, int number,
                                 const QString &order, const char *routine)
{
    // A table this database lacks is skipped without a select.
    if (!hasTable(table))
        return;
    // Rows are written at most once per document, in the given order.
    prepareOrThrow(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + keyColumn
                       + QStringLiteral(" = :key order by ") + order,
                   tr("%1: Unable to prepare select on %2").arg(QLatin1String(routine), table));
    query.bindInt(QStringLiteral(":key"), number);
    OutputQuery(parent, table, true);
}

void TXmlExport::outputDrillOptions(QDomNode parent, bool solfege, bool children)
{
    // The options rows themselves are always written. Their child rows follow only when asked for
    // and only for databases of version 50 or later.
    const QList<QDomElement> written = OutputRows(parent, QStringLiteral("G_DRILL_OPTIONS"), true);
    if (!children || dbVersion < exchange::kDrillOptionsVersion)
        return;
    const QString column = QStringLiteral("DRILL_OPTIONS_NUM");
    for (const QDomElement &options : written) {
        // The key is read back from the written element because each child select below replaces
        // the shared query's result.
        const int number = options.attribute(column).toInt();
        if (solfege)
            outputChildRows(options, QStringLiteral("G_DRILL_SOLFEGE"), column, number, QStringLiteral("SYLLABLES_MOVABLE"),
                            "outputDrillOptions");
        // A school's symbol travels with its chord; one the school added to a supplied chord, which
        // no file carries, cannot.
        if (hasTable(QStringLiteral("G_DRILL_CHORD_SYMBOL")) && hasTable(QStringLiteral("C_CHORD_SYMBOL"))) {
            // Keeps the supplied symbols (numbers below 1000000) and those whose chord passes the
            // user filter.
            prepareOrThrow(QStringLiteral("select d.* from G_DRILL_CHORD_SYMBOL d where d.DRILL_OPTIONS_NUM = :key and (")
                               + QStringLiteral("d.SYMBOL_NUM < 1000000 or exists (select 1 from C_CHORD_SYMBOL cs where cs.SYMBOL_NUM = d.SYMBOL_NUM and")
                               + userNumberFilter(QStringLiteral("cs.CHORD_NUM")) + QStringLiteral(")) order by d.SYMBOL_NUM"),
                           tr("outputDrillOptions: Unable to prepare select on G_DRILL_CHORD_SYMBOL"));
            query.bindInt(QStringLiteral(":key"), number);
            OutputQuery(options, QStringLiteral("G_DRILL_CHORD_SYMBOL"), true);
        }
        // Time-signature groupings are written only if the database has that table.
        outputChildRows(options, QStringLiteral("G_DRILL_TIME_SIG_GROUPING"), column, number,
                        QStringLiteral("TIME_SIG_NUM, GROUPING_NUM"), "outputDrillOptions");
    }
}

void TXmlExport::LevelSubTable(QDomNode parent, int syllabusNumber, const QString &table)
{
    // Only level tables the database has reach the statement: a table a topic declares but this
    // database lacks holds no rows, and a topic row naming any other table adds nothing.
    const QString name = table.toUpper();
    // Anything that is not a level table of this database ends here, before any SQL is built from
    // the name.
    if (!isLevelTable(name))
        return;
    QString order;
    const QSqlIndex key = tablePrimaryKey(name);
    // Each primary-key column adds one comma-led sort term. For example, a key of (LEVEL_DEF_NUM,
    // SCALE_NUM) gives ",t.LEVEL_DEF_NUM,t.SCALE_NUM" after LEVEL_SEQ_NUM.
    for (int i = 0; i < key.count(); ++i)
        order += QStringLiteral(",t.") + key.fieldName(i);
    prepareOrThrow(QStringLiteral("select t.* from ") + name
                       + QStringLiteral(" t,  G_LEVEL lev where lev.SYLLABUS_NUM = :syllabus_num and t.LEVEL_DEF_NUM = lev.LEVEL_DEF_NUM "
                                        "order by lev.TOPIC_NUM, lev.LEVEL_SEQ_NUM")
                       + order,
                   tr("LevelSubTable: Unable to prepare select on table %1").arg(name));
    query.bindInt(QStringLiteral(":syllabus_num"), syllabusNumber);
    OutputQuery(parent, name);
}

// ---------------------------------------------------------------------------------------------
// Schema

void TXmlExport::readDriverTables()
{
    // The driver's list is read once for this export object; its names are stored in upper case.
    if (m_driverTablesRead)
        return;
    m_driverTablesRead = true;
    const QStringList tables = query.database.tables(QSql::Tables);
    for (const QString &t : tables)
        m_driverTables.insert(t.toUpper());
}

bool TXmlExport::hasTable(const QString &table)
{
    const QString name = table.toUpper();
    // The schema cache is asked first; the driver is asked only for a name the cache does not
    // know.
    if (tableExists(query.database, name))
        return true;
    // A table made after the schema cache was read.
    readDriverTables();
    return m_driverTables.contains(name);
}

bool TXmlExport::isLevelTable(const QString &table)
{
    const QString name = table.toUpper();
    // Only G_LEVEL and the L_, M_ and A_ tables can qualify.
    if (name != QLatin1String("G_LEVEL") && !name.startsWith(QLatin1String("L_")) && !name.startsWith(QLatin1String("M_"))
        && !name.startsWith(QLatin1String("A_")))
        return false;
    // The table must also exist and have a LEVEL_DEF_NUM column.
    return hasTable(name) && tableRecord(name).indexOf(QStringLiteral("LEVEL_DEF_NUM")) >= 0;
}

QSqlIndex TXmlExport::tablePrimaryKey(const QString &table)
{
    // An empty key for a table the cache knows is its answer: the table has no primary key. The
    // driver is asked only for a table the cache lacks.
    const QSqlIndex key = primaryIndex(query.database, table);
    if (!key.isEmpty() || tableExists(query.database, table))
        return key;
    return query.database.primaryIndex(table.toUpper());
}

QSqlRecord TXmlExport::tableRecord(const QString &table)
{
    QSqlRecord record;
    if (const TConnectionSchema *schema = TSchemaCache::instance().schema(query.database))
        record = schema->tableRecord(table);
    // An empty record from the cache falls back to the driver's record under the upper-case name.
    return record.isEmpty() ? query.database.record(table.toUpper()) : record;
}

const QList<QPair<QString, QString>> &TXmlExport::levelReferenceColumns()
{
    // Computed on the first call and cached for the life of the export object.
    if (m_levelReferenceColumnsRead)
        return m_levelReferenceColumns;
    m_levelReferenceColumnsRead = true;
    // The table names of the cache and of the driver are joined and sorted, so the pairs come out
    // in a fixed order.
    QSet<QString> names;
    if (const TConnectionSchema *schema = TSchemaCache::instance().schema(query.database))
        for (auto it = schema->tables.cbegin(); it != schema->tables.cend(); ++it)
            names.insert(it.value()->name.toUpper());
    readDriverTables();
    names.unite(m_driverTables);
    QStringList tables = names.values();
    tables.sort();
    static const QStringList columns{QStringLiteral("SCALE_NUM"), QStringLiteral("CHORD_NUM"),
                                     QStringLiteral("CONCEPT_NUM"), QStringLiteral("TERM_NUM")};
    for (const QString &table : qAsConst(tables)) {
        // The level tables: keyed by LEVEL_DEF_NUM, named L_, M_ or A_ (as the level copy finds them).
        if (!table.startsWith(QLatin1String("L_")) && !table.startsWith(QLatin1String("M_"))
            && !table.startsWith(QLatin1String("A_")))
            continue;
        const QSqlRecord record = tableRecord(table);
        // A column counts only if its reference keeps its own name as the map. For example,
        // L_HARMONY_CHORD.CHORD_NUM has an empty map, so it is left out.
        if (record.indexOf(QStringLiteral("LEVEL_DEF_NUM")) < 0)
            continue;
        // Only columns that name catalogue rows: a harmony setting's chords are those of the
        // harmony data, which every installation has.
        for (const QString &column : columns)
            if (record.indexOf(column) >= 0 && exchange::referenceOf(table, column).map == column)
                m_levelReferenceColumns.append({table, column});
    }
    return m_levelReferenceColumns;
}

// ---------------------------------------------------------------------------------------------
// Files

void TXmlExport::SaveEncrypted(const QString &fileName)
{
    ShowProgress(tr("Saving to file"));
    CheckCancelled();
    // The whole document text is built and scrambled in memory before the file is opened.
    const QByteArray bytes = exchange::scrambleDocumentText(exchange::documentText(doc));
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlError(tr("SaveEncrypted: Unable to open file for output"));
    // A short write or a failed commit ends the save. The error text is taken before
    // cancelWriting, and the target file is left as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EXmlError(tr("SaveEncrypted: Unable to write file") + QLatin1Char('\n') + reason);
    }
}

void TXmlExport::SaveText(const QString &fileName)
{
    ShowProgress(tr("Saving to file"));
    CheckCancelled();
    // Plain UTF-8, with the same one-space indentation as documentText.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlError(tr("SaveText: Unable to open file for output"));
    {
        // The stream is scoped so that it is flushed and destroyed before the file is committed.
        QTextStream stream(&file);
        stream.setCodec(QTextCodec::codecForName("UTF-8"));
        doc.save(stream, 1);
        stream.flush();
        if (stream.status() != QTextStream::Ok) {
            file.cancelWriting();
            throw EXmlError(tr("SaveText: Unable to write file") + QLatin1Char('\n') + file.errorString());
        }
    }
    // Commit replaces the target only when everything before it succeeded.
    if (!file.commit())
        throw EXmlError(tr("SaveText: Unable to write file") + QLatin1Char('\n') + file.errorString());
}
