/*
 * Fills the student home page's report grids: recent activity, a course's or test's entries, the
 * scores of one attempt, and practice results by topic or by syllabus level. Every show method
 * runs the same sequence: beginFill sets the column count, suspends updates and clears the rows;
 * headers and row cells come next, then the totals in the summary header; endFill picks a current
 * row, widens fixed columns, resumes updates, emits itemSelectionChanged and shows the grid. The
 * score display setting (0 to 3) decides which score columns exist, and the cell helpers emit
 * cells in the same order that addScoreColumns and addPracticeColumns lay out headers. The
 * practice grids read rows from the inherited `query`, which the caller must have run beforehand.
 */
#include "pages/mainpages/tstudenthomegrid.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/programsettings.h"
#include "database/translationcontext.h"
#include "records/curriculum/course.h"
#include "records/curriculum/coursetimeslot.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "theory/duration.h"
#include "ui/textfit.h"
#include "ui/uiutils.h"
#include "uiwidgets/ttablewidget.h"

#include <QHeaderView>
#include <QLocale>
#include <QPair>
#include <QSqlRecord>
#include <QStyle>
#include <QTableWidgetItem>

#include <QBoxLayout>
#include <QGridLayout>
#include <QMap>
#include <algorithm>

namespace {

// Texts longer than this many characters also get a tooltip, both in setTextCell and for practice
// topic names.
constexpr int LongNameLength = 30;

int scoreDisplay()
{
    // The setting is clamped to 0..3 because it indexes the four-entry columnCounts tables below.
    // Judging by scoreItems, 0 shows the question score, 1 shows both question and detailed
    // scores, 2 shows the detailed score only, and 3 shows no score columns.
    return qBound(0, TProgramSettings::instance()->scoreDisplay, 3);
}

// Score counts of one row or of the totals.
struct TScoreSums
{
    // Question counts; the complex pair drives the detailed columns, and the marks fields are
    // filled only for tests.
    int correct = 0;
    int attempted = 0;
    int complexCorrect = 0;
    int complexTotal = 0;
    int correctMarks = 0;
    int complexMarks = 0;
    int totalMarks = 0;

    // Used to build the totals row, one add per grid row.
    void add(const TScoreSums &o)
    {
        correct += o.correct;
        attempted += o.attempted;
        complexCorrect += o.complexCorrect;
        complexTotal += o.complexTotal;
        correctMarks += o.correctMarks;
        complexMarks += o.complexMarks;
        totalMarks += o.totalMarks;
    }
};

// The question and detailed score columns of a course or test grid, left to right from `first`.
QList<QTableWidgetItem *> scoreItems(int display, bool withMarks, const TScoreSums &s, bool dash)
{
    QList<QTableWidgetItem *> items;
    // Each group is a fraction followed by a percentage, or fraction, marks fraction and marks
    // percentage when marks are shown. For example, a course at display 1 gets 2 + 2 = 4 items and
    // a test gets 3 + 3 = 6, which fills columns 3 to 6 or 3 to 8.
    if (display == 0 || display == 1) {
        items << TReportGrid::fractionItem(s.correct, s.attempted, dash);
        if (withMarks)
            items << TReportGrid::fractionItem(s.correctMarks, s.totalMarks, dash)
                  << TReportGrid::percentItem(s.correctMarks, s.totalMarks, dash);
        else
            items << TReportGrid::percentItem(s.correct, s.attempted, dash);
    }
    if (display == 1 || display == 2) {
        items << TReportGrid::fractionItem(s.complexCorrect, s.complexTotal, dash);
        // Both the question marks and the detailed marks are measured against the same totalMarks.
        if (withMarks)
            items << TReportGrid::fractionItem(s.complexMarks, s.totalMarks, dash)
                  << TReportGrid::percentItem(s.complexMarks, s.totalMarks, dash);
        else
            items << TReportGrid::percentItem(s.complexCorrect, s.complexTotal, dash);
    }
    return items;
}

// The minutes and score cells of a practice row, or of the totals, from the minutes column `first` on:
// a row of score display 2 counts its questions where the totals show the fraction.
QList<QPair<int, QTableWidgetItem *>> practiceScoreCells(int first, int display, int minutes, const TScoreSums &s,
                                                         bool totals)
{
    // Minutes always occupy `first`. At display 0 the row is fraction and percentage; at 1 it adds
    // detailed fraction and percentage at first+3 and first+4; at 3 only minutes appear.
    QList<QPair<int, QTableWidgetItem *>> cells{{first, TReportGrid::timeItem(minutes, false)}};
    if (display == 0 || display == 1 || (totals && display == 2)) {
        cells.append({first + 1, TReportGrid::fractionItem(s.correct, s.attempted, false)});
        if (display != 2)
            cells.append({first + 2, TReportGrid::percentItem(s.correct, s.attempted, false)});
    } else if (display == 2) {
        auto *count = new QTableWidgetItem(QString::number(s.attempted));
        count->setTextAlignment(TReportGrid::Centred);
        cells.append({first + 1, count});
    }
    // For first = 1: display 1 puts the detailed cells at 4 and 5, display 2 puts them at 3 and 4,
    // and displays 0 and 3 get no detailed cells (-1).
    const int detailed = display == 1 ? first + 3 : display == 2 ? first + 2 : -1;
    if (detailed > 0) {
        cells.append({detailed, TReportGrid::fractionItem(s.complexCorrect, s.complexTotal, false)});
        cells.append({detailed + 1, TReportGrid::percentItem(s.complexCorrect, s.complexTotal, false)});
    }
    return cells;
}

// The entry's number, then its type description.
QString entryHeading(const TCourseEntrySummary *entry)
{
    return QStringLiteral("%1 - %2").arg(entry->entryNumber).arg(entry->entryTypeDescription);
}

QString testEntryText(const TCourseEntrySummary *entry)
{
    // Type 4 entries show only their title. The others show topic and level, with the syllabus on
    // a second line that fitFixedColumns measures line by line.
    if (entry->entryType == 4)
        return entry->title;
    return entry->topicName.trimmed() + QStringLiteral(", ") + entry->levelName + QStringLiteral(" \n")
        + entry->syllabusName;
}

QString naOrNumber(int value)
{
    // Any value below 1 shows as "N/A" rather than the number.
    return value < 1 ? QCoreApplication::translate("TStudentHomeGrid", "N/A") : QString::number(value);
}

QString translatedIf(bool translate, const char *context, const QString &text)
{
    // Only rows whose names come untranslated from the database pass through the named translation
    // context.
    return translate ? translateInNamedContext(context, text) : text;
}

} // namespace

TStudentHomeGrid::TStudentHomeGrid(QWidget *parent) : TReportGrid(parent)
{
    reportBody->setObjectName(QStringLiteral("homeGridBody"));
}

TStudentHomeGrid::~TStudentHomeGrid() = default;

void TStudentHomeGrid::beginFill(int columns)
{
    // Rows are cleared with updates suspended; each show method then sets the row count itself.
    setColumnCount(columns);
    setUpdating(true);
    reportBody->setRowCount(0);
}

void TStudentHomeGrid::endFill(int currentRow)
{
    // The requested row is clamped into range, so row 5 in a three-row grid selects row 2. An
    // empty grid gets no current cell.
    if (reportBody->rowCount() > 0)
        reportBody->setCurrentCell(qBound(0, currentRow, reportBody->rowCount() - 1), 0);
    fitFixedColumns();
    fitRows();
    setUpdating(false);
    // Emitted even when the selection did not change, so listeners refresh after every fill.
    emit itemSelectionChanged();
    show();
}

void TStudentHomeGrid::fitFixedColumns()
{
    // A fixed column is as wide as its header text, its widest value and its total: a score of
    // "100.00" or a header of "Minutes" is shown whole, not elided.
    QHeaderView *header = reportBody->horizontalHeader();
    QHeaderView *totals = reportSummary->horizontalHeader();
    const QFontMetrics bodyMetrics(reportBody->font());
    const QFontMetrics totalMetrics(totals->font());
    // Room for the focus frame margin on both sides plus 8 pixels of slack around the text.
    const int padding = 2 * (reportBody->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, reportBody) + 1) + 8;
    auto widestLine = [](const QFontMetrics &metrics, const QString &text) {
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    };
    for (int column = 0; column < reportBody->columnCount(); ++column) {
        if (header->sectionResizeMode(column) != QHeaderView::Fixed)
            continue;
        // The header title sets the starting width; each body value and the summary total can only
        // widen it.
        int needed = headerTextWidth(header, column);
        for (int row = 0; row < reportBody->rowCount(); ++row)
            if (const QTableWidgetItem *item = reportBody->item(row, column))
                needed = std::max(needed, widestLine(bodyMetrics, item->text()) + padding);
        // The totals live as header items of the summary table, so their text and that header's
        // own width are both measured.
        if (!reportSummary->isHidden() && column < reportSummary->columnCount())
            if (const QTableWidgetItem *total = reportSummary->horizontalHeaderItem(column))
                needed = std::max({needed, widestLine(totalMetrics, total->text()) + padding,
                                   headerTextWidth(totals, column)});
        // Columns are only ever widened, so a section that is already wider keeps its size.
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
    // Two-line titles ("Questions" over "Score") show both lines; a stretched column keeps room for its
    // names beside the fixed ones instead of scrolling them out of sight.
    const QFontMetrics headerMetrics(header->font());
    int lines = 1, fixedWidth = 0;
    bool stretched = false;
    for (int column = 0; column < reportBody->columnCount(); ++column) {
        if (const QTableWidgetItem *title = reportBody->horizontalHeaderItem(column))
            lines = std::max(lines, int(title->text().count(QLatin1Char('\n'))) + 1);
        if (header->sectionResizeMode(column) == QHeaderView::Stretch)
            stretched = true;
        else
            fixedWidth += header->sectionSize(column);
    }
    header->setFixedHeight(std::max(header->height(), lines * headerMetrics.lineSpacing() + 10));
    if (stretched) {
        // Never wider than a small screen leaves for the page: there the grid scrolls instead of
        // pushing the main window past the screen's edge.
        const int wanted = fixedWidth + 120 + 2 * reportBody->frameWidth() + 2 * frameWidth()
                           + reportBody->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, reportBody);
        setMinimumWidth(std::min(wanted, widthOnScreen()));
    }
}

namespace {

bool holds(QLayoutItem *item, const QWidget *child)
{
    // Recursively searches nested layouts for the widget.
    if (item->widget())
        return item->widget() == child;
    if (QLayout *inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (holds(inner->itemAt(i), child))
                return true;
    return false;
}

// The least width that `layout` gives to what sits in the same row as `child` (one of its items or
// inside one), with its margins and spacing: the room the child cannot have.
int widthBeside(QLayout *layout, const QWidget *child)
{
    // Margins are counted only when the child is found here; if it isn't, the result is 0.
    const QMargins margins = layout->contentsMargins();
    int beside = margins.left() + margins.right();
    int at = -1;
    for (int i = 0; i < layout->count() && at < 0; ++i)
        if (holds(layout->itemAt(i), child))
            at = i;
    if (at < 0)
        return 0;
    QLayoutItem *own = layout->itemAt(at);
    // When the child sits inside a nested layout, that layout's own side room is added as well.
    if (QLayout *inner = own->layout())
        beside += widthBeside(inner, child);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row, column, rows, columns;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // The widest item of each other column in the child's rows.
        QMap<int, int> widest;
        for (int i = 0; i < grid->count(); ++i) {
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            QLayoutItem *item = grid->itemAt(i);
            // Items outside the child's rows, and items sharing any of its columns (including
            // spans over it), are skipped. Example: the child is at row 0, column 1, the other
            // columns hold items of minimum width 100 and 50, and spacing is 6; that gives 100 + 6
            // + 50 + 6 plus the margins.
            if (i == at || item->isEmpty() || r + rs <= row || r >= row + rows || (c < column + columns && c + cs > column))
                continue;
            widest[c] = std::max(widest.value(c), item->minimumSize().width());
        }
        for (int width : widest)
            beside += width + std::max(grid->horizontalSpacing(), 0);
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        // A vertical box puts nothing beside the child, so only its margins count.
        if (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)
            for (int i = 0; i < box->count(); ++i)
                if (i != at && !box->itemAt(i)->isEmpty())
                    beside += box->itemAt(i)->minimumSize().width() + std::max(box->spacing(), 0);
    }
    return beside;
}

} // namespace

int TStudentHomeGrid::widthOnScreen() const
{
    // The grid's own screen is preferred, then the primary screen; with no screen at all there is
    // no limit.
    const QScreen *desk = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!desk)
        return QWIDGETSIZE_MAX;
    // What sits beside the grid on the way up to its window (the task tree, the page's choices, margins)
    // stays on the screen too, and so does the window manager's frame.
    int beside = 0;
    const QWidget *child = this;
    // At each level up to the window, the room taken beside the current widget is summed.
    for (const QWidget *parent = parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        if (parent->layout())
            beside += widthBeside(parent->layout(), child);
        if (parent->isWindow())
            break;
    }
    const QWidget *top = window();
    // The window manager's frame is the difference between frame and client width, plus 8 pixels
    // of slack; a grid that is itself the window allows only the 8.
    const int frame = top != this ? std::max(top->frameGeometry().width() - top->width(), 0) + 8 : 8;
    // Never below 240 pixels, even on a very narrow screen.
    return std::max(desk->availableGeometry().width() - beside - frame, 240);
}

void TStudentHomeGrid::setCell(int row, int column, QTableWidgetItem *item)
{
    if (column == 0) {
        // Keep the row values stored in an existing column-0 item.
        if (QTableWidgetItem *old = reportBody->item(row, 0))
            for (int role = Qt::UserRole; role < Qt::UserRole + 8; ++role)
                if (old->data(role).isValid() && !item->data(role).isValid())
                    item->setData(role, old->data(role));
    }
    reportBody->setItem(row, column, item);
}

void TStudentHomeGrid::setTextCell(int row, int column, const QString &text, int alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    if (text.size() > LongNameLength)
        item->setToolTip(text);
    setCell(row, column, item);
}

void TStudentHomeGrid::setSummary(int column, QTableWidgetItem *item)
{
    // Column 0 and out-of-range columns are refused. The item was handed over, so it is deleted
    // rather than leaked.
    if (column <= 0 || column >= reportSummary->columnCount()) {
        delete item;
        return;
    }
    reportSummary->setHorizontalHeaderItem(column, item);
}

void TStudentHomeGrid::setSummaryText(int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Centred);
    setSummary(column, item);
}

void TStudentHomeGrid::addScoreColumns(int display, int firstColumn, bool withMarks)
{
    // Display 2 uses short titles for whatever it adds. At display 1 the detailed group starts
    // after the question group, which is 3 columns wide with marks and 2 without, matching
    // scoreItems. Display 3 adds no score columns.
    const bool shortTitles = display == 2;
    if (display == 0 || display == 1)
        addQuestionsScoreColumns(firstColumn, withMarks, shortTitles, true);
    if (display == 1)
        addDetailedScoreColumns(firstColumn + (withMarks ? 3 : 2), withMarks, shortTitles);
    else if (display == 2)
        addDetailedScoreColumns(firstColumn, withMarks, shortTitles);
}

int TStudentHomeGrid::latestAttemptIndex(const TCourse &course)
{
    // Returns the 1-based index of the attempt with the highest number, or 0 if no attempt counts.
    // An attempt numbered 0 that still has results takes its position as its number. Example:
    // attempts numbered {2, 0 with results, 1} give numbers 2, 2, 1; the tie does not replace the
    // first, so the result is 1.
    int best = 0, bestNumber = -1;
    for (int i = 0; i < course.attempts.size(); ++i) {
        const TCourseAttemptResult *attempt = course.attempts.at(i);
        const int number = attempt->attemptNumber > 0 ? attempt->attemptNumber : i + 1;
        if (attempt->entryResults.isEmpty() && attempt->attemptNumber == 0)
            continue;   // a gap left by the loader, not an attempt
        if (number > bestNumber) {
            bestNumber = number;
            best = i + 1;
        }
    }
    return best;
}

// ---- recent activity

QString TStudentHomeGrid::activityDescription(const THomeActivity &a)
{
    auto steps = [&a] {
        // A single step reads "step N"; a span reads "steps N to M".
        return a.firstEntry == a.lastEntry ? tr("%1 step %2").arg(a.name).arg(a.firstEntry)
                                           : tr("%1 steps %2 to %3").arg(a.name).arg(a.firstEntry).arg(a.lastEntry);
    };
    // A completed test shows its name with "(Completed)" and an open one shows its steps with "Not
    // completed". A course always shows its steps, with "(Completed)" appended once done. Unknown
    // kinds give empty text.
    switch (a.kind) {
    case THomeActivity::Practice:
        return a.name;
    case THomeActivity::Test:
        return (a.completed ? a.name : steps()) + QStringLiteral(".  ")
            + (a.completed ? tr("(Completed)") : tr("Not completed"));
    case THomeActivity::Course:
        return a.completed ? steps() + QStringLiteral(".  ") + tr("(Completed)") : steps();
    default:
        return QString();
    }
}

void TStudentHomeGrid::showActivity(const QList<THomeActivity> &activities)
{
    TUpdatesDisabler noUpdates(this);
    beginFill(4);
    setColumnHeader(0, tr("Date"), 140, LeftAligned);
    setColumnHeader(1, tr("Activity"), 60, LeftAligned);
    setColumnHeader(2, tr("Description"), 0, LeftAligned);
    setColumnHeader(3, tr("Time"), 60, Centred);
    // Rows are sized up front from the list, one per activity.
    reportBody->setRowCount(activities.size());
    const QLocale locale;
    for (int row = 0; row < activities.size(); ++row) {
        const THomeActivity &a = activities.at(row);
        QString kind;
        switch (a.kind) {
        case THomeActivity::Practice: kind = tr("Practice"); break;
        case THomeActivity::Test: kind = tr("Test"); break;
        case THomeActivity::Course: kind = tr("Course"); break;
        default: continue;
        }
        // Practice rows show only the day; tests and courses also show the time.
        const QString date = a.kind == THomeActivity::Practice ? locale.toString(a.date.date(), dayDateFormat())
                                                              : locale.toString(a.date, dayDateTimeFormat());
        setTextCell(row, 0, date);
        setTextCell(row, 1, kind);
        setTextCell(row, 2, activityDescription(a));
        setCell(row, 3, timeItem(a.minutes, false));
    }
    // The activity grid has no totals row.
    reportSummary->hide();
    endFill(0);
}

// ---- course and test panels

void TStudentHomeGrid::showCourseEntries(const TCourse &course, const TSyllabusList *syllabi)
{
    TUpdatesDisabler noUpdates(this);
    beginFill(3);
    reportSummary->show();
    setColumnHeader(0, tr("Entry"), -1, LeftAligned);
    setColumnHeader(1, tr("Description"), 0, LeftAligned);
    setColumnHeader(2, tr("Details"), 0, LeftAligned);
    const QList<TCourseEntrySummary *> &entries = course.entrySummaries;
    reportBody->setRowCount(entries.size());
    // This is the terminology used when an entry's syllabus is not found in `syllabi`, or when no
    // list is given.
    const int langRhythm = TProgramSettings::instance()->langRhythm;
    for (int row = 0; row < entries.size(); ++row) {
        const TCourseEntrySummary *e = entries.at(row);
        setTextCell(row, 0, entryHeading(e));
        setTextCell(row, 1, e->title);
        QString details;
        // Only types 0, 2 and 4 get a details line; other types keep an empty cell and skip markup
        // expansion.
        switch (e->entryType) {
        case 0:
            details = tr("Questions: %1 - Syllabus: %2 - Level: %3").arg(e->questions).arg(e->syllabusName, e->levelName);
            break;
        case 2:
            details = tr("Test: %1 - Entries: %2 - Questions: %3").arg(e->testName).arg(e->testEntryCount).arg(e->questions);
            break;
        case 4:
            details = tr("Questions: %1 - %2").arg(e->questions).arg(e->title);
            break;
        default:
            break;
        }
        if (!details.isEmpty()) {
            const TSyllabus *syllabus = syllabi ? syllabi->find(e->syllabusNumber) : nullptr;
            // The syllabus's drill options choose American or British terms when its duration
            // markup is expanded.
            const int terminology = syllabus ? (syllabus->drillOptions.rhythmUS() ? TDuration::American
                                                                                   : TDuration::British)
                                             : langRhythm;
            details = TDuration::expandMarkup(details, terminology);
        }
        setTextCell(row, 2, details);
    }
    auto *count = new QTableWidgetItem(QStringLiteral("%1 entries").arg(entries.size()));
    count->setTextAlignment(LeftAligned);
    setSummary(1, count);
    endFill(0);
}

void TStudentHomeGrid::showCourseResults(const TCourse &course, int attemptIndex)
{
    // The count per display is three fixed columns plus the 2, 4, 2 or 0 course score items.
    static const int columnCounts[] = {5, 7, 5, 3};
    const int display = scoreDisplay();
    TUpdatesDisabler noUpdates(this);
    beginFill(columnCounts[display]);
    reportSummary->show();
    setColumnHeader(0, tr("Entry"), -1, LeftAligned);
    setColumnHeader(1, tr("Description"), 0, LeftAligned);
    setColumnHeader(2, tr("Questions"), 100, Centred);
    addScoreColumns(display, 3, false);
    // attemptIndex is 1-based, as returned by latestAttemptIndex. A value of 0 or one out of range
    // means no attempt, and every score sum is then zero.
    const TCourseAttemptResult *attempt =
        attemptIndex >= 1 && attemptIndex <= course.attempts.size() ? course.attempts.at(attemptIndex - 1) : nullptr;
    const QList<TCourseEntrySummary *> &entries = course.entrySummaries;
    reportBody->setRowCount(entries.size());
    TScoreSums totals;
    int questions = 0;
    for (int row = 0; row < entries.size(); ++row) {
        const TCourseEntrySummary *e = entries.at(row);
        setTextCell(row, 0, entryHeading(e));
        setTextCell(row, 1, e->title);
        setTextCell(row, 2, e->questions > 0 ? QString::number(e->questions) : QString(), Centred);
        // Questions of 0 or fewer leave the cell blank and add nothing to the total.
        questions += qMax(0, e->questions);
        TScoreSums s;
        // Results are matched to entries by position, and entries beyond the attempt's result list
        // score zero.
        if (attempt && row < attempt->entryResults.size()) {
            const TCourseEntryResult *r = attempt->entryResults.at(row);
            s.correct = r->correct;
            s.attempted = r->attempted;
            s.complexCorrect = r->complexCorrect;
            s.complexTotal = r->complexTotal;
        }
        totals.add(s);
        // Lessons and display pages have no score.
        const bool dash = e->entryType == 1 || e->entryType == 3;
        int column = 3;
        for (QTableWidgetItem *item : scoreItems(display, false, s, dash))
            setCell(row, column++, item);
    }
    // The totals row: summed questions in column 2, then the summed scores from column 3 on.
    setSummaryText(2, QString::number(questions));
    int column = 3;
    for (QTableWidgetItem *item : scoreItems(display, false, totals, false))
        setSummary(column++, item);
    endFill(0);
}

void TStudentHomeGrid::showTestEntries(const TCourse &test)
{
    TUpdatesDisabler noUpdates(this);
    beginFill(5);
    reportSummary->show();
    setColumnHeader(0, tr("Entry"), 0, LeftAligned);
    setColumnHeader(1, tr("Questions"), 80, Centred);
    setColumnHeader(2, tr("Plays"), 60, Centred);
    setColumnHeader(3, tr("Secondary\nPlays"), 80, Centred);
    setColumnHeader(4, tr("Time"), 60, Centred);
    const QList<TCourseEntrySummary *> &entries = test.entrySummaries;
    reportBody->setRowCount(entries.size());
    int questions = 0;
    for (int row = 0; row < entries.size(); ++row) {
        const TCourseEntrySummary *e = entries.at(row);
        setTextCell(row, 0, testEntryText(e));
        setTextCell(row, 1, QString::number(e->questions), Centred);
        setTextCell(row, 2, naOrNumber(e->plays), Centred);
        setTextCell(row, 3, naOrNumber(e->plays2), Centred);
        // Time limits are stored in seconds and shown as minutes rounded up, so 61 gives 2. A
        // limit below 1 shows "N/A".
        setTextCell(row, 4, e->timeLimit < 1 ? naOrNumber(0) : QString::number((e->timeLimit + 59) / 60), Centred);
        questions += e->questions;
    }
    setSummaryText(1, QString::number(questions));
    endFill(0);
}

void TStudentHomeGrid::showTestResults(const TCourse &test, int attemptIndex)
{
    // Three fixed columns plus the 3, 6, 3 or 0 test score items, which include marks.
    static const int columnCounts[] = {6, 9, 6, 3};
    const int display = scoreDisplay();
    TUpdatesDisabler noUpdates(this);
    beginFill(columnCounts[display]);
    reportSummary->show();
    setColumnHeader(0, tr("Entry"), 0, LeftAligned);
    setColumnHeader(1, tr("Questions"), 80, Centred);
    setColumnHeader(2, tr("Minutes"), 80, Centred);
    addScoreColumns(display, 3, true);
    const TCourseAttemptResult *attempt =
        attemptIndex >= 1 && attemptIndex <= test.attempts.size() ? test.attempts.at(attemptIndex - 1) : nullptr;
    const QList<TCourseEntrySummary *> &entries = test.entrySummaries;
    reportBody->setRowCount(entries.size());
    TScoreSums totals;
    int questions = 0, seconds = 0, limits = 0;
    for (int row = 0; row < entries.size(); ++row) {
        const TCourseEntrySummary *e = entries.at(row);
        TScoreSums s;
        int spent = 0;
        if (attempt && row < attempt->entryResults.size()) {
            const TCourseEntryResult *r = attempt->entryResults.at(row);
            s.correct = r->correct;
            s.attempted = r->attempted;
            s.complexCorrect = r->complexCorrect;
            s.complexTotal = r->complexTotal;
            s.correctMarks = r->correctMarks;
            s.complexMarks = r->complexMarks;
            spent = r->timeSpent;
        }
        // Total marks come from the entry even when there is no attempt, so unattempted entries
        // show against their full marks.
        s.totalMarks = e->totalMarks;
        totals.add(s);
        questions += e->questions;
        seconds += spent;
        // Only positive limits are summed, so the totals cell compares all time spent with the sum
        // of the real limits.
        limits += qMax(0, e->timeLimit);
        setTextCell(row, 0, testEntryText(e));
        setTextCell(row, 1, QString::number(e->questions), Centred);
        setCell(row, 2, timeLimitItem(spent, e->timeLimit, false));
        int column = 3;
        for (QTableWidgetItem *item : scoreItems(display, true, s, false))
            setCell(row, column++, item);
    }
    setSummaryText(1, QString::number(questions));
    setSummary(2, timeLimitItem(seconds, limits, false));
    int column = 3;
    for (QTableWidgetItem *item : scoreItems(display, true, totals, false))
        setSummary(column++, item);
    endFill(0);
}

// ---- practice results

// The minutes and score columns of a practice grid from the minutes column `first` on.
void TStudentHomeGrid::addPracticeColumns(int first, int display)
{
    // Header positions match practiceScoreCells. Display 2 gets a single short-titled questions
    // column with the detailed pair at first+2; display 1 puts the detailed pair at first+3 after
    // fraction and percentage; display 3 shows minutes only.
    setColumnHeader(first, tr("Minutes"), 60, Centred);
    if (display != 3)
        addQuestionsScoreColumns(first + 1, false, display == 2, display != 2);
    if (display == 1)
        addDetailedScoreColumns(first + 3, false, false);
    else if (display == 2)
        addDetailedScoreColumns(first + 2, false, true);
}

void TStudentHomeGrid::showPracticeTopics()
{
    static const int columnCounts[] = {4, 6, 5, 2};
    const int display = scoreDisplay();
    TUpdatesDisabler noUpdates(this);
    // The current row's topic number is read before beginFill clears the rows, so the same topic
    // is selected again after refilling; row 0 is selected if it is gone.
    const int remembered = currentRowValue(TopicNumberOffset);
    beginFill(columnCounts[display]);
    reportSummary->show();
    setColumnHeader(0, tr("Topic"), 0, LeftAligned);
    addPracticeColumns(1, display);
    reportSummary->setFixedHeight(reportSummary->horizontalHeader()->height() + 4);

    // Columns are found by name; any missing column has index -1 and reads as 0 or as empty text.
    const QSqlRecord record = query.record();
    const int cTopic = record.indexOf(QStringLiteral("TOPIC_NUM")), cName = record.indexOf(QStringLiteral("TOPIC_NAME")),
              cMinutes = record.indexOf(QStringLiteral("TIME_SPENT_MINUTES")),
              cCorrect = record.indexOf(QStringLiteral("PRAC_CORRECT")),
              cAttempted = record.indexOf(QStringLiteral("PRAC_ATTEMPTED")),
              cComplexCorrect = record.indexOf(QStringLiteral("COMPLEX_CORRECT")),
              cComplexTotal = record.indexOf(QStringLiteral("COMPLEX_TOTAL"));
    auto intAt = [this](int column) { return column < 0 ? 0 : query.value(column).toInt(); };
    int minutes = 0, row = 0, selected = 0;
    TScoreSums totals;
    // An inactive query gives an empty grid with zero totals. Rows are added one record at a time
    // because the result size is not asked for.
    while (query.isActive() && query.next()) {
        reportBody->setRowCount(row + 1);
        const int topic = intAt(cTopic);
        const QString name = translateInNamedContext("g_topics.topic_name",
                                                     cName < 0 ? QString() : query.value(cName).toString().trimmed());
        auto *nameItem = new QTableWidgetItem(name);
        nameItem->setTextAlignment(LeftAligned);
        if (name.size() > LongNameLength)
            nameItem->setToolTip(name);
        // The topic number is stored on the name item for currentRowValue, and this item is placed
        // directly rather than through setCell.
        nameItem->setData(Qt::UserRole + TopicNumberOffset, topic);
        reportBody->setItem(row, 0, nameItem);
        const int m = intAt(cMinutes);
        TScoreSums s;
        s.correct = intAt(cCorrect);
        s.attempted = intAt(cAttempted);
        s.complexCorrect = intAt(cComplexCorrect);
        s.complexTotal = intAt(cComplexTotal);
        for (const auto &cell : practiceScoreCells(1, display, m, s, false))
            reportBody->setItem(row, cell.first, cell.second);
        minutes += m;
        totals.add(s);
        if (topic == remembered)
            selected = row;
        ++row;
    }
    for (const auto &cell : practiceScoreCells(1, display, minutes, totals, true))
        setSummary(cell.first, cell.second);
    endFill(selected);
}

void TStudentHomeGrid::showPracticeLevels()
{
    static const int columnCounts[] = {5, 7, 6, 3};
    const int display = scoreDisplay();
    TUpdatesDisabler noUpdates(this);
    beginFill(columnCounts[display]);
    reportSummary->show();
    setColumnHeader(0, tr("Syllabus"), 0, LeftAligned);
    setColumnHeader(1, tr("Level"), 0, LeftAligned);
    addPracticeColumns(2, display);
    reportSummary->setFixedHeight(reportSummary->horizontalHeader()->height() + 4);

    const QSqlRecord record = query.record();
    const int cSyllabus = record.indexOf(QStringLiteral("SYLLABUS_NUM")),
              cSyllabusName = record.indexOf(QStringLiteral("SYLLABUS_NAME")),
              cLevelName = record.indexOf(QStringLiteral("LEVEL_NAME")),
              cMinutes = record.indexOf(QStringLiteral("TIME_SPENT_MINUTES")),
              cCorrect = record.indexOf(QStringLiteral("PRAC_CORRECT")),
              cAttempted = record.indexOf(QStringLiteral("PRAC_ATTEMPTED")),
              cComplexCorrect = record.indexOf(QStringLiteral("COMPLEX_CORRECT")),
              cComplexTotal = record.indexOf(QStringLiteral("COMPLEX_TOTAL"));
    auto intAt = [this](int column) { return column < 0 ? 0 : query.value(column).toInt(); };
    auto textAt = [this](int column) { return column < 0 ? QString() : query.value(column).toString(); };
    int minutes = 0, row = 0;
    TScoreSums totals;
    while (query.isActive() && query.next()) {
        reportBody->setRowCount(row + 1);
        // Only syllabi listed in translatedSyllabi have their syllabus and level names translated.
        // Their terminology comes from syllabusTerminology, with the language rhythm setting as
        // the fallback.
        const bool translate = translatedSyllabi.contains(intAt(cSyllabus));
        setTextCell(row, 0, translatedIf(translate, "g_syllabus.syllabus_name", textAt(cSyllabusName)));
        const int terminology = syllabusTerminology.value(intAt(cSyllabus), TProgramSettings::instance()->langRhythm);
        setTextCell(row, 1, TDuration::expandMarkup(translatedIf(translate, "g_level.level_name", textAt(cLevelName)),
                                                    terminology));
        const int m = intAt(cMinutes);
        TScoreSums s;
        s.correct = intAt(cCorrect);
        s.attempted = intAt(cAttempted);
        s.complexCorrect = intAt(cComplexCorrect);
        s.complexTotal = intAt(cComplexTotal);
        for (const auto &cell : practiceScoreCells(2, display, m, s, false))
            reportBody->setItem(row, cell.first, cell.second);
        minutes += m;
        totals.add(s);
        ++row;
    }
    for (const auto &cell : practiceScoreCells(2, display, minutes, totals, true))
        setSummary(cell.first, cell.second);
    // Unlike the topic grid, the levels grid always selects its first row.
    endFill(0);
}
