#pragma once
// The scale topics: scales (112, "M_SCA") and jazz scales (115, "M_JAZSCA") share every class; each has
// its own levels, and a jazz-scale level simply selects jazz scales from the catalogue.
#include "topicsframework/registeredtopic.h"

class TMScaTopic : public TRegisteredTopic
{
public:
    TMScaTopic(int number, const char *code);
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
};
