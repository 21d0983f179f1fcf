/*
 * Loads melodic interval records from C_INTREC_MEL_INTERVALS into a list, deriving each record's
 * interval name from its semitone count, and draws random records that match an interval,
 * direction, start flag and tonality. After loading, each record's two scale degrees become
 * pitches in a default major or minor key. The interval between those pitches is compared with the
 * stored one, and each disagreeing row becomes a line of the returned text.
 */
#include "generators/melodicinterval.h"

#include "core/random.h"
#include "core/taskresult.h"
#include "database/columntable.h"
#include "database/sqlquery.h"
#include "theory/interval.h"

namespace melodicinterval_detail {

const TColumnTable<TMel_MelInterval> &intervalColumns()
{
    static const TColumnTable<TMel_MelInterval> table = [] {
        using R = TMel_MelInterval;
        TColumnTable<R> t;
        // The setter also derives interval from the semitone count, so the two always agree after
        // reading.
        t.integer("INTERVAL", [](const R &r) { return r.semitones; },
                  [](R &r, const int &v) {
                      r.semitones = v;
                      r.interval = intervalFromSemitones(v);
                  });
        t.boolean("START_MEL", &R::startMel);
        // MAJOR true gives tonMajor; false gives tonHarmonicMinor.
        t.boolean("MAJOR", [](const R &r) { return r.tonality == TTonalityClass::tonMajor; },
                  [](R &r, const bool &v) { r.tonality = v ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor; });
        // UP true gives direction 0; false gives direction 1.
        t.boolean("UP", [](const R &r) { return r.direction == 0; }, [](R &r, const bool &v) { r.direction = v ? 0 : 1; });
        t.integer("NOTE1_SCADEG", [](const R &r) { return r.note1.scaleDegree; },
                  [](R &r, const int &v) { r.note1.scaleDegree = v; });
        t.integer("NOTE1_OCTAVE", [](const R &r) { return r.note1.octave; }, [](R &r, const int &v) { r.note1.octave = v; });
        t.integer("NOTE2_SCADEG", [](const R &r) { return r.note2.scaleDegree; },
                  [](R &r, const int &v) { r.note2.scaleDegree = v; });
        t.integer("NOTE2_OCTAVE", [](const R &r) { return r.note2.octave; }, [](R &r, const int &v) { r.note2.octave = v; });
        return t;
    }();
    return table;
}

} // namespace melodicinterval_detail

using namespace melodicinterval_detail;

// One process-wide owning list, created on the first call.
TMel_MelIntervalList &melodyIntervals()
{
    static TMel_MelIntervalList list(true);
    return list;
}

TMel_MelInterval *TMel_MelIntervalList::randomMatch(TIntervalName interval, int direction, bool startMel,
                                                    int tonality) const
{
    // Collects every record that matches all four values, then picks one by index through
    // randomInt, or returns null when none match.
    QList<TMel_MelInterval *> matches;
    for (TMel_MelInterval *m : items)
        if (m->interval == interval && m->direction == direction && m->startMel == startMel && m->tonality == tonality)
            matches << m;
    if (matches.isEmpty())
        return nullptr;
    return matches.at(randomInt(matches.size()));
}

// On a query error the list stays empty, rowCount stays 0, and the query's message is returned
// instead of check text.
QString loadMelodyIntervals(TMel_MelIntervalList &list, const QSqlDatabase &connection, int &rowCount)
{
    list.clear();
    rowCount = 0;
    TTaskResult result;
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_INTREC_MEL_INTERVALS")))
        return result.message;
    const auto &table = intervalColumns();
    const auto positions = table.positions(query.record());
    while (query.next()) {
        auto *record = new TMel_MelInterval;
        table.read(query, positions, *record);
        list.append(record);
    }
    rowCount = list.count();
    QString text;
    for (const TMel_MelInterval *m : list) {
        const TKey key = m->tonality == TTonalityClass::tonMajor ? TKey::defaultMajor() : TKey::defaultMinor();
        const TPitch first(key.degreeNote(m->note1.scaleDegree), m->note1.octave);
        const TPitch second(key.degreeNote(m->note2.scaleDegree), m->note2.octave);
        // The interval is measured from the first note to the second for rising rows (direction
        // 0), and from the second to the first otherwise.
        TIntervalName computed = m->direction == 0 ? intervalBetween(first, second) : intervalBetween(second, first);
        // An augmented fourth and a diminished fifth both count as the tritone.
        if (intervalSemitones(computed) == intervalSemitones(TIntervalNameClass::intTritone))
            computed = TIntervalNameClass::intTritone;
        // Each mismatch adds one line giving the row's semitones and both notes' degree and
        // octave.
        if (computed != m->interval)
            text += QStringLiteral("dbInterval %1.  dbNote1 %2, %3.  dbNote2 %4, %5.\n")
                        .arg(m->semitones)
                        .arg(m->note1.scaleDegree)
                        .arg(m->note1.octave)
                        .arg(m->note2.scaleDegree)
                        .arg(m->note2.octave);
    }
    return text;
}
