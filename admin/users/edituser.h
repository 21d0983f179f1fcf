#pragma once
// The one editor of a user's details, embedded by the enrolment, password and own-details dialogs
// and the users page. Its form type and the edition's settings decide which fields show and which may
// change. It copies a TUser's values in and out and validates them, but never writes to the database:
// it only reads the class list, the column lengths and whether a login name is taken.
#include "records/schoolclass.h"
#include "soundmidi/midiplaynote.h"

#include <QFrame>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TAccessLevelList;
class TComboBox;
class TLineEditUpper;
class TNotation;
class TUser;
class TUserClassEditor;

enum TEditUserForm {
    efEnrolment = 0,       // a new user enrolling themselves
    efOwnDetails = 1,      // the signed-in user's own details
    efForcedPassword = 2,  // the password change forced at sign-in
    efAdministration = 3,  // a teacher or administrator editing one or several users
    efSetupWizard = 4,     // the first user of the setup wizard
    efChangePassword = 5,  // a user changing their own password, with the current one
    efSetPassword = 6      // an administrator setting another user's password
};

class TEditUser : public QFrame
{
    Q_OBJECT
public:
    explicit TEditUser(QWidget *parent = nullptr);
    ~TEditUser() override;

    // ---- form and access rules
    void setFormType(TEditUserForm form);
    TEditUserForm formType() const { return m_formType; }
    // Offered levels and the access lock for the signed-in user's level editing the user's level;
    // `lock` keeps the level as it is (the last System Administrator).
    void setAccessRules(int editorLevel, int userLevel, bool lock);
    // Under full security only a System Administrator may change the level or set the password of a
    // user whose level is not below their own (their own record included).
    static bool mayManageUser(int editorLevel, int userLevel);
    void setMultipleSelection(bool several, bool mustChangeDiffers, bool instrumentDiffers, bool useInstrumentDiffers);
    bool accessLocked() const { return m_accessLocked; }

    void focusLoginName();
    void clearMustChangePassword();
    QString currentPassword() const;
    void disableChangePassword();
    void setPasswordUpperCase(bool on);
    void removeMargins();
    // 3 soprano, 2 alto, 1 tenor, 0 bass; -1 when no voice button is checked.
    int selectedVoiceType() const;
    void setDefaultVocalRange(int voiceType);
    void showVocalRange();

    // ---- loading, validation and saving
    void setDatabase(const QSqlDatabase &connection);
    void loadUser(const TUser &user, bool merge = false);
    void saveUser(TUser &user);
    // The first problem, empty when valid; with focus the offending field gets the keyboard focus.
    QString validate(bool focus);
    QString validatePassword(bool ownWording, QLineEdit *password, QLineEdit *repeated);
    void retranslate();
    void fitClassesHeight();

    TUserClassEditor *classTable() const { return m_classes; }
    TNotation *rangeView() const { return m_voiceRange; }
    const TMidiPlayNoteList &lowNotes() const { return m_lowNotes; }
    const TMidiPlayNoteList &highNotes() const { return m_highNotes; }

signals:
    void mustChangePasswordStateChanged(int state);
    void nameTextEdited(const QString &displayName);
    void useInstrumentForDrillsStateChanged(int state);
    void userClassChanged(const QList<int> &classes, int defaultClass);
    void userInstrumentChanged(int value);
    void changePasswordClicked();

public slots:
    void class_name_edited(int classNumber, const QString &name);
    void refresh_class_combos(const TClassList &classes);

private slots:
    void name_textEdited();
    void voice_changed();
    void on_classes_detailsChanged();
    void on_comboInstrument_currentIndexChanged(int index);
    void on_comboVoice_currentIndexChanged(int index);
    void on_mustChangePassword_stateChanged(int state);
    void on_useInstrumentForDrills_stateChanged(int state);
    void on_rbVoiceRangeDefault_clicked();
    void on_rbVoiceRangeCustom_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void applyTexts();
    void prepareRangeView();
    void fillAccessCombo(int keepCode);
    void fillVoiceCombo(int keepCode);
    void fillInstrumentCombo(int keepValue);
    void fillClassTable(bool includeHidden);
    void readRangeView();
    bool isCloud() const;
    QList<QWidget *> managedWidgets() const;
    void setRowVisible(QWidget *label, QWidget *field, bool visible);

    // Widgets (object names as their members without the m_).
    QGridLayout *m_grid = nullptr;
    QLabel *m_lblLoginName, *m_lblFirstName, *m_lblLastName, *m_lblCurPassword, *m_lblPassword, *m_lblPassword2;
    QLabel *m_lblChangePassword, *m_lblEmail, *m_lblExternalID, *m_lblComboAccess, *m_lblComboInstrument;
    QLabel *m_labelClasses, *m_lblApp, *m_labelOptions, *m_lblComboVoice, *m_lblGroupVoice, *m_labelVocalRange;
    TLineEditUpper *m_leLoginName, *m_leFirstName, *m_leLastName, *m_leCurPassword, *m_lePassword, *m_lePassword2;
    TLineEditUpper *m_leEmail, *m_leExternalID;
    QPushButton *m_btnChangePassword;
    TComboBox *m_comboAccess, *m_comboInstrument, *m_comboVoice;
    QCheckBox *m_useInstrumentForDrills, *m_cbAppTonvale, *m_cbAppTheorant, *m_cbShowCorrectFeedback;
    QCheckBox *m_mustChangePassword;
    QWidget *m_groupApp;
    TUserClassEditor *m_classes;
    QWidget *m_grpVoice;
    QRadioButton *m_rbSoprano, *m_rbAlto, *m_rbTenor, *m_rbBass;
    QGroupBox *m_grpVoiceRange;
    QRadioButton *m_rbVoiceRangeDefault, *m_rbVoiceRangeCustom;
    TNotation *m_voiceRange;

    TEditUserForm m_formType = efOwnDetails;
    QSqlDatabase m_connection;
    TAccessLevelList *m_accessLevels;
    TClassList m_classList;
    QList<int> m_hiddenClasses;
    QString m_loadedLoginName;
    int m_loadedUserNum = 0;
    QString m_workFirst, m_workLast, m_workLogin;
    TMidiPlayNoteList m_lowNotes;
    TMidiPlayNoteList m_highNotes;
    QString m_loadedLowText, m_loadedHighText;
    bool m_loadedCustom = false;
    bool m_updating = true;
    bool m_ownWording = true;
    bool m_accessLocked = true;
    bool m_passwordLocked = false;
    bool m_namesLocked = false;
    bool m_shown = false;
};
