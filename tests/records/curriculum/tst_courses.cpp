// Course entries, courses and the course list on the embedded database.
#include "core/programsettings.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/courselist.h"
#include "records/library/contentquestion.h"

#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace {
// Numbers the library already holds are skipped, so a repeated fixture setup never appends a
// duplicate. Questions appended here stay in the process-wide list for every later test.
void addLibraryQuestion(int number)
{
    if (TContentQuestionList::findQuestion(number))
        return;
    auto *question = new TContentQuestion;
    question->QUESTION_NUM = number;
    TContentQuestionList::instance().append(question);
}

// A school course row with the given entries: type per entry, drill rows for types 0 and 4.
bool insertCourse(const QSqlDatabase &db, int number, int type, const QList<int> &entryTypes, int edition = 2)
{
    // Returns false at the first failing statement and leaves the rows written before it in place.
    // The caller only sees that some insert failed.
    if (!velnor::test::run(db, QString("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES "
                                         "(%1, 'Course %1', %2, %3)").arg(number).arg(type).arg(edition)))
        return false;
    // Entries are numbered from 1 in list order. For example, {0, 1, 4, 3} makes entry 1 a level
    // drill and entry 3 a library drill titled 'Entry 3'.
    for (int i = 0; i < entryTypes.size(); ++i) {
        if (!velnor::test::run(db, QString("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                                             "VALUES (%1, %2, %3, 'Entry %2')").arg(number).arg(i + 1).arg(entryTypes.at(i))))
            return false;
        // Types 0 and 4 get a drill row with 5 questions at 2 marks each. Only type 0 gets level
        // definition 150012; type 4 gets NULL. The value is passed as a string so that NULL lands
        // unquoted in the SQL.
        if ((entryTypes.at(i) == 0 || entryTypes.at(i) == 4)
            && !velnor::test::run(db, QString("INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, "
                                                "QUESTIONS, MARKS_PER_QUESTION) VALUES (%1, %2, %3, 5, 2)")
                                            .arg(number).arg(i + 1).arg(entryTypes.at(i) == 0 ? "150012" : "NULL")))
            return false;
    }
    return true;
}
} // namespace

class CourseEntryTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    // Library questions 11 to 15 are registered before any test, so entries that use them resolve,
    // while question 999 stays unknown to the library.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        for (int n : {11, 12, 13, 14, 15})
            addLibraryQuestion(n);
    }

    // A course with no entries still reads successfully. The list is loaded and owning, and both
    // totals are zero.
    void readEmptyCourse()
    {
        QVERIFY(insertCourse(db, 1000001, 0, {}));
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 1000001, false));
        QVERIFY(list.loaded);
        QVERIFY(list.owning);
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.totalMarks(), 0);
        QCOMPARE(list.totalEntrySeconds(), 0);
    }

    void readEntries()
    {
        // Entries 1 and 3 get drill rows with 5 questions at 2 marks; entries 2 and 4 have none.
        QVERIFY(insertCourse(db, 1000002, 0, {0, 1, 4, 3}));
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_QUESTION VALUES (1000002, 3, 1, 12)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_QUESTION VALUES (1000002, 3, 2, 999)"); // unknown to the library
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_QUESTION VALUES (1000002, 3, 3, 11)");
        // The total of 90 asserted below shows that the -5 limit on entry 4 does not lower the sum
        // of entry seconds.
        VERIFY_RUN(db, "UPDATE G_COURSE_ENTRY SET TIME_LIMIT_SECS = -5 WHERE COURSE_NUM = 1000002 AND ENTRY_NUM = 4");
        VERIFY_RUN(db, "UPDATE G_COURSE_ENTRY SET TIME_LIMIT_SECS = 90 WHERE COURSE_NUM = 1000002 AND ENTRY_NUM = 1");
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 1000002, false));
        QCOMPARE(list.count(), 4);
        const TCourseEntry *drill = list.at(0);
        QVERIFY(drill->drill());
        QCOMPARE(drill->drill()->LEVEL_DEF_NUM, 150012);
        // The drill row stores only level definition 150012. Read fills in syllabus 15 and topic
        // 114 from it.
        QCOMPARE(drill->drill()->SYLLABUS_NUM, 15);
        QCOMPARE(drill->drill()->TOPIC_NUM, 114);
        QVERIFY(!list.at(1)->drill());
        // Question 999 is dropped because the library does not know it. The remaining questions
        // follow QUESTION_SEQ_NUM, so sequence 1 gives 12 and sequence 3 gives 11. savedQuestions
        // matches, so the entry starts unchanged.
        QCOMPARE(list.at(2)->drill()->questions, (QList<int>{12, 11}));
        QCOMPARE(list.at(2)->drill()->savedQuestions, (QList<int>{12, 11}));
        // Two drill entries × 5 questions × 2 marks = 20. The entry seconds come from entry 1
        // alone.
        QCOMPARE(list.totalMarks(), 20);
        QCOMPARE(list.totalEntrySeconds(), 90);
        // Only the library drill at index 2 counts as using library questions. The level drill at
        // index 0 has a drill part too, but it does not count.
        QVERIFY(list.hasLibraryQuestions());
        QVERIFY(list.at(2)->usesLibraryQuestions());
        QVERIFY(!list.at(0)->usesLibraryQuestions());
        for (const TCourseEntry *e : list)
            QVERIFY(!e->isChanged());
    }

    // A type-0 entry without a G_COURSE_ENTRY_DRILL row still gets a drill part with default
    // values, and that part can be edited and saved.
    void drillEntryWithoutItsRow()
    {
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, APP_NUM) VALUES (1000003, 'Bare', 2)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000003, 1, 0, 'x')");
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 1000003, false));
        TCourseEntryDrill *d = list.at(0)->drill();
        QVERIFY(d);
        QCOMPARE(d->QUESTIONS, 0);
        QVERIFY(!d->PERC_F_CONTINUE);
        // Validation reports the missing syllabus first.
        QCOMPARE(list.at(0)->validate(db, true), QString("You must select a syllabus for each drill entry!"));
        // Editing it writes the row that was missing.
        d->SYLLABUS_NUM = 15;
        d->TOPIC_NUM = 114;
        d->LEVEL_DEF_NUM = 150012;
        d->QUESTIONS = 3;
        // With modified set, save writes the drill row that did not exist before, and the stored
        // QUESTIONS becomes 3.
        d->modified = true;
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::count(db, "select QUESTIONS from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000003"), 3);
    }

    void questionListsShrinkAndGrow()
    {
        QVERIFY(insertCourse(db, 1000004, 0, {4}));
        VERIFY_RUN(db, "UPDATE G_COURSE_ENTRY_DRILL SET DRILL_OPTIONS_NUM = 15 WHERE COURSE_NUM = 1000004");
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 1000004, false));
        TCourseEntryDrill *d = list.at(0)->drill();
        // Assigning the question list alone makes the entry changed, because the list now differs
        // from savedQuestions. modified is not needed here.
        d->questions = {11, 12, 13, 14, 15};
        QVERIFY(list.at(0)->isChanged());
        VERIFY_OK(result, list.save(result, query));
        // Five questions give five rows. Shrinking to three removes the two left over, and
        // sequence 1 now holds 15, the first question of the new order.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_QUESTION where COURSE_NUM = 1000004"), 5);
        d->questions = {15, 14, 13};
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_QUESTION where COURSE_NUM = 1000004"), 3);
        QCOMPARE(velnor::test::count(db, "select QUESTION_NUM from G_COURSE_ENTRY_QUESTION where COURSE_NUM = 1000004 "
                                           "and QUESTION_SEQ_NUM = 1"), 15);
        // The options number of the row survives the entry's saves.
        d->PLAYS = 2;
        // modified is set so that the drill row is written again with PLAYS 2. DRILL_OPTIONS_NUM,
        // set only in the table, must come through unchanged.
        d->modified = true;
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::count(db, "select DRILL_OPTIONS_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000004"), 15);
        QCOMPARE(velnor::test::count(db, "select PLAYS from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000004"), 2);

        // A level drill keeps no library questions.
        list.at(0)->setEntryType(0);
        // Switching between the two drill types keeps the same drill part object. The following
        // save removes the question rows, because a level drill uses none.
        QCOMPARE(list.at(0)->drill(), d);
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_QUESTION where COURSE_NUM = 1000004"), 0);
    }

    // Switching to a non-drill type makes drill() return null. The part stays reachable through
    // drillPart(), flagged deleted until the save.
    void typeChangeRemovesTheDrillPart()
    {
        QVERIFY(insertCourse(db, 1000005, 0, {4}));
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_QUESTION VALUES (1000005, 1, 1, 12)");
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 1000005, false));
        TCourseEntry *e = list.at(0);
        e->setEntryType(3);
        QVERIFY(!e->drill());
        QVERIFY(e->drillPart()->deleted);
        e->setEntryType(4); // back before saving: the same part, values kept
        QVERIFY(!e->drill()->deleted);
        QCOMPARE(e->drill()->QUESTIONS, 5);
        e->setEntryType(3);
        // Saving as type 3 removes the drill row and its question rows together and stores the new
        // entry type.
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000005"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_QUESTION where COURSE_NUM = 1000005"), 0);
        QCOMPARE(velnor::test::count(db, "select ENTRY_TYPE from G_COURSE_ENTRY where COURSE_NUM = 1000005"), 3);
        // And back to a drill: a new part is written.
        e->setEntryType(0);
        // The part that the save deleted comes back as a new record, so the next save inserts a
        // fresh drill row.
        QVERIFY(e->drill()->newRecord);
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000005"), 1);
    }

    void newAndDuplicatedEntries()
    {
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, APP_NUM) VALUES (1000006, 'New', 2)");
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        list.owning = true;
        auto *entry = new TCourseEntry;
        QCOMPARE(entry->ENTRY_TYPE, 3);
        QCOMPARE(entry->TEST_PASS_PERCENTAGE, 50);
        entry->COURSE_NUM = 1000006;
        entry->ENTRY_NUM = 1;
        entry->ENTRY_TITLE = TCourseEntry::newEntryTitle();
        entry->newRecord = true;
        // setEntryType(4) gives the new entry its drill part; drill() is null-free only after this
        // call.
        entry->setEntryType(4);
        entry->drill()->questions = {11, 12};
        list.append(entry);
        // The copy is a new record with entry number 2, also in its drill part. Its savedQuestions
        // is empty, so its questions count as unsaved and are written.
        std::unique_ptr<TCourseEntry> copy = entry->duplicate(2);
        QVERIFY(copy->newRecord);
        QCOMPARE(copy->drill()->ENTRY_NUM, 2);
        QVERIFY(copy->drill()->savedQuestions.isEmpty());
        list.append(copy.release());
        // The copy keeps the title of entry 0, so the duplicate search from index 0 finds index 1.
        QCOMPARE(list.indexOfDuplicateTitle(0), 1);
        VERIFY_OK(result, list.save(result, query));
        // Two entries with two questions each give four question rows. LESSON_NUM stays NULL
        // because no lesson was set.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ENTRY_QUESTION where COURSE_NUM = 1000006"), 4);
        QCOMPARE(velnor::test::scalar(db, "select LESSON_NUM from G_COURSE_ENTRY where COURSE_NUM = 1000006 and ENTRY_NUM = 1").isNull(), true);
    }

    // Course 777 is read with the flag true. An edited title is then not written, so the stored
    // 'Entry 1' remains after save.
    void suppliedCourseKeepsItsStoredTitles()
    {
        QVERIFY(insertCourse(db, 777, 0, {3}));
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 777, true));
        list.at(0)->ENTRY_TITLE = "Eintrag";
        list.at(0)->modified = true;
        VERIFY_OK(result, list.save(result, query));
        QCOMPARE(velnor::test::scalar(db, "select ENTRY_TITLE from G_COURSE_ENTRY where COURSE_NUM = 777").toString(),
                 QString("Entry 1"));
    }

    void resultMarks()
    {
        QVERIFY(insertCourse(db, 1000007, 0, {0, 1, 2, 3, 4}));
        // The course user row has no user, and it carries one result row for each of the five
        // entries.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000007, NULL, 1000007)");
        for (int e = 1; e <= 5; ++e)
            VERIFY_RUN(db, QString("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, "
                                "ENTRY_ATTEMPT_NUM) VALUES (1000007, 1, %1, 1)").arg(e));
        TTaskResult result;
        TSqlQuery query(db);
        TCourseEntryList list;
        VERIFY_OK(result, list.read(result, query, 1000007, false));
        VERIFY_OK(result, list.markEntriesWithResults(result, query, 1000007, 0));
        // Indexes 0, 2 and 4 (types 0, 2 and 4) are marked; indexes 1 and 3 (types 1 and 3) are
        // not, though result rows exist for them too.
        QVERIFY(list.hasResults);
        QVERIFY(list.at(0)->hasResults);
        QVERIFY(!list.at(1)->hasResults);
        QVERIFY(list.at(2)->hasResults);
        QVERIFY(!list.at(3)->hasResults);
        QVERIFY(list.at(4)->hasResults);
        // clearResultMarks resets the entry flags as well as the list flag. Index 0 is still false
        // after the call with 2 below.
        list.clearResultMarks();
        QVERIFY(!list.hasResults);
        VERIFY_OK(result, list.markEntriesWithResults(result, query, 1000007, 2)); // a lesson set: untouched
        QVERIFY(!list.at(0)->hasResults);
    }

    // The rows trace the order of checks: library questions (only when check is true), then topic,
    // then level, then question count. Level 0 passes; only a negative level fails.
    void validation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("syllabus");
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("message");
        QTest::newRow("library without questions, checked") << 4 << 0 << 0 << 0 << 1 << true
                                                            << "You must select one or more library questions!";
        QTest::newRow("library without questions, unchecked") << 4 << 0 << 0 << 0 << 1 << false << "";
        QTest::newRow("no topic") << 0 << 15 << 0 << 0 << 1 << true << "You must select a topic for each drill entry!";
        QTest::newRow("negative level") << 0 << 15 << 114 << -1 << 1 << true << "You must select a level for each drill entry!";
        QTest::newRow("level 0 passes") << 0 << 15 << 114 << 0 << 1 << true << "";
        QTest::newRow("no questions") << 0 << 15 << 114 << 0 << 0 << true << "The number of questions must be 1 or greater";
    }
    // Each row picks a type on a fresh entry and then sets all four drill fields, so the message
    // names the first rule that fails.
    void validation()
    {
        QFETCH(int, type);
        QFETCH(int, syllabus);
        QFETCH(int, topic);
        QFETCH(int, level);
        QFETCH(int, questions);
        QFETCH(bool, check);
        QFETCH(QString, message);
        TCourseEntry entry;
        entry.setEntryType(type);
        entry.drill()->SYLLABUS_NUM = syllabus;
        entry.drill()->TOPIC_NUM = topic;
        entry.drill()->LEVEL_DEF_NUM = level;
        entry.drill()->QUESTIONS = questions;
        QCOMPARE(entry.validate(db, check), message);
    }

    // With assessment percentages on, the default percentages pass. A backward percentage equal to
    // the forward one fails, so backward must be strictly smaller.
    void assessment()
    {
        TCourseEntryDrill d;
        d.USE_ASSESSMENT_PERCENTAGES = true;
        d.SYLLABUS_NUM = 15;
        d.TOPIC_NUM = 114;
        QCOMPARE(d.validate(0, true), QString());
        d.PERC_BACKWARD = d.PERC_FORWARD;
        QCOMPARE(d.validate(0, true), QString("Your backwards percentage must be smaller than your forward pecentage!"));
        d.PERC_BACKWARD = 40;
        d.PERC_B_REPEAT = false; // review lessons alone is no action
        // Each band needs at least one enabled action. The bands are checked backward, stationary,
        // forward, and each case is fixed before the next one is reached.
        QCOMPARE(d.validateAssessment(), QString("You have not enabled any backward actions!"));
        d.PERC_B_CONTINUE = true;
        d.PERC_S_REPEAT = false;
        QCOMPARE(d.validateAssessment(), QString("You have not enabled any stationary actions!"));
        d.PERC_S_CONTINUE = true;
        d.PERC_F_REPEAT = d.PERC_F_CONTINUE = false;
        QCOMPARE(d.validateAssessment(), QString("You have not enabled any forward actions!"));
        TCourseEntryDrill other;
        // copyAssessment carries both the percentages and the action flags: other gets backward 40
        // and forward continue off.
        other.copyAssessment(d);
        QCOMPARE(other.PERC_BACKWARD, 40);
        QVERIFY(!other.PERC_F_CONTINUE);

        TCourseEntry display;
        // The display text limit is read from the database. Exactly max characters pass; max + 1
        // gives a message that names entry 4 and counts 1 character too many.
        const int max = TCourseEntry::displayTextLength(db);
        display.ENTRY_NUM = 4;
        display.DISPLAY_DESC = QString(max, 'x');
        QCOMPARE(display.validate(db, true), QString());
        display.DISPLAY_DESC += 'x';
        QCOMPARE(display.validate(db, true),
                 QString("Entry number 4 display text is too long - you have 1 characters too many."));
    }

    // Type names exist for 0 to 4 only. 5 and -1 give an empty name and a null icon, and end
    // reason 5 has no name. Both drill types share one colour.
    void namesOutOfRange()
    {
        QCOMPARE(courseEntryTypeName(0), QString("Level Drill"));
        QCOMPARE(courseEntryTypeName(4), QString("Library Drill"));
        QCOMPARE(courseEntryTypeName(5), QString());
        QCOMPARE(courseEntryTypeName(-1), QString());
        QCOMPARE(courseEntryEndReasonName(2), QString("Completed"));
        QCOMPARE(courseEntryEndReasonName(5), QString());
        QVERIFY(courseEntryTypeIcon(5).isNull());
        QVERIFY(courseEntryTypeIcon(-1).isNull());
        QCOMPARE(courseEntryTypeColour(4), courseEntryTypeColour(0));
    }
};
VELNOR_TEST_CLASS(CourseEntryTest);

class CourseTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        // The cloud program info is reset, so no content packs narrow the course filters used by
        // these tests.
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
    }

    // setOption refuses option 6, and option(6) stays false. setOption returns true only when the
    // value actually changes, and only then does it set modified.
    void defaults()
    {
        TCourse c;
        QVERIFY(c.CAN_DELETE && c.RESUME && c.RESULTS_SHOW_END && c.RESULTS_USER_VIEW && c.ENTRIES_USER_VIEW
                && c.TEST_TELLANSWER);
        QCOMPARE(c.RETAKE, 1);
        QCOMPARE(c.storedRetake, 1);
        QCOMPARE(c.SCORE_DISPLAY, 2);
        QCOMPARE(c.WARNING_TIME_SECS, 60);
        QVERIFY(!c.HIDDEN && !c.TRANSLATE && c.TIME_LIMIT == 0);
        QVERIFY(c.entries.owning);
        QVERIFY(!c.setOption(6, true));
        QVERIFY(!c.option(6));
        QVERIFY(c.setOption(1, true));
        QVERIFY(c.modified);
        QVERIFY(!c.setOption(1, true));
        // There are four timer alert types. Type 1 with true is named 'Tests'; type 3 has no name.
        QCOMPARE(TCourse::timerAlertTypes().size(), 4);
        QCOMPARE(TCourse::typeName(1, true), QString("Tests"));
        QCOMPARE(TCourse::typeName(3, false), QString());
    }

    void saveNewCourse()
    {
        TTaskResult result;
        TCourse c;
        // New course numbers start at 1000000.
        c.COURSE_NUM = TCourse::newCourseNumber(result, db);
        QVERIFY(c.COURSE_NUM >= 1000000);
        c.COURSE_NAME = "Intervals";
        c.COURSE_DESC = "Interval drills";
        c.APP_NUM = 2;
        c.newRecord = true;
        c.classNumbers = {1};
        c.classesChanged = true;
        // The start times are cleared, so the saved timeslot row has NULL START_TIME_FROM and NULL
        // TIME_ZONE_NUM.
        TCourseTimeslot slot;
        slot.setNewDefaults();
        slot.START_TIME_TO = QTime();
        slot.START_TIME_FROM = QTime();
        c.timeslots << slot;
        c.timeslotsChanged = true;
        TSqlQuery query(db);
        // Saving a new course creates its drill options and stores that number in
        // DRILL_OPTIONS_NUM. It also writes the class link and the timeslot, then clears every
        // change flag; LESSON_TOPIC_NUM stays NULL.
        VERIFY_OK(result, c.save(result, query));
        QVERIFY(c.drillOptions.drillOptionsNum > 0);
        QVERIFY(!c.isChanged());
        QCOMPARE(velnor::test::count(db, QString("select DRILL_OPTIONS_NUM from G_COURSE where COURSE_NUM = %1").arg(c.COURSE_NUM)),
                 c.drillOptions.drillOptionsNum);
        QVERIFY(velnor::test::scalar(db, QString("select LESSON_TOPIC_NUM from G_COURSE where COURSE_NUM = %1").arg(c.COURSE_NUM)).isNull());
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(c.COURSE_NUM)), 1);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_COURSE_TIMESLOT where COURSE_NUM = %1 and "
                                                   "TIME_ZONE_NUM is null and START_TIME_FROM is null").arg(c.COURSE_NUM)), 1);

        TCourse lessons;
        lessons.COURSE_NUM = TCourse::newCourseNumber(result, db);
        lessons.COURSE_TYPE = ctLessonSet;
        lessons.COURSE_NAME = "Lessons";
        // Plain field assignments leave isChanged false.
        QVERIFY(!lessons.isChanged());
        lessons.newRecord = true;
        VERIFY_OK(result, lessons.save(result, query));
        // A lesson set gets no drill options: its number stays 0 and the column is NULL.
        QCOMPARE(lessons.drillOptions.drillOptionsNum, 0);
        QVERIFY(velnor::test::scalar(db, QString("select DRILL_OPTIONS_NUM from G_COURSE where COURSE_NUM = %1").arg(lessons.COURSE_NUM)).isNull());
    }

    void deletedCourseWritesNoLinks()
    {
        TTaskResult result;
        TSqlQuery query(db);
        // Never saved, then deleted: nothing at all.
        TCourse unsaved;
        unsaved.COURSE_NUM = TCourse::newCourseNumber(result, db);
        unsaved.newRecord = true;
        unsaved.deleted = true;
        unsaved.classNumbers = {1};
        unsaved.classesChanged = true;
        // A course that is both new and deleted writes nothing, not even the class link marked as
        // changed.
        VERIFY_OK(result, unsaved.save(result, query));
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(unsaved.COURSE_NUM)), 0);
        // Saved, then deleted with changed links: the row and its links go.
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME) VALUES (1000900, 'Gone')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000900, 1)");
        TCourse gone;
        gone.COURSE_NUM = 1000900;
        gone.deleted = true;
        gone.classNumbers = {1};
        gone.classesChanged = true;
        // The class links of the deleted course are removed along with its row; they are not
        // rewritten from classNumbers.
        VERIFY_OK(result, gone.save(result, query));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000900"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE where COURSE_NUM = 1000900"), 0);
    }

    void failedSaveCanBeRepeated()
    {
        TTaskResult result;
        TCourse c;
        c.COURSE_NUM = TCourse::newCourseNumber(result, db);
        c.COURSE_NAME = "Retry";
        c.newRecord = true;
        // Class 4242 does not exist, so the link insert makes save return false. The transaction
        // leaves scope without a commit.
        c.classNumbers = {4242}; // no such class: the link fails
        c.classesChanged = true;
        {
            TTransaction transaction(db);
            TSqlQuery query(db);
            QVERIFY(!c.save(result, query));
        }
        // After the failed save, classesChanged and the other change flags are still set, so the
        // same object can be saved again. result is cleared before the retry.
        QVERIFY(c.classesChanged);
        QVERIFY(c.isChanged());
        result.clear();
        c.classNumbers = {1};
        TTransaction transaction(db);
        TSqlQuery query(db);
        VERIFY_OK(result, c.save(result, query));
        VERIFY_OK(result, transaction.commit(result));
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1").arg(c.COURSE_NUM)), 1);
    }

    // Course 800, below 1000000, gets its stored* texts written. School course 1000800 with
    // TRANSLATE set gets the shown texts. All four text columns follow the same rule.
    void savedTexts_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("translate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("supplied") << 800 << false << "Stored";
        QTest::newRow("school translated") << 1000800 << true << "Shown";
    }
    void savedTexts()
    {
        QFETCH(int, number);
        QFETCH(bool, translate);
        QFETCH(QString, expected);
        TTaskResult result;
        TCourse c;
        c.COURSE_NUM = number;
        c.TRANSLATE = translate;
        c.storedName = c.storedDescription = c.storedCopyright = c.storedGroupName = "Stored";
        c.COURSE_NAME = c.COURSE_DESC = c.COPYRIGHT_MESSAGE = c.GROUP_NAME = "Shown";
        c.newRecord = true;
        TSqlQuery query(db);
        VERIFY_OK(result, c.save(result, query));
        QSqlQuery q(db);
        QVERIFY(q.exec(QString("select COURSE_NAME, COURSE_DESC, COPYRIGHT_MESSAGE, GROUP_NAME from G_COURSE where COURSE_NUM = %1").arg(number)));
        QVERIFY(q.next());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(q.value(i).toString(), expected);
    }

    // Checks run in this order: name, description (tests only), attempts, then lengths. A blank
    // name counts as missing. A lesson set passes with RETAKE -1, but a course does not.
    void validation()
    {
        TCourse c;
        c.COURSE_NAME = "  ";
        QCOMPARE(c.validate(db), QString("Each course must have a name!"));
        c.COURSE_NAME = "Name";
        c.COURSE_TYPE = ctTest;
        QCOMPARE(c.validate(db), QString("Each test must have a description!"));
        c.COURSE_TYPE = ctLessonSet;
        c.RETAKE = -1;
        QCOMPARE(c.validate(db), QString());
        c.COURSE_TYPE = ctCourse;
        c.COURSE_DESC = "d";
        QCOMPARE(c.validate(db), QString("The number of attempts must be 0 or greater"));
        c.RETAKE = 0;
        // The length limits come from the database; 5 characters over gives a message counting 5
        // too many.
        c.COURSE_DESC = QString(TCourse::descriptionMaxLength(db) + 5, 'd');
        QCOMPARE(c.validate(db), QString("Your course description is too long - you have 5 characters too many."));
        c.COURSE_DESC = "d";
        c.COPYRIGHT_MESSAGE = QString(TCourse::copyrightMaxLength(db) + 1, 'c');
        QCOMPARE(c.validate(db), QString("Your course copyright message is too long - you have 1 characters too many."));
    }

    // Seconds become whole minutes rounded down: 90 s gives 1 minute and 30 s gives 0. For a
    // course, a limit below the entry total shows only the entries, and an equal limit shows only
    // the whole course. A test with both values set shows both.
    void timeLimitText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("text");
        QTest::newRow("unlimited") << 0 << 0 << 0 << "Unlimited";
        QTest::newRow("entries 90 s") << 0 << 0 << 90 << "Entries 1 minute";
        QTest::newRow("entries 30 s") << 0 << 0 << 30 << "Entries 0 minutes";
        QTest::newRow("test both") << 1 << 600 << 300 << "Whole test 10 minutes, entries 5 minutes";
        QTest::newRow("course under entries") << 0 << 300 << 600 << "Entries 10 minutes";
        QTest::newRow("course equal") << 0 << 3600 << 3600 << "Whole course 60 minutes";
        QTest::newRow("test one minute") << 1 << 61 << 0 << "Whole test 1 minute";
    }
    void timeLimitText()
    {
        QFETCH(int, type);
        QFETCH(int, limit);
        QFETCH(int, entries);
        QFETCH(QString, text);
        TCourse c;
        c.COURSE_TYPE = type;
        c.TIME_LIMIT = limit;
        c.TOTAL_ENTRY_TIME = entries;
        QCOMPARE(c.timeLimitText(), text);
    }

    // setTotalEntryTime raises a nonzero limit below the new total (600 to 900) and sets modified.
    // A zero limit stays zero, and a larger limit (1200) is kept without setting modified.
    void totalsAndNames()
    {
        TCourse c;
        c.TIME_LIMIT = 600;
        c.setTotalEntryTime(900);
        QCOMPARE(c.TIME_LIMIT, 900);
        QVERIFY(c.modified);
        TCourse none;
        none.setTotalEntryTime(900);
        QCOMPARE(none.TIME_LIMIT, 0);
        TCourse longer;
        longer.TIME_LIMIT = 1200;
        longer.setTotalEntryTime(900);
        QCOMPARE(longer.TIME_LIMIT, 1200);
        QVERIFY(!longer.modified);

        // Each row holds group, course name and expected result. The 'group - ' prefix is removed
        // only when the group matches and text follows it. 'Grade 1 -' stays whole, a different
        // group keeps the whole name, and an empty group strips the leading ' - '.
        const QList<QStringList> names = {{"Grade 1", "Grade 1 - Intervals", "Intervals"},
                                          {"Grade 1", "Grade 1 -", "Grade 1 -"},
                                          {"Grade 2", "Grade 1 - Scales", "Grade 1 - Scales"},
                                          {"", " - Scales", "Scales"}};
        for (const QStringList &row : names) {
            TCourse n;
            n.GROUP_NAME = row.at(0);
            n.COURSE_NAME = row.at(1);
            QCOMPARE(n.nameWithoutGroup(), row.at(2));
        }

        // With RETAKE 0 no limited attempts are left. With 2, attempts run out only once two
        // attempts have outcome 1; an attempt still at its default outcome does not use one up.
        TCourse attempts;
        attempts.RETAKE = 0;
        QVERIFY(!attempts.hasLimitedAttemptsLeft());
        attempts.RETAKE = 2;
        attempts.attempts << new TCourseAttemptResult;
        attempts.attempts.last()->outcome = 1;
        QVERIFY(attempts.hasLimitedAttemptsLeft());
        attempts.attempts << new TCourseAttemptResult;
        QVERIFY(attempts.hasLimitedAttemptsLeft());
        attempts.attempts.last()->outcome = 1;
        QVERIFY(!attempts.hasLimitedAttemptsLeft());
        // entryCount follows INITIAL_ENTRY_COUNT.
        QCOMPARE(attempts.entryCount(), 0);
        attempts.INITIAL_ENTRY_COUNT = 7;
        QCOMPARE(attempts.entryCount(), 7);
    }

    void resultsAndEntries()
    {
        TTaskResult result;
        QVERIFY(insertCourse(db, 1000010, 0, {0, 3, 4, 3, 3, 3, 3}));
        TCourse c;
        c.COURSE_NUM = 1000010;
        bool answer = false;
        VERIFY_OK(result, c.hasResults(result, db, answer, false));
        QVERIFY(!answer);
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, COURSE_NUM) VALUES (1000010, 1000010)");
        VERIFY_OK(result, c.hasResults(result, db, answer, false));
        QVERIFY(!answer); // cached
        // Passing true rereads the database, so the course user added above now counts.
        VERIFY_OK(result, c.hasResults(result, db, answer, true));
        QVERIFY(answer);
        TCourse lessons;
        // A lesson set reports results without any row. A default-constructed course reports none
        // and resets answer from true to false.
        lessons.COURSE_TYPE = ctLessonSet;
        VERIFY_OK(result, lessons.hasResults(result, db, answer, false));
        QVERIFY(answer);
        TCourse unsaved;
        answer = true;
        VERIFY_OK(result, unsaved.hasResults(result, db, answer, false));
        QVERIFY(!answer);

        // clearResults removes the course's G_COURSE_USER rows.
        VERIFY_OK(result, TCourse::clearResults(result, 1000010, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where COURSE_NUM = 1000010"), 0);

        TSqlQuery query(db);
        // Deleting entries 2, 5 and 7 renumbers the rest contiguously. 'Entry 1', 'Entry 3',
        // 'Entry 4' and 'Entry 6' now sit at numbers 1 to 4.
        VERIFY_OK(result, TCourse::deleteEntries(result, 1000010, {2, 5, 7}, query));
        QSqlQuery q(db);
        QVERIFY(q.exec("select ENTRY_TITLE from G_COURSE_ENTRY where COURSE_NUM = 1000010 order by ENTRY_NUM"));
        QStringList titles;
        while (q.next())
            titles << q.value(0).toString();
        QCOMPARE(titles, (QStringList{"Entry 1", "Entry 3", "Entry 4", "Entry 6"}));
        // An empty list deletes nothing and still succeeds.
        VERIFY_OK(result, TCourse::deleteEntries(result, 1000010, {}, query));
        // Moving entry 1 down swaps it with entry 2, and the drill row moves with it: level 150012
        // is now on entry 2, and moving entry 2 up brings it back to 1.
        VERIFY_OK(result, TCourse::moveEntryDown(result, 1000010, 1, db));
        QCOMPARE(velnor::test::scalar(db, "select ENTRY_TITLE from G_COURSE_ENTRY where COURSE_NUM = 1000010 and ENTRY_NUM = 1").toString(),
                 QString("Entry 3"));
        QCOMPARE(velnor::test::count(db, "select ENTRY_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000010 and LEVEL_DEF_NUM = 150012"), 2);
        VERIFY_OK(result, TCourse::moveEntryUp(result, 1000010, 2, db));
        QCOMPARE(velnor::test::count(db, "select ENTRY_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000010 and LEVEL_DEF_NUM = 150012"), 1);

        // Two calls leave a single class link, so assigning the default class again adds no
        // duplicate.
        VERIFY_OK(result, TCourse::assignDefaultClass(result, 1000010, db));
        VERIFY_OK(result, TCourse::assignDefaultClass(result, 1000010, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000010"), 1);

        // The copy gets a new number, the four remaining entries and the name 'Copy of ' plus the
        // original name. An unknown course gives -1 with result code 15.
        const int copy = TCourse::copyCourse(result, 1000010, db);
        VERIFY_OK(result, copy >= 1000000);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(copy)), 4);
        QCOMPARE(velnor::test::scalar(db, QString("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(copy)).toString(),
                 QString("Copy of Course 1000010"));
        result.clear();
        QCOMPARE(TCourse::copyCourse(result, 4242, db), -1);
        QCOMPARE(result.code, 15);
    }

    void libraryAndUnsupportedEntries()
    {
        TTaskResult result;
        QVERIFY(insertCourse(db, 1000020, 1, {0, 4, 3}));
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_QUESTION VALUES (1000020, 2, 1, 12)");
        TCourse c;
        c.COURSE_NUM = 1000020;
        c.COURSE_TYPE = ctTest;
        TSqlQuery query(db);
        bool answer = false;
        VERIFY_OK(result, c.readHasLibraryQuestions(result, query, answer));
        QVERIFY(answer);
        QList<int> entries;
        bool timed = true;
        // With false and {111}, both drill entries 1 and 2 are listed. timed comes back false
        // because no entry has a time limit. With true, neither {114} nor an empty set lists any
        // entry.
        VERIFY_OK(result, c.unsupportedEntries(result, db, entries, timed, false, {111}));
        QCOMPARE(entries, (QList<int>{1, 2}));
        QVERIFY(!timed);
        VERIFY_OK(result, c.unsupportedEntries(result, db, entries, timed, true, {114}));
        QCOMPARE(entries, QList<int>());
        VERIFY_OK(result, c.unsupportedEntries(result, db, entries, timed, true, {}));
        QCOMPARE(entries, QList<int>());
        // An entry that stopped being a drill counts no more, even with its old rows left behind.
        VERIFY_RUN(db, "UPDATE G_COURSE_ENTRY SET ENTRY_TYPE = 3 WHERE COURSE_NUM = 1000020 AND ENTRY_NUM = 2");
        VERIFY_OK(result, c.readHasLibraryQuestions(result, query, answer));
        QVERIFY(!answer);
        VERIFY_OK(result, c.unsupportedEntries(result, db, entries, timed, false, {}));
        QCOMPARE(entries, QList<int>());
        // A 30-second limit on entry 3, which is not a drill, is enough to make timed true.
        VERIFY_RUN(db, "UPDATE G_COURSE_ENTRY SET TIME_LIMIT_SECS = 30 WHERE COURSE_NUM = 1000020 AND ENTRY_NUM = 3");
        VERIFY_OK(result, c.unsupportedEntries(result, db, entries, timed, false, {}));
        QVERIFY(timed);
    }
};
VELNOR_TEST_CLASS(CourseTest);

class CourseListTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
        // The supplied lesson sets are left out: the lists below hold the rows written here.
        VERIFY_RUN(db, "DELETE FROM G_COURSE WHERE COURSE_TYPE = 2 AND COURSE_NUM < 1000000");
        // Fixture rows: course 500 and type-1 course 501 of edition 2, 950000 inside the
        // 900000–999999 range the filters exclude, course 1000001, and type-1 course 1000002 of
        // edition 1. 501 gets two countries, class 1 and one timeslot; user 1000100 belongs to
        // class 1.
        QVERIFY(insertCourse(db, 500, 0, {3}));
        QVERIFY(insertCourse(db, 501, 1, {3, 3}));
        QVERIFY(insertCourse(db, 950000, 0, {}));
        QVERIFY(insertCourse(db, 1000001, 0, {3}));
        QVERIFY(insertCourse(db, 1000002, 1, {3}, 1));
        VERIFY_RUN(db, "INSERT INTO G_COURSE_COUNTRY (COURSE_NUM, COUNTRY) VALUES (501, 'GB')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_COUNTRY (COURSE_NUM, COUNTRY) VALUES (501, 'US')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (501, 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, DAY_OF_WEEK) VALUES (501, 1, 2, 3)");
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000100, 'STUDENT', 1)");
    }

    void editionLists()
    {
        TTaskResult result;
        TCourseList list;
        VERIFY_OK(result, list.load(result, db, 2, "US", 0, 0, 0));
        // The three rows are 500, 501 and 1000001. 950000 falls in the excluded range and 1000002
        // belongs to edition 1.
        QCOMPARE(list.count(), 3);
        QVERIFY(!list.find(950000));
        QVERIFY(!list.find(1000002));
        QCOMPARE(list.at(0)->COURSE_NUM, 1000001); // school-made first
        TCourse *test = list.find(501);
        QCOMPARE(test->countries, (QStringList{"GB", "US"}));
        // INITIAL_ENTRY_COUNT counts the two entries written for 501.
        QCOMPARE(test->INITIAL_ENTRY_COUNT, 2);
        QVERIFY(test->drillOptions.drillOptionsNum == 0);
        VERIFY_OK(result, list.load(result, db, 0, "US", 0, 0, 0));
        // Edition 0 lists five rows, two of them of type 1.
        QCOMPARE(list.count(), 5);
        QCOMPARE(list.countOfType(1), 2);
        TSqlQuery query(db);
        VERIFY_OK(result, list.readClassLinks(result, query));
        VERIFY_OK(result, list.readClassLinks(result, query));
        // Reading the class links twice does not duplicate them, unlike the timeslots below.
        QCOMPARE(list.find(501)->classNumbers, QList<int>{1});
        VERIFY_OK(result, list.readTimeslots(result, query));
        VERIFY_OK(result, list.readTimeslots(result, query));
        QCOMPARE(list.find(501)->timeslots.size(), 2); // appends again
        QList<int> numbers;
        list.translatedCourseNumbers(numbers, 1);
        QCOMPARE(numbers, QList<int>());
        list.translatedCourseNumbers(numbers, 3);
        QCOMPARE(numbers.size(), 3);
        TCourse probe;
        probe.COURSE_NUM = 4;
        probe.COURSE_TYPE = 1;
        probe.COURSE_NAME = "course 501";
        // The name comparison ignores case: the probe's 'course 501' finds 'Course 501'.
        QCOMPARE(list.indexOfDuplicateName(&probe), list.indexOf(501));
    }

    void studentLists()
    {
        TTaskResult result;
        TCourseList tests;
        VERIFY_OK(result, tests.load(result, db, 2, "US", 0, 1000100, 1));
        // For user 1000100 only 501 is listed, linked through class 1. It carries its one
        // timeslot, and no countries are loaded.
        QCOMPARE(tests.count(), 1);
        QCOMPARE(tests.at(0)->COURSE_NUM, 501);
        QCOMPARE(tests.at(0)->timeslots.size(), 1);
        QVERIFY(tests.at(0)->countries.isEmpty());
        VERIFY_OK(result, tests.load(result, db, 2, "DE", 0, 1000100, 1));
        // DE is not among the countries of 501, so the list is empty.
        QCOMPARE(tests.count(), 0);
        // A code that is not a country matches no country row.
        VERIFY_OK(result, tests.load(result, db, 2, "U' OR '1'='1", 0, 1000100, 1));
        QCOMPARE(tests.count(), 0);
    }

    void readOneCourse()
    {
        TTaskResult result;
        std::unique_ptr<TCourse> course = TCourseList::readCourse(result, db, 1000001, "US");
        QVERIFY(course);
        QCOMPARE(course->COURSE_NAME, QString("Course 1000001"));
        QVERIFY(!TCourseList::readCourse(result, db, 4242, "US"));
        // A missing course gives a null pointer, result code 16 and a message naming the number.
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QString("Course 4242 is not on file."));
    }

    void filterSql_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("tests");
        QTest::addColumn<QString>("expected");
        // Every case excludes 900000–999999. Edition 4 adds no country clause, and a user number
        // adds a membership clause. Editions 0 and 2 keep courses with no country rows or with the
        // given country. Edition 2 also adds the hidden and APP_NUM clauses. The test filter uses
        // test_num with the given alias.
        const QString range = " and (c.course_num not between 900000 and 999999)";
        const QString country = " and (c.course_num not in (select distinct gcc.course_num from g_course_country gcc)"
                                "      or c.course_num in (select gcc.course_num from g_course_country gcc where "
                                "gcc.country = 'US'))";
        QTest::newRow("web") << 4 << 0 << "c" << false << range;
        QTest::newRow("web with user")
            << 4 << 7 << "c" << false
            << range + " and (c.course_num in (select udc.course_num from VIEW_USERS_DISTINCT_COURSES udc where udc.user_num = 7))";
        QTest::newRow("administration") << 0 << 0 << "c" << false << range + country;
        QTest::newRow("music theory") << 2 << 0 << "c" << false << range + country + " and (c.hidden = 0) and c.APP_NUM = 2";
        QTest::newRow("tests of v") << 4 << 0 << "v" << true << " and (v.test_num not between 900000 and 999999)";
    }

    // Only a two-letter code reaches the SQL text; a code followed by a line break names no country.
    void filterSqlCountryCheck()
    {
        QVERIFY(TCourseList::courseFilterSql("c", "US\n", 0, 0).contains("gcc.country = '')"));
        QVERIFY(TCourseList::courseFilterSql("c", "x'", 0, 0).contains("gcc.country = '')"));
        // Case is kept as given: 'gb' is written unchanged.
        QVERIFY(TCourseList::courseFilterSql("c", "gb", 0, 0).contains("gcc.country = 'gb')"));
    }
    void filterSql()
    {
        QFETCH(int, edition);
        QFETCH(int, user);
        QFETCH(QString, alias);
        QFETCH(bool, tests);
        QFETCH(QString, expected);
        const QString sql = tests ? TCourseList::testFilterSql(alias, "US", edition, user)
                                  : TCourseList::courseFilterSql(alias, "US", edition, user);
        QCOMPARE(sql, expected);
    }

    void filterSqlWithContentPacks()
    {
        // With pack names set, courses below 1000000 are limited to allowedCourses while numbers
        // from 1000000 pass. The expected text has no country or hidden clause. The info is reset
        // at the end so later tests see no packs.
        TCloudProgramInfo &cloud = TProgramSettings::instance()->cloudProgram;
        cloud.contentPackNames = "Pack";
        cloud.allowedCourses = {500, 501};
        QCOMPARE(TCourseList::courseFilterSql("c", "US", 2, 0),
                 QString(" and (c.course_num not between 900000 and 999999) and ( (c.course_num >= 1000000) or "
                         "c.course_num in (500,501) ) and c.APP_NUM = 2"));
        cloud = TCloudProgramInfo();
    }

    void sorting()
    {
        TCourseList list;
        auto add = [&](int number, const QString &group, const QString &key, const QString &name) {
            auto *c = new TCourse;
            c->COURSE_NUM = number;
            c->GROUP_NAME = group;
            c->SORT_KEY = key;
            c->COURSE_NAME = name;
            list.append(c);
        };
        add(10, "A", "", "x");
        add(1000001, "Z", "", "y");
        add(11, "grade 2", "b", "n");
        add(12, "Grade 2", "a", "n");
        add(13, "", "", "first");
        // Courses from 1000000 come first, then the empty group, then groups by name ignoring
        // case. Within 'grade 2' and 'Grade 2' the SORT_KEY decides, a before b, giving 1000001,
        // 13, 10, 12, 11.
        list.sort();
        QList<int> order;
        for (const TCourse *c : list)
            order << c->COURSE_NUM;
        QCOMPARE(order, (QList<int>{1000001, 13, 10, 12, 11}));
    }

    void matchesFilter_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("countries");
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("editionDefaults");
        QTest::addColumn<bool>("ignoreCountry");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("expected");
        // The rows trace the filter rules. A lesson set fails. A hidden course fails only with
        // edition defaults in edition 2, not in 0 or 3, and school course 1000005 passes hidden.
        // The country is compared only for tests, ignoring case, and not at all with
        // ignoreCountry.
        QTest::newRow("course passes") << 5 << 0 << false << "" << 2 << false << true << "US" << true;
        QTest::newRow("lesson set fails") << 5 << 2 << false << "" << 2 << false << true << "US" << false;
        QTest::newRow("hidden in edition 2") << 5 << 0 << true << "" << 2 << true << true << "US" << false;
        QTest::newRow("hidden in edition 0") << 5 << 0 << true << "" << 0 << true << true << "US" << true;
        QTest::newRow("hidden in edition 3") << 5 << 0 << true << "" << 3 << true << true << "US" << true;
        QTest::newRow("school hidden") << 1000005 << 0 << true << "" << 2 << true << true << "US" << true;
        QTest::newRow("test elsewhere") << 5 << 1 << false << "GB,US" << 2 << false << false << "DE" << false;
        QTest::newRow("test case ignored") << 5 << 1 << false << "GB,US" << 2 << false << false << "us" << true;
        QTest::newRow("test country ignored") << 5 << 1 << false << "GB,US" << 2 << false << true << "DE" << true;
        QTest::newRow("course not compared") << 5 << 0 << false << "GB,US" << 2 << false << false << "DE" << true;
    }
    void matchesFilter()
    {
        QFETCH(int, number);
        QFETCH(int, type);
        QFETCH(bool, hidden);
        QFETCH(QString, countries);
        QFETCH(int, edition);
        QFETCH(bool, editionDefaults);
        QFETCH(bool, ignoreCountry);
        QFETCH(QString, country);
        QFETCH(bool, expected);
        // The scope sets the process-wide edition for this row and restores it afterwards, because
        // the expected results differ by edition.
        velnor::test::EditionScope scope(edition);
        TCourse c;
        c.COURSE_NUM = number;
        c.COURSE_TYPE = type;
        c.HIDDEN = hidden;
        // An empty string is skipped because splitting it would give one empty country.
        if (!countries.isEmpty())
            c.countries = countries.split(',');
        TCourseFilter filter(country);
        filter.ignoreCountry = ignoreCountry;
        if (editionDefaults)
            filter.applyEditionDefaults();
        QCOMPARE(c.matchesFilter(filter), expected);
    }

    void numberLists()
    {
        TTaskResult result;
        // One row links user 1000100 to course 500 through COURSE_NUM, the other to 501 through
        // TEST_NUM. userCourses and userTests each return only their own kind.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000500, 1000100, 500)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) VALUES (1000501, 1000100, 501)");
        TIntTextList list;
        VERIFY_OK(result, TCourseList::userCourses(result, db, list, 1000100));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).value, 500);
        VERIFY_OK(result, TCourseList::userTests(result, db, list, 1000100));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).value, 501);
        QCOMPARE(TCourseList::retakeByCourse(result, db, 2).size(), 4); // the reserved block counts here
        // With RESULTS_USER_VIEW 0 and TRANSLATE 1, course 1000002 is the only hidden-result and
        // translate-marked number. Asked with 2, the hidden-result list is empty.
        VERIFY_RUN(db, "UPDATE G_COURSE SET RESULTS_USER_VIEW = 0, TRANSLATE = 1 WHERE COURSE_NUM = 1000002");
        QCOMPARE(TCourseList::hiddenResultNumbers(result, db, 0), QList<int>{1000002});
        QCOMPARE(TCourseList::hiddenResultNumbers(result, db, 2), QList<int>());
        QCOMPARE(TCourseList::translateMarkedNumbers(result, db, 1), QList<int>{1000002});
    }
};
VELNOR_TEST_CLASS(CourseListTest);

#include "tst_courses.moc"
