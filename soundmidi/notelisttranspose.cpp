/*
 * Moves the pitches of a note list by semitones, whole octaves, spelled intervals or from one key
 * to another. It also places a list by its first sounding note or into a clef or pitch range. Only
 * sounding notes change; rests and callback markers keep their fields. octaveUp and octaveDown are
 * all-or-nothing and refuse a move that would leave 0..127, and every octave-seeking loop here
 * stops when they refuse.
 */
#include "soundmidi/notelisttranspose.h"

#include "theory/interval.h"

namespace notelisttranspose_detail {

struct ClefRow {
    int middle;
    int low;
    int high;
};
// Each row holds the middle, lowest and highest note number for a clef code, in the order treble,
// bass, alto, tenor.
const ClefRow clefRows[4] = {{71, 60, 81}, {50, 40, 60}, {60, 50, 71}, {57, 47, 67}};

bool hasRow(int clef)
{
    return clef >= 0 && clef <= 3;
}

int firstSoundingNumber(const TMidiPlayNoteList &list)
{
    const int i = firstSoundingIndex(list);
    return i < 0 ? 0 : list.at(i).noteNum;
}

// Moves a note to a new spelling and number, the octave following the name.
void moveNote(TMidiPlayNote &note, TNoteName name, int number)
{
    note.noteName = name;
    note.noteNum = number;
    note.octave = octaveFor(number, name);
}

} // namespace notelisttranspose_detail

using namespace notelisttranspose_detail;

void transposeBySemitones(TMidiPlayNoteList &list, int semitones)
{
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        // Keeps the direction of the spelling: a sharp or double sharp (index above 2) is respelt
        // with sharps, and any other note without the sharp preference.
        const bool sharps = accidentalIndex(note.noteName) > 2;
        const int number = note.noteNum + semitones;
        int octave = 0;
        note.noteName = noteNameFromNumber(number, sharps, octave);
        note.noteNum = number;
        note.octave = octave;
    }
}

bool octaveUp(TMidiPlayNoteList &list)
{
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && note.noteNum > 115)
            return false;
    for (TMidiPlayNote &note : list) {
        if (note.isSounding()) {
            note.noteNum += 12;
            ++note.octave;
        }
    }
    return true;
}

bool octaveDown(TMidiPlayNoteList &list)
{
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && note.noteNum < 12)
            return false;
    for (TMidiPlayNote &note : list) {
        if (note.isSounding()) {
            note.noteNum -= 12;
            --note.octave;
        }
    }
    return true;
}

void shiftOctaves(TMidiPlayNoteList &list, int count)
{
    // The shift is capped at 11 octaves. A refused step is skipped without a report, so the list
    // may move less than count asks.
    for (int i = 0; i < qAbs(count) && i < 11; ++i) {
        if (count < 0)
            octaveDown(list);
        else
            octaveUp(list);
    }
}

void transposeByInterval(TMidiPlayNoteList &list, TIntervalName interval, TDirection direction)
{
    if (interval == TIntervalNameClass::intNone || interval == TIntervalNameClass::intUnison)
        return;
    for (TMidiPlayNote &note : list)
        if (note.isSounding())
            note.setPitch(note.pitch().addInterval(interval, direction));
}

bool canTransposeByInterval(const TMidiPlayNoteList &list, TIntervalName interval, TDirection direction)
{
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && isDoubleAccidental(note.pitch().addInterval(interval, direction).noteName))
            return false;
    return true;
}

void transposeToKey(TMidiPlayNoteList &list, const TKey &source, const TKey &target)
{
    // The move is the difference of the tonic pitch classes, and its sign alone sets the
    // direction: C to G moves up 7, while G to C moves down 7.
    int move = target.tonicPitchClass() - source.tonicPitchClass();
    if (move == 0)
        return;
    const TDirection direction = move > 0 ? TDirectionClass::dirUp : TDirectionClass::dirDown;
    const TIntervalName plainMove = intervalFromSemitones(qAbs(move));
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        TNoteName name = TNoteNameClass::nnNone;
        const int degree = source.degreeOfNote(note.noteName);
        if (degree > 0) {
            name = target.degreeNote(degree);
        } else {
            const int letterDegree = source.scaleDegree(naturalNoteName(note.noteName)).scaleDegree;
            if (letterDegree > 0) {
                // The /5*5 arithmetic puts names in groups of five per letter, double flat to
                // double sharp, so steps is the note's alteration from the scale spelling of its
                // letter. Example, C major to G major with F#: natural F is degree 4, steps is 1,
                // degree 4 of G major is C at index 2, and 2 + 1 = 3 gives C#.
                const int steps = int(note.noteName) - int(source.degreeNote(letterDegree));
                const TNoteName base = target.degreeNote(letterDegree);
                const int accidental = accidentalIndex(base) + steps;
                if (base != TNoteNameClass::nnNone && accidental >= 0 && accidental <= 4)
                    name = TNoteName(int(base) / 5 * 5 + accidental);
            }
        }
        // Notes outside the scale (pentatonic keys) and altered notes beyond a double accidental are
        // respelt by the interval of the move, downwards too.
        if (name == TNoteNameClass::nnNone)
            name = noteNameByInterval(note.noteName, plainMove, direction);
        moveNote(note, name, note.noteNum + move);
    }
}

void transposeToKey(TMidiPlayNoteList &list, const TKeySignature &from, const TKeySignature &to, TTonality tonality)
{
    transposeToKey(list, TKey(tonality, from), TKey(tonality, to));
}

TNoteName transposeToStartPitch(TMidiPlayNoteList &list, const TPitch &pitch)
{
    const int target = pitch.noteNumber();
    // Without a target number, or with no sounding note, the list is left unchanged and C is
    // returned.
    if (target == 0 || firstSoundingIndex(list) < 0)
        return TNoteNameClass::nnC;
    // Brings the first sounding note within 11 semitones of the target before the interval is
    // measured. For example, target 67 with first note 84 moves down once, to 72.
    while (firstSoundingNumber(list) >= target + 12)
        if (!octaveDown(list))
            break;
    while (firstSoundingNumber(list) < target - 11)
        if (!octaveUp(list))
            break;
    const TPitch first = list.at(firstSoundingIndex(list)).pitch();
    TIntervalName interval = TIntervalNameClass::intNone;
    TDirection direction = TDirectionClass::dirStationary;
    pitchInterval(first, pitch, interval, direction);
    if (direction == TDirectionClass::dirStationary)
        return TNoteNameClass::nnC;
    transposeByInterval(list, interval, direction);
    // Returns the note C5 reaches by the same interval, which is the tonic the list ends on if it
    // was written in C.
    return TPitch(TNoteNameClass::nnC, 5).addInterval(interval, direction).noteName;
}

TKeySignature transposeToScaleDegree(TMidiPlayNoteList &list, const TPitch &pitch, const TScaDeg &degree)
{
    const int first = firstSoundingIndex(list);
    if (first < 0)
        return TKeySignature(0, true);
    const TKey cMajor = TKey::defaultMajor();
    int startDegree = cMajor.scaleDegree(list.at(first).noteName).scaleDegree;
    if (startDegree < 1)
        startDegree = 1;
    // Adds the asked degree to the first note's degree in C major: a first note on degree 5 with
    // degree 4 gives (4 + 3) % 7 + 1 = 1.
    if (degree.scaleDegree > 1)
        startDegree = (startDegree - 1 + degree.scaleDegree - 1) % 7 + 1;
    TKey key = TKey::defaultMajor();
    // When setTonic gives nnNone, the list stays untouched and a key signature of 0 is returned,
    // the same as for a list with no sounding note.
    if (key.setTonic(pitch.noteName, startDegree) == TNoteNameClass::nnNone)
        return TKeySignature(0, true);
    transposeToKey(list, cMajor, key);
    if (degree.scaleDegree > 1)
        transposeByInterval(list, key.degreeInterval(TScaDeg(degree.scaleDegree, 0)), TDirectionClass::dirUp);
    const int index = firstSoundingIndex(list);
    // Shifts the list until the first sounding note's octave matches the pitch's octave, up to 11
    // steps each way, stopping early when a shift refuses.
    for (int guard = 0; guard < 11 && list.at(index).octave < pitch.octave; ++guard)
        if (!octaveUp(list))
            break;
    for (int guard = 0; guard < 11 && list.at(index).octave > pitch.octave; ++guard)
        if (!octaveDown(list))
            break;
    return key.keySignature;
}

void transposeToKeyDegree(TMidiPlayNoteList &list, const TKey &key, const TScaDeg &degree)
{
    TIntervalName toTonic = TIntervalNameClass::intNone;
    TDirection direction = TDirectionClass::dirStationary;
    // Treats the list as written in C: it moves by the interval from C5 to the key's tonic in the
    // same octave, then up to the degree.
    pitchInterval(TPitch(TNoteNameClass::nnC, 5), TPitch(key.tonic(), 5), toTonic, direction);
    transposeByInterval(list, toTonic, direction);
    if (degree.scaleDegree > 1)
        transposeByInterval(list, key.degreeInterval(degree), TDirectionClass::dirUp);
}

void respellInKey(TMidiPlayNoteList &list, const TKey &key)
{
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        // Only pitch classes that are degrees of the key are respelt; chromatic notes keep their
        // names. The number stays the same and the octave is recomputed for the new name.
        const int degree = key.degreeOfPitchClass(note.noteNum);
        if (degree > 0)
            moveNote(note, key.degreeNote(degree), note.noteNum);
    }
}

void applyKeySignature(TMidiPlayNoteList &list, const TKeySignature &signature, TTonality tonality)
{
    const TKey key(tonality, signature);
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        const TNoteName name = key.spellInKey(note.noteName);
        if (name != TNoteNameClass::nnNone)
            note.setNote(name, note.octave);
    }
}

void copyAccidentals(TMidiPlayNoteList &list, const TMidiPlayNoteList &other)
{
    const int count = qMin(list.size(), other.size());
    for (int i = 0; i < count; ++i) {
        TMidiPlayNote &note = list[i];
        const int accidental = other.at(i).accidental();
        // Notes are paired by index over the shorter list. A natural in the other list (index 2,
        // which rests and markers also report) leaves the note alone; any other accidental
        // replaces this note's alteration on the same letter. Only the name changes.
        if (accidental != 2 && note.isSounding() && note.noteName != TNoteNameClass::nnNone)
            note.noteName = TNoteName(int(note.noteName) / 5 * 5 + accidental);
    }
}

// ---- ranges -------------------------------------------------------------------------------------

void countOutsideRange(const TMidiPlayNoteList &list, int &asIs, int &octaveHigher, int &octaveLower, int low,
                       int high)
{
    asIs = octaveHigher = octaveLower = 0;
    auto outside = [&](int n) { return n < low || n > high; };
    for (const TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        asIs += outside(note.noteNum);
        octaveHigher += outside(note.noteNum + 12);
        octaveLower += outside(note.noteNum - 12);
    }
}

int fitToRange(TMidiPlayNoteList &list, int low, int high)
{
    int n = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && note.noteNum >= 0)
            ++n;
    int i = 0, j = 0, k = 0;
    countOutsideRange(list, i, j, k, low, high);
    int moved = 0;
    // Uses the same stepping rule as fitToVoiceRange, but recounts after each move. Bass 40-60
    // with 72 and 76 gives counts 2, 2, 1, so it moves down; 60 and 64 then give 1, 2, 0, so it
    // moves down again; at 48 and 52 every note fits, and the result is -2.
    for (int step = 0; step < 10 && i > 0 && (j < i || k < i || (i == j && j == k && k == n)); ++step) {
        const bool allEqual = i == j && j == k;
        const bool up = allEqual ? (!list.isEmpty() && list.first().noteNum < low) : (j < i && j < k);
        if (!(up ? octaveUp(list) : octaveDown(list)))
            break;
        moved += up ? 1 : -1;
        countOutsideRange(list, i, j, k, low, high);
    }
    return moved;
}

int fitToClefRange(TMidiPlayNoteList &list, int clef)
{
    if (!hasRow(clef))
        return 0;
    return fitToRange(list, clefRows[clef].low, clefRows[clef].high);
}

int fitToPitchRange(TMidiPlayNoteList &list, const TPitchRange &range)
{
    return fitToRange(list, range.low.noteNumber(), range.high.noteNumber());
}

int clefMiddleNote(int clef)
{
    return hasRow(clef) ? clefRows[clef].middle : 0;
}

int countInClefRange(const TMidiPlayNoteList &list, int clef)
{
    if (!hasRow(clef))
        return 0;
    int count = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && note.noteNum >= clefRows[clef].low && note.noteNum <= clefRows[clef].high)
            ++count;
    return count;
}

int clefDistance(const TMidiPlayNoteList &list, int clef)
{
    if (!hasRow(clef))
        return 0;
    int sum = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding())
            sum += qAbs(note.noteNum - clefRows[clef].middle);
    return sum;
}

void shiftTowardClefRange(TMidiPlayNoteList &list, int clef)
{
    if (!hasRow(clef))
        return;
    int asIs = 0, higher = 0, lower = 0;
    countOutsideRange(list, asIs, higher, lower, clefRows[clef].low, clefRows[clef].high);
    // Moves up only when some note sounds and an octave up leaves fewer notes outside than an
    // octave down. A tie or an empty list moves down, and a refused move is ignored.
    if (firstSoundingIndex(list) >= 0 && higher < lower)
        octaveUp(list);
    else
        octaveDown(list);
}

int bestClefForNotes(const TMidiPlayNoteList &list, bool allowBass, bool allowTenor, bool allowAlto, bool allowTreble)
{
    // The flags are reordered to clef codes: treble 0, bass 1, alto 2, tenor 3.
    const bool allowed[4] = {allowTreble, allowBass, allowAlto, allowTenor};
    int best = TClefTypeClass::ctNone;
    int bestDistance = 0;
    for (int clef = 0; clef < 4; ++clef) {
        if (!allowed[clef])
            continue;
        const int distance = clefDistance(list, clef);
        // The strict comparison keeps the lower code on a tie, and ctNone comes back when no clef
        // is allowed. For 60 and 64 the sums are treble 18, bass 24, alto 4 and tenor 10, so alto
        // wins when it is allowed.
        if (best == TClefTypeClass::ctNone || distance < bestDistance) {
            best = clef;
            bestDistance = distance;
        }
    }
    return best;
}
