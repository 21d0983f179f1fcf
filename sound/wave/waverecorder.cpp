#include "sound/wave/waverecorder.h"

#include "sound/wave/pcmsource.h"

TWaveRecorder::TWaveRecorder(QObject *parent) : QObject(parent) {}

TWaveRecorder::~TWaveRecorder()
{
    delete m_source;
}

void TWaveRecorder::connectInput(TWaveInput *input)
{
    if (!input)
        return;
    connect(input, &TWaveInput::recordingStarted, this, &TWaveRecorder::recordingStarted);
    connect(input, &TWaveInput::recordingStopped, this, &TWaveRecorder::recordingStopped);
    connect(input, &TWaveInput::bufferIn, this, &TWaveRecorder::bufferIn);
}

void TWaveRecorder::disconnectInput(TWaveInput *input)
{
    if (!input)
        return;
    disconnect(input, &TWaveInput::recordingStarted, this, &TWaveRecorder::recordingStarted);
    disconnect(input, &TWaveInput::recordingStopped, this, &TWaveRecorder::recordingStopped);
    disconnect(input, &TWaveInput::bufferIn, this, &TWaveRecorder::bufferIn);
}

void TWaveRecorder::clear()
{
    // The source goes first, so that the samples are no longer shared and keep their capacity.
    delete m_source;
    m_source = nullptr;
    m_samples.resize(0);
}

void TWaveRecorder::bufferIn(TWaveMono buffer)
{
    if (m_enabled)
        m_samples += buffer;
}

void TWaveRecorder::recordingStarted(quint32 sampleRate)
{
    // The samples keep their capacity, so takes of similar length do not reallocate.
    clear();
    m_sampleRate = sampleRate;
}

void TWaveRecorder::recordingStopped()
{
    delete m_source;
    m_source = new TRawSource(m_samples, m_sampleRate, 1, this);
    m_source->presetTotalFrames(unsigned(m_samples.size()));
}
