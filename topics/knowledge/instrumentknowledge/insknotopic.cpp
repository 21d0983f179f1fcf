// The instrument knowledge topic (151, "M_INSKNO"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/instrumentknowledge/insknodrill.h"
#include "topics/knowledge/instrumentknowledge/insknodrillform.h"
#include "topics/knowledge/instrumentknowledge/insknoeditor.h"

namespace {

class TMInsKnoTopic : public TRegisteredTopic
{
public:
    TMInsKnoTopic() : TRegisteredTopic(151, "M_INSKNO") {}
    TDrill *createDrill(QObject *parent) override { return new TMInsKnoDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMInsKnoLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMInsKnoDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMInsKnoLevelEditor(parent); }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMInsKnoTopic s_instrumentKnowledgeTopic;

} // namespace
