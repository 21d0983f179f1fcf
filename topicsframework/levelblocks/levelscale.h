#pragma once
// The scales of a level (L_SCALE, referring to the scale catalogue without owning it) and the
// directions in which they are played or written (columns SCALE_UP, SCALE_DOWN, SCALE_UP_DOWN).
// The scale numbered 3 is never used descending.
#include "core/taskresult.h"
#include "records/catalogue/scale.h"

#include <QCoreApplication>
#include <QSqlDatabase>

class TSqlQuery;
class TStartNoteRange;
class TTopicLevelBatch;

class TLevelScale
{
    Q_DECLARE_TR_FUNCTIONS(TLevelScale)
public:
    enum { Up = 0, Down = 1, UpDown = 2 };
    static const int neverDescending = 3;

    QString check() const;
    void readFields(const TSqlQuery &query);
    void bindFields(TSqlQuery &query) const;
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    // A direction among the set flags (up, down, up-and-down); up without a draw when none is set.
    int randomDirection() const;
    // A scale with its direction; null (direction untouched) when there is nothing to draw.
    TScale *chooseScale(int &direction, bool upDownAllowed) const;
    // Answer choices of a scale-identification question, sorted by name; the position of the correct
    // scale (or a random position when none is given, -1 for no choices).
    int scaleChoices(TScaleList &out, int direction, int draws, TScale *correct) const;
    int contentSpan() const { return scales.isEmpty() ? 0 : 12; }
    void fillStartNoteRange(TStartNoteRange &range) const;

    bool scaleUp = true;
    bool scaleDown = false;
    bool scaleUpDown = false;
    TScaleList scales{false};
};
