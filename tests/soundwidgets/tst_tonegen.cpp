// The tone generator: synthesis against the formulas of each wave form, amplitude and envelope
// normalisation, range checks, device selection, playback through the sound front, and the editor
// model of the partial table.
#include "core/taskresult.h"
#include "sound/front/audiosystem.h"
#include "sound/wave/wavesource.h"
#include "sound/wave/wavesystemnull.h"
#include "soundwidgets/tonegen.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// Casts the global wave system to the null backend that initTestCase selects through the
// environment. qobject_cast gives nullptr if another backend is active, so the helpers below need
// that setting in place.
TWaveSystemNull *waves()
{
    return qobject_cast<TWaveSystemNull *>(TWaveSystem::instance());
}

// Gives the largest absolute sample value, or 0 for an empty vector.
float peakOf(const QVector<float> &samples)
{
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Rising zero crossings per second.
double frequencyOf(const QVector<float> &x)
{
    // Counts rising crossings, from negative to non-negative, and remembers the first and last.
    // The count minus one full cycles lie between those two positions.
    int first = -1, last = -1, count = 0;
    for (int i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            if (first < 0)
                first = i;
            last = i;
            ++count;
        }
    // Example: crossings at 100, 200, ..., 4400 give 44 crossings, so 43 * 44100 / 4300 = 441 Hz.
    // Fewer than two crossings yield 0.
    return count > 1 ? double(count - 1) * 44100.0 / double(last - first) : 0.0;
}
} // namespace

class TestToneGen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultsRenderAPureA();
    void partialAmplitudesNormalised();
    void squareTriangleSawtooth();
    void noiseStaysWithinItsPeak();
    void multiplierFollowsTheBase();
    void durationAndVolumeClamped_data();
    void durationAndVolumeClamped();
    void envelopeShapes();
    void envelopeNormalised();
    void playsThroughTheFront();
    void playWithoutDevice();
    void deviceChanges();
    void savesAWaveFile();
    void model();
    void delegateEditors();
};

void TestToneGen::initTestCase()
{
    // These variables are set before any test builds a generator or the sound front, so the
    // singletons come up with the null wave backend, pacing off and the MIDI paths disabled.
    // playsThroughTheFront turns pacing on for one output only while it needs a sound that keeps
    // playing.
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    qputenv("VELNOR_WAVE_NULL_PACED", "0");
    qputenv("DISABLE_FLUIDSYNTH", "1");
    qputenv("DISABLE_ALSA_MIDI", "1");
}

void TestToneGen::defaultsRenderAPureA()
{
    TToneGen gen;
    const QVector<float> samples = gen.render();
    // Default duration is 100 ms, which at 44100 Hz gives 4410 samples. The base partial is a
    // full-level sine at 440 Hz.
    QCOMPARE(samples.size(), 4410);
    QVERIFY(std::fabs(peakOf(samples) - 1.0f) < 1e-3f);
    // sin(2 pi i / 100.227)
    const double period = 44100.0 / 440.0;
    // The indices are spread over the whole buffer, including the first and last sample, so any
    // phase drift would show up.
    for (int i : {0, 1, 25, 100, 1234, 4409})
        QVERIFY(std::fabs(samples[i] - std::sin(2.0 * M_PI * i / period)) < 1e-4);
    QVERIFY(std::fabs(frequencyOf(samples) - 440.0) < 0.5);
}

void TestToneGen::partialAmplitudesNormalised()
{
    TToneGen gen;
    // Partials 1 and 2 are multipliers (×2 and ×3 of the base) with equal amplitude 60.
    // Normalising the amplitudes to a sum of one gives each of them 0.5.
    gen.setPartial(1, true, 60, TToneGen::wfSine, 2.0f);
    gen.setPartial(2, true, 60, TToneGen::wfSine, 3.0f);
    const QVector<float> samples = gen.render();
    // 50 % each of 880 Hz and 1320 Hz, the base (440 Hz) at 0.
    const double p2 = 44100.0 / 880.0, p3 = 44100.0 / 1320.0;
    for (int i : {3, 77, 1000, 3000}) {
        const double expected = 0.5 * std::sin(2.0 * M_PI * i / p2) + 0.5 * std::sin(2.0 * M_PI * i / p3);
        QVERIFY(std::fabs(samples[i] - expected) < 1e-4);
    }
    // The table itself keeps what was set.
    QCOMPARE(int(gen.partial(1).amplitude), 60);
}

void TestToneGen::squareTriangleSawtooth()
{
    TToneGen gen;
    // 441 Hz: period 100 samples, half 50.
    const float note = float(69.0 + 12.0 * std::log2(441.0 / 440.0));
    // Partial 0 with multiplier off takes its frequency as a note number. Amplitude 100 makes the
    // peak equal the volume.
    gen.setPartial(0, false, 100, TToneGen::wfSquare, note);
    QVector<float> s = gen.render();
    // The square wave starts low for the first half of each period, then goes high. Sample 100
    // starts the next period.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(s[i], -1.0f);
    for (int i = 50; i < 100; ++i)
        QCOMPARE(s[i], 1.0f);
    QCOMPARE(s[100], -1.0f);
    gen.setPartial(0, false, 100, TToneGen::wfTriangle, note);
    s = gen.render();
    // The triangle rises linearly from -1 at the start of the period to +1 at its half, crossing 0
    // at a quarter.
    QCOMPARE(s[0], -1.0f);
    QCOMPARE(s[25], 0.0f);
    QCOMPARE(s[50], 1.0f);
    QCOMPARE(s[75], 0.0f);
    gen.setPartial(0, false, 100, TToneGen::wfSawtooth, note);
    s = gen.render();
    QCOMPARE(s[0], -1.0f);
    QCOMPARE(s[50], 0.0f);
    // The sawtooth is -1 + 2·i/100 within a period, so sample 99 gives 0.98 before it falls back
    // to -1 at sample 100.
    QCOMPARE(s[99], 0.98f);
    QCOMPARE(s[100], -1.0f);
    // The volume scales the peak.
    gen.setVolume(40);
    // Volume 40 % scales a full-range wave to a peak of 0.4.
    QVERIFY(std::fabs(peakOf(gen.render()) - 0.4f) < 1e-6f);
}

void TestToneGen::noiseStaysWithinItsPeak()
{
    TToneGen gen;
    gen.setPartial(0, false, 100, TToneGen::wfNoise, 69);
    gen.setVolume(50);
    const QVector<float> s = gen.render();
    // Volume 50 bounds the noise at 0.5. Over 4410 samples the peak should come close to that
    // bound, and the mean should stay near zero.
    QVERIFY(peakOf(s) <= 0.5f);
    QVERIFY(peakOf(s) > 0.4f);
    double mean = 0;
    for (float v : s)
        mean += v;
    QVERIFY(std::fabs(mean / s.size()) < 0.05);
}

void TestToneGen::multiplierFollowsTheBase()
{
    TToneGen gen;
    gen.setTuningA(432.0f);
    // With A at 432 Hz, note 57 sounds at 216 Hz, and the ×2 multiplier partial sounds at 432 Hz.
    // One second of samples gives many crossings, so the frequency estimate is tight.
    gen.setPartial(0, false, 100, TToneGen::wfSine, 57); // A an octave down: 216 Hz at A = 432
    gen.setPartial(1, true, 100, TToneGen::wfSine, 2.0f);
    gen.setDuration(1000);
    // Only the partial sounds (the base is left 0): twice the base.
    QVERIFY(std::fabs(frequencyOf(gen.render()) - 432.0) < 0.5);
}

void TestToneGen::durationAndVolumeClamped_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    // Duration is clamped to 10..32767 ms, the percent settings to 0..100. An empty message marks
    // an in-range value that must raise no box.
    QTest::newRow("duration below") << "duration" << 5 << 10 << "Value must be between 10 and 32767";
    QTest::newRow("duration above") << "duration" << 40000 << 32767 << "Value must be between 10 and 32767";
    QTest::newRow("duration within") << "duration" << 500 << 500 << "";
    QTest::newRow("volume above") << "volume" << 120 << 100 << "Value must be between 0 and 100";
    QTest::newRow("attack below") << "attack" << -1 << 0 << "Value must be between 0 and 100";
    QTest::newRow("sustain above") << "sustain" << 101 << 100 << "Value must be between 0 and 100";
}

void TestToneGen::durationAndVolumeClamped()
{
    QFETCH(QString, setter);
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(QString, message);
    TToneGen gen;
    // Dispatches on the setter name from the data row. Any name other than the first three goes to
    // sustain.
    auto apply = [&] {
        if (setter == "duration")
            gen.setDuration(value);
        else if (setter == "volume")
            gen.setVolume(value);
        else if (setter == "attack")
            gen.setAttack(value);
        else
            gen.setSustain(value);
    };
    auto read = [&] {
        return setter == "duration" ? gen.duration()
               : setter == "volume" ? gen.volume()
               : setter == "attack" ? gen.attack()
                                    : gen.sustain();
    };
    {
        // Gone at the end of the block, the answerer answers no later box.
        velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        apply();
        // A box appears only for out-of-range input, but the clamped value is stored whether or
        // not one appears.
        QCOMPARE(answerer.answered(), !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(answerer.title(), QStringLiteral("ToneGen"));
            QCOMPARE(answerer.text(), message);
        }
    }
    QCOMPARE(read(), stored);
    // Without error display the value is clamped silently.
    gen.setShowErrors(false);
    // No answerer exists any more, so this step expects the generator to open no box at all.
    apply();
    QCOMPARE(read(), stored);
}

void TestToneGen::envelopeShapes()
{
    TToneGen gen;
    // A square wave is used so the absolute sample equals the envelope level at every point.
    gen.setPartial(0, false, 100, TToneGen::wfSquare, 69);
    gen.setDuration(1000); // 44100 samples
    // The arguments are percentages of the duration (attack, hold, decay, release) plus a sustain
    // level in percent. At 44100 samples, 10 % is 4410.
    gen.setEnvelope(10, 10, 20, 50, 20);
    gen.setEnvelopeEnabled(true);
    const QVector<float> s = gen.render();
    auto level = [&](int i) { return std::fabs(s[i]); };
    // Attack 4410 samples rising from 0, hold 4410 at full, decay 8820 to the sustain 0.5, release
    // over the last 8820 falling to 0.
    QCOMPARE(level(0), 0.0f);
    QVERIFY(std::fabs(level(2205) - 0.5f) < 1e-3f);
    QCOMPARE(level(4410 + 100), 1.0f);
    // This is halfway through the decay from 1 to 0.5, so the level is 0.75.
    QVERIFY(std::fabs(level(8820 + 4410) - 0.75f) < 1e-3f);
    QVERIFY(std::fabs(level(20000) - 0.5f) < 1e-6f);
    QVERIFY(std::fabs(level(44100 - 8820) - 0.5f) < 1e-6f);
    // This is halfway through the release from 0.5 to 0, so the level is 0.25.
    QVERIFY(std::fabs(level(44100 - 4410) - 0.25f) < 1e-3f);
    QVERIFY(level(44099) < 1e-3f);
}

void TestToneGen::envelopeNormalised()
{
    // 60 + 60 + 0 + 0 = 120: attack and hold 50 each, no release; the tone is at full level after
    // its first half.
    TToneGen gen;
    gen.setPartial(0, false, 100, TToneGen::wfSquare, 69);
    gen.setDuration(1000);
    // The phases sum to 120 %, so each is scaled by 100/120. Attack becomes 50 % (22050 samples),
    // and sample 11025 sits halfway up at 0.5. With release 0, the last sample stays at full
    // level.
    gen.setEnvelope(60, 60, 0, 50, 0);
    gen.setEnvelopeEnabled(true);
    const QVector<float> s = gen.render();
    QVERIFY(std::fabs(std::fabs(s[11025]) - 0.5f) < 1e-3f);
    QCOMPARE(std::fabs(s[22050 + 10]), 1.0f);
    QCOMPARE(std::fabs(s[44099]), 1.0f);
    // The stored settings stay as set.
    QCOMPARE(gen.attack(), 60);
}

void TestToneGen::playsThroughTheFront()
{
    TToneGen gen;
    // Picks the first device that the null backend lists.
    gen.selectOutputDevice(0);
    QCOMPARE(gen.outputDeviceName(), waves()->outputDeviceNames().first());
    TAudioSystem *front = TAudioSystem::instance();
    QSignalSpy stopped(front, &TAudioSystem::wavePlayStopped);
    gen.play();
    // Waits for the front to announce the end of playback, then checks the signal's first
    // argument.
    QTRY_COMPARE(stopped.size(), 1);
    QCOMPARE(stopped.first().first().toBool(), false);
    // The bytes are a mono 16-bit WAVE at 44100 Hz of the rendered samples.
    QByteArray bytes = gen.waveData();
    QBuffer buffer(&bytes);
    TWaveSource source(&buffer);
    TTaskResult result;
    QVERIFY(source.open(result));
    QCOMPARE(source.channels(), 1u);
    QCOMPARE(source.sampleRate(), 44100u);
    QCOMPARE(int(source.totalFrames()), 4410);
    // Stopping the generator stops its own sound only.
    front->setNotationSourceFactory(nullptr);
    gen.setDuration(5000);
    // With pacing on, the 5 s tone plays in real time, so it is still playing when checked. Pacing
    // is turned off again so later tests need not wait.
    waves()->nullOutput(0)->setPaced(true);
    gen.play();
    QVERIFY(front->isWavePlaying());
    gen.stop();
    QVERIFY(!front->isWavePlaying());
    waves()->nullOutput(0)->setPaced(false);
}

void TestToneGen::playWithoutDevice()
{
    TToneGen gen;
    velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
    // No device was selected, so play shows the box and renders nothing.
    gen.play();
    QVERIFY(answerer.answered());
    QCOMPARE(answerer.title(), QStringLiteral("ToneGen"));
    QCOMPARE(answerer.text(), QStringLiteral("A sound device has not been selected."));
    QVERIFY(gen.samples().isEmpty());
}

void TestToneGen::deviceChanges()
{
    TToneGen gen;
    gen.selectOutputDevice(1);
    const QString selected = gen.outputDeviceName();
    QCOMPARE(selected, waves()->outputDeviceNames().at(1));
    // Out-of-range indices leave the current selection unchanged.
    gen.selectOutputDevice(-1);
    gen.selectOutputDevice(99);
    QCOMPARE(gen.outputDeviceName(), selected);
    // A new device is taken.
    waves()->addDevice(false, QStringLiteral("USB speakers"));
    QTRY_COMPARE(gen.outputDeviceName(), QStringLiteral("USB speakers"));
    // Removing another device changes nothing (once the change has been announced); removing the
    // selected one goes to the default.
    gen.selectOutputDevice(1);
    // The spy is set up before the removal. The test waits for the announcement, so the unchanged
    // name is checked after the change was handled rather than before.
    QSignalSpy announced(TWaveSystem::instance(), &TWaveSystem::waveOutDeviceChanged);
    waves()->removeDevice(false, QStringLiteral("USB speakers"));
    QTRY_VERIFY(!announced.isEmpty());
    QCOMPARE(gen.outputDeviceName(), selected);
    waves()->addDevice(false, QStringLiteral("HDMI"));
    QTRY_COMPARE(gen.outputDeviceName(), QStringLiteral("HDMI"));
    waves()->removeDevice(false, QStringLiteral("HDMI"));
    // Removing the selected device falls back to the backend's default output.
    QTRY_COMPARE(gen.outputDeviceName(), waves()->outputDeviceNames().at(waves()->defaultOutputIndex()));
    QVERIFY(gen.outputDevice());
}

void TestToneGen::savesAWaveFile()
{
    QTemporaryDir dir;
    TToneGen gen;
    // 50 ms at 44100 Hz gives 2205 frames.
    gen.setDuration(50);
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(gen.saveWave(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TWaveSource source(&file);
    TTaskResult result;
    QVERIFY(source.open(result));
    QCOMPARE(int(source.totalFrames()), 2205);
    // Saving into a folder that does not exist returns false.
    QVERIFY(!gen.saveWave(dir.filePath(QStringLiteral("missing/tone.wav"))));
}

void TestToneGen::model()
{
    TToneGen gen;
    QAbstractTableModel *model = gen.createModel();
    QCOMPARE(model->parent(), &gen);
    // There are nine rows, the base plus partials 1 to 8. The columns are amplitude, frequency,
    // type and wave form.
    QCOMPARE(model->rowCount(), 9);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Amp%"));
    QCOMPARE(model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Wave form"));
    QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("Base"));
    QCOMPARE(model->headerData(4, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("4"));
    QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("A5"));
    QCOMPARE(model->data(model->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("Note number"));
    QCOMPARE(model->data(model->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("3"));
    QCOMPARE(model->data(model->index(2, 2), Qt::DisplayRole).toString(), QStringLiteral("Multiplier"));
    QCOMPARE(model->data(model->index(2, 3), Qt::DisplayRole).toString(), QStringLiteral("Sine"));
    QCOMPARE(model->data(model->index(2, 2), Qt::EditRole).toInt(), 1);
    // The base row's type cell has no flags, so the base always takes a note number. Partial rows
    // can switch type.
    QCOMPARE(model->flags(model->index(0, 2)), Qt::NoItemFlags);
    QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(model->flags(model->index(1, 2)) & Qt::ItemIsEditable);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Each successful edit emits one dataChanged, which gives four in all.
    QVERIFY(model->setData(model->index(3, 0), 25, Qt::EditRole));
    QVERIFY(model->setData(model->index(3, 1), 2.5f, Qt::EditRole));
    QVERIFY(model->setData(model->index(3, 3), int(TToneGen::wfTriangle), Qt::EditRole));
    QVERIFY(model->setData(model->index(3, 2), false, Qt::EditRole));
    QCOMPARE(changed.size(), 4);
    QCOMPARE(int(gen.partial(3).amplitude), 25);
    QCOMPARE(gen.partial(3).frequency, 2.5f);
    QCOMPARE(gen.partial(3).waveForm, int(TToneGen::wfTriangle));
    QVERIFY(!gen.partial(3).multiplier);
    // Only the edit role is accepted for writing.
    QVERIFY(!model->setData(model->index(3, 0), 10, Qt::DisplayRole));
    // The octave number is the note divided by 12, so 60 is C5 and 69, the default base, shows as
    // A5.
    QCOMPARE(TToneGen::noteText(60), QStringLiteral("C5"));
    QCOMPARE(TToneGen::noteText(0), QStringLiteral("C0"));
    QCOMPARE(TToneGen::noteText(120), QStringLiteral("C10"));
}

void TestToneGen::delegateEditors()
{
    TToneGen gen;
    QAbstractTableModel *model = gen.createModel();
    AMLevelsDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(3, 4, 80, 20);
    // Amplitude: a spin box 0 ... 100.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model->index(1, 0)));
    auto *spin = qobject_cast<QSpinBox *>(editor.get());
    QVERIFY(spin);
    QCOMPARE(spin->maximum(), 100);
    delegate.updateEditorGeometry(spin, option, model->index(1, 0));
    QCOMPARE(spin->geometry(), option.rect);
    spin->setValue(33);
    delegate.setModelData(spin, model, model->index(1, 0));
    QCOMPARE(int(gen.partial(1).amplitude), 33);
    // Frequency of a multiplier: a double spin box; of a note number: 121 note names.
    editor.reset(delegate.createEditor(&parent, option, model->index(1, 1)));
    auto *dspin = qobject_cast<QDoubleSpinBox *>(editor.get());
    QVERIFY(dspin);
    delegate.setEditorData(dspin, model->index(1, 1));
    QCOMPARE(dspin->value(), 2.0);
    editor.reset(delegate.createEditor(&parent, option, model->index(0, 1)));
    auto *notes = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(notes);
    // One name per note number 0..120, so a combo index equals a note number, and index 60 stores
    // 60.
    QCOMPARE(notes->count(), 121);
    delegate.setEditorData(notes, model->index(0, 1));
    QCOMPARE(notes->currentText(), QStringLiteral("A5"));
    notes->setCurrentIndex(60);
    delegate.setModelData(notes, model, model->index(0, 1));
    QCOMPARE(gen.partial(0).frequency, 60.0f);
    // Type and wave form: combo boxes by index.
    editor.reset(delegate.createEditor(&parent, option, model->index(2, 3)));
    auto *forms = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(forms);
    // The five wave forms are listed in enum order, so index 3 stores wfSawtooth.
    QCOMPARE(forms->count(), 5);
    forms->setCurrentIndex(3);
    delegate.setModelData(forms, model, model->index(2, 3));
    QCOMPARE(gen.partial(2).waveForm, int(TToneGen::wfSawtooth));
    editor.reset(delegate.createEditor(&parent, option, model->index(2, 2)));
    auto *types = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(types);
    delegate.setEditorData(types, model->index(2, 2));
    QCOMPARE(types->currentText(), QStringLiteral("Multiplier"));
}

VELNOR_TEST_CLASS(TestToneGen);
#include "tst_tonegen.moc"
