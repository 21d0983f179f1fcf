/*
 * Converts between pitches and staff positions and decides which accidental each note shows. A
 * note name packs a letter and an accidental index as letter * 5 + index (index 2 is natural), so
 * / 5 gives the letter and % 5 the accidental. Staff positions run 5 units per diatonic step and
 * 35 per octave, and a lower number sits higher on the staff. Each setStaffPosition override
 * clears its own layout results and then calls its base. chooseAccidental (or the list's
 * chooseAccidentals, which threads one TNotationAccidentalState through the notes in order) sets
 * accidentalType, and updateGlyph turns it into a glyph, so it must run after the choice.
 */
#include "notation/notationpitch.h"

#include "notation/notationcompare.h"

#include <algorithm>
#include <cstdlib>

using namespace notation;

namespace notation {

// Each clef shifts every position by a constant, so the same letter and octave land on a different
// line per clef; unknown clef values fall to the treble case.
int clefReference(int clef)
{
    switch (clef) {
    case TClefTypeClass::ctBass: return -30;
    case TClefTypeClass::ctAlto: return 0;
    case TClefTypeClass::ctTenor: return -10;
    case TClefTypeClass::ctPercussion: return 0;
    default: return 30; // treble, and none read as treble
    }
}

int staffPositionOf(int noteName, int octave, int clef)
{
    if (noteName == notationNoNoteName)
        return 0;
    // Integer division drops the accidental, so C sharp and C flat share C's position. Example: C5
    // on treble gives 30 - 0 - 175 + 175 = 30, six steps below the middle line's B5.
    return clefReference(clef) - noteName / 5 * 5 - octave * 35 + 175;
}

namespace {

// Rounds toward minus infinity for a positive b, so heights below the middle line step down
// instead of toward zero: floorDiv(-3, 5) gives -1, where -3 / 5 gives 0.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// The inverse of staffPositionOf for naturals. Example on bass: v = -30, step = floorDiv(-28, 5) =
// -6, letter = -6 + 7 = 1, octave = 5 - 1 = 4, giving D4, which staffPositionOf puts at 0.
void pitchAtHeight(int h, int clef, int &noteName, int &octave)
{
    const int v = h + clefReference(clef);
    // The + 2 rounds to the nearest step of 5 units: on treble h = 2 stays on B5 while h = 3
    // reaches C6.
    const int step = floorDiv(v + 2, 5);
    // The letter is step modulo 7, always 0 ... 6 even for a negative step.
    int letter = step - floorDiv(step, 7) * 7;
    octave = 5 + floorDiv(step, 7);
    // Clamps the result to C1 ... B9 rather than returning an out-of-range octave.
    if (octave >= 10) {
        letter = 6;
        octave = 9;
    } else if (octave <= 0) {
        letter = 0;
        octave = 1;
    }
    // The result is always natural (index 2).
    noteName = letter * 5 + 2;
}

} // namespace notation

// ---- TNotationPitch -----------------------------------------------------------------------------

TNotationPitch::TNotationPitch() = default;

void TNotationPitch::setStaffPosition(int clef, bool unpitched)
{
    staffPosition = unpitched ? 0 : staffPositionOf(noteName, octave, clef);
}

// Copies only these five fields; no other symbol state is copied.
void TNotationPitch::assign(const TNotationPitch &other)
{
    colour = other.colour;
    highlighted = other.highlighted;
    noteName = other.noteName;
    octave = other.octave;
    staffPosition = other.staffPosition;
}

// The caller owns the returned object.
TNotationPitch *TNotationPitch::clone() const
{
    auto *p = new TNotationPitch;
    p->assign(*this);
    return p;
}

// Under sounding pitch, enharmonic spellings such as C sharp and D flat match; otherwise they
// differ because their note names do.
bool TNotationPitch::equals(const TNotationPitch &other, const TNotationCompareResult &compare) const
{
    if (compare.soundingPitch) {
        const int a = semitone();
        const int b = other.semitone();
        return compare.ignoreOctave ? a % 12 == b % 12 : a == b;
    }
    return noteName == other.noteName && (compare.ignoreOctave || octave == other.octave);
}

// ---- TNotationAccidentalState -------------------------------------------------------------------

namespace {

// Rank of each letter C ... B in the order sharps (F C G D A E B) and flats (B E A D G C F) are added.
const int sharpRank[7] = {2, 4, 6, 1, 3, 5, 7};
// Letters are indexed C = 0 ... B = 6, so F (index 3) is the first sharp and B (index 6) the first
// flat.
const int flatRank[7] = {6, 4, 2, 7, 5, 3, 1};

// Keeps the index inside the ten rows of state.
int clampedOctave(int octave)
{
    return std::max(0, std::min(9, octave));
}

} // namespace

// Example: kkSharps with count 2 marks F and C as sharp (index 3) in every octave and leaves the
// rest natural; kkNone marks every letter natural whatever the count.
void TNotationAccidentalState::reset(int keyKind, int count)
{
    for (int letter = 0; letter < 7; ++letter) {
        int index = 2;
        if (keyKind == kkSharps && sharpRank[letter] <= count)
            index = 3;
        else if (keyKind == kkFlats && flatRank[letter] <= count)
            index = 1;
        // Octave 0 too, so that no row is left undefined.
        for (int octave = 0; octave < 10; ++octave)
            state[octave][letter] = index;
    }
}

// Octave and letter are both clamped, so an out-of-range read returns an edge row or column.
int TNotationAccidentalState::at(int octave, int letter) const
{
    return state[clampedOctave(octave)][std::max(0, std::min(6, letter))];
}

void TNotationAccidentalState::set(int octave, int letter, int accidentalIndex)
{
    state[clampedOctave(octave)][std::max(0, std::min(6, letter))] = accidentalIndex;
}

// ---- TNotationAccidental ------------------------------------------------------------------------

TNotationAccidental::TNotationAccidental() = default;

// A glyph of 0 means no accidental: setStaffPosition clears it and updateGlyph sets it again.
void TNotationAccidental::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    if (hasNoteName() && accidentalGlyph.glyph != 0)
        drawGlyphRecord(canvas, x + position.x, y + position.y, accidentalGlyph, colour);
}

// A pitch without a note name still gets a small fixed box; a note with no glyph keeps empty
// bounds. The recurse flag is not used.
void TNotationAccidental::layout(bool)
{
    bounds = TNotationRect();
    if (!hasNoteName())
        bounds = TNotationRect(0, 0, 6, 1);
    else if (accidentalGlyph.glyph != 0)
        layoutGlyph(accidentalGlyph);
}

// A repositioned accidental draws nothing until updateGlyph runs with the new position.
void TNotationAccidental::setStaffPosition(int clef, bool unpitched)
{
    accidentalGlyph.glyph = 0;
    TNotationPitch::setStaffPosition(clef, unpitched);
}

void TNotationAccidental::assign(const TNotationAccidental &other)
{
    TNotationPitch::assign(other);
    accidentalGlyph = other.accidentalGlyph;
    accidentalType = other.accidentalType;
    courtesy = other.courtesy;
}

TNotationAccidental *TNotationAccidental::clone() const
{
    auto *a = new TNotationAccidental;
    a->assign(*this);
    return a;
}

// Example: in G major F holds index 3; an F natural (17, index 2) differs, so it shows a natural
// and the state takes 2, and a second F natural in that octave then shows nothing. The state is
// updated whether or not anything is shown, and is kept per octave, so the same letter in another
// octave is judged on its own.
void TNotationAccidental::chooseAccidental(TNotationAccidentalState &state, bool everyAccidental)
{
    if (!hasNoteName()) {
        accidentalType = acNone;
        return;
    }
    const int a = noteName % 5;
    const int letter = noteName / 5;
    const int inForce = state.at(octave, letter);
    if (a != inForce || (a != 2 && everyAccidental) || courtesy)
        accidentalType = a + 1;
    else
        accidentalType = acNone;
    state.set(octave, letter, a);
}

// Ignores key and bar: every sharp, flat or double accidental shows, and a natural never does.
void TNotationAccidental::chooseAccidentalPlain()
{
    if (!hasNoteName() || noteName % 5 == 2)
        accidentalType = acNone;
    else
        accidentalType = noteName % 5 + 1;
}

void TNotationAccidental::updateGlyph()
{
    // With no accidental the glyph stays as setStaffPosition left it, 0, so nothing is drawn.
    if (accidentalType == acNone)
        return;
    accidentalGlyph.y = staffPosition;
    accidentalGlyph.glyph = accidentalType;
}

// ---- TNotationNote ------------------------------------------------------------------------------

TNotationNote::TNotationNote() = default;

// The tie side is set after the base call because it needs the new staffPosition; a tie kind of 2
// or 3 becomes 1.
void TNotationNote::setStaffPosition(int clef, bool unpitched)
{
    dotCount = 0;
    tiedFromPrevious = false;
    tieTarget = nullptr;
    if (tieKind != 0)
        tieKind = 1;
    TNotationAccidental::setStaffPosition(clef, unpitched);
    tieBelow = staffPosition >= 0 ? 1 : 0;
}

// Dots, head, tie side and tie target are not copied; setStaffPosition and layout work them out
// again.
void TNotationNote::assign(const TNotationNote &other)
{
    TNotationAccidental::assign(other);
    editable = other.editable;
    tieKind = other.tieKind;
}

TNotationNote *TNotationNote::clone() const
{
    auto *n = new TNotationNote;
    n->assign(*this);
    return n;
}

TNotationRect TNotationNote::headBoundsWithLedger() const
{
    TNotationRect r = head.bounds;
    // An empty head (left not below right) is returned unchanged. A distance of 30 is six steps
    // from the middle line, where the first ledger line lies, as for C5 on treble.
    if (r.left < r.right && std::abs(staffPosition) >= 30) {
        r.left -= 2;
        r.right += 2;
    }
    return r;
}

// ---- lists --------------------------------------------------------------------------------------

TNotationPitch *TNotationPitchList::pitchAt(int i)
{
    // Only i equal to count() appends; any other i goes to pitch() as given.
    if (i == count())
        append(new TNotationPitch);
    return pitch(i);
}

TNotationPitch *TNotationPitchList::addPitch(int noteName, int octave)
{
    auto *p = new TNotationPitch;
    p->noteName = noteName;
    p->octave = octave;
    append(p);
    return p;
}

bool TNotationPitchList::contains(const TNotationPitch &p, const TNotationCompareResult &compare) const
{
    for (int i = 0; i < count(); ++i)
        if (pitch(i)->equals(p, compare))
            return true;
    return false;
}

// Matches the exact spelling; -1 when no member matches.
int TNotationPitchList::indexOfPitch(int noteName, int octave) const
{
    for (int i = 0; i < count(); ++i)
        if (pitch(i)->noteName == noteName && pitch(i)->octave == octave)
            return i;
    return -1;
}

int TNotationPitchList::indexOfLetter(int noteName, int octave) const
{
    const TNoteName natural = naturalNoteName(TNoteName(noteName));
    for (int i = 0; i < count(); ++i)
        if (naturalNoteName(TNoteName(pitch(i)->noteName)) == natural && pitch(i)->octave == octave)
            return i;
    return -1;
}

// Matches by semitone, so an enharmonic spelling counts as found.
int TNotationPitchList::indexOfSemitone(int n) const
{
    for (int i = 0; i < count(); ++i)
        if (pitch(i)->semitone() == n)
            return i;
    return -1;
}

TNotationAccidental *TNotationAccidentalList::accidentalAt(int i)
{
    if (i == count())
        append(new TNotationAccidental);
    return accidental(i);
}

TNotationAccidental *TNotationAccidentalList::addAccidental(int noteName, int octave)
{
    auto *a = new TNotationAccidental;
    a->noteName = noteName;
    a->octave = octave;
    append(a);
    return a;
}

// Both the position and the accidental type must match; -1 otherwise.
int TNotationAccidentalList::findAccidental(int staffPosition, int type) const
{
    for (int i = 0; i < count(); ++i)
        if (accidental(i)->staffPosition == staffPosition && accidental(i)->accidentalType == type)
            return i;
    return -1;
}

void TNotationAccidentalList::chooseAccidentals(TNotationAccidentalState &state, bool everyAccidental)
{
    for (int i = 0; i < count(); ++i)
        accidental(i)->chooseAccidental(state, everyAccidental);
}

void TNotationAccidentalList::chooseAccidentalsPlain()
{
    for (int i = 0; i < count(); ++i)
        accidental(i)->chooseAccidentalPlain();
}

TNotationNote *TNotationNoteList::noteAt(int i)
{
    if (i == count())
        append(new TNotationNote);
    return note(i);
}

TNotationNote *TNotationNoteList::addNote(int noteName, int octave, bool tied)
{
    auto *n = new TNotationNote;
    n->noteName = noteName;
    n->octave = octave;
    n->tieKind = tied ? 1 : 0;
    append(n);
    return n;
}

// Only neighbours are compared, so the list must be sorted for all clashes to be found. Example: C
// natural with no accidental beside C sharp with type 4 makes the C natural show type 3, a
// natural. A neighbour that already shows its accidental is left as it is.
void TNotationNoteList::showClashingAccidentals()
{
    if (count() < 2)
        return;
    for (int i = 1; i < count(); ++i) {
        TNotationNote *previous = note(i - 1);
        TNotationNote *current = note(i);
        // Pairs of one letter and octave whose shown types already differ are the only ones
        // changed.
        if (!current->hasNoteName() || current->octave != previous->octave
            || current->noteName / 5 != previous->noteName / 5
            || current->accidentalType == previous->accidentalType)
            continue;
        if (previous->accidentalType == acNone)
            previous->accidentalType = previous->noteName % 5 + 1;
        if (current->accidentalType == acNone)
            current->accidentalType = current->noteName % 5 + 1;
    }
}
