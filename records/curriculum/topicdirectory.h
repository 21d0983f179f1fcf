#pragma once
// The edition's topics and topic groups as the records see them. The topic framework owns them and
// implements this; the session and the syllabi reach them only through it.
#include "core/taskresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class ITopicDirectory
{
public:
    // Answers the shown name of a syllabus that has levels of the topic, empty when none does.
    using SyllabusUsingTopic = std::function<QString(int topicNumber)>;

    virtual ~ITopicDirectory() = default;

    // Whether the topic is one of the edition's topics.
    virtual bool knowsTopic(int topicNumber) const = 0;

    // The changes the topic administration makes: each is written in one transaction, then mirrored
    // in memory.
    [[nodiscard]] virtual bool deleteTopics(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                            int groupNumber, const QList<int> &topicNumbers,
                                            const SyllabusUsingTopic &syllabusUsingTopic) = 0;
    [[nodiscard]] virtual bool MoveTopic(TTaskResult &result, const QSqlDatabase &connection, int topicNumber,
                                         int edition, int fromGroup, int toGroup) = 0;
    [[nodiscard]] virtual bool newTopic(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                        int groupNumber, int &topicNumber) = 0;
    [[nodiscard]] virtual bool moveGroup(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                         int groupNumber, int offset) = 0;
    [[nodiscard]] virtual bool moveTopicInGroup(TTaskResult &result, const QSqlDatabase &connection, int edition,
                                                int groupNumber, int topicNumber, int offset) = 0;
    virtual void sortTopics() = 0;
};
