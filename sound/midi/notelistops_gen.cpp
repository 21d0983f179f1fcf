/*
 * Translates rhythm letters to and from note lists by way of the play-string reader. It also
 * answers duration and tuplet questions about a list, and moves lists by octaves, between keys and
 * into clef ranges. The parser only builds a play string, so dots and tuplet positions come from
 * appendPlayString. The octave moves check every sounding note before changing any, and
 * shiftOctaves and fitToVoiceRange build on them.
 */
#include "sound/midi/notelistops_gen.h"

#include "sound/midi/playstring.h"
#include "theory/interval.h"

#include <algorithm>

namespace notelistops_gen_detail {

// Maps a letter of either case to the duration code notes use; 0 means not a value letter.
// valueLetter is its inverse.
int letterValue(QChar c)
{
    switch (c.toUpper().unicode()) {
    case 'B': return 5;
    case 'W': return 1;
    case 'M': return 2;
    case 'C': return 4;
    case 'Q': return 8;
    case 'S': return 16;
    case 'D': return 32;
    default: return 0;
    }
}

QChar valueLetter(int value)
{
    switch (value) {
    case 5: return QLatin1Char('B');
    case 1: return QLatin1Char('W');
    case 2: return QLatin1Char('M');
    case 4: return QLatin1Char('C');
    case 8: return QLatin1Char('Q');
    case 16: return QLatin1Char('S');
    case 32: return QLatin1Char('D');
    default: return QChar();
    }
}

// Whether the text holds `count` letters equal (case-insensitively) to `letter` from `pos` on.
bool groupAt(const QString &text, int pos, QChar letter, int count)
{
    if (pos + count > text.size())
        return false;
    for (int i = 0; i < count; ++i)
        if (text.at(pos + i).toUpper() != letter)
            return false;
    return true;
}

const QString snare = QStringLiteral("N38");

int plainTicks(const TMidiPlayNote &note)
{
    return note.baseTicks();
}

// Calls the TDuration version on purpose, not TMidiPlayNote::ticks, which truncates exactTicks and
// gives 0 for markers.
int ratioTicks(const TMidiPlayNote &note)
{
    return static_cast<const TDuration &>(note).ticks();
}

const int clefLow[] = {60, 40, 50, 47};
const int clefHigh[] = {81, 60, 71, 67};

// Counts sounding notes that would fall outside low..high if every note moved by shift semitones.
int countOutside(const TMidiPlayNoteList &list, int shift, int low, int high)
{
    int n = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && (note.noteNum + shift < low || note.noteNum + shift > high))
            ++n;
    return n;
}

} // namespace notelistops_gen_detail

using namespace notelistops_gen_detail;

void parseRhythmLetters(TMidiPlayNoteList &list, const QString &text)
{
    // Channel 10 and octave 5 open the generated string. current holds the value last written with
    // L, so a run of same-valued letters costs one L token.
    QString play = QStringLiteral("X10 O5");
    int current = 0;
    int pos = 0;
    const int end = text.size();
    // Writes one fixed tuplet group. The case of its first letter makes the whole group notes or
    // rests. current is reset because the group's T token changed the reader's length, so the next
    // plain letter must write its L again.
    auto group = [&](const char *tuplet, int count) {
        const bool rest = text.at(pos).isLower();
        play += QLatin1String(tuplet);
        for (int i = 0; i < count; ++i)
            play += rest ? QStringLiteral("R") : snare;
        play += QLatin1Char(' ');
        pos += count;
        current = 0;
    };
    while (pos < end) {
        const QChar c = text.at(pos);
        const QChar upper = c.toUpper();
        // The dot follows the note before it, where the play-string reader collects it.
        if (c == QLatin1Char('.')) {
            play += QLatin1Char('.');
            ++pos;
        } else if (upper == QLatin1Char('G') && groupAt(text, pos, upper, 2)) {
            group("T16:2:3 ", 2);
        } else if (upper == QLatin1Char('H') && groupAt(text, pos, upper, 2)) {
            group("T8:2:3 ", 2);
        } else if (upper == QLatin1Char('K') && groupAt(text, pos, upper, 3)) {
            group("T4:3:2 ", 3);
        } else if (upper == QLatin1Char('L') && groupAt(text, pos, upper, 3)) {
            group("T2:3:2 ", 3);
        } else if (upper == QLatin1Char('T') && groupAt(text, pos, upper, 3)) {
            group("T8:3:2 ", 3);
        } else if (upper == QLatin1Char('T')) {
            ++pos;
            const int base = readNumber(text, pos, end, 0);
            if (pos < end)
                ++pos;
            const int actual = readNumber(text, pos, end, 0);
            if (pos < end)
                ++pos;
            const int normal = readNumber(text, pos, end, 0);
            if (pos < end)
                ++pos;
            play += QStringLiteral("T%1:%2:%3 ").arg(base).arg(actual).arg(normal);
            current = base;
        } else if (const int value = letterValue(c); value != 0) {
            if (value != current) {
                play += QStringLiteral("L%1").arg(value);
                current = value;
            }
            // Upper case sounds the snare and lower case rests: "CCq" yields "X10 O5L4N38N38L8R".
            play += c.isUpper() ? snare : QStringLiteral("R");
            ++pos;
        } else {
            // A letter that begins no full group, or any other character, is skipped.
            ++pos;
        }
    }
    list.clear();
    appendPlayString(list, play, false);
    // The percussion note sounds in the player's octave 5 whatever its number.
    for (TMidiPlayNote &note : list)
        if (note.isSounding())
            note.octave = 5;
}

// Markers and notes whose value has no letter are left out, though a group start writes its T
// token before that check. Rests come out lower case, dots as '.', ties as '_'.
QString notesToRhythmLetters(const TMidiPlayNoteList &list)
{
    QString out;
    for (const TMidiPlayNote &note : list) {
        if (note.callBack)
            continue;
        if (note.tupletBase != -1 && note.tupletPosition == TDuration::npStart)
            out += QStringLiteral("T%1:%2:%3 ").arg(note.tupletBase).arg(note.tupletLeft).arg(note.tupletRight);
        const QChar letter = valueLetter(note.duration);
        if (letter.isNull())
            continue;
        out += note.rest ? letter.toLower() : letter;
        out += QString(note.dotted, QLatin1Char('.'));
        if (note.tied)
            out += QLatin1Char('_');
    }
    return out;
}

bool allSameDuration(const TMidiPlayNoteList &list)
{
    // Fewer than two notes count as uniform. Markers are compared too, on value, dots and tuplet
    // numbers only.
    if (list.size() < 2)
        return true;
    const TMidiPlayNote &first = list.first();
    for (const TMidiPlayNote &note : list)
        if (note.duration != first.duration || note.dotted != first.dotted || note.tupletBase != first.tupletBase
            || note.tupletLeft != first.tupletLeft || note.tupletRight != first.tupletRight)
            return false;
    return true;
}

QList<int> distinctNoteLengths(const TMidiPlayNoteList &list)
{
    // Lengths are kept once each and sorted ascending: quarter, eighth, quarter gives two entries.
    QList<int> lengths;
    for (const TMidiPlayNote &note : list) {
        if (note.callBack)
            continue;
        const int ticks = ratioTicks(note);
        if (!lengths.contains(ticks))
            lengths.append(ticks);
    }
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

int indexOfFirstRest(const TMidiPlayNoteList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isRest())
            return i;
    return -1;
}

int indexOfFirstTupletNote(const TMidiPlayNoteList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isTupletNote())
            return i;
    return -1;
}

QList<int> unitEndTicks(const TMidiPlayNoteList &list)
{
    // Middle and end tuplet notes are skipped because the group's start adds the whole span. The
    // running total is pushed before each unit and once after the loop, so the list holds
    // cumulative end positions.
    QList<int> ends;
    int total = 0;
    for (const TMidiPlayNote &note : list) {
        if (note.callBack || note.tupletPosition == TDuration::npMiddle || note.tupletPosition == TDuration::npEnd)
            continue;
        if (total > 0)
            ends.append(total);
        if (note.tupletPosition == TDuration::npOnly)
            total += ratioTicks(note);
        else if (note.tupletPosition == TDuration::npStart)
            total += note.tupletSpanTicks();
        else
            total += plainTicks(note);
    }
    if (total > 0)
        ends.append(total);
    return ends;
}

bool octaveUp(TMidiPlayNoteList &list)
{
    for (const TMidiPlayNote &note : qAsConst(list))
        if (note.isSounding() && note.noteNum > 115)
            return false;
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        note.noteNum += 12;
        ++note.octave;
    }
    return true;
}

bool octaveDown(TMidiPlayNoteList &list)
{
    for (const TMidiPlayNote &note : qAsConst(list))
        if (note.isSounding() && note.noteNum < 12)
            return false;
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding())
            continue;
        note.noteNum -= 12;
        --note.octave;
    }
    return true;
}

void shiftOctaves(TMidiPlayNoteList &list, int count)
{
    for (int i = 0; i < qAbs(count); ++i) {
        if (count > 0)
            octaveUp(list);
        else
            octaveDown(list);
    }
}

void transposeToKey(TMidiPlayNoteList &list, const TKeySignature &from, const TKeySignature &to, TTonality tonality)
{
    const TKey source(tonality, from);
    const TKey target(tonality, to);
    // The semitone distance between the tonics, folded into -11..11. It moves each noteNum and
    // picks the interval direction for notes the keys cannot spell by degree.
    int move = target.tonicPitchClass() - source.tonicPitchClass();
    if (move > 11)
        move -= 12;
    if (move < -11)
        move += 12;
    if (move == 0)
        return;
    for (TMidiPlayNote &note : list) {
        if (!note.isSounding() || note.noteName == TNoteNameClass::nnNone)
            continue;
        TNoteName name = TNoteNameClass::nnNone;
        // A diatonic note takes the target's note on the same degree. A chromatic note reapplies
        // its offset from the degree note of its natural letter. Failing that, it is spelt by
        // interval, and as a last resort it keeps its old name.
        const int degree = source.degreeOfNote(note.noteName);
        if (degree > 0) {
            name = target.degreeNote(degree);
        } else {
            const TScaDeg natural = source.scaleDegree(naturalNoteName(note.noteName));
            if (natural.scaleDegree > 0) {
                const int steps = int(note.noteName) - int(source.degreeNote(natural.scaleDegree));
                name = target.noteName(TScaDeg(natural.scaleDegree, steps));
            }
            if (name == TNoteNameClass::nnNone)
                name = noteNameByInterval(note.noteName, intervalFromSemitones(move),
                                          move > 0 ? TDirectionClass::dirUp : TDirectionClass::dirDown);
        }
        const int number = note.noteNum + move;
        if (name == TNoteNameClass::nnNone)
            name = note.noteName;
        note.noteName = name;
        note.noteNum = number;
        note.octave = octaveFor(number, name);
    }
}

int fitToVoiceRange(TMidiPlayNoteList &list, int clef)
{
    if (clef < 0 || clef > 3)
        return 0;
    const int low = clefLow[clef];
    const int high = clefHigh[clef];
    int sounding = 0;
    for (const TMidiPlayNote &note : qAsConst(list))
        if (note.isSounding() && note.noteNum >= 0)
            ++sounding;
    int moved = 0;
    // Each round compares the notes outside the range as is (i), an octave up (j) and an octave
    // down (k). It stops when nothing is outside or no move helps, and runs at most ten rounds.
    // When all three counts equal the sounding count, the list still moves, up if the first note
    // lies below the range.
    for (int round = 0; round < 10; ++round) {
        const int i = countOutside(list, 0, low, high);
        const int j = countOutside(list, 12, low, high);
        const int k = countOutside(list, -12, low, high);
        if (i == 0 || !(j < i || k < i || (i == j && j == k && k == sounding)))
            break;
        bool up;
        if (i == j && j == k)
            up = !list.isEmpty() && list.first().noteNum < low;
        else
            up = j < i && j < k;
        if (up ? !octaveUp(list) : !octaveDown(list))
            break;
        moved += up ? 1 : -1;
    }
    return moved;
}
