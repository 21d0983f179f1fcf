// The level editors of the scale-degree and hand-sign topics: each opens every supplied level and
// saves it unchanged (keys compared as sets), an edit made in its controls is what a reload shows,
// and the scale-degree editor keeps its question, bar and terminology controls consistent.
#include "pitchtestutil.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "topics/pitch/scaledegrees/scadegeditor.h"
#include "topics/pitch/scaledegrees/scadeglevel.h"
#include "topics/pitch/solfege/soleditor.h"
#include "topics/pitch/solfege/sollevel.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>

using namespace pitchtest;

namespace {

// Checks the level editors of topics 113 and 135 against levels read from the test database. Each
// test reads a level with readLevel, builds the topic's drill and editor with editorOn, and writes
// the controls back with controlsToLevel. It then compares the level's fields, or what a write and
// a fresh read store. Keys are compared as sets of codes, so a change in key order or a repeated
// key does not fail a test. editorOn must run before any control is touched, because it binds the
// editor to the drill and fills its controls.
QSet<int> keyCodes(const TKeyList &keys)
{
    QSet<int> codes;
    for (const TKey &k : keys)
        codes << k.toCode();
    return codes;
}

// Creates the drill and gives it the level before the editor exists, so setLevel binds the editor
// to a drill that already carries the level. Returns null when the topic's editor is not of type
// Editor. The caller holds the drill, declared before the editor, so the editor is destroyed
// first.
template <class Level, class Editor>
std::unique_ptr<Editor> editorOn(int topicNumber, Level *level, std::unique_ptr<TDrill> &drill)
{
    TRegisteredTopic *topic = registeredTopic(topicNumber);
    drill.reset(topic->createDrill(nullptr));
    drill->useTopicLevel(level, {});
    std::unique_ptr<Editor> editor(dynamic_cast<Editor *>(topic->createLevelEditor(nullptr)));
    if (!editor)
        return nullptr;
    editor->setLevel(drill.get());
    editor->levelToControls();
    return editor;
}

} // namespace

// One database copy is opened once and shared by every slot. QtTest runs the slots in declared
// order, so the keep-every-level loop reads level 152002 before the reload test rewrites it.
class TestDegreeEditors : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(tdb, db); }

    void scaleDegreeEditorKeepsEveryLevel()
    {
        TTaskResult result;
        const QList<int> levels = suppliedLevels(db, 113);
        QVERIFY(levels.size() >= 6);
        for (int number : levels) {
            auto level = readLevel<TMScaDegLevel>(db, number, 113, "M_SCADEG", result);
            QVERIFY2(level, qPrintable(result.fullText()));
            const TMScaDegLevel before;
            // The values are copied before the editor opens because controlsToLevel writes back
            // into this same level object.
            const QSet<int> keys = keyCodes(level->keys.keys);
            const QList<int> degrees = level->degreeList();
            const bool questions[2] = {level->questions[0], level->questions[1]};
            const bool terms[3] = {level->terms[0], level->terms[1], level->terms[2]};
            const int bars = level->melodyBars;
            const int clefCount = level->clefs.count();
            std::unique_ptr<TDrill> drill;
            auto editor = editorOn<TMScaDegLevel, TMScaDegLevelEditor>(113, level.get(), drill);
            QVERIFY(editor);
            editor->controlsToLevel();
            QCOMPARE(keyCodes(level->keys.keys), keys);
            QCOMPARE(level->degreeList(), degrees);
            QCOMPARE(level->melodyBars, bars);
            QCOMPARE(level->clefs.count(), clefCount);
            for (int i = 0; i < 2; ++i)
                QCOMPARE(level->questions[i], questions[i]);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(level->terms[i], terms[i]);
            // An empty string from check() means the level passes validation after the round trip.
            QCOMPARE(level->check(), QString());
        }
    }

    void scaleDegreeEditSurvivesReload()
    {
        TTaskResult result;
        auto level = readLevel<TMScaDegLevel>(db, 152002, 113, "M_SCADEG", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        std::unique_ptr<TDrill> drill;
        auto editor = editorOn<TMScaDegLevel, TMScaDegLevelEditor>(113, level.get(), drill);
        QVERIFY(editor);
        // The reread below expects both question types on, so this click must leave question 1
        // checked.
        editor->question1->click();
        editor->question2_number_bar->setCurrentIndex(editor->question2_number_bar->findText("8"));
        // Checkbox index 5 is degree 6, which is why the reread expects degrees 1 to 6.
        editor->degrees[5]->setChecked(true);
        editor->clefs->setClefChecked(TClefTypeClass::ctTenor, true);
        editor->term_technical->setChecked(true);
        editor->controlsToLevel();
        // The key is added to the level after controlsToLevel, so it is stored without going
        // through the key selector.
        level->keys.keys << TKey(TTonalityClass::tonHarmonicMinor, 4, true);
        // Both flags are set so that write stores the main row and the sub-tables, not just one of
        // them.
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SCADEG"));
        auto again = readLevel<TMScaDegLevel>(db, 152002, 113, "M_SCADEG", result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QVERIFY(again->questions[0] && again->questions[1]);
        QCOMPARE(again->melodyBars, 8);
        QCOMPARE(again->degreeList(), QList<int>({1, 2, 3, 4, 5, 6}));
        QVERIFY(again->clefs.tenor);
        QVERIFY(again->terms[TMScaDegLevel::Technical]);
        QVERIFY(keyCodes(again->keys.keys).contains(TKey(TTonalityClass::tonHarmonicMinor, 4, true).toCode()));
        // Shown again, the editor holds the edit.
        std::unique_ptr<TDrill> drill2;
        // The editor is opened on the reread copy, so its controls show what the database holds
        // rather than the edited object.
        auto reopened = editorOn<TMScaDegLevel, TMScaDegLevelEditor>(113, again.get(), drill2);
        QCOMPARE(reopened->question2_number_bar->currentText(), QString("8"));
        QVERIFY(reopened->degrees[5]->isChecked());
    }

    // Melodies are never named with technical names; the bar count only matters for melodies; a
    // stored bar count the editor does not offer shows (and saves) as one bar.
    void scaleDegreeControlRules()
    {
        TMScaDegLevel level;
        level.questions[0] = true;
        level.questions[1] = true;
        level.terms[0] = level.terms[2] = true;
        // The editor offers no bar count of 3, so the combo box falls back to "1", checked at 395.
        level.melodyBars = 3;
        std::unique_ptr<TDrill> drill;
        auto editor = editorOn<TMScaDegLevel, TMScaDegLevelEditor>(113, &level, drill);
        QVERIFY(editor);
        QCOMPARE(editor->question2_number_bar->currentText(), QString("1"));
        QVERIFY(editor->question2_number_bar->isEnabled());
        QCOMPARE(editor->term_solfege->text(), QString("Solfege - using ladder for entry"));
        // Turning question 1 off both unchecks and disables the technical-name term.
        editor->question1->click();
        QVERIFY(!editor->term_technical->isChecked() && !editor->term_technical->isEnabled());
        // Turning it back on enables the control again but does not check it.
        editor->question1->click();
        QVERIFY(!editor->term_technical->isChecked() && editor->term_technical->isEnabled());
        // Turning question 2 off disables the bar count and drops the ladder note from the solfege
        // label.
        editor->question2->click();
        QVERIFY(!editor->question2_number_bar->isEnabled());
        QCOMPARE(editor->term_solfege->text(), QString("Solfege"));
        editor->controlsToLevel();
        // The fallback shown in the combo box is saved: the stored 3 becomes 1.
        QCOMPARE(level.melodyBars, 1);
        // The custom level starts with nothing chosen.
        TMScaDegLevel custom;
        custom.initCustomLevel();
        QCOMPARE(custom.check(), QString("You must select at least one question type!"));
    }

    void solfegeEditor()
    {
        TTaskResult result;
        for (int number : suppliedLevels(db, 135)) {
            auto level = readLevel<TMSolLevel>(db, number, 135, "M_SOL", result);
            QVERIFY2(level, qPrintable(result.fullText()));
            bool degrees[7];
            // The degree flags are copied because the editor writes back into the same level.
            std::copy(std::begin(level->degrees), std::end(level->degrees), degrees);
            std::unique_ptr<TDrill> drill;
            auto editor = editorOn<TMSolLevel, TMSolLevelEditor>(135, level.get(), drill);
            QVERIFY(editor);
            editor->controlsToLevel();
            for (int i = 0; i < 7; ++i)
                QCOMPARE(level->degrees[i], degrees[i]);
            QCOMPARE(level->check(), QString());
        }
        // A level stored without its question shows it checked, fixed, and saves it.
        VERIFY_RUN(db, "update M_SOL set QUESTION_1 = 0 where LEVEL_DEF_NUM = 152101");
        auto level = readLevel<TMSolLevel>(db, 152101, 135, "M_SOL", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        std::unique_ptr<TDrill> drill;
        auto editor = editorOn<TMSolLevel, TMSolLevelEditor>(135, level.get(), drill);
        // The stored 0 still shows as checked, and the user cannot change it.
        QVERIFY(editor->question1->isChecked() && !editor->question1->isEnabled());
        // This leaves only index 1 checked, so check() reports that fewer than two degrees are
        // chosen.
        for (int i = 1; i < 7; ++i)
            editor->degrees[i]->setChecked(i == 1);
        editor->degrees[0]->setChecked(false);
        editor->controlsToLevel();
        QCOMPARE(level->check(), QString("You must select at least two scale degrees!"));
        // Adding index 6 gives exactly two degrees, {1, 6}, which is the pattern the reread must
        // return at 448.
        editor->degrees[6]->setChecked(true);
        editor->controlsToLevel();
        // Only the row flag is set, since the degree and question changes are expected to be
        // stored through the row.
        level->rowModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SOL"));
        auto again = readLevel<TMSolLevel>(db, 152101, 135, "M_SOL", result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QVERIFY(again->question1);
        const bool expected[7] = {false, true, false, false, false, false, true};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(again->degrees[i], expected[i]);
    }
};

VELNOR_TEST_CLASS(TestDegreeEditors);
#include "tst_degreeeditors.moc"
