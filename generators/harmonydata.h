#pragma once
// The harmony data of the four-part chord-progression generator, read once from the C_CHOPRO_ tables:
// chord records with their four-voice constructions, naming and succession rules, the chord-group
// percentages, vocabularies, sequences and cadences with their voice-leading lines, phrase rhythms
// and applied chords; the checks that find content mistakes which would make the generator fail or
// loop; and the read-only selections its users make. Chord membership is always decided by number.
#include "core/chordnaming.h"
#include "generators/pointerlist.h"
#include "theory/key.h"
#include "theory/scadeg.h"
#include "theory/timesigtype.h"
#include "soundmidi/midiplaynote.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class THarData;
class THar_Vocab;
class THar_VocabList;
class THar_SequenceList;

// ---- constructions ------------------------------------------------------------------------------

// One four-voice layout of a chord by scale degrees (degree 0 = no note), with its preference.
class THar_DBConstruction
{
public:
    THar_DBConstruction();

    // "1357", with an accidental in brackets after its degree: "135(-1)7".
    QString text() const;
    int indexOfDegree(int degree) const;
    int indexOf(const TScaDeg &degree) const;
    int indexOfUnused(const TScaDeg &degree, const bool used[4]) const;
    // Every listed degree pairs with a note of its own (each note serves once).
    bool containsAll(const QList<TScaDeg> &degrees) const;
    int countOf(const TScaDeg &degree) const;
    int voiceCount() const;
    THar_DBConstruction *copy() const;
    // A position whose flag is clear, drawn uniformly; -1 when all are set.
    static int randomFreeVoice(const bool used[4]);

    int voicingNum = 0;
    int octaveAdjust = 0;
    int ranking = 0;
    QVector<TScaDeg> notes = QVector<TScaDeg>(4);
    bool valid = false;
};

class THar_DBConstructionList : public TGenPointerList<THar_DBConstruction>
{
public:
    explicit THar_DBConstructionList(bool owning = true) : TGenPointerList<THar_DBConstruction>(owning) {}

    bool anyValidContainsAll(const QList<TScaDeg> &degrees) const;
    bool anyValidContains(const TScaDeg &degree) const;
    // For ranking 1, 2, 3, 4 in turn a random construction of that ranking; null when none.
    THar_DBConstruction *randomByRanking() const;
    int countRanking(int ranking, bool validOnly) const;
    int countValid() const;
    THar_DBConstruction *find(int voicingNum) const;
    // Some construction of ranking 1 or 2 has no construction of the same number in `other`.
    bool missingFrom(const THar_DBConstructionList &other) const;
};

// ---- chords -------------------------------------------------------------------------------------

// Chances in percent of the next chord's group after a chord acting in `groupNum`, one column per
// set of available groups: G_1_12, G_2_12, G_1_13, G_3_13, G_1_123 .. G_3_123, G_1_124, G_2_124,
// G_4_124, G_1_1234 .. G_4_1234, G_1_12345 .. G_5_12345.
class THar_GroupPercentages
{
public:
    int groupNum() const { return values[0]; }
    // The five chances (groups 1 to 5) for the set of available groups; false for a set without columns.
    bool percentagesFor(const std::array<bool, 5> &available, std::array<int, 5> &out) const;

    std::array<int, 20> values{};
};

class THar_DBChord
{
public:
    THar_DBChord();
    ~THar_DBChord();
    THar_DBChord(const THar_DBChord &) = delete;
    THar_DBChord &operator=(const THar_DBChord &) = delete;

    bool useInProgression() const { return standalone || sequenceStart || sequenceInternal; }
    bool supportsTonality(int tonality) const;
    THar_GroupPercentages *groupPercentagesFor(int group) const;
    bool noRepeatWith(const THar_DBChord *chord) const;
    bool noRepeatBeforeHas(const THar_DBChord *chord) const;
    bool pairAllowed(const THar_DBChord *chord, int tonality) const;
    // The pure construction's notes as whole notes in the key, rising from octave 5.
    void playNotes(const TKey &key, TMidiPlayNoteList &out) const;
    // Appends the chord's data errors and derives the seventh degrees; reads the sequences and
    // vocabularies of `data` (the process-wide data when null).
    void check(QStringList &errors, const THarData *data = nullptr);

    // ---- naming
    QString symbol(bool keepBars, const TChordNaming &naming, int tonality) const;
    QString description(const TChordNaming &naming, int tonality) const;
    QString inversionName(const TChordNaming &naming) const;
    static QString inversionName(int inversion, bool seventh, const TChordNaming &naming);

    // CS_SYM_1_MAJ, CS_SYM_2_MAJ, CS_TXT_1_MAJ, CS_TXT_2_MAJ, then the four _MIN columns.
    QString symbolTexts[8];
    TGenPointerList<THar_GroupPercentages> groupPercentages{true};
    QList<int> noRepeatBefore;
    QList<int> noRepeatAfter;
    QList<int> noPairMinor;
    QList<int> noPairMajor;
    int chordNum = 0;
    int groups[2] = {0, 0};
    QString name;
    QString baseName;
    QString name1;
    QString name2;
    int rootChordNum = 0;
    TScaDeg bass;
    TScaDeg root;
    TScaDeg seventh;
    TScaDeg seventhStepBelow;
    TScaDeg seventhStepAbove;
    TScaDeg seventhStepBelowAlt;
    int inversion = 0;
    bool isSeventh = false;
    bool sequenceStart = false;
    bool sequenceInternal = false;
    bool standalone = false;
    bool advanced = false;
    bool major = false;
    bool minor = false;
    bool allowDim5Major = false;
    bool allowDim5Minor = false;
    int equivChordNum = 0;
    THar_DBConstruction *pureConstruction = nullptr;
    THar_DBConstructionList constructions{true};
    THar_DBConstructionList invalidConstructions{true};
};

class THar_DBChordList : public TGenPointerList<THar_DBChord>
{
public:
    explicit THar_DBChordList(bool owning = true) : TGenPointerList<THar_DBChord>(owning) {}

    THar_DBChord *find(int chordNum) const;
    QList<int> chordNumbers() const;
    bool containsAll(const THar_DBChordList &other) const;
    void appendAll(const THar_DBChordList &other);
    void selectByNumbers(const QList<int> &numbers, THar_DBChordList &target) const;
    // The chords of the group (either of their groups) that are standalone or a sequence start.
    void chordsOfGroup(THar_DBChordList &target, int group) const;
    // Groups 1 to 5 that hold a standalone or sequence-start chord of the list.
    std::array<bool, 5> startGroups() const;
    void sortByRoot();
    // Up to n chords of the pool at random, sorted by root; a random index into them, -1 when empty.
    int chooseRandom(const THar_DBChordList &pool, int n);
    QString symbols(const TChordNaming &naming, int tonality) const;
};

// Reports every group in which a chord of the list acts but no chord of the list is marked standalone
// or sequence start: the generator could land in such a group and find no chord to move on with.
void checkChordGroupStarts(const THar_DBChordList &chords, const QString &context, QStringList &messages);

// ---- sequences ----------------------------------------------------------------------------------

// One voice's line of scale degrees laid over a sequence; note k falls on position `position` + k.
class THar_VoiceLeading
{
public:
    // "+4-7_5": signs raise or lower the next degree, "_" holds a place (degree -1); false for any
    // other character.
    bool parse();
    void setSequenceLength(int chordCount);

    int position = 0;
    int voice = 0;
    QString text;
    int notesBefore = 0;
    int notesInside = 0;
    int notesAfter = 0;
    QList<TScaDeg> notes;
};

class THar_VoiceLeadingList : public TGenPointerList<THar_VoiceLeading>
{
public:
    explicit THar_VoiceLeadingList(bool owning = true) : TGenPointerList<THar_VoiceLeading>(owning) {}
    void updateExtents();

    int maxBefore = 0;
    int maxInside = 0;
    int maxAfter = 0;
};

class THar_Sequence
{
public:
    THar_DBChord *chordAt(int position) const { return chords.value(position); }
    bool containsChord(int chordNum) const;
    QString description(const TChordNaming &naming, int tonality) const;
    bool fitsVocab(const THar_Vocab *vocab) const;
    bool fitsVocabWith(const THar_Vocab *vocab, const QList<int> &furtherChords) const;
    bool fitsAnyVocab(const QList<THar_Vocab *> &vocabs) const;
    bool fitsAnyVocabWith(const QList<THar_Vocab *> &vocabs, const QList<int> &furtherChords) const;
    bool fitsTonality(int tonality) const;
    bool sameChords(const THar_Sequence *other) const;
    void check(QStringList &messages);

    bool major = false;
    bool minor = false;
    // 0 a plain sequence; 1 to 3 a cadence for the end (and inside); 4 and 5 one for inside only.
    int cadence = 0;
    THar_DBChordList chords{false};
    QList<int> chordGroupIndexes;
    bool startBeatStrong = false;
    bool startBeatWeak = false;
    int sequenceNum = 0;
    THar_VoiceLeadingList voiceLeadings;
};

class THar_SequenceList : public TGenPointerList<THar_Sequence>
{
public:
    explicit THar_SequenceList(bool owning = true) : TGenPointerList<THar_Sequence>(owning) {}

    THar_Sequence *find(int sequenceNum) const;
    void selectByNumbers(const QList<int> &numbers, THar_SequenceList &out) const;
    void cadences(THar_SequenceList &out) const;
    void distinctCadences(THar_SequenceList &out) const;
    THar_SequenceList distinctCadences() const;
    THar_SequenceList byCadenceTypes(const QList<int> &types) const;
    THar_SequenceList cadencesForVocab(const THar_Vocab *vocab) const;
    THar_SequenceList finalCadencesForVocab(const THar_Vocab *vocab) const;
    THar_SequenceList internalCadencesForVocab(const THar_Vocab *vocab) const;
    void splitCadencesForVocab(const THar_Vocab *vocab, THar_SequenceList &finals, THar_SequenceList &internals) const;
    int indexOfSameChords(const THar_Sequence *sequence) const;
    void numbersWithSameChords(const THar_Sequence *sequence, QList<int> &numbers) const;
    int shortestLength() const;
    bool allContainChord(const QList<int> &numbers, int chordNum) const;
    bool anyContainsChord(const QList<int> &numbers, int chordNum) const;
    bool anyFitsVocab(const QList<int> &numbers, const THar_Vocab *vocab) const;
    // Sequences whose first chord is this chord acting in `group` (by the first group index), with at
    // most `limit` chords unless the limit is -1.
    THar_SequenceList startingWith(const THar_DBChord *chord, int group, int limit) const;
    THar_SequenceList containing(int chordNum) const;
};

// ---- vocabularies -------------------------------------------------------------------------------

class THar_Vocab
{
public:
    bool fitsTonality(int tonality) const;
    QString description(const TChordNaming &naming, int tonality) const;
    void check(QStringList &messages, const THarData *data = nullptr) const;

    bool major = false;
    bool minor = false;
    bool allowRepeatPairs = false;
    int vocabNum = 0;
    THar_DBChordList chords{false};
};

class THar_VocabList : public TGenPointerList<THar_Vocab>
{
public:
    explicit THar_VocabList(bool owning = true) : TGenPointerList<THar_Vocab>(owning) {}

    THar_Vocab *find(int vocabNum) const;
    void selectByNumbers(const QList<int> &numbers, THar_VocabList &out) const;
    THar_Vocab *findContaining(int chordNum) const;
};

// ---- phrases ------------------------------------------------------------------------------------

class THar_Phrase
{
public:
    // Bars from the bar lines: each run of "|" is one line; lines minus one, plus a half for each end
    // of the text that is not a line.
    static double barsOf(const QString &rhythm);
    static int chordsOf(const QString &rhythm);
    double barCount() const { return barsOf(rhythm); }
    int chordCountOf() const { return chordsOf(rhythm); }
    void check(QStringList &messages) const;

    int phraseNum = 0;
    TTimeSig timeSignature = TTimeSigClass::tsNone;
    double bars = 0.0;
    int chordCount = 0;
    QString rhythm;
    bool anacrusis = false;
    bool standalone = false;
    bool startExercise = false;
    bool startExerciseOnlyAural = false;
    bool endExercise = false;
    bool endPhrase = false;
    bool endPhraseAural = false;
    bool openEnd = false;
    bool openStart = false;
};

class THar_PhraseList : public TGenPointerList<THar_Phrase>
{
public:
    explicit THar_PhraseList(bool owning = true) : TGenPointerList<THar_Phrase>(owning) {}

    double totalBars() const;
    static THar_PhraseList standalonePhrases(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis);
    static THar_PhraseList startPhrases(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis);
    static THar_PhraseList internalPhrases(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis,
                                           bool aural);
    static THar_PhraseList filtered(const THar_PhraseList &phrases, TTimeSig timeSig, bool anacrusis, bool standalone,
                                    bool startExercise, bool endExercise, bool endPhrase, bool endPhraseAural);
};

// ---- applied chords -----------------------------------------------------------------------------

// A chord taken relative to another ("V/V"); numbered from 500.
class THar_AppliedChord
{
public:
    int chordNum = 0;
    int chordNumBase = 0;
    int chordNumApplied = 0;
    bool major = false;
    bool minor = false;
    THar_DBChord *baseChord = nullptr;
    THar_DBChord *appliedChord = nullptr;
};

class THar_AppliedChordList : public TGenPointerList<THar_AppliedChord>
{
public:
    explicit THar_AppliedChordList(bool owning = true) : TGenPointerList<THar_AppliedChord>(owning) {}
};

// ---- the data -----------------------------------------------------------------------------------

class THarData
{
public:
    THarData();
    ~THarData();
    THarData(const THarData &) = delete;
    THarData &operator=(const THarData &) = delete;

    // The one harmony data of the process, made on first use.
    static THarData &instance();

    THar_DBChord *chord(int chordNum) const { return chordMap.value(chordNum, nullptr); }
    THar_AppliedChord *appliedChord(int chordNum) const { return appliedMap.value(chordNum, nullptr); }
    int appliedChordNum(int applied, int base) const { return appliedPairMap.value(qMakePair(applied, base), 0); }
    static bool isApplied(int chordNum) { return chordNum >= 500; }
    QString chordText(int chordNum, bool keepBars, const TChordNaming &naming, int tonality) const;
    void translateChordNames();
    void clear();

    void check(QStringList &messages);
    void checkVocabDescriptions(QStringList &messages) const;
    bool cadencesAllUseI64(const QList<int> &sequenceNumbers) const;
    bool vocabsHaveCadences(const QList<int> &vocabNumbers, const QList<int> &internalCadences,
                            const QList<int> &finalCadences) const;

    // The leading note and the tonic, both without accidental.
    static const TScaDeg leadingNote;
    static const TScaDeg tonic;

    QList<int> baseChordNumbers;
    // Chords the figured-bass palettes withhold in a major key (minor-key chords among the sevenths
    // and minor variations) and in a minor key (the major-key sevenths).
    QList<int> paletteExcludedMajor;
    QList<int> paletteExcludedMinor;
    QHash<int, THar_DBChord *> chordMap;
    QHash<int, THar_AppliedChord *> appliedMap;
    QHash<QPair<int, int>, int> appliedPairMap;
    int rowsRead = 0;
    THar_DBChordList chords{true};
    THar_SequenceList sequences{true};
    THar_VocabList vocabs{true};
    THar_PhraseList phrases{true};
    THar_AppliedChordList appliedChords{true};

    // Fills the three constant number lists (done by the constructor, again by a load after clear).
    void fillConstants();
};

// Reads every C_CHOPRO_ table into the data, derives the computed fields and runs the checks; each
// problem becomes one text of `messages`, which stays empty when all is well.
void loadHarmonyData(THarData &data, const QSqlDatabase &connection, QStringList &messages);

// Case of roman numerals: capitals ("iv" -> "IV") or small letters, keeping the quality words.
QString fixRomanCase(const QString &text, bool capitals);
QString fixRomanCase(const QString &text, const TChordNaming &naming, int tonality);
