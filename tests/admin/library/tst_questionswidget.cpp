// The content questions list: rows from (number, description) pairs, type and lock icons, levels and
// their tips, refills that keep the current row, and re-measuring when the Question column resizes.
#include "admin/library/contentquestionswidget.h"
#include "libraryworld.h"
#include "support/testmain.h"

#include <QHeaderView>
#include <QTest>

class QuestionsWidgetTest : public QObject
{
    Q_OBJECT
private slots:
    // Two owners: the list page shows the Locked column and the selection dialog hides it.
    void columnsFollowTheOwner_data()
    {
        QTest::addColumn<bool>("showLocked");
        QTest::newRow("list page") << true;
        QTest::newRow("selection dialog") << false;
    }
    void columnsFollowTheOwner()
    {
        QFETCH(bool, showLocked);
        TContentQuestionsWidget w;
        // Column 1 (Locked) is hidden when showLocked is false.
        w.setupColumns(showLocked);
        QCOMPARE(w.isColumnHidden(1), !showLocked);
        QCOMPARE(w.headerItem()->text(0), QStringLiteral("Type"));
        QCOMPARE(w.headerItem()->toolTip(1), QStringLiteral("Locked"));
        QCOMPARE(w.headerItem()->text(2), QStringLiteral("Question"));
        QCOMPARE(w.headerItem()->text(3), QStringLiteral("Level"));
        // Only the Question column stretches; Type and Level keep fixed widths because the last
        // section does not stretch.
        QCOMPARE(w.header()->sectionResizeMode(2), QHeaderView::Stretch);
        QCOMPARE(w.header()->sectionSize(0), 40);
        QCOMPARE(w.header()->sectionSize(3), 50);
        QVERIFY(!w.header()->stretchLastSection());
        // Retranslating the headers must not undo the hidden state set by setupColumns.
        w.retranslateColumns();
        QCOMPARE(w.isColumnHidden(1), !showLocked);
    }

    // Levels joined without blanks, a tip only beyond three; the lock only where the column shows.
    void rowsShowTypeLockAndLevels_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("levels");
        QTest::addColumn<bool>("levelTip");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("typeIcon");
        QTest::newRow("one rating, text question") << 101 << "1" << false << false << true;
        QTest::newRow("three ratings, chord symbols") << 102 << "1,2,3" << false << false << true;
        // 103 has four levels, so it gets a Level tip, and it is the one locked question.
        QTest::newRow("four ratings, not editable") << 103 << "1,2,3,4" << true << true << true;
        QTest::newRow("no rating") << 104 << "" << false << false << true;
    }
    void rowsShowTypeLockAndLevels()
    {
        QFETCH(int, number);
        QFETCH(QString, levels);
        QFETCH(bool, levelTip);
        QFETCH(bool, locked);
        QFETCH(bool, typeIcon);
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Every row is checked twice, once with the lock column shown and once with it hidden.
        for (bool showLocked : {true, false}) {
            TContentQuestionsWidget w;
            w.setupColumns(showLocked);
            // choiceList turns the numbers into the (number, description) pairs that setQuestions
            // takes.
            w.setQuestions(TContentQuestionList::instance().choiceList({number}, 2, true));
            QCOMPARE(w.topLevelItemCount(), 1);
            QTreeWidgetItem *row = w.topLevelItem(0);
            QCOMPARE(w.itemValue(row), number);
            QCOMPARE(row->text(3), levels);
            // A Level tip appears only when there are more than three levels.
            QCOMPARE(row->toolTip(3).isEmpty(), !levelTip);
            QCOMPARE(!row->icon(0).isNull(), typeIcon);
            // The lock icon and its tip need both the visible column and a locked question.
            QCOMPARE(!row->icon(1).isNull(), showLocked && locked);
            QCOMPARE(row->toolTip(1),
                     showLocked && locked ? QStringLiteral("This question cannot be edited.") : QString());
        }
    }

    void refillKeepsCurrentAndEmptiesCleanly()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentQuestionsWidget w;
        w.setupColumns(true);
        const TContentQuestionList &list = TContentQuestionList::instance();
        // 999 and 105 yield no rows, so only three of the five numbers are listed.
        w.setQuestions(list.choiceList({101, 102, 103, 999, 105}, 2, true));
        QCOMPARE(libq_test::rowValues(&w), (QList<int>{101, 102, 103}));
        // The first fill makes the first row current.
        QCOMPARE(w.currentValue(), 101);
        // Row 2 is 103.
        w.setCurrentItem(w.topLevelItem(2));
        w.setQuestions(list.choiceList({104, 103}, 2, true));
        QCOMPARE(libq_test::rowValues(&w), (QList<int>{104, 103}));
        // After the refill, 103 stays current even though it has moved to row 1.
        QCOMPARE(w.currentValue(), 103);
        // 104 shows no lock and 103 does.
        QVERIFY(w.topLevelItem(0)->icon(1).isNull());
        QVERIFY(!w.topLevelItem(1)->icon(1).isNull());
        // An empty list removes every row and leaves no current item.
        w.setQuestions({});
        QCOMPARE(w.topLevelItemCount(), 0);
        QVERIFY(!w.currentItem());
    }

    void narrowerQuestionColumnMakesTallerRows()
    {
        libq_test::LibraryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TContentQuestionsWidget w;
        w.setupColumns(false);
        w.resize(600, 300);
        // The pair is given directly, without the catalogue, so the long text alone decides the
        // row height.
        TIntTextList rows = {{101, QStringLiteral("A long description that needs several lines when the question "
                                                  "column is narrow, and one line when it is wide.")}};
        w.setQuestions(rows);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The row height is measured at a width of 600.
        const int wide = w.visualItemRect(w.topLevelItem(0)).height();
        w.resize(200, 300);
        // QTRY polls the event loop until the row is taller than at 600, because the row heights
        // are re-measured only after the resize has been processed.
        QTRY_VERIFY(w.visualItemRect(w.topLevelItem(0)).height() > wide);
    }
};

VELNOR_TEST_CLASS(QuestionsWidgetTest);
#include "tst_questionswidget.moc"
