// The meter recognition topic (122, "M_METREC"): makes the module's drill, level, drill window and
// editor.
#include "topicsframework/registeredtopic.h"
#include "topics/rhythm/meter/metrecdrill.h"
#include "topics/rhythm/meter/metrecdrillform.h"
#include "topics/rhythm/meter/metreceditor.h"
#include "topics/rhythm/meter/metreclevel.h"

namespace {

class TMMetRecTopic : public TRegisteredTopic
{
public:
    TMMetRecTopic() : TRegisteredTopic(122, "M_METREC") {}
    TDrill *createDrill(QObject *parent) override { return new TMMetRecDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMMetRecLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override
    {
        auto *d = qobject_cast<TMMetRecDrill *>(drill);
        return d ? new TMMetRecDrillForm(d, parent) : nullptr;
    }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMMetRecLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMMetRecTopic s_meterTopic;

} // namespace
