/*
 * Finds the program's resource folder, maps search-path prefixes onto it, and registers .rcc files
 * or in-memory resource blocks with QResource for as long as a holder lives. The prefixes are set
 * once per process on first use, so each holder calls initialiseResourceSearchPaths before
 * resolving a name, and so does resourceFileSearchText. Holders record what they registered and
 * unregister that same name or pointer in unregister or in their destructor. TMappedResourceFile
 * registers a memory mapping of the file rather than the file name.
 */
#include "database/resourcefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <QStringList>

namespace {
QString &resourceFolderOverride()
{
    static QString folder;
    return folder;
}
bool resourceSearchPathsSet = false;
} // namespace

QString resourceFolder()
{
    // An empty override means none was set. setResourceFolder stores an absolute path, so a
    // relative folder is fixed against the working directory at the time of that call.
    if (!resourceFolderOverride().isEmpty())
        return resourceFolderOverride();
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/theorant")).absolutePath();
}

void setResourceFolder(const QString &folder)
{
    resourceFolderOverride() = QDir(folder).absolutePath();
}

void initialiseResourceSearchPaths()
{
    if (resourceSearchPathsSet)
        return;
    // The flag is set before the paths, so a second call does nothing even if the folder changes
    // later.
    resourceSearchPathsSet = true;
    const QString folder = resourceFolder();
    QDir::setSearchPaths(QStringLiteral("i18n"), {folder + QStringLiteral("/i18n")});
    QDir::setSearchPaths(QStringLiteral("database"), {folder});
    QDir::setSearchPaths(QStringLiteral("instruments"), {folder});
    QDir::setSearchPaths(QStringLiteral("lessons"), {folder + QStringLiteral("/lessons")});
    QDir::setSearchPaths(QStringLiteral("help"), {folder});
    QDir::setSearchPaths(QStringLiteral("soundfonts"), {folder});
    QDir::setSearchPaths(QStringLiteral("images"), {folder});
    QDir::setSearchPaths(QStringLiteral("fonts"), {folder + QStringLiteral("/fonts")});
}

// A prefixed name ("database:database.rcc") resolved through the search paths; QResource does not
// resolve prefixes itself.
static QString resolvedResourceFileName(const QString &fileName)
{
    // QFileInfo resolves the prefix, so an existing "database:database.rcc" becomes its absolute
    // path. A name that finds no file is passed on unchanged.
    const QFileInfo info(fileName);
    if (info.exists())
        return info.absoluteFilePath();
    return fileName;
}

QString resourceFileSearchText(const QString &fileName)
{
    initialiseResourceSearchPaths();
    const int colon = fileName.indexOf(QLatin1Char(':'));
    QStringList places;
    // Only a prefix of two or more characters counts, so "C:/x", with its colon at index 1, is
    // treated as a plain path.
    if (colon > 1) {
        const QString name = fileName.mid(colon + 1);
        for (const QString &folder : QDir::searchPaths(fileName.left(colon)))
            places << QDir(folder).absoluteFilePath(name);
    }
    if (places.isEmpty())
        places << QFileInfo(fileName).absoluteFilePath();
    return QStringLiteral("%1 (searched: %2)").arg(fileName, places.join(QLatin1String(", ")));
}

TScopedResourceFile::TScopedResourceFile(const QString &fileName)
{
    initialiseResourceSearchPaths();
    // The name is kept only on success, so isRegistered and unregister treat a failed registration
    // as nothing to undo.
    if (QResource::registerResource(resolvedResourceFileName(fileName), QString()))
        m_fileName = fileName;
}

TScopedResourceFile::~TScopedResourceFile()
{
    unregister();
}

bool TScopedResourceFile::unregister()
{
    if (m_fileName.isEmpty())
        return true;
    const bool ok = QResource::unregisterResource(resolvedResourceFileName(m_fileName), QString());
    m_fileName.clear();
    return ok;
}

TScopedResourceData::TScopedResourceData(const QByteArray &data) : m_data(data)
{
    initialiseResourceSearchPaths();
    m_registered = !m_data.isEmpty()
                   && QResource::registerResource(reinterpret_cast<const uchar *>(m_data.constData()), QString());
}

TScopedResourceData::~TScopedResourceData()
{
    unregister();
}

bool TScopedResourceData::unregister()
{
    if (!m_registered)
        return true;
    m_registered = false;
    return QResource::unregisterResource(reinterpret_cast<const uchar *>(m_data.constData()), QString());
}

TMappedResourceFile::TMappedResourceFile(const QString &fileName)
{
    open(fileName);
}

TMappedResourceFile::~TMappedResourceFile()
{
    close();
}

bool TMappedResourceFile::open(const QString &fileName)
{
    // Opening again while registered maps nothing new and reports success only when the name is
    // the same.
    if (m_registered)
        return fileName == m_fileName;
    m_fileName = fileName;
    m_file.setFileName(resolvedResourceFileName(fileName));
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_mapped = m_file.map(0, m_file.size());
    m_file.close();
    if (!m_mapped)
        return false;
    // If registration fails, the mapping is released at once so no pointer is left behind.
    if (!QResource::registerResource(m_mapped, QString())) {
        m_file.unmap(m_mapped);
        m_mapped = nullptr;
        return false;
    }
    m_registered = true;
    return true;
}

bool TMappedResourceFile::close()
{
    if (!m_registered)
        return true;
    // A failed unregister or unmap returns before the flag is cleared, so close can be called
    // again.
    if (!QResource::unregisterResource(m_mapped, QString()))
        return false;
    if (!m_file.unmap(m_mapped))
        return false;
    m_mapped = nullptr;
    m_registered = false;
    return true;
}

TResourceRegistration::~TResourceRegistration()
{
    unregister();
}

bool TResourceRegistration::registerFile(const QString &fileName)
{
    // A new file first drops the previous registration, so a holder owns at most one at a time.
    unregister();
    const bool ok = QResource::registerResource(resolvedResourceFileName(fileName), QString());
    if (ok)
        m_fileName = fileName;
    return ok;
}

bool TResourceRegistration::unregister()
{
    if (m_fileName.isEmpty())
        return true;
    const bool ok = QResource::unregisterResource(resolvedResourceFileName(m_fileName), QString());
    m_fileName.clear();
    return ok;
}
