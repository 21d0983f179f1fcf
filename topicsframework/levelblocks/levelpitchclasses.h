#pragma once
// Two small column blocks: twelve pitch-class flags (columns NOTE_C ... NOTE_B or PITCH_C ...
// PITCH_B, chosen by the owning level) and the STARTING_PITCH that says how a question's key is
// established before it is played (0 tonic chord, 1 tonic note, 2 perfect cadence).
#include "theory/notename.h"

class TSqlQuery;

class TLevelPitchClasses
{
public:
    TLevelPitchClasses();

    void readFields(const TSqlQuery &query, bool pitchColumns);
    void bindFields(TSqlQuery &query, bool pitchColumns) const;
    int count() const;
    static TNoteName noteNameOf(int pitchClass);
    // The note name of a set pitch class at random; nnNone without a draw when none is set.
    TNoteName randomNoteName() const;

    bool pitchClasses[12];
};

class TLevelStartingPitch
{
public:
    enum { TonicChord = 0, TonicNote = 1, PerfectCadence = 2 };

    void clear() { value = 0; }
    // The swap flag exchanges 0 and 1 between the stored and the held value.
    void readFields(const TSqlQuery &query, bool swap);
    void bindFields(TSqlQuery &query, bool swap) const;

    int value = 0;
};
