#pragma once
// The one settings object of the process: the machine's preferences from the ini file, the edition's
// G_SETTINGS row, the values of the cloud session and the learning-platform launch. Members are read
// and written directly; a second instance keeps the built-in defaults.
#include "core/ltilaunchparams.h"
#include "core/taskresult.h"
#include "core/cloudprograminfo.h"
#include "core/chordnaming.h"

#include <QBitArray>
#include <QByteArray>
#include <QMap>
#include <QPageSize>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class QLocale;
class QSettings;
class TCloudSessionInfo;

class TProxySettings
{
public:
    TProxySettings() = default;

    static QString typeName(int index);
    void setTypeName(const QString &name);
    void readFrom(QSettings &settings);
    void writeTo(QSettings &settings) const;

    bool operator==(const TProxySettings &o) const
    {
        return enabled == o.enabled && host == o.host && password == o.password && port == o.port
               && type == o.type && useAuth == o.useAuth && userName == o.userName;
    }
    bool operator!=(const TProxySettings &o) const { return !(*this == o); }

    bool enabled = false;
    QString host;
    QString password;
    quint16 port = 0;
    qint32 type = 0; // 0 HTTP, 1 SOCKS5
    bool useAuth = false;
    QString userName;
};

class TProgramSettings
{
public:
    // Sound switch bits.
    enum SoundEffect {
        seStartup = 0,
        seClosing = 1,
        seCorrect = 2,
        seIncorrect = 3,
        seWaveFadeupStart = 4,
        seWaveExtractAdjustStartZero = 5,
        SoundEffectCount = 6
    };

    TProgramSettings();
    TProgramSettings(const TProgramSettings &) = default;
    TProgramSettings &operator=(const TProgramSettings &) = default;
    ~TProgramSettings() = default;

    // ---- identity and instances
    static TProgramSettings *instance();
    static TProgramSettings *defaultSettings();
    static void setInstance(const TProgramSettings &settings);
    static void destroyInstances();

    int appNum() const { return m_appNum; }
    bool isAdminProgram() const { return m_appNum == 0; }
    const QString &programName() const { return m_programName; }
    void setAppNum(int appNum);
    static QString appName(int appNum);
    bool sameDatabaseSettings(const TProgramSettings &other) const;

    // ---- folders and sounds
    static QString userFolder();
    static QString userDataFolder();
    QString localDatabasePath() const;
    QString cacheFolder() const;
    QString soundFileName(bool right, int number) const;
    bool soundEffect(int bit) const;
    void setSoundEffect(int bit, bool value);
    bool userMayChooseSounds() const;
    bool usesMachineSounds() const;
    bool cloudWithLocalContent() const;

    // ---- ini file
    static QString iniFileName(bool withExtension);
    QString iniFilePath() const;
    static QString userIniFilePath();
    QSettings *openSystemIni() const;
    static std::unique_ptr<QSettings> openUserIni();
    void load();
    bool save();
    void loadCloudSettings();
    bool saveCloudSettings(bool withSounds);
    // The same saves from inside a running session (the sound, microphone and settings forms): the
    // file still records the edition's cloud configuration, while the session keeps the road it took
    // at sign-in and the row's security values, so a local session stays local.
    bool saveInSession();
    bool saveCloudSettingsInSession(bool withSounds);
    static QString cloudUrlFromHost(const QString &host);
    static QString cloudHostFromUrl(const QString &url);
    static void readVolumeMap(QSettings &settings, const QString &arrayName, QMap<QString, int> &map);
    static void writeVolumeMap(QSettings &settings, const QString &arrayName, const QMap<QString, int> &map);

    // ---- G_SETTINGS row of the edition: database work, defined with the database layer
    // (database/settingsrow.cpp), so that the settings themselves need no database.
    [[nodiscard]] bool loadDatabaseSettings(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] bool saveDatabaseSettings(TTaskResult &result, const QSqlDatabase &connection);
    // Writes only the named G_SETTINGS columns of the edition's row (a settings page writes what it
    // shows); an unknown name fails without writing. The changed mark is left as it is.
    [[nodiscard]] bool saveDatabaseColumns(TTaskResult &result, const QSqlDatabase &connection,
                                           const QStringList &columns);
    // The named G_SETTINGS columns' values taken from another settings object (putting a page's
    // values back after a failed write), and whether any of them differs.
    void copyDatabaseColumns(const TProgramSettings &from, const QStringList &columns);
    bool databaseColumnsDiffer(const TProgramSettings &other, const QStringList &columns) const;
    // The fix-ups made after reading the row (language, paper and terminology by the locale's
    // country, hashing an old scrambled administrator password); true when something changed.
    bool applyRowFixUps(const QLocale &locale);
    [[nodiscard]] bool saveLanguageAndStartupSound(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] bool setUserAutoPassword(TTaskResult &result, const QSqlDatabase &connection, const QString &password);
    [[nodiscard]] bool setUserSingleShowCorrect(TTaskResult &result, const QSqlDatabase &connection, bool value);
    void setReportPaper(const QString &paper);
    // The administrator password is kept as an argon2 hash in adminPasswordEnc. An empty password
    // clears it.
    void setAdminPassword(const QString &password);
    bool hasAdminPassword() const { return !adminPasswordEnc.isEmpty(); }
    // Whether the typed password is the administrator password. A value stored in the older scrambled
    // form is accepted and replaced by a hash (marked changed, so the caller saves the row).
    bool verifyAdminPassword(const QString &typed);

    // ---- rules derived from the members
    bool isGermanLanguage() const { return isGermanLanguage(langCurrent); }
    static bool isGermanLanguage(const QString &language);
    bool isEnglishLanguage() const { return isEnglishLanguage(langCurrent); }
    static bool isEnglishLanguage(const QString &language);
    bool reportPaperFlag() const;
    void setReportPaperFlag(bool flag);
    QString reportPaperName() const;
    QPageSize::PageSizeId reportPageSize() const;
    QByteArray answerSound(bool correct) const;
    QByteArray testAnswerSound() const;
    QByteArray startupSound() const;
    QByteArray closingSound() const;
    void setUserIsStudent(bool student) { userIsStudent = student; }
    void setMidiEmphasis(bool softwareSynthesizer);
    quint32 effectiveMediaItemSizeLimit() const;
    quint32 effectiveMediaItemSizeWarningLimit() const;
    bool isMicrophoneSetUp(const QString &deviceName) const;
    bool canLogout() const;
    void applyProxy() const;
    void takeCloudSession(const TCloudSessionInfo &session);
    bool isCloud() const { return databaseCloud; }
    // The running program's cloud permissions to show tests and courses (on without a cloud session).
    bool showTests() const { return cloudProgram.showTests; }
    bool showCourses() const { return cloudProgram.showCourses; }
    bool isLocal() const { return !databaseCloud; }
    bool needsBrowserContent() const;
    bool hasBrowserContent() const;
    bool newCourseForBrowser() const;
    bool showsPlatformChoice() const;
    bool browserLibraryAvailable() const;
    // Naming options of chord symbols in notation.
    TChordNaming chordSymbolStyle() const;
    QSet<int> browserTopicSet() const;
    [[nodiscard]] bool loadBrowserContent(TTaskResult &result, const QByteArray &content);

    // ---- local database state
    qint32 localDatabaseVersion = 0;
    qint32 localContentVersion = 0;
    bool contactInstructorOnError = false;
    bool databaseSettingsChanged = false;
    // Whether this program offers tests and courses at all (the reports list their groups only then).
    bool testsAvailable = true;
    bool coursesAvailable = true;

    QString programNameLower;
    qint32 rightSoundCount = 0;
    qint32 wrongSoundCount = 0;

    // ---- machine preferences (ini)
    bool programRunOnce = false;
    QString iniVersion;
    bool includeCloudOnlyLanguages = false;
    bool loadVelnorDataFromCloud = false;
    bool mediaAllowEditingWithQuestions = false;
    quint32 mediaItemSizeLimit = 10240;
    quint32 mediaItemSizeWarningLimit = 2048;
    // The largest exchange file an import reads, in MiB.
    quint32 exchangeFileSizeLimitMiB = 64;
    qint32 delayBeforePlayMsecs = 1000;
    qint32 delayAfterStopMsecs = 200;
    qint32 playProgressUpdateInterval = 30;
    bool playSlidingScroll = false;
    bool midiGmReset = true;
    QString midiOutputDevice;
    QString midiInputDevice;
    QString micInputDevice;
    bool micInput = true;
    bool midiOutputForTapping = false;
    qint32 midiOutputLatencyAdjust = 0;
    bool waveAutoSwitch = true;
    QString waveOutputDevice;
    QString soundFontFilename;
    double fluidsynthGain = 1.0;
    bool fluidsynthReverb = false;
    bool fluidsynthChorus = false;
    bool fluidsynthLoadFonts = true;
    bool wavePlayFadeupStart = false;
    qint32 wavePlayFadeupMs = 100;
    bool waveExtractAdjustStartZero = false;
    qint32 midiEmphRhy = 40;
    qint32 midiEmphMet = 32;
    qint32 midiEmphCho = 0;
    qint32 midiEmphMel = 30;
    qint32 midiVolume = 100;
    qint32 midiDefaultVolume = 100;
    bool midiMacDlsSynth = false;
    qint32 midiMacDlsVolumeDecibels = 10;
    QMap<QString, int> midiMasterVolumes;
    QMap<QString, int> microphoneVolumes;
    QMap<QString, int> soundOutputDeviceVolumes;

    // ---- sound switches
    QBitArray soundEffects;
    QBitArray iniSoundEffects;
    bool iniSoundsPresent = false;
    bool userIsStudent = false;

    // ---- database connection (ini)
    bool databaseRemote = false;
    QString databaseName;
    QString databaseServer;
    QString databaseLoginName;
    QString databasePassword;
    qint32 databasePort = 3050;
    bool databaseCloud = false;
    QString cloudHost;
    QString cloudSchool;
    bool cloudV2UseSSL = true;
    bool cloudUserCanChangeSettings = true;
    bool cloudProxyHideDetails = false;
    bool showPopupIfCloudReconnecting = false;
    TProxySettings proxy;

    // ---- cloud session
    qint32 cloudUserNum = -2;
    QString cloudLoginName;
    QString cloudPassword;
    QString cloudSessionId;
    QStringList cloudDownloadUrls;
    qint32 cloudMediaItemSizeLimit = 0;
    qint32 cloudMediaItemSizeWarningLimit = 0;
    bool cloudBrowserEnabled = false;
    bool cloudLmsLaunchChooser = false;
    // This edition's entry of the session reply; nothing restricted until a session supplies one.
    TCloudProgramInfo cloudProgram;
    bool ltiLaunch = false;
    TLtiLaunchParams ltiLaunchParams;

    // ---- browser content
    bool browserLibrary = false;
    QSet<int> browserTopics;

    // ---- wave devices in use (not saved)
    QString currentWaveInputDevice;
    QString currentWaveOutputDevice;

    QString settingsFolder;

    // ---- G_SETTINGS row
    qint32 securityLevel = 2;
    // The security level the edition's row stores, and setting it as an administrator's choice does
    // (the level in force follows).
    qint32 storedSecurityLevel() const { return rowSecurityLevel(); }
    void setRowSecurityLevel(qint32 level)
    {
        securityLevel = m_rowSecurityLevel = level;
        m_securityLevelForced = false;
    }
    QString adminPasswordEnc;
    bool formsOnlyLoginName = false;
    QString reportPaper;
    bool reportsOnlyLoginName = false;
    qint32 userAutoNum = 0;
    QString userAutoPasswordEnc;
    bool userAutoEnrol = true;
    bool userChangeDetails = true;
    bool userChangeDetailsClass = true;
    qint32 userSingleVoice = 3;
    bool userSingleShowCorrect = true;
    bool userLoginFriendly = false;
    bool userCanChangeName = true;
    bool userCanChangeEmail = true;
    bool userCanChangeInstrument = true;
    qint32 pwsLength = 8;
    bool pwsUpperLower = false;
    bool pwsNumbers = false;
    bool pwsPunctuation = false;
    QString langCurrent = QStringLiteral("en_US");
    qint32 langRhythm = -1;
    bool langChoPro = false;
    bool langGermanNotation = false;
    qint32 langCadence = 0;
    bool cloudCanChangeSounds = true;
    bool midiOutput = true;
    bool midiInput = true;
    bool midiThrough = true;
    bool midiStopUponInput = false;
    qint32 resultPicture = 1;
    qint32 scoreDisplay = 2;
    bool scoreRetryWrong = false;
    bool scoreContentPerNote = true;

private:
    // The G_SETTINGS columns, described with the database layer (database/settingsrow.cpp).
    friend struct TSettingsRowColumns;

    void enforceCloudConfiguration();
    // Held over an ini write: the file records the edition's cloud configuration, while the running
    // session keeps the road it took at sign-in and the row's security values.
    class TKeepRunConfiguration;
    friend class TKeepRunConfiguration;
    qint32 rowSecurityLevel() const;
    bool rowUserLoginFriendly() const;
    static QString systemSettingsFolder(bool canonical);

    // The edition forces the security level and friendly login in memory; a whole-row save writes back
    // what the row held (or what a caller set since), never the forced values.
    qint32 m_rowSecurityLevel = 2;
    bool m_rowUserLoginFriendly = false;
    bool m_securityLevelForced = false;
    bool m_userLoginFriendlyForced = false;

    qint32 m_appNum = -1;
    QString m_programName;
};
