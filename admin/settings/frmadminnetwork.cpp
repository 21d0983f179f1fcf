#include "admin/settings/frmadminnetwork.h"

#include "adminframework/adminmanager.h"
#include "admin/settings/settingsnetworkproxy.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "uiwidgets/tlineedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace {
QString networkText(const char *source)
{
    return QCoreApplication::translate("frmAdminNetwork", source);
}

TVelnorMain *mainWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *main = qobject_cast<TVelnorMain *>(w))
            return main;
    return nullptr;
}
} // namespace

TfrmAdminNetwork::TfrmAdminNetwork(int formId, QObject *owner, QWidget *parent)
    : TSettingsForm(formId, owner, parent, "TfrmAdminNetwork", QT_TRANSLATE_NOOP("TfrmAdminNetwork", "Network Settings"),
                    QStringLiteral("/admin/network.html"))
{
    setObjectName(QStringLiteral("frmAdminNetwork"));
    useCloudDatabase = new QRadioButton(this);
    useCloudDatabase->setObjectName(QStringLiteral("useCloudDatabase"));
    useCloudDatabase->setMinimumWidth(300);
    useCloudDatabase->setChecked(true);
    databaseType = new QButtonGroup(this);
    databaseType->addButton(useCloudDatabase, 1);
    body->addWidget(useCloudDatabase);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidgetRemoteCloud"));
    auto *tabCloud = new QWidget(tabs);
    tabCloud->setObjectName(QStringLiteral("tabCloud"));
    auto *grid = new QGridLayout(tabCloud);
    lblSchool = new QLabel(tabCloud);
    cloudSchoolCode = new TLineEditUpper(tabCloud);
    cloudSchoolCode->setObjectName(QStringLiteral("cloudSchoolCode"));
    cloudUseProxy = new QCheckBox(tabCloud);
    cloudUseProxy->setObjectName(QStringLiteral("cloudUseProxy"));
    cloudProxy = new TSettingsNetworkProxy(tabCloud);
    cloudProxy->setObjectName(QStringLiteral("cloudProxy"));
    grid->addWidget(lblSchool, 0, 0);
    grid->addWidget(cloudSchoolCode, 0, 1);
    grid->addWidget(cloudUseProxy, 1, 0, 1, 2);
    grid->addWidget(cloudProxy, 2, 0, 1, 2);
    tabs->addTab(tabCloud, QString());
    body->addWidget(tabs);
    connect(cloudUseProxy, &QCheckBox::clicked, this, &TfrmAdminNetwork::on_cloudUseProxy_clicked);
    retranslate();

    const TProgramSettings *settings = TProgramSettings::instance();
    cloudSchoolCode->setText(settings->cloudSchool);
    cloudUseProxy->setChecked(settings->proxy.enabled);
    cloudProxy->setProxy(settings->proxy);
    on_cloudUseProxy_clicked();
    m_shown = std::make_unique<TProgramSettings>(snapshot());
    fitToContents(qMax(420, minimumSizeHint().width()));
}

TfrmAdminNetwork::~TfrmAdminNetwork() = default;

void TfrmAdminNetwork::retranslate()
{
    TSettingsForm::retranslate();
    useCloudDatabase->setText(networkText("Cloud Service"));
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("tabWidgetRemoteCloud")))
        tabs->setTabText(0, networkText("Cloud Service Settings"));
    lblSchool->setText(networkText("School Code:"));
    cloudUseProxy->setText(networkText("Use proxy server"));
    cloudProxy->retranslate();
}

void TfrmAdminNetwork::on_cloudUseProxy_clicked()
{
    cloudProxy->setEnabled(cloudUseProxy->isChecked());
}

TProgramSettings TfrmAdminNetwork::snapshot() const
{
    TProgramSettings copy(*TProgramSettings::instance());
    copy.databaseCloud = databaseType->checkedId() == 1;
    copy.databaseRemote = databaseType->checkedId() == 2;
    copy.cloudUserCanChangeSettings = false;
    copy.cloudSchool = cloudSchoolCode->text().trimmed().toUpper();
    copy.proxy.enabled = cloudUseProxy->isChecked();
    cloudProxy->getProxy(copy.proxy);
    copy.securityLevel = 2;
    return copy;
}

bool TfrmAdminNetwork::validateAndApply()
{
    const TProgramSettings copy = snapshot();
    // On a local database a form left as it opened changes nothing: it closes without asking for a school.
    if (!TProgramSettings::instance()->databaseCloud && m_shown && copy.sameDatabaseSettings(*m_shown))
        return true;
    if (copy.cloudSchool.isEmpty()) {
        showWarning(networkText("You must specify a school code for your cloud service!"));
        cloudSchoolCode->setFocus();
        return false;
    }
    if (cloudUseProxy->isChecked() && !cloudProxy->validate(*this))
        return false;
    if (copy.sameDatabaseSettings(*TProgramSettings::instance()))
        return true;
    Switch change = m_switch;
    if (!change) {
        TVelnorMain *main = mainWindowOf(parentWidget());
        if (!main) {
            showError(networkText("Internal error.  Unable to get main screen."));
            return true;
        }
        change = [main](const TProgramSettings &settings, QWidget *parent) {
            return main->applyProgramSettings(settings, parent);
        };
    }
    if (!askQuestion(networkText("You have chosen a cloud database and will be asked to login.\n\nAre you ready to continue?"),
                     QMessageBox::Yes))
        return false;
    return change(copy, this);
}

void TfrmAdminNetwork::closeEvent(QCloseEvent *e)
{
    if (!validateAndApply()) {
        e->ignore();
        return;
    }
    TAdminForm::closeEvent(e);
}

VELNOR_REGISTER_ADMIN_FORM(TfrmAdminNetwork, ADMIN_NETWORK, 3);
