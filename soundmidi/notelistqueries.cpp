/*
 * Answers timing questions about a note list and moves a list into a clef's range. Lengths come in
 * two forms: plainTicks ignores the tuplet ratio and ratioTicks applies it. unitEndTicks mixes the
 * two so that a tuplet group counts once, at its full span. fitToVoiceRange shifts by octaves
 * through octaveUp and octaveDown and stops as soon as one of them refuses.
 */
#include "soundmidi/notelistqueries.h"

#include "soundmidi/notelisttranspose.h"

#include <algorithm>

namespace notelistqueries_detail {

int plainTicks(const TMidiPlayNote &note)
{
    return note.baseTicks();
}

int ratioTicks(const TMidiPlayNote &note)
{
    // The cast selects TDuration::ticks, which applies the tuplet ratio, instead of
    // TMidiPlayNote's own ticks.
    return static_cast<const TDuration &>(note).ticks();
}

const int clefLow[] = {60, 40, 50, 47};
const int clefHigh[] = {81, 60, 71, 67};

int countOutside(const TMidiPlayNoteList &list, int shift, int low, int high)
{
    int n = 0;
    for (const TMidiPlayNote &note : list)
        if (note.isSounding() && (note.noteNum + shift < low || note.noteNum + shift > high))
            ++n;
    return n;
}

} // namespace notelistqueries_detail

using namespace notelistqueries_detail;

QList<int> distinctNoteLengths(const TMidiPlayNoteList &list)
{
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
    QList<int> ends;
    int total = 0;
    for (const TMidiPlayNote &note : list) {
        if (note.callBack || note.tupletPosition == TDuration::npMiddle || note.tupletPosition == TDuration::npEnd)
            continue;
        // Each unit first appends the running total, which is the end of the previous unit, and
        // then adds its own length. Two plain quarters give 256 and 512.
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
    // Each round counts the notes outside the range as they are, an octave up and an octave down,
    // and moves only while that lowers the count. When all three counts equal every sounding note,
    // the first note's side of the range picks the direction. Treble with 36 and 40: all counts
    // are 2 and 36 is below 60, so it moves up; at 48 and 52 an octave up fits both, so it moves
    // up again and returns 2.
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
