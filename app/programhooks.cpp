#include "app/programhooks.h"

#include "app/helpsystem.h"
#include "core/i18nsystem.h"
#include "records/library/contentfile.h"
#include "records/library/libraryhooks.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "sound/wave/pcmsource.h"
#include "topics/framework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/clouddriverui.h"
#include "ui/messageroutines.h"

#include <QCoreApplication>

namespace {
// The content library's needs of the skin and of the wave audio layer.
void installLibraryHooks()
{
    TLibraryHooks::setButtonIcon([](const QString &objectName) { return TButtonImages::instance()->icon(objectName); });
    TLibraryHooks::setAudioFileExtensions([](bool withPattern) { return TPcmSource::supportedSuffixes(withPattern); });
}

// The sound front plays library extracts with the bytes of the current content file store.
void installContentFetcher()
{
    TAudioSystem::instance()->setContentFetcher([](TContentExtract *extract, QWidget *, QByteArray &bytes) {
        TTaskResult result;
        bytes = extract->readFileData(result);
        if (!result.isOk())
            return result.message.isEmpty() ? result.fullText() : result.message;
        if (bytes.isEmpty())
            return QCoreApplication::translate("TAudioSystem", "The media of '%1' is not available.")
                .arg(extract->fileTitle());
        return QString();
    });
}
} // namespace

void installProgramHooks()
{
    installCloudDriverUi();
    installSkinHooks();
    TTopicManager::installInSession();
    TMidiPlay::setWarningHook([](const QString &title, const QString &text) { showWarningBox(nullptr, title, text); });
    installLibraryHooks();
    installContentFetcher();
    // The help system follows every switch of the interface language.
    Ti18nSystem::setHelpLanguageHook([](const QString &programName, const QString &code) {
        THelpSystem::instance()->setHelpLanguage(programName, code);
    });
}
