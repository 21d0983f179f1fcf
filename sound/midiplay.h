#pragma once
// The one MIDI player of the process. On this platform it drives a null device: "playing" runs the
// events' length on a timer and then reports the end, so everything above it behaves as with sound.
#include <QObject>
#include <QTimer>

class TMidiPlay : public QObject
{
    Q_OBJECT
public:
    explicit TMidiPlay(QObject *parent = nullptr);
    ~TMidiPlay() override;

    // While on, every sent event is reported through NotationCallback. Not switched off by stop.
    bool notationCallbacksOn = false;

    int tempo() const { return m_tempo; }
    int beatDuration() const { return m_beatDuration; }
    int beatDots() const { return m_beatDots; }
    QString beatGrouping() const { return m_grouping; }

    // Beat of the player's time signature (note value 1, 2, 4 ... and dots).
    void setBeat(int duration, int dots);
    // Keeps the time signature, resets the grouping to "S" and applies the tempo: 0 becomes 90, and
    // the rest is clamped to 20..360. Emits TempoChanged at once on the caller's thread.
    void setTempoKeepingBeat(int tempo);
    static int clampTempo(int tempo);

    // Plays events lasting lengthMs (on the null device); the end emits MidiPlayStopped(false).
    void startPlayback(int lengthMs);
    bool isPlaying() const { return m_playing; }
    // Stops playback; emits MidiPlayStopped(true) at once.
    void stop();

signals:
    void MidiPlayStopped(bool aborted);
    void NotationCallback(int ticks);
    void TempoChanged(int tempo, int duration, int dotCount);

private:
    void finished();

    int m_tempo = 90;
    int m_beatDuration = 4;
    int m_beatDots = 0;
    QString m_grouping = QStringLiteral("S");
    bool m_playing = false;
    QTimer m_endTimer;
};
