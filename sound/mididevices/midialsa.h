#pragma once
// The host's MIDI devices through the ALSA sequencer: one client handle that reads (with its own
// reader thread) and one that sends, so a blocking read never holds up playback. Sources and
// destinations are the sequencer's ports other than the system's and our own, in the sequencer's
// order (client, then port). Incoming events become bytes and go through the same byte cutter as
// every other input; set-up announcements are only noted.
#include "sound/mididevices/midibytecutter.h"
#include "sound/mididevices/mididevice.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

struct _snd_seq;
struct snd_midi_event;

// One port of the sequencer as the registry lists it.
struct TAlsaPort {
    int client = -1;
    int port = -1;
    QString clientName;
    QString portName;
    bool nameFailed = false; // the client's name could not be read
};

// The name shown for a source or destination: the port's name, or the client's when the port has
// none; the client's name and a space come first when the port's name does not already begin with
// it (compared over the shorter length). Names are UTF-8 throughout.
QString alsaPortDisplayName(const QString &clientName, const QString &portName);
// The ALSA library prints its diagnostics to stderr; the program reports through its own texts.
void silenceAlsaDiagnostics();
// "%1 returned status %2 (0x%3)": the call, the status in decimal and in hexadecimal.
QString midiStatusText(const QString &call, int status);

class TMidiInputAlsa;

class TAlsaSequencer
{
public:
    // Null when the sequencer cannot be opened (no /dev/snd/seq) or its ports cannot be made; nothing
    // is reported then. setupChanged runs on the reader thread.
    static std::unique_ptr<TAlsaSequencer> open(const QString &clientName, std::function<void()> setupChanged);
    ~TAlsaSequencer();

    QList<TAlsaPort> sources() const;
    QList<TAlsaPort> destinations() const;

    // Status of the sequencer call (0 or a negative error number).
    int connectSource(const TAlsaPort &port);
    int disconnectSource(const TAlsaPort &port);
    // Raw bytes of one message (a short message or a whole system-exclusive one) to a destination.
    int send(const TAlsaPort &port, const QByteArray &bytes);

    // Inputs register to receive what their source sends; unregistering waits for a delivery to end.
    void registerInput(const TAlsaPort &port, TMidiInputAlsa *input);
    void unregisterInput(TMidiInputAlsa *input);

private:
    TAlsaSequencer() = default;
    QList<TAlsaPort> ports(unsigned int capabilities) const;
    void readLoop();

    _snd_seq *m_in = nullptr;
    _snd_seq *m_out = nullptr;
    int m_inPort = -1;
    int m_outPort = -1;
    int m_inClient = -1;
    int m_outClient = -1;
    int m_wakeFd = -1;
    std::function<void()> m_setupChanged;
    std::thread m_reader;

    mutable QMutex m_sendLock; // the sending handle and its encoder
    snd_midi_event *m_encoder = nullptr;
    snd_midi_event *m_decoder = nullptr; // reader thread only

    QMutex m_inputLock;
    QMap<QPair<int, int>, TMidiInputAlsa *> m_inputs;
};

class TMidiInputAlsa : public TMidiInput
{
    Q_OBJECT
public:
    TMidiInputAlsa(const QString &name, TAlsaSequencer *sequencer, const TAlsaPort &port, QObject *parent = nullptr);
    ~TMidiInputAlsa() override;

    QString open() override;
    void close() override;
    // Connects the source to the program's input port.
    QString start() override;
    void stop() override;

    // Reader thread: one event's bytes.
    void deliver(const QByteArray &bytes);

private:
    TAlsaSequencer *m_sequencer;
    TAlsaPort m_port;
    TMidiByteCutter m_cutter; // reader thread only
    std::atomic<bool> m_resetCutter{false};
};

class TMidiOutputAlsa : public TMidiOutput
{
    Q_OBJECT
public:
    TMidiOutputAlsa(const QString &name, TAlsaSequencer *sequencer, const TAlsaPort &port, QObject *parent = nullptr);
    ~TMidiOutputAlsa() override;

    QString open() override;
    void close() override;
    void reset() override;
    // As many bytes as the status calls for, sent at once (no queue).
    void sendShort(quint32 message) override;
    // Any length: the sequencer carries system-exclusive messages whole.
    void sendLong(const QByteArray &message) override;
    bool supportsGmReset() const override { return true; }
    int latencyMSecs() const override { return 0; }

private:
    TAlsaSequencer *m_sequencer;
    TAlsaPort m_port;
};
