#pragma once
// Wave devices through ALSA PCM. The device list holds ALSA's default device (which on a desktop with
// a sound server is that server) and the server and per-card default devices ALSA describes; every
// device is opened through ALSA's conversions, so sources play at their own rate and channel count.
// Device-list changes are noticed by polling the sound cards; volumes through the card's mixer.
#include "sound/wave/wavestream.h"

#include <QTimer>

struct _snd_pcm;
struct _snd_mixer;
struct _snd_mixer_elem;

class TVolumeControlAlsa : public TVolumeControl
{
    Q_OBJECT
public:
    // The mixer of the card behind an ALSA device: "Master" or "PCM" for outputs, "Capture" for inputs.
    TVolumeControlAlsa(const QString &pcmId, bool isInput, QObject *parent = nullptr);
    ~TVolumeControlAlsa() override;

    void setVolume(float volume) override;
    // 1.0 without a mixer element.
    float volume() override;
    // Handles the mixer's pending events; emits volumeLevelChanged when the level moved.
    void poll();

private:
    _snd_mixer *m_mixer = nullptr;
    _snd_mixer_elem *m_element = nullptr;
    bool m_isInput;
    float m_lastVolume = -1.0f;
};

class TWaveOutputAlsa : public TWaveOutputStream
{
    Q_OBJECT
public:
    TWaveOutputAlsa(const QString &name, const QString &pcmId, QObject *parent = nullptr);
    ~TWaveOutputAlsa() override;

    QString pcmId() const { return m_pcmId; }

protected:
    QString openDevice(unsigned &deviceChannels, unsigned &periodFrames) override;
    void closeDevice() override;
    QString startDevice() override;
    void stopDevice(bool drain) override;
    bool writeDevice(const float *data, unsigned frames) override;
    TWaveOutput *createSecondary() override;

private:
    QString m_pcmId;
    _snd_pcm *m_pcm = nullptr;
    unsigned m_alsaChannels = 0;
};

class TWaveInputAlsa : public TWaveInputStream
{
    Q_OBJECT
public:
    TWaveInputAlsa(const QString &name, const QString &pcmId, QObject *parent = nullptr);
    ~TWaveInputAlsa() override;

    QString pcmId() const { return m_pcmId; }

protected:
    QString openDevice(unsigned &sampleRate) override;
    void closeDevice() override;
    QString startDevice() override;
    void stopDevice() override;
    bool captureBlock(TWaveMono &buffer) override;

private:
    QString m_pcmId;
    _snd_pcm *m_pcm = nullptr;
    unsigned m_alsaChannels = 1;
    unsigned m_periodFrames = 512;
    std::vector<float> m_interleaved;
};

class TWaveSystemAlsa : public TWaveSystem
{
    Q_OBJECT
public:
    // Whether ALSA's default playback device opens (a sound server or a card is there).
    static bool available();

    explicit TWaveSystemAlsa(QObject *parent = nullptr);
    ~TWaveSystemAlsa() override;

    void refreshInputs() override;
    void refreshOutputs() override;
    QStringList currentInputNames() override;
    QStringList currentOutputNames() override;

    // Display names and ALSA ids of the devices of a direction, "default" first.
    static void listDevices(bool isInput, QStringList &names, QStringList &ids);

private:
    void pollHardware();

    QTimer m_pollTimer;
    QList<int> m_cards;
};
