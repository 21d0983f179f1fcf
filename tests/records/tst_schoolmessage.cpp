// School messages: saving with editions and recipients, the administration read, the delivery to
// one student, validation and the popup text.
#include "records/schoolmessage.h"

#include "database/sqlquery.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Builds an unsaved message whose title and text are its name plus a suffix. It gets one new
// user-message row per recipient and editions {1, 2} unless others are given. The creation time is
// now shifted by number - 1000100 seconds, so higher numbers are newer: 1000105 is 5 s ahead and
// 1000101 is 1 s ahead.
TSchoolMessage *makeMessage(int number, const QString &name, int deliverType, const QDateTime &start,
                            const QDateTime &finish, const QList<int> &recipients, const QList<int> &editions = {1, 2})
{
    auto *m = new TSchoolMessage;
    m->MESSAGE_NUM = number;
    m->MESSAGE_NAME = name;
    m->MESSAGE_TITLE = name + " title";
    m->MESSAGE_TEXT = name + " text";
    m->MESSAGE_CREATED_UTC = QDateTime::currentDateTimeUtc().addSecs(number - 1000100);
    m->DELIVER_TYPE = deliverType;
    m->DELIVER_START_UTC = start;
    m->DELIVER_FINISH_UTC = finish;
    m->editions = editions;
    m->newRecord = true;
    for (int user : recipients) {
        auto *um = new TUserMessage;
        um->USER_NUM = user;
        um->MESSAGE_NUM = number;
        um->newRecord = true;
        m->userMessages.append(um);
    }
    return m;
}

} // namespace

// Each database test opens its own TestDatabase and inserts the users its messages are sent to.
class SchoolMessageTest : public QObject
{
    Q_OBJECT
private slots:
    // Five messages: one always shown, one with a window around now, one whose window closed an
    // hour ago, one limited to edition 1 and one with no recipients.
    void saveLoadAndDeliver()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000001, 'S1')");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000002, 'S2')");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TSchoolMessageList list;
        list.append(makeMessage(1000101, "Always", 0, QDateTime(), QDateTime(), {1000001, 1000002}));
        list.append(makeMessage(1000102, "Window open", 1, now.addSecs(-3600), now.addSecs(3600), {1000001}));
        list.append(makeMessage(1000103, "Window closed", 1, now.addSecs(-7200), now.addSecs(-3600), {1000001}));
        list.append(makeMessage(1000104, "Edition one", 0, QDateTime(), QDateTime(), {1000001}, {1}));
        list.append(makeMessage(1000105, "Nobody", 0, QDateTime(), QDateTime(), {}));
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        // Edition rows: four messages with {1, 2} and one with {1} give 4 x 2 + 1 = 9. Recipient
        // rows: 2 + 1 + 1 + 1 + 0 = 5.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_SCHOOL_MESSAGE_APP"), 9);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_MESSAGE"), 5);

        TSchoolMessageList all;
        VERIFY_OK(result, all.load(result, db));
        QCOMPARE(all.count(), 5);
        QCOMPARE(all.at(0)->MESSAGE_NUM, 1000105);  // newest first
        QCOMPARE(all.find(1000101)->userMessages.count(), 2);
        QCOMPARE(all.find(1000104)->editions, QList<int>{1});
        // The start time is compared exactly, milliseconds included, so the stored value must
        // round-trip without loss.
        QCOMPARE(all.find(1000102)->DELIVER_START_UTC, now.addSecs(-3600));

        TSchoolMessageList mine;
        // For user 1000001 and edition 2, only 1000101 and 1000102 qualify: 1000103's window is
        // over and 1000104 is edition 1 only. The loaded messages carry just the requested edition
        // and just this user's row.
        VERIFY_OK(result, mine.loadForUser(result, db, 1000001, 2));
        QCOMPARE(values(mine.messageNames()).size(), 2);
        QVERIFY(mine.find(1000101) && mine.find(1000102));
        QCOMPARE(mine.find(1000101)->editions, QList<int>{2});
        QCOMPARE(mine.find(1000101)->userMessages.count(), 1);

        // With -1 as the edition, 1000104 is included too, giving three, and the full edition list
        // comes back. The closed window still keeps 1000103 out.
        VERIFY_OK(result, mine.loadForUser(result, db, 1000001, -1));
        QCOMPARE(mine.count(), 3);
        QCOMPARE(mine.find(1000101)->editions, (QList<int>{1, 2}));
    }

    // A message with SHOW_POPUP enters the popup text with its title HTML-escaped inside an h2,
    // and one without it stays out. Once the user's row carries a viewed time and is saved, a
    // fresh load gives an empty popup text and a non-empty viewed text for that row.
    void readingMarksViewedOnce()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000001, 'S1')");
        TSchoolMessageList list;
        list.append(makeMessage(1000101, "<b>Hi</b>", 0, QDateTime(), QDateTime(), {1000001}));
        list.at(0)->SHOW_POPUP = true;
        list.append(makeMessage(1000102, "Quiet", 0, QDateTime(), QDateTime(), {1000001}));
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        TSchoolMessageList mine;
        VERIFY_OK(result, mine.loadForUser(result, db, 1000001, 2));
        const QString popup = mine.popupText();
        QVERIFY(popup.contains("<h2>&lt;b&gt;Hi&lt;/b&gt; title</h2>"));
        QVERIFY(!popup.contains("Quiet"));
        TUserMessage *um = mine.find(1000101)->userMessages.at(0);
        um->MESSAGE_VIEWED_UTC = QDateTime::currentDateTimeUtc();
        um->modified = true;
        // The list loaded for one user can be saved back; here it writes the changed user-message
        // row.
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, mine));
        QVERIFY(!velnor::test::scalar(db, "select MESSAGE_VIEWED_UTC from G_USER_MESSAGE where MESSAGE_NUM = 1000101").isNull());
        VERIFY_OK(result, mine.loadForUser(result, db, 1000001, 2));
        QVERIFY(mine.popupText().isEmpty());
        QVERIFY(!mine.find(1000101)->userMessages.at(0)->viewedText().isEmpty());
    }

    // Deleting a stored message also removes its edition and recipient rows, and the save drops it
    // from the list.
    void deletedMessageTakesItsRows()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000001, 'S1')");
        TSchoolMessageList list;
        list.append(makeMessage(1000101, "Gone", 0, QDateTime(), QDateTime(), {1000001}));
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        list.at(0)->deleted = true;
        list.at(0)->editionsChanged = true;  // a deleted message writes no edition rows
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        QCOMPARE(list.count(), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_SCHOOL_MESSAGE_APP"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_MESSAGE"), 0);
    }

    // The finish is shifted by finishOffset minutes from a 09:00 start. An offset of -1 gives a
    // finish of 08:59, which fails with type 1, while 0 gives equal times, which pass. The ok row
    // passes without setting editions, so a fresh message already has at least one edition; the
    // last row clears them to trigger that check.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("finishOffset");
        QTest::addColumn<bool>("noEditions");
        QTest::addColumn<QString>("message");
        QTest::newRow("ok") << "N" << "T" << 0 << 0 << false << QString();
        // A name or text made only of a space counts as missing.
        QTest::newRow("no name") << " " << "T" << 0 << 0 << false << "Each message must have a name and some text!";
        QTest::newRow("no text") << "N" << " " << 0 << 0 << false << "Each message must have a name and some text!";
        QTest::newRow("finish before start") << "N" << "T" << 1 << -1 << false << "The display finish time must be after the start time.";
        QTest::newRow("equal times") << "N" << "T" << 1 << 0 << false << QString();
        QTest::newRow("no edition") << "N" << "T" << 0 << 0 << true << "The message must be enabled for at least one application.";
    }
    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, finishOffset);
        QFETCH(bool, noEditions);
        QFETCH(QString, message);
        TSchoolMessage m;
        m.MESSAGE_NAME = name;
        m.MESSAGE_TEXT = text;
        m.DELIVER_TYPE = type;
        m.DELIVER_START_UTC = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        m.DELIVER_FINISH_UTC = m.DELIVER_START_UTC.addSecs(finishOffset * 60);
        if (noEditions)
            m.editions.clear();
        QCOMPARE(m.validate(), message);
    }

    // indexOfName compares names without regard to case, skips the message whose number is passed
    // and ignores deleted messages. It returns the index of the clashing message.
    void duplicateNames()
    {
        TSchoolMessageList list;
        list.append(makeMessage(1, "Hello", 0, QDateTime(), QDateTime(), {}));
        list.append(makeMessage(2, "HELLO", 0, QDateTime(), QDateTime(), {}));
        QCOMPARE(list.indexOfName(1, "Hello"), 1);
        QCOMPARE(list.indexOfName(2, "hello"), 0);
        list.at(1)->deleted = true;
        QCOMPARE(list.indexOfName(1, "Hello"), -1);
    }
};
VELNOR_TEST_CLASS(SchoolMessageTest);

#include "tst_schoolmessage.moc"
