/*
 * Turns rhythm-letter text into notes and notes back into letters. parseRhythmLetters builds a
 * play string and hands it to readPlayString. It writes a length command only when the note value
 * changes, a snare note for an upper-case letter and R for a lower-case one. notesToRhythmLetters
 * walks a note list and maps each duration back through the same letter and value tables.
 */
#include "soundmidi/rhythmletters.h"

#include "soundmidi/playstring.h"

namespace rhythmletters_detail {

// Parallel to letterValues: the letter at index i has the value at index i.
const char noteLetters[] = "BWMCQSD";
const int letterValues[] = {5, 1, 2, 4, 8, 16, 32};

int valueOfLetter(QChar c)
{
    // A character with no Latin-1 form gives 0 here, and the check below turns it into value 0.
    // For example, 'q' is upper-cased to 'Q', found at index 4, and gives 8.
    const int index = QByteArray(noteLetters).indexOf(char(c.toUpper().toLatin1()));
    return index < 0 || c.toLatin1() == 0 ? 0 : letterValues[index];
}

QChar letterOfValue(int value)
{
    // 7 is the length of both tables. A value found in neither, such as 64, gives a null QChar,
    // which the caller skips.
    for (int i = 0; i < 7; ++i)
        if (letterValues[i] == value)
            return QLatin1Char(noteLetters[i]);
    return QChar();
}

// A group is its letter repeated length times, written as the tuplet prefix followed by that many
// notes or rests.
struct Group {
    char letter;
    int length;
    const char *tuplet;
};
// For example, "KKK" becomes "T4:3:2 " followed by three snare notes, and "kkk" becomes "T4:3:2
// RRR ".
const Group groups[] = {{'G', 2, "T16:2:3 "}, {'H', 2, "T8:2:3 "}, {'K', 3, "T4:3:2 "},
                        {'L', 3, "T2:3:2 "},  {'T', 3, "T8:3:2 "}};

} // namespace rhythmletters_detail

using namespace rhythmletters_detail;

void parseRhythmLetters(TMidiPlayNoteList &list, const QString &text)
{
    const QString snare = QStringLiteral("N%1").arg(38);
    QString play = QStringLiteral("X10 O5");
    // The last length written. -1 forces the next letter to write its L command.
    int current = -1;
    int pos = 0;
    const int end = text.size();
    while (pos < end) {
        const QChar c = text.at(pos);
        // A dot is appended straight after the note already written, so it dots that note.
        if (c == QLatin1Char('.')) {
            play += QLatin1Char('.');
            ++pos;
            continue;
        }
        const QChar upper = c.toUpper();
        bool grouped = false;
        // Only the first group with this letter is tried, because of the break. If "GH" fails to
        // match "GG", grouped stays false, and 'G' then falls through to valueOfLetter, which
        // gives 0.
        for (const Group &g : groups) {
            if (upper != QLatin1Char(g.letter))
                continue;
            // The run is matched without regard to case, but the first letter's case decides rests
            // or snares, so "kKK" becomes rests.
            if (pos + g.length <= end
                && text.mid(pos, g.length).toUpper() == QString(g.length, QLatin1Char(g.letter))) {
                play += QLatin1String(g.tuplet);
                if (c.isLower())
                    play += QString(g.length, QLatin1Char('R')) + QLatin1Char(' ');
                else
                    play += snare.repeated(g.length) + QLatin1Char(' ');
                pos += g.length;
                // Reset so that the next single letter writes its length again after the group.
                current = -1;
                grouped = true;
            }
            break;
        }
        if (grouped)
            continue;
        if (upper == QLatin1Char('T')) {
            // A general tuplet: base, left and right numbers, then one separating character.
            play += QLatin1Char('T');
            ++pos;
            // Each number read is followed by skipping exactly one character, whatever it is. For
            // example, "T8:5:4 " is taken number by number, and the skip after 4 takes the blank.
            int base = readNumber(text, pos, end, 0);
            play += QString::number(base) + QLatin1Char(':');
            if (pos < end)
                ++pos;
            play += QString::number(readNumber(text, pos, end, 0)) + QLatin1Char(':');
            if (pos < end)
                ++pos;
            play += QString::number(readNumber(text, pos, end, 0));
            if (pos < end)
                ++pos;
            // The base counts as the length in force. After "T8:3:2 " a following Q (value 8)
            // writes no L8.
            current = base;
            continue;
        }
        const int value = valueOfLetter(c);
        // G, H, K and L outside their groups are no letters: skipped like any other character.
        if (value > 0) {
            if (value != current) {
                play += QStringLiteral("L%1").arg(value);
                current = value;
            }
            // For example, 'Q' writes N38 and 'q' writes R.
            play += c.isUpper() ? snare : QStringLiteral("R");
        }
        // Characters that are neither letters nor dots, blanks included, are skipped.
        ++pos;
    }
    // Cleared first, so the parsed notes replace the list's contents.
    list.clear();
    readPlayString(list, play, false, -1);
}

QString notesToRhythmLetters(const TMidiPlayNoteList &list)
{
    QString out;
    for (const TMidiPlayNote &note : list) {
        // Callback entries carry no rhythm and are left out.
        if (note.callBack)
            continue;
        const QChar letter = letterOfValue(note.duration);
        // A note whose duration has no letter also loses its dots and tie.
        if (letter.isNull())
            continue;
        // The tuplet header is written once, before the note that opens the group.
        if (note.tupletBase != -1 && note.tupletPosition == TDuration::npStart)
            out += QStringLiteral("T%1:%2:%3 ").arg(note.tupletBase).arg(note.tupletLeft).arg(note.tupletRight);
        out += note.rest ? letter.toLower() : letter;
        // qMax keeps a negative dot count from building a string.
        out += QString(qMax(0, note.dotted), QLatin1Char('.'));
        if (note.tied)
            out += QLatin1Char('_');
    }
    return out;
}
