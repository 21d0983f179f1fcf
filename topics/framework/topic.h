#pragma once
// A G_TOPICS row and the helpers over lists of shared topic references. Topics are shared between
// the manager's lists and the groups' lists.
#include "database/columntable.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>

struct TTopicLinkTable
{
    QString linkTableName;  // LINK_TABLE_NAME, e.g. "L_CONTENT_QUESTION"
    int dbVersionFrom = 0;  // DB_VERSION_FROM
};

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
    void readRow(const QSqlQuery &query, const TColumnPositions &positions);
    QString validate() const;
    QString plainFormattedName() const;

    static int nameMaxLength(const QSqlDatabase &connection);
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
    // The default range as stored ("U", "D", "V" or "C" and the two note texts); "C" reads as unused.
    QString defaultRangeType = QStringLiteral("U");
    QString defaultRangeStart;
    QString defaultRangeFinish;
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
};

using TTopicRef = QSharedPointer<TTopic>;
using TTopicList = QList<TTopicRef>;

TTopicRef findTopicInList(const TTopicList &list, int topicNumber);
int topicIndexInList(const TTopicList &list, int topicNumber);
int topicNameClashIndex(const TTopicList &list, int topicNumber, const QString &name);
void sortTopicsByName(TTopicList &list);
