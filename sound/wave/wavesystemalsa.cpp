/*
 * Drives ALSA PCM playback and capture devices and their cards' mixers, and lists and watches
 * those devices for a wave system. Each output or input stream opens its PCM with openPcm and
 * configures it with setParameters, which asks for interleaved float samples through the plug
 * layer at an exact rate. The stream base classes then call openDevice, startDevice, writeDevice
 * or captureBlock, stopDevice and closeDevice. Each device built here gets a TVolumeControlAlsa on
 * its card's control device. The system's timer rereads the card nodes and polls those controls
 * every two seconds.
 */
#include "sound/wave/wavesystemalsa.h"

#include <QDir>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// The period ALSA is asked for; it may grant a nearby size instead. The buffer is periodsPerBuffer
// of the granted periods, so the request is 512 × 4 = 2048 frames.
const unsigned wantedPeriodFrames = 512;
const unsigned periodsPerBuffer = 4;

// Does nothing on purpose; the variadic signature matches what snd_lib_error_set_handler expects.
void silentErrorHandler(const char *, int, const char *, int, const char *, ...) {}

// alsa-lib prints its own diagnostics on the standard error stream; the errors that matter reach the
// user through the device operations' texts.
void silenceAlsa()
{
    // A function-local static is initialised once per process, and C++11 makes that thread-safe,
    // so the handler is installed once however many callers reach here.
    static const bool done = [] {
        snd_lib_error_set_handler(silentErrorHandler);
        return true;
    }();
    Q_UNUSED(done)
}

// Joins a caller's context and snd_strerror's text for a negative ALSA error code into "context:
// message".
QString alsaText(const char *context, int error)
{
    return QString::fromLatin1(context) + QStringLiteral(": ") + QString::fromUtf8(snd_strerror(error));
}

// The control device of the card behind a PCM id: the card named in "xxx:CARD=Y,...", else "default".
QString controlFor(const QString &pcmId)
{
    // Example: "sysdefault:CARD=PCH" finds "CARD=" at 11, so the card name is "PCH" and the result
    // is "hw:CARD=PCH".
    const int card = pcmId.indexOf(QStringLiteral("CARD="));
    if (card < 0)
        return QStringLiteral("default");
    // Skips the five characters of "CARD="; for "x:CARD=A,DEV=0" this leaves "A,DEV=0".
    QString name = pcmId.mid(card + 5);
    // Cuts at the first comma if there is one, so "A,DEV=0" becomes "A"; with no comma the whole
    // rest is kept.
    name = name.left(name.indexOf(QLatin1Char(',')) < 0 ? name.size() : name.indexOf(QLatin1Char(',')));
    return QStringLiteral("hw:CARD=") + name;
}

// Opens without waiting for a device another program holds, then blocks in reads and writes (the
// device's own thread does them).
int openPcm(snd_pcm_t **pcm, const QString &id, snd_pcm_stream_t stream)
{
    // The QByteArray keeps the UTF-8 bytes alive for the duration of the open call.
    const QByteArray name = id.toUtf8();
    // Non-blocking, so a device that is already held fails at once instead of waiting until it is
    // free.
    int err = snd_pcm_open(pcm, name.constData(), stream, SND_PCM_NONBLOCK);
    if (err < 0) {
        *pcm = nullptr;
        return err;
    }
    // Back to blocking mode, so snd_pcm_writei and snd_pcm_readi wait for room or data.
    err = snd_pcm_nonblock(*pcm, 0);
    if (err < 0) {
        // On failure the handle is closed and nulled, so a caller never holds a half-opened PCM.
        snd_pcm_close(*pcm);
        *pcm = nullptr;
    }
    return err;
}

// Float samples, interleaved, through ALSA's plug layer, which converts rate, format and channels.
QString setParameters(snd_pcm_t *pcm, const char *context, unsigned &rate, unsigned &channels, unsigned &period)
{
    snd_pcm_hw_params_t *hw = nullptr;
    // Allocated on the stack and freed on return, so no matching free is needed.
    snd_pcm_hw_params_alloca(&hw);
    // Starts from the full configuration space. Each later step runs only while the earlier ones
    // succeeded, so the first error is the one reported.
    int err = snd_pcm_hw_params_any(pcm, hw);
    if (err >= 0)
        err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1);
    if (err >= 0)
        err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err >= 0)
        err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_FLOAT_LE);
    if (err >= 0)
        err = snd_pcm_hw_params_set_channels_near(pcm, hw, &channels);
    // Kept apart from rate so that a nearby rate is reported as an error instead of being accepted
    // silently.
    unsigned actualRate = rate;
    if (err >= 0)
        err = snd_pcm_hw_params_set_rate_near(pcm, hw, &actualRate, nullptr);
    snd_pcm_uframes_t periodSize = wantedPeriodFrames;
    if (err >= 0)
        err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &periodSize, nullptr);
    // Derived from the granted period, not the wanted one: a granted 441 frames gives a request of
    // 1764.
    snd_pcm_uframes_t bufferSize = periodSize * periodsPerBuffer;
    if (err >= 0)
        err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &bufferSize);
    if (err >= 0)
        err = snd_pcm_hw_params(pcm, hw);
    if (err < 0)
        return alsaText(context, err);
    // Example: 44100 requested with 48000 nearest gives "…: rate 44100 Hz is not available
    // (nearest 48000 Hz)".
    if (actualRate != rate)
        return QStringLiteral("%1: rate %2 Hz is not available (nearest %3 Hz)")
            .arg(QLatin1String(context))
            .arg(rate)
            .arg(actualRate);
    // Reads back the period actually installed, which the callers use as their block size.
    snd_pcm_hw_params_get_period_size(hw, &periodSize, nullptr);
    period = unsigned(periodSize);

    snd_pcm_sw_params_t *sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    // Software-parameter failures are not reported; the device then keeps ALSA's default start
    // threshold.
    if (snd_pcm_sw_params_current(pcm, sw) >= 0) {
        // Start with the first cycle written, not when the whole buffer is full.
        snd_pcm_sw_params_set_start_threshold(pcm, sw, periodSize);
        snd_pcm_sw_params(pcm, sw);
    }
    return QString();
}

// Recovers from an under- or overrun or a suspend; false when the device is lost.
bool recover(snd_pcm_t *pcm, int error)
{
    // With silent set to 1, snd_pcm_recover handles -EPIPE (xrun), -ESTRPIPE (suspend) and -EINTR
    // without printing. Any other code stays negative and yields false.
    return snd_pcm_recover(pcm, error, 1) >= 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Volume

TVolumeControlAlsa::TVolumeControlAlsa(const QString &pcmId, bool isInput, QObject *parent)
    : TVolumeControl(parent), m_isInput(isInput)
{
    silenceAlsa();
    // On any failure m_mixer ends null and m_element stays null, so volume() reports 1.0 and
    // setVolume does nothing.
    if (snd_mixer_open(&m_mixer, 0) < 0) {
        m_mixer = nullptr;
        return;
    }
    // The mixer opens on the card's control device, or on "default" when the PCM id names no card.
    const QByteArray control = controlFor(pcmId).toUtf8();
    // Attach, register simple elements, then load them. Any failing step closes the mixer and
    // leaves the control inert.
    if (snd_mixer_attach(m_mixer, control.constData()) < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0
        || snd_mixer_load(m_mixer) < 0) {
        snd_mixer_close(m_mixer);
        m_mixer = nullptr;
        return;
    }
    // Candidates are tried in order, and the first one with a volume in the right direction wins.
    // A card without "Master" but with "PCM" uses "PCM".
    const char *names[] = {"Master", "PCM", "Speaker", "Headphone"};
    const char *captureNames[] = {"Capture", "Mic", "Input"};
    for (const char *name : isInput ? std::vector<const char *>(std::begin(captureNames), std::end(captureNames))
                                    : std::vector<const char *>(std::begin(names), std::end(names))) {
        snd_mixer_selem_id_t *id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_elem_t *element = snd_mixer_find_selem(m_mixer, id);
        if (element && (isInput ? snd_mixer_selem_has_capture_volume(element) : snd_mixer_selem_has_playback_volume(element))) {
            m_element = element;
            break;
        }
    }
    // Seeds the last level so that the first poll emits only on an actual change.
    m_lastVolume = volume();
}

TVolumeControlAlsa::~TVolumeControlAlsa()
{
    // m_element points into the mixer, so it is invalid once the mixer is closed.
    if (m_mixer)
        snd_mixer_close(m_mixer);
}

void TVolumeControlAlsa::setVolume(float volume)
{
    if (!m_element)
        return;
    long low = 0, high = 0;
    if (m_isInput)
        snd_mixer_selem_get_capture_volume_range(m_element, &low, &high);
    else
        snd_mixer_selem_get_playback_volume_range(m_element, &low, &high);
    // Clamps to 0..1 and scales into the element's range. With range 0..87 and 0.5, lround(43.5)
    // is 44.
    const long value = low + std::lround(double(qBound(0.0f, volume, 1.0f)) * double(high - low));
    if (m_isInput)
        snd_mixer_selem_set_capture_volume_all(m_element, value);
    else
        snd_mixer_selem_set_playback_volume_all(m_element, value);
}

float TVolumeControlAlsa::volume()
{
    if (!m_element)
        return 1.0f;
    long low = 0, high = 0, value = 0;
    if (m_isInput) {
        snd_mixer_selem_get_capture_volume_range(m_element, &low, &high);
        // Only the front-left channel is read, as the level for the whole element.
        snd_mixer_selem_get_capture_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value);
    } else {
        snd_mixer_selem_get_playback_volume_range(m_element, &low, &high);
        snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value);
    }
    // Example: 44 in 0..87 gives about 0.506. An empty range gives 1.0 rather than dividing by
    // zero.
    return high > low ? float(double(value - low) / double(high - low)) : 1.0f;
}

void TVolumeControlAlsa::poll()
{
    if (!m_mixer)
        return;
    // Processes pending mixer events so that the element's values reflect changes made elsewhere
    // before they are read.
    snd_mixer_handle_events(m_mixer);
    const float now = volume();
    // A tolerance, so that float noise from the range scaling does not emit spurious changes.
    if (std::fabs(now - m_lastVolume) > 1e-6f) {
        m_lastVolume = now;
        emit volumeLevelChanged(now);
    }
}

// ---------------------------------------------------------------------------------------------------
// Output

TWaveOutputAlsa::TWaveOutputAlsa(const QString &name, const QString &pcmId, QObject *parent)
    : TWaveOutputStream(name, parent), m_pcmId(pcmId)
{
    // The playback mixer of the same card the PCM id names.
    m_volumeControl = new TVolumeControlAlsa(pcmId, false);
}

TWaveOutputAlsa::~TWaveOutputAlsa()
{
    close();
}

QString TWaveOutputAlsa::openDevice(unsigned &deviceChannels, unsigned &periodFrames)
{
    silenceAlsa();
    const int err = openPcm(&m_pcm, m_pcmId, SND_PCM_STREAM_PLAYBACK);
    if (err < 0)
        return alsaText("Output open", err);
    // Requests the stream's own rate; setParameters fails if ALSA cannot give exactly this rate.
    unsigned rate = sampleRate();
    // At least one channel is requested even when the stream reports zero.
    unsigned channels = qMax(1u, this->channels());
    unsigned period = wantedPeriodFrames;
    const QString error = setParameters(m_pcm, "Output hardware parameters", rate, channels, period);
    if (!error.isEmpty()) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
        return error;
    }
    // Granted channels may differ from those requested. writeDevice steps its pointer by this
    // count, and the caller interleaves that many channels.
    m_alsaChannels = channels;
    deviceChannels = channels;
    periodFrames = period;
    return QString();
}

void TWaveOutputAlsa::closeDevice()
{
    if (m_pcm) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }
}

QString TWaveOutputAlsa::startDevice()
{
    if (!m_pcm)
        return QStringLiteral("Output start: the device is not open.");
    // After snd_pcm_hw_params the PCM is already prepared; preparing again is only needed after a
    // drop or a drain.
    if (snd_pcm_state(m_pcm) == SND_PCM_STATE_PREPARED)
        return QString();
    const int err = snd_pcm_prepare(m_pcm);
    return err < 0 ? alsaText("Output start", err) : QString();
}

void TWaveOutputAlsa::stopDevice(bool drain)
{
    if (!m_pcm)
        return;
    // Drain blocks until the queued frames have played; drop discards them at once.
    if (drain)
        snd_pcm_drain(m_pcm);
    else
        snd_pcm_drop(m_pcm);
}

bool TWaveOutputAlsa::writeDevice(const float *data, unsigned frames)
{
    while (frames > 0) {
        // May write fewer frames than asked. Example: 512 stereo frames with 300 written advances
        // data by 600 floats and leaves 212 frames.
        const snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, data, frames);
        // Unexpected in blocking mode, but handled by waiting up to 100 ms for room.
        if (written == -EAGAIN) {
            snd_pcm_wait(m_pcm, 100);
            continue;
        }
        if (written < 0) {
            // After recovery the same frames are written again. Playback restarts once the start
            // threshold of one period is queued.
            if (!recover(m_pcm, int(written)))
                return false;
            continue;
        }
        data += size_t(written) * m_alsaChannels;
        frames -= unsigned(written);
    }
    return true;
}

TWaveOutput *TWaveOutputAlsa::createSecondary()
{
    // A second, independent stream on the same PCM id under the same display name.
    return new TWaveOutputAlsa(name(), m_pcmId);
}

// ---------------------------------------------------------------------------------------------------
// Input

TWaveInputAlsa::TWaveInputAlsa(const QString &name, const QString &pcmId, QObject *parent)
    : TWaveInputStream(name, parent), m_pcmId(pcmId)
{
    // The capture mixer of the same card the PCM id names.
    m_volumeControl = new TVolumeControlAlsa(pcmId, true);
}

TWaveInputAlsa::~TWaveInputAlsa()
{
    close();
}

QString TWaveInputAlsa::openDevice(unsigned &sampleRate)
{
    silenceAlsa();
    const int err = openPcm(&m_pcm, m_pcmId, SND_PCM_STREAM_CAPTURE);
    if (err < 0)
        return alsaText("Input open", err);
    // Capture asks for 44100 Hz mono; the plug layer converts from what the hardware offers.
    unsigned rate = 44100;
    unsigned channels = 1;
    unsigned period = wantedPeriodFrames;
    const QString error = setParameters(m_pcm, "Input hardware parameters", rate, channels, period);
    if (!error.isEmpty()) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
        return error;
    }
    m_alsaChannels = channels;
    m_periodFrames = period;
    // Holds one period of interleaved frames, which is the most one readi call in captureBlock
    // asks for.
    m_interleaved.assign(size_t(period) * channels, 0.0f);
    // Reports the rate actually set.
    sampleRate = rate;
    return QString();
}

void TWaveInputAlsa::closeDevice()
{
    if (m_pcm) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }
}

QString TWaveInputAlsa::startDevice()
{
    if (!m_pcm)
        return QStringLiteral("Input start: the device is not open.");
    // Prepare resets the PCM after an earlier drop. Capture then needs an explicit start, since no
    // write starts it.
    int err = snd_pcm_prepare(m_pcm);
    if (err >= 0)
        err = snd_pcm_start(m_pcm);
    return err < 0 ? alsaText("Input start", err) : QString();
}

void TWaveInputAlsa::stopDevice()
{
    if (m_pcm)
        snd_pcm_drop(m_pcm);
}

bool TWaveInputAlsa::captureBlock(TWaveMono &buffer)
{
    // Blocks until the period is read, or returns fewer frames or a negative error.
    const snd_pcm_sframes_t got = snd_pcm_readi(m_pcm, m_interleaved.data(), m_periodFrames);
    // The buffer is left untouched; the result is true unless the wait itself fails.
    if (got == -EAGAIN)
        return snd_pcm_wait(m_pcm, 100) >= 0;
    // After an overrun the next read starts the device again.
    if (got < 0)
        return recover(m_pcm, int(got));
    // Keeps only the first channel: with two channels, frame i sits at index 2i.
    buffer.resize(int(got));
    for (snd_pcm_sframes_t i = 0; i < got; ++i)
        buffer[int(i)] = m_interleaved[size_t(i) * m_alsaChannels];
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The registry

namespace {
// The sound cards by number, as the device folder lists their control nodes: one read of a folder
// where ALSA's own walk tries every possible card number (64 failed opens, every poll, on a machine
// without sound).
QList<int> soundCards()
{
    QList<int> cards;
    const QString prefix = QStringLiteral("controlC");
    // QDir::System is needed because device nodes are not regular files. Only the "controlC*"
    // entries are read.
    for (const QString &node : QDir(QStringLiteral("/dev/snd")).entryList({prefix + QLatin1Char('*')}, QDir::System)) {
        bool ok = false;
        // "controlC0" gives card 0; names whose remainder is not a number are skipped.
        const int card = node.mid(prefix.size()).toInt(&ok);
        if (ok)
            cards << card;
    }
    // Sorted, so the list comparison in pollHardware does not depend on directory order.
    std::sort(cards.begin(), cards.end());
    return cards;
}
} // namespace

bool TWaveSystemAlsa::available()
{
    silenceAlsa();
    snd_pcm_t *pcm = nullptr;
    // Non-blocking, so a busy default device answers at once instead of hanging. The handle is
    // closed straight away.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    snd_pcm_close(pcm);
    return true;
}

TWaveSystemAlsa::TWaveSystemAlsa(QObject *parent) : TWaveSystem(parent)
{
    silenceAlsa();
    refreshInputs();
    refreshOutputs();
    // The baseline card set, so the first poll signals only on a real change.
    m_cards = soundCards();
    m_pollTimer.setInterval(2000);
    connect(&m_pollTimer, &QTimer::timeout, this, &TWaveSystemAlsa::pollHardware);
    m_pollTimer.start();
}

TWaveSystemAlsa::~TWaveSystemAlsa() = default;

void TWaveSystemAlsa::listDevices(bool isInput, QStringList &names, QStringList &ids)
{
    silenceAlsa();
    names.clear();
    ids.clear();
    // ALSA's default device first: with a sound server running it is the server.
    ids << QStringLiteral("default");
    names << QStringLiteral("Default");
    void **hints = nullptr;
    // Card -1 asks for hints across all cards. The list is null-terminated and freed below.
    if (snd_device_name_hint(-1, "pcm", &hints) >= 0 && hints) {
        for (void **hint = hints; *hint; ++hint) {
            char *name = snd_device_name_get_hint(*hint, "NAME");
            char *desc = snd_device_name_get_hint(*hint, "DESC");
            char *ioid = snd_device_name_get_hint(*hint, "IOID");
            // Each hint string may be null and is malloc'd by ALSA, hence the fallbacks here and
            // the frees below.
            const QString id = QString::fromUtf8(name ? name : "");
            const QString direction = QString::fromUtf8(ioid ? ioid : "");
            // Only sound-server devices and the per-card "sysdefault:" devices are kept; raw
            // hardware and other plugin entries are dropped.
            const bool wanted = id == QLatin1String("pulse") || id == QLatin1String("pipewire")
                                || id == QLatin1String("jack") || id.startsWith(QLatin1String("sysdefault:"));
            // An empty IOID means the device works in both directions.
            const bool fits = direction.isEmpty() || direction == (isInput ? QLatin1String("Input") : QLatin1String("Output"));
            if (wanted && fits && !ids.contains(id)) {
                // Only the first line of DESC is shown: "Card A\nDefault Audio Device" becomes
                // "Card A". An empty description falls back to the id.
                QString display = QString::fromUtf8(desc ? desc : "").section(QLatin1Char('\n'), 0, 0).trimmed();
                if (display.isEmpty())
                    display = id;
                ids << id;
                names << display;
            }
            // free on a null pointer does nothing, so missing fields need no check.
            free(name);
            free(desc);
            free(ioid);
        }
        // Afterwards, any later entry whose name repeats an earlier one gets " (id)" appended; the
        // first occurrence keeps its plain name.
        snd_device_name_free_hint(hints);
    }
    // Names are the devices' identity: equal descriptions get their ALSA id.
    for (int i = 0; i < names.size(); ++i)
        if (names.count(names[i]) > 1)
            for (int j = names.size() - 1; j >= i; --j)
                if (names[j] == names[i] && j != i)
                    names[j] += QStringLiteral(" (") + ids[j] + QLatin1Char(')');
}

void TWaveSystemAlsa::refreshInputs()
{
    deleteInputs();
    QStringList names, ids;
    listDevices(true, names, ids);
    for (int i = 0; i < names.size(); ++i)
        m_inputs << new TWaveInputAlsa(names[i], ids[i]);
    // Index 0 is ALSA's default device, which listDevices always puts first.
    m_defaultInputIndex = m_inputs.isEmpty() ? -1 : 0;
}

void TWaveSystemAlsa::refreshOutputs()
{
    deleteOutputs();
    QStringList names, ids;
    listDevices(false, names, ids);
    for (int i = 0; i < names.size(); ++i)
        m_outputs << new TWaveOutputAlsa(names[i], ids[i]);
    m_defaultOutputIndex = m_outputs.isEmpty() ? -1 : 0;
}

// Lists afresh without building device objects.
QStringList TWaveSystemAlsa::currentInputNames()
{
    QStringList names, ids;
    listDevices(true, names, ids);
    return names;
}

QStringList TWaveSystemAlsa::currentOutputNames()
{
    QStringList names, ids;
    listDevices(false, names, ids);
    return names;
}

// ALSA has no notification of cards coming and going; the card list is cheap to read.
void TWaveSystemAlsa::pollHardware()
{
    // Only a change in the set of cards is signalled. The device list itself is not compared.
    const QList<int> cards = soundCards();
    if (cards != m_cards) {
        m_cards = cards;
        emit signalAudioHardwareChanged();
    }
    // qobject_cast yields null for controls of other types, which are skipped.
    for (TWaveOutput *output : qAsConst(m_outputs))
        if (auto *control = qobject_cast<TVolumeControlAlsa *>(output->volumeControl()))
            control->poll();
    for (TWaveInput *input : qAsConst(m_inputs))
        if (auto *control = qobject_cast<TVolumeControlAlsa *>(input->volumeControl()))
            control->poll();
}
