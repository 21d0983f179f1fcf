// The results widgets on the built database: the results grid's cells, headers and quiet refills,
// a practice report run into it for a small school, the school message list marking messages read
// and saving them in one transaction, the date range selectors with the report date dialogs, and the
// all-or-single, percentage and course attempt filters.
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/curriculum/daterange.h"
#include "records/user.h"
#include "reportfixture.h"
#include "reports/daterangeseditor.h"
#include "reports/inputdaterange.h"
#include "reports/reportparams.h"
#include "reports/reporttypes.h"
#include "reports/widgets/treportgrid.h"
#include "reports/widgets/tscorewidget.h"
#include "uiwidgets/tscorebarwidget.h"
#include "reports/widgets/tresultfilters.h"
#include "reports/widgets/tschoolmessagewidget.h"
#include "reports/widgets/tselectdaterange.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidgetItem>
#include <QTest>

using velnor::test::MessageBoxAnswerer;
using velnor::test::SessionDatabase;

// Each slot below covers one part of the results grid: the static cell builders, the header groups
// and how summary widths follow body widths, per-row values kept beside the cells, and a real
// report query run against the loaded school.
class ReportGridTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row feeds one cell builder: kind picks timeItem, timeLimitItem, fractionItem or
    // percentItem, a and b are its numbers, dash asks for the placeholder, and text and alignment
    // are what the built item must carry.
    void cells_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("dash");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        // Time, limit and fraction cells are expected centred, and percentage cells right-aligned.
        const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        // Zero seconds gives empty text rather than "0:00".
        QTest::newRow("no time") << "time" << 0 << 0 << false << "" << centred;
        // Seconds show as minutes:seconds, so 65 s is 1 minute 5 seconds, "1:05".
        QTest::newRow("65 s") << "time" << 65 << 0 << false << "1:05" << centred;
        // 60001 s would be 1000:01, and the expected text for it is a row of six asterisks instead
        // of the time.
        QTest::newRow("too long") << "time" << 60001 << 0 << false << "******" << centred;
        QTest::newRow("time dash") << "time" << 65 << 0 << true << "-" << centred;
        // The spent time and the limit are each formatted as times and joined by " / ": 90 s is
        // "1:30" and 600 s is "10:00".
        QTest::newRow("limit") << "limit" << 90 << 600 << false << "1:30 / 10:00" << centred;
        // The dash replaces only the spent part; the limit still shows.
        QTest::newRow("limit dash") << "limit" << 90 << 600 << true << "- / 10:00" << centred;
        // A zero limit drops the " / limit" part and leaves only the spent time.
        QTest::newRow("no limit") << "limit" << 90 << 0 << false << "1:30" << centred;
        QTest::newRow("fraction") << "fraction" << 3 << 10 << false << "3 / 10" << centred;
        // Percent is a of b times 100, to two places. 1/3 gives 33.333… and "33.33"; 2/3 gives
        // 66.666… and "66.67", so the value is rounded, not cut.
        QTest::newRow("1 of 3") << "percent" << 1 << 3 << false << "33.33" << right;
        QTest::newRow("2 of 3") << "percent" << 2 << 3 << false << "66.67" << right;
        // 1/8 is 12.5, and the trailing zero is kept as "12.50".
        QTest::newRow("1 of 8") << "percent" << 1 << 8 << false << "12.50" << right;
        // A zero denominator gives "0.00" instead of failing.
        QTest::newRow("5 of 0") << "percent" << 5 << 0 << false << "0.00" << right;
        QTest::newRow("percent dash") << "percent" << 1 << 3 << true << "-" << right;
    }
    // The built item is never placed in a table, so the unique_ptr owns it and deletes it when the
    // row ends.
    void cells()
    {
        QFETCH(QString, kind);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, dash);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        // The chain falls through to percentItem for any kind not matched; in the data that is
        // only "percent".
        std::unique_ptr<QTableWidgetItem> item(
            kind == "time"    ? TReportGrid::timeItem(a, dash)
            : kind == "limit" ? TReportGrid::timeLimitItem(a, b, dash)
            : kind == "fraction" ? TReportGrid::fractionItem(a, b, dash)
                                 : TReportGrid::percentItem(a, b, dash));
        QCOMPARE(item->text(), text);
        QCOMPARE(item->textAlignment(), alignment);
    }

    void headersAndWidths()
    {
        TReportGrid grid;
        grid.resize(900, 300);
        grid.show();
        // After setColumnCount(8), the summary table's first header reads "Total" and the others
        // start empty.
        grid.setColumnCount(8);
        QCOMPARE(grid.summary()->horizontalHeaderItem(0)->text(), QStringLiteral("Total"));
        QVERIFY(grid.summary()->horizontalHeaderItem(1)->text().isEmpty());
        // The alignment argument decides the resize mode checked below: LeftAligned column 0
        // stretches and Centred column 1 resizes to its contents.
        grid.setColumnHeader(0, "Topic", 0, TReportGrid::LeftAligned);
        grid.setColumnHeader(1, "Minutes", -1, TReportGrid::Centred);
        // A negative start column adds nothing, which the empty header at column 2 shows.
        grid.addDetailedScoreColumns(-1, true, false);  // left out: nothing changes
        QVERIFY(!grid.body()->horizontalHeaderItem(2));
        // The detailed score group starts at column 2 and takes "Detailed\nScore", "Marks" and "%"
        // in columns 2 to 4. The question group at column 5 with these flags adds only
        // "Questions", since column 6 stays without a header.
        grid.addDetailedScoreColumns(2, true, false);
        grid.addQuestionsScoreColumns(5, false, true, false);
        QCOMPARE(grid.body()->horizontalHeaderItem(2)->text(), QStringLiteral("Detailed\nScore"));
        QCOMPARE(grid.body()->horizontalHeaderItem(3)->text(), QStringLiteral("Marks"));
        QCOMPARE(grid.body()->horizontalHeaderItem(4)->text(), QStringLiteral("%"));
        QCOMPARE(grid.body()->horizontalHeaderItem(5)->text(), QStringLiteral("Questions"));
        QVERIFY(!grid.body()->horizontalHeaderItem(6));
        // The two groups' headers are told apart by their backgrounds.
        QCOMPARE(grid.body()->horizontalHeaderItem(2)->background().color(), QColor("#F0F0F0"));
        QCOMPARE(grid.body()->horizontalHeaderItem(5)->background().color(), QColor("#D7ECFA"));
        const QHeaderView *header = grid.body()->horizontalHeader();
        // The detailed score column is kept at least 110 pixels wide.
        QVERIFY(header->sectionSize(2) >= 110);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::ResizeToContents);
        // Queued events are processed first, and then each of the eight summary sections must have
        // the same width as the body section above it.
        QApplication::processEvents();
        for (int column = 0; column < 8; ++column)
            QCOMPARE(grid.summary()->horizontalHeader()->sectionSize(column), header->sectionSize(column));
        // A percent item can serve as a summary header, because the totals row is made of header
        // items; 1 of 3 reads "33.33" there.
        grid.summary()->setHorizontalHeaderItem(4, TReportGrid::percentItem(1, 3, false));
        QCOMPARE(grid.summary()->horizontalHeaderItem(4)->text(), QStringLiteral("33.33"));
        // These two rows are filled only for the screenshot, and nothing below checks them.
        grid.body()->setRowCount(2);
        grid.body()->setItem(0, 0, new QTableWidgetItem("Intervals"));
        grid.body()->setItem(0, 1, TReportGrid::timeItem(65, false));
        grid.body()->setItem(0, 2, TReportGrid::fractionItem(7, 9, false));
        grid.body()->setItem(0, 4, TReportGrid::percentItem(7, 9, false));
        grid.body()->setItem(1, 0, new QTableWidgetItem("Scales"));
        grid.body()->setItem(1, 1, TReportGrid::timeItem(0, true));
        velnor::test::saveShot(&grid, "results_grid.png");
    }

    // Each row keeps integer values in numbered slots apart from its cell text. While the grid is
    // updating, moving the current cell does not signal a selection change.
    void rowValuesAndQuietRefills()
    {
        TReportGrid grid;
        QSignalSpy selected(&grid, &TReportGrid::itemSelectionChanged);
        // On an empty grid, currentRowValue gives 0 and rowData gives an invalid QVariant instead
        // of failing.
        QCOMPARE(grid.currentRowValue(0), 0);
        QVERIFY(!grid.rowData(0).isValid());
        grid.setColumnCount(2);
        // setUpdating(true) holds back itemSelectionChanged during the refill, which the zero
        // count after setCurrentCell proves.
        grid.setUpdating(true);
        grid.body()->setRowCount(3);
        for (int row = 0; row < 3; ++row) {
            grid.body()->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
            // Slot 0 holds 100 + row and slot 1 holds 200 + row, so row 1 holds 101 and 201.
            grid.setRowValue(row, 0, 100 + row);
            grid.setRowValue(row, 1, 200 + row);
        }
        grid.body()->setCurrentCell(1, 0);
        QCOMPARE(selected.count(), 0);
        grid.setUpdating(false);
        // Once updating ends, the current row is 1, and its slot 1 value is 201.
        QCOMPARE(grid.currentRowValue(1), 201);
        QCOMPARE(grid.rowValue(2, 0), 102);
        // With -1 as the second argument, rowData reads slot 0 of the current row (row 1), giving
        // 101.
        QCOMPARE(grid.rowData(0, -1).toInt(), 101);
        // A current-cell move made after updating ends emits exactly one selection signal.
        grid.body()->setCurrentCell(2, 0);
        QCOMPARE(selected.count(), 1);
    }

    void practiceReportFromTheDatabase()
    {
        velnor::test::TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        TProgramSettings::instance()->setAppNum(2);
        TTaskResult result;
        // Report types go into the shared list before runReport, which looks the requested type up
        // there; the unknown-type case below shows the failure when it is absent.
        VERIFY_OK(result, TReportTypeList::instance().load(result, db));
        QString error;
        // loadFixture adds the school whose class classYear7 holds the two students expected
        // below.
        QVERIFY2(reporttest::loadFixture(db, &error), qPrintable(error));

        // A grid as its subclasses use it: they step through the rows of the query it ran.
        struct Grid : TReportGrid
        {
            // query is a member the grid subclasses can reach, so this local subclass hands it out
            // to step through the report's rows.
            TSqlQuery &rows() { return query; }
        } grid;
        TReportParams params;
        params.reportType = TReportParams::rtPracticeOverall;
        params.classNum = reporttest::classYear7;
        // runReport runs the overall practice statement for the class into the grid's query. Rows
        // are read in query order, so the expected list also checks the sort by report name: last
        // name, first name, then login in parentheses.
        VERIFY_OK(result, grid.runReport(params, result, db));
        QStringList names;
        while (grid.rows().next())
            names << grid.rows().value(QStringLiteral("USER_REPORT_NAME")).toString();
        QCOMPARE(names, QStringList({"O'Brien, < First Name > (carl)", "Smith, Anna (anna)"}));

        // A report type with no entry in the list makes runReport return false and put the number
        // into the error text.
        params.reportType = 4242;
        QVERIFY(!grid.runReport(params, result, db));
        QVERIFY(result.fullText().contains("4242"));
    }
};

namespace {

// User number of the signed-in student; every message row and the viewed-count query use it.
const int student = 1000300;

// A signed-in student with messages of every kind.
struct MessageWorld
{
    // The constructor inserts the student, four messages, an app link for app 2 and a user row for
    // each message, then attaches the session. ok becomes true only when every insert succeeds,
    // and error holds the first failure; the early returns leave ok false.
    MessageWorld()
    {
        if (!sdb.ok())
            return;
        // 1000001 is not a pop-up. 1000002 is a pop-up whose title and text hold characters that
        // need HTML escaping. 1000003 is a pop-up with an empty title. 1000004 is a pop-up the
        // student has already viewed.
        const QStringList statements{
            QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'sam', '', '')").arg(student),
            "insert into G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, SHOW_POPUP, MESSAGE_CREATED_UTC) "
            "values (1000001, 'plain', 'Concert', 'Bring your music.', 0, '2026-01-01 10:00')",
            "insert into G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, SHOW_POPUP, MESSAGE_CREATED_UTC) "
            "values (1000002, 'popup a', 'A & B', 'Tests <today>', 1, '2026-01-02 10:00')",
            "insert into G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, SHOW_POPUP, MESSAGE_CREATED_UTC) "
            "values (1000003, 'popup b', '', 'No title', 1, '2026-01-03 10:00')",
            "insert into G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, SHOW_POPUP, MESSAGE_CREATED_UTC) "
            "values (1000004, 'read', 'Old', 'Seen before', 1, '2026-01-04 10:00')"};
        for (const QString &sql : statements)
            if (!velnor::test::run(sdb.main(), sql, &error))
                return;
        // Only 1000004 gets a viewed time and the other three get null, so viewedCount starts at
        // 1.
        for (int message = 1000001; message <= 1000004; ++message)
            if (!velnor::test::run(sdb.main(), QString("insert into G_SCHOOL_MESSAGE_APP (MESSAGE_NUM, APP_NUM) values (%1, 2)").arg(message), &error)
                || !velnor::test::run(sdb.main(), QString("insert into G_USER_MESSAGE (USER_NUM, MESSAGE_NUM, MESSAGE_VIEWED_UTC) values (%1, %2, %3)")
                                                      .arg(student).arg(message).arg(message == 1000004 ? "'2026-01-05 10:00'" : "null"), &error))
                return;
        // The session is attached after the rows exist, and its user is set to the student so the
        // widget loads this student's messages.
        session.attachDatabases();
        session.currentUser()->userNum = student;
        ok = true;
    }
    int viewedCount() const
    {
        // Counts the student's messages that have a viewed time; this is what saveChanges and
        // markPopupsViewed write.
        return velnor::test::count(sdb.main(), QString("select count(*) from G_USER_MESSAGE where USER_NUM = %1 "
                                                       "and MESSAGE_VIEWED_UTC is not null").arg(student));
    }
    // Looks a message up by the number held in slot 0, so the tests never depend on the list's
    // order; gives -1 when the message is not listed.
    int rowOf(const TSchoolMessageWidget &widget, int message) const
    {
        for (int row = 0; row < widget.body()->rowCount(); ++row)
            if (widget.rowValue(row, 0) == message)
                return row;
        return -1;
    }

    // sdb is declared before session, so it is built first and outlives it; the constructor body
    // needs the database before it attaches the session.
    SessionDatabase sdb;
    TAppSession session;
    bool ok = false;
    QString error;
};

} // namespace

class SchoolMessageTest : public QObject
{
    Q_OBJECT
private slots:
    void readingMessages()
    {
        MessageWorld world;
        QVERIFY2(world.ok, qPrintable(world.error + world.sdb.error()));
        TSchoolMessageWidget widget;
        widget.resize(700, 400);
        TTaskResult result;
        QString popup;
        // load fills the list for app 2 and hands back, through popup, the HTML of the unread
        // pop-ups.
        VERIFY_OK(result, widget.load(result, &world.session, 2, popup));
        QVERIFY(widget.hasMessages());
        QCOMPARE(widget.body()->rowCount(), 4);
        // This list hides its summary row.
        QVERIFY(widget.summary()->isHidden());
        // Bold marks an unread message. Unread 1000001 is bold, and viewed 1000004 is not. Unread
        // pop-up 1000002 is also not bold, although its viewed time is written only later by
        // markPopupsViewed.
        auto bold = [&](int message) { return widget.body()->item(world.rowOf(widget, message), 0)->font().bold(); };
        QVERIFY(bold(1000001));
        QVERIFY(!bold(1000002));
        QVERIFY(!bold(1000004));
        // The unread pop-ups, escaped, in list order.
        const QString a = "<h2>A &amp; B</h2><p>Tests &lt;today&gt;</p>";
        const QString b = "<p>No title</p>";
        QVERIFY2(popup == b + "<br/>" + a || popup == a + "<br/>" + b, qPrintable(popup));
        widget.show();
        velnor::test::saveShot(&widget, "school_messages.png");

        // Nothing changed: nothing is written.
        VERIFY_OK(result, widget.saveChanges(result));
        QCOMPARE(world.viewedCount(), 1);

        // Selecting marks it read in memory; a reload before saving shows it unread again.
        widget.body()->setCurrentCell(world.rowOf(widget, 1000001), 1);
        QVERIFY(!bold(1000001));
        VERIFY_OK(result, widget.load(result, &world.session, 2, popup));
        QVERIFY(bold(1000001));
        // After selecting it again, saveChanges writes its viewed time, and the count goes from 1
        // to 2.
        widget.body()->setCurrentCell(world.rowOf(widget, 1000001), 1);
        VERIFY_OK(result, widget.saveChanges(result));
        QCOMPARE(world.viewedCount(), 2);

        // markPopupsViewed writes the two unread pop-ups, giving 4. The next load therefore
        // returns no pop-up HTML, and 1000001 stays unbold because its read is now stored.
        VERIFY_OK(result, widget.markPopupsViewed(result));
        QCOMPARE(world.viewedCount(), 4);
        VERIFY_OK(result, widget.load(result, &world.session, 2, popup));
        QVERIFY(popup.isEmpty());
        QVERIFY(!bold(1000001));
    }

    void noMessages()
    {
        MessageWorld world;
        QVERIFY(world.ok);
        // User 4242 has no message rows.
        world.session.currentUser()->userNum = 4242;
        TSchoolMessageWidget widget;
        TTaskResult result;
        // popup starts with text to prove that load clears it when there is nothing to pop up.
        QString popup = "left over";
        VERIFY_OK(result, widget.load(result, &world.session, 2, popup));
        QVERIFY(!widget.hasMessages());
        QVERIFY(popup.isEmpty());
    }
};

class DateRangeTest : public QObject
{
    Q_OBJECT
private slots:
    void presetsAndCustomDates()
    {
        TSelectDateRange range;
        // A fresh selector covers all dates, and its date editors start enabled.
        QVERIFY(range.isAllDates());
        QVERIFY(range.dateStart->isEnabled());
        // fillPresets puts thirteen rows in the preset list, and the current preset is index 0
        // right after.
        range.fillPresets();
        QCOMPARE(range.presetRange->rowCount(), 13);
        QCOMPARE(range.preset(), 0);
        // A fixed preset takes its dates from dateRangePresetDates and locks the editors.
        range.setPreset(drPriorMonth);
        QDate from, to;
        dateRangePresetDates(drPriorMonth, from, to);
        QCOMPARE(range.startDate(), from);
        QCOMPARE(range.finishDate(), to);
        QVERIFY(!range.dateStart->isEnabled());

        // Custom first keeps the dates shown; the typed dates come back after another preset.
        range.setPreset(drCustom);
        QVERIFY(range.dateStart->isEnabled());
        QCOMPARE(range.startDate(), from);
        const QDate typed(2024, 2, 3);
        range.dateStart->setDate(typed);
        range.setPreset(drToday);
        QCOMPARE(range.startDate(), QDate::currentDate());
        range.setPreset(drCustom);
        QCOMPARE(range.startDate(), typed);

        // "All" refused while current moves to "Today".
        range.setPreset(drAll);
        range.setAllDatesAllowed(false);
        QCOMPARE(range.preset(), int(drToday));
        QVERIFY(!(range.presetRange->item(0, 0)->flags() & Qt::ItemIsEnabled));
        range.setTitle("Date Range");
        range.show();
        velnor::test::saveShot(&range, "date_range.png");
    }

    void buttonOpensTheReportDialogs()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        TDateRangeButton button;
        // A new button is labelled for the This Week range.
        QCOMPARE(button.text(), QStringLiteral("This Week"));
        // The database is given to the button before any menu action runs.
        button.setDatabase(sdb.main());
        QAction *custom = nullptr;
        QAction *add = nullptr;
        QAction *prior = nullptr;
        for (QAction *action : button.menu()->actions()) {
            // dateRangeActionValue maps a menu action to its range kind, which is how the Custom,
            // Add and Prior Month actions are found.
            const int kind = dateRangeActionValue(action);
            if (kind == drCustom)
                custom = action;
            else if (kind == drAddDateRange)
                add = action;
            else if (kind == drPriorMonth)
                prior = action;
        }
        QVERIFY(custom && add && prior);
        // A preset action only relabels the button.
        prior->trigger();
        QCOMPARE(button.text(), QStringLiteral("Prior Month"));

        // Cancelling the custom dates changes nothing.
        QString opened;
        // The answerer handles the next modal dialog: it records the dialog's class name and
        // rejects it, so trigger returns.
        MessageBoxAnswerer cancel([&](QWidget *dialog) {
            opened = dialog->metaObject()->className();
            static_cast<QDialog *>(dialog)->reject();
        });
        // Custom opens a TInputDateRange, and rejecting it keeps "Prior Month".
        custom->trigger();
        QVERIFY(cancel.answered());
        QCOMPARE(opened, QStringLiteral("TInputDateRange"));
        QCOMPARE(button.text(), QStringLiteral("Prior Month"));

        MessageBoxAnswerer closeEditor([&](QWidget *dialog) {
            opened = dialog->metaObject()->className();
            static_cast<QDialog *>(dialog)->reject();
        });
        // Add opens the date ranges editor, handled the same way.
        add->trigger();
        QVERIFY(closeEditor.answered());
        QCOMPARE(opened, QStringLiteral("TDateRangesEditor"));
    }
};

class ResultFiltersTest : public QObject
{
    Q_OBJECT
private slots:
    void allOrSingle()
    {
        TSelectAllSingle select;
        QSignalSpy clicked(&select, &TSelectAllSingle::radioClicked);
        // The selector starts on radio 0, with combo 1 disabled and a current value of 0.
        QCOMPARE(select.checkedId(), 0);
        QVERIFY(!select.comboBox1()->isEnabled());
        QCOMPARE(select.currentValue(), 0);
        // The combo item carries 15 as its data. Clicking radio 1 emits radioClicked(1), enables
        // only combo 1, and makes currentValue return that data.
        select.comboBox1()->addItem("Syllabus 15", 15);
        select.findChild<QRadioButton *>("radioButton1")->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.last().at(0).toInt(), 1);
        QVERIFY(select.comboBox1()->isEnabled());
        QVERIFY(!select.comboBox2()->isEnabled());
        QCOMPARE(select.currentValue(), 15);
        QCOMPARE(select.currentText(), QStringLiteral("Syllabus 15"));

        select.setTitle("Syllabi");
        select.setTitleRadio0("All syllabi");
        select.setTitleRadio1("Single syllabus");
        select.show();
        velnor::test::saveShot(&select, "all_or_single.png");
        // After radio 2 is hidden and the selector switches to list boxes, list 1 shows and list 2
        // is hidden. Its empty list has no current row, so the value is 0 and the text is empty.
        select.setRadio2Visible(false);
        select.setUseListBoxes(true);
        QVERIFY(select.listWidget2()->isHidden());
        QVERIFY(!select.listWidget1()->isHidden());
        QCOMPARE(select.currentValue(), 0);  // no current row
        QVERIFY(select.currentText().isEmpty());
        clicked.clear();
        // Checking a button from code emits no radioClicked, and an id with no button, 5, reports
        // not enabled.
        select.setButtonChecked(0, true);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!select.isButtonEnabled(5));
    }

    // percentage is the signed cutoff written to the params: positive for above, negative for
    // below, 0 for all. notice tells whether percentageWarning is filled.
    void percentage_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("cutoff");
        QTest::addColumn<bool>("questions");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<bool>("notice");
        QTest::newRow("all") << "all" << 0 << false << 0 << false;
        QTest::newRow("above 75") << "above" << 75 << false << 75 << true;
        QTest::newRow("below 40") << "below" << 40 << false << -40 << true;
        // Above with a cutoff of 0 gives 0 and no warning, the same as all.
        QTest::newRow("above 0") << "above" << 0 << false << 0 << false;
        // Scoring by questions clears params.detailed.
        QTest::newRow("questions below 50") << "below" << 50 << true << -50 << true;
    }
    void percentage()
    {
        QFETCH(QString, choice);
        QFETCH(int, cutoff);
        QFETCH(bool, questions);
        QFETCH(int, percentage);
        QFETCH(bool, notice);
        TSelectResultsPercentage filter;
        // A side is chosen by clicking its radio and setting its own spin box, and the above spin
        // box is enabled once above is picked.
        if (choice == "above") {
            filter.percentageAbove->click();
            filter.percentageCutoffAbove->setValue(cutoff);
            QVERIFY(filter.percentageCutoffAbove->isEnabled());
        } else if (choice == "below") {
            filter.percentageBelow->click();
            filter.percentageCutoffBelow->setValue(cutoff);
        }
        if (questions)
            filter.percentageUseQuestions->click();
        TReportParams params;
        // getParams writes the percentage, the detailed flag and the warning into params.
        filter.getParams(params);
        if (choice == "below" && questions) {
            filter.show();
            velnor::test::saveShot(&filter, "percentage_filter.png");
        }
        QCOMPARE(params.percentage, percentage);
        QCOMPARE(params.detailed, !questions);
        QCOMPARE(!params.percentageWarning.isEmpty(), notice);
    }

    void courseAttempts()
    {
        TSelectCourseAttempts attempts;
        QSignalSpy type(&attempts, &TSelectCourseAttempts::attemptTypeChanged);
        QSignalSpy number(&attempts, &TSelectCourseAttempts::attemptNumChanged);
        // A new filter starts on attempt type 0, with a single disabled combo entry and attempt
        // number 1.
        QCOMPARE(attempts.attemptType(), 0);
        QCOMPARE(attempts.comboAttempts->count(), 1);
        QVERIFY(!attempts.comboAttempts->isEnabled());
        QCOMPARE(attempts.attemptNum(), 1);

        // Best emits attemptTypeChanged with 4 and enables the detailed box. Ticking that box
        // emits again, still with 4, so the type signal fires twice.
        attempts.button(TSelectCourseAttempts::Best)->click();
        QCOMPARE(type.last().at(0).toInt(), 4);
        QVERIFY(attempts.cbAttemptBestDetailed->isEnabled());
        attempts.cbAttemptBestDetailed->click();
        QCOMPARE(type.count(), 2);
        QCOMPARE(type.last().at(0).toInt(), 4);

        // With four attempts, Single enables the combo and disables the best-detailed box. Combo
        // index 2 is attempt 3, because numbers are index + 1.
        attempts.setAttemptCount(4, 0);
        attempts.button(TSelectCourseAttempts::Single)->click();
        QVERIFY(attempts.comboAttempts->isEnabled());
        QVERIFY(!attempts.cbAttemptBestDetailed->isEnabled());
        attempts.comboAttempts->setCurrentIndex(2);
        QCOMPARE(number.last().at(0).toInt(), 3);
        number.clear();
        // Growing the count to 5 keeps attempt 3 with no signal. Cutting it to 2 moves to the last
        // attempt, 2, with one signal. Repeating 2 with a different second argument leaves attempt
        // 2.
        attempts.setAttemptCount(5, 0);  // attempt 3 still there: kept, quietly
        QCOMPARE(attempts.attemptNum(), 3);
        QCOMPARE(number.count(), 0);
        attempts.setAttemptCount(2, 0);  // gone: the last attempt, signalled
        QCOMPARE(attempts.attemptNum(), 2);
        QCOMPARE(number.count(), 1);
        QCOMPARE(number.last().at(0).toInt(), 2);
        attempts.setAttemptCount(2, 1);  // the same count changes nothing
        QCOMPARE(attempts.attemptNum(), 2);

        attempts.show();
        velnor::test::saveShot(&attempts, "course_attempts.png");
        // Hiding Best also reports the detailed box as hidden.
        attempts.setAttemptBestVisible(false);
        QVERIFY(!attempts.attemptBestVisible());
        QVERIFY(!attempts.attemptDetailedVisible());
    }
};

class ScoresTest : public QObject
{
    Q_OBJECT
private slots:
    // The label is correct/attempted, and the percent is whole and rounded: 7/9 is 77.8, giving
    // 78%, and 1/8 is 12.5, giving 13%. Nothing attempted leaves both empty.
    void oneScore_data()
    {
        QTest::addColumn<int>("attempted");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("percent");
        QTest::newRow("7 of 9") << 9 << 7 << "7/9" << "78%";
        QTest::newRow("1 of 8") << 8 << 1 << "1/8" << "13%";
        QTest::newRow("nothing") << 0 << 0 << "" << "";
    }
    void oneScore()
    {
        QFETCH(int, attempted);
        QFETCH(int, correct);
        QFETCH(QString, label);
        QFETCH(QString, percent);
        TScoreWidget widget(true, false);
        TScoreCounts counts;
        counts.attempted = attempted;
        counts.correct = correct;
        widget.setScores(counts);
        // The no-result heading shows only when nothing was attempted, and in that case the labels
        // are not checked.
        QCOMPARE(widget.noResultHeading->isHidden(), attempted > 0);
        if (attempted == 0)
            return;
        QCOMPARE(widget.questionScoreLabel->text(), label);
        QCOMPARE(widget.questionScorePercentLabel->text(), percent);
        // The bar's percent, taken as an int, matches the label's number without its "%".
        QCOMPARE(int(widget.questionScoreBar->percent()), percent.chopped(1).toInt());
        // With no complex counts, the detailed score reads 0/0 and 0%.
        QCOMPARE(widget.detailedScoreLabel->text(), QStringLiteral("0/0"));  // no complex answers
        QCOMPARE(widget.detailedScorePercentLabel->text(), QStringLiteral("0%"));
    }

    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // 16 Dec 2026 is a Wednesday. Weeks run Monday to Sunday, so last week is 7–13 Dec, and
        // this week is 14–20 Dec, including days after today.
        const QDate wednesday(2026, 12, 16);
        QTest::newRow("last week on a Wednesday") << int(TScoresListWidget::LastWeek) << wednesday << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        QTest::newRow("this week") << int(TScoresListWidget::ThisWeek) << wednesday << QDate(2026, 12, 14) << QDate(2026, 12, 20);
        // The last 7 days include today: 10 to 16 Dec.
        QTest::newRow("last 7 days") << int(TScoresListWidget::Last7Days) << wednesday << QDate(2026, 12, 10) << wednesday;
        // This month runs to the month's end: 31 January, and 29 February in leap year 2028.
        QTest::newRow("this month, 31 January") << int(TScoresListWidget::ThisMonth) << QDate(2026, 1, 31) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        QTest::newRow("this month, leap February") << int(TScoresListWidget::ThisMonth) << QDate(2028, 2, 15) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        // Last month seen from January falls in the previous year, and All starts at 1 Jan 2000.
        QTest::newRow("last month in January") << int(TScoresListWidget::LastMonth) << QDate(2027, 1, 15) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("all") << int(TScoresListWidget::All) << wednesday << QDate(2000, 1, 1) << wednesday;
    }
    void periods()
    {
        QFETCH(int, period);
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QDate from, to;
        // today is passed in, so the period bounds do not depend on the clock.
        TScoresListWidget::periodDates(period, today, from, to);
        QCOMPARE(from, start);
        QCOMPARE(to, end);
    }

    void scoresFromTheStatistics()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        const int user = 1000400;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Two years back falls outside Today but inside All.
        const QString longAgo = QDate::currentDate().addYears(-2).toString(Qt::ISODate);
        QVERIFY(velnor::test::run(sdb.main(), QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'pat', '', '')").arg(user)));
        // Three supplied levels to list and one left out.
        QList<int> levels;
        QSqlQuery first(sdb.main());
        // Takes the four lowest level numbers that exist in the database.
        QVERIFY(first.exec("select first 4 LEVEL_DEF_NUM from G_LEVEL order by LEVEL_DEF_NUM"));
        while (first.next())
            levels << first.value(0).toInt();
        QCOMPARE(levels.size(), 4);
        // Columns are level, date, questions attempted, questions correct, complex expected,
        // complex correct and complex incorrect. Level 0 has 7 of 9 and complex 3 of 4 today, plus
        // 1 of 1 long ago. Level 1 has 1 of 8 long ago. Level 3 has 100 of 100 today but is never
        // listed.
        const QList<QStringList> rows{{QString::number(levels[0]), today, "9", "7", "4", "3", "1"},
                                      {QString::number(levels[0]), longAgo, "1", "1", "0", "0", "0"},
                                      {QString::number(levels[1]), longAgo, "8", "1", "0", "0", "0"},
                                      {QString::number(levels[3]), today, "100", "100", "0", "0", "0"}};
        for (const QStringList &r : rows) {
            QString error;
            QVERIFY2(velnor::test::run(sdb.main(), QString("insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                                                           "COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT) values (%1, %2, '%3', %4, %5, %6, %7, %8)")
                                                       .arg(r[0]).arg(user).arg(r[1], r[2], r[3], r[4], r[5], r[6]), &error),
                     qPrintable(error));
        }
        TAppSession session;
        session.attachDatabases();
        session.currentUser()->userNum = user;
        TScoresListWidget list(true, &session);
        QCOMPARE(list.overallScore()->questionScoreLabel->text(), QStringLiteral("25/100"));  // before the first read
        // The second setLevels list of three replaces the first list of two. QTRY_COMPARE keeps
        // processing events until three child score widgets named with "level" exist.
        list.setLevels({TIntText(levels[0], "Level one"), TIntText(levels[1], "Level two")});
        list.setLevels({TIntText(levels[0], "Level one"), TIntText(levels[1], "Level two"), TIntText(levels[2], "Level three")});
        QTRY_COMPARE(list.findChildren<TScoreWidget *>(QRegularExpression("^level")).size(), 3);
        // Under Today, level 0 shows 7/9 and 3/4, and levels 1 and 2 show no result. The overall
        // is 7/9, so level 3's 100/100 today is not counted.
        list.setPeriod(TScoresListWidget::Today);
        QCOMPARE(list.levelScore(levels[0])->questionScoreLabel->text(), QStringLiteral("7/9"));
        QCOMPARE(list.levelScore(levels[0])->detailedScoreLabel->text(), QStringLiteral("3/4"));
        QVERIFY(!list.levelScore(levels[1])->noResultHeading->isHidden());
        QVERIFY(!list.levelScore(levels[2])->noResultHeading->isHidden());
        QCOMPARE(list.overallScore()->questionScoreLabel->text(), QStringLiteral("7/9"));
        // Under All, the overall adds the listed levels: 7+1+1 of 9+1+8, giving 9/18.
        list.setPeriod(TScoresListWidget::All);
        QCOMPARE(list.overallScore()->questionScoreLabel->text(), QStringLiteral("9/18"));
        QCOMPARE(list.levelScore(levels[1])->questionScoreLabel->text(), QStringLiteral("1/8"));
        list.resize(700, 700);
        list.show();
        velnor::test::saveShot(&list, "practice_scores.png");
    }
};

VELNOR_TEST_CLASS(ScoresTest);
VELNOR_TEST_CLASS(ReportGridTest);
VELNOR_TEST_CLASS(SchoolMessageTest);
VELNOR_TEST_CLASS(DateRangeTest);
VELNOR_TEST_CLASS(ResultFiltersTest);

#include "tst_resultwidgets.moc"
