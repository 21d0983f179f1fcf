// The jazz chord symbol topic on the initial database: every supplied level checks and makes questions
// whose choices are the level's chords on one root, their intervals those of the chord (worked out here
// from the written notes), on a degree of the key under the keys rule, each named by its root and one of
// its symbols; written answers are judged by spelling; the window takes answers by a bar of the staff,
// by written notes and by the symbol frames and builds the result page; a level goes through the
// database; the editor keeps a supplied level and saves an edit that a reload shows.
#include "database/topiclevelbatch.h"
#include "instruments/chordpads/jazzchordframe.h"
#include "leveledit/panes/tleveleditorchord.h"
#include "leveledit/selectors/tselectavailable.h"
#include "leveledit/selectors/tselectkeys.h"
#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/catalogue/chord.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playstring.h"
#include "support/dbtestutil.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/notename.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/jazzsymbols/jazchosymdrill.h"
#include "topics/harmony/jazzsymbols/jazchosymdrillform.h"
#include "topics/harmony/jazzsymbols/jazchosymeditor.h"
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

constexpr int topicNumber = jazzsymbols::topicNumber;

// Semitones above the lowest note, as a set of pitch classes.
QSet<int> classesAbove(const TMidiPlayNoteList &notes, int root)
{
    // Each sounding note is reduced to its semitone class above root. The double modulo keeps
    // negative differences in 0..11: note 57 over root 60 gives ((-3) % 12 + 12) % 12 = 9. Notes
    // that do not sound are skipped. Octave doublings fall into the same class, so a doubled tone
    // is counted once.
    QSet<int> classes;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            classes.insert(((n.noteNum - root) % 12 + 12) % 12);
    return classes;
}

QSet<int> writtenClasses(const TChord *chord)
{
    TMidiPlayNoteList notes;
    // The chord's written notes come from its NOTES_MP play string. The first parsed note is the
    // reference, so the set holds the chord's intervals above its first written note, whatever the
    // root of a question.
    parsePlayString(notes, chord->NOTES_MP, true);
    return classesAbove(notes, notes.first().noteNum);
}

} // namespace

// Qt Test runs the private slots below in declaration order. initTestCase must succeed first,
// because every other slot reads levels through the database handle, chord list and topic manager
// that it fills.
class JazzSymbolTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    // The connection opened by VERIFY_OPEN in initTestCase. Every drill, batch and level write in
    // the later slots goes through this one handle.
    QSqlDatabase db;
    TTopicManager manager;
    // Passed to createDrill as the owner of every drill made here, so no slot deletes its drill by
    // hand.
    QObject owner;
    // Holds each topic level read by drillOn. The drill receives only the raw pointer from
    // useTopicLevel(level.get()), so the level must stay alive here for as long as the drill is
    // used.
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    QList<int> suppliedLevelNumbers() { return velnor::test::suppliedLevels(db, topicNumber); }

    // Creates the drill and gives it the database, then reads the G_LEVEL row and the M_JAZCHOSYM
    // row through a batch, and only then attaches the level. On any read failure it returns null
    // with *error set from the task result.
    TMJazChoSymDrill *drillOn(int number, QString *error)
    {
        auto *drill = qobject_cast<TMJazChoSymDrill *>(manager.createDrill(topicNumber, &owner));
        drill->database = db;
        TLevel level;
        TTaskResult result;
        if (!level.readByNumber(result, db, number, false)) {
            *error = result.fullText();
            return nullptr;
        }
        std::unique_ptr<TTopicLevel> topicLevel(manager.createLevel(topicNumber));
        topicLevel->setLevel(level);
        TTopicLevelBatch batch(db);
        // The batch must name the same table that read() is given below, or the level finds no row
        // of its own.
        batch.addLevel(number, topicNumber, QStringLiteral("M_JAZCHOSYM"));
        if (!batch.load(result, false) || !topicLevel->read(result, batch, QStringLiteral("M_JAZCHOSYM"), TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        // The drill keeps only this raw pointer, so ownership moves into m_levels on the next line
        // instead of ending with the function.
        drill->useTopicLevel(topicLevel.get(), {});
        m_levels.push_back(std::move(topicLevel));
        return drill;
    }

    // The drill chooses each question's type itself, so questions are drawn until one has the
    // wanted type, up to 200 draws. A generation error returns false at once, with that error left
    // in *error.
    static bool generateOfType(TMJazChoSymDrill *drill, int type, QString *error)
    {
        for (int i = 0; i < 200; ++i) {
            *error = drill->generateQuestion();
            if (!error->isEmpty())
                return false;
            if (drill->questionType == type)
                return true;
        }
        *error = QStringLiteral("no question of type %1").arg(type);
        return false;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        // The chord catalogue is loaded once here, and the topic manager after it, for every later
        // slot.
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, manager.load(result, db, 2));
    }

    void suppliedLevels_data()
    {
        QTest::addColumn<int>("level");
        const QList<int> levels = suppliedLevelNumbers();
        // Fewer than four supplied levels fails the data function, so no rows are run.
        QVERIFY2(levels.size() >= 4, "the supplied syllabus has jazz chord symbol levels");
        for (int level : levels)
            QTest::addRow("%d", level) << level;
    }

    // For each supplied level, 80 questions are drawn and every one is checked. The count of
    // choices, their order and uniqueness, their notes against the written chord, their symbol
    // text, the root under the keys rule, and when a question is voiced are all compared.
    void suppliedLevels()
    {
        QFETCH(int, level);
        QString error;
        TMJazChoSymDrill *drill = drillOn(level, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *l = qobject_cast<TMJazChoSymLevel *>(drill->currentLevel());
        QVERIFY2(l->check().isEmpty(), qPrintable(l->check()));
        QSet<int> types;
        // Semitone offsets of the major scale's degrees 1..7. The expected root is this offset
        // plus the key's tonic class and the degree's accidental, whatever the key's mode.
        static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
        for (int i = 0; i < 80; ++i) {
            const QString problem = drill->generateQuestion();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            types.insert(drill->questionType);
            // A level with three chords gives three choices; one with six or more gives four.
            QCOMPARE(drill->choices.size(), std::min(4, int(l->chords.chords.size())));
            // The root of the question. Each choice's notes are measured from it and compared with
            // the intervals of its chord.
            const int root = drill->referenceC.noteNumber();
            const QString rootName = noteNameText(drill->referenceC.noteName);
            QSet<int> numbers;
            for (int c = 0; c < drill->choices.size(); ++c) {
                const TMJazChoSymDrill::Choice &choice = drill->choices.at(c);
                numbers.insert(choice.chord->CHORD_NUM);
                // Choices appear in non-decreasing order of chord name, ignoring case.
                if (c > 0)
                    QVERIFY(drill->choices.at(c - 1).chord->name.compare(choice.chord->name, Qt::CaseInsensitive) <= 0);
                // Every choice stands on the question's root with the intervals of its chord.
                QVERIFY2(writtenClasses(choice.chord).contains(classesAbove(choice.notes, root)),
                         qPrintable(QStringLiteral("%1 on %2: %3").arg(choice.chord->nameOfKind(0), rootName,
                                                                      pitchNamesText(choice.notes))));
                // Only an unvoiced choice must match its chord's classes exactly. A voiced one
                // passes the containment check above with a subset of them.
                if (!drill->voiced)
                    QCOMPARE(classesAbove(choice.notes, root), writtenClasses(choice.chord));
                // symbolText is the root's name, a '|' and then one of the chord's own symbols.
                // The loop below checks that the part after the bar is among chord->symbols.
                QVERIFY(choice.symbolText.startsWith(rootName + QLatin1Char('|')));
                const QString symbol = choice.symbolText.mid(rootName.size() + 1);
                bool known = false;
                for (const TChordSymbol *s : choice.chord->symbols)
                    known = known || s->SYMBOL == symbol;
                QVERIFY2(known, qPrintable(choice.symbolText));
            }
            // Equal sizes mean no chord number is repeated among the choices.
            QCOMPARE(numbers.size(), drill->choices.size());
            QVERIFY(drill->choices.at(drill->correctIndex).chord == drill->chord);
            if (l->startFixedNoteNames) {
                const int degree = drill->context->degree.scaleDegree;
                // Example: tonic class 7 with degree 4 and no accidental gives (7 + 5 + 0 + 12) %
                // 12 = 0. The root must then be a C in any octave. The added 12 keeps a flattened
                // degree on a tonic of 0 from going negative.
                const int expected = (drill->key.tonicPitchClass() + major[degree - 1] + drill->context->degree.accidental + 12) % 12;
                QCOMPARE(((root % 12) + 12) % 12, expected);
            }
            // A question is voiced only when it is of type 2, the level allows voicings, and the
            // chord has any.
            QCOMPARE(drill->voiced, drill->questionType == 2 && l->useVoiced && drill->chord->hasVoicings());
        }
        // After 80 draws, each of the three question types must have appeared exactly when the
        // level enables it.
        for (int t = 0; t < 3; ++t)
            QCOMPARE(types.contains(t), l->questions[t]);
    }

    void enteredJudging_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // Unchanged notes and the same notes top to bottom are both correct, so the order of entry
        // does not count. A respelt top note sounds right but gets its own message. An added note
        // is simply incorrect.
        QTest::newRow("as asked") << "none" << "";
        QTest::newRow("top to bottom") << "reverse" << "";
        QTest::newRow("enharmonic") << "respell"
                                    << "The chord you clicked in would sound correct, but the notes on the staff weren't correct.";
        QTest::newRow("extra note") << "extra" << "Incorrect.";
    }

    void enteredJudging()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QString error;
        TMJazChoSymDrill *drill = drillOn(162202, &error);
        QVERIFY2(drill, qPrintable(error));
        // Type 1 is the question whose answer is written notes, so answerNotes is judged by
        // spelling.
        QVERIFY2(generateOfType(drill, 1, &error), qPrintable(error));
        TMidiPlayNoteList answer = drill->notes;
        if (change == QLatin1String("reverse")) {
            std::reverse(answer.begin(), answer.end());
        } else if (change == QLatin1String("respell")) {
            TMidiPlayNote &top = answer.last();
            bool respelt = false;
            // Every other spelling of the top note's number is tried, from the octave below to the
            // one above. An enharmonic name can carry a neighbouring octave number, so the octave
            // is searched until TPitch gives back the same note number.
            for (TNoteName name : enharmonicSpellings(top.noteNum))
                for (int octave = top.octave - 1; !respelt && name != top.noteName && octave <= top.octave + 1; ++octave)
                    if (TPitch(name, octave).noteNumber() == top.noteNum) {
                        top.setNote(name, octave);
                        respelt = true;
                    }
            QVERIFY(respelt);
        } else if (change == QLatin1String("extra")) {
            TMidiPlayNote extra = answer.first();
            // The extra note is two octaves above the lowest note, so it adds no new pitch class.
            // The answer is still wrong only because it has one note too many.
            extra.setNoteNumber(extra.noteNum + 24, true);
            answer.append(extra);
        }
        drill->answerNotes = answer;
        drill->checkAnswer();
        // An empty expected message marks the correct cases, and the message must match
        // isAnswerCorrect's text exactly.
        QCOMPARE(drill->correct, message.isEmpty());
        QCOMPARE(drill->isAnswerCorrect(), message);
    }

    // The window: a bar of the staff, written notes and the symbol frames; the result page.
    void window()
    {
        QString error;
        TMJazChoSymDrill *drill = drillOn(162201, &error);
        QVERIFY2(drill, qPrintable(error));
        // Parent of the result forms made by createResultForm below.
        QWidget parent;
        std::unique_ptr<TMJazChoSymDrillForm> form(
            qobject_cast<TMJazChoSymDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();

        // Identify the notes: each choice a bar; a click on a bar chooses it.
        QVERIFY2(generateOfType(drill, 0, &error), qPrintable(error));
        form->showDrill();
        QVERIFY(form->frame_jazzchordQ1_2->isVisible());
        QVERIFY(!form->q3Answers->isVisible());
        TNotationScore *score = form->notation->score();
        // The identify question draws one bar for each choice.
        QCOMPARE(score->part(0)->measureCount(), drill->choices.size());
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
        for (bool right : {true, false}) {
            // The wrong bar is the next choice, wrapping round: with four choices and correct
            // index 3, bar 0 is clicked.
            const int bar = right ? drill->correctIndex : (drill->correctIndex + 1) % drill->choices.size();
            form->notation->refresh();
            // The hit is filled by hand as a click on that bar would fill it. on_notation_Clicked
            // then reads the bar index from it as the answer.
            score->hit().bar = score->bar(bar);
            score->hit().barIndex = bar;
            form->on_notation_Clicked();
            QCOMPARE(drill->answerIndex, bar);
            QVERIFY(form->isAnswerComplete().isEmpty());
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
            auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
            // The result page's lower score is hidden for a right answer and shown for a wrong
            // one.
            QCOMPARE(page->scoreTwoBottom()->isHidden(), right);
        }
        velnor::test::saveShot(form.get(), QStringLiteral("jazzsymbols_identify.png"));

        // Write the notes: the given note stays, the written chord is read back from the staff.
        QVERIFY2(generateOfType(drill, 1, &error), qPrintable(error));
        form->showDrill();
        QVERIFY(form->notePalette->isVisible());
        TNotationPart *part = form->notation->score()->part(0);
        // The form reads its answer from the staff. Writing the drill's own notes into the cleared
        // part as a chord must therefore give a correct answer.
        part->clearMeasures();
        TMidiPlayNoteList written = drill->notes;
        makeChord(written, false, true, 1);
        part->addPlayNotes(written, form->notation->score(), 0, sdEither, true);
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));

        // Name the symbol: the frames of the choices.
        QVERIFY2(generateOfType(drill, 2, &error), qPrintable(error));
        form->showDrill();
        QVERIFY(form->q3Answers->isVisible());
        // The form always has four symbol frames, and only as many as there are choices are
        // visible.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(form->choiceFrames.at(i)->isVisibleTo(form.get()), i < drill->choices.size());
        const int wrong = (drill->correctIndex + 1) % drill->choices.size();
        QTest::mouseClick(form->choiceFrames.at(wrong), Qt::LeftButton);
        QCOMPARE(drill->answerIndex, wrong);
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        velnor::test::saveShot(form.get(), QStringLiteral("jazzsymbols_symbol.png"));
        // The page is given a fixed size before its screenshot.
        page->resize(640, 560);
        velnor::test::saveShot(page, QStringLiteral("jazzsymbols_result.png"));
        QTest::mouseClick(form->choiceFrames.at(drill->correctIndex), Qt::LeftButton);
        drill->checkAnswer();
        QVERIFY(drill->correct);
    }

    // A voiced chord named from the staff: a braced grand staff in the window and on the result page.
    void voicedSymbolQuestion()
    {
        QString error;
        TMJazChoSymDrill *drill = drillOn(162203, &error);
        QVERIFY2(drill, qPrintable(error));
        bool grand = false;
        // Up to 50 symbol questions are drawn until a voiced one has notes on both staves. The
        // window and the result page must then show two parts.
        for (int i = 0; i < 50 && !grand; ++i) {
            QVERIFY2(generateOfType(drill, 2, &error), qPrintable(error));
            grand = drill->voiced && !drill->trebleNotes.isEmpty() && !drill->bassNotes.isEmpty();
        }
        QVERIFY(grand);
        std::unique_ptr<TMJazChoSymDrillForm> form(
            qobject_cast<TMJazChoSymDrillForm *>(manager.createDrillForm(drill, nullptr)));
        form->show();
        form->showDrill();
        QCOMPARE(form->notation->score()->partCount(), 2);
        drill->answerIndex = drill->correctIndex;
        drill->checkAnswer();
        QWidget parent;
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QCOMPARE(page->scoreTwoTop()->score()->partCount(), 2);
        QVERIFY(page->scoreTwoBottom()->isHidden());
    }

    void levelCheckAndRoundTrip()
    {
        TMJazChoSymLevel level;
        // A new level has no question type. Type 1 alone accepts a single chord, while type 0
        // needs at least two.
        QCOMPARE(level.check(), QStringLiteral("You must select at least one question type!"));
        level.questions[1] = true;
        QVERIFY(level.chords.addChord(9));
        QVERIFY(level.check().isEmpty());
        level.questions[0] = true;
        QCOMPARE(level.check(), QStringLiteral("You must select at least two chords for either of the identify question types!"));
        QVERIFY(level.chords.addChord(10));
        QVERIFY(level.check().isEmpty());

        // The G_LEVEL and M_JAZCHOSYM rows for level 1000931 are inserted first, so that write()
        // and the later read have rows to work on.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000931, 15, 134, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_JAZCHOSYM (LEVEL_DEF_NUM) values (1000931)");
        level.levelDefNum = 1000931;
        level.topicNum = topicNumber;
        level.questions[2] = true;
        level.useVoiced = false;
        // Only the bass clef is set here. The read-back below expects treble as well, which comes
        // from the level as created or as read.
        level.clefs.bass = true;
        level.startNoteRange.startFixed = true;
        level.startNoteRange.start = TPitch(TNoteNameClass::nnE, 4);
        // Both flags are set so that write() stores the level's row and its chord sub-table.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_JAZCHOSYM")));
        QString error;
        TMJazChoSymDrill *drill = drillOn(1000931, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *read = qobject_cast<TMJazChoSymLevel *>(drill->currentLevel());
        QVERIFY(read->questions[0] && read->questions[1] && read->questions[2]);
        QVERIFY(!read->useVoiced);
        QVERIFY(read->clefs.treble && read->clefs.bass);
        QVERIFY(read->startNoteRange.startFixed);
        QCOMPARE(read->startNoteRange.start.noteNumber(), TPitch(TNoteNameClass::nnE, 4).noteNumber());
        const QList<int> chords = read->chords.chordNumbers();
        // Chord numbers are compared as sets, so their stored order does not count.
        QCOMPARE(QSet<int>(chords.begin(), chords.end()), (QSet<int>{9, 10}));
        // A fixed start puts the chord's first note on it before the range fitting.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(drill->generateQuestion().isEmpty());
            // With a fixed start of E4, every question's reference note is named E, whatever
            // fitting to the range follows.
            QCOMPARE(drill->referenceC.noteName, TNoteName(TNoteNameClass::nnE));
        }
    }

    void editor()
    {
        QString error;
        // Each supplied level goes to the editor's controls and back. The chords, question types,
        // voiced flag, keys rule and key count must all come out as they went in, and the level
        // must still check.
        for (int number : suppliedLevelNumbers()) {
            TMJazChoSymDrill *drill = drillOn(number, &error);
            QVERIFY2(drill, qPrintable(error));
            auto *level = qobject_cast<TMJazChoSymLevel *>(drill->currentLevel());
            const QList<int> before = level->chords.chordNumbers();
            const bool q[3] = {level->questions[0], level->questions[1], level->questions[2]};
            const bool voiced = level->useVoiced, keys = level->startFixedNoteNames;
            const int keyCount = level->keys.keys.size();
            std::unique_ptr<TMJazChoSymLevelEditor> editor(
                qobject_cast<TMJazChoSymLevelEditor *>(manager.createLevelEditor(topicNumber, nullptr)));
            QVERIFY(editor);
            editor->setLevel(drill);
            editor->levelToControls();
            // The voicing option is enabled only when the third question type (index 2) is on. The
            // key selector is enabled only under the keys rule.
            QCOMPARE(editor->use_voiced->isEnabled(), q[2]);
            QCOMPARE(editor->selectKeys->isEnabled(), keys);
            editor->controlsToLevel();
            const QList<int> after = level->chords.chordNumbers();
            QCOMPARE(QSet<int>(after.begin(), after.end()), QSet<int>(before.begin(), before.end()));
            for (int t = 0; t < 3; ++t)
                QCOMPARE(level->questions[t], q[t]);
            QCOMPARE(level->useVoiced, voiced);
            QCOMPARE(level->startFixedNoteNames, keys);
            QCOMPARE(level->keys.keys.size(), keyCount);
            QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
        }
        TMJazChoSymDrill *drill = drillOn(162202, &error);
        auto *level = qobject_cast<TMJazChoSymLevel *>(drill->currentLevel());
        std::unique_ptr<TMJazChoSymLevelEditor> editor(
            qobject_cast<TMJazChoSymLevelEditor *>(manager.createLevelEditor(topicNumber, nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        // Level 162202 starts without the third question type, so its voicing option is disabled
        // until question3 is clicked.
        QVERIFY(!editor->use_voiced->isEnabled());
        editor->question3->click();
        QVERIFY(editor->use_voiced->isEnabled());
        editor->startKeys->click();
        QVERIFY(editor->selectKeys->isEnabled());
        editor->startRandom->click();
        QVERIFY(!editor->selectKeys->isEnabled());
        editor->controlsToLevel();
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_JAZCHOSYM")));
        // drillOn reads the level from the database again, so questions[2] here shows that the
        // edit was stored.
        TMJazChoSymDrill *again = drillOn(162202, &error);
        QVERIFY2(again, qPrintable(error));
        QVERIFY(qobject_cast<TMJazChoSymLevel *>(again->currentLevel())->questions[2]);
    }
};

VELNOR_TEST_CLASS(JazzSymbolTest);

#include "tst_jazzsymbols.moc"
