#pragma once
// Stands in for a Standard MIDI File: records what the melody and rhythm writers hand over.
#include "sound/midi/midiplaynote.h"
#include "theory/timesigtype.h"

namespace velnor::test {

struct RecordingFile {
    void setBeatUnit(TTimeSig type) { beatUnit = type; }
    void setNotes(const TMidiPlayNoteList &list, int anacrusis)
    {
        notes = list;
        anacrusisTicks = anacrusis;
    }
    void addCountInAndMetronome(int metronomeBars, int countInBars, int accent, int beat, bool accents)
    {
        metronome = metronomeBars;
        countIn = countInBars;
        accentNote = accent;
        beatNote = beat;
        settingsAccents = accents;
    }
    TTimeSig beatUnit = TTimeSigClass::tsNone;
    TMidiPlayNoteList notes;
    int anacrusisTicks = -1;
    int metronome = -1;
    int countIn = -1;
    int accentNote = 0;
    int beatNote = 0;
    bool settingsAccents = false;
};

} // namespace velnor::test
