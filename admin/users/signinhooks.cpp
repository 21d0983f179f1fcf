// The shell's sign-in dialogs and the drill-information password prompt are installed while the
// program's static objects are made, before its entry runs. Installing the sign-in dialog turns on
// the cloud road; the dialog itself offers the local database.
#include "admin/users/adminpassword.h"
#include "admin/users/changedetails.h"
#include "admin/users/licenseviewer.h"
#include "admin/users/loginform.h"
#include "admin/users/loginnewform.h"
#include "admin/users/mustchangepassword.h"
#include "app/shellregistry.h"
#include "records/user.h"
#include "topicsframework/frameworkhooks.h"

#include <QPointer>

namespace {
TSignInOutcome runNewUserDialog(const QSqlDatabase &main, QWidget *parent)
{
    QPointer<TfrmLoginNew> dialog = new TfrmLoginNew(main, parent);
    dialog->exec();
    TSignInOutcome outcome;
    if (dialog) {
        outcome.code = dialog->resultCode;
        outcome.userNumber = dialog->resultCode == 1 ? dialog->userNum : 0;
        dialog->deleteLater();
    }
    return outcome;
}

bool runPasswordDialog(const QSqlDatabase &main, TUser &user, int formType, int flag, QWidget *parent)
{
    return TfrmMustChangePassword::execute(main, user, formType, flag != 0, parent);
}

bool installSignInHooks()
{
    TShellRegistry &shell = TShellRegistry::instance();
    shell.signInDialog = &TfrmLogin::run;
    shell.cloudSignIn = true;
    shell.newUserDialog = &runNewUserDialog;
    shell.mustChangePassword = &runPasswordDialog;
    shell.showAgreement = &TLicenseViewer::showAgreement;
    shell.changeDetails = &TfrmChangeDetails::execute;
    frameworkhooks::setDrillInfoPasswordPrompt([](QWidget *parent) { return TfrmAdminPassword::ask(true, parent); });
    return true;
}

const bool signInHooksInstalled = installSignInHooks();
} // namespace
