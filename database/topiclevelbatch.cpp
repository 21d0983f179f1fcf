/*
 * Gathers many topic levels and the sub-tables their topics need, loads all those rows in one
 * batch, and serves them back one level and one table at a time. Callers add levels with addLevel,
 * which also pulls in the topic's table groups, and then call load. Load either sends one request
 * through the HTTP driver or runs executeTopicLevels against a connection; both paths fill m_reply
 * with a response holding one child element per table. tableQuery then reads one table's element
 * for one level into a TSqlQuery. The executor checks the request's comma-separated levels and
 * table names, runs one select per table, and counts those selects in a process-wide counter.
 */
#include "database/topiclevelbatch.h"

#include "database/dbconstants.h"
#include "httpibase/driver.h"
#include "httpibase/encoding.h"
#include "httpibase/result.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// Read by topicLevelSelectCount. It is atomic so that concurrent increments are not lost, and
// relaxed ordering is enough because only the total is read.
QAtomicInt topicLevelSelects;

// One row of the topic table map: the sub-tables that are loaded together, and the topic numbers
// that need them.
struct TopicTableGroup {
    // Appended in this order; addTopicTables tests only the first name to tell whether the group
    // is already listed.
    QStringList tables;
    // A topic may appear in several groups; for example, 124 is in the L_CHORD, L_CONTROLLER and
    // L_KEY groups.
    QList<int> topics;
    bool schoolTopics; // every topic numbered 1000000 or more
};

// Inclusive range: topicRange(202, 207) yields 202 to 207, six numbers; when first > last the list
// is empty.
QList<int> topicRange(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

const QList<TopicTableGroup> &topicTableGroups()
{
    // Built once on first use (C++ static initialisation) and never changed afterwards;
    // L_CONTROLLER is the only group marked for school topics.
    static const QList<TopicTableGroup> groups = {
        {{"L_CAD_NAME", "L_CAD_NUMBER"}, {137, 218}, false},
        {{"L_CHORD", "L_CHORD_CONTEXT"}, {124, 127, 134, 211, 212, 215, 216, 220, 240}, false},
        {{"L_CONCEPT"}, {133}, false},
        {{"L_CONTROLLER"}, QList<int>{112, 113, 114, 115, 124, 127} + topicRange(202, 207)
                               + QList<int>{211, 212, 215, 216, 244, 245}, true},
        {{"L_DRUSTI_PATTERN"}, {146}, false},
        {{"L_DURATION"}, {121, 129}, false},
        {{"L_GUITAR_SYMBOL"}, {147}, false},
        {{"L_HARMONY_CHORD", "L_HARMONY_APPCHORD", "L_HARMONY_CAD_INTERNAL", "L_HARMONY_CAD_FINAL", "L_HARMONY_VOCAB"},
         {128, 157, 158, 213, 219, 248, 249}, false},
        {{"L_INSTRUMENT"}, {142, 143, 144, 145, 151}, false},
        {{"L_INTERVAL"}, {114, 201, 202, 203, 208}, false},
        {{"L_JAZHARMONY_PROG"}, {217}, false},
        {{"L_KEY"}, {111, 113, 114, 123, 124, 125, 127, 134, 211, 212, 215, 216, 220, 240}, false},
        {{"L_MELODY_TONALITY", "L_MELODY_SCADEG", "L_MELODY_NOTESET"}, {130, 234, 244, 245, 247}, false},
        {{"L_ORNAMENT"}, {152}, false},
        {{"L_POLRHY_PATTERN"}, {156}, false},
        {{"L_RHYTHM_TIME", "L_RHYTHM_NOTE", "L_RHYTHM_FRAGMENT"}, {122, 126, 155, 221, 222, 223, 226, 243, 246}, false},
        {{"L_SCALE"}, QList<int>{112, 115} + topicRange(204, 207), false},
        {{"L_SYMBOL"}, {131}, false},
        {{"L_TERM"}, {132}, false},
        {{"M_CHOSCAREL_RELATION"}, {116}, false},
        {{"M_SCAHOMKEY_L"}, {117}, false},
    };
    return groups;
}

// Firebird accepts at most 1500 values in one IN list.
QString topicLevelCondition(const QList<int> &levels)
{
    QStringList parts;
    // Levels are cut into chunks of 1500 joined by "or". For example, 3200 levels give three IN
    // lists of 1500, 1500 and 200 values, and an empty list gives an empty string.
    for (int at = 0; at < levels.size(); at += 1500) {
        QStringList numbers;
        for (int i = at; i < qMin(levels.size(), at + 1500); ++i)
            numbers << QString::number(levels.at(i));
        // The alias X must match the alias in the select statements that executeTopicLevels
        // builds.
        parts << QStringLiteral("X.LEVEL_DEF_NUM in (%1)").arg(numbers.join(QLatin1Char(',')));
    }
    return parts.join(QStringLiteral(" or "));
}

} // namespace

// ---------------------------------------------------------------------------------------------

TTopicLevelBatch::TTopicLevelBatch(const QSqlDatabase &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
}

TTopicLevelBatch::~TTopicLevelBatch() = default;

// Static lookup that needs no batch: L_CONTENT_QUESTION comes first, then each matching group's
// tables in map order; for example, topic 133 gives L_CONTENT_QUESTION, L_CONCEPT.
QStringList TTopicLevelBatch::topicTables(int topicNumber)
{
    QStringList tables{QStringLiteral("L_CONTENT_QUESTION")};
    for (const TopicTableGroup &group : topicTableGroups()) {
        if (group.topics.contains(topicNumber) || (group.schoolTopics && topicNumber >= 1000000))
            tables += group.tables;
    }
    return tables;
}

// Appends only names not yet listed, keeping first-seen order; tableNames joins them with commas.
void TTopicLevelBatch::addTable(const QString &table)
{
    if (!m_tables.contains(table))
        m_tables.append(table);
}

void TTopicLevelBatch::addTopicTables(int topicNumber)
{
    // Every topic needs L_CONTENT_QUESTION, and addTable keeps it only once.
    addTable(QStringLiteral("L_CONTENT_QUESTION"));
    for (const TopicTableGroup &group : topicTableGroups()) {
        if (!(group.topics.contains(topicNumber) || (group.schoolTopics && topicNumber >= 1000000)))
            continue;
        // A group is added whole, and only when its first table is not listed yet.
        if (m_tables.contains(group.tables.first()))
            continue;
        for (const QString &table : group.tables)
            m_tables.append(table);
    }
}

// m_levelNumbers grows as comma-separated text, so adding 5 and then 7 gives "5,7". A repeated
// level is appended again and only dropped by the executor. A level of 1000000 or more clears
// allProgramLevels, which load uses to choose the source. mainTable, when given, is listed before
// this topic's groups unless it is already present.
void TTopicLevelBatch::addLevel(int levelNumber, int topicNumber, const QString &mainTable)
{
    if (!m_levelNumbers.isEmpty())
        m_levelNumbers += QLatin1Char(',');
    m_levelNumbers += QString::number(levelNumber);
    if (levelNumber >= 1000000)
        allProgramLevels = false;
    if (!mainTable.isEmpty())
        addTable(mainTable);
    addTopicTables(topicNumber);
}

// Clears the previous reply and result first. With local content wanted and every level below
// 1000000, rows come from the connection named localConnectionName, which is opened if needed.
// Otherwise, if the batch connection's driver is the HTTP driver, one remote request fetches
// everything. In every other case the batch's own connection is queried.
bool TTopicLevelBatch::load(TTaskResult &result, bool withLocalContent)
{
    m_reply = QDomDocument();
    result.clear();
    if (withLocalContent && allProgramLevels)
        return loadLocal(result, QSqlDatabase::database(localConnectionName, true));
    if (withLocalContent) {
        if (auto *driver = dynamic_cast<THttpIBase::Driver *>(m_connection.driver())) {
            QDomDocument reply;
            result = driver->loadTopicLevels(levelNumbers(), tableNames(), reply);
            // The reply is kept whatever the outcome: the caller reads what arrived.
            m_reply = reply;
            return result.isOk();
        }
    }
    return loadLocal(result, m_connection);
}

// Builds, in a scratch document, the same request a remote call carries (level_nums and
// topic_tables), and gives it to executeTopicLevels. The executor appends one element per table to
// a fresh response in m_reply. Its outcome reaches the caller's result through set, and the return
// value follows it.
bool TTopicLevelBatch::loadLocal(TTaskResult &result, const QSqlDatabase &connection)
{
    QDomDocument scratch;
    QDomElement request = scratch.createElement(QStringLiteral("request"));
    scratch.appendChild(request);
    request.setAttribute(QStringLiteral("level_nums"), m_levelNumbers);
    request.setAttribute(QStringLiteral("topic_tables"), tableNames());
    m_reply = QDomDocument();
    QDomElement response = m_reply.createElement(QStringLiteral("response"));
    m_reply.appendChild(response);
    TTaskResult local;
    THttpIBase::executeTopicLevels(local, request, response, connection);
    result.set(local);
    return result.isOk();
}

bool TTopicLevelBatch::tableQuery(TTaskResult &result, TSqlQuery &query, int levelNumber, const QString &tableName)
{
    // Needs a prior load or setReply. The table is looked up by tag name among the direct children
    // of the reply's root, so it is not found if it was never requested, or if a select failure
    // stopped the executor before appending it.
    const QDomElement element = m_reply.documentElement().firstChildElement(tableName);
    if (element.isNull())
        return result.set(tr("Table name %1 not found in results").arg(tableName),
                          TTaskResult::etInvalidServerResponse);
    // Held by a unique_ptr until the query takes it, so the early return below frees it.
    auto rows = std::make_unique<THttpIBase::Result>(nullptr);
    // On failure, result is left as readResultSet set it.
    if (!THttpIBase::readResultSet(result, rows.get(), element, 0, QVariant(levelNumber)))
        return false;
    rows->markActiveQuery();
    query = TSqlQuery(rows.release()); // the query owns its result
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace THttpIBase {

int topicLevelSelectCount()
{
    return topicLevelSelects.loadRelaxed();
}

void executeTopicLevels(TTaskResult &result, const QDomElement &request, QDomElement &response,
                        const QSqlDatabase &connection)
{
    const QString levelText = request.attribute(QStringLiteral("level_nums"));
    if (levelText.isEmpty()) {
        setInvalidRequest(result, QStringLiteral("No level numbers in topiclevels request"));
        return;
    }
    const QString tableText = request.attribute(QStringLiteral("topic_tables"));
    if (tableText.isEmpty()) {
        setInvalidRequest(result, QStringLiteral("No tables in topiclevels request"));
        return;
    }
    // The request's values never become SQL text: numbers are parsed and written again, tables must
    // be plain names that the connection's schema knows.
    QList<int> levels;
    QSet<int> seen;
    // Each comma-separated part must parse as a base-10 int after trimming. Duplicates are dropped
    // and the first order is kept, so "7, 5,7" gives 7,5. An empty part, as in "5,,7", fails to
    // parse and rejects the whole request.
    for (const QString &part : levelText.split(QLatin1Char(','))) {
        bool ok = false;
        const int level = part.trimmed().toInt(&ok, 10);
        if (!ok) {
            setInvalidRequest(result, QStringLiteral("Invalid level number '%1' in topiclevels request").arg(part));
            return;
        }
        if (!seen.contains(level)) {
            seen.insert(level);
            levels.append(level);
        }
    }
    // Only upper-case letters, digits and underscores; names are upper-cased before the match, so
    // lower-case input still passes.
    static const QRegularExpression plainName(QStringLiteral("^[A-Z0-9_]+$"));
    // Built once for all tables, since every table is filtered by the same levels.
    const QString condition = topicLevelCondition(levels);
    // Stays null inside a caller's transaction, so no commit is made at the end.
    TTransaction *guard = nullptr;
    std::unique_ptr<TTransaction> ownGuard;
    // Inside a caller's transaction the selects run in it; otherwise in a transaction of their own.
    if (TTransaction::openSerial(connection.connectionName()) == 0) {
        // Owned here, so every early return below destroys it without a commit.
        ownGuard = std::make_unique<TTransaction>(connection);
        guard = ownGuard.get();
    }
    for (const QString &part : tableText.split(QLatin1Char(','))) {
        // Upper-cased before checking, so " l_key " is checked and selected as L_KEY, and its
        // response element is named L_KEY.
        const QString table = part.trimmed().toUpper();
        if (table.isEmpty()) {
            setInvalidRequest(result, QStringLiteral("Empty table in topiclevels request"));
            return;
        }
        if (!plainName.match(table).hasMatch() || !tableExists(connection, table)) {
            setInvalidRequest(result, QStringLiteral("Unknown table %1 in topiclevels request").arg(table));
            return;
        }
        // Tables starting with L_ are ordered by their first two columns, others by the first
        // only. For example, L_KEY with levels 5 and 7 gives "select X.* from L_KEY X where
        // X.LEVEL_DEF_NUM in (5,7) order by 1, 2".
        const QString statement = QStringLiteral("select X.* from %1 X where %2").arg(table, condition)
                                  + (table.startsWith(QLatin1String("L_")) ? QStringLiteral(" order by 1, 2")
                                                                           : QStringLiteral(" order by 1"));
        TSqlQuery query(connection);
        query.setForwardOnly(true);
        // Counted before execution, so a failing select still counts.
        topicLevelSelects.fetchAndAddRelaxed(1);
        if (!query.execSql(result, statement))
            return;
        // Created in the response's own document and named after the table, which is the name
        // tableQuery looks for.
        QDomElement element = response.ownerDocument().createElement(table);
        if (!writeResultSet(result, query, element))
            return;
        // Appended only after its rows were written, so a failure keeps the earlier tables in the
        // response but not this one.
        response.appendChild(element);
    }
    // Commits only a transaction opened by this call, and only when every table succeeded.
    if (guard && result.isOk())
        static_cast<void>(guard->commit(result));  // a failed commit is in the result
}

} // namespace THttpIBase
