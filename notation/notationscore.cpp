#include "notation/notationscore.h"

#include "sound/audiosystem.h"
#include "sound/midi/smf.h"
#include "sound/midiplay.h"

TNotationScore::TNotationScore(QObject *parent) : QObject(parent) {}

TNotationScore::~TNotationScore() = default;

void TNotationScore::setPlayEvents(int eventCount, int lengthMs)
{
    m_eventCount = qMax(0, eventCount);
    m_lengthMs = qMax(0, lengthMs);
}

bool TNotationScore::playAll()
{
    TAudioSystem *audio = TAudioSystem::instance();
    TMidiPlay *player = audio->midiPlay();
    player->stop();
    audio->stopWavePlay();
    if (m_eventCount <= 0)
        return false;
    // One receiver only: the score that plays now.
    disconnect(player, &TMidiPlay::NotationCallback, nullptr, nullptr);
    connect(player, &TMidiPlay::NotationCallback, this, &TNotationScore::notationCallback);
    // Until scores become play tracks, the score's events are timed markers over its length.
    TSMF events;
    const int lengthTicks = qMax(1, player->ticksFromMs(m_lengthMs));
    for (int i = 0; i <= m_eventCount; ++i)
        events.addCallback(lengthTicks * i / m_eventCount, 1);
    player->playSMF(events, false, true, 0);
    return true;
}

void TNotationScore::notationCallback(int ticks)
{
    m_lastTicks = ticks;
}
