// The cadence topic.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/cadences/caddrill.h"
#include "topics/harmony/cadences/caddrillform.h"
#include "topics/harmony/cadences/cadeditor.h"
#include "topics/harmony/cadences/cadlevel.h"

namespace {

class TMCadTopic : public TRegisteredTopic
{
public:
    TMCadTopic() : TRegisteredTopic(cadences::cadenceTopic, "M_CAD") {}
    TDrill *createDrill(QObject *parent) override { return new TMCadDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMCadLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMCadDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMCadLevelEditor(parent); }
};

// Nothing refers to this object; the target is linked whole so that it registers.
TMCadTopic s_cadences;

} // namespace
