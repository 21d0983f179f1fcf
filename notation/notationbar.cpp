#include "notation/notationbar.h"

#include "notation/notationsystem.h"

TNotationBar::TNotationBar() : barLine(new TNotationBarLine)
{
    barLine->bar = this;
}

TNotationBar::~TNotationBar()
{
    setSystem(nullptr);
    delete barLine;
}

void TNotationBar::setSystem(TNotationSystem *newSystem)
{
    if (newSystem == system)
        return;
    TNotationSystem *previous = system;
    system = newSystem;
    if (previous)
        previous->removeBar(this);
}

void TNotationBar::setBarLineExtent(int top, int bottom)
{
    barLine->top = top;
    barLine->bottom = bottom;
    barLine->layout(false);
}

void TNotationBar::barLineExtent(int &top, int &bottom) const
{
    top = barLine->top;
    bottom = barLine->bottom;
}
