#pragma once
// "User & Password Settings" of the edition (opened as host form 10, tab 1): automatic registration,
// which of their own details users may change, login names instead of full names in lists, and the
// password strength rules (these only for a signed-in System Administrator).
#include "adminframework/adminpage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QWidget;
class TAdminForm;

class TUserSystemSettings : public TAdminPage
{
    Q_OBJECT
public:
    TUserSystemSettings(int pageId, QObject *owner, QWidget *parent);
    ~TUserSystemSettings() override;

    static TAdminForm *createHostForm(int id, QObject *owner, QWidget *parent);
    // The G_SETTINGS columns the page shows; the password columns are written only by a System
    // Administrator.
    static QStringList userColumns();
    static QStringList passwordColumns();

    QString helpPage() const override { return QStringLiteral("/admin/user_system_settings.html"); }
    void retranslate() override;
    bool validateAndSave() override { return saveSettings(true); }

    // Copies the changed controls into the settings and writes them; false when that failed and the
    // page stays (with `mayLeave` the user may choose to leave without saving instead).
    bool saveSettings(bool mayLeave);
    // Whether the signed-in user may change the password rules.
    bool mayChangePasswordRules() const;

    QGroupBox *grpSystemUser = nullptr;
    QCheckBox *allowNewUsers = nullptr;
    QLabel *labelAllowNewUsers1 = nullptr;
    QCheckBox *allowUserChanges = nullptr;
    QCheckBox *allowUserChangesClass = nullptr;
    QCheckBox *user_can_change_name = nullptr;
    QCheckBox *user_can_change_email = nullptr;
    QCheckBox *user_can_change_instrument = nullptr;
    QCheckBox *onlyLoginName = nullptr;
    QGroupBox *grpPasswordStrength = nullptr;
    QLabel *lblPasswordLength = nullptr;
    QSpinBox *sbPasswordLength = nullptr;
    QLabel *lblPasswordMustHave = nullptr;
    QWidget *grpPasswordCharacters = nullptr;
    QCheckBox *cbPasswordNumbers = nullptr;
    QCheckBox *cbPasswordPunctuation = nullptr;
    QCheckBox *cbPasswordUpperLower = nullptr;
    QLabel *lblPasswordWarning = nullptr;

public slots:
    void on_allowUserChanges_stateChanged(int state);
    void on_onlyLoginName_clicked();

private:
    void loadSettings();
    bool m_updating = true;
    // The spin box cannot show a stored length below its minimum: only the user's own edit writes it.
    bool m_passwordLengthEdited = false;
};
