// Drum styles without a window: the level's check and storage, questions against the recording (the
// staff's onsets in bars 1 to 4 against the part's note-ons, later bars repeating them), judging on a
// clock the test moves, and the level editor on the supplied levels.
#include "tappingtestutil.h"

#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/rhythm/drumstyles/drustydrill.h"
#include "topics/rhythm/drumstyles/drustyeditor.h"
#include "topics/rhythm/drumstyles/drustytopic.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace tappingtest;
using velnor::test::TestDatabase;

namespace drustylevel {

// Writes one digit per style flag, 1 for on, then the accuracy, so two levels can be compared as
// one string: with styles 0 and 13 on and accuracy 7 it gives "10000000000001 acc7".
QString styleSettings(const TMDruStyLevel &l)
{
    QString s;
    for (bool on : l.styles)
        s += on ? QLatin1Char('1') : QLatin1Char('0');
    return s + QStringLiteral(" acc%1").arg(l.accuracy);
}

// The question against its recording: the staff shows the part's bars 1 to 4 (its onsets are the
// expected taps inside them), every later tap repeats the tap one or more four-bar spans earlier, the
// played sequence keeps no note of the part and starts one bar later.
QString checkStyleQuestion(TMDruStyDrill &drill)
{
    // The bar length in ticks sets both the end of the shown bars (4 * bar) and the span that
    // later taps must repeat, so a zero or negative length is reported before either is used.
    const int bar = drill.tapping.ticksPerBar;
    if (bar <= 0)
        return QStringLiteral("no bar length");
    // The shown-bar taps keep the order of expectedTaps and are later matched to the staff's
    // onsets index by index, so both lists must come in the same time order; the set holds every
    // tap time for the repeat check.
    QList<int> inShownBars;
    QSet<int> all;
    for (const TTapItem &t : drill.tapping.expectedTaps) {
        all << t.time;
        if (t.time < 4 * bar)
            inShownBars << t.time;
    }
    // The reader rounds each note-on to a whole tick: within two ticks.
    const QList<int> staff = onsets(drill.expectedNotes);
    // A staff onset of 1026 against a tap at 1024 passes, 1027 fails; a differing count fails
    // before any onset is compared.
    bool same = staff.size() == inShownBars.size();
    for (int i = 0; same && i < staff.size(); ++i)
        same = std::abs(staff.at(i) - inShownBars.at(i)) <= 2;
    if (!same)
        return QStringLiteral("the staff's rhythm differs from the part's note-ons in bars 1 to 4 (%1)")
            .arg(drill.drumFile->midiFileName);
    // Each tap past bar 4 needs a tap exactly one four-bar span earlier, so with a bar of 1024
    // ticks a tap at 9000 needs 4904, which in turn needs 808; every link of the chain is checked
    // because every tap is visited.
    for (int t : all)
        if (t >= 4 * bar && !all.contains(t - 4 * bar))
            return QStringLiteral("tap at %1 beyond bar 4 repeats nothing shown").arg(t);
    // Every sounding note on the staff must be note 60, so the shown rhythm sits on one pitch
    // whatever drums the part uses.
    for (const TMidiPlayNote &n : drill.expectedNotes)
        if (n.isSounding() && n.noteNum != 60)
            return QStringLiteral("a staff note at %1").arg(n.noteNum);
    // A note-on left on the drum file's part track means the student would hear the part they are
    // asked to tap back.
    for (const TMidiEvent &e : drill.playedSequence.events())
        if (e.track == drill.drumFile->part && e.type == TMidiEventClass::meNoteOn)
            return QStringLiteral("the part still plays");
    // Taps must be counted from one bar in, the length of the count-in, and without the metronome,
    // since the recording itself keeps time.
    if (drill.tapping.firstTapTicksAdjust != bar || drill.tapping.usingMetronome)
        return QStringLiteral("taps not counted from the end of the count-in");
    if (drill.questionText != QString("Tap back the %1 part (shown) from the %2 rhythm that will be played.")
                                 .arg(drill.drumFile->partName(), drill.drumFile->styleName()))
        return QStringLiteral("question text ") + drill.questionText;
    if (drill.drillInfo() != QStringLiteral("Midi file is: ") + drill.drumFile->midiFileName)
        return QStringLiteral("drill info ") + drill.drillInfo();
    return QString();
}

} // namespace drustylevel
using namespace drustylevel;

class DrumStylesLevelTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<velnor::test::SettingsScope> settingsScope;

    // Reads the level with the given number from the M_DRUSTY table; the tests treat a null return
    // as failure and show the result's text.
    std::unique_ptr<TMDruStyLevel> reread(TTaskResult &result, int number)
    {
        return readLevel<TMDruStyLevel>(result, db, number, drumstyles::topicNumber, QStringLiteral("M_DRUSTY"));
    }

    // Both flags are set so the write stores the row and its sub-tables even for a level that was
    // just read and not changed.
    bool save(TMDruStyLevel &level, TTaskResult &result)
    {
        level.rowModified = level.subTablesModified = true;
        return level.write(result, db, QStringLiteral("M_DRUSTY"));
    }

    // The editor is made without a parent and filled from the drill's level; callers must call
    // controlsToLevel to copy any control changes back into that level.
    std::unique_ptr<TMDruStyLevelEditor> editorOn(TDrill *drill)
    {
        std::unique_ptr<TMDruStyLevelEditor> editor(
            static_cast<TMDruStyLevelEditor *>(topic(drumstyles::topicNumber)->createLevelEditor(nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        return editor;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        settingsScope = std::make_unique<velnor::test::SettingsScope>();
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The later tests draw questions from the drum file catalogue, which must hold at least 14
        // files once the catalogues are loaded.
        QVERIFY(TDrumFileList::instance().count() >= 14);
    }

    void registeredAndChecked()
    {
        TRegisteredTopic *t = topic(drumstyles::topicNumber);
        QVERIFY(t);
        QCOMPARE(t->code, QString("M_DRUSTY"));
        std::unique_ptr<TTopicLevel> created(t->createLevel());
        auto *level = qobject_cast<TMDruStyLevel *>(created.get());
        QVERIFY(level);
        QCOMPARE(level->accuracy, 2);
        // A new level has no style on, so it fails the check until one style, here index 9, is
        // set.
        QCOMPARE(level->check(), QString("You must select at least one style!"));
        level->styles[9] = true;
        QCOMPARE(level->check(), QString());
        std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
        QCOMPARE(drill->drillInfo(), QString());
        // Without a current level the drill returns an error text instead of a question.
        QCOMPARE(drill->generateQuestion(), QString("TMDruStyDrill.generateQuestion: No current level."));
    }

    void roundTripWritesStyle14False()
    {
        // The M_DRUSTY row exists with STYLE_14 at 1 before the save, so the count afterwards
        // shows what the save wrote over it.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1014801, 3, 148, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_DRUSTY (LEVEL_DEF_NUM, STYLE_14) values (1014801, 1)");
        TMDruStyLevel level;
        level.levelDefNum = 1014801;
        level.styles[0] = level.styles[13] = true;
        level.accuracy = 7; // stored as it is; the drill's set-up refuses it
        TTaskResult result;
        VERIFY_OK(result, save(level, result));
        QCOMPARE(velnor::test::count(db, "select count(*) from M_DRUSTY where LEVEL_DEF_NUM = 1014801 and STYLE_14 = 0"), 1);
        auto read = reread(result, 1014801);
        QVERIFY2(read, qPrintable(result.fullText()));
        QCOMPARE(styleSettings(*read), styleSettings(level));
        auto drill = drillOn<TMDruStyDrill>(drumstyles::topicNumber, read.get());
        // The unknown accuracy survives storage but makes question generation fail with its own
        // message.
        QCOMPARE(drill->generateQuestion(), QString("Unknown tapping accuracy."));
    }

    void everyRecordingMakesAQuestion()
    {
        QStringList wrongs;
        // Each style is tried alone for 20 questions; problems are gathered without repeats rather
        // than stopping at the first, so every faulty recording is reported in one run.
        for (int style = 0; style < TDrumFile::styleCount; ++style) {
            TMDruStyLevel level;
            level.styles[style] = true;
            auto drill = drillOn<TMDruStyDrill>(drumstyles::topicNumber, &level);
            QSet<QString> seen;
            for (int i = 0; i < 20; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(error));
                QCOMPARE(drill->drumFile->style, style);
                const QString wrong = checkStyleQuestion(*drill);
                if (!wrong.isEmpty() && !wrongs.contains(wrong))
                    wrongs << wrong;
                seen << drill->drumFile->midiFileName;
            }
            // The 20 draws must between them have reached every file of the style.
            QCOMPARE(seen.size(), TDrumFileList::instance().fileCount(style));
        }
        QVERIFY2(wrongs.isEmpty(), qPrintable(wrongs.join(QLatin1Char('\n'))));
    }

    // An empty message means the answer is judged correct.
    void judging_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("in time") << "exact" << "";
        QTest::newRow("one tap missing") << "missing" << "Incorrect.";
        QTest::newRow("no taps") << "none" << "No taps were recorded.";
    }

    void judging()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        TMDruStyLevel level;
        level.styles[0] = true;
        auto drill = drillOn<TMDruStyDrill>(drumstyles::topicNumber, &level);
        HandClock clock;
        drill->tapping.setPlayer(&clock);
        QCOMPARE(drill->generateQuestion(), QString());
        const int countIn = drill->tapping.ticksPerBar;
        // With "none" the loop never runs, so no tap reaches the drill.
        for (int i = 0; i < drill->tapping.expectedTaps.size() && how != "none"; ++i) {
            if (how == "missing" && i == 2)
                continue;
            // The player's clock runs from the start of the count-in bar.
            clock.tick = countIn + drill->tapping.expectedTaps.at(i).time + (i % 2 ? 20 : -20);
            drill->tapping.addTap(TTapEnums::tkLeft);
        }
        QCOMPARE(drill->isAnswerCorrect(), message);
        // The expected count is the full number of expected taps in all three rows, even when no
        // taps or fewer taps were made.
        QCOMPARE(drill->answerComplexExpected, drill->tapping.expectedTaps.size());
    }

    void suppliedLevels()
    {
        // At least three supplied levels must exist, and their questions together must cover at
        // least ten styles.
        const QList<int> numbers = tappingtest::suppliedLevels(db, drumstyles::topicNumber);
        QVERIFY(numbers.size() >= 3);
        QSet<int> styles;
        for (int number : numbers) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            QCOMPARE(level->check(), QString());
            auto drill = drillOn<TMDruStyDrill>(drumstyles::topicNumber, level.get());
            for (int i = 0; i < 20; ++i) {
                const QString error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(QString::number(number) + ": " + error));
                // Each question must draw a recording of a style the level has switched on.
                QVERIFY(level->styles[drill->drumFile->style]);
                const QString wrong = checkStyleQuestion(*drill);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
                styles << drill->drumFile->style;
            }
        }
        QVERIFY(styles.size() >= 10);
    }

    void editor()
    {
        // Every supplied level must pass through its editor and a save and reread without its
        // style flags or accuracy changing.
        for (int number : tappingtest::suppliedLevels(db, drumstyles::topicNumber)) {
            TTaskResult result;
            auto level = reread(result, number);
            QVERIFY(level);
            const QString before = styleSettings(*level);
            auto drill = drillOn<TMDruStyDrill>(drumstyles::topicNumber, level.get());
            auto editor = editorOn(drill.get());
            QCOMPARE(editor->boxStyle[0]->text(), QString("Rock"));
            QCOMPARE(editor->boxStyle[13]->text(), QString("Merengue"));
            editor->controlsToLevel();
            QCOMPARE(styleSettings(*level), before);
            VERIFY_OK(result, save(*level, result));
            auto stored = reread(result, number);
            QVERIFY(stored);
            QCOMPARE(styleSettings(*stored), before);
        }
        // "All" then a new accuracy is stored; "None" fails the check.
        const int number = tappingtest::suppliedLevels(db, drumstyles::topicNumber).first();
        TTaskResult result;
        auto level = reread(result, number);
        auto drill = drillOn<TMDruStyDrill>(drumstyles::topicNumber, level.get());
        auto editor = editorOn(drill.get());
        // Selecting all sets all 14 style flags, so with accuracy 5 the reread level reads
        // "11111111111111 acc5".
        editor->btnAllSelect->click();
        editor->selectRhythmAccuracy->setAccuracy(5);
        editor->controlsToLevel();
        VERIFY_OK(result, save(*level, result));
        auto stored = reread(result, number);
        QCOMPARE(styleSettings(*stored), QString("11111111111111 acc5"));
        auto drill2 = drillOn<TMDruStyDrill>(drumstyles::topicNumber, stored.get());
        auto editor2 = editorOn(drill2.get());
        QVERIFY(editor2->boxStyle[7]->isChecked());
        // The second editor is bound to the stored level, so clearing all and copying back empties
        // that level's styles in memory; it is checked, not saved.
        editor2->btnAllClear->click();
        editor2->controlsToLevel();
        QCOMPARE(stored->check(), QString("You must select at least one style!"));
    }
};

VELNOR_TEST_CLASS(DrumStylesLevelTest);
#include "tst_drumstyleslevel.moc"
