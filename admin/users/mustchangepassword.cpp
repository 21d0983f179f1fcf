/*
 * Runs a modal dialog in which one user's password is set or changed, with a TEditUser holding the
 * fields and the caller's TUser record holding the result. The constructor turns any unknown form
 * type into the forced form, loads the record into the editor and picks the heading. Every close
 * goes through done(): on OK, checkAndStore validates the fields and copies them into the record,
 * then the record is either only marked for the caller or, when built with save, written together
 * with the automatic sign-in password in one transaction. execute() wraps construction, exec and
 * deferred deletion.
 */
#include "admin/users/mustchangepassword.h"

#include "core/programsettings.h"
#include "database/database.h"
#include "database/sqlquery.h"
#include "records/user.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

TfrmMustChangePassword::TfrmMustChangePassword(const QSqlDatabase &connection, TUser &user, int formType, bool save,
                                               QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_connection(connection),
      m_user(user),
      m_save(save)
{
    setObjectName(QStringLiteral("frmMustChangePassword"));
    // The window title is left as a single space; the visible heading is the instructions label.
    setWindowTitle(QStringLiteral(" "));
    resize(461, 342);
    auto *column = new QVBoxLayout(this);
    m_instructions = new QLabel(this);
    m_instructions->setObjectName(QStringLiteral("lblInstructions"));
    m_instructions->setWordWrap(true);
    m_instructions->setProperty("style", QStringLiteral("heading1"));
    column->addWidget(m_instructions);
    m_editUser = new TEditUser(this);
    m_editUser->setObjectName(QStringLiteral("editUser"));
    m_editUser->setMinimumSize(350, 0);
    column->addWidget(m_editUser, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setProperty("no-add-image", true);
    column->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_editUser->removeMargins();
    // Only the change and set forms are kept as given; any other value becomes the forced form, so
    // applyTexts and done treat it as forced.
    const int form = formType == efChangePassword || formType == efSetPassword ? formType : efForcedPassword;
    m_editUser->setFormType(TEditUserForm(form));
    m_editUser->setDatabase(connection);
    m_editUser->loadUser(user);
    // Must follow setFormType, because applyTexts reads the form type back from the editor to
    // choose the heading.
    applyTexts();
}

TfrmMustChangePassword::~TfrmMustChangePassword() = default;

bool TfrmMustChangePassword::execute(const QSqlDatabase &connection, TUser &user, int formType, bool save,
                                     QWidget *parent)
{
    // The QPointer becomes null if the dialog is destroyed during exec, for example with its
    // parent, so the check below never touches a deleted object.
    QPointer<TfrmMustChangePassword> dialog = new TfrmMustChangePassword(connection, user, formType, save, parent);
    // The result is read before the dialog is scheduled for deletion.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog)
        dialog->deleteLater();
    return accepted;
}

void TfrmMustChangePassword::retranslate()
{
    applyTexts();
    m_editUser->retranslate();
}

void TfrmMustChangePassword::applyTexts()
{
    switch (m_editUser->formType()) {
    case efChangePassword:
        m_instructions->setText(tr("Change your password"));
        break;
    case efSetPassword:
        m_instructions->setText(tr("Set the password"));
        break;
    default:
        m_instructions->setText(tr("You must change your password"));
        break;
    }
}

bool TfrmMustChangePassword::checkAndStore()
{
    // An empty message means the fields passed validation; any text is shown as a warning at the
    // end.
    QString message = m_editUser->validate(true);
    if (message.isEmpty()) {
        // The fields are copied into the caller's record before the password checks, so
        // newPassword is available to compare; a failed check leaves these copied values in the
        // record.
        m_editUser->saveUser(m_user);
        if (m_editUser->formType() == efChangePassword) {
            const QString current = m_editUser->currentPassword();
            // Local passwords are compared upper-cased, cloud ones as typed.
            const Qt::CaseSensitivity sensitivity =
                TDatabase::isCloudConnection(m_connection) ? Qt::CaseSensitive : Qt::CaseInsensitive;
            if (QString::compare(m_user.newPassword, current, sensitivity) == 0) {
                message = tr("You must change the password to a different one!");
            } else {
                TTaskResult result;
                // A false result with etLoginFailed means the typed current password is wrong,
                // which becomes an ordinary warning; any other code is reported as a task error
                // and returns at once, skipping the warning.
                if (!TDatabase::verifyCurrentPassword(result, m_connection, m_user.userNum, current)) {
                    if (result.code != TTaskResult::etLoginFailed) {
                        showTaskError(tr("Your password could not be changed."), result);
                        return false;
                    }
                    message = tr("Your current password was not correct.");
                }
            }
        }
    }
    if (message.isEmpty())
        return true;
    showWarning(message);
    return false;
}

void TfrmMustChangePassword::done(int result)
{
    // Cancel or close: the change and set forms close at once, while the forced form closes only
    // if the user confirms the question, whose default answer is No.
    if (result != QDialog::Accepted) {
        if (m_editUser->formType() != efForcedPassword) {
            TVelnorForm::done(result);
            return;
        }
        const QString question =
            tr("You must change your password.  If you do not change it now, %1 will exit.\n\nDo you wish to exit?")
                .arg(TProgramSettings::instance()->programName());
        if (askQuestion(question, QMessageBox::No))
            TVelnorForm::done(result);
        return;
    }
    // A failed check keeps the dialog open with the fields as typed.
    if (!checkAndStore())
        return;
    const bool mustChangeBefore = m_user.mustChangePassword;
    // Without save the record is only updated in memory and marked modified, leaving the writing
    // to the caller.
    if (!m_save) {
        m_user.mustChangePassword = false;
        m_user.modified = true;
        TVelnorForm::done(QDialog::Accepted);
        return;
    }
    // The user row, its password and the automatic sign-in password go together or not at all.
    TProgramSettings *settings = TProgramSettings::instance();
    const QString autoPasswordBefore = settings->userAutoPasswordEnc;
    // Snapshot of the record taken before any change, used to roll back the in-memory state if a
    // database step fails.
    const TUser::SaveState before = m_user.saveState();
    m_user.mustChangePassword = false;
    m_user.modified = true;
    TTaskResult taskResult;
    QString failure;
    {
        // The transaction lives only inside this block, so it is gone before the outcome is acted
        // on.
        TTransaction transaction(m_connection);
        TSqlQuery query(m_connection);
        const QString password = m_user.newPassword;
        // The steps are chained so that the first failure stops the rest and its message is the
        // one shown.
        if (!m_user.save(taskResult, query))
            failure = tr("We couldn't save your user details.");
        else if (!settings->setUserAutoPassword(taskResult, m_connection, password))
            failure = tr("We couldn't save your user program details.");
        else if (!transaction.commit(taskResult))
            failure = tr("We couldn't commit your user details.");
    }
    if (failure.isEmpty()) {
        TVelnorForm::done(QDialog::Accepted);
        return;
    }
    // Rolled back: the record and the settings are as before the press, the typed password is kept
    // only in the fields, and the user may try again or leave through Cancel.
    m_user.restoreSaveState(before);
    m_user.mustChangePassword = mustChangeBefore;
    m_user.newPassword.clear();
    m_user.newPasswordHash.clear();
    settings->userAutoPasswordEnc = autoPasswordBefore;
    showTaskError(failure, taskResult, false);
}
