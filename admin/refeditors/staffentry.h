#pragma once
// A one-staff note entry used by the scale and chord editors: a treble (or bass) staff with one bar,
// no time signature and no bar-length check, on which notes are entered with the note palette and
// read back as a play string.
#include <QList>
#include <QString>

class TNotation;
class TNotationScore;

namespace refeditors {

// Sets up the score: one part per clef given, one bar, no time signature drawn, deleting allowed;
// `chords` enters chords (stacked notes) centred on the staff, otherwise single notes from the left.
void setUpStaff(TNotation *notation, const QList<int> &clefs, bool chords = false);
// The notes of a part's first measure (voice 0) as a play string.
QString staffPlayString(TNotation *notation, int part);
// Replaces a part's first measure (voice 0) by the play string's notes.
void setStaffPlayString(TNotation *notation, int part, const QString &playString);
// Entry on or off: mouse mode (notes or chords), prompt (whole notes).
void setStaffEditable(TNotation *notation, bool editable, bool chords = false);
// Whether two play strings hold the same notes, spelling included.
bool sameSpelling(const QString &a, const QString &b);

} // namespace refeditors
