// The MIDI player on the recording and loopback outputs: tempo and beat, conversions, notes, play
// strings and files sent in order and not before their time, the metronome loop, tempo events,
// chase, emphasis, notation positions, stop against natural end, and playback that lasts when its
// list is replaced or its device goes while it runs.
#include "tests/support/shortplayback.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testmain.h"

#include "smftestutil.h"

#include "core/taskresult.h"
#include "sound/mediasource.h"
#include "soundmidi/midimessage.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"
#include "theory/timesig.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

namespace midiplay_test {

// The notation view's side of the player: collects the positions it is sent.
class TPositionReceiver : public QObject
{
    Q_OBJECT
public:
    // Each notation position the player reports is appended, in order. The end of a playback is
    // reported as -1.
    QList<int> positions;
    // Filled by the MIDI callback connected through connectMidiCallback.
    QList<int> beats;
public slots:
    void PlayPositionChanged(int ticks) { positions << ticks; }
    void onBeat(int ticks) { beats << ticks; }
};

// The player's queued signals as they arrive in this thread.
class TPlayerSignals : public QObject
{
public:
    // The default connections make each signal emitted on the timer thread queued, so the lists
    // fill only while this thread runs its event loop, as it does inside the QTRY macros.
    explicit TPlayerSignals(TMidiPlay *player)
    {
        connect(player, &TMidiPlay::MidiPlayStopped, this, [this](bool aborted) { stops << aborted; });
        connect(player, &TMidiPlay::MidiPlayStarted, this, [this] { ++starts; });
        connect(player, &TMidiPlay::MidiCallback, this, [this](int ticks) { callbacks << ticks; });
        connect(player, &TMidiPlay::TempoChanged, this,
                [this](int tempo, int value, int dots) { tempos << QList<int>{tempo, value, dots}; });
    }
    QList<bool> stops;
    int starts = 0;
    QList<int> callbacks;
    QList<QList<int>> tempos;
};

// statusKind picks one high nibble: 0xB0 keeps only control changes, 0x80 only note-offs. The
// default 0 keeps every short message.
QList<quint32> shortMessages(const QVector<TMidiRecord> &records, int statusKind = 0)
{
    QList<quint32> out;
    for (const TMidiRecord &r : records)
        if (!r.isLong() && (statusKind == 0 || int(r.message & 0xF0) == statusKind))
            out << r.message;
    return out;
}

// A 0x90 status with velocity 0 (bits 16 to 22) is left out, so only notes that sound are counted.
QList<TMidiRecord> noteOns(const QVector<TMidiRecord> &records)
{
    QList<TMidiRecord> out;
    for (const TMidiRecord &r : records)
        if (!r.isLong() && (r.message & 0xF0) == 0x90 && ((r.message >> 16) & 0x7F) != 0)
            out << r;
    return out;
}

// A one-track file (240 ticks per quarter) of the given events.
QByteArray midiFile(const QByteArray &events)
{
    return smftest::file(240, {events});
}

} // namespace midiplay_test
using namespace midiplay_test;

class TestMidiPlay : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase *m_db = nullptr;
    // One player is shared by all test functions. Each test's leftovers are cleared by cleanup()
    // and init(), not by rebuilding the player.
    TMidiPlay *m_player = nullptr;
    // Reset in each init(), because a test may rebuild the device list and delete the previous
    // recording output.
    TMidiOutputRecording *m_recording = nullptr;
    // Filled by the warning hook as "title: text", and emptied in init().
    QStringList m_warnings;

    void useOutput(const QString &name)
    {
        // The index is looked up by name in the system's current output list, so it follows any
        // rebuild. Opening must return an empty error string.
        m_player->setOutputIndex(TMidiSystem::instance()->outputNames().indexOf(name));
        QCOMPARE(m_player->setOutputOpen(true), QString());
    }

private slots:
    void initTestCase()
    {
        m_db = new velnor::test::TestDatabase;
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        // The time-signature data is read from the test database before the player is built. The
        // warning hook is set so that warnings land in m_warnings.
        QVERIFY(TTimeSigData::instance().readDB(result, m_db->open()));
        TMidiPlay::setWarningHook([this](const QString &title, const QString &text) { m_warnings << title + ": " + text; });
        m_player = new TMidiPlay;
    }

    void cleanupTestCase()
    {
        // The player goes before the MIDI system instance it takes its outputs from. The hook is
        // cleared after that, while the test object still exists.
        delete m_player;
        TMidiSystem::destroyInstance();
        TMidiPlay::setWarningHook(nullptr);
        TTimeSigData::instance().clear();
        delete m_db;
    }

    void init()
    {
        useOutput(TMidiSystemLinux::recordingOutputName());
        m_recording = qobject_cast<TMidiOutputRecording *>(m_player->output());
        QVERIFY(m_recording);
        // Every test starts at 90 in 4/4 with grouping "S", no emphasis, no notation callbacks,
        // and an empty recording.
        m_player->setTempo(90, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->setVelocityEmphasis(0);
        m_player->notationCallbacksOn = false;
        m_recording->clearRecords();
        m_warnings.clear();
    }

    void cleanup()
    {
        m_player->stop();
        // stop() can leave queued signals behind. Waiting 20 ms delivers them here rather than to
        // the next test's probes.
        QTest::qWait(20); // let queued signals of this test arrive before the next
    }

    void construction()
    {
        TMidiPlay player;
        QCOMPARE(player.tempo(), 90);
        QCOMPARE(player.timeSig(), TTimeSigClass::ts44);
        QCOMPARE(player.beatGrouping(), QStringLiteral("S"));
        // A new player uses output 0 of the system list, at instrument 1 and volume 100.
        QCOMPARE(player.output(), TMidiSystem::instance()->output(0));
        QVERIFY(!player.isPlaying());
        QCOMPARE(player.currentTick(), 0);
        QCOMPARE(player.instrument(), 1);
        QCOMPARE(player.volume(), 100);
    }

    void tempoClampAndBeat_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("tempo");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("dots");
        QTest::addColumn<int>("ticksPerBeat");
        // Tempo is held to 20–360, and 0 counts as 90. A quarter is 256 ticks. Dotted beats are
        // half again as long: in 6/8 the beat is a dotted quarter (value 4, 1 dot, 384 ticks). In
        // 2/2 it is a half (512), in 3/8 an eighth (128). With no meter the beat is a quarter.
        QTest::newRow("0 in 4/4") << 0 << int(TTimeSigClass::ts44) << 90 << 4 << 0 << 256;
        QTest::newRow("10 in 4/4") << 10 << int(TTimeSigClass::ts44) << 20 << 4 << 0 << 256;
        QTest::newRow("400 in 4/4") << 400 << int(TTimeSigClass::ts44) << 360 << 4 << 0 << 256;
        QTest::newRow("6/8") << 80 << int(TTimeSigClass::ts68) << 80 << 4 << 1 << 384;
        QTest::newRow("2/2") << 100 << int(TTimeSigClass::ts22) << 100 << 2 << 0 << 512;
        QTest::newRow("3/8") << 100 << int(TTimeSigClass::ts38) << 100 << 8 << 0 << 128;
        QTest::newRow("12/8") << 60 << int(TTimeSigClass::ts128) << 60 << 4 << 1 << 384;
        QTest::newRow("no meter") << 100 << int(TTimeSigClass::tsNone) << 100 << 4 << 0 << 256;
    }

    void tempoClampAndBeat()
    {
        QFETCH(int, requested);
        QFETCH(int, timeSig);
        QFETCH(int, tempo);
        QFETCH(int, value);
        QFETCH(int, dots);
        QFETCH(int, ticksPerBeat);
        QSignalSpy changed(m_player, &TMidiPlay::TempoChanged);
        m_player->setTempo(requested, TTimeSig(timeSig), QStringLiteral("3+3+2"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), (QList<QVariant>{tempo, value, dots}));
        QCOMPARE(m_player->tempo(), tempo);
        QCOMPARE(m_player->beatGrouping(), QStringLiteral("3+3+2"));
        QCOMPARE(TMidiPlay::beatOf(TTimeSig(timeSig)), ticksPerBeat);
        // Keeping the beat resets the grouping to "S" but leaves the time signature as it was.
        m_player->setTempoKeepingBeat(requested);
        QCOMPARE(m_player->beatGrouping(), QStringLiteral("S"));
        QCOMPARE(m_player->timeSig(), TTimeSig(timeSig));
    }

    void conversions()
    {
        // ms = ticks / ticksPerBeat × 60000 / tempo: 256 / 256 × 60000 / 120 = 500. In 6/8, 384
        // ticks are one beat, and 60000 / 80 = 750.
        QCOMPARE(TMidiPlay::ticksToMs(256, 120, TTimeSigClass::ts44), 500.0);
        QCOMPARE(TMidiPlay::msToTicks(500, 120, TTimeSigClass::ts44), 256.0);
        QCOMPARE(TMidiPlay::ticksToMs(384, 80, TTimeSigClass::ts68), 750.0);
        QCOMPARE(TMidiPlay::msToTicks(750, 80, TTimeSigClass::ts68), 384.0);
        QCOMPARE(qRound(TMidiPlay::ticksToMs(256, 0, TTimeSigClass::ts44)), 667); // tempo 0 counts as 90
        m_player->setTempo(120, TTimeSigClass::ts44, QStringLiteral("S"));
        // The new tempo is applied when playback starts.
        m_player->playString(QStringLiteral("O5L4C"));
        // These use the tempo playString applied: at 120 a beat of 256 ticks is 500 ms, so 1000 ms
        // gives 512 ticks.
        QCOMPARE(m_player->msFromTicks(256), 500);
        QCOMPARE(m_player->ticksFromMs(1000), 512);
    }

    void notesInOrderAndOnTime()
    {
        TPlayerSignals events(m_player);
        m_player->setTempo(240, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->setInstrument(20);
        // O5 starts at key 60: C, D and E are 60, 62 and 64, as quarters, quarters and a half.
        // Instrument 20 is sent first as program 20 on channel 1.
        m_player->playString(QStringLiteral("O5L4CDL2E"));
        QVERIFY(m_player->isPlaying());
        // MidiPlayStarted reaches this thread without the event loop running: the count is already
        // 1 on return from playString.
        QCOMPARE(events.starts, 1); // emitted on this thread
        QTRY_COMPARE_WITH_TIMEOUT(events.stops, QList<bool>{false}, 10000);
        QVERIFY(!m_player->isPlaying());
        const QVector<TMidiRecord> records = m_recording->records();
        const QList<quint32> sent = shortMessages(records);
        // The program, the notes on and off, then the natural end's sixteen All Sound Off.
        QCOMPARE(sent.first(), midiProgramChange(1, 20));
        QStringList notes;
        for (quint32 m : sent)
            if ((m & 0xE0) == 0x80)
                notes << QStringLiteral("%1%2").arg(midiIsNoteOff(m) ? "-" : "+").arg((m >> 8) & 0x7F);
        QCOMPARE(notes, (QStringList{"+60", "-60", "+62", "-62", "+64", "-64"}));
        QCOMPARE(shortMessages(records, 0xB0).size(), 16);
        // A quarter lasts 250 ms at 240: no note starts before its beat, counted from the program
        // change that opens the playback. The player keeps time from the start, so a late note is
        // followed by a shorter gap; only earliness is a fault (a little slack for the clock start).
        const QList<TMidiRecord> ons = noteOns(records);
        QCOMPARE(ons.size(), 3);
        const qint64 start = records.first().nanoseconds;
        QCOMPARE(records.first().message, midiProgramChange(1, 20));
        for (int i = 0; i < ons.size(); ++i)
            QVERIFY2(ons.at(i).nanoseconds - start >= i * 250000000LL - 10000000LL,
                     qPrintable(QStringLiteral("note %1 at %2 ms").arg(i).arg((ons.at(i).nanoseconds - start) / 1e6)));
        // Sent from the timer thread, not this one.
        QVERIFY(ons.at(0).thread != QThread::currentThreadId());
        m_player->setInstrument(1);
    }

    void playNotesWhilePlayingChangesNothing()
    {
        m_player->setTempo(120, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->playString(QStringLiteral("O5L1C"));
        // Once a whole note is sounding, a second play string and a metronome request are both
        // ignored. The single note keeps its default velocity of 80, and no loop begins.
        QTRY_VERIFY_WITH_TIMEOUT(noteOns(m_recording->records()).size() == 1, 10000);
        m_player->playString(QStringLiteral("O5L4G"));
        m_player->playMetronome(76, 77);
        QTest::qWait(100);
        QCOMPARE(noteOns(m_recording->records()).size(), 1);
        QCOMPARE(noteOns(m_recording->records()).at(0).message, midiNoteOn(1, 60, 80));
        QVERIFY(!m_player->isLooping());
    }

    void stopAgainstNaturalEnd()
    {
        TPlayerSignals events(m_player);
        TPositionReceiver receiver;
        m_player->setTempo(360, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->setNotationReceiver(&receiver);
        m_player->playString(QStringLiteral("O5L8C"));
        QTRY_COMPARE_WITH_TIMEOUT(events.stops, QList<bool>{false}, 10000);
        // At the natural end the output receives no reset, only the release of held notes.
        QCOMPARE(m_recording->resetCount(), 0); // the natural end releases the held notes instead
        // At rest the timer calls nothing: its thread only wakes now and then.
        const auto *timer = m_player->findChild<THiResTimer *>();
        QVERIFY(timer && timer->hasThread() && !timer->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(receiver.positions.last(), -1, 10000);
        QTest::qWait(20);
        // The receiver was let go: later positions do not reach it.
        const int count = receiver.positions.size();
        emit m_player->NotationCallback(5);
        QCOMPARE(receiver.positions.size(), count);

        // The natural end let the receiver go, so it has to be set again for the second playback.
        m_player->setNotationReceiver(&receiver);
        m_player->playString(QStringLiteral("O5L1C"));
        // Two note-ons count here because the records of the first playback were not cleared.
        QTRY_VERIFY_WITH_TIMEOUT(noteOns(m_recording->records()).size() == 2, 10000);
        receiver.positions.clear();
        QSignalSpy stopped(m_player, &TMidiPlay::MidiPlayStopped);
        m_player->stop();
        // stop() emits MidiPlayStopped on this thread before returning, with aborted = true. The
        // receiver's last position is -1, one reset is sent, and the timer is left disabled.
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toBool(), true);
        QCOMPARE(receiver.positions, QList<int>{-1});
        QCOMPARE(m_recording->resetCount(), 1);
        QVERIFY(!m_recording->isNoteSounding(0, 60));
        QVERIFY(!m_player->isPlaying());
        QVERIFY(!timer->isEnabled());
    }

    void metronomeLoops()
    {
        TPlayerSignals events(m_player);
        m_player->setTempo(360, TTimeSigClass::ts34, QStringLiteral("S"));
        m_player->playMetronome(76, 77);
        QVERIFY(m_player->isLooping());
        QTRY_VERIFY_WITH_TIMEOUT(events.callbacks.size() >= 5, 10000);
        // At 360 in 3/4 a callback comes on each 256-tick beat, starting at 0.
        QCOMPARE(events.callbacks.mid(0, 5), (QList<int>{0, 256, 512, 768, 1024}));
        // finish() ends the loop with an unaborted stop, reported before it returns.
        m_player->finish();
        QCOMPARE(events.stops, QList<bool>{false});
        QVERIFY(m_player->loopCount() >= 1);
        const QList<TMidiRecord> clicks = noteOns(m_recording->records());
        QVERIFY(clicks.size() >= 4);
        QList<quint32> keys;
        for (const TMidiRecord &r : clicks.mid(0, 4))
            keys << (r.message & 0xFFFF);
        // 0x4C99 and 0x4D99 are note-ons on channel 10 with keys 76 and 77. The first key given to
        // playMetronome sounds on each bar's first beat, the second on the other two beats.
        QCOMPARE(keys, (QList<quint32>{0x4C99, 0x4D99, 0x4D99, 0x4C99}));
    }

    void velocityEmphasis()
    {
        m_player->setVelocityEmphasis(50);
        m_player->noteOn(3, 60);
        m_player->noteOff(3, 60);
        TSMF file;
        TMidiEvent silent;
        silent.type = TMidiEventClass::meNoteOn;
        silent.message = midiNoteOn(2, 62, 0);
        file.appendEvent(silent);
        m_player->playSMF(file, false, true, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->isPlaying(), 10000);
        const QList<quint32> sent = shortMessages(m_recording->records());
        // With emphasis 50, the default velocity 80 goes out as 103 on the note-on. The note-off
        // keeps 80, and a note-on with velocity 0 stays 0.
        QCOMPARE(sent.mid(0, 3), (QList<quint32>{midiNoteOn(3, 60, 103), midiNoteOff(3, 60, 80), midiNoteOn(2, 62, 0)}));
    }

    void directMessages()
    {
        m_player->programChangeAll(5);
        m_player->allNotesOff();
        m_player->pitchBend(2, 8192);
        m_player->programChange(10, 1);
        const QList<quint32> sent = shortMessages(m_recording->records());
        // programChangeAll sends 15 messages, skipping channel 10, and allNotesOff sends 16. Then
        // come the pitch bend and the program change, 33 in all.
        QCOMPARE(sent.size(), 15 + 16 + 2);
        QVERIFY(!sent.contains(midiProgramChange(10, 5)));
        QCOMPARE(sent.at(15), midiAllNotesOff(1));
        QCOMPARE(sent.at(30), midiAllNotesOff(16));
        // Pitch bend 8192 on channel 2 is status 0xE1 with LSB 0 and MSB 0x40, because 0x40 << 7 =
        // 8192.
        QCOMPARE(sent.at(31), quint32(0x4000E1));
        // Program 1 on channel 10 goes out as data 0, status 0xC9.
        QCOMPARE(sent.at(32), quint32(0x00C9));
    }

    void midiCallbackReceivers()
    {
        TPositionReceiver receiver;
        // The connect call passes a slot signature. The same string has to be given again to
        // disconnect.
        QVERIFY(m_player->connectMidiCallback(&receiver, SLOT(onBeat(int))));
        emit m_player->MidiCallback(7);
        // Even when emitted from this thread the callback is queued: nothing arrives until the
        // event loop runs.
        QVERIFY(receiver.beats.isEmpty()); // always queued
        QTRY_COMPARE_WITH_TIMEOUT(receiver.beats, QList<int>{7}, 10000);
        QVERIFY(m_player->disconnectMidiCallback(&receiver, SLOT(onBeat(int))));
        emit m_player->MidiCallback(8);
        // The connection was queued: what was posted is delivered now.
        QCoreApplication::processEvents();
        // The 8 was emitted after the disconnect, so processing events brings nothing new.
        QCOMPARE(receiver.beats, QList<int>{7});
    }

    void notationPositions()
    {
        // Track 10 (metronome) and 11 (count-in) never move the position; each distinct note tick of
        // the other tracks does once, less the notation offset.
        TSMF file;
        auto add = [&](int tick, int track, quint32 message, int type) {
            TMidiEvent e;
            e.tick = tick;
            e.track = track;
            e.message = message;
            e.type = type;
            file.appendEvent(e);
        };
        add(0, 11, midiNoteOn(10, 37, 90), TMidiEventClass::meNoteOn);
        add(0, 1, midiNoteOn(1, 60, 90), TMidiEventClass::meNoteOn);
        add(0, 2, midiNoteOn(2, 64, 90), TMidiEventClass::meNoteOn);
        add(32, 10, midiNoteOn(10, 76, 90), TMidiEventClass::meNoteOn);
        add(64, 1, midiNoteOff(1, 60, 0), TMidiEventClass::meNoteOff);
        add(64, 2, midiNoteOff(2, 64, 0), TMidiEventClass::meNoteOff);
        add(96, 11, midiNoteOff(10, 37, 0), TMidiEventClass::meNoteOff);
        // The 16 count-in ticks become the notation offset. That offset reads 0 until playSMF
        // applies it.
        file.countInTicks = 16;
        TPositionReceiver receiver;
        m_player->setTempo(300, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->setNotationReceiver(&receiver);
        QCOMPARE(m_player->notationOffset(), 0);
        m_player->playSMF(file, false, true, 0);
        QCOMPARE(m_player->notationOffset(), file.playOffset());
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.positions.isEmpty() && receiver.positions.last() == -1, 10000);
        // The positions are 0 and 64 less 16, giving -16 and 48, then -1 at the end. The two
        // tracks sharing tick 0 give one report, and ticks 32 and 96 give none.
        QCOMPARE(receiver.positions, (QList<int>{0 - 16, 64 - 16, -1}));
    }

    void continuousPosition()
    {
        TPositionReceiver receiver;
        m_player->setTempo(120, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->setNotationReceiver(&receiver);
        // With continuous callbacks on, positions are sent between note ticks too, not only at
        // them.
        m_player->notationCallbacksOn = true;
        m_player->playString(QStringLiteral("O5L2C"));
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.positions.isEmpty() && receiver.positions.last() == -1, 10000);
        m_player->notationCallbacksOn = false;
        // Between the note's start and end the position is reported again and again, never backward.
        const QList<int> positions = receiver.positions.mid(1, receiver.positions.size() - 2);
        QVERIFY2(positions.size() > 3, qPrintable(QString::number(positions.size())));
        for (int i = 1; i < positions.size(); ++i)
            QVERIFY(positions.at(i) >= positions.at(i - 1));
        QCOMPARE(positions.first(), 0);
        // A half note at 256 ticks per quarter ends at 512.
        QCOMPARE(positions.last(), 512);
    }

    void fileTempoAndTempoEvents()
    {
        // A 6/8 file (960 ticks per quarter) at 120 quarters per minute, 80 dotted quarters, whose
        // tempo halves after its first note: the player follows it, in beats of the file's meter.
        using namespace smftest;
        const QByteArray events = bytes({0x00, 0xFF, 0x58, 0x04, 6, 3, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                         0x00, 0x90, 60, 100, 0x87, 0x68, 0x80, 60, 0, 0x00, 0xFF, 0x51, 0x03, 0x0F,
                                         0x42, 0x40, 0x00, 0x90, 62, 100, 0x81, 0x70, 0x80, 62, 0});
        TSMF file;
        QCOMPARE(file.loadBlob(header(1, 960) + track(events)), QString());
        QCOMPARE(file.timeSig(), TTimeSigClass::ts68);
        TPlayerSignals signalsSeen(m_player);
        // The second argument true takes the tempo and meter from the file, so the player reports
        // 6/8 at 80 dotted quarters once playback starts.
        m_player->playSMF(file, true, true, 0);
        QCOMPARE(m_player->timeSig(), TTimeSigClass::ts68);
        QCOMPARE(m_player->tempo(), 80);
        QTRY_COMPARE_WITH_TIMEOUT(signalsSeen.stops, QList<bool>{false}, 10000);
        // The halved tempo is reported as 40 in dotted quarters (value 4, 1 dot), and it stays the
        // player's tempo after the end.
        QVERIFY(signalsSeen.tempos.contains(QList<int>{40, 4, 1}));
        QCOMPARE(m_player->tempo(), 40);

        // Ignored when the file's tempo is not wanted.
        m_player->setTempo(200, TTimeSigClass::ts44, QStringLiteral("S"));
        signalsSeen.stops.clear();
        signalsSeen.tempos.clear();
        m_player->playSMF(file, false, true, 0);
        QTRY_COMPARE_WITH_TIMEOUT(signalsSeen.stops, QList<bool>{false}, 10000);
        QVERIFY(signalsSeen.tempos.isEmpty());
        QCOMPARE(m_player->tempo(), 200);
        QCOMPARE(m_player->timeSig(), TTimeSigClass::ts44);
    }

    void fileWithoutMeterKeepsThePlayers()
    {
        using namespace smftest;
        TSMF file;
        QCOMPARE(file.loadBlob(midiFile(bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}))), QString());
        QCOMPARE(file.timeSig(), TTimeSigClass::tsNone);
        m_player->setTempo(300, TTimeSigClass::ts34, QStringLiteral("S"));
        // A file without a time signature leaves the player's meter and tempo in place, even when
        // the file's tempo is asked for.
        m_player->playSMF(file, true, true, 0);
        QCOMPARE(m_player->timeSig(), TTimeSigClass::ts34);
        QCOMPARE(m_player->tempo(), 300);
        QVERIFY(m_player->waitUntilFinished());
    }

    void chaseRestoresControllers()
    {
        // Starting in the middle first sends the programs, controllers and tempo before the start,
        // never the notes that began earlier; the tempo even when tempo events are ignored.
        TSMF file;
        auto add = [&](int tick, quint32 message, int type) {
            TMidiEvent e;
            e.tick = tick;
            e.message = message;
            e.type = type;
            file.appendEvent(e);
        };
        add(0, midiProgramChange(1, 41), TMidiEventClass::meProgram);
        add(0, midiNoteOn(1, 60, 90), TMidiEventClass::meNoteOn);
        // Tempo events carry microseconds per quarter: 60,000,000 / 500,000 = 120. The player
        // shows 120 after the chase even though tempo events are not wanted here.
        add(0, 500000, TMidiEventClass::meTempo);
        add(64, midiControlChange(1, 7, 90), TMidiEventClass::meControl);
        add(128, midiNoteOff(1, 60, 0), TMidiEventClass::meNoteOff);
        add(128, midiNoteOn(1, 62, 90), TMidiEventClass::meNoteOn);
        add(192, midiNoteOff(1, 62, 0), TMidiEventClass::meNoteOff);
        m_player->setTempo(300, TTimeSigClass::ts44, QStringLiteral("S"));
        TPlayerSignals signalsSeen(m_player);
        // The last argument places the start after tick 64. The chase sends the program and the
        // volume controller, and the note at tick 0 is left out, so the first note sent is 62 at
        // tick 128.
        m_player->playSMF(file, false, true, 5);
        QTRY_COMPARE_WITH_TIMEOUT(signalsSeen.stops, QList<bool>{false}, 10000);
        QCOMPARE(m_player->tempo(), 120);
        const QList<quint32> sent = shortMessages(m_recording->records());
        QCOMPARE(sent.mid(0, 4), (QList<quint32>{midiProgramChange(1, 41), midiControlChange(1, 7, 90),
                                                 midiNoteOn(1, 62, 90), midiNoteOff(1, 62, 0)}));
    }

    void pauseAndResume()
    {
        m_player->setTempo(240, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->setInstrument(33);
        m_player->playString(QStringLiteral("O5L4CDEF"));
        QTRY_VERIFY_WITH_TIMEOUT(noteOns(m_recording->records()).size() >= 2, 10000);
        m_player->pause();
        const int paused = m_player->currentTick();
        // currentTick() reports 0 while paused.
        QCOMPARE(paused, 0); // the clock stops with the pause
        QTest::qWait(50);
        const int count = m_recording->recordCount();
        QTest::qWait(400);
        QCOMPARE(m_recording->recordCount(), count);
        QVERIFY(m_player->isPlaying());
        // A tempo change while paused does not start it again.
        m_player->setTempoKeepingBeat(250);
        QTest::qWait(300);
        QCOMPARE(m_recording->recordCount(), count);
        TPlayerSignals signalsSeen(m_player);
        m_player->resume();
        QTRY_COMPARE_WITH_TIMEOUT(signalsSeen.stops, QList<bool>{false}, 10000);
        const QList<quint32> programs = shortMessages(m_recording->records(), 0xC0);
        // The program change is sent again on resume, so it appears twice. All four notes still
        // play, none lost to the pause.
        QCOMPARE(programs, (QList<quint32>{midiProgramChange(1, 33), midiProgramChange(1, 33)}));
        QCOMPARE(noteOns(m_recording->records()).size(), 4);
        m_player->setInstrument(1);
    }

    void filesAndSources()
    {
        using namespace smftest;
        const QByteArray data = midiFile(bytes({0x00, 0x90, 67, 100, 0x60, 0x80, 67, 0}));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("g.mid"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(data);
        out.close();
        // playMidiFile returns an empty string on success. The true argument here is the same flag
        // that, in playSMF, takes the file's tempo.
        QCOMPARE(m_player->playMidiFile(path, true), QString());
        QVERIFY(m_player->waitUntilFinished());
        QCOMPARE(noteOns(m_recording->records()).size(), 1);
        QCOMPARE(m_player->playMidiFile(folder.filePath(QStringLiteral("none.mid")), true),
                 QStringLiteral("Unable to open MIDI file %1").arg(folder.filePath(QStringLiteral("none.mid"))));
        QVERIFY(!m_player->isPlaying());
        QByteArray damaged("MThd\0\0", 6);
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::ReadOnly);
        // A file cut off inside its header returns a non-empty error, and nothing starts playing.
        QVERIFY(!m_player->playMidiDevice(&buffer, true).isEmpty());
        QVERIFY(!m_player->isPlaying());

        QByteArray copy = data;
        QBuffer sourceBytes(&copy);
        TMidiSource source(&sourceBytes);
        TTaskResult result;
        QVERIFY(source.open(result));
        QVERIFY(m_player->playMidiSource(source, true));
        QVERIFY(m_player->waitUntilFinished());
        // Records were not cleared since the file played, so the source's note makes two.
        QCOMPARE(noteOns(m_recording->records()).size(), 2);
    }

    void multipleFiles()
    {
        using namespace smftest;
        TSMF a, b;
        QCOMPARE(a.loadBlob(midiFile(bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}))), QString());
        QCOMPARE(b.loadBlob(midiFile(bytes({0x00, 0x90, 62, 100, 0x60, 0x80, 62, 0}))), QString());
        TPlayerSignals signalsSeen(m_player);
        m_player->setTempo(300, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->playMultipleSMF(QList<TSMF *>{&a, &b}, false, true);
        QVERIFY(m_player->waitUntilFinished());
        // Markers at the start and after each file (each ends with its last note-off, 96 of 240).
        QTRY_COMPARE_WITH_TIMEOUT(signalsSeen.callbacks, (QList<int>{0, 102, 204}), 10000);
        const QList<TMidiRecord> ons = noteOns(m_recording->records());
        QCOMPARE(ons.size(), 2);
        QCOMPARE(ons.at(1).message & 0xFFFF, quint32(0x3E90));
    }

    void currentTickFollowsTheClock()
    {
        QCOMPARE(m_player->currentTick(), 0);
        m_player->setTempo(120, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->playString(QStringLiteral("O5L1C"));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->currentTick() > 0, 10000);
        const int now = m_player->currentTick();
        // Passing 100 gives a smaller tick than the plain call at the same moment.
        QVERIFY(m_player->currentTick(100) < m_player->currentTick());
        QTRY_VERIFY_WITH_TIMEOUT(m_player->currentTick() > now, 10000);
        m_player->stop();
        // After stop() the position returns to 0.
        QCOMPARE(m_player->currentTick(), 0);
    }

    void closedOutputPreparesOnly()
    {
        TPlayerSignals signalsSeen(m_player);
        QCOMPARE(m_player->setOutputOpen(false), QString());
        m_recording->clearRecords();
        m_player->playString(QStringLiteral("O5L16C"));
        QVERIFY(m_player->isPlaying());
        // With the output closed the playback is prepared and counts as playing, but nothing is
        // sent and no start is signalled, so waiting returns false at once.
        QVERIFY(!m_player->waitUntilFinished()); // returns at once: nothing can play
        QTest::qWait(200);
        QCOMPARE(m_recording->recordCount(), 0);
        QCOMPARE(signalsSeen.starts, 0);
        // Opened later, resume plays it.
        QCOMPARE(m_player->setOutputOpen(true), QString());
        // resume() starts the prepared playback once the output is open.
        m_player->resume();
        QVERIFY(m_player->waitUntilFinished());
        QCOMPARE(noteOns(m_recording->records()).size(), 1);
    }

    void noOutputWarns()
    {
        TPlayerSignals signalsSeen(m_player);
        m_player->setTempo(60, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->playString(QStringLiteral("O5L1C"));
        QTRY_VERIFY_WITH_TIMEOUT(noteOns(m_recording->records()).size() == 1, 10000);
        // The device list is rebuilt under the playing player: the next call stops, aborted.
        TMidiSystem::instance()->refreshOutputs();
        QVERIFY(!m_player->output());
        QTRY_COMPARE_WITH_TIMEOUT(signalsSeen.stops, QList<bool>{true}, 10000);
        m_player->playString(QStringLiteral("O5L4C"));
        // With no output, playString warns through the hook and does not play.
        QCOMPARE(m_warnings, QStringList{"MIDI Player: A MIDI device has not been selected."});
        QVERIFY(!m_player->isPlaying());
        QCOMPARE(m_player->setOutputOpen(true), QString()); // nothing to open
    }

    void loopbackCarriesThePlayback()
    {
        // Through the loopback pair the played notes come back as input, on the input's thread.
        useOutput(TMidiSystemLinux::loopbackOutputName());
        // The loopback input is the last in the system's list. The receiver lives in this thread,
        // so its lambda runs when the event loop does, inside QTRY.
        TMidiInput *input = TMidiSystem::instance()->inputs().last();
        QList<quint32> heard;
        QObject receiver;
        connect(input, &TMidiInput::msgShort, &receiver, [&](quint32 m, quint32) {
            if ((m & 0xF0) == 0x90)
                heard << m;
        });
        input->open();
        input->start();
        m_player->setTempo(300, TTimeSigClass::ts44, QStringLiteral("S"));
        m_player->playString(QStringLiteral("O5L8CEG"));
        QVERIFY(m_player->waitUntilFinished());
        // Only 0x90-status messages are counted, and six of them are expected for the three notes.
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 6, 10000);
        QCOMPARE(heard.at(0), midiNoteOn(1, 60, 80));
        input->close();
    }

    // The timer thread ends a playback while the output takes no more messages (a device that has
    // stopped taking them holds its writer in the release of the held notes): whatever the screen
    // asks of the player meanwhile is answered at once.
    void readersAnswerWhileTheOutputBlocks()
    {
        TPlayerSignals events(m_player);
        m_player->setTempo(360, TTimeSigClass::ts68, QStringLiteral("S"));
        // The end comes more than a second after the note.
        m_player->playSMF(velnor::test::shortNoteThenEnd(1, 60, 3072), false, true, 0);
        // The note has ended, and the end of the playback is still more than a second away.
        QTRY_COMPARE_WITH_TIMEOUT(shortMessages(m_recording->records(), 0x80).size(), 1, 10000);
        // Held long enough to tell a reader that waits for the output from one that does not.
        m_recording->holdSends(5000);
        // holdSends(5000) keeps the next send from finishing for up to 5 s. Waiting until one send
        // is held makes sure the timer thread is stuck inside the release when the readers run.
        QTRY_COMPARE_WITH_TIMEOUT(m_recording->heldSends(), 1, 10000);

        const QList<QPair<QString, std::function<void()>>> readers = {
            {"timeSig", [this] { QCOMPARE(m_player->timeSig(), TTimeSigClass::ts68); }},
            {"tempo", [this] { QCOMPARE(m_player->tempo(), 360); }},
            {"beatGrouping", [this] { QCOMPARE(m_player->beatGrouping(), QStringLiteral("S")); }},
            {"beatNoteValue", [this] { QCOMPARE(m_player->beatNoteValue(), 4); }},
            {"isPlaying", [this] { QVERIFY(!m_player->isPlaying()); }},
            {"isLooping", [this] { QVERIFY(!m_player->isLooping()); }},
            {"loopCount", [this] { m_player->loopCount(); }},
            {"currentTick", [this] { QCOMPARE(m_player->currentTick(), 0); }},
            {"msFromTicks", [this] { QCOMPARE(m_player->msFromTicks(384), 166); }},
            {"ticksFromMs", [this] { QCOMPARE(m_player->ticksFromMs(500), 1152); }},
            {"notationOffset", [this] { QCOMPARE(m_player->notationOffset(), 0); }},
        };
        for (const auto &reader : readers) {
            QElapsedTimer clock;
            clock.start();
            reader.second();
            // 100 ms is far below the 5 s hold, so any reader that waits on the blocked output
            // fails here.
            QVERIFY2(clock.elapsed() < 100, qPrintable(reader.first + " waited " + QString::number(clock.elapsed()) + " ms"));
        }
        QCOMPARE(m_recording->heldSends(), 1);
        // Releasing the hold lets the release finish, and the natural end then arrives unaborted.
        m_recording->holdSends(0);
        QTRY_COMPARE_WITH_TIMEOUT(events.stops, QList<bool>{false}, 10000);
    }

    void listReplacedDuringPlayback()
    {
        // Files replace the list while the timer thread plays it; tempo and position are asked
        // meanwhile. Every pass ends cleanly.
        TSMF file;
        for (int i = 0; i < 200; ++i) {
            TMidiEvent on;
            on.tick = i * 4;
            on.type = TMidiEventClass::meNoteOn;
            // Channels cycle 1 to 9, so channel 10 is never used, and keys cycle 40 to 79. Each
            // note ends 3 ticks after it starts, one tick before the next note.
            on.message = midiNoteOn(1 + i % 9, 40 + i % 40, 90);
            file.appendEvent(on);
            TMidiEvent off = on;
            off.tick = i * 4 + 3;
            off.type = TMidiEventClass::meNoteOff;
            off.message = midiNoteOff(1 + i % 9, 40 + i % 40, 0);
            file.appendEvent(off);
        }
        m_player->setTempo(360, TTimeSigClass::ts44, QStringLiteral("S"));
        for (int round = 0; round < 300; ++round) {
            // Each round replaces the playing list, moving its start through 0–6, and asks for
            // tempo and position without waiting. Every fiftieth round waits 5 ms so that some
            // playbacks get going before they are replaced.
            m_player->playSMF(file, false, true, round % 7);
            m_player->setTempoKeepingBeat(300 + round % 60);
            m_player->currentTick(round % 50);
            if (round % 50 == 0)
                QTest::qWait(5);
        }
        QVERIFY(m_player->waitUntilFinished());
        QVERIFY(!m_player->isPlaying());
        // Every note that sounded was ended.
        for (int channel = 0; channel < 16; ++channel)
            for (int key = 0; key < 128; ++key)
                QVERIFY(!m_recording->isNoteSounding(channel, key));
    }
};

VELNOR_TEST_CLASS(TestMidiPlay);
#include "tst_midiplay.moc"
