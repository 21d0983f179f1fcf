#pragma once
// The one MIDI player of the process: note lists, play strings, single notes, a looping metronome
// and Standard MIDI Files on the selected MIDI output, at a tempo counted in beats of a time
// signature. A high-resolution timer thread calls it; each call sends what is due and answers how
// long to sleep. Positions count 1024 ticks to a whole note.
//
// Threads: the GUI thread calls every public operation; the timer thread runs the callback. One lock
// guards the event list, the indexes, the tempo and the clock, so the GUI thread may rebuild the list
// at any time; it is held only while work is done in memory, never while a thread sleeps or an output
// takes messages: a timer call gathers what is due under it and sends after letting it go, and a stop
// silences the output after it. What the screen shows (tempo, time signature, position, whether it
// plays) is published as a copy under a lock of its own held for nothing else, so readers never wait
// for the player. A stop counts as a new generation: messages gathered before it are never sent after
// the stop has silenced the output. MidiCallback, NotationCallback, TempoChanged (from tempo events)
// and MidiPlayStopped (at the natural end) are emitted on the timer thread and reach GUI receivers
// queued.
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "sound/mididevices/hirestimer.h"
#include "theory/timesigtype.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class QIODevice;
class QWidget;
class TMediaSource;
class TMidiOutput;
class TMidiSource;

class TMidiPlay : public QObject, public TTimerCallback
{
    Q_OBJECT
public:
    // Shows a warning box (title, text); installed by the user interface at start-up.
    using WarningHook = std::function<void(const QString &title, const QString &text)>;
    static void setWarningHook(WarningHook hook);
    // Through the hook (the diagnostic log until one is installed).
    static void showWarning(const QString &title, const QString &text);

    // Selects output 0 of the registry (not opened) and sets the tempo 90.
    explicit TMidiPlay(QObject *parent = nullptr);
    ~TMidiPlay() override;

    // While set, every timer call that finds nothing due also reports the current position through
    // NotationCallback. The notation play controls set it while they play and clear it after.
    std::atomic<bool> notationCallbacksOn{false};

    // ---- output
    // Stops and closes the old output and holds the new one (not opened); an index outside the
    // registry's list, or the output already held, is ignored.
    void setOutputIndex(int index);
    TMidiOutput *output() const;
    // Opens (the first open also starts the timer thread) or closes the held output; returns the
    // device's error text, empty on success or without an output.
    QString setOutputOpen(bool open);
    void setVolume(int volume);
    int volume() const { return m_volume; }
    // Percentage added to note-on velocities, 1-100 (0 off).
    void setVelocityEmphasis(int percent);
    int velocityEmphasis() const { return m_velocityEmphasis.load(); }
    // General MIDI program 1-128 that note lists play with on channel 1.
    void setInstrument(int program) { m_instrument = program; }
    int instrument() const { return m_instrument; }

    // ---- tempo
    void setTempo(int tempo, TTimeSig timeSig, const QString &grouping);
    // Keeps the time signature, grouping back to "S".
    void setTempoKeepingBeat(int tempo);
    // 0 becomes 90, anything else is clamped to 20-360; emits TempoChanged. Takes effect at the next
    // timer call, from the position reached.
    void setTempoValue(int tempo);
    int tempo() const;
    TTimeSig timeSig() const;
    QString beatGrouping() const;
    // The counted beat of the time signature: note value and dots (4 and 1 in 6/8).
    int beatNoteValue() const;
    int beatDots() const;
    // Ticks of one counted beat (256 in 4/4, 384 in 6/8), note value and dots.
    static int beatOf(TTimeSig timeSig, int *noteValue = nullptr, int *dots = nullptr);

    // ---- playback
    // Ignored while playing.
    void playNotes(const TMidiPlayNoteList &notes);
    void playString(const QString &text);
    void playNote(const TMidiPlayNote &note);
    // One bar of clicks on channel 10 (strongNote first, weakNote on the other beats), looping until
    // finish or stop; MidiCallback reports each beat.
    void playMetronome(int strongNote, int weakNote);
    // Replaces the list even while playing. With useFileTempo the file's time signature and tempo are
    // taken and its tempo events obeyed; a file without a meter keeps the player's.
    void playSMF(const TSMF &file, bool useFileTempo, bool withMetronomeTrack, int startIndex);
    // Load and play; return the reader's error text (nothing plays then), empty on success.
    QString playMidiFile(const QString &fileName, bool useFileTempo, int lastBar = -1);
    QString playMidiResource(const QString &name, bool useFileTempo, int lastBar = -1);
    QString playMidiDevice(QIODevice *device, bool useFileTempo, int lastBar = -1);
    bool playMidiSource(const TMidiSource &source, bool useFileTempo);
    // The files one after another, with a callback marker at the start and after each file.
    void playMultipleSMF(const QList<TSMF *> &files, bool useFileTempo, bool withMetronomeTrack);
    void startAt(int index);
    // Stops at once (aborted).
    void stop();
    // Ends a loop or a playback as if it had run out.
    void finish();
    void stopPlayback(bool aborted);
    void pause();
    void resume();
    bool isPlaying() const;
    bool isLooping() const;
    int loopCount() const;
    void enableCallbacks();
    void disableCallbacks();
    // Runs the event loop until playback ends; returns at once when it cannot go on (no open output,
    // callbacks off) and gives up after the rest of the list's length and two seconds. True when
    // playback ended.
    bool waitUntilFinished();
    // The same with a widget disabled meanwhile.
    bool waitUntilFinished(QWidget *disabledMeanwhile);

    // ---- position
    // The position msBefore milliseconds ago; 0 while nothing is timed.
    int currentTick(int msBefore = 0) const;
    int ticksFromMs(int ms) const;
    int msFromTicks(int ticks) const;
    static double msToTicks(int ms, int tempo, TTimeSig timeSig);
    static double ticksToMs(int ticks, int tempo, TTimeSig timeSig);

    // ---- direct messages (GUI thread; channels 1-16)
    void noteOn(int channel, int key);
    void noteOff(int channel, int key);
    void pitchBend(int channel, int value);
    void programChange(int channel, int program);
    // Every channel but 10.
    void programChangeAll(int program);
    // Controller 123 on channels 1 to 16.
    void allNotesOff();

    // ---- receivers
    // MidiCallback(int) to the receiver's slot, queued.
    bool connectMidiCallback(QObject *receiver, const char *slot);
    bool disconnectMidiCallback(QObject *receiver, const char *slot);
    // NotationCallback(int) to the receiver's PlayPositionChanged(int); null clears it.
    void setNotationReceiver(QObject *receiver);
    int notationOffset() const;

    int timerCallback() override;

signals:
    void MidiPlayStarted();
    void MidiPlayStopped(bool aborted);
    void MidiCallback(int ticks);
    void NotationCallback(int ticks);
    void TempoChanged(int tempo, int duration, int dotCount);

private:
    // What the readers see, copied from the fields under the lock whenever they change.
    struct Published {
        int tempo = 90;
        TTimeSig timeSig = TTimeSigClass::ts44;
        QString grouping = QStringLiteral("S");
        bool looping = false;
        int loopCount = 0;
        int notationOffset = 0;
        // The position: base tick plus the ticks since the clock started (-1: stopped).
        qint64 clockStartNs = -1;
        double baseTick = 0;
        double msPerBeat = 60000.0 / 90;
        int ticksPerBeat = 256;
    };
    Published published() const;
    // What a stop hands from its locked half to the half that silences the output and announces.
    struct Stopped {
        QPointer<TMidiOutput> output;
        QPointer<QObject> receiver;
        int receiverGeneration = 0;
        bool ownThread = true;
    };
    // A message gathered by a timer call (bytes: a system-exclusive one).
    struct Outgoing {
        quint32 message = 0;
        QByteArray bytes;
    };
    enum class Ending { None, Natural, Aborted };

    // All with the lock held.
    void publishLocked();
    void applyTempo();
    // The position after so many milliseconds on the clock, to a fraction of a tick.
    double positionAt(double elapsedMs) const;
    // Gathers what is due at the position; the tick of the next event, or -1 when playback ended.
    int processAt(int position);
    bool isPlayingLocked() const { return m_playIndex >= 0 && m_playIndex < m_events.eventCount(); }
    void chase();
    void tempoEvent(quint32 microsecondsPerQuarter, bool applyAtOnce);
    // The send step: the message as it goes out (velocity emphasis applied).
    quint32 emphasised(quint32 message) const;
    // Timer thread: gathers a message for this call.
    void queue(quint32 message);
    // Ends playback in the state (a new generation); the rest is done by finishStop.
    Stopped stopLocked();
    // Timer thread: the state half of the end of playback, for timerCallback to finish.
    void endLocked(Ending ending);
    void setCallbacksEnabled(bool enabled);
    bool callbacksEnabled() const;
    enum class Start { NoOutput, Prepared, Started };
    Start startAtLocked(int index);
    // Without the lock.
    void announceStart(Start start);
    void send(quint32 message);
    void finishStop(const Stopped &stopped, bool aborted);

    mutable QRecursiveMutex m_lock;
    mutable QMutex m_publishLock;
    Published m_published; // under m_publishLock
    int m_instrument = 1;
    QPointer<TMidiOutput> m_output;
    QPointer<QObject> m_notationReceiver;
    int m_receiverGeneration = 0;
    int m_notationOffset = 0;
    int m_tempo = 90;
    TTimeSig m_timeSig = TTimeSigClass::ts44;
    QString m_grouping = QStringLiteral("S");
    std::atomic<int> m_velocityEmphasis{0};
    int m_volume = 100;
    THiResTimer *m_timer = nullptr;
    double m_msPerBeat = 60000.0 / 90;
    int m_ticksPerBeat = 256;
    int m_loopCount = 0;
    int m_loopLength = 0;
    bool m_looping = false;
    int m_appliedTempo = 0;
    bool m_tempoEventsIgnored = false;
    // Kept to a fraction of a tick, so a tempo change loses no time.
    double m_baseTick = 0;
    TSMF m_events;
    int m_playIndex = 0;
    int m_chaseIndex = -1;
    std::atomic<bool> m_playing{false};
    // Counts the stops (written under the lock, read by the sends).
    std::atomic<int> m_generation{0};
    // Timer thread only: what the current call sends, and how its playback ended.
    QVector<Outgoing> m_outgoing;
    Ending m_ending = Ending::None;
    Stopped m_ended;
};
