/*
 * Builds the Linux lists of MIDI inputs and outputs and rebuilds them on request, each rebuild
 * under the shared device lock. The constructor opens the ALSA sequencer unless that is turned
 * off, handing it a callback that marks the setup as changed, then fills both lists. A rebuild
 * deletes the old devices, except the built-in synthesizer, which is kept across rebuilds and
 * listed first. The local devices are added last. The loopback input and output are linked through
 * guarded pointers, whichever list is rebuilt second. The destructor deletes the devices before it
 * releases the sequencer.
 */
#include "sound/mididevices/midisystemlinux.h"

#include "core/taskresult.h"
#include "sound/mididevices/midialsa.h"
#include "sound/mididevices/midifluidsynth.h"
#include "sound/mididevices/midilocaldevices.h"

#include <QCoreApplication>
#include <QMutexLocker>

TMidiSystem *createHostMidiSystem()
{
    // Any setting of DISABLE_ALSA_MIDI, whatever its value, leaves the sequencer closed; the
    // synthesizer and the local devices are still listed.
    return new TMidiSystemLinux(!qEnvironmentVariableIsSet("DISABLE_ALSA_MIDI"));
}

TMidiSystemLinux::TMidiSystemLinux(bool useHostSequencer)
{
    if (useHostSequencer) {
        QString client = QCoreApplication::applicationName();
        // An application without a name still gets a client name, so the sequencer always receives
        // a non-empty one.
        if (client.isEmpty())
            client = QStringLiteral("Velnor");
        // The sequencer calls back when its ports change; each refresh ends with
        // clearSetupChanged, which resets that mark. If opening fails, m_sequencer stays null and
        // both lists hold no host ports.
        m_sequencer = TAlsaSequencer::open(client, [this] { noteSetupChanged(); });
    }
    refreshInputs();
    refreshOutputs();
}

TMidiSystemLinux::~TMidiSystemLinux()
{
    // Devices first (inputs disconnect their sources), then the sequencer's handles and thread.
    deleteAllDevices();
    m_synth = nullptr;
    m_sequencer.reset();
}

QString TMidiSystemLinux::nullOutputName()
{
    return tr("Null output");
}

QString TMidiSystemLinux::recordingOutputName()
{
    return tr("Recording output");
}

QString TMidiSystemLinux::loopbackOutputName()
{
    return tr("Loopback output");
}

QString TMidiSystemLinux::loopbackInputName()
{
    return tr("Loopback input");
}

void TMidiSystemLinux::refreshInputs()
{
    QMutexLocker lock(&deviceLock());
    // Deleting the old loopback input here nulls m_loopbackInput through its QPointer, and the
    // output's own pointer to it, until the new one is linked below.
    while (!m_inputs.isEmpty())
        delete m_inputs.takeFirst();
    if (m_sequencer) {
        int position = 0;
        for (const TAlsaPort &port : m_sequencer->sources()) {
            ++position;
            // Ports are numbered from 1 over all sources, named or not: a third source whose name
            // could not be read is listed as "Device 3".
            const QString name = port.nameFailed ? tr("Device %1").arg(position)
                                                 : alsaPortDisplayName(port.clientName, port.portName);
            m_inputs << new TMidiInputAlsa(name, m_sequencer.get(), port);
        }
    }
    auto *loopback = new TMidiInputLoopback(loopbackInputName());
    m_inputs << loopback;
    m_loopbackInput = loopback;
    // When the outputs already exist, their loopback output is linked to the new input here; on
    // the first build, refreshOutputs links it at its own end.
    if (m_loopbackOutput)
        m_loopbackOutput->setInput(loopback);
    clearSetupChanged();
}

void TMidiSystemLinux::refreshOutputs()
{
    QMutexLocker lock(&deviceLock());
    // Walking backwards keeps the remaining indices valid while takeAt removes entries; the
    // synthesizer is skipped, so it survives, and the clear below then drops its entry so that it
    // can be listed first again.
    for (int i = m_outputs.size() - 1; i >= 0; --i)
        if (m_outputs.at(i) != m_synth)
            delete m_outputs.takeAt(i);
    m_outputs.clear();
    if (m_synth) {
        // Follows a change of the audio output.
        if (m_synth->isOpen())
            m_synth->restartAudioDriver(false);
        m_outputs << m_synth;
    } else if (!qEnvironmentVariableIsSet("DISABLE_FLUIDSYNTH") && TMidiOutputFluidsynth::isAvailable()) {
        m_synth = new TMidiOutputFluidsynth(tr("Built-in synthesizer"));
        m_outputs << m_synth;
    }
    if (m_sequencer) {
        int position = 0;
        for (const TAlsaPort &port : m_sequencer->destinations()) {
            ++position;
            const QString name = port.nameFailed ? tr("Device #%1").arg(position)
                                                 : alsaPortDisplayName(port.clientName, port.portName);
            m_outputs << new TMidiOutputAlsa(name, m_sequencer.get(), port);
        }
    }
    m_outputs << new TMidiOutputNull(nullOutputName());
    m_outputs << new TMidiOutputRecording(recordingOutputName());
    auto *loopback = new TMidiOutputLoopback(loopbackOutputName());
    // The constructor refreshes the inputs first, so on the first build this already points at the
    // loopback input.
    loopback->setInput(m_loopbackInput);
    m_outputs << loopback;
    m_loopbackOutput = loopback;
    clearSetupChanged();
}

bool TMidiSystemLinux::loadSoundFonts(TTaskResult &result)
{
    // With no synthesizer there is nothing to load, and this counts as success.
    return m_synth ? m_synth->loadSoundFonts(result) : true;
}
