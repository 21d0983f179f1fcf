/*
 * Builds playback tracks and applies per-track settings across track lists. A track's channel is
 * copied onto each of its notes whenever it is set or reapplied. On channel 10 the program is also
 * pushed onto the notes' pitches through setAllPitches, because there it acts as the drum note.
 * tracksShortestTiedLength folds shortestTiedLength over the record's tracks.
 */
#include "soundmidi/playtracks.h"

#include "soundmidi/notelisttranspose.h"

TMidiPlayTrack::TMidiPlayTrack(int channelNumber, int programNumber, int id)
    : channel(channelNumber), program(programNumber), trackId(id)
{
}

TMidiPlayTrack::TMidiPlayTrack(const TMidiPlayNoteList &noteList, int channelNumber, int programNumber, int id)
    : notes(noteList), channel(channelNumber), program(programNumber), trackId(id)
{
    setNotesChannel(notes, channel);
    // The clef is chosen from the notes before a drum track overwrites their pitches with the
    // program.
    chooseClef();
    if (channel == 10)
        setAllPitches(notes, program, false);
}

void TMidiPlayTrack::setChannel(int value)
{
    channel = value;
    setNotesChannel(notes, value);
}

void TMidiPlayTrack::chooseClef()
{
    // Only bass and treble are candidates.
    clef = bestClefForNotes(notes, true, false, false, true);
}

void TMidiPlayTrack::setInstrument(int value)
{
    program = value;
    if (channel == 10)
        setAllPitches(notes, value, false);
}

void TMidiPlayTrack::applyChannel()
{
    // The guards keep a channel or program of 0 or below from being pushed onto the notes.
    if (channel > 0)
        setNotesChannel(notes, channel);
    if (channel == 10 && program > 0)
        setAllPitches(notes, program, false);
}

void TMidiPlayTrack::resetProgram()
{
    if (channel != 10)
        program = 1;
}

void applyTrackChannels(TMidiPlayTrackList &tracks)
{
    for (TMidiPlayTrack &track : tracks)
        track.applyChannel();
}

void resetTrackPrograms(TMidiPlayTrackList &tracks)
{
    for (TMidiPlayTrack &track : tracks)
        track.resetProgram();
}

int tracksShortestTiedLength(const TMidiPlayTracks &record)
{
    int best = 0;
    for (const TMidiPlayTrack &track : record.tracks) {
        const int length = shortestTiedLength(track.notes);
        if (length > 0 && (best == 0 || length < best))
            best = length;
    }
    return best;
}
