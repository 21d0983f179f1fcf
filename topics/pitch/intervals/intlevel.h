#pragma once
// The interval topic's level: which of the three question types are asked (identify, enter the second
// note, identify the inversion), the (group, interval) pairs with the group saying how an interval is
// asked (4/5 from a random note up/down, 6/7 from the tonic of a major key, 8/9 of a minor key), the
// clefs, the keys of tonic questions and the answer controllers.
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelintervalgroup.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/topiclevel.h"

class TMIntLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMIntLevel();

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool identify = true;
    bool enter = false;
    bool inverse = false;
    TLevelIntervalGroup intervals;
    TLevelClefs clefs;
    bool startRandom = true;
    bool startTonic = false;
    bool showKeySignature = true;
    TLevelKeys keys;
    TLevelControllers controllers;
    bool hideNotation = false;

private:
    QString checkTonality(TTonality tonality, int group1, int group2);
};
