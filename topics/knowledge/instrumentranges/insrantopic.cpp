// The instrument ranges topic (142, "M_INSRAN"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/instrumentranges/insrandrill.h"
#include "topics/knowledge/instrumentranges/insrandrillform.h"
#include "topics/knowledge/instrumentranges/insraneditor.h"

namespace {

class TMInsRanTopic : public TRegisteredTopic
{
public:
    TMInsRanTopic() : TRegisteredTopic(142, "M_INSRAN") {}
    TDrill *createDrill(QObject *parent) override { return new TMInsRanDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMInsRanLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMInsRanDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMInsRanLevelEditor(parent); }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMInsRanTopic s_instrumentRangesTopic;

} // namespace
