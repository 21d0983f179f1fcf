// The custom date range dialog and the editor of the school's named date ranges, offscreen on the
// built database.
#include "records/curriculum/daterange.h"
#include "reports/daterangeseditor.h"
#include "reports/inputdaterange.h"
#include "ui/stylesheetloader.h"
#include "uiwidgets/ttablewidget.h"

#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/screenshots.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QLabel>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>

using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;
using velnor::test::saveShot;
using velnor::test::TestDatabase;

namespace {
// Two days in order. Tests swap them to make a range that ends before it starts.
const QDate march10(2024, 3, 10);
const QDate march20(2024, 3, 20);

// The box must hold the given standard button, because its pointer is used without a check.
void clickButton(QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    box->button(which)->click();
}

// Labels and buttons that show less than their whole text.
QStringList cutOff(QWidget *window)
{
    return velnor::test::cutOff<QLabel, QPushButton>(window);
}

} // namespace

class DateRangeDialogsTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

    // Counts the rows in the table itself, independent of the process-wide list.
    int storedRanges() { return velnor::test::count(db, "select count(*) from G_DATE_RANGE"); }

    // The list is shared by the whole process. It is reloaded after direct SQL so that it matches
    // the table before an editor reads it.
    void reloadRanges()
    {
        TTaskResult result;
        QVERIFY2(TDateRangeList::instance().load(result, db), qPrintable(result.fullText()));
    }

    // Two stored ranges, loaded into the process-wide list (ordered by name).
    void storeTwoRanges()
    {
        // The insert names no columns, so its values follow the table's column order: number,
        // name, from, to.
        VERIFY_RUN(db, "INSERT INTO G_DATE_RANGE VALUES (1000001, 'Autumn term', '2023-09-01', '2023-12-20')");
        VERIFY_RUN(db, "INSERT INTO G_DATE_RANGE VALUES (1000002, 'Spring term', '2024-01-08', '2024-03-28')");
        reloadRanges();
    }

    // Dates are set under EditRole as QDate values, the same form in which the editor reads them
    // back.
    static void setRow(TTableWidget *table, int row, const QString &name, const QDate &from, const QDate &to)
    {
        table->item(row, 0)->setText(name);
        table->item(row, 1)->setData(Qt::EditRole, from);
        table->item(row, 2)->setData(Qt::EditRole, to);
    }

private slots:
    void initTestCase() { VERIFY_OPEN(m_db, db); }

    // Each test starts with no stored ranges and an empty list. Without this, ranges written by
    // one test would show up as rows in the next.
    void init()
    {
        VERIFY_RUN(db, "DELETE FROM G_DATE_RANGE");
        reloadRanges();
    }

    // ---------------------------------------------------------------------------- the range dialog

    void rangeDialogAccepts_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The "untouched" row leaves the dialog's dates as they were, so OK must return the
        // caller's own days unchanged.
        QTest::newRow("untouched") << QDate() << QDate();
        // Equal days are accepted. Only a "to" date earlier than the "from" date is refused.
        QTest::newRow("equal days") << march10 << march10;
        QTest::newRow("ordered days") << march10 << march20;
    }
    // getRange runs the dialog modally. The answerer acts on it while it is open, and first and
    // last are passed by reference, so they come back holding the accepted days.
    void rangeDialogAccepts()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QDate first(2024, 1, 1), last(2024, 1, 31);
        const QDate expectedFrom = from.isValid() ? from : first;
        const QDate expectedTo = to.isValid() ? to : last;
        QString title;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<TInputDateRange *>(w);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // The dialog opens on the caller's dates before anything is changed.
            QCOMPARE(dialog->dateFromEdit()->date(), first);
            QCOMPARE(dialog->dateToEdit()->date(), last);
            if (from.isValid()) {
                dialog->dateFromEdit()->setDate(from);
                dialog->dateToEdit()->setDate(to);
            }
            clickButton(dialog->buttonBox(), QDialogButtonBox::Ok);
        });
        QVERIFY(TInputDateRange::getRange(first, last, nullptr));
        QVERIFY(answer.answered());
        QCOMPARE(title, QString("Custom Date Range"));
        QCOMPARE(first, expectedFrom);
        QCOMPARE(last, expectedTo);
    }

    // A range that ends before it starts is refused; the dialog stays open and Cancel keeps the
    // caller's dates.
    void rangeDialogRefusesReversedDays()
    {
        QDate from = march10, to = march20;
        bool stayedOpen = false;
        QStringList warnings;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<TInputDateRange *>(w);
            dialog->dateFromEdit()->setDate(march20);
            dialog->dateToEdit()->setDate(march10);
            {
                // Scoped so the script answers only the warning raised by OK, not anything that
                // follows the Cancel.
                MessageBoxScript boxes;
                clickButton(dialog->buttonBox(), QDialogButtonBox::Ok);
                warnings = boxes.texts();
            }
            // Read before Cancel: a refused OK must leave the dialog visible and not accepted.
            stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
            clickButton(dialog->buttonBox(), QDialogButtonBox::Cancel);
        });
        // Cancel makes getRange return false, and from and to keep their original values.
        QVERIFY(!TInputDateRange::getRange(from, to, nullptr));
        QCOMPARE(warnings, QStringList{"Date from must be before date to!"});
        QVERIFY(stayedOpen);
        QCOMPARE(from, march10);
        QCOMPARE(to, march20);
    }

    // Both dialogs under the program's style sheet show their whole texts and dates.
    void dialogsUnderTheStyleSheet()
    {
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        TInputDateRange range;
        range.dateFromEdit()->setDate(march10);
        range.dateToEdit()->setDate(march20);
        range.show();
        QVERIFY(QTest::qWaitForWindowExposed(&range));
        QCOMPARE(cutOff(&range), QStringList());
        // Minimum sizes the dialogs must reach under the style sheet.
        QVERIFY(range.width() >= 300 && range.height() >= 132);
        saveShot(&range, "custom_date_range.png");

        storeTwoRanges();
        TDateRangesEditor editor(db);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(cutOff(&editor), QStringList());
        QVERIFY(editor.width() >= 400 && editor.height() >= 284);
        TTableWidget *table = editor.rangesTable();
        // Every range shows without scrolling: the two stored and the new one.
        QVERIFY(table->viewport()->height() >= table->rowCount() * table->rowHeight(0));
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Name"));
        // Date columns are a fixed 80 pixels wide, so each date text must fit inside that width.
        QCOMPARE(table->columnWidth(1), 80);
        for (int row = 0; row < table->rowCount(); ++row) {
            auto *dates = qobject_cast<QStyledItemDelegate *>(table->itemDelegateForColumn(1));
            QVERIFY(dates);
            // The text is formatted through the column's delegate in the table's locale, which
            // gives the string the user actually sees. The 8 pixels allow room around it.
            const QString text = dates->displayText(table->item(row, 1)->data(Qt::DisplayRole), table->locale());
            QVERIFY2(table->fontMetrics().horizontalAdvance(text) + 8 <= table->columnWidth(1), qPrintable(text));
        }
        saveShot(&editor, "custom_date_ranges_editor.png");
    }

    // ---------------------------------------------------------------------------- the ranges editor

    // Opening shows a new row dated today; OK at once writes nothing and leaves the list as it was.
    void editorOpenedAndClosedWritesNothing()
    {
        int returned = -1;
        int rows = -1;
        QString name;
        QDate from;
        bool deleteEnabled = false;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *editor = qobject_cast<TDateRangesEditor *>(w);
            rows = editor->rangesTable()->rowCount();
            name = editor->rangesTable()->item(0, 0)->text();
            from = editor->rangesTable()->item(0, 1)->data(Qt::EditRole).toDate();
            deleteEnabled = editor->deleteButton()->isEnabled();
            clickButton(editor->buttonBox(), QDialogButtonBox::Ok);
        });
        // The editor is run modally. The answerer reads its state and presses OK before the call
        // returns.
        returned = TDateRangesEditor::editRanges(db, nullptr);
        QVERIFY(answer.answered());
        QCOMPARE(rows, 1);
        QCOMPARE(name, QString("--- New Item ---"));
        // The new row starts dated today.
        QCOMPARE(from, QDate::currentDate());
        // Delete stays enabled even when the only row is the unwritten new one.
        QVERIFY(deleteEnabled);
        // 0 means no range was written or chosen.
        QCOMPARE(returned, 0);
        QCOMPARE(storedRanges(), 0);
        QVERIFY(TDateRangeList::instance().isEmpty());
    }

    // The new row once edited is written on OK and stays in the list; the editor returns its number.
    void editedNewRangeIsWritten()
    {
        int returned = 0;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *editor = qobject_cast<TDateRangesEditor *>(w);
            setRow(editor->rangesTable(), 0, "Summer school", march10, march20);
            clickButton(editor->buttonBox(), QDialogButtonBox::Ok);
        });
        returned = TDateRangesEditor::editRanges(db, nullptr);
        QCOMPARE(storedRanges(), 1);
        QCOMPARE(velnor::test::scalar(db, "select DATE_RANGE_NAME || ' ' || DATE_FROM || ' ' || DATE_TO from G_DATE_RANGE")
                     .toString(),
                 QString("Summer school 2024-03-10 2024-03-20"));
        QCOMPARE(TDateRangeList::instance().size(), 1);
        // The returned value is the number of the range just written, which the reloaded list also
        // holds.
        QCOMPARE(returned, TDateRangeList::instance().at(0)->DATE_RANGE_NUM);
        QCOMPARE(velnor::test::count(db, "select DATE_RANGE_NUM from G_DATE_RANGE"), returned);
    }

    // Rows that cannot be written keep the dialog open with a message and write nothing.
    void invalidRowsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("to before from") << "Term" << march20 << march10 << "Date from must be before date to!";
        QTest::newRow("no name") << "  " << march10 << march20 << "Each date range must have a name!";
    }
    void invalidRowsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        MessageBoxScript boxes;
        {
            // Scoped so that closing the editor is also shown to write nothing.
            TDateRangesEditor editor(db);
            setRow(editor.rangesTable(), 0, name, from, to);
            // The accept slot is called directly, without exec, so a refused row leaves the result
            // at Rejected.
            editor.on_buttonBox_accepted();
            QCOMPARE(editor.result(), int(QDialog::Rejected));
            QCOMPARE(boxes.texts(), QStringList{message});
            QCOMPARE(storedRanges(), 0);
            // Adding another range first checks the row too.
            editor.on_btnAddRange_clicked();
            // The refused row blocks the addition, so the table still has a single row.
            QCOMPARE(editor.rangesTable()->rowCount(), 1);
        }
        QCOMPARE(storedRanges(), 0);
        QVERIFY(TDateRangeList::instance().isEmpty());
    }

    // Leaving a row writes its changes; leaving an unchanged or untouched row writes nothing; a row
    // that cannot be written takes the user back to it.
    void leavingRows()
    {
        storeTwoRanges();
        MessageBoxScript boxes;
        TDateRangesEditor editor(db);
        TTableWidget *table = editor.rangesTable();
        // The two stored ranges plus the new row. The new row is last and starts out current.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->currentRow(), 2);
        table->setCurrentCell(0, 0);   // leaves the untouched new row
        QCOMPARE(storedRanges(), 2);
        table->setCurrentCell(1, 0);   // leaves row 0 unchanged
        QCOMPARE(storedRanges(), 2);
        table->item(1, 0)->setText("Spring term 2024");
        table->setCurrentCell(0, 0);
        QCOMPARE(velnor::test::scalar(db, "select DATE_RANGE_NAME from G_DATE_RANGE where DATE_RANGE_NUM = 1000002")
                     .toString(),
                 QString("Spring term 2024"));
        table->item(0, 2)->setData(Qt::EditRole, QDate(2023, 8, 1));   // ends before it starts
        table->setCurrentCell(1, 1);
        QCOMPARE(boxes.texts(), QStringList{"Date from must be before date to!"});
        // Waits, because the return to the refused row only happens after setCurrentCell has
        // returned.
        QTRY_COMPARE(table->currentRow(), 0);
        // The refused row's end date is not written.
        QCOMPARE(velnor::test::scalar(db, "select DATE_TO from G_DATE_RANGE where DATE_RANGE_NUM = 1000001").toDate(),
                 QDate(2023, 12, 20));
        // The editor returns the range of the current name cell, nothing for a date cell.
        QCOMPARE(editor.resultNumber(), 1000001);
        table->setCurrentCell(0, 2);
        QCOMPARE(editor.resultNumber(), 0);
    }

    void deletingRanges_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deletingRanges()
    {
        QFETCH(bool, confirm);
        VERIFY_RUN(db, "INSERT INTO G_DATE_RANGE VALUES (1000001, 'Autumn term', '2023-09-01', '2023-12-20')");
        reloadRanges();
        // The script gives its answer to each confirmation, so the second question below gets the
        // same answer as the first.
        MessageBoxScript boxes({confirm ? QMessageBox::Yes : QMessageBox::No});
        {
            TDateRangesEditor editor(db);
            TTableWidget *table = editor.rangesTable();
            table->setCurrentCell(0, 0);
            editor.on_btnDeleteRange_clicked();
            QCOMPARE(boxes.texts(), QStringList{"Are you sure you wish to delete this date range?\n\nAutumn term"});
            // With Yes, only the new row remains. With No, the stored row and the new row both
            // stay.
            QCOMPARE(table->rowCount(), confirm ? 1 : 2);
            QCOMPARE(storedRanges(), confirm ? 0 : 1);
            QCOMPARE(TDateRangeList::instance().find(1000001) == nullptr, confirm);
            // The new row, never written, goes without a write.
            table->setCurrentCell(table->rowCount() - 1, 0);
            editor.on_btnDeleteRange_clicked();
            // Deleting the new row asks for confirmation as well, which makes two questions in
            // all.
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(table->rowCount(), confirm ? 0 : 2);
            // With Yes the table ends up empty, and Delete turns off.
            QCOMPARE(editor.deleteButton()->isEnabled(), !confirm);
            // While the editor is open its new row counts in the process-wide list, so with No the
            // list holds 2. Once the editor closes only the stored range is left, as checked
            // below.
            QCOMPARE(TDateRangeList::instance().size(), confirm ? 0 : 2);
        }
        QCOMPARE(storedRanges(), confirm ? 0 : 1);
        QCOMPARE(TDateRangeList::instance().size(), confirm ? 0 : 1);
    }
};
VELNOR_TEST_CLASS(DateRangeDialogsTest);

#include "tst_daterangedialogs.moc"
