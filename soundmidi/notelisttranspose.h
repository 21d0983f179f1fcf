#pragma once
// Moving note lists: by semitones, octaves, intervals, from key to key, onto a starting pitch or a
// scale degree, respelling in a key, and fitting a list into a pitch range or a clef's range. Only
// sounding notes change unless said otherwise. Octave moves are refused as a whole when a note would
// leave the MIDI numbers 0-127.
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/pitchrange.h"

void transposeBySemitones(TMidiPlayNoteList &list, int semitones);
bool octaveUp(TMidiPlayNoteList &list);
bool octaveDown(TMidiPlayNoteList &list);
void shiftOctaves(TMidiPlayNoteList &list, int count);
void transposeByInterval(TMidiPlayNoteList &list, TIntervalName interval, TDirection direction);
// False when some note would need a double flat or double sharp.
bool canTransposeByInterval(const TMidiPlayNoteList &list, TIntervalName interval, TDirection direction);
// Keeps the notes' scale degrees (a raised fourth stays a raised fourth).
void transposeToKey(TMidiPlayNoteList &list, const TKeySignature &from, const TKeySignature &to, TTonality tonality);
void transposeToKey(TMidiPlayNoteList &list, const TKey &from, const TKey &to);
// Moves the list so that its first sounding note becomes the pitch; returns where C goes by that move.
TNoteName transposeToStartPitch(TMidiPlayNoteList &list, const TPitch &pitch);
// Moves a list written in C major onto a major key chosen for the starting pitch; returns its signature.
TKeySignature transposeToScaleDegree(TMidiPlayNoteList &list, const TPitch &pitch, const TScaDeg &degree);
void transposeToKeyDegree(TMidiPlayNoteList &list, const TKey &key, const TScaDeg &degree);
void respellInKey(TMidiPlayNoteList &list, const TKey &key);
void applyKeySignature(TMidiPlayNoteList &list, const TKeySignature &signature, TTonality tonality);
void copyAccidentals(TMidiPlayNoteList &list, const TMidiPlayNoteList &other);

// ---- ranges and clefs (clef codes 0 treble, 1 bass, 2 alto, 3 tenor; 4 none) ----------------------
void countOutsideRange(const TMidiPlayNoteList &list, int &asIs, int &octaveHigher, int &octaveLower, int low,
                       int high);
// Returns the net octaves moved (positive up).
int fitToRange(TMidiPlayNoteList &list, int low, int high);
int fitToClefRange(TMidiPlayNoteList &list, int clef);
int fitToPitchRange(TMidiPlayNoteList &list, const TPitchRange &range);
int clefMiddleNote(int clef);
int countInClefRange(const TMidiPlayNoteList &list, int clef);
int clefDistance(const TMidiPlayNoteList &list, int clef);
void shiftTowardClefRange(TMidiPlayNoteList &list, int clef);
int bestClefForNotes(const TMidiPlayNoteList &list, bool allowBass, bool allowTenor, bool allowAlto, bool allowTreble);
