// A topic registered by a library, end to end on the embedded database: its levels load through one
// level batch, its drill makes questions through the drill base, checks, retries and counts answers,
// and its level's blocks are read, written, copied and checked; custom levels, run entries and
// library-question sets; trying a level out.
#include "httpibase/driver.h"
#include "database/topiclevelbatch.h"
#include "support/topicprobe/testtopic.h"
#include "records/curriculum/syllabus.h"
#include "records/user.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/topicmanager.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Installed for every drill through the hook factory in initTestCase, with the drill as its
// parent. generateQuestion counts each call in generated and returns error, which no test here
// sets, so every library question it is asked for succeeds. Answers always check as correct (an
// empty string), and it builds no result page.
class LibraryHandler : public TLibraryQuestionHandler
{
public:
    explicit LibraryHandler(QObject *parent) : TLibraryQuestionHandler(parent) {}
    QString generateQuestion() override
    {
        ++generated;
        return error;
    }
    QString drillInfo() override { return QStringLiteral("library question"); }
    QString isAnswerCorrect() override { return QString(); }
    IDrillResultPage *buildResultForm(QWidget *) override { return nullptr; }
    int generated = 0;
    QString error;
};

// A syllabus level of the probe topic with its main row and sub-table rows.
bool addLevel(const QSqlDatabase &db, int number, int sequence, bool testOnly = false)
{
    // Each call writes one complete level of topic 114 in syllabus 15. There is the G_LEVEL row
    // named from the sequence (sequence 101 gives 'Level 101') and a description holding a
    // duration placeholder. The M_PROBEINT row turns on treble and bass clefs and two
    // key-signature flags and sets a custom 'C' range from O4C to O6C. Intervals 24 in group 1 and
    // 42 in group 2 are stored, along with two keys, one controller row and library question 77.
    const QStringList statements{
        QString("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME, LEVEL_DESC, TEST_ONLY) "
                "values (%1, 15, 114, %2, 'Level %2', 'Count [[duration=4 plural]]', %3)")
            .arg(number).arg(sequence).arg(testOnly ? 1 : 0),
        QString("insert into M_PROBEINT (LEVEL_DEF_NUM, CLEF_TREBLE, CLEF_BASS, SHOW_KEY_SIGNATURE, KEY_SHARP_0, KEY_FLAT_2, "
                "RANGE, RANGE_START, RANGE_FINISH) values (%1, 1, 1, 1, 1, 1, 'C', 'O4C', 'O6C')").arg(number),
        QString("insert into L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) values (%1, 1, 24)").arg(number),
        QString("insert into L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) values (%1, 2, 42)").arg(number),
        QString("insert into L_KEY (LEVEL_DEF_NUM, TONALITY, ACCIDENTALS, SHARPS) values (%1, 2, 1, 1)").arg(number),
        QString("insert into L_KEY (LEVEL_DEF_NUM, TONALITY, ACCIDENTALS, SHARPS) values (%1, 1, 2, 0)").arg(number),
        QString("insert into L_CONTROLLER (LEVEL_DEF_NUM, DEFAULT_CONTROLLER, PIANO_CONTROLLER, GUITAR_CONTROLLER) "
                "values (%1, 1, 1, 1)").arg(number),
        QString("insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (%1, 1, 77)").arg(number)};
    // Stops at the first statement that fails and returns false. Rows already inserted are left in
    // place, and the caller's QVERIFY ends the setup.
    for (const QString &sql : statements)
        if (!velnor::test::run(db, sql))
            return false;
    return true;
}

} // namespace

// The slots run in declaration order and share one database, one topic manager and the four
// syllabus rows. Later slots therefore see the rows that earlier slots add or rewrite, such as the
// resaved level 1000102.
class DrillLevelsTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;
    TTopicManager manager;
    // Four heap-allocated G_LEVEL rows read in initTestCase. Several slots hand this same list to
    // a drill, and one appends its pointers to a syllabus list that is first marked non-owning.
    TLevelList syllabusLevels;

    // Relies on topic 114 being registered so that createDrill returns a probe drill; the
    // static_cast does no check. The drill is pointed at the shared database before use, and the
    // unique_ptr deletes it when the slot ends.
    std::unique_ptr<probe::Drill> newDrill()
    {
        std::unique_ptr<probe::Drill> drill(static_cast<probe::Drill *>(manager.createDrill(114, nullptr)));
        drill->database = db;
        return drill;
    }

private slots:
    // Order matters here. The probe tables must exist before the levels are inserted, and the
    // manager must be loaded before any drill is created. The hook factory is installed last, so
    // drills made from now on get a LibraryHandler.
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, db);
        QString error;
        QVERIFY2(probe::createTables(db, &error), qPrintable(error));
        QVERIFY(addLevel(db, 1000101, 101));
        QVERIFY(addLevel(db, 1000102, 102));
        QVERIFY(addLevel(db, 1000103, 103, true));
        QVERIFY(addLevel(db, 1000104, 104));
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        for (int number : {1000101, 1000102, 1000103, 1000104}) {
            auto *level = new TLevel;
            // Reads only the G_LEVEL row of each level, not its topic tables. Those are read later
            // by each drill in one batch.
            VERIFY_OK(result, level->readByNumber(result, db, number, false));
            syllabusLevels.append(level);
        }
        frameworkhooks::setLibraryHandlerFactory([](TDrill *drill) { return new LibraryHandler(drill); });
    }

    void levelsLoadThroughOneBatch()
    {
        auto drill = newDrill();
        drill->setLevels(syllabusLevels);
        // Takes the select counter before reading, so the difference measures only this one
        // readTopicLevel call over all four levels.
        const int selectsBefore = THttpIBase::topicLevelSelectCount();
        TTaskResult result;
        VERIFY_OK(result, drill->readTopicLevel(result, db));
        // One select per table for all four levels: the main table and three sub-tables, plus the
        // library questions.
        QCOMPARE(THttpIBase::topicLevelSelectCount() - selectsBefore, 5);
        // All four levels are kept, including test-only 1000103, because setLevels takes the list
        // as given. The list is owned by the drill and starts on the first level.
        QCOMPARE(drill->topicLevels.size(), 4);
        QCOMPARE(drill->currentLevelIndex, 0);
        QVERIFY(drill->topicLevels.owning);
        auto *level = static_cast<probe::Level *>(drill->currentLevel());
        QCOMPARE(level->levelDefNum, 1000101);
        QCOMPARE(level->levelName, QStringLiteral("Level 101"));
        QCOMPARE(level->topicNum, 114);
        QVERIFY(level->clefs.treble && level->clefs.bass && !level->clefs.alto);
        QVERIFY(level->keySignatures.sharps[0] && level->keySignatures.flats[2] && !level->keySignatures.flats[1]);
        // The stored range type 'C' with O4C and O6C reads as a custom range, and both pitches
        // parse with no error.
        QCOMPARE(level->startNoteRange.range.rangeType, int(TPitchRange::rtCustom));
        QVERIFY(level->startNoteRange.parseError.isEmpty());
        QCOMPARE(level->intervals.selected, (QList<TLevelIntervalGroup::Pair>{{1, 24}, {2, 42}}));
        // Keys read back sorted: the major key before the minor one.
        QCOMPARE(level->keys.keys.first().keyTonality, TTonalityClass::tonMajor);
        QVERIFY(level->controllers.enabled[0] && level->controllers.enabled[1] && !level->controllers.enabled[2]);
        QCOMPARE(level->controllers.defaultController, 1);
        QCOMPARE(level->libraryQuestions, QList<int>{77});
        QCOMPARE(level->storedLibraryQuestions, QList<int>{77});
        QVERIFY(level->validationText.isEmpty());
        // A level that has just been read reports no changes, so saveLevel would have nothing to
        // write for it.
        QVERIFY(!level->isModified());

        QVERIFY(drill->hasNextLevel());
        QVERIFY(!drill->hasPreviousLevel());
        // Jumping to the last level leaves nothing after it. previousLevel then steps back onto
        // the test-only level, which is in the list.
        drill->setCurrentLevelByNum(1000104);
        QCOMPARE(drill->currentLevelNum(), 1000104);
        QVERIFY(!drill->hasNextLevel());
        drill->previousLevel();
        QCOMPARE(drill->currentLevelNum(), 1000103);
        // An unknown level number leaves the current level where it was instead of clearing it.
        drill->setCurrentLevelByNum(4242);
        QCOMPARE(drill->currentLevelNum(), 1000103);
        QVERIFY(drill->hasLevel(1000102));
        // The same placeholder renders with US rhythm names by default and with British names once
        // rhythmUSFlag is off. An index outside the list gives an empty description.
        QCOMPARE(drill->levelDescription(0), QStringLiteral("Count quarter notes"));
        drill->options.rhythmUSFlag = false;
        QCOMPARE(drill->levelDescription(0), QStringLiteral("Count crotchets"));
        QVERIFY(drill->levelDescription(-1).isEmpty());
    }

    void questionCycle()
    {
        auto drill = newDrill();
        // A class with USE_GUITAR off decides which of the level's controllers the drill may
        // offer.
        auto cls = QSharedPointer<TClass>::create();
        cls->USE_GUITAR = false;
        drill->setClass(cls);
        drill->setLevels(syllabusLevels);
        TTaskResult result;
        VERIFY_OK(result, drill->readTopicLevel(result, db));
        VERIFY_OK(result, drill->newQuestion(result));
        // The question uses one of the two intervals stored for level 1000101, and clef 0 or 1,
        // which are the treble and bass clefs turned on for it.
        QVERIFY(drill->questionInterval == 24 || drill->questionInterval == 42);
        QVERIFY(drill->questionClef == 0 || drill->questionClef == 1);
        // The class has no guitar: the keyboard is left and becomes the default.
        QCOMPARE(drill->controllers.defaultController, 0);
        QCOMPARE(drill->controllerText, QStringLiteral("keyboard"));

        // Picks the other stored interval so that the first answer is always wrong.
        drill->answer = drill->questionInterval == 24 ? 42 : 24;
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QVERIFY(drill->answerMessage.isEmpty());
        QVERIFY(drill->canRetry());
        // After the wrong answer, a retry is allowed. Answering the question's own interval then
        // checks as correct.
        drill->beginRetry();
        drill->answer = drill->questionInterval;
        drill->checkAnswer();
        QVERIFY(drill->correct);
        // One countAnswer after the retry records one question and one correct answer, so the
        // wrong first try is not counted on its own.
        drill->countAnswer();
        QCOMPARE(drill->score.questions, 1);
        QCOMPARE(drill->score.correct, 1);
        QVERIFY(drill->drillInfo().startsWith(QStringLiteral("Question: Identify this interval - Answer: ")));

        // A level without intervals cannot make a question.
        static_cast<probe::Level *>(drill->currentLevel())->intervals.selected.clear();
        QVERIFY(!drill->newQuestion(result));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QStringLiteral("Drill.generateQuestion: Unable to choose an interval."));
    }

    void syllabusLevelsForThePractice()
    {
        TSyllabus syllabus;
        syllabus.SYLLABUS_NUM = 15;
        syllabus.SYLLABUS_NAME = "Default";
        // The syllabus makes its level list for topic 114 through the manager. It is marked
        // non-owning before the shared rows are added, because syllabusLevels still holds them.
        TLevelList *list = syllabus.ensureTopicLevels(114, &manager);
        QVERIFY(list);
        list->owning = false;
        for (TLevel *level : syllabusLevels)
            list->append(level);
        auto drill = newDrill();
        drill->setSyllabus(syllabus);
        QCOMPARE(drill->syllabusNum, 15);
        auto user = QSharedPointer<TUser>::create();
        // Progress for syllabus 15, topic 114 points at level 1000104, and the class's own level
        // below is 1000102.
        user->progress[15][114] = 1000104;
        drill->setUser(user);
        auto cls = QSharedPointer<TClass>::create();
        cls->classLevels.append(new TClassLevel);
        cls->classLevels.items.last()->TOPIC_NUM = 114;
        cls->classLevels.items.last()->SYLLABUS_NUM = 15;
        cls->classLevels.items.last()->LEVEL_DEF_NUM = 1000102;
        drill->setClass(cls);
        // From the class's level on, without the test-only level.
        QCOMPARE(drill->loadSyllabusLevels(syllabus), 1);
        QCOMPARE(drill->levels.size(), 2);
        QVERIFY(!drill->levels.owning);
        user->progress[15][114] = 1000101;
        QCOMPARE(drill->loadSyllabusLevels(syllabus), 0);
        TSyllabus empty;
        // An empty syllabus yields no levels and index 0. Reading levels afterwards leaves the
        // drill with no current level (-1).
        QCOMPARE(drill->loadSyllabusLevels(empty), 0);
        QVERIFY(drill->levels.isEmpty());
        TTaskResult result;
        VERIFY_OK(result, drill->readTopicLevel(result, db));
        QCOMPARE(drill->currentLevelIndex, -1);
    }

    void savingCopyingAndChecking()
    {
        auto drill = newDrill();
        // Copies row 1000102 by value. An empty string from readSingleLevel means the level and
        // its sub-tables were read.
        TLevel single = *syllabusLevels.at(1);
        QVERIFY(drill->readSingleLevel(db, single).isEmpty());
        auto *level = static_cast<probe::Level *>(drill->currentLevel());
        level->clefs.alto = true;
        level->keySignatures.sharps[3] = true;
        level->startNoteRange.startFixed = true;
        level->startNoteRange.start = TPitch(TNoteNameClass::nnG, 4);
        level->intervals.selected = {{3, 31}};
        level->keys.keys = {TKey(TTonalityClass::tonMajor, 3, true)};
        level->controllers.setEnabled(TLevelControllers::Solfege, true);
        level->libraryQuestions = {5, 6, 7};
        // Both flags are set so that saveLevel writes the main row and the sub-tables. The save
        // clears them, which isModified confirms.
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, drill->saveLevel(result, db));
        QVERIFY(!level->isModified());
        // The three library questions replace the single question 77 that addLevel stored for this
        // level.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CONTENT_QUESTION where LEVEL_DEF_NUM = 1000102"), 3);

        // The level number 1000105 gets a copy of the level's settings.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000105, 15, 114, 105, 'Copy')");
        VERIFY_OK(result, TTopicLevel::copyLevel(result, 1000102, 1000105, db));
        TLevel copyRow;
        VERIFY_OK(result, copyRow.readByNumber(result, db, 1000105, false));
        auto reader = newDrill();
        // A separate drill reads the copy, so the checks below see only what was written to the
        // database, not values still held in memory.
        QVERIFY(reader->readSingleLevel(db, copyRow).isEmpty());
        auto *copy = static_cast<probe::Level *>(reader->currentLevel());
        QVERIFY(copy->clefs.alto && copy->clefs.treble);
        QVERIFY(copy->keySignatures.sharps[3]);
        QVERIFY(copy->startNoteRange.startFixed);
        QCOMPARE(copy->startNoteRange.start, TPitch(TNoteNameClass::nnG, 4));
        QCOMPARE(copy->intervals.selected, (QList<TLevelIntervalGroup::Pair>{{3, 31}}));
        QCOMPARE(copy->keys.keys, (TKeyList{TKey(TTonalityClass::tonMajor, 3, true)}));
        QVERIFY(copy->controllers.enabled[TLevelControllers::Solfege]);
        QCOMPARE(copy->libraryQuestions, (QList<int>{5, 6, 7}));
        // Copying again replaces what the copy held.
        VERIFY_OK(result, TTopicLevel::copyLevel(result, 1000101, 1000105, db));
        // Level 1000101 still holds its two stored intervals. After the second copy, level 1000105
        // has exactly those two rows, and the earlier {3, 31} row is gone.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_INTERVAL where LEVEL_DEF_NUM = 1000105"), 2);

        // Checks: the level's own, then the library questions.
        copy->clefs = TLevelClefs();
        copy->clefs.treble = false;
        QCOMPARE(copy->checkLibraryQuestions(true), QStringLiteral("You must select at least one clef!"));
        // The clef error above came back while library questions were set. With the content share
        // at 100 and the list now empty, the library-question message comes back instead, although
        // no clef is selected yet. Passing false gives no message.
        copy->useContentPercentage = 100;
        copy->libraryQuestions.clear();
        QCOMPARE(copy->checkLibraryQuestions(true), QStringLiteral("You must specify at least one library question."));
        QVERIFY(copy->checkLibraryQuestions(false).isEmpty());
    }

    void userLevelSavesTheUsersOptions()
    {
        // The level belongs to user 1000201 through USER_NUM, and that user points at
        // drill-options row 15.
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, DRILL_OPTIONS_NUM) values (1000201, 'Own', 15)");
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, USER_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000110, 15, 1000201, 114, 1, 'Mine')");
        VERIFY_RUN(db, "insert into M_PROBEINT (LEVEL_DEF_NUM, CLEF_TREBLE) values (1000110, 1)");
        TLevel own;
        TTaskResult result;
        VERIFY_OK(result, own.readByNumber(result, db, 1000110, false));
        auto drill = newDrill();
        // Reading a user's own level switches the drill to custom practice and takes the user's
        // drill-options number.
        drill->readUserLevel(own);
        QVERIFY(drill->customPractice);
        QCOMPARE(drill->options.drillOptionsNum, 15);
        drill->options.instrumentNumber = 41;
        drill->options.rowModified = true;
        // With only the options row marked modified, saveLevel writes INSTRUMENT_NUMBER 41 into
        // options row 15. Here count returns the selected column's value, not a row count.
        VERIFY_OK(result, drill->saveLevel(result, db));
        QCOMPARE(velnor::test::count(db, "select INSTRUMENT_NUMBER from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = 15"), 41);
    }

    void failuresOfReading()
    {
        TTaskResult result;
        // A topic the manager cannot make levels for.
        TDrill stranger(nullptr);
        stranger.setManager(&manager);
        stranger.setLevels(syllabusLevels);
        QVERIFY(!stranger.readTopicLevel(result, db));
        QCOMPARE(result.code, 3);
        QCOMPARE(result.message, QStringLiteral("readTopicLevel: Unregistered topic "));

        // A level without its main row.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000120, 15, 114, 120, 'Bare')");
        TLevel bare;
        VERIFY_OK(result, bare.readByNumber(result, db, 1000120, false));
        auto drill = newDrill();
        QCOMPARE(drill->readSingleLevel(db, bare), QStringLiteral("Topic level record missing for key 1000120"));
    }

    void customLevelsAndRunEntries()
    {
        auto drill = newDrill();
        drill->setLevels(syllabusLevels);
        TTaskResult result;
        VERIFY_OK(result, drill->readTopicLevel(result, db));
        // Switches to the manager's custom level for topic 114, which the drill does not own. With
        // that single level there is no next or previous level, and nextLevel stays on index 0.
        drill->useCustomLevel();
        QVERIFY(drill->customPractice);
        QVERIFY(!drill->topicLevels.owning);
        QCOMPARE(drill->currentLevel(), manager.customLevel(114));
        QVERIFY(!drill->hasNextLevel() && !drill->hasPreviousLevel());
        drill->nextLevel();
        QCOMPARE(drill->currentLevelIndex, 0);
        VERIFY_OK(result, drill->newQuestion(result));
        bool up = false;
        // A custom level gives no advice to move up or down a level.
        QVERIFY(!drill->levelChangeAdvice(up));

        // A course entry's level: the drill does not own it.
        probe::Level entryLevel;
        entryLevel.useContentPercentage = 30;
        entryLevel.runLibraryQuestions = {9};
        // An empty run list clears the level's run questions and keeps its content share of 30.
        drill->useTopicLevel(&entryLevel, {});
        QVERIFY(entryLevel.runLibraryQuestions.isEmpty());
        QCOMPARE(entryLevel.useContentPercentage, 30);
        // A non-empty run list forces the share to 100 and turns off random order, so the entries
        // are asked in the listed order.
        drill->useTopicLevel(&entryLevel, {12, 0, 15});
        QCOMPARE(entryLevel.useContentPercentage, 100);
        QVERIFY(!entryLevel.randomLibraryOrder);
        // Asked in turn by the questions counted: library, the topic's own, library, then 12 again.
        QList<bool> asked;
        for (int i = 0; i < 4; ++i) {
            asked << drill->chooseLibraryQuestion();
            QCOMPARE(drill->libraryQuestionCurrent, asked.last());
            // score.questions is advanced by hand, without countAnswer, because each call picks
            // its entry from that count. Entry 0 means the topic's own question.
            ++drill->score.questions;
        }
        QCOMPARE(asked, (QList<bool>{true, false, true, true}));
        QVERIFY(drill->libraryQuestion);
        // Dropping the levels also resets the current index to -1.
        drill->clearTopicLevels();
        QCOMPARE(drill->currentLevelIndex, -1);

        // Library questions alone build an owned custom level whose run list is {4, 5}. That level
        // passes the library check without a flag and can make a question.
        drill->useLibraryQuestions({4, 5});
        QVERIFY(drill->customPractice);
        QVERIFY(drill->topicLevels.owning);
        QCOMPARE(drill->currentLevel()->runLibraryQuestions, (QList<int>{4, 5}));
        QVERIFY(drill->currentLevel()->checkLibraryQuestions(false).isEmpty());
        VERIFY_OK(result, drill->newQuestion(result));
    }

    void libraryShare_data()
    {
        QTest::addColumn<int>("percentage");
        QTest::addColumn<bool>("withQuestions");
        QTest::addColumn<bool>("customTopic");
        QTest::addColumn<int>("expectedLibrary"); // of 20 questions
        // A share of 100 with questions gives 20 of 20, and a share of 0 gives none. Without
        // library questions even 100 gives none. A custom topic takes a library question every
        // time, even at 10.
        QTest::newRow("all") << 100 << true << false << 20;
        QTest::newRow("none") << 0 << true << false << 0;
        QTest::newRow("no questions") << 100 << false << false << 0;
        QTest::newRow("custom topic") << 10 << true << true << 20;
    }
    void libraryShare()
    {
        QFETCH(int, percentage);
        QFETCH(bool, withQuestions);
        QFETCH(bool, customTopic);
        QFETCH(int, expectedLibrary);
        auto drill = newDrill();
        probe::Level level;
        level.useContentPercentage = percentage;
        if (withQuestions)
            level.libraryQuestions = {1, 2};
        drill->useTopicLevel(&level, {});
        // The registered topic's CUSTOM_TOPIC flag is global. It is restored before QCOMPARE, so a
        // failing row cannot leave the changed flag for later rows and slots.
        const bool wasCustom = probe::registered().CUSTOM_TOPIC;
        probe::registered().CUSTOM_TOPIC = customTopic;
        int library = 0;
        for (int i = 0; i < 20; ++i)
            library += drill->chooseLibraryQuestion() ? 1 : 0;
        probe::registered().CUSTOM_TOPIC = wasCustom;
        QCOMPARE(library, expectedLibrary);
    }

    void tryingALevelOut()
    {
        auto drill = newDrill();
        probe::Level level;
        level.topicNum = 114;
        // A level of topic 114 with no intervals, so every attempt to make a question fails.
        drill->useTopicLevel(&level, {});
        TTaskResult result;
        // The name passed in is placed into the user-facing message. Code 16 matches the failure
        // that newQuestion reports.
        QVERIFY(!drill->checkQuestionGeneration(result, QStringLiteral("Theorant")));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QStringLiteral("Theorant is having problems reliably generating a question with the "
                                                "settings that you have applied in this topic.\n\nYou may need to "
                                                "adjust the settings."));
        // Five tries with the same failure report it once.
        QCOMPARE(result.details, QStringLiteral("Drill.generateQuestion: Unable to choose an interval."));
        // The drill's own counter shows five attempts before checkQuestionGeneration gave up.
        QCOMPARE(drill->generated, 5);

        level.intervals.selected = {{1, 24}};
        result.clear();
        VERIFY_OK(result, drill->checkQuestionGeneration(result, QStringLiteral("Theorant")));
        // With topic number 157, the check passes without attempting a question at all, even with
        // no intervals.
        level.topicNum = 157;
        level.intervals.selected.clear();
        const int before = drill->generated;
        VERIFY_OK(result, drill->checkQuestionGeneration(result, QStringLiteral("Theorant")));
        QCOMPARE(drill->generated, before);
        // Topic number 247 takes the failure path again, and its message ends with advice about
        // rhythm difficulty.
        level.topicNum = 247;
        QVERIFY(!drill->checkQuestionGeneration(result, QStringLiteral("Theorant")));
        QVERIFY(result.message.endsWith(QStringLiteral("- Increasing the 'Rhythm Difficulty' setting for the selected meters.")));
    }
};
VELNOR_TEST_CLASS(DrillLevelsTest);

#include "tst_drilllevels.moc"
