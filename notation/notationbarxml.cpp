// The "bar" and "chord" elements of the notation file.
#include "notation/notationbar.h"
#include "notation/notationxml.h"

#include "theory/musichelpers.h"
#include "theory/timesig.h"

#include <QCoreApplication>

#include <limits>

using namespace notation;

namespace {

QString barTr(const char *text)
{
    return QCoreApplication::translate("TNotationBar", text);
}

// Both helpers put their messages under the class name of the object that reports them, so the
// bar's and the chord's error texts are translated in separate contexts.
QString chordTr(const char *text)
{
    return QCoreApplication::translate("TNotationBarChord", text);
}

// A version-1 beam grouping counted in beat units of the older size.
void scaleOlderGrouping(QString &grouping, int timeSigCode)
{
    // A bar with no time signature is treated as 4/4 here, as effectiveTimeSigCode does. For
    // example, 2/2 has unit 2 and gives factor 4, 4/4 gives factor 2, and an eighth-note unit
    // gives factor 1.
    const int unit = timeSigUnit(timeSigCode == TTimeSigClass::tsNone ? int(TTimeSigClass::ts44) : timeSigCode);
    const int factor = unit == 2 ? 4 : (unit == 4 ? 2 : 1);
    QList<int> groups;
    // With factor 1, or a grouping text that does not parse, the text is left exactly as read and
    // no error is reported.
    if (factor == 1 || !parseGrouping(groups, grouping, 0))
        return;
    scaleGrouping(groups, factor);
    grouping = joinGrouping(groups);
}

} // namespace

// ---- bar ----------------------------------------------------------------------------------------

QString TNotationBar::readElement(INotationReader *reader)
{
    // The attributes are read before any child element, so a bad attribute stops the read before
    // any chord or tempo is added. Attributes applied before the bad one stay set on the bar.
    QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    QString name;
    // Only "tempo" and "chord" children are accepted. Any other name ends the whole bar read with
    // an error.
    while (reader->readNextStartElement(name)) {
        if (name == QLatin1String("tempo")) {
            error = readTempo(reader);
            if (!error.isEmpty())
                return error;
            continue;
        }
        if (name != QLatin1String("chord"))
            return barTr("Unexpected bar element name %1").arg(name);
        // This function owns the new chord until it is appended, so each failure path below
        // deletes it.
        auto *c = new TNotationBarChord;
        error = c->readElement(reader);
        if (!error.isEmpty()) {
            delete c;
            return error;
        }
        // Two chords clash when they share offset, kind (jazz or figured) and row. The values are
        // copied out first because the message needs them after the chord is deleted.
        if (chordIndex(c->barOffset, c->isJazz, c->row) >= 0) {
            const int offset = c->barOffset;
            const int chordRow = c->row;
            const bool jazz = c->isJazz;
            delete c;
            return (jazz ? barTr("Multiple jazz chords at offset %1, row %2")
                         : barTr("Multiple figured chords at offset %1, row %2"))
                .arg(offset)
                .arg(chordRow);
        }
        // A chord is appended in file order; only the duplicate check above runs on it.
        chords->append(c);
    }
    return QString();
}

QString TNotationBar::readTempo(INotationReader *reader)
{
    // A missing offset means the start of the bar. Quarter stays 0 until a valid "per-minute" is
    // read, which is how its absence is detected below.
    int offset = 0;
    double quarter = 0;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("offset")) {
            if (!notationInt(value, offset, 0, notationMaxBarTicks))
                return barTr("Unexpected tempo offset %1").arg(value);
        } else if (name == QLatin1String("per-minute")) {
            bool ok = false;
            quarter = value.toDouble(&ok);
            // The range test is written negated so that a NaN value, which fails every comparison,
            // is also rejected.
            if (!ok || !(quarter >= notationMinQuarterTempo && quarter <= notationMaxQuarterTempo))
                return barTr("Unexpected tempo per-minute %1").arg(value);
        } else {
            return barTr("Unrecognised tempo attribute name=%1 value=%2").arg(name, value);
        }
    }
    if (quarter <= 0)
        return barTr("Missing tempo per-minute");
    // A second tempo at the same offset is an error here, although setTempo on its own would
    // replace the first one.
    for (const TNotationTempo &t : tempos)
        if (t.offset == offset)
            return barTr("Multiple tempos at offset %1").arg(offset);
    setTempo(offset, quarter);
    // A tempo element must be empty; its end tag has to follow at once.
    return reader->readEndElement(QStringLiteral("tempo"));
}

QString TNotationBar::readAttributes(INotationReader *reader)
{
    // Zero stands for "not given" for both meter numbers; all three values are resolved together
    // by readTimeSig after the loop.
    int meterCount = 0;
    int meterUnit = 0;
    QString typeText;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("background-color")) {
            if (!notationColor(value, backgroundColour))
                return barTr("Unrecognised bar background-color %1").arg(value);
        } else if (name == QLatin1String("time-sig-copy-prev")) {
            timeSigCopyPrev = notationBool(value);
        } else if (name == QLatin1String("beam-grouping") || name == QLatin1String("beam-groups")) {
            beamGrouping = value;
        } else if (name == QLatin1String("beat-grouping") || name == QLatin1String("beat-groups")) {
            beatGrouping = value;
        } else if (name == QLatin1String("time-sig-type")) {
            typeText = value;
        } else if (name == QLatin1String("irregular-bar-length")) {
            // The field is only overwritten once the value has passed the range check, so a failed
            // read leaves the earlier length in place.
            int v = irregularLength;
            if (!notationInt(value, v, 0, notationMaxBarTicks))
                return barTr("Unexpected bar irregular-bar-length %1").arg(value);
            irregularLength = v;
        } else if (name == QLatin1String("meter-count")) {
            if (!notationInt(value, meterCount, 0, notationMaxMeterNumber))
                return barTr("Unexpected bar meter-count %1").arg(value);
        } else if (name == QLatin1String("meter-unit")) {
            if (!notationInt(value, meterUnit, 0, notationMaxMeterNumber))
                return barTr("Unexpected bar meter-unit %1").arg(value);
        } else if (name == QLatin1String("bar-line-type")) {
            int v = barLineType;
            if (!parseBarLineType(value, v))
                return barTr("Unrecognised bar bar-line-type %1").arg(value);
            barLineType = v;
        } else {
            return barTr("Unrecognised bar attribute name=%1 value=%2").arg(name, value);
        }
    }
    // The time signature is resolved only after all attributes are read, because meter count,
    // meter unit and type may come in any order.
    int code = timeSigCode;
    bool badType = false;
    if (!readTimeSig(meterCount, meterUnit, typeText, code, badType)) {
        if (badType)
            return barTr("Unrecognised bar time-sig-type %1").arg(typeText);
        // On bad meter values the bar is left with no time signature, so effectiveTimeSigCode
        // falls back to its 4/4 default.
        timeSigCode = TTimeSigClass::tsNone;
        return barTr("Unrecognised bar meter values %1 and %2").arg(meterCount).arg(meterUnit);
    }
    timeSigCode = code;
    // Scaling has to follow the time signature, since the factor depends on the beat unit just
    // resolved.
    if (reader->version == 1 && !beamGrouping.isEmpty())
        scaleOlderGrouping(beamGrouping, timeSigCode);
    return QString();
}

void TNotationBar::writeElement(INotationWriter *writer, int barIndex, bool automaticBarLines) const
{
    writer->startElement(QStringLiteral("bar"));
    // A transparent background is the unset case and is not written.
    if (!isTransparent(backgroundColour))
        writer->attribute(QStringLiteral("background-color"), backgroundColour.name());
    writer->boolAttribute(QStringLiteral("time-sig-copy-prev"), timeSigCopyPrev, true);
    // The first bar has no earlier bar to copy from, so it always writes its groupings and time
    // signature. A later bar writes them only when it does not copy the previous bar.
    if (barIndex == 0 || !timeSigCopyPrev) {
        if (!beamGrouping.isEmpty())
            writer->attribute(QStringLiteral("beam-grouping"), beamGrouping);
        if (!beatGrouping.isEmpty())
            writer->attribute(QStringLiteral("beat-grouping"), beatGrouping);
        // 4/4 is left out because a bar starts with ts44 and reads back as 4/4 when no meter
        // attributes are given.
        if (timeSigCode != TTimeSigClass::ts44)
            writeTimeSigAttributes(writer, timeSigCode);
    }
    writer->intAttribute(QStringLiteral("irregular-bar-length"), irregularLength, 0);
    // With automatic bar lines the type is not stored at all, and a single bar line is never
    // written.
    if (!automaticBarLines && barLineType != blSingle)
        writer->attribute(QStringLiteral("bar-line-type"), barLineTypeText(barLineType));
    // Chords with number 0 are unset (isSet is false) and are not saved.
    for (int i = 0; i < chordCount(); ++i)
        if (chord(i)->chordNumber > 0)
            chord(i)->writeElement(writer);
    // Only a score with tempo changes writes them: every other file stays as older readers know it.
    for (const TNotationTempo &t : tempos) {
        writer->startElement(QStringLiteral("tempo"));
        writer->intAttribute(QStringLiteral("offset"), t.offset, 0);
        // Ten significant digits keep fractional tempos without writing a long binary tail.
        writer->attribute(QStringLiteral("per-minute"), QString::number(t.quarterTempo, 'g', 10));
        writer->endElement(false);
    }
    writer->endElement(true);
}

// ---- bar chord ----------------------------------------------------------------------------------

QString TNotationBarChord::readElement(INotationReader *reader)
{
    const QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    // Content inside a chord would put the reader out of step with the document.
    return reader->readEndElement(QStringLiteral("chord"));
}

QString TNotationBarChord::readAttributes(INotationReader *reader)
{
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        // The lambda validates the current attribute value into a temporary and writes the field
        // only on success. It returns an empty string when the value is accepted and a translated
        // message holding the value otherwise.
        auto readInt = [&](qint32 &field, int minimum, int maximum, const char *message) {
            int v = field;
            if (!notationInt(value, v, minimum, maximum))
                return chordTr(message).arg(value);
            field = v;
            return QString();
        };
        QString error;
        // Jazz fields are accepted even when is-jazz comes later or is false, so the attributes
        // may appear in any order.
        if (name == QLatin1String("bar-offset"))
            error = readInt(barOffset, 0, notationMaxBarTicks, "Unexpected chord bar offset %1");
        else if (name == QLatin1String("chord-num"))
            error = readInt(chordNumber, 0, std::numeric_limits<int>::max(), "Unexpected chord number %1");
        else if (name == QLatin1String("is-jazz"))
            isJazz = notationBool(value);
        else if (name == QLatin1String("row"))
            error = readInt(row, 0, notationMaxChordRow, "Unexpected chord row %1");
        else if (name == QLatin1String("jazz-root-degree"))
            error = readInt(jazzRootDegree, 0, 7, "Unexpected jazz root degree %1");
        else if (name == QLatin1String("jazz-root-acc"))
            error = readInt(jazzRootAccidental, -2, 2, "Unexpected jazz root acc %1");
        else if (name == QLatin1String("jazz-slash-degree"))
            error = readInt(jazzSlashDegree, 0, 7, "Unexpected jazz slash degree %1");
        else if (name == QLatin1String("jazz-slash-acc"))
            error = readInt(jazzSlashAccidental, -2, 2, "Unexpected jazz slash acc %1");
        else
            error = chordTr("Unrecognised chord attribute name=%1 value=%2").arg(name, value);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

void TNotationBarChord::writeElement(INotationWriter *writer) const
{
    writer->startElement(QStringLiteral("chord"));
    writer->intAttribute(QStringLiteral("bar-offset"), barOffset, 0);
    writer->intAttribute(QStringLiteral("chord-num"), chordNumber, 0);
    writer->boolAttribute(QStringLiteral("is-jazz"), isJazz, false);
    writer->intAttribute(QStringLiteral("row"), row, 0);
    // Figured chords omit the jazz fields. On reading they keep the field defaults (root degree 1,
    // the rest 0), which are the same defaults passed here.
    if (isJazz) {
        writer->intAttribute(QStringLiteral("jazz-root-degree"), jazzRootDegree, 1);
        writer->intAttribute(QStringLiteral("jazz-root-acc"), jazzRootAccidental, 0);
        writer->intAttribute(QStringLiteral("jazz-slash-degree"), jazzSlashDegree, 0);
        writer->intAttribute(QStringLiteral("jazz-slash-acc"), jazzSlashAccidental, 0);
    }
    writer->endElement(false);
}
