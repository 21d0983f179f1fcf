#pragma once
// "Security & Record Keeping": how people enter the program (logins, automatic login of one user, no
// security) and, without logins, the voice and the message for correct answers. It shows and writes
// the level the edition's row stores, never the one the edition forces in memory.
#include "admin/settings/settingsform.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TComboBox;

class TfrmAdminGeneral : public TSettingsForm
{
    Q_OBJECT
public:
    TfrmAdminGeneral(int formId, QObject *owner, QWidget *parent);
    ~TfrmAdminGeneral() override;

    void retranslate() override;
    // The G_SETTINGS columns the form writes.
    static QStringList columns();

    QRadioButton *secLogins = nullptr;
    QLabel *lblSecLogins = nullptr;
    QRadioButton *secAutoLogon = nullptr;
    QLabel *lblSecAutoLogon = nullptr;
    QLabel *lblUser = nullptr;
    TComboBox *userLookupBox = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *userPassword = nullptr;
    QRadioButton *secNone = nullptr;
    QLabel *lblSecNone = nullptr;
    QGroupBox *singleUserOptions = nullptr;
    QLabel *lblVoice = nullptr;
    TComboBox *singleUserVoiceType = nullptr;
    QCheckBox *singleUserShowCorrect = nullptr;
    QButtonGroup *levels = nullptr;

public slots:
    void securityLevel_clicked(int level);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // Checks and writes the choice; false keeps the form open.
    bool saveChoice();
    bool m_loading = true;
    bool m_usersFailed = false;
};
