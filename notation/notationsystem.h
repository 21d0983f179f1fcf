#pragma once
// A system is one line of music: a run of consecutive bars (referred to, not owned) with a staff for every
// part and the braces joining braced staves. A staff refers to the measures of one part in the system's
// bars.
#include "notation/notationbar.h"

class TNotationStaff : public TNotationSymbolRefList
{
public:
    TNotationStaff();

    // Draws the part name.
    void draw(TCanvas *canvas, int x, int y) override;

    TNotationMeasure *measure(int i) const { return static_cast<TNotationMeasure *>(at(i)); }

    qint32 nameX = 0;
    // A brace joins this staff with the next.
    bool braced = false;
    QColor nameColour = Qt::black;
    TNotationTextElement nameText;
    // Where the first measure starts.
    qint32 barsX = 0;
};

class TNotationStaffList : public TNotationSymbolList
{
public:
    TNotationStaff *staff(int i) const { return static_cast<TNotationStaff *>(at(i)); }
};

class TNotationSystem : public TNotationSymbolRefList
{
public:
    TNotationSystem();
    // Detaches its bars, then deletes the braces and the staves.
    ~TNotationSystem() override;
    TNotationSystem(const TNotationSystem &) = delete;
    TNotationSystem &operator=(const TNotationSystem &) = delete;

    // The system draws through drawVisible only.
    void draw(TCanvas *canvas, int x, int y) override;

    void clearBars();
    int addBar(TNotationBar *bar);
    void insertBar(int i, TNotationBar *bar);
    // Takes the bar out when it is a member; the bar then belongs to no system.
    void removeBar(TNotationBar *bar);
    int barCount() const { return count(); }
    TNotationBar *bar(int i) const { return static_cast<TNotationBar *>(at(i)); }
    TNotationBar *lastBar() const { return static_cast<TNotationBar *>(last()); }
    int staffCount() const { return staves->count(); }
    TNotationStaff *staff(int i) const { return staves->staff(i); }
    // Appends a staff (owned).
    TNotationStaff *addStaff();
    int topEdge() const { return position.y; }

    TNotationBraces *braces = nullptr;
    TNotationVLine systemLine;
    TNotationStaffList *staves;
    bool showBraces = false;
    bool showPartNames = false;
    bool showSystemLine = false;
    qint32 nameX = 0;
};
