/*
 * Rows of C_RHYTHM_FRAGMENT become TRhythmFragment records through a column table that maps each
 * column to a member. loadRhythmFragments empties the list and reads the rows in number order.
 * Each record derives its parsed notes and summary values, and the list is then sorted by note
 * values. Choice lists pair a fragment with its length for one meter and search or print their
 * fragments.
 */
#include "generators/rhythmfragment.h"

#include "database/columntable.h"
#include "database/sqlquery.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/rhythmletters.h"

#include <algorithm>

namespace rhythmfragment_detail {

// length() relies on this order: simple columns at 0 to 3, compound at 4 to 7, each in beat types
// 2, 4, 8, 16.
const char *const lengthColumns[8] = {"LENGTH_2_SIMP", "LENGTH_4_SIMP", "LENGTH_8_SIMP", "LENGTH_16_SIMP",
                                      "LENGTH_2_COMP", "LENGTH_4_COMP", "LENGTH_8_COMP", "LENGTH_16_COMP"};

const TColumnTable<TRhythmFragment> &fragmentColumns()
{
    // Built once on the first call, then shared by every load.
    static const TColumnTable<TRhythmFragment> table = [] {
        using R = TRhythmFragment;
        TColumnTable<R> t;
        t.key("RHYTHM_NUM", &R::number);
        t.text("RHYTHM", &R::rhythm);
        t.boolean("TIE", &R::tie);
        t.boolean("SYNCOPATED", &R::syncopated);
        // Each lambda captures its own i by value, so every LENGTH_ column reads and writes its
        // own slot of lengths.
        for (int i = 0; i < 8; ++i)
            t.integer(lengthColumns[i], [i](const R &r) { return r.lengths[i]; },
                      [i](R &r, const int &v) { r.lengths[i] = v; });
        t.text("DEFAULT_GROUPING", &R::defaultGrouping);
        return t;
    }();
    return table;
}

// Compares two ascending lists element by element; a proper beginning comes first.
int compareLists(const QList<int> &a, const QList<int> &b)
{
    // The first differing element decides. When one list begins the other, the shorter comes
    // first: [4, 8] before [4, 8, 16], but [4, 16] after [4, 8, 16].
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i)
        if (a.at(i) != b.at(i))
            return a.at(i) < b.at(i) ? -1 : 1;
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QList<int> tickLengths(const TMidiPlayNoteList &notes)
{
    QList<int> list;
    for (const TMidiPlayNote &n : notes)
        list << static_cast<const TDuration &>(n).ticks();
    return list;
}

} // namespace rhythmfragment_detail

using namespace rhythmfragment_detail;

int TRhythmFragment::length(int beatType, bool compound) const
{
    int column;
    switch (beatType) {
    case 2: column = 0; break;
    case 4: column = 1; break;
    case 8: column = 2; break;
    case 16: column = 3; break;
    default: return 0;
    }
    // Compound reads the same beat type four slots on, so beat type 4 in compound meter is
    // lengths[5], LENGTH_4_COMP.
    return lengths[compound ? column + 4 : column];
}

void TRhythmFragment::derive()
{
    // Every later value but dotted reads the parsed notes, so the parse has to come first; dotted
    // is taken from the rhythm text's '.' instead.
    parseRhythmLetters(notes, rhythm);
    hasTuplet = indexOfFirstTupletNote(notes) != -1;
    dotted = rhythm.contains(QLatin1Char('.'));
    hasRest = indexOfFirstRest(notes) != -1;
    noteCount = notes.size();
    equalNotes = allSameDuration(notes);
    noteLengths = distinctNoteLengths(notes);
    unitEnds = unitEndTicks(notes);
}

int TRhythmFragmentList::indexOfNumber(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->number == number)
            return i;
    return -1;
}

TRhythmFragmentList &rhythmFragments()
{
    static TRhythmFragmentList list(true);
    return list;
}

bool rhythmFragmentLessThan(const TRhythmFragment *a, const TRhythmFragment *b)
{
    int c = compareLists(a->noteLengths, b->noteLengths);
    if (c == 0)
        c = compareLists(tickLengths(a->notes), tickLengths(b->notes));
    if (c == 0)
        return a->number < b->number;
    return c < 0;
}

bool loadRhythmFragments(TRhythmFragmentList &list, TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is emptied before the query, so a failed query leaves it empty.
    list.clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_RHYTHM_FRAGMENT ORDER BY RHYTHM_NUM")))
        return false;
    const auto &table = fragmentColumns();
    // Column positions are looked up once from the result's record, not per row.
    const auto positions = table.positions(query.record());
    while (query.next()) {
        auto *fragment = new TRhythmFragment;
        table.read(query, positions, *fragment);
        fragment->derive();
        list.append(fragment);
    }
    // The comparator ends on the number, so the SQL order shows only when two fragments share a
    // number.
    std::stable_sort(list.items.begin(), list.items.end(), rhythmFragmentLessThan);
    return true;
}

int TRhythmFragmentChoiceList::maxLength() const
{
    int longest = 0;
    for (const TRhythmFragmentChoice *c : items)
        longest = qMax(longest, c->length);
    return longest;
}

bool TRhythmFragmentChoiceList::hasTuplet() const
{
    for (const TRhythmFragmentChoice *c : items)
        if (c->fragment && c->fragment->hasTuplet)
            return true;
    return false;
}

int TRhythmFragmentChoiceList::indexOfNumber(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->fragment && items.at(i)->fragment->number == number)
            return i;
    return -1;
}

QString TRhythmFragmentChoiceList::text(bool withNumbers) const
{
    QString out;
    for (const TRhythmFragmentChoice *c : items) {
        if (!c->fragment)
            continue;
        if (withNumbers)
            out += QStringLiteral("%1(%2) ").arg(c->fragment->rhythm).arg(c->fragment->number);
        else
            out += c->fragment->rhythm + QLatin1Char(' ');
    }
    return out;
}
