// The symbols topic (131, "M_SYM"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/symbols/symdrill.h"
#include "topics/knowledge/symbols/symdrillform.h"
#include "topics/knowledge/symbols/symeditor.h"

namespace {

class TMSymTopic : public TRegisteredTopic
{
public:
    TMSymTopic() : TRegisteredTopic(131, "M_SYM") {}
    TDrill *createDrill(QObject *parent) override { return new TMSymDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMSymLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMSymDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMSymLevelEditor(parent); }
    qint32 secondaryFlags() const override { return 2; }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMSymTopic s_symbolTopic;

} // namespace
