#include "app/helpsystem.h"

#include "core/programsettings.h"
#include "core/programversion.h"
#include "ui/messageroutines.h"
#include "database/resourcefiles.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace helpsystem_detail {
THelpSystem *g_help = nullptr;
// The organisation's reversed-domain identifier, under which the collections register their documents.
const char organisationId[] = "com.velnorsoftware";
} // namespace helpsystem_detail

THelpSystem *THelpSystem::instance()
{
    if (!helpsystem_detail::g_help)
        helpsystem_detail::g_help = new THelpSystem;
    return helpsystem_detail::g_help;
}

void THelpSystem::destroyInstance()
{
    delete helpsystem_detail::g_help;
    helpsystem_detail::g_help = nullptr;
}

THelpSystem::THelpSystem() : m_viewer(new QProcess(this))
{
    connect(m_viewer, &QProcess::started, this, &THelpSystem::flushPendingCommands);
    connect(m_viewer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            m_pending.clear();
    });
}

QString &helpsystem_detail_viewerProgram()
{
    static QString path;
    return path;
}

QString THelpSystem::viewerProgram()
{
    const QString &set = helpsystem_detail_viewerProgram();
    return set.isEmpty() ? QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/assistant") : set;
}

void THelpSystem::setViewerProgram(const QString &path)
{
    helpsystem_detail_viewerProgram() = path;
}

bool THelpSystem::helpAvailable()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    if (settings->isCloud() && settings->cloudProgram.programId >= 0 && !settings->cloudProgram.showHelp)
        return false;
    return !settings->langCurrent.startsWith(QLatin1String("zh_"));
}

QString THelpSystem::pageAddress(const QString &helpNamespace, const QString &page)
{
    return QStringLiteral("qthelp://") + helpNamespace + QStringLiteral("/doc")
           + (page.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + page;
}

void THelpSystem::showHelp(const QString &page, const QString &helpNamespace)
{
    if (!helpAvailable()) {
        const QString site = QStringLiteral("https://www.velnorsoftware.com/");
        showWarningBox(QApplication::activeWindow(), tr("Show Help"),
                       tr("Help not presently available.  Please contact %1.").arg(QCoreApplication::organizationName())
                           + QStringLiteral("<br><a href=\"%1\">%2</a>").arg(site, QUrl(site).host()));
        return;
    }
    const QString address = pageAddress(helpNamespace.isEmpty() ? m_helpNamespace : helpNamespace, page);
    if (!startViewer().isEmpty())
        return;
    sendViewerCommand(QStringLiteral("hide index;setSource ") + address);
}

void THelpSystem::showTopicHelp(const QString &topicName)
{
    showHelp(QStringLiteral("/topics/") + topicName.toLower() + QStringLiteral(".html"));
}

void THelpSystem::showDrillHelp(const QString &topicName)
{
    showHelp(QStringLiteral("/topics/") + topicName.toLower() + QStringLiteral("_d.html"));
}

QString THelpSystem::startViewer()
{
    if (m_viewer->state() != QProcess::NotRunning)
        return QString();
    const QString program = viewerProgram();
    if (!QFileInfo(program).isExecutable())
        return tr("Help System.  Could not start Qt Assistant from %1.").arg(program);
    m_pending.clear();
    m_viewer->setProcessChannelMode(QProcess::ForwardedChannels);
    m_viewer->start(program,
                    {QStringLiteral("-enableRemoteControl"), QStringLiteral("-collectionFile"), m_collectionFile},
                    QIODevice::ReadWrite);
    return QString();
}

void THelpSystem::sendViewerCommand(const QString &command)
{
    switch (m_viewer->state()) {
    case QProcess::Running:
        m_viewer->write(command.toUtf8() + '\0');
        break;
    case QProcess::Starting:
        m_pending.append(command);
        break;
    case QProcess::NotRunning:
        break;
    }
}

void THelpSystem::flushPendingCommands()
{
    const QStringList commands = m_pending;
    m_pending.clear();
    for (const QString &command : commands)
        m_viewer->write(command.toUtf8() + '\0');
}

THelpSystem::~THelpSystem()
{
    stopViewer();
}

QString THelpSystem::helpFolder()
{
    return resourceFolder() + QStringLiteral("/help");
}

QString THelpSystem::collectionFilePath(const QString &programName, const QString &language, int major)
{
    return helpFolder() + QStringLiteral("/%1%2-%3.qhc").arg(programName.toLower()).arg(major).arg(language);
}

QString THelpSystem::namespaceFor(const QString &programName, int major)
{
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(helpsystem_detail::organisationId), programName).arg(major);
}

QString THelpSystem::viewerCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/QtProject/Assistant/");
}

void THelpSystem::setHelpLanguage(const QString &programName, const QString &language)
{
    const int major = TProgramVersion::instance()->majorVersion();
    QString path = collectionFilePath(programName, language, major);
    if (!QFileInfo::exists(path))
        path = collectionFilePath(programName, QStringLiteral("en_US"), major);
    m_collectionFile = path;
    clearViewerCache();
    m_helpNamespace = namespaceFor(programName, major);
    stopViewer();
}

void THelpSystem::clearViewerCache()
{
    const QFileInfo collection(m_collectionFile);
    const QString folder = viewerCacheFolder();
    QFile::remove(folder + collection.fileName());
    QDir(folder + QLatin1Char('.') + collection.baseName()).removeRecursively();
}

void THelpSystem::stopViewer()
{
    if (m_viewer->state() == QProcess::NotRunning)
        return;
    m_viewer->terminate();
    if (!m_viewer->waitForFinished(3000))
        m_viewer->kill();
}
