// The level editors of the pitch topics: each opens a supplied level and saves it unchanged (included
// lists compared as sets), and an edit made in its controls is what a reload of the level shows.
#include "pitchtestutil.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include "leveledit/selectors/tselectavailable.h"
#include "leveledit/selectors/tselectcontrollers.h"
#include "uiwidgets/tcheckboxlist.h"
#include "leveledit/selectors/tselectintervalsgrid.h"
#include "topicsframework/leveleditor.h"
#include "topics/pitch/intervals/inteditor.h"
#include "topics/pitch/intervals/intlevel.h"
#include "topics/pitch/scalehomekeys/homkeyeditor.h"
#include "topics/pitch/scalehomekeys/homkeylevel.h"
#include "topics/pitch/scales/scaeditor.h"
#include "topics/pitch/scales/scalevel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace pitchtest;

namespace {

// Turns a list into a set, so order and repeated entries are ignored; a list holding one value
// twice compares equal to a list holding it once.
template <class T>
QSet<T> asSet(const QList<T> &list)
{
    return QSet<T>(list.begin(), list.end());
}

// Opens the level in the topic's editor (bound to a drill on it) and writes the controls back.
template <class Level, class Editor>
std::unique_ptr<Editor> openEditor(TRegisteredTopic *topic, Level *level, std::unique_ptr<TDrill> &drill)
{
    // The drill is created here and handed back through the reference, so it lives in the test's
    // scope beside the editor that gets a raw pointer to it.
    drill.reset(topic->createDrill(nullptr));
    drill->useTopicLevel(level, {});
    // The dynamic_cast yields null when the topic's editor is some other class, and the null
    // return then fails the caller's QVERIFY(editor) rather than being dereferenced.
    std::unique_ptr<Editor> editor(dynamic_cast<Editor *>(topic->createLevelEditor(nullptr)));
    if (!editor)
        return nullptr;
    editor->setLevel(drill.get());
    // Filling the controls from the level first means a following controlsToLevel writes back
    // exactly what was read, unless a control is changed in between.
    editor->levelToControls();
    return editor;
}

} // namespace

// Each slot reads every supplied level of a topic and sends it through its editor and back
// unchanged, then edits one level through the controls, writes it and reads it again from the
// database.
class TestPitchEditors : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    // Opened by tdb in initTestCase and shared by every slot, so a write in one slot is what a
    // later read in the same run sees.
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, loadCatalogues(db, result));
    }

    void intervalEditor()
    {
        TTaskResult result;
        // Topic 114 stores its levels in M_INT; the loop covers each supplied level of that topic.
        for (int number : suppliedLevels(db, 114)) {
            auto level = readLevel<TMIntLevel>(db, number, 114, "M_INT", result);
            QVERIFY2(level, qPrintable(result.fullText()));
            // Taken before the editor touches the level, because controlsToLevel writes into the
            // same object.
            const auto before = asSet(level->intervals.selected);
            const TMIntLevel copy;
            std::unique_ptr<TDrill> drill;
            auto editor = openEditor<TMIntLevel, TMIntLevelEditor>(registeredTopic(114), level.get(), drill);
            QVERIFY(editor);
            // Random start shows the five random tabs, tonic start the one tonic tab.
            QCOMPARE(editor->count(), level->startRandom ? 6 : 2);
            // Writes the controls straight back with nothing changed, so any difference from the
            // values saved earlier comes from the editor's own conversion.
            editor->controlsToLevel();
            QCOMPARE(asSet(level->intervals.selected), before);
            // An empty text from check() means the level passes its checks.
            QCOMPARE(level->check(), QString());
        }
        // An edit: inverse questions and a checked augmented second in the basic... single grid.
        auto level = readLevel<TMIntLevel>(db, 150012, 114, "M_INT", result);
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor<TMIntLevel, TMIntLevelEditor>(registeredTopic(114), level.get(), drill);
        // After the reload this shows up as again->inverse being true.
        editor->questionInverse->setChecked(true);
        TSelectIntervalsGrid *single = editor->grid("randomSimpleSingle");
        QVERIFY(single);
        TLevelIntervalGroup block;
        // The block's selection names only (4, 15), so the (4, 13) found after the reload is not
        // set by this block and must survive from what the level already held.
        block.allowedIntervals = {3, 5, 12, 15, 22, 25, 32, 45, 52, 55, 62, 65, 72, 74};
        block.allowedGroups = {4, 5};
        block.selected = {{4, 15}};
        // setIntervalGroup replaces what the single grid holds with this block.
        single->setIntervalGroup(block);
        editor->startTonic->setChecked(true);
        // setChecked alone emits no clicked signal; the click() after it, on a button already
        // checked, still emits clicked and leaves it checked, and the tab count of 2 below shows
        // the switch took effect.
        editor->startTonic->click();
        QCOMPARE(editor->count(), 2);
        QVERIFY(editor->grpBoxOptions->isEnabled());
        // Going back to random start shows 6 tabs and disables the options box, the reverse of the
        // tonic state just checked.
        editor->startRandom->click();
        QCOMPARE(editor->count(), 6);
        QVERIFY(!editor->grpBoxOptions->isEnabled());
        editor->controlsToLevel();
        // Both flags are set by hand before the write, as every write in these files does, so the
        // main row and the sub-tables are stored.
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_INT"));
        // A fresh read from the database, so the checks below see what was stored and not the
        // edited object.
        auto again = readLevel<TMIntLevel>(db, 150012, 114, "M_INT", result);
        QVERIFY(again->inverse);
        QVERIFY(again->intervals.selected.contains(qMakePair(4, 15)));
        QVERIFY(again->intervals.selected.contains(qMakePair(4, 13)));
    }

    void scaleEditor()
    {
        TTaskResult result;
        // Topics 112 and 115 both use TMScaLevel but store it in different tables, chosen on the
        // next line.
        for (int topic : {112, 115})
            for (int number : suppliedLevels(db, topic)) {
                const QString table = topic == 112 ? "M_SCA" : "M_JAZSCA";
                auto level = readLevel<TMScaLevel>(db, number, topic, table, result);
                QVERIFY2(level, qPrintable(result.fullText()));
                // The questions, wrong-note count and both eight-entry key signature arrays are
                // copied out, because controlsToLevel overwrites them in place.
                const QList<int> scales = level->scales.scales.numbers();
                const bool q[3] = {level->questions[0], level->questions[1], level->questions[2]};
                const int wrong = level->wrongNotes;
                bool sharps[8], flats[8];
                std::copy(level->keySignatures.sharps, level->keySignatures.sharps + 8, sharps);
                std::copy(level->keySignatures.flats, level->keySignatures.flats + 8, flats);
                std::unique_ptr<TDrill> drill;
                auto editor = openEditor<TMScaLevel, TMScaLevelEditor>(registeredTopic(topic), level.get(), drill);
                QVERIFY(editor);
                editor->controlsToLevel();
                QCOMPARE(asSet(level->scales.scales.numbers()), asSet(scales));
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(level->questions[i], q[i]);
                QCOMPARE(level->wrongNotes, wrong);
                for (int i = 0; i < 8; ++i) {
                    QCOMPARE(level->keySignatures.sharps[i], sharps[i]);
                    QCOMPARE(level->keySignatures.flats[i], flats[i]);
                }
                QCOMPARE(level->check(), QString());
            }
        // Only the fix question: controllers and hide-notation off, the wrong-note count on.
        auto level = readLevel<TMScaLevel>(db, 150005, 112, "M_SCA", result);
        // The level is given 9 before the editor opens; the spin box then reads 5, so the editor
        // does not show the stored number as it stands.
        level->wrongNotes = 9;
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor<TMScaLevel, TMScaLevelEditor>(registeredTopic(112), level.get(), drill);
        QCOMPARE(editor->num_wrong_notes->value(), 5);
        // The click leaves notate unchecked and fix checked, and the checks after it show the
        // controllers and hide-notation controls turned off while the wrong-note count stays on.
        editor->question_notate->click();
        QVERIFY(!editor->question_notate->isChecked() && editor->question_fix->isChecked());
        QVERIFY(!editor->selectControllers->isEnabled());
        QVERIFY(!editor->identify_hide_notation->isEnabled());
        QVERIFY(editor->num_wrong_notes->isEnabled());
        // This 4, unlike the 9 above, is what the reload reports.
        editor->num_wrong_notes->setValue(4);
        editor->controlsToLevel();
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SCA"));
        auto again = readLevel<TMScaLevel>(db, 150005, 112, "M_SCA", result);
        QVERIFY(!again->questions[0] && again->questions[1]);
        QCOMPARE(again->wrongNotes, 4);
    }

    void homeKeyEditor()
    {
        TTaskResult result;
        // Topic 117 keeps its levels in M_SCAHOMKEY.
        for (int number : suppliedLevels(db, 117)) {
            auto level = readLevel<TMScaHomKeyLevel>(db, number, 117, "M_SCAHOMKEY", result);
            QVERIFY2(level, qPrintable(result.fullText()));
            const QList<int> modes = level->modes.scaleNumbers();
            std::unique_ptr<TDrill> drill;
            auto editor = openEditor<TMScaHomKeyLevel, TMScaHomKeyLevelEditor>(registeredTopic(117), level.get(), drill);
            QVERIFY(editor);
            editor->controlsToLevel();
            QCOMPARE(asSet(level->modes.scaleNumbers()), asSet(modes));
        }
        auto level = readLevel<TMScaHomKeyLevel>(db, 151301, 117, "M_SCAHOMKEY", result);
        std::unique_ptr<TDrill> drill;
        auto editor = openEditor<TMScaHomKeyLevel, TMScaHomKeyLevelEditor>(registeredTopic(117), level.get(), drill);
        // Only the second question is set here; questions[0] is not touched, so its true after the
        // reload comes from the level as read.
        editor->question2->setChecked(true);
        // The reload holds exactly {20, 21}, so setting the selected values replaces whatever
        // modes the level held before.
        editor->selectAvailable->setSelectedValues({20, 21});
        editor->controlsToLevel();
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SCAHOMKEY"));
        auto again = readLevel<TMScaHomKeyLevel>(db, 151301, 117, "M_SCAHOMKEY", result);
        QVERIFY(again->questions[0] && again->questions[1]);
        QCOMPARE(asSet(again->modes.scaleNumbers()), QSet<int>({20, 21}));
    }
};

VELNOR_TEST_CLASS(TestPitchEditors);
#include "tst_editors.moc"
