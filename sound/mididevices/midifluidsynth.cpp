#include "sound/mididevices/midifluidsynth.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "sound/mididevices/midialsa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

Q_LOGGING_CATEGORY(lcFluidsynth, "sound.midi.fluidsynth", QtCriticalMsg)

namespace {
// Holds the audio thread to the clock where the device takes sound as fast as it is written (ALSA's
// null device plays into nothing without ever blocking): unheld, the thread would render without
// pause and take a whole processor. A device that blocks its writer sets the pace itself; each time
// it does, the reckoning starts again from it, so the clock never holds back a device that runs a
// little faster than the clock.
class TRenderPacer
{
public:
    using Clock = std::chrono::steady_clock;

    void start(double framesPerSecond)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopped = false;
        m_nsPerFrame = framesPerSecond > 0 ? 1e9 / framesPerSecond : 1e9 / 44100;
        m_playedUntil = Clock::time_point();
        m_lastReturn = Clock::time_point();
    }

    // Wakes a wait at once; later blocks do not wait (the driver is being deleted).
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopped = true;
        }
        m_wake.notify_all();
    }

    // Before a block of frames is rendered.
    void beforeBlock(int frames)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const Clock::time_point now = Clock::now();
        const Clock::duration block = std::chrono::nanoseconds(qint64(frames * m_nsPerFrame));
        if (m_playedUntil == Clock::time_point()) {
            m_playedUntil = now;
        } else if (now - m_lastReturn > block / 2) {
            // The device kept the writer waiting: it keeps the time, and nothing need wait for it.
            m_playedUntil = std::min(m_playedUntil, now + kResumeAhead);
        }
        // Behind the clock (a slow start, a busy machine): no burst to catch up.
        m_playedUntil = std::max(m_playedUntil, now);
        if (m_playedUntil - now > kAheadLimit)
            m_wake.wait_until(lock, m_playedUntil - kResumeAhead, [this] { return m_stopped; });
        m_playedUntil += block;
    }

    void afterBlock()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastReturn = Clock::now();
    }

private:
    // Far more than any device's buffer holds, so that a device that blocks never waits here; a device
    // that never blocks is woken about ten times a second while something sounds.
    static constexpr std::chrono::milliseconds kAheadLimit{200};
    static constexpr std::chrono::milliseconds kResumeAhead{100};

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopped = false;
    double m_nsPerFrame = 1e9 / 44100;
    Clock::time_point m_playedUntil;
    Clock::time_point m_lastReturn;
};

struct TPacedRender {
    fluid_synth_t *synth = nullptr;
    TRenderPacer pacer;
};

// The audio driver's callback, on its thread: the synthesizer's sound, effects mixed in, as the
// library's own rendering makes it.
int renderPaced(void *data, int len, int nfx, float *fx[], int nout, float *out[])
{
    Q_UNUSED(nfx)
    Q_UNUSED(fx)
    auto *render = static_cast<TPacedRender *>(data);
    if (nout < 2 || !out || len <= 0)
        return FLUID_FAILED;
    render->pacer.beforeBlock(len);
    const int result = fluid_synth_write_float(render->synth, len, out[0], 0, 1, out[1], 0, 1);
    render->pacer.afterBlock();
    return result;
}
} // namespace

struct TMidiOutputFluidsynth::Library {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_audio_driver_t *driver = nullptr;
    TPacedRender render;
};

namespace {
void quietFluidsynth()
{
    // The library prints its drivers' failures to stderr; the output reports its own error texts.
    static const bool done = [] {
        silenceAlsaDiagnostics(); // its ALSA driver
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(done)
}

const char *const kSoundFontsPrefix = "soundfonts";
} // namespace

TMidiOutputFluidsynth::TMidiOutputFluidsynth(const QString &name, QObject *parent)
    : TMidiOutput(name, parent), m_lib(new Library)
{
    quietFluidsynth();
    const TProgramSettings *settings = TProgramSettings::instance();
    m_lib->settings = new_fluid_settings();
    if (m_lib->settings) {
        // A key the library refuses stops the setting of the later ones.
        if (fluid_settings_setnum(m_lib->settings, "synth.gain", settings->fluidsynthGain) == FLUID_OK
            && fluid_settings_setint(m_lib->settings, "synth.reverb.active", settings->fluidsynthReverb ? 1 : 0)
                   == FLUID_OK)
            fluid_settings_setint(m_lib->settings, "synth.chorus.active", settings->fluidsynthChorus ? 1 : 0);
        // The audio thread runs at ordinary priority: at a real-time one, on a device that never
        // blocks, it would take the processor from every other thread of the program.
        fluid_settings_setint(m_lib->settings, "audio.realtime-prio", 0);
        m_lib->synth = new_fluid_synth(m_lib->settings);
        m_lib->render.synth = m_lib->synth;
    }
    m_quietCheck.setInterval(500);
    connect(&m_quietCheck, &QTimer::timeout, this, &TMidiOutputFluidsynth::stopWhenQuiet);
}

TMidiOutputFluidsynth::~TMidiOutputFluidsynth()
{
    if (isOpen()) {
        fluid_synth_system_reset(m_lib->synth);
        clearHeldNotes();
    }
    close();
    if (m_lib->synth)
        delete_fluid_synth(m_lib->synth);
    if (m_lib->settings)
        delete_fluid_settings(m_lib->settings);
    delete m_lib;
}

QStringList TMidiOutputFluidsynth::defaultSoundFonts()
{
    if (QDir::searchPaths(QLatin1String(kSoundFontsPrefix)).isEmpty())
        QDir::setSearchPaths(QLatin1String(kSoundFontsPrefix),
                             {QStringLiteral("/usr/share/sounds/sf2"), QStringLiteral("/usr/share/sounds/sf3")});
    // The small General MIDI font the set-up installs (timgm6mb-soundfont) comes first: the system's
    // default-GM alternative may name a far larger font (FluidR3 holds 145 MB of samples), which
    // start-up would load whole and keep in memory.
    const QString pinned = QStringLiteral("soundfonts:TimGM6mb.sf2");
    if (QFile::exists(pinned))
        return {pinned};
    return {QStringLiteral("soundfonts:default-GM.sf2")};
}

bool TMidiOutputFluidsynth::isAvailable()
{
    for (const QString &font : defaultSoundFonts())
        if (!QFile::exists(font))
            return false;
    return true;
}

bool TMidiOutputFluidsynth::loadSoundFonts(TTaskResult &result)
{
    if (m_fontId.load() >= 0)
        return true;
    // Both callers (the start-up load on the thread pool and an open) wait here: neither goes on
    // with no font loaded.
    QMutexLocker lock(&m_loadLock);
    if (m_fontId.load() >= 0)
        return true;
    if (!m_lib->synth)
        return result.set(tr("The synthesizer could not be initialised"), TTaskResult::etGeneralError);
    QStringList fonts;
    const QStringList names = TProgramSettings::instance()->soundFontFilename.split(QLatin1Char(','));
    for (QString name : names) {
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        if (!QFile::exists(name))
            return result.set(tr("Sound font %1 is missing").arg(name), TTaskResult::etGeneralError);
        fonts << name;
    }
    if (fonts.isEmpty())
        fonts = defaultSoundFonts();
    int id = -1;
    for (const QString &font : fonts) {
        // By the absolute path: the process's current folder stays as it is.
        const QString path = QFileInfo(font).absoluteFilePath();
        id = fluid_synth_sfload(m_lib->synth, QFile::encodeName(path).constData(), 1);
        if (id < 0) {
            m_fontId.store(-1);
            return result.set(tr("Sound font %1 failed to load").arg(font), TTaskResult::etGeneralError);
        }
    }
    m_fontId.store(id);
    return id >= 0;
}

bool TMidiOutputFluidsynth::restartAudioDriver(bool force)
{
    if (!m_lib->synth || !m_lib->settings || (!isOpen() && !force))
        return true;
    QMutexLocker lock(&sendLock());
    // A resting driver starts again with the next note, on the output in use then.
    if (isOpen() && !force && !m_lib->driver)
        return true;
    stopDriver();
    m_driverName.clear();
    if (m_offline)
        return true;
    return startDriver();
}

bool TMidiOutputFluidsynth::startDriver()
{
    // The library's own default driver on Linux needs a server that is rarely there; ask for the
    // sound server first, then the sound card.
    for (const char *driver : {"pulseaudio", "alsa"}) {
        fluid_settings_setstr(m_lib->settings, "audio.driver", driver);
        m_lib->render.pacer.start(sampleRate());
        m_lib->driver = new_fluid_audio_driver2(m_lib->settings, renderPaced, &m_lib->render);
        if (m_lib->driver) {
            m_driverName = QLatin1String(driver);
            m_sinceLastNote.start();
            setQuietCheck(true);
            return true;
        }
    }
    return false;
}

void TMidiOutputFluidsynth::setQuietCheck(bool on)
{
    // The check runs on this object's thread; notes and opens may come from any.
    QMetaObject::invokeMethod(
        &m_quietCheck, [this, on] { on ? m_quietCheck.start() : m_quietCheck.stop(); }, Qt::AutoConnection);
}

void TMidiOutputFluidsynth::stopDriver()
{
    if (!m_lib->driver)
        return;
    // A render waiting for the clock ends at once, so the deletion joins the thread without delay.
    m_lib->render.pacer.stop();
    delete_fluid_audio_driver(m_lib->driver);
    m_lib->driver = nullptr;
}

bool TMidiOutputFluidsynth::audioRunning() const
{
    QMutexLocker lock(&sendLock());
    return m_lib->driver != nullptr;
}

void TMidiOutputFluidsynth::stopWhenQuiet()
{
    QMutexLocker lock(&sendLock());
    if (m_lib->driver
        && (fluid_synth_get_active_voice_count(m_lib->synth) > 0 || !m_sinceLastNote.hasExpired(m_quietDelayMs)))
        return;
    stopDriver();
    m_quietCheck.stop();
}

QString TMidiOutputFluidsynth::open()
{
    if (isOpen())
        return QString();
    if (!m_lib->settings || !m_lib->synth)
        return tr("The synthesizer could not be initialised");
    // The audio device first: where none opens (no sound hardware, no sound server) the caller moves
    // on to another output at once instead of first waiting for the start-up's font load.
    if (!restartAudioDriver(true))
        return tr("Could not open the audio device");
    {
        // The device answered; it rests until the first note (its thread would write silence while
        // the font loads).
        QMutexLocker lock(&sendLock());
        stopDriver();
        setQuietCheck(false);
    }
    TTaskResult result;
    if (!loadSoundFonts(result)) {
        m_driverName.clear();
        return result.message;
    }
    QMutexLocker lock(&sendLock());
    setOpen(true);
    return QString();
}

void TMidiOutputFluidsynth::close()
{
    if (!isOpen())
        return;
    releaseHeldNotes();
    QMutexLocker lock(&sendLock());
    setOpen(false);
    stopDriver();
    setQuietCheck(false);
    m_driverName.clear();
}

void TMidiOutputFluidsynth::reset()
{
    QMutexLocker lock(&sendLock());
    if (!isOpen())
        return;
    fluid_synth_system_reset(m_lib->synth);
    clearHeldNotes();
}

void TMidiOutputFluidsynth::sendShort(quint32 message)
{
    QMutexLocker lock(&sendLock());
    if (!isOpen())
        return;
    trackNote(message);
    const int status = int(message & 0xFF);
    const int channel = status & 0x0F;
    const int d1 = int(message >> 8) & 0xFF;
    const int d2 = int(message >> 16) & 0xFF;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(m_lib->synth, channel, d1);
        m_sinceLastNote.start();
        break;
    case 0x90:
        if (d2 == 0) {
            fluid_synth_noteoff(m_lib->synth, channel, d1);
            break;
        }
        if (!m_lib->driver && !m_offline)
            startDriver();
        m_sinceLastNote.start();
        fluid_synth_noteon(m_lib->synth, channel, d1, d2);
        break;
    case 0xB0:
        fluid_synth_cc(m_lib->synth, channel, d1, d2);
        break;
    case 0xC0:
        fluid_synth_program_change(m_lib->synth, channel, d1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(m_lib->synth, channel, d1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(m_lib->synth, channel, (d2 & 0x7F) << 7 | (d1 & 0x7F));
        break;
    default:
        // Polyphonic pressure, data bytes and system messages.
        break;
    }
}

void TMidiOutputFluidsynth::sendLong(const QByteArray &message)
{
    Q_UNUSED(message)
}

void TMidiOutputFluidsynth::setVolume(int volume)
{
    Q_UNUSED(volume)
}

int TMidiOutputFluidsynth::latencyMSecs() const
{
    if (!m_lib->settings)
        return 0;
    double rate = 1.0;
    int periods = 0;
    int periodSize = 0;
    if (fluid_settings_getnum(m_lib->settings, "synth.sample-rate", &rate) != FLUID_OK
        || fluid_settings_getint(m_lib->settings, "audio.periods", &periods) != FLUID_OK
        || fluid_settings_getint(m_lib->settings, "audio.period-size", &periodSize) != FLUID_OK || rate <= 0)
        return 0;
    return int(periodSize * periods * 1000 / rate);
}

bool TMidiOutputFluidsynth::render(float *interleavedStereo, int frames)
{
    if (!m_lib->synth || frames <= 0)
        return false;
    return fluid_synth_write_float(m_lib->synth, frames, interleavedStereo, 0, 2, interleavedStereo, 1, 2) == FLUID_OK;
}

int TMidiOutputFluidsynth::sampleRate() const
{
    double rate = 0;
    if (!m_lib->settings || fluid_settings_getnum(m_lib->settings, "synth.sample-rate", &rate) != FLUID_OK)
        return 0;
    return int(rate);
}
