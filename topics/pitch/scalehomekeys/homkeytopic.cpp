// The scale home key topic (117, "M_SCAHOMKEY"): makes the module's drill, level and drill window.
#include "topicsframework/registeredtopic.h"
#include "topics/pitch/scalehomekeys/homkeydrill.h"
#include "topics/pitch/scalehomekeys/homkeyeditor.h"
#include "topics/pitch/scalehomekeys/homkeydrillform.h"
#include "topics/pitch/scalehomekeys/homkeylevel.h"

namespace {

class TMScaHomKeyTopic : public TRegisteredTopic
{
public:
    TMScaHomKeyTopic() : TRegisteredTopic(117, "M_SCAHOMKEY") {}
    TDrill *createDrill(QObject *parent) override { return new TMScaHomKeyDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMScaHomKeyLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMScaHomKeyDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMScaHomKeyLevelEditor(parent); }
};

// Registers the topic before the program's entry runs; nothing refers to it by name.
TMScaHomKeyTopic s_homeKeyTopic;

} // namespace
