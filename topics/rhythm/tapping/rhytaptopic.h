#pragma once
// Rhythm tapping: the student taps a generated rhythm (percussion on one line or a melody on five) in
// time with a looping metronome. A level is one rhythm block and nothing else.
#include "topicsframework/levelblocks/levelrhythm.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

namespace rhythmtapping {
constexpr int topicNumber = 126;
} // namespace rhythmtapping

class TMRhyTapLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TLevelRhythm rhythm;
};

class TMRhyTapTopic : public TRegisteredTopic
{
public:
    TMRhyTapTopic() : TRegisteredTopic(rhythmtapping::topicNumber, "M_RHYTAP") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
    qint32 primaryFlags() const override { return 3; }
    qint32 secondaryFlags() const override { return 2; }
};
