/*
 * Keeps a single help object that loads a language's page pack into Qt's resource system and shows
 * its pages. setHelpLanguage chooses the pack file and the namespace. setCollectionFile closes any
 * open viewer and registers the file under "/help/<namespace>", replacing the previous
 * registration. showHelp checks availability, registration and the page in turn, then asks
 * windowFor for a viewer. The viewer is held in a QPointer, so it reads null once the viewer is
 * deleted, and it is replaced when it lies outside the asking modal window or shows another
 * namespace.
 */
#include "app/helpsystem.h"

#include "app/helpwindow.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "database/resourcefiles.h"
#include "ui/messageroutines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QUrl>

namespace helpsystem_detail {
// Created by the first instance() call; destroyInstance deletes it and resets it to null.
THelpSystem *g_help = nullptr;
// The organisation's reversed-domain identifier, under which the collections register their documents.
const char organisationId[] = "com.velnorsoftware";

// "/main/home.html" and "main/home.html" both name "main/home.html" below the document root.
QString relativePage(const QString &page)
{
    // Whitespace is trimmed first, then every leading slash is removed, so " //a.html" becomes
    // "a.html".
    QString relative = page.trimmed();
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return relative;
}

bool isOwnedBy(const QWidget *window, const QWidget *owner)
{
    // Walks up the parent chain, and the window itself counts as its own owner.
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}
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

THelpSystem::THelpSystem() = default;

THelpSystem::~THelpSystem()
{
    // Through the QPointer this deletes only a window that still exists; deleting null does
    // nothing.
    delete m_window.data();
    unregisterCollection();
}

bool THelpSystem::helpAvailable()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // Help is turned off by the cloud program entry only when that entry's id is 0 or more;
    // languages starting with "zh_" get no help either way.
    if (settings->isCloud() && settings->cloudProgram.programId >= 0 && !settings->cloudProgram.showHelp)
        return false;
    return !settings->langCurrent.startsWith(QLatin1String("zh_"));
}

QString THelpSystem::documentRoot(const QString &helpNamespace)
{
    // Namespace "N" gives ":/help/N/doc".
    return QStringLiteral(":/help/") + helpNamespace + QStringLiteral("/doc");
}

QString THelpSystem::pageAddress(const QString &helpNamespace, const QString &page)
{
    // Joining "qrc" with ":/help/N/doc" gives the URL "qrc:/help/N/doc/<page>".
    return QStringLiteral("qrc") + documentRoot(helpNamespace) + QLatin1Char('/') + helpsystem_detail::relativePage(page);
}

bool THelpSystem::hasPage(const QString &helpNamespace, const QString &page)
{
    const QString relative = helpsystem_detail::relativePage(page);
    // An empty page is rejected, as is any page containing "..", so a page path cannot climb above
    // the document root.
    if (relative.isEmpty() || relative.contains(QLatin1String("..")))
        return false;
    const QFileInfo info(documentRoot(helpNamespace) + QLatin1Char('/') + relative);
    return info.exists() && info.isFile();
}

QString THelpSystem::contentsPage()
{
    return TProgramSettings::instance()->programName().toLower() + QStringLiteral("/index.html");
}

void THelpSystem::showHelp(const QString &page, const QString &helpNamespace)
{
    // The page is stored before any check, so a request that fails is still recorded.
    m_requestedPage = page;
    QWidget *parent = QApplication::activeWindow();
    if (!helpAvailable()) {
        const QString site = QStringLiteral("https://www.velnorsoftware.com/");
        showWarningBox(parent, tr("Show Help"),
                       tr("Help not presently available.  Please contact %1.").arg(QCoreApplication::organizationName())
                           + QStringLiteral("<br><a href=\"%1\">%2</a>").arg(site, QUrl(site).host()));
        return;
    }
    const QString ns = helpNamespace.isEmpty() ? m_helpNamespace : helpNamespace;
    if (!collectionRegistered()) {
        showWarningBox(parent, tr("Show Help"),
                       tr("The help pages are missing from this installation: %1 was not found.")
                           .arg(QDir::toNativeSeparators(m_collectionFile.isEmpty() ? helpFolder() : m_collectionFile)));
        return;
    }
    if (!hasPage(ns, page)) {
        showWarningBox(parent, tr("Show Help"),
                       page.trimmed().isEmpty() ? tr("There is no help page for this window.")
                                                : tr("There is no help page for this window (%1).").arg(page));
        return;
    }
    windowFor(ns)->showPage(pageAddress(ns, page));
}

THelpWindow *THelpSystem::windowFor(const QString &helpNamespace)
{
    QWidget *modal = QApplication::activeModalWidget();
    const QString root = documentRoot(helpNamespace);
    // A window outside the modal window that asks could be seen but not used; it makes way for one
    // inside it, as does a window of another namespace.
    if (m_window && ((modal && !helpsystem_detail::isOwnedBy(m_window, modal)) || m_window->documentRoot() != root))
        stopViewer();
    if (!m_window)
        m_window = new THelpWindow(root, QLatin1Char('/') + contentsPage(), modal);
    return m_window;
}

QString THelpSystem::topicPage(const QString &topicName)
{
    return QStringLiteral("/topics/") + topicName.toLower() + QStringLiteral(".html");
}

QString THelpSystem::drillPage(const QString &topicName)
{
    return QStringLiteral("/topics/") + topicName.toLower() + QStringLiteral("_d.html");
}

void THelpSystem::showTopicHelp(const QString &topicName)
{
    showHelp(topicPage(topicName));
}

void THelpSystem::showDrillHelp(const QString &topicName)
{
    showHelp(drillPage(topicName));
}

THelpWindow *THelpSystem::window() const
{
    return m_window;
}

void THelpSystem::stopViewer()
{
    if (!m_window)
        return;
    // The pointer is cleared before hiding, and the deletion is deferred, so events that are still
    // being handled do not reach a deleted window.
    THelpWindow *window = m_window;
    m_window = nullptr;
    window->hide();
    window->deleteLater();
}

QString THelpSystem::helpFolder()
{
    return resourceFolder() + QStringLiteral("/help");
}

QString THelpSystem::collectionFilePath(const QString &programName, const QString &language, int major)
{
    // Program "Demo", language "en_US" and major 3 give "<help folder>/demo3-en_US.rcc".
    return helpFolder() + QStringLiteral("/%1%2-%3.rcc").arg(programName.toLower()).arg(major).arg(language);
}

QString THelpSystem::namespaceFor(const QString &programName, int major)
{
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(helpsystem_detail::organisationId), programName).arg(major);
}

void THelpSystem::setHelpLanguage(const QString &programName, const QString &language)
{
    const int major = TProgramVersion::instance()->majorVersion();
    QString path = collectionFilePath(programName, language, major);
    // If the en_US file is missing too, registration fails and showHelp reports the missing pack.
    if (!QFileInfo::exists(path))
        path = collectionFilePath(programName, QStringLiteral("en_US"), major);
    m_helpNamespace = namespaceFor(programName, major);
    setCollectionFile(path);
}

void THelpSystem::setCollectionFile(const QString &path)
{
    stopViewer();
    m_collectionFile = path;
    registerCollection(path);
}

void THelpSystem::registerCollection(const QString &path)
{
    unregisterCollection();
    // The pack holds its pages below "/doc"; mounted at the namespace, its pages are the namespace's.
    const QString root = QStringLiteral("/help/") + m_helpNamespace;
    // The registration is recorded only when the path is a file and Qt accepts it, so
    // collectionRegistered stays false otherwise.
    if (QFileInfo(path).isFile() && QResource::registerResource(path, root)) {
        m_registeredFile = path;
        m_registeredRoot = root;
    }
}

void THelpSystem::unregisterCollection()
{
    if (m_registeredFile.isEmpty())
        return;
    // The same file and root must be given to unregister as were given to register, which is why
    // both are kept.
    QResource::unregisterResource(m_registeredFile, m_registeredRoot);
    m_registeredFile.clear();
    m_registeredRoot.clear();
}
