/*
 * Builds a key note from a note number or a pitch; when isKey rejects the number, the fields keep
 * their defaults and no label is set.
 */
#include "sound/front/keynote.h"

TKeyNote::TKeyNote(int number, bool sharps, const TPitchClassSpelling &spelling, int velocity) : velocity(velocity)
{
    if (!isKey(number))
        return;
    noteNumber = number;
    pitch.setNoteNumber(number, sharps, spelling);
    setLabel();
}

TKeyNote::TKeyNote(const TPitch &pitch, int velocity) : velocity(velocity)
{
    // A none pitch is tested as number -1.
    const int number = pitch.isNone() ? -1 : pitch.noteNumber();
    if (!isKey(number))
        return;
    noteNumber = number;
    this->pitch = pitch;
    setLabel();
}

void TKeyNote::setLabel()
{
    label = noteNameText(pitch.noteName);
}
