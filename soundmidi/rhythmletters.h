#pragma once
// Rhythm letters: one letter per note value, upper case a note and lower case a rest (B W M C Q S D
// for breve to thirty-second), "." dots, and the groups GG, HH, KKK, LLL, TTT and general tuplets
// "T8:5:4 ". Read into snare-drum notes (note 38 on channel 10) through the play-string reader.
#include "soundmidi/midiplaynote.h"

#include <QString>

void parseRhythmLetters(TMidiPlayNoteList &list, const QString &text);
// The letters of the notes' values; a general tuplet is followed by a blank, which the reader
// skips. Values without a letter (0 and 64) write nothing.
QString notesToRhythmLetters(const TMidiPlayNoteList &list);
