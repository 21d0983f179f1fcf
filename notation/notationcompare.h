#pragma once
// The record an answer comparison reads its switches from and adds its counts to: the notation model
// marks differing symbols in the mark colour and counts expected events and errors.
#include <QColor>

class TNotationCompareResult
{
public:
    TNotationCompareResult() = default;

    // Switches.
    bool perNoteScoring = false;
    bool countNotes = false;
    bool editableOnly = false;
    // Compare semitone numbers instead of spellings.
    bool soundingPitch = false;
    bool marking = true;
    QColor markColour = Qt::red;
    // Compare pitch classes (with soundingPitch) or note names without octaves.
    bool ignoreOctave = false;
    bool restsApart = false;
    bool ignorePitch = false;
    // Whole-event errors are not counted.
    bool noEventErrors = false;

    // Counters.
    int expectedEvents = 0;
    int noteErrors = 0;
    int rhythmErrors = 0;
    int totalNotes = 0;
};
