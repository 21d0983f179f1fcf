#pragma once
// Note entry into a voice: the request the measure (or the voice itself) fills, and the edit options of
// the score that decide how an entry overwrites, joins tuplets, builds chords and protects fixed notes.
#include "notation/notationtypes.h"

class QWidget;
class TNotationEvent;

// Bits of the score's edit option word.
enum TNotationEditOption : qint32 {
    eoCheckBarLength = 1,
    eoFillEmptyWithRests = 2,
    eoAllowTupletsDotted = 4,
    eoAllowTupletsMixed = 8,
    eoAllowDelete = 16,
    eoChordBaseNotes = 32,
    eoSplitSubsequent = 64,
    eoChordSingleNote = 128,
    eoDefault = eoCheckBarLength | eoFillEmptyWithRests | eoAllowTupletsMixed
};

struct TNotationEntryRequest {
    // Owner of the warning boxes; may be null.
    QWidget *parent = nullptr;
    // The event at which the entry happens; the event count appends. Advanced past what is entered.
    qint32 index = 0;
    qint32 stemDirection = sdEither;
    qint32 duration = 4;
    qint32 dotCount = 0;
    bool rest = false;
    qint32 octave = 5;
    qint32 noteName = 2;
    // An entry on an event of the same rhythm adds or removes a chord note.
    bool chordMode = false;
    // Note value of the rests that fill gaps.
    qint32 fillDuration = 4;
    qint32 barLength = notationWholeTicks;
    // Tick at which the entry should start.
    qint32 position = 0;
    qint32 options = eoDefault;
    bool tied = false;
    qint32 tupletBase = -1;
    qint32 tupletLeft = 0;
    qint32 tupletRight = 0;
    // The entered event takes copies of this event's notes and becomes fixed.
    const TNotationEvent *source = nullptr;

    bool hasTuplet() const { return tupletBase != -1 && tupletLeft != 0 && tupletRight != 0; }
    void clearTuplet()
    {
        tupletBase = -1;
        tupletLeft = 0;
        tupletRight = 0;
    }
};
