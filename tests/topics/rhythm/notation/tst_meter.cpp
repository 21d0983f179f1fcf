// The meter recognition level, drill and editor without the runner: the level's check, questions from
// every supplied level (bars measured against the time signature computed here, choices and meter
// names checked against theory written out here), barline judging and the editor's round trip.
#include "rhythmnotationtest.h"

#include "core/random.h"
#include "leveledit/panes/tleveleditorrhythm.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/meter/metrecdrill.h"
#include "topics/rhythm/meter/metreceditor.h"
#include "topics/rhythm/meter/metreclevel.h"

#include <QCheckBox>
#include <QTest>

using namespace rhythmtest;
using velnor::test::TestDatabase;

namespace {

// Bar length in 128ths of a whole note from a time signature's text ("6/8": six eighths).
int barLength128(const QString &text)
{
    // Splits the text at the slash, so "6/8" gives "6" and "8"; the upper number counts the beats
    // and the lower names their value.
    const QStringList parts = text.split(QLatin1Char('/'));
    // Multiplies the upper number by the length of one lower-number value, using integer division.
    // For "6/8" that is 6 * (128 / 8) = 6 * 16 = 96, and for "3/4" it is 3 * 32 = 96.
    return parts.at(0).toInt() * (128 / parts.at(1).toInt());
}

// Meter types written out here: simple or compound by the beat (a compound upper number is a multiple
// of three above three), then duple, triple or quadruple by the beats in the bar.
QString meterOf(const QString &text)
{
    // Only the upper number matters here; the lower number never changes the meter type.
    const int upper = text.split(QLatin1Char('/')).at(0).toInt();
    // Three itself stays simple, so "3/4" is simple triple. 6, 9 and 12 are compound.
    const bool compound = upper > 3 && upper % 3 == 0;
    // A compound bar groups its beats in threes. "6/8" gives 2 beats and "12/8" gives 4, while a
    // simple bar's beats equal its upper number.
    const int beats = compound ? upper / 3 : upper;
    static const QMap<int, QString> counts{{2, "Duple"}, {3, "Triple"}, {4, "Quadruple"}};
    // Builds the name the drill must show. "6/8" becomes "Compound Duple", "9/8" becomes "Compound
    // Triple" and "4/4" becomes "Simple Quadruple".
    return (compound ? QStringLiteral("Compound ") : QStringLiteral("Simple ")) + counts.value(beats);
}

// Makes a new level entry on the heap with the given time signature and the note values read by
// parseValues. The caller appends it to a level's time signature list. Bar and tempo limits keep
// whatever the type starts with unless the caller sets them.
TLevelRhythmTimeSig *entry(int timeSig, const QString &values)
{
    auto *e = new TLevelRhythmTimeSig;
    e->timeSig = timeSig;
    e->notes = parseValues(values);
    return e;
}

} // namespace

// Tests the meter recognition level, drill and editor directly, without the question runner.
// Everything goes through the test database opened once for the class.
class MeterTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // Opened on tdb in initTestCase. Every level read, write and supplied-level lookup in these
    // tests uses this connection.
    QSqlDatabase db;

    // Creates the meter topic's level editor with no parent and casts it to the meter editor type.
    // It then loads the drill's level into the editor's controls. The returned pointer owns the
    // editor, so it is freed when the test scope ends.
    std::unique_ptr<TMMetRecLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMMetRecLevelEditor> editor(
            static_cast<TMMetRecLevelEditor *>(topic(meterTopic)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

    // Builds a text fingerprint of a level that two reads of the same level can be compared by. It
    // holds the three question flags and, for each time signature entry, its bar range, tempo
    // range and sorted note values.
    static QString settings(const TMMetRecLevel &l)
    {
        QStringList entries;
        for (const TLevelRhythmTimeSig *e : l.rhythm.timeSigs)
            entries << QString("%1:%2-%3:%4-%5:%6").arg(e->timeSig).arg(e->minBars).arg(e->maxBars).arg(e->minTempo)
                           .arg(e->maxTempo).arg(sortedKeys(e->notes).join(' '));
        // Sorting the entries means that only their contents are compared, not their order, so a
        // level read back from the database matches even if its entries come back in a different
        // order.
        entries.sort();
        return QString("%1%2%3 ").arg(l.questions[0]).arg(l.questions[1]).arg(l.questions[2]) + entries.join(';');
    }

private slots:
    void initTestCase()
    {
        // A fixed seed makes the random questions repeat the same way on every run, so a failure
        // can be reproduced.
        seedRandom(55122);
        // Opens the test database. It then loads the rhythm reference data that supplied levels
        // and drills read from it.
        VERIFY_OPEN(tdb, db);
        TTaskResult reference;
        VERIFY_OK(reference, loadRhythmReference(reference, db));
    }

    // Each row holds the question letters, the time signatures and the expected check() result. T
    // is which time signature, M is meter type and B is barlines. An empty message means the level
    // is accepted.
    void check_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QList<int>>("timeSigs");
        QTest::addColumn<QString>("message");
        const QList<int> simple{TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44};
        // With no question type chosen, check() refuses the level even though it has three time
        // signatures.
        QTest::newRow("no type") << "" << simple << "You must select at least one question type!";
        // Barline questions need only one time signature, because no choice between signatures is
        // offered.
        QTest::newRow("barlines, one time signature") << "B" << QList<int>{TTimeSigClass::ts34} << QString();
        QTest::newRow("which time signature, one") << "T" << QList<int>{TTimeSigClass::ts34}
                                                   << "You must select at least 2 time signatures!";
        // 2/4 and 2/2 are both simple duple, so a meter type question would have only one meter to
        // name.
        QTest::newRow("meter type, same meter") << "M" << QList<int>{TTimeSigClass::ts24, TTimeSigClass::ts22}
                                                << "You must select time signatures with at least two different "
                                                   "meters for the which meter question type.";
        // 2/4 is simple duple and 6/8 is compound duple, which gives the two different meters the
        // question type needs.
        QTest::newRow("meter type, two meters") << "M" << QList<int>{TTimeSigClass::ts24, TTimeSigClass::ts68}
                                                << QString();
        // 4/4 and 2/2 sound alike, so they cannot be told apart by ear and do not count as two
        // time signatures.
        QTest::newRow("look-alikes only") << "T" << QList<int>{TTimeSigClass::ts44, TTimeSigClass::ts22}
                                          << "You must select at least two time signatures that do not sound alike "
                                             "(such as 4/4 and 2/2, or 3/4 and 6/8) for the which time signature "
                                             "question type.";
        // Adding 3/4 to the pair gives a signature that does not sound like the others, so check()
        // accepts the level.
        QTest::newRow("look-alikes and another") << "T" << QList<int>{TTimeSigClass::ts44, TTimeSigClass::ts22,
                                                                     TTimeSigClass::ts34} << QString();
    }

    void check()
    {
        QFETCH(QString, questions);
        QFETCH(QList<int>, timeSigs);
        QFETCH(QString, message);
        TMMetRecLevel level;
        // Each letter sets the question flag at a fixed index: 0 for which time signature, 1 for
        // meter type and 2 for barlines. The other tests use the same indexes.
        level.questions[0] = questions.contains('T');
        level.questions[1] = questions.contains('M');
        level.questions[2] = questions.contains('B');
        // Rows that ask only the meter type get entries with no note values, because that question
        // plays no rhythm. All other rows get "2 4 8" so that a rhythm can be built.
        for (int ts : timeSigs)
            level.rhythm.timeSigs << entry(ts, questions == "M" ? QString() : QStringLiteral("2 4 8"));
        QCOMPARE(level.check(), message);
    }

    // Checks that generation reports its failures as text instead of failing silently or looping
    // forever.
    void generationErrors()
    {
        TMMetRecLevel level;
        level.questions[0] = true;
        auto drill = drillOn<TMMetRecDrill>(&level, meterTopic);
        // With the time signature question on but no entries, generation stops with a named error
        // before drawing anything.
        QCOMPARE(drill->generateQuestion(), QString("TMMetRecTopic.generateQuestion: No time sigs to choose from."));
        // A drill created with no level also returns an error instead of a question.
        std::unique_ptr<TDrill> bare(topic(meterTopic)->createDrill(nullptr));
        QVERIFY(!bare->generateQuestion().isEmpty());
        // Time signatures whose values cannot fill a bar: the generator's failure, not an endless draw.
        level.rhythm.timeSigs << entry(TTimeSigClass::ts34, "1");
        // Adding the entry to the level the drill already points at is enough for the next draw to
        // use it. A 3/4 bar is 96 128ths long.
        QVERIFY(drill->generateQuestion().startsWith("TMMetRecTopic.generateQuestion: Unable to generate rhythm. "));
    }

    // With only the look-alike pair 4/4 and 2/2, each partner is kept out of the other's choices,
    // so every question offers a single choice. Twenty draws cover both signatures.
    void choicesAndLookAlikes()
    {
        TMMetRecLevel level;
        level.questions[0] = true;
        level.rhythm.timeSigs << entry(TTimeSigClass::ts44, "4 8") << entry(TTimeSigClass::ts22, "4 8");
        auto drill = drillOn<TMMetRecDrill>(&level, meterTopic);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->choices.size(), 1);
        }
        // With 3/4 added, a 4/4 question must drop 2/2 and keep 3/4. Both have the lower number 4,
        // so they sort by upper number: "3/4" comes before "4/4".
        level.rhythm.timeSigs << entry(TTimeSigClass::ts34, "4 8");
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            if (drill->timeSig == TTimeSigClass::ts44)
                QCOMPARE(drill->choices, QStringList({"3/4", "4/4"}));
        }
    }

    void suppliedLevelsMakeSoundQuestions()
    {
        // Between five and seven supplied levels are expected for the topic.
        const QList<int> numbers = suppliedLevels(db, meterTopic);
        QVERIFY(numbers.size() >= 5 && numbers.size() <= 7);
        QSet<int> typesAsked;
        for (int number : numbers) {
            TTaskResult result;
            auto level = readLevel<TMMetRecLevel>(result, db, number, meterTopic);
            QVERIFY2(level, qPrintable(result.fullText()));
            // Every supplied level must pass its own check before its questions are drawn.
            QCOMPARE(level->check(), QString());
            QStringList levelTexts;
            for (const TLevelRhythmTimeSig *e : level->rhythm.timeSigs)
                levelTexts << TTimeSigData::instance().timeSigText(TTimeSig(e->timeSig));
            auto drill = drillOn<TMMetRecDrill>(level.get(), meterTopic);
            // A third of questionsPerLevel per level is drawn. Across all levels that should be
            // enough to reach every question type.
            for (int i = 0; i < questionsPerLevel / 3; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(error));
                // The drawn type must be one the level enables, and the drawn time signature must
                // be one of the level's own.
                QVERIFY(level->questions[drill->questionType]);
                typesAsked << drill->questionType;
                const QString text = TTimeSigData::instance().timeSigText(TTimeSig(drill->timeSig));
                QVERIFY(levelTexts.contains(text));
                // The drill window has six answer buttons, so no question may offer more than six
                // choices.
                QVERIFY(drill->choices.size() <= 6);
                // A meter type question has no bars and no notes. Its correct choice must match
                // the meter worked out by meterOf.
                if (drill->questionType == mqWhichMeterType) {
                    QCOMPARE(drill->barCount, 0);
                    QVERIFY(drill->notes.isEmpty());
                    QCOMPARE(drill->choices.value(drill->correctChoice), meterOf(text));
                    continue;
                }
                // The rhythm fills its bars exactly, and no note crosses a barline.
                const int bar = barLength128(text);
                QVERIFY(drill->barCount >= 1);
                int total = 0;
                for (const TMidiPlayNote &n : drill->notes) {
                    const int before = total;
                    total += length128(n);
                    // The first and last 128th of each note must fall in the same bar. In 3/4, a
                    // note from 64 to 96 gives 64/96 = 0 and 95/96 = 0, so it passes. A note from
                    // 80 to 112 gives 0 and 111/96 = 1, so it fails.
                    QVERIFY2(before / bar == (total - 1) / bar, qPrintable(text));
                }
                // The notes must fill the bars exactly. Two bars of 6/8 must total 2 * 96 = 192.
                QCOMPARE(total, drill->barCount * bar);
                for (const TMidiPlayNote &n : drill->notes)
                    if (!n.isRest())
                        QCOMPARE(n.noteNum, 67);
                // For the which time signature question, the correct choice must be the asked
                // signature's own text.
                if (drill->questionType == mqWhichTimeSig) {
                    QCOMPARE(drill->choices.value(drill->correctChoice), text);
                    // Sorted by beat type, then by beat count; no look-alike partner of the answer.
                    for (int c = 1; c < drill->choices.size(); ++c) {
                        const QStringList a = drill->choices.at(c - 1).split('/');
                        const QStringList b = drill->choices.at(c).split('/');
                        QVERIFY(a.at(1).toInt() < b.at(1).toInt()
                                || (a.at(1) == b.at(1) && a.at(0).toInt() < b.at(0).toInt()));
                    }
                    // A signature with no partner maps to "none", which can never be a choice, so
                    // the check passes for it.
                    const QMap<QString, QString> partner{{"4/4", "2/2"}, {"2/2", "4/4"}, {"3/4", "6/8"}, {"6/8", "3/4"}};
                    QVERIFY(!drill->choices.contains(partner.value(text, "none")));
                }
            }
        }
        // Across all supplied levels, each of the three question types must have been asked at
        // least once.
        QCOMPARE(typesAsked.size(), 3);
    }

    // Checks barline answers against a known rhythm. The level is 3/4 with one value and exactly
    // four bars.
    void barlineJudging()
    {
        TMMetRecLevel level;
        level.questions[2] = true;
        TLevelRhythmTimeSig *e = entry(TTimeSigClass::ts34, "4");
        // Setting the minimum and maximum to the same number forces four bars, so the expected
        // counts are fixed.
        e->minBars = e->maxBars = 4;
        level.rhythm.timeSigs << e;
        auto drill = drillOn<TMMetRecDrill>(&level, meterTopic);
        QCOMPARE(drill->generateQuestion(), QString());
        QCOMPARE(drill->questionType, int(mqNotate));
        // Four bars of 3/4 take 384 128ths. Twelve notes of the single value fill that, so each
        // note is 32 long and each bar holds three.
        QCOMPARE(drill->notes.size(), 12);
        // The student's part: twelve crotchets, barlines after the given numbers of notes.
        auto answerWith = [&](const QList<int> &barNotes) {
            TNotationScore scratch;
            TNotationPart *part = scratch.addPart();
            // addBar makes the score's first bar, which gives the part its first measure. That is
            // why only the later groups add a measure.
            scratch.addBar(-1);
            int first = 0;
            for (int i = 0; i < barNotes.size(); ++i) {
                // mid takes the next barNotes.at(i) notes, starting where the previous group
                // ended.
                TMidiPlayNoteList bar = drill->notes.mid(first, barNotes.at(i));
                first += barNotes.at(i);
                if (i > 0)
                    part->addMeasure(-1);
                part->measure(i)->addPlayNotes(bar, 0, 0);
            }
            drill->answerPart.assign(*part, true, false);
        };
        // Barlines after every third note match the question, so all four question bars count as
        // correct and none as incorrect.
        answerWith({3, 3, 3, 3});
        QCOMPARE(drill->isAnswerCorrect(), QString());
        QCOMPARE(drill->answerComplexExpected, 4);
        QCOMPARE(drill->answerComplexCorrect, 4);
        QCOMPARE(drill->answerComplexIncorrect, 0);

        // One measure of twelve notes means no barlines at all. The message reports four question
        // bars against one answer bar.
        answerWith({12});
        const QString text = drill->isAnswerCorrect();
        QVERIFY2(text.startsWith("The barlines you have added do not match.\n4 question bars, 1 answer bars, "), qPrintable(text));
        // However many mismatches were found, the counts add up to the question's bars.
        QCOMPARE(drill->answerComplexExpected, 4);
        // However many mismatches are found, the correct and incorrect counts together equal the
        // question's four bars.
        QCOMPARE(drill->answerComplexCorrect + drill->answerComplexIncorrect, 4);
        QVERIFY(drill->answerComplexIncorrect > 0);

        // A middle measure of six notes spans question bars two and three, so at least one bar is
        // judged incorrect.
        answerWith({3, 6, 3});
        QVERIFY(drill->isAnswerCorrect().startsWith("The barlines you have added do not match.\n4 question bars, 3 answer bars, "));
        QVERIFY(drill->answerComplexIncorrect >= 1);
    }

    // Checks the answer messages for the two choice question types, using one drill.
    void choiceJudging()
    {
        TMMetRecLevel level;
        level.questions[0] = true;
        // The three signatures have different meters: simple duple, simple triple and compound
        // duple. The dotted value fills 6/8's dotted beats.
        level.rhythm.timeSigs << entry(TTimeSigClass::ts24, "4 8") << entry(TTimeSigClass::ts34, "4 8")
                              << entry(TTimeSigClass::ts68, "4. 8");
        auto drill = drillOn<TMMetRecDrill>(&level, meterTopic);
        QCOMPARE(drill->generateQuestion(), QString());
        // Minus one means no button is chosen, which gives its own message instead of a
        // right-or-wrong judgement.
        drill->answerChoice = -1;
        QCOMPARE(drill->isAnswerCorrect(), QString("Answer not selected."));
        drill->answerChoice = drill->correctChoice;
        QCOMPARE(drill->isAnswerCorrect(), QString());
        // The next choice, wrapping to 0 at the end, is always a different choice, so it is always
        // wrong.
        drill->answerChoice = (drill->correctChoice + 1) % drill->choices.size();
        QCOMPARE(drill->isAnswerCorrect(), QString("The correct time signature was %1.  You chose %2.")
                                               .arg(drill->choices.at(drill->correctChoice),
                                                    drill->choices.at(drill->answerChoice)));
        // The drill reads the level it was given, so changing its flags here controls the next
        // question's type.
        level.questions[0] = false;
        level.questions[1] = true;
        QCOMPARE(drill->generateQuestion(), QString());
        QCOMPARE(drill->questionType, int(mqWhichMeterType));
        // 2/4, 3/4 and 6/8 give three distinct meters, so all three are offered as choices.
        QCOMPARE(drill->choices.size(), 3);
        drill->answerChoice = (drill->correctChoice + 1) % 3;
        const QString ts = TTimeSigData::instance().timeSigText(TTimeSig(drill->timeSig));
        QCOMPARE(drill->isAnswerCorrect(), QString("The correct answer for time signature %1 is %2.  You chose %3.")
                                               .arg(ts, meterOf(ts), drill->choices.at(drill->answerChoice)));
    }

    void editorRoundTrip()
    {
        // For every supplied level, loading the editor's controls and saving them straight back
        // must leave the fingerprint unchanged. So must writing the level to the database and
        // reading it back.
        for (int number : suppliedLevels(db, meterTopic)) {
            TTaskResult result;
            auto level = readLevel<TMMetRecLevel>(result, db, number, meterTopic);
            QVERIFY(level);
            const QString before = settings(*level);
            auto drill = drillOn<TMMetRecDrill>(level.get(), meterTopic);
            auto editor = editorOn(drill.get());
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            VERIFY_OK(result, level->write(result, db, mainTable(meterTopic)));
            auto reread = readLevel<TMMetRecLevel>(result, db, number, meterTopic);
            QVERIFY(reread);
            QCOMPARE(settings(*reread), before);
        }
        // The meter-type level: rhythm settings disabled until a rhythm question is ticked; an edit kept.
        const int number = suppliedLevels(db, meterTopic).at(1);
        TTaskResult result;
        auto level = readLevel<TMMetRecLevel>(result, db, number, meterTopic);
        QVERIFY(level && !level->questions[0] && level->questions[1] && !level->questions[2]);
        auto drill = drillOn<TMMetRecDrill>(level.get(), meterTopic);
        auto editor = editorOn(drill.get());
        // With no rhythm question ticked, the rhythm pane's options are disabled. Its anacrusis,
        // syncopation, play and accuracy settings are hidden.
        QVERIFY(!editor->levelEditorRhythm->optionsEnabled());
        QVERIFY(!editor->levelEditorRhythm->showAnacrusis());
        QVERIFY(!editor->levelEditorRhythm->showSyncopation());
        QVERIFY(!editor->levelEditorRhythm->showPlay());
        QVERIFY(!editor->levelEditorRhythm->showAccuracy());
        // Ticking the barline question enables the rhythm options at once, before anything is
        // saved.
        editor->qtypeNotate->click();
        QVERIFY(editor->levelEditorRhythm->optionsEnabled());
        editor->controlsToLevel();
        VERIFY_OK(result, level->write(result, db, mainTable(meterTopic)));
        auto reread = readLevel<TMMetRecLevel>(result, db, number, meterTopic);
        // The saved level must keep the newly ticked barline question and its original meter type
        // question.
        QVERIFY(reread && reread->questions[2] && reread->questions[1]);
        auto drill2 = drillOn<TMMetRecDrill>(reread.get(), meterTopic);
        auto editor2 = editorOn(drill2.get());
        // A fresh editor on the reread level must show the barline box ticked and the rhythm
        // options enabled.
        QVERIFY(editor2->qtypeNotate->isChecked());
        QVERIFY(editor2->levelEditorRhythm->optionsEnabled());
        // Every box off: the level's own check refuses it.
        for (QCheckBox *b : {editor2->qtypeWhichTimeSig, editor2->qtypeWhichMeterType, editor2->qtypeNotate})
            b->setChecked(false);
        editor2->controlsToLevel();
        QCOMPARE(reread->check(), QString("You must select at least one question type!"));
    }
};

VELNOR_TEST_CLASS(MeterTest);
#include "tst_meter.moc"
