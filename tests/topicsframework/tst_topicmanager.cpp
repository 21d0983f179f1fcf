// The topic manager on the embedded database: loading an edition's topics and groups with the
// registered topics, the school's own topics as library-question topics, the changes the topic
// administration makes (written first, mirrored in memory after the commit), and the topic's parts.
#include "support/topicprobe/testtopic.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"

#include <QTest>
#include <QWidget>

using velnor::test::TestDatabase;

// Every slot that needs a database opens its own TestDatabase, so triggers and inserted rows stay
// within one slot. beforeLoadingOnlyRegisteredTopics needs no database at all.
class TopicManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void beforeLoadingOnlyRegisteredTopics()
    {
        TTopicManager manager;
        // Before load, topics is exactly the registry. Topic 114 is registered; 112 is not.
        QCOMPARE(manager.topics, TRegisteredTopic::registry());
        QVERIFY(manager.findTopic(114));
        QVERIFY(!manager.findTopic(112));
    }

    void loadEditionTwo()
    {
        TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        // A supplied row without a class, a school's numbers and a group without topics.
        VERIFY_RUN(db, "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, CUSTOM_TOPIC) values (1000001, 'Ours', 1)");
        VERIFY_RUN(db, "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, CUSTOM_TOPIC) values (1000002, 'Other edition', 1)");
        VERIFY_RUN(db, "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, CUSTOM_TOPIC) values (1000003, 'Not marked', 0)");
        VERIFY_RUN(db, "insert into G_GROUPS (APP_NUM, GROUP_NUM, GROUP_NAME, CUSTOM_GROUP, GROUP_INDEX) values (2, 1000001, 'Empty', 1, 9)");
        VERIFY_RUN(db, "insert into G_GROUPS (APP_NUM, GROUP_NUM, GROUP_NAME, CUSTOM_GROUP, GROUP_INDEX) values (1, 1000002, 'Ears', 1, 1)");
        VERIFY_RUN(db, "insert into G_TOPIC_GROUPS (APP_NUM, GROUP_NUM, TOPIC_NUM, TOPIC_INDEX) values (2, 5, 1000001, 100)");
        VERIFY_RUN(db, "insert into G_TOPIC_GROUPS (APP_NUM, GROUP_NUM, TOPIC_NUM, TOPIC_INDEX) values (1, 1000002, 1000002, 10)");
        // Two courses name topic 114 as their lesson topic. The check on lessonSetNum below
        // expects 1000011, the second one inserted.
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, LESSON_TOPIC_NUM) values (1000010, 'A', 2, 2, 114)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, LESSON_TOPIC_NUM) values (1000011, 'B', 2, 2, 114)");
        TTopicManager manager;
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        // Both counts come from the seeded database plus the rows inserted above. Changing the
        // seed data changes them.
        QCOMPARE(manager.groups.count(), 6);
        QCOMPARE(manager.allTopics.count(), 41);
        // Runnable: the registered topic and the school's own topics.
        QCOMPARE(manager.topics.count(), 4);
        QVERIFY(manager.findTopic(114));
        QVERIFY(!manager.findTopic(112));
        QVERIFY(findTopicInList(manager.allTopics, 112));
        // 1000003 is runnable after a plain load even though its CUSTOM_TOPIC is 0.
        QCOMPARE(manager.findTopic(1000003)->primaryFlags(), 3);
        // 1000001 is linked to edition 2's group 5, so it takes edition 2. 1000002 is linked only
        // to an edition-1 group, so it has edition 0 when edition 2 is loaded.
        QCOMPARE(manager.findTopic(1000001)->edition, 2);
        QCOMPARE(manager.findTopic(1000002)->edition, 0);
        // A group with no topics is still loaded, with an empty topic list.
        QVERIFY(manager.groups.find(2, 1000001)->topics.isEmpty());
        // Groups of other editions are not loaded when edition 2 is asked for.
        QVERIFY(!manager.groups.find(1, 1000002));

        const auto intervals = manager.findTopic(114);
        QCOMPARE(intervals->DATABASE_NAME, QStringLiteral("M_INT"));
        QCOMPARE(intervals->TOPIC_NAME, QStringLiteral("Intervals"));
        QCOMPARE(intervals->lessonSetNum, 1000011);
        // The expected link tables of topic 114, each with its number, in this order.
        const QList<TTopicLinkTable> expected{{"L_CONTENT_QUESTION", 68}, {"L_CONTROLLER", 100}, {"L_INTERVAL", 0}, {"L_KEY", 0}};
        QCOMPARE(intervals->linkTables, expected);
        // A second load replaces what the first attached.
        VERIFY_OK(result, manager.load(result, db, 2));
        QCOMPARE(manager.findTopic(114)->linkTables, expected);
        // The extra true argument limits the reread to rows marked as a school's own. The link
        // tables are still not duplicated.
        VERIFY_OK(result, manager.load(result, db, 2, true));
        QCOMPARE(manager.findTopic(114)->linkTables, expected);
        // Only rows marked as a school's own are read again.
        QCOMPARE(manager.topics.count(), 3);
        // 112 is a supplied, non-custom row, so it is no longer in allTopics after this load.
        QVERIFY(!findTopicInList(manager.allTopics, 112));

        // The administration sees every edition's groups.
        TTopicManager admin;
        VERIFY_OK(result, admin.load(result, db, 0));
        QVERIFY(admin.groups.find(1, 1000002));
        // Loading edition 0 sees the edition-1 group, so 1000002 gets edition 1 from its link
        // there.
        QCOMPARE(admin.findTopic(1000002)->edition, 1);
        // Administration topics must come out ordered by name, ignoring case.
        for (int i = 1; i < admin.topics.size(); ++i)
            QVERIFY(admin.topics.at(i - 1)->TOPIC_NAME.compare(admin.topics.at(i)->TOPIC_NAME, Qt::CaseInsensitive) <= 0);
    }

    void newTopicsAndMoves()
    {
        TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        VERIFY_RUN(db, "insert into G_GROUPS (APP_NUM, GROUP_NUM, GROUP_NAME, CUSTOM_GROUP, GROUP_INDEX) values (2, 1000001, 'Mine', 1, 6)");
        VERIFY_RUN(db, "insert into G_GROUPS (APP_NUM, GROUP_NUM, GROUP_NAME, CUSTOM_GROUP, GROUP_INDEX) values (1, 1000002, 'Ears', 1, 1)");
        TTopicManager manager;
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 0));
        int topic = 0;
        // A new topic in an empty group gets TOPIC_INDEX 10. For edition 2 it has REPLAYS off, and
        // it gets one G_TOPIC_LINK row.
        VERIFY_OK(result, manager.newTopic(result, db, 2, 1000001, topic));
        QCOMPARE(manager.groups.find(2, 1000001)->links.at(0)->TOPIC_INDEX, 10);
        QVERIFY(!manager.findTopic(topic)->REPLAYS);
        QVERIFY(manager.findTopic(topic)->CUSTOM_TOPIC);
        QCOMPARE(manager.findTopic(topic)->primaryFlags(), 3);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_TOPIC_LINK where TOPIC_NUM = %1").arg(topic)), 1);
        int earTopic = 0;
        VERIFY_OK(result, manager.newTopic(result, db, 1, 1000002, earTopic));
        // The same call in an edition-1 group gives a topic with REPLAYS on.
        QVERIFY(manager.findTopic(earTopic)->REPLAYS);

        // Pitch holds 10 to 60: the next topic is placed at 70.
        int pitchTopic = 0;
        VERIFY_OK(result, manager.newTopic(result, db, 2, 1, pitchTopic));
        QCOMPARE(manager.groups.find(2, 1)->links.items.last()->TOPIC_INDEX, 70);

        // Moving to the group the topic is already in succeeds.
        QVERIFY(manager.MoveTopic(result, db, topic, 2, 1000001, 1000001));
        // The topic is appended to group 3 at 90, one step of ten above that group's highest
        // index, as with 60 giving 70 above. Its old group is left empty.
        VERIFY_OK(result, manager.MoveTopic(result, db, topic, 2, 1000001, 3));
        QCOMPARE(manager.groups.find(2, 3)->topics.last()->TOPIC_NUM, topic);
        QCOMPARE(manager.groups.find(2, 3)->links.items.last()->TOPIC_INDEX, 90);
        QVERIFY(manager.groups.find(2, 1000001)->topics.isEmpty());
        // An unknown target group fails, and the message names both the group and the application.
        QVERIFY(!manager.MoveTopic(result, db, topic, 2, 3, 424242));
        QCOMPARE(result.message, QStringLiteral("MoveTopic: Cannot find to group 424242 for application 2."));

        // A fresh manager shows that the move and the default name were written to the database,
        // not only applied in memory.
        TTopicManager again;
        VERIFY_OK(result, again.load(result, db, 2));
        QCOMPARE(again.groups.find(2, 3)->topics.last()->TOPIC_NUM, topic);
        QCOMPARE(again.findTopic(topic)->edition, 2);
        QCOMPARE(again.findTopic(topic)->TOPIC_NAME, QStringLiteral("< New Topic >"));

        // Group 1 moves to position 1. Group 2 becomes first, and group 1's GROUP_INDEX becomes 2
        // both in memory and in G_GROUPS.
        VERIFY_OK(result, again.moveGroup(result, db, 2, 1, 1));
        QCOMPARE(again.groups.at(0)->GROUP_NUM, 2);
        QCOMPARE(again.groups.at(1)->GROUP_INDEX, 2);
        QCOMPARE(velnor::test::count(db, "select GROUP_INDEX from G_GROUPS where APP_NUM = 2 and GROUP_NUM = 1"), 2);
        // Topic 114 moves to position 1 in both the links and the topics lists. Its stored
        // TOPIC_INDEX becomes 20, the second step of ten.
        VERIFY_OK(result, again.moveTopicInGroup(result, db, 2, 1, 114, 1));
        QCOMPARE(again.groups.find(2, 1)->links.at(1)->TOPIC_NUM, 114);
        QCOMPARE(again.groups.find(2, 1)->topics.at(1)->TOPIC_NUM, 114);
        QCOMPARE(velnor::test::count(db, "select TOPIC_INDEX from G_TOPIC_GROUPS where APP_NUM = 2 and TOPIC_NUM = 114"), 20);
    }

    void deletionsAreCheckedFirst()
    {
        TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        TTopicManager manager;
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        int topic = 0;
        VERIFY_OK(result, manager.newTopic(result, db, 2, 5, topic));
        const int inGroup = manager.groups.find(2, 5)->topics.size();

        // A supplied topic is refused with code 16 before anything is written.
        QVERIFY(!manager.deleteTopics(result, db, 2, 1, {114}, {}));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QStringLiteral("Internal error: Attempt to delete static topic number 114."));
        // The callback reports the syllabus that uses a topic. A non-empty answer refuses the
        // delete and names both the topic and the syllabus; an empty callback skips this check.
        QVERIFY(!manager.deleteTopics(result, db, 2, 5, {topic}, [](int) { return QStringLiteral("Syllabus"); }));
        QCOMPARE(result.message, QStringLiteral("Internal error: Attempt to delete topic '< New Topic >' used by syllabus 'Syllabus'."));
        // After each refusal the group's topic list is unchanged.
        QCOMPARE(manager.groups.find(2, 5)->topics.size(), inGroup);
        QVERIFY(!manager.deleteTopics(result, db, 2, 424242, {topic}, {}));
        QCOMPARE(result.message, QStringLiteral("Cannot find group 424242 for application 2."));

        // A failing write leaves the lists as they were.
        VERIFY_RUN(db, "create exception E_NO_DELETE 'refused'");
        // The trigger refuses every delete from G_TOPICS, so the checks pass but the write fails.
        VERIFY_RUN(db, "create trigger TR_NO_DELETE for G_TOPICS before delete as begin exception E_NO_DELETE; end");
        result.clear();
        QVERIFY(!manager.deleteTopics(result, db, 2, 5, {topic}, {}));
        QVERIFY(result.message.startsWith(QStringLiteral("Unable to remove topics.")));
        QVERIFY(manager.findTopic(topic));
        // The topic is neither removed nor flagged deleted, and both group lists keep their sizes.
        QVERIFY(!manager.findTopic(topic)->deleted);
        QCOMPARE(manager.groups.find(2, 5)->topics.size(), inGroup);
        QCOMPARE(manager.groups.find(2, 5)->links.size(), inGroup);
        VERIFY_RUN(db, "drop trigger TR_NO_DELETE");

        result.clear();
        // With the trigger gone, the delete goes through. The topic leaves topics, allTopics, its
        // group's list and G_TOPICS.
        VERIFY_OK(result, manager.deleteTopics(result, db, 2, 5, {topic}, {}));
        QVERIFY(!manager.findTopic(topic));
        QVERIFY(!findTopicInList(manager.allTopics, topic));
        QCOMPARE(manager.groups.find(2, 5)->topics.size(), inGroup - 1);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_TOPICS where TOPIC_NUM = %1").arg(topic)), 0);
    }

    void failedNewTopicLeavesListsAlone()
    {
        TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        TTopicManager manager;
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        const int topicsBefore = manager.topics.size();
        const int linksBefore = manager.groups.find(2, 5)->links.size();
        VERIFY_RUN(db, "create exception E_NO_LINK 'refused'");
        // Every insert into G_TOPIC_GROUPS fails, so the link for the new topic cannot be written.
        VERIFY_RUN(db, "create trigger TR_NO_LINK for G_TOPIC_GROUPS before insert as begin exception E_NO_LINK; end");
        int topic = 0;
        QVERIFY(!manager.newTopic(result, db, 2, 5, topic));
        QVERIFY(result.message.startsWith(QStringLiteral("Unable to write new topic")));
        // The in-memory topic and link lists keep their sizes after the failure.
        QCOMPARE(manager.topics.size(), topicsBefore);
        QCOMPARE(manager.groups.find(2, 5)->links.size(), linksBefore);
        // No G_TOPICS row remains for the number that was handed back, so the topic row does not
        // survive the failed link insert.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_TOPICS where TOPIC_NUM = %1").arg(topic)), 0);
    }

    void partsOfATopic()
    {
        TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        // Gives topic 114 a default range from note 48 to note 72, which the levels created below
        // start from.
        VERIFY_RUN(db, "update G_TOPICS set DEFAULT_RANGE_TYPE = 'D', DEFAULT_RANGE_START = 'N48', "
                       "DEFAULT_RANGE_FINISH = 'N72' where TOPIC_NUM = 114");
        TTopicManager manager;
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        auto *custom = static_cast<probe::Level *>(manager.customLevel(114));
        QVERIFY(custom);
        QCOMPARE(custom->levelName, QStringLiteral("Custom Level"));
        QCOMPARE(custom->topicNum, 114);
        QCOMPARE(custom->startNoteRange.range.low.noteNumber(), 48);
        // The custom level is initialised once, on the first call.
        QCOMPARE(custom->initCustomCalls, 1);
        custom->startNoteRange.range.rangeType = TPitchRange::rtUnused;
        // A second call returns the same object without initialising it again. It does restore the
        // range type from the topic's default, which is why rtUnused turns back into rtDefault.
        QCOMPARE(manager.customLevel(114), custom);
        QCOMPARE(custom->initCustomCalls, 1);
        QCOMPARE(custom->startNoteRange.range.rangeType, int(TPitchRange::rtDefault));
        // An unregistered topic gives no custom level; createDrill and createLevelEditor below
        // give null for 112 in the same way.
        QVERIFY(!manager.customLevel(112));

        QObject owner;
        TDrill *drill = manager.createDrill(114, &owner);
        QVERIFY(drill);
        // The drill knows the manager that created it and the registered topic it belongs to.
        QCOMPARE(drill->manager, &manager);
        QCOMPARE(drill->topic, &probe::registered());
        QVERIFY(!manager.createDrill(112, &owner));
        // createLevel hands over a new level; unique_ptr deletes it at the end of the slot.
        std::unique_ptr<TTopicLevel> level(manager.createLevel(114));
        QCOMPARE(level->topicNum, 114);
        QCOMPARE(level->startNoteRange.range.high.noteNumber(), 72);
        QWidget parent;
        QVERIFY(manager.createDrillForm(drill, &parent));
        TDrill orphan(nullptr);
        // A drill built directly with nullptr, not through the manager, gets no form.
        QVERIFY(!manager.createDrillForm(&orphan, &parent));
        QVERIFY(manager.createLevelEditor(114, &parent));
        QVERIFY(!manager.createLevelEditor(112, &parent));
    }
};
VELNOR_TEST_CLASS(TopicManagerTest);

#include "tst_topicmanager.moc"
