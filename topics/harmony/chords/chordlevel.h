#pragma once
// The level of the chord topics (chords and jazz chords): which question types are asked, the chords
// with their contexts, clefs, answer controllers, the starting-note rule and the keys of the keys rule.
#include "topicsframework/levelblocks/levelchord.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/topiclevel.h"

namespace chords {
constexpr int chordTopic = 124;
constexpr int jazzChordTopic = 127;
} // namespace chords

class TMChoLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMChoLevel();

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;
    void initCustomLevel() override;
    // The widest chord span of the level, upward only, into the start-note block.
    void prepareStartRange();
    // The start rule that holds: the keys rule takes precedence over a fixed pitch.
    bool usesKeys() const { return startFixedNoteNames; }

    TLevelChord chords;
    TLevelClefs clefs;
    TLevelControllers controllers;
    bool identifyHideNotation = false;
    TLevelKeys keys;
    bool question1 = true;
    bool question2 = false;
    bool showKeySignature = false;
    bool startFixedNoteNames = false;
    bool useVoiced = false;
};
