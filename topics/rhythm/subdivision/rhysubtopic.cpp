// The rhythmic subdivision topic (129, "M_RHYSUB"): makes the module's drill, level, drill window and editor.
#include "topicsframework/registeredtopic.h"
#include "topics/rhythm/subdivision/rhysubdrill.h"
#include "topics/rhythm/subdivision/rhysubdrillform.h"
#include "topics/rhythm/subdivision/rhysubeditor.h"
#include "topics/rhythm/subdivision/rhysublevel.h"

namespace {

class TMRhySubTopic : public TRegisteredTopic
{
public:
    TMRhySubTopic() : TRegisteredTopic(129, "M_RHYSUB") {}
    TDrill *createDrill(QObject *parent) override { return new TMRhySubDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMRhySubLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override
    {
        auto *d = qobject_cast<TMRhySubDrill *>(drill);
        return d ? new TMRhySubDrillForm(d, parent) : nullptr;
    }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMRhySubLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMRhySubTopic s_subdivisionTopic;

} // namespace
