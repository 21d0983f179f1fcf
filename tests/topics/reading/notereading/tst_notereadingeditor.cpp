// The note reading level editor on supplied levels: loads and writes back unchanged, edits that a
// reload shows, and its enabling rules.
#include "notereadingtestutil.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/reading/notereading/notrealeveleditor.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

using namespace notereadingtest;
using velnor::test::TestDatabase;

namespace {

// Every stored setting of a level as one text.
QString settings(const TMNotReaLevel &l)
{
    // Ledger counts are folded to 0 when their flag is off, so a count left over behind a
    // switched-off flag does not make two texts differ. Keys are sorted codes, so their order does
    // not matter.
    QStringList keys;
    for (const TKey &k : l.keys.keys)
        keys << QString::number(k.toCode());
    keys.sort();
    return QStringLiteral("q%1%2%3 c%4%5%6%7 a%8%9%10%11 n%12%13 above%14 below%15 keys%16")
        .arg(l.questions[0]).arg(l.questions[1]).arg(l.questions[2])
        .arg(l.clefs.treble).arg(l.clefs.alto).arg(l.clefs.tenor).arg(l.clefs.bass)
        .arg(l.accSharp).arg(l.accDoubleSharp).arg(l.accFlat).arg(l.accDoubleFlat)
        .arg(l.noteLine).arg(l.noteSpace)
        .arg(l.ledgerAbove ? l.lineAbove : 0).arg(l.ledgerBelow ? l.lineBelow : 0)
        .arg(keys.join(QLatin1Char(',')));
}

} // namespace

// Editor tests on one test database; the supplied levels are written back in place.
class NoteReadingEditorTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

    // Always builds the editor from the basic topic, advanced drills included, and fills its
    // controls from the drill's level before returning it.
    std::unique_ptr<TMNotReaLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMNotReaLevelEditor> editor(
            static_cast<TMNotReaLevelEditor *>(topic(notereading::topicNumber)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

    // Both modified flags are set before each write, so the write covers the level row and its sub
    // tables; the table name follows the topic number.
    bool save(TMNotReaLevel &level, int topicNumber, TTaskResult &result)
    {
        level.rowModified = level.subTablesModified = true;
        return level.write(result, db, mainTable(topicNumber));
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
    }

    // Covers every supplied level of both topics. controlsToLevel straight after levelToControls
    // must leave the settings text unchanged, and so must a write followed by a reread.
    void suppliedLevelsSaveUnchanged()
    {
        for (int topicNumber : {notereading::topicNumber, notereading::advancedTopicNumber}) {
            for (int number : notereadingtest::suppliedLevels(db, topicNumber)) {
                TTaskResult result;
                std::unique_ptr<TMNotReaLevel> level = readLevel(result, db, number, topicNumber);
                QVERIFY2(level, qPrintable(result.fullText()));
                const QString before = settings(*level);
                auto drill = drillOn(level.get(), topicNumber);
                auto editor = editorOn(drill.get());
                editor->controlsToLevel();
                QCOMPARE(settings(*level), before);
                VERIFY_OK(result, save(*level, topicNumber, result));
                std::unique_ptr<TMNotReaLevel> reread = readLevel(result, db, number, topicNumber);
                QVERIFY2(reread, qPrintable(result.fullText()));
                QCOMPARE(settings(*reread), before);
            }
        }
    }

    void editsAreStored()
    {
        // The last basic level is expected to use two ledger lines above, which the next line
        // checks.
        const int number = notereadingtest::suppliedLevels(db, notereading::topicNumber).last();
        TTaskResult result;
        std::unique_ptr<TMNotReaLevel> level = readLevel(result, db, number, notereading::topicNumber);
        QVERIFY(level && level->ledgerAbove && level->lineAbove == 2);
        auto drill = drillOn(level.get());
        auto editor = editorOn(drill.get());
        QVERIFY(editor->useLedgerAbove->isChecked());
        QCOMPARE(editor->lineAbove->currentText(), QString("2 Ledger Lines"));
        QVERIFY(editor->lineAbove->isEnabled());
        // Above switched off whatever the combo shows; below raised to four; double flats and the alto clef on.
        editor->useLedgerAbove->click();
        QVERIFY(!editor->lineAbove->isEnabled());
        // Index 3 is stored as four ledger lines, as both the reread and the reloaded editor's
        // text show.
        editor->lineBelow->setCurrentIndex(3);
        editor->accDoubleFlat->click();
        editor->clefs->setClefChecked(TClefTypeClass::ctAlto, true);
        editor->controlsToLevel();
        // controlsToLevel already sets the above count to 0 in memory, before any save.
        QCOMPARE(level->lineAbove, 0);
        VERIFY_OK(result, save(*level, notereading::topicNumber, result));
        std::unique_ptr<TMNotReaLevel> reread = readLevel(result, db, number, notereading::topicNumber);
        QVERIFY(reread);
        QVERIFY(!reread->ledgerAbove);
        QCOMPARE(reread->lineAbove, 0);
        QCOMPARE(reread->lineBelow, 4);
        QVERIFY(reread->accDoubleFlat);
        QVERIFY(reread->clefs.alto);
        // A reload into a fresh editor shows the edit.
        auto drill2 = drillOn(reread.get());
        auto editor2 = editorOn(drill2.get());
        QVERIFY(!editor2->useLedgerAbove->isChecked());
        // A stored count of 0 with the flag off reopens at index 0 with the combo disabled.
        QCOMPARE(editor2->lineAbove->currentIndex(), 0);
        QVERIFY(!editor2->lineAbove->isEnabled());
        QCOMPARE(editor2->lineBelow->currentText(), QString("4 Ledger Lines"));
        QVERIFY(editor2->accDoubleFlat->isChecked());
        QVERIFY(editor2->clefs->isClefChecked(TClefTypeClass::ctAlto));
    }

    // Starts from a default level, which asks only the first question type, and adds the melody
    // question and one key.
    void enablingRulesAndHiddenControls()
    {
        TMNotReaLevel level;
        level.questions[2] = true;
        level.keys.keys << TKey(TTonalityClass::tonMajor, TKeySignature(1, false));
        auto drill = drillOn(&level);
        auto editor = editorOn(drill.get());
        // The melody question box and the key selector are hidden for this topic, yet their values
        // are kept.
        QVERIFY(editor->question[2]->isHidden());
        QVERIFY(editor->selectKeys->isHidden());
        QCOMPARE(editor->tabText(0), QString("Custom Level"));
        QVERIFY(editor->grpSingleNoteOptions->isEnabled());
        // The first two clicks turn naming off (disabling the single-note options) and then
        // entering on (enabling them again), so the group follows whether either of those two
        // types is on.
        editor->question[0]->click();
        QVERIFY(!editor->grpSingleNoteOptions->isEnabled());
        editor->question[1]->click();
        QVERIFY(editor->grpSingleNoteOptions->isEnabled());
        // The hidden melody question and its keys survive a write-back.
        editor->controlsToLevel();
        QVERIFY(level.questions[2]);
        QCOMPARE(level.keys.keys.size(), 1);
        // The custom level of the advanced topic opens with four clefs.
        auto advancedDrill = drillOn(static_cast<TMNotReaLevel *>(topic(notereading::advancedTopicNumber)->customLevel()),
                                     notereading::advancedTopicNumber);
        auto advancedEditor = editorOn(advancedDrill.get());
        // The advanced custom level opens with all four clef boxes checked.
        for (int clef : {TClefTypeClass::ctTreble, TClefTypeClass::ctAlto, TClefTypeClass::ctTenor, TClefTypeClass::ctBass})
            QVERIFY(advancedEditor->clefs->isClefChecked(clef));
    }
};

VELNOR_TEST_CLASS(NoteReadingEditorTest);
#include "tst_notereadingeditor.moc"
