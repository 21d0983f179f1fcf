#pragma once
// Loads the level sub-tables of many topic levels at once: one select per table for all levels
// (or one "topiclevels" request through the cloud), then hands each level's reader the rows of one
// table for one level as an ordinary query.
#include "core/taskresult.h"

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

class TSqlQuery;

class TTopicLevelBatch : public QObject
{
    Q_OBJECT
public:
    explicit TTopicLevelBatch(const QSqlDatabase &connection, QObject *parent = nullptr);
    ~TTopicLevelBatch() override;

    void addLevel(int levelNumber, int topicNumber, const QString &mainTable);
    void addTopicTables(int topicNumber);
    QString levelNumbers() const { return m_levelNumbers; }
    QString tableNames() const { return m_tables.join(QLatin1Char(',')); }

    [[nodiscard]] bool load(TTaskResult &result, bool withLocalContent);
    [[nodiscard]] bool loadLocal(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] bool tableQuery(TTaskResult &result, TSqlQuery &query, int levelNumber, const QString &tableName);
    void setReply(const QDomDocument &document) { m_reply = document; }
    const QDomDocument &reply() const { return m_reply; }

    // The sub-tables of a topic, in the order the table map gives them.
    static QStringList topicTables(int topicNumber);

    bool allProgramLevels = true;

private:
    void addTable(const QString &table);
    QSqlDatabase m_connection;
    QString m_levelNumbers;
    QStringList m_tables;
    QDomDocument m_reply;
};

namespace THttpIBase {
// The local executor of a "topiclevels" request: one select per requested table for all requested
// levels, written into the response as result sets. Level numbers must be integers and tables must
// be known to the connection's schema.
void executeTopicLevels(TTaskResult &result, const QDomElement &request, QDomElement &response,
                        const QSqlDatabase &connection);
// Number of table selects the executor has run in this process.
int topicLevelSelectCount();
} // namespace THttpIBase
