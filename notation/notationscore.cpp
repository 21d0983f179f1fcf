#include "notation/notationscore.h"

#include "notation/notationfonts.h"
#include "sound/audiosystem.h"
#include "sound/midi/smf.h"
#include "sound/midiplay.h"

TNotationScore::TNotationScore(QObject *parent) : QObject(parent)
{
    notation::initMusicFonts();
}

TNotationScore::~TNotationScore()
{
    // The highlighted symbols belong to the model; only the references go.
    m_highlights.clear();
}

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

void TNotationScore::clearHighlights()
{
    const bool foreground = m_mouseMode == mmHighlightEventFG;
    while (m_highlights.count() > 0) {
        TNotationSymbol *s = m_highlights.at(m_highlights.count() - 1);
        s->setHighlighted(false, foreground, m_highlightColour, &m_highlights);
        // A symbol that overrides the highlight without leaving the list must not stall the loop.
        const int index = m_highlights.indexOf(s);
        if (index >= 0)
            m_highlights.take(index);
    }
}

void TNotationScore::zoomIn()
{
    m_zoom = notation::zoomInStep(m_zoom > 0 ? m_zoom : 100);
}

void TNotationScore::zoomOut()
{
    m_zoom = notation::zoomOutStep(m_zoom > 0 ? m_zoom : 100);
}
