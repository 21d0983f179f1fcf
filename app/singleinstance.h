#pragma once
// One running program per user and data folder: the first start holds a lock file and listens on a
// local socket in a folder of the user's alone; a later start hands its arguments (a launch URL) to
// it and ends, instead of failing on the database file the first one holds open.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>

class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // `key` names the guarded data (the data folder); the folder holds the lock and the socket.
    TSingleInstance(const QString &folder, const QString &key, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // The folder and key of this user's program: the private runtime folder and the data folder.
    static TSingleInstance *forProgram(QObject *parent, QString *error);

    // True when this process is the running program (the lock is held and the socket listens).
    bool claim();
    // Sends the arguments to the running program; true when it received them.
    bool handOver(const QStringList &arguments, int timeoutMs = 5000);

    QString lockPath() const;
    QString socketPath() const;

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    void readConnection(QLocalSocket *socket);

    QString m_folder;
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
