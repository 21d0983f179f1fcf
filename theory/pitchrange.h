/*
 * Declares the pitch range with its voice-default helpers and the starting-note settings;
 * TStartNoteRange holds a TPitchRange plus the start, span, direction and room fields its validate
 * methods read, and the three colours they write.
 */
#pragma once
// Pitch ranges (a user's vocal range, a level's range, a voice's default range) and the starting-note
// settings of melodic drills with the checks the level editor shows.
#include "theory/interval.h"
#include "theory/notename.h"

#include <QColor>
#include <QString>

class TPitchRange
{
public:
    // Values index the code and name tables in pitchrange.cpp, so their order must stay as is.
    enum RangeType { rtUnused = 0, rtDefault = 1, rtVocal = 2, rtCustom = 3 };
    static const TIntervalName minimumVocalInterval = TIntervalNameClass::intMaj13;
    static const int minimumVocalSemitones = 21;

    TPitchRange() = default;
    explicit TPitchRange(int voiceType);
    TPitchRange(const TPitch &lowPitch, const TPitch &highPitch, int type = rtUnused)
        : low(lowPitch), high(highPitch), rangeType(type)
    {
    }

    void setVoiceDefault(int voiceType);
    bool isValid() const;
    int width() const;
    TPitch randomPitch(int margin, bool fromBottom, bool sharps) const;
    QString typeCode() const;
    QString typeName() const;
    bool setTypeFromCode(const QString &code);
    // Compares only the two ends; rangeType is ignored.
    bool operator==(const TPitchRange &o) const { return low == o.low && high == o.high; }
    bool operator!=(const TPitchRange &o) const { return !(*this == o); }

    // Both ends default to none, so a default-constructed range is not valid.
    TPitch low = TPitch::none();
    TPitch high = TPitch::none();
    int rangeType = rtUnused;
};

TPitch randomPitchBetween(int lowNumber, int highNumber, int margin, bool fromBottom, bool sharps);
TClefType voiceClef(int voiceType);
int voiceReferenceNote(int voiceType);

class TStartNoteRange
{
public:
    TStartNoteRange();

    static TPitch defaultStart() { return TPitch(TNoteNameClass::nnC, 5); }
    static TPitch defaultBottom() { return TPitch(TNoteNameClass::nnC, 4); }
    static TPitch defaultTop() { return TPitch(TNoteNameClass::nnC, 6); }

    QString validate();
    QString validateStart();
    QString validateRangeOrder();
    QString validateContentWidth();
    QString validateIntervalRoom();
    bool hasIntervalLimits() const { return roomAbove > 0 || roomBelow > 0; }
    QString rangeText() const;
    QString startText() const;
    QString description() const;

    bool startFixed = false;
    TPitch start = defaultStart();
    TPitchRange range;
    // Selects semitone comparison for the start check instead of staff order.
    bool enharmonic = true;
    // Semitones the content needs from the start; up and down choose the side, and both together
    // double it in the width check.
    int span = 0;
    bool up = false;
    bool down = false;
    // Semitones required below and above the start; either above 0 switches validate to the
    // interval-room check.
    int roomBelow = 0;
    int roomAbove = 0;
    QColor startColour = Qt::black;
    QColor bottomColour = Qt::black;
    QColor topColour = Qt::black;
};
