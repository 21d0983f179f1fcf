// The ornaments topic (152, "M_ORN"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/ornaments/orndrill.h"
#include "topics/knowledge/ornaments/orndrillform.h"
#include "topics/knowledge/ornaments/orneditor.h"

namespace {

class TMOrnTopic : public TRegisteredTopic
{
public:
    TMOrnTopic() : TRegisteredTopic(152, "M_ORN") {}
    TDrill *createDrill(QObject *parent) override { return new TMOrnDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMOrnLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMOrnDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMOrnLevelEditor(parent); }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMOrnTopic s_ornamentTopic;

} // namespace
