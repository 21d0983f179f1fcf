/*
 * Takes the main window through start-up, sign-in and closing. The constructor builds the status
 * bar and menus and queues initialiseStartup. Each stage then hands on through a 10 ms single-shot
 * timer: the start-up object's run, then initialiseMain for the databases and page stack, then
 * delayedStartup for the setup wizard, audio and sign-in. For the admin program delayedStartup
 * comes at once; otherwise it follows the first paint. login clears the cloud credentials,
 * authenticates by security level, dialog or launch token, and ends in loadAfterLogin and
 * afterLogin. Parts above the shell come through TShellRegistry, and each one that is absent is
 * skipped.
 */
#include "app/velnormain.h"

#include "app/mainpages.h"
#include "app/shellregistry.h"
#include "app/startuplog.h"
#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "core/scrambler.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/sqlquery.h"
#include "instruments/devices/toolwindow.h"
#include "records/accesslevel.h"
#include "records/user.h"
#include "runtime/course/lessonviewer.h"
#include "runtime/drillform.h"
#include "sound/front/audiosystem.h"
#include "sound/wave/wavesystem.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace velnormain_detail {
// A function-local static, so the handler exists before any window does and is shared by all
// callers.
std::function<void()> &quitHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Quitting goes through the installed handler when there is one, and through
// QCoreApplication::quit otherwise; each quit in this file comes here.
void quitProgram()
{
    if (const auto &handler = quitHandler())
        handler();
    else
        QCoreApplication::quit();
}
} // namespace velnormain_detail

void TVelnorMain::setQuitHandler(std::function<void()> handler)
{
    velnormain_detail::quitHandler() = std::move(handler);
}

TVelnorMain::TVelnorMain(int edition)
    : QMainWindow(nullptr), IMessageRoutines(this), m_stylesheetLoader(edition)
{
    setObjectName(QStringLiteral("velnorMain"));
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Recorded before the window is shown; changeEvent keeps it current on every state change.
    m_wasMinimized = isMinimized();

    auto *bar = new QStatusBar(this);
    setStatusBar(bar);
    bar->setStyleSheet(QStringLiteral("color:rgb(85, 85, 85)"));
    m_statusLabel = new QLabel(bar);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    bar->addPermanentWidget(m_statusLabel, 0);

    // setAppNum must come first, because the title below and the menus read the program name from
    // the edition.
    TProgramSettings::instance()->setAppNum(edition);
    setWindowTitle(TProgramSettings::instance()->programName());
    // After the edition: the about action names the program.
    buildMenus();
    if (edition == 1) {
        // The ear-training edition has no use for these catalogues.
        m_startup.loadChordScaleRelations = false;
        m_startup.loadConcepts = false;
        m_startup.loadDrumStyles = false;
        m_startup.loadOrnaments = false;
        m_startup.loadScaleHomeKeys = false;
        m_startup.loadSolfege = false;
        m_startup.loadTerms = false;
    }
    clearMobileProperty(this);
    connect(&m_session, &TAppSession::currentClassChanged, this, &TVelnorMain::currentClassChanged);
    connect(&m_session, &TAppSession::currentUserChanged, this, &TVelnorMain::currentUserChanged);

    // Without an application object an empty sheet is passed, and styleSheetFile then asks the
    // loader for its file.
    m_stylesheetLoader.setFileName(styleSheetFile(qApp ? qApp->styleSheet() : QString()));
    // Deferred so the constructor returns and the event loop is running before the start-up
    // object's work begins.
    QTimer::singleShot(10, this, &TVelnorMain::initialiseStartup);
}

TVelnorMain::~TVelnorMain()
{
    // The runners of activities go first (with the page stack enabled again), then the settings, the
    // start-up object with the process-wide services, then the session.
    disposeAllRunners();
    TProgramSettings::destroyInstances();
}

QString TVelnorMain::styleSheetFile(const QString &applicationStyleSheet)
{
    // A plain path (no scheme) is a local file too, not an empty URL path.
    if (!applicationStyleSheet.isEmpty() && QUrl(applicationStyleSheet, QUrl::TolerantMode).scheme().isEmpty())
        return applicationStyleSheet;
    return TStylesheetLoader::styleFileFor(applicationStyleSheet);
}

void TVelnorMain::initialiseStartup()
{
    // A failed start-up quits without the main window ever being shown.
    if (m_startup.run())
        QTimer::singleShot(10, this, &TVelnorMain::initialiseMain);
    else
        velnormain_detail::quitProgram();
}

void TVelnorMain::initialiseMain()
{
    // The session's databases are attached before the page stack is created on the session.
    m_session.attachDatabases();
    m_mainPages = TMainPagesBase::create(&m_session, this);
    setCentralWidget(m_mainPages);
    // Pages ask for forms, hand over their own and name their copyright text through the stack.
    connect(m_mainPages, &TMainPagesBase::showAdmin, this, &TVelnorMain::adminFormShow);
    connect(m_mainPages, &TMainPagesBase::showAdminForm, this, &TVelnorMain::adminFormShowForm);
    connect(m_mainPages, &TMainPagesBase::showCopyright, this, &TVelnorMain::showCopyright);
    if (!TProgramSettings::instance()->isAdminProgram())
        m_mainPages->showPage(TMainPagesBase::PractisePage);
    if (layout())
        layout()->update();
    // The admin program does not wait for a paint. It sets the flag itself, so paintEvent cannot
    // queue a second delayedStartup, and its window is shown only after sign-in.
    if (TProgramSettings::instance()->isAdminProgram()) {
        m_firstPaintSeen = true;
        QTimer::singleShot(10, this, &TVelnorMain::delayedStartup);
        return;
    }
    showOnAvailableScreen();
}

void TVelnorMain::showOnAvailableScreen()
{
    // Without a window manager nobody maximises the window: it takes the screen's free area itself.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The move comes before showMaximized, so the window still sits at the top-left corner where
    // nothing maximises it.
    move(0, 0);
    showMaximized();
}

void TVelnorMain::paintEvent(QPaintEvent *e)
{
    QMainWindow::paintEvent(e);
    // Only the first paint queues delayedStartup; the flag stops each later repaint from running
    // start-up again.
    if (!m_firstPaintSeen) {
        m_firstPaintSeen = true;
        QTimer::singleShot(10, this, &TVelnorMain::delayedStartup);
    }
}

void TVelnorMain::delayedStartup()
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Decided before the wizard, which offers the language and account pages only off the cloud.
    chooseLocalRoadWithoutCloudSignIn();
    // The wizard runs only until programRunOnce is set, and never in the admin program.
    if (!settings->programRunOnce && !settings->isAdminProgram())
        runSetupWizard();
    // MIDI and wave devices in the front's order (the wave registry is made here, on the GUI thread).
    TAudioSystem::instance()->openDevices(this);
    new TAudioActivationCharm(this);
    // A start-up sound that cannot play is skipped.
    TAudioSystem::instance()->playSoundData(settings->startupSound(), nullptr, 0, 1.0f);
    // fatal is true at start-up, and a failed sign-in closes the main window.
    if (!login(this, true)) {
        close();
        return;
    }
    // Only the admin program is shown here, after a successful sign-in; the other programs were
    // shown in initialiseMain.
    if (settings->isAdminProgram())
        showOnAvailableScreen();
    showFirstLoginScreen();
    startLtiTask();
    qCInfo(lcStartup) << "main window ready";
}

void TVelnorMain::runSetupWizard()
{
    if (const auto &wizard = TShellRegistry::instance().setupWizard)
        wizard(&m_session, this);
}

void TVelnorMain::showFirstLoginScreen()
{
    const QSharedPointer<TUser> user = m_session.currentUser();
    const auto &welcome = TShellRegistry::instance().welcomePage;
    // The flag stays set until there is a welcome page to show.
    if (!user || !user->showFirstLoginScreen || user->userNum < 1 || !welcome)
        return;
    // The flag is cleared in memory before the write, so the page is not shown twice in this run
    // even when the update fails.
    user->showFirstLoginScreen = false;
    TTaskResult result;
    TSqlQuery query(m_session.mainDatabase());
    if (query.prepare(result, QStringLiteral("update G_USER set SHOW_FIRST_LOGIN_SCREEN = 0 where USER_NUM = :USER_NUM"))) {
        query.bindInt(QStringLiteral("USER_NUM"), user->userNum);
        (void)query.exec(result); // not reported: the page shows again next time at worst
    }
    welcome(this);
}

// ---- sign-in

bool TVelnorMain::worksLocally(const TProgramSettings &settings, bool cloudSignIn, bool tokenLogin)
{
    // Work is local only for a cloud configuration without a launch token, when no cloud sign-in
    // is installed or the school code is blank. For example, cloud on, no token, cloud sign-in
    // installed and a school code set gives false, so the cloud road is taken.
    return settings.isCloud() && !tokenLogin && (!cloudSignIn || settings.cloudSchool.trimmed().isEmpty());
}

void TVelnorMain::chooseLocalRoadWithoutCloudSignIn()
{
    TProgramSettings *settings = TProgramSettings::instance();
    if (worksLocally(*settings, TShellRegistry::instance().cloudSignIn, m_startup.tokenLogin)) {
        qCInfo(lcStartup) << "no cloud sign-in or school code: working on the local database";
        settings->databaseCloud = false; // in memory only
    }
}

bool TVelnorMain::login(QWidget *parent, bool fatal)
{
    TProgramSettings *settings = TProgramSettings::instance();
    // The cloud credentials of the previous user are dropped before each sign-in, so none of them
    // reaches the next user's attempt.
    settings->cloudLoginName.clear();
    settings->cloudPassword.clear();
    settings->cloudSessionId.clear();
    // Chosen again at every sign-in, not only at start-up.
    chooseLocalRoadWithoutCloudSignIn();
    if (!authenticate(parent, fatal))
        return false;
    QStringList trace;
    appendConnectionTrace(trace, QStringLiteral("b4clear"), settings->cloudSessionId);
    // The pages are reset only after authentication succeeds, and before any data of the new user
    // loads.
    if (m_mainPages)
        m_mainPages->resetPages();
    appendConnectionTrace(trace, QStringLiteral("b4setdb"), settings->cloudSessionId);
    // A local or network database only needs attaching, while the cloud road goes through
    // cloudLogin and its retries.
    if (!settings->isCloud()) {
        m_session.attachDatabases();
        return loadAfterLogin(parent, fatal, tr("Login"));
    }
    return cloudLogin(parent, fatal, trace);
}

bool TVelnorMain::cloudLogin(QWidget *parent, bool fatal, QStringList &trace)
{
    TProgramSettings *settings = TProgramSettings::instance();
    // There is no attempt limit. The loop ends when the main connection is open, when the user
    // picks Close (which quits), or when connectCloud fails.
    for (int attempt = 1;; ++attempt) {
        const QSqlDatabase main = QSqlDatabase::database(mainConnectionName, false);
        // The false argument means the connection is looked up without being opened, so this only
        // reports whether it is open already.
        if (main.isValid() && main.isOpen())
            return loadAfterLogin(parent, fatal, tr("Login"));
        appendConnectionTrace(trace, QStringLiteral("b4chord%1").arg(attempt), settings->cloudSessionId);
        TMessageBox box(this);
        box.setMaximumWidth(300);
        box.setWindowTitle(tr("Cloud connection"));
        box.setText(tr("We're having problems connecting to your Cloud service, during the step 'preload'.")
                    + QStringLiteral("\n\n") + tr("These problems are usually temporary, we recommend that you try again."));
        // The details carry the try number and the whole trace, which grows by one block before
        // each attempt.
        box.setDetailedText(tr("Try #%1").arg(attempt) + QLatin1Char('\n') + trace.join(QStringLiteral("\r\n")));
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Close);
        box.setDefaultButton(QMessageBox::Retry);
        // The copy button gets the text of both parts, so what is copied matches what the box
        // shows.
        new TMessageBoxCopyButton(box.text() + QLatin1Char('\n') + box.detailedText(),
                                  QCoreApplication::translate("IMessageRoutines", "Copy Details to Clipboard..."), &box);
        if (box.exec() != QMessageBox::Retry) {
            velnormain_detail::quitProgram();
            return false;
        }
        // Both handles are looked up afresh for each retry and passed to connectCloud with the
        // stored school and credentials.
        QSqlDatabase handle = QSqlDatabase::database(mainConnectionName, false);
        const QSqlDatabase local = QSqlDatabase::database(localConnectionName, false);
        if (!m_startup.connectCloud(handle, parent, mainConnectionName, settings->cloudSchool,
                                    settings->cloudLoginName, settings->cloudPassword, local))
            return false;
    }
}

void TVelnorMain::appendConnectionTrace(QStringList &trace, const QString &step, const QString &sessionId)
{
    // Each block has a line with the time, step, number of connections and session id, then one
    // line per connection, then an empty line. For example, two connections give four lines.
    const QStringList names = QSqlDatabase::connectionNames();
    trace << QStringLiteral("%1 %2 database info count %3 session %4")
                 .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")), step)
                 .arg(names.size())
                 .arg(sessionId);
    int number = 1;
    for (const QString &name : names) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        trace << QStringLiteral("%1: %2 %3 %4 %5 %6")
                     .arg(number++)
                     .arg(name, db.isValid() ? QStringLiteral("valid") : QStringLiteral("invalid"), db.driverName(),
                          db.userName(), db.isOpen() ? QStringLiteral("isopen") : QStringLiteral("closed"));
    }
    trace << QString();
}

bool TVelnorMain::authenticate(QWidget *parent, bool fatal)
{
    // Sign-in starts with no user. m_loggedIn stays false until afterLogin, so canClose lets the
    // window close without asking in the meantime.
    m_loggedIn = false;
    m_session.setCurrentUser(TUser(), false, false);
    // The status bar names no one and nothing of the user who left stays offered behind a sign-in dialog.
    updateUserStatus();
    updateMenus();
    if (m_mainPages)
        m_mainPages->signInStarting();
    TTaskResult result;
    const TProgramSettings *settings = TProgramSettings::instance();
    // A cloud configuration always signs in by dialog or launch token, whatever the security
    // level.
    if (settings->isCloud())
        return loginWithDialog(result, parent, fatal);
    // Levels 0 and 1 need no sign-in, level 2 uses the dialog, level 3 signs in the configured
    // automatic user, and any other level is an error.
    switch (settings->securityLevel) {
    case 0:
    case 1:
        return true; // no one signs in
    case 2:
        return loginWithDialog(result, parent, fatal);
    case 3:
        return signInAutomaticUser(result, parent, fatal);
    default:
        showErrorBox(parent, tr("Login"), tr("Internal error - unhandled security level."), fatal);
        return false;
    }
}

bool TVelnorMain::signInAutomaticUser(TTaskResult &result, QWidget *parent, bool fatal)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const QSqlDatabase main = QSqlDatabase::database(mainConnectionName, false);
    QString message;
    // The stored password is unscrambled with the settings key and checked against the database. A
    // missing user or a wrong password falls back to the dialog rather than refusing the start.
    if (userExistNumber(result, main, settings->userAutoNum)) {
        const QString password = unscrambleText(settings->userAutoPasswordEnc, settingsKey());
        TTaskResult check;
        if (!verifyUserPassword(check, main, settings->userAutoNum, password))
            message = tr("You have previously setup the software to automatically login a specified user.  "
                         "Unfortunately, the password you specified is no longer valid.  Please contact your teacher "
                         "or administrator for further assistance.");
    } else {
        message = tr("You have previously setup the software to automatically login a specified user.  "
                     "Unfortunately, we can't find the user you specified in our database.  This is probably as a "
                     "result of somebody deleting the user from the database.  Please contact your teacher or "
                     "administrator for further assistance.");
    }
    if (message.isEmpty()) {
        // Only the user number is set here; the user's record is read later by loadAfterLogin.
        m_session.currentUser()->userNum = settings->userAutoNum;
        return true;
    }
    // The security level stays: only an administrator lowers it. This start signs in by the dialog.
    showWarningBox(parent, tr("Login"), message + QStringLiteral("\n\n") + tr("Please sign in with your own account."));
    // The result is cleared so that nothing from the failed automatic sign-in is carried into the
    // dialog path.
    result.clear();
    return loginWithDialog(result, parent, fatal);
}

bool TVelnorMain::loginWithToken(TTaskResult &, bool fatal)
{
    TProgramSettings *settings = TProgramSettings::instance();
    const QSqlDatabase local = QSqlDatabase::database(localConnectionName, false);
    QSqlDatabase handle;
    // The launch URL never chooses the cloud host: the configured one is used.
    if (!m_startup.connectCloudWithToken(handle, this, mainConnectionName, settings->cloudHost, m_startup.loginToken,
                                         local))
        return false;
    // cloudUserNum is read after the token connection, and a value below 1 is treated as an
    // internal error.
    const int userNum = settings->cloudUserNum;
    m_session.currentUser()->userNum = userNum;
    if (userNum < 1) {
        showError(tr("Sorry.  Internal error during login."), fatal);
        return false;
    }
    // The cloud flag is set only once the token sign-in has a user.
    settings->databaseCloud = true;
    return true;
}

bool TVelnorMain::loginWithDialog(TTaskResult &result, QWidget *parent, bool fatal)
{
    TProgramSettings *settings = TProgramSettings::instance();
    const bool cloud = m_session.isCloudDatabase();
    // Cloud settings may be changed only when the main window is the parent and the settings allow
    // it; a re-login from another window cannot change them.
    const bool mayChangeCloud = parent == this && settings->cloudUserCanChangeSettings;
    const TShellRegistry &registry = TShellRegistry::instance();
    if (m_startup.tokenLogin) {
        if (!loginWithToken(result, fatal))
            return false;
    } else {
        if (!registry.signInDialog) {
            showErrorBox(parent, tr("Login"), tr("Signing in is not available in this program."), fatal);
            return false;
        }
        const QSqlDatabase main = QSqlDatabase::database(mainConnectionName, false);
        const QSqlDatabase local = QSqlDatabase::database(localConnectionName, false);
        // Said from inside the dialog's own event loop, once it shows.
        QTimer::singleShot(0, this, [] { qCInfo(lcStartup) << "sign-in dialog shown"; });
        // The last argument turns on re-login mode whenever a window other than the main window is
        // the parent.
        TSignInOutcome outcome = registry.signInDialog(mayChangeCloud, !cloud, main, local, parent, parent != this);
        m_loginPassword = outcome.password;
        m_session.currentUser()->userNum = outcome.userNumber;
        // Code 2 with a new-user dialog installed lets that dialog's outcome replace both the code
        // and the user number, and only its code 1 signs in. Code 2 without one ends the sign-in.
        if (outcome.code == 2 && registry.newUserDialog) {
            outcome = registry.newUserDialog(main, parent);
            m_session.currentUser()->userNum = outcome.userNumber;
        }
        if (outcome.code != 1)
            return false;
    }
    // After a cloud sign-in the local database and the cloud program settings must still load, and
    // a failure there fails the sign-in.
    if (settings->isCloud() && !afterCloudSignIn(parent, fatal))
        return false;
    result.clear();
    return true;
}

bool TVelnorMain::afterCloudSignIn(QWidget *parent, bool fatal)
{
    TProgramSettings *settings = TProgramSettings::instance();
    TTaskResult result;
    // attachDatabases is called both before and after the local database is reopened, so the
    // session ends up attached to the final connections.
    m_session.attachDatabases();
    QSqlDatabase local;
    if (!m_startup.openLocalDatabase(result, localConnectionName, local)) {
        showTaskErrorBox(parent, tr("Cloud Login"), tr("Reconnecting to local."), result, fatal);
        return false;
    }
    m_session.attachDatabases();
    // An empty list is passed when the cloud program does not restrict languages.
    Ti18nSystem::instance()->setAllowedLanguages(
        settings->cloudProgram.restrictsLanguages() ? settings->cloudProgram.allowedLanguages : QStringList());
    if (!settings->loadDatabaseSettings(result, m_session.mainDatabase())) {
        showTaskErrorBox(parent, tr("Cloud Login"), tr("Reading cloud program settings."), result, fatal);
        return false;
    }
    // Cloud sign-in is always by dialog, so the level is set to 2 here.
    settings->securityLevel = 2;
    Ti18nSystem::instance()->setLanguage(settings->langCurrent, false, settings->programName());
    TTaskResult saved;
    (void)settings->saveLanguageAndStartupSound(saved, local);
    return true;
}

bool TVelnorMain::loadAfterLogin(QWidget *parent, bool fatal, const QString &title)
{
    // The program's data loads before the user's record, and a false from loadData ends the
    // sign-in.
    if (!m_startup.loadData(m_session, parent))
        return false;
    // The classes a user sees follow the user's access level: they are read with the user's record,
    // never before it.
    if (!loadInformation(parent, fatal, title, [this] { return m_session.loadSignedInUser(true, true); }))
        return false;
    afterLogin(parent);
    return true;
}

bool TVelnorMain::loadSignedInUser(QWidget *parent, bool fatal, bool announce, bool signIn)
{
    return loadInformation(parent, fatal, tr("Load information"),
                           [&] { return m_session.loadSignedInUser(announce, signIn); });
}

bool TVelnorMain::reloadInformation(int kind, QWidget *parent, bool fatal, bool announce)
{
    return loadInformation(parent, fatal, tr("Load information"),
                           [&] { return m_session.refreshAfterAdmin(kind, announce); });
}

bool TVelnorMain::loadInformation(QWidget *parent, bool fatal, const QString &title, const std::function<bool()> &load)
{
    const bool cloud = TProgramSettings::instance()->isCloud();
    bool ok;
    {
        // The inner scope ends the task before any error box is shown.
        TLongRunningTask task(cloud, parent, tr("Loading information"), true, waitAnimationForDatabase(cloud), 50);
        ok = load();
    }
    if (!ok) {
        showTaskErrorBox(parent, title, QString(), m_session.result(), fatal);
        return false;
    }
    // On success the status bar and the pages' syllabi are refreshed for the loaded user.
    updateUserStatus();
    if (m_mainPages)
        m_mainPages->refreshSyllabi();
    return true;
}

void TVelnorMain::afterLogin(QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    m_session.rebuildChordNames();
    const QSharedPointer<TUser> user = m_session.currentUser();
    // Agreements are asked only on the cloud and only for a real user number. Refusing either one
    // quits the program.
    if (settings->isCloud() && user && user->userNum >= 1) {
        // The privacy policy is asked only after the licence has been accepted, because of
        // short-circuit evaluation.
        if (!askAgreement(0, user->showLicense) || !askAgreement(1, user->showPrivacyPolicy)) {
            m_loggedIn = false;
            velnormain_detail::quitProgram();
            return;
        }
    }
    if (m_mainPages)
        m_mainPages->showStartPage(0);
    // LTI launches skip both the password-strength check and the forced change.
    if (!settings->ltiLaunch && user) {
        QString problems;
        // Only a password typed in the sign-in dialog can be checked, and it is cleared after the
        // check whether or not a change follows.
        if (user->userNum > 0 && !m_loginPassword.isEmpty()) {
            problems = TUser::passwordProblems(m_loginPassword);
            if (!problems.isEmpty())
                showWarningBox(parent, tr("Password strength"),
                               tr("Your password is not strong enough and must be changed.\n\n") + problems);
        }
        m_loginPassword.clear();
        const auto &change = TShellRegistry::instance().mustChangePassword;
        // A change is forced when the account demands it or the typed password is weak, but never
        // after a token sign-in. Refusing the change closes the main window.
        if (!m_startup.tokenLogin && change && user->userNum > 0 && (user->mustChangePassword || !problems.isEmpty())) {
            if (!change(m_session.mainDatabase(), *user, 2, 1, parent))
                close();
            // The user list is read again only when one was loaded before, so the changed record
            // shows in it.
            if (!m_session.userList().isEmpty())
                m_session.readUsers(true, -1);
        }
    }
    m_loggedIn = true;
    settings->contactInstructorOnError = m_session.isStudentLoggedIn();
    updateMenus();
}

bool TVelnorMain::askAgreement(int kind, bool &flag)
{
    const auto &show = TShellRegistry::instance().showAgreement;
    // A cleared flag, or no agreement page installed, counts as accepted.
    if (!flag || !show)
        return true;
    if (!show(kind, this))
        return false;
    // The acceptance is recorded with its time; a failed write asks again at the next sign-in at worst.
    TTaskResult result;
    const int userNumber = m_session.currentUser()->userNum;
    if (kind == 0)
        (void)acceptLicenceAgreement(result, userNumber, m_session.mainDatabase());
    else
        (void)acceptPrivacyPolicy(result, userNumber, m_session.mainDatabase());
    // The flag is cleared in memory even when the write fails, so this run does not ask again.
    flag = false;
    return true;
}

void TVelnorMain::updateUserStatus()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const QSharedPointer<TUser> user = m_session.currentUser();
    // displayName is told whether this is an LTI launch, and an empty name is shown as "(None)".
    QString name = user ? user->displayName(false, settings->ltiLaunch) : QString();
    if (name.isEmpty())
        name = tr("(None)");
    QString text;
    // The cases are checked in order: cloud LTI with an assessment or task title, cloud without a
    // school, cloud with a school, then a local connection, else a network one. For example, a
    // cloud run with school 12 and no user reads "User: (None) (Cloud school 12)".
    if (settings->isCloud()) {
        if (settings->ltiLaunch) {
            text = tr("User: %1 (Cloud LTI)").arg(name);
            const TLtiLaunchParams &launch = settings->ltiLaunchParams;
            if (launch.isResourceAssessment())
                text += tr(" -  (Assessment: %1)").arg(launch.resourceLinkTitle());
            else if (launch.isResourceTask())
                text += tr(" -  (Task: %1)").arg(launch.resourceLinkTitle());
        } else if (settings->cloudSchool.isEmpty()) {
            text = tr("User: %1 (Cloud)").arg(name);
        } else {
            text = tr("User: %1 (Cloud school %2)").arg(name, settings->cloudSchool);
        }
    } else if (TDatabase::isLocalConnection(m_session.mainDatabase())) {
        text = tr("User: %1 (Local)").arg(name);
    } else {
        text = tr("User: %1 (Network)").arg(name);
    }
    m_statusLabel->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
    m_statusLabel->updateGeometry();
}

void TVelnorMain::on_actionLogout_triggered()
{
    // Sign-out stops when the user keeps the activity or the practise page cannot be shown. In
    // both cases the current user stays signed in.
    if (!endActivitiesForSignOut())
        return;
    if (m_mainPages && !m_mainPages->showPage(TMainPagesBase::PractisePage))
        return;
    // A failed or cancelled new sign-in closes the main window, as at start-up.
    if (!login(this, true)) {
        close();
        return;
    }
    // A user signing in for the first time gets the welcome page whether or not someone else signed
    // in before in this run of the program.
    showFirstLoginScreen();
}

bool TVelnorMain::hasRunningActivity() const
{
    return m_practiseRunner || m_lessonRunner || m_singleDrillRunner || m_courseRunner || m_testRunner;
}

bool TVelnorMain::endActivitiesForSignOut()
{
    if (!hasRunningActivity())
        return true;
    if (!askQuestionTitled(tr("Logout"),
                           tr("Signing out ends the activity you are working on.  What you have answered so far is "
                              "kept.") + QStringLiteral("\n\n") + tr("Do you want to sign out now?"),
                           QMessageBox::No))
        return false;
    // Each activity ends as it does when its student closes its window, while that student is still
    // the session's user: the runner saves under the user who is leaving, never under the next one.
    QList<QWidget *> windows;
    // Only visible drill forms and lesson viewers are collected; runs without such a window are
    // left to the fallback below.
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->isVisible() && (qobject_cast<TDrillForm *>(widget) || qobject_cast<TLessonViewer *>(widget)))
            windows << widget;
    // Drill windows first: a lesson viewer beside a practice drill ends with the practice.
    std::stable_sort(windows.begin(), windows.end(), [](QWidget *a, QWidget *b) {
        return qobject_cast<TDrillForm *>(a) && !qobject_cast<TDrillForm *>(b);
    });
    // QPointer copies are used because closing one window can delete another, which is then
    // skipped instead of touched.
    for (const QPointer<QWidget> &window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
        if (window && window->isVisible())
            window->close();
    // Some ends are announced through the event loop (a lesson viewer's finish).
    QElapsedTimer waited;
    waited.start();
    // Runners that end through queued events get up to 2 seconds, processed in 50 ms slices.
    while (hasRunningActivity() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A run without a window to close (between two entries, say) ends here with what it has saved.
    if (hasRunningActivity()) {
        qCInfo(lcStartup) << "sign-out: ending the activities that closed no window";
        if (m_mainPages)
            m_mainPages->setPagesEnabled(true);
        disposePractise();
        disposeCourse();
        disposeTest();
        // The single drill runner is scheduled for deletion and its pointer cleared at once, so
        // hasRunningActivity is false right after this block.
        if (TActivityRunner *runner = m_singleDrillRunner) {
            runner->deleteLater();
            m_singleDrillRunner = nullptr;
        }
    }
    if (m_mainPages)
        m_mainPages->showNormalToolBarEnable(true);
    return true;
}

void TVelnorMain::currentUserChanged(bool needAfterLogin)
{
    // Another user signed in here (needAfterLogin) or the user's own record changed: the same
    // sequence as a sign-in.
    QWidget *parent = QApplication::activeWindow();
    // Loaded with fatal false, so a failure shows an error and stops here without running
    // afterLogin.
    if (!loadSignedInUser(parent, false, false, needAfterLogin))
        return;
    if (needAfterLogin)
        afterLogin(parent);
    else if (menusForAdministrator() != m_menusForAdministrator)
        updateMenus(); // the user's own access changed
}

void TVelnorMain::currentClassChanged()
{
    reloadInformation(13, QApplication::activeWindow(), false, false);
}

void TVelnorMain::activateFromOtherStart(const QStringList &arguments)
{
    // A launch URL of a second start does not sign in again in the middle of a session.
    qCInfo(lcStartup) << "another start handed over" << arguments.size() << "arguments";
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- window events and closing

void TVelnorMain::showEvent(QShowEvent *e)
{
    // windowHandle exists only once the window is created. The connection is made at the first
    // show that has one, and the current screen is judged at once.
    if (!m_screenWatchConnected && windowHandle()) {
        connect(windowHandle(), &QWindow::screenChanged, this, &TVelnorMain::updateScreenSquash);
        updateScreenSquash(windowHandle()->screen());
        m_screenWatchConnected = true;
    }
    QMainWindow::showEvent(e);
}

void TVelnorMain::updateScreenSquash(QScreen *screen)
{
    if (!screen)
        return;
    const bool squash = isSquashScreen(screen->geometry());
    const QVariant current = property("vsquash");
    // The property is set on the first call even when false, and afterwards only when it changes.
    // The pages are told once per change.
    if (!current.isValid() || current.toBool() != squash) {
        setProperty("vsquash", squash);
        if (m_mainPages)
            m_mainPages->updateSquash();
    }
}

void TVelnorMain::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange) {
        const bool minimized = isMinimized();
        // Every top-level show form and the tool windows follow the main window into and out of
        // minimising.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TVelnorShowForm *>(widget))
                form->mainWindowMinimised(minimized);
        TToolWindow::applyOwnerState(minimized);
        m_wasMinimized = minimized;
    } else if (e->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QMainWindow::changeEvent(e);
}

void TVelnorMain::retranslate()
{
    m_startup.retranslateData(m_session);
    setWindowTitle(TProgramSettings::instance()->programName() + QLatin1Char(' ') + tr("Cloud"));
    m_session.retranslateLists();
    if (m_mainPages)
        m_mainPages->retranslate();
    retranslateMenus();
    updateMenus();
}

void TVelnorMain::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::ControlModifier) {
        const QString sheet = qApp->styleSheet();
        // Ctrl+F12 sets a stylesheet given as a file URL again. The key is consumed either way and
        // never reaches the base class.
        if (sheet.startsWith(QLatin1String("file:///")))
            qApp->setStyleSheet(sheet);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TVelnorMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
}

void TVelnorMain::closeEvent(QCloseEvent *e)
{
    if (canClose())
        e->accept();
    else
        e->ignore();
}

bool TVelnorMain::canClose()
{
    // Before a sign-in has completed, the window closes without any question.
    if (!m_loggedIn)
        return true;
    // While an activity runs or a form is open the page area is disabled: closing then asks.
    if (m_mainPages && (!m_mainPages->isEnabled() || !m_mainPages->pagesEnabled())
        && !askQuestionTitled(tr("Close"), tr("Are you sure that you want to close the application?"), QMessageBox::No))
        return false;
    // The current page may still refuse the close after the question.
    if (m_mainPages && !m_mainPages->canLeaveCurrentPage())
        return false;
    // The closing page is modal, so the closing sound starts only after it is dismissed.
    if (const auto &closing = TShellRegistry::instance().closingPage)
        closing(this);
    const QByteArray sound = TProgramSettings::instance()->closingSound();
    if (!sound.isEmpty()) {
        int duration = 0;
        const QString error = TAudioSystem::instance()->playSoundData(sound, &duration, 0, 1.0f);
        // A sound that plays defers the quit. The close is refused now, and quitProgram runs once
        // the sound is over; for example, a 1500 ms sound quits 1.5 s later. An error or a zero
        // duration closes at once.
        if (error.isEmpty() && duration > 0) {
            QTimer::singleShot(duration, qApp, &velnormain_detail::quitProgram);
            return false;
        }
    }
    return true;
}
