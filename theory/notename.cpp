/*
 * Note-name arithmetic on the TNoteName encoding, which the code reads as letter * 5 plus
 * accidental index for the 35 real names. Letters run 0..6 from C to B and indices 0..4 from
 * double flat to double sharp; any other value means no note. A pitch number is octave * 12 plus
 * the semitone offset above C, so C of octave 5 is 60 and noteFrequency takes 69 as its reference.
 * Text conversion uses fixed tables, Qt translation and the German settings from theorysettings,
 * and staff helpers use per-clef tables and bounds. Random helpers go through core/random with a
 * bounded retry count.
 */
#include "theory/notename.h"

#include "core/random.h"
#include "theory/musichelpers.h"
#include "theory/theorysettings.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace notename_detail {

// Semitones of each natural letter above C.
const int letterBase[7] = {0, 2, 4, 5, 7, 9, 11};

// Indexed by the TNoteName value: entry v is letter v / 5 with accidental v % 5, so 17 is "F" and
// 18 is "F#".
const char *const plainTexts[35] = {
    "Cbb", "Cb", "C", "C#", "C##", "Dbb", "Db", "D", "D#", "D##", "Ebb", "Eb", "E", "E#", "E##",
    "Fbb", "Fb", "F", "F#", "F##", "Gbb", "Gb", "G", "G#", "G##", "Abb", "Ab", "A", "A#", "A##",
    "Bbb", "Bb", "B", "B#", "B##"};
// Replaces the B-letter entries 30..34 when German names are asked for: B flat reads "B" and B
// natural reads "H".
const char *const germanTexts[5] = {"Bb", "B", "H", "H#", "H##"};
const char *const accidentalTexts[5] = {QT_TRANSLATE_NOOP("AccName", "Double Flat"),
                                        QT_TRANSLATE_NOOP("AccName", "Flat"),
                                        QT_TRANSLATE_NOOP("AccName", "Natural"),
                                        QT_TRANSLATE_NOOP("AccName", "Sharp"),
                                        QT_TRANSLATE_NOOP("AccName", "Double Sharp")};

// Built once on first use from the letter plus a sign per accidental index, from "=" for double
// flat to "*" for double sharp, with an empty 36th entry.
const QStringList &playTexts()
{
    static const QStringList texts = [] {
        const char *const signs[5] = {"=", "-", "", "#", "*"};
        const char letters[] = "CDEFGAB";
        QStringList out;
        for (int v = 0; v < 35; ++v)
            out << QString(QChar(letters[v / 5])) + QLatin1String(signs[v % 5]);
        out << QString();
        return out;
    }();
    return texts;
}

// Real names are 0..34; nnNone and any other value fall outside.
bool isRealNote(TNoteName n) { return int(n) >= 0 && int(n) < 35; }

// Semitones above C of the letter's octave: -2 (C double flat) .. 13 (B double sharp).
int pitchOffset(TNoteName n) { return letterBase[int(n) / 5] + int(n) % 5 - 2; }

// The result stays in 0..11 for negatives too: mod12(-1) is 11.
int mod12(int x) { return ((x % 12) + 12) % 12; }

struct ClefPositions {
    const char *lines[5];
    const char *spaces[4];
    const char *ledgerLinesAbove[4];
    const char *ledgerSpacesAbove[4];
    const char *ledgerLinesBelow[4];
    const char *ledgerSpacesBelow[4];
};

// Rows follow clef values 0..3, the values clefHasRange accepts. Each row gives the naturals on
// the five lines and four spaces, and up to four ledger lines and spaces above and below, listed
// outward from the staff.
const ClefPositions clefPositions[4] = {
    {{"E5", "G5", "B5", "D6", "F6"}, {"F5", "A5", "C6", "E6"}, {"A6", "C7", "E7", "G7"},
     {"G6", "B6", "D7", "F7"}, {"C5", "A4", "F4", "D4"}, {"D5", "B4", "G4", "E4"}},
    {{"G3", "B3", "D4", "F4", "A4"}, {"A3", "C4", "E4", "G4"}, {"C5", "E5", "G5", "B5"},
     {"B4", "D5", "F5", "A5"}, {"E3", "C3", "A2", "F2"}, {"F3", "D3", "B2", "G2"}},
    {{"F4", "A4", "C5", "E5", "G5"}, {"G4", "B4", "D5", "F5"}, {"B5", "D6", "F6", "A6"},
     {"A5", "C6", "E6", "G6"}, {"D4", "B3", "G3", "E3"}, {"E4", "C4", "A3", "F3"}},
    {{"D4", "F4", "A4", "C5", "E5"}, {"E4", "G4", "B4", "D5"}, {"G5", "B5", "D6", "F6"},
     {"F5", "A5", "C6", "E6"}, {"B3", "G3", "E3", "C3"}, {"C4", "A3", "F3", "D3"}}};

// Turns a code such as "G4" into that natural letter at the octave digit. Only one digit is read,
// so octaves stay within 0..9.
TPitch naturalFromCode(const char *code)
{
    static const QString letters = QStringLiteral("CDEFGAB");
    const int letter = letters.indexOf(QLatin1Char(code[0]));
    return TPitch(TNoteName(letter * 5 + 2), code[1] - '0');
}

// Lowest and highest allowed (letter, octave) per clef, as octave * 7 + letter.
int clefBound(TClefType clef, bool high)
{
    // Example: the low treble bound 4 * 7 + 3 is letter 3 of octave 4. The range checks compare it
    // against octave * 7 + noteLetter.
    switch (clef) {
    case TClefTypeClass::ctTreble: return high ? 7 * 7 + 2 : 4 * 7 + 3;
    case TClefTypeClass::ctBass: return high ? 5 * 7 + 4 : 2 * 7 + 5;
    case TClefTypeClass::ctAlto: return high ? 6 * 7 + 3 : 3 * 7 + 4;
    case TClefTypeClass::ctTenor: return high ? 6 * 7 + 1 : 3 * 7 + 2;
    default: return -1;
    }
}

// Only clef values 0..3 have bounds and tables; for any other clef the range checks accept every
// note.
bool clefHasRange(TClefType clef) { return int(clef) >= 0 && int(clef) <= 3; }

// Semitone range used to prefer an octave that stays on the clef's staff.
bool numberInClefRange(TClefType clef, int number)
{
    switch (clef) {
    case TClefTypeClass::ctTreble: return number >= 60 && number <= 81;
    case TClefTypeClass::ctBass: return number >= 40 && number <= 60;
    case TClefTypeClass::ctAlto: return number >= 50 && number <= 71;
    case TClefTypeClass::ctTenor: return number >= 47 && number <= 67;
    default: return false;
    }
}

// Random draws loop until they succeed; a bound keeps a broken source from hanging the caller.
const int maxRandomTries = 1000;

} // namespace notename_detail

using namespace notename_detail;

// Non-notes give 0. Example: C# at octave 4 is 48 + 1 = 49, C flat at octave 5 is 59, one below C,
// and B sharp at octave 4 is 60.
int noteNumber(TNoteName noteName, int octave)
{
    if (!isRealNote(noteName))
        return 0;
    // An octave far outside music (from text or stored data) saturates instead of overflowing.
    const qint64 number = qint64(octave) * 12 + pitchOffset(noteName);
    return int(qBound<qint64>(std::numeric_limits<int>::min(), number, std::numeric_limits<int>::max()));
}

// Non-notes report index 2, the natural.
int accidentalIndex(TNoteName noteName)
{
    return isRealNote(noteName) ? int(noteName) % 5 : 2;
}

// Index 0..4 maps to offset -2..2, and the next function maps back. Out-of-range input falls back
// to the natural in both directions.
int accidentalOffset(int index)
{
    return index >= 0 && index <= 4 ? index - 2 : 0;
}

int accidentalIndexOf(int accidental)
{
    return accidental >= -2 && accidental <= 2 ? accidental + 2 : 2;
}

// Keeps the letter and sets index 2: G## (24) becomes G (22).
TNoteName naturalNoteName(TNoteName noteName)
{
    return isRealNote(noteName) ? TNoteName(int(noteName) / 5 * 5 + 2) : TNoteNameClass::nnNone;
}

bool isDoubleFlat(TNoteName noteName) { return isRealNote(noteName) && int(noteName) % 5 == 0; }
bool isDoubleSharp(TNoteName noteName) { return isRealNote(noteName) && int(noteName) % 5 == 4; }
bool isDoubleAccidental(TNoteName noteName) { return isDoubleFlat(noteName) || isDoubleSharp(noteName); }

// Two non-notes match each other and nothing else. Real names compare semitone offsets modulo 12,
// so B# and C are equal.
bool isSamePitchClass(TNoteName a, TNoteName b)
{
    if (!isRealNote(a) || !isRealNote(b))
        return !isRealNote(a) && !isRealNote(b);
    return mod12(pitchOffset(a)) == mod12(pitchOffset(b));
}

// Moves by whole letter blocks of 5 and keeps the accidental, wrapping between B and C with no
// octave change: B# (33) up gives C# (3). Other directions return the name unchanged.
TNoteName stepLetter(TNoteName noteName, TDirection direction)
{
    if (!isRealNote(noteName))
        return noteName;
    const int v = int(noteName);
    if (direction == TDirectionClass::dirUp)
        return TNoteName(v >= 30 ? v - 30 : v + 5);
    if (direction == TDirectionClass::dirDown)
        return TNoteName(v < 5 ? v + 30 : v - 5);
    return noteName;
}

// Pairs each single sharp with its flat partner and maps E#, B#, Cb and Fb to naturals. Those four
// are one-way: F, C, B and E fall to the default and come back unchanged.
TNoteName swapEnharmonic(TNoteName noteName)
{
    using N = TNoteNameClass;
    switch (noteName) {
    case N::nnCsh: return N::nnDfl;
    case N::nnDfl: return N::nnCsh;
    case N::nnDsh: return N::nnEfl;
    case N::nnEfl: return N::nnDsh;
    case N::nnFsh: return N::nnGfl;
    case N::nnGfl: return N::nnFsh;
    case N::nnGsh: return N::nnAfl;
    case N::nnAfl: return N::nnGsh;
    case N::nnAsh: return N::nnBfl;
    case N::nnBfl: return N::nnAsh;
    case N::nnEsh: return N::nnF;
    case N::nnBsh: return N::nnC;
    case N::nnCfl: return N::nnB;
    case N::nnFfl: return N::nnE;
    default: return noteName;
    }
}

// Returns a pointer into static tables, or an empty literal for non-notes. German only changes the
// five B names.
const char *noteNameChars(TNoteName noteName, bool german)
{
    if (!isRealNote(noteName))
        return "";
    if (german && int(noteName) >= 30)
        return germanTexts[int(noteName) - 30];
    return plainTexts[int(noteName)];
}

QString noteNameText(TNoteName noteName, bool german)
{
    return QString::fromLatin1(noteNameChars(noteName, german));
}

QString TNoteDesc::name(TNoteName noteName)
{
    // The Latin-1 name is also the source text looked up in the "TNoteDesc" translation context.
    return QCoreApplication::translate("TNoteDesc", noteNameChars(noteName, theoryGermanNotation()));
}

// Only exact plain spellings match, so "c#" or " C#" fail. Empty text is accepted as nnNone.
// noteName is written only when the result is true.
bool noteNameFromText(const QString &text, TNoteName &noteName)
{
    for (int v = 0; v < 35; ++v) {
        if (text == QLatin1String(plainTexts[v])) {
            noteName = TNoteName(v);
            return true;
        }
    }
    if (text.isEmpty()) {
        noteName = TNoteNameClass::nnNone;
        return true;
    }
    return false;
}

QString playStringNoteText(TNoteName noteName)
{
    return isRealNote(noteName) ? playTexts().at(int(noteName)) : QString();
}

QString accidentalName(int index)
{
    if (index < 0 || index > 4)
        return QString();
    return QCoreApplication::translate("AccName", accidentalTexts[index]);
}

// Under German language the translated name is used as it is. Under German notation the B letter
// becomes "H" with its accidental, except that B flat is "B" and B double flat is "B" plus the
// flat name. Naturals gain the accidental name only when showNatural is set.
QString noteLongName(TNoteName noteName, bool showNatural)
{
    if (!isRealNote(noteName))
        return QString();
    if (theoryGermanLanguage())
        return TNoteDesc::name(noteName);
    const int acc = accidentalIndex(noteName);
    QString text;
    if (theoryGermanNotation() && noteLetter(noteName) == 6) {
        if (noteName == TNoteNameClass::nnBflfl)
            return QStringLiteral("B ") + accidentalName(1);
        if (noteName == TNoteNameClass::nnBfl)
            return QStringLiteral("B");
        text = QStringLiteral("H");
    } else {
        text = TNoteDesc::name(naturalNoteName(noteName));
    }
    if (acc != 2 || showNatural)
        text += QLatin1Char(' ') + accidentalName(acc);
    return text;
}

// Negative numbers give nnNone and octave 0. Otherwise the octave is number / 12 and the class
// picks a sharp or flat name: 61 gives C# or Db in octave 5.
TNoteName noteNameFromNumber(int number, bool sharps, int &octave)
{
    using N = TNoteNameClass;
    static const TNoteName sharpNames[12] = {N::nnC, N::nnCsh, N::nnD, N::nnDsh, N::nnE, N::nnF,
                                             N::nnFsh, N::nnG, N::nnGsh, N::nnA, N::nnAsh, N::nnB};
    static const TNoteName flatNames[12] = {N::nnC, N::nnDfl, N::nnD, N::nnEfl, N::nnE, N::nnF,
                                            N::nnGfl, N::nnG, N::nnAfl, N::nnA, N::nnBfl, N::nnB};
    if (number < 0) {
        octave = 0;
        return N::nnNone;
    }
    octave = number / 12;
    return sharps ? sharpNames[number % 12] : flatNames[number % 12];
}

// Fixed spellings, mostly sharps but Bb for class 10. Negative numbers wrap through mod12.
TNoteName commonNoteName(int number)
{
    using N = TNoteNameClass;
    static const TNoteName names[12] = {N::nnC, N::nnCsh, N::nnD, N::nnDsh, N::nnE, N::nnF,
                                        N::nnFsh, N::nnG, N::nnGsh, N::nnA, N::nnBfl, N::nnB};
    return names[mod12(number)];
}

// Example: 60 with B# gives diff 60 - 12 = 48 and octave floor(54 / 12) = 4, and noteNumber(B#, 4)
// maps back to 60. Numbers of 0 or less and non-notes give 5.
int octaveFor(int number, TNoteName noteName)
{
    if (number <= 0 || !isRealNote(noteName))
        return 5;
    // Closed form of the octave search; for a name of another pitch class it gives the octave whose
    // note lies nearest the number instead of searching for ever.
    const int diff = number - pitchOffset(noteName);
    return int(std::floor((diff + 6) / 12.0));
}

// Each 12 steps double the frequency: 81 with reference 440 gives 880.
double noteFrequency(int number, double reference)
{
    return reference * std::pow(2.0, (number - 69) / 12.0);
}

// ---- enharmonics ---------------------------------------------------------------------------------

TNoteName randomEnharmonic(TNoteName noteName)
{
    if (!isRealNote(noteName))
        return TNoteNameClass::nnNone;
    // Steps one or two letters up or down from the note's letter, then takes the first spelling on
    // that letter with the same pitch class. A letter that cannot reach the class makes the loop
    // try again. Example: C# can become Db or B##.
    const TNoteName natural = naturalNoteName(noteName);
    const int pc = mod12(pitchOffset(noteName));
    for (int tries = 0; tries < maxRandomTries; ++tries) {
        const TDirection dir = randomBool() ? TDirectionClass::dirUp : TDirectionClass::dirDown;
        const int distance = randomBetween(1, 2);
        TNoteName letter = natural;
        for (int i = 0; i < distance; ++i)
            letter = stepLetter(letter, dir);
        const int first = int(letter) / 5 * 5;
        for (int v = first; v < first + 5; ++v) {
            if (mod12(pitchOffset(TNoteName(v))) == pc)
                return TNoteName(v);
        }
    }
    return TNoteNameClass::nnNone;
}

QPair<TNoteName, TNoteName> randomEnharmonicPair(TNoteName noteName)
{
    // A second alternative is sought only when more than one exists. It stays nnNone if repeated
    // draws never differ from the first.
    const TNoteName a = randomEnharmonic(noteName);
    TNoteName b = TNoteNameClass::nnNone;
    if (a != TNoteNameClass::nnNone && !hasSingleEnharmonic(noteName)) {
        for (int tries = 0; tries < maxRandomTries; ++tries) {
            b = randomEnharmonic(noteName);
            if (b != a)
                break;
        }
        if (b == a)
            b = TNoteNameClass::nnNone;
    }
    return qMakePair(a, b);
}

TNoteName randomEnharmonicChoice(TNoteName noteName, bool allowDoubleFlat, bool allowDoubleSharp)
{
    const QPair<TNoteName, TNoteName> pair = randomEnharmonicPair(noteName);
    // D, G and A have only double-accidental alternatives, so the double-flat and double-sharp
    // limits are waived for them.
    const bool exempt = hasOnlyDoubleEnharmonics(noteName);
    TNoteName pick = TNoteNameClass::nnNone;
    // Draws between the two alternatives until an allowed one comes up. An nnNone second member is
    // refused, so a note with one alternative returns that one when it is allowed.
    for (int tries = 0; tries < maxRandomTries; ++tries) {
        pick = randomBool() ? pair.first : pair.second;
        if (isDoubleSharp(pick) && !(allowDoubleSharp || exempt))
            pick = TNoteNameClass::nnNone;
        const bool refused = pick == TNoteNameClass::nnNone
                             || (isDoubleFlat(pick) && !allowDoubleFlat && !exempt);
        if (!refused)
            return pick;
    }
    return TNoteNameClass::nnNone;
}

// Starts from the flat spelling and adds up to two random alternatives, so the list holds one to
// three names and can differ between calls.
QList<TNoteName> enharmonicSpellings(int number)
{
    QList<TNoteName> list;
    if (number < 0)
        return list;
    int octave = 0;
    const TNoteName flat = noteNameFromNumber(number, false, octave);
    list << flat;
    const QPair<TNoteName, TNoteName> pair = randomEnharmonicPair(flat);
    if (pair.first != TNoteNameClass::nnNone)
        list << pair.first;
    if (pair.second != TNoteNameClass::nnNone)
        list << pair.second;
    return list;
}

// Names whose enharmonics all need double accidentals: D, for example, is Ebb or C##.
bool hasOnlyDoubleEnharmonics(TNoteName noteName)
{
    return noteName == TNoteNameClass::nnD || noteName == TNoteNameClass::nnG || noteName == TNoteNameClass::nnA;
}

bool hasSingleEnharmonic(TNoteName noteName)
{
    return noteName == TNoteNameClass::nnGsh || noteName == TNoteNameClass::nnAfl;
}

// ---- staff -------------------------------------------------------------------------------------

bool isOnStaffLine(TNoteName noteName, int octave)
{
    if (!isRealNote(noteName))
        return false;
    // Parity of letter plus octave, with negative octaves taken as 0. Example: E (letter 2) at
    // octave 5 gives 7, which is odd, so a line, matching the first line in the first
    // clefPositions row.
    return (noteLetter(noteName) + qMax(octave, 0)) % 2 == 1;
}

bool isInStaffSpace(TNoteName noteName, int octave) { return !isOnStaffLine(noteName, octave); }

bool isWithinClefRange(TClefType clef, TNoteName noteName, int octave)
{
    if (!clefHasRange(clef))
        return true;
    return !isBelowClefRange(clef, noteName, octave) && !isAboveClefRange(clef, noteName, octave);
}

bool isBelowClefRange(TClefType clef, TNoteName noteName, int octave)
{
    if (!clefHasRange(clef))
        return false;
    // Compares letter positions only, so accidentals never move a note across a bound: Cb and C#
    // of one octave get the same answer.
    return octave * 7 + noteLetter(noteName) < clefBound(clef, false);
}

bool isAboveClefRange(TClefType clef, TNoteName noteName, int octave)
{
    if (!clefHasRange(clef))
        return false;
    return octave * 7 + noteLetter(noteName) > clefBound(clef, true);
}

TPitch randomStaffPitch(TClefType clef, bool onLine, int ledgerAbove, int ledgerBelow)
{
    // Clefs without a table fall back to the first row, and ledger counts are clamped to 0..4.
    // With no ledgers allowed, or on a random half of calls, the pitch comes from the staff
    // itself.
    const ClefPositions &pos = clefPositions[clefHasRange(clef) ? int(clef) : 0];
    ledgerAbove = qBound(0, ledgerAbove, 4);
    ledgerBelow = qBound(0, ledgerBelow, 4);
    if ((ledgerAbove == 0 && ledgerBelow == 0) || randomBool()) {
        if (onLine)
            return naturalFromCode(pos.lines[randomInt(5)]);
        return naturalFromCode(pos.spaces[randomInt(4)]);
    }
    // When both sides allow ledgers the side is chosen at random, and the index then stays below
    // that side's count.
    bool above;
    if (ledgerAbove >= 1 && ledgerBelow < 1)
        above = true;
    else if (ledgerBelow >= 1 && ledgerAbove < 1)
        above = false;
    else
        above = randomBool();
    const int count = above ? ledgerAbove : ledgerBelow;
    const int index = randomInt(count);
    if (above)
        return naturalFromCode(onLine ? pos.ledgerLinesAbove[index] : pos.ledgerSpacesAbove[index]);
    return naturalFromCode(onLine ? pos.ledgerLinesBelow[index] : pos.ledgerSpacesBelow[index]);
}

TPitch pitchOnLineOrSpace(const TPitch &reference, TNoteName noteName, bool onLine, bool either, TClefType clef)
{
    // The choice is rerolled only when onLine and either are both set, so either has no effect
    // when onLine is false.
    if (onLine && either)
        onLine = randomBool();
    const int ref = reference.noteNumber();
    int bestOctave = -1;
    int bestDistance = 0;
    // Scans octaves 1..9 for the one with the required line or space parity nearest the reference;
    // parity alternates, so only every other octave qualifies. A later octave within 3 of the best
    // distance also wins when it lies in the clef's range and the best does not.
    for (int octave = 1; octave <= 9; ++octave) {
        if (isOnStaffLine(noteName, octave) != onLine)
            continue;
        const int number = noteNumber(noteName, octave);
        const int distance = qAbs(number - ref);
        if (bestOctave < 0 || distance < bestDistance) {
            bestOctave = octave;
            bestDistance = distance;
        } else if (qAbs(distance - bestDistance) <= 3 && clef != TClefTypeClass::ctNone
                   && !numberInClefRange(clef, noteNumber(noteName, bestOctave))
                   && numberInClefRange(clef, number)) {
            bestOctave = octave;
            bestDistance = distance;
        }
    }
    if (bestOctave < 0 || !isRealNote(noteName))
        return TPitch::none();
    return TPitch(noteName, bestOctave);
}

// ---- TPitch ------------------------------------------------------------------------------------

bool TPitch::hasSharp() const
{
    const int acc = accidentalIndex(noteName);
    return isRealNote(noteName) && (acc == 3 || acc == 4);
}

QString TPitch::name() const
{
    if (isNone())
        return QStringLiteral("None");
    return TNoteDesc::name(noteName) + QString::number(octave);
}

void TPitch::setFromNumber(int number, bool sharps)
{
    int oct = 0;
    noteName = noteNameFromNumber(number, sharps, oct);
    octave = oct;
}

// Spells the number through the map, then takes the octave from the chosen name, so B# for 60
// lands in octave 4 rather than 5.
void TPitch::setNoteNumber(int number, bool sharps, const TPitchClassSpelling &spelling)
{
    if (number < 0) {
        noteName = TNoteNameClass::nnNone;
        octave = 0;
        return;
    }
    noteName = spellPitch(spelling, number, sharps);
    octave = octaveFor(number, noteName);
}

// Keeps the octave unless the new name lies 7 or more semitones above, or more than 6 below. In
// that case it moves one octave toward the old pitch, within octaves 1..9. Example: C5 renamed B
// gives d = 11, so B4.
TPitch TPitch::withNoteName(TNoteName newName) const
{
    TPitch result(newName, octave);
    const int d = ::noteNumber(newName, octave) - ::noteNumber(noteName, octave);
    if (d >= 7) {
        if (octave > 1)
            result.octave = octave - 1;
    } else if (d < -6) {
        if (octave < 9)
            result.octave = octave + 1;
    }
    return result;
}

// Starts at the reference octave and moves until the note is within 6 semitones, stopping at
// octaves 1 and 9. Example: reference C5 (60) and name A: A5 is 69, above 66, so A4 (57).
TPitch TPitch::nearestOctave(const TPitch &reference, TNoteName noteName)
{
    const int r = reference.noteNumber();
    int o = reference.octave;
    int n = ::noteNumber(noteName, o);
    while (o > 1 && n > r + 6) {
        --o;
        n -= 12;
    }
    while (o <= 8 && n < r - 6) {
        ++o;
        n += 12;
    }
    return TPitch(noteName, o);
}

void TPitch::stepNaturalLetter(TDirection direction)
{
    // Crossing between B and C changes the octave before the letter is stepped, because stepLetter
    // itself wraps without one.
    const int letter = noteLetter(noteName);
    if (!isRealNote(noteName))
        return;
    if (direction == TDirectionClass::dirDown && letter == 0)
        --octave;
    else if (direction == TDirectionClass::dirUp && letter == 6)
        ++octave;
    noteName = stepLetter(noteName, direction);
}

bool TPitch::sameStaffPosition(const TPitch &a, const TPitch &b)
{
    return a.octave == b.octave && noteLetter(a.noteName) == noteLetter(b.noteName);
}

// Within one octave the raw name values are compared, letter first and then accidental, so Cb
// sorts before C. B# of an octave still sorts below C of the next.
bool TPitch::staffLess(const TPitch &a, const TPitch &b)
{
    if (a.octave != b.octave)
        return a.octave < b.octave;
    return int(a.noteName) < int(b.noteName);
}

// ---- pitch lists -------------------------------------------------------------------------------

int indexOfNoteName(const TPitchList &list, TNoteName noteName)
{
    // Returns the first match by name alone, ignoring the octave.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).noteName == noteName)
            return i;
    return -1;
}

// Matches letter and octave only, so any accidental on the same line or space counts.
int indexOfStaffPosition(const TPitchList &list, const TPitch &pitch)
{
    for (int i = 0; i < list.size(); ++i)
        if (TPitch::sameStaffPosition(list.at(i), pitch))
            return i;
    return -1;
}

int indexOfPitch(const TPitchList &list, const TPitch &pitch)
{
    return list.indexOf(pitch);
}

// A none pitch is never removed, and only the first equal entry goes.
bool removePitch(TPitchList &list, const TPitch &pitch)
{
    if (pitch.isNone())
        return false;
    return list.removeOne(pitch);
}

QString pitchListText(const TPitchList &list)
{
    QStringList names;
    for (const TPitch &p : list)
        names << p.name();
    // Joins the TPitch::name() results with commas and no spaces.
    return names.join(QLatin1Char(','));
}
