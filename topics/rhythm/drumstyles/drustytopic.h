#pragma once
// Drum styles: a stored drum recording of a groove style plays with one of its parts left out; the
// student taps that part back, shown as notation on one staff line.
#include "records/catalogue/rhythmcatalogues.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

namespace drumstyles {
constexpr int topicNumber = 148;
} // namespace drumstyles

class TMDruStyLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;

    bool styles[TDrumFile::styleCount] = {};
    int accuracy = 2;
};

class TMDruStyTopic : public TRegisteredTopic
{
public:
    TMDruStyTopic() : TRegisteredTopic(drumstyles::topicNumber, "M_DRUSTY") {}
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
