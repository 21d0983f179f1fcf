#pragma once
// Note-list queries the melody and rhythm generators need: lengths, rests and tuplets, rhythmic units,
// and fitting a list into the range of a clef.
#include "soundmidi/midiplaynote.h"

#include <QList>
#include <QString>

// The distinct lengths in ticks (tuplet ratio applied) of the notes that are not callback markers.
QList<int> distinctNoteLengths(const TMidiPlayNoteList &list);
int indexOfFirstRest(const TMidiPlayNoteList &list);
int indexOfFirstTupletNote(const TMidiPlayNoteList &list);
// Tick positions at which the rhythmic units end: a note outside a tuplet, a lone tuplet note or a
// whole tuplet group (taken on its first note) each make one unit.
QList<int> unitEndTicks(const TMidiPlayNoteList &list);

// Shifts the list by whole octaves into the range of the clef code (treble 60-81, bass 40-60, alto
// 50-71, tenor 47-67); returns the octaves moved (positive up). A code without a range moves nothing.
int fitToVoiceRange(TMidiPlayNoteList &list, int clef);
