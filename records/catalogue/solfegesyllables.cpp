/*
 * Keeps the fixed-do and movable-do syllable texts for each scale degree in its base, sharp and
 * flat forms, and works out which note name each degree form falls on once do has been placed.
 * setKey or setDoNote places do, with fixed do always on C, and recomputes the degree notes from
 * the interval table. syllableForNote then maps a note name back to its syllable. The texts start
 * from built-in defaults and can be changed one form at a time, and equality compares the do style
 * and both syllable tables.
 */
#include "records/catalogue/solfegesyllables.h"

#include "database/schemacache.h"

namespace {

// Degree 1..7 as base, sharp, flat; an empty text marks a form that is not used. The fixed-do flat of
// the second degree is "Re b", like the other fixed-do flats.
const char *const kFixedDefaults[7][3] = {
    {"Do", "Do #", ""},    {"Re", "Re #", "Re b"}, {"Mi", "", "Mi b"},      {"Fa", "Fa #", ""},
    {"Sol", "Sol #", "Sol b"}, {"La", "La #", "La b"}, {"Si", "", "Si b"},
};
const char *const kMovableDefaults[7][3] = {
    {"do", "di", ""},   {"re", "ri", "ra"}, {"mi", "", "me"},  {"fa", "fi", ""},
    {"sol", "si", "se"}, {"la", "li", "le"}, {"ti", "", "te"},
};

using I = TIntervalNameClass;
// The interval above do of each degree form; intNone where the form does not exist.
const TIntervalName kIntervals[7][3] = {
    {I::intUnison, I::intAug1, I::intNone}, {I::intMaj2, I::intAug2, I::intMin2}, {I::intMaj3, I::intNone, I::intMin3},
    {I::intPer4, I::intAug4, I::intNone},   {I::intPer5, I::intAug5, I::intDim5}, {I::intMaj6, I::intAug6, I::intMin6},
    {I::intMaj7, I::intNone, I::intMin7},
};

// Degree is 1-based, from 1 to 7, and form picks the column: 0 base, 1 sharp, 2 flat.
bool solfegeIndexValid(int degree, int form)
{
    return degree >= 1 && degree <= 7 && form >= 0 && form <= 2;
}

} // namespace

TSolfegeSyllables::TSolfegeSyllables()
{
    setDefaults();
    // Until do is placed, every degree note is nnNone, so syllableForNote returns an empty string.
    for (auto &degree : m_degreeNotes)
        for (TNoteName &note : degree)
            note = TNoteNameClass::nnNone;
}

void TSolfegeSyllables::setDefaults()
{
    for (int d = 0; d < 7; ++d) {
        for (int f = 0; f < 3; ++f) {
            m_fixed[d][f] = QString::fromLatin1(kFixedDefaults[d][f]);
            m_movable[d][f] = QString::fromLatin1(kMovableDefaults[d][f]);
        }
    }
}

QString TSolfegeSyllables::syllable(bool movable, int degree, Form form) const
{
    if (!solfegeIndexValid(degree, form))
        return QString();
    return movable ? m_movable[degree - 1][form] : m_fixed[degree - 1][form];
}

void TSolfegeSyllables::setSyllable(bool movable, int degree, Form form, const QString &text)
{
    if (!solfegeIndexValid(degree, form))
        return;
    (movable ? m_movable : m_fixed)[degree - 1][form] = text;
}

// The first match wins, in degree order and, within a degree, base before sharp before flat.
// nnNone never matches, so unused forms give nothing; the text comes from the table that isMovable
// selects.
QString TSolfegeSyllables::syllableForNote(TNoteName note) const
{
    for (int d = 0; d < 7; ++d)
        for (int f = 0; f < 3; ++f)
            if (m_degreeNotes[d][f] == note && note != TNoteNameClass::nnNone)
                return syllable(isMovable(), d + 1, Form(f));
    return QString();
}

// Movable do takes do from the key's note at the given degree. Movable do with la minor uses the
// tonic of a major key and otherwise the key's third degree, which puts la on a minor tonic. Any
// other style leaves C, which placeDo keeps anyway.
void TSolfegeSyllables::setKey(const TKey &key, const TPitch &firstPitch, bool up, int octavesDown, int extraOctaves,
                               const TScaDeg &degree)
{
    TNoteName doName = TNoteNameClass::nnC;
    if (doStyle == MovableDo)
        doName = key.noteName(degree);
    else if (doStyle == MovableDoLa)
        doName = key.keyTonality == TTonalityClass::tonMajor ? key.tonic() : key.degreeNote(3);
    placeDo(doName, firstPitch, up, octavesDown, extraOctaves, doStyle == FixedDo);
}

void TSolfegeSyllables::setDoNote(TNoteName doName, const TPitch &firstPitch, bool up, int octavesDown,
                                  int extraOctaves)
{
    placeDo(doName, firstPitch, up, octavesDown, extraOctaves, doStyle == FixedDo);
}

// do starts in the octave of the first pitch. When the first pitch's note name sorts below do's,
// do moves an octave lower so it does not lie above the first pitch. A downward run moves do
// octavesDown octaves further down. octaves counts the octave of do plus the extra ones.
void TSolfegeSyllables::placeDo(TNoteName doName, const TPitch &firstPitch, bool up, int octavesDown,
                                int extraOctaves, bool keepFixed)
{
    startDegree = 1;
    doOctave = firstPitch.octave;
    octaves = extraOctaves + 1;
    if (keepFixed) {
        doNote = TNoteNameClass::nnC;
    } else {
        doNote = doName;
        if (int(firstPitch.noteName) < int(doNote))
            --doOctave;
    }
    upward = up;
    if (!upward)
        doOctave -= octavesDown;
    updateNotes();
}

void TSolfegeSyllables::updateNotes()
{
    for (int d = 1; d <= 7; ++d)
        for (int f = 0; f < 3; ++f)
            setDegreeNote(d, d, f);
}

// Takes the interval of row tableDegree and stores the resulting note in slot degree; updateNotes
// passes the same degree for both. The pitch is built in octave 5, but only its note name is kept.
// For example, with do on D, the flat third is a minor third up, which is F.
void TSolfegeSyllables::setDegreeNote(int tableDegree, int degree, int form)
{
    if (!solfegeIndexValid(tableDegree, form) || !solfegeIndexValid(degree, form))
        return;
    const TIntervalName interval = kIntervals[tableDegree - 1][form];
    m_degreeNotes[degree - 1][form] = interval == TIntervalNameClass::intNone
                                          ? TNoteNameClass::nnNone
                                          : TPitch(doNote, 5).addInterval(interval, TDirectionClass::dirUp).noteName;
}

TNoteName TSolfegeSyllables::degreeNote(int degree, int form) const
{
    return solfegeIndexValid(degree, form) ? m_degreeNotes[degree - 1][form] : TNoteNameClass::nnNone;
}

int TSolfegeSyllables::alterationSemitones(int form)
{
    return form == Sharp ? 1 : form == Flat ? -1 : 0;
}

bool TSolfegeSyllables::sameSyllables(const TSolfegeSyllables &other, bool movable) const
{
    for (int d = 0; d < 7; ++d)
        for (int f = 0; f < 3; ++f)
            if ((movable ? m_movable : m_fixed)[d][f] != (movable ? other.m_movable : other.m_fixed)[d][f])
                return false;
    return true;
}

// The length is cached in a static after the first nonzero lookup and shared across connections; a
// result of 0 is looked up again on the next call.
int TSolfegeSyllables::maxSyllableLength(const QSqlDatabase &connection)
{
    static int length = 0;
    if (length == 0)
        length = fieldLength(connection, QStringLiteral("G_DRILL_SOLFEGE"), QStringLiteral("BASE1"));
    return length;
}

// Only the do style and the syllable texts are compared; where do is placed and the degree notes
// are ignored.
bool TSolfegeSyllables::operator==(const TSolfegeSyllables &other) const
{
    if (doStyle != other.doStyle)
        return false;
    return sameSyllables(other, false) && sameSyllables(other, true);
}
