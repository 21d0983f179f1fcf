/*
 * Maps a one-beat rhythm element index to its code string, its time class, its image path and its
 * playable notes. notes() turns the code into a play string letter by letter (octave, lengths,
 * tuplet markers, N for a sounded note and R for a rest) and hands it to parsePlayString. The
 * other functions only index or range-check.
 */
#include "leveledit/selectors/rhythmelements.h"

#include "soundmidi/playstring.h"

namespace rhythmelementsimpl {

// The array position is the element index. isSimpleTime's ranges 0-9 and 26-33 must match the rows
// marked simple here.
const char *const codes[rhythmelements::elementCount] = {
    "QQ",    "QSS",    "SSQ",    "SSSS",   "Q.S",   "SQ.",    "SQS",   "TTT",   "T5",    "T7",    // 0-9 simple
    "QQQ",   "CQ",     "Q.SQ",   "QSSQ",   "QQSS",  "SSQQ",   "SSQSS", "SSSSSS", "QC",   "QQ.S",  // 10-19 compound
    "SQSQ",  "QSQS",   "SSSSQ",  "QSSSS",  "Q.SSS", "SSSQ.",                                     // 20-25 compound
    "qQ",    "qSS",    "sQ.",    "sSQ",    "sSSS",  "sQS",    "q.S",   "tTT",                    // 26-33 simple
    "cQ",    "cSS",    "q.SQ",   "q.QS",   "q.SSS", "qC",     "qQQ",   "qSSSS", "qQSS",  "qSSQ", // 34-43 compound
    "qSQS",  "sSC",    "sSQQ",   "sSSSSS", "sSQSS", "sSSSQ",  "sSSQS"};                          // 44-50 compound

// Gives the length value for C, Q or S in either case. It gives 0 for any other character, which
// makes notes() add nothing for it.
int valueOf(QChar letter)
{
    switch (letter.toUpper().toLatin1()) {
    case 'C': return 4;
    case 'Q': return 8;
    case 'S': return 16;
    default: return 0;
    }
}

} // namespace rhythmelementsimpl

namespace rhythmelements {

QString code(int index)
{
    return index >= 0 && index < elementCount ? QString::fromLatin1(rhythmelementsimpl::codes[index]) : QString();
}

bool isSimpleTime(int index)
{
    return (index >= 0 && index <= 9) || (index >= 26 && index <= 33);
}

bool isCompoundTime(int index)
{
    return index >= 0 && index < elementCount && !isSimpleTime(index);
}

QString imagePath(int index, const QString &suffix)
{
    return QStringLiteral(":/topics/a_rhyele/element_%1%2.png").arg(index).arg(suffix);
}

TMidiPlayNoteList notes(int index, int noteNumber)
{
    TMidiPlayNoteList list;
    const QString text = code(index);
    if (text.isEmpty())
        return list;
    const QString note = QStringLiteral("N%1 ").arg(noteNumber);
    QString play = QStringLiteral("O5 ");
    // An upper-case letter sounds the note; a lower-case one gives a rest of the same length.
    auto sound = [&note](QChar letter) { return letter.isUpper() ? note : QStringLiteral("R "); };
    for (int pos = 0; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        // A dot replaces the trailing space of the previous token so it ends in ". ". For example,
        // "Q.S" builds "O5 L8 N60. L16 N60 ".
        if (c == QLatin1Char('.')) {
            play.chop(1);
            play += QStringLiteral(". ");
        } else if (c.toUpper() == QLatin1Char('T') && text.mid(pos + 1, 1) == QLatin1String("5")) {
            play += QStringLiteral("T16:5:4 L16 ") + note.repeated(5);
            // Consumes the digit so the next pass starts after "T5".
            ++pos;
        } else if (c.toUpper() == QLatin1Char('T') && text.mid(pos + 1, 1) == QLatin1String("7")) {
            play += QStringLiteral("T16:7:4 L16 ") + note.repeated(7);
            ++pos;
        } else if (c.toUpper() == QLatin1Char('T')) {
            // A quaver triplet: this letter and the next two; a lower-case first letter is a rest.
            play += QStringLiteral("T8:3:2 L8 ") + sound(c) + note + note;
            // With the loop's own ++pos this moves past all three letters. For "tTT", pos goes
            // from 0 to 3.
            pos += 2;
        } else if (const int value = rhythmelementsimpl::valueOf(c)) {
            play += QStringLiteral("L%1 ").arg(value) + sound(c);
        }
    }
    parsePlayString(list, play, true);
    return list;
}

} // namespace rhythmelements
