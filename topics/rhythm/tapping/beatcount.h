#pragma once
// The beats of the bar counted on screen while a tapping drill's metronome or count-in plays: the
// clicks alone are silent without a sound device, and the student must still know where the bar
// starts. The count follows the MIDI player's position, so it stays with the clicks whatever the
// tempo, and clears itself while nothing plays.
#include "theory/timesigtype.h"

#include <QLabel>
#include <QTimer>

class TBeatCount : public QLabel
{
    Q_OBJECT
public:
    // What is counted: each click of the looping metronome (every unit of the time signature, six in
    // 6/8), or each counted beat of a count-in bar (two in 6/8).
    enum Unit { MetronomeClicks, CountedBeats };

    explicit TBeatCount(QWidget *parent = nullptr);

    // Counts from now on (while the player plays); stop clears the count.
    void start(Unit unit);
    void stop();
    bool isCounting() const { return m_timer.isActive(); }
    // The beat shown, 1 for the bar's first; 0 while nothing plays.
    int beat() const { return m_beat; }

    // The beat of the bar (from 1) at the player's position in ticks, and the beats of a bar.
    static int beatAt(int tick, TTimeSig timeSig, Unit unit);
    static int beatsPerBar(TTimeSig timeSig, Unit unit);
    // What the label shows for the beat: every beat of the bar, the current one large.
    static QString countText(int beat, int beats);

private:
    void refresh();

    QTimer m_timer;
    Unit m_unit = MetronomeClicks;
    int m_beat = 0;
};
