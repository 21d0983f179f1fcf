// The chord-progression generator on small harmony data sets: phrase layout, cadence placement and
// beats, chord choice and its placement rules, sequence voice placement, voice allocation, the
// voice-leading search and the driver's checks and bounds.
#include "tests/support/testmain.h"
#include "tests/generators/generatorfixture.h"
#include "tests/generators/harmony/harmonyfixture.h"

#include "core/random.h"

#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>

namespace harmonysearch_test {

using velnor::test::HarmonyFixture;
using velnor::test::setUpGenerator;

// Builds the parameters every test starts from, always in 4/4. `length` counts bars when `inBars`
// is set and slots otherwise: shortProgression asks for 4 with `inBars` false and gets four slots.
// Tests pass `voices` false when only the chords matter, so voice leading is not run.
THar_GeneratorParams params(int length, bool inBars, int cadences, bool voices = true)
{
    THar_GeneratorParams p;
    p.length = length;
    p.lengthInBars = inBars;
    p.cadenceCount = cadences;
    p.timeSig = TTimeSigClass::ts44;
    p.useVoiceLeading = voices;
    return p;
}

// A fixture with the basic chords, a vocabulary of them, perfect cadences and 4/4 phrases.
struct Basic : HarmonyFixture {
    // Each test builds its own Basic, so a test that edits a chord or construction through `data`
    // changes only its own copy. In the setUpGenerator calls below, the fifth argument lists final
    // cadences and the fourth internal ones: sequences 1 and 2 are passed as final cadences and
    // sequence 3 as an internal one.
    Basic()
    {
        basicChords();
        all = vocab(1, {1, 10, 13, 16, 30});
        sequence(1, 1, {13, 1}, {"0:-1:71"});
        sequence(2, 1, {30, 1}, {"0:-1:71", "0:-1:43"});
        sequence(3, 4, {1, 13});
        // In a phrase's rhythm string, bars are split by '|'; chordTiming shows that each C takes
        // 256 offset units and each M 512. The flag string differs per phrase: shortProgression
        // shows the generator picking 1001 and 1002, flagged "A", for a progression made of a
        // single phrase.
        phrase(1, "|CCCC|MM|", "SE");
        phrase(2, "|CCCC|W|", "EX");
        phrase(3, "|MM|CCCC|", "S");
        phrase(4, "|CCCC|MM|", "EX");
        phrase(1001, "|CCCC|MM|", "A");
        phrase(1002, "|CCCC|", "A");
        // No retrogression from the dominant to the subdominant.
        data.chord(13)->noPairMajor << 10;
        data.chord(30)->noPairMajor << 10;
        // A chord whose constructions hold no third, fourth or fifth degree.
        chord(99, 6, 0, false, 4, "S", {"6161:1"});
    }
    // Vocabulary 1 with the five basic chords; most tests hand it to setUpGenerator.
    THar_Vocab *all;
};

// The slots of a generator as chord numbers, "-" for none.
QString chordNumbers(const THar_Generator &g)
{
    // Walks the slots in order. For example, after a two-chord sequence is inserted at slot 2 of a
    // four-slot phrase whose first slot holds chord 1, this gives "1 30 1 -".
    QStringList out;
    for (const THar_ProgChord *slot : g.newChordList())
        out << (slot->dbChord ? QString::number(slot->dbChord->chordNum) : QStringLiteral("-"));
    return out.join(' ');
}

// Writes `chords` into the slots from the first one onward; a 0 empties the slot and sets its
// group to 0, while any other number also sets the group to the chord's first group. Entries past
// the last slot are ignored, and slots past the end of `chords` keep whatever they held, so
// fill(g, f, {1}) changes only slot 1.
void fill(THar_Generator &g, const HarmonyFixture &f, const QList<int> &chords)
{
    const QList<THar_ProgChord *> slotList = g.newChordList();
    for (int i = 0; i < chords.size() && i < slotList.size(); ++i) {
        slotList.at(i)->dbChord = chords.at(i) ? f.data.chord(chords.at(i)) : nullptr;
        slotList.at(i)->group = slotList.at(i)->dbChord ? slotList.at(i)->dbChord->groups[0] : 0;
    }
}

} // namespace harmonysearch_test

using namespace harmonysearch_test;

// Runs the grammar half of the generator step by step on the Basic data, along with a few checks
// on the real content's vocabulary 10011. The `content` member holds that content for the whole
// class.
class TestHarmonyGrammar : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::GeneratorContent> content;

private slots:
    // A QSKIP in initTestCase skips every test of the class, so no test runs against content that
    // failed to load.
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        if (!content->ok())
            QSKIP(qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    // The checks report every missing setting at once, whether or not the log is enabled.
    void parameterChecks()
    {
        // A generator with nothing set. The first call shows that a disabled log collects no
        // lines, even though generate still fails.
        THar_Generator g;
        THar_ProgressLog log;
        QVERIFY(!g.generate(log));
        QVERIFY(log.lines.isEmpty());
        log.enabled = true;
        QVERIFY(!g.generate(log));
        // Four lines once the log is enabled; the first is not checked, and the next three name
        // the missing time signature, vocabulary and final cadences in that order.
        QCOMPARE(log.lines.size(), 4);
        QVERIFY(log.lines.at(1).startsWith("Please set a time signature"));
        QVERIFY(log.lines.at(2).startsWith("Please set a vocab"));
        QVERIFY(log.lines.at(3).startsWith("You don't have any final cadences"));

        // With one cadence, the final cadence list {1} alone passes the checks.
        Basic f;
        setUpGenerator(g, f.data, f.all, params(4, true, 1), {}, {1});
        QVERIFY(g.checkParameters(log));
        // setParameters changes only the cadence count. Two cadences need an internal one, and
        // setUpGenerator was given none.
        g.setParameters(params(4, true, 2));
        // Cleared so that last() is this check's own message.
        log.lines.clear();
        QVERIFY(!g.checkParameters(log));
        QVERIFY(log.lines.last().startsWith("You don't have any internal cadences"));
    }

    // Missing phrases go straight into the lines.
    void phraseListMessages()
    {
        Basic f;
        THar_Generator g;
        THar_ProgressLog log;
        THar_GeneratorParams p = params(4, true, 1);
        // Every Basic phrase is written in 4/4, so in 3/4 none can start a four-bar progression.
        p.timeSig = TTimeSigClass::ts34;
        setUpGenerator(g, f.data, f.all, p, {}, {1});
        // This message reaches the lines although the log was never enabled.
        QVERIFY(!g.setPhrases(log));
        QCOMPARE(log.lines, QStringList{"You don't have any starting phrases in your phrase list!"});
        log.lines.clear();
        // At two bars the progression is a single phrase, so the missing kind of phrase is
        // reported as standalone instead.
        p.length = 2;
        g.setParameters(p);
        QVERIFY(!g.setPhrases(log));
        QCOMPARE(log.lines, QStringList{"You don't have any standalone phrases in your phrase list!"});
    }

    // A short progression is one standalone phrase of the length that holds the final cadence.
    void shortProgression()
    {
        Basic f;
        // Twenty seeds, so the result does not hang on one random draw; voices are off because
        // only the phrase choice is checked.
        for (int seed = 1; seed <= 20; ++seed) {
            seedRandom(unsigned(seed));
            THar_Generator g;
            THar_ProgressLog log;
            setUpGenerator(g, f.data, f.all, params(2, true, 1, false), {}, {1, 2});
            QVERIFY(g.generate(log));
            QCOMPARE(g.phrases.count(), 1);
            // Phrase 1001, "|CCCC|MM|", is the one "A" phrase of two bars.
            QCOMPARE(g.phrases.at(0)->number, 1001);
            QCOMPARE(g.bars.count(), 2);
        }
        THar_Generator g;
        THar_ProgressLog log;
        // Four slots rather than bars: only phrase 1002, a single bar of four crotchets, makes
        // exactly four.
        setUpGenerator(g, f.data, f.all, params(4, false, 1, false), {}, {1, 2});
        QVERIFY(g.generate(log));
        QCOMPARE(g.phrases.at(0)->number, 1002);
        QCOMPARE(g.slotCount(), 4);
    }

    // Longer layouts: bars add up, phrases join at bar lines, internal phrases leave two bars or end
    // the exercise, and the phrase ends are the cadences asked for.
    void layouts()
    {
        // The seed sets both the length and the cadence count. Seed 1 asks for 4 + 2·1 = 6 bars
        // and 1 + 1 = 2 cadences, seed 2 for 8 bars and 1 cadence, seed 3 for 4 bars and 2
        // cadences.
        for (int seed = 1; seed <= 40; ++seed) {
            seedRandom(unsigned(seed));
            THar_Generator g;
            g.setParameters(params(4 + 2 * (seed % 3), true, 1 + seed % 2));
            g.setKey(TKey::defaultMajor());
            // These layouts use the loaded content's vocabulary 10011 and its cadences, not the
            // Basic data.
            g.setVocab(THarData::instance().vocabs.find(10011), QList<int>());
            g.setCadences({1, 2, 5, 9}, {1, 2, 5});
            THar_ProgressLog log;
            QVERIFY(g.setPhrases(log));
            QVERIFY2(g.choosePhrasesByBars(log), qPrintable(log.lines.join('\n')));
            QCOMPARE(g.bars.count(), g.params.length);
            // Kept as a double because `definition->bars` is added up as it is.
            double bars = 0;
            for (const THar_PlacedPhrase *p : g.phrases) {
                bars += p->definition->bars;
                // Every phrase except the last must leave at least two bars for the phrases after
                // it.
                if (p != g.phrases.last())
                    QVERIFY(g.params.length - bars >= 2);
            }
            QVERIFY(g.phrases.last()->endsExercise);
            QCOMPARE(g.phraseEndCount(), g.params.cadenceCount);
        }
    }

    void chordLayouts()
    {
        // Lengths counted in slots, each run seeded by its own length. With no internal cadences,
        // only the single final cadence may end a phrase.
        for (int length : {11, 12, 16}) {
            seedRandom(unsigned(length));
            THar_Generator g;
            g.setParameters(params(length, false, 1));
            g.setVocab(THarData::instance().vocabs.find(10011), QList<int>());
            g.setCadences({}, {1, 2, 5});
            THar_ProgressLog log;
            QVERIFY(g.setPhrases(log));
            QVERIFY(g.choosePhrasesByChords(log));
            QCOMPARE(g.slotCount(), length);
            QCOMPARE(g.phraseEndCount(), 1);
        }
    }

    // A length the phrases cannot make fails in bounded time with a reason.
    void impossibleLayout()
    {
        Basic f;
        THar_Generator g;
        THar_ProgressLog log;
        log.enabled = true;
        // Five bars with one cadence, which the test's own comment says the Basic phrases cannot
        // make.
        setUpGenerator(g, f.data, f.all, params(5, true, 1), {}, {1});
        QVERIFY(!g.generate(log));
        QVERIFY(log.lines.contains("No layout of phrases makes 5 bars with 1 cadences"));
        // section cuts the last line at "  Time", dropping the part after it and keeping the
        // status text that comes first.
        QCOMPARE(log.lines.last().section("  Time", 0, 0), QStringLiteral("Generate grammar failed"));
    }

    // Beat strengths in 4/4: 5 3 4 3, the strong beat of a bar 5.
    void chordTiming()
    {
        Basic f;
        THar_Generator g;
        // Phrase 1, "|CCCC|MM|", gives six slots over two bars.
        g.setParameters(params(2, true, 1));
        g.appendPhraseSlots(f.data.phrases.at(0));
        g.setChordTiming();
        QList<int> strengths, offsets;
        for (const THar_ProgChord *slot : g.newChordList()) {
            strengths << slot->beatStrength;
            offsets << slot->offset;
        }
        QCOMPARE(strengths, (QList<int>{5, 3, 4, 3, 5, 4}));
        // Offsets count from each bar line, so the minims of bar 2 start again at 0 and at 512,
        // two crotchets of 256 each.
        QCOMPARE(offsets, (QList<int>{0, 256, 512, 768, 0, 512}));
    }

    // A cadence on a weaker or equal beat than the chord before it needs START_BEAT_WEAK; one on a
    // stronger beat START_BEAT_STRONG, or START_BEAT_WEAK when that is all it has.
    void cadenceBeats_data()
    {
        // `strong` and `weak` become the cadence sequence's START_BEAT_STRONG and START_BEAT_WEAK
        // flags; `fits` is what cadenceFitsBeat should return for the two-chord cadence at the end
        // of a phrase with `rhythm`.
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<bool>("strong");
        QTest::addColumn<bool>("weak");
        QTest::addColumn<bool>("fits");
        // Here the cadence starts on the minim at the downbeat of bar 2 (strength 5), after a
        // crotchet of strength 3: a stronger beat, which a strong cadence suits.
        QTest::newRow("strong beat, strong cadence") << "|CCCC|MM|" << true << false << true;
        QTest::newRow("strong beat, weak cadence") << "|CCCC|MM|" << false << true << true;
        // Here the cadence starts on the fourth crotchet (strength 3), after the third (strength
        // 4): a weaker beat, which only a weak cadence suits.
        QTest::newRow("weaker beat, strong cadence") << "|CCCC|W|" << true << false << false;
        QTest::newRow("weaker beat, weak cadence") << "|CCCC|W|" << false << true << true;
        // The two minims are the whole phrase, so the cadence has no chord before it to compare
        // with.
        QTest::newRow("whole progression") << "|MM|" << true << false << true;
    }
    void cadenceBeats()
    {
        QFETCH(QString, rhythm);
        QFETCH(bool, strong);
        QFETCH(bool, weak);
        QFETCH(bool, fits);
        Basic f;
        const THar_Sequence *cadence = f.sequence(7, 1, {13, 1}, QStringList(), strong, weak);
        THar_Generator g;
        g.setParameters(params(2, true, 1));
        const THar_PlacedPhrase *p = g.appendPhraseSlots(f.phrase(9, rhythm, "SX"));
        g.setChordTiming();
        QCOMPARE(g.cadenceFitsBeat(p, cadence), fits);
        // A seven-chord cadence is longer than any of these phrases: they have 6, 5 and 2 slots.
        QVERIFY(!g.cadenceFitsBeat(p, f.sequence(8, 1, {1, 13, 1, 13, 1, 13, 1})));
    }

    // Cadences land on the last slotList of the phrases that end one, fixed, the final one last.
    void cadencePlacement()
    {
        Basic f;
        for (int seed = 1; seed <= 30; ++seed) {
            seedRandom(unsigned(seed));
            THar_Generator g;
            THar_ProgressLog log;
            // Two cadences in four bars, so the layout ends an inner phrase with internal cadence
            // 3 and the last phrase with final cadence 1 or 2.
            setUpGenerator(g, f.data, f.all, params(4, true, 2, false), {3}, {1, 2});
            // The steps are run in the order generate needs them: sequences, then phrases, layout,
            // timing and only then cadences, which need the beats that setChordTiming sets.
            g.setSequences();
            QVERIFY(g.setPhrases(log));
            QVERIFY(g.choosePhrasesByBars(log));
            g.setChordTiming();
            QVERIFY(g.placeCadences(log));
            for (const THar_PlacedPhrase *p : g.phrases) {
                if (!p->cadence)
                    continue;
                // walk steps back from the phrase's last slot. With n = 2, k = 0 reads the slot
                // one before the end and k = 1 the end itself.
                const int n = p->cadence->chords.count();
                for (int k = 0; k < n; ++k) {
                    const THar_ProgChord *slot = g.slotAt(g.walk(p->end, k - n + 1));
                    QCOMPARE(slot->dbChord, p->cadence->chords.at(k));
                    QVERIFY(slot->fixed);
                }
            }
            // Sequence 3, the internal cadence, has 4 as its second setup value in Basic; the last
            // phrase must end on one of the final cadences instead.
            QVERIFY(g.phrases.last()->cadence->cadence <= 3);
        }
    }

    void groupPercentages_data()
    {
        QTest::addColumn<QList<int>>("chords");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<bool>("strange");
        // Each row lists the vocabulary's chords and the percentages expected for groups 1 to 5
        // when chord 13 is followed in group 2. The first two rows add up to 100. With {10, 13},
        // every percentage is 0 and a warning is logged.
        QTest::newRow("1 2 4") << QList<int>{1, 13, 16} << QList<int>{33, 33, 0, 34, 0} << false;
        QTest::newRow("1 2") << QList<int>{1, 13} << QList<int>{50, 50, 0, 0, 0} << false;
        QTest::newRow("2 3") << QList<int>{10, 13} << QList<int>{0, 0, 0, 0, 0} << true;
    }
    void groupPercentages()
    {
        QFETCH(QList<int>, chords);
        QFETCH(QList<int>, expected);
        QFETCH(bool, strange);
        Basic f;
        THar_Generator g;
        g.setHarmonyData(&f.data);
        g.setParameters(params(4, true, 1));
        g.setVocab(f.vocab(50, chords), QList<int>());
        THar_ProgressLog log;
        // The log is disabled, yet the "Strange combination" warning is still checked in its
        // lines, so it is written either way.
        const std::array<int, 5> p = g.groupPercentages(log, f.data.chord(13), 2);
        QCOMPARE((QList<int>{p[0], p[1], p[2], p[3], p[4]}), expected);
        QCOMPARE(!log.lines.isEmpty() && log.lines.first().startsWith("Strange combination of chord groups!"), strange);
        log.lines.clear();
        // Group 5 has no records for chord 13, and that is reported as the first line.
        g.groupPercentages(log, f.data.chord(13), 5);
        QVERIFY(log.lines.first().startsWith("0 chord group records for chord 13 in group 5."));
    }

    // Each placement rule with a minimal fixture: chords already in the slotList before and after.
    void placementRules_data()
    {
        QTest::addColumn<QList<int>>("around");
        QTest::addColumn<int>("chord");
        QTest::addColumn<bool>("placed");
        // Slots 1..5 hold `around` (0 empty); the chord goes into the empty slot.
        QTest::newRow("V7 then I6 is refused") << QList<int>{1, 30, 0, 0, 0} << 2 << false;
        QTest::newRow("V7 then I") << QList<int>{1, 30, 0, 0, 0} << 1 << true;
        QTest::newRow("dominant to a chord with the tonic") << QList<int>{1, 13, 0, 0, 0} << 10 << true;
        // Chord 14 is set up in the test with a construction that has the seventh degree in the
        // bass.
        QTest::newRow("leading note in the bass to a bass not the tonic") << QList<int>{1, 14, 0, 0, 0} << 16 << false;
        QTest::newRow("leading note in the bass to the tonic") << QList<int>{1, 14, 0, 0, 0} << 1 << true;
        QTest::newRow("seventh by leap") << QList<int>{1, 99, 0, 0, 0} << 30 << false;
        QTest::newRow("seventh by step") << QList<int>{1, 1, 0, 0, 0} << 30 << true;
        QTest::newRow("unresolved seventh") << QList<int>{1, 30, 0, 0, 0} << 99 << false;
        QTest::newRow("A B A B") << QList<int>{1, 13, 1, 0, 0} << 13 << false;
        QTest::newRow("three in one group") << QList<int>{1, 1, 2, 0, 0} << 1 << false;
        // Slot 4 already holds 13, so canPlaceChord checks the chord against the placed chord
        // after the empty slot as well as the ones before it.
        QTest::newRow("into a placed chord it cannot precede") << QList<int>{1, 10, 0, 13, 0} << 30 << false;
        QTest::newRow("into a placed chord") << QList<int>{1, 10, 0, 13, 0} << 1 << true;
    }
    void placementRules()
    {
        QFETCH(QList<int>, around);
        QFETCH(int, chord);
        QFETCH(bool, placed);
        Basic f;
        // These two chords are added to this fixture only, and the vocabulary below holds them
        // together with chord 99.
        f.chord(2, 1, 1, false, 1, "S", {"3151:1"});
        f.chord(14, 5, 1, false, 2, "S", {"7255:1"});
        THar_Generator g;
        setUpGenerator(g, f.data, f.vocab(60, {1, 2, 10, 13, 14, 16, 30, 99}), params(2, true, 1), {}, {1});
        // A single bar of five crotchets gives slots 1 to 5 for the `around` column.
        g.appendPhraseSlots(f.phrase(9, "|CCCCC|", "S"));
        g.setChordTiming();
        fill(g, f, around);
        // Positions count from 1, while indexOf counts from 0. For {1, 30, 0, 0, 0} the first 0 is
        // at index 2, so the chord is tried at bar 1, slot 3.
        const int empty = around.indexOf(0) + 1;
        THar_ProgressLog log;
        QCOMPARE(g.canPlaceChord(log, THar_Position(1, empty), f.data.chord(chord), f.data.chord(chord)->groups[0]), placed);
    }

    void chord30To2()
    {
        Basic f;
        f.chord(2, 1, 1, false, 1, "S", {"3151:1"});
        THar_Generator g;
        THar_ProgChord previous;
        previous.dbChord = f.data.chord(30);
        // True means allowed: 30 may not be followed by chord 2 but may be followed by chord 1.
        // With no previous slot, the rule does not apply and allows chord 2.
        QVERIFY(!g.ruleChord30To2(&previous, f.data.chord(2)));
        QVERIFY(g.ruleChord30To2(&previous, f.data.chord(1)));
        QVERIFY(g.ruleChord30To2(nullptr, f.data.chord(2)));
        // An empty history has no pair yet that could be repeated.
        QVERIFY(g.ruleNoRepeatedPair(THar_History{}, f.data.chord(1)));
    }

    // A sequence is chosen only where it fits: its first chord in its group and enough free slotList.
    void sequenceChoice()
    {
        Basic f;
        const THar_Sequence *four = f.sequence(20, 0, {13, 1, 13, 1});
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(2, true, 1), {}, {1});
        g.setSequence(four);
        g.appendPhraseSlots(f.phrase(9, "|CCCC|", "S"));
        // The first call returns the sequence; each call after it changes one argument and is
        // refused. The last one starts at slot 2, which leaves only three of the phrase's four
        // slots for a four-chord sequence.
        QCOMPARE(g.chooseSequence(13, 4, 2, THar_Position(1, 1), 5, 5), four);
        QVERIFY(!g.chooseSequence(13, 3, 2, THar_Position(1, 1), 5, 5));
        QVERIFY(!g.chooseSequence(13, 4, 1, THar_Position(1, 1), 5, 5));
        QVERIFY(!g.chooseSequence(1, 4, 1, THar_Position(1, 1), 5, 5));
        QVERIFY(!g.chooseSequence(13, 4, 2, THar_Position(1, 2), 5, 5));
    }

    // A failed insertion takes back its chords and marks; a successful one marks the sequence.
    void insertionAndRollBack()
    {
        Basic f;
        // Sequence 2 is {30, 1} with two mark strings, so each of its two slots receives two
        // voice-leading marks.
        const THar_Sequence *s = f.data.sequences.find(2);
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(2, true, 1), {}, {1});
        g.appendPhraseSlots(f.phrase(9, "|CCCC|", "S"));
        g.setChordTiming();
        // Only slot 1 is set, so slots 2 and 3 are free for the two-chord sequence.
        fill(g, f, {1});
        THar_PlacementJournal journal;
        THar_ProgressLog log;
        QVERIFY(g.insertAndCheckSequence(log, THar_Position(1, 2), s, 2, journal, false, false));
        QCOMPARE(chordNumbers(g), QStringLiteral("1 30 1 -"));
        const THar_ProgChord *first = g.slotAt(THar_Position(1, 2));
        QVERIFY(first->sequenceFirst && !first->sequenceLast && first->sequence == s && !first->fixed);
        QVERIFY(g.slotAt(THar_Position(1, 3))->sequenceLast);
        // The two marks of one slot have consecutive ids.
        QCOMPARE(first->vlMarks.count(), 2);
        QCOMPARE(first->vlMarks.at(0)->id + 1, first->vlMarks.at(1)->id);
        QCOMPARE(journal.positions.size(), 2);
        // The journal records both slots, plus two marks on each, 2 × 2 = 4; rollBack undoes
        // exactly these records.
        QCOMPARE(journal.marks.size(), 4);
        g.rollBack(journal, 0, 0);
        QCOMPARE(chordNumbers(g), QStringLiteral("1 - - -"));
        // A rolled-back slot's group is -1, not the 0 that fill gives an empty slot.
        QCOMPARE(g.slotAt(THar_Position(1, 2))->group, -1);
        QVERIFY(g.slotAt(THar_Position(1, 2))->vlMarks.isEmpty() && g.slotAt(THar_Position(1, 3))->vlMarks.isEmpty());
        // A sequence never replaces a chord already placed.
        fill(g, f, {1, 0, 16});
        QVERIFY(!g.insertAndCheckSequence(log, THar_Position(1, 2), s, 2, journal, false, false));
        QCOMPARE(chordNumbers(g), QStringLiteral("1 - 16 -"));
        // Nor does it run past the end.
        QVERIFY(!g.insertAndCheckSequence(log, THar_Position(1, 4), s, 2, journal, false, false));
    }

    // Marks that no construction can carry refuse the slot.
    void marksThatDoNotFit()
    {
        Basic f;
        const THar_Sequence *s = f.sequence(30, 0, {13, 1}, {"1:-1:6"});
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(2, true, 1), {}, {1});
        g.appendPhraseSlots(f.phrase(9, "|CCCC|", "S"));
        THar_PlacementJournal journal;
        THar_ProgressLog log;
        // The failure leaves nothing behind: no journal marks and no marks on the slot after the
        // start.
        QVERIFY(!g.insertAndCheckSequence(log, THar_Position(1, 1), s, 2, journal, false, false));
        QVERIFY(journal.marks.isEmpty());
        QVERIFY(g.slotAt(THar_Position(1, 2))->vlMarks.isEmpty());
    }

    // Open lines get one voice over all their slotList, never the bass and never one another line has.
    void sequenceVoices()
    {
        Basic f;
        // The first mark names voice 3 and the other two leave their voice as -1, open for
        // placeSequenceVoices to choose.
        const THar_Sequence *s = f.sequence(40, 0, {13, 1, 13}, {"0:3:555", "0:-1:717", "0:-1:232"});
        for (int seed = 1; seed <= 30; ++seed) {
            seedRandom(unsigned(seed));
            THar_Generator g;
            setUpGenerator(g, f.data, f.all, params(2, true, 1), {}, {1});
            g.appendPhraseSlots(f.phrase(9, "|CCCC|", "S"));
            THar_PlacementJournal journal;
            THar_ProgressLog log;
            log.enabled = true;
            // The marks are placed first and the chords filled in afterwards;
            // restrictConstructions then narrows each slot's constructions before the voices are
            // chosen.
            QVERIFY(g.placeSequenceVoiceLeading(log, s, THar_Position(1, 1), journal, false));
            fill(g, f, {13, 1, 13});
            g.restrictConstructions(log);
            QVERIFY(g.placeSequenceVoices(log));
            QVERIFY2(log.lines.isEmpty(), qPrintable(log.lines.join('\n')));
            // Slots outside the sequence have neither marks nor constructions. Inside it, the
            // fixed mark keeps voice 3, and each open one gets voice 1 or 2: not the bass (0), not
            // voice 3, and the same voice on every slot, checked against slot 1's choice.
            for (const THar_ProgChord *slot : g.newChordList()) {
                if (slot->vlMarks.isEmpty()) {
                    QVERIFY(slot->vlConstructions.isEmpty());
                    continue;
                }
                QCOMPARE(slot->vlMarks.count(), 3);
                QVERIFY(!hasDuplicateMarkVoices(slot->vlMarks));
                QCOMPARE(slot->vlMarks.at(0)->targetVoice(), 3);
                for (int m = 1; m < 3; ++m) {
                    const int v = slot->vlMarks.at(m)->targetVoice();
                    QVERIFY(v == 1 || v == 2);
                    QCOMPARE(v, g.slotAt(THar_Position(1, 1))->vlMarks.at(m)->chosenVoice);
                }
            }
        }
    }

    // Four marks on a slot stop the placement; later marks stay open.
    void tooManyMarks()
    {
        Basic f;
        THar_Generator g;
        g.appendPhraseSlots(f.phrase(9, "|CC|", "S"));
        // Four marks, all with an open voice (-1), on the first slot of a two-slot phrase.
        for (int m = 0; m < 4; ++m) {
            auto *mark = new THar_VLMark;
            mark->voice = -1;
            mark->id = m + 1;
            g.slotAt(THar_Position(1, 1))->vlMarks.append(mark);
        }
        auto *later = new THar_VLMark;
        later->voice = -1;
        later->id = 9;
        g.slotAt(THar_Position(1, 2))->vlMarks.append(later);
        THar_ProgressLog log;
        log.enabled = true;
        QVERIFY(!g.placeSequenceVoices(log));
        QCOMPARE(log.lines, QStringList{"Too much voiceleading - 4! bar 1 chord 1  "});
        // The mark on slot 2 keeps chosenVoice -1, so the placement stops at the slot with too
        // many marks and goes no further.
        QCOMPARE(later->chosenVoice, -1);
    }

    void chordChoice()
    {
        Basic f;
        for (int seed = 1; seed <= 40; ++seed) {
            seedRandom(unsigned(seed));
            THar_Generator g;
            // Four bars with one final cadence and no voices, over forty seeds; every chord check
            // below must hold for each generated progression.
            setUpGenerator(g, f.data, f.all, params(4, true, 1, false), {}, {1, 2});
            THar_ProgressLog log;
            log.enabled = true;
            QVERIFY2(g.generate(log), qPrintable(log.lines.join('\n')));
            const QList<THar_ProgChord *> slotList = g.newChordList();
            // The progression opens on the tonic (1) or the dominant (13).
            QVERIFY(QList<int>({1, 13}).contains(slotList.first()->dbChord->chordNum));
            for (int i = 0; i < slotList.size(); ++i) {
                const THar_ProgChord *slot = slotList.at(i);
                // Every slot has a chord, and its group lies in 1 to 5.
                QVERIFY(slot->dbChord && slot->group >= 1 && slot->group <= 5);
                if (i == 0)
                    continue;
                // Nothing after V7 that does not hold its resolution; no three in one group.
                const THar_DBChord *before = slotList.at(i - 1)->dbChord;
                QVERIFY(before->pairAllowed(slot->dbChord, 1));
                if (before->chordNum == 30)
                    QVERIFY(QList<int>({1, 16, 30}).contains(slot->dbChord->chordNum));
                // Fixed cadence slots and sequence slots are exempt. For the other slots from
                // index 4 on, the slot and the three before it may not all share one group.
                if (i >= 4 && !slot->fixed && !slot->sequence)
                    QVERIFY(!(slotList.at(i - 1)->group == slot->group && slotList.at(i - 2)->group == slot->group
                              && slotList.at(i - 3)->group == slot->group));
            }
        }
    }
};

// Calls slot-level voice allocation directly with hand-built previous slots and constructions,
// then runs voice-leading passes and whole generations on the Basic data.
class TestHarmonyVoicing : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::GeneratorContent> content;

    // Voices a slot of `chord` after `previous` (pitches bass to soprano) with one construction.
    static int allocate(HarmonyFixture &f, int chord, const QString &construction, int previousChord,
                        const QList<int> &previousPitches, const QList<int> &previousDegrees, THar_VLParams params = THar_VLParams())
    {
        THar_ProgChord before;
        before.dbChord = f.data.chord(previousChord);
        // The previous chord may be 0 when no pitches are given; its group is then 0.
        before.group = before.dbChord ? before.dbChord->groups[0] : 0;
        for (int v = 0; v < previousPitches.size(); ++v) {
            before.voices[size_t(v)].pitch = previousPitches.at(v);
            before.voices[size_t(v)].scaleDegree = previousDegrees.at(v);
        }
        THar_ProgChord slot;
        slot.dbChord = f.data.chord(chord);
        slot.group = slot.dbChord->groups[0];
        THar_DBConstruction c;
        for (int i = 0; i < 4; ++i)
            c.notes[i] = TScaDeg(construction.at(i).digitValue(), 0);
        THar_History history{};
        history[0] = previousPitches.isEmpty() ? nullptr : &before;
        // History index 0 is the slot just before; the return value is the outcome code that
        // allocationOutcomes compares.
        return slot.allocateVoices(&c, history, params, TTonalityClass::tonMajor);
    }

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        if (!content->ok())
            QSKIP(qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    void allocationOutcomes_data()
    {
        QTest::addColumn<int>("chord");
        QTest::addColumn<QString>("construction");
        QTest::addColumn<int>("previous");
        QTest::addColumn<QList<int>>("pitches");
        QTest::addColumn<QList<int>>("degrees");
        QTest::addColumn<int>("outcome");
        // The outcome column gives the exact code expected. -1 only means that none of the codes
        // 24 to 27 may come back.
        QTest::newRow("construction without the bass") << 1 << "3535" << 0 << QList<int>() << QList<int>() << 24;
        QTest::newRow("first slot") << 1 << "1351" << 0 << QList<int>() << QList<int>() << 0;
        // The soprano's leading note must reach a tonic that the construction holds in the bass only.
        QTest::newRow("leading note without a free tonic")
            << 1 << "1355" << 13 << QList<int>{43, 55, 62, 71} << QList<int>{5, 5, 2, 7} << 26;
        // The leading note in the bass requires nothing.
        QTest::newRow("leading note in the bass") << 16 << "6136" << 14 << QList<int>{47, 55, 62, 67} << QList<int>{7, 5, 2, 5} << -1;
        // The alto's seventh must fall to a third that the subdominant lacks.
        QTest::newRow("seventh without its resolution")
            << 10 << "4614" << 30 << QList<int>{43, 59, 65, 67} << QList<int>{5, 7, 4, 5} << 27;
        // The same seventh goes on: nothing is required.
        QTest::newRow("same seventh") << 30 << "5724" << 30 << QList<int>{43, 59, 65, 74} << QList<int>{5, 7, 4, 2} << -1;
    }
    void allocationOutcomes()
    {
        QFETCH(int, chord);
        QFETCH(QString, construction);
        QFETCH(int, previous);
        QFETCH(QList<int>, pitches);
        QFETCH(QList<int>, degrees);
        QFETCH(int, outcome);
        Basic f;
        // Chord 14 is set up here so that the "leading note in the bass" row has a previous chord
        // to name.
        f.chord(14, 5, 1, false, 2, "S", {"7255:1"});
        const int result = allocate(f, chord, construction, previous, pitches, degrees);
        if (outcome >= 0)
            QCOMPARE(result, outcome);
        else
            QVERIFY(result != 24 && result != 25 && result != 26 && result != 27);
    }

    // Spacing limits, with every voice's degree given by a mark and its pitch by a one-note range.
    void spacing_data()
    {
        // `limits` holds, in order, the largest gaps allowed between soprano and alto, alto and
        // tenor, and tenor and bass.
        QTest::addColumn<int>("chord");
        QTest::addColumn<QList<int>>("pitches");
        QTest::addColumn<QList<int>>("limits");
        QTest::addColumn<int>("outcome");
        QTest::newRow("tenor 19 above the bass") << 1 << QList<int>{48, 67, 72, 76} << QList<int>{12, 12, 19} << 0;
        // Chord 2, added in the test, has 72 − 52 = 20 semitones from bass to tenor, one more than
        // the limit of 19.
        QTest::newRow("tenor 20 above the bass") << 2 << QList<int>{52, 72, 76, 79} << QList<int>{12, 12, 19} << 2;
        QTest::newRow("tenor 19 above the bass, limit 18") << 1 << QList<int>{48, 67, 72, 76} << QList<int>{12, 12, 18} << 2;
        QTest::newRow("alto 12 above the tenor") << 1 << QList<int>{48, 55, 67, 72} << QList<int>{12, 12, 19} << 0;
        QTest::newRow("alto 12 above the tenor, limit 11") << 1 << QList<int>{48, 55, 67, 72} << QList<int>{12, 11, 19} << 2;
        QTest::newRow("soprano 12 above the alto") << 1 << QList<int>{48, 55, 64, 76} << QList<int>{12, 12, 19} << 0;
        QTest::newRow("soprano 12 above the alto, limit 11") << 1 << QList<int>{48, 55, 64, 76} << QList<int>{11, 12, 19} << 2;
    }
    void spacing()
    {
        QFETCH(int, chord);
        QFETCH(QList<int>, pitches);
        QFETCH(QList<int>, limits);
        QFETCH(int, outcome);
        Basic f;
        f.chord(2, 1, 1, false, 1, "S", {"3151:1"});
        // Turns a pitch class into a major-scale degree, with 0 for notes outside the scale. Pitch
        // 67 gives 67 % 12 = 7, and entry 7 is degree 5.
        const int degreeOf[12] = {1, 0, 2, 0, 3, 4, 0, 5, 0, 6, 0, 7};
        THar_VLParams params;
        params.maxAltoSop = limits.at(0);
        params.maxTenorAlto = limits.at(1);
        params.maxBassTenor = limits.at(2);
        THar_ProgChord slot;
        slot.dbChord = f.data.chord(chord);
        slot.group = 1;
        THar_DBConstruction construction;
        for (int v = 0; v < 4; ++v) {
            TPitch p;
            p.setFromNumber(pitches.at(v), true);
            // Both ranges of every voice hold one note only, so allocation can pick only the given
            // pitch or fail.
            params.niceRanges[size_t(v)] = params.maxRanges[size_t(v)] = TPitchRange(p, p);
            construction.notes[v] = TScaDeg(degreeOf[pitches.at(v) % 12], 0);
            // The bass gets no mark; it takes its degree from the construction alone.
            if (v == 0)
                continue;
            auto *mark = new THar_VLMark;
            mark->voice = v;
            mark->degree = construction.notes[v];
            slot.vlMarks.append(mark);
        }
        QCOMPARE(slot.allocateVoices(&construction, THar_History{}, params, TTonalityClass::tonMajor), outcome);
        if (outcome == 0)
            for (int v = 0; v < 4; ++v)
                QCOMPARE(slot.voices[size_t(v)].pitch, pitches.at(v));
    }

    void firstSlot()
    {
        Basic f;
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(1, true, 1), {}, {1});
        // The phrase is a single whole-note bar, so the progression has one slot.
        g.appendPhraseSlots(f.phrase(9, "|W|", "S"));
        THar_ProgressLog log;
        log.enabled = true;
        // A one-slot progression is voiced as soon as its first slot is.
        fill(g, f, {1});
        QVERIFY(g.voiceLeading(log, 1));
        QVERIFY(g.slotAt(THar_Position(1, 1))->isVoiced());
        // The tonic needs a construction of ranking 1 with its root twice.
        f.data.chord(1)->constructions.at(0)->ranking = 2;
        QCOMPARE(g.voiceFirstChord(log), 29);
        QVERIFY(log.lines.contains("  *** First chord - No available valid constructions"));
    }

    // Constructions of ranking 5 or more are never tried: outcome 1 without a try.
    void unrankedConstructions()
    {
        Basic f;
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(1, true, 1), {}, {1});
        g.appendPhraseSlots(f.phrase(9, "|MM|", "S"));
        fill(g, f, {1, 13});
        // Every construction of the dominant is ranked 5, while chord 1 in slot 1 keeps its own.
        for (THar_DBConstruction *c : f.data.chord(13)->constructions)
            c->ranking = 5;
        THar_ProgressLog log;
        log.enabled = true;
        log.level = 2;
        // Slot 1 is voiced with code 0. Slot 2 returns 1 after trying none of its two
        // constructions, and a pass of the whole search then fails at that slot.
        QCOMPARE(g.voiceFirstChord(log), 0);
        QCOMPARE(g.voiceSlot(log, THar_Position(1, 2)), 1);
        QVERIFY(log.lines.last().contains("Constructions tried 0 - remaining: 2 - Reason: invalid_scadeg"));
        QVERIFY(!g.voiceLeading(log, 1));
        // With level 2 the log holds the per-slot detail, and the last line sums up the failed try
        // by the furthest slot reached.
        QVERIFY(log.lines.last().startsWith("Voice leading try 1 - max position bar 1 chord 2 - reason invalid_scadeg count 1"));
    }

    void missingChord()
    {
        Basic f;
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(1, true, 1), {}, {1});
        g.appendPhraseSlots(f.phrase(9, "|MM|", "S"));
        // Slot 2 is left empty.
        fill(g, f, {1, 0});
        THar_ProgressLog log;
        // The outcome code is the same whether the log is enabled or not; only the enabled log
        // gets the message.
        QCOMPARE(g.voiceSlot(log, THar_Position(1, 2)), 30);
        QVERIFY(log.lines.isEmpty());
        log.enabled = true;
        QCOMPARE(g.voiceSlot(log, THar_Position(1, 2)), 30);
        QCOMPARE(log.lines, QStringList{"  *** Position: 1, 2 - No DB Chord"});
    }

    // A slot no construction can voice after the first sends the search back to the first slot: the
    // attempt fails naming bar 1, chord 2.
    void goingBackToTheStart()
    {
        Basic f;
        THar_Generator g;
        setUpGenerator(g, f.data, f.all, params(1, true, 1), {}, {1});
        g.appendPhraseSlots(f.phrase(9, "|CCCC|", "S"));
        fill(g, f, {1, 10, 13, 1});
        // The subdominant's constructions lose its bass.
        for (THar_DBConstruction *c : f.data.chord(10)->constructions)
            c->notes = QVector<TScaDeg>{TScaDeg(6, 0), TScaDeg(1, 0), TScaDeg(6, 0), TScaDeg(1, 0)};
        THar_ProgressLog log;
        log.enabled = true;
        log.level = 1;
        // The try number passed in appears in the summary line.
        QVERIFY(!g.voiceLeading(log, 7));
        QVERIFY2(log.lines.last().startsWith("Voice leading try 7 - max position bar 1 chord 2 - reason baseDegreeMissing"), qPrintable(log.lines.join("\n")));
    }

    // Attempts per pass: twice the vocabulary's chords, at most ten.
    void attemptsPerPass_data()
    {
        QTest::addColumn<QList<int>>("chords");
        QTest::addColumn<int>("attempts");
        // Two chords give 2 × 2 = 4 attempts; five give 2 × 5 = 10, which the cap of ten leaves as
        // it is.
        QTest::newRow("two chords") << QList<int>{1, 13} << 4;
        QTest::newRow("five chords") << QList<int>{1, 10, 13, 16, 30} << 10;
    }
    void attemptsPerPass()
    {
        QFETCH(QList<int>, chords);
        QFETCH(int, attempts);
        Basic f;
        THar_Generator g;
        setUpGenerator(g, f.data, f.vocab(70, chords), params(1, true, 1), {}, {1});
        g.appendPhraseSlots(f.phrase(9, "|MM|", "S"));
        // The empty slot 2 makes every attempt fail, so the number of attempt lines equals the
        // number of attempts in a pass.
        fill(g, f, {1, 0});
        THar_ProgressLog log;
        log.enabled = true;
        log.level = 2;
        QVERIFY(!g.voiceLeadingAttempts(log));
        QCOMPARE(log.lines.filter(QRegularExpression("^Voice leading attempt")).size(), attempts);
    }

    // The whole generation with voices on the small data: every slot voiced in its ranges.
    void generation()
    {
        Basic f;
        int made = 0;
        for (int seed = 1; seed <= 20; ++seed) {
            seedRandom(unsigned(seed));
            THar_Generator g;
            // Four bars with two cadences, and voices on, for twenty seeds.
            setUpGenerator(g, f.data, f.all, params(4, true, 2), {3}, {1, 2});
            THar_ProgressLog log;
            log.enabled = true;
            const bool ok = g.generate(log);
            // Each run ends with one of three status lines, and generate returns true only with
            // "Generation OK".
            const QString last = log.lines.last().section("  Time", 0, 0);
            QVERIFY(QStringList({"Generation OK", "Generate grammar failed", "Generate voice leading failed"}).contains(last));
            QCOMPARE(ok, last == "Generation OK");
            // Every run, failed or not, stays within the generator's step budget.
            QVERIFY(g.stepsTaken() <= THar_Generator::stepBudget);
            if (!ok)
                continue;
            ++made;
            for (const THar_ProgChord *slot : g.newChordList())
                QVERIFY(slot->isVoiced() && slot->hasValidDegrees());
        }
        // At least one seed must give a fully voiced progression; otherwise the slot checks above
        // never ran.
        QVERIFY(made > 0);
    }
};

VELNOR_TEST_CLASS(TestHarmonyGrammar);
VELNOR_TEST_CLASS(TestHarmonyVoicing);

#include "tst_harmonysearch.moc"
