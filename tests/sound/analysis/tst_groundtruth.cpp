// The analyser on WAVE files no one here wrote: tones, glides, clicks and levels made by sox at known
// frequencies, times and amplitudes, and speech from espeak-ng as a sound that holds no notes. The
// files are made at test time into a temporary folder; without the tools the tests skip.
#include "tests/support/testmain.h"

#include "analysistestutil.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <random>

using namespace analysis_test;

namespace groundtruth_test {

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

} // namespace groundtruth_test
using namespace groundtruth_test;

class TestAnalysisGroundTruth : public QObject
{
    Q_OBJECT
public:
    QTemporaryDir dir;
    QString sox;
    QString espeak;
    int fileCount = 0;
    // The last file made, which the analyser then hears through the null wave input.
    QString lastFile;
    QString lastError;

    QString path(const QString &stem) { return dir.filePath(QStringLiteral("%1_%2.wav").arg(stem).arg(++fileCount)); }

    // Makes a file with sox (arguments after the output name) and reads it.
    bool makeWithSox(const QStringList &before, const QStringList &after, TWaveMono &samples, uint &rate, QString &out)
    {
        out = path(QStringLiteral("sox"));
        QString error;
        if (!runTool(sox, before + QStringList{out} + after, error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        if (!readWave(out, samples, rate, error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        lastFile = out;
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        sox = findTool(QStringLiteral("sox"));
        espeak = findTool(QStringLiteral("espeak-ng"));
    }

public:
    // A harmonic tone of sox sines: partial k at frequency k times the given sweep ("f" or "f1/f2",
    // exponential) with the given gain, each partial on a channel of its own, mixed into one by one
    // sox call. sox's own sawtooth and square are not used here: the sawtooth carries faint
    // subharmonic spurs that a log spectrum magnifies, the square only odd partials (the wave-form
    // tests take those on).
    bool makeTone(int rate, double seconds, double f1, double f2, const QVector<double> &gains, TWaveMono &samples,
                  uint &fileRate)
    {
        const QString file = path(QStringLiteral("tone"));
        QStringList args = {"-r", QString::number(rate), "-c", QString::number(gains.size()), "-n", "-b", "16", "-c", "1",
                            file, "synth", QString::number(seconds)};
        QStringList mix;
        for (int k = 1; k <= gains.size(); ++k) {
            args << "sine" << (f2 > 0.0 ? QStringLiteral("%1/%2").arg(f1 * k).arg(f2 * k) : QString::number(f1 * k));
            mix << QStringLiteral("%1v%2").arg(k).arg(gains[k - 1]);
        }
        args << "remix" << mix.join(QLatin1Char(','));
        QString error;
        if (!runTool(sox, args, error) || !readWave(file, samples, fileRate, error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        lastFile = file;
        return true;
    }

    static QVector<double> gainsOf(int partials)
    {
        if (partials == 3)
            return {0.3, 0.15, 0.09}; // the detector's own test tone
        QVector<double> gains;
        for (int k = 1; k <= partials; ++k)
            gains << 0.3 / k;
        return gains;
    }

private slots:
    void tonesOnTheirNote_data()
    {
        QTest::addColumn<int>("partials");
        QTest::addColumn<double>("note");
        QTest::addColumn<int>("rate");
        for (int rate : {44100, 48000})
            for (int partials : {3, 8})
                for (double note : {40.0, 45.0, 52.3, 60.0, 66.8, 72.0, 79.0, 84.0})
                    QTest::newRow(qPrintable(QStringLiteral("%1 partials %2 %3").arg(partials).arg(note).arg(rate)))
                        << partials << note << rate;
    }
    void tonesOnTheirNote()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no tones to analyse");
        QFETCH(int, partials);
        QFETCH(double, note);
        QFETCH(int, rate);
        TWaveMono samples;
        uint fileRate = 0;
        QVERIFY(makeTone(rate, 1.2, 440.0 * std::pow(2.0, (note - 69.0) / 12.0), 0.0, gainsOf(partials), samples, fileRate));
        QCOMPARE(int(fileRate), rate);

        TWaveAnalyser a;
        AnalyserLog log(&a);
        QVERIFY2(analyseFile(a, lastFile, lastError), qPrintable(lastError));
        int counted = 0;
        for (const auto &p : log.pitches) {
            if (p.time < 100 || p.time > 1100)
                continue;
            ++counted;
            const double cents = centsBetween(p.note + p.error, note);
            QVERIFY2(std::fabs(cents) <= 25.0, qPrintable(QStringLiteral("%1 cents at %2 ms").arg(cents).arg(p.time)));
        }
        QVERIFY2(counted >= 18, qPrintable(QString::number(counted)));
        // The tracker reports the one note.
        QVERIFY(!log.notes.isEmpty());
        for (const auto &n : log.notes)
            QCOMPARE(n.note, int(std::floor(note + 0.5)));
    }

    void glideIsFollowed_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("44100") << 44100;
        QTest::newRow("48000") << 48000;
    }
    void glideIsFollowed()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no glide to analyse");
        QFETCH(int, rate);
        // An octave up from A3 in three seconds: four semitones per second.
        TWaveMono samples;
        uint fileRate = 0;
        QVERIFY(makeTone(rate, 3.0, 220.0, 440.0, gainsOf(8), samples, fileRate));
        TWaveAnalyser a;
        AnalyserLog log(&a);
        QVERIFY2(analyseFile(a, lastFile, lastError), qPrintable(lastError));
        QVector<double> errors;
        for (const auto &p : log.pitches) {
            if (p.time < 100 || p.time > 2900)
                continue;
            const double truth = 57.0 + 12.0 * p.time / 3000.0;
            errors << std::fabs(centsBetween(p.note + p.error, truth));
        }
        QVERIFY(errors.size() > 50);
        QVERIFY2(median(errors) <= 25.0, qPrintable(QString::number(median(errors))));
        QVERIFY2(*std::max_element(errors.begin(), errors.end()) <= 50.0, qPrintable(QString::number(median(errors))));
    }

    void clapOnsetsOnTime_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("jitter");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("noise"); // RMS of a white-noise floor under the clicks, 0 for none
        QTest::newRow("44100 regular") << 44100 << false << 0.9 << 0.0;
        QTest::newRow("44100 jittered") << 44100 << true << 0.9 << 0.0;
        QTest::newRow("48000 jittered") << 48000 << true << 0.9 << 0.0;
        // Claps peaking at a fifth, a tenth and a twentieth of full scale, alone and over a room's
        // noise at -60 dBFS: the threshold follows the level of the input.
        QTest::newRow("peak 0.2") << 44100 << true << 0.33 << 0.0;
        QTest::newRow("peak 0.1") << 44100 << true << 0.17 << 0.0;
        QTest::newRow("peak 0.05") << 44100 << true << 0.083 << 0.0;
        QTest::newRow("peak 0.05 in noise") << 44100 << true << 0.083 << 0.001;
        QTest::newRow("peak 0.1 in noise 48000") << 48000 << true << 0.17 << 0.001;
    }
    void clapOnsetsOnTime()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no clicks to analyse");
        QFETCH(int, rate);
        QFETCH(bool, jitter);
        QFETCH(double, volume);
        QFETCH(double, noise);
        // Ten-millisecond noise clicks with a logarithmic fade, placed by padding between repeats.
        std::mt19937 gen(unsigned(rate) + (jitter ? 1 : 0));
        std::uniform_real_distribution<double> spread(-0.12, 0.12);
        const double click = 0.01;
        QVector<double> starts;
        QStringList pads = {"pad"};
        double t = 0.8;
        for (int i = 0; i < 12; ++i) {
            const double gap = i == 0 ? 0.8 : 0.5 + (jitter ? spread(gen) : 0.0);
            if (i > 0)
                t += click + gap;
            starts << t;
            pads << QStringLiteral("%1@%2").arg(gap, 0, 'f', 4).arg(i * click, 0, 'f', 4);
        }
        pads << QStringLiteral("0.5@%1").arg(12 * click, 0, 'f', 4);
        TWaveMono samples;
        uint fileRate = 0;
        QString file;
        QVERIFY(makeWithSox({"-R", "-n", "-r", QString::number(rate), "-b", "16", "-c", "1"},
                            QStringList{"synth", QString::number(click), "whitenoise", "fade", "l", "0",
                                        QString::number(click), QString::number(click), "vol",
                                        QString::number(volume), "repeat", "11"}
                                + pads,
                            samples, fileRate, file));
        if (noise > 0.0) {
            // A floor of white noise from sox, mixed under the clicks.
            TWaveMono floor;
            uint floorRate = 0;
            QString floorFile;
            const QString clicks = file;
            QVERIFY(makeWithSox({"-n", "-r", QString::number(rate), "-b", "16", "-c", "1"},
                                {"synth", QString::number(samples.size() / double(rate)), "whitenoise", "vol",
                                 QString::number(noise * std::sqrt(3.0))},
                                floor, floorRate, floorFile));
            const QString mixed = path(QStringLiteral("mixed"));
            QString error;
            QVERIFY2(runTool(sox, {"-m", "-v", "1", clicks, "-v", "1", floorFile, "-b", "16", mixed}, error), qPrintable(error));
            lastFile = mixed;
        }
        TWaveAnalyser a;
        a.analysisMode = TWaveAnalyser::ClapMode;
        AnalyserLog log(&a);
        QVERIFY2(analyseFile(a, lastFile, lastError), qPrintable(lastError));
        QCOMPARE(log.claps.size(), starts.size());
        QVector<double> errors;
        for (int i = 0; i < starts.size(); ++i)
            errors << std::fabs(log.claps[i].time - starts[i] * 1000.0);
        QVERIFY2(median(errors) <= 10.0, qPrintable(QString::number(median(errors))));
        QVERIFY2(*std::max_element(errors.begin(), errors.end()) <= 20.0,
                 qPrintable(QString::number(*std::max_element(errors.begin(), errors.end()))));
    }

    void speechHoldsNoNotes_data()
    {
        QTest::addColumn<QStringList>("voice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("monotone");
        const QString fox = QStringLiteral("The quick brown fox jumps over the lazy dog. "
                                           "She sells sea shells by the sea shore, and then she goes home.");
        const QString king = QStringLiteral("Once upon a time, in a land far away, there lived an old king who "
                                            "loved music more than anything else in the world.");
        const QString window = QStringLiteral("Please open the window, because it is very warm in this room "
                                              "today, and nobody wants to sleep.");
        struct Voice
        {
            const char *name;
            QStringList arguments;
            QString text;
            bool monotone;
        };
        const QVector<Voice> voices = {
            {"default", {"-v", "en"}, fox, false},
            {"low", {"-v", "en-us", "-p", "20"}, king, false},
            {"lowest and slow", {"-v", "en", "-p", "0", "-s", "100"}, king, false},
            {"fast", {"-v", "en", "-s", "230"}, window, false},
            {"male variant", {"-v", "en+m3", "-p", "60"}, king, false},
            {"female variant", {"-v", "en-gb-x-rp+Annie"}, window, false},
            {"whispered", {"-v", "en+whisper"}, fox, false},
            // Slow or nearly monotone voices hold a syllable's pitch within a quarter of a
            // semitone for six analysis steps and more, just as a short sung note does.
            {"slow", {"-v", "en", "-s", "120"}, window, true},
            {"high, slow and flat", {"-v", "en+f5", "-p", "70", "-s", "140"}, window, true},
            {"flat and low", {"-v", "en+klatt4", "-p", "30"}, king, true},
        };
        for (const Voice &v : voices)
            for (int rate : {44100, 48000})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(v.name)).arg(rate)))
                    << v.arguments << v.text << rate << v.monotone;
    }
    void speechHoldsNoNotes()
    {
        if (espeak.isEmpty() || sox.isEmpty())
            QSKIP("espeak-ng or sox is not installed: no speech to analyse");
        QFETCH(QStringList, voice);
        QFETCH(QString, text);
        QFETCH(int, rate);
        QFETCH(bool, monotone);
        const QString spoken = path(QStringLiteral("speech"));
        QString error;
        QVERIFY2(runTool(espeak, voice + QStringList{"-w", spoken, text}, error), qPrintable(error));
        const QString resampled = path(QStringLiteral("speech_rate"));
        QVERIFY2(runTool(sox, {spoken, "-r", QString::number(rate), "-b", "16", resampled, "vol", "0.9"}, error),
                 qPrintable(error));
        TWaveAnalyser a;
        AnalyserLog log(&a);
        QVERIFY2(analyseFile(a, resampled, lastError), qPrintable(lastError));
        QVERIFY(log.levels.size() > 50);
        QStringList notes;
        for (const auto &n : log.notes) {
            if (!n.on)
                continue;
            notes << QString::number(n.note);
            // Hissed consonants are no notes: whatever is reported lies in a speaking voice's
            // register, never up where the cepstrum finds the noise of "s" and "sh".
            QVERIFY2(n.note >= 36 && n.note <= 67, qPrintable(notes.join(' ')));
        }
        if (monotone)
            QEXPECT_FAIL("", "a voice that holds a syllable's pitch as steadily as a short sung note gives notes",
                         Continue);
        QVERIFY2(notes.isEmpty(), qPrintable(QStringLiteral("notes %1").arg(notes.join(' '))));
    }

    void levelsOfKnownAmplitude_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("volume");
        QTest::newRow("44100 loud") << 44100 << 0.8;
        QTest::newRow("44100 quiet") << 44100 << 0.02;
        QTest::newRow("48000 middle") << 48000 << 0.25;
    }
    void levelsOfKnownAmplitude()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no tones to measure");
        QFETCH(int, rate);
        QFETCH(double, volume);
        TWaveMono samples;
        uint fileRate = 0;
        QString file;
        QVERIFY(makeWithSox({"-n", "-r", QString::number(rate), "-b", "16", "-c", "1"},
                            {"synth", "1", "sine", "440", "vol", QString::number(volume)}, samples, fileRate, file));
        // sox measures the file's RMS itself.
        QProcess stat;
        stat.start(sox, {file, "-n", "stat"});
        QVERIFY(stat.waitForFinished(30000));
        const QString report = QString::fromLocal8Bit(stat.readAllStandardError());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)")).match(report);
        QVERIFY2(m.hasMatch(), qPrintable(report));
        const double expectedDb = 20.0 * std::log10(m.captured(1).toDouble());

        TWaveAnalyser a;
        AnalyserLog log(&a);
        QVERIFY2(analyseFile(a, lastFile, lastError), qPrintable(lastError));
        QVERIFY(log.levels.size() >= 15);
        for (const auto &level : log.levels)
            QVERIFY2(std::fabs(level.db - expectedDb) < 0.2, qPrintable(QStringLiteral("%1 for %2").arg(level.db).arg(expectedDb)));
        QVERIFY(std::fabs(log.levels.last().smoothDb - expectedDb) < 0.2);

        // Then silence: the level drops to the floor, the smoothed level follows by a tenth per step.
        TWaveAnalyser quiet;
        AnalyserLog quietLog(&quiet);
        QVERIFY(makeWithSox({"-n", "-r", QString::number(rate), "-b", "16", "-c", "1"}, {"trim", "0", "0.5"}, samples,
                            fileRate, file));
        QVERIFY2(analyseFile(quiet, lastFile, lastError), qPrintable(lastError));
        QVERIFY(!quietLog.levels.isEmpty());
        for (const auto &level : quietLog.levels)
            QVERIFY(level.db < -90.0f);
    }
};

VELNOR_TEST_CLASS(TestAnalysisGroundTruth);
#include "tst_groundtruth.moc"
