// The note values topic (121, "M_RHYNOT"): makes the module's drill, level, drill window and editor.
#include "topicsframework/registeredtopic.h"
#include "topics/rhythm/notevalues/rhynotdrill.h"
#include "topics/rhythm/notevalues/rhynotdrillform.h"
#include "topics/rhythm/notevalues/rhynoteditor.h"
#include "topics/rhythm/notevalues/rhynotlevel.h"

namespace {

class TMRhyNotTopic : public TRegisteredTopic
{
public:
    TMRhyNotTopic() : TRegisteredTopic(121, "M_RHYNOT") {}
    TDrill *createDrill(QObject *parent) override { return new TMRhyNotDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMRhyNotLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override
    {
        auto *d = qobject_cast<TMRhyNotDrill *>(drill);
        return d ? new TMRhyNotDrillForm(d, parent) : nullptr;
    }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMRhyNotLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMRhyNotTopic s_noteValuesTopic;

} // namespace
