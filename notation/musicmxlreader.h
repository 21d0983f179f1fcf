#pragma once
// Compressed MusicXML: a zip archive whose META-INF/container.xml names the score file inside it. The
// reader finds that file through the first rootfile of the container and hands it to the score's MusicXML
// loader. Nothing is ever extracted to the file system, and no member is inflated beyond the size cap of
// the own notation format.
#include "theory/key.h"

#include <QString>

class QIODevice;
class TNotationScore;

class TMusicMxlReader
{
public:
    // The device is neither opened nor owned here.
    explicit TMusicMxlReader(QIODevice *device);

    // The score is reset (justification Multi) whatever follows; empty on success, else the error text.
    QString read(TNotationScore *score);

    TKey key = TKey(TTonalityClass::tonMajor, 0, true);

private:
    QIODevice *m_device;
};
