/*
 * Maps a G_TOPICS row to TTopic and back, and provides helpers over topic lists.
 * TTopicColumns::fill finds each column's position once per record layout. readRow then reads a
 * row through those positions, treating a column the query lacks as null. bindValues binds the
 * fields as named parameters, and save adds G_TOPIC_LINK rows for a new topic. The list helpers
 * find a topic by number, give its index, detect name clashes and sort by name.
 */
#include "topics/framework/topic.h"

#include "database/schemacache.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

TTopic::~TTopic() = default;

// QSqlRecord::indexOf gives -1 for a column the query did not select; readRow relies on that to
// read partial selects.
void TTopicColumns::fill(const QSqlRecord &r)
{
    topicNum = r.indexOf(QStringLiteral("TOPIC_NUM"));
    topicName = r.indexOf(QStringLiteral("TOPIC_NAME"));
    topicNameFormatted = r.indexOf(QStringLiteral("TOPIC_NAME_FORMATTED"));
    drumNeeded = r.indexOf(QStringLiteral("DRUM_NEEDED"));
    metronomeNeeded = r.indexOf(QStringLiteral("METRONOME_NEEDED"));
    defaultTempoComp = r.indexOf(QStringLiteral("DEFAULT_TEMPO_COMP"));
    defaultTempoSimp = r.indexOf(QStringLiteral("DEFAULT_TEMPO_SIMP"));
    databaseName = r.indexOf(QStringLiteral("DATABASE_NAME"));
    replays = r.indexOf(QStringLiteral("REPLAYS"));
    replays2 = r.indexOf(QStringLiteral("REPLAYS_2"));
    expandDrillForm = r.indexOf(QStringLiteral("EXPAND_DRILL_FORM"));
    expandResultForm = r.indexOf(QStringLiteral("EXPAND_RESULT_FORM"));
    usesComplexScoring = r.indexOf(QStringLiteral("USES_COMPLEX_SCORING"));
    customTopic = r.indexOf(QStringLiteral("CUSTOM_TOPIC"));
    singing = r.indexOf(QStringLiteral("SINGING"));
    defaultMarks = r.indexOf(QStringLiteral("DEFAULT_MARKS"));
    defaultRangeType = r.indexOf(QStringLiteral("DEFAULT_RANGE_TYPE"));
    defaultRangeStart = r.indexOf(QStringLiteral("DEFAULT_RANGE_START"));
    defaultRangeFinish = r.indexOf(QStringLiteral("DEFAULT_RANGE_FINISH"));
}

namespace topicimpl {
QVariant valueOrNull(const QSqlQuery &q, int position)
{
    // A null QVariant converts to 0, false or an empty string, so a missing column reads as that
    // default.
    return position < 0 ? QVariant() : q.value(position);
}
} // namespace topicimpl

void TTopic::readRow(const QSqlQuery &q, const TTopicColumns &c)
{
    using topicimpl::valueOrNull;
    TOPIC_NUM = valueOrNull(q, c.topicNum).toInt();
    // storedName keeps the name as read, so bindValues can write it back for a supplied topic even
    // if TOPIC_NAME is changed in memory.
    TOPIC_NAME = storedName = valueOrNull(q, c.topicName).toString();
    TOPIC_NAME_FORMATTED = storedFormattedName = valueOrNull(q, c.topicNameFormatted).toString();
    DRUM_NEEDED = valueOrNull(q, c.drumNeeded).toInt() != 0;
    METRONOME_NEEDED = valueOrNull(q, c.metronomeNeeded).toInt() != 0;
    DEFAULT_TEMPO_COMP = valueOrNull(q, c.defaultTempoComp).toInt();
    DEFAULT_TEMPO_SIMP = valueOrNull(q, c.defaultTempoSimp).toInt();
    // Stored upper-cased whatever case the database holds.
    DATABASE_NAME = valueOrNull(q, c.databaseName).toString().toUpper();
    REPLAYS = valueOrNull(q, c.replays).toInt() != 0;
    REPLAYS_2 = valueOrNull(q, c.replays2).toInt() != 0;
    EXPAND_DRILL_FORM = valueOrNull(q, c.expandDrillForm).toInt() != 0;
    EXPAND_RESULT_FORM = valueOrNull(q, c.expandResultForm).toInt() != 0;
    USES_COMPLEX_SCORING = valueOrNull(q, c.usesComplexScoring).toInt() != 0;
    CUSTOM_TOPIC = valueOrNull(q, c.customTopic).toInt() != 0;
    SINGING = valueOrNull(q, c.singing).toInt() != 0;
    DEFAULT_MARKS = valueOrNull(q, c.defaultMarks).toInt();
    const QString type = valueOrNull(q, c.defaultRangeType).toString();
    // Only D keeps its start and finish. V is kept without ends, and any other value, null
    // included, becomes U with both ends cleared; for example, a row of type X with ends set reads
    // as U with no ends.
    if (type == QLatin1String("D")) {
        defaultRangeType = type;
        defaultRangeStart = valueOrNull(q, c.defaultRangeStart).toString();
        defaultRangeFinish = valueOrNull(q, c.defaultRangeFinish).toString();
    } else {
        defaultRangeType = type == QLatin1String("V") ? type : QStringLiteral("U");
        defaultRangeStart.clear();
        defaultRangeFinish.clear();
    }
}

void TTopic::bindValues(TSqlQuery &query, bool keysOnly) const
{
    // With keysOnly, only :TOPIC_NUM is bound.
    query.bindInt(QStringLiteral(":TOPIC_NUM"), TOPIC_NUM);
    if (keysOnly)
        return;
    // A supplied topic keeps its stored (untranslated) names in the database.
    query.bindString(QStringLiteral(":TOPIC_NAME"), CUSTOM_TOPIC ? TOPIC_NAME : storedName);
    query.bindString(QStringLiteral(":TOPIC_NAME_FORMATTED"), CUSTOM_TOPIC ? TOPIC_NAME_FORMATTED : storedFormattedName);
    query.bindBool(QStringLiteral(":DRUM_NEEDED"), DRUM_NEEDED);
    query.bindBool(QStringLiteral(":METRONOME_NEEDED"), METRONOME_NEEDED);
    query.bindInt(QStringLiteral(":DEFAULT_TEMPO_COMP"), DEFAULT_TEMPO_COMP);
    query.bindInt(QStringLiteral(":DEFAULT_TEMPO_SIMP"), DEFAULT_TEMPO_SIMP);
    query.bindString(QStringLiteral(":DATABASE_NAME"), DATABASE_NAME);
    query.bindBool(QStringLiteral(":REPLAYS"), REPLAYS);
    query.bindBool(QStringLiteral(":REPLAYS_2"), REPLAYS_2);
    query.bindBool(QStringLiteral(":EXPAND_DRILL_FORM"), EXPAND_DRILL_FORM);
    query.bindBool(QStringLiteral(":EXPAND_RESULT_FORM"), EXPAND_RESULT_FORM);
    query.bindBool(QStringLiteral(":USES_COMPLEX_SCORING"), USES_COMPLEX_SCORING);
    query.bindBool(QStringLiteral(":CUSTOM_TOPIC"), CUSTOM_TOPIC);
    query.bindBool(QStringLiteral(":SINGING"), SINGING);
    query.bindInt(QStringLiteral(":DEFAULT_MARKS"), DEFAULT_MARKS);
    query.bindString(QStringLiteral(":DEFAULT_RANGE_TYPE"), defaultRangeType);
    // Range ends are bound only for type D; any other type binds empty strings in their place.
    const bool withEnds = defaultRangeType == QLatin1String("D");
    query.bindString(QStringLiteral(":DEFAULT_RANGE_START"), withEnds ? defaultRangeStart : QString(), true);
    query.bindString(QStringLiteral(":DEFAULT_RANGE_FINISH"), withEnds ? defaultRangeFinish : QString(), true);
}

bool TTopic::save(TTaskResult &result, TSqlQuery &query)
{
    // An existing record saves through the base class alone.
    if (!newRecord)
        return TDataRecord::save(result, query);
    // deleted is read before the base save; a new record that was marked deleted gets no link
    // rows.
    const bool wasDeleted = deleted;
    if (!TDataRecord::save(result, query))
        return false;
    if (wasDeleted)
        return true;
    if (linkTables.isEmpty())
        return true;
    // One prepared insert is reused for every link table, and the first failing exec returns
    // false.
    if (!query.prepareInsert(result, QStringLiteral("G_TOPIC_LINK"), true))
        return false;
    for (const TTopicLinkTable &link : linkTables) {
        query.bindInt(QStringLiteral(":TOPIC_NUM"), TOPIC_NUM);
        query.bindString(QStringLiteral(":LINK_TABLE_NAME"), link.linkTableName);
        if (!query.exec(result))
            return false;
    }
    return true;
}

QString TTopic::validate() const
{
    // A name of only spaces counts as empty.
    if (TOPIC_NAME.trimmed().isEmpty())
        return tr("Each topic must have a name!");
    return QString();
}

QString TTopic::plainFormattedName() const
{
    QString text = TOPIC_NAME_FORMATTED;
    // Turns && into & and every ^ into a space: Bars && Beats^1 gives Bars & Beats 1.
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    text.replace(QLatin1Char('^'), QLatin1Char(' '));
    return text;
}

int TTopic::nameMaxLength(const QSqlDatabase &connection)
{
    // Reads the declared length of the TOPIC_NAME column of G_TOPICS.
    return fieldLength(connection, QStringLiteral("G_TOPICS"), QStringLiteral("TOPIC_NAME"));
}

int TTopic::newTopicNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_TOPICS"));
}

TTopicRef findTopicInList(const TTopicList &list, int topicNumber)
{
    // Skips null refs; returns the first match, or a null ref when none matches.
    for (const TTopicRef &topic : list)
        if (topic && topic->TOPIC_NUM == topicNumber)
            return topic;
    return TTopicRef();
}

int topicIndexInList(const TTopicList &list, int topicNumber)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i) && list.at(i)->TOPIC_NUM == topicNumber)
            return i;
    return -1;
}

int topicNameClashIndex(const TTopicList &list, int topicNumber, const QString &name)
{
    // Finds another topic with the same name ignoring case. Deleted topics and the topic with the
    // same number are skipped, so a topic never clashes with itself; returns -1 when no other
    // topic matches.
    for (int i = 0; i < list.size(); ++i) {
        const TTopicRef &t = list.at(i);
        if (t && t->TOPIC_NUM != topicNumber && !t->deleted
            && t->TOPIC_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void sortTopicsByName(TTopicList &list)
{
    // Compares without null checks, so every ref in the list must be non-null; std::sort is not
    // stable, so equal names end in no fixed order.
    std::sort(list.begin(), list.end(), [](const TTopicRef &a, const TTopicRef &b) {
        return a->TOPIC_NAME.compare(b->TOPIC_NAME, Qt::CaseInsensitive) < 0;
    });
}
