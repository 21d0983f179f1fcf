#include "notation/musicxmlwriter.h"

#include "notation/musicxmlreader.h"
#include "notation/notationbar.h"
#include "notation/notationscore.h"
#include "notation/notationtypes.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <climits>
#include <cmath>
#include <memory>

using namespace notation;

namespace {

const char partwiseDoctype[] = "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" "
                               "\"http://www.musicxml.org/dtds/partwise.dtd\">";

QString musicXmlPartId(int index)
{
    return QStringLiteral("P%1").arg(index + 1);
}

QString musicXmlInstrumentId(int index)
{
    return QStringLiteral("P%1-I1").arg(index + 1);
}

// Minor keys are written as minor: a key element says "major" or "minor" beside its fifths, and a minor
// piece written with "major" names its relative major to every reader of the file.
bool isMinorKeyTonality(int tonality)
{
    return tonality == TTonalityClass::tonHarmonicMinor || tonality == TTonalityClass::tonMelodicMinor ||
           tonality == TTonalityClass::tonMinorPentatonic;
}

// A part that ever uses the percussion clef needs a score-instrument: its unpitched notes name the
// instrument by id, and an id that no score-instrument declares makes the document invalid.
bool partHasPercussion(const TNotationPart *part)
{
    if (part->clefType == TClefTypeClass::ctPercussion)
        return true;
    for (int i = 0; i < part->measureCount(); ++i)
        if (part->measureAt(i)->clefType == TClefTypeClass::ctPercussion)
            return true;
    return false;
}

bool isTiedNote(const TNotationNote *note)
{
    return note->tieKind == 1 || note->tieKind == 2;
}

// The MusicXML accidental of a model accidental type (the 2.0 vocabulary has no "double-flat").
QString musicXmlAccidental(int type)
{
    switch (type) {
    case acDoubleFlat:
        return QStringLiteral("flat-flat");
    case acFlat:
        return QStringLiteral("flat");
    case acNatural:
        return QStringLiteral("natural");
    case acSharp:
        return QStringLiteral("sharp");
    case acDoubleSharp:
        return QStringLiteral("double-sharp");
    default:
        return QString();
    }
}

// The beam text of one level from the event's left and right beam styles.
QString musicXmlBeamText(const TNotationEvent *event, int level)
{
    const int left = event->beams[0][level].style;
    const int right = event->beams[1][level].style;
    if (right == bsBroken)
        return QStringLiteral("forward hook");
    if (left == bsBroken)
        return QStringLiteral("backward hook");
    if (left == bsFull && right == bsFull)
        return QStringLiteral("continue");
    if (right == bsFull)
        return QStringLiteral("begin");
    if (left == bsFull)
        return QStringLiteral("end");
    return QString();
}

} // namespace

QString notation::musicXmlTypeText(int value)
{
    switch (value) {
    case 5:
        return QStringLiteral("breve");
    case 1:
        return QStringLiteral("whole");
    case 2:
        return QStringLiteral("half");
    case 4:
        return QStringLiteral("quarter");
    case 8:
        return QStringLiteral("eighth");
    case 16:
        return QStringLiteral("16th");
    case 32:
        return QStringLiteral("32nd");
    case 64:
        return QStringLiteral("64th");
    default:
        return QString();
    }
}

TMusicXmlWriter::TMusicXmlWriter(QIODevice *device)
    : TNotationXmlWriter(device)
{
}

TMusicXmlWriter::~TMusicXmlWriter() = default;

bool TMusicXmlWriter::write(const TNotationScore *score, const TNotationScore *shown)
{
    m_score = score;
    m_shown = shown ? shown : score;
    startDocument(QLatin1String(partwiseDoctype), true);
    startElement(QStringLiteral("score-partwise"));
    attribute(QStringLiteral("version"), QStringLiteral("2.0"));
    startElement(QStringLiteral("part-list"));
    if (score->partCount() == 0) {
        // The document type needs a part even when the score has none: an empty part-list is invalid.
        startElement(QStringLiteral("score-part"));
        attribute(QStringLiteral("id"), musicXmlPartId(0));
        textElement(QStringLiteral("part-name"), QString());
        endElement(true);
    }
    for (int i = 0; i < score->partCount(); ++i)
        writeScorePart(score->part(i), i);
    endElement(true);
    if (score->partCount() == 0) {
        startElement(QStringLiteral("part"));
        attribute(QStringLiteral("id"), musicXmlPartId(0));
        emptyElement(QStringLiteral("measure"));
        attribute(QStringLiteral("number"), QStringLiteral("1"));
        endElement(true);
    }
    for (int i = 0; i < score->partCount(); ++i)
        writePart(score->part(i), i);
    endElement(true);
    endDocument();
    m_score = nullptr;
    m_shown = nullptr;
    m_part = nullptr;
    return !hasError();
}

const TNotationEvent *TMusicXmlWriter::shownEvent(int partIndex, int voiceIndex, int eventIndex,
                                                 const TNotationEvent *event) const
{
    if (m_shown == m_score)
        return event;
    const TNotationPart *part = m_shown->partOrNull(partIndex);
    const TNotationMeasure *measure = part ? part->measureOrNull(m_measureIndex) : nullptr;
    const TNotationVoice *voice = measure ? measure->voiceOrNull(voiceIndex) : nullptr;
    const TNotationEvent *shown = voice && eventIndex < voice->eventCount() ? voice->event(eventIndex) : nullptr;
    if (!shown || shown->duration != event->duration || shown->noteCount() != event->noteCount())
        return event;
    return shown;
}

void TMusicXmlWriter::writeScorePart(const TNotationPart *part, int index)
{
    startElement(QStringLiteral("score-part"));
    attribute(QStringLiteral("id"), musicXmlPartId(index));
    textElement(QStringLiteral("part-name"), part->partName);
    const bool percussion = partHasPercussion(part);
    if (part->instrumentNumber > 0 || part->playInstrument > 0 || percussion) {
        const TInstrumentData &catalogue = TInstrumentData::instance();
        const TInstrument *instrument = catalogue.instruments.findInstrument(part->instrumentNumber);
        const TMidiInstrument *midi = TMidiInstrument::find(TMidiInstrument::list(), part->playInstrument);
        QString name;
        if (instrument)
            name = instrument->keyPrefixedName(instrument->findKeyRange(part->instrumentKeyRangeNumber));
        else if (midi)
            name = midi->name;
        if (name.isEmpty())
            name = QStringLiteral("unknown");
        startElement(QStringLiteral("score-instrument"));
        attribute(QStringLiteral("id"), musicXmlInstrumentId(index));
        textElement(QStringLiteral("instrument-name"), name);
        endElement(true);
        if (midi) {
            startElement(QStringLiteral("midi-instrument"));
            attribute(QStringLiteral("id"), musicXmlInstrumentId(index));
            // Channels and programs outside MIDI's ranges are left out: the schema refuses them.
            if (part->playChannel > 0 && part->playChannel <= 16)
                textElement(QStringLiteral("midi-channel"), QString::number(part->playChannel));
            if (part->playInstrument > 0 && part->playInstrument <= 128)
                textElement(QStringLiteral("midi-program"), QString::number(part->playInstrument));
            endElement(true);
        }
    }
    endElement(true);
}

void TMusicXmlWriter::writePart(const TNotationPart *part, int index)
{
    m_part = part;
    m_partIndex = index;
    startElement(QStringLiteral("part"));
    attribute(QStringLiteral("id"), musicXmlPartId(index));
    if (part->measureCount() == 0) {
        emptyElement(QStringLiteral("measure"));
        attribute(QStringLiteral("number"), QStringLiteral("1"));
    }
    for (int i = 0; i < part->measureCount(); ++i)
        writeMeasure(index, part->measureAt(i), i, i > 0 ? part->measureAt(i - 1) : nullptr);
    endElement(true);
}

void TMusicXmlWriter::writeAttributes(const TNotationMeasure *measure, const TNotationMeasure *previous)
{
    const int timeSig = measure->effectiveTimeSigCode();
    // A signature without accidentals is the same whatever kind it is stored with.
    const bool keyChanged = !previous || previous->keyCount != measure->keyCount ||
                            (measure->keyCount > 0 && previous->keyKind != measure->keyKind);
    const bool timeChanged = !previous || previous->effectiveTimeSigCode() != timeSig;
    // The clef the previous measure ends in: its own, or its last change.
    int endClef = previous ? int(previous->clefType) : -1;
    int endShift = previous ? int(previous->clefShift) : 0;
    if (previous && !previous->clefChanges.isEmpty()) {
        endClef = previous->clefChanges.last().clefType;
        endShift = previous->clefChanges.last().clefShift;
    }
    const bool clefChanged = !previous || endClef != measure->clefType || endShift != measure->clefShift;
    // A change of staff lines alone is a change of the staff's look and needs its own attributes.
    const bool linesChanged = !previous || previous->staffLines != measure->staffLines;
    // The octaves the part sounds away from what the clef shows (an instrument written an octave from where
    // it sounds): a transposition, written where it starts and wherever a clef changes it.
    const int octaves = soundingOctaves(measure);
    const bool octavesChanged = previous ? octaves != soundingOctaves(previous) : octaves != 0;
    if (!keyChanged && !timeChanged && !clefChanged && !linesChanged && !octavesChanged)
        return;
    startElement(QStringLiteral("attributes"));
    if (!previous)
        textElement(QStringLiteral("divisions"), QStringLiteral("2400"));
    if (keyChanged) {
        startElement(QStringLiteral("key"));
        textElement(QStringLiteral("fifths"), QString::number(signedKeyCount(measure->keyCount, measure->keyKind)));
        textElement(QStringLiteral("mode"),
                    isMinorKeyTonality(m_score->keyTonality) ? QStringLiteral("minor") : QStringLiteral("major"));
        endElement(true);
    }
    if (timeChanged) {
        startElement(QStringLiteral("time"));
        // Common and cut time are the time element's symbol attribute; there is no element of that name.
        if (timeSig == TTimeSigClass::tsC)
            attribute(QStringLiteral("symbol"), QStringLiteral("common"));
        else if (timeSig == TTimeSigClass::tsCC)
            attribute(QStringLiteral("symbol"), QStringLiteral("cut"));
        textElement(QStringLiteral("beats"), QString::number(timeSigCount(timeSig)));
        textElement(QStringLiteral("beat-type"), QString::number(timeSigUnit(timeSig)));
        endElement(true);
    }
    if (!previous)
        textElement(QStringLiteral("staves"), QStringLiteral("1"));
    if (clefChanged)
        writeClef(measure->clefType, measure->clefShift);
    if (measure->staffLines != 5) {
        startElement(QStringLiteral("staff-details"));
        textElement(QStringLiteral("staff-lines"), QString::number(std::max(0, int(measure->staffLines))));
        endElement(true);
    }
    if (octavesChanged) {
        startElement(QStringLiteral("transpose"));
        textElement(QStringLiteral("diatonic"), QStringLiteral("0"));
        textElement(QStringLiteral("chromatic"), QStringLiteral("0"));
        textElement(QStringLiteral("octave-change"), QString::number(octaves));
        endElement(true);
    }
    endElement(true);
}

void TMusicXmlWriter::writeClef(int clefType, int clefShift)
{
    startElement(QStringLiteral("clef"));
    attribute(QStringLiteral("number"), QStringLiteral("1"));
    {
        QString sign = QStringLiteral("G");
        int line = 2;
        switch (clefType) {
        case TClefTypeClass::ctBass:
            sign = QStringLiteral("F");
            line = 4;
            break;
        case TClefTypeClass::ctAlto:
            sign = QStringLiteral("C");
            line = 3;
            break;
        case TClefTypeClass::ctTenor:
            sign = QStringLiteral("C");
            line = 4;
            break;
        case TClefTypeClass::ctPercussion:
            sign = QStringLiteral("percussion");
            break;
        default:
            break;
        }
        textElement(QStringLiteral("sign"), sign);
        textElement(QStringLiteral("line"), QString::number(line));
        // The octave shift of a clef (the tenor's treble clef with an 8 below) is written: without it a
        // reader takes every note of the staff for an octave higher or lower than it sounds.
        if (clefShift != 0 && clefType != TClefTypeClass::ctPercussion)
            textElement(QStringLiteral("clef-octave-change"), QString::number(clefShift));
    }
    endElement(true);
}

int TMusicXmlWriter::writtenOctaveShift(const TNotationMeasure *measure)
{
    return measure->clefType == TClefTypeClass::ctPercussion ? 0 : int(measure->clefShift);
}

int TMusicXmlWriter::soundingOctaves(const TNotationMeasure *measure) const
{
    if (!m_part || measure->clefType == TClefTypeClass::ctPercussion)
        return 0;
    return m_part->playOctaveShift() - writtenOctaveShift(measure);
}

void TMusicXmlWriter::writeTempo(double quarterTempo, int offset, bool exact)
{
    startElement(QStringLiteral("direction"));
    startElement(QStringLiteral("direction-type"));
    startElement(QStringLiteral("metronome"));
    // Quarter notes, or the shortest longer unit that counts a fast tempo in at most 300 beats a minute (a
    // mark in longs of four whole notes).
    static const struct {
        const char *name;
        int quarters;
    } units[] = {{"quarter", 1}, {"half", 2}, {"whole", 4}, {"breve", 8}, {"long", 16}};
    int unit = 0;
    while (unit + 1 < int(std::size(units)) && std::floor(quarterTempo / units[unit].quarters + 0.5) > 300)
        ++unit;
    textElement(QStringLiteral("beat-unit"), QLatin1String(units[unit].name));
    textElement(QStringLiteral("per-minute"),
                QString::number(std::max(1, int(std::floor(quarterTempo / units[unit].quarters + 0.5)))));
    endElement(true);
    endElement(true);
    // The direction stands at the start of the measure; the offset moves it, and its sound, to the change.
    if (offset > 0) {
        startElement(QStringLiteral("offset"));
        attribute(QStringLiteral("sound"), QStringLiteral("yes"));
        characters(QString::number(offset));
        endElement(true);
    }
    // The metronome mark shows whole numbers; the sound element carries the tempo played, exactly.
    if (exact) {
        emptyElement(QStringLiteral("sound"));
        attribute(QStringLiteral("tempo"), QString::number(quarterTempo, 'g', 10));
    }
    endElement(true);
}

void TMusicXmlWriter::writeMeasure(int partIndex, const TNotationMeasure *measure, int measureIndex,
                                   const TNotationMeasure *previous)
{
    m_measureIndex = measureIndex;
    startElement(QStringLiteral("measure"));
    attribute(QStringLiteral("number"), QString::number(measureIndex + 1));
    const TNotationBar *bar = m_score->barOrNull(measureIndex);
    // A barline at the left stands before everything else of the measure, one at the right after it.
    if (bar)
        writeBarline(*bar, true);
    writeAttributes(measure, previous);
    // The first part carries the score's tempi: the one it starts in, and the changes of each bar, which
    // the first voice writes where they fall.
    m_pendingTempi.clear();
    if (partIndex == 0) {
        if (measureIndex == 0)
            writeOpeningTempo(measure);
        if (bar)
            m_pendingTempi = bar->tempos;
    }
    int running = 0;
    bool written = false;
    for (int v = 0; v < measure->voiceCount(); ++v) {
        writeVoice(partIndex, measure, measure->voiceAt(v), v, running);
        written = written || running > 0;
    }
    // A measure without events shows a whole-bar rest; written as an empty measure, readers would show
    // nothing there. The rest has no type, which MusicXML reads as filling the measure.
    if (!written) {
        writePendingTempi(0, INT_MAX);
        startElement(QStringLiteral("note"));
        emptyElement(QStringLiteral("rest"));
        const int length = measure->irregularLength > 0 ? measure->irregularLength : measure->barLength();
        textElement(QStringLiteral("duration"), QString::number(length));
        textElement(QStringLiteral("voice"), QStringLiteral("1"));
        textElement(QStringLiteral("staff"), QStringLiteral("1"));
        endElement(true);
        running = length;
    }
    writeClefChanges(measure, running);
    if (bar)
        writeBarline(*bar, false);
    endElement(true);
}

void TMusicXmlWriter::writeClefChanges(const TNotationMeasure *measure, int cursor)
{
    // Each change stands where it falls: the cursor goes back to it from the end of the last voice. A
    // forward without a voice only moves the cursor, as long as no voice ends where it starts, so a change
    // beyond the cursor is reached from the measure's start.
    for (const TNotationClefChange &change : measure->clefChanges) {
        if (change.offset < cursor) {
            startElement(QStringLiteral("backup"));
            textElement(QStringLiteral("duration"), QString::number(cursor - change.offset));
            endElement(true);
        } else if (change.offset > cursor) {
            if (cursor > 0) {
                startElement(QStringLiteral("backup"));
                textElement(QStringLiteral("duration"), QString::number(cursor));
                endElement(true);
            }
            startElement(QStringLiteral("forward"));
            textElement(QStringLiteral("duration"), QString::number(change.offset));
            endElement(true);
        }
        cursor = change.offset;
        startElement(QStringLiteral("attributes"));
        writeClef(change.clefType, change.clefShift);
        endElement(true);
    }
}

void TMusicXmlWriter::writeBarline(const TNotationBar &bar, bool left)
{
    const bool repeat = left ? bar.repeatLeft : bar.repeatRight;
    const bool ending = left ? bar.endingStarts : bar.endingStops;
    if (!repeat && !ending)
        return;
    startElement(QStringLiteral("barline"));
    attribute(QStringLiteral("location"), left ? QStringLiteral("left") : QStringLiteral("right"));
    if (repeat)
        textElement(QStringLiteral("bar-style"), left ? QStringLiteral("heavy-light") : QStringLiteral("light-heavy"));
    if (ending) {
        // The numbers as the format knows them ("1", "1, 2"); anything else is an ending of unknown numbers.
        static const QRegularExpression numbers(QStringLiteral("^[1-9][0-9]*(, ?[1-9][0-9]*)*$"));
        const QString number = left ? bar.endingStartNumber : bar.endingStopNumber;
        emptyElement(QStringLiteral("ending"));
        attribute(QStringLiteral("number"), numbers.match(number).hasMatch() ? number : QString());
        attribute(QStringLiteral("type"), left ? QStringLiteral("start")
                                               : (bar.endingOpen ? QStringLiteral("discontinue") : QStringLiteral("stop")));
    }
    if (repeat) {
        emptyElement(QStringLiteral("repeat"));
        attribute(QStringLiteral("direction"), left ? QStringLiteral("forward") : QStringLiteral("backward"));
        if (!left && bar.repeatTimes > 0)
            attribute(QStringLiteral("times"), QString::number(bar.repeatTimes));
    }
    endElement(true);
}

void TMusicXmlWriter::writeOpeningTempo(const TNotationMeasure *measure)
{
    // The default tempo goes unwritten unless later changes need the tempo they change from.
    bool changes = false;
    for (int b = 0; b < m_score->barCount() && !changes; ++b)
        changes = !m_score->barAt(b)->tempos.isEmpty();
    const int playTempo = m_score->playTempo;
    if (playTempo == 0 || (playTempo == 90 && !changes))
        return;
    const TNotationBar *bar = m_score->barOrNull(0);
    const int timeSig = bar ? bar->effectiveTimeSigCode() : measure->effectiveTimeSigCode();
    writeTempo(quarterTempo(playTempo, timeSig), 0, changes);
}

void TMusicXmlWriter::writePendingTempi(int position, int before)
{
    // A direction stands where the cursor is, at an event of the first voice; a change inside the event
    // is moved on from there by an offset.
    while (!m_pendingTempi.isEmpty() && m_pendingTempi.first().offset < before) {
        const TNotationTempo t = m_pendingTempi.takeFirst();
        writeTempo(t.quarterTempo, std::max(0, t.offset - position), true);
    }
}

void TMusicXmlWriter::writeVoice(int partIndex, const TNotationMeasure *measure, const TNotationVoice *voice,
                                 int voiceIndex, int &runningLength)
{
    if (runningLength > 0) {
        startElement(QStringLiteral("backup"));
        textElement(QStringLiteral("duration"), QString::number(runningLength));
        endElement(true);
    }
    runningLength = 0;
    for (int i = 0; i < voice->eventCount(); ++i) {
        if (voiceIndex == 0)
            writePendingTempi(runningLength, runningLength + voice->event(i)->length(true));
        writeEvent(partIndex, measure, voice, i, voiceIndex, runningLength);
    }
    if (voiceIndex == 0)
        writePendingTempi(runningLength, INT_MAX);
}

const TNotationEvent *TMusicXmlWriter::previousEvent(const TNotationMeasure *measure, int voiceIndex,
                                                     int eventIndex) const
{
    if (eventIndex > 0)
        return measure->voiceAt(voiceIndex)->event(eventIndex - 1);
    const TNotationMeasure *before = m_part ? m_part->measureOrNull(m_measureIndex - 1) : nullptr;
    const TNotationVoice *voice = before ? before->voiceOrNull(voiceIndex) : nullptr;
    return voice && voice->eventCount() > 0 ? voice->event(voice->eventCount() - 1) : nullptr;
}

void TMusicXmlWriter::writeEvent(int partIndex, const TNotationMeasure *measure, const TNotationVoice *voice,
                                 int eventIndex, int voiceIndex, int &runningLength)
{
    const TNotationEvent *event = voice->event(eventIndex);
    int length = event->length(true);
    // A whole rest alone in its voice fills a bar of any length: written with the whole note's duration a 3/4
    // bar would hold four beats.
    if (event->rest && event->duration == 1 && voice->eventCount() == 1 && !event->hasTuplet())
        length = measure->irregularLength > 0 ? measure->irregularLength : measure->barLength();
    // An event without length (a note value of 0) has no duration a reader could place.
    if (length <= 0)
        return;
    runningLength += length;
    const QString voiceText = QString::number(voiceIndex + 1);
    const QString type = musicXmlTypeText(event->duration);

    if (!event->rest && event->noteCount() == 0) {
        // A spacer: forwards of the value and each of its dots.
        int d = durationTicks(event->duration, 0);
        if (event->hasTuplet())
            d = d * event->tupletRight / event->tupletLeft;
        for (int i = 0; i <= event->dotCount && d > 0; ++i, d /= 2) {
            startElement(QStringLiteral("forward"));
            textElement(QStringLiteral("duration"), QString::number(d));
            textElement(QStringLiteral("voice"), voiceText);
            textElement(QStringLiteral("staff"), QStringLiteral("1"));
            endElement(true);
        }
        return;
    }

    writeGraces(measure, event, voiceText, false);
    if (event->rest) {
        startElement(QStringLiteral("note"));
        emptyElement(QStringLiteral("rest"));
        textElement(QStringLiteral("duration"), QString::number(length));
        textElement(QStringLiteral("voice"), voiceText);
        if (!type.isEmpty())
            textElement(QStringLiteral("type"), type);
        for (int d = 0; d < event->dotCount; ++d)
            emptyElement(QStringLiteral("dot"));
        textElement(QStringLiteral("staff"), QStringLiteral("1"));
        endElement(true);
        writeGraces(measure, event, voiceText, true);
        return;
    }

    const bool percussion = measure->clefType == TClefTypeClass::ctPercussion;
    int stem = event->stemDirection;
    if (stem == sdEither)
        stem = voice->stemDirection;
    const TNotationEvent *before = previousEvent(measure, voiceIndex, eventIndex);
    const TNotationEvent *shown = shownEvent(partIndex, voiceIndex, eventIndex, event);
    // A tuplet without a base of its own counts in the event's own value.
    QString normalType = musicXmlTypeText(event->tupletBase);
    if (normalType.isEmpty())
        normalType = type;
    for (int i = 0; i < event->noteCount(); ++i) {
        const TNotationNote *note = event->note(i);
        bool tieStop = false;
        if (before && !before->rest)
            for (int k = 0; k < before->noteCount() && !tieStop; ++k) {
                const TNotationNote *b = before->note(k);
                tieStop = isTiedNote(b) && b->noteName == note->noteName && b->octave == note->octave;
            }
        const bool tieStart = isTiedNote(note);
        startElement(QStringLiteral("note"));
        if (i > 0)
            emptyElement(QStringLiteral("chord"));
        const TNoteName name = TNoteName(note->noteName);
        const TNoteName natural = naturalNoteName(name);
        const QString step = noteNameText(natural).left(1);
        if (percussion) {
            startElement(QStringLiteral("unpitched"));
            textElement(QStringLiteral("display-step"), step);
            textElement(QStringLiteral("display-octave"), QString::number(note->octave - 1));
            endElement(true);
        } else {
            startElement(QStringLiteral("pitch"));
            textElement(QStringLiteral("step"), step);
            const int alter = int(name) - int(natural);
            if (alter != 0)
                textElement(QStringLiteral("alter"), QString::number(alter));
            // A pitch is written as the clef shows it: an octave clef's 8 below makes it an octave lower.
            textElement(QStringLiteral("octave"), QString::number(note->octave - 1 + writtenOctaveShift(measure)));
            endElement(true);
        }
        textElement(QStringLiteral("duration"), QString::number(length));
        // Ties are written as stop and start pairs, in the tie element and in notations: a start that no
        // stop answers is an open tie to every reader, which then joins the notes or drops the tie.
        if (tieStop) {
            emptyElement(QStringLiteral("tie"));
            attribute(QStringLiteral("type"), QStringLiteral("stop"));
        }
        if (tieStart) {
            emptyElement(QStringLiteral("tie"));
            attribute(QStringLiteral("type"), QStringLiteral("start"));
        }
        if (percussion) {
            emptyElement(QStringLiteral("instrument"));
            attribute(QStringLiteral("id"), musicXmlInstrumentId(partIndex));
        }
        textElement(QStringLiteral("voice"), voiceText);
        if (!type.isEmpty())
            textElement(QStringLiteral("type"), type);
        const TNotationNote *shownNote = shown->note(i);
        const bool laidOut = m_shown->isLaidOut();
        for (int d = 0; d < note->dotCount; ++d) {
            emptyElement(QStringLiteral("dot"));
            const bool below = laidOut && shownNote->dotsPosition.y > shownNote->staffPosition;
            attribute(QStringLiteral("placement"), below ? QStringLiteral("below") : QStringLiteral("above"));
        }
        const QString accidental = musicXmlAccidental(shownNote->accidentalType);
        if (!accidental.isEmpty())
            textElement(QStringLiteral("accidental"), accidental);
        if (event->hasTuplet()) {
            startElement(QStringLiteral("time-modification"));
            textElement(QStringLiteral("actual-notes"), QString::number(event->tupletLeft));
            textElement(QStringLiteral("normal-notes"), QString::number(event->tupletRight));
            if (!normalType.isEmpty())
                textElement(QStringLiteral("normal-type"), normalType);
            endElement(true);
        }
        // A stem left to the layout (either way) is not written down: readers place it as they would.
        if (stem == sdUp)
            textElement(QStringLiteral("stem"), QStringLiteral("up"));
        else if (stem == sdDown)
            textElement(QStringLiteral("stem"), QStringLiteral("down"));
        textElement(QStringLiteral("staff"), QStringLiteral("1"));
        for (int level = 0; level < 3; ++level) {
            const QString beam = musicXmlBeamText(shown, level);
            if (beam.isEmpty())
                continue;
            startElement(QStringLiteral("beam"));
            attribute(QStringLiteral("number"), QString::number(level + 1));
            characters(beam);
            endElement(true);
        }
        const bool tupletMark =
            event->hasTuplet() && (event->tupletPosition == gpStart || event->tupletPosition == gpEnd);
        if (tupletMark || tieStop || tieStart) {
            startElement(QStringLiteral("notations"));
            if (tieStop) {
                emptyElement(QStringLiteral("tied"));
                attribute(QStringLiteral("type"), QStringLiteral("stop"));
            }
            if (tieStart) {
                emptyElement(QStringLiteral("tied"));
                attribute(QStringLiteral("type"), QStringLiteral("start"));
            }
            if (tupletMark) {
                emptyElement(QStringLiteral("tuplet"));
                attribute(QStringLiteral("type"),
                          event->tupletPosition == gpStart ? QStringLiteral("start") : QStringLiteral("stop"));
                if (event->tupletBracket == 3)
                    attribute(QStringLiteral("bracket"), QStringLiteral("yes"));
                attribute(QStringLiteral("placement"),
                          stem == sdUp ? QStringLiteral("above") : QStringLiteral("below"));
            }
            endElement(true);
        }
        endElement(true);
    }
    writeGraces(measure, event, voiceText, true);
}

void TMusicXmlWriter::writeGraces(const TNotationMeasure *measure, const TNotationEvent *event,
                                  const QString &voiceText, bool after)
{
    const bool percussion = measure->clefType == TClefTypeClass::ctPercussion;
    for (const TNotationGrace &grace : event->graces) {
        if (grace.after != after)
            continue;
        QString type = musicXmlTypeText(grace.duration);
        if (type.isEmpty())
            type = QStringLiteral("eighth");
        for (int i = 0; i < grace.notes.size(); ++i) {
            const TNotationGrace::Note &note = grace.notes.at(i);
            startElement(QStringLiteral("note"));
            emptyElement(QStringLiteral("grace"));
            if (grace.slash)
                attribute(QStringLiteral("slash"), QStringLiteral("yes"));
            if (i > 0)
                emptyElement(QStringLiteral("chord"));
            const TNoteName name = TNoteName(note.noteName);
            const TNoteName natural = naturalNoteName(name);
            const QString step = noteNameText(natural).left(1);
            if (percussion) {
                startElement(QStringLiteral("unpitched"));
                textElement(QStringLiteral("display-step"), step);
                textElement(QStringLiteral("display-octave"), QString::number(note.octave - 1));
                endElement(true);
            } else {
                startElement(QStringLiteral("pitch"));
                textElement(QStringLiteral("step"), step);
                const int alter = int(name) - int(natural);
                if (alter != 0)
                    textElement(QStringLiteral("alter"), QString::number(alter));
                textElement(QStringLiteral("octave"), QString::number(note.octave - 1 + writtenOctaveShift(measure)));
                endElement(true);
            }
            if (percussion) {
                emptyElement(QStringLiteral("instrument"));
                attribute(QStringLiteral("id"), musicXmlInstrumentId(m_partIndex));
            }
            textElement(QStringLiteral("voice"), voiceText);
            textElement(QStringLiteral("type"), type);
            for (int d = 0; d < grace.dotCount; ++d)
                emptyElement(QStringLiteral("dot"));
            const QString accidental = musicXmlAccidental(note.accidentalType);
            if (!accidental.isEmpty())
                textElement(QStringLiteral("accidental"), accidental);
            textElement(QStringLiteral("staff"), QStringLiteral("1"));
            endElement(true);
        }
    }
}

// ---- the score's entry ----------------------------------------------------------------------------

QByteArray TNotationScore::toMusicXml() const
{
    // Beams, shown accidentals and dot places are made by the layout: a score that was not laid out takes
    // them from a laid-out copy, so that what is written does not depend on whether it was shown first.
    std::unique_ptr<TNotationScore> shown;
    if (!isLaidOut())
        shown.reset(clone(true, false, true));
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    TMusicXmlWriter writer(&buffer);
    if (!writer.write(this, shown.get()))
        return QByteArray();
    return buffer.data();
}

QString TNotationScore::saveMusicXmlFile(const QString &fileName) const
{
    const QByteArray bytes = toMusicXml();
    if (bytes.isEmpty())
        return tr("The notation could not be written.");
    // Written whole or not at all: an author never finds a half-written file in place of the old one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return tr("Unable to write file %1: %2").arg(fileName, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return tr("Unable to write file %1: %2").arg(fileName, file.errorString());
    return QString();
}
