#pragma once
// One key of the on-screen piano as the note-input hub holds it among the held notes of chord entry:
// its note number (only the piano's keys 21 to 105 count), the pitch it is spelled as, the velocity it
// was struck with and whether the student latched it.
#include "theory/notename.h"

#include <QList>
#include <QString>

class TKeyNote
{
public:
    static constexpr int lowestKey = 21;
    static constexpr int highestKey = 105;

    TKeyNote() = default;
    // Spelled from the map when its pitch class is there, else with sharps or flats. A number
    // outside the keys gives note number -1 and no note name.
    TKeyNote(int number, bool sharps, const TPitchClassSpelling &spelling, int velocity = 80);
    explicit TKeyNote(const TPitch &pitch, int velocity = 80);

    static bool isKey(int number) { return number >= lowestKey && number <= highestKey; }
    bool isValid() const { return noteNumber != -1; }

    bool latched = false;
    int noteNumber = -1;
    TPitch pitch = TPitch::none();
    int velocity = 80;
    // The note name's text ("C#").
    QString label;

private:
    void setLabel();
};

using TKeyNoteList = QList<TKeyNote>;
