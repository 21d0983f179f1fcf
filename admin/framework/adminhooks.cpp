// The shell asks the administration registry for forms, menus and captions through its hooks; they
// are installed while the program's static objects are made, before its entry runs.
#include "admin/framework/adminmanager.h"
#include "app/shellregistry.h"
#include "records/appsession.h"

namespace {
bool installAdminHooks()
{
    TShellRegistry &shell = TShellRegistry::instance();
    shell.loadAdminMenus = [](TTaskResult &result, const QSqlDatabase &connection, int edition) {
        return TAdminManager::instance()->loadMenus(result, connection, edition);
    };
    shell.translateAdminCaptions = [] { TAdminManager::instance()->translateCaptions(); };
    shell.destroyAdminManager = [] { TAdminManager::destroyInstance(); };
    shell.createAdminForm = [](int formId, qulonglong showPage, int currentNum, TAppSession *session,
                               QWidget *parent) {
        return TAdminManager::instance()->createAdminForm(formId, showPage, currentNum, session, parent);
    };
    return true;
}

const bool adminHooksInstalled = installAdminHooks();
} // namespace
