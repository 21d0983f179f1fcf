#pragma once
// A topic in miniature for whole runs: its drill asks trivial questions whose answers the test marks
// right or wrong, its drill window answers when the test submits, and its level is a row of a small
// level table on the test database.
#include "runtime/drillform.h"
#include "runtime/screendevices.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QSqlDatabase>

namespace runtopic {

constexpr int topicNumber = 114;
constexpr const char *topicCode = "M_INT";
constexpr const char *mainTable = "M_URUN";

// The level table, G_TOPICS row 114 pointed at it, and a level of syllabus 15 numbered `level`.
bool prepareDatabase(const QSqlDatabase &db, int level, QString *error);

class Level : public TTopicLevel
{
public:
    QString check() override { return QString(); }
};

class Drill : public TDrill
{
    Q_OBJECT
public:
    explicit Drill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent) {}
    QString generateQuestion() override { return QString(); }
    QString drillInfo() override { return QStringLiteral("run topic"); }
    QString isAnswerCorrect() override { return nextAnswerCorrect ? QString() : wrongAnswerMarker; }

    static bool nextAnswerCorrect;
};

class Form : public TDrillForm
{
    Q_OBJECT
public:
    Form(TDrill *drill, QWidget *parent) : TDrillForm(drill, parent) {}
    void updateReplayButton() override {}
    void showDrill() override { show(); }
    void retranslate() override {}
};

class Topic : public TRegisteredTopic
{
public:
    Topic() : TRegisteredTopic(topicNumber, topicCode)
    {
        TOPIC_NAME = QStringLiteral("Intervals");
        DATABASE_NAME = QLatin1String(mainTable);
    }
    TDrill *createDrill(QObject *parent) override { return new Drill(this, parent); }
    TTopicLevel *createLevel() override { return new Level; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new Form(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
};

Topic &registered();

} // namespace runtopic
