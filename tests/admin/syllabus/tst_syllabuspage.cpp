// The syllabus page and its topics and levels on the real database, driven through their controls:
// new, rename, duplicate names, delete, copy, the options form, failed writes that lose nothing, and the
// level actions (new, rename, move, delete, copy into another syllabus).
#include "adminframework/adminformgeneric.h"
#include "admin/library/selectcontentquestionsform.h"
#include "admin/syllabus/adminsyllabuspage.h"
#include "pages/levelforms/tleveleditform.h"
#include "admin/syllabus/copylevelsyllabusform.h"
#include "admin/syllabus/syllabusentriespage.h"
#include "admin/syllabus/syllabusoptionspage.h"
#include "admin/syllabus/syllabusoptionstimesigwidget.h"
#include "admin/syllabus/syllabusoptionswidget.h"
#include "records/user.h"
#include "support/dbfaults.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "syllabusworld.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using syllabus_test::SyllabusWorld;
using velnor::test::MessageBoxScript;

namespace {

// Adds a shown TAdminSyllabusPage to the world; when the world failed to load, page stays null, so
// each test checks ok() before it dereferences page.
struct PageWorld : SyllabusWorld
{
    PageWorld()
    {
        if (!ok())
            return;
        // The page works over the world's session; as a member of the derived struct, the
        // unique_ptr is destroyed before the base's session and database.
        page = std::make_unique<TAdminSyllabusPage>(ADMIN_SYLLABUS, &session, nullptr);
        // Shown at a fixed size so the page's widgets are laid out and isVisible-based checks see
        // them as the program would.
        page->resize(1200, 700);
        page->show();
    }
    // A new syllabus made with the page's button (the availability note answered) and named.
    int newSyllabus(const QString &name)
    {
        {
            // The script lives only for the click, so it answers the availability note and is gone
            // before the name is saved.
            MessageBoxScript note;
            page->btnInsertSyllabus->click();
        }
        const int number = page->currentSyllabusNumber();
        // New syllabi get numbers from 1000000 up (the copy test checks the same bound); a smaller
        // current number, such as the supplied 15, means no new syllabus was made, and 0 is
        // returned.
        if (number < 1000000)
            return 0;
        page->edtSyllabusName->setText(name);
        // A refused save, for example a duplicate name, also gives 0, so callers can test the
        // result with > 0.
        return page->validateAndSave() ? number : 0;
    }
    // Selects the topic of the entries page; false when it is not listed.
    bool selectTopic(int topicNumber)
    {
        // rowOfValue gives a negative row when the topic is not in the list.
        const int row = page->entriesPage->topicList->rowOfValue(topicNumber);
        if (row < 0)
            return false;
        page->entriesPage->topicList->setCurrentRow(row);
        // True only when the entries page followed the row change to the same topic.
        return page->entriesPage->topicNumber() == topicNumber;
    }
    // Saves through the page; after levels were written, waits for the page's deferred refresh.
    bool saveAndSettle()
    {
        // The shown syllabus is read before anything is validated or saved.
        const TSyllabus *shown = page->entriesPage->syllabus();
        // A level that fails its own check stops here, before the page writes anything.
        if (!page->entriesPage->validateLevel())
            return false;
        // levelsChanged is read before the save because the save clears it; the spy is made before
        // the save so that a reload emitted during the save is counted.
        const bool levelsPending = shown && shown->levelsChanged();
        QSignalSpy reloaded(&session, &TAppSession::syllabiReloaded);
        if (!page->validateAndSave())
            return false;
        // With no levels written and no reload pending this returns true without waiting;
        // otherwise it waits up to 30 seconds for syllabiReloaded.
        return !(levelsPending || page->entriesPage->reloadPending()) || reloaded.wait(30000);
    }
    std::unique_ptr<TAdminSyllabusPage> page;
};

// A topic whose levels mix nothing in (the probe's), so leaving a level changes nothing.
int firstTopic(const TAdminSyllabusPage &page)
{
    // The page is unused: the topic is always the probe's, whatever the page shows.
    Q_UNUSED(page)
    return probe::topicNumber;
}

} // namespace

// Each slot builds its own PageWorld over a fresh copy of the database, so changes in one test
// never reach another.
class SyllabusPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Syllabus 15 is a supplied one: its name, description and delete button are disabled while
    // the options stay editable.
    void suppliedSyllabusIsReadOnlyButItsOptionsAreNot()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        QVERIFY(page.syllabusList->count() > 0);
        // selectValue gives the selected row, or a negative one when 15 is not listed.
        QVERIFY(page.syllabusList->selectValue(15) >= 0);
        QCOMPARE(page.currentSyllabusNumber(), 15);
        QVERIFY(!page.edtSyllabusName->isEnabled());
        QVERIFY(!page.memoSyllabusDescription->isEnabled());
        QVERIFY(page.syllabusOptionsMain->isEnabled());
        QVERIFY(page.syllabusOptionsMain->cbRhythmUS->isEnabled());
        QVERIFY(page.syllabusOptionsMain->showForMain());
        QVERIFY(!page.btnDeleteSyllabus->isEnabled());
        // A name typed into a read-only syllabus is never copied into it.
        const QString name = world.syllabus(15)->SYLLABUS_NAME;
        page.edtSyllabusName->setText(QStringLiteral("Changed"));
        // The save still reports success; only the check after it shows that the typed name was
        // not taken over.
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.syllabus(15)->SYLLABUS_NAME, name);
        // The entries page shows it without changing anything.
        QVERIFY(!page.entriesPage->btnInsertLevel->isEnabled());
        QVERIFY(!page.entriesPage->edtLevelName->isEnabled());
    }

    void newRenameAndDuplicateNames()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        // The new syllabus is checked in the database itself, not only in the session's record.
        const int first = world.newSyllabus(QStringLiteral("Grade One"));
        QVERIFY(first > 0);
        QCOMPARE(world.value(QStringLiteral("select SYLLABUS_NAME from G_SYLLABUS where SYLLABUS_NUM = %1").arg(first))
                     .toString(),
                 QStringLiteral("Grade One"));
        // The default syllabus's chord symbols and groupings came along.
        const QString symbols = QStringLiteral("select count(*) from G_DRILL_CHORD_SYMBOL c join G_SYLLABUS s on "
                                               "s.DRILL_OPTIONS_NUM = c.DRILL_OPTIONS_NUM where s.SYLLABUS_NUM = %1");
        // The default syllabus 15 must have symbols, otherwise the equal counts that follow would
        // prove nothing.
        QVERIFY(world.count(symbols.arg(15)) > 0);
        QCOMPARE(world.count(symbols.arg(first)), world.count(symbols.arg(15)));
        // Live renaming of the list row.
        QTest::keyClicks(page.edtSyllabusName, QStringLiteral("!"));
        QCOMPARE(page.syllabusList->currentText(), QStringLiteral("Grade One!"));
        // Sets the name back so the first syllabus keeps the name the later duplicate check
        // compares against.
        page.edtSyllabusName->setText(QStringLiteral("Grade One"));

        // A second one named like the first in another case is refused, and the list goes back to it.
        const int second = world.newSyllabus(QStringLiteral("Grade Two"));
        QVERIFY(second > 0);
        // "GRADE one" differs from "Grade One" only in case, which the page counts as the same
        // name.
        page.edtSyllabusName->setText(QStringLiteral("GRADE one"));
        {
            MessageBoxScript refusal;
            QVERIFY(!page.validateAndSave());
            // The refusal is the page's exact message, the only box shown for this save.
            QCOMPARE(refusal.texts(), QStringList{QStringLiteral("You cannot have two syllabus with the same Name")});
        }
        {
            MessageBoxScript refusal;
            // Leaving the refused syllabus shows the refusal once more and moves the list back to
            // the second syllabus; QTRY waits because the move back may come later.
            page.syllabusList->selectValue(first);
            QTRY_COMPARE(page.currentSyllabusNumber(), second);
            QTRY_COMPARE(page.syllabusList->currentValue(0), second);
            QCOMPARE(refusal.count(), 1);
        }
        // Its own name in another case is fine.
        page.edtSyllabusName->setText(QStringLiteral("GRADE TWO"));
        // The check ignores the syllabus's own row, so a change of case in its own name is
        // accepted.
        QVERIFY(page.validateAndSave());
        // Syllabi are read again from the database so the name compared next is the stored one.
        QVERIFY(world.session.readSyllabi(true));
        QCOMPARE(world.syllabus(second)->SYLLABUS_NAME, QStringLiteral("GRADE TWO"));
    }

    // A write that fails keeps every pending change; the retry writes it.
    void failedSaveLosesNothing()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("Retry Me"));
        QVERIFY(number > 0);
        // The faults work on the world's main connection; VERIFY_FAULT checks that each fault was
        // set up and taken off.
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_SYLLABUS"), true));
        page.edtSyllabusName->setText(QStringLiteral("Retried"));
        // Flips the checkbox whatever its state, so a drill options change is pending next to the
        // name change.
        page.syllabusOptionsMain->cbRhythmUS->setChecked(!page.syllabusOptionsMain->cbRhythmUS->isChecked());
        {
            MessageBoxScript error;
            QVERIFY(!page.validateAndSave());
            QCOMPARE(error.count(), 1);
            // The check is on the start of the message only; on failure it prints every box's text
            // joined by bars.
            QVERIFY2(error.texts().value(0).contains(QStringLiteral("We couldn't save syllabus details.")),
                     qPrintable(error.texts().join("|")));
        }
        // After the failed write the record is still marked changed and the field still holds the
        // typed name, so nothing was lost.
        QVERIFY(world.syllabus(number)->isChanged());
        QCOMPARE(page.edtSyllabusName->text(), QStringLiteral("Retried"));
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_SYLLABUS"), false));
        // With writes allowed again the same save, with nothing retyped, writes both changes.
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.value(QStringLiteral("select SYLLABUS_NAME from G_SYLLABUS where SYLLABUS_NUM = %1").arg(number))
                     .toString(),
                 QStringLiteral("Retried"));
        // The expected value is read from the checkbox, since the test flipped it from an unknown
        // start; the column stores it as 1 or 0.
        const bool us = page.syllabusOptionsMain->cbRhythmUS->isChecked();
        QCOMPARE(world.value(QStringLiteral("select d.RHYTHM_US from G_DRILL_OPTIONS d join G_SYLLABUS s on "
                                            "s.DRILL_OPTIONS_NUM = d.DRILL_OPTIONS_NUM where s.SYLLABUS_NUM = %1")
                                 .arg(number))
                     .toInt(),
                 us ? 1 : 0);
    }

    // Copy asks once and then confirms with a second box; delete asks twice, and only Yes to both
    // removes the syllabus.
    void deleteAsksTwiceAndCopyMakesANewOne()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("Original"));
        QVERIFY(number > 0);
        {
            // Yes to the copy question, then Ok to the box that follows it; both boxes must
            // appear.
            MessageBoxScript answers({QMessageBox::Yes, QMessageBox::Ok});
            QVERIFY(page.btnCopySyllabus->isEnabled());
            page.btnCopySyllabus->click();
            QVERIFY2(answers.count() == 2, qPrintable(answers.texts().join("|")));
        }
        const int copy = page.currentSyllabusNumber();
        // The copy becomes current with a number of its own in the school range and one stored
        // row.
        QVERIFY(copy != number && copy >= 1000000);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_SYLLABUS where SYLLABUS_NUM = %1").arg(copy)), 1);

        // No to the second question keeps it.
        page.syllabusList->selectValue(number);
        QCOMPARE(page.currentSyllabusNumber(), number);
        // Under full security a user below access level 2 may not delete, also by the slot itself.
        QVERIFY(!page.btnDeleteSyllabus->isEnabled());
        {
            MessageBoxScript refusal;
            // Calling the slot directly, past the disabled button, still ends in the refusal
            // naming the syllabus.
            page.on_btnDeleteSyllabus_clicked();
            QCOMPARE(refusal.texts(), QStringList{QStringLiteral("You are not allowed to delete the syllabus 'Original'")});
        }
        TUser administrator;
        administrator.userAccess = 2;
        // An administrator with access level 2 becomes the current user.
        world.session.setCurrentUser(administrator, false, false);
        // The selection moves away and back so the page sets its buttons again under the new user.
        page.syllabusList->selectValue(copy);
        page.syllabusList->selectValue(number);
        QVERIFY(page.btnDeleteSyllabus->isEnabled());
        {
            // Yes to the first question and No to the second keeps the row, as the count after the
            // block shows.
            MessageBoxScript answers({QMessageBox::Yes, QMessageBox::No});
            page.btnDeleteSyllabus->click();
            QCOMPARE(answers.count(), 2);
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_SYLLABUS where SYLLABUS_NUM = %1").arg(number)), 1);
        {
            // Yes twice deletes the stored row, the session's record and the list row.
            MessageBoxScript answers({QMessageBox::Yes, QMessageBox::Yes});
            page.btnDeleteSyllabus->click();
            QCOMPARE(answers.count(), 2);
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_SYLLABUS where SYLLABUS_NUM = %1").arg(number)), 0);
        QVERIFY(!world.syllabus(number));
        QVERIFY(page.syllabusList->rowOfValue(number) < 0);
    }

    // The beaming form writes into the syllabus record when it closes; the page's next save stores it.
    void optionsFormEditsTheRecord()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("Beamed"));
        QVERIFY(number > 0);
        // The action opens the options form in beaming mode for the current syllabus, with the
        // beaming help page.
        page.actionTimeSigGroupingOptions->trigger();
        QVERIFY(page.optionsForm());
        TSyllabusOptionsPage *options = page.optionsPage();
        QCOMPARE(options->mode(), int(TSyllabusOptionsPage::BeamingMode));
        QCOMPARE(options->helpPage(), QStringLiteral("/admin/syllabus_beaming.html"));
        QCOMPARE(options->syllabusNumber(), number);
        TSyllabusOptionsTimeSigWidget *pane = options->beamingPane;
        pane->timeSigList->selectValue(TTimeSigClass::ts44);
        // At least two groupings are needed, so that a set different from the stored one can be
        // chosen.
        QVERIFY(pane->beamGroupList->count() > 1);
        // Another set of groupings than the stored one: only the row after the first checked one.
        const int keep = (pane->beamGroupList->firstCheckedRow() + 1) % pane->beamGroupList->count();
        for (int row = 0; row < pane->beamGroupList->count(); ++row)
            pane->beamGroupList->setRowChecked(row, row == keep);
        const QList<int> all = pane->beamGroupList->checkedValues();
        QCOMPARE(all.size(), 1);
        // Saving the form only marks the record's groupings as modified; the page's save on the
        // next line writes them.
        QVERIFY(options->validateAndSave());
        QVERIFY(world.syllabus(number)->drillOptions.groupingsModified);
        QVERIFY(page.validateAndSave());
        // One stored grouping row for 4/4 per checked grouping, here exactly one.
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_DRILL_TIME_SIG_GROUPING g join G_SYLLABUS s on "
                                           "s.DRILL_OPTIONS_NUM = g.DRILL_OPTIONS_NUM where s.SYLLABUS_NUM = %1 and "
                                           "g.TIME_SIG_NUM = %2")
                                .arg(number)
                                .arg(TDrillOptions::timeSigNumberOfType(TTimeSigClass::ts44))),
                 all.size());
        // The same form serves the other modes.
        page.actionDrillOptions->trigger();
        // The same options page switches to drill options mode and its stack shows the drill
        // options pane.
        QCOMPARE(options->mode(), int(TSyllabusOptionsPage::DrillOptionsMode));
        QCOMPARE(options->stack->currentWidget(), static_cast<QWidget *>(options->drillOptionsPane));
        // The form's caption carries the syllabus name.
        QVERIFY(page.optionsForm()->windowCaption->text().contains(QStringLiteral("Beamed")));
    }

    void levelsNewRenameMoveAndDelete()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("With Levels"));
        QVERIFY(number > 0);
        TSyllabusEntriesPage &entries = *page.entriesPage;
        const int topic = firstTopic(page);
        QVERIFY(topic > 0);
        QVERIFY(world.selectTopic(topic));
        QVERIFY(entries.btnInsertLevel->isEnabled());
        // Two clicks add two levels; the second gets the default name "Level 2" and becomes
        // current.
        entries.btnInsertLevel->click();
        entries.btnInsertLevel->click();
        QCOMPARE(entries.levelList->count(), 2);
        QCOMPARE(entries.levelList->item(1)->text(), QStringLiteral("Level 2"));
        const int second = entries.levelList->currentValue(0);
        entries.edtLevelName->setText(QStringLiteral("Second"));
        // The save writes both levels and waits for the deferred reload.
        QVERIFY(world.saveAndSettle());
        const QString level = QStringLiteral("select %1 from G_LEVEL where LEVEL_DEF_NUM = %2");
        QCOMPARE(world.value(level.arg("LEVEL_NAME").arg(second)).toString(), QStringLiteral("Second"));
        QCOMPARE(entries.levelList->count(), 2);
        // After the reload the list shows both levels again, with the first row current, and the
        // record has no pending level changes.
        QCOMPARE(entries.levelList->currentRow(), 0);
        QVERIFY(!world.syllabus(number)->levelsChanged());

        // A name that another level has (any case) is refused and never stored.
        // Leaving an unchanged level writes nothing.
        entries.levelList->selectValue(second);
        // Leaving an unchanged level starts no reload.
        QVERIFY(!entries.reloadPending());
        // "LEVEL 1" matches the first level's default name in another case.
        entries.edtLevelName->setText(QStringLiteral("LEVEL 1"));
        {
            MessageBoxScript refusal;
            QVERIFY(!page.validateAndSave());
            QCOMPARE(refusal.texts().value(0),
                     QStringLiteral("You cannot have two levels with the same Name in the same topic of a syllabus"));
        }
        // The refused name never reached the record either.
        QCOMPARE(world.syllabus(number)->findLevel(topic, second)->LEVEL_NAME, QStringLiteral("Second"));
        // The name is set back so the later saves in this test are not refused.
        entries.edtLevelName->setText(QStringLiteral("Second"));

        // Up: the database swaps the sequence numbers and the list follows.
        entries.levelList->selectValue(second);
        // Moving up gives the level sequence number 1, makes it the list's first row and keeps it
        // current; at the top the up button is disabled.
        entries.btnMoveUpLevel->click();
        QCOMPARE(world.value(level.arg("LEVEL_SEQ_NUM").arg(second)).toInt(), 1);
        QCOMPARE(entries.levelList->valueAt(0, 0), second);
        QCOMPARE(entries.levelList->currentValue(0), second);
        QVERIFY(!entries.btnMoveUpLevel->isEnabled());

        // A delete the database refuses is not carried out by a later save.
        velnor::test::DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_LEVEL"), true));
        {
            // Yes confirms the delete and Ok answers the error box from the refused write.
            MessageBoxScript answers({QMessageBox::Yes, QMessageBox::Ok});
            entries.btnDeleteLevel->click();
            QCOMPARE(answers.count(), 2);
        }
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_LEVEL"), false));
        // The level is not left marked deleted, so the save that follows keeps its row.
        QVERIFY(!world.syllabus(number)->findLevel(topic, second)->deleted);
        QVERIFY(page.validateAndSave());
        QCOMPARE(world.count(level.arg("count(*)").arg(second)), 1);
        // Deleted for real: the other level closes the gap.
        entries.levelList->selectValue(second);
        {
            // One Yes is enough here: with writes allowed the delete is written at once and shows
            // no further box.
            MessageBoxScript answers({QMessageBox::Yes});
            entries.btnDeleteLevel->click();
        }
        QCOMPARE(world.count(level.arg("count(*)").arg(second)), 0);
        // QTRY waits for the list's deferred refresh to drop the deleted level.
        QTRY_COMPARE(entries.levelList->count(), 1);
    }

    // Copy Level makes a level the topic can keep: a free name, so leaving it raises no duplicate.
    void copiedLevelsGetFreeNames()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("Copies"));
        QVERIFY(number > 0);
        TSyllabusEntriesPage &entries = *page.entriesPage;
        const int topic = firstTopic(page);
        QVERIFY(world.selectTopic(topic));
        entries.btnInsertLevel->click();
        QVERIFY(world.saveAndSettle());
        const int source = entries.levelList->currentValue(0);
        // Reads the level names in list order, row by row.
        auto names = [&] {
            QStringList list;
            for (int row = 0; row < entries.levelList->count(); ++row)
                list << entries.levelList->item(row)->text();
            return list;
        };
        // The script spans the rest of the test; a count of 0 at the end means no copy caused a
        // duplicate name refusal.
        MessageBoxScript boxes;
        QVERIFY(entries.btnCopyLevel->isEnabled());
        entries.btnCopyLevel->click();
        // The copy is placed after its source with the "Copy of" prefix and becomes current with a
        // new key.
        QCOMPARE(names(), (QStringList{"Level 1", "Copy of Level 1"}));
        const int copy = entries.levelList->currentValue(0);
        QVERIFY(copy != source);
        // Leaving the copy and saving is accepted: its name is its own.
        QVERIFY(page.validateAndSave());
        entries.levelList->selectValue(source);
        // Copying the source again gives "(2)"; copying "Copy of Level 1" numbers that same name
        // rather than prefixing it again, giving "(3)".
        entries.btnCopyLevel->click();
        entries.levelList->selectValue(copy);
        entries.btnCopyLevel->click();
        QCOMPARE(names(), (QStringList{"Level 1", "Copy of Level 1", "Copy of Level 1 (2)", "Copy of Level 1 (3)"}));
        QVERIFY(page.validateAndSave());
        QCOMPARE(boxes.count(), 0);
        // Four stored names with no two equal when upper-cased confirm that the case-blind
        // duplicate check passes.
        QCOMPARE(world.count(QStringLiteral("select count(distinct upper(LEVEL_NAME)) from G_LEVEL where SYLLABUS_NUM = %1 "
                                            "and TOPIC_NUM = %2")
                                 .arg(number)
                                 .arg(topic)),
                 4);
    }

    // Each row gives a level name, the names already in the topic, the length limit and the
    // expected copy name.
    void copyNamesFitTheColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first copy") << "Triads" << QStringList{"Triads"} << 100 << "Copy of Triads";
        QTest::newRow("any case is taken") << "Triads" << QStringList{"Triads", "COPY OF TRIADS"} << 100
                                           << "Copy of Triads (2)";
        QTest::newRow("copy of a numbered copy") << "Copy of Triads (2)"
                                                 << QStringList{"Triads", "Copy of Triads", "Copy of Triads (2)"} << 100
                                                 << "Copy of Triads (3)";
        // Example: "Copy of Seventh chords" is longer than 15 and its 15-character cut "Copy of
        // Seventh" is taken, so the suffix " (2)" (4 characters) leaves 11 for the stem, giving
        // "Copy of Sev (2)".
        QTest::newRow("cut to the column") << "Seventh chords" << QStringList{"Seventh chords", "Copy of Seventh"} << 15
                                           << "Copy of Sev (2)";
    }
    void copyNamesFitTheColumn()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, others);
        QFETCH(int, length);
        QFETCH(QString, expected);
        // The list only holds level names, which is all copyName compares.
        TLevelList list;
        for (const QString &other : others) {
            auto *level = new TLevel;
            level->LEVEL_NAME = other;
            list.append(level);
        }
        const QString copy = TSyllabusEntriesPage::copyName(list, name, length);
        QCOMPARE(copy, expected);
        // The copy name must also fit the column length, not only match the expected text.
        QVERIFY(copy.length() <= length);
    }

    // Copy to Syllabus offers the school's modifiable syllabi only and appends the level there.
    void copyLevelToAnotherSyllabus()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int target = world.newSyllabus(QStringLiteral("Target"));
        const int locked = world.newSyllabus(QStringLiteral("Locked"));
        const int source = world.newSyllabus(QStringLiteral("Source"));
        QVERIFY(target > 0 && locked > 0 && source > 0);
        // Imported and locked on import, this syllabus must not be offered; the source is excluded
        // too.
        world.syllabus(locked)->IMPORTED = true;
        world.syllabus(locked)->LOCK_WHEN_IMPORTED = true;
        const TIntTextList targets = TAdminCopyLevelSyllabusForm::copyTargets(*world.session.syllabusList(), source);
        QList<int> offered;
        for (const TIntText &t : targets)
            offered << t.value;
        QVERIFY(offered.contains(target));
        QVERIFY(!offered.contains(locked));
        QVERIFY(!offered.contains(source));

        TSyllabusEntriesPage &entries = *page.entriesPage;
        const int topic = firstTopic(page);
        QVERIFY(world.selectTopic(topic));
        entries.btnInsertLevel->click();
        QVERIFY(world.saveAndSettle());
        QCOMPARE(entries.levelList->count(), 1);
        QVERIFY(entries.actionCopyToSyllabus->isEnabled());
        // Catches any message box shown during the copy, so none waits for a click.
        MessageBoxScript info;
        // Fills and submits the copy form only; any other dialog is closed unanswered.
        velnor::test::MessageBoxAnswerer copyForm([&](QWidget *dialog) {
            auto *form = qobject_cast<TAdminCopyLevelSyllabusForm *>(dialog);
            if (!form) {
                dialog->close();
                return;
            }
            form->syllabus->setCurrentValue(target);
            // The name is typed with spaces around it; the query below expects it stored trimmed.
            form->level_name->setText(QStringLiteral("  Copied  "));
            form->btnCopy->click();
        });
        entries.actionCopyToSyllabus->trigger();
        QVERIFY(copyForm.answered());
        // The copied level is the first in the target topic, with sequence number 1.
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_LEVEL where SYLLABUS_NUM = %1 and TOPIC_NUM = %2 "
                                            "and LEVEL_NAME = 'Copied' and LEVEL_SEQ_NUM = 1")
                                 .arg(target)
                                 .arg(topic)),
                 1);
        // The session's record of the target gains the level too, not only the database.
        QVERIFY(world.syllabus(target)->topicLevels(topic));
        QCOMPARE(world.syllabus(target)->topicLevels(topic)->count(), 1);
    }

    // Duration markup in a description stays stored until the user edits the description; the level
    // editor opens on the level (saving allowed for a school syllabus).
    void levelMarkupAndTheLevelEditor()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("Markup"));
        QVERIFY(number > 0);
        TSyllabusEntriesPage &entries = *page.entriesPage;
        QVERIFY(world.selectTopic(firstTopic(page)));
        entries.btnInsertLevel->click();
        TLevel *level = entries.currentLevel();
        QVERIFY(level);
        const QString markup = QStringLiteral("Two [[ duration=4 plural ]] each bar");
        // The markup is set on the record directly, then the list is reloaded so the memo shows
        // it.
        level->LEVEL_DESC = markup;
        entries.reloadLevelList();
        // The memo shows the markup turned into text, with no "[[" left.
        QVERIFY(entries.levelMemo->toPlainText() != markup);
        QVERIFY(!entries.levelMemo->toPlainText().contains(QStringLiteral("[[")));
        QVERIFY(world.saveAndSettle());
        const int key = level->LEVEL_DEF_NUM;
        const QString stored = QStringLiteral("select LEVEL_DESC from G_LEVEL where LEVEL_DEF_NUM = %1").arg(key);
        // An untouched memo leaves the stored description as raw markup.
        QCOMPARE(world.value(stored).toString(), markup);
        entries.levelList->selectValue(key);
        // Once the memo is edited, its plain text replaces the markup when saved.
        entries.levelMemo->setPlainText(QStringLiteral("Edited"));
        QVERIFY(world.saveAndSettle());
        QCOMPARE(world.value(stored).toString(), QStringLiteral("Edited"));

        // The probe topic keeps its settings in a table of its own: the new level's row was written with it.
        QCOMPARE(world.value(QStringLiteral("select count(*) from %1 where LEVEL_DEF_NUM = %2")
                                 .arg(QLatin1String(probe::mainTable))
                                 .arg(key))
                     .toInt(),
                 1);
        // The page hands the level editor on through showAdminForm rather than showing it itself.
        QSignalSpy handed(&page, &TAdminPage::showAdminForm);
        entries.levelList->selectValue(key);
        {
            MessageBoxScript none;
            entries.actionEditLevel->trigger();
            // On failure the message shows the first box's text and details.
            QVERIFY2(none.count() == 0, qPrintable(none.seen().value(0).text + none.seen().value(0).details));
        }
        QCOMPARE(handed.count(), 1);
        // The signal's first argument is the form as a TAdminForm pointer.
        auto *form = qobject_cast<TLevelEditForm *>(handed.at(0).at(0).value<TAdminForm *>());
        QVERIFY(form);
        QVERIFY(form->isEditable());
        // No Save button: the window says when the level is written.
        QCOMPARE(form->closeNote()->text(),
                 QStringLiteral("Your changes are saved when you choose another level or close this window."));
        // The entries page keeps the form until levelsEditFinished clears it.
        QCOMPARE(entries.levelEditForm(), static_cast<TAdminForm *>(form));
        entries.levelsEditFinished();
        QVERIFY(!entries.levelEditForm());
    }

    // Supplied syllabi are refused before any file dialog; a school syllabus is written to the file
    // chosen in the dialog.
    void exportRefusesSuppliedSyllabi()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        page.syllabusList->selectValue(15);
        {
            // The file answers count every file dialog asked for; 0 means the refusal came before
            // any.
            velnor::test::FileAnswers none;
            MessageBoxScript refusal;
            page.actionExportSyllabus->trigger();
            QCOMPARE(refusal.count(), 1);
            QVERIFY(refusal.texts().value(0).startsWith(QStringLiteral("You cannot export any of the syllabuses")));
            QCOMPARE(none.count(), 0);
        }
        const int number = world.newSyllabus(QStringLiteral("Exported"));
        QVERIFY(number > 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.xml"));
        // The Save dialog is answered with the temporary file.
        velnor::test::FileAnswers save({file});
        MessageBoxScript done;
        page.actionExportSyllabus->trigger();
        QCOMPARE(save.count(), 1);
        const velnor::test::FileAnswers::Asked asked = save.asked().at(0);
        QCOMPARE(asked.kind, velnor::ui::FileRequest::Save);
        QCOMPARE(asked.caption, QStringLiteral("Export syllabus"));
        // The proposed file name is built from the syllabus name.
        QVERIFY2(asked.proposed.endsWith(QStringLiteral("/syllabus_Exported.xml")), qPrintable(asked.proposed));
        QCOMPARE(asked.filter, QStringLiteral("XML (*.xml);;All files (*.*)"));
        QVERIFY(QFileInfo(file).size() > 0);
        // The page says where the file went.
        QCOMPARE(done.texts(), QStringList({QStringLiteral("The syllabus has been exported to the file\n%1")
                                                .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))}));
    }

    // A syllabus imported on its own is listed and shown at once, and the import says what it brought
    // and, as no class offers it yet, how to offer it.
    void importShowsTheSyllabusAndSaysSo()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminSyllabusPage &page = *world.page;
        const int number = world.newSyllabus(QStringLiteral("Travelling"));
        QVERIFY(number > 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("travelling.xml"));
        {
            // Export first, so the file holds the syllabus that is then deleted and imported back.
            velnor::test::FileAnswers save({file});
            MessageBoxScript done;
            page.actionExportSyllabus->trigger();
        }
        QVERIFY(QFileInfo(file).size() > 0);
        // As at a school that does not have it.
        TUser administrator;
        administrator.userAccess = 2;
        world.session.setCurrentUser(administrator, false, false);
        // The selection moves away and back so the delete button is set again for the
        // administrator.
        page.syllabusList->selectValue(15);
        page.syllabusList->selectValue(number);
        QVERIFY(page.btnDeleteSyllabus->isEnabled());
        {
            MessageBoxScript sure({QMessageBox::Yes, QMessageBox::Yes});
            page.btnDeleteSyllabus->click();
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_SYLLABUS where SYLLABUS_NAME = 'Travelling'")), 0);
        // Moving to 15 before the import lets the checks see that the import selects the new
        // syllabus.
        page.syllabusList->selectValue(15);

        velnor::test::FileAnswers open({file});
        // Yes to the import question, then Ok to the message that reports it.
        MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
        page.actionImportSyllabus->trigger();
        const int imported = world.value(QStringLiteral("select SYLLABUS_NUM from G_SYLLABUS where SYLLABUS_NAME = 'Travelling'"))
                                 .toInt();
        // The imported syllabus is found by name and gets a number in the school range.
        QVERIFY(imported >= 1000000);
        QCOMPARE(page.currentSyllabusNumber(), imported);
        QCOMPARE(page.syllabusList->currentValue(0), imported);
        QCOMPARE(page.edtSyllabusName->text(), QStringLiteral("Travelling"));
        QCOMPARE(boxes.count(), 2);
        QVERIFY2(boxes.texts().at(1).startsWith(QStringLiteral("The syllabus 'Travelling' has been imported.\n\nPlease note "
                                                               "that this syllabus is not currently available to any of "
                                                               "your classes.")),
                 qPrintable(boxes.texts().at(1)));
    }

    void copyFormChecksItsInput()
    {
        PageWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const int target = world.newSyllabus(QStringLiteral("Destination"));
        QVERIFY(target > 0);
        TSyllabus *dest = world.syllabus(target);
        // The destination's level list for the probe topic is made if missing, so the form has a
        // name to clash with.
        TLevelList *list = dest->ensureTopicLevels(firstTopic(*world.page), world.session.topicDirectory().data());
        QVERIFY(list);
        auto *existing = new TLevel;
        existing->LEVEL_NAME = QStringLiteral("Taken");
        list->append(existing);
        // The form copies from syllabus 15 with the proposed name "taken".
        TAdminCopyLevelSyllabusForm form(&world.session, world.syllabus(15), list, QStringLiteral("Topic"),
                                         QStringLiteral("taken"), nullptr);
        form.syllabus->setCurrentValue(target);
        // The form shows how many levels the chosen target's list already has.
        QCOMPARE(form.number_of_levels->text(), QStringLiteral("1"));
        struct Case { QString name; QString message; };
        // A blank name and a name equal to "Taken" ignoring case are refused with a box; " New "
        // passes with no box, and value(0) then gives an empty string.
        for (const Case &c : {Case{QStringLiteral("   "), QStringLiteral("You must supply a level name.")},
                              Case{QStringLiteral("TAKEN"), QStringLiteral("That level name is already in the syllabus.")},
                              Case{QStringLiteral(" New "), QString()}}) {
            form.level_name->setText(c.name);
            MessageBoxScript box;
            QCOMPARE(form.checkInput(), c.message.isEmpty());
            QCOMPARE(box.texts().value(0), c.message);
        }
        // The accepted name comes back trimmed.
        QCOMPARE(form.levelName(), QStringLiteral("New"));
    }
};

VELNOR_TEST_CLASS(SyllabusPageTest);

#include "tst_syllabuspage.moc"
