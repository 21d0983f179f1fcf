// The concepts topic (133, "M_CON"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/concepts/coneditor.h"
#include "topics/knowledge/concepts/condrill.h"
#include "topics/knowledge/concepts/condrillform.h"

namespace {

class TMConTopic : public TRegisteredTopic
{
public:
    TMConTopic() : TRegisteredTopic(133, "M_CON") {}
    TDrill *createDrill(QObject *parent) override { return new TMConDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMConLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMConDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMConLevelEditor(parent); }
    qint32 primaryFlags() const override { return 1; }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMConTopic s_conceptTopic;

} // namespace
