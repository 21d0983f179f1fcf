// The voice-leading checker of the test support on hand-written progressions whose faults are known:
// what it reports is what the generators' tests and the chord-progression and cadence drills' tests
// hold their music against, so it is checked on its own first.
#include "tests/support/testmain.h"
#include "tests/support/voiceleadingcheck.h"

#include <QtTest/QTest>

namespace voiceleadingcheck_test {

using velnor::test::FourPartChord;
using velnor::test::VoiceLeadingFault;

// "48 55 64 72|..." : chords of bass, tenor, alto and soprano pitches.
std::vector<FourPartChord> chordsOf(const QString &text)
{
    std::vector<FourPartChord> out;
    for (const QString &chord : text.split(QLatin1Char('|'))) {
        const QStringList p = chord.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out.push_back({p.value(0).toInt(), p.value(1).toInt(), p.value(2).toInt(), p.value(3).toInt()});
    }
    return out;
}

// "kind chord lower upper" per fault, sorted.
QStringList describe(const QList<VoiceLeadingFault> &faults)
{
    QStringList out;
    for (const VoiceLeadingFault &f : faults)
        out << QStringLiteral("%1 %2 %3 %4").arg(int(f.kind)).arg(f.chord).arg(f.lowerVoice).arg(f.upperVoice);
    out.sort();
    return out;
}

} // namespace voiceleadingcheck_test

using namespace voiceleadingcheck_test;

class TestVoiceLeadingCheck : public QObject
{
    Q_OBJECT
private slots:
    void knownFaults_data()
    {
        QTest::addColumn<QString>("chords");
        QTest::addColumn<bool>("all");         // every kind switched on
        QTest::addColumn<QStringList>("faults"); // kind chord lower upper
        const QString PO = QString::number(VoiceLeadingFault::ParallelOctaves);
        const QString PF = QString::number(VoiceLeadingFault::ParallelFifths);
        const QString CO = QString::number(VoiceLeadingFault::ContraryOctaves);
        const QString CF = QString::number(VoiceLeadingFault::ContraryFifths);
        const QString HO = QString::number(VoiceLeadingFault::HiddenOuter);
        const QString CR = QString::number(VoiceLeadingFault::Crossing);
        const QString OV = QString::number(VoiceLeadingFault::Overlap);
        const QString SP = QString::number(VoiceLeadingFault::Spacing);

        // I - V - I in C, a textbook voicing: nothing wrong.
        QTest::newRow("clean I V I") << "48 64 67 72|43 62 67 71|48 64 67 72" << true << QStringList();
        // C G C E to D A D F: every voice up a step; the fifth C-G and the octave C-C move together.
        QTest::newRow("all voices up a step") << "48 55 60 64|50 57 62 65" << false
                                              << QStringList{PF + " 1 0 1", PO + " 1 0 2"};
        // Bass up a fourth, soprano down a fifth, an octave apart before and after.
        QTest::newRow("octaves by contrary motion") << "48 55 64 72|53 57 60 65" << true << QStringList{CO + " 1 0 3"};
        QTest::newRow("fifths by contrary motion") << "48 55 64 72|41 60 65 69" << true << QStringList{CF + " 1 0 1"};
        // Outer voices up together into an octave, the soprano by a leap ...
        QTest::newRow("hidden octave") << "48 55 64 67|53 57 65 77" << true << QStringList{HO + " 1 0 3"};
        // ... and into a fifth by step, which is allowed.
        QTest::newRow("fifth approached by step") << "48 55 64 71|53 57 69 72" << true << QStringList();
        QTest::newRow("unison to octave is parallel") << "48 64 64 72|53 65 77 81" << false << QStringList{PO + " 1 1 2"};
        QTest::newRow("held voice is no parallel") << "48 55 64 72|48 67 72 76" << false << QStringList();
        QTest::newRow("crossing alto below tenor") << "48 64 60 72" << false << QStringList{CR + " 0 1 2"};
        QTest::newRow("alto on the tenor is no crossing") << "48 60 60 72" << false << QStringList();
        QTest::newRow("overlap") << "48 55 64 72|53 65 69 76" << true << QStringList{OV + " 1 1 2"};
        QTest::newRow("spacing alto soprano") << "48 55 64 77" << false << QStringList{SP + " 0 2 3"};
        QTest::newRow("spacing bass tenor 20") << "36 56 60 64" << false << QStringList{SP + " 0 0 1"};
        QTest::newRow("rest chord breaks the pair") << "48 55 60 64|0 0 0 0|50 57 62 65" << false << QStringList();
    }
    void knownFaults()
    {
        QFETCH(QString, chords);
        QFETCH(bool, all);
        QFETCH(QStringList, faults);
        velnor::test::VoiceLeadingOptions options;
        if (all) {
            options.contraryPerfects = true;
            options.hiddenOuter = true;
            options.overlap = true;
        }
        faults.sort();
        const QList<VoiceLeadingFault> found = velnor::test::voiceLeadingFaults(chordsOf(chords), options);
        QCOMPARE(describe(found), faults);
        if (!found.isEmpty())
            QVERIFY(velnor::test::voiceLeadingReport(found).startsWith(QStringLiteral("chord ")));
    }

    void optionsSwitchKindsOff()
    {
        const std::vector<FourPartChord> c = chordsOf("48 64 60 72|50 66 62 74");
        velnor::test::VoiceLeadingOptions none;
        none.parallels = false;
        none.crossing = false;
        none.spacing = false;
        QVERIFY(velnor::test::voiceLeadingFaults(c, none).isEmpty());
        velnor::test::VoiceLeadingOptions allowAlto;
        allowAlto.tenorAltoCrossing = true;
        // The alto under the tenor is allowed; the octaves of bass and soprano moving together are not.
        const QStringList found = describe(velnor::test::voiceLeadingFaults(c, allowAlto));
        QVERIFY2(!found.isEmpty(), "parallels");
        for (const QString &f : found)
            QVERIFY(!f.startsWith(QString::number(VoiceLeadingFault::Crossing)));
        QCOMPARE(velnor::test::voiceLeadingReport(velnor::test::voiceLeadingFaults(chordsOf("48 55 60 64|50 57 62 65"))),
                 QStringLiteral("chord 2, bass and tenor: parallel fifths\nchord 2, bass and alto: parallel octaves"));
    }
};

VELNOR_TEST_CLASS(TestVoiceLeadingCheck);
#include "tst_voiceleadingcheck.moc"
