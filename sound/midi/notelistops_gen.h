#pragma once
// Note-list operations the melody and rhythm generators need: the rhythm-letter language (one letter
// per note value, lower case for rests), duration and tuplet queries, octave moves, key-to-key
// transposition and fitting a list into the range of a clef.
#include "sound/midi/midiplaynote.h"
#include "theory/key.h"

#include <QList>
#include <QString>

// Clears the list and fills it from rhythm letters: W M C Q S D B (whole to 32nd and breve), lower case
// for rests, "." dots the value before; TTT/KKK/LLL are eighth-, quarter- and half-note triplets and
// HH/GG eighth and sixteenth duplets (lower case: rests); "T<value>:<actual>:<normal>" and one
// further character open a tuplet. Notes are snare notes (38) on channel 10; other characters are skipped.
void parseRhythmLetters(TMidiPlayNoteList &list, const QString &text);
// The list's values as rhythm letters; a tuplet group is opened by "T%1:%2:%3" and a blank.
QString notesToRhythmLetters(const TMidiPlayNoteList &list);

// Whether every note has the first note's value, dots and tuplet (rests not told apart); true for one
// note and for none.
bool allSameDuration(const TMidiPlayNoteList &list);
// The distinct lengths in ticks (tuplet ratio applied) of the notes that are not callback markers.
QList<int> distinctNoteLengths(const TMidiPlayNoteList &list);
int indexOfFirstRest(const TMidiPlayNoteList &list);
int indexOfFirstTupletNote(const TMidiPlayNoteList &list);
// Tick positions at which the rhythmic units end: a note outside a tuplet, a lone tuplet note or a
// whole tuplet group (taken on its first note) each make one unit.
QList<int> unitEndTicks(const TMidiPlayNoteList &list);

// Moves every sounding note one octave; refused as a whole (false) when a note would leave 0..127.
bool octaveUp(TMidiPlayNoteList &list);
bool octaveDown(TMidiPlayNoteList &list);
// Up (positive) or down (negative) by whole octaves; refused steps are skipped.
void shiftOctaves(TMidiPlayNoteList &list, int count);
// Moves the sounding notes from one key to the other, keeping each note's scale degree.
void transposeToKey(TMidiPlayNoteList &list, const TKeySignature &from, const TKeySignature &to, TTonality tonality);
// Shifts the list by whole octaves into the range of the clef code (treble 60-81, bass 40-60, alto
// 50-71, tenor 47-67); returns the octaves moved (positive up). A code without a range moves nothing.
int fitToVoiceRange(TMidiPlayNoteList &list, int clef);
