#pragma once
// Resource files (.rcc) and blocks of resource bytes registered for as long as a holder lives, and
// the search-path prefixes ("database:", "lessons:" ...) that find them in the resource folder.
#include <QByteArray>
#include <QFile>
#include <QString>

// The folder that holds the program's resource files: the executable's folder + "/../share/theorant"
// unless set before the search paths are initialised (tests, other layouts).
QString resourceFolder();
void setResourceFolder(const QString &folder);
// Sets the search paths once per process; later calls do nothing.
void initialiseResourceSearchPaths();
// A resource file's name with where it was looked for, for messages: a prefixed name
// ("database:database.rcc") names each file of its search path, "(searched: /a/b/database.rcc)".
QString resourceFileSearchText(const QString &fileName);

class TScopedResourceFile
{
public:
    explicit TScopedResourceFile(const QString &fileName);
    ~TScopedResourceFile();
    TScopedResourceFile(const TScopedResourceFile &) = delete;
    TScopedResourceFile &operator=(const TScopedResourceFile &) = delete;

    bool isRegistered() const { return !m_fileName.isEmpty(); }
    QString fileName() const { return m_fileName; }
    bool unregister();

private:
    QString m_fileName;
};

class TScopedResourceData
{
public:
    // The bytes are not copied: the array must outlive the holder.
    explicit TScopedResourceData(const QByteArray &data);
    ~TScopedResourceData();
    TScopedResourceData(const TScopedResourceData &) = delete;
    TScopedResourceData &operator=(const TScopedResourceData &) = delete;

    bool isRegistered() const { return m_registered; }
    bool unregister();

private:
    const QByteArray &m_data;
    bool m_registered = false;
};

class TMappedResourceFile
{
public:
    TMappedResourceFile() = default;
    explicit TMappedResourceFile(const QString &fileName);
    ~TMappedResourceFile();
    TMappedResourceFile(const TMappedResourceFile &) = delete;
    TMappedResourceFile &operator=(const TMappedResourceFile &) = delete;

    bool open(const QString &fileName);
    bool close();
    bool isRegistered() const { return m_registered; }

private:
    QString m_fileName;
    uchar *m_mapped = nullptr;
    bool m_registered = false;
    QFile m_file;
};

class TResourceRegistration
{
public:
    TResourceRegistration() = default;
    ~TResourceRegistration();
    TResourceRegistration(const TResourceRegistration &) = delete;
    TResourceRegistration &operator=(const TResourceRegistration &) = delete;

    bool registerFile(const QString &fileName);
    bool unregister();

private:
    QString m_fileName;
};
