#pragma once
// The jazz chord symbol level: which of the three question types are asked, the chords with their
// contexts, clefs, the starting-note rule and the keys of the keys rule, and whether chords named from
// the staff are voiced.
#include "topicsframework/levelblocks/levelchord.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/topiclevel.h"

namespace jazzsymbols {
constexpr int topicNumber = 134;
} // namespace jazzsymbols

class TMJazChoSymLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;
    // The widest chord span of the level, upward only, into the start-note block.
    void prepareFixedStart();

    TLevelChord chords;
    TLevelClefs clefs;
    TLevelKeys keys;
    bool questions[3] = {false, false, false};
    bool startFixedNoteNames = false;
    bool useVoiced = true;
};
