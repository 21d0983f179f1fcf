// Event lists seen as notes again: play strings, play tracks, expected tap positions, playing time
// and time windows.
#include "soundmidi/smf.h"

#include "soundmidi/playstring.h"
#include "theory/timesig.h"

#include <cmath>
#include <limits>

namespace smfreadback_detail {

// A tick range at 256 ticks per quarter note, with the length value and dot it is written as.
struct LengthWindow {
    int low;
    int high;
    int value;
    bool dotted;
};

// The ranges do not overlap, and a tick count in none of them has no length value. For example,
// 256 ticks lies in 235–272 and gives 4, while 384 lies in 363–400 and gives a dotted 4.
const LengthWindow lengthWindows[] = {
    {53, 69, 16, false},   {181, 197, 8, true},  {107, 144, 8, false}, {74, 90, 12, false},
    {363, 400, 4, true},   {235, 272, 4, false}, {149, 175, 6, false}, {747, 784, 2, true},
    {491, 528, 2, false},  {320, 357, 3, false}, {1003, 1040, 1, false}};

// A gap that matches no window gives an empty string, so no rest is written for it.
QString restToken(int ticks)
{
    int value = 0;
    bool dotted = false;
    lengthCode(ticks, value, dotted);
    if (value == 0)
        return QString();
    return QStringLiteral("L%1R%2").arg(value).arg(dotted ? QStringLiteral(".") : QString());
}

// Rounds halves toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
qint64 roundHalfUp(double value)
{
    return qint64(std::floor(value + 0.5));
}

} // namespace smfreadback_detail

using namespace smfreadback_detail;

// Gives the first window that holds ticks, or value 0 without a dot.
void lengthCode(int ticks, int &value, bool &dotted)
{
    for (const LengthWindow &w : lengthWindows) {
        if (ticks >= w.low && ticks <= w.high) {
            value = w.value;
            dotted = w.dotted;
            return;
        }
    }
    value = 0;
    dotted = false;
}

QString TSMF::toPlayString(bool allTracks, const QList<int> &trackIdList, bool allBars, int barNumber) const
{
    // The bar length comes from the time signature's table, not from the file's division.
    const int barTicks = TTimeSigData::instance().item(m_timeSig).barTicks;
    // For one bar, the cursor starts at that bar's first tick, so a rest before the first note is
    // written; for all bars it starts at the first note.
    bool cursorSet = !allBars;
    qint64 cursor = allBars ? 0 : qint64(barNumber - 1) * barTicks;
    int lastBar = 1;
    QString text;
    const int count = m_events.size();
    for (int i = 0; i < count; ++i) {
        const TMidiEvent &event = m_events.at(i);
        if (event.type != TMidiEventClass::meNoteOn || (!allTracks && !trackIdList.contains(event.track)))
            continue;
        if (!allBars) {
            // The loop stops at the first note-on past the wanted bar.
            if (event.bar > barNumber)
                break;
            if (event.bar < barNumber)
                continue;
        }
        const int t = event.tick;
        if (cursorSet && t > cursor) {
            text += restToken(int(t - cursor));
            cursor = t;
        } else if (!cursorSet) {
            cursor = t;
            cursorSet = true;
        }
        const int note = event.data1();
        int end = -1;
        int endBar = 1;
        // A note lasts until the next note-on on its track more than 5 ticks later, or until the
        // next note-off of the same note number on that track. Note-ons within 5 ticks of it
        // therefore sound together with it.
        for (int j = i + 1; j < count; ++j) {
            const TMidiEvent &later = m_events.at(j);
            if (later.track != event.track)
                continue;
            if ((later.type == TMidiEventClass::meNoteOn && later.tick > t + 5)
                || (later.type == TMidiEventClass::meNoteOff && later.data1() == note)) {
                end = later.tick;
                endBar = later.bar;
                break;
            }
        }
        // A note with no end found is left out.
        if (end <= t)
            continue;
        int value = 0;
        bool dotted = false;
        // A note lasting 128 ticks falls in 107–144 and gives value 8.
        lengthCode(end - t, value, dotted);
        text += QStringLiteral("L%1N%2%3 ").arg(value).arg(note).arg(dotted ? QStringLiteral(".") : QString());
        // With overlapping notes the cursor stays at the latest end, so no rest is counted inside
        // them.
        cursor = qMax<qint64>(cursor, end);
        lastBar = qMax(lastBar, endBar);
    }
    // Pads with a rest up to the end of the bar in which the last note ended.
    const qint64 barEnd = qint64(lastBar) * barTicks;
    if (cursor > 0 && barEnd > cursor)
        text += restToken(int(barEnd - cursor));
    return text;
}

void TSMF::toTracks(TMidiPlayTracks &record) const
{
    record.key = m_key;
    record.timeSig = m_timeSig;
    record.tempo = m_tempo;
    const bool sharps = m_key.prefersSharps();
    // One track object is reused for every id.
    TMidiPlayTrack track(1, 1, 1);
    for (int id : trackIds()) {
        const QString text = toPlayString(false, QList<int>{id}, true, 0);
        // Parsing happens before the empty check.
        parsePlayString(track.notes, text, sharps);
        if (text.isEmpty())
            continue;
        track.chooseClef();
        track.trackId = id;
        record.appendTrack(track);
    }
}

void TSMF::noteOnPositions(QList<TTapItem> &items, int trackId, int keyValue) const
{
    items.clear();
    const int musicStart = musicStartTick();
    // Kept at 1 or more so the divisions below never divide by zero.
    const int barTicks = qMax(1, TTimeSigData::instance().item(m_timeSig).barTicks);
    for (const TMidiEvent &event : m_events) {
        // trackId 0 selects every track.
        if (event.type != TMidiEventClass::meNoteOn || (trackId != 0 && event.track != trackId))
            continue;
        TTapItem item;
        item.time = event.tick;
        item.key = TTapEnums::TTapKey(keyValue);
        // With a music start, ticks before it form bar 0 and bars count from 1 at musicStart. For
        // example, a bar of 1024 and a start of 256 put tick 1280 at bar 2, offset 0.
        if (musicStart <= 0) {
            item.drawBarIndex = event.tick / barTicks;
            item.drawBarOffset = event.tick % barTicks;
        } else if (event.tick < musicStart) {
            item.drawBarIndex = 0;
            item.drawBarOffset = event.tick;
        } else {
            item.drawBarIndex = (event.tick - musicStart) / barTicks + 1;
            item.drawBarOffset = (event.tick - musicStart) % barTicks;
        }
        items << item;
    }
}

int TSMF::durationMs() const
{
    if (m_events.isEmpty())
        return 0;
    // 500 ms per quarter note applies until the first tempo event.
    double msPerQuarter = 500.0;
    int tempoTick = 0;
    qint64 total = 0;
    for (const TMidiEvent &event : m_events) {
        if (event.type != TMidiEventClass::meTempo)
            continue;
        // Each span between tempo events is timed at the tempo in force, so 512 ticks at 500 ms
        // per quarter gives 1000 ms.
        total += roundHalfUp((event.tick - tempoTick) * msPerQuarter / 256.0);
        msPerQuarter = event.message / 1000.0;
        tempoTick = event.tick;
    }
    // The total runs up to the last event's tick.
    total += roundHalfUp((m_events.last().tick - tempoTick) * msPerQuarter / 256.0);
    return int(qBound<qint64>(0, total, std::numeric_limits<int>::max()));
}

int TSMF::trimToTime(int startMs, int endMs)
{
    double msPerQuarter = 500.0;
    int tempoTick = 0;
    qint64 tempoTime = 0;
    int startIndex = -1;
    int cut = -1;
    for (int i = 0; i < m_events.size(); ++i) {
        const TMidiEvent &event = m_events.at(i);
        // The millisecond time of each event uses the tempo in force before it; a tempo event's
        // own time is included.
        const qint64 time = tempoTime + roundHalfUp((event.tick - tempoTick) * msPerQuarter / 256.0);
        // startIndex is the first event strictly after startMs.
        if (startIndex < 0 && time > startMs)
            startIndex = i;
        // With endMs above zero, the first event strictly after it and all later events are
        // removed.
        if (endMs > 0 && time > endMs) {
            cut = i;
            break;
        }
        if (event.type == TMidiEventClass::meTempo) {
            tempoTime = time;
            tempoTick = event.tick;
            msPerQuarter = event.message / 1000.0;
        }
    }
    if (cut > 0)
        m_events.resize(cut);
    if (startMs <= 0 || startIndex < 0)
        return 0;
    return startIndex;
}
