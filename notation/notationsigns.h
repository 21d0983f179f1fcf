#pragma once
// The fixed signs of a staff: the key signature (a list of accidentals placed by the clef, which drills and
// the editor can also edit and check), the clef with its octave mark, the time signature (stacked digits or
// a common-time sign), the bar line drawn per group of parts, the braces between braced staves of a system
// and the repeat dots. Measures own the key signature, clef, time signature and repeat dots, bars the bar
// line and systems the braces.
#include "notation/notationpitch.h"

class TNotationBar;
class TNotationHit;
class TNotationSystem;

// One row of the clef table.
struct TNotationClefInfo {
    int glyph;
    int glyphY;
    int reference;
    // Staff positions of the seven flats (B E A D G C F) and sharps (F C G D A E B) of a key signature.
    int flats[7];
    int sharps[7];
};

namespace notation {
// The row of a clef; None reads as treble except for its glyph (it draws nothing).
const TNotationClefInfo &clefInfo(int clef);
} // namespace notation

class TNotationKeySig : public TNotationAccidentalList
{
public:
    TNotationKeySig();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    // Copies the colour, clef, edit mode, gap, count and kind, and clones of the accidentals.
    void assign(const TNotationKeySig &other);
    TNotationKeySig *clone() const;

    // ---- notation file ("keySigEdit", "acc") ------------------------------------------------------
    QString readElement(INotationReader *reader);
    QString readAttributes(INotationReader *reader);
    QString readAccidental(INotationReader *reader);
    void writeElement(INotationWriter *writer) const;

    // The list's own count (the field count is the standard key's number of accidentals).
    int accidentalCount() const { return TNotationSymbolList::count(); }
    TKeySignature keySignature() const;
    void setKeySignature(const TKeySignature &value);
    // The standard accidentals of count (at most 7) sharps or flats for the clef.
    void setAccidentals(int count, int kind);
    void rebuild() { setAccidentals(count, keyKind); }
    // Each accidental on its staff position, the first gap from the left, then gap apart.
    void placeAccidentals();
    // Inserts (insert set, or index past the accidentals) an accidental of the key's kind, removes the one
    // at index when it has the pitch, or changes it to the pitch; false for a pitch more than 40 units from
    // the middle line.
    bool editAccidental(int noteName, int octave, int index, bool insert);
    // The x at which an edit at index is shown; same tells whether that accidental has the pitch.
    int insertionX(int noteName, int octave, int index, bool widthFlag, bool &same) const;
    // Keeps a pitch within one step outside the outer staff lines.
    static void clampToStaff(int &noteName, int &octave, int clef);
    void hitTest(int x, TNotationHit &hit) const;
    // The number of accidentals when they are exactly the standard ones of the kind; else -1.
    int matchesKeySignature(int kind) const;
    // Marks each accidental black (right) or red (wrong) against the expected key signature and counts.
    bool checkAgainst(const TKeySignature &expected, int &total, int &wrong);

    qint32 clefType = TClefTypeClass::ctTreble;
    qint32 editMode = emNormal;
    qint32 gap = 0;
    qint32 count = 0;
    qint32 keyKind = kkNone;

private:
    // The standard note name and octave of accidental i of a kind; false past the seventh.
    bool expectedPitch(int kind, int i, int &noteName, int &octave) const;
};

class TNotationClef : public TNotationSymbol
{
public:
    TNotationClef();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    TNotationGlyph clefGlyph;
    // "8" or "15" above or below an octave clef.
    TNotationTextElement octaveText;
    qint32 clefType = TClefTypeClass::ctTreble;
    // Octaves up (positive) or down (negative).
    qint32 clefShift = 0;
};

class TNotationTimeSig : public TNotationSymbol
{
public:
    TNotationTimeSig();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;
    // Appends the digit glyphs of a number of one or two digits, above (top) or below the middle line.
    void addNumber(int value, bool top);

    qint32 timeSigCode = TTimeSigClass::ts44;
    qint32 glyphCount = 0;
    TNotationGlyph glyphs[4];
};

class TNotationBarLine : public TNotationSymbol
{
public:
    TNotationBarLine();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    TNotationVLine firstLine;
    TNotationVLine secondLine;
    // The bar whose measures the line is drawn across (not owned).
    TNotationBar *bar = nullptr;
    qint32 barLineType = blSingle;
    qint32 top = 0;
    qint32 bottom = 0;
};

class TNotationBraces : public TNotationSymbol
{
public:
    TNotationBraces();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    QList<TNotationVLine> lines;
    // The system whose staves are braced (not owned).
    TNotationSystem *system = nullptr;
};

class TNotationRepeat : public TNotationSymbol
{
public:
    TNotationRepeat();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    TNotationGlyph upperDot;
    TNotationGlyph lowerDot;
};
