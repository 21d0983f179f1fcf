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

    // The analyser on whole tones, every third note: the pitches it reports lie on the note (the
    // refiner's or the period's fraction within a quarter semitone), and the tracker hears the note.
    void analyserHearsTheNote_data()
    {
        QTest::addColumn<QString>("form");
        for (const QString &form : forms())
            QTest::newRow(qPrintable(form)) << form;
    }
    void analyserHearsTheNote()
    {
        if (sox.isEmpty())
            QSKIP("sox is not installed: no tones to analyse");
        QFETCH(QString, form);
        const QList<int> notes = notesFrom(36, 3);
        QString error;
        const QString file = makeTones(form, notes, 44100, 0.6, error);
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
