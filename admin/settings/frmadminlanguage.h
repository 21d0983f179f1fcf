#pragma once
// "Language and Terminology": the interface language (switched at once) and the program-wide
// terminology. Closing writes the changed columns and, when the terminology changed, offers to carry
// it into the syllabi that allow it, in the same transaction, so settings and syllabi never part.
#include "admin/settings/settingsform.h"
#include "core/programsettings.h"

class QGroupBox;
class QLabel;
class TSettingsCadence;
class TSettingsHarmony;
class TSettingsLanguage;
class TSettingsNoteNames;

class TfrmAdminLanguage : public TSettingsForm
{
    Q_OBJECT
public:
    TfrmAdminLanguage(int formId, QObject *owner, QWidget *parent);
    ~TfrmAdminLanguage() override;

    void retranslate() override;
    static QStringList columns();
    // Writes what changed; false keeps the form open.
    bool saveLanguageSettings();

    QGroupBox *grpBoxLanguage = nullptr;
    QLabel *Label4 = nullptr;
    TSettingsLanguage *settingsLanguage = nullptr;
    QGroupBox *grpBoxTerminology = nullptr;
    QLabel *terminologyHeading = nullptr;
    TSettingsNoteNames *settingsNotenames = nullptr;
    TSettingsHarmony *settingsHarmony = nullptr;
    TSettingsCadence *settingsCadence = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool terminologyChanged() const;
    // The settings as they were when the form opened (the panes change the live ones at once).
    const TProgramSettings m_opened;
};
