// Score counters, music helpers, scale degrees, value gadgets and pitch ranges.
#include "tests/support/testmain.h"

#include "core/random.h"
#include "theory/gadgets.h"
#include "theory/musichelpers.h"
#include "theory/pitchrange.h"
#include "theory/scadeg.h"
#include "theory/scorecounts.h"

#include <QJsonObject>
#include <QtTest/QTest>

// Checks how TScoreCounts turns counts into rounded percentages and score texts, and how its
// arithmetic, reset and rounding behave.
class TestScoreCounts : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives correct and attempted counts with the expected whole percent and its texts at
    // zero and two decimals. Halves round up: 1 of 8 is 12.5, shown as 13 and 12.50. The row 0 of
    // 0 yields 0 rather than a division by zero.
    void percentages_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("attempted");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("text2");
        QTest::newRow("1 of 3") << 1 << 3 << 33 << "33" << "33.33";
        QTest::newRow("2 of 3") << 2 << 3 << 67 << "67" << "66.67";
        QTest::newRow("1 of 8") << 1 << 8 << 13 << "13" << "12.50";
        QTest::newRow("none") << 0 << 0 << 0 << "0" << "0.00";
        QTest::newRow("all") << 5 << 5 << 100 << "100" << "100.00";
    }
    // Runs each row through both the plain counts and the complex-answer counts, which must agree.
    void percentages()
    {
        QFETCH(int, correct);
        QFETCH(int, attempted);
        QFETCH(int, percent);
        QFETCH(QString, text);
        QFETCH(QString, text2);
        // Fields are set directly and read back through the percent methods with no other step
        // between.
        TScoreCounts s;
        s.correct = correct;
        s.attempted = attempted;
        QCOMPARE(s.percent(), percent);
        QCOMPARE(s.percentText(false), text);
        QCOMPARE(s.percentText(true), text2);
        // The false argument picks the whole-percent text, so 1 of 3 reads 1 / 3 = 33%.
        QCOMPARE(s.scoreText(false), QStringLiteral("%1 / %2 = %3%").arg(correct).arg(attempted).arg(text));
        // The static form gives the same two-decimal text from bare numbers, without an instance.
        QCOMPARE(TScoreCounts::ratioPercentText(correct, attempted, true), text2);
        // The parts of complex answers round and show alike, to two decimals when asked.
        TScoreCounts c;
        c.cxcorrect = correct;
        // The complex denominator is cxcorrect plus cxincorrect, so this split reproduces the
        // attempted count of the row: 1 of 3 becomes 1 correct and 2 incorrect.
        c.cxincorrect = attempted - correct;
        QCOMPARE(c.complexPercent(), percent);
        QCOMPARE(c.complexPercentText(false), text);
        QCOMPARE(c.complexPercentText(true), text2);
        QCOMPARE(c.complexScoreText(false), QStringLiteral("%1 / %2 = %3%").arg(correct).arg(attempted).arg(text));
        QCOMPARE(c.complexScoreText(true), QStringLiteral("%1 / %2 = %3%").arg(correct).arg(attempted).arg(text2));
    }

    // Checks remaining, the complex counts, field-wise sum and difference, reset and the rounding
    // helper.
    void arithmeticAndComplex()
    {
        TScoreCounts a;
        a.drillQuestions = 10;
        a.attempted = 12;
        a.correct = 2;
        a.cxexpected = 9;
        // remaining is drillQuestions minus attempted and is not clamped: 10 - 12 gives -2.
        QCOMPARE(a.remaining(), -2);
        // cxexpected alone does not count as answered, so the complex ratio is 0 / 0 and reads as
        // zero.
        QCOMPARE(a.complexPercent(), 0);
        QCOMPARE(a.complexScoreText(false), QStringLiteral("0 / 0 = 0%"));
        QCOMPARE(a.complexScoreText(true), QStringLiteral("0 / 0 = 0.00%"));
        a.cxcorrect = 2;
        a.cxincorrect = 1;
        // 2 correct and 1 incorrect give 2 / 3 = 66.67, rounded half up to 67.
        QCOMPARE(a.complexPercent(), 67);
        QVERIFY(qAbs(a.complexPercentF() - 66.67f) < 0.001f);
        // The float form also returns zero on empty counts.
        QVERIFY(qAbs(TScoreCounts().percentF()) < 1e-6f);
        // Addition works field by field, doubling drillQuestions from 10 to 20.
        const TScoreCounts sum = a + a;
        QCOMPARE(sum.drillQuestions, 20);
        // Subtracting a undoes the sum, and equality compares the fields.
        QCOMPARE((sum - a), a);
        TScoreCounts r = sum;
        // reset clears the answer counts but keeps drillQuestions.
        r.reset();
        QCOMPARE(r.drillQuestions, 20);
        QCOMPARE(r.attempted, 0);
        QCOMPARE(r.cxincorrect, 0);
        // Halves round toward positive infinity, not away from zero: -2.5 gives -2 while 12.5
        // gives 13.
        QCOMPARE(TScoreCounts::roundHalfUp(-2.5), -2);
        QCOMPARE(TScoreCounts::roundHalfUp(12.5), 13);
        // The debug text lists the fields in a fixed order; questions is 0 because it was never
        // set.
        QCOMPARE(a.debugText(), QStringLiteral("drillQuestions=10 questions=0 attempted=12 correct=2 cxexpected=9 "
                                               "cxcorrect=2 cxincorrect=1"));
    }
};
VELNOR_TEST_CLASS(TestScoreCounts);

class TestMusicHelpers : public QObject
{
    Q_OBJECT
private slots:
    // Each row is a grouping text, the total it must sum to and whether parsing succeeds. A total
    // of 0 skips the sum check, so 2,2 passes, while 3,3,2 sums to 8 and fails against 7. Blanks
    // around parts are allowed; an empty part, a zero, letters or an empty text fail.
    void groupings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("ok");
        QTest::newRow("3,3,2 of 8") << "3,3,2" << 8 << true;
        QTest::newRow("3,3,2 of 7") << "3,3,2" << 7 << false;
        QTest::newRow("empty part") << "3,,2" << 0 << false;
        QTest::newRow("above total") << "4" << 3 << false;
        QTest::newRow("no total") << "2,2" << 0 << true;
        QTest::newRow("blanks") << " 3, 3, 2 " << 8 << true;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("zero") << "0,2" << 0 << false;
        QTest::newRow("letters") << "a" << 0 << false;
    }
    void groupings()
    {
        QFETCH(QString, text);
        QFETCH(int, total);
        QFETCH(bool, ok);
        QList<int> out;
        // Only the return value is checked here, not the parsed groups.
        QCOMPARE(parseGrouping(out, text, total), ok);
    }

    // Checks list tests, duplicate removal, joining, patterns, run lengths and scaling on small
    // groupings.
    void groupLists()
    {
        // One group is not enough: isAllThrees needs at least two threes.
        QVERIFY(!isAllThrees({3}));
        QVERIFY(isAllThrees({3, 3}));
        QVERIFY(!isAllThrees({3, 3, 2}));
        QList<int> g{3, 3, 2};
        // For 3,3,2 only lengths 1, 2, 3, 5, 6 and 8 fit; 4, 7 and 9, which exceeds the sum of 8,
        // do not.
        for (int length = 1; length <= 9; ++length)
            QCOMPARE(fitsLength(g, length), length <= 3 || length == 5 || length == 6 || length == 8);
        // An empty grouping fits no length.
        QVERIFY(!fitsLength({}, 1));
        // Later repeats are dropped and the first order kept: 3,3,2 becomes 3,2.
        removeDuplicateGroups(g);
        QCOMPARE(g, (QList<int>{3, 2}));
        QCOMPARE(joinGrouping(g), QStringLiteral("3,2"));
        // Groups repeat until their sum reaches at least the length, so 7 gives 3 + 2 + 3 = 8
        // marks with the last group whole. A length of 0 yields an empty text.
        QCOMPARE(groupingPattern(g, 7, QLatin1Char('x')), QStringLiteral("xxx xx xxx"));
        QCOMPARE(groupingPattern(g, 0, QLatin1Char('x')), QString());
        QList<int> runs;
        // Each run of marks between blanks becomes one count; a text of blanks only gives no runs
        // and false.
        QVERIFY(runLengths(runs, QStringLiteral("xx x xxx")));
        QCOMPARE(runs, (QList<int>{2, 1, 3}));
        QVERIFY(!runLengths(runs, QStringLiteral("   ")));
        // Each group is multiplied by the factor: 3 x 128 = 384 and 2 x 128 = 256.
        scaleGrouping(g, 128);
        QCOMPARE(g, (QList<int>{384, 256}));
    }

    // Checks the flag array helpers, random picks from lists and the clef and direction lookups.
    void flagsAndRandomPicks()
    {
        char flags[5];
        clearFlags(flags, 5);
        QCOMPARE(countFlags(flags, 5), 0);
        // With no flag set there is nothing to pick, so -1; with only index 3 set the random pick
        // has one choice.
        QCOMPARE(randomFlagIndex(flags, 5), -1);
        flags[3] = 1;
        QCOMPARE(randomFlagIndex(flags, 5), 3);
        setAllFlags(flags, 5);
        QCOMPARE(countFlags(flags, 5), 5);
        // A count of 0 counts nothing and a negative count picks nothing.
        QCOMPARE(countFlags(flags, 0), 0);
        QCOMPARE(randomFlagIndex(flags, -1), -1);
        QList<TNoteName> names{TNoteNameClass::nnC};
        // The picked name is removed, so a second pick from the now empty list gives nnNone.
        QCOMPARE(takeRandomNoteName(names), TNoteNameClass::nnC);
        QCOMPARE(takeRandomNoteName(names), TNoteNameClass::nnNone);
        // Only clefs whose argument is true are listed; the false third argument drops one.
        QCOMPARE(clefCodes(true, true, false, true),
                 (QList<TClefType>{TClefTypeClass::ctTreble, TClefTypeClass::ctAlto, TClefTypeClass::ctBass}));
        // An empty list yields ctNone.
        QCOMPARE(randomClefOf({}), TClefTypeClass::ctNone);
        QCOMPARE(directionName(TDirectionClass::dirStationary), QStringLiteral("Stationary"));
    }

    // Checks how a pitch number is spelled, with and without a stored spelling for its pitch
    // class.
    void spellings()
    {
        TPitchClassSpelling map;
        // With no stored spelling the flag decides: 61 is C sharp when true and D flat when false.
        // A negative pitch gives nnNone.
        QCOMPARE(spellPitch(map, 61, true), TNoteNameClass::nnCsh);
        QCOMPARE(spellPitch(map, 61, false), TNoteNameClass::nnDfl);
        QCOMPARE(spellPitch(map, -1, false), TNoteNameClass::nnNone);
        setPitchClassSpelling(map, TNoteNameClass::nnCsh);
        // A stored spelling beats the flag and applies in every octave, so 73, twelve above 61, is
        // also C sharp.
        QCOMPARE(spellPitch(map, 61, false), TNoteNameClass::nnCsh);
        QCOMPARE(spellPitch(map, 73, false), TNoteNameClass::nnCsh);
        setPitchClassSpelling(map, TNoteNameClass::nnBsh);
        // B sharp is stored under the pitch class it sounds, so it spells 60.
        QCOMPARE(spellPitch(map, 60, false), TNoteNameClass::nnBsh);
        setPitchClassSpelling(map, TNoteNameClass::nnCfl);
        // Likewise C flat lands on pitch class 11.
        QCOMPARE(map.value(11), TNoteNameClass::nnCfl);
        clearPitchClassSpellings(map);
        QVERIFY(map.isEmpty());
    }

    // Checks note value halving, doubling, comparison, counting and tick conversion.
    void noteValues()
    {
        // The value 5 ranks above 1: halving it gives 1 and doubling 1 gives it back. Values with
        // no neighbour give 0, as 32 halved and 5 doubled show.
        QCOMPARE(halfNoteValue(5), 1);
        QCOMPARE(halfNoteValue(32), 0);
        QCOMPARE(halfNoteValue(4), 8);
        QCOMPARE(doubleNoteValue(1), 5);
        QCOMPARE(doubleNoteValue(5), 0);
        QCOMPARE(doubleNoteValue(8), 4);
        // A larger number is a shorter note, except that 5 ranks longer than 1, as the checks
        // against 1 and 64 show.
        QVERIFY(!isShorterOrEqual(5, 1));
        QVERIFY(isShorterOrEqual(1, 5));
        QVERIFY(isShorterOrEqual(8, 4));
        QVERIFY(isLongerOrEqual(5, 64));
        QVERIFY(!isLongerOrEqual(1, 5));
        QVERIFY(isLongerOrEqual(4, 8));
        // Counts how many of the second value fill the first: (2, 8) gives 4 eighths in a half,
        // (4, 4) gives 1 and (5, 4) gives 8 quarters.
        QCOMPARE(noteValueCount(5, 4), 8);
        QCOMPARE(noteValueCount(2, 8), 4);
        QCOMPARE(noteValueCount(4, 4), 1);
        // 2400 notation units map to 256 ticks. 100 maps to 100 x 256 / 2400 = 10.67, cut to 10,
        // and -100 to -10, so the result truncates toward zero.
        QCOMPARE(ticksFromNotation(2400), 256);
        QCOMPARE(ticksToNotation(256), 2400);
        QCOMPARE(ticksFromNotation(100), 10);
        QCOMPARE(ticksFromNotation(-100), -10);
        QCOMPARE(ticksFromNotation(9600), 1024);
    }
};
VELNOR_TEST_CLASS(TestMusicHelpers);

// Checks scale degree names and texts, validity, wrapping moves and additions, and list ownership.
class TestScaleDegrees : public QObject
{
    Q_OBJECT
private slots:
    void namesAndText()
    {
        // With a second argument of 0 the degrees get their functional names; other values give
        // the ordinal forms shown. Degree 8 is outside 1 to 7 and gives an empty name.
        QCOMPARE(TScaDeg::degreeName(4, 0), QStringLiteral("Sub Dominant"));
        QCOMPARE(TScaDeg::degreeName(6, 0), QStringLiteral("Sub Mediant"));
        QCOMPARE(TScaDeg::degreeName(7, 0), QStringLiteral("Leading Note"));
        QCOMPARE(TScaDeg::degreeName(2, 3), QStringLiteral("2nd"));
        QCOMPARE(TScaDeg::degreeName(5, 1), QStringLiteral("Fifth"));
        QCOMPARE(TScaDeg::degreeName(8, 0), QString());
        QCOMPARE(TScaDeg(1, 0).text(), QStringLiteral("Tonic"));
        // A nonzero second field is appended in parentheses; zero adds nothing.
        QCOMPARE(TScaDeg(3, -1).text(), QStringLiteral("Mediant(-1)"));
        TScaDeg a(1, 0), b(3, 1);
        // The list text joins each degree's text with a space.
        QCOMPARE(scaleDegreeListText({&a, &b}), QStringLiteral("Tonic Mediant(1)"));
        // Only degrees 1 to 7 are valid.
        QVERIFY(!TScaDeg(0, 0).isValid());
        QVERIFY(!TScaDeg(8, 0).isValid());
        QVERIFY(TScaDeg(1, 0).isValid() && TScaDeg(7, 0).isValid());
        // Comparing against a null pointer returns false.
        QVERIFY(!a.equals(nullptr));
    }

    // Checks move with wrap counting across the seven degrees, and add with its carry.
    void movesAndAdds()
    {
        int counter = 0;
        TScaDeg d(1, 0);
        // Moving down one from 1 wraps to 7 and lowers the counter by one.
        d.move(1, true, &counter);
        QCOMPARE(d.scaleDegree, 7);
        QCOMPARE(counter, -1);
        d = TScaDeg(1, 0);
        counter = 0;
        // Moving down 8 from 1 reaches 1 - 8 = -7, which wraps twice: degree 7 and counter -2.
        d.move(8, true, &counter);
        QCOMPARE(d.scaleDegree, 7);
        QCOMPARE(counter, -2);
        d = TScaDeg(7, 1);
        counter = 0;
        // Moving up one from 7 wraps to 1, raises the counter and keeps the second field.
        d.move(1, false, &counter);
        QCOMPARE(d, TScaDeg(1, 1));
        QCOMPARE(counter, 1);
        // The counter pointer may be left out.
        d.move(3, false);
        QCOMPARE(d, TScaDeg(4, 1));
        TScaDeg five(5, 0);
        // Adding counts both ends, so 5 plus a 3rd gives 7 with no wrap and returns 0.
        QCOMPARE(five.add(TScaDeg(3, 0)), 0);
        QCOMPARE(five.scaleDegree, 7);
        TScaDeg six(6, 0);
        // 6 plus a 3rd passes 7 and wraps to 1, returning 1; the result also takes the -1 of the
        // added degree.
        QCOMPARE(six.add(TScaDeg(3, -1)), 1);
        QCOMPARE(six, TScaDeg(1, -1));
    }

    // Checks that an owning list deletes its elements when it goes out of scope.
    void ownedLists()
    {
        // Counted bumps a shared counter in its destructor, so deletions can be counted; override
        // requires the base destructor to be virtual.
        struct Counted : TScaDeg {
            explicit Counted(int *c) : TScaDeg(1, 0), count(c) {}
            ~Counted() override { ++*count; }
            int *count;
        };
        int deleted = 0;
        {
            TScaDegList list;
            list.owning = true;
            list << new Counted(&deleted) << new Counted(&deleted);
            // Dereferencing the stored pointer compares the degree value, not the address.
            QVERIFY(*list.first() == TScaDeg(1, 0));
        }
        // Both elements were deleted when the list was destroyed at the end of the block.
        QCOMPARE(deleted, 2);
    }
};
VELNOR_TEST_CLASS(TestScaleDegrees);

namespace gadgets_test {
// A registered type without any JSON conversion.
struct OpaqueValue {
    int x = 0;
};
} // namespace gadgets_test
// Lets QVariant::fromValue hold the type, which the variant below needs.
Q_DECLARE_METATYPE(gadgets_test::OpaqueValue)

class TestGadgets : public QObject
{
    Q_OBJECT
private slots:
    // Checks TIntText to and from JSON, including excluded and unknown keys.
    void intTextRoundTrip()
    {
        const TIntText pair(5, QStringLiteral("Tonic"));
        const QJsonObject json = gadgetToJson(pair).toObject();
        QCOMPARE(json.value("value").toInt(), 5);
        QCOMPARE(json.value("text").toString(), QStringLiteral("Tonic"));
        // Names in the second argument are left out of the JSON.
        QCOMPARE(gadgetToJson(pair, {QStringLiteral("text")}).toObject().keys(), QStringList{"value"});
        TIntText back(1, QStringLiteral("kept"));
        // Only keys that match properties are read: value becomes 9, the unknown key is ignored
        // and text keeps its earlier value.
        jsonToGadget(QJsonObject{{"value", 9}, {"unknown", true}}, back);
        QCOMPARE(back.value, 9);
        QCOMPARE(back.text, QStringLiteral("kept"));
        // A null gadget pointer gives a null JSON value.
        QVERIFY(gadgetToJson(nullptr, TIntText::staticMetaObject).isNull());
    }

    // Checks JSON round trips of a cadence filter and a pitch, and a value that has no JSON form.
    void musicGadgets()
    {
        TCadenceFilter f;
        f.cadType1 = 3;
        f.useMelody = true;
        TCadenceFilter g;
        // Changed fields survive the round trip into a default filter.
        jsonToGadget(gadgetToJson(f), g);
        QVERIFY(g == f);
        const TPitch p(TNoteNameClass::nnFsh, 4);
        const QJsonObject pj = gadgetToJson(p).toObject();
        QCOMPARE(pj.value("octave").toInt(), 4);
        TPitch q;
        jsonToGadget(pj, q);
        QCOMPARE(q, p);
        // A value without a JSON form is left out.
        QCOMPARE(variantToJson(QVariant::fromValue(gadgets_test::OpaqueValue())).isNull(), true);
    }

    // Checks QObject properties to and from JSON, here objectName, and the null pointer case.
    void objects()
    {
        QObject o;
        o.setObjectName(QStringLiteral("name"));
        const QJsonObject json = objectToJson(&o).toObject();
        QCOMPARE(json.value("objectName").toString(), QStringLiteral("name"));
        QObject other;
        jsonToObject(json, &other);
        QCOMPARE(other.objectName(), QStringLiteral("name"));
        QVERIFY(objectToJson(nullptr).isNull());
    }
};
VELNOR_TEST_CLASS(TestGadgets);

class TestPitchRanges : public QObject
{
    Q_OBJECT
private slots:
    // Checks range validity and width, voice defaults and lookups, and range type codes.
    void rangesAndVoices()
    {
        using N = TNoteNameClass;
        // Equal ends make a valid range of width 0.
        TPitchRange same(TPitch(N::nnC, 5), TPitch(N::nnC, 5));
        QVERIFY(same.isValid());
        QCOMPARE(same.width(), 0);
        QVERIFY(!TPitchRange(TPitch::none(), TPitch(N::nnC, 5)).isValid());
        // E flat 4 and D sharp 4 sound alike, but D is written below E, so this top lies below the
        // bottom and the range is invalid; the width in semitones is 0.
        TPitchRange enh(TPitch(N::nnEfl, 4), TPitch(N::nnDsh, 4));
        QVERIFY(!enh.isValid());
        QCOMPARE(enh.width(), 0);
        // Voice 0's default range spans G3 to E5 and is marked unused.
        const TPitchRange bass(0);
        QCOMPARE(bass.low, TPitch(N::nnG, 3));
        QCOMPARE(bass.high, TPitch(N::nnE, 5));
        QCOMPARE(bass.rangeType, int(TPitchRange::rtUnused));
        // Every voice's default range is at least the smallest vocal range, a major 13th.
        for (int voice = 0; voice <= 3; ++voice) {
            const TPitchRange r(voice);
            // Each default voice range holds at least the minimum vocal width, which must match
            // the semitones of its interval.
            QVERIFY(r.width() >= TPitchRange::minimumVocalSemitones);
            QCOMPARE(intervalSemitones(TPitchRange::minimumVocalInterval), TPitchRange::minimumVocalSemitones);
        }
        // A voice number beyond the defaults gives no range.
        QCOMPARE(TPitchRange(7).low, TPitch::none());
        QCOMPARE(voiceClef(2), TClefTypeClass::ctAlto);
        // An unknown voice falls back to the treble clef, and its reference note is 72.
        QCOMPARE(voiceClef(9), TClefTypeClass::ctTreble);
        QCOMPARE(voiceReferenceNote(0), 53);
        QCOMPARE(voiceReferenceNote(9), 72);
        TPitchRange t;
        // Type codes are case sensitive: lower case v is rejected.
        QVERIFY(!t.setTypeFromCode(QStringLiteral("v")));
        QVERIFY(t.setTypeFromCode(QStringLiteral("V")));
        QCOMPARE(t.typeName(), QStringLiteral("Vocal"));
        QCOMPARE(t.typeCode(), QStringLiteral("V"));
    }

    // Draws pitches under fifty fixed seeds so the results repeat, and checks that each lands
    // within the inclusive bounds and, for the wide draw, carries no sharp.
    void randomPitchesStayInRange()
    {
        for (unsigned seed = 1; seed <= 50; ++seed) {
            seedRandom(seed);
            const TPitch narrow = randomPitchBetween(60, 63, 0, true, true);
            QVERIFY(narrow.noteNumber() >= 60 && narrow.noteNumber() <= 63);
            const TPitch wide = randomPitchBetween(48, 72, 2, false, false);
            QVERIFY(wide.noteNumber() >= 48 && wide.noteNumber() <= 72);
            QVERIFY(!wide.hasSharp());
        }
    }

    // Checks start note and range validation, its messages and colours, and the summary texts.
    void startNoteChecks()
    {
        using N = TNoteNameClass;
        // The default setup passes validation.
        TStartNoteRange defaults;
        QCOMPARE(defaults.validate(), QString());
        QCOMPARE(defaults.description(), QStringLiteral("Vocal range C4 - C6;  start random; enh"));
        QCOMPARE(defaults.rangeText(), QStringLiteral("Range: Voice"));
        QCOMPARE(defaults.startText(), QStringLiteral("Start: Random"));

        TStartNoteRange r;
        r.range = TPitchRange(TPitch(N::nnC, 4), TPitch(N::nnC, 5), TPitchRange::rtCustom);
        r.up = true;
        // C4 to C5 is 12 semitones, so a span of 13 upward does not fit and the bottom colour
        // turns red.
        r.span = 13;
        QVERIFY(r.validate().endsWith(QStringLiteral("or select Vocal Range.")));
        QCOMPARE(r.bottomColour, QColor(Qt::red));
        r.span = 12;
        r.startFixed = true;
        r.start = TPitch(N::nnC, 4);
        // A span of 12 upward from C4 reaches C5 exactly.
        QCOMPARE(r.validate(), QString());
        // D4 leaves only 10 semitones above it, so the span no longer fits.
        r.start = TPitch(N::nnD, 4);
        QCOMPARE(r.validate(), QStringLiteral("Your starting note is too HIGH - the questions that you've selected "
                                              "won't fit.\nPlease select a different starting note."));
        QCOMPARE(r.startColour, QColor(Qt::red));
        r.start = TPitch::none();
        // With the start fixed, a missing start note is its own error.
        QCOMPARE(r.validate(), QStringLiteral("You must select a starting note!"));
        QCOMPARE(r.rangeText(), QStringLiteral("Range: C4 to C5"));

        TStartNoteRange order;
        order.range = TPitchRange(TPitch(N::nnE, 4), TPitch(N::nnE, 4), TPitchRange::rtCustom);
        // Equal ends fail before any span check.
        QCOMPARE(order.validate(), QStringLiteral("Your bottom note is the same as your top note!"));
        order.range = TPitchRange(TPitch(N::nnEfl, 4), TPitch(N::nnDsh, 4), TPitchRange::rtCustom);
        // Here the top is written below the bottom; the top colour stays black.
        QCOMPARE(order.validate(), QStringLiteral("Your bottom note is higher than your top note!"));
        QCOMPARE(order.topColour, QColor(Qt::black));

        TStartNoteRange room;
        room.range = TPitchRange(TPitch(N::nnC, 5), TPitch(N::nnE, 5), TPitchRange::rtCustom);
        room.roomBelow = 5;
        // C5 to E5 is 4 semitones, less than the 5 needed below the start.
        QCOMPARE(room.validate(), QStringLiteral("The range is not wide enough to hold the required content."));
        room.startFixed = true;
        room.start = TPitch(N::nnD, 5);
        room.range.high = TPitch(N::nnC, 6);
        // Widened to C6, D5 sits 2 semitones above C5, still less than 5.
        QCOMPARE(room.validate(), QStringLiteral("The starting note is too close to the bottom of the range."));
        // The description lists range type, ends, start, enh and the room below.
        QCOMPARE(room.description(), QStringLiteral("Custom range C5 - C6;  start D5; enh; intDown 5"));

        TStartNoteRange staff;
        staff.enharmonic = false;
        staff.startFixed = true;
        staff.range = TPitchRange(TPitch(N::nnC, 4), TPitch(N::nnC, 5), TPitchRange::rtCustom);
        staff.start = TPitch(N::nnCsh, 4);
        // With enharmonic off, C sharp 4 is inside C4 to C5.
        QCOMPARE(staff.validate(), QString());
        // In staff order C flat 4 lies below C 4 although it sounds a semitone lower only.
        staff.start = TPitch(N::nnCfl, 4);
        QVERIFY(!staff.validate().isEmpty());
        // B sharp 3 sounds as C4 yet is written below it, so it counts as too low.
        staff.start = TPitch(N::nnBsh, 3);
        QCOMPARE(staff.validate(), QStringLiteral("Your starting note is too LOW - it's out of range.\n"
                                                  "Please select a different starting note."));
    }
};
VELNOR_TEST_CLASS(TestPitchRanges);

#include "tst_primitives.moc"
