/*
 * Provides the user-details editor widget shared by several dialogs. The constructor builds a grid
 * of label and field rows. setFormType then shows, hides or disables rows for the chosen form:
 * enrolment, setup wizard, own details, the three password forms or administration. Callers then
 * call setDatabase to fill the combos, the class list and the length limits, then loadUser.
 * validate is meant to pass before saveUser copies the fields back and marks the record modified
 * only for real changes. While m_updating is raised through TUpdating, the slots emit nothing, so
 * filling widgets from code never looks like a user edit.
 */
#include "admin/users/edituser.h"

#include "admin/users/namedefaulteditor.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/accesslevel.h"
#include "records/catalogue/instrument.h"
#include "records/recordsettings.h"
#include "records/user.h"
#include "soundmidi/playstring.h"
#include "theory/interval.h"
#include "theory/pitchrange.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlineedit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Shorthand for the program settings singleton, which supplies the security level, the LTI launch
// state and the user permissions read below.
TProgramSettings &settings()
{
    return *TProgramSettings::instance();
}

// Names a widget and hands it back, so creating and naming fit in one expression.
// connectSlotsByName and TfrmChangeDetails' findChild both depend on these names.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Sets the editor's `updating` flag for a scope and puts back what it was.
class TUpdating
{
public:
    // Restores the earlier value rather than plain false, so a guard opened inside another guarded
    // scope leaves the outer scope still guarded.
    explicit TUpdating(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TUpdating() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};
} // namespace

// The access level list is owned here and freed in the destructor.
TEditUser::TEditUser(QWidget *parent) : QFrame(parent), m_accessLevels(new TAccessLevelList)
{
    setObjectName(QStringLiteral("formEditUser"));
    buildWidgets();
    applyTexts();
    // textEdited fires only for typing, not for setText, so loading a user never emits
    // nameTextEdited.
    connect(m_leLoginName, &QLineEdit::textEdited, this, &TEditUser::name_textEdited);
    connect(m_leFirstName, &QLineEdit::textEdited, this, &TEditUser::name_textEdited);
    connect(m_leLastName, &QLineEdit::textEdited, this, &TEditUser::name_textEdited);
    for (QRadioButton *button : {m_rbSoprano, m_rbAlto, m_rbTenor, m_rbBass})
        connect(button, &QRadioButton::clicked, this, &TEditUser::voice_changed);
    // The button only forwards its click; the dialog that owns the record runs the password
    // change.
    connect(m_btnChangePassword, &QPushButton::clicked, this, &TEditUser::changePasswordClicked);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_leCurPassword), static_cast<QLineEdit *>(m_lePassword),
                            static_cast<QLineEdit *>(m_lePassword2)})
        edit->setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("QLineEdit:disabled { background-color: rgb(235,235,235); }"));
    prepareRangeView();
    // Wires the on_<name>_<signal> slots below, such as on_classes_detailsChanged, to the object
    // names set in buildWidgets, so it has to run after buildWidgets.
    QMetaObject::connectSlotsByName(this);
    setFormType(efOwnDetails);
    // Clears the flag whatever it started as, so signals from user edits flow from here on.
    m_updating = false;
}

TEditUser::~TEditUser()
{
    delete m_accessLevels;
}

void TEditUser::buildWidgets()
{
    m_grid = new QGridLayout(this);
    int row = 0;
    // Places an optional label in column 0 and the field in column 1, then moves to the next row.
    // A row without a label leaves column 0 empty.
    auto addRow = [this, &row](QLabel *label, QWidget *field, Qt::Alignment labelAlign = Qt::Alignment()) {
        if (label)
            m_grid->addWidget(label, row, 0, labelAlign);
        m_grid->addWidget(field, row, 1);
        ++row;
    };
    // Every text field is a TLineEditUpper. Email and external ID switch the forcing off below,
    // and the password fields have it set by setPasswordUpperCase.
    auto upper = [this](const char *name) { return named(new TLineEditUpper(this), name); };
    auto label = [this](const char *name) { return named(new QLabel(this), name); };

    m_lblLoginName = label("lblLoginName");
    m_leLoginName = upper("leLoginName");
    m_leLoginName->setMinimumWidth(240);
    addRow(m_lblLoginName, m_leLoginName);
    m_lblFirstName = label("lblFirstName");
    m_leFirstName = upper("leFirstName");
    addRow(m_lblFirstName, m_leFirstName);
    m_lblLastName = label("lblLastName");
    m_leLastName = upper("leLastName");
    addRow(m_lblLastName, m_leLastName);
    m_lblCurPassword = label("lblCurPassword");
    m_leCurPassword = upper("leCurPassword");
    addRow(m_lblCurPassword, m_leCurPassword);
    m_lblPassword = label("lblPassword");
    m_lePassword = upper("lePassword");
    addRow(m_lblPassword, m_lePassword);
    m_lblPassword2 = label("lblPassword2");
    m_lePassword2 = upper("lePassword2");
    addRow(m_lblPassword2, m_lePassword2);
    m_lblChangePassword = label("lblChangePassword");
    m_btnChangePassword = named(new QPushButton(this), "btnChangePassword");
    m_btnChangePassword->setMaximumWidth(250);
    m_btnChangePassword->setProperty("style", QStringLiteral("btnBlank"));
    addRow(m_lblChangePassword, m_btnChangePassword, Qt::AlignLeft);
    m_lblEmail = label("lblEmail");
    m_leEmail = upper("leEmail");
    m_leEmail->setForceUpper(false);
    addRow(m_lblEmail, m_leEmail);
    m_lblExternalID = label("lblExternalID");
    m_leExternalID = upper("leExternalID");
    m_leExternalID->setForceUpper(false);
    addRow(m_lblExternalID, m_leExternalID);
    m_lblComboAccess = label("lblComboAccess");
    m_comboAccess = named(new TComboBox(this), "comboAccess");
    addRow(m_lblComboAccess, m_comboAccess);
    m_lblComboInstrument = label("lblComboInstrument");
    m_comboInstrument = named(new TComboBox(this), "comboInstrument");
    addRow(m_lblComboInstrument, m_comboInstrument);
    m_useInstrumentForDrills = named(new QCheckBox(this), "useInstrumentForDrills");
    addRow(nullptr, m_useInstrumentForDrills);
    m_labelClasses = label("labelClasses");
    m_classes = named(new TUserClassEditor(this), "classes");
    addRow(m_labelClasses, m_classes, Qt::AlignTop);
    m_lblApp = label("lblApp");
    m_groupApp = named(new QWidget(this), "groupApp");
    auto *appLayout = new QHBoxLayout(m_groupApp);
    appLayout->setContentsMargins(0, 0, 0, 0);
    m_cbAppTonvale = named(new QCheckBox(m_groupApp), "cbAppTonvale");
    m_cbAppTheorant = named(new QCheckBox(m_groupApp), "cbAppTheorant");
    appLayout->addWidget(m_cbAppTonvale);
    appLayout->addWidget(m_cbAppTheorant);
    appLayout->addStretch();
    addRow(m_lblApp, m_groupApp);
    m_labelOptions = label("labelOptions");
    m_cbShowCorrectFeedback = named(new QCheckBox(this), "cbShowCorrectFeedback");
    addRow(m_labelOptions, m_cbShowCorrectFeedback);
    m_mustChangePassword = named(new QCheckBox(this), "mustChangePassword");
    addRow(nullptr, m_mustChangePassword);
    m_lblComboVoice = label("lblComboVoice");
    m_comboVoice = named(new TComboBox(this), "comboVoice");
    addRow(m_lblComboVoice, m_comboVoice);
    m_lblGroupVoice = label("lblGroupVoice");
    m_grpVoice = named(new QWidget(this), "grpVoice");
    auto *voiceGrid = new QGridLayout(m_grpVoice);
    voiceGrid->setContentsMargins(0, 0, 0, 0);
    m_rbSoprano = named(new QRadioButton(m_grpVoice), "rbSoprano");
    m_rbAlto = named(new QRadioButton(m_grpVoice), "rbAlto");
    m_rbTenor = named(new QRadioButton(m_grpVoice), "rbTenor");
    m_rbBass = named(new QRadioButton(m_grpVoice), "rbBass");
    voiceGrid->addWidget(m_rbSoprano, 0, 0);
    voiceGrid->addWidget(m_rbAlto, 0, 1);
    voiceGrid->addWidget(m_rbTenor, 1, 0);
    voiceGrid->addWidget(m_rbBass, 1, 1);
    m_grpVoice->setFocusPolicy(Qt::TabFocus);
    addRow(m_lblGroupVoice, m_grpVoice, Qt::AlignTop);
    m_labelVocalRange = label("labelVocalRange");
    m_grpVoiceRange = named(new QGroupBox(this), "grpVoiceRange");
    auto *rangeLayout = new QVBoxLayout(m_grpVoiceRange);
    auto *rangeButtons = new QHBoxLayout;
    m_rbVoiceRangeDefault = named(new QRadioButton(m_grpVoiceRange), "rbVoiceRangeDefault");
    m_rbVoiceRangeCustom = named(new QRadioButton(m_grpVoiceRange), "rbVoiceRangeCustom");
    rangeButtons->addWidget(m_rbVoiceRangeDefault);
    rangeButtons->addWidget(m_rbVoiceRangeCustom);
    rangeButtons->addStretch();
    rangeLayout->addLayout(rangeButtons);
    m_voiceRange = named(new TNotation(m_grpVoiceRange), "voiceRange");
    m_voiceRange->setMinimumHeight(120);
    rangeLayout->addWidget(m_voiceRange);
    addRow(m_labelVocalRange, m_grpVoiceRange, Qt::AlignTop);
    // Stretching the empty row after the last one keeps the rows packed at the top.
    m_grid->setRowStretch(row, 1);

    QWidget *order[] = {m_leLoginName, m_leFirstName, m_leLastName, m_leCurPassword, m_lePassword, m_lePassword2,
                        m_btnChangePassword, m_leEmail, m_leExternalID, m_comboAccess, m_comboInstrument,
                        m_useInstrumentForDrills, m_classes, m_cbAppTonvale, m_cbAppTheorant, m_cbShowCorrectFeedback,
                        m_mustChangePassword, m_comboVoice, m_rbSoprano, m_rbAlto, m_rbTenor, m_rbBass,
                        m_rbVoiceRangeDefault, m_rbVoiceRangeCustom, m_voiceRange};
    // Chains the widgets pairwise: 25 entries give 24 setTabOrder calls, each linking an entry to
    // the one before it.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TEditUser::applyTexts()
{
    m_lblLoginName->setText(tr("User Name:"));
    m_lblFirstName->setText(tr("First Name:"));
    m_lblLastName->setText(tr("Last Name:"));
    m_lblCurPassword->setText(tr("Current Password:"));
    // The password forms use "New Password" wording. Because this depends on m_formType,
    // setFormType reruns applyTexts at its end.
    const bool newWords = m_formType == efForcedPassword || m_formType == efChangePassword || m_formType == efSetPassword;
    m_lblPassword->setText(newWords ? tr("New Password:") : tr("Password:"));
    m_lblPassword2->setText(newWords ? tr("New Password (repeated):") : tr("Password (repeated):"));
    m_lblChangePassword->setText(tr("Password:"));
    m_btnChangePassword->setText(tr("Change password..."));
    m_lblEmail->setText(tr("email:"));
    m_lblExternalID->setText(tr("External ID:"));
    m_lblComboAccess->setText(tr("Access:"));
    m_lblComboInstrument->setText(tr("Instrument:"));
    m_useInstrumentForDrills->setText(tr("Use instrument clef(s) in drills"));
    m_labelClasses->setText(tr("Classes:"));
    m_lblApp->setText(tr("Programs:"));
    m_cbAppTonvale->setText(tr("Tonvale"));
    m_cbAppTheorant->setText(tr("Theorant"));
    m_labelOptions->setText(tr("Options:"));
    m_cbShowCorrectFeedback->setText(tr("Show message for correct answers"));
    m_mustChangePassword->setText(tr("Must change password at next login"));
    m_lblComboVoice->setText(tr("Voice Type:"));
    m_lblGroupVoice->setText(tr("Voice Type:"));
    m_rbSoprano->setText(tr("Soprano"));
    m_rbAlto->setText(tr("Alto"));
    m_rbTenor->setText(tr("Tenor"));
    m_rbBass->setText(tr("Bass"));
    m_labelVocalRange->setText(tr("Vocal Range:"));
    m_rbVoiceRangeDefault->setText(tr("Default"));
    m_rbVoiceRangeCustom->setText(tr("Custom"));
}

void TEditUser::prepareRangeView()
{
    m_voiceRange->setZoom(72);
    TNotationScore *score = m_voiceRange->score();
    score->timeSigDraw = false;
    score->barRestsDraw = false;
    score->justified = TNotationScore::jSingle;
    // Part 0 is the treble staff for the top of the range and part 1 the bass staff for the
    // bottom. showVocalRange and readRangeView rely on this index order.
    TNotationPart *high = score->addPart(-1);
    high->setClefType(TClefTypeClass::ctTreble);
    high->addMeasure(-1);
    TNotationPart *low = score->addPart(-1);
    low->setClefType(TClefTypeClass::ctBass);
    for (TNotationPart *part : {high, low})
        part->setAllEditable(true);
    m_voiceRange->setMouseMode(mmEditingNotes, true);
    m_voiceRange->refresh();
}

QList<QWidget *> TEditUser::managedWidgets() const
{
    QList<QWidget *> widgets;
    // Collects the grid's direct widgets and then the check boxes and radio buttons nested in the
    // two sub-widgets and the range group box.
    for (int i = 0; i < m_grid->count(); ++i)
        if (QWidget *w = m_grid->itemAt(i)->widget())
            widgets.append(w);
    widgets << m_cbAppTonvale << m_cbAppTheorant << m_rbSoprano << m_rbAlto << m_rbTenor << m_rbBass
            << m_rbVoiceRangeDefault << m_rbVoiceRangeCustom;
    return widgets;
}

bool TEditUser::isCloud() const
{
    // Before setDatabase the connection is invalid and counts as local, so the constructor's form
    // setup treats cloud-only rows as local until setDatabase reruns it.
    return m_connection.isValid() && TDatabase::isCloudConnection(m_connection);
}

void TEditUser::setRowVisible(QWidget *label, QWidget *field, bool visible)
{
    if (label)
        label->setVisible(visible);
    field->setVisible(visible);
}

// ---- form and access rules ---------------------------------------------------------------------

void TEditUser::setFormType(TEditUserForm form)
{
    // Only the editor's own rows: the inner widgets of the table and the score keep their state.
    for (QWidget *w : managedWidgets()) {
        // Every call starts from fully shown and enabled, so switching forms never carries over a
        // row the previous form hid.
        w->setHidden(false);
        w->setEnabled(true);
    }
    m_formType = form;
    const TProgramSettings &s = settings();
    const bool lti = s.ltiLaunch;
    const bool cloud = isCloud();
    QWidget *instrumentWidgets[] = {m_comboInstrument, m_useInstrumentForDrills};
    auto hideInstruments = [&] {
        for (QWidget *w : instrumentWidgets)
            w->hide();
    };
    switch (form) {
    case efEnrolment:
    case efSetupWizard:
        m_ownWording = true;
        m_leEmail->hide();
        m_comboVoice->hide();
        m_grpVoiceRange->hide();
        m_cbShowCorrectFeedback->hide();
        hideInstruments();
        m_btnChangePassword->hide();
        m_leCurPassword->hide();
        // The setup wizard hides the class table as well, which enrolment keeps.
        if (form == efSetupWizard)
            m_classes->hide();
        break;
    case efOwnDetails:
        m_ownWording = true;
        // Email shows only on a cloud connection outside an LTI launch, and is editable only when
        // users may change their email.
        m_leEmail->setVisible(cloud && !lti);
        m_leEmail->setEnabled(s.userCanChangeEmail);
        m_leLoginName->setEnabled(false);
        m_leCurPassword->hide();
        m_lePassword->hide();
        m_lePassword2->hide();
        m_btnChangePassword->setVisible(s.userChangeDetails);
        m_classes->setEnabled(s.userChangeDetailsClass);
        m_grpVoice->setEnabled(s.userChangeDetails);
        m_comboVoice->setEnabled(s.userChangeDetails);
        m_grpVoiceRange->setEnabled(s.userChangeDetails);
        m_comboInstrument->setEnabled(s.userCanChangeInstrument);
        hideInstruments();
        break;
    case efForcedPassword:
    case efChangePassword:
    case efSetPassword:
        // The set-password form words messages about another user; forced and change forms address
        // the user.
        m_ownWording = form != efSetPassword;
        m_leEmail->hide();
        m_classes->hide();
        m_grpVoiceRange->hide();
        m_cbShowCorrectFeedback->hide();
        hideInstruments();
        m_comboVoice->setVisible(form == efForcedPassword);
        // The forced form shows the names but greys them out; the change and set forms hide them.
        for (QWidget *w : {m_leLoginName, m_leFirstName, m_leLastName}) {
            if (form == efForcedPassword)
                w->setEnabled(false);
            else
                w->hide();
        }
        m_btnChangePassword->hide();
        m_leCurPassword->setVisible(form == efChangePassword);
        break;
    case efAdministration:
        m_ownWording = false;
        m_leCurPassword->hide();
        m_lePassword->hide();
        m_lePassword2->hide();
        hideInstruments();
        // Outside the cloud, or in an LTI launch, administration also drops email and the program
        // editions.
        if (!cloud || lti) {
            m_leEmail->hide();
            m_groupApp->hide();
        }
        break;
    }
    // The voice radio buttons exist only in enrolment and the wizard; every other form uses the
    // voice combo, which selectedVoiceType prefers whenever it is visible.
    if (form != efEnrolment && form != efSetupWizard)
        m_grpVoice->hide();
    // The vocal range appears only in own details and administration.
    if (form != efOwnDetails && form != efAdministration)
        m_grpVoiceRange->hide();
    if (form != efAdministration) {
        m_comboAccess->hide();
        m_leExternalID->hide();
        m_groupApp->hide();
        m_mustChangePassword->hide();
    }
    // An LTI launch overrides every form, because the launching system supplies names, login and
    // access.
    if (lti) {
        m_leFirstName->setEnabled(false);
        m_leLastName->setEnabled(false);
        m_comboAccess->setEnabled(false);
        for (QWidget *w : {static_cast<QWidget *>(m_leLoginName), static_cast<QWidget *>(m_leEmail),
                           static_cast<QWidget *>(m_leCurPassword), static_cast<QWidget *>(m_lePassword),
                           static_cast<QWidget *>(m_lePassword2), static_cast<QWidget *>(m_btnChangePassword),
                           static_cast<QWidget *>(m_leExternalID), static_cast<QWidget *>(m_mustChangePassword),
                           m_groupApp})
            w->hide();
        if (!s.ltiLaunchParams.canEditClasses())
            m_classes->hide();
    }
    // Labels follow their fields.
    const QPair<QLabel *, QWidget *> pairs[] = {
        {m_lblComboInstrument, m_comboInstrument}, {m_lblComboVoice, m_comboVoice},
        {m_lblGroupVoice, m_grpVoice},           {m_lblLoginName, m_leLoginName},
        {m_lblFirstName, m_leFirstName},         {m_lblLastName, m_leLastName},
        {m_lblPassword, m_lePassword},           {m_lblPassword2, m_lePassword2},
        {m_lblCurPassword, m_leCurPassword},     {m_lblChangePassword, m_btnChangePassword},
        {m_lblEmail, m_leEmail},                 {m_lblExternalID, m_leExternalID},
        {m_lblComboAccess, m_comboAccess},       {m_labelClasses, m_classes},
        {m_labelVocalRange, m_grpVoiceRange},    {m_labelOptions, m_cbShowCorrectFeedback},
        {m_lblApp, m_groupApp}};
    // Copies only the hidden state, so a disabled field keeps an enabled label.
    for (const auto &pair : pairs)
        pair.first->setHidden(pair.second->isHidden());
    // Password fields force capitals except on a cloud connection. validatePassword drops the
    // mixed-case rule to match.
    setPasswordUpperCase(!cloud);
    applyTexts();
}

bool TEditUser::mayManageUser(int editorLevel, int userLevel)
{
    // Below full security (level 2) everyone may manage anyone. Under it, a level 3 editor may
    // manage anyone, and others only users of a strictly lower level. For example, editor 2 with
    // user 2 gives false, and editor 2 with user 1 gives true.
    return settings().securityLevel != 2 || editorLevel >= 3 || editorLevel > userLevel;
}

void TEditUser::setAccessRules(int editorLevel, int userLevel, bool lock)
{
    TUpdating updating(m_updating);
    const bool full = settings().securityLevel == 2;
    // The current access code, or -1 with no selection, is kept so the refilled combo can select
    // it again.
    const int keep = m_comboAccess->currentValue(-1);
    // Level 3 stays on offer only if either side already holds it or security is not full. Level 2
    // stays only if either side is above 1.
    bool changed = m_accessLevels->setIncluded(editorLevel == 3 || userLevel == 3 || !full, 3);
    // The setIncluded call comes before "|| changed" so it always runs; written the other way
    // round, a change at level 3 would skip it.
    changed = m_accessLevels->setIncluded(editorLevel > 1 || userLevel > 1 || !full, 2) || changed;
    if (changed)
        fillAccessCombo(keep);
    // Stricter than the bare level comparison: under full security only a System Administrator acts
    // on a user of their own level or above, so nobody raises their own level or resets a peer's
    // password.
    const bool peerLocked = !mayManageUser(editorLevel, userLevel);
    // Both locks apply only under full security; otherwise they are cleared.
    m_accessLocked = full && (peerLocked || lock);
    m_passwordLocked = full && peerLocked;
    m_comboAccess->setEnabled(!m_accessLocked && !settings().ltiLaunch);
    // Only ever disables the button here; setMultipleSelection enables it again when allowed.
    if (m_passwordLocked)
        m_btnChangePassword->setEnabled(false);
}

void TEditUser::setMultipleSelection(bool several, bool mustChangeDiffers, bool instrumentDiffers,
                                     bool useInstrumentDiffers)
{
    // Multi-user selection exists only on the administration form.
    if (m_formType != efAdministration)
        return;
    const bool lti = settings().ltiLaunch;
    // Disables the field for "off". Locked names leave only empty fields editable, so a missing
    // name can be filled but an existing one cannot be changed. Otherwise the field is enabled.
    auto nameRule = [this](QLineEdit *edit, bool off) {
        if (off)
            edit->setEnabled(false);
        else if (m_namesLocked)
            edit->setEnabled(edit->text().trimmed().isEmpty());
        else
            edit->setEnabled(true);
    };
    nameRule(m_leLoginName, several);
    nameRule(m_leFirstName, several || lti);
    nameRule(m_leLastName, several || lti);
    m_btnChangePassword->setEnabled(!several && !m_passwordLocked);
    for (QWidget *w : {static_cast<QWidget *>(m_leEmail), static_cast<QWidget *>(m_comboVoice),
                       static_cast<QWidget *>(m_leExternalID), static_cast<QWidget *>(m_cbAppTonvale),
                       static_cast<QWidget *>(m_cbAppTheorant), static_cast<QWidget *>(m_cbShowCorrectFeedback)})
        w->setEnabled(!several);
    m_comboAccess->setEnabled(!several && !m_namesLocked && !m_accessLocked && !lti);

    // Guards the combo and check box changes below, so they emit no instrument or state signals.
    TUpdating updating(m_updating);
    if (!m_comboInstrument->isHidden()) {
        // A blank item valued -1 at index 0 marks "instruments differ across the selection". It is
        // added once when they differ and removed when they agree.
        const bool hasBlank = m_comboInstrument->count() > 0 && m_comboInstrument->valueAt(0, 0) == -1;
        if (instrumentDiffers) {
            if (!hasBlank)
                m_comboInstrument->insertItem(0, QString(), -1);
            m_comboInstrument->setCurrentIndex(0);
        } else if (hasBlank) {
            m_comboInstrument->removeItem(0);
        }
    }
    // A tristate box shows the mixed value. on_mustChangePassword_stateChanged turns tristate off
    // once the user picks a definite state.
    m_mustChangePassword->setTristate(mustChangeDiffers);
    if (mustChangeDiffers)
        m_mustChangePassword->setCheckState(Qt::PartiallyChecked);
    if (!m_useInstrumentForDrills->isHidden()) {
        m_useInstrumentForDrills->setTristate(useInstrumentDiffers);
        if (useInstrumentDiffers)
            m_useInstrumentForDrills->setCheckState(Qt::PartiallyChecked);
    }
}

void TEditUser::focusLoginName()
{
    // A disabled login field, as in own details, is left without focus.
    if (!m_leLoginName->isEnabled())
        return;
    m_leLoginName->setFocus();
    m_leLoginName->selectAll();
}

void TEditUser::clearMustChangePassword()
{
    m_mustChangePassword->setCheckState(Qt::Unchecked);
}

QString TEditUser::currentPassword() const
{
    return m_leCurPassword->text().trimmed();
}

void TEditUser::disableChangePassword()
{
    m_btnChangePassword->setEnabled(false);
}

void TEditUser::setPasswordUpperCase(bool on)
{
    for (TLineEditUpper *edit : {m_leCurPassword, m_lePassword, m_lePassword2})
        edit->setForceUpper(on);
}

void TEditUser::removeMargins()
{
    m_grid->setContentsMargins(0, 0, 0, 0);
}

int TEditUser::selectedVoiceType() const
{
    // The visible combo's value wins, 0 when nothing is selected. Otherwise the radio buttons map
    // Soprano 3, Alto 2, Tenor 1 and Bass 0. -1 means no voice was chosen, which validate refuses.
    if (!m_comboVoice->isHidden())
        return m_comboVoice->currentValue(0);
    if (m_rbSoprano->isChecked())
        return 3;
    if (m_rbAlto->isChecked())
        return 2;
    if (m_rbTenor->isChecked())
        return 1;
    if (m_rbBass->isChecked())
        return 0;
    return -1;
}

void TEditUser::setDefaultVocalRange(int voiceType)
{
    TPitchRange range;
    range.setVoiceDefault(voiceType);
    // Replaces both staves' note lists with one note each, the low and high pitch of the voice's
    // default range.
    m_lowNotes.clear();
    m_highNotes.clear();
    appendPitch(m_lowNotes, range.low, 1, 0);
    appendPitch(m_highNotes, range.high, 1, 0);
}

void TEditUser::showVocalRange()
{
    TNotationScore *score = m_voiceRange->score();
    TNotationPart *high = score->part(0);
    TNotationPart *low = score->part(1);
    // Without both staves from prepareRangeView there is nothing to draw into.
    if (!high || !low)
        return;
    high->addPlayNotes(m_highNotes, score, 0, sdEither, true);
    low->addPlayNotes(m_lowNotes, score, 0, sdEither, true);
    for (TNotationPart *part : {high, low}) {
        part->setAllEditable(true);
        for (int i = 0; i < part->measureCount(); ++i)
            part->setEventColour(i, Qt::black);
    }
    m_voiceRange->refresh();
    // Both staves show without scrolling.
    m_voiceRange->setMinimumHeight(qMax(120, m_voiceRange->requiredHeight(true)));
}

void TEditUser::readRangeView()
{
    TNotationScore *score = m_voiceRange->score();
    if (TNotationPart *high = score->part(0)) {
        // Overwrites the note lists from the staves, so after a user edit the lists hold what the
        // score now shows.
        m_highNotes.clear();
        high->toPlayNotes(m_highNotes, 0);
    }
    if (TNotationPart *low = score->part(1)) {
        m_lowNotes.clear();
        low->toPlayNotes(m_lowNotes, 0);
    }
}

void TEditUser::showEvent(QShowEvent *event)
{
    // Until the widget is shown, row heights are not meaningful. Later class refills refit the
    // table only once this flag is set.
    m_shown = true;
    fitClassesHeight();
    QFrame::showEvent(event);
}

// ---- slots -------------------------------------------------------------------------------------

void TEditUser::name_textEdited()
{
    TUser work;
    work.loginName = m_leLoginName->text().trimmed();
    work.firstName = m_leFirstName->text().trimmed();
    work.lastName = m_leLastName->text().trimmed();
    if (m_updating)
        return;
    // The display name is built from the trimmed fields, and the formsOnlyLoginName setting
    // chooses its form.
    emit nameTextEdited(work.displayName(settings().formsOnlyLoginName, false));
}

void TEditUser::voice_changed()
{
    // A voice change replaces the range only while Default is chosen, so a custom range survives a
    // voice change.
    if (m_updating || !m_rbVoiceRangeDefault->isChecked())
        return;
    setDefaultVocalRange(selectedVoiceType());
    showVocalRange();
}

void TEditUser::on_classes_detailsChanged()
{
    TUser fresh;
    m_classes->storeIntoUser(fresh);
    // The classes are read from the table's current ticks into a blank user, and only those are
    // emitted.
    if (!m_updating)
        emit userClassChanged(fresh.classes, fresh.classNum);
}

void TEditUser::on_comboInstrument_currentIndexChanged(int index)
{
    // An empty combo reports index -1, which is passed on as instrument -1.
    if (!m_updating)
        emit userInstrumentChanged(index < 0 ? -1 : m_comboInstrument->valueAt(index, -1));
}

void TEditUser::on_comboVoice_currentIndexChanged(int)
{
    if (!m_updating)
        voice_changed();
}

void TEditUser::on_mustChangePassword_stateChanged(int state)
{
    if (m_updating)
        return;
    // Once the user picks checked or unchecked, tristate is dropped, so the mixed state cannot be
    // clicked back.
    if (m_mustChangePassword->isTristate() && state != Qt::PartiallyChecked)
        m_mustChangePassword->setTristate(false);
    emit mustChangePasswordStateChanged(state);
}

void TEditUser::on_useInstrumentForDrills_stateChanged(int state)
{
    if (m_updating)
        return;
    if (m_useInstrumentForDrills->isTristate() && state != Qt::PartiallyChecked)
        m_useInstrumentForDrills->setTristate(false);
    emit useInstrumentForDrillsStateChanged(state);
}

void TEditUser::on_rbVoiceRangeDefault_clicked()
{
    // Default locks the staves and redraws them for the selected voice. Custom only unlocks them
    // and keeps the notes shown.
    m_voiceRange->setEnabled(false);
    setDefaultVocalRange(selectedVoiceType());
    showVocalRange();
}

void TEditUser::on_rbVoiceRangeCustom_clicked()
{
    m_voiceRange->setEnabled(true);
}

void TEditUser::class_name_edited(int classNumber, const QString &name)
{
    // Renames in both the editor's own class list and the table, so the next refill shows the new
    // name.
    if (TClass *c = m_classList.find(classNumber))
        c->CLASS_NAME = name;
    m_classes->renameClass(classNumber, name);
}

void TEditUser::refresh_class_combos(const TClassList &classes)
{
    TUpdating updating(m_updating);
    m_classList.clear();
    for (const TClass *c : classes) {
        // Keeps its own copy of each class's number, name and hidden flag, independent of the
        // caller's list.
        auto *copy = new TClass;
        copy->CLASS_NUM = c->CLASS_NUM;
        copy->CLASS_NAME = c->CLASS_NAME;
        copy->HIDDEN = c->HIDDEN;
        m_classList.append(copy);
    }
    // Reads the current ticks before the refill. A main class missing from the new list falls back
    // to class 1, and the ticks are shown again on the refilled table.
    TUser fresh;
    m_classes->storeIntoUser(fresh);
    if (m_classList.indexOf(fresh.classNum) < 0)
        fresh.classNum = 1;
    fillClassTable(true);
    m_classes->showUser(fresh);
    if (m_shown)
        fitClassesHeight();
}

// ---- loading, validation and saving ------------------------------------------------------------

void TEditUser::fillAccessCombo(int keepCode)
{
    m_comboAccess->clear();
    for (const TAccessLevel *level : *m_accessLevels)
        m_comboAccess->addItem(level->name, level->code);
    // A code not in the list gives index -1 and leaves no selection. saveUser then keeps the
    // user's stored access.
    const int index = m_comboAccess->indexOfValue(keepCode);
    m_comboAccess->setCurrentIndex(index);
}

void TEditUser::fillVoiceCombo(int keepCode)
{
    m_comboVoice->clear();
    for (const TIntText &voice : TUser::voiceTypeList(true))
        m_comboVoice->addItem(voice.text, voice.value);
    const int index = m_comboVoice->indexOfValue(keepCode);
    // An unknown voice code falls back to the first entry.
    m_comboVoice->setCurrentIndex(index < 0 ? 0 : index);
}

void TEditUser::fillInstrumentCombo(int keepValue)
{
    m_comboInstrument->clear();
    // "Not selected" (value 0) heads the list, and an unknown value falls back to it.
    m_comboInstrument->addItem(tr("Not selected"), 0);
    for (const TIntText &choice : TInstrumentData::instance().instrumentChoices())
        m_comboInstrument->addItem(choice.text, choice.value);
    const int index = m_comboInstrument->indexOfValue(keepValue);
    m_comboInstrument->setCurrentIndex(index < 0 ? 0 : index);
}

void TEditUser::fillClassTable(bool includeHidden)
{
    m_classes->fillClasses(m_classList.classNames(includeHidden));
}

void TEditUser::setDatabase(const QSqlDatabase &connection)
{
    TUpdating updating(m_updating);
    m_connection = connection;
    // Resets the access list to its defaults before the combo is filled from it. setAccessRules
    // may trim levels later.
    m_accessLevels->fillDefaults();
    fillAccessCombo(0);
    TTaskResult result;
    // A failed class load leaves an empty list rather than a partial one.
    if (!m_classList.load(result, connection, false))
        m_classList.clear();
    m_classList.translateNames();
    // Only the administration form lists hidden classes. Own details keeps a user's hidden
    // memberships aside in loadUser instead.
    fillClassTable(m_formType == efAdministration);
    if (m_shown)
        fitClassesHeight();
    fillVoiceCombo(3);
    // qMax keeps every limit at 1 or more, so a limit read as 0 still leaves one character.
    m_leLoginName->setMaxLength(qMax(1, TUser::maxLoginNameLength(connection)));
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_lePassword), static_cast<QLineEdit *>(m_lePassword2),
                            static_cast<QLineEdit *>(m_leCurPassword)})
        edit->setMaxLength(TUser::maxPasswordLength());
    m_leFirstName->setMaxLength(qMax(1, TUser::maxFirstNameLength(connection)));
    m_leLastName->setMaxLength(qMax(1, TUser::maxLastNameLength(connection)));
    m_leEmail->setMaxLength(qMax(1, TUser::maxEmailLength(connection)));
    m_leExternalID->setMaxLength(qMax(1, TUser::maxExternalIdLength(connection)));
    fillInstrumentCombo(0);
    // The cloud test follows the connection, so the form's cloud-only fields are decided again.
    setFormType(m_formType);
}

void TEditUser::loadUser(const TUser &user, bool merge)
{
    TUpdating updating(m_updating);
    // The loaded login name and number let validate skip the uniqueness query for an unchanged
    // name and exclude the user's own row from it.
    m_loadedLoginName = user.loginName;
    m_loadedUserNum = user.userNum;
    m_leLoginName->setText(user.loginName);
    m_leFirstName->setText(user.firstName);
    m_leLastName->setText(user.lastName);
    m_leEmail->setText(user.email);
    m_leExternalID->setText(user.externalId);
    if (merge)
        m_classes->mergeUser(user);
    else
        m_classes->showUser(user);
    m_hiddenClasses.clear();
    // The own-details table is filled without hidden classes. The user's memberships in them are
    // collected here and passed to storeIntoUser on save.
    if (m_formType == efOwnDetails) {
        for (int number : user.classes) {
            const TClass *c = m_classList.find(number);
            if (c && c->HIDDEN)
                m_hiddenClasses.append(number);
        }
    }
    // An access code or voice not in its combo leaves that combo without a selection.
    m_comboAccess->setCurrentIndex(m_comboAccess->indexOfValue(user.userAccess));
    m_comboVoice->setCurrentIndex(m_comboVoice->indexOfValue(user.voiceType));
    if (!m_comboInstrument->isHidden()) {
        const int index = m_comboInstrument->indexOfValue(user.instrumentKeyRange);
        m_comboInstrument->setCurrentIndex(index < 0 ? 0 : index);
    }
    if (!m_useInstrumentForDrills->isHidden())
        m_useInstrumentForDrills->setChecked(user.useInstrumentForDrills);
    // A new user has to choose a voice.
    QRadioButton *voiceButtons[] = {m_rbBass, m_rbTenor, m_rbAlto, m_rbSoprano};
    if (m_formType == efEnrolment || m_formType == efSetupWizard) {
        for (QRadioButton *b : voiceButtons)
            b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
    } else {
        // Voices 0 to 2 index the array directly; any other value, including 3 and -1, checks
        // Soprano. For example, voiceType 1 checks Tenor.
        voiceButtons[user.voiceType >= 0 && user.voiceType <= 2 ? user.voiceType : 3]->setChecked(true);
    }
    m_rbVoiceRangeDefault->setChecked(!user.rangeCustom);
    m_rbVoiceRangeCustom->setChecked(user.rangeCustom);
    m_voiceRange->setEnabled(user.rangeCustom);
    if (user.rangeCustom) {
        parsePlayString(m_lowNotes, user.rangeStart, true);
        parsePlayString(m_highNotes, user.rangeFinish, true);
    } else {
        setDefaultVocalRange(user.voiceType);
    }
    showVocalRange();
    // Reads the notes back as the score holds them, so the loaded texts below come through the
    // same round trip that saveUser later compares against.
    readRangeView();
    m_loadedCustom = user.rangeCustom;
    m_loadedLowText = notesToPlayString(m_lowNotes, false);
    m_loadedHighText = notesToPlayString(m_highNotes, false);
    m_cbAppTonvale->setChecked(user.hasEdition(1));
    m_cbAppTheorant->setChecked(user.hasEdition(2));
    m_cbShowCorrectFeedback->setChecked(user.showCorrectFeedback);
    m_mustChangePassword->setTristate(false);
    m_mustChangePassword->setChecked(user.mustChangePassword);
    // Names are fixed on the cloud once a student has been practising for a week.
    m_namesLocked = isCloud() && user.userAccess == 0 && user.firstResultTime.isValid()
                    && user.firstResultTime < QDateTime::currentDateTime().addDays(-7);
    if (m_formType == efOwnDetails) {
        const TProgramSettings &s = settings();
        // First and last names stay editable only if settings allow it, outside an LTI launch,
        // and, when names are locked, only while empty.
        for (QLineEdit *edit : {static_cast<QLineEdit *>(m_leFirstName), static_cast<QLineEdit *>(m_leLastName)})
            edit->setEnabled(s.userCanChangeName && !s.ltiLaunch
                             && (!m_namesLocked || edit->text().trimmed().isEmpty()));
    }
}

void TEditUser::saveUser(TUser &user)
{
    // Sets modified only when a value really differs. It never clears the flag, so a record
    // already modified stays modified.
    auto assign = [&user](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            user.modified = true;
        }
    };
    // Names are stored upper-cased. TfrmChangeDetails relies on this to detect names left
    // untouched.
    assign(user.loginName, m_leLoginName->text().trimmed().toUpper());
    assign(user.firstName, m_leFirstName->text().trimmed().toUpper());
    assign(user.lastName, m_leLastName->text().trimmed().toUpper());
    assign(user.email, m_leEmail->text().trimmed());
    assign(user.externalId, m_leExternalID->text().trimmed());
    m_classes->storeIntoUser(user, m_hiddenClasses);
    // With no access selected, the stored access is kept.
    if (m_comboAccess->currentIndex() >= 0)
        assign(user.userAccess, m_comboAccess->currentValue(user.userAccess));
    // Can write -1 when no voice is chosen; validate refuses that before a save is meant to run.
    assign(user.voiceType, selectedVoiceType());
    const bool custom = m_rbVoiceRangeCustom->isChecked();
    assign(user.rangeCustom, custom);
    if (custom) {
        readRangeView();
        // Notes as loaded keep their stored text, so an untouched range is no change.
        const QString low = notesToPlayString(m_lowNotes, false);
        const QString high = notesToPlayString(m_highNotes, false);
        if (!m_loadedCustom || low != m_loadedLowText || high != m_loadedHighText) {
            assign(user.rangeStart, low);
            assign(user.rangeFinish, high);
        }
    }
    // Hidden boxes leave their fields as stored. A partially checked box counts as unchecked,
    // because only Qt::Checked gives true.
    if (!m_cbShowCorrectFeedback->isHidden())
        assign(user.showCorrectFeedback, m_cbShowCorrectFeedback->checkState() == Qt::Checked);
    if (!m_mustChangePassword->isHidden())
        assign(user.mustChangePassword, m_mustChangePassword->checkState() == Qt::Checked);
    if (!m_useInstrumentForDrills->isHidden())
        assign(user.useInstrumentForDrills, m_useInstrumentForDrills->checkState() == Qt::Checked);
    const bool tonvale = m_cbAppTonvale->isChecked();
    const bool theorant = m_cbAppTheorant->isChecked();
    // Editions 1 and 2 are rebuilt only when a box differs from the stored list. The record is
    // flagged through editionsChanged, not modified.
    if (tonvale != user.hasEdition(1) || theorant != user.hasEdition(2)) {
        QList<int> editions;
        if (tonvale)
            editions.append(1);
        if (theorant)
            editions.append(2);
        user.editions = editions;
        user.editionsChanged = true;
    }
    if (!m_comboInstrument->isHidden())
        user.instrumentKeyRange = qMax(0, m_comboInstrument->currentValue(0));
    if (!m_lePassword->isHidden()) {
        const QString password = m_lePassword->text().trimmed();
        user.newPassword = password;
        // A typed password replaces any stored hash. An empty field leaves havePassword as it was.
        user.newPasswordHash.clear();
        // The user has a password from now on, also one not yet saved (a new user's): its record
        // validates, and the next save stores the password.
        if (!password.isEmpty())
            user.havePassword = true;
    }
}

QString TEditUser::validate(bool focus)
{
    // Upper-cased the same way saveUser stores it, so "ada" typed over a loaded "ADA" is no
    // rename. The checks run in order name, uniqueness, password, voice, range, and the first
    // failure's message is returned.
    const QString name = m_leLoginName->text().trimmed().toUpper();
    const bool loginEditable = m_leLoginName->isEnabled() && !m_leLoginName->isHidden();
    if (name.isEmpty()) {
        if (focus && loginEditable)
            m_leLoginName->setFocus();
        return tr("You must enter a user name!");
    }
    // Queries the database only for an editable field whose name differs from the loaded one.
    if (loginEditable && name != m_loadedLoginName) {
        TTaskResult result;
        const bool taken = loginNameTaken(result, m_connection, name, m_loadedUserNum);
        // A check that cannot run is no licence for a second user of the same name.
        if (!result.isOk()) {
            if (focus)
                m_leLoginName->setFocus();
            return tr("The user name could not be checked:\n\n%1").arg(result.fullText());
        }
        if (taken) {
            if (focus)
                m_leLoginName->setFocus();
            return tr("Please enter a different user name.\n\nThe user name that you have entered is already in use.");
        }
    }
    if (!m_lePassword->isHidden()) {
        // This check always moves focus to the failing password field, whatever the focus flag
        // says.
        const QString problem = validatePassword(m_ownWording, m_lePassword, m_lePassword2);
        if (!problem.isEmpty())
            return problem;
    }
    if (selectedVoiceType() == -1) {
        if (focus) {
            // The voice radio group can only take focus through Soprano when that button is
            // enabled; otherwise the group widget gets it.
            if (m_comboVoice->isHidden())
                (m_rbSoprano->isEnabled() ? m_rbSoprano : static_cast<QWidget *>(m_grpVoice))->setFocus();
            else
                m_comboVoice->setFocus();
        }
        return m_ownWording ? tr("You must specify your voice type!") : tr("You must specify the voice type!");
    }
    // A range the form does not show is not the user's to mend here.
    if (!m_grpVoiceRange->isHidden() && m_rbVoiceRangeCustom->isChecked()) {
        readRangeView();
        TMidiPlayNoteList all = m_lowNotes;
        appendNotes(all, m_highNotes);
        // The span covers the notes on both staves together and has to reach the minimum number of
        // semitones.
        if (pitchSpan(all) < TPitchRange::minimumVocalSemitones)
            return tr("You must set a vocal range that is at least a %1 in size (aurally).")
                .arg(intervalName(TPitchRange::minimumVocalInterval));
    }
    return QString();
}

QString TEditUser::validatePassword(bool ownWording, QLineEdit *password, QLineEdit *repeated)
{
    const QString p = password->text().trimmed();
    const QString r = repeated->text().trimmed();
    auto fail = [](QLineEdit *edit, const QString &message) {
        edit->setFocus();
        return message;
    };
    // Checks run in order: both fields empty, one field empty, a mismatch, then the strength
    // rules. Each failure focuses the field concerned.
    if (p.isEmpty() && r.isEmpty())
        return fail(password, tr("You have not entered a password!  Remember to enter it in BOTH password fields."));
    const QString both = ownWording ? tr("You must enter your password in BOTH password fields!")
                                    : tr("You must enter the same password in BOTH password fields!");
    if (p.isEmpty())
        return fail(password, both);
    if (r.isEmpty())
        return fail(repeated, both);
    // Comparison is exact after trimming, so "Abc" and "ABC" differ unless the fields force
    // capitals.
    if (p != r)
        return fail(password, ownWording ? tr("Your password must be entered in both fields identically!")
                                         : tr("The password must be entered in both fields identically!"));
    TPasswordRules rules = recordsettings::passwordRules();
    // A field that forces upper case cannot hold both cases (and such passwords are compared
    // upper-cased), so that rule would refuse every password.
    auto *upper = qobject_cast<TLineEditUpper *>(password);
    if (upper && upper->forceUpper())
        rules.upperLower = false;
    const QString weakness = TUser::passwordProblems(p, rules);
    if (!weakness.isEmpty())
        return fail(password, (ownWording ? tr("Your password is not strong enough:\n\n")
                                          : tr("The password is not strong enough:\n\n"))
                                  + weakness);
    return QString();
}

void TEditUser::retranslate()
{
    const int access = m_comboAccess->currentValue(-1);
    // Selections are captured before the combos are refilled. With no voice selected, -1 is
    // captured, and the refill falls back to the first voice.
    const int voice = m_comboVoice->currentIndex() < 0 ? -1 : m_comboVoice->currentValue(-1);
    const int instrument = m_comboInstrument->currentValue(0);
    applyTexts();
    TUpdating updating(m_updating);
    m_accessLevels->retranslate();
    fillAccessCombo(access);
    m_classList.translateNames();
    // The ticks survive the refill, so a language change loses no edit.
    TUser ticks;
    m_classes->storeIntoUser(ticks);
    fillClassTable(m_formType == efAdministration);
    m_classes->showUser(ticks);
    fillVoiceCombo(voice);
    fillInstrumentCombo(instrument);
}

void TEditUser::fitClassesHeight()
{
    const int rows = m_classes->rowCount();
    if (rows == 0) {
        m_classes->setMinimumHeight(0);
        return;
    }
    // The table shows at most four rows plus one and a half rows of room. For example, 10 rows of
    // height 20 give (4 + 1.5) × 20 = 110, and 2 rows give 70.
    m_classes->setMinimumHeight(int((qMin(rows, 4) + 1.5) * m_classes->rowHeight(0)));
}
