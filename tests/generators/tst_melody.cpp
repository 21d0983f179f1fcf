// Melodies: degrees with octaves, notes, bars and positions; the melody data and its supplied rows;
// the melody generator checked over many seeds against rules re-implemented here, its error texts,
// anacrusis patterns and note changes.
#include "tests/support/dbtestutil.h"
#include "tests/support/testmain.h"
#include "tests/generators/generatorfixture.h"
#include "tests/support/midicsv.h"

#include "core/random.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/rhythmletters.h"
#include "soundmidi/smf.h"
#include "generators/melody.h"
#include "generators/rhythmgenerator.h"
#include "theory/interval.h"

#include <QSet>
#include <QtTest/QTest>

#include <cmath>
#include <memory>

namespace melody_test {

// Semitones above the tonic for major degrees 1 to 7, indexed by scaleDegree - 1. Degree 5 reads
// index 4 and gives 7.
const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
// The harmonic minor table. Degree 7 is 11, the raised leading note, which matches the accidental
// 1 that suppliedNoteSets expects on degree 7 of every harmonic-minor set.
const int minorScale[7] = {0, 2, 3, 5, 7, 8, 11};

// Semitone number of a degree in octave in C major or C harmonic minor.
int pitchOf(const TMel_ScaDeg &d, bool minor)
{
    // The accidental is ignored and only degrees 1 to 7 index the table. Degree 7 in octave 4 in
    // major gives 48 + 11 = 59, and the tonic in octave 5 gives 60, so those two are one semitone
    // apart.
    return 12 * d.octave + (minor ? minorScale : majorScale)[d.scaleDegree - 1];
}

// Each note's length comes from a TMidiPlayNote rather than from the bar's integer ticks(). A
// triplet group therefore adds up to its full length instead of to rounded parts (offsets shows a
// single triplet as 85). Callers compare this sum with barTicks within 1e-6.
double exactTicks(const TMel_NoteList &bar)
{
    double total = 0;
    for (const TMel_Note *n : bar.items) {
        TMidiPlayNote p(n->duration);
        total += p.exactTicks();
    }
    return total;
}

// Used to feed sameDurations, which compares one bar's notes against another bar's duration list.
QList<TDuration> durationsOf(const TMel_NoteList &bar)
{
    QList<TDuration> list;
    for (const TMel_Note *n : bar.items)
        list << n->duration;
    return list;
}

// Builds a bar list from rhythm letters, one text per bar.
void setBars(TMel_BarList &bars, const QStringList &rhythms)
{
    // The list is emptied first, so it ends up holding exactly one bar per rhythm text, in order.
    bars.clear();
    for (const QString &r : rhythms)
        bars.appendRhythm(r);
}

// Hands out (degree, octave) pairs to notes in order across all bars, rests included, always with
// accidental 0. Once the pairs run out, the remaining notes keep whatever degree they had. In
// ruleTable, "1:5 4:5" fills the first two notes of "CCCC" and leaves notes 3 and 4 unset.
void setDegrees(TMel_BarList &bars, const QList<QPair<int, int>> &degrees)
{
    int i = 0;
    for (TMel_NoteList *bar : bars)
        for (TMel_Note *n : bar->items)
            if (i < degrees.size()) {
                n->scaDeg = TMel_ScaDeg(degrees.at(i).first, 0, degrees.at(i).second);
                ++i;
            }
}

// The melodic rules of the note pass, written out again: the number of the first broken rule for
// candidate x after p (with n before p), 0 when none; degree numbers and pitches decide direction.
int independentRuleBreak(const TMel_ScaDeg *n, const TMel_ScaDeg &p, const TMel_ScaDeg &x, bool minor, int maxSemitones)
{
    // Absolute pitches of the previous note p and the candidate x decide every direction and leap
    // below. Degree numbers alone would not, because a move from 7 to 1 can go either way.
    const int pp = pitchOf(p, minor), px = pitchOf(x, minor);
    // The direction of the move p to x: +1 up, -1 down, 0 for a repeat.
    const int up = px > pp ? 1 : (px < pp ? -1 : 0);
    const int np = n ? pitchOf(*n, minor) : 0;
    // The direction of the move n to p. Without n it is 0, so every rule that needs an earlier
    // move stays unbroken.
    const int nUp = n ? (pp > np ? 1 : (pp < np ? -1 : 0)) : 0;
    // leap1 is the size of the move n to p in semitones, and leap2 the size of p to x. With no n,
    // leap1 is 0.
    const int leap1 = n ? std::abs(pp - np) : 0;
    const int leap2 = std::abs(px - pp);
    // A second is 1 or 2 semitones and a third 3 or 4, so both minor and major sizes count.
    auto second = [](int s) { return s == 1 || s == 2; };
    auto third = [](int s) { return s == 3 || s == 4; };
    // Direction 0 steps up and 1 steps down, as the stepping rows show: 7 in octave 5 stepped with
    // 0 gives 1 in octave 6.
    auto stepFrom = [&](const TMel_ScaDeg &d, int direction) {
        return TMel_ScaDeg::stepped(d, minor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor, direction);
    };
    // Equality of degree and octave only. The accidental is left out, so a raised 7 still matches
    // the 7 that stepFrom returns.
    auto is = [](const TMel_ScaDeg &a, const TMel_ScaDeg &b) {
        return a.scaleDegree == b.scaleDegree && a.octave == b.octave;
    };
    // N is 0 without n, which keeps rules 16 to 21, all keyed on N, from firing on the first move.
    const int P = p.scaleDegree, X = x.scaleDegree, N = n ? n->scaleDegree : 0;
    // The first broken rule in this order is returned, and the two tonalities check different
    // rules. For example, 9, 14 and 21 are only checked in major, while 4, 7, 8, 11, 13, 16, 17,
    // 19 and 20 are only checked in minor. In "too far", 1:5 to 1:6 is 12 semitones against a
    // limit of 7, so rule 3 wins before anything else is looked at.
    QList<int> order = minor ? QList<int>{3, 6, 10, 5, 12, 13, 4, 7, 11, 8, 18, 15, 17, 16, 19, 20}
                             : QList<int>{3, 6, 10, 12, 5, 9, 14, 15, 21, 18};
    for (int rule : order) {
        bool broken = false;
        switch (rule) {
        // The move p to x is larger than the level's largest interval.
        case 3: broken = leap2 > maxSemitones; break;
        // Rules 4 to 13 forbid set degree pairs p to x in a given direction. For example, in
        // "minor 2 down to 6", 2:5 to 6:4 falls and breaks rule 4.
        case 4: broken = P == 2 && X == 6 && up < 0; break;
        case 5: broken = P == 3 && X == 7 && up > 0; break;
        case 6: broken = P == 4 && X == 7 && up > 0; break;
        case 7: broken = P == 6 && X == 2 && up > 0; break;
        case 8: broken = P == 6 && X == 7 && up > 0; break;
        case 9: broken = P == 7 && X == 1 && up < 0; break;
        case 10: broken = P == 7 && X == 4 && up < 0; break;
        case 11: broken = P == 7 && X == 6 && up < 0; break;
        // Rule 12 has no direction check, so 7 to 3 breaks it whether the move rises or falls.
        case 12: broken = P == 7 && X == 3; break;
        case 13: broken = P == 7 && X == 4 && up > 0; break;
        // After a leap n to p of 7, 8, 9 or 12 semitones, x must turn back by a second or a third.
        // In "leap answered", 1:5 to 5:5 leaps 7 up, and 4:5 falls 2, which passes. In "leap not
        // answered", 6:5 rises, which breaks rule 14.
        case 14:
            broken = n && nUp != 0 && (leap1 == 7 || leap1 == 8 || leap1 == 9 || leap1 == 12)
                     && !(up == -nUp && (second(leap2) || third(leap2)));
            break;
        // Two moves in the same direction are refused unless one of them is a second, or they are
        // third + third, third + fourth (5) or fourth + third. Two repeats count as the same
        // direction (0 and 0): in "third repeat", 3 3 3 has both leaps 0 and breaks rule 15.
        case 15:
            broken = n && nUp == up && !second(leap1) && !second(leap2)
                     && !(third(leap1) && (third(leap2) || leap2 == 5)) && !(leap1 == 5 && third(leap2));
            break;
        // Rules 16 to 21 force the next note after certain moves n to p: x must be the step up (0)
        // or down (1) from p. In "major not 3 after 7-4", 7:5 to 4:6 rises, so x must be 3:6
        // stepped down from 4:6, and 5:6 breaks rule 21.
        case 16: broken = N == 2 && P == 6 && nUp > 0 && !is(x, stepFrom(p, 1)); break;
        case 17: broken = N == 3 && P == 7 && nUp < 0 && !is(x, stepFrom(p, 0)); break;
        case 18: broken = N == 4 && P == 7 && nUp < 0 && !is(x, stepFrom(p, 0)); break;
        case 19: broken = N == 6 && P == 2 && nUp < 0 && !is(x, stepFrom(p, 0)); break;
        case 20: broken = N == 6 && P == 7 && nUp > 0 && !is(x, stepFrom(p, 1)); break;
        case 21: broken = N == 7 && P == 4 && nUp > 0 && !is(x, stepFrom(p, 1)); break;
        default: break;
        }
        if (broken)
            return rule;
    }
    // No rule in this tonality's order was broken.
    return 0;
}

} // namespace melody_test

using namespace melody_test;

// ---- degrees, notes, bars -------------------------------------------------------------------------

class TestMelodyNotes : public QObject
{
    Q_OBJECT
private slots:
    // Loads the time signature table from a fresh test database into the shared TTimeSigData,
    // which fillsBar and the bar-length checks read. cleanupTestCase empties it again.
    void initTestCase()
    {
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db.open()));
    }
    void cleanupTestCase() { TTimeSigData::instance().clear(); }

    // Tonality is passed as an int cast to TTonality. Direction 0 steps up and 1 steps down. The
    // last two rows show that degree 0 or direction 2 give 0 for every field.
    void stepping_data()
    {
        QTest::addColumn<int>("tonality");
        QTest::addColumn<int>("degree");
        QTest::addColumn<int>("octave");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("toDegree");
        QTest::addColumn<int>("toAccidental");
        QTest::addColumn<int>("toOctave");
        // Stepping up from 7 wraps to 1 and raises the octave from 5 to 6. Row 159 is the reverse:
        // it lowers the octave to 4.
        QTest::newRow("major 7 up") << 1 << 7 << 5 << 0 << 1 << 0 << 6;
        QTest::newRow("major 1 down") << 1 << 1 << 5 << 1 << 7 << 0 << 4;
        // In tonality 2, both stepping down from 1 and stepping up from 6 land on 7 with
        // accidental 1.
        QTest::newRow("minor 1 down raised") << 2 << 1 << 5 << 1 << 7 << 1 << 4;
        QTest::newRow("minor 6 up raised") << 2 << 6 << 5 << 0 << 7 << 1 << 5;
        // Tonalities 4 and 5 skip degrees. Stepping up from 5 wraps straight to 1 in the next
        // octave, and stepping down from 1 lands on 5.
        QTest::newRow("pentatonic 5 up") << 5 << 5 << 5 << 0 << 1 << 0 << 6;
        QTest::newRow("pentatonic 1 down") << 4 << 1 << 5 << 1 << 5 << 0 << 4;
        QTest::newRow("no degree") << 1 << 0 << 5 << 0 << 0 << 0 << 0;
        QTest::newRow("bad direction") << 1 << 3 << 5 << 2 << 0 << 0 << 0;
    }
    void stepping()
    {
        QFETCH(int, tonality);
        QFETCH(int, degree);
        QFETCH(int, octave);
        QFETCH(int, direction);
        QFETCH(int, toDegree);
        QFETCH(int, toAccidental);
        QFETCH(int, toOctave);
        // Every start degree has accidental 0, so a result accidental of 1 comes from the stepping
        // alone.
        const TMel_ScaDeg s = TMel_ScaDeg::stepped(TMel_ScaDeg(degree, 0, octave), TTonality(tonality), direction);
        QCOMPARE(s.scaleDegree, toDegree);
        QCOMPARE(s.accidental, toAccidental);
        QCOMPARE(s.octave, toOctave);
    }

    // Results as asserted: compare gives 0 when the first degree is lower, 1 when it is higher,
    // and 3 for the same degree and octave with another accidental. text prefixes "+" in octave 6
    // and "-" in octave 4, and leaves octave 5 and octave 7 bare. maxIntervalName gives an empty
    // string for 11.
    void compareAndText()
    {
        const TMel_ScaDeg low(7, 0, 4), tonic(1, 0, 5);
        QCOMPARE(low.compare(tonic), 0);
        QCOMPARE(tonic.compare(low), 1);
        QCOMPARE(tonic.compare(TMel_ScaDeg(1, 1, 5)), 3);
        QCOMPARE(TMel_ScaDeg(3, 0, 6).text(), QStringLiteral("+3"));
        QCOMPARE(TMel_ScaDeg(5, 0, 4).text(), QStringLiteral("-5"));
        QCOMPARE(TMel_ScaDeg(1, 0, 5).text(), QStringLiteral("1"));
        QCOMPARE(TMel_ScaDeg(2, 0, 7).text(), QStringLiteral("2"));
        // 7:4 to 1:5 is one semitone in the default major key, and 1:5 to 5:5 names a perfect
        // fifth.
        QCOMPARE(low.semitonesTo(TKey::defaultMajor(), tonic), 1);
        QCOMPARE(tonic.intervalTo(TKey::defaultMajor(), TMel_ScaDeg(5, 0, 5)), TIntervalNameClass::intPer5);
        QCOMPARE(TMel_ScaDeg::maxIntervalName(5), QStringLiteral("Perfect 5th"));
        QCOMPARE(TMel_ScaDeg::maxIntervalName(11), QString());
        // isEqual takes a pointer and gives false for nullptr.
        QVERIFY(tonic.isEqual(&tonic));
        QVERIFY(!tonic.isEqual(nullptr));
    }

    // findDegree matches the degree number alone, while find needs degree and octave. From 1:5,
    // findStep with 0 finds 2:5 (index 2), but finds nothing with 1 because 7:4 is absent, and a
    // null start also finds nothing.
    void degreeLists()
    {
        TMel_ScaDegList list;
        list.append(new TMel_ScaDeg(5, 0, 4));
        list.append(new TMel_ScaDeg(1, 0, 5));
        list.append(new TMel_ScaDeg(2, 0, 5));
        QCOMPARE(list.findDegree(1)->octave, 5);
        QVERIFY(list.find(5, 4));
        QVERIFY(!list.find(5, 5));
        const TMel_ScaDeg from(1, 0, 5);
        QCOMPARE(list.findStep(TTonalityClass::tonMajor, 0, &from), list.at(2));
        QVERIFY(!list.findStep(TTonalityClass::tonMajor, 1, &from));
        QVERIFY(!list.findStep(TTonalityClass::tonMajor, 1, nullptr));
        // sameDegrees is equality of the degree-number sets, so missing, extra and empty lists all
        // fail. degreesWithin is a subset test, and an empty list lies within an empty one.
        QVERIFY(list.sameDegrees({1, 2, 5}));
        QVERIFY(!list.sameDegrees({1, 2}));
        QVERIFY(!list.sameDegrees({1, 2, 5, 6}));
        QVERIFY(!list.sameDegrees({}));
        QVERIFY(list.degreesWithin({1, 2, 5, 6}));
        QVERIFY(!list.degreesWithin({1, 2}));
        QVERIFY(TMel_ScaDegList().degreesWithin({}));
        // The copy constructor gives a non-owning list of the same three pointers.
        TMel_ScaDegList copy(list);
        QVERIFY(!copy.owning);
        QCOMPARE(copy.count(), 3);
    }

    // ticks is the integer total of the bar, with a crotchet "C" worth 256, so "CCC" is 768. fills
    // says whether that total makes exactly one bar of the time signature, checked both from the
    // bar and from the rhythm text.
    void barLengths_data()
    {
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<bool>("fills");
        QTest::newRow("triplet and crotchet") << "TTTC" << 512 << int(TTimeSigClass::ts24) << true;
        QTest::newRow("dotted") << "C.QM" << 1024 << int(TTimeSigClass::ts44) << true;
        QTest::newRow("short") << "CCC" << 768 << int(TTimeSigClass::ts44) << false;
        QTest::newRow("six-eight") << "C.C." << 768 << int(TTimeSigClass::ts68) << true;
        QTest::newRow("duplet") << "HHC." << 768 << int(TTimeSigClass::ts68) << true;
        // Lower-case letters are rests, and they still count towards the length: c 256 + C 256 + m
        // 512 = 1024, one 4/4 bar.
        QTest::newRow("rests count") << "cCm" << 1024 << int(TTimeSigClass::ts44) << true;
    }
    void barLengths()
    {
        QFETCH(QString, rhythm);
        QFETCH(int, ticks);
        QFETCH(int, timeSig);
        QFETCH(bool, fills);
        TMel_NoteList bar;
        // The second argument becomes each note's fragment number. New notes carry degree and
        // octave -1, no note name and pitch octave 5, which is how later code tells an unassigned
        // note.
        bar.appendRhythm(rhythm, 3);
        QCOMPARE(bar.ticks(), ticks);
        QCOMPARE(TMel_NoteList::fillsBar(TTimeSig(timeSig), bar), fills);
        QCOMPARE(TMel_NoteList::fillsBar(TTimeSig(timeSig), rhythm), fills);
        for (const TMel_Note *n : bar.items) {
            QCOMPARE(n->fragment, 3);
            QCOMPARE(n->scaDeg.scaleDegree, -1);
            QCOMPARE(n->scaDeg.octave, -1);
            QCOMPARE(n->pitch.noteName, TNoteNameClass::nnNone);
            QCOMPARE(n->pitch.octave, 5);
        }
    }

    // Positions are 1-based bar and note numbers, and TMel_Position() is the none position. The
    // bool says whether rests count. In "QqQq", nextNote from (2,1) skips the rest at (2,2). From
    // (3,1), prevNote gives (2,3) without rests but (2,4) with them. From (1,2), the only earlier
    // note is the rest c, so prevNote gives none.
    void navigation()
    {
        TMel_BarList bars;
        setBars(bars, {"cC", "QqQq", "M"});
        QCOMPARE(bars.nextPosition(TMel_Position(1, 2)), TMel_Position(2, 1));
        QCOMPARE(bars.nextNote(TMel_Position(2, 1), false), TMel_Position(2, 3));
        QCOMPARE(bars.nextNote(TMel_Position(3, 1), false), TMel_Position());
        QCOMPARE(bars.prevNote(TMel_Position(1, 2), false), TMel_Position());
        QCOMPARE(bars.prevNote(TMel_Position(3, 1), false), TMel_Position(2, 3));
        QCOMPARE(bars.prevNote(TMel_Position(3, 1), true), TMel_Position(2, 4));
        // prevPosition and nextPosition cross bar ends, and a bar number of 0 gives none.
        // Out-of-range and none positions give null notes and degrees.
        QCOMPARE(bars.prevPosition(TMel_Position(2, 1)), TMel_Position(1, 2));
        QVERIFY(bars.nextPosition(TMel_Position(0, 1)).isNone());
        QVERIFY(!bars.noteAt(TMel_Position(4, 1)));
        QVERIFY(!bars.scaDegAt(TMel_Position()));
        // Bars without notes are stepped over both ways.
        bars.insert(1, new TMel_NoteList);
        QCOMPARE(bars.nextPosition(TMel_Position(1, 2)), TMel_Position(3, 1));
        QCOMPARE(bars.prevPosition(TMel_Position(3, 1)), TMel_Position(1, 2));
        // The c and q rests make hasRest true. Triplet quavers appear only once "TTTC" is added.
        QVERIFY(bars.hasRest());
        QVERIFY(!bars.hasTripletQuaver());
        bars.appendRhythm("TTTC");
        QVERIFY(bars.hasTripletQuaver());
    }

    // Offsets count from the bar's start: C takes 0 to 256, and the second triplet starts at 256 +
    // 85. The note after the group starts at 512, the group's full end, not the sum of rounded
    // parts. A note number past the bar gives the bar's total, 768.
    void offsets()
    {
        TMel_BarList bars;
        setBars(bars, {"CTTTQQ"});
        QCOMPARE(bars.offsetInBar(1, 1), 0);
        QCOMPARE(bars.offsetInBar(1, 2), 256);
        QCOMPARE(bars.offsetInBar(1, 3), 256 + 85);
        QCOMPARE(bars.offsetInBar(1, 5), 512); // after the group, its end
        QCOMPARE(bars.offsetInBar(1, 6), 640);
        QCOMPARE(bars.offsetInBar(1, 99), 768);
    }

    // sameDurations compares this bar's notes with the start of the given list, so a five-note bar
    // matches the first five of six durations. The six-note bar fails against five, and a rest
    // never matches a note of the same length. An empty bar both matches an empty list and counts
    // as all rests.
    void sameDurations()
    {
        TMel_NoteList empty;
        QVERIFY(empty.sameDurations({}));
        TMel_NoteList bar;
        bar.appendRhythm("CqTTT");
        TMel_NoteList other;
        other.appendRhythm("CqTTTC");
        QVERIFY(bar.sameDurations(durationsOf(other)));
        QVERIFY(!other.sameDurations(durationsOf(bar)));
        TMel_NoteList rest;
        rest.appendRhythm("cqTTT");
        QVERIFY(!bar.sameDurations(durationsOf(rest)));
        QVERIFY(!bar.isAllRests());
        TMel_NoteList rests;
        rests.appendRhythm("cm");
        QVERIFY(rests.isAllRests());
        QVERIFY(empty.isAllRests());
    }

    // Constructed with false, the list shares the owner's note pointers. The default list makes
    // new notes with the same durations.
    void copiesShareOrCopy()
    {
        TMel_NoteList owner;
        owner.appendRhythm("CC");
        TMel_NoteList shared(false);
        shared.copyFrom(owner);
        QCOMPARE(shared.at(0), owner.at(0));
        TMel_NoteList copied;
        copied.copyFrom(owner);
        QVERIFY(copied.at(0) != owner.at(0));
        QCOMPARE(copied.at(0)->duration, owner.at(0)->duration);
    }

    // With a key, degrees are spelled in it: raised 7 in octave 4 of C minor is B, note 59, and 3
    // in octave 5 is E flat. The rest stays a rest. With a non-zero note number and no key, every
    // note plays that number on channel 10.
    void barPlayNotes()
    {
        TMel_NoteList bar;
        bar.appendRhythm("CcC");
        bar.at(0)->scaDeg = TMel_ScaDeg(7, 1, 4);
        bar.at(2)->scaDeg = TMel_ScaDeg(3, 0, 5);
        TMidiPlayNoteList pitched;
        const TKey cMinor = TKey::defaultMinor();
        bar.playNotes(pitched, 0, &cMinor);
        QCOMPARE(pitched.size(), 3);
        QCOMPARE(pitched.at(0).noteName, TNoteNameClass::nnB);
        QCOMPARE(pitched.at(0).noteNum, 59);
        QVERIFY(pitched.at(1).isRest());
        QCOMPARE(pitched.at(2).noteName, TNoteNameClass::nnEfl);
        TMidiPlayNoteList drum;
        bar.playNotes(drum, 38, nullptr);
        QCOMPARE(drum.at(0).noteNum, 38);
        QCOMPARE(drum.at(0).channel, 10);
    }
};

// ---- melody data and its supplied rows -------------------------------------------------------------

class TestMelodyData : public QObject
{
    Q_OBJECT
private:
    // Owns the loaded generator content between initTestCase and cleanupTestCase, and
    // melodyRhythms() and melodyNoteSets() are filled during that time. Resetting it ends that
    // data's use by this class.
    std::unique_ptr<velnor::test::GeneratorContent> content;

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    // Both global lists own their items. rows starts at -1 so the count is seen to be written. A
    // second load on the same connection reports no problems. Rows are one per rhythm plus, per
    // note set, one header row and one per degree.
    void loadsWithoutProblems()
    {
        QVERIFY2(content->melodyErrors.isEmpty(), qPrintable(content->melodyErrors.join('\n')));
        QVERIFY(melodyRhythms().owning);
        QVERIFY(melodyNoteSets().owning);
        QVERIFY(melodyRhythms().count() > 100);
        int rows = -1;
        const QStringList again = loadMelodyData(content->connection, rows);
        QVERIFY(again.isEmpty());
        int setRows = 0;
        for (const TMel_NoteSet *s : melodyNoteSets())
            setRows += 1 + s->degrees.count();
        QCOMPARE(rows, melodyRhythms().count() + setRows);
    }

    // Every regular and regular-end bar fills its bar; every anacrusis start is completed by an
    // anacrusis end of its time signature and level; the flags tell what the rhythm holds.
    void suppliedRhythmsFitTheirBars()
    {
        // Keys of the form "timeSig/level/type", checked after the loop for every supplied time
        // signature and levels 1 to 4.
        QSet<QString> levels;
        for (const TMel_RhythmFragment *f : melodyRhythms()) {
            const QString name = QStringLiteral("%1 %2").arg(f->melodyRhythmNum).arg(f->rhythm);
            QVERIFY2(f->timeSig != TTimeSigClass::tsNone, qPrintable(name));
            TMel_NoteList bar;
            bar.appendRhythm(f->rhythm);
            // Regular and regular-end bars must make the bar exactly. Both kinds of anacrusis
            // fragment must be shorter.
            const double barTicks = TTimeSigData::instance().item(f->timeSig).barTicks;
            if (f->rhythmType == mrtRegular || f->rhythmType == mrtRegularEnd)
                QVERIFY2(std::abs(exactTicks(bar) - barTicks) < 1e-6, qPrintable(name));
            else
                QVERIFY2(exactTicks(bar) < barTicks, qPrintable(name));
            // The bar after an anacrusis is a regular one, and its first note takes the downbeat.
            if (f->rhythmType == mrtRegular)
                QVERIFY2(!bar.at(0)->isRest(), qPrintable(name));
            // An anacrusis start of one to three notes must be completed by at least one anacrusis
            // end of the same time signature and level with no rest and no triplet quavers. The
            // two rhythm texts are joined and measured as one bar.
            if (f->rhythmType == mrtAnacrusisStart) {
                QVERIFY2(bar.count() >= 1 && bar.count() <= 3, qPrintable(name));
                bool completed = false;
                for (const TMel_RhythmFragment *end : melodyRhythms())
                    if (end->rhythmType == mrtAnacrusisEnd && end->timeSig == f->timeSig && end->rhythmLevel == f->rhythmLevel
                        && !end->rest && !end->tripletQuaver) {
                        TMel_NoteList both;
                        both.appendRhythm(f->rhythm + end->rhythm);
                        completed = completed || std::abs(exactTicks(both) - barTicks) < 1e-6;
                    }
                QVERIFY2(completed, qPrintable(name));
            }
            // The stored rest and tripletQuaver flags must agree with what the rhythm text holds.
            bool rest = false;
            for (const TMel_Note *n : bar.items)
                rest = rest || n->isRest();
            TMel_BarList one;
            one.appendRhythm(f->rhythm);
            QCOMPARE(f->rest, rest);
            QCOMPARE(f->tripletQuaver, one.hasTripletQuaver());
            // The levels key records which kinds of bar each time signature and level has.
            levels << QStringLiteral("%1/%2/%3").arg(f->timeSig).arg(f->rhythmLevel).arg(f->rhythmType);
        }
        // Levels 1 to 4 of each supplied time signature have every kind of bar.
        for (TTimeSig ts : {TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44, TTimeSigClass::ts68,
                            TTimeSigClass::ts98, TTimeSigClass::ts128})
            for (int level = 1; level <= 4; ++level)
                for (int type = 1; type <= 4; ++type)
                    QVERIFY(levels.contains(QStringLiteral("%1/%2/%3").arg(ts).arg(level).arg(type)));
    }

    // Sets 10 and 35 are used by name further on. Every set is major or harmonic minor and holds
    // the tonic of octave 5. Only degree 7 of a harmonic-minor set carries accidental 1.
    void suppliedNoteSets()
    {
        QVERIFY(melodyNoteSets().find(10));
        QVERIFY(melodyNoteSets().find(35));
        for (const TMel_NoteSet *s : melodyNoteSets()) {
            QVERIFY(s->tonality == TTonalityClass::tonMajor || s->tonality == TTonalityClass::tonHarmonicMinor);
            QVERIFY2(s->degrees.find(1, 5), qPrintable(QString::number(s->noteSetNum)));
            for (const TMel_ScaDeg *d : s->degrees)
                QCOMPARE(d->accidental, (s->tonality == TTonalityClass::tonHarmonicMinor && d->scaleDegree == 7) ? 1 : 0);
        }
        // The text has a leading space, and octave 4 degrees are prefixed "-".
        QCOMPARE(melodyNoteSets().find(7)->text, QStringLiteral(" -5 1 3 5"));
        // withDegrees makes the result non-owning even though it was built owning. With the
        // argument 1 and exactly {1,2,3} it finds set 1 alone. withinDegrees with 2 finds two sets
        // whose degrees lie within {1,2,3,4}.
        TMel_NoteSetList exact(true);
        TMel_NoteSetList::withDegrees(melodyNoteSets(), exact, 1, {1, 2, 3});
        QVERIFY(!exact.owning);
        QCOMPARE(exact.count(), 1);
        QCOMPARE(exact.at(0)->noteSetNum, 1);
        TMel_NoteSetList within(false);
        TMel_NoteSetList::withinDegrees(melodyNoteSets(), within, 2, {1, 2, 3, 4});
        QCOMPARE(within.count(), 2);
        TMel_NoteSetList none(false);
        // No match for {1}, so randomNoteSetNum reports -1 for the empty pool. A pool of one
        // always gives that set.
        TMel_NoteSetList::withDegrees(melodyNoteSets(), none, 3, {1});
        QCOMPARE(none.randomNoteSetNum(), -1);
        QVERIFY(exact.randomNoteSetNum() == 1);
    }

    // The result list is made non-owning. With the last argument false no fragment has a rest.
    // Setting it true adds the rows with rests, so the pool grows.
    void selection()
    {
        TMel_RhythmList pool(true);
        TMel_RhythmList::select(melodyRhythms(), pool, mrtRegular, 1, TTimeSigClass::ts44, false, false);
        QVERIFY(!pool.owning);
        QVERIFY(pool.count() >= 4);
        for (const TMel_RhythmFragment *f : pool)
            QVERIFY(!f->rest && f->rhythmLevel == 1 && f->timeSig == TTimeSigClass::ts44);
        TMel_RhythmList withRests(false);
        TMel_RhythmList::select(melodyRhythms(), withRests, mrtRegular, 1, TTimeSigClass::ts44, false, true);
        QVERIFY(withRests.count() > pool.count());
    }

    // wholeBarRhythm gives one rhythm text that fills the bar, or an empty string for 5/4 and
    // common time.
    void wholeBars_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QString>("rhythm");
        QTest::newRow("2/4") << int(TTimeSigClass::ts24) << "M";
        QTest::newRow("3/4") << int(TTimeSigClass::ts34) << "M.";
        QTest::newRow("4/4") << int(TTimeSigClass::ts44) << "W";
        QTest::newRow("3/8") << int(TTimeSigClass::ts38) << "C.";
        QTest::newRow("6/8") << int(TTimeSigClass::ts68) << "C.C.";
        QTest::newRow("9/8") << int(TTimeSigClass::ts98) << "C.C.C.";
        QTest::newRow("12/8") << int(TTimeSigClass::ts128) << "C.C.C.C.";
        QTest::newRow("5/4") << int(TTimeSigClass::ts54) << "";
        QTest::newRow("common time") << int(TTimeSigClass::tsC) << "";
    }
    void wholeBars()
    {
        QFETCH(int, timeSig);
        QFETCH(QString, rhythm);
        QCOMPARE(wholeBarRhythm(TTimeSig(timeSig)), rhythm);
        if (!rhythm.isEmpty())
            QVERIFY(TMel_NoteList::fillsBar(TTimeSig(timeSig), rhythm));
    }

    // Uses its own database, so the broken rows and the dropped table do not reach the shared
    // content.
    void brokenRows()
    {
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlDatabase connection = db.open();
        QString error;
        // Sets 112 and 114 get no degree rows, and the error text lists them after two spaces.
        QVERIFY2(velnor::test::run(connection, "insert into C_MELODY_NOTESET (NOTESET_NUM, TONALITY_NUM) values (112, 1)", &error),
                 qPrintable(error));
        QVERIFY(velnor::test::run(connection, "insert into C_MELODY_NOTESET (NOTESET_NUM, TONALITY_NUM) values (114, 2)"));
        // With the foreign key dropped, a degree row for the unknown set 200 still creates that
        // set. It takes tonality major and accidental 0, even on degree 7.
        QVERIFY(velnor::test::run(connection, "alter table C_MELODY_NOTESET_SCADEG drop constraint FK_C_MELODY_NOTESET_SCADEG_SET"));
        QVERIFY(velnor::test::run(connection, "insert into C_MELODY_NOTESET_SCADEG (NOTESET_NUM, OCTAVE, SCA_DEG) values (200, 5, 7)"));
        TMel_NoteSetList sets;
        int rows = 0;
        const QString text = loadMelodyNoteSets(connection, sets, rows);
        QCOMPARE(text, QStringLiteral("The following note sets do not have any scale degrees:  112 114"));
        const TMel_NoteSet *orphan = sets.find(200);
        QVERIFY(orphan);
        QCOMPARE(orphan->tonality, int(TTonalityClass::tonMajor));
        QCOMPARE(orphan->degrees.at(0)->accidental, 0);

        // A missing rhythm table gives a single error, the text of the failed query.
        QVERIFY(velnor::test::run(connection, "drop table C_MELODY_RHYTHM"));
        TMel_RhythmList rhythms;
        const QStringList errors = loadMelodyRhythms(connection, rhythms, rows);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.at(0).startsWith(QStringLiteral("Executing query: ")));
    }
};

// ---- the generator --------------------------------------------------------------------------------

class TestMelodyGenerator : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<velnor::test::GeneratorContent> content;

    // Every parameter of one generated melody. clef indexes the clefLow and clefHigh tables in
    // propertiesOverSeeds.
    struct Case {
        TTimeSig timeSig;
        int level;
        int bars;
        bool anacrusis;
        bool rests;
        bool triplets;
        int noteSet;
        TIntervalName maxInterval;
        TKey key;
        int clef;
    };

    // Parameters drawn from the seed: every supplied time signature, level, bar count and note set.
    Case drawCase(unsigned seed)
    {
        // Seeding first makes every drawn field depend only on the seed.
        seedRandom(seed);
        static const TTimeSig sigs[] = {TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44,
                                        TTimeSigClass::ts68, TTimeSigClass::ts98, TTimeSigClass::ts128};
        static const TIntervalName intervals[] = {TIntervalNameClass::intMaj2, TIntervalNameClass::intMaj3,
                                                  TIntervalNameClass::intPer5, TIntervalNameClass::intMin6,
                                                  TIntervalNameClass::intPer8};
        Case c;
        c.timeSig = sigs[randomInt(6)];
        c.level = 1 + randomInt(4);
        // barCounts() must hold at least four entries for this draw.
        c.bars = TMel_Melody::barCounts().at(randomInt(4));
        // About one case in three asks for an anacrusis.
        c.anacrusis = randomInt(3) == 0;
        c.rests = randomBool();
        // Triplets are only asked for in simple time at level 3 or above. rhythmErrors shows that
        // 6/8 refuses them.
        const bool simple = c.timeSig == TTimeSigClass::ts24 || c.timeSig == TTimeSigClass::ts34
                            || c.timeSig == TTimeSigClass::ts44;
        c.triplets = simple && c.level >= 3 && randomBool();
        const TMel_NoteSet *set = melodyNoteSets().at(randomInt(melodyNoteSets().count()));
        c.noteSet = set->noteSetNum;
        // A two-note anacrusis steps to or from the tonic triad; sets of the triad alone are refused.
        if (!set->degrees.find(2, 5) && !set->degrees.find(4, 5))
            c.anacrusis = false;
        c.maxInterval = intervals[randomInt(5)];
        const bool minor = set->tonality == TTonalityClass::tonHarmonicMinor;
        // The key's tonality follows the set's, so the pitches and degrees checked later agree
        // with the set.
        c.key = TKey(minor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor, randomInt(8), randomBool());
        c.clef = randomInt(4);
        return c;
    }

    // Copies a case into a melody before generate(). The clef index becomes voiceRange.
    static void setUp(TMel_Melody &m, const Case &c)
    {
        m.timeSig = c.timeSig;
        m.rhythmLevel = c.level;
        m.barCount = c.bars;
        m.anacrusis = c.anacrusis;
        m.useRests = c.rests;
        m.useTripletQuavers = c.triplets;
        m.noteSetNum = c.noteSet;
        m.maxInterval = c.maxInterval;
        m.key = c.key;
        m.voiceRange = c.clef;
    }

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    // Over many seeds: the bars, the degrees, the marks, the intervals and the play notes of every
    // melody keep the properties the generator promises.
    void propertiesOverSeeds()
    {
        // The only marks a generated note may carry. An empty mark is also allowed and skips the
        // mark checks.
        static const QSet<QString> marks{"PS", "PE", "LN", "SW0", "SW1", "SW2", "SW3", "SW4", "WW0", "WW1", "WW2",
                                         "WW3", "WW4", "SS0", "SS1", "SS2", "SS3", "SS4", "WS0", "WS1", "WS2", "WS3", "WS4"};
        // Each seed gives its own case, so 3000 seeds cover every time signature, level, bar count
        // and note set many times over.
        const int seeds = 3000;
        for (unsigned seed = 1; seed <= unsigned(seeds); ++seed) {
            const Case c = drawCase(seed);
            TMel_Melody m;
            setUp(m, c);
            const QString where = QStringLiteral("seed %1 (%2 level %3 bars %4 anacrusis %5 rests %6 triplets %7 set %8)")
                                      .arg(seed)
                                      .arg(TTimeSigData::instance().timeSigText(c.timeSig))
                                      .arg(c.level)
                                      .arg(c.bars)
                                      .arg(c.anacrusis)
                                      .arg(c.rests)
                                      .arg(c.triplets)
                                      .arg(c.noteSet);
            const QString error = m.generate();
            QVERIFY2(error.isEmpty(), qPrintable(where + ": " + error));

            // Bars.
            const bool withAnacrusis = c.anacrusis && c.bars != 1;
            QCOMPARE(m.bars.count(), c.bars + (withAnacrusis ? 1 : 0));
            const double barTicks = TTimeSigData::instance().item(c.timeSig).barTicks;
            const int first = withAnacrusis ? 1 : 0;
            // Every bar between the pickup and the closing bar must make a whole bar.
            for (int b = first; b < m.bars.count() - (withAnacrusis ? 1 : 0); ++b)
                QVERIFY2(std::abs(exactTicks(*m.bars.at(b)) - barTicks) < 1e-6, qPrintable(where));
            if (withAnacrusis) {
                // Pickup and closing bar together make one bar. anacrusisTicks is the pickup's
                // exact length rounded down, and 1e-6 keeps a triplet sum like 255.999... at 256.
                QVERIFY2(std::abs(exactTicks(*m.bars.at(0)) + exactTicks(*m.bars.last()) - barTicks) < 1e-6, qPrintable(where));
                QCOMPARE(double(m.anacrusisTicks), std::floor(exactTicks(*m.bars.at(0)) + 1e-6));
            } else {
                QVERIFY2(std::abs(exactTicks(*m.bars.last()) - barTicks) < 1e-6, qPrintable(where));
                QCOMPARE(m.anacrusisTicks, 0);
            }
            // In four bars, bar 3 repeats bar 1's rhythm. In eight, bars 5 to 7 repeat bars 1 to
            // 3. first skips the pickup.
            if (c.bars == 4)
                QVERIFY(m.bars.at(first + 2)->sameDurations(durationsOf(*m.bars.at(first))));
            if (c.bars == 8)
                for (int k = 0; k < 3; ++k)
                    QVERIFY(m.bars.at(first + 4 + k)->sameDurations(durationsOf(*m.bars.at(first + k))));
            if (c.rests)
                QVERIFY2(m.bars.hasRest(), qPrintable(where));
            if (c.triplets)
                QVERIFY2(m.bars.hasTripletQuaver(), qPrintable(where));

            // Degrees and marks, walking the sounding notes.
            const bool minor = c.key.keyTonality == TTonalityClass::tonHarmonicMinor;
            const TMel_NoteSet *set = melodyNoteSets().find(c.noteSet);
            const int maxSemitones = intervalSemitones(c.maxInterval);
            // Starts at the first sounding note. n and previous hold the two sounding notes before
            // the current one, as independentRuleBreak needs.
            TMel_Position p(1, 1);
            if (m.bars.noteAt(p)->isRest())
                p = m.bars.nextNote(p, false);
            const TMel_ScaDeg *n = nullptr;
            const TMel_ScaDeg *previous = nullptr;
            TMel_Position last;
            for (; !p.isNone(); p = m.bars.nextNote(p, false)) {
                const TMel_Note *note = m.bars.noteAt(p);
                const TMel_ScaDeg &d = note->scaDeg;
                QVERIFY2(d.scaleDegree >= 1 && d.scaleDegree <= 7, qPrintable(where));
                // Every move between two sounding notes keeps the level's largest interval: after an
                // anacrusis, at the last note and at every fallback alike.
                if (previous)
                    QVERIFY2(std::abs(pitchOf(d, minor) - pitchOf(*previous, minor)) <= maxSemitones,
                             qPrintable(QStringLiteral("%1: %2 to %3 at %4,%5 (%6)")
                                            .arg(where, previous->text(), d.text())
                                            .arg(p.bar)
                                            .arg(p.note)
                                            .arg(note->mark)));
                // With an anacrusis the pickup may use notes outside the set, so set membership is
                // checked only without one.
                if (!withAnacrusis)
                    QVERIFY2(set->degrees.find(d.scaleDegree, d.octave), qPrintable(where + " " + d.text()));
                if (!note->mark.isEmpty()) {
                    QVERIFY2(marks.contains(note->mark), qPrintable(where + " " + note->mark));
                    // Beat strength at the note's offset. A phrase start or end mark may only sit
                    // on a beat with strength above 0.
                    const bool strong = TTimeSigData::instance().beatStrength(c.timeSig, m.bars.offsetInBar(p.bar, p.note)) > 0;
                    if (!strong)
                        QVERIFY2(note->mark != "PS" && note->mark != "PE", qPrintable(where));
                    // A mark ending in 0 repeats the previous note's degree and octave.
                    if (previous && note->mark.endsWith('0'))
                        QVERIFY2(previous->scaleDegree == d.scaleDegree && previous->octave == d.octave, qPrintable(where));
                    // PS, PE and marks ending 1 to 4 come from the rule-checked pass, so they are
                    // checked again with independentRuleBreak. LN and marks ending in 0 are not.
                    const bool ruled = note->mark == "PS" || note->mark == "PE"
                                       || (note->mark.size() == 3 && note->mark.at(2) >= '1' && note->mark.at(2) <= '4');
                    if (ruled && previous) {
                        QVERIFY2(std::abs(pitchOf(d, minor) - pitchOf(*previous, minor)) <= maxSemitones, qPrintable(where));
                        const int rule = independentRuleBreak(n, *previous, d, minor, maxSemitones);
                        QVERIFY2(rule == 0, qPrintable(QStringLiteral("%1 rule %2 at %3,%4").arg(where).arg(rule).arg(p.bar).arg(p.note)));
                    }
                }
                // Shifts the two-note history for the next sounding note.
                n = previous;
                previous = &d;
                last = p;
            }
            QVERIFY(!last.isNone());
            // The walk ends on the last sounding note, which must be the tonic marked LN.
            QCOMPARE(m.bars.noteAt(last)->scaDeg.scaleDegree, 1);
            QCOMPARE(m.bars.noteAt(last)->mark, QStringLiteral("LN"));

            // Play notes.
            TMidiPlayNoteList play;
            QList<int> degrees;
            // A limit of 0 plays every note. There is one play note and one degree per melody
            // note, rests included, and a rest's degree is 0.
            m.toPlayNotes(play, 0, &degrees);
            int count = 0;
            QList<bool> restsAt;
            for (const TMel_NoteList *bar : m.bars)
                for (const TMel_Note *note : bar->items) {
                    restsAt << note->isRest();
                    ++count;
                }
            QCOMPARE(play.size(), count);
            QCOMPARE(degrees.size(), count);
            // Start outside the note range 0 to 127, so the first sounding note sets both.
            int low = 128, high = -1, before = -1;
            for (int i = 0; i < count; ++i) {
                QCOMPARE(play.at(i).isRest(), restsAt.at(i));
                if (restsAt.at(i)) {
                    QCOMPARE(degrees.at(i), 0);
                    continue;
                }
                // The sounding notes as they are played, in the key and the clef's octave.
                if (before >= 0)
                    QVERIFY2(std::abs(play.at(i).noteNum - before) <= maxSemitones, qPrintable(where));
                before = play.at(i).noteNum;
                low = qMin(low, play.at(i).noteNum);
                high = qMax(high, play.at(i).noteNum);
                // The note spells its degree in the key.
                QCOMPARE(c.key.degreeOfNote(play.at(i).noteName), degrees.at(i));
            }
            // When some whole-octave shift puts the melody inside the clef's range, the fitting found it.
            static const int clefLow[] = {60, 40, 50, 47}, clefHigh[] = {81, 60, 71, 67};
            // Tries whole-octave shifts from -36 to +36. Only a melody that some shift could fit
            // must already lie in the clef's range.
            bool fits = false;
            for (int shift = -36; shift <= 36; shift += 12)
                fits = fits || (low + shift >= clefLow[c.clef] && high + shift <= clefHigh[c.clef]);
            if (fits)
                QVERIFY2(low >= clefLow[c.clef] && high <= clefHigh[c.clef],
                         qPrintable(QStringLiteral("%1 clef %2: %3-%4").arg(where).arg(c.clef).arg(low).arg(high)));
        }
    }

    // The exact texts generate() returns when no rhythm can be built. Level 9 has no rows in 4/4,
    // and 6/8 has no triplet fragments.
    void rhythmErrors_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("anacrusis");
        QTest::addColumn<bool>("triplets");
        QTest::addColumn<QString>("error");
        QTest::newRow("no time signature") << int(TTimeSigClass::tsNone) << 3 << false << false
                                           << "melody.generate_rhythm: Time signature not set.";
        QTest::newRow("no regular") << int(TTimeSigClass::ts54) << 3 << false << false
                                    << "melody.generate_rhythm: There are no REGULAR fragments (type 4) for rhythm level 3 in time signature 5/4.";
        QTest::newRow("level without rows") << int(TTimeSigClass::ts44) << 9 << true << false
                                            << "melody.generate_rhythm: There are no REGULAR fragments (type 4) for rhythm level 9 in time signature 4/4.";
        QTest::newRow("no triplets in compound") << int(TTimeSigClass::ts68) << 3 << false << true
                                                 << "melody.generate_rhythm: No fragment with triplet quavers for rhythm level 3 in time signature 6/8.";
    }
    void rhythmErrors()
    {
        QFETCH(int, timeSig);
        QFETCH(int, level);
        QFETCH(bool, anacrusis);
        QFETCH(bool, triplets);
        QFETCH(QString, error);
        TMel_Melody m;
        m.timeSig = TTimeSig(timeSig);
        m.rhythmLevel = level;
        m.barCount = 4;
        m.anacrusis = anacrusis;
        m.useTripletQuavers = triplets;
        m.noteSetNum = 10;
        m.maxInterval = TIntervalNameClass::intPer5;
        QCOMPARE(m.generate(), error);
    }

    // The checks run in this order: note set number, maximum interval, then bars. So each setting
    // is made valid only after its error has been seen.
    void noteErrors()
    {
        TMel_Melody m;
        m.timeSig = TTimeSigClass::ts44;
        m.rhythmLevel = 3;
        m.barCount = 3; // builds nothing
        m.maxInterval = TIntervalNameClass::intPer5;
        QCOMPARE(m.generate(), QStringLiteral("melodyGenerate: noteSet number is invalid"));
        m.noteSetNum = 10;
        m.maxInterval = TIntervalNameClass::intNone;
        QCOMPARE(m.generate(), QStringLiteral("melodyGenerate: maximum interval has not been set."));
        m.maxInterval = TIntervalNameClass::intPer5;
        QCOMPARE(m.generate(), QStringLiteral("melody.generate_notes: No bars in melody."));

        // melodyGenerate works on bars set by hand, without the rhythm step.
        TMel_Melody rests;
        setBars(rests.bars, {"cm."});
        rests.noteSetNum = 10;
        rests.maxInterval = TIntervalNameClass::intPer5;
        rests.timeSig = TTimeSigClass::ts44;
        rests.barCount = 1;
        QCOMPARE(rests.melodyGenerate(), QStringLiteral("melody.generate_notes: No notes in melody, rhythm only has rests."));

        TMel_Melody pentatonic;
        setBars(pentatonic.bars, {"CCCC"});
        pentatonic.noteSetNum = 10;
        pentatonic.maxInterval = TIntervalNameClass::intPer5;
        pentatonic.timeSig = TTimeSigClass::ts44;
        // The two pentatonic tonalities and Dorian are refused, each with its own text. The Dorian
        // message gives its number, 6.
        pentatonic.key = TKey(TTonalityClass::tonMajorPentatonic, 0, true);
        QCOMPARE(pentatonic.melodyGenerate(), QStringLiteral("melody.generate_notes: Need to add Major Pentatonic start note selection."));
        pentatonic.key = TKey(TTonalityClass::tonMinorPentatonic, 0, true);
        QCOMPARE(pentatonic.melodyGenerate(), QStringLiteral("melody.generate_notes: Need to add Minor Pentatonic start note selection."));
        pentatonic.key = TKey(TTonalityClass::tonDorian, 0, true);
        QCOMPARE(pentatonic.melodyGenerate(), QStringLiteral("melodyGenerate: Melodies cannot be generated in the tonality 6."));

        // Leading and trailing spaces are ignored, and the list is refilled on each call: V gives
        // 5, 7, 2, and VI has 1 second. The lower-case " v" is rejected, and its text quotes the
        // trimmed name.
        TMel_ScaDegList tones;
        QCOMPARE(m.chordNotes(QStringLiteral(" V "), tones), QString());
        QCOMPARE(tones.count(), 3);
        QCOMPARE(tones.at(0)->scaleDegree, 5);
        QCOMPARE(tones.at(1)->scaleDegree, 7);
        QCOMPARE(tones.at(2)->scaleDegree, 2);
        QCOMPARE(m.chordNotes(QStringLiteral("VI"), tones), QString());
        QCOMPARE(tones.at(1)->scaleDegree, 1);
        QCOMPARE(m.chordNotes(QStringLiteral(" v"), tones), QStringLiteral("melody.chordNotes: Invalid chord 'v'"));
    }

    // Whatever the key's other arguments, the generated key for melodic minor has C as degree 1,
    // over 50 seeds.
    void melodicMinorGeneratesOnC()
    {
        for (unsigned seed = 1; seed <= 50; ++seed) {
            seedRandom(seed);
            TMel_Melody m;
            m.timeSig = TTimeSigClass::ts44;
            m.rhythmLevel = 2;
            m.barCount = 4;
            m.noteSetNum = 25;
            m.maxInterval = TIntervalNameClass::intPer5;
            m.key = TKey(TTonalityClass::tonMelodicMinor, 2, false);
            QCOMPARE(m.generate(), QString());
            QCOMPARE(m.genKey.degreeNote(1), TNoteNameClass::nnC);
        }
    }

    // previous gives the notes n and p as degree:octave pairs. rule is the number both ruleBreak
    // and independentRuleBreak must return, 0 for none.
    void ruleTable_data()
    {
        QTest::addColumn<int>("tonality");
        QTest::addColumn<QString>("previous"); // "n p" as degree:octave
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<int>("maxSemitones");
        QTest::addColumn<int>("rule");
        QTest::newRow("major 4 up to 7") << 1 << "1:5 4:5" << "7:5" << 7 << 6;
        QTest::newRow("major 7 down to 1") << 1 << "1:6 7:5" << "1:5" << 12 << 9;
        QTest::newRow("major 7 up to 4 allowed") << 1 << "6:5 7:5" << "4:6" << 7 << 0;
        QTest::newRow("major then 3 after 7-4") << 1 << "7:5 4:6" << "3:6" << 7 << 0;
        QTest::newRow("major not 3 after 7-4") << 1 << "7:5 4:6" << "5:6" << 7 << 21;
        QTest::newRow("minor 6 up to 7") << 2 << "5:5 6:5" << "7:5" << 7 << 8;
        QTest::newRow("minor 7 up to 4") << 2 << "6:5 7:5" << "4:6" << 7 << 13;
        QTest::newRow("minor 2 down to 6") << 2 << "3:5 2:5" << "6:4" << 7 << 4;
        QTest::newRow("too far") << 1 << "1:5 1:5" << "1:6" << 7 << 3;
        QTest::newRow("third repeat") << 1 << "3:5 3:5" << "3:5" << 7 << 15;
        QTest::newRow("leap answered") << 1 << "1:5 5:5" << "4:5" << 7 << 0;
        QTest::newRow("leap not answered") << 1 << "1:5 5:5" << "6:5" << 7 << 14;
    }
    void ruleTable()
    {
        QFETCH(int, tonality);
        QFETCH(QString, previous);
        QFETCH(QString, candidate);
        QFETCH(int, maxSemitones);
        QFETCH(int, rule);
        TMel_Melody m;
        // Major uses the key arguments 0 and true, the others use 3 and false. genKey and
        // maxSemitones are set directly because generate() is not called.
        m.key = TKey(TTonality(tonality), tonality == 1 ? 0 : 3, tonality == 1);
        m.genKey = m.key;
        m.maxSemitones = maxSemitones;
        setBars(m.bars, {"CCCC"});
        QList<QPair<int, int>> degrees;
        for (const QString &d : previous.split(' '))
            degrees << qMakePair(d.section(':', 0, 0).toInt(), d.section(':', 1, 1).toInt());
        setDegrees(m.bars, degrees);
        // In tonality 2, a candidate degree 7 gets accidental 1, matching the supplied
        // harmonic-minor sets.
        const TMel_ScaDeg x(candidate.section(':', 0, 0).toInt(), (tonality == 2 && candidate.startsWith('7')) ? 1 : 0,
                            candidate.section(':', 1, 1).toInt());
        // The candidate follows the second note. Passing no degree for p makes ruleBreak give 0.
        const TMel_Position p(1, 2);
        QCOMPARE(m.ruleBreak(p, m.bars.scaDegAt(p), &x), rule);
        QCOMPARE(independentRuleBreak(m.bars.scaDegAt(TMel_Position(1, 1)), *m.bars.scaDegAt(p), x, tonality == 2,
                                      maxSemitones), rule);
        QCOMPARE(m.ruleBreak(p, nullptr, &x), 0);
    }

    // setLastNote picks the tonic octave nearer the note before. From 5:5, 1:6 is 5 semitones up
    // and 1:5 is 7 down, so set 12 gives octave 6. Set 1 lacks octave 6 and gives 5. With no note
    // before, the tonic of octave 5 is chosen.
    void lastNoteTakesTheNearerTonic()
    {
        TMel_Melody m;
        m.noteSetNum = 12; // 1..7 in octave 5, 1..3 in octave 6
        m.noteSet = melodyNoteSets().find(12);
        setBars(m.bars, {"CC"});
        setDegrees(m.bars, {{5, 5}});
        m.setLastNote(TMel_Position(1, 2));
        QCOMPARE(m.bars.at(0)->at(1)->scaDeg.octave, 6);
        QCOMPARE(m.bars.at(0)->at(1)->mark, QStringLiteral("LN"));
        m.noteSet = melodyNoteSets().find(1); // only octave 5
        m.setLastNote(TMel_Position(1, 2));
        QCOMPARE(m.bars.at(0)->at(1)->scaDeg.octave, 5);
        m.setLastNote(TMel_Position(1, 1)); // nothing before: the tonic of octave 5
        QCOMPARE(m.bars.at(0)->at(0)->scaDeg.scaleDegree, 1);
        QCOMPARE(m.bars.at(0)->at(0)->scaDeg.octave, 5);
    }

    // With every SW and WW weight at 0, those marks must end in 0, the repeat choice, over 30
    // seeds.
    void zeroWeightsRepeat()
    {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            seedRandom(seed);
            TMel_Melody m;
            m.timeSig = TTimeSigClass::ts44;
            m.rhythmLevel = 2;
            m.barCount = 2;
            m.noteSetNum = 10;
            m.maxInterval = TIntervalNameClass::intPer5;
            for (int i = 0; i < 5; ++i)
                m.weightsSW[i] = m.weightsWW[i] = 0;
            QCOMPARE(m.generate(), QString());
            for (const TMel_NoteList *bar : m.bars)
                for (const TMel_Note *n : bar->items)
                    if (n->mark.startsWith("SW") || n->mark.startsWith("WW"))
                        QCOMPARE(n->mark.right(1), QStringLiteral("0"));
        }
        // weightedChoice gives 0 when all weights are 0 and picks the only non-zero weight.
        int weights[5] = {0, 0, 0, 0, 0};
        QCOMPARE(weightedChoice(weights), 0);
        weights[3] = 5;
        QCOMPARE(weightedChoice(weights), 3);
    }

    // A one-note melody is the tonic 1:5 marked LN, even though set 7 also holds -5.
    void oneNoteMelody()
    {
        TMel_Melody m;
        m.timeSig = TTimeSigClass::ts44;
        m.noteSetNum = 7; // -5 1 3 5
        m.maxInterval = TIntervalNameClass::intPer5;
        m.barCount = 1;
        setBars(m.bars, {"W"});
        QCOMPARE(m.melodyGenerate(), QString());
        const TMel_Note *only = m.bars.at(0)->at(0);
        QCOMPARE(only->scaDeg.scaleDegree, 1);
        QCOMPARE(only->scaDeg.octave, 5);
        QCOMPARE(only->mark, QStringLiteral("LN"));

        // A melody that begins with a rest: the rest takes the first plan note and stays a rest.
        TMel_Melody rest;
        rest.timeSig = TTimeSigClass::ts44;
        rest.noteSetNum = 10;
        rest.maxInterval = TIntervalNameClass::intPer5;
        rest.barCount = 1;
        setBars(rest.bars, {"cCCC"});
        QCOMPARE(rest.melodyGenerate(), QString());
        QVERIFY(rest.bars.at(0)->at(0)->scaDeg.scaleDegree >= 1);
        TMidiPlayNoteList play;
        rest.toPlayNotes(play);
        QVERIFY(play.at(0).isRest());
    }

    void rhythmFromTheRhythmGenerator()
    {
        TRhythmGenerator rhythm;
        rhythm.timeSig = TTimeSigClass::ts34;
        rhythm.barCount = 3;
        rhythm.durations = {TDuration(4), TDuration(8), TDuration(2), TDuration(4, 0, true)};
        // Seeded so the rhythm generator gives the same three bars on every run.
        seedRandom(7);
        QVERIFY2(rhythm.generate(), qPrintable(rhythm.trace));
        TMel_Melody m;
        m.setRhythmFromGenerator(rhythm);
        QCOMPARE(m.noteSetNum, 35);
        QCOMPARE(m.maxInterval, TIntervalNameClass::intPer5);
        QVERIFY(m.tonicPlan);
        QCOMPARE(m.timeSig, TTimeSigClass::ts34);
        QCOMPARE(m.bars.count(), 3);
        QCOMPARE(m.useRests, rhythm.bars.hasRest());
        TMel_Melody kept;
        kept.noteSetNum = 10;
        kept.maxInterval = TIntervalNameClass::intMaj3;
        QCOMPARE(kept.generateFromRhythm(rhythm), QString());
        QCOMPARE(kept.noteSetNum, 10);
        QCOMPARE(kept.maxInterval, TIntervalNameClass::intMaj3);
        QCOMPARE(kept.plan.count(), 1);
        QCOMPARE(kept.plan.at(0)->startChord, QStringLiteral("I"));
        QCOMPARE(kept.plan.at(0)->endBar, 3);
    }

    // Every sounding note takes a degree from the list, in octave 5. The generated key for A minor
    // reports 3 accidentals. An empty list is refused with its own text.
    void randomDegrees()
    {
        TMel_Melody m;
        m.timeSig = TTimeSigClass::ts44;
        m.rhythmLevel = 1;
        m.barCount = 2;
        m.useRests = true;
        m.key = TKey::aMinor();
        QCOMPARE(m.generateRandomDegrees({2, 4}), QString());
        QCOMPARE(m.genKey.keySignature.accidentals, 3);
        for (const TMel_NoteList *bar : m.bars)
            for (const TMel_Note *n : bar->items)
                if (!n->isRest()) {
                    QVERIFY(n->scaDeg.scaleDegree == 2 || n->scaDeg.scaleDegree == 4);
                    QCOMPARE(n->scaDeg.octave, 5);
                }
        QCOMPARE(m.assignRandomDegrees({}), QStringLiteral("melody.assignRandomDegrees: No scale degrees to choose from."));
    }

    // Over 300 seeds, each pattern length is checked with a set whose degrees limit the choices.
    void anacrusisPatterns()
    {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            seedRandom(seed);
            // One note, a set of the tonic triad with the leading note below: never degree 2, never octave 6.
            TMel_Melody one;
            one.anacrusis = true;
            one.noteSetNum = 27; // -5 1 3 5, no 2, no 7
            one.noteSet = melodyNoteSets().find(27);
            setBars(one.bars, {"C", "CCC"});
            QCOMPARE(one.generate_anacrusis(), QString());
            const TMel_ScaDeg &a = one.bars.at(0)->at(0)->scaDeg;
            const TMel_ScaDeg &d = one.bars.at(1)->at(0)->scaDeg;
            QVERIFY(a.scaleDegree == 1 || a.scaleDegree == 3 || a.scaleDegree == 5);
            QCOMPARE(a.octave, 5);
            QVERIFY(one.noteSet->degrees.find(d.scaleDegree, d.octave));
            // One crotchet pickup gives anacrusisTicks of 256.
            QCOMPARE(one.anacrusisTicks, 256);

            // The leading note rises to the tonic.
            TMel_Melody leading;
            leading.anacrusis = true;
            leading.noteSetNum = 9; // -7 1 2 3 4 5
            leading.noteSet = melodyNoteSets().find(9);
            setBars(leading.bars, {"Q", "CCC"});
            QCOMPARE(leading.generate_anacrusis(), QString());
            // Only when the pickup is 7 must the downbeat be the tonic.
            if (leading.bars.at(0)->at(0)->scaDeg.scaleDegree == 7)
                QCOMPARE(leading.bars.at(1)->at(0)->scaDeg.scaleDegree, 1);

            // Two notes in a set of octave 5 only: never the row with 7 in octave 4.
            TMel_Melody two;
            two.anacrusis = true;
            two.noteSetNum = 5;
            two.noteSet = melodyNoteSets().find(5);
            setBars(two.bars, {"QQ", "CCC"});
            QCOMPARE(two.generate_anacrusis(), QString());
            for (int i = 0; i < 2; ++i)
                QCOMPARE(two.bars.at(0)->at(i)->scaDeg.octave, 5);

            // Three notes: the downbeat gets a tonic-triad tone.
            TMel_Melody three;
            three.anacrusis = true;
            three.noteSetNum = 10;
            three.noteSet = melodyNoteSets().find(10);
            three.genKey = TKey::defaultMajor();
            setBars(three.bars, {"TTT", "CC"});
            QCOMPARE(three.generate_anacrusis(), QString());
            // genKey is set here because the downbeat's tonic-triad tone is chosen in it.
            QVERIFY(QList<int>({1, 3, 5}).contains(three.bars.at(1)->at(0)->scaDeg.scaleDegree));
        }
        // A four-note pickup gets no degrees, and the error quotes the unassigned -1.
        TMel_Melody four;
        four.anacrusis = true;
        four.noteSetNum = 10;
        four.noteSet = melodyNoteSets().find(10);
        setBars(four.bars, {"SSSS", "CCC"});
        QCOMPARE(four.generate_anacrusis(), QStringLiteral("melody.generate_anacrusis:  Note 1 has invalid scale degree -1."));
        // A pentatonic key returns no error and leaves the pickup unassigned at -1.
        TMel_Melody pentatonic;
        pentatonic.anacrusis = true;
        pentatonic.genKey = TKey(TTonalityClass::tonMajorPentatonic, 0, true);
        setBars(pentatonic.bars, {"C", "CCC"});
        QCOMPARE(pentatonic.generate_anacrusis(), QString());
        QCOMPARE(pentatonic.bars.at(0)->at(0)->scaDeg.scaleDegree, -1);
        // A set that holds none of the notes an anacrusis may begin with is refused, not searched for ever.
        TMel_NoteSet empty;
        empty.noteSetNum = 99;
        TMel_Melody none;
        none.anacrusis = true;
        none.noteSet = &empty;
        none.noteSetNum = 99;
        setBars(none.bars, {"C", "CCC"});
        QCOMPARE(none.generate_anacrusis(),
                 QStringLiteral("melody.generate_anacrusis: No anacrusis pattern fits the notes of note set 99."));
    }

    // Over 200 seeds, alterNotes changes 3 notes by at most a major third and reports, per bar,
    // the index of the changed note or -1.
    void noteChanges()
    {
        for (unsigned seed = 1; seed <= 200; ++seed) {
            seedRandom(seed);
            TMel_Melody m;
            m.timeSig = TTimeSigClass::ts44;
            m.rhythmLevel = 2;
            m.barCount = 4;
            m.useRests = true;
            m.noteSetNum = 10;
            m.maxInterval = TIntervalNameClass::intPer5;
            QCOMPARE(m.generate(), QString());
            QList<TMel_ScaDeg> before;
            for (const TMel_NoteList *bar : m.bars)
                for (const TMel_Note *n : bar->items)
                    before << n->scaDeg;
            // true means all 3 changes were made. changed has exactly one entry per bar.
            QList<int> changed;
            const bool all = m.alterNotes(3, TIntervalNameClass::intMaj3, changed);
            QVERIFY(all);
            QCOMPARE(changed.size(), m.bars.count());
            int k = 0, count = 0;
            for (int b = 0; b < m.bars.count(); ++b) {
                const TMel_NoteList *bar = m.bars.at(b);
                for (int i = 0; i < bar->count(); ++i, ++k) {
                    const TMel_Note *n = bar->at(i);
                    const bool wasChanged = changed.at(b) == i;
                    if (!wasChanged) {
                        QCOMPARE(n->scaDeg.scaleDegree, before.at(k).scaleDegree);
                        continue;
                    }
                    ++count;
                    QVERIFY(!n->isRest());
                    // Pitches are measured on the major table because set 10 is generated in major
                    // here. A change of a major third gives 1 to 4 semitones.
                    const int distance = std::abs(pitchOf(n->scaDeg, false) - pitchOf(before.at(k), false));
                    QVERIFY(distance >= 1 && distance <= 4);
                    // Never the same as its neighbours.
                    if (i > 0)
                        QVERIFY(TMel_Melody::isOtherNote(n->scaDeg, bar->at(i - 1)));
                    if (i + 1 < bar->count())
                        QVERIFY(TMel_Melody::isOtherNote(n->scaDeg, bar->at(i + 1)));
                }
            }
            // Exactly 3 notes differ from before.
            QCOMPARE(count, 3);
        }
        // A bar of rests has no note to change, so the index becomes -1. alterNotes then returns
        // false with -1 for that bar.
        TMel_Melody rests;
        setBars(rests.bars, {"cm."});
        int index = 5;
        rests.alterNoteInBar(0, TIntervalNameClass::intPer5, index);
        QCOMPARE(index, -1);
        QList<int> indexes;
        QVERIFY(!rests.alterNotes(1, TIntervalNameClass::intPer5, indexes));
        QCOMPARE(indexes, (QList<int>{-1}));
    }

    // Seed 3 fixes the melody, so the count-in and anacrusis checks below see the same bars every
    // run.
    void playTestWritesTheFile()
    {
        seedRandom(3);
        TMel_Melody m;
        m.timeSig = TTimeSigClass::ts44;
        m.rhythmLevel = 3;
        m.barCount = 4;
        m.noteSetNum = 10;
        m.maxInterval = TIntervalNameClass::intPer5;
        m.anacrusis = true;
        QCOMPARE(m.generate(), QString());
        TMidiPlayNoteList played;
        m.toPlayNotes(played);
        // Counts the sounding play notes, which must equal the note-on rows for the melody channel
        // in each file.
        int sounding = 0;
        for (const TMidiPlayNote &n : played)
            sounding += n.isSounding() ? 1 : 0;
        // The list: the melody after a bar of count-in, over a metronome of the four full bars.
        TSMF file;
        m.playTest(file, true, true, 60, 60);
        QCOMPARE(file.timeSig(), TTimeSigClass::ts44);
        QCOMPARE(file.anacrusisTicks, m.anacrusisTicks);
        // The count-in is one 4/4 bar of 1024 ticks. The plain file has none.
        QCOMPARE(file.countInTicks, 1024);
        TSMF plain;
        m.playTest(plain, false, false, 60, 60);
        QCOMPARE(plain.countInTicks, 0);
        // The files as another program reads them.
        if (velnor::test::midiCsvProgram().isEmpty())
            QSKIP("midicsv is not installed");
        // Each file is written to bytes and read back as midicsv rows.
        for (TSMF *written : {&file, &plain}) {
            QList<velnor::test::MidiCsvRow> rows;
            QString error;
            QVERIFY2(velnor::test::midiCsvRows(written->toBytes(), rows, error), qPrintable(error));
            // The header's third value is the division, 240 ticks to a quarter note.
            QCOMPARE(rows.first().values.value(2).toInt(), 240);
            const QStringList unmatched = velnor::test::unmatchedNotes(rows);
            QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join('\n')));
            const QList<velnor::test::MidiCsvRow> meters = velnor::test::rowsOfType(rows, "Time_signature");
            QVERIFY(!meters.isEmpty());
            QCOMPARE(meters.first().value(0), 4);
            QCOMPARE(meters.first().value(1), 2);
            // The file says how fast it goes: the player's own 90 quarter notes a minute.
            const QList<velnor::test::MidiCsvRow> tempi = velnor::test::rowsOfType(rows, "Tempo");
            QCOMPARE(tempi.size(), 1);
            QCOMPARE(tempi.first().time, qint64(0));
            // 666667 microseconds per quarter note is the 90 a minute the comment above gives.
            QCOMPARE(tempi.first().value(0), 666667);
            int melody = 0, clicks = 0;
            qint64 firstNote = -1;
            // A note-on with velocity 0 ends a note and is skipped. midicsv numbers channels from
            // 0, so channel 9 carries the clicks and channel 0 the melody.
            for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, "Note_on_c")) {
                if (row.value(2) == 0)
                    continue;
                if (row.value(0) == 9) {
                    ++clicks;
                    continue;
                }
                QCOMPARE(row.value(0), 0);
                if (firstNote < 0)
                    firstNote = row.time;
                ++melody;
            }
            QCOMPARE(melody, sounding);
            if (written == &file) {
                // 4 clicks of count-in plus 4 for each of the 4 full bars.
                QCOMPARE(clicks, 4 + 4 * 4);
                // After the count-in, less the anacrusis, in ticks of 240 to a quarter note.
                const int firstTick = m.bars.at(0)->at(0)->isRest() ? -1 : (1024 - m.anacrusisTicks) * 240 / 256;
                if (firstTick >= 0)
                    QCOMPARE(firstNote, qint64(firstTick));
            } else {
                QCOMPARE(clicks, 0);
            }
        }
        // firstPlayNote gives one note, the melody's first.
        TMidiPlayNoteList first;
        m.firstPlayNote(first);
        QCOMPARE(first.size(), 1);
        QVERIFY(!m.playString().isEmpty());
        TMidiPlayNoteList cut;
        QList<int> degrees;
        // A limit of 3 keeps the first three notes and their degrees. With seed 3 the third is
        // degree 1.
        m.toPlayNotes(cut, 3, &degrees);
        QCOMPARE(cut.size(), 3);
        QCOMPARE(degrees.size(), 3);
        QCOMPARE(degrees.last(), 1);
        // clearMelody empties the bars and the plan and sets anacrusisTicks to 0. barAt(0) then
        // gives null.
        m.clearMelody();
        QVERIFY(m.bars.isEmpty() && m.plan.isEmpty());
        QCOMPARE(m.anacrusisTicks, 0);
        QVERIFY(!m.barAt(0));
    }
};

// Registers each test class with the shared test main.
VELNOR_TEST_CLASS(TestMelodyNotes);
VELNOR_TEST_CLASS(TestMelodyData);
VELNOR_TEST_CLASS(TestMelodyGenerator);

#include "tst_melody.moc"
