/*
 * Exercises TProgramSettings' INI storage against real files: a system-scope INI redirected into a
 * temporary folder, and the per-user INI at userIniFilePath(). initTestCase sets the app number
 * and redirects QSettings' system path. init deletes both files before each test, so no test sees
 * another's data. Tests put raw values in place with writeIni or QSettings, then call load, save,
 * loadCloudSettings or saveCloudSettings. They check the members, the raw file text, scrambled
 * keys, owner-only permissions and the cloud host/URL conversions.
 */
#include "core/programsettings.h"
#include "core/scrambler.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class SettingsIniTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_system;

    // Expected system INI path: the temporary folder, the subfolder initTestCase creates, then
    // iniFileName(true), which fileNamesAndPlaces shows carries the ".ini" suffix.
    QString systemIni() const { return m_system.path() + "/Velnor Software/" + TProgramSettings::iniFileName(true); }
    // Makes the parent folder, sets each key and syncs, so the file is on disk before the settings
    // under test read it; keys already in the file stay, so successive calls add up, as
    // systemFileReadUntilSetUp relies on for midi_volume.
    static void writeIni(const QString &path, const QList<QPair<QString, QVariant>> &values)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSettings s(path, QSettings::IniFormat);
        for (const auto &v : values)
            s.setValue(v.first, v.second);
        s.sync();
    }

private slots:
    void initTestCase()
    {
        // The file names compared in fileNamesAndPlaces are the ones expected for this app number,
        // so it is set on the shared instance first.
        TProgramSettings::instance()->setAppNum(2);
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_system.path());
        QVERIFY(QDir().mkpath(m_system.path() + "/Velnor Software"));
    }
    void init()
    {
        QFile::remove(TProgramSettings::userIniFilePath());
        // QFile::remove cannot delete a directory, and unwritableFileFails leaves one where the
        // user file belongs, so it is removed recursively as well.
        QDir(TProgramSettings::userIniFilePath()).removeRecursively();
        QFile::remove(systemIni());
    }

    void fileNamesAndPlaces()
    {
        QCOMPARE(TProgramSettings::iniFileName(false), QString("theorant5cloud"));
        QCOMPARE(TProgramSettings::iniFileName(true), QString("theorant5cloud.ini"));
        const TProgramSettings s;
        // Compared with the canonical path because settingsFolder is expected in resolved form,
        // which can differ from the temporary path as written.
        QCOMPARE(s.settingsFolder, QFileInfo(m_system.path() + "/Velnor Software").canonicalFilePath());
        QCOMPARE(s.iniFilePath(), s.settingsFolder + "/theorant5cloud.ini");
        QCOMPARE(TProgramSettings::userIniFilePath(), TProgramSettings::userFolder() + "/theorant5cloud.ini");
    }

    // With the system path pointing at a folder that does not exist, settingsFolder stays empty,
    // yet iniFilePath must still give an absolute path under the configured location rather than
    // one relative to the working directory.
    void systemFolderMissingIsNeverTheCurrentFolder()
    {
        QTemporaryDir other;
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, other.path() + "/absent");
        const TProgramSettings s;
        // Read while the missing folder is still configured, since the expected value is the path
        // under it.
        const QString path = s.iniFilePath();
        // Restored before any check, so a failing QVERIFY, which returns at once, cannot leave
        // later tests pointing at the missing folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_system.path());
        QVERIFY(s.settingsFolder.isEmpty());
        QVERIFY(QFileInfo(path).isAbsolute());
        QCOMPARE(path, other.path() + "/absent/Velnor Software/theorant5cloud.ini");
    }

    void systemFileReadUntilSetUp()
    {
        writeIni(systemIni(), {{"program/media_item_size_limit", 5000}, {"program/midi_volume", 150},
                               {"program/wave_output_device", "Speakers"}, {"program/fluidsynth_gain", 0.5}});
        TProgramSettings s;
        s.load();
        QCOMPARE(s.mediaItemSizeLimit, 5000u);
        // 150 is stored but 120 comes back, so load limits this value.
        QCOMPARE(s.midiVolume, 120);
        QCOMPARE(s.currentWaveOutputDevice, QString("Speakers"));
        QCOMPARE(s.fluidsynthGain, 0.5);

        // A per-user file without programRunOnce does not count as set up.
        writeIni(TProgramSettings::userIniFilePath(), {{"program/midi_volume", 90}});
        TProgramSettings t;
        t.load();
        QCOMPARE(t.mediaItemSizeLimit, 5000u);

        writeIni(TProgramSettings::userIniFilePath(), {{"program/programRunOnce", true}});
        TProgramSettings u;
        u.load();
        QVERIFY(u.programRunOnce);
        // Once the user file has programRunOnce, load reads it instead: mediaItemSizeLimit falls
        // back to 10240, and midiVolume is the 90 that the earlier writeIni left in the same file.
        QCOMPARE(u.mediaItemSizeLimit, 10240u);
        QCOMPARE(u.midiVolume, 90);
    }

    void saveLoadRoundTrip()
    {
        // A folder made by someone else first (with the usual umask) is still narrowed to the owner.
        QDir(TProgramSettings::userFolder()).removeRecursively();
        // Creating the data folder also creates userFolder, so it exists before its permissions
        // are widened and before save runs.
        QVERIFY(QDir().mkpath(TProgramSettings::userDataFolder()));
        QFile::setPermissions(TProgramSettings::userFolder(), QFileDevice::Permissions(0x7755));
        TProgramSettings s;
        s.programRunOnce = true;
        s.iniVersion = "5.1";
        s.delayBeforePlayMsecs = 900;
        s.midiOutputDevice = "Synth ♫";
        s.midiVolume = 120;
        s.wavePlayFadeupStart = true;
        s.waveExtractAdjustStartZero = true;
        s.cloudSchool = "SCHOOL1";
        s.proxy.enabled = true;
        s.proxy.host = "proxy.local";
        s.proxy.port = 3128;
        s.proxy.type = 1;
        s.proxy.useAuth = true;
        s.proxy.userName = "pat";
        s.proxy.password = "s3cret pässword";
        s.microphoneVolumes = {{"Mic A", 40}, {"Mic B", 55}};
        s.midiMasterVolumes = {{"Out", 99}};
        s.databaseRemote = true; // forced off for this edition on save
        s.databasePassword = "never written";
        QVERIFY(s.save());

        const QString path = TProgramSettings::userIniFilePath();
        // Owner only: nothing for group and others.
        const QFileDevice::Permissions filePerms = QFile::permissions(path);
        // 0x0077 covers the group and other bits of Qt's permission flags.
        QCOMPARE(int(filePerms & 0x0077), 0);
        QVERIFY(filePerms.testFlag(QFileDevice::ReadOwner) && filePerms.testFlag(QFileDevice::WriteOwner));
        QVERIFY(!filePerms.testFlag(QFileDevice::ExeOwner));
        const QFileDevice::Permissions folderPerms = QFile::permissions(QFileInfo(path).absolutePath());
        QCOMPARE(int(folderPerms & 0x0077), 0);
        // The folder keeps the owner's execute bit; without it the owner could not open the file
        // inside.
        QVERIFY(folderPerms.testFlag(QFileDevice::ExeOwner));
        const QByteArray raw = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY(!raw.contains("s3cret"));
        QVERIFY(!raw.contains("never written"));

        QSettings ini(path, QSettings::IniFormat);
        // save writes these keys as empty strings rather than leaving them out, and
        // databasePassword's value never reaches the file.
        for (const char *key : {"database/databaseName", "database/databaseServer", "database/databaseLoginName",
                                "database/databasePassword", "database/databasePort"}) {
            QVERIFY2(ini.contains(key), key);
            QCOMPARE(ini.value(key).toString(), QString());
        }
        QCOMPARE(unscrambleText(ini.value("database/proxyPassword").toString(), proxyKey()), QString("s3cret pässword"));
        // proxy.type 1 is stored as the text SOCKS5, not as a number.
        QCOMPARE(ini.value("database/proxyType").toString(), QString("SOCKS5"));

        TProgramSettings t;
        t.load();
        QVERIFY(t.programRunOnce);
        QCOMPARE(t.iniVersion, QString("5.1"));
        QCOMPARE(t.delayBeforePlayMsecs, 900);
        QCOMPARE(t.midiOutputDevice, QString("Synth ♫"));
        QCOMPARE(t.midiVolume, 120);
        QVERIFY(t.soundEffects.testBit(4) && t.soundEffects.testBit(5));
        QCOMPARE(t.cloudSchool, QString("SCHOOL1"));
        QVERIFY(t.proxy == s.proxy);
        QCOMPARE(t.microphoneVolumes, s.microphoneVolumes);
        QCOMPARE(t.midiMasterVolumes, s.midiMasterVolumes);
        QVERIFY(t.soundOutputDeviceVolumes.isEmpty());
        // Empty name and port 0 follow from the blank database keys that save wrote.
        QVERIFY(t.databaseName.isEmpty());
        QCOMPARE(t.databasePort, 0);
        QVERIFY(t.databaseCloud);
        QVERIFY(!t.databaseRemote);
        QCOMPARE(t.securityLevel, 2);
    }

    // Database keys are stored scrambled with settingsKey; load unscrambles them, and the port is
    // unscrambled text that must parse as a number.
    void scrambledServerKeysAndPort()
    {
        writeIni(TProgramSettings::userIniFilePath(),
                 {{"program/programRunOnce", true},
                  {"database/databaseName", scrambleText("/srv/velnor.fdb", settingsKey())},
                  {"database/databaseLoginName", scrambleText("teacher", settingsKey())},
                  {"database/databasePort", scrambleText("3051", settingsKey())}});
        TProgramSettings s;
        s.load();
        QCOMPARE(s.databaseName, QString("/srv/velnor.fdb"));
        QCOMPARE(s.databaseLoginName, QString("teacher"));
        QCOMPARE(s.databasePort, 3051);

        // writeIni adds to the file, so programRunOnce stays and the user file is still read; "x1"
        // does not parse, so the port becomes 0.
        writeIni(TProgramSettings::userIniFilePath(), {{"database/databasePort", scrambleText("x1", settingsKey())}});
        TProgramSettings t;
        t.load();
        QCOMPARE(t.databasePort, 0);
    }

    void cloudSettings()
    {
        TProgramSettings s;
        s.cloudHost = "https://cloud.example.org/httpibase/";
        s.cloudSchool = "ABC";
        s.cloudCanChangeSounds = true;
        s.iniSoundEffects.setBit(0, false);
        s.iniSoundEffects.setBit(3, false);
        // With false, only the cloud keys are written: the host is stored bare and no sound key
        // appears.
        QVERIFY(s.saveCloudSettings(false));
        QSettings ini(TProgramSettings::userIniFilePath(), QSettings::IniFormat);
        QCOMPARE(ini.value("database/cloudHost").toString(), QString("cloud.example.org"));
        QVERIFY(!ini.contains("program/sound_startup"));

        TProgramSettings t;
        t.loadCloudSettings();
        // loadCloudSettings turns the stored bare host back into the full https URL.
        QCOMPARE(t.cloudHost, QString("https://cloud.example.org/httpibase/"));
        QCOMPARE(t.cloudSchool, QString("ABC"));
        QVERIFY(!t.iniSoundsPresent);

        // With true, the sound switches are written too, and iniSoundsPresent is set on the saving
        // object itself.
        QVERIFY(s.saveCloudSettings(true));
        QVERIFY(s.iniSoundsPresent);
        TProgramSettings u;
        u.loadCloudSettings();
        QVERIFY(u.iniSoundsPresent);
        QVERIFY(!u.iniSoundEffects.testBit(0));
        // Bits 0 and 3 were cleared before saving and read back cleared; bit 2 was left alone and
        // reads back set.
        QVERIFY(u.iniSoundEffects.testBit(2));
        QVERIFY(!u.iniSoundEffects.testBit(3));

        // An empty stored school keeps the member; without the right to change, nothing of the pair is read.
        writeIni(TProgramSettings::userIniFilePath(), {{"database/cloudSchool", ""}, {"database/cloudV2UseSSL", false}});
        TProgramSettings v;
        v.cloudSchool = "KEEP";
        v.loadCloudSettings();
        QCOMPARE(v.cloudSchool, QString("KEEP"));
        QVERIFY(!v.cloudV2UseSSL);
        writeIni(TProgramSettings::userIniFilePath(), {{"database/cloudSchool", "NEW"}});
        TProgramSettings w;
        w.cloudUserCanChangeSettings = false;
        w.loadCloudSettings();
        QVERIFY(w.cloudSchool.isEmpty());

        // A cloud URL on plain http is stored as its bare host, so it reads back on https.
        TProgramSettings x;
        x.cloudHost = "http://plain.example.org/httpibase/";
        QVERIFY(x.saveCloudSettings(false));
        TProgramSettings y;
        y.loadCloudSettings();
        QCOMPARE(y.cloudHost, QString("https://plain.example.org/httpibase/"));
    }

    void urlRules_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("bare") << "cloud.example.org" << "https://cloud.example.org/httpibase/";
        QTest::newRow("HTTPS") << "HTTPS://Cloud.example.org" << "HTTPS://Cloud.example.org/httpibase/";
        QTest::newRow("http") << "http://lan.example.org" << "http://lan.example.org/httpibase/";
        QTest::newRow("suffixed") << "https://c.example.org/httpibase/" << "https://c.example.org/httpibase/";
    }
    void urlRules()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        QCOMPARE(TProgramSettings::cloudUrlFromHost(host), url);
    }

    void hostRule()
    {
        QCOMPARE(TProgramSettings::cloudHostFromUrl(TProgramSettings::cloudUrlFromHost("cloud.example.org")),
                 QString("cloud.example.org"));
        QCOMPARE(TProgramSettings::cloudHostFromUrl("http://lan/httpibase/"), QString("lan"));
        QCOMPARE(TProgramSettings::cloudHostFromUrl(""), QString());
        // This text without the /httpibase/ suffix is returned unchanged.
        QCOMPARE(TProgramSettings::cloudHostFromUrl("HTTPS://x"), QString("HTTPS://x"));
    }

    // writeVolumeMap stores a map as an array of device/volume entries; readVolumeMap replaces the
    // target map's contents with what it reads.
    void volumeMaps()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("v.ini");
        {
            QSettings s(path, QSettings::IniFormat);
            TProgramSettings::writeVolumeMap(s, "microphone", {{"b", 2}, {"a", 1}});
            s.beginWriteArray("soundoutputdevices");
            // Written by hand to get a duplicate device, which writeVolumeMap's map argument
            // cannot hold.
            const QList<QPair<QString, int>> entries{{"dup", 1}, {"x", 5}, {"dup", 9}};
            for (int i = 0; i < entries.size(); ++i) {
                s.setArrayIndex(i);
                s.setValue("device", entries[i].first);
                s.setValue("volume", entries[i].second);
            }
            s.endArray();
        }
        QSettings s(path, QSettings::IniFormat);
        s.beginReadArray("microphone");
        s.setArrayIndex(0);
        QCOMPARE(s.value("device").toString(), QString("a"));
        s.endArray();
        QMap<QString, int> map{{"stale", 3}};
        TProgramSettings::readVolumeMap(s, "microphone", map);
        // "stale" is gone: reading replaces the map instead of merging into it.
        QCOMPARE(map, (QMap<QString, int>{{"a", 1}, {"b", 2}}));
        TProgramSettings::readVolumeMap(s, "soundoutputdevices", map);
        // For the duplicate device the later entry wins, 9 over 1.
        QCOMPARE(map, (QMap<QString, int>{{"dup", 9}, {"x", 5}}));

        // A shorter map written over a longer one reads back as written, an empty one as empty.
        TProgramSettings::writeVolumeMap(s, "microphone", {{"c", 3}});
        TProgramSettings::writeVolumeMap(s, "soundoutputdevices", {});
        // Flushed before a second QSettings opens the same file, so it sees these writes.
        s.sync();
        QSettings again(path, QSettings::IniFormat);
        TProgramSettings::readVolumeMap(again, "microphone", map);
        // The shorter array leaves no old entries behind.
        QCOMPARE(map, (QMap<QString, int>{{"c", 3}}));
        TProgramSettings::readVolumeMap(again, "soundoutputdevices", map);
        QCOMPARE(map, (QMap<QString, int>{}));
    }

    void proxyTypeStoredAnyCase()
    {
        writeIni(TProgramSettings::userIniFilePath(),
                 {{"program/programRunOnce", true}, {"database/proxyType", "socks5"}, {"database/proxyPort", 1080}});
        TProgramSettings s;
        s.load();
        // The type name is matched regardless of case: "socks5" reads as type 1.
        QCOMPARE(s.proxy.type, 1);
        QCOMPARE(int(s.proxy.port), 1080);
        writeIni(TProgramSettings::userIniFilePath(), {{"database/proxyType", "ftp"}});
        TProgramSettings t;
        t.load();
        // An unknown type name falls back to 0.
        QCOMPARE(t.proxy.type, 0);
    }

    void unwritableFileFails()
    {
        // A folder sitting at the file's path makes any write of that file fail; init removes it
        // after the test.
        QVERIFY(QDir().mkpath(TProgramSettings::userIniFilePath())); // a folder where the file belongs
        TProgramSettings s;
        s.midiVolume = 33;
        // Both save paths report the failure with false, and the member keeps its value.
        QVERIFY(!s.save());
        QVERIFY(!s.saveCloudSettings(true));
        QCOMPARE(s.midiVolume, 33);
    }
};

VELNOR_TEST_CLASS(SettingsIniTest);
#include "tst_settingsini.moc"
