#pragma once
// The environment for a start of the program on a home folder of its own: its data, settings and
// cache under that folder, a sound card that plays into nothing, no sound server, the start-up's log,
// and no lock folder inherited from the caller (the program sets up its own).
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace velnor::test {

inline QProcessEnvironment programHomeEnvironment(const QString &home)
{
    QFile rc(home + QStringLiteral("/.asoundrc"));
    if (!rc.exists() && rc.open(QIODevice::WriteOnly))
        rc.write("pcm.!default { type null }\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/velnor-bench-pulse"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velnor.startup.info=true"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    return env;
}

} // namespace velnor::test
