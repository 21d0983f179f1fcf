#pragma once
// "Network Settings": which database the program works on (its local database on this computer, or
// the school's cloud service with its school code and the proxy the program goes through). The form
// opens on the one in use. This edition offers no database on a network server. Nothing is stored
// while the form is open; a changed connection is confirmed and handed to the main window, which
// switches, signs in again and keeps the old connection when that fails. A program on the cloud
// service goes back to its local database by signing in without a school, not through this form.
#include "admin/settings/settingsform.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TLineEditUpper;
class TProgramSettings;
class TSettingsNetworkProxy;

class TfrmAdminNetwork : public TSettingsForm
{
    Q_OBJECT
public:
    TfrmAdminNetwork(int formId, QObject *owner, QWidget *parent);
    ~TfrmAdminNetwork() override;

    void retranslate() override;
    // The settings the form stands for: the current ones with its edits.
    TProgramSettings snapshot() const;
    // Checks, compares and, when changed and confirmed, applies; true lets the form close.
    bool validateAndApply();

    // The connection switch (the main window's, found from the form's parents); tests put their own.
    using Switch = std::function<bool(const TProgramSettings &settings, QWidget *parent)>;
    void setConnectionSwitch(Switch change) { m_switch = std::move(change); }

    QRadioButton *useLocalDatabase = nullptr;
    QRadioButton *useCloudDatabase = nullptr;
    QLabel *lblLocalDesc = nullptr;
    // Page 0 the local database's (no settings), page 1 the cloud service's.
    QStackedWidget *stackedSettings = nullptr;
    QLabel *lblSchool = nullptr;
    TLineEditUpper *cloudSchoolCode = nullptr;
    QCheckBox *cloudUseProxy = nullptr;
    TSettingsNetworkProxy *cloudProxy = nullptr;
    QButtonGroup *databaseType = nullptr;

public slots:
    void on_cloudUseProxy_clicked();
    void databaseType_clicked(int id);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Switch m_switch;
    // What the form showed when it opened, to tell an untouched form from an edited one.
    std::unique_ptr<TProgramSettings> m_shown;
};
