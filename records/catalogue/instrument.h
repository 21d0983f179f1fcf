#pragma once
// The instrument catalogue: families, instruments with their General MIDI program or drum note and
// sound samples, the keys each is built in (key ranges) with clefs, ranges, octave shift and
// transposition, and the nine instrument-knowledge questions with their answers.
#include "core/inttext.h"
#include "theory/interval.h"
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/pitchrange.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TInstrument;
class TTaskResult;

class TInstrumentKeyRange
{
public:
    bool hasRanges() const;
    // Range texts ("Bb3": note name and scientific octave digit, C4 middle C) as pitches.
    TPitch rangePitch(bool professional, bool start) const;
    int rangeNoteNumber(bool professional, bool start) const { return rangePitch(professional, start).noteNumber(); }
    TPitchRange range(bool professional) const;
    bool rangesEqual() const;
    static TPitch pitchFromRangeText(const QString &text);

    // Clef codes (treble 0, bass 1, alto 2, tenor 3, none 4).
    int upperClef() const;
    int lowerClef() const;
    int defaultClef() const;
    QList<int> clefs() const;
    int randomClef() const;
    void staffClefs(int &upper, int &lower) const;

    // The key moved up by the transposition interval, keeping its tonality.
    TKey transposeKey(const TKey &key) const;
    // From the key's tonic in octave 4 up to C in octave 5; the unison for a key of C.
    static TIntervalName transpositionOf(const TKey &key);

    TKey key = TKey::defaultMajor();
    int INSTRUMENT_KEY_RANGE_NUM = 0;
    int INSTRUMENT_NUM = 0;
    bool CLEF_TREBLE = false;
    bool CLEF_ALTO = false;
    bool CLEF_TENOR = false;
    bool CLEF_BASS = false;
    bool COMMON = false;
    QString RANGE_PRO_START;
    QString RANGE_PRO_FINISH;
    QString RANGE_REG_START;
    QString RANGE_REG_FINISH;
    int OCTAVE = 0;
    QString LESSON_SOUNDS_NOTE;
    bool ADD_KEY_TO_NAME = false;
    TIntervalName transpositionInterval = TIntervalNameClass::intNone;
    TInstrument *instrument = nullptr;
};

class TInstrument
{
    Q_DECLARE_TR_FUNCTIONS(TInstrument)
public:
    TInstrument();
    ~TInstrument();
    TInstrument(const TInstrument &) = delete;
    TInstrument &operator=(const TInstrument &) = delete;

    // "%1 in %2" (the name in the key range's key) when the key range asks for its key in the name.
    QString nameInKey(const TInstrumentKeyRange *keyRange) const;
    // The key's tonic name, a space and the name, when the key range asks for its key in the name.
    QString keyPrefixedName(const TInstrumentKeyRange *keyRange) const;
    int randomSampleNumber() const;
    // The sample's bytes from the instruments resource pack; false for a number outside 1 to the count.
    bool loadSample(int sampleNumber, QByteArray &bytes) const;
    // Registers the instruments resource pack, which also carries the drum samples, once for the
    // process; false when it cannot be registered (the next call tries again).
    static bool registerSamplePack();

    bool hasKnowledge() const;
    bool hasRanges() const;
    bool hasKeySignature() const;
    bool hasOctaveShift() const;
    bool hasKeyWithTonic(TNoteName tonic) const;
    // The tonics of every key the instrument is commonly built in: its key ranges' and its further keys'.
    QList<TNoteName> builtTonics() const;
    TInstrumentKeyRange *commonKeyRange() const;
    int commonKeyRangeIndex() const;
    int defaultKeyRangeNumber() const;
    TInstrumentKeyRange *findKeyRange(int number) const;
    TInstrumentKeyRange *randomKeyRange() const;
    TInstrumentKeyRange *rangeKeyRange() const;

    int INSTRUMENT_NUM = 0;
    QString name;
    QString storedName;
    int MIDI_NUMBER = 0;
    QString WAVE_FILE_PREFIX;
    int NUMBER_WAVE_FILES = 0;
    QString IMAGE_NAME;
    bool UNPITCHED = false;
    int MIDI_DRUM_NUMBER = 0;
    bool IS_MIDI_DEFAULT = false;
    bool USES_GRAND_STAFF = false;
    QList<TInstrumentKeyRange *> keyRanges;
    // Further keys it is commonly built in, beyond its key ranges (major keys; no range or transposition).
    QList<TKey> builtKeys;
    // Per question 1 to 9 the position of the instrument's answer in the question's answer list; -1 none.
    int knowledgeAnswers[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    QList<int> groups;
};

class TInstrumentList
{
public:
    TInstrumentList() = default;
    explicit TInstrumentList(const QList<TInstrument *> &instruments) : items(instruments) {}
    TInstrumentList(const TInstrumentList &other) : items(other.items) {}
    TInstrumentList &operator=(const TInstrumentList &other);
    ~TInstrumentList();

    int count() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }
    TInstrument *at(int i) const { return items.at(i); }
    QList<TInstrument *>::const_iterator begin() const { return items.constBegin(); }
    QList<TInstrument *>::const_iterator end() const { return items.constEnd(); }

    void clear() { items.clear(); }
    void clearAndDelete();
    TInstrument *findInstrument(int number) const;
    int indexOfInstrument(int number) const;
    TInstrument *randomInstrument() const;
    TInstrument *randomForQuestion(int questionIndex) const;
    void moveInstrument(int number, TInstrumentList &other);
    void sortByName();

    void withSamples(TInstrumentList &target) const;
    void withKnowledge(TInstrumentList &target) const;
    void withKeyRanges(TInstrumentList &target) const;
    void withSeveralKeyRanges(TInstrumentList &target) const;
    void withCommonKeyRange(TInstrumentList &target) const;
    void withRanges(TInstrumentList &target) const;
    void withKeySignatures(TInstrumentList &target) const;
    void withTransposition(TInstrumentList &target) const;
    void inGroup(TInstrumentList &target, int group) const;
    void inMainGroup(TInstrumentList &target, int group) const;

    QList<TInstrument *> items;
    bool owning = false;
};

class TInstrumentGroup
{
public:
    int GROUP_NUM = 0;
    QString name;
    QString storedName;
    TInstrumentList instruments;
};

class TInstrumentQuestion
{
public:
    QString text;
    QString storedText;
    QStringList answers;
    QStringList storedAnswers;
    QList<int> answerNumbers;  // ANSWER_NUM of each answer, in list order
};

class TInstrumentData
{
    Q_DECLARE_TR_FUNCTIONS(TInstrumentData)
public:
    static TInstrumentData &instance();
    TInstrumentData();
    ~TInstrumentData();
    TInstrumentData(const TInstrumentData &) = delete;
    TInstrumentData &operator=(const TInstrumentData &) = delete;

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    // Never null: the default key range for a number the catalogue lacks.
    const TInstrumentKeyRange *keyRange(int number) const;
    bool instrumentForMidi(int channel, int program, int &instrumentNumber, int &keyRangeNumber) const;
    bool findByName(const QString &text, int &instrumentNumber, int &keyRangeNumber, int &channel, int &program) const;
    void instrumentsByNumbers(TInstrumentList &list, const QList<int> &numbers) const;
    TIntTextList instrumentChoices() const;
    TIntTextList keyRangeChoices() const;
    TIntTextList unpitchedChoices() const;
    static int groupIndex(const QList<TInstrumentGroup *> &groups, int number);

    TInstrumentKeyRange defaultKeyRange;
    QHash<int, TInstrumentKeyRange *> keyRanges;
    int rowsRead = 0;
    TInstrumentList instruments;
    QList<TInstrumentGroup *> groups;
    QList<TInstrumentQuestion> questions;

private:
    void clearAll();
};
