#pragma once
// The sign-in dialog: a user name and password for the school's cloud database (with its school code
// and an optional proxy server), or, with "Use cloud connection" unticked, for the local database.
// It reports through its members; the caller reads them after the modal run. The cloud settings it
// changes are written only after a successful sign-in.
#include "app/shellregistry.h"
#include "core/programsettings.h"
#include "ui/velnorform.h"

#include <QSqlDatabase>
#include <QUrl>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSettingsNetworkProxy;

class TfrmLogin : public TVelnorForm
{
    Q_OBJECT
public:
    // Opens the cloud connection as the user (the start-up object's cloud sign-in); it shows its own
    // messages on failure.
    using CloudConnector = std::function<bool(QSqlDatabase &handle, QWidget *parent, const QString &connectionName,
                                              const QString &school, const QString &userName,
                                              const QString &password, const QSqlDatabase &local)>;
    // The default takes the main window's start-up object; null puts it back.
    static void setCloudConnector(CloudConnector connector);
    // Opens the forgotten-password address (the system browser by default; null puts it back).
    static void setLinkOpener(std::function<void(const QUrl &)> opener);
    // The ini key that remembers that the last sign-in used the local database.
    static QString localRoadKey() { return QStringLiteral("database/signInLocal"); }

    TfrmLogin(bool enableCloud, const QSqlDatabase &main, const QSqlDatabase &local, QWidget *parent,
              bool mayChangeCloudSettings = true);
    ~TfrmLogin() override;

    // The shell's sign-in hook: runs the dialog modally.
    static TSignInOutcome run(bool mayChangeCloudSettings, bool notCloud, const QSqlDatabase &main,
                              const QSqlDatabase &local, QWidget *parent, bool relogin);

    void retranslate() override;
    void setCloudVisible(bool visible);
    void setProxyVisible(bool wanted);
    bool usesCloud() const;

    int attempts = 0;
    int maxAttempts = 3;
    // Whether closing the window without signing in ends the program (a first sign-in or a sign-in
    // after signing out); the close button then asks first. A sign-in asked for by a settings form
    // (re-login mode) only goes back to it.
    bool closingEndsProgram = true;
    int resultCode = 0;  // 0 not signed in, 1 signed in, 2 enrolment asked
    int userNum = 0;
    QString userName;
    QString password;
    QString schoolCode;
    TProxySettings proxy;
    QSqlDatabase mainConnection;
    QSqlDatabase localConnection;

private slots:
    void on_btnStart_clicked();
    void on_btnUserAdd_clicked();
    void on_useCloud_clicked();
    void on_useProxy_clicked();
    void on_labelForgottenPassword_linkActivated(const QString &link);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void applyTexts();
    void loginCloud();
    void loginLocal();
    void rememberRoad(bool local);

    bool m_mayChangeCloud;
    QLabel *m_caption;
    QLabel *m_lblName;
    QLineEdit *m_nameEdit;
    QLabel *m_lblPassword;
    QLineEdit *m_passwordEdit;
    QCheckBox *m_useCloud;
    QLabel *m_forgotten;
    QLabel *m_lblSchoolCode;
    QLineEdit *m_schoolCodeEdit;
    QCheckBox *m_useProxy;
    TSettingsNetworkProxy *m_proxyGroup;
    QPushButton *m_btnStart;
    QPushButton *m_btnUserAdd;
};
