#pragma once
// The built-in synthesizer: a MIDI output that renders with the FluidSynth library and a General
// MIDI sound font, played through the machine's audio output ("pulseaudio" when a sound server
// answers, else "alsa"). Sound fonts load once per process, at start-up on the thread pool or at the
// first open; a second caller waits for the first load instead of going on without a font.
#include "sound/mididevices/mididevice.h"

#include <QMutex>
#include <QString>
#include <QStringList>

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
    // without a synthesizer, or while closed unless forced.
    bool restartAudioDriver(bool force);
    // The audio driver running ("pulseaudio", "alsa"), empty without one.
    QString audioDriverName() const { return m_driverName; }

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
    struct Library;
    Library *m_lib;
    std::atomic<int> m_fontId{-1};
    QMutex m_loadLock;
    QString m_driverName;
    bool m_offline = false;
};
