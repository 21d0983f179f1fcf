#pragma once
// Note names (35 spellings), melodic directions, clefs and the pitch value: semitone numbers, every
// text form of a note name, enharmonic respelling and staff positions.
//
// Semitone numbers are MIDI numbers with middle C = C in octave 5 = 60. A note is counted in the
// octave of its letter: C flat 5 is 59, B sharp 5 is 72.
#include "musicvalues/intervalname.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

class TNoteNameClass
{
    Q_GADGET
public:
    // Letter by letter C D E F G A B, five per letter: double flat, flat, natural, sharp, double sharp.
    enum Type : qint32 {
        nnCflfl, nnCfl, nnC, nnCsh, nnCshsh,
        nnDflfl, nnDfl, nnD, nnDsh, nnDshsh,
        nnEflfl, nnEfl, nnE, nnEsh, nnEshsh,
        nnFflfl, nnFfl, nnF, nnFsh, nnFshsh,
        nnGflfl, nnGfl, nnG, nnGsh, nnGshsh,
        nnAflfl, nnAfl, nnA, nnAsh, nnAshsh,
        nnBflfl, nnBfl, nnB, nnBsh, nnBshsh,
        nnNone
    };
    Q_ENUM(Type)
};
using TNoteName = TNoteNameClass::Type;

class TDirectionClass
{
    Q_GADGET
public:
    enum Type : qint32 { dirUp = 0, dirDown = 1, dirStationary = 2, dirUpDown = 2, NUM_DIRECTIONS = 3 };
    Q_ENUM(Type)
};
using TDirection = TDirectionClass::Type;

class TClefTypeClass
{
    Q_GADGET
public:
    enum Type : qint32 { ctTreble = 0, ctBass = 1, ctAlto = 2, ctTenor = 3, ctNone = 4, ctPercussion = 5,
                         ClefTypeMax = 5 };
    Q_ENUM(Type)
};
using TClefType = TClefTypeClass::Type;

// Pitch class (0..11) -> the spelling wanted for it.
using TPitchClassSpelling = QMap<int, TNoteName>;

// ---- note names -------------------------------------------------------------------------------
int noteNumber(TNoteName noteName, int octave);
// 0 C ... 6 B; 7 for nnNone.
inline int noteLetter(TNoteName noteName) { return int(noteName) / 5; }
int accidentalIndex(TNoteName noteName);
int accidentalOffset(int index);
int accidentalIndexOf(int accidental);
TNoteName naturalNoteName(TNoteName noteName);
bool isDoubleFlat(TNoteName noteName);
bool isDoubleSharp(TNoteName noteName);
bool isDoubleAccidental(TNoteName noteName);
bool isSamePitchClass(TNoteName a, TNoteName b);
TNoteName stepLetter(TNoteName noteName, TDirection direction);
TNoteName swapEnharmonic(TNoteName noteName);
// Untranslated text ("C#"); German B/H texts for the B letter when asked.
QString noteNameText(TNoteName noteName, bool german = false);
const char *noteNameChars(TNoteName noteName, bool german = false);
bool noteNameFromText(const QString &text, TNoteName &noteName);
// "C=", "C-", "C", "C#", "C*" ...; empty for nnNone.
QString playStringNoteText(TNoteName noteName);
QString accidentalName(int index);
QString noteLongName(TNoteName noteName, bool showNatural);
TNoteName noteNameFromNumber(int number, bool sharps, int &octave);
TNoteName commonNoteName(int number);
int octaveFor(int number, TNoteName noteName);
double noteFrequency(int number, double reference);

// Translated note names (context "TNoteDesc"), German B/H when the settings ask for it.
class TNoteDesc
{
public:
    static QString name(TNoteName noteName);
};

// ---- enharmonics (random choices from the process-wide source) ---------------------------------
TNoteName randomEnharmonic(TNoteName noteName);
QPair<TNoteName, TNoteName> randomEnharmonicPair(TNoteName noteName);
TNoteName randomEnharmonicChoice(TNoteName noteName, bool allowDoubleFlat, bool allowDoubleSharp);
QList<TNoteName> enharmonicSpellings(int number);
bool hasOnlyDoubleEnharmonics(TNoteName noteName);
bool hasSingleEnharmonic(TNoteName noteName);

// ---- staff positions -------------------------------------------------------------------------
bool isOnStaffLine(TNoteName noteName, int octave);
bool isInStaffSpace(TNoteName noteName, int octave);
bool isWithinClefRange(TClefType clef, TNoteName noteName, int octave);
bool isBelowClefRange(TClefType clef, TNoteName noteName, int octave);
bool isAboveClefRange(TClefType clef, TNoteName noteName, int octave);

// ---- pitch -----------------------------------------------------------------------------------
class TPitch
{
    Q_GADGET
    Q_PROPERTY(TNoteNameClass::Type noteName READ getNoteName WRITE setNoteName)
    Q_PROPERTY(qint32 octave READ getOctave WRITE setOctave)
public:
    TPitch() = default;
    TPitch(TNoteName noteName, int octave) : noteName(noteName), octave(octave) {}
    static TPitch defaultPitch() { return TPitch(TNoteNameClass::nnC, 5); }
    static TPitch none() { return TPitch(TNoteNameClass::nnNone, 0); }

    TNoteName getNoteName() const { return noteName; }
    void setNoteName(TNoteName value) { noteName = value; }
    qint32 getOctave() const { return octave; }
    void setOctave(qint32 value) { octave = value; }

    int noteNumber() const { return ::noteNumber(noteName, octave); }
    bool isNone() const { return noteName == TNoteNameClass::nnNone; }
    bool hasSharp() const;
    // "C#5"; "None" for no pitch.
    QString name() const;
    // Play-string form "O5C#" (how pitches are stored in text columns); empty for no pitch. These
    // three are play-string work, defined with the play-string code (soundmidi/pitchtext.cpp).
    QString toText() const;
    QString toPlayText(int durationValue) const;
    static TPitch fromText(const QString &text, bool parserFlag = false);
    void setFromNumber(int number, bool sharps);
    void setNoteNumber(int number, bool sharps, const TPitchClassSpelling &spelling);
    TPitch withNoteName(TNoteName newName) const;
    static TPitch nearestOctave(const TPitch &reference, TNoteName noteName);
    void stepNaturalLetter(TDirection direction);
    static bool sameStaffPosition(const TPitch &a, const TPitch &b);
    // Staff order: octave first, note-name value second (B sharp 4 lies below C flat 5).
    static bool staffLess(const TPitch &a, const TPitch &b);
    // Moved by an interval, respelled when the interval's own letter cannot spell the target.
    TPitch addInterval(TIntervalName interval, TDirection direction) const;

    bool operator==(const TPitch &other) const { return noteName == other.noteName && octave == other.octave; }
    bool operator!=(const TPitch &other) const { return !(*this == other); }

    TNoteName noteName = TNoteNameClass::nnC;
    qint32 octave = 5;
};
Q_DECLARE_METATYPE(TPitch)

using TPitchList = QList<TPitch>;

TPitch randomStaffPitch(TClefType clef, bool onLine, int ledgerAbove, int ledgerBelow);
TPitch pitchOnLineOrSpace(const TPitch &reference, TNoteName noteName, bool onLine, bool either, TClefType clef);

int indexOfNoteName(const TPitchList &list, TNoteName noteName);
int indexOfStaffPosition(const TPitchList &list, const TPitch &pitch);
int indexOfPitch(const TPitchList &list, const TPitch &pitch);
bool removePitch(TPitchList &list, const TPitch &pitch);
QString pitchListText(const TPitchList &list);
