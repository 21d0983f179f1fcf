/*
 * Small in-place edits and checks on note lists, used when the catalogues build chords, runs and
 * return passages.
 */
#include "records/catalogue/notelistuse.h"

#include <algorithm>

namespace cataloguenotes {

int firstSoundingIndex(const TMidiPlayNoteList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).isSounding())
            return i;
    return -1;
}

void makeChord(TMidiPlayNoteList &list, bool broken, bool ascending, int value)
{
    if (broken) {
        if (!ascending)
            reverseNotes(list);
        for (TMidiPlayNote &note : list)
            if (!note.callBack)
                note.duration = value;
        return;
    }
    // Block chord: zero-length notes sound together and the last note carries the whole value;
    // callback markers keep their durations.
    for (TMidiPlayNote &note : list)
        if (!note.callBack)
            note.duration = 0;
    if (!list.isEmpty())
        list.last().duration = value;
}

void reverseNotes(TMidiPlayNoteList &list)
{
    std::reverse(list.begin(), list.end());
}

void appendReturnNotes(TMidiPlayNoteList &list)
{
    // Walks back from the second-last note, e.g. notes a,b,c become a,b,c,b,a; lists of fewer than
    // two notes stay unchanged.
    for (int i = list.size() - 2; i >= 0; --i)
        list.append(list.at(i));
}

void setDurationValues(TMidiPlayNoteList &list, int value)
{
    // Chord members of length zero stay zero, so a block chord keeps its shape.
    for (TMidiPlayNote &note : list)
        if (note.duration != 0)
            note.duration = value;
}

bool isStrictlyAscending(const TMidiPlayNoteList &list)
{
    for (int i = 1; i < list.size(); ++i)
        if (list.at(i).noteNum <= list.at(i - 1).noteNum)
            return false;
    return true;
}

} // namespace cataloguenotes
