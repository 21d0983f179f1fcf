/*
 * Holds the value types of keys and the tonality registry. TKeySignature stores an accidental
 * count and a side. TKey pairs a signature with a TTonality and answers spelling, degree,
 * transposition and random-choice queries, with static helpers over key lists. Both are Q_GADGETs
 * with Q_PROPERTY accessors and are registered with Q_DECLARE_METATYPE, so they can travel in
 * QVariant. TTonalityData is reached through instance() and filled by load() from a QSqlDatabase
 * connection, reporting into a TTaskResult; callers then read it through item(), items() and
 * count().
 */
#pragma once
// Keys: a key signature (0..7 sharps or flats) with a tonality; the compiled-in scale rows every key
// spells its degrees from; the tonality reference data read from c_tonality; key names and lists.
#include "core/inttext.h"
#include "theory/interval.h"
#include "theory/notename.h"
#include "theory/scadeg.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TTonalityClass
{
    Q_GADGET
public:
    // Values are stored as qint32. The last three enumerators are aliases: KeyTonalityMax equals
    // tonMajorPentatonic, tonMinor equals tonHarmonicMinor and tonAtonal equals tonNone. Because
    // of that, a switch cannot list an alias beside the name it repeats. NUM_TONALITIES counts the
    // eleven values tonNone through tonLocrian.
    enum Type : qint32 {
        tonNone = 0, tonMajor = 1, tonHarmonicMinor = 2, tonMelodicMinor = 3, tonMinorPentatonic = 4,
        tonMajorPentatonic = 5, tonDorian = 6, tonPhrygian = 7, tonLydian = 8, tonMixolydian = 9, tonLocrian = 10,
        NUM_TONALITIES = 11,
        KeyTonalityMax = 5, tonMinor = 2, tonAtonal = 0
    };
    Q_ENUM(Type)
};
using TTonality = TTonalityClass::Type;

class TKeySignature
{
    Q_GADGET
    Q_PROPERTY(qint32 accidentals READ getAccidentals WRITE setAccidentals)
    Q_PROPERTY(bool sharps READ getSharps WRITE setSharps)
public:
    // The defaults give no accidentals on the sharp side. The count is stored as given, with no
    // check against the 0..7 range.
    TKeySignature(int count = 0, bool useSharps = true) : accidentals(count), sharps(useSharps) {}
    qint32 getAccidentals() const { return accidentals; }
    void setAccidentals(qint32 value) { accidentals = value; }
    bool getSharps() const { return sharps; }
    void setSharps(bool value) { sharps = value; }
    // +n for n sharps, -n for n flats.
    int signedCount() const { return sharps ? accidentals : -accidentals; }
    // The side counts even when there are no accidentals: TKeySignature(0, true) !=
    // TKeySignature(0, false), though both have signedCount() 0.
    bool operator==(const TKeySignature &o) const { return accidentals == o.accidentals && sharps == o.sharps; }
    bool operator!=(const TKeySignature &o) const { return !(*this == o); }

    qint32 accidentals = 0;
    bool sharps = true;
};
Q_DECLARE_METATYPE(TKeySignature)

using TNoteNameRow = QList<TNoteName>;

class TKey
{
    Q_GADGET
    Q_PROPERTY(TKeySignature keySignature READ getKeySignature WRITE setKeySignature)
    Q_PROPERTY(TTonalityClass::Type keyTonality READ getKeyTonality WRITE setKeyTonality)
public:
    TKey();
    TKey(TTonality tonality, const TKeySignature &signature);
    TKey(TTonality tonality, int accidentals, bool sharps);

    // defaultMinor has three flats, while aMinor and defaultMajor both have no accidentals and
    // differ only in tonality.
    static TKey defaultMajor() { return TKey(TTonalityClass::tonMajor, 0, true); }
    static TKey defaultMinor() { return TKey(TTonalityClass::tonHarmonicMinor, 3, false); }
    static TKey aMinor() { return TKey(TTonalityClass::tonHarmonicMinor, 0, true); }

    TKeySignature getKeySignature() const { return keySignature; }
    void setKeySignature(const TKeySignature &value) { keySignature = value; }
    TTonality getKeyTonality() const { return keyTonality; }
    void setKeyTonality(TTonality value) { keyTonality = value; }

    bool isValid() const;
    int toCode() const;
    static TKey fromCode(int code);
    static TKey fromSignedCount(int count, TTonality tonality);
    static TKey fromTonic(TTonality tonality, TNoteName tonic);
    TKey relativeKey() const;
    void setRandom();
    void setRandomLimited(bool major, int limit);

    TNoteNameRow scaleNotes() const;
    TNoteName degreeNote(int degree) const;
    // Degrees are numbered from 1, with the tonic as degree 1; signatureWithTonic below uses the
    // same numbering.
    TNoteName tonic() const { return degreeNote(1); }
    QString tonicName() const;
    int tonicPitchClass() const;
    int majorTonicPitchClass() const;
    int stepCount() const;
    TNoteName noteName(const TScaDeg &degree) const;
    int degreeOfLetter(TNoteName noteName) const;
    int degreeOfNote(TNoteName noteName) const;
    int degreeOfPitchClass(int number) const;
    TNoteName noteOfLetter(TNoteName noteName) const;
    TScaDeg scaleDegree(TNoteName noteName) const;
    TNoteName spellInKey(TNoteName noteName) const;
    TIntervalName degreeInterval(const TScaDeg &degree) const;
    TPitch degreePitch(int number, const TScaDeg &degree) const;
    bool degreesSoundAlike(const TScaDeg &a, const TScaDeg &b) const;
    TNoteName stepNote(TNoteName noteName, int steps, bool down, int *octaveCounter) const;
    TPitch movePitchToDegree(const TPitch &pitch, const TScaDeg &from, const TScaDeg &to) const;
    int signatureWithDegreeNote(TNoteName noteName, int degree) const;
    int signatureWithTonic(TNoteName noteName) const { return signatureWithDegreeNote(noteName, 1); }
    // Chooses the signature that spells the note at the degree; returns the note as spelled, or
    // nnNone when no signature of the tonality has it.
    TNoteName setTonic(TNoteName noteName, int degree);
    TKey transpose(TIntervalName interval, TDirection direction, TTonality newTonality) const;
    bool prefersSharps() const;
    QString name() const;

    static int countTonality(const QList<TKey> &list, TTonality tonality);
    static TKey randomKey(const QList<TKey> &list, TTonality tonality);

    // tonMinor and tonHarmonicMinor share a value, so a key built with either compares equal to
    // one built with the other.
    bool operator==(const TKey &o) const { return keySignature == o.keySignature && keyTonality == o.keyTonality; }
    bool operator!=(const TKey &o) const { return !(*this == o); }

    TKeySignature keySignature;
    // The member defaults are a major tonality and a zero-accidental signature on the sharp side.
    TTonality keyTonality = TTonalityClass::tonMajor;
};
// The registration lets TKey, like TKeySignature, be held in QVariant, which its Q_PROPERTY
// accessors rely on.
Q_DECLARE_METATYPE(TKey)

using TKeyList = QList<TKey>;

// The scale row of a tonality, signature side and accidental count (0..7); empty outside.
TNoteNameRow scaleRow(TTonality tonality, bool sharps, int accidentals);

void keySignatureNames(TIntTextList &list);
void keyNoteNames(TIntTextList &list);
void keySearchNames(TIntTextList &list);

void appendKey(TKeyList &list, TTonality tonality, int accidentals, bool sharps);
void keysOfTonality(const TKeyList &list, TKeyList &out, TTonality tonality);
void removeTonality(TKeyList &list, TTonality tonality);
void sortKeys(TKeyList &list);
int indexOfKeySignature(const QList<TKeySignature> &list, int signedCount);

class TTonalityItem
{
public:
    // "Minor" for the harmonic and melodic minor, otherwise the translated name.
    QString displayName() const;

    // tonalityNum defaults to 1, the tonMajor value, and stepCount defaults to 7.
    int tonalityNum = 1;
    QString shownName;
    QString name;
    bool isMinor = false;
    int stepCount = 7;
    QList<int> validDegrees;
};

class TTonalityData
{
public:
    // instance() hands out a shared object, yet the constructor is public, so separate instances
    // can also exist. Copying and assignment are deleted, so the pointer containers are never
    // duplicated between objects.
    static TTonalityData &instance();
    TTonalityData();
    ~TTonalityData();
    TTonalityData(const TTonalityData &) = delete;
    TTonalityData &operator=(const TTonalityData &) = delete;

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    void clear();
    const TTonalityItem &item(int number) const;
    void tonalityNames(TIntTextList &list) const;
    void retranslate();
    int count() const { return m_count; }
    const QList<TTonalityItem *> &items() const { return m_list; }

private:
    // count() reports this stored number, not the size of m_list.
    int m_count = 0;
    TTonalityItem m_default;
    // m_map looks items up by integer key; m_list holds them in sequence and is what items()
    // exposes.
    QMap<int, TTonalityItem *> m_map;
    QList<TTonalityItem *> m_list;
};
