/*
 * Registers each static topic object in a process-wide list, keyed by topic number, without
 * ownership. Each topic also lazily builds and owns its custom level.
 */
#include "topicsframework/registeredtopic.h"

#include "topicsframework/topiclevel.h"

#include <QDebug>

TRegisteredTopic::TRegisteredTopic(int topicNumber, const char *topicCode)
{
    TOPIC_NUM = topicNumber;
    // A null code becomes empty, and registerTopic then skips the topic.
    code = topicCode ? QString::fromUtf8(topicCode) : QString();
    registerTopic(this);
}

void TRegisteredTopic::registerTopic(TRegisteredTopic *topic)
{
    if (!topic || topic->code.isEmpty())
        return;
    TTopicList &topics = registry();
    const TTopicRef existing = findTopicInList(topics, topic->TOPIC_NUM);
    if (!existing) {
        // The registry never owns its topics: they are static objects.
        topics.append(TTopicRef(topic, [](TTopic *) {}));
        return;
    }
    // Registering the same object twice does nothing. A different object with the same number is
    // only logged, and the first one stays registered.
    if (existing.data() == topic)
        return;
    qCritical() << "Topic" << topic->TOPIC_NUM << topic->code << "already registered.";
}

TRegisteredTopic::~TRegisteredTopic()
{
    delete m_customLevel;
}

TTopicList &TRegisteredTopic::registry()
{
    // Made on first use, so that registrations of any translation unit find it ready.
    static TTopicList topics;
    return topics;
}

TTopicLevel *TRegisteredTopic::customLevel()
{
    // The level is created once and reused; it is deleted in the destructor.
    if (m_customLevel)
        return m_customLevel;
    m_customLevel = createLevel();
    // If createLevel gives nothing, null is returned and the next call tries again.
    if (!m_customLevel)
        return nullptr;
    m_customLevel->levelName = tr("Custom Level");
    // The topic is set before initCustomLevel, which runs last once the name and topic are in
    // place.
    m_customLevel->setTopic(*this);
    m_customLevel->initCustomLevel();
    return m_customLevel;
}
