/*
 * Holds the shared base of MIDI inputs and outputs and the process-wide device registry.
 * TMidiOutput keeps a 16 × 128 table of sounding notes. trackNote fills it from each short message
 * sent, and releaseHeldNotes uses it to silence notes left sounding. m_sendLock guards the table
 * and keeps sends in order. TMidiSystem is created on first use through createHostMidiSystem and
 * deletes the devices it owns.
 */
#include "sound/mididevices/mididevice.h"

#include "soundmidi/midimessage.h"

#include <QMutexLocker>
#include <QThread>

// By default only critical messages in this category are logged.
Q_LOGGING_CATEGORY(lcMidi, "sound.midi", QtCriticalMsg)

// ---- TMidiOutput

TMidiOutput::TMidiOutput(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

TMidiOutput::~TMidiOutput() = default;

void TMidiOutput::setVolume(int volume)
{
    // Values outside 0..127 send nothing.
    if (volume < 0 || volume > 127)
        return;
    // A universal real-time master volume message for every device: 7F goes in the low byte and
    // volume in the high byte.
    const char bytes[] = {'\xF0', '\x7F', '\x7F', '\x04', '\x01', '\x7F', char(volume), '\xF7'};
    sendLong(QByteArray(bytes, int(sizeof bytes)));
}

void TMidiOutput::trackNote(quint32 message)
{
    QMutexLocker lock(&m_sendLock);
    if (!isOpen())
        return;
    quint8 status, key, velocity;
    midiUnpack(message, status, key, velocity);
    const int kind = status & 0xF0;
    if (kind != 0x80 && kind != 0x90)
        return;
    // A note-on sets the entry to 1; whatever midiIsNoteOff accepts sets it to 0.
    m_sounding[status & 0x0F][key] = midiIsNoteOff(status, velocity) ? 0 : 1;
}

void TMidiOutput::releaseHeldNotes()
{
    if (!isOpen())
        return;
    sendNoteReleases();
    // Outside the lock: the other thread may send meanwhile.
    QThread::msleep(10);
}

void TMidiOutput::sendNoteReleases()
{
    QMutexLocker lock(&m_sendLock);
    if (!isOpen())
        return;
    // Sends a note-off for each key marked sounding, then controller 120 with value 0 on every one
    // of the 16 channels.
    for (int channel = 0; channel < 16; ++channel) {
        for (int key = 0; key < 128; ++key)
            if (m_sounding[channel][key])
                sendShort(midiPack(0x80 | channel, key, 0));
        sendShort(midiPack(0xB0 | channel, 120, 0));
    }
}

bool TMidiOutput::sendBlock(const std::function<bool()> &stillWanted, const std::function<void()> &sends)
{
    QMutexLocker lock(&m_sendLock);
    // The check runs under the same lock as the sends, so no other send can slip in between; when
    // it fails, nothing is sent and the result is false.
    if (stillWanted && !stillWanted())
        return false;
    sends();
    return true;
}

void TMidiOutput::clearHeldNotes()
{
    QMutexLocker lock(&m_sendLock);
    memset(m_sounding, 0, sizeof m_sounding);
}

bool TMidiOutput::isNoteSounding(int channelIndex, int key) const
{
    // Out-of-range indices give false without taking the lock.
    if (channelIndex < 0 || channelIndex > 15 || key < 0 || key > 127)
        return false;
    QMutexLocker lock(&m_sendLock);
    return m_sounding[channelIndex][key] != 0;
}

void TMidiOutput::sendShortBytes(int status, int data1, int data2)
{
    sendShort(midiPack(status, data1, data2));
}

// ---- TMidiInput

TMidiInput::TMidiInput(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

TMidiInput::~TMidiInput() = default;

// ---- TMidiSystem

namespace {
TMidiSystem *s_instance = nullptr;
}

TMidiSystem *TMidiSystem::instance()
{
    // The first call creates the host's system; after destroyInstance, the next call creates a new
    // one.
    if (!s_instance)
        s_instance = createHostMidiSystem();
    return s_instance;
}

void TMidiSystem::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

QRecursiveMutex &TMidiSystem::deviceLock()
{
    static QRecursiveMutex lock;
    return lock;
}

TMidiSystem::TMidiSystem() = default;

TMidiSystem::~TMidiSystem()
{
    deleteAllDevices();
}

void TMidiSystem::deleteAllDevices()
{
    QMutexLocker lock(&deviceLock());
    // Each device leaves the list before it is deleted, so the list never holds a deleted pointer.
    while (!m_inputs.isEmpty())
        delete m_inputs.takeFirst();
    while (!m_outputs.isEmpty())
        delete m_outputs.takeFirst();
}

QStringList TMidiSystem::inputNames() const
{
    QStringList names;
    for (const TMidiInput *input : m_inputs)
        names << input->name();
    return names;
}

QStringList TMidiSystem::outputNames() const
{
    QStringList names;
    for (const TMidiOutput *output : m_outputs)
        names << output->name();
    return names;
}

void TMidiSystem::closeAll()
{
    // Outputs are closed after inputs; closing an output first releases its sounding notes.
    for (TMidiInput *input : m_inputs)
        input->close();
    for (TMidiOutput *output : m_outputs)
        output->close();
}
