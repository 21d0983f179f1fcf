#pragma once
// Reading HTML output as a browser would: through the HTML5 parser Debian packages for python3.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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

// A script that reads the file named by sys.argv[1] and prints one JSON document, run file after file
// in one python process that stays: starting python and importing html5lib cost more than most
// parses. Each file is read by the script afresh (its own globals), as a process of its own would.
class Html5libRunner
{
public:
    explicit Html5libRunner(const char *script) : m_script(QString::fromUtf8(script)) {}
    ~Html5libRunner()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    Html5libRunner(const Html5libRunner &) = delete;
    Html5libRunner &operator=(const Html5libRunner &) = delete;

    // The script's document for the file; empty when python is missing, the script failed or no
    // answer came within `timeoutMs`.
    QJsonObject run(const QString &file, int timeoutMs = 120000)
    {
        if (m_process.state() == QProcess::NotRunning) {
            const QString python = pythonWithHtml5lib();
            if (python.isEmpty())
                return QJsonObject();
            m_process.start(python, {QStringLiteral("-c"), QString::fromUtf8(kDriver), m_script});
            if (!m_process.waitForStarted(30000))
                return QJsonObject();
        }
        m_process.write(file.toUtf8() + '\n');
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())) || deadline.hasExpired()) {
                if (m_process.canReadLine())
                    break;
                m_process.kill();
                m_process.waitForFinished(10000);
                return QJsonObject();
            }
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

private:
    // Reads a file name a line, runs the script on it and writes what it printed as one line (an
    // empty one when it failed).
    static constexpr const char *kDriver = R"(
import io, sys
script = compile(sys.argv[1], '<script>', 'exec')
answer = sys.stdout
for line in sys.stdin:
    sys.argv = ['-c', line.rstrip('\n')]
    sys.stdout = io.StringIO()
    try:
        exec(script, {'__name__': '__main__'})
        out = sys.stdout.getvalue()
    except Exception:
        out = ''
    sys.stdout = answer
    answer.write(out.replace('\n', ' ') + '\n')
    answer.flush()
)";

    QString m_script;
    QProcess m_process;
};

} // namespace velnor::test
