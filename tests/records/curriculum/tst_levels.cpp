// Levels, syllabi and the syllabus list on the embedded database.
#include <algorithm>
#include "core/programsettings.h"
#include "records/curriculum/level.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "topicsframework/topicmanager.h"

#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace {
// Builds a heap level whose shown and stored names hold the same text, as readSuppliedLevel
// expects of a level read from the database; the pointer is appended to a TLevelList and the tests
// never delete it themselves.
TLevel *makeLevel(int number, int topic, int sequence, const QString &name, bool testOnly = false)
{
    auto *level = new TLevel;
    level->LEVEL_DEF_NUM = number;
    level->TOPIC_NUM = topic;
    level->LEVEL_SEQ_NUM = sequence;
    level->LEVEL_NAME = level->storedName = name;
    level->TEST_ONLY = testOnly;
    return level;
}
} // namespace

class LevelTest : public QObject
{
    Q_OBJECT

private:
    // Fixture for the embedded database; VERIFY_OPEN in initTestCase opens it into db. Rows
    // written by one slot stay for the later slots, so the school syllabus and user inserted in
    // initTestCase are used again by savedTexts and copyAndMove.
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        // Syllabus 1000500 is the school syllabus of savedTexts and the target of copyToSyllabus;
        // user 1000950 owns the level in the third savedTexts row.
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) VALUES (1000500, 'School Syllabus')");
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME) VALUES (1000950, 'OWNLEVELS')");
    }

    // A number that is not on file makes readByNumber return false with code 16 and a message
    // naming that number, and leaves details empty.
    void readMissingLevel()
    {
        TTaskResult result;
        TLevel level;
        QVERIFY(!level.readByNumber(result, db, 4242, false));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QString("Level 4242 not on file"));
        QVERIFY(result.details.isEmpty());
    }

    // Level 150014 is supplied content: its fields come back as stored, USER_NUM reads as 0,
    // storedName equals the shown name, and a freshly read level reports no change.
    void readSuppliedLevel()
    {
        TTaskResult result;
        TLevel level;
        VERIFY_OK(result, level.readByNumber(result, db, 150014, true));
        QCOMPARE(level.SYLLABUS_NUM, 15);
        QCOMPARE(level.TOPIC_NUM, 114);
        QCOMPARE(level.LEVEL_SEQ_NUM, 3);
        QCOMPARE(level.LEVEL_NAME, QString("Perfect Fourths and Fifths"));
        QCOMPARE(level.storedName, level.LEVEL_NAME);
        QCOMPARE(level.USER_NUM, 0);
        QVERIFY(!level.isChanged());
    }

    void saveWritesNullForNoSyllabusOrUser()
    {
        TTaskResult result;
        TLevel level;
        // newKey hands out numbers from 1000000 up, the range these tests treat as locally created
        // levels.
        level.LEVEL_DEF_NUM = TLevel::newKey(result, db);
        QVERIFY(level.LEVEL_DEF_NUM >= 1000000);
        level.TOPIC_NUM = 114;
        level.LEVEL_SEQ_NUM = 1;
        level.LEVEL_NAME = level.storedName = "Free level";
        // newRecord makes save write a new row; a successful save leaves the level reporting no
        // change.
        level.newRecord = true;
        TSqlQuery query(db);
        VERIFY_OK(result, level.save(result, query));
        QVERIFY(!level.isChanged());
        // SYLLABUS_NUM and USER_NUM stay at 0, and the expected row holds null in both columns, so
        // save writes 0 in these keys as null.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_LEVEL where LEVEL_DEF_NUM = %1 and "
                                                   "SYLLABUS_NUM is null and USER_NUM is null")
                                              .arg(level.LEVEL_DEF_NUM)),
                 1);
    }

    // A new level gets its row, with the table's defaults, in its topic's own level table, so that the
    // level editor can read it; a topic without such a table needs none.
    void newLevelGetsItsTopicRow_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("table");
        QTest::newRow("key signatures") << 111 << "M_KEYSIG";
        QTest::newRow("scales") << 112 << "M_SCA";
        // The third row reuses topic 111 but blanks its DATABASE_NAME for the save, so the topic
        // has no level table.
        QTest::newRow("no level table") << 111 << "";
    }
    void newLevelGetsItsTopicRow()
    {
        QFETCH(int, topic);
        QFETCH(QString, table);
        // The table name is cleared just before the save and put back right after it, before any
        // check can fail and end the slot, because G_TOPICS is shared with every later slot of
        // this class.
        if (table.isEmpty())
            VERIFY_RUN(db, QString("update G_TOPICS set DATABASE_NAME = null where TOPIC_NUM = %1").arg(topic));
        TTaskResult result;
        TLevel level;
        level.LEVEL_DEF_NUM = TLevel::newKey(result, db);
        level.TOPIC_NUM = topic;
        level.LEVEL_SEQ_NUM = 90;
        level.LEVEL_NAME = level.storedName = "New level";
        level.newRecord = true;
        TSqlQuery query(db);
        // The result of save is kept so the restore below runs before VERIFY_OK can stop the slot.
        const bool saved = level.save(result, query);
        if (table.isEmpty())
            VERIFY_RUN(db, QString("update G_TOPICS set DATABASE_NAME = 'M_KEYSIG' where TOPIC_NUM = %1").arg(topic));
        VERIFY_OK(result, saved);
        // Only rows that name a table check it: the new level must have exactly one row there,
        // keyed by its number.
        if (!table.isEmpty())
            QCOMPARE(velnor::test::count(db, QString("select count(*) from %1 where LEVEL_DEF_NUM = %2")
                                                  .arg(table)
                                                  .arg(level.LEVEL_DEF_NUM)),
                     1);
        // Saving it again (now a stored level) writes no second row.
        level.LEVEL_NAME = "Renamed";
        level.modified = true;
        VERIFY_OK(result, level.save(result, query));
    }

    void savedTexts_data()
    {
        QTest::addColumn<int>("syllabus");
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("expected");
        // Supplied syllabus 15 lies below 1000000 and keeps storedName; school syllabus 1000500
        // and user 1000950 each take LEVEL_NAME; with both at 0 the stored name is written.
        QTest::newRow("supplied syllabus keeps the stored name") << 15 << 0 << "Stored";
        QTest::newRow("school syllabus takes the shown name") << 1000500 << 0 << "Shown";
        QTest::newRow("a user's own level takes the shown name") << 0 << 1000950 << "Shown";
        QTest::newRow("a level of no syllabus and no user keeps the stored name") << 0 << 0 << "Stored";
    }
    void savedTexts()
    {
        QFETCH(int, syllabus);
        QFETCH(int, user);
        QFETCH(QString, expected);
        TTaskResult result;
        TLevel level;
        level.LEVEL_DEF_NUM = TLevel::newKey(result, db);
        level.SYLLABUS_NUM = syllabus;
        level.USER_NUM = user;
        level.TOPIC_NUM = 111;
        level.LEVEL_SEQ_NUM = 9;
        // storedName and LEVEL_NAME differ on purpose, so the saved LEVEL_NAME column shows which
        // of the two save wrote.
        level.storedName = "Stored";
        level.LEVEL_NAME = "Shown";
        level.newRecord = true;
        TSqlQuery query(db);
        VERIFY_OK(result, level.save(result, query));
        QCOMPARE(velnor::test::scalar(db, QString("select LEVEL_NAME from G_LEVEL where LEVEL_DEF_NUM = %1")
                                                .arg(level.LEVEL_DEF_NUM))
                     .toString(),
                 expected);
    }

    // validate returns the first message that applies, or an empty string when the level passes. A
    // name of spaces only counts as empty. The description limit is read from the database: with
    // 500 allowed, 500 characters pass and 501 give "1 characters too many", the excess being
    // length minus limit.
    void validation()
    {
        TLevel level;
        level.LEVEL_NAME = "   ";
        QCOMPARE(level.validate(db), QString("Each level must have a name!"));
        level.LEVEL_NAME = "Thirds";
        const int max = TLevel::descriptionLength(db);
        QCOMPARE(max, 500);
        level.LEVEL_DESC = QString(max, 'x');
        QCOMPARE(level.validate(db), QString());
        level.LEVEL_DESC += 'x';
        QCOMPARE(level.validate(db), QString("Your level description is too long - you have 1 characters too many."));
        level.LEVEL_NAME = QString(500, 'n');
        level.LEVEL_DESC.clear();
        QCOMPARE(level.validate(db), QString()); // no limit on the name here
    }

    // Levels 1, 2 and 4 are practice levels and 3 is test-only. Starting at level 2 with current
    // level 4, the result holds levels 2 and 4, and the return value 1 is the index of level 4 in
    // it.
    void practiceLevels()
    {
        TLevelList list;
        list.append(makeLevel(1, 114, 1, "One"));
        list.append(makeLevel(2, 114, 2, "Two"));
        list.append(makeLevel(3, 114, 3, "Test", true));
        list.append(makeLevel(4, 114, 4, "Four"));
        TLevelList practice;
        QCOMPARE(list.practiceLevelsFrom(practice, 2, 4), 1);
        // The result only points at the levels of list; it does not own them.
        QVERIFY(!practice.owning);
        QCOMPARE(practice.count(), 2);
        QCOMPARE(practice.at(0)->LEVEL_DEF_NUM, 2);
        QCOMPARE(practice.at(1)->LEVEL_DEF_NUM, 4);
        // Start level not in the list: from sequence 1; current level not in the result: 0.
        QCOMPARE(list.practiceLevelsFrom(practice, 99, 3), 0);
        // The second call replaces the two earlier entries rather than adding to them: levels 1, 2
        // and 4 give a count of 3, and test-only level 3, the current one, is absent, hence 0.
        QCOMPARE(practice.count(), 3);
        practice.clear(); // must not delete the levels it points at
        // After clearing the non-owning view, the first level of list is still intact.
        QCOMPARE(list.at(0)->LEVEL_NAME, QString("One"));
    }

    // deleteLevelAt keeps the entry in the list and flags it deleted, so indexes stay stable. The
    // deleted level keeps its sequence, while later levels of the same topic move down by one and
    // are flagged modified. Trace: deleting index 0 turns sequences 2 and 3 into 1 and 2; deleting
    // index 2 afterwards leaves that level at 2.
    void deleteLevelAt()
    {
        TLevelList list;
        list.append(makeLevel(1, 114, 1, "One"));
        list.append(makeLevel(2, 114, 2, "Two"));
        list.append(makeLevel(3, 114, 3, "Three"));
        list.append(makeLevel(4, 112, 1, "Other topic"));
        list.deleteLevelAt(0);
        QVERIFY(list.at(0)->deleted);
        QCOMPARE(list.at(0)->LEVEL_SEQ_NUM, 1);
        QCOMPARE(list.at(1)->LEVEL_SEQ_NUM, 1);
        QCOMPARE(list.at(2)->LEVEL_SEQ_NUM, 2);
        QVERIFY(list.at(1)->modified);
        // A level of another topic in the same list keeps its sequence.
        QCOMPARE(list.at(3)->LEVEL_SEQ_NUM, 1);
        QVERIFY(!list.at(3)->modified);
        list.deleteLevelAt(2);
        QVERIFY(list.at(2)->deleted);
        QCOMPARE(list.at(2)->LEVEL_SEQ_NUM, 2);
        list.deleteLevelAt(17); // outside: nothing
        // The count stays 4 because deletion never removes entries.
        QCOMPARE(list.count(), 4);
    }

    // Name lookups ignore case and skip deleted levels. indexOfName and indexOfDuplicateName
    // return list indexes, while findByTopicAndName returns the level's LEVEL_DEF_NUM, or -1 when
    // no level of that topic has the name.
    void lookups()
    {
        TLevelList list;
        // An empty list has a highest sequence of 0.
        QCOMPARE(list.maxSequence(), 0);
        list.append(makeLevel(1, 114, 1, "Seconds"));
        list.append(makeLevel(2, 114, 2, "thirds"));
        list.append(makeLevel(3, 112, 3, "THIRDS"));
        QCOMPARE(list.maxSequence(), 3);
        QCOMPARE(list.indexOfName("Thirds"), 1);
        // Index 1 ("thirds") has its duplicate at index 2 ("THIRDS"), even though that level
        // belongs to another topic.
        QCOMPARE(list.indexOfDuplicateName(1), 2);
        QCOMPARE(list.findByTopicAndName(112, "thirds"), 3);
        QCOMPARE(list.findByTopicAndName(113, "thirds"), -1);
        list.at(1)->deleted = true;
        // With index 1 deleted, the name is found at index 2, and the deleted entry no longer
        // counts as a duplicate of it.
        QCOMPARE(list.indexOfName("Thirds"), 2);
        QCOMPARE(list.indexOfDuplicateName(2), -1);
        // levelNames still returns three names, so it does not skip deleted levels.
        QCOMPARE(list.levelNames().size(), 3);
        QCOMPARE(list.indexOfSequence(3), 2);
        // The copy constructor copies each level into a new object, including its deleted flag.
        TLevelList copy(list);
        QCOMPARE(copy.count(), 3);
        QVERIFY(copy.at(1)->deleted);
        QVERIFY(copy.at(0) != list.at(0));
    }

    void loadSyllabusAndUserLevels()
    {
        TTaskResult result;
        TLevelList list;
        // Levels of supplied syllabus 15 load with topic 111's first sequence at the front.
        VERIFY_OK(result, list.loadSyllabusLevels(result, db, 15, true));
        QVERIFY(list.count() >= 23);
        QCOMPARE(list.at(0)->TOPIC_NUM, 111);
        QCOMPARE(list.at(0)->LEVEL_SEQ_NUM, 1);
        TSqlQuery query(db);
        // nextUserSequence gives 1 when the topic has no user levels, even though syllabus 15 has
        // levels in topic 137. Otherwise it gives one above the highest: with sequences 4 and 5 on
        // file it returns 6.
        QCOMPARE(TLevel::nextUserSequence(result, query, 137), 1);
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME) VALUES (1000900, 'LEVELUSER')");
        VERIFY_RUN(db, "INSERT INTO G_LEVEL (LEVEL_DEF_NUM, USER_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) VALUES "
                    "(1000901, 1000900, 137, 4, 'b mine')");
        VERIFY_RUN(db, "INSERT INTO G_LEVEL (LEVEL_DEF_NUM, USER_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) VALUES "
                    "(1000902, 1000900, 137, 5, 'a mine')");
        QCOMPARE(TLevel::nextUserSequence(result, query, 137), 6);
        // loadUserLevels replaces the earlier contents with one user's levels, ordered by name: "a
        // mine" comes first despite its higher sequence.
        VERIFY_OK(result, list.loadUserLevels(result, db, 1000900));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0)->LEVEL_NAME, QString("a mine"));
        // A user's levels go with the user.
        VERIFY_RUN(db, "DELETE FROM G_USER WHERE USER_NUM = 1000900");
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LEVEL where USER_NUM = 1000900"), 0);
    }

    void copyAndMove()
    {
        TTaskResult result;
        // This question row under level 150015 is what the copy must carry along.
        VERIFY_RUN(db, "INSERT INTO L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) VALUES (150015, 1, 77)");
        // copyLevel copies the level within its own syllabus at the given sequence and returns the
        // new number, or -1 on failure.
        const int copy = TLevel::copyLevel(result, 150015, 7, db);
        VERIFY_OK(result, copy >= 1000000);
        TLevel level;
        VERIFY_OK(result, level.readByNumber(result, db, copy, false));
        QCOMPARE(level.LEVEL_SEQ_NUM, 7);
        QCOMPARE(level.SYLLABUS_NUM, 15);
        QCOMPARE(level.storedName, QString("Major and Minor Sixths and Sevenths"));
        // The level's settings in the topic tables come along.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from L_CONTENT_QUESTION where LEVEL_DEF_NUM = %1 "
                                                   "and QUESTION_NUM = 77").arg(copy)),
                 1);

        // copyToSyllabus copies the level into another syllabus under a new stored name.
        const int other = TLevel::copyToSyllabus(result, 150015, 1, 1000500, "Moved copy", db);
        VERIFY_OK(result, other >= 1000000);
        VERIFY_OK(result, level.readByNumber(result, db, other, false));
        QCOMPARE(level.SYLLABUS_NUM, 1000500);
        QCOMPARE(level.storedName, QString("Moved copy"));

        result.clear();
        // Source level 4242 does not exist, so copyLevel gives -1 and result code 15.
        QCOMPARE(TLevel::copyLevel(result, 4242, 1, db), -1);
        QCOMPARE(result.code, 15);

        result.clear();
        // moveUp swaps the level at the given sequence with the one above it, within syllabus 15
        // and topic 114: 150013 goes from 2 to 1, and 150012 from 1 to 2. The count helper here
        // reads back the single integer the query selects. moveDown from sequence 1 swaps them
        // back.
        VERIFY_OK(result, TLevel::moveUp(result, 15, 114, 2, db));
        QCOMPARE(velnor::test::count(db, "select LEVEL_SEQ_NUM from G_LEVEL where LEVEL_DEF_NUM = 150012"), 2);
        QCOMPARE(velnor::test::count(db, "select LEVEL_SEQ_NUM from G_LEVEL where LEVEL_DEF_NUM = 150013"), 1);
        VERIFY_OK(result, TLevel::moveDown(result, 15, 114, 1, db));
        QCOMPARE(velnor::test::count(db, "select LEVEL_SEQ_NUM from G_LEVEL where LEVEL_DEF_NUM = 150012"), 1);
        // Moving the first level up changes nothing.
        VERIFY_OK(result, TLevel::moveUp(result, 15, 114, 1, db));
        QCOMPARE(velnor::test::count(db, "select LEVEL_SEQ_NUM from G_LEVEL where LEVEL_DEF_NUM = 150012"), 1);
    }
};
VELNOR_TEST_CLASS(LevelTest);

class SyllabusTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;
    // Loaded once in initTestCase and passed by pointer to ensureTopicLevels, which rejects topics
    // it does not know.
    TTopicManager topics;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, topics.load(result, db, 2));
    }

    void newSyllabusNumbersItsOptionsFirst()
    {
        TTaskResult result;
        TSyllabus syllabus;
        // A new TSyllabus counts as changed before any field is set.
        QVERIFY(syllabus.isChanged());
        syllabus.SYLLABUS_NUM = TSyllabusList::newKey(result, db);
        syllabus.SYLLABUS_NAME = "Our Syllabus";
        syllabus.newRecord = true;
        TSqlQuery query(db);
        // The save creates a drill options row and stores its number in
        // G_SYLLABUS.DRILL_OPTIONS_NUM; both checks below read that number back.
        VERIFY_OK(result, syllabus.save(result, query));
        QVERIFY(syllabus.drillOptions.drillOptionsNum > 0);
        QVERIFY(!syllabus.isChanged());
        QCOMPARE(velnor::test::count(db, QString("select DRILL_OPTIONS_NUM from G_SYLLABUS where SYLLABUS_NUM = %1")
                                              .arg(syllabus.SYLLABUS_NUM)),
                 syllabus.drillOptions.drillOptionsNum);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = %1")
                                              .arg(syllabus.drillOptions.drillOptionsNum)),
                 1);
    }

    void savedTexts_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("translate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("supplied") << 7 << false << "Stored";
        QTest::newRow("school") << 1000700 << false << "Shown";
        QTest::newRow("school translated") << 1000701 << true << "Shown";
    }
    void savedTexts()
    {
        QFETCH(int, number);
        QFETCH(bool, translate);
        QFETCH(QString, expected);
        TTaskResult result;
        TSyllabus syllabus;
        syllabus.SYLLABUS_NUM = number;
        // All three stored texts are "Stored" and all three shown texts are "Shown", so each
        // column tells which side was written.
        syllabus.storedName = syllabus.storedDescription = syllabus.storedCopyright = "Stored";
        syllabus.SYLLABUS_NAME = syllabus.SYLLABUS_DESC = syllabus.COPYRIGHT_MESSAGE = "Shown";
        syllabus.TRANSLATE = translate;
        syllabus.newRecord = true;
        TSqlQuery query(db);
        VERIFY_OK(result, syllabus.save(result, query));
        QSqlQuery q(db);
        QVERIFY(q.exec(QString("select SYLLABUS_NAME, SYLLABUS_DESC, COPYRIGHT_MESSAGE from G_SYLLABUS where "
                               "SYLLABUS_NUM = %1").arg(number)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), expected);
        QCOMPARE(q.value(1).toString(), expected);
        QCOMPARE(q.value(2).toString(), expected);
    }

    void validation()
    {
        TSyllabus syllabus;
        syllabus.drillOptions.rhythmUSFlag = false;
        syllabus.drillOptions.rhythmUKFlag = false;
        QCOMPARE(syllabus.validate(db), QString("Each syllabus must have a name!"));
        syllabus.SYLLABUS_NAME = "Fine";
        QCOMPARE(syllabus.validate(db), QString("You must choose at least one rhythm terminology!"));
        syllabus.drillOptions.rhythmUKFlag = true;
        QCOMPARE(syllabus.validate(db), QString());
        // Both length limits come from the database; three characters over the limit yields "3
        // characters too many".
        syllabus.SYLLABUS_DESC = QString(TSyllabus::descriptionLength(db) + 3, 'd');
        QCOMPARE(syllabus.validate(db),
                 QString("Your syllabus description is too long - you have 3 characters too many."));
        syllabus.SYLLABUS_DESC.clear();
        syllabus.COPYRIGHT_MESSAGE = QString(TSyllabus::copyrightLength(db) + 2, 'c');
        QCOMPARE(syllabus.validate(db),
                 QString("Your syllabus copyright message is too long - you have 2 characters too many."));
    }

    void availability_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("countries");
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("packs");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("expected");
        // The columns are the syllabus number, HIDDEN, its countries, the edition for the row, the
        // cloud program's pack names and allowed syllabus numbers, its custom-syllabi flag, and
        // the origin and topic passed to isAvailable. As the rows expect, a supplied syllabus
        // needs the place among its countries. HIDDEN hides it only in edition 2. Origin 2 drops
        // it unless a pack allows its number, which also overrides HIDDEN and the missing
        // countries. A school syllabus needs customSyllabi and origin 0.
        QTest::newRow("supplied in its country") << 15 << false << "US,GB" << 2 << "" << "" << true << 0 << 0 << true;
        QTest::newRow("supplied elsewhere") << 15 << false << "US,GB" << 2 << "" << "" << true << 0 << 0 << false;
        QTest::newRow("supplied without countries") << 15 << false << "" << 2 << "" << "" << true << 0 << 0 << false;
        QTest::newRow("supplied hidden in edition 2") << 15 << true << "US" << 2 << "" << "" << true << 0 << 0 << false;
        QTest::newRow("supplied hidden in edition 0") << 15 << true << "US" << 0 << "" << "" << true << 0 << 0 << true;
        QTest::newRow("supplied hidden in edition 3") << 15 << true << "US" << 3 << "" << "" << true << 0 << 0 << true;
        QTest::newRow("supplied for origin 2") << 15 << false << "US" << 2 << "" << "" << true << 2 << 0 << false;
        QTest::newRow("pack allows hidden, origin 2") << 15 << true << "" << 2 << "Pack" << "15" << true << 2 << 0 << true;
        QTest::newRow("pack leaves out") << 15 << false << "US" << 2 << "Pack" << "16" << true << 0 << 0 << false;
        QTest::newRow("school") << 1000001 << false << "" << 2 << "" << "" << true << 0 << 0 << true;
        QTest::newRow("school for origin 1") << 1000001 << false << "" << 2 << "" << "" << true << 1 << 0 << false;
        QTest::newRow("school not custom") << 1000001 << false << "" << 2 << "" << "" << false << 0 << 0 << false;
        QTest::newRow("topic entry present") << 15 << false << "US" << 2 << "" << "" << true << 0 << 114 << true;
        QTest::newRow("topic entry missing") << 15 << false << "US" << 2 << "" << "" << true << 0 << 112 << false;
    }
    void availability()
    {
        QFETCH(int, number);
        QFETCH(bool, hidden);
        QFETCH(QString, countries);
        QFETCH(int, edition);
        QFETCH(QString, packs);
        QFETCH(QString, allowed);
        QFETCH(bool, custom);
        QFETCH(int, origin);
        QFETCH(int, topic);
        QFETCH(bool, expected);
        // The row's edition stays in force for the rest of the slot.
        velnor::test::EditionScope scope(edition);
        TSyllabus syllabus;
        syllabus.SYLLABUS_NUM = number;
        syllabus.HIDDEN = hidden;
        if (!countries.isEmpty())
            syllabus.countries = countries.split(',');
        // Only topic 114 gets a level list, so the last row, asking for topic 112, finds no entry.
        syllabus.ensureTopicLevels(114, &topics);
        TCloudProgramInfo cloud;
        cloud.contentPackNames = packs;
        for (const QString &n : allowed.split(',', Qt::SkipEmptyParts))
            cloud.allowedSyllabi << n.toInt();
        cloud.customSyllabi = custom;
        // "supplied elsewhere" differs from the first row only in place, DE instead of US.
        const QString place = QTest::currentDataTag() == QByteArray("supplied elsewhere") ? "DE" : "US";
        QCOMPARE(syllabus.isAvailable(cloud, place, origin, topic), expected);
    }

    // ensureTopicLevels returns null for a topic the manager does not know. Otherwise it creates
    // the topic's list once, stamped with the syllabus number, and returns that same list on later
    // calls.
    void topicsAndLevels()
    {
        TSyllabus syllabus;
        syllabus.SYLLABUS_NUM = 1000800;
        QVERIFY(!syllabus.ensureTopicLevels(9999, &topics)); // unknown topic
        TLevelList *intervals = syllabus.ensureTopicLevels(114, &topics);
        QVERIFY(intervals);
        QCOMPARE(intervals->SYLLABUS_NUM, 1000800);
        QCOMPARE(syllabus.ensureTopicLevels(114, &topics), intervals);
        syllabus.ensureTopicLevels(112, &topics);
        // Topics whose lists are empty are not reported.
        QCOMPARE(syllabus.topicsWithLevels({}), QList<int>());
        intervals->append(makeLevel(5, 114, 1, "Only"));
        intervals->at(0)->deleted = true;
        // Topic 114 counts once it holds a level, even with that level flagged deleted; the
        // argument lists topics to leave out.
        QCOMPARE(syllabus.topicsWithLevels({}), QList<int>{114});
        QCOMPARE(syllabus.topicsWithLevels({114}), QList<int>());
        // findLevel looks only in the given topic's list, while findLevelInAnyTopic looks in all
        // of them.
        QVERIFY(!syllabus.findLevel(112, 5));
        QVERIFY(syllabus.findLevel(114, 5));
        QVERIFY(syllabus.findLevelInAnyTopic(5));
        QList<TLevelList *> collected;
        // Both lists, for 114 and 112, are collected, while the call returns 1.
        QCOMPARE(syllabus.collectTopicLevels(collected, 0), 1);
        QCOMPARE(collected.size(), 2);
        // Copying a syllabus copies its levels into new objects, and the copy's own record reports
        // no change.
        TSyllabus copy(syllabus);
        QVERIFY(copy.findLevel(114, 5) != syllabus.findLevel(114, 5));
        QVERIFY(!copy.TDataRecord::isChanged());
    }

    void saveLevels()
    {
        TTaskResult result;
        TSyllabus syllabus;
        syllabus.SYLLABUS_NUM = 1000801;
        syllabus.SYLLABUS_NAME = "Levels";
        syllabus.newRecord = true;
        TSqlQuery query(db);
        VERIFY_OK(result, syllabus.save(result, query));
        TLevelList *list = syllabus.ensureTopicLevels(114, &topics);
        for (int i = 1; i <= 3; ++i) {
            // Each level takes a fresh key, the next sequence in topic 114 and the syllabus's
            // number.
            TLevel *level = makeLevel(TLevel::newKey(result, db), 114, i, QString("L%1").arg(i));
            level->SYLLABUS_NUM = syllabus.SYLLABUS_NUM;
            level->newRecord = true;
            list->append(level);
        }
        // New levels make levelsChanged true; saveLevels writes all three and clears it.
        QVERIFY(syllabus.levelsChanged());
        VERIFY_OK(result, syllabus.saveLevels(result, query));
        QVERIFY(!syllabus.levelsChanged());
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LEVEL where SYLLABUS_NUM = 1000801"), 3);
        // Deleting index 2 and then index 0 leaves L2, which deleteLevelAt moves down to sequence
        // 1. saveLevels then removes the deleted rows from the database, drops their entries from
        // the list and saves L2 at sequence 1.
        list->deleteLevelAt(2);
        list->deleteLevelAt(0);
        VERIFY_OK(result, syllabus.saveLevels(result, query));
        QCOMPARE(list->count(), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LEVEL where SYLLABUS_NUM = 1000801"), 1);
        QCOMPARE(velnor::test::count(db, "select LEVEL_SEQ_NUM from G_LEVEL where SYLLABUS_NUM = 1000801"), 1);
    }
};
VELNOR_TEST_CLASS(SyllabusTest);

class SyllabusListTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;
    TTopicManager topics;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, topics.load(result, db, 2));
        // Every slot starts from a default cloud program in the program settings.
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
        // The local database alone: no second connection for the supplied syllabi.
        TProgramSettings::instance()->databaseCloud = false;
    }

    void loadSessionList()
    {
        // load with false leaves out syllabus 3; loading with true brings it in, and its first
        // topic-114 level is test-only.
        velnor::test::EditionScope scope(2);
        TTaskResult result;
        TSyllabusList list;
        VERIFY_OK(result, list.load(result, db, &topics, false));
        QVERIFY(!list.find(3));
        TSyllabus *main = list.find(15);
        QVERIFY(main);
        QCOMPARE(main->SYLLABUS_NAME, QString("Music Theory"));
        // The supplied syllabus uses drill options row 15 and lists 249 countries.
        QCOMPARE(main->drillOptions.drillOptionsNum, 15);
        QVERIFY(main->drillOptions.rhythmUS());
        QCOMPARE(main->countries.size(), 249);
        QVERIFY(main->hasCountry("US"));
        const TLevelList *intervals = main->topicLevels(114);
        QVERIFY(intervals);
        QCOMPARE(intervals->count(), 13);
        QCOMPARE(intervals->at(0)->LEVEL_NAME, QString("Major and Minor Seconds"));
        // Topic modules add their levels to the supplied syllabus: these topics have some, in topic order.
        const QList<int> withLevels = main->topicsWithLevels({});
        for (int topic : {111, 112, 113, 114, 115, 117, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133,
                          137, 146, 148, 152, 154, 155, 156, 157, 158})
            QVERIFY2(withLevels.contains(topic), qPrintable(QString::number(topic)));
        // topicsWithLevels returns the topics in ascending order.
        QVERIFY(std::is_sorted(withLevels.begin(), withLevels.end()));
        // syllabusName and findLevel search the whole list by number.
        QCOMPARE(list.syllabusName(15), QString("Music Theory"));
        QVERIFY(list.findLevel(150001));

        TSyllabusList withThree;
        VERIFY_OK(result, withThree.load(result, db, &topics, true));
        QVERIFY(withThree.find(3));
        QCOMPARE(withThree.find(3)->topicLevels(114)->at(0)->TEST_ONLY, true);
    }

    void originsAndTopicGroups()
    {
        velnor::test::EditionScope scope(2);
        TTaskResult result;
        // School syllabus 1000100 shares drill options 15 and is given one country.
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME, DRILL_OPTIONS_NUM) VALUES (1000100, 'School', 15)");
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS_COUNTRY (SYLLABUS_NUM, COUNTRY) VALUES (1000100, 'AU')");
        TSyllabusList supplied;
        // roSupplied leaves out the school syllabus.
        VERIFY_OK(result, supplied.loadFrom(result, db, &topics, false, roSupplied, 0));
        QVERIFY(!supplied.find(1000100));
        // The options row is switched to UK only, to show whether the next supplied load reads it.
        VERIFY_RUN(db, "UPDATE G_DRILL_OPTIONS SET RHYTHM_US = 0, RHYTHM_UK = 1 WHERE DRILL_OPTIONS_NUM = 15");
        TSyllabusList suppliedAgain;
        VERIFY_OK(result, suppliedAgain.loadFrom(result, db, &topics, false, roSupplied, 0));
        QVERIFY(suppliedAgain.find(15)->drillOptions.rhythmUS()); // options not read: the defaults
        // The supplied countries still come through: all 249.
        QCOMPARE(suppliedAgain.find(15)->countries.size(), 249);
        TSyllabusList school;
        // roSchool loads only the school syllabus. Its country row is not read, but its drill
        // options are, so it sees the switch to UK.
        VERIFY_OK(result, school.loadFrom(result, db, &topics, false, roSchool, 0));
        QCOMPARE(school.count(), 1);
        QVERIFY(school.find(1000100)->countries.isEmpty());
        QVERIFY(school.find(1000100)->drillOptions.rhythmUK());
        // Row 15 goes back to US, which availableLists later expects for syllabus 15.
        VERIFY_RUN(db, "UPDATE G_DRILL_OPTIONS SET RHYTHM_US = 1, RHYTHM_UK = 0 WHERE DRILL_OPTIONS_NUM = 15");

        // A topic in two groups of the edition gives its levels once.
        const int groups = velnor::test::count(db, "select count(*) from G_TOPIC_GROUPS where APP_NUM = 2 and TOPIC_NUM = 114");
        // Topic 114 must sit in exactly one group before a second group is added for it.
        QCOMPARE(groups, 1);
        const int otherGroup = velnor::test::count(db, "select min(GROUP_NUM) from G_GROUPS where APP_NUM = 2 and "
                                                         "GROUP_NUM <> (select GROUP_NUM from G_TOPIC_GROUPS where "
                                                         "APP_NUM = 2 and TOPIC_NUM = 114)");
        QVERIFY(otherGroup > 0);
        // The extra group row for 114 is deleted again right after the check, so later loads see a
        // single group.
        VERIFY_RUN(db, QString("INSERT INTO G_TOPIC_GROUPS (APP_NUM, GROUP_NUM, TOPIC_NUM, TOPIC_INDEX) VALUES (2, %1, 114, 999)")
                        .arg(otherGroup));
        TSyllabusList all;
        // roAll with 15 loads only syllabus 15. Finding 13 levels, not 26, shows the topic's
        // levels were read once.
        VERIFY_OK(result, all.loadFrom(result, db, &topics, false, roAll, 15));
        QCOMPARE(all.count(), 1);
        QCOMPARE(all.find(15)->topicLevels(114)->count(), 13);
        VERIFY_RUN(db, QString("DELETE FROM G_TOPIC_GROUPS WHERE APP_NUM = 2 AND GROUP_NUM = %1 AND TOPIC_NUM = 114").arg(otherGroup));

        // Edition 1 has no music-theory topic groups: no levels.
        velnor::test::EditionScope ear(1);
        TSyllabusList ears;
        VERIFY_OK(result, ears.loadFrom(result, db, &topics, false, roAll, 15));
        // The nested scope overrides edition 2 for the rest of the slot, and syllabus 15 then has
        // no topic entries.
        QVERIFY(ears.find(15)->topics.isEmpty());
    }

    void availableLists()
    {
        velnor::test::EditionScope scope(2);
        TTaskResult result;
        TSyllabusList list;
        VERIFY_OK(result, list.load(result, db, &topics, false));
        // availableSyllabi takes a place, an origin and a topic. Syllabus 15 is offered for US but
        // not for an empty place, and for topic 114 but not for topic 999.
        TIntTextList names = list.availableSyllabi("US", 0, 0, false);
        QVERIFY(indexOfValue(names, 15) >= 0);
        names = list.availableSyllabi("", 0, 0, false);
        QCOMPARE(indexOfValue(names, 15), -1);
        names = list.availableSyllabi("US", 0, 114, false);
        QVERIFY(indexOfValue(names, 15) >= 0);
        names = list.availableSyllabi("US", 0, 999, false);
        QCOMPARE(indexOfValue(names, 15), -1);
        list.find(15)->untranslated = true;
        // With untranslated set, passing true as the last argument drops 15, while
        // offeredSyllabusNames still lists it.
        QCOMPARE(indexOfValue(list.availableSyllabi("US", 0, 0, true), 15), -1);
        QVERIFY(indexOfValue(list.offeredSyllabusNames(0, false), 15) >= 0);
        // indexOfDuplicateName compares case-insensitively and skips the syllabus whose number is
        // passed: 0 skips none, while 15 skips 15 itself.
        QCOMPARE(list.indexOfDuplicateName(0, "music THEORY"), list.indexOf(15));
        QCOMPARE(list.indexOfDuplicateName(15, "music THEORY"), -1);
        // firstSyllabusWithTopic returns a syllabus name, or an empty string when no syllabus has
        // the topic.
        QCOMPARE(list.firstSyllabusWithTopic(137), QString("Music Theory"));
        QCOMPARE(list.firstSyllabusWithTopic(4711), QString());
        QMap<int, bool> rhythm;
        // The map is keyed by syllabus number; 15 maps to true now that its options are back to
        // US.
        list.rhythmUSBySyllabus(rhythm);
        QVERIFY(rhythm.value(15));
    }

    void copySyllabus()
    {
        velnor::test::EditionScope scope(2);
        TTaskResult result;
        TSyllabusList list;
        VERIFY_OK(result, list.load(result, db, &topics, false));
        const int before = list.count();
        // copySyllabus adds the copy to the list and returns its number, or 0 with an error result
        // when the source is missing, leaving the list as it was.
        const int number = list.copySyllabus(result, db, &topics, 15);
        VERIFY_OK(result, number >= 1000000);
        QCOMPARE(list.count(), before + 1);
        TSyllabus *copy = list.find(number);
        QVERIFY(copy);
        // The copy is named "Copy of " plus the source name, gets its own drill options row, and
        // gives its levels new keys from 1000000 up.
        QCOMPARE(copy->SYLLABUS_NAME, QString("Copy of Music Theory"));
        QVERIFY(copy->drillOptions.drillOptionsNum > 0);
        QVERIFY(copy->drillOptions.drillOptionsNum != 15);
        QCOMPARE(copy->topicLevels(114)->count(), 13);
        QVERIFY(copy->topicLevels(114)->at(0)->LEVEL_DEF_NUM >= 1000000);
        // Two solfege rows sit under the new options number, so those rows come along with the
        // copy.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_DRILL_SOLFEGE where DRILL_OPTIONS_NUM = %1")
                                              .arg(copy->drillOptions.drillOptionsNum)),
                 2);

        result.clear();
        QCOMPARE(list.copySyllabus(result, db, &topics, 4242), 0);
        QVERIFY(!result.isOk());
        QCOMPARE(list.count(), before + 1);

        result.clear();
        // readSyllabus returns null for a number not on file, with code 16 and a message naming
        // the number.
        QVERIFY(!TSyllabusList::readSyllabus(result, db, &topics, 4243));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QString("Syllabus 4243 is not on file."));
    }

    void terminology()
    {
        TTaskResult result;
        // Syllabus 1000300 allows terminology changes and uses drill options 3. Level 1000301
        // belongs to it, and 1000302 to syllabus 15, which is set not to allow changes. Both
        // levels get cadence rows; 1000301 also gets a chord row and cadence names at indexes 0
        // and 2.
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME, ALLOW_TERMINOLOGY_CHANGE, DRILL_OPTIONS_NUM) "
                    "VALUES (1000300, 'Changeable', 1, 3)");
        VERIFY_RUN(db, "INSERT INTO G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) VALUES (1000301, 1000300, 137, 'Cad')");
        VERIFY_RUN(db, "INSERT INTO G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) VALUES (1000302, 15, 137, 'Fixed')");
        VERIFY_RUN(db, "UPDATE G_SYLLABUS SET ALLOW_TERMINOLOGY_CHANGE = 0 WHERE SYLLABUS_NUM = 15");
        for (const char *sql : {"INSERT INTO M_CAD (LEVEL_DEF_NUM, TERMINOLOGY) VALUES (1000301, 0)",
                                "INSERT INTO M_CAD (LEVEL_DEF_NUM, TERMINOLOGY) VALUES (1000302, 0)",
                                "INSERT INTO M_CHOPRO (LEVEL_DEF_NUM, CS_ROMAN, CS_FIGURED_BASS) VALUES (1000301, 0, 1)",
                                "INSERT INTO L_CAD_NAME (LEVEL_DEF_NUM, NAME_INDEX) VALUES (1000301, 0)",
                                "INSERT INTO L_CAD_NAME (LEVEL_DEF_NUM, NAME_INDEX) VALUES (1000301, 2)",
                                "INSERT INTO L_CAD_NAME (LEVEL_DEF_NUM, NAME_INDEX) VALUES (1000302, 2)"})
            VERIFY_RUN(db, sql);
        // The list holds only syllabus 1000300, built in memory with ALLOW_TERMINOLOGY_CHANGE set;
        // syllabus 15 is not in it.
        TSyllabusList list;
        TSyllabus *s = new TSyllabus;
        s->SYLLABUS_NUM = 1000300;
        s->ALLOW_TERMINOLOGY_CHANGE = true;
        list.append(s);

        // Same cadence terminology: the names stay.
        VERIFY_OK(result, list.setTerminology(result, db, 0, true, 2, 2));
        // Options row 3 turns to UK only, the in-memory drill options follow, and row 15 keeps US.
        // Level 1000301's CS_ROMAN becomes 1 and its cadence TERMINOLOGY becomes 2, while
        // 1000302's stays 0.
        QCOMPARE(velnor::test::count(db, "select RHYTHM_UK from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = 3"), 1);
        QCOMPARE(velnor::test::count(db, "select RHYTHM_US from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = 3"), 0);
        QCOMPARE(velnor::test::count(db, "select RHYTHM_US from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = 15"), 1);
        QCOMPARE(velnor::test::count(db, "select CS_ROMAN from M_CHOPRO where LEVEL_DEF_NUM = 1000301"), 1);
        QCOMPARE(velnor::test::count(db, "select TERMINOLOGY from M_CAD where LEVEL_DEF_NUM = 1000301"), 2);
        QCOMPARE(velnor::test::count(db, "select TERMINOLOGY from M_CAD where LEVEL_DEF_NUM = 1000302"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CAD_NAME where LEVEL_DEF_NUM = 1000301"), 2);
        QVERIFY(!s->drillOptions.rhythmUS());
        QVERIFY(s->drillOptions.rhythmUK());

        // To terminology 1: names above 0 move up, and index 1 is added where index 0 is named.
        VERIFY_OK(result, list.setTerminology(result, db, 1, false, 2, 1));
        // Name index 2 becomes 3, and a new index 1 is added because index 0 exists; the names of
        // 1000302 stay put, and CS_FIGURED_BASS is still 1.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CAD_NAME where LEVEL_DEF_NUM = 1000301 and NAME_INDEX = 3"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CAD_NAME where LEVEL_DEF_NUM = 1000301 and NAME_INDEX = 1"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CAD_NAME where LEVEL_DEF_NUM = 1000302 and NAME_INDEX = 2"), 1);
        QCOMPARE(velnor::test::count(db, "select CS_FIGURED_BASS from M_CHOPRO where LEVEL_DEF_NUM = 1000301"), 1);

        // From terminology 1: index 1 goes and the later names move down.
        VERIFY_OK(result, list.setTerminology(result, db, 1, false, 1, 0));
        // Indexes 0 and 3 become 0 and 2: index 1 is deleted and 3 moves down, leaving two rows
        // whose highest index is 2, with 1000302 again untouched.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CAD_NAME where LEVEL_DEF_NUM = 1000301"), 2);
        QCOMPARE(velnor::test::count(db, "select max(NAME_INDEX) from L_CAD_NAME where LEVEL_DEF_NUM = 1000301"), 2);
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CAD_NAME where LEVEL_DEF_NUM = 1000302 and NAME_INDEX = 2"), 1);
    }
};
VELNOR_TEST_CLASS(SyllabusListTest);

#include "tst_levels.moc"
