#pragma once
// What lies under a point of the score. The score owns one, resets it before each resolution and lets the
// system, bar, measure, event division, event and key signature under the point fill it in; its pointers
// stay valid until the next layout.
#include "notation/notationtypes.h"

class TNotationBar;
class TNotationDivision;
class TNotationMeasure;
class TNotationPart;
class TNotationSymbol;
class TNotationSystem;

class TNotationHit
{
public:
    TNotationHit() = default;
    void reset() { *this = TNotationHit(); }

    TNotationPoint point;
    // What the score resolves for.
    qint32 hitKind = 0;
    qint32 selectedPart = -1;
    qint32 selectedBar = -1;
    // Ignore the height: resolve in the first system.
    bool singleSystem = false;
    // The answer band inside the first staff's margin (positive) or the last staff's (negative): a point on
    // it chooses no measure.
    qint32 partGap = 0;
    TNotationSystem *system = nullptr;
    qint32 systemIndex = 0;
    TNotationBar *bar = nullptr;
    qint32 barInSystem = 0;
    qint32 barIndex = 0;
    qint32 columnTime = 0;
    TNotationDivision *column = nullptr;
    qint32 columnIndex = 0;
    qint32 columnAfter = 0;
    TNotationPart *part = nullptr;
    qint32 partIndex = 0;
    TNotationMeasure *measure = nullptr;
    qint32 measureIndex = 0;
    qint32 barIndexCopy = 0;
    TNotationSymbol *measureSymbol = nullptr;
    void *reserved = nullptr;
    TNotationSymbol *symbol = nullptr;
    qint32 eventIndex = 0;
    qint32 noteIndex = 0;
    qint32 octave = 0;
    qint32 noteName = notationNoNoteName;
    qint32 voiceIndex = 0;
    qint32 keySigIndex = 0;
    qint32 keySigAfter = 0;
    qint64 reservedValue = 0;
};
