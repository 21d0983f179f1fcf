#include "app/helpsystem.h"

#include "core/programversion.h"
#include "database/resourcefiles.h"

#include <QDir>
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

THelpSystem::THelpSystem() : m_viewer(new QProcess(this)) {}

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
