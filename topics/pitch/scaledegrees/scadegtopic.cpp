// The scale-degree topic (113, "M_SCADEG"): makes the module's drill, level, drill window and editor.
#include "topicsframework/registeredtopic.h"
#include "topics/pitch/scaledegrees/scadegdrill.h"
#include "topics/pitch/scaledegrees/scadegdrillform.h"
#include "topics/pitch/scaledegrees/scadegeditor.h"
#include "topics/pitch/scaledegrees/scadeglevel.h"

namespace {

class TMScaDegTopic : public TRegisteredTopic
{
public:
    TMScaDegTopic() : TRegisteredTopic(113, "M_SCADEG") {}
    TDrill *createDrill(QObject *parent) override { return new TMScaDegDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMScaDegLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMScaDegDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMScaDegLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMScaDegTopic s_scaleDegreeTopic;

} // namespace
