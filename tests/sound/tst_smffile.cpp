// Standard MIDI Files: header and track errors, tick and bar conversion, header events, SysEx, the
// writer's tracks; and malformed files that must be refused with an error instead of being misread.
#include "tests/support/testmain.h"
#include "tests/support/midicsv.h"
#include "tests/support/testdatabase.h"

#include "smftestutil.h"

#include "core/taskresult.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace smftest;

namespace smffile_test {

// Collects the loaded events whose type equals the given type, keeping the order in which
// smf.events() returns them. Later tests index into the result, so that order matters.
QList<TMidiEvent> eventsOfType(const TSMF &smf, int type)
{
    QList<TMidiEvent> out;
    for (const TMidiEvent &e : smf.events())
        if (e.type == type)
            out << e;
    return out;
}

} // namespace smffile_test
using namespace smffile_test;

// Each slot builds a file in memory, or a TSMF through its setters. It then loads or writes it and
// checks the returned error text, the events, or the written bytes.
class TestSmfFile : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase *m_db = nullptr;

private slots:
    void initTestCase()
    {
        // TTimeSigData is filled from the test database before any TSMF is built. Bar lengths and
        // tempo conversion below depend on its time signature data.
        m_db = new velnor::test::TestDatabase;
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, m_db->open()));
    }
    void cleanupTestCase()
    {
        // The singleton is cleared before the database is deleted, so it keeps nothing from a
        // connection that no longer exists.
        TTimeSigData::instance().clear();
        delete m_db;
    }

    void headerErrors()
    {
        TSMF smf;
        // Six bytes cannot hold a full header chunk. The load stops before it checks the header's
        // contents.
        QCOMPARE(smf.loadBlob(QByteArray("MThd\0\0", 6)), QStringLiteral("Unable to read MIDI header chunk."));
        // The chunk id is right, but its length is 4, below the 6 bytes the header fields need.
        QCOMPARE(smf.loadBlob(chunk("MThd", be(1, 2) + be(1, 2))),
                 QStringLiteral("Invalid MIDI header chunk - not MThd, or at least 6 bytes."));
        // A misnamed track chunk is reported with its zero-based track index.
        QCOMPARE(smf.loadBlob(header(1, 240) + chunk("MTrx", endOfTrack())),
                 QStringLiteral("Invalid MIDI track 0 chunk - not MTrk."));
        QCOMPARE(smf.loadBlob(QByteArray()), QStringLiteral("Unable to read MIDI header chunk."));
    }

    void missingAnnouncedTracksReadAsEmpty()
    {
        // The header announces 3 tracks but only 2 follow. This is not an error: the reader
        // returns the two it finds, and trackIds() lists only those.
        QByteArray data = header(3, 240) + track(bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}))
                          + track(bytes({0x00, 0x91, 62, 100, 0x60, 0x81, 62, 0}));
        TSMF smf;
        QCOMPARE(smf.loadBlob(data), QString());
        QCOMPARE(eventsOfType(smf, TMidiEventClass::meNoteOn).size(), 2);
        QCOMPARE(smf.trackIds(), (QList<int>{0, 1}));
        QVERIFY(smf.isFromFile());
    }

    void divisionConversionRoundTrip()
    {
        // Note-on at file tick 480 (delta 0x83 0x60) with 480 ticks per quarter note.
        const QByteArray data = file(480, {bytes({0x83, 0x60, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0})});
        TSMF smf;
        QCOMPARE(smf.loadBlob(data), QString());
        QCOMPARE(smf.division(), 480);
        const QList<TMidiEvent> ons = eventsOfType(smf, TMidiEventClass::meNoteOn);
        QCOMPARE(ons.size(), 1);
        // List ticks run at 256 per quarter whatever the file division. File tick 480 at 480 per
        // quarter gives 480 * 256 / 480 = 256.
        QCOMPARE(ons.first().tick, 256);
        bool ok = false;
        const QByteArray written = smf.toBytes(&ok);
        QVERIFY(ok);
        // Header, tempo track (empty: no header fields), then track 0 with delta 480 again.
        QVERIFY(written.contains(bytes({0x83, 0x60, char(0x90), 60, 100})));
        TSMF again;
        QCOMPARE(again.loadBlob(written), QString());
        // Reading the written bytes gives the same list tick, so the conversion holds in both
        // directions.
        QCOMPARE(eventsOfType(again, TMidiEventClass::meNoteOn).first().tick, 256);
    }

    void tempoFollowsTheTimeSignature_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<int>("tempo");
        QTest::addColumn<int>("timeSig");
        // A tempo meta of 0x07A120 = 500000 microseconds per quarter, which the check below reads
        // back unchanged.
        const QByteArray tempo = bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
        // The tempo comes before the time signature in this row, and tempo() is expected to stay
        // 0. Only a tempo that follows a time signature sets it.
        QTest::newRow("tempo first") << tempo + bytes({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}) << 0
                                     << int(TTimeSigClass::ts44);
        QTest::newRow("4/4") << bytes({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}) + tempo << 120 << int(TTimeSigClass::ts44);
        // In 6/8 the tempo counts dotted quarters. 500000 microseconds per quarter is 120 quarters
        // a minute, and 120 * 2 / 3 = 80.
        QTest::newRow("6/8") << bytes({0x00, 0xFF, 0x58, 0x04, 6, 3, 24, 8}) + tempo << 80 << int(TTimeSigClass::ts68);
    }
    void tempoFollowsTheTimeSignature()
    {
        QFETCH(QByteArray, events);
        QFETCH(int, tempo);
        QFETCH(int, timeSig);
        TSMF smf;
        QCOMPARE(smf.loadBlob(file(240, {events})), QString());
        QCOMPARE(smf.tempo(), tempo);
        QCOMPARE(int(smf.timeSig()), timeSig);
        const QList<TMidiEvent> tempos = eventsOfType(smf, TMidiEventClass::meTempo);
        QCOMPARE(tempos.size(), 1);
        // Whatever tempo() reports, the tempo event keeps the raw microseconds per quarter.
        QCOMPARE(tempos.first().message, 500000u);
    }

    void keySignatures()
    {
        TSMF smf;
        // Key byte 0xFD is -3 as a signed byte, which is three flats. Mode byte 1 is minor, and
        // the reader maps it to harmonic minor.
        QCOMPARE(smf.loadBlob(file(240, {bytes({0x00, 0xFF, 0x59, 0x02, 0xFD, 0x01})})), QString());
        QCOMPARE(smf.key().keySignature.accidentals, 3);
        QVERIFY(!smf.key().keySignature.sharps);
        QCOMPARE(smf.key().keyTonality, TTonalityClass::tonHarmonicMinor);
        QCOMPARE(eventsOfType(smf, TMidiEventClass::meKeySig).size(), 1);
        // Eight sharps is out of range for a key signature, so no key event is kept and the
        // tonality resets to none. The same TSMF is reused, so this load also replaces the earlier
        // key.
        QCOMPARE(smf.loadBlob(file(240, {bytes({0x00, 0xFF, 0x59, 0x02, 0x08, 0x00})})), QString());
        QCOMPARE(eventsOfType(smf, TMidiEventClass::meKeySig).size(), 0);
        QCOMPARE(smf.key().keyTonality, TTonalityClass::tonNone);
    }

    void barsAndMaxBar()
    {
        // 3/4 at 240 per quarter: bars of 720 file ticks; a note ends and another starts at 720.
        const QByteArray events = bytes({0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x00, 0x90, 60, 100, 0x85, 0x50, 0x80,
                                         60, 0, 0x00, 0x90, 62, 100, 0x85, 0x50, 0x80, 62, 0, 0x00, 0x90, 64,
                                         100, 0x85, 0x50, 0x80, 64, 0});
        TSMF smf;
        QCOMPARE(smf.loadBlob(file(240, {events})), QString());
        // Delta 0x85 0x50 is 5 * 128 + 80 = 720, exactly one 3/4 bar at 240 per quarter. Each note
        // fills one bar, giving 3 bars.
        QCOMPARE(smf.fileBarTicks(), 720);
        QCOMPARE(smf.barCount(), 3);
        const QList<TMidiEvent> offs = eventsOfType(smf, TMidiEventClass::meNoteOff);
        const QList<TMidiEvent> ons = eventsOfType(smf, TMidiEventClass::meNoteOn);
        // A note-off that falls on a bar line belongs to the bar it ends (bar 1). A note-on at the
        // same tick begins bar 2.
        QCOMPARE(offs.at(0).bar, 1);
        QCOMPARE(ons.at(1).bar, 2);
        // The second argument limits the load to bars up to 2, so the note in bar 3 is left out.
        QCOMPARE(smf.loadBlob(file(240, {events}), 2), QString());
        QCOMPARE(eventsOfType(smf, TMidiEventClass::meNoteOn).size(), 2);
    }

    void sysExOnlyWhenKept()
    {
        // The SysEx length byte 0x05 counts the bytes after it, including the closing 0xF7.
        const QByteArray events = bytes({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x90, 60, 100});
        TSMF dropping;
        QCOMPARE(dropping.loadBlob(file(240, {events})), QString());
        QCOMPARE(eventsOfType(dropping, TMidiEventClass::meSysEx).size(), 0);
        QCOMPARE(eventsOfType(dropping, TMidiEventClass::meNoteOn).size(), 1);
        // Passing true to the constructor keeps SysEx events. A default TSMF reads past them but
        // drops them.
        TSMF keeping(true);
        QCOMPARE(keeping.loadBlob(file(240, {events})), QString());
        const QList<TMidiEvent> sysex = eventsOfType(keeping, TMidiEventClass::meSysEx);
        QCOMPARE(sysex.size(), 1);
        // The stored data has the 0xF0 status added in front of the body read from the file.
        QCOMPARE(sysex.first().data, bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
        // A list holding SysEx cannot be written.
        QVERIFY(!keeping.toBytes().size());
    }

    // Malformed files: each is refused with an error, or read with every event in its place.
    void malformed_data()
    {
        // Columns give the expected error text, empty for a clean load, and the note-ons still
        // present after the load.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("noteOns");
        const QByteArray note = bytes({0x00, 0x90, 60, 100});
        // A division of 0 cannot be used as ticks per quarter and is refused.
        QTest::newRow("division 0") << file(0, {note}) << QStringLiteral(
            "Invalid MIDI header chunk - the time division 0 is not in ticks per quarter note.") << 0;
        // 0xE728 has its top bit set, which is a time-code division, and the error prints it as
        // 59176.
        QTest::newRow("time-code division") << file(0xE728, {note}) << QStringLiteral(
            "Invalid MIDI header chunk - the time division 59176 is not in ticks per quarter note.") << 0;
        // Four bytes with the continuation bit set, then a fifth byte. The error names byte 4, the
        // zero-based offset of that fifth byte in the track data.
        QTest::newRow("five-byte delta")
            << file(240, {bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})})
            << QStringLiteral("Invalid MIDI track 0 at byte 4 - a variable-length number is longer than 4 bytes.") << 0;
        // The SysEx claims 0x20 = 32 bytes, but only 2 remain in the chunk. The file is refused,
        // not read past its end.
        QTest::newRow("SysEx longer than the track")
            << header(1, 240) + chunk("MTrk", bytes({0x00, 0xF0, 0x20, 0x01, 0xF7}))
            << QStringLiteral("Invalid MIDI track 0 at byte 3 - a SysEx event is longer than the track.") << 0;
        QTest::newRow("meta longer than the track")
            << header(1, 240) + chunk("MTrk", bytes({0x00, 0xFF, 0x01, 0x40, 0x41}))
            << QStringLiteral("Invalid MIDI track 0 at byte 4 - a meta event is longer than the track.") << 0;
        QTest::newRow("data byte without status") << file(240, {bytes({0x00, 60, 100})})
                                                  << QStringLiteral("Invalid MIDI track 0 at byte 1 - a data byte has no status byte.") << 0;
        // 0x90 sits where the velocity belongs. A status byte is not accepted as data, and the
        // event is reported cut short.
        QTest::newRow("status where data belongs") << file(240, {bytes({0x00, 0x90, 60, 0x90, 0x00})})
                                                   << QStringLiteral("Invalid MIDI track 0 at byte 2 - an event is cut short or its data bytes are not data.")
                                                   << 0;
        QTest::newRow("event cut at chunk end") << header(1, 240) + chunk("MTrk", bytes({0x00, 0x90, 60}))
                                                << QStringLiteral("Invalid MIDI track 0 at byte 2 - an event is cut short or its data bytes are not data.")
                                                << 0;
        // The first note is read before the trailing delta, so one note-on survives the error.
        QTest::newRow("delta without event") << header(1, 240) + chunk("MTrk", bytes({0x00, 0x90, 60, 100, 0x10}))
                                             << QStringLiteral("Invalid MIDI track 0 at byte 5 - an event is cut short.") << 1;
        QByteArray cut = file(240, {note + note});
        // Dropping the last 6 bytes leaves the track chunk announcing more bytes than the file
        // holds.
        cut.chop(6);
        QTest::newRow("file cut short") << cut << QStringLiteral("The MIDI file is cut short in track 0.") << 0;
        // Read without error, every event found where it is.
        QTest::newRow("short tempo meta") << file(240, {bytes({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}) + note})
                                          << QString() << 1;
        QTest::newRow("short key meta") << file(240, {bytes({0x00, 0xFF, 0x59, 0x01, 0x02}) + note}) << QString() << 1;
        QTest::newRow("SysEx of length 0") << file(240, {bytes({0x00, 0xF0, 0x00}) + note}) << QString() << 1;
        // The length 150000 covers the 149999 filler bytes plus the closing 0xF7. This checks that
        // large variable-length sizes read correctly.
        QByteArray longSysEx = bytes({0x00, 0xF0}) + varLen(150000) + QByteArray(150000 - 1, 0x11) + bytes({0xF7});
        QTest::newRow("SysEx of 150,000 bytes") << file(240, {longSysEx + note + note}) << QString() << 2;
        QByteArray escape = bytes({0x00, 0xF7}) + varLen(100000) + QByteArray(100000, 0x12);
        QTest::newRow("escape of 100,000 bytes") << file(240, {escape + note}) << QString() << 1;
        // Running status: carried across events and across a meta event; a SysEx ends it.
        QTest::newRow("running status") << file(240, {bytes({0x00, 0x90, 60, 100, 0x10, 62, 100, 0x00, 0xFF, 0x01, 0x01,
                                                             0x41, 0x10, 64, 100, 0x10, 64, 0})})
                                        << QString() << 3;
        // Byte 9 is data right after a SysEx, and the SysEx cleared the running status. The note
        // before it stays loaded.
        QTest::newRow("running status ended by SysEx")
            << file(240, {bytes({0x00, 0x90, 60, 100, 0x00, 0xF0, 0x01, 0xF7, 0x00, 62, 100})})
            << QStringLiteral("Invalid MIDI track 0 at byte 9 - a data byte has no status byte.") << 1;
    }
    void malformed()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        QFETCH(int, noteOns);
        TSMF smf;
        QCOMPARE(smf.loadBlob(data), error);
        QCOMPARE(eventsOfType(smf, TMidiEventClass::meNoteOn).size(), noteOns);
    }

    void runningStatusKeepsEveryNote()
    {
        const QByteArray events = bytes({0x00, 0x90, 60, 100, 0x10, 62, 101, 0x00, 0xFF, 0x01, 0x01, 0x41, 0x10, 64,
                                         102, 0x10, 64, 0});
        TSMF smf;
        QCOMPARE(smf.loadBlob(file(240, {events})), QString());
        const QList<TMidiEvent> ons = eventsOfType(smf, TMidiEventClass::meNoteOn);
        QCOMPARE(ons.at(1).data1(), 62);
        QCOMPARE(ons.at(1).data2(), 101);
        QCOMPARE(ons.at(2).data1(), 64);
        // The third note is at file tick 0x10 + 0x00 + 0x10 = 32. That is 32 * 256 / 240 = 34.13
        // list ticks, rounded to 34.
        QCOMPARE(ons.at(2).tick, int(256.0 * 32 / 240 + 0.5));
        // The velocity-0 note-on under running status is read as a note-off.
        QCOMPARE(eventsOfType(smf, TMidiEventClass::meNoteOff).size(), 1);
    }

    void overlongChunkReadsAsEmptyTrack()
    {
        // A chunk whose length exceeds TSMF::maxChunkLength is read as an empty track. The next
        // track still loads, with index 1.
        QByteArray data = header(2, 240) + chunk("MTrk", QByteArray(TSMF::maxChunkLength + 1, 0))
                          + track(bytes({0x00, 0x91, 60, 100}));
        TSMF smf;
        QCOMPARE(smf.loadBlob(data), QString());
        const QList<TMidiEvent> ons = eventsOfType(smf, TMidiEventClass::meNoteOn);
        QCOMPARE(ons.size(), 1);
        QCOMPARE(ons.first().track, 1);
    }

    void longListsWriteTicksExactly()
    {
        // 960 per quarter: list tick 2^24 is file tick 62,914,560, past 32 bits when multiplied first.
        TSMF smf;
        QVERIFY(smf.loadBlob(file(960, {bytes({0x00, 0x90, 60, 100})})).isEmpty());
        // The control event is set at list tick 2^24 and appended after the load. This checks that
        // writing scales the tick without overflow.
        TMidiEvent late = TMidiEvent::makeControl(1 << 24, 0, 1, 7, 100);
        smf.appendEvent(late);
        TSMF again;
        QCOMPARE(again.loadBlob(smf.toBytes()), QString());
        // 2^24 * 960 / 256 = 62,914,560 file ticks, and reading them back must give 2^24 again.
        QCOMPARE(eventsOfType(again, TMidiEventClass::meControl).first().tick, 1 << 24);
    }

    void writerTempoTrack()
    {
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts68);
        smf.setTempo(60);
        const QByteArray written = smf.toBytes();
        // Bytes 8 to 13 are the header fields: format 1, 2 tracks (tempo track and one event
        // track), division 240.
        QCOMPARE(written.mid(8, 6), be(1, 2) + be(1, 2) + be(240, 2));
        // 6/8 is written as numerator 6 and a denominator power of 3, with 24 clocks and 8
        // thirty-seconds.
        QVERIFY(written.contains(bytes({0xFF, 0x58, 0x04, 6, 3, 24, 8})));
        // 60 dotted quarters a minute is 90 quarters. 60,000,000 / 90 = 666,666.7 microseconds,
        // written rounded as 666667.
        QVERIFY(written.contains(bytes({0xFF, 0x51, 0x03}) + be(666667, 3)));
        TSMF again;
        QCOMPARE(again.loadBlob(written), QString());
        QCOMPARE(again.tempo(), 60);
        QCOMPARE(again.timeSig(), TTimeSigClass::ts68);
    }

    void writerTracks()
    {
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts34);
        TMidiPlayNoteList notes;
        appendPitch(notes, TPitch(TNoteNameClass::nnC, 5), 4, 0);
        smf.addNotes(notes, 0, 1, 0);
        // The same notes go to track 2 with a last argument of 7, and they come back at 67.
        smf.addNotes(notes, 0, 2, 7);
        // A callback event is added but is not written, so the reloaded file holds none.
        smf.addCallback(0, 2);
        smf.sortEvents();
        const QByteArray written = smf.toBytes();
        // The track count is 3: the tempo track plus tracks 1 and 2. The time signature is read
        // back in track 0.
        QCOMPARE(written.mid(10, 2), be(3, 2));
        QCOMPARE(written.count("MTrk"), 3);
        TSMF again;
        QCOMPARE(again.loadBlob(written), QString());
        QCOMPARE(again.trackIds(), (QList<int>{0, 1, 2}));
        QCOMPARE(eventsOfType(again, TMidiEventClass::meTimeSig).first().track, 0);
        const QList<TMidiEvent> ons = eventsOfType(again, TMidiEventClass::meNoteOn);
        QCOMPARE(ons.size(), 2);
        QCOMPARE(ons.at(1).data1(), 67);
        QCOMPARE(ons.at(1).track, 2);
        QCOMPARE(eventsOfType(again, TMidiEventClass::meCallback).size(), 0);
    }

    // Rests mark themselves in the list with note-offs that no note-on opened; a file holds only the
    // notes, and its track still lasts to the end of a trailing rest. Checked as midicsv reads it.
    void restsWriteNoStrayNoteOffs_data()
    {
        QTest::addColumn<QString>("notes"); // play string
        QTest::addColumn<int>("sounding");
        // The row "L4RCL2R" ends at 240 + 240 + 480 = 960: a quarter rest, a quarter C, then a
        // half rest.
        QTest::addColumn<int>("endTick");   // in ticks of 240 to a quarter
        QTest::newRow("rest between notes") << "L4CRD" << 2 << 720;
        QTest::newRow("leading and trailing rests") << "L4RCL2R" << 1 << 960;
        QTest::newRow("tie over a rest's neighbours") << "L4C_CRL8E" << 2 << 840;
        QTest::newRow("chord then rest") << "L0CEL4GRC" << 4 << 720;
        QTest::newRow("rests only") << "L4RR" << 0 << 480;
    }
    void restsWriteNoStrayNoteOffs()
    {
        QFETCH(QString, notes);
        QFETCH(int, sounding);
        QFETCH(int, endTick);
        // The check relies on the external midicsv program to decode the written file. Without it
        // the test is skipped, not failed.
        if (velnor::test::midiCsvProgram().isEmpty())
            QSKIP("midicsv is not installed");
        TMidiPlayNoteList list;
        parsePlayString(list, notes, true);
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts44);
        smf.setTempo(90);
        smf.setNotes(list, 0);
        QList<velnor::test::MidiCsvRow> rows;
        QString error;
        QVERIFY2(velnor::test::midiCsvRows(smf.toBytes(), rows, error), qPrintable(error));
        // Every note-on must be closed by a note-off. Any stray note-off from a rest is listed
        // here.
        const QStringList unmatched = velnor::test::unmatchedNotes(rows);
        QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join('\n')));
        int ons = 0;
        for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, "Note_on_c"))
            ons += row.value(2) > 0 ? 1 : 0;
        QCOMPARE(ons, sounding);
        const QList<velnor::test::MidiCsvRow> ends = velnor::test::rowsOfType(rows, "End_track");
        // There are two track ends, for the tempo track and the note track. The last one carries
        // the end tick, which includes a trailing rest.
        QCOMPARE(ends.size(), 2);
        QCOMPARE(ends.last().time, qint64(endTick));
        QCOMPARE(velnor::test::rowsOfType(rows, "Tempo").size(), 1);
    }

    void loaders()
    {
        TSMF smf;
        // A file that cannot be opened gives an error naming the path.
        QCOMPARE(smf.loadFile(QStringLiteral("/nonexistent/x.mid")),
                 QStringLiteral("Unable to open MIDI file /nonexistent/x.mid"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.mid"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MThd");
        f.close();
        // A file that opens but does not parse wraps the blob reader's message under a line naming
        // the file.
        QCOMPARE(smf.loadFile(path), QStringLiteral("Unable to load MIDI file %1\nUnable to read MIDI header chunk.").arg(path));
        smf.setTempo(100);
        QVERIFY(smf.saveFile(dir.filePath(QStringLiteral("out.mid"))));
        TSMF back;
        QCOMPARE(back.loadFile(dir.filePath(QStringLiteral("out.mid"))), QString());
        // saveFile returns false when the file cannot be created.
        QVERIFY(!smf.saveFile(QStringLiteral("/nonexistent/dir/out.mid")));
    }
};
VELNOR_TEST_CLASS(TestSmfFile);

#include "tst_smffile.moc"
