#pragma once
// A Standard MIDI File built note by note through the program's event list (TSMF), in its ticks of
// 1024 to a whole note. Track ids must run 1, 2, 3 ... without gaps: a file's tracks are read back
// by position, the tempo track first.
#include "soundmidi/smf.h"

#include <QByteArray>

namespace media {

// Ticks of the program's event list.
constexpr int whole = 1024;
constexpr int half = 512;
constexpr int quarter = 256;
constexpr int eighth = 128;
constexpr int sixteenth = 64;

class MidiBuilder
{
public:
    // beatCount / beatType is the meter; tempo in quarter notes per minute.
    MidiBuilder(int beatCount, int beatType, int quarterTempo, const TKey &key);

    int barTicks() const { return m_beatCount * (whole / m_beatType); }
    void program(int track, int channel, int program);
    // A channel volume at the start of the track (also gives an otherwise silent track its chunk).
    void volume(int track, int channel, int value);
    void note(int track, int channel, int key, int tick, int length, int velocity = 80);
    QByteArray bytes();

private:
    TSMF m_smf;
    int m_beatCount;
    int m_beatType;
};

} // namespace media
