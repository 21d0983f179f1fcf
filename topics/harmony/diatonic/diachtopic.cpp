// The diatonic chord topic.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/diatonic/diachdrill.h"
#include "topics/harmony/diatonic/diachdrillform.h"
#include "topics/harmony/diatonic/diacheditor.h"
#include "topics/harmony/diatonic/diachlevel.h"

namespace {

class TMDiaChoTopic : public TRegisteredTopic
{
public:
    TMDiaChoTopic() : TRegisteredTopic(diatonic::diatonicTopic, "M_DIACHO") {}
    TDrill *createDrill(QObject *parent) override { return new TMDiaChoDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMDiaChoLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMDiaChoDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMDiaChoLevelEditor(parent); }
};

// Nothing refers to this object; the target is linked whole so that it registers.
TMDiaChoTopic s_diatonicChords;

} // namespace
