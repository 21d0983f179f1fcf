#pragma once
// The topics and topic groups of the running edition as loaded from the database, and the one place
// where a topic number becomes the topic's parts (drill, level, drill window, level editor) through
// the registered topic classes. Only registered topics and a school's own topics (run as
// library-question topics) can be run; other G_TOPICS rows are kept in allTopics only. The changes
// the topic administration makes are each written in one transaction and mirrored in memory only
// after the commit.
#include "core/taskresult.h"
#include "records/curriculum/topicdirectory.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicgroup.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>

class QObject;
class QWidget;
class TAppSession;
class TDrill;
class TLevelEditor;
class TTopicLevel;

class TTopicManager : public ITopicDirectory
{
    Q_DECLARE_TR_FUNCTIONS(TTopicManager)
public:
    TTopicManager();
    ~TTopicManager() override;
    TTopicManager(const TTopicManager &) = delete;
    TTopicManager &operator=(const TTopicManager &) = delete;

    // Makes every new session's topic directory a topic manager (the shell calls it at start-up).
    static void installInSession();
    // The session's topic manager; null when the session has none.
    static QSharedPointer<TTopicManager> of(const TAppSession &session);

    // edition 0 (administration, and editions 3 and 4) reads the groups of every edition. A
    // custom-only load refreshes a school's own topics and all groups.
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, int edition, bool customOnly = false);
    void retranslate();
    void sortTopics() override;
    void removeUnregisteredTopics();
    bool knowsTopic(int topicNumber) const override { return !findTopic(topicNumber).isNull(); }
    void addTopic(const TTopicRef &topic);
    // A topic that can be run; empty for an unknown number and for rows without a topic class.
    QSharedPointer<TRegisteredTopic> findTopic(int topicNumber) const;

    // The parts of a topic; null when the topic is not found.
    TTopicLevel *customLevel(int topicNumber);
    TDrill *createDrill(int topicNumber, QObject *parent);
    TTopicLevel *createLevel(int topicNumber);
    QWidget *createDrillForm(TDrill *drill, QWidget *parent);
    TLevelEditor *createLevelEditor(int topicNumber, QWidget *parent);

    [[nodiscard]] bool newTopic(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                                int &topicNumber) override;
    [[nodiscard]] bool deleteTopics(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                                    const QList<int> &topicNumbers, const SyllabusUsingTopic &syllabusUsingTopic) override;
    [[nodiscard]] bool MoveTopic(TTaskResult &result, const QSqlDatabase &connection, int topicNumber, int edition,
                                 int fromGroup, int toGroup) override;
    [[nodiscard]] bool moveGroup(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                                 int offset) override;
    [[nodiscard]] bool moveTopicInGroup(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                        int groupNumber, int topicNumber, int offset) override;

    // The names the session uses for the same operations.
    [[nodiscard]] bool removeTopics(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                                    const QList<int> &topicNumbers, const SyllabusUsingTopic &syllabusUsingTopic)
    {
        return deleteTopics(result, connection, edition, groupNumber, topicNumbers, syllabusUsingTopic);
    }
    [[nodiscard]] bool swapGroups(TTaskResult &result, const QSqlDatabase &connection, int edition, int groupNumber,
                                  int offset)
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
