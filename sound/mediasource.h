#pragma once
// Playable media as a whole: a source is made on a device that holds the media's bytes (not owned),
// opened once, asked for its length and musical data, positioned at its start and read; the content
// library may also have it encoded into another device. PCM sources deliver sample frames from read;
// MIDI sources hand their event list to the MIDI player.
#include "soundmidi/smf.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>

class TTaskResult;

class TMediaSource : public QObject
{
    Q_OBJECT
public:
    // Kinds of mediaInfo and textInfo.
    enum InfoKind {
        miTonality = 0,      // TTonalityClass::Type (MIDI files: 1 major, 2 minor)
        miKeySignature = 1,  // signed accidentals: sharps positive, flats negative
        miUnused = 2,        // answered by no source
        miTempo = 3,         // beats per minute
        miTimeSig = 4,       // TTimeSigClass::Type
        tiTitle = 6,
        tiSecondText = 7,
        tiCopyright = 8      // what the content library keeps in the file's COPYRIGHT column
    };

    explicit TMediaSource(QIODevice *device, QObject *parent = nullptr);
    ~TMediaSource() override;

    QIODevice *device() const { return m_device; }

    // Milliseconds; 0 = the beginning, respectively the end. Sources read them in open.
    void setPositionRange(int startMs, int endMs);
    int startPosition() const { return m_startPosition; }
    int endPosition() const { return m_endPosition; }
    // First beat of an extract and the beat after which it ends (notation sources).
    void setBeatRange(int startBeat, int endAfterBeat);
    int startBeat() const { return m_startBeat; }
    int endAfterBeat() const { return m_endAfterBeat; }

    virtual int durationMSecs() const = 0;
    virtual bool open(TTaskResult &result) = 0;
    // The next block of the media.
    virtual bool read(TTaskResult &result) = 0;
    // Back to the start position.
    virtual bool seekToStart(TTaskResult &result) = 0;
    // Base: value 0, false.
    virtual bool mediaInfo(int kind, int &value) const;
    // Base: empty text, false.
    virtual bool textInfo(int kind, QString &text) const;
    // Base: clears the result, writes nothing, true. May run on a thread of the global pool.
    virtual bool encode(QIODevice *output, TTaskResult &result);

signals:
    void encodingProgress(int percentComplete);

private:
    QPointer<QIODevice> m_device;
    int m_startPosition = 0;
    int m_endPosition = 0;
    int m_startBeat = 0;
    int m_endAfterBeat = 0;
};

// A Standard MIDI File as media: open reads the file and cuts it to the position range; the MIDI
// player plays its events from the start index. The notation source fills the same file from a score.
class TMidiSource : public TMediaSource
{
    Q_OBJECT
public:
    explicit TMidiSource(QIODevice *device, QObject *parent = nullptr);
    ~TMidiSource() override;

    int durationMSecs() const override { return m_duration; }
    bool open(TTaskResult &result) override;
    // The MIDI player plays the events; nothing to read or rewind here.
    bool read(TTaskResult &result) override;
    bool seekToStart(TTaskResult &result) override;
    // Kinds 0, 1, 3 and 4 from the file.
    bool mediaInfo(int kind, int &value) const override;

    const TSMF &midiFile() const { return m_midiFile; }
    // Index of the first event to play.
    int startIndex() const { return m_startIndex; }

protected:
    int m_duration = 0;
    TSMF m_midiFile;
    int m_startIndex = 0;
};
