#pragma once
// The main window's start-up object: the splash screen, the start-up steps (fonts, launch URL,
// language, sounds, language support, administration manager), the database connection at start-up
// (the local database, extracted and upgraded as needed, or a configured server database first), the
// reference-data load after each sign-in and its re-translation, and the fatal box of a failing step.
#include "app/programstartupbase.h"
#include "ui/progressform.h"

#include <QFuture>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QSplashScreen;

class TProgramStartup : public TProgramStartupBase
{
    Q_OBJECT
public:
    TProgramStartup();
    ~TProgramStartup() override;

    // The program's database version: older ones are upgraded, newer ones refused.
    static constexpr int databaseVersion = 114;

    bool run() override;
    bool loadData(TAppSession &session, QWidget *parent) override;
    void retranslateData(TAppSession &session);

    static QPixmap splashPixmap();
    // The four Open Sans files the program's texts are drawn with, in the order they are added.
    static QStringList fontFiles();

    void showStepText(const QString &text) override;
    void reportStepFailure(const TTaskResult &result) override;
    bool connectDatabase(QSqlDatabase &main, QSqlDatabase &local) override;
    bool loadFonts(TTaskResult &result) override;
    bool preCheck(QWidget *parent, TTaskResult &result) override;
    bool loadLanguageSupport(const QSqlDatabase &local, TTaskResult &result) override;
    bool loadAdminManager(const QSqlDatabase &connection, TTaskResult &result) override;
    bool startSounds(TTaskResult &result) override;
    bool finishSounds(TTaskResult &result) override;
    void processArguments() override;
    void setLanguage() override;
    bool openLocalDatabase(TTaskResult &result, const QString &connectionName, QSqlDatabase &handle) override;

    // Accepts a launch URL whose scheme starts with the lower-case program name and that carries a
    // "token" query item: the token is kept and the cloud switch turned on (in memory only). The URL
    // never chooses the server: the cloud address is the configured one.
    bool handleLaunchUrl(const QUrl &url);

    [[nodiscard]] static bool connectNetworkDatabase(TTaskResult &result, const QString &connectionName,
                                                     QSqlDatabase &handle);
    bool askUseLocalDatabase(const TTaskResult &result);
    // Opening both connections again after the database settings changed; the two differ only in
    // their messages. Failures are shown over the parent.
    bool connectDatabases(QSqlDatabase &main, QSqlDatabase &local, QWidget *parent);
    bool reconnectDatabases(QSqlDatabase &main, QSqlDatabase &local, QWidget *parent);

    // The cloud sign-in: a tunnel connection with a user name and password or with the token of a
    // launch URL, opened and checked (versions, content, browser content). Failures are shown over
    // the parent; a failed login never changes the saved cloud settings.
    bool connectCloud(QSqlDatabase &handle, QWidget *parent, const QString &connectionName, const QString &school,
                      const QString &userName, const QString &password, const QSqlDatabase &local);
    bool connectCloudWithToken(QSqlDatabase &handle, QWidget *parent, const QString &connectionName,
                               const QString &cloudAddress, const QString &token, const QSqlDatabase &local);
    bool checkCloudConnection(QSqlDatabase &handle, QWidget *parent, const QSqlDatabase &local);
    // The box of a failed cloud login, chosen by the result's code.
    static void showCloudLoginFailure(QWidget *parent, const TTaskResult &result);
    // The maker's page for the program that suits a cloud service (the school code is appended).
    static QString cloudDownloadAddress();
    static QString browserContentAddress();
    static void setBrowserContentAddress(const QString &address);

    QSplashScreen *splash() const { return m_splash; }
    TProgressForm *progressWindow() const { return m_progressWindow; }
    int startMode() const { return m_startMode; }
    bool soundFontJobStarted() const { return m_soundJobStarted; }

    // Called once both start-up connections are open (the process then hands its engine's signals
    // back to the program's own handlers).
    static void setDatabasesOpenedHook(std::function<void()> hook);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool connectBoth(QSqlDatabase &main, QSqlDatabase &local, QWidget *parent, bool again);

    QSplashScreen *m_splash = nullptr;
    QPointer<TProgressForm> m_progressWindow;
    QFuture<bool> m_soundFontJob;
    std::unique_ptr<TTaskResult> m_soundFontResult;
    bool m_soundJobStarted = false;
    bool m_soundFontsOk = true;
    int m_startMode = 0;
};
