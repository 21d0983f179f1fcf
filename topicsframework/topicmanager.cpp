/*
 * Loads G_TOPICS rows into the topic lists, G_GROUPS rows with their G_TOPIC_GROUPS links into
 * groups, then lesson set numbers from G_COURSE and each topic's link tables, and finally
 * retranslates and sorts. A topic number becomes a drill, level, drill form or level editor only
 * through findTopic, which searches `topics`; allTopics also holds rows that cannot run. Each
 * group keeps `topics` and `links` as parallel lists, one position per topic, and every
 * administration method relies on that pairing. Those methods write inside one TTransaction and
 * change groups, topics and allTopics only after the commit succeeds.
 */
#include "topicsframework/topicmanager.h"

#include "core/texthelpers.h"
#include "database/dbtranslate.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "topicsframework/drill.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/topiclevel.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

namespace topicmanagerimpl {
// Translation contexts passed to translateDatabaseText, one for each stored name column that
// retranslate translates.
constexpr int kTopicNameContext = 70;          // g_topics.topic_name
constexpr int kTopicNameFormattedContext = 71; // g_topics.topic_name_formatted
constexpr int kGroupNameContext = 54;          // g_groups.group_name
constexpr int kGroupNameFormattedContext = 55; // g_groups.group_name_formatted

// True for every edition except 0, 3 and 4; those read the groups and lesson courses of all
// editions without binding :edition. For example, edition 1 filters and edition 3 does not.
bool usesEditionFilter(int edition)
{
    return edition != 0 && edition != 3 && edition != 4;
}
} // namespace topicmanagerimpl

using namespace topicmanagerimpl;

// Both lists begin with the entries TRegisteredTopic::registry() gives; load adds the database
// rows to them.
TTopicManager::TTopicManager() : topics(TRegisteredTopic::registry()), allTopics(TRegisteredTopic::registry())
{
}

TTopicManager::~TTopicManager()
{
    removeUnregisteredTopics();
}

void TTopicManager::removeUnregisteredTopics()
{
    // Walks backwards so that removeAt never shifts an index the loop has not yet visited.
    for (int i = allTopics.size() - 1; i >= 0; --i)
        if (allTopics.at(i)->code.isEmpty())
            allTopics.removeAt(i);
    for (int i = topics.size() - 1; i >= 0; --i)
        if (topics.at(i)->code.isEmpty())
            topics.removeAt(i);
}

bool TTopicManager::load(TTaskResult &result, const QSqlDatabase &connection, int edition, bool customOnly)
{
    // Groups and the topics with an empty code are rebuilt from the rows, so load can run again
    // without doubling them.
    groups.clear();
    removeUnregisteredTopics();

    TSqlQuery query(connection);
    // customOnly adds the CUSTOM_TOPIC filter; otherwise %1 is empty and every row is read.
    if (!query.execSql(result, QStringLiteral("select * from G_TOPICS %1 order by TOPIC_NUM")
                                   .arg(customOnly ? QStringLiteral("WHERE CUSTOM_TOPIC = 1") : QString())))
        return false;
    // Lesson set numbers and link tables below attach only to numbers read here, so in a
    // custom-only load the topics that were not read keep what an earlier load gave them.
    QSet<int> numbersRead;
    // Column positions are looked up once from the result record rather than on every row.
    const TTopicColumns topicColumns = TTopic::findColumns(query.record());
    const int topicNumberAt = query.record().indexOf(QStringLiteral("TOPIC_NUM"));
    const int customAt = query.record().indexOf(QStringLiteral("CUSTOM_TOPIC"));
    while (query.next()) {
        const int number = query.valueIntAt(topicNumberAt);
        numbersRead.insert(number);
        // A topic already in allTopics (a registered one) is reused, so the row's columns are read
        // into that object.
        TTopicRef topic = findTopicInList(allTopics, number);
        if (!topic) {
            // A number that isSuppliedNumber rejects, or a row marked custom, becomes a generic
            // topic in both lists and can run; a supplied number without a class gets a plain
            // TTopic in allTopics only.
            if (!isSuppliedNumber(number) || query.valueBoolAt(customAt)) {
                topic = TTopicRef(frameworkhooks::createGenericTopic(number));
                addTopic(topic);
            } else {
                // A supplied topic this program has no class for: listed, never run.
                topic = TTopicRef::create();
                topic->TOPIC_NUM = number;
                allTopics.append(topic);
            }
        }
        topic->readRow(query, topicColumns);
        // Reset here because the group pass below sets edition only for custom topics, from their
        // group's APP_NUM.
        topic->edition = 0;
        // What this load attaches below replaces what an earlier load attached.
        topic->lessonSetNum = 0;
        topic->linkTables.clear();
    }

    // The left join keeps a group that has no topics as one row.
    QString groupSql = QStringLiteral("select G.*, TG.TOPIC_NUM, TG.TOPIC_INDEX from G_GROUPS G left join G_TOPIC_GROUPS TG "
                                      "  on TG.APP_NUM = G.APP_NUM   and TG.GROUP_NUM = G.GROUP_NUM");
    // The filter is added and bound under the same test; if they disagreed, the statement would
    // have an unbound parameter or a stray one.
    if (usesEditionFilter(edition))
        groupSql += QStringLiteral(" where G.APP_NUM = :edition");
    // Ordering by APP_NUM, GROUP_INDEX and GROUP_NUM keeps each group's rows together, which the
    // loop below needs to start a group only when the pair changes.
    groupSql += QStringLiteral(" order by G.APP_NUM, G.GROUP_INDEX, G.GROUP_NUM, TG.TOPIC_INDEX, TG.TOPIC_NUM");
    if (!query.prepare(result, groupSql))
        return false;
    if (usesEditionFilter(edition))
        query.bindInt(QStringLiteral(":edition"), edition);
    if (!query.exec(result))
        return false;
    // The group's own columns and the link's TOPIC_NUM and TOPIC_INDEX, one row per topic of a group
    // (a group without topics gives one row with a NULL TOPIC_NUM).
    const TColumnPositions groupPositions = TTopicGroup::columns().positions(query.record());
    const TColumnPositions linkPositions = TTopicGroupLink::columns().positions(query.record());
    const int appNumAt = query.record().indexOf(QStringLiteral("APP_NUM"));
    const int groupNumAt = query.record().indexOf(QStringLiteral("GROUP_NUM"));
    const int linkTopicAt = query.record().indexOf(QStringLiteral("TOPIC_NUM"));
    TTopicGroup *group = nullptr;
    while (query.next()) {
        const int appNum = query.valueIntAt(appNumAt);
        const int groupNum = query.valueIntAt(groupNumAt);
        // Rows (1,5,topic 10), (1,5,topic 11), (1,6,NULL) give two groups: group 5 with topics 10
        // and 11, then group 6 with none.
        if (!group || group->GROUP_NUM != groupNum || group->APP_NUM != appNum) {
            group = new TTopicGroup;
            group->readRow(query, groupPositions);
            groups.append(group);
        }
        // A group without topics has already been created above; only the link part is skipped.
        if (query.value(linkTopicAt).isNull())
            continue;
        TTopicRef topic = findTopicInList(allTopics, query.valueIntAt(linkTopicAt));
        // A link to a number not in allTopics adds neither a topic nor a link, so the two lists
        // stay paired.
        if (!topic)
            continue;
        // A custom topic linked from several groups ends with the APP_NUM of the last of those
        // rows read.
        if (topic->CUSTOM_TOPIC)
            topic->edition = group->APP_NUM;
        // The topic and its link are appended together so that one position names the same topic
        // in both lists.
        group->topics.append(topic);
        auto *link = new TTopicGroupLink;
        TTopicGroupLink::columns().read(query, linkPositions, *link);
        group->links.append(link);
    }

    // Course rows of type 2 give each topic its lesson set number.
    QString lessonSql = QStringLiteral("select C.COURSE_NUM, C.LESSON_TOPIC_NUM from G_COURSE C where C.COURSE_TYPE = 2");
    if (usesEditionFilter(edition))
        lessonSql += QStringLiteral(" and C.APP_NUM = :edition");
    if (!query.prepare(result, lessonSql))
        return false;
    if (usesEditionFilter(edition))
        query.bindInt(QStringLiteral(":edition"), edition);
    if (!query.exec(result))
        return false;
    while (query.next()) {
        const int topicNum = query.valueIntAt(1);
        // When several courses name the same topic, the last row read wins.
        if (!numbersRead.contains(topicNum))
            continue;
        if (TTopicRef topic = findTopicInList(allTopics, topicNum))
            topic->lessonSetNum = query.valueIntAt(0);
    }

    // Each topic read gets L_CONTENT_QUESTION first, with 68 in the place the query below fills
    // from db_version_from; its G_TOPIC_LINK tables then follow in link_sequence order.
    for (const TTopicRef &topic : qAsConst(allTopics))
        if (numbersRead.contains(topic->TOPIC_NUM))
            topic->linkTables.append({QStringLiteral("L_CONTENT_QUESTION"), 68});
    if (!query.execSql(result, QStringLiteral("SELECT link.topic_num, link_table.link_table_name, link_table.db_version_from "
                                              "FROM g_topic_link link,  g_topic_link_table link_table "
                                              "WHERE link_table.link_table_name = link.link_table_name "
                                              "ORDER BY link.topic_num, link_table.link_sequence, link.link_table_name")))
        return false;
    while (query.next()) {
        const int topicNum = query.valueIntAt(0);
        if (!numbersRead.contains(topicNum))
            continue;
        if (TTopicRef topic = findTopicInList(allTopics, topicNum))
            topic->linkTables.append({query.valueStringAt(1).trimmed(), query.valueIntAt(2)});
    }
    // Names are translated and both lists are sorted once everything is attached.
    retranslate();
    return true;
}

void TTopicManager::retranslate()
{
    // Translating from the stored names, not from TOPIC_NAME, lets this run again after a language
    // change without translating an already translated name.
    for (const TTopicRef &topic : qAsConst(allTopics)) {
        // A school's own topic shows its names as stored.
        if (topic->CUSTOM_TOPIC)
            continue;
        topic->TOPIC_NAME = translateDatabaseText(kTopicNameContext, topic->storedName);
        topic->TOPIC_NAME_FORMATTED = translateDatabaseText(kTopicNameFormattedContext, topic->storedFormattedName);
    }
    // Sorting comes after the names are set because the lists are sorted by name.
    sortTopics();
    for (TTopicGroup *group : qAsConst(groups.items)) {
        if (group->CUSTOM_GROUP)
            continue;
        group->GROUP_NAME = translateDatabaseText(kGroupNameContext, group->storedGroupName);
        group->GROUP_NAME_FORMATTED = translateDatabaseText(kGroupNameFormattedContext, group->storedGroupNameFormatted);
    }
}

void TTopicManager::sortTopics()
{
    sortTopicsByName(allTopics);
    sortTopicsByName(topics);
}

void TTopicManager::addTopic(const TTopicRef &topic)
{
    // A null topic, or a number already in allTopics, is ignored; a row kept only in allTopics
    // therefore also blocks adding that number to topics.
    if (!topic || findTopicInList(allTopics, topic->TOPIC_NUM))
        return;
    allTopics.append(topic);
    topics.append(topic);
}

QSharedPointer<TRegisteredTopic> TTopicManager::findTopic(int topicNumber) const
{
    // Every entry of `topics` is a registered topic or a school's own library-question topic.
    return findTopicInList(topics, topicNumber).staticCast<TRegisteredTopic>();
}

TTopicLevel *TTopicManager::customLevel(int topicNumber)
{
    const QSharedPointer<TRegisteredTopic> topic = findTopic(topicNumber);
    if (!topic)
        return nullptr;
    TTopicLevel *level = topic->customLevel();
    // The level is tied to its topic before it is returned.
    if (level)
        level->setTopic(*topic);
    return level;
}

TDrill *TTopicManager::createDrill(int topicNumber, QObject *parent)
{
    const QSharedPointer<TRegisteredTopic> topic = findTopic(topicNumber);
    TDrill *drill = topic ? topic->createDrill(parent) : nullptr;
    // The drill gets this manager, so it can reach the other topics.
    if (drill)
        drill->setManager(this);
    return drill;
}

TTopicLevel *TTopicManager::createLevel(int topicNumber)
{
    const QSharedPointer<TRegisteredTopic> topic = findTopic(topicNumber);
    TTopicLevel *level = topic ? topic->createLevel() : nullptr;
    if (level)
        level->setTopic(*topic);
    return level;
}

QWidget *TTopicManager::createDrillForm(TDrill *drill, QWidget *parent)
{
    if (!drill || !drill->topic)
        return nullptr;
    // The form factory lives on the registered topic, so the drill's topic number is looked up
    // again.
    const QSharedPointer<TRegisteredTopic> topic = findTopic(drill->topic->TOPIC_NUM);
    return topic ? topic->createDrillForm(drill, parent) : nullptr;
}

TLevelEditor *TTopicManager::createLevelEditor(int topicNumber, QWidget *parent)
{
    const QSharedPointer<TRegisteredTopic> topic = findTopic(topicNumber);
    return topic ? topic->createLevelEditor(parent) : nullptr;
}

TTopicGroup *TTopicManager::groupOrFail(TTaskResult &result, int edition, int groupNumber)
{
    TTopicGroup *group = groups.find(edition, groupNumber);
    if (!group) {
        // The empty message is set first so that prependMessage has a failed result to prefix.
        result.set(QString(), TTaskResult::etGeneralError);
        result.prependMessage(tr("Cannot find group %1 for application %2.").arg(groupNumber).arg(edition));
    }
    return group;
}

bool TTopicManager::newTopic(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                             int &topicNumber)
{
    topicNumber = TTopic::newTopicNumber(result, connection);
    // A failing result and a number below 1 both count as failure; in the second case the result
    // is set to an error so the caller sees it.
    if (!result.isOk() || topicNumber < 1) {
        if (result.isOk())
            result.set(QString(), TTaskResult::etGeneralError);
        return result.prependMessage(tr("Unable to get new topic number."));
    }
    TTopicGroup *group = groupOrFail(result, edition, groupNumber);
    if (!group)
        return false;

    TTopicRef topic(frameworkhooks::createGenericTopic(topicNumber));
    topic->TOPIC_NAME = tr("< New Topic >");
    // REPLAYS is set only when edition is 1.
    topic->REPLAYS = edition == 1;
    topic->CUSTOM_TOPIC = true;
    topic->newRecord = true;
    topic->edition = edition;
    topic->linkTables.append({QStringLiteral("L_CONTROLLER"), 100});

    // Held in a unique_ptr so the link is freed on any early return; group->links takes it only
    // after the commit.
    auto link = std::make_unique<TTopicGroupLink>();
    link->APP_NUM = edition;
    link->GROUP_NUM = groupNumber;
    link->TOPIC_NUM = topicNumber;
    // Ten past the group's largest TOPIC_INDEX, so a largest index of 30 gives 40.
    link->TOPIC_INDEX = group->links.maxTopicIndex() + 10;
    link->newRecord = true;

    // The G_TOPICS row with its G_TOPIC_LINK rows, then the G_TOPIC_GROUPS row; the lists take the
    // topic only once the transaction has committed.
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    if (!topic->save(result, query) || !link->save(result, query))
        return result.prependMessage(tr("Unable to write new topic"));
    if (!transaction.commit(result))
        return result.prependMessage(tr("Unable to commit new topic"));
    // The lists change only after a successful commit; a failed save or commit leaves memory as it
    // was.
    addTopic(topic);
    group->topics.append(topic);
    group->links.append(link.release());
    return true;
}

bool TTopicManager::deleteTopics(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                                 const QList<int> &topicNumbers, const SyllabusUsingTopic &syllabusUsingTopic)
{
    TTopicGroup *group = groupOrFail(result, edition, groupNumber);
    if (!group)
        return false;
    // Every number is checked before anything is written, so a single bad number writes nothing.
    for (int number : topicNumbers) {
        // A number missing from the group gives -1 in both lists and passes; it then yields no
        // position below.
        if (topicIndexInList(group->topics, number) != group->links.indexOfTopic(number))
            return result.set(tr("Internal error: Group topics and links not in parallel for topic number %1.").arg(number),
                              TTaskResult::etGeneralError);
        const TTopicRef topic = findTopicInList(allTopics, number);
        // Registered topics and the program's own rows are never deleted; only a school's own may go.
        if (topic && (!topic->code.isEmpty() || (!topic->CUSTOM_TOPIC && isSuppliedNumber(number))))
            return result.set(tr("Internal error: Attempt to delete static topic number %1.").arg(number),
                              TTaskResult::etGeneralError);
        // An empty syllabusUsingTopic skips the syllabus check.
        if (syllabusUsingTopic) {
            const QString syllabus = syllabusUsingTopic(number);
            if (!syllabus.isEmpty())
                return result.set(tr("Internal error: Attempt to delete topic '%1' used by syllabus '%2'.")
                                      .arg(topic ? topic->TOPIC_NAME : QString::number(number), syllabus),
                                  TTaskResult::etGeneralError);
        }
    }

    // The rows go first; the lists change only after the commit.
    QList<int> positions;
    for (int number : topicNumbers) {
        const int position = topicIndexInList(group->topics, number);
        // Duplicate numbers collapse: [12, 12, 15] gives the positions of 12 and 15 once each.
        if (position >= 0 && !positions.contains(position))
            positions.append(position);
    }
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    bool written = true;
    for (int position : qAsConst(positions)) {
        TTopic *topic = group->topics.at(position).data();
        // The deleted flag makes save write a delete; it is cleared again so the object is
        // unchanged if a later step or the commit fails.
        topic->deleted = true;
        written = topic->save(result, query);
        topic->deleted = false;
        if (!written)
            break;
    }
    // Links are saved only after every topic saved, and the loop stops at the first failure.
    for (int i = 0; written && i < positions.size(); ++i) {
        TTopicGroupLink *link = group->links.at(positions.at(i));
        link->deleted = true;
        written = link->save(result, query);
        link->deleted = false;
    }
    if (!written)
        return result.prependMessage(tr("Unable to remove topics."));
    if (!transaction.commit(result))
        return result.prependMessage(tr("Unable to commit removing topics."));

    // Removing from the highest position down keeps the lower positions valid: positions [1, 3]
    // remove 3 and then 1.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    for (int position : qAsConst(positions)) {
        // The number is read before removal so the same topic can also leave allTopics and topics.
        const int number = group->topics.at(position)->TOPIC_NUM;
        group->topics.removeAt(position);
        // The link object is deleted as it leaves the list.
        delete group->links.takeAt(position);
        const int inAll = topicIndexInList(allTopics, number);
        if (inAll >= 0)
            allTopics.removeAt(inAll);
        const int inTopics = topicIndexInList(topics, number);
        if (inTopics >= 0)
            topics.removeAt(inTopics);
    }
    return true;
}

bool TTopicManager::MoveTopic(TTaskResult &result, const QSqlDatabase &connection, int topicNumber, int edition,
                              int fromGroup, int toGroup)
{
    if (fromGroup == toGroup)
        return true;
    TTopicGroup *source = groups.find(edition, fromGroup);
    if (!source) {
        result.set(QString(), TTaskResult::etGeneralError);
        return result.prependMessage(tr("MoveTopic: Cannot find from group %1 for application %2.").arg(fromGroup).arg(edition));
    }
    TTopicGroup *target = groups.find(edition, toGroup);
    if (!target) {
        result.set(QString(), TTaskResult::etGeneralError);
        return result.prependMessage(tr("MoveTopic: Cannot find to group %1 for application %2.").arg(toGroup).arg(edition));
    }
    const int position = source->links.indexOfTopic(topicNumber);
    // The position comes from links and is also checked against topics, since both lists are taken
    // from at that position.
    if (position < 0 || position >= source->topics.size())
        return result.set(tr("MoveTopic: Topic %1 is not in group %2.").arg(topicNumber).arg(fromGroup),
                          TTaskResult::etGeneralError);
    // The moved topic goes after the target group's last topic: ten past its largest TOPIC_INDEX.
    const int newIndex = target->links.maxTopicIndex() + 10;
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("update G_TOPIC_GROUPS set  GROUP_NUM = :toGroupNum ,TOPIC_INDEX = :toIndex "
                                              "where GROUP_NUM = :fromGroupNum and APP_NUM = :appNum and TOPIC_NUM = :topicNum")))
        return false;
    query.bindInt(QStringLiteral(":appNum"), edition);
    query.bindInt(QStringLiteral(":fromGroupNum"), fromGroup);
    query.bindInt(QStringLiteral(":toGroupNum"), toGroup);
    query.bindInt(QStringLiteral(":topicNum"), topicNumber);
    query.bindInt(QStringLiteral(":toIndex"), newIndex);
    if (!query.exec(result) || !transaction.commit(result))
        return false;
    // The link and the topic leave the same position and are appended to the ends of the target's
    // lists, matching the largest index they now have.
    TTopicGroupLink *link = source->links.takeAt(position);
    TTopicRef topic = source->topics.takeAt(position);
    link->GROUP_NUM = toGroup;
    link->TOPIC_INDEX = newIndex;
    target->links.append(link);
    target->topics.append(topic);
    return true;
}

bool TTopicManager::moveGroup(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                              int offset)
{
    // offset is relative to the position in groups: with [A, B, C], moving B by -1 gives p = 1 and
    // q = 0, which swaps A and B.
    const int p = groups.indexOf(edition, groupNumber);
    const int q = p + offset;
    if (p < 0 || q < 0 || q >= groups.size())
        return result.set(tr("Cannot find group %1 for application %2.").arg(groupNumber).arg(edition),
                          TTaskResult::etGeneralError);
    TTopicGroup *group = groups.at(p);
    TTopicGroup *partner = groups.at(q);
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    // One statement swaps both GROUP_INDEX values; :num1a and :num1b carry the same number, one
    // placeholder for each place it appears.
    if (!query.prepare(result, QStringLiteral("update G_GROUPS set GROUP_INDEX = case when GROUP_NUM = :num1a  then "
                                              "cast(:index2 as integer)  else cast(:index1 as integer) end where GROUP_NUM "
                                              "in (:num1b, :num2) and APP_NUM = :appNum")))
        return false;
    query.bindInt(QStringLiteral(":appNum"), edition);
    query.bindInt(QStringLiteral(":num1a"), group->GROUP_NUM);
    query.bindInt(QStringLiteral(":num1b"), group->GROUP_NUM);
    query.bindInt(QStringLiteral(":num2"), partner->GROUP_NUM);
    query.bindInt(QStringLiteral(":index1"), group->GROUP_INDEX);
    query.bindInt(QStringLiteral(":index2"), partner->GROUP_INDEX);
    if (!query.exec(result) || !transaction.commit(result))
        return false;
    // After the commit, the indexes and the list positions are swapped together so the list order
    // keeps following GROUP_INDEX.
    qSwap(group->GROUP_INDEX, partner->GROUP_INDEX);
    groups.items.swapItemsAt(p, q);
    return true;
}

bool TTopicManager::moveTopicInGroup(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                     int groupNumber, int topicNumber, int offset)
{
    TTopicGroup *group = groupOrFail(result, edition, groupNumber);
    if (!group)
        return false;
    const int p = group->links.indexOfTopic(topicNumber);
    const int q = p + offset;
    // q must fit both parallel lists, because both are swapped.
    if (p < 0 || q < 0 || q >= group->links.size() || q >= group->topics.size())
        return result.set(tr("Cannot move topic %1 in group %2.").arg(topicNumber).arg(groupNumber),
                          TTaskResult::etGeneralError);
    TTopicGroupLink *moved = group->links.at(p);
    TTopicGroupLink *partner = group->links.at(q);
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("update G_TOPIC_GROUPS set TOPIC_INDEX = case when TOPIC_NUM = :num1a  then "
                                              "cast(:index2 as integer)  else cast(:index1 as integer) end where TOPIC_NUM "
                                              "in (:num1b, :num2) and APP_NUM = :appNum and GROUP_NUM = :groupNum")))
        return false;
    // The group and application are bound from the moved link's own fields.
    query.bindInt(QStringLiteral(":appNum"), moved->APP_NUM);
    query.bindInt(QStringLiteral(":groupNum"), moved->GROUP_NUM);
    query.bindInt(QStringLiteral(":num1a"), moved->TOPIC_NUM);
    query.bindInt(QStringLiteral(":num1b"), moved->TOPIC_NUM);
    query.bindInt(QStringLiteral(":num2"), partner->TOPIC_NUM);
    query.bindInt(QStringLiteral(":index1"), moved->TOPIC_INDEX);
    query.bindInt(QStringLiteral(":index2"), partner->TOPIC_INDEX);
    if (!query.exec(result) || !transaction.commit(result))
        return false;
    // The index values and the positions in both parallel lists are swapped, so the order follows
    // TOPIC_INDEX.
    qSwap(moved->TOPIC_INDEX, partner->TOPIC_INDEX);
    group->links.items.swapItemsAt(p, q);
    group->topics.swapItemsAt(p, q);
    return true;
}

void TTopicManager::installInSession()
{
    // The factory makes a new manager on each call.
    TAppSession::setTopicDirectoryFactory([] { return QSharedPointer<ITopicDirectory>(new TTopicManager); });
}

QSharedPointer<TTopicManager> TTopicManager::of(const TAppSession &session)
{
    // dynamicCast gives null when the directory is missing or is not a topic manager.
    return session.topicDirectory().dynamicCast<TTopicManager>();
}
