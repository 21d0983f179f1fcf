#pragma once
// What the drill runtime and the level editing above it need of the layers above them: the help viewer
// and the administration's sound and picture settings page. Each is installed at start-up by the layer that has it; until then the
// drill windows offer no help button and the tool bar's speaker opens nothing.
#include <QString>

#include <functional>

class QWidget;

namespace runtimehooks {

// Shows the help page of a topic code ("generic" for a drill without a topic).
using TopicHelp = std::function<void(const QString &topicCode)>;
// Whether the program's local help is switched on (the help button shows only then).
using HelpAvailable = std::function<bool()>;
// Runs the sound and picture settings modally over the parent (may be null).
using SoundSettingsDialog = std::function<void(QWidget *parent)>;
// Shows a help page by its path ("general/input_range.html", "/topics/tmint.html").
using PageHelp = std::function<void(const QString &page)>;

void setTopicHelp(TopicHelp help);
void setHelpAvailable(HelpAvailable available);
void setSoundSettingsDialog(SoundSettingsDialog dialog);
void setPageHelp(PageHelp help);

bool helpAvailable();
// False when no help is installed.
bool showTopicHelp(const QString &topicCode);
// False when no dialog is installed.
bool runSoundSettings(QWidget *parent);
// False when no help is installed.
bool showPageHelp(const QString &page);

} // namespace runtimehooks
