#pragma once
// The program's one form of timed MIDI data: an ordered list of events (ticks of 1024 to a whole
// note) with the piece's key, time signature, tempo and offsets; built from note lists and play
// tracks, arranged (count-in, metronome, accents, intros), read back as notes, and read from and
// written to Standard MIDI Files.
//
// Reading refuses what it cannot read with a clear error and never loses its place in a track:
// every event is taken by its own length, and nothing is guessed.
#include "soundmidi/midievent.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/tapitem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class QIODevice;

struct TNoteStatistics {
    int average = 0;
    int highest = 0;
    int lowest = 0;
    int count = 0;
    int countAbove = 0;
    int countBelow = 0;
};

class TSMF
{
public:
    // Track ids of the clicks added by addCountInAndMetronome.
    enum { metronomeTrack = 10, countInTrack = 11 };
    // Longest chunk read or written.
    static const int maxChunkLength = 1000000;
    // Beats per minute of music that has no tempo of its own: what the MIDI player plays it at, written into
    // a file so that every reader of the file plays it so.
    static const int defaultTempo = 90;

    explicit TSMF(bool keepSysEx = false);

    void clear();
    void clearEvents();

    // ---- header ----
    TTimeSig timeSig() const { return m_timeSig; }
    void setTimeSig(TTimeSig value) { m_timeSig = value; }
    int tempo() const { return m_tempo; }
    // 0 is ignored.
    void setTempo(int value);
    TKey key() const { return m_key; }
    void setKey(const TKey &value) { m_key = value; }
    int barCount() const { return m_barCount; }
    bool isFromFile() const { return m_fromFile; }
    int fileBarTicks() const { return m_fileBarTicks; }
    int division() const { return m_division; }
    bool keepSysEx() const { return m_keepSysEx; }

    int anacrusisTicks = 0;
    int countInTicks = 0;
    int extractStartTicks = 0;
    int introTicks = 0;

    // ---- the list ----
    int eventCount() const { return m_events.size(); }
    TMidiEvent eventAt(int index) const { return m_events.at(index); }
    const QVector<TMidiEvent> &events() const { return m_events; }
    int endTick() const { return m_events.isEmpty() ? 0 : m_events.last().tick; }
    void appendEvent(const TMidiEvent &event) { m_events.append(event); }
    void insertEvent(int index, const TMidiEvent &event);
    void removeEventAt(int index);
    // Returns the largest tick appended, or the offset when none is larger.
    int appendEvents(const TSMF &source, int tickOffset, bool includeTrack10);
    void shiftEvents(int ticks, int bars);
    // Stable: by tick, then by type.
    void sortEvents();
    // Where the first full bar of the music begins.
    int musicStartTick() const;
    // What the player subtracts from event ticks to get notation ticks.
    int playOffset() const;

    // ---- single events ----
    void addProgramChange(int tick, int track, int channel, int program);
    void addCallback(int tick, int track);
    void addSongSelect(int tick, int track, int number);
    void addPitchBend(int tick, int track, int channel, int cents);

    // ---- notes and tracks ----
    // Returns the tick after the last note.
    int addNotes(const TMidiPlayNoteList &notes, int startTick, int trackId, int transposition);
    void setNotes(const TMidiPlayNoteList &notes, int anacrusis);
    int addTrack(const TMidiPlayTrack &track, int startTick);
    int addTracks(const TMidiPlayTrackList &tracks, int startTick);
    int setTracks(const TMidiPlayTracks &tracks);
    // The record's changes of time signature, key and tempo as events of track 0.
    void addChangeEvents(const TMidiPlayTracks &tracks);

    // ---- Standard MIDI Files ----
    // Returns an error text, empty on success. maxBar -1 lets every bar in.
    QString read(QIODevice *device, int maxBar = -1);
    QString loadFile(const QString &fileName, int maxBar = -1);
    QString loadResource(const QString &name, int maxBar = -1);
    QString loadBlob(const QByteArray &bytes, int maxBar = -1);
    bool write(QIODevice *device);
    bool saveFile(const QString &fileName);
    QByteArray toBytes(bool *ok = nullptr);

    // ---- arrangements ----
    void addCountInAndMetronome(int metronomeBars, int countInBars, int strongNote, int weakNote, bool accent);
    void accentBeats(int trackId, int accent, TTimeSig timeSig, const QString &grouping);
    void prependNotes(const TMidiPlayNoteList &notes);
    void prependEvents(const TSMF &other);
    void changeTrackVelocity(int trackId, int delta);
    void setVolume(int value);
    void setChannelProgram(int channel, int programByte);
    void transposeChannel(int channel, int semitones);
    void transposeAllButDrums(int semitones);
    void transpose(int semitones) { transposeAllButDrums(semitones); }
    TNoteStatistics noteStatistics(int channel, int upperLimit, int lowerLimit) const;
    void fitChannelIntoRange(int channel, int upperLimit, int lowerLimit);
    void removeTrack(int trackId);
    void prepareJazzProgression(bool firstPair, bool keepPrograms, bool keepSecond);
    void addMasterVolume(int volume);
    void addVolume(int trackId, int channel, int value);
    void addExpression(int trackId, int channel, int value);
    void insertVolume(int trackId, int channel, int value);
    void insertProgramChange(int trackId, int channel, int program);
    void callbacksToSongSelects();
    // Returns false (and adds nothing) for an interval of 0 or less.
    bool addSongMarkers(int interval);

    // ---- readback ----
    QString toPlayString(bool allTracks, const QList<int> &trackIds, bool allBars, int barNumber) const;
    QString toPlayString() const { return toPlayString(true, QList<int>(), true, 0); }
    // The play string of the notes of some tracks over all bars.
    QString trackPlayString(const QList<int> &trackIds) const { return toPlayString(false, trackIds, true, 0); }
    void toTracks(TMidiPlayTracks &tracks) const;
    void noteOnPositions(QList<TTapItem> &items, int trackId, int keyValue) const;
    int durationMs() const;
    int trimToTime(int startMs, int endMs);
    QList<int> trackIds() const;

private:
    bool hasHeaderEventsOnTrack0() const;
    void writeTempoTrack(QByteArray &out) const;
    bool writeTrackEvents(QByteArray &out, int trackId) const;
    QString readTrack(const QByteArray &chunk, int trackIndex, int maxBar);

    int m_barCount = 0;
    int m_fileBarTicks = 0;
    bool m_fromFile = false;
    TKey m_key;
    QVector<TMidiEvent> m_events;
    int m_tempo = 0;
    TTimeSig m_timeSig = TTimeSigClass::tsNone;
    quint16 m_division = 240;
    bool m_keepSysEx = false;
};

// Length classes of readback: the play-string length value (0 when not classified) and dot.
void lengthCode(int ticks, int &value, bool &dotted);
