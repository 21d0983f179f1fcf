// The course entries page on the real database, through its own controls: the test columns with
// shares and totals, editing and saving entries (and a refused or failed save that keeps the edit),
// insert, copy, delete, moves, running an entry, the host form and its closing check.
#include "admin/courses/courseentriespage.h"
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "courseworld.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttexteditor.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace coursetest;

namespace {
// Making a row current is how these tests leave one entry for another, which is the moment the
// page saves the entry being left.
void showRow(TCourseEntriesPage &page, int row)
{
    page.entryTree->setCurrentItem(page.entryTree->topLevelItem(row));
}

// Collects column `c` of each top-level row in display order, so a whole column can be compared in
// one QCOMPARE; child items are not read, and an empty tree gives an empty list.
QStringList column(const QTreeWidget *tree, int c)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(c);
    return texts;
}
} // namespace

class CourseEntriesPageTest : public QObject
{
    Q_OBJECT
private slots:
    // On a test page, column 5 holds each entry's share of the marks and the summary header's
    // column 4 holds the total: with a total of 10, the shares 30.00 and 70.00 mean the entries
    // are worth 3 and 7 marks.
    void testShowsMarksSharesAndTotals()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr, kTest);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.entryTree->columnCount(), 8);
        QCOMPARE(column(page.entryTree, 0), (QStringList{"Music Theory", "Music Theory"}));
        QCOMPARE(column(page.entryTree, 2), (QStringList{"Level One", "Level Two"}));
        QCOMPARE(column(page.entryTree, 5), (QStringList{"30.00", "70.00"}));
        QCOMPARE(page.entrySummary->headerItem()->text(4), QStringLiteral("10"));
        // The lesson entry type and the threshold box are hidden on a test page; isVisibleTo
        // checks against the page rather than the screen.
        QVERIFY(!page.entryTypeLesson->isVisibleTo(&page));
        QVERIFY(!page.thresholdBox->isVisibleTo(&page));
        // Two marks a question on the first entry rewrite both shares.
        page.marksPerQuestion->setValue(2);
        // At two marks a question the first entry is worth 6, so the total is 6 + 7 = 13, giving
        // 6/13 = 46.15 and 7/13 = 53.85.
        QCOMPARE(column(page.entryTree, 5), (QStringList{"46.15", "53.85"}));
        QCOMPARE(page.entrySummary->headerItem()->text(4), QStringLiteral("13"));
        QCOMPARE(page.helpPage(), QStringLiteral("/admin/test_entries.html"));
    }

    // A course entry is written only when the user leaves it, and the session's
    // courseEntriesChanged signal counts each write.
    void editsAreSavedWhenLeavingTheEntry()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr, kCourseA);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(column(page.entryTree, 1), (QStringList{"Welcome", "Goodbye"}));
        // The first entry of course A opens the text parameters, so entryDisplayText is the editor
        // for this entry.
        QCOMPARE(page.entryParamsStack->currentWidget(), page.entryParamText);
        QSignalSpy changed(world.session.get(), &TAppSession::courseEntriesChanged);
        page.entryDisplayText->setPlainText(QStringLiteral("Hello there"));
        // Moving to row 1 saves entry 1, which emits the signal once and puts the new text in
        // DISPLAY_DESC.
        showRow(page, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(world.scalar(QStringLiteral("select DISPLAY_DESC from G_COURSE_ENTRY where COURSE_NUM = %1 and ENTRY_NUM = 1")
                                  .arg(kCourseA))
                     .toString(),
                 QStringLiteral("Hello there"));
        // Selecting another row without a change does not write.
        showRow(page, 0);
        // The count staying at 1 shows that returning to entry 0 and leaving again does not write
        // a second time.
        QCOMPARE(changed.count(), 1);
        // The edited text is what the page shows when entry 1 is reloaded.
        QCOMPARE(page.entryDisplayText->toPlainText(), QStringLiteral("Hello there"));
    }

    // A course's test entry is named after its test. The list shows the test's name whatever title is
    // stored; an entry that had no test takes the one the list shows it when it is left, and the test's
    // name with it; an entry left unchanged keeps the title it has.
    void testEntryIsNamedAfterItsTest()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Two entries are added to course B with the same ENTRY_TYPE: the first has an empty title
        // and no TEST_NUM, and the second has the stored title 'Old quiz' and test kTest.
        for (const QString &sql :
             {QStringLiteral("insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                             "values (%1, 1, 2, '')").arg(kCourseB),
              QStringLiteral("insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
                             "values (%1, 2, 2, 'Old quiz', %2)").arg(kCourseB).arg(kTest)})
            QVERIFY(world.run(sql));
        // Courses are read again after the direct inserts so that the session sees the new rows
        // before the page is built.
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr, kCourseB);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The second row shows the test's name "Quiz" rather than its stored title, and the first
        // row is blank because it has no test yet.
        QCOMPARE(column(page.entryTree, 1), (QStringList{"", "Quiz"}));
        QCOMPARE(page.entryParamsStack->currentWidget(), page.entryParamTest);
        // Even with no test stored, the lookup already offers one for the first entry; its number
        // and name are kept to check what leaving the entry writes.
        const int offered = page.entryTestLookup->currentValue(0);
        const QString offeredName = page.entryTestLookup->currentText();
        QVERIFY(offered > 0 && !offeredName.isEmpty());
        // TEST_NUM and ENTRY_TITLE are joined with '|' so that one scalar query checks both, for
        // example "5|Quiz" if the offered test were number 5.
        const QString stored = QStringLiteral("select TEST_NUM || '|' || ENTRY_TITLE from G_COURSE_ENTRY where "
                                              "COURSE_NUM = %1 and ENTRY_NUM = %2");
        // Leaving the first entry saves the offered test together with its name as the title, and
        // the list row then shows that name.
        showRow(page, 1);
        QCOMPARE(world.scalar(stored.arg(kCourseB).arg(1)).toString(), QStringLiteral("%1|%2").arg(offered).arg(offeredName));
        QCOMPARE(column(page.entryTree, 1), (QStringList{offeredName, "Quiz"}));
        QCOMPARE(page.entryTitle->text(), QStringLiteral("Quiz"));
        showRow(page, 0);
        QCOMPARE(page.entryTitle->text(), offeredName);
        // The second entry was opened and left without a change, so its stored title stays 'Old
        // quiz' even though the list shows "Quiz".
        QCOMPARE(world.scalar(stored.arg(kCourseB).arg(2)).toString(), QStringLiteral("%1|Old quiz").arg(kTest));
    }

    void failedSaveKeepsTheEditForARetry()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr, kCourseA);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.entryDisplayText->setPlainText(QStringLiteral("Kept text"));
        // Writes to G_COURSE_ENTRY on the main database are made to fail, so the save triggered by
        // leaving the entry is refused.
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE_ENTRY"), true));
        {
            // A script with no answers only records the error box, and closing the scope ends the
            // recording before the next check.
            velnor::test::MessageBoxScript boxes;
            showRow(page, 1);
            QCOMPARE(firstLine(boxes.texts().value(0)), QStringLiteral("We couldn't save entry details."));
        }
        // The page returns to entry 1 and row 0 after the failed save, so the user is not moved
        // off the unsaved entry; QTRY waits in case the selection is restored later.
        QTRY_COMPARE(page.currentEntryNumber(), 1);
        QTRY_COMPARE(page.entryTree->currentItem(), page.entryTree->topLevelItem(0));
        QCOMPARE(page.entryDisplayText->toPlainText(), QStringLiteral("Kept text"));
        {
            // Closing may keep the form open for a retry, or leave without the edit.
            velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            // Ok dismisses the error, and No to "Close without saving them?" makes validateAndSave
            // return false, which keeps the form open with the edit still in place.
            QVERIFY(!page.validateAndSave());
            QCOMPARE(boxes.texts().value(1), QStringLiteral("Your changes could not be saved.  Close without saving them?"));
        }
        // Once writes work again, the same kept edit saves on the next call without being typed
        // again.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE_ENTRY"), false));
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.scalar(QStringLiteral("select DISPLAY_DESC from G_COURSE_ENTRY where COURSE_NUM = %1 and ENTRY_NUM = 1")
                                  .arg(kCourseA))
                     .toString(),
                 QStringLiteral("Kept text"));
    }

    // Answering Yes to closing without saving lets validateAndSave succeed even though the write
    // failed; the page then shows the stored text again and the database is unchanged.
    void closingAfterAFailedWriteDropsTheEdit()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr, kCourseA);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.entryDisplayText->setPlainText(QStringLiteral("Dropped"));
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_COURSE_ENTRY"), true));
        velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Yes});
        // validateAndSave returns true here because the user chose to close, not because the save
        // worked.
        QVERIFY(page.validateAndSave());
        QCOMPARE(page.entryDisplayText->toPlainText(), QStringLiteral("Welcome text"));
        QCOMPARE(world.scalar(QStringLiteral("select DISPLAY_DESC from G_COURSE_ENTRY where COURSE_NUM = %1 and ENTRY_NUM = 1")
                                  .arg(kCourseA))
                     .toString(),
                 QStringLiteral("Welcome text"));
    }

    void insertDeleteAndMove()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr, kTest);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Row 0 is selected first because the inserted entry copies the current entry's syllabus
        // and topic.
        showRow(page, 0);
        // The insert is added after the two existing entries and becomes entry 3.
        page.on_btnInsertEntry_clicked();
        QCOMPARE(page.currentEntryNumber(), 3);
        QCOMPARE(page.entryTree->topLevelItemCount(), 3);
        // The new drill takes the current entry's syllabus and topic and a level of it.
        QCOMPARE(page.syllabusLookup->currentValue(0), 15);
        QCOMPARE(page.topicLookup->currentValue(0), probe::topicNumber);
        QCOMPARE(page.levelLookup->currentIndex(), 0);
        // The level chosen for the new drill is kept so the saved drill row can be matched by
        // LEVEL_DEF_NUM.
        const int level = page.levelLookup->currentValue(0);
        page.questions->setValue(5);
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY_DRILL where COURSE_NUM = %1 and ENTRY_NUM = 3 "
                                            "and QUESTIONS = 5 and LEVEL_DEF_NUM = %2")
                                 .arg(kTest)
                                 .arg(level)),
                 1);

        // Moving the new entry up swaps it with entry 2, so the question counts in column 3 read
        // 3, 5, 7.
        page.on_btnUpEntry_clicked();
        QCOMPARE(page.currentEntryNumber(), 2);
        QCOMPARE(column(page.entryTree, 3), (QStringList{"3", "5", "7"}));

        {
            // Answering No to the confirmation deletes nothing, and all three rows stay in
            // G_COURSE_ENTRY.
            velnor::test::MessageBoxScript boxes({QMessageBox::No});
            page.on_btnDeleteEntry_clicked();
            QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete entry #2?\n\nAll results "
                                                            "that exist for this entry will be lost if you proceed!"));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kTest)), 3);
        {
            // Answering Yes removes entry 2, the one with 5 questions; the remaining entries show
            // 3 and 7, and the current entry is number 2, now the last.
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page.on_btnDeleteEntry_clicked();
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(kTest)), 2);
        QCOMPARE(column(page.entryTree, 3), (QStringList{"3", "7"}));
        QCOMPARE(page.currentEntryNumber(), 2);
        // The last entry cannot move down, so its Down button is disabled.
        QVERIFY(!page.btnDownEntry->isEnabled());
    }

    // Once results exist for the test, the buttons that change the list and the drill question
    // group are disabled, but an entry can still be run.
    void resultsMakeTheListReadOnly()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.addResult(kTest, true));
        // A G_COURSE_RESULT row for entry 1 is added directly, in addition to the result that
        // addResult creates.
        QVERIFY(world.run(QStringLiteral("insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) values (7001, 1, 1, 1)")));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr, kTest);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (QWidget *w : std::initializer_list<QWidget *>{page.btnInsertEntry, page.btnDeleteEntry, page.btnCopyEntry,
                                                           page.btnUpEntry, page.btnDownEntry, page.drillQuestionsGroup})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(page.btnRunEntry->isEnabled());
    }

    void runAsksForTheEntryByItsNumbers()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        TCourseEntriesPage page(ADMIN_COURSE_TEST, world.session.get(), nullptr, kTest);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showRow(page, 1);
        // Running an entry does not open anything by itself; it emits showAdmin, which the spy
        // records.
        QSignalSpy asked(&page, &TAdminPage::showAdmin);
        page.on_btnRunEntry_clicked();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toInt(), int(ADMIN_SINGLE_DRILL));
        // The second argument packs the course and the entry into one number, which the
        // TCourseEntry helpers unpack: course kTest and entry 2, the row selected above.
        const qulonglong key = asked.at(0).at(1).toULongLong();
        QCOMPARE(TCourseEntry::courseOfRequestKey(key), int(kTest));
        QCOMPARE(TCourseEntry::entryOfRequestKey(key), 2);
    }

    // The admin manager builds the page inside a generic host form, and the page's buttons are
    // placed on the host rather than on the page.
    void hostFormFromTheCoursesPageRequest()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        std::unique_ptr<TAdminForm> form(
            TAdminManager::instance()->createAdminForm(ADMIN_COURSE_COURSE, 1, kCourseA, world.session.get(), nullptr));
        auto *host = qobject_cast<TAdminFormGeneric *>(form.get());
        QVERIFY(host);
        auto *page = qobject_cast<TCourseEntriesPage *>(host->page());
        QVERIFY(page);
        QCOMPARE(host->windowCaption->text(), QStringLiteral("Entries - Alpha"));
        QCOMPARE(page->btnInsertEntry->parentWidget(), static_cast<QWidget *>(host));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        // The form has no Save button: the page says when entries are written.
        QVERIFY(page->labelSavesOnClose->isVisible());
        QCOMPARE(page->labelSavesOnClose->text(), QStringLiteral("An entry is saved when you move to another entry, and "
                                                                "all entries when you close this window."));
        host->resize(1000, 650);
        velnor::test::saveShot(host, QStringLiteral("course_entries_course.png"));
        // An invalid entry keeps the form open.
        velnor::test::MessageBoxScript boxes;
        // Switching the entry to a drill brings up the drill parameters, and clearing the syllabus
        // makes the entry invalid.
        page->entryTypeDrillLevel->click();
        QCOMPARE(page->entryParamsStack->currentWidget(), page->entryParamDrill);
        page->syllabusLookup->setCurrentIndex(-1);
        // An entry without a syllabus fails validation, the page reports it in a box, and
        // validateAndSave returns false so the form stays open.
        QVERIFY(!page->validateAndSave());
        QCOMPARE(boxes.texts().last(), QStringLiteral("You must select a syllabus for each drill entry!"));
    }

    // Builds the test-page host at a fixed size and saves a picture of it; nothing else is checked
    // apart from the host being created and shown.
    void testScreenshot()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.session->readCourses(true));
        std::unique_ptr<TAdminForm> form(
            TAdminManager::instance()->createAdminForm(ADMIN_COURSE_TEST, 1, kTest, world.session.get(), nullptr));
        auto *host = qobject_cast<TAdminFormGeneric *>(form.get());
        QVERIFY(host);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        host->resize(1100, 650);
        velnor::test::saveShot(host, QStringLiteral("course_entries_test.png"));
    }
};

VELNOR_TEST_CLASS(CourseEntriesPageTest);
#include "tst_courseentriespage.moc"
