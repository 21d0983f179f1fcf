/*
 * Shows a modal sign-in dialog with a user name and a password. run builds the dialog on the
 * stack, executes it, and copies the password and the user number out only when it was accepted.
 * accept checks the entry through checkUserLogin. On success it stores the user number and closes
 * the dialog. Otherwise it shows the reason in a red label and keeps the dialog open, except for
 * database failures, which show in an error box.
 */
#include "app/localsignin.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "records/user.h"
#include "ui/messageroutines.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLocalSignIn::TLocalSignIn(const QSqlDatabase &connection, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_connection(connection)
{
    setObjectName(QStringLiteral("frmLocalSignIn"));
    // The modality blocks every other window of the program, not only the parent, until the dialog
    // closes.
    setWindowModality(Qt::ApplicationModal);
    auto *column = new QVBoxLayout(this);
    m_intro = new QLabel(this);
    m_intro->setObjectName(QStringLiteral("labelIntro"));
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);
    auto *form = new QFormLayout;
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("editUserName"));
    m_userName->setMaxLength(100);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("editPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(TUser::maxPasswordLength());
    m_userNameLabel = new QLabel(this);
    m_passwordLabel = new QLabel(this);
    // Setting the buddies lets the "&User" and "&Password" mnemonics in the labels move focus to
    // their edits.
    m_userNameLabel->setBuddy(m_userName);
    m_passwordLabel->setBuddy(m_password);
    form->addRow(m_userNameLabel, m_userName);
    form->addRow(m_passwordLabel, m_password);
    column->addLayout(form);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    // The label stays hidden until the first failed attempt.
    m_message->hide();
    column->addWidget(m_message);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    column->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TLocalSignIn::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TLocalSignIn::reject);
    retranslate();
    setMinimumWidth(360);
}

TLocalSignIn::~TLocalSignIn() = default;

TSignInOutcome TLocalSignIn::run(const QSqlDatabase &connection, QWidget *parent)
{
    TLocalSignIn dialog(connection, parent);
    TSignInOutcome outcome;
    // The dialog is still alive at this point, so its password edit and user number can be read.
    // On cancel the outcome keeps its default values.
    if (dialog.exec() == QDialog::Accepted) {
        outcome.code = 1;
        outcome.password = dialog.m_password->text();
        outcome.userNumber = dialog.m_userNumber;
    }
    return outcome;
}

void TLocalSignIn::retranslate()
{
    const QString program = TProgramSettings::instance()->programName();
    setWindowTitle(tr("Login"));
    m_intro->setText(tr("Sign in to %1 with your user name and password.").arg(program));
    m_userNameLabel->setText(tr("&User Name:"));
    m_passwordLabel->setText(tr("&Password:"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Sign In"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

void TLocalSignIn::accept()
{
    // Only the name is trimmed; the password is checked exactly as typed.
    const QString name = m_userName->text().trimmed();
    QString message;
    if (name.isEmpty()) {
        message = tr("Please enter your user name.");
    } else {
        TTaskResult result;
        int number = -1, access = 0;
        QString first, last;
        // A false return means the check itself reported a problem. A true return with no positive
        // user number means the name and password matched no one.
        if (!checkUserLogin(result, m_connection, name, m_password->text(), number, access, first, last)) {
            // A disabled account, or a name and password that fit more than one user, say so; a
            // database failure shows its details.
            if (result.code == TTaskResult::etUserDisabled || result.code == TTaskResult::etUserDisabledCrm
                || result.code == TTaskResult::etLoginFailed) {
                // For these codes the checker's own message already says what is wrong, so it goes
                // into the dialog's label.
                message = result.message;
            } else {
                // The error box shows the details, and returning here leaves the label as it was.
                showTaskErrorBox(this, windowTitle(), tr("Signing in has failed."), result, false);
                return;
            }
        } else if (number <= 0) {
            // Wrong credentials get one message for both fields, so it does not reveal which one
            // was wrong.
            message = tr("Your user name or password is incorrect!");
        } else {
            m_userNumber = number;
            TVelnorForm::accept();
            return;
        }
    }
    // The password is selected so that it can be retyped. Focus goes to the name field when the
    // name was empty, otherwise to the password.
    m_message->setText(message);
    m_message->show();
    m_password->selectAll();
    (name.isEmpty() ? m_userName : m_password)->setFocus();
}
