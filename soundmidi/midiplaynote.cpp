/*
 * Keeps a TMidiPlayNote's key number, spelled name and octave consistent, and builds note lists
 * from rests, chords whose earlier notes carry duration 0, and callback markers. It also answers
 * pitch and rhythm queries over a list and edits lists in place. Rests have note name nnNone and
 * noteNum 0, and non-sounding entries answer neutral values (no pitch, accidental index 2), so
 * most queries test isSounding first. Two length scales appear: exactTicks counts 1024 to a whole
 * note, while appendRestsForSpan works in the notation ticks of durationTicks with 9600.
 */
#include "soundmidi/midiplaynote.h"

#include "core/texthelpers.h"
#include "theory/musichelpers.h"

#include <QStringList>
#include <algorithm>

namespace midiplaynote_detail {

bool isBLetter(TNoteName n)
{
    // These letter groups are checked by takeNoteName when a respelling crosses the B-C boundary,
    // where the octave number changes.
    return n == TNoteNameClass::nnBfl || n == TNoteNameClass::nnB || n == TNoteNameClass::nnBsh
           || n == TNoteNameClass::nnBshsh;
}

bool isCLetter(TNoteName n)
{
    return n == TNoteNameClass::nnCflfl || n == TNoteNameClass::nnCfl || n == TNoteNameClass::nnC
           || n == TNoteNameClass::nnCsh;
}

const char *positionText(int position)
{
    switch (position) {
    case TDuration::npNone: return "none";
    case TDuration::npOnly: return "only";
    case TDuration::npStart: return "strt";
    case TDuration::npMiddle: return "midl";
    case TDuration::npEnd: return "ende";
    default: return "invl";
    }
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Staff order of two sounding notes: octave first, then the note-name value.
bool pitchLess(const TMidiPlayNote &a, const TMidiPlayNote &b)
{
    if (a.octave != b.octave)
        return a.octave < b.octave;
    return int(a.noteName) < int(b.noteName);
}

} // namespace midiplaynote_detail

using namespace midiplaynote_detail;

// ---- note ---------------------------------------------------------------------------------------

TMidiPlayNote::TMidiPlayNote(TNoteName name, int oct, int value, bool isRest, int dots, int base, int left,
                             int right, NotationPosition position)
    : TDuration(value, dots, isRest)
{
    // A rest ignores name and stores nnNone with noteNum 0, but still keeps oct.
    tupletBase = base;
    tupletLeft = left;
    tupletRight = right;
    tupletPosition = position;
    octave = oct;
    if (isRest) {
        noteName = TNoteNameClass::nnNone;
        noteNum = 0;
    } else {
        noteName = name;
        noteNum = ::noteNumber(name, oct);
    }
}

void TMidiPlayNote::setNote(TNoteName name, int oct)
{
    noteName = name;
    octave = oct;
    // Setting nnNone turns the note into a rest; any other name makes it sounding again.
    if (name == TNoteNameClass::nnNone) {
        rest = true;
        noteNum = 0;
    } else {
        rest = false;
        noteNum = ::noteNumber(name, oct);
    }
}

void TMidiPlayNote::setNoteNumber(int number, bool preferSharps)
{
    // Zero or negative numbers make a rest with octave 0.
    if (number <= 0) {
        rest = true;
        noteNum = 0;
        octave = 0;
        noteName = TNoteNameClass::nnNone;
        return;
    }
    rest = false;
    noteNum = number;
    int oct = 0;
    // noteNameFromNumber picks the spelling by preferSharps and reports the octave through oct.
    noteName = noteNameFromNumber(number, preferSharps, oct);
    octave = oct;
}

void TMidiPlayNote::takeNoteName(const TMidiPlayNote &other)
{
    // Only the spelling changes and noteNum is kept, so the octave moves when the letter crosses
    // B-C. B#3 respelled as C becomes C4, and Cb4 respelled as B becomes B3.
    const TNoteName newName = other.noteName;
    if (isBLetter(noteName) && isCLetter(newName))
        ++octave;
    else if (isCLetter(noteName) && isBLetter(newName))
        --octave;
    noteName = newName;
}

TPitch TMidiPlayNote::pitch() const
{
    if (!isSounding())
        return TPitch::none();
    return TPitch(noteName, octave);
}

int TMidiPlayNote::accidental() const
{
    // Rests and markers answer 2, the value that prefersSharps and notesPreferSharps treat as
    // neither sharp nor flat.
    return isSounding() ? accidentalIndex(noteName) : 2;
}

bool TMidiPlayNote::prefersSharps(bool defaultValue) const
{
    const int acc = accidental();
    if (acc > 2)
        return true;
    if (acc < 2)
        return false;
    return defaultValue;
}

double TMidiPlayNote::exactTicks() const
{
    // Markers and zero-duration chord notes take no time.
    if (callBack || duration == 0)
        return 0.0;
    // Value 5 counts as twice a whole note; any other value as 1024 / value, so 4 gives 256.
    const double base = duration == 5 ? 2048.0 : 1024.0 / duration;
    double length = base;
    double added = base / 2.0;
    // Each dot adds half of the previous addition: a double-dotted quarter is 256 + 128 + 64 =
    // 448.
    for (int dot = 0; dot < dotted; ++dot) {
        length += added;
        added /= 2.0;
    }
    // Tuplets scale the length by right over left: a quarter with tupletLeft 3 and tupletRight 2
    // becomes 256 * 2 / 3, about 170.67.
    if (tupletBase != -1 && tupletLeft != 0 && tupletRight != 0)
        length = length * tupletRight / tupletLeft;
    return length;
}

QString TMidiPlayNote::playToken() const
{
    if (!isSounding() || noteName == TNoteNameClass::nnNone)
        return QString();
    return QStringLiteral("O") + QString::number(octave) + playStringNoteText(noteName);
}

QString TMidiPlayNote::debugText() const
{
    QString text;
    text += QStringLiteral(" CB: ") + boolText(callBack);
    text += QStringLiteral(" CH: ") + QString::number(channel);
    text += QStringLiteral(" DOT: ") + QString::number(dotted);
    text += QStringLiteral(" NNUM: ") + QString::number(noteNum);
    text += QStringLiteral(" NOTE: ") + noteNameText(noteName);
    text += QStringLiteral(" OCT: ") + QString::number(octave);
    text += QStringLiteral(" RST: ") + boolText(rest);
    text += QStringLiteral(" NL: ") + QString::number(qint64(exactTicks()));
    text += QStringLiteral(" TB: ") + QString::number(tupletBase);
    text += QStringLiteral(" TL: ") + QString::number(tupletLeft);
    text += QStringLiteral(" TR: ") + QString::number(tupletRight);
    text += QStringLiteral(" TP: ") + QLatin1String(positionText(int(tupletPosition)));
    text += QStringLiteral(" VEL: ") + QString::number(velocity);
    text += QStringLiteral(" TIED: ") + boolText(tied);
    return text;
}

int TMidiPlayNote::compare(const TMidiPlayNote &other, bool byNumber) const
{
    // Sounding entries rank above non-sounding ones, and two rests are equal. The result is -1, 0
    // or 1.
    const bool a = isSounding();
    const bool b = other.isSounding();
    if (a != b)
        return a ? 1 : -1;
    if (isRest() && other.isRest())
        return 0;
    if (byNumber)
        return sign(noteNum - other.noteNum);
    // Compares by staff position, octave first and then note-name enum order, so two spellings of
    // one key number can compare unequal.
    if (octave != other.octave)
        return sign(octave - other.octave);
    return sign(int(noteName) - int(other.noteName));
}

bool TMidiPlayNote::operator==(const TMidiPlayNote &other) const
{
    return callBack == other.callBack && channel == other.channel && noteNum == other.noteNum
           && noteName == other.noteName && octave == other.octave && tied == other.tied
           && velocity == other.velocity && TDuration::operator==(other);
}

// ---- building -------------------------------------------------------------------------------------

void appendNote(TMidiPlayNoteList &list, TNoteName name, int octave, int value, bool isRest, int dots)
{
    list.append(TMidiPlayNote(name, octave, value, isRest, dots));
}

void insertNote(TMidiPlayNoteList &list, int index, TNoteName name, int octave, int value, bool isRest, int dots)
{
    // The index is clamped into 0..size, so an out-of-range index inserts at the nearer end.
    list.insert(qBound(0, index, list.size()), TMidiPlayNote(name, octave, value, isRest, dots));
}

void appendPitch(TMidiPlayNoteList &list, const TPitch &pitch, int value, int dots)
{
    list.append(TMidiPlayNote(pitch.noteName, pitch.octave, value, false, dots));
}

void appendPitches(TMidiPlayNoteList &list, const TPitchList &pitches, int value)
{
    for (const TPitch &p : pitches)
        appendPitch(list, p, value, 0);
}

void setPitches(TMidiPlayNoteList &list, const TPitchList &pitches, int value)
{
    list.clear();
    appendPitches(list, pitches, value);
}

void appendChord(TMidiPlayNoteList &list, const TPitchList &pitches, int value)
{
    // Every pitch but the last gets duration 0 so that it starts with the last one, the same
    // layout makeChord gives a block chord.
    for (int i = 0; i < pitches.size(); ++i)
        appendPitch(list, pitches.at(i), i == pitches.size() - 1 ? value : 0, 0);
}

void setChord(TMidiPlayNoteList &list, const TPitchList &pitches, int value)
{
    list.clear();
    appendChord(list, pitches, value);
}

void appendNoteNumber(TMidiPlayNoteList &list, int number, int value, int dots, bool preferSharps)
{
    if (number <= 0) {
        appendRest(list, value, dots);
        return;
    }
    TMidiPlayNote note(TDuration(value, dots, false));
    note.setNoteNumber(number, preferSharps);
    list.append(note);
}

void appendPlayNote(TMidiPlayNoteList &list, int number, int value, bool tied, bool preferSharps)
{
    appendNoteNumber(list, number, value, 0, preferSharps);
    // list.last() is the note or rest just appended; a rest is never tied.
    list.last().tied = tied && number > 0;
}

void appendRest(TMidiPlayNoteList &list, int value, int dots)
{
    list.append(TMidiPlayNote(TNoteNameClass::nnNone, 0, value, true, dots));
}

void appendCallback(TMidiPlayNoteList &list)
{
    // The marker is a default note flagged callBack, which the length queries skip.
    TMidiPlayNote marker;
    marker.callBack = true;
    list.append(marker);
}

void appendRestsForSpan(TMidiPlayNoteList &list, int notationTicks)
{
    // Works greedily from a whole rest: whenever the remainder is shorter than the current rest,
    // the value doubles and the rest length halves. Three quarters of a whole become a half rest
    // and then a quarter rest. A remainder shorter than a 32nd is dropped.
    const int shortest = durationTicks(32, 0, 9600);
    int value = 1;
    int length = durationTicks(1, 0, 9600);
    int remaining = notationTicks;
    while (remaining >= shortest && value <= 32) {
        if (remaining < length) {
            value *= 2;
            length /= 2;
        } else {
            appendRest(list, value, 0);
            remaining -= length;
        }
    }
}

void appendNotes(TMidiPlayNoteList &list, const TMidiPlayNoteList &other)
{
    list.append(other);
}

void appendNoteCopies(TMidiPlayNoteList &list, const TMidiPlayNoteList &other)
{
    list.append(other);
}

void prependNotes(TMidiPlayNoteList &list, const TMidiPlayNoteList &other)
{
    list = other + list;
}

void insertNotes(TMidiPlayNoteList &list, int index, const TMidiPlayNoteList &other)
{
    // at advances with each insert so that the notes of other keep their order.
    int at = qBound(0, index, list.size());
    for (const TMidiPlayNote &note : other)
        list.insert(at++, note);
}

TMidiPlayNoteList firstNoteList(const TMidiPlayNoteList &list)
{
    TMidiPlayNoteList out;
    if (!list.isEmpty())
        out.append(list.first());
    return out;
}

// ---- queries --------------------------------------------------------------------------------------

int firstSoundingIndex(const TMidiPlayNoteList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isSounding())
            return i;
    return -1;
}

int firstRestIndex(const TMidiPlayNoteList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isRest())
            return i;
    return -1;
}

int firstTupletIndex(const TMidiPlayNoteList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isTupletNote())
            return i;
    return -1;
}

int firstNoteNumber(const TMidiPlayNoteList &list)
{
    // Returns the first entry's number even when it is a rest (noteNum 0), and 0 for an empty
    // list.
    return list.isEmpty() ? 0 : list.first().noteNum;
}

int countNotesAbove(const TMidiPlayNoteList &list, int number)
{
    int n = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && note.noteNum > number)
            ++n;
    return n;
}

int countNotesBelow(const TMidiPlayNoteList &list, int number)
{
    int n = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && note.noteNum < number)
            ++n;
    return n;
}

// Non-sounding entries count as index 2.
int countAccidental(const TMidiPlayNoteList &list, int accidentalIndex)
{
    int n = 0;
    for (const TMidiPlayNote &note : list)
        if (note.accidental() == accidentalIndex)
            ++n;
    return n;
}

int highestNoteIndex(const TMidiPlayNoteList &list)
{
    if (list.isEmpty())
        return -1;
    // Ties keep the earliest note. With no sounding note the result is 0, the index of a
    // non-sounding entry, and highestNoteNumber then returns that entry's noteNum. lowestNoteIndex
    // works the same way.
    int best = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isSounding() && (best < 0 || list.at(i).noteNum > list.at(best).noteNum))
            best = i;
    return best < 0 ? 0 : best;
}

int highestNoteNumber(const TMidiPlayNoteList &list)
{
    const int i = highestNoteIndex(list);
    return i < 0 ? 0 : list.at(i).noteNum;
}

int lowestNoteIndex(const TMidiPlayNoteList &list)
{
    if (list.isEmpty())
        return -1;
    int best = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isSounding() && (best < 0 || list.at(i).noteNum < list.at(best).noteNum))
            best = i;
    return best < 0 ? 0 : best;
}

int lowestNoteNumber(const TMidiPlayNoteList &list)
{
    const int i = lowestNoteIndex(list);
    return i < 0 ? 0 : list.at(i).noteNum;
}

int pitchSpan(const TMidiPlayNoteList &list)
{
    // Without this check both extremes would fall back to entry 0.
    if (firstSoundingIndex(list) < 0)
        return 0;
    return highestNoteNumber(list) - lowestNoteNumber(list);
}

int octaveSpan(const TMidiPlayNoteList &list)
{
    const int span = pitchSpan(list);
    // Rounds up to whole octaves: 12 gives 1, 13 gives 2.
    return span > 0 ? (span + 11) / 12 : 0;
}

namespace midiplaynote_detail {
// Lengths of the tied runs that a note without a tie closes; a run still open at the end is left out.
QList<int> tiedRunLengths(const TMidiPlayNoteList &list)
{
    QList<int> runs;
    int sum = 0;
    for (const TMidiPlayNote &note : list) {
        // Markers and duration-0 chord notes neither add to a run nor close it. A tied quarter, a
        // quarter and a tied half give one run of two quarters; the open half is left out.
        if (note.callBack || note.duration == 0)
            continue;
        sum += note.ticks();
        if (!note.tied) {
            runs << sum;
            sum = 0;
        }
    }
    return runs;
}
} // namespace midiplaynote_detail

int longestTiedLength(const TMidiPlayNoteList &list)
{
    int best = 0;
    for (int run : tiedRunLengths(list))
        best = qMax(best, run);
    return best;
}

int shortestTiedLength(const TMidiPlayNoteList &list)
{
    // Returns 0 when no run is closed.
    int best = 0;
    for (int run : tiedRunLengths(list))
        if (best == 0 || run < best)
            best = run;
    return best;
}

int shortestNoteLength(const TMidiPlayNoteList &list)
{
    int best = 0;
    for (const TMidiPlayNote &note : list) {
        if (note.callBack || note.duration <= 0)
            continue;
        const int t = note.ticks();
        if (best == 0 || t < best)
            best = t;
    }
    return best;
}

TPitchList notePitches(const TMidiPlayNoteList &list)
{
    TPitchList out;
    // Collects distinct pitches in first-seen order.
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && !out.contains(note.pitch()))
            out << note.pitch();
    return out;
}

QList<int> distinctLengths(const TMidiPlayNoteList &list)
{
    QList<int> out;
    for (const TMidiPlayNote &note : list) {
        // Rests and zero-duration chord notes are included; the result is sorted ascending.
        if (note.callBack)
            continue;
        const int t = note.TDuration::ticks();
        if (!out.contains(t))
            out << t;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> rhythmPositions(const TMidiPlayNoteList &list)
{
    QList<int> out;
    int total = 0;
    for (const TMidiPlayNote &note : list) {
        // Middle and end notes of a tuplet are skipped, because its start note adds the span of
        // the whole tuplet.
        if (note.callBack || note.tupletPosition == TDuration::npMiddle || note.tupletPosition == TDuration::npEnd)
            continue;
        // Records the position before each counted note except the first, then the end: quarter,
        // quarter, half gives q, 2q and 2q + h.
        if (total > 0)
            out << total;
        if (note.tupletPosition == TDuration::npOnly)
            total += note.TDuration::ticks();
        else if (note.tupletPosition == TDuration::npStart)
            total += note.tupletSpanTicks();
        else
            total += note.baseTicks();
    }
    if (total > 0)
        out << total;
    return out;
}

bool isStrictlyAscending(const TMidiPlayNoteList &list)
{
    // noteNum is compared on every entry, rests (noteNum 0) included. An empty or one-note list
    // counts as ascending.
    for (int i = 1; i < list.size(); ++i)
        if (list.at(i).noteNum <= list.at(i - 1).noteNum)
            return false;
    return true;
}

bool allSameDuration(const TMidiPlayNoteList &list)
{
    // Each entry is compared with the first on value, dots and tuplet.
    for (int i = 1; i < list.size(); ++i) {
        const TMidiPlayNote &a = list.first();
        const TMidiPlayNote &b = list.at(i);
        if (a.duration != b.duration || a.dotted != b.dotted || !a.sameTuplet(b))
            return false;
    }
    return true;
}

bool notesPreferSharps(const TMidiPlayNoteList &list, bool defaultValue)
{
    // The first entry whose accidental is not 2 decides.
    for (const TMidiPlayNote &note : list) {
        const int acc = note.accidental();
        if (acc != 2)
            return acc > 2;
    }
    return defaultValue;
}

TMidiPlayNoteList notesAbove(const TMidiPlayNoteList &list, int number)
{
    TMidiPlayNoteList out;
    for (const TMidiPlayNote &note : list)
        if (note.noteNum > number)
            out << note;
    return out;
}

TMidiPlayNoteList notesBelow(const TMidiPlayNoteList &list, int number)
{
    TMidiPlayNoteList out;
    // There is no isSounding test here, so a rest (noteNum 0) falls below any positive number.
    for (const TMidiPlayNote &note : list)
        if (note.noteNum < number)
            out << note;
    return out;
}

int indexOfNoteNumber(const TMidiPlayNoteList &list, int number, bool byPitchClass)
{
    for (int i = 0; i < list.size(); ++i) {
        const int n = list.at(i).noteNum;
        // Pitch classes use a non-negative remainder, so 60 matches 72 and 48.
        if (byPitchClass ? ((n % 12 + 12) % 12 == (number % 12 + 12) % 12) : n == number)
            return i;
    }
    return -1;
}

int indexOfPitch(const TMidiPlayNoteList &list, const TPitch &pitch, bool byNameOnly)
{
    for (int i = 0; i < list.size(); ++i) {
        const TMidiPlayNote &note = list.at(i);
        // byNameOnly ignores the octave.
        if (byNameOnly ? note.noteName == pitch.noteName : note.pitch() == pitch)
            return i;
    }
    return -1;
}

int findDuration(const TMidiPlayNoteList &list, int value, int dots, bool isRest)
{
    for (int i = 0; i < list.size(); ++i) {
        const TMidiPlayNote &note = list.at(i);
        // Markers never match, and a rest matches only when isRest is set, along with value and
        // dots.
        if (!note.callBack && note.duration == value && note.dotted == dots && note.rest == isRest)
            return i;
    }
    return -1;
}

QString pitchNamesText(const TMidiPlayNoteList &list)
{
    QStringList names;
    // Rests are listed too, under the name of nnNone.
    for (const TMidiPlayNote &note : list)
        names << TNoteDesc::name(note.noteName) + QString::number(note.octave);
    return names.join(QLatin1Char(','));
}

// ---- edits ----------------------------------------------------------------------------------------

void setNotesChannel(TMidiPlayNoteList &list, int channel)
{
    for (TMidiPlayNote &note : list)
        note.channel = channel;
}

void replaceChannel(TMidiPlayNoteList &list, int from, int to)
{
    for (TMidiPlayNote &note : list)
        if (note.channel == from)
            note.channel = to;
}

void setDurationValues(TMidiPlayNoteList &list, int value)
{
    // Entries with duration 0 are left alone, so chords stay together.
    for (TMidiPlayNote &note : list)
        if (note.duration != 0)
            note.duration = value;
}

void setAllDurationValues(TMidiPlayNoteList &list, int value)
{
    // Every non-marker entry changes, chord notes included, so a block chord becomes a run of
    // separate notes.
    for (TMidiPlayNote &note : list)
        if (!note.callBack)
            note.duration = value;
}

void setAllPitches(TMidiPlayNoteList &list, int number, bool preferSharps)
{
    // Rests and markers keep their state; each sounding note is respelled from the number.
    for (TMidiPlayNote &note : list)
        if (note.isSounding())
            note.setNoteNumber(number, preferSharps);
}

void reverseNotes(TMidiPlayNoteList &list)
{
    std::reverse(list.begin(), list.end());
}

void appendMirror(TMidiPlayNoteList &list)
{
    // Appends the notes from the second-to-last back to the first, so A B C becomes A B C B A. A
    // list of one note or none is unchanged.
    for (int i = list.size() - 2; i >= 0; --i)
        list.append(TMidiPlayNote(list.at(i)));
}

void sortByPitch(TMidiPlayNoteList &list)
{
    // Rests and markers go after the sounding notes, keeping their order.
    std::stable_sort(list.begin(), list.end(), [](const TMidiPlayNote &a, const TMidiPlayNote &b) {
        if (a.isSounding() != b.isSounding())
            return a.isSounding();
        return a.isSounding() && pitchLess(a, b);
    });
}

void sortByPitchDescending(TMidiPlayNoteList &list)
{
    // Works like sortByPitch with the pitch order reversed; non-sounding entries still go last.
    std::stable_sort(list.begin(), list.end(), [](const TMidiPlayNote &a, const TMidiPlayNote &b) {
        if (a.isSounding() != b.isSounding())
            return a.isSounding();
        return a.isSounding() && pitchLess(b, a);
    });
}
