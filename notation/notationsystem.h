#pragma once
// A system is one line of music: a run of consecutive bars (referred to, not owned) with a staff for every
// part, the part names, braces and a system line on the left. A staff refers to the measures of one part
// in the system's bars.
#include "notation/notationbar.h"

#include <QPointer>

class TNotationPartList;

class TNotationStaff : public TNotationSymbolRefList
{
public:
    TNotationStaff();

    // Draws the part name.
    void draw(TCanvas *canvas, int x, int y) override;
    // The measures side by side from barsX.
    void layout(bool recurse) override;

    TNotationMeasure *measure(int i) const { return static_cast<TNotationMeasure *>(at(i)); }
    // Places the staff below the previous one; measures move with it and keep system coordinates.
    void stackBelow(TNotationStaff *previous, int gap);
    // The labels of every measure between the staff's common extremes, then one common extent.
    void alignMeasures();

    qint32 nameX = 0;
    // A brace joins this staff with the next.
    bool braced = false;
    // A widget of the part placed beside the staff (not owned).
    QPointer<QObject> partWidget;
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
    // Names, braces, the system line and the bars that reach into [left, right], with one more on the left.
    void drawVisible(TCanvas *canvas, int x, int y, int left, int right);
    // Staves, ties into the next measure, bars side by side from x, aligned and stacked staves, the
    // system line and the bar lines' extent.
    void layoutSystem(TNotationPartList *parts, int x, int firstBar, int nameSpace);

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
    int bottomEdge() const;
    // x, y relative to the system's parent; the bar under the point and what lies in it.
    void hitTest(int x, int y, TNotationHit &hit, const TNotationSymbolList &scoreBars);

    TNotationBraces *braces = nullptr;
    TNotationVLine systemLine;
    TNotationStaffList *staves;
    bool showBraces = false;
    bool showPartNames = false;
    bool showSystemLine = false;
    qint32 nameX = 0;
};
