#pragma once
// The notation document's playback entry. The score model is not here yet: a score knows the events
// of its play tracks (count and length) and plays them on the MIDI player.
#include <QObject>

class TNotationScore : public QObject
{
    Q_OBJECT
public:
    explicit TNotationScore(QObject *parent = nullptr);
    ~TNotationScore() override;

    // Events of the play tracks of all parts and their length in milliseconds.
    void setPlayEvents(int eventCount, int lengthMs);
    int playEventCount() const { return m_eventCount; }

    // Plays every part from the start on the MIDI player, after stopping MIDI and wave playback,
    // with the score as the player's notation receiver. False when there was no event (nothing plays).
    virtual bool playAll();

    int lastNotationTicks() const { return m_lastTicks; }

private:
    void notationCallback(int ticks);

    int m_eventCount = 0;
    int m_lengthMs = 0;
    int m_lastTicks = -1;
};
