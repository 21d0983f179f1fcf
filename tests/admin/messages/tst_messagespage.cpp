// The school messages page driven through its controls on the real database: a new message with
// recipients saved when the user moves on, the checks that keep the user on a message, viewed
// recipients that cannot be removed, a refused write that keeps the edits, and deleting.
#include "../classes/classworld.h"
#include "admin/messages/messagespage.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using velnor::test::ClassWorld;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;

namespace {
// Looks up the page factory by ADMIN_SCHOOL_MESSAGES and creates the page on the world's session.
// The result is null if there is no factory or the created object is not a message page. The page
// is sized and shown only when it exists. The unique_ptr owns the page, so the caller can use
// QVERIFY(page) before going on.
std::unique_ptr<TAdminMessagePage> openMessages(ClassWorld &world)
{
    TAdminPageFactory *factory = TAdminPageFactory::find(ADMIN_SCHOOL_MESSAGES);
    auto *page = factory ? qobject_cast<TAdminMessagePage *>(factory->create(world.session.get(), nullptr)) : nullptr;
    if (page) {
        page->resize(1000, 650);
        page->show();
    }
    return std::unique_ptr<TAdminMessagePage>(page);
}

// Finds the user's row by value in column 0 and sets that row's checkbox, also in column 0.
void tickUser(TAdminMessagePage &page, int userNum, bool on)
{
    page.users->setCellChecked(page.users->rowOfValue(userNum, 0), 0, on);
}

// Counts the recipient rows stored in the database for one message.
int recipients(const ClassWorld &world, int message)
{
    return velnor::test::count(world.rows(),
                               QStringLiteral("select count(*) from G_USER_MESSAGE where MESSAGE_NUM = %1").arg(message));
}

// A new message with a name and a text, not yet saved.
int newMessage(TAdminMessagePage &page, const QString &name)
{
    // New creates an unsaved message that already has a number, and the test returns that number.
    page.btnNewMessage->click();
    page.messageName->setText(name);
    page.messageText->setPlainText(QStringLiteral("Practise your scales"));
    return page.currentMessageNumber();
}
} // namespace

class MessagesPageTest : public QObject
{
    Q_OBJECT
private slots:
    void newMessageWithRecipients()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openMessages(world);
        QVERIFY(page);
        QCOMPARE(TAdminPageFactory::find(ADMIN_SCHOOL_MESSAGES)->key, QStringLiteral("message"));
        // The details stay disabled until a message exists.
        QVERIFY(!page->groupMessageDetails->isEnabled());
        // The world provides 4 classes and 3 users.
        QCOMPARE(page->classes->count(), 4);
        QCOMPARE(page->users->rowCount(), 3);
        const int number = newMessage(*page, QStringLiteral("Scales"));
        QVERIFY(number > 0);
        QCOMPARE(page->messages->currentText(), QStringLiteral("Scales"));
        tickUser(*page, 51, true);
        // The spy starts after the tick, so it counts only the save caused by the class change.
        QSignalSpy changed(world.session.get(), &TAppSession::messagesChanged);
        // Filtering by class stores the ticks first; Ben (not in Default Class) is hidden, not removed.
        page->classes->setCurrentRow(page->classes->rowOfValue(2));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(recipients(world, number), 1);
        QVERIFY(page->users->isRowHidden(page->users->rowOfValue(50, 0)));
        tickUser(*page, 52, true);
        // Switching back to class 1 saves again, now with users 51 and 52.
        page->classes->setCurrentRow(page->classes->rowOfValue(1));
        QCOMPARE(recipients(world, number), 2);
        velnor::test::saveShot(page.get(), QStringLiteral("messages_page.png"));

        // A second page reads the message back.
        auto again = openMessages(world);
        QCOMPARE(again->messages->count(), 1);
        QCOMPARE(again->messageText->toPlainText(), QStringLiteral("Practise your scales"));
        QVERIFY(again->users->isCellChecked(again->users->rowOfValue(51, 0), 0));
        // Both app checkboxes are on for a message created on this page.
        QVERIFY(again->showTonvale->isChecked());
        QVERIFY(again->showTheorant->isChecked());
    }

    void refusedMessagesKeepTheUser_data()
    {
        // Each row gives the second message's name, whether the time range is on, the finish
        // offset in minutes from the start, and the expected refusal, empty when the switch goes
        // through.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("finishMinutes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no name") << QString() << false << 0 << "Each message must have a name and some text!";
        // "FIRST" clashes with "First" even though the case differs.
        QTest::newRow("same name other case") << "FIRST" << false << 0 << "You cannot have two messages with the same Name";
        QTest::newRow("finish before start") << "Second" << true << -60 << "The display finish time must be after the start time.";
        // A finish equal to the start is accepted.
        QTest::newRow("finish equals start") << "Second" << true << 0 << "";
        // With the range off, the finish time is not checked.
        QTest::newRow("no range, finish before start") << "Second" << false << -60 << "";
    }
    void refusedMessagesKeepTheUser()
    {
        QFETCH(QString, name);
        QFETCH(bool, range);
        QFETCH(int, finishMinutes);
        QFETCH(QString, problem);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openMessages(world);
        const int first = newMessage(*page, QStringLiteral("First"));
        const int second = newMessage(*page, name);
        QVERIFY(second != first);
        page->timeRange->setChecked(range);
        const QDateTime start(page->dateFrom->date(), page->timeFrom->time());
        // The finish is the start plus finishMinutes times 60 seconds; for example, -60 puts it
        // one hour before the start.
        const QDateTime finish = start.addSecs(finishMinutes * 60);
        page->dateTo->setDate(finish.date());
        page->timeTo->setTime(finish.time());
        MessageBoxScript boxes;
        // Switching back to the first message validates the second one.
        page->messages->setCurrentRow(page->messages->rowOfValue(first));
        if (problem.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(page->currentMessageNumber(), first);
        } else {
            QCOMPARE(boxes.texts(), QStringList{problem});
            // On a refusal the list returns to the second message, and QTRY waits until it has.
            QTRY_COMPARE(page->messages->currentValue(0), second);
            QCOMPARE(page->currentMessageNumber(), second);
        }
    }

    void viewedRecipientsStay()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Message 7 is linked only to app 2. User 51 has viewed it and user 52 has not.
        VERIFY_RUN(world.rows(), "insert into G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, "
                                 "MESSAGE_CREATED_UTC) values (7, 'Read', 'T', 'Text', current_timestamp)");
        VERIFY_RUN(world.rows(), "insert into G_SCHOOL_MESSAGE_APP (MESSAGE_NUM, APP_NUM) values (7, 2)");
        VERIFY_RUN(world.rows(), "insert into G_USER_MESSAGE (USER_NUM, MESSAGE_NUM, MESSAGE_VIEWED_UTC) "
                                 "values (51, 7, current_timestamp)");
        VERIFY_RUN(world.rows(), "insert into G_USER_MESSAGE (USER_NUM, MESSAGE_NUM) values (52, 7)");
        auto page = openMessages(world);
        QCOMPARE(page->currentMessageNumber(), 7);
        // With only app 2 linked, showTonvale is off.
        QVERIFY(!page->showTonvale->isChecked());
        const int anna = page->users->rowOfValue(51, 0);
        QVERIFY(page->users->isCellChecked(anna, 0));
        // The viewed recipient's box is disabled, and column 1 shows text.
        QVERIFY(!page->users->cellHasFlag(anna, 0, Qt::ItemIsEnabled));
        QVERIFY(!page->users->cellText(anna, 1).isEmpty());
        // Select None leaves the viewed recipient ticked.
        page->actionSelectNone->trigger();
        QVERIFY(page->users->isCellChecked(anna, 0));
        QVERIFY(page->validateAndSave());
        // User 52 is unticked and removed, so user 51 is the only recipient left and has a single
        // row.
        QCOMPARE(recipients(world, 7), 1);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER_MESSAGE where USER_NUM = 51"), 1);
    }

    // A refused write keeps the edits and the marks; the retry writes them. Deleting then removes it.
    void failedSaveAndDelete()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openMessages(world);
        const int number = newMessage(*page, QStringLiteral("Concert"));
        tickUser(*page, 50, true);
        DatabaseFaults faults(world.rows());
        // Writes to G_SCHOOL_MESSAGE now fail, so the save below is refused.
        VERIFY_FAULT(faults, failWrites("G_SCHOOL_MESSAGE", true));
        {
            MessageBoxScript boxes;
            QVERIFY(!page->validateAndSave());
            QCOMPARE(boxes.texts().value(0), QStringLiteral("We couldn't save message details."));
        }
        // After the refused write the message is still marked new and the typed name is kept.
        QVERIFY(page->messageList().find(number)->newRecord);
        QCOMPARE(page->messageName->text(), QStringLiteral("Concert"));
        VERIFY_FAULT(faults, failWrites("G_SCHOOL_MESSAGE", false));
        // The retry writes the message and its one tick, user 50.
        QVERIFY(page->validateAndSave());
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_SCHOOL_MESSAGE where MESSAGE_NAME = 'Concert'"), 1);
        QCOMPARE(recipients(world, number), 1);

        VERIFY_FAULT(faults, failWrites("G_SCHOOL_MESSAGE", true));
        {
            // The answers are Yes to the delete question, then Ok to the failure message.
            MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
            page->btnDeleteMessage->click();
            QCOMPARE(boxes.count(), 2);
        }
        // After the failed delete the message stays listed and is not flagged as deleted.
        QCOMPARE(page->messages->count(), 1);
        QVERIFY(!page->messageList().find(number)->deleted);
        VERIFY_FAULT(faults, failWrites("G_SCHOOL_MESSAGE", false));
        {
            // With writes allowed again, a single Yes deletes it.
            MessageBoxScript boxes({QMessageBox::Yes});
            page->btnDeleteMessage->click();
            QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete message \"Concert\"?"));
        }
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_SCHOOL_MESSAGE"), 0);
        QCOMPARE(page->messages->count(), 0);
        // With no message left, the details and the Delete button turn off.
        QVERIFY(!page->groupMessageDetails->isEnabled());
        QVERIFY(!page->btnDeleteMessage->isEnabled());
    }
};

VELNOR_TEST_CLASS(MessagesPageTest);
#include "tst_messagespage.moc"
