/*
 * Plays MIDI event lists on the selected output, timed by a high-resolution timer thread. Calls on
 * the GUI thread fill m_events and set the start point under m_lock. Each timer call then chases
 * earlier state after a start part-way through, sends the events whose tick has been reached,
 * applies tempo changes, loops or ends, and returns how long to wait. Outgoing messages are
 * gathered under the lock and sent after it is released. Each stop raises a generation counter, so
 * a block gathered before a stop is dropped. A Published snapshot of tempo, clock and position
 * lets readers avoid m_lock, and stop notices and receiver changes run outside it.
 */
#include "sound/midiplay.h"

#include "sound/mediasource.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/midimessage.h"
#include "soundmidi/playstring.h"
#include "sound/mididevices/mididevice.h"
#include "theory/timesig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QMutexLocker>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {
// A function-local static gives all players one hook; while it is empty, warnings go to the log.
TMidiPlay::WarningHook &warningHook()
{
    static TMidiPlay::WarningHook hook;
    return hook;
}

// Beats and beat type of each time signature, in the enumeration's order.
const int kTimeSigNumbers[][2] = {
    {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2},
    {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {12, 4},
    {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {9, 8}, {12, 8},
    {3, 16}, {4, 16}, {5, 16}, {6, 16}, {7, 16}, {8, 16}, {9, 16}, {10, 16}, {12, 16},
    {4, 4}, {2, 2}};

// Beat count and beat type: the loaded table's, else the signature's own numbers; 4/4 for none.
void timeSigNumbers(TTimeSig timeSig, int &beats, int &beatType)
{
    // The loaded table wins only if it holds an entry for exactly this signature with positive
    // numbers; otherwise the fixed table is used.
    const TTimeSigData &table = TTimeSigData::instance();
    const TTimeSigItem &item = table.item(timeSig);
    if (table.loadedCount > 0 && item.type == timeSig && item.beatType > 0 && item.beatCount > 0) {
        beats = item.beatCount;
        beatType = item.beatType;
        return;
    }
    const int index = int(timeSig);
    // An index outside the fixed table's rows, negative ones included, falls through to 4/4.
    if (index >= 0 && index < int(sizeof kTimeSigNumbers / sizeof kTimeSigNumbers[0])) {
        beats = kTimeSigNumbers[index][0];
        beatType = kTimeSigNumbers[index][1];
        return;
    }
    beats = 4;
    beatType = 4;
}

bool isCompound(int beats)
{
    // Counts of 6, 9, 12 and so on are compound, so 6/8 has two dotted-quarter beats; 3/8 stays
    // simple.
    return beats >= 6 && beats % 3 == 0;
}

bool hasMeter(TTimeSig timeSig)
{
    return timeSig != TTimeSigClass::tsNone && timeSig != TTimeSigClass::tsMixed;
}

int clampTempo(int tempo)
{
    // Zero selects the default of 90, and every other value is clamped: 400 becomes 360, while 5
    // or a negative value becomes 20.
    return tempo == 0 ? 90 : qBound(20, tempo, 360);
}
} // namespace

void TMidiPlay::setWarningHook(WarningHook hook)
{
    warningHook() = std::move(hook);
}

int TMidiPlay::beatOf(TTimeSig timeSig, int *noteValue, int *dots)
{
    int beats, beatType;
    timeSigNumbers(timeSig, beats, beatType);
    const bool compound = isCompound(beats);
    if (noteValue)
        *noteValue = compound ? beatType / 2 : beatType;
    if (dots)
        *dots = compound ? 1 : 0;
    // A whole note is 1024 ticks. A 4/4 beat is 1024/4 = 256 ticks, and 2/2 gives 512. For 6/8 the
    // beat is a dotted quarter: 3 * 1024 / 8 = 384 ticks, with a note value of 4 and one dot.
    return (compound ? 3 : 1) * 1024 / beatType;
}

// ---- construction

TMidiPlay::TMidiPlay(QObject *parent) : QObject(parent)
{
    // No timer exists yet, so setTempoValue changes only the tempo; the timing fields are derived
    // and published below, under the lock.
    setOutputIndex(0);
    setTempoValue(90);
    QMutexLocker lock(&m_lock);
    applyTempo();
    publishLocked();
}

TMidiPlay::~TMidiPlay()
{
    if (m_timer)
        m_timer->stopThread();
    if (m_output) {
        m_output->reset();
        m_output->close();
    }
}

void TMidiPlay::showWarning(const QString &title, const QString &text)
{
    if (warningHook())
        warningHook()(title, text);
    else
        qCWarning(lcMidi) << title << text;
}

// ---- output

void TMidiPlay::setOutputIndex(int index)
{
    // An index with no device, or the device already in use, changes nothing and does not stop
    // playback.
    TMidiOutput *output = TMidiSystem::instance()->output(index);
    if (!output || output == m_output)
        return;
    // Playback is stopped while the old output is still selected, so the old output is the one
    // that gets silenced.
    stop();
    QPointer<TMidiOutput> old;
    {
        QMutexLocker lock(&m_lock);
        old = m_output;
        // The pointer is swapped under the lock because the timer thread reads it there; the old
        // output is closed after the lock is released.
        m_output = output;
    }
    if (old)
        old->close();
}

TMidiOutput *TMidiPlay::output() const
{
    // Set on the GUI thread only; the timer thread reads it under the lock.
    return m_output;
}

QString TMidiPlay::setOutputOpen(bool open)
{
    TMidiOutput *output = this->output();
    if (!output)
        return QString();
    if (!open) {
        pause();
        output->close();
        return QString();
    }
    // The timer is created on the first open and is parented to the player. Its thread runs from
    // then until the player is destroyed.
    if (!m_timer) {
        m_timer = new THiResTimer(this);
        m_timer->setObjectName(QStringLiteral("MidiplayTimer"));
        m_timer->startThread(this);
    }
    const QString error = output->open();
    // The volume is applied whenever the device did open, and the error text is returned either
    // way; it is empty on success.
    if (output->isOpen())
        output->setVolume(m_volume);
    return error;
}

void TMidiPlay::setVolume(int volume)
{
    // The value is kept, so a closed output gets it when setOutputOpen next opens it.
    m_volume = volume;
    TMidiOutput *output = this->output();
    if (output && output->isOpen())
        output->setVolume(volume);
}

void TMidiPlay::setVelocityEmphasis(int percent)
{
    // The value is atomic because emphasised reads it on both threads without the lock.
    m_velocityEmphasis.store(percent);
}

// ---- tempo

void TMidiPlay::setTempo(int tempo, TTimeSig timeSig, const QString &grouping)
{
    {
        QMutexLocker lock(&m_lock);
        m_timeSig = timeSig;
        m_grouping = grouping;
    }
    setTempoValue(tempo);
}

void TMidiPlay::setTempoKeepingBeat(int tempo)
{
    {
        QMutexLocker lock(&m_lock);
        m_grouping = QStringLiteral("S");
    }
    setTempoValue(tempo);
}

void TMidiPlay::setTempoValue(int tempo)
{
    int noteValue, dots;
    {
        QMutexLocker lock(&m_lock);
        const bool wasEnabled = callbacksEnabled();
        setCallbacksEnabled(false);
        // Only m_tempo changes here. The timing fields keep the old tempo until a timer call
        // applies it at the current position, or until the next start does, so the position does
        // not jump. For example, 0 is stored as 90.
        m_tempo = clampTempo(tempo);
        tempo = m_tempo;
        // beatOf is called only for its note value and dots, which the signal carries.
        beatOf(m_timeSig, &noteValue, &dots);
        publishLocked();
        // Only what ran before runs again: a paused player stays paused.
        if (wasEnabled && isPlayingLocked())
            setCallbacksEnabled(true);
    }
    // The signal is emitted after the lock is released and carries the clamped tempo.
    emit TempoChanged(tempo, noteValue, dots);
}

int TMidiPlay::tempo() const
{
    return published().tempo;
}

TTimeSig TMidiPlay::timeSig() const
{
    return published().timeSig;
}

QString TMidiPlay::beatGrouping() const
{
    return published().grouping;
}

int TMidiPlay::beatNoteValue() const
{
    int value;
    beatOf(timeSig(), &value, nullptr);
    return value;
}

int TMidiPlay::beatDots() const
{
    int dots;
    beatOf(timeSig(), nullptr, &dots);
    return dots;
}

// The snapshot is copied under m_publishLock, which is held only for the copy, so readers never
// wait for a timer call that holds m_lock.
TMidiPlay::Published TMidiPlay::published() const
{
    QMutexLocker lock(&m_publishLock);
    return m_published;
}

void TMidiPlay::publishLocked()
{
    // The snapshot is built while m_lock is held and swapped in under the publish lock.
    // clockStartNs is -1 while there is no timer, which makes currentTick read 0.
    Published now;
    now.tempo = m_tempo;
    now.timeSig = m_timeSig;
    now.grouping = m_grouping;
    now.looping = m_looping;
    now.loopCount = m_loopCount;
    now.notationOffset = m_notationOffset;
    now.clockStartNs = m_timer ? m_timer->startNanoseconds() : -1;
    now.baseTick = m_baseTick;
    now.msPerBeat = m_msPerBeat;
    now.ticksPerBeat = m_ticksPerBeat;
    // isPlaying reads this atomic instead of the snapshot.
    m_playing.store(isPlayingLocked());
    QMutexLocker lock(&m_publishLock);
    m_published = std::move(now);
}

void TMidiPlay::applyTempo()
{
    if (m_tempo == 0)
        m_tempo = 90;
    m_appliedTempo = m_tempo;
    // At 90 beats a minute a beat lasts 60000 / 90 ≈ 666.67 ms, and in 4/4 it spans 256 ticks.
    m_msPerBeat = 60000.0 / m_appliedTempo;
    m_ticksPerBeat = beatOf(m_timeSig);
}

// ---- playback

void TMidiPlay::playNotes(const TMidiPlayNoteList &notes)
{
    QMutexLocker lock(&m_lock);
    // A playing player ignores new notes instead of cutting off what is playing.
    if (isPlayingLocked())
        return;
    setCallbacksEnabled(false);
    m_events.clearEvents();
    m_events.addProgramChange(0, 1, 1, m_instrument);
    m_events.addNotes(notes, 0, 1, 0);
    m_notationOffset = 0;
    const Start start = startAtLocked(0);
    lock.unlock();
    // The start is announced after the lock is released, so the warning hook and the signal's
    // receivers run without it.
    announceStart(start);
}

void TMidiPlay::playString(const QString &text)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, text, true);
    playNotes(notes);
}

void TMidiPlay::playNote(const TMidiPlayNote &note)
{
    playNotes(TMidiPlayNoteList() << note);
}

void TMidiPlay::playMetronome(int strongNote, int weakNote)
{
    // One lock over the whole set-up: the first timer call sees the loop's length.
    QMutexLocker lock(&m_lock);
    if (isPlayingLocked())
        return;
    // The loop fields are set before playNotes starts the pattern, and m_loopLength is filled in
    // after it from the pattern's end tick; the held lock keeps timer calls out until all of this
    // is done.
    m_looping = true;
    m_loopCount = 0;
    m_loopLength = 0;
    playNotes(metronomePattern(m_timeSig, 1, strongNote, weakNote));
    // For example, a 4/4 bar of quarter notes ending at tick 1024 loops every 1024 ticks.
    m_loopLength = m_events.endTick();
    // A pattern without length cannot loop.
    if (m_loopLength <= 0)
        m_looping = false;
    publishLocked();
}

void TMidiPlay::playSMF(const TSMF &file, bool useFileTempo, bool withMetronomeTrack, int startIndex)
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    // A file with no meter, or a mixed one, keeps the current signature and tempo even when the
    // file's tempo is asked for.
    if (useFileTempo && hasMeter(file.timeSig())) {
        m_timeSig = file.timeSig();
        m_grouping = QStringLiteral("S");
        setTempoValue(file.tempo());
    }
    // While this is set, processAt skips the file's tempo events.
    m_tempoEventsIgnored = !useFileTempo;
    m_events.clearEvents();
    m_events.appendEvents(file, 0, withMetronomeTrack);
    // Notation callbacks subtract this offset from event ticks.
    m_notationOffset = file.playOffset();
    const Start start = startAtLocked(startIndex);
    lock.unlock();
    announceStart(start);
}

QString TMidiPlay::playMidiFile(const QString &fileName, bool useFileTempo, int lastBar)
{
    TSMF file;
    const QString error = file.loadFile(fileName, lastBar);
    // Playback starts only when the file loaded; the error is returned in either case and is empty
    // on success.
    if (error.isEmpty())
        playSMF(file, useFileTempo, true, 0);
    return error;
}

QString TMidiPlay::playMidiResource(const QString &name, bool useFileTempo, int lastBar)
{
    TSMF file;
    const QString error = file.loadResource(name, lastBar);
    if (error.isEmpty())
        playSMF(file, useFileTempo, true, 0);
    return error;
}

QString TMidiPlay::playMidiDevice(QIODevice *device, bool useFileTempo, int lastBar)
{
    TSMF file;
    const QString error = file.read(device, lastBar);
    if (error.isEmpty())
        playSMF(file, useFileTempo, true, 0);
    return error;
}

bool TMidiPlay::playMidiSource(const TMidiSource &source, bool useFileTempo)
{
    // Always reports success; any failure happens before this call.
    playSMF(source.midiFile(), useFileTempo, true, source.startIndex());
    return true;
}

void TMidiPlay::playMultipleSMF(const QList<TSMF *> &files, bool useFileTempo, bool withMetronomeTrack)
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    m_events.clearEvents();
    // Only the first file's meter, tempo and notation offset are used.
    if (useFileTempo && !files.isEmpty()) {
        const TSMF *first = files.first();
        if (hasMeter(first->timeSig())) {
            m_timeSig = first->timeSig();
            m_grouping = QStringLiteral("S");
            setTempoValue(first->tempo());
        }
        m_notationOffset = first->playOffset();
    }
    m_tempoEventsIgnored = !useFileTempo;
    // Each file starts at the tick where the previous one ended, as returned by appendEvents.
    // Callbacks at tick 0 and at each file's end make MidiCallback fire at the start and at every
    // boundary: a first file ending at 1024 puts a callback at 1024, and the second file starts
    // there.
    m_events.addCallback(0, 1);
    int end = 0;
    for (const TSMF *file : files) {
        end = m_events.appendEvents(*file, end, withMetronomeTrack);
        m_events.addCallback(end, 1);
    }
    const Start start = startAtLocked(0);
    lock.unlock();
    announceStart(start);
}

void TMidiPlay::startAt(int index)
{
    QMutexLocker lock(&m_lock);
    const Start start = startAtLocked(index);
    lock.unlock();
    announceStart(start);
}

TMidiPlay::Start TMidiPlay::startAtLocked(int index)
{
    // Without an output the caller gets NoOutput, which announceStart turns into a warning.
    if (!m_output) {
        // Nothing is left waiting that would block the next start.
        m_events.clearEvents();
        m_playIndex = 0;
        m_looping = false;
        publishLocked();
        return Start::NoOutput;
    }
    m_playIndex = index;
    // A start part-way through has the first timer call chase events 0 up to the start index. A
    // start at 0 needs no chase, and -1 marks that.
    m_chaseIndex = index > 0 ? 0 : -1;
    if (m_timer)
        m_timer->reset();
    // An index beyond the list starts the clock at tick 0, and processAt then ends playback on its
    // first call.
    m_baseTick = index > 0 && index < m_events.eventCount() ? m_events.eventAt(index).tick : 0;
    applyTempo();
    publishLocked();
    // With the output closed the events stay prepared, but timer calls stay off and no start is
    // announced.
    if (!m_output->isOpen())
        return Start::Prepared;
    setCallbacksEnabled(true);
    return Start::Started;
}

void TMidiPlay::announceStart(Start start)
{
    if (start == Start::NoOutput)
        showWarning(tr("MIDI Player"), tr("A MIDI device has not been selected."));
    else if (start == Start::Started)
        emit MidiPlayStarted();
}

void TMidiPlay::stop()
{
    // An abort resets the output; finish instead releases the held notes and stops looping first.
    stopPlayback(true);
}

void TMidiPlay::finish()
{
    {
        QMutexLocker lock(&m_lock);
        m_looping = false;
        publishLocked();
    }
    stopPlayback(false);
}

void TMidiPlay::stopPlayback(bool aborted)
{
    QMutexLocker lock(&m_lock);
    // The player's state is cleared under the lock; the output is silenced and the signals are
    // sent after it is released.
    const Stopped stopped = stopLocked();
    lock.unlock();
    // The output is silenced without the lock: a device that is slow to take the messages holds up
    // no reader.
    if (stopped.output) {
        if (aborted)
            stopped.output->reset();
        else
            stopped.output->releaseHeldNotes();
    }
    finishStop(stopped, aborted);
}

TMidiPlay::Stopped TMidiPlay::stopLocked()
{
    setCallbacksEnabled(false);
    // Whatever a timer call gathered before this is not sent after the silencing that follows.
    ++m_generation;
    Stopped stopped;
    stopped.output = m_output;
    // Only on the player's own thread is the notation receiver released at once; finishStop queues
    // the release otherwise.
    stopped.ownThread = QThread::currentThread() == thread();
    stopped.receiver = m_notationReceiver;
    stopped.receiverGeneration = m_receiverGeneration;
    if (stopped.ownThread)
        m_notationReceiver.clear();
    m_events.clearEvents();
    m_playIndex = 0;
    m_looping = false;
    m_chaseIndex = -1;
    // Nothing is timed any more: the position reads 0.
    if (m_timer)
        m_timer->reset();
    publishLocked();
    return stopped;
}

void TMidiPlay::finishStop(const Stopped &stopped, bool aborted)
{
    // Receivers run without the player's lock.
    emit NotationCallback(-1);
    const QPointer<QObject> receiver = stopped.receiver;
    if (stopped.ownThread) {
        if (receiver)
            disconnect(this, SIGNAL(NotationCallback(int)), receiver.data(), SLOT(PlayPositionChanged(int)));
    } else if (receiver) {
        // On the timer thread the receiver may be going away on its own thread: let go of it there,
        // unless a new receiver has been set meanwhile.
        const int generation = stopped.receiverGeneration;
        QMetaObject::invokeMethod(
            this,
            [this, receiver, generation] {
                {
                    QMutexLocker relock(&m_lock);
                    // setNotationReceiver raises the generation on every call. If the stop
                    // captured generation 3 and a receiver was set meanwhile, making it 4, this
                    // queued release leaves the new receiver connected.
                    if (generation != m_receiverGeneration || m_notationReceiver != receiver)
                        return;
                    m_notationReceiver.clear();
                }
                if (receiver)
                    disconnect(this, SIGNAL(NotationCallback(int)), receiver.data(), SLOT(PlayPositionChanged(int)));
            },
            Qt::QueuedConnection);
    }
    // This can be emitted on the timer thread; waitUntilFinished connects to it queued.
    emit MidiPlayStopped(aborted);
}

void TMidiPlay::pause()
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    double elapsed = 0;
    // The reached position becomes the base tick and the play index is kept, so resume continues
    // from where playback paused.
    if (m_timer && m_timer->elapsedIfRunning(elapsed))
        m_baseTick = positionAt(elapsed);
    if (m_timer)
        m_timer->reset();
    publishLocked();
}

void TMidiPlay::resume()
{
    QMutexLocker lock(&m_lock);
    // With no events there is nothing to resume.
    if (m_events.eventCount() == 0)
        return;
    // The first call after a resume sends the controller, program, system-exclusive and tempo
    // state again, from event 0 up to the play index, before it continues; timerCallback then
    // restarts the stopped clock from the base tick.
    m_chaseIndex = 0;
    setCallbacksEnabled(true);
}

bool TMidiPlay::isPlaying() const
{
    // Without the lock: the GUI thread may ask this often while the timer thread plays.
    return m_playing.load();
}

bool TMidiPlay::isLooping() const
{
    return published().looping;
}

int TMidiPlay::loopCount() const
{
    return published().loopCount;
}

void TMidiPlay::enableCallbacks()
{
    setCallbacksEnabled(true);
}

void TMidiPlay::disableCallbacks()
{
    setCallbacksEnabled(false);
}

void TMidiPlay::setCallbacksEnabled(bool enabled)
{
    // Before the first open there is no timer, and callbacks stay off.
    if (m_timer)
        m_timer->setEnabled(enabled);
}

bool TMidiPlay::callbacksEnabled() const
{
    return m_timer && m_timer->isEnabled();
}

bool TMidiPlay::waitUntilFinished()
{
    // Checked without the player's lock while playing (output and timer change only on this
    // thread); the answer is read under it, after any call of the timer thread has ended.
    auto canGoOn = [this] { return m_output && m_output->isOpen() && callbacksEnabled(); };
    int remainingMs;
    {
        QMutexLocker lock(&m_lock);
        if (!isPlayingLocked())
            return true;
        if (!canGoOn())
            return false;
        // The remaining time and its 2-second margin bound the wait. For example, 512 ticks left
        // at 90 beats a minute in 4/4 are 512 * 666.67 / 256 ≈ 1333 ms, so the limit is 3333 ms.
        remainingMs = msFromTicks(qMax(0, m_events.endTick() - currentTick()));
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(remainingMs) + 2000;
    QEventLoop loop;
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (!isPlaying() || !canGoOn() || clock.elapsed() > limit)
            loop.quit();
    });
    // The connection is queued so that a stop emitted on the timer thread still reaches this loop.
    connect(this, &TMidiPlay::MidiPlayStopped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    check.start(20);
    loop.exec();
    QMutexLocker lock(&m_lock);
    // It is false when playback can no longer go on (the output is closed or callbacks are off) or
    // when the limit runs out, as with a looping metronome that never ends.
    return !isPlayingLocked();
}

bool TMidiPlay::waitUntilFinished(QWidget *disabledMeanwhile)
{
    // A widget deleted during the nested event loop is not touched afterwards.
    QPointer<QWidget> widget = disabledMeanwhile;
    if (widget)
        widget->setEnabled(false);
    const bool finished = waitUntilFinished();
    if (widget)
        widget->setEnabled(true);
    return finished;
}

// ---- position

double TMidiPlay::positionAt(double elapsedMs) const
{
    // With no beat length the position stays at the base tick.
    if (m_msPerBeat <= 0)
        return m_baseTick;
    // For example, with a base of 256, 256 ticks per beat and 666.67 ms per beat, 1333 ms elapsed
    // give 256 + 512 = 768.
    return m_baseTick + m_ticksPerBeat * elapsedMs / m_msPerBeat;
}

int TMidiPlay::currentTick(int msBefore) const
{
    const Published now = published();
    // A cleared clock reads as tick 0.
    if (now.clockStartNs < 0)
        return 0;
    // msBefore moves the reading earlier; the floor of the result can fall below the base tick.
    const double elapsed = double(TMillisecondStopwatch::nowNanoseconds() - now.clockStartNs) / 1e6 - msBefore;
    if (now.msPerBeat <= 0)
        return int(std::floor(now.baseTick));
    return int(std::floor(now.baseTick + now.ticksPerBeat * elapsed / now.msPerBeat));
}

int TMidiPlay::ticksFromMs(int ms) const
{
    const Published now = published();
    // At 90 beats a minute in 4/4, 1000 ms become 256 * 1000 / 666.67 = 384 ticks, truncated
    // toward zero.
    return now.msPerBeat > 0 ? int(now.ticksPerBeat * double(ms) / now.msPerBeat) : 0;
}

int TMidiPlay::msFromTicks(int ticks) const
{
    const Published now = published();
    return now.ticksPerBeat > 0 ? int(ticks * now.msPerBeat / now.ticksPerBeat) : 0;
}

double TMidiPlay::msToTicks(int ms, int tempo, TTimeSig timeSig)
{
    // These static conversions ignore the player's state. A tempo of 0 is read as 90, but other
    // values are not clamped.
    const double msPerBeat = 60000.0 / (tempo == 0 ? 90 : tempo);
    return beatOf(timeSig) * double(ms) / msPerBeat;
}

double TMidiPlay::ticksToMs(int ticks, int tempo, TTimeSig timeSig)
{
    const double msPerBeat = 60000.0 / (tempo == 0 ? 90 : tempo);
    return double(ticks) * msPerBeat / beatOf(timeSig);
}

// ---- direct messages

// The direct messages go to the output on the GUI thread, without the player's lock: the output
// keeps them apart from the timer thread's.

void TMidiPlay::noteOn(int channel, int key)
{
    // Note-ons and note-offs both carry a fixed velocity of 80.
    send(midiNoteOn(channel, key, 80));
}

void TMidiPlay::noteOff(int channel, int key)
{
    send(midiNoteOff(channel, key, 80));
}

void TMidiPlay::pitchBend(int channel, int value)
{
    send(midiPitchBend(channel, value));
}

void TMidiPlay::programChange(int channel, int program)
{
    send(midiProgramChange(channel, program));
}

void TMidiPlay::programChangeAll(int program)
{
    // Channel 10, the General MIDI percussion channel, keeps its program.
    for (int channel = 1; channel <= 16; ++channel)
        if (channel != 10)
            send(midiProgramChange(channel, program));
}

void TMidiPlay::allNotesOff()
{
    for (int channel = 1; channel <= 16; ++channel)
        send(midiAllNotesOff(channel));
}

quint32 TMidiPlay::emphasised(quint32 message) const
{
    const int emphasis = m_velocityEmphasis.load();
    // Only note-ons, with status high nibble 9, are raised, and only for an emphasis from 1 to
    // 100; a velocity of 0 means note-off and is left as it is.
    if ((message & 0xF0) == 0x90 && emphasis >= 1 && emphasis <= 100) {
        const int velocity = int(message >> 16) & 0x7F;
        if (velocity != 0) {
            // The velocity moves toward 127 by that percentage, in integer steps: velocity 80 with
            // emphasis 50 gives 80 + 50 * 47 / 100 = 103, and emphasis 100 gives 127.
            const int louder = velocity + emphasis * (127 - velocity) / 100;
            message = midiPack(int(message & 0xFF), int(message >> 8) & 0x7F, louder);
        }
    }
    return message;
}

void TMidiPlay::send(quint32 message)
{
    // m_output is read without the lock, and a null output drops the message.
    if (TMidiOutput *output = m_output)
        output->sendShort(emphasised(message));
}

void TMidiPlay::queue(quint32 message)
{
    Outgoing out;
    out.message = emphasised(message);
    // Only timer calls fill m_outgoing; it is sent after the lock is released.
    m_outgoing.append(out);
}

// ---- receivers

bool TMidiPlay::connectMidiCallback(QObject *receiver, const char *slot)
{
    // The connection is queued so that receivers run on their own thread rather than on the timer
    // thread.
    return bool(connect(this, SIGNAL(MidiCallback(int)), receiver, slot, Qt::QueuedConnection));
}

bool TMidiPlay::disconnectMidiCallback(QObject *receiver, const char *slot)
{
    return disconnect(this, SIGNAL(MidiCallback(int)), receiver, slot);
}

void TMidiPlay::setNotationReceiver(QObject *receiver)
{
    QPointer<QObject> previous;
    {
        QMutexLocker lock(&m_lock);
        // The generation is raised even when the receiver stays the same, which cancels any
        // release that finishStop has queued.
        ++m_receiverGeneration;
        if (receiver == m_notationReceiver.data())
            return;
        previous = m_notationReceiver;
        m_notationReceiver = receiver;
    }
    // The old receiver's position is cleared with -1 before it is disconnected.
    emit NotationCallback(-1);
    if (previous)
        disconnect(this, SIGNAL(NotationCallback(int)), previous.data(), SLOT(PlayPositionChanged(int)));
    if (receiver)
        connect(this, SIGNAL(NotationCallback(int)), receiver, SLOT(PlayPositionChanged(int)));
}

int TMidiPlay::notationOffset() const
{
    return published().notationOffset;
}

// ---- the timer thread

int TMidiPlay::timerCallback()
{
    // No device is deleted while this call may send to it.
    QMutexLocker devices(&TMidiSystem::deviceLock());
    m_outgoing.clear();
    m_ending = Ending::None;
    // The return value is the wait before the next call: 100 ms when nothing is due sooner.
    int wait = 100;
    QPointer<TMidiOutput> output;
    int generation = 0;
    {
        QMutexLocker lock(&m_lock);
        if (m_chaseIndex >= 0) {
            // A chase call only restores state; with the wait left at 100, the events from the
            // play index follow on a later call.
            chase();
        } else if (m_timer) {
            // The clock starts on the first call after a start or reset, so elapsed time counts
            // from there.
            if (m_timer->isStopped())
                m_timer->start();
            double elapsed = 0;
            m_timer->elapsedIfRunning(elapsed);
            // The clock is read to the nanosecond: an event goes out as soon as its tick is reached,
            // and the sleep ends no later than that.
            const double exact = positionAt(elapsed);
            const int position = int(std::floor(exact));
            const int nextTick = processAt(position);
            // An ended playback keeps its clock stopped: the next start applies the tempo.
            if (m_tempo != m_appliedTempo && m_ending == Ending::None) {
                // The new tempo takes over at the exact position reached. If the tempo goes from
                // 90 to 120 at tick 512, the base becomes 512 and a beat lasts 500 ms, so 1000 ms
                // later the position is 512 + 512 = 1024.
                m_baseTick = exact;
                applyTempo();
                m_timer->start();
            }
            if (nextTick >= 0) {
                if (m_ticksPerBeat <= 0) {
                    wait = 0;
                } else {
                    double now = 0;
                    m_timer->elapsedIfRunning(now);
                    // For example, the next event at 600 with the position at 540 leaves 60 ticks,
                    // and 60 * 666.67 / 256 ≈ 156 ms is clamped to 100.
                    const double remaining = nextTick - positionAt(now);
                    wait = qBound(0, int(remaining * m_msPerBeat / m_ticksPerBeat), 100);
                }
            }
        }
        publishLocked();
        output = m_output;
        // The generation is read together with the state that gathered the messages.
        generation = m_generation.load();
    }
    // Sent without the player's lock. A stop on the GUI thread after the lock was let go has
    // silenced the output, or will once this block is sent: the block goes only if none came between.
    if (output && !m_outgoing.isEmpty())
        output->sendBlock([this, generation] { return m_generation.load() == generation; },
                          [this, &output] {
                              for (const Outgoing &out : qAsConst(m_outgoing)) {
                                  if (out.bytes.isEmpty())
                                      output->sendShort(out.message);
                                  else
                                      output->sendLong(out.bytes);
                              }
                          });
    // endLocked set the ending inside processAt or chase. The stop's record was kept so that
    // releases and signals happen here, outside the lock.
    if (m_ending != Ending::None) {
        const bool aborted = m_ending == Ending::Aborted;
        // No pause after the releases: nothing closes or resets the device right after them.
        if (m_ended.output && !aborted)
            m_ended.output->sendNoteReleases();
        finishStop(m_ended, aborted);
        // Clearing the record drops its references to the output and the receiver.
        m_ended = Stopped();
    }
    return wait;
}

void TMidiPlay::endLocked(Ending ending)
{
    // Only the stop is recorded here; timerCallback sends the releases and the signals after the
    // lock is released.
    m_ended = stopLocked();
    m_ending = ending;
}

int TMidiPlay::processAt(int position)
{
    // A removed output ends playback as an abort.
    if (!m_output) {
        endLocked(Ending::Aborted);
        return -1;
    }
    // In looping play, this holds the latest note-off tick reached in this call, or 0 when a
    // note-on is processed at position 0. It is reported once, when the call stops before a later
    // event.
    int pendingBeat = -1;
    // A chord's many events at one tick give a single notation callback.
    int lastNotifiedTick = -1;
    for (;;) {
        if (m_playIndex < 0 || m_playIndex >= m_events.eventCount()) {
            // Playback ends naturally when the list is empty, when it is not looping, or when the
            // loop has no length.
            if (m_events.eventCount() == 0 || !m_looping || m_loopLength <= 0) {
                endLocked(Ending::Natural);
                return -1;
            }
            // Every event moves on by one loop length, so ticks keep rising: with a length of
            // 1024, events at 0 and 256 move to 1024 and 1280.
            m_events.shiftEvents(m_loopLength, 1);
            ++m_loopCount;
            m_playIndex = 0;
        }
        const TMidiEvent &event = m_events.events().at(m_playIndex);
        // The call stops at the first event not yet due and returns its tick as the next one due.
        if (event.tick > position) {
            if (notationCallbacksOn.load())
                emit NotationCallback(position - m_notationOffset);
            if (pendingBeat >= 0)
                emit MidiCallback(pendingBeat);
            return event.tick;
        }
        switch (event.type) {
        case TMidiEventClass::meSysEx:
            // A system-exclusive message goes out as bytes, with a packed message of 0.
            m_outgoing.append({0, event.data});
            break;
        case TMidiEventClass::meKeySig:
        case TMidiEventClass::meTimeSig:
            break;
        // Outside a chase, the new tempo is applied by timerCallback at the exact position
        // reached.
        case TMidiEventClass::meTempo:
            if (!m_tempoEventsIgnored)
                tempoEvent(event.message, false);
            break;
        case TMidiEventClass::meCallback:
        case TMidiEventClass::meSongSelect:
            emit MidiCallback(event.tick);
            break;
        default:
            if (m_looping) {
                if (event.type == TMidiEventClass::meNoteOff)
                    pendingBeat = event.tick;
                else if (event.type == TMidiEventClass::meNoteOn && position == 0)
                    pendingBeat = 0;
            }
            // Metronome and count-in notes do not move the notation position.
            if ((event.type == TMidiEventClass::meNoteOn || event.type == TMidiEventClass::meNoteOff)
                && event.track != TSMF::metronomeTrack && event.track != TSMF::countInTrack
                && event.tick != lastNotifiedTick) {
                emit NotationCallback(event.tick - m_notationOffset);
                lastNotifiedTick = event.tick;
            }
            queue(event.message);
            break;
        }
        ++m_playIndex;
    }
}

void TMidiPlay::chase()
{
    if (!m_output) {
        endLocked(Ending::Aborted);
        return;
    }
    // The chase covers the events before the play index, at most all of them.
    const int end = qMin(m_playIndex, m_events.eventCount());
    for (int i = m_chaseIndex; i < end; ++i) {
        const TMidiEvent &event = m_events.events().at(i);
        switch (event.type) {
        // Notes are skipped, so a chase restores state without sounding earlier notes.
        case TMidiEventClass::meNoteOff:
        case TMidiEventClass::meNoteOn:
        case TMidiEventClass::meKeySig:
        case TMidiEventClass::meTimeSig:
        case TMidiEventClass::meCallback:
        case TMidiEventClass::meSongSelect:
            break;
        case TMidiEventClass::meSysEx:
            m_outgoing.append({0, event.data});
            break;
        case TMidiEventClass::meTempo:
            // The tempo is applied at once, so the clock started after the chase runs at the tempo
            // in force at the start index.
            tempoEvent(event.message, true);
            break;
        default:
            queue(event.message);
            break;
        }
    }
    m_chaseIndex = -1;
}

void TMidiPlay::tempoEvent(quint32 microsecondsPerQuarter, bool applyAtOnce)
{
    // A value of 0 is ignored.
    if (microsecondsPerQuarter == 0)
        return;
    const int quarterTempo = quarterTempoFromMicroseconds(microsecondsPerQuarter);
    int beats, beatType;
    timeSigNumbers(m_timeSig, beats, beatType);
    // The quarter-note tempo becomes a tempo in beats: a quarter tempo of 120 gives 120 in 3/4, 60
    // in 2/2, and 120 * 8 / 12 = 80 dotted quarters in 6/8.
    setTempoValue(quarterTempo * beatType / (isCompound(beats) ? 12 : 4));
    if (applyAtOnce && m_tempo != m_appliedTempo)
        applyTempo();
}
