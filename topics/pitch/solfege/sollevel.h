#pragma once
// The solfege hand-sign topic's level: the one question type and the scale degrees (1 to 7) whose
// hand signs are asked. A new level asks every degree, so the custom level is valid as it stands.
#include "topicsframework/topiclevel.h"

class TMSolLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;

    // One of the selected degrees drawn at random; -1 when none is selected.
    int randomDegree() const;

    bool question1 = true;
    bool degrees[7] = {true, true, true, true, true, true, true};
};
