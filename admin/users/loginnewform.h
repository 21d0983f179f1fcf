#pragma once
// A person without an account enrols themselves: the user details editor for a new student, saved
// with its class, edition and key-range rows in one transaction.
#include "ui/velnorform.h"

#include <QSqlDatabase>

class QLabel;
class QPushButton;
class TEditUser;

class TfrmLoginNew : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmLoginNew(const QSqlDatabase &connection, QWidget *parent);
    ~TfrmLoginNew() override;

    void retranslate() override;
    TEditUser *editor() const { return m_editUser; }

    QSqlDatabase mainConnection;
    int userNum = 0;
    int resultCode = 0;  // 1 enrolled

private slots:
    void on_btnStart_clicked();

private:
    void applyTexts();
    QLabel *m_caption;
    TEditUser *m_editUser;
    QPushButton *m_btnStart;
};
