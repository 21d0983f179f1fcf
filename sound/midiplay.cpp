#include "sound/midiplay.h"

TMidiPlay::TMidiPlay(QObject *parent) : QObject(parent)
{
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &TMidiPlay::finished);
}

TMidiPlay::~TMidiPlay() = default;

void TMidiPlay::setBeat(int duration, int dots)
{
    m_beatDuration = duration;
    m_beatDots = dots;
}

int TMidiPlay::clampTempo(int tempo)
{
    if (tempo == 0)
        return 90;
    return qBound(20, tempo, 360);
}

void TMidiPlay::setTempoKeepingBeat(int tempo)
{
    m_grouping = QStringLiteral("S");
    m_tempo = clampTempo(tempo);
    emit TempoChanged(m_tempo, m_beatDuration, m_beatDots);
}

void TMidiPlay::startPlayback(int lengthMs)
{
    m_playing = true;
    m_endTimer.start(qMax(0, lengthMs));
}

void TMidiPlay::stop()
{
    m_endTimer.stop();
    m_playing = false;
    emit MidiPlayStopped(true);
}

void TMidiPlay::finished()
{
    if (!m_playing)
        return;
    m_playing = false;
    emit MidiPlayStopped(false);
}
