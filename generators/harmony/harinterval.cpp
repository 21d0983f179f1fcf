// Scale-step intervals, placed degrees and directed motions.
#include "generators/harmony/harinterval.h"

// Each constant is (number, alteration): the number counts scale steps, 1 for the unison and 8 for
// the octave, and -1 or 1 marks the lowered or raised form, so LoweredThird is 3 with -1.
const THar_Interval THar_Interval::Unison(1, 0);
const THar_Interval THar_Interval::LoweredSecond(2, -1);
const THar_Interval THar_Interval::Second(2, 0);
const THar_Interval THar_Interval::RaisedSecond(2, 1);
const THar_Interval THar_Interval::LoweredThird(3, -1);
const THar_Interval THar_Interval::Third(3, 0);
const THar_Interval THar_Interval::Fourth(4, 0);
const THar_Interval THar_Interval::RaisedFourth(4, 1);
const THar_Interval THar_Interval::LoweredFifth(5, -1);
const THar_Interval THar_Interval::Fifth(5, 0);
const THar_Interval THar_Interval::LoweredSixth(6, -1);
const THar_Interval THar_Interval::Sixth(6, 0);
const THar_Interval THar_Interval::LoweredSeventh(7, -1);
const THar_Interval THar_Interval::Seventh(7, 0);
const THar_Interval THar_Interval::Octave(8, 0);

namespace harinterval_detail {

// The digit text of a degree or interval number, with a non-zero accidental in brackets.
QString stepText(const TScaDeg &d)
{
    // A raised value prints as "(1)" without a plus sign; degree 7 with accidental -1 gives
    // "7(-1)", and accidental 0 leaves just "7".
    QString text = QString::number(d.scaleDegree);
    if (d.accidental != 0)
        text += QStringLiteral("(%1)").arg(d.accidental);
    return text;
}

} // namespace harinterval_detail

// ---- THar_Interval --------------------------------------------------------------------------------

bool THar_Interval::isPerfect() const
{
    // Any alteration rules out perfection, so LoweredFifth fails here; numbers below 1 are turned
    // away before the remainder, which C++ would give as negative for them.
    if (accidental != 0 || scaleDegree < 1)
        return false;
    // The remainder places the number within the octave: 12 gives 11 % 7 = 4, a compound fifth,
    // and 15 gives 0, a compound unison.
    const int r = (scaleDegree - 1) % 7;
    return r == 0 || r == 3 || r == 4;
}

bool THar_Interval::isTritone() const
{
    // Only the two exact constants match; a compound form such as number 11 raised by 1 must be
    // folded first.
    return *this == RaisedFourth || *this == LoweredFifth;
}

void THar_Interval::foldAboveOctave()
{
    // 9 becomes 2 and 15 becomes 1, so only 8 stays an octave; the alteration is left as it is.
    if (scaleDegree >= 9)
        scaleDegree = (scaleDegree - 1) % 7 + 1;
}

void THar_Interval::foldToSimple()
{
    // Unlike foldAboveOctave, 8 itself becomes 1; 10 becomes 3.
    if (scaleDegree >= 8)
        scaleDegree = (scaleDegree - 1) % 7 + 1;
}

THar_Interval THar_Interval::foldedAboveOctave(const THar_Interval &other)
{
    THar_Interval i = other;
    i.foldAboveOctave();
    return i;
}

THar_Interval THar_Interval::foldedToSimple(const THar_Interval &other)
{
    THar_Interval i = other;
    i.foldToSimple();
    return i;
}

QString THar_Interval::numberText() const
{
    return harinterval_detail::stepText(*this);
}

// ---- THar_PlacedDegree ----------------------------------------------------------------------------

void THar_PlacedDegree::moveUp(const THar_Interval &interval)
{
    // An octave or compound interval fails isSimple and leaves the placement unchanged. The loop
    // takes number minus one steps, wrapping from degree 7 to 1 and raising the octave: degree 6
    // in octave 3 moved up a Fourth goes 7, then 1 in octave 4, then 2, giving 4.2.
    if (!degree.isValid() || !interval.isSimple())
        return;
    for (int step = 1; step < interval.number(); ++step) {
        if (degree.scaleDegree == 7) {
            degree.scaleDegree = 1;
            ++octave;
        } else {
            ++degree.scaleDegree;
        }
    }
    // The accidental is summed, not replaced, so a raised interval on a lowered degree gives
    // accidental 0.
    degree.accidental += interval.alteration();
}

void THar_PlacedDegree::moveDown(const THar_Interval &interval)
{
    // Mirror of moveUp: degree 2 in octave 4 moved down a Third goes to 1, then to 7 in octave 3;
    // the alteration is subtracted.
    if (!degree.isValid() || !interval.isSimple())
        return;
    for (int step = 1; step < interval.number(); ++step) {
        if (degree.scaleDegree == 1) {
            degree.scaleDegree = 7;
            --octave;
        } else {
            --degree.scaleDegree;
        }
    }
    degree.accidental -= interval.alteration();
}

QString THar_PlacedDegree::text() const
{
    return QString::number(octave) + QLatin1Char('.') + harinterval_detail::stepText(degree);
}

QList<THar_PlacedDegree> THar_PlacedDegree::makeChord()
{
    return QList<THar_PlacedDegree>() << THar_PlacedDegree() << THar_PlacedDegree() << THar_PlacedDegree()
                                      << THar_PlacedDegree();
}

QList<QPair<THar_PlacedDegree, THar_PlacedDegree>> THar_PlacedDegree::makeRanges()
{
    QList<QPair<THar_PlacedDegree, THar_PlacedDegree>> ranges;
    for (int i = 0; i < 4; ++i)
        ranges << qMakePair(THar_PlacedDegree(), THar_PlacedDegree());
    return ranges;
}

QString THar_PlacedDegree::chordText(const QList<THar_PlacedDegree> &list)
{
    QString text;
    // A shorter list prints fewer entries and an empty one gives an empty string.
    for (int i = 0; i < 4 && i < list.size(); ++i)
        text += QStringLiteral("  ") + list.at(i).text();
    return text;
}

bool THar_PlacedDegree::operator<(const THar_PlacedDegree &other) const
{
    // Octave decides first, so 3.7 sorts before 4.1; the flag takes no part here, as in
    // operator==.
    if (octave != other.octave)
        return octave < other.octave;
    if (degree.scaleDegree != other.degree.scaleDegree)
        return degree.scaleDegree < other.degree.scaleDegree;
    return degree.accidental < other.degree.accidental;
}

bool THar_PlacedDegree::operator==(const THar_PlacedDegree &other) const
{
    return octave == other.octave && degree == other.degree;
}

// ---- THar_DirectedInterval ------------------------------------------------------------------------

THar_DirectedInterval::THar_DirectedInterval(const THar_PlacedDegree &from, const THar_PlacedDegree &to)
{
    if (from == to)
        return;
    const bool fromLower = from < to;
    direction = fromLower ? up : down;
    const THar_PlacedDegree &lower = fromLower ? from : to;
    const THar_PlacedDegree &upper = fromLower ? to : from;
    // As many scale steps as lead from the lower degree to the upper one's degree in its octave.
    interval.scaleDegree = 1 + 7 * (upper.octave - lower.octave) + (upper.degree.scaleDegree - lower.degree.scaleDegree);
    // Lower 4.5 and upper 4.5(1) give number 1 with alteration 1.
    interval.accidental = upper.degree.accidental - lower.degree.accidental;
}

void THar_DirectedInterval::widen()
{
    // Adds one to the number only, keeping the alteration; a default motion, a Unison with none,
    // becomes a second upward.
    if (interval.scaleDegree <= 0)
        return;
    interval.scaleDegree += 1;
    if (direction == none)
        direction = up;
}

QString THar_DirectedInterval::text() const
{
    const QChar sign = direction == up ? QLatin1Char('+') : direction == down ? QLatin1Char('-') : QLatin1Char(' ');
    return sign + interval.numberText();
}
