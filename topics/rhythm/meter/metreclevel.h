#pragma once
// The meter recognition topic's level: which of the three question types it asks (which time
// signature, which meter type, where the barlines go) and the time signatures, with their rhythm
// settings, that questions draw from.
#include "topicsframework/levelblocks/levelrhythm.h"
#include "topicsframework/topiclevel.h"

enum TMetRecQuestionType { mqWhichTimeSig = 0, mqWhichMeterType = 1, mqNotate = 2 };

class TMMetRecLevel : public TTopicLevel
{
    Q_OBJECT
public:
    static constexpr int questionTypeCount = 3;

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool questions[questionTypeCount] = {false, false, false};
    TLevelRhythm rhythm;
};
