/*
 * Builds the user and password settings page as a grid of check boxes and a spin box, fills it
 * from the program settings and writes it back. The constructor lays out the controls, connects
 * slots by object name and ends with loadSettings, which copies the settings into the controls
 * while m_updating is set. saveSettings copies the controls back into the settings and passes the
 * save to TSettingsSave with the columns the current user may write. validateAndSave calls it with
 * mayLeave true, while a click on onlyLoginName saves at once with mayLeave false; the password
 * group and columns apply only at access level 3.
 */
#include "admin/settings/usersystemsettings.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "adminframework/settingssave.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/user.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

// The registered lambda ignores its second argument and builds the host form through
// createHostForm.
VELNOR_REGISTER_ADMIN_HOST(TUserSystemSettings, ADMIN_USER, 1, [](int id, int, QObject *owner, QWidget *parent) {
    return TUserSystemSettings::createHostForm(id, owner, parent);
});

namespace {
// Lowest value the length spin box accepts; a stored length of 4 would show as 6, which is why the
// length is written back only after the user's own edit.
const int minimumPasswordLength = 6;

// The object name is what connectSlotsByName matches, so a slot such as
// on_allowUserChanges_stateChanged only fires if the widget keeps exactly this name.
template <typename W>
W *userWidget(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Word wrap lets the long explanatory texts break within their grid columns instead of widening
// the page.
QLabel *userLabel(QWidget *parent, const char *name)
{
    QLabel *label = userWidget<QLabel>(parent, name);
    label->setWordWrap(true);
    return label;
}

// A fixed 20-pixel spacer for column 0, so that rows placed under a check box start in column 1,
// indented beneath its text.
QSpacerItem *userIndent()
{
    return new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum);
}
} // namespace

TUserSystemSettings::TUserSystemSettings(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("UserSystemSettings"));
    resize(726, 666);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    grpSystemUser = userWidget<QGroupBox>(this, "grpSystemUser");
    auto *userGrid = new QGridLayout(grpSystemUser);
    allowNewUsers = userWidget<QCheckBox>(grpSystemUser, "allowNewUsers");
    // These checked defaults are only what shows before loadSettings replaces them with the stored
    // values.
    allowNewUsers->setChecked(true);
    userGrid->addWidget(allowNewUsers, 0, 0, 1, 3);
    userGrid->addItem(userIndent(), 1, 0);
    labelAllowNewUsers1 = userLabel(grpSystemUser, "labelAllowNewUsers1");
    userGrid->addWidget(labelAllowNewUsers1, 1, 1, 1, 2);
    userGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    allowUserChanges = userWidget<QCheckBox>(grpSystemUser, "allowUserChanges");
    allowUserChanges->setChecked(true);
    userGrid->addWidget(allowUserChanges, 3, 0, 1, 3);
    userGrid->addItem(userIndent(), 4, 0);
    allowUserChangesClass = userWidget<QCheckBox>(grpSystemUser, "allowUserChangesClass");
    allowUserChangesClass->setChecked(true);
    userGrid->addWidget(allowUserChangesClass, 4, 1);
    user_can_change_name = userWidget<QCheckBox>(grpSystemUser, "user_can_change_name");
    userGrid->addWidget(user_can_change_name, 4, 2);
    user_can_change_email = userWidget<QCheckBox>(grpSystemUser, "user_can_change_email");
    userGrid->addWidget(user_can_change_email, 5, 1);
    user_can_change_instrument = userWidget<QCheckBox>(grpSystemUser, "user_can_change_instrument");
    userGrid->addWidget(user_can_change_instrument, 5, 2);
    userGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 0);
    onlyLoginName = userWidget<QCheckBox>(grpSystemUser, "onlyLoginName");
    userGrid->addWidget(onlyLoginName, 8, 0, 1, 3);
    // Only column 2 stretches, so the first two columns keep their natural width and the
    // right-hand boxes stay close to the left ones.
    userGrid->setColumnStretch(2, 1);
    verticalLayout->addWidget(grpSystemUser);

    grpPasswordStrength = userWidget<QGroupBox>(this, "grpPasswordStrength");
    auto *passwordGrid = new QGridLayout(grpPasswordStrength);
    lblPasswordLength = userWidget<QLabel>(grpPasswordStrength, "lblPasswordLength");
    passwordGrid->addWidget(lblPasswordLength, 0, 0);
    sbPasswordLength = userWidget<QSpinBox>(grpPasswordStrength, "sbPasswordLength");
    passwordGrid->addWidget(sbPasswordLength, 0, 1);
    passwordGrid->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    lblPasswordMustHave = userLabel(grpPasswordStrength, "lblPasswordMustHave");
    passwordGrid->addWidget(lblPasswordMustHave, 1, 0, 1, 3);
    grpPasswordCharacters = userWidget<QWidget>(grpPasswordStrength, "grpPasswordCharacters");
    auto *characters = new QVBoxLayout(grpPasswordCharacters);
    characters->setContentsMargins(0, 0, 0, 0);
    cbPasswordNumbers = userWidget<QCheckBox>(grpPasswordCharacters, "cbPasswordNumbers");
    characters->addWidget(cbPasswordNumbers);
    cbPasswordPunctuation = userWidget<QCheckBox>(grpPasswordCharacters, "cbPasswordPunctuation");
    characters->addWidget(cbPasswordPunctuation);
    cbPasswordUpperLower = userWidget<QCheckBox>(grpPasswordCharacters, "cbPasswordUpperLower");
    characters->addWidget(cbPasswordUpperLower);
    passwordGrid->addWidget(grpPasswordCharacters, 2, 0, 1, 3);
    passwordGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);
    lblPasswordWarning = userLabel(grpPasswordStrength, "lblPasswordWarning");
    passwordGrid->addWidget(lblPasswordWarning, 4, 0, 1, 3);
    verticalLayout->addWidget(grpPasswordStrength);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Each call places the second widget directly after the first, chaining the listed controls
    // into one tab sequence.
    setTabOrder(allowUserChanges, allowUserChangesClass);
    setTabOrder(allowUserChangesClass, user_can_change_email);
    setTabOrder(user_can_change_email, sbPasswordLength);
    setTabOrder(sbPasswordLength, cbPasswordNumbers);
    setTabOrder(cbPasswordNumbers, cbPasswordPunctuation);
    setTabOrder(cbPasswordPunctuation, cbPasswordUpperLower);
    retranslate();
    // Connects the on_<name>_<signal> slots declared in the header to the widgets named above.
    QMetaObject::connectSlotsByName(this);
    // m_updating starts true, so the value changes caused by setMinimum and by loadSettings are
    // not counted as edits; only a change while m_updating is false marks the length for saving.
    connect(sbPasswordLength, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (!m_updating)
            m_passwordLengthEdited = true;
    });

    // Raising the minimum from the spin box's default moves its value and emits valueChanged,
    // which the lambda ignores because m_updating is still true here.
    sbPasswordLength->setMinimum(minimumPasswordLength);
    sbPasswordLength->setMaximum(TUser::maxPasswordLength());
    // The whole password group is greyed unless the signed-in user may change the rules, and it is
    // set once here, not on each load.
    grpPasswordStrength->setEnabled(mayChangePasswordRules());
    m_updating = false;
    loadSettings();
}

TUserSystemSettings::~TUserSystemSettings() = default;

// The page is built without a parent and handed to the generic form, shown as a dialog with a
// title bar and only a close button.
TAdminForm *TUserSystemSettings::createHostForm(int id, QObject *owner, QWidget *parent)
{
    return new TAdminFormGeneric(new TUserSystemSettings(id, owner, nullptr), parent,
                                 Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
}

QStringList TUserSystemSettings::userColumns()
{
    return {QStringLiteral("USER_AUTO_ENROL"),          QStringLiteral("USER_CHANGE_DETAILS"),
            QStringLiteral("USER_CHANGE_DETAILS_CLASS"), QStringLiteral("USER_CAN_CHANGE_NAME"),
            QStringLiteral("USER_CAN_CHANGE_EMAIL"),     QStringLiteral("USER_CAN_CHANGE_INSTRUMENT"),
            QStringLiteral("FORMS_ONLY_LOGIN_NAME")};
}

QStringList TUserSystemSettings::passwordColumns()
{
    return {QStringLiteral("PWS_LENGTH"), QStringLiteral("PWS_NUMBERS"), QStringLiteral("PWS_PUNCTUATION"),
            QStringLiteral("PWS_UPPERLOWER")};
}

bool TUserSystemSettings::mayChangePasswordRules() const
{
    const TAppSession *owner = session();
    // False when there is no session or no signed-in user; otherwise only access level 3
    // qualifies.
    return owner && owner->currentUser() && owner->currentUser()->userAccess == 3;
}

void TUserSystemSettings::retranslate()
{
    // Every string shares the "UserSystemSettings" translation context, so calling retranslate
    // again after a language change relabels all the controls.
    const auto tr = [](const char *text) { return QCoreApplication::translate("UserSystemSettings", text); };
    setWindowTitle(tr("User & Password Settings"));
    grpSystemUser->setTitle(tr("System User Options"));
    allowNewUsers->setText(tr("Automatic user registration"));
    labelAllowNewUsers1->setText(
        tr("If enabled, people who have not used Tonvale or Theorant before can be added automatically to the user "
           "database. When they first use the program, they will be asked for their name, a password and their voice "
           "type."));
    allowUserChanges->setText(tr("Allow users to change their settings"));
    allowUserChangesClass->setText(tr("Class"));
    user_can_change_name->setText(tr("Name"));
    user_can_change_email->setText(tr("Email address"));
    user_can_change_instrument->setText(tr("Instrument"));
    onlyLoginName->setText(tr("Use login name rather than full name in lists and reports"));
    grpPasswordStrength->setTitle(tr("Password strength"));
    lblPasswordLength->setText(tr("Minimum length:"));
    lblPasswordMustHave->setText(tr("Passwords must have:"));
    cbPasswordNumbers->setText(tr("Numbers"));
    cbPasswordPunctuation->setText(tr("Punctuation"));
    cbPasswordUpperLower->setText(tr("Upper and lowercase characters"));
    lblPasswordWarning->setText(tr("If you change these settings all passwords will be assessed upon next login or "
                                   "edit and may need to be changed."));
}

// m_updating keeps the spin box lambda from taking the loaded value as an edit; the edited flag is
// cleared only after setValue has run.
void TUserSystemSettings::loadSettings()
{
    const TProgramSettings *s = TProgramSettings::instance();
    m_updating = true;
    allowNewUsers->setChecked(s->userAutoEnrol);
    allowUserChanges->setChecked(s->userChangeDetails);
    // The slot runs on the change even when the state is the one built: the boxes follow it.
    on_allowUserChanges_stateChanged(allowUserChanges->checkState());
    allowUserChangesClass->setChecked(s->userChangeDetailsClass);
    user_can_change_name->setChecked(s->userCanChangeName);
    user_can_change_email->setChecked(s->userCanChangeEmail);
    user_can_change_instrument->setChecked(s->userCanChangeInstrument);
    onlyLoginName->setChecked(s->formsOnlyLoginName);
    sbPasswordLength->setValue(s->pwsLength);
    cbPasswordNumbers->setChecked(s->pwsNumbers);
    cbPasswordPunctuation->setChecked(s->pwsPunctuation);
    cbPasswordUpperLower->setChecked(s->pwsUpperLower);
    m_passwordLengthEdited = false;
    m_updating = false;
}

void TUserSystemSettings::on_allowUserChanges_stateChanged(int state)
{
    // Only a full check enables the class, name and email boxes; unchecking also clears them, so
    // checking again leaves them off until the user ticks each one.
    const bool enabled = state == Qt::Checked;
    for (QCheckBox *box : {allowUserChangesClass, user_can_change_name, user_can_change_email}) {
        box->setEnabled(enabled);
        if (!enabled)
            box->setChecked(false);
    }
}

void TUserSystemSettings::on_onlyLoginName_clicked()
{
    // setChecked emits no clicked signal, but the guard keeps any click during a load from saving.
    if (m_updating)
        return;
    // This box saves at once without the option to leave, and only a save that did not fail tells
    // the session to reload its users, so lists switch between login and full names straight away.
    if (saveSettings(false)) {
        if (TAppSession *owner = session())
            owner->emitUsersReloaded(0);
    }
}

bool TUserSystemSettings::saveSettings(bool mayLeave)
{
    const bool passwords = mayChangePasswordRules();
    // Without password rights the save gets only the user columns, even though the constructor
    // already disabled the password group.
    const TSettingsSave save(passwords ? userColumns() + passwordColumns() : userColumns());
    TProgramSettings *s = TProgramSettings::instance();
    s->userAutoEnrol = allowNewUsers->isChecked();
    s->userChangeDetails = allowUserChanges->isChecked();
    s->userChangeDetailsClass = allowUserChangesClass->isChecked();
    s->userCanChangeName = user_can_change_name->isChecked();
    s->userCanChangeEmail = user_can_change_email->isChecked();
    s->userCanChangeInstrument = user_can_change_instrument->isChecked();
    s->formsOnlyLoginName = onlyLoginName->isChecked();
    // The rules change only for a System Administrator, whatever the group's state says.
    if (passwords) {
        // A stored length below the spin box minimum survives a save unless the user changed the
        // box: stored 4, shown 6, untouched, and the setting stays 4.
        if (m_passwordLengthEdited)
            s->pwsLength = sbPasswordLength->value();
        s->pwsNumbers = cbPasswordNumbers->isChecked();
        s->pwsPunctuation = cbPasswordPunctuation->isChecked();
        s->pwsUpperLower = cbPasswordUpperLower->isChecked();
    }
    TAppSession *owner = session();
    // With no session a default-constructed database is passed in place of the main one.
    switch (save.save(*this, owner ? owner->mainDatabase() : QSqlDatabase(), tr("We couldn't save options details."),
                      tr("We couldn't commit options details."), mayLeave)) {
    case TSettingsSave::Failed:
        return false;
    case TSettingsSave::Discarded:
        // After a discard the controls are reloaded from the settings object, so the page shows
        // its values rather than the user's abandoned edits.
        loadSettings();
        return true;
    default:
        // After a successful save the length counts as unedited again, so a later save rewrites it
        // only after a new edit.
        m_passwordLengthEdited = false;
        return true;
    }
}
