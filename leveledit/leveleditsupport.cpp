/*
 * Small helpers shared by the level editor. They look up cloud permissions, build and open help
 * page paths, read the rhythm terminology setting, and apply the close rule for input dialogs.
 */
#include "leveledit/leveleditsupport.h"

#include "core/programsettings.h"
#include "runtime/runtimehooks.h"
#include "ui/velnorform.h"

#include <QCloseEvent>

namespace leveledit {

bool permits(Permission permission)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // With no settings object, or with a program that is not the cloud one, every permission is
    // granted.
    if (!settings || !settings->isCloud())
        return true;
    const TCloudProgramInfo &program = settings->cloudProgram;
    switch (permission) {
    case Permission::ShowHelp:
        return program.showHelp;
    case Permission::ShowLessons:
        return program.showLessons;
    case Permission::CustomLevels:
        return program.customLevels;
    }
    return true;
}

void showHelpPage(const QString &page)
{
    runtimehooks::showPageHelp(page);
}

QString topicHelpPage(const QString &topicCode)
{
    // For example, the topic code "ABC" gives "/topics/abc.html".
    return QStringLiteral("/topics/") + topicCode.toLower() + QStringLiteral(".html");
}

int rhythmTerminology()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // Only a stored value of 1 gives 1; a missing settings object and any other value give 0.
    return settings && settings->langRhythm == 1 ? 1 : 0;
}

void acceptCloseUnlessProblem(TVelnorForm *form, QCloseEvent *event, const QString &problem)
{
    if (!problem.isEmpty()) {
        form->showWarning(problem);
        event->ignore();
        return;
    }
    // Accepting both the event and the form lets the window close while the dialog's result
    // becomes Accepted.
    event->accept();
    form->accept();
}

} // namespace leveledit
