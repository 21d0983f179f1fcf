/*
 * Loads the tip links and tip texts for one edition, language and pair of flags into two maps,
 * then draws random tips from them. load clears both maps, reads each filtered L_TOPIC_TIPS row
 * into topicGroups, then reads the matching G_TIPS rows in group and number order into groupTips.
 * randomTip joins the topic's tips and, optionally, the general group's tips (topic key -1) into
 * one range of indexes and picks one.
 */
#include "topicsframework/tiplist.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "database/sqlquery.h"
#include "theory/duration.h"

namespace tiplistimpl {

// A NULL link column matches any value, otherwise it must equal the bound value; both queries in
// load use this filter, so the tips read belong exactly to the links read.
const QString kFilter = QStringLiteral("(APP_NUM is NULL or APP_NUM = :edition) and (MOBILE is NULL or MOBILE = :mobile) "
                                       "and (HAVE_CUSTOM is NULL or HAVE_CUSTOM = :custom)");

void bindFilter(TSqlQuery &query, bool mobile, int edition, int haveCustom)
{
    query.bindInt(QStringLiteral(":edition"), edition);
    query.bindInt(QStringLiteral(":mobile"), mobile ? 1 : 0);
    // Any nonzero haveCustom binds 1, so the column is compared only as 0 or 1.
    query.bindInt(QStringLiteral(":custom"), haveCustom ? 1 : 0);
}

} // namespace tiplistimpl

using namespace tiplistimpl;

void TTipList::clear()
{
    topicGroups.clear();
    groupTips.clear();
}

bool TTipList::load(TTaskResult &result, const QSqlDatabase &connection, bool mobile, int edition, int haveCustom,
                    const QString &languageCode)
{
    clear();
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("select * from L_TOPIC_TIPS where ") + kFilter))
        return false;
    bindFilter(query, mobile, edition, haveCustom);
    if (!query.exec(result))
        return false;
    while (query.next()) {
        const QVariant topic = query.valueVariant(QStringLiteral("TOPIC_NUM"));
        // A link with no topic number goes under -1, the general key; when two rows name the same
        // topic, the later row's group replaces the earlier one.
        topicGroups.insert(topic.isNull() ? -1 : topic.toInt(), query.valueInt(QStringLiteral("TIP_GROUP")));
    }
    if (!query.prepare(result, QStringLiteral("select * from G_TIPS where LANGUAGE_CODE = :language and TIP_GROUP in "
                                              "(select TIP_GROUP from L_TOPIC_TIPS where ")
                                   + kFilter + QStringLiteral(") order by TIP_GROUP, TIP_NUM")))
        return false;
    query.bindString(QStringLiteral(":language"), languageCode);
    bindFilter(query, mobile, edition, haveCustom);
    if (!query.exec(result))
        return false;
    while (query.next())
        groupTips[query.valueInt(QStringLiteral("TIP_GROUP"))].append(query.valueString(QStringLiteral("TIP")));
    return true;
}

QString TTipList::randomTip(int topicNumber, bool includeGeneral)
{
    const QStringList topicTips = topicGroups.contains(topicNumber) ? groupTips.value(topicGroups.value(topicNumber))
                                                                    : QStringList();
    // With no general link read, the lookup falls back to group 0, which gives an empty list
    // unless a group 0 was loaded.
    const QStringList generalTips = groupTips.value(topicGroups.value(-1, 0));
    const int n = topicTips.size() + (includeGeneral ? generalTips.size() : 0);
    if (n == 0)
        return tr("No tips available.");
    // Example: 3 topic tips and 5 general tips give n = 8; an index below 3 picks a topic tip, and
    // index 5 picks general tip 5 - 3 = 2.
    const int i = randomInt(n);
    const QString tip = i < topicTips.size() ? topicTips.at(i) : generalTips.at(i - topicTips.size());
    // A negative langRhythm setting expands the tip's markup with American naming.
    const int naming = TProgramSettings::instance()->langRhythm;
    return TDuration::expandMarkup(tip, naming < 0 ? int(TDuration::American) : naming);
}
