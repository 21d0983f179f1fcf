#pragma once
// Note reading: one note on a staff, named among six answers or clicked onto the staff. Two topics share
// every class (note reading and advanced note reading); only the custom level tells them apart.
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QCoreApplication>

enum TNotReaQuestionType : int { nqNameNote = 0, nqEnterNote = 1, nqNameMelody = 2 };

namespace notereading {
constexpr int topicNumber = 123;
constexpr int advancedTopicNumber = 125;
} // namespace notereading

class TMNotReaLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMNotReaLevel();
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void initCustomLevel() override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // QUESTION_1 .. QUESTION_3 by question type.
    bool questions[3] = {true, false, false};
    TLevelClefs clefs;
    bool accSharp = true;
    bool accDoubleSharp = false;
    bool accFlat = true;
    bool accDoubleFlat = false;
    bool noteLine = true;
    bool noteSpace = false;
    bool ledgerAbove = false;
    bool ledgerBelow = false;
    int lineAbove = 1;
    int lineBelow = 1;
    TLevelKeys keys;
};

class TMNotReaTopic : public TRegisteredTopic
{
public:
    TMNotReaTopic(int number, const char *code) : TRegisteredTopic(number, code) {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
