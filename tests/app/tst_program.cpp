// The running program: Ctrl+C and kill end it cleanly (the event loop ends, the databases close), so
// does the loss of its display, and its engine keeps its lock table in a folder of the user's alone.
// Every wait is for the program's own output or end; the bounds only stop a program that hangs, and
// are wide enough for a machine under heavy load (the start-up goes on loading after the database is
// open, and a signal takes effect once the event loop runs again).
#include "support/processusage.h"
#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

// Starts the program on its own home folders; waits until its database is open.
class RunningProgram
{
public:
    explicit RunningProgram(const QProcessEnvironment &extra = QProcessEnvironment())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        QDir().mkpath(m_home.filePath("runtime"));
        ::chmod(QFile::encodeName(m_home.filePath("runtime")).constData(), 0700);
        env.remove("FIREBIRD_LOCK");
        env.insert("QT_LOGGING_RULES", "velnor.startup.info=true");
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VELNOR_PROGRAM_PATH), QStringList());
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool waitForOutput(const QByteArray &text, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_output.contains(text)) {
            if (m_process.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs)
                return false;
            m_process.waitForReadyRead(200);
            m_output += m_process.readAll();
        }
        return true;
    }
    // Bound on a wait for the end: a program that hangs never ends.
    static constexpr int endBoundMs = 120000;
    // Waits for the end; the milliseconds it took, -1 when it did not end in time.
    qint64 waitForEnd(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        if (!m_process.waitForFinished(timeoutMs))
            return -1;
        m_output += m_process.readAll();
        return clock.elapsed();
    }

    QProcess &process() { return m_process; }
    QByteArray output() const { return m_output; }
    QString runtimeFolder() const { return m_home.filePath("runtime"); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
};

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void quitsCleanlyOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << int(SIGINT);
        QTest::newRow("kill") << int(SIGTERM);
    }
    void quitsCleanlyOnSignal()
    {
        QFETCH(int, signal);
        RunningProgram program;
        QVERIFY2(program.waitForOutput("local database open", 120000), program.output().constData());
        // The engine's lock table went to the user's private runtime folder.
        QCOMPARE(modeOf(program.runtimeFolder() + "/velnor-firebird"), 0700);
        ::kill(pid_t(program.process().processId()), signal);
        QVERIFY2(program.waitForEnd(RunningProgram::endBoundMs) >= 0, program.output().constData());
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(program.output().contains("databases closed on signal " + QByteArray::number(signal)),
                 program.output().constData());
    }

    // At rest on its home page the program uses no processor, its synthesizer open on a sound card
    // that plays into nothing (where the synthesizer's driver thread, left running, takes a core) and
    // its sound font loaded.
    void restsOnItsHomePage()
    {
        QTemporaryDir soundHome;
        QFile rc(soundHome.filePath(".asoundrc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("pcm.!default { type null }\n");
        rc.close();
        QProcessEnvironment env;
        env.insert("HOME", soundHome.path());
        env.insert("PULSE_SERVER", "unix:/nonexistent/velnor-test-pulse");
        RunningProgram program(env);
        QVERIFY2(program.waitForOutput("main window ready", 120000), program.output().constData());
        const qint64 pid = program.process().processId();
        const double before = velnor::test::processorSeconds(pid);
        QTest::qWait(5000);
        const double used = velnor::test::processorSeconds(pid) - before;
        // A thread left spinning would use the whole 5 s; the bound leaves room for a loaded machine.
        QVERIFY2(used >= 0 && used < 0.5, qPrintable(QString("%1 s of processor time in 5 s at rest").arg(used)));
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(program.waitForEnd(RunningProgram::endBoundMs) >= 0);
    }

    // The database engine's first attach, which loads the engine and looks for its ICU libraries under
    // some 240 names the loader mostly does not find, runs on a thread of its own from the program's
    // entry and is joined before the start-up's own connection. A first start has none: the database
    // file is yet to be copied, and the start-up's own attach is the first.
    void warmsTheEngineBeforeConnecting()
    {
        QTemporaryDir shared;
        QProcessEnvironment env;
        env.insert("XDG_DATA_HOME", shared.filePath("data"));
        env.insert("XDG_CONFIG_HOME", shared.filePath("config"));
        const QRegularExpression joined("engine warm-up joined: waited \\d+ ms, it took \\d+ ms\n");
        for (const bool firstStart : {true, false}) {
            RunningProgram program(env);
            QVERIFY2(program.waitForOutput("local database open", 120000), program.output().constData());
            const QString output = QString::fromLocal8Bit(program.output());
            QCOMPARE(output.contains("step Extracting database"), firstStart);
            const QRegularExpressionMatch match = joined.match(output);
            QVERIFY2(match.hasMatch() != firstStart, qPrintable(output));
            if (!firstStart)
                QVERIFY2(match.capturedStart() < output.indexOf("step Connecting to local database"), qPrintable(output));
            ::kill(pid_t(program.process().processId()), SIGTERM);
            QVERIFY(program.waitForEnd(RunningProgram::endBoundMs) >= 0);
        }
    }

    // A second start on the same user's data hands its arguments (a launch URL) to the running
    // program and ends, instead of failing on the database file the first one holds.
    void secondStartHandsOver()
    {
        RunningProgram program;
        QVERIFY2(program.waitForOutput("local database open", 120000), program.output().constData());
        QProcess second;
        second.setProcessEnvironment(program.process().processEnvironment());
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(VELNOR_PROGRAM_PATH), {"theorant://launch?token=abc"});
        const bool ended = second.waitForFinished(RunningProgram::endBoundMs);
        const QByteArray output = second.readAll();
        QVERIFY2(ended, (output + "\n--- the running program:\n" + program.output()).constData());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("already running: arguments handed over"), output.constData());
        QVERIFY2(program.waitForOutput("another start handed over 2 arguments", RunningProgram::endBoundMs),
                 program.output().constData());
        ::kill(pid_t(program.process().processId()), SIGTERM);
        QVERIFY(program.waitForEnd(RunningProgram::endBoundMs) >= 0);
    }

    // The display goes away: the program ends (the engine is shut down before the exit handlers run,
    // which would otherwise wait on it for ever).
    void endsWhenTheDisplayGoes()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        QProcess server;
        // -displayfd 1 writes the display number the server chose once it accepts connections.
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted(30000));
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && clock.elapsed() < 20000 && server.state() == QProcess::Running) {
            server.waitForReadyRead(200);
            number += server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            QSKIP("Xvfb did not start");
        QProcessEnvironment env;
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        RunningProgram program(env);
        QVERIFY2(program.waitForOutput("local database open", 120000), program.output().constData());
        server.terminate();
        server.waitForFinished(30000);
        QVERIFY2(program.waitForEnd(RunningProgram::endBoundMs) >= 0, program.output().constData());
    }
};

VELNOR_TEST_CLASS(ProgramTest);
#include "tst_program.moc"
