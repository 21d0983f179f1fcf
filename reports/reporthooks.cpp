// The shell loads the report types during its start-up step "Loading Reports" and translates them
// after a language change through its hooks; they are installed while the program's static objects
// are made, before its entry runs.
#include "app/shellregistry.h"
#include "reports/reporttypes.h"

namespace {
bool installReportHooks()
{
    TShellRegistry &shell = TShellRegistry::instance();
    shell.loadReportTypes = [](TTaskResult &result, const QSqlDatabase &connection) {
        return TReportTypeList::instance().load(result, connection);
    };
    shell.translateReportTypes = [] { TReportTypeList::instance().translate(); };
    return true;
}

const bool reportHooksInstalled = installReportHooks();
} // namespace
