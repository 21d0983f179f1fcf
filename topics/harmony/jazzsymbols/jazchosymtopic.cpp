// The jazz chord symbol topic.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/jazzsymbols/jazchosymdrill.h"
#include "topics/harmony/jazzsymbols/jazchosymdrillform.h"
#include "topics/harmony/jazzsymbols/jazchosymeditor.h"
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"

namespace {

class TMJazChoSymTopic : public TRegisteredTopic
{
public:
    TMJazChoSymTopic() : TRegisteredTopic(jazzsymbols::topicNumber, "M_JAZCHOSYM") {}
    TDrill *createDrill(QObject *parent) override { return new TMJazChoSymDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMJazChoSymLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMJazChoSymDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMJazChoSymLevelEditor(parent); }
};

// Nothing refers to this object; the target is linked whole so that it registers.
TMJazChoSymTopic s_jazzSymbols;

} // namespace
