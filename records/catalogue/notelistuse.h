#pragma once
// The few note-list operations the catalogues play and check their notes with.
#include "sound/midi/midiplaynote.h"

namespace cataloguenotes {

// Position of the first sounding note (not a rest or callback marker); -1 when none.
int firstSoundingIndex(const TMidiPlayNoteList &list);
// Block chord: every note but markers gets value 0 and the last note the value. Broken: reversed first
// when not ascending, then every note but markers gets the value.
void makeChord(TMidiPlayNoteList &list, bool broken, bool ascending, int value);
void reverseNotes(TMidiPlayNoteList &list);
// Appends copies of the notes from the second-last back to the first.
void appendReturnNotes(TMidiPlayNoteList &list);
// Every note whose value is not 0 gets the new value.
void setDurationValues(TMidiPlayNoteList &list, int value);
// Each note's number above the previous one's; fewer than two notes count as ascending.
bool isStrictlyAscending(const TMidiPlayNoteList &list);

} // namespace cataloguenotes
