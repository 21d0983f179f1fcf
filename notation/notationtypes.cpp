/*
 * Holds the shared helpers of the notation model: rectangle and statistics arithmetic, the tables
 * that turn enumeration values into stored names and back, and value conversions. These convert
 * durations to ticks and back, note names and letters, key counts, time signatures and tempi, zoom
 * steps and the stem rule. Each name table is indexed by enum value, so its order must follow the
 * enum in the header, and the parse and text functions share one table per enum. Time-signature
 * rows are indexed by code; a static_assert ties their count to tsNone.
 */
#include "notation/notationtypes.h"

#include "theory/musichelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

// ---- geometry ----------------------------------------------------------------------------------

QString TNotationPoint::toText() const
{
    return QStringLiteral("X=%1,Y=%2").arg(x).arg(y);
}

void TNotationRect::unite(const TNotationRect &o)
{
    // No test for emptiness: uniting {10,10,20,20} with the all-zero rectangle gives {0,0,20,20}.
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
}

TNotationRect TNotationRect::united(const TNotationRect &o) const
{
    TNotationRect r = *this;
    r.unite(o);
    return r;
}

bool TNotationRect::intersects(const TNotationRect &o) const
{
    // Strict comparisons: rectangles that only share an edge, as right 10 against left 10, do not
    // intersect.
    return std::max(left, o.left) < std::min(right, o.right) && std::max(top, o.top) < std::min(bottom, o.bottom);
}

// The result is stored even when it is invalid; only the return value tells.
bool TNotationRect::intersected(const TNotationRect &a, const TNotationRect &b)
{
    set(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    return isValid();
}

QString TNotationRect::toText() const
{
    return QStringLiteral("L=%1,T=%2; R=%3,B=%4").arg(left).arg(top).arg(right).arg(bottom);
}

void TNotationStats::add(int v)
{
    // The first sample seeds both extremes so the default zeros never count as a sample.
    if (count == 0) {
        maximum = v;
        minimum = v;
    } else {
        maximum = std::max(maximum, v);
        minimum = std::min(minimum, v);
    }
    ++count;
    sum += v;
}

void TNotationStats::merge(const TNotationStats &other)
{
    // Extremes come from samples only: an empty side contributes none.
    const bool wasEmpty = count == 0;
    count += other.count;
    sum += other.sum;
    if (other.count == 0)
        return;
    if (wasEmpty) {
        maximum = other.maximum;
        minimum = other.minimum;
    } else {
        maximum = std::max(maximum, other.maximum);
        minimum = std::min(minimum, other.minimum);
    }
}

namespace notation {

// ---- names ---------------------------------------------------------------------------------------

namespace {

// Each name sits at the index of its enum value; reordering a table changes what is read and
// written.
const char *const accidentalNames[] = {"None", "DoubleFlat", "Flat", "Natural", "Sharp", "DoubleSharp"};
const char *const barLineNames[] = {"Single", "Double", "DoubleThickLeft", "DoubleThickRight", "None"};
const char *const clefNames[] = {"Treble", "Bass", "Alto", "Tenor", "None", "Percussion"};
const char *const divisionNames[] = {"InstrumentName", "Brace", "Bracket", "SystemLine", "RepeatLeft",
                                     "Clef", "KeySig", "TimeSig", "Event", "ClefChange",
                                     "RepeatRight", "BarLine", "KeySigChange"};
const char *const textKindNames[] = {"ClefOctaveTop", "ClefOctaveBottom", "PartName", "PartLabel",
                                     "TupletAbove", "TupletBelow", "TupletStem"};
const char *const alignmentNames[] = {"Left", "Center", "Right"};
const char *const beamKindNames[] = {"SingleNone", "SingleLeft", "SingleMiddle", "Single", "Multi"};
const char *const editModeNames[] = {"Normal", "Editable", "Highlight"};
const char *const mouseModeNames[] = {
    "Nothing", "HighlightEventFG", "HighlightEventBG", "EditingNotes", "EditingChords", "EditingBarLines",
    "EditingKeySig", "EditingBeamingHard", "EditingBeamingEasy", "SelectTimeSig", "SelectToPlay",
    "SelectToDelete", "SelectToClear", "SelectSticky", "EditingFiguredChords", "EditingJazzChords",
    "DrillFiguredChords", "DrillJazzChords", "DrillSelectAnswerPart"};
const char *const selectLevelNames[] = {"All", "Part", "Bar", "Measure", "Voice", "Event", "Note", "Pitch"};
const char *const groupPositionNames[] = {"None", "Only", "Start", "Middle", "End"};
const char *const stemDirectionNames[] = {"Either", "Down", "Up"};
const char *const verticalPositionNames[] = {"Top", "Middle", "Bottom"};
const char *const beamStyleNames[] = {"None", "Broken", "Full"};
const char *const beamColourNames[] = {"Normal", "Prompt", "Deleting", "Highlight"};

// Exact, case-sensitive, linear search; value is written only on a match.
template<int N>
bool parseName(const char *const (&names)[N], const QString &text, int &value)
{
    for (int i = 0; i < N; ++i)
        if (text == QLatin1String(names[i])) {
            value = i;
            return true;
        }
    return false;
}

template<int N>
QString nameText(const char *const (&names)[N], int value)
{
    // Values outside the table give an empty string.
    return value >= 0 && value < N ? QString::fromLatin1(names[value]) : QString();
}

// Ascending order, which zoomInStep and zoomOutStep rely on.
const int zoomTable[] = {32, 37, 43, 50, 58, 67, 77, 88, 100, 110, 130, 160, 200, 250, 310};

// (count, unit) of every time-signature code; the code names them, so no loaded data is needed.
const int timeSigTable[][2] = {
    {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2},                                                     // ts22 ... ts62
    {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {12, 4}, // ts14 ... ts124
    {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {9, 8}, {12, 8},                         // ts28 ... ts128
    {3, 16}, {4, 16}, {5, 16}, {6, 16}, {7, 16}, {8, 16}, {9, 16}, {10, 16}, {12, 16},       // ts316 ... ts1216
    {4, 4}, {2, 2}                                                                            // tsC, tsCC
};
static_assert(sizeof(timeSigTable) / sizeof(timeSigTable[0]) == TTimeSigClass::tsNone,
              "one row per time-signature code up to tsNone");

const int *timeSigRow(int code)
{
    static const int fourFour[2] = {4, 4};
    // Any code without a row, tsNone included, counts as 4/4.
    if (code < 0 || code >= int(sizeof(timeSigTable) / sizeof(timeSigTable[0])))
        return fourFour;
    return timeSigTable[code];
}

} // namespace

bool parseAccidentalType(const QString &text, int &value) { return parseName(accidentalNames, text, value); }
bool parseBarLineType(const QString &text, int &value) { return parseName(barLineNames, text, value); }
bool parseClefType(const QString &text, int &value) { return parseName(clefNames, text, value); }
bool parseDivisionKind(const QString &text, int &value) { return parseName(divisionNames, text, value); }
bool parseAlignment(const QString &text, int &value) { return parseName(alignmentNames, text, value); }
bool parseBeamKind(const QString &text, int &value) { return parseName(beamKindNames, text, value); }
bool parseEditMode(const QString &text, int &value) { return parseName(editModeNames, text, value); }
bool parseGroupPosition(const QString &text, int &value) { return parseName(groupPositionNames, text, value); }
bool parseStemDirection(const QString &text, int &value) { return parseName(stemDirectionNames, text, value); }
bool parseVerticalPosition(const QString &text, int &value)
{
    return parseName(verticalPositionNames, text, value);
}
bool parseBeamStyle(const QString &text, int &value) { return parseName(beamStyleNames, text, value); }
bool parseBeamColour(const QString &text, int &value) { return parseName(beamColourNames, text, value); }
QString beamStyleText(int value) { return nameText(beamStyleNames, value); }
QString beamColourText(int value) { return nameText(beamColourNames, value); }

bool parseTextKind(const QString &text, int &value)
{
    // "USER12" gives 112. "USER" alone or a negative number fails, because toInt reports failure
    // on an empty remainder.
    if (text.startsWith(QLatin1String("USER"))) {
        bool ok = false;
        const int n = text.mid(4).toInt(&ok, 10);
        if (!ok || n < 0)
            return false;
        value = tkUser + n;
        return true;
    }
    return parseName(textKindNames, text, value);
}

bool parseMouseMode(const QString &text, int &value)
{
    if (text.isEmpty()) {
        value = mmNothing;
        return true;
    }
    if (text == QLatin1String("FiguredEdit")) {
        value = mmEditingFiguredChords;
        return true;
    }
    if (text == QLatin1String("JazzChordEdit")) {
        value = mmEditingJazzChords;
        return true;
    }
    return parseName(mouseModeNames, text, value);
}

bool parseSelectLevel(const QString &text, int &value)
{
    int bit = 0;
    if (!parseName(selectLevelNames, text, bit))
        return false;
    // A name's index becomes its flag bit: "Bar", index 2, gives 4.
    value = 1 << bit;
    return true;
}

bool parseSelectLevels(const QString &text, int &flags)
{
    int result = 0;
    // Empty parts are skipped, so repeated blanks are harmless. One unknown name fails the whole
    // text and leaves flags unchanged.
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int flag = 0;
        if (!parseSelectLevel(part, flag))
            return false;
        result |= flag;
    }
    flags = result;
    return true;
}

QString accidentalTypeText(int value) { return nameText(accidentalNames, value); }
QString barLineTypeText(int value) { return nameText(barLineNames, value); }
QString clefTypeText(int value) { return nameText(clefNames, value); }
QString divisionKindText(int value) { return nameText(divisionNames, value); }
QString alignmentText(int value) { return nameText(alignmentNames, value); }
QString beamKindText(int value) { return nameText(beamKindNames, value); }
QString editModeText(int value) { return nameText(editModeNames, value); }
QString mouseModeText(int value) { return nameText(mouseModeNames, value); }
QString groupPositionText(int value) { return nameText(groupPositionNames, value); }
QString stemDirectionText(int value) { return nameText(stemDirectionNames, value); }
QString verticalPositionText(int value) { return nameText(verticalPositionNames, value); }

QString textKindText(int value)
{
    // Kinds from tkUser up are written as USER and the offset, which parseTextKind reads back.
    if (value >= tkUser)
        return QStringLiteral("USER%1").arg(value - tkUser);
    return nameText(textKindNames, value);
}

QString selectLevelText(int value)
{
    // Only a value with exactly one of the eight bits set has a name.
    for (int bit = 0; bit < 8; ++bit)
        if (value == (1 << bit))
            return QString::fromLatin1(selectLevelNames[bit]);
    return QString();
}

QString selectLevelsText(int flags)
{
    QStringList names;
    for (int bit = 0; bit < 8; ++bit)
        if (flags & (1 << bit))
            names << QString::fromLatin1(selectLevelNames[bit]);
    return names.join(QLatin1Char(' '));
}

// ---- values --------------------------------------------------------------------------------------

int durationTicks(int value, int dots, int whole)
{
    if (value == 0)
        return 0;
    // The breve, value 5, is twice a whole. Each dot halves the last addition: a dotted quarter is
    // 2400 + 1200 = 3600, a double-dotted one adds 600 more for 4200.
    const int base = value == 5 ? whole * 2 : whole / value;
    int total = base;
    int addition = base;
    for (int i = 0; i < dots; ++i) {
        addition /= 2;
        total += addition;
    }
    return total;
}

bool noteValueOfTicks(int ticks, int &value, int &dots)
{
    // Starts at the breve's length, 19200, and halves the length, moving to the next shorter
    // value, until it fits in ticks. A value of 0 ends the search as a failure.
    int v = 5;
    int length = 2 * notationWholeTicks;
    while (length > ticks) {
        v = halfNoteValue(v);
        length /= 2;
        if (v == 0)
            break;
    }
    if (v == 0)
        return false;
    if (length == ticks) {
        value = v;
        dots = 0;
        return true;
    }
    // For 3600 the length stops at 2400, and 3600 = 2400 * 3 / 2 gives that value with one dot.
    // One dot needs a sixteenth or longer, two dots an eighth or longer.
    if (isLongerOrEqual(v, 16) && ticks == length * 3 / 2) {
        value = v;
        dots = 1;
        return true;
    }
    if (isLongerOrEqual(v, 8) && ticks == length * 7 / 4) {
        value = v;
        dots = 2;
        return true;
    }
    return false;
}

int flagCount(int value, bool rest)
{
    if (rest)
        return 0;
    // Rests have no flags; values from 32 get three, 16 two, 8 one, all others none.
    if (value >= 32)
        return 3;
    if (value == 16)
        return 2;
    if (value == 8)
        return 1;
    return 0;
}

QString noteLetterText(int noteName, int octave)
{
    // The letter index is noteName / 5, clamped to 0 ... 6: name 22 gives 4, "G", and octave 5
    // makes "G5".
    return QString(QLatin1Char("CDEFGAB"[std::max(0, std::min(6, noteName / 5))])) + QString::number(octave);
}

int noteNameFromLetterText(const QString &text, int alteration)
{
    if (text.size() != 1)
        return notationNoNoteName;
    const int fromA = text.at(0).unicode() - 'A';
    if (fromA < 0 || fromA > 6)
        return notationNoNoteName;
    // Turns the A-based letter into the model's C-based one. The natural is accidental index 2,
    // and alteration is clamped to -2 ... 2: "A" with 1 gives 5 * 5 + 2 + 1 = 28.
    const int letter = (fromA + 5) % 7;
    return letter * 5 + 2 + std::max(-2, std::min(2, alteration));
}

QString octaveShiftText(int &currentOctave, int octave, bool relative)
{
    if (octave == currentOctave)
        return QString();
    QString text;
    // One character per octave of difference: from 4 to 6 gives ">>". currentOctave changes only
    // when text is produced.
    if (relative)
        text = octave > currentOctave ? QString(octave - currentOctave, QLatin1Char('>'))
                                      : QString(currentOctave - octave, QLatin1Char('<'));
    else
        text = QStringLiteral("O%1").arg(octave);
    currentOctave = octave;
    return text;
}

TKeySignature keySignatureValue(int count, int kind)
{
    return TKeySignature(count, kind == kkSharps);
}

void fromKeySignatureValue(const TKeySignature &value, int &count, int &kind)
{
    count = value.accidentals;
    kind = value.sharps ? kkSharps : kkFlats;
}

int signedKeyCount(int count, int kind)
{
    // Counts outside 1 ... 7, or any other kind, give 0.
    if (count < 1 || count > 7)
        return 0;
    if (kind == kkSharps)
        return count;
    if (kind == kkFlats)
        return -count;
    return 0;
}

bool fromSignedKeyCount(int n, int &count, int &kind)
{
    // On failure count and kind are left unchanged.
    if (n < -7 || n > 7)
        return false;
    if (n == 0) {
        count = 0;
        kind = kkNone;
    } else if (n > 0) {
        count = n;
        kind = kkSharps;
    } else {
        count = -n;
        kind = kkFlats;
    }
    return true;
}

int timeSigCount(int code) { return timeSigRow(code)[0]; }
int timeSigUnit(int code) { return timeSigRow(code)[1]; }
// 3/4 gives 3 * 9600 / 4 = 7200 ticks and a beat of 2400; 6/8 also gives 7200.
int barLength(int code) { return timeSigCount(code) * notationWholeTicks / timeSigUnit(code); }
int beatLength(int code) { return notationWholeTicks / timeSigUnit(code); }

bool isCompoundTimeSig(int timeSigCode)
{
    // Codes after ts1216, common and cut time among them, are never compound. Otherwise a count of
    // 6, 9 or 12 is; 3 is not.
    if (timeSigCode < 0 || timeSigCode > TTimeSigClass::ts1216)
        return false;
    const int beats = timeSigCount(timeSigCode);
    return beats > 3 && beats % 3 == 0;
}

int quarterTempo(int beatTempo, int timeSigCode)
{
    const int unit = timeSigUnit(timeSigCode);
    // In compound time a beat is three units. 6/8 at 60 gives 180 * 4 / 8 = 90 quarters; 3/4 at
    // 100 stays 100.
    const int beats = isCompoundTimeSig(timeSigCode) ? beatTempo * 3 : beatTempo;
    return unit > 0 ? beats * 4 / unit : beatTempo;
}

int beatTempo(double quarterTempo, int timeSigCode)
{
    const int unit = timeSigUnit(timeSigCode);
    const int divisor = isCompoundTimeSig(timeSigCode) ? 12 : 4;
    // The inverse, rounded half up: 90 quarters in 6/8 give 90 * 8 / 12 = 60.
    return int(std::floor(quarterTempo * unit / divisor + 0.5));
}

int playTempoOf(double quarterTempo, int timeSigCode)
{
    // Kept within 20 ... 360.
    return qBound(notationMinPlayTempo, beatTempo(quarterTempo, timeSigCode), notationMaxPlayTempo);
}

int zoomInStep(int zoom)
{
    // The first table step above zoom; from 310 up the result stays 310.
    for (int z : zoomTable)
        if (z > zoom)
            return z;
    return 310;
}

int zoomOutStep(int zoom)
{
    // The largest step below zoom, 32 when none is: 100 gives 88, exactly 310 gives 250, and
    // anything above 310 gives 310.
    if (zoom > 310)
        return 310;
    int result = 32;
    for (int z : zoomTable)
        if (z < zoom)
            result = z;
    return result;
}

void chooseStem(int requested, const TNotationStats &positions, bool shortStems, int noteValue, bool hasFlag,
                int &extension, int &direction)
{
    // Heads on average above the middle line (a negative average, integer division) take a down
    // stem; no heads gives up.
    const int natural = positions.count == 0 ? sdUp : (positions.average() < 0 ? sdDown : sdUp);
    direction = natural;
    const bool eighthOrShorter = noteValue >= 1 && isShorterOrEqual(noteValue, 8);
    // With short stems a requested direction wins and the extension is fixed: 34 for an eighth or
    // shorter, 24 otherwise.
    if (requested != sdEither && shortStems) {
        direction = requested;
        extension = eighthOrShorter ? 34 : 24;
        return;
    }
    if (requested != sdEither && requested != natural) {
        direction = requested;
        // d is how far the outermost head lies on the side the stem leaves (-maximum for up,
        // minimum for down). The extension shrinks from 34 to 31, 27 and 24 as d passes 4, 9 and
        // 14.
        const int d = requested == sdUp ? -positions.maximum : positions.minimum;
        if ((requested == sdDown && eighthOrShorter && hasFlag)
            || (requested == sdDown && noteValue >= 1 && isShorterOrEqual(noteValue, 32)) || d <= 4)
            extension = 34;
        else if (d <= 9)
            extension = 31;
        else if (d <= 14)
            extension = 27;
        else
            extension = 24;
        return;
    }
    // Heads 35 or more from the middle reach back to it: a highest head at -40 gives an extension
    // of 40. Otherwise the extension is 34.
    if (positions.maximum <= -35)
        extension = -positions.maximum;
    else if (positions.minimum >= 35)
        extension = positions.minimum;
    else
        extension = 34;
}

} // namespace notation
