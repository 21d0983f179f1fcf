// Downloads, the update check and the content update against loopback HTTP(S) servers: the
// download's outcomes, the version comparison and the check form's outcomes, and content updates
// built at test time, verified and applied to a real database.
#include "app/checkupdate.h"
#include "app/contentupdate.h"
#include "app/smallfiledownload.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "database/database.h"
#include "database/versionsfile.h"
#include "support/httpserver.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using velnor::test::HttpResponse;
using velnor::test::HttpServer;
using velnor::test::TestDatabase;

namespace shellupdates_test {
// Builds a versions document for the fetch and content-update code: program id 2 matches the app
// number set in initTestCase, db_version is fixed at 114, and the caller supplies the current
// version, the content range attributes and any extra elements.
QString document(const QString &current, const QString &contentRange, const QString &extra = QString())
{
    // The %2 slot sits inside the db_version tag, so contentRange must be attribute text such as
    // content="2" content_upg_max="5". The %3 slot follows that tag, so extra text, such as
    // content_version entries, becomes sibling elements inside program_info.
    return QString("<program_info><program id=\"2\"><current_version>%1</current_version>"
                   "<url_update_mac>https://example.invalid/u</url_update_mac></program>"
                   "<db_version version=\"114\" %2/>%3</program_info>")
        .arg(current, contentRange, extra);
}

// A content-update package for one version: raises the database's content version to it, or to
// `leavesAt` when that is not negative.
QByteArray contentPackage(int version, QString *error, int leavesAt = -1)
{
    // QTemporaryDir deletes its files when it goes out of scope, so the compiled package is read
    // into memory before returning, and the returned bytes are all that remain.
    QTemporaryDir dir;
    // For version 42 the folder is content_42/upgrade_content/42. The qrc lists the files under
    // this same path, so it is also their path inside the compiled resource.
    const QString folder = QString("content_%1/upgrade_content/%1").arg(version);
    QDir().mkpath(dir.filePath(folder));
    // Creates one file under the package folder with the given bytes, and reports true only if the
    // file opened and every byte was written.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(folder + "/" + name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // The task list names a single SQL resource, v.sql, which is written next to it in the same
    // folder.
    write("tasks.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tasks><sql resource=\"v.sql\"/></tasks>");
    // Sets the content version to `version`, or to `leavesAt` when that is given. For example,
    // contentPackage(42, &e, 41) writes "= 41", which produces a package that leaves the database
    // one short of its own version.
    write("v.sql",
          QString("UPDATE G_VERSION SET CONTENT_VERSION_NUM = %1;\nCOMMIT;\n").arg(leavesAt < 0 ? version : leavesAt).toUtf8());
    QFile qrc(dir.filePath("p.qrc"));
    qrc.open(QIODevice::WriteOnly);
    // The qresource uses prefix "/" and lists both files by their folder-relative paths, and rcc
    // resolves those paths against its working directory.
    qrc.write(QString("<RCC><qresource prefix=\"/\"><file>%1/tasks.xml</file><file>%1/v.sql</file></qresource></RCC>")
                  .arg(folder)
                  .toUtf8());
    qrc.close();
    QProcess rcc;
    // Runs rcc from Qt's binaries directory inside the temp dir, so the relative names p.qrc and
    // the listed files resolve there. "-binary" writes a standalone resource file rather than C++
    // source.
    rcc.setWorkingDirectory(dir.path());
    rcc.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
              {"-binary", "p.qrc", "-o", dir.filePath("p.rcc")});
    // Waits up to 30 seconds. A timeout or a nonzero exit puts rcc's stderr into *error and
    // returns an empty array, which callers test with isEmpty().
    if (!rcc.waitForFinished(30000) || rcc.exitCode() != 0) {
        *error = "rcc failed: " + QString::fromLocal8Bit(rcc.readAllStandardError());
        return QByteArray();
    }
    QFile out(dir.filePath("p.rcc"));
    out.open(QIODevice::ReadOnly);
    return out.readAll();
}
} // namespace shellupdates_test
using namespace shellupdates_test;

// Each slot runs the download, version check or content update against an HttpServer on loopback.
// Settings and versions data are process-wide singletons, so several tests set or restore them
// explicitly.
class ShellUpdatesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // App number 2 matches the program id="2" that document() writes, and cloud database mode
        // is turned off for every test in the class.
        TProgramSettings::instance()->setAppNum(2);
        TProgramSettings::instance()->databaseCloud = false;
    }

    // The columns are the HTTP status served, the body, the expected result code (0 on success and
    // 16 on each failure row) and the exact message expected.
    void downloadOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // In the "empty" row, a 200 status with no body still fails, so success needs both an
        // accepted status and a non-empty body.
        QTest::newRow("ok") << 200 << QByteArray("<x/>") << 0 << "";
        QTest::newRow("empty") << 200 << QByteArray() << 16 << "Returned information is empty.";
        QTest::newRow("not found") << 404 << QByteArray("gone") << 16
                                   << "We couldn't access the information on the server.  Error code 203.";
        QTest::newRow("no content") << 204 << QByteArray() << 16 << "Unexpected status 204 returned.";
        QTest::newRow("server error") << 500 << QByteArray("x") << 16
                                      << "We couldn't connect to the server - check your internet connection and try "
                                         "again.  Error code 401.";
    }
    // Each row serves one canned response. getFile must return true exactly when the code is 0,
    // data must hold the body only on success, and the request must carry the program's user
    // agent.
    void downloadOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, message);
        HttpServer server;
        QVERIFY(server.listen());
        server.enqueue(HttpResponse::withStatus(status, body, "text/xml"));
        TTaskResult result;
        QByteArray data;
        QCOMPARE(TGetSmallFileFromUrl::getFile(result, nullptr, "Getting", server.url("/f.xml"), data), code == 0);
        QCOMPARE(result.code, code);
        QCOMPARE(result.message, message);
        QCOMPARE(data, code == 0 ? body : QByteArray());
        QCOMPARE(server.lastRequest().header("User-Agent"), TProgramVersion::instance()->userAgent().toUtf8());
    }

    // A local file URL is read directly with no HTTP status involved. A zero-byte file still fails
    // with the same "empty" message as an empty 200 response.
    void localFilesNeedNoStatus()
    {
        QTemporaryDir dir;
        QFile full(dir.filePath("full.xml"));
        QVERIFY(full.open(QIODevice::WriteOnly) && full.write("abc") == 3);
        full.close();
        QFile empty(dir.filePath("empty.xml"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        TTaskResult result;
        QByteArray data;
        QVERIFY(TGetSmallFileFromUrl::getFile(result, nullptr, "m", QUrl::fromLocalFile(full.fileName()).toString(), data));
        QCOMPARE(data, QByteArray("abc"));
        QVERIFY(!TGetSmallFileFromUrl::getFile(result, nullptr, "m", QUrl::fromLocalFile(empty.fileName()).toString(), data));
        QCOMPARE(result.message, QString("Returned information is empty."));
    }

    void unreachableHostFails()
    {
        TTaskResult result;
        QByteArray data;
        // unusedPort gives a port with no listener, so the connection itself fails. The result is
        // the "couldn't connect" message with its own error code, not a status-based message.
        const QString url = QString("http://127.0.0.1:%1/x").arg(HttpServer::unusedPort());
        QVERIFY(!TGetSmallFileFromUrl::getFile(result, nullptr, "m", url, data));
        QCOMPARE(result.message, QString("We couldn't connect to the server - check your internet connection and try "
                                         "again.  Error code 1."));
    }

    void stalledTransferTimesOutAndCancelAborts()
    {
        // Two hanging responses are queued, one for the timeout check and one for the cancel
        // check. The limits are static and shared, so the originals are saved here and restored at
        // the end.
        HttpServer server;
        QVERIFY(server.listen());
        server.enqueue(HttpResponse::hang());
        server.enqueue(HttpResponse::hang());
        const int savedTimeout = TGetSmallFileFromUrl::transferTimeoutMs();
        const qint64 savedMaximum = TGetSmallFileFromUrl::maximumBytes();
        // A 300 ms transfer timeout makes the hanging response fail quickly, with the generic
        // connection message and code 16.
        TGetSmallFileFromUrl::setLimits(300, savedMaximum);
        TTaskResult result;
        QByteArray data;
        QVERIFY(!TGetSmallFileFromUrl::getFile(result, nullptr, "m", server.url("/slow"), data));
        QCOMPARE(result.code, 16);
        QVERIFY(result.message.startsWith("We couldn't connect to the server"));

        // Cancel during the transfer ends it at once, cancelled.
        TGetSmallFileFromUrl::setLimits(60000, savedMaximum);
        TGetSmallFileFromUrl downloader(nullptr, "m");
        QTimer::singleShot(100, &downloader, &TGetSmallFileFromUrl::get_cancelled);
        downloader.download(server.url("/slow"));
        // Code 1 marks a cancellation and is distinct from the failure code 16 seen above. No
        // partial data is kept.
        QCOMPARE(downloader.result().code, 1);
        QVERIFY(downloader.data().isEmpty());

        // A body above the limit is refused.
        TGetSmallFileFromUrl::setLimits(savedTimeout, 10);
        server.enqueue(HttpResponse::ok(QByteArray(100, 'x')));
        QVERIFY(!TGetSmallFileFromUrl::getFile(result, nullptr, "m", server.url("/big"), data));
        QVERIFY(result.message.contains("larger than 10 bytes"));
        QVERIFY(data.isEmpty());
        TGetSmallFileFromUrl::setLimits(savedTimeout, savedMaximum);
    }

    // The columns are the installed version, the offered version, the expected order (1 when the
    // offered version is newer, -1 when older, 0 when equal or not comparable) and the comparable
    // flag.
    void versionsCompare_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("ok");
        QTest::newRow("newer build") << "5.1.0.400" << "5.1.0.412" << 1 << true;
        QTest::newRow("new major") << "5.1.0.412" << "6.0.0.500" << 1 << true;
        // An order of 1 even though the build number falls from 412 to 300 shows that parts are
        // compared left to right, so the minor version decides before the build does.
        QTest::newRow("newer minor, lower build") << "5.1.0.412" << "5.2.0.300" << 1 << true;
        QTest::newRow("older") << "5.2.0.300" << "5.1.0.412" << -1 << true;
        QTest::newRow("same") << "5.1.0.412" << "5.1.0.412" << 0 << true;
        // An offered version with only three parts, or with a non-numeric part, returns 0 and
        // clears the comparable flag.
        QTest::newRow("three parts") << "5.1.0.412" << "5.1.0" << 0 << false;
        QTest::newRow("not a number") << "5.1.0.412" << "5.1.0.x" << 0 << false;
    }
    void versionsCompare()
    {
        QFETCH(QString, installed);
        QFETCH(QString, offered);
        QFETCH(int, order);
        QFETCH(bool, ok);
        // The flag starts true so the test can see compareVersions set it false for the malformed
        // rows.
        bool comparable = true;
        QCOMPARE(TCheckUpdate::compareVersions(installed, offered, &comparable), order);
        QCOMPARE(comparable, ok);
    }

    // The columns are the installed version, the document's current_version, the db_version range
    // attributes, the local content version, the expected title and link text, and whether a
    // content update is offered.
    void checkForm_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("offersContent");
        QTest::newRow("newer") << "5.1.0.400" << "5.1.0.412" << "content=\"2\"" << 2
                               << "A newer version of Theorant is available"
                               << "Please install the update through your system's package manager." << false;
        // A local content of 3 lies inside 2..5 and below the maximum of 5, so the form offers a
        // content update under the "latest" title.
        QTest::newRow("latest, content offered") << "5.1.0.412" << "5.1.0.412" << "content=\"2\" content_upg_max=\"5\""
                                                 << 3 << "You already have the latest version of Theorant installed."
                                                 << "" << true;
        // With no content_upg_max and local content equal to content 3, nothing is offered. An
        // installed version newer than current_version also gets the "latest" title.
        QTest::newRow("latest, no content") << "5.1.0.412" << "5.1.0.400" << "content=\"3\"" << 3
                                            << "You already have the latest version of Theorant installed." << ""
                                            << false;
        // A local content of 6 lies above the maximum of 5, so the form reports a problem naming
        // the range and the database version 114 instead of offering an update.
        QTest::newRow("content outside") << "5.1.0.412" << "5.1.0.412" << "content=\"2\" content_upg_max=\"5\"" << 6
                                         << "Problem checking for updates"
                                         << "Content version 6 does not match the range of 2 to 5 for database version 114."
                                         << false;
        QTest::newRow("three parts") << "5.1.0.412" << "5.1.0" << "content=\"2\"" << 2
                                     << "Problem checking for updates" << "Invalid current_version '5.1.0'" << false;
        // A non-numeric part gives a different outcome from a three-part version: a server-problem
        // title with a contact link, instead of an "Invalid current_version" message.
        QTest::newRow("server problem") << "5.1.0.412" << "5.1.0.x" << "content=\"2\"" << 2
                                        << "There is a problem with the Theorant update server.  Please contact Velnor "
                                           "Software."
                                        << "https://www.velnorsoftware.com/contact/" << false;
    }
    // The versions document is fetched first. The installed version and local content are set
    // before the form is built, because the form reads them in its constructor. The link is
    // compared only when visible, and an empty string is expected otherwise.
    void checkForm()
    {
        QFETCH(QString, installed);
        QFETCH(QString, current);
        QFETCH(QString, range);
        QFETCH(int, content);
        QFETCH(QString, title);
        QFETCH(QString, link);
        QFETCH(bool, offersContent);
        HttpServer server;
        QVERIFY(server.listen());
        server.enqueue(HttpResponse::ok(document(current, range).toUtf8()));
        TTaskResult result;
        QVERIFY(TGetProgramVersions::fetch(result, nullptr, "Checking for updates", server.url("/support/versions.xml")));
        TCheckUpdate::setInstalledVersionForTesting(installed);
        TProgramSettings::instance()->localContentVersion = content;
        TCheckUpdate form(nullptr, result);
        QCOMPARE(form.programAvailable()->text(), title);
        QCOMPARE(form.clickHere()->isVisibleTo(&form) ? form.clickHere()->text() : QString(), link);
        QCOMPARE(form.contentUpdateButton()->isVisibleTo(&form), offersContent);
        QCOMPARE(form.contentUpdateGroup()->isVisibleTo(&form), offersContent);
        // Clears the installed-version override so it does not carry into later tests.
        TCheckUpdate::setInstalledVersionForTesting(QString());
    }

    // A body without program_info makes fetch fail, and the raw body is kept in details. The form
    // then shows the problem title with the message as its link text and hides the "your version"
    // label.
    void badDocumentIsShownInTheForm()
    {
        HttpServer server;
        QVERIFY(server.listen());
        server.enqueue(HttpResponse::ok("<other/>"));
        TTaskResult result;
        QVERIFY(!TGetProgramVersions::fetch(result, nullptr, "m", server.url("/v.xml")));
        QCOMPARE(result.message, QString("Returned xml is invalid or missing program_info tag."));
        QCOMPARE(result.details, QString("<other/>"));
        TCheckUpdate form(nullptr, result);
        QCOMPARE(form.programAvailable()->text(), QString("Problem checking for updates"));
        QCOMPARE(form.clickHere()->text(), result.message);
        QVERIFY(!form.yourVersion()->isVisibleTo(&form));
    }

    // The columns are the local content version, the range attributes, the target passed to run(),
    // and the expected message, which is empty when run() does nothing and reports nothing.
    void contentUpdateRefusesOutsideTheRange_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing to do") << 3 << "content=\"3\"" << 0 << "";
        QTest::newRow("target above") << 3 << "content=\"2\" content_upg_max=\"5\"" << 7
                                      << "Internal error: To-version 7 does not match the range of 2 to 5 for database "
                                         "version 114.";
        // Target 2 lies inside 2..5 yet is still refused with the "To-version" message, because it
        // is below the current content version of 3.
        QTest::newRow("target below") << 3 << "content=\"2\" content_upg_max=\"5\"" << 2
                                      << "Internal error: To-version 2 does not match the range of 2 to 5 for database "
                                         "version 114.";
        QTest::newRow("current outside") << 6 << "content=\"2\" content_upg_max=\"5\"" << 0
                                         << "Internal error: Content version 6 does not match the range of 2 to 5 for "
                                            "database version 114.";
        // Passed over without a message; nothing was applied, so the settings keep 3.
        QTest::newRow("missing package") << 3 << "content=\"2\" content_upg_max=\"4\"" << 0 << "";
    }
    // No server is started, so each row must finish without a download. In every row, run() leaves
    // the stored content version unchanged.
    void contentUpdateRefusesOutsideTheRange()
    {
        QFETCH(int, current);
        QFETCH(QString, range);
        QFETCH(int, target);
        QFETCH(QString, message);
        // loadVersionsDocument fills the shared versionsDocument, which is where run() reads the
        // range from. Each row reloads it.
        QVERIFY(loadVersionsDocument(versionsDocument, document("5.1.0.1", range).toUtf8()));
        TProgramSettings::instance()->localContentVersion = current;
        TestDatabase db;
        TContentUpdate update(nullptr, db.open());
        const TTaskResult result = update.run(target);
        QCOMPARE(result.message, message);
        QCOMPARE(TProgramSettings::instance()->localContentVersion, current);
    }

    // A version without a package is passed over: the next one is downloaded and applied, and it
    // must bring the database to its own version.
    void missingPackageIsPassedOver_data()
    {
        QTest::addColumn<int>("leavesAt"); // the content version the package of start + 2 writes
        QTest::addColumn<QString>("message");
        // With leavesAt 42, the package reaches its own version, so the run succeeds with an empty
        // message.
        QTest::newRow("next package applied") << 42 << "";
        QTest::newRow("next package falls short")
            << 41 << "Applying content update 42 has left the database with value 41.";
    }
    // The database starts at 40 and the document allows 40..42 but lists a package only for 42.
    // Exactly one request proves that version 41 was skipped without any download.
    void missingPackageIsPassedOver()
    {
        QFETCH(int, leavesAt);
        QFETCH(QString, message);
        TestDatabase db;
        QSqlDatabase connection = db.open();
        const int start = 40;
        {
            QSqlQuery set(connection);
            QVERIFY(set.exec(QString("UPDATE G_VERSION SET CONTENT_VERSION_NUM = %1").arg(start)));
        }
        QString error;
        const QByteArray package = contentPackage(start + 2, &error, leavesAt);
        QVERIFY2(!package.isEmpty(), qPrintable(error));
        HttpServer server;
        // The test is skipped when the TLS server cannot start. Otherwise the server's certificate
        // is trusted for these downloads and untrusted again at the end.
        if (!server.listenTls(&error))
            QSKIP(qPrintable("no TLS server here: " + error));
        HttpServer::trustCertificate();
        // The digest is the hex SHA-256 of the exact bytes served, so the download checks out
        // against the sha256 attribute.
        const QString digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
        // Version 41 has no content_version element.
        const QString packages = QString("<content_version content=\"%1\" sha256=\"%2\"><url_mac>%3</url_mac>"
                                         "</content_version>")
                                     .arg(start + 2)
                                     .arg(digest, server.url("/c2.rcc"));
        const QString range = QString("content=\"%1\" content_upg_max=\"%2\"").arg(start).arg(start + 2);
        QVERIFY(loadVersionsDocument(versionsDocument, document("5.1.0.1", range, packages).toUtf8()));
        server.enqueue(HttpResponse::ok(package, "application/octet-stream"));
        TProgramSettings::instance()->localContentVersion = start;
        TTaskResult result;
        {
            TContentUpdate update(nullptr, connection);
            result = update.run(0);
        }
        QCOMPARE(result.message, message);
        QCOMPARE(server.requestCount(), 1);
        // Settings advance to 42 only when the package reaches 42. On a shortfall they stay at 40,
        // even though the next check shows the database holding 41.
        QCOMPARE(TProgramSettings::instance()->localContentVersion, message.isEmpty() ? start + 2 : start);
        QSqlQuery read(connection);
        QVERIFY(read.exec("SELECT CONTENT_VERSION_NUM FROM G_VERSION") && read.next());
        QCOMPARE(read.value(0).toInt(), leavesAt);
        HttpServer::untrustCertificate();
    }

    // Packages 41 and 42 are offered. The second is first served with extra bytes, so its SHA-256
    // no longer matches the document. A later run with the genuine bytes shows that the update
    // resumes from where it stopped.
    void contentUpdatesAreDownloadedVerifiedAndApplied()
    {
        TestDatabase db;
        QSqlDatabase connection = db.open();
        // Versions above those of the test program's own upgrade resources.
        const int start = 40;
        {
            QSqlQuery set(connection);
            QVERIFY(set.exec(QString("UPDATE G_VERSION SET CONTENT_VERSION_NUM = %1").arg(start)));
        }
        QString error;
        const QByteArray first = contentPackage(start + 1, &error);
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        const QByteArray second = contentPackage(start + 2, &error);
        HttpServer server;
        if (!server.listenTls(&error))
            QSKIP(qPrintable("no TLS server here: " + error));
        HttpServer::trustCertificate();
        auto digest = [](const QByteArray &b) { return QString(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); };
        const QString packages =
            QString("<content_version content=\"%1\" sha256=\"%2\"><url_mac>%3</url_mac></content_version>"
                    "<content_version content=\"%4\" sha256=\"%5\"><url_mac>%6</url_mac></content_version>")
                .arg(start + 1)
                .arg(digest(first), server.url("/c1.rcc"))
                .arg(start + 2)
                .arg(digest(second), server.url("/c2.rcc"));
        const QString range = QString("content=\"%1\" content_upg_max=\"%2\"").arg(start).arg(start + 2);
        QVERIFY(loadVersionsDocument(versionsDocument, document("5.1.0.1", range, packages).toUtf8()));
        server.enqueue(HttpResponse::ok(first, "application/octet-stream"));
        // Appending "tampered" changes the hash, so digest(second) in the document no longer
        // matches what is served.
        server.enqueue(HttpResponse::ok(second + "tampered", "application/octet-stream"));
        TProgramSettings::instance()->localContentVersion = start;
        TTaskResult result;
        {
            TContentUpdate update(nullptr, connection);
            result = update.run(0);
        }
        // The first package is applied and verified; the altered second one is refused.
        QVERIFY2(result.message.contains("could not be verified"), qPrintable(result.message));
        // Progress is kept per package: 41 is recorded in both the settings and the database, even
        // though the run as a whole failed.
        QCOMPARE(TProgramSettings::instance()->localContentVersion, start + 1);
        auto stored = [&] {
            QSqlQuery read(connection);
            return read.exec("SELECT CONTENT_VERSION_NUM FROM G_VERSION") && read.next() ? read.value(0).toInt() : -1;
        };
        QCOMPARE(stored(), start + 1);
        // Two requests were made, one per package, so the refused package was downloaded before it
        // was rejected.
        QCOMPARE(server.requestCount(), 2);

        // The next run continues with the genuine package.
        server.enqueue(HttpResponse::ok(second, "application/octet-stream"));
        {
            TContentUpdate update(nullptr, connection);
            result = update.run(0);
        }
        QVERIFY2(result.isOk(), qPrintable(result.fullText()));
        QCOMPARE(TProgramSettings::instance()->localContentVersion, start + 2);
        QCOMPARE(stored(), start + 2);
        HttpServer::untrustCertificate();
    }
};

VELNOR_TEST_CLASS(ShellUpdatesTest);
#include "tst_shellupdates.moc"
