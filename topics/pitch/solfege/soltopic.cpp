// The solfege hand-sign topic (135, "M_SOL"): makes the module's drill, level, drill window and editor.
#include "topicsframework/registeredtopic.h"
#include "topics/pitch/solfege/soldrill.h"
#include "topics/pitch/solfege/soldrillform.h"
#include "topics/pitch/solfege/soleditor.h"
#include "topics/pitch/solfege/sollevel.h"

namespace {

class TMSolTopic : public TRegisteredTopic
{
public:
    TMSolTopic() : TRegisteredTopic(135, "M_SOL") {}
    TDrill *createDrill(QObject *parent) override { return new TMSolDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMSolLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMSolDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMSolLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMSolTopic s_solfegeTopic;

} // namespace
