#include "app/programhooks.h"

#include "sound/midiplay.h"
#include "topics/framework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/clouddriverui.h"
#include "ui/messageroutines.h"

void installProgramHooks()
{
    installCloudDriverUi();
    installSkinHooks();
    TTopicManager::installInSession();
    TMidiPlay::setWarningHook([](const QString &title, const QString &text) { showWarningBox(nullptr, title, text); });
}
