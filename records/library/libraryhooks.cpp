/*
 * Keeps each hook in a function-local static, so it exists on first use whatever the order of
 * static initialization. A hook that was never installed yields an empty list or icon, and
 * installing a hook again replaces the old one.
 */
#include "records/library/libraryhooks.h"

namespace {
TLibraryHooks::AudioExtensions &audioExtensionsHook()
{
    static TLibraryHooks::AudioExtensions hook;
    return hook;
}

TLibraryHooks::ButtonIcon &buttonIconHook()
{
    static TLibraryHooks::ButtonIcon hook;
    return hook;
}
} // namespace

namespace TLibraryHooks {

void setAudioFileExtensions(AudioExtensions provider)
{
    audioExtensionsHook() = std::move(provider);
}

QStringList audioFileExtensions(bool withPattern)
{
    return audioExtensionsHook() ? audioExtensionsHook()(withPattern) : QStringList();
}

void setButtonIcon(ButtonIcon provider)
{
    buttonIconHook() = std::move(provider);
}

bool hasButtonIcon()
{
    return bool(buttonIconHook());
}

QIcon buttonIcon(const QString &objectName)
{
    return buttonIconHook() ? buttonIconHook()(objectName) : QIcon();
}

} // namespace TLibraryHooks
