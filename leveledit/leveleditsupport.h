#pragma once
// What the level panes, their input dialogs and the level forms share: the cloud permissions that
// hide their buttons, the way to a help page, and the rhythm terminology their texts follow.
#include <QString>

class QWidget;

namespace leveledit {

enum class Permission { ShowHelp, ShowLessons, CustomLevels };

// Whether the school's cloud program entry leaves the permission on; always on without the cloud.
bool permits(Permission permission);
// Shows a help page by its path through the program's help (nothing when no help is installed).
void showHelpPage(const QString &page);
// "/topics/" + the lower-case topic code + ".html".
QString topicHelpPage(const QString &topicCode);
// The settings' rhythm terminology as the texts use it: 1 American names, 0 British names (any
// other stored value counts as British).
int rhythmTerminology();

} // namespace leveledit
