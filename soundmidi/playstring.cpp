/*
 * Reads and writes the play-string text form of note lists. The reader walks the upper-cased text
 * once and keeps the current octave, length and channel, plus the next item's velocity, as running
 * state. It hands each note, rest or Z marker to a store step, which adds dots, tie and tuplet
 * membership and then appends or inserts the item. Tuplets are tracked in a ReaderGroup whose span
 * is filled by the notes' exact ticks, and an unfinished group is closed by marking its last note.
 * The writer repeats the same ReaderGroup bookkeeping, so the headers it emits put each note back
 * into its group, and the small wrappers only fix its option flags.
 */
#include "soundmidi/playstring.h"

#include <QtGlobal>

namespace playstring_detail {

// Slack when comparing summed exact ticks with a group's span, so fractional tuplet ticks that add
// up to the span within rounding still close the group.
const double tickTolerance = 1e-7;

// The tuplet being filled: its base note value, its left:right ratio, and its span as right notes
// of the base value, counting 1024 for a whole note (T8:3:2 gives 2 × 128 = 256). It also holds
// the exact ticks summed so far.
struct ReaderGroup {
    bool open = false;
    int base = 0;
    int left = 0;
    int right = 0;
    double span = 0.0;
    double filled = 0.0;
};

// A tuplet left unfinished at the end of the list: its inner last note ends it, a lone start is
// the only note.
void closeOpenGroupAtEnd(TMidiPlayNoteList &list)
{
    // Markers never belong to a group: the group's last note is the last note before them.
    int index = list.size() - 1;
    while (index >= 0 && list.at(index).callBack)
        --index;
    if (index < 0)
        return;
    TMidiPlayNote &last = list[index];
    // Notes outside a tuplet carry tupletBase -1, so a list ending in a plain note needs no
    // change; an end or only note is already closed.
    if (last.tupletBase == -1)
        return;
    if (last.tupletPosition == TDuration::npMiddle)
        last.tupletPosition = TDuration::npEnd;
    else if (last.tupletPosition == TDuration::npStart)
        last.tupletPosition = TDuration::npOnly;
}

// Numbers are read into their musical range; a token whose number lies outside is a parse error and
// is skipped like any other character the reader does not know.
const int lowestOctave = 0;
const int highestOctave = 10;
const int maxNoteNumber = 127;
const int highestTupletNumber = 99;

// Lengths the L command accepts; 3, 6 and 12 are triplet lengths resolved by tripletBaseOf, and 0
// is accepted and stored as the length.
bool isLengthValue(int value)
{
    switch (value) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 12: case 16: case 32: case 64:
        return true;
    default:
        return false;
    }
}

// Note values a T header may name as its base; any other nonzero base leaves the header without
// effect.
bool isTupletBase(int value)
{
    switch (value) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64:
        return true;
    default:
        return false;
    }
}

// Maps a triplet length to the base its group counts in (3 to 2, 6 to 4, 12 to 8); 0 marks a plain
// length.
int tripletBaseOf(int length)
{
    switch (length) {
    case 3: return 2;
    case 6: return 4;
    case 12: return 8;
    default: return 0;
    }
}

} // namespace playstring_detail

using namespace playstring_detail;

int readNumber(const QString &text, int &pos, int end, int defaultValue)
{
    const int start = pos;
    qint64 value = 0;
    // Only ASCII digits count, because QChar::isDigit also accepts digits of other scripts that
    // the subtraction from '0' would misread.
    while (pos < end && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        // Digits past the ninth are still consumed but no longer added, so the value stays below
        // 10^9 and the int cast cannot overflow; 1234567890 reads as 123456789.
        if (value < 100000000)
            value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
    }
    return pos == start ? defaultValue : int(value);
}

TNoteName noteNameFromText(const QString &text)
{
    static const QString letters = QStringLiteral("CDEFGAB");
    if (text.isEmpty())
        return TNoteNameClass::nnNone;
    const int letter = letters.indexOf(text.at(0));
    if (letter < 0)
        return TNoteNameClass::nnNone;
    // Each letter owns five consecutive values, from double flat to double sharp, with the plain
    // letter in the middle: C is 2, C# is 3, D- is 6.
    int value = letter * 5 + 2;
    if (text.size() > 1) {
        // Any other second character leaves the plain letter, and characters after the second are
        // ignored.
        switch (text.at(1).unicode()) {
        case '#': value += 1; break;
        case '*': value += 2; break;
        case '-': value -= 1; break;
        case '=': value -= 2; break;
        default: break;
        }
    }
    return TNoteName(value);
}

void readPlayString(TMidiPlayNoteList &list, const QString &source, bool preferSharps, int place)
{
    // Upper-casing makes commands case-insensitive; the defaults below (octave 5, length 4,
    // channel 1, velocity 80) are what text without O, L or X reads as.
    const QString text = source.toUpper();
    const int end = text.size();
    int octave = 5;
    int length = 4;
    int channel = 1;
    int velocity = 80;
    ReaderGroup group;
    // A negative place appends; otherwise items are inserted from place on, and tuplet runs are
    // not closed at the end.
    const bool appending = place < 0;

    // Completes and places one item read by the loop, moving pos past the dots and tie it
    // consumes.
    auto store = [&](TMidiPlayNote note, int &pos) {
        // Dots and tie follow a note or rest.
        if (!note.callBack) {
            while (pos < end && text.at(pos) == QLatin1Char('.')) {
                ++note.dotted;
                ++pos;
            }
            if (pos < end && text.at(pos) == QLatin1Char('_')) {
                note.tied = true;
                ++pos;
            }
            if (group.open) {
                note.tupletBase = group.base;
                note.tupletLeft = group.left;
                note.tupletRight = group.right;
                const double own = note.exactTicks();
                group.filled += own;
                // filled - own is what the group held before this note, so a value near zero makes
                // it the first note.
                if (qAbs(group.filled - own) < tickTolerance) {
                    note.tupletPosition = TDuration::npStart;
                } else if (group.filled > group.span - tickTolerance) {
                    note.tupletPosition = TDuration::npEnd;
                    group.open = false;
                } else {
                    note.tupletPosition = TDuration::npMiddle;
                }
            } else if (appending) {
                // A plain note read while appending ends the last note's tuplet run if that note
                // is still a start or middle.
                closeOpenGroupAtEnd(list);
            }
        }
        note.channel = channel;
        note.velocity = velocity;
        // The accent from ^ applies to one stored item only, while the channel persists.
        velocity = 80;
        if (appending) {
            list.append(note);
        } else {
            // The place is clamped to the list and advanced so read items keep their order: place
            // 2 in a one-note list inserts at 1, then at 2.
            list.insert(qBound(0, place, list.size()), note);
            ++place;
        }
    };

    int pos = 0;
    while (pos < end) {
        const QChar c = text.at(pos++);
        switch (c.unicode()) {
        case '<':
            // Octave moves stop at 0 and 10 instead of wrapping.
            if (octave > lowestOctave)
                --octave;
            break;
        case '>':
            if (octave < highestOctave)
                ++octave;
            break;
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
            QString spelling(c);
            // At most one accidental is taken; a second one is skipped later as an unknown
            // character.
            if (pos < end && QStringLiteral("#*-=").contains(text.at(pos)))
                spelling += text.at(pos++);
            const TNoteName name = noteNameFromText(spelling);
            store(TMidiPlayNote(name, octave, length, false, 0), pos);
            break;
        }
        case 'N': {
            const int number = readNumber(text, pos, end, 0);
            // Numbers above 127 drop the note, and a bare N reads as 0.
            if (number > maxNoteNumber)
                break;
            int oct = 0;
            const TNoteName name = noteNameFromNumber(number, preferSharps, oct);
            // The running octave follows the numbered note, so later letter notes continue from
            // it: N62 sets octave 5.
            octave = number / 12;
            TMidiPlayNote note(name, oct, length, false, 0);
            note.noteNum = number;
            store(note, pos);
            break;
        }
        case 'R': store(TMidiPlayNote(TNoteNameClass::nnNone, octave, length, true, 0), pos); break;
        case 'L': {
            const int value = readNumber(text, pos, end, 0);
            if (!isLengthValue(value))
                break;
            const int base = tripletBaseOf(value);
            if (base == 0) {
                length = value;
            } else if (!group.open) {
                // A triplet length outside a group opens a 3:2 group of its base: L6 gives base 4
                // and span 2 × 256 = 512.
                group = ReaderGroup{true, base, 3, 2, 2.0 * (1024 / base), 0.0};
                length = base;
            } else {
                group.left = 3;
                group.right = 2;
                length = base;
                // When the new base is twice the group's (base 2, then L6 gives 4) and the last
                // appended note is the group's start, that note and the group are re-based, so the
                // span becomes two notes of the finer value.
                if (group.base * 2 == base && !list.isEmpty() && appending) {
                    TMidiPlayNote &last = list.last();
                    if (last.tupletBase == group.base && last.tupletPosition == TDuration::npStart) {
                        last.tupletBase = base;
                        group.base = base;
                        group.span = 2.0 * (1024 / base);
                    }
                }
            }
            break;
        }
        case 'O': {
            const int value = readNumber(text, pos, end, 0);
            if (value >= lowestOctave && value <= highestOctave)
                octave = value;
            break;
        }
        case 'X': {
            const int value = readNumber(text, pos, end, 0);
            if (value >= 1 && value <= 16)
                channel = value;
            break;
        }
        case 'T': {
            const int base = readNumber(text, pos, end, 0);
            // One separator character of any kind is skipped between the three numbers, and a
            // missing number reads as 0.
            if (pos < end)
                ++pos;
            const int left = readNumber(text, pos, end, 0);
            if (pos < end)
                ++pos;
            const int right = readNumber(text, pos, end, 0);
            if (base == 0) {
                // A tuplet of no note value ends the group being filled, as the end of the text does.
                if (group.open && appending)
                    closeOpenGroupAtEnd(list);
                group.open = false;
            } else if (isTupletBase(base) && left >= 1 && left <= highestTupletNumber && right >= 1
                       && right <= highestTupletNumber) {
                // A valid header replaces any open group outright and sets the length to the base,
                // e.g. T8:3:2 gives span 256.
                group = ReaderGroup{true, base, left, right, double(right * (1024 / base)), 0.0};
                length = base;
            }
            break;
        }
        case 'Z': {
            // store skips dots, tie and tuplet state for a marker but still gives it channel and
            // velocity, so ^Z keeps its accent.
            TMidiPlayNote marker;
            marker.callBack = true;
            store(marker, pos);
            break;
        }
        case '^': velocity = 91; break;
        default: break;
        }
    }
    // Closing at the end lets a group that the text cut short still mark its last note as end or
    // only.
    if (appending)
        closeOpenGroupAtEnd(list);
}

void parsePlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps)
{
    list.clear();
    readPlayString(list, text, preferSharps, -1);
}

void appendPlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps)
{
    readPlayString(list, text, preferSharps, -1);
}

void insertPlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps, int index)
{
    // A negative index inserts at the front rather than appending.
    readPlayString(list, text, preferSharps, qMax(0, index));
}

QString writePlayString(const TMidiPlayNoteList &list, bool byNumber, bool withChannelAndLength,
                        bool relativeOctaves, int first, int last)
{
    QString out;
    // An out-of-range last means the final note; an empty list gives last -1 and an empty string.
    if (last < 0 || last >= list.size())
        last = list.size() - 1;
    if (first < 0)
        first = 0;
    bool haveChannel = false;
    int channel = 0;
    bool haveLength = false;
    int length = 0;
    // Relative output starts from the reader's default octave 5, so it needs no O; absolute output
    // writes O before the first letter note.
    bool haveOctave = relativeOctaves;
    int octave = 5;
    // The tuplet group as the reader will see it, so that every note reads back into the group it
    // was written from.
    ReaderGroup group;
    TDuration::NotationPosition lastPosition = TDuration::npNone;
    for (int i = first; i <= last; ++i) {
        const TMidiPlayNote &note = list.at(i);
        if (withChannelAndLength && (!haveChannel || note.channel != channel)) {
            out += QStringLiteral("X%1").arg(note.channel);
            channel = note.channel;
            haveChannel = true;
        }
        // Markers are written before any tuplet handling because the reader keeps them out of
        // groups; their channel change is still written.
        if (note.callBack) {
            if (note.velocity == 91)
                out += QLatin1Char('^');
            out += QLatin1Char('Z');
            continue;
        }
        const bool inTuplet = note.tupletBase != -1;
        // A note continues the mirrored group only when it is neither a start nor an only note and
        // has the group's base and ratio; anything else gets its own T header.
        const bool joins = inTuplet && group.open && note.tupletPosition != TDuration::npStart
                           && note.tupletPosition != TDuration::npOnly && group.base == note.tupletBase
                           && group.left == note.tupletLeft && group.right == note.tupletRight;
        if (inTuplet && !joins) {
            // A group the notes ended, but whose span the reader has not filled, is ended first.
            if (group.open && (lastPosition == TDuration::npEnd || lastPosition == TDuration::npOnly))
                out += QStringLiteral("T0:0:0");
            out += QStringLiteral("T%1:%2:%3").arg(note.tupletBase).arg(note.tupletLeft).arg(note.tupletRight);
            // The reader sets the length to the base after a header, so the writer records the
            // same length.
            length = note.tupletBase;
            haveLength = true;
            group = ReaderGroup{note.tupletBase > 0, note.tupletBase, note.tupletLeft, note.tupletRight,
                                note.tupletBase > 0 ? double(note.tupletRight * (1024 / note.tupletBase)) : 0.0,
                                0.0};
        } else if (!inTuplet && group.open) {
            // A note outside any tuplet must not join the unfinished group.
            out += QStringLiteral("T0:0:0");
            group.open = false;
        }
        // Without X and L, durations read back as the reader's default 4 or a header's base.
        if (withChannelAndLength && (!haveLength || note.duration != length)) {
            out += QStringLiteral("L%1").arg(note.duration);
            length = note.duration;
            haveLength = true;
        }
        // lastPosition decides whether the next header must first write T0:0:0.
        lastPosition = inTuplet ? note.tupletPosition : TDuration::npNone;
        if (group.open) {
            // The mirror is filled the same way as in the reader, so it closes exactly where the
            // reader's group will close.
            group.filled += note.exactTicks();
            if (group.filled > group.span - tickTolerance)
                group.open = false;
        }
        const QString accent = note.velocity == 91 ? QStringLiteral("^") : QString();
        bool spelled = false;
        if (note.rest) {
            out += accent + QLatin1Char('R');
        } else if (byNumber) {
            // The octave is not written here, because the reader derives it from the number.
            out += accent + QStringLiteral("N%1").arg(note.noteNum);
        } else if (note.noteName == TNoteNameClass::nnNone) {
            continue;
        } else {
            if (!haveOctave || note.octave != octave) {
                if (relativeOctaves) {
                    const QChar sign = note.octave > octave ? QLatin1Char('>') : QLatin1Char('<');
                    // Relative moves are written as runs of > or <, at most 10 long; going from
                    // octave 5 to 7 gives ">>".
                    out += QString(qMin(qAbs(note.octave - octave), highestOctave), sign);
                } else {
                    out += QStringLiteral("O%1").arg(note.octave);
                }
                octave = note.octave;
                haveOctave = true;
            }
            out += accent + playStringNoteText(note.noteName);
            spelled = true;
        }
        out += QString(qMax(0, note.dotted), QLatin1Char('.'));
        // Ties are written only after letter notes.
        if (note.tied && spelled)
            out += QLatin1Char('_');
    }
    // Returning to octave 5 at the end lets relative strings be joined, each starting where the
    // reader starts; ending at octave 7 adds "<<".
    if (relativeOctaves && octave != 5)
        out += QString(qMin(qAbs(octave - 5), highestOctave), octave > 5 ? QLatin1Char('<') : QLatin1Char('>'));
    return out;
}

QString notesToPlayString(const TMidiPlayNoteList &list, bool byNumber)
{
    return writePlayString(list, byNumber, true, false, 0, -1);
}

QString notesToPlainPlayString(const TMidiPlayNoteList &list, bool byNumber)
{
    return writePlayString(list, byNumber, false, false, 0, -1);
}

QString notesRangeToPlayString(const TMidiPlayNoteList &list, bool byNumber, int first, int last)
{
    return writePlayString(list, byNumber, true, false, first, last);
}

QString notesToRelativePlayString(const TMidiPlayNoteList &list, bool withChannelAndLength)
{
    return writePlayString(list, false, withChannelAndLength, true, 0, -1);
}
