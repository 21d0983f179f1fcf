/*
 * Keeps the process's current settings and a defaults instance as two heap objects created on
 * demand. Construction sets the sound switches and the system settings folder, then forces the
 * cloud configuration. The edition number drives the program name, the sound file paths and the
 * sound counts. Sound switches are read from and written to one of two bit arrays, chosen by the
 * cloud and student flags.
 */
#include "core/programsettings.h"

#include "core/localfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

const QString localDatabaseFileName = QStringLiteral("velnor5.fdb");
const QString cloudDataFolderName = QStringLiteral("data5cloud");

namespace programsettings_detail {
// Both objects are owned here and freed only by destroyInstances.
TProgramSettings *g_current = nullptr;
TProgramSettings *g_defaults = nullptr;

// Program names by edition number, built before the entry runs.
const QStringList g_appNames{QStringLiteral("VelnorAdmin"), QStringLiteral("Tonvale"), QStringLiteral("Theorant"),
                             QStringLiteral("VelnorAll"), QStringLiteral("VelnorWeb")};
} // namespace programsettings_detail

TProgramSettings::TProgramSettings() : soundEffects(SoundEffectCount), iniSoundEffects(SoundEffectCount)
{
    soundEffects.setBit(seStartup, true);
    soundEffects.setBit(seClosing, false);
    soundEffects.setBit(seCorrect, true);
    soundEffects.setBit(seIncorrect, true);
    // The two wave bits mirror the bool members, which the accessors treat as the authority.
    soundEffects.setBit(seWaveFadeupStart, wavePlayFadeupStart);
    soundEffects.setBit(seWaveExtractAdjustStartZero, waveExtractAdjustStartZero);
    iniSoundEffects = soundEffects;
    settingsFolder = systemSettingsFolder(true);
    // Runs last, while the forced flags are still false, so the row values captured are the
    // constructor's own (level 2, friendly false).
    enforceCloudConfiguration();
}

TProgramSettings *TProgramSettings::instance()
{
    using namespace programsettings_detail;
    if (!g_current) {
        // Creating the current instance also ensures the defaults exist.
        g_current = new TProgramSettings;
        if (!g_defaults)
            g_defaults = new TProgramSettings;
    }
    return g_current;
}

TProgramSettings *TProgramSettings::defaultSettings()
{
    using namespace programsettings_detail;
    // The ini reader needs the defaults even when the current instance came from setInstance.
    if (!g_defaults)
        g_defaults = new TProgramSettings;
    return g_defaults;
}

void TProgramSettings::setInstance(const TProgramSettings &settings)
{
    using namespace programsettings_detail;
    if (g_current) {
        // Copies into the existing object rather than replacing it, so its address stays the same.
        // The check skips assigning the object to itself.
        if (g_current != &settings)
            *g_current = settings;
    } else {
        g_current = new TProgramSettings(settings);
    }
    if (!g_defaults)
        g_defaults = new TProgramSettings;
}

void TProgramSettings::destroyInstances()
{
    using namespace programsettings_detail;
    // After this call, instance() builds fresh objects.
    delete g_current;
    g_current = nullptr;
    delete g_defaults;
    g_defaults = nullptr;
}

void TProgramSettings::setAppNum(int appNum)
{
    m_appNum = appNum;
    // An edition number outside the name table gives an empty program name.
    m_programName = appName(appNum);
    programNameLower = m_programName.toLower();
    rightSoundCount = 0;
    // Counts consecutive files from 1 and stops at the first gap. If right1, right2 and right4
    // exist, the count is 2.
    while (QFile::exists(soundFileName(true, rightSoundCount + 1)))
        ++rightSoundCount;
    wrongSoundCount = 0;
    while (QFile::exists(soundFileName(false, wrongSoundCount + 1)))
        ++wrongSoundCount;
}

QString TProgramSettings::appName(int appNum)
{
    const QStringList &names = programsettings_detail::g_appNames;
    return appNum >= 0 && appNum < names.size() ? names.at(appNum) : QString();
}

bool TProgramSettings::sameDatabaseSettings(const TProgramSettings &o) const
{
    // The cloud host and its TLS flag decide the connection as much as the school does.
    return databaseRemote == o.databaseRemote && databaseName == o.databaseName && databaseServer == o.databaseServer
           && databaseLoginName == o.databaseLoginName && databasePassword == o.databasePassword
           && databasePort == o.databasePort && databaseCloud == o.databaseCloud && proxy == o.proxy
           && cloudSchool == o.cloudSchool && cloudUserCanChangeSettings == o.cloudUserCanChangeSettings
           && cloudHost == o.cloudHost && cloudV2UseSSL == o.cloudV2UseSSL;
}

void TProgramSettings::enforceCloudConfiguration()
{
    // This edition works with the school's cloud database only.
    databaseCloud = true;
    databaseRemote = false;
    // Captures the row values before the members are overwritten.
    m_rowSecurityLevel = rowSecurityLevel();
    m_rowUserLoginFriendly = rowUserLoginFriendly();
    securityLevel = 2;
    userLoginFriendly = false;
    m_securityLevelForced = true;
    m_userLoginFriendlyForced = true;
}

qint32 TProgramSettings::rowSecurityLevel() const
{
    // A member still holding the forced value stands for the row's own; anything else was set by a caller.
    return m_securityLevelForced && securityLevel == 2 ? m_rowSecurityLevel : securityLevel;
}

bool TProgramSettings::rowUserLoginFriendly() const
{
    // Under forcing, a false userLoginFriendly reports the row's value, while a caller's true
    // reports true.
    return m_userLoginFriendlyForced && !userLoginFriendly ? m_rowUserLoginFriendly : userLoginFriendly;
}

// ---- folders

QString TProgramSettings::systemSettingsFolder(bool canonical)
{
    // The system-wide ini lives in the system configuration scope (on Debian /etc/xdg, or whatever
    // system path the process configured), in the organisation's folder.
    const QSettings probe(QSettings::IniFormat, QSettings::SystemScope, QCoreApplication::organizationName(),
                          QStringLiteral("dummy"));
    // The folder of the probe's file path. The canonical form resolves links and is empty when the
    // folder does not exist.
    const QString folder = QFileInfo(probe.fileName()).absolutePath();
    return canonical ? QFileInfo(folder).canonicalFilePath() : folder;
}

QString TProgramSettings::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QCoreApplication::organizationName();
}

QString TProgramSettings::userDataFolder()
{
    return userFolder() + QLatin1Char('/') + cloudDataFolderName;
}

QString TProgramSettings::localDatabasePath() const
{
    return userDataFolder() + QLatin1Char('/') + localDatabaseFileName;
}

QString TProgramSettings::cacheFolder() const
{
    return userFolder() + QStringLiteral("/cache");
}

// ---- sounds

QString TProgramSettings::soundFileName(bool right, int number) const
{
    QString file;
    // -1 and -2 name the start and finish sounds, and any other number names a numbered right or
    // wrong sound.
    if (number == -1)
        file = QStringLiteral("/program_start.ogg");
    else if (number == -2)
        file = QStringLiteral("/program_finish.ogg");
    else
        file = (right ? QStringLiteral("/right%1.ogg") : QStringLiteral("/wrong%1.ogg")).arg(number);
    QString folder;
    if (number == -1 || number == -2)
        folder = m_appNum == 0 ? QStringLiteral(":/wave/tonvale") : QStringLiteral(":/wave/") + programNameLower;
    else
        folder = QStringLiteral(":/wave/rightwrong");
    return folder + file;
}

bool TProgramSettings::soundEffect(int bit) const
{
    // The wave bits are answered from the bool members, before the range check.
    if (bit == seWaveExtractAdjustStartZero)
        return waveExtractAdjustStartZero;
    if (bit == seWaveFadeupStart)
        return wavePlayFadeupStart;
    if (bit < 0 || bit >= SoundEffectCount)
        return false;
    return usesMachineSounds() ? iniSoundEffects.testBit(bit) : soundEffects.testBit(bit);
}

void TProgramSettings::setSoundEffect(int bit, bool value)
{
    if (bit < 0 || bit >= SoundEffectCount)
        return;
    // The ini bits are written whenever the user may choose sounds, but soundEffect reads them
    // only when ini sounds are also present.
    QBitArray &target = userMayChooseSounds() ? iniSoundEffects : soundEffects;
    if (target.testBit(bit) != value) {
        target.setBit(bit, value);
        // The changed mark is set only when the bit actually flips.
        databaseSettingsChanged = true;
    }
    if (bit == seWaveExtractAdjustStartZero)
        waveExtractAdjustStartZero = value;
    else if (bit == seWaveFadeupStart)
        wavePlayFadeupStart = value;
    // The wave bits in soundEffects are resynchronised whichever array was written.
    soundEffects.setBit(seWaveFadeupStart, wavePlayFadeupStart);
    soundEffects.setBit(seWaveExtractAdjustStartZero, waveExtractAdjustStartZero);
}

bool TProgramSettings::userMayChooseSounds() const
{
    return databaseCloud && userIsStudent && cloudCanChangeSounds;
}

bool TProgramSettings::usesMachineSounds() const
{
    return userMayChooseSounds() && iniSoundsPresent;
}

bool TProgramSettings::cloudWithLocalContent() const
{
    return databaseCloud && !loadVelnorDataFromCloud;
}
