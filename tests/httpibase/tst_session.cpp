/*
 * Checks how the cloud driver opens a session: the defaults of a new Driver, the start request it
 * posts, and how the start reply fills TCloudSessionInfo and, through it, TProgramSettings. It
 * also checks how the driver picks its server among the configured URL, the built-in host list and
 * a redirect. Most tests start a TunnelService, add a connection through CloudFixture with a
 * configured URL, set or clear the driver's host list, then open the database. They then inspect
 * what the service received and the driver's lastResult. The static helpers sessionResponseTimeout
 * and normalizeUrl are checked directly from data rows. The TLS tests skip themselves when the
 * service cannot listen with TLS.
 */
#include "cloudfixture.h"

#include "core/programsettings.h"
#include "core/scrambler.h"
#include "httpibase/encoding.h"
#include "support/testmain.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace velnor::test;
using THttpIBase::Driver;

// Session start: envelope, host choice, redirect, version, session values, transport.
class TestTunnelSession : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each test sees a freshly installed recording UI.
    void init() { installCloudTestUi(); }

    void newDriver()
    {
        Driver d;
        // Six built-in entries, all in the scheme-less "//host/httpibase/" form that normalizeUrl
        // completes with a scheme.
        QCOMPARE(d.hostList().size(), 6);
        for (const QString &h : d.hostList())
            QVERIFY(h.startsWith("//") && h.endsWith("/httpibase/"));
        // Thirty seconds is also the value a session falls back to when its reply gives no usable
        // timeout.
        QCOMPARE(d.responseTimeout(), 30);
        QVERIFY(d.usesSsl());
        // Transactions is the one feature on. Every other feature in the list is reported as
        // missing.
        QVERIFY(d.hasFeature(QSqlDriver::Transactions));
        for (auto f : {QSqlDriver::QuerySize, QSqlDriver::PreparedQueries, QSqlDriver::NamedPlaceholders,
                       QSqlDriver::LastInsertId, QSqlDriver::BLOB, QSqlDriver::Unicode})
            QVERIFY(!d.hasFeature(f));
    }

    void lastErrorCodes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::newRow("none") << int(QSqlError::NoError) << 0;
        QTest::newRow("connection") << int(QSqlError::ConnectionError) << 18;
        QTest::newRow("statement") << int(QSqlError::StatementError) << 19;
        QTest::newRow("transaction") << int(QSqlError::TransactionError) << 2;
        QTest::newRow("unknown") << int(QSqlError::UnknownError) << 20;
    }
    void lastErrorCodes()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        // The local subclass only makes the protected setLastError callable from the test.
        struct Exposed : Driver
        {
            using Driver::setLastError;
        } d;
        // An earlier result with code 7 and a message is set first, so each row shows that
        // setLastError replaces code, message and details.
        d.setError("earlier", 7, QSqlError::StatementError);
        // QSqlError takes driver text, database text and type. The result message is taken from
        // the database text "T", and each error type maps to the code in its row.
        d.setLastError(type == QSqlError::NoError ? QSqlError()
                                                  : QSqlError("driver text", "T", QSqlError::ErrorType(type)));
        QCOMPARE(d.lastResult().code, code);
        // With NoError the code is 0 and the message is cleared.
        QCOMPARE(d.lastResult().message, code ? QString("T") : QString());
        QVERIFY(d.lastResult().details.isEmpty());
        QCOMPARE(int(d.lastError().type()), type);
    }

    void startSendsEnvelopeAndReadsSession()
    {
        CloudFixture f;
        // The service answers with a school other than the "SCH" the client sends, and the session
        // record must take the reply's value.
        f.service.school = "SCH2";
        // The LTI data arrives as escaped text inside the element, and the session keeps it
        // unescaped.
        f.service.extraStartChildren = "<lti_data>&lt;lti resource_link_id=\"r1\"/&gt;</lti_data>";
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        QVERIFY(f.db.isOpen());
        QCOMPARE(f.service.requestCount(), 1);
        const TunnelRequest r = f.service.lastRequest();
        QCOMPARE(r.kind, QString("start"));
        QVERIFY(r.scrambled); // plain HTTP to loopback: scrambled body
        QByteArray plain = r.rawBody;
        // Unscrambling with the tunnel key must yield the plain XML document, starting with its
        // declaration.
        unscrambleData(plain, tunnelKey());
        QVERIFY(plain.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QCOMPARE(r.attribute("version"), QString("1023"));
        QCOMPARE(r.attribute("school"), QString("SCH"));
        QCOMPARE(r.attribute("programid"), QString("2"));
        // Before any session exists, userNum is sent as -2 and sessionId is sent empty.
        QCOMPARE(r.attribute("userNum"), QString("-2"));
        QCOMPARE(r.attribute("sessionId"), QString(""));
        QCOMPARE(r.attribute("loginName"), QString("anna"));
        QCOMPARE(r.attribute("password"), QString("pw"));
        // A password login sends name and password and no loginToken. tokenLogin checks the
        // reverse.
        QVERIFY(!r.root().hasAttribute("loginToken"));
        QVERIFY(!r.root().firstChildElement("monitor_width").isNull());
        QVERIFY(!r.root().firstChildElement("monitor_height").isNull());
        QVERIFY(!r.root().firstChildElement("device_pixel_ratio").text().isEmpty());
        QCOMPARE(r.http.header("Content-Type"), QByteArray("application/octet-stream"));
        QVERIFY(!r.http.header("User-Agent").isEmpty());
        QCOMPARE(r.http.path(), QByteArray("/httpibase/"));

        // Every value below comes from the service's start reply, not from what the client sent.
        const TCloudSessionInfo s = f.driver()->sessionInfo();
        QCOMPARE(s.url, f.service.url());
        QCOMPARE(s.userNum, 1000001);
        QCOMPARE(s.sessionId, QString("S1"));
        QCOMPARE(s.school, QString("SCH2"));
        QCOMPARE(s.loginName, QString("anna"));
        QCOMPARE(s.downloadUrls, QStringList{"http://127.0.0.1:1/media/"});
        QCOMPARE(s.mediaItemSizeLimit, 5000);
        QCOMPARE(s.mediaItemSizeWarningLimit, 1000);
        QVERIFY(s.browserEnabled);
        QVERIFY(!s.lmsLaunchChooser);
        QVERIFY(s.ltiDataPresent);
        QCOMPARE(s.ltiData, QString("<lti resource_link_id=\"r1\"/>"));
        // The start reply's timeout replaces the default of 30 seconds.
        QCOMPARE(f.driver()->responseTimeout(), 5);
    }

    // The program entries of the start reply reach the session record; the settings keep this
    // edition's entry, and a session without one leaves nothing restricted.
    void startReadsProgramEntries()
    {
        CloudFixture f;
        // Program 1 names only a few attributes. Program 2 names every page flag, mostly "0", and
        // show_tests as "false".
        f.service.extraStartChildren =
            "<program programid=\"1\" content_pack_names=\"Ear\" allowed_courses=\"5\"/>"
            "<program programid=\"2\" content_pack_names=\" Theory A \" allowed_courses=\"10,12\" "
            "allowed_syllabi=\"3\" allowed_tests=\"\" custom_syllabi=\"0\" custom_levels=\"0\" "
            "show_courses=\"0\" show_lessons=\"1\" show_tests=\"false\" show_reports=\"0\" show_messages=\"0\" "
            "show_notation_editor=\"0\" show_library=\"0\" checkres_practise=\"0\" checkres_test=\"0\" "
            "checkres_course=\"0\" user_start_course=\"0\" user_start_test=\"0\"/>";
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        const TCloudSessionInfo s = f.driver()->sessionInfo();
        QCOMPARE(s.programs.size(), 2);
        QCOMPARE(s.programs.at(0).programId, 1);
        QCOMPARE(s.programs.at(1).programId, 2);

        TProgramSettings settings;
        settings.setAppNum(2);
        // takeCloudSession picks the program entry whose programId equals the application number
        // set just before.
        settings.takeCloudSession(s);
        const TCloudProgramInfo &p = settings.cloudProgram;
        QCOMPARE(p.programId, 2);
        // Spaces around the pack names are trimmed.
        QCOMPARE(p.contentPackNames, QString("Theory A"));
        QCOMPARE(p.allowedCourses, QVector<int>({10, 12}));
        QCOMPARE(p.allowedSyllabi, QVector<int>({3}));
        QVERIFY(p.allowedTests.isEmpty());
        // An allowed_tests attribute that is present but empty still restricts tests, and then no
        // test is allowed.
        QVERIFY(p.restrictsTests());
        QVERIFY(!p.isTestAllowed(10));
        QVERIFY(p.isCourseAllowed(12));
        QVERIFY(!p.isCourseAllowed(5));
        QVERIFY(!p.customSyllabi);
        // custom_syllabi="0" switches syllabi off, while customCourses and customTests, which the
        // reply never names, stay on.
        QVERIFY(p.customCourses && p.customTests);
        // Every page flag the reply names is read; one it leaves out (program 1) stays on.
        QVERIFY(!p.customLevels && !p.showCourses && !p.showTests && !p.showReports && !p.showMessages);
        QVERIFY(!p.showNotationEditor && !p.showLibrary && !p.checkResultsPractise && !p.checkResultsTest);
        QVERIFY(!p.checkResultsCourse && !p.userStartCourse && !p.userStartTest);
        QVERIFY(p.showLessons);
        // Switching to program 1 shows that flags left out of its entry default to on.
        settings.setAppNum(1);
        settings.takeCloudSession(s);
        QVERIFY(settings.cloudProgram.customLevels && settings.cloudProgram.showCourses);
        QVERIFY(settings.cloudProgram.showLibrary && settings.cloudProgram.userStartTest);

        settings.setAppNum(3);
        settings.takeCloudSession(s);
        // With no entry for application 3, the program id is -1 and no course is restricted.
        QCOMPARE(settings.cloudProgram.programId, -1);
        QVERIFY(!settings.cloudProgram.restrictsCourses());
        QVERIFY(settings.cloudProgram.isCourseAllowed(5));
    }

    // The reply's wait is taken only within 5 to 600 seconds: -1 would wait forever, 0 fail every
    // request at once, 2147484 overflow the milliseconds of the response timer.
    void sessionTimeoutRange_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("seconds");
        QTest::newRow("shortest") << "5" << 5;
        QTest::newRow("ordinary") << "45" << 45;
        QTest::newRow("longest") << "600" << 600;
        QTest::newRow("negative") << "-1" << 30;
        QTest::newRow("zero") << "0" << 30;
        QTest::newRow("too short") << "4" << 30;
        QTest::newRow("too long") << "601" << 30;
        // 2147484 seconds is 2147484000 milliseconds, just past the int maximum of 2147483647.
        QTest::newRow("overflows milliseconds") << "2147484" << 30;
        // Too large even to parse as an int, so it falls back like text that is not a number.
        QTest::newRow("beyond int") << "99999999999" << 30;
        QTest::newRow("not a number") << "soon" << 30;
        QTest::newRow("missing") << "" << 30;
    }
    void sessionTimeoutRange()
    {
        QFETCH(QString, attribute);
        QFETCH(int, seconds);
        QCOMPARE(Driver::sessionResponseTimeout(attribute), seconds);
    }

    // The session start applies the range to what the service sends.
    void sessionStartBoundsTheTimeout_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("taken");
        QTest::newRow("forever") << -1 << 30;
        QTest::newRow("at once") << 0 << 30;
        QTest::newRow("overflow") << 2147484 << 30;
        QTest::newRow("sane") << 120 << 120;
    }
    void sessionStartBoundsTheTimeout()
    {
        QFETCH(int, sent);
        QFETCH(int, taken);
        CloudFixture f;
        // The service puts this value into its start reply, and opening the session must bound it
        // the way sessionResponseTimeout does.
        f.service.responseTimeoutSecs = sent;
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        QCOMPARE(f.driver()->responseTimeout(), taken);
    }

    void sessionDefaultsAndTimeoutReset()
    {
        CloudFixture f;
        QVERIFY(f.service.listen());
        // A start reply carrying only userNum and sessionId, so every other session value takes
        // its default.
        f.service.enqueueXml(TunnelService::startXml("userNum=\"7\" sessionId=\"X\""));
        f.add(f.service.url());
        // Set to 3 before opening. Reading 30 afterwards shows that open resets the timeout when
        // the reply names none.
        f.driver()->setResponseTimeout(3);
        // An empty host list leaves only the configured URL to try.
        f.driver()->setHostList({});
        QVERIFY(f.db.open());
        const TCloudSessionInfo s = f.driver()->sessionInfo();
        // With no school in the reply, the school sent by the client is kept.
        QCOMPARE(s.school, QString("SCH"));
        QCOMPARE(s.mediaItemSizeLimit, 0);
        QVERIFY(!s.browserEnabled);
        QVERIFY(!s.ltiDataPresent);
        QVERIFY(s.downloadUrls.isEmpty());
        QVERIFY(s.programs.isEmpty());
        QCOMPARE(f.driver()->responseTimeout(), 30);
    }

    void tokenLogin()
    {
        CloudFixture f;
        QVERIFY(f.service.listen());
        // A token login sets the connect option USE_TOKEN on the connection.
        f.addToken(f.service.url(), "TOKEN-1");
        QCOMPARE(f.db.connectOptions(), QString("USE_TOKEN"));
        f.driver()->setHostList({});
        QVERIFY(f.db.open());
        const TunnelRequest r = f.service.lastRequest();
        QCOMPARE(r.attribute("loginToken"), QString("TOKEN-1"));
        QVERIFY(!r.root().hasAttribute("loginName"));
        QVERIFY(!r.root().hasAttribute("password"));
        QVERIFY(f.driver()->tokenMode());
        // In token mode the session has no login name.
        QCOMPARE(f.driver()->sessionInfo().loginName, QString());
    }

    void tokenLoginTriesOnlyConfiguredUrl()
    {
        CloudFixture f;
        QVERIFY(f.service.listen());
        // The configured URL points at an unused port. mid(5) drops the five characters "http:",
        // turning the live service URL into a host-list entry.
        f.addToken(QStringLiteral("http://127.0.0.1:%1/httpibase/").arg(HttpServer::unusedPort()), "T");
        f.driver()->setHostList({f.service.url().mid(5)});
        QVERIFY(!f.db.open());
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etNetworkError));
        // The token login does not fall back to the host list, so the live service receives no
        // request.
        QCOMPARE(f.service.requestCount(), 0);
    }

    void hostFallback()
    {
        CloudFixture f;
        TunnelService second;
        QVERIFY(f.service.listen());
        QVERIFY(second.listen());
        const QString dead = QStringLiteral("http://127.0.0.1:%1/httpibase/").arg(HttpServer::unusedPort());
        f.add(dead);
        // The entry equal to the configured URL is skipped; the first that answers is kept.
        f.driver()->setHostList({dead.mid(5), QStringLiteral("//127.0.0.1:%1/httpibase/").arg(HttpServer::unusedPort()),
                                 f.service.url().mid(5), second.url().mid(5)});
        QVERIFY2(f.db.open(), qPrintable(f.db.lastError().text()));
        QCOMPARE(f.driver()->url(), f.service.url());
        QCOMPARE(f.service.requestCount(), 1);
        QCOMPARE(second.requestCount(), 0);
        QSqlQuery q(f.db);
        QVERIFY(q.exec("insert into T values (1)"));
        // Later statements go to the same host, so that service's count rises to two.
        QCOMPARE(f.service.requestCount(), 2);
    }

    void noConfiguredUrlUsesHostList()
    {
        CloudFixture f;
        QVERIFY(f.service.listen());
        // With no configured URL, only the host list entries are tried.
        f.add(QString());
        f.driver()->setHostList({QStringLiteral("//127.0.0.1:%1/httpibase/").arg(HttpServer::unusedPort()),
                                 f.service.url().mid(5)});
        QVERIFY2(f.db.open(), qPrintable(f.db.lastError().text()));
        QCOMPARE(f.driver()->url(), f.service.url());
        // A repeated open starts a new session from scratch.
        f.service.sessionId = "S2";
        f.db.close();
        // The new session takes the service's new session id.
        QVERIFY(f.db.open());
        QCOMPARE(f.driver()->sessionInfo().sessionId, QString("S2"));
    }

    void allHostsDead()
    {
        CloudFixture f;
        f.add(QString());
        // A single dead entry: the open fails with a network error and the database reports an
        // open error.
        f.driver()->setHostList({QStringLiteral("//127.0.0.1:%1/httpibase/").arg(HttpServer::unusedPort())});
        QVERIFY(!f.db.open());
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etNetworkError));
        QVERIFY(f.db.isOpenError());
    }

    void hostFallbackStopsAtProtocolFailure()
    {
        CloudFixture f;
        TunnelService second;
        QVERIFY(f.service.listen());
        QVERIFY(second.listen());
        // The first host in the list answers with a protocol error. That error ends the search, so
        // the second host is never tried.
        f.service.enqueueXml(TunnelService::errorXml(8, "Unknown school"));
        f.add(QStringLiteral("http://127.0.0.1:%1/httpibase/").arg(HttpServer::unusedPort()));
        f.driver()->setHostList({f.service.url().mid(5), second.url().mid(5)});
        QVERIFY(!f.db.open());
        QCOMPARE(f.driver()->lastResult().code, 8);
        QCOMPARE(f.driver()->lastResult().message, QString("Unknown school"));
        QCOMPARE(second.requestCount(), 0);
        QVERIFY(f.db.isOpenError());
    }

    void redirect()
    {
        CloudFixture f;
        TunnelService second;
        QVERIFY(f.service.listen());
        QVERIFY(second.listen());
        f.service.extraStartAttributes = QStringLiteral("redirecturl=\"%1\"").arg(second.url());
        // Each service redirects to the other. The driver follows the first redirect and does not
        // follow the one back.
        second.extraStartAttributes = QStringLiteral("redirecturl=\"%1\"").arg(f.service.url());
        f.add(f.service.url());
        f.driver()->setHostList({});
        QVERIFY(f.db.open());
        // Followed once, not back again.
        QCOMPARE(f.service.requestCount(), 1);
        QCOMPARE(second.requestCount(), 1);
        // The login name is sent again to the redirect target.
        QCOMPARE(second.lastRequest().attribute("loginName"), QString("anna"));
        QCOMPARE(f.driver()->url(), second.url());
    }

    void redirectToSelfIgnored()
    {
        CloudFixture f;
        QVERIFY(f.service.listen());
        // A redirect to the service's own URL causes no second request.
        f.service.extraStartAttributes = QStringLiteral("redirecturl=\"%1\"").arg(f.service.url());
        f.add(f.service.url());
        f.driver()->setHostList({});
        QVERIFY(f.db.open());
        QCOMPARE(f.service.requestCount(), 1);
    }

    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("1019 too old") << "1019" << 7
                                      << "Server version 1019 is too old for this client. Version 1020 is required.";
        QTest::newRow("1020") << "1020" << 0 << "";
        QTest::newRow("1023") << "1023" << 0 << "";
        // 10100 passes although 1119 fails, so acceptance is not a plain numeric upper bound.
        QTest::newRow("10100 is newer") << "10100" << 0 << "";
        QTest::newRow("1119") << "1119" << 7
                              << "Unexpected server version 1119 in document element startResponse. Client version 1023.";
    }
    void versions()
    {
        QFETCH(QString, version);
        QFETCH(int, code);
        QFETCH(QString, message);
        CloudFixture f;
        QVERIFY(f.service.listen());
        f.service.enqueueXml(QStringLiteral("<startResponse version=\"%1\" userNum=\"5\" sessionId=\"A\"/>").arg(version));
        f.add(f.service.url());
        f.driver()->setHostList({});
        QCOMPARE(f.db.open(), code == 0);
        QCOMPARE(f.driver()->lastResult().code, code);
        QCOMPARE(f.driver()->lastResult().message, message);
        if (code == 0)
            QCOMPARE(f.driver()->sessionInfo().userNum, 5);
    }

    void optionsComparedWithCase()
    {
        CloudFixture f;
        QVERIFY(f.service.listen());
        f.add(f.service.url());
        // Lower-case "use_ssl" is not recognised, so SSL stays off and the loopback request goes
        // over plain HTTP with a scrambled body.
        f.db.setConnectOptions("use_ssl");
        f.driver()->setHostList({});
        QVERIFY(f.db.open());
        QVERIFY(!f.driver()->usesSsl());
        QVERIFY(f.service.lastRequest().scrambled);
    }

    void normalizeUrl_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https loopback without ssl") << "https://127.0.0.1:5/httpibase/" << false
                                                    << "http://127.0.0.1:5/httpibase/";
        QTest::newRow("http with ssl") << "http://localhost/httpibase/" << true << "https://localhost/httpibase/";
        QTest::newRow("host entry") << "//127.0.0.1/httpibase/" << false << "http://127.0.0.1/httpibase/";
        // An entry without a scheme gets one from the ssl flag.
        QTest::newRow("bare") << "127.0.0.1:8/httpibase/" << true << "https://127.0.0.1:8/httpibase/";
        // Credentials never travel in the clear to another computer.
        QTest::newRow("remote forced to https") << "http://cloud.example.org/httpibase/" << false
                                                << "https://cloud.example.org/httpibase/";
        // The one guard of plain HTTP: a loopback address that is not the host does not pass.
        QTest::newRow("loopback as user name") << "http://127.0.0.1@cloud.example.org/httpibase/" << false
                                               << "https://127.0.0.1@cloud.example.org/httpibase/";
        QTest::newRow("loopback in the path") << "http://cloud.example.org/127.0.0.1/" << false
                                              << "https://cloud.example.org/127.0.0.1/";
        QTest::newRow("loopback-like name") << "http://localhost.example.org/httpibase/" << false
                                            << "https://localhost.example.org/httpibase/";
    }
    void normalizeUrl()
    {
        QFETCH(QString, entry);
        QFETCH(bool, ssl);
        QFETCH(QString, expected);
        QCOMPARE(Driver::normalizeUrl(entry, ssl), expected);
    }

    void httpsPlainBody()
    {
        CloudFixture f;
        QString error;
        if (!f.service.listenTls(&error))
            QSKIP(qPrintable(error));
        // The test certificate is trusted only for this open, and trust is withdrawn before any
        // check can end the test early.
        HttpServer::trustCertificate();
        f.add(f.service.url(), true);
        QCOMPARE(f.db.connectOptions(), QString("USE_SSL"));
        f.driver()->setHostList({});
        const bool ok = f.db.open();
        HttpServer::untrustCertificate();
        QVERIFY2(ok, qPrintable(f.db.lastError().text()));
        // Over TLS the body goes out as plain XML, not scrambled.
        QVERIFY(f.service.lastRequest().rawBody.startsWith("<?xml"));
        QVERIFY(!f.service.lastRequest().scrambled);
    }

    void httpsUntrustedFails()
    {
        CloudFixture f;
        QString error;
        if (!f.service.listenTls(&error))
            QSKIP(qPrintable(error));
        f.add(f.service.url(), true);
        f.driver()->setHostList({});
        QVERIFY(!f.db.open());
        // Without trust the handshake fails before any request reaches the service, and the SSL
        // error texts go into details.
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etNetworkError));
        QVERIFY2(f.driver()->lastResult().details.contains("SSL errors:"), qPrintable(f.driver()->lastResult().details));
        QCOMPARE(f.service.requestCount(), 0);

        // The SSL error texts belong to that request: a later failure without SSL errors does not
        // report them again.
        f.service.server().shutdown();
        TTaskResult r;
        // sendLtiResult reports into the TTaskResult it is given, and fails here because the
        // server has shut down.
        QVERIFY(!f.driver()->sendLtiResult(r, "x"));
        QCOMPARE(r.code, int(TTaskResult::etNetworkError));
        QVERIFY2(!r.details.contains("SSL errors:"), qPrintable(r.details));
    }
};
VELNOR_TEST_CLASS(TestTunnelSession);

#include "tst_session.moc"
