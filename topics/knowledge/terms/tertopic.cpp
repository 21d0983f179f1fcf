// The terms topic (132, "M_TER"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/terms/terdrill.h"
#include "topics/knowledge/terms/terdrillform.h"
#include "topics/knowledge/terms/tereditor.h"

namespace {

class TMTerTopic : public TRegisteredTopic
{
public:
    TMTerTopic() : TRegisteredTopic(132, "M_TER") {}
    TDrill *createDrill(QObject *parent) override { return new TMTerDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMTerLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMTerDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMTerLevelEditor(parent); }
    qint32 primaryFlags() const override { return 1; }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMTerTopic s_termTopic;

} // namespace
