#pragma once
// Reading HTML output as a browser would: through the HTML5 parser Debian packages for python3.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace velnor::test {

// Debian's interpreter carries the packaged HTML5 parser; another python3 on the path may not.
// Looked up once per process: every row of the HTML tests asks. Empty when none has it.
inline QString pythonWithHtml5lib()
{
    static const QString found = [] {
        for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
            if (candidate.isEmpty() || !QFileInfo::exists(candidate))
                continue;
            QProcess process;
            process.start(candidate, {"-c", "import html5lib"});
            if (process.waitForFinished(30000) && process.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

} // namespace velnor::test
