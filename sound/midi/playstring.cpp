/*
 * Reads and writes the play-string language: octave, length, channel, tuplet and accent commands
 * mixed with notes, rests and callback markers. readPlayString walks the upper-cased text once,
 * keeping the current settings and open tuplet group. Every item is stored through one helper that
 * collects dots and tie and sets tuplet positions. writePlayString writes a command only when its
 * value changes.
 */
#include "sound/midi/playstring.h"

#include <QtGlobal>

namespace playstring_detail {

// Slack for comparing summed tuplet ticks, which are fractional.
const double tickTolerance = 1e-7;

// The tuplet being read: its value code, left:right ratio, span in ticks and ticks filled so far.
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
    if (list.isEmpty())
        return;
    TMidiPlayNote &last = list.last();
    if (last.tupletBase == -1)
        return;
    if (last.tupletPosition == TDuration::npMiddle)
        last.tupletPosition = TDuration::npEnd;
    else if (last.tupletPosition == TDuration::npStart)
        last.tupletPosition = TDuration::npOnly;
}

// L3, L6 and L12 open a 3:2 triplet on values 2, 4 and 8; other lengths give 0 and set the length
// plainly.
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

// Reads ASCII digits and leaves pos after them. Digits past the ninth are consumed but ignored, so
// the value cannot overflow. With no digit, pos stays put and defaultValue is returned. At "12:3"
// the result is 12, with pos on ':'.
int readNumber(const QString &text, int &pos, int end, int defaultValue)
{
    const int start = pos;
    qint64 value = 0;
    while (pos < end && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        if (value < 100000000)
            value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
    }
    return pos == start ? defaultValue : int(value);
}

// The letter's index in CDEFGAB times five plus two gives the natural. '#' and '*' add one and
// two, '-' and '=' subtract them, so D# is 1*5+2+1 = 8. Unknown letters give nnNone, and other
// second characters are ignored.
TNoteName noteNameFromText(const QString &text)
{
    static const QString letters = QStringLiteral("CDEFGAB");
    if (text.isEmpty())
        return TNoteNameClass::nnNone;
    const int letter = letters.indexOf(text.at(0));
    if (letter < 0)
        return TNoteNameClass::nnNone;
    int value = letter * 5 + 2;
    if (text.size() > 1) {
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
    // place below 0 appends; otherwise items are inserted from place onward.
    const QString text = source.toUpper();
    const int end = text.size();
    int octave = 5;
    int length = 4;
    int channel = 1;
    int velocity = 80;
    ReaderGroup group;
    const bool appending = place < 0;

    // Velocity returns to 80 after each item, so '^' accents only the next one. In insert mode
    // place advances, clamped to the list size, so inserted items keep their order.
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
                // The first note of a group (filled equals its own ticks) starts it. The note that
                // brings the total to the span ends and closes it, and any other note is a middle.
                // With L12 the span is 256, filled by three notes of 85.33.
                const double own = note.exactTicks();
                group.filled += own;
                if (qAbs(group.filled - own) < tickTolerance) {
                    note.tupletPosition = TDuration::npStart;
                } else if (group.filled > group.span - tickTolerance) {
                    note.tupletPosition = TDuration::npEnd;
                    group.open = false;
                } else {
                    note.tupletPosition = TDuration::npMiddle;
                }
            } else if (appending) {
                closeOpenGroupAtEnd(list);
            }
        }
        note.channel = channel;
        note.velocity = velocity;
        velocity = 80;
        if (appending) {
            list.append(note);
        } else {
            list.insert(qBound(0, place, list.size()), note);
            ++place;
        }
    };

    int pos = 0;
    while (pos < end) {
        const QChar c = text.at(pos++);
        switch (c.unicode()) {
        case '<': --octave; break;
        case '>': ++octave; break;
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
            QString spelling(c);
            if (pos < end && QStringLiteral("#*-=").contains(text.at(pos)))
                spelling += text.at(pos++);
            const TNoteName name = noteNameFromText(spelling);
            store(TMidiPlayNote(name, octave, length, false, 0), pos);
            break;
        }
        // N also sets the current octave to number / 12, and keeps the given number while taking
        // spelling and octave from it.
        case 'N': {
            const int number = readNumber(text, pos, end, 0);
            int oct = 0;
            const TNoteName name = noteNameFromNumber(number, preferSharps, oct);
            octave = number / 12;
            TMidiPlayNote note(name, oct, length, false, 0);
            note.noteNum = number;
            store(note, pos);
            break;
        }
        case 'R': store(TMidiPlayNote(TNoteNameClass::nnNone, octave, length, true, 0), pos); break;
        case 'L': {
            const int value = readNumber(text, pos, end, 0);
            // With no group open, a triplet length opens one. With a group open it resets the
            // ratio to 3:2. If the new code is twice the group's and the last appended note is the
            // group's start, the group and that note move to the new value.
            const int base = tripletBaseOf(value);
            if (base == 0) {
                length = value;
            } else if (!group.open) {
                group = ReaderGroup{true, base, 3, 2, 2.0 * (1024 / base), 0.0};
                length = base;
            } else {
                group.left = 3;
                group.right = 2;
                length = base;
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
        case 'O': octave = readNumber(text, pos, end, 0); break;
        case 'X': channel = readNumber(text, pos, end, 0); break;
        // Each separator is one character of any kind. The span is right notes of the base value,
        // so T8:3:2 spans 2 * 128 = 256 ticks.
        case 'T': {
            const int base = readNumber(text, pos, end, 0);
            if (pos < end)
                ++pos;
            const int left = readNumber(text, pos, end, 0);
            if (pos < end)
                ++pos;
            const int right = readNumber(text, pos, end, 0);
            // A group needs a note value to divide; a token without one is ignored.
            if (base > 0) {
                group = ReaderGroup{true, base, left, right, double(right * (1024 / base)), 0.0};
                length = base;
            }
            break;
        }
        case 'Z': {
            TMidiPlayNote marker;
            marker.callBack = true;
            store(marker, pos);
            break;
        }
        case '^': velocity = 91; break;
        default: break;
        }
    }
    // A group still open at the end is closed on the last note; inserted items are left as read.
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
    readPlayString(list, text, preferSharps, qMax(0, index));
}

// Ranges are clamped, and last below 0 means the end. Channel, length and octave appear only on
// change, so three quarter rests on channel 1 give "X1L4RRR". Relative octaves count < and > steps
// from 5 and return to 5 at the end.
QString writePlayString(const TMidiPlayNoteList &list, bool byNumber, bool withChannelAndLength,
                        bool relativeOctaves, int first, int last)
{
    QString out;
    if (last < 0 || last >= list.size())
        last = list.size() - 1;
    if (first < 0)
        first = 0;
    bool haveChannel = false;
    int channel = 0;
    bool haveLength = false;
    int length = 0;
    bool haveOctave = relativeOctaves;
    int octave = 5;
    for (int i = first; i <= last; ++i) {
        const TMidiPlayNote &note = list.at(i);
        if (withChannelAndLength && (!haveChannel || note.channel != channel)) {
            out += QStringLiteral("X%1").arg(note.channel);
            channel = note.channel;
            haveChannel = true;
        }
        if (note.callBack) {
            out += QLatin1Char('Z');
            continue;
        }
        // Taking the group's base as the length, as the reader does, spares an L for notes of that
        // value.
        if (note.tupletBase != -1 && note.tupletPosition == TDuration::npStart) {
            out += QStringLiteral("T%1:%2:%3").arg(note.tupletBase).arg(note.tupletLeft).arg(note.tupletRight);
            length = note.tupletBase;
            haveLength = true;
        }
        if (withChannelAndLength && (!haveLength || note.duration != length)) {
            out += QStringLiteral("L%1").arg(note.duration);
            length = note.duration;
            haveLength = true;
        }
        bool spelled = false;
        if (note.rest) {
            out += QLatin1Char('R');
        } else if (byNumber) {
            out += QStringLiteral("N%1").arg(note.noteNum);
        } else if (note.noteName == TNoteNameClass::nnNone) {
            // An unspelt note written by name is dropped with its dots and tie.
            continue;
        } else {
            if (!haveOctave || note.octave != octave) {
                if (relativeOctaves) {
                    const QChar sign = note.octave > octave ? QLatin1Char('>') : QLatin1Char('<');
                    out += QString(qAbs(note.octave - octave), sign);
                } else {
                    out += QStringLiteral("O%1").arg(note.octave);
                }
                octave = note.octave;
                haveOctave = true;
            }
            out += playStringNoteText(note.noteName);
            spelled = true;
        }
        out += QString(qMax(0, note.dotted), QLatin1Char('.'));
        if (note.tied && spelled)
            out += QLatin1Char('_');
    }
    // Ending at octave 7, for example, appends "<<".
    if (relativeOctaves && octave != 5)
        out += QString(qAbs(octave - 5), octave > 5 ? QLatin1Char('<') : QLatin1Char('>'));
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
