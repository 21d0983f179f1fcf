#include "notation/notationsystem.h"

TNotationStaff::TNotationStaff() = default;

void TNotationStaff::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    if (!nameText.text.isEmpty())
        notation::drawTextElementRecord(canvas, x + position.x, y + position.y, nameText, nameColour);
}

TNotationSystem::TNotationSystem() : staves(new TNotationStaffList) {}

TNotationSystem::~TNotationSystem()
{
    clearBars();
    delete braces;
    delete staves;
}

void TNotationSystem::draw(TCanvas *, int, int) {}

void TNotationSystem::clearBars()
{
    for (int i = count() - 1; i >= 0; --i) {
        TNotationBar *b = bar(i);
        take(i);
        if (b->system == this)
            b->system = nullptr;
    }
}

int TNotationSystem::addBar(TNotationBar *b)
{
    const int index = append(b);
    b->setSystem(this);
    return index;
}

void TNotationSystem::insertBar(int i, TNotationBar *b)
{
    insert(i, b);
    b->setSystem(this);
}

void TNotationSystem::removeBar(TNotationBar *b)
{
    const int index = indexOf(b);
    if (index < 0)
        return;
    take(index);
    if (b->system == this)
        b->system = nullptr;
}

TNotationStaff *TNotationSystem::addStaff()
{
    auto *staff = new TNotationStaff;
    staves->append(staff);
    return staff;
}
