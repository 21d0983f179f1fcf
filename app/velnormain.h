#pragma once
// The main window: owns the session, the start-up object, the style-sheet loader and the page stack;
// drives start-up as a chain of 10 ms steps on the event loop (start-up steps with the splash, the
// page stack shown maximised, after the first paint the sound devices and the sign-in), signs users
// in and out on the local database, and decides when the program may close.
#include "app/activityrunner.h"
#include "app/mainpages.h"
#include "app/shellregistry.h"
#include "app/programstartup.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/ltitask.h"
#include "ui/messageroutines.h"
#include "ui/stylesheetloader.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QScreen;
class TCourseEntry;
class TLtiTask;
class TProgramSettings;

class TVelnorMain : public QMainWindow, public IMessageRoutines
{
    Q_OBJECT
public:
    explicit TVelnorMain(int edition);
    ~TVelnorMain() override;

    // Signs a user in (the security level decides how) and loads the data; false when the sign-in
    // was abandoned or a load failed (with `fatal` the failure's box ends the program).
    bool login(QWidget *parent, bool fatal);
    bool authenticate(QWidget *parent, bool fatal);
    bool loginWithDialog(TTaskResult &result, QWidget *parent, bool fatal);
    bool loadAfterLogin(QWidget *parent, bool fatal, const QString &title);
    bool reloadInformation(int kind, QWidget *parent, bool fatal, bool announce);
    // Every change of user goes this one way: the user's record, then the classes and everything
    // else that depends on who signed in, then the status bar, syllabi and menus. `signIn` reads the
    // user's lists again whatever was read before.
    bool loadSignedInUser(QWidget *parent, bool fatal, bool announce, bool signIn);
    void afterLogin(QWidget *parent);
    void updateUserStatus();
    static void appendConnectionTrace(QStringList &trace, const QString &step, const QString &sessionId);

    bool canClose();
    // Whether a practice, single drill, course, test or lesson runner exists.
    bool hasRunningActivity() const;
    // Before a sign-out: asks, then ends every running activity with the leaving user's results
    // saved; false when the user chose to stay.
    bool endActivitiesForSignOut();
    void retranslate();
    void runSetupWizard();
    void updateScreenSquash(QScreen *screen);

    TAppSession &session() { return m_session; }
    TProgramStartup &startup() { return m_startup; }
    TMainPagesBase *mainPages() const { return m_mainPages; }
    QLabel *statusLabel() const { return m_statusLabel; }
    bool isLoggedIn() const { return m_loggedIn; }
    TStylesheetLoader &stylesheetLoader() { return m_stylesheetLoader; }
    // The window's menus: the user's own functions, then (once signed in) the administration menus,
    // then help.
    QMenu *userMenu() const { return m_userMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }

    // What ends the program when start-up fails or the closing sound has played (the application's
    // quit; tests record it instead).
    static void setQuitHandler(std::function<void()> handler);
    // Whether a start works on the local database although the edition's switch says cloud: there is
    // no cloud sign-in installed, or no school code to sign in with (a launch token always takes the
    // cloud). The first run's setup wizard then offers the local account it makes.
    static bool worksLocally(const TProgramSettings &settings, bool cloudSignIn, bool tokenLogin);
    // Whether a screen of that geometry gets the "vsquash" layout (less than 1000 pixels high).
    static bool isSquashScreen(const QRect &geometry) { return geometry.bottom() - geometry.top() + 1 < 1000; }

    // The style sheet to load: the resource, or the style-sheet option's file (a "file:" URL or a
    // plain path).
    static QString styleSheetFile(const QString &applicationStyleSheet);

    // Activities.
    void startLtiTask();
    void closeAfterLtiTask();
    TActivityRunner *practiseRunner() const { return m_practiseRunner; }
    TActivityRunner *lessonRunner() const { return m_lessonRunner; }
    TActivityRunner *singleDrillRunner() const { return m_singleDrillRunner; }
    TActivityRunner *courseRunner() const { return m_courseRunner; }
    TActivityRunner *testRunner() const { return m_testRunner; }
    TLtiTask *ltiTask() const { return m_ltiTask.get(); }

    // Administration forms, kept as a stack beside the main window (top last).
    void pushAdminForm(TAdminForm *form, bool deleteWhenFinished, bool connectSignals);
    const std::vector<TAdminForm *> &adminForms() const { return m_adminForms; }
    // Applies changed database settings; on failure the previous ones are restored and false returned.
    bool applyProgramSettings(const TProgramSettings &newSettings, QWidget *parent);
    // "frame.QWidget.QLabel": the nearest named ancestor, then the class names down to the widget.
    static QString widgetPath(QWidget *widget);

    // The maker's support pages opened by the documentation and FAQ actions.
    static QString supportPageAddress(const QString &suffix);
    // What opens a web address (the desktop's handler; tests record it instead).
    static void setUrlOpener(std::function<void(const QUrl &)> opener);

public slots:
    void practiseStart(int topicNum, int syllabusNum);
    void practiseFinished();
    void singleDrillStart(int questionNum, const TCourseEntry *entry);
    void singleDrillStartEntry(int courseNumber, int entryNumber);
    void singleDrillFinished();
    void courseStart(int courseNum, int resumeAttemptNum, bool previewMode);
    void courseFinished();
    void testStart(int courseNum, int resumeAttemptNum, bool previewMode);
    void testFinished();

    void adminFormShow(int formId, qulonglong showPage, int currentNum);
    void adminFormShowForm(TAdminForm *form, bool needsConnect);
    void adminFormFinished();
    void showCopyright();
    void showCopyrightForm();
    void on_actionAbout_triggered();
    void on_actionChangeUserDetails_triggered();
    void on_actionCheckResults_triggered();
    void on_actionDocumentation_triggered();
    void on_actionFAQ_triggered();
    void on_actionHelpContents_triggered();
    void on_actionHelpTechnicalSupport_triggered();
    void on_actionTestSetupWizard_triggered();
    void micSetup();
    void updateContent();
    void focusChanged(QWidget *previous, QWidget *current);
    void on_actionLogout_triggered();

    // Brings the window to the front when another start of the program handed its arguments over.
    void activateFromOtherStart(const QStringList &arguments);

private slots:
    void initialiseStartup();
    void initialiseMain();
    void delayedStartup();
    void currentUserChanged(bool needAfterLogin);
    void currentClassChanged();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    // Runs a load of the session's information behind the wait box; a failure shows its error box
    // under `title`.
    bool loadInformation(QWidget *parent, bool fatal, const QString &title, const std::function<bool()> &load);
    // Applies worksLocally to this run (in memory only).
    void chooseLocalRoadWithoutCloudSignIn();
    // The cloud road of a sign-in: the connection check with its retry box, then the data load.
    bool cloudLogin(QWidget *parent, bool fatal, QStringList &trace);
    // The cloud settings of a sign-in: the local database beside the cloud, languages, settings row.
    bool afterCloudSignIn(QWidget *parent, bool fatal);
    bool loginWithToken(TTaskResult &result, bool fatal);
    bool askAgreement(int kind, bool &flag);
    void disposePractise();
    void disposeCourse();
    void disposeTest();
    void disposeAllRunners();
    TActivityRunner *makeCourseRunner(bool test);
    void startCourseOrTest(bool test, int courseNum, int resumeAttemptNum, bool previewMode);
    TShellRegistry::ActivityContext activityContext() const;
    // The automatic user of security level 3; falls back to the sign-in dialog when it is gone.
    bool signInAutomaticUser(TTaskResult &result, QWidget *parent, bool fatal);
    void showFirstLoginScreen();
    // Shown maximised, sized to the screen's free area first.
    void showOnAvailableScreen();
    // The menu bar with the actions bound by name to the on_action slots.
    void buildMenus();
    void retranslateMenus();
    // Asks for the administration menus of the signed-in user.
    void updateMenus();
    // Whether the menus for administrators belong in the menu bar now (signed in with access 2 or more).
    bool menusForAdministrator() const;

    QLabel *m_statusLabel = nullptr;
    QMenu *m_userMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QPointer<TMainPagesBase> m_mainPages;
    TStylesheetLoader m_stylesheetLoader;
    bool m_loggedIn = false;
    // What the menu bar was last built for.
    bool m_menusForAdministrator = false;
    QString m_loginPassword;
    bool m_wasMinimized = false;
    TAppSession m_session;
    bool m_screenWatchConnected = false;
    TProgramStartup m_startup;
    bool m_firstPaintSeen = false;

    QPointer<TActivityRunner> m_practiseRunner;
    QPointer<TActivityRunner> m_lessonRunner;
    QPointer<TActivityRunner> m_singleDrillRunner;
    QPointer<TActivityRunner> m_courseRunner;
    QPointer<TActivityRunner> m_testRunner;
    // A copy of the launch's task: it outlives reloads of the process-wide task list.
    std::unique_ptr<TLtiTask> m_ltiTask;
    std::vector<TAdminForm *> m_adminForms;
};
