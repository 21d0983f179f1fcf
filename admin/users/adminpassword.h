#pragma once
// Asks for a password before a protected area opens: the administration password (security level 1)
// or the drill-information password. Both are checked against their stored hashes, never against
// clear text.
#include "ui/velnorform.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class TfrmAdminPassword : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmAdminPassword(bool drillInfo, QWidget *parent);
    ~TfrmAdminPassword() override;

    // Runs the dialog modally; true when a correct password was given.
    static bool ask(bool drillInfo, QWidget *parent);
    // Whether the typed text (blanks around it ignored) is the password of the mode.
    static bool passwordMatches(bool drillInfo, const QString &typed);
    void retranslate() override;

private slots:
    void on_buttonBox_accepted();

private:
    bool m_drillInfo;
    QLabel *m_caption;
    QLabel *m_panel;
    QLineEdit *m_password;
    QDialogButtonBox *m_buttons;
};
