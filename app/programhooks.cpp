#include "app/programhooks.h"

#include "topics/framework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/clouddriverui.h"

void installProgramHooks()
{
    installCloudDriverUi();
    installSkinHooks();
    TTopicManager::installInSession();
}
