#include "app/programhooks.h"

#include "app/helpsystem.h"
#include "core/i18nsystem.h"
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
    // The help system follows every switch of the interface language.
    Ti18nSystem::setHelpLanguageHook([](const QString &programName, const QString &code) {
        THelpSystem::instance()->setHelpLanguage(programName, code);
    });
}
