#pragma once
// A machine whose sound card plays into nothing: ALSA's default device is its null device (which takes
// sound as fast as it is written), and no sound server answers.
#include <QFile>
#include <QString>

namespace velnor::test {

// Writes the home's ALSA configuration and points this process's HOME and PULSE_SERVER at it, before
// anything opens a sound device; false when the file cannot be written.
inline bool useNullSoundCard(const QString &home)
{
    QFile rc(home + QStringLiteral("/.asoundrc"));
    if (!rc.open(QIODevice::WriteOnly) || rc.write("pcm.!default { type null }\n") < 0)
        return false;
    rc.close();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("PULSE_SERVER", "unix:/nonexistent/velnor-test-pulse");
    return true;
}

} // namespace velnor::test
