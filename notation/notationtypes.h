#pragma once
// The shared vocabulary of the notation model: its enumerations with the names the notation files store,
// the rectangle, point and statistics records of layout, and small value functions in the model's units.
//
// Units: integers, x to the right and y downward, 10 to a staff space and 5 to a diatonic step. A staff
// position is a note head's distance from the middle line (negative above; the lines of a five-line
// staff lie at -20 ... 20). Durations are ticks, 9600 to a whole note; note values are 1 whole, 2 half,
// 4 quarter ... 32, 5 breve, 0 none. A note name is letter * 5 + accidental index (35 none) and octave 5
// holds middle C.
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/timesigtype.h"

#include <QColor>
#include <QString>
#include <QVector>

constexpr int notationWholeTicks = 9600;
constexpr int notationNoNoteName = 35;

// Ranges that numbers read from a notation file must keep to, so that layout and playback stay within int.
// The longest bar of any time signature (6/2 and 12/4); bar lengths, offsets in a bar and anacrusis.
constexpr int notationMaxBarTicks = 3 * notationWholeTicks;
// Ticks into a score: ten thousand of the longest bars.
constexpr int notationMaxScoreTicks = 10000 * notationMaxBarTicks;
// Layout units of margins, minimum widths and offsets, either way (a staff is 40 high).
constexpr int notationMaxSpacing = 1000;
// Zoom in percent; 0 counts as 100.
constexpr int notationMaxZoom = 1000;
// Rows of chord symbols above or below a system.
constexpr int notationMaxChordRow = 9;
// The beat count and beat type a meter may name.
constexpr int notationMaxMeterNumber = 99;
// A score's play tempo in beats of its meter per minute (0 for none, which plays at the player's tempo).
constexpr int notationMinPlayTempo = 20;
constexpr int notationMaxPlayTempo = 360;
// A tempo change in quarter notes per minute; a MIDI tempo holds 3.6 and more.
constexpr double notationMinQuarterTempo = 4;
constexpr double notationMaxQuarterTempo = 4000;

// A change of tempo inside a bar: where it takes effect (ticks from the bar's start) and its speed in quarter
// notes per minute, which a MIDI tempo counts exactly whatever the meter (a file's tempo may be a fraction).
// The tempo a score starts in is its play tempo; a bar holds the changes after that.
struct TNotationTempo {
    bool operator==(const TNotationTempo &o) const { return offset == o.offset && quarterTempo == o.quarterTempo; }
    bool operator!=(const TNotationTempo &o) const { return !(*this == o); }
    qint32 offset = 0;
    double quarterTempo = 0;
};

// A change of clef inside a measure, where it stands (ticks from the measure's start); the measure's own
// clef is the one it starts in, and the next measure starts in the last change's clef.
struct TNotationClefChange {
    bool operator==(const TNotationClefChange &o) const
    {
        return offset == o.offset && clefType == o.clefType && clefShift == o.clefShift;
    }
    bool operator!=(const TNotationClefChange &o) const { return !(*this == o); }
    qint32 offset = 0;
    qint32 clefType = 0;
    qint32 clefShift = 0;
};

// A grace note or grace chord of an event: it takes no time of the bar, so it is held by the event it
// leads into (or, after the last event of a voice, by that event, sounding after it). Its notes are
// sounding pitches, as the event's are.
struct TNotationGrace {
    struct Note {
        bool operator==(const Note &o) const
        {
            return noteName == o.noteName && octave == o.octave && accidentalType == o.accidentalType;
        }
        qint32 noteName = 0;
        qint32 octave = 5;
        // The accidental the source showed (acNone for none).
        qint32 accidentalType = 0;
    };
    bool operator==(const TNotationGrace &o) const
    {
        return duration == o.duration && dotCount == o.dotCount && slash == o.slash && after == o.after
               && notes == o.notes;
    }
    bool operator!=(const TNotationGrace &o) const { return !(*this == o); }
    // The note value shown (8 an eighth, 16 a sixteenth ...), with its dots.
    qint32 duration = 8;
    qint32 dotCount = 0;
    // A slashed grace (an acciaccatura).
    bool slash = false;
    // After the event instead of before it.
    bool after = false;
    QVector<Note> notes;
};

// ---- enumerations (stored as ints) ---------------------------------------------------------------

enum TNotationAccidentalType : qint32 { acNone, acDoubleFlat, acFlat, acNatural, acSharp, acDoubleSharp };
enum TNotationBarLineType : qint32 { blSingle, blDouble, blDoubleThickLeft, blDoubleThickRight, blNone };
// The music primitives' clef values: Treble 0, Bass 1, Alto 2, Tenor 3, None 4, Percussion 5.
using TNotationClefType = TClefType;
enum TNotationDivisionKind : qint32 {
    dkInstrumentName, dkBrace, dkBracket, dkSystemLine, dkRepeatLeft, dkClef, dkKeySig, dkTimeSig, dkEvent,
    dkClefChange, dkRepeatRight, dkBarLine, dkKeySigChange
};
// Kinds from 100 are the text styles registered at run time.
enum TNotationTextKind : qint32 {
    tkClefOctaveTop, tkClefOctaveBottom, tkPartName, tkPartLabel, tkTupletAbove, tkTupletBelow, tkTupletStem,
    tkUser = 100
};
enum TNotationAlignment : qint32 { alLeft, alCenter, alRight };
enum TNotationBeamKind : qint32 { bkSingleNone, bkSingleLeft, bkSingleMiddle, bkSingle, bkMulti };
enum TNotationEditMode : qint32 { emNormal, emEditable, emHighlight };
enum TNotationMouseMode : qint32 {
    mmNothing, mmHighlightEventFG, mmHighlightEventBG, mmEditingNotes, mmEditingChords, mmEditingBarLines,
    mmEditingKeySig, mmEditingBeamingHard, mmEditingBeamingEasy, mmSelectTimeSig, mmSelectToPlay,
    mmSelectToDelete, mmSelectToClear, mmSelectSticky, mmEditingFiguredChords, mmEditingJazzChords,
    mmDrillFiguredChords, mmDrillJazzChords, mmDrillSelectAnswerPart
};
// Bit flags.
enum TNotationSelectLevel : qint32 {
    slAll = 1, slPart = 2, slBar = 4, slMeasure = 8, slVoice = 16, slEvent = 32, slNote = 64, slPitch = 128
};
// A member's place in a tie or tuplet group.
enum TNotationGroupPosition : qint32 { gpNone, gpOnly, gpStart, gpMiddle, gpEnd };
enum TNotationStemDirection : qint32 { sdEither, sdDown, sdUp };
enum TNotationVerticalPosition : qint32 { vpTop, vpMiddle, vpBottom };
// Kind of a key signature.
enum TNotationKeyKind : qint32 { kkSharps, kkFlats, kkNone };
// A beam entry of an event: none, a short stub ending at the event, or a beam reaching the neighbour.
enum TNotationBeamStyle : qint32 { bsNone, bsBroken, bsFull };
enum TNotationBeamColour : qint32 { bcNormal, bcPrompt, bcDeleting, bcHighlight };

// ---- geometry ----------------------------------------------------------------------------------

struct TNotationPoint {
    TNotationPoint() = default;
    TNotationPoint(int px, int py) : x(px), y(py) {}

    TNotationPoint operator+(const TNotationPoint &o) const { return {x + o.x, y + o.y}; }
    TNotationPoint operator-(const TNotationPoint &o) const { return {x - o.x, y - o.y}; }
    TNotationPoint operator-() const { return {-x, -y}; }
    bool operator==(const TNotationPoint &o) const { return x == o.x && y == o.y; }
    bool operator!=(const TNotationPoint &o) const { return !(*this == o); }
    void moveBy(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    // Each coordinate times a / b, integer division.
    TNotationPoint scaled(int a, int b) const { return {x * a / b, y * a / b}; }
    // "X=%1,Y=%2".
    QString toText() const;

    qint32 x = 0;
    qint32 y = 0;
};

// Left, top, right, bottom; valid when left < right and top < bottom; the empty rectangle is all zeros.
struct TNotationRect {
    TNotationRect() = default;
    TNotationRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    static TNotationRect fromXYWH(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

    void set(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    // x, y, width, height.
    void toXYWH(int &x, int &y, int &w, int &h) const
    {
        x = left;
        y = top;
        w = width();
        h = height();
    }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isValid() const { return left < right && top < bottom; }
    bool isEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // No validity test: callers test first.
    void unite(const TNotationRect &o);
    TNotationRect united(const TNotationRect &o) const;
    bool intersects(const TNotationRect &o) const;
    // Stores the intersection of a and b; true when it is valid.
    bool intersected(const TNotationRect &a, const TNotationRect &b);
    void moveBy(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void moveBy(const TNotationPoint &p) { moveBy(p.x, p.y); }
    TNotationRect movedBy(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    TNotationRect movedBy(const TNotationPoint &p) const { return movedBy(p.x, p.y); }
    TNotationRect inflated(int a) const { return {left - a, top - a, right + a, bottom + a}; }
    // Adds m's four edges to this one's.
    TNotationRect grown(const TNotationRect &m) const
    {
        return {left + m.left, top + m.top, right + m.right, bottom + m.bottom};
    }
    bool operator==(const TNotationRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const TNotationRect &o) const { return !(*this == o); }
    // "L=%1,T=%2; R=%3,B=%4".
    QString toText() const;

    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

// Running statistics of int samples.
struct TNotationStats {
    void add(int v);
    void merge(const TNotationStats &other);
    // sum / count, 0 without samples.
    int average() const { return count > 0 ? sum / count : 0; }
    void reset() { *this = TNotationStats(); }

    qint32 count = 0;
    qint32 maximum = 0;
    qint32 minimum = 0;
    qint32 sum = 0;
};

namespace notation {

// ---- the stored names of the enumerations ---------------------------------------------------------
// A parser returns false and leaves the value unchanged for a text that is no name (exact, case-sensitive).

bool parseAccidentalType(const QString &text, int &value);
bool parseBarLineType(const QString &text, int &value);
bool parseClefType(const QString &text, int &value);
bool parseDivisionKind(const QString &text, int &value);
// "USER" followed by a decimal n gives 100 + n.
bool parseTextKind(const QString &text, int &value);
bool parseAlignment(const QString &text, int &value);
bool parseBeamKind(const QString &text, int &value);
bool parseEditMode(const QString &text, int &value);
// The empty text is Nothing; the older names "FiguredEdit" and "JazzChordEdit" are read too.
bool parseMouseMode(const QString &text, int &value);
// One flag's name.
bool parseSelectLevel(const QString &text, int &value);
bool parseGroupPosition(const QString &text, int &value);
bool parseStemDirection(const QString &text, int &value);
bool parseVerticalPosition(const QString &text, int &value);
bool parseBeamStyle(const QString &text, int &value);
bool parseBeamColour(const QString &text, int &value);
// Names separated by blanks, ORed; the empty text gives 0.
bool parseSelectLevels(const QString &text, int &flags);

QString accidentalTypeText(int value);
QString barLineTypeText(int value);
QString clefTypeText(int value);
QString divisionKindText(int value);
QString textKindText(int value);
QString alignmentText(int value);
QString beamKindText(int value);
QString editModeText(int value);
QString mouseModeText(int value);
// Empty for a value that is not a single flag.
QString selectLevelText(int value);
QString groupPositionText(int value);
QString stemDirectionText(int value);
QString verticalPositionText(int value);
QString beamStyleText(int value);
QString beamColourText(int value);
// The names of the set flags in flag order, joined by one blank.
QString selectLevelsText(int flags);

// ---- value functions ----------------------------------------------------------------------------

// 0 for value 0; else whole / value (twice whole for the breve), each dot adding half the last addition.
int durationTicks(int value, int dots, int whole = notationWholeTicks);
// The note value and dots (up to two) of a length; false when none gives it exactly.
bool noteValueOfTicks(int ticks, int &value, int &dots);
int flagCount(int value, bool rest);

inline int noteNameOf(int letter, int accidentalIndex) { return letter * 5 + accidentalIndex; }
inline int letterOf(int noteName) { return noteName / 5; }
inline int accidentalIndexOf(int noteName) { return noteName % 5; }
inline int withAccidental(int noteName, int accidentalIndex) { return noteName / 5 * 5 + accidentalIndex; }
inline int accidentalTypeOfNote(int noteName) { return noteName % 5 + 1; }
inline int accidentalTypeFromIndex(int index) { return index + 1; }
inline int accidentalIndexFromType(int type) { return type - 1; }
// The letter counted from A = 0.
inline int letterFromA(int noteName) { return (noteName / 5 + 2) % 7; }
// "C5": the capital letter and the octave.
QString noteLetterText(int noteName, int octave);
// 35 unless the text is one letter "A" to "G"; else that natural + alteration (-2 ... 2).
int noteNameFromLetterText(const QString &text, int alteration);
inline int diatonicStep(int octave, int noteName) { return octave * 7 + noteName / 5; }
// Empty when octave is the current one; else ">"/"<" per octave when relative, or "O" and the octave.
// The current octave becomes octave.
QString octaveShiftText(int &currentOctave, int octave, bool relative);

TKeySignature keySignatureValue(int count, int kind);
void fromKeySignatureValue(const TKeySignature &value, int &count, int &kind);
// count for sharps, -count for flats (1 <= count <= 7); else 0.
int signedKeyCount(int count, int kind);
// 0 gives (0, none); false outside -7 ... 7.
bool fromSignedKeyCount(int n, int &count, int &kind);

// Time-signature codes (TTimeSigClass::Type); common time counts 4/4, cut time 2/2, none 4/4.
int timeSigCount(int code);
int timeSigUnit(int code);
int barLength(int code);
int beatLength(int code);
// A score's play tempo counts beats of its time signature (a dotted beat in compound time); files and MIDI
// count quarter notes.
bool isCompoundTimeSig(int timeSigCode);
int quarterTempo(int beatTempo, int timeSigCode);
int beatTempo(double quarterTempo, int timeSigCode);
// The play tempo of a tempo in quarter notes, kept within the play tempi a score holds.
int playTempoOf(double quarterTempo, int timeSigCode);

inline TNotationClefType effectiveClef(int clef)
{
    return clef == TClefTypeClass::ctNone ? TClefTypeClass::ctTreble : TNotationClefType(clef);
}
// An invalid colour counts as transparent.
inline bool isTransparent(const QColor &c) { return !c.isValid() || c.alpha() == 0; }
inline int midpoint(int a, int b) { return a < b ? a + (b - a) / 2 : b + (a - b) / 2; }
inline int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
inline bool testFlag(int word, int mask) { return (word & mask) != 0; }
inline int setFlag(int word, int mask, bool on) { return on ? (word | mask) : (word & ~mask); }

// Steps through the zoom table 32 ... 310 per cent.
int zoomInStep(int zoom);
int zoomOutStep(int zoom);

// The stem rule: direction (TNotationStemDirection) and the stem's length beyond the outermost head, from
// the requested direction and the staff positions of the heads.
void chooseStem(int requested, const TNotationStats &positions, bool shortStems, int noteValue, bool hasFlag,
                int &extension, int &direction);

} // namespace notation
