#pragma once
// The chord-scale relationship level: the chords (M_CHOSCAREL_RELATION) whose catalogue relations to
// scales are asked. It has no columns of its own.
#include "records/catalogue/scale.h"
#include "topicsframework/topiclevel.h"

namespace chordscales {
constexpr int topicNumber = 116;
} // namespace chordscales

class TMChoScaRelLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TChordScaleRelationList relations{false};
};
