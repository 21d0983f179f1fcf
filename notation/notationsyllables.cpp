/*
 * Maps a note name to a syllable. The degree comes from the letter, and the chromatic distance
 * above the tonic is compared with the major scale's distance for that degree to pick the base,
 * sharp or flat form.
 */
#include "notation/notationsyllables.h"

#include "theory/notename.h"

QString TNotationSyllables::syllableOfNote(int noteName) const
{
    // Names outside 0 to 34 give an empty string; each block of five consecutive names shares one
    // letter.
    if (noteName < 0 || noteName >= 35)
        return QString();
    const bool movable = set.usesMovableTable();
    const int letter = noteName / 5;
    const int tonicLetter = movable ? tonic / 5 : 0;
    const int degree = (letter - tonicLetter + 7) % 7 + 1;
    // Semitones above the tonic against the major scale's degree.
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    const int tonicName = movable ? tonic : int(TNoteNameClass::nnC);
    const int actual = ((noteNumber(TNoteName(noteName), 5) - noteNumber(TNoteName(tonicName), 5)) % 12 + 12) % 12;
    int difference = actual - major[degree - 1];
    // Differences are wrapped into -6..6, so degree 7 with actual 0 gives 0 - 11 = -11, which
    // becomes +1 and chooses the sharp form.
    if (difference > 6)
        difference -= 12;
    else if (difference < -6)
        difference += 12;
    TSolfegeSyllables::Form form = TSolfegeSyllables::Base;
    if (difference > 0)
        form = TSolfegeSyllables::Sharp;
    else if (difference < 0)
        form = TSolfegeSyllables::Flat;
    const QString text = set.syllable(movable, degree, form);
    // Falls back to the base syllable when the set has no altered form for the degree.
    return text.isEmpty() ? set.syllable(movable, degree, TSolfegeSyllables::Base) : text;
}
