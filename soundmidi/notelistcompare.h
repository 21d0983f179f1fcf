#pragma once
// An answer's notes against the expected ones: note by note, note by note with the whole answer
// displaced by octaves, and as unordered chords; with the verdicts and the octave message.
#include "soundmidi/midiplaynote.h"

#include <QString>

class TMidiPlayComparePitch
{
public:
    bool onlySpellingWrong() const;
    bool onlyOctaveWrong() const;
    // "1 octave too high." ... (context "TMidiPlayComparePitch"); empty for no offset.
    QString octaveText() const;

    bool byNoteNumber = true;
    bool skipFirst = false;
    int spellingWrong = 0;
    int extraNotes = 0;
    int wrong = 0;
    int total = 0;
    int exact = 0;
    int octaveWrong = 0;
    int octaveOffset = 0;
};

// The expected list comes first; the counts add to the record given.
bool comparePitches(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &answer, TMidiPlayComparePitch &record);
bool comparePitchesAnyOctave(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &answer,
                             TMidiPlayComparePitch &record);
bool compareChordPitches(const TMidiPlayNoteList &expected, const TMidiPlayNoteList &answer,
                         TMidiPlayComparePitch &record);
bool notesEqual(const TMidiPlayNoteList &a, const TMidiPlayNoteList &b, bool byNumber);
