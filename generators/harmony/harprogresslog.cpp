// The chord-progression generator's progress log.
#include "generators/harmony/harprogresslog.h"

#include "core/programsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

THar_ProgressLog::THar_ProgressLog() = default;

THar_ProgressLog::~THar_ProgressLog()
{
    closeFile();
}

void THar_ProgressLog::write(const QString &line)
{
    // A disabled log drops the line for every sink, the open file included.
    if (!enabled)
        return;
    if (keepLines)
        lines << line;
    if (textEdit)
        textEdit->appendPlainText(line);
    if (file.isOpen()) {
        // Each line is flushed at once so the file stays current while the generator runs; Text
        // mode writes the newline in the platform's form.
        file.write(line.toUtf8());
        file.write("\n", 1);
        file.flush();
    }
}

bool THar_ProgressLog::openFile(const QString &fileName, bool append)
{
    closeFile();
    const QString name = fileName.isEmpty() ? defaultFileName() : fileName;
    QString path = name;
    if (QFileInfo(name).isRelative()) {
        const QString folder = TProgramSettings::userDataFolder();
        // The folder is created first so a fresh data folder does not make the open fail.
        QDir().mkpath(folder);
        path = QDir(folder).filePath(name);
    }
    file.setFileName(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
    // Without an existing file Append is never used and the new file is truncated.
    mode |= append && file.exists() ? QIODevice::Append : QIODevice::Truncate;
    return file.open(mode);
}

void THar_ProgressLog::closeFile()
{
    if (file.isOpen())
        file.close();
}
