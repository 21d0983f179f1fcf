/*
 * Keeps one running program per user data folder. claim takes a lock file and then listens on a
 * local socket beside it. A later start whose claim fails calls handOver, which sends its
 * arguments over that socket. Each incoming connection carries one length-framed string list,
 * which readConnection decodes and emits as argumentsReceived. The lock and the socket are named
 * by a key hashed from the data folder path, so each data folder has its own pair of files.
 */
#include "app/singleinstance.h"

#include "core/programsettings.h"
#include "database/enginesetup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

TSingleInstance::TSingleInstance(const QString &folder, const QString &key, QObject *parent)
    : QObject(parent), m_folder(folder), m_key(key)
{
    // Pending sockets are taken in a loop because one newConnection signal can stand for several
    // connections; each socket deletes itself when it disconnects.
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readConnection(socket); });
        }
    });
}

TSingleInstance::~TSingleInstance()
{
    m_server.close();
}

TSingleInstance *TSingleInstance::forProgram(QObject *parent, QString *error)
{
    // The runtime folder is preferred, and the cache folder is used when the platform gives no
    // runtime folder.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = base + QStringLiteral("/theorant-instance");
    // Without the folder nothing can be created, so the caller gets null and the error text.
    if (!TEngineSetup::ensurePrivateFolder(folder, error))
        return nullptr;
    const QByteArray data = QFile::encodeName(QDir::cleanPath(TProgramSettings::userDataFolder()));
    // The key is the first 16 hex digits of the SHA-1 of the cleaned, file-system-encoded path.
    // Cleaning makes "/a/b/" and "/a/b" give the same key.
    const QString key = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16));
    return new TSingleInstance(folder, key, parent);
}

QString TSingleInstance::lockPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString TSingleInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

bool TSingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock of a process that died is taken over
    // With a zero timeout, a lock held by a live process fails at once instead of waiting.
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // The lock is ours: a socket left by a process that died goes.
    QLocalServer::removeServer(socketPath());
    // UserAccessOption lets only the same user connect to the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(socketPath());
}

bool TSingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << arguments;
    // The serialized list is written again as a QByteArray, which carries a length prefix, so the
    // receiver can tell when the whole message has arrived.
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    frame << bytes;
    socket.write(framed);
    // True means the bytes were written to the socket; no reply from the running program is
    // awaited.
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void TSingleInstance::readConnection(QLocalSocket *socket)
{
    // One framed list of arguments per connection; a sender that sends anything else is dropped.
    QDataStream in(socket);
    // The transaction rewinds on an incomplete frame, so the next readyRead retries from the start
    // with more bytes buffered.
    in.startTransaction();
    QByteArray bytes;
    in >> bytes;
    if (!in.commitTransaction()) {
        // An unfinished frame with more than 64 KiB waiting aborts the connection instead of
        // buffering without end.
        if (socket->bytesAvailable() > 64 * 1024)
            socket->abort();
        return;
    }
    QStringList arguments;
    QDataStream list(bytes);
    list >> arguments;
    // A list that does not decode is dropped without a signal, and the socket is disconnected all
    // the same.
    if (list.status() == QDataStream::Ok)
        emit argumentsReceived(arguments);
    socket->disconnectFromServer();
}
