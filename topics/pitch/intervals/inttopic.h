#pragma once
// The interval topic (114, "M_INT"): makes the module's drill, level, drill window and level editor.
#include "topicsframework/registeredtopic.h"

class TMIntTopic : public TRegisteredTopic
{
public:
    TMIntTopic();
    TDrill *createDrill(QObject *parent) override;
    TTopicLevel *createLevel() override;
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override;
    TLevelEditor *createLevelEditor(QWidget *parent) override;
    qint32 primaryFlags() const override { return 1; }
};
