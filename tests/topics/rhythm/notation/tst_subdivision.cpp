// The rhythmic subdivision level, drill and editor without the runner: the level's check, questions
// from every supplied level checked against counts computed here from the lengths, the judgement
// texts and generation errors, and the editor's round trip through the database.
#include "rhythmnotationtest.h"

#include "core/random.h"
#include "leveledit/selectors/tselectdurations.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/subdivision/rhysubdrill.h"
#include "topics/rhythm/subdivision/rhysubeditor.h"
#include "topics/rhythm/subdivision/rhysublevel.h"

#include <QTableWidgetItem>
#include <QTest>

using namespace rhythmtest;
using velnor::test::TestDatabase;

namespace {

// The counts the answer buttons offer, in button order; the drill's correctChoice indexes this
// list, so a count of 2 is choice 1, 3 is choice 2 and 12 is choice 6.
const QList<int> answerCounts{1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

// The two check texts expected for too few distinct lengths and for values that do not divide
// evenly.
const QString twoValues = QStringLiteral("You must select at least two notes or rests of different durations!");
const QString divideEvenly = QStringLiteral(
    "At least one of the values that you choose must have other values that will divide evenly into it.  For "
    "example, if you have a minim (half note) selected, and only have a dotted quaver (dotted eighth note) "
    "selected, this will not form a valid selection.");

} // namespace

// QtTest runs these slots in declaration order over one shared database, so the values added to
// the first supplied level at the end come after every test that reads the shipped levels.
class SubdivisionTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

    // Builds the topic's editor with no parent, binds it to the drill, and then loads the controls
    // from that drill's level; the caller owns it.
    std::unique_ptr<TMRhySubLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMRhySubLevelEditor> editor(
            static_cast<TMRhySubLevelEditor *>(topic(subdivisionTopic)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

private slots:
    // A fixed seed makes the question draws, and so the coverage checks below, the same on every
    // run.
    void initTestCase()
    {
        seedRandom(55129);
        VERIFY_OPEN(tdb, db);
    }

    // Each row gives a set of values as text and the exact text check must return; an empty text
    // means the level passes.
    void check_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << twoValues;
        QTest::newRow("one value") << "4" << twoValues;
        // A crotchet and its rest have the same length, so they count as one duration and fail the
        // two-values rule.
        QTest::newRow("crotchet and its rest") << "4 4r" << twoValues;
        // The dotted quaver does not divide the minim evenly, nor the minim the dotted quaver, so
        // no count exists.
        QTest::newRow("minim, dotted quaver") << "2 8." << divideEvenly;
        // The two rows list the same pair in both orders, so the result cannot depend on list
        // order; three quavers fill the dotted crotchet.
        QTest::newRow("dotted crotchet, quaver") << "4. 8" << QString();
        QTest::newRow("quaver, dotted crotchet") << "8 4." << QString();
        QTest::newRow("crotchet, quaver, crotchet rest") << "4 8 4r" << QString();
        // Pairs the buttons cannot answer: seven semiquavers fill a double-dotted crotchet.
        QTest::newRow("double dotted crotchet") << "4.. 16" << "7 semiquavers fill a double dotted crotchet, and 7 "
                                                              "cannot be given as an answer.  Choose values that "
                                                              "divide into each other 1, 2, 3, 4, 6, 8, 12, 16, 24 or "
                                                              "32 times.";
    }

    // Runs once for each row of check_data.
    void check()
    {
        QFETCH(QString, values);
        QFETCH(QString, message);
        TMRhySubLevel level;
        level.durations = parseValues(values);
        QCOMPARE(level.check(), message);
    }

    // Both levels below fail check, yet a drill can still be handed them; generateQuestion must
    // then return an error text each time instead of drawing forever.
    void generationErrors()
    {
        // A stored level that passes nothing gives texts, never an endless draw.
        TMRhySubLevel level;
        level.durations = parseValues("2 8.");
        auto drill = drillOn<TMRhySubDrill>(&level, subdivisionTopic);
        QCOMPARE(drill->generateQuestion(), QString("TMRhySubDrill::generateQuestion: No durations in available list"));
        // The drill keeps a pointer to this level, so reassigning durations on the same level
        // changes what the next generateQuestion sees.
        level.durations = parseValues("4.. 16");
        QCOMPARE(drill->generateQuestion(), QString("TMRhySubDrill::generateQuestion: numberTimesFits not found 7"));
        std::unique_ptr<TDrill> bare(topic(subdivisionTopic)->createDrill(nullptr));
        QVERIFY(!bare->generateQuestion().isEmpty());
    }

    void judgementTexts()
    {
        TMRhySubLevel level;
        // Only the crotchet has a value in the level that fits into it, two quavers, so the
        // displayed value and the count of 2 at index 1 are fixed.
        level.durations = parseValues("4 8");
        auto drill = drillOn<TMRhySubDrill>(&level, subdivisionTopic);
        drill->options.rhythmUKFlag = true;
        drill->options.rhythmUSFlag = false;
        QCOMPARE(drill->generateQuestion(), QString());
        // Only the crotchet has a sub-value: two quavers.
        QCOMPARE(key(drill->displayed), QString("4"));
        QCOMPARE(drill->correctChoice, 1);
        QCOMPARE(drill->questionText, QString("How many quavers would it take to equal this rhythmic value?"));
        QCOMPARE(drill->drillInfo(), QString("correct answer = 2"));
        drill->answerChoice = -1;
        QCOMPARE(drill->isAnswerCorrect(), QString("Answer not selected."));
        drill->answerChoice = 1;
        QCOMPARE(drill->isAnswerCorrect(), QString());
        QCOMPARE(drill->explanation, QString("It takes 2 quavers to equal the duration of the displayed rhythmic value."));
        // Index 6 is the count 12, which the wrong-answer explanation quotes.
        drill->answerChoice = 6;
        QCOMPARE(drill->isAnswerCorrect(), QString("Incorrect."));
        QCOMPARE(drill->explanation, QString("It takes 2 quavers to equal the duration of the displayed rhythmic "
                                             "value. Your answer was 12."));

        // A rest of the note's length fills it once: the singular sentence.
        level.durations = parseValues("4 4r");
        // Twenty draws let either value be the displayed one; each fills the other once, so the
        // answer is always index 0.
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->correctChoice, 0);
            drill->answerChoice = 0;
            QCOMPARE(drill->isAnswerCorrect(), QString());
            // A count of 1 gives the singular crotchet, not crotchets.
            QVERIFY(drill->explanation.startsWith(QString("It takes 1 crotchet")));
        }
    }

    void assessorJudgesStoredAnswers()
    {
        TMRhySubLevel level;
        // The dotted crotchet holds three quavers, and 3 is index 2 among the button counts.
        level.durations = parseValues("4. 8");
        auto drill = drillOn<TMRhySubDrill>(&level, subdivisionTopic);
        drill->options.rhythmUKFlag = true;
        drill->options.rhythmUSFlag = false;
        QCOMPARE(drill->generateQuestion(), QString());
        TDrill::Question question;
        TMRhySubAssessor assessor;
        QVERIFY(drill->prepareAssessment(question, &assessor));
        QCOMPARE(question.choices->list, QStringList({"1", "2", "3", "4", "6", "8", "12", "16", "24", "32"}));
        QCOMPARE(question.choices->fixed, 5);
        QCOMPARE(assessor.choice, 2);
        TDrill::UserAnswer answer;
        TDrill::Feedback feedback;
        TTaskResult result;
        answer.choice = 2;
        VERIFY_OK(result, assessor.assess(answer, feedback, result));
        QVERIFY(feedback.correct);
        QCOMPARE(feedback.questionCaption, QString("It takes 3 quavers to equal the duration of the displayed rhythmic value."));
        answer.choice = 1;
        TDrill::Feedback wrong;
        VERIFY_OK(result, assessor.assess(answer, wrong, result));
        QVERIFY(!wrong.correct);
        QCOMPARE(wrong.answerCaption, QString("You chose 2."));
        // 10 is one past the last of the ten buttons, so assess must fail.
        answer.choice = 10;
        TTaskResult failed;
        QVERIFY(!assessor.assess(answer, feedback, failed));
        QCOMPARE(failed.code, 6);
    }

    // For each supplied level, checks that every evenly dividing pair gives a count a button
    // offers, and that the draws ask exactly those pairs.
    void suppliedLevelsMakeSoundQuestions()
    {
        const QList<int> numbers = suppliedLevels(db, subdivisionTopic);
        QVERIFY(numbers.size() >= 4 && numbers.size() <= 6);
        for (int number : numbers) {
            TTaskResult result;
            auto level = readLevel<TMRhySubLevel>(result, db, number, subdivisionTopic);
            QVERIFY2(level, qPrintable(result.fullText()));
            QCOMPARE(level->check(), QString());
            // Every pair of the level that divides evenly gives a count a button offers.
            for (const TDuration &a : level->durations)
                for (const TDuration &b : level->durations)
                    if (key(a) != key(b) && length128(a) % length128(b) == 0)
                        QVERIFY2(answerCounts.contains(length128(a) / length128(b)), qPrintable(key(a) + "/" + key(b)));
            auto drill = drillOn<TMRhySubDrill>(level.get(), subdivisionTopic);
            QSet<QString> pairs;
            for (int i = 0; i < questionsPerLevel; ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                const int displayed = length128(drill->displayed);
                const int filling = length128(drill->filling);
                QVERIFY(key(drill->displayed) != key(drill->filling));
                QCOMPARE(displayed % filling, 0);
                // The chosen button's count must equal the ratio of the two lengths.
                QCOMPARE(answerCounts.at(drill->correctChoice), displayed / filling);
                QVERIFY(keys(level->durations).contains(key(drill->displayed)));
                QVERIFY(keys(level->durations).contains(key(drill->filling)));
                // The question shows one note or rest with the displayed value's length.
                QCOMPARE(drill->notes.size(), 1);
                QCOMPARE(length128(drill->notes.first()), displayed);
                QCOMPARE(drill->notes.first().isRest(), drill->displayed.rest);
                pairs << key(drill->displayed) + "/" + key(drill->filling);
            }
            // Every pair that divides evenly gets asked.
            QSet<QString> expected;
            for (const TDuration &a : level->durations)
                for (const TDuration &b : level->durations)
                    if (key(a) != key(b) && length128(a) % length128(b) == 0)
                        expected << key(a) + "/" + key(b);
            QCOMPARE(pairs, expected);
        }
    }

    // Each supplied level is sent through the editor unchanged and written back. Then the first
    // level gets two added values, which must survive a reload.
    void editorRoundTrip()
    {
        const QList<int> numbers = suppliedLevels(db, subdivisionTopic);
        for (int number : numbers) {
            TTaskResult result;
            auto level = readLevel<TMRhySubLevel>(result, db, number, subdivisionTopic);
            QVERIFY(level);
            const QStringList before = sortedKeys(level->durations);
            auto drill = drillOn<TMRhySubDrill>(level.get(), subdivisionTopic);
            auto editor = editorOn(drill.get());
            editor->controlsToLevel();
            // controlsToLevel marks the sub-tables as modified even when nothing changed, so the
            // write stores the rows again.
            QVERIFY(level->subTablesModified);
            QCOMPARE(sortedKeys(level->durations), before);
            VERIFY_OK(result, level->write(result, db, mainTable(subdivisionTopic)));
            auto reread = readLevel<TMRhySubLevel>(result, db, number, subdivisionTopic);
            QVERIFY(reread);
            QCOMPARE(sortedKeys(reread->durations), before);
        }
        // An edit: the semibreve and the demisemiquaver added to the first level; a reload shows them.
        TTaskResult result;
        auto level = readLevel<TMRhySubLevel>(result, db, numbers.first(), subdivisionTopic);
        auto drill = drillOn<TMRhySubDrill>(level.get(), subdivisionTopic);
        auto editor = editorOn(drill.get());
        QCOMPARE(editor->offeredDurations.size(), 20);
        // The semibreve and demisemiquaver are checked on top of the level's own values.
        editor->selectDurations->durationItem(TDuration(1))->setCheckState(Qt::Checked);
        editor->selectDurations->durationItem(TDuration(32))->setCheckState(Qt::Checked);
        editor->controlsToLevel();
        QCOMPARE(level->check(), QString());
        VERIFY_OK(result, level->write(result, db, mainTable(subdivisionTopic)));
        auto reread = readLevel<TMRhySubLevel>(result, db, numbers.first(), subdivisionTopic);
        QVERIFY(reread);
        QVERIFY(keys(reread->durations).contains("1"));
        QVERIFY(keys(reread->durations).contains("32"));
        auto drill2 = drillOn<TMRhySubDrill>(reread.get(), subdivisionTopic);
        auto editor2 = editorOn(drill2.get());
        // The plain semiquaver box is expected to stay unchecked, so only the two added values are
        // new.
        QCOMPARE(editor2->selectDurations->durationItem(TDuration(32))->checkState(), Qt::Checked);
        QCOMPARE(editor2->selectDurations->durationItem(TDuration(16))->checkState(), Qt::Unchecked);

        // Any set of the twenty offered values gives only answerable counts: the largest ratio is 32,
        // the largest odd factor 3.
        for (const TDuration &a : editor->offeredDurations)
            for (const TDuration &b : editor->offeredDurations)
                if (length128(a) % length128(b) == 0)
                    QVERIFY(answerCounts.contains(length128(a) / length128(b)));
    }
};

VELNOR_TEST_CLASS(SubdivisionTest);
#include "tst_subdivision.moc"
