/*
 * Security settings form: the constructor builds the widgets, binds the three radio buttons to
 * stored level numbers in one button group, then loads the user list and the stored values.
 * m_loading holds securityLevel_clicked back until the fields are filled, and it stays set when
 * users could not be read, so no later click enables anything. Closing runs saveChoice, which
 * checks the choice and scrambles a new automatic-login password. It then writes the columns from
 * columns(); on failure, or when nothing changed, it puts the whole settings object back from a
 * copy taken beforehand.
 */
#include "admin/settings/frmadmingeneral.h"

#include "adminframework/adminmanager.h"
#include "adminframework/settingssave.h"
#include "core/programsettings.h"
#include "core/scrambler.h"
#include "database/database.h"
#include "records/appsession.h"
#include "records/user.h"
#include "uiwidgets/tcombobox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Translates in the "frmAdminGeneral" context, the same context the title is marked with in the
// constructor.
QString securityText(const char *source)
{
    return QCoreApplication::translate("frmAdminGeneral", source);
}
} // namespace

TfrmAdminGeneral::TfrmAdminGeneral(int formId, QObject *owner, QWidget *parent)
    : TSettingsForm(formId, owner, parent, "frmAdminGeneral", QT_TRANSLATE_NOOP("frmAdminGeneral", "Security & Record Keeping"),
                    QStringLiteral("/admin/security.html"))
{
    setObjectName(QStringLiteral("frmAdminGeneral"));
    auto *grid = new QGridLayout;
    body->addLayout(grid);
    // Explanatory labels wrap, and each gets an object name so it can be found by name.
    auto wrapped = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        return label;
    };
    secLogins = new QRadioButton(this);
    secLogins->setObjectName(QStringLiteral("secLogins"));
    lblSecLogins = wrapped("lblSecLogins");
    secAutoLogon = new QRadioButton(this);
    secAutoLogon->setObjectName(QStringLiteral("secAutoLogon"));
    lblSecAutoLogon = wrapped("lblSecAutoLogon");
    lblUser = new QLabel(this);
    userLookupBox = new TComboBox(this);
    userLookupBox->setObjectName(QStringLiteral("userLookupBox"));
    userLookupBox->setMaxVisibleItems(8);
    // The user box and password stay disabled until securityLevel_clicked sees level 3.
    userLookupBox->setEnabled(false);
    lblPassword = new QLabel(this);
    userPassword = new QLineEdit(this);
    userPassword->setObjectName(QStringLiteral("userPassword"));
    userPassword->setEchoMode(QLineEdit::Password);
    userPassword->setEnabled(false);
    secNone = new QRadioButton(this);
    secNone->setObjectName(QStringLiteral("secNone"));
    lblSecNone = wrapped("lblSecNone");
    singleUserOptions = new QGroupBox(this);
    singleUserOptions->setObjectName(QStringLiteral("singleUserOptions"));
    auto *options = new QGridLayout(singleUserOptions);
    lblVoice = new QLabel(singleUserOptions);
    singleUserVoiceType = new TComboBox(singleUserOptions);
    singleUserVoiceType->setObjectName(QStringLiteral("singleUserVoiceType"));
    singleUserShowCorrect = new QCheckBox(singleUserOptions);
    singleUserShowCorrect->setObjectName(QStringLiteral("singleUserShowCorrect"));
    // Checked only until the stored value is set once the users have loaded.
    singleUserShowCorrect->setChecked(true);
    options->addWidget(lblVoice, 0, 0);
    options->addWidget(singleUserVoiceType, 0, 1);
    options->addWidget(singleUserShowCorrect, 1, 0, 1, 2);

    // Radios span all three columns; their explanations and the user fields start at column 1, and
    // the 16-pixel column 0 indents them.
    grid->addWidget(secLogins, 0, 0, 1, 3);
    grid->addWidget(lblSecLogins, 1, 1, 1, 2);
    grid->addWidget(secAutoLogon, 2, 0, 1, 3);
    grid->addWidget(lblSecAutoLogon, 3, 1, 1, 2);
    grid->addWidget(lblUser, 4, 1);
    grid->addWidget(userLookupBox, 4, 2);
    grid->addWidget(lblPassword, 5, 1);
    grid->addWidget(userPassword, 5, 2);
    grid->addWidget(secNone, 6, 0, 1, 3);
    grid->addWidget(lblSecNone, 7, 1, 1, 2);
    grid->addWidget(singleUserOptions, 8, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 16);
    setTabOrder(secLogins, secAutoLogon);
    setTabOrder(secAutoLogon, userLookupBox);
    setTabOrder(userLookupBox, userPassword);
    setTabOrder(userPassword, secNone);
    setTabOrder(secNone, singleUserVoiceType);
    setTabOrder(singleUserVoiceType, singleUserShowCorrect);

    levels = new QButtonGroup(this);
    // Button ids are the stored level numbers; no button has id 1, so with level 1 stored no radio
    // is checked and checkedId() returns -1.
    levels->addButton(secNone, 0);
    levels->addButton(secLogins, 2);
    levels->addButton(secAutoLogon, 3);
    // The int overload of buttonClicked passes the clicked button's id, which is the level.
    connect(levels, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TfrmAdminGeneral::securityLevel_clicked);
    // The voice box is still empty here, so retranslate leaves it unfilled; the stored voice fills
    // it below.
    retranslate();
    // Sized before the user list is read, so the form is sized even when that fails and the
    // constructor returns early.
    fitToContents(480);

    const TProgramSettings *settings = TProgramSettings::instance();
    TAppSession *appSession = session();
    if (!appSession || !appSession->readUsers(false, 0)) {
        // Nothing is filled and nothing will be written: a close cannot lose the stored choice.
        m_usersFailed = true;
        showTaskError(securityText("We couldn't get user details."), appSession ? appSession->result() : TTaskResult());
        return;
    }
    // Fills the box with the stored automatic-login user selected; if that user is not in the
    // list, nothing stays selected, and saveChoice then reads 0 and asks for a user.
    userLookupBox->setValueItems(appSession->userNames(false, false, 0, 0), settings->userAutoNum, 0);
    if (!appSession->userList().find(settings->userAutoNum))
        userLookupBox->setCurrentIndex(-1);
    // The stored password is never shown: an empty field keeps it.
    userPassword->clear();
    if (!settings->userAutoPasswordEnc.isEmpty())
        userPassword->setPlaceholderText(securityText("Unchanged"));
    singleUserVoiceType->setValueItems(TUser::voiceTypeList(true), settings->userSingleVoice, 0);
    singleUserShowCorrect->setChecked(settings->userSingleShowCorrect);
    // Cleared only after every field holds its stored value, so the next call applies the stored
    // level instead of being ignored.
    m_loading = false;
    securityLevel_clicked(settings->storedSecurityLevel());
    fitToContents(480);
}

TfrmAdminGeneral::~TfrmAdminGeneral() = default;

QStringList TfrmAdminGeneral::columns()
{
    return {QStringLiteral("SECURITY_LEVEL"),       QStringLiteral("ADMIN_PASSWORD_ENC"),
            QStringLiteral("USER_AUTO_NUM"),        QStringLiteral("USER_AUTO_PASSWORD_ENC"),
            QStringLiteral("USER_SINGLE_VOICE"),    QStringLiteral("USER_SINGLE_SHOW_CORRECT")};
}

void TfrmAdminGeneral::retranslate()
{
    TSettingsForm::retranslate();
    secLogins->setText(securityText("Logins Enabled - Use names and passwords"));
    lblSecLogins->setText(securityText("Everyone will have to enter their name and their password to enter the software.  "
                               "Only people with administrator access can use this administration system."));
    secAutoLogon->setText(securityText("Automatic login of a Single User"));
    lblSecAutoLogon->setText(securityText("You will not be required to login, but your statistics will be recorded against "
                                  "the username selected below (you must have setup a user!)"));
    lblUser->setText(securityText("User:"));
    lblPassword->setText(securityText("Password:"));
    secNone->setText(securityText("No security"));
    lblSecNone->setText(securityText("You and your students will not be required to enter a name or a password to enter the "
                             "program, or to enter this administration section. No statistics will be recorded, and "
                             "anybody who uses the program will be able to access all parts of the administration."));
    singleUserOptions->setTitle(securityText("Options when login is not required"));
    lblVoice->setText(securityText("Voice type:"));
    singleUserShowCorrect->setText(securityText("Show message for correct answers"));
    // Keeps the chosen voice across the refill, falling back to the stored voice when nothing is
    // chosen; the refill is skipped until the constructor has filled the box.
    const int voice = singleUserVoiceType->currentValue(TProgramSettings::instance()->userSingleVoice);
    if (singleUserVoiceType->count() > 0)
        singleUserVoiceType->setValueItems(TUser::voiceTypeList(true), voice, 0);
}

void TfrmAdminGeneral::securityLevel_clicked(int level)
{
    // Clicks during loading, or after users failed to load, change nothing.
    if (m_loading)
        return;
    // Checks the matching radio when called from code; level 1 has no button, so nothing is
    // checked.
    if (QAbstractButton *button = levels->button(level))
        button->setChecked(true);
    userLookupBox->setEnabled(level == 3);
    userPassword->setEnabled(level == 3);
    // Voice and message options apply only to the levels without logins, 0 and 1.
    singleUserOptions->setEnabled(level == 0 || level == 1);
}

void TfrmAdminGeneral::closeEvent(QCloseEvent *e)
{
    // When users failed to load, no check or write runs, so the close always goes ahead.
    if (!m_usersFailed && !saveChoice()) {
        e->ignore();
        return;
    }
    TAdminForm::closeEvent(e);
}

bool TfrmAdminGeneral::saveChoice()
{
    TProgramSettings *settings = TProgramSettings::instance();
    const int stored = settings->storedSecurityLevel();
    // No radio for the stored level (the administration-password level): it stays as stored.
    const int chosen = levels->checkedId() < 0 ? stored : levels->checkedId();
    needsRestart = chosen != stored;
    int autoUser = 0;
    QString autoPassword;
    TAppSession *appSession = session();
    const QSqlDatabase db = connection();
    // Turning logins on from another level needs at least one system administrator; on a cloud
    // connection the count is limited to this application's number, otherwise -1 is passed.
    if (chosen == 2 && stored != 2) {
        const int edition = TDatabase::isCloudConnection(db) ? settings->appNum() : -1;
        if (appSession->userList().countSystemAdministrators(edition) == 0) {
            showWarning(securityText("You must create a System Administrator user in the User editor before enabling full "
                             "security.  You do not presently have a System Administrator."));
            // Falls back to no security and keeps the form open.
            securityLevel_clicked(0);
            return false;
        }
        if (!askQuestion(securityText("You have selected to use full security.  You will be prompted to enter a user name "
                                 "and password.  If you don't know a System Administrator user name and password, you "
                                 "will not be able to change the security setting again.  Are you sure you wish to "
                                 "continue changing the security setting?"),
                            QMessageBox::Yes)) {
            // Puts the radios back to the stored level and keeps the form open.
            securityLevel_clicked(stored);
            return false;
        }
    } else if (chosen == 3) {
        // No selection counts as user 0, which the find below rejects.
        autoUser = userLookupBox->currentIndex() < 0 ? 0 : userLookupBox->currentValue(0);
        if (!appSession->userList().find(autoUser)) {
            showWarning(securityText("You haven't selected a user to automatically login!"));
            userLookupBox->setFocus();
            return false;
        }
        const QString typed = userPassword->text().trimmed();
        // An empty field keeps the stored scrambled password only for the same user and only if
        // one is stored. Choosing user 7 in place of stored user 5 with the field empty still goes
        // through verification, with an empty password.
        if (typed.isEmpty() && autoUser == settings->userAutoNum && !settings->userAutoPasswordEnc.isEmpty()) {
            autoPassword = settings->userAutoPasswordEnc;
        } else {
            TTaskResult result;
            if (!TDatabase::verifyCurrentPassword(result, db, autoUser, typed)) {
                showWarning(securityText("Your user password is incorrect!"));
                userPassword->setFocus();
                return false;
            }
            // The typed password is checked against the database first; only then is it scrambled
            // with the settings key and stored.
            autoPassword = scrambleText(typed, settingsKey());
        }
        // A restart is also needed when the automatic user or its password changes, even at the
        // same level.
        needsRestart = needsRestart || autoUser != settings->userAutoNum || autoPassword != settings->userAutoPasswordEnc;
    }

    // A full copy, so every path that does not write can restore the object as a whole.
    const TProgramSettings before = *settings;
    const TSettingsSave save(columns());
    settings->setRowSecurityLevel(chosen);
    // The administration password belongs to its level: it goes when the level is left.
    if (stored == 1 && chosen != 1)
        settings->adminPasswordEnc.clear();
    // For any level but 3 these stay 0 and empty, which clears a previous automatic login.
    settings->userAutoNum = autoUser;
    settings->userAutoPasswordEnc = autoPassword;
    // With no voice chosen, 3 is written.
    settings->userSingleVoice = singleUserVoiceType->currentIndex() < 0 ? 3 : singleUserVoiceType->currentValue(3);
    settings->userSingleShowCorrect = singleUserShowCorrect->isChecked();
    // Even when the written columns are unchanged, the object is restored, undoing every setter
    // above.
    if (!save.changed()) {
        *settings = before;
        return true;
    }
    TTaskResult result;
    bool commitFailed = false;
    // commitFailed tells apart a failed commit from a failed write, for the message below.
    if (save.write(result, db, &commitFailed))
        return true;
    // The whole object back, the level the edition forces in memory included.
    *settings = before;
    showTaskError(commitFailed ? securityText("We couldn't commit security details.") : securityText("We couldn't save security details."),
                  result);
    if (askQuestion(TSettingsSave::leaveQuestion())) {
        // Leaving unsaved means the stored settings stay as they were, so no restart is asked for.
        needsRestart = false;
        return true;
    }
    return false;
}

VELNOR_REGISTER_ADMIN_FORM(TfrmAdminGeneral, ADMIN_SECURITY, 3);
