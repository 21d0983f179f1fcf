/*
 * Maps a G_TOPICS row to and from TTopic, and offers lookups and chooser lists over lists of
 * shared topic references. One static column table describes every column and serves both readRow
 * and bindValues; the three default-range columns are read as raw text into private fields and
 * only resolved into defaultRange once the whole row is read. save writes the row through
 * TDataRecord and, for a new topic, adds its G_TOPIC_LINK rows. The free functions walk a list in
 * order and skip null references, except sortTopicsByName.
 */
#include "topicsframework/topic.h"

#include "core/programsettings.h"
#include "database/schemacache.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace topicimpl {

// A range with ends of its own: the default range, and a custom one (stored the same way so that it
// survives a save and a load).
bool hasOwnEnds(const TPitchRange &range)
{
    return range.rangeType == TPitchRange::rtDefault || range.rangeType == TPitchRange::rtCustom;
}

QString endText(const TPitch &pitch)
{
    // The end is written as "N" followed by the note number; readRow hands the stored text to
    // TPitch::fromText.
    return QStringLiteral("N%1").arg(pitch.noteNumber());
}

QString prefixed(const TTopic &topic, bool withPrefix)
{
    // Example: DATABASE_NAME "ABC" and name "Scales" give "ABScales", with no separator; an empty
    // DATABASE_NAME drops the prefix even when it is asked for.
    if (withPrefix && !topic.DATABASE_NAME.isEmpty())
        return topic.DATABASE_NAME.left(2) + topic.TOPIC_NAME;
    return topic.TOPIC_NAME;
}

// Editions 1 and 2 show a school's own topics of their own edition only.
bool shownInEdition(const TTopic &topic, int edition)
{
    // Every other edition shows all topics, a school's own included.
    if (edition != 1 && edition != 2)
        return true;
    return !topic.CUSTOM_TOPIC || topic.edition == edition;
}

} // namespace topicimpl

using namespace topicimpl;

TTopic::~TTopic() = default;

const TColumnTable<TTopic> &TTopic::columns()
{
    // The table is built once, on the first call, and shared by every topic afterwards.
    static const TColumnTable<TTopic> table = [] {
        TColumnTable<TTopic> t;
        t.key("TOPIC_NUM", &TTopic::TOPIC_NUM);
        // A supplied topic keeps its stored (untranslated) names in the database.
        t.text("TOPIC_NAME", &TTopic::TOPIC_NAME).stored(&TTopic::storedName);
        t.text("TOPIC_NAME_FORMATTED", &TTopic::TOPIC_NAME_FORMATTED).stored(&TTopic::storedFormattedName);
        t.boolean("DRUM_NEEDED", &TTopic::DRUM_NEEDED);
        t.boolean("METRONOME_NEEDED", &TTopic::METRONOME_NEEDED);
        t.integer("DEFAULT_TEMPO_COMP", &TTopic::DEFAULT_TEMPO_COMP);
        t.integer("DEFAULT_TEMPO_SIMP", &TTopic::DEFAULT_TEMPO_SIMP);
        // The name is kept trimmed and in upper case, so " ab " read from the row becomes "AB".
        t.text("DATABASE_NAME", [](const TTopic &topic) { return topic.DATABASE_NAME; },
               [](TTopic &topic, const QString &v) { topic.DATABASE_NAME = v.trimmed().toUpper(); });
        t.boolean("REPLAYS", &TTopic::REPLAYS);
        t.boolean("REPLAYS_2", &TTopic::REPLAYS_2);
        t.boolean("EXPAND_DRILL_FORM", &TTopic::EXPAND_DRILL_FORM);
        t.boolean("EXPAND_RESULT_FORM", &TTopic::EXPAND_RESULT_FORM);
        t.boolean("USES_COMPLEX_SCORING", &TTopic::USES_COMPLEX_SCORING);
        t.boolean("CUSTOM_TOPIC", &TTopic::CUSTOM_TOPIC);
        t.boolean("SINGING", &TTopic::SINGING);
        t.integer("DEFAULT_MARKS", &TTopic::DEFAULT_MARKS);
        // Written from defaultRange but read only as text, so readRow can resolve the type
        // together with the ends that come from later columns.
        t.text("DEFAULT_RANGE_TYPE", [](const TTopic &topic) { return topic.defaultRange.typeCode(); },
               [](TTopic &topic, const QString &v) { topic.m_rangeTypeText = v.trimmed(); });
        // Only a default or custom range writes its ends; for every other type the end text is
        // empty.
        t.text("DEFAULT_RANGE_START",
               [](const TTopic &topic) { return hasOwnEnds(topic.defaultRange) ? endText(topic.defaultRange.low) : QString(); },
               [](TTopic &topic, const QString &v) { topic.m_rangeStartText = v; })
            .nullWhenEmpty();
        t.text("DEFAULT_RANGE_FINISH",
               [](const TTopic &topic) { return hasOwnEnds(topic.defaultRange) ? endText(topic.defaultRange.high) : QString(); },
               [](TTopic &topic, const QString &v) { topic.m_rangeFinishText = v; })
            .nullWhenEmpty();
        // A topic counts as supplied exactly when CUSTOM_TOPIC is false.
        t.setSupplied([](const TTopic &topic) { return !topic.CUSTOM_TOPIC; });
        return t;
    }();
    return table;
}

void TTopic::readRow(const QSqlQuery &query, const TTopicColumns &positions)
{
    // Cleared first so texts left from an earlier readRow are never resolved again for this row.
    m_rangeTypeText.clear();
    m_rangeStartText.clear();
    m_rangeFinishText.clear();
    columns().read(query, positions, *this);

    // defaultRange starts empty, and stays so when the type code can't be parsed.
    defaultRange = TPitchRange();
    TPitchRange read;
    if (!read.setTypeFromCode(m_rangeTypeText))
        return;
    // A vocal range keeps only its type; its ends come later from TTopicLevel::setVocalRange. Any
    // type that is neither vocal nor has ends of its own leaves the range empty.
    if (read.rangeType == TPitchRange::rtVocal) {
        defaultRange.rangeType = TPitchRange::rtVocal;
    } else if (hasOwnEnds(read)) {
        // Example: a custom type with an unreadable finish leaves defaultRange empty, while a
        // default type is kept even when its ends can't be read.
        read.low = TPitch::fromText(m_rangeStartText);
        read.high = TPitch::fromText(m_rangeFinishText);
        // A custom range keeps its type only with both ends readable; otherwise it is unused.
        if (read.rangeType == TPitchRange::rtDefault || (!read.low.isNone() && !read.high.isNone()))
            defaultRange = read;
    }
}

void TTopic::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TTopic::save(TTaskResult &result, TSqlQuery &query)
{
    // A row that already exists is saved as is; link rows are written only with a new one.
    if (!newRecord)
        return TDataRecord::save(result, query);
    // Read before the base save, so the check below uses the state the topic was saved in.
    const bool wasDeleted = deleted;
    if (!TDataRecord::save(result, query))
        return false;
    if (wasDeleted || linkTables.isEmpty())
        return true;
    // One insert into G_TOPIC_LINK is prepared and run once per link table; the first failure
    // stops the loop and returns false.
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
    // A name of only spaces counts as missing.
    if (TOPIC_NAME.trimmed().isEmpty())
        return tr("Each topic must have a name!");
    return QString();
}

QString TTopic::plainFormattedName() const
{
    return formattedName(QStringLiteral(" "));
}

QString TTopic::formattedName(const QString &wrap) const
{
    // Example: "Rhythm && Pitch^Drills" with a newline as wrap becomes "Rhythm & Pitch", a
    // newline, and "Drills".
    QString text = TOPIC_NAME_FORMATTED;
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    text.replace(QLatin1Char('^'), wrap);
    return text;
}

int TTopic::nameMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_TOPICS"), QStringLiteral("TOPIC_NAME"));
}

int TTopic::newTopicNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_TOPICS"));
}

TTopicRef findTopicInList(const TTopicList &list, int topicNumber)
{
    // Returns the first match, or a null reference when none has the number.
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

TIntTextList topicChoiceList(const TTopicList &list, bool withPrefix)
{
    // The edition is read once per call; shownInEdition then filters each topic by it.
    const int edition = TProgramSettings::instance()->appNum();
    TIntTextList choices;
    for (const TTopicRef &topic : list)
        if (topic && shownInEdition(*topic, edition))
            choices.append(TIntText(topic->TOPIC_NUM, prefixed(*topic, withPrefix)));
    return choices;
}

TIntTextList topicChoiceListFor(const TTopicList &list, const QList<int> &topicNumbers, bool withPrefix)
{
    const int edition = TProgramSettings::instance()->appNum();
    TIntTextList choices;
    for (const TTopicRef &topic : list)
        if (topic && topicNumbers.contains(topic->TOPIC_NUM) && shownInEdition(*topic, edition))
            choices.append(TIntText(topic->TOPIC_NUM, prefixed(*topic, withPrefix)));
    return choices;
}

TIntTextList allTopicsChoiceList(const TTopicList &list)
{
    // Unlike the chooser lists above, this applies no edition filter and no prefix.
    TIntTextList choices;
    for (const TTopicRef &topic : list)
        if (topic)
            choices.append(TIntText(topic->TOPIC_NUM, topic->TOPIC_NAME));
    return choices;
}

int topicNameClashIndex(const TTopicList &list, int topicNumber, const QString &name)
{
    for (int i = 0; i < list.size(); ++i) {
        const TTopicRef &t = list.at(i);
        // The topic with the given number and topics marked deleted are skipped, so keeping a
        // topic's own name, in any case, is never a clash.
        if (t && t->TOPIC_NUM != topicNumber && !t->deleted && t->TOPIC_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void sortTopicsByName(TTopicList &list)
{
    // Unlike the lookups above, this needs every reference to be non-null. std::sort doesn't keep
    // the order of names that are equal ignoring case.
    std::sort(list.begin(), list.end(), [](const TTopicRef &a, const TTopicRef &b) {
        return a->TOPIC_NAME.compare(b->TOPIC_NAME, Qt::CaseInsensitive) < 0;
    });
}
