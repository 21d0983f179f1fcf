#pragma once
// The intervals an interval level drills, each selected within a group that says how it is asked
// (1/2 ascending/descending melodic, 3 harmonic, 4/5 from a random note, 6/7 in a major key, 8/9 in a
// minor key), in L_INTERVAL. The owning level fills the groups and intervals its topic offers.
#include "core/taskresult.h"
#include "theory/interval.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSqlDatabase>

class TStartNoteRange;
class TTopicLevelBatch;

class TLevelIntervalGroup
{
    Q_DECLARE_TR_FUNCTIONS(TLevelIntervalGroup)
public:
    using Pair = QPair<int, int>;  // group, interval
    static Pair emptyPair() { return Pair(0, TIntervalNameClass::intNone); }

    // Only rows of an offered group and interval are kept.
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    static QString groupName(int group);
    int countInGroup(int group) const;
    int countCompound() const;
    int countCompoundInGroups(int group1, int group2) const;
    QList<int> distinctIntervals(int group1, int group2) const;
    // Distinct intervals of the two groups with enharmonic equivalents counted once.
    int countDistinct(int group1, int group2) const;
    int countDistinctAll() const;
    int maxSemitones() const;
    Pair randomPair() const;
    // The question pair of the groups and its answer choices (sorted, at most maxChoices, always with
    // the question's interval and, with inversions, its inversion); the empty pair when none qualifies.
    Pair chooseQuestion(int group1, int group2, QList<int> &choices, int maxChoices, bool withInversions,
                        bool allowUnison) const;
    Pair randomOtherPair(const Pair &pair, bool sameGroup) const;
    void fillStartNoteRange(TStartNoteRange &range) const;

    // Whether two interval numbers name one sound (diminished and augmented unison, the tritone with
    // the augmented 4th and the diminished 5th, and so on).
    static bool equivalent(int a, int b);
    // Appends the interval as an answer choice unless the list has it or (not being the question's
    // interval) it is equivalent to the question's interval or to one already listed.
    static void addIntervalChoice(QList<int> &choices, int interval, int questionInterval);

    QList<int> allowedIntervals;
    QList<int> allowedGroups;
    QList<Pair> selected;
};

// The order of answer choices: by interval number, the tritone between the 4ths and the 5ths and the
// compound tritone between the 11ths and the 12ths.
bool intervalOrderLess(int a, int b);
