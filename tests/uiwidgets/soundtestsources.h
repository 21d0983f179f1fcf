#pragma once
// Media for the sound front's tests: a PCM-like source of a given length that counts its opens, and
// the bytes of a one-note Standard MIDI File.
#include "core/taskresult.h"
#include "sound/mediasource.h"

#include <QByteArray>

class TTestPcmSource : public TMediaSource
{
public:
    explicit TTestPcmSource(int durationMs = 0) : TMediaSource(nullptr), duration(durationMs) {}
    int durationMSecs() const override { return duration; }
    bool open(TTaskResult &) override
    {
        ++opens;
        return true;
    }
    bool read(TTaskResult &) override { return true; }
    bool seekToStart(TTaskResult &) override { return true; }

    int duration = 0;
    int opens = 0;
};

// Format 0, 240 ticks per quarter: middle C for one quarter note at the default tempo (500 ms).
inline QByteArray oneNoteMidiFile()
{
    return QByteArray("MThd\0\0\0\6\0\0\0\1\0\xF0"
                      "MTrk\0\0\0\x0D"
                      "\0\x90\x3C\x64"
                      "\x81\x70\x80\x3C\0"
                      "\0\xFF\x2F\0",
                      14 + 8 + 13);
}
