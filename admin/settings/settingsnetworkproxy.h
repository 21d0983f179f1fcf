#pragma once
// The proxy server the program goes through to reach the cloud: host, port, type and optional
// authentication. A self-contained group box that fills itself from a proxy record, checks its
// values and stores them back; whether the proxy is used at all is the host's check box.
#include <QGroupBox>

class IMessageRoutines;
class QComboBox;
class QLabel;
class QLineEdit;
class TProxySettings;

class TSettingsNetworkProxy : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSettingsNetworkProxy(QWidget *parent = nullptr);
    ~TSettingsNetworkProxy() override;

    void setProxy(const TProxySettings &proxy);
    // Stores every value (trimmed), authentication on or not; `enabled` is left alone.
    void getProxy(TProxySettings &proxy) const;
    // Warns through `messages` about the first bad value and focuses its field.
    bool validate(const IMessageRoutines &messages);
    void retranslate();

    QLabel *lblHost = nullptr;
    QLineEdit *proxyHost = nullptr;
    QLabel *lblPort = nullptr;
    QLineEdit *proxyPort = nullptr;
    QLabel *lblType = nullptr;
    QComboBox *proxyType = nullptr;
    QGroupBox *proxyUseAuthenication = nullptr;
    QLabel *lblUsername = nullptr;
    QLineEdit *proxyUsername = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *proxyPassword = nullptr;
    QLabel *lblPassword2 = nullptr;
    QLineEdit *proxyPassword2 = nullptr;
};
