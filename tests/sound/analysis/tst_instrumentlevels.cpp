// Instruments of two General MIDI fonts (the program's own small one and Debian's FluidR3) at peak levels
// from loud to soft, rendered offline with the synthesizer's reverb and chorus as a MIDI render has them:
// soft piano keys are heard to their end, an organ key held gives one note, and notes are confirmed soon
// after their keys start. Keys are samples of the ranges where the faults were found; the benchmark
// (bench/analysis) plays every key. Without a font a row skips.
#include "tests/support/settingsscope.h"
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/mididevices/midifluidsynth.h"

#include <QMap>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace analysis_test;

namespace instrumentlevels_test {

// One key through the analyser: its notes, the steps whose window's middle lies 0.1 s into the key up
// to its release with a pitch within 50 cents of the key, all such steps, and how soon after the key
// started its first note was confirmed (-1 for none).
struct KeyHeard {
    QStringList notes;
    int steps = 0;
    int onPitch = 0;
    double latency = -1.0;
};

KeyHeard hear(TMidiOutputFluidsynth &synth, int program, int key, double lead, double held, double peakDb,
              double tail = 1.0)
{
    const int rate = synth.sampleRate();
    // The reverberation of the key before dies away first: each key is a recording of its own.
    std::vector<float> stereo(size_t(2 * 2 * rate));
    synth.render(stereo.data(), 2 * rate);
    TWaveMono samples = renderKey(synth, program, key, lead, held);
    samples = samples.mid(0, int((lead + held + tail) * rate));
    scaleToPeak(samples, peakDb);
    TWaveAnalyser analyser;
    KeyHeard heard;
    QMap<int, double> pitches;
    QVector<int> steps;
    QObject::connect(&analyser, &TWaveAnalyser::pitchDetected,
                     [&](int time, int note, float error, float) { pitches[time] = note + error; });
    QObject::connect(&analyser, &TWaveAnalyser::soundDetected, [&](int time, float, float) { steps << time; });
    QObject::connect(&analyser, &TWaveAnalyser::noteChanged, [&](int note, bool on) {
        if (!on)
            return;
        heard.notes << QString::number(note);
        if (heard.latency < 0.0)
            heard.latency = analyser.totalSamples() / double(rate) - lead;
    });
    analyse(analyser, samples, uint(rate));
    for (int time : steps) {
        const double t = time / 1000.0 - lead;
        if (t < 0.1 || t > held)
            continue;
        ++heard.steps;
        heard.onPitch += pitches.contains(time) && std::fabs(pitches.value(time) - key) <= 0.5 ? 1 : 0;
    }
    return heard;
}

// The synthesizer on the font with the library's usual reverb and chorus, or why it did not open.
QString openWithEffects(TMidiOutputFluidsynth &synth, const QString &font)
{
    TProgramSettings::instance()->fluidsynthReverb = true;
    TProgramSettings::instance()->fluidsynthChorus = true;
    return openSynth(synth, font);
}

} // namespace instrumentlevels_test
using namespace instrumentlevels_test;

class TestInstrumentLevels : public QObject
{
    Q_OBJECT
private slots:
    // Soft piano keys, peaking at -45 dBFS and dying away below -75 dBFS within the second they are
    // held, are each heard as their one note, soon, and with a pitch at nearly every step; among them
    // the FluidR3 keys that never became notes while quiet windows below -66 dBFS counted as silence.
    void softKeysHeardToTheirEnd_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("program");
        QTest::addColumn<QVector<int>>("keys");
        QTest::addColumn<double>("peakDb");
        const QString fluid = QString::fromLatin1(kFluidR3Font);
        QTest::newRow("FluidR3 piano, -45 dBFS") << fluid << 0 << QVector<int>{63, 66, 71, 73, 79, 82, 84} << -45.0;
        QTest::newRow("default piano, -45 dBFS") << QString() << 0 << QVector<int>{64, 72, 79, 84} << -45.0;
        QTest::newRow("FluidR3 nylon guitar, -45 dBFS") << fluid << 24 << QVector<int>{43, 60, 72} << -45.0;
    }
    void softKeysHeardToTheirEnd()
    {
        QFETCH(QString, font);
        QFETCH(int, program);
        QFETCH(QVector<int>, keys);
        QFETCH(double, peakDb);
        velnor::test::SettingsScope settings;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        const QString failure = openWithEffects(synth, font);
        if (!failure.isEmpty())
            QSKIP(qPrintable(failure));
        QStringList wrong;
        for (int i = 0; i < keys.size(); ++i) {
            const KeyHeard k = hear(synth, program, keys[i], 0.2 + 0.013 * i, 1.0, peakDb);
            if (k.notes != QStringList{QString::number(keys[i])} || k.latency > 0.25 || k.onPitch < k.steps * 9 / 10)
                wrong << QStringLiteral("%1 heard as '%2' after %3 s, %4 of %5 steps on its pitch")
                             .arg(keys[i])
                             .arg(k.notes.join(' '))
                             .arg(k.latency)
                             .arg(k.onPitch)
                             .arg(k.steps);
        }
        synth.close();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // A church organ key held gives one note, the key's: the default font's keys 50 to 56 sound their
    // octave and a sub-octave pipe, and the detector reads the octave now and then.
    void heldOrganKeyGivesOneNote_data()
    {
        QTest::addColumn<QVector<int>>("keys");
        QTest::addColumn<double>("peakDb");
        QTest::newRow("-6 dBFS") << QVector<int>{50, 52, 53, 54, 55, 56} << -6.0;
        QTest::newRow("-45 dBFS") << QVector<int>{50, 53, 56} << -45.0;
    }
    void heldOrganKeyGivesOneNote()
    {
        QFETCH(QVector<int>, keys);
        QFETCH(double, peakDb);
        velnor::test::SettingsScope settings;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        const QString failure = openWithEffects(synth, QString());
        if (!failure.isEmpty())
            QSKIP(qPrintable(failure));
        QStringList wrong;
        for (int i = 0; i < keys.size(); ++i) {
            const KeyHeard k = hear(synth, 19, keys[i], 0.2 + 0.013 * i, 1.5, peakDb);
            if (k.notes != QStringList{QString::number(keys[i])})
                wrong << QStringLiteral("%1 heard as '%2'").arg(keys[i]).arg(k.notes.join(' '));
        }
        synth.close();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // Notes are confirmed soon after their keys start, at every peak level of both fonts: over keys of a
    // piano, a guitar, a violin, a trumpet, a clarinet and a flute the median within 0.15 s and nine in
    // ten within 0.25 s; every first note is the key's.
    void notesConfirmedSoon_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("peakDb");
        const QString fluid = QString::fromLatin1(kFluidR3Font);
        for (double peak : {-6.0, -20.0, -45.0}) {
            QTest::newRow(qPrintable(QStringLiteral("default font, %1 dBFS").arg(peak))) << QString() << peak;
            QTest::newRow(qPrintable(QStringLiteral("FluidR3, %1 dBFS").arg(peak))) << fluid << peak;
        }
    }
    void notesConfirmedSoon()
    {
        QFETCH(QString, font);
        QFETCH(double, peakDb);
        velnor::test::SettingsScope settings;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        const QString failure = openWithEffects(synth, font);
        if (!failure.isEmpty())
            QSKIP(qPrintable(failure));
        static const QVector<QPair<int, QVector<int>>> played = {
            {0, {39, 48, 60, 72}}, {24, {52, 64}}, {40, {67, 76}}, {56, {60, 70}}, {71, {55, 65}}, {73, {72, 79}}};
        QVector<double> latencies;
        QStringList wrong;
        int i = 0;
        for (const auto &instrument : played)
            for (int key : instrument.second) {
                // Leads of different lengths start the keys at different points of an analysis step.
                const KeyHeard k = hear(synth, instrument.first, key, 0.2 + 0.0131 * (i++ % 8), 0.4, peakDb, 0.1);
                if (k.notes.value(0) != QString::number(key))
                    wrong << QStringLiteral("program %1 key %2 heard as '%3'")
                                 .arg(instrument.first)
                                 .arg(key)
                                 .arg(k.notes.join(' '));
                latencies << (k.latency < 0.0 ? 1e9 : k.latency);
            }
        synth.close();
        std::sort(latencies.begin(), latencies.end());
        const int n = int(latencies.size());
        const double median = n % 2 == 1 ? latencies.at(n / 2) : 0.5 * (latencies.at(n / 2 - 1) + latencies.at(n / 2));
        const double ninth = latencies.at(int(std::ceil(0.9 * latencies.size())) - 1);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        QVERIFY2(median <= 0.15, qPrintable(QStringLiteral("median %1 s").arg(median)));
        QVERIFY2(ninth <= 0.25, qPrintable(QStringLiteral("nine in ten within %1 s").arg(ninth)));
    }
};

VELNOR_TEST_CLASS(TestInstrumentLevels);
#include "tst_instrumentlevels.moc"
