// The beat count of the tapping windows while the player ends a playback on an output that has
// stopped taking messages: the count answers at once and clears, since nothing plays any more.
#include "runtime/runtimetestutil.h"
#include "sound/front/audiosystem.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/midiplay.h"
#include "support/shortplayback.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "topics/rhythm/tapping/beatcount.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

class BeatCountTest : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    std::unique_ptr<runtimetest::SoundScope> sound;

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        QVERIFY2(tdb.ok(), qPrintable(tdb.error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, tdb.open()));
        sound = std::make_unique<runtimetest::SoundScope>();
    }

    void cleanupTestCase()
    {
        sound.reset();
        TTimeSigData::instance().clear();
    }

    void countAnswersWhileTheOutputBlocks()
    {
        TMidiPlay *player = TAudioSystem::instance()->midiPlay();
        TMidiOutputRecording *recording = runtimetest::recordingOutput();
        QVERIFY(player && recording && player->output() == recording);
        player->setTempo(360, TTimeSigClass::ts34, QStringLiteral("S"));
        TBeatCount count;
        count.show();
        // The end comes more than a second after the click.
        player->playSMF(velnor::test::shortNoteThenEnd(10, 76, 2048), false, true, 0);
        count.start(TBeatCount::MetronomeClicks);
        QTRY_VERIFY_WITH_TIMEOUT(count.beat() >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(recording->recordCount() >= 2, 10000); // the note has ended

        // The device stops taking messages: the timer thread ends the playback in the release of the
        // held notes and waits there. The count looks at the player once started again.
        count.stop();
        recording->holdSends(5000);
        QTRY_COMPARE_WITH_TIMEOUT(recording->heldSends(), 1, 10000);
        QElapsedTimer clock;
        clock.start();
        count.start(TBeatCount::MetronomeClicks);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QStringLiteral("the count took %1 ms").arg(clock.elapsed())));
        QCOMPARE(count.beat(), 0);
        QVERIFY(count.text().isEmpty());
        clock.restart();
        QCOMPARE(player->timeSig(), TTimeSigClass::ts34);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QStringLiteral("the time signature took %1 ms").arg(clock.elapsed())));
        QCOMPARE(recording->heldSends(), 1);
        recording->holdSends(0);
        QTRY_COMPARE_WITH_TIMEOUT(recording->heldSends(), 0, 10000);
        count.stop();
    }
};

VELNOR_TEST_CLASS(BeatCountTest);
#include "tst_beatcount.moc"
