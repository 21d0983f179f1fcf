/*
 * Supplies per-voice default ranges and clefs, random pitches inside a semitone span, and the
 * checks behind starting-note settings. Range ends are compared by staff order (TPitch::staffLess)
 * for validity and order, and by semitone number for widths and draws. TStartNoteRange::validate
 * runs the checks in a fixed order and returns the first message, an empty string meaning no
 * problem, while the failing check paints its fields red.
 */
#include "theory/pitchrange.h"

#include "core/random.h"

#include <QCoreApplication>

namespace pitchrange_detail {

struct VoiceDefaults {
    TPitch low;
    TPitch high;
    TClefType clef;
    int reference;
};

// Voice types 0 to 3 fill out and return true; any other value returns false and leaves out
// untouched, so callers fall back to their own defaults.
bool voiceDefaults(int voiceType, VoiceDefaults &out)
{
    using N = TNoteNameClass;
    using C = TClefTypeClass;
    switch (voiceType) {
    case 0: out = {TPitch(N::nnG, 3), TPitch(N::nnE, 5), C::ctBass, 53}; return true;
    case 1: out = {TPitch(N::nnC, 4), TPitch(N::nnA, 5), C::ctTenor, 60}; return true;
    case 2: out = {TPitch(N::nnG, 4), TPitch(N::nnF, 6), C::ctAlto, 65}; return true;
    case 3: out = {TPitch(N::nnC, 5), TPitch(N::nnA, 6), C::ctTreble, 72}; return true;
    default: return false;
    }
}

// Indexed by TPitchRange::RangeType, rtUnused 0 to rtCustom 3; setTypeFromCode reads the codes
// back, so this order must match the enum.
const char *const typeCodes[4] = {"U", "D", "V", "C"};
const char *const typeNames[4] = {"Unused", "Default", "Vocal", "Custom"};

QString rangeTr(const char *text)
{
    return QCoreApplication::translate("TStartNoteRange", text);
}

} // namespace pitchrange_detail

using namespace pitchrange_detail;

TPitchRange::TPitchRange(int voiceType)
{
    setVoiceDefault(voiceType);
}

// Only the ends change and rangeType keeps its value; an unknown voice type changes nothing, so
// the TPitchRange(int) constructor then leaves both ends as none.
void TPitchRange::setVoiceDefault(int voiceType)
{
    VoiceDefaults d;
    if (!voiceDefaults(voiceType, d))
        return;
    low = d.low;
    high = d.high;
}

// Equal ends pass. Order is by staff position, not sound: low C5 (60) with high B sharp 4 (also
// 60) fails, since octave 4 sorts first.
bool TPitchRange::isValid() const
{
    const int l = low.noteNumber();
    const int h = high.noteNumber();
    if (low.isNone() || high.isNone() || l < 1 || l > 128 || h < 1 || h > 128)
        return false;
    return !TPitch::staffLess(high, low);
}

// Low C4 (48) to high C6 (72) gives 24; equal or staff-reversed ends give 0.
int TPitchRange::width() const
{
    return TPitch::staffLess(low, high) ? high.noteNumber() - low.noteNumber() : 0;
}

TPitch TPitchRange::randomPitch(int margin, bool fromBottom, bool sharps) const
{
    return randomPitchBetween(low.noteNumber(), high.noteNumber(), margin, fromBottom, sharps);
}

QString TPitchRange::typeCode() const
{
    return rangeType >= 0 && rangeType <= 3 ? QLatin1String(typeCodes[rangeType]) : QString();
}

QString TPitchRange::typeName() const
{
    return rangeType >= 0 && rangeType <= 3 ? QLatin1String(typeNames[rangeType]) : QString();
}

// Exact, case-sensitive match; on failure rangeType is kept.
bool TPitchRange::setTypeFromCode(const QString &code)
{
    for (int i = 0; i < 4; ++i) {
        if (code == QLatin1String(typeCodes[i])) {
            rangeType = i;
            return true;
        }
    }
    return false;
}

// The offset f is counted up from l or down from h. The value handed to randomInt is the width
// minus the margin, so l 48, h 72, margin 4 draws randomInt(20); when that value is under 5 the
// small symmetric offset is used instead and may step past an end.
TPitch randomPitchBetween(int l, int h, int margin, bool fromBottom, bool sharps)
{
    const int a = h - l - margin;
    const int f = a < 5 ? 2 - randomInt(5) : randomInt(a);
    int number = fromBottom ? l + f : h - f;
    // A narrow range still gives a pitch inside it (the offset of -2..2 alone could leave it).
    if (l <= h)
        number = qBound(l, number, h);
    // No clamp applies when l exceeds h, and a negative number yields TPitch::none().
    if (number < 0)
        return TPitch::none();
    TPitch pitch;
    pitch.setFromNumber(number, sharps);
    return pitch;
}

// Unknown voice types fall back to treble here and to 72 in voiceReferenceNote, the values of
// voice type 3.
TClefType voiceClef(int voiceType)
{
    VoiceDefaults d;
    return voiceDefaults(voiceType, d) ? d.clef : TClefTypeClass::ctTreble;
}

int voiceReferenceNote(int voiceType)
{
    VoiceDefaults d;
    return voiceDefaults(voiceType, d) ? d.reference : 72;
}

// ---- TStartNoteRange ---------------------------------------------------------------------------

TStartNoteRange::TStartNoteRange()
    : range(defaultBottom(), defaultTop(), TPitchRange::rtVocal)
{
}

// Colours are reset first so red marks from an earlier run do not linger. Vocal ranges skip all
// checks; any interval room means only validateIntervalRoom runs; otherwise order, width and, for
// a fixed start, the start note are checked in turn.
QString TStartNoteRange::validate()
{
    startColour = bottomColour = topColour = Qt::black;
    if (range.rangeType == TPitchRange::rtVocal)
        return QString();
    if (hasIntervalLimits())
        return validateIntervalRoom();
    QString message = validateRangeOrder();
    if (!message.isEmpty())
        return message;
    // The width check's own text is replaced by one that also offers Vocal Range, but the red it
    // painted stays.
    if (!validateContentWidth().isEmpty())
        return rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange",
                                    "Your range is not wide enough for the content that you have already selected!\n"
                                    "You will need to enlarge your range, or select Vocal Range."));
    return startFixed ? validateStart() : QString();
}

// Equality is TPitch ==, so low B sharp 4 with high C5 passes although both are 60. Only the
// bottom colour can turn red.
QString TStartNoteRange::validateRangeOrder()
{
    QString message;
    if (range.low == range.high)
        message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Your bottom note is the same as your top note!"));
    else if (TPitch::staffLess(range.high, range.low))
        message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Your bottom note is higher than your top note!"));
    topColour = Qt::black;
    bottomColour = message.isEmpty() ? QColor(Qt::black) : QColor(Qt::red);
    return message;
}

// Both directions need the span twice: low 48, span 12, up and down needs 72, so a top of 72
// passes and 71 fails.
QString TStartNoteRange::validateContentWidth()
{
    if (!up && !down)
        return QString();
    const int needed = range.low.noteNumber() + (up && down ? 2 * span : span);
    if (needed <= range.high.noteNumber())
        return QString();
    bottomColour = topColour = Qt::red;
    return rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange",
                                "Your range is not wide enough for the content that you have already selected!\n\n"
                                "You will need to enlarge your range."));
}

// With enharmonic set, semitone numbers decide, and the span must fit above the start when up is
// set and below it when down is set: range 48..72, start 65, span 12, up needs 77 and fails.
// Otherwise only staff order is checked and span is ignored. Only the start colour changes.
QString TStartNoteRange::validateStart()
{
    const QString suffix = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "\nPlease select a different starting note."));
    const QString tooHighRange = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Your starting note is too HIGH - it's out of range."));
    const QString tooLowRange = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Your starting note is too LOW - it's out of range."));
    QString message;
    if (enharmonic) {
        const int s = start.noteNumber();
        const int b = range.low.noteNumber();
        const int t = range.high.noteNumber();
        // A semitone number of zero or less counts as no starting note.
        if (s <= 0)
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "You must select a starting note!"));
        else if (t < s)
            message = tooHighRange + suffix;
        else if (s < b)
            message = tooLowRange + suffix;
        else if (up && t < s + span)
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange",
                                           "Your starting note is too HIGH - the questions that you've selected won't fit."))
                      + suffix;
        else if (down && s - span < b)
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange",
                                           "Your starting note is too LOW - the questions that you've selected won't fit."))
                      + suffix;
    } else {
        if (start.isNone())
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "You must select a starting note!"));
        else if (TPitch::staffLess(range.high, start))
            message = tooHighRange + suffix;
        else if (TPitch::staffLess(start, range.low))
            message = tooLowRange + suffix;
    }
    startColour = message.isEmpty() ? QColor(Qt::black) : QColor(Qt::red);
    return message;
}

// With a fixed start, the start must lie in the range with roomBelow and roomAbove semitones to
// spare, a room of 0 skipping its side. With a random start only the larger room must fit, not
// their sum: bottom 48, top 60, rooms 7 and 12 pass. All three colours share the result.
QString TStartNoteRange::validateIntervalRoom()
{
    const int s = start.noteNumber();
    const int b = range.low.noteNumber();
    const int t = range.high.noteNumber();
    QString message;
    if (t < b) {
        message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Bottom note cannot be higher than top note of range."));
    } else if (startFixed) {
        if (s < b || s > t)
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "The starting note must be between top and bottom notes."));
        else if (roomBelow > 0 && s - roomBelow < b)
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "The starting note is too close to the bottom of the range."));
        else if (roomAbove > 0 && t < s + roomAbove)
            message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "The starting note is too close to the top of the range."));
    } else if (t - b < qMax(roomBelow, roomAbove)) {
        message = rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "The range is not wide enough to hold the required content."));
    }
    const QColor colour = message.isEmpty() ? QColor(Qt::black) : QColor(Qt::red);
    startColour = bottomColour = topColour = colour;
    return message;
}

QString TStartNoteRange::rangeText() const
{
    // A vocal range reads Voice whatever notes it stores.
    if (range.rangeType == TPitchRange::rtVocal)
        return rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Range: Voice"));
    return rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Range: %1 to %2")).arg(range.low.name(), range.high.name());
}

QString TStartNoteRange::startText() const
{
    if (startFixed)
        return rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Start: %1")).arg(start.name());
    return rangeTr(QT_TRANSLATE_NOOP("TStartNoteRange", "Start: Random"));
}

QString TStartNoteRange::description() const
{
    // Untranslated; flags and counts are appended only when set or nonzero.
    QString text = QStringLiteral("%1 range %2 - %3;  start %4")
                       .arg(range.typeName(), range.low.name(), range.high.name(),
                            startFixed ? start.name() : QStringLiteral("random"));
    if (enharmonic)
        text += QLatin1String("; enh");
    if (span != 0)
        text += QStringLiteral("; semis %1").arg(span);
    if (up)
        text += QLatin1String("; up");
    if (down)
        text += QLatin1String("; down");
    if (roomBelow != 0)
        text += QStringLiteral("; intDown %1").arg(roomBelow);
    if (roomAbove != 0)
        text += QStringLiteral("; intUp %1").arg(roomAbove);
    return text;
}
