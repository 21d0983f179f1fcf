// The shell loads the report types during its start-up step "Loading Reports" and translates them
// after a language change through its hooks, and the test runner shows a finished attempt in the
// single test results form; they are installed while the program's static objects are made, before
// its entry runs.
#include "app/shellregistry.h"
#include "records/appsession.h"
#include "reports/reporttypes.h"
#include "reports/singletestresultsform.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/testrunnerbase.h"

namespace {
bool installReportHooks()
{
    TShellRegistry &shell = TShellRegistry::instance();
    shell.loadReportTypes = [](TTaskResult &result, const QSqlDatabase &connection) {
        return TReportTypeList::instance().load(result, connection);
    };
    shell.translateReportTypes = [] { TReportTypeList::instance().translate(); };
    TTestRunnerBase::setResultsForm([](TTestRunnerBase &runner) {
        TSingleTestResultsForm::showResults(singleTestResultsInput(runner), runner.parentWindow());
    });
    return true;
}

const bool reportHooksInstalled = installReportHooks();
} // namespace
