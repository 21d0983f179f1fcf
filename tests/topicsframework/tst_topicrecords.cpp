// Topic and topic-group records on the embedded database: reading and binding G_TOPICS rows (names,
// default ranges), choice lists, validation, group colours and headings, and saving a group.
#include "database/sqlquery.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicgroup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Returns a null reference when the query fails or finds no row. findColumns works out the column
// positions from the record, and readRow then reads the row with them.
TTopicRef readTopic(const QSqlDatabase &db, int number)
{
    QSqlQuery q(db);
    if (!q.exec(QString("select * from G_TOPICS where TOPIC_NUM = %1").arg(number)) || !q.next())
        return TTopicRef();
    auto topic = TTopicRef::create();
    topic->readRow(q, TTopic::findColumns(q.record()));
    return topic;
}

} // namespace

// Both slots that write use topics 112 and 114 and new numbers 1000500 and up, so the rows read by
// other slots stay as seeded. The range rows each overwrite all three range columns, so they do
// not depend on one another.
class TopicRecordTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_fixture, db); }

    // Each row gives the stored type letter and ends, what the read yields (type 0 to 3 and note
    // numbers, 0 for no note), and what saving writes back.
    void defaultRangeRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("readType");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("boundType");
        QTest::addColumn<QString>("boundStart");
        QTest::addColumn<QString>("boundFinish");
        QTest::newRow("unused") << "U" << "" << "" << 0 << 0 << 0 << "U" << "" << "";
        QTest::newRow("default") << "D" << "N55" << "N79" << 1 << 55 << 79 << "D" << "N55" << "N79";
        // A vocal range reads without ends and writes none back.
        QTest::newRow("vocal") << "V" << "N55" << "N79" << 2 << 0 << 0 << "V" << "" << "";
        QTest::newRow("custom with ends") << "C" << "N48" << "N72" << 3 << 48 << 72 << "C" << "N48" << "N72";
        // Custom without both ends, a null type and an unknown letter all read as unused and are
        // saved as U. Ends given with the unknown letter are dropped.
        QTest::newRow("custom without ends") << "C" << "" << "" << 0 << 0 << 0 << "U" << "" << "";
        QTest::newRow("null type") << QString() << "" << "" << 0 << 0 << 0 << "U" << "" << "";
        QTest::newRow("unknown letter") << "X" << "N60" << "N72" << 0 << 0 << 0 << "U" << "" << "";
    }
    void defaultRangeRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, finish);
        QFETCH(int, readType);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, boundType);
        QFETCH(QString, boundStart);
        QFETCH(QString, boundFinish);
        TSqlQuery q(db);
        QVERIFY(q.prepare("update G_TOPICS set DEFAULT_RANGE_TYPE = :t, DEFAULT_RANGE_START = :s, "
                          "DEFAULT_RANGE_FINISH = :f where TOPIC_NUM = 112"));
        // Empty inputs are bound as typed nulls, so the columns hold NULL rather than an empty
        // string.
        q.bindValue(":t", type.isNull() ? QVariant(QVariant::String) : QVariant(type));
        q.bindValue(":s", start.isEmpty() ? QVariant(QVariant::String) : QVariant(start));
        q.bindValue(":f", finish.isEmpty() ? QVariant(QVariant::String) : QVariant(finish));
        QVERIFY2(q.QSqlQuery::exec(), qPrintable(q.lastError().text()));

        TTopicRef topic = readTopic(db, 112);
        QVERIFY(topic);
        QCOMPARE(topic->defaultRange.rangeType, readType);
        // A missing end compares as 0, so rows without notes can give 0 for low and high.
        QCOMPARE(topic->defaultRange.low.isNone() ? 0 : topic->defaultRange.low.noteNumber(), low);
        QCOMPARE(topic->defaultRange.high.isNone() ? 0 : topic->defaultRange.high.noteNumber(), high);

        // Without the modified flag the save would write nothing.
        topic->modified = true;
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *topic));
        QCOMPARE(velnor::test::scalar(db, "select DEFAULT_RANGE_TYPE from G_TOPICS where TOPIC_NUM = 112").toString(), boundType);
        const QVariant s = velnor::test::scalar(db, "select DEFAULT_RANGE_START from G_TOPICS where TOPIC_NUM = 112");
        const QVariant f = velnor::test::scalar(db, "select DEFAULT_RANGE_FINISH from G_TOPICS where TOPIC_NUM = 112");
        QCOMPARE(s.isNull() ? QString() : s.toString(), boundStart);
        QCOMPARE(f.isNull() ? QString() : f.toString(), boundFinish);
        // Start is NULL exactly when no start is expected, so an absent end is never stored as an
        // empty string.
        QCOMPARE(s.isNull(), boundStart.isEmpty());
    }

    void suppliedTopicWritesItsStoredNames()
    {
        TTopicRef topic = readTopic(db, 114);
        // The name read from the row is also kept as storedName.
        QCOMPARE(topic->storedName, QStringLiteral("Intervals"));
        topic->TOPIC_NAME = "Intervalle";
        topic->modified = true;
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *topic));
        // A supplied topic writes its stored name, so the database keeps "Intervals" even though
        // the shown name was changed.
        QCOMPARE(velnor::test::scalar(db, "select TOPIC_NAME from G_TOPICS where TOPIC_NUM = 114").toString(),
                 QStringLiteral("Intervals"));

        // A school's own topic writes what it shows; inserting it writes its link tables, updating
        // or deleting it never touches them.
        TTopic custom;
        custom.TOPIC_NUM = 1000500;
        custom.CUSTOM_TOPIC = true;
        custom.TOPIC_NAME = "Our topic";
        custom.newRecord = true;
        custom.linkTables.append({QStringLiteral("L_CONTROLLER"), 100});
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, custom));
        QCOMPARE(velnor::test::scalar(db, "select TOPIC_NAME from G_TOPICS where TOPIC_NUM = 1000500").toString(),
                 QStringLiteral("Our topic"));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_TOPIC_LINK where TOPIC_NUM = 1000500 "
                                         "and LINK_TABLE_NAME = 'L_CONTROLLER'"), 1);
        custom.linkTables.append({QStringLiteral("L_KEY"), 0});
        custom.TOPIC_NAME = "Renamed";
        custom.modified = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, custom));
        // The update leaves one link row, even though L_KEY was added in memory.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_TOPIC_LINK where TOPIC_NUM = 1000500"), 1);
    }

    void validationAndNames()
    {
        TTopic topic;
        topic.TOPIC_NAME = "   ";
        // A name made only of spaces counts as empty.
        QCOMPARE(topic.validate(), QStringLiteral("Each topic must have a name!"));
        topic.TOPIC_NAME = "Rhythm";
        QVERIFY(topic.validate().isEmpty());
        topic.TOPIC_NAME_FORMATTED = "Drums&&Bass^Patterns & more";
        // In the plain name "&&" becomes "&", "^" becomes a space, and a single "&" is kept.
        QCOMPARE(topic.plainFormattedName(), QStringLiteral("Drums&Bass Patterns & more"));
        // The limits come from the database schema: 100 for topic names here, 60 for group names
        // below.
        QCOMPARE(TTopic::nameMaxLength(db), 100);
        TTaskResult result;
        // New topic numbers start at 1000000, the range the school's own rows use in these tests.
        QVERIFY(TTopic::newTopicNumber(result, db) >= 1000000);
    }

    void choiceListsAndClashes()
    {
        auto make = [](int number, const QString &name, bool custom, int edition, const QString &table) {
            auto t = TTopicRef::create();
            t->TOPIC_NUM = number;
            t->TOPIC_NAME = name;
            t->CUSTOM_TOPIC = custom;
            t->edition = edition;
            t->DATABASE_NAME = table;
            return t;
        };
        // The list holds shared references, so setting deleted on list.at(0) below changes the
        // entry even though list is const.
        const TTopicList list{make(114, "Intervals", false, 0, "M_INT"), make(1000001, "Ears", true, 1, ""),
                              make(1000002, "Unplaced", true, 0, ""), make(1000003, "Ours", true, 2, "")};
        {
            velnor::test::EditionScope theory(2);
            // For edition 2 only 114 and the edition-2 topic are offered; the edition-1 and
            // edition-0 topics are left out. With true, 114's text is expected to be
            // "M_Intervals".
            const TIntTextList choices = topicChoiceList(list, true);
            QCOMPARE(choices.size(), 2);
            QCOMPARE(choices.at(0).text, QStringLiteral("M_Intervals"));
            QCOMPARE(choices.at(1).text, QStringLiteral("Ours"));
            // Only the numbers asked for are kept, in the list's order rather than the argument's,
            // so 114 comes first.
            const TIntTextList restricted = topicChoiceListFor(list, {1000003, 114}, false);
            QCOMPARE(restricted.size(), 2);
            QCOMPARE(restricted.at(0).value, 114);
        }
        {
            velnor::test::EditionScope admin(0);
            // Edition 0 offers every topic.
            QCOMPARE(topicChoiceList(list, false).size(), 4);
        }
        // This list ignores the edition in force and always gives all four.
        QCOMPARE(allTopicsChoiceList(list).size(), 4);
        // Name clashes ignore case and skip the topic being renamed, so "INTERVALS" on 114 does
        // not clash with itself.
        QCOMPARE(topicNameClashIndex(list, 1000001, "intervals"), 0);
        QCOMPARE(topicNameClashIndex(list, 114, "INTERVALS"), -1);
        list.at(0)->deleted = true;
        // Deleted topics no longer count as clashes.
        QCOMPARE(topicNameClashIndex(list, 1000001, "intervals"), -1);
    }
};
VELNOR_TEST_CLASS(TopicRecordTest);

class TopicGroupTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_fixture, db); }

    void colours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("colour");
        // Index 0 and index 9 both give #d0d0d0, while 1, 5 and 8 each get their own colour.
        QTest::newRow("0") << 0 << "#d0d0d0";
        QTest::newRow("1") << 1 << "#66cc00";
        QTest::newRow("5") << 5 << "#f05a67";
        QTest::newRow("8") << 8 << "#edc050";
        QTest::newRow("9") << 9 << "#d0d0d0";
    }
    void colours()
    {
        QFETCH(int, index);
        QFETCH(QString, colour);
        TTopicGroup group;
        group.GROUP_INDEX = index;
        QCOMPARE(group.colour(), QColor(colour));
    }

    void headingValidationAndLists()
    {
        TTopicGroupList groups;
        auto *a = new TTopicGroup;
        a->APP_NUM = 2;
        a->GROUP_NUM = 1;
        a->GROUP_NAME = "Rock";
        a->GROUP_NAME_FORMATTED = "Rock&&Roll^Beats";
        groups.append(a);
        auto *b = new TTopicGroup;
        b->APP_NUM = 2;
        b->GROUP_NUM = 2;
        b->GROUP_NAME = "   ";
        groups.append(b);
        // The heading turns "&&" into "&" and "^" into a space, then puts the whole text in upper
        // case.
        QCOMPARE(a->headingText(), QStringLiteral("ROCK&ROLL BEATS"));
        QCOMPARE(b->validate(), QStringLiteral("Each group must have a name!"));
        // The choice list shows the formatted name exactly as stored.
        QCOMPARE(groups.formattedChoiceList().at(0).text, QStringLiteral("Rock&Roll^Beats"));
        // The arguments are the application, the group being named and the name. The clash is
        // found ignoring case, a group does not clash with itself, and deleted groups are skipped.
        QCOMPARE(groups.nameClashIndex(2, 2, "ROCK"), 0);
        QCOMPARE(groups.nameClashIndex(2, 1, "rock"), -1);
        a->deleted = true;
        QCOMPARE(groups.nameClashIndex(2, 2, "rock"), -1);
        QCOMPARE(TTopicGroup::nameMaxLength(db), 60);

        TTopicGroupLinkList links;
        // An empty link list gives 0 as its highest index.
        QCOMPARE(links.maxTopicIndex(), 0);
        auto *link = new TTopicGroupLink;
        link->TOPIC_INDEX = -20;
        links.append(link);
        // A negative index never brings the result below 0.
        QCOMPARE(links.maxTopicIndex(), 0);
    }

    void savingDeletesTopicAndLink()
    {
        VERIFY_RUN(db, "insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME, CUSTOM_TOPIC) values (1000600, 'Gone', 1)");
        VERIFY_RUN(db, "insert into G_TOPIC_GROUPS (APP_NUM, GROUP_NUM, TOPIC_NUM, TOPIC_INDEX) values (2, 5, 1000600, 200)");
        TTopicGroup group;
        group.APP_NUM = 2;
        group.GROUP_NUM = 5;
        auto topic = TTopicRef::create();
        topic->TOPIC_NUM = 1000600;
        topic->CUSTOM_TOPIC = true;
        topic->deleted = true;
        group.topics.append(topic);
        auto *link = new TTopicGroupLink;
        link->APP_NUM = 2;
        link->GROUP_NUM = 5;
        link->TOPIC_NUM = 1000600;
        link->deleted = true;
        group.links.append(link);
        // Items flagged deleted are enough for the group to count as changed.
        QVERIFY(group.isChanged());
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, group));
        // Saving removes the deleted topic and link from memory as well as from G_TOPICS and
        // G_TOPIC_GROUPS.
        QVERIFY(group.topics.isEmpty());
        QVERIFY(group.links.isEmpty());
        QCOMPARE(velnor::test::count(db, "select count(*) from G_TOPICS where TOPIC_NUM = 1000600"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_TOPIC_GROUPS where TOPIC_NUM = 1000600"), 0);
    }
};
VELNOR_TEST_CLASS(TopicGroupTest);

#include "tst_topicrecords.moc"
