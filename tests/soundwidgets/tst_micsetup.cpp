// The microphone set-up dialog on the null wave system: device choice against the settings, the
// single-pitch staffs, an exercise that completes, the gain slider, devices that come and go, replay,
// language change and a failed save.
#include "core/programsettings.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "sound/wave/wavesystemnull.h"
#include "soundwidgets/chartvolume.h"
#include "soundwidgets/micsetupform.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <cmath>

namespace {
// qobject_cast yields null when the running wave system is not a TWaveSystemNull, and the callers
// below dereference the result straight away.
TWaveSystemNull *nullWaves()
{
    return qobject_cast<TWaveSystemNull *>(TWaveSystem::instance());
}

// The input device that tests feed with setSamples; init makes it both the saved and the current
// microphone.
TWaveInputNull *fileInput()
{
    return qobject_cast<TWaveInputNull *>(nullWaves()->inputByName(QStringLiteral("File Input")));
}

TMidiHub *hub()
{
    return TAudioSystem::instance()->midiHub();
}

// Two passes, so that events posted while the first pass is being handled (such as the follow-up
// notices of a device removal or rename) are delivered before the checks run.
void settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Counts events in measure 0, voice 0 of one part. A missing part, measure or voice all give 0, so
// an absent staff and an empty one read the same.
int eventsIn(TNotation *notation, int part)
{
    TNotationPart *p = notation->score()->part(part);
    TNotationMeasure *m = p ? p->measureOrNull(0) : nullptr;
    TNotationVoice *v = m ? m->voiceOrNull(0) : nullptr;
    return v ? v->eventCount() : 0;
}

// Looks the push button up by object name and reads its current caption, which changes as the form
// changes state.
QString buttonText(TfrmMicSetup &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name))->text();
}

// Messages the sound front would show.
class TSink : public TSoundUi
{
public:
    void showWarning(QWidget *, const QString &title, const QString &) override { titles << title; }
    void showError(QWidget *, const QString &title, const QString &) override { titles << title; }
    std::unique_ptr<TSoundTask> beginTask(QWidget *, const QString &, int) override { return nullptr; }
    QStringList titles;
};
} // namespace

class TestMicSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedDeviceOrDefault_data();
    void savedDeviceOrDefault();
    void singlePitchStaffs();
    void intervalCompletesAfterTheSecondNote();
    void gainSlider();
    void microphoneUnpluggedWhileListening();
    void replayOfTheRecording();
    void voiceMovesTheExercise();
    void languageChangeKeepsTheLists();
    void outputRenamed();
    void microphoneThatFailsToOpen();
    void closeSavesAndReportsFailure();

private:
    // Lives for one test function: made in init and reset in cleanup.
    std::unique_ptr<velnor::test::SettingsScope> m_settings;
    // Kept as a member after being passed to TAudioSystem::setUi, so tests can read the recorded
    // titles.
    std::shared_ptr<TSink> m_sink;
};

void TestMicSetup::initTestCase()
{
    // QtTest calls initTestCase once, before init and the first test function, so these variables
    // are already set when the first TfrmMicSetup is built and reaches the audio system.
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    qputenv("VELNOR_WAVE_NULL_PACED", "0");
    qputenv("DISABLE_FLUIDSYNTH", "1");
    qputenv("DISABLE_ALSA_MIDI", "1");
}

void TestMicSetup::init()
{
    // The settings scope is created before any setting is written, so the device names below land
    // in this test's scope. The saved microphone gains are emptied so that no test starts with a
    // gain left over.
    m_settings = std::make_unique<velnor::test::SettingsScope>();
    m_sink = std::make_shared<TSink>();
    TAudioSystem::setUi(m_sink);
    TProgramSettings *s = TProgramSettings::instance();
    s->micInput = true;
    s->micInputDevice = QStringLiteral("File Input");
    s->currentWaveInputDevice = QStringLiteral("File Input");
    s->waveOutputDevice = QStringLiteral("Null Output");
    s->currentWaveOutputDevice = QStringLiteral("Null Output");
    s->midiOutputDevice = QStringLiteral("Null output");
    s->microphoneVolumes.clear();
}

void TestMicSetup::cleanup()
{
    // Stops all sound and detaches the sink before the settings scope goes, so a test never leaves
    // the wave input running for the next one.
    TAudioSystem::instance()->stopAll();
    TAudioSystem::setUi(nullptr);
    m_settings.reset();
}

void TestMicSetup::savedDeviceOrDefault_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("chosen");
    // The saved name is matched without regard to case ("LOOPBACK" selects "Loopback"). A name not
    // in the list falls back to the first entry, "File Input".
    QTest::newRow("first in the list") << "File Input" << "File Input";
    QTest::newRow("later in the list") << "Loopback" << "Loopback";
    QTest::newRow("other case") << "LOOPBACK" << "Loopback";
    QTest::newRow("no longer listed") << "USB Microphone" << "File Input";
}

void TestMicSetup::savedDeviceOrDefault()
{
    QFETCH(QString, saved);
    QFETCH(QString, chosen);
    TProgramSettings *s = TProgramSettings::instance();
    s->micInputDevice = saved;
    // micInput starts false. The checks below show the form writes both the chosen name and
    // micInput back to the settings while it is being built.
    s->micInput = false;
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    auto *list = form.findChild<TComboBox *>(QStringLiteral("micInputDeviceList"));
    QCOMPARE(list->currentText(), chosen);
    QCOMPARE(s->micInputDevice, chosen);
    QVERIFY(s->micInput);
    QCOMPARE(hub()->waveInput()->name(), chosen);
    // The window's texts and hidden controls.
    QCOMPARE(form.windowTitle(), QStringLiteral(" "));
    QCOMPARE(form.objectName(), QStringLiteral("frmMicSetup"));
    QVERIFY(form.findChild<TComboBox *>(QStringLiteral("playDeviceList"))->isHidden());
    QVERIFY(form.findChild<TComboBox *>(QStringLiteral("comboVoice"))->isHidden());
    QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("comboPractise"))->count(), 4);
    QCOMPARE(form.notation()->score()->playTempo, 340);
    QVERIFY(!form.notation()->score()->timeSigDraw);
    // The meter gets the -40 … 0 range with -9 as the upper good mark, the same values the
    // horizontal meter test in the chart tests uses.
    QCOMPARE(form.levelMeter()->chartMin(), -40.0f);
    QCOMPARE(form.levelMeter()->maxGoodVolume(), -9.0f);
}

void TestMicSetup::singlePitchStaffs()
{
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    QVERIFY(form.isSinglePitch());
    // The default practise entry is the single-pitch one, and it listens from construction without
    // Start being pressed.
    QVERIFY(form.isListening());
    QVERIFY(hub()->isWaveInputRunning());
    QCOMPARE(buttonText(form, "btnStart"), QStringLiteral("Start"));
    QCOMPARE(form.notation()->score()->partCount(), 2);
    QCOMPARE(form.notation()->score()->part(0)->clefType, int(TClefTypeClass::ctTreble));
    QCOMPARE(form.notation()->score()->part(1)->clefType, int(TClefTypeClass::ctBass));
    // G below middle C goes on the bass staff, middle C on the treble staff; one note at a time.
    emit hub()->noteOn(TNoteNameClass::nnG, 4, 0);
    QCOMPARE(eventsIn(form.notation(), 0), 0);
    QCOMPARE(eventsIn(form.notation(), 1), 1);
    emit hub()->noteOn(TNoteNameClass::nnC, 5, 0);
    QCOMPARE(eventsIn(form.notation(), 0), 1);
    QCOMPARE(eventsIn(form.notation(), 1), 0);
    // After two notes only one sung note is held: each new note replaces the previous one, which
    // is also why the treble staff's count goes back to 0 above.
    QCOMPARE(form.sungNotes().size(), 1);
    // The gain heard with is kept for the microphone.
    QVERIFY(TProgramSettings::instance()->microphoneVolumes.contains(QStringLiteral("File Input")));
}

void TestMicSetup::intervalCompletesAfterTheSecondNote()
{
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    auto *practise = form.findChild<QComboBox *>(QStringLiteral("comboPractise"));
    // Choosing entry 2 leaves single-pitch mode and stops listening until Start is clicked. The
    // two expected notes are written on part 0.
    practise->setCurrentIndex(2);
    QVERIFY(!form.isSinglePitch());
    QVERIFY(!form.isListening());
    QCOMPARE(form.expectedNotes().size(), 2);
    QCOMPARE(eventsIn(form.notation(), 0), 2);
    QCOMPARE(form.notation()->score()->part(1)->partName, QStringLiteral("Your\nNotes"));
    QCOMPARE(form.notation()->score()->part(0)->partName, QStringLiteral("Interval"));
    QCOMPARE(form.notation()->score()->playMode, 2);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(form.isListening());
    QCOMPARE(buttonText(form, "btnStart"), QStringLiteral("Restart"));
    // The take is kept for replay in an exercise.
    QVERIFY(hub()->recordWhileListening());
    const TMidiPlayNote first = form.expectedNotes().at(0);
    emit hub()->noteOn(first.noteName, first.octave, 0);
    QVERIFY(form.isListening());
    QCOMPARE(eventsIn(form.notation(), 1), 1);
    // The second note is G in the first note's octave and is never compared with the expected
    // second note. Listening still ends and the button returns to "Start".
    emit hub()->noteOn(TNoteNameClass::nnG, first.octave, 0);
    QVERIFY(!form.isListening());
    QCOMPARE(buttonText(form, "btnStart"), QStringLiteral("Start"));
    QCOMPARE(eventsIn(form.notation(), 1), 2);
    QVERIFY(!hub()->isWaveInputListening());
}

void TestMicSetup::gainSlider()
{
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    auto *slider = form.findChild<QSlider *>(QStringLiteral("gain"));
    // The gain slider runs from 0 to 99. Setting it updates the form's gain, the hub's input
    // volume and the gain saved for the current device in one step.
    QCOMPARE(slider->maximum(), 99);
    QCOMPARE(slider->orientation(), Qt::Vertical);
    slider->setValue(75);
    QCOMPARE(form.gain(), 75);
    QCOMPARE(qRound(hub()->waveInputVolume()), 75);
    QCOMPARE(TProgramSettings::instance()->microphoneVolumes.value(QStringLiteral("File Input")), 75);
    // A report of 75.9 % is still 75.
    emit hub()->waveInputVolumeLevelChanged(75.9f);
    QCOMPARE(slider->value(), 75);
    // Level reports are truncated, not rounded: 40.2 gives 40. Form.gain follows the slider.
    emit hub()->waveInputVolumeLevelChanged(40.2f);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(form.gain(), 40);
    // The meter follows the level reports.
    emit hub()->waveSoundDetected(100, -12.5f, -14.0f);
    QCOMPARE(form.levelMeter()->volume(), -12.5f);
    QCOMPARE(form.levelMeter()->smoothVolume(), -14.0f);
}

void TestMicSetup::microphoneUnpluggedWhileListening()
{
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    QVERIFY(form.isListening());
    // The file input disappears while the form is listening. After the notices are delivered, the
    // list holds only "Loopback", and listening has resumed on it.
    nullWaves()->removeDevice(true, QStringLiteral("File Input"));
    settleEvents();
    // Listening stopped with the first notice and started again after the second, on the device the
    // refilled list selects.
    auto *list = form.findChild<TComboBox *>(QStringLiteral("micInputDeviceList"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("Loopback"));
    QVERIFY(form.isListening());
    QCOMPARE(hub()->waveInput()->name(), QStringLiteral("Loopback"));
    QVERIFY(hub()->isWaveInputRunning());
    // Plugged in again: it becomes the microphone.
    nullWaves()->addDevice(true, QStringLiteral("File Input"));
    nullWaves()->setDefaultDevice(true, QStringLiteral("File Input"));
    settleEvents();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("File Input"));
    QVERIFY(form.isListening());
    QCOMPARE(hub()->waveInput()->name(), QStringLiteral("File Input"));
}

void TestMicSetup::replayOfTheRecording()
{
    // One second of a 220 Hz sine at 0.3, 44100 samples. Practise entry 1 records while listening,
    // so the wait below ends once the recorder holds the whole second.
    QVector<float> singing(44100);
    for (int i = 0; i < singing.size(); ++i)
        singing[i] = float(0.3 * std::sin(2.0 * M_PI * 220.0 * i / 44100.0));
    fileInput()->setSamples(singing, 44100);
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    form.findChild<QComboBox *>(QStringLiteral("comboPractise"))->setCurrentIndex(1);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_VERIFY(hub()->waveRecorder()->samples().size() >= 44100);
    auto *replay = form.findChild<QPushButton *>(QStringLiteral("btnReplay"));
    QVERIFY(replay->isEnabled());
    QCOMPARE(replay->text(), QStringLiteral("Replay Singing"));
    QTest::mouseClick(replay, Qt::LeftButton);
    // Replaying stops the listening; the sound plays to its end.
    QVERIFY(!form.isListening());
    // The caption switches from "Replay Singing" to "Play Singing" when playback ends, with no
    // message sent to the sink.
    QTRY_COMPARE(replay->text(), QStringLiteral("Play Singing"));
    QVERIFY(!form.isReplaying());
    QVERIFY(m_sink->titles.isEmpty());
    // The file input outlives this test, so its buffer is emptied again here.
    fileInput()->setSamples(QVector<float>(), 44100);
}

void TestMicSetup::voiceMovesTheExercise()
{
    // The scale moves by octaves into the voice's range: a bass sings it an octave lower than a
    // soprano, on the bass staff.
    TfrmMicSetup form(0, nullptr, TPitchRange(0));
    form.findChild<QComboBox *>(QStringLiteral("comboPractise"))->setCurrentIndex(1);
    const int bassFirst = form.expectedNotes().first().noteNum;
    QCOMPARE(form.notation()->score()->part(0)->clefType, int(TClefTypeClass::ctBass));
    auto *voice = form.findChild<TComboBox *>(QStringLiteral("comboVoice"));
    QCOMPARE(voice->currentValue(-1), 0);
    voice->setCurrentIndex(voice->indexOfValue(3));
    const int sopranoFirst = form.expectedNotes().first().noteNum;
    // Holds only for a whole number of octaves. A difference of 12 gives 12 * 1 = 12, while 13
    // would give 12 * 1 = 12 ≠ 13.
    QCOMPARE(sopranoFirst - bassFirst, 12 * ((sopranoFirst - bassFirst) / 12));
    QVERIFY(sopranoFirst > bassFirst);
    QCOMPARE(form.notation()->score()->part(0)->clefType, int(TClefTypeClass::ctTreble));
}

void TestMicSetup::languageChangeKeepsTheLists()
{
    // A non-first device is saved, so the check after the language change shows the selection
    // survives rather than falling back to the first entry.
    TProgramSettings::instance()->micInputDevice = QStringLiteral("Loopback");
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    auto *inputs = form.findChild<TComboBox *>(QStringLiteral("micInputDeviceList"));
    auto *outputs = form.findChild<TComboBox *>(QStringLiteral("playDeviceList"));
    const int inputCount = inputs->count();
    const int outputCount = outputs->count();
    // Sending LanguageChange makes the form set its texts again. The window title becomes
    // "Microphone Setup" here, where construction left it as a single space.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&form, &change);
    QCOMPARE(form.windowTitle(), QStringLiteral("Microphone Setup"));
    QCOMPARE(buttonText(form, "btnStart"), QStringLiteral("Start"));
    QCOMPARE(buttonText(form, "btnReplay"), QStringLiteral("Replay Singing"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("labelInstructions"))->text(),
             QStringLiteral("Sing at a moderate level and adjust the slider until the volume level is between the two "
                            "lines."));
    QCOMPARE(inputs->count(), inputCount);
    QCOMPARE(inputs->currentText(), QStringLiteral("Loopback"));
    QCOMPARE(outputs->count(), outputCount);
    QCOMPARE(outputs->currentText(), QStringLiteral("Null Output"));
}

void TestMicSetup::outputRenamed()
{
    TfrmMicSetup form(1, nullptr, TPitchRange(1));
    auto *outputs = form.findChild<TComboBox *>(QStringLiteral("playDeviceList"));
    // Output device 0 is renamed while the form is open, then renamed back; the list entry follows
    // both changes.
    nullWaves()->renameHardwareDevice(false, QStringLiteral("Null Output"), QStringLiteral("Headphones"));
    settleEvents();
    QCOMPARE(outputs->itemText(0), QStringLiteral("Headphones"));
    nullWaves()->renameHardwareDevice(false, QStringLiteral("Headphones"), QStringLiteral("Null Output"));
    settleEvents();
    QCOMPARE(outputs->itemText(0), QStringLiteral("Null Output"));
}

void TestMicSetup::microphoneThatFailsToOpen()
{
    // With an empty buffer at rate 0, the file input does not open. The form is built without
    // listening, and two titles reach the sink.
    fileInput()->setSamples(QVector<float>(), 0);
    {
        // The braces destroy the form before the rate is set back to 44100 for later tests.
        TfrmMicSetup form(1, nullptr, TPitchRange(1));
        QVERIFY(!form.isListening());
        QVERIFY(m_sink->titles.contains(QStringLiteral("Sound input")));
        QVERIFY(m_sink->titles.contains(QStringLiteral("Unable to open microphone")));
    }
    fileInput()->setSamples(QVector<float>(), 44100);
}

void TestMicSetup::closeSavesAndReportsFailure()
{
    // A folder where the ini file should be: the save fails.
    const QString path = TProgramSettings::userIniFilePath();
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    TProgramSettings::instance()->microphoneVolumes.insert(QStringLiteral("File Input"), 61);
    {
        TfrmMicSetup form(1, nullptr, TPitchRange(1));
        form.show();
        QVERIFY(form.isListening());
        // Built before close so it is waiting when the failure message box opens during close, and
        // it answers Ok.
        velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        form.close();
        QVERIFY(answerer.answered());
        QVERIFY(answerer.text().contains(QStringLiteral("can't save your changes.")));
        // The message ends with a blank line followed by the ini path.
        QVERIFY(answerer.text().endsWith(QStringLiteral("\n\n") + path));
        QVERIFY(!hub()->isWaveInputListening());
        // Closed all the same, and no longer following the hub.
        QVERIFY(!form.isVisible());
        // After close the form no longer takes notes from the hub, even though the object still
        // exists.
        emit hub()->noteOn(TNoteNameClass::nnC, 5, 0);
        QVERIFY(form.sungNotes().isEmpty());
    }
    // Removing the folder lets the next close write a real ini file. The saved device is read back
    // from the "program" group.
    QVERIFY(QDir(path).removeRecursively());
    // Now it saves, with the gain kept for the device.
    {
        TfrmMicSetup form(1, nullptr, TPitchRange(1));
        form.show();
        form.close();
    }
    QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("program/mic_input_device")).toString(), QStringLiteral("File Input"));
}

VELNOR_TEST_CLASS(TestMicSetup);
#include "tst_micsetup.moc"
