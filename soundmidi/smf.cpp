/*
 * Holds a timed event list together with its header state: key, time signature, tempo, division
 * and the intro, count-in, anacrusis and extract offsets. This file handles resetting, editing the
 * list, offset arithmetic, and turning note lists and play tracks into note-on and note-off
 * events. addNotes is the core: it walks the notes with a running tick and tracks ties, chord
 * members and tuplet rounding. Events are appended unsorted, so addTracks and setTracks sort once
 * at the end. setTracks first converts record positions, at 9600 units to a whole note, into
 * ticks, then adds change events on track 0.
 */
#include "soundmidi/smf.h"

#include "core/programsettings.h"
#include "soundmidi/midimessage.h"

#include <algorithm>
#include <cmath>
#include <map>

TSMF::TSMF(bool keepSysEx) : m_keepSysEx(keepSysEx)
{
    clear();
}

// Resets everything, header included. clearEvents resets only the list, bar count and offsets.
void TSMF::clear()
{
    m_events.clear();
    m_barCount = 0;
    m_fileBarTicks = 0;
    anacrusisTicks = 0;
    countInTicks = 0;
    extractStartTicks = 0;
    introTicks = 0;
    m_fromFile = false;
    m_key = TKey(TTonalityClass::tonNone, 0, true);
    m_tempo = 0;
    m_timeSig = TTimeSigClass::tsNone;
    m_division = 240;
}

// Keeps key, time signature, tempo, division and the file flags.
void TSMF::clearEvents()
{
    m_events.clear();
    m_barCount = 0;
    anacrusisTicks = 0;
    countInTicks = 0;
    extractStartTicks = 0;
    introTicks = 0;
}

void TSMF::setTempo(int value)
{
    if (value != 0)
        m_tempo = value;
}

void TSMF::insertEvent(int index, const TMidiEvent &event)
{
    // The index is clamped, so -5 inserts at the front and a too-large index appends.
    m_events.insert(qBound(0, index, m_events.size()), event);
}

void TSMF::removeEventAt(int index)
{
    if (index >= 0 && index < m_events.size())
        m_events.remove(index);
}

int TSMF::appendEvents(const TSMF &source, int tickOffset, bool includeTrack10)
{
    // For example, offset 100 with source ticks 0 and 50 returns 150. With an empty source it
    // returns 100.
    int largest = tickOffset;
    m_events.reserve(m_events.size() + source.m_events.size());
    // Each event is copied so its tick can move. The source is left unchanged.
    for (TMidiEvent event : source.m_events) {
        if (event.track == metronomeTrack && !includeTrack10)
            continue;
        event.tick += tickOffset;
        largest = qMax(largest, event.tick);
        m_events.append(event);
    }
    return largest;
}

// Every event moves, including header events at tick 0.
void TSMF::shiftEvents(int ticks, int bars)
{
    for (TMidiEvent &event : m_events) {
        event.tick += ticks;
        event.bar += bars;
    }
}

void TSMF::sortEvents()
{
    // Stable, so events with equal tick and type keep their insertion order.
    std::stable_sort(m_events.begin(), m_events.end(), [](const TMidiEvent &a, const TMidiEvent &b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.type < b.type;
    });
}

int TSMF::musicStartTick() const
{
    // A count-in replaces the anacrusis. For example, with intro 0 and anacrusis 256 this gives
    // 256; adding a count-in of 1024 gives 1024.
    return introTicks + (countInTicks > 0 ? countInTicks : anacrusisTicks);
}

int TSMF::playOffset() const
{
    // An extract start wins and gives a negative offset. Otherwise, count-in 1024 with anacrusis
    // 256 gives 768; with no count-in the result is introTicks.
    if (extractStartTicks > 0)
        return -extractStartTicks;
    return (countInTicks > 0 ? countInTicks : anacrusisTicks) + introTicks - anacrusisTicks;
}

void TSMF::addProgramChange(int tick, int track, int channel, int program)
{
    m_events.append(TMidiEvent::makeProgram(tick, track, channel, program));
}

void TSMF::addCallback(int tick, int track)
{
    m_events.append(TMidiEvent::makeCallback(tick, track));
}

void TSMF::addSongSelect(int tick, int track, int number)
{
    m_events.append(TMidiEvent::makeSongSelect(tick, track, number));
}

void TSMF::addPitchBend(int tick, int track, int channel, int cents)
{
    // 8192 is the centre and ±200 cents span the full range. For example, 100 cents gives 12288,
    // 200 cents gives 16384 clamped to 16383, and -200 cents gives 0.
    const int value = qBound(0, 8192 + cents * 8192 / 200, 16383);
    m_events.append(TMidiEvent::makePitchBend(tick, track, channel, value));
}

int TSMF::addNotes(const TMidiPlayNoteList &notes, int startTick, int trackId, int transposition)
{
    // Held pitches (tied forward) by pitch key: octave, then note name.
    std::map<std::pair<int, int>, int> held;
    // A zero-duration chord member, with the index of the event appended just before it was
    // recorded.
    struct Pending {
        TMidiPlayNote note;
        int noteOnIndex;
    };
    QList<Pending> pending;
    int tick = startTick;
    // Tuplet state shared by the lambdas. tupletElapsed is the exact, unrounded length of the open
    // group so far.
    bool tupletOpen = false;
    int tupletStart = 0;
    double tupletElapsed = 0.0;

    // Notes inside a tuplet end where their exact share of the group ends, rounded to the nearest tick
    // (triplet eighths at 0, 85, 171, 256): lengths cut to whole ticks one by one would drift, and a tick
    // added to each would put every note after the first one tick late. The sum of the group's notes also
    // ends the group, whatever its unit (a breve's, or a dotted one).
    auto correct = [&](const TMidiPlayNote &note, int &at) {
        const bool inGroup = note.tupletPosition == TDuration::npStart || note.tupletPosition == TDuration::npMiddle
                             || note.tupletPosition == TDuration::npEnd;
        if (inGroup && tupletOpen) {
            tupletElapsed += note.exactTicks();
            // floor(x + 0.5) rounds halves up. 170.67 exact ticks after the group start become
            // 171.
            at = tupletStart + int(std::floor(tupletElapsed + 0.5));
        } else if (note.tupletBase != -1 && note.tupletLeft > 0 && note.tupletRight > 0) {
            // A tuplet note outside a group: its own length, rounded.
            at += int(std::floor(note.exactTicks() + 0.5)) - note.ticks();
        }
        // The group closes on its last note, so the next group starts fresh.
        if (note.tupletPosition == TDuration::npEnd)
            tupletOpen = false;
    };
    // Sends a note-off for every tied-forward pitch at the given tick. The map key is rebuilt as
    // note name and octave, and the stored channel is used.
    auto releaseHeld = [&](int at) {
        for (const auto &entry : held)
            m_events.append(TMidiEvent::makeNoteOff(at, trackId, entry.second,
                                                    TPitch(TNoteName(entry.first.second), entry.first.first),
                                                    transposition));
        held.clear();
    };
    // Chord members end with the next note or rest that has a length.
    auto closePending = [&](int at) {
        // A tied chord member gets no note-off here.
        for (const Pending &p : pending)
            if (!p.note.tied)
                m_events.append(TMidiEvent::makeNoteOff(at, trackId, p.note, transposition));
        pending.clear();
    };

    for (const TMidiPlayNote &note : notes) {
        // A group may begin with a rest.
        if (note.tupletPosition == TDuration::npStart && note.tupletBase > 0 && note.tupletLeft > 0
            && note.tupletRight > 0) {
            tupletOpen = true;
            tupletStart = tick;
            tupletElapsed = 0.0;
        }
        // A callback takes no time and does not advance the tick.
        if (note.callBack) {
            m_events.append(TMidiEvent::makeCallback(tick, trackId));
            continue;
        }
        // A rest, or a note with no number, ends every tie first. It then writes marker note-offs
        // built from itself at its start and end, untransposed. Chord members end with the rest
        // only when it has a length.
        if (note.rest || note.noteNum <= 0) {
            releaseHeld(tick);
            TMidiEvent marker = TMidiEvent::makeNoteOff(tick, trackId, note, 0);
            m_events.append(marker);
            tick += note.ticks();
            if (note.ticks() > 0)
                closePending(tick);
            marker.tick = tick;
            m_events.append(marker);
            correct(note, tick);
            continue;
        }
        // Held pitches are keyed by octave and note name, not by the transposed MIDI number.
        const std::pair<int, int> key(note.octave, int(note.noteName));
        const auto found = held.find(key);
        // A new pitch sounds now. A pitch already held continues without a new note-on; it stays
        // held if tied again, and otherwise leaves the map so that its note-off below ends the
        // sound.
        if (found == held.end()) {
            m_events.append(TMidiEvent::makeNoteOn(tick, trackId, note, transposition));
            if (note.tied)
                held[key] = note.channel;
        } else if (!note.tied) {
            held.erase(found);
        }
        // Zero duration marks a chord member. It sounds until the next note or rest with a length.
        if (note.duration == 0) {
            pending.append({note, m_events.size() - 1});
            continue;
        }
        int end = tick + note.ticks();
        correct(note, end);
        // A tied note has no note-off of its own; releaseHeld, or a later untied note of the same
        // pitch, ends it.
        if (!note.tied)
            m_events.append(TMidiEvent::makeNoteOff(end, trackId, note, transposition));
        closePending(end);
        tick = end;
    }
    // Ties still open at the end stop at the final tick.
    releaseHeld(tick);
    // Chord members that nothing with a length followed have no length: they are not sounded, rather
    // than left sounding with no note-off.
    for (int i = pending.size() - 1; i >= 0; --i) {
        const Pending &p = pending.at(i);
        if (!p.note.tied && p.noteOnIndex >= 0 && p.noteOnIndex < m_events.size()
            && m_events.at(p.noteOnIndex).type == TMidiEventClass::meNoteOn)
            m_events.remove(p.noteOnIndex);
    }
    return tick;
}

// The notes go on track 1 from tick 0. Events are not sorted here.
void TSMF::setNotes(const TMidiPlayNoteList &notes, int anacrusis)
{
    clearEvents();
    anacrusisTicks = anacrusis;
    addNotes(notes, 0, 1, 0);
}

int TSMF::addTrack(const TMidiPlayTrack &track, int startTick)
{
    // A volume outside 0–127, such as -1, falls back to the program setting.
    const int volume = track.volume >= 0 && track.volume <= 127 ? track.volume
                                                                : TProgramSettings::instance()->midiVolume;
    m_events.append(TMidiEvent::makeControl(startTick, track.trackId, track.channel, 7, volume));
    // No program change is written for channel 10 or for program 0.
    if (track.channel != 10 && track.program > 0)
        m_events.append(TMidiEvent::makeProgram(startTick, track.trackId, track.channel, track.program));
    // octaveShift 1 transposes by 12 semitones.
    return addNotes(track.notes, startTick, track.trackId, track.octaveShift * 12);
}

int TSMF::addTracks(const TMidiPlayTrackList &tracks, int startTick)
{
    int end = 0;
    for (const TMidiPlayTrack &track : tracks)
        end = qMax(end, addTrack(track, startTick));
    sortEvents();
    return end;
}

int TSMF::setTracks(const TMidiPlayTracks &record)
{
    clearEvents();
    m_timeSig = record.timeSig;
    m_key = record.key;
    setTempo(record.tempo);
    // Record positions use 9600 units to a whole note. For example, 2400 becomes 256 ticks.
    // Truncated here, unlike the rounding in addChangeEvents; qint64 keeps the product from
    // overflowing.
    anacrusisTicks = int(qint64(record.anacrusis) * 1024 / 9600);
    extractStartTicks = int(qint64(record.extractStart) * 1024 / 9600);
    int end = 0;
    for (const TMidiPlayTrack &track : record.tracks)
        end = qMax(end, addTrack(track, 0));
    // Change events are added before the sort, so they take their place by tick.
    addChangeEvents(record);
    sortEvents();
    return end;
}

void TSMF::addChangeEvents(const TMidiPlayTracks &record)
{
    if (record.changes.isEmpty())
        return;
    // Changes go on track 0 as events. With any there, the file takes its opening time signature, key and
    // tempo from track 0 as well, so they are written there at the start.
    auto timeSigEvent = [](int tick, TTimeSig code) {
        TMidiEvent e;
        e.tick = tick;
        e.track = 0;
        e.type = TMidiEventClass::meTimeSig;
        e.message = quint32(code);
        return e;
    };
    auto tempoEvent = [](int tick, double quarter) {
        TMidiEvent e;
        e.tick = tick;
        e.track = 0;
        e.type = TMidiEventClass::meTempo;
        e.message = microsecondsPerQuarter(quarter);
        return e;
    };
    auto quarterOf = [](int beatTempo, TTimeSig timeSig) {
        // Without a time signature, the beat tempo is used as the quarter tempo.
        return double(timeSig != TTimeSigClass::tsNone ? quarterTempoFromBeatTempo(beatTempo, timeSig) : beatTempo);
    };
    // Follows time-signature changes in list order, so a later tempo given by value is converted
    // with the signature set by the changes before it.
    TTimeSig inForce = m_timeSig;
    if (m_timeSig != TTimeSigClass::tsNone)
        m_events.append(timeSigEvent(0, m_timeSig));
    if (m_key.keyTonality != TTonalityClass::tonNone)
        m_events.append(TMidiEvent::makeKeySig(0, 0, m_key));
    if (m_tempo > 0)
        m_events.append(tempoEvent(0, quarterOf(m_tempo, m_timeSig)));
    for (const TMidiPlayChange &change : record.changes) {
        // Rounded to the nearest tick. For example, 100 units give (102400 + 4800) / 9600 = 11.
        const int tick = int((qint64(change.tick) * 1024 + 4800) / 9600);
        switch (change.kind) {
        case TMidiPlayChange::TimeSig:
            inForce = TTimeSig(change.value);
            m_events.append(timeSigEvent(tick, inForce));
            break;
        case TMidiPlayChange::Key:
            m_events.append(TMidiEvent::makeKeySig(tick, 0, change.key));
            break;
        case TMidiPlayChange::Tempo:
            // An explicit quarter tempo takes precedence over a beat value.
            if (change.quarterTempo > 0)
                m_events.append(tempoEvent(tick, change.quarterTempo));
            else if (change.value > 0)
                m_events.append(tempoEvent(tick, quarterOf(change.value, inForce)));
            break;
        default:
            break;
        }
    }
}

QList<int> TSMF::trackIds() const
{
    QList<int> ids;
    for (const TMidiEvent &event : m_events)
        if (!ids.contains(event.track))
            ids << event.track;
    // Each id appears once, in ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}
