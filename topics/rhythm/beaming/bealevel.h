#pragma once
// The beaming topic's level: the time signatures (with note values, bars and tempi) the rhythms use,
// and whether beams are entered the simple way (primary beams only) or the advanced way.
#include "topicsframework/levelblocks/levelrhythm.h"
#include "topicsframework/topiclevel.h"

class TMBeaLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMBeaLevel();

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TLevelRhythm rhythm;
    bool advanced = false;
};
