// The modulation topic on the initial database: every supplied level makes questions whose keys are
// those theory gives (the final key worked out here from the starting signature and the type's
// interval, and heard in the passage's last bass note); the drill window takes right and wrong answers
// through its radio buttons and builds the result page; a level goes through the database, and the
// editor saves a supplied level unchanged and an edit that a reload shows.
#include "../harmonytopictest.h"
#include "database/topiclevelbatch.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/modulation/moddrillform.h"
#include "topics/harmony/modulation/modeditor.h"
#include "topics/harmony/modulation/modlevel.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

// Expected facts for one modulation type: the key kinds at each end, the tonic step, and the
// bounds on the starting signed signature count (sharps positive, flats negative). The bounds keep
// the final signature within seven accidentals. Type 1, for example, rises 7 semitones between
// major keys, so the final key carries one more sharp than the start, and the highest start is 6.
struct TypeTheory {
    bool fromMajor;
    bool toMajor;
    // Example: type 0 starts at one sharp, tonic 7. Adding 5 gives 12, which is 0 after modulo,
    // the tonic of a signature with no accidentals.
    int semitones; // from the old tonic up to the new one, modulo 12
    // Inclusive bounds, checked against the starting key in suppliedLevelsMakeRightQuestions and
    // noAccidentalsStartInC.
    int lowest, highest;
};

// The nine types as theory states them, in the catalogue's order.
const TypeTheory theory[9] = {
    {true, true, 5, -6, 7},   {true, true, 7, -7, 6},   {true, false, 9, -7, 7},
    {true, false, 2, -6, 7},  {false, false, 7, -7, 6}, {false, false, 5, -6, 7},
    {false, true, 0, -7, 4},  {false, true, 3, -7, 7},  {false, true, 10, -7, 6}};

// Puts any int into 0..11, negative values included.
int mod12(int v)
{
    // C++ `%` keeps the sign of a negative operand, so 12 is added before the second modulo. For
    // -7: -7 % 12 is -7, plus 12 is 5, and 5 % 12 is 5.
    return ((v % 12) + 12) % 12;
}

// The tonic of a signed signature: a fifth per sharp from C, the minor tonic a minor third below.
int tonicOf(int signedCount, bool major)
{
    // Examples: tonicOf(-1, true) is mod12(-7), which is 5. tonicOf(0, false) is 9. tonicOf(-3,
    // false) is mod12(-21 + 9), which is 0.
    return mod12(7 * signedCount + (major ? 0 : 9));
}

} // namespace

// Fixture over the modulation level and drill types. It provides drillOn, readLevel,
// suppliedLevels, generateWith, the manager, the owner and the databases used below.
class ModulationTest : public harmonytest::TopicTest<TMModLevel, TMModDrill>
{
    Q_OBJECT

public:
    // 118 is the topic number passed to every manager call below, and M_MOD is the level table
    // that write and readLevel use.
    ModulationTest() : TopicTest(118, QStringLiteral("M_MOD")) {}

private:
    // Regenerates until the drill's questionType equals `type`, using the fixture's generic
    // helper.
    static bool generateOfType(TMModDrill *drill, int type, QString *error)
    {
        return generateWith(drill, &TMModDrill::questionType, type, error);
    }

    // Saves a picture of the widget into the directory named by the build-time macro, under the
    // given file name.
    static void grab(QWidget *widget, const char *name)
    {
        widget->grab().save(QStringLiteral(VELNOR_MODULATION_GRAB_DIR "/") + QLatin1String(name));
    }

private slots:
    // Opens the database and loads the topic manager and the time-signature and tonality data.
    // Generation in every later test depends on these.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db));
    }

    // Topic 118 must produce the modulation level, drill, drill window and editor. A new level has
    // no question kind selected, so its check fails.
    void topicIsRegistered()
    {
        std::unique_ptr<TTopicLevel> level(manager.createLevel(118));
        QVERIFY(qobject_cast<TMModLevel *>(level.get()));
        // The drill is parented to the fixture's owner and the drill window to the local parent,
        // so neither is deleted here.
        TDrill *drill = manager.createDrill(118, &owner);
        QVERIFY(qobject_cast<TMModDrill *>(drill));
        QWidget parent;
        QVERIFY(qobject_cast<TMModDrillForm *>(manager.createDrillForm(drill, &parent)));
        std::unique_ptr<TLevelEditor> editor(manager.createLevelEditor(118, nullptr));
        QVERIFY(qobject_cast<TMModLevelEditor *>(editor.get()));
        QCOMPARE(level->check(), QStringLiteral("You must select at least one question type!"));
    }

    // Question kinds are checked before modulation types: the first row fails on kinds even though
    // it has two types. A valid level needs at least one kind and at least two types.
    void levelCheck_data()
    {
        QTest::addColumn<bool>("askType");
        QTest::addColumn<bool>("askKey");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("message");
        QTest::newRow("no question type") << false << false << QList<int>{0, 1} << "You must select at least one question type!";
        QTest::newRow("one type") << true << false << QList<int>{3} << "You must select at least two modulation types!";
        QTest::newRow("no type") << false << true << QList<int>{} << "You must select at least two modulation types!";
        QTest::newRow("valid") << false << true << QList<int>{0, 8} << "";
    }

    void levelCheck()
    {
        QFETCH(bool, askType);
        QFETCH(bool, askKey);
        QFETCH(QList<int>, types);
        QFETCH(QString, message);
        TMModLevel level;
        // Index 0 asks for the modulation type and index 1 asks for the final key, matching the
        // questionType values used later.
        level.questionTypes[0] = askType;
        level.questionTypes[1] = askKey;
        for (int t : types)
            level.modulationTypes[t] = true;
        QCOMPARE(level.check(), message);
    }

    // Every supplied level passes its check and makes questions of both kinds whose keys theory confirms.
    void suppliedLevelsMakeRightQuestions()
    {
        // At least four supplied levels are expected for this topic.
        const QList<int> levels = suppliedLevels();
        QVERIFY(levels.size() >= 4);
        for (int number : levels) {
            QString error;
            TMModDrill *drill = drillOn(number, &error);
            QVERIFY2(drill, qPrintable(error));
            // The drill's current level is the level generation reads from, so any change to it
            // affects the next question.
            auto *level = static_cast<TMModLevel *>(drill->currentLevel());
            QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
            QSet<int> typesSeen, questionsSeen;
            // 120 questions per level give every selected type and every question kind a chance to
            // appear, which the checks after the loop require.
            for (int i = 0; i < 120; ++i) {
                error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("level %1: %2").arg(number).arg(error)));
                // The modulation's number indexes both the theory table and the level's
                // modulationTypes array.
                const int t = drill->modulation->number;
                QVERIFY(level->modulationTypes[t]);
                typesSeen << t;
                questionsSeen << drill->questionType;
                const TypeTheory &th = theory[t];
                const int start = drill->startKey.keySignature.signedCount();
                QVERIFY(start >= th.lowest && start <= th.highest);
                // The start may not use more sharps than the level's `sharps` limit or more flats
                // than its `flats` limit.
                QVERIFY(start <= level->sharps && -start <= level->flats);
                QCOMPARE(drill->startKey.keyTonality == TTonalityClass::tonMajor, th.fromMajor);
                QCOMPARE(drill->endKey.keyTonality == TTonalityClass::tonMajor, th.toMajor);
                QVERIFY(th.fromMajor || drill->startKey.keyTonality == TTonalityClass::tonHarmonicMinor);
                // The final key must be the starting tonic raised by the type's step. For example,
                // a major start with one sharp under type 0 gives mod12(7 + 5), which is 0, so the
                // final key must be C major.
                QCOMPARE(tonicOf(drill->endKey.keySignature.signedCount(), th.toMajor),
                         mod12(tonicOf(start, th.fromMajor) + th.semitones));
                QVERIFY(drill->endKey.keySignature.accidentals <= 7);
                // The passage closes on the new tonic and starts in the old key.
                QVERIFY(!drill->lowerNotes.isEmpty() && !drill->upperNotes.isEmpty());
                // The loop keeps overwriting `last`, so it ends holding the pitch of the final
                // sounding bass note, whose pitch class must equal the new tonic.
                int last = -1;
                for (const TMidiPlayNote &n : qAsConst(drill->lowerNotes))
                    if (n.isSounding())
                        last = n.noteNum;
                QCOMPARE(mod12(last), tonicOf(drill->endKey.keySignature.signedCount(), th.toMajor));
                // Turning the choices into a set must not shrink them, so no choice text appears
                // twice.
                QCOMPARE(QSet<QString>(drill->choices.begin(), drill->choices.end()).size(), drill->choices.size());
                QVERIFY(drill->correctIndex >= 0 && drill->correctIndex < drill->choices.size());
                // Question kind 1 offers key names. Kind 0 offers exactly one choice per selected
                // modulation type, with the right one being this question's type name.
                if (drill->questionType == 1) {
                    QCOMPARE(drill->choices.at(drill->correctIndex), drill->endKey.name());
                } else {
                    QCOMPARE(drill->choices.at(drill->correctIndex), drill->modulation->displayName());
                    int selected = 0;
                    for (bool b : level->modulationTypes)
                        selected += b ? 1 : 0;
                    QCOMPARE(drill->choices.size(), selected);
                }
                QVERIFY(drill->timeSig != TTimeSigClass::tsNone);
                QVERIFY(drill->questionMidi.tempo() > 0);
            }
            int selected = 0;
            for (bool b : level->modulationTypes)
                selected += b ? 1 : 0;
            // Every selected type turned up at least once, and each type was already checked as
            // selected.
            QCOMPARE(typesSeen.size(), selected);
            // Expected kinds are 1 or 2, counted from the level's two flags.
            QCOMPARE(questionsSeen.size(), (level->questionTypes[0] ? 1 : 0) + (level->questionTypes[1] ? 1 : 0));
        }
    }

    // No flats and no sharps: C major for a major start, A minor for a minor one.
    void noAccidentalsStartInC()
    {
        QString error;
        // The level's limits are changed in place, so the questions generated next use the new
        // limits.
        TMModDrill *drill = drillOn(155103, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *level = static_cast<TMModLevel *>(drill->currentLevel());
        level->sharps = level->flats = 0;
        for (int i = 0; i < 60; ++i) {
            QVERIFY2(drill->generateQuestion().isEmpty(), "generation failed");
            // With both limits zero, every start has an empty signature, whichever key kind the
            // type needs.
            QCOMPARE(drill->startKey.keySignature.accidentals, 0);
        }
        // The widest range still keeps each type inside the keys its final key can be written in.
        level->sharps = level->flats = 7;
        // At seven of each the bound checks come from the theory table. For types with highest
        // below 7, this shows generation excludes starts whose final key would need eight sharps.
        for (int i = 0; i < 300; ++i) {
            QVERIFY2(drill->generateQuestion().isEmpty(), "generation failed");
            const int start = drill->startKey.keySignature.signedCount();
            QVERIFY(start <= theory[drill->modulation->number].highest);
            QVERIFY(drill->endKey.keySignature.accidentals <= 7);
        }
    }

    void windowAnswers_data()
    {
        QTest::addColumn<int>("questionType");
        QTest::newRow("modulation type") << 0;
        QTest::newRow("final key") << 1;
    }

    void windowAnswers()
    {
        QFETCH(int, questionType);
        QString error;
        // Each row forces its question kind before the drill window is built, so the instructions
        // match that kind.
        TMModDrill *drill = drillOn(155103, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, questionType, &error), qPrintable(error));
        QWidget parent;
        // The drill window has no parent, so the unique_ptr alone owns it. The local `parent` only
        // hosts the result pages.
        std::unique_ptr<TMModDrillForm> form(qobject_cast<TMModDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        // Fills the instructions, score and answer buttons from the drill's current question.
        form->showDrill();
        if (questionType == 1)
            QCOMPARE(form->instructions->text(),
                     QStringLiteral("The melody shown starts in the key of %1. To which key does it modulate?")
                         .arg(drill->startKey.name()));
        else
            QCOMPARE(form->instructions->text(), QStringLiteral("Which of the following describes the modulation of the passage shown?"));
        TNotationScore *score = form->notation->score();
        QCOMPARE(score->partCount(), 2);
        // The treble clef is expected in part 0, which holds the upper line, and the bass clef in
        // part 1.
        QCOMPARE(score->part(0)->clefType, int(TClefTypeClass::ctTreble));
        QCOMPARE(score->part(1)->clefType, int(TClefTypeClass::ctBass));
        QCOMPARE(form->answerButtons.size(), drill->choices.size());
        // Two columns, the first holding the larger half.
        auto *grid = qobject_cast<QGridLayout *>(form->answers->layout());
        QVERIFY(grid);
        // With 5 choices, half is 3: buttons 0 to 2 go in column 0 and buttons 3 and 4 in column
        // 1. With 4 choices, each column gets 2.
        const int half = (drill->choices.size() + 1) / 2;
        for (int i = 0; i < form->answerButtons.size(); ++i) {
            int row, column, rs, cs;
            grid->getItemPosition(grid->indexOf(form->answerButtons.at(i)), &row, &column, &rs, &cs);
            QCOMPARE(column, i < half ? 0 : 1);
            QCOMPARE(form->answerButtons.at(i)->text(), drill->choices.at(i));
        }
        // No radio button is checked yet, so the window reports the answer as incomplete.
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You must selected an answer!"));

        // The click lands inside the button so that it checks it. storeAnswer then copies the
        // selection into the drill before checkAnswer grades it.
        QTest::mouseClick(form->answerButtons.at(drill->correctIndex), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form->isAnswerComplete().isEmpty());
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        // After a right answer the result page shows the two-part passage only in the upper score,
        // and the lower score is hidden.
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QCOMPARE(page->scoreTwoTop()->score()->partCount(), 2);
        QVERIFY(page->scoreTwoBottom()->isHidden());

        // The next index, wrapping to 0. For example, correct index 4 of 5 choices gives 0.
        const int wrong = (drill->correctIndex + 1) % drill->choices.size();
        QTest::mouseClick(form->answerButtons.at(wrong), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        // The message for a wrong answer names the choice that was picked.
        QCOMPARE(drill->answerMessage, QStringLiteral("You chose %1.").arg(drill->choices.at(wrong)));
        page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(page);
        if (questionType == 1) {
            grab(form.get(), "modulation_finalkey.png");
            // The result page is sized before it is grabbed so the picture has fixed dimensions.
            page->resize(680, 520);
            grab(page, "modulation_finalkey_result.png");
        } else {
            grab(form.get(), "modulation_type.png");
        }
        // -1 stands for no selection, and the drill's own check reports it without consulting the
        // window.
        drill->answerIndex = -1;
        QCOMPARE(drill->isAnswerCorrect(), QStringLiteral("Answer not selected."));
    }

    void levelRoundTrip()
    {
        // Rows for the new level number exist in both G_LEVEL and M_MOD before the level is
        // written.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000961, 15, 118, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_MOD (LEVEL_DEF_NUM) values (1000961)");
        TMModLevel level;
        level.topicNum = 118;
        level.levelDefNum = 1000961;
        level.questionTypes[1] = true;
        level.modulationTypes[2] = level.modulationTypes[8] = true;
        level.sharps = 5;
        level.flats = 3;
        level.showKeySignature = true;
        // The level is marked as modified before writing, as is also done before the write in
        // editorKeepsAndSaves.
        level.rowModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_MOD")));
        // Reading back through the fixture shows what the database holds, not the object that was
        // written.
        auto read = readLevel(1000961, &result.message);
        QVERIFY2(read, qPrintable(result.message));
        QVERIFY(!read->questionTypes[0] && read->questionTypes[1]);
        for (int t = 0; t < 9; ++t)
            QCOMPARE(read->modulationTypes[t], t == 2 || t == 8);
        QCOMPARE(read->sharps, 5);
        QCOMPARE(read->flats, 3);
        QVERIFY(read->showKeySignature);
    }

    void editorKeepsAndSaves()
    {
        QString error;
        for (int number : suppliedLevels()) {
            auto level = readLevel(number, &error);
            QVERIFY2(level, qPrintable(error));
            TMModLevel before;
            // Copies the flags before the editor runs, because controlsToLevel writes into the
            // same level object.
            std::copy(std::begin(level->modulationTypes), std::end(level->modulationTypes), before.modulationTypes);
            before.questionTypes[0] = level->questionTypes[0];
            before.questionTypes[1] = level->questionTypes[1];
            std::unique_ptr<TDrill> drill(manager.createDrill(118, nullptr));
            // The editor reaches the level through the drill. Both round-trip steps then act on
            // `level`.
            drill->useTopicLevel(level.get(), {});
            std::unique_ptr<TMModLevelEditor> editor(qobject_cast<TMModLevelEditor *>(manager.createLevelEditor(118, nullptr)));
            editor->setLevel(drill.get());
            // A supplied level copied into the controls and back must keep its limits, question
            // kinds and types. The sharps list shows the level's count as text.
            editor->levelToControls();
            QCOMPARE(editor->SharpList->currentText(), QString::number(level->sharps));
            const int sharps = level->sharps, flats = level->flats;
            const bool show = level->showKeySignature;
            editor->controlsToLevel();
            QCOMPARE(level->sharps, sharps);
            QCOMPARE(level->flats, flats);
            QCOMPARE(level->showKeySignature, show);
            QCOMPARE(level->questionTypes[0], before.questionTypes[0]);
            QCOMPARE(level->questionTypes[1], before.questionTypes[1]);
            for (int t = 0; t < 9; ++t)
                QCOMPARE(level->modulationTypes[t], before.modulationTypes[t]);
        }

        // Second half: edits made through the editor's own controls are saved and then read back
        // from the database.
        auto level = readLevel(155100, &error);
        QVERIFY2(level, qPrintable(error));
        std::unique_ptr<TDrill> drill(manager.createDrill(118, nullptr));
        drill->useTopicLevel(level.get(), {});
        std::unique_ptr<TMModLevelEditor> editor(qobject_cast<TMModLevelEditor *>(manager.createLevelEditor(118, nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        // All, then None: no type left, and the check says so.
        editor->btnModSelect->click();
        editor->btnModClear->click();
        editor->controlsToLevel();
        QCOMPARE(level->check(), QStringLiteral("You must select at least two modulation types!"));
        // Checking two types and the final-key question is the smallest selection that passes the
        // check.
        editor->typeBoxes[4]->setChecked(true);
        editor->typeBoxes[6]->setChecked(true);
        editor->questionBoxes[1]->setChecked(true);
        // The list indexes map to counts, as the reload confirms: sharps index 7 is read back as 7
        // and flats index 0 as 0.
        editor->SharpList->setCurrentIndex(7);
        editor->FlatList->setCurrentIndex(0);
        editor->controlsToLevel();
        QVERIFY(level->check().isEmpty());
        level->rowModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_MOD")));
        // Only types 4 and 6 survive, so the boxes cleared earlier were written as false.
        auto again = readLevel(155100, &error);
        QVERIFY2(again, qPrintable(error));
        for (int t = 0; t < 9; ++t)
            QCOMPARE(again->modulationTypes[t], t == 4 || t == 6);
        QVERIFY(again->questionTypes[1]);
        QCOMPARE(again->sharps, 7);
        QCOMPARE(again->flats, 0);
        // A language change refills the lists, which show 0 until the level is shown again.
        editor->retranslate();
        QCOMPARE(editor->SharpList->currentText(), QStringLiteral("0"));
    }
};

VELNOR_TEST_CLASS(ModulationTest);

#include "tst_modulation.moc"
