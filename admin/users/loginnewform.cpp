/*
 * Lets a person enrol themselves: a user editor in enrolment mode starts from a new user with an
 * empty login name. On Start the editor's validation message, if any, is shown and the dialog
 * stays open. Otherwise a fresh user is filled from the editor, made a student and inserted inside
 * a transaction. Success sets userNum and resultCode 1 and accepts; failure shows the error and
 * rejects with both set to 0.
 */
#include "admin/users/loginnewform.h"

#include "admin/users/edituser.h"
#include "database/database.h"
#include "database/sqlquery.h"
#include "records/user.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLoginNew::TfrmLoginNew(const QSqlDatabase &connection, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint),
      mainConnection(connection)
{
    setObjectName(QStringLiteral("frmLoginNew"));
    setWindowTitle(QStringLiteral(" "));
    resize(476, 659);
    // Keeps the start button at least 150 pixels wide.
    setStyleSheet(QStringLiteral("#btnStart { min-width: 150px; }"));
    auto *column = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    column->addWidget(m_caption);
    m_editUser = new TEditUser(this);
    m_editUser->setObjectName(QStringLiteral("editUser"));
    m_editUser->setMinimumSize(400, 0);
    column->addWidget(m_editUser, 1);
    m_btnStart = new QPushButton(this);
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnStart->setDefault(true);
    // The button stays the default for Enter but does not become default when it gets focus.
    m_btnStart->setAutoDefault(false);
    m_btnStart->setProperty("style", QStringLiteral("btnBlankDark"));
    column->addWidget(m_btnStart, 0, Qt::AlignRight);
    // Connects on_btnStart_clicked through the button's object name.
    QMetaObject::connectSlotsByName(this);

    m_editUser->setFormType(efEnrolment);
    m_editUser->removeMargins();
    // Only a template for the editor; its login name is cleared so the name field starts empty.
    std::unique_ptr<TUser> user = TUser::newUser(-1, 1);
    user->loginName.clear();
    m_editUser->setDatabase(connection);
    // Local passwords are compared upper-cased; the cloud keeps their case.
    m_editUser->setPasswordUpperCase(!TDatabase::isCloudConnection(connection));
    m_editUser->loadUser(*user);
    m_editUser->focusLoginName();
    applyTexts();
}

TfrmLoginNew::~TfrmLoginNew() = default;

void TfrmLoginNew::retranslate()
{
    applyTexts();
    m_editUser->retranslate();
}

void TfrmLoginNew::applyTexts()
{
    m_caption->setText(tr("New User"));
    m_btnStart->setText(tr("&Start"));
}

void TfrmLoginNew::on_btnStart_clicked()
{
    // An empty message means the input is valid.
    const QString message = m_editUser->validate(true);
    if (!message.isEmpty()) {
        showWarning(message);
        return;
    }
    // A fresh user is filled from the editor rather than reusing the template loaded earlier.
    std::unique_ptr<TUser> user = TUser::newUser(-1, 1);
    m_editUser->saveUser(*user);
    user->userAccess = 0;  // whatever the editor shows, a self-enrolled user is a student
    TTaskResult result;
    bool ok;
    {
        // The row and its links go in together: a failure leaves no half user behind.
        TTransaction transaction(mainConnection);
        // The commit runs only when the insert succeeded.
        ok = user->insertNew(result, mainConnection) && transaction.commit(result);
    }
    // A database failure closes the dialog; the user is not offered another try.
    if (!ok) {
        resultCode = 0;
        userNum = 0;
        showTaskError(tr("Sorry.  We couldn't enrol you due to database problem."), result, true);
        reject();
        return;
    }
    userNum = user->userNum;
    resultCode = 1;
    accept();
}
