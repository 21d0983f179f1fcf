#pragma once
// The modulation topic's level and drill: the base's settings and questions, and whether the starting
// key signature is shown.
#include "topics/harmony/modulation/modulationbase.h"

class TMModLevel : public TLevelModulation
{
    Q_OBJECT
public:
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;

    bool showKeySignature = false;
};

class TMModDrill : public TDrillModulation
{
    Q_OBJECT
public:
    TMModDrill(TRegisteredTopic *topic, QObject *parent) : TDrillModulation(topic, parent) {}
};
