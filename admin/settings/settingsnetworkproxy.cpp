/*
 * Builds the proxy group box in code: host, port and type on top, and a checkable authentication
 * group holding user name and two password fields. setProxy copies a proxy record into the fields.
 * validate checks them in order and stops at the first bad one. getProxy copies the trimmed values
 * back into the record. Calling validate before getProxy keeps the port within 16 bits, because
 * getProxy casts it without a range check.
 */
#include "admin/settings/settingsnetworkproxy.h"

#include "core/programsettings.h"
#include "ui/messageroutines.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Shared translation context for the labels. validate uses the class's own tr() context for its
// messages instead.
QString proxyUiText(const char *source)
{
    return QCoreApplication::translate("proxySettings", source);
}
} // namespace

TSettingsNetworkProxy::TSettingsNetworkProxy(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("proxySettings"));
    // Makes a line edit owned by the given parent and names it. The authentication fields pass the
    // inner group box, so they sit inside it and follow its checked state.
    auto edit = [](QWidget *owner, const char *name) {
        auto *e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    lblHost = new QLabel(this);
    proxyHost = edit(this, "proxyHost");
    lblPort = new QLabel(this);
    proxyPort = edit(this, "proxyPort");
    proxyPort->setMaximumWidth(50);
    // The mask accepts at most five digits, which is why values such as 70000 can still be typed;
    // validate rejects them.
    proxyPort->setInputMask(QStringLiteral("00000"));
    lblType = new QLabel(this);
    proxyType = new QComboBox(this);
    proxyType->setObjectName(QStringLiteral("proxyType"));
    proxyType->addItems({QStringLiteral("HTTP"), QStringLiteral("SOCKS5")});
    proxyUseAuthenication = new QGroupBox(this);
    proxyUseAuthenication->setObjectName(QStringLiteral("proxyUseAuthenication"));
    // A checkable group box disables its child widgets while it is unchecked, so the user name and
    // password fields start out disabled.
    proxyUseAuthenication->setCheckable(true);
    proxyUseAuthenication->setChecked(false);
    lblUsername = new QLabel(proxyUseAuthenication);
    proxyUsername = edit(proxyUseAuthenication, "proxyUsername");
    lblPassword = new QLabel(proxyUseAuthenication);
    proxyPassword = edit(proxyUseAuthenication, "proxyPassword");
    lblPassword2 = new QLabel(proxyUseAuthenication);
    proxyPassword2 = edit(proxyUseAuthenication, "proxyPassword2");
    // Both password fields hide their text and offer no right-click menu.
    for (QLineEdit *secret : {proxyPassword, proxyPassword2}) {
        secret->setEchoMode(QLineEdit::Password);
        secret->setContextMenuPolicy(Qt::NoContextMenu);
    }

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblHost, 0, 0);
    grid->addWidget(proxyHost, 0, 1, 1, 3);
    grid->addWidget(lblPort, 1, 0);
    grid->addWidget(proxyPort, 1, 1);
    grid->addWidget(lblType, 1, 2, Qt::AlignRight);
    grid->addWidget(proxyType, 1, 3);
    grid->addWidget(proxyUseAuthenication, 2, 0, 1, 4);
    auto *auth = new QGridLayout(proxyUseAuthenication);
    auth->addWidget(lblUsername, 0, 0);
    auth->addWidget(proxyUsername, 0, 1);
    auth->addWidget(lblPassword, 1, 0);
    auth->addWidget(proxyPassword, 1, 1);
    auth->addWidget(lblPassword2, 2, 0);
    auth->addWidget(proxyPassword2, 2, 1);
    // The chain includes the authentication group box, so its check box is reachable by Tab
    // between the type and the user name.
    setTabOrder(proxyHost, proxyPort);
    setTabOrder(proxyPort, proxyType);
    setTabOrder(proxyType, proxyUseAuthenication);
    setTabOrder(proxyUseAuthenication, proxyUsername);
    setTabOrder(proxyUsername, proxyPassword);
    setTabOrder(proxyPassword, proxyPassword2);
    // Nothing in this class handles language-change events, so after the constructor the texts
    // change only when retranslate is called again.
    retranslate();
}

TSettingsNetworkProxy::~TSettingsNetworkProxy() = default;

void TSettingsNetworkProxy::retranslate()
{
    setTitle(proxyUiText(" Proxy server settings "));
    lblHost->setText(proxyUiText("Host:"));
    lblPort->setText(proxyUiText("Port:"));
    lblType->setText(proxyUiText("Type:"));
    proxyUseAuthenication->setTitle(proxyUiText("Use proxy authentication"));
    lblUsername->setText(proxyUiText("Username:"));
    lblPassword->setText(proxyUiText("Password:"));
    lblPassword2->setText(proxyUiText("Repeat Password:"));
}

void TSettingsNetworkProxy::setProxy(const TProxySettings &proxy)
{
    proxyHost->setText(proxy.host);
    proxyPort->setText(QString::number(proxy.port));
    // A type that is not a row of the combo falls back to the first row. With two items, 5 or -1
    // both select 0 (HTTP).
    proxyType->setCurrentIndex(proxy.type >= 0 && proxy.type < proxyType->count() ? proxy.type : 0);
    proxyUseAuthenication->setChecked(proxy.useAuth);
    proxyUsername->setText(proxy.userName);
    proxyPassword->setText(proxy.password);
    // The repeat field gets the same password, so an unedited record passes validate's comparison.
    proxyPassword2->setText(proxy.password);
}

void TSettingsNetworkProxy::getProxy(TProxySettings &proxy) const
{
    proxy.host = proxyHost->text().trimmed();
    // If the text is not a number, toUInt yields 0, and 0 is stored as the port.
    proxy.port = quint16(proxyPort->text().trimmed().toUInt());
    // currentIndex is -1 only for an empty combo; that case stores 0.
    proxy.type = proxyType->currentIndex() < 0 ? 0 : proxyType->currentIndex();
    proxy.useAuth = proxyUseAuthenication->isChecked();
    proxy.userName = proxyUsername->text().trimmed();
    // The repeat field is not stored. Leading and trailing spaces of the password are dropped here
    // and in validate alike.
    proxy.password = proxyPassword->text().trimmed();
}

// Checks host, then port, then, only when authentication is ticked, the user name and then the
// password pair. For example, an empty host with a bad port reports only the host.
bool TSettingsNetworkProxy::validate(const IMessageRoutines &messages)
{
    const QString title = tr("Proxy Settings");
    // Shows the warning, moves focus to the offending field and returns false, so each check can
    // return its result in one step.
    auto refuse = [&](const QString &text, QWidget *field) {
        messages.showWarningTitled(title, text);
        field->setFocus();
        return false;
    };
    if (proxyHost->text().trimmed().isEmpty())
        return refuse(tr("Missing host name or address."), proxyHost);
    bool isNumber = false;
    const uint port = proxyPort->text().trimmed().toUInt(&isNumber);
    // A port the record cannot hold is refused rather than cut to 16 bits.
    if (!isNumber || port > 65535)
        return refuse(tr("Invalid or missing port number."), proxyPort);
    if (!proxyUseAuthenication->isChecked())
        return true;
    if (proxyUsername->text().trimmed().isEmpty())
        return refuse(tr("Missing user name."), proxyUsername);
    // Both sides are trimmed, so "abc " and "abc" count as equal, in line with what getProxy
    // stores.
    if (proxyPassword->text().trimmed() != proxyPassword2->text().trimmed())
        return refuse(tr("Mismatching repeat password."), proxyPassword2);
    return true;
}
