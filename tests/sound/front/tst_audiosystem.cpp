// The sound front's devices on the local MIDI devices and the null wave system: which devices open,
// what the user is told when they fail, what happens when devices come and go or the application is
// deactivated, the microphone's recording and the delayed stop.
#include "fronttestutil.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "sound/analysis/tappingquestion.h"
#include "sound/midiplay.h"
#include "sound/wave/waverecorder.h"
#include "sound/wave/wavesource.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace fronttest;

namespace {
// Looked up through front() on every call rather than kept, so each check sees the hub the front
// holds at that moment.
TMidiHub *hub()
{
    return front()->midiHub();
}

// Lets the registry's queued device notifications arrive.
void settle()
{
    // The second pass gives events posted while the first pass runs a chance to be delivered
    // before the test reads the settings.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Counts recorded output messages whose bytes equal the given array exactly. With no recording
// output it returns 0, so a missing device reads as nothing sent.
int countLong(const QByteArray &bytes)
{
    int n = 0;
    if (TMidiOutputRecording *output = recordingOutput())
        for (const TMidiRecord &record : output->records())
            n += record.bytes == bytes ? 1 : 0;
    return n;
}
} // namespace

// Qt runs these slots in declaration order, each between init() and cleanup(). The front and its
// devices last for the whole process, so noDevicesAtAll, which removes every wave device, comes
// last and puts the devices back.
class TestAudioSystem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordingBeforeAndAfterATake();
    void gmSetupOnceAfterAnOpen();
    void midiOutputByName();
    void midiOutputDisabled();
    void midiInputFromSettings();
    void microphoneTestLeavesItClosed();
    void microphoneFailureIsReported();
    void waveOutputChoice();
    void outputChangesFollowTheSettings();
    void outputChangeKeepsMidiOutput();
    void inputChangesReopenOnlyAnOpenMicrophone();
    void inputRenameFollowed();
    void deactivationAndActivation();
    void restoreReportsFailures();
    void stopWavePlaybackReports();
    void delayedStopLetsTheMicrophoneRunOn();
    void volumesStoredByDevice();
    void tapsUseTheFrontsPlayer();
    void nullAudioSession();
    void noDevicesAtAll();

private:
    // Created in init and reset in cleanup, so each test's settings changes are bound to this
    // scope's lifetime.
    std::unique_ptr<velnor::test::SettingsScope> m_settings;
    // Stands in for the user interface and collects each box with its kind, title, text and
    // parent. cleanup uninstalls it with setUi(nullptr) before releasing it.
    std::shared_ptr<TMessageSink> m_sink;
};

// Selects the local devices first, then calls front() so the front exists before the first test
// runs.
void TestAudioSystem::initTestCase()
{
    useLocalDevices();
    front();
}

void TestAudioSystem::init()
{
    // A new scope for each test; the fields set below override whatever an earlier test left.
    m_settings = std::make_unique<velnor::test::SettingsScope>();
    m_sink = std::make_shared<TMessageSink>();
    TAudioSystem::setUi(m_sink);
    TProgramSettings *s = TProgramSettings::instance();
    s->midiOutput = true;
    s->midiInput = true;
    s->midiOutputDevice = QStringLiteral("Recording output");
    s->midiInputDevice = QStringLiteral("Loopback input");
    // Microphone settings name the same null input as the current wave input, which later tests
    // expect as the fallback.
    s->micInput = true;
    s->micInputDevice = QStringLiteral("File Input");
    s->currentWaveInputDevice = QStringLiteral("File Input");
    s->waveOutputDevice = QStringLiteral("Null Output");
    s->currentWaveOutputDevice = QStringLiteral("Null Output");
    // Off by default; only gmSetupOnceAfterAnOpen turns the set-up on.
    s->midiGmReset = false;
    // A 50 ms delay keeps the QTRY waits of the delayed-stop test short and stays below its 100 ms
    // qWait.
    s->delayAfterStopMsecs = 50;
    // Clears the earlier tests' messages, so countLong counts only what the current test causes.
    if (TMidiOutputRecording *output = recordingOutput())
        output->clearRecords();
}

void TestAudioSystem::cleanup()
{
    // Stops playback and listening left running by the test before the next one starts.
    front()->stopAll();
    // A test that deactivates the application can leave the hub inactive; the next test expects an
    // active hub.
    hub()->setActive(true);
    // The sink is uninstalled before it is released, so the front is never left pointing at a
    // released sink.
    TAudioSystem::setUi(nullptr);
    m_sink.reset();
    m_settings.reset();
}

void TestAudioSystem::recordingBeforeAndAfterATake()
{
    // Before any microphone the hub has no recorder.
    QWidget parent;
    QVERIFY(!front()->playRecording(&parent));
    // Exactly one box, and it is shown on the widget passed to playRecording.
    QCOMPARE(m_sink->messages.size(), 1);
    QCOMPARE(m_sink->messages.first().kind, QStringLiteral("error"));
    QCOMPARE(m_sink->messages.first().title, QStringLiteral("Unable to play recording"));
    QCOMPARE(m_sink->messages.first().text, QStringLiteral("Cannot open recorder"));
    QCOMPARE(m_sink->messages.first().parent, &parent);
    // With a microphone but nothing recorded: nothing plays, nothing is wrong.
    waves()->nullInput(0)->setSamples(QVector<float>(44100, 0.25f), 44100);
    // With a null parent the input opens; the test then expects playRecording to succeed while
    // nothing plays.
    QVERIFY(front()->openWaveInput(nullptr));
    QVERIFY(front()->playRecording(&parent));
    QVERIFY(!front()->isWavePlaying());
    // A take: the microphone opens, records and its samples play back.
    QVERIFY(front()->openMicrophone(&parent, true));
    // The recorder fills while the input runs, so the sample count is polled with QTRY instead of
    // read at once.
    front()->startRecording(true);
    QVERIFY(hub()->isWaveInputRunning());
    TWaveRecorder *recorder = hub()->waveRecorder();
    QTRY_VERIFY(recorder->samples().size() >= 44100);
    // The immediate stop, not the delayed one. The recorder's playable source can appear only
    // after the stop, hence the wait.
    front()->stopRecording(false);
    QTRY_VERIFY(recorder->source() != nullptr);
    // The spy is attached before playback starts so that a playback ending quickly is still
    // caught.
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    QVERIFY(front()->playRecording(&parent));
    QTRY_COMPARE(stopped.size(), 1);
    // false marks a playback that reached its own end; an explicit stop reports true in
    // stopWavePlaybackReports.
    QCOMPARE(stopped.first().first().toBool(), false);
    // Still only the first box: neither successful play added one.
    QCOMPARE(m_sink->messages.size(), 1);
    // Back to no samples at a valid rate, the state later tests expect from this input.
    waves()->nullInput(0)->setSamples(QVector<float>(), 44100);
}

void TestAudioSystem::gmSetupOnceAfterAnOpen()
{
    // The set-up is sent once per process, and the front is shared with any test class that ran
    // before.
    if (front()->gmSetupSent())
        QSKIP("The set-up was sent by an earlier test class of this process");
    TProgramSettings *s = TProgramSettings::instance();
    s->midiGmReset = true;
    // No output opened: nothing has taken the set-up yet.
    s->midiOutput = false;
    // With MIDI output disabled the open fails, leaving no player for the set-up to go through.
    QVERIFY(!front()->openMidiOutput(nullptr));
    QVERIFY(!front()->gmSetupSent());
    QVERIFY(!hub()->midiPlay());
    s->midiOutput = true;
    QVERIFY(front()->openMidiOutput(nullptr));
    QVERIFY(front()->gmSetupSent());
    const QByteArray gmOn("\xF0\x7E\x7F\x09\x01\xF7", 6);
    // Waited for with QTRY because the message reaches the recording output after the open
    // returns.
    QTRY_COMPARE(countLong(gmOn), 1);
    // Every channel's volume is set to 100 after the system reset.
    QTRY_VERIFY(!front()->midiPlay()->isPlaying());
    QSet<int> channels;
    // Each record packs the status in the low byte, the first data byte from bit 8 and the second
    // from bit 16. A status high nibble of 0xB0 with first data byte 7 selects the messages
    // checked, and the low nibble is the channel.
    for (const TMidiRecord &record : recordingOutput()->records())
        if ((record.message & 0xF0) == 0xB0 && ((record.message >> 8) & 0x7F) == 7) {
            QCOMPARE(int((record.message >> 16) & 0x7F), 100);
            channels << int(record.message & 0x0F);
        }
    // Sixteen distinct channels, so every channel 0 to 15 got one.
    QCOMPARE(channels.size(), 16);
    // Later opens do not send it again.
    recordingOutput()->clearRecords();
    // The setting still asks for the reset, yet a second open sends no set-up and leaves the
    // player idle.
    QVERIFY(front()->openMidiOutput(nullptr));
    QVERIFY(!front()->midiPlay()->isPlaying());
    QCOMPARE(countLong(gmOn), 0);
}

void TestAudioSystem::midiOutputByName()
{
    TProgramSettings *s = TProgramSettings::instance();
    // Values unlike either fallback value, so an overwrite would show in the checks below.
    s->midiEmphMet = 5;
    s->midiEmphCho = 7;
    // The stored volume is keyed by device name; openMidiOutput is expected to apply it to the
    // player.
    s->midiMasterVolumes.insert(QStringLiteral("Recording output"), 90);
    QVERIFY(front()->openMidiOutput(nullptr));
    TMidiOutput *output = front()->midiPlay()->output();
    QCOMPARE(output->name(), QStringLiteral("Recording output"));
    QVERIFY(output->isOpen());
    QCOMPARE(hub()->midiPlay(), front()->midiPlay());
    QVERIFY(hub()->isMidiOutputWantedOpen());
    // The configured device exists: the emphasis stays; its stored volume is applied.
    QCOMPARE(s->midiEmphMet, 5);
    QCOMPARE(s->midiEmphCho, 7);
    QCOMPARE(front()->midiPlay()->volume(), 90);
    // Only the presence of this long message is checked, not how many times it was sent.
    QVERIFY(countLong(QByteArray("\xF0\x7F\x7F\x04\x01\x7F\x5A\xF7", 8)) >= 1);
    // A name that no longer exists: the first output, with the emphasis of its kind.
    s->midiOutputDevice = QStringLiteral("Gone");
    QVERIFY(front()->openMidiOutput(nullptr));
    QCOMPARE(front()->midiPlay()->output()->name(), TMidiSystem::instance()->outputNames().first());
    QCOMPARE(s->midiEmphMet, 32);
    QCOMPARE(s->midiEmphCho, 0);
    // Falling back to another device shows no box.
    QVERIFY(m_sink->messages.isEmpty());
}

void TestAudioSystem::midiOutputDisabled()
{
    QVERIFY(front()->openMidiOutput(nullptr));
    // Kept so the test can check that the old output was closed and not only let go.
    TMidiOutput *output = front()->midiPlay()->output();
    TProgramSettings::instance()->midiOutput = false;
    QWidget parent;
    // A parent is given, yet no box appears, as the check below shows.
    QVERIFY(!front()->openMidiOutput(&parent));
    QVERIFY(!hub()->midiPlay());
    QVERIFY(!output->isOpen());
    // Silently: disabled is not a failure.
    QVERIFY(m_sink->messages.isEmpty());
}

void TestAudioSystem::midiInputFromSettings()
{
    TProgramSettings *s = TProgramSettings::instance();
    // midiThrough decides whether the hub echoes the input, checked through midiEcho().
    s->midiThrough = true;
    QVERIFY(front()->openMidiInput(nullptr));
    QCOMPARE(hub()->midiInput()->name(), QStringLiteral("Loopback input"));
    QVERIFY(hub()->midiInput()->isOpen());
    QVERIFY(hub()->midiEcho());
    s->midiThrough = false;
    // An unknown input name falls back to the first input, and the echo follows midiThrough, which
    // is now off.
    s->midiInputDevice = QStringLiteral("Gone");
    QVERIFY(front()->openMidiInput(nullptr));
    QCOMPARE(hub()->midiInput()->name(), TMidiSystem::instance()->inputNames().first());
    QVERIFY(!hub()->midiEcho());
    // Disabled: closed, and later callers see MIDI input as off.
    TMidiInput *input = hub()->midiInput();
    s->midiInput = false;
    QVERIFY(!front()->openMidiInput(nullptr));
    QVERIFY(!hub()->midiInput());
    QVERIFY(!input->isOpen());
    QVERIFY(!s->midiInput);
    QVERIFY(m_sink->messages.isEmpty());
}

void TestAudioSystem::microphoneTestLeavesItClosed()
{
    TProgramSettings *s = TProgramSettings::instance();
    // The microphone settings name the loopback device, and the volume stored for it is 40.
    s->micInputDevice = QStringLiteral("Loopback");
    s->microphoneVolumes.insert(QStringLiteral("Loopback"), 40);
    // openWaveInput only prepares the microphone: it is neither opened nor marked as wanted open.
    QVERIFY(front()->openWaveInput(nullptr));
    TWaveInput *mic = hub()->waveInput();
    QCOMPARE(mic->name(), QStringLiteral("Loopback"));
    QVERIFY(!mic->isOpened());
    QVERIFY(!hub()->isWaveInputWantedOpen());
    // Rounded before the compare, so a stored 40 that comes back as a value near 40 still matches.
    QCOMPARE(qRound(hub()->waveInputVolume()), 40);
    // A name no longer listed: the first input.
    s->micInputDevice = QStringLiteral("Gone");
    QVERIFY(front()->openWaveInput(nullptr));
    QCOMPARE(hub()->waveInput()->name(), waves()->inputDeviceNames().first());
    // The microphone switched off.
    s->micInput = false;
    QVERIFY(!front()->openWaveInput(nullptr));
    QVERIFY(!hub()->waveInput());
    // openDevices reports the microphone test.
    s->micInput = true;
    // With the microphone enabled again, openDevices succeeds and also opens both MIDI devices.
    QVERIFY(front()->openDevices(nullptr));
    QVERIFY(front()->devicesOpened());
    QVERIFY(hub()->midiPlay()->output()->isOpen());
    QVERIFY(hub()->midiInput()->isOpen());
    QVERIFY(m_sink->messages.isEmpty());
}

void TestAudioSystem::microphoneFailureIsReported()
{
    TWaveInputNull *input = waves()->nullInput(0);
    // A sample rate of 0 makes the null input fail to open.
    input->setSamples(QVector<float>(), 0);
    // With a null parent the failure is only returned; no box is shown.
    QVERIFY(!front()->openWaveInput(nullptr));
    QVERIFY(m_sink->messages.isEmpty());
    QWidget parent;
    QVERIFY(!front()->openWaveInput(&parent));
    // The box text is a fixed introduction, then a blank line, then the device's own error.
    QCOMPARE(m_sink->titles(), QStringList{"Sound input"});
    QVERIFY(m_sink->messages.first().text.startsWith(
        QStringLiteral("An error occurred starting the Pitch Recognition software.")));
    QVERIFY(m_sink->messages.first().text.endsWith(QStringLiteral("\n\nInput open: Invalid sample rate 0")));
    // Opening the microphone for listening shows its own box and leaves it closed.
    QVERIFY(!front()->openMicrophone(&parent, true));
    QCOMPARE(m_sink->messages.size(), 2);
    QCOMPARE(m_sink->messages.last().kind, QStringLiteral("error"));
    QCOMPARE(m_sink->messages.last().title, QStringLiteral("Unable to open microphone"));
    QCOMPARE(m_sink->messages.last().text, QStringLiteral("Input open: Invalid sample rate 0"));
    QVERIFY(!hub()->isWaveInputWantedOpen());
    // A valid rate again, for the tests that follow.
    input->setSamples(QVector<float>(), 44100);
}

void TestAudioSystem::waveOutputChoice()
{
    TProgramSettings *s = TProgramSettings::instance();
    TTaskResult result;
    // The current name, not waveOutputDevice, picks which output opens.
    s->currentWaveOutputDevice = QStringLiteral("Loopback");
    QVERIFY(front()->openWaveOutput(result));
    QCOMPARE(front()->currentWaveOutput()->name(), QStringLiteral("Loopback"));
    // Kept while the name stays; changed with the name.
    TWaveOutput *loopback = front()->currentWaveOutput();
    // The same name reopens the same output object.
    QVERIFY(front()->openWaveOutput(result));
    QCOMPARE(front()->currentWaveOutput(), loopback);
    s->currentWaveOutputDevice = QStringLiteral("Gone");
    QVERIFY(front()->openWaveOutput(result));
    // qMax turns a default index of -1 (no default) into 0, so the first listed output is
    // expected.
    QCOMPARE(front()->currentWaveOutput()->name(),
             waves()->outputDeviceNames().at(qMax(0, waves()->defaultOutputIndex())));
    QVERIFY(result.isOk());
    // An empty string means success; the current output is then marked as secondary.
    QVERIFY(front()->prepareSecondaryOutput().isEmpty());
    QVERIFY(front()->currentWaveOutput()->secondary());
}

void TestAudioSystem::outputChangesFollowTheSettings()
{
    TProgramSettings *s = TProgramSettings::instance();
    // With auto switch on, an added output becomes the current output name.
    s->waveAutoSwitch = true;
    // A new output named Headphones is added to the null wave system.
    waves()->addDevice(false, QStringLiteral("Headphones"));
    settle();
    QCOMPARE(s->currentWaveOutputDevice, QStringLiteral("Headphones"));
    TTaskResult result;
    QVERIFY(front()->openWaveOutput(result));
    QCOMPARE(front()->currentWaveOutput()->name(), QStringLiteral("Headphones"));
    // Removing the output in use goes back to the configured one, whatever auto switch says; the
    // rebuild lets go of the output.
    s->waveAutoSwitch = false;
    // The output in use is removed while auto switch is off, so the checks below come from the
    // removal itself.
    waves()->removeDevice(false, QStringLiteral("Headphones"));
    settle();
    QCOMPARE(s->currentWaveOutputDevice, QStringLiteral("Null Output"));
    QVERIFY(!front()->currentWaveOutput());
    // Without auto switch a new output changes no name.
    waves()->addDevice(false, QStringLiteral("HDMI"));
    settle();
    QCOMPARE(s->currentWaveOutputDevice, QStringLiteral("Null Output"));
    // HDMI is removed so the device list matches the one the test started with.
    waves()->removeDevice(false, QStringLiteral("HDMI"));
    settle();
}

void TestAudioSystem::outputChangeKeepsMidiOutput()
{
    QVERIFY(front()->openMidiOutput(nullptr));
    TMidiOutput *before = front()->midiPlay()->output();
    QCOMPARE(before->name(), QStringLiteral("Recording output"));
    // Starts a tune on the player so the test can check that the device change stops it.
    front()->midiPlay()->playString(QStringLiteral("L1CDEFGAB"));
    QVERIFY(front()->midiPlay()->isPlaying());
    // A wave device change, not a MIDI one, triggers the MIDI rebuild checked below.
    waves()->addDevice(false, QStringLiteral("Bluetooth"));
    settle();
    // Playback stopped, the MIDI list rebuilt, and the player holds the same-named output, open.
    QVERIFY(!front()->midiPlay()->isPlaying());
    // The rebuild may give the player a new output object, so only its name and open state are
    // checked, not its pointer.
    TMidiOutput *after = front()->midiPlay()->output();
    QVERIFY(after);
    QCOMPARE(after->name(), QStringLiteral("Recording output"));
    QVERIFY(after->isOpen());
    QVERIFY(hub()->midiOutputError().isEmpty());
    // A short string is played and a note is awaited, which shows the new output really carries
    // messages.
    front()->midiPlay()->playString(QStringLiteral("L32C"));
    QTRY_VERIFY(recordedNotes().contains(QStringLiteral("on 60")));
    waves()->removeDevice(false, QStringLiteral("Bluetooth"));
    settle();
    // The removal triggers another rebuild, and the output is still open after it.
    QVERIFY(front()->midiPlay()->output()->isOpen());
}

void TestAudioSystem::inputChangesReopenOnlyAnOpenMicrophone()
{
    TProgramSettings *s = TProgramSettings::instance();
    QVERIFY(front()->openWaveInput(nullptr));
    // A false argument opens the microphone without the listening box, and the device opens.
    QVERIFY(front()->openMicrophone(nullptr, false));
    QVERIFY(hub()->waveInput()->isOpened());
    // A new input always becomes the microphone; the open microphone opens again on it.
    waves()->addDevice(true, QStringLiteral("USB mic"));
    settle();
    // The new device's name is written to the settings as well as used by the hub.
    QCOMPARE(s->micInputDevice, QStringLiteral("USB mic"));
    QCOMPARE(hub()->waveInput()->name(), QStringLiteral("USB mic"));
    QVERIFY(hub()->waveInput()->isOpened());
    QVERIFY(hub()->isWaveInputWantedOpen());
    // Removing it falls back to the default input.
    waves()->removeDevice(true, QStringLiteral("USB mic"));
    settle();
    QCOMPARE(s->micInputDevice, QStringLiteral("File Input"));
    QCOMPARE(hub()->waveInput()->name(), QStringLiteral("File Input"));
    QVERIFY(hub()->waveInput()->isOpened());
    // A closed microphone stays closed.
    hub()->setWaveInputOpen(false);
    waves()->addDevice(true, QStringLiteral("Headset"));
    settle();
    // The new input is still taken as the microphone, but it stays closed.
    QCOMPARE(hub()->waveInput()->name(), QStringLiteral("Headset"));
    QVERIFY(!hub()->waveInput()->isOpened());
    waves()->removeDevice(true, QStringLiteral("Headset"));
    settle();
    // No device change in this test showed a box.
    QVERIFY(m_sink->messages.isEmpty());
}

void TestAudioSystem::inputRenameFollowed()
{
    TProgramSettings *s = TProgramSettings::instance();
    // Renaming the microphone's device rewrites micInputDevice to the new name.
    waves()->renameHardwareDevice(true, QStringLiteral("File Input"), QStringLiteral("Built-in microphone"));
    settle();
    QCOMPARE(s->micInputDevice, QStringLiteral("Built-in microphone"));
    // Set here so the value compared below comes from this test alone.
    s->currentWaveOutputDevice = QStringLiteral("Null Output");
    waves()->renameHardwareDevice(false, QStringLiteral("Null Output"), QStringLiteral("Speakers"));
    settle();
    // Renaming the output leaves currentWaveOutputDevice at the old name.
    QCOMPARE(s->currentWaveOutputDevice, QStringLiteral("Null Output"));
    // Both renames are undone so later tests find the devices under their usual names.
    waves()->renameHardwareDevice(true, QStringLiteral("Built-in microphone"), QStringLiteral("File Input"));
    waves()->renameHardwareDevice(false, QStringLiteral("Speakers"), QStringLiteral("Null Output"));
    settle();
}

void TestAudioSystem::deactivationAndActivation()
{
    QVERIFY(front()->openDevices(nullptr));
    QVERIFY(front()->openMicrophone(nullptr, false));
    TMidiOutput *output = front()->midiPlay()->output();
    TMidiInput *keyboard = hub()->midiInput();
    TWaveInput *mic = hub()->waveInput();
    QVERIFY(output->isOpen() && keyboard->isOpen() && mic->isOpened());
    // The test expects application activation events sent to qApp to close and reopen devices only
    // while this object exists.
    TAudioActivationCharm charm;
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // sendEvent delivers the event at once, so the checks can follow right away.
    QCoreApplication::sendEvent(qApp, &deactivate);
    QVERIFY(!output->isOpen());
    QVERIFY(!keyboard->isOpen());
    QVERIFY(!mic->isOpened());
    QVERIFY(!hub()->isActive());
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(qApp, &activate);
    QVERIFY(hub()->isActive());
    // Activation reopens MIDI output and the microphone.
    QVERIFY(output->isOpen());
    QVERIFY(mic->isOpened());
    // Deactivation closed MIDI input for good.
    QVERIFY(!keyboard->isOpen());
    QVERIFY(!hub()->isMidiInputWantedOpen());
    QVERIFY(m_sink->messages.isEmpty());
    // Other objects' events are not the application's.
    QEvent other(QEvent::ApplicationDeactivate);
    // The same event type sent to the charm itself leaves the hub active.
    QCoreApplication::sendEvent(&charm, &other);
    QVERIFY(hub()->isActive());
}

void TestAudioSystem::restoreReportsFailures()
{
    QVERIFY(front()->openDevices(nullptr));
    QVERIFY(front()->openMicrophone(nullptr, false));
    // Closes the devices, as the application would when it goes away.
    front()->closeDevices();
    // The microphone can no longer be opened when the application comes back.
    TWaveInputNull *input = waves()->nullInput(0);
    input->setSamples(QVector<float>(), 0);
    // With a null parent the box has no parent. Its text differs from the failure at first open in
    // both its introduction and its closing words.
    front()->restoreDevices(nullptr);
    QCOMPARE(m_sink->titles(), QStringList{"Sound input"});
    QCOMPARE(m_sink->messages.first().parent, nullptr);
    QVERIFY(m_sink->messages.first().text.startsWith(
        QStringLiteral("An error occurred restarting the Pitch Recognition software.")));
    QVERIFY(m_sink->messages.first().text.endsWith(QStringLiteral("The error message is Input open: Invalid sample rate 0")));
    // Closing the box activates the program again: the same error is not reported again, however often
    // the program is minimised and restored.
    TAudioActivationCharm charm;
    // One minimise and restore: a deactivate event and then an activate event, both sent to qApp.
    auto minimiseAndRestore = [] {
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &deactivate);
        QEvent activate(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &activate);
    };
    // Three more cycles while the device still fails.
    for (int i = 0; i < 3; ++i)
        minimiseAndRestore();
    // No new box: the failure already shown is not reported again.
    QCOMPARE(m_sink->messages.size(), 1);
    // Once the device has come back, a new failure is reported again, once.
    input->setSamples(QVector<float>(), 44100);
    // With a valid rate, one cycle clears the stored open error, and success shows no box.
    minimiseAndRestore();
    QVERIFY(hub()->waveInputOpenError().isEmpty());
    QCOMPARE(m_sink->messages.size(), 1);
    // A new failure after the recovery: two cycles add exactly one box.
    input->setSamples(QVector<float>(), 0);
    minimiseAndRestore();
    minimiseAndRestore();
    QCOMPARE(m_sink->titles(), QStringList({"Sound input", "Sound input"}));
    // The device works again, and a last cycle leaves the microphone open for later tests.
    input->setSamples(QVector<float>(), 44100);
    minimiseAndRestore();
}

void TestAudioSystem::stopWavePlaybackReports()
{
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    QSignalSpy progress(front(), &TAudioSystem::wavePlayProgress);
    // With no output open, stopping emits nothing.
    front()->stopWavePlayback();
    QCOMPARE(stopped.size(), 0);
    // An idle output still reports the stop, once.
    TTaskResult result;
    QVERIFY(front()->openWaveOutput(result));
    // Even with nothing playing, stopping reports once with true and releases the current output.
    front()->stopWavePlayback();
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.first().first().toBool(), true);
    QVERIFY(!front()->currentWaveOutput());
    // A sound that plays to its end reports progress and the natural end.
    stopped.clear();
    // A tenth of a second, 4410 samples at 44100 Hz on one channel. An empty returned string means
    // it started.
    QCOMPARE(front()->playSource(new TRawSource(QVector<float>(4410, 0.1f), 44100, 1, this), false, 1.0f), QString());
    QTRY_COMPARE(stopped.size(), 1);
    QCOMPARE(stopped.first().first().toBool(), false);
    QVERIFY(!progress.isEmpty());
    // The second argument of each progress report is the phase: the first report is started and
    // the last is finished.
    QCOMPARE(progress.first().at(1).toInt(), int(wppStarted));
    QCOMPARE(progress.last().at(1).toInt(), int(wppFinished));
    QVERIFY(!front()->isWavePlaying());
}

void TestAudioSystem::delayedStopLetsTheMicrophoneRunOn()
{
    QVERIFY(front()->openWaveInput(nullptr));
    QVERIFY(front()->openMicrophone(nullptr, false));
    // true asks the hub to record while it listens.
    front()->startRecording(true);
    QVERIFY(hub()->isWaveInputListening());
    QVERIFY(hub()->recordWhileListening());
    // The delayed stop: the input keeps listening for delayAfterStopMsecs (50 ms here), and
    // microphone notes are off until the stop takes effect.
    front()->stopRecording(true);
    // Still listening for the delay, but no microphone notes.
    QVERIFY(hub()->isWaveInputListening());
    QVERIFY(!hub()->microphoneNotesNow);
    QVERIFY(front()->isDelayedStopPending());
    QTRY_VERIFY(!hub()->isWaveInputListening());
    // When the delay has passed, listening has stopped and microphone notes are allowed again.
    QVERIFY(hub()->microphoneNotesNow);
    // A new start within the delay cancels it.
    front()->startRecording(false);
    QVERIFY(!hub()->recordWhileListening());
    front()->stopRecording(true);
    // A new start inside the 50 ms delay cancels the pending stop and allows microphone notes
    // again.
    front()->startRecording(false);
    QVERIFY(!front()->isDelayedStopPending());
    QVERIFY(hub()->microphoneNotesNow);
    // 100 ms is longer than the 50 ms delay, so still listening afterwards shows the stop really
    // was cancelled.
    QTest::qWait(100);
    QVERIFY(hub()->isWaveInputListening());
    // false stops at once, with no delay.
    front()->stopRecording(false);
    QVERIFY(!hub()->isWaveInputListening());
}

void TestAudioSystem::volumesStoredByDevice()
{
    TProgramSettings *s = TProgramSettings::instance();
    QVERIFY(front()->openMidiOutput(nullptr));
    recordingOutput()->clearRecords();
    // false sets the volume without storing it for the device.
    front()->setMidiOutputVolume(64, false);
    QVERIFY(!s->midiMasterVolumes.contains(QStringLiteral("Recording output")));
    // true stores 100 under the current output's name.
    front()->setMidiOutputVolume(100, true);
    QCOMPARE(s->midiMasterVolumes.value(QStringLiteral("Recording output")), 100);
    // The two long messages differ only in their seventh byte, and each call sent its message
    // exactly once.
    QCOMPARE(countLong(QByteArray("\xF0\x7F\x7F\x04\x01\x7F\x40\xF7", 8)), 1);
    QCOMPARE(countLong(QByteArray("\xF0\x7F\x7F\x04\x01\x7F\x64\xF7", 8)), 1);
    // The spy is attached before the change, and the test expects full volume at this point.
    QSignalSpy reported(front(), &TAudioSystem::waveOutVolumeChangedEvent);
    QCOMPARE(front()->waveOutputVolume(), 100);
    front()->setWaveOutputVolume(40, true);
    // The wave output volume is stored under the current output's name from init.
    QCOMPARE(s->soundOutputDeviceVolumes.value(QStringLiteral("Null Output")), 40);
    QCOMPARE(front()->waveOutputVolume(), 40);
    // The change is reported through a signal that may arrive later, hence QTRY.
    QTRY_COMPARE(reported.size(), 1);
    QCOMPARE(reported.first().first().toInt(), 40);
    // Back to 100 without storing, so later tests start at full volume.
    front()->setWaveOutputVolume(100, false);
}

void TestAudioSystem::tapsUseTheFrontsPlayer()
{
    TTappingQuestion question;
    // The question has a player even before any MIDI output is opened.
    QVERIFY(question.player());
    QVERIFY(front()->openMidiOutput(nullptr));
    TProgramSettings::instance()->midiOutputForTapping = true;
    // The left drum number that the tap is expected to strike.
    question.drumNumberLeft = 37;
    question.addTap(TTapEnums::tkLeft);
    bool struck = false;
    for (const TMidiRecord &record : recordingOutput()->records())
        struck |= (record.message & 0xFF) == 0x99 && ((record.message >> 8) & 0x7F) == 37;
    QVERIFY(struck);
}

void TestAudioSystem::nullAudioSession()
{
    TAudioSessionNull *session = TAudioSessionNull::instance();
    QSignalSpy changed(session, &TAudioSession::recordingAvailableChanged);
    // Recording is available after activate(8) and not after activate(4).
    QVERIFY(session->activate(8));
    QVERIFY(session->recordingAvailable());
    QVERIFY(session->activate(4));
    QVERIFY(!session->recordingAvailable());
    QVERIFY(session->deactivate());
    // Three calls, three notifications; only the first and last values are checked.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(0).first().toBool(), true);
    QCOMPARE(changed.at(2).first().toBool(), false);
}

void TestAudioSystem::noDevicesAtAll()
{
    // Last: the machine's devices go away.
    const QStringList inputs = waves()->inputDeviceNames();
    const QStringList outputs = waves()->outputDeviceNames();
    for (const QString &name : inputs)
        waves()->removeDevice(true, name);
    for (const QString &name : outputs)
        waves()->removeDevice(false, name);
    settle();
    QWidget parent;
    QVERIFY(!front()->openWaveInput(&parent));
    // A second failed open adds no second box.
    QVERIFY(!front()->openWaveInput(&parent));
    QCOMPARE(m_sink->titles(), QStringList{"Sound input"});
    QCOMPARE(m_sink->messages.first().text,
             QStringLiteral("You don't appear to have any sound recording devices (for microphone input) installed on "
                            "your system.  Some topics will be unavailable this session."));
    QVERIFY(!hub()->waveInput());
    // Nothing to open: not opened, and no second box.
    QVERIFY(!front()->openMicrophone(&parent, false));
    QCOMPARE(m_sink->messages.size(), 1);
    TTaskResult result;
    QVERIFY(!front()->openWaveOutput(result));
    // The output failure is returned in the result instead of being shown.
    QCOMPARE(result.code, int(TTaskResult::etGeneralError));
    QCOMPARE(result.message, QStringLiteral("Error: No output devices."));
    QByteArray wave;
    QBuffer buffer(&wave);
    buffer.open(QIODevice::WriteOnly);
    // A tenth of a second of 16-bit mono data at 44100 Hz, 441 samples, written to memory.
    QVERIFY(TWaveSource::writeMono16(QVector<float>(441, 0.1f), &buffer, 44100));
    // Playing data fails with the same message as the output open.
    QCOMPARE(front()->playSoundData(wave, nullptr, false, 1.0f), QStringLiteral("Error: No output devices."));
    // The devices come back for whatever runs next in this process.
    for (const QString &name : inputs)
        waves()->addDevice(true, name, name == QLatin1String("Loopback") ? TWaveSystemNull::dkLoopback : TWaveSystemNull::dkNull);
    for (const QString &name : outputs)
        waves()->addDevice(false, name, name == QLatin1String("Loopback") ? TWaveSystemNull::dkLoopback : TWaveSystemNull::dkNull);
    // The first names become the defaults again, as the fallback checks in the other tests expect.
    waves()->setDefaultDevice(true, inputs.first());
    waves()->setDefaultDevice(false, outputs.first());
    settle();
}

VELNOR_TEST_CLASS(TestAudioSystem);
#include "tst_audiosystem.moc"
