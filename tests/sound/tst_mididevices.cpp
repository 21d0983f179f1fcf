// The MIDI device layer: note tracking, master volume and release of held notes on an output; the
// cutting of incoming bytes; the loopback pair delivering on its own thread; the registry's lists and
// device names.
#include "tests/support/testmain.h"

#include "soundmidi/midimessage.h"
#include "sound/mididevices/midialsa.h"
#include "sound/mididevices/midibytecutter.h"
#include "sound/mididevices/midifluidsynth.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/mididevices/midisystemlinux.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <QtTest/QTest>

namespace mididevices_test {

// Each value is cut to its low byte by char(), so raw({0x90, 0x3C}) yields the two bytes 0x90
// 0x3C; the tests only pass values 0 to 255.
QByteArray raw(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Long records print as "L:" and their bytes in hex. Short ones print as "S:" and the packed
// message in hex without padding, status in the low byte: a note-on on channel 1, key 60, velocity
// 100 packs to 0x643C90 and prints "S:643c90", while 0x3C80 prints "S:3c80".
QStringList shortTexts(const QVector<TMidiRecord> &records)
{
    QStringList out;
    for (const TMidiRecord &r : records)
        out << (r.isLong() ? QStringLiteral("L:") + QString::fromLatin1(r.bytes.toHex())
                           : QStringLiteral("S:%1").arg(r.message, 0, 16));
    return out;
}

// What an input delivered, with the threads it was emitted on.
class TInputProbe : public QObject
{
public:
    // Direct connections run the lambdas on whichever thread emits, which is what lets the
    // loopback tests tell the input's own thread from the test thread. Each entry is
    // "S:<hex>@<ms>" or "L:<hex>@<ms>", and its thread id is appended in step.
    explicit TInputProbe(TMidiInput *input)
    {
        connect(input, &TMidiInput::msgShort, this, [this](quint32 msg, quint32 ms) {
            QMutexLocker lock(&m_lock);
            m_items << QStringLiteral("S:%1@%2").arg(msg, 0, 16).arg(ms);
            m_threads << QThread::currentThreadId();
        }, Qt::DirectConnection);
        connect(input, &TMidiInput::msgLong, this, [this](const QByteArray &msg, quint32 ms) {
            QMutexLocker lock(&m_lock);
            m_items << QStringLiteral("L:%1@%2").arg(QString::fromLatin1(msg.toHex())).arg(ms);
            m_threads << QThread::currentThreadId();
        }, Qt::DirectConnection);
    }
    // A copy is returned under the lock, so QTRY polling from the test thread never reads a list
    // the input thread is appending to.
    QStringList items() const
    {
        QMutexLocker lock(&m_lock);
        return m_items;
    }
    QList<Qt::HANDLE> threads() const
    {
        QMutexLocker lock(&m_lock);
        return m_threads;
    }
    void clear()
    {
        QMutexLocker lock(&m_lock);
        m_items.clear();
        m_threads.clear();
    }

private:
    // Mutable so the const readers can lock it. It guards both lists together so an item and its
    // thread stay paired.
    mutable QMutex m_lock;
    QStringList m_items;
    QList<Qt::HANDLE> m_threads;
};

} // namespace mididevices_test
using namespace mididevices_test;

class TestMidiOutput : public QObject
{
    Q_OBJECT
private slots:
    // The output was never opened. Sending, tracking, releasing and volume all leave no record,
    // and the tracked note is not remembered either.
    void closedOutputIgnoresEverything()
    {
        TMidiOutputRecording out(QStringLiteral("rec"));
        out.sendShort(midiNoteOn(1, 60, 100));
        out.trackNote(midiNoteOn(1, 62, 100));
        out.releaseHeldNotes();
        out.setVolume(100);
        QCOMPARE(out.recordCount(), 0);
        QVERIFY(!out.isNoteSounding(0, 62));
    }

    void masterVolume()
    {
        TMidiOutputRecording out(QStringLiteral("rec"));
        QCOMPARE(out.open(), QString());
        // Only 100 and 0 reach the device. 128 and -1 send nothing. The byte before the closing
        // 0xF7 carries the level: 0x64 for 100, 0x00 for 0.
        out.setVolume(100);
        out.setVolume(128);
        out.setVolume(-1);
        out.setVolume(0);
        QCOMPARE(shortTexts(out.records()),
                 QStringList() << QStringLiteral("L:f07f7f04017f64f7") << QStringLiteral("L:f07f7f04017f00f7"));
    }

    void trackingAndRelease()
    {
        TMidiOutputRecording out(QStringLiteral("rec"));
        QCOMPARE(out.open(), QString());
        // Sending alone is enough for tracking: note-off, and note-on with velocity 0, both clear
        // the key, and a control change does not touch the table. Channel 1 maps to index 0,
        // channel 2 to index 1.
        out.sendShort(midiNoteOn(1, 60, 100));
        out.sendShort(midiNoteOn(1, 64, 100));
        out.sendShort(midiNoteOff(1, 60, 64));
        out.sendShort(midiNoteOn(2, 67, 90));
        out.sendShort(midiNoteOn(2, 67, 0)); // velocity 0 ends the note
        out.sendShort(midiControlChange(1, 7, 100));
        QVERIFY(out.isNoteSounding(0, 64));
        QVERIFY(!out.isNoteSounding(0, 60));
        QVERIFY(!out.isNoteSounding(1, 67));
        out.clearRecords();
        out.releaseHeldNotes();
        QStringList expected;
        expected << QStringLiteral("S:4080"); // key 64, channel index 0, velocity 0
        for (int channel = 0; channel < 16; ++channel)
            expected << QStringLiteral("S:%1").arg(0x78B0 | channel, 0, 16);
        QCOMPARE(shortTexts(out.records()), expected);
        QVERIFY(!out.isNoteSounding(0, 64));
        // Nothing sounds any more: a second release sends only the sixteen All Sound Off.
        out.clearRecords();
        out.releaseHeldNotes();
        QCOMPARE(out.recordCount(), 16);
    }

    void clearAndReset()
    {
        TMidiOutputRecording out(QStringLiteral("rec"));
        out.open();
        out.sendShort(midiNoteOn(10, 36, 100));
        // Forgets the tracked drum note (channel 10, index 9) without sending anything: the
        // records cleared next hold no note-off.
        out.clearHeldNotes();
        QVERIFY(!out.isNoteSounding(9, 36));
        out.clearRecords();
        out.sendShortBytes(0x99, 38, 90);
        // 0x99, 38, 90 pack low byte first: 0x99 | 38 << 8 | 90 << 16 = 0x5A2699.
        QCOMPARE(shortTexts(out.records()), QStringList() << QStringLiteral("S:5a2699"));
        out.close();
        QVERIFY(!out.isOpen());
        QCOMPARE(out.resetCount(), 1); // closing an open output silences it
        // The reset's last message is controller 120 on channel index 15.
        QCOMPARE(out.records().last().message, quint32(0x78BF));
    }

    void nullOutput()
    {
        // The null output still keeps the note table, so isNoteSounding works on it, and reset()
        // empties the table.
        TMidiOutputNull out(QStringLiteral("null"));
        QVERIFY(!out.supportsGmReset());
        QCOMPARE(out.latencyMSecs(), 0);
        QCOMPARE(out.open(), QString());
        out.sendShort(midiNoteOn(1, 60, 100));
        QVERIFY(out.isNoteSounding(0, 60));
        out.reset();
        QVERIFY(!out.isNoteSounding(0, 60));
    }
};

class TestMidiByteCutter : public QObject
{
    Q_OBJECT
private slots:
    void lengths()
    {
        // Data bytes count as one. 0x80–0xBF and 0xE0–0xEF take two data bytes, 0xC0–0xDF take
        // one. Among system bytes only 0xF1, 0xF2 and 0xF3 carry data. Every other 0xF_ byte,
        // including 0xF0 and 0xF7, reports one.
        const QList<QPair<int, int>> table = {{0x00, 1}, {0x7F, 1}, {0x80, 3}, {0xBF, 3}, {0xC0, 2}, {0xDF, 2},
                                              {0xE0, 3}, {0xF0, 1}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 1},
                                              {0xF6, 1}, {0xF7, 1}, {0xF8, 1}, {0xFF, 1}};
        for (const auto &entry : table)
            QCOMPARE(TMidiByteCutter::messageLength(quint8(entry.first)), entry.second);
    }

    void cutting_data()
    {
        QTest::addColumn<QList<QByteArray>>("packets");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two messages") << QList<QByteArray>{raw({0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00})}
                                      << QStringList{"S:643c90", "S:3c80"};
        // A packet that opens with clock (0xF8) or active sensing (0xFE) yields nothing at all,
        // not even the complete note after it. The same clock placed after a message is delivered,
        // as the next row shows.
        QTest::newRow("clock first") << QList<QByteArray>{raw({0xF8, 0x90, 0x3C, 0x64})} << QStringList();
        QTest::newRow("sensing first") << QList<QByteArray>{raw({0xFE, 0x90, 0x3C, 0x64})} << QStringList();
        QTest::newRow("clock inside") << QList<QByteArray>{raw({0x90, 0x3C, 0x64, 0xF8})}
                                      << QStringList{"S:643c90", "S:f8"};
        // A message without its last data byte is held back, not delivered. No later packet
        // completes it here.
        QTest::newRow("incomplete") << QList<QByteArray>{raw({0x90, 0x3C})} << QStringList();
        QTest::newRow("sysex across packets")
            << QList<QByteArray>{raw({0xF0, 0x7E, 0x7F}), raw({0x06, 0x01, 0xF7})} << QStringList{"L:f07e7f0601f7"};
        QTest::newRow("program change") << QList<QByteArray>{raw({0xC0, 0x05})} << QStringList{"S:5c0"};
        QTest::newRow("running status")
            << QList<QByteArray>{raw({0x90, 0x3C, 0x64, 0x3E, 0x64, 0x40, 0x00})}
            << QStringList{"S:643c90", "S:643e90", "S:4090"};
        QTest::newRow("running status across packets")
            << QList<QByteArray>{raw({0xB0, 0x07, 0x64}), raw({0x0A, 0x40})} << QStringList{"S:6407b0", "S:400ab0"};
        QTest::newRow("running status kept over real time")
            << QList<QByteArray>{raw({0xC2, 0x05, 0xF8, 0x06})} << QStringList{"S:5c2", "S:f8", "S:6c2"};
        QTest::newRow("system common cancels running status")
            << QList<QByteArray>{raw({0x90, 0x3C, 0x64, 0xF6, 0x3E, 0x64})} << QStringList{"S:643c90", "S:f6"};
        QTest::newRow("quarter frame with its data byte")
            << QList<QByteArray>{raw({0xF1, 0x23, 0x90, 0x3C, 0x64})} << QStringList{"S:23f1", "S:643c90"};
        QTest::newRow("song position") << QList<QByteArray>{raw({0xF2, 0x10, 0x20})} << QStringList{"S:2010f2"};
        QTest::newRow("stray data bytes") << QList<QByteArray>{raw({0x3C, 0x64})} << QStringList();
        QTest::newRow("real time inside sysex")
            << QList<QByteArray>{raw({0xF0, 0x01, 0xF8, 0x02, 0xF7})} << QStringList{"S:f8", "L:f00102f7"};
        QTest::newRow("status ends an unfinished sysex")
            << QList<QByteArray>{raw({0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64}), raw({0x03, 0xF7})}
            << QStringList{"S:643c90"};
        QTest::newRow("status cuts a message short")
            << QList<QByteArray>{raw({0x90, 0x3C, 0x90, 0x3E, 0x64})} << QStringList{"S:643e90"};
        QTest::newRow("real time inside a message")
            << QList<QByteArray>{raw({0x90, 0x3C, 0xF8, 0x64, 0x3E, 0xFE, 0x00})}
            << QStringList{"S:f8", "S:643c90", "S:fe", "S:3e90"};
        QTest::newRow("lone end of sysex") << QList<QByteArray>{raw({0xF7})} << QStringList();
        QTest::newRow("empty packet") << QList<QByteArray>{QByteArray()} << QStringList();
    }

    void cutting()
    {
        QFETCH(QList<QByteArray>, packets);
        QFETCH(QStringList, expected);
        TMidiByteCutter cutter;
        QStringList got;
        for (const QByteArray &packet : packets)
            cutter.cutPacket(
                packet, [&](quint32 m) { got << QStringLiteral("S:%1").arg(m, 0, 16); },
                [&](const QByteArray &m) { got << QStringLiteral("L:") + QString::fromLatin1(m.toHex()); });
        QCOMPARE(got, expected);
    }

    void longSysEx()
    {
        // A 100 KB dump in 1 KB packets arrives whole; one over the limit is dropped and the next
        // message is unharmed.
        TMidiByteCutter cutter;
        QList<QByteArray> longs;
        auto onShort = [](quint32) {};
        auto onLong = [&](const QByteArray &m) { longs << m; };
        QByteArray dump = raw({0xF0, 0x43}) + QByteArray(100 * 1024, '\x11') + raw({0xF7});
        for (int at = 0; at < dump.size(); at += 1024)
            cutter.cutPacket(dump.mid(at, 1024), onShort, onLong);
        QCOMPARE(longs.size(), 1);
        QCOMPARE(longs.first(), dump);

        longs.clear();
        cutter.cutPacket(raw({0xF0}), onShort, onLong);
        // The loop runs maxSysExBytes / 65536 + 1 times, so the body surely passes the limit
        // whatever its value. The F7 then closes a message that is dropped, and the F0 7E F7 in
        // the same packet comes through whole.
        const QByteArray chunk(64 * 1024, '\x22');
        for (int i = 0; i <= TMidiByteCutter::maxSysExBytes / chunk.size(); ++i)
            cutter.cutPacket(chunk, onShort, onLong);
        cutter.cutPacket(raw({0xF7, 0xF0, 0x7E, 0xF7}), onShort, onLong);
        QCOMPARE(longs.size(), 1);
        QCOMPARE(longs.first(), raw({0xF0, 0x7E, 0xF7}));
    }

    void resetForgetsSysEx()
    {
        TMidiByteCutter cutter;
        QStringList got;
        auto onShort = [&](quint32 m) { got << QString::number(m, 16); };
        auto onLong = [&](const QByteArray &m) { got << QString::fromLatin1(m.toHex()); };
        cutter.cutPacket(raw({0xF0, 0x01}), onShort, onLong);
        // Between an 0xF0 and its 0xF7 the cutter reports being inside sysex. reset() clears that
        // along with the gathered bytes, so the 02 F7 that follow produce nothing.
        QVERIFY(cutter.inSysEx());
        cutter.reset();
        cutter.cutPacket(raw({0x02, 0xF7}), onShort, onLong);
        QVERIFY(got.isEmpty());
    }
};

class TestMidiLoopback : public QObject
{
    Q_OBJECT
private slots:
    void deliversOnItsOwnThread()
    {
        TMidiInputLoopback input(QStringLiteral("in"));
        TMidiOutputLoopback output(QStringLiteral("out"));
        // Linking the output to the input is what routes sent messages into that input. Here the
        // input must be opened and started before anything arrives.
        output.setInput(&input);
        TInputProbe probe(&input);
        QCOMPARE(input.open(), QString());
        QCOMPARE(input.start(), QString());
        QVERIFY(input.isListening());
        QCOMPARE(output.open(), QString());
        output.sendShort(midiNoteOn(1, 60, 100));
        output.sendShort(midiProgramChange(3, 6));
        output.sendLong(raw({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
        // Every delivery carries a time of 0 ms here. The program change on channel 3 to program 6
        // packs as 0x5C2.
        const QStringList expected{"S:643c90@0", "S:5c2@0", "L:f07e7f0901f7@0"};
        QTRY_COMPARE_WITH_TIMEOUT(probe.items(), expected, 10000);
        for (Qt::HANDLE thread : probe.threads())
            QVERIFY(thread != QThread::currentThreadId());
        // Receivers in this thread get the messages queued.
        QList<quint32> queued;
        QObject receiver;
        // The default connection from a signal emitted on the input's thread to a receiver in this
        // thread is queued. QTRY runs the event loop that delivers it.
        connect(&input, &TMidiInput::msgShort, &receiver, [&](quint32 m, quint32) { queued << m; });
        output.sendShort(midiNoteOff(1, 60, 0));
        QTRY_COMPARE_WITH_TIMEOUT(queued, QList<quint32>() << 0x3C80, 10000);
    }

    void injectedBytesAreCut()
    {
        TMidiInputLoopback input(QStringLiteral("in"));
        TInputProbe probe(&input);
        // Open alone does not listen: injectPacket before start() is dropped, not held.
        input.open();
        input.injectPacket(raw({0x90, 0x3C, 0x64})); // not listening yet: dropped
        input.start();
        // Injected bytes go through the same cutting as device input: running status turns 3E 64
        // into a second note-on, and the sysex split over two packets arrives as one message.
        input.injectPacket(raw({0x90, 0x3C, 0x64, 0x3E, 0x64}));
        input.injectPacket(raw({0xF0, 0x7E}));
        input.injectPacket(raw({0x7F, 0xF7}));
        QTRY_COMPARE_WITH_TIMEOUT(probe.items(), (QStringList{"S:643c90@0", "S:643e90@0", "L:f07e7ff7@0"}), 10000);
        // Stop, a half system-exclusive message, start again: the new start forgets the half.
        probe.clear();
        input.injectPacket(raw({0xF0, 0x01}));
        // A half sysex stays unreported while the input runs.
        QTRY_VERIFY_WITH_TIMEOUT(probe.items().isEmpty(), 10000);
        input.stop();
        input.start();
        // Because stop() then start() forgot the open sysex, 02 F7 are discarded, and only the
        // program change C0 01 (0x1C0) arrives.
        input.injectPacket(raw({0x02, 0xF7, 0xC0, 0x01}));
        QTRY_COMPARE_WITH_TIMEOUT(probe.items(), QStringList{"S:1c0@0"}, 10000);
        // Closing also ends listening, without a separate stop().
        input.close();
        QVERIFY(!input.isOpen());
        QVERIFY(!input.isListening());
    }

    void releaseComesBack()
    {
        TMidiInputLoopback input(QStringLiteral("in"));
        TMidiOutputLoopback output(QStringLiteral("out"));
        output.setInput(&input);
        TInputProbe probe(&input);
        input.open();
        input.start();
        output.open();
        output.sendShort(midiNoteOn(5, 70, 90));
        output.close(); // resets: the held note is released
        // 18 messages arrive: the note-on, one note-off for the held key, and All Sound Off on
        // each of the 16 channels.
        QTRY_COMPARE_WITH_TIMEOUT(probe.items().size(), 18, 10000);
        // Channel by channel: All Sound Off on the first four, then the held note and the fifth's.
        QCOMPARE(probe.items().at(1), QStringLiteral("S:78b0@0"));
        // 0x4684 is a note-off with velocity 0 for key 70 on channel index 4, where the note was
        // started as channel 5. It arrives just before that channel's All Sound Off.
        QCOMPARE(probe.items().at(5), QStringLiteral("S:4684@0"));
        QCOMPARE(probe.items().at(6), QStringLiteral("S:78b4@0"));
    }
};

class TestMidiSystem : public QObject
{
    Q_OBJECT
private slots:
    void listsWithoutHostSequencer()
    {
        // Built with false, the registry has no host sequencer. The lists hold only the local
        // devices, plus the synthesizer when one can run and DISABLE_FLUIDSYNTH is unset.
        TMidiSystemLinux registry(false);
        QVERIFY(!registry.hasHostSequencer());
        QStringList outputs{"Null output", "Recording output", "Loopback output"};
        if (TMidiOutputFluidsynth::isAvailable() && !qEnvironmentVariableIsSet("DISABLE_FLUIDSYNTH"))
            outputs.prepend(QStringLiteral("Built-in synthesizer"));
        QCOMPARE(registry.outputNames(), outputs);
        QCOMPARE(registry.inputNames(), QStringList{"Loopback input"});
        // Indexes outside 0..count-1 give a null pointer rather than failing.
        QVERIFY(!registry.output(-1));
        QVERIFY(!registry.output(outputs.size()));
        QVERIFY(registry.output(0)->isSoftwareSynth() == outputs.first().startsWith(QLatin1String("Built-in")));
    }

    void synthesizerCanBeDisabled()
    {
        // The variable is read while the registry is built: unsetting it right after construction
        // does not bring the synthesizer back.
        qputenv("DISABLE_FLUIDSYNTH", "1");
        TMidiSystemLinux registry(false);
        qunsetenv("DISABLE_FLUIDSYNTH");
        QCOMPARE(registry.outputNames().first(), QStringLiteral("Null output"));
        QVERIFY(!registry.softwareSynth());
        TTaskResult result;
        // With no synthesizer present, loading sound fonts succeeds, having nothing to do.
        QVERIFY(registry.loadSoundFonts(result)); // nothing to load
    }

    void rebuildKeepsTheSynthesizer()
    {
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed");
        TMidiSystemLinux registry(false);
        // The same synthesizer object must survive the rebuild, while the recording output at
        // index 2 is deleted and replaced. The QPointer is what shows that deletion.
        TMidiOutput *synth = registry.output(0);
        QPointer<TMidiOutput> recording = registry.output(2);
        QVERIFY(synth->isSoftwareSynth());
        registry.refreshOutputs();
        QCOMPARE(registry.output(0), synth);
        QVERIFY(recording.isNull()); // holders see the old device go
        QCOMPARE(registry.outputNames().size(), 4);
    }

    void loopbackPairSurvivesRebuilds()
    {
        TMidiSystemLinux registry(false);
        registry.refreshInputs();
        // After a rebuild of the inputs, the last input and the last output are still a linked
        // loopback pair, as the note that crosses from one to the other shows.
        auto *input = qobject_cast<TMidiInputLoopback *>(registry.inputs().last());
        auto *output = qobject_cast<TMidiOutputLoopback *>(registry.outputs().last());
        QVERIFY(input && output);
        TInputProbe probe(input);
        input->open();
        input->start();
        output->open();
        output->sendShort(midiNoteOn(1, 48, 70));
        // 0x463090 is a note-on on channel 1 with key 48 (0x30) and velocity 70 (0x46).
        QTRY_COMPARE_WITH_TIMEOUT(probe.items(), QStringList{"S:463090@0"}, 10000);
        // closeAll() closes inputs as well as outputs.
        registry.closeAll();
        QVERIFY(!input->isOpen());
        QVERIFY(!output->isOpen());
    }

    void hostSequencerIsOptional()
    {
        // Where the machine has no sequencer device the registry still comes up, without it.
        TMidiSystemLinux registry(true);
        // Only where the sequencer device file is absent must the registry lack it. Either way the
        // local devices are listed, and the loopback input stays last.
        if (!QFile::exists(QStringLiteral("/dev/snd/seq")))
            QVERIFY(!registry.hasHostSequencer());
        QVERIFY(registry.outputNames().contains(QStringLiteral("Recording output")));
        QCOMPARE(registry.inputNames().last(), QStringLiteral("Loopback input"));
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("name");
        // When either name begins with the other, the port name alone is shown. An empty name
        // yields the other name. Otherwise the two are joined with a space. Non-ASCII text passes
        // through unchanged.
        QTest::newRow("port begins with client") << "Midi Through" << "Midi Through Port-0" << "Midi Through Port-0";
        QTest::newRow("client and port") << "FLUID Synth (4242)" << "Synth input port (4242:0)"
                                         << "FLUID Synth (4242) Synth input port (4242:0)";
        QTest::newRow("shorter port name") << "Keystation 61 MIDI" << "Keystation" << "Keystation";
        QTest::newRow("no port name") << "USB Keys" << "" << "USB Keys";
        QTest::newRow("no client name") << "" << "Port 1" << "Port 1";
        QTest::newRow("UTF-8") << QStringLiteral("Clavier \u00e9l\u00e8ve") << QStringLiteral("Sortie \u266a")
                               << QStringLiteral("Clavier \u00e9l\u00e8ve Sortie \u266a");
    }

    void portNames()
    {
        QFETCH(QString, client);
        QFETCH(QString, port);
        QFETCH(QString, name);
        QCOMPARE(alsaPortDisplayName(client, port), name);
    }

    void statusText()
    {
        // The status is printed in decimal and as unsigned 32-bit hex, so -2 shows as 0xfffffffe.
        QCOMPARE(midiStatusText(QStringLiteral("snd_seq_connect_from"), -2),
                 QStringLiteral("snd_seq_connect_from returned status -2 (0xfffffffe)"));
        QCOMPARE(midiStatusText(QStringLiteral("MIDIPortConnectSource"), 255),
                 QStringLiteral("MIDIPortConnectSource returned status 255 (0xff)"));
    }
};

VELNOR_TEST_CLASS(TestMidiOutput);
VELNOR_TEST_CLASS(TestMidiByteCutter);
VELNOR_TEST_CLASS(TestMidiLoopback);
VELNOR_TEST_CLASS(TestMidiSystem);
#include "tst_mididevices.moc"
