#pragma once
// The level of the scale topics (scales and jazz scales share it): the question types (click in the
// notes, fix the wrong notes, identify), the scales with their directions, clefs, key signatures,
// answer controllers, the number of wrong notes of the fix question and whether the identify question
// hides the staff.
#include "topics/framework/levelblocks/levelclefs.h"
#include "topics/framework/levelblocks/levelcontrollers.h"
#include "topics/framework/levelblocks/levelkeys.h"
#include "topics/framework/levelblocks/levelscale.h"
#include "topics/framework/topiclevel.h"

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
