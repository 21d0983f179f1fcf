// The instrument transposition topic (143, "M_INSTRA"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "topics/knowledge/instrumenttransposition/instradrillform.h"
#include "topics/knowledge/instrumenttransposition/instraeditor.h"

namespace {

class TMInsTraTopic : public TRegisteredTopic
{
public:
    TMInsTraTopic() : TRegisteredTopic(143, "M_INSTRA") {}
    TDrill *createDrill(QObject *parent) override { return new TMInsTraDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMInsTraLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMInsTraDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMInsTraLevelEditor(parent); }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMInsTraTopic s_instrumentTranspositionTopic;

} // namespace
