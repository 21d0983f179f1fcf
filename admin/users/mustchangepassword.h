#pragma once
// The dialog in which a password is set or changed for one user: forced at sign-in (form type 2,
// which saves the user itself and cannot be left without ending the program), changed by the user
// with the current one (5) or set by an administrator (6); the last two only fill the caller's record.
#include "admin/users/edituser.h"
#include "ui/velnorform.h"

#include <QSqlDatabase>

class QDialogButtonBox;
class QLabel;
class TUser;

class TfrmMustChangePassword : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmMustChangePassword(const QSqlDatabase &connection, TUser &user, int formType, bool save, QWidget *parent);
    ~TfrmMustChangePassword() override;

    // Runs the dialog modally; true when it was accepted.
    static bool execute(const QSqlDatabase &connection, TUser &user, int formType, bool save, QWidget *parent);

    void done(int result) override;
    void retranslate() override;
    TEditUser *editor() const { return m_editUser; }

private:
    void applyTexts();
    bool checkAndStore();

    QSqlDatabase m_connection;
    TUser &m_user;
    bool m_save;
    QLabel *m_instructions;
    TEditUser *m_editUser;
    QDialogButtonBox *m_buttons;
};
