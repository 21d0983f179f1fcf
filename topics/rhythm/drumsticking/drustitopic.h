#pragma once
// Drum sticking: a pattern of left and right strokes (L and R) of one stroke value, single or joined
// into whole 4/4 bars, tapped a number of times with the hand each stroke names.
#include "records/catalogue/rhythmcatalogues.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <memory>

namespace drumsticking {
constexpr int topicNumber = 146;
constexpr int noteValueCount = 4;
} // namespace drumsticking

class TMDruStiLevel : public TTopicLevel
{
    Q_OBJECT
public:
    TMDruStiLevel();
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    // Group n - 1 holds the chosen patterns of stroke value n (not owned: they live in the catalogue);
    // its note value is n when chosen, -1 when not; its tempo is TEMPO_NV_n.
    TDruStiPatternList &group(int index) { return *m_groups[index]; }
    const TDruStiPatternList &group(int index) const { return *m_groups[index]; }

    int repetitions = 2;
    bool patternSingle = true;
    bool patternCombine = true;
    int patternCombineBars = 1;
    int accuracy = 2;

private:
    std::unique_ptr<TDruStiPatternList> m_groups[drumsticking::noteValueCount];
};

class TMDruStiTopic : public TRegisteredTopic
{
public:
    TMDruStiTopic() : TRegisteredTopic(drumsticking::topicNumber, "M_DRUSTI") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
