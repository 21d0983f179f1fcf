// Arrangements of an event list: count-in and metronome, beat accents, introductions, velocity,
// volume, program and pitch edits, jazz-part selection and song markers.
#include "soundmidi/smf.h"

#include "core/programsettings.h"
#include "soundmidi/chordpatterns.h"
#include "theory/musichelpers.h"
#include "theory/timesig.h"

#include <cmath>

namespace smfarrange_detail {

bool isNoteOn(const TMidiEvent &e)
{
    return e.type == TMidiEventClass::meNoteOn;
}

bool isNote(const TMidiEvent &e)
{
    return e.type == TMidiEventClass::meNoteOn || e.type == TMidiEventClass::meNoteOff;
}

int channelOf(const TMidiEvent &e)
{
    // The low four bits of the status byte hold channel minus one, so channel 10 is stored as 9.
    return int(e.message & 0x0F) + 1;
}

// Channels outside 1-16 select by the low four bits, as the packed status does.
bool onChannel(const TMidiEvent &e, int channel)
{
    return int(e.message & 0x0F) == ((channel - 1) & 0x0F);
}

void setData1(TMidiEvent &e, int value)
{
    // Keeps only the status byte, so data2 is cleared. The value is masked to 7 bits, so 130
    // becomes 2.
    e.message = (e.message & 0xFF) | (quint32(value) & 0x7F) << 8;
}

void setData2(TMidiEvent &e, int value)
{
    // Keeps the status byte and data1.
    e.message = (e.message & 0xFFFF) | (quint32(value) & 0x7F) << 16;
}

int velocityOf(const TMidiEvent &e)
{
    return int((e.message >> 16) & 0x7F);
}

int noteOf(const TMidiEvent &e)
{
    return int((e.message >> 8) & 0x7F);
}

// The note number byte changes; the velocity stays.
void setNote(TMidiEvent &e, int number)
{
    // The note is masked to 7 bits. Anything above the velocity byte is dropped.
    e.message = (e.message & 0xFF) | (quint32(number) & 0x7F) << 8 | (e.message & 0x7F0000);
}

} // namespace smfarrange_detail

using namespace smfarrange_detail;

void TSMF::addCountInAndMetronome(int metronomeBars, int countInBars, int strongNote, int weakNote, bool accent)
{
    // Worked out before countInTicks changes below. With no count-in yet, this is the anacrusis.
    const int start = introTicks + (countInTicks > 0 ? countInTicks : anacrusisTicks);
    const int emphasis = TProgramSettings::instance()->midiEmphMet;
    if (metronomeBars != 0) {
        // Positive bars give the metronome; negative bars give the count-in pattern for that many
        // bars, using the weak note only.
        const TMidiPlayNoteList clicks = metronomeBars > 0
                                             ? metronomePattern(m_timeSig, metronomeBars, strongNote, weakNote)
                                             : countInPattern(m_timeSig, -metronomeBars, weakNote);
        addNotes(clicks, start, metronomeTrack, 0);
        if (accent)
            accentBeats(metronomeTrack, emphasis, m_timeSig, QStringLiteral("S"));
    }
    if (countInBars > 0) {
        // For example, with barTicks 1024, 2 bars give 2048.
        countInTicks = countInBars * TTimeSigData::instance().item(m_timeSig).barTicks;
        // Moves the music, and the metronome just added, so the first downbeat falls where the
        // count-in ends. With anacrusis 256 the shift is 1792: the pickup at 0 moves to 1792, and
        // the downbeat at 256 moves to 2048.
        shiftEvents(countInTicks - anacrusisTicks, countInBars);
        // Added after the shift, so the count-in clicks stay at 0.
        addNotes(metronomePattern(m_timeSig, countInBars, strongNote, weakNote), 0, countInTrack, 0);
        if (accent)
            accentBeats(countInTrack, emphasis, m_timeSig, QStringLiteral("S"));
    }
    sortEvents();
}

void TSMF::accentBeats(int trackId, int accent, TTimeSig timeSig, const QString &grouping)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    const int barTicks = item.barTicks;
    if (barTicks <= 0 || item.beatType <= 0)
        return;
    // An empty grouping or "S" uses the time signature's default beaming.
    const QString text = grouping.isEmpty() || grouping == QLatin1String("S") ? item.defaultBeaming() : grouping;
    QList<int> groups;
    parseGrouping(groups, text, 0);
    // Ticks per beat unit. A beat type of 8 gives 128.
    const int unit = 1024 / item.beatType;
    // Group boundaries within a bar. Groups 3, 3, 2 in eighths give 0, 384, 768 and 1024.
    QList<int> starts{0};
    int position = 0;
    for (int g : groups) {
        position += g * unit;
        starts << position;
    }
    const int musicStart = musicStartTick();
    // For example, an accent of 23 gives 18 for group starts.
    const int weakAccent = int(accent * 91.0 / 115.0);
    for (TMidiEvent &event : m_events) {
        // Notes in the intro or the anacrusis get no accent.
        if (event.track != trackId || !isNoteOn(event) || event.tick < introTicks || event.tick < anacrusisTicks)
            continue;
        // Positions are measured from the music start, so each bar's first beat gets offset 0 and
        // the full accent.
        const int offset = (event.tick - musicStart) % barTicks;
        int added = 0;
        if (offset == 0)
            added = accent;
        else if (starts.contains(offset))
            added = weakAccent;
        else
            continue;
        setData2(event, qBound(0, velocityOf(event) + added, 127));
    }
}

void TSMF::prependEvents(const TSMF &other)
{
    // The tick of other's last event becomes the length of the intro.
    const int end = other.endTick();
    introTicks = end;
    // Bar numbers are left unchanged. other's events are appended at their own ticks.
    shiftEvents(end, 0);
    m_events.reserve(m_events.size() + other.m_events.size());
    for (const TMidiEvent &event : other.m_events)
        m_events.append(event);
    sortEvents();
}

void TSMF::prependNotes(const TMidiPlayNoteList &notes)
{
    // A scratch list puts the notes on track 1 from tick 0.
    TSMF scratch;
    scratch.addNotes(notes, 0, 1, 0);
    prependEvents(scratch);
}

void TSMF::changeTrackVelocity(int trackId, int delta)
{
    for (TMidiEvent &event : m_events)
        if (event.track == trackId && isNoteOn(event))
            setData2(event, qMax(5, qMin(velocityOf(event) + delta, 127)));
}

void TSMF::setVolume(int value)
{
    // For a control event data1 is the controller number, so 7 selects volume. value is masked to
    // 7 bits.
    for (TMidiEvent &event : m_events)
        if (event.type == TMidiEventClass::meControl && noteOf(event) == 7)
            setData2(event, value);
}

void TSMF::setChannelProgram(int channel, int programByte)
{
    // Channel 1 gives status 0xC0 and channel 2 gives 0xC1.
    const quint32 status = 0xC0 | (quint32(channel - 1) & 0x0F);
    for (TMidiEvent &event : m_events) {
        if ((event.message & 0xFF) == status) {
            setData1(event, programByte);
            setData2(event, 0);
        }
    }
}

void TSMF::transposeChannel(int channel, int semitones)
{
    // Clamped, so note 120 raised by 12 becomes 127.
    for (TMidiEvent &event : m_events)
        if (isNote(event) && onChannel(event, channel))
            setNote(event, qBound(0, noteOf(event) + semitones, 127));
}

void TSMF::transposeAllButDrums(int semitones)
{
    for (TMidiEvent &event : m_events)
        if (isNote(event) && channelOf(event) != 10)
            setNote(event, qBound(0, noteOf(event) + semitones, 127));
}

TNoteStatistics TSMF::noteStatistics(int channel, int upperLimit, int lowerLimit) const
{
    TNoteStatistics s;
    qint64 sum = 0;
    for (const TMidiEvent &event : m_events) {
        if (!isNoteOn(event) || !onChannel(event, channel))
            continue;
        const int note = noteOf(event);
        // Note 0 is not counted.
        if (note == 0)
            continue;
        if (s.count == 0 || note > s.highest)
            s.highest = note;
        if (s.count == 0 || note < s.lowest)
            s.lowest = note;
        ++s.count;
        sum += note;
        // A note is counted above or below, never both.
        if (note > upperLimit)
            ++s.countAbove;
        else if (note < lowerLimit)
            ++s.countBelow;
    }
    if (s.count > 0)
        s.average = int((sum + s.count / 2) / s.count);
    return s;
}

void TSMF::fitChannelIntoRange(int channel, int upperLimit, int lowerLimit)
{
    const TNoteStatistics s = noteStatistics(channel, upperLimit, lowerLimit);
    if (s.count == 0)
        return;
    int octaves = 0;
    if (s.highest > upperLimit) {
        // Notes out of range at both ends leave the channel unchanged.
        if (s.lowest < lowerLimit)
            return;
        // Whole octaves, rounded up. For example, highest 86 with limit 79 gives (7 + 11) / 12 = 1
        // octave, so the shift is down 12. The other end is not rechecked.
        octaves = -((s.highest - upperLimit + 11) / 12);
    } else if (s.lowest < lowerLimit) {
        octaves = (lowerLimit - s.lowest + 11) / 12;
    }
    if (octaves != 0)
        transposeChannel(channel, octaves * 12);
}

void TSMF::removeTrack(int trackId)
{
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                  [trackId](const TMidiEvent &e) { return e.track == trackId; }),
                   m_events.end());
}

void TSMF::prepareJazzProgression(bool firstPair, bool keepPrograms, bool keepSecond)
{
    auto lower = [this](int track, int amount) { changeTrackVelocity(track, -amount); };
    if (firstPair) {
        // With the first pair, track 4 is dropped and tracks 1 and 2 are softened; otherwise track
        // 1 is dropped and tracks 4 and 5 are softened.
        removeTrack(4);
        lower(1, 20);
        lower(2, 35);
    } else {
        removeTrack(1);
        lower(4, 30);
        lower(5, 45);
    }
    // Track 2 stays only with the first pair and keepSecond. Track 5 stays only without the first
    // pair and with keepSecond.
    if (!(firstPair && keepSecond))
        removeTrack(2);
    if (firstPair || !keepSecond)
        removeTrack(5);
    if (!keepPrograms) {
        // Every program change on channel 2 is set to program byte 1, with data2 cleared.
        for (TMidiEvent &event : m_events)
            if ((event.message & 0xFF) == 0xC1)
                event.message = 0xC1 | 1u << 8;
    }
}

void TSMF::addMasterVolume(int volume)
{
    // 0 and values above 127 add nothing.
    if (volume < 1 || volume > 127)
        return;
    const char bytes[] = {char(0xF0), 0x7F, 0x7F, 0x04, 0x01, 0x7F, char(volume), char(0xF7)};
    // Inserted at the front at tick 0, with the volume as the one variable byte.
    m_events.insert(0, TMidiEvent::makeSysEx(0, 0, QByteArray(bytes, sizeof bytes)));
    m_keepSysEx = true;
}

void TSMF::addVolume(int trackId, int channel, int value)
{
    // Values outside 1–127 add nothing.
    if (value >= 1 && value <= 127)
        m_events.append(TMidiEvent::makeControl(0, trackId, channel, 7, value));
}

void TSMF::addExpression(int trackId, int channel, int value)
{
    if (value >= 1 && value <= 127)
        m_events.append(TMidiEvent::makeControl(0, trackId, channel, 11, value));
}

void TSMF::insertVolume(int trackId, int channel, int value)
{
    // Stores value minus one, so 100 becomes 99. The value is not range-checked.
    m_events.insert(0, TMidiEvent::makeControl(0, trackId, channel, 7, value - 1));
}

void TSMF::insertProgramChange(int trackId, int channel, int program)
{
    TMidiEvent event = TMidiEvent::makeProgram(0, trackId, channel, program);
    event.bar = 0;
    m_events.insert(0, event);
}

void TSMF::callbacksToSongSelects()
{
    // Callbacks are numbered from 1 in list order.
    int number = 0;
    for (TMidiEvent &event : m_events) {
        if (event.type != TMidiEventClass::meCallback)
            continue;
        const TMidiEvent select = TMidiEvent::makeSongSelect(event.tick, event.track, ++number);
        event.type = select.type;
        event.message = select.message;
    }
}

bool TSMF::addSongMarkers(int interval)
{
    // Marker 1 repeats every interval ticks; without a positive interval it would repeat for ever.
    if (interval <= 0)
        return false;
    const int lastTick = endTick();
    int first = musicStartTick();
    const int middle = (first + lastTick) / 2;
    bool middleDone = false;
    QVector<TMidiEvent> out;
    out.reserve(m_events.size() + 16);
    for (const TMidiEvent &event : m_events) {
        // Marker 1 is written at each interval point from the music start, just before the first
        // event lying beyond that point. For example, start 0, interval 1024 and a last tick of
        // 4000 give markers at 0, 1024, 2048 and 3072. This relies on the list being sorted by
        // tick.
        while (event.tick > first) {
            out.append(TMidiEvent::makeSongSelect(first, 1, 1));
            first += interval;
        }
        if (!middleDone && event.tick >= middle) {
            // Marker 2 is written once, at the midpoint between the music start and the last tick.
            out.append(TMidiEvent::makeSongSelect(middle, 1, 2));
            middleDone = true;
        }
        out.append(event);
    }
    // Marker 3 ends the list at the last tick. All markers go on track 1.
    out.append(TMidiEvent::makeSongSelect(lastTick, 1, 3));
    m_events = out;
    return true;
}
