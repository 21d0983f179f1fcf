#pragma once
// Note lists that drills play the same way every time: chords in six play styles, the next inversion
// of a chord, the short figures that establish a key, and the clicks of the metronome and count-in
// (drum notes on channel 10 laid out from a time signature).
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/timesigtype.h"

void makeChord(TMidiPlayNoteList &list, bool broken, bool ascending, int value);
void makeBlockChord(TMidiPlayNoteList &list);
TMidiPlayNoteList blockChordCopy(const TMidiPlayNoteList &list);
// 0 block, 1 broken, 2 broken-rest-block, 3 block-rest-broken, 4 block-rest-broken-rest-block,
// 5 broken-rest-block-rest-broken.
void applyChordPlayStyle(TMidiPlayNoteList &list, int style);
TMidiPlayNoteList chordPlayStyleCopy(const TMidiPlayNoteList &list, int style);
void invertChord(TMidiPlayNoteList &list);
// Type 0 tonic triad, 1 tonic note, 2 V-I, 3 V7-I. Returns minus the figure's length in notation
// ticks (9600 to a whole note).
int buildKeyCadence(TMidiPlayNoteList &list, const TKey &key, int type, bool trailingRest, int value);
TMidiPlayNoteList metronomePattern(TTimeSig timeSig, int bars, int strongNote, int weakNote);
TMidiPlayNoteList countInPattern(TTimeSig timeSig, int bars, int note);
