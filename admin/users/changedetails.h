#pragma once
// The signed-in user's own details: the user details editor in its own-details form. Closing the
// window (which says so) checks and saves them (with a password changed through the editor's button) in one
// transaction; a failed save keeps the dialog and the edits, and the user may still leave.
#include "records/user.h"
#include "ui/velnorform.h"

#include <QSqlDatabase>

class QLabel;
class TEditUser;

class TfrmChangeDetails : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmChangeDetails(int userNum, QWidget *parent, const QSqlDatabase &connection);
    TfrmChangeDetails(int userNum, QWidget *parent);
    ~TfrmChangeDetails() override;

    // Runs the dialog modally for the user (nothing when the user cannot be read).
    static void execute(int userNum, QWidget *parent);

    void retranslate() override;
    bool validateAndStore();
    bool readFailed() const { return m_readFailed; }
    TEditUser *editor() const { return m_editUser; }
    QLabel *closeNote() const { return m_closeNote; }
    const TUser &user() const { return m_user; }

private slots:
    void on_editUser_changePasswordClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyTexts();

    QSqlDatabase m_connection;
    TUser m_user;
    QLabel *m_caption;
    QLabel *m_closeNote;
    TEditUser *m_editUser;
    bool m_readFailed = false;
};
