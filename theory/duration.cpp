/*
 * Implements TDuration arithmetic in ticks and whole notes, where a whole note is 1024 ticks and
 * the value code 5 stands for a breve of 2048. It also converts between codes, indexes and values,
 * and names values in British, American or fraction wording. expandMarkup and markupText replace
 * [[...]] name markup in text and in raw UTF-8 bytes. availableDurations uses a per-time-signature
 * table of offered values. Free helpers search, filter and sort duration lists.
 */
#include "theory/duration.h"

#include "theory/theorysettings.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace duration_detail {

// Each row holds a value code with its British, American, fraction and British rest names. Only
// the British strings are marked for translation.
struct ValueNames {
    int value;
    const char *british;
    const char *american;
    const char *fraction;
    const char *britishRest;
};

const ValueNames valueNames[] = {
    {5, QT_TRANSLATE_NOOP("TDuration", "breve"), "double-whole", "double-whole",
     QT_TRANSLATE_NOOP("TDuration", "breve rest")},
    {1, QT_TRANSLATE_NOOP("TDuration", "semibreve"), "whole", "whole",
     QT_TRANSLATE_NOOP("TDuration", "semibreve rest")},
    {2, QT_TRANSLATE_NOOP("TDuration", "minim"), "half", "1/2", QT_TRANSLATE_NOOP("TDuration", "minim rest")},
    {4, QT_TRANSLATE_NOOP("TDuration", "crotchet"), "quarter", "1/4",
     QT_TRANSLATE_NOOP("TDuration", "crotchet rest")},
    {8, QT_TRANSLATE_NOOP("TDuration", "quaver"), "eighth", "1/8", QT_TRANSLATE_NOOP("TDuration", "quaver rest")},
    {16, QT_TRANSLATE_NOOP("TDuration", "semiquaver"), "sixteenth", "1/16",
     QT_TRANSLATE_NOOP("TDuration", "semiquaver rest")},
    {32, QT_TRANSLATE_NOOP("TDuration", "demi-semiquaver"), "thirty-second", "1/32",
     QT_TRANSLATE_NOOP("TDuration", "demi-semiquaver rest")},
    {64, QT_TRANSLATE_NOOP("TDuration", "hemi-demi-semiquaver"), "sixty-fourth", "1/64",
     QT_TRANSLATE_NOOP("TDuration", "hemi-demi-semiquaver rest")},
};

// Linear search over the table. A value outside it, such as 3 or 12, gives nullptr.
const ValueNames *namesOf(int value)
{
    for (const ValueNames &n : valueNames)
        if (n.value == value)
            return &n;
    return nullptr;
}

QString durationTr(const char *text)
{
    return QCoreApplication::translate("TDuration", text);
}

// Note values a time signature offers (0 ends a list; barNote 0 means none).
struct Offer {
    int plain[7];
    int barNote;
    int dotted[6];
    int dottedBarNote;
};

// Signatures not listed return false and leave the offer unset, so callers must check the result
// before reading it.
bool offerFor(TTimeSig type, Offer &offer)
{
    using T = TTimeSigClass;
    switch (type) {
    case T::ts22: case T::ts44: case T::tsC: case T::tsCC:
        // For example, 4/4 offers plain half to thirty-second notes, a whole note as bar note,
        // dotted half to sixteenth notes and no dotted bar note.
        offer = {{2, 4, 8, 16, 32, 0}, 1, {2, 4, 8, 16, 0}, 0}; return true;
    case T::ts32: offer = {{1, 2, 4, 8, 16, 32, 0}, 0, {2, 4, 8, 16, 0}, 1}; return true;
    case T::ts42: offer = {{1, 2, 4, 8, 16, 32, 0}, 5, {2, 4, 8, 16, 0}, 0}; return true;
    case T::ts52: offer = {{1, 2, 4, 8, 16, 32, 0}, 0, {1, 2, 4, 8, 16, 0}, 0}; return true;
    case T::ts62: offer = {{1, 2, 4, 8, 16, 32, 0}, 0, {1, 2, 4, 8, 16, 0}, 5}; return true;
    case T::ts24: offer = {{4, 8, 16, 32, 0}, 2, {4, 8, 16, 0}, 0}; return true;
    case T::ts34: offer = {{2, 4, 8, 16, 32, 0}, 0, {4, 8, 16, 0}, 2}; return true;
    case T::ts54: case T::ts64: offer = {{2, 4, 8, 16, 32, 0}, 0, {2, 4, 8, 16, 0}, 0}; return true;
    case T::ts74: offer = {{1, 2, 4, 8, 16, 32, 0}, 0, {2, 4, 8, 16, 0}, 0}; return true;
    case T::ts38: offer = {{4, 8, 16, 32, 0}, 0, {8, 16, 0}, 4}; return true;
    case T::ts58: case T::ts78: offer = {{4, 8, 16, 32, 0}, 0, {4, 8, 16, 0}, 0}; return true;
    case T::ts68: case T::ts98: offer = {{4, 8, 16, 32, 0}, 0, {2, 4, 8, 16, 0}, 0}; return true;
    case T::ts128: offer = {{4, 8, 16, 32, 0}, 0, {1, 2, 4, 8, 16, 0}, 0}; return true;
    default: return false;
    }
}

} // namespace duration_detail

using namespace duration_detail;

bool TDuration::sameTuplet(const TDuration &other) const
{
    // Any two non-positive tuplet bases count as equal, so both durations count as outside a
    // tuplet.
    const bool basesEqual = tupletBase == other.tupletBase || (tupletBase <= 0 && other.tupletBase <= 0);
    return basesEqual && tupletLeft == other.tupletLeft && tupletRight == other.tupletRight;
}

bool TDuration::operator==(const TDuration &other) const
{
    return duration == other.duration && dotted == other.dotted && rest == other.rest && sameTuplet(other);
}

bool TDuration::equalsIgnoringRest(const TDuration &other) const
{
    return duration == other.duration && dotted == other.dotted && sameTuplet(other);
}

// Each dot adds half of what the previous one added. For a quarter (value 4) the base is 256, one
// dot gives 384 and two dots give 448. The shift stops below 31.
int TDuration::valueTicks(int value, int dots)
{
    int base;
    if (value == 0)
        base = 0;
    else if (value == 5)
        base = 2048;
    else
        base = 1024 / value;
    int ticks = base;
    for (int k = 1; k <= dots && k < 31; ++k)
        ticks += base >> k;
    return ticks;
}

int TDuration::ticks() const
{
    if (tupletBase != -1 && tupletLeft != 0 && tupletRight != 0)
        return baseTicks() * tupletRight / tupletLeft;
    return baseTicks();
}

int TDuration::tupletSpanTicks() const
{
    if (tupletBase != -1 && tupletLeft != 0)
        return baseTicks() * (tupletRight != 0 ? tupletRight : 1);
    return baseTicks();
}

float TDuration::wholeNotes() const
{
    return float(baseTicks()) / 1024.0f;
}

float TDuration::tupletWholeNotes() const
{
    if (tupletBase != -1 && tupletLeft != 0 && tupletRight != 0)
        return wholeNotes() * float(tupletRight) / float(tupletLeft);
    return wholeNotes();
}

// Counts how many copies of the unit, taken without rest or tuplet, add up exactly to this length.
// A dotted half (0.75) gives 3 quarters, but halves overshoot to 1.0, which gives -1. A zero
// length gives 0.
int TDuration::fillCount(const TDuration &unit) const
{
    const float d = wholeNotes();
    if (d == 0.0f)
        return 0;
    const float step = TDuration(unit.duration, unit.dotted).wholeNotes();
    // A unit without length never fills anything (and must not loop for ever).
    if (step <= 0.0f)
        return -1;
    float sum = 0.0f;
    int count = 0;
    while (sum < d) {
        sum += step;
        ++count;
    }
    return sum == d ? count : -1;
}

// Only codes 0 to 14 are tried: plain, dotted and double-dotted notes, never rests. With no exact
// match, duration becomes -1 and dotted and rest keep their old values.
void TDuration::setFromWholeNotes(float length)
{
    for (int code = 0; code <= 14; ++code) {
        const TDuration candidate = fromCode(code);
        if (candidate.wholeNotes() == length) {
            duration = candidate.duration;
            dotted = candidate.dotted;
            rest = false;
            return;
        }
    }
    duration = -1;
}

// Codes 0-5 are plain whole to thirty-second notes, 6-10 single-dotted, 11-14 double-dotted, 15-20
// rests, 21-25 dotted rests and 26-28 the values 12, 6 and 3. Any other code gives a plain whole
// note.
TDuration TDuration::fromCode(int code)
{
    static const int plainValues[6] = {1, 2, 4, 8, 16, 32};
    if (code >= 0 && code <= 5)
        return TDuration(plainValues[code], 0, false);
    if (code >= 6 && code <= 10)
        return TDuration(plainValues[code - 6], 1, false);
    if (code >= 11 && code <= 14)
        return TDuration(plainValues[code - 11], 2, false);
    if (code >= 15 && code <= 20)
        return TDuration(plainValues[code - 15], 0, true);
    if (code >= 21 && code <= 25)
        return TDuration(plainValues[code - 21], 1, true);
    if (code == 26)
        return TDuration(12, 0, false);
    if (code == 27)
        return TDuration(6, 0, false);
    if (code == 28)
        return TDuration(3, 0, false);
    return TDuration(1, 0, false);
}

// Index of a value in the 1..64 sequence. A breve gives -1 and any other value -2.
int TDuration::valueIndex(int value)
{
    switch (value) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 5: return -1;
    default: return -2;
    }
}

// Reverse of valueIndex: -1 gives 5, indexes 0..6 give 1..64, and anything else gives -1.
int TDuration::valueOfIndex(int index)
{
    static const int values[8] = {5, 1, 2, 4, 8, 16, 32, 64};
    return index >= -1 && index <= 6 ? values[index + 1] : -1;
}

// The American or fraction word plus " note" or " rest" is used only when the terminology is not
// British and the interface is in US English. Otherwise the translated British name is used. An
// unknown value leaves the base empty. Dots beyond two are ignored.
QString TDuration::valueName(int value, bool isRest, int dots, int terminology)
{
    QString base;
    if (const ValueNames *names = namesOf(value)) {
        if (terminology != British && theoryUsEnglishLanguage()) {
            base = QLatin1String(terminology == Fraction ? names->fraction : names->american)
                   + QLatin1String(isRest ? " rest" : " note");
        } else {
            base = durationTr(isRest ? names->britishRest : names->british);
        }
    }
    if (dots == 1)
        return durationTr(QT_TRANSLATE_NOOP("TDuration", "dotted %1")).arg(base);
    if (dots == 2)
        return durationTr(QT_TRANSLATE_NOOP("TDuration", "double dotted %1")).arg(base);
    return base;
}

QString TDuration::barName(int terminology)
{
    // Like the note names: the American word only with a US English interface.
    if (terminology != British && theoryUsEnglishLanguage())
        return QStringLiteral("measure");
    return durationTr(QT_TRANSLATE_NOOP("TDuration", "bar"));
}

// Options are read case-insensitively, and for the case options the last one wins. For example,
// "duration=4 an_prefix sentence" in British gives "a crotchet", then "A crotchet". The article
// comes before the plural, and only a leading 'e' chooses "an".
QString TDuration::markupText(const QString &body, int terminology)
{
    enum { caseNone, caseUpper, caseSentence, caseHeading };
    int value = 0;
    bool bar = false;
    bool isRest = false;
    bool plural = false;
    bool article = false;
    int caseChange = caseNone;
    const QStringList words = body.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &original : words) {
        const QString word = original.toLower();
        if (word.startsWith(QLatin1String("duration="))) {
            bool ok = false;
            // A value that is not a number falls back to 0, which names nothing.
            value = word.mid(9).toInt(&ok);
            if (!ok)
                value = 0;
        } else if (word == QLatin1String("bar")) {
            bar = true;
        } else if (word == QLatin1String("plural")) {
            plural = true;
        } else if (word == QLatin1String("rest")) {
            isRest = true;
        } else if (word == QLatin1String("number")) {
            if (terminology == American)
                terminology = Fraction;
        } else if (word == QLatin1String("upper")) {
            caseChange = caseUpper;
        } else if (word == QLatin1String("sentence")) {
            caseChange = caseSentence;
        } else if (word == QLatin1String("heading")) {
            caseChange = caseHeading;
        } else if (word == QLatin1String("an_prefix")) {
            article = true;
        }
    }
    QString text = bar ? barName(terminology) : valueName(value, isRest, 0, terminology);
    if (article) {
        if (text.startsWith(QLatin1Char('e')))
            text = durationTr(QT_TRANSLATE_NOOP("TDuration", "an %1")).arg(text);
        else
            text = durationTr(QT_TRANSLATE_NOOP("TDuration", "a %1")).arg(text);
    }
    if (plural)
        text = durationTr(QT_TRANSLATE_NOOP("TDuration", "%1s")).arg(text);
    switch (caseChange) {
    case caseUpper:
        text = text.toUpper();
        break;
    case caseSentence:
    case caseHeading:
        if (!text.isEmpty())
            text[0] = text.at(0).toUpper();
        // A heading in American wording capitalises the word after a space, so "quarter note"
        // becomes "Quarter Note".
        if (caseChange == caseHeading && (terminology == American || terminology == Fraction))
            text.replace(QLatin1String(" n"), QLatin1String(" N"));
        break;
    default:
        break;
    }
    return text;
}

bool TDuration::isNameMarkup(const QString &body)
{
    if (body.startsWith(QLatin1String("duration")))
        return true;
    // "bar" alone or followed by its options; not a longer word such as "barline".
    return body.startsWith(QLatin1String("bar")) && (body.size() == 3 || body.at(3).isSpace());
}

// Any markup whose body is not name markup is replaced by its trimmed body, brackets dropped. An
// unclosed "[[" ends the scan, and the rest is copied unchanged. In British wording "a
// [[duration=2]] b [[x]]" becomes "a minim b x".
QString TDuration::expandMarkup(const QString &source, int terminology)
{
    // Written out piece by piece: replacing each markup in place would move the rest of the text
    // every time, a cost that grows with the square of the markups on a page.
    const int open0 = source.indexOf(QLatin1String("[["));
    if (open0 < 0)
        return source;
    QString text;
    text.reserve(source.size());
    int from = 0;
    for (int open = open0; open >= 0; open = source.indexOf(QLatin1String("[["), from)) {
        const int close = source.indexOf(QLatin1String("]]"), open + 2);
        if (close < 0)
            break;
        const QString body = source.mid(open + 2, close - open - 2).trimmed();
        text.append(source.midRef(from, open - from));
        text.append(isNameMarkup(body) ? markupText(body, terminology) : body);
        from = close + 2;
    }
    text.append(source.midRef(from));
    return text;
}

QByteArray TDuration::expandMarkup(const QByteArray &utf8, int terminology)
{
    // Only the markup is decoded and re-encoded: the bytes around it stay exactly as they were, even
    // where they are not valid UTF-8 or follow a zero byte.
    const int open0 = utf8.indexOf("[[");
    if (open0 < 0)
        return utf8;
    QByteArray text;
    text.reserve(utf8.size());
    int from = 0;
    for (int open = open0; open >= 0; open = utf8.indexOf("[[", from)) {
        const int close = utf8.indexOf("]]", open + 2);
        if (close < 0)
            break;
        QByteArray bodyBytes = utf8.mid(open + 2, close - open - 2);
        // Anything after a zero byte inside the markup is dropped before decoding.
        const int zero = bodyBytes.indexOf('\0');
        if (zero >= 0)
            bodyBytes.truncate(zero);
        const QString body = QString::fromUtf8(bodyBytes).trimmed();
        const QString replacement = isNameMarkup(body) ? markupText(body, terminology) : body;
        text.append(utf8.constData() + from, open - from);
        text.append(replacement.toUtf8());
        from = close + 2;
    }
    text.append(utf8.constData() + from, utf8.size() - from);
    return text;
}

// The order is bar note, plain values, dotted bar note, dotted values, then a rest copy of each in
// the same order. Any positive maxDots adds single-dotted values only. An unknown signature leaves
// the list empty.
void TDuration::availableDurations(QList<TDuration> &list, TTimeSig type, bool rests, bool barNote, int maxDots)
{
    list.clear();
    Offer offer;
    if (!offerFor(type, offer))
        return;
    if (barNote && offer.barNote)
        list << TDuration(offer.barNote, 0, false);
    for (int i = 0; offer.plain[i]; ++i)
        list << TDuration(offer.plain[i], 0, false);
    if (maxDots > 0) {
        if (barNote && offer.dottedBarNote)
            list << TDuration(offer.dottedBarNote, 1, false);
        for (int i = 0; offer.dotted[i]; ++i)
            list << TDuration(offer.dotted[i], 1, false);
    }
    if (rests) {
        const int notes = list.size();
        for (int i = 0; i < notes; ++i) {
            TDuration r = list.at(i);
            r.rest = true;
            list << r;
        }
    }
}

// The first entry equal in value, dots, rest and tuplet, or -1.
int indexOfDuration(const TDurationList &list, const TDuration &duration)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i) == duration)
            return i;
    return -1;
}

// The first non-rest entry whose length in whole notes equals the given length exactly.
int indexOfWholeNotes(const TDurationList &list, float length)
{
    for (int i = 0; i < list.size(); ++i)
        if (!list.at(i).rest && list.at(i).wholeNotes() == length)
            return i;
    return -1;
}

// Keeps every entry that fills the duration a whole number of times. A longer entry gives -1 and
// is left out. An entry of equal length that differs, such as the same value as a rest, counts as
// one and is kept.
void fillingDurations(const TDurationList &list, TDurationList &out, const TDuration &duration)
{
    out.clear();
    if (duration.wholeNotes() <= 0.0f)
        return;
    for (const TDuration &entry : list) {
        if (entry == duration)
            continue;
        if (duration.fillCount(entry) >= 1)
            out << entry;
    }
}

// Orders by base ticks. At equal length a note sorts before a rest.
bool durationLessThan(const TDuration &a, const TDuration &b)
{
    const int ta = a.baseTicks();
    const int tb = b.baseTicks();
    if (ta != tb)
        return ta < tb;
    return !a.rest && b.rest;
}

void sortDurations(TDurationList &list)
{
    // std::sort is not stable, so entries that compare equal come out in no set order.
    std::sort(list.begin(), list.end(), durationLessThan);
}
