#pragma once
// Topic groups of an edition (G_GROUPS) and the topics each holds, in order (G_TOPIC_GROUPS).
#include "core/inttext.h"
#include "database/datarecord.h"
#include "topicsframework/topic.h"

#include <QColor>
#include <QCoreApplication>

class TTopicGroupLink : public TDataRecord
{
public:
    QString keyText() const override { return QStringLiteral("%1,%2,%3").arg(APP_NUM).arg(GROUP_NUM).arg(TOPIC_NUM); }
    QString tableName() const override { return QStringLiteral("G_TOPIC_GROUPS"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TTopicGroupLink> &columns();

    int APP_NUM = 0;
    int GROUP_NUM = 0;
    int TOPIC_NUM = 0;
    int TOPIC_INDEX = 0;
};

class TTopicGroupLinkList : public TDataRecordList<TTopicGroupLink>
{
public:
    TTopicGroupLinkList() : TDataRecordList<TTopicGroupLink>(true) {}
    TTopicGroupLink *findTopic(int topicNumber) const;
    int indexOfTopic(int topicNumber) const;
    // The largest TOPIC_INDEX, never below 0.
    int maxTopicIndex() const;
};

class TTopicGroup : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TTopicGroup)
public:
    ~TTopicGroup() override;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QStringLiteral("%1,%2").arg(APP_NUM).arg(GROUP_NUM); }
    QString tableName() const override { return QStringLiteral("G_GROUPS"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;

    static const TColumnTable<TTopicGroup> &columns();
    void readRow(const QSqlQuery &query, const TColumnPositions &positions);
    QString validate() const;
    QColor colour() const;
    QString headingText() const;
    static int nameMaxLength(const QSqlDatabase &connection);

    int APP_NUM = 0;
    int GROUP_NUM = 0;
    QString GROUP_NAME;
    QString storedGroupName;
    QString GROUP_NAME_FORMATTED;
    QString storedGroupNameFormatted;
    QString RESOURCE_PREFIX;
    bool CUSTOM_GROUP = false;
    int GROUP_INDEX = 0;
    // Parallel lists: entry i of each describes the same topic.
    TTopicGroupLinkList links;
    TTopicList topics;
};

class TTopicGroupList : public TDataRecordList<TTopicGroup>
{
public:
    TTopicGroupList() : TDataRecordList<TTopicGroup>(true) {}
    TTopicGroup *find(int edition, int groupNumber) const;
    int indexOf(int edition, int groupNumber) const;
    // (GROUP_NUM, formatted name with "&&" as "&") of every group in list order.
    TIntTextList formattedChoiceList() const;
    // The first other group not marked deleted whose name equals the name ignoring case; -1 when none.
    int nameClashIndex(int edition, int groupNumber, const QString &name) const;
};
