// Time zones, course timeslots and availability, date ranges and lessons.
#include "records/curriculum/coursetimeslot.h"
#include "records/curriculum/daterange.h"
#include "records/curriculum/lesson.h"
#include "records/curriculum/timezone.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>

#include <time.h>

using velnor::test::TestDatabase;

// Registers the timeslot list type with Qt's meta-type system so that availability_data can
// declare it as a QTest column and availability can read it back with QFETCH.
Q_DECLARE_METATYPE(TCourseTimeslotList)

namespace {
// 2026-03-10 is a Tuesday.
const QDate kTuesday(2026, 3, 10);

// Sets TZ and then calls tzset so that the C library's local-time conversions in this process use
// the new zone from the next call on. Tests that switch zones switch back to "UTC", because the
// other tests compare plain local QDateTimes as if they were UTC.
void setProcessTimeZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Builds expected strings the same way the displayed times are produced, using the default locale
// with shortTimeFormat(). The expected text therefore matches whatever locale the test run uses.
QString shortTime(const QTime &time)
{
    return QLocale().toString(time, shortTimeFormat());
}

QString dayDate(const QDate &date)
{
    return QLocale().toString(date, dayDateFormat());
}

// Fills only the fields that validation and availability read. As the row names in validation_data
// show, type 0 is a specific date that uses START_DATE only, type 1 is a date range and type 2 is
// a day of the week. The day argument defaults to 1.
TCourseTimeslot slot(int type, const QDate &start, const QDate &end, const QTime &from, const QTime &to, int day = 1)
{
    TCourseTimeslot s;
    s.TIMESLOT_TYPE = type;
    s.START_DATE = start;
    s.END_DATE = end;
    s.START_TIME_FROM = from;
    s.START_TIME_TO = to;
    s.DAY_OF_WEEK = day;
    return s;
}
} // namespace

// Checks how offsets are formatted as text, the zone list loaded from G_TIME_ZONE, and the offsets
// stored for zones whose values are not whole hours or that use daylight saving.
class TimeZoneTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
    }

    // Each offset in minutes becomes a sign, two-digit hours and two-digit minutes. The row -30
    // shows that the sign is kept when the hour part is zero, giving "-00:30". The row 765 is 12 h
    // 45 min, giving "+12:45".
    void offsetText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "+00:00";
        QTest::newRow("330") << 330 << "+05:30";
        QTest::newRow("-210") << -210 << "-03:30";
        QTest::newRow("-30") << -30 << "-00:30";
        QTest::newRow("765") << 765 << "+12:45";
    }
    void offsetText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(utcOffsetText(minutes), text);
    }

    void loadAndLookUp()
    {
        TTaskResult result;
        TTimeZoneList list;
        VERIFY_OK(result, list.load(result, db));
        // The table is expected to hold more than 40 zones. The loop after this line proves the
        // list is in ascending UTC_OFFSET_MINS order, with equal offsets allowed.
        QVERIFY(list.count() > 40);
        for (int i = 1; i < list.count(); ++i)
            QVERIFY(list.at(i - 1)->UTC_OFFSET_MINS <= list.at(i)->UTC_OFFSET_MINS);
        // Because the list is sorted, the last entry has the largest offset. Looking its number up
        // again must return that same last index.
        const int eastern = list.at(list.count() - 1)->TIME_ZONE_NUM;
        QCOMPARE(list.indexOf(eastern), list.count() - 1);
        int newYork = 0;
        for (int i = 0; i < list.count(); ++i)
            if (list.at(i)->storedName.startsWith("Eastern Time"))
                newYork = list.at(i)->TIME_ZONE_NUM;
        QVERIFY(newYork > 0);
        // utcOffsetMinutes(zone, daylight, fallback) gives the standard offset of -300 without
        // daylight saving and -240 with it, which is 60 minutes added.
        QCOMPARE(list.utcOffsetMinutes(newYork, false, 7), -300);
        QCOMPARE(list.utcOffsetMinutes(newYork, true, 7), -240);
        // Zone number 0 and the unknown number 4242 both return the third argument, 7, unchanged,
        // and find gives null for the unknown one.
        QCOMPARE(list.utcOffsetMinutes(0, true, 7), 7);
        QCOMPARE(list.utcOffsetMinutes(4242, true, 7), 7);
        QVERIFY(!list.find(4242));
        const TIntTextList names = list.displayNames();
        // The display name is prefixed with the standard offset formatted as above, giving -300 →
        // "(UTC-05:00)", and never with the daylight offset.
        QCOMPARE(textOfValue(names, newYork), QString("(UTC-05:00) Eastern Time (US and Canada)"));
        // Loading twice leaves one copy of each zone.
        const int before = list.count();
        VERIFY_OK(result, list.load(result, db));
        QCOMPARE(list.count(), before);
    }

    // These rows read the table directly by exact name. They cover half-hour and quarter-hour
    // offsets (330, 345, -210, 570, 210, 765) as well as zones that have and lack a daylight
    // offset.
    void supplyingCorrectOffsets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("daylight");
        QTest::newRow("India") << "India (Kolkata, Mumbai, New Delhi)" << 330 << 0;
        QTest::newRow("Nepal") << "Kathmandu" << 345 << 0;
        QTest::newRow("Newfoundland") << "Newfoundland" << -210 << 60;
        QTest::newRow("Central Europe") << "Berlin, Paris, Rome, Madrid" << 60 << 60;
        QTest::newRow("Tokyo") << "Tokyo, Seoul" << 540 << 0;
        QTest::newRow("Adelaide") << "Adelaide" << 570 << 60;
        // Kazakhstan moved to UTC+5 in 2024; the UTC+6 zone names places still there.
        QTest::newRow("Dhaka") << "Dhaka, Bishkek" << 360 << 0;
        QTest::newRow("Karachi") << "Karachi, Tashkent" << 300 << 0;
        QTest::newRow("Tehran") << "Tehran" << 210 << 0;
        QTest::newRow("Chatham") << "Chatham Islands" << 765 << 60;
    }
    void supplyingCorrectOffsets()
    {
        QFETCH(QString, name);
        QFETCH(int, offset);
        QFETCH(int, daylight);
        QSqlQuery q(db);
        // The name must match exactly. If a row is renamed, q.next() fails on the next check
        // rather than the comparisons.
        QVERIFY(q.prepare("select UTC_OFFSET_MINS, DAYLIGHT_OFFSET_MINS from G_TIME_ZONE where TIME_ZONE_NAME = :n"));
        q.bindValue(":n", name);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), offset);
        QCOMPARE(q.value(1).toInt(), daylight);
    }
};
VELNOR_TEST_CLASS(TimeZoneTest);

// Checks timeslot validation, default values and texts, availability windows and texts, and how a
// timeslot's zone and daylight saving move its window relative to the computer's local time.
class TimeslotTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;
    int m_plusTwo = 0;     // a zone two hours ahead of UTC without daylight saving
    int m_plusTwoDst = 0;  // two hours ahead with one hour of daylight saving

private slots:
    // The process zone is set to UTC before anything else, so local QDateTimes here read as UTC.
    // The shared zone list is loaded once for the whole class, and zoneAheadOfTheComputer depends
    // on it to turn zone numbers into offsets.
    void initTestCase()
    {
        setProcessTimeZone("UTC");
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, TTimeZoneList::instance().load(result, db));
        // count() is used here to read the single integer the query returns, which is a zone
        // number rather than a row count. The check below requires both lookups to be positive.
        m_plusTwo = velnor::test::count(db, "select TIME_ZONE_NUM from G_TIME_ZONE where TIME_ZONE_NAME = 'Johannesburg, Harare'");
        m_plusTwoDst = velnor::test::count(db, "select TIME_ZONE_NUM from G_TIME_ZONE where TIME_ZONE_NAME = 'Athens, Helsinki, Kyiv'");
        QVERIFY(m_plusTwo > 0 && m_plusTwoDst > 0);
    }

    // localOffsetWithoutStartDate switches to Tokyo and restores UTC only on its last line. A
    // failed comparison returns early, so this reset keeps later classes in the process on UTC.
    void cleanupTestCase()
    {
        setProcessTimeZone("UTC");
    }

    // An empty message means the timeslot is valid, and otherwise validate() returns the first
    // problem it finds. A one-day range and equal start and end times both pass, so an end equal
    // to the start is accepted. Day 8 is out of range for a day-of-week slot, and a specific-date
    // slot ignores its null END_DATE.
    void validation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("message");
        const QTime t9(9, 0), t11(11, 0);
        QTest::newRow("specific date missing") << 0 << QDate() << QDate() << QTime() << QTime() << 1
                                               << "You have not selected a specific date.";
        QTest::newRow("range without start") << 1 << QDate() << kTuesday << QTime() << QTime() << 1
                                             << "You have not selected a start date.";
        QTest::newRow("range without end") << 1 << kTuesday << QDate() << QTime() << QTime() << 1
                                           << "You have not selected an end date.";
        QTest::newRow("range backwards") << 1 << kTuesday << kTuesday.addDays(-1) << QTime() << QTime() << 1
                                         << "End date must be after start date.";
        QTest::newRow("range of one day") << 1 << kTuesday << kTuesday << QTime() << QTime() << 1 << "";
        QTest::newRow("day 8") << 2 << QDate() << QDate() << QTime() << QTime() << 8
                               << "You have not selected a day of the week.";
        QTest::newRow("no times") << 0 << kTuesday << QDate() << QTime() << QTime() << 1 << "";
        QTest::newRow("start without end") << 0 << kTuesday << QDate() << t9 << QTime() << 1
                                           << "You have not selected an end time.";
        QTest::newRow("times backwards") << 0 << kTuesday << QDate() << t11 << t9 << 1
                                         << "End time must be after start time.";
        QTest::newRow("equal times") << 0 << kTuesday << QDate() << t9 << t9 << 1 << "";
    }
    void validation()
    {
        QFETCH(int, type);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(int, day);
        QFETCH(QString, message);
        QCOMPARE(slot(type, start, end, from, to, day).validate(), message);
    }

    // setNewDefaults keeps the caller's COURSE_NUM (5). It sets the sequence to 1, both dates to
    // today and the time window to 09:00–11:00.
    void defaultsAndTexts()
    {
        TCourseTimeslot s;
        s.COURSE_NUM = 5;
        s.setNewDefaults();
        QCOMPARE(s.COURSE_NUM, 5);
        QCOMPARE(s.TIMESLOT_SEQ, 1);
        QCOMPARE(s.START_DATE, QDate::currentDate());
        QCOMPARE(s.END_DATE, s.START_DATE);
        QCOMPARE(s.START_TIME_FROM, QTime(9, 0));
        QCOMPARE(s.START_TIME_TO, QTime(11, 0));
        QCOMPARE(s.startTimeText(), shortTime(QTime(9, 0)));
        // The short time format has no seconds. The day-date format contains "ddd", which in Qt
        // formats is the abbreviated weekday name, and the combined format is the date format plus
        // a space plus the time format.
        QVERIFY(!shortTimeFormat().contains(":ss"));
        QVERIFY(dayDateFormat().contains("ddd"));
        QCOMPARE(dayDateTimeFormat(), dayDateFormat() + " " + shortTimeFormat());
        QCOMPARE(s.dateText(), QString("Specific Date - %1").arg(dayDate(s.START_DATE)));
        // A null start time reads as "Any time", and the end-time text is then empty.
        s.START_TIME_FROM = QTime();
        QCOMPARE(s.startTimeText(), QString("Any time"));
        QCOMPARE(s.endTimeText(), QString());
        TCourseTimeslot copy = s;
        QVERIFY(copy == s);
        // The equality operator also compares DAYLIGHT_SAVING, so changing only that flag makes
        // the copies differ.
        copy.DAYLIGHT_SAVING = true;
        QVERIFY(copy != s);
    }

    // A window includes the whole minute of its end time. With 09:00–11:00 the slot is still open
    // at 11:00:59 and closed at 11:01. A slot with no times covers the whole day, from 00:00 to
    // 23:59:59.
    void availability_data()
    {
        QTest::addColumn<TCourseTimeslotList>("timeslots");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("text");
        const QTime t9(9, 0), t11(11, 0);
        // monday and friday are 9 and 13 March 2026, the weekdays around kTuesday.
        const QDate monday = kTuesday.addDays(-1), friday = kTuesday.addDays(3);
        QTest::newRow("no timeslots") << TCourseTimeslotList() << QDateTime(kTuesday, t9) << true
                                      << "Always available.";
        TCourseTimeslotList today;
        today << slot(0, kTuesday, QDate(), t9, t11);
        QTest::newRow("specific date at 11:00:59") << today << QDateTime(kTuesday, QTime(11, 0, 59)) << true
                                                   << QString("Available until %1 today.").arg(shortTime(t11));
        QTest::newRow("specific date at 11:01") << today << QDateTime(kTuesday, QTime(11, 1)) << false
                                                << "No longer available.";
        QTest::newRow("specific date ahead") << today << QDateTime(monday, QTime(15, 0)) << false
                                             << QString("Will be available on %1 between %2 and %3.")
                                                    .arg(dayDate(kTuesday), shortTime(t9), shortTime(t11));
        TCourseTimeslotList week;
        week << slot(1, monday, friday, t9, t11);
        // While inside the range, the text gives the current day (kTuesday) as the first date, not
        // the range's start date (monday).
        QTest::newRow("range on Tuesday at 10:00")
            << week << QDateTime(kTuesday, QTime(10, 0)) << true
            << QString("Available now between dates %1 and %2 and between times %3 and %4.")
                   .arg(dayDate(kTuesday), dayDate(friday), shortTime(t9), shortTime(t11));
        // At 15:00 Tuesday's window is over, so the next window begins on Wednesday (kTuesday +
        // 1). By Friday at 15:00 no window is left.
        QTest::newRow("range on Tuesday at 15:00")
            << week << QDateTime(kTuesday, QTime(15, 0)) << false
            << QString("Will be available between dates %1 and %2 and times %3 and %4.")
                   .arg(dayDate(kTuesday.addDays(1)), dayDate(friday), shortTime(t9), shortTime(t11));
        QTest::newRow("range on Friday at 15:00") << week << QDateTime(friday, QTime(15, 0)) << false
                                                  << "No longer available.";
        TCourseTimeslotList allDay;
        allDay << slot(1, monday, friday, QTime(), QTime());
        QTest::newRow("range without times") << allDay << QDateTime(kTuesday, QTime(10, 0)) << true
                                             << QString("Available until %1 %2.")
                                                    .arg(dayDate(friday), shortTime(QTime(23, 59, 59)));
        TCourseTimeslotList weekday;
        // With the Monday = 1 numbering used by QDate::dayOfWeek, DAY_OF_WEEK 2 is Tuesday. At
        // 12:00 today's 09:00–11:00 window has passed, so the next window is kTuesday + 7.
        weekday << slot(2, QDate(), QDate(), t9, t11, 2);
        QTest::newRow("weekday after its end") << weekday << QDateTime(kTuesday, QTime(12, 0)) << false
                                               << QString("Will be available on %1 between %2 and %3.")
                                                      .arg(dayDate(kTuesday.addDays(7)), shortTime(t9), shortTime(t11));
        TCourseTimeslotList thursday;
        // Day 4 is Thursday, which is kTuesday + 2, and having no times gives the whole-day
        // window.
        thursday << slot(2, QDate(), QDate(), QTime(), QTime(), 4);
        QTest::newRow("weekday without times") << thursday << QDateTime(kTuesday, QTime(12, 0)) << false
                                               << QString("Will be available on %1 between %2 and %3.")
                                                      .arg(dayDate(kTuesday.addDays(2)), shortTime(QTime(0, 0)),
                                                           shortTime(QTime(23, 59, 59)));
    }
    void availability()
    {
        QFETCH(TCourseTimeslotList, timeslots);
        QFETCH(QDateTime, moment);
        QFETCH(bool, available);
        QFETCH(QString, text);
        // now starts as the opposite of the expected value, so the comparison below proves that
        // availabilityText writes it and does not just leave it as it was.
        bool now = !available;
        QCOMPARE(TCourseTimeslotList::availabilityText(timeslots, moment, &now), text);
        QCOMPARE(now, available);
        QDateTime start, end;
        bool spans = false;
        // availability() must give the same answer as the flag set by the text function, for every
        // row.
        QCOMPARE(TCourseTimeslotList::availability(timeslots, moment, start, end, spans), available);
    }

    void windows()
    {
        const QTime t9(9, 0), t11(11, 0);
        QDateTime start, end;
        bool spans = false;
        // A range on Tuesday at 10:00 runs from Tuesday 09:00 to Friday 11:00:59, across days.
        slot(1, kTuesday.addDays(-1), kTuesday.addDays(3), t9, t11).nextWindow(QDateTime(kTuesday, QTime(10, 0)), start, end, spans);
        QCOMPARE(start, QDateTime(kTuesday, t9));
        // The end is 11:00:59 on Friday, the last day of the range, and not on the current day.
        QCOMPARE(end, QDateTime(kTuesday.addDays(3), QTime(11, 0, 59)));
        QVERIFY(spans);
        // Without times: the whole days, not across days.
        slot(1, kTuesday, kTuesday.addDays(2), QTime(), QTime()).nextWindow(QDateTime(kTuesday, QTime(10, 0)), start, end, spans);
        QCOMPARE(start, QDateTime(kTuesday, QTime(0, 0)));
        QCOMPARE(end, QDateTime(kTuesday.addDays(2), QTime(23, 59, 59)));
        QVERIFY(!spans);
        // Two windows with the same start: the first timeslot wins.
        TCourseTimeslotList two;
        two << slot(0, kTuesday, QDate(), t9, QTime(10, 0)) << slot(0, kTuesday, QDate(), t9, t11);
        // At 09:30 both slots are open and both windows start at 09:00. The first slot's end is
        // kept: 10:00:59 rather than 11:00:59.
        QVERIFY(TCourseTimeslotList::availability(two, QDateTime(kTuesday, QTime(9, 30)), start, end, spans));
        QCOMPARE(end, QDateTime(kTuesday, QTime(10, 0, 59)));
    }

    void zoneAheadOfTheComputer()
    {
        const QTime t9(9, 0), t11(11, 0);
        TCourseTimeslot s = slot(0, kTuesday, QDate(), t9, t11);
        s.TIME_ZONE_NUM = m_plusTwo;
        QDateTime start, end;
        bool spans = false;
        // 07:30 UTC is 09:30 in the zone: inside, and the window shows two hours earlier.
        s.nextWindow(QDateTime(kTuesday, QTime(7, 30)), start, end, spans);
        // The slot's 09:00–11:00 is in the +2 zone, so shown in the UTC process zone it becomes
        // 07:00–09:00:59.
        QCOMPARE(start, QDateTime(kTuesday, QTime(7, 0)));
        QCOMPARE(end, QDateTime(kTuesday, QTime(9, 0, 59)));
        TCourseTimeslotList list;
        list << s;
        QVERIFY(TCourseTimeslotList::availability(list, QDateTime(kTuesday, QTime(7, 30)), start, end, spans));
        // 09:30 UTC is 11:30 in the zone, which is past 11:00:59, so the slot is not available
        // then.
        QVERIFY(!TCourseTimeslotList::availability(list, QDateTime(kTuesday, QTime(9, 30)), start, end, spans));
        // With daylight saving the zone is three hours ahead.
        s.TIME_ZONE_NUM = m_plusTwoDst;
        s.DAYLIGHT_SAVING = true;
        // 06:30 UTC is 09:30 at +3. The window starts at 09:00 zone time, which is 06:00 here.
        s.nextWindow(QDateTime(kTuesday, QTime(6, 30)), start, end, spans);
        QCOMPARE(start, QDateTime(kTuesday, QTime(6, 0)));
    }

    void localOffsetWithoutStartDate()
    {
        // A day-of-week timeslot has no start date; in the local zone its window is the local hours,
        // wherever the computer is.
        setProcessTimeZone("Asia/Tokyo");
        TCourseTimeslot s = slot(2, QDate(), QDate(), QTime(9, 0), QTime(11, 0), 2);
        QDateTime start, end;
        bool spans = false;
        const QDateTime moment(kTuesday, QTime(8, 0));
        // The free utcOffsetMinutes gives the computer's own offset for that moment. Tokyo has no
        // daylight saving, so in March it is 540.
        QCOMPARE(utcOffsetMinutes(moment), 540);
        s.nextWindow(moment, start, end, spans);
        QCOMPARE(start, QDateTime(kTuesday, QTime(9, 0)));
        QCOMPARE(end, QDateTime(kTuesday, QTime(11, 0, 59)));
        setProcessTimeZone("UTC");
    }
};
VELNOR_TEST_CLASS(TimeslotTest);

// Checks the preset date ranges and their names and values, as well as ranges stored in
// G_DATE_RANGE and the menu built from presets and stored ranges.
class DateRangeTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
    }

    // All rows use Wednesday 11 March 2026 unless they give another date. Prior week (4) runs from
    // wednesday−9 (Monday 2 March) to wednesday−3 (Sunday 8 March). Prior two weeks (5) starts at
    // wednesday−16, which is Monday 23 February. Last 7 days (6) runs from today−7 through today.
    // Kinds 0, 12 and 13 set both dates to today.
    void presets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate monday(2026, 3, 9), sunday(2026, 3, 15), wednesday(2026, 3, 11);
        QTest::newRow("all") << 0 << wednesday << wednesday << wednesday;
        QTest::newRow("yesterday") << 2 << wednesday << wednesday.addDays(-1) << wednesday.addDays(-1);
        QTest::newRow("this week on Monday") << 3 << monday << monday << monday;
        QTest::newRow("this week on Sunday") << 3 << sunday << monday << sunday;
        QTest::newRow("prior week on Wednesday") << 4 << wednesday << wednesday.addDays(-9) << wednesday.addDays(-3);
        QTest::newRow("prior two weeks") << 5 << wednesday << wednesday.addDays(-16) << wednesday.addDays(-3);
        QTest::newRow("last 7 days") << 6 << wednesday << wednesday.addDays(-7) << wednesday;
        QTest::newRow("this month") << 8 << wednesday << QDate(2026, 3, 1) << wednesday;
        // In January the prior month wraps to December of the prior year. In a leap year, March's
        // prior month ends on 29 February.
        QTest::newRow("prior month in January") << 9 << QDate(2026, 1, 20) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("prior month after leap February") << 9 << QDate(2024, 3, 5) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("this year") << 10 << wednesday << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("prior year") << 11 << wednesday << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        QTest::newRow("custom") << 12 << wednesday << wednesday << wednesday;
        QTest::newRow("add date range") << 13 << wednesday << wednesday << wednesday;
    }
    void presets()
    {
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QDate f, t;
        dateRangePresetDates(kind, f, t, today);
        QCOMPARE(f, from);
        QCOMPARE(t, to);
    }

    void namesAndValues()
    {
        QDate f(2000, 1, 1), t(2000, 1, 2);
        // The dates are preset to 2000-01-01 and 2000-01-02. Kind 15 is not a preset, so the dates
        // come back unchanged.
        dateRangePresetDates(15, f, t);
        QCOMPARE(f, QDate(2000, 1, 1)); // kinds above 14 leave the dates
        QCOMPARE(dateRangePresetName(1), QString("Today"));
        QCOMPARE(dateRangePresetName(14), QString());
        const TIntTextList presets = dateRangePresetList();
        // The list has 13 entries ending with Custom. dateRangePresetName(14) is empty, so 14 has
        // no name.
        QCOMPARE(presets.size(), 13);
        QCOMPARE(presets.last().text, QString("Custom"));
        // Numbers below 1000 count as presets. Stored ranges take keys from 1000000 upward
        // (checked below), so the two sets never overlap.
        QVERIFY(isDateRangePreset(999));
        QVERIFY(!isDateRangePreset(1000));
        // A null action gives 12, the same value as the Custom entry.
        QCOMPARE(dateRangeActionValue(nullptr), 12);
    }

    void storedRanges()
    {
        TTaskResult result;
        TDateRange range;
        // A name made only of spaces is rejected just like an empty one.
        range.DATE_RANGE_NAME = "  ";
        QCOMPARE(range.validate(), QString("Each date range must have a name!"));
        QCOMPARE(TDateRange::nameLength(db), 50);
        TSqlQuery query(db);
        range.DATE_RANGE_NUM = query.getTableKey(result, "G_DATE_RANGE");
        QVERIFY(range.DATE_RANGE_NUM >= 1000000);
        range.DATE_RANGE_NAME = "Spring term";
        range.DATE_FROM = QDate(2026, 1, 5);
        range.DATE_TO = QDate(2026, 3, 27);
        range.newRecord = true;
        VERIFY_OK(result, range.save(result, query));
        // open is saved without a name or dates and without calling validate(). The query after
        // this shows save() stores NULLs for both rather than refusing the row.
        TDateRange open;
        open.DATE_RANGE_NUM = query.getTableKey(result, "G_DATE_RANGE");
        open.newRecord = true;
        VERIFY_OK(result, open.save(result, query));
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_DATE_RANGE where DATE_RANGE_NUM = %1 and "
                                                   "DATE_RANGE_NAME is null and DATE_FROM is null").arg(open.DATE_RANGE_NUM)),
                 1);

        TDateRangeList &list = TDateRangeList::instance();
        VERIFY_OK(result, list.load(result, db));
        // The two rows saved above are the only ranges in this test database.
        QCOMPARE(list.count(), 2);
        QDate f, t;
        list.datesOf(range.DATE_RANGE_NUM, f, t);
        QCOMPARE(f, range.DATE_FROM);
        QCOMPARE(t, range.DATE_TO);
        QCOMPARE(list.nameOf(range.DATE_RANGE_NUM), QString("Spring term"));
        // An unknown number gives an empty name, and datesOf leaves the caller's dates untouched.
        QCOMPARE(list.nameOf(4242424), QString());
        f = t = QDate(2001, 1, 1);
        list.datesOf(4242424, f, t);
        QCOMPARE(f, QDate(2001, 1, 1));
        // Entry 0 is renamed to upper case and Entry 1 keeps "Spring term". indexOfDuplicateName
        // finds index 1, so names are compared without regard to case.
        list.at(0)->DATE_RANGE_NAME = "SPRING TERM";
        QCOMPARE(list.indexOfDuplicateName(0), 1);

        QMenu menu;
        QObject receiver;
        // The receiver and its deleteLater slot only give the actions something to connect to; no
        // action is triggered here.
        list.fillMenu(&menu, &receiver, SLOT(deleteLater()));
        QList<QAction *> actions = menu.actions();
        QCOMPARE(actions.size(), 11 + 1 + 2 + 1 + 2);
        // The first action carries value 1 (Today), and the last is Custom with value 12.
        QCOMPARE(dateRangeActionValue(actions.at(0)), 1);
        QCOMPARE(dateRangeActionValue(actions.last()), 12);
        QCOMPARE(actions.last()->text(), QString("Custom"));
        // The list is the shared instance, so it is emptied to keep these ranges away from later
        // tests in the process.
        list.clear();
    }
};
VELNOR_TEST_CLASS(DateRangeTest);

// Checks the lesson list: its sort order, hidden lessons, display names with markup, and which
// stored file names it allows.
class LessonTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        // The supplied lessons are left out: the list below holds the rows written here.
        VERIFY_RUN(db, "DELETE FROM G_LESSON");
        VERIFY_RUN(db, "INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES "
                    "(1, 'The [[4]] Note', 'Quarter notes', 'values/quarter.html', 0)");
        VERIFY_RUN(db, "INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES "
                    "(2, 'accidentals', 'Sharps and flats', '../../etc/passwd', 1)");
        VERIFY_RUN(db, "INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_DESC, LESSON_FILENAME, HIDDEN) VALUES "
                    "(3, 'Beaming', '', '/tmp/x.html', 0)");
    }

    void loadAndName()
    {
        TTaskResult result;
        TLessonList list;
        VERIFY_OK(result, list.load(result, db));
        QCOMPARE(list.count(), 3);
        // The order "accidentals", "Beaming", "The [[4]] Note" shows the sort is by name without
        // regard to case. A plain code-point order would put "Beaming" and "The" first.
        QCOMPARE(list.at(0)->LESSON_NAME, QString("accidentals"));
        QCOMPARE(list.at(1)->LESSON_NAME, QString("Beaming"));
        // lessonNames includes hidden lesson 2 and keeps the raw "[[4]]" in lesson 1's name.
        QCOMPARE(list.lessonNames().size(), 3);
        QCOMPARE(textOfValue(list.lessonNames(), 1), QString("The [[4]] Note"));
        // With false the hidden lesson is dropped, leaving 2 entries, and the "[[…]]" markup is
        // removed from the displayed name. With true all 3 lessons are returned.
        const TIntTextList shown = list.displayNames(0, false);
        QCOMPARE(shown.size(), 2);
        QVERIFY(!textOfValue(shown, 1).contains("[["));
        QCOMPARE(list.displayNames(0, true).size(), 3);
        QVERIFY(list.find(2));
        QVERIFY(!list.find(9));
        // Loading a second time replaces the entries rather than adding to them.
        VERIFY_OK(result, list.load(result, db));
        QCOMPARE(list.count(), 3);
    }

    // Only a relative path that stays inside the lessons folder is returned as it is. A path that
    // climbs out with ".." or an absolute path gives an empty string.
    void pageFilesStayInTheLessonsFolder()
    {
        TTaskResult result;
        TLessonList list;
        VERIFY_OK(result, list.load(result, db));
        QCOMPARE(list.find(1)->safeFileName(), QString("values/quarter.html"));
        QCOMPARE(list.find(2)->safeFileName(), QString());
        QCOMPARE(list.find(3)->safeFileName(), QString());
    }
};
VELNOR_TEST_CLASS(LessonTest);


#include "tst_timeslots.moc"
