#pragma once
// A topic the program can run: a G_TOPICS row plus the class that makes the topic's drill, level
// settings, drill window and level editor. Each topic module defines one static object per topic
// code; constructing it with a number and a code registers it in the process-wide registry, which is
// filled before the program's entry runs and never changes afterwards. A school's own topics are
// made by the topic manager with no code and are never registered.
#include "topicsframework/topic.h"

#include <QCoreApplication>

class QObject;
class QWidget;
class TDrill;
class TLevelEditor;
class TTopicLevel;

class TRegisteredTopic : public TTopic
{
    Q_DECLARE_TR_FUNCTIONS(TRegisteredTopic)
public:
    // Registers the topic when a code is given (see registry()).
    TRegisteredTopic(int topicNumber, const char *topicCode);
    ~TRegisteredTopic() override;
    TRegisteredTopic(const TRegisteredTopic &) = delete;
    TRegisteredTopic &operator=(const TRegisteredTopic &) = delete;

    // Every registered topic in registration order. Created on the first registration (or call); its
    // references never delete the objects, which are static.
    static TTopicList &registry();
    // Enters a topic with a code into the registry: nothing for a topic already there, a critical
    // log message and no entry when another topic holds its number. The constructor calls it.
    static void registerTopic(TRegisteredTopic *topic);

    // The topic's custom level, made on the first call ("Custom Level", the topic's defaults, then
    // initCustomLevel) and kept for the topic's life.
    TTopicLevel *customLevel();

    // The factories; the topic manager is their only caller.
    virtual TDrill *createDrill(QObject *parent) = 0;
    virtual TTopicLevel *createLevel() = 0;
    // The topic's drill window (the drill runtime's TDrillForm) for the drill.
    virtual QWidget *createDrillForm(TDrill *drill, QWidget *parent) = 0;
    virtual TLevelEditor *createLevelEditor(QWidget *parent) = 0;
    virtual qint32 primaryFlags() const { return 0; }
    virtual qint32 secondaryFlags() const { return 0; }

private:
    TTopicLevel *m_customLevel = nullptr;
};
