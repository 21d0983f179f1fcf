// The instrument keys topic (144, "M_INSKEY"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/instrumentkeys/inskeydrill.h"
#include "topics/knowledge/instrumentkeys/inskeydrillform.h"
#include "topics/knowledge/instrumentkeys/inskeyeditor.h"

namespace {

class TMInsKeyTopic : public TRegisteredTopic
{
public:
    TMInsKeyTopic() : TRegisteredTopic(144, "M_INSKEY") {}
    TDrill *createDrill(QObject *parent) override { return new TMInsKeyDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMInsKeyLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMInsKeyDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMInsKeyLevelEditor(parent); }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMInsKeyTopic s_instrumentKeysTopic;

} // namespace
