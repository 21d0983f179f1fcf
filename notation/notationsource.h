#pragma once
// Notation files as playable media: the sound front's media factory makes a TNotationSource for the
// own notation format and MusicXML (plain or compressed). Opening reads the file into a score, cuts it
// to the extract's bars and beats and turns it into MIDI for the player; a file that was not in the own
// format keeps its conversion to it, which encode hands out.
#include "sound/mediasource.h"

#include <QByteArray>
#include <QString>

class TNotationSource : public TMidiSource
{
    Q_OBJECT
public:
    // The extract's range: first and last bar in the position range, first and last beat in the beat
    // range (0 = not set).
    explicit TNotationSource(QIODevice *device, QObject *parent = nullptr);
    ~TNotationSource() override;

    bool open(TTaskResult &result) override;
    // The bar count of the opened extract (its anacrusis not counted).
    int duration() const { return m_barCount; }
    bool mediaInfo(int kind, int &value) const override;
    bool textInfo(int kind, QString &text) const override;
    // Writes the own-format bytes made at open (nothing when the file already was in that format).
    bool encode(QIODevice *output, TTaskResult &result) override;

    const QByteArray &convertedData() const { return m_converted; }

    // Installs the factory with the sound front; once at start-up.
    static void install();

private:
    QString m_texts[3];
    QByteArray m_converted;
    int m_barCount = 0;
};
