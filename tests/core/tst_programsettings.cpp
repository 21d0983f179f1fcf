/*
 * Unit tests for TProgramSettings and TProxySettings. They check the defaults of a freshly built
 * object, the shared instance and the default instance, application numbers and names, sound file
 * paths and sound switches, data folders, comparison of database settings, and proxy type names.
 * Most tests build their own local TProgramSettings, so they do not depend on one another.
 * initTestCase sets application number 2 on the shared instance. instances copies new values into
 * the shared instance and then restores them, so later tests see the defaults again.
 */
#include "core/programsettings.h"
#include "core/scrambler.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

// Identity, defaults, instances, folders and sound switches.
class ProgramSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TProgramSettings::instance()->setAppNum(2); }

    void freshDefaults()
    {
        const TProgramSettings s;
        // A default object targets the cloud database, not a remote one.
        QVERIFY(s.databaseCloud);
        QVERIFY(!s.databaseRemote);
        QCOMPARE(s.securityLevel, 2);
        QVERIFY(!s.userLoginFriendly);
        QCOMPARE(s.databasePort, 3050);
        QCOMPARE(s.mediaItemSizeLimit, 10240u);
        QCOMPARE(s.mediaItemSizeWarningLimit, 2048u);
        QCOMPARE(s.cloudUserNum, -2);
        // A new object has no application number of its own (-1), even after initTestCase set 2 on
        // the shared instance, so its program name is empty.
        QCOMPARE(s.appNum(), -1);
        QVERIFY(s.programName().isEmpty());
        // There are six sound switches, and only bits 0, 2 and 3 start on.
        QCOMPARE(s.soundEffects.size(), 6);
        QVERIFY(s.soundEffects.testBit(0));
        QVERIFY(!s.soundEffects.testBit(1));
        QVERIFY(s.soundEffects.testBit(2));
        QVERIFY(s.soundEffects.testBit(3));
        QVERIFY(!s.soundEffects.testBit(4) && !s.soundEffects.testBit(5));
        // The machine-level (ini) copy of the switches starts out equal to the main set.
        QCOMPARE(s.iniSoundEffects, s.soundEffects);
        QCOMPARE(s.langCurrent, QString("en_US"));
        QCOMPARE(s.langRhythm, -1);
        QVERIFY(s.cloudV2UseSSL);
        QVERIFY(s.ltiLaunchParams.isResourceGlobal());
    }

    void instances()
    {
        TProgramSettings *current = TProgramSettings::instance();
        // instance() returns the same object every time.
        QCOMPARE(TProgramSettings::instance(), current);
        QVERIFY(TProgramSettings::defaultSettings() != current);
        TProgramSettings copy = *current;
        copy.midiVolume = 77;
        copy.cloudSchool = "school";
        // setInstance copies the values into the existing object: the pointer stays the same, and
        // the default settings keep midiVolume 100 and an empty school.
        TProgramSettings::setInstance(copy);
        QCOMPARE(TProgramSettings::instance(), current);
        QCOMPARE(current->midiVolume, 77);
        QCOMPARE(TProgramSettings::defaultSettings()->midiVolume, 100);
        QVERIFY(TProgramSettings::defaultSettings()->cloudSchool.isEmpty());
        // These lines restore the values that were changed, so later tests see the defaults again.
        copy.midiVolume = 100;
        copy.cloudSchool.clear();
        TProgramSettings::setInstance(copy);
    }

    void appNames()
    {
        QCOMPARE(TProgramSettings::appName(0), QString("VelnorAdmin"));
        QCOMPARE(TProgramSettings::appName(1), QString("Tonvale"));
        QCOMPARE(TProgramSettings::appName(2), QString("Theorant"));
        QVERIFY(!TProgramSettings::appName(3).isEmpty());
        QVERIFY(!TProgramSettings::appName(4).isEmpty());
        QVERIFY(TProgramSettings::appName(3) != TProgramSettings::appName(4));
        // Names exist only for numbers 0 to 4; anything outside that range gives an empty string.
        QCOMPARE(TProgramSettings::appName(-1), QString());
        QCOMPARE(TProgramSettings::appName(5), QString());
    }

    void setAppNumCountsSounds()
    {
        TProgramSettings s;
        s.setAppNum(2);
        // Setting the application number also fills the lower-case name and counts the bundled
        // right and wrong sound files.
        QCOMPARE(s.programName(), QString("Theorant"));
        QCOMPARE(s.programNameLower, QString("theorant"));
        QVERIFY(!s.isAdminProgram());
        QCOMPARE(s.rightSoundCount, 2); // right3 is missing: right4 is not counted
        QCOMPARE(s.wrongSoundCount, 1);
        // An unknown number leaves the program name empty.
        s.setAppNum(9);
        QVERIFY(s.programName().isEmpty());
    }

    void soundFileNames()
    {
        TProgramSettings s;
        s.setAppNum(2);
        QCOMPARE(s.soundFileName(true, 3), QString(":/wave/rightwrong/right3.ogg"));
        QCOMPARE(s.soundFileName(false, 1), QString(":/wave/rightwrong/wrong1.ogg"));
        // A negative index selects a program sound: -1 gives the start sound and -2 gives the
        // finish sound, both taken from the program's own folder.
        QCOMPARE(s.soundFileName(false, -1), QString(":/wave/theorant/program_start.ogg"));
        QCOMPARE(s.soundFileName(true, -2), QString(":/wave/theorant/program_finish.ogg"));
        s.setAppNum(0);
        QVERIFY(s.isAdminProgram());
        // The admin program (0) takes its program sounds from the tonvale folder.
        QCOMPARE(s.soundFileName(false, -1), QString(":/wave/tonvale/program_start.ogg"));
    }

    void soundSwitches()
    {
        TProgramSettings s;
        s.userIsStudent = false;
        // A non-student changes the main switch set, which marks the database settings as changed.
        s.setSoundEffect(TProgramSettings::seCorrect, false);
        QVERIFY(!s.soundEffects.testBit(2));
        QVERIFY(s.databaseSettingsChanged);

        TProgramSettings student;
        student.userIsStudent = true;
        student.cloudCanChangeSounds = true;
        QVERIFY(student.userMayChooseSounds());
        // A student who is allowed to choose sounds changes the machine-level (ini) set instead,
        // and the main set is left as it was.
        student.setSoundEffect(TProgramSettings::seStartup, false);
        QVERIFY(!student.iniSoundEffects.testBit(0));
        QVERIFY(student.soundEffects.testBit(0));
        QVERIFY(student.soundEffect(0)); // ini set not in force until the ini holds the keys
        student.iniSoundsPresent = true;
        QVERIFY(student.usesMachineSounds());
        QVERIFY(!student.soundEffect(0));

        TProgramSettings same;
        same.setSoundEffect(TProgramSettings::seStartup, true);
        // Setting a switch to the value it already has does not mark anything as changed.
        QVERIFY(!same.databaseSettingsChanged);

        // The wave switches also set their matching boolean members.
        same.setSoundEffect(TProgramSettings::seWaveFadeupStart, true);
        QVERIFY(same.wavePlayFadeupStart);
        QVERIFY(same.soundEffects.testBit(4));
        same.soundEffects.setBit(4, false);
        QVERIFY(same.soundEffect(4)); // answered from the member
        same.setSoundEffect(TProgramSettings::seWaveExtractAdjustStartZero, true);
        QVERIFY(same.waveExtractAdjustStartZero);

        TProgramSettings local;
        local.databaseCloud = false;
        local.loadVelnorDataFromCloud = false;
        // Cloud content is local only when the database is in the cloud and the program data is
        // not loaded from the cloud; the three cases here cover each combination.
        QVERIFY(!local.cloudWithLocalContent());
        local.databaseCloud = true;
        QVERIFY(local.cloudWithLocalContent());
        local.loadVelnorDataFromCloud = true;
        QVERIFY(!local.cloudWithLocalContent());
    }

    void folders()
    {
        const QString user = TProgramSettings::userFolder();
        QVERIFY(user.endsWith("/Velnor Software"));
        // The user folder is placed under XDG_DATA_HOME and ends in the vendor folder name.
        QVERIFY(user.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QCOMPARE(TProgramSettings::userDataFolder(), user + "/data5cloud");
        TProgramSettings s;
        QCOMPARE(s.localDatabasePath(), user + "/data5cloud/velnor5.fdb");
        QCOMPARE(s.cacheFolder(), user + "/cache");
    }

    void sameDatabaseSettings()
    {
        TProgramSettings a;
        TProgramSettings b = a;
        QVERIFY(a.sameDatabaseSettings(b));
        b.midiVolume = 5;
        // midiVolume is not part of the database settings, so changing it keeps the two objects
        // equal.
        QVERIFY(a.sameDatabaseSettings(b));
        b.proxy.port = 8080;
        // The proxy port, proxy password, school and host each count as database settings.
        QVERIFY(!a.sameDatabaseSettings(b));
        b = a;
        b.cloudSchool = "other";
        QVERIFY(!a.sameDatabaseSettings(b));
        b = a;
        b.cloudHost = "https://elsewhere/httpibase/";
        QVERIFY(!a.sameDatabaseSettings(b));
        b = a;
        b.proxy.password = "x";
        QVERIFY(!a.sameDatabaseSettings(b));
    }

    void proxyTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("HTTP") << "HTTP" << 0;
        QTest::newRow("http") << "hTtP" << 0;
        QTest::newRow("SOCKS5") << "SOCKS5" << 1;
        QTest::newRow("socks5") << "socks5" << 1;
        QTest::newRow("SOCKS4") << "SOCKS4" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void proxyTypes()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        TProxySettings p;
        // The type is preset to the other value, so each row checks that the setter really writes
        // it.
        p.type = 1 - type;
        p.setTypeName(name);
        // Matching ignores case; "SOCKS5" maps to 1, and any other name, including an empty one,
        // maps to 0.
        QCOMPARE(p.type, type);
        QCOMPARE(TProxySettings::typeName(0), QString("HTTP"));
        QCOMPARE(TProxySettings::typeName(1), QString("SOCKS5"));
        // typeName returns an empty string for unknown type numbers.
        QCOMPARE(TProxySettings::typeName(2), QString());
    }
};

VELNOR_TEST_CLASS(ProgramSettingsTest);
#include "tst_programsettings.moc"
