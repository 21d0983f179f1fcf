#include "app/programhooks.h"

#include "app/helpsystem.h"
#include "core/i18nsystem.h"
#include "records/library/contentfile.h"
#include "records/library/libraryhooks.h"
#include "notation/notationhooks.h"
#include "sound/front/audiosystem.h"
#include "sound/front/soundui.h"
#include "sound/midiplay.h"
#include "sound/wave/pcmsource.h"
#include "topics/framework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/clouddriverui.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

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
// The sound front's boxes and progress window are the program's own.
class TProgramSoundTask : public TSoundTask
{
public:
    TProgramSoundTask(QWidget *parent, const QString &message, int showDelayMs)
        : m_task(true, parent, message, true, 0, showDelayMs)
    {
    }
    void setProgressPercent(int percent) override { m_task.setProgressPercent(percent); }
    void setProgressValueMaximum(int value, int maximum) override
    {
        m_task.setProgressRange(0, maximum);
        m_task.setProgressValue(value);
    }

private:
    TLongRunningTask m_task;
};

class TProgramSoundUi : public TSoundUi
{
public:
    void showWarning(QWidget *parent, const QString &title, const QString &text) override
    {
        showWarningBox(parent, title, text);
    }
    void showError(QWidget *parent, const QString &title, const QString &text) override
    {
        showErrorBox(parent, title, text, false);
    }
    std::unique_ptr<TSoundTask> beginTask(QWidget *parent, const QString &message, int showDelayMs) override
    {
        return std::make_unique<TProgramSoundTask>(parent, message, showDelayMs);
    }
};
} // namespace

void installProgramHooks()
{
    installCloudDriverUi();
    installSkinHooks();
    TTopicManager::installInSession();
    TMidiPlay::setWarningHook([](const QString &title, const QString &text) { showWarningBox(nullptr, title, text); });
    TAudioSystem::setUi(std::make_shared<TProgramSoundUi>());
    notationhooks::installWarningBox(
        [](QWidget *parent, const QString &title, const QString &text) { showWarningBox(parent, title, text); });
    installLibraryHooks();
    installContentFetcher();
    // The help system follows every switch of the interface language.
    Ti18nSystem::setHelpLanguageHook([](const QString &programName, const QString &code) {
        THelpSystem::instance()->setHelpLanguage(programName, code);
    });
}
