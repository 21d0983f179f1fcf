/*
 * Free helpers with no shared state. Flag arrays are chars set to 0 or 1 and counted by summing.
 * Group lists are parsed from and joined into comma text. The rest covers pitch-class spelling
 * maps, clef lists, note-value comparisons where 5 stands for the breve and other values divide a
 * whole note, and tick conversions. Random picks use randomInt from core/random as an index below
 * its argument.
 */
#include "theory/musichelpers.h"

#include "core/random.h"

#include <QStringList>

// Any value other than the three directions yields an empty string.
QString directionName(TDirection direction)
{
    switch (direction) {
    case TDirectionClass::dirUp: return QStringLiteral("Up");
    case TDirectionClass::dirDown: return QStringLiteral("Down");
    case TDirectionClass::dirStationary: return QStringLiteral("Stationary");
    default: return QString();
    }
}

void clearFlags(char *flags, int length)
{
    for (int i = 0; i < length; ++i)
        flags[i] = 0;
}

void setAllFlags(char *flags, int length)
{
    for (int i = 0; i < length; ++i)
        flags[i] = 1;
}

// Sums the bytes, so the result counts set flags only while each flag holds 0 or 1, as clearFlags
// and setAllFlags leave them.
int countFlags(const char *flags, int length)
{
    int count = 0;
    for (int i = 0; i < length; ++i)
        count += flags[i];
    return count;
}

// Gathers the indices of nonzero flags and picks one of them through randomInt, or returns -1 when
// none is set. Example: flags {0,1,0,1} give 1 or 3.
int randomFlagIndex(const char *flags, int length)
{
    QList<int> set;
    for (int i = 0; i < length; ++i)
        if (flags[i])
            set << i;
    if (set.isEmpty())
        return -1;
    return set.at(randomInt(set.size()));
}

// Each comma-separated part must be a positive integer, not above total when total is positive,
// and the running sum may not pass 128. With total > 0 the parts must also add up to it exactly.
// Example: "3,3,2" gives {3,3,2} for total 8 but fails for total 7. Empty text fails because its
// single part does not convert. On failure out keeps the parts read so far.
bool parseGrouping(QList<int> &out, const QString &text, int total)
{
    // A group counts notes of a bar: no group, and no bar, holds more than this many.
    const int maxGroupTotal = 128;
    out.clear();
    int sum = 0;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        // The limit is tested as value > 128 - sum rather than sum + value > 128, so the
        // comparison itself cannot overflow.
        if (!ok || value <= 0 || (total > 0 && value > total) || value > maxGroupTotal - sum)
            return false;
        out << value;
        sum += value;
    }
    if (total > 0 && sum != total)
        return false;
    return !out.isEmpty();
}

// Needs at least two groups, so {3} alone is false and {3,3} is true.
bool isAllThrees(const QList<int> &list)
{
    if (list.size() < 2)
        return false;
    for (int v : list)
        if (v != 3)
            return false;
    return true;
}

// Keeps the first occurrence of each value, in order: {3,2,3,2} becomes {3,2}.
void removeDuplicateGroups(QList<int> &list)
{
    QList<int> kept;
    for (int v : list)
        if (!kept.contains(v))
            kept << v;
    list = kept;
}

QString joinGrouping(const QList<int> &list)
{
    QStringList parts;
    for (int v : list)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// Multiplies every group in place: {3,2} with factor 2 becomes {6,4}.
void scaleGrouping(QList<int> &list, int factor)
{
    for (int &v : list)
        v *= factor;
}

// True when, from some starting group, that group alone reaches or passes length, or a run of
// consecutive groups from there adds to exactly length. Example: {3,3,2} with length 5 fails from
// start 0 (3, then 6) but succeeds from start 1 (3, then 5). An empty list gives false.
bool fitsLength(const QList<int> &list, int length)
{
    for (int start = 0; start < list.size(); ++start) {
        if (list.at(start) >= length)
            return true;
        int sum = 0;
        for (int i = start; i < list.size() && sum < length; ++i) {
            sum += list.at(i);
            if (sum == length)
                return true;
        }
    }
    return false;
}

// Counts the characters between spaces, and repeated or edge spaces add no zero entries. Example:
// "xxx  xx " gives {3,2}, while a text of only spaces gives an empty list and false.
bool runLengths(QList<int> &out, const QString &text)
{
    out.clear();
    int run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            if (run > 0)
                out << run;
            run = 0;
        } else {
            ++run;
        }
    }
    if (run > 0)
        out << run;
    return !out.isEmpty();
}

// Repeats the groups cyclically, each as a run of fill separated by spaces, until their sum
// reaches total. The last group is written whole, so the pattern can overshoot. Example: {3,2},
// total 7, fill 'x' gives "xxx xx xxx" (sums 3, 5, 8).
QString groupingPattern(const QList<int> &list, int total, QChar fill)
{
    QString text;
    if (total <= 0)
        return text;
    int sum = 0;
    // Groups of no length would never reach the total.
    bool progress = false;
    for (int v : list)
        progress = progress || v > 0;
    if (!progress)
        return text;
    while (sum < total) {
        for (int v : list) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += QString(qMax(0, v), fill);
            sum += v;
            if (sum >= total)
                break;
        }
    }
    return text;
}

TNoteName takeRandomNoteName(QList<TNoteName> &list)
{
    if (list.isEmpty())
        return TNoteNameClass::nnNone;
    return list.takeAt(randomInt(list.size()));
}

// The key is the name's pitch class 0..11 at octave 0, normalised so a name below C, such as C
// flat, maps to 11. A later name for the same class replaces the earlier one.
void setPitchClassSpelling(TPitchClassSpelling &map, TNoteName noteName)
{
    if (noteName == TNoteNameClass::nnNone)
        return;
    map.insert(((noteNumber(noteName, 0) % 12) + 12) % 12, noteName);
}

void clearPitchClassSpellings(TPitchClassSpelling &map)
{
    map.clear();
}

// Negative numbers give nnNone. A class present in the map takes its stored spelling; otherwise
// the default sharp or flat name from noteNameFromNumber is used and its octave is discarded.
TNoteName spellPitch(const TPitchClassSpelling &map, int number, bool sharps)
{
    if (number < 0)
        return TNoteNameClass::nnNone;
    const auto it = map.constFind(number % 12);
    if (it != map.constEnd())
        return it.value();
    int octave = 0;
    return noteNameFromNumber(number, sharps, octave);
}

// The result is ordered treble, alto, tenor, bass whatever order the flags are read in.
QList<TClefType> clefCodes(bool treble, bool alto, bool tenor, bool bass)
{
    QList<TClefType> list;
    if (treble)
        list << TClefTypeClass::ctTreble;
    if (alto)
        list << TClefTypeClass::ctAlto;
    if (tenor)
        list << TClefTypeClass::ctTenor;
    if (bass)
        list << TClefTypeClass::ctBass;
    return list;
}

TClefType randomClefOf(const QList<TClefType> &clefs)
{
    if (clefs.isEmpty())
        return TClefTypeClass::ctNone;
    return clefs.at(randomInt(clefs.size()));
}

// Values are divisions of a whole note, so a larger number is a shorter note, and 5 is the breve,
// longer than every other value. Example: (8, 4) is true, (5, 1) false, (1, 5) true.
bool isShorterOrEqual(int a, int b)
{
    if (a == b)
        return true;
    if (a == 5)
        return false;
    return a >= b || b == 5;
}

bool isLongerOrEqual(int a, int b)
{
    if (a == 5 || a == b)
        return true;
    return b != 5 && a <= b;
}

// How many notes of value shorter fit in one of value longer: (4, 16) gives 4 and (5, 4) gives 8.
// A longer value of 0 gives 0 instead of dividing by zero.
int noteValueCount(int longer, int shorter)
{
    if (longer == shorter)
        return 1;
    if (longer == 5)
        return 2 * shorter;
    return longer != 0 ? shorter / longer : 0;
}

// One value longer: 4 gives 2, 1 gives the breve 5, and the breve gives 0 because nothing is
// longer.
int doubleNoteValue(int value)
{
    if (value == 5)
        return 0;
    if (value == 1)
        return 5;
    return value / 2;
}

// One value shorter: the breve gives 1, 8 gives 16, and 32 is the shortest, giving 0.
int halfNoteValue(int value)
{
    if (value == 32)
        return 0;
    if (value == 5)
        return 1;
    return value * 2;
}

int ticksFromNotation(int notationTicks)
{
    // Multiplies in 64 bits before dividing, so large counts do not overflow: 9600 gives 1024, and
    // 100 gives 10 after truncating 10.67.
    return int(qint64(notationTicks) * 1024 / 9600);
}

int ticksToNotation(int ticks)
{
    return int(qint64(ticks) * 9600 / 1024);
}

int durationTicks(int value, int dots, int wholeTicks)
{
    if (value <= 0)
        return 0;
    // A breve is twice wholeTicks; other values divide it. Example: value 4 with one dot and
    // wholeTicks 1024 gives 256 + 128 = 384. Dots stop adding once the halved part reaches 0.
    int part = value == 5 ? wholeTicks * 2 : wholeTicks / value;
    int ticks = part;
    for (int dot = 0; dot < dots && part > 0; ++dot) {
        part /= 2;
        ticks += part;
    }
    return ticks;
}
