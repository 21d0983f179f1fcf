#pragma once
// The topic of a school's own topic numbers, whose questions are all teachers' library questions, and
// the level of such a topic (library questions plus the answer devices that show the notes). The same
// level class is the one-off level of a fixed list of library questions (courses, single drills, tests).
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

class TGenericLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TGenericLevel() = default;

    // The level's own settings are always valid; the base still asks for library questions.
    QString check() override { return QString(); }
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TLevelControllers controllers;
};

class TGenericTopic : public TRegisteredTopic
{
public:
    // No code: a school's own topic never enters the registry of built-in topics.
    explicit TGenericTopic(int topicNumber) : TRegisteredTopic(topicNumber, nullptr) {}

    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override { return new TGenericLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
    qint32 primaryFlags() const override { return 3; }
    qint32 secondaryFlags() const override { return 0; }
};
