#pragma once
// The one sound front of the process: the MIDI player (on the MIDI output chosen in the settings),
// the current media and the wave output. The wave output is still a null device that runs for the
// media's length and then reports the end, as a real device does.
#include "sound/mediasource.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;
class TContentExtract;
class TMidiPlay;
class TTaskResult;

class TAudioSystem : public QObject
{
    Q_OBJECT
public:
    // Created on first call (GUI thread).
    static TAudioSystem *instance();
    ~TAudioSystem() override;

    TMidiPlay *midiPlay() const { return m_midiPlay; }

    // Opens the MIDI output named in the settings (the first one when it is not found) on the player;
    // with a parent a failure is shown in a warning box. True when an output is open without error.
    bool openMidiOutput(QWidget *parent);
    // The player back at 90 beats per minute in 4/4.
    void resetTempo();

    // Builds the notation source of notation bytes; installed by the notation score view.
    using NotationSourceFactory = std::function<TMidiSource *(QIODevice *device, QObject *parent)>;
    void setNotationSourceFactory(NotationSourceFactory factory) { m_notationSourceFactory = std::move(factory); }

    // Stops MIDI-input listening, recording, clap mode, MIDI playback and wave playback.
    void stopAll();
    void stopWavePlay();
    bool isWavePlaying() const { return m_wavePlaying; }

    // Plays a library extract: its file's bytes come through the content fetcher that the content
    // library installs (see setContentFetcher). Returns an error text, empty on success.
    QString playContentMedia(TContentExtract *extract, QWidget *progressParent, float volume);
    // Plays sound bytes (MIDI, MusicXML, notation or PCM audio, recognised from the first bytes).
    QString playSoundData(const QByteArray &data, int *durationMs, int output, float volume);
    // Plays a given source (may be null); a code-26 result counts as success. Returns an error text.
    QString playSource(TMediaSource *source, bool secondary, float volume);
    // Opens, rewinds and plays a source: PCM media on the wave output, MIDI and notation on the player.
    bool playMediaSource(TMediaSource *source, TTaskResult &result, int *durationMs, bool secondary, float volume);
    // Makes the bytes the current media source, recognised from their first bytes.
    bool setMediaData(TTaskResult &result, const QByteArray &data);
    TMediaSource *currentMediaSource() const { return m_mediaSource; }

    // Kind of sound bytes: 0 unknown, 1 Standard MIDI File, 2 MusicXML, 3 zipped MusicXML,
    // 4 notation file, 5 PCM audio.
    static int soundDataKind(const QByteArray &data);
    // Length in ms of PCM wave bytes from their header, or of a nominal length for other kinds.
    static int soundDataLengthMs(const QByteArray &data);

    // Fetches an extract's file bytes (error text, empty on success); installed by the content library.
    using ContentFetcher = std::function<QString(TContentExtract *, QWidget *, QByteArray &)>;
    void setContentFetcher(ContentFetcher fetcher) { m_contentFetcher = std::move(fetcher); }

signals:
    void wavePlayStopped(bool aborted);

private:
    TAudioSystem();
    void startWave(int lengthMs);
    void waveFinished();

    TMidiPlay *m_midiPlay = nullptr;
    QTimer m_waveTimer;
    bool m_wavePlaying = false;
    ContentFetcher m_contentFetcher;
    NotationSourceFactory m_notationSourceFactory;
    QByteArray m_mediaData;
    QBuffer m_mediaBuffer;
    QPointer<TMediaSource> m_mediaSource;
};
