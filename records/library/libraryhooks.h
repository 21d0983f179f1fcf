#pragma once
// What the content library needs of the layers above it (the wave audio layer, the media sources, the
// skin): small interfaces and hooks declared here and installed by the shell at start-up, so that the
// library never includes a header of a higher layer.
#include "core/taskresult.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

// The musical facts an opened media source reports, as the content records read them when a medium is
// imported. Kinds of mediaInfo: 0 tonality, 1 key signature (signed accidentals), 3 tempo, 4 time
// signature; of textInfo: 6 title, 8 copyright.
class TContentMediaInfo
{
public:
    virtual ~TContentMediaInfo() = default;
    virtual int durationMSecs() const = 0;
    virtual bool mediaInfo(int kind, int &value) const = 0;
    virtual bool textInfo(int kind, QString &text) const = 0;
};

// Any media source type with those three operations, seen through the interface above:
// `extract->setFromMediaSource(TContentMediaInfoOf<TMediaSource>(*source));`
template <typename Source>
class TContentMediaInfoOf : public TContentMediaInfo
{
public:
    explicit TContentMediaInfoOf(const Source &source) : m_source(source) {}
    int durationMSecs() const override { return m_source.durationMSecs(); }
    bool mediaInfo(int kind, int &value) const override { return m_source.mediaInfo(kind, value); }
    bool textInfo(int kind, QString &text) const override { return m_source.textInfo(kind, text); }

private:
    const Source &m_source;
};

// A PCM source frame by frame, as the wave envelope reads it: after a successful read the current
// frame holds one sample per channel and framesRead() has advanced by one.
class TPcmFrameReader
{
public:
    virtual ~TPcmFrameReader() = default;
    virtual bool open(TTaskResult &result) = 0;
    virtual bool seekToStart(TTaskResult &result) = 0;
    virtual bool read(TTaskResult &result) = 0;
    virtual unsigned channels() const = 0;
    virtual unsigned sampleRate() const = 0;
    virtual unsigned totalFrames() const = 0;
    // Index of the frame the next read delivers.
    virtual unsigned framesRead() const = 0;
    virtual float frameValue(int channel) const = 0;
};

// Any PCM source type with those operations, seen through the interface above.
template <typename Source>
class TPcmFrameReaderOf : public TPcmFrameReader
{
public:
    explicit TPcmFrameReaderOf(Source &source) : m_source(source) {}
    bool open(TTaskResult &result) override { return m_source.open(result); }
    bool seekToStart(TTaskResult &result) override { return m_source.seekToStart(result); }
    bool read(TTaskResult &result) override { return m_source.read(result); }
    unsigned channels() const override { return m_source.channels(); }
    unsigned sampleRate() const override { return m_source.sampleRate(); }
    unsigned totalFrames() const override { return m_source.totalFrames(); }
    unsigned framesRead() const override { return m_source.framesRead(); }
    float frameValue(int channel) const override { return m_source.frameValue(channel); }

private:
    Source &m_source;
};

namespace TLibraryHooks {

// The audio file extensions the wave audio layer decodes ("wav", "ogg", ...; with the flag "*." in
// front). Empty until the shell installs the wave layer's list.
using AudioExtensions = std::function<QStringList(bool withPattern)>;
void setAudioFileExtensions(AudioExtensions provider);
QStringList audioFileExtensions(bool withPattern);

// The skin's icon of a button object name ("btnMultChoice", ...); empty icons until installed.
using ButtonIcon = std::function<QIcon(const QString &objectName)>;
void setButtonIcon(ButtonIcon provider);
bool hasButtonIcon();
QIcon buttonIcon(const QString &objectName);

} // namespace TLibraryHooks
