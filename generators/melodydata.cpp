/*
 * Reads the melody reference tables into the two process-wide lists and answers queries over them.
 * loadMelodyData clears both lists, makes them owning and reads the rhythms, then the note sets,
 * in one transaction. Note sets come from two queries: set rows first, then degree rows attached
 * to their sets by number. select, withDegrees and withinDegrees fill non-owning lists that point
 * into the loaded ones, so those stay valid only while the loaded lists keep their items. Column
 * mappings are built once, on first use, and matched to query columns by name.
 */
#include "generators/melodydata.h"

#include "core/random.h"
#include "core/taskresult.h"
#include "database/columntable.h"
#include "database/sqlquery.h"
#include "theory/timesig.h"

namespace melodydata_detail {

// Built on the first call and shared by every later load.
const TColumnTable<TMel_RhythmFragment> &rhythmColumns()
{
    static const TColumnTable<TMel_RhythmFragment> table = [] {
        using R = TMel_RhythmFragment;
        TColumnTable<R> t;
        t.key("MELODY_RHYTHM_NUM", &R::melodyRhythmNum);
        t.integer("RHYTHM_TYPE", &R::rhythmType);
        t.integer("RHYTHM_LEVEL", &R::rhythmLevel);
        t.text("RHYTHM", &R::rhythm);
        // A number the time-signature tables do not know reads as no time signature.
        t.integer("TIME_SIGNATURE", [](const R &r) { return TTimeSigData::instance().item(r.timeSig).timeSigNum; },
                  [](R &r, const int &v) { r.timeSig = TTimeSigData::instance().typeOfTimeSigNum(v); });
        t.boolean("TRIPLET_QUAVER", &R::tripletQuaver);
        t.boolean("REST", &R::rest);
        return t;
    }();
    return table;
}

// Row holders for the note-set queries, copied into TMel_NoteSet objects rather than read into
// them.
struct NoteSetRow {
    int noteSetNum = 0;
    int tonality = 0;
};

const TColumnTable<NoteSetRow> &noteSetColumns()
{
    static const TColumnTable<NoteSetRow> table = [] {
        TColumnTable<NoteSetRow> t;
        t.key("NOTESET_NUM", &NoteSetRow::noteSetNum);
        t.integer("TONALITY_NUM", &NoteSetRow::tonality);
        return t;
    }();
    return table;
}

struct DegreeRow {
    int noteSetNum = 0;
    int octave = 0;
    int degree = 0;
};

const TColumnTable<DegreeRow> &degreeColumns()
{
    static const TColumnTable<DegreeRow> table = [] {
        TColumnTable<DegreeRow> t;
        t.key("NOTESET_NUM", &DegreeRow::noteSetNum);
        t.integer("OCTAVE", &DegreeRow::octave);
        t.integer("SCA_DEG", &DegreeRow::degree);
        return t;
    }();
    return table;
}

} // namespace melodydata_detail

using namespace melodydata_detail;

// Created non-owning; loadMelodyData makes it owning before filling it.
TMel_RhythmList &melodyRhythms()
{
    static TMel_RhythmList list(false);
    return list;
}

TMel_NoteSetList &melodyNoteSets()
{
    static TMel_NoteSetList list(false);
    return list;
}

void TMel_RhythmList::select(const TMel_RhythmList &source, TMel_RhythmList &target, int type, int level,
                             TTimeSig timeSig, bool allowTripletQuavers, bool allowRests)
{
    // Made non-owning, so the target shares fragments with `source` and deletes none of them.
    target.clearAndRefer();
    for (TMel_RhythmFragment *f : source.items) {
        if (f->rhythmType != type || f->rhythmLevel != level || f->timeSig != timeSig)
            continue;
        if ((f->rest && !allowRests) || (f->tripletQuaver && !allowTripletQuavers))
            continue;
        target.append(f);
    }
}

TMel_NoteSet *TMel_NoteSetList::find(int noteSetNum) const
{
    for (TMel_NoteSet *s : items)
        if (s->noteSetNum == noteSetNum)
            return s;
    return nullptr;
}

int TMel_NoteSetList::randomNoteSetNum() const
{
    if (items.isEmpty())
        return -1;
    return items.at(randomInt(items.size()))->noteSetNum;
}

void TMel_NoteSetList::withDegrees(const TMel_NoteSetList &source, TMel_NoteSetList &target, int tonality,
                                   const QList<int> &numbers)
{
    target.clearAndRefer();
    for (TMel_NoteSet *s : source.items)
        if (s->tonality == tonality && s->degrees.sameDegrees(numbers))
            target.append(s);
}

void TMel_NoteSetList::withinDegrees(const TMel_NoteSetList &source, TMel_NoteSetList &target, int tonality,
                                     const QList<int> &numbers)
{
    target.clearAndRefer();
    for (TMel_NoteSet *s : source.items)
        if (s->tonality == tonality && s->degrees.degreesWithin(numbers))
            target.append(s);
}

// Adds to `rowCount` without resetting it. A failed query returns its message before any fragment
// is appended.
QStringList loadMelodyRhythms(const QSqlDatabase &connection, TMel_RhythmList &target, int &rowCount)
{
    TTaskResult result;
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM c_melody_rhythm cmr ORDER BY cmr.melody_rhythm_num")))
        return QStringList(result.message);
    const auto &columns = rhythmColumns();
    const auto positions = columns.positions(query.record());
    while (query.next()) {
        auto *fragment = new TMel_RhythmFragment;
        columns.read(query, positions, *fragment);
        target.append(fragment);
        ++rowCount;
    }
    return QStringList();
}

QString loadMelodyNoteSets(const QSqlDatabase &connection, TMel_NoteSetList &target, int &rowCount)
{
    TTaskResult result;
    TSqlQuery query(connection);
    // The set rows must be read first so the degree rows below can be attached to them.
    if (!query.execSql(result, QStringLiteral("SELECT * from c_melody_noteset order by noteset_num")))
        return result.message;
    {
        const auto &columns = noteSetColumns();
        const auto positions = columns.positions(query.record());
        while (query.next()) {
            NoteSetRow row;
            columns.read(query, positions, row);
            auto *set = new TMel_NoteSet;
            set->noteSetNum = row.noteSetNum;
            set->tonality = row.tonality;
            target.append(set);
            ++rowCount;
        }
    }
    if (!query.execSql(result, QStringLiteral("select * from c_melody_noteset_scadeg order by noteset_num, octave, sca_deg")))
        return result.message;
    const auto &columns = degreeColumns();
    const auto positions = columns.positions(query.record());
    // The degree rows come sorted by set number, so the set is looked up only when the number
    // changes; find still handles rows out of order.
    TMel_NoteSet *current = nullptr;
    while (query.next()) {
        DegreeRow row;
        columns.read(query, positions, row);
        if (!current || current->noteSetNum != row.noteSetNum) {
            current = target.find(row.noteSetNum);
            // Degrees of a set that c_melody_noteset lacks make a major set of their own.
            if (!current) {
                current = new TMel_NoteSet;
                current->noteSetNum = row.noteSetNum;
                current->tonality = TTonalityClass::tonMajor;
                target.append(current);
            }
        }
        // Harmonic-minor sets raise the seventh degree (accidental 1); all other degrees are
        // natural.
        const int accidental = (current->tonality == TTonalityClass::tonHarmonicMinor && row.degree == 7) ? 1 : 0;
        auto *degree = new TMel_ScaDeg(row.degree, accidental, row.octave);
        // The set's text grows by a space and each degree's text, in query order.
        current->text += QLatin1Char(' ') + degree->text();
        current->degrees.append(degree);
        ++rowCount;
    }
    // A set with no degree rows is reported by number. For example, sets 3 and 8 give " 3 8".
    QString missing;
    for (const TMel_NoteSet *set : target.items)
        if (set->degrees.isEmpty())
            missing += QStringLiteral(" %1").arg(set->noteSetNum);
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("The following note sets do not have any scale degrees: ") + missing;
}

QStringList loadMelodyData(const QSqlDatabase &connection, int &rowCount)
{
    // Reset here only; both loaders add to it.
    rowCount = 0;
    // One transaction for the three reads instead of one per statement.
    TTransaction transaction(connection);
    TMel_RhythmList &rhythms = melodyRhythms();
    rhythms.clear();
    rhythms.owning = true;
    // A rhythm failure does not stop the note sets from being read; all messages are collected.
    QStringList errors = loadMelodyRhythms(connection, rhythms, rowCount);
    TMel_NoteSetList &sets = melodyNoteSets();
    sets.clear();
    sets.owning = true;
    const QString setError = loadMelodyNoteSets(connection, sets, rowCount);
    if (!setError.isEmpty())
        errors << setError;
    return errors;
}

// For example 3/4 gives "M." and 6/8 "C.C."; any other time signature gives an empty text.
QString wholeBarRhythm(TTimeSig timeSig)
{
    switch (timeSig) {
    case TTimeSigClass::ts24: return QStringLiteral("M");
    case TTimeSigClass::ts34: return QStringLiteral("M.");
    case TTimeSigClass::ts44: return QStringLiteral("W");
    case TTimeSigClass::ts38: return QStringLiteral("C.");
    case TTimeSigClass::ts68: return QStringLiteral("C.C.");
    case TTimeSigClass::ts98: return QStringLiteral("C.C.C.");
    case TTimeSigClass::ts128: return QStringLiteral("C.C.C.C.");
    default: return QString();
    }
}
