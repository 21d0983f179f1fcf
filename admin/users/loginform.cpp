/*
 * Builds the sign-in dialog and runs it modally through run(), which reads the outcome from public
 * members afterwards. Start checks the typed fields, then either signs in on the cloud through a
 * replaceable connector (by default the main window's start-up object) or checks the user against
 * the open local database. A cloud attempt closes the main connection, keeps a clone under a side
 * name, and puts the typed school and proxy into the program settings; on failure it restores
 * those settings and reopens the previous non-cloud database. A successful sign-in records the
 * road taken in the user ini file.
 */
#include "admin/users/loginform.h"

#include "admin/settings/settingsnetworkproxy.h"
#include "app/velnormain.h"
#include "core/taskresult.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "records/user.h"
#include "ui/progressform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// Name of the clone that keeps the previous main database during a cloud attempt; loginCloud
// removes it at its end.
const QString previousConnectionName = QStringLiteral("velnor5test");

// Function-local static, made on first use; an empty connector means connectThroughMainWindow is
// used, because loginCloud tests it for emptiness.
TfrmLogin::CloudConnector &cloudConnector()
{
    static TfrmLogin::CloudConnector connector;
    return connector;
}

// Empty by default, in which case the forgotten-password link goes to QDesktopServices.
std::function<void(const QUrl &)> &linkOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

// The main window's start-up object signs in on the cloud.
bool connectThroughMainWindow(QSqlDatabase &handle, QWidget *parent, const QString &connectionName,
                              const QString &school, const QString &userName, const QString &password,
                              const QSqlDatabase &local)
{
    // The parent chain is searched first, then the top-level widgets; the first TVelnorMain found
    // is used.
    TVelnorMain *main = nullptr;
    for (QWidget *w = parent; w && !main; w = w->parentWidget())
        main = qobject_cast<TVelnorMain *>(w);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!main)
            main = qobject_cast<TVelnorMain *>(w);
    // With no main window the attempt fails after a message, so loginCloud takes its restore path.
    if (!main) {
        showErrorBox(parent, QCoreApplication::translate("TfrmLogin", "Cloud Login"),
                     QCoreApplication::translate("TfrmLogin", "Signing in on the cloud is not available here."));
        return false;
    }
    return main->startup().connectCloud(handle, parent, connectionName, school, userName, password, local);
}
} // namespace

// Passing an empty function restores the default, since callers only test whether it is set.
void TfrmLogin::setCloudConnector(CloudConnector connector)
{
    cloudConnector() = std::move(connector);
}

void TfrmLogin::setLinkOpener(std::function<void(const QUrl &)> opener)
{
    linkOpener() = std::move(opener);
}

// Cloud settings are editable only when both the argument and the program setting allow it.
TfrmLogin::TfrmLogin(bool enableCloud, const QSqlDatabase &main, const QSqlDatabase &local, QWidget *parent,
                     bool mayChangeCloudSettings)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint),
      mainConnection(main),
      localConnection(local),
      m_mayChangeCloud(mayChangeCloudSettings && TProgramSettings::instance()->cloudUserCanChangeSettings)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral(" "));
    resize(414, 541);
    auto *column = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    column->addWidget(m_caption);
    auto *grid = new QGridLayout;
    m_lblName = new QLabel(this);
    m_lblName->setObjectName(QStringLiteral("label"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    grid->addWidget(m_lblName, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1, 1, 2);
    m_lblPassword = new QLabel(this);
    m_lblPassword->setObjectName(QStringLiteral("label_2"));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_lblPassword, 1, 0);
    grid->addWidget(m_passwordEdit, 1, 1, 1, 2);
    m_useCloud = new QCheckBox(this);
    m_useCloud->setObjectName(QStringLiteral("useCloud"));
    grid->addWidget(m_useCloud, 3, 0, 1, 2);
    m_forgotten = new QLabel(this);
    m_forgotten->setObjectName(QStringLiteral("labelForgottenPassword"));
    m_forgotten->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label does not open links itself, so the slot can add the school code and use the
    // replaceable opener.
    m_forgotten->setOpenExternalLinks(false);
    m_forgotten->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    grid->addWidget(m_forgotten, 3, 2);
    m_lblSchoolCode = new QLabel(this);
    m_lblSchoolCode->setObjectName(QStringLiteral("labelSchoolCode"));
    m_schoolCodeEdit = new QLineEdit(this);
    m_schoolCodeEdit->setObjectName(QStringLiteral("schoolCodeEdit"));
    grid->addWidget(m_lblSchoolCode, 4, 0);
    grid->addWidget(m_schoolCodeEdit, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    m_useProxy = new QCheckBox(this);
    m_useProxy->setObjectName(QStringLiteral("useProxy"));
    column->addWidget(m_useProxy);
    m_proxyGroup = new TSettingsNetworkProxy(this);
    m_proxyGroup->setObjectName(QStringLiteral("proxyGroup"));
    column->addWidget(m_proxyGroup);
    column->addStretch(1);
    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    m_btnUserAdd = new QPushButton(this);
    m_btnUserAdd->setObjectName(QStringLiteral("btnUserAdd"));
    m_btnUserAdd->setProperty("style", QStringLiteral("btnBlank"));
    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnStart->setDefault(true);
    m_btnStart->setProperty("style", QStringLiteral("btnBlankDark"));
    buttonLayout->addWidget(m_btnUserAdd);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_btnStart);
    column->addLayout(buttonLayout);
    setTabOrder(m_nameEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_useCloud);
    setTabOrder(m_useCloud, m_schoolCodeEdit);
    setTabOrder(m_schoolCodeEdit, m_btnUserAdd);
    // Binds the on_<objectName>_<signal> slots, so the object names set above must keep matching
    // the slot names.
    QMetaObject::connectSlotsByName(this);
    applyTexts();

    // run passes its notCloud argument here.
    m_useCloud->setEnabled(enableCloud);
    m_schoolCodeEdit->setEnabled(m_mayChangeCloud);
    m_proxyGroup->setEnabled(m_mayChangeCloud);
    const bool open = mainConnection.isValid() && mainConnection.isOpen();
    // With an open database the name limit comes from it, never below 1 (a limit of 0 becomes 1);
    // otherwise 40 characters.
    m_nameEdit->setMaxLength(open ? qMax(1, TUser::maxLoginNameLength(mainConnection)) : 40);
    // Cloud passwords may be long whichever database is open now.
    m_passwordEdit->setMaxLength(TUser::maxPasswordLength());
    m_schoolCodeEdit->setMaxLength(100);
    m_schoolCodeEdit->setText(settings->cloudSchool);
    // Width for at most 40 average characters: a limit of 20 gives 20 widths, a limit of 60 still
    // gives 40.
    m_nameEdit->setMinimumWidth(int(fontMetrics().averageCharWidth() * qMin(m_nameEdit->maxLength(), 40)));
    // An editable copy; it reaches the program settings only during a cloud attempt.
    proxy = settings->proxy;
    m_useProxy->setChecked(proxy.enabled);
    m_proxyGroup->setProxy(proxy);

    // The local database stays usable without a cloud account: the box chooses the road, and the
    // last successful road is the next default (before any, the road this run is on). A cloud main
    // connection keeps the cloud road.
    bool localRoad = false;
    // Without enableCloud the ini file is not read and localRoad stays false, so the disabled box
    // stays ticked and the cloud road is used. With no stored value, a non-cloud run defaults to
    // the local road.
    if (enableCloud) {
        std::unique_ptr<QSettings> ini = TProgramSettings::openUserIni();
        localRoad = ini->value(localRoadKey(), !settings->isCloud()).toBool();
    }
    m_useCloud->setChecked(!localRoad);
    setCloudVisible(!localRoad);
    m_nameEdit->setFocus();
}

TfrmLogin::~TfrmLogin() = default;

TSignInOutcome TfrmLogin::run(bool mayChangeCloudSettings, bool notCloud, const QSqlDatabase &main,
                              const QSqlDatabase &local, QWidget *parent, bool relogin)
{
    // A QPointer, because the dialog can be destroyed while exec runs; the outcome then keeps its
    // defaults.
    QPointer<TfrmLogin> dialog = new TfrmLogin(notCloud, main, local, parent, mayChangeCloudSettings);
    if (relogin) {
        // A re-login allows one attempt and lets the close button simply close.
        dialog->maxAttempts = 1;
        dialog->closingEndsProgram = false;
    }
    dialog->exec();
    TSignInOutcome outcome;
    if (dialog) {
        outcome.code = dialog->resultCode;
        // The password and user number leave the dialog only after a successful sign-in.
        outcome.password = dialog->resultCode == 1 ? dialog->password : QString();
        outcome.userNumber = dialog->resultCode == 1 ? dialog->userNum : 0;
        dialog->deleteLater();
    }
    return outcome;
}

void TfrmLogin::closeEvent(QCloseEvent *e)
{
    // Nobody may use the program without signing in, so its close button ends the program (the main
    // window closes when the dialog gives no user): that is asked, not done without a word.
    if (closingEndsProgram && resultCode != 1 && isVisible()) {
        const QString program = TProgramSettings::instance()->programName();
        if (!askQuestionTitled(m_caption->text(),
                               tr("%1 cannot be used without signing in: closing this window closes %1.\n\n"
                                  "Do you want to close %1?")
                                   .arg(program),
                               QMessageBox::No)) {
            // Answering No (the default) ignores the event, so the dialog stays open.
            e->ignore();
            return;
        }
    }
    TVelnorForm::closeEvent(e);
}

void TfrmLogin::retranslate()
{
    applyTexts();
    m_proxyGroup->retranslate();
}

void TfrmLogin::applyTexts()
{
    m_caption->setText(usesCloud() ? tr("Cloud Login") : tr("Login"));
    m_lblName->setText(tr("User Name"));
    m_lblPassword->setText(tr("Password"));
    m_useCloud->setText(tr("Use cloud connection"));
    // The support address is translatable, and both parts are HTML-escaped before they go into the
    // anchor.
    const QString support = tr("https://www.velnorsoftware.com/cloudsupport/");
    m_forgotten->setText(QStringLiteral("<a href=\"%2\">%1</a>")
                             .arg(tr("I've forgotten my password").toHtmlEscaped(), support.toHtmlEscaped()));
    m_lblSchoolCode->setText(tr("School code"));
    m_useProxy->setText(tr("Use proxy server"));
    m_btnStart->setText(tr("&Login"));
    m_btnUserAdd->setText(tr("Register"));
}

bool TfrmLogin::usesCloud() const
{
    // Returns false while the box does not exist yet.
    return m_useCloud && m_useCloud->isChecked();
}

void TfrmLogin::setCloudVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(m_lblSchoolCode), static_cast<QWidget *>(m_schoolCodeEdit),
                       static_cast<QWidget *>(m_useProxy), static_cast<QWidget *>(m_forgotten)})
        w->setVisible(visible);
    // Register depends on the box's current state and on automatic enrolment, not on the visible
    // argument.
    m_btnUserAdd->setVisible(TProgramSettings::instance()->userAutoEnrol && !usesCloud());
    // The proxy group is shown only when the cloud fields are visible and the proxy box is ticked.
    setProxyVisible(visible && m_useProxy->isChecked());
    m_caption->setText(visible ? tr("Cloud Login") : tr("Login"));
}

void TfrmLogin::setProxyVisible(bool wanted)
{
    // A disabled group (cloud settings not changeable) or hidden proxy details keep it hidden;
    // adjustSize then refits the fixed-size dialog.
    m_proxyGroup->setVisible(wanted && m_proxyGroup->isEnabled() && !TProgramSettings::instance()->cloudProxyHideDetails);
    adjustSize();
}

void TfrmLogin::on_useProxy_clicked()
{
    setProxyVisible(m_useProxy->isChecked());
}

void TfrmLogin::on_useCloud_clicked()
{
    setCloudVisible(m_useCloud->isChecked());
}

void TfrmLogin::on_btnUserAdd_clicked()
{
    // Code 2 tells the caller to open enrolment instead of signing in.
    resultCode = 2;
    accept();
}

void TfrmLogin::on_labelForgottenPassword_linkActivated(const QString &link)
{
    // A school code replaces any query in the link: " ab12 " gives school_code=AB12. With no code
    // the link is opened unchanged.
    QUrl url(link);
    const QString code = m_schoolCodeEdit->text().trimmed().toUpper();
    if (!code.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("school_code"), code);
        url.setQuery(query);
    }
    if (linkOpener())
        linkOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void TfrmLogin::on_btnStart_clicked()
{
    resultCode = 0;
    // Names and school codes are compared upper-cased; the password keeps its case and is only
    // trimmed.
    userName = m_nameEdit->text().trimmed().toUpper();
    password = m_passwordEdit->text().trimmed();
    schoolCode = m_schoolCodeEdit->text().trimmed().toUpper();
    proxy.enabled = m_useProxy->isChecked();
    // Fills the member proxy from the group's fields.
    m_proxyGroup->getProxy(proxy);
    if (userName.isEmpty()) {
        showWarning(tr("You must enter a name!"));
        m_nameEdit->setFocus();
        return;
    }
    if (password.isEmpty()) {
        showWarning(tr("You must enter a password!"));
        m_passwordEdit->setFocus();
        return;
    }
    if (usesCloud()) {
        if (schoolCode.isEmpty()) {
            showWarning(tr("You must enter a cloud school code!"));
            m_schoolCodeEdit->setFocus();
            return;
        }
        // The proxy fields are checked only when the proxy is ticked and editable.
        if (proxy.enabled && m_proxyGroup->isEnabled() && !m_proxyGroup->validate(*this))
            return;
        // The task object lives until the end of this block, which spans the whole of loginCloud.
        TLongRunningTask task(true, this, tr("Connecting to cloud"), true, TProgressForm::Cloud, 0);
        loginCloud();
    } else {
        loginLocal();
    }
    // Only real attempts count; an empty field returns before this. With maxAttempts 3 the third
    // failure rejects the dialog after a message. With 1 (re-login) the first failure rejects it
    // with no message.
    ++attempts;
    if (resultCode == 1) {
        accept();
        return;
    }
    if (attempts < maxAttempts)
        return;
    if (maxAttempts >= 2)
        showError(tr("Too many login attempts."), true);
    resultCode = 0;
    reject();
}

void TfrmLogin::loginCloud()
{
    TProgramSettings *settings = TProgramSettings::instance();
    // The connector may change the host; a changed host forces the settings to be saved below.
    const QString hostsBefore = settings->cloudHost;
    // The attempt uses the typed school and proxy; the ini file is written only once it succeeds.
    const QString schoolBefore = settings->cloudSchool;
    const TProxySettings proxyBefore = settings->proxy;
    const bool cloudBefore = settings->databaseCloud;
    // When the settings are not changeable, the attempt and the connector use the stored school
    // and proxy.
    if (m_mayChangeCloud) {
        settings->cloudSchool = schoolCode;
        settings->proxy = proxy;
    }

    // Main and local may share one connection; then both are dropped together, and on failure
    // local follows the reopened main.
    const bool sharedLocal = localConnection.connectionName() == mainConnection.connectionName();
    {
        // The clone must be taken before main is closed: it supplies the local database to the
        // connector and the database to reopen on failure.
        QSqlDatabase previous = QSqlDatabase::cloneDatabase(mainConnection, previousConnectionName);
        mainConnection.close();
        mainConnection = QSqlDatabase();
        // The clone serves as the local database when local has no database name or is the main
        // connection itself.
        QSqlDatabase local = localConnection.databaseName().isEmpty() || sharedLocal ? previous : localConnection;
        if (sharedLocal)
            localConnection = QSqlDatabase();
        CloudConnector connect = cloudConnector() ? cloudConnector() : CloudConnector(&connectThroughMainWindow);
        QSqlDatabase handle;
        const bool ok = connect(handle, this, mainConnectionName, m_mayChangeCloud ? schoolCode : schoolBefore, userName,
                                password, local);
        if (ok) {
            const int number = settings->cloudUserNum;
            // A success without a user number counts as a failure, so the restore path below runs.
            if (number <= 0) {
                showError(tr("Sorry.  Internal error during login."), true);
            } else {
                userNum = number;
                resultCode = 1;
                mainConnection = handle;
                settings->databaseCloud = true;
                // Saved when the user could edit the settings, when the run was not on the cloud
                // before, or when the host changed; the result is ignored.
                if (m_mayChangeCloud || !cloudBefore || hostsBefore != settings->cloudHost)
                    (void)settings->saveCloudSettings(false);
                rememberRoad(false);
            }
        }
        // Puts back every setting changed above and reapplies the old proxy.
        if (resultCode != 1) {
            if (handle.isValid())
                handle.close();
            handle = QSqlDatabase();
            settings->cloudSchool = schoolBefore;
            settings->proxy = proxyBefore;
            settings->databaseCloud = cloudBefore;
            settings->applyProxy();
            // A previous local or network database comes back under the main name.
            if (!TDatabase::isCloudConnection(previous)) {
                mainConnection = QSqlDatabase::cloneDatabase(previous, mainConnectionName);
                if (!mainConnection.open())
                    showError(tr("Sorry.  Unable to reopen previous database."), true);
                if (sharedLocal)
                    localConnection = mainConnection;
            }
        }
        // Every handle to the clone must be released before removeDatabase; Qt warns about a
        // connection still in use otherwise.
        previous = QSqlDatabase();
        local = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(previousConnectionName);
}

void TfrmLogin::loginLocal()
{
    // In this code a number above zero is a matched user, below zero an unknown name, and zero a
    // wrong password.
    TTaskResult result;
    int number = -1, access = 0;
    QString first, last;
    if (!checkUserLogin(result, mainConnection, userName, password, number, access, first, last)) {
        // A disabled account, or a name and password that fit more than one user, say so.
        if (result.code == TTaskResult::etUserDisabled || result.code == TTaskResult::etUserDisabledCrm
            || result.code == TTaskResult::etLoginFailed)
            showWarning(result.message);
        else
            showTaskError(tr("Signing in has failed."), result);
        m_passwordEdit->selectAll();
        m_passwordEdit->setFocus();
        return;
    }
    // Keeps -1 out of userNum.
    userNum = qMax(number, 0);
    if (number > 0) {
        resultCode = 1;
        // This run works on the local database, whatever the cloud switch of the edition says.
        TProgramSettings::instance()->databaseCloud = false;
        rememberRoad(true);
        return;
    }
    // Without friendly messages, one wording is used and it does not tell whether the name exists.
    if (!TProgramSettings::instance()->userLoginFriendly) {
        showWarning(tr("Your name or password are incorrect!"));
    } else if (number < 0) {
        const QString known = tr("You are not a known user!\n\nIf you have logged in previously, you might have spelt your "
                                 "name incorrectly, so you should try again.\n\n");
        // The closing hint mentions Register only when that button is visible and enabled.
        showWarning(known + (m_btnUserAdd->isHidden() || !m_btnUserAdd->isEnabled()
                                 ? tr("Otherwise, please see your Teacher or Administrator for access.")
                                 : tr("Otherwise, click on the 'Register' button to enrol in the software.")));
        // An unknown name moves focus to the name and leaves the password as typed.
        m_nameEdit->setFocus();
        return;
    } else {
        showWarning(tr("Your password was incorrect!"));
    }
    m_passwordEdit->selectAll();
    m_passwordEdit->setFocus();
}

void TfrmLogin::rememberRoad(bool local)
{
    // The value is synced at once, so the next sign-in reads it even if the program ends soon
    // after.
    std::unique_ptr<QSettings> ini = TProgramSettings::openUserIni();
    ini->setValue(localRoadKey(), local);
    ini->sync();
}
