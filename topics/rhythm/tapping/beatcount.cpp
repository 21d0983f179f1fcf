/*
 * Shows the current beat of the bar by polling the MIDI player every 20 ms and working out the
 * beat from its tick position, time signature and counting unit. Bar and beat lengths come from
 * the time-signature tables. When a table gives nothing, they fall back to a whole note of 1024
 * ticks and a quarter of it. refresh rewrites the label only when the beat changes, and start sets
 * the remembered beat to -1 so that the first poll always redraws.
 */
#include "topics/rhythm/tapping/beatcount.h"

#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "theory/timesig.h"

#include <QStringList>

namespace {

constexpr int wholeNoteTicks = 1024;

int barTicksOf(TTimeSig timeSig)
{
    const int ticks = TTimeSigData::instance().item(timeSig).barTicks;
    return ticks > 0 ? ticks : wholeNoteTicks;
}

int beatTicksOf(TTimeSig timeSig, TBeatCount::Unit unit)
{
    if (unit == TBeatCount::MetronomeClicks) {
        const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
        if (item.beatCount > 0 && item.barTicks > 0)
            return item.barTicks / item.beatCount;
    }
    const int ticks = TMidiPlay::beatOf(timeSig);
    // The fallback is 256 ticks, a quarter of the whole note.
    return ticks > 0 ? ticks : wholeNoteTicks / 4;
}

} // namespace

TBeatCount::TBeatCount(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("beatCount"));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    // Room for the large figure before the first beat, so the window does not grow when it starts.
    setMinimumHeight(fontMetrics().height() * 2 + 4);
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &TBeatCount::refresh);
}

void TBeatCount::start(Unit unit)
{
    m_unit = unit;
    m_beat = -1;
    m_timer.start();
    refresh();
}

void TBeatCount::stop()
{
    m_timer.stop();
    m_beat = 0;
    clear();
}

int TBeatCount::beatsPerBar(TTimeSig timeSig, Unit unit)
{
    // At least 1, so a beat longer than the bar still gives one beat.
    return qMax(1, barTicksOf(timeSig) / beatTicksOf(timeSig, unit));
}

int TBeatCount::beatAt(int tick, TTimeSig timeSig, Unit unit)
{
    if (tick < 0)
        return 0;
    const int inBar = tick % barTicksOf(timeSig);
    // For example, tick 1000 in a 1024-tick bar with 256-tick beats gives 1000 / 256 = 3, plus 1,
    // so beat 4. qMin keeps a remainder shorter than a beat at the end of an uneven bar on the
    // last beat.
    return qMin(beatsPerBar(timeSig, unit), inBar / beatTicksOf(timeSig, unit) + 1);
}

QString TBeatCount::countText(int beat, int beats)
{
    QStringList figures;
    for (int b = 1; b <= beats; ++b)
        figures << (b == beat ? QStringLiteral("<span style=\"font-size:200%; font-weight:bold;\">%1</span>").arg(b)
                              : QStringLiteral("<span style=\"color:#8a8a8a;\">%1</span>").arg(b));
    return figures.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"));
}

void TBeatCount::refresh()
{
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    const bool playing = player && player->isPlaying();
    const TTimeSig timeSig = player ? player->timeSig() : TTimeSig(TTimeSigClass::ts44);
    const int beat = playing ? beatAt(player->currentTick(), timeSig, m_unit) : 0;
    // An unchanged beat skips the redraw, so the 20 ms polls cost little between beats.
    if (beat == m_beat)
        return;
    m_beat = beat;
    // Beat 0 means the player is stopped or missing, so the label is emptied rather than showing a
    // stale count.
    if (beat == 0)
        clear();
    else
        setText(countText(beat, beatsPerBar(timeSig, m_unit)));
}
