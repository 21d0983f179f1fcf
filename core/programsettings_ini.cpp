// The machine part of the settings: the per-user ini file (the only one written) and the
// system-wide one read until this machine has been set up.
#include "core/programsettings.h"

#include "core/programversion.h"
#include "core/filehelpers.h"
#include "core/scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace programsettings_ini_detail {
QString &cachedIniBaseName()
{
    static QString name;
    return name;
}

QString readScrambled(QSettings &s, const QString &key, const QByteArray &key2, const QString &fallback)
{
    if (!s.contains(key))
        return fallback;
    return unscrambleText(s.value(key).toString(), key2);
}

// The per-user ini may hold server and proxy credentials: its folder and the file are the user's
// alone.
void restrictToOwner(const QString &path, bool folder)
{
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (folder)
        perms |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, perms);
}
} // namespace programsettings_ini_detail

// Builds the base name from the lower-case program name, the major version and the suffix "cloud",
// e.g. "prog" and 7 give "prog7cloud" or "prog7cloud.ini". The result is cached only once the
// program name is non-empty, so a call made before the edition is set does not freeze an
// incomplete name.
QString TProgramSettings::iniFileName(bool withExtension)
{
    QString &name = programsettings_ini_detail::cachedIniBaseName();
    if (name.isEmpty()) {
        const QString lower = instance()->programNameLower;
        const QString built = lower + QString::number(TProgramVersion::instance()->majorVersion()) + QStringLiteral("cloud");
        if (lower.isEmpty())
            return withExtension ? built + QStringLiteral(".ini") : built; // not kept until the edition is set
        name = built;
    }
    return withExtension ? name + QStringLiteral(".ini") : name;
}

// Names the ini file in the machine-wide settings folder. load() reads this file only when the
// per-user ini is missing or has not been set up.
QString TProgramSettings::iniFilePath() const
{
    // Never the current folder: without an existing system folder the path still names it.
    const QString folder = settingsFolder.isEmpty() ? systemSettingsFolder(false) : settingsFolder;
    return folder + QLatin1Char('/') + iniFileName(true);
}

QString TProgramSettings::userIniFilePath()
{
    return userFolder() + QLatin1Char('/') + iniFileName(true);
}

// The caller owns the returned object; load() hands it straight to a unique_ptr. With fallbacks
// disabled, lookups are confined to this one file.
QSettings *TProgramSettings::openSystemIni() const
{
    auto *settings = new QSettings(iniFilePath(), QSettings::IniFormat);
    settings->setFallbacksEnabled(false);
    return settings;
}

// Opens the per-user ini, which is the only file save() and saveCloudSettings() write. A missing
// folder is created first. The folder is then limited to its owner on every call, so it is locked
// down even if something else created it.
std::unique_ptr<QSettings> TProgramSettings::openUserIni()
{
    const QString path = userIniFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder))
        makeFileFolder(path);
    // Also when another part created the folder first (the local database lives below it).
    programsettings_ini_detail::restrictToOwner(folder, true);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->setFallbacksEnabled(false);
    return settings;
}

// All proxy keys live in the "database" group. The user name and password are stored scrambled
// with proxyKey(); a missing key reads as an empty string. The port passes through toUInt and is
// cut to 16 bits, so a stored 70000 becomes 4464.
void TProxySettings::readFrom(QSettings &s)
{
    enabled = s.value(QStringLiteral("database/proxyEnabled"), false).toBool();
    host = s.value(QStringLiteral("database/proxyHost"), QString()).toString();
    port = quint16(s.value(QStringLiteral("database/proxyPort"), 0).toUInt());
    useAuth = s.value(QStringLiteral("database/proxyUseAuth"), false).toBool();
    userName = programsettings_ini_detail::readScrambled(s, QStringLiteral("database/proxyUsername"), proxyKey(), QString());
    password = programsettings_ini_detail::readScrambled(s, QStringLiteral("database/proxyPassword"), proxyKey(), QString());
    // setTypeName maps anything other than "SOCKS5" (in any case) to 0, so a missing or unknown
    // type reads back as HTTP.
    setTypeName(s.value(QStringLiteral("database/proxyType"), QString()).toString());
}

// Mirror of readFrom with the same keys. The port is stored as a plain int, and the credentials
// are scrambled with the same proxyKey() that readFrom uses to unscramble them.
void TProxySettings::writeTo(QSettings &s) const
{
    s.setValue(QStringLiteral("database/proxyEnabled"), enabled);
    s.setValue(QStringLiteral("database/proxyHost"), host);
    s.setValue(QStringLiteral("database/proxyPort"), int(port));
    s.setValue(QStringLiteral("database/proxyUseAuth"), useAuth);
    s.setValue(QStringLiteral("database/proxyUsername"), scrambleText(userName, proxyKey()));
    s.setValue(QStringLiteral("database/proxyPassword"), scrambleText(password, proxyKey()));
    // A type other than 0 or 1 is written as an empty name, which readFrom turns back into 0.
    s.setValue(QStringLiteral("database/proxyType"), typeName(type));
}

// Index 0 is HTTP and 1 is SOCKS5; any other index yields an empty string.
QString TProxySettings::typeName(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("HTTP");
    case 1:
        return QStringLiteral("SOCKS5");
    default:
        return QString();
    }
}

void TProxySettings::setTypeName(const QString &name)
{
    type = name.compare(QLatin1String("SOCKS5"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

// Rebuilds the map from an ini array of device/volume pairs. The map is cleared first, so entries
// absent from the file do not survive. If a device name appears twice, the later entry wins, and a
// missing or non-numeric volume reads as 0.
void TProgramSettings::readVolumeMap(QSettings &s, const QString &arrayName, QMap<QString, int> &map)
{
    map.clear();
    const int size = s.beginReadArray(arrayName);
    for (int i = 0; i < size; ++i) {
        s.setArrayIndex(i);
        map.insert(s.value(QStringLiteral("device")).toString(), s.value(QStringLiteral("volume")).toInt());
    }
    s.endArray();
}

// Writes the map as an ini array with its size. QMap iterates in key order, so array index 0 holds
// the alphabetically first device name.
void TProgramSettings::writeVolumeMap(QSettings &s, const QString &arrayName, const QMap<QString, int> &map)
{
    s.beginWriteArray(arrayName, map.size());
    int i = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("device"), it.key());
        s.setValue(QStringLiteral("volume"), it.value());
    }
    s.endArray();
}

void TProgramSettings::load()
{
    using programsettings_ini_detail::readScrambled;
    const TProgramSettings *d = defaultSettings();
    std::unique_ptr<QSettings> file = openUserIni();
    // The per-user file is used only if it exists and already contains programRunOnce; otherwise
    // every value comes from the system ini. Either way, each missing key falls back to the value
    // in defaultSettings().
    if (!QFileInfo::exists(file->fileName()) || !file->contains(QStringLiteral("program/programRunOnce")))
        file.reset(openSystemIni());
    QSettings &s = *file;

    programRunOnce = s.value(QStringLiteral("program/programRunOnce"), d->programRunOnce).toBool();
    iniVersion = s.value(QStringLiteral("program/ini_version"), d->iniVersion).toString();
    includeCloudOnlyLanguages =
        s.value(QStringLiteral("program/include_cloud_only_languages"), d->includeCloudOnlyLanguages).toBool();
    loadVelnorDataFromCloud =
        s.value(QStringLiteral("program/load_velnor_data_from_cloud"), d->loadVelnorDataFromCloud).toBool();
    mediaAllowEditingWithQuestions =
        s.value(QStringLiteral("program/media_allow_editing_with_questions"), d->mediaAllowEditingWithQuestions).toBool();
    mediaItemSizeLimit = s.value(QStringLiteral("program/media_item_size_limit"), d->mediaItemSizeLimit).toUInt();
    mediaItemSizeWarningLimit =
        s.value(QStringLiteral("program/media_item_size_warning_limit"), d->mediaItemSizeWarningLimit).toUInt();
    exchangeFileSizeLimitMiB =
        s.value(QStringLiteral("program/exchange_file_size_limit_mib"), d->exchangeFileSizeLimitMiB).toUInt();
    delayBeforePlayMsecs = s.value(QStringLiteral("program/delay_before_play_msecs"), d->delayBeforePlayMsecs).toInt();
    delayAfterStopMsecs = s.value(QStringLiteral("program/delay_after_stop_msecs"), d->delayAfterStopMsecs).toInt();
    playProgressUpdateInterval =
        s.value(QStringLiteral("program/play_progress_update_interval"), d->playProgressUpdateInterval).toInt();
    playSlidingScroll = s.value(QStringLiteral("program/play_sliding_scroll"), d->playSlidingScroll).toBool();
    midiGmReset = s.value(QStringLiteral("program/midi_gm_reset"), d->midiGmReset).toBool();
    midiOutputDevice = s.value(QStringLiteral("program/midi_output_device"), d->midiOutputDevice).toString();
    midiInputDevice = s.value(QStringLiteral("program/midi_input_device"), d->midiInputDevice).toString();
    micInputDevice = s.value(QStringLiteral("program/mic_input_device"), d->micInputDevice).toString();
    micInput = s.value(QStringLiteral("program/mic_input"), d->micInput).toBool();
    midiOutputForTapping = s.value(QStringLiteral("program/midi_output_for_tapping"), d->midiOutputForTapping).toBool();
    midiOutputLatencyAdjust =
        s.value(QStringLiteral("program/midi_output_latency_adjust"), d->midiOutputLatencyAdjust).toInt();
    waveAutoSwitch = s.value(QStringLiteral("program/wave_auto_switch"), d->waveAutoSwitch).toBool();
    waveOutputDevice = s.value(QStringLiteral("program/wave_output_device"), d->waveOutputDevice).toString();
    // The device currently in use starts as the saved device.
    currentWaveOutputDevice = waveOutputDevice;
    soundFontFilename = s.value(QStringLiteral("program/sound_font_filename"), d->soundFontFilename).toString();
    fluidsynthGain = s.value(QStringLiteral("program/fluidsynth_gain"), d->fluidsynthGain).toFloat();
    fluidsynthReverb = s.value(QStringLiteral("program/fluidsynth_reverb"), d->fluidsynthReverb).toBool();
    fluidsynthChorus = s.value(QStringLiteral("program/fluidsynth_chorus"), d->fluidsynthChorus).toBool();
    fluidsynthLoadFonts = s.value(QStringLiteral("program/fluidsynth_load_fonts"), d->fluidsynthLoadFonts).toBool();
    midiEmphRhy = s.value(QStringLiteral("program/midi_emph_rhy"), d->midiEmphRhy).toInt();
    midiEmphMet = s.value(QStringLiteral("program/midi_emph_met"), d->midiEmphMet).toInt();
    midiEmphCho = s.value(QStringLiteral("program/midi_emph_cho"), d->midiEmphCho).toInt();
    midiEmphMel = s.value(QStringLiteral("program/midi_emph_mel"), d->midiEmphMel).toInt();
    midiVolume = s.value(QStringLiteral("program/midi_volume"), d->midiVolume).toInt();
    midiDefaultVolume = s.value(QStringLiteral("program/midi_default_volume"), d->midiDefaultVolume).toInt();
    midiMacDlsSynth = s.value(QStringLiteral("program/midi_mac_dls_synth"), d->midiMacDlsSynth).toBool();
    midiMacDlsVolumeDecibels =
        s.value(QStringLiteral("program/midi_mac_dls_volume_decibels"), d->midiMacDlsVolumeDecibels).toInt();
    // Only the upper bound is enforced here; for example, a stored 150 becomes 120, while negative
    // values pass through unchanged.
    if (midiVolume > 120)
        midiVolume = 120;
    wavePlayFadeupStart = s.value(QStringLiteral("program/wave_play_fadeup_start"), d->wavePlayFadeupStart).toBool();
    wavePlayFadeupMs = s.value(QStringLiteral("program/wave_play_fadeup_ms"), d->wavePlayFadeupMs).toInt();
    waveExtractAdjustStartZero =
        s.value(QStringLiteral("program/wave_extract_adjust_start_zero"), d->waveExtractAdjustStartZero).toBool();
    // These two options are mirrored into the soundEffects bit array so they can be tested the
    // same way as the other effect switches.
    soundEffects.setBit(seWaveFadeupStart, wavePlayFadeupStart);
    soundEffects.setBit(seWaveExtractAdjustStartZero, waveExtractAdjustStartZero);

    databaseRemote = s.value(QStringLiteral("database/databaseRemote"), d->databaseRemote).toBool();
    // Server connection fields are stored scrambled with settingsKey(); when a key is absent, the
    // field takes the default settings' value.
    databaseName = readScrambled(s, QStringLiteral("database/databaseName"), settingsKey(), d->databaseName);
    databaseServer = readScrambled(s, QStringLiteral("database/databaseServer"), settingsKey(), d->databaseServer);
    databaseLoginName = readScrambled(s, QStringLiteral("database/databaseLoginName"), settingsKey(), d->databaseLoginName);
    databasePassword = readScrambled(s, QStringLiteral("database/databasePassword"), settingsKey(), d->databasePassword);
    bool portOk = false;
    // The port has no default from defaultSettings(). An absent key or text that is not a base-10
    // number leaves portOk false and gives port 0.
    databasePort = readScrambled(s, QStringLiteral("database/databasePort"), settingsKey(), QString()).toInt(&portOk, 10);
    if (!portOk)
        databasePort = 0;
    databaseCloud = s.value(QStringLiteral("database/databaseCloud"), d->databaseCloud).toBool();
    cloudSchool = s.value(QStringLiteral("database/cloudSchool"), d->cloudSchool).toString();
    cloudV2UseSSL = s.value(QStringLiteral("database/cloudV2UseSSL"), d->cloudV2UseSSL).toBool();
    cloudUserCanChangeSettings =
        s.value(QStringLiteral("database/cloudUserCanChangeSettings"), d->cloudUserCanChangeSettings).toBool();
    cloudProxyHideDetails = s.value(QStringLiteral("database/cloudProxyHideDetails"), d->cloudProxyHideDetails).toBool();
    showPopupIfCloudReconnecting =
        s.value(QStringLiteral("database/showPopupIfCloudReconnecting"), d->showPopupIfCloudReconnecting).toBool();

    proxy.readFrom(s);
    readVolumeMap(s, QStringLiteral("microphone"), microphoneVolumes);
    readVolumeMap(s, QStringLiteral("soundoutputdevices"), soundOutputDeviceVolumes);
    readVolumeMap(s, QStringLiteral("midimastervolumes"), midiMasterVolumes);
    // Closes this file before loadCloudSettings opens the per-user ini on its own. That call then
    // lets the per-user values for host, cloud switch, school, proxy and sounds override what was
    // just read.
    file.reset();

    loadCloudSettings();
    enforceCloudConfiguration();
}

// Snapshots the cloud and remote flags and the security-level and friendly-login fields, including
// their row and forced variants, when it is constructed. Its destructor writes them all back, so
// changes that enforceCloudConfiguration makes during a save do not remain in the running session.
// Copying is deleted so the restore happens exactly once.
class TProgramSettings::TKeepRunConfiguration
{
public:
    explicit TKeepRunConfiguration(TProgramSettings &settings)
        : m_settings(settings), m_cloud(settings.databaseCloud), m_remote(settings.databaseRemote),
          m_securityLevel(settings.securityLevel), m_loginFriendly(settings.userLoginFriendly),
          m_rowSecurityLevel(settings.m_rowSecurityLevel), m_rowLoginFriendly(settings.m_rowUserLoginFriendly),
          m_securityForced(settings.m_securityLevelForced), m_friendlyForced(settings.m_userLoginFriendlyForced)
    {
    }
    ~TKeepRunConfiguration()
    {
        m_settings.databaseCloud = m_cloud;
        m_settings.databaseRemote = m_remote;
        m_settings.securityLevel = m_securityLevel;
        m_settings.userLoginFriendly = m_loginFriendly;
        m_settings.m_rowSecurityLevel = m_rowSecurityLevel;
        m_settings.m_rowUserLoginFriendly = m_rowLoginFriendly;
        m_settings.m_securityLevelForced = m_securityForced;
        m_settings.m_userLoginFriendlyForced = m_friendlyForced;
    }
    TKeepRunConfiguration(const TKeepRunConfiguration &) = delete;
    TKeepRunConfiguration &operator=(const TKeepRunConfiguration &) = delete;

private:
    TProgramSettings &m_settings;
    bool m_cloud, m_remote;
    qint32 m_securityLevel;
    bool m_loginFriendly;
    qint32 m_rowSecurityLevel;
    bool m_rowLoginFriendly, m_securityForced, m_friendlyForced;
};

bool TProgramSettings::save()
{
    // Runs first so that the written values follow the same cloud rules that load() applies after
    // reading.
    enforceCloudConfiguration();
    std::unique_ptr<QSettings> file = openUserIni();
    QSettings &s = *file;

    // Only the per-user ini is written; the system ini is never changed. Several values that
    // load() reads, such as the media limits and fluidsynth options, are not written here.
    s.setValue(QStringLiteral("program/programRunOnce"), programRunOnce);
    s.setValue(QStringLiteral("program/ini_version"), iniVersion);
    s.setValue(QStringLiteral("program/delay_before_play_msecs"), delayBeforePlayMsecs);
    s.setValue(QStringLiteral("program/delay_after_stop_msecs"), delayAfterStopMsecs);
    s.setValue(QStringLiteral("program/play_progress_update_interval"), playProgressUpdateInterval);
    s.setValue(QStringLiteral("program/play_sliding_scroll"), playSlidingScroll);
    s.setValue(QStringLiteral("program/midi_gm_reset"), midiGmReset);
    s.setValue(QStringLiteral("program/midi_output_device"), midiOutputDevice);
    s.setValue(QStringLiteral("program/midi_input_device"), midiInputDevice);
    s.setValue(QStringLiteral("program/mic_input_device"), micInputDevice);
    s.setValue(QStringLiteral("program/mic_input"), micInput);
    s.setValue(QStringLiteral("program/midi_output_for_tapping"), midiOutputForTapping);
    s.setValue(QStringLiteral("program/midi_output_latency_adjust"), midiOutputLatencyAdjust);
    s.setValue(QStringLiteral("program/wave_auto_switch"), waveAutoSwitch);
    s.setValue(QStringLiteral("program/wave_output_device"), waveOutputDevice);
    s.setValue(QStringLiteral("program/midi_emph_rhy"), midiEmphRhy);
    s.setValue(QStringLiteral("program/midi_emph_met"), midiEmphMet);
    s.setValue(QStringLiteral("program/midi_emph_cho"), midiEmphCho);
    s.setValue(QStringLiteral("program/midi_emph_mel"), midiEmphMel);
    s.setValue(QStringLiteral("program/midi_volume"), midiVolume);
    s.setValue(QStringLiteral("program/midi_default_volume"), midiDefaultVolume);
    s.setValue(QStringLiteral("program/wave_play_fadeup_start"), wavePlayFadeupStart);
    s.setValue(QStringLiteral("program/wave_play_fadeup_ms"), wavePlayFadeupMs);
    s.setValue(QStringLiteral("program/wave_extract_adjust_start_zero"), waveExtractAdjustStartZero);

    s.setValue(QStringLiteral("database/databaseRemote"), databaseRemote);
    const bool remote = databaseRemote;
    // When the database is not remote, every server field is written as an empty string, so the
    // per-user file keeps no server name or credentials.
    auto server = [&](const char *key, const QString &value) {
        s.setValue(QLatin1String(key), remote ? scrambleText(value, settingsKey()) : QString());
    };
    server("database/databaseName", databaseName);
    server("database/databaseServer", databaseServer);
    server("database/databaseLoginName", databaseLoginName);
    server("database/databasePassword", databasePassword);
    // The port is written as scrambled text, matching how load() reads it back.
    server("database/databasePort", QString::number(databasePort));
    s.setValue(QStringLiteral("database/databaseCloud"), databaseCloud);
    s.setValue(QStringLiteral("database/cloudSchool"), cloudSchool);
    s.setValue(QStringLiteral("database/cloudUserCanChangeSettings"), cloudUserCanChangeSettings);

    proxy.writeTo(s);
    writeVolumeMap(s, QStringLiteral("microphone"), microphoneVolumes);
    writeVolumeMap(s, QStringLiteral("soundoutputdevices"), soundOutputDeviceVolumes);
    writeVolumeMap(s, QStringLiteral("midimastervolumes"), midiMasterVolumes);

    // sync() flushes to disk; the owner-only permissions are applied only after a write that
    // reported no error, and the status is returned to the caller.
    s.sync();
    const bool ok = s.status() == QSettings::NoError;
    if (ok)
        programsettings_ini_detail::restrictToOwner(s.fileName(), false);
    return ok;
}

// Reads only from the per-user ini and does nothing if that file does not exist yet, apart from
// the final enforceCloudConfiguration().
void TProgramSettings::loadCloudSettings()
{
    const QString path = userIniFilePath();
    if (QFileInfo::exists(path)) {
        std::unique_ptr<QSettings> file = openUserIni();
        QSettings &s = *file;
        // Only an explicit key overrides the SSL switch, so without one the value set by load()
        // stays.
        if (s.contains(QStringLiteral("database/cloudV2UseSSL")))
            cloudV2UseSSL = s.value(QStringLiteral("database/cloudV2UseSSL"), defaultSettings()->cloudV2UseSSL).toBool();
        // The file stores the bare host; cloudUrlFromHost expands it into the full URL.
        cloudHost = cloudUrlFromHost(s.value(QStringLiteral("database/cloudHost"), QString()).toString());
        // The cloud switch, school and proxy come from the per-user file only when the user may
        // change them. In that case a missing databaseCloud key turns cloud off, while an empty
        // school leaves the current one in place.
        if (cloudUserCanChangeSettings) {
            databaseCloud = s.value(QStringLiteral("database/databaseCloud"), false).toBool();
            const QString school = s.value(QStringLiteral("database/cloudSchool"), QString()).toString();
            if (!school.isEmpty())
                cloudSchool = school;
            proxy.readFrom(s);
        }
        // The startup key marks whether sound choices were ever saved here. Bit i of
        // iniSoundEffects is paired with keys[i], and any missing key falls back to the matching
        // bit of soundEffects.
        if (s.contains(QStringLiteral("program/sound_startup"))) {
            const char *keys[] = {"program/sound_startup", "program/sound_closing", "program/sound_correct",
                                  "program/sound_incorrect"};
            for (int bit = 0; bit < 4; ++bit)
                iniSoundEffects.setBit(bit, s.value(QLatin1String(keys[bit]), soundEffects.testBit(bit)).toBool());
            iniSoundsPresent = true;
        } else {
            iniSoundsPresent = false;
        }
    }
    enforceCloudConfiguration();
}

// Saves without letting the cloud and security rules applied during save() alter the running
// session; the guard restores them when this returns.
bool TProgramSettings::saveInSession()
{
    const TKeepRunConfiguration keep(*this);
    return save();
}

// Same guard as saveInSession, around the narrower cloud-only save.
bool TProgramSettings::saveCloudSettingsInSession(bool withSounds)
{
    const TKeepRunConfiguration keep(*this);
    return saveCloudSettings(withSounds);
}

// Writes only the cloud-related keys into the per-user ini, leaving its other keys as they are.
// The host is reduced back to its bare form.
bool TProgramSettings::saveCloudSettings(bool withSounds)
{
    enforceCloudConfiguration();
    std::unique_ptr<QSettings> file = openUserIni();
    QSettings &s = *file;
    s.setValue(QStringLiteral("database/cloudHost"), cloudHostFromUrl(cloudHost));
    if (cloudUserCanChangeSettings) {
        s.setValue(QStringLiteral("database/databaseCloud"), databaseCloud);
        s.setValue(QStringLiteral("database/cloudSchool"), cloudSchool);
        proxy.writeTo(s);
    }
    // Sounds are written only when the cloud allows it and the caller asks for them. Writing them
    // sets iniSoundsPresent, just as loadCloudSettings does when it finds them.
    if (cloudCanChangeSounds && withSounds) {
        s.setValue(QStringLiteral("program/sound_startup"), iniSoundEffects.testBit(seStartup));
        s.setValue(QStringLiteral("program/sound_closing"), iniSoundEffects.testBit(seClosing));
        s.setValue(QStringLiteral("program/sound_correct"), iniSoundEffects.testBit(seCorrect));
        s.setValue(QStringLiteral("program/sound_incorrect"), iniSoundEffects.testBit(seIncorrect));
        iniSoundsPresent = true;
    }
    s.sync();
    const bool ok = s.status() == QSettings::NoError;
    if (ok)
        programsettings_ini_detail::restrictToOwner(s.fileName(), false);
    return ok;
}

QString TProgramSettings::cloudUrlFromHost(const QString &host)
{
    if (host.isEmpty())
        return host;
    QString url = host;
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url.prepend(QStringLiteral("https://"));
    if (!url.endsWith(QLatin1String("/httpibase/")))
        url.append(QStringLiteral("/httpibase/"));
    return url;
}

QString TProgramSettings::cloudHostFromUrl(const QString &url)
{
    if (url.isEmpty())
        return url;
    QString host = url;
    if (host.startsWith(QLatin1String("https://")))
        host.remove(0, 8);
    if (host.startsWith(QLatin1String("http://")))
        host.remove(0, 7);
    if (host.endsWith(QLatin1String("/httpibase/")))
        host.chop(11);
    return host;
}
