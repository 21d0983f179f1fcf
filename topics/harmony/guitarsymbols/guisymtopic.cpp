// The guitar chord symbol topic.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/guitarsymbols/guisymdrill.h"
#include "topics/harmony/guitarsymbols/guisymdrillform.h"
#include "topics/harmony/guitarsymbols/guisymeditor.h"
#include "topics/harmony/guitarsymbols/guisymlevel.h"

namespace {

class TMGuiSymTopic : public TRegisteredTopic
{
public:
    TMGuiSymTopic() : TRegisteredTopic(guitarsymbols::topicNumber, "M_GUISYM") {}
    TDrill *createDrill(QObject *parent) override { return new TMGuiSymDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMGuiSymLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMGuiSymDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMGuiSymLevelEditor(parent); }
};

// Nothing refers to this object; the target is linked whole so that it registers.
TMGuiSymTopic s_guitarSymbols;

} // namespace
