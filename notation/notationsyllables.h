#pragma once
// The solfege syllables a part shows under its notes: the school's syllable set, whether it is in use, and
// how the syllables of a chord are laid out (side by side or stacked, lowest first or highest first).
#include "records/catalogue/solfegesyllables.h"

#include <QString>

class TNotationSyllables
{
public:
    // The syllable of a note name: by its letter in fixed do, by its degree above the tonic in movable
    // do; a raised or lowered degree takes the sharp or flat form where the set has one.
    QString syllableOfNote(int noteName) const;
    // Brings the set up to date before a layout (the set is a value; nothing to fetch).
    void refresh() {}

    bool operator==(const TNotationSyllables &o) const
    {
        return used == o.used && horizontal == o.horizontal && lowestFirst == o.lowestFirst && set == o.set
               && tonic == o.tonic;
    }

    bool used = false;
    bool horizontal = false;
    bool lowestFirst = false;
    TSolfegeSyllables set;
    // The note name of do in movable do.
    int tonic = 2;
};
