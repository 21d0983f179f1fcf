#include "runtime/runtimehooks.h"

namespace runtimehooks {
namespace {
struct Hooks {
    TopicHelp help;
    HelpAvailable helpAvailable;
    SoundSettingsDialog soundSettings;
};

Hooks &hooks()
{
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

bool helpAvailable()
{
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
