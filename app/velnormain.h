#pragma once
// The main window: owns the session, the start-up object, the style-sheet loader and the page stack;
// drives start-up as a chain of 10 ms steps on the event loop (start-up steps with the splash, the
// page stack shown maximised, after the first paint the sound devices and the sign-in), signs users
// in and out on the local database, and decides when the program may close.
#include "app/mainpages.h"
#include "app/programstartup.h"
#include "records/appsession.h"
#include "ui/messageroutines.h"
#include "ui/stylesheetloader.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QScreen;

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
    void afterLogin(QWidget *parent);
    void updateUserStatus();
    static void appendConnectionTrace(QStringList &trace, const QString &step, const QString &sessionId);

    bool canClose();
    void retranslate();
    void runSetupWizard();
    void updateScreenSquash(QScreen *screen);

    TAppSession &session() { return m_session; }
    TProgramStartup &startup() { return m_startup; }
    TMainPagesBase *mainPages() const { return m_mainPages; }
    QLabel *statusLabel() const { return m_statusLabel; }
    bool isLoggedIn() const { return m_loggedIn; }
    TStylesheetLoader &stylesheetLoader() { return m_stylesheetLoader; }

    // What ends the program when start-up fails or the closing sound has played (the application's
    // quit; tests record it instead).
    static void setQuitHandler(std::function<void()> handler);
    // Whether a screen of that geometry gets the "vsquash" layout (less than 1000 pixels high).
    static bool isSquashScreen(const QRect &geometry) { return geometry.bottom() - geometry.top() + 1 < 1000; }

    // The style sheet to load: the resource, or the style-sheet option's file (a "file:" URL or a
    // plain path).
    static QString styleSheetFile(const QString &applicationStyleSheet);

public slots:
    // Brings the window to the front when another start of the program handed its arguments over.
    void activateFromOtherStart(const QStringList &arguments);

private slots:
    void initialiseStartup();
    void initialiseMain();
    void delayedStartup();
    void on_actionLogout_triggered();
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
    // Without the cloud sign-in installed the program works on its local database.
    void chooseLocalRoadWithoutCloudSignIn();
    // The automatic user of security level 3; falls back to the sign-in dialog when it is gone.
    bool signInAutomaticUser(TTaskResult &result, QWidget *parent, bool fatal);
    void showFirstLoginScreen();

    QLabel *m_statusLabel = nullptr;
    QPointer<TMainPagesBase> m_mainPages;
    TStylesheetLoader m_stylesheetLoader;
    bool m_loggedIn = false;
    QString m_loginPassword;
    bool m_wasMinimized = false;
    TAppSession m_session;
    bool m_screenWatchConnected = false;
    TProgramStartup m_startup;
    bool m_firstPaintSeen = false;
};
