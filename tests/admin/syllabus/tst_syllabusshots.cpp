// The syllabus windows for a look (with $VELNOR_SCREENSHOT_DIR set under Xvfb each is saved): the
// syllabus page on a school syllabus with levels, its topics and levels half, the three options panes,
// the copy-level form and the groups and topics form. The labels of each show their whole text.
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/syllabus/adminsyllabuspage.h"
#include "admin/syllabus/copylevelsyllabusform.h"
#include "admin/syllabus/syllabusentriespage.h"
#include "admin/syllabus/syllabusoptionspage.h"
#include "admin/syllabus/topicpages.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "syllabusworld.h"
#include "uiwidgets/tlistwidget.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using syllabus_test::SyllabusWorld;
using velnor::test::MessageBoxScript;

class SyllabusShotsTest : public QObject
{
    Q_OBJECT
private slots:
    void grabTheWindows()
    {
        // The fixture must report ok before any window is built; when it does not, its error text
        // becomes the failure message.
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage page(ADMIN_SYLLABUS, &world.session, nullptr);
        // A fixed size gives each run's pictures the same dimensions.
        page.resize(1280, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        {
            // The scope limits the scripted answers to message boxes the insert click may raise,
            // so the note it shows does not block the test.
            MessageBoxScript note;
            page.btnInsertSyllabus->click();
        }
        page.edtSyllabusName->setText(QStringLiteral("Grade Two Aural"));
        // The new syllabus must be saved before its entries page gets the topic, level and memo
        // edits that follow.
        QVERIFY(page.validateAndSave());
        TSyllabusEntriesPage &entries = *page.entriesPage;
        entries.topicList->selectValue(probe::topicNumber);
        // Each click inserts one level, so the count awaited below is 2.
        entries.btnInsertLevel->click();
        entries.btnInsertLevel->click();
        entries.levelMemo->setPlainText(QStringLiteral("Major and minor seconds and thirds."));
        QVERIFY(entries.validateAndSave());
        // Levels are counted only after the entries page has finished reloading, so the count
        // reflects the saved levels.
        QTRY_VERIFY(!entries.reloadPending());
        QTRY_COMPARE(entries.levelList->count(), 2);
        QVERIFY(velnor::test::cutOff<QLabel>(&page).isEmpty());
        velnor::test::saveShot(&page, QStringLiteral("syllabus_page.png"));
        velnor::test::saveShot(&entries, QStringLiteral("syllabus_topics_levels.png"));

        // Each action puts the options form into its own mode, and the file name takes that mode
        // from optionsPage(), giving one picture per action.
        for (QAction *action : {page.actionDrillOptions, page.actionChordSymbolOptions, page.actionTimeSigGroupingOptions}) {
            action->trigger();
            TAdminFormGeneric *form = page.optionsForm();
            QVERIFY(form);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // The form is fitted to its contents before the picture is taken.
            form->adjustSize();
            velnor::test::saveShot(form, QStringLiteral("syllabus_options_%1.png").arg(page.optionsPage()->mode()));
            // close() must return true, showing the form accepted closing before the next action
            // opens it again.
            QVERIFY(form->close());
        }

        // The copy form is built directly from syllabus 15 of the world and the levels just added
        // on the entries page.
        TAdminCopyLevelSyllabusForm copy(&world.session, world.syllabus(15), entries.levels(), QStringLiteral("Intervals"),
                                         QStringLiteral("Level 1"), nullptr);
        copy.show();
        QVERIFY(QTest::qWaitForWindowExposed(&copy));
        velnor::test::saveShot(&copy, QStringLiteral("copy_level_form.png"));

        // The manager's form is deleted by the test at the end, so the test holds it only through
        // this raw pointer.
        TAdminForm *topics = TAdminManager::instance()->createForm(ADMIN_TOPIC, 0, 0, &world.session, nullptr);
        QVERIFY(topics);
        topics->resize(760, 560);
        topics->show();
        QVERIFY(QTest::qWaitForWindowExposed(topics));
        velnor::test::saveShot(topics, QStringLiteral("groups_topics_form.png"));
        delete topics;
    }
};

VELNOR_TEST_CLASS(SyllabusShotsTest);

#include "tst_syllabusshots.moc"
