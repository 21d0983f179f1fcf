#pragma once
// The grey preview of the next entry: where and how the next note, chord, accidental or bar line will
// appear while a user edits a score or answers a notation question. A positive prompt code is a note
// value and the prompt lays out and draws as an event (linked to the events around the insertion point so
// that beams run through it); 0 and negative codes are simple markers.
#include "notation/notationevent.h"

class TNotationPrompt : public TNotationEvent
{
public:
    // Codes of the prompt's duration that are markers.
    enum Marker {
        pmHead = 0,
        pmSquare = -1,
        pmFlat = -2,
        pmNatural = -3,
        pmSharp = -4,
        pmLine = -5,
        pmNothingFirst = -8,
        pmNothingLast = -6
    };

    TNotationPrompt();
    ~TNotationPrompt() override;

    static QColor promptGrey() { return QColor(128, 128, 128); }

    void draw(TCanvas *canvas, int x, int y) override;
    virtual void layoutAt(int x, int y);
    // Draws the prompt when it is visible and laid out (a note value with its division's ledger lines).
    void drawWithDivision(TCanvas *canvas);

    TNotationEvent *target(int i) const { return (i == 0 || i == 1) ? targets[i] : nullptr; }
    // Target 0 is the event before the insertion point (its right side is borrowed), target 1 the one
    // after it (its left side). A released target gets its borrowed beams back.
    void setTarget(int i, TNotationEvent *event);
    void clearTargets();
    void setTuplet(int left, int right);
    bool hasStem() const { return duration != 1 && duration != 5; }
    TNotationEventDivision *ownDivision() const { return m_division; }

    TNotationEvent *targets[2] = {nullptr, nullptr};
    // 0: the measure decides; else 1 double flat ... 5 double sharp.
    qint32 accidentalChoice = 0;
    qint32 lineTop = 0;
    qint32 lineBottom = 0;
    bool showCross = false;
    qint32 voiceIndex = 0;
    bool visible = false;
    qint32 rangeHighName = notationNoNoteName;
    qint32 rangeHighOctave = 0;
    qint32 rangeLowName = notationNoNoteName;
    qint32 rangeLowOctave = 0;
    qint32 maxTick = 0;
    bool tied = false;
    bool laidOut = false;
    // Bar-line editing: the bar whose opening line a click removes (0: none), the offset a click splits
    // its bar at, and whether the click removes (a bar line, or an accidental of the key signature).
    qint32 targetBar = 0;
    qint32 splitOffset = 0;
    bool removing = false;

private:
    TNotationEventDivision *m_division;
};
