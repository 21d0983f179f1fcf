/*
 * Stores and resolves date ranges: named ranges loaded from G_DATE_RANGE into a process-wide list,
 * plus preset kinds whose dates are computed from today. One integer value selects either kind.
 * Values below 1000000 are treated as preset kinds and larger ones as a stored DATE_RANGE_NUM, so
 * datesOf and nameOf serve both. fillMenu builds a menu of presets and stored ranges whose actions
 * carry that value in a property, and dateRangeActionValue reads it back when an action fires.
 */
#include "records/curriculum/daterange.h"

#include "database/columntable.h"
#include "database/schemacache.h"

#include <QAction>
#include <QMenu>

const TColumnTable<TDateRange> &TDateRange::columns()
{
    // Built once on the first call; the table maps each G_DATE_RANGE column to a member and drives
    // both binding and reading.
    static const TColumnTable<TDateRange> table = [] {
        TColumnTable<TDateRange> t;
        t.key("DATE_RANGE_NUM", &TDateRange::DATE_RANGE_NUM);
        t.text("DATE_RANGE_NAME", &TDateRange::DATE_RANGE_NAME).nullWhenEmpty();
        t.date("DATE_FROM", &TDateRange::DATE_FROM);
        t.date("DATE_TO", &TDateRange::DATE_TO);
        return t;
    }();
    return table;
}

void TDateRange::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

QString TDateRange::validate() const
{
    // Whitespace-only names count as missing; an empty returned string means the range is valid.
    if (DATE_RANGE_NAME.trimmed().isEmpty())
        return tr("Each date range must have a name!");
    return QString();
}

int TDateRange::nameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_DATE_RANGE"), QStringLiteral("DATE_RANGE_NAME"));
}

TDateRangeList &TDateRangeList::instance()
{
    static TDateRangeList list;
    return list;
}

bool TDateRangeList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Cleared before the query runs, so a failed query leaves the list empty rather than holding
    // the previous contents.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_DATE_RANGE order by upper(DATE_RANGE_NAME)")))
        return false;
    // Column positions are found once per result and reused for every row.
    const TColumnTable<TDateRange>::Positions positions = TDateRange::columns().positions(query.record());
    while (query.next()) {
        auto *range = new TDateRange;
        TDateRange::columns().read(query, positions, *range);
        append(range);
    }
    return true;
}

TDateRange *TDateRangeList::find(int number) const
{
    for (TDateRange *range : items)
        if (range->DATE_RANGE_NUM == number)
            return range;
    return nullptr;
}

void TDateRangeList::datesOf(int value, QDate &from, QDate &to) const
{
    // Values below 1000000 are preset kinds. Anything else is looked up as a DATE_RANGE_NUM, and
    // an unknown number leaves from and to unchanged.
    if (value < 1000000) {
        dateRangePresetDates(value, from, to);
        return;
    }
    if (const TDateRange *range = find(value)) {
        from = range->DATE_FROM;
        to = range->DATE_TO;
    }
}

QString TDateRangeList::nameOf(int value) const
{
    // An unknown stored number yields an empty name.
    if (value < 1000000)
        return dateRangePresetName(value);
    const TDateRange *range = find(value);
    return range ? range->DATE_RANGE_NAME : QString();
}

int TDateRangeList::indexOfDuplicateName(int position) const
{
    // Returns the index of another item that is not deleted and whose name matches
    // case-insensitively. Returns -1 when there is none or when position is out of range.
    if (position < 0 || position >= items.size())
        return -1;
    const QString &name = items.at(position)->DATE_RANGE_NAME;
    for (int i = 0; i < items.size(); ++i)
        if (i != position && !items.at(i)->deleted
            && items.at(i)->DATE_RANGE_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDateRangeList::fillMenu(QMenu *menu, const QObject *receiver, const char *slot) const
{
    menu->clear();
    // Each action stores its value in a property, which dateRangeActionValue reads back when the
    // action fires.
    auto add = [&](const QString &text, int value) {
        QAction *action = menu->addAction(text, receiver, slot);
        action->setProperty("VelnorActionType", value);
    };
    // drAll is left out of the menu. The order is the presets from drToday to drPriorYear, then
    // the stored ranges, then the add and custom entries.
    for (int kind = drToday; kind <= drPriorYear; ++kind)
        add(dateRangePresetName(kind), kind);
    menu->addSeparator();
    for (const TDateRange *range : items)
        add(range->DATE_RANGE_NAME, range->DATE_RANGE_NUM);
    menu->addSeparator();
    add(dateRangePresetName(drAddDateRange), drAddDateRange);
    add(dateRangePresetName(drCustom), drCustom);
}

QString dateRangePresetName(int kind)
{
    switch (kind) {
    case drAll: return TDateRange::tr("All");
    case drToday: return TDateRange::tr("Today");
    case drYesterday: return TDateRange::tr("Yesterday");
    case drThisWeek: return TDateRange::tr("This Week");
    case drPriorWeek: return TDateRange::tr("Prior Week");
    case drPriorTwoWeeks: return TDateRange::tr("Prior Two Weeks");
    case drLast7Days: return TDateRange::tr("Last 7 days");
    case drLast14Days: return TDateRange::tr("Last 14 days");
    case drThisMonth: return TDateRange::tr("This Month");
    case drPriorMonth: return TDateRange::tr("Prior Month");
    case drThisYear: return TDateRange::tr("This Year");
    case drPriorYear: return TDateRange::tr("Prior Year");
    case drCustom: return TDateRange::tr("Custom");
    case drAddDateRange: return TDateRange::tr("Add date range");
    default: return QString();
    }
}

void dateRangePresetDates(int kind, QDate &from, QDate &to)
{
    dateRangePresetDates(kind, from, to, QDate::currentDate());
}

void dateRangePresetDates(int kind, QDate &from, QDate &to, const QDate &today)
{
    // Qt numbers Monday 1 to Sunday 7, so the week-based kinds count back to a Monday. On a
    // Wednesday (3), this week starts 2 days back, and the prior week starts 9 days back and ends
    // 6 days later on Sunday. The prior two weeks start 16 days back and end 13 days later.
    const int dayOfWeek = today.dayOfWeek();
    switch (kind) {
    case drYesterday:
        from = to = today.addDays(-1);
        break;
    case drThisWeek:
        from = today.addDays(-(dayOfWeek - 1));
        to = today;
        break;
    case drPriorWeek:
        from = today.addDays(-(dayOfWeek + 6));
        to = from.addDays(6);
        break;
    case drPriorTwoWeeks:
        from = today.addDays(-(dayOfWeek + 13));
        to = from.addDays(13);
        break;
    case drLast7Days:
        from = today.addDays(-7);
        to = today;
        break;
    case drLast14Days:
        from = today.addDays(-14);
        to = today;
        break;
    case drThisMonth:
        from = QDate(today.year(), today.month(), 1);
        to = today;
        break;
    case drPriorMonth: {
        // addMonths(-1) moves into December of the prior year when today is in January. The end
        // date adds the month's day count minus 1, so a 28-day month ends on the 28th.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        from = first;
        to = first.addDays(first.daysInMonth() - 1);
        break;
    }
    case drThisYear:
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 12, 31);
        break;
    case drPriorYear:
        from = QDate(today.year() - 1, 1, 1);
        to = QDate(today.year() - 1, 12, 31);
        break;
    // These kinds have no period of their own, so both dates are today; unknown kinds leave from
    // and to untouched.
    case drAll:
    case drToday:
    case drCustom:
    case drAddDateRange:
    case drNoName:
        from = to = today;
        break;
    default:
        break;
    }
}

TIntTextList dateRangePresetList()
{
    TIntTextList list;
    // Covers drAll through drCustom, so the add entry and drNoName are not listed.
    for (int kind = drAll; kind <= drCustom; ++kind)
        list.append(TIntText(kind, dateRangePresetName(kind)));
    return list;
}

bool isDateRangePreset(int value)
{
    return value < 1000;
}

int dateRangeActionValue(const QAction *action)
{
    // A null action is treated as drCustom.
    if (!action)
        return drCustom;
    return action->property("VelnorActionType").toInt();
}
