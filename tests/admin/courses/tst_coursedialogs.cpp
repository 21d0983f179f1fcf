// The course editors that change records in memory: the threshold parameters of a drill entry, the
// time limits of a course and its entries, and the course timeslots.
#include "admin/courses/coursedialogs.h"
#include "admin/courses/coursesyllabusoptions.h"
#include "records/curriculum/course.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttreewidget.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// Builds a timed entry for the editors and appends it to the list, numbering it one past the
// list's count, so on an empty list it gets ENTRY_NUM 1 and the title "Entry 1".
TCourseEntry *addEntry(TCourseEntryList &list, int type, int limitSecs, int warningSecs = 60, int alert = 0)
{
    auto *e = new TCourseEntry;
    e->COURSE_NUM = 1000001;
    e->ENTRY_NUM = list.count() + 1;
    e->ENTRY_TITLE = QStringLiteral("Entry %1").arg(e->ENTRY_NUM);
    e->setEntryType(type);
    e->TIME_LIMIT_SECS = limitSecs;
    e->WARNING_TIME_SECS = warningSecs;
    e->TIMER_ALERT_TYPE = alert;
    // The flags are cleared so that any modified flag a test later sees was set by the editor
    // under test, not by this setup.
    e->modified = false;
    // Only entries that have a drill part get their drill flags cleared.
    if (TCourseEntryDrill *d = e->drillPart())
        d->modified = d->newRecord = false;
    list.append(e);
    return e;
}

// Shows the window and waits until it is exposed before closing it, so the close handler runs on a
// visible window; callers then check isVisible to tell whether the handler refused the close.
void closeWindow(QWidget *w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->close();
}
} // namespace

class CourseDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row sets the two percentages, names the checkboxes to uncheck as a comma list of object
    // names, and gives the first message box text expected; an empty text means the entry is
    // stored without a warning.
    void thresholdRules_data()
    {
        QTest::addColumn<int>("backward");
        QTest::addColumn<int>("forward");
        QTest::addColumn<QString>("uncheck");
        QTest::addColumn<QString>("warning");
        QTest::newRow("defaults pass") << 50 << 80 << "" << "";
        QTest::newRow("equal percentages") << 60 << 60 << ""
                                           << "Your backwards percentage must be smaller than your forward pecentage!";
        QTest::newRow("one below passes") << 59 << 60 << "" << "";
        // backLessons stays checked (thresholdRules asserts it) but is hidden, and the row still
        // expects the backward warning, so a hidden checked option does not count as a backward
        // action.
        QTest::newRow("no backward action, hidden review set")
            << 50 << 80 << "backRepeatDrills" << "You have not enabled any backward actions!";
        QTest::newRow("no stationary action") << 50 << 80 << "stationaryRepeatDrills"
                                              << "You have not enabled any stationary actions!";
        QTest::newRow("no forward action") << 50 << 80 << "forwardRepeatDrills,forwardContinue"
                                           << "You have not enabled any forward actions!";
        // Every action is unchecked and the percentages are equal, yet the percentage text is
        // expected, so that rule is reported before the action rules.
        QTest::newRow("percentage first") << 80 << 80 << "backRepeatDrills,forwardRepeatDrills,forwardContinue"
                                          << "Your backwards percentage must be smaller than your forward pecentage!";
    }
    // A refused store must leave the drill untouched: not modified, and PERC_BACKWARD at its
    // default of 50 rather than the row's value.
    void thresholdRules()
    {
        QFETCH(int, backward);
        QFETCH(int, forward);
        QFETCH(QString, uncheck);
        QFETCH(QString, warning);
        TCourse course;
        TCourseEntryList list;
        TCourseEntry *entry = addEntry(list, ceDrill, 0);
        TAdminCourseDrillPercentageForm form(nullptr);
        form.setEntry(&course, entry);
        QVERIFY(form.backLessons->isChecked());
        QVERIFY(!form.backLessons->isVisibleTo(&form));
        QVERIFY(!form.resetQuestions->isEnabled());
        // The percentage spin boxes stop short of the ends, back at 99 and forward at 1, so some
        // value always lies between them.
        QCOMPARE(form.backPercentage->maximum(), 99);
        QCOMPARE(form.forwardPercentage->minimum(), 1);
        form.backPercentage->setValue(backward);
        form.forwardPercentage->setValue(forward);
        for (const QString &name : uncheck.split(QLatin1Char(','), Qt::SkipEmptyParts))
            form.findChild<QCheckBox *>(name)->setChecked(false);
        // Any box that asks a question gets No; a plain warning box just records its text.
        velnor::test::MessageBoxScript boxes({QMessageBox::No});
        const bool stored = form.storeEntry();
        QCOMPARE(stored, warning.isEmpty());
        QCOMPARE(boxes.texts().value(0), warning);
        QCOMPARE(entry->drill()->modified, stored);
        QCOMPARE(entry->drill()->PERC_BACKWARD, stored ? backward : 50);
    }

    // A backward percentage of 90 against the default forward 80 is invalid; closing shows the
    // warning (Ok) and then a question.
    void invalidThresholdsCanBeLeftWithoutKeepingThem()
    {
        TCourse course;
        TCourseEntryList list;
        TCourseEntry *entry = addEntry(list, ceDrill, 0);
        TAdminCourseDrillPercentageForm form(nullptr);
        form.setEntry(&course, entry);
        form.backPercentage->setValue(90);
        {
            // Answering No to the question keeps the form open, so both boxes are counted and the
            // window is still visible.
            velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            closeWindow(&form);
            QCOMPARE(boxes.count(), 2);
            QVERIFY(form.isVisible());
        }
        {
            // Answering Yes lets the form close, and the checks below show the invalid 90 was
            // dropped rather than stored.
            velnor::test::MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Yes});
            form.close();
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(entry->drill()->PERC_BACKWARD, 50);
        QVERIFY(!entry->drill()->modified);
    }

    // The drills' limits are 120 and 180 seconds, 300 seconds or 5 minutes in all, against a
    // stored whole limit of 4 minutes; the test entry has no limit.
    void timeLimitsChangeOnlyWhatTheUserEdits()
    {
        TCourse course;
        course.COURSE_NAME = QStringLiteral("Quiz");
        course.COURSE_TYPE = ctCourse;
        course.TIME_LIMIT = 4 * 60;
        TCourseEntryList list;
        addEntry(list, ceDrill, 120, 60, 1);
        addEntry(list, ceDrill, 180, 120, 2);
        TCourseEntry *test = addEntry(list, ceTest, 0);
        TCourseTimeLimitEditor editor(nullptr, nullptr);
        editor.edit(&course, &list);
        QCOMPARE(editor.windowCaption->text(), QStringLiteral("Timers - Quiz"));
        QCOMPARE(editor.timerSummary->headerItem()->text(2), QStringLiteral("5"));
        // The whole limit covers the entries' total: offered from 5 minutes, 4 shown as 5.
        QCOMPARE(editor.timeLimitWhole->currentValue(-1), 5);
        QCOMPARE(editor.timeLimitWhole->itemText(1), QStringLiteral("5"));
        QVERIFY(editor.legendGroup->isVisibleTo(&editor));

        // Selecting rows changes nothing.
        editor.timerTree->selectAll();
        // NoUpdate moves the current item to the second row without touching the selection, so
        // both drill rows and the test row stay selected.
        editor.timerTree->setCurrentItem(editor.timerTree->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
        for (const TCourseEntry *e : list)
            QVERIFY(!e->modified);
        // A changed alert type reaches the selected rows, but no test entry and no other field.
        editor.alertTypeEntry->setCurrentIndex(editor.alertTypeEntry->indexOfValue(3));
        // Both selected drills take the new alert type while their limits are unchanged.
        QCOMPARE(list.at(0)->TIMER_ALERT_TYPE, 3);
        QCOMPARE(list.at(1)->TIMER_ALERT_TYPE, 3);
        QCOMPARE(list.at(0)->TIME_LIMIT_SECS, 120);
        QCOMPARE(list.at(1)->TIME_LIMIT_SECS, 180);
        QVERIFY(!test->modified);

        // A test entry's controls are disabled and the whole limit is written back raised to the total.
        editor.timerTree->clearSelection();
        editor.timerTree->setCurrentItem(editor.timerTree->topLevelItem(2));
        QVERIFY(!editor.entryDetailsGroup->isEnabled());
        // Saving writes the raised whole limit, 5 minutes as 300 seconds, and marks the course
        // modified because it differs from the stored 240.
        editor.saveToCourse(&course);
        QCOMPARE(course.TIME_LIMIT, 300);
        QVERIFY(course.modified);
    }

    // The stored warning of 600 seconds is larger than the 300 second limit, so the editor shows
    // it capped at the limit's 5 minutes.
    void entryLimitsAndWarnings()
    {
        TCourse course;
        TCourseEntryList list;
        TCourseEntry *e = addEntry(list, ceDrill, 300, 600, 1);
        TCourseTimeLimitEditor editor(nullptr, nullptr);
        editor.edit(&course, &list);
        // A stored warning beyond the limit shows as the limit; the warning offers 1 to 5 minutes.
        QCOMPARE(editor.warningTimeEntry->currentValue(-1), 5);
        QCOMPARE(editor.warningTimeEntry->count(), 5);
        // Choosing 2 minutes writes 120 seconds to the entry straight away, with no save step.
        editor.warningTimeEntry->setCurrentIndex(editor.warningTimeEntry->indexOfValue(2));
        QCOMPARE(e->WARNING_TIME_SECS, 120);
        // Removing the limit also zeroes the warning and disables the warning and alert controls,
        // and the row's limit column goes blank.
        editor.timeLimitEntry->setCurrentIndex(editor.timeLimitEntry->indexOfValue(0));
        QCOMPARE(e->TIME_LIMIT_SECS, 0);
        QCOMPARE(e->WARNING_TIME_SECS, 0);
        QVERIFY(!editor.alertTypeEntry->isEnabled());
        QVERIFY(!editor.warningTimeEntry->isEnabled());
        QCOMPARE(editor.timerTree->topLevelItem(0)->text(2), QString());
    }

    // Two entries of 100 minutes add up to the stored whole limit of 200 minutes.
    void entriesBeyondTheLargestLimitKeepTheStoredWholeLimit()
    {
        TCourse course;
        course.TIME_LIMIT = 200 * 60;
        TCourseEntryList list;
        addEntry(list, ceDrill, 100 * 60);
        addEntry(list, ceDrill, 100 * 60);
        TCourseTimeLimitEditor editor(nullptr, nullptr);
        editor.edit(&course, &list);
        QCOMPARE(editor.timeLimitWhole->currentValue(-1), 200);
        QCOMPARE(editor.labelTotalNote->text(), QStringLiteral("The entries' time limits add up to 200 minutes."));
        // Writing back the same 200 minutes does not mark the course modified.
        editor.saveToCourse(&course);
        QCOMPARE(course.TIME_LIMIT, 200 * 60);
        QVERIFY(!course.modified);
    }

    // An empty course shows no rows and disabled details and delete button; the first insert takes
    // today's date and a 9:00 to 11:00 start window.
    void timeslotsInsertCopyAndDelete()
    {
        TCourse course;
        course.COURSE_NUM = 1000001;
        course.COURSE_NAME = QStringLiteral("Quiz");
        TCourseTimeslotEditor editor(nullptr);
        editor.edit(&course);
        QCOMPARE(editor.timeslotTree->topLevelItemCount(), 0);
        QVERIFY(!editor.timeslotDetailsGroup->isEnabled());
        QVERIFY(!editor.btnDeleteTimeslot->isEnabled());
        editor.on_btnInsertTimeslot_clicked();
        QCOMPARE(editor.timeslots().size(), 1);
        const TCourseTimeslot first = editor.timeslots().at(0);
        QCOMPARE(first.START_DATE, QDate::currentDate());
        QCOMPARE(first.START_TIME_FROM, QTime(9, 0));
        QCOMPARE(first.START_TIME_TO, QTime(11, 0));
        // Switching the current slot to a date range also sets its end date to today.
        editor.typeDateRange->click();
        QCOMPARE(editor.timeslots().at(0).TIMESLOT_TYPE, int(TCourseTimeslot::tsDateRange));
        QCOMPARE(editor.timeslots().at(0).END_DATE, QDate::currentDate());
        editor.on_btnInsertTimeslot_clicked();
        editor.on_btnInsertTimeslot_clicked();
        QCOMPARE(editor.timeslots().size(), 3);
        // The third slot comes out as a date range like the others, so an insert copies the type
        // of the current slot rather than using the defaults.
        QCOMPARE(editor.timeslots().at(2).TIMESLOT_TYPE, int(TCourseTimeslot::tsDateRange));
        editor.timeslotTree->setCurrentItem(editor.timeslotTree->topLevelItem(1));
        // Deleting the middle row renumbers the rest, so the former third slot shows as 2.
        editor.on_btnDeleteTimeslot_clicked();
        QCOMPARE(editor.timeslots().size(), 2);
        QCOMPARE(editor.timeslotTree->topLevelItem(1)->text(0), QStringLiteral("2"));
        editor.saveToCourse(&course);
        QVERIFY(course.timeslotsChanged);
        QCOMPARE(course.timeslots.size(), 2);
        // Saving gives each slot its sequence number and the course's number.
        QCOMPARE(course.timeslots.at(1).TIMESLOT_SEQ, 2);
        QCOMPARE(course.timeslots.at(1).COURSE_NUM, 1000001);
        // Handing back an unchanged list leaves the course alone.
        course.timeslotsChanged = false;
        TCourseTimeslotEditor again(nullptr);
        again.edit(&course);
        again.saveToCourse(&course);
        QVERIFY(!course.timeslotsChanged);
    }

    // An end time of 8:00 is set on a default slot; closing the editor reports it and stays open,
    // and the editor closes once the end time is 9:00.
    void invalidTimeslotKeepsTheWindowOpen()
    {
        TCourse course;
        TCourseTimeslot slot;
        slot.setNewDefaults();
        course.timeslots << slot;
        TCourseTimeslotEditor editor(nullptr);
        editor.edit(&course);
        editor.timeslotTree->setCurrentItem(editor.timeslotTree->topLevelItem(0));
        editor.timeRange->click();
        editor.startTimeTo->setTime(QTime(8, 0));
        {
            velnor::test::MessageBoxScript boxes;
            closeWindow(&editor);
            QCOMPARE(boxes.texts(), QStringList{"End time must be after start time."});
            QVERIFY(editor.isVisible());
        }
        editor.startTimeTo->setTime(QTime(9, 0));
        editor.close();
        QVERIFY(!editor.isVisible());
        // The local time unchecks and disables daylight saving.
        QVERIFY(!editor.daylightSaving->isEnabled());
    }

    // Lesson sets have no help page, so their expected page is empty.
    void courseOptionsHelpFollowsTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("help");
        QTest::newRow("course") << int(ctCourse) << "/admin/course_syllabus_options.html";
        QTest::newRow("test") << int(ctTest) << "/admin/test_syllabus_options.html";
        QTest::newRow("lesson set") << int(ctLessonSet) << "";
    }
    void courseOptionsHelpFollowsTheType()
    {
        QFETCH(int, type);
        QFETCH(QString, help);
        TCourse course;
        course.COURSE_TYPE = type;
        course.COURSE_NAME = QStringLiteral("Quiz");
        TCourseSyllabusOptions dialog(nullptr);
        dialog.edit(&course);
        QCOMPARE(dialog.helpPage(), help);
        QCOMPARE(dialog.windowCaption->text(), QStringLiteral("Options - Quiz"));
        // The syllabus option is shown checked and cannot be changed, whatever the course type.
        QVERIFY(dialog.useSyllabus->isChecked());
        QVERIFY(!dialog.useSyllabus->isEnabled());
    }

    // Closing without changes still accepts the dialog, but saving it back leaves the course and
    // its drill options unmodified.
    void courseOptionsCloseAcceptedAndWriteOnlyChanges()
    {
        TCourse course;
        course.COURSE_NAME = QStringLiteral("Quiz");
        {
            TCourseSyllabusOptions dialog(nullptr);
            dialog.edit(&course);
            closeWindow(&dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            dialog.saveToCourse(&course);
            QVERIFY(!course.modified);
            QVERIFY(!course.drillOptions.rowModified);
        }
        TCourseSyllabusOptions dialog(nullptr);
        dialog.edit(&course);
        // Checking one option is enough for the save to copy it into the course and mark the
        // course modified.
        dialog.useOptionsForNonFixed->setChecked(true);
        closeWindow(&dialog);
        dialog.saveToCourse(&course);
        QVERIFY(course.USE_OPTIONS_FOR_NON_FIXED);
        QVERIFY(course.modified);
    }
};

VELNOR_TEST_CLASS(CourseDialogsTest);
#include "tst_coursedialogs.moc"
