/*
 * Keeps the time zones read from G_TIME_ZONE in one process-wide list of owned TTimeZone objects,
 * ordered by UTC offset and then by shown name. load() empties the list, reads every row through a
 * column table and then calls translate(). translate() fills the shown names from the stored ones
 * and sorts the list again, so it can be called again after a change of language. Lookups by zone
 * number scan the list one entry at a time, and the offset and display helpers build on find().
 */
#include "records/curriculum/timezone.h"

#include "database/translationcontext.h"
#include "database/columntable.h"
#include "database/dbtranslate.h"
#include "database/sqlquery.h"

#include <QSqlRecord>
#include <algorithm>

TTimeZoneList::~TTimeZoneList()
{
    // The list owns its zones, so they are deleted here rather than left to QList.
    clear();
}

TTimeZoneList &TTimeZoneList::instance()
{
    static TTimeZoneList list;
    return list;
}

void TTimeZoneList::clear()
{
    // Deletes the zones before the pointers are dropped, so nothing is left pointing at freed
    // objects.
    qDeleteAll(m_zones);
    m_zones.clear();
}

bool TTimeZoneList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_TIME_ZONE order by UTC_OFFSET_MINS, upper(TIME_ZONE_NAME)")))
        return false;
    static const TColumnTable<TTimeZone> columns = [] {
        TColumnTable<TTimeZone> t;
        t.key("TIME_ZONE_NUM", &TTimeZone::TIME_ZONE_NUM);
        t.text("TIME_ZONE_NAME", &TTimeZone::TIME_ZONE_NAME).stored(&TTimeZone::storedName);
        t.integer("UTC_OFFSET_MINS", &TTimeZone::UTC_OFFSET_MINS);
        t.integer("DAYLIGHT_OFFSET_MINS", &TTimeZone::DAYLIGHT_OFFSET_MINS);
        return t;
    }();
    // Column positions are looked up once from the result's record, not again for each row.
    const TColumnTable<TTimeZone>::Positions positions = columns.positions(query.record());
    while (query.next()) {
        auto *zone = new TTimeZone;
        columns.read(query, positions, *zone);
        m_zones.append(zone);
    }
    translate();
    return true;
}

void TTimeZoneList::translate()
{
    // A negative context index means no translations exist for the names, so the stored names are
    // shown as they are.
    static const int context = translationContextIndex("g_time_zone.time_zone_name");
    for (TTimeZone *zone : qAsConst(m_zones))
        zone->TIME_ZONE_NAME = context >= 0 ? translateDatabaseText(context, zone->storedName) : zone->storedName;
    // The query sorted by the stored names, and a translation can change that order. A stable sort
    // keeps zones with equal offsets and equal names in the order they already had.
    std::stable_sort(m_zones.begin(), m_zones.end(), [](const TTimeZone *a, const TTimeZone *b) {
        if (a->UTC_OFFSET_MINS != b->UTC_OFFSET_MINS)
            return a->UTC_OFFSET_MINS < b->UTC_OFFSET_MINS;
        return a->TIME_ZONE_NAME.compare(b->TIME_ZONE_NAME, Qt::CaseInsensitive) < 0;
    });
}

TTimeZone *TTimeZoneList::find(int zoneNumber) const
{
    const int i = indexOf(zoneNumber);
    return i < 0 ? nullptr : m_zones.at(i);
}

int TTimeZoneList::indexOf(int zoneNumber) const
{
    for (int i = 0; i < m_zones.size(); ++i)
        if (m_zones.at(i)->TIME_ZONE_NUM == zoneNumber)
            return i;
    return -1;
}

int TTimeZoneList::utcOffsetMinutes(int zoneNumber, bool daylightSaving, int fallbackMinutes) const
{
    // Zone numbers of zero or below stand for no zone. Like an unknown number, they give the
    // caller's fallback.
    if (zoneNumber <= 0)
        return fallbackMinutes;
    const TTimeZone *zone = find(zoneNumber);
    if (!zone)
        return fallbackMinutes;
    // For example, 330 standard minutes with 60 daylight minutes give 390 when daylight saving
    // applies and 330 when it does not.
    return zone->UTC_OFFSET_MINS + (daylightSaving ? zone->DAYLIGHT_OFFSET_MINS : 0);
}

TIntTextList TTimeZoneList::displayNames() const
{
    TIntTextList names(m_zones.size());
    for (const TTimeZone *zone : m_zones)
        names.append(TIntText(zone->TIME_ZONE_NUM, QStringLiteral("(UTC%1) %2")
                                                       .arg(utcOffsetText(zone->UTC_OFFSET_MINS), zone->TIME_ZONE_NAME)));
    return names;
}

QString utcOffsetText(int minutes)
{
    // Splits the magnitude so that the sign is written only once. For example, -210 gives "-03:30"
    // and -30 gives "-00:30".
    const int magnitude = qAbs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}
