#pragma once
// The chord-progression generator's progress log: a line sink its caller creates, switches on and
// gives a detail level. Lines are kept for the caller, mirrored into a text view when one is set and
// written to the log's own file while that file is open. Each log owns its file, so two generators
// with two logs never write into each other's file.
#include <QFile>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

class THar_ProgressLog
{
public:
    THar_ProgressLog();
    ~THar_ProgressLog();
    THar_ProgressLog(const THar_ProgressLog &) = delete;
    THar_ProgressLog &operator=(const THar_ProgressLog &) = delete;

    // The file name used when openFile is given none.
    static QString defaultFileName() { return QStringLiteral("harmony_progress.log"); }

    // Nothing while disabled; otherwise the line goes to `lines` (when kept), the text view and the
    // open file.
    void write(const QString &line);
    // Lines written when tracing need `traceFramework` as well.
    bool isTracing() const { return enabled && traceFramework; }
    bool atLevel(int n) const { return enabled && level >= n; }
    bool atExactLevel(int n) const { return enabled && level == n; }

    // Opens the log file for writing: an empty name means "harmony_progress.log", and a relative name
    // lies in the program's data folder. Appends when `append` is set and the file exists, truncates
    // otherwise. An open file is closed first. False when it cannot be opened; the other sinks go on.
    bool openFile(const QString &fileName, bool append);
    void closeFile();
    bool isFileOpen() const { return file.isOpen(); }
    QString filePath() const { return file.fileName(); }

    bool enabled = false;
    bool traceFramework = false;
    bool keepLines = true;
    QStringList lines;
    QPlainTextEdit *textEdit = nullptr;
    int level = 0;

private:
    QFile file;
};
