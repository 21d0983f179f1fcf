#pragma once
// Time zones: the G_TIME_ZONE reference rows, in one process-wide list.
#include "core/inttext.h"
#include "core/taskresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TTimeZone
{
public:
    qint32 TIME_ZONE_NUM = 0;
    QString TIME_ZONE_NAME;   // shown
    QString storedName;
    qint32 UTC_OFFSET_MINS = 0;
    qint32 DAYLIGHT_OFFSET_MINS = 0;
};

class TTimeZoneList
{
public:
    TTimeZoneList() = default;
    ~TTimeZoneList();
    TTimeZoneList(const TTimeZoneList &) = delete;
    TTimeZoneList &operator=(const TTimeZoneList &) = delete;

    static TTimeZoneList &instance();

    // Reads every zone; the names are translated at once, so a program that starts in another
    // language shows them translated without waiting for a change of language.
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void clear();

    TTimeZone *find(int zoneNumber) const;
    int indexOf(int zoneNumber) const;
    int utcOffsetMinutes(int zoneNumber, bool daylightSaving, int fallbackMinutes) const;
    TIntTextList displayNames() const;

    int count() const { return m_zones.size(); }
    TTimeZone *at(int i) const { return m_zones.at(i); }

private:
    QList<TTimeZone *> m_zones;
};

// "+05:30", "-03:30", "-00:30".
QString utcOffsetText(int minutes);
