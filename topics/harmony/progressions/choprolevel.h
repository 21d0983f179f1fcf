#pragma once
// The level of the two chord-progression topics (standard and advanced): the question-type flags, what
// happens to each progression element (bass, tenor, alto, soprano, chord names: entered, shown or
// hidden), whether the first chord or the first note of each written voice is given, answer playback,
// and the harmony block with the tonalities, chords, vocabularies, cadences, length and time signature.
#include "topicsframework/levelblocks/levelharmony.h"
#include "topicsframework/topiclevel.h"

namespace progressions {
constexpr int progressionTopic = 157;
constexpr int advancedProgressionTopic = 158;
// Elements of a progression, in this order everywhere.
enum Element { Bass = 0, Tenor, Alto, Soprano, Chords, ElementCount };
} // namespace progressions

struct TChoProElementSetting
{
    bool enter = false;
    bool show = false;
    bool hide = false;
    int count() const { return int(enter) + int(show) + int(hide); }
    // Enter (0) when set; else show (1) when set and hide is not set or a coin says so; else hide (2).
    int chooseMode() const;
};

class TChoProLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TChoProLevel() = default;

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;
    void initCustomLevel() override;

    // "BASS" .. "CHORDS"; empty for another number.
    static QString elementColumnName(int element);
    // "Bass", "Tenor", "Alto", "Soprano", "Chord Names"; empty for another number.
    static QString elementName(int element);
    // Every element's flags cleared, then the four voices shown and the chord names entered.
    void setChordNamingPattern();

    bool questions[3] = {true, false, false};
    TLevelHarmony harmony;
    bool answerPlayback = false;
    bool displayFirstChord = false;
    bool displayFirstNote = false;
    TChoProElementSetting elements[progressions::ElementCount];
    // Only a level neither read nor made a custom level checks its element settings.
    bool checkElements = true;
};
