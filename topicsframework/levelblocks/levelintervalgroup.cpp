/*
 * Keeps a level's selected (group, interval) pairs, stored in L_INTERVAL, and answers counting and
 * random-choice queries about them. read keeps only pairs whose group and interval are in
 * allowedGroups and allowedIntervals, and write replaces all of the level's rows. chooseQuestion
 * draws a question pair and builds answer choices from the same groups. It leaves out intervals
 * that the equivalence table pairs with one already listed, and orders the choices with
 * intervalOrderLess.
 */
#include "topicsframework/levelblocks/levelintervalgroup.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "theory/pitchrange.h"
#include "topicsframework/levelblocks/sublevel.h"

#include <algorithm>

namespace levelintervalgroupimpl {

const int kTritone = TIntervalNameClass::intTritone;          // 147
const int kCompoundTritone = TIntervalNameClass::intCompTritone;  // 148
const int kUnison = 4;

const QList<QPair<int, int>> &equivalentPairs()
{
    // The pairs are unordered, and equivalent() checks both directions. The static list is built
    // on first use.
    static const QList<QPair<int, int>> pairs = {{3, 5},   {12, 15}, {22, 25},  {32, 34},
                                                 {34, 147}, {43, 147}, {103, 148}, {112, 148}};
    return pairs;
}

// Indexed by group number 0 to 9; several groups share a label.
const char *const kGroupNames[10] = {
    QT_TRANSLATE_NOOP("TLevelIntervalGroup", "None"),  QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Asc."),
    QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Desc."), QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Harmonic"),
    QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Asc."),  QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Desc."),
    QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Asc."),  QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Desc."),
    QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Asc."),  QT_TRANSLATE_NOOP("TLevelIntervalGroup", "Desc.")};

} // namespace levelintervalgroupimpl

using namespace levelintervalgroupimpl;

bool TLevelIntervalGroup::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_INTERVAL")))
        return false;
    // The selection is cleared only after the query succeeds, so a failed read keeps the old one.
    selected.clear();
    while (rows.next()) {
        const int group = rows.valueInt(QStringLiteral("GROUP_NUM"));
        const int interval = rows.valueInt(QStringLiteral("INTERVAL_NUM"));
        // Rows outside the allowed sets are dropped silently, so a later write removes them from
        // the table.
        if (allowedGroups.contains(group) && allowedIntervals.contains(interval))
            selected.append(Pair(group, interval));
    }
    return true;
}

bool TLevelIntervalGroup::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    if (!sublevel::remove(result, connection, levelNumber, QStringLiteral("L_INTERVAL")))
        return false;
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("insert into L_INTERVAL(LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) "
                                              "values (:ldn,:gn,:inn)")))
        return false;
    for (const Pair &pair : selected) {
        query.bindInt(QStringLiteral(":ldn"), levelNumber);
        query.bindInt(QStringLiteral(":gn"), pair.first);
        query.bindInt(QStringLiteral(":inn"), pair.second);
        if (!query.exec(result))
            return false;
    }
    return true;
}

QString TLevelIntervalGroup::groupName(int group)
{
    // A group outside 0 to 9 gives an empty name.
    if (group < 0 || group > 9)
        return QString();
    return tr(kGroupNames[group]);
}

int TLevelIntervalGroup::countInGroup(int group) const
{
    int n = 0;
    for (const Pair &pair : selected)
        n += pair.first == group ? 1 : 0;
    return n;
}

int TLevelIntervalGroup::countCompound() const
{
    int n = 0;
    for (const Pair &pair : selected)
        n += intervalIsCompound(pair.second) ? 1 : 0;
    return n;
}

int TLevelIntervalGroup::countCompoundInGroups(int group1, int group2) const
{
    int n = 0;
    for (const Pair &pair : selected)
        if (pair.first == group1 || pair.first == group2)
            n += intervalIsCompound(pair.second) ? 1 : 0;
    return n;
}

QList<int> TLevelIntervalGroup::distinctIntervals(int group1, int group2) const
{
    QList<int> intervals;
    for (const Pair &pair : selected)
        if ((pair.first == group1 || pair.first == group2) && !intervals.contains(pair.second))
            intervals.append(pair.second);
    return intervals;
}

// Counts the distinct intervals of two groups after collapsing some equivalent ones. For example,
// {3, 5, 147, 34} drops 3 because 5 is present and 147 because 34 is present, giving 2. The
// backward loop lets removeAt run without shifting the entries still to visit.
int TLevelIntervalGroup::countDistinct(int group1, int group2) const
{
    QList<int> intervals = distinctIntervals(group1, group2);
    // The diminished spellings and the tritones give way to the augmented ones (and to the diminished
    // 5th and 12th); those are never removed.
    for (int i = intervals.size() - 1; i >= 0; --i) {
        const int interval = intervals.at(i);
        bool drop = false;
        switch (interval) {
        case 3: drop = intervals.contains(5); break;
        case 12: drop = intervals.contains(15); break;
        case 22: drop = intervals.contains(25); break;
        case 32: drop = intervals.contains(34); break;
        case kTritone: drop = intervals.contains(34) || intervals.contains(43); break;
        case kCompoundTritone: drop = intervals.contains(103) || intervals.contains(112); break;
        default: break;
        }
        if (drop)
            intervals.removeAt(i);
    }
    return intervals.size();
}

// Counts across all groups, with no equivalence collapsing.
int TLevelIntervalGroup::countDistinctAll() const
{
    QList<int> intervals;
    for (const Pair &pair : selected)
        if (!intervals.contains(pair.second))
            intervals.append(pair.second);
    return intervals.size();
}

int TLevelIntervalGroup::maxSemitones() const
{
    // Starting at 0 makes an empty selection return 0.
    int most = 0;
    for (const Pair &pair : selected)
        most = std::max(most, intervalSemitones(pair.second));
    return most;
}

TLevelIntervalGroup::Pair TLevelIntervalGroup::randomPair() const
{
    if (selected.isEmpty())
        return emptyPair();
    return selected.at(randomInt(selected.size()));
}

bool TLevelIntervalGroup::equivalent(int a, int b)
{
    for (const QPair<int, int> &p : equivalentPairs())
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a))
            return true;
    return false;
}

void TLevelIntervalGroup::addIntervalChoice(QList<int> &choices, int interval, int questionInterval)
{
    // Skips a duplicate, and any interval other than the question's that is equivalent to the
    // question or to a choice already listed. For example, with question 5 the candidate 3 is
    // skipped.
    if (choices.contains(interval))
        return;
    if (interval != questionInterval) {
        if (equivalent(interval, questionInterval))
            return;
        for (int listed : qAsConst(choices))
            if (equivalent(interval, listed))
                return;
    }
    choices.append(interval);
}

TLevelIntervalGroup::Pair TLevelIntervalGroup::chooseQuestion(int group1, int group2, QList<int> &choices,
                                                              int maxChoices, bool withInversions, bool allowUnison) const
{
    // Candidates come from the two groups, with the unison excluded unless allowUnison is set.
    // When no candidate is left, choices stay empty and emptyPair is returned.
    choices.clear();
    QList<Pair> candidates;
    for (const Pair &pair : selected)
        if ((pair.first == group1 || pair.first == group2) && (allowUnison || pair.second != kUnison))
            candidates.append(pair);
    if (candidates.isEmpty())
        return emptyPair();
    const Pair question = candidates.at(randomInt(candidates.size()));
    // The question's interval first, so that no candidate equivalent to it takes its place.
    addIntervalChoice(choices, question.second, question.second);
    for (const Pair &pair : qAsConst(candidates))
        addIntervalChoice(choices, pair.second, question.second);
    const int questionInversion = intervalInversion(question.second);
    if (withInversions) {
        // Iterates over a copy because the loop appends to choices.
        const QList<int> listed = choices;
        for (int interval : listed) {
            const int inversion = intervalInversion(interval);
            if (inversion >= 0 && !choices.contains(inversion))
                choices.append(inversion);
        }
    }
    // Both kept intervals always fit: callers ask for at least two choices.
    const int kept = withInversions && questionInversion >= 0 && questionInversion != question.second ? 2 : 1;
    // The limit never drops below kept, so the loop below always ends. For example, with
    // maxChoices 1 and an inversion that differs from the question, the limit is 2.
    const int limit = std::max(maxChoices, kept);
    while (choices.size() > limit) {
        // A random position that holds a kept interval is skipped, and the loop draws again.
        const int at = randomInt(choices.size());
        const int interval = choices.at(at);
        if (interval == question.second || (withInversions && interval == questionInversion))
            continue;
        choices.removeAt(at);
    }
    std::sort(choices.begin(), choices.end(), intervalOrderLess);
    return question;
}

// Excludes pairs with the same interval as the given one. When the given pair is in group 3 or
// sameGroup is set, it also excludes pairs from other groups.
TLevelIntervalGroup::Pair TLevelIntervalGroup::randomOtherPair(const Pair &pair, bool sameGroup) const
{
    QList<Pair> others = selected;
    for (int i = others.size() - 1; i >= 0; --i) {
        const Pair &other = others.at(i);
        if (other.second == pair.second)
            others.removeAt(i);
        else if ((pair.first == 3 || sameGroup) && other.first != pair.first)
            others.removeAt(i);
    }
    if (others.isEmpty())
        return emptyPair();
    return others.at(randomInt(others.size()));
}

void TLevelIntervalGroup::fillStartNoteRange(TStartNoteRange &range) const
{
    // An empty selection gives span 0 with up and down both false.
    range.span = maxSemitones();
    range.up = false;
    range.down = false;
    for (const Pair &pair : selected) {
        // Group 2 sets down, and every other group sets up.
        if (pair.first == 2)
            range.down = true;
        else
            range.up = true;
    }
}

// Orders ids numerically except for the tritones: kTritone sorts after every id up to 38 and
// before every id from 39 up, and kCompoundTritone does the same at 107 and 108. For example,
// intervalOrderLess(147, 40) is true.
bool intervalOrderLess(int a, int b)
{
    if (a == b)
        return false;
    if (a == kTritone)
        return b > 38;
    if (b == kTritone)
        return a < 39;
    if (a == kCompoundTritone)
        return b > 107;
    if (b == kCompoundTritone)
        return a < 108;
    return a < b;
}
