// Clef transposition: the level's checks and storage, every supplied level's questions checked against
// staff theory computed here, the drill window answered right and wrong, and the level editor.
#include "tests/topics/reading/readingtestutil.h"
#include "tests/generators/generatorfixture.h"

#include "leveledit/selectors/tselectkeysigs.h"
#include "notation/notationentry.h"
#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/playstring.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"
#include "topics/reading/cleftransposition/cletradrill.h"
#include "topics/reading/cleftransposition/cletradrillform.h"
#include "topics/reading/cleftransposition/cletraleveleditor.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

TRegisteredTopic *clefTopic()
{
    return readingtest::topic(cleftransposition::topicNumber);
}

// Each wrapper supplies the clef-transposition topic number, and for reading also the M_CLETRA
// table, so the tests pass only a level or a level number.
std::unique_ptr<TMCleTraLevel> readLevel(TTaskResult &result, const QSqlDatabase &db, int number)
{
    return readingtest::readLevel<TMCleTraLevel>(result, db, number, cleftransposition::topicNumber, QStringLiteral("M_CLETRA"));
}

std::unique_ptr<TMCleTraDrill> drillOn(TMCleTraLevel *level)
{
    return readingtest::drillOn<TMCleTraDrill>(level, cleftransposition::topicNumber);
}

// Level numbers of the topic's supplied levels; later tests index into this list.
QList<int> suppliedLevels(const QSqlDatabase &db)
{
    return readingtest::suppliedLevels(db, cleftransposition::topicNumber);
}

// ---- staff theory, computed here: middle C is C in octave 5 --------------------------------------
int diatonicStep(const TMidiPlayNote &note)
{
    // Counts diatonic steps from the bottom of octave 0: seven per octave plus the note name's
    // value divided by 5, so octave 5 with note name value 0 gives 35.
    return note.octave * 7 + int(note.noteName) / 5;
}

// Step of each clef's bottom line: treble E4, bass G2, alto F3, tenor D3 (octave numbers one higher).
int bottomLine(int clef)
{
    // Any clef other than treble, bass or alto gets the tenor value. Treble gives 37, bass 25,
    // alto 31 and tenor 29.
    switch (clef) {
    case TClefTypeClass::ctTreble: return 5 * 7 + 2;
    case TClefTypeClass::ctBass: return 3 * 7 + 4;
    case TClefTypeClass::ctAlto: return 4 * 7 + 3;
    default: return 4 * 7 + 1;
    }
}

// Rests are skipped, so the list lines up note for note with pitches(). Middle C (step 35) on the
// treble staff gives 35 - 37 = -2, two steps below the bottom line.
QList<int> staffPositions(const TMidiPlayNoteList &notes, int clef)
{
    QList<int> out;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            out << diatonicStep(n) - bottomLine(clef);
    return out;
}

// Where a misread melody sits against the question's staff positions: at the same places, except the
// treble-to-bass distractor, which lies an 11th below the question (two steps above the same places,
// a 13th below).
int misreadOffset(int pair)
{
    // Only pair index 2, the treble-to-bass case, is offset; its positions are lowered by 2 before
    // comparing.
    return pair == 2 ? 2 : 0;
}

// MIDI numbers of the sounding notes only, each plus shift.
QList<int> pitches(const TMidiPlayNoteList &notes, int shift = 0)
{
    QList<int> out;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            out << n.noteNum + shift;
    return out;
}

QList<int> shifted(const QList<int> &values, int by)
{
    QList<int> out;
    for (int v : values)
        out << v + by;
    return out;
}

// Builds one text from every stored setting, so two levels compare equal exactly when their flags,
// bar count, key signatures and melody tonalities match. Note sets and tonality entries are
// sorted, so the order in which a read returns them does not matter.
QString settings(const TMCleTraLevel &l)
{
    QStringList pairs;
    for (int i = 0; i < cleftransposition::pairCount; ++i)
        pairs << QStringLiteral("%1%2").arg(l.transpositions[i]).arg(l.octaveCorrect[i]);
    QStringList melody;
    for (const TLevelMelodyTonality *t : l.melody.tonalities) {
        QList<int> sets = t->noteSets;
        std::sort(sets.begin(), sets.end());
        QStringList s;
        for (int n : sets)
            s << QString::number(n);
        melody << QStringLiteral("%1:%2@%3").arg(t->tonality).arg(s.join(',')).arg(t->intervalMax);
    }
    melody.sort();
    QStringList keys;
    // Eight key-signature entries, each written as its sharp flag followed by its flat flag.
    for (int i = 0; i < 8; ++i)
        keys << QStringLiteral("%1%2").arg(l.keySignatures.sharps[i]).arg(l.keySignatures.flats[i]);
    return QStringLiteral("q%1%2 %3 bars%4 keys%5 show%6 %7")
        .arg(l.askTranspose).arg(l.askWhichMelody).arg(pairs.join(' ')).arg(l.numberBars)
        .arg(keys.join(' ')).arg(l.keySignatures.showKeySignature).arg(melody.join(' '));
}

} // namespace

// GeneratorContent provides the database that holds the supplied levels; it lives from
// initTestCase to cleanupTestCase, and db is its connection.
class ClefTranspositionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::GeneratorContent> content;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
        db = content->connection;
        QVERIFY(clefTopic());
    }
    void cleanupTestCase() { content.reset(); }

    void levelChecks()
    {
        TMCleTraLevel level;
        // The checks run in order: transpositions, then tonalities, then question types. An octave
        // setting alone does not count as a transposition.
        QCOMPARE(level.check(), QStringLiteral("You must select at least one transposition!"));
        level.octaveCorrect[4] = true;
        QCOMPARE(level.check(), QStringLiteral("You must select at least one transposition!"));
        level.transpositions[4] = true;
        QCOMPARE(level.check(), QStringLiteral("You must select at least one tonality for your melodies!"));
        level.askTranspose = false;
        QCOMPARE(level.check(), QStringLiteral("You must select at least one question type!"));
        auto drill = drillOn(&level);
        // Neither question type is on here, so generateQuestion stops before any melody is made.
        QCOMPARE(drill->generateQuestion(), QStringLiteral("TMCleTraTopic.generateQuestion: No question types selected."));
        level.askWhichMelody = true;
        // No tonality: the generator's own error, not a crash.
        QVERIFY(!drill->generateQuestion().isEmpty());
    }

    void levelRoundTrip()
    {
        // Creates level 1001301 under syllabus 3 and topic 130, with an empty M_CLETRA row, before
        // the settings are written into it and read back.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1001301, 3, 130, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_CLETRA (LEVEL_DEF_NUM) values (1001301)");
        TMCleTraLevel level;
        level.levelDefNum = 1001301;
        level.askTranspose = false;
        level.askWhichMelody = true;
        level.transpositions[5] = level.transpositions[11] = true;
        level.octaveCorrect[2] = level.octaveCorrect[11] = true;
        level.numberBars = 3;   // stored as it is, even outside the editor's choices
        level.keySignatures.sharps[2] = level.keySignatures.flats[4] = true;
        level.keySignatures.showKeySignature = false;
        auto *major = new TLevelMelodyTonality;
        major->tonality = 1;
        major->noteSets = {3, 5};
        major->intervalMax = 7;
        level.melody.tonalities << major;
        // Both flags are set so the write stores both the row and the tonality sub-table that the
        // settings text compares.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_CLETRA")));
        std::unique_ptr<TMCleTraLevel> read = readLevel(result, db, 1001301);
        QVERIFY2(read, qPrintable(result.fullText()));
        QCOMPARE(settings(*read), settings(level));
    }

    // Every supplied level: its check passes and each question type it asks, on every pair it names,
    // is right by staff theory.
    void suppliedLevelsAskSoundQuestions()
    {
        const QList<int> numbers = suppliedLevels(db);
        // Later tests index supplied levels 2 and 4, so at least six are expected.
        QVERIFY(numbers.size() >= 6);
        for (int number : numbers) {
            TTaskResult result;
            std::unique_ptr<TMCleTraLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            QCOMPARE(level->check(), QString());
            auto drill = drillOn(level.get());
            QSet<int> typesSeen;
            // 150 questions per level make it all but certain that each question type the level
            // allows is seen, which the checks after the loop require.
            for (int i = 0; i < 150; ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                typesSeen << drill->questionType;
                const auto &pair = cleftransposition::pair(drill->transposition);
                QVERIFY(level->transpositions[drill->transposition]);
                QCOMPARE(int(drill->sourceClef), int(pair.source));
                QCOMPARE(int(drill->targetClef), int(pair.target));
                // Only the count matters here, so the clef argument 0 does not affect the result:
                // each sounding note gets one position.
                QCOMPARE(staffPositions(drill->questionNotes, 0).size(), pitches(drill->questionNotes).size());
                const QList<int> question = pitches(drill->questionNotes);
                const QList<int> answer = pitches(drill->answerNotes);
                QVERIFY(!question.isEmpty());
                // The expected answer is the melody itself, at most an octave away (none when asked to
                // keep the pitch), spelt the same.
                if (drill->octaveCorrect)
                    QCOMPARE(answer, question);
                else
                    QCOMPARE(answer, shifted(question, 12 * drill->octaveDisplacement));
                QVERIFY(qAbs(drill->octaveDisplacement) <= 1);
                if (drill->questionType == cqWhichMelody) {
                    // The correct choice plays the expected answer. The question is read in the
                    // source clef and each wrong choice in the target clef.
                    QCOMPARE(pitches(drill->choices.at(drill->correctChoice)), answer);
                    const QList<int> questionStaff = staffPositions(drill->questionNotes, drill->sourceClef);
                    for (int c = 0; c < TMCleTraDrill::choiceCount; ++c) {
                        if (c == drill->correctChoice)
                            continue;
                        const TMidiPlayNoteList &choice = drill->choices.at(c);
                        // Removing the misread offset lines the treble-to-bass distractor up with
                        // the question: a choice position of 5 becomes 3.
                        const QList<int> staff =
                            shifted(staffPositions(choice, drill->targetClef), -misreadOffset(drill->transposition));
                        // A wrong melody reads the question's staff positions in the wrong clef (possibly
                        // an octave off; a note respelt in the key may move a step), or is the question
                        // an octave off.
                        bool samePlaces = false;
                        // Each comparison is tried with no shift and with a shift of 7 steps
                        // either way; each note may be one step off.
                        for (int octave : {0, 7, -7}) {
                            bool near = staff.size() == questionStaff.size();
                            for (int n = 0; near && n < staff.size(); ++n)
                                near = qAbs(staff.at(n) - questionStaff.at(n) - octave) <= 1;
                            samePlaces = samePlaces || near;
                        }
                        // An octave-off distractor is accepted only when octave correction applies
                        // to the question.
                        const bool octaveOff = drill->octaveCorrect
                                               && (pitches(choice) == shifted(question, 12)
                                                   || pitches(choice) == shifted(question, -12));
                        QVERIFY2(samePlaces || octaveOff,
                                 qPrintable(QStringLiteral("level %1 pair %2: %3 / %4").arg(number).arg(drill->transposition)
                                                .arg(notesToPlayString(drill->questionNotes, false), notesToPlayString(choice, false))));
                        // Whatever a distractor is, it never plays the expected answer.
                        QVERIFY(pitches(choice) != answer);
                    }
                    QVERIFY(drill->drillInfo().startsWith(QStringLiteral("The correct answer is ")));
                } else {
                    QVERIFY(drill->questionText.contains(QStringLiteral(" clef.")));
                }
            }
            // Each type is seen exactly when the level enables it.
            QCOMPARE(typesSeen.contains(cqTranspose), level->askTranspose);
            QCOMPARE(typesSeen.contains(cqWhichMelody), level->askWhichMelody);
        }
    }

    void windowAnswersRightAndWrong()
    {
        TTaskResult result;
        // Supplied level 4 must ask both question types, since the loop must answer each type
        // twice.
        std::unique_ptr<TMCleTraLevel> level = readLevel(result, db, suppliedLevels(db).at(4));
        QVERIFY2(level, qPrintable(result.fullText()));
        auto drill = drillOn(level.get());
        std::unique_ptr<TMCleTraDrillForm> form(
            static_cast<TMCleTraDrillForm *>(clefTopic()->createDrillForm(drill.get(), nullptr)));
        QVERIFY(form);
        int transposeRuns = 0, whichRuns = 0;
        // Runs at most 60 questions and stops once two of each type have been answered; further
        // questions of a type already done twice are skipped.
        for (int i = 0; i < 60 && (transposeRuns < 2 || whichRuns < 2); ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            form->showDrill();
            TNotationScore *score = form->notation->score();
            // Screenshots are saved only when VELNOR_SCREENSHOT_DIR is set, one file per question
            // type, overwritten by each later question of that type.
            const QByteArray shots = qgetenv("VELNOR_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                form->resize(640, 520);
                form->show();
                QCoreApplication::processEvents();
                form->grab().save(QStringLiteral("%1/cletra_%2.png").arg(QString::fromLocal8Bit(shots)).arg(drill->questionType));
            }
            // Even rounds answer right and odd rounds wrong.
            const bool right = (i % 2) == 0;
            if (drill->questionType == cqTranspose) {
                if (transposeRuns >= 2)
                    continue;
                ++transposeRuns;
                // In a transpose question, part 0 is the question and part 1 is the answer the
                // user writes.
                QCOMPARE(score->partCount(), 2);
                QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not entered an answer!"));
                TMidiPlayNoteList written = drill->answerNotes;
                // A wrong answer moves only the first sounding note up an octave.
                if (!right)
                    for (TMidiPlayNote &n : written)
                        if (n.isSounding()) {
                            n.setNote(n.noteName, n.octave + 1);
                            break;
                        }
                score->part(1)->addPlayNotesWithTimeSig(written, drill->timeSignature, 0, sdEither, true);
                QCOMPARE(form->isAnswerComplete(), QString());
                form->storeAnswer();
                QCOMPARE(drill->isAnswerCorrect(), right ? QString() : QStringLiteral("Incorrect."));
                QVERIFY(drill->answerComplexExpected > 0);
                QCOMPARE(drill->answerComplexIncorrect > 0, !right);
                // Clearing the answer empties part 1 but leaves the question in part 0.
                form->clearAnswer();
                int measure = -1;
                QVERIFY(!score->part(1)->findEventsMeasure(0, measure));
                QVERIFY(score->part(0)->measureCount() > 0);
            } else {
                if (whichRuns >= 2)
                    continue;
                ++whichRuns;
                // In a which-melody question, part 0 is the question and parts 1 to 3 are choices
                // 0 to 2.
                QCOMPARE(score->partCount(), 4);
                QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
                // A click on the question part chooses nothing; then candidates, the last one wins.
                score->hit().part = score->part(0);
                score->hit().partIndex = 0;
                form->on_notation_Clicked();
                QCOMPARE(drill->answerChoice, -1);
                // A wrong pick is the next choice round the three: correct choice 2 gives 0. The
                // clicks go first to another part and then to the wanted part; for wanted 0 that
                // is part 2, then part 1. The final answerChoice shows that the last click wins.
                const int wanted = right ? drill->correctChoice : (drill->correctChoice + 1) % 3;
                for (int part : {(wanted + 1) % 3 + 1, wanted + 1}) {
                    score->hit().part = score->part(part);
                    score->hit().partIndex = part;
                    form->on_notation_Clicked();
                }
                QCOMPARE(drill->answerChoice, wanted);
                // Only the chosen part's first measure takes the selection colour; the other
                // clicked candidate does not keep it.
                QCOMPARE(score->part(wanted + 1)->measureAt(0)->backgroundColour, QColor(109, 189, 69));
                QVERIFY(score->part((wanted + 1) % 3 + 1)->measureAt(0)->backgroundColour != QColor(109, 189, 69));
                QCOMPARE(form->isAnswerComplete(), QString());
                form->storeAnswer();
                QCOMPARE(drill->isAnswerCorrect(), right ? QString() : QStringLiteral("Incorrect."));
            }
            // correct is set directly so the result page is built for the intended outcome; a
            // wrong answer adds a third part.
            drill->correct = right;
            std::unique_ptr<QWidget> holder(new QWidget);
            auto *page = dynamic_cast<TResultPageMobile *>(drill->buildResultForm(holder.get()));
            QVERIFY(page);
            QCOMPARE(page->scoreOne()->score()->partCount(), right ? 2 : 3);
            QCOMPARE(page->scoreOne()->score()->part(0)->nameLabel.text, QStringLiteral("Question"));
        }
        QCOMPARE(transposeRuns, 2);
        QCOMPARE(whichRuns, 2);
    }

    void editorKeepsAndStoresLevels()
    {
        // Loading each supplied level into the editor and back must change nothing, and writing it
        // and reading it back must keep it unchanged too.
        for (int number : suppliedLevels(db)) {
            TTaskResult result;
            std::unique_ptr<TMCleTraLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            const QString before = settings(*level);
            auto drill = drillOn(level.get());
            std::unique_ptr<TMCleTraLevelEditor> editor(
                static_cast<TMCleTraLevelEditor *>(clefTopic()->createLevelEditor(nullptr)));
            editor->setLevel(drill.get());
            editor->levelToControls();
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            VERIFY_OK(result, level->write(result, db, QStringLiteral("M_CLETRA")));
            std::unique_ptr<TMCleTraLevel> reread = readLevel(result, db, number);
            QVERIFY2(reread, qPrintable(result.fullText()));
            QCOMPARE(settings(*reread), before);
        }

        // The octave rule: never for treble-bass; cleared with its pair; a stray bar count becomes 1.
        const int number = suppliedLevels(db).at(2);
        TTaskResult result;
        std::unique_ptr<TMCleTraLevel> level = readLevel(result, db, number);
        QVERIFY(level && level->transpositions[3] && level->octaveCorrect[3]);
        level->octaveCorrect[2] = true;
        level->numberBars = 3;
        auto drill = drillOn(level.get());
        std::unique_ptr<TMCleTraLevelEditor> editor(
            static_cast<TMCleTraLevelEditor *>(clefTopic()->createLevelEditor(nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        // Pair 2's octave box stays unchecked and disabled, both before and after its pair is
        // checked.
        QVERIFY(!editor->cbTraOct[2]->isChecked() && !editor->cbTraOct[2]->isEnabled());
        editor->cbTra[2]->setChecked(true);
        QVERIFY(!editor->cbTraOct[2]->isEnabled());
        QVERIFY(editor->cbTraOct[3]->isEnabled() && editor->cbTraOct[3]->isChecked());
        // Unchecking pair 3 disables its octave box, and the reread shows its octave flag cleared
        // as well.
        editor->cbTra[3]->setChecked(false);
        QVERIFY(!editor->cbTraOct[3]->isEnabled());
        QCOMPARE(editor->numberBar->currentText(), QStringLiteral("1"));
        editor->controlsToLevel();
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_CLETRA")));
        std::unique_ptr<TMCleTraLevel> reread = readLevel(result, db, number);
        QVERIFY(reread);
        QVERIFY(reread->transpositions[2] && !reread->octaveCorrect[2]);
        QVERIFY(!reread->transpositions[3] && !reread->octaveCorrect[3]);
        // The bar count that the editor shows as 1 is the one stored.
        QCOMPARE(reread->numberBars, 1);
    }
};
VELNOR_TEST_CLASS(ClefTranspositionTest);

#include "tst_cleftransposition.moc"
