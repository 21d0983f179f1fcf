#pragma once
// The probe topic: the interval topic's number and code with a level made of level-setting blocks and
// a drill that asks for a random interval of its level, as a topic module would build them.
#include "topics/framework/drill.h"
#include "topics/framework/leveleditor.h"
#include "topics/framework/levelblocks/levelclefs.h"
#include "topics/framework/levelblocks/levelcontrollers.h"
#include "topics/framework/levelblocks/levelintervalgroup.h"
#include "topics/framework/levelblocks/levelkeys.h"
#include "topics/framework/registeredtopic.h"
#include "topics/framework/topiclevel.h"

#include <QSqlDatabase>

namespace probe {

constexpr int topicNumber = 114;
constexpr const char *topicCode = "M_INT";
// The probe's main level table; tests point the topic's row at it.
constexpr const char *mainTable = "M_PROBEINT";

// Creates the probe's main level table and points G_TOPICS row 114 at it.
bool createTables(const QSqlDatabase &db, QString *error);

class Level : public TTopicLevel
{
public:
    Level();
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void initCustomLevel() override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    int initCustomCalls = 0;
    TLevelClefs clefs;
    TLevelKeySignatures keySignatures;
    TLevelIntervalGroup intervals;
    TLevelKeys keys;
    TLevelControllers controllers;
};

class Drill : public TDrill
{
    Q_OBJECT
public:
    explicit Drill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent) {}
    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;

    int questionInterval = -1;
    int questionClef = 4;
    int answer = -1;
    QString controllerText;
    int generated = 0;
};

class Editor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit Editor(QWidget *parent) : TLevelEditor(parent) { retranslate(); }
    void retranslate() override { setWindowTitle(QStringLiteral("Intervals")); }
    void levelToControls() override;
    void controlsToLevel() override;

    bool treble = false;
};

class Topic : public TRegisteredTopic
{
public:
    Topic() : TRegisteredTopic(topicNumber, topicCode) {}
    TDrill *createDrill(QObject *parent) override { return new Drill(this, parent); }
    TTopicLevel *createLevel() override { return new Level; }
    QWidget *createDrillForm(TDrill *, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new Editor(parent); }
    qint32 primaryFlags() const override { return 1; }
};

// A library-question topic as the knowledge module would install it.
class Topic2 : public TRegisteredTopic
{
public:
    explicit Topic2(int number) : TRegisteredTopic(number, nullptr) {}
    TDrill *createDrill(QObject *parent) override { return new Drill(this, parent); }
    TTopicLevel *createLevel() override { return new Level; }
    QWidget *createDrillForm(TDrill *, QWidget *) override { return nullptr; }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
    qint32 primaryFlags() const override { return 7; }
};

// The registered object of the library.
Topic &registered();

} // namespace probe
