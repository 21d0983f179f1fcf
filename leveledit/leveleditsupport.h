#pragma once
// What the level panes, their input dialogs and the level forms share: the cloud permissions that
// hide their buttons, the way to a help page, and the rhythm terminology their texts follow.
#include <QString>

class QCloseEvent;
class QWidget;
class TVelnorForm;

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
// Closing an input dialog by its window button keeps what was entered: with a problem the dialog
// warns and stays open, otherwise it is accepted.
void acceptCloseUnlessProblem(TVelnorForm *form, QCloseEvent *event, const QString &problem);

} // namespace leveledit
