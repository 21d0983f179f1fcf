#pragma once
// The settings as a page of buttons (page 43): the same entries as the tool bar's settings menu,
// which is what the page stack shows; a student sees only the entries a student may use.
#include "adminframework/adminpage.h"

class QPushButton;

class TMainPageSettings : public TAdminPage
{
    Q_OBJECT
public:
    TMainPageSettings(int pageId, QObject *owner, QWidget *parent);
    ~TMainPageSettings() override;

    void retranslate() override;
    bool validateAndSave() override { return true; }

    QPushButton *btnNetwork = nullptr;
    QPushButton *btnSecurity = nullptr;
    QPushButton *btnUserSettings = nullptr;
    QPushButton *btnSound = nullptr;
    QPushButton *btnMicSetup = nullptr;
    QPushButton *btnLanguage = nullptr;
    QPushButton *btnAbout = nullptr;
    QPushButton *btnCheckUpdate = nullptr;
    QPushButton *btnChangeDetails = nullptr;

public slots:
    void updateContent();

private slots:
    void on_btnChangeDetails_clicked();
    void on_btnLanguage_clicked();
    void on_btnNetwork_clicked();
    void on_btnSecurity_clicked();
    void on_btnSound_clicked();
    void on_btnMicSetup_clicked();
    void on_btnUserSettings_clicked();
    void on_btnAbout_clicked();
    void on_btnCheckUpdate_clicked();
};
