// Enharmonic notes: the level's checks and its 35 note columns, every supplied level's questions
// checked against pitch classes computed here, written answers judged on their spelling by the drill and
// the assessor, the drill window answered right and wrong, the result page, and the level editor.
#include "tests/topics/reading/readingtestutil.h"
#include "leveledit/selectors/tselectclefs.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "topics/reading/enharmonics/enhnotdrillform.h"
#include "topics/reading/enharmonics/enhnotleveleditor.h"
#include "uiwidgets/tbuttongroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QGuiApplication>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

// Looks up the registered enharmonics topic; initTestCase checks it is non-null, so the later
// createDrillForm and createLevelEditor calls go through a real topic.
TRegisteredTopic *enhTopic()
{
    return readingtest::topic(enharmonics::topicNumber);
}

// Reads one level through the shared reading helper, using this topic's number and its M_ENHNOT
// table; on failure it returns null and leaves the reason in result.
std::unique_ptr<TMEnhNotLevel> readLevel(TTaskResult &result, const QSqlDatabase &db, int number)
{
    return readingtest::readLevel<TMEnhNotLevel>(result, db, number, enharmonics::topicNumber, QStringLiteral("M_ENHNOT"));
}

std::unique_ptr<TMEnhNotDrill> drillOn(TMEnhNotLevel *level)
{
    return readingtest::drillOn<TMEnhNotDrill>(level, enharmonics::topicNumber);
}

QList<int> suppliedLevels(const QSqlDatabase &db)
{
    return readingtest::suppliedLevels(db, enharmonics::topicNumber);
}

// ---- pitch classes, computed here: letters C..B and accidentals double flat..double sharp ---------
int pitchClass(TNoteName name)
{
    // Semitones of the natural letters C, D, E, F, G, A and B above C.
    static const int letterBase[7] = {0, 2, 4, 5, 7, 9, 11};
    // Each letter has five names (double flat to double sharp), so dividing the index by five
    // gives the letter 0..6 for indices 0..34.
    const int letter = int(name) / 5;
    const int accidental = int(name) % 5 - 2;
    // The outer "+ 12) % 12" is needed because C++ % keeps the sign. For C double flat (index 0),
    // 0 - 2 = -2, and -2 % 12 = -2; adding 12 and taking % 12 again gives 10.
    return ((letterBase[letter] + accidental) % 12 + 12) % 12;
}

// Same offset as in pitchClass: -2 is a double flat and +2 a double sharp. The checks below use it
// to see whether a spelling needs the level's double-accidental permission.
int accidentalOf(TNoteName name)
{
    return int(name) % 5 - 2;
}

// Builds a comparable fingerprint of every editable setting: question types, double-accidental
// flags, the four clef flags and the note list. The notes are sorted as strings, so two levels
// holding the same notes in a different order still match, e.g. "10" sorts before "7".
QString settings(const TMEnhNotLevel &l)
{
    QStringList notes;
    for (TNoteName n : l.levelNotes)
        notes << QString::number(int(n));
    notes.sort();
    return QStringLiteral("q%1%2 d%3%4 c%5%6%7%8 %9")
        .arg(l.askName).arg(l.askEnter).arg(l.allowDoubleFlats).arg(l.allowDoubleSharps)
        .arg(l.levelClefs.treble).arg(l.levelClefs.alto).arg(l.levelClefs.tenor).arg(l.levelClefs.bass)
        .arg(notes.join(','));
}

} // namespace

// Slots run in declaration order on one database. editorKeepsAndStoresLevels writes supplied
// levels back, and in the end leaves the first one without clefs, so it must stay last.
class EnharmonicsTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

private slots:
    // Fails early if the database or the topic is missing, since every later slot depends on both.
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        QVERIFY(enhTopic());
    }

    // check() reports the question type first, then notes, then clefs, so each step below clears
    // one fault to expose the next.
    void levelChecksAndColumns()
    {
        TMEnhNotLevel level;
        level.askName = level.askEnter = false;
        QCOMPARE(level.check(), QStringLiteral("You must select a question type!"));
        level.askName = level.askEnter = true;
        QCOMPARE(level.check(), QStringLiteral("You must select at least one note!"));
        // The same note added twice does not upset check(); the duplicate only matters when the
        // columns are written.
        level.levelNotes << TNoteNameClass::nnCsh << TNoteNameClass::nnCsh;
        level.levelClefs.treble = false;
        QCOMPARE(level.check(), QStringLiteral("You must select at least one clef!"));
        // Bass alone is enough for a level to pass.
        level.levelClefs.bass = true;
        QCOMPARE(level.check(), QString());

        // Creates both rows for a level number used only here, so the write below has a level and
        // an M_ENHNOT row to store into.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1001541, 3, 154, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_ENHNOT (LEVEL_DEF_NUM) values (1001541)");
        level.levelDefNum = 1001541;
        level.allowDoubleFlats = true;
        level.rowModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_ENHNOT")));
        // C sharp listed twice sets one column once.
        QCOMPARE(velnor::test::scalar(db, "select NOTE_1_4 + NOTE_1_3 + NOTE_2_2 from M_ENHNOT where LEVEL_DEF_NUM = 1001541").toInt(), 1);
        // Changes the columns directly in the table, so reading is tested on its own rather than
        // only mirroring write.
        VERIFY_RUN(db, "update M_ENHNOT set NOTE_1_4 = 0, NOTE_2_4 = 1, NOTE_7_1 = 1 where LEVEL_DEF_NUM = 1001541");
        std::unique_ptr<TMEnhNotLevel> read = readLevel(result, db, 1001541);
        QVERIFY2(read, qPrintable(result.fullText()));
        // Double flats come first in reading order: B double flat, then D sharp.
        QCOMPARE(read->levelNotes, (QList<TNoteName>{TNoteNameClass::nnBflfl, TNoteNameClass::nnDsh}));
        // The flags and clefs set before writing come back unchanged.
        QVERIFY(read->allowDoubleFlats && !read->allowDoubleSharps);
        QVERIFY(read->levelClefs.bass && !read->levelClefs.treble);
    }

    void suppliedLevelsAskSoundQuestions()
    {
        const QList<int> numbers = suppliedLevels(db);
        // Later slots take the second supplied level with at(1), so there must be several.
        QVERIFY(numbers.size() >= 4);
        for (int number : numbers) {
            TTaskResult result;
            std::unique_ptr<TMEnhNotLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            QCOMPARE(level->check(), QString());
            auto drill = drillOn(level.get());
            QSet<int> types;
            // 300 draws make it very likely that each enabled question type appears; the checks
            // after the loop depend on that.
            for (int i = 0; i < 300; ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                types << drill->questionType;
                QVERIFY(level->levelNotes.contains(drill->questionNoteName));
                QCOMPARE(drill->questionNotes.size(), 1);
                // The single question note must sound the named note: noteNum modulo 12 is
                // compared with the pitch class computed from its letters.
                QCOMPARE(drill->questionNotes.first().noteNum % 12, pitchClass(drill->questionNoteName));
                const QString article = drill->questionText.contains(QStringLiteral(" an ")) ? "an" : "a";
                // "an" is expected exactly when the note text starts with one of the letters in
                // "AEFH"; every other note takes "a".
                QCOMPARE(article == QLatin1String("an"), QString("AEFH").contains(drill->questionNoteText.left(1)));
                // Only naming questions have a correct answer and a set of choices to inspect.
                if (drill->questionType != eqNameEquivalent)
                    continue;
                const TNoteName right = drill->correctAnswer;
                QVERIFY(right != drill->questionNoteName);
                QCOMPARE(pitchClass(right), pitchClass(drill->questionNoteName));
                // The only other spellings of D, G and A need a double accidental (D is C double
                // sharp or E double flat). So the right answer for them may use one even when the
                // level forbids it.
                const bool onlyDoubles = drill->questionNoteName == TNoteNameClass::nnD
                                         || drill->questionNoteName == TNoteNameClass::nnG
                                         || drill->questionNoteName == TNoteNameClass::nnA;
                if (!onlyDoubles) {
                    QVERIFY(accidentalOf(right) != 2 || level->allowDoubleSharps);
                    QVERIFY(accidentalOf(right) != -2 || level->allowDoubleFlats);
                }
                // Exactly one choice shares the answer's pitch class. The question's own spelling
                // is therefore not offered, and no second equivalent is either.
                int soundsAlike = 0;
                for (int c = 0; c < TMEnhNotDrill::choiceCount; ++c) {
                    const TNoteName choice = drill->answerNotes[c];
                    QVERIFY(choice != TNoteNameClass::nnNone);
                    if (pitchClass(choice) == pitchClass(right)) {
                        ++soundsAlike;
                        continue;
                    }
                    // Distance is measured around the octave, so pitch classes 11 and 1 differ by
                    // 10 raw but by 2 here. Every wrong choice must be a near miss of at most two
                    // semitones.
                    const int distance = qAbs(pitchClass(choice) - pitchClass(right));
                    QVERIFY(qMin(distance, 12 - distance) <= 2);
                    // Wrong choices obey the double-accidental flags with no exception.
                    QVERIFY(accidentalOf(choice) != 2 || level->allowDoubleSharps);
                    QVERIFY(accidentalOf(choice) != -2 || level->allowDoubleFlats);
                }
                QCOMPARE(soundsAlike, 1);
            }
            // A question type turns up exactly when the level enables it.
            QCOMPARE(types.contains(eqNameEquivalent), level->askName);
            QCOMPARE(types.contains(eqEnterEquivalent), level->askEnter);
        }
    }

    // Writing the answer: every note of every supplied level, judged by the drill and by the assessor from
    // the stored answer alone. The question's own spelling is no equivalent in any octave; every other
    // spelling of its pitch class (worked out here from letters) is one, in any octave.
    void writtenAnswersJudgedOnTheirSpelling()
    {
        for (int number : suppliedLevels(db)) {
            TTaskResult result;
            std::unique_ptr<TMEnhNotLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            // Forcing entry questions only, so every note of the level is asked as a written
            // answer.
            level->askName = false;
            level->askEnter = true;
            auto drill = drillOn(level.get());
            QSet<int> asked;
            // Stops once every listed note has been asked, or after 500 draws. The comparison
            // after the loop fails if 500 were not enough.
            for (int i = 0; i < 500 && asked.size() < level->levelNotes.size(); ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                QCOMPARE(drill->questionType, int(eqEnterEquivalent));
                if (asked.contains(int(drill->questionNoteName)))
                    continue;
                asked << int(drill->questionNoteName);
                // A fresh assessor for each question, prepared from the drill's current question
                // only.
                TMEnhNotAssessor assessor;
                TDrillQuestion question;
                QVERIFY(drill->prepareAssessment(question, &assessor));
                const TPitch asked5 = drill->questionNotes.first().pitch();
                // Walks all 35 names and keeps those sounding the question's pitch class; that
                // includes the question's own spelling, which must be judged wrong.
                for (int name = 0; name < 35; ++name) {
                    const TNoteName spelling = TNoteName(name);
                    if (pitchClass(spelling) != pitchClass(drill->questionNoteName))
                        continue;
                    const bool right = spelling != drill->questionNoteName;
                    for (int shift : {-1, 0, 1}) {
                        // The spelling's note nearest the question's, moved by whole octaves.
                        TPitch pitch = TPitch::nearestOctave(asked5, spelling);
                        // Octaves -1, 0 and +1 around the nearest note show that the octave never
                        // changes the verdict.
                        pitch.octave += shift;
                        const QString what = QStringLiteral("level %1: %2 for %3")
                                                 .arg(number).arg(noteLongName(spelling, false), drill->questionNoteText);
                        drill->enteredPitch = pitch;
                        // An empty message from isAnswerCorrect means the drill accepts the pitch.
                        QVERIFY2(drill->isAnswerCorrect().isEmpty() == right, qPrintable(what));
                        TDrillUserAnswer answer;
                        // The assessor sees only a one-part, one-note score built from the same
                        // pitch, as a stored answer would be.
                        answer.notation = QSharedPointer<TNotationScore>::create();
                        TNotationPart *part = answer.notation->addPart();
                        TMidiPlayNoteList notes;
                        appendNote(notes, pitch.noteName, pitch.octave, 1, false, 0);
                        part->addPlayNotes(notes, answer.notation.data(), 0, sdEither, true);
                        TDrillFeedback feedback;
                        QVERIFY(assessor.assess(answer, feedback, result));
                        QVERIFY2(feedback.correct == right, qPrintable(what));
                    }
                }
            }
            QSet<int> listed;
            for (TNoteName n : level->levelNotes)
                listed << int(n);
            // Every listed note was reached and nothing outside the list was asked.
            QCOMPARE(asked, listed);
        }
    }

    void windowAnswersRightAndWrong()
    {
        TTaskResult result;
        // The second supplied level must ask both question types, or the final counts below fail.
        std::unique_ptr<TMEnhNotLevel> level = readLevel(result, db, suppliedLevels(db).at(1));
        QVERIFY2(level, qPrintable(result.fullText()));
        auto drill = drillOn(level.get());
        std::unique_ptr<TMEnhNotDrillForm> form(
            static_cast<TMEnhNotDrillForm *>(enhTopic()->createDrillForm(drill.get(), nullptr)));
        // Counts answered questions by questionType. The loop ends when types 1 and 2 each have
        // two, or after 300 draws.
        QMap<int, int> runs;
        for (int i = 0; i < 300 && (runs.value(1) < 2 || runs.value(2) < 2); ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            const int type = drill->questionType;
            if (runs.value(type) >= 2)
                continue;
            // The first question of each type is answered right, the second wrong.
            const bool right = runs.value(type) == 0;
            runs[type] += 1;
            form->showDrill();
            TNotationScore *score = form->notation->score();
            if (type == eqEnterEquivalent) {
                QVERIFY(form->notePalette->isVisibleTo(form.get()));
                // The palette is shown and the empty score is reported before any note is written.
                QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not entered a note!"));
                // The question's own spelling is refused; another spelling an octave up is right.
                const TMidiPlayNote question = drill->questionNotes.first();
                TMidiPlayNoteList same;
                appendNote(same, question.noteName, question.octave, 1, false, 0);
                score->part(0)->addPlayNotes(same, score, 0, sdEither, true);
                QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have entered the same note!"));
                // Keeps the last enharmonic spelling that differs from the question's; the check
                // after the loop requires one to exist.
                TNoteName other = TNoteNameClass::nnNone;
                for (TNoteName spelling : enharmonicSpellings(question.noteNum))
                    if (spelling != question.noteName)
                        other = spelling;
                QVERIFY(other != TNoteNameClass::nnNone);
                // Right answers are the other spelling one octave up (+12); wrong ones are one
                // semitone up in its common spelling. For noteNum 61 that gives 73 or 62.
                const int number = question.noteNum + (right ? 12 : 1);
                TMidiPlayNoteList written;
                appendNote(written, right ? other : commonNoteName(number), octaveFor(number, right ? other : commonNoteName(number)), 1, false, 0);
                score->part(0)->addPlayNotes(written, score, 0, sdEither, true);
                QCOMPARE(form->isAnswerComplete(), QString());
                form->storeAnswer();
                // storeAnswer carries the written pitch into the drill; only its pitch class is
                // compared.
                QCOMPARE(drill->enteredPitch.noteNumber() % 12, right ? question.noteNum % 12 : (question.noteNum + 1) % 12);
            } else {
                QVERIFY(form->answerBox->isVisibleTo(form.get()));
                QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
                int pick = -1;
                for (int c = 0; c < 6; ++c) {
                    QCOMPARE(form->answers[c]->text(), drill->answerTexts[c]);
                    // For a right run this keeps the correct answer's index; for a wrong run it
                    // keeps the last incorrect one.
                    if ((drill->answerNotes[c] == drill->correctAnswer) == right)
                        pick = c;
                }
                form->answers[pick]->click();
                form->storeAnswer();
                // Clicking the button alone sets chosenChoice once the answer is stored.
                QCOMPARE(drill->chosenChoice, pick);
            }
            // The drill's verdict is empty when right and "Incorrect." when wrong.
            QCOMPARE(drill->isAnswerCorrect(), right ? QString() : QStringLiteral("Incorrect."));
            // The result page reads the drill's correct flag, so it is set by hand here.
            drill->correct = right;
            std::unique_ptr<QWidget> holder(new QWidget);
            auto *page = dynamic_cast<TResultPageMobile *>(drill->buildResultForm(holder.get()));
            QVERIFY(page);
            // The page names its staves and shows the student's own note under "Your Answer": the note
            // written (right or wrong) or the name chosen (when wrong).
            TNotationScore *shown = page->scoreOne()->score();
            // A third staff appears when the choice was wrong, or for any entry question, where
            // the written note is always shown.
            const bool yours = !right || type == eqEnterEquivalent;
            QCOMPARE(shown->partCount(), yours ? 3 : 2);
            QCOMPARE(shown->part(0)->partName, QStringLiteral("Question"));
            QCOMPARE(shown->part(1)->partName, QStringLiteral("Answer"));
            // Each other spelling must be on the answer staff: the one entered, and any the
            // level's double-accidental flags allow. Forbidden doubles need not be there.
            if (type == eqEnterEquivalent) {
                // Every other spelling the level allows, and the one written, on the answer staff.
                TMidiPlayNoteList answers;
                shown->part(1)->toPlayNotes(answers, 0);
                QStringList spelled;
                for (const TMidiPlayNote &n : answers)
                    spelled << QString::number(int(n.noteName));
                const TMidiPlayNote question = drill->questionNotes.first();
                for (TNoteName spelling : enharmonicSpellings(question.noteNum))
                    if (spelling != question.noteName
                        && (spelling == drill->enteredPitch.noteName
                            || !((isDoubleSharp(spelling) && !drill->allowDoubleSharps) || (isDoubleFlat(spelling) && !drill->allowDoubleFlats))))
                        QVERIFY2(spelled.contains(QString::number(int(spelling))), qPrintable(spelled.join(',')));
            }
            // The student's staff holds exactly the single note written or the name chosen.
            if (yours) {
                QCOMPARE(shown->part(2)->partName, QStringLiteral("Your Answer"));
                TMidiPlayNoteList notes;
                shown->part(2)->toPlayNotes(notes, 0);
                QCOMPARE(notes.size(), 1);
                if (type == eqEnterEquivalent)
                    QCOMPARE(notes.first().pitch(), drill->enteredPitch);
                else
                    QCOMPARE(notes.first().noteName, drill->answerNotes[drill->chosenChoice]);
            }
            // Under a window manager: the result window as the screen shows it.
            if (QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR")) {
                holder->setWindowTitle(QStringLiteral("Result"));
                holder->resize(700, 560);
                page->resize(holder->size());
                page->prepareToShow();
                holder->show();
                QVERIFY(QTest::qWaitForWindowExposed(holder.get()));
                QVERIFY(velnor::test::saveScreen(QStringLiteral("enharmonic_result_%1_%2.png").arg(type).arg(right)));
                holder->hide();
            }
            // A second set of grabs, on any platform, whenever the folder variable is set.
            const QByteArray shots = qgetenv("VELNOR_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                form->show();
                QCoreApplication::processEvents();
                form->grab().save(QStringLiteral("%1/enhnot_%2_%3.png").arg(QString::fromLocal8Bit(shots)).arg(type).arg(right));
                page->resize(640, 480);
                page->grab().save(QStringLiteral("%1/enhnot_result_%2_%3.png").arg(QString::fromLocal8Bit(shots)).arg(type).arg(right));
            }
        }
        // Both types were answered exactly twice, once right and once wrong.
        QCOMPARE(runs.value(1), 2);
        QCOMPARE(runs.value(2), 2);
    }

    void assessorJudgesStoredAnswers()
    {
        TTaskResult result;
        std::unique_ptr<TMEnhNotLevel> level = readLevel(result, db, suppliedLevels(db).at(1));
        auto drill = drillOn(level.get());
        bool named = false, entered = false;
        // Draws questions until both types are seen, or 200 draws.
        for (int i = 0; i < 200 && !(named && entered); ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            TMEnhNotAssessor assessor;
            TDrillQuestion question;
            QVERIFY(drill->prepareAssessment(question, &assessor));
            // The prepared question's instructions are the drill's question text.
            QCOMPARE(question.instructions, drill->questionText);
            if (drill->questionType == eqNameEquivalent) {
                named = true;
                QCOMPARE(question.choices->list.size(), 6);
                // The assessor's stored values, indexed by its own correct choice, give the
                // drill's correct answer.
                QCOMPARE(TNoteName(assessor.values.at(assessor.choice)), drill->correctAnswer);
                for (int c = 0; c < 6; ++c) {
                    TDrillUserAnswer answer;
                    answer.choice = c;
                    TDrillFeedback feedback;
                    QVERIFY(assessor.assess(answer, feedback, result));
                    // Only the assessor's choice is right, and every verdict carries the question
                    // notation.
                    QCOMPARE(feedback.correct, c == assessor.choice);
                    QVERIFY(feedback.questionNotation);
                }
                TDrillUserAnswer bad;
                // Choice 6 lies past the six choices 0..5, so assess fails. Result is cleared so
                // later calls start with no error.
                bad.choice = 6;
                TDrillFeedback feedback;
                QVERIFY(!assessor.assess(bad, feedback, result));
                QCOMPARE(result.code, 6);
                result.clear();
            } else {
                entered = true;
                QVERIFY(question.submitEnabled);
                TDrillUserAnswer answer;
                answer.notation = QSharedPointer<TNotationScore>::create();
                TNotationPart *part = answer.notation->addPart();
                // One empty measure stands for a submitted score with no note.
                part->addMeasure(-1);
                TDrillFeedback empty;
                // An empty answer still assesses successfully, but as wrong with its own message.
                QVERIFY(assessor.assess(answer, empty, result));
                QVERIFY(!empty.correct);
                QCOMPARE(empty.message, QStringLiteral("You did not enter a note!"));
                const int number = drill->questionNotes.first().noteNum;
                TMidiPlayNoteList notes;
                TNoteName other = TNoteNameClass::nnNone;
                for (TNoteName spelling : enharmonicSpellings(number))
                    if (spelling != drill->questionNoteName)
                        other = spelling;
                appendNote(notes, other, octaveFor(number, other), 1, false, 0);
                // Reuses the same part, so the answer now holds one note: another spelling at the
                // question's pitch.
                part->addPlayNotes(notes, answer.notation.data(), 0, sdEither, true);
                TDrillFeedback feedback;
                QVERIFY(assessor.assess(answer, feedback, result));
                QVERIFY(feedback.correct);
            }
        }
        QVERIFY(named && entered);
    }

    void editorKeepsAndStoresLevels()
    {
        for (int number : suppliedLevels(db)) {
            TTaskResult result;
            std::unique_ptr<TMEnhNotLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            // The fingerprint taken before the editor touches the level.
            const QString before = settings(*level);
            auto drill = drillOn(level.get());
            std::unique_ptr<TMEnhNotLevelEditor> editor(
                static_cast<TMEnhNotLevelEditor *>(enhTopic()->createLevelEditor(nullptr)));
            editor->setLevel(drill.get());
            editor->levelToControls();
            // Loading into the controls and storing back must not change any setting.
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            // Writes the supplied level back and reads it again to show the columns keep every
            // setting.
            VERIFY_OK(result, level->write(result, db, QStringLiteral("M_ENHNOT")));
            std::unique_ptr<TMEnhNotLevel> reread = readLevel(result, db, number);
            QVERIFY2(reread, qPrintable(result.fullText()));
            QCOMPARE(settings(*reread), before);
        }
        // Every clef unchecked: the saved level fails its check.
        TTaskResult result;
        // The first supplied level is rewritten without clefs; no later slot reads it.
        const int number = suppliedLevels(db).first();
        std::unique_ptr<TMEnhNotLevel> level = readLevel(result, db, number);
        auto drill = drillOn(level.get());
        std::unique_ptr<TMEnhNotLevelEditor> editor(
            static_cast<TMEnhNotLevelEditor *>(enhTopic()->createLevelEditor(nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        for (int clef : {TClefTypeClass::ctTreble, TClefTypeClass::ctAlto, TClefTypeClass::ctTenor, TClefTypeClass::ctBass})
            editor->clefs->setClefChecked(clef, false);
        editor->cbDblSharp->setChecked(true);
        editor->controlsToLevel();
        // write stores a level even when check() would fail it; only the reread check below
        // reports the fault.
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_ENHNOT")));
        std::unique_ptr<TMEnhNotLevel> reread = readLevel(result, db, number);
        QVERIFY(reread && reread->allowDoubleSharps);
        QCOMPARE(reread->check(), QStringLiteral("You must select at least one clef!"));
    }
};
VELNOR_TEST_CLASS(EnharmonicsTest);

#include "tst_enharmonics.moc"
