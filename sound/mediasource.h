#pragma once
// Playable media: the sound front opens, rewinds and plays a source on the output its kind needs.
#include <QObject>
#include <QString>

class TMediaSource : public QObject
{
    Q_OBJECT
public:
    enum Kind { kindPcm, kindMidi };

    explicit TMediaSource(Kind kind = kindPcm, QObject *parent = nullptr);
    ~TMediaSource() override;

    Kind kind() const { return m_kind; }
    bool isPcm() const { return m_kind == kindPcm; }

    // Length of the media in milliseconds.
    int durationMs() const { return m_durationMs; }
    void setDurationMs(int ms) { m_durationMs = ms < 0 ? 0 : ms; }

    // Opens the media; returns an error text, empty on success. resultCode() gives the code of the
    // last open (26: already open, which callers treat as success).
    virtual QString open();
    virtual void rewind();
    int resultCode() const { return m_resultCode; }
    bool isOpen() const { return m_open; }

protected:
    int m_resultCode = 0;

private:
    Kind m_kind;
    int m_durationMs = 0;
    bool m_open = false;
};
