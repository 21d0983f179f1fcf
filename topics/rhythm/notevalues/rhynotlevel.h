#pragma once
// The note values topic's level: the note and rest values a level practises (one L_DURATION row per
// value), and the answer choices of a question drawn from them.
#include "theory/duration.h"
#include "topicsframework/topiclevel.h"

#include <QList>

class TMRhyNotLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // Up to count distinct values of the level at random, shortest first (a note before its rest);
    // returns the answer's index among them, -1 when there is none.
    int pickChoices(QList<TDuration> &out, int count) const;

    QList<TDuration> durations;
};
