/*
 * Lets the user choose between the local database and the cloud service, and edit the cloud school
 * code and proxy. Two radio buttons with ids 0 and 1 switch a stacked widget between an empty
 * local page and a cloud tab. The controls are filled from the global TProgramSettings, and a
 * snapshot of them is kept. Nothing is written while the form is open: closeEvent calls
 * validateAndApply, which rebuilds the snapshot, checks it and passes it to the connection switch,
 * and the form closes only when that returns true.
 */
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
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString networkText(const char *source)
{
    return QCoreApplication::translate("frmAdminNetwork", source);
}

// Walks from the given widget up through its parents and returns the first TVelnorMain; a null
// widget or a chain without one gives nullptr.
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
    const TProgramSettings *settings = TProgramSettings::instance();
    // The database in use is the one chosen: the local database unless the program works on the cloud.
    const bool cloud = settings->databaseCloud;
    useLocalDatabase = new QRadioButton(this);
    useLocalDatabase->setObjectName(QStringLiteral("useLocalDatabase"));
    useLocalDatabase->setMinimumWidth(300);
    useLocalDatabase->setChecked(!cloud);
    // A program on the cloud service returns to its local database by signing in without a school.
    useLocalDatabase->setEnabled(!cloud);
    useCloudDatabase = new QRadioButton(this);
    useCloudDatabase->setObjectName(QStringLiteral("useCloudDatabase"));
    useCloudDatabase->setMinimumWidth(300);
    useCloudDatabase->setChecked(cloud);
    // databaseType_clicked and snapshot read back ids 0 (local) and 1 (cloud); no button carries
    // id 2, so snapshot always sets databaseRemote to false.
    databaseType = new QButtonGroup(this);
    databaseType->addButton(useLocalDatabase, 0);
    databaseType->addButton(useCloudDatabase, 1);
    body->addWidget(useLocalDatabase);
    body->addWidget(useCloudDatabase);

    stackedSettings = new QStackedWidget(this);
    stackedSettings->setObjectName(QStringLiteral("stackedSettings"));
    auto *pageLocal = new QWidget(stackedSettings);
    pageLocal->setObjectName(QStringLiteral("pageLocalSettings"));
    auto *localLayout = new QVBoxLayout(pageLocal);
    lblLocalDesc = new QLabel(pageLocal);
    lblLocalDesc->setObjectName(QStringLiteral("lblLocalDesc"));
    lblLocalDesc->setWordWrap(true);
    localLayout->addWidget(lblLocalDesc);
    localLayout->addStretch(1);
    stackedSettings->addWidget(pageLocal);

    // retranslate finds this tab widget again by its object name, so the name must stay as set
    // here.
    auto *tabs = new QTabWidget(stackedSettings);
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
    stackedSettings->addWidget(tabs);
    body->addWidget(stackedSettings);
    connect(cloudUseProxy, &QCheckBox::clicked, this, &TfrmAdminNetwork::on_cloudUseProxy_clicked);
    connect(databaseType, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TfrmAdminNetwork::databaseType_clicked);
    retranslate();

    cloudSchoolCode->setText(settings->cloudSchool);
    cloudUseProxy->setChecked(settings->proxy.enabled);
    cloudProxy->setProxy(settings->proxy);
    // setChecked emits no clicked or buttonClicked signal, so both handlers are run once by hand:
    // this enables the proxy editor and shows the page that matches the loaded choice.
    on_cloudUseProxy_clicked();
    databaseType_clicked(databaseType->checkedId());
    // Taken only after every control holds its loaded value, so a form closed untouched compares
    // equal to m_shown.
    m_shown = std::make_unique<TProgramSettings>(snapshot());
    // Width is at least 420 pixels, wider when the contents need it.
    fitToContents(qMax(420, minimumSizeHint().width()));
}

TfrmAdminNetwork::~TfrmAdminNetwork() = default;

void TfrmAdminNetwork::retranslate()
{
    TSettingsForm::retranslate();
    useLocalDatabase->setText(networkText("Local Database"));
    useCloudDatabase->setText(networkText("Cloud Service"));
    lblLocalDesc->setText(networkText("There are no settings required for your local database."));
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

void TfrmAdminNetwork::databaseType_clicked(int id)
{
    // Id 1 shows the cloud tab; 0, and -1 when no button is checked, show the local page.
    stackedSettings->setCurrentIndex(id == 1 ? 1 : 0);
}

TProgramSettings TfrmAdminNetwork::snapshot() const
{
    // Starts from a full copy of the current settings, so fields the form does not show pass
    // through unchanged. The school code is trimmed and upper-cased, e.g. " ab12 " becomes "AB12";
    // cloudUserCanChangeSettings and securityLevel are forced to false and 2.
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
    // On the cloud the shortcut below never applies, so even an unchanged cloud form passes the
    // school and proxy checks before the comparison with the live settings.
    const TProgramSettings copy = snapshot();
    // On a local database the local database chosen, or a form left as it opened, changes nothing: it
    // closes without asking for a school.
    if (!TProgramSettings::instance()->databaseCloud
        && (databaseType->checkedId() == 0 || (m_shown && copy.sameDatabaseSettings(*m_shown))))
        return true;
    // An empty school code, counted after trimming, keeps the form open with focus on the code
    // field.
    if (copy.cloudSchool.isEmpty()) {
        showWarning(networkText("You must specify a school code for your cloud service!"));
        cloudSchoolCode->setFocus();
        return false;
    }
    // Proxy details are checked only while the proxy box is ticked; a failed check keeps the form
    // open.
    if (cloudUseProxy->isChecked() && !cloudProxy->validate(*this))
        return false;
    // Matching the live settings means there is nothing to switch, so the form closes without
    // asking.
    if (copy.sameDatabaseSettings(*TProgramSettings::instance()))
        return true;
    // A switch set through setConnectionSwitch wins. Otherwise the main window is found from the
    // parent chain, and the lambda keeps that pointer to call its applyProgramSettings.
    Switch change = m_switch;
    if (!change) {
        TVelnorMain *main = mainWindowOf(parentWidget());
        if (!main) {
            showError(networkText("Internal error.  Unable to get main screen."));
            // Returns true, so the form still closes after the error, with nothing applied.
            return true;
        }
        change = [main](const TProgramSettings &settings, QWidget *parent) {
            return main->applyProgramSettings(settings, parent);
        };
    }
    // Declining keeps the form open with its edits; otherwise the switch's result decides whether
    // it closes.
    if (!askQuestion(networkText("You have chosen a cloud database and will be asked to login.\n\nAre you ready to continue?"),
                     QMessageBox::Yes))
        return false;
    return change(copy, this);
}

void TfrmAdminNetwork::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the window open, so the user can correct the school code or proxy,
    // or retry the switch.
    if (!validateAndApply()) {
        e->ignore();
        return;
    }
    TAdminForm::closeEvent(e);
}

VELNOR_REGISTER_ADMIN_FORM(TfrmAdminNetwork, ADMIN_NETWORK, 3);
