// The music-theory edition's topics registered as the topic modules register them, so that syllabi
// keep their levels of these topics; the stand-ins make no drills, levels, windows or editors.
#include "topics/framework/registeredtopic.h"

namespace {

class StandInTopic : public TRegisteredTopic
{
public:
    StandInTopic(int number, const char *topicCode) : TRegisteredTopic(number, topicCode) {}
    TDrill *createDrill(QObject *) override { return nullptr; }
    TTopicLevel *createLevel() override { return nullptr; }
    QWidget *createDrillForm(TDrill *, QWidget *) override { return nullptr; }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
};

StandInTopic s_topics[] = {
    {116, "M_CHOSCAREL"},
    {147, "M_GUISYM"},  {144, "M_INSKEY"},   {151, "M_INSKNO"},  {142, "M_INSRAN"},
    {145, "M_INSREC"}, {143, "M_INSTRA"},  {134, "M_JAZCHOSYM"},
    {113, "M_SCADEG"},  {135, "M_SOL"}};

} // namespace
