// The school's own catalogue rows (scales, chords, concepts, terms) that a document uses: collected
// into contentKeys before the document is written, then written as its content block.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"

namespace {

// These column names are also the first part of every contentKeys entry and decide, through
// catalogueTable, which table a key is read from.
const QLatin1String kScaleColumn("SCALE_NUM");
const QLatin1String kChordColumn("CHORD_NUM");
const QLatin1String kConceptColumn("CONCEPT_NUM");
const QLatin1String kTermColumn("TERM_NUM");

// The catalogue table of a key column; empty for any other column.
QString catalogueTable(const QString &column)
{
    if (column == kScaleColumn)
        return QStringLiteral("C_SCALE");
    if (column == kChordColumn)
        return QStringLiteral("C_CHORD");
    if (column == kConceptColumn)
        return QStringLiteral("C_CONCEPT");
    if (column == kTermColumn)
        return QStringLiteral("C_TERM");
    // An empty name makes outputCatalogueRow throw "Unrecognised field".
    return QString();
}

// Splits a key at its first blank: "SCALE_NUM 1000004" gives SCALE_NUM and 1000004; a key without
// a blank is all column with number 0, and a number part that does not parse also becomes 0.
void splitKey(const QString &key, QString &column, int &number)
{
    const int blank = key.indexOf(QLatin1Char(' '));
    column = blank < 0 ? key : key.left(blank);
    number = blank < 0 ? 0 : key.mid(blank + 1).toInt();
}

} // namespace

// Keys stay unique and keep the order they were first added in, which is the order their rows are
// later written; contains is a linear search over the list.
void TXmlExport::AddContentKey(const QString &column, int number)
{
    const QString key = column + QLatin1Char(' ') + QString::number(number);
    if (!contentKeys.contains(key))
        contentKeys.append(key);
}

void TXmlExport::CheckContentTable(int syllabusNumber, const QString &table, const QString &column)
{
    // Table and column reach the statement only when the database has them.
    if (!hasTable(table))
        return;
    // tableRecord gets the upper-case name, and the same name goes into the statement.
    const QString name = table.toUpper();
    if (tableRecord(name).indexOf(column) < 0)
        return;
    QString statement;
    // With a syllabus the rows are limited to its levels by joining G_LEVEL on LEVEL_DEF_NUM; with
    // 0 or less every row of the table counts. Both forms keep only the numbers userNumberFilter
    // admits, distinct and ascending.
    if (syllabusNumber >= 1)
        statement = QStringLiteral("select distinct t.") + column + QStringLiteral(" from ") + name
                    + QStringLiteral(" t,  G_LEVEL lev where") + userNumberFilter(QStringLiteral("t.") + column)
                    + QStringLiteral(" and lev.SYLLABUS_NUM = :syllabus_num and t.LEVEL_DEF_NUM = lev.LEVEL_DEF_NUM order by t.")
                    + column;
    else
        statement = QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + name + QStringLiteral(" where")
                    + userNumberFilter(column) + QStringLiteral(" order by ") + column;
    if (!query.prepare(taskResult, statement))
        throw EXmlError(tr("CheckContentTable: Unable to prepare select on table '%1' field '%2'").arg(name, column),
                        taskResult);
    // Only the syllabus form has the :syllabus_num placeholder, so nothing is bound otherwise.
    if (syllabusNumber >= 1)
        query.bindInt(QStringLiteral(":syllabus_num"), syllabusNumber);
    CheckCancelled();
    if (!query.exec(taskResult))
        throw EXmlError(tr("CheckContentTable: Unable to execute select on table '%1' field '%2'").arg(name, column),
                        taskResult);
    // Each value becomes a key such as "CHORD_NUM 1000007"; one already collected is ignored by
    // AddContentKey.
    while (query.next())
        AddContentKey(column, query.valueIntAt(0));
}

void TXmlExport::CheckLevel(int syllabusNumber)
{
    // The level tables read by name; the loop further down reads every other level reference
    // column and skips these same pairs.
    const QList<QPair<QString, QString>> named{{QStringLiteral("L_SCALE"), kScaleColumn},
                                               {QStringLiteral("L_CHORD"), kChordColumn},
                                               {QStringLiteral("L_CONCEPT"), kConceptColumn},
                                               {QStringLiteral("L_TERM"), kTermColumn},
                                               {QStringLiteral("M_SCAHOMKEY_L"), kScaleColumn}};
    for (const auto &pair : named)
        CheckContentTable(syllabusNumber, pair.first, pair.second);

    // The chords of chord-scale levels with the scales they relate to.
    if (hasTable(QStringLiteral("M_CHOSCAREL_RELATION"))) {
        // A relation qualifies when either side passes userNumberFilter, so a school chord related
        // to a supplied scale is found, and so is the reverse.
        prepareOrThrow(QStringLiteral("select csr.CHORD_NUM, csr.SCALE_NUM from G_LEVEL lev,      M_CHOSCAREL_RELATION   m_csr_rel,"
                                      "      C_CHORDSCALE_RELATION  csr where lev.SYLLABUS_NUM = :syllabus_num and "
                                      "m_csr_rel.LEVEL_DEF_NUM = lev.LEVEL_DEF_NUM and csr.CHORD_NUM = m_csr_rel.CHORD_NUM and (")
                           + userNumberFilter(QStringLiteral("csr.CHORD_NUM")) + QStringLiteral(" or")
                           + userNumberFilter(QStringLiteral("csr.SCALE_NUM"))
                           + QStringLiteral(") order by csr.CHORD_NUM, csr.SCALE_NUM"),
                       tr("CheckLevel: Unable to prepare select on M_CHOSCAREL_RELATION"));
        query.bindInt(QStringLiteral(":syllabus_num"), syllabusNumber);
        CheckCancelled();
        if (!query.exec(taskResult))
            throw EXmlError(tr("CheckLevel: Unable to execute select on M_CHOSCAREL_RELATION"), taskResult);
        // Only a side that is not a supplied number is added: a relation of a school chord with a
        // supplied scale adds the chord's key alone.
        while (query.next()) {
            const int chord = query.valueIntAt(0);
            const int scale = query.valueIntAt(1);
            if (!isSuppliedNumber(chord))
                AddContentKey(kChordColumn, chord);
            if (!isSuppliedNumber(scale))
                AddContentKey(kScaleColumn, scale);
        }
    }

    // Every other chord, scale, concept and term column of a level table (chords of chord-context
    // settings, for instance): a level must not name a row the file lacks.
    for (const auto &pair : levelReferenceColumns()) {
        // Pairs compare by their table and column text, so a pair read above is not read twice.
        if (!named.contains(pair))
            CheckContentTable(syllabusNumber, pair.first, pair.second);
    }

    // The chords of the school's symbols that a school syllabus's drill options offer; a supplied
    // syllabus travels without its options' symbols.
    if (!isSuppliedNumber(syllabusNumber))
        checkDrillOptionsChords(QStringLiteral("select DRILL_OPTIONS_NUM from G_SYLLABUS where SYLLABUS_NUM = :owner"), syllabusNumber,
                                tr("CheckLevel: Unable to prepare select on G_DRILL_CHORD_SYMBOL"));
}

void TXmlExport::CheckCourse(int courseNumber)
{
    // Every syllabus that the course's drill entries or its tests' drill entries use adds its
    // level rows, as for a syllabus document.
    const QList<int> syllabi = GetCourseSyllabi(courseNumber);
    for (int syllabus : syllabi)
        CheckLevel(syllabus);
    // The symbols that the drill options of the course, of its tests and of their entries offer.
    QList<int> courses = GetCourseTests(courseNumber);
    // The course joins its own tests so that the two selects below cover it too.
    courses.append(courseNumber);
    for (int course : qAsConst(courses)) {
        // First the options named on the course or test row, then those of its drill entries.
        checkDrillOptionsChords(QStringLiteral("select DRILL_OPTIONS_NUM from G_COURSE where COURSE_NUM = :owner"), course,
                                tr("CheckCourse: Unable to prepare select on G_DRILL_CHORD_SYMBOL"));
        checkDrillOptionsChords(QStringLiteral("select DRILL_OPTIONS_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = :owner"), course,
                                tr("CheckCourse: Unable to prepare select on G_DRILL_CHORD_SYMBOL"));
    }
}

void TXmlExport::checkDrillOptionsChords(const QString &optionsStatement, int owner, const QString &failure)
{
    // Both symbol tables must exist; a database lacking either adds nothing rather than failing.
    if (!hasTable(QStringLiteral("G_DRILL_CHORD_SYMBOL")) || !hasTable(QStringLiteral("C_CHORD_SYMBOL")))
        return;
    // The options statement is placed as a subquery, so its :owner is bound on this outer
    // statement; chords that userNumberFilter rejects are never added.
    prepareOrThrow(QStringLiteral("select distinct cs.CHORD_NUM from G_DRILL_CHORD_SYMBOL d, C_CHORD_SYMBOL cs "
                                  "where cs.SYMBOL_NUM = d.SYMBOL_NUM and")
                       + userNumberFilter(QStringLiteral("cs.CHORD_NUM")) + QStringLiteral(" and d.DRILL_OPTIONS_NUM in (")
                       + optionsStatement + QStringLiteral(") order by 1"),
                   failure);
    query.bindInt(QStringLiteral(":owner"), owner);
    const QList<int> chords = GetIntList(0);
    for (int chord : chords)
        AddContentKey(kChordColumn, chord);
}

QList<int> TXmlExport::selectSchoolNumbers(const QString &statement, int key, const QString &failure)
{
    // The statement must take its one value as :key; supplied numbers are dropped from the result,
    // so only school numbers come back.
    prepareOrThrow(statement, failure);
    query.bindInt(QStringLiteral(":key"), key);
    const QList<int> numbers = GetIntList(0);
    QList<int> school;
    for (int number : numbers)
        if (!isSuppliedNumber(number))
            school.append(number);
    return school;
}

void TXmlExport::completeContentKeys()
{
    // contentKeys grows while it is walked; each key is looked at once.
    for (int i = 0; i < contentKeys.size(); ++i) {
        QString column;
        int number = 0;
        splitKey(contentKeys.at(i), column, number);
        // A scale brings in the source scales of its home keys and the chords related to it; a
        // chord brings in the scales related to it; concepts and terms bring in nothing. A key
        // added here is itself looked at later in the walk, so a chord's related scale also brings
        // its own source scales. The walk ends because AddContentKey never adds a key twice.
        if (column == kScaleColumn) {
            const QList<int> sources = selectSchoolNumbers(
                QStringLiteral("select SOURCE_SCALE_NUM from C_SCALE_HOMEKEYS where SCALE_NUM = :key order by SOURCE_SCALE_NUM"),
                number, tr("OutputContentTables: Unable to prepare select on C_SCALE_HOMEKEYS"));
            for (int source : sources)
                AddContentKey(kScaleColumn, source);
            const QList<int> chords = selectSchoolNumbers(
                QStringLiteral("select CHORD_NUM from C_CHORDSCALE_RELATION where SCALE_NUM = :key order by CHORD_NUM"), number,
                tr("OutputContentTables: Unable to prepare select on C_CHORDSCALE_RELATION"));
            for (int chord : chords)
                AddContentKey(kChordColumn, chord);
        } else if (column == kChordColumn) {
            const QList<int> scales = selectSchoolNumbers(
                QStringLiteral("select SCALE_NUM from C_CHORDSCALE_RELATION where CHORD_NUM = :key order by SCALE_NUM"), number,
                tr("OutputContentTables: Unable to prepare select on C_CHORDSCALE_RELATION"));
            for (int scale : scales)
                AddContentKey(kScaleColumn, scale);
        }
    }
}

void TXmlExport::outputCatalogueRow(QDomNode parent, const QString &key, QSet<QString> &done)
{
    if (done.contains(key))
        return;
    // done is marked before the recursion below, so a source scale met again, or a chain of home
    // keys that leads back to this scale, writes nothing more.
    done.insert(key);
    QString column;
    int number = 0;
    splitKey(key, column, number);
    const QString table = catalogueTable(column);
    if (table.isEmpty())
        throw EXmlError(tr("OutputContentTables: Unrecognised field '%1'").arg(column));

    if (column == kScaleColumn) {
        // A mode's source scale goes first, so that a reader meets it before the home key naming it.
        const QList<int> sources = selectSchoolNumbers(
            QStringLiteral("select SOURCE_SCALE_NUM from C_SCALE_HOMEKEYS where SCALE_NUM = :key order by SOURCE_SCALE_NUM"),
            number, tr("OutputContentTables: Unable to prepare select on C_SCALE_HOMEKEYS"));
        for (int source : sources) {
            const QString sourceKey = QString(kScaleColumn) + QLatin1Char(' ') + QString::number(source);
            // completeContentKeys has put every school source scale into contentKeys, so the
            // sources skipped here are supplied ones.
            if (contentKeys.contains(sourceKey))
                outputCatalogueRow(parent, sourceKey, done);
        }
    }

    prepareOrThrow(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + column + QStringLiteral(" = :key"),
                   tr("OutputContentTables: Unable to prepare select on table '%1' field '%2'").arg(table, column));
    query.bindInt(QStringLiteral(":key"), number);
    // With once set, a row already written in this document, or a number with no row, gives a null
    // element, and then its home keys and chord children are not written again.
    QDomElement element = OutputQuery(parent, table, true);
    if (element.isNull())
        return;
    if (column == kScaleColumn) {
        // Every home key row of the scale goes under the scale's element, without the once check.
        prepareOrThrow(QStringLiteral("select * from C_SCALE_HOMEKEYS where SCALE_NUM = :SCALE_NUM order by SCALE_NUM"),
                       tr("OutputContentTables: Unable to prepare select on C_SCALE_HOMEKEYS"));
        query.bindInt(QStringLiteral(":SCALE_NUM"), number);
        OutputQuery(element, QStringLiteral("C_SCALE_HOMEKEYS"));
    } else if (column == kChordColumn && dbVersion >= exchange::kDrillOptionsVersion) {
        prepareOrThrow(QStringLiteral("select * from C_CHORD_CONTEXT_L where CHORD_NUM = :CHORD_NUM order by CHORD_CONTEXT_NUM"),
                       tr("OutputContentTables: Unable to prepare select on C_CHORD_CONTEXT_L"));
        query.bindInt(QStringLiteral(":CHORD_NUM"), number);
        OutputQuery(element, QStringLiteral("C_CHORD_CONTEXT_L"));
        // The chord's voicings, symbols and the school's own names of it belong to it.
        outputChildRows(element, QStringLiteral("C_CHORD_VOICING"), kChordColumn, number, QStringLiteral("VOICING_NUM"),
                        "OutputContentTables");
        outputChildRows(element, QStringLiteral("C_CHORD_SYMBOL"), kChordColumn, number, QStringLiteral("SYMBOL_NUM"),
                        "OutputContentTables");
        outputChildRows(element, QStringLiteral("C_CHORD_USER"), kChordColumn, number, kChordColumn, "OutputContentTables");
    }
}

void TXmlExport::OutputContentTables(QDomNode parent)
{
    // Keys are completed before anything is written, so the source-scale check in
    // outputCatalogueRow sees the final list.
    completeContentKeys();
    QSet<QString> done;
    // Rows go out in first-added key order, except that a scale's school source scales are moved
    // ahead of it.
    const QStringList keys = contentKeys;
    for (const QString &key : keys)
        outputCatalogueRow(parent, key, done);

    // The relations after every chord and scale; one met from both its chord and scale is written once.
    for (const QString &key : keys) {
        QString column;
        int number = 0;
        splitKey(key, column, number);
        if (column != kScaleColumn && column != kChordColumn)
            continue;
        // Each key selects its relations by its own column, binding for instance :CHORD_NUM; a
        // relation between a collected chord and a collected scale is found twice and once lets
        // only its first copy through. A collected chord's relation to a scale outside contentKeys
        // is written as well.
        prepareOrThrow(QStringLiteral("select * from C_CHORDSCALE_RELATION where ") + column + QStringLiteral(" = :")
                           + column + QStringLiteral(" order by CHORD_NUM, SCALE_NUM"),
                       tr("OutputContentTables: Unable to prepare select on C_CHORDSCALE_RELATION"));
        query.bindInt(QLatin1Char(':') + column, number);
        OutputQuery(parent, QStringLiteral("C_CHORDSCALE_RELATION"), true);
    }
}
