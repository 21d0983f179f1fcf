#pragma once
// The level of the scale topics (scales and jazz scales share it): the question types (click in the
// notes, fix the wrong notes, identify), the scales with their directions, clefs, key signatures,
// answer controllers, the number of wrong notes of the fix question and whether the identify question
// hides the staff.
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/levelblocks/levelscale.h"
#include "topicsframework/topiclevel.h"

class TMScaLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TLevelTrebleBassClefs clefs;
    TLevelControllers controllers;
    bool hideNotation = false;
    TLevelKeySignatures keySignatures;
    int wrongNotes = 2;
    bool questions[3] = {false, false, true};
    TLevelScale scales;
};
