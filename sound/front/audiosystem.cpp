/*
 * Runs the sound front: the MIDI player, the MIDI hub that holds the MIDI input, the MIDI output
 * and the microphone, the wave output, and the delayed end of a recording. openDevices opens the
 * MIDI output and input, tries the microphone and marks the devices as opened. After that, an
 * application-wide event filter calls closeDevices on deactivation and restoreDevices on
 * activation, and restoreDevices shows each device's failure only once. Wave-system signals about
 * device-list changes pick the outputs and input again by name from the settings. Wave playback
 * runs on one TWaveOutput at a time, and its progress is relayed only while it is still the held
 * output.
 */
#include "sound/front/audiosystem.h"

#include "core/programsettings.h"
#include "core/scopeguards.h"
#include "core/taskresult.h"
#include "sound/analysis/tappingquestion.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"
#include "sound/wave/wavesystem.h"

#include <QCoreApplication>
#include <QEvent>

static void initGmSetupResource()
{
    // Makes the gmsetup resource, which sendGmSetup loads, available; called from the constructor.
    Q_INIT_RESOURCE(gmsetup);
}

TSoundTask::~TSoundTask() = default;
TSoundUi::~TSoundUi() = default;

namespace {
std::shared_ptr<TSoundUi> &uiHolder()
{
    // One UI for the process, replaced by setUi; ui() returns null until one is installed.
    static std::shared_ptr<TSoundUi> s_ui;
    return s_ui;
}
// Tapping questions without a player of their own stamp and sound their taps on the front's MIDI
// player and wave output.
class TSoundFrontTapPlayer : public TTapPlayer
{
public:
    int currentTick(int msBefore) override { return TAudioSystem::instance()->midiPlay()->currentTick(msBefore); }
    int ticksFromMs(int ms) override { return TAudioSystem::instance()->midiPlay()->ticksFromMs(ms); }
    int outputLatencyMSecs() override
    {
        TMidiOutput *output = TAudioSystem::instance()->midiPlay()->output();
        return output ? output->latencyMSecs() : 0;
    }
    void strikeDrum(int drumNumber) override
    {
        TMidiPlay *play = TAudioSystem::instance()->midiPlay();
        // Off before on, so a drum that is still sounding is struck afresh.
        play->noteOff(10, drumNumber);
        play->noteOn(10, drumNumber);
    }
    void playSound(const QByteArray &sound) override
    {
        // A drum without sound data plays nothing; the error text is of no use to a tap.
        TAudioSystem::instance()->playSoundData(sound, nullptr, false, 1.0f);
    }
};
} // namespace

TAudioSystem *TAudioSystem::instance()
{
    // A QPointer, so an instance deleted by the application object is created again instead of
    // being returned dangling.
    static QPointer<TAudioSystem> s_instance;
    if (!s_instance)
        s_instance = new TAudioSystem();
    return s_instance;
}

void TAudioSystem::setUi(std::shared_ptr<TSoundUi> ui)
{
    uiHolder() = std::move(ui);
}

TSoundUi *TAudioSystem::ui()
{
    return uiHolder().get();
}

TAudioSystem::TAudioSystem() : QObject(QCoreApplication::instance())
{
    // The resource is registered before any output open can send the set-up.
    initGmSetupResource();
    m_midiPlay = new TMidiPlay(this);
    m_midiPlay->setObjectName(QStringLiteral("midiplay"));
    m_midiHub = new TMidiHub(this);
    m_midiHub->setObjectName(QStringLiteral("MidiHub"));
    TWaveSystem *waves = TWaveSystem::instance();
    connect(waves, &TWaveSystem::waveOutDeviceChanged, this, &TAudioSystem::waveOutDeviceChanged);
    connect(waves, &TWaveSystem::waveInDeviceChanged, this, &TAudioSystem::waveInDeviceChanged);
    connect(waves, &TWaveSystem::audioHardwareNameChanged, this, &TAudioSystem::waveDeviceNameChanged);
    // The interval comes from the settings at construction; stopRecording passes the current
    // setting again each time it starts the timer.
    m_delayedStopTimer.setInterval(TProgramSettings::instance()->delayAfterStopMsecs);
    m_delayedStopTimer.setSingleShot(true);
    connect(&m_delayedStopTimer, &QTimer::timeout, this, &TAudioSystem::delayedStopWaveInRecordingSlot);
    resetTempo();
    // Static, so the player object lasts as long as the process; the destructor unsets it as the
    // default.
    static TSoundFrontTapPlayer s_tapPlayer;
    TTappingQuestion::setDefaultPlayer(&s_tapPlayer);
}

TAudioSystem::~TAudioSystem()
{
    // Unset so that tapping questions stop using the front's player once the front is gone.
    TTappingQuestion::setDefaultPlayer(nullptr);
    // Playback is stopped before the media source is deleted.
    if (m_waveOutput)
        m_waveOutput->stop(true);
    delete m_mediaSource;
}

void TAudioSystem::warn(QWidget *parent, const QString &title, const QString &text)
{
    // Without an installed UI, both warnings and errors fall back to the player's own warning box.
    if (TSoundUi *soundUi = ui())
        soundUi->showWarning(parent, title, text);
    else
        TMidiPlay::showWarning(title, text);
}

void TAudioSystem::error(QWidget *parent, const QString &title, const QString &text)
{
    if (TSoundUi *soundUi = ui())
        soundUi->showError(parent, title, text);
    else
        TMidiPlay::showWarning(title, text);
}

void TAudioSystem::resetTempo()
{
    m_midiPlay->setTempo(90, TTimeSigClass::ts44, QStringLiteral("S"));
}

// ---- devices ---------------------------------------------------------------------------------------

bool TAudioSystem::openDevices(QWidget *parent)
{
    // Marked first, so restoreDevices acts only after a first open. The result is the microphone's
    // alone, because MIDI failures are reported by their own boxes.
    m_devicesOpened = true;
    m_midiHub->setActive(true);
    openMidiOutput(parent);
    openMidiInput(parent);
    return openWaveInput(parent);
}

bool TAudioSystem::openMidiOutput(QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Closed first, so a changed device or index takes effect when it is opened again below.
    m_midiHub->setMidiOutputOpen(false);
    TMidiSystem *midi = TMidiSystem::instance();
    const QStringList names = midi->outputNames();
    if (!settings->midiOutput || names.isEmpty()) {
        m_midiHub->setMidiPlay(nullptr);
        return false;
    }
    // An unknown or empty stored name gives -1, which becomes the first output.
    const int index = qMax(0, names.indexOf(settings->midiOutputDevice));
    m_midiPlay->setOutputIndex(index);
    const QString name = names.at(index);
    if (settings->midiMasterVolumes.contains(name))
        m_midiPlay->setVolume(settings->midiMasterVolumes.value(name));
    // Emphasis is recomputed only when the stored device was not found and another one was chosen.
    if (name != settings->midiOutputDevice) {
        TMidiOutput *output = midi->output(index);
        settings->setMidiEmphasis(output && output->isSoftwareSynth());
    }
    m_midiHub->setMidiPlay(m_midiPlay);
    m_midiHub->setMidiOutputOpen(true);
    bool ok = m_midiHub->midiOutputError().isEmpty();
    // A machine without sound hardware cannot open the default synthesizer: where the user never chose
    // an output, the program runs on the null output (logged) instead of warning at every start.
    const int nullIndex = names.indexOf(TMidiSystemLinux::nullOutputName());
    // The fallback applies only when the user never chose a device, a null output exists, and it
    // is not the output that just failed.
    if (!ok && settings->midiOutputDevice.isEmpty() && nullIndex >= 0 && nullIndex != index) {
        qCWarning(lcMidi) << "MIDI output" << name << "does not open (" << m_midiHub->midiOutputError()
                          << "); using" << names.at(nullIndex);
        m_midiHub->setMidiOutputOpen(false);
        m_midiPlay->setOutputIndex(nullIndex);
        m_midiHub->setMidiOutputOpen(true);
        ok = m_midiHub->midiOutputError().isEmpty();
    }
    // Without a parent nothing is shown and the failure is not remembered, so a later open with a
    // parent still reports it.
    if (!ok && !parent)
        return false;
    if (!ok) {
        // "Unavailable this session": said once for a device and its error, not at every later open
        // (each opening and closing of the sound settings opens the output again).
        const QString failure = names.value(index) + QLatin1Char('\n') + m_midiHub->midiOutputError();
        if (failure == m_midiOutputFailureShown)
            return false;
        m_midiOutputFailureShown = failure;
        warn(parent, tr("MIDI output"),
             tr("An error occurred opening the MIDI output device.  MIDI will be unavailable this session.  This may "
                "be due to a configuration error, which you can correct in the Administration menu (or notify your "
                "administrator), or another application may be using the device.\n\nThe error message is:\n\n")
                 + m_midiHub->midiOutputError());
        return false;
    }
    // Cleared on success, so the same failure is reported again if it comes back after a good
    // open.
    m_midiOutputFailureShown.clear();
    // The set-up counts as sent only once a device has taken it: an output that failed to open now
    // still gets it when it opens later.
    if (settings->midiGmReset && !m_gmSetupSent) {
        m_gmSetupSent = true;
        sendGmSetup();
    }
    return true;
}

void TAudioSystem::sendGmSetup()
{
    // Loaded from the resource registered by the constructor; a read error is logged and nothing
    // is sent.
    TSMF file(true);
    const QString readError = file.loadResource(QStringLiteral("gmsetup.mid"));
    if (!readError.isEmpty()) {
        qCWarning(lcMidi) << "GM set-up file:" << readError;
        return;
    }
    for (int i = 0; i < file.eventCount(); ++i) {
        TMidiEvent event = file.eventAt(i);
        // For each event whose status has the high nibble 0xB0 and whose first data byte is 7, the
        // low two bytes of the message are kept and the third is set to 100. Removing and
        // inserting at the same index keeps the event in its place, so the loop index stays
        // aligned.
        if ((event.status() & 0xF0) == 0xB0 && event.data1() == 7) {
            event.message = (event.message & 0x00FFFFu) | (100u << 16);
            file.removeEventAt(i);
            file.insertEvent(i, event);
        }
    }
    m_midiPlay->playSMF(file, false, false, 0);
}

bool TAudioSystem::openMidiInput(QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    m_midiHub->setMidiInputOpen(false);
    // Echo follows the settings even when the input then stays closed.
    m_midiHub->setMidiEcho(settings->midiThrough);
    TMidiSystem *midi = TMidiSystem::instance();
    const QStringList names = midi->inputNames();
    if (!settings->midiInput || names.isEmpty()) {
        // Later callers see MIDI input as off (not saved).
        settings->midiInput = false;
        m_midiHub->setMidiInput(nullptr);
        return false;
    }
    // As with the outputs, an unknown stored name opens the first input.
    const int index = qMax(0, names.indexOf(settings->midiInputDevice));
    m_midiHub->setMidiInput(midi->input(index));
    m_midiHub->setMidiInputOpen(true);
    // Reported through warn even when parent is null, and at every failing open.
    if (!m_midiHub->midiInputOpenError().isEmpty()) {
        warn(parent, tr("MIDI input"),
             tr("An error occurred opening the MIDI input device.  MIDI input will be unavailable this session.  This "
                "may be due to a configuration error, which you can correct in the Administration menu (or notify "
                "your administrator), or another application may be using the device.\n\nThe error message "
                "is:\n\n")
                 + m_midiHub->midiInputOpenError());
        return false;
    }
    return true;
}

bool TAudioSystem::openWaveInput(QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    m_midiHub->setWaveInputOpen(false);
    if (!settings->micInput) {
        m_midiHub->setWaveInput(nullptr);
        return false;
    }
    TWaveSystem *waves = TWaveSystem::instance();
    const QStringList names = waves->inputDeviceNames();
    if (names.isEmpty()) {
        m_midiHub->setWaveInput(nullptr);
        // The box about a missing device is shown only once, and only when a parent is given.
        if (parent && !m_noInputWarningShown) {
            m_noInputWarningShown = true;
            warn(parent, tr("Sound input"),
                 tr("You don't appear to have any sound recording devices (for microphone input) installed on your "
                    "system.  Some topics will be unavailable this session."));
        }
        return false;
    }
    // An unknown stored name falls back to the first input; value() gives null for an index out of
    // range, and ok below then counts that as a failure.
    const int index = qMax(0, names.indexOf(settings->micInputDevice));
    TWaveInput *input = waves->inputs().value(index);
    m_midiHub->setWaveInput(input);
    // A stored volume for the device is applied before the open.
    if (input && settings->microphoneVolumes.contains(input->name()))
        m_midiHub->setWaveInputVolume(settings->microphoneVolumes.value(input->name()));
    m_midiHub->setWaveInputOpen(true);
    const bool ok = input && m_midiHub->waveInputOpenError().isEmpty();
    if (parent && !ok)
        warn(parent, tr("Sound input"),
             tr("An error occurred starting the Pitch Recognition software.  Some topics will be unavailable this "
                "session.  Please ensure that the microphone device is installed and not in use by another "
                "application.\n\nThe error message is:\n\n")
                 + m_midiHub->waveInputOpenError());
    // The input is opened here only to learn whether it opens, and is always left closed;
    // openMicrophone opens it when listening is needed.
    m_midiHub->setWaveInputOpen(false);
    return ok;
}

void TAudioSystem::restoreDevices(QWidget *parent)
{
    if (!m_devicesOpened)
        return;
    m_midiHub->setActive(true);
    // An error already reported stays unreported: the box's closing activates the program again.
    auto report = [&](int device, bool wanted, const QString &error, const QString &title, const QString &text) {
        // Keeps the last error shown for each device (0 MIDI output, 1 microphone, 2 MIDI input).
        // It is cleared when the device is not wanted or has no error, so a failure that returns
        // later is shown again.
        QString &shown = m_restoreFailureShown[device];
        if (!wanted || error.isEmpty()) {
            shown.clear();
            return;
        }
        if (error == shown)
            return;
        shown = error;
        warn(parent, title, text + error);
    };
    report(0, m_midiHub->isMidiOutputWantedOpen(), m_midiHub->midiOutputError(), tr("MIDI output"),
           tr("MIDI output could not be restored.  You must exit the application which is using the MIDI ouput "
              "device if you wish to hear MIDI sound.\n\nThe error message is:\n\n"));
    report(1, m_midiHub->isWaveInputWantedOpen(), m_midiHub->waveInputOpenError(), tr("Sound input"),
           tr("An error occurred restarting the Pitch Recognition software.  Some topics will be unavailable this "
              "session.  Please ensure that the microphone device is installed and not in use by another "
              "application.\n\nThe error message is "));
    report(2, m_midiHub->isMidiInputWantedOpen(), m_midiHub->midiInputOpenError(), tr("MIDI input"),
           tr("MIDI input could not be restored.  You must exit the application which is using the MIDI input "
              "device if you wish to use MIDI input.\n\nThe error message is "));
    // The player resumes after the reports.
    m_midiPlay->resume();
}

void TAudioSystem::closeDevices()
{
    // Sounding notes are silenced before the MIDI input is closed and the hub goes inactive.
    m_midiPlay->allNotesOff();
    m_midiHub->setMidiInputOpen(false);
    m_midiHub->setActive(false);
}

void TAudioSystem::stopAll()
{
    // A pending delayed stop is cancelled, and the note events it was holding back are allowed
    // again, before every input closes.
    if (m_delayedStopTimer.isActive()) {
        m_delayedStopTimer.stop();
        m_midiHub->microphoneNotesNow = true;
    }
    m_midiHub->closeInputs();
    m_midiHub->setClapMode(false);
    m_midiPlay->stop();
    stopWavePlayback();
}

void TAudioSystem::stopWavePlayback()
{
    TWaveOutput *output = m_waveOutput;
    if (!output)
        return;
    // Forgotten first, so that the output's own stop report is not relayed a second time.
    m_waveOutput = nullptr;
    disconnect(output, &TWaveOutput::playProgress, this, &TAudioSystem::wavePlayProgressSlot);
    if (TVolumeControl *volume = output->volumeControl())
        disconnect(volume, &TVolumeControl::volumeLevelChanged, this, &TAudioSystem::waveOutVolumeChangedSlot);
    // The output stops after being disconnected, so only the signal below reports this stop, as
    // aborted.
    output->stop(true);
    emit wavePlayStopped(true);
}

bool TAudioSystem::isWavePlaying() const
{
    return m_waveOutput && m_waveOutput->isPlaying();
}

bool TAudioSystem::openWaveOutput(TTaskResult &result)
{
    TProgramSettings *settings = TProgramSettings::instance();
    if (m_waveOutput) {
        // The held output is kept while it is still the one named in the settings; otherwise its
        // playback is stopped and it is let go.
        if (m_waveOutput->name() == settings->currentWaveOutputDevice)
            return true;
        stopWavePlayback();
    }
    TWaveSystem *waves = TWaveSystem::instance();
    if (!waves)
        return result.set(tr("Unable to initialise wave system."), TTaskResult::etGeneralError);
    const QList<TWaveOutput *> &outputs = waves->outputs();
    if (outputs.isEmpty())
        return result.set(tr("Error: No output devices."), TTaskResult::etGeneralError);
    int index = waves->outputDeviceNames().indexOf(settings->currentWaveOutputDevice);
    // A name that is not in the list falls back to the system default, and a default of -1 falls
    // back to the first output.
    if (index < 0)
        index = qMax(0, waves->defaultOutputIndex());
    TWaveOutput *output = outputs.value(index);
    if (!output)
        return result.set(tr("Internal error: Wave output device is NULL."), TTaskResult::etGeneralError);
    m_waveOutput = output;
    // Progress and volume changes are relayed only from the held output; stopWavePlayback
    // disconnects them.
    connect(output, &TWaveOutput::playProgress, this, &TAudioSystem::wavePlayProgressSlot);
    if (TVolumeControl *volume = output->volumeControl())
        connect(volume, &TVolumeControl::volumeLevelChanged, this, &TAudioSystem::waveOutVolumeChangedSlot);
    return true;
}

QString TAudioSystem::prepareSecondaryOutput()
{
    TTaskResult result;
    // The secondary is prepared only on an output that opened; otherwise the failure text is
    // returned.
    if (openWaveOutput(result))
        m_waveOutput->prepareSecondary();
    return result.fullText();
}

bool TAudioSystem::openMicrophone(QWidget *parent, bool closeMidiInput)
{
    if (closeMidiInput)
        m_midiHub->setMidiInputOpen(false);
    // Listening stops before the open, whichever way the open ends.
    m_midiHub->setWaveInputListening(false);
    // Without a microphone there is nothing to open (the missing device was reported when the
    // devices were opened): not opened, but no box.
    if (!m_midiHub->waveInput())
        return false;
    m_midiHub->setWaveInputOpen(true);
    const QString failure = m_midiHub->waveInputOpenError();
    if (failure.isEmpty())
        return true;
    // A failed open is closed again before the error box is shown.
    m_midiHub->setWaveInputOpen(false);
    error(parent, tr("Unable to open microphone"), failure);
    return false;
}

void TAudioSystem::startRecording(bool record)
{
    // A pending delayed stop is cancelled so that its timer cannot end the new recording, and note
    // events are allowed again.
    if (m_delayedStopTimer.isActive()) {
        m_delayedStopTimer.stop();
        m_midiHub->microphoneNotesNow = true;
    }
    // Whether to record is set before listening starts.
    m_midiHub->setRecordWhileListening(record);
    m_midiHub->setWaveInputListening(true);
}

void TAudioSystem::stopRecording(bool delayed)
{
    if (!delayed) {
        if (m_delayedStopTimer.isActive()) {
            m_delayedStopTimer.stop();
            m_midiHub->microphoneNotesNow = true;
        }
        m_midiHub->setWaveInputListening(false);
        return;
    }
    // The microphone runs on for the delay (levels and pitches go on, so the end of the answer is
    // recorded) but makes no note events; the timer ends it without re-entering the event loop.
    m_midiHub->microphoneNotesNow = false;
    // Example: a delayAfterStopMsecs of 500 keeps the microphone listening for half a second
    // without note events; a negative setting becomes 0, and the stop comes on the next timer
    // pass.
    m_delayedStopTimer.start(qMax(0, TProgramSettings::instance()->delayAfterStopMsecs));
}

void TAudioSystem::delayedStopWaveInRecordingSlot()
{
    // Listening ends before note events are allowed again, so the tail of the answer makes no note
    // events.
    m_midiHub->setWaveInputListening(false);
    m_midiHub->microphoneNotesNow = true;
}

void TAudioSystem::setMidiOutputVolume(int volume, bool store)
{
    TMidiOutput *output = m_midiPlay->output();
    // With no MIDI output, nothing is set or stored.
    if (!output)
        return;
    output->setVolume(volume);
    // Stored under the output's name, so each device keeps its own volume.
    if (store)
        TProgramSettings::instance()->midiMasterVolumes.insert(output->name(), volume);
}

void TAudioSystem::setWaveOutputVolume(int percent, bool store)
{
    if (!m_waveOutput)
        return;
    // Percent to the output's 0 to 1 scale: 80 becomes 0.8.
    m_waveOutput->setVolume(float(percent) / 100.0f);
    if (store)
        TProgramSettings::instance()->soundOutputDeviceVolumes.insert(m_waveOutput->name(), percent);
}

int TAudioSystem::waveOutputVolume()
{
    // The output is opened or chosen again when none is held or the settings name another; if the
    // open fails, the volume reads as 0.
    if (!m_waveOutput || m_waveOutput->name() != TProgramSettings::instance()->currentWaveOutputDevice) {
        TTaskResult ignored;
        openWaveOutput(ignored);
    }
    // Example: a volume of 0.75 reads as 75; the int cast truncates any fraction.
    return m_waveOutput ? int(m_waveOutput->volume() * 100.0f) : 0;
}

// ---- device-list changes ---------------------------------------------------------------------------

void TAudioSystem::waveOutDeviceChanged(const QString &name, bool isAdded)
{
    // An empty name stops wave playback and changes nothing else.
    if (name.isEmpty()) {
        stopWavePlayback();
        return;
    }
    TProgramSettings *settings = TProgramSettings::instance();
    // A new device is taken only with auto switch on; when the current device is removed, the
    // setting falls back to the stored output device.
    if (isAdded && settings->waveAutoSwitch)
        settings->currentWaveOutputDevice = name;
    else if (!isAdded && name == settings->currentWaveOutputDevice)
        settings->currentWaveOutputDevice = settings->waveOutputDevice;
    // The player stops before its output is rebuilt under it.
    m_midiPlay->stop();
    // The synthesizer outputs follow the audio outputs; the rebuild deletes the player's output, so
    // it is chosen again by name at once.
    TMidiSystem::instance()->refreshOutputs();
    // Opened again only when the hub wants the output open; with no parent, any failure stays
    // silent.
    if (m_midiHub->isMidiOutputWantedOpen())
        openMidiOutput(nullptr);
}

void TAudioSystem::waveInDeviceChanged(const QString &name, bool isAdded)
{
    if (name.isEmpty()) {
        // An empty name saves whether the input was wanted open and closes it; the next named
        // change opens it again to that saved state.
        m_savedWaveInputState = m_midiHub->isWaveInputWantedOpen();
        m_midiHub->setWaveInputOpen(false);
        return;
    }
    TProgramSettings *settings = TProgramSettings::instance();
    // A new input always becomes the microphone device; when the current one is removed, the
    // setting falls back to the current wave input device.
    if (isAdded)
        settings->micInputDevice = name;
    else if (name == settings->micInputDevice)
        settings->micInputDevice = settings->currentWaveInputDevice;
    // Chooses the input again by name, which leaves it closed, before the saved state is applied.
    openWaveInput(nullptr);
    m_midiHub->setWaveInputOpen(m_savedWaveInputState);
}

void TAudioSystem::waveDeviceNameChanged(bool isInput, const QString &oldName, const QString &newName)
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Only the microphone setting follows a rename; output renames change nothing here.
    if (isInput && oldName == settings->micInputDevice)
        settings->micInputDevice = newName;
}

void TAudioSystem::wavePlayProgressSlot(uint msecsElapsed, int progressType)
{
    // A report still queued from an output the front has let go of is not this playback's.
    if (sender() && sender() != m_waveOutput)
        return;
    // Progress is relayed first, then the end: wppFinished as a natural end, wppStopped as an
    // abort; other types only relay progress.
    emit wavePlayProgress(msecsElapsed, progressType);
    if (progressType == wppFinished)
        emit wavePlayStopped(false);
    else if (progressType == wppStopped)
        emit wavePlayStopped(true);
}

void TAudioSystem::waveOutVolumeChangedSlot(float val)
{
    // Example: 0.5 is emitted as 50.
    emit waveOutVolumeChangedEvent(int(val * 100.0f));
}

// ---- activation ------------------------------------------------------------------------------------

TAudioActivationCharm::TAudioActivationCharm(QObject *parent) : QObject(parent)
{
    // Filters events on the application object itself, where activation changes arrive.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TAudioActivationCharm::~TAudioActivationCharm()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TAudioActivationCharm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != QCoreApplication::instance())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ApplicationDeactivate && type != QEvent::ApplicationActivate)
        return false;
    // Closing or restoring may show a box whose opening or closing causes another activation
    // event; while one change is being handled, a nested one is ignored.
    if (m_busy.isSet())
        return false;
    TRecursionGuard guard(&m_busy);
    if (type == QEvent::ApplicationDeactivate)
        TAudioSystem::instance()->closeDevices();
    else
        TAudioSystem::instance()->restoreDevices(nullptr);
    // The event is never filtered out, so other receivers still get it.
    return false;
}

TAudioSessionNull *TAudioSessionNull::instance()
{
    // Created once and parented to the application object; unlike the front, it is not created
    // again.
    static TAudioSessionNull *s_session = new TAudioSessionNull(QCoreApplication::instance());
    return s_session;
}

bool TAudioSessionNull::activate(int options)
{
    // Only the bit value 8 of options decides whether recording is available; the signal is
    // emitted even when nothing changed.
    m_recordingAvailable = (options & 8) != 0;
    emit recordingAvailableChanged(m_recordingAvailable);
    return true;
}

bool TAudioSessionNull::deactivate()
{
    // Signals first and clears the flag afterwards, so a slot that reads the flag during the
    // signal still sees the old value.
    emit recordingAvailableChanged(false);
    m_recordingAvailable = false;
    return true;
}
