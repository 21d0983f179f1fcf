#pragma once
// The parameters of the four-part chord-progression generator; every caller starts from these
// defaults and the generator copies the record whole.
#include "core/chordnaming.h"
#include "theory/timesigtype.h"

struct THar_GeneratorParams
{
    THar_GeneratorParams() { chordNaming.figuredBass = true; }

    // Advanced chords may be used, and a progression must contain at least one.
    bool advanced = false;
    // Phrases with an upbeat are used.
    bool anacrusis = false;
    // An aural question: phrase ends and phrase choice use their aural flags.
    bool aural = true;
    // Number of cadences, the final one included.
    int cadenceCount = 0;
    // Handed unchanged to chord naming.
    TChordNaming chordNaming;
    // `length` counts bars (true) or chords (false).
    bool lengthInBars = false;
    int length = 0;
    TTimeSig timeSig = TTimeSigClass::tsNone;
    // Write the four voices after the chord grammar.
    bool useVoiceLeading = false;
    // How many recent slots may have the alto below the tenor.
    int maxAltoBelowTenor = 2;
};
