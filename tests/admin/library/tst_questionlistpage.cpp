// The library's question list page on the real database: buttons by selection, new, copy and delete
// through its own controls (the modal answerer drives the boxes), a failed delete that can be retried,
// and the stand-alone host form of the administration menu.
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/library/contentquestionlistpage.h"
#include "admin/library/contentquestionswidget.h"
#include "libraryworld.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Builds a list page for the given question numbers and returns it owned by the caller.
std::unique_ptr<TAdminContentQuestionListPage> openPage(libq_test::LibraryWorld &world, const QList<int> &numbers)
{
    auto page = std::make_unique<TAdminContentQuestionListPage>(ADMIN_CONTENT_QUESTION_LIST, &world.session, nullptr);
    page->setQuestions(QStringLiteral("Item"), numbers);
    return page;
}

// The current item is set first and the selection cleared afterwards, so the current row may lie
// outside the selected rows.
void selectRows(TContentQuestionsWidget *list, const QList<int> &rows, int current)
{
    list->setCurrentItem(list->topLevelItem(current));
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
}
} // namespace

class QuestionListPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the selected rows, the current row, whether the page acts on a single
    // question, whether delete is enabled, and the security level set before the page opens.
    void buttonsFollowTheSelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("deletable");
        QTest::addColumn<int>("security");
        // Rows: 101, 103 (not editable), 102.
        QTest::newRow("one editable") << QList<int>{0} << 0 << true << true << 0;
        QTest::newRow("one locked") << QList<int>{1} << 1 << true << false << 0;
        QTest::newRow("two, current editable") << QList<int>{0, 2} << 2 << false << true << 0;
        QTest::newRow("two, current locked") << QList<int>{0, 1} << 1 << false << false << 0;
        // Here the current row is outside the selection, so the page acts on row 1 (103) alone:
        // single, but not deletable.
        QTest::newRow("current outside the selection acts alone") << QList<int>{0, 2} << 1 << true << false << 0;
        // Security level 2 disables delete even for an editable question.
        QTest::newRow("full security, no administrator") << QList<int>{0} << 0 << true << false << 2;
    }
    void buttonsFollowTheSelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, current);
        QFETCH(bool, single);
        QFETCH(bool, deletable);
        QFETCH(int, security);
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The level is a program-wide setting, so it is set before the page is built.
        TProgramSettings::instance()->securityLevel = security;
        auto page = openPage(world, {101, 103, 102, 105});
        // Rows keep the order of the numbers given, and 105 gets no row.
        QCOMPARE(libq_test::rowValues(page->questions), (QList<int>{101, 103, 102}));
        QVERIFY(!page->questions->isColumnHidden(1));
        selectRows(page->questions, rows, current);
        for (QToolButton *b : {page->btnNew, page->btnCopy, page->btnEdit, page->btnRunDrill})
            QCOMPARE(b->isEnabled(), single);
        QCOMPARE(page->btnDelete->isEnabled(), deletable);
        // The tooltip becomes plural whenever several questions are acted on.
        QCOMPARE(page->btnDelete->toolTip(), single ? QStringLiteral("Delete question") : QStringLiteral("Delete questions"));
        // The edition-1 question stays among the page's numbers without a row.
        QVERIFY(page->questionNumbers().contains(105));
        // The slot checks the access level again: nothing is asked or deleted without it.
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        page->on_btnDelete_clicked();
        // Only the level-2 row checks the outcome. At other levels the delete may go ahead, and
        // its result is not checked here.
        if (security == 2) {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(page->questions->topLevelItemCount(), 3);
        }
    }

    // Each row gives the edition the world runs in and the APP_NUM the new question is stored
    // with.
    void newQuestionIsStoredAndOpened_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("storedEdition");
        QTest::newRow("music theory") << 2 << 2;
        // Edition 3 stores the new question with APP_NUM 0 rather than 3.
        QTest::newRow("all topics store edition 0") << 3 << 0;
    }
    void newQuestionIsStoredAndOpened()
    {
        QFETCH(int, edition);
        QFETCH(int, storedEdition);
        libq_test::LibraryWorld world(libq_test::standardQuestions(), edition);
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world, {101});
        QSignalSpy spy(page.get(), &TAdminPage::showAdmin);
        page->on_btnNew_clicked();
        QCOMPARE(spy.count(), 1);
        // The signal carries the form kind, -1 as an unsigned id, and the new question's number,
        // which is read from the third argument.
        const int number = spy.at(0).at(2).toInt();
        QCOMPARE(spy.at(0).at(0).toInt(), int(ADMIN_CONTENT_QUESTION));
        QCOMPARE(spy.at(0).at(1).toULongLong(), qulonglong(-1));
        QVERIFY(number > 0);
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_QUESTION where QUESTION_NUM = %1 and "
                                            "APP_NUM = %2 and EDITABLE = 1")
                                 .arg(number)
                                 .arg(storedEdition)),
                 1);
        // The page also shows the new question and makes its row current.
        QCOMPARE(page->shownNumber(), number);
        QCOMPARE(page->questions->currentValue(), number);
    }

    // Copying 102 adds a row and shows the copy but opens no form. The copy also takes all three
    // of 102's levels.
    void copyAddsTheCopyWithoutOpeningIt()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world, {101, 102});
        selectRows(page->questions, {1}, 1);
        QSignalSpy spy(page.get(), &TAdminPage::showAdmin);
        page->on_btnCopy_clicked();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(page->questions->topLevelItemCount(), 3);
        const int copy = page->shownNumber();
        QVERIFY(copy != 102 && copy > 0);
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_QUESTION_RATING where QUESTION_NUM = %1").arg(copy)),
                 3);
        const TContentQuestion *q = TContentQuestionList::findQuestion(copy);
        QVERIFY(q);
        QCOMPARE(q->editedRatings, (QList<int>{1, 2, 3}));
    }

    // One row asks by name; several stop at the first question that may not go and name it.
    void deleteAsksAndRefuses_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("shownAfter");
        // Rows: 101, 102, 103 (not editable), 104.
        QTest::newRow("one") << QList<int>{1} << 1 << "Are you sure you wish to delete the 'Beta chord' question?"
                             << QList<int>{101, 103, 104} << 103;
        // After the last row is deleted, the row above it (103) is shown.
        QTest::newRow("last row shows the one above") << QList<int>{3} << 3
                                                      << "Are you sure you wish to delete the 'Delta scale' question?"
                                                      << QList<int>{101, 102, 103} << 103;
        // A locked question is refused, and no row or stored question is removed.
        QTest::newRow("locked") << QList<int>{2} << 2
                                << "You may not delete the question 'Gamma rhythm' as it is not editable, or is used "
                                   "in a course or test."
                                << QList<int>{101, 102, 103, 104} << 103;
        QTest::newRow("several") << QList<int>{0, 1} << 0
                                 << "Are you sure you wish to delete 2 questions?\nAll results for the questions will be "
                                    "lost!"
                                 << QList<int>{103, 104} << 103;
        // The refusal names 103 and deletes none of the selection, not even 101 and 104, so the
        // current row stays 101.
        QTest::newRow("several with a locked one")
            << QList<int>{0, 2, 3} << 0
            << "You have selected multiple questions to delete, but you may not delete question 'Gamma rhythm' as it is "
               "not editable, or is used in a course or test.\nYou can deselect that question, and try again."
            << QList<int>{101, 102, 103, 104} << 101;
    }
    void deleteAsksAndRefuses()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, current);
        QFETCH(QString, box);
        QFETCH(QList<int>, left);
        QFETCH(int, shownAfter);
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world, {101, 102, 103, 104});
        selectRows(page->questions, rows, current);
        velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
        page->on_btnDelete_clicked();
        // value(0) gives an empty string when no box was shown, which fails the comparison.
        QCOMPARE(boxes.texts().value(0), box);
        QCOMPARE(libq_test::rowValues(page->questions), left);
        // All four standard questions belong to edition 2, so the stored count must equal the rows
        // left.
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_QUESTION where APP_NUM = 2")), left.size());
        QCOMPARE(page->shownNumber(), shownAfter);
    }

    // A failed delete leaves the stored row in place and the question marked deleted in the
    // catalogue. Saving the page later completes the deletion.
    void failedDeleteLosesNothingAndIsRetried()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world, {101, 102});
        selectRows(page->questions, {0}, 0);
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_CONTENT_QUESTION"), true));
        {
            // Yes confirms the deletion, and Ok dismisses the error that follows.
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
            page->on_btnDelete_clicked();
            QCOMPARE(boxes.count(), 2);
            // Only the first line of the error is compared.
            QCOMPARE(boxes.texts().at(1).section(QLatin1Char('\n'), 0, 0), QStringLiteral("We couldn't save question details."));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_QUESTION where QUESTION_NUM = 101")), 1);
        const TContentQuestion *q = TContentQuestionList::findQuestion(101);
        QVERIFY(q);
        // The question stays in the catalogue marked deleted, which is what lets a later save
        // retry it.
        QVERIFY(q->deleted);
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_CONTENT_QUESTION"), false));
        // With writes restored, saving the page removes the row and the question from the
        // catalogue.
        QVERIFY(page->validateAndSave());
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_QUESTION where QUESTION_NUM = 101")), 0);
        QVERIFY(!TContentQuestionList::findQuestion(101));
    }

    // The admin menu's form wraps the list page in a generic host, listing every edition question
    // in the order 101, 102, 104, 103 under the caption "Questions".
    void menuOpensEveryQuestionOfTheEdition()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        std::unique_ptr<TAdminForm> form(
            TAdminManager::instance()->createAdminForm(ADMIN_CONTENT_QUESTION_LIST, 0, 0, &world.session, nullptr));
        auto *host = qobject_cast<TAdminFormGeneric *>(form.get());
        QVERIFY(host);
        auto *page = qobject_cast<TAdminContentQuestionListPage *>(host->page());
        QVERIFY(page);
        QCOMPARE(libq_test::rowValues(page->questions), (QList<int>{101, 102, 104, 103}));
        QCOMPARE(host->windowCaption->text(), QStringLiteral("Questions"));
        host->resize(700, 420);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        // The second row (102) is made current before the screenshot is taken.
        page->questions->setCurrentItem(page->questions->topLevelItem(1));
        velnor::test::saveShot(host, QStringLiteral("question_list.png"));
    }
};

VELNOR_TEST_CLASS(QuestionListPageTest);
#include "tst_questionlistpage.moc"
