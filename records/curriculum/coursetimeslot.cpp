/*
 * Maps a course timeslot to its table columns and checks it for editing. It also works out the
 * next window, in the moment's local time, when the slot opens. A slot can be a specific date, a
 * date range or a weekday, and it may have a start and end time of day. Its times are kept in the
 * slot's time zone and moved by the offset between that zone and the moment.
 * TCourseTimeslotList::availability keeps the earliest window across all slots, and
 * availabilityText turns that window into a sentence using locale formats that are cached once per
 * process.
 */
#include "records/curriculum/coursetimeslot.h"

#include "database/columntable.h"
#include "records/curriculum/timezone.h"

#include <QLocale>

namespace {
// A time of day is stored as a timestamp of the day it is written; only its time is read back.
template <QTime TCourseTimeslot::*member>
void addTimeColumn(TColumnTable<TCourseTimeslot> &t, const char *name)
{
    t.custom(name,
             [](const TCourseTimeslot &s) {
                 const QTime time = s.*member;
                 return time.isNull() ? QVariant() : QVariant(QDateTime(QDate::currentDate(), time));
             },
             [](TCourseTimeslot &s, const QVariant &v) { s.*member = v.toDateTime().time(); });
}
} // namespace

const TColumnTable<TCourseTimeslot> &TCourseTimeslot::columns()
{
    // The column table is built on first use and shared afterwards. The two key columns identify a
    // slot within its course.
    static const TColumnTable<TCourseTimeslot> table = [] {
        using S = TCourseTimeslot;
        TColumnTable<S> t;
        t.key("COURSE_NUM", &S::COURSE_NUM);
        t.key("TIMESLOT_SEQ", &S::TIMESLOT_SEQ);
        t.integer("TIMESLOT_TYPE", &S::TIMESLOT_TYPE);
        t.integer("DAY_OF_WEEK", &S::DAY_OF_WEEK);
        t.date("START_DATE", &S::START_DATE);
        addTimeColumn<&S::START_TIME_FROM>(t, "START_TIME_FROM");
        addTimeColumn<&S::START_TIME_TO>(t, "START_TIME_TO");
        t.date("END_DATE", &S::END_DATE);
        // A time zone number of 0 is written as NULL.
        t.integer("TIME_ZONE_NUM", &S::TIME_ZONE_NUM).nullIf(0);
        t.boolean("DAYLIGHT_SAVING", &S::DAYLIGHT_SAVING);
        return t;
    }();
    return table;
}

const QString &dayDateFormat()
{
    static const QString format = [] {
        // The locale's short date format, for example "d/M/yy", gets a weekday prefix ("ddd
        // d/M/yy") unless it already shows the weekday.
        QString f = QLocale().dateFormat(QLocale::ShortFormat);
        if (!f.contains(QLatin1String("ddd")))
            f.prepend(QLatin1String("ddd "));
        return f;
    }();
    return format;
}

const QString &shortTimeFormat()
{
    static const QString format = [] {
        QString f = QLocale().timeFormat(QLocale::ShortFormat);
        // Seconds are dropped, so "HH:mm:ss" becomes "HH:mm".
        f.remove(QLatin1String(":ss"), Qt::CaseInsensitive);
        return f;
    }();
    return format;
}

const QString &dayDateTimeFormat()
{
    // All three formats are computed once, so a later change of the default locale does not reach
    // them.
    static const QString format = dayDateFormat() + QLatin1Char(' ') + shortTimeFormat();
    return format;
}

int utcOffsetMinutes(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    // An invalid date-time counts as offset 0.
    return dateTime.offsetFromUtc() / 60;
}

void TCourseTimeslot::setNewDefaults()
{
    TIMESLOT_SEQ = 1;
    TIMESLOT_TYPE = tsSpecificDate;
    START_DATE = QDate::currentDate();
    DAY_OF_WEEK = 1;
    START_TIME_FROM = QTime(9, 0);
    START_TIME_TO = QTime(11, 0);
    END_DATE = START_DATE;
    TIME_ZONE_NUM = 0;
    DAYLIGHT_SAVING = false;
}

QString TCourseTimeslot::validate() const
{
    // The first failed check gives the message. An empty string means the slot is valid.
    if (TIMESLOT_TYPE == tsSpecificDate) {
        if (START_DATE.isNull())
            return tr("You have not selected a specific date.");
    } else if (TIMESLOT_TYPE == tsDateRange) {
        if (START_DATE.isNull())
            return tr("You have not selected a start date.");
        if (END_DATE.isNull())
            return tr("You have not selected an end date.");
        if (END_DATE < START_DATE)
            return tr("End date must be after start date.");
    } else if (TIMESLOT_TYPE == tsDayOfWeek) {
        if (DAY_OF_WEEK < 1 || DAY_OF_WEEK > 7)
            return tr("You have not selected a day of the week.");
    }
    // A null start time means "any time", so no time checks apply and the end time is not
    // examined.
    if (START_TIME_FROM.isNull())
        return QString();
    if (!START_TIME_FROM.isValid())
        return tr("You have not selected a start time.");
    if (START_TIME_TO.isNull() || !START_TIME_TO.isValid())
        return tr("You have not selected an end time.");
    // Equal start and end times are accepted.
    if (START_TIME_TO < START_TIME_FROM)
        return tr("End time must be after start time.");
    return QString();
}

QString TCourseTimeslot::dateText() const
{
    if (TIMESLOT_TYPE == tsDateRange)
        return tr("Date Range - %1 to %2")
            .arg(QLocale().toString(START_DATE, dayDateFormat()), QLocale().toString(END_DATE, dayDateFormat()));
    if (TIMESLOT_TYPE == tsSpecificDate)
        return tr("Specific Date - %1").arg(QLocale().toString(START_DATE, dayDateFormat()));
    return QString();
}

QString TCourseTimeslot::startTimeText() const
{
    if (START_TIME_FROM.isNull())
        return tr("Any time");
    return QLocale().toString(START_TIME_FROM, shortTimeFormat());
}

QString TCourseTimeslot::endTimeText() const
{
    if (START_TIME_FROM.isNull())
        return QString();
    return QLocale().toString(START_TIME_TO, shortTimeFormat());
}

int TCourseTimeslot::startOffsetMinutes(const QTimeZone &zone) const
{
    if (START_DATE.isNull())
        return 0;
    // Without a start time, midnight of the start date is used to find the zone's offset on that
    // day.
    const QTime time = START_TIME_FROM.isNull() ? QTime(0, 0) : START_TIME_FROM;
    return utcOffsetMinutes(QDateTime(START_DATE, time, zone));
}

void TCourseTimeslot::nextWindow(const QDateTime &moment, QDateTime &start, QDateTime &end, bool &spansDays) const
{
    // The moment's own offset, whether or not the timeslot has a start date: a day-of-week timeslot
    // has none, and taking 0 then would shift its window by the local offset.
    const int localOffset = utcOffsetMinutes(moment);
    // The zone's offset is looked up with the moment's local offset as an extra input.
    const int zoneOffset = TTimeZoneList::instance().utcOffsetMinutes(TIME_ZONE_NUM, DAYLIGHT_SAVING, localOffset);
    const int difference = localOffset - zoneOffset;
    // With a local offset of +60 and a zone offset of 0, difference is 60. A local 10:00 becomes
    // 09:00 in the zone, and today and now are taken there.
    const QDateTime zoneMoment = difference != 0 ? moment.addSecs(-60LL * difference) : moment;
    const QDate today = zoneMoment.date();
    const QTime now = zoneMoment.time();

    start = QDateTime();
    end = QDateTime();
    spansDays = false;

    // The end minute counts as open: with an end time of 11:00, 11:00:59 is not yet past, but
    // 11:01:00 is.
    const bool notPastEnd = START_TIME_TO.isNull() || !(now > START_TIME_TO.addSecs(59));
    QDate windowStart;
    QDate windowEnd;
    if (TIMESLOT_TYPE == tsSpecificDate) {
        // A specific date stays open until its end time on that day passes, and is gone on any
        // later day.
        if (today < START_DATE || (today == START_DATE && notPastEnd))
            windowStart = windowEnd = START_DATE;
    } else if (TIMESLOT_TYPE == tsDateRange) {
        // Past END_DATE there is no window. Before START_DATE the window opens on START_DATE, on a
        // day whose end has passed it moves to tomorrow, and on END_DATE itself after the end time
        // it closes.
        if (!(today > END_DATE)) {
            if (today < START_DATE)
                windowStart = START_DATE;
            else if (notPastEnd)
                windowStart = today;
            else if (today < END_DATE)
                windowStart = today.addDays(1);
            if (windowStart.isValid()) {
                // A range with an end time in a foreign numbered zone yields a one-day window.
                // Otherwise the window runs to END_DATE, and it spans days when that is later and
                // an end time is set.
                if (!START_TIME_TO.isNull() && difference != 0 && TIME_ZONE_NUM != 0) {
                    windowEnd = windowStart;
                } else {
                    windowEnd = END_DATE;
                    spansDays = windowStart < END_DATE && !START_TIME_TO.isNull();
                }
            }
        }
    } else {
        // With DAY_OF_WEEK 1 on a Wednesday (3), k is -2, so the window is five days ahead, next
        // Monday. On the same weekday after the end time it is seven days ahead.
        const int k = DAY_OF_WEEK - today.dayOfWeek();
        if (k == 0)
            windowStart = notPastEnd ? today : today.addDays(7);
        else if (k > 0)
            windowStart = today.addDays(k);
        else
            windowStart = today.addDays(k + 7);
        windowEnd = windowStart;
    }
    if (!windowStart.isValid()) {
        spansDays = false;
        return;
    }
    // A missing start time opens at midnight. A missing end time closes at 23:59:59, and a set end
    // time is extended by 59 seconds to include its whole minute.
    start = QDateTime(windowStart, START_TIME_FROM.isNull() ? QTime(0, 0, 0) : START_TIME_FROM);
    end = QDateTime(windowEnd, START_TIME_TO.isNull() ? QTime(23, 59, 59) : START_TIME_TO.addSecs(59));
    if (difference != 0) {
        // Adding the difference converts the zone-time window back to the moment's local time,
        // undoing the earlier shift.
        start = start.addSecs(60LL * difference);
        end = end.addSecs(60LL * difference);
    }
}

bool TCourseTimeslot::operator==(const TCourseTimeslot &o) const
{
    return COURSE_NUM == o.COURSE_NUM && TIMESLOT_SEQ == o.TIMESLOT_SEQ && TIMESLOT_TYPE == o.TIMESLOT_TYPE
           && DAY_OF_WEEK == o.DAY_OF_WEEK && START_DATE == o.START_DATE && START_TIME_FROM == o.START_TIME_FROM
           && START_TIME_TO == o.START_TIME_TO && END_DATE == o.END_DATE && TIME_ZONE_NUM == o.TIME_ZONE_NUM
           && DAYLIGHT_SAVING == o.DAYLIGHT_SAVING;
}

bool TCourseTimeslotList::availability(const TCourseTimeslotList &list, const QDateTime &moment, QDateTime &start,
                                       QDateTime &end, bool &spansDays)
{
    start = QDateTime();
    end = QDateTime();
    spansDays = false;
    // An empty list has no restriction. It is available, with start and end left invalid.
    if (list.isEmpty())
        return true;
    bool kept = false;
    for (const TCourseTimeslot &slot : list) {
        QDateTime s, e;
        bool spans = false;
        slot.nextWindow(moment, s, e, spans);
        if (!s.isValid() || !e.isValid())
            continue;
        // The window with the earliest start wins. Slots with no coming window are skipped.
        if (!kept || s < start) {
            kept = true;
            start = s;
            end = e;
            spansDays = spans;
        }
    }
    if (!kept || moment < start)
        return false;
    // The moment is available only when it lies between the kept start and end, both ends
    // included.
    return !(moment > end);
}

bool TCourseTimeslotList::isAvailableNow(const TCourseTimeslotList &list)
{
    QDateTime start, end;
    bool spans = false;
    return availability(list, QDateTime::currentDateTime(), start, end, spans);
}

QString TCourseTimeslotList::availabilityText(const TCourseTimeslotList &list, const QDateTime &moment, bool *available)
{
    // An empty list returns before availability is called, so the start and end are never needed
    // here.
    if (list.isEmpty()) {
        if (available)
            *available = true;
        return tr("Always available.");
    }
    QDateTime start, end;
    bool spans = false;
    const bool now = availability(list, moment, start, end, spans);
    if (available)
        *available = now;
    const QLocale locale;
    auto day = [&](const QDateTime &dt) { return locale.toString(dt.date(), dayDateFormat()); };
    auto time = [&](const QDateTime &dt) { return locale.toString(dt.time(), shortTimeFormat()); };
    if (now) {
        // The first message that fits is used. Closing today gives only the end time, and a
        // multi-day span with daily times names both dates and both times.
        if (end.date() == moment.date())
            return tr("Available until %1 today.").arg(time(end));
        if (spans)
            return tr("Available now between dates %1 and %2 and between times %3 and %4.")
                .arg(day(start), day(end), time(start), time(end));
        return tr("Available until %1 %2.").arg(day(end), time(end));
    }
    // When no slot has a coming window, start stays invalid and the slot is reported as no longer
    // available.
    if (!start.isValid())
        return tr("No longer available.");
    if (start.date() == end.date())
        return tr("Will be available on %1 between %2 and %3.").arg(day(start), time(start), time(end));
    if (spans)
        return tr("Will be available between dates %1 and %2 and times %3 and %4.")
            .arg(day(start), day(end), time(start), time(end));
    return tr("Will be available between %1 %2 and %3 %4.").arg(day(start), time(start), day(end), time(end));
}

QString TCourseTimeslotList::availabilityText(const TCourseTimeslotList &list, bool *available)
{
    return availabilityText(list, QDateTime::currentDateTime(), available);
}
