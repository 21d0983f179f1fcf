#pragma once
// The topics and topic groups of the running edition as loaded from the database, and the changes
// that the topic administration makes to them (each written in one transaction, then mirrored in
// memory). Until the topic modules register their topic classes, every G_TOPICS row counts as a
// topic the program can run.
#include "core/taskresult.h"
#include "records/curriculum/topicdirectory.h"
#include "topics/framework/topic.h"
#include "topics/framework/topicgroup.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>

#include <functional>

class TAppSession;

class TTopicManager : public ITopicDirectory
{
    Q_DECLARE_TR_FUNCTIONS(TTopicManager)
public:
    TTopicManager() = default;
    ~TTopicManager() override;
    TTopicManager(const TTopicManager &) = delete;
    TTopicManager &operator=(const TTopicManager &) = delete;

    // Makes every new session's topic directory a topic manager (the shell calls it at start-up).
    static void installInSession();
    // The session's topic manager; null when the session has none.
    static QSharedPointer<TTopicManager> of(const TAppSession &session);

    // edition 0 (administration, and editions 3 and 4) reads the groups of every edition.
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, int edition, bool customOnly = false);
    void retranslate();
    void sortTopics() override;
    bool knowsTopic(int topicNumber) const override { return !findTopic(topicNumber).isNull(); }
    void addTopic(const TTopicRef &topic);
    TTopicRef findTopic(int topicNumber) const;

    [[nodiscard]] bool newTopic(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                  int &topicNumber) override;
    [[nodiscard]] bool deleteTopics(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                      const QList<int> &topicNumbers, const SyllabusUsingTopic &syllabusUsingTopic) override;
    [[nodiscard]] bool MoveTopic(TTaskResult &result, const QSqlDatabase &connection, int topicNumber, int edition,
                   int fromGroup, int toGroup) override;
    [[nodiscard]] bool moveGroup(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber, int offset) override;
    [[nodiscard]] bool moveTopicInGroup(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                          int topicNumber, int offset) override;

    // The names the session uses for the same operations.
    [[nodiscard]] bool removeTopics(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                      const QList<int> &topicNumbers, const SyllabusUsingTopic &syllabusUsingTopic)
    {
        return deleteTopics(result, connection, edition, groupNumber, topicNumbers, syllabusUsingTopic);
    }
    [[nodiscard]] bool swapGroups(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber, int offset)
    {
        return moveGroup(result, connection, edition, groupNumber, offset);
    }
    [[nodiscard]] bool swapTopics(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                    int topicNumber, int offset)
    {
        return moveTopicInGroup(result, connection, edition, groupNumber, topicNumber, offset);
    }
    void sortLists() { sortTopics(); }

    TTopicGroupList groups;
    TTopicList topics;
    TTopicList allTopics;

private:
    // The group of the edition; nullptr, with the task failed, when there is none.
    TTopicGroup *groupOrFail(TTaskResult &result, int edition, int groupNumber);
};
