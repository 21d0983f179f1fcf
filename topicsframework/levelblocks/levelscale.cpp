/*
 * Holds the scales of a level and the directions they may be played in, read from and written to
 * the L_SCALE sub-level table with the direction flags kept in the level row. Scales are looked up
 * in the scale catalogue by number on read, and their numbers are written back. Drills use
 * chooseScale or randomDirection to pick a question, then scaleChoices for the answer list. The
 * scale numbered neverDescending is left out wherever a downward direction applies.
 */
#include "topicsframework/levelblocks/levelscale.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "theory/pitchrange.h"
#include "topicsframework/levelblocks/sublevel.h"

#include <QPair>

QString TLevelScale::check() const
{
    // All three flags off is the one error this check reports.
    if (!scaleUp && !scaleDown && !scaleUpDown)
        return tr("You haven't selected a direction for your scales!  Scales must be played either ASCENDING, "
                  "DESCENDING or ASCENDING, THEN DESCENDING!");
    return QString();
}

void TLevelScale::readFields(const TSqlQuery &query)
{
    scaleUp = query.valueBool(QStringLiteral("SCALE_UP"));
    scaleDown = query.valueBool(QStringLiteral("SCALE_DOWN"));
    scaleUpDown = query.valueBool(QStringLiteral("SCALE_UP_DOWN"));
}

void TLevelScale::bindFields(TSqlQuery &query) const
{
    query.bindBool(QStringLiteral("SCALE_UP"), scaleUp);
    query.bindBool(QStringLiteral("SCALE_DOWN"), scaleDown);
    query.bindBool(QStringLiteral("SCALE_UP_DOWN"), scaleUpDown);
}

bool TLevelScale::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    QList<int> numbers;
    if (!sublevel::read(result, batch, levelNumber, QStringLiteral("L_SCALE"), QStringLiteral("SCALE_NUM"),
                                   numbers))
        return false;
    // The stored numbers are matched against the catalogue, so `scales` points into it rather than
    // owning copies.
    TScaleList::instance()->selectByNumbers(numbers, scales);
    return true;
}

bool TLevelScale::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    return sublevel::write(result, connection, levelNumber, QStringLiteral("L_SCALE"),
                                      QStringLiteral("SCALE_NUM"), scales.numbers());
}

int TLevelScale::randomDirection() const
{
    QList<int> set;
    if (scaleUp)
        set << Up;
    if (scaleDown)
        set << Down;
    if (scaleUpDown)
        set << UpDown;
    // With no flag set, Up is returned instead of drawing from an empty set.
    if (set.isEmpty())
        return Up;
    return set.at(randomInt(set.size()));
}

TScale *TLevelScale::chooseScale(int &direction, bool upDownAllowed) const
{
    // Each scale adds one pair per direction it allows, so the draw is even over scale and
    // direction together. For example, scales 1 and 3 with up and down set give (1,Up), (1,Down)
    // and (3,Up), each with chance one in three.
    QList<QPair<TScale *, int>> pairs;
    for (TScale *scale : scales) {
        if (scaleUp)
            pairs.append({scale, Up});
        // Only Down is refused for neverDescending; that scale can still be chosen going up or
        // up-and-down.
        if (scaleDown && scale->SCALE_NUM != neverDescending)
            pairs.append({scale, Down});
        if (upDownAllowed && scaleUpDown)
            pairs.append({scale, UpDown});
    }
    if (pairs.isEmpty())
        return nullptr;
    const QPair<TScale *, int> &chosen = pairs.at(randomInt(pairs.size()));
    direction = chosen.second;
    return chosen.first;
}

int TLevelScale::scaleChoices(TScaleList &out, int direction, int draws, TScale *correct) const
{
    out.clear();
    out.owning = false;
    // Distractors are drawn from a copy without putting them back, so no scale appears twice.
    QList<TScale *> copy = scales.items;
    // A skipped draw still counts toward `draws`, so the list can hold fewer distractors than
    // asked.
    for (int i = 0; i < draws && !copy.isEmpty(); ++i) {
        TScale *scale = copy.takeAt(randomInt(copy.size()));
        if (direction == Down && scale->SCALE_NUM == neverDescending)
            continue;
        if (correct && scale->SCALE_NUM == correct->SCALE_NUM)
            continue;
        out.append(scale);
    }
    // The correct scale is added after the draws, so it is always present and appears only once.
    if (correct)
        out.append(correct);
    out.sortByName();
    if (correct)
        return out.indexOf(correct);
    // With no correct scale, a random position is returned, or -1 when nothing was drawn.
    return out.isEmpty() ? -1 : randomInt(out.size());
}

void TLevelScale::fillStartNoteRange(TStartNoteRange &range) const
{
    // The span is 12 when any scale is set and 0 otherwise; up-and-down scales need room above the
    // start note, like upward ones.
    range.span = contentSpan();
    range.up = scaleUp || scaleUpDown;
    range.down = scaleDown;
}
