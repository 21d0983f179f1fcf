/*
 * Maps G_GROUPS and G_TOPIC_GROUPS rows through static column tables and adds key lookups over
 * group and link lists. A group holds its topics and its link rows side by side; isChanged looks
 * at the group, then its topics, then its links, and save writes them in that order: the group
 * row, the topics marked deleted (dropped from the list once saved), the remaining topics, then
 * the links. The list classes find entries by key with linear scans.
 */
#include "topicsframework/topicgroup.h"

#include "database/dbtranslate.h"
#include "database/schemacache.h"

#include <QVariant>

const TColumnTable<TTopicGroupLink> &TTopicGroupLink::columns()
{
    static const TColumnTable<TTopicGroupLink> table = [] {
        TColumnTable<TTopicGroupLink> t;
        // APP_NUM, GROUP_NUM and TOPIC_NUM together form the key; only TOPIC_INDEX is a plain
        // value.
        t.key("APP_NUM", &TTopicGroupLink::APP_NUM);
        t.key("GROUP_NUM", &TTopicGroupLink::GROUP_NUM);
        t.key("TOPIC_NUM", &TTopicGroupLink::TOPIC_NUM);
        t.integer("TOPIC_INDEX", &TTopicGroupLink::TOPIC_INDEX);
        return t;
    }();
    return table;
}

void TTopicGroupLink::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

TTopicGroupLink *TTopicGroupLinkList::findTopic(int topicNumber) const
{
    const int i = indexOfTopic(topicNumber);
    // Null when no link has the topic number.
    return i < 0 ? nullptr : items.at(i);
}

int TTopicGroupLinkList::indexOfTopic(int topicNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->TOPIC_NUM == topicNumber)
            return i;
    return -1;
}

int TTopicGroupLinkList::maxTopicIndex() const
{
    // Starting at 0 makes an empty list give 0, as does a list whose indexes are all negative.
    int result = 0;
    for (const TTopicGroupLink *link : items)
        result = qMax(result, link->TOPIC_INDEX);
    return result;
}

TTopicGroup::~TTopicGroup() = default;

bool TTopicGroup::isChanged() const
{
    if (TDataRecord::isChanged())
        return true;
    // Null topic references are skipped here.
    for (const TTopicRef &topic : topics)
        if (topic && topic->isChanged())
            return true;
    for (const TTopicGroupLink *link : links)
        if (link->isChanged())
            return true;
    return false;
}

bool TTopicGroup::save(TTaskResult &result, TSqlQuery &query)
{
    if (!TDataRecord::save(result, query))
        return false;
    // Walks backwards so that removeAt(i) never shifts an entry still to be visited. Deleted
    // topics are saved before the others and then leave the list.
    for (int i = topics.size() - 1; i >= 0; --i) {
        if (topics.at(i)->deleted) {
            if (!topics.at(i)->save(result, query))
                return false;
            topics.removeAt(i);
        }
    }
    // qAsConst stops the range loop from detaching the shared list.
    for (const TTopicRef &topic : qAsConst(topics))
        if (!topic->save(result, query))
            return false;
    // The link rows are saved last, by the list's own save.
    return links.save(result, query);
}

const TColumnTable<TTopicGroup> &TTopicGroup::columns()
{
    static const TColumnTable<TTopicGroup> table = [] {
        TColumnTable<TTopicGroup> t;
        t.key("APP_NUM", &TTopicGroup::APP_NUM);
        t.key("GROUP_NUM", &TTopicGroup::GROUP_NUM);
        // A supplied group keeps its stored (untranslated) names in the database.
        t.text("GROUP_NAME", &TTopicGroup::GROUP_NAME).stored(&TTopicGroup::storedGroupName);
        t.text("GROUP_NAME_FORMATTED", &TTopicGroup::GROUP_NAME_FORMATTED).stored(&TTopicGroup::storedGroupNameFormatted);
        t.text("RESOURCE_PREFIX", &TTopicGroup::RESOURCE_PREFIX);
        t.boolean("CUSTOM_GROUP", &TTopicGroup::CUSTOM_GROUP);
        t.integer("GROUP_INDEX", &TTopicGroup::GROUP_INDEX);
        // A group counts as supplied exactly when CUSTOM_GROUP is false.
        t.setSupplied([](const TTopicGroup &g) { return !g.CUSTOM_GROUP; });
        return t;
    }();
    return table;
}

void TTopicGroup::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

void TTopicGroup::readRow(const QSqlQuery &query, const TColumnPositions &positions)
{
    columns().read(query, positions, *this);
}

QString TTopicGroup::validate() const
{
    if (GROUP_NAME.trimmed().isEmpty())
        return tr("Each group must have a name!");
    return QString();
}

QColor TTopicGroup::colour() const
{
    static const char *const colours[] = {"#66cc00", "#019775", "#3399ff", "#08b89d",
                                          "#f05a67", "#e24830", "#f7941e", "#edc050"};
    // GROUP_INDEX 1 to 8 picks one of the eight colours, so index 3 gives "#3399ff"; any other
    // value, 0 included, gives light grey.
    if (GROUP_INDEX >= 1 && GROUP_INDEX <= 8)
        return QColor(QLatin1String(colours[GROUP_INDEX - 1]));
    return QColor(0xd0, 0xd0, 0xd0);
}

QString TTopicGroup::headingText() const
{
    // Example: "Ear && Eye^Training" becomes "EAR & EYE TRAINING"; upper-casing first leaves "&&"
    // and "^" untouched.
    QString text = GROUP_NAME_FORMATTED.toUpper();
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    text.replace(QLatin1Char('^'), QLatin1Char(' '));
    return text;
}

int TTopicGroup::nameMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_GROUPS"), QStringLiteral("GROUP_NAME"));
}

TIntTextList TTopicGroupList::formattedChoiceList() const
{
    TIntTextList choices;
    for (const TTopicGroup *group : items) {
        // Unlike headingText, wrap marks stay in the text.
        QString text = group->GROUP_NAME_FORMATTED;
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        choices.append(TIntText(group->GROUP_NUM, text));
    }
    return choices;
}

int TTopicGroupList::nameClashIndex(int edition, int groupNumber, const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TTopicGroup *g = items.at(i);
        // Only the group itself (same edition and number) and deleted groups are skipped; other
        // groups' editions are not compared, so a group of edition 1 named "Scales" clashes with a
        // new "scales" in edition 2.
        if ((g->APP_NUM == edition && g->GROUP_NUM == groupNumber) || g->deleted)
            continue;
        if (g->GROUP_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TTopicGroup *TTopicGroupList::find(int edition, int groupNumber) const
{
    const int i = indexOf(edition, groupNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TTopicGroupList::indexOf(int edition, int groupNumber) const
{
    // Edition and number must both match, so the same number in another edition is another group.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->APP_NUM == edition && items.at(i)->GROUP_NUM == groupNumber)
            return i;
    return -1;
}
