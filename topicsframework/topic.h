#pragma once
// A G_TOPICS row and the helpers over lists of shared topic references. Topics are shared between
// the manager's lists and the groups' lists.
#include "core/inttext.h"
#include "database/columntable.h"
#include "database/datarecord.h"
#include "theory/pitchrange.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>

struct TTopicLinkTable
{
    QString linkTableName;  // LINK_TABLE_NAME, e.g. "L_CONTENT_QUESTION"
    int dbVersionFrom = 0;  // DB_VERSION_FROM

    bool operator==(const TTopicLinkTable &o) const
    {
        return linkTableName == o.linkTableName && dbVersionFrom == o.dbVersionFrom;
    }
};

// Column positions of a G_TOPICS result, found once per result.
using TTopicColumns = TColumnPositions;

class TTopic : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TTopic)
public:
    TTopic() = default;
    ~TTopic() override;

    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(TOPIC_NUM); }
    QString tableName() const override { return QStringLiteral("G_TOPICS"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;

    static const TColumnTable<TTopic> &columns();
    static TTopicColumns findColumns(const QSqlRecord &record) { return columns().positions(record); }
    void readRow(const QSqlQuery &query, const TTopicColumns &positions);
    QString validate() const;
    QString plainFormattedName() const;
    // The formatted name with each wrap mark ("^") given as the text that stands for it.
    QString formattedName(const QString &wrap) const;

    static int nameMaxLength(const QSqlDatabase &connection);
    // The next G_TOPICS key; -1 with the result set on failure.
    [[nodiscard]] static int newTopicNumber(TTaskResult &result, const QSqlDatabase &connection);

    int TOPIC_NUM = 0;
    QString TOPIC_NAME;
    QString storedName;
    QString TOPIC_NAME_FORMATTED;
    QString storedFormattedName;
    bool DRUM_NEEDED = false;
    bool METRONOME_NEEDED = false;
    int DEFAULT_TEMPO_SIMP = 0;
    int DEFAULT_TEMPO_COMP = 0;
    QString DATABASE_NAME;
    // Copied into new levels. Stored as the type's letter and, for a range of its own ("D", and "C"
    // for a custom one), the two ends as "N" and the semitone number.
    TPitchRange defaultRange;
    bool REPLAYS = false;
    bool REPLAYS_2 = false;
    bool EXPAND_DRILL_FORM = false;
    bool EXPAND_RESULT_FORM = false;
    bool USES_COMPLEX_SCORING = false;
    bool CUSTOM_TOPIC = false;
    bool SINGING = false;
    int DEFAULT_MARKS = 5;
    QString code;
    int lessonSetNum = 0;
    QList<TTopicLinkTable> linkTables;
    int edition = 0;

private:
    // The range columns as read, resolved into defaultRange once the whole row is read.
    QString m_rangeTypeText;
    QString m_rangeStartText;
    QString m_rangeFinishText;
};

using TTopicRef = QSharedPointer<TTopic>;
using TTopicList = QList<TTopicRef>;

TTopicRef findTopicInList(const TTopicList &list, int topicNumber);
int topicIndexInList(const TTopicList &list, int topicNumber);
// (TOPIC_NUM, display name) for choosers: in editions 1 and 2 a school's topic of another edition is
// left out; with the prefix flag the first two letters of DATABASE_NAME go in front of the name.
TIntTextList topicChoiceList(const TTopicList &list, bool withPrefix);
TIntTextList topicChoiceListFor(const TTopicList &list, const QList<int> &topicNumbers, bool withPrefix);
TIntTextList allTopicsChoiceList(const TTopicList &list);
int topicNameClashIndex(const TTopicList &list, int topicNumber, const QString &name);
void sortTopicsByName(TTopicList &list);
