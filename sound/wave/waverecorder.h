#pragma once
// Keeps what the microphone delivers during one recording, so that it can be played back: a start
// forgets the previous take, buffers are appended while recording (when enabled), and a stop wraps
// the take in a raw source that the sound front plays.
#include "sound/wave/wavesystem.h"

#include <QObject>
#include <QPointer>

class TRawSource;

class TWaveRecorder : public QObject
{
    Q_OBJECT
public:
    explicit TWaveRecorder(QObject *parent = nullptr);
    ~TWaveRecorder() override;

    // The input's start, buffers and stop all arrive queued from its audio thread, in order.
    void connectInput(TWaveInput *input);
    void disconnectInput(TWaveInput *input);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Empties the take (keeping its capacity) and deletes its source.
    void clear();

    // The playable take, made when recording stops; null when there is nothing to play.
    TRawSource *source() const { return m_source; }
    const QVector<float> &samples() const { return m_samples; }
    quint32 sampleRate() const { return m_sampleRate; }

public slots:
    void bufferIn(TWaveMono buffer);
    void recordingStarted(quint32 sampleRate);
    void recordingStopped();

private:
    quint32 m_sampleRate = 0;
    QVector<float> m_samples;
    TRawSource *m_source = nullptr;
    bool m_enabled = true;
};
