// The two chord-progression topics, standard and advanced: one set of classes told apart by the topic
// number.
#include "topicsframework/registeredtopic.h"
#include "topics/harmony/progressions/choprodrill.h"
#include "topics/harmony/progressions/choprodrillform.h"
#include "topics/harmony/progressions/choproeditor.h"
#include "topics/harmony/progressions/choprolevel.h"

namespace {

class TChoProTopic : public TRegisteredTopic
{
public:
    TChoProTopic(int number, const char *code) : TRegisteredTopic(number, code) {}
    TDrill *createDrill(QObject *parent) override { return new TChoProDrill(this, parent); }
    TTopicLevel *createLevel() override { return new TChoProLevel; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new TChoProDrillForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *parent) override
    {
        if (TOPIC_NUM != progressions::progressionTopic && TOPIC_NUM != progressions::advancedProgressionTopic)
            return nullptr;
        return new TMChoProLevelEditor(parent);
    }
};

// Nothing refers to these objects; the target is linked whole so that they register.
TChoProTopic s_progressions(progressions::progressionTopic, "M_CHOPRO");
TChoProTopic s_advancedProgressions(progressions::advancedProgressionTopic, "M_ADVCHOPRO");

} // namespace
