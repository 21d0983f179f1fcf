/*
 * Shows a modal password prompt for one of two modes, chosen by the drillInfo flag: the
 * administration password or the drill-information password. ask builds the dialog, runs it and
 * reports whether it ended accepted. OK reaches on_buttonBox_accepted by slot naming, and that
 * slot accepts only when passwordMatches agrees; otherwise the dialog warns and stays open. Cancel
 * rejects through connectButtonBoxReject. passwordMatches is static, so a caller can check a typed
 * password without any dialog.
 */
#include "admin/users/adminpassword.h"

#include "core/programsettings.h"
#include "topicsframework/drillinfopassword.h"
#include "ui/uiutils.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

TfrmAdminPassword::TfrmAdminPassword(bool drillInfo, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_drillInfo(drillInfo)
{
    setObjectName(QStringLiteral("frmAdminPassword"));
    resize(370, 157);
    auto *column = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    column->addWidget(m_caption);
    column->addItem(new QSpacerItem(20, 20));
    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    column->addWidget(m_panel);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    column->addWidget(m_password);
    column->addItem(new QSpacerItem(20, 20));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(m_buttons);
    // Ties the box's accepted signal to on_buttonBox_accepted through the object name "buttonBox"
    // set just above, so renaming either one silently cuts off the OK button.
    QMetaObject::connectSlotsByName(this);
    connectButtonBoxReject(this, m_buttons);
    // Runs after m_drillInfo is set in the initialiser list and after both labels exist, because
    // it reads the flag and writes both labels.
    retranslate();
    m_password->setFocus();
}

TfrmAdminPassword::~TfrmAdminPassword() = default;

bool TfrmAdminPassword::ask(bool drillInfo, QWidget *parent)
{
    // The QPointer turns null if the dialog is destroyed while exec runs, for instance together
    // with its parent, so the check below never touches a dead object.
    QPointer<TfrmAdminPassword> dialog = new TfrmAdminPassword(drillInfo, parent);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog)
        dialog->deleteLater();
    return accepted;
}

bool TfrmAdminPassword::passwordMatches(bool drillInfo, const QString &typed)
{
    // Blanks around the text are dropped before either check, so " secret " is checked as
    // "secret".
    const QString text = typed.trimmed();
    if (drillInfo)
        return !text.isEmpty() && drillinfopassword::matches(text);
    TProgramSettings *settings = TProgramSettings::instance();
    // With no password stored administration opens without asking; a dialog asked anyway lets it.
    if (!settings->hasAdminPassword())
        return true;
    return settings->verifyAdminPassword(text);
}

void TfrmAdminPassword::retranslate()
{
    setWindowTitle(tr("Administration password"));
    m_caption->setText(tr("Login"));
    m_panel->setText(m_drillInfo ? tr("Please enter the drill information password.")
                                 : tr("Please enter the administration password."));
}

void TfrmAdminPassword::on_buttonBox_accepted()
{
    if (passwordMatches(m_drillInfo, m_password->text())) {
        accept();
        return;
    }
    // A wrong password leaves the dialog open and puts focus back in the field for another try.
    showWarning(tr("The password was incorrect."));
    m_password->setFocus();
}
