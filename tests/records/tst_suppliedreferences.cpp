// The supplied content refers only to rows that the initial database holds. Every column of a level,
// syllabus, course, user or settings table (L_, M_, A_, G_) that names another table's key is found
// from the schema's foreign keys, from the exchange's map of the columns it remaps or looks up (what an
// exported file would be checked against), and, for the references that neither declares, from the
// list below; a column that ends in _NUM and is none of these must say why it names no row.
#include "exchange/exchangeformat.h"
#include "support/dbtestutil.h"
#include "support/schemakeys.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// One reference to check: the referring table and its columns, and the target table and key
// columns they must match. source is "foreign key", "exchange" or "list", and appears only in
// failure messages.
struct Reference
{
    QString table;
    // Matched by position with targetColumns. everyReferenceResolves reads targetColumns.at(i) for
    // each index of columns, so both lists must have the same length.
    QStringList columns;
    QString target;
    QStringList targetColumns;
    QString source;
};

// References the schema does not declare and the exchange does not remap: "TABLE.COLUMN" to
// "TARGET.KEY".
const QHash<QString, QString> &undeclaredReferences()
{
    // Built once, on first call. Keys have the "TABLE.COLUMN" form that initTestCase builds, so
    // they must match exactly. This map is consulted only for a column that no foreign key claims
    // and that exchange::referenceOf returns empty for.
    static const QHash<QString, QString> references{
        {"L_CHORD_CONTEXT.CHORD_CONTEXT_NUM", "C_CHORD_CONTEXT.CHORD_CONTEXT_NUM"},
        {"L_CONTENT_QUESTION.QUESTION_NUM", "C_CONTENT_QUESTION.QUESTION_NUM"},
        {"L_DRUSTI_PATTERN.PATTERN_NUM", "C_DRUSTI_PATTERN.PATTERN_NUM"},
        {"L_POLRHY_PATTERN.PATTERN_NUM", "C_POLRHY_PATTERN.PATTERN_NUM"},
        {"L_GUITAR_SYMBOL.GS_NUM", "C_GUITAR_SYMBOL.GS_NUM"},
        {"L_SYMBOL.SYMBOL_NUM", "C_SYMBOL.SYMBOL_NUM"},
        {"L_ORNAMENT.ORNAMENT_NUM", "C_ORNAMENT.ORNAMENT_NUM"},
        {"L_INSTRUMENT.INSTRUMENT_NUM", "C_INSTRUMENT.INSTRUMENT_NUM"},
        {"L_MELODY_NOTESET.NOTESET_NUM", "C_MELODY_NOTESET.NOTESET_NUM"},
        {"L_MELODY_NOTESET.TONALITY_NUM", "C_TONALITY.TONALITY_NUM"},
        {"L_MELODY_SCADEG.TONALITY_NUM", "C_TONALITY.TONALITY_NUM"},
        {"L_MELODY_TONALITY.TONALITY_NUM", "C_TONALITY.TONALITY_NUM"},
        {"L_RHYTHM_FRAGMENT.RHYTHM_NUM", "C_RHYTHM_FRAGMENT.RHYTHM_NUM"},
        {"L_RHYTHM_FRAGMENT.TIME_SIG_NUM", "C_TIME_SIG.TIME_SIG_NUM"},
        {"L_RHYTHM_NOTE.TIME_SIG_NUM", "C_TIME_SIG.TIME_SIG_NUM"},
        {"L_RHYTHM_TIME.TIME_SIG_NUM", "C_TIME_SIG.TIME_SIG_NUM"},
        {"L_HARMONY_CAD_FINAL.SEQUENCE_NUM", "C_CHOPRO_SEQ.SEQUENCE_NUM"},
        {"L_HARMONY_CAD_INTERNAL.SEQUENCE_NUM", "C_CHOPRO_SEQ.SEQUENCE_NUM"},
        {"L_HARMONY_VOCAB.VOCAB_NUM", "C_CHOPRO_VOCAB.VOCAB_NUM"},
        {"L_TOPIC_TIPS.TOPIC_NUM", "G_TOPICS.TOPIC_NUM"},
        {"L_TOPIC_TIPS.APP_NUM", "G_APPLICATION.APP_NUM"},
        {"G_LEVEL.TOPIC_NUM", "G_TOPICS.TOPIC_NUM"},
        {"G_COURSE.APP_NUM", "G_APPLICATION.APP_NUM"},
        {"G_COURSE.LESSON_TOPIC_NUM", "G_TOPICS.TOPIC_NUM"},
        {"G_GROUPS.APP_NUM", "G_APPLICATION.APP_NUM"},
        {"G_LESSON_STATS.TOPIC_NUM", "G_TOPICS.TOPIC_NUM"},
        {"G_LTI_TASK.TOPIC_NUM", "G_TOPICS.TOPIC_NUM"},
        {"G_PROGRESS.TOPIC_NUM", "G_TOPICS.TOPIC_NUM"},
        {"G_SETTINGS.USER_AUTO_NUM", "G_USER.USER_NUM"},
        {"G_STATS_QUESTION.QUESTION_NUM", "C_CONTENT_QUESTION.QUESTION_NUM"},
        {"G_COURSE_RESULT_QUESTION.QUESTION_NUM", "C_CONTENT_QUESTION.QUESTION_NUM"},
        {"G_DRILL_OPTIONS.INSTRUMENT_NUMBER", "G_MIDI.MIDI_NUMBER"},
        {"G_DRILL_OPTIONS.DRUM_NUMBER", "G_MIDIDRUM.DRUM_NUMBER"},
        {"G_DRILL_OPTIONS.DRUM_NUMBER_TAP", "G_MIDIDRUM.DRUM_NUMBER"},
        {"G_DRILL_OPTIONS.DRUM_NUMBER_TAP_LEFT", "G_MIDIDRUM.DRUM_NUMBER"},
        {"G_DRILL_OPTIONS.DRUM_NUMBER_TAP_RIGHT", "G_MIDIDRUM.DRUM_NUMBER"},
        {"G_DRILL_OPTIONS.METRONOME_START", "G_MIDIDRUM.DRUM_NUMBER"},
        {"G_DRILL_OPTIONS.METRONOME_BEAT", "G_MIDIDRUM.DRUM_NUMBER"}};
    return references;
}

// Columns ending in _NUM that number something within their row's owner rather than name a row.
const QHash<QString, QString> &counterColumns()
{
    // Keys are bare column names, not table-qualified, so each entry exempts that column in every
    // in-scope table. Only contains() is used: the reason text documents the exemption and is
    // never read.
    static const QHash<QString, QString> columns{
        {"ENTRY_NUM", "an entry's place in its course"},
        {"COURSE_ENTRY_NUM", "an entry's place in its course"},
        {"LAST_ENTRY_NUM", "an entry's place in its course"},
        {"QUESTION_SEQ_NUM", "a question's place in its list"},
        {"LEVEL_SEQ_NUM", "a level's place in its topic"},
        {"COURSE_ATTEMPT_NUM", "an attempt's count"},
        {"ENTRY_ATTEMPT_NUM", "an attempt's count"},
        {"LAST_ATTEMPT_NUM", "an attempt's count"},
        {"LAST_ENTRY_ATTEMPT_NUM", "an attempt's count"},
        {"ATTEMPT_NUM", "an attempt's count"},
        {"DRILL_QUESTION_NUM", "a question's place in its drill"},
        {"GROUP_NUM", "a group of a level's intervals"},
        {"INTERVAL_NUM", "an interval of the interval names, which no table holds"},
        {"SCA_DEG_NUM", "a scale degree"},
        {"AGREEMENT_NUM", "an agreement of the program, which no table holds"},
        {"VERSION_NUM", "the database's version"},
        {"CONTENT_VERSION_NUM", "the content's version"}};
    return columns;
}

// Case-sensitive prefix test. A C_ table such as C_TONALITY is out of scope: it is only ever a
// target, never checked as a referrer.
bool inScope(const QString &table)
{
    return table.startsWith(QLatin1String("L_")) || table.startsWith(QLatin1String("M_")) || table.startsWith(QLatin1String("A_"))
           || table.startsWith(QLatin1String("G_"));
}

} // namespace

// initTestCase fills the members once. The other slots only read them, so they depend on that slot
// having run first.
class SuppliedReferencesTest : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase m_fixture;
    QSqlDatabase m_db;
    // Table name to its column names. It also serves as the set of known tables when a reference's
    // target is checked.
    QMap<QString, QStringList> m_columns;
    QList<Reference> m_references;
    // "TABLE.COLUMN" of every referring column already collected. It stops a column from being
    // added twice and tells everyNumberColumnIsAccountedFor which columns are checked.
    QSet<QString> m_referenceColumns;

private slots:
    // Foreign keys are collected first, so a column the schema already declares is skipped in the
    // loop below. Within that loop, the exchange's answer wins over the list.
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        QString error;
        m_columns = velnor::test::tableColumns(m_db, &error);
        const QList<velnor::test::ForeignKey> keys = velnor::test::foreignKeys(m_db, &error);
        // One error string serves both reads and is checked once, after the second call.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const velnor::test::ForeignKey &key : keys) {
            if (!inScope(key.table))
                continue;
            // A multi-column key stays one Reference, so the check below matches all its columns
            // together rather than each on its own.
            m_references.append({key.table, key.columns, key.target, key.targetColumns, QStringLiteral("foreign key")});
            // Every column of the key is marked, so none of them comes back below as a
            // single-column reference.
            for (const QString &c : key.columns)
                m_referenceColumns.insert(key.table + QLatin1Char('.') + c);
        }
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            if (!inScope(it.key()))
                continue;
            for (const QString &column : it.value()) {
                const QString name = it.key() + QLatin1Char('.') + column;
                if (m_referenceColumns.contains(name))
                    continue;
                // An empty result means the exchange neither remaps nor looks up this column.
                const exchange::TReference reference = exchange::referenceOf(it.key(), column);
                QString target;
                QString source;
                if (!reference.isEmpty()) {
                    // Written as "TABLE.KEY", the same form as the list's values, so both are
                    // split the same way below.
                    target = reference.table + QLatin1Char('.') + reference.key;
                    source = QStringLiteral("exchange");
                } else if (undeclaredReferences().contains(name)) {
                    target = undeclaredReferences().value(name);
                    source = QStringLiteral("list");
                }
                if (target.isEmpty())
                    continue;
                // section(0, 0) takes the text before the first dot and section(1) the rest. For
                // example, "C_TONALITY.TONALITY_NUM" gives table C_TONALITY and key TONALITY_NUM.
                m_references.append({it.key(), {column}, target.section(QLatin1Char('.'), 0, 0), {target.section(QLatin1Char('.'), 1)},
                                     source});
                m_referenceColumns.insert(name);
            }
        }
        // Guards against a collection that came back empty or much reduced, for example if the
        // schema read returned no keys. Otherwise the later checks would pass with nothing to
        // check.
        QVERIFY(m_references.size() > 50);
    }

    // Every row of every reference names a row of its table (a reference of 0 or NULL names none).
    void everyReferenceResolves()
    {
        QStringList dangling;
        int checkedRows = 0;
        for (const Reference &reference : qAsConst(m_references)) {
            // A target missing from m_columns fails here with a readable message, instead of as an
            // SQL error in the query below.
            QVERIFY2(m_columns.contains(reference.target), qPrintable(reference.table + QStringLiteral(" names the missing table ") + reference.target));
            QStringList present;
            QStringList matches;
            // Each column adds "x.COL is not null" and "y.TCOL = x.COL". A row with any null
            // referring column is left out of both queries.
            for (int i = 0; i < reference.columns.size(); ++i) {
                present.append(QStringLiteral("x.") + reference.columns.at(i) + QStringLiteral(" is not null"));
                matches.append(QStringLiteral("y.") + reference.targetColumns.at(i) + QStringLiteral(" = x.") + reference.columns.at(i));
            }
            // One column: 0 stands for none. Several: the database's own key keeps them whole.
            const QString none = reference.columns.size() == 1 ? QStringLiteral(" and x.") + reference.columns.first() + QStringLiteral(" <> 0")
                                                               : QString();
            QSqlQuery query(m_db);
            // The count and the dangling query share this clause, so both see the same rows. For
            // L_SYMBOL.SYMBOL_NUM it reads " from L_SYMBOL x where x.SYMBOL_NUM is not null and
            // x.SYMBOL_NUM <> 0".
            const QString from = QStringLiteral(" from ") + reference.table + QStringLiteral(" x where ") + present.join(QStringLiteral(" and ")) + none;
            QVERIFY2(query.exec(QStringLiteral("select count(*)") + from), qPrintable(query.lastError().text()));
            query.next();
            // Summed over all references for the lower bound at the end of the slot.
            checkedRows += query.value(0).toInt();
            // "first 8" is Firebird syntax and caps the samples at 8. join puts "x." only between
            // columns, so prepend adds it to the first. Columns A and B give "x.A || ',' || x.B".
            // The not-exists subquery keeps only rows with no matching target row.
            QVERIFY2(query.exec(QStringLiteral("select first 8 ") + reference.columns.join(QStringLiteral(" || ',' || x.")).prepend(QStringLiteral("x."))
                                + from + QStringLiteral(" and not exists (select 1 from ") + reference.target + QStringLiteral(" y where ")
                                + matches.join(QStringLiteral(" and ")) + QLatin1Char(')')),
                     qPrintable(query.lastError().text()));
            QStringList values;
            while (query.next())
                values.append(query.value(0).toString());
            // One line per failing reference, naming its source and up to 8 offending values.
            if (!values.isEmpty())
                dangling.append(QStringLiteral("%1.%2 (%3) names %4, which %5 lacks")
                                    .arg(reference.table, reference.columns.join(QLatin1Char(',')), reference.source,
                                         values.join(QStringLiteral(", ")), reference.target));
        }
        // All dangling references are reported together, not just the first one found.
        QVERIFY2(dangling.isEmpty(), qPrintable(dangling.join(QLatin1Char('\n'))));
        // The supplied content has rows to check: levels, their settings, syllabi, courses.
        QVERIFY(checkedRows > 1000);
    }

    // Harmony settings name the harmony data's chords of their tonality: a chord the major key has
    // for a major-key setting, one the harmonic minor key has for a minor-key setting.
    void harmonySettingsNameChordsOfTheirTonality()
    {
        QSqlQuery query(m_db);
        // TONALITY 1 needs a chord with MAJOR = 1 and TONALITY 2 one with MINOR = 1. Any other
        // TONALITY value matches neither branch and is reported. The inner join drops a row whose
        // chord is missing, so this check does not report it.
        QVERIFY2(query.exec(QStringLiteral("select h.LEVEL_DEF_NUM, h.TONALITY, h.CHORD_NUM from L_HARMONY_CHORD h "
                                           "join C_CHOPRO_CHORD c on c.CHORD_NUM = h.CHORD_NUM "
                                           "where not ((h.TONALITY = 1 and c.MAJOR = 1) or (h.TONALITY = 2 and c.MINOR = 1))")),
                 qPrintable(query.lastError().text()));
        QStringList wrong;
        while (query.next())
            wrong.append(QStringLiteral("%1/%2/%3").arg(query.value(0).toInt()).arg(query.value(1).toInt()).arg(query.value(2).toInt()));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
        // The table must have rows, or the check above would pass with nothing to check.
        QVERIFY(velnor::test::count(m_db, "select count(*) from L_HARMONY_CHORD") > 0);
    }

    // A column that ends in _NUM is a reference checked above, its table's own key, or a counter
    // with its reason: a new reference cannot go unchecked.
    void everyNumberColumnIsAccountedFor()
    {
        QSqlQuery keys(m_db);
        // These are Firebird system tables. Each table gives the number of columns in its primary
        // key and the greatest key column name, which is the only one when the count is 1.
        QVERIFY2(keys.exec(QStringLiteral("select trim(rc.RDB$RELATION_NAME), count(*), max(trim(s.RDB$FIELD_NAME)) "
                                          "from RDB$RELATION_CONSTRAINTS rc join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                                          "where rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' group by 1")),
                 qPrintable(keys.lastError().text()));
        QSet<QString> ownKeys;
        // Only a single-column primary key counts as a table's own key. A column of a composite
        // key must instead be a checked reference or a counter.
        while (keys.next())
            if (keys.value(1).toInt() == 1)
                ownKeys.insert(keys.value(0).toString() + QLatin1Char('.') + keys.value(2).toString());
        QStringList unknown;
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            if (!inScope(it.key()))
                continue;
            for (const QString &column : it.value()) {
                const QString name = it.key() + QLatin1Char('.') + column;
                // A column is reported only if it ends in _NUM and is none of three things: a
                // collected reference, its table's own key, or a counter. Counters match by bare
                // name.
                if (column.endsWith(QLatin1String("_NUM")) && !m_referenceColumns.contains(name) && !ownKeys.contains(name)
                    && !counterColumns().contains(column))
                    unknown.append(name);
            }
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char(' '))));
    }
};

VELNOR_TEST_CLASS(SuppliedReferencesTest);
#include "tst_suppliedreferences.moc"
