#pragma once
// The report script workers this test process runs, read from /proc as a user would see them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace ScriptWorkers {

// The running script workers this process started.
inline QList<qint64> running()
{
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().simplified().split(' ')) {
            if (pid.isEmpty())
                continue;
            const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid))).symLinkTarget();
            if (exe.endsWith(QLatin1String("/theorant-reportscript")))
                found << pid.toLongLong();
        }
    }
    return found;
}

inline QString procText(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The processor time a process has used, in clock ticks (user and system); -1 when it is gone.
inline qint64 processorTicks(qint64 pid)
{
    const QString stat = procText(pid, "stat");
    // The fields after the name, which is in parentheses and may hold spaces.
    const QStringList fields = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

} // namespace ScriptWorkers
