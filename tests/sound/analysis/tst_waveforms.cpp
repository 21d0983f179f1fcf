// Pitch on tones the cepstrum alone cannot read, made by sox: pure sines, triangles (odd partials
// falling fast), sawtooths (every partial, aliased high up) and tones without their fundamental
// (partials 2 to 8), over the whole note range the detector covers. The detector names each note;
// the analyser reports it, with its fraction, and the tracker hears it as a sung note. Without sox
// the tests skip.
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/analysis/pitchdetector.h"

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

using namespace analysis_test;

class TestWaveForms : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString sox;
    int files = 0;

    // The tones of the form at the notes, one channel each, made by one sox call: sox's own sine,
    // triangle and sawtooth at half full scale, or for a tone without its fundamental seven channels
    // of one partial each (2 to 8) mixed into one. The file's path, empty on failure.
    QString makeTones(const QString &form, const QList<int> &notes, int rate, double seconds, QString &error)
    {
        const QString file = dir.filePath(QStringLiteral("%1.wav").arg(++files));
        const bool missing = form == QLatin1String("missing fundamental");
        const int channels = int(notes.size()) * (missing ? 7 : 1);
        QStringList args = {"-r", QString::number(rate), "-c", QString::number(channels), "-n", "-b", "16", file,
                            "synth", QString::number(seconds)};
        QStringList remix = {"remix"};
        for (int i = 0; i < notes.size(); ++i) {
            const double f = 440.0 * std::pow(2.0, (notes[i] - 69.0) / 12.0);
            if (missing) {
                for (int k = 2; k <= 8; ++k)
                    args << "sine" << QString::number(f * k, 'f', 4);
                remix << QStringLiteral("%1-%2").arg(7 * i + 1).arg(7 * i + 7);
            } else {
                args << form << QString::number(f, 'f', 4);
            }
        }
        if (missing)
            args << remix;
        args << "vol" << "0.5";
        return runTool(sox, args, error) ? file : QString();
    }

    // An organ's 8' stop with a quint (5 1/3') and 4', 2 2/3' and 2' stops above it: partials at 1,
    // 1.5, 2, 3 and 4 times the key's frequency, mixed by one sox call. The sound repeats an octave
    // below the key, where nothing sounds.
    QString makeQuintStop(const QList<int> &notes, int rate, double seconds, QString &error)
    {
        static const QList<QPair<double, double>> stops = {{1.0, 1.0}, {1.5, 0.5}, {2.0, 0.5}, {3.0, 0.3}, {4.0, 0.25}};
        const QString file = dir.filePath(QStringLiteral("%1.wav").arg(++files));
        const int channels = int(notes.size() * stops.size());
        QStringList args = {"-r", QString::number(rate), "-c", QString::number(channels), "-n", "-b", "16", file,
                            "synth", QString::number(seconds)};
        QStringList remix = {"remix"};
        for (int i = 0; i < notes.size(); ++i) {
            const double f = 440.0 * std::pow(2.0, (notes[i] - 69.0) / 12.0);
            QStringList mix;
            for (int k = 0; k < stops.size(); ++k) {
                args << "sine" << QString::number(f * stops[k].first, 'f', 4);
                mix << QStringLiteral("%1v%2").arg(int(stops.size()) * i + k + 1).arg(stops[k].second * 0.2);
            }
            remix << mix.join(',');
        }
        args << remix;
        return runTool(sox, args, error) ? file : QString();
    }

    static QList<int> notesFrom(int first, int step)
    {
        QList<int> notes;
        for (int n = first; n <= 84; n += step)
            notes << n;
        return notes;
    }

    static QStringList forms() { return {"sine", "triangle", "sawtooth", "missing fundamental"}; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        sox = findTool(QStringLiteral("sox"));
    }

    // Every note 36..84 of every form: one window from the middle of the tone.
    void detectorNamesEveryNote_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("rate");
        for (const QString &form : forms())
            for (int rate : {44100, 48000})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(form).arg(rate))) << form << rate;
    }
    void detectorNamesEveryNote()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no tones to detect");
        QFETCH(QString, form);
        QFETCH(int, rate);
        const QList<int> notes = notesFrom(36, 1);
        QString error;
        const QString file = makeTones(form, notes, rate, 0.25, error);
        QVERIFY2(!file.isEmpty(), qPrintable(error));
        TPitchDetector detector;
        detector.setup(4096, float(rate));
        QStringList wrong;
        for (int i = 0; i < notes.size(); ++i) {
            TWaveMono samples;
            uint fileRate = 0;
            QVERIFY2(readWave(file, samples, fileRate, error, i), qPrintable(error));
            QCOMPARE(int(fileRate), rate);
            const TFloat32Vect window(samples.begin() + 4096, samples.begin() + 8192);
            const int found = detector.detect(window);
            if (found != notes[i])
                wrong << QStringLiteral("%1 -> %2 (cepstrum %3, period %4 at %5)")
                             .arg(notes[i])
                             .arg(found)
                             .arg(detector.cepstralNote())
                             .arg(detector.periodNote(), 0, 'f', 2)
                             .arg(detector.aperiodicity(), 0, 'f', 3);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // An organ with a quint stop reads on its key, not on the octave below where the sound
    // repeats: the keys whose lower octave the detector could name, up to the one where the
    // cepstrum's own peak moves to that octave too (81 at these stops' levels).
    void quintStopReadsTheKey()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no tones to detect");
        QList<int> notes;
        for (int n = 48; n <= 80; ++n)
            notes << n;
        QString error;
        const QString file = makeQuintStop(notes, 44100, 0.25, error);
        QVERIFY2(!file.isEmpty(), qPrintable(error));
        TPitchDetector detector;
        detector.setup(4096, 44100.0f);
        QStringList wrong;
        for (int i = 0; i < notes.size(); ++i) {
            TWaveMono samples;
            uint fileRate = 0;
            QVERIFY2(readWave(file, samples, fileRate, error, i), qPrintable(error));
            const TFloat32Vect window(samples.begin() + 4096, samples.begin() + 8192);
            const int found = detector.detect(window);
            if (found != notes[i])
                wrong << QStringLiteral("%1 -> %2 (cepstrum %3, period %4 at %5)")
                             .arg(notes[i])
                             .arg(found)
                             .arg(detector.cepstralNote())
                             .arg(detector.periodNote(), 0, 'f', 2)
                             .arg(detector.aperiodicity(), 0, 'f', 3);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // The analyser on whole tones, every third note: the pitches it reports lie on the note (the
    // refiner's or the period's fraction within a quarter semitone), and the tracker hears the note.
    void analyserHearsTheNote_data()
    {
        QTest::addColumn<QString>("form");
        for (const QString &form : forms())
            QTest::newRow(qPrintable(form)) << form;
        QTest::newRow("quint stop") << QStringLiteral("quint stop");
    }
    void analyserHearsTheNote()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no tones to analyse");
        QFETCH(QString, form);
        const bool quint = form == QLatin1String("quint stop");
        QList<int> notes = notesFrom(quint ? 48 : 36, 3);
        if (quint)
            notes.erase(std::remove_if(notes.begin(), notes.end(), [](int n) { return n > 80; }), notes.end());
        QString error;
        const QString file = quint ? makeQuintStop(notes, 44100, 0.6, error) : makeTones(form, notes, 44100, 0.6, error);
        QVERIFY2(!file.isEmpty(), qPrintable(error));
        QStringList wrong;
        for (int i = 0; i < notes.size(); ++i) {
            const int note = notes[i];
            TWaveMono samples;
            uint fileRate = 0;
            QVERIFY2(readWave(file, samples, fileRate, error, i), qPrintable(error));
            TWaveAnalyser analyser;
            AnalyserLog log(&analyser);
            analyse(analyser, samples, 44100);
            int onNote = 0;
            for (const auto &p : log.pitches) {
                const double cents = centsBetween(p.note + p.error, note);
                if (std::fabs(cents) <= 25.0)
                    ++onNote;
                else
                    wrong << QStringLiteral("%1: %2 cents at %3 ms").arg(note).arg(cents, 0, 'f', 0).arg(p.time);
            }
            // 0.6 s gives 11 analysis steps, every window inside the tone.
            if (onNote < 11)
                wrong << QStringLiteral("%1: %2 pitches on the note").arg(note).arg(onNote);
            QStringList heard;
            for (const auto &n : log.notes)
                if (n.on)
                    heard << QString::number(n.note);
            if (heard != QStringList{QString::number(note)})
                wrong << QStringLiteral("%1: heard %2").arg(note).arg(heard.join(' '));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
    }
};

VELNOR_TEST_CLASS(TestWaveForms);
#include "tst_waveforms.moc"
