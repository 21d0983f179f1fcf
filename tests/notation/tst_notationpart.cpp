// A part: defaults, measures, clef, percussion, key signature and colours; conversion between parts and
// play notes and play tracks; the answer comparison of parts and voices with exact counters.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationcompare.h"
#include "notation/notationhooks.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "soundmidi/playstring.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;
using N = TNoteNameClass;

namespace {

// A part of 4/4 measures, one spec per measure for voice 0 ("-" leaves the measure without voices).
std::unique_ptr<TNotationPart> partFrom(const QStringList &measures)
{
    // The caller owns the returned part, and measures come out in spec order, so spec i becomes
    // measure i.
    std::unique_ptr<TNotationPart> part(new TNotationPart);
    for (const QString &spec : measures) {
        TNotationMeasure *m = part->addMeasure(-1);
        // A "-" spec skips fillVoice, so the measure has no voice 0 and measureTexts reports it as
        // "-" again.
        if (spec != QLatin1String("-"))
            fillVoice(*m->voice(0), spec);
    }
    return part;
}

// Returns one text per measure for the chosen voice, in the same form partFrom takes, so expected
// lists can be written as specs.
QStringList measureTexts(const TNotationPart &part, int voice = 0)
{
    QStringList list;
    for (int i = 0; i < part.measureCount(); ++i) {
        // voiceOrNull reads without adding a voice, and a missing voice reads as "-".
        const TNotationVoice *v = part.measureAt(i)->voiceOrNull(voice);
        list << (v ? voiceText(*v) : QStringLiteral("-"));
    }
    return list;
}

TMidiPlayNoteList notesOf(const QString &text)
{
    TMidiPlayNoteList list;
    appendPlayString(list, text, true);
    return list;
}

} // namespace

class TestNotationPart : public QObject
{
    Q_OBJECT
private slots:
    // The fixed metrics scope lives from the first test to the last, so every layout number
    // checked below is measured while it is alive.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // Only the measures whose voices mix editable and fixed events change.
    void refillMeasures()
    {
        // Four 4/4 bars: bar 0 gets one editable event among fixed ones, bar 1 is all editable,
        // bar 2 is all fixed and bar 3 has no voice.
        auto part = partFrom({QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("4C5 4D5 4E5 4F5"),
                              QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("-")});
        part->setAllEditable(false);
        part->measureAt(0)->voiceAt(0)->event(2)->editable = true;
        part->measureAt(1)->voiceAt(0)->setAllEditable(true);
        // Trace: only measure 0 mixes, and its editable third event E5 becomes a quarter rest,
        // "4r". Measures 1 and 2 keep their text and editable flags, and the voiceless measure 3
        // stays "-".
        part->refillMeasures();
        QCOMPARE(part->measureCount(), 4);
        QCOMPARE(measureTexts(*part), (QStringList{QStringLiteral("4C5 4D5 4r 4F5"), QStringLiteral("4C5 4D5 4E5 4F5"),
                                                   QStringLiteral("4C5 4D5 4E5 4F5"), QStringLiteral("-")}));
        QVERIFY(part->measureAt(1)->voiceAt(0)->event(0)->editable);
        QVERIFY(!part->measureAt(2)->voiceAt(0)->event(0)->editable);
    }

    void defaults()
    {
        // A new part starts with these values, and later tests rely on them, e.g. key range 35 in
        // playTracks.
        TNotationPart p;
        QCOMPARE(p.playChannel, 1);
        QCOMPARE(p.playChannelVolume, -1);
        QCOMPARE(p.playInstrument, 1);
        QCOMPARE(p.instrumentNumber, 33);
        QCOMPARE(p.instrumentKeyRangeNumber, 35);
        QCOMPARE(p.clefType, int(TClefTypeClass::ctTreble));
        QCOMPARE(p.staffLines, 5);
        QCOMPARE(p.keySigCount, 0);
        QCOMPARE(p.keySigType, int(kkNone));
        QCOMPARE(p.partNameFont, 2);
        QVERIFY(p.clefDraw && p.keySigDraw && p.timeSigDraw && p.partNameDraw && p.playable);
        QVERIFY(p.beamAuto && p.tupletAuto);
        QVERIFY(!p.editable && !p.hasBrace);
        QCOMPARE(p.answerVoiceCount, 0);
    }

    void clefsAndChannels()
    {
        TNotationPart p;
        // Choosing the percussion clef also moves playback to channel 10 and a one-line staff.
        // Going back to treble restores channel 1 and five lines, and no clef gives zero lines.
        p.setClefType(TClefTypeClass::ctPercussion);
        QCOMPARE(p.playChannel, 10);
        QCOMPARE(p.staffLines, 1);
        QVERIFY(p.isOneLine());
        p.setClefType(TClefTypeClass::ctTreble);
        QCOMPARE(p.playChannel, 1);
        QCOMPARE(p.staffLines, 5);
        p.setClefType(TClefTypeClass::ctNone);
        QCOMPARE(p.staffLines, 0);

        std::unique_ptr<TNotationPart> q = partFrom({"1C5", "1C5", "1C5"});
        // Only measure 1 gets its own bass clef. Measure 2 keeps clefCopyPrev set, so it follows
        // the clef before it.
        q->setClef(TClefTypeClass::ctBass, 0, 1);
        QCOMPARE(q->measureAt(1)->clefType, int(TClefTypeClass::ctBass));
        QVERIFY(!q->measureAt(1)->clefCopyPrev);
        QVERIFY(q->measureAt(2)->clefCopyPrev);
        // With -1 as the measure argument, measure 2 also ends up with one line.
        q->setStaffLines(1, -1);
        QCOMPARE(q->measureAt(2)->staffLines, 1);
    }

    void percussion()
    {
        // A chord, a rest and a half note, plus a second voice in measure 0, show what
        // makePercussion drops and what it keeps.
        std::unique_ptr<TNotationPart> p = partFrom({"4C5+E5 4r 2G5", "1D5"});
        fillVoice(*p->measureAt(0)->voice(1), QStringLiteral("1r"));
        // Trace: voice 1 of measure 0 is removed and every pitch becomes C5, so the chord C5+E5
        // shrinks to one C5 and "4C5+E5 4r 2G5" turns into "4C5 4r 2C5". Rests and durations stay.
        // Measure 0 holds its own clef and key, and measure 1 copies them.
        p->makePercussion();
        QCOMPARE(p->clefType, int(TClefTypeClass::ctPercussion));
        QCOMPARE(p->playChannel, 10);
        QCOMPARE(p->playInstrument, 38);
        QCOMPARE(p->keySigType, int(kkSharps));
        QVERIFY(!p->measureAt(0)->clefCopyPrev && !p->measureAt(0)->keySigCopyPrev);
        QVERIFY(p->measureAt(1)->clefCopyPrev && p->measureAt(1)->keySigCopyPrev);
        QCOMPARE(p->measureAt(0)->voiceCount(), 1);
        QCOMPARE(measureTexts(*p), (QStringList{"4C5 4r 2C5", "1C5"}));
    }

    void keySignatures()
    {
        TNotationPart p;
        // -3 is stored as a count of 3 with the flat kind, and it reads back as -3.
        QVERIFY(p.setKeySignatureValue(-3));
        QCOMPARE(p.keySigCount, 3);
        QCOMPARE(p.keySigType, int(kkFlats));
        QCOMPARE(p.keySignatureValue(), -3);
        QVERIFY(!p.keySignature().sharps);
        // 8 is rejected: the call returns false and leaves -3 in place.
        QVERIFY(!p.setKeySignatureValue(8));
        QCOMPARE(p.keySignatureValue(), -3);
        // Zero is accepted and sets the kind to kkNone.
        QVERIFY(p.setKeySignatureValue(0));
        QCOMPARE(p.keySigType, int(kkNone));

        std::unique_ptr<TNotationPart> q = partFrom({"-", "-", "-"});
        // With -1 as the index, measure 0 takes its own signature and later measures copy it, so
        // measure 2 still reports two keys.
        q->setKeySignatureAt(TKeySignature(2, true), -1);
        QVERIFY(!q->measureAt(0)->keySigCopyPrev);
        QVERIFY(q->measureAt(2)->keySigCopyPrev);
        QCOMPARE(q->measureAt(2)->keyCount, 2);
        // Setting index 1 gives that measure its own flat signature, so it no longer copies
        // measure 0.
        q->setKeySignatureAt(TKeySignature(1, false), 1);
        QVERIFY(!q->measureAt(1)->keySigCopyPrev);
        QCOMPARE(q->measureAt(1)->keyKind, int(kkFlats));
    }

    void colours()
    {
        TNotationPart p;
        // With no colours set, every index falls back to black.
        QCOMPARE(p.eventColour(5), QColor(Qt::black));
        p.eventColours = {Qt::red, Qt::blue};
        // With two colours, index 5 lies past the end and reads the last one, blue.
        QCOMPARE(p.eventColour(5), QColor(Qt::blue));
        std::unique_ptr<TNotationPart> q = partFrom({"1C5"});
        // Setting index 2 grows the part's list to three entries and gives measure 0 the same
        // three.
        q->setEventColour(2, Qt::green);
        QCOMPARE(q->eventColours.size(), 3);
        QCOMPARE(q->measureAt(0)->eventColours.size(), 3);
        QCOMPARE(q->measureAt(0)->eventColours.at(2), QColor(Qt::green));
    }

    void measures()
    {
        // A measure created through measure() takes these part settings: clef, key, group and the
        // voice stem directions.
        TNotationPart p;
        p.clefType = TClefTypeClass::ctBass;
        p.keySigCount = 2;
        p.keySigType = kkSharps;
        p.partGroup = 3;
        p.voiceStemDirections[1] = sdDown;
        // On an empty part, measure(0) creates the first measure with those settings.
        TNotationMeasure *m = p.measure(0);
        QVERIFY(m);
        QCOMPARE(m->clefType, int(TClefTypeClass::ctBass));
        QCOMPARE(m->keyCount, 2);
        QCOMPARE(m->partGroup, 3);
        QCOMPARE(m->voice(1)->stemDirection, int(sdDown));
        // Index 2 on a one-measure part returns null and adds nothing, so the count stays 1.
        QCOMPARE(p.measure(2), nullptr);
        QCOMPARE(p.measureCount(), 1);

        std::unique_ptr<TNotationPart> q = partFrom({"1C5", "2D5 2E5", "1F5"});
        // Measure 0 has no previous measure, so merging it changes nothing.
        q->mergeMeasureIntoPrevious(0);
        QCOMPARE(q->measureCount(), 3);
        // Measure 2's whole note is appended after measure 1's two halves, leaving two measures.
        q->mergeMeasureIntoPrevious(2);
        QCOMPARE(measureTexts(*q), (QStringList{"1C5", "2D5 2E5 1F5"}));
        // Splitting measure 1 at 9600, the length of the two halves together, restores the
        // original three measures.
        q->splitMeasure(1, 9600);
        QCOMPARE(measureTexts(*q), (QStringList{"1C5", "2D5 2E5", "1F5"}));
        QCOMPARE(q->maxVoiceCount(), 1);
        int index = -1;
        QVERIFY(q->findEventsMeasure(0, index));
        QCOMPARE(index, 0);
        QVERIFY(!q->findChordMeasure(-1, index));
        // Trace: the three measures hold 1 + 2 + 1 events, which gives 4.
        QCOMPARE(q->countEventSlots(true, 1), 4);
        // With no part name, the display name is the index plus one, so 2 gives "3". A set name
        // replaces it.
        QCOMPARE(q->displayName(2), QStringLiteral("3"));
        q->partName = QStringLiteral("Flute");
        QCOMPARE(q->displayName(2), QStringLiteral("Flute"));
        // The clone has the same measure texts and the same name.
        std::unique_ptr<TNotationPart> copy(q->clone(true, false));
        QCOMPARE(measureTexts(*copy), measureTexts(*q));
        QCOMPARE(copy->partName, QStringLiteral("Flute"));
    }

    void nameColumn()
    {
        TNotationPartList parts;
        auto *a = new TNotationPart;
        auto *b = new TNotationPart;
        auto *c = new TNotationPart;
        // a and b form a braced pair, and c stands alone.
        a->hasBrace = true;
        b->hasBrace = true;
        b->partName = QStringLiteral("Left hand");
        parts.append(a);
        parts.append(b);
        parts.append(c);
        // b's name alone needs no column, and b, the second part of the braced pair, has
        // partNameDraw false.
        QVERIFY(!parts.needsNameColumn());
        QVERIFY(!b->partNameDraw);
        // The braced second part does not open a pair: the third keeps its name.
        c->partName = QStringLiteral("Bass");
        // needsNameColumn is asked again after c gets a name. It now returns true, and c's
        // partNameDraw is set.
        QVERIFY(parts.needsNameColumn());
        QVERIFY(c->partNameDraw);
        int braced = -1;
        // Returns true and the index of the first braced part, 0 for a.
        QVERIFY(parts.firstBracedPart(braced));
        QCOMPARE(braced, 0);
    }

    void beamingBar_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("runs");
        // Each row gives the bar's event count and its beam runs as comma-separated run lengths,
        // e.g. 4/4 gives eight events beamed 4 and 4.
        QTest::newRow("4/4") << int(TTimeSigClass::ts44) << 8 << "4,4";
        QTest::newRow("6/8") << int(TTimeSigClass::ts68) << 6 << "3,3";
        QTest::newRow("3/16") << int(TTimeSigClass::ts316) << 3 << "3";
    }
    void beamingBar()
    {
        QFETCH(int, timeSig);
        QFETCH(int, events);
        QFETCH(QString, runs);
        TNotationPart p;
        // Builds one one-line, editable measure in the given time signature with automatic beaming
        // off, so the runs stay as built.
        p.setUpBeamingBar(timeSig, QString());
        QCOMPARE(p.measureCount(), 1);
        QCOMPARE(p.measureAt(0)->voiceAt(0)->eventCount(), events);
        QCOMPARE(p.beamGroupingText(), runs);
        QVERIFY(!p.beamAuto);
        QVERIFY(p.editable);
        QCOMPARE(p.staffLines, 1);
        // Clearing voice 0's beams leaves each event in a run of its own, so 6/8 reads
        // "1,1,1,1,1,1".
        p.clearVoiceBeams(0);
        QStringList ones;
        for (int i = 0; i < events; ++i)
            ones << QStringLiteral("1");
        QCOMPARE(p.beamGroupingText(), ones.join(QLatin1Char(',')));
    }

    // ---- play notes -----------------------------------------------------------------------------

    void chordGroups()
    {
        TMidiPlayNoteList list;
        // Durations are note values (4 quarter, 1 whole). Trace: C5 and E5 with duration 0 join
        // the following G5 into "4C5+E5+G5", the zero-duration rest comes out as "1r", and D5
        // stays a plain quarter.
        list << TMidiPlayNote(N::nnC, 5, 0, false, 0) << TMidiPlayNote(N::nnE, 5, 0, false, 0)
             << TMidiPlayNote(N::nnG, 5, 4, false, 0) << TMidiPlayNote(N::nnNone, 5, 0, true, 0)
             << TMidiPlayNote(N::nnD, 5, 4, false, 0);
        TNotationVoice v;
        // The range 0 to size - 1 is inclusive, and the call returns 5, the number of play notes
        // used. The voice keeps the given stem direction.
        QCOMPARE(v.addPlayNotes(list, 0, list.size() - 1, sdUp), 5);
        QCOMPARE(voiceText(v), QStringLiteral("4C5+E5+G5 1r 4D5"));
        QCOMPARE(v.stemDirection, int(sdUp));
    }

    void intoMeasures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QStringList>("measures");
        // Each row gives a play string, a time signature and the expected texts of voice 0, one
        // per measure.
        QTest::newRow("3/4 six quarters") << "L4O5CDEFGA" << int(TTimeSigClass::ts34)
                                          << QStringList{"4C5 4D5 4E5", "4F5 4G5 4A5"};
        QTest::newRow("no time signature: one measure") << "L4O5CDEFGA" << int(TTimeSigClass::tsNone)
                                                        << QStringList{"4C5 4D5 4E5 4F5 4G5 4A5"};
        // Settled: a note longer than the rest of its bar continues tied in the next one.
        QTest::newRow("2/4 half after a quarter") << "L4O5CL2DL4E" << int(TTimeSigClass::ts24)
                                                  << QStringList{"4C5 4D5", "4D5 4E5"};
        // Trace for 3/4: after C there is room for a half, so the whole D splits into a half in
        // bar 0 and a half in bar 1, followed by E.
        QTest::newRow("3/4 whole over two bars") << "L4O5CL1DL4E" << int(TTimeSigClass::ts34)
                                                 << QStringList{"4C5 2D5", "2D5 4E5"};
        // A rest crossing the bar line is split the same way.
        QTest::newRow("2/4 rest over the bar line") << "L4O5CL2RL4E" << int(TTimeSigClass::ts24)
                                                    << QStringList{"4C5 4r", "4r 4E5"};
    }
    void intoMeasures()
    {
        QFETCH(QString, text);
        QFETCH(int, timeSig);
        QFETCH(QStringList, measures);
        TNotationPart p;
        p.addPlayNotesWithTimeSig(notesOf(text), timeSig, 0, sdEither, true);
        QCOMPARE(measureTexts(p), measures);
        // Only the rows with the half-note D check the tie: the first piece of the split D in bar
        // 0 gets tieKind 1.
        if (measures.size() > 1 && text.contains(QLatin1String("L2D")))
            QCOMPARE(p.measureAt(0)->voiceAt(0)->event(1)->note(0)->tieKind, 1);
        // With a time signature, no measure's events may run past its bar length.
        if (timeSig != TTimeSigClass::tsNone)
            for (int i = 0; i < p.measureCount(); ++i)
                QVERIFY(p.measureAt(i)->voiceAt(0)->updateEventTimes() <= p.measureAt(i)->barLength());
    }

    void septupletsFillTheBar()
    {
        QString text = QStringLiteral("O5");
        for (int g = 0; g < 4; ++g)
            text += QStringLiteral("T16:7:4CDEFGAB");
        text += QStringLiteral("L4C");
        TNotationPart p;
        p.addPlayNotesWithTimeSig(notesOf(text), TTimeSigClass::ts44, 0, sdEither, true);
        // The 28 events sum to exactly 9600, one 4/4 bar, so the trailing quarter C starts measure
        // 1.
        QCOMPARE(p.measureCount(), 2);
        QCOMPARE(p.measureAt(0)->voiceAt(0)->eventCount(), 28);
        QCOMPARE(p.measureAt(0)->voiceAt(0)->updateEventTimes(), 9600);
        QCOMPARE(voiceText(*p.measureAt(1)->voiceAt(0)), QStringLiteral("4C5"));
    }

    void intoTheScoresBars()
    {
        TNotationScore score;
        // The part takes the score's 3/4 default. Seven quarters fill bars of three, giving 3 bars
        // with B5 alone in the last.
        score.defaultTimeSig = TTimeSigClass::ts34;
        TNotationPart *p = score.addPart();
        p->addPlayString(QStringLiteral("L4O5CDEFGAB"), &score, 0, sdEither, true);
        QCOMPARE(score.barCount(), 3);
        QCOMPARE(measureTexts(*p), (QStringList{"4C5 4D5 4E5", "4F5 4G5 4A5", "4B5"}));
        QCOMPARE(p->measureAt(1)->timeSigCode, int(TTimeSigClass::ts34));
        // A 3/4 bar is 7200, three quarters of the 9600 that a 4/4 bar takes.
        QCOMPARE(score.barAt(1)->effectiveLength(), 7200);
    }

    void partPlayNotes()
    {
        // Three voiceless measures. Only measure 1 gets voice 1, with two quarters.
        std::unique_ptr<TNotationPart> p = partFrom({"-", "-", "-"});
        fillVoice(*p->measureAt(1)->voice(1), QStringLiteral("4C5 4D5"));
        // Measure 1 also gets a voice 0, which stays empty.
        p->measureAt(1)->voice(0);
        TMidiPlayNoteList list;
        // Renders voice 1 across all measures.
        p->toPlayNotes(list, 1);
        // Bar 1: one rest per beat group; bar 2: the voice padded to the bar; bar 3: rests again.
        QStringList tokens;
        for (const TMidiPlayNote &n : list)
            tokens << QString::number(n.duration) + (n.rest ? QStringLiteral("r") : n.pitch().name());
        // Trace: bars 0 and 2 have no voice 1 and give two half rests each. Bar 1 gives C5 and D5,
        // then a half rest for the rest of the bar. That is seven notes, five of them rests.
        QCOMPARE(tokens.join(QLatin1Char(' ')), QStringLiteral("2r 2r 4C5 4D5 2r 2r 2r"));
        // The play string of voice 1 holds one R per rest, five in all.
        QCOMPARE(p->playString(1).count(QLatin1Char('R')), 5);

        TNotationVoice empty;
        TMidiPlayNoteList rests;
        // An empty voice padded to 9600 yields a single whole rest.
        empty.appendPlayNotes(rests, 9600);
        QCOMPARE(rests.size(), 1);
        QVERIFY(rests.at(0).rest);
        QCOMPARE(rests.at(0).duration, 1);
    }

    void playTracks()
    {
        // Voice 0 holds three events and voice 1 holds one, giving two tracks.
        std::unique_ptr<TNotationPart> p = partFrom({"4C5 4D5 2E5"});
        fillVoice(*p->measureAt(0)->voice(1), QStringLiteral("1G4"));
        p->partName = QStringLiteral("Piano");
        p->playInstrument = 5;
        p->playChannelVolume = 90;
        p->clefShift = -1;
        TMidiPlayTracks tracks;
        // The part's settings carry into the first track: program from playInstrument, volume,
        // name, and clefShift as octaveShift.
        p->toPlayTracks(tracks);
        QCOMPARE(tracks.tracks.size(), 2);
        const TMidiPlayTrack &first = tracks.tracks.at(0);
        QCOMPARE(first.trackId, 1);
        QCOMPARE(first.program, 5);
        QCOMPARE(first.volume, 90);
        QCOMPARE(first.name, QStringLiteral("Piano"));
        QCOMPARE(first.octaveShift, -1);
        QCOMPARE(first.notes.size(), 3);
        QCOMPARE(tracks.tracks.at(1).notes.size(), 1);

        // The key range's transposition wins over the clef's shift.
        notationhooks::InstrumentCatalogue catalogue;
        // Answers only for key range 35, the default on a new part, and reports transposition 1.
        catalogue.keyRange = [](int number, notationhooks::KeyRangeInfo &out) {
            if (number != 35)
                return false;
            out.transposition = 1;
            return true;
        };
        notationhooks::installInstrumentCatalogue(catalogue);
        // With the catalogue installed, octaveShift is -1 whether clefShift is -1 or 0, so the key
        // range decides it.
        p->toPlayTracks(tracks);
        QCOMPARE(tracks.tracks.at(0).octaveShift, -1);
        p->clefShift = 0;
        p->toPlayTracks(tracks);
        QCOMPARE(tracks.tracks.at(0).octaveShift, -1);
        // Installing an empty catalogue restores the hook-free state for later tests.
        notationhooks::installInstrumentCatalogue(notationhooks::InstrumentCatalogue());

        // A percussion part plays its drum note on channel 10.
        p->makePercussion();
        // makePercussion removed voice 1, so one track remains. Every sounding note is 38, the
        // playInstrument that makePercussion sets, and octaveShift is back to 0.
        p->toPlayTracks(tracks);
        QCOMPARE(tracks.tracks.size(), 1);
        QCOMPARE(tracks.tracks.at(0).channel, 10);
        for (const TMidiPlayNote &n : tracks.tracks.at(0).notes) {
            QCOMPARE(n.channel, 10);
            if (!n.rest)
                QCOMPARE(n.noteNum, 38);
        }
        QCOMPARE(tracks.tracks.at(0).octaveShift, 0);

        TNotationPart none;
        // A part with one empty measure still gives one track, with no notes.
        none.addMeasure(-1);
        none.toPlayTracks(tracks);
        QCOMPARE(tracks.tracks.size(), 1);
        QVERIFY(tracks.tracks.at(0).notes.isEmpty());
    }

    void resolveInstrument()
    {
        notationhooks::InstrumentCatalogue catalogue;
        catalogue.byChannelProgram = [](int channel, int program, notationhooks::InstrumentInfo &out) {
            // Trace: channel 0 and program 3 give 0 * 100 + 3 = 3 and key range 7.
            out.instrumentNumber = channel * 100 + program;
            out.keyRangeNumber = 7;
            return true;
        };
        catalogue.byNumber = [](int number, notationhooks::InstrumentInfo &out) {
            out.instrumentNumber = number;
            out.program = number == 900 ? 41 : 12;
            return true;
        };
        catalogue.keyRange = [](int, notationhooks::KeyRangeInfo &out) {
            out.instrumentNumber = 900;
            return true;
        };
        notationhooks::installInstrumentCatalogue(catalogue);
        TNotationPart p;
        p.instrumentNumber = 0;
        p.playInstrument = 3;
        p.playChannel = 0;
        p.resolveInstrument();
        // After resolving, channel 0 has become 1.
        QCOMPARE(p.instrumentNumber, 3);
        QCOMPARE(p.instrumentKeyRangeNumber, 7);
        QCOMPARE(p.playChannel, 1);
        // With no program, 41 can only come from keyRange reporting instrument 900 and byNumber
        // mapping 900 to 41, so the program is found through the key range.
        p.playInstrument = 0;
        p.resolveInstrument();
        QCOMPARE(p.playInstrument, 41);
        notationhooks::installInstrumentCatalogue(notationhooks::InstrumentCatalogue());
    }

    // ---- answer comparison ----------------------------------------------------------------------

    void comparison_data()
    {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("switches"); // 1 count notes, 2 rests apart, 4 sounding, 8 ignore octave, 16 ignore pitch
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("expectedEvents");
        QTest::addColumn<int>("rhythmErrors");
        QTest::addColumn<int>("noteErrors");
        QTest::addColumn<int>("totalNotes");
        // Expected events 4 = 3 + 1 over both bars. Without counting notes, totalNotes stays 0.
        QTest::newRow("identical") << QStringList{"4C5 4D5 2E5", "1F5"} << QStringList{"4C5 4D5 2E5", "1F5"} << 0
                                   << true << 4 << 0 << 0 << 0;
        QTest::newRow("identical counting notes") << QStringList{"4C5+E5 4D5 2E5"} << QStringList{"4C5+E5 4D5 2E5"}
                                                  << 1 << true << 3 << 0 << 0 << 0;
        // Bar 1 of the answer has no voice. Expected events are 3 + 4 = 7, and the missing voice's
        // four events count as 4 rhythm errors.
        QTest::newRow("a missing voice") << QStringList{"4C5 4D5 2E5", "-"}
                                         << QStringList{"4C5 4D5 2E5", "4C5 4D5 4E5 4F5"} << 0 << false << 7 << 4
                                         << 0 << 0;
        // When counting notes, the missing bar also adds its 4 notes as note errors and to
        // totalNotes.
        QTest::newRow("a missing measure counts") << QStringList{"4C5 4D5 2E5"}
                                                  << QStringList{"4C5 4D5 2E5", "4C5 4D5 4E5 4F5"} << 1 << false << 7
                                                  << 4 << 4 << 4;
        // The D arriving a sixteenth late gives 2 rhythm errors against 4 expected events.
        QTest::newRow("a note a sixteenth late") << QStringList{"4C5 16r 8.D5 2E5"} << QStringList{"4C5 4D5 2E5"} << 0
                                                 << false << 4 << 2 << 0 << 0;
        // By default two eighth rests match one quarter rest. Bit 2 counts them apart, giving 2
        // rhythm errors, and one quarter rest for two expected eighths is 1 error.
        QTest::newRow("rests merged") << QStringList{"4C5 8r 8r 2E5"} << QStringList{"4C5 4r 2E5"} << 0 << true << 4
                                      << 0 << 0 << 0;
        QTest::newRow("rests apart") << QStringList{"4C5 8r 8r 2E5"} << QStringList{"4C5 4r 2E5"} << 2 << false << 4
                                     << 2 << 0 << 0;
        QTest::newRow("one rest for two") << QStringList{"4C5 4r 2E5"} << QStringList{"4C5 8r 8r 2E5"} << 0 << false
                                          << 4 << 1 << 0 << 0;
        // Rows that only change pitch have 3 expected events, and F5 for D5 is one note error.
        QTest::newRow("wrong pitch") << QStringList{"4C5 4F5 2E5"} << QStringList{"4C5 4D5 2E5"} << 0 << false << 3
                                     << 0 << 1 << 0;
        // B sharp 4 and C5 sound alike: they are equal with bit 4 and one note error without it.
        QTest::newRow("sounding pitch") << QStringList{"4B#4 4D5 2E5"} << QStringList{"4C5 4D5 2E5"} << 4 << true << 3
                                        << 0 << 0 << 0;
        QTest::newRow("spelling counts without it") << QStringList{"4B#4 4D5 2E5"} << QStringList{"4C5 4D5 2E5"} << 0
                                                    << false << 3 << 0 << 1 << 0;
        QTest::newRow("octave ignored") << QStringList{"4C6 4D4 2E5"} << QStringList{"4C5 4D5 2E5"} << 8 << true << 3
                                        << 0 << 0 << 0;
        // 17 is 16 + 1: pitch is ignored while notes are counted.
        QTest::newRow("pitch ignored") << QStringList{"4G5 4A5 2B5"} << QStringList{"4C5 4D5 2E5"} << 17 << true << 3
                                       << 0 << 0 << 0;
        // Counting notes matches cells by their start only; the unanswered D5 is a missing note.
        QTest::newRow("missing note counted") << QStringList{"4C5 4r 2E5"} << QStringList{"4C5 4D5 2E5"} << 1 << false
                                              << 3 << 0 << 1 << 1;
    }
    void comparison()
    {
        QFETCH(QStringList, answer);
        QFETCH(QStringList, expected);
        QFETCH(int, switches);
        QFETCH(bool, result);
        QFETCH(int, expectedEvents);
        QFETCH(int, rhythmErrors);
        QFETCH(int, noteErrors);
        QFETCH(int, totalNotes);
        std::unique_ptr<TNotationPart> a = partFrom(answer);
        std::unique_ptr<TNotationPart> e = partFrom(expected);
        TNotationCompareResult r;
        // Each bit of the row's switches sets one option of the result before voice 0 is compared.
        r.countNotes = switches & 1;
        r.restsApart = switches & 2;
        r.soundingPitch = switches & 4;
        r.ignoreOctave = switches & 8;
        r.ignorePitch = switches & 16;
        QCOMPARE(a->compareVoice(*e, 0, r), result);
        QCOMPARE(r.expectedEvents, expectedEvents);
        QCOMPARE(r.rhythmErrors, rhythmErrors);
        QCOMPARE(r.noteErrors, noteErrors);
        QCOMPARE(r.totalNotes, totalNotes);
        // The drill's items and errors follow the counters; the result is false exactly when errors exist.
        QCOMPARE(result, r.rhythmErrors + r.noteErrors == 0 && a->measureCount() == e->measureCount());
    }

    void missingVoiceMarksTheBarRest()
    {
        // The answer's only measure has no voice, while the expected one holds four quarters.
        std::unique_ptr<TNotationPart> a = partFrom({"-"});
        std::unique_ptr<TNotationPart> e = partFrom({"4C5 4D5 4E5 4F5"});
        TNotationCompareResult r;
        r.markColour = Qt::magenta;
        // The comparison fails and marks that measure's bar rest in r.markColour.
        QVERIFY(!a->compareVoice(*e, 0, r));
        QVERIFY(a->measureAt(0)->barRestMarked);
        QCOMPARE(a->measureAt(0)->barRestMarkColour, QColor(Qt::magenta));
    }

    void lateNoteIsMarked()
    {
        // Answer event 2 is the late D. The comparison marks it red and leaves C5 unmarked.
        std::unique_ptr<TNotationPart> a = partFrom({"4C5 16r 8.D5 2E5"});
        std::unique_ptr<TNotationPart> e = partFrom({"4C5 4D5 2E5"});
        TNotationCompareResult r;
        QVERIFY(!a->compareVoice(*e, 0, r));
        const TNotationVoice *v = a->measureAt(0)->voiceAt(0);
        QVERIFY(!v->event(0)->highlighted);
        QVERIFY(v->event(2)->highlighted);
        QCOMPARE(v->event(2)->colour, QColor(Qt::red));
        // An empty answer shows the expected notation in the mark colour.
        std::unique_ptr<TNotationPart> blank = partFrom({"-"});
        // Voice 0 is created empty, so the answer measure has a voice with no events.
        blank->measureAt(0)->voice(0);
        TNotationCompareResult shown;
        QVERIFY(!blank->compareVoice(*e, 0, shown));
        // Each of the three expected events counts as a rhythm error, and the expected part's
        // event 1 is highlighted, so marks land on the expected side too.
        QCOMPARE(shown.rhythmErrors, 3);
        QVERIFY(e->measureAt(0)->voiceAt(0)->event(1)->highlighted);
    }

    void perNoteWithFixedNotes()
    {
        std::unique_ptr<TNotationPart> a = partFrom({"4C5+E5+G5 4D5 2E5"});
        // The chord's first note is fixed, and with editableOnly it is left out of the count.
        a->measureAt(0)->voiceAt(0)->event(0)->note(0)->editable = false;
        std::unique_ptr<TNotationPart> e = partFrom({"4C5+E5+G5 4D5 2E5"});
        TNotationCompareResult r;
        r.perNoteScoring = true;
        r.countNotes = true;
        r.editableOnly = true;
        QVERIFY(a->compareVoice(*e, 0, r));
        QCOMPARE(r.expectedEvents, 3);
        // Trace: 3 + 1 + 1 = 5 notes, minus the one fixed note, gives 4. All 3 events are still
        // expected.
        QCOMPARE(r.totalNotes, 4);
        QCOMPARE(r.noteErrors, 0);
    }

    void beamsAndHighlights()
    {
        // These specs give durations only: four eighths and a half.
        std::unique_ptr<TNotationPart> a = partFrom({"8 8 8 8 2"});
        std::unique_ptr<TNotationPart> e = partFrom({"8 8 8 8 2"});
        // Beams expected events 0 to 3, while the answer stays unbeamed.
        e->measureAt(0)->voiceAt(0)->beamRun(0, 0, 3, 8);
        TNotationBeamTally tally;
        // Trace: the four beamed eighths disagree, giving wrong 4, and the half note agrees,
        // giving matched 1.
        QVERIFY(!a->beamsMatch(*e, 0, tally));
        QCOMPARE(tally.wrong, 4);
        QCOMPARE(tally.matched, 1);
        std::unique_ptr<TNotationPart> shorter = partFrom({"8 8 2."});
        TNotationBeamTally other;
        other.markErrors = false;
        // With a different event layout, the check fails and every tally stays 0.
        QVERIFY(!shorter->beamsMatch(*e, 0, other));
        QCOMPARE(other.wrong + other.matched + other.extra, 0);

        TNotationMarkTally marks;
        std::unique_ptr<TNotationPart> twoBars = partFrom({"1C5", "1C5"});
        // Two measures against one: highlightsMatch fails and sets notComparable.
        QVERIFY(!twoBars->highlightsMatch(*e, marks));
        QVERIFY(marks.notComparable);
        TNotationMarkTally voiceMarks;
        std::unique_ptr<TNotationPart> same = partFrom({"8 8 8 8 2"});
        std::unique_ptr<TNotationPart> plain = partFrom({"8 8 8 8 2"});
        same->measureAt(0)->voiceAt(0)->event(1)->highlighted = true;
        // One highlighted event with no partner in the plain part counts as one extra, and the
        // voices stay comparable.
        QVERIFY(!same->highlightsMatchVoice(*plain, 0, voiceMarks));
        QCOMPARE(voiceMarks.extra, 1);
        QVERIFY(!voiceMarks.notComparable);
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationPart);
#include "tst_notationpart.moc"
