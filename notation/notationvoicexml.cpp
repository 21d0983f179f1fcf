// The "voice", "event" and "note" elements of the notation file.
#include "notation/notationprompt.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notation/notationxml.h"

#include <QCoreApplication>

using namespace notation;

namespace {

// Messages are translated under the class they belong to, with one helper per context.
QString voiceTr(const char *text)
{
    return QCoreApplication::translate("TNotationVoice", text);
}

QString eventTr(const char *text)
{
    return QCoreApplication::translate("TNotationEvent", text);
}

QString noteTr(const char *text)
{
    return QCoreApplication::translate("TNotationNote", text);
}

// The beam attribute names of one level and side: colour role and style.
QString beamName(int level, int side, bool style)
{
    // Levels are stored from 0 but named from 1: level 0, side 1 with style gives
    // beam-1-right-style.
    return QStringLiteral("beam-%1-%2-%3")
        .arg(level + 1)
        .arg(side == 0 ? QLatin1String("left") : QLatin1String("right"))
        .arg(style ? QLatin1String("style") : QLatin1String("color"));
}

// The prompt is the one event made with the grey marker.
bool isPromptEvent(const TNotationEvent &e)
{
    // An invalid colour never counts as the prompt.
    return e.eventColour.isValid() && e.eventColour.rgba() == TNotationPrompt::promptGrey().rgba();
}

} // namespace

// ---- voice --------------------------------------------------------------------------------------

QString TNotationVoice::readElement(INotationReader *reader, TNotationScore *score)
{
    // Attributes come first, so a midiplay attribute has already built the events before any event
    // element is read.
    QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    QString name;
    int i = 0;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("event"))
            return voiceTr("Unexpected voice element name %1").arg(name);
        // Event element i overlays event i built from the play string; only elements beyond those
        // append new events.
        TNotationEvent *e = i < eventCount() ? event(i) : nullptr;
        if (!e) {
            e = new TNotationEvent;
            addEvent(e);
        }
        error = e->readElement(reader, score);
        if (i > 0) {
            // Full beams were saved without their partners: the neighbours are.
            TNotationEvent *before = event(i - 1);
            // On each level, the previous event's right full beam is linked to this event and this
            // event's left full beam to the previous one.
            for (int level = 0; level < 3; ++level) {
                if (before->beams[1][level].style == bsFull)
                    before->beams[1][level].other = e;
                if (e->beams[0][level].style == bsFull)
                    e->beams[0][level].other = before;
            }
        }
        // The first failing event ends reading, and the events read before it stay in the voice.
        if (!error.isEmpty())
            return error;
        ++i;
    }
    return QString();
}

QString TNotationVoice::readAttributes(INotationReader *reader)
{
    // The play text is kept until every attribute is read, so a stem-dir that comes after it still
    // reaches the events built from it.
    QString playText;
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("midiplay")) {
            playText = value;
        } else if (name == QLatin1String("event-color")) {
            // A bad value ends reading at once, and the attributes before it stay applied.
            if (!notationColor(value, eventColour))
                return voiceTr("Unrecognised voice event-color %1").arg(value);
        } else if (name == QLatin1String("percussive")) {
            percussive = notationBool(value);
        } else if (name == QLatin1String("stem-dir")) {
            // The value is parsed into a copy, so a failed stem-dir leaves the field as it was.
            int v = stemDirection;
            if (!parseStemDirection(value, v))
                return voiceTr("Unrecognised voice stem-dir %1").arg(value);
            stemDirection = v;
        } else {
            return voiceTr("Unrecognised voice attribute name=%1 value=%2").arg(name, value);
        }
    }
    // An empty or absent midiplay builds nothing and leaves the events to the event elements.
    if (!playText.isEmpty())
        addPlayString(playText, stemDirection);
    return QString();
}

bool TNotationVoice::fitsPlayString() const
{
    // remaining is what is left of the open tuplet group's notated span; 0 means no group is open.
    int remaining = 0;
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        const int position = e->tupletPosition;
        // A plain event, a one-event group or a new Start breaks a group that is still open.
        if (remaining > 0 && (position == gpNone || position == gpOnly || position == gpStart))
            return false;
        if (position == gpNone)
            continue;
        // A one-event group (gpOnly) never fits a play string.
        if (position == gpOnly)
            return false;
        // Start opens the group with its notated span, and each member then subtracts its own
        // length; overshooting fails. A span of 480 closes at 0 after three members of 160, while
        // 240, 240 and 160 fail at the third.
        if (position == gpStart)
            remaining = e->tupletNotatedTicks();
        remaining -= e->length(false);
        if (remaining < 0)
            return false;
    }
    // A group still open at the end of the voice does not fit.
    return remaining == 0;
}

void TNotationVoice::writeElement(INotationWriter *writer, bool writeBeams) const
{
    // When a play string holds the rhythm, events are written only for beams or non-default
    // settings. Otherwise they carry the rhythm and are always written.
    const bool fits = fitsPlayString();
    bool writeEvents = !fits || writeBeams;
    for (int i = 0; i < eventCount() && !writeEvents; ++i)
        writeEvents = event(i)->needsSaving();
    writer->startElement(QStringLiteral("voice"));
    if (fits) {
        // An empty play string writes no midiplay attribute.
        const QString text = playString();
        if (!text.isEmpty())
            writer->attribute(QStringLiteral("midiplay"), text);
    }
    // Attributes at their defaults (black, not percussive, either stem) are left out; the reader's
    // defaults are these same values.
    if (eventColour != QColor(Qt::black))
        writer->attribute(QStringLiteral("event-color"), eventColour.name());
    writer->boolAttribute(QStringLiteral("percussive"), percussive, false);
    if (stemDirection != sdEither)
        writer->attribute(QStringLiteral("stem-dir"), stemDirectionText(stemDirection));
    if (writeEvents)
        for (int i = 0; i < eventCount(); ++i)
            event(i)->writeElement(writer, writeBeams, !fits);
    writer->endElement(true);
}

// ---- event --------------------------------------------------------------------------------------

bool TNotationEvent::needsSaving() const
{
    // Any setting away from its default, on the event or on any of its notes, means the event has
    // to be written.
    if (!isTransparent(backgroundColour) || normalColour != QColor(Qt::black) || highlighted || !editable
        || minWidthLeft != 0 || minWidthRight != 0 || offsetXSpecial != 0)
        return true;
    for (int i = 0; i < notes.count(); ++i)
        if (notes.note(i)->needsSaving())
            return true;
    return false;
}

QString TNotationEvent::readElement(INotationReader *reader, TNotationScore *score)
{
    QString error = readAttributes(reader, score);
    if (!error.isEmpty())
        return error;
    QString name;
    int i = 0;
    while (reader->readNextStartElement(name)) {
        if (name != QLatin1String("note"))
            return eventTr("Unexpected event element name %1").arg(name);
        // Missing notes are added as C in octave 5, the octave the writer omits as its default.
        // Element i overlays note i, so notes built from the play string keep their pitch unless
        // the element gives one.
        if (i >= notes.count())
            notes.addNote(TNoteNameClass::nnC, 5, false);
        error = notes.noteAt(i)->readElement(reader);
        if (!error.isEmpty())
            return error;
        ++i;
    }
    return QString();
}

QString TNotationEvent::readAttributes(INotationReader *reader, TNotationScore *score)
{
    // This is decided once, from the event's colour before its attributes are read, and it widens
    // the range of accepted durations.
    const bool prompt = isPromptEvent(*this);
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        // The value is parsed into a copy within minimum ... maximum inclusive, so a rejected
        // value leaves field unchanged. It returns the message on failure, else an empty string.
        auto readInt = [&](qint32 &field, int minimum, int maximum, const QString &message) {
            int v = field;
            if (!notationInt(value, v, minimum, maximum))
                return message;
            field = v;
            return QString();
        };
        QString error;
        if (name == QLatin1String("duration")) {
            // The model's note value codes; the prompt also shows its markers (-8 ... -1).
            int v = duration;
            // A prompt also accepts the marker values -8 ... -1, which skip the note value check.
            // Every other value must be a note value code within 0 ... 32.
            const bool ok = notationInt(value, v, prompt ? -8 : 0, 32) && (v < 0 || isNoteValueCode(v));
            if (!ok)
                error = prompt ? eventTr("Unexpected prompt duration %1").arg(value)
                               : eventTr("Unexpected event duration %1").arg(value);
            else
                duration = v;
        } else if (name == QLatin1String("dot-count")) {
            error = readInt(dotCount, 0, 3, eventTr("Unexpected event dot-count %1").arg(value));
        } else if (name == QLatin1String("rest")) {
            rest = notationBool(value);
        } else if (name == QLatin1String("tuplet-base")) {
            int v = tupletBase;
            if (!notationInt(value, v, 0, 32) || !isNoteValueCode(v))
                error = eventTr("Unexpected event tuplet-base %1").arg(value);
            else
                tupletBase = v;
        } else if (name == QLatin1String("tuplet-left")) {
            error = readInt(tupletLeft, 2, 16, eventTr("Unexpected event tuplet-left %1").arg(value));
        } else if (name == QLatin1String("tuplet-right")) {
            error = readInt(tupletRight, 2, 16, eventTr("Unexpected event tuplet-right %1").arg(value));
        } else if (name == QLatin1String("tuplet-position")) {
            int v = tupletPosition;
            if (!parseGroupPosition(value, v))
                error = eventTr("Unrecognised event tuplet-position %1").arg(value);
            else
                tupletPosition = v;
        } else if (name == QLatin1String("background-color")) {
            if (!notationColor(value, backgroundColour))
                error = eventTr("Unrecognised event background-color %1").arg(value);
        } else if (name == QLatin1String("normal-color")) {
            // The shown colour follows the normal one only while the event is not highlighted, so
            // a highlight read earlier keeps its colour.
            if (!notationColor(value, normalColour))
                error = eventTr("Unrecognised event normal-color %1").arg(value);
            else if (!highlighted)
                colour = normalColour;
        } else if (name == QLatin1String("highlighted")) {
            // Only a true value acts, and only with a score. The score toggles the highlight so
            // that it tracks it, choosing the foreground by the mouse mode it loaded. The
            // !highlighted guard stops a second toggle from turning it off.
            if (notationBool(value) && score && !highlighted)
                score->toggleHighlight(this, score->loadedMouseMode == mmHighlightEventFG);
        } else if (name == QLatin1String("editable")) {
            editable = notationBool(value);
        } else if (name == QLatin1String("min-width-left")) {
            error = readInt(minWidthLeft, -notationMaxSpacing, notationMaxSpacing,
                            eventTr("Unexpected event min-width-left %1").arg(value));
        } else if (name == QLatin1String("min-width-right")) {
            error = readInt(minWidthRight, -notationMaxSpacing, notationMaxSpacing,
                            eventTr("Unexpected event min-width-right %1").arg(value));
        } else if (name == QLatin1String("offset-x-special")) {
            error = readInt(offsetXSpecial, -notationMaxSpacing, notationMaxSpacing,
                            eventTr("Unexpected event offset-x-special %1").arg(value));
        } else {
            // Any other name is tried against every beam attribute: 3 levels, 2 sides, colour and
            // style, twelve names in all.
            bool matched = false;
            for (int level = 0; level < 3 && !matched; ++level)
                for (int side = 0; side < 2 && !matched; ++side)
                    for (int style = 0; style < 2 && !matched; ++style) {
                        if (name != beamName(level, side, style))
                            continue;
                        matched = true;
                        // The current value is the fallback, so a failed parse leaves the beam
                        // entry as it was and reports the name and value.
                        int v = style ? beams[side][level].style : beams[side][level].colour;
                        if (!(style ? parseBeamStyle(value, v) : parseBeamColour(value, v)))
                            error = eventTr("Unrecognised event %1 %2").arg(name, value);
                        else if (style)
                            beams[side][level].style = v;
                        else
                            beams[side][level].colour = v;
                    }
            if (!matched)
                error = eventTr("Unrecognised event attribute name=%1 value=%2").arg(name, value);
        }
        // The first bad attribute ends reading, and those before it stay applied.
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

void TNotationEvent::writeElement(INotationWriter *writer, bool writeBeams, bool writeRhythm) const
{
    writer->startElement(QStringLiteral("event"));
    // The rhythm is written only when the voice's play string cannot hold it, and the tuplet
    // fields only for events in a tuplet.
    if (writeRhythm) {
        writer->intAttribute(QStringLiteral("duration"), duration, 0);
        writer->intAttribute(QStringLiteral("dot-count"), dotCount, 0);
        writer->boolAttribute(QStringLiteral("rest"), rest, false);
        if (hasTuplet()) {
            writer->intAttribute(QStringLiteral("tuplet-base"), tupletBase, 0);
            writer->intAttribute(QStringLiteral("tuplet-left"), tupletLeft, 0);
            writer->intAttribute(QStringLiteral("tuplet-right"), tupletRight, 0);
            writer->attribute(QStringLiteral("tuplet-position"), groupPositionText(tupletPosition));
        }
    }
    if (!isTransparent(backgroundColour))
        writer->attribute(QStringLiteral("background-color"), backgroundColour.name());
    if (normalColour != QColor(Qt::black))
        writer->attribute(QStringLiteral("normal-color"), normalColour.name());
    writer->boolAttribute(QStringLiteral("highlighted"), highlighted, false);
    writer->boolAttribute(QStringLiteral("editable"), editable, true);
    writer->intAttribute(QStringLiteral("min-width-left"), minWidthLeft, 0);
    writer->intAttribute(QStringLiteral("min-width-right"), minWidthRight, 0);
    writer->intAttribute(QStringLiteral("offset-x-special"), offsetXSpecial, 0);
    // Only beam colour and style are saved, each only when not at its default. The partner event
    // is not saved; the reader links full beams to the neighbouring events.
    if (writeBeams)
        for (int level = 0; level < 3; ++level)
            for (int side = 0; side < 2; ++side) {
                const TNotationBeamEntry &b = beams[side][level];
                if (b.colour != bcNormal)
                    writer->attribute(beamName(level, side, false), beamColourText(b.colour));
                if (b.style != bsNone)
                    writer->attribute(beamName(level, side, true), beamStyleText(b.style));
            }
    // Notes go out when the rhythm does, since they then carry the pitch, or when any note has a
    // non-default look. Every note is then written, because the reader matches note elements to
    // notes by position.
    bool writeNotes = writeRhythm;
    for (int i = 0; i < notes.count() && !writeNotes; ++i)
        writeNotes = notes.note(i)->needsSaving();
    if (writeNotes)
        for (int i = 0; i < notes.count(); ++i)
            notes.note(i)->writeElement(writer, writeRhythm);
    writer->endElement(true);
}

// ---- note ---------------------------------------------------------------------------------------

bool TNotationNote::needsSaving() const
{
    // A note needs writing for its look only when a colour or the highlight differs from the
    // default.
    return !isTransparent(backgroundColour) || normalColour != QColor(Qt::black) || highlighted;
}

QString TNotationNote::readElement(INotationReader *reader)
{
    const QString error = readAttributes(reader);
    if (!error.isEmpty())
        return error;
    // Content inside a note would put the reader out of step with the document.
    return reader->readEndElement(QStringLiteral("note"));
}

QString TNotationNote::readAttributes(INotationReader *reader)
{
    QString name;
    QString value;
    for (int i = 0; i < reader->attributeCount(); ++i) {
        reader->attribute(i, name, value);
        if (name == QLatin1String("background-color")) {
            if (!notationColor(value, backgroundColour))
                return noteTr("Unrecognised note background-color %1").arg(value);
        } else if (name == QLatin1String("normal-color")) {
            if (!notationColor(value, normalColour))
                return noteTr("Unrecognised note normal-color %1").arg(value);
            // As with events, a highlighted note keeps its shown colour.
            if (!highlighted)
                colour = normalColour;
        } else if (name == QLatin1String("note-name")) {
            // Name and octave are parsed into copies, so a bad value leaves the note unchanged;
            // octaves run 1 ... 9.
            TNoteName n = TNoteNameClass::nnNone;
            if (!noteNameFromText(value, n))
                return noteTr("Unrecognised note-name %1").arg(value);
            noteName = n;
        } else if (name == QLatin1String("octave")) {
            int v = octave;
            if (!notationInt(value, v, 1, 9))
                return noteTr("Unexpected octave %1").arg(value);
            octave = v;
        } else if (name == QLatin1String("editable")) {
            editable = notationBool(value);
        } else if (name == QLatin1String("tied")) {
            // The file holds only tied or not: the writer saves any non-zero tie kind as tied, and
            // it is read back as 1.
            tieKind = notationBool(value) ? 1 : 0;
        } else {
            return noteTr("Unrecognised note attribute name=%1 value=%2").arg(name, value);
        }
    }
    return QString();
}

void TNotationNote::writeElement(INotationWriter *writer, bool writePitch) const
{
    writer->startElement(QStringLiteral("note"));
    if (!isTransparent(backgroundColour))
        writer->attribute(QStringLiteral("background-color"), backgroundColour.name());
    if (normalColour != QColor(Qt::black))
        writer->attribute(QStringLiteral("normal-color"), normalColour.name());
    // The pitch is written only with the rhythm and only for a named note; octave 5 is omitted,
    // which is the octave the event reader gives added notes.
    if (writePitch && noteName != notationNoNoteName) {
        writer->attribute(QStringLiteral("note-name"), noteNameText(TNoteName(noteName), false));
        writer->intAttribute(QStringLiteral("octave"), octave, 5);
    }
    writer->boolAttribute(QStringLiteral("editable"), editable, true);
    writer->boolAttribute(QStringLiteral("tied"), tieKind != 0, false);
    writer->endElement(false);
}
