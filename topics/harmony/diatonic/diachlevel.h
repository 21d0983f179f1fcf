#pragma once
// The level of the diatonic chord topic: the question types (identify a shown chord, write a named
// chord), the chord terminologies, the clefs, whether the chord's lowest note is given, and the harmony
// block with the chord naming, key signatures and per tonality the harmony chords asked.
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "topicsframework/topiclevel.h"

namespace diatonic {
constexpr int diatonicTopic = 128;
} // namespace diatonic

class TMDiaChoLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMDiaChoLevel();

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // Names ("Tonic, Dominant etc"), scale-degree numbers, roman numerals.
    bool terminologies[3] = {true, false, false};
    TLevelTrebleBassClefs clefs;
    TLevelHarmony harmony;
    // Identify the chord (multiple choice), click in the notes of the chord.
    bool questions[2] = {true, true};
    bool displayFirstNote = true;
};
