// The rhythm tapping level editor on supplied levels: loads and writes back unchanged, an edit that a
// reload shows, and a new level refused by the level's check.
#include "tappingtestutil.h"

#include "leveledit/panes/tleveleditorrhythm.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/tapping/rhytapdrill.h"
#include "topics/rhythm/tapping/rhytapeditor.h"
#include "topics/rhythm/tapping/rhytaptopic.h"

#include <QSpinBox>
#include <QTest>

using namespace tappingtest;
using velnor::test::TestDatabase;

namespace rhytapeditor {


// Every stored setting of a level as one text: entries by time signature, note values as a set.
QString settings(const TMRhyTapLevel &l)
{
    // Two levels with equal settings give equal text whatever the order of their time-signature
    // entries or of the note values within an entry.
    QStringList entries;
    for (const TLevelRhythmTimeSig *e : l.rhythm.timeSigs) {
        QStringList notes;
        for (const TDuration &d : e->notes)
            notes << QStringLiteral("%1.%2%3").arg(d.duration).arg(d.dotted).arg(d.rest ? "r" : "");
        // Sorting makes the order of note values within an entry irrelevant.
        notes.sort();
        entries << QStringLiteral("ts%1 bars%2-%3 tempo%4-%5 acc%6 sync%7 ana%8 p%9 m%10 frag%11 [%12]")
                       .arg(e->timeSig).arg(e->minBars).arg(e->maxBars).arg(e->minTempo).arg(e->maxTempo)
                       .arg(e->accuracy).arg(e->syncopated).arg(e->anacrusis).arg(e->playPercussive)
                       .arg(e->playMelodic).arg(e->useSpecificFragments).arg(notes.join(QLatin1Char(',')));
    }
    // Sorting makes the order of time-signature entries irrelevant.
    entries.sort();
    return entries.join(QLatin1Char('\n'));
}

} // namespace rhytapeditor
using namespace rhytapeditor;

class RhythmTappingEditorTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

    // Builds an editor with no parent and sets it to the drill's level. It then fills the controls
    // from that level. The caller owns the editor.
    std::unique_ptr<TMRhyTapLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMRhyTapLevelEditor> editor(
            static_cast<TMRhyTapLevelEditor *>(topic(rhythmtapping::topicNumber)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

    bool save(TMRhyTapLevel &level, TTaskResult &result)
    {
        // Both modified flags are set before writing to M_RHYTAP, as the round-trip test of the
        // level tests does too.
        level.rowModified = level.subTablesModified = true;
        return level.write(result, db, QStringLiteral("M_RHYTAP"));
    }

    std::unique_ptr<TMRhyTapLevel> reread(TTaskResult &result, int number)
    {
        // Returns null when the level cannot be read. The result then holds the text that the
        // callers print.
        return readLevel<TMRhyTapLevel>(result, db, number, rhythmtapping::topicNumber, QStringLiteral("M_RHYTAP"));
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // For each supplied level, a pass from level to controls and back must leave the settings
    // unchanged. The level must still pass its check, and a write followed by a reread must give
    // the same settings again.
    void suppliedLevelsSaveUnchanged()
    {
        const QList<int> numbers = tappingtest::suppliedLevels(db, rhythmtapping::topicNumber);
        QVERIFY(!numbers.isEmpty());
        for (int number : numbers) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            const QString before = settings(*level);
            auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, level.get());
            auto editor = editorOn(drill.get());
            QCOMPARE(editor->tabText(0), QString("Custom Level"));
            // Taps are counted from a bar line: the editor offers no upbeat.
            QVERIFY(!editor->levelEditorRhythm->showAnacrusis());
            // Writing the controls straight back is the step that must change nothing.
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            QCOMPARE(level->check(), QString());
            VERIFY_OK(result, save(*level, result));
            auto stored = reread(result, number);
            QVERIFY2(stored, qPrintable(result.fullText()));
            QCOMPARE(settings(*stored), before);
        }
    }

    // Edits made on the first supplied level's only entry must survive a write and reread. They
    // must also show up in a new editor.
    void editsAreStored()
    {
        const int number = tappingtest::suppliedLevels(db, rhythmtapping::topicNumber).first();
        TTaskResult result;
        auto level = reread(result, number);
        QVERIFY(level);
        QCOMPARE(level->rhythm.timeSigs.size(), 1);
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, level.get());
        auto editor = editorOn(drill.get());
        TLevelEditorRhythm *pane = editor->levelEditorRhythm;
        // The spin boxes below act on the current entry, so one must be selected.
        QVERIFY(pane->currentEntry());
        pane->tempoMax()->setValue(100);
        pane->tempoMin()->setValue(84);
        pane->barsMax()->setValue(3);
        editor->controlsToLevel();
        QCOMPARE(level->check(), QString());
        VERIFY_OK(result, save(*level, result));
        auto stored = reread(result, number);
        QVERIFY(stored);
        // value(0) yields null for an empty list, which the QVERIFY catches.
        const TLevelRhythmTimeSig *entry = stored->rhythm.timeSigs.value(0);
        QVERIFY(entry);
        QCOMPARE(entry->minTempo, 84);
        QCOMPARE(entry->maxTempo, 100);
        QCOMPARE(entry->maxBars, 3);
        // A fresh editor shows the edit.
        auto drill2 = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, stored.get());
        auto editor2 = editorOn(drill2.get());
        QCOMPARE(editor2->levelEditorRhythm->tempoMax()->value(), 100);
        QCOMPARE(editor2->levelEditorRhythm->barsMax()->value(), 3);
    }

    // A default level has no time-signature entries. The editor adds none, so the check refuses
    // it.
    void newLevelIsRefused()
    {
        TMRhyTapLevel level;
        auto drill = drillOn<TMRhyTapDrill>(rhythmtapping::topicNumber, &level);
        auto editor = editorOn(drill.get());
        editor->controlsToLevel();
        QCOMPARE(level.check(), QString("You must select at least one time signature!"));
    }
};

VELNOR_TEST_CLASS(RhythmTappingEditorTest);
#include "tst_rhythmtappingeditor.moc"
