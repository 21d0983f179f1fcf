// A voice: event times with tuplets, copying and splitting with beams kept inside the copy, rest filling,
// percussive conversion, layout preparation; automatic beaming and tuplet groups; beam editing.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationmeasure.h"
#include "notation/notationprompt.h"
#include "notation/notationvoice.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// Parses a comma-separated grouping such as "3,3" into {3, 3}. Empty parts are skipped, so ""
// gives an empty list and "2,,2" gives {2, 2}. A non-numeric part becomes 0 through toInt.
QList<int> groupingOf(const QString &text)
{
    QList<int> list;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list << part.toInt();
    return list;
}

// Automatic beams of a spec under a time signature and beam grouping.
std::unique_ptr<TNotationVoice> beamed(const QString &spec, int timeSig, const QString &grouping)
{
    std::unique_ptr<TNotationVoice> v(voiceFrom(spec));
    // The unit class comes from the time signature's unit, and its comparison with 3 is passed as
    // numberBeamGroups' flag. numberBeamGroups runs before autoBeam, and both get the same parsed
    // grouping.
    const int unitClass = beatUnitClassOf(timeSigUnit(timeSig));
    v->numberBeamGroups(unitClass == 3, groupingOf(grouping));
    v->autoBeam(timeSig, unitClass, groupingOf(grouping));
    return v;
}

QString positionsText(const TNotationVoice &v)
{
    // One group position name per event in voice order, joined by single spaces, e.g. "Start
    // Middle End None".
    QStringList list;
    for (int i = 0; i < v.eventCount(); ++i)
        list << groupPositionText(v.event(i)->tupletPosition);
    return list.join(QLatin1Char(' '));
}

} // namespace

// Each private slot is one test function; every *_data slot supplies the rows that the slot of the
// same name fetches with QFETCH.
class TestNotationVoice : public QObject
{
    Q_OBJECT
private slots:
    // One metrics scope is created before the first test function and kept until cleanupTestCase,
    // so it is in place for every test below.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    void times_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << "" << "" << 0;
        // Triplet eighths take 2/3 of 1200, so 800 each; the quarter then starts at 2400 and the
        // voice ends at 4800.
        QTest::newRow("triplets then a quarter") << "8t3:2/8 8t3:2/8 8t3:2/8 4" << "0 800 1600 2400" << 4800;
        // A septuplet sixteenth is 600*4/7, truncated to 342. Seven of them reach only 2394, yet
        // the quarter must start at 2400, so the group is checked to end at its full span of four
        // sixteenths.
        QTest::newRow("septuplet ends at its span")
            << "16t7:4/16 16t7:4/16 16t7:4/16 16t7:4/16 16t7:4/16 16t7:4/16 16t7:4/16 4"
            << "0 342 684 1026 1368 1710 2052 2400" << 4800;
        // 3600 for the dotted quarter plus 1200 plus 4800 gives the length 9600.
        QTest::newRow("dotted") << "4. 8 2" << "0 3600 4800" << 9600;
    }
    void times()
    {
        QFETCH(QString, spec);
        QFETCH(QString, times);
        QFETCH(int, length);
        std::unique_ptr<TNotationVoice> v(voiceFrom(spec));
        // updateEventTimes returns the voice length, and endTick must then report the same value.
        QCOMPARE(v->updateEventTimes(), length);
        QCOMPARE(timesText(*v), times);
        QCOMPARE(v->endTick(), length);
    }

    void queries()
    {
        std::unique_ptr<TNotationVoice> empty(voiceFrom(""));
        // An empty voice maps any tick to -1 and ends at 0.
        QCOMPARE(empty->eventIndexAt(0), -1);
        QCOMPARE(empty->endTick(), 0);
        // Event starts are 0, 2400, 3600 and 4800, and the voice ends at 9600.
        std::unique_ptr<TNotationVoice> v(voiceFrom("4 8r 8 2r"));
        QCOMPARE(v->eventIndexAt(0), 0);
        QCOMPARE(v->eventIndexAt(2399), 0);
        // Each event covers its start up to but not including the next start, and the end tick
        // itself belongs to no event.
        QCOMPARE(v->eventIndexAt(2400), 1);
        QCOMPARE(v->eventIndexAt(9600), -1);
        // The shortest length is an eighth's 1200; restTicks adds 1200 for the eighth rest and
        // 4800 for the half rest.
        QCOMPARE(v->shortestLength(), 1200);
        QCOMPARE(v->restTicks(), 6000);
        int next = 0;
        // The eighth rest and the eighth together match quarter value 4, and next is set to 3, the
        // index after the span.
        QVERIFY(v->spanMatchesValue(1, 3, 4, 0, next));
        QCOMPARE(next, 3);
        // 3000 ticks match no span from event 0, since the event boundaries fall at 2400, 3600 and
        // 4800.
        QVERIFY(!v->spanMatchesTicks(0, 3, 3000, next));
        // hasMixedEditable is true only when editable and non-editable events are both present.
        // All editable gives false, one cleared flag gives true, and a lone non-editable event
        // gives false.
        QVERIFY(!v->hasMixedEditable());
        v->event(2)->editable = false;
        QVERIFY(v->hasMixedEditable());
        std::unique_ptr<TNotationVoice> one(voiceFrom("4"));
        one->event(0)->editable = false;
        QVERIFY(!one->hasMixedEditable());
        std::unique_ptr<TNotationVoice> chords(voiceFrom("4C5 4C5+E5 4C5+E5+G5"));
        int index = -1;
        // Event 1 is the first with more than one note; editableNoteCount counts 1 + 2 + 3 = 6
        // notes.
        QVERIFY(chords->firstChordIndex(index));
        QCOMPARE(index, 1);
        QCOMPARE(chords->editableNoteCount(), 6);
    }

    void moveAndSplit()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("4C5 4D5 4E5 4F5"));
        TNotationVoice target;
        // 4800 is the third quarter's start: the last two events move to target, and the call
        // returns 4800.
        QCOMPARE(v->moveEventsTo(&target, 2400 * 2, false), 4800);
        QCOMPARE(voiceText(*v), QStringLiteral("4C5 4D5"));
        QCOMPARE(voiceText(target), QStringLiteral("4E5 4F5"));
        std::unique_ptr<TNotationVoice> w(voiceFrom("8 8 8 8 2"));
        // A beam link is set on both events: index 1 on the earlier event points forward, and
        // index 0 on the later event points back.
        w->event(1)->setBeam(1, 0, bsFull, bcNormal, w->event(2));
        w->event(2)->setBeam(0, 0, bsFull, bcNormal, w->event(1));
        // Events start at 0, 1200, 2400, 3600 and 4800. Splitting at 2400 keeps the first two here
        // and moves the rest into tail, rebased to start at 0.
        std::unique_ptr<TNotationVoice> tail(w->splitAt(2400, true));
        // The beam across the split is dropped on both sides.
        QCOMPARE(w->event(1)->beams[1][0].style, int(bsNone));
        QCOMPARE(tail->event(0)->beams[0][0].style, int(bsNone));
        // With its left beam gone, the tail's first eighth is given a flag.
        QVERIFY(tail->event(0)->hasFlag);
        QCOMPARE(timesText(*tail), QStringLiteral("0 1200 2400"));
    }

    void assignKeepsBeamsInsideTheCopy()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("8C5 8D5 4E5t3:2/4 4t3:2/4 4t3:2/4"));
        // Events 0 and 1 are beamed in the highlight colour, and event 1 also carries a broken
        // second-level stub with no partner.
        v->event(0)->setBeam(1, 0, bsFull, bcHighlight, v->event(1));
        v->event(1)->setBeam(0, 0, bsFull, bcNormal, v->event(0));
        v->event(1)->setBeam(0, 1, bsBroken, bcNormal, nullptr);
        v->stemDirection = sdDown;
        // The copy keeps the voice's stem direction and beam colours and styles. Every beam
        // partner and tupletEnd is re-pointed at the copy's own events rather than the source's.
        std::unique_ptr<TNotationVoice> copy(v->clone(true));
        QCOMPARE(copy->stemDirection, int(sdDown));
        QCOMPARE(copy->event(0)->beams[1][0].other, copy->event(1));
        QCOMPARE(copy->event(0)->beams[1][0].colour, int(bcHighlight));
        QCOMPARE(copy->event(1)->beams[0][0].other, copy->event(0));
        QCOMPARE(copy->event(1)->beams[0][1].style, int(bsBroken));
        QCOMPARE(copy->event(2)->tupletEnd, copy->event(4));
        // With the two further flags set, the copy carries no beams and no tuplet ends.
        std::unique_ptr<TNotationVoice> bare(v->clone(true, true, true));
        QCOMPARE(bare->event(0)->beams[1][0].style, int(bsNone));
        QCOMPARE(bare->event(2)->tupletEnd, nullptr);
    }

    void deletingAnEventDropsReferences()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("8 8 8"));
        v->event(0)->setBeam(1, 0, bsFull, bcNormal, v->event(1));
        v->event(1)->setBeam(0, 0, bsFull, bcNormal, v->event(0));
        // Deleting the beamed partner clears event 0's pointer to it and gives event 0 back its
        // flag.
        v->deleteEvent(1);
        QCOMPARE(v->event(0)->beams[1][0].other, nullptr);
        QVERIFY(v->event(0)->hasFlag);
    }

    void restFilling_data()
    {
        QTest::addColumn<int>("kind"); // 0 by grouping, 1 for a length
        // For kind 0, a is the bar's beat count; for kind 1, it is a tick length. In both cases,
        // code is the note value the beats are counted in.
        QTest::addColumn<int>("a");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("rests");
        QTest::addColumn<QString>("beats");
        QTest::newRow("6/8 by 3,3") << 0 << 6 << "3,3" << 8 << "4.r 4.r" << "1 4";
        QTest::newRow("4/4 by 2,2") << 0 << 4 << "2,2" << 4 << "2r 2r" << "1 3";
        QTest::newRow("3/4 by 3") << 0 << 3 << "3" << 4 << "2.r" << "1";
        // A single group of 1 repeats across all four beats, giving four quarter rests.
        QTest::newRow("cycling grouping") << 0 << 4 << "1" << 4 << "4r 4r 4r 4r" << "1 2 3 4";
        // Five eighths no value expresses: the longest values that fit, never a whole rest.
        QTest::newRow("5/8 in one group") << 0 << 5 << "5" << 8 << "2r 8r" << "1 5";
        // The bar has three quarter beats, so the second group of 2 is cut to the one remaining
        // beat: a half rest, then a quarter rest.
        QTest::newRow("grouping past the bar stops at its end") << 0 << 3 << "2,2" << 4 << "2r 4r" << "1 3";
        QTest::newRow("9600 in quarters") << 1 << 9600 << "" << 4 << "4r 4r 4r 4r" << "1 2 3 4";
        // 3600 is a quarter plus an eighth.
        QTest::newRow("3600 in quarters") << 1 << 3600 << "" << 4 << "4r 8r" << "1 2";
        // After one quarter, the 100 ticks that remain get no rest.
        QTest::newRow("2500 leaves 100") << 1 << 2500 << "" << 4 << "4r" << "1";
        // 1800 in eighths is an eighth (1200) plus a sixteenth (600).
        QTest::newRow("dotted-eighth length") << 1 << 1800 << "" << 8 << "8r 16r" << "1 2";
    }
    void restFilling()
    {
        QFETCH(int, kind);
        QFETCH(int, a);
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, rests);
        QFETCH(QString, beats);
        TNotationVoice v;
        v.stemDirection = sdUp;
        if (kind == 0)
            v.fillRestsByGrouping(a, text, code);
        else
            v.fillRests(a, code);
        QCOMPARE(voiceText(v), rests);
        QStringList beatNumbers;
        // Beat numbers count in units of code from 1, so in the 5/8 row the half rest at beat 1
        // puts the eighth rest at beat 5. Every filled rest also takes the voice's stem direction.
        for (int i = 0; i < v.eventCount(); ++i) {
            beatNumbers << QString::number(v.event(i)->beatNumber);
            QCOMPARE(v.event(i)->stemDirection, int(sdUp));
        }
        QCOMPARE(beatNumbers.join(QLatin1Char(' ')), beats);
    }

    void percussive()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("4C4+E4+G4 4r 2F6"));
        // A note is put on the rest so that the conversion can be checked to leave it with exactly
        // one note.
        v->event(1)->notes.addNote(TNoteNameClass::nnD, 4, false);
        v->stemDirection = sdUp;
        v->event(0)->stemDirection = sdDown;
        // The chord collapses to one C5, the F6 half also becomes C5, event 0 gets the percussion
        // clef, and its own stem direction returns to sdEither.
        v->makePercussive();
        QVERIFY(v->percussive);
        QCOMPARE(voiceText(*v), QStringLiteral("4C5 4r 2C5"));
        QCOMPARE(v->event(1)->noteCount(), 1);
        QCOMPARE(v->event(0)->clef, int(TClefTypeClass::ctPercussion));
        QCOMPARE(v->event(0)->stemDirection, int(sdEither));
    }

    void mergeMovesRhythmIntoRests()
    {
        // Here the rests start at 2400 (a quarter) and 4800 (a half).
        std::unique_ptr<TNotationVoice> first(voiceFrom("4C5 4r 2r"));
        std::unique_ptr<TNotationVoice> second(voiceFrom("4E5 4G5 8 8 4"));
        // The eighths and the last quarter find no rest of their length at their start.
        QCOMPARE(first->merge(second.get()), 3);
        // The E5 joins the C5 as a chord at tick 0, and the G5 takes the quarter rest at 2400. The
        // three events left unplaced are the returned count, and the half rest stays.
        QCOMPARE(voiceText(*first), QStringLiteral("4C5+E5 4G5 2r"));
    }

    void beatGroups()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("4 4 4 4"));
        for (int i = 0; i < 4; ++i)
            v->event(i)->beatNumber = i + 1;
        // Grouping {2, 2} puts beats 1 and 2 in group 1 and beats 3 and 4 in group 2.
        v->updateBeatGroups(QList<int>{2, 2});
        QStringList groups;
        for (int i = 0; i < 4; ++i)
            groups << QString::number(v->event(i)->beatGroup);
        QCOMPARE(groups.join(QLatin1Char(' ')), QStringLiteral("1 1 2 2"));
    }

    void prepareLayoutFillsDivisions()
    {
        // The tilde ties the first C5 to the second; the eighths start at 4800 and 6000, and the
        // rest at 7200.
        std::unique_ptr<TNotationVoice> v(voiceFrom("4C5~ 4C5 8D5 8E5 4r"));
        v->eventColour = Qt::blue;
        TNotationEventDivisionList divisions;
        TNotationAccidentalState key;
        key.reset(kkSharps, 1);
        // Every prepareLayout call on a voice in this file uses this same 4/4 setup: groupings {2,
        // 2} and {4, 4}, ts44, 1, 2400 and the same flags.
        v->prepareLayout(&divisions, TClefTypeClass::ctTreble, key, QList<int>{2, 2}, QList<int>{4, 4},
                         TTimeSigClass::ts44, 1, 2400, false, false, true, true, false);
        // One division per event. Only division 0 records the tie, and tieTarget links event 0 to
        // event 1.
        QCOMPARE(divisions.count(), 5);
        QVERIFY(divisions.division(0)->hasTie);
        QVERIFY(!divisions.division(1)->hasTie);
        QCOMPARE(v->event(0)->tieTarget, v->event(1));
        // The eighth at 4800 is beat 3 in quarters; the rest at 7200 is beat 4 and falls in beat
        // group 2.
        QCOMPARE(v->event(2)->beatNumber, 3);
        QCOMPARE(v->event(4)->beatGroup, 2);
        QCOMPARE(v->event(3)->normalColour, QColor(Qt::blue));
        QCOMPARE(v->event(3)->division, divisions.division(3));
        // Only the two eighths form a beamed run; tiesOut stays false because the voice ends on an
        // untied rest.
        QCOMPARE(runsText(*v), QStringLiteral("1,1,2,1"));
        QVERIFY(!v->tiesOut);
    }

    // ---- beaming --------------------------------------------------------------------------------

    void autoBeaming_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("runs");
        // The runs column lists run lengths in event order, with a lone event counted as a run of
        // 1.
        QTest::newRow("4/4 eight eighths") << "8 8 8 8 8 8 8 8" << int(TTimeSigClass::ts44) << "4,4" << "4,4";
        // The rest breaks the first beat group into two beamed eighths, the rest alone and the
        // fourth eighth alone; the second group stays at four.
        QTest::newRow("an eighth rest ends a run") << "8 8 8r 8 8 8 8 8" << int(TTimeSigClass::ts44) << "4,4"
                                                   << "2,1,1,4";
        QTest::newRow("3/4 six eighths in one group") << "8 8 8 8 8 8" << int(TTimeSigClass::ts34) << "6" << "6";
        // The quarter stands alone, and the four eighths form two pairs even under grouping 6.
        QTest::newRow("3/4 quarter and four eighths") << "4 8 8 8 8" << int(TTimeSigClass::ts34) << "6"
                                                      << "1,2,2";
        QTest::newRow("3/4 by beats") << "8 8 8 8 8 8" << int(TTimeSigClass::ts34) << "2,2,2" << "2,2,2";
        // With two sixteenth rests between the eighths, nothing is beamed.
        QTest::newRow("rests too many") << "8 16r 16r 8 2" << int(TTimeSigClass::ts44) << "4,4" << "1,1,1,1,1";
        // The two rests ending the first group join no run, so only the first two eighths are
        // beamed.
        QTest::newRow("trailing rests dropped") << "8 8 8r 8r 2" << int(TTimeSigClass::ts44) << "4,4" << "2,1,1,1";
        QTest::newRow("6/8 two groups") << "8 8 8 8 8 8" << int(TTimeSigClass::ts68) << "3,3" << "3,3";
        QTest::newRow("quarters never") << "4 4 4 4" << int(TTimeSigClass::ts44) << "4,4" << "1,1,1,1";
        // Eight sixteenths form two runs of four, one per quarter beat, and the half stands alone.
        QTest::newRow("sixteenths by beats") << "16 16 16 16 16 16 16 16 2" << int(TTimeSigClass::ts44) << "4,4"
                                             << "4,4,1";
        // The three triplet eighths stay in one run although grouping 2,2,2,2 would divide them;
        // the two eighths pair, and the half is alone.
        QTest::newRow("a triplet is never cut") << "8t3:2/8 8t3:2/8 8t3:2/8 8 8 2" << int(TTimeSigClass::ts44)
                                                << "2,2,2,2" << "3,2,1";
    }
    void autoBeaming()
    {
        QFETCH(QString, spec);
        QFETCH(int, timeSig);
        QFETCH(QString, grouping);
        QFETCH(QString, runs);
        auto v = beamed(spec, timeSig, grouping);
        QCOMPARE(runsText(*v), runs);
    }

    void secondaryBeams_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("beams");
        // Each event is written as left|right, three levels a side, with f, b and n for full,
        // broken and no beam. Here each sixteenth carries a second-level stub on its left, facing
        // its dotted eighth.
        QTest::newRow("2/4 dotted pairs with stubs")
            << "8. 16 8. 16" << int(TTimeSigClass::ts24) << "2,2" << "nnn|fnn fbn|nnn nnn|fnn fbn|nnn";
        QTest::newRow("four sixteenths") << "16 16 16 16 2." << int(TTimeSigClass::ts44) << "4,4"
                                         << "nnn|ffn ffn|ffn ffn|ffn ffn|nnn nnn|nnn";
        QTest::newRow("eighth and two sixteenths") << "8 16 16 2." << int(TTimeSigClass::ts44) << "4,4"
                                                   << "nnn|fnn fnn|ffn ffn|nnn nnn|nnn";
        // The middle eighth takes only the primary beam, so each sixteenth gets a stub facing it:
        // on the right of the first, on the left of the last.
        QTest::newRow("sixteenth, eighth, sixteenth") << "16 8 16 2." << int(TTimeSigClass::ts44) << "4,4"
                                                      << "nnn|fbn fnn|fnn fbn|nnn nnn|nnn";
        // Thirty-seconds are joined on all three levels.
        QTest::newRow("thirty-seconds") << "32 32 32 32 4. 2" << int(TTimeSigClass::ts44) << "4,4"
                                        << "nnn|fff fff|fff fff|fff fff|nnn nnn|nnn nnn|nnn";
    }
    void secondaryBeams()
    {
        QFETCH(QString, spec);
        QFETCH(int, timeSig);
        QFETCH(QString, grouping);
        QFETCH(QString, beams);
        auto v = beamed(spec, timeSig, grouping);
        QCOMPARE(beamText(*v), beams);
        // An event of eighth value or shorter (code 8 and up) has a flag exactly when it has no
        // beam on either side; longer values never have one.
        for (int i = 0; i < v->eventCount(); ++i)
            QCOMPARE(v->event(i)->hasFlag, v->event(i)->duration >= 8 && !v->event(i)->hasBeam(0)
                                               && !v->event(i)->hasBeam(1));
    }

    void beamedGroupSharesOneStemDirection()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("8C5 8A6 8E5 8 2"));
        TNotationEventDivisionList divisions;
        TNotationAccidentalState key;
        v->prepareLayout(&divisions, TClefTypeClass::ctTreble, key, QList<int>{2, 2}, QList<int>{4, 4},
                         TTimeSigClass::ts44, 1, 2400, false, false, true, true, false);
        // The four eighths form one run, and the half stands alone.
        QCOMPARE(runsText(*v), QStringLiteral("4,1"));
        // C5 30, A6 -30, E5 20, B5 0: the average lies on or below the middle line, so the stems go up to one
        // beam line 34 beyond the highest note.
        const int beamY = -30 - 34;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(v->event(i)->drawnStemDirection, int(sdUp));
            QCOMPARE(v->event(i)->stem.y1, beamY);
        }
        // groupStemsUp agrees with the computed up direction until the voice's stem direction is
        // forced down, after which it reports false for the same events.
        QVERIFY(v->groupStemsUp(0, 3));
        v->stemDirection = sdDown;
        QVERIFY(!v->groupStemsUp(0, 3));

        // A rest inside a run records the beam line.
        std::unique_ptr<TNotationVoice> withRest(voiceFrom("8C5 8r 8A6"));
        // Each event is laid out on its own so that beamRun can be called directly on events 0 to
        // 2.
        for (int i = 0; i < 3; ++i)
            withRest->event(i)->prepareLayout(false, true, true, false);
        withRest->beamRun(0, 0, 2, 8);
        // The rest takes the beam line -64 as its stem offset and the up direction, and the A6 at
        // -30 gets a stem of 34 to reach -64.
        QCOMPARE(withRest->event(1)->stemOffset.y, -64);
        QCOMPARE(withRest->event(1)->drawnStemDirection, int(sdUp));
        QCOMPARE(withRest->event(2)->stemLength, 34);
    }

    void stemSideLevels_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("level");
        QTest::newRow("up, on the end") << -40 << int(sdUp) << 0;
        QTest::newRow("up, second band") << -33 << int(sdUp) << 1;
        QTest::newRow("up, third band") << -23 << int(sdUp) << 2;
        QTest::newRow("up, beyond") << -22 << int(sdUp) << -1;
        QTest::newRow("up, above the end") << -41 << int(sdUp) << -1;
        QTest::newRow("down, on the end") << 40 << int(sdDown) << 0;
        QTest::newRow("down, second band") << 33 << int(sdDown) << 1;
        QTest::newRow("down, beyond") << 22 << int(sdDown) << -1;
    }
    void stemSideLevels()
    {
        QFETCH(int, y);
        QFETCH(int, direction);
        QFETCH(int, level);
        // The stem end is -40 for up stems and +40 for down stems. Level 0 lies at the end itself,
        // with -33 at level 1 and -23 at level 2; -22 and any point past the end, such as -41,
        // give -1. The down rows mirror these.
        QCOMPARE(TNotationVoice::stemSideLevel(y, -40 * (direction == sdUp ? 1 : -1), direction), level);
    }

    // ---- tuplets --------------------------------------------------------------------------------

    void tupletGroups()
    {
        // The first three triplet eighths fill one group, and the fourth stands alone as Only in
        // group 2. The quarter has no tuplet, and the lone quintuplet sixteenth is group 3.
        std::unique_ptr<TNotationVoice> v(voiceFrom("8t3:2/8 8t3:2/8 8t3:2/8 8t3:2/8 4 16t5:4/16"));
        QCOMPARE(positionsText(*v), QStringLiteral("Start Middle End Only None Only"));
        QCOMPARE(v->event(0)->tupletEnd, v->event(2));
        QCOMPARE(v->event(3)->tupletGroup, 2);
        QCOMPARE(v->event(5)->tupletGroup, 3);

        // Layout-time grouping: a Start without an End closes at its last Middle.
        std::unique_ptr<TNotationVoice> open(voiceFrom("8t3:2/8 8t3:2/8 8t3:2/8 8"));
        open->event(0)->tupletPosition = gpStart;
        open->event(1)->tupletPosition = gpMiddle;
        open->event(2)->tupletPosition = gpMiddle;
        // autoTuplets closes the open group at its last Middle and sets tupletBracket and
        // tupletEnd for it.
        open->autoTuplets();
        QCOMPARE(positionsText(*open), QStringLiteral("Start Middle End None"));
        QCOMPARE(open->event(0)->tupletBracket, 3);
        QCOMPARE(open->event(0)->tupletEnd, open->event(2));
        std::unique_ptr<TNotationVoice> lone(voiceFrom("8t3:2/8 4"));
        lone->event(0)->tupletPosition = gpStart;
        // A Start with nothing after it becomes Only, with bracket value 1.
        lone->autoTuplets();
        QCOMPARE(positionsText(*lone), QStringLiteral("Only None"));
        QCOMPARE(lone->event(0)->tupletBracket, 1);
    }

    void sextupletSplitsIntoTwoTriplets()
    {
        // Six sextuplet sixteenths of 600*4/6 = 400 ticks each fill one quarter.
        std::unique_ptr<TNotationVoice> v(voiceFrom("16t6:4/16 16t6:4/16 16t6:4/16 16t6:4/16 16t6:4/16 16t6:4/16 4"));
        QCOMPARE(positionsText(*v), QStringLiteral("Start Middle Middle Middle Middle End None"));
        // autoTuplets splits the sextuplet into two triplets, groups 1 and 2, each with base 32,
        // and no event time moves.
        v->autoTuplets();
        QCOMPARE(positionsText(*v), QStringLiteral("Start Middle End Start Middle End None"));
        QStringList groups;
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(v->event(i)->tupletBase, 32);
            groups << QString::number(v->event(i)->tupletGroup);
        }
        QCOMPARE(groups.join(QLatin1Char(' ')), QStringLiteral("1 1 1 2 2 2"));
        QCOMPARE(timesText(*v), QStringLiteral("0 400 800 1200 1600 2000 2400"));
        QCOMPARE(v->event(3)->tupletEnd, v->event(5));
    }

    void tupletNumbersAndBrackets()
    {
        std::unique_ptr<TNotationVoice> beamedGroup(voiceFrom("8t3:2/8 8t3:2/8 8t3:2/8 4 2"));
        std::unique_ptr<TNotationVoice> unbeamed(voiceFrom("4t3:2/4 4t3:2/4 4t3:2/4 2"));
        TNotationAccidentalState key;
        // Both voices get the same layout before their tuplet texts are compared.
        for (TNotationVoice *v : {beamedGroup.get(), unbeamed.get()}) {
            TNotationEventDivisionList divisions;
            v->prepareLayout(&divisions, TClefTypeClass::ctTreble, key, QList<int>{2, 2}, QList<int>{4, 4},
                             TTimeSigClass::ts44, 1, 2400, false, false, true, true, false);
        }
        // Beamed throughout: the number over the stems, 5 beyond the first stem's end.
        const TNotationEvent *first = beamedGroup->event(0);
        QCOMPARE(first->tupletBracket, 2);
        QCOMPARE(first->tupletText.textKind, int(tkTupletAbove));
        QCOMPARE(first->tupletText.y, first->stem.y1 - 5);
        // Not beamed: a bracket above the up stems at the group's top extent.
        const TNotationEvent *start = unbeamed->event(0);
        QCOMPARE(start->tupletBracket, 3);
        QCOMPARE(start->tupletText.textKind, int(tkTupletAbove));
        QCOMPARE(start->tupletText.y, -39);
        // The text also starts at the first stem's x.
        QCOMPARE(start->tupletText.x, start->stemOffset.x);
    }

    // ---- beam editing ---------------------------------------------------------------------------

    void easyEditRemovesAndRestoresBeams()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        // Measure and bar are both set to 2/4 before the voice is filled, and layout joins the two
        // sixteenths on both levels.
        measure.timeSigCode = TTimeSigClass::ts24;
        bar.timeSigCode = TTimeSigClass::ts24;
        fillVoice(*measure.voice(0), QStringLiteral("16 16 8r 4r"));
        bar.addMeasure(&measure);
        // The measure is laid out before the bar, and the bar's layout sets the positions the
        // pointer coordinates below are built from.
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        TNotationVoice *v = measure.voiceAt(0);
        QCOMPARE(beamText(*v), QStringLiteral("nnn|ffn ffn|nnn nnn|nnn nnn|nnn"));
        const TNotationEvent *left = v->event(0);
        const TNotationEvent *right = v->event(1);
        // Stem x in the coordinates the preview takes: the division's position plus the event's
        // stem offset.
        const int stemLeft = left->division->position.x + left->stemOffset.x;
        const int stemRight = right->division->position.x + right->stemOffset.x;
        TNotationPrompt prompt;
        // Pointing midway between already joined stems at the beam line previews a deletion: both
        // levels turn bcDeleting, and both events are linked to the prompt.
        QVERIFY(v->previewBeamEasy(midpoint(stemLeft, stemRight), left->stem.y1, nullptr, &prompt));
        QCOMPARE(left->beams[1][0].colour, int(bcDeleting));
        QCOMPARE(left->beams[1][1].colour, int(bcDeleting));
        QVERIFY(left->promptLinked[1] && right->promptLinked[0]);
        // A pointer far from the stems' end previews nothing.
        TNotationPrompt far;
        QVERIFY(!v->previewBeamEasy(midpoint(stemLeft, stemRight), left->stem.y1 + 60, nullptr, &far));
        // Committing that prompt removes both levels, gives both events their flags back and
        // clears the prompt link.
        QVERIFY(v->commitBeamEditEasy(nullptr, &prompt));
        QCOMPARE(beamText(*v), QStringLiteral("nnn|nnn nnn|nnn nnn|nnn nnn|nnn"));
        QVERIFY(v->event(0)->hasFlag && v->event(1)->hasFlag);
        QVERIFY(!v->event(0)->promptLinked[1]);

        // Joining them again: the primary beam and, both being sixteenths, the secondary one.
        TNotationPrompt again;
        QVERIFY(v->previewBeamEasy(midpoint(stemLeft, stemRight), left->stem.y1, nullptr, &again));
        QCOMPARE(left->beams[1][0].colour, int(bcPrompt));
        QVERIFY(v->commitBeamEditEasy(nullptr, &again));
        // The commit restores both levels, and the first event loses its flag again.
        QCOMPARE(beamText(*v), QStringLiteral("nnn|ffn ffn|nnn nnn|nnn nnn|nnn"));
        QVERIFY(!v->event(0)->hasFlag);
    }

    void hardEditJoinsAndStubs()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        fillVoice(*measure.voice(0), QStringLiteral("8 4 8 2"));
        bar.addMeasure(&measure);
        measure.prepareLayout(false, false, false, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        TNotationVoice *v = measure.voiceAt(0);
        // The eighth at event 0 and the quarter at event 1 are the pair edited below.
        const TNotationEvent *a = v->event(0);
        const TNotationEvent *b = v->event(1);
        const int stemA = a->division->position.x + a->stemOffset.x;
        const int stemB = b->division->position.x + b->stemOffset.x;
        TNotationPrompt prompt;
        // Half-way between the stems on the primary band: a Full beam.
        QVERIFY(v->previewBeamHard(midpoint(stemA, stemB), a->stem.y1 + 1, &prompt));
        QCOMPARE(a->beams[1][0].style, int(bsFull));
        QCOMPARE(a->beams[1][0].colour, int(bcPrompt));
        // The commit turns the prompt colour into bcNormal; only the first two events' text is
        // compared.
        QVERIFY(v->commitBeamEditHard(&prompt));
        QCOMPARE(beamText(*v).section(QLatin1Char(' '), 0, 1), QStringLiteral("nnn|fnn fnn|nnn"));
        QCOMPARE(v->event(0)->beams[1][0].colour, int(bcNormal));
        // Close to the left stem on the second band: a stub on its right side.
        TNotationPrompt stub;
        QVERIFY(v->previewBeamHard(stemA + 3, a->stem.y1 + 7, &stub));
        QVERIFY(v->commitBeamEditHard(&stub));
        QCOMPARE(v->event(0)->beams[1][1].style, int(bsBroken));
        // Clicking the same place again removes the stub.
        TNotationPrompt remove;
        // A preview at the spot of an existing stub marks it bcDeleting instead of adding another.
        QVERIFY(v->previewBeamHard(stemA + 3, a->stem.y1 + 7, &remove));
        QCOMPARE(v->event(0)->beams[1][1].colour, int(bcDeleting));
        QVERIFY(v->commitBeamEditHard(&remove));
        QCOMPARE(v->event(0)->beams[1][1].style, int(bsNone));
    }

    void normalisationJoinsSixteenths()
    {
        std::unique_ptr<TNotationVoice> v(voiceFrom("16 16 8 2."));
        // Times are updated before the beams are linked by hand.
        v->updateEventTimes();
        v->event(0)->setBeam(1, 0, bsFull, bcNormal, v->event(1));
        v->event(1)->setBeam(0, 0, bsFull, bcNormal, v->event(0));
        v->event(1)->setBeam(1, 0, bsFull, bcNormal, v->event(2));
        v->event(2)->setBeam(0, 0, bsFull, bcNormal, v->event(1));
        // The hand-set links join all three events on the primary level, give the sixteenths no
        // secondary beam and give the eighth a stub.
        v->event(2)->setBeam(0, 1, bsBroken, bcNormal, nullptr);
        // Normalising adds the second level between the two sixteenths and drops the eighth's
        // stub, keeping the primary beam across all three.
        v->normaliseBeams(nullptr);
        QCOMPARE(beamText(*v), QStringLiteral("nnn|ffn ffn|fnn fnn|nnn nnn|nnn"));
    }

private:
    // Null outside the span from initTestCase to cleanupTestCase.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationVoice);
#include "tst_notationvoice.moc"
