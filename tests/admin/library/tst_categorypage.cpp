// The question categories page on the real database, through its own controls: insert, rename, the
// name rules, supplied categories read-only, delete with the neighbour shown after, a failed save that
// keeps the edit for a retry, and its host form from the administration menu.
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/library/contentcategorypage.h"
#include "libraryworld.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tlistwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {
// Adds one category numbered 7 and three numbered above 1000000, then reloads; the tests expect
// the first to be supplied and read-only and the others to be the school's own.
struct CategoryWorld : libq_test::LibraryWorld
{
    CategoryWorld()
    {
        if (!loaded)
            return;
        // Each insert runs only if the one before succeeded, and the final reload brings the
        // categories into the catalogue the page reads.
        loaded = run(QStringLiteral("insert into C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) values (7, 'Supplied')"))
                 && run(QStringLiteral("insert into C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) values (1000001, 'Intervals')"))
                 && run(QStringLiteral("insert into C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) values (1000002, 'Keys')"))
                 && run(QStringLiteral("insert into C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) values (1000003, 'Rhythm')"))
                 && reload();
    }
    // Reads the name from the database, so it shows what was saved rather than what the page
    // displays.
    QString nameOf(int number) const
    {
        return velnor::test::scalar(db.main(), QStringLiteral("select CATEGORY_NAME from C_CONTENT_CATEGORY where "
                                                              "CATEGORY_NUM = %1")
                                                   .arg(number))
            .toString();
    }
};

QStringList rowTexts(const TListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Changing the current row is what makes the page save the edit of the row it leaves.
void showRow(TAdminContentCategoryPage &page, const QString &text)
{
    page.list->setCurrentRow(page.list->rowOfText(text));
}

// Replaces the whole name by typing, so the page receives the edit as keystrokes.
void typeName(TAdminContentCategoryPage &page, const QString &text)
{
    page.edtName->selectAll();
    QTest::keyClicks(page.edtName, text);
}
} // namespace

class CategoryPageTest : public QObject
{
    Q_OBJECT
private slots:
    void suppliedCategoriesAreReadOnly_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("own");
        QTest::newRow("supplied") << "Supplied" << false;
        QTest::newRow("school's own") << "Keys" << true;
    }
    // Both a supplied and an own row must leave Insert on and limit the name to 60 characters.
    void suppliedCategoriesAreReadOnly()
    {
        QFETCH(QString, row);
        QFETCH(bool, own);
        CategoryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminContentCategoryPage page(ADMIN_CONTENT_CATEGORY, &world.session, nullptr);
        // The rows are sorted by name, the supplied category among the others.
        QCOMPARE(rowTexts(page.list), (QStringList{"Intervals", "Keys", "Rhythm", "Supplied"}));
        showRow(page, row);
        QCOMPARE(page.edtName->text(), row);
        QCOMPARE(page.edtName->isEnabled(), own);
        QCOMPARE(page.btnDelete->isEnabled(), own);
        QVERIFY(page.btnInsert->isEnabled());
        QCOMPARE(page.edtName->maxLength(), 60);
    }

    void renameIsCheckedAndStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        QTest::newRow("new name") << "Scales" << "";
        // Names are compared without letter case, so renaming Keys to rhythm clashes with Rhythm.
        QTest::newRow("same name in other letter case") << "rhythm" << "You cannot have two categories with the same Name";
        QTest::newRow("blanks only") << "   " << "You must specify a category name.";
    }
    void renameIsCheckedAndStored()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        CategoryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminContentCategoryPage page(ADMIN_CONTENT_CATEGORY, &world.session, nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showRow(page, QStringLiteral("Keys"));
        typeName(page, name);
        // The list row follows the edit as it is typed, before any save.
        QCOMPARE(page.list->currentItem()->text(), name);
        // Collects the boxes shown while leaving the row; a valid name shows none, so value(0) is
        // empty.
        velnor::test::MessageBoxScript boxes;
        // Leaving the row saves it: on success Intervals is shown, on a warning the page returns
        // to Keys with the typed text kept.
        showRow(page, QStringLiteral("Intervals"));
        QCOMPARE(boxes.texts().value(0), warning);
        if (warning.isEmpty()) {
            QCOMPARE(world.nameOf(1000002), name);
            QCOMPARE(page.shownNumber(), 1000001);
        } else {
            QCOMPARE(world.nameOf(1000002), QStringLiteral("Keys"));
            // Polled, since the page may return to Keys only after the warning box is answered.
            QTRY_COMPARE(page.shownNumber(), 1000002);
            QCOMPARE(page.edtName->text(), name);
        }
    }

    void insertAndDelete()
    {
        CategoryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminContentCategoryPage page(ADMIN_CONTENT_CATEGORY, &world.session, nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A new category gets a number of at least 1000000 and its placeholder name is stored at
        // once, shown in the first row with its text selected for typing over.
        page.on_btnInsert_clicked();
        const int added = page.shownNumber();
        QVERIFY(added >= 1000000);
        QCOMPARE(world.nameOf(added), QStringLiteral("< New Category >"));
        QCOMPARE(page.list->currentItem()->text(), QStringLiteral("< New Category >"));
        QCOMPARE(page.list->currentRow(), 0);
        QCOMPARE(page.edtName->selectedText(), QStringLiteral("< New Category >"));

        // Deleting shows the row that followed; the last row shows the one before it.
        showRow(page, QStringLiteral("Keys"));
        {
            // Yes confirms the delete; the box text names the category.
            velnor::test::MessageBoxScript boxes({QMessageBox::Yes});
            page.on_btnDelete_clicked();
            QCOMPARE(boxes.texts().value(0), QStringLiteral("Are you sure you wish to delete the 'Keys' category?"));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_CATEGORY where CATEGORY_NUM = 1000002")), 0);
        // Rhythm followed Keys, so it is shown once Keys is gone.
        QCOMPARE(page.list->currentItem()->text(), QStringLiteral("Rhythm"));
        showRow(page, QStringLiteral("Supplied"));
        QVERIFY(!page.btnDelete->isEnabled());
        showRow(page, QStringLiteral("Rhythm"));
        {
            // Answering No keeps Rhythm: five rows with the new one, minus Keys, leave four.
            velnor::test::MessageBoxScript boxes({QMessageBox::No});
            page.on_btnDelete_clicked();
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from C_CONTENT_CATEGORY")), 4);
    }

    void failedSaveKeepsTheEditForARetry()
    {
        CategoryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminContentCategoryPage page(ADMIN_CONTENT_CATEGORY, &world.session, nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        showRow(page, QStringLiteral("Keys"));
        typeName(page, QStringLiteral("Tonalities"));
        // Writes to the category table fail until this is switched off again, so the save must
        // fail while the typed name stays in the field.
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_CONTENT_CATEGORY"), true));
        {
            velnor::test::MessageBoxScript boxes;
            QVERIFY(!page.validateAndSave());
            // Only the first line of the message is compared.
            QCOMPARE(boxes.texts().value(0).section(QLatin1Char('\n'), 0, 0),
                     QStringLiteral("We couldn't save category details."));
        }
        QCOMPARE(world.nameOf(1000002), QStringLiteral("Keys"));
        VERIFY_FAULT(faults, failWrites(QStringLiteral("C_CONTENT_CATEGORY"), false));
        // The retry saves the name still kept in the field, without typing it again.
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.nameOf(1000002), QStringLiteral("Tonalities"));
    }

    void menuOpensTheEditorWithItsButtonsInTheTopBar()
    {
        CategoryWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Created through the administration manager and owned here, so the form is deleted at the
        // end of the test.
        std::unique_ptr<TAdminForm> form(
            TAdminManager::instance()->createAdminForm(ADMIN_CONTENT_CATEGORY, 0, 0, &world.session, nullptr));
        auto *host = qobject_cast<TAdminFormGeneric *>(form.get());
        QVERIFY(host);
        auto *page = qobject_cast<TAdminContentCategoryPage *>(host->page());
        QVERIFY(page);
        QCOMPARE(page->hostForm(), host);
        QCOMPARE(host->windowCaption->text(), QStringLiteral("Category Editor"));
        // The page's buttons are placed on the host form itself rather than inside the page.
        QCOMPARE(page->btnInsert->parentWidget(), static_cast<QWidget *>(host));
        QVERIFY(TAdminPageFactory::find(ADMIN_CONTENT_CATEGORY));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        showRow(*page, QStringLiteral("Intervals"));
        // The screenshot shows the host with Intervals selected.
        velnor::test::saveShot(host, QStringLiteral("question_categories.png"));
    }
};

VELNOR_TEST_CLASS(CategoryPageTest);
#include "tst_categorypage.moc"
