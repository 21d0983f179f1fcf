/*
 * Checks TTaskResult, a result made of a code, a message and details: the setters return whether
 * the code is 0, prependMessage chains messages into the details, and fixed codes exist for
 * cancelled and expired tasks. It also covers which codes count as network errors, how codes from
 * a peer are mapped, and whether codeName and QVariant know the type.
 */
#include "core/taskresult.h"
#include "support/testmain.h"

#include <QTest>

class TaskResultTest : public QObject
{
    Q_OBJECT
private slots:
    void settersReturnWhetherCodeIsZero()
    {
        TTaskResult r;
        QVERIFY(r.isOk());
        QVERIFY(r.set("just a note", 0));
        QVERIFY(r.isOk());
        QCOMPARE(r.message, QString("just a note"));
        // Every setter returns true only when the resulting code is 0, so callers can write return
        // r.set(...).
        QVERIFY(!r.set("failed", TTaskResult::etGeneralError, "why"));
        QVERIFY(!r.setSqlError("stmt failed", "select 1"));
        QCOMPARE(r.code, int(TTaskResult::etDatabaseError));
        QCOMPARE(r.details, QString("select 1"));
        TTaskResult copy;
        QVERIFY(!copy.set(r));
        // fullText joins message and details with a newline; fullTextWithoutDetails shows that the
        // message stands alone when details are empty.
        QCOMPARE(copy.fullText(), QString("stmt failed\nselect 1"));
        copy.clear();
        QVERIFY(copy.isOk());
        QVERIFY(copy.message.isEmpty() && copy.details.isEmpty());
    }

    void expiredAndCancelled()
    {
        TTaskResult r("x", 16, "d");
        // Cancelling clears both texts and gives a non-zero code, which isOkOrCancelled still
        // accepts.
        QVERIFY(!r.setCancelled());
        QVERIFY(r.isOkOrCancelled());
        QVERIFY(!r.isOk());
        QVERIFY(r.message.isEmpty() && r.details.isEmpty());
        QVERIFY(!r.setCourseExpired());
        QCOMPARE(r.code, 30);
        QCOMPARE(r.message, QString("Timer has expired."));
        QVERIFY(!r.setEntryExpired());
        QCOMPARE(r.code, 31);
        QCOMPARE(r.message, QString("Entry timer has expired."));
        QVERIFY(!r.isOkOrCancelled());
    }

    void prependChain()
    {
        TTaskResult empty;
        // With no earlier message there is nothing to move into the details, so the new text
        // simply becomes the message.
        QVERIFY(!empty.prependMessage("top", 16));
        QCOMPARE(empty.message, QString("top"));
        QVERIFY(empty.details.isEmpty());

        TTaskResult r("X", 15);
        QVERIFY(!r.prependMessage("Y"));
        QCOMPARE(r.code, 15);
        QCOMPARE(r.message, QString("Y"));
        QCOMPARE(r.details, QString("X"));
        // The old message goes to the front of the details: "Y" joins "X" as "Y\nX". The code
        // changes only when one is given.
        r.prependMessage("Z", 16);
        QCOMPARE(r.message, QString("Z"));
        QCOMPARE(r.details, QString("Y\nX"));
        QCOMPARE(r.code, 16);

        TTaskResult onlyDetails(QString(), 16, "statement");
        onlyDetails.prependMessage("context");
        // An empty message adds nothing to the details.
        QCOMPARE(onlyDetails.details, QString("statement"));
        QVERIFY(onlyDetails.prependMessage("fine again", 0));
    }

    void fullTextWithoutDetails()
    {
        TTaskResult r("only", 16);
        QCOMPARE(r.fullText(), QString("only"));
    }

    void networkError_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("network");
        QTest::newRow("ok") << 0 << false;
        // Of these codes only 4 and 17 count as network errors.
        QTest::newRow("network") << 4 << true;
        QTest::newRow("killed") << 17 << true;
        QTest::newRow("database") << 15 << false;
        QTest::newRow("general") << 16 << false;
    }
    void networkError()
    {
        QFETCH(int, code);
        QFETCH(bool, network);
        QCOMPARE(TTaskResult("m", code).isNetworkError(), network);
    }

    void peerCodes_data()
    {
        QTest::addColumn<int>("peer");
        QTest::addColumn<int>("code");
        QTest::newRow("login") << 12 << 12;
        QTest::newRow("last") << 33 << 33;
        // Peer codes 12 and 33 pass through; 34, -3 and 0 all become 7.
        QTest::newRow("above") << 34 << 7;
        QTest::newRow("negative") << -3 << 7;
        QTest::newRow("zero is no error reply") << 0 << 7;
    }
    void peerCodes()
    {
        QFETCH(int, peer);
        QFETCH(int, code);
        QCOMPARE(TTaskResult::codeFromPeer(peer), code);
    }

    void enumerationIsRegistered()
    {
        QCOMPARE(TTaskResult::codeName(15), QString("etDatabaseError"));
        // 10 has no enumerator name, so the result is empty.
        QCOMPARE(TTaskResult::codeName(10), QString());
        // Storing the type in a QVariant and getting it back needs the type registered with Qt.
        QVariant v = QVariant::fromValue(TTaskResult("m", 4, "d"));
        QCOMPARE(v.value<TTaskResult>().details, QString("d"));
    }
};

VELNOR_TEST_CLASS(TaskResultTest);
#include "tst_taskresult.moc"
