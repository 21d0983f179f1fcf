/*
 * Builds a table of interval rows once (semitones, letter steps, quality offset, inversion, long
 * and short name) and answers interval questions from it: names, simple and compound forms, the
 * interval between two pitches, and the pitch or note name an interval reaches. Rows are grouped
 * by letter steps 0 to 14, and within a group each row is one semitone above the last, so a row is
 * found from its group's first row by semitone difference. Note names are coded as letter times
 * five plus an accidental slot 0 to 4, with slot 2 natural, and the spelling code does arithmetic
 * on that code.
 */
#include "theory/interval.h"

#include "core/random.h"
#include "musicvalues/intervalcolumns.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QVector>
#include <cmath>

namespace interval_detail {

using I = TIntervalNameClass;

// quality is the offset from perfect, or from major/minor, where minor and major rows both hold 0.
// semitones goes negative for the more diminished unisons.
struct IntervalRow {
    int semitones = 0;
    int steps = 0;
    int quality = 0;
    TIntervalName inversion = I::intNone;
    QByteArray name;
    QByteArray shortName;
};

struct IntervalTable {
    IntervalRow rows[I::NUM_INTERVALS];
    int groupFirst[15];
    int groupLast[15];
};

const char *const numberWords[15] = {"Unison", "2nd", "3rd", "4th", "5th", "6th", "7th", "Octave",
                                     "9th", "10th", "11th", "12th", "13th", "14th", "15th"};

// Offset 0 gives Perfect, Minor or Major. Negative offsets are degrees of diminished and positive
// ones degrees of augmented, and any offset beyond ±5 gives an empty word.
const char *qualityWord(int offset, bool perfect, bool minorRow, bool shortForm)
{
    switch (offset) {
    case -5: return shortForm ? "Quin. Dim." : "Quintuple Diminished";
    case -4: return shortForm ? "Quad. Dim." : "Quadruple Diminished";
    case -3: return shortForm ? "Triple Dim." : "Triple Diminished";
    case -2: return shortForm ? "Double Dim." : "Double Diminished";
    case -1: return "Diminished";
    case 0: return perfect ? "Perfect" : (minorRow ? "Minor" : "Major");
    case 1: return "Augmented";
    case 2: return shortForm ? "Double Aug." : "Double Augmented";
    case 3: return shortForm ? "Triple Aug." : "Triple Augmented";
    case 4: return shortForm ? "Quad. Aug." : "Quadruple Augmented";
    case 5: return shortForm ? "Quin. Aug." : "Quintuple Augmented";
    default: return "";
    }
}

// Perfect groups (unison, 4th, 5th and their octaves) span offsets -4 to 4, with the fourths
// reaching 5 and the fifths reaching -5. That gives 9 or 10 rows per perfect group and 10 for each
// other group, 147 rows in all before the two tritone rows.
IntervalTable buildTable()
{
    static const int base[7] = {0, 2, 4, 5, 7, 9, 11};
    IntervalTable t;
    int row = 0;
    for (int s = 0; s <= 14; ++s) {
        const int kind = s % 7;
        const int size = base[kind] + 12 * (s / 7);
        const bool perfect = kind == 0 || kind == 3 || kind == 4;
        t.groupFirst[s] = row;
        struct Entry { int offset; int semitones; bool minorRow; };
        QVector<Entry> entries;
        if (perfect) {
            int low = -4, high = 4;
            if (kind == 3)
                high = 5;
            if (kind == 4)
                low = -5;
            for (int o = low; o <= high; ++o)
                entries.append({o, size + o, false});
        } else {
            // Diminished sits a semitone below minor. For a third (size 4) the diminished rows
            // therefore hold -1 to 2 semitones, minor 3, major 4, and the augmented rows 5 to 8.
            for (int n = 4; n >= 1; --n)
                entries.append({-n, size - 1 - n, false});
            entries.append({0, size - 1, true});
            entries.append({0, size, false});
            for (int n = 1; n <= 4; ++n)
                entries.append({n, size + n, false});
        }
        for (const Entry &e : entries) {
            IntervalRow &r = t.rows[row];
            r.semitones = e.semitones;
            r.steps = s;
            r.quality = e.offset;
            r.name = QByteArray(qualityWord(e.offset, perfect, e.minorRow, false)) + ' ' + numberWords[s];
            r.shortName = QByteArray(qualityWord(e.offset, perfect, e.minorRow, true)) + ' ' + numberWords[s];
            ++row;
        }
        t.groupLast[s] = row - 1;
    }
    Q_ASSERT(row == I::intTritone);
    // The long names of the diminished ninths carry their historical spelling; they are also the
    // source texts of their translations.
    t.rows[I::intQuadDim9].name = "Quadruple Diminshed 9th";
    t.rows[I::intTripDim9].name = "Triple Diminshed 9th";
    t.rows[I::intDblDim9].name = "Double Diminshed 9th";
    t.rows[I::intDim9].name = "Diminshed 9th";

    // Finds a row by its semitone distance from the group's first row. E.g. 5 steps and 8
    // semitones: the sixth group starts at 4 semitones, so the index is first + 4, the minor 6th.
    // Sizes outside the group give intNone.
    auto find = [&t](int steps, int semitones) -> TIntervalName {
        const int first = t.groupFirst[steps];
        const int index = first + semitones - t.rows[first].semitones;
        return index >= first && index <= t.groupLast[steps] ? TIntervalName(index) : I::intNone;
    };
    // Steps up to 7 invert within the octave: a major 3rd (2 steps, 4 semitones) gives 5 steps and
    // 8 semitones, the minor 6th. For compound rows the lookup takes the row an octave lower, so a
    // major 9th gives a major 2nd.
    for (int i = 0; i < I::intTritone; ++i) {
        IntervalRow &r = t.rows[i];
        if (r.steps <= 7)
            r.inversion = find(7 - r.steps, 12 - r.semitones);
        else
            r.inversion = find(r.steps - 7, r.semitones - 12);
    }
    // The tritones are set after the groups are filled, so they belong to no group, and both of
    // them invert to the tritone.
    t.rows[I::intTritone] = {6, 3, 0, I::intTritone, "Tritone", "Tritone"};
    t.rows[I::intCompTritone] = {18, 10, 0, I::intTritone, "Compound Tritone", "Comp. Tritone"};
    return t;
}

const IntervalTable &table()
{
    // Built on first use; a function-local static is initialized only once, even when the first
    // calls run at the same time.
    static const IntervalTable t = buildTable();
    return t;
}

// Every lookup goes through this check; outside the table the accessors return 0, intNone or
// "None".
bool inTable(int interval) { return interval >= 0 && interval < I::NUM_INTERVALS; }

const int naturalSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

// Semitones of a natural pitch moved to the nearest octave of a target, or false when no octave
// brings it within two semitones.
bool fitOctave(TPitch &candidate, int target)
{
    if (candidate.isNone())
        return false;
    const int offset = candidate.noteNumber() - candidate.octave * 12;
    // offset is the pitch's number with its octave taken out. Adding 6 before flooring places the
    // pitch at most six semitones above or five below target, e.g. offset 4 and target 50 give
    // octave 4 and number 52.
    const int octave = int(std::floor((target - offset + 6) / 12.0));
    candidate.octave = octave;
    return qAbs(candidate.noteNumber() - target) <= 2;
}

// The note name value raised by delta, when that stays on the note's letter.
bool shiftAccidental(TPitch &pitch, int delta)
{
    // noteName % 5 is the accidental slot. The shift fails when it would leave slots 0 to 4, e.g.
    // a sharp (slot 3) raised by 2.
    const int index = int(pitch.noteName) % 5 + delta;
    if (index < 0 || index > 4)
        return false;
    pitch.noteName = TNoteName(int(pitch.noteName) + delta);
    return true;
}

} // namespace interval_detail

using namespace interval_detail;

int intervalSemitones(int interval) { return inTable(interval) ? table().rows[interval].semitones : 0; }
int intervalSteps(int interval) { return inTable(interval) ? table().rows[interval].steps : 0; }
int intervalQuality(int interval) { return inTable(interval) ? table().rows[interval].quality : 0; }

TIntervalName intervalInversion(int interval)
{
    return inTable(interval) ? table().rows[interval].inversion : I::intNone;
}

QString intervalSourceName(int interval)
{
    return QString::fromLatin1(inTable(interval) ? table().rows[interval].name : QByteArray("None"));
}

QString intervalSourceShortName(int interval)
{
    return QString::fromLatin1(inTable(interval) ? table().rows[interval].shortName : QByteArray("None"));
}

QString intervalName(int interval)
{
    const QByteArray text = inTable(interval) ? table().rows[interval].name : QByteArray("None");
    return QCoreApplication::translate("c_interval.interval_name", text.constData());
}

QString intervalShortName(int interval)
{
    const QByteArray text = inTable(interval) ? table().rows[interval].shortName : QByteArray("None");
    return QCoreApplication::translate("c_interval.short_name", text.constData());
}

bool intervalIsCompound(int interval) { return inTable(interval) && table().rows[interval].steps > 7; }

TIntervalName intervalToCompound(TIntervalName interval)
{
    if (!inTable(interval) || intervalIsCompound(interval))
        return interval;
    if (interval == I::intTritone)
        return I::intCompTritone;
    // 69 is the number of rows in the unison through seventh groups. Each group from the octave on
    // repeats, row for row, the group seven steps below it, so adding 69 moves a simple row, the
    // octave included, to its match seven steps up.
    return TIntervalName(interval + 69);
}

TIntervalName intervalToSimple(TIntervalName interval)
{
    if (!inTable(interval) || !intervalIsCompound(interval))
        return interval;
    if (interval == I::intCompTritone)
        return I::intTritone;
    return TIntervalName(interval - 69);
}

TIntervalName mainInterval(int steps)
{
    static const TIntervalName mains[15] = {I::intUnison, I::intMaj2, I::intMaj3, I::intPer4, I::intPer5,
                                            I::intMaj6, I::intMaj7, I::intPer8, I::intMaj9, I::intMaj10,
                                            I::intPer11, I::intPer12, I::intMaj13, I::intMaj14, I::intPer15};
    if (steps < 0)
        return I::intNone;
    // A step count above 14 falls back to a main row within the first octave, e.g. 16 gives the
    // major 3rd.
    if (steps > 14)
        steps %= 7;
    return mains[steps];
}

TIntervalName intervalGroupFirst(int steps)
{
    return steps >= 0 && steps <= 14 ? TIntervalName(table().groupFirst[steps]) : I::intNone;
}

TIntervalName intervalGroupLast(int steps)
{
    return steps >= 0 && steps <= 14 ? TIntervalName(table().groupLast[steps]) : I::intNone;
}

TIntervalName intervalForSteps(int steps, int semitones)
{
    if (steps < 0 || steps > 14)
        return I::intNone;
    const int first = table().groupFirst[steps];
    const int index = first + semitones - table().rows[first].semitones;
    return index >= first && index <= table().groupLast[steps] ? TIntervalName(index) : I::intNone;
}

TIntervalName intervalFromSemitones(int semitones)
{
    int m = qAbs(semitones);
    // Only sizes of 25 and more are reduced by octaves, e.g. 26 becomes 2; sizes 13 to 24 pass
    // through unchanged.
    if (m >= 25)
        m %= 12;
    if (m == 0)
        return I::intUnison;
    // The interval columns of older levels run by semitones: column k holds k + 1 semitones.
    return intervalColumnInterval(m - 1);
}

TIntervalName intervalFromC(TNoteName noteName)
{
    if (int(noteName) < 0 || int(noteName) >= 35)
        return I::intNone;
    // Codes 0 to 34 are seven letters of five slots each. E.g. code 11 is letter 2, slot 1: 4 + 1
    // - 2 = 3 semitones, the minor 3rd.
    const int letter = int(noteName) / 5;
    return intervalForSteps(letter, naturalSemitones[letter] + int(noteName) % 5 - 2);
}

TNoteName noteNameByLetterOffset(int letter, int offset)
{
    if (letter < 0 || letter > 6)
        return TNoteNameClass::nnNone;
    // offset counts semitones from the unaltered first letter, so letter 6 with offset 10 has
    // accidental -1, which is code 31.
    const int accidental = offset - naturalSemitones[letter];
    if (accidental < -2 || accidental > 2)
        return TNoteNameClass::nnNone;
    return TNoteName(letter * 5 + accidental + 2);
}

int letterSteps(const TPitch &a, const TPitch &b)
{
    if (a.isNone() || b.isNone())
        return 0;
    const int ia = a.octave * 7 + noteLetter(a.noteName);
    const int ib = b.octave * 7 + noteLetter(b.noteName);
    return qAbs(ib - ia);
}

TIntervalName intervalBetween(const TPitch &a, const TPitch &b)
{
    if (a.isNone() || b.isNone())
        return I::intNone;
    int d = b.noteNumber() - a.noteNumber();
    // b may lie below a by at most four semitones, the size of the lowest unison rows.
    if (d < -4)
        return I::intNone;
    int s = letterSteps(a, b);
    if (s > 14) {
        s %= 7;
        d %= 24;
    }
    int row = mainInterval(s);
    // The walk starts at the main row for the step count, moves down while the row is larger than
    // d, then up while it is smaller. E.g. 2 steps and 3 semitones stop one row below the major
    // 3rd, at the minor 3rd. intQuadAug15 keeps the walk off the tritone rows.
    while (row > 0 && d < intervalSemitones(row))
        --row;
    while (row < I::intQuadAug15 && intervalSemitones(row) < d)
        ++row;
    return TIntervalName(row);
}

TIntervalName intervalBetween(TNoteName a, int octaveA, TNoteName b, int octaveB)
{
    return intervalBetween(TPitch(a, octaveA), TPitch(b, octaveB));
}

void pitchInterval(const TPitch &a, const TPitch &b, TIntervalName &interval, TDirection &direction)
{
    // The interval is always measured from the pitch that is lower by staff order; direction tells
    // which way b lies.
    if (a == b) {
        interval = I::intUnison;
        direction = TDirectionClass::dirStationary;
    } else if (TPitch::staffLess(a, b)) {
        direction = TDirectionClass::dirUp;
        interval = intervalBetween(a, b);
    } else {
        direction = TDirectionClass::dirDown;
        interval = intervalBetween(b, a);
    }
}

TPitch TPitch::addInterval(TIntervalName interval, TDirection direction) const
{
    const bool down = direction == TDirectionClass::dirDown;
    int c = 0;
    // c is the upward shift to the target's pitch class. Going down, the inversion is added and
    // the last loop lowers the octave: from 60 down a major 3rd, c is 8, the target is 68, and the
    // loop brings the result to 56.
    if (inTable(interval)) {
        if (!down)
            c = intervalSemitones(interval);
        else if (!intervalIsCompound(interval))
            c = intervalSemitones(intervalInversion(interval));
        else
            c = intervalSemitones(intervalToCompound(intervalInversion(intervalToSimple(interval))));
    }
    const int from = noteNumber();
    const int target = from + c;

    TPitch candidate(naturalNoteName(noteName), octave);
    if (interval >= I::intQuadDim2 && interval < I::NUM_INTERVALS) {
        for (int i = 0; i < intervalSteps(interval); ++i)
            candidate.noteName = stepLetter(candidate.noteName, direction);
    }
    // A spelling is accepted when its octave comes within two semitones of the target and the
    // remaining gap fits the accidental slots. Failing that, the next letter on in the direction
    // is tried.
    bool fitted = fitOctave(candidate, target) && shiftAccidental(candidate, target - candidate.noteNumber());
    if (!fitted) {
        candidate.noteName = stepLetter(candidate.noteName, down ? TDirectionClass::dirDown : TDirectionClass::dirUp);
        fitted = fitOctave(candidate, target) && shiftAccidental(candidate, target - candidate.noteNumber());
    }
    if (!fitted) {
        // The pitch's own spelling; taken only when it reaches the target within a double accidental.
        candidate = TPitch(noteName, octave);
        fitted = fitOctave(candidate, target) && shiftAccidental(candidate, target - candidate.noteNumber());
    }
    if (!fitted) {
        int oct = 0;
        candidate.noteName = noteNameFromNumber(qMax(0, target), hasSharp(), oct);
        candidate.octave = oct;
    }
    if (down) {
        const int wanted = intervalSemitones(interval);
        for (int i = 0; i < 40 && from - candidate.noteNumber() < wanted; ++i)
            --candidate.octave;
    }
    return candidate;
}

TPitch pitchPlusInterval(const TPitch &pitch, TIntervalName interval, TDirection direction)
{
    // Works by letter arithmetic alone, with no fallbacks. It returns none when the result would
    // need more than a double accidental or would fall outside octaves 1 to 9.
    if (!inTable(interval) || pitch.isNone())
        return TPitch::none();
    const int sign = direction == TDirectionClass::dirDown ? -1 : 1;
    const int letter = noteLetter(pitch.noteName);
    int steps = letter + sign * intervalSteps(interval);
    int semitones = naturalSemitones[letter] + int(pitch.noteName) % 5 - 2 + sign * intervalSemitones(interval);
    int octave = pitch.octave;
    // steps and semitones are counted from the first letter of the pitch's octave and brought back
    // into one octave. E.g. letter 0 natural down a major 2nd: steps -1, semitones -2, which
    // becomes steps 6, semitones 10, one octave lower, and is spelled as letter 6 flat.
    while (steps < 0) {
        steps += 7;
        semitones += 12;
        --octave;
    }
    while (steps > 6) {
        steps -= 7;
        semitones -= 12;
        ++octave;
    }
    if (octave < 1 || octave > 9)
        return TPitch::none();
    // -2 is the double flat of the first letter and 13 the double sharp of the last letter (11 +
    // 2).
    if (semitones < -2 || semitones > 13)
        return TPitch::none();
    const TNoteName name = noteNameByLetterOffset(steps, semitones);
    if (name == TNoteNameClass::nnNone)
        return TPitch::none();
    return TPitch(name, octave);
}

TNoteName noteNameByInterval(TNoteName noteName, TIntervalName interval, TDirection direction)
{
    using N = TNoteNameClass;
    if (interval == I::intUnison || interval == I::intPer8 || interval == I::intNone || noteName == N::nnNone
        || int(noteName) < 0 || int(noteName) >= 35 || direction == TDirectionClass::dirStationary)
        return noteName;
    // The tritone has no column, so it is spelled at random as an augmented 4th or a diminished
    // 5th.
    if (interval == I::intTritone)
        interval = randomBool() ? I::intAug4 : I::intDim5;
    static const TIntervalName columns[16] = {I::intDim1, I::intAug1, I::intMin2, I::intMaj2, I::intMin3, I::intMaj3,
                                              I::intPer4, I::intAug4, I::intDim5, I::intPer5, I::intMin6, I::intMaj6,
                                              I::intMin7, I::intMaj7, I::intDim8, I::intAug8};
    int column = -1;
    for (int i = 0; i < 16; ++i)
        if (columns[i] == interval)
            column = i;
    if (column < 0)
        return noteName;
    // Column 15 - k inverts column k (major 3rd and minor 6th, 4th and 5th), so going down is
    // spelled as going up by the inversion.
    if (direction == TDirectionClass::dirDown)
        column = 15 - column;
    // The note reached from the natural of the letter, computed like the compiled-in table.
    const int letter = noteLetter(noteName);
    const int steps = intervalSteps(columns[column]);
    const int targetLetter = (letter + steps) % 7;
    // When the letter wraps, the target's offset drops by an octave: letter 5 (9 semitones) up a
    // major 3rd gives 13 - 12 = 1 on letter 0, a sharp.
    const int semis = naturalSemitones[letter] + intervalSemitones(columns[column]) - 12 * ((letter + steps) / 7);
    const TNoteName entry = noteNameByLetterOffset(targetLetter, semis);
    // The source's own accidental is added to the spelling reached from the natural, e.g. a sharp
    // source turns slot 3 into slot 4.
    const int accidental = int(entry) % 5 - 2 + int(noteName) % 5 - 2;
    // A result that would need a triple accidental has no spelling.
    if (accidental < -2 || accidental > 2)
        return N::nnNone;
    return TNoteName(int(entry) + int(noteName) % 5 - 2);
}

// When the partner is present, a coin toss either keeps it and tells the caller to give up (true)
// or removes it and returns false.
bool dropConflictingInterval(TIntervalList &list, TIntervalName partner)
{
    if (!list.contains(partner))
        return false;
    if (randomBool())
        return true;
    list.removeOne(partner);
    return false;
}

// Returns true only when interval was appended. keep is always added, and a new interval whose
// partner is keep is refused.
bool addIntervalAvoidingConflicts(TIntervalList &list, TIntervalName interval, TIntervalName keep)
{
    if (list.contains(interval))
        return false;
    if (interval == keep) {
        list.append(interval);
        return true;
    }
    QList<TIntervalName> partners;
    switch (interval) {
    case I::intDim1: partners << I::intAug1; break;
    case I::intAug1: partners << I::intDim1; break;
    case I::intDim2: partners << I::intAug2; break;
    case I::intAug2: partners << I::intDim2; break;
    case I::intDim3: partners << I::intAug3; break;
    case I::intAug3: partners << I::intDim3; break;
    case I::intDim4: partners << I::intAug4; break;
    case I::intAug4: partners << I::intTritone << I::intDim4; break;
    case I::intDim5: partners << I::intTritone; break;
    case I::intTritone: partners << I::intAug4 << I::intDim5; break;
    case I::intAug11: partners << I::intCompTritone; break;
    case I::intDim12: partners << I::intCompTritone; break;
    case I::intCompTritone: partners << I::intAug11 << I::intDim12; break;
    default: break;
    }
    for (TIntervalName partner : partners) {
        if (partner == keep)
            return false;
        if (dropConflictingInterval(list, partner))
            return false;
    }
    list.append(interval);
    return true;
}

// Empty when the interval from a to b is the expected one; otherwise a message with the translated
// names.
QString intervalCheckText(const TPitch &a, const TPitch &b, TIntervalName expected)
{
    const TIntervalName actual = intervalBetween(a, b);
    if (actual == expected)
        return QString();
    return QStringLiteral("%1 to %2 expected %3 got %4")
        .arg(a.name(), b.name(), intervalName(expected), intervalName(actual));
}
