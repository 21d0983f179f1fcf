#include "topics/pitch/intervals/inteditor.h"
#include "topics/pitch/intervals/inttopic.h"

#include "topics/pitch/intervals/intdrill.h"
#include "topics/pitch/intervals/intdrillform.h"
#include "topics/pitch/intervals/intlevel.h"

namespace {
// Registers the topic before the program's entry runs; nothing refers to it by name.
TMIntTopic s_intervalTopic;
} // namespace

TMIntTopic::TMIntTopic() : TRegisteredTopic(114, "M_INT") {}

TDrill *TMIntTopic::createDrill(QObject *parent)
{
    return new TMIntDrill(this, parent);
}

TTopicLevel *TMIntTopic::createLevel()
{
    return new TMIntLevel;
}

QWidget *TMIntTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    return new TMIntDrillForm(drill, parent);
}

TLevelEditor *TMIntTopic::createLevelEditor(QWidget *parent)
{
    return new TMIntLevelEditor(parent);
}
