/*
 * Checks TProgramSettings rules that need no files: language tests, chord naming, the report paper
 * flag, sound names, MIDI emphasis, media limits, logout, proxy setup, taking over a cloud
 * session, and parsing browser content JSON along with the flags derived from it. Each test builds
 * its own TProgramSettings and sets members directly. The shared instance is touched only to set
 * the app number and, in logout, its securityLevel, which is restored afterwards. proxy changes
 * the process-wide QNetworkProxy and resets it to NoProxy before returning.
 */
#include "core/programsettings.h"
#include "core/random.h"
#include "core/cloudsessioninfo.h"
#include "support/testmain.h"

#include <QNetworkProxy>
#include <QSet>
#include <QTest>

class SettingsRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TProgramSettings::instance()->setAppNum(2); }

    void languages()
    {
        TProgramSettings s;
        s.langCurrent.clear();
        // An empty language counts as English.
        QVERIFY(s.isEnglishLanguage());
        QVERIFY(!s.isGermanLanguage());
        s.langCurrent = "de_DE";
        QVERIFY(s.isGermanLanguage());
        // The static overloads are case-sensitive: "de_de" is not German, and of the English forms
        // only "en_US" is accepted here.
        QVERIFY(!TProgramSettings::isGermanLanguage("de_de"));
        QVERIFY(TProgramSettings::isEnglishLanguage("en_US"));
        QVERIFY(!TProgramSettings::isEnglishLanguage("en_GB"));
    }

    void chordSymbolStyle()
    {
        TProgramSettings s;
        s.langChoPro = false;
        TChordNaming naming = s.chordSymbolStyle();
        QCOMPARE(naming.terminology, 0);
        QCOMPARE(naming.romanStyle, 0);
        QVERIFY(naming.figuredBass);
        QVERIFY(!naming.alternateInversionName);
        // langChoPro only switches off figured bass; terminology stays 0.
        s.langChoPro = true;
        naming = s.chordSymbolStyle();
        QVERIFY(!naming.figuredBass);
        QCOMPARE(naming.terminology, 0);
    }

    // A trailing "~" on reportPaper is a flag kept in the name: reportPaperName drops it,
    // reportPaperFlag reports it and setReportPaperFlag adds or removes it.
    void reportPaper()
    {
        TProgramSettings s;
        s.reportPaper = "Letter~";
        QCOMPARE(s.reportPaperName(), QString("Letter"));
        QVERIFY(s.reportPaperFlag());
        QCOMPARE(s.reportPageSize(), QPageSize::Letter);
        s.setReportPaperFlag(false);
        QCOMPARE(s.reportPaper, QString("Letter"));
        QVERIFY(s.databaseSettingsChanged);
        s.databaseSettingsChanged = false;
        // Setting the flag to the state it already has leaves databaseSettingsChanged false, so
        // only a real change of the text marks it.
        s.setReportPaperFlag(false);
        QVERIFY(!s.databaseSettingsChanged);
        s.setReportPaperFlag(true);
        QCOMPARE(s.reportPaper, QString("Letter~"));
        s.reportPaper = "A4";
        QCOMPARE(s.reportPageSize(), QPageSize::A4);
        s.reportPaper = "";
        QCOMPARE(s.reportPageSize(), QPageSize::Letter);
        s.reportPaper = "a4";
        // Page names are matched exactly: lowercase "a4", like an empty name, falls back to
        // Letter.
        QCOMPARE(s.reportPageSize(), QPageSize::Letter);
    }

    void answerSounds()
    {
        TProgramSettings s;
        s.setAppNum(2);
        QCOMPARE(s.rightSoundCount, 2);
        QSet<QByteArray> seen;
        // If the pick is even between two files, all 60 draws landing on one has a chance of 2 in
        // 2^60, so both names must show up.
        for (int i = 0; i < 60; ++i)
            seen << s.answerSound(true);
        QCOMPARE(seen, (QSet<QByteArray>{"right-1", "right-2"}));
        QCOMPARE(s.answerSound(false), QByteArray("wrong-1")); // one file: always the first
        QCOMPARE(s.startupSound(), QByteArray("start-theorant"));
        QCOMPARE(s.closingSound(), QByteArray()); // closing switch off by default
        s.soundEffects.setBit(TProgramSettings::seClosing, true);
        QCOMPARE(s.closingSound(), QByteArray("finish-theorant"));
        s.soundEffects.setBit(TProgramSettings::seCorrect, false);
        QCOMPARE(s.answerSound(true), QByteArray());
        // testAnswerSound ignores the cleared seCorrect switch but still gives nothing when the
        // count is 0, as the next lines show.
        QVERIFY(!s.testAnswerSound().isEmpty());
        s.rightSoundCount = 0;
        QCOMPARE(s.testAnswerSound(), QByteArray());
        s.wrongSoundCount = 5; // files 2..5 are missing: empty bytes, never a failure
        for (int i = 0; i < 20; ++i)
            s.answerSound(false);
    }

    void midiEmphasis()
    {
        TProgramSettings s;
        s.midiEmphMet = 7;
        s.midiEmphCho = 9;
        // Both values are overwritten, not adjusted: the earlier 7 and 9 play no part.
        s.setMidiEmphasis(true);
        QCOMPARE(s.midiEmphMet, 0);
        QCOMPARE(s.midiEmphCho, -32);
        s.setMidiEmphasis(false);
        QCOMPARE(s.midiEmphMet, 32);
        QCOMPARE(s.midiEmphCho, 0);
    }

    void mediaLimitsAndMicrophone()
    {
        TProgramSettings s;
        s.cloudMediaItemSizeLimit = 5000;
        s.cloudMediaItemSizeWarningLimit = 1000;
        // A default object uses the cloud limits; with databaseCloud off the fixed 10240 and 2048
        // apply instead.
        QCOMPARE(s.effectiveMediaItemSizeLimit(), 5000u);
        QCOMPARE(s.effectiveMediaItemSizeWarningLimit(), 1000u);
        s.databaseCloud = false;
        QCOMPARE(s.effectiveMediaItemSizeLimit(), 10240u);
        QCOMPARE(s.effectiveMediaItemSizeWarningLimit(), 2048u);
        s.microphoneVolumes.insert("USB Mic", 50);
        QVERIFY(s.isMicrophoneSetUp("USB Mic"));
        // The microphone lookup is case-sensitive.
        QVERIFY(!s.isMicrophoneSetUp("usb mic"));
    }

    void logout()
    {
        TProgramSettings *current = TProgramSettings::instance();
        const int saved = current->securityLevel;
        TProgramSettings s;
        current->securityLevel = 0;
        // canLogout on s follows the shared instance's securityLevel, which is never set on s: 0
        // forbids logout, 2 allows it.
        QVERIFY(!s.canLogout());
        current->securityLevel = 2;
        QVERIFY(s.canLogout());
        s.ltiLaunch = true;
        // An LTI launch forbids logout whatever the level.
        QVERIFY(!s.canLogout());
        current->securityLevel = saved;
    }

    void proxy()
    {
        TProgramSettings s;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "system.proxy", 8080));
        s.applyProxy();
        // With the proxy disabled, applyProxy replaces any application proxy with NoProxy.
        QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
        s.proxy.enabled = true;
        s.proxy.type = 1;
        s.proxy.host = "socks.local";
        s.proxy.port = 1080;
        s.proxy.userName = "u";
        s.proxy.password = "p";
        s.applyProxy();
        QNetworkProxy p = QNetworkProxy::applicationProxy();
        QCOMPARE(p.type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(p.hostName(), QString("socks.local"));
        QCOMPARE(int(p.port()), 1080);
        // Credentials are passed only when useAuth is set.
        QVERIFY(p.user().isEmpty());
        s.proxy.useAuth = true;
        s.proxy.type = 0;
        s.applyProxy();
        p = QNetworkProxy::applicationProxy();
        // Type 0 maps to an HTTP proxy, 1 to SOCKS5.
        QCOMPARE(p.type(), QNetworkProxy::HttpProxy);
        QCOMPARE(p.user(), QString("u"));
        QCOMPARE(p.password(), QString("p"));
        // Reset so later tests do not inherit this process-wide proxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    void takeCloudSession()
    {
        TCloudSessionInfo info;
        info.url = "https://c.example.org/httpibase/";
        info.loginName = "student1";
        info.password = "pw";
        info.school = "SCHOOLX";
        info.userNum = 1000042;
        info.sessionId = "sid";
        info.downloadUrls = QStringList{"https://m1/", "https://m2/"};
        info.ltiDataPresent = true;
        info.ltiData = "<lti resource_link_id=\"r1\" resource_link_title=\"Week 1\" custom_resource_global=\"0\"/>";
        info.mediaItemSizeLimit = 4000;
        info.mediaItemSizeWarningLimit = 900;
        info.browserEnabled = true;
        info.lmsLaunchChooser = true;
        TProgramSettings s;
        s.cloudSchool = "MINE";
        s.takeCloudSession(info);
        QCOMPARE(s.cloudUserNum, 1000042);
        QCOMPARE(s.cloudHost, info.url);
        QCOMPARE(s.cloudLoginName, QString("student1"));
        QCOMPARE(s.cloudPassword, QString("pw"));
        QCOMPARE(s.cloudSessionId, QString("sid"));
        QCOMPARE(s.cloudDownloadUrls, info.downloadUrls);
        QCOMPARE(s.cloudMediaItemSizeLimit, 4000);
        QCOMPARE(s.cloudMediaItemSizeWarningLimit, 900);
        QVERIFY(s.ltiLaunch);
        QVERIFY(s.ltiLaunchParams.hasResourceLink());
        QCOMPARE(s.ltiLaunchParams.resourceLinkTitle(), QString("Week 1"));
        QVERIFY(!s.ltiLaunchParams.isResourceGlobal());
        QVERIFY(s.cloudBrowserEnabled);
        QVERIFY(s.cloudLmsLaunchChooser);
        // The session's school is not taken: the object's own cloudSchool stays.
        QCOMPARE(s.cloudSchool, QString("MINE"));

        info.ltiDataPresent = false;
        info.ltiData.clear();
        s.takeCloudSession(info);
        QVERIFY(!s.ltiLaunch);
        QVERIFY(s.ltiLaunchParams == TLtiLaunchParams()); // replaced as a whole
    }

    void browserContent_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("library");
        QTest::addColumn<QList<int>>("topics");
        // Rows: duplicate topics collapse into the set; a non-bool "library" reads as false; topic
        // entries that are not whole numbers in int range become 0; unknown keys are ignored; a
        // top-level array or broken JSON fails.
        QTest::newRow("both") << QByteArray(R"({"library": true, "topics": [12, 5, 12]})") << true << true << QList<int>{5, 12};
        QTest::newRow("empty topics") << QByteArray(R"({"topics": []})") << true << false << QList<int>{};
        QTest::newRow("odd values") << QByteArray(R"({"library": "yes", "topics": [3, 2.5, "x"], "other": 1})") << true
                                    << false << QList<int>{0, 3};
        QTest::newRow("out of range") << QByteArray(R"({"topics": [7, 1e20, -3e10, -4]})") << true << false
                                      << QList<int>{-4, 0, 7};
        QTest::newRow("array") << QByteArray("[1, 2]") << false << false << QList<int>{};
        QTest::newRow("broken") << QByteArray(R"({"library": tru)") << false << false << QList<int>{};
    }
    void browserContent()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(bool, library);
        QFETCH(QList<int>, topics);
        TProgramSettings s;
        s.cloudBrowserEnabled = true;
        TTaskResult result;
        // cloudBrowserEnabled is set so needsBrowserContent can be true; browserRules shows it is
        // false while the browser is off.
        QCOMPARE(s.loadBrowserContent(result, json), ok);
        QCOMPARE(s.browserLibrary, library);
        QCOMPARE(s.browserTopics, QSet<int>(topics.begin(), topics.end()));
        if (ok) {
            QVERIFY(result.isOk());
            QCOMPARE(s.needsBrowserContent(), !library && topics.isEmpty());
            QCOMPARE(s.hasBrowserContent(), library || !topics.isEmpty());
        } else {
            QCOMPARE(result.code, int(TTaskResult::etGeneralError));
            // A top-level array gets a fixed message; a parse error gets one naming the offset,
            // with the JSON text appended to the details after a blank line.
            if (json.startsWith('['))
                QCOMPARE(result.message, QString("Browser content is not an object."));
            else {
                QVERIFY(result.message.startsWith("Error loading browser content at offset "));
                QVERIFY(result.details.endsWith("\n\n" + QString::fromUtf8(json)));
            }
        }
    }

    void browserRules()
    {
        TProgramSettings s;
        QVERIFY(!s.needsBrowserContent()); // browser interface not enabled
        // The library counts as available while the browser is off, but no longer once it is on
        // and no library has been loaded.
        QVERIFY(s.browserLibraryAvailable());
        QVERIFY(!s.showsPlatformChoice());
        s.cloudBrowserEnabled = true;
        QVERIFY(s.needsBrowserContent());
        QVERIFY(!s.browserLibraryAvailable());
        s.browserTopics = {7};
        QVERIFY(s.hasBrowserContent());
        QCOMPARE(s.browserTopicSet(), QSet<int>{7});
        // Content without an LTI launch shows the platform choice; an LTI launch hides it unless
        // cloudLmsLaunchChooser is set.
        QVERIFY(s.showsPlatformChoice());
        QVERIFY(!s.newCourseForBrowser());
        s.ltiLaunch = true;
        QVERIFY(s.newCourseForBrowser());
        QVERIFY(!s.showsPlatformChoice());
        s.cloudLmsLaunchChooser = true;
        QVERIFY(s.showsPlatformChoice());
        s.databaseCloud = false;
        // For a local database the topic set reads as empty even with topics loaded.
        QVERIFY(s.browserTopicSet().isEmpty());
        QVERIFY(s.isLocal());
        QVERIFY(!s.isCloud());
    }
};

VELNOR_TEST_CLASS(SettingsRulesTest);
#include "tst_settingsrules.moc"
