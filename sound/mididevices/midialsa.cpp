/*
 * Connects the program to the ALSA sequencer. open makes two client handles: a nonblocking one
 * that reads and a blocking one that sends. It also makes a port on each, an encoder and a
 * decoder, an eventfd and a reader thread. The reader thread waits on the input handle and the
 * eventfd, turns each event into bytes and hands them, under m_inputLock, to whichever
 * TMidiInputAlsa registered that event's source. Port queries and sends share m_sendLock and the
 * output handle. Inputs register before they connect and unregister after they disconnect. Outputs
 * send each message directly, with no queue.
 */
#include "sound/mididevices/midialsa.h"

#include <QMutexLocker>

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

namespace {
// Has the signature of an ALSA error handler and throws every message away.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

const unsigned int kSourceCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
const unsigned int kDestinationCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
} // namespace

// Sets a handler for the whole library, not for one handle; each open calls it again.
void silenceAlsaDiagnostics()
{
    snd_lib_error_set_handler(quietAlsa);
}

// Example: client "Synth" with port "Synth MIDI 1" compares 5 characters, finds "Synth" on both
// sides and gives "Synth MIDI 1". Client "USB Device" with port "Port 1" gives "USB Device Port
// 1".
QString alsaPortDisplayName(const QString &clientName, const QString &portName)
{
    if (portName.isEmpty())
        return clientName;
    if (clientName.isEmpty())
        return portName;
    const int shorter = qMin(clientName.size(), portName.size());
    if (portName.left(shorter) == clientName.left(shorter))
        return portName;
    return clientName + QLatin1Char(' ') + portName;
}

// Example: status -2 reads "... returned status -2 (0xfffffffe)", because the hexadecimal part
// shows the status as unsigned 32 bits.
QString midiStatusText(const QString &call, int status)
{
    return QStringLiteral("%1 returned status %2 (0x%3)")
        .arg(call)
        .arg(status)
        .arg(QString::number(quint32(status), 16));
}

// ---- the sequencer

std::unique_ptr<TAlsaSequencer> TAlsaSequencer::open(const QString &clientName, std::function<void()> setupChanged)
{
    silenceAlsaDiagnostics();
    std::unique_ptr<TAlsaSequencer> seq(new TAlsaSequencer);
    seq->m_setupChanged = std::move(setupChanged);
    const QByteArray name = clientName.toUtf8();
    // Nonblocking, so that the read loop's snd_seq_event_input returns a negative status once the
    // queue is drained instead of blocking outside poll.
    if (snd_seq_open(&seq->m_in, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        seq->m_in = nullptr;
        return nullptr;
    }
    if (snd_seq_open(&seq->m_out, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        seq->m_out = nullptr;
        return nullptr;
    }
    snd_seq_set_client_name(seq->m_in, name.constData());
    snd_seq_set_client_name(seq->m_out, name.constData());
    seq->m_inClient = snd_seq_client_id(seq->m_in);
    seq->m_outClient = snd_seq_client_id(seq->m_out);
    seq->m_inPort = snd_seq_create_simple_port(seq->m_in, "Input port",
                                               SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    seq->m_outPort = snd_seq_create_simple_port(seq->m_out, "Output port",
                                                SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Each early return hands back a half-built object to the unique_ptr. Its destructor frees
    // only what was opened, because every field starts at null or -1 and no reader thread is
    // running yet.
    if (seq->m_inClient < 0 || seq->m_outClient < 0 || seq->m_inPort < 0 || seq->m_outPort < 0)
        return nullptr;
    if (snd_midi_event_new(256, &seq->m_encoder) < 0 || snd_midi_event_new(256, &seq->m_decoder) < 0)
        return nullptr;
    // Every decoded event then carries its own status byte, so each packet handed to the byte
    // cutter starts with a full message.
    snd_midi_event_no_status(seq->m_decoder, 1);
    // Announcements of ports and clients coming and going.
    snd_seq_connect_from(seq->m_in, seq->m_inPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    // The destructor's only way to wake the reader out of its poll, which waits without a timeout.
    seq->m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (seq->m_wakeFd < 0)
        return nullptr;
    // Capturing the raw pointer works because the destructor joins the thread before it frees
    // anything the thread uses.
    TAlsaSequencer *raw = seq.get();
    seq->m_reader = std::thread([raw] { raw->readLoop(); });
    return seq;
}

TAlsaSequencer::~TAlsaSequencer()
{
    if (m_reader.joinable()) {
        const quint64 one = 1;
        if (::write(m_wakeFd, &one, sizeof one) < 0) {
            // The reader also wakes on its own poll timeout.
        }
        m_reader.join();
    }
    // Done after the join, so the reader never polls a closed descriptor.
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    if (m_encoder)
        snd_midi_event_free(m_encoder);
    if (m_decoder)
        snd_midi_event_free(m_decoder);
    if (m_in)
        snd_seq_close(m_in);
    if (m_out)
        snd_seq_close(m_out);
}

QList<TAlsaPort> TAlsaSequencer::ports(unsigned int capabilities) const
{
    QList<TAlsaPort> found;
    // The query runs on the output handle, which send also uses, so it takes the same lock.
    QMutexLocker lock(&m_sendLock);
    snd_seq_client_info_t *client;
    snd_seq_port_info_t *port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_out, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // Leaving out our own two clients keeps the program from listing, and so connecting to,
        // itself.
        if (id == SND_SEQ_CLIENT_SYSTEM || id == m_inClient || id == m_outClient)
            continue;
        const char *clientName = snd_seq_client_info_get_name(client);
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_out, port) >= 0) {
            // Every requested bit must be present: with kSourceCaps, a port that has READ but
            // lacks SUBS_READ is left out.
            if ((snd_seq_port_info_get_capability(port) & capabilities) != capabilities)
                continue;
            if (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT)
                continue;
            TAlsaPort entry;
            entry.client = id;
            entry.port = snd_seq_port_info_get_port(port);
            // When the name is missing, clientName is left empty and the flag records why.
            entry.nameFailed = clientName == nullptr;
            entry.clientName = QString::fromUtf8(clientName ? clientName : "");
            entry.portName = QString::fromUtf8(snd_seq_port_info_get_name(port));
            found << entry;
        }
    }
    return found;
}

QList<TAlsaPort> TAlsaSequencer::sources() const
{
    return ports(kSourceCaps);
}

QList<TAlsaPort> TAlsaSequencer::destinations() const
{
    return ports(kDestinationCaps);
}

int TAlsaSequencer::connectSource(const TAlsaPort &port)
{
    // Subscribes the program's input port to the source; from then on, its events reach readLoop.
    return snd_seq_connect_from(m_in, m_inPort, port.client, port.port);
}

int TAlsaSequencer::disconnectSource(const TAlsaPort &port)
{
    return snd_seq_disconnect_from(m_in, m_inPort, port.client, port.port);
}

int TAlsaSequencer::send(const TAlsaPort &port, const QByteArray &bytes)
{
    // An empty message sends nothing and counts as success.
    if (bytes.isEmpty())
        return 0;
    QMutexLocker lock(&m_sendLock);
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    if (quint8(bytes.at(0)) == 0xF0) {
        // The event points at bytes' own storage. Output is direct, so it is written out within
        // this call while bytes is still alive.
        snd_seq_ev_set_sysex(&ev, unsigned(bytes.size()), const_cast<char *>(bytes.constData()));
    } else {
        // Clears any state left from an earlier message, so each call encodes one message on its
        // own.
        snd_midi_event_reset_encode(m_encoder);
        const long used = snd_midi_event_encode(m_encoder, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                bytes.size(), &ev);
        // An incomplete message, such as a lone 0x90, leaves the event empty and fails here with
        // -EINVAL.
        if (used <= 0 || ev.type == SND_SEQ_EVENT_NONE)
            return -EINVAL;
    }
    snd_seq_ev_set_source(&ev, m_outPort);
    snd_seq_ev_set_dest(&ev, port.client, port.port);
    snd_seq_ev_set_direct(&ev);
    const int status = snd_seq_event_output_direct(m_out, &ev);
    // Success is reported as 0, not as the byte count the library returns.
    return status < 0 ? status : 0;
}

void TAlsaSequencer::registerInput(const TAlsaPort &port, TMidiInputAlsa *input)
{
    QMutexLocker lock(&m_inputLock);
    // Keyed by (client, port); a second input that registers the same source replaces the first.
    m_inputs.insert(qMakePair(port.client, port.port), input);
}

void TAlsaSequencer::unregisterInput(TMidiInputAlsa *input)
{
    // Taking the lock waits for any delivery under way in readLoop, which holds it across deliver.
    // Every entry pointing at this input is removed.
    QMutexLocker lock(&m_inputLock);
    for (auto it = m_inputs.begin(); it != m_inputs.end();) {
        if (it.value() == input)
            it = m_inputs.erase(it);
        else
            ++it;
    }
}

void TAlsaSequencer::readLoop()
{
    const int count = snd_seq_poll_descriptors_count(m_in, POLLIN);
    // One more slot than the sequencer needs; the eventfd goes last.
    std::vector<pollfd> fds(size_t(qMax(0, count)) + 1);
    snd_seq_poll_descriptors(m_in, fds.data(), unsigned(count), POLLIN);
    fds.back().fd = m_wakeFd;
    fds.back().events = POLLIN;
    unsigned char buffer[256];
    for (;;) {
        // A poll interrupted by a signal goes round again; any other poll error ends the thread.
        if (poll(fds.data(), nfds_t(fds.size()), -1) < 0 && errno != EINTR)
            return;
        // Checked before the queue is read, so a stop request ends the thread even when events are
        // still waiting.
        if (fds.back().revents & POLLIN)
            return;
        snd_seq_event_t *ev = nullptr;
        int status;
        // Drains the queue until the nonblocking read returns a negative status other than
        // -ENOSPC.
        while ((status = snd_seq_event_input(m_in, &ev)) >= 0 || status == -ENOSPC) {
            if (status == -ENOSPC || !ev)
                continue; // the queue overran: the lost events are gone
            switch (ev->type) {
            // Timing clock and active sensing never reach the inputs.
            case SND_SEQ_EVENT_CLOCK:
            case SND_SEQ_EVENT_SENSING:
                continue;
            case SND_SEQ_EVENT_CLIENT_START:
            case SND_SEQ_EVENT_CLIENT_EXIT:
            case SND_SEQ_EVENT_CLIENT_CHANGE:
            case SND_SEQ_EVENT_PORT_START:
            case SND_SEQ_EVENT_PORT_EXIT:
            case SND_SEQ_EVENT_PORT_CHANGE:
                // Only the callback is told. No port list is kept here, so callers query sources
                // and destinations again.
                if (m_setupChanged)
                    m_setupChanged();
                continue;
            default:
                break;
            }
            QByteArray bytes;
            if (ev->type == SND_SEQ_EVENT_SYSEX) {
                bytes = QByteArray(static_cast<const char *>(ev->data.ext.ptr), int(ev->data.ext.len));
            } else {
                // Resetting before each event keeps the decoder's state from spanning events.
                snd_midi_event_reset_decode(m_decoder);
                const long n = snd_midi_event_decode(m_decoder, buffer, sizeof buffer, ev);
                if (n <= 0)
                    continue;
                bytes = QByteArray(reinterpret_cast<const char *>(buffer), int(n));
            }
            // The lock is held through deliver, so deliver must not register or unregister an
            // input itself: the same thread would try to take m_inputLock a second time.
            QMutexLocker lock(&m_inputLock);
            if (TMidiInputAlsa *input = m_inputs.value(qMakePair(int(ev->source.client), int(ev->source.port))))
                input->deliver(bytes);
        }
    }
}

// ---- inputs

TMidiInputAlsa::TMidiInputAlsa(const QString &name, TAlsaSequencer *sequencer, const TAlsaPort &port, QObject *parent)
    : TMidiInput(name, parent), m_sequencer(sequencer), m_port(port)
{
}

TMidiInputAlsa::~TMidiInputAlsa()
{
    // Stops and unregisters, so the reader thread never delivers to a destroyed input.
    close();
}

QString TMidiInputAlsa::open()
{
    // No sequencer work happens here; the connection is made in start.
    setOpen(true);
    return QString();
}

void TMidiInputAlsa::close()
{
    if (isOpen())
        stop();
    setOpen(false);
}

QString TMidiInputAlsa::start()
{
    if (isListening())
        return QString();
    // The cutter belongs to the reader thread, so the reset is only flagged here and carried out
    // on the next delivery.
    m_resetCutter.store(true);
    // Registering before connecting lets the first events find their input. If the connection
    // fails, the registration is undone.
    m_sequencer->registerInput(m_port, this);
    const int status = m_sequencer->connectSource(m_port);
    if (status < 0) {
        m_sequencer->unregisterInput(this);
        return midiStatusText(QStringLiteral("snd_seq_connect_from"), status);
    }
    setListening(true);
    return QString();
}

void TMidiInputAlsa::stop()
{
    if (!isListening())
        return;
    // Events still on their way after this find no registered input and are dropped.
    m_sequencer->disconnectSource(m_port);
    m_sequencer->unregisterInput(this);
    setListening(false);
}

void TMidiInputAlsa::deliver(const QByteArray &bytes)
{
    // exchange makes the reset happen once per start, on the reader thread.
    if (m_resetCutter.exchange(false))
        m_cutter.reset();
    m_cutter.cutPacket(
        bytes, [this](quint32 message) { emit msgShort(message, 0); },
        [this](const QByteArray &message) { emit msgLong(message, 0); });
}

// ---- outputs

TMidiOutputAlsa::TMidiOutputAlsa(const QString &name, TAlsaSequencer *sequencer, const TAlsaPort &port,
                                 QObject *parent)
    : TMidiOutput(name, parent), m_sequencer(sequencer), m_port(port)
{
}

TMidiOutputAlsa::~TMidiOutputAlsa()
{
    close();
}

QString TMidiOutputAlsa::open()
{
    QMutexLocker lock(&sendLock());
    // Notes left from an earlier session are forgotten, not released.
    clearHeldNotes();
    setOpen(true);
    return QString();
}

void TMidiOutputAlsa::close()
{
    // Released before closing, because releaseHeldNotes does nothing once the output is closed.
    if (isOpen())
        reset();
    QMutexLocker lock(&sendLock());
    setOpen(false);
}

void TMidiOutputAlsa::reset()
{
    releaseHeldNotes();
}

void TMidiOutputAlsa::sendShort(quint32 message)
{
    QMutexLocker lock(&sendLock());
    if (!isOpen())
        return;
    trackNote(message);
    // Example: 0x00403C90 has status 0x90, length 3, and is sent as the bytes 90 3C 40.
    const int length = TMidiByteCutter::messageLength(quint8(message & 0xFF));
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char((message >> (8 * i)) & 0xFF));
    m_sequencer->send(m_port, bytes);
}

void TMidiOutputAlsa::sendLong(const QByteArray &message)
{
    QMutexLocker lock(&sendLock());
    if (isOpen())
        m_sequencer->send(m_port, message);
}
