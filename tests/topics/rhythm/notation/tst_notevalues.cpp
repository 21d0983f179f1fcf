// The note values level, drill and editor without the runner: the level's check, choices and storage,
// questions from every supplied level checked against lengths and staff places computed here, the
// judgement texts, and the editor's round trip through the database.
#include "rhythmnotationtest.h"

#include "core/random.h"
#include "leveledit/selectors/tselectdurations.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "records/curriculum/drilloptions.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/notevalues/rhynotdrill.h"
#include "topics/rhythm/notevalues/rhynoteditor.h"
#include "topics/rhythm/notevalues/rhynotlevel.h"

#include <QSet>
#include <QTableWidgetItem>
#include <QTest>

using namespace rhythmtest;
using velnor::test::TestDatabase;

namespace {


// The treble staff's bottom line to fourth line: diatonic steps above E in octave 5.
int trebleStaffStep(const TMidiPlayNote &note)
{
    const int letter = int(note.noteName) / 5; // C = 0 .. B = 6
    // Subtracting 37 makes E in octave 5 step 0, so F in octave 5 gives 35 + 3 - 37 = 1 and D in
    // octave 6 gives 42 + 1 - 37 = 6, the fourth line.
    return note.octave * 7 + letter - (5 * 7 + 2);
}

} // namespace

// QtTest runs the private slots in the order they are declared, and they all share one database.
// The edit of the first supplied level at the end therefore comes after every test that reads the
// supplied levels as shipped.
class NoteValuesTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // The connection that VERIFY_OPEN opens over tdb in initTestCase; every test reads and writes
    // through it, so rows written by one test are seen by the next.
    QSqlDatabase db;

    // Builds the topic's editor with no parent and casts it statically, trusting the topic to
    // return this type. It binds the editor to the drill before levelToControls, so the controls
    // show that drill's level. The caller owns the result.
    std::unique_ptr<TMRhyNotLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMRhyNotLevelEditor> editor(
            static_cast<TMRhyNotLevelEditor *>(topic(noteValuesTopic)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

    // The tests assign durations directly, which sets neither flag. Setting both makes write store
    // the level row and its duration rows in the topic's main table.
    bool save(TMRhyNotLevel &level, TTaskResult &result)
    {
        level.rowModified = level.subTablesModified = true;
        return level.write(result, db, mainTable(noteValuesTopic));
    }

private slots:
    // A fixed seed makes every draw repeat from run to run, so the counting bounds below give the
    // same verdict each time.
    void initTestCase()
    {
        seedRandom(55121);
        VERIFY_OPEN(tdb, db);
    }

    // The topic must be registered under noteValuesTopic, with a database name that is either
    // empty or M_RHYNOT, and its factories must build this topic's level and drill classes.
    void registered()
    {
        TRegisteredTopic *t = topic(noteValuesTopic);
        QVERIFY(t);
        QCOMPARE(t->DATABASE_NAME.isEmpty() || t->DATABASE_NAME == "M_RHYNOT", true);
        std::unique_ptr<TTopicLevel> level(t->createLevel());
        QVERIFY(qobject_cast<TMRhyNotLevel *>(level.get()));
        std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
        QVERIFY(qobject_cast<TMRhyNotDrill *>(drill.get()));
        // The custom level starts empty and so fails its check.
        auto *custom = static_cast<TMRhyNotLevel *>(t->customLevel());
        QVERIFY(custom->durations.isEmpty());
        QCOMPARE(custom->check(), QString("You must select at least one note or rest!"));
    }

    // pickChoices fills out with at most the given number of choices and returns the answer's
    // index, or -1 when it has nothing to offer.
    void choicesAreDistinctSortedAndFair()
    {
        TMRhyNotLevel level;
        QList<TDuration> out;
        // With no durations there is nothing to choose from, so it gives -1 and an empty list.
        QCOMPARE(level.pickChoices(out, 6), -1);
        QVERIFY(out.isEmpty());

        // Three values: all three every time, shortest first, each the answer about a third of the time.
        level.durations = parseValues("2 4. 4");
        // Counts how often each index is the answer across 600 draws, about 200 each when the draw
        // is fair.
        int answers[3] = {0, 0, 0};
        for (int i = 0; i < 600; ++i) {
            const int answer = level.pickChoices(out, 6);
            QCOMPARE(keys(out), QStringList({"4", "4.", "2"}));
            QVERIFY(answer >= 0 && answer < 3);
            ++answers[answer];
        }
        // A band of 120 to 280 around the expected 200 accepts normal scatter but fails a value
        // that is never or nearly always the answer.
        for (int n : answers)
            QVERIFY2(n > 120 && n < 280, qPrintable(QString::number(n)));
        // out still holds the three choices from the loop, so the empty check shows that a limit
        // of 0 clears the list as well as returning -1.
        QCOMPARE(level.pickChoices(out, 0), -1);
        QVERIFY(out.isEmpty());

        // Ten values: six different ones of them, ordered by length computed here, a note before its rest.
        level.durations = parseValues("1 2 4 8 16 4r 8r 2. 4. 8.");
        // The ten level keys; every drawn choice must be one of them.
        const QSet<QString> all = keySet(keys(level.durations));
        for (int i = 0; i < 200; ++i) {
            const int answer = level.pickChoices(out, 6);
            QCOMPARE(out.size(), 6);
            QVERIFY(answer >= 0 && answer < 6);
            const QStringList k = keys(out);
            QCOMPARE(keySet(k).size(), 6);
            for (const QString &s : k)
                QVERIFY(all.contains(s));
            // Each neighbouring pair must be strictly longer, or equal in length with the note
            // before the rest, as with 4 and 4r.
            for (int j = 1; j < out.size(); ++j) {
                const int a = length128(out.at(j - 1));
                const int b = length128(out.at(j));
                QVERIFY(a < b || (a == b && !out.at(j - 1).rest && out.at(j).rest));
            }
        }
        // The level lists the rest first, yet the note still comes first, so the order comes from
        // pickChoices and not from the level's list.
        level.durations = parseValues("4r 4");
        level.pickChoices(out, 6);
        QCOMPARE(keys(out), QStringList({"4", "4r"}));
    }

    // Writes a level under a number of its own, reads it back, then writes again to show that the
    // duration rows are replaced and not added to.
    void levelRoundTrip()
    {
        TMRhyNotLevel level;
        level.levelDefNum = 157901;
        level.topicNum = noteValuesTopic;
        level.durations = parseValues("4. 4r 32 2.r");
        // The G_LEVEL and M_RHYNOT rows are inserted by hand before the first save; the deletes at
        // the end remove them again so later tests see only the supplied levels.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (157901, 15, 121, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_RHYNOT (LEVEL_DEF_NUM) values (157901)");
        TTaskResult result;
        VERIFY_OK(result, save(level, result));
        auto reread = readLevel<TMRhyNotLevel>(result, db, 157901, noteValuesTopic);
        QVERIFY2(reread, qPrintable(result.fullText()));
        // The keys are compared sorted because nothing here fixes the order in which the rows come
        // back.
        QCOMPARE(sortedKeys(reread->durations), sortedKeys(level.durations));
        // A second write replaces the rows.
        level.durations = parseValues("1");
        VERIFY_OK(result, save(level, result));
        reread = readLevel<TMRhyNotLevel>(result, db, 157901, noteValuesTopic);
        QVERIFY(reread);
        QCOMPARE(keys(reread->durations), QStringList({"1"}));
        // One row left shows that the four earlier durations were deleted rather than kept beside
        // the new one.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_DURATION where LEVEL_DEF_NUM = 157901"), 1);
        // Rows are removed in the reverse order of insertion, durations first and the G_LEVEL row
        // last.
        VERIFY_RUN(db, "delete from L_DURATION where LEVEL_DEF_NUM = 157901");
        VERIFY_RUN(db, "delete from M_RHYNOT where LEVEL_DEF_NUM = 157901");
        VERIFY_RUN(db, "delete from G_LEVEL where LEVEL_DEF_NUM = 157901");
    }

    // Reads every supplied level of the topic and draws questionsPerLevel questions from each,
    // checking them against lengths and staff steps computed here.
    void suppliedLevelsMakeSoundQuestions()
    {
        const QList<int> numbers = suppliedLevels(db, noteValuesTopic);
        // The topic is expected to ship between four and six levels.
        QVERIFY(numbers.size() >= 4 && numbers.size() <= 6);
        for (int number : numbers) {
            TTaskResult result;
            auto level = readLevel<TMRhyNotLevel>(result, db, number, noteValuesTopic);
            QVERIFY2(level, qPrintable(result.fullText()));
            // An empty text from check means the level passes.
            QCOMPARE(level->check(), QString());
            auto drill = drillOn<TMRhyNotDrill>(level.get(), noteValuesTopic);
            const QStringList levelKeys = keys(level->durations);
            // Every value the level holds is a real note or rest value of the editor's twenty.
            for (const TDuration &d : level->durations) {
                // Six plain lengths, plus single dots on 2 to 16, give ten note values; with a
                // rest for each that makes the editor's twenty.
                QVERIFY(QList<int>({1, 2, 4, 8, 16, 32}).contains(d.duration));
                QVERIFY(d.dotted == 0 || (d.dotted == 1 && d.duration >= 2 && d.duration <= 16));
            }
            QSet<QString> asked;
            QSet<int> steps;
            for (int i = 0; i < questionsPerLevel; ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                // At most six choices are shown, fewer when the level has fewer values.
                QCOMPARE(drill->choices.size(), qMin(6, level->durations.size()));
                QVERIFY(drill->answerIndex >= 0 && drill->answerIndex < drill->choices.size());
                for (const TDuration &c : drill->choices)
                    QVERIFY(levelKeys.contains(key(c)));
                const TDuration &answer = drill->choices.at(drill->answerIndex);
                // The note shows the answer's value; a note stands on a line or space, bottom to fourth line.
                QCOMPARE(length128(drill->questionNote), length128(answer));
                QCOMPARE(drill->questionNote.rest, answer.rest);
                if (answer.rest) {
                    QVERIFY(drill->questionNote.isRest());
                } else {
                    const int step = trebleStaffStep(drill->questionNote);
                    // Steps 0 to 6 run from E in octave 5 on the bottom line up to D in octave 6
                    // on the fourth line.
                    QVERIFY2(step >= 0 && step <= 6, qPrintable(QString::number(step)));
                    steps << step;
                }
                asked << key(answer);
            }
            // Every value of the level gets asked.
            QCOMPARE(keySet(levelKeys), asked);
            // When the level asked any notes, the notes must have landed on all seven places from
            // the bottom line to the fourth line.
            if (!steps.isEmpty())
                QCOMPARE(steps.size(), 7);
        }
    }

    // Checks the drill's choice names, its judgement texts and its error texts for an empty level
    // and for no level.
    void judgementTexts()
    {
        TMRhyNotLevel level;
        level.durations = parseValues("4 4r 8");
        auto drill = drillOn<TMRhyNotDrill>(&level, noteValuesTopic);
        // Asking for UK names only must leave usNames false, giving names such as quaver and
        // crotchet.
        drill->options.rhythmUKFlag = true;
        drill->options.rhythmUSFlag = false;
        QCOMPARE(drill->generateQuestion(), QString());
        QVERIFY(!drill->usNames);
        // Choices: quaver, crotchet, crotchet rest (shortest first, the note before its rest).
        QCOMPARE(drill->choiceName(0), QString("quaver"));
        QCOMPARE(drill->choiceName(1), QString("crotchet"));
        QCOMPARE(drill->choiceName(2), QString("crotchet rest"));
        // -1 stands for no choice made.
        drill->chosenIndex = -1;
        QCOMPARE(drill->isAnswerCorrect(), QString("Answer not selected."));
        drill->chosenIndex = drill->answerIndex;
        QCOMPARE(drill->isAnswerCorrect(), QString());
        // Adding one modulo 3 always lands on a different one of the three choices; for example,
        // answer 2 gives choice 0.
        drill->chosenIndex = (drill->answerIndex + 1) % 3;
        QCOMPARE(drill->isAnswerCorrect(), QString("The correct answer is %1.  You chose %2.")
                                               .arg(britishName(drill->choices.at(drill->answerIndex)),
                                                    britishName(drill->choices.at(drill->chosenIndex))));
        QCOMPARE(drill->drillInfo(), "correct answer = " + britishName(drill->choices.at(drill->answerIndex)));

        // A level without values: an error text, not a question.
        TMRhyNotLevel empty;
        auto emptyDrill = drillOn<TMRhyNotDrill>(&empty, noteValuesTopic);
        // A level with no durations makes generateQuestion return this error text instead of a
        // question.
        QCOMPARE(emptyDrill->generateQuestion(), QString("TMRhyNotDrill::generateQuestion: No durations in level list"));
        // No level at all.
        std::unique_ptr<TDrill> bare(topic(noteValuesTopic)->createDrill(nullptr));
        QVERIFY(!bare->generateQuestion().isEmpty());
    }

    // Checks that prepareAssessment fills in the question and the assessor, and that the assessor
    // judges answers by index.
    void assessorJudgesStoredAnswers()
    {
        TMRhyNotLevel level;
        level.durations = parseValues("8 4 4r 2");
        auto drill = drillOn<TMRhyNotDrill>(&level, noteValuesTopic);
        drill->options.rhythmUKFlag = true;
        drill->options.rhythmUSFlag = false;
        // A note as the answer, so that a wrong note choice takes its pitch.
        do
            QCOMPARE(drill->generateQuestion(), QString());
        while (drill->questionNote.isRest());
        TDrill::Question question;
        TMRhyNotAssessor assessor;
        // prepareAssessment copies the instructions and the choice names into the question, and
        // the answer index into the assessor.
        QVERIFY(drill->prepareAssessment(question, &assessor));
        QCOMPARE(question.instructions, QString("What type of note is this?"));
        QCOMPARE(question.choices->list, QStringList({"quaver", "crotchet", "crotchet rest", "minim"}));
        QCOMPARE(question.choices->fixed, 3);
        QCOMPARE(assessor.choice, drill->answerIndex);

        TDrill::UserAnswer answer;
        TDrill::Feedback feedback;
        TTaskResult result;
        answer.choice = drill->answerIndex;
        VERIFY_OK(result, assessor.assess(answer, feedback, result));
        QVERIFY(feedback.correct);
        QCOMPARE(feedback.questionCaption, britishName(drill->choices.at(drill->answerIndex)));
        // A wrong note value: drawn at the question's pitch.
        const int wrong = drill->answerIndex == 3 ? 0 : 3;
        answer.choice = wrong;
        TDrill::Feedback wrongFeedback;
        VERIFY_OK(result, assessor.assess(answer, wrongFeedback, result));
        QVERIFY(!wrongFeedback.correct);
        QCOMPARE(wrongFeedback.answerCaption, britishName(drill->choices.at(wrong)));
        QVERIFY(wrongFeedback.answerNotation);
        TMidiPlayNoteList drawn;
        // The wrong answer's notation is turned back into play notes so that its length and pitch
        // can be compared.
        wrongFeedback.answerNotation->part(0)->toPlayNotes(drawn, 0);
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(length128(drawn.first()), length128(drill->choices.at(wrong)));
        QCOMPARE(drawn.first().noteName, drill->questionNote.noteName);
        // Out of range.
        for (int bad : {-1, 4}) {
            answer.choice = bad;
            TTaskResult failed;
            QVERIFY(!assessor.assess(answer, feedback, failed));
            QCOMPARE(failed.code, 6);
        }
    }

    // Loads each supplied level into the editor and back with no edits, then saves it. The keys
    // must come through unchanged in memory and in the database, so the shipped levels stay as
    // they were for later tests.
    void editorSavesSuppliedLevelsUnchanged()
    {
        for (int number : suppliedLevels(db, noteValuesTopic)) {
            TTaskResult result;
            auto level = readLevel<TMRhyNotLevel>(result, db, number, noteValuesTopic);
            QVERIFY(level);
            const QStringList before = sortedKeys(level->durations);
            auto drill = drillOn<TMRhyNotDrill>(level.get(), noteValuesTopic);
            auto editor = editorOn(drill.get());
            editor->controlsToLevel();
            QCOMPARE(sortedKeys(level->durations), before);
            VERIFY_OK(result, save(*level, result));
            auto reread = readLevel<TMRhyNotLevel>(result, db, number, noteValuesTopic);
            QVERIFY(reread);
            QCOMPARE(sortedKeys(reread->durations), before);
        }
    }

    // A new level's editor shows twenty unchecked values, so it yields an empty level. Then a
    // supplied level is cut down to two values, written, and read back.
    void editorOffersTwentyValuesAndStoresEdits()
    {
        TMRhyNotLevel fresh;
        auto drill = drillOn<TMRhyNotDrill>(&fresh, noteValuesTopic);
        auto editor = editorOn(drill.get());
        QCOMPARE(editor->tabText(0), QString("Custom Level"));
        // Plain notes from semibreve to demisemiquaver come first, then dotted minim to dotted
        // semiquaver, then the same ten as rests.
        QCOMPARE(keys(editor->offeredDurations),
                 QStringList({"1", "2", "4", "8", "16", "32", "2.", "4.", "8.", "16.", "1r", "2r", "4r", "8r", "16r",
                              "32r", "2.r", "4.r", "8.r", "16.r"}));
        for (const TDuration &d : editor->offeredDurations) {
            QTableWidgetItem *item = editor->selectDurations->durationItem(d);
            QVERIFY2(item, qPrintable(key(d)));
            QCOMPARE(item->checkState(), Qt::Unchecked);
        }
        // With nothing checked, controlsToLevel leaves the level empty, and check rejects it.
        editor->controlsToLevel();
        QCOMPARE(fresh.check(), QString("You must select at least one note or rest!"));

        // A supplied level edited: the dotted crotchet and the crotchet rest only.
        const int number = suppliedLevels(db, noteValuesTopic).first();
        TTaskResult result;
        auto level = readLevel<TMRhyNotLevel>(result, db, number, noteValuesTopic);
        QVERIFY(level);
        auto drill2 = drillOn<TMRhyNotDrill>(level.get(), noteValuesTopic);
        auto editor2 = editorOn(drill2.get());
        // Every box is cleared first so that only the two boxes checked below end up in the level.
        for (const TDuration &d : editor2->offeredDurations)
            editor2->selectDurations->durationItem(d)->setCheckState(Qt::Unchecked);
        editor2->selectDurations->durationItem(TDuration(4, 1))->setCheckState(Qt::Checked);
        editor2->selectDurations->durationItem(TDuration(4, 0, true))->setCheckState(Qt::Checked);
        editor2->controlsToLevel();
        // controlsToLevel has already marked the sub-tables as modified, so write is called
        // directly without the save helper.
        QVERIFY(level->subTablesModified);
        VERIFY_OK(result, level->write(result, db, mainTable(noteValuesTopic)));
        QSqlQuery q(db);
        // Ordering by DURATION and then DOTTED descending puts the dotted crotchet (4,1,0) before
        // the crotchet rest (4,0,1).
        QVERIFY(q.exec(QString("select DURATION, DOTTED, REST from L_DURATION where LEVEL_DEF_NUM = %1 "
                               "order by DURATION, DOTTED desc").arg(number)));
        QStringList rows;
        while (q.next())
            rows << QString("%1,%2,%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        QCOMPARE(rows, QStringList({"4,1,0", "4,0,1"}));
        // A reload shows exactly those two checked.
        auto reread = readLevel<TMRhyNotLevel>(result, db, number, noteValuesTopic);
        QVERIFY(reread);
        auto drill3 = drillOn<TMRhyNotDrill>(reread.get(), noteValuesTopic);
        auto editor3 = editorOn(drill3.get());
        QList<TDuration> checked;
        // selectedDurations collects the values whose boxes are checked, so a reload that checks
        // exactly the stored two gives 4. and 4r.
        editor3->selectDurations->selectedDurations(checked);
        QCOMPARE(sortedKeys(checked), QStringList({"4.", "4r"}));
    }
};

VELNOR_TEST_CLASS(NoteValuesTest);
#include "tst_notevalues.moc"
