/*
 * Downloads the program-information document into the shared versionsDocument and shows a dialog
 * comparing the running version with the one the document lists for the edition.
 * TGetProgramVersions::fetch fills the document. The TCheckUpdate constructor builds the labels,
 * lets retranslate() give them default texts, and then, unless the fetch already failed, calls
 * checkVersions(). checkVersions() overwrites the texts and returns a failure text or an empty
 * one. When the latest program is installed, the document's content range for the database version
 * decides whether a content update is offered, reported through updateContent after the form
 * closes.
 */
#include "app/checkupdate.h"

#include "app/programstartup.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "database/versionsfile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkupdate_detail {
// A function-local static that starts empty; while it stays empty, installedVersion() answers with
// the running program's short version.
QString &installedVersionOverride()
{
    static QString version;
    return version;
}

QString installedVersion()
{
    const QString &overridden = installedVersionOverride();
    return overridden.isEmpty() ? TProgramVersion::instance()->shortVersion() : overridden;
}

const char contactAddress[] = "https://www.velnorsoftware.com/contact/";
} // namespace checkupdate_detail

bool TGetProgramVersions::fetch(TTaskResult &result, QWidget *parent, const QString &message, const QString &url)
{
    QByteArray bytes;
    if (!getFile(result, parent, message, url.isEmpty() ? versionsFileUrl() : url, bytes))
        return false;
    if (!loadVersionsDocument(versionsDocument, bytes) || !isProgramInfo(versionsDocument)) {
        // The error detail carries the reply up to its first zero byte, or the whole reply when it
        // has none, each byte read as one Latin-1 character.
        const int zero = bytes.indexOf('\0');
        return result.set(tr("Returned xml is invalid or missing program_info tag."), 16,
                          QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero)));
    }
    return true;
}

void TCheckUpdate::setInstalledVersionForTesting(const QString &version)
{
    checkupdate_detail::installedVersionOverride() = version;
}

TCheckUpdate::TCheckUpdate(QWidget *parent, const TTaskResult &fetchResult)
    : TVelnorForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TCheckUpdate"));
    resize(440, 231);
    auto *layout = new QVBoxLayout(this);
    m_programAvailable = new QLabel(this);
    m_programAvailable->setObjectName(QStringLiteral("programAvailable"));
    QFont bold = m_programAvailable->font();
    bold.setWeight(75);
    m_programAvailable->setFont(bold);
    m_yourVersion = new QLabel(this);
    m_yourVersion->setObjectName(QStringLiteral("yourVersion"));
    m_currentVersion = new QLabel(this);
    m_currentVersion->setObjectName(QStringLiteral("currentVersion"));
    m_clickHere = new QLabel(this);
    m_clickHere->setObjectName(QStringLiteral("clickHere"));
    m_clickHere->setOpenExternalLinks(true);
    m_clickHere->setWordWrap(true);
    for (QLabel *label : {m_programAvailable, m_yourVersion, m_currentVersion, m_clickHere})
        label->setAlignment(Qt::AlignCenter);
    m_contentUpdateGroup = new QWidget(this);
    m_contentUpdateGroup->setObjectName(QStringLiteral("contentUpdateGroup"));
    m_contentUpdateGroup->setMinimumHeight(10);
    auto *groupLayout = new QVBoxLayout(m_contentUpdateGroup);
    groupLayout->setSpacing(0);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    m_contentAvailable = new QLabel(m_contentUpdateGroup);
    m_contentAvailable->setObjectName(QStringLiteral("contentAvailable"));
    m_contentAvailable->setAlignment(Qt::AlignCenter);
    groupLayout->addWidget(m_contentAvailable);
    groupLayout->addStretch();
    m_btnContentUpdate = new QPushButton(this);
    m_btnContentUpdate->setObjectName(QStringLiteral("btnContentUpdate"));
    m_btnContentUpdate->setProperty("style", QStringLiteral("btnBlank"));
    m_btnOK = new QPushButton(this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setProperty("style", QStringLiteral("btnBlankDark"));
    layout->addWidget(m_programAvailable);
    layout->addWidget(m_yourVersion);
    layout->addWidget(m_currentVersion);
    layout->addStretch();
    layout->addWidget(m_clickHere);
    layout->addStretch();
    layout->addWidget(m_contentUpdateGroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnContentUpdate);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);
    connect(m_btnOK, &QPushButton::clicked, this, &TCheckUpdate::on_btnOK_clicked);
    connect(m_btnContentUpdate, &QPushButton::clicked, this, &TCheckUpdate::on_btnContentUpdate_clicked);
    // retranslate() sets the default texts first; the failure branch below then overwrites the
    // heading and the link label.
    retranslate();

    // The content-update parts start hidden; only checkVersions() shows them, and only when the
    // latest program is installed and the document allows a higher content version.
    m_contentUpdateGroup->hide();
    m_btnContentUpdate->hide();
    // A failed fetch skips the comparison and shows the fetch message; otherwise checkVersions()
    // fills the labels and returns a failure text or an empty one.
    const QString failure = fetchResult.isOk() ? checkVersions() : fetchResult.message;
    if (!failure.isEmpty()) {
        m_programAvailable->setText(tr("Problem checking for updates"));
        m_yourVersion->hide();
        m_currentVersion->hide();
        // Server and document texts are plain text, never markup.
        m_clickHere->setTextFormat(Qt::PlainText);
        m_clickHere->setText(failure);
        m_clickHere->show();
    }
}

TCheckUpdate::~TCheckUpdate() = default;

void TCheckUpdate::retranslate()
{
    setWindowTitle(tr("Check for updates"));
    m_programAvailable->setText(tr("A newer version of program name is available. "));
    m_yourVersion->setText(tr("Your version is:"));
    m_currentVersion->setText(tr("Current version is:"));
    m_clickHere->setText(tr("Download instructions"));
    m_contentAvailable->setText(tr("There are content updates available."));
    m_btnContentUpdate->setText(tr("Update content"));
    m_btnOK->setText(tr("OK"));
}

int TCheckUpdate::compareVersions(const QString &installed, const QString &offered, bool *ok)
{
    const QStringList a = installed.split(QLatin1Char('.'));
    const QStringList b = offered.split(QLatin1Char('.'));
    *ok = a.size() == 4 && b.size() == 4;
    if (!*ok)
        return 0;
    for (int i = 0; i < 4; ++i) {
        bool okA = false, okB = false;
        // Each part is parsed as a decimal 64-bit number, so 10 ranks above 9, and a part like 3a
        // or an empty part makes the pair incomparable.
        const qlonglong x = a.at(i).toLongLong(&okA, 10);
        const qlonglong y = b.at(i).toLongLong(&okB, 10);
        if (!okA || !okB) {
            *ok = false;
            return 0;
        }
        if (x != y)
            return y > x ? 1 : -1;
    }
    return 0;
}

QString TCheckUpdate::checkVersions()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const QString name = settings->programName();
    QString current, releaseDate, updateUrl, whatsNew;
    if (!programVersionInfo(versionsDocument, settings->appNum(), current, releaseDate, updateUrl, whatsNew))
        return tr("Returned xml missing program %1.").arg(settings->appNum());
    const QString installed = checkupdate_detail::installedVersion();
    m_yourVersion->setText(tr("Your version is %1").arg(installed));
    m_currentVersion->setText(tr("Updated version is %1").arg(current));
    // Fewer than four parts gets its own message here; more than four parts passes this check and
    // is then reported by compareVersions as incomparable.
    if (current.split(QLatin1Char('.')).size() < 4)
        return tr("Invalid current_version '%1'").arg(current);
    if (installed.split(QLatin1Char('.')).size() < 4)
        return tr("Invalid product_version '%1'").arg(installed);
    bool comparable = false;
    // newer needs a comparable pair and an offered version ahead; an installed version ahead of
    // the document's falls to the latest-version branch.
    const bool newer = compareVersions(installed, current, &comparable) > 0 && comparable;
    m_clickHere->setTextFormat(Qt::RichText);
    bool latest = false;
    // The cloud notice takes precedence over every comparison result and clears the link label.
    if (settings->isCloud()) {
        m_programAvailable->setText(
            tr("You are connected to a Cloud service.  Do not upgrade your %1 software unless directed to by your teacher.")
                .arg(name));
        m_clickHere->clear();
    } else if (!comparable) {
        m_programAvailable->setText(
            tr("There is a problem with the %1 update server.  Please contact Velnor Software.").arg(name));
        m_clickHere->setText(QLatin1String(checkupdate_detail::contactAddress));
    } else if (newer) {
        // Program updates on this system come through its package manager: only the notice.
        m_programAvailable->setText(tr("A newer version of %1 is available").arg(name));
        m_clickHere->setTextFormat(Qt::PlainText);
        m_clickHere->setText(tr("Please install the update through your system's package manager."));
    } else {
        m_programAvailable->setText(tr("You already have the latest version of %1 installed.").arg(name));
        latest = true;
    }
    // The updated-version line shows only with a newer program; the link label shows for a newer
    // program, or for an incomparable pair outside the cloud.
    m_currentVersion->setVisible(newer);
    m_clickHere->setVisible(newer || (!settings->isCloud() && !comparable));
    // The content range is checked only when the installed program is the latest.
    if (latest) {
        int minimum = 0, maximum = 0;
        const bool found = dbVersionContentRange(versionsDocument, TProgramStartup::databaseVersion, minimum, maximum);
        const int content = settings->localContentVersion;
        // With a positive maximum, the content version must lie from minimum to maximum; with
        // maximum 0, it must equal minimum. Example: range 5 to 8 accepts 5 through 8 and offers
        // an update for 5, 6 or 7; range 5 to 0 accepts only 5 and offers none.
        const bool fits = found && content >= minimum && (maximum > 0 ? content <= maximum : content == minimum);
        if (!fits)
            return tr("Content version %1 does not match the range of %2 to %3 for database version %4.")
                .arg(content)
                .arg(minimum)
                .arg(maximum)
                .arg(TProgramStartup::databaseVersion);
        const bool offer = maximum > 0 && content < maximum;
        m_contentUpdateGroup->setVisible(offer);
        m_btnContentUpdate->setVisible(offer);
    }
    return QString();
}

void TCheckUpdate::on_btnOK_clicked()
{
    close();
    deleteLater();
}

void TCheckUpdate::on_btnContentUpdate_clicked()
{
    close();
    deleteLater();
    // deleteLater only deletes once control returns to the event loop, so the form still exists
    // when the signal is emitted after closing.
    emit updateContent();
}
