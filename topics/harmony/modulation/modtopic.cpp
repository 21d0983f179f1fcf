// The modulation topic.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/modulation/moddrillform.h"
#include "topics/harmony/modulation/modeditor.h"
#include "topics/harmony/modulation/modlevel.h"

namespace {

class TMModTopic : public TRegisteredTopic
{
public:
    TMModTopic() : TRegisteredTopic(modulation::modulationTopic, "M_MOD") {}
    TDrill *createDrill(QObject *parent) override { return new TMModDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMModLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMModDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMModLevelEditor(parent); }
};

// Nothing refers to this object; the target is linked whole so that it registers.
TMModTopic s_modulation;

} // namespace
