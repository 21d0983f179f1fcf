// The beaming topic (155, "M_BEA"): makes the module's drill, level, drill window and
// editor.
#include "topicsframework/registeredtopic.h"
#include "topics/rhythm/beaming/beadrill.h"
#include "topics/rhythm/beaming/beadrillform.h"
#include "topics/rhythm/beaming/beaeditor.h"
#include "topics/rhythm/beaming/bealevel.h"

namespace {

class TMBeaTopic : public TRegisteredTopic
{
public:
    TMBeaTopic() : TRegisteredTopic(155, "M_BEA") {}
    TDrill *createDrill(QObject *parent) override { return new TMBeaDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMBeaLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override
    {
        auto *d = qobject_cast<TMBeaDrill *>(drill);
        return d ? new TMBeaDrillForm(d, parent) : nullptr;
    }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMBeaLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMBeaTopic s_beamingTopic;

} // namespace
