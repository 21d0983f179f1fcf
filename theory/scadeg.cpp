/*
 * Names scale degrees from a translated table and moves or adds degrees with wrap-around inside
 * 1..7, reporting octave crossings to the caller.
 */
#include "theory/scadeg.h"

#include <QCoreApplication>
#include <QStringList>

namespace scadeg_detail {
// Row is degree minus 1, column the form; the digit column is not marked for translation, and
// translate returns it unchanged.
const char *const degreeNames[7][4] = {
    {QT_TRANSLATE_NOOP("TScaDeg", "Tonic"), QT_TRANSLATE_NOOP("TScaDeg", "First"), "1", QT_TRANSLATE_NOOP("TScaDeg", "1st")},
    {QT_TRANSLATE_NOOP("TScaDeg", "Supertonic"), QT_TRANSLATE_NOOP("TScaDeg", "Second"), "2", QT_TRANSLATE_NOOP("TScaDeg", "2nd")},
    {QT_TRANSLATE_NOOP("TScaDeg", "Mediant"), QT_TRANSLATE_NOOP("TScaDeg", "Third"), "3", QT_TRANSLATE_NOOP("TScaDeg", "3rd")},
    {QT_TRANSLATE_NOOP("TScaDeg", "Sub Dominant"), QT_TRANSLATE_NOOP("TScaDeg", "Fourth"), "4", QT_TRANSLATE_NOOP("TScaDeg", "4th")},
    {QT_TRANSLATE_NOOP("TScaDeg", "Dominant"), QT_TRANSLATE_NOOP("TScaDeg", "Fifth"), "5", QT_TRANSLATE_NOOP("TScaDeg", "5th")},
    {QT_TRANSLATE_NOOP("TScaDeg", "Sub Mediant"), QT_TRANSLATE_NOOP("TScaDeg", "Sixth"), "6", QT_TRANSLATE_NOOP("TScaDeg", "6th")},
    {QT_TRANSLATE_NOOP("TScaDeg", "Leading Note"), QT_TRANSLATE_NOOP("TScaDeg", "Seventh"), "7", QT_TRANSLATE_NOOP("TScaDeg", "7th")},
};
} // namespace scadeg_detail

QString TScaDeg::degreeName(int degree, int form)
{
    // Degrees outside 1..7 and unknown forms have no name.
    if (degree < 1 || degree > 7 || form < 0 || form > 3)
        return QString();
    return QCoreApplication::translate("TScaDeg", scadeg_detail::degreeNames[degree - 1][form]);
}

// Untranslated, degree 4 with accidental 1 gives "Sub Dominant(1)"; a degree outside 1..7 gives
// only the parentheses part.
QString TScaDeg::text() const
{
    QString result = degreeName(scaleDegree, 0);
    if (accidental != 0)
        result += QLatin1Char('(') + QString::number(accidental) + QLatin1Char(')');
    return result;
}

// Wraps into 1..7 and adjusts the counter once per wrap: 6 up 3 gives 2 and +1, 2 down 3 gives 6
// and -1. A null counter skips counting.
void TScaDeg::move(int steps, bool down, int *octaveCounter)
{
    if (down) {
        scaleDegree -= steps;
        while (scaleDegree <= 0) {
            scaleDegree += 7;
            if (octaveCounter)
                --*octaveCounter;
        }
    } else {
        scaleDegree += steps;
        while (scaleDegree > 7) {
            scaleDegree -= 7;
            if (octaveCounter)
                ++*octaveCounter;
        }
    }
}

// Steps up other.scaleDegree - 1 times, 7 wrapping to 1, and returns the wraps: 6 plus 3 steps to
// 7, then 1, and returns 1. Accidentals simply add.
int TScaDeg::add(const TScaDeg &other)
{
    int wraps = 0;
    for (int i = 0; i < other.scaleDegree - 1; ++i) {
        if (scaleDegree > 6) {
            scaleDegree = 1;
            ++wraps;
        } else {
            ++scaleDegree;
        }
    }
    accidental += other.accidental;
    return wraps;
}

QString scaleDegreeListText(const QList<TScaDeg *> &list)
{
    QStringList parts;
    // Null entries are skipped.
    for (const TScaDeg *d : list)
        if (d)
            parts << d->text();
    return parts.join(QLatin1Char(' '));
}
