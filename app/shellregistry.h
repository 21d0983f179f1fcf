#pragma once
// What the parts above the shell install for it before the program's entry runs (static
// registration) or at start-up: the page stack, the sign-in dialogs, the first-run wizard, the
// first-login and closing pages, the administration manager and the report types. The shell works
// without each of them: the plain page stack, no wizard, no pages, nothing loaded.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;
class TActivityRunner;
class TAdminForm;
class TAppSession;
class TLtiTask;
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
    // Whether signing in takes the cloud road (the school's cloud database through the tunnel). Set
    // when the sign-in dialogs that sign in on the cloud are installed; until then, and without a
    // launch token, the program works on its local database.
    bool cloudSignIn = false;

    // The licence agreement (kind 0) or the privacy policy (kind 1); true when the user accepted it.
    // Without it nothing is asked.
    std::function<bool(int kind, QWidget *parent)> showAgreement;
    // The user's own details form, run modally.
    std::function<void(int userNum, QWidget *parent)> changeDetails;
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
    // Puts the administration menus into the main window's menu bar, before its Help menu,
    // replacing those it put there before (none when `show` is false); called after each sign-in,
    // sign-out and language change. Their items ask the main window's adminFormShow slot for forms.
    std::function<void(QMenuBar *bar, QMenu *helpMenu, QWidget *mainWindow, bool show)> showAdminMenus;
    std::function<void()> translateAdminCaptions;
    std::function<void()> destroyAdminManager;

    // The administration forms by id (the host forms around pages included); null for an id it
    // does not know.
    std::function<TAdminForm *(int formId, qulonglong showPage, int currentNum, TAppSession *session,
                               QWidget *parent)>
        createAdminForm;

    // The runners of the student's activities; each gets the session, the main window as parent,
    // the page area and the activity tool bar of the page stack.
    struct ActivityContext
    {
        TAppSession *session = nullptr;
        QWidget *parent = nullptr;
        QWidget *pageArea = nullptr;
        QWidget *activityToolBar = nullptr;
    };
    std::function<TActivityRunner *(const ActivityContext &)> lessonRunner;
    std::function<TActivityRunner *(const ActivityContext &, TActivityRunner *lessonRunner)> practiseRunner;
    std::function<TActivityRunner *(const ActivityContext &)> singleDrillRunner;
    std::function<TActivityRunner *(const ActivityContext &, TLtiTask *task, bool attemptLimits)> courseRunner;
    std::function<TActivityRunner *(const ActivityContext &, TLtiTask *task, bool attemptLimits)> testRunner;

    // The report types and their definitions, and their names after a language change.
    std::function<bool(TTaskResult &result, const QSqlDatabase &connection)> loadReportTypes;
    std::function<void()> translateReportTypes;
};
