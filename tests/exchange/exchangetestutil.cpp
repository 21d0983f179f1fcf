/*
 * Builds and inspects databases for the exchange tests. ExchangeDatabase hands a preparation
 * function to the test fixture. prepareExchangeDatabase runs the fixture scripts, links the extra
 * level tables to their topics and adds library questions 7 and 8. When asked, it also adds the
 * school rows of kSchoolRows, after which the constructor opens the connection and loads the topic
 * manager. tableSnapshot and snapshotDifference tell which tables a step changed by comparing
 * per-table row counts and hashes. decodeFile turns a file back into its plain document, which
 * validateWithSchema, compareWithDatabase and checkReferencesResolve check against the schema, the
 * database rows and the document's own order.
 */
#include "exchangetestutil.h"

#include "core/scrambler.h"
#include "database/sqlquery.h"
#include "support/dbtestutil.h"
#include "topicsframework/topicmanager.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>

namespace exchangetest {

namespace {

// The school's rows. Numbers as in the header; supplied rows used: scales 1 and 5, chords 1 and 3,
// chord symbol 11, chord contexts 5 and 25, time signatures 0 and 1 with their groupings 1 and 11,
// harmony chords 13 and 30, syllabus 15 with its level 150001, class 1, editions 1 and 2, instrument
// key range 3, and the library questions 7 and 8 that the fixture supplies.
const char *const kSchoolRows[] = {
    // Catalogue
    "insert into C_SCALE (SCALE_NUM, SCALE_NAME, NOTES_MP, SCALE_DESC, SOLFEGE_BASE_DEGREE) "
    "values (1000001, 'School bebop', 'C D E F G A Bb B', 'Eight notes', 5)",
    "insert into C_SCALE_HOMEKEYS (SCALE_NUM, SOURCE_SCALE_NUM, DEGREE, TRANSPOSE) values (1000001, 1, 5, 7)",
    "insert into C_SCALE (SCALE_NUM, SCALE_NAME) values (1000003, 'School parent')",
    "insert into C_SCALE (SCALE_NUM, SCALE_NAME) values (1000002, 'School mode')",
    "insert into C_SCALE_HOMEKEYS (SCALE_NUM, SOURCE_SCALE_NUM, DEGREE, TRANSPOSE) values (1000002, 1000003, 2, -2)",
    "insert into C_SCALE (SCALE_NUM, SCALE_NAME) values (1000004, 'Unused scale')",
    "insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP, DEFAULT_CONTEXT_MAJOR) values (1000010, 'School seventh', 'C E G Bb', 5)",
    "insert into C_CHORD_CONTEXT_L (CHORD_NUM, CHORD_CONTEXT_NUM, NON_STANDARD) values (1000010, 5, 0)",
    "insert into C_CHORD_CONTEXT_L (CHORD_NUM, CHORD_CONTEXT_NUM, NON_STANDARD) values (1000010, 25, 1)",
    "insert into C_CHORD (CHORD_NUM, CHORD_NAME) values (1000011, 'Harmony chord')",
    "insert into C_CHORD (CHORD_NUM, CHORD_NAME) values (1000012, 'Context chord')",
    "insert into C_CHORD (CHORD_NUM, CHORD_NAME) values (1000013, 'Related chord')",
    "insert into C_CHORD (CHORD_NUM, CHORD_NAME) values (1000014, 'Unused chord')",
    "insert into C_CHORD_VOICING (CHORD_NUM, VOICING_NUM, VOICING_NAME, NOTES_MP_T, NOTES_MP_B, EDITABLE, ENABLED) "
    "values (1000010, 1000050, 'Close', 'O5EGB-', 'O4C', 1, 1)",
    "insert into C_CHORD_VOICING (CHORD_NUM, VOICING_NUM, VOICING_NAME, NOTES_MP_T, NOTES_MP_B, EDITABLE, ENABLED) "
    "values (1000010, 1000051, 'Open', 'O5GB-O6E', 'O3C', 0, 0)",
    "insert into C_CHORD_SYMBOL (CHORD_NUM, SYMBOL_NUM, SYMBOL) values (1000010, 1000060, '7')",
    "insert into C_CHORD_SYMBOL (CHORD_NUM, SYMBOL_NUM, SYMBOL) values (1000010, 1000061, 'dom7')",
    "insert into C_CHORD_USER (CHORD_NUM, CHORD_NAME_CLASSICAL, CHORD_NAME_JAZZ) values (1000010, 'School dominant seventh', 'Seven')",
    "insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP) values (1000015, 'Symbol chord', 'O5CFG')",
    "insert into C_CHORD_VOICING (CHORD_NUM, VOICING_NUM, VOICING_NAME, NOTES_MP_T, NOTES_MP_B) "
    "values (1000015, 1000052, 'Root position', 'O5FG', 'O4C')",
    "insert into C_CHORD_SYMBOL (CHORD_NUM, SYMBOL_NUM, SYMBOL) values (1000015, 1000062, 'sus')",
    "insert into C_CHORDSCALE_RELATION (CHORD_NUM, SCALE_NUM) values (1, 1000001)",
    "insert into C_CHORDSCALE_RELATION (CHORD_NUM, SCALE_NUM) values (1000010, 1000001)",
    "insert into C_CHORDSCALE_RELATION (CHORD_NUM, SCALE_NUM) values (1000013, 1000001)",
    "insert into C_CONCEPT (CONCEPT_NUM, QUESTION, ANSWER_1, RATING_1) values (1000020, 'What is a cadence?', 'An ending', 1)",
    "insert into C_CONCEPT (CONCEPT_NUM, QUESTION) values (1000021, 'Unused concept')",
    "insert into C_TERM (TERM_NUM, QUESTION, ANSWER_1, RATING_1) values (1000030, 'Allegro', 'Fast', 1)",
    "insert into C_TERM (TERM_NUM, QUESTION) values (1000031, 'Largo')",
    "insert into C_TERM (TERM_NUM, QUESTION) values (1000032, 'Unused term')",

    // Drill options
    "insert into G_DRILL_OPTIONS (DRILL_OPTIONS_NUM, RHYTHM_US, RHYTHM_UK) values (1000200, 0, 1)",
    "insert into G_DRILL_SOLFEGE (DRILL_OPTIONS_NUM, SYLLABLES_MOVABLE, BASE1, BASE2) values (1000200, 1, 'do', NULL)",
    "insert into G_DRILL_SOLFEGE (DRILL_OPTIONS_NUM, SYLLABLES_MOVABLE, BASE1, BASE2) values (1000200, 0, 'Do', '')",
    "insert into G_DRILL_OPTIONS (DRILL_OPTIONS_NUM, INSTRUMENT_NUMBER) values (1000201, 41)",
    "insert into G_DRILL_OPTIONS (DRILL_OPTIONS_NUM, INSTRUMENT_NUMBER) values (1000202, 74)",
    "insert into G_DRILL_OPTIONS (DRILL_OPTIONS_NUM, INSTRUMENT_NUMBER) values (1000203, 25)",
    // Their chord symbols (a supplied one, and the school's: the symbol chord only through Year7's
    // options, the seventh's through the test's entry), groupings and the course's syllables.
    "insert into G_DRILL_CHORD_SYMBOL (DRILL_OPTIONS_NUM, SYMBOL_NUM, ENABLED) values (1000200, 1000062, 1)",
    "insert into G_DRILL_CHORD_SYMBOL (DRILL_OPTIONS_NUM, SYMBOL_NUM, ENABLED) values (1000200, 11, 0)",
    "insert into G_DRILL_CHORD_SYMBOL (DRILL_OPTIONS_NUM, SYMBOL_NUM, ENABLED) values (1000201, 1000061, 1)",
    "insert into G_DRILL_CHORD_SYMBOL (DRILL_OPTIONS_NUM, SYMBOL_NUM, ENABLED) values (1000203, 1000060, 1)",
    "insert into G_DRILL_TIME_SIG_GROUPING (DRILL_OPTIONS_NUM, TIME_SIG_NUM, GROUPING_NUM) values (1000200, 1, 11)",
    "insert into G_DRILL_TIME_SIG_GROUPING (DRILL_OPTIONS_NUM, TIME_SIG_NUM, GROUPING_NUM) values (1000202, 0, 1)",
    "insert into G_DRILL_SOLFEGE (DRILL_OPTIONS_NUM, SYLLABLES_MOVABLE, BASE1, SHARP1) values (1000202, 1, 'do', 'di')",

    // Syllabi and levels (Year7's description is set with a bound value)
    "insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME, DRILL_OPTIONS_NUM, SORT_KEY, CREATED_BY) "
    "values (1000100, 'Year 7 theory', 1000200, '', NULL)",
    "insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) values (1000101, 'Year 8')",
    "insert into G_SYLLABUS_COUNTRY (SYLLABUS_NUM, COUNTRY) values (1000100, 'GB')",
    "insert into G_SYLLABUS_COUNTRY (SYLLABUS_NUM, COUNTRY) values (1000100, 'NZ')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000300, 1000100, 112, 1, 'Scales 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000307, 1000100, 112, 2, 'Scales 2')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000301, 1000100, 124, 1, 'Chords 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000302, 1000100, 157, 1, 'Progressions 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000303, 1000100, 133, 1, 'Concepts 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000304, 1000100, 132, 1, 'Terms 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000305, 1000100, 117, 1, 'Home keys 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000306, 1000100, 116, 1, 'Chord scales 1')",
    "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) values (1000310, 1000101, 132, 1, 'Terms 8')",
    "insert into L_SCALE (LEVEL_DEF_NUM, SCALE_NUM) values (1000300, 1000001)",
    "insert into L_SCALE (LEVEL_DEF_NUM, SCALE_NUM) values (1000300, 5)",
    "insert into L_SCALE (LEVEL_DEF_NUM, SCALE_NUM) values (1000307, 1)",
    "insert into L_CONTROLLER (LEVEL_DEF_NUM, DEFAULT_CONTROLLER, PIANO_CONTROLLER) values (1000300, 2, 1)",
    "insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (1000300, 1, 7)",
    "insert into L_CHORD (LEVEL_DEF_NUM, CHORD_NUM) values (1000301, 1000010)",
    "insert into L_CHORD (LEVEL_DEF_NUM, CHORD_NUM) values (1000301, 3)",
    "insert into L_CHORD_CONTEXT (LEVEL_DEF_NUM, CHORD_NUM, CHORD_CONTEXT_NUM) values (1000301, 1000012, 5)",
    "insert into L_KEY (LEVEL_DEF_NUM, TONALITY, ACCIDENTALS, SHARPS) values (1000301, 1, 0, 1)",
    "insert into M_CHOPRO (LEVEL_DEF_NUM, CS_ROMAN, CS_FIGURED_BASS) values (1000302, 0, 1)",
    // Harmony settings name chords of the harmony data (13: V, 30: V7), not of the chord catalogue.
    "insert into L_HARMONY_CHORD (LEVEL_DEF_NUM, TONALITY, CHORD_NUM) values (1000302, 1, 13)",
    "insert into L_HARMONY_CHORD (LEVEL_DEF_NUM, TONALITY, CHORD_NUM) values (1000302, 1, 30)",
    "insert into L_CONCEPT (LEVEL_DEF_NUM, CONCEPT_NUM) values (1000303, 1000020)",
    "insert into L_TERM (LEVEL_DEF_NUM, TERM_NUM) values (1000304, 1000030)",
    "insert into M_SCAHOMKEY_L (LEVEL_DEF_NUM, SCALE_NUM) values (1000305, 1000002)",
    "insert into M_CHOSCAREL_RELATION (LEVEL_DEF_NUM, CHORD_NUM) values (1000306, 1000010)",
    "insert into L_TERM (LEVEL_DEF_NUM, TERM_NUM) values (1000310, 1000031)",

    // Course A: drill entries on Year7 sharing options, a test entry, a drill on the supplied
    // syllabus, a display entry; its own options; two time slots.
    "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, DRILL_OPTIONS_NUM) values (1000400, 'Course A', 0, 2, 1000202)",
    "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000401, 'Test B', 1, 2)",
    "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000402, 'Unused test', 1, 2)",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) values (1000400, 1, 0, 'Scales')",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) values (1000400, 2, 0, 'Chords')",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) values (1000400, 3, 2, 'Test', 1000401)",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) values (1000400, 4, 0, 'Supplied')",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, DISPLAY_DESC) values (1000400, 5, 3, 'Well done')",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) values (1000400, 6, 4, 'Library')",
    "insert into G_COURSE_ENTRY_QUESTION (COURSE_NUM, ENTRY_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (1000400, 6, 1, 8)",
    "insert into G_COURSE_ENTRY_QUESTION (COURSE_NUM, ENTRY_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (1000400, 6, 2, 7)",
    "insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, DRILL_OPTIONS_NUM) values (1000400, 1, 1000300, 1000201)",
    "insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, DRILL_OPTIONS_NUM) values (1000400, 2, 1000301, 1000201)",
    "insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, DRILL_OPTIONS_NUM) values (1000400, 4, 150001, NULL)",
    "insert into G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, START_DATE, START_TIME_FROM, START_TIME_TO, END_DATE) "
    "values (1000400, 1, '2024-03-01', '2024-03-01 08:30:00', '2024-03-01 09:15:30.250', '2024-06-30')",
    "insert into G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ) values (1000400, 2)",
    "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values (1000401, 1, 0)",
    "insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, DRILL_OPTIONS_NUM) values (1000401, 1, 1000310, 1000201)",

    // Classes and users; class 2 is a supplied class other than class 1.
    "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (2, 'Supplied other')",
    "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) values (1000500, 'Band', 1000100)",
    "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000501, 'alpha class')",
    "insert into G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) values (1000500, 1000100)",
    "insert into G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) values (2, 1000100)",
    "insert into G_USER (USER_NUM, LOGIN_NAME, PASS_WORD, USER_ACCESS, CLASS_NUM, DRILL_OPTIONS_NUM, EMAIL, BIRTHDATE, "
    "LICENSE_TIMESTAMP) values (1000600, 'zoe', '$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA', 1, 1000500, 1000203, "
    "'zoe@example.org', '2010-05-06', '2024-01-02 03:04:05')",
    "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, DRILL_OPTIONS_NUM) values (1000601, 'adam', 1, 1000203)",
    "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (1000602, 'mia', 2)",
    "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (1000600, 1000500)",
    "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (1000600, 1)",
    "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (1000601, 2)",
    "insert into G_USER_APP (USER_NUM, APP_NUM) values (1000600, 2)",
    "insert into G_USER_APP (USER_NUM, APP_NUM) values (1000601, 1)",
    "insert into G_USER_APP (USER_NUM, APP_NUM) values (1000601, 2)",
    "insert into G_USER_INSTRUMENT_KEY_RANGE (USER_NUM, INSTRUMENT_KEY_RANGE_NUM) values (1000600, 3)",

    // An older test
    "insert into G_TEST (TEST_NUM, TEST_NAME, APP_NUM) values (1000700, 'Old test', 2)",
    "insert into G_TESTENTRIES (TEST_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, REPLAYS) values (1000700, 1, 1000300, 10, 1)",
    "insert into G_TESTENTRIES (TEST_NUM, ENTRY_NUM, LEVEL_DEF_NUM) values (1000700, 2, NULL)",
    "insert into G_TESTCLASS (TEST_NUM, CLASS_NUM) values (1000700, 1)",
    "insert into G_TESTCLASS (TEST_NUM, CLASS_NUM) values (1000700, 2)",
    "insert into G_TESTCLASS (TEST_NUM, CLASS_NUM) values (1000700, 1000500)",
};

// The fixture's level tables as topics declare them: (topic, table, sequence).
struct TopicLink {
    // Value written to G_TOPIC_LINK.TOPIC_NUM.
    int topic;
    // Table name written to both G_TOPIC_LINK_TABLE and G_TOPIC_LINK.
    const char *table;
    // LINK_SEQUENCE used only when the table's G_TOPIC_LINK_TABLE row has to be created.
    int sequence;
};
// Each pair matches a school level: for example, level 1000303 has topic 133 and its concept sits
// in L_CONCEPT, and level 1000305 has topic 117 and its scale sits in M_SCAHOMKEY_L.
const TopicLink kTopicLinks[] = {
    {133, "L_CONCEPT", 300}, {132, "L_TERM", 310}, {117, "M_SCAHOMKEY_L", 320}, {116, "M_CHOSCAREL_RELATION", 330}};

// The key column of the rows a document defines, by tag.
QString definingColumn(const QString &tag)
{
    // Twelve tags define rows. Any other tag returns an empty string, so its elements are keyed by
    // tag alone in elementKey and define nothing in checkReferencesResolve.
    static const QHash<QString, QString> columns{
        {"C_SCALE", "SCALE_NUM"},         {"C_CHORD", "CHORD_NUM"},    {"C_CONCEPT", "CONCEPT_NUM"},
        {"C_TERM", "TERM_NUM"},           {"G_DRILL_OPTIONS", "DRILL_OPTIONS_NUM"}, {"C_CHORD_SYMBOL", "SYMBOL_NUM"},
        {"G_SYLLABUS", "SYLLABUS_NUM"},   {"G_LEVEL", "LEVEL_DEF_NUM"}, {"G_COURSE", "COURSE_NUM"},
        {"G_CLASS", "CLASS_NUM"},         {"G_USER", "USER_NUM"},       {"G_TEST", "TEST_NUM"}};
    return columns.value(tag);
}

// What a reference column names: the tag of the defining row.
QString referencedTag(const QString &tag, const QString &column)
{
    // TEST_NUM names an old test inside G_TEST, G_TESTENTRIES and G_TESTCLASS. Anywhere else, such
    // as G_COURSE_ENTRY, it names a course; in the school rows, entry 3 of course 1000400 points
    // to course 1000401.
    if (column == QLatin1String("TEST_NUM"))
        return tag.startsWith(QLatin1String("G_TEST")) ? QStringLiteral("G_TEST") : QStringLiteral("G_COURSE");
    static const QHash<QString, QString> tags{
        {"SCALE_NUM", "C_SCALE"},          {"SOURCE_SCALE_NUM", "C_SCALE"}, {"CHORD_NUM", "C_CHORD"},
        {"CONCEPT_NUM", "C_CONCEPT"},      {"TERM_NUM", "C_TERM"},          {"DRILL_OPTIONS_NUM", "G_DRILL_OPTIONS"},
        {"LEVEL_DEF_NUM", "G_LEVEL"},      {"SYLLABUS_NUM", "G_SYLLABUS"},  {"COURSE_NUM", "G_COURSE"},
        {"CLASS_NUM", "G_CLASS"},          {"USER_NUM", "G_USER"},          {"SYMBOL_NUM", "C_CHORD_SYMBOL"}};
    // A column not in the table yields an empty tag, which callers treat as "not a reference".
    return tags.value(column);
}

bool isGroupElement(const QString &tag)
{
    // These elements only group other elements and have no table of their own, so
    // compareWithDatabase skips them.
    return tag == QLatin1String("CLASSES") || tag == QLatin1String("USERS");
}

void collectElements(const QDomElement &parent, QList<QDomElement> &out)
{
    // Depth-first pre-order: each element comes before its children and siblings keep document
    // order. The parent itself is not added.
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        out.append(e);
        collectElements(e, out);
    }
}

QString elementKey(const QDomElement &e)
{
    const QString tag = e.tagName();
    // Chord-scale relations have no single key column, so both numbers form the key; for example
    // "C_CHORDSCALE_RELATION 1/1000001".
    if (tag == QLatin1String("C_CHORDSCALE_RELATION"))
        return tag + QLatin1Char(' ') + e.attribute("CHORD_NUM") + QLatin1Char('/') + e.attribute("SCALE_NUM");
    const QString column = definingColumn(tag);
    // For example "C_CHORD 1000010". Tags without a defining column give just the tag, so several
    // elements can share one key.
    return column.isEmpty() ? tag : tag + QLatin1Char(' ') + e.attribute(column);
}

} // namespace

// Text of a database value, written here without the exchange's own conversion.
QString databaseText(const QVariant &value)
{
    // A null value gives an empty string, the same as an empty text value. tableSnapshotIn tests
    // for null itself so that the two stay distinct there.
    if (value.isNull())
        return QString();
    // Dates, date-times and times get fixed formats with milliseconds. For example, the timeslot
    // end '2024-03-01 09:15:30.250', if read back as a date-time, becomes
    // "2024-03-01T09:15:30.250". Other types use QVariant's own text.
    switch (int(value.type())) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default:
        return value.toString();
    }
}

// Mixes XML-special characters, both line-ending kinds, a tab, accented letters, a trailing space
// and a character outside the Basic Multilingual Plane, which takes a UTF-16 surrogate pair. It is
// bound as the description of syllabus 1000100.
QString awkwardText()
{
    return QStringLiteral("Tags <b> & \"quotes\" 'apostrophes' > end\nsecond line\r\n\ttabbed \u00e9t\u00e9 ")
           + QString::fromUcs4(U"\U0001D11E clef");
}

// The label and the preparation function go to the fixture together, and the label is empty when
// withFixtures is false. The lambda captures withRows so that school rows are added only for the
// label that names them.
ExchangeDatabase::ExchangeDatabase(bool withFixtures, bool withRows)
    : m_fixture(!withFixtures ? QString() : withRows ? QStringLiteral("exchange fixtures and school rows") : QStringLiteral("exchange fixtures"),
                [withRows](const QSqlDatabase &prepared) { return prepareExchangeDatabase(prepared, withRows); })
{
    // On any failure m_error is set and the constructor stops, leaving db closed or topics null.
    // Callers have to check the error before using either.
    if (!m_fixture.ok()) {
        m_error = m_fixture.error();
        return;
    }
    db = m_fixture.open();
    if (!db.isOpen()) {
        m_error = m_fixture.error();
        return;
    }
    topics = QSharedPointer<TTopicManager>::create();
    TTaskResult result;
    // Topic loading needs the opened connection; a failed load makes its full result text the
    // error.
    if (!topics->load(result, db, 2))
        m_error = result.fullText();
}

QString runFixtureScript(const QSqlDatabase &db, const QString &name)
{
    const QString path = QStringLiteral(VELNOR_EXCHANGE_FIXTURES) + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    QString text = QString::fromUtf8(file.readAll());
    // Block comments are removed across lines, matching lazily, before the split on ';'. A
    // semicolon inside a comment therefore does not cut a statement in two.
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    // Captures the table name of a CREATE TABLE, case-insensitively. It is uppercased before
    // hasTable is asked.
    const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+([A-Z0-9_$]+)"),
                                    QRegularExpression::CaseInsensitiveOption);
    QString error;
    for (const QString &statement : text.split(QLatin1Char(';'))) {
        if (statement.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = create.match(statement);
        // The schema's own table, once it has one, wins.
        if (m.hasMatch() && velnor::test::hasTable(db, m.captured(1).toUpper()))
            continue;
        // The first failing statement stops the script and its error text is returned; later
        // statements do not run.
        if (!velnor::test::run(db, statement, &error))
            return error;
    }
    return QString();
}

QString linkTopicTable(const QSqlDatabase &db, int topic, const QString &table, int sequence)
{
    QString error;
    // Both inserts run only when the row is missing, so linking twice leaves one row of each. The
    // sequence takes effect only on the first insert for a table.
    if (velnor::test::count(db, QStringLiteral("select count(*) from G_TOPIC_LINK_TABLE where LINK_TABLE_NAME = '%1'").arg(table)) == 0
        && !velnor::test::run(db, QStringLiteral("insert into G_TOPIC_LINK_TABLE (LINK_TABLE_NAME, DB_VERSION_FROM, LINK_SEQUENCE) "
                                                 "values ('%1', 0, %2)").arg(table).arg(sequence), &error))
        return error;
    if (velnor::test::count(db, QStringLiteral("select count(*) from G_TOPIC_LINK where TOPIC_NUM = %1 and LINK_TABLE_NAME = '%2'")
                                    .arg(topic).arg(table)) == 0
        && !velnor::test::run(db, QStringLiteral("insert into G_TOPIC_LINK (TOPIC_NUM, LINK_TABLE_NAME) values (%1, '%2')")
                                      .arg(topic).arg(table), &error))
        return error;
    return QString();
}

// Steps run in order: old test tables, topic level tables, topic links, library questions 7 and 8,
// then the school rows and the bound syllabus description. Each step runs only while no error has
// been recorded.
QString prepareExchangeDatabase(const QSqlDatabase &db, bool withRows)
{
    QString error = runFixtureScript(db, QStringLiteral("oldtesttables.sql"));
    if (error.isEmpty())
        error = runFixtureScript(db, QStringLiteral("topicleveltables.sql"));
    for (const TopicLink &link : kTopicLinks)
        if (error.isEmpty())
            error = linkTopicTable(db, link.topic, QString::fromLatin1(link.table), link.sequence);
    // Library questions as an update would supply them (the initial database has none).
    for (int question : {7, 8})
        if (error.isEmpty()
            && velnor::test::count(db, QStringLiteral("select count(*) from C_CONTENT_QUESTION where QUESTION_NUM = %1").arg(question)) == 0)
            velnor::test::run(db, QStringLiteral("insert into C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME) "
                                                 "values (%1, 2, 'Supplied question %1')").arg(question), &error);
    // Without school rows, the function ends here with an empty string or the first error.
    if (!error.isEmpty() || !withRows)
        return error;
    for (const char *statement : kSchoolRows)
        if (!velnor::test::run(db, QString::fromUtf8(statement), &error))
            return error;
    QSqlQuery update(db);
    // The description is bound rather than written into the SQL, so its quotes, apostrophes and
    // line breaks need no escaping.
    update.prepare(QStringLiteral("update G_SYLLABUS set SYLLABUS_DESC = :text where SYLLABUS_NUM = 1000100"));
    update.bindValue(QStringLiteral(":text"), awkwardText());
    if (!update.exec())
        return update.lastError().text();
    return QString();
}

namespace {
QString tableSnapshotIn(const QSqlDatabase &db);
}

QString tableSnapshot(const QSqlDatabase &db)
{
    // One read transaction for every table.
    QSqlDatabase connection = db;
    // If no transaction can be started, every table is still read, just outside a single
    // transaction. One that was started is rolled back, since the snapshot only reads.
    const bool began = connection.transaction();
    const QString snapshot = tableSnapshotIn(connection);
    if (began)
        connection.rollback();
    return snapshot;
}

namespace {

QString tableSnapshotIn(const QSqlDatabase &db)
{
    // Blobs by their length: their bytes are never the import's to change.
    QSqlQuery columns(db);
    // Lists each column of the user tables, excluding system tables and views, with tables sorted
    // by name and columns in their declared order.
    if (!columns.exec(QStringLiteral("select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE "
                                     "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                     "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                                     "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null "
                                     "order by 1, rf.RDB$FIELD_POSITION")))
        return QStringLiteral("catalogue: ") + columns.lastError().text();
    QMap<QString, QStringList> selects;
    while (columns.next()) {
        // Quoted names keep their exact case and any '$' characters in the generated select.
        const QString column = QLatin1Char('"') + columns.value(1).toString() + QLatin1Char('"');
        // Columns of field type 261 are selected as octet_length(...), so only their byte count
        // enters the snapshot.
        selects[columns.value(0).toString()].append(columns.value(2).toInt() == 261 ? QStringLiteral("octet_length(") + column + QLatin1Char(')')
                                                                                    : column);
    }
    QString snapshot;
    // QMap iterates tables alphabetically, so two snapshots of the same schema list tables line
    // for line.
    for (auto it = selects.cbegin(); it != selects.cend(); ++it) {
        const QString table = it.key();
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral("select ") + it.value().join(QLatin1Char(',')) + QStringLiteral(" from \"") + table
                       + QLatin1Char('"'))) {
            // A table that cannot be read gets a "TABLE: message" line and the loop moves on to
            // the next table.
            snapshot += table + QStringLiteral(": ") + rows.lastError().text() + QLatin1Char('\n');
            continue;
        }
        QStringList lines;
        const int count = it.value().size();
        while (rows.next()) {
            QString line;
            for (int i = 0; i < count; ++i)
                line += (rows.isNull(i) ? QStringLiteral("<null>") : databaseText(rows.value(i))) + QLatin1Char('|');
            lines.append(line);
        }
        // Sorting makes the hash independent of the order the select returns rows in. Each table
        // line reads as name, row count and SHA-1 hex, for example "G_USER 3 <40 hex digits>".
        lines.sort();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString &line : qAsConst(lines))
            hash.addData(line.toUtf8());
        snapshot += table + QLatin1Char(' ') + QString::number(lines.size()) + QLatin1Char(' ')
                    + QString::fromLatin1(hash.result().toHex()) + QLatin1Char('\n');
    }
    return snapshot;
}

} // namespace

QString snapshotDifference(const QString &before, const QString &after)
{
    // Lines are compared as sets, and each changed line is reported by its first word, the table
    // name.
    const QStringList a = before.split(QLatin1Char('\n'));
    const QStringList b = after.split(QLatin1Char('\n'));
    QStringList changed;
    // Tables from lines that are new in after are listed first. Tables from lines that vanished
    // from before are added next, unless already listed.
    for (const QString &line : b)
        if (!a.contains(line))
            changed.append(line.section(QLatin1Char(' '), 0, 0));
    for (const QString &line : a)
        if (!b.contains(line) && !changed.contains(line.section(QLatin1Char(' '), 0, 0)))
            changed.append(line.section(QLatin1Char(' '), 0, 0));
    // If G_USER goes from "G_USER 3 …" to "G_USER 4 …", both lines differ but the table is listed
    // once: "changed tables: G_USER". Identical snapshots give an empty string.
    return changed.isEmpty() ? QString() : QStringLiteral("changed tables: ") + changed.join(QStringLiteral(", "));
}

QString schemaPath()
{
    const QString path = QStringLiteral(VELNOR_EXCHANGE_XSD);
    // An empty result means the schema file was not found.
    return QFile::exists(path) ? path : QString();
}

QString validateWithSchema(const QByteArray &plainDocument, bool *skipped)
{
    *skipped = false;
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        *skipped = true;
        return QString();
    }
    if (schemaPath().isEmpty())
        return QStringLiteral("the generated exchange schema is missing: ") + QStringLiteral(VELNOR_EXCHANGE_XSD);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("document.xml"));
    QFile out(file);
    // A short write counts as a failure, as does failing to open the file.
    if (!out.open(QIODevice::WriteOnly) || out.write(plainDocument) != plainDocument.size())
        return QStringLiteral("cannot write ") + file;
    out.close();
    QProcess process;
    // Merged channels put xmllint's error messages into the text that is returned.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schemaPath(), file});
    if (!process.waitForFinished(120000))
        return QStringLiteral("xmllint did not finish");
    const QString output = QString::fromUtf8(process.readAll());
    // Any nonzero exit returns xmllint's whole output as the error.
    return process.exitCode() == 0 ? QString() : output;
}

// Accepts only non-empty, even-length text made of 0-9 and a-f, so upper-case hex is rejected. The
// bytes are then XORed with the key repeated cyclically; with a 16-byte key, for example, byte 17
// uses key byte 1.
QByteArray decodeFile(const QByteArray &fileBytes, QString *error)
{
    // A plain scan: a regular expression over a large export runs out of match stack.
    const bool lowerHex = !fileBytes.isEmpty() && fileBytes.size() % 2 == 0
                          && std::all_of(fileBytes.begin(), fileBytes.end(), [](char c) {
                                 return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                             });
    if (!lowerHex) {
        *error = QStringLiteral("the file is not lower-case hexadecimal text of whole bytes");
        return QByteArray();
    }
    // The preceding check guarantees whole bytes, so fromHex sees no odd digit and no foreign
    // character.
    QByteArray bytes = QByteArray::fromHex(fileBytes);
    const QByteArray &key = exchangeKey();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
    return bytes;
}

// Every non-group element has to match one row of the table named by its tag exactly. The
// attribute set must equal the column set and each value must equal databaseText of that column,
// so a null column matches an empty attribute. Each table is read once and cached, and the first
// mismatch is returned.
QString compareWithDatabase(const QSqlDatabase &db, const QDomDocument &doc)
{
    QList<QDomElement> elements;
    collectElements(doc.documentElement(), elements);
    QHash<QString, QList<QHash<QString, QString>>> rowsByTable;
    for (const QDomElement &e : qAsConst(elements)) {
        const QString table = e.tagName();
        if (isGroupElement(table))
            continue;
        if (!rowsByTable.contains(table)) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("select * from ") + table))
                return table + QStringLiteral(": ") + query.lastError().text();
            QList<QHash<QString, QString>> rows;
            while (query.next()) {
                const QSqlRecord record = query.record();
                QHash<QString, QString> row;
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), databaseText(query.value(i)));
                rows.append(row);
            }
            rowsByTable.insert(table, rows);
            // The check is made only when a table is first read, because the element being checked
            // needs a row to match.
            if (rows.isEmpty())
                return table + QStringLiteral(" has no rows, yet the document has one");
        }
        const QList<QHash<QString, QString>> &rows = rowsByTable[table];
        const QDomNamedNodeMap attributes = e.attributes();
        QHash<QString, QString> values;
        for (int i = 0; i < attributes.count(); ++i)
            values.insert(attributes.item(i).nodeName(), attributes.item(i).nodeValue());
        // All rows of a table have the same columns, so the first row supplies the column set.
        const QStringList columns = rows.first().keys();
        if (QSet<QString>(columns.begin(), columns.end()) != QSet<QString>(values.keyBegin(), values.keyEnd()))
            return elementKey(e) + QStringLiteral(": the attributes are not the table's columns");
        bool found = false;
        for (const QHash<QString, QString> &row : rows) {
            if (row == values) {
                found = true;
                break;
            }
        }
        if (!found)
            return elementKey(e) + QStringLiteral(": no row of the table has these values");
    }
    return QString();
}

// Walks elements in document order. A number of 1000000 or more in a reference column must name a
// defining element that appears earlier; for example, L_CHORD with CHORD_NUM 1000010 needs
// "C_CHORD 1000010" before it. Smaller numbers, the element's own key and "TAG.COLUMN" pairs
// listed in ignored are not checked.
QString checkReferencesResolve(const QDomDocument &doc, const QSet<QString> &ignored)
{
    QList<QDomElement> elements;
    collectElements(doc.documentElement(), elements);
    QSet<QString> defined;
    for (const QDomElement &e : qAsConst(elements)) {
        const QString tag = e.tagName();
        const QString own = definingColumn(tag);
        // An element is recorded as defined before its attributes are checked. Its own key column
        // is skipped anyway, so this order does not matter for it.
        if (!own.isEmpty())
            defined.insert(tag + QLatin1Char(' ') + e.attribute(own));
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QString column = attributes.item(i).nodeName();
            const QString target = referencedTag(tag, column);
            // Text that is not a number converts to 0, which falls below the threshold and is
            // never checked.
            const int number = attributes.item(i).nodeValue().toInt();
            if (column == own || target.isEmpty() || number < 1000000 || ignored.contains(tag + QLatin1Char('.') + column))
                continue;
            if (!defined.contains(target + QLatin1Char(' ') + QString::number(number)))
                return elementKey(e) + QStringLiteral(": ") + column + QStringLiteral(" ") + QString::number(number)
                       + QStringLiteral(" names no ") + target + QStringLiteral(" written before it");
        }
    }
    return QString();
}

// deep takes all descendants in pre-order, while shallow takes only direct children. An empty tag
// list keeps every element, and each element is returned as its elementKey.
QStringList elementKeys(const QDomElement &parent, const QStringList &tags, bool deep)
{
    QList<QDomElement> elements;
    if (deep) {
        collectElements(parent, elements);
    } else {
        for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            elements.append(e);
    }
    QStringList keys;
    for (const QDomElement &e : qAsConst(elements))
        if (tags.isEmpty() || tags.contains(e.tagName()))
            keys.append(elementKey(e));
    return keys;
}

int countElements(const QDomNode &node, const QString &tag)
{
    // A document counts its matches including the document element itself. An element counts only
    // its descendants, not itself.
    if (node.isDocument())
        return node.toDocument().elementsByTagName(tag).count();
    return node.toElement().elementsByTagName(tag).count();
}

} // namespace exchangetest
