#pragma once
// The horizontal columns of a bar. A division is a reference list of the symbols that share a column:
// one per leading sign (clef, key and time signature ...), one per time at which events start and one
// per trailing sign (bar line, right repeat ...). Spacing moves whole columns and their members with
// them. A measure keeps one event division per start time holding its voices' events; the bar gathers
// the event divisions of all its measures at one time into a bar event division.
#include "notation/notationevent.h"

class TNotationBarDivisionList;
class TNotationLabel;

class TNotationDivision : public TNotationSymbolRefList
{
public:
    TNotationDivision() = default;
    explicit TNotationDivision(int divisionKind) : kind(divisionKind) {}

    // An Event division without members is 24 x 1 around its x; otherwise the members' bounds.
    void layout(bool recurse) override;

    int time() const { return barOffset; }
    bool isLeading() const { return kind < dkEvent; }
    bool isTrailing() const { return kind > dkEvent; }
    // Every member moves right by dx (members start at x 0, so a placed column gives them its x).
    void moveMembers(int dx);
    // The column and its members move right by dx.
    void shift(int dx);

    // x is the candidate x of the column; it may grow so that the column clears earlier ones.
    virtual void avoidCollisions(int &x);
    virtual bool continuesGroup() const { return false; }
    virtual int shortestLength() const { return 0; }
    virtual int leftExtent() const { return 0; }
    virtual int rightExtent() const { return 0; }

    qint32 kind = dkInstrumentName;
    // Pixels added after the column (before it for trailing columns) when a system is justified.
    qint32 extraSpace = 0;
    // Ticks to the next column.
    qint32 gapTicks = 0;
};

// The events of one measure that start at one time.
class TNotationEventDivision : public TNotationDivision
{
public:
    TNotationEventDivision();
    // The events forget the division.
    ~TNotationEventDivision() override;

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    int eventCount() const { return count(); }
    TNotationEvent *event(int i) const { return static_cast<TNotationEvent *>(at(i)); }
    void addEvent(TNotationEvent *event);
    // An event being deleted leaves the division.
    void forgetEvent(TNotationEvent *event);
    void setEventColour(const QColor &colour);
    void drawLedgerLines(TCanvas *canvas, int x, int y);
    // Sorts the events, moves them apart, gives them common dot heights and one dot column, and places
    // the accidentals of all their notes (not in middle-line mode); then lays the division out.
    void layoutEvents(bool middleLine);
    // A label above or below by its position; the labels are placed again later.
    void setLabel(TNotationLabel *label);
    void placeLabels(int yBelow, int yAbove, const TNotationEventDivision *next);
    // Whether any event of this division, moved by offset, overlaps any event of the other (ledger lines
    // included), or a label meets the other's label on the same side.
    bool overlaps(const TNotationPoint &offset, const TNotationEventDivision *other) const;
    // The event under a point relative to the division, into the hit record; its index or -1.
    int hitTest(int x, int y, TNotationHit &hit);
    // The first event that, moved by offset, overlaps the other event; -1 for none.
    int overlappingEvent(const TNotationEvent *other, const TNotationPoint &offset) const;

    void avoidCollisions(int &x) override;
    bool continuesGroup() const override;
    int shortestLength() const override;
    int leftExtent() const override;
    int rightExtent() const override;

    bool labelsPlaced = false;
    TNotationLabel *labelAbove = nullptr;
    TNotationLabel *labelBelow = nullptr;
    // The x of the measure that holds the division (beams, ties and brackets reach other measures).
    qint32 measureX = 0;
    qint32 minLeft = 0;
    qint32 minRight = 0;
    // The division before this one in the same measure.
    TNotationEventDivision *previous = nullptr;
    // An event of the division ties into a later event.
    bool hasTie = false;

private:
    void placeDots();
    void placeAccidentals();
};

// A bar's column for one time: the measures' event divisions at that time and the bar chords there.
class TNotationBarEventDivision : public TNotationDivision
{
public:
    TNotationBarEventDivision() : TNotationDivision(dkEvent) {}

    TNotationEventDivision *member(int i) const { return static_cast<TNotationEventDivision *>(at(i)); }
    bool hasTies() const;

    void avoidCollisions(int &x) override;
    bool continuesGroup() const override;
    int shortestLength() const override;
    int leftExtent() const override;
    int rightExtent() const override;

    // The bar chords placed at this time (not owned).
    TNotationSymbolRefList chords;
};

class TNotationEventDivisionList : public TNotationSymbolList
{
public:
    void draw(TCanvas *canvas, int x, int y) override;

    TNotationEventDivision *division(int i) const { return static_cast<TNotationEventDivision *>(at(i)); }
    TNotationEventDivision *divisionAt(int time) const;
    int indexOfTime(int time) const;
    TNotationEventDivision *getOrCreate(int time);
    void sortByTime();
    void layoutAll(bool middleLine);
    void setMeasureX(int x);
    // Each division, at (0, 0), joins the bar's Event column of its time.
    void addToBar(TNotationBarDivisionList *bar);
    void drawLedgerLines(TCanvas *canvas, int x, int y);
    // Half-way between the first division's right edge and the last one's left edge.
    int notesMiddle(int end) const;
};

class TNotationBarDivisionList : public TNotationSymbolList
{
public:
    TNotationDivision *division(int i) const { return static_cast<TNotationDivision *>(at(i)); }
    // The column of that kind and time, appended when missing.
    TNotationDivision *findOrCreate(int kind, int time);
    TNotationDivision *find(int kind, int time) const;
    // By time, then kind.
    void sortByTime();
    void computeGaps();
    TNotationDivision *firstEventDivision() const;
    TNotationDivision *lastEventDivision(const TNotationDivision *except = nullptr) const;
    // The first Event column of the beam or tuplet group a column continues.
    TNotationDivision *groupStart(TNotationDivision *division) const;
    // Half-way between the last leading column's right edge and the first trailing one's left edge.
    int restCentre(int fallback) const;
};

// Columns of the bars of a system gathered for justification.
class TNotationSpacingList : public TNotationSymbolRefList
{
public:
    TNotationDivision *division(int i) const { return static_cast<TNotationDivision *>(at(i)); }
};
