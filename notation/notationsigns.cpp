/*
 * Lays out and draws the signs at the start of and between bars: key signatures, clefs, time
 * signatures, bar lines, braces and repeat dots. Each layout() fills the sign's bounds and glyph
 * or line records, and each draw() calls the base draw and then paints those records offset by the
 * sign's position. A key signature owns a list of accidentals. It builds them from the clef
 * table's rows, edits them one at a time, and checks them against an expected key, colouring each
 * result. clefInfo supplies per-clef glyph data and accidental heights to both clefs and key
 * signatures.
 */
#include "notation/notationsigns.h"

#include "notation/notationbar.h"
#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "notation/notationhit.h"
#include "notation/notationsystem.h"

#include <algorithm>
#include <cstdlib>

using namespace notation;

namespace notation {

// Rows are indexed by clef type in the order of the row comments, and any value outside 0 to 5
// falls back to the treble row. Each row's two seven-entry arrays are the sharps and flats rows
// read by the key signature code.
const TNotationClefInfo &clefInfo(int clef)
{
    static const TNotationClefInfo table[] = {
        {6, 11, 30, {0, -15, 5, -10, 10, -5, 15}, {-20, -5, -25, -10, 5, -15, 0}},   // treble
        {7, -10, -30, {10, -5, 15, 0, 20, 5, 25}, {-10, 5, -15, 0, 15, -5, 10}},     // bass
        {8, 0, 0, {5, -10, 10, -5, 15, 0, 20}, {-15, 0, -20, -5, 10, -10, 5}},       // alto
        {8, -10, -10, {-5, -20, 0, -15, 5, -10, 10}, {10, -10, 5, -15, 0, -20, -5}}, // tenor
        {0, 0, 0, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},                      // none
        {9, 10, 0, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},                     // percussion
    };
    if (clef < 0 || clef > 5)
        return table[0];
    return table[clef];
}

} // namespace notation

namespace {

// Positions are looked up with None reading as treble.
const TNotationClefInfo &placementInfo(int clef)
{
    return clefInfo(effectiveClef(clef));
}

} // namespace

// ---- TNotationKeySig ----------------------------------------------------------------------------

TNotationKeySig::TNotationKeySig() = default;

void TNotationKeySig::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    // Members are drawn relative to the key signature's own position, so they move with it.
    drawMembers(canvas, x + position.x, y + position.y);
}

void TNotationKeySig::layout(bool recurse)
{
    TNotationSymbolList::layout(recurse);
    // With a positive gap, a non-empty signature gains the gap on both sides, and an empty one
    // still occupies gap units of width.
    if (gap <= 0)
        return;
    if (accidentalCount() > 0) {
        bounds.left -= gap;
        bounds.right += gap;
    } else {
        bounds = TNotationRect(0, 0, gap, 1);
    }
}

void TNotationKeySig::assign(const TNotationKeySig &other)
{
    colour = other.colour;
    clefType = other.clefType;
    editMode = other.editMode;
    gap = other.gap;
    count = other.count;
    keyKind = other.keyKind;
    // The existing accidentals are removed and the other's are cloned, so the two signatures share
    // no accidental objects.
    clear();
    for (int i = 0; i < other.accidentalCount(); ++i)
        append(other.accidental(i)->clone());
}

TNotationKeySig *TNotationKeySig::clone() const
{
    auto *k = new TNotationKeySig;
    k->assign(*this);
    return k;
}

TKeySignature TNotationKeySig::keySignature() const
{
    return keySignatureValue(count, keyKind);
}

void TNotationKeySig::setKeySignature(const TKeySignature &value)
{
    fromKeySignatureValue(value, count, keyKind);
}

void TNotationKeySig::setAccidentals(int newCount, int kind)
{
    clear();
    count = newCount;
    keyKind = kind;
    // count and keyKind are stored even when nothing is built, which happens for a count of zero
    // or less or for a kind that is neither sharps nor flats.
    if (newCount <= 0 || (kind != kkSharps && kind != kkFlats))
        return;
    const TNotationClefInfo &info = placementInfo(clefType);
    const int *row = kind == kkFlats ? info.flats : info.sharps;
    // At most seven accidentals are built, taking successive heights from the clef's row, so a
    // larger count is stored but not built. Positions are set later by placeAccidentals.
    for (int i = 0; i < std::min(newCount, 7); ++i) {
        auto *a = new TNotationAccidental;
        a->accidentalType = kind == kkFlats ? acFlat : acSharp;
        int noteName = 0;
        int octave = 0;
        pitchAtHeight(-row[i], clefType, noteName, octave);
        a->noteName = noteName;
        a->octave = octave;
        a->colour = colour;
        append(a);
    }
}

void TNotationKeySig::placeAccidentals()
{
    // The list order is the left-to-right order. Each accidental is reset to the origin, placed
    // for the clef (percussion as unpitched), laid out, and then set gap to the right of the
    // previous one.
    const bool unpitched = clefType == TClefTypeClass::ctPercussion;
    TNotationAccidental *previous = nullptr;
    for (int i = 0; i < accidentalCount(); ++i) {
        TNotationAccidental *a = accidental(i);
        a->position = TNotationPoint();
        a->setStaffPosition(clefType, unpitched);
        a->updateGlyph();
        a->layout(false);
        a->placeRightOf(previous, gap);
        previous = a;
    }
}

bool TNotationKeySig::editAccidental(int noteName, int octave, int index, bool insert)
{
    if (std::abs(staffPositionOf(noteName, octave, clefType)) > 40)
        return false;
    // New or changed accidentals take the signature's kind, and a signature that is neither sharps
    // nor flats gets naturals.
    const int type = keyKind == kkSharps ? acSharp : (keyKind == kkFlats ? acFlat : acNatural);
    // Inserting, or an index at or past the end, adds a new accidental. Otherwise the one at index
    // is toggled: the same pitch removes it, and another pitch moves and retypes it. A negative
    // index without insert changes nothing.
    if (insert || index >= accidentalCount()) {
        auto *a = new TNotationAccidental;
        a->noteName = noteName;
        a->octave = octave;
        a->accidentalType = type;
        a->colour = colour;
        TNotationSymbolList::insert(index, a);
        return true;
    }
    if (index < 0)
        return false;
    TNotationAccidental *a = accidental(index);
    if (a->noteName == noteName && a->octave == octave) {
        removeAt(index);
    } else {
        a->noteName = noteName;
        a->octave = octave;
        a->accidentalType = type;
    }
    return true;
}

int TNotationKeySig::insertionX(int noteName, int octave, int index, bool widthFlag, bool &same) const
{
    // An empty signature answers gap. A valid index answers that accidental's x, or x plus twice
    // bounds.left when widthFlag is set. Any other index answers 8 past the last right edge, so x
    // 30 with right 6 gives 44. same is written only for a valid index without widthFlag.
    const int n = accidentalCount();
    if (n == 0)
        return gap;
    if (index >= 0 && index < n) {
        const TNotationAccidental *a = accidental(index);
        if (widthFlag)
            return a->position.x + 2 * a->bounds.left;
        same = a->noteName == noteName && a->octave == octave;
        return a->position.x;
    }
    const TNotationAccidental *lastAccidental = accidental(n - 1);
    return lastAccidental->position.x + lastAccidental->bounds.right + 8;
}

void TNotationKeySig::clampToStaff(int &noteName, int &octave, int clef)
{
    // Staff positions of 26 or more, or of -26 or less, are replaced by the pitch at height -25 or
    // 25. The height is negated as in setAccidentals.
    const int position = staffPositionOf(noteName, octave, clef);
    if (position >= 26)
        pitchAtHeight(-25, clef, noteName, octave);
    else if (position <= -26)
        pitchAtHeight(25, clef, noteName, octave);
}

void TNotationKeySig::hitTest(int x, TNotationHit &hit) const
{
    int index = 0;
    bool after = false;
    // x is made relative to the signature before the search, and after is stored as 0 or 1.
    findAtX(x - position.x, index, after, 0);
    hit.keySigIndex = index;
    hit.keySigAfter = after ? 1 : 0;
}

bool TNotationKeySig::expectedPitch(int kind, int i, int &noteName, int &octave) const
{
    // Each row holds seven heights, and any kind other than kkFlats reads the sharps row.
    if (i >= 7)
        return false;
    const TNotationClefInfo &info = placementInfo(clefType);
    pitchAtHeight(-(kind == kkFlats ? info.flats[i] : info.sharps[i]), clefType, noteName, octave);
    return true;
}

int TNotationKeySig::matchesKeySignature(int kind) const
{
    // Returns the count when every accidental matches, in order, the expected pitch and type, so
    // an empty signature gives 0. A mismatch, more than seven accidentals, or a kind other than
    // sharps or flats gives -1.
    if (kind != kkSharps && kind != kkFlats)
        return -1;
    const int type = kind == kkSharps ? acSharp : acFlat;
    const int n = accidentalCount();
    for (int i = 0; i < n; ++i) {
        int noteName = 0;
        int octave = 0;
        const TNotationAccidental *a = accidental(i);
        if (!expectedPitch(kind, i, noteName, octave) || a->noteName != noteName || a->octave != octave
            || a->accidentalType != type)
            return -1;
    }
    return n;
}

bool TNotationKeySig::checkAgainst(const TKeySignature &expected, int &total, int &wrong)
{
    editMode = emHighlight;
    const int n = expected.accidentals;
    const int c = accidentalCount();
    if (n > 0) {
        const int kind = expected.sharps ? kkSharps : kkFlats;
        const int type = expected.sharps ? acSharp : acFlat;
        // total is the larger of the placed and expected counts, and wrong starts at the number
        // missing, then grows by one for each wrong or extra accidental, which is coloured red.
        // Expecting 3 sharps with 4 placed and the first 3 right gives total 4, wrong 1 and false.
        // Two right out of 3 expected gives total 3, wrong 1 and false.
        bool result = c == n;
        total = std::max(c, n);
        wrong = c < n ? n - c : 0;
        for (int i = 0; i < c; ++i) {
            TNotationAccidental *a = accidental(i);
            int noteName = 0;
            int octave = 0;
            const bool correct = i < n && expectedPitch(kind, i, noteName, octave) && a->noteName == noteName
                                 && a->octave == octave && a->accidentalType == type;
            if (correct) {
                a->setColour(Qt::black);
            } else {
                a->setColour(Qt::red);
                ++wrong;
                result = false;
            }
        }
        return result;
    }
    if (c > 0) {
        total = c;
        wrong = c;
        for (int i = 0; i < c; ++i)
            accidental(i)->setColour(Qt::red);
        return false;
    }
    // No accidentals expected and none placed counts as one correct item.
    total = 1;
    wrong = 0;
    return true;
}

// ---- TNotationClef ------------------------------------------------------------------------------

TNotationClef::TNotationClef()
{
    octaveText.textKind = tkClefOctaveTop;
}

void TNotationClef::layout(bool)
{
    bounds = TNotationRect();
    const TNotationClefInfo &info = clefInfo(clefType);
    setGlyph(clefGlyph, 0, info.glyphY, info.glyph);
    // The octave text is rebuilt on each layout. clefShift 1 gives "8" above, 2 gives "15", and -1
    // gives "8" below, placed 4 units beyond the glyph edge or beyond -20 or 21, whichever is
    // further out. A shift of 0 or a None clef clears the text, so draw skips it.
    if (clefType != TClefTypeClass::ctNone && clefShift != 0) {
        octaveText = TNotationTextElement();
        octaveText.x = 0;
        if (clefShift > 0) {
            octaveText.text = QString::number(7 * clefShift + 1);
            octaveText.textKind = tkClefOctaveTop;
            octaveText.y = std::min(bounds.top, -20) - 4;
        } else {
            octaveText.text = QString::number(1 - 7 * clefShift);
            octaveText.textKind = tkClefOctaveBottom;
            octaveText.y = std::max(bounds.bottom, 21) + 4;
        }
        layoutText(octaveText, true);
    } else {
        octaveText.text.clear();
    }
}

void TNotationClef::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    // A zero glyph draws nothing, the octave text included.
    if (clefGlyph.glyph == 0)
        return;
    drawGlyphRecord(canvas, x + position.x, y + position.y, clefGlyph, colour);
    if (!octaveText.text.isEmpty())
        drawTextElementRecord(canvas, x + position.x, y + position.y, octaveText, colour);
}

// ---- TNotationTimeSig ---------------------------------------------------------------------------

TNotationTimeSig::TNotationTimeSig() = default;

void TNotationTimeSig::layout(bool)
{
    glyphCount = 0;
    // The two common-time codes use one fixed glyph each, and other codes except tsNone stack the
    // count number over the unit number.
    if (timeSigCode == TTimeSigClass::tsCC) {
        glyphs[glyphCount++] = TNotationGlyph{0, 0, musicGlyphBounds(33), 33};
    } else if (timeSigCode == TTimeSigClass::tsC) {
        glyphs[glyphCount++] = TNotationGlyph{0, 0, musicGlyphBounds(32), 32};
    } else if (timeSigCode != TTimeSigClass::tsNone) {
        addNumber(timeSigCount(timeSigCode), true);
        addNumber(timeSigUnit(timeSigCode), false);
    }
    bounds = TNotationRect();
    for (int i = 0; i < glyphCount; ++i)
        layoutGlyph(glyphs[i]);
}

void TNotationTimeSig::addNumber(int value, bool top)
{
    const int magnitude = std::abs(value);
    // Only magnitudes up to 99 are shown, with the sign dropped. place refuses once all four
    // records are used.
    if (magnitude > 99)
        return;
    auto place = [this](int digit) -> TNotationGlyph * {
        if (glyphCount >= 4)
            return nullptr;
        TNotationGlyph &g = glyphs[glyphCount++];
        g = TNotationGlyph();
        g.glyph = 34 + digit;
        g.bounds = glyphRecordBounds(g);
        return &g;
    };
    if (magnitude < 10) {
        TNotationGlyph *g = place(magnitude);
        if (!g)
            return;
        if (top) {
            // A single top digit gets its bottom edge at 0, or at 1 for digit 2. A bottom digit
            // gets its top edge at 2, then 1 unless the digit is 4.
            moveGlyphRecord(*g, 0, -g->bounds.bottom + (magnitude == 2 ? 1 : 0));
        } else {
            moveGlyphRecord(*g, 0, 2 - g->bounds.top);
            if (magnitude != 4)
                moveGlyphRecord(*g, 0, -1);
        }
        return;
    }
    TNotationGlyph *tens = place(magnitude / 10);
    TNotationGlyph *units = place(magnitude % 10);
    if (!tens || !units)
        return;
    // Two digits sit side by side about x 0, with the tens digit's right edge at -1 and the units
    // digit's left edge at 1. Top numbers then get bottom edge 0, and bottom numbers top edge 1.
    moveGlyphRecord(*tens, -1 - tens->bounds.right, 0);
    moveGlyphRecord(*units, 1 - units->bounds.left, 0);
    for (TNotationGlyph *g : {tens, units}) {
        if (top)
            moveGlyphRecord(*g, 0, -g->bounds.bottom);
        else
            moveGlyphRecord(*g, 0, 2 - g->bounds.top - 1);
    }
}

void TNotationTimeSig::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    for (int i = 0; i < glyphCount; ++i)
        drawGlyphRecord(canvas, x + position.x, y + position.y, glyphs[i], colour);
}

// ---- TNotationBarLine ---------------------------------------------------------------------------

TNotationBarLine::TNotationBarLine() = default;

void TNotationBarLine::layout(bool)
{
    bounds = TNotationRect();
    // Nothing is laid out for zero height or for a type outside blSingle to blNone. A highlighted
    // line is 2 wide instead of 1, and thick strokes are four times that.
    if (top == bottom || barLineType < blSingle || barLineType > blNone)
        return;
    const int w = highlighted ? 2 : 1;
    switch (barLineType) {
    case blSingle:
        setVLine(firstLine, 0, top, bottom, w);
        break;
    case blDouble:
        setVLine(firstLine, 0, top, bottom, w);
        setVLine(secondLine, 4, top, bottom, w);
        break;
    case blDoubleThickLeft:
        setVLine(firstLine, 0, top, bottom, 4 * w);
        setVLine(secondLine, 7, top, bottom, w);
        break;
    case blDoubleThickRight:
        setVLine(firstLine, 0, top, bottom, w);
        setVLine(secondLine, 4, top, bottom, 4 * w);
        break;
    // Types with no strokes, blNone among them, still get bounds w wide.
    default:
        bounds = TNotationRect(0, top, w, bottom);
        break;
    }
}

void TNotationBarLine::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    if (barLineType == blNone || top == bottom)
        return;
    const int ox = x + position.x;
    const int oy = y + position.y;
    const bool both = barLineType != blSingle;
    if (!bar) {
        drawVLineRecord(canvas, ox, oy, firstLine, colour);
        if (both)
            drawVLineRecord(canvas, ox, oy, secondLine, colour);
        return;
    }
    const int n = bar->measureCount();
    // Consecutive measures with the same partGroup share one line, running from the first
    // measure's staff top to one above the last measure's staff bottom. Runs whose bar line colour
    // is transparent are skipped. Groups A, A, B give two lines. Copies are drawn, so the laid-out
    // records stay unchanged.
    for (int first = 0; first < n;) {
        int last = first;
        while (last + 1 < n && bar->measure(last + 1)->partGroup == bar->measure(first)->partGroup)
            ++last;
        if (!isTransparent(bar->measure(first)->barLineColour)) {
            const int lineTop = bar->measure(first)->staffTop();
            const int lineBottom = bar->measure(last)->staffBottom() - 1;
            for (const TNotationVLine *line : {&firstLine, &secondLine}) {
                if (line == &secondLine && !both)
                    break;
                TNotationVLine copy = *line;
                copy.y1 = lineTop;
                copy.y2 = lineBottom;
                drawVLineRecord(canvas, ox, oy, copy, colour);
            }
        }
        first = last + 1;
    }
}

// ---- TNotationBraces ----------------------------------------------------------------------------

TNotationBraces::TNotationBraces() = default;

void TNotationBraces::layout(bool)
{
    bounds = TNotationRect(0, -1, 5, 1);
}

void TNotationBraces::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    if (!system || system->barCount() == 0)
        return;
    const int ox = x + position.x;
    const int oy = y + position.y;
    const TNotationBar *firstBar = system->bar(0);
    // Staff heights come from the first bar's measures. A braced staff i is joined to staff i+1,
    // so the last staff never starts a brace.
    const int staves = std::min(system->staffCount(), firstBar->measureCount());
    for (int i = 0; i + 1 < staves; ++i) {
        if (!system->staff(i)->braced)
            continue;
        const int top = firstBar->measure(i)->staffTop();
        const int bottom = firstBar->measure(i + 1)->staffBottom() - 1;
        const int pixelSize = bottom - top;
        if (pixelSize <= 0)
            continue;
        canvas->setPenColour(Qt::black);
        canvas->setFont(musicFont(pixelSize));
        // The brace character is sized to the span and right-aligned at x 17 when it is narrower
        // than that, and it never starts left of the origin.
        canvas->drawText(ox + std::max(0, 17 - braceWidth(pixelSize)), oy + bottom, QString(QChar(musicBraceCharacter)));
    }
}

// ---- TNotationRepeat ----------------------------------------------------------------------------

TNotationRepeat::TNotationRepeat() = default;

void TNotationRepeat::layout(bool)
{
    bounds = TNotationRect();
    // Both dots are rebuilt at y -5 and 5 on each layout, and draw shifts them both by -4.
    upperDot = TNotationGlyph{0, -5, TNotationRect(), 31};
    lowerDot = TNotationGlyph{0, 5, TNotationRect(), 31};
    layoutGlyph(upperDot);
    layoutGlyph(lowerDot);
}

void TNotationRepeat::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    drawGlyphRecord(canvas, x + position.x, y + position.y - 4, upperDot, colour);
    drawGlyphRecord(canvas, x + position.x, y + position.y - 4, lowerDot, colour);
}
