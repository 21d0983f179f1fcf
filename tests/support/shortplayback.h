#pragma once
// A playback for tests that catch the MIDI timer thread at its end: one short note, then a callback
// marker where the list, and so the playback, ends. Header only: the test programs link the sound
// layer, the support library does not.
#include "soundmidi/midimessage.h"
#include "soundmidi/smf.h"

namespace velnor::test {

// The note at tick 0 for 16 ticks, on the channel (1-16); the marker at endTick.
inline TSMF shortNoteThenEnd(int channel, int key, int endTick)
{
    TSMF file;
    TMidiEvent on;
    on.type = TMidiEventClass::meNoteOn;
    on.message = midiNoteOn(channel, key, 90);
    file.appendEvent(on);
    TMidiEvent off = on;
    off.tick = 16;
    off.type = TMidiEventClass::meNoteOff;
    off.message = midiNoteOff(channel, key, 0);
    file.appendEvent(off);
    file.addCallback(endTick, 1);
    return file;
}

} // namespace velnor::test
