/*
 * Maps topic group rows and group-to-topic link rows to and from SQL queries, and finds them in
 * their lists by key. A link column map is filled once from a result's record, then passed to
 * readRow for each row of that result. A group counts as changed when it, any of its topics or any
 * of its links has changed. Saving writes the group row first, then the deleted topics (dropped
 * from the list once written), then the remaining topics, and the links last. Lookups scan
 * linearly and give null or -1 when nothing matches.
 */
#include "topics/framework/topicgroup.h"

#include "database/dbtranslate.h"

#include <QSqlRecord>
#include <QVariant>

// Each position is looked up once per result instead of per row; a column the record lacks gives
// -1.
void TTopicGroupLinkColumns::fill(const QSqlRecord &r)
{
    appNum = r.indexOf(QStringLiteral("APP_NUM"));
    groupNum = r.indexOf(QStringLiteral("GROUP_NUM"));
    topicNum = r.indexOf(QStringLiteral("TOPIC_NUM"));
    topicIndex = r.indexOf(QStringLiteral("TOPIC_INDEX"));
}

// With keysOnly set, only the three key columns are bound and TOPIC_INDEX is left out.
void TTopicGroupLink::bindValues(TSqlQuery &query, bool keysOnly) const
{
    query.bindInt(QStringLiteral(":APP_NUM"), APP_NUM);
    query.bindInt(QStringLiteral(":GROUP_NUM"), GROUP_NUM);
    query.bindInt(QStringLiteral(":TOPIC_NUM"), TOPIC_NUM);
    if (!keysOnly)
        query.bindInt(QStringLiteral(":TOPIC_INDEX"), TOPIC_INDEX);
}

// The column map must come from the record of the same query, or the positions point at other
// columns.
void TTopicGroupLink::readRow(const QSqlQuery &q, const TTopicGroupLinkColumns &c)
{
    APP_NUM = q.value(c.appNum).toInt();
    GROUP_NUM = q.value(c.groupNum).toInt();
    TOPIC_NUM = q.value(c.topicNum).toInt();
    TOPIC_INDEX = q.value(c.topicIndex).toInt();
}

// Null when no link in the list carries the topic number.
TTopicGroupLink *TTopicGroupLinkList::findTopic(int topicNumber) const
{
    const int i = indexOfTopic(topicNumber);
    return i < 0 ? nullptr : items.at(i);
}

// Returns the first match, so a duplicated topic number only ever finds its earliest link.
int TTopicGroupLinkList::indexOfTopic(int topicNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->TOPIC_NUM == topicNumber)
            return i;
    return -1;
}

// Starts at 0, so an empty list, or one whose indexes are all 0 or less, gives 0; indexes 2, 5 and
// 3 give 5.
int TTopicGroupLinkList::maxTopicIndex() const
{
    int result = 0;
    for (const TTopicGroupLink *link : items)
        result = qMax(result, link->TOPIC_INDEX);
    return result;
}

TTopicGroup::~TTopicGroup() = default;

// Null topic references are skipped, and the group's own flag is consulted only after every topic
// and link.
bool TTopicGroup::isChanged() const
{
    for (const TTopicRef &topic : topics)
        if (topic && topic->isChanged())
            return true;
    for (const TTopicGroupLink *link : links)
        if (link->isChanged())
            return true;
    return TDataRecord::isChanged();
}

// Stops at the first failing step and returns false, leaving the later steps unwritten and the
// topic list only partly pruned.
bool TTopicGroup::save(TTaskResult &result, TSqlQuery &query)
{
    if (!TDataRecord::save(result, query))
        return false;
    // Walks backwards so that removeAt does not shift topics not yet visited: with deleted topics
    // at 1 and 3 of four, removing 3 first leaves 1 where it was.
    for (int i = topics.size() - 1; i >= 0; --i) {
        if (topics.at(i)->deleted) {
            if (!topics.at(i)->save(result, query))
                return false;
            topics.removeAt(i);
        }
    }
    for (const TTopicRef &topic : qAsConst(topics))
        if (!topic->save(result, query))
            return false;
    return links.save(result, query);
}

// With keysOnly set, only APP_NUM and GROUP_NUM are bound.
void TTopicGroup::bindValues(TSqlQuery &query, bool keysOnly) const
{
    query.bindInt(QStringLiteral(":APP_NUM"), APP_NUM);
    query.bindInt(QStringLiteral(":GROUP_NUM"), GROUP_NUM);
    if (keysOnly)
        return;
    // A supplied group keeps its stored (untranslated) names in the database.
    query.bindString(QStringLiteral(":GROUP_NAME"), CUSTOM_GROUP ? GROUP_NAME : storedGroupName);
    query.bindString(QStringLiteral(":GROUP_NAME_FORMATTED"), CUSTOM_GROUP ? GROUP_NAME_FORMATTED : storedGroupNameFormatted);
    query.bindString(QStringLiteral(":RESOURCE_PREFIX"), RESOURCE_PREFIX);
    query.bindBool(QStringLiteral(":CUSTOM_GROUP"), CUSTOM_GROUP);
    query.bindInt(QStringLiteral(":GROUP_INDEX"), GROUP_INDEX);
}

// The name columns fill both the working and the stored copies, so bindValues can write the stored
// text back for a supplied group even after GROUP_NAME has been changed in memory.
void TTopicGroup::readRow(const TSqlQuery &q)
{
    APP_NUM = q.valueInt(QStringLiteral("APP_NUM"));
    GROUP_NUM = q.valueInt(QStringLiteral("GROUP_NUM"));
    GROUP_NAME = storedGroupName = q.valueString(QStringLiteral("GROUP_NAME"));
    GROUP_NAME_FORMATTED = storedGroupNameFormatted = q.valueString(QStringLiteral("GROUP_NAME_FORMATTED"));
    RESOURCE_PREFIX = q.valueString(QStringLiteral("RESOURCE_PREFIX"));
    CUSTOM_GROUP = q.valueBool(QStringLiteral("CUSTOM_GROUP"));
    GROUP_INDEX = q.valueInt(QStringLiteral("GROUP_INDEX"));
}

// An empty result means the group is valid; a name of spaces alone fails.
QString TTopicGroup::validate() const
{
    if (GROUP_NAME.trimmed().isEmpty())
        return tr("Each group must have a name!");
    return QString();
}

// GROUP_INDEX 1 to 8 picks a fixed entry (3 gives "#3399ff"); zero, negative or larger indexes all
// fall back to a light grey.
QColor TTopicGroup::colour() const
{
    static const char *const colours[] = {"#66cc00", "#019775", "#3399ff", "#08b89d",
                                          "#f05a67", "#e24830", "#f7941e", "#edc050"};
    if (GROUP_INDEX >= 1 && GROUP_INDEX <= 8)
        return QColor(QLatin1String(colours[GROUP_INDEX - 1]));
    return QColor(0xd0, 0xd0, 0xd0);
}

// Upper-cases the formatted name, turns a doubled ampersand into one and each caret into a space:
// "Rock&&Roll^Basics" gives "ROCK&ROLL BASICS".
QString TTopicGroup::headingText() const
{
    QString text = GROUP_NAME_FORMATTED.toUpper();
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    text.replace(QLatin1Char('^'), QLatin1Char(' '));
    return text;
}

// Null when no group matches both numbers.
TTopicGroup *TTopicGroupList::find(int edition, int groupNumber) const
{
    const int i = indexOf(edition, groupNumber);
    return i < 0 ? nullptr : items.at(i);
}

// A group is keyed by edition (APP_NUM) and group number together, so the same group number in
// another edition does not match.
int TTopicGroupList::indexOf(int edition, int groupNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->APP_NUM == edition && items.at(i)->GROUP_NUM == groupNumber)
            return i;
    return -1;
}
