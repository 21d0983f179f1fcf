#pragma once
// The built-in synthesizer: a MIDI output that renders with the FluidSynth library and a General
// MIDI sound font, played through the machine's audio output ("pulseaudio" when a sound server
// answers, else "alsa"). Sound fonts load once per process, at start-up on the thread pool or at the
// first open; a second caller waits for the first load instead of going on without a font.
// The audio driver runs only while something sounds, at ordinary priority: an open synthesizer stops
// it once every voice has been quiet for a moment and starts it again with the next note. Its thread
// renders as fast as the device takes the sound; where the device never makes it wait (a card that
// plays into nothing), the clock does, so it never spins.
#include "sound/mididevices/mididevice.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>

class TTaskResult;

Q_DECLARE_LOGGING_CATEGORY(lcFluidsynth)

class TMidiOutputFluidsynth : public TMidiOutput
{
    Q_OBJECT
public:
    explicit TMidiOutputFluidsynth(const QString &name, QObject *parent = nullptr);
    ~TMidiOutputFluidsynth() override;

    // The General MIDI font, through the "soundfonts" search path (the system's sound-font folders
    // unless the program set the path itself): TimGM6mb.sf2 when there, else the system's default.
    static QStringList defaultSoundFonts();
    // Every default font exists.
    static bool isAvailable();

    // The fonts named in "program/sound_font_filename" (comma-separated), or the default ones. Nothing
    // is loaded when a named file is missing. True at once when fonts are loaded already.
    bool loadSoundFonts(TTaskResult &result);
    bool fontsLoaded() const { return m_fontId.load() >= 0; }
    // Deletes and recreates the audio driver so that it follows the audio output in use; true at once
    // without a synthesizer, or while closed unless forced, or while the driver rests (the next note
    // starts it on the output then in use).
    bool restartAudioDriver(bool force);
    // The audio driver of the open synthesizer ("pulseaudio", "alsa"), empty while closed.
    QString audioDriverName() const { return m_driverName; }
    // The driver's thread is running (a note sounds or sounded a moment ago).
    bool audioRunning() const;
    // How long every voice must be quiet before the driver stops (1.5 s unless set).
    void setQuietDelayMs(int ms) { m_quietDelayMs = ms; }

    QString open() override;
    void close() override;
    void reset() override;
    void sendShort(quint32 message) override;
    // System-exclusive messages have no effect on the synthesizer.
    void sendLong(const QByteArray &message) override;
    bool supportsGmReset() const override { return false; }
    // Loudness comes from "program/fluidsynth_gain" only.
    void setVolume(int volume) override;
    // Period size × periods × 1000 / sample rate of the audio settings.
    int latencyMSecs() const override;
    bool isSoftwareSynth() const override { return true; }

    // Offline rendering: while set, opening starts no audio driver and the caller pulls the sound
    // with render (stereo frames, interleaved). Used to render to files and to check the sound.
    void setOfflineRendering(bool offline) { m_offline = offline; }
    bool render(float *interleavedStereo, int frames);
    int sampleRate() const;

private:
    bool startDriver();
    void stopDriver();
    void setQuietCheck(bool on);
    void stopWhenQuiet();

    struct Library;
    Library *m_lib;
    QTimer m_quietCheck;
    QElapsedTimer m_sinceLastNote; // under the send lock
    int m_quietDelayMs = 1500;
    std::atomic<int> m_fontId{-1};
    QMutex m_loadLock;
    QString m_driverName;
    bool m_offline = false;
};
