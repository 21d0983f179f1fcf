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

const QByteArray kPinnedSha256 = "dca2d90c88437a701b1c2e71fa54e76f9fa41d7deee935d74dc871ea66ecfdd2";

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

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
    for (const QString &path : {qEnvironmentVariable("VELNOR_SHARE_DIR") + "/fonts/Bravura.otf",
                                QStringLiteral(VELNOR_SOURCE_DIR "/../shared/fonts/Bravura.otf")})
        if (sha256Of(path) == kPinnedSha256)
            return path;
    return QString();
}

struct Run
{
    int exitCode = -1;
    QByteArray output;
};

Run runScript(const QString &script, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("bash", {QStringLiteral(VELNOR_SOURCE_DIR "/scripts/") + script});
    Run run;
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
        const QByteArray otherFont = font + "tampered";

        QTemporaryDir dir;
        // The package as npm packs it: a tarball of package/..., its name on the last line of output.
        const QString package = dir.filePath("pkg/package");
        QVERIFY(writeFile(package + "/bravura.otf", npm == "other font" ? otherFont : font));
        QVERIFY(writeFile(package + "/metadata.json", "{\"fontName\": \"Bravura\"}"));
        QVERIFY(writeFile(package + "/LICENSE.txt", "SIL Open Font License 1.1"));
        QCOMPARE(QProcess::execute("tar", {"-czf", dir.filePath("pkg.tgz"), "-C", dir.filePath("pkg"), "package"}), 0);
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
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("VELNOR_FONT_DIR", target);
        env.insert("VELNOR_FONT_FALLBACK", copy);
        const Run run = runScript("fetch-font.sh", env);
        QVERIFY2(run.output.contains(message.toUtf8()), run.output.constData());
        QCOMPARE(run.exitCode == 0, installed);
        QCOMPARE(QFileInfo::exists(target + "/Bravura.otf"), installed);
        if (installed) {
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
        QVERIFY(writeFile(dir.filePath("bin/dpkg-query"),
                          "#!/bin/sh\necho dpkg-query >> '" + QFile::encodeName(log) + "'\n"
                          "for a in \"$@\"; do case \"$a\" in -*) ;; *) echo \"$a install ok installed\";; esac; done\n",
                          true));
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
        QCOMPARE(calls.readAll(), QByteArray("dpkg-query\n"));
    }

    // The scripts show configure's output (its warnings among it).
    void configureOutputShown()
    {
        for (const char *script : {"test.sh", "run.sh"}) {
            QFile file(QStringLiteral(VELNOR_SOURCE_DIR "/scripts/") + script);
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("cmake -S"))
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
        QTest::qWait(1100);  // a rewrite would show in a later time stamp
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(VELNOR_CMAKE), {"-S", VELNOR_SOURCE_DIR, "-B", VELNOR_BINARY_DIR});
        QVERIFY(cmake.waitForFinished(300000));
        QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());
        QCOMPARE(QFileInfo(qrc).lastModified(), qrcBefore);
        if (fontBefore.isValid())
            QCOMPARE(QFileInfo(font).lastModified(), fontBefore);
    }
};
VELNOR_TEST_CLASS(BuildTreeTest);

#include "tst_setup.moc"
