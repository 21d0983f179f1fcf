#include "topics/pitch/scales/scaeditor.h"
#include "topics/pitch/scales/scatopic.h"

#include "topics/pitch/scales/scadrill.h"
#include "topics/pitch/scales/scadrillform.h"
#include "topics/pitch/scales/scalevel.h"

namespace {
// Register the two topics before the program's entry runs; nothing refers to them by name.
TMScaTopic s_scaleTopic(112, "M_SCA");
TMScaTopic s_jazzScaleTopic(115, "M_JAZSCA");
} // namespace

TMScaTopic::TMScaTopic(int number, const char *code) : TRegisteredTopic(number, code) {}

TDrill *TMScaTopic::createDrill(QObject *parent)
{
    return new TMScaDrill(this, parent);
}

TTopicLevel *TMScaTopic::createLevel()
{
    return new TMScaLevel;
}

QWidget *TMScaTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    return new TMScaDrillForm(drill, parent);
}

TLevelEditor *TMScaTopic::createLevelEditor(QWidget *parent)
{
    return new TMScaLevelEditor(parent);
}
