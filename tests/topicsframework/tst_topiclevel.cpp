// The topic level base: library questions written in place, the main row and sub-tables through the
// batch, identifiers from data checked against the schema, a failed write kept for the next try, and
// the validation texts.
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "support/topicprobe/testtopic.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Reads the level's library questions back from the database. A failed read appends -1, so a
// broken read makes the QCOMPARE fail instead of passing as an empty or short list.
QList<int> storedQuestions(const QSqlDatabase &db, int level)
{
    QList<int> numbers;
    TTaskResult result;
    if (!TTopicLevel::readLibraryQuestions(result, db, level, numbers))
        numbers << -1;
    return numbers;
}

// Nothing of its own to check.
class LibraryOnlyLevel : public TTopicLevel
{
public:
    // Returns whatever the test puts in checkText, so validationTexts can control what the level's
    // own check reports.
    QString check() override { return checkText; }
    QString checkText;
};

} // namespace

// All slots share one database opened in initTestCase, so rows written by one slot are still there
// for the next. Each slot uses its own level number or cleans up what it adds, such as the trigger
// in failedWriteKeepsWhatIsStillToWrite.
class TopicLevelTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, db);
        QString error;
        // The probe tables must exist before any level is written; createTables reports its reason
        // through error.
        QVERIFY2(probe::createTables(db, &error), qPrintable(error));
        // Creates three levels under topic 114. The %1 is used twice, so each level's
        // LEVEL_SEQ_NUM equals its LEVEL_DEF_NUM.
        for (int n : {1000301, 1000302, 1000303})
            VERIFY_RUN(db, QString("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                                   "values (%1, 15, 114, %1, 'L')").arg(n));
        // Only 1000301 gets a main-table row. That is why 1000302 is the level reported missing in
        // mainRowAndSubTables.
        VERIFY_RUN(db, "insert into M_PROBEINT (LEVEL_DEF_NUM, CLEF_TREBLE) values (1000301, 1)");
    }

    void libraryQuestionsWrittenInPlace()
    {
        LibraryOnlyLevel level;
        level.levelDefNum = 1000301;
        TTaskResult result;
        level.libraryQuestions = {11, 12, 13, 14, 15};
        VERIFY_OK(result, level.write(result, db, QString()));
        QCOMPARE(storedQuestions(db, 1000301), (QList<int>{11, 12, 13, 14, 15}));
        // After a successful write the stored copy matches the edited list. The later unchanged
        // write depends on this comparison to send nothing.
        QCOMPARE(level.storedLibraryQuestions, level.libraryQuestions);
        level.libraryQuestions = {15, 11};
        VERIFY_OK(result, level.write(result, db, QString()));
        QCOMPARE(storedQuestions(db, 1000301), (QList<int>{15, 11}));
        // Going from five questions to two must leave no rows beyond position 2. The old rows 3 to
        // 5 are removed, not just left in place.
        QCOMPARE(velnor::test::count(db, "select max(QUESTION_SEQ_NUM) from L_CONTENT_QUESTION where LEVEL_DEF_NUM = 1000301"), 2);
        // Growing back to five shows that rows freed by the shrink can be written again without
        // clashing.
        level.libraryQuestions = {1, 2, 3, 4, 5};
        VERIFY_OK(result, level.write(result, db, QString()));
        QCOMPARE(storedQuestions(db, 1000301), (QList<int>{1, 2, 3, 4, 5}));
        // Nothing changed: no statement, not even on a connection that is not open.
        VERIFY_OK(result, level.write(result, QSqlDatabase(), QStringLiteral("M_PROBEINT")));
    }

    void mainRowAndSubTables()
    {
        probe::Level level;
        level.levelDefNum = 1000301;
        level.clefs.bass = true;
        level.clefs.treble = false;
        level.intervals.selected = {{2, 25}};
        // Both flags are set, so the write touches the M_PROBEINT row and the interval sub-table.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_PROBEINT")));
        // A successful write clears both flags.
        QVERIFY(!level.rowModified && !level.subTablesModified);
        // The query returns CLEF_BASS itself; 1 means the bass clef was stored as true.
        QCOMPARE(velnor::test::count(db, "select CLEF_BASS from M_PROBEINT where LEVEL_DEF_NUM = 1000301"), 1);

        TTopicLevelBatch batch(db);
        // Both levels are queued so one load fetches their rows. The reads below then take their
        // values from the batch.
        batch.addLevel(1000301, 114, QStringLiteral("M_PROBEINT"));
        batch.addLevel(1000302, 114, QStringLiteral("M_PROBEINT"));
        VERIFY_OK(result, batch.load(result, false));
        probe::Level read;
        read.levelDefNum = 1000301;
        // The reads use the batch's rows, not the database, so the batch must be loaded first.
        VERIFY_OK(result, read.read(result, batch, QStringLiteral("M_PROBEINT"), TPitchRange()));
        QVERIFY(read.clefs.bass && !read.clefs.treble);
        QCOMPARE(read.intervals.selected, level.intervals.selected);

        probe::Level missing;
        missing.levelDefNum = 1000302;
        QVERIFY(!missing.read(result, batch, QStringLiteral("M_PROBEINT"), TPitchRange()));
        // Code 16 with the key in the message marks a level whose main-table row is absent.
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QStringLiteral("Topic level record missing for key 1000302"));
        // A topic without a main level table reads no row.
        result.clear();
        VERIFY_OK(result, missing.read(result, batch, QString(), TPitchRange()));

        QList<int> values;
        // An unknown field is rejected with code 15 before any row is looked at.
        QVERIFY(!TTopicLevel::subLevelRead(result, batch, 1000301, QStringLiteral("L_INTERVAL"), QStringLiteral("NOPE"), values));
        QCOMPARE(result.code, 15);
        QCOMPARE(result.message, QStringLiteral("subLevelRead: Unknown field NOPE in table L_INTERVAL."));
        // L_SCALE was not among the tables this batch loaded, so the read fails with code 7 even
        // though the field exists.
        QVERIFY(!TTopicLevel::subLevelRead(result, batch, 1000301, QStringLiteral("L_SCALE"), QStringLiteral("SCALE_NUM"), values));
        QCOMPARE(result.code, 7);
        QCOMPARE(result.message, QStringLiteral("Table name L_SCALE not found in results"));
    }

    // Each row is a name the schema check must refuse: an unknown table, SQL text after a real
    // name, and a real name in the wrong case. The last one shows the match is case-sensitive.
    void identifiersFromDataAreChecked_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("unknown table") << "M_NOWHERE";
        QTest::newRow("statement in the name") << "M_PROBEINT set CLEF_BASS = 0 --";
        QTest::newRow("lower case") << "m_probeint";
    }
    void identifiersFromDataAreChecked()
    {
        QFETCH(QString, table);
        probe::Level level;
        level.levelDefNum = 1000301;
        level.rowModified = true;
        TTaskResult result;
        QVERIFY(!level.write(result, db, table));
        QCOMPARE(result.code, 15);
        QVERIFY(result.message.startsWith(QStringLiteral("Unable to prepare update on %1 key 1000301.").arg(table)));
        // The flag stays set after the refusal, so a later write still tries the main row.
        QVERIFY(level.rowModified);
        QVERIFY(!TTopicLevel::subLevelWrite(result, db, 1000301, table, QStringLiteral("SCALE_NUM"), {1}));
        QVERIFY(!TTopicLevel::subLevelDelete(result, db, 1000301, table));
        // Field names are checked too: SQL placed in the field is refused even on a real table.
        QVERIFY(!TTopicLevel::subLevelWrite(result, db, 1000301, QStringLiteral("L_SCALE"), QStringLiteral("X) values (1, 2); --"), {1}));
    }

    // Level 1000303 is used only here, so the counts are not affected by other slots.
    void singleColumnTables()
    {
        TTaskResult result;
        VERIFY_OK(result, TTopicLevel::subLevelWrite(result, db, 1000303, QStringLiteral("L_SCALE"), QStringLiteral("SCALE_NUM"), {3, 1, 2}));
        QCOMPARE(velnor::test::count(db, "select count(*) from L_SCALE where LEVEL_DEF_NUM = 1000303"), 3);
        // An empty list clears every row for the level; it is not treated as "nothing to do".
        VERIFY_OK(result, TTopicLevel::subLevelWrite(result, db, 1000303, QStringLiteral("L_SCALE"), QStringLiteral("SCALE_NUM"), {}));
        QCOMPARE(velnor::test::count(db, "select count(*) from L_SCALE where LEVEL_DEF_NUM = 1000303"), 0);
    }

    void failedWriteKeepsWhatIsStillToWrite()
    {
        // The trigger refuses question 666 only, so the write fails partway through the library
        // questions.
        VERIFY_RUN(db, "create exception E_NO_QUESTION 'refused'");
        VERIFY_RUN(db, "create trigger TR_NO_QUESTION for L_CONTENT_QUESTION before insert as begin "
                       "if (new.QUESTION_NUM = 666) then exception E_NO_QUESTION; end");
        probe::Level level;
        level.levelDefNum = 1000302;
        level.intervals.selected = {{1, 24}};
        level.libraryQuestions = {1, 666};
        level.subTablesModified = true;
        TTaskResult result;
        QVERIFY(!level.write(result, db, QString()));
        // The sub-table flag stays set, so the interval rows will be written on the next attempt.
        QVERIFY(level.subTablesModified);
        // The stored copy is not updated on failure, so the next write sends the whole list again.
        QVERIFY(level.storedLibraryQuestions.isEmpty());
        // No interval row remains after the failed write.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_INTERVAL where LEVEL_DEF_NUM = 1000302"), 0);
        level.libraryQuestions = {1, 2};
        result.clear();
        // With 666 replaced, the retry succeeds and the interval row that was still pending is
        // written.
        VERIFY_OK(result, level.write(result, db, QString()));
        QCOMPARE(velnor::test::count(db, "select count(*) from L_INTERVAL where LEVEL_DEF_NUM = 1000302"), 1);
        // Dropped so that later slots sharing the database can insert any question.
        VERIFY_RUN(db, "drop trigger TR_NO_QUESTION");
    }

    void validationTexts()
    {
        LibraryOnlyLevel level;
        level.checkText = "Settings!";
        // With no library-question requirement in force, the level's own check text is returned.
        QCOMPARE(level.checkLibraryQuestions(true), QStringLiteral("Settings!"));
        level.useContentPercentage = 100;
        // At 100 percent with no questions, the missing-question message replaces the level's own
        // text.
        QCOMPARE(level.checkLibraryQuestions(true), QStringLiteral("You must specify at least one library question."));
        // Passing false gives no text, even though checkText is still set.
        QVERIFY(level.checkLibraryQuestions(false).isEmpty());
        level.useContentPercentage = 0;
        level.checkText.clear();
        QVERIFY(level.checkLibraryQuestions(true).isEmpty());
        TTopicLevel base;
        // The base class returns this reminder; every real level is expected to override check.
        QCOMPARE(base.check(), QStringLiteral("TopicLevel.check has not been overridden"));

        level.validationText = "From the read";
        QCOMPARE(level.errorText(), QStringLiteral("From the read"));
        level.startNoteRange.parseError = "Invalid range type 'X'";
        // A parse error in the start-note range takes precedence over validationText.
        QCOMPARE(level.errorText(), QStringLiteral("Invalid range type 'X'"));
    }

    // Only a level whose range type is vocal takes the user's range; the three other types keep C4
    // to C6.
    void vocalRangeOnlyForVocalLevels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("takesUsersRange");
        QTest::newRow("unused") << int(TPitchRange::rtUnused) << false;
        QTest::newRow("default") << int(TPitchRange::rtDefault) << false;
        QTest::newRow("vocal") << int(TPitchRange::rtVocal) << true;
        QTest::newRow("custom") << int(TPitchRange::rtCustom) << false;
    }
    void vocalRangeOnlyForVocalLevels()
    {
        QFETCH(int, type);
        QFETCH(bool, takesUsersRange);
        TTopicLevel level;
        level.startNoteRange.range = TPitchRange(TPitch(TNoteNameClass::nnC, 4), TPitch(TNoteNameClass::nnC, 6), type);
        const TPitchRange user(TPitch(TNoteNameClass::nnG, 4), TPitch(TNoteNameClass::nnE, 6), TPitchRange::rtVocal);
        level.setVocalRange(user);
        QCOMPARE(level.startNoteRange.range == user, takesUsersRange);
        // The range type never changes. In the vocal row the user's range is vocal too, so
        // equality still holds.
        QCOMPARE(level.startNoteRange.range.rangeType, type);
    }

    void levelLists()
    {
        TTopicLevelList list;
        auto *a = new TTopicLevel;
        a->levelDefNum = 4;
        auto *b = new TTopicLevel;
        b->levelDefNum = 9;
        list.append(a);
        list.append(b);
        // The result is the position in the list, not the level number: 9 sits at index 1.
        QCOMPARE(TTopicLevel::indexOfLevel(list, 9), 1);
        QCOMPARE(TTopicLevel::indexOfLevel(list, 5), -1);
        QVERIFY(!TTopicLevel::anyModified(list));
        b->libraryQuestions = {1};
        // A library question list that differs from the (empty) stored copy is enough to count the
        // level as modified.
        QVERIFY(TTopicLevel::anyModified(list));
    }
};
VELNOR_TEST_CLASS(TopicLevelTest);

#include "tst_topiclevel.moc"
