#pragma once
// The scale home key topic's level: which of the two question types are asked and the modes (home
// keys of the catalogue, found by their mode's scale number) drawn from.
#include "records/catalogue/scale.h"
#include "topicsframework/topiclevel.h"

class TMScaHomKeyLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // A new level asks the first question type only (as the editor's boxes start).
    bool questions[2] = {true, false};
    TScaleHomeKeyList modes{false};
};
