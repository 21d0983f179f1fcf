#pragma once
// Signing in on the local (or network) database while the administration's sign-in dialogs are not
// installed: a user name and a password, checked against the database's users and their sign-in
// flags. What it leaves is what the shell's sign-in hook answers: 1 signed in, the password typed and
// the user number; anything else was cancelled.
#include "app/shellregistry.h"
#include "ui/velnorform.h"

#include <QSqlDatabase>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class TLocalSignIn : public TVelnorForm
{
    Q_OBJECT
public:
    TLocalSignIn(const QSqlDatabase &connection, QWidget *parent);
    ~TLocalSignIn() override;

    // Runs the dialog modally.
    static TSignInOutcome run(const QSqlDatabase &connection, QWidget *parent);

    // Checks the name and password: accepted when they are a user's who may sign in; otherwise the
    // reason shows in the dialog and it stays open.
    void accept() override;
    void retranslate() override;

    QLineEdit *userNameEdit() const { return m_userName; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLabel *messageLabel() const { return m_message; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    int userNumber() const { return m_userNumber; }

private:
    QSqlDatabase m_connection;
    QLabel *m_intro = nullptr;
    QLabel *m_userNameLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_message = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    int m_userNumber = 0;
};
