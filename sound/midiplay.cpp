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
    const TTimeSigData &table = TTimeSigData::instance();
    const TTimeSigItem &item = table.item(timeSig);
    if (table.loadedCount > 0 && item.type == timeSig && item.beatType > 0 && item.beatCount > 0) {
        beats = item.beatCount;
        beatType = item.beatType;
        return;
    }
    const int index = int(timeSig);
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
    return beats >= 6 && beats % 3 == 0;
}

bool hasMeter(TTimeSig timeSig)
{
    return timeSig != TTimeSigClass::tsNone && timeSig != TTimeSigClass::tsMixed;
}

int clampTempo(int tempo)
{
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
    return (compound ? 3 : 1) * 1024 / beatType;
}

// ---- construction

TMidiPlay::TMidiPlay(QObject *parent) : QObject(parent)
{
    setOutputIndex(0);
    setTempoValue(90);
    QMutexLocker lock(&m_lock);
    applyTempo();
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
    TMidiOutput *output = TMidiSystem::instance()->output(index);
    if (!output || output == m_output)
        return;
    stop();
    QMutexLocker lock(&m_lock);
    if (m_output)
        m_output->close();
    m_output = output;
}

TMidiOutput *TMidiPlay::output() const
{
    QMutexLocker lock(&m_lock);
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
    if (!m_timer) {
        m_timer = new THiResTimer(this);
        m_timer->setObjectName(QStringLiteral("MidiplayTimer"));
        m_timer->startThread(this);
    }
    const QString error = output->open();
    if (output->isOpen())
        output->setVolume(m_volume);
    return error;
}

void TMidiPlay::setVolume(int volume)
{
    m_volume = volume;
    TMidiOutput *output = this->output();
    if (output && output->isOpen())
        output->setVolume(volume);
}

void TMidiPlay::setVelocityEmphasis(int percent)
{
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
        m_tempo = clampTempo(tempo);
        tempo = m_tempo;
        beatOf(m_timeSig, &noteValue, &dots);
        // Only what ran before runs again: a paused player stays paused.
        if (wasEnabled && isPlayingLocked())
            setCallbacksEnabled(true);
    }
    emit TempoChanged(tempo, noteValue, dots);
}

int TMidiPlay::tempo() const
{
    QMutexLocker lock(&m_lock);
    return m_tempo;
}

TTimeSig TMidiPlay::timeSig() const
{
    QMutexLocker lock(&m_lock);
    return m_timeSig;
}

QString TMidiPlay::beatGrouping() const
{
    QMutexLocker lock(&m_lock);
    return m_grouping;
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

void TMidiPlay::applyTempo()
{
    if (m_tempo == 0)
        m_tempo = 90;
    m_appliedTempo = m_tempo;
    m_msPerBeat = 60000.0 / m_appliedTempo;
    m_ticksPerBeat = beatOf(m_timeSig);
}

// ---- playback

void TMidiPlay::playNotes(const TMidiPlayNoteList &notes)
{
    QMutexLocker lock(&m_lock);
    if (isPlayingLocked())
        return;
    setCallbacksEnabled(false);
    m_events.clearEvents();
    m_events.addProgramChange(0, 1, 1, m_instrument);
    m_events.addNotes(notes, 0, 1, 0);
    m_notationOffset = 0;
    const Start start = startAtLocked(0);
    lock.unlock();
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
    m_looping = true;
    m_loopCount = 0;
    m_loopLength = 0;
    playNotes(metronomePattern(m_timeSig, 1, strongNote, weakNote));
    m_loopLength = m_events.endTick();
    // A pattern without length cannot loop.
    if (m_loopLength <= 0)
        m_looping = false;
}

void TMidiPlay::playSMF(const TSMF &file, bool useFileTempo, bool withMetronomeTrack, int startIndex)
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    if (useFileTempo && hasMeter(file.timeSig())) {
        m_timeSig = file.timeSig();
        m_grouping = QStringLiteral("S");
        setTempoValue(file.tempo());
    }
    m_tempoEventsIgnored = !useFileTempo;
    m_events.clearEvents();
    m_events.appendEvents(file, 0, withMetronomeTrack);
    m_notationOffset = file.playOffset();
    const Start start = startAtLocked(startIndex);
    lock.unlock();
    announceStart(start);
}

QString TMidiPlay::playMidiFile(const QString &fileName, bool useFileTempo, int lastBar)
{
    TSMF file;
    const QString error = file.loadFile(fileName, lastBar);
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
    playSMF(source.midiFile(), useFileTempo, true, source.startIndex());
    return true;
}

void TMidiPlay::playMultipleSMF(const QList<TSMF *> &files, bool useFileTempo, bool withMetronomeTrack)
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    m_events.clearEvents();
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
    if (!m_output) {
        // Nothing is left waiting that would block the next start.
        m_events.clearEvents();
        m_playIndex = 0;
        m_looping = false;
        publishPlaying();
        return Start::NoOutput;
    }
    m_playIndex = index;
    m_chaseIndex = index > 0 ? 0 : -1;
    if (m_timer)
        m_timer->reset();
    m_baseTick = index > 0 && index < m_events.eventCount() ? m_events.eventAt(index).tick : 0;
    applyTempo();
    publishPlaying();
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
    stopPlayback(true);
}

void TMidiPlay::finish()
{
    {
        QMutexLocker lock(&m_lock);
        m_looping = false;
    }
    stopPlayback(false);
}

void TMidiPlay::stopPlayback(bool aborted)
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    if (m_output) {
        if (aborted)
            m_output->reset();
        else
            m_output->releaseHeldNotes();
    }
    const bool ownThread = QThread::currentThread() == thread();
    const QPointer<QObject> receiver = m_notationReceiver;
    const int generation = m_receiverGeneration;
    if (ownThread)
        m_notationReceiver.clear();
    m_events.clearEvents();
    m_playIndex = 0;
    m_looping = false;
    m_chaseIndex = -1;
    publishPlaying();
    // Nothing is timed any more: the position reads 0.
    if (m_timer)
        m_timer->reset();
    if (ownThread)
        lock.unlock(); // receivers run without the player's lock
    emit NotationCallback(-1);
    if (ownThread) {
        if (receiver)
            disconnect(this, SIGNAL(NotationCallback(int)), receiver.data(), SLOT(PlayPositionChanged(int)));
    } else if (receiver) {
        // On the timer thread the receiver may be going away on its own thread: let go of it there,
        // unless a new receiver has been set meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, receiver, generation] {
                {
                    QMutexLocker relock(&m_lock);
                    if (generation != m_receiverGeneration || m_notationReceiver != receiver)
                        return;
                    m_notationReceiver.clear();
                }
                if (receiver)
                    disconnect(this, SIGNAL(NotationCallback(int)), receiver.data(), SLOT(PlayPositionChanged(int)));
            },
            Qt::QueuedConnection);
    }
    emit MidiPlayStopped(aborted);
}

void TMidiPlay::pause()
{
    QMutexLocker lock(&m_lock);
    setCallbacksEnabled(false);
    double elapsed = 0;
    if (m_timer && m_timer->elapsedIfRunning(elapsed))
        m_baseTick = positionAt(elapsed);
    if (m_timer)
        m_timer->reset();
}

void TMidiPlay::resume()
{
    QMutexLocker lock(&m_lock);
    if (m_events.eventCount() == 0)
        return;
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
    QMutexLocker lock(&m_lock);
    return m_looping;
}

int TMidiPlay::loopCount() const
{
    QMutexLocker lock(&m_lock);
    return m_loopCount;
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
    connect(this, &TMidiPlay::MidiPlayStopped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    check.start(20);
    loop.exec();
    QMutexLocker lock(&m_lock);
    return !isPlayingLocked();
}

bool TMidiPlay::waitUntilFinished(QWidget *disabledMeanwhile)
{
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
    if (m_msPerBeat <= 0)
        return m_baseTick;
    return m_baseTick + m_ticksPerBeat * elapsedMs / m_msPerBeat;
}

int TMidiPlay::currentTick(int msBefore) const
{
    QMutexLocker lock(&m_lock);
    double elapsed = 0;
    if (!m_timer || !m_timer->elapsedIfRunning(elapsed))
        return 0;
    return int(std::floor(positionAt(elapsed - msBefore)));
}

int TMidiPlay::ticksFromMs(int ms) const
{
    QMutexLocker lock(&m_lock);
    return m_msPerBeat > 0 ? int(m_ticksPerBeat * double(ms) / m_msPerBeat) : 0;
}

int TMidiPlay::msFromTicks(int ticks) const
{
    QMutexLocker lock(&m_lock);
    return m_ticksPerBeat > 0 ? int(ticks * m_msPerBeat / m_ticksPerBeat) : 0;
}

double TMidiPlay::msToTicks(int ms, int tempo, TTimeSig timeSig)
{
    const double msPerBeat = 60000.0 / (tempo == 0 ? 90 : tempo);
    return beatOf(timeSig) * double(ms) / msPerBeat;
}

double TMidiPlay::ticksToMs(int ticks, int tempo, TTimeSig timeSig)
{
    const double msPerBeat = 60000.0 / (tempo == 0 ? 90 : tempo);
    return double(ticks) * msPerBeat / beatOf(timeSig);
}

// ---- direct messages

void TMidiPlay::noteOn(int channel, int key)
{
    QMutexLocker lock(&m_lock);
    send(midiNoteOn(channel, key, 80));
}

void TMidiPlay::noteOff(int channel, int key)
{
    QMutexLocker lock(&m_lock);
    send(midiNoteOff(channel, key, 80));
}

void TMidiPlay::pitchBend(int channel, int value)
{
    QMutexLocker lock(&m_lock);
    send(midiPitchBend(channel, value));
}

void TMidiPlay::programChange(int channel, int program)
{
    QMutexLocker lock(&m_lock);
    send(midiProgramChange(channel, program));
}

void TMidiPlay::programChangeAll(int program)
{
    QMutexLocker lock(&m_lock);
    for (int channel = 1; channel <= 16; ++channel)
        if (channel != 10)
            send(midiProgramChange(channel, program));
}

void TMidiPlay::allNotesOff()
{
    QMutexLocker lock(&m_lock);
    for (int channel = 1; channel <= 16; ++channel)
        send(midiAllNotesOff(channel));
}

void TMidiPlay::send(quint32 message)
{
    if (!m_output)
        return;
    const int emphasis = m_velocityEmphasis.load();
    if ((message & 0xF0) == 0x90 && emphasis >= 1 && emphasis <= 100) {
        const int velocity = int(message >> 16) & 0x7F;
        if (velocity != 0) {
            const int emphasised = velocity + emphasis * (127 - velocity) / 100;
            message = midiPack(int(message & 0xFF), int(message >> 8) & 0x7F, emphasised);
        }
    }
    m_output->sendShort(message);
}

// ---- receivers

bool TMidiPlay::connectMidiCallback(QObject *receiver, const char *slot)
{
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
        ++m_receiverGeneration;
        if (receiver == m_notationReceiver.data())
            return;
        previous = m_notationReceiver;
        m_notationReceiver = receiver;
    }
    emit NotationCallback(-1);
    if (previous)
        disconnect(this, SIGNAL(NotationCallback(int)), previous.data(), SLOT(PlayPositionChanged(int)));
    if (receiver)
        connect(this, SIGNAL(NotationCallback(int)), receiver, SLOT(PlayPositionChanged(int)));
}

int TMidiPlay::notationOffset() const
{
    QMutexLocker lock(&m_lock);
    return m_notationOffset;
}

// ---- the timer thread

int TMidiPlay::timerCallback()
{
    // No device is deleted while this call may send to it.
    QMutexLocker devices(&TMidiSystem::deviceLock());
    QMutexLocker lock(&m_lock);
    if (m_chaseIndex >= 0) {
        chase();
        return 100;
    }
    if (!m_timer)
        return 100;
    if (m_timer->isStopped())
        m_timer->start();
    double elapsed = 0;
    m_timer->elapsedIfRunning(elapsed);
    // The clock is read to the nanosecond: an event goes out as soon as its tick is reached, and
    // the sleep ends no later than that.
    const double exact = positionAt(elapsed);
    const int position = int(std::floor(exact));
    const int nextTick = processAt(position);
    if (m_tempo != m_appliedTempo) {
        m_baseTick = exact;
        applyTempo();
        m_timer->start();
    }
    if (nextTick < 0)
        return 100;
    if (m_ticksPerBeat <= 0)
        return 0;
    double now = 0;
    m_timer->elapsedIfRunning(now);
    const double remaining = nextTick - positionAt(now);
    return qBound(0, int(remaining * m_msPerBeat / m_ticksPerBeat), 100);
}

int TMidiPlay::processAt(int position)
{
    if (!m_output) {
        stopPlayback(true);
        return -1;
    }
    int pendingBeat = -1;
    int lastNotifiedTick = -1;
    for (;;) {
        if (m_playIndex < 0 || m_playIndex >= m_events.eventCount()) {
            if (m_events.eventCount() == 0 || !m_looping || m_loopLength <= 0) {
                stopPlayback(false);
                return -1;
            }
            m_events.shiftEvents(m_loopLength, 1);
            ++m_loopCount;
            m_playIndex = 0;
        }
        const TMidiEvent &event = m_events.events().at(m_playIndex);
        if (event.tick > position) {
            if (notationCallbacksOn.load())
                emit NotationCallback(position - m_notationOffset);
            if (pendingBeat >= 0)
                emit MidiCallback(pendingBeat);
            publishPlaying();
            return event.tick;
        }
        switch (event.type) {
        case TMidiEventClass::meSysEx:
            m_output->sendLong(event.data);
            break;
        case TMidiEventClass::meKeySig:
        case TMidiEventClass::meTimeSig:
            break;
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
            if ((event.type == TMidiEventClass::meNoteOn || event.type == TMidiEventClass::meNoteOff)
                && event.track != TSMF::metronomeTrack && event.track != TSMF::countInTrack
                && event.tick != lastNotifiedTick) {
                emit NotationCallback(event.tick - m_notationOffset);
                lastNotifiedTick = event.tick;
            }
            send(event.message);
            break;
        }
        ++m_playIndex;
    }
}

void TMidiPlay::chase()
{
    if (!m_output) {
        stopPlayback(true);
        return;
    }
    const int end = qMin(m_playIndex, m_events.eventCount());
    for (int i = m_chaseIndex; i < end; ++i) {
        const TMidiEvent &event = m_events.events().at(i);
        switch (event.type) {
        case TMidiEventClass::meNoteOff:
        case TMidiEventClass::meNoteOn:
        case TMidiEventClass::meKeySig:
        case TMidiEventClass::meTimeSig:
        case TMidiEventClass::meCallback:
        case TMidiEventClass::meSongSelect:
            break;
        case TMidiEventClass::meSysEx:
            m_output->sendLong(event.data);
            break;
        case TMidiEventClass::meTempo:
            tempoEvent(event.message, true);
            break;
        default:
            send(event.message);
            break;
        }
    }
    m_chaseIndex = -1;
}

void TMidiPlay::tempoEvent(quint32 microsecondsPerQuarter, bool applyAtOnce)
{
    if (microsecondsPerQuarter == 0)
        return;
    const int quarterTempo = quarterTempoFromMicroseconds(microsecondsPerQuarter);
    int beats, beatType;
    timeSigNumbers(m_timeSig, beats, beatType);
    setTempoValue(quarterTempo * beatType / (isCompound(beats) ? 12 : 4));
    if (applyAtOnce && m_tempo != m_appliedTempo)
        applyTempo();
}
