// The instrument recognition topic (145, "M_INSREC"), registered before the program's entry runs.
#include "topicsframework/registeredtopic.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"
#include "topics/knowledge/instrumentrecognition/insrecdrillform.h"
#include "topics/knowledge/instrumentrecognition/insreceditor.h"

namespace {

class TMInsRecTopic : public TRegisteredTopic
{
public:
    TMInsRecTopic() : TRegisteredTopic(145, "M_INSREC") {}
    TDrill *createDrill(QObject *parent) override { return new TMInsRecDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TMInsRecLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TMInsRecDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override { return new TMInsRecLevelEditor(parent); }
    qint32 primaryFlags() const override { return 3; }
};

// Nothing refers to it by name; whole-archive linking keeps it and its registration.
TMInsRecTopic s_instrumentRecognitionTopic;

} // namespace
