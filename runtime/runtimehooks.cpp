/*
 * Keeps one process-wide set of callbacks that a higher layer installs through the setters and the
 * runtime calls through the query functions. Each call checks its callback first, so a call made
 * before installation does nothing and returns false.
 */
#include "runtime/runtimehooks.h"

namespace runtimehooks {
namespace {
struct Hooks {
    TopicHelp help;
    HelpAvailable helpAvailable;
    SoundSettingsDialog soundSettings;
    PageHelp pageHelp;
};

Hooks &hooks()
{
    // A function-local static, so the hooks exist at first use, whatever order setters and callers
    // run in.
    static Hooks h;
    return h;
}
} // namespace

void setTopicHelp(TopicHelp help)
{
    hooks().help = std::move(help);
}

void setHelpAvailable(HelpAvailable available)
{
    hooks().helpAvailable = std::move(available);
}

void setSoundSettingsDialog(SoundSettingsDialog dialog)
{
    hooks().soundSettings = std::move(dialog);
}

void setPageHelp(PageHelp help)
{
    hooks().pageHelp = std::move(help);
}

bool helpAvailable()
{
    // False, with no call, while no callback is installed.
    return hooks().helpAvailable && hooks().helpAvailable();
}

bool showTopicHelp(const QString &topicCode)
{
    if (!hooks().help)
        return false;
    hooks().help(topicCode);
    return true;
}

bool runSoundSettings(QWidget *parent)
{
    if (!hooks().soundSettings)
        return false;
    hooks().soundSettings(parent);
    return true;
}

} // namespace runtimehooks

namespace runtimehooks {
bool showPageHelp(const QString &page)
{
    if (!hooks().pageHelp)
        return false;
    hooks().pageHelp(page);
    return true;
}
} // namespace runtimehooks
