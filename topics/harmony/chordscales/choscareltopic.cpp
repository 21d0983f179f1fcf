// The chord-scale relationship topic.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/chordscales/choscareldrill.h"
#include "topics/harmony/chordscales/choscareldrillform.h"
#include "topics/harmony/chordscales/choscareleditor.h"
#include "topics/harmony/chordscales/choscarellevel.h"

namespace {

class TMChoScaRelTopic : public TRegisteredTopic
{
public:
    TMChoScaRelTopic() : TRegisteredTopic(chordscales::topicNumber, "M_CHOSCAREL") {}
    TDrill *createDrill(QObject *parent) override { return new TMChoScaRelDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMChoScaRelLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMChoScaRelDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMChoScaRelLevelEditor(parent); }
};

// Nothing refers to this object; the target is linked whole so that it registers.
TMChoScaRelTopic s_chordScales;

} // namespace
