#pragma once
// The rhythmic subdivision topic's level: the note and rest values a level practises (one L_DURATION
// row per value); a question shows one of them and counts how many of another fill it.
#include "theory/duration.h"
#include "topicsframework/topiclevel.h"

#include <QList>

class TMRhySubLevel : public TTopicLevel
{
    Q_OBJECT
public:
    // The counts a student can answer, in button order.
    static constexpr int countChoices = 10;
    static const int subdivisionCounts[countChoices];
    static int indexOfCount(int count);

    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // The values of the level, in their order, that another value of the level fills.
    QList<TDuration> availableDurations() const;

    QList<TDuration> durations;
};
