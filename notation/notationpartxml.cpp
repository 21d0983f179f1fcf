// The "part", "measure", "labels", "label", "keySigEdit" and "acc" elements of the notation file.
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationfonts.h"
#include "notation/notationxml.h"

#include "database/dbtranslate.h"

#include <QCoreApplication>

using namespace notation;

namespace {

// The translation context of texts stored in notation documents.
constexpr int notationXmlContext = 73;

// Returns message text translated under the "TNotationPart" context; the part reader returns these
// strings as its errors.
QString partTr(const char *text)
{
    return QCoreApplication::translate("TNotationPart", text);
}

// Returns message text translated under the "TNotationMeasure" context; the measure, labels and
// label readers use it.
QString measureTr(const char *text)
{
    return QCoreApplication::translate("TNotationMeasure", text);
}

// Returns message text translated under the "TNotationKeySig" context; the keySigEdit and acc
// readers use it.
QString keySigTr(const char *text)
{
    return QCoreApplication::translate("TNotationKeySig", text);
}

// "voice-%1-stem-dir" for slots 1 to 4: the slot from 0, else -1.
int stemDirSlot(const QString &name)
{
    // Each of the four names is built and compared in turn. For example, "voice-3-stem-dir"
    // matches when slot is 3 and returns 2. "voice-5-stem-dir" matches none and returns -1, so the
    // caller falls through to its unrecognised-attribute error.
    for (int slot = 1; slot <= 4; ++slot)
        if (name == QStringLiteral("voice-%1-stem-dir").arg(slot))
            return slot - 1;
    return -1;
}

// Label alignments by their stored names; left (1) is never written.
const struct {
    // The flag is the value kept in a label's alignment, and the name is its stored text. Both
    // directions of the lookup are linear scans over these four entries.
    int flag;
    const char *name;
} labelAlignments[] = {{1, "left"}, {4, "center"}, {2, "right"}, {8, "justify"}};

// An empty text is accepted as left (1). An unknown name returns false and leaves alignment
// unchanged, and the label reader turns that into an error.
bool parseLabelAlignment(const QString &text, qint32 &alignment)
{
    if (text.isEmpty()) {
        alignment = 1;
        return true;
    }
    for (const auto &a : labelAlignments)
        if (text == QLatin1String(a.name)) {
            alignment = a.flag;
            return true;
        }
    return false;
}

// Any flag not in the table, such as a combination of flags, gives an empty string, and the
// measure writer then omits the align attribute.
QString labelAlignmentText(int alignment)
{
    for (const auto &a : labelAlignments)
        if (alignment == a.flag)
            return QLatin1String(a.name);
    return QString();
}

// The kind read from a document: sharps exactly when "key-sig-sharps" said yes. The writer leaves the
// attribute out for flats and for a key signature without accidentals, so the kind the element had before
// the read (the score's default) must not decide.
int keyKindAfterRead(bool sharps)
{
    // Only kkSharps or kkFlats can come out of a read; kkNone is never produced here.
    return sharps ? kkSharps : kkFlats;
}

} // namespace

// ---- part ---------------------------------------------------------------------------------------

QString TNotationPart::readElement(INotationReader *reader, TNotationScore *score)
{
    // Attributes are read and checked before any child, so a bad attribute ends the read before
    // any measure is added.
    QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    QString name;
    // Only "measure" children are accepted. Any other start element ends the read with an error
    // naming it.
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("measure"))
            return partTr("Unexpected part element name %1").arg(name);
        // The measure is appended before it is read, so a measure whose read fails is still at the
        // end of the part when the error is returned.
        auto *m = new TNotationMeasure;
        appendMeasure(m);
        error = m->readElement(reader, score);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// Attributes are handled in document order. The first failure returns its message, and fields set
// by earlier attributes keep their new values. The key signature is gathered into locals and
// applied only after every attribute has passed.
QString TNotationPart::readAttributes(INotationReader *reader)
{
    // The writer leaves the count out when it is 0, whatever default the part was made with.
    int count = 0;
    // Flats unless "key-sig-sharps" says yes.
    bool sharps = false;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        // Parses into a temporary that starts from the field's current value. The field is written
        // only when notationInt accepts the text within [minimum, maximum]; otherwise the prepared
        // message is returned. The message is built for every call, whether or not it is used.
        auto readInt = [&](qint32 &field, int minimum, int maximum, const QString &message) {
            int v = field;
            if (!notationInt(value, v, minimum, maximum))
                return message;
            field = v;
            return QString();
        };
        QString error;
        // stemDirSlot is called only after every fixed name has failed to match, and the slot it
        // finds is kept for the branch body.
        int slot = -1;
        if (name == QLatin1String("background-color")) {
            if (!notationColor(value, backgroundColour))
                error = partTr("Unrecognised part background-color %1").arg(value);
        } else if (name == QLatin1String("clef-draw")) {
            clefDraw = notationBool(value);
        } else if (name == QLatin1String("editable")) {
            editable = notationBool(value);
        } else if (name == QLatin1String("has-brace")) {
            hasBrace = notationBool(value);
        } else if (name == QLatin1String("instrument-num")) {
            error = readInt(instrumentNumber, 0, 0, partTr("Unexpected part instrument-num %1").arg(value));
        } else if (name == QLatin1String("instrument-key-range-num")) {
            error = readInt(instrumentKeyRangeNumber, 0, 0,
                            partTr("Unexpected part instrument-key-range-num %1").arg(value));
        } else if (name == QLatin1String("key-sig-draw")) {
            keySigDraw = notationBool(value);
        } else if (name == QLatin1String("part-group")) {
            error = readInt(partGroup, 0, 0, partTr("Unexpected part part-group %1").arg(value));
        } else if (name == QLatin1String("part-name")) {
            // The stored name is the translated text, not the raw attribute value.
            partName = translateDatabaseText(notationXmlContext, value);
        } else if (name == QLatin1String("part-name-color")) {
            if (!notationColor(value, partNameColour))
                error = partTr("Unrecognised part-name-color %1").arg(value);
        } else if (name == QLatin1String("part-name-draw")) {
            partNameDraw = notationBool(value);
        } else if (name == QLatin1String("part-name-font")) {
            // The text is parsed into a copy, so an unrecognised font name leaves partNameFont as
            // it was.
            int v = partNameFont;
            if (!parseTextKind(value, v))
                error = partTr("Unrecognised part-name-font %1").arg(value);
            else
                partNameFont = v;
        } else if (name == QLatin1String("play-channel")) {
            error = readInt(playChannel, 1, 16, partTr("Unexpected part play-channel %1").arg(value));
        } else if (name == QLatin1String("play-channel-volume")) {
            // -1 is in range and is also the writer's default, so a volume of -1 is never written
            // out.
            error = readInt(playChannelVolume, -1, 127, partTr("Unexpected part play-channel-volume %1").arg(value));
        } else if (name == QLatin1String("play-instrument")) {
            error = readInt(playInstrument, 0, 128, partTr("Unexpected part play-instrument %1").arg(value));
            // A stored 0 is read as 1. Because the writer's default is 1, "0" on reading is
            // dropped on the next write.
            if (error.isEmpty() && playInstrument == 0)
                playInstrument = 1;
        } else if (name == QLatin1String("playable")) {
            playable = notationBool(value);
        } else if (name == QLatin1String("time-sig-draw")) {
            timeSigDraw = notationBool(value);
        } else if (name == QLatin1String("beam-auto")) {
            beamAuto = notationBool(value);
        } else if (name == QLatin1String("clef-type")) {
            int v = clefType;
            if (!parseClefType(value, v))
                error = partTr("Unrecognised part clef-type %1").arg(value);
            else
                clefType = v;
        } else if (name == QLatin1String("clef-shift")) {
            error = readInt(clefShift, -2, 2, partTr("Unexpected part clef-shift %1").arg(value));
        } else if (name == QLatin1String("event-colors")) {
            // On failure, parseColourList fills bad and index with the offending entry and its
            // position, for the message.
            QString bad;
            int index = 0;
            if (!parseColourList(value, eventColours, bad, index))
                error = partTr("Unrecognised part event-color %1 at index %2").arg(bad).arg(index);
        } else if (name == QLatin1String("key-sig-count")) {
            // The count goes into the local, not into keySigCount; values outside 0..7 are
            // rejected.
            if (!notationInt(value, count, 0, 7))
                error = partTr("Unexpected part key-sig-count %1").arg(value);
        } else if (name == QLatin1String("key-sig-sharps")) {
            sharps = notationBool(value);
        } else if (name == QLatin1String("staff-lines")) {
            error = readInt(staffLines, 0, 5, partTr("Unexpected part staff-lines %1").arg(value));
        } else if ((slot = stemDirSlot(name)) >= 0) {
            // The direction is parsed into a copy, so only a successful parse changes the slot.
            int v = voiceStemDirections[slot];
            if (!parseStemDirection(value, v))
                error = partTr("Unrecognised part %1 %2").arg(name, value);
            else
                voiceStemDirections[slot] = v;
        } else if (name == QLatin1String("tuplet-auto")) {
            tupletAuto = notationBool(value);
        } else if (name == QLatin1String("edit-note-name") || name == QLatin1String("edit-octave")) {
            // Older documents kept the entry pitch here; it is no longer used.
        } else {
            error = partTr("Unrecognised part attribute name=%1 value=%2").arg(name, value);
        }
        if (!error.isEmpty())
            return error;
    }
    // These are applied after the loop, so the order of key-sig-count and key-sig-sharps does not
    // matter. If both are absent, the result is 0 and flats rather than the previous values.
    keySigCount = count;
    keySigType = keyKindAfterRead(sharps);
    return QString();
}

// The third argument of boolAttribute and intAttribute pairs each value with the default that
// readAttributes relies on when the attribute is absent, as the note on the count there states.
// Measures follow the attributes, each given its index.
void TNotationPart::writeElement(INotationWriter *writer, const TNotationScore *score) const
{
    writer->startElement(QStringLiteral("part"));
    // A transparent background is left out, so the part keeps whatever colour it was made with
    // when read back.
    if (!isTransparent(backgroundColour))
        writer->attribute(QStringLiteral("background-color"), backgroundColour.name());
    writer->boolAttribute(QStringLiteral("clef-draw"), clefDraw, true);
    writer->boolAttribute(QStringLiteral("editable"), editable, false);
    writer->boolAttribute(QStringLiteral("has-brace"), hasBrace, false);
    writer->intAttribute(QStringLiteral("instrument-num"), instrumentNumber, 33);
    writer->intAttribute(QStringLiteral("instrument-key-range-num"), instrumentKeyRangeNumber, 35);
    writer->boolAttribute(QStringLiteral("key-sig-draw"), keySigDraw, true);
    writer->intAttribute(QStringLiteral("part-group"), partGroup, 0);
    // The name colour, draw flag and font are written only when the part has a name. For an
    // unnamed part, those settings are not saved.
    if (!partName.isEmpty()) {
        writer->attribute(QStringLiteral("part-name"), partName);
        if (partNameColour != QColor(Qt::black))
            writer->attribute(QStringLiteral("part-name-color"), partNameColour.name());
        writer->boolAttribute(QStringLiteral("part-name-draw"), partNameDraw, true);
        if (partNameFont != tkPartName)
            writer->attribute(QStringLiteral("part-name-font"), textKindText(partNameFont));
    }
    writer->intAttribute(QStringLiteral("play-channel"), playChannel, 1);
    writer->intAttribute(QStringLiteral("play-channel-volume"), playChannelVolume, -1);
    writer->intAttribute(QStringLiteral("play-instrument"), playInstrument, 1);
    writer->boolAttribute(QStringLiteral("playable"), playable, true);
    writer->boolAttribute(QStringLiteral("time-sig-draw"), timeSigDraw, true);
    writer->boolAttribute(QStringLiteral("beam-auto"), beamAuto, true);
    // Clef type and shift are written together when either differs from treble and 0. For example,
    // a treble clef with shift 1 writes both the treble type and the shift.
    if (clefType != TClefTypeClass::ctTreble || clefShift != 0) {
        writer->attribute(QStringLiteral("clef-type"), clefTypeText(clefType));
        writer->intAttribute(QStringLiteral("clef-shift"), clefShift, 0);
    }
    if (!eventColours.isEmpty())
        writer->attribute(QStringLiteral("event-colors"), colourListText(eventColours));
    // Sharps is written true only for kkSharps, so flats and kkNone store no key-sig-sharps and
    // read back as flats.
    if (keySigCount != 0 || keySigType != kkNone) {
        writer->intAttribute(QStringLiteral("key-sig-count"), keySigCount, 0);
        writer->boolAttribute(QStringLiteral("key-sig-sharps"), keySigType == kkSharps, false);
    }
    writer->intAttribute(QStringLiteral("staff-lines"), staffLines, 5);
    // Slots 0 to 3 are written as names 1 to 4, the same form that stemDirSlot recognises.
    for (int slot = 0; slot < 4; ++slot)
        if (voiceStemDirections[slot] != sdEither)
            writer->attribute(QStringLiteral("voice-%1-stem-dir").arg(slot + 1),
                              stemDirectionText(voiceStemDirections[slot]));
    writer->boolAttribute(QStringLiteral("tuplet-auto"), tupletAuto, true);
    // Measures receive !beamAuto as writeBeams, so voices write beams only when automatic beaming
    // is off. Each measure also gets its index for its first-measure rules.
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->writeElement(writer, i, !beamAuto, score);
    writer->endElement(true);
}

// ---- measure ------------------------------------------------------------------------------------

QString TNotationMeasure::readElement(INotationReader *reader, TNotationScore *score)
{
    // The label lists are emptied because readLabels only appends to them.
    labelsAbove.clear();
    labelsBelow.clear();
    QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    QString name;
    while (reader->readNextStartElement(name)) {
        // Each voice element is read through voice(voiceCount()), so voices are taken in document
        // order.
        if (name == QLatin1String("voice"))
            error = voice(voiceCount())->readElement(reader, score);
        else if (name == QLatin1String("labels"))
            error = readLabels(reader);
        else if (name == QLatin1String("keySigEdit"))
            error = keySigSymbol->readElement(reader);
        else
            error = measureTr("Unexpected measure element name %1").arg(name);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString TNotationMeasure::readAttributes(INotationReader *reader)
{
    // Unlike the part reader, the count starts from the current keyCount. A measure with no
    // key-sig-count keeps it, while the kind still resets to flats. For example, keyCount 3 with
    // no key attributes stays 3, with flats.
    int count = keyCount;
    bool sharps = false;
    // Meter values stay 0 when absent and, with typeText, are resolved by readTimeSig only after
    // every attribute is seen.
    int meterCount = 0;
    int meterUnit = 0;
    QString typeText;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        auto readInt = [&](qint32 &field, int minimum, int maximum, const QString &message) {
            int v = field;
            if (!notationInt(value, v, minimum, maximum))
                return message;
            field = v;
            return QString();
        };
        // notationColor writes straight into the field, with no temporary copy as readInt uses.
        auto readColour = [&](QColor &field, const QString &message) {
            return notationColor(value, field) ? QString() : message;
        };
        QString error;
        int slot = -1;
        if (name == QLatin1String("bg-color")) {
            error = readColour(backgroundColour, measureTr("Unrecognised measure bg-color %1").arg(value));
        } else if (name == QLatin1String("bar-line-color")) {
            error = readColour(barLineColour, measureTr("Unrecognised measure bar-line-color %1").arg(value));
        } else if (name == QLatin1String("bar-rest-draw")) {
            drawBarRest = notationBool(value);
        } else if (name == QLatin1String("clef-copy-prev")) {
            clefCopyPrev = notationBool(value);
        } else if (name == QLatin1String("clef-type")) {
            int v = clefType;
            if (!parseClefType(value, v))
                error = measureTr("Unrecognised measure clef-type %1").arg(value);
            else
                clefType = v;
        } else if (name == QLatin1String("clef-shift")) {
            error = readInt(clefShift, -2, 2, measureTr("Unexpected measure clef-shift %1").arg(value));
        } else if (name == QLatin1String("division-color")) {
            error = readColour(divisionColour, measureTr("Unrecognised measure division-color %1").arg(value));
        } else if (name == QLatin1String("event-colors")) {
            QString bad;
            int index = 0;
            if (!parseColourList(value, eventColours, bad, index))
                error = measureTr("Unrecognised measure event-color %1 at index %2").arg(bad).arg(index);
        } else if (name == QLatin1String("key-sig-copy-prev")) {
            keySigCopyPrev = notationBool(value);
        } else if (name == QLatin1String("key-sig-count")) {
            if (!notationInt(value, count, 0, 7))
                error = measureTr("Unexpected measure key-sig-count %1").arg(value);
        } else if (name == QLatin1String("key-sig-sharps")) {
            sharps = notationBool(value);
        } else if (name == QLatin1String("minimum-above")) {
            error = readInt(minimumAbove, -notationMaxSpacing, notationMaxSpacing,
                            measureTr("Unexpected measure minimum-above %1").arg(value));
        } else if (name == QLatin1String("minimum-below")) {
            error = readInt(minimumBelow, -notationMaxSpacing, notationMaxSpacing,
                            measureTr("Unexpected measure minimum-below %1").arg(value));
        } else if (name == QLatin1String("part-group")) {
            error = readInt(partGroup, 0, 0, measureTr("Unexpected measure part-group %1").arg(value));
        } else if (name == QLatin1String("repeat-left")) {
            repeatLeft = notationBool(value);
        } else if (name == QLatin1String("repeat-right")) {
            repeatRight = notationBool(value);
        } else if (name == QLatin1String("spacing-copy")) {
            spacingCopy = notationBool(value);
        } else if (name == QLatin1String("staff-lines")) {
            error = readInt(staffLines, 0, 5, measureTr("Unexpected measure staff-lines %1").arg(value));
        } else if ((slot = stemDirSlot(name)) >= 0) {
            int v = voiceStemDirections[slot];
            if (!parseStemDirection(value, v))
                error = measureTr("Unrecognised measure %1 %2").arg(name, value);
            else
                voiceStemDirections[slot] = v;
        } else if (name == QLatin1String("time-sig-copy-bar")) {
            timeSigCopyBar = notationBool(value);
        } else if (name == QLatin1String("beam-grouping")) {
            // Grouping strings are stored as given, without checking.
            beamGrouping = value;
        } else if (name == QLatin1String("beat-grouping")) {
            beatGrouping = value;
        } else if (name == QLatin1String("irregular-bar-length")) {
            error = readInt(irregularLength, 0, notationMaxBarTicks,
                            measureTr("Unexpected measure irregular-bar-length %1").arg(value));
        } else if (name == QLatin1String("time-sig-type")) {
            // The type text is held until after the loop because readTimeSig combines it with both
            // meter values.
            typeText = value;
        } else if (name == QLatin1String("meter-count")) {
            if (!notationInt(value, meterCount, 0, notationMaxMeterNumber))
                error = measureTr("Unexpected measure meter-count %1").arg(value);
        } else if (name == QLatin1String("meter-unit")) {
            if (!notationInt(value, meterUnit, 0, notationMaxMeterNumber))
                error = measureTr("Unexpected measure meter-unit %1").arg(value);
        } else {
            error = measureTr("Unrecognised measure attribute name=%1 value=%2").arg(name, value);
        }
        if (!error.isEmpty())
            return error;
    }
    keyCount = count;
    keyKind = keyKindAfterRead(sharps);
    // The clef is copied before any keySigEdit child is read, since readAccidental converts
    // positions using keySigSymbol's clefType.
    keySigSymbol->clefType = clefType;
    // readTimeSig starts from the current code. badType separates an unrecognised type text, which
    // leaves timeSigCode unchanged, from unusable meter values, which set it to tsNone before the
    // error is returned.
    int code = timeSigCode;
    bool badType = false;
    if (!readTimeSig(meterCount, meterUnit, typeText, code, badType)) {
        if (badType)
            return measureTr("Unrecognised measure time-sig-type %1").arg(typeText);
        timeSigCode = TTimeSigClass::tsNone;
        return measureTr("Unrecognised measure meter values %1 and %2").arg(meterCount).arg(meterUnit);
    }
    timeSigCode = code;
    return QString();
}

// Position 0 means above and 1 below. The default is below because the writer emits position only
// for the above list.
QString TNotationMeasure::readLabels(INotationReader *reader)
{
    int position = 1;
    bool between = false;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("position")) {
            if (value == QLatin1String("Above"))
                position = 0;
            else if (value == QLatin1String("Below"))
                position = 1;
            else
                return measureTr("Unrecognised measure labels position %1").arg(value);
        } else if (name == QLatin1String("between")) {
            between = notationBool(value);
        } else {
            return measureTr("Unrecognised measure labels attribute name=%1 value=%2").arg(name, value);
        }
    }
    // The between flag belongs to the list and is overwritten by each labels element. Two labels
    // elements with the same position therefore merge into one list carrying the later flag.
    TNotationLabelList &list = position == 0 ? labelsAbove : labelsBelow;
    list.between = between;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("label"))
            return measureTr("Unexpected measure labels element name %1").arg(name);
        // Each label copies its position and between flag from the enclosing labels element. A
        // label that fails to read is deleted and never added.
        auto *label = new TNotationLabel;
        label->position = position;
        label->between = between;
        const QString error = label->readElement(reader);
        if (!error.isEmpty()) {
            delete label;
            return error;
        }
        list.append(label);
    }
    return QString();
}

void TNotationMeasure::writeElement(INotationWriter *writer, int index, bool writeBeams,
                                    const TNotationScore *score) const
{
    writer->startElement(QStringLiteral("measure"));
    if (!isTransparent(backgroundColour))
        writer->attribute(QStringLiteral("bg-color"), backgroundColour.name());
    if (barLineColour != QColor(Qt::black))
        writer->attribute(QStringLiteral("bar-line-color"), barLineColour.name());
    writer->boolAttribute(QStringLiteral("bar-rest-draw"), drawBarRest, false);
    writer->boolAttribute(QStringLiteral("clef-copy-prev"), clefCopyPrev, true);
    // The clef is written only for the first measure, or for one that does not copy the previous
    // clef, and only when it is not treble with shift 0. For example, measure 3 with clefCopyPrev
    // set and a bass clef writes no clef-type.
    if ((index == 0 || !clefCopyPrev) && (clefType != TClefTypeClass::ctTreble || clefShift != 0)) {
        writer->attribute(QStringLiteral("clef-type"), clefTypeText(clefType));
        writer->intAttribute(QStringLiteral("clef-shift"), clefShift, 0);
    }
    if (divisionColour != QColor(Qt::black))
        writer->attribute(QStringLiteral("division-color"), divisionColour.name());
    if (!eventColours.isEmpty())
        writer->attribute(QStringLiteral("event-colors"), colourListText(eventColours));
    writer->boolAttribute(QStringLiteral("key-sig-copy-prev"), keySigCopyPrev, true);
    // Outside normal edit mode, key-sig-count and key-sig-sharps are left out, and the keySigEdit
    // element is written after the time signature instead.
    if (keySigSymbol->editMode == emNormal && (index == 0 || !keySigCopyPrev)) {
        writer->intAttribute(QStringLiteral("key-sig-count"), keyCount, 0);
        writer->boolAttribute(QStringLiteral("key-sig-sharps"), keyKind == kkSharps, false);
    }
    // A measure that follows the score's spacing takes the score's values at layout; one that does not
    // keeps its own, stored against its own default so that the score's value survives a round trip.
    const int aboveDefault = spacingCopy && score ? score->measureMinimumAbove : 0;
    // For example, if the score's above value is 12, a copying measure holding 12 writes nothing.
    // A non-copying measure holding 12 writes 12, because it is compared against 0.
    const int belowDefault = spacingCopy && score ? score->measureMinimumBelow : 0;
    writer->intAttribute(QStringLiteral("minimum-above"), minimumAbove, aboveDefault);
    writer->intAttribute(QStringLiteral("minimum-below"), minimumBelow, belowDefault);
    writer->intAttribute(QStringLiteral("part-group"), partGroup, 0);
    writer->boolAttribute(QStringLiteral("repeat-left"), repeatLeft, false);
    writer->boolAttribute(QStringLiteral("repeat-right"), repeatRight, false);
    writer->boolAttribute(QStringLiteral("spacing-copy"), spacingCopy, true);
    writer->intAttribute(QStringLiteral("staff-lines"), staffLines, 5);
    for (int slot = 0; slot < 4; ++slot)
        if (voiceStemDirections[slot] != sdEither)
            writer->attribute(QStringLiteral("voice-%1-stem-dir").arg(slot + 1),
                              stemDirectionText(voiceStemDirections[slot]));
    writer->boolAttribute(QStringLiteral("time-sig-copy-bar"), timeSigCopyBar, true);
    // Groupings, bar length and time signature are written only when the measure does not copy the
    // bar. A 4/4 code (ts44) is left out.
    if (!timeSigCopyBar) {
        if (!beamGrouping.isEmpty())
            writer->attribute(QStringLiteral("beam-grouping"), beamGrouping);
        if (!beatGrouping.isEmpty())
            writer->attribute(QStringLiteral("beat-grouping"), beatGrouping);
        writer->intAttribute(QStringLiteral("irregular-bar-length"), irregularLength, 0);
        if (timeSigCode != TTimeSigClass::ts44)
            writeTimeSigAttributes(writer, timeSigCode);
    }
    if (keySigSymbol->editMode != emNormal)
        keySigSymbol->writeElement(writer);
    for (int i = 0; i < voiceCount(); ++i)
        voiceAt(i)->writeElement(writer, writeBeams);
    // A default-built label supplies the defaults against which each plain label's formatting is
    // compared and omitted.
    const TNotationLabel plain;
    // Above is written before below, and empty lists are skipped. Only the above list names its
    // position, matching readLabels' default of below.
    for (const TNotationLabelList *list : {&labelsAbove, &labelsBelow}) {
        if (list->count() == 0)
            continue;
        writer->startElement(QStringLiteral("labels"));
        if (list == &labelsAbove)
            writer->attribute(QStringLiteral("position"), QStringLiteral("Above"));
        writer->boolAttribute(QStringLiteral("between"), list->between, false);
        for (const TNotationLabel *label : list->labels) {
            writer->startElement(QStringLiteral("label"));
            writer->boolAttribute(QStringLiteral("html"), label->html, false);
            // HTML labels are stored as CDATA with no formatting attributes;
            // TNotationLabel::readElement reads CDATA when html is set.
            if (label->html) {
                writer->cdata(label->text);
            } else {
                if (label->fontFamily != plain.fontFamily)
                    writer->attribute(QStringLiteral("font"), label->fontFamily);
                writer->intAttribute(QStringLiteral("size"), label->size, plain.size);
                if (label->colour != plain.colour)
                    writer->attribute(QStringLiteral("color"), label->colour.name());
                writer->boolAttribute(QStringLiteral("bold"), label->bold, plain.bold);
                writer->boolAttribute(QStringLiteral("italic"), label->italic, plain.italic);
                writer->boolAttribute(QStringLiteral("underline"), label->underline, plain.underline);
                // Left (1) is omitted, as is any flag without a name. When align is absent, the
                // reader keeps the label's constructed alignment.
                const QString align = labelAlignmentText(label->alignment);
                if (!align.isEmpty() && label->alignment != 1)
                    writer->attribute(QStringLiteral("align"), align);
                writer->characters(label->text);
            }
            writer->endElement(true);
        }
        writer->endElement(true);
    }
    writer->endElement(true);
}

// ---- label --------------------------------------------------------------------------------------

QString TNotationLabel::readElement(INotationReader *reader)
{
    // Only html is reset. Absent attributes keep the values the label was constructed with, which
    // are the same defaults the writer compares against.
    html = false;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("html")) {
            html = notationBool(value);
        } else if (name == QLatin1String("font")) {
            fontFamily = value;
        } else if (name == QLatin1String("size")) {
            // Sizes from 1 to 1000 are accepted; the size changes only on success.
            int v = size;
            if (!notationInt(value, v, 1, 1000))
                return measureTr("Invalid measure label size %1").arg(value);
            size = v;
        } else if (name == QLatin1String("color")) {
            // notationColor writes straight into colour, with no temporary copy.
            if (!notationColor(value, colour))
                return measureTr("Unrecognised measure label color %1").arg(value);
        } else if (name == QLatin1String("bold")) {
            bold = notationBool(value);
        } else if (name == QLatin1String("italic")) {
            italic = notationBool(value);
        } else if (name == QLatin1String("underline")) {
            underline = notationBool(value);
        } else if (name == QLatin1String("align")) {
            if (!parseLabelAlignment(value, alignment))
                return measureTr("Unrecognised measure label align %1").arg(value);
        } else {
            return measureTr("Unrecognised measure label attribute name=%1 value=%2").arg(name, value);
        }
    }
    // CDATA or plain element text is chosen to match how the writer stored the label. The result
    // is then translated under the document context.
    const QString raw = html ? reader->readCData() : reader->readElementText();
    text = translateDatabaseText(notationXmlContext, raw);
    return QString();
}

// ---- key signature being edited -----------------------------------------------------------------

QString TNotationKeySig::readElement(INotationReader *reader)
{
    // Accidentals are cleared first because readAccidental adds each one after the existing ones.
    clear();
    QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    QString name;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("acc"))
            return keySigTr("Unexpected measure element name %1").arg(name);
        error = readAccidental(reader);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// edit-mode is the only accepted attribute. It is parsed into a copy, so a bad value leaves
// editMode unchanged.
QString TNotationKeySig::readAttributes(INotationReader *reader)
{
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("edit-mode")) {
            int v = editMode;
            if (!parseEditMode(value, v))
                return keySigTr("Unrecognised key-sig edit-mode %1").arg(value);
            editMode = v;
        } else {
            return keySigTr("Unrecognised key-sig attribute name=%1 value=%2").arg(name, value);
        }
    }
    return QString();
}

// Type, position and highlight are gathered first, then the end tag is consumed, and only then is
// an accidental added. A failure at any step adds nothing. Positions run from -10 to 10 and are
// multiplied by 5; for example, pos 2 gives height 10, which pitchAtHeight turns into a note name
// and octave for the current clef.
QString TNotationKeySig::readAccidental(INotationReader *reader)
{
    int type = acNone;
    int position = 0;
    bool highlight = false;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("acc")) {
            if (!parseAccidentalType(value, type))
                return keySigTr("Unrecognised keysig acc-type %1").arg(value);
        } else if (name == QLatin1String("pos")) {
            if (!notationInt(value, position, -10, 10))
                return keySigTr("Invalid key sig acc position %1").arg(value);
        } else if (name == QLatin1String("highlight")) {
            highlight = notationBool(value);
        } else {
            return keySigTr("Unrecognised key sig acc attribute name=%1 value=%2").arg(name, value);
        }
    }
    // An acc without an acc attribute is rejected, because acNone marks the type as unset.
    if (type == acNone)
        return keySigTr("Missing key sig acc type");
    const QString error = reader->readEndElement(QStringLiteral("acc"));
    if (!error.isEmpty())
        return error;
    // The new accidental is addressed at index accidentalCount(), after those already read.
    TNotationAccidental *a = accidentalAt(accidentalCount());
    a->accidentalType = type;
    int noteName = 0;
    int octave = 0;
    pitchAtHeight(position * 5, clefType, noteName, octave);
    a->noteName = noteName;
    a->octave = octave;
    // Highlighted accidentals get notationRed(); others take the key signature's colour.
    a->colour = highlight ? notationRed() : colour;
    return QString();
}

// edit-mode is always written, unlike most attributes. Each accidental becomes an empty acc
// element.
void TNotationKeySig::writeElement(INotationWriter *writer) const
{
    writer->startElement(QStringLiteral("keySigEdit"));
    writer->attribute(QStringLiteral("edit-mode"), editModeText(editMode));
    for (int i = 0; i < accidentalCount(); ++i) {
        const TNotationAccidental *a = accidental(i);
        writer->emptyElement(QStringLiteral("acc"));
        writer->attribute(QStringLiteral("acc"), accidentalTypeText(a->accidentalType));
        // Staff positions are kept in fifths of a step, positive below the middle line.
        const int position = a->hasNoteName() ? staffPositionOf(a->noteName, a->octave, clefType) / -5 : 0;
        writer->intAttribute(QStringLiteral("pos"), position, 0);
        // Any colour other than black is stored as highlighted, and readAccidental then gives it
        // notationRed().
        writer->boolAttribute(QStringLiteral("highlight"), a->colour != QColor(Qt::black), false);
        writer->endEmptyElement();
    }
    writer->endElement(true);
}
