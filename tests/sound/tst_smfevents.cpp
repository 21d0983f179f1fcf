// Event lists: notes into events (ties, tuplets, rests, chords), ordering, tracks, offsets; the
// arrangements (count-in, metronome, accents, intros, edits, markers); readback as play strings,
// tracks, tap positions and times; packed short messages; tap results.
#include "tests/support/testmain.h"
#include "tests/support/testdatabase.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "soundmidi/midimessage.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "soundmidi/tapitem.h"
#include "theory/timesig.h"

#include <QtTest/QTest>

namespace smfevents_test {

TMidiPlayNoteList playNotes(const QString &text)
{
    // Reads with the third argument false, as most tests do, so notes given by number take the
    // flat spelling.
    TMidiPlayNoteList list;
    parsePlayString(list, text, false);
    return list;
}

// "on60@0" for each note event, in list order.
QStringList noteEvents(const TSMF &smf, int track = -1)
{
    // A track of −1 takes every track. Events are listed in stored order, not sorted, so tests see
    // the order setNotes produced.
    QStringList out;
    for (const TMidiEvent &e : smf.events()) {
        if (track >= 0 && e.track != track)
            continue;
        if (e.type == TMidiEventClass::meNoteOn)
            out << QStringLiteral("on%1@%2").arg(e.data1()).arg(e.tick);
        else if (e.type == TMidiEventClass::meNoteOff)
            out << QStringLiteral("off%1@%2").arg(e.data1()).arg(e.tick);
    }
    return out;
}

// Ticks of every event of one type, optionally on a single track.
QList<int> ticksOf(const TSMF &smf, int type, int track = -1)
{
    QList<int> out;
    for (const TMidiEvent &e : smf.events())
        if (e.type == type && (track < 0 || e.track == track))
            out << e.tick;
    return out;
}

} // namespace smfevents_test
using namespace smfevents_test;

class TestSmfEvents : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase *m_db = nullptr;

private slots:
    void initTestCase()
    {
        // Time-signature data is read from the test database before any test sets a signature; the
        // singleton is cleared before the database is deleted in cleanup.
        m_db = new velnor::test::TestDatabase;
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, m_db->open()));
    }
    void cleanupTestCase()
    {
        TTimeSigData::instance().clear();
        delete m_db;
    }

    void notesToEvents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("events");
        // A quarter is 256 ticks. For a repeated pitch, the note-off at 256 is stored before the
        // next note-on at the same tick.
        QTest::newRow("repeated pitch") << "CC" << QStringList{"on60@0", "off60@256", "on60@256", "off60@512"};
        // A tie joins both Cs into one 512-tick note.
        QTest::newRow("tie") << "C_C" << QStringList{"on60@0", "off60@512"};
        // C tied into D is held until the run ends, so its note-off comes last, at 768, after E.
        QTest::newRow("tie into another pitch") << "C_DE" << QStringList{"on60@0", "on62@256", "off62@512", "on64@512",
                                                                        "off64@768", "off60@768"};
        // A rest ends the held C at 512, and the rest itself adds note-offs for number 0 at its
        // start and end.
        QTest::newRow("tie ended by a rest") << "C_DR" << QStringList{"on60@0", "on62@256", "off62@512", "off60@512",
                                                                     "off0@512", "off0@768"};
        // Each note of a tuplet where its exact share ends, rounded to the nearest tick.
        QTest::newRow("triplet") << "T8:3:2CDE" << QStringList{"on60@0", "off60@85", "on62@85", "off62@171", "on64@171",
                                                                "off64@256"};
        // 512 / 3 gives 170.67 and 341.33, rounded to 171 and 341.
        QTest::newRow("quarter triplet") << "T4:3:2CDE" << QStringList{"on60@0", "off60@171", "on62@171", "off62@341",
                                                                        "on64@341", "off64@512"};
        QTest::newRow("trailing rest") << "CR" << QStringList{"on60@0", "off60@256", "off0@256", "off0@512"};
        // L0 notes are chord members: they start with the next timed note and end at its end,
        // after its own note-off in list order.
        QTest::newRow("chord") << "L0CEL4G" << QStringList{"on60@0", "on64@0", "on67@0", "off67@256", "off60@256",
                                                            "off64@256"};
        // Chord members end with the rest that follows them, and members nothing follows are not
        // sounded at all: no note is left without its note-off.
        QTest::newRow("chord members before a rest") << "L0CEL4R" << QStringList{"on60@0", "on64@0", "off0@0",
                                                                                 "off60@256", "off64@256", "off0@256"};
        QTest::newRow("trailing chord members") << "CL0EG" << QStringList{"on60@0", "off60@256"};
    }
    void notesToEvents()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, events);
        TSMF smf;
        // The second argument of 0 starts the notes at tick 0.
        smf.setNotes(playNotes(text), 0);
        QCOMPARE(noteEvents(smf), events);
    }

    void everyNoteOnHasItsNoteOff()
    {
        TSMF smf;
        // Mixes chords, a tied rest, trailing chord members and a marker. After sorting, each
        // note-on must be matched; note-offs with nothing sounding, such as those of rests, are
        // ignored so the count never goes below zero.
        smf.setNotes(playNotes("L0CEL4GL0CFL2AL0DR_L0EZ"), 0);
        smf.sortEvents();
        QMap<int, int> sounding;
        for (const TMidiEvent &e : smf.events()) {
            if (e.type == TMidiEventClass::meNoteOn)
                ++sounding[e.data1()];
            else if (e.type == TMidiEventClass::meNoteOff && sounding.value(e.data1()) > 0)
                --sounding[e.data1()];
        }
        for (auto it = sounding.cbegin(); it != sounding.cend(); ++it)
            QVERIFY2(it.value() == 0, qPrintable(QString::number(it.key())));
    }

    void transpositionStaysOnTheKeyboard()
    {
        TSMF smf;
        // Transposing by an octave keeps notes on the keyboard: 120 + 12 is held at 127, and 5 −
        // 12 at 0.
        smf.addNotes(playNotes("N120N5"), 0, 1, 12);
        QCOMPARE(noteEvents(smf).first(), QStringLiteral("on127@0"));
        TSMF down;
        down.addNotes(playNotes("N5"), 0, 1, -12);
        QCOMPARE(noteEvents(down).first(), QStringLiteral("on0@0"));
    }

    void ordering()
    {
        TSMF smf;
        // The last argument of makeNoteOn raises the same C5 by two to 62. Program and control
        // events are appended after the notes.
        TMidiPlayNote note(TNoteNameClass::nnC, 5, 4, false, 0);
        smf.appendEvent(TMidiEvent::makeNoteOn(0, 1, note, 0));
        smf.appendEvent(TMidiEvent::makeNoteOn(0, 1, note, 2));
        smf.appendEvent(TMidiEvent::makeControl(0, 1, 1, 7, 100));
        smf.appendEvent(TMidiEvent::makeProgram(0, 1, 1, 5));
        smf.sortEvents();
        // After sorting at tick 0, the program change comes first, then the control, then the
        // notes in their appended order.
        QCOMPARE(smf.eventAt(0).type, int(TMidiEventClass::meProgram));
        QCOMPARE(smf.eventAt(1).type, int(TMidiEventClass::meControl));
        QCOMPARE(smf.eventAt(2).data1(), 60);
        QCOMPARE(smf.eventAt(3).data1(), 62);
    }

    void tracks()
    {
        // The drums track has no volume of its own and takes the program setting of 77; the piano
        // uses its 90.
        TProgramSettings::instance()->midiVolume = 77;
        TSMF smf;
        TMidiPlayTrack drums(playNotes("CC"), 10, 38, 5);
        TMidiPlayTrack piano(playNotes("C"), 2, 1, 6);
        piano.volume = 90;
        piano.octaveShift = -1;
        // The result is the length of the longer track: CC is two quarters, 512 ticks. Only one
        // program change is written, at tick 0.
        QCOMPARE(smf.addTracks({drums, piano}, 0), 512);
        QCOMPARE(ticksOf(smf, TMidiEventClass::meProgram), (QList<int>{0}));
        QList<int> volumes;
        for (const TMidiEvent &e : smf.events())
            if (e.type == TMidiEventClass::meControl)
                volumes << e.data2();
        QCOMPARE(volumes, (QList<int>{77, 90}));
        // The octave shift of −1 puts the piano's C at 48.
        QVERIFY(noteEvents(smf, 6).contains(QStringLiteral("on48@0")));
        TMidiPlayTracks record;
        // Both values map to ticks by the same ratio of 9.375: 2400 to 256 and 9600 to 1024.
        record.anacrusis = 2400;
        record.extractStart = 9600;
        record.tempo = 100;
        record.timeSig = TTimeSigClass::ts34;
        record.appendTrack(piano);
        TSMF set;
        set.setTracks(record);
        QCOMPARE(set.anacrusisTicks, 256);
        QCOMPARE(set.extractStartTicks, 1024);
        QCOMPARE(set.tempo(), 100);
        QCOMPARE(set.timeSig(), TTimeSigClass::ts34);
    }

    void offsetsAndSingleEvents()
    {
        TSMF smf;
        smf.extractStartTicks = 2048;
        // Without a count-in, the offset is minus the extract start.
        QCOMPARE(smf.playOffset(), -2048);
        smf.extractStartTicks = 0;
        smf.countInTicks = 1024;
        smf.anacrusisTicks = 256;
        // With a count-in, the offset is the count-in less the anacrusis: 1024 − 256 = 768, while
        // the music still starts at 1024.
        QCOMPARE(smf.playOffset(), 768);
        QCOMPARE(smf.musicStartTick(), 1024);
        // The results fit 8192 + value × 8192 / 200 with the top held at 16383: 100 gives 12288,
        // −200 gives 0, and 200 gives 16383.
        smf.addPitchBend(0, 1, 1, 100);
        smf.addPitchBend(0, 1, 1, -200);
        smf.addPitchBend(0, 1, 1, 200);
        QCOMPARE(smf.eventAt(0).message, midiPitchBend(1, 12288));
        QCOMPARE(smf.eventAt(1).message, midiPitchBend(1, 0));
        QCOMPARE(smf.eventAt(2).message, midiPitchBend(1, 16383));
        // The song number keeps its low seven bits: 130 becomes 2.
        smf.addSongSelect(0, 1, 130);
        QCOMPARE(smf.eventAt(3).data1(), 2);
        TSMF source;
        source.addNotes(playNotes("CD"), 0, 1, 0);
        source.addNotes(playNotes("C"), 0, 10, 0);
        TSMF target;
        // Returns the end tick, 512 for CD plus the offset of 100. Only four events arrive, so the
        // lone C added with 10 is left out.
        QCOMPARE(target.appendEvents(source, 100, false), 612);
        QCOMPARE(target.eventCount(), 4);
    }

    void countInAndMetronome()
    {
        // The first click of the count-in bar is 32 louder than the rest.
        TProgramSettings::instance()->midiEmphMet = 32;
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts44);
        smf.setNotes(playNotes("C"), 0);
        smf.addCountInAndMetronome(1, 1, 37, 42, true);
        // The count-in bar is on track 11, from 0 to 768; the metronome is on track 10 from 1024;
        // and the note moves to 1024.
        QCOMPARE(ticksOf(smf, TMidiEventClass::meNoteOn, 11), (QList<int>{0, 256, 512, 768}));
        QCOMPARE(ticksOf(smf, TMidiEventClass::meNoteOn, 10), (QList<int>{1024, 1280, 1536, 1792}));
        QCOMPARE(ticksOf(smf, TMidiEventClass::meNoteOn, 1), (QList<int>{1024}));
        QList<int> countInVelocities;
        for (const TMidiEvent &e : smf.events())
            if (e.track == 11 && e.type == TMidiEventClass::meNoteOn)
                countInVelocities << e.data2();
        QCOMPARE(countInVelocities.first(), 80 + 32);
        QCOMPARE(countInVelocities.mid(1), (QList<int>{80, 80, 80}));

        TSMF pickup;
        pickup.setTimeSig(TTimeSigClass::ts44);
        pickup.setNotes(playNotes("C"), 256);
        pickup.addCountInAndMetronome(0, 1, 37, 42, false);
        // With the notes given an offset of 256, the C lands at 768, a quarter before 1024.
        QCOMPARE(ticksOf(pickup, TMidiEventClass::meNoteOn, 1), (QList<int>{768}));

        TSMF compound;
        compound.setTimeSig(TTimeSigClass::ts68);
        compound.addCountInAndMetronome(-2, 0, 37, 42, false);
        QStringList clicks = noteEvents(compound, 10).filter(QStringLiteral("on"));
        // In 6/8 the clicks fall every dotted quarter, 256 × 1.5 = 384 ticks.
        QCOMPARE(clicks, (QStringList{"on42@0", "on42@384", "on42@768", "on42@1152"}));
    }

    void accentsAndVelocities()
    {
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts44);
        TMidiPlayNoteList list = playNotes("CCCC");
        list[0].velocity = 100;
        smf.setNotes(list, 0);
        smf.accentBeats(1, 40, TTimeSigClass::ts44, QStringLiteral("2,2"));
        QList<int> velocities;
        for (const TMidiEvent &e : smf.events())
            if (e.type == TMidiEventClass::meNoteOn)
                velocities << e.data2();
        // 100 + 40 is clamped to 127. The third note, which starts the second group of 2, rises to
        // 111, and the notes off the group starts stay at 80.
        QCOMPARE(velocities, (QList<int>{127, 80, 111, 80}));
        // Velocity changes are clamped: far down gives 5, far up gives 127.
        smf.changeTrackVelocity(1, -200);
        QCOMPARE(smf.eventAt(0).data2(), 5);
        smf.changeTrackVelocity(1, 200);
        QCOMPARE(smf.eventAt(0).data2(), 127);
    }

    void edits()
    {
        TSMF smf;
        smf.addNotes(playNotes("N50N90"), 0, 1, 0);
        smf.fitChannelIntoRange(1, 84, 48);
        // With 50 and 90, the first note moves down an octave to 38; with 40 and 90 nothing moves.
        QCOMPARE(noteEvents(smf).first(), QStringLiteral("on38@0"));
        TSMF wide;
        wide.addNotes(playNotes("N40N90"), 0, 1, 0);
        wide.fitChannelIntoRange(1, 84, 48);
        QCOMPARE(noteEvents(wide).first(), QStringLiteral("on40@0"));
        TSMF high;
        high.addNotes(playNotes("N120"), 0, 1, 0);
        high.addNotes(playNotes("X10N40"), 0, 2, 0);
        // 120 + 12 is held at 127, and a later −3 gives 124. The note read with X10, on channel
        // 10, keeps 40 through transpose.
        high.transposeChannel(1, 12);
        QCOMPARE(noteEvents(high, 1).first(), QStringLiteral("on127@0"));
        high.transpose(-3);
        QCOMPARE(noteEvents(high, 1).first(), QStringLiteral("on124@0"));
        QCOMPARE(noteEvents(high, 2).first(), QStringLiteral("on40@0"));
        // The single note of channel 1 is counted and lies above 100.
        const TNoteStatistics stats = high.noteStatistics(1, 100, 50);
        QCOMPARE(stats.count, 1);
        QCOMPARE(stats.countAbove, 1);

        TSMF intro;
        intro.addNotes(playNotes("C"), 0, 1, 0);
        TSMF before;
        before.addNotes(playNotes("L1C"), 0, 1, 0);
        before.appendEvent(TMidiEvent::makeControl(2048, 1, 1, 7, 1));
        intro.prependEvents(before);
        // The intro length is the tick of the last event prepended, 2048, and the original note
        // moves behind it.
        QCOMPARE(intro.introTicks, 2048);
        QVERIFY(noteEvents(intro).contains(QStringLiteral("on60@2048")));

        TSMF volume;
        volume.addMasterVolume(0);
        // 0 and 128 add no event; only 100 adds a system-exclusive event, after which keepSysEx
        // reports true.
        volume.addMasterVolume(128);
        QCOMPARE(volume.eventCount(), 0);
        volume.addMasterVolume(100);
        QCOMPARE(volume.eventAt(0).data, QByteArray::fromHex("f07f7f04017f64f7"));
        QVERIFY(volume.keepSysEx());
        // The program change is inserted at index 0 with bar 0.
        volume.insertProgramChange(2, 3, 10);
        QCOMPARE(volume.eventAt(0).bar, 0);
        QCOMPARE(volume.eventAt(0).message, 0x09C2u);
    }

    void jazzPreparation()
    {
        TSMF smf;
        for (int track = 1; track <= 6; ++track)
            smf.addNotes(playNotes("C"), 0, track, 0);
        smf.appendEvent(TMidiEvent::makeProgram(0, 3, 2, 30));
        // Keeps only tracks 3 to 6, even though the program change on track 3 was appended after
        // the notes. Note-ons are 50 on track 4, 35 on track 5 and 80 elsewhere.
        smf.prepareJazzProgression(false, true, true);
        QList<int> ids = smf.trackIds();
        QCOMPARE(ids, (QList<int>{3, 4, 5, 6}));
        for (const TMidiEvent &e : smf.events()) {
            if (e.type != TMidiEventClass::meNoteOn)
                continue;
            QCOMPARE(e.data2(), e.track == 4 ? 50 : (e.track == 5 ? 35 : 80));
        }
        smf.prepareJazzProgression(false, false, false);
        QCOMPARE(smf.eventAt(smf.eventCount() - 1).message, 0x01C1u);
    }

    void songMarkers()
    {
        TSMF smf;
        smf.addNotes(playNotes("L1CD"), 0, 1, 0);
        // A spacing of zero or less adds no markers and returns false.
        QVERIFY(!smf.addSongMarkers(0));
        QVERIFY(!smf.addSongMarkers(-5));
        QVERIFY(smf.addSongMarkers(512));
        QList<int> markers;
        for (const TMidiEvent &e : smf.events())
            if (e.type == TMidiEventClass::meSongSelect)
                markers << e.data1() * 10000 + e.tick;
        // Each marker is encoded as song number × 10000 + tick, so 20000 + 1024 is number 2 at
        // tick 1024. The two whole notes span 2048 ticks.
        QCOMPARE(markers, (QList<int>{10000, 10512, 20000 + 1024, 11024, 11536, 32048}));
        smf.addCallback(0, 1);
        smf.addCallback(10, 1);
        // The two callbacks turn into song selects, the last with number 2.
        smf.callbacksToSongSelects();
        QCOMPARE(smf.eventAt(smf.eventCount() - 1).data1(), 2);
    }

    void lengthCodes_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("dotted");
        // A sixteenth is 64 ticks and is accepted from 53 to 69; the triplet eighth, 85.33, is
        // accepted from 74 to 90. Lengths between windows, such as 52, 70 and 300, get 0.
        QTest::newRow("52") << 52 << 0 << false;
        QTest::newRow("53") << 53 << 16 << false;
        QTest::newRow("69") << 69 << 16 << false;
        QTest::newRow("70") << 70 << 0 << false;
        QTest::newRow("74") << 74 << 12 << false;
        QTest::newRow("90") << 90 << 12 << false;
        QTest::newRow("192") << 192 << 8 << true;
        QTest::newRow("256") << 256 << 4 << false;
        QTest::newRow("300") << 300 << 0 << false;
        QTest::newRow("384") << 384 << 4 << true;
        QTest::newRow("1040") << 1040 << 1 << false;
    }
    void lengthCodes()
    {
        QFETCH(int, ticks);
        QFETCH(int, value);
        QFETCH(bool, dotted);
        // Both outputs start at values the call must overwrite, so a row passes only if lengthCode
        // sets both.
        int v = -1;
        bool d = true;
        lengthCode(ticks, v, d);
        QCOMPARE(v, value);
        QCOMPARE(d, dotted);
    }

    void playStringReadback()
    {
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts34);
        smf.setNotes(playNotes("CRD"), 0);
        // Each note is written as its length and N number plus a space; the rest has no trailing
        // space. Three quarters fill the 3/4 bar, so nothing is added.
        QCOMPARE(smf.toPlayString(), QStringLiteral("L4N60 L4RL4N62 "));
        TSMF odd;
        odd.setTimeSig(TTimeSigClass::ts44);
        TMidiPlayNote long300(TNoteNameClass::nnC, 5, 4, false, 0);
        odd.appendEvent(TMidiEvent::makeNoteOn(0, 1, long300, 0));
        odd.appendEvent(TMidiEvent::makeNoteOff(300, 1, long300, 0));
        // A 300-tick note has no length code, so it is written with L0, matching the 300 row
        // above.
        QVERIFY(odd.toPlayString().startsWith(QStringLiteral("L0N60 ")));
        TSMF two;
        two.setTimeSig(TTimeSigClass::ts44);
        two.setNotes(playNotes("CD"), 0);
        // Two quarters in 4/4 are padded with a half rest to fill the bar. A track list naming no
        // track that exists gives an empty text.
        QCOMPARE(two.toPlayString(), QStringLiteral("L4N60 L4N62 L2R"));
        QCOMPARE(two.trackPlayString({1}), two.toPlayString());
        QCOMPARE(two.trackPlayString({2}), QString());
        TSMF dotted;
        dotted.setTimeSig(TTimeSigClass::ts44);
        dotted.setNotes(playNotes("L2C.L8D"), 0);
        // Dotted half plus eighth leaves an eighth, which is filled with L8R.
        QCOMPARE(dotted.toPlayString(), QStringLiteral("L2N60. L8N62 L8R"));
    }

    void singleBarReadback()
    {
        // Bars from a file: 3/4, the second bar starts with a quarter rest.
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts34);
        smf.setNotes(playNotes("CDERFG"), 0);
        QVector<TMidiEvent> events = smf.events();
        for (const TMidiEvent &e : events) {
            TMidiEvent copy = e;
            copy.bar = e.tick < 768 || (e.type == TMidiEventClass::meNoteOff && e.tick == 768) ? 1 : 2;
            Q_UNUSED(copy)
        }
        TSMF bars;
        bars.setTimeSig(TTimeSigClass::ts34);
        for (TMidiEvent e : events) {
            // Events before 768, and the note-off at 768 that ends bar 1's last note, are given
            // bar 1; all others go to bar 2.
            e.bar = e.tick < 768 || (e.type == TMidiEventClass::meNoteOff && e.tick == 768) ? 1 : 2;
            bars.appendEvent(e);
        }
        // Bar 2 reads as the rest, then F (65) and G (67); bar 1 reads as C, D and E.
        QCOMPARE(bars.toPlayString(true, {}, false, 2), QStringLiteral("L4RL4N65 L4N67 "));
        QCOMPARE(bars.toPlayString(true, {}, false, 1), QStringLiteral("L4N60 L4N62 L4N64 "));
    }

    void tracksReadback()
    {
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts44);
        // Track 2 is added first and two octaves down, so its C is 36.
        smf.addNotes(playNotes("<<CD"), 0, 2, 0);
        smf.addNotes(playNotes("EF"), 0, 1, 0);
        smf.appendEvent(TMidiEvent::makeProgram(0, 5, 1, 3));
        smf.sortEvents();
        TMidiPlayTracks record;
        smf.toTracks(record);
        // Tracks come out ordered by id, and the program change on track 5 makes no track. The low
        // track gets clef 1.
        QCOMPARE(record.tracks.size(), 2);
        QCOMPARE(record.tracks.at(0).trackId, 1);
        QCOMPARE(record.tracks.at(1).trackId, 2);
        QCOMPARE(record.tracks.at(1).clef, 1);
        QCOMPARE(record.tracks.at(1).notes.first().noteNum, 36);
        QCOMPARE(record.timeSig, TTimeSigClass::ts44);
    }

    void tapPositions()
    {
        TSMF smf;
        smf.setTimeSig(TTimeSigClass::ts44);
        // Positions are counted from the end of the 1024-tick count-in: 1280 is bar 1, offset 256,
        // while 512 falls in bar 0 at 512.
        smf.countInTicks = 1024;
        TMidiPlayNote note(TNoteNameClass::nnC, 5, 4, false, 0);
        smf.appendEvent(TMidiEvent::makeNoteOn(512, 1, note, 0));
        smf.appendEvent(TMidiEvent::makeNoteOn(1280, 2, note, 0));
        QList<TTapItem> items;
        smf.noteOnPositions(items, 0, 1);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).drawBarIndex, 0);
        QCOMPARE(items.at(0).drawBarOffset, 512);
        QCOMPARE(items.at(1).drawBarIndex, 1);
        QCOMPARE(items.at(1).drawBarOffset, 256);
        // The note on track 2 is keyed right.
        QCOMPARE(items.at(1).key, TTapEnums::tkRight);
        QVERIFY(!items.at(1).question);
        // The list is replaced, not appended to: one item remains, carrying its raw tick 1280 as
        // time.
        smf.noteOnPositions(items, 2, 0);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().time, 1280);
    }

    void durationAndTrimming()
    {
        TSMF smf;
        // An empty file lasts 0 ms.
        QCOMPARE(smf.durationMs(), 0);
        TMidiPlayNote note(TNoteNameClass::nnC, 5, 4, false, 0);
        for (int tick = 0; tick <= 1024; tick += 256)
            smf.appendEvent(TMidiEvent::makeNoteOn(tick, 1, note, 0));
        // Without a tempo event, 1024 ticks take 2000 ms, 500 ms a quarter.
        QCOMPARE(smf.durationMs(), 2000);
        TSMF slow = smf;
        TMidiEvent tempo;
        tempo.type = TMidiEventClass::meTempo;
        // MIDI tempo is in microseconds per quarter, so a full second per quarter doubles the time
        // to 4000 ms.
        tempo.message = 1000000;
        slow.insertEvent(0, tempo);
        QCOMPARE(slow.durationMs(), 4000);
        // Keeps the notes up to 1000 ms, that is ticks 0, 256 and 512.
        QCOMPARE(smf.trimToTime(0, 1000), 0);
        QCOMPARE(ticksOf(smf, TMidiEventClass::meNoteOn), (QList<int>{0, 256, 512}));
        TSMF later;
        later.appendEvent(TMidiEvent::makeNoteOn(512, 1, note, 0));
        later.appendEvent(TMidiEvent::makeNoteOn(768, 1, note, 0));
        // The return values differ with the time given: 100 gives 0, 1100 gives 1, and with the
        // other argument at 200 it gives 0 and both events stay.
        QCOMPARE(later.trimToTime(100, 0), 0);
        QCOMPARE(later.trimToTime(1100, 0), 1);
        QCOMPARE(later.trimToTime(0, 200), 0);
        QCOMPARE(later.eventCount(), 2);
    }
};

class TestMidiMessages : public QObject
{
    Q_OBJECT
private slots:
    void packing()
    {
        // The status byte is lowest, then data1, then data2: 0x90 | 60 << 8 | 100 << 16 =
        // 0x643C90. Channel 1 is nibble 0.
        QCOMPARE(midiNoteOn(1, 60, 100), 0x643C90u);
        QCOMPARE(midiProgramChange(10, 1), 0x00C9u);
        QCOMPARE(midiPitchBend(1, 8192), 0x4000E0u);
        // Channel 0 wraps to the low nibble F.
        QCOMPARE(midiNoteOn(0, 60, 100) & 0xFF, 0x9Fu);
        // The note number keeps its low seven bits: 200 becomes 0x48.
        QCOMPARE(midiNoteOff(2, 200, 0), 0x004881u);
        QCOMPARE(midiAllNotesOff(16), 0x7BBFu);
        QCOMPARE(midiSongSelect(130), 0x02F3u);
        // A message with only a status byte packs to that byte alone.
        QCOMPARE(midiPack(0xF8, 0, 0), 0xF8u);
        quint8 status = 0, d1 = 0, d2 = 0;
        midiUnpack(0x643C90, status, d1, d2);
        QCOMPARE(int(status), 0x90);
        QCOMPARE(int(d1), 60);
        QCOMPARE(int(d2), 100);
        // A note-on with velocity 0 counts as a note-off, as in MIDI; velocity 1 does not, and a
        // control change never does.
        QVERIFY(midiIsNoteOff(midiNoteOn(1, 60, 0)));
        QVERIFY(midiIsNoteOff(midiNoteOff(1, 60, 64)));
        QVERIFY(!midiIsNoteOff(midiNoteOn(1, 60, 1)));
        QVERIFY(!midiIsNoteOff(midiControlChange(1, 7, 0)));
    }
};

class TestTapResults : public QObject
{
    Q_OBJECT
private slots:
    void countTexts()
    {
        TTapCounts counts;
        counts.counts[TTapEnums::Tap_Missed] = 2;
        QList<TTapCount> lines = counts.countTexts();
        // Only counts above zero give a line; a lone error line has no indent.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().result, TTapEnums::Tap_Missed);
        QCOMPARE(lines.first().text, QStringLiteral("Missed: 2 "));
        counts.counts[TTapEnums::Tap_OnTime] = 3;
        counts.counts[TTapEnums::Tap_WrongSide] = 1;
        counts.counts[TTapEnums::Tap_Extra] = 2;
        counts.counts[TTapEnums::Tap_Missed] = 1;
        counts.counts[TTapEnums::Tap_Unknown] = 9;
        lines = counts.countTexts();
        QStringList texts;
        for (const TTapCount &line : lines)
            texts << line.text;
        // After the in-time line, errors are indented by three spaces. Unknown is neither listed
        // nor counted: 1 + 2 + 1 = 4 errors.
        QCOMPARE(texts, (QStringList{"In time: 3 ", "   Wrong side: 1 ", "   Extra: 2 ", "   Missed: 1 "}));
        QCOMPARE(counts.errorCount(), 4);
        TTapCounts alternative;
        alternative.alternativeNames = true;
        alternative.counts[TTapEnums::Tap_OnTime] = 4;
        // Alternative names replace "In time" with "Correct".
        QCOMPARE(alternative.countTexts().first().text, QStringLiteral("Correct: 4 "));
        alternative.add(counts);
        // add sums the counts: 4 + 3 = 7.
        QCOMPARE(alternative.counts.at(TTapEnums::Tap_OnTime), 7);
        alternative.clear();
        QCOMPARE(alternative.errorCount(), 0);
    }

    void names()
    {
        QCOMPARE(TTapItem::resultName(TTapEnums::Tap_Early, false), QStringLiteral("Early"));
        // With the second argument true, Early is named Missed and Late has no name.
        QCOMPARE(TTapItem::resultName(TTapEnums::Tap_Early, true), QStringLiteral("Missed"));
        QCOMPARE(TTapItem::resultName(TTapEnums::Tap_Late, true), QString());
        QCOMPARE(TTapItem().resultText(), QString());
        // The list type is registered with the meta-type system.
        QVERIFY(QMetaType::type("QList<TTapItem>") != QMetaType::UnknownType);
    }

    void colours()
    {
        // Without a skin every colour is invalid.
        TTapItem item;
        QVERIFY(!item.color().isValid());
        QVERIFY(!TTapItem::faintLineColor().isValid());
    }
};

VELNOR_TEST_CLASS(TestSmfEvents);
VELNOR_TEST_CLASS(TestMidiMessages);
VELNOR_TEST_CLASS(TestTapResults);

#include "tst_smfevents.moc"
