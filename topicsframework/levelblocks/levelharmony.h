#pragma once
// The harmony settings of the diatonic-chord topic (128) and of the four-part chord-progression
// topics (plain 157, 213, 249; advanced 158, 219, 248): per tonality the harmony chords, applied
// chords, vocabulary groups and internal and final cadences allowed (L_HARMONY_ tables); chord naming
// options, key signatures, starting pitch, length, cadence count, tempo and time signature in the
// level row. Hands a question's parameters, key, vocabulary and cadences to the harmony generator.
#include "core/taskresult.h"
#include "generators/hargeneratorparams.h"
#include "theory/key.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/levelblocks/levelpitchclasses.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>

class THar_Vocab;
class TLevelHarmony;
class TSqlQuery;
class TTopicLevelBatch;

class TLevelHarmonyTonality
{
    Q_DECLARE_TR_FUNCTIONS(TLevelHarmonyTonality)
public:
    static const int appliedGroupCount = 5;

    void clear();
    // The APPLIED_CHORD number of a group: 13, 30, 19, 96, 34 in major; 13, 30, 19, 100, 4 in minor.
    int appliedChordNumber(int group) const;
    // The group of a stored APPLIED_CHORD number in this entry's tonality; -1 for another number.
    int appliedChordGroup(int number) const;
    QString check(int topicNumber) const;
    QString tooFewChordsName() const;
    const THar_Vocab *defaultVocab() const;
    const THar_Vocab *chooseVocab(bool useDefault) const;
    QString displayName() const;

    TLevelHarmony *harmony = nullptr;
    int tonality = 0;
    QList<int> chords;
    QList<int> appliedChords[appliedGroupCount];
    QList<int> vocabs;
    QList<int> internalCadences;
    QList<int> finalCadences;
};

// What setupGenerator hands to the generator for one question.
struct THarmonySetup
{
    THar_GeneratorParams params;
    bool hasEntry = false;
    TKey key;
    const THar_Vocab *vocab = nullptr;
    QList<int> advancedChords;
    QList<int> internalCadences;
    QList<int> finalCadences;
};

class TLevelHarmony
{
    Q_DECLARE_TR_FUNCTIONS(TLevelHarmony)
public:
    static bool isDiatonicTopic(int topic) { return topic == 128; }
    static bool isPlainProgressionTopic(int topic) { return topic == 157 || topic == 213 || topic == 249; }
    static bool isAdvancedProgressionTopic(int topic) { return topic == 158 || topic == 219 || topic == 248; }
    static bool isProgressionTopic(int topic) { return isPlainProgressionTopic(topic) || isAdvancedProgressionTopic(topic); }

    TLevelHarmony() = default;
    ~TLevelHarmony();
    TLevelHarmony(const TLevelHarmony &) = delete;
    TLevelHarmony &operator=(const TLevelHarmony &) = delete;

    void readFields(const TSqlQuery &query, int topicNumber);
    void bindFields(TSqlQuery &query, int topicNumber) const;
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber, int topicNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, int topicNumber) const;
    QString check(int topicNumber) const;
    QString tonalityWithTooFewChords() const;
    void addTonality(TLevelHarmonyTonality *entry);
    TLevelHarmonyTonality *findOrCreateTonality(int tonality);
    int indexOfTonality(int tonality) const;
    void clearTonalities();
    TLevelHarmonyTonality *randomTonality() const;

    // The parameters, a random key, a vocabulary and the cadences of one question; draws the entry,
    // the key signature and (not advanced) the vocabulary, in that order.
    THarmonySetup prepareGenerator(bool aural, bool advanced, bool noAltoBelowTenor) const;
    template <typename Generator>
    void setupGenerator(Generator &generator, bool aural, bool advanced, bool noAltoBelowTenor) const
    {
        const THarmonySetup setup = prepareGenerator(aural, advanced, noAltoBelowTenor);
        generator.setParameters(setup.params);
        if (!setup.hasEntry)
            return;
        generator.setKey(setup.key);
        if (setup.vocab)
            generator.setVocab(setup.vocab, setup.advancedChords);
        generator.setCadences(setup.internalCadences, setup.finalCadences);
    }

    int romanStyle = 0;
    bool figuredBass = true;
    bool alternateInversionName = false;
    QList<TLevelHarmonyTonality *> tonalities;
    TLevelKeySignatures keySignatures;
    TLevelStartingPitch startingPitch;
    bool lengthInBars = true;
    int numberBars = 4;
    int numberChords = 4;
    int numberCadences = 1;
    int tempo = 60;
    int timeSig = TTimeSigClass::ts44;
};
