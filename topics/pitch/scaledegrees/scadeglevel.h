#pragma once
// The scale-degree topic's level: the two question types (name the degree of one note, write the
// degrees under a melody), the melody's length in bars, the clefs, the degrees asked, the keys and the
// terminologies the degrees may be named in. A new level selects nothing: the teacher chooses.
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/topiclevel.h"

class TMScaDegLevel : public TTopicLevel
{
    Q_OBJECT
public:
    enum Terminology { Technical = 0, Numeric = 1, Solfege = 2 };

    TMScaDegLevel();

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // Degrees 1 to 7 whose flag is set, ascending.
    QList<int> degreeList() const;

    bool questions[2] = {false, false};
    int melodyBars = 1;
    TLevelClefs clefs;
    bool degrees[7] = {false, false, false, false, false, false, false};
    TLevelKeys keys;
    bool terms[3] = {false, false, false};
};
