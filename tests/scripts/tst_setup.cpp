// The set-up on a fresh machine: the music font is a pinned package, checked before it is installed;
// the package check asks dpkg once; the build installs the font and packs the database only when
// something changed.
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The lowercase hex SHA-256 that the font file must match, compared with the toHex output of
// sha256Of.
const QByteArray kPinnedSha256 = "dca2d90c88437a701b1c2e71fa54e76f9fa41d7deee935d74dc871ea66ecfdd2";

// Streams the file into the hash; an unreadable or missing file yields an empty array, which never
// equals the pinned value.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Creates missing parent folders first and returns false if the file cannot be opened or is
// written short. The executable bits are added after closing, so scripts written into bin can be
// run through PATH.
bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

// The pinned font, as the build installed it (or as the set-up fetched it).
QString pinnedFontFile()
{
    // The installed share folder is tried before the source-tree copy, and a file counts only if
    // its hash matches, so an altered copy is passed over; an empty result makes the tests skip.
    for (const QString &path : {qEnvironmentVariable("VELNOR_SHARE_DIR") + "/fonts/Bravura.otf",
                                QStringLiteral(VELNOR_SOURCE_DIR "/../shared/fonts/Bravura.otf")})
        if (sha256Of(path) == kPinnedSha256)
            return path;
    return QString();
}

struct Run
{
    // Stays -1 when the script times out or ends abnormally, so no check for exit code 0 can pass
    // by accident.
    int exitCode = -1;
    QByteArray output;
};

Run runScript(const QString &script, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The script runs through bash, so it need not be executable; merged channels put its error
    // messages into output, where the tests look for them.
    process.start("bash", {QStringLiteral(VELNOR_SOURCE_DIR "/scripts/") + script});
    Run run;
    // If the script never starts or does not finish within 60 seconds, the run comes back with
    // exit code -1 and empty output.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

} // namespace

class SetupScriptsTest : public QObject
{
    Q_OBJECT
private slots:
    // A stand-in npm packs a package folder made here; the script installs only the pinned font.
    void fontFetch_data()
    {
        QTest::addColumn<QString>("npm");        // "good", "other font", "fails"
        QTest::addColumn<QString>("fallback");   // "none", "pinned", "other font"
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message");
        QTest::newRow("pinned package") << "good" << "none" << true << "installed in";
        // A package with the wrong checksum fails even though a pinned local copy exists; in these
        // rows the fallback is used just when the fetch itself fails.
        QTest::newRow("wrong checksum") << "other font" << "pinned" << false << "not the pinned";
        QTest::newRow("fetch fails, no copy") << "fails" << "none" << false << "could not be fetched";
        QTest::newRow("fetch fails, pinned copy") << "fails" << "pinned" << true << "local copy";
        QTest::newRow("fetch fails, other copy") << "fails" << "other font" << false << "could not be fetched";
    }
    void fontFetch()
    {
        QFETCH(QString, npm);
        QFETCH(QString, fallback);
        QFETCH(bool, installed);
        QFETCH(QString, message);
        const QString pinned = pinnedFontFile();
        if (pinned.isEmpty())
            QSKIP("no copy of the pinned font on this machine");
        QFile pinnedFile(pinned);
        QVERIFY(pinnedFile.open(QIODevice::ReadOnly));
        const QByteArray font = pinnedFile.readAll();
        // The extra bytes change the hash, giving a font that fails the check.
        const QByteArray otherFont = font + "tampered";

        QTemporaryDir dir;
        // The package as npm packs it: a tarball of package/..., its name on the last line of output.
        const QString package = dir.filePath("pkg/package");
        // Inside the package the font is bravura.otf beside metadata.json and LICENSE.txt; the
        // fallback folder below uses other names.
        QVERIFY(writeFile(package + "/bravura.otf", npm == "other font" ? otherFont : font));
        QVERIFY(writeFile(package + "/metadata.json", "{\"fontName\": \"Bravura\"}"));
        QVERIFY(writeFile(package + "/LICENSE.txt", "SIL Open Font License 1.1"));
        // -C makes the archive entries start with package/, the layout that npm pack produces.
        QCOMPARE(QProcess::execute("tar", {"-czf", dir.filePath("pkg.tgz"), "-C", dir.filePath("pkg"), "package"}), 0);
        // The failing npm prints an error to stderr and exits 1; the other copies the tarball into
        // its current folder and prints the file name as the last line, as npm pack does.
        const QByteArray fakeNpm = npm == "fails"
                                       ? QByteArray("#!/bin/sh\necho 'npm ERR! network unreachable' >&2\nexit 1\n")
                                       : "#!/bin/sh\ncp '" + QFile::encodeName(dir.filePath("pkg.tgz"))
                                             + "' ./vexflow-fonts-bravura-1.0.2.tgz\necho vexflow-fonts-bravura-1.0.2.tgz\n";
        QVERIFY(writeFile(dir.filePath("bin/npm"), fakeNpm, true));
        const QString copy = dir.filePath("shared");
        QDir().mkpath(copy);
        if (fallback != "none") {
            QVERIFY(writeFile(copy + "/Bravura.otf", fallback == "pinned" ? font : otherFont));
            QVERIFY(writeFile(copy + "/bravura_metadata.json", "{}"));
            QVERIFY(writeFile(copy + "/OFL.txt", "SIL Open Font License 1.1"));
        }

        const QString target = dir.filePath("cache/bravura");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Prepending bin puts the scripts written there ahead of the system's own on PATH.
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("VELNOR_FONT_DIR", target);
        env.insert("VELNOR_FONT_FALLBACK", copy);
        const Run run = runScript("fetch-font.sh", env);
        // On failure the whole script output is printed.
        QVERIFY2(run.output.contains(message.toUtf8()), run.output.constData());
        QCOMPARE(run.exitCode == 0, installed);
        QCOMPARE(QFileInfo::exists(target + "/Bravura.otf"), installed);
        if (installed) {
            // Whatever source was used, the file that lands in the target must be the pinned font.
            QCOMPARE(sha256Of(target + "/Bravura.otf"), kPinnedSha256);
            QVERIFY(QFileInfo::exists(target + "/metadata.json"));
            QVERIFY(QFileInfo::exists(target + "/LICENSE.txt"));
            // Installed once, it is left alone: npm is not asked again.
            QVERIFY(writeFile(dir.filePath("bin/npm"), "#!/bin/sh\nexit 1\n", true));
            const Run again = runScript("fetch-font.sh", env);
            QCOMPARE(again.exitCode, 0);
            QVERIFY(again.output.isEmpty());
        }
    }

    // Every package is checked in one dpkg-query call; nothing is installed when all are there.
    void packageCheckAsksOnce()
    {
        const QString pinned = pinnedFontFile();
        if (pinned.isEmpty())
            QSKIP("no copy of the pinned font on this machine");
        QTemporaryDir dir;
        const QString log = dir.filePath("calls.log");
        // Each dpkg-query call appends one line to the log and reports every non-option argument
        // as installed, so no package looks missing.
        QVERIFY(writeFile(dir.filePath("bin/dpkg-query"),
                          "#!/bin/sh\necho dpkg-query >> '" + QFile::encodeName(log) + "'\n"
                          "for a in \"$@\"; do case \"$a\" in -*) ;; *) echo \"$a install ok installed\";; esac; done\n",
                          true));
        // apt-get and sudo log their name and fail, so any install attempt would show in the log
        // and break the run.
        for (const char *tool : {"apt-get", "sudo"})
            QVERIFY(writeFile(dir.filePath(QStringLiteral("bin/") + tool),
                              "#!/bin/sh\necho " + QByteArray(tool) + " >> '" + QFile::encodeName(log) + "'\nexit 1\n", true));
        // The font is already fetched.
        const QString fonts = dir.filePath("fonts");
        QVERIFY(QDir().mkpath(fonts));
        QVERIFY(QFile::copy(pinned, fonts + "/Bravura.otf"));
        QVERIFY(writeFile(fonts + "/metadata.json", "{}"));
        QVERIFY(writeFile(fonts + "/LICENSE.txt", "OFL"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("VELNOR_FONT_DIR", fonts);
        const Run run = runScript("install-deps.sh", env);
        QVERIFY2(run.exitCode == 0, run.output.constData());
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // Exactly one dpkg-query line is expected, and nothing from apt-get or sudo.
        QCOMPARE(calls.readAll(), QByteArray("dpkg-query\n"));
    }

    // Another package manager holding apt's locks is waited for (a bounded time); any other failure
    // of apt-get ends the set-up at once.
    void aptLockIsWaitedFor_data()
    {
        QTest::addColumn<int>("busyCalls");      // calls of apt-get that find the lock held
        QTest::addColumn<QByteArray>("error");   // what apt-get says when it fails
        QTest::addColumn<int>("waitSeconds");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("calls");          // -1: not counted
        const QByteArray lock = "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)";
        // Two calls hit the lock, then two succeed, the last being the install, for four calls in
        // all.
        QTest::newRow("lock released after two tries") << 2 << lock << 600 << true << 4;
        // With a one-second limit the lock never clears; the number of calls depends on timing, so
        // it is not checked.
        QTest::newRow("lock held past the limit") << 1000 << lock << 1 << false << -1;
        // An error that is not about the lock stops after the first call, despite the 600-second
        // limit.
        QTest::newRow("another failure ends at once") << 1000 << QByteArray("E: Unable to locate package sox") << 600
                                                     << false << 1;
    }
    void aptLockIsWaitedFor()
    {
        QFETCH(int, busyCalls);
        QFETCH(QByteArray, error);
        QFETCH(int, waitSeconds);
        QFETCH(bool, succeeds);
        QFETCH(int, calls);
        const QString pinned = pinnedFontFile();
        if (pinned.isEmpty())
            QSKIP("no copy of the pinned font on this machine");
        QTemporaryDir dir;
        const QByteArray log = QFile::encodeName(dir.filePath("apt.log"));
        // One package is missing, so apt-get runs.
        QVERIFY(writeFile(dir.filePath("bin/dpkg-query"),
                          "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -*|sox) ;; *) echo \"$a install ok installed\";; "
                          "esac; done\n",
                          true));
        // sudo runs its arguments directly, so apt-get is reached without privileges.
        QVERIFY(writeFile(dir.filePath("bin/sudo"), "#!/bin/sh\nexec \"$@\"\n", true));
        // apt-get logs its arguments and then counts the log's lines: while the count is at most
        // busyCalls it prints the error and exits 100, and after that it exits 0; with busyCalls 2
        // the first two calls fail and the third succeeds.
        QVERIFY(writeFile(dir.filePath("bin/apt-get"),
                          "#!/bin/sh\necho \"$*\" >> '" + log + "'\n"
                          "n=$(wc -l < '" + log + "')\n"
                          "if [ \"$n\" -le " + QByteArray::number(busyCalls) + " ]; then echo '" + error
                              + "' >&2; exit 100; fi\nexit 0\n",
                          true));
        const QString fonts = dir.filePath("fonts");
        QVERIFY(QDir().mkpath(fonts));
        QVERIFY(QFile::copy(pinned, fonts + "/Bravura.otf"));
        QVERIFY(writeFile(fonts + "/metadata.json", "{}"));
        QVERIFY(writeFile(fonts + "/LICENSE.txt", "OFL"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("VELNOR_FONT_DIR", fonts);
        // APT_LOCK_WAIT bounds the wait in seconds, and the 0.2-second pause keeps the retries
        // fast.
        env.insert("APT_LOCK_WAIT", QString::number(waitSeconds));
        env.insert("APT_LOCK_RETRY_PAUSE", "0.2");
        const Run run = runScript("install-deps.sh", env);
        QVERIFY2((run.exitCode == 0) == succeeds, run.output.constData());
        // The error that apt-get printed reaches the merged output in every row, even when a later
        // call succeeds.
        QVERIFY2(run.output.contains(error), run.output.constData());
        QFile file(QFile::decodeName(log));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // trimmed drops the final newline, so split yields no empty last entry.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        if (calls >= 0)
            QCOMPARE(lines.size(), calls);
        // apt itself waits for dpkg's lock, within what is left of the limit.
        for (const QByteArray &line : lines)
            QVERIFY2(line.startsWith("-o DPkg::Lock::Timeout="), line.constData());
        if (succeeds) {
            QVERIFY(lines.last().contains("install -y"));
            // Only the first row gets here, and its two lock failures must have been reported as
            // waiting.
            QVERIFY(run.output.contains("waiting"));
        }
    }

    // The program's start configures its build folder only the first time; later starts only build.
    void runConfiguresOnce()
    {
        const QString pinned = pinnedFontFile();
        if (pinned.isEmpty())
            QSKIP("no copy of the pinned font on this machine");
        QTemporaryDir dir;
        const QByteArray log = QFile::encodeName(dir.filePath("cmake.log"));
        // Every package is reported installed, so no package step should need apt-get.
        QVERIFY(writeFile(dir.filePath("bin/dpkg-query"),
                          "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -*) ;; *) echo \"$a install ok installed\";; "
                          "esac; done\n",
                          true));
        // A stand-in cmake: configuring writes build.ninja; building writes the program.
        const QString build = dir.filePath("build");
        // Only the first argument is logged, which is all the final comparison needs; the program
        // it writes just prints started.
        QVERIFY(writeFile(dir.filePath("bin/cmake"),
                          "#!/bin/sh\necho \"$1\" >> '" + log + "'\n"
                          "b='" + QFile::encodeName(build) + "'\n"
                          "if [ \"$1\" = -S ]; then mkdir -p \"$b\" && touch \"$b/build.ninja\"; "
                          "else mkdir -p \"$b/bin\" && printf '#!/bin/sh\\necho started\\n' > \"$b/bin/theorant\" "
                          "&& chmod +x \"$b/bin/theorant\"; fi\n",
                          true));
        const QString fonts = dir.filePath("fonts");
        QVERIFY(QDir().mkpath(fonts));
        QVERIFY(QFile::copy(pinned, fonts + "/Bravura.otf"));
        QVERIFY(writeFile(fonts + "/metadata.json", "{}"));
        QVERIFY(writeFile(fonts + "/LICENSE.txt", "OFL"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("VELNOR_FONT_DIR", fonts);
        // BUILD_DIR points run.sh at the folder that this cmake script fills.
        env.insert("BUILD_DIR", build);
        // The first start finds no build.ninja and configures; the second finds it.
        for (int start = 0; start < 2; ++start) {
            const Run run = runScript("run.sh", env);
            QVERIFY2(run.exitCode == 0, run.output.constData());
            QVERIFY(run.output.contains("started"));
        }
        QFile file(QFile::decodeName(log));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One configure, then a build on each start.
        QCOMPARE(file.readAll(), QByteArray("-S\n--build\n--build\n"));
    }

    // The scripts show configure's output (its warnings among it).
    void configureOutputShown()
    {
        // Only lines whose trimmed text starts with cmake -S are checked, and none of them may
        // send output to /dev/null.
        for (const char *script : {"test.sh", "run.sh"}) {
            QFile file(QStringLiteral(VELNOR_SOURCE_DIR "/scripts/") + script);
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.trimmed().startsWith("cmake -S"))
                    QVERIFY2(!line.contains("/dev/null"), line.constData());
        }
    }
};
VELNOR_TEST_CLASS(SetupScriptsTest);

class BuildTreeTest : public QObject
{
    Q_OBJECT
private slots:
    // The build installs the pinned font with its metadata and licence beside the program.
    void musicFontInstalled()
    {
        const QString fonts = qEnvironmentVariable("VELNOR_SHARE_DIR") + "/fonts";
        QCOMPARE(sha256Of(fonts + "/Bravura.otf"), kPinnedSha256);
        // QFileInfo::size is 0 for a missing file, so a size above 0 also proves the file exists.
        QVERIFY(QFileInfo(fonts + "/metadata.json").size() > 0);
        QVERIFY(QFileInfo(fonts + "/LICENSE.txt").size() > 0);
    }

    // Configuring again without a change leaves the database resource's inputs as they were, so the
    // next build packs nothing.
    void configureKeepsTheDatabaseResource()
    {
        const QString qrc = QStringLiteral(VELNOR_BINARY_DIR "/resources/database/db/database.qrc");
        const QString font = qEnvironmentVariable("VELNOR_SHARE_DIR") + "/fonts/Bravura.otf";
        QVERIFY(QFileInfo::exists(qrc));
        const QDateTime qrcBefore = QFileInfo(qrc).lastModified();
        const QDateTime fontBefore = QFileInfo(font).lastModified();
        // File time stamps can have one-second resolution, so a rewrite within the same second
        // could keep the old stamp; waiting 1.1 seconds rules that out.
        QTest::qWait(1100);  // a rewrite would show in a later time stamp
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        // Configures the existing build folder again from the same source, allowing up to five
        // minutes.
        cmake.start(QStringLiteral(VELNOR_CMAKE), {"-S", VELNOR_SOURCE_DIR, "-B", VELNOR_BINARY_DIR});
        QVERIFY(cmake.waitForFinished(300000));
        QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());
        QCOMPARE(QFileInfo(qrc).lastModified(), qrcBefore);
        // An invalid stamp means the font file was missing before, and then there is nothing to
        // compare.
        if (fontBefore.isValid())
            QCOMPARE(QFileInfo(font).lastModified(), fontBefore);
    }
};
VELNOR_TEST_CLASS(BuildTreeTest);

#include "tst_setup.moc"
