#pragma once
// A score for playback: one track per part (notes, channel, volume, instrument, octave shift, clef,
// name and the id its MIDI events carry) and the record of all tracks with anacrusis, key, tempo and
// time signature. On the percussion channel (10) a track's program is the drum note of its notes.
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "theory/timesigtype.h"

#include <QList>
#include <QString>
#include <QVector>

// A change of time signature, key or tempo from a point of the music on, in notation ticks (9600 to a
// whole note): the time-signature code, the key, or beats per minute of the time signature in force. A
// tempo may give quarter notes per minute instead, exactly as a file holds them (a fraction, or a beat the
// meter would round).
struct TMidiPlayChange {
    enum Kind { TimeSig, Key, Tempo };
    int kind = TimeSig;
    int tick = 0;
    int value = 0;
    TKey key;
    // Quarter notes per minute; counts instead of value when above 0.
    double quarterTempo = 0;
};

class TMidiPlayTrack
{
public:
    TMidiPlayTrack(int channel, int program, int trackId);
    // Every note gets the channel; the clef is the better of treble and bass for the notes.
    TMidiPlayTrack(const TMidiPlayNoteList &notes, int channel, int program, int trackId);

    void setChannel(int channel);
    void chooseClef();
    void setInstrument(int program);
    void setVolume(int value) { volume = value; }
    void setClef(int value) { clef = value; }
    void setOctaveShift(int value) { octaveShift = value; }
    void setName(const QString &value) { name = value; }
    void setTrackId(int value) { trackId = value; }
    void applyChannel();
    // A melodic track goes back to the first program; drum tracks keep their note.
    void resetProgram();

    TMidiPlayNoteList notes;
    int channel = 1;
    // 0-127; anything else means the player's default volume.
    int volume = -1;
    int clef = 0;
    int octaveShift = 0;
    int program = 1;
    QString name;
    int trackId = 1;
};

using TMidiPlayTrackList = QList<TMidiPlayTrack>;

class TMidiPlayTracks
{
public:
    void appendTrack(const TMidiPlayTrack &track) { tracks.append(track); }

    TMidiPlayTrackList tracks;
    // Notation ticks (9600 to a whole note).
    int anacrusis = 0;
    // The last bar completes the anacrusis.
    bool anacrusisCompensating = false;
    int extractStart = 0;
    TKey key;
    // Beats per minute of the time signature's beat; 0 for none.
    int tempo = 0;
    TTimeSig timeSig = TTimeSigClass::tsNone;
    // Where the time signature, key or tempo above changes later on, in order.
    QVector<TMidiPlayChange> changes;
};

void applyTrackChannels(TMidiPlayTrackList &tracks);
void resetTrackPrograms(TMidiPlayTrackList &tracks);
// The smallest positive shortest tied run of the tracks; 0 when none has one.
int tracksShortestTiedLength(const TMidiPlayTracks &tracks);
