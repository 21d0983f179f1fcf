#pragma once
// What the parts above the shell install for it before the program's entry runs (static
// registration) or at start-up: the page stack, the sign-in dialogs, the first-run wizard, the
// first-login and closing pages, the administration manager and the report types. The shell works
// without each of them: the plain page stack, no wizard, no pages, nothing loaded.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TAppSession;
class TMainPagesBase;
class TTaskResult;
class TUser;
class TVelnorMain;

// What a sign-in dialog leaves: its result code (1 signed in, 2 new user wanted, anything else
// cancelled), the password typed and the user number.
struct TSignInOutcome
{
    int code = 0;
    QString password;
    int userNumber = 0;
};

struct TShellRegistry
{
    static TShellRegistry &instance();

    // The page stack of the main window (the student pages).
    std::function<TMainPagesBase *(TAppSession *session, QWidget *parent)> mainPages;

    // The sign-in dialog (re-login mode when `relogin`) and the new-user dialog, run modally.
    std::function<TSignInOutcome(bool mayChangeCloudSettings, bool notCloud, const QSqlDatabase &main,
                                 const QSqlDatabase &local, QWidget *parent, bool relogin)>
        signInDialog;
    std::function<TSignInOutcome(const QSqlDatabase &main, QWidget *parent)> newUserDialog;
    // The cloud road of a sign-in once the user is known: connects to the school's cloud database
    // and loads the data. Without it the program works on its local database.
    std::function<bool(TVelnorMain &window, QWidget *parent, bool fatal, QStringList &trace)> cloudSignIn;
    // The forced password change; true when the password was changed.
    std::function<bool(const QSqlDatabase &main, TUser &user, int formType, int flag, QWidget *parent)>
        mustChangePassword;

    // The first-run setup wizard, run modally.
    std::function<void(TAppSession *session, QWidget *parent)> setupWizard;
    // The first-login welcome page and the closing page, each in a modal lesson viewer.
    std::function<void(QWidget *parent)> welcomePage;
    std::function<void(QWidget *parent)> closingPage;

    // The administration manager: its menus and help addresses, their captions after a language
    // change, and its end with the start-up object.
    std::function<bool(TTaskResult &result, const QSqlDatabase &connection, int edition)> loadAdminMenus;
    std::function<void()> translateAdminCaptions;
    std::function<void()> destroyAdminManager;

    // The report types and their definitions, and their names after a language change.
    std::function<bool(TTaskResult &result, const QSqlDatabase &connection)> loadReportTypes;
    std::function<void()> translateReportTypes;
};
