#pragma once
// Course timeslots: when a course or test may be started (a specific date, a range of dates or a day
// of the week, each optionally limited to daily times, in the local time or a given time zone).
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QTimeZone>

template <typename R>
class TColumnTable;

class TCourseTimeslot
{
    Q_DECLARE_TR_FUNCTIONS(TCourseTimeslot)
public:
    enum Type { tsSpecificDate = 0, tsDateRange = 1, tsDayOfWeek = 2 };

    TCourseTimeslot() = default;

    void setNewDefaults();
    QString validate() const;
    QString dateText() const;
    QString startTimeText() const;
    QString endTimeText() const;
    void nextWindow(const QDateTime &moment, QDateTime &start, QDateTime &end, bool &spansDays) const;
    int startOffsetMinutes(const QTimeZone &zone) const;

    // The G_COURSE_TIMESLOT columns; the times of day are stored as today's date-times.
    static const TColumnTable<TCourseTimeslot> &columns();

    bool operator==(const TCourseTimeslot &o) const;
    bool operator!=(const TCourseTimeslot &o) const { return !(*this == o); }

    qint32 COURSE_NUM = 0;
    qint32 TIMESLOT_SEQ = 0;
    qint32 TIMESLOT_TYPE = tsSpecificDate;
    qint32 DAY_OF_WEEK = 1;
    QDate START_DATE;
    QTime START_TIME_FROM;
    QTime START_TIME_TO;
    QDate END_DATE;
    qint32 TIME_ZONE_NUM = 0;
    bool DAYLIGHT_SAVING = false;
};

class TCourseTimeslotList : public QList<TCourseTimeslot>
{
    Q_DECLARE_TR_FUNCTIONS(TCourseTimeslotList)
public:
    TCourseTimeslotList() = default;
    TCourseTimeslotList(const QList<TCourseTimeslot> &other) : QList<TCourseTimeslot>(other) {}

    static bool availability(const TCourseTimeslotList &list, const QDateTime &moment, QDateTime &start,
                             QDateTime &end, bool &spansDays);
    static bool isAvailableNow(const TCourseTimeslotList &list);
    static QString availabilityText(const TCourseTimeslotList &list, const QDateTime &moment,
                                    bool *available = nullptr);
    static QString availabilityText(const TCourseTimeslotList &list, bool *available = nullptr);
};

// The display formats of dates and times: short formats, dates with the abbreviated day name, times
// without seconds; computed once per process.
const QString &dayDateFormat();
const QString &shortTimeFormat();
const QString &dayDateTimeFormat();

// The wall-clock reading minus UTC, in whole minutes; 0 for an invalid date-time.
int utcOffsetMinutes(const QDateTime &dateTime);
