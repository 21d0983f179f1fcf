#pragma once
// The one sound front of the process: the MIDI player, the current media and the wave output. With
// no sound hardware here both outputs are null devices that run for the media's length and then
// report the end, as real devices do.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;
class TContentExtract;
class TMediaSource;
class TMidiPlay;

class TAudioSystem : public QObject
{
    Q_OBJECT
public:
    // Created on first call (GUI thread).
    static TAudioSystem *instance();
    ~TAudioSystem() override;

    TMidiPlay *midiPlay() const { return m_midiPlay; }

    // Stops MIDI-input listening, recording, clap mode, MIDI playback and wave playback.
    void stopAll();
    void stopWavePlay();
    bool isWavePlaying() const { return m_wavePlaying; }

    // Plays a library extract: its file's bytes come through the content fetcher that the content
    // library installs (see setContentFetcher). Returns an error text, empty on success.
    QString playContentMedia(TContentExtract *extract, QWidget *progressParent, float volume);
    // Plays sound bytes (MIDI, MusicXML, notation or PCM audio, recognised from the first bytes).
    QString playSoundData(const QByteArray &data, int *durationMs, int output, float volume);
    // Opens, rewinds and plays a media source; its result code 26 counts as success.
    QString playMediaSource(TMediaSource *source, int output, float volume);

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
};
