#pragma once
// The four-part chord-progression generator. From a key, a time signature, a chord vocabulary,
// cadences and the stored phrases and sequences of the harmony data it lays out phrases of rhythm,
// places cadences at phrase ends, fills the other slots with chords chosen by chord-group percentages
// and stored sequences, and then writes bass, tenor, alto and soprano with a voice-leading search that
// backtracks under the rules of four-part writing. Voices are numbered 0 bass, 1 tenor, 2 alto,
// 3 soprano; pitches are semitone numbers with middle C (octave 5) at 60.
//
// Every search is bounded: each has its own count of tries, and one generation as a whole stops after
// a fixed budget of steps, so a request the data cannot meet fails in bounded time. Failures are
// false results and outcome codes with their reasons in the progress log; nothing throws. All state
// belongs to the instance; random draws come from the process-wide source (core/random.h).
#include "core/chordnaming.h"
#include "soundmidi/midiplaynote.h"
#include "theory/duration.h"
#include "generators/hargeneratorparams.h"
#include "generators/harmony/harprogresslog.h"
#include "generators/harmonydata.h"
#include "generators/pointerlist.h"
#include "theory/key.h"
#include "theory/pitchrange.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

class TSMF;

// The outcome of a voice-leading step. The codes rise in the order in which allocation and the
// rules are applied, so the larger of two failures is the one that got further.
struct THar_VLOutcome {
    enum Code : int {
        voicing_OK = 0,
        invalid_scadeg = 1,
        spacing = 2,
        consecutives = 3,
        basic_voiceleading = 4,
        voicecrossing = 5,
        overlapping = 6,
        parallelApproaches = 7,
        mel_leaps = 8,
        mel_SATleap3 = 9,
        mel_SATleapdir2 = 10,
        mel_2notesrepeated = 11,
        mel_stepwise = 12,
        mel_norepeat = 13,
        mel_interval = 14,
        mel_leadingNoteResolve = 15,
        mel_seventhResolveDown = 16,
        mel_seventhPrepared = 17,
        mel_seventhPrepared_exceptDom7 = 18,
        false_relation = 19,
        mel_changeDirection = 20,
        mel_changeDirection_sopOnly = 21,
        mel_sopBassMotion = 22,
        mel_noRepeatChordVoicing = 23,
        baseDegreeMissing = 24,
        voiceLeadingMissing = 25,
        previousLeadingNote = 26,
        previousSeventh = 27,
        input_error = 28,
        no_valid_constructions = 29,
        baseDBChord_missing = 30,
        codeCount = 31
    };
    static const int firstRule = consecutives;
    static const int lastRule = mel_noRepeatChordVoicing;
};

// The name of an outcome code 0..30; empty for any other number.
QString reasonName(int code);

// Times in milliseconds and run counts of the generation stages, accumulated until reset.
struct THar_GenStats {
    enum Stage { framework = 0, cadences, chords, vlAllocation, voiceLeading, stageCount };
    qint64 totalMs = 0;
    std::array<qint64, stageCount> stageMs{};
    std::array<int, stageCount> stageRuns{};
};

// A slot by bar and chord, both from 1; (-1, -1) is none.
struct THar_Position {
    THar_Position() = default;
    THar_Position(int barNumber, int chordNumber) : bar(barNumber), chord(chordNumber) {}
    static THar_Position none() { return THar_Position(); }
    bool isNone() const { return bar == -1 && chord == -1; }
    bool operator==(const THar_Position &o) const { return bar == o.bar && chord == o.chord; }
    bool operator!=(const THar_Position &o) const { return !(*this == o); }
    // Bar first, then chord.
    bool isAfter(const THar_Position &o) const { return bar != o.bar ? bar > o.bar : chord > o.chord; }

    int bar = -1;
    int chord = -1;
};

// One voice of a slot: a scale degree (0 none) with its pitch (0 none).
class THar_VoiceNote : public TScaDeg
{
public:
    THar_VoiceNote() = default;

    // Sets `pitch` to a semitone number of the degree in the key within the range: a random one when
    // `lower` is -1, otherwise preferably one at or above `lower` (20 random draws), else any. False,
    // with pitch 0, when the range holds no pitch of the degree.
    bool choosePitch(const TPitchRange &range, const TKey &key, int lower);
    // The same with the degree's pitch class (0..11) given; -1 for a degree the key cannot spell.
    bool choosePitchOfClass(const TPitchRange &range, int pitchClass, int lower);
    // The pitch choice repeated up to `times` times until it succeeds.
    bool choosePitchTimes(const TPitchRange &range, const TKey &key, int lower, int times);

    int pitch = 0;
    bool fromSequence = false;
};

// A voice-leading mark laid on a slot by a sequence's line.
class THar_VLMark
{
public:
    // The voice that must sing the mark: the line's voice, else the chosen one; -1 when neither.
    int targetVoice() const { return voice >= 0 ? voice : chosenVoice; }

    TScaDeg degree;
    const THar_VoiceLeading *line = nullptr;
    int voice = 0;
    int chosenVoice = -1;
    const THar_Sequence *sequence = nullptr;
    int id = 0;
};

using THar_VLMarkList = TGenPointerList<THar_VLMark>;

// ---- checks on the marks of a slot ----------------------------------------------------------------
// The construction holds the chord's bass degree and, besides it, a note of its own for every mark.
bool constructionFitsMarks(const THar_VLMarkList &marks, const THar_DBChord *chord,
                           const THar_DBConstruction *construction);
// Two marks name the same voice (the bass counts as taken); marks without a voice are skipped.
bool hasDuplicateMarkVoices(const THar_VLMarkList &marks);
// Whether giving the mark this voice would make two marks name one voice; the mark is left open.
bool tryMarkVoice(const THar_VLMarkList &marks, THar_VLMark *mark, int voice);
THar_VLMark *findVLMark(const THar_VLMarkList &marks, int id);
// Empties the wrapper (deleting its items when it owns them) and appends the slot's marks.
void copyMarks(const THar_VLMarkList &marks, THar_VLMarkList &wrapper);
void clearChosenVoice(THar_VLMarkList &marks, int id);
bool hasMarkFor(const THar_VLMarkList &marks, int voice, const TScaDeg &degree);

// Ranges, spacing limits, rule switches and the log handed to the voice-leading steps.
class THar_VLParams
{
public:
    THar_VLParams();

    // The ranges of bass, tenor, alto and soprano the program starts with.
    static std::array<TPitchRange, 4> defaultNiceRanges();
    static std::array<TPitchRange, 4> defaultMaxRanges();

    // Pitch class (0..11) of a degree in `key`, -1 when it has no spelling; kept per key.
    int pitchClassOf(const TScaDeg &degree) const;

    void writeLog(const QString &line) const;
    bool logEnabled() const { return log && log->enabled; }
    bool logLevelAtLeast(int n) const { return log && log->atLevel(n); }
    bool logLevelExactly(int n) const { return log && log->atExactLevel(n); }

    std::array<TPitchRange, 4> niceRanges;
    std::array<TPitchRange, 4> maxRanges;
    TKey key = TKey::defaultMajor();
    int maxAltoSop = 12;
    int maxTenorAlto = 12;
    int maxBassTenor = 19;
    THar_ProgressLog *log = nullptr;
    // Indexed by outcome code; the rules consult entries 3 to 23.
    std::array<bool, THar_VLOutcome::codeCount> ruleEnabled;
    int maxAltoBelowTenor = 2;

private:
    mutable TKey classesKey;
    mutable bool classesReady = false;
    mutable std::array<std::array<int, 5>, 8> classes{};
};

// Alto to soprano, tenor to alto, bass to tenor.
struct THar_SpacingLimits {
    int altoSop = 12;
    int tenorAlto = 12;
    int bassTenor = 19;
};

class THar_ProgChord;
// The five slots before a slot, nearest first; null where the progression has none.
using THar_History = std::array<const THar_ProgChord *, 5>;

// One slot of a bar: a chord with its four voices and the sequence marks laid on it.
class THar_ProgChord
{
public:
    THar_ProgChord();
    ~THar_ProgChord();
    THar_ProgChord(const THar_ProgChord &) = delete;
    THar_ProgChord &operator=(const THar_ProgChord &) = delete;

    bool isVoiced() const { return voices[0].pitch != 0; }
    // Degree -1, accidental 0, pitch 0 in all four voices.
    void resetVoices();
    // No chord, group -1, no sequence and neither sequence end nor fixed.
    void clearChord();

    // ---- voicing (allocation and rules)
    int allocateVoices(const THar_DBConstruction *construction, const THar_History &history,
                       const THar_VLParams &params, int tonality);
    bool isScaDegInConstructionAdvanced(int voice, const TScaDeg &degree, bool slotUsed[4], bool consUsed[4],
                                        const THar_DBConstruction *construction, bool fromSequence,
                                        const THar_VLParams &params);
    void setVoice(int voice, const TScaDeg &degree, bool fromSequence, const THar_VLParams &params);
    void placeVoicePitch(int voice, const THar_VLParams &params, bool niceFirst);
    int checkVoiceLeading(const THar_History &history, const THar_VLParams &params, int tonality) const;

    // ---- slot checks kept beside allocation
    bool hasValidDegrees() const;
    bool spacingFits(const THar_SpacingLimits &limits) const;
    int voiceOfDegree(const TScaDeg &degree, int voice) const;
    // The first voice from the bass holding the degree; -1 when none.
    int firstVoiceWith(const TScaDeg &degree) const;

    // ---- texts and notes
    // A playable note of the voice with the slot's duration (a rest stays a rest).
    TMidiPlayNote voiceNote(int voice, const TKey &key) const;
    // "C(48)  E(52)  G(55)  C(60)  " from bass to soprano.
    QString voicingText(const TKey &key) const;
    // With the prefix switch and at the first chord of a sequence or cadence "Seq:" or "Cad:" and
    // "%1(%2)  " (number, chord count); then the chord's name or "NC".
    QString chordText(const TChordNaming &naming, int tonality, bool prefix) const;

    THar_DBChord *dbChord = nullptr;
    int group = 0;
    std::array<THar_VoiceNote, 4> voices;
    TDuration duration = TDuration(1);
    int bar = 0;
    int offset = 0;
    int beatStrength = 0;
    const THar_Sequence *sequence = nullptr;
    bool sequenceFirst = false;
    bool sequenceLast = false;
    bool fixed = false;
    THar_VLMarkList vlMarks{true};
    THar_DBConstructionList vlConstructions{false};
    THar_DBConstructionList availableConstructions{false};
};

using THar_Bar = TGenPointerList<THar_ProgChord>;

// A stored phrase placed in the progression.
class THar_PlacedPhrase
{
public:
    // Ends the exercise, or ends a phrase by the flag of the question's kind.
    bool isPhraseEnd(bool aural) const { return endsExercise || (aural ? endsPhraseAural : endsPhrase); }

    int number = 0;
    bool endsPhrase = false;
    bool endsPhraseAural = false;
    bool endsExercise = false;
    const THar_Sequence *cadence = nullptr;
    QString rhythm;
    THar_Position start;
    THar_Position end;
    const THar_Phrase *definition = nullptr;
};

// What a student does with one part of a chord-progression question.
class THar_PartModes
{
public:
    enum Choice { enterPart = 0, showPart = 1, hidePart = 2 };
    void clear() { enter = show = hide = false; }
    int count() const { return int(enter) + int(show) + int(hide); }
    // Enter when set; else show when set and either hide is not set or a coin says so; else hide.
    int choose() const;

    bool enter = false;
    bool show = false;
    bool hide = false;
};

// Slots filled and marks laid by one chord choice or insertion, so that they can be undone.
struct THar_PlacementJournal {
    struct MarkEntry {
        THar_ProgChord *slot;
        int id;
    };
    QList<THar_Position> positions;
    QList<MarkEntry> marks;
};

class THar_Generator
{
public:
    THar_Generator();
    ~THar_Generator();
    THar_Generator(const THar_Generator &) = delete;
    THar_Generator &operator=(const THar_Generator &) = delete;

    // Steps one generation may take. A chord try is one step; voicing a slot with one construction,
    // up to twenty voicings each judged by the rules, counts as five.
    static const int stepBudget = 300000;
    static const int allocationSteps = 5;
    // Phrase layouts tried per framework before the try fails (the phrases may allow none).
    static const int maxLayouts = 200;

    // ---- set-up (the harmony level block calls the setters in this order)
    void reset();
    void setParameters(const THar_GeneratorParams &value);
    THar_GeneratorParams parameters() const { return params; }
    void setKey(const TKey &value) { key = value; }
    void setVocab(const THar_Vocab *value, const QList<int> &advancedChordNumbers);
    void setCadences(const QList<int> &internalNumbers, const QList<int> &finalNumbers);
    void setCadence(int internalNumber, int finalNumber);
    void setSequence(const THar_Sequence *sequence);
    void setVoiceRanges(bool nice, const std::array<TPitchRange, 4> &ranges);
    void setRuleSwitches(const std::array<bool, THar_VLOutcome::codeCount> &switches);
    void randomParameters();
    // The harmony data the generator reads; the process-wide data unless a caller gives its own.
    void setHarmonyData(const THarData *value) { data = value; }
    const THarData &harmonyData() const { return data ? *data : THarData::instance(); }

    // ---- generation
    bool generate(THar_ProgressLog &log);
    bool voiceLeadingAttempts(THar_ProgressLog &log);
    bool checkParameters(THar_ProgressLog &log);
    // True once a generation has used up its step budget.
    bool budgetExhausted() const { return stepsLeft <= 0; }
    // Steps the last generation took.
    int stepsTaken() const { return stepBudget - stepsLeft; }

    // ---- reading back
    void chordList(QList<THar_ProgChord *> &list) const;
    QList<THar_ProgChord *> newChordList() const;
    void voiceNotes(TMidiPlayNoteList &list, int voice) const;
    TKey getKey() const { return key; }
    TTimeSig timeSig() const { return params.timeSig; }
    const THar_Vocab *getVocab() const { return vocab; }
    QString chordName(const THar_DBChord *chord, bool keepBars = false) const;
    QString progressionText(const TChordNaming &naming, bool barLines) const;
    // The four voices as tracks 1 to 4, with the time signature and the default tempo (TSMF::defaultTempo).
    void toSMF(TSMF &smf) const;
    int countChordErrors(const QList<int> &answers) const;
    int compareVoice(int voice, const TMidiPlayNoteList &answer, int firstIndex) const;
    QString voicePlayString(int voice) const;
    int slotCount() const;
    void usedChords(THar_DBChordList &list) const;
    THar_DBChordList newUsedChords() const;
    THar_DBChordList newAllChords() const;
    THar_DBChordList unusedChords() const;

    // ---- level helpers
    static int maxCadences(int length, bool lengthInBars);
    static bool cadenceCountFits(int count, int length, bool lengthInBars);
    static bool isShortProgression(int length, bool lengthInBars);
    bool isShortProgression() const { return isShortProgression(params.length, params.lengthInBars); }

    // ---- statistics
    QString timeText() const;
    qint64 totalTime() const { return stats.totalMs; }
    THar_GenStats statistics() const { return stats; }
    static QString statsText(const THar_GenStats &s);

    // ---- grammar (phrases, cadences, sequences)
    bool generateGrammar(THar_ProgressLog &log);
    void setSequences();
    bool setPhrases(THar_ProgressLog &log);
    bool choosePhrasesByBars(THar_ProgressLog &log);
    bool choosePhrasesByChords(THar_ProgressLog &log);
    THar_PlacedPhrase *appendPhraseSlots(const THar_Phrase *phrase);
    void setChordTiming();
    bool placeCadences(THar_ProgressLog &log);
    bool cadenceFitsBeat(const THar_PlacedPhrase *phrase, const THar_Sequence *cadence) const;
    int phraseEndCount() const;
    QString phrasesText() const;

    // ---- chord choice
    bool chooseChords(THar_ProgressLog &log);
    bool chooseFirstChord(THar_ProgressLog &log);
    bool chooseChord(THar_ProgressLog &log, int phraseNumber);
    int chooseChordGroup(THar_ProgressLog &log, const THar_ProgChord *previous, bool advancedDraw);
    std::array<int, 5> groupPercentages(THar_ProgressLog &log, const THar_DBChord *chord, int group) const;
    QList<int> groupWeights(THar_ProgressLog &log, const THar_DBChord *chord, int group) const;
    const THar_Sequence *chooseSequence(int chordNum, int freeSlots, int group, const THar_Position &pos,
                                        int previousStrength, int currentStrength) const;
    bool insertAndCheckSequence(THar_ProgressLog &log, const THar_Position &pos, const THar_Sequence *sequence,
                                int group, THar_PlacementJournal &journal, bool fixed, bool endsProgression);
    bool placeSequenceVoiceLeading(THar_ProgressLog &log, const THar_Sequence *sequence, const THar_Position &pos,
                                   THar_PlacementJournal &journal, bool endsProgression);
    bool canPlaceChord(THar_ProgressLog &log, const THar_Position &pos, const THar_DBChord *chord, int group);
    void rollBack(THar_PlacementJournal &journal, int positionsToKeep, int marksToKeep);
    THar_DBChord *randomGroupChord(int group, bool advanced) const;
    void setChordAt(const THar_Position &pos, THar_DBChord *chord, int group, THar_PlacementJournal &journal);
    bool hasAdvancedChord() const;

    // The placement rules one by one; each is true when its rule holds.
    bool ruleChord30To2(const THar_ProgChord *previous, const THar_DBChord *chord) const;
    bool ruleMarksFit(const THar_ProgChord *slot, const THar_DBChord *chord) const;
    bool ruleNextGroup(THar_ProgressLog &log, const THar_ProgChord *next, const THar_DBChord *chord) const;
    bool groupAllowedAfter(THar_ProgressLog &log, const THar_DBChord *chord, int fromGroup, int toGroup) const;
    bool ruleLeadingNote(const THar_ProgChord *previous, const THar_DBChord *chord, int group) const;
    bool ruleSevenths(const THar_ProgChord *previous, const THar_DBChord *chord) const;
    bool ruleNoRepeatedPair(const THar_History &history, const THar_DBChord *chord) const;
    bool ruleGroupRun(const THar_History &history, int group) const;
    // A chord already placed after the slot may follow the new chord: no forbidden pair, no 30 to 2,
    // and its leading note and seventh rules hold into it.
    bool ruleFitsNext(const THar_DBChord *chord, int group, const THar_ProgChord *next) const;

    // ---- sequence voice placement
    void restrictConstructions(THar_ProgressLog &log);
    bool placeSequenceVoices(THar_ProgressLog &log);

    // ---- voice-leading search
    bool voiceLeading(THar_ProgressLog &log, int attempt);
    int voiceFirstChord(THar_ProgressLog &log);
    int voiceSlot(THar_ProgressLog &log, const THar_Position &pos);

    // ---- navigation
    THar_Position firstPosition() const;
    THar_Position lastPosition() const;
    THar_Position nextPosition(const THar_Position &p) const;
    THar_Position previousPosition(const THar_Position &p) const;
    static bool samePosition(const THar_Position &p, const THar_Position &q) { return p == q; }
    THar_Position walk(const THar_Position &p, int steps) const;
    THar_ProgChord *slotAt(const THar_Position &p) const;
    THar_ProgChord *slotAfter(const THar_Position &p) const;
    THar_History previousSlots(const THar_Position &p) const;
    std::array<THar_ProgChord *, 5> nextSlots(const THar_Position &p) const;
    int stepsBetween(const THar_Position &p, const THar_Position &q) const;
    int countChordlessBetween(const THar_Position &p, const THar_Position &q) const;
    void clearChordsBetween(const THar_PlacedPhrase *range);
    void appendVoiceNotes(const QList<THar_ProgChord *> &slotList, TMidiPlayNoteList &notes, int voice) const;

    // ---- tracing texts
    void dumpParameters(THar_ProgressLog &log) const;
    void dumpSequences(THar_ProgressLog &log) const;
    QString chordsText(bool prefix = true) const;
    QString groupsText() const;
    QString activeGroupsText() const;
    QString marksText() const;
    QString sequencesText() const;
    QString chordNumbersText() const;
    QString slotText(const THar_ProgChord *slot, bool prefix = true) const;

    // The Roman numeral of the chord's bass degree and its upper and lower figures, joined by "|".
    static QString chordSymbolText(const THar_DBChord *chord, bool figures);

    // ---- state
    QElapsedTimer stageTimer;
    THar_GenStats stats;
    THar_GeneratorParams params;
    THar_VLParams vlParams;
    TKey key = TKey::defaultMajor();
    const THar_Vocab *vocab = nullptr;
    THar_DBChordList vocabChords{false};
    THar_DBChordList advancedChords{false};
    THar_DBChordList allChords{false};
    std::array<THar_DBChordList, 5> groupChords;
    std::array<THar_DBChordList, 5> groupAdvancedChords;
    THar_SequenceList sequences{false};
    THar_SequenceList internalCadences{false};
    THar_SequenceList finalCadences{false};
    THar_PhraseList startPhrases{false};
    THar_PhraseList internalPhrases{false};
    THar_PhraseList standalonePhrases{false};
    std::array<bool, 5> activeGroups{};
    TGenPointerList<THar_PlacedPhrase> phrases{true};
    TGenPointerList<THar_Bar> bars{true};
    // Running number of the voice-leading lines laid in this generation.
    int markCounter = 0;

private:
    // Takes n steps of the generation's budget; false (and one log line) once it is used up.
    bool spendSteps(THar_ProgressLog &log, int n = 1);
    void writeBudgetLine(THar_ProgressLog &log);
    int tonality() const { return int(key.keyTonality); }
    void stageDone(int stage);

    const THarData *data = nullptr;
    int stepsLeft = stepBudget;
    bool budgetReported = false;
};

// ---- summaries over several generators --------------------------------------------------------
THar_DBChordList usedChordsOf(const QList<THar_Generator *> &generators);
THar_DBChordList usableChordsOf(const QList<THar_Generator *> &generators);
THar_DBChordList unusedChordsOf(const QList<THar_Generator *> &generators);
THar_GenStats averageStats(const QList<THar_Generator *> &generators);
QString averageStatsText(const QList<THar_Generator *> &generators);
// Integer average of the total times and its remainder.
QPair<qint64, qint64> averageTime(const QList<THar_Generator *> &generators);
QString averageTimeText(const QList<THar_Generator *> &generators);
void deleteGenerators(QList<THar_Generator *> &generators);
