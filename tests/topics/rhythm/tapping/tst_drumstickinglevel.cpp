// Drum sticking without a window: the level's check and storage, questions checked against stroke
// onsets computed here from the stroke values and against the letters of the sticking, the judging of
// time and hand, and the level editor on the supplied levels.
#include "tappingtestutil.h"

#include "core/programsettings.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/drumsticking/drustidrill.h"
#include "topics/rhythm/drumsticking/drustieditor.h"
#include "topics/rhythm/drumsticking/drustitopic.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

using namespace tappingtest;
using velnor::test::TestDatabase;

namespace drustilevel {

// Each supplied level gets this many questions generated and checked in suppliedLevels; every call
// draws afresh, so more questions cover more of the level's random choices of pattern and stroke
// value.
constexpr int stickingQuestionsPerLevel = 40;

// Looks a pattern up by number in the catalogue that loadCatalogues filled in initTestCase; the
// lookup is only meaningful after that load.
TDruStiPattern *catalogued(int number)
{
    return TDruStiPatternList::instance().findPattern(number);
}

// Puts each catalogued pattern in the level's group for its stroke value, at index noteValue minus
// one: an eighth pattern (1) goes to group 0, a sixteenth (3) to group 2. Setting the group's own
// noteValue is what marks that value as chosen; a group left at -1 counts as unchosen.
void choose(TMDruStiLevel &level, const QList<int> &numbers)
{
    for (int number : numbers) {
        TDruStiPattern *p = catalogued(number);
        level.group(p->noteValue - 1).append(p);
        level.group(p->noteValue - 1).noteValue = p->noteValue;
    }
}

// Ticks of one stroke: eighths 128, sixteenths 64; triplets two thirds of that.
double strokeTicks(int noteValue)
{
    // With 1024 ticks to a whole note, as in valueTicks, an eighth is 128 and a sixteenth 64. The
    // triplet values 2 and 4 fit three strokes in the time of two, e.g. 128 × 2 / 3 ≈ 85.33. Any
    // other value gives 0, which would put every expected tap at time 0.
    switch (noteValue) {
    case 1: return 128;
    case 2: return 128.0 * 2 / 3;
    case 3: return 64;
    case 4: return 64.0 * 2 / 3;
    default: return 0;
    }
}

// The question against the theory of its sticking: one tap per letter and repetition, evenly spaced by
// the stroke value, each with the hand its letter names; empty when it holds.
QString checkQuestion(const TMDruStiDrill &drill)
{
    // The sticking's letters drive every check below: an R is a right-hand stroke, and any other
    // letter is taken as left.
    const QString sticking = drill.pattern.pattern;
    if (sticking.isEmpty())
        return QStringLiteral("empty sticking");
    const QList<TTapItem> &taps = drill.tapping.expectedTaps;
    // One tap per letter per repetition, e.g. the eight-letter paradiddle repeated four times
    // gives 32 taps, the count singlePatternRepeated also expects.
    if (taps.size() != sticking.size() * drill.repetitions)
        return QStringLiteral("%1 taps for %2 strokes x %3").arg(taps.size()).arg(sticking.size()).arg(drill.repetitions);
    const double stroke = strokeTicks(drill.pattern.noteValue);
    // Tap i must sit i stroke lengths after the first, within one tick because triplet positions
    // are fractions: tap 3 of eighth triplets at 256 against 3 × 85.33 = 256. Its hand comes from
    // letter i modulo the sticking length, so each repetition reuses the letters.
    for (int i = 0; i < taps.size(); ++i) {
        if (std::abs(taps.at(i).time - i * stroke) > 1.0)
            return QStringLiteral("tap %1 at %2, not %3").arg(i).arg(taps.at(i).time).arg(i * stroke);
        const bool right = sticking.at(i % sticking.size()) == QLatin1Char('R');
        if ((taps.at(i).key == TTapEnums::tkRight) != right)
            return QStringLiteral("tap %1 has the wrong hand").arg(i);
    }
    // The window shows one pass of the sticking, while the result page's notes cover every
    // repetition, one note per expected tap.
    if (drill.shownNotes.size() != sticking.size())
        return QStringLiteral("the window shows %1 notes").arg(drill.shownNotes.size());
    if (drill.allNotes.size() != taps.size())
        return QStringLiteral("the result page shows %1 notes").arg(drill.allNotes.size());
    for (const TMidiPlayNote &n : drill.shownNotes)
        if (n.noteNum != 60)
            return QStringLiteral("a shown stroke at %1").arg(n.noteNum);
    // Left strokes sound the left drum, right strokes the right drum.
    int i = 0;
    // Walks the note-on events of the played sequence in order, reading the key from bits 8 to 14
    // of the packed MIDI message; stroke i must sound the drum of its letter's hand, with letters
    // again taken modulo the sticking length.
    for (const TMidiEvent &e : drill.questionSequence.events()) {
        if (e.type != TMidiEventClass::meNoteOn)
            continue;
        const int key = int((e.message >> 8) & 0x7F);
        const bool right = sticking.at(i % sticking.size()) == QLatin1Char('R');
        if (key != (right ? drill.rightDrum : drill.leftDrum))
            return QStringLiteral("stroke %1 sounds key %2").arg(i).arg(key);
        ++i;
    }
    // Only a joined question, built from several patterns, is held to 4/4 here; a single pattern's
    // time signature is not checked.
    if (!drill.single) {
        if (drill.timeSig != TTimeSigClass::ts44)
            return QStringLiteral("joined patterns not in 4/4");
    }
    // The text names the repetition count, with the word "once" for a count of 1.
    if (drill.repetitions == 1 ? drill.questionText != "Tap this rhythm once."
                               : drill.questionText != QString("Tap this rhythm %1 times.").arg(drill.repetitions))
        return QStringLiteral("question text %1").arg(drill.questionText);
    // The letters call for both hands, so the tapping must accept left and right keys.
    if (!drill.tapping.bothHands)
        return QStringLiteral("one hand only");
    return QString();
}

// Summarises a level as one comparable string: repetitions, the single and combine flags, bars and
// accuracy, then each of the four groups' note value, tempo and pattern numbers. Sorting the
// numbers makes the string independent of the order in which patterns were chosen or read back.
QString settings(const TMDruStiLevel &l)
{
    QStringList groups;
    for (int n = 0; n < 4; ++n) {
        QList<int> numbers;
        for (const TDruStiPattern *p : l.group(n))
            numbers << p->patternNum;
        std::sort(numbers.begin(), numbers.end());
        QStringList texts;
        for (int v : numbers)
            texts << QString::number(v);
        groups << QStringLiteral("nv%1 t%2 [%3]").arg(l.group(n).noteValue).arg(l.group(n).tempo).arg(texts.join(','));
    }
    return QStringLiteral("rep%1 s%2 c%3 bars%4 acc%5 %6")
        .arg(l.repetitions).arg(l.patternSingle).arg(l.patternCombine).arg(l.patternCombineBars).arg(l.accuracy)
        .arg(groups.join(' '));
}

} // namespace drustilevel
using namespace drustilevel;

// Level and drill tests for drum sticking with no window; levels written here go to the test
// database that TestDatabase opens.
class DrumStickingLevelTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<velnor::test::SettingsScope> settingsScope;

    // Reads a stored level back the way the drills do, through a level batch on table M_DRUSTI;
    // null, with the result set, when the read fails.
    std::unique_ptr<TMDruStiLevel> reread(TTaskResult &result, int number)
    {
        return readLevel<TMDruStiLevel>(result, db, number, drumsticking::topicNumber, QStringLiteral("M_DRUSTI"));
    }

    // Both flags are set so that write stores the pattern rows as well as the level's own row.
    bool save(TMDruStiLevel &level, TTaskResult &result)
    {
        level.rowModified = level.subTablesModified = true;
        return level.write(result, db, QStringLiteral("M_DRUSTI"));
    }

    // Builds the topic's level editor on a drill and fills its controls from the level, as the
    // editor does on opening; controlsToLevel later copies the controls back into that same level.
    std::unique_ptr<TMDruStiLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMDruStiLevelEditor> editor(static_cast<TMDruStiLevelEditor *>(
            topic(drumsticking::topicNumber)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        settingsScope = std::make_unique<velnor::test::SettingsScope>();
        // The pattern catalogue must be loaded before any test calls catalogued or generates a
        // question.
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A new level starts at two repetitions, both single and combined patterns, one bar and
    // accuracy 2, with all four groups unchosen (-1) at tempo 60; a drill with no level refuses to
    // generate.
    void registered()
    {
        TRegisteredTopic *t = topic(drumsticking::topicNumber);
        QVERIFY(t);
        QCOMPARE(t->code, QString("M_DRUSTI"));
        std::unique_ptr<TTopicLevel> level(t->createLevel());
        auto *l = qobject_cast<TMDruStiLevel *>(level.get());
        QVERIFY(l);
        QCOMPARE(l->repetitions, 2);
        QVERIFY(l->patternSingle && l->patternCombine);
        QCOMPARE(l->patternCombineBars, 1);
        QCOMPARE(l->accuracy, 2);
        for (int n = 0; n < 4; ++n) {
            QCOMPARE(l->group(n).noteValue, -1);
            QCOMPARE(l->group(n).tempo, 60);
        }
        std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
        QVERIFY(qobject_cast<TMDruStiDrill *>(drill.get()));
        QCOMPARE(drill->generateQuestion(), QString("TMDruStiDrill.generateQuestion: No current level."));
    }

    // The {-1} rows mark the eighth group as chosen with no patterns in it; the american column
    // only switches the name the message gives that note value.
    void check_data()
    {
        QTest::addColumn<QList<int>>("patterns");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("combine");
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("american");
        QTest::addColumn<QString>("message");
        QTest::newRow("new level") << QList<int>() << true << true << 1 << false
                                   << "You must choose at least one note value, and some patterns for it.";
        QTest::newRow("no use") << QList<int>{3} << false << false << 1 << false
                                << "You must choose to use Single Patterns or Combined Patterns.";
        QTest::newRow("eighths chosen, none of them (UK)")
            << QList<int>{-1} << true << false << 1 << false << "You haven't chosen any patterns for note value: Quavers.";
        QTest::newRow("eighths chosen, none of them (US)") << QList<int>{-1} << true << false << 1 << true
                                                           << "You haven't chosen any patterns for note value: Eighth Notes.";
        QTest::newRow("fine") << QList<int>{3, 4, 17} << true << true << 1 << false << "";
    }

    void check()
    {
        QFETCH(QList<int>, patterns);
        QFETCH(bool, single);
        QFETCH(bool, combine);
        QFETCH(int, bars);
        QFETCH(bool, american);
        QFETCH(QString, message);
        velnor::test::SettingsScope scope;
        // langRhythm 1 selects the names of the US rows, 0 those of the UK rows.
        scope->langRhythm = american ? 1 : 0;
        TMDruStiLevel level;
        level.patternSingle = single;
        level.patternCombine = combine;
        level.patternCombineBars = bars;
        if (patterns == QList<int>{-1})
            level.group(0).noteValue = 1;
        else
            choose(level, patterns);
        QCOMPARE(level.check(), message);
    }

    void longEighthPatternNeedsTwoBars()
    {
        // No supplied eighth pattern has more than eight strokes: a twelve-stroke one made here.
        TDruStiPattern triple;
        triple.patternNum = 9001;
        // The first twelve letters are taken, making an eighth pattern longer than the eight
        // strokes one bar of 4/4 holds.
        triple.pattern = QStringLiteral("RLRLRLRRLRLRLRLL").left(12);
        triple.noteValue = 1;
        TMDruStiLevel level;
        level.group(0).append(&triple);
        level.group(0).noteValue = 1;
        QCOMPARE(level.check(), QString("You cannot select Triple Paradiddle and combine patterns with only one bar."));
        // Two bars hold sixteen eighths, so the twelve-stroke pattern now passes the check.
        level.patternCombineBars = 2;
        QCOMPARE(level.check(), QString());
    }

    void roundTripDropsPatternsNoLongerCatalogued()
    {
        // The level needs its G_LEVEL and M_DRUSTI rows before write can store its settings and
        // patterns.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1014601, 3, 146, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_DRUSTI (LEVEL_DEF_NUM) values (1014601)");
        TMDruStiLevel level;
        level.levelDefNum = 1014601;
        level.repetitions = 3;
        level.patternSingle = false;
        level.patternCombineBars = 2;
        level.accuracy = 4;
        choose(level, {3, 4, 17, 18});
        level.group(2).tempo = 80;
        TTaskResult result;
        VERIFY_OK(result, save(level, result));
        // A pattern the catalogue no longer has, and a stroke value whose only pattern is gone.
        VERIFY_RUN(db, "insert into L_DRUSTI_PATTERN (LEVEL_DEF_NUM, PATTERN_NUM) values (1014601, 9999)");
        // The row for pattern 9999 is not in the catalogue, yet the reread settings equal the
        // saved ones, so reading drops that pattern.
        auto read = reread(result, 1014601);
        QVERIFY2(read, qPrintable(result.fullText()));
        QCOMPARE(settings(*read), settings(level));
        // With 17 and 18 deleted, group 2 loses all its patterns; it reads back as unchosen (-1)
        // and empty but keeps its tempo of 80.
        VERIFY_RUN(db, "delete from L_DRUSTI_PATTERN where LEVEL_DEF_NUM = 1014601 and PATTERN_NUM in (17, 18)");
        read = reread(result, 1014601);
        QVERIFY(read);
        QCOMPARE(read->group(0).noteValue, 1);
        QCOMPARE(read->group(2).noteValue, -1);
        QVERIFY(read->group(2).isEmpty());
        QCOMPARE(read->group(2).tempo, 80);
    }

    // Paradiddle 5 has eight eighth strokes, so four repetitions give 32 taps in 4/4.
    void singlePatternRepeated()
    {
        TMDruStiLevel level;
        level.patternCombine = false;
        level.repetitions = 4;
        choose(level, {5}); // paradiddle, eight eighths, 4/4
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, &level);
        QCOMPARE(drill->generateQuestion(), QString());
        QCOMPARE(checkQuestion(*drill), QString());
        QCOMPARE(drill->tapping.expectedTaps.size(), 32);
        QCOMPARE(drill->timeSig, TTimeSigClass::ts44);
        QVERIFY(!drill->isUnmetered());
        // The tap drums stay the options' 0 while the sequence uses 56 and 39.
        QCOMPARE(drill->options.drumNumberTapLeft, 56);
        QCOMPARE(drill->leftDrum, 56);
        QCOMPARE(drill->rightDrum, 39);
    }

    // A firstTapTicksFactor of 256 is a quarter note at 1024 ticks to the whole, one beat of 4/4
    // rather than the bar of 1024.
    void unmeteredPattern()
    {
        TMDruStiLevel level;
        level.patternCombine = false;
        level.repetitions = 1;
        choose(level, {3});
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, &level);
        QCOMPARE(drill->generateQuestion(), QString());
        QVERIFY(drill->isUnmetered());
        QCOMPARE(drill->timeSig, TTimeSigClass::ts44);
        QCOMPARE(checkQuestion(*drill), QString());
        // The first tap is aligned to a beat, not a bar.
        QCOMPARE(drill->tapping.firstTapTicksFactor, 256);
    }

    // Tap drums of 0 in the options leave the sequence on drums 56 and 39, and the options
    // themselves stay 0.
    void optionsDrumsOfZeroAreNotWrittenBack()
    {
        TMDruStiLevel level;
        choose(level, {3});
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, &level);
        drill->options.drumNumberTapLeft = 0;
        drill->options.drumNumberTapRight = 0;
        QCOMPARE(drill->generateQuestion(), QString());
        QCOMPARE(drill->leftDrum, 56);
        QCOMPARE(drill->rightDrum, 39);
        QCOMPARE(drill->options.drumNumberTapLeft, 0);
        QCOMPARE(drill->options.drumNumberTapRight, 0);
    }

    // Strokes per question is bars × 1024 / stroke ticks: eighths 1024 / 128 = 8, eighth triplets
    // 1024 / 85.33 = 12, sixteenths over two bars 2048 / 64 = 32, sixteenth triplets 1024 / 42.67
    // = 24.
    void joinedPatternsFillTheBars_data()
    {
        QTest::addColumn<QList<int>>("patterns");
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("strokes");
        QTest::newRow("eighths, 1 bar") << QList<int>{1, 2, 3, 4} << 1 << 8;
        QTest::newRow("eighth triplets, 1 bar") << QList<int>{9, 10, 11} << 1 << 12;
        QTest::newRow("sixteenths, 2 bars") << QList<int>{17, 18, 19} << 2 << 32;
        QTest::newRow("sixteenth triplets, 1 bar") << QList<int>{25, 27, 28} << 1 << 24;
    }

    void joinedPatternsFillTheBars()
    {
        QFETCH(QList<int>, patterns);
        QFETCH(int, bars);
        QFETCH(int, strokes);
        TMDruStiLevel level;
        level.patternSingle = false;
        level.patternCombineBars = bars;
        choose(level, patterns);
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, &level);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->pattern.pattern.size(), strokes);
            QVERIFY(!drill->single);
            QCOMPARE(checkQuestion(*drill), QString());
            // The joined sticking is made of the chosen patterns.
            QString rest = drill->pattern.pattern;
            while (!rest.isEmpty()) {
                bool found = false;
                for (int n : patterns)
                    if (rest.startsWith(catalogued(n)->pattern)) {
                        // Greedy matching is enough when no chosen pattern is a prefix of another's text
                        // that would leave an unmatched tail; try the longest first.
                        found = true;
                    }
                QVERIFY(found);
                int longest = 0;
                for (int n : patterns)
                    if (rest.startsWith(catalogued(n)->pattern))
                        longest = std::max(longest, int(catalogued(n)->pattern.size()));
                rest = rest.mid(longest);
            }
        }
    }

    // An empty pattern cannot fill a bar, so generating fails with a message naming the stroke
    // value and the bars.
    void joiningEmptyStickingsEnds()
    {
        TDruStiPattern empty;
        empty.patternNum = 9002;
        empty.noteValue = 1;
        TMDruStiLevel level;
        level.patternSingle = false;
        level.group(0).append(&empty);
        level.group(0).noteValue = 1;
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, &level);
        QCOMPARE(drill->generateQuestion(), QString("TMDruStiTopic: Unable to combine patterns for note value 1; bars = 1"));
        // A group whose only pattern is longer than the bars cannot be joined either.
        level.group(0).clear();
        level.group(2).append(catalogued(22)); // sixteen sixteenths
        level.group(2).noteValue = 3;
        level.patternCombineBars = 1;
        // A copy of pattern 22 with two strokes added holds eighteen sixteenths, more than the
        // sixteen one bar of 4/4 takes.
        TDruStiPattern longer = *catalogued(22);
        longer.pattern += QStringLiteral("RL");
        level.group(2).items = {&longer};
        QCOMPARE(drill->generateQuestion(), QString("TMDruStiTopic: Unable to combine patterns for note value 3; bars = 1"));
    }

    void judging_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("right hands in time") << "exact" << "";
        QTest::newRow("one stroke with the wrong hand") << "wrongHand" << "Incorrect.";
        QTest::newRow("one stroke late") << "late" << "Incorrect.";
        QTest::newRow("no taps") << "none" << "No taps were recorded.";
    }

    // The eight-letter paradiddle twice gives 16 expected taps; each variant changes one tap of an
    // otherwise exact answer.
    void judging()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        TMDruStiLevel level;
        level.patternCombine = false;
        level.repetitions = 2;
        choose(level, {5});
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, &level);
        HandClock clock;
        drill->tapping.setPlayer(&clock);
        QCOMPARE(drill->generateQuestion(), QString());
        const QString sticking = drill->pattern.pattern;
        // Taps fall 128 ticks apart, one eighth each, from tick 2051 on the hand clock; "late"
        // moves tap 5 by 90 ticks, most of an eighth, and "wrongHand" swaps the hand of tap 3.
        const int start = 1024 * 2 + 3;
        for (int i = 0; i < sticking.size() * 2 && how != "none"; ++i) {
            clock.tick = start + i * 128 + (how == "late" && i == 5 ? 90 : 0);
            bool right = sticking.at(i % sticking.size()) == QLatin1Char('R');
            if (how == "wrongHand" && i == 3)
                right = !right;
            drill->tapping.addTap(right ? TTapEnums::tkRight : TTapEnums::tkLeft);
        }
        QCOMPARE(drill->isAnswerCorrect(), message);
        QCOMPARE(drill->answerComplexExpected, 16);
        if (message.isEmpty())
            QCOMPARE(drill->answerComplexCorrect, 16);
        else
            QVERIFY(drill->answerComplexIncorrect > 0);
        // The swapped hand is counted once as a wrong-side tap.
        if (how == "wrongHand")
            QCOMPARE(drill->tapping.counts.counts.at(TTapEnums::Tap_WrongSide), 1);
    }

    // Every supplied level passes its check, repeats at least twice and yields 40 questions that
    // hold to the theory; across all levels the four stroke values appear and at least one
    // question is joined.
    void suppliedLevels()
    {
        const QList<int> numbers = tappingtest::suppliedLevels(db, drumsticking::topicNumber);
        QVERIFY(numbers.size() >= 4);
        QSet<int> values;
        bool joined = false;
        for (int number : numbers) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            QVERIFY2(level->check().isEmpty(), qPrintable(QString::number(number) + ": " + level->check()));
            QVERIFY(level->repetitions >= 2);
            auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, level.get());
            for (int i = 0; i < stickingQuestionsPerLevel; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(QString::number(number) + ": " + error));
                const QString wrong = checkQuestion(*drill);
                QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(number) + ": " + wrong));
                values << drill->pattern.noteValue;
                joined |= !drill->single;
            }
        }
        QCOMPARE(values, QSet<int>({1, 2, 3, 4}));
        QVERIFY(joined);
    }

    // Opening a supplied level in the editor and copying the controls back changes nothing, and
    // saving then rereading keeps the same settings.
    void editorSavesSuppliedLevelsUnchanged()
    {
        for (int number : tappingtest::suppliedLevels(db, drumsticking::topicNumber)) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY(level);
            const QString before = settings(*level);
            auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, level.get());
            auto editor = editorOn(drill.get());
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            VERIFY_OK(result, save(*level, result));
            auto stored = reread(result, number);
            QVERIFY(stored);
            QCOMPARE(settings(*stored), before);
        }
    }

    void editorEditsAreStored()
    {
        const int number = tappingtest::suppliedLevels(db, drumsticking::topicNumber).first();
        TTaskResult result;
        auto level = reread(result, number);
        QVERIFY(level);
        auto drill = drillOn<TMDruStiDrill>(drumsticking::topicNumber, level.get());
        auto editor = editorOn(drill.get());
        // The eighth notes are shown; choose sixteenths too: all their right-lead patterns at tempo 72.
        QCOMPARE(editor->currentNoteValue(), 0);
        QVERIFY(editor->grpNVTempoPatterns->isEnabled());
        editor->availableNoteValues->setRowChecked(2, true);
        editor->availableNoteValues->setCurrentRow(2);
        QCOMPARE(editor->currentNoteValue(), 2);
        editor->tempo->setValue(72);
        // Selecting the right-lead patterns gives the count the stored group must hold, each
        // pattern starting with R.
        editor->btnRightSelect->click();
        const int rightLead = editor->lbPatternsRight->count();
        QVERIFY(rightLead > 0);
        editor->repetitions->setValue(3);
        // The bar box follows "Combine Patterns" (this level starts without it).
        QVERIFY(!editor->chkPatternCombine->isChecked());
        QVERIFY(!editor->numBars->isEnabled());
        editor->chkPatternCombine->click();
        QVERIFY(editor->numBars->isEnabled());
        editor->numBars->setValue(2);
        editor->controlsToLevel();
        QCOMPARE(level->check(), QString());
        VERIFY_OK(result, save(*level, result));
        auto stored = reread(result, number);
        QVERIFY(stored);
        QCOMPARE(stored->repetitions, 3);
        QVERIFY(stored->patternCombine);
        QCOMPARE(stored->patternCombineBars, 2);
        QCOMPARE(stored->group(2).noteValue, 3);
        QCOMPARE(stored->group(2).tempo, 72);
        QCOMPARE(stored->group(2).count(), rightLead);
        for (const TDruStiPattern *p : stored->group(2))
            QVERIFY(p->pattern.startsWith('R'));
        // A fresh editor shows the edit.
        auto drill2 = drillOn<TMDruStiDrill>(drumsticking::topicNumber, stored.get());
        auto editor2 = editorOn(drill2.get());
        QVERIFY(editor2->availableNoteValues->isRowChecked(2));
        QCOMPARE(editor2->repetitions->value(), 3);
        // A note value checked without patterns fails the check.
        editor2->availableNoteValues->setRowChecked(1, true);
        editor2->controlsToLevel();
        QVERIFY(stored->check().startsWith("You haven't chosen any patterns for note value:"));
    }
};

VELNOR_TEST_CLASS(DrumStickingLevelTest);
#include "tst_drumstickinglevel.moc"
