/*
 * Reads an uncompressed partwise MusicXML document into a TNotationScore. read resets the score
 * and walks the document: the part list creates parts and instrument records by id, then each
 * part's measures fill the score's bars in order. Every extra staff of a part becomes its own
 * score part right after the first, and staffPart maps a staff number to it. Inside a measure a
 * cursor in divisions moves with notes, backup and forward. Each staff and voice pair gets a
 * VoiceTrack whose end and event starts let padTo insert invisible spacers. Tempo marks are
 * collected while reading and placed by applyTempos; finishScore then sets irregular bar lengths
 * and tuplet groups.
 */
#include "notation/musicxmlreader.h"

#include "notation/notationbar.h"
#include "notation/notationscore.h"
#include "notation/notationtypes.h"
#include "notation/notationxml.h"
#include "records/catalogue/instrument.h"
#include "theory/interval.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <cmath>

using namespace notation;

namespace {

// Every error text below is looked up under the one translation context "TMusicXmlReader".
QString musicXmlTr(const char *text)
{
    return QCoreApplication::translate("TMusicXmlReader", text);
}

// What one part and one measure may hold, so that every position stays far inside an int: the bars of the
// longest score, and whole notes in a measure (a cadenza, an overfull bar; not thousands of bar rests).
constexpr int maxBars = notationMaxScoreTicks / notationMaxBarTicks;
// Sixteen of the longest bars, counted in whole notes; appendEvent, advance and readOffset compare
// against this number times m_wholeDivisions, so positions in divisions stay bounded.
constexpr int maxMeasureWholes = 16 * notationMaxBarTicks / notationWholeTicks;

// The note value of a MusicXML note type; -1 for a type the model has no value for.
int noteValueOfType(const QString &type)
{
    // The value is the note's denominator ("eighth" gives 8), except the breve, which has the
    // model's code 5. The 64th and shorter types are absent, so they give -1.
    static const struct {
        const char *name;
        int value;
    } types[] = {{"breve", 5}, {"whole", 1}, {"half", 2}, {"quarter", 4}, {"eighth", 8}, {"16th", 16}, {"32nd", 32}};
    for (const auto &t : types)
        if (type == QLatin1String(t.name))
            return t.value;
    return -1;
}

// The length in ticks of a metronome's beat unit, dots aside: every MusicXML note type, the long ones a
// mark may count in (a "long" of four whole notes) included; 0 for a text that is none.
double beatUnitTicks(const QString &type)
{
    // The result is the unit's share of a whole note in ticks, so "quarter" gives a quarter of
    // notationWholeTicks. An unknown text gives 0, and readMetronome then keeps its quarter
    // default.
    static const struct {
        const char *name;
        double wholes;
    } units[] = {{"maxima", 8},          {"long", 4},           {"breve", 2},        {"whole", 1},
                 {"half", 1.0 / 2},      {"quarter", 1.0 / 4},  {"eighth", 1.0 / 8}, {"16th", 1.0 / 16},
                 {"32nd", 1.0 / 32},     {"64th", 1.0 / 64},    {"128th", 1.0 / 128}, {"256th", 1.0 / 256},
                 {"512th", 1.0 / 512},   {"1024th", 1.0 / 1024}};
    for (const auto &u : units)
        if (type == QLatin1String(u.name))
            return u.wholes * notationWholeTicks;
    return 0;
}

// The semitone of the middle staff line of a clef (model octaves: middle C is 60).
int clefMiddleLineNumber(int clef)
{
    // These are the middle lines of the standard clefs: B above middle C for treble, D for bass,
    // middle C for alto and A for tenor. Percussion and any other clef fall to the treble value.
    // readNote compares a rest's display position against it to choose the rest's stem side.
    switch (clef) {
    case TClefTypeClass::ctBass:
        return 50;
    case TClefTypeClass::ctAlto:
        return 60;
    case TClefTypeClass::ctTenor:
        return 57;
    default:
        return 71;
    }
}

// The time-signature code of a metered signature; tsNone when the model has none.
int timeSigCodeFor(int beats, int beatType)
{
    // This is a linear search over the codes up to ts1216. The first code whose count and unit
    // both match is returned.
    for (int code = 0; code <= TTimeSigClass::ts1216; ++code)
        if (timeSigCount(code) == beats && timeSigUnit(code) == beatType)
            return code;
    return TTimeSigClass::tsNone;
}

} // namespace

// ---- helpers ------------------------------------------------------------------------------------

QString notation::instrumentBaseName(const QString &text)
{
    // Trailing parenthesised parts are stripped one at a time, so "Violin (solo) (2)" becomes
    // "Violin (solo)" and then "Violin". A closing parenthesis with no opening one stops the loop
    // and leaves the text as it is.
    QString name = text.trimmed();
    while (name.endsWith(QLatin1Char(')'))) {
        const int open = name.lastIndexOf(QLatin1Char('('));
        if (open < 0)
            break;
        name = name.left(open).trimmed();
    }
    return name;
}

// ---- the reader ---------------------------------------------------------------------------------

struct TMusicXmlReader::NoteValues {
    // This is false for print-object="no"; such a note keeps its time only as an invisible spacer.
    bool printed = true;
    bool chord = false;
    bool grace = false;
    bool graceSlash = false;
    // A cue note is shown small and not played.
    bool cue = false;
    bool rest = false;
    // This is a semitone number from the rest's display step and octave; 0 means the rest had no
    // display step.
    int restPosition = 0;
    int noteName = TNoteNameClass::nnNone;
    // Octaves here are MusicXML octaves, one below the model's. -1 means no pitch was read, which
    // readNote reports as a missing pitch.
    int octave = -1;
    // The duration is counted in the file's divisions, not in the model's ticks.
    int duration = 0;
    int dots = 0;
    QString instrumentId;
    int voiceNumber = 1;
    QString typeText;
    bool hasType = false;
    // actual and normal hold the tuplet ratio from time-modification (3 in the time of 2). 0 means
    // the note is not in a tuplet.
    int actual = 0;
    int normal = 0;
    // -1 means no time-modification element was read. 0 means one was read without a normal-type,
    // and the note's own value then serves as the tuplet base.
    int normalType = -1;
    int stem = sdEither;
    int accidental = acNone;
    // Staves are numbered from 1 within the part.
    int staff = 1;
    bool tied = false;
    // This holds the marking from the notation's tuplet element. A tuplet note without that
    // element is stored as a middle note.
    int tupletPosition = gpNone;
};

TMusicXmlReader::TMusicXmlReader(QIODevice *device)
    : TXmlStreamReader(device)
{
}

// The lookup is on the attributes of the element the stream stands on now.
bool TMusicXmlReader::hasAttribute(const QString &name) const
{
    return stream.attributes().hasAttribute(name);
}

QString TMusicXmlReader::read(TNotationScore *score)
{
    // m_score is set first because every read method writes through it, and it is cleared at the
    // end so the reader keeps no pointer into the score.
    m_score = score;
    score->reset();
    score->justified = TNotationScore::jMulti;
    QString publicId;
    // Any root element other than score-partwise is rejected.
    if (readToDocumentElement(QStringLiteral("score-partwise"), publicId)) {
        if (stream.name() == QLatin1String("score-partwise"))
            readScorePartwise();
        else
            raiseError(musicXmlTr("Missing top-level element 'score-partwise'."));
    } else if (!stream.hasError()) {
        // When the search fails without an error of its own, this message is raised, so read never
        // returns empty text without a score.
        raiseError(musicXmlTr("Missing top-level element 'score-partwise'."));
    }
    // finishScore runs only on a complete read. Tempo placement and normalisation still run after
    // an error, so whatever was read stays consistent.
    if (!stream.hasError())
        finishScore();
    applyTempos();
    score->normalizeAfterLoad();
    m_score = nullptr;
    return stream.hasError() ? errorText() : QString();
}

void TMusicXmlReader::readScorePartwise()
{
    // Children are handled in document order. The part list has to come before the parts, because
    // readPart looks each part id up in m_partsById and fails on one it has not seen.
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("part-list"))
            readPartList();
        else if (name == QLatin1String("part"))
            readPart();
        else if (name == QLatin1String("work"))
            readWork();
        else if (name == QLatin1String("identification"))
            readIdentification();
        else
            skipCurrentElement();
    }
}

void TMusicXmlReader::readWork()
{
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("work-title"))
            readElementText();
        else
            skipCurrentElement();
    }
}

void TMusicXmlReader::readIdentification()
{
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("creator")) {
            attribute(QStringLiteral("type"));
            readElementText();
        } else {
            skipCurrentElement();
        }
    }
}

void TMusicXmlReader::readPartList()
{
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("score-part"))
            readScorePart();
        else
            skipCurrentElement();
    }
}

// The channel is preloaded with the part's own channel, so findByName either keeps it or replaces
// it. The part's instrument fields change only on a match, and only a match adds the part to
// m_namedParts.
void TMusicXmlReader::lookUpInstrument(TNotationPart *part, const QString &name)
{
    if (name.isEmpty())
        return;
    int number = 0;
    int keyRange = 0;
    // The part keeps its own channel unless the instrument is a drum of the percussion channel.
    int channel = part->playChannel;
    int program = 0;
    if (!TInstrumentData::instance().findByName(name, number, keyRange, channel, program))
        return;
    // readScoreInstrument checks this set, so a name from part-name or part-name-display takes
    // precedence over a score-instrument name.
    m_namedParts.insert(part);
    part->instrumentNumber = number;
    part->instrumentKeyRangeNumber = keyRange;
    part->playChannel = channel;
    part->playInstrument = program;
}

void TMusicXmlReader::readScorePart()
{
    const QString id = attribute(QStringLiteral("id"));
    // Ids must be present and unique, because readPart and readNote find parts and instruments by
    // them.
    if (id.isEmpty()) {
        raiseError(musicXmlTr("Missing score-part id."));
        return;
    }
    if (m_partsById.contains(id)) {
        raiseError(musicXmlTr("Duplicate score-part id '%1'.").arg(id));
        return;
    }
    TNotationPart *part = m_score->addPart(-1);
    // addPart has already counted the new part, so the first score-part plays on channel 1 and the
    // third on channel 3, until a midi-instrument says otherwise.
    part->playChannel = m_score->partCount();
    m_partsById.insert(id, part);
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("part-name")) {
            part->partName = readElementText();
            // A name equal to the id is dropped, and lookUpInstrument then returns at once on the
            // empty name.
            if (part->partName == id)
                part->partName.clear();
            lookUpInstrument(part, part->partName);
        } else if (name == QLatin1String("part-name-display")) {
            readPartNameDisplay(part);
        } else if (name == QLatin1String("score-instrument")) {
            readScoreInstrument(part);
        } else if (name == QLatin1String("midi-instrument")) {
            readMidiInstrument(part);
        } else {
            skipCurrentElement();
        }
    }
}

// Each display-text that differs from the current name replaces it and repeats the instrument
// lookup, so the last differing text decides both the name and the instrument.
void TMusicXmlReader::readPartNameDisplay(TNotationPart *part)
{
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("display-text")) {
            const QString text = readElementText();
            if (text != part->partName) {
                part->partName = text;
                lookUpInstrument(part, text);
            }
        } else {
            skipCurrentElement();
        }
    }
}

void TMusicXmlReader::readScoreInstrument(TNotationPart *part)
{
    // Records are keyed by id for the whole document, not per part. The score-instrument and
    // midi-instrument elements of one id share a record, and each kind has its own seen flag, so
    // only a second element of the same kind is a duplicate.
    const QString id = attribute(QStringLiteral("id"));
    if (id.isEmpty()) {
        raiseError(musicXmlTr("Missing score-instrument id."));
        return;
    }
    // value() gives a default record for an id not met yet.
    TMusicXmlInstrument record = m_instruments.value(id);
    if (record.scoreInstrumentSeen) {
        raiseError(musicXmlTr("Duplicate score-instrument id '%1'.").arg(id));
        return;
    }
    record.scoreInstrumentSeen = true;
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("instrument-name"))
            record.name = instrumentBaseName(readElementText());
        else
            skipCurrentElement();
    }
    // A new part carries a default instrument, so "none yet" means no name of this part found one.
    if (!record.name.isEmpty() && !m_namedParts.contains(part))
        lookUpInstrument(part, record.name);
    m_instruments.insert(id, record);
}

// The channel must lie in 1 to 16 and the program and unpitched number in 1 to 128. An element out
// of range stops the read through elementInt's error.
void TMusicXmlReader::readMidiInstrument(TNotationPart *part)
{
    const QString id = attribute(QStringLiteral("id"));
    if (id.isEmpty()) {
        raiseError(musicXmlTr("Missing midi-instrument id."));
        return;
    }
    TMusicXmlInstrument record = m_instruments.value(id);
    if (record.midiInstrumentSeen) {
        raiseError(musicXmlTr("Duplicate midi-instrument id '%1'.").arg(id));
        return;
    }
    record.midiInstrumentSeen = true;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("midi-channel"))
            record.midiChannel = elementInt(1, 16);
        else if (name == QLatin1String("midi-program"))
            record.midiProgram = elementInt(1, 128);
        else if (name == QLatin1String("midi-unpitched"))
            record.midiUnpitched = elementInt(1, 128);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    // The part's playback changes only when a channel comes with a program or an unpitched number;
    // a channel alone is kept in the record without effect.
    if (record.midiChannel > 0 && (record.midiProgram > 0 || record.midiUnpitched > 0)) {
        part->playChannel = record.midiChannel;
        // With channel 10 and an unpitched number, the part plays no program. The drum's pitch is
        // kept in the record so that readNote can put it in place of the note's written pitch.
        if (record.midiChannel == 10 && record.midiUnpitched > 0) {
            part->playInstrument = 0;
            int octave = 0;
            // The octave that noteNameFromNumber returns is discarded; the record's octave is the
            // number over twelve (39 gives 3).
            record.unpitchedNote = noteNameFromNumber(record.midiUnpitched, true, octave);
            record.unpitchedOctave = record.midiUnpitched / 12;
        } else if (record.midiProgram > 0) {
            part->playInstrument = record.midiProgram;
        }
    }
    m_instruments.insert(id, record);
}

void TMusicXmlReader::readPart()
{
    // A part element must name a score-part from the part list; its score part was created there.
    const QString id = attribute(QStringLiteral("id"));
    if (id.isEmpty()) {
        raiseError(musicXmlTr("Missing part id."));
        return;
    }
    TNotationPart *part = m_partsById.value(id, nullptr);
    if (!part) {
        raiseError(musicXmlTr("Unknown part id '%1'.").arg(id));
        return;
    }
    // Per-part state starts over here: one staff, the first measure, no transposition, no written
    // keys and no pending clefs. Divisions are not reset and carry over from the previous part
    // until an attributes element sets them.
    m_firstPart = m_score->parts()->indexOf(part);
    m_staves = 1;
    m_measureOrdinal = 0;
    m_partTransposition = Transposition();
    m_staffTranspositions.clear();
    m_writtenKeys.clear();
    m_pendingClefs.clear();
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("measure"))
            readMeasure();
        else
            skipCurrentElement();
    }
    // Only a part that ends with exactly two staves gets a brace on its first staff.
    if (!stream.hasError() && m_staves == 2)
        m_score->part(m_firstPart)->hasBrace = true;
}

// Staff s is score part m_firstPart + s - 1, because readStaves inserts each extra staff as its
// own part right after the first.
TNotationPart *TMusicXmlReader::staffPart(int staff) const
{
    return m_score->partOrNull(m_firstPart + staff - 1);
}

void TMusicXmlReader::readMeasure()
{
    // The measures of a part are its bars in order. Their numbers are names: writers skip numbers, repeat
    // them for the two halves of a bar split by a repeat, and use texts such as "X1" for implicit measures.
    m_measureNumber = attribute(QStringLiteral("number"));
    // The ordinal, not the number attribute, chooses the bar, so the third measure of every part
    // goes into bar 2.
    m_barIndex = m_measureOrdinal++;
    if (m_barIndex >= maxBars) {
        raiseError(musicXmlTr("Part has more than %1 measures.").arg(maxBars));
        return;
    }
    // The first part creates the bars. A later part with more measures adds bars, and one with
    // fewer leaves the rest of its staves without measures until alignBarsAndParts runs in
    // finishScore.
    while (m_score->barCount() <= m_barIndex)
        m_score->addBar(-1);
    TNotationBar *bar = m_score->barAt(m_barIndex);
    // Each staff's part is filled with measures up to this bar, then the current measure takes the
    // bar's shared settings, such as its time signature.
    for (int s = 1; s <= m_staves; ++s) {
        TNotationPart *part = staffPart(s);
        while (part->measureCount() <= m_barIndex) {
            TNotationMeasure *m = part->addMeasure(-1);
            // A new measure goes on in the clef and key of the one before it, as layout would show it.
            if (const TNotationMeasure *previous = part->measureOrNull(part->measureCount() - 2)) {
                m->clefType = previous->clefType;
                m->clefShift = previous->clefShift;
                m->staffLines = previous->staffLines;
                m->keyCount = previous->keyCount;
                m->keyKind = previous->keyKind;
            }
        }
        part->measureAt(m_barIndex)->copyBarSettings(*bar);
    }
    // Cursor, tracks and the last event are per measure. Backup, forward and chords never reach
    // across a barline.
    m_position = 0;
    m_tracks.clear();
    m_trackIndex.clear();
    m_lastTrack = -1;
    m_lastEvent = nullptr;
    // A clef read after the start of the previous measure begins this measure on its staff.
    for (auto it = m_pendingClefs.constBegin(); it != m_pendingClefs.constEnd(); ++it)
        if (it.key() <= m_staves)
            setClefAt(staffPart(it.key()), it.value().first, it.value().second, m_barIndex);
    m_pendingClefs.clear();
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("note"))
            readNote();
        else if (name == QLatin1String("attributes"))
            readAttributes();
        else if (name == QLatin1String("direction"))
            readDirection();
        else if (name == QLatin1String("backup"))
            readBackup();
        else if (name == QLatin1String("forward"))
            readForward();
        else if (name == QLatin1String("barline"))
            readBarline();
        else if (name == QLatin1String("sound")) {
            // A sound element directly in the measure has the top priority, 2, the same as a sound
            // inside a direction.
            double tempo = 0;
            double offset = 0;
            readSound(tempo, offset);
            addTempo(tempo, 2, offset);
        } else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    // Graces left over after a voice's last note are attached once the whole measure has been
    // read.
    placeTrailingGraces();
    // A voice that moved to the other staff and back ends, on each staff, where its last note there ends:
    // spacers carry it to where it ends on the other staff, so both staves keep the voice's whole length.
    for (VoiceTrack &track : m_tracks) {
        if (stream.hasError())
            return;
        for (const VoiceTrack &other : m_tracks)
            if (&other != &track && other.number == track.number && other.end > track.end
                && !copySpacers(track, other, other.end) && stream.hasError())
                return;
    }
}

void TMusicXmlReader::rescaleDivisions(int wholeDivisions)
{
    if (wholeDivisions == m_wholeDivisions)
        return;
    // A divisions change inside a measure: what was read so far is counted in the new unit.
    const auto scale = [&](qint64 v) { return v * wholeDivisions / m_wholeDivisions; };
    m_position = scale(m_position);
    for (VoiceTrack &t : m_tracks) {
        t.end = scale(t.end);
        for (qint64 &start : t.starts)
            start = scale(start);
    }
}

void TMusicXmlReader::readAttributes()
{
    struct Key {
        int staff;
        int fifths;
        int tonality;
        QString mode;
    };
    QList<Key> keys;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("divisions")) {
            const int divisions = elementInt(1, 16000);
            if (!stream.hasError()) {
                // MusicXML divisions count quarter notes; the reader keeps divisions per whole, so
                // 24 becomes 96. The bar is reset to one whole until a time element sets it, and
                // readTime works from m_wholeDivisions. A divisions element after the time element
                // of the same attributes therefore undoes that time's bar length.
                rescaleDivisions(4 * divisions);
                m_wholeDivisions = m_barDivisions = 4 * divisions;
            }
        } else if (name == QLatin1String("key")) {
            // Staff 0 means the key applies to every staff. tonNone stays when no mode element
            // comes.
            Key key{0, 0, TTonalityClass::tonNone, QString()};
            if (readKey(key.staff, key.fifths, key.tonality, key.mode))
                keys << key;
        } else if (name == QLatin1String("time")) {
            readTime();
        } else if (name == QLatin1String("staves")) {
            readStaves();
        } else if (name == QLatin1String("clef")) {
            readClef();
        } else if (name == QLatin1String("staff-details")) {
            readStaffDetails();
        } else if (name == QLatin1String("transpose")) {
            readTranspose();
        } else {
            skipCurrentElement();
        }
    }
    // Keys come before staves in the element: a key of one staff can name a staff that staves makes.
    for (const Key &key : keys) {
        if (stream.hasError())
            return;
        // A staff that does not exist even after the element's staves is an error, not a key for a
        // staff added later.
        if (key.staff > m_staves) {
            raiseError(musicXmlTr("Key of staff %1 in a part of %2 staves.").arg(key.staff).arg(m_staves));
            return;
        }
        applyKey(key.staff, key.fifths, key.tonality, key.mode);
    }
}

bool TMusicXmlReader::readKey(int &staff, int &fifths, int &tonality, QString &modeText)
{
    // The number is checked against 10 here, not against m_staves, because the staves element of
    // the same attributes may still add the staff; readAttributes checks it once all children are
    // read.
    staff = hasAttribute(QStringLiteral("number"))
                ? attributeInt(QStringLiteral("number"), 1, 10, QStringLiteral("staff number"))
                : 0;
    bool fifthsSeen = false;
    bool otherSteps = false;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("fifths")) {
            fifths = elementInt(-7, 7);
            fifthsSeen = true;
        } else if (name == QLatin1String("mode")) {
            // Only major and minor are accepted, and minor is stored as harmonic minor. Any other
            // mode stops the read.
            modeText = readElementText();
            if (modeText == QLatin1String("major"))
                tonality = TTonalityClass::tonMajor;
            else if (modeText == QLatin1String("minor"))
                tonality = TTonalityClass::tonHarmonicMinor;
            else
                raiseError(musicXmlTr("Unknown mode value '%1'.").arg(modeText));
        } else if (name == QLatin1String("key-step") || name == QLatin1String("key-alter")
                   || name == QLatin1String("key-accidental")) {
            otherSteps = true;
            skipCurrentElement();
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError())
        return false;
    // A key given by its own steps and alterations has no signature of sharps or flats; read as C major it
    // would change every pitch the signature alters.
    if (!fifthsSeen || otherSteps) {
        raiseError(musicXmlTr("Unexpected key without a standard key signature (fifths)."));
        return false;
    }
    return true;
}

void TMusicXmlReader::applyKey(int staff, int fifths, int tonality, const QString &modeText)
{
    // When the caller asked for a target key, a file key of the other tonality cannot be moved
    // onto it. A key without a mode always passes.
    if (targetKey.keyTonality != TTonalityClass::tonNone && tonality != TTonalityClass::tonNone &&
        tonality != targetKey.keyTonality) {
        raiseError(musicXmlTr("Mismatching transposition tonality expected %1, got %2.")
                       .arg(TTonalityData::instance().item(targetKey.keyTonality).name, modeText));
        return;
    }
    // The written fifths are kept per staff, so that a transposition read later can work out the
    // sounding key again.
    for (int s = 1; s <= m_staves; ++s)
        if (staff == 0 || s == staff)
            m_writtenKeys.insert(s, fifths);
    applySoundingKeys(staff);
    // Every key element read sets the score's key and tonality: the last one of the document stands.
    m_score->setKeySignature(staffPart(staff == 0 ? 1 : staff)->measureAt(m_barIndex)->keySignature());
    m_score->keyTonality = tonality;
}

void TMusicXmlReader::applySoundingKeys(int staff)
{
    for (int s = 1; s <= m_staves; ++s) {
        if (staff != 0 && s != staff)
            continue;
        // The notes are stored as they sound, so the signature is the written one moved by the part's
        // transposition along the circle of fifths (a key past seven sharps or flats by its enharmonic).
        int fifths = m_writtenKeys.value(s, 0) + transpositionOf(s).fifths;
        while (fifths > 7)
            fifths -= 12;
        while (fifths < -7)
            fifths += 12;
        TKeySignature applied(std::abs(fifths), fifths >= 0);
        // With a target key, the whole part is moved from its sounding key to the target. The
        // tonic interval is measured upward, with the target's tonic placed above the sounding
        // tonic. An upward interval past a fifth is replaced by its inversion downward: G to F is
        // stored as a second down, G to D stays a fifth up. soundingPitch applies this interval to
        // every note, and the last staff handled sets it.
        if (targetKey.keyTonality != TTonalityClass::tonNone && m_writtenKeys.contains(s)) {
            const TKey soundingKey(targetKey.keyTonality, applied);
            const TNoteName a = soundingKey.tonic();
            const TNoteName b = targetKey.tonic();
            if (a == b) {
                m_keyInterval = TIntervalNameClass::intUnison;
                m_keyDirection = 0;
            } else {
                const TIntervalName up = a < b ? intervalBetween(a, 5, b, 5) : intervalBetween(a, 4, b, 5);
                if (up > TIntervalNameClass::intPer5) {
                    m_keyInterval = intervalInversion(up);
                    m_keyDirection = 1;
                } else {
                    m_keyInterval = up;
                    m_keyDirection = 0;
                }
            }
            applied = targetKey.keySignature;
        }
        setKeyAt(staffPart(s), applied);
    }
}

// setKeySignatureAt may change the part's own key count and kind. Past the first bar they are
// restored, so those fields keep the opening key and later keys change only the measures.
void TMusicXmlReader::setKeyAt(TNotationPart *part, const TKeySignature &key)
{
    const int count = part->keySigCount;
    const int kind = part->keySigType;
    part->setKeySignatureAt(key, m_barIndex);
    if (m_barIndex > 0) {
        part->keySigCount = count;
        part->keySigType = kind;
    }
}

// This is the same rule as for keys: past the first bar, the part's opening clef, octave shift,
// line count and channel survive whatever setClef changes.
void TMusicXmlReader::setClefAt(TNotationPart *part, int type, int octaveChange, int barIndex)
{
    const int clef = part->clefType;
    const int shift = part->clefShift;
    const int lines = part->staffLines;
    const int channel = part->playChannel;
    part->setClef(type, octaveChange, barIndex);
    if (barIndex > 0) {
        part->clefType = clef;
        part->clefShift = shift;
        part->staffLines = lines;
        part->playChannel = channel;
    }
}

void TMusicXmlReader::readTime()
{
    int beats = 0;
    int beatType = 0;
    // Each pair of beats and beat type is one meter of a composite time signature ("1/8+2/4").
    QStringList meters;
    // Common and cut time are marked by the symbol attribute.
    const QString symbol = attribute(QStringLiteral("symbol"));
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("beats")) {
            // Beats are limited to 1 to 100 and beat types to 2 to 16. A beat type met before any
            // beats has no meter to join and is not listed.
            beats = elementInt(1, 100);
            meters << QString::number(beats);
        } else if (name == QLatin1String("beat-type")) {
            beatType = elementInt(2, 16);
            if (!meters.isEmpty())
                meters.last() += QLatin1Char('/') + QString::number(beatType);
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError())
        return;
    // The model's bars have one meter; taking one of the parts would give bars of the wrong length.
    if (meters.size() > 1) {
        raiseError(musicXmlTr("Unexpected composite time signature '%1'.").arg(meters.join(QLatin1Char('+'))));
        return;
    }
    const bool common = symbol == QLatin1String("common");
    const bool cut = symbol == QLatin1String("cut");
    if (!common && !cut && !symbol.isEmpty() && symbol != QLatin1String("normal")
        && symbol != QLatin1String("single-number")) {
        raiseError(musicXmlTr("Unexpected time-symbol '%1'.").arg(symbol));
        return;
    }
    int code = TTimeSigClass::tsNone;
    // The symbol draws the meter it stands for; over any other meter it is the writer's choice of how to
    // show it, and the beats decide the bar (a 3/8 marked cut is still three eighths long).
    if (common && (beats == 0 || (beats == 4 && beatType == 4))) {
        code = TTimeSigClass::tsC;
        m_barDivisions = m_wholeDivisions;
    } else if (cut && (beats == 0 || (beats == 2 && beatType == 2))) {
        code = TTimeSigClass::tsCC;
        m_barDivisions = m_wholeDivisions;
    } else {
        code = timeSigCodeFor(beats, beatType);
        if (code == TTimeSigClass::tsNone) {
            raiseError(musicXmlTr("Unexpected beats '%1' and beat-type %2 combination.").arg(beats).arg(beatType));
            return;
        }
        // Example: 3/8 with 96 divisions per whole gives 3 * 96 / 8 = 36 divisions per bar. notes
        // and forwards longer than that are rejected by their duration range.
        if (beatType != 0)
            m_barDivisions = beats * m_wholeDivisions / beatType;
    }
    TNotationBar *bar = m_score->barAt(m_barIndex);
    // Only a part whose first staff is the score's first part sets the bar's time signature and
    // the score's default. A change from the previous default stops the bar from copying the bar
    // before it.
    if (m_firstPart == 0) {
        bar->timeSigCode = code;
        if (m_barIndex > 0 && code != m_score->defaultTimeSig)
            bar->timeSigCopyPrev = false;
        m_score->defaultTimeSig = code;
    }
    for (int s = 1; s <= m_staves; ++s) {
        TNotationMeasure *m = staffPart(s)->measureAt(m_barIndex);
        m->timeSigCode = code;
        // A measure whose time signature differs from the bar's keeps its own and no longer
        // follows the bar.
        m->timeSigCopyBar = code == bar->timeSigCode;
    }
}

void TMusicXmlReader::readStaves()
{
    // Staves are only ever added. A smaller count leaves the extra staves already made.
    const int staves = elementInt(1, 10);
    if (stream.hasError())
        return;
    while (m_staves < staves) {
        // The new staff is a copy of the current last staff of the part, with its voices emptied
        // so that only measures, clefs and keys carry over. Inserting it moves later score parts
        // up one index; m_partsById holds pointers, so their lookups still work.
        TNotationPart *copy = m_score->part(m_firstPart + m_staves - 1)->clone(true, false);
        for (int i = 0; i < copy->measureCount(); ++i)
            copy->measureAt(i)->clearVoices();
        copy->hasBrace = false;
        m_score->parts()->insert(m_firstPart + m_staves, copy);
        ++m_staves;
    }
}

// A missing number means staff 1. A number past the part's staves makes attributeInt raise an
// error.
int TMusicXmlReader::staffNumberAttribute()
{
    if (!hasAttribute(QStringLiteral("number")))
        return 1;
    return attributeInt(QStringLiteral("number"), 1, m_staves, QStringLiteral("staff number"));
}

void TMusicXmlReader::readClef()
{
    const int staff = staffNumberAttribute();
    if (stream.hasError())
        return;
    QString sign;
    int line = 0;
    int octaveChange = 0;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("sign"))
            sign = readElementText();
        else if (name == QLatin1String("line"))
            line = elementInt(1, 5);
        else if (name == QLatin1String("clef-octave-change"))
            octaveChange = elementInt(-3, 3);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    int type = -1;
    if (sign == QLatin1String("G") && line == 2)
        type = TClefTypeClass::ctTreble;
    else if (sign == QLatin1String("F") && line == 4)
        type = TClefTypeClass::ctBass;
    else if (sign == QLatin1String("C") && line == 3)
        type = TClefTypeClass::ctAlto;
    else if (sign == QLatin1String("C") && line == 4)
        type = TClefTypeClass::ctTenor;
    else if (sign == QLatin1String("percussion") && line == 2) {
        type = TClefTypeClass::ctPercussion;
        octaveChange = 0;
    }
    if (type < 0) {
        raiseError(musicXmlTr("Unexpected sign '%1' and line %2 combination.").arg(sign).arg(line));
        return;
    }
    applyClef(staff, type, octaveChange);
}

void TMusicXmlReader::applyClef(int staff, int type, int octaveChange)
{
    // A measure's clef is the one it starts in. A clef met after the measure's start is a change where it
    // stands, and the next measure starts in it.
    if (m_position > 0) {
        TNotationClefChange change;
        change.offset = int(m_position * notationWholeTicks / m_wholeDivisions);
        change.clefType = type;
        change.clefShift = octaveChange;
        QVector<TNotationClefChange> &changes = staffPart(staff)->measureAt(m_barIndex)->clefChanges;
        auto at = std::find_if(changes.begin(), changes.end(),
                               [&](const TNotationClefChange &c) { return c.offset >= change.offset; });
        if (at != changes.end() && at->offset == change.offset)
            *at = change;
        else
            changes.insert(at, change);
        m_pendingClefs.insert(staff, qMakePair(type, octaveChange));
        return;
    }
    // A start clef read after a mid-measure one in the same measure cancels that one's carry into
    // the next measure.
    m_pendingClefs.remove(staff);
    setClefAt(staffPart(staff), type, octaveChange, m_barIndex);
}

void TMusicXmlReader::readStaffDetails()
{
    const int staff = staffNumberAttribute();
    if (stream.hasError())
        return;
    int lines = 0;
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("staff-lines"))
            lines = elementInt(1, 5);
        else
            skipCurrentElement();
    }
    // A staff-details element without staff-lines changes nothing. Only one-line and five-line
    // staves exist in the model.
    if (stream.hasError() || lines == 0)
        return;
    if (lines != 1 && lines != 5) {
        raiseError(musicXmlTr("Unexpected staff-lines %1.").arg(lines));
        return;
    }
    staffPart(staff)->setStaffLines(lines, m_barIndex);
}

// A staff's own transposition overrides the part's; any other staff uses the part's.
const TMusicXmlReader::Transposition &TMusicXmlReader::transpositionOf(int staff) const
{
    const auto it = m_staffTranspositions.constFind(staff);
    return it != m_staffTranspositions.constEnd() ? it.value() : m_partTransposition;
}

void TMusicXmlReader::readTranspose()
{
    // A transposition that names a staff is that staff's, its notes' and its key's; without a number it is
    // every staff's.
    const int staff = hasAttribute(QStringLiteral("number")) ? staffNumberAttribute() : 0;
    if (stream.hasError())
        return;
    int diatonic = 0;
    int chromatic = 0;
    int octaves = 0;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("diatonic"))
            diatonic = elementInt(-7, 7);
        else if (name == QLatin1String("chromatic"))
            chromatic = elementInt(-12, 12);
        else if (name == QLatin1String("octave-change"))
            octaves = elementInt(-5, 5);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    // The interval lookup gets positive steps, and the direction carries the sign. Example: a part
    // that sounds a major second below its written notes has diatonic -1 and chromatic -2. That
    // gives intervalForSteps(1, 2), a major second with direction 1 (down), and fifths 7 * -2 - 12
    // * -1 = -2, so two written sharps sound as none.
    const int s = diatonic < 0 ? -1 : 1;
    const TIntervalName interval = intervalForSteps(std::abs(diatonic), chromatic * s);
    if (interval == TIntervalNameClass::intNone) {
        raiseError(
            musicXmlTr("Unexpected transpose diatonic %1 and chromatic %2 combination.").arg(diatonic).arg(chromatic));
        return;
    }
    Transposition t;
    t.interval = interval;
    t.direction = diatonic < 0 ? 1 : 0;
    // The octaves come on top of the interval (a guitar sounds an octave below its written notes).
    t.octaves = octaves;
    // The interval's steps along the circle of fifths (a major second up is two sharps more).
    t.fifths = 7 * chromatic - 12 * diatonic;
    // A transposition of the whole part drops every earlier per-staff one.
    if (staff == 0) {
        m_partTransposition = t;
        m_staffTranspositions.clear();
    } else {
        m_staffTranspositions.insert(staff, t);
    }
    // The staves whose notes take the transposition sound their keys with it, from here on.
    applySoundingKeys(staff);
}

void TMusicXmlReader::readBarline()
{
    // Repeats and endings stand at a bar's start or end; the model has no place for them inside a bar.
    const QString location = attribute(QStringLiteral("location"));
    const bool left = location == QLatin1String("left");
    // A barline without a location counts as a right barline. A middle barline is neither left nor
    // right, so its repeats and endings are ignored.
    const bool right = location.isEmpty() || location == QLatin1String("right");
    TNotationBar *bar = m_score->barAt(m_barIndex);
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("repeat")) {
            const QString direction = attribute(QStringLiteral("direction"));
            const QString times = attribute(QStringLiteral("times"));
            skipCurrentElement();
            if (left && direction == QLatin1String("forward")) {
                bar->repeatLeft = true;
            } else if (right && direction == QLatin1String("backward")) {
                bar->repeatRight = true;
                bool ok = false;
                const int count = times.trimmed().toInt(&ok);
                // A times value that is missing, not a number, or outside 1 to 100 is stored as 0.
                bar->repeatTimes = ok && count >= 1 && count <= 100 ? count : 0;
            }
        } else if (name == QLatin1String("ending")) {
            const QString number = attribute(QStringLiteral("number")).trimmed();
            const QString type = attribute(QStringLiteral("type"));
            skipCurrentElement();
            if (left && type == QLatin1String("start")) {
                bar->endingStarts = true;
                // Ending numbers are kept as the file's text (which may list several endings) and
                // are not parsed.
                bar->endingStartNumber = number;
            } else if (right && (type == QLatin1String("stop") || type == QLatin1String("discontinue"))) {
                bar->endingStops = true;
                bar->endingStopNumber = number;
                // A discontinue stop marks the ending as open.
                bar->endingOpen = type == QLatin1String("discontinue");
            }
        } else {
            skipCurrentElement();
        }
    }
}

void TMusicXmlReader::readDirection()
{
    double metronome = 0;
    double sound = 0;
    double soundOffset = 0;
    double offset = 0;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("direction-type")) {
            // When a direction holds several metronome marks, the last one read decides.
            readDirectionType(metronome);
        } else if (name == QLatin1String("offset")) {
            // The offset moves where the direction is shown; it moves where it sounds only when it says so.
            if (attribute(QStringLiteral("sound")) != QLatin1String("yes"))
                skipCurrentElement();
            else if (!readOffset(offset))
                return;
        } else if (name == QLatin1String("sound")) {
            readSound(sound, soundOffset);
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError())
        return;
    // The sound element is the tempo played; the metronome mark the tempo shown (often the same).
    if (sound > 0)
        addTempo(sound, 2, offset + soundOffset);
    else
        addTempo(metronome, metronome > 0 ? 1 : 0, offset);
}

void TMusicXmlReader::readDirectionType(double &metronome)
{
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("metronome"))
            metronome = readMetronome();
        else
            skipCurrentElement();
    }
}

double TMusicXmlReader::readMetronome()
{
    // The beat unit is a quarter unless a beat-unit names another. An unknown beat-unit text still
    // counts as seen and keeps the quarter.
    double unitTicks = notationWholeTicks / 4;
    int unitDots = 0;
    int perMinute = 0;
    bool unitSeen = false;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("beat-unit") && !unitSeen) {
            // The first beat unit is the one the tempo counts; a second names a metric modulation.
            const double ticks = beatUnitTicks(readElementText().trimmed());
            if (ticks > 0)
                unitTicks = ticks;
            unitSeen = true;
        } else if (name == QLatin1String("beat-unit-dot") && unitSeen && perMinute == 0) {
            ++unitDots;
            skipCurrentElement();
        } else if (name == QLatin1String("per-minute")) {
            perMinute = elementInt(1, 300);
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError() || perMinute == 0)
        return -1;
    // Each dot adds half of what the last one added.
    const int dots = std::min(unitDots, 3);
    // One dot gives 1.5 times the unit and two give 1.75, capped at three dots. The result is
    // converted to quarters per minute: a dotted quarter at 60 gives 60 * 1.5 = 90, and a half at
    // 60 gives 120.
    const double dotted = unitTicks * (2.0 - std::pow(0.5, dots));
    return double(perMinute) * dotted / (notationWholeTicks / 4);
}

void TMusicXmlReader::readSound(double &tempo, double &offset)
{
    // A missing tempo attribute leaves the caller's value unchanged, which is 0 from both callers.
    const QString text = attribute(QStringLiteral("tempo"));
    if (!text.isEmpty()) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            raiseError(musicXmlTr("Invalid number '%1' in attribute tempo.").arg(text));
            return;
        }
        if (value < 0) {
            raiseError(musicXmlTr("Unexpected sound tempo %1.").arg(text));
            return;
        }
        // A tempo of 0 says nothing about the speed.
        tempo = value;
    }
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("offset")) {
            if (!readOffset(offset))
                return;
        } else {
            skipCurrentElement();
        }
    }
}

bool TMusicXmlReader::readOffset(double &divisions)
{
    const QString text = readElementText();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (stream.hasError())
        return false;
    // The offset may reach no further from the cursor than the measure's cap. A failure returns
    // raiseError's result, which the callers treat as failure.
    if (!ok || !std::isfinite(value) || std::abs(value) > double(maxMeasureWholes) * m_wholeDivisions)
        return raiseError(musicXmlTr("Invalid number '%1' in element offset.").arg(text));
    divisions = value;
    return true;
}

void TMusicXmlReader::addTempo(double quarterTempo, int priority, double offset)
{
    if (quarterTempo == 0)
        return;
    // Example: a cursor at 72 with 96 divisions per whole places the mark three quarters of
    // notationWholeTicks into the bar, rounded to the nearest tick. A negative offset reaching
    // before the measure clamps to 0. The bar is not yet resolved, because bar lengths are final
    // only after every part.
    const double position = double(m_position) + offset;
    TempoMark mark;
    mark.bar = m_barIndex;
    mark.offset = std::max<qint64>(0, qint64(std::floor(position * notationWholeTicks / m_wholeDivisions + 0.5)));
    mark.quarterTempo = quarterTempo;
    mark.priority = priority;
    m_tempos.append(mark);
}

void TMusicXmlReader::applyTempos()
{
    // Where each tempo takes effect: a mark at or past the end of its bar (a direction after the bar's last
    // note) starts the next bar. Every part may repeat the score's tempi; a place keeps one, the sound
    // element's before a metronome mark's, else the first read.
    QVector<TempoMark> marks;
    for (TempoMark mark : qAsConst(m_tempos)) {
        if (!m_score->barOrNull(mark.bar))
            continue;
        // A mark at or past its bar's length moves on by that length, bar by bar, except in the
        // last bar, where it is clamped to the longest bar instead. Example: a mark at offset 4
        // quarters in a 3/4 bar becomes offset 1 quarter of the next bar.
        while (mark.bar + 1 < m_score->barCount() && mark.offset >= m_score->barAt(mark.bar)->effectiveLength()) {
            mark.offset -= m_score->barAt(mark.bar)->effectiveLength();
            ++mark.bar;
        }
        mark.offset = std::min<qint64>(mark.offset, notationMaxBarTicks);
        auto same = std::find_if(marks.begin(), marks.end(), [&](const TempoMark &m) {
            return m.bar == mark.bar && m.offset == mark.offset;
        });
        // When two marks fall on one place, a strictly higher priority replaces the kept one, so
        // an equal priority leaves the first read.
        if (same == marks.end())
            marks.append(mark);
        else if (mark.priority > same->priority)
            *same = mark;
    }
    m_tempos.clear();
    const TNotationBar *first = m_score->barOrNull(0);
    // The opening tempo is stored as the score's play tempo in terms of the first bar's time
    // signature; 4/4 is assumed when the score has no bars.
    const int openingTimeSig = first ? first->effectiveTimeSigCode() : int(TTimeSigClass::ts44);
    for (const TempoMark &mark : qAsConst(marks)) {
        const double quarter = qBound(notationMinQuarterTempo, mark.quarterTempo, notationMaxQuarterTempo);
        // A mark at the very start sets the play tempo, and a negative one (a metronome without
        // per-minute) sets it to 0. A later mark becomes a bar tempo only when positive; a
        // negative one only keeps its place from lower marks. Tempi are clamped to the model's
        // range.
        if (mark.bar == 0 && mark.offset == 0)
            m_score->playTempo = mark.quarterTempo < 0 ? 0 : playTempoOf(quarter, openingTimeSig);
        else if (mark.quarterTempo > 0)
            m_score->barAt(mark.bar)->setTempo(int(mark.offset), quarter);
    }
}

// ---- after the document ---------------------------------------------------------------------------

namespace {

// The tuplet groups as the file marks them, each from its start to its stop, when every tuplet note of the
// voice lies in such a group. Counting written lengths against the ratio's unit would split a group whose
// unit is dotted (three dotted quarters in the time of two come out as a group of two and a stray one).
bool keepMarkedTuplets(TNotationVoice *voice)
{
    // First pass: each tuplet run must be a start, any middles and an end of the same tuplet. Any
    // stray note means the voice is regrouped by length instead.
    bool any = false;
    for (int i = 0; i < voice->eventCount();) {
        const TNotationEvent *e = voice->event(i);
        if (!e->hasTuplet()) {
            ++i;
            continue;
        }
        if (e->tupletPosition != gpStart)
            return false;
        int j = i + 1;
        while (j < voice->eventCount() && voice->event(j)->hasTuplet() && voice->event(j)->sameTuplet(*e)
               && voice->event(j)->tupletPosition == gpMiddle)
            ++j;
        if (j >= voice->eventCount() || !voice->event(j)->hasTuplet() || !voice->event(j)->sameTuplet(*e)
            || voice->event(j)->tupletPosition != gpEnd)
            return false;
        any = true;
        i = j + 1;
    }
    if (!any)
        return false;
    // Second pass: each marked group gets a new number from 1 up, its start event points at its
    // end, and the group's written lengths are summed. Events outside a tuplet get group 0.
    int counter = 0;
    for (int i = 0; i < voice->eventCount(); ++i) {
        TNotationEvent *e = voice->event(i);
        e->tupletGroup = 0;
        e->tupletEnd = nullptr;
        if (!e->hasTuplet())
            continue;
        if (e->tupletPosition == gpStart) {
            ++counter;
            int j = i;
            int sum = 0;
            while (voice->event(j)->tupletPosition != gpEnd)
                sum += voice->event(j++)->length(true);
            sum += voice->event(j)->length(true);
            e->tupletEnd = voice->event(j);
            // A normal type longer than the group's notes is shown only (eighth triplets over a breve):
            // times count in the notes' own value, or the group would reach past its bar.
            if (e->tupletSpanTicks() > sum + (j - i + 1))
                for (int k = i; k <= j; ++k)
                    voice->event(k)->tupletBase = e->duration;
        }
        e->tupletGroup = counter;
    }
    return true;
}

} // namespace

void TMusicXmlReader::finishScore()
{
    // Bars and parts are aligned first, so every bar below has a measure for each part.
    m_score->alignBarsAndParts();
    const int barCount = m_score->barCount();
    for (int i = 0; i < barCount; ++i) {
        TNotationBar *bar = m_score->barAt(i);
        int content = 0;
        int common = -1;
        bool uniform = true;
        for (int j = 0; j < bar->measureCount(); ++j) {
            TNotationMeasure *m = bar->measure(j);
            // Tuplets are grouped before event times are computed, since the times depend on the
            // groups.
            m->clearIfOnlyRests();
            for (int v = 0; v < m->voiceCount(); ++v) {
                if (!keepMarkedTuplets(m->voiceAt(v)))
                    m->voiceAt(v)->regroupTuplets();
                m->voiceAt(v)->updateEventTimes();
            }
            const int length = m->longestVoice();
            content = std::max(content, length);
            if (length > 0) {
                if (common >= 0 && common != length)
                    uniform = false;
                common = length;
            }
        }
        // A bar whose fullest voice falls short of its meter gets that shorter length. The first
        // bar of a score of two or more bars is the pickup. If the last bar holds exactly what the
        // pickup lacks, it compensates: a quarter pickup in 4/4 with a last bar of three quarters.
        if (content > 0 && content < bar->barLength()) {
            bar->irregularLength = content;
            if (barCount > 1) {
                if (i == 0)
                    m_score->anacrusisLength = content;
                else if (i == barCount - 1 && m_score->anacrusisLength > 0 &&
                         m_score->anacrusisLength + content == bar->barLength())
                    m_score->anacrusisCompensating = true;
            }
            // Only measures that follow the bar's time signature take its shortened length.
            for (int j = 0; j < bar->measureCount(); ++j)
                if (bar->measure(j)->timeSigCopyBar)
                    bar->measure(j)->irregularLength = content;
        }
        // Measures of one bar whose voices end at different lengths are regrouped.
        if (!uniform)
            for (int j = 0; j < bar->measureCount(); ++j)
                bar->measure(j)->regroupVoices(true);
    }
}

// ---- notes, backup and forward ------------------------------------------------------------------

void TMusicXmlReader::readPitch(NoteValues &n)
{
    QString step;
    int alter = 0;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("step"))
            step = readElementText();
        else if (name == QLatin1String("alter"))
            alter = elementInt(-2, 2);
        else if (name == QLatin1String("octave"))
            n.octave = elementInt(0, 9);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    // Example: step B with alter -1 gives B flat. The alter is limited to double sharps and flats,
    // and the octave to 0 to 9.
    n.noteName = noteNameFromLetterText(step, alter);
    if (n.noteName == TNoteNameClass::nnNone)
        raiseError(musicXmlTr("Unexpected step '%1' and alter %2.").arg(step).arg(alter));
}

void TMusicXmlReader::readUnpitched(NoteValues &n)
{
    QString step;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("display-step"))
            step = readElementText();
        else if (name == QLatin1String("display-octave"))
            n.octave = elementInt(0, 9);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    // An unpitched note has no alter, so its display step is read as a natural.
    n.noteName = noteNameFromLetterText(step, 0);
    if (n.noteName == TNoteNameClass::nnNone)
        raiseError(musicXmlTr("Unexpected step '%1' and alter %2.").arg(step).arg(0));
}

void TMusicXmlReader::readRest(NoteValues &n)
{
    QString step;
    bool stepSeen = false;
    int octave = 0;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("display-step")) {
            step = readElementText();
            stepSeen = true;
        } else if (name == QLatin1String("display-octave")) {
            octave = elementInt(0, 9);
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError())
        return;
    if (!stepSeen) {
        n.restPosition = 0;
        return;
    }
    const int noteName = noteNameFromLetterText(step, 0);
    if (noteName == TNoteNameClass::nnNone) {
        raiseError(musicXmlTr("Unexpected display-step '%1'.").arg(step));
        return;
    }
    // The display octave is one below the model's. Example: display-step B, display-octave 4 lands
    // on the middle line of a treble staff.
    n.restPosition = noteNumber(TNoteName(noteName), octave + 1);
}

void TMusicXmlReader::readTimeModification(NoteValues &n)
{
    // The ratio is cleared and normalType set to 0, which marks a time-modification read without a
    // normal-type.
    n.actual = 0;
    n.normal = 0;
    n.normalType = 0;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("actual-notes")) {
            n.actual = elementInt(2, 10);
        } else if (name == QLatin1String("normal-notes")) {
            n.normal = elementInt(2, 10);
        } else if (name == QLatin1String("normal-type")) {
            const QString text = readElementText();
            n.normalType = noteValueOfType(text);
            if (n.normalType < 0)
                raiseError(musicXmlTr("Unexpected normal-type '%1'.").arg(text));
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError())
        return;
    // Both counts are required and must differ, because equal counts would make no tuplet.
    if (n.actual == 0 || n.normal == 0)
        raiseError(musicXmlTr("Actual-notes %1 or normal-notes %2 missing.").arg(n.actual).arg(n.normal));
    else if (n.actual == n.normal)
        raiseError(musicXmlTr("Actual-notes %1 is the same as normal-notes %2.").arg(n.actual).arg(n.normal));
}

void TMusicXmlReader::readNotations(NoteValues &n)
{
    QString type;
    bool seen = false;
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("tuplet")) {
            // Only the last tuplet element of the notations decides, and one without a type
            // attribute counts as none. Every other notation is skipped.
            seen = hasAttribute(QStringLiteral("type"));
            type = attribute(QStringLiteral("type"));
        }
        skipCurrentElement();
    }
    if (stream.hasError())
        return;
    if (!seen)
        n.tupletPosition = gpNone;
    else if (type == QLatin1String("start"))
        n.tupletPosition = gpStart;
    else if (type == QLatin1String("stop"))
        n.tupletPosition = gpEnd;
    else
        raiseError(musicXmlTr("Unexpected type '%1'.").arg(type));
}

bool TMusicXmlReader::noteValue(const NoteValues &n, int &value)
{
    if (n.dots > 3) {
        raiseError(musicXmlTr("Unexpected dot count %1.").arg(n.dots));
        return false;
    }
    // The dots are undone first, then the tuplet. Example with 96 divisions per whole: a dotted
    // quarter of 36 gives 36 * 2 / 3 = 24, so 96 / 24 = 4. A triplet eighth of 8 gives 8 * 3 / 2 =
    // 12, so 96 / 12 = 8. A base of two wholes gives the breve's code 5.
    qint64 base = qint64(n.duration) * (1 << n.dots) / ((1 << (n.dots + 1)) - 1);
    if (n.actual > 0 && n.normal > 0)
        base = base * n.actual / n.normal;
    int computed = -1;
    if (base == 2 * qint64(m_wholeDivisions))
        computed = 5;
    else if (base > 0)
        computed = int(std::floor(double(m_wholeDivisions) / double(base) + 0.5));
    // A rest typed whole stands as value 1 whatever its duration, since a whole rest may fill a
    // bar of any length.
    if (n.rest && n.typeText == QLatin1String("whole")) {
        value = 1;
        return true;
    }
    // A note without a type gets value 0 rather than the computed one.
    if (!n.hasType) {
        value = 0;
        return true;
    }
    const int typeValue = noteValueOfType(n.typeText);
    if (typeValue >= 0 && computed == typeValue) {
        value = typeValue;
        return true;
    }
    raiseError(musicXmlTr("Unexpected duration %1 and type %2 combination.").arg(n.duration).arg(n.typeText));
    return false;
}

TMusicXmlReader::VoiceTrack *TMusicXmlReader::voiceTrack(int staff, int voiceNumber)
{
    // Voices are kept per staff: a voice whose notes move to the other staff goes on in that staff's
    // measure, from where the cursor stands.
    const qint64 key = (qint64(staff) << 32) | quint32(voiceNumber);
    const auto found = m_trackIndex.constFind(key);
    if (found != m_trackIndex.constEnd()) {
        m_lastTrack = found.value();
        return &m_tracks[std::size_t(found.value())];
    }
    TNotationMeasure *measure = staffPart(staff)->measureAt(m_barIndex);
    // The first voice of a measure has free stems. A second one turns the first one's stems up and
    // takes stems down; a third takes up and a fourth down.
    if (measure->voiceCount() == 1)
        measure->voiceAt(0)->stemDirection = sdUp;
    auto *voice = new TNotationVoice;
    voice->stemDirection = sdEither;
    measure->addVoice(voice);
    const int count = measure->voiceCount();
    if (count >= 2)
        voice->stemDirection = count % 2 == 1 ? sdUp : sdDown;
    VoiceTrack track;
    track.voice = voice;
    track.staff = staff;
    track.number = voiceNumber;
    m_tracks.push_back(track);
    m_lastTrack = int(m_tracks.size()) - 1;
    m_trackIndex.insert(key, m_lastTrack);
    return &m_tracks.back();
}

bool TMusicXmlReader::appendEvent(VoiceTrack &track, TNotationEvent *event, qint64 length)
{
    // The event is deleted on failure, because the voice has not taken it.
    if (track.end + length > maxMeasureWholes * qint64(m_wholeDivisions)) {
        delete event;
        return raiseError(
            musicXmlTr("Measure %1 holds more than %2 whole notes.").arg(m_measureNumber).arg(maxMeasureWholes));
    }
    track.voice->addEvent(event);
    // Every event's start is recorded, so copySpacers can find where a track's events begin and
    // end.
    track.starts << track.end;
    track.end += length;
    return true;
}

bool TMusicXmlReader::advance(qint64 length)
{
    if (m_position + length > maxMeasureWholes * qint64(m_wholeDivisions))
        return raiseError(
            musicXmlTr("Measure %1 holds more than %2 whole notes.").arg(m_measureNumber).arg(maxMeasureWholes));
    m_position += length;
    return true;
}

bool TMusicXmlReader::copySpacers(VoiceTrack &track, const VoiceTrack &source, qint64 target)
{
    // Copying works only when some event of the source starts exactly where the track ends, and a
    // run of its events ends exactly at the target. Example: the track ends at 24, the source
    // starts at 0, 24 and 48 and ends at 72, with target 72. Events 1 and 2 are copied as
    // rhythm-only spacers of 24 each. Nothing is appended unless the run fits.
    const int first = source.starts.indexOf(track.end);
    if (first < 0)
        return false;
    int last = first;
    qint64 at = track.end;
    while (last < source.starts.size() && at < target) {
        at = last + 1 < source.starts.size() ? source.starts.at(last + 1) : source.end;
        ++last;
    }
    if (at != target)
        return false;
    for (int i = first; i < last; ++i) {
        const qint64 end = i + 1 < source.starts.size() ? source.starts.at(i + 1) : source.end;
        // A clone keeps the source's duration, dots and tuplet marks; emptying its notes and
        // graces and clearing the rest flag leaves an invisible spacer with the same rhythm.
        TNotationEvent *spacer = source.voice->event(i)->clone();
        spacer->rest = false;
        spacer->notes.clear();
        spacer->graces.clear();
        if (!appendEvent(track, spacer, end - source.starts.at(i)))
            return false;
    }
    return true;
}

bool TMusicXmlReader::appendPlainSpacers(VoiceTrack &track, qint64 length)
{
    const qint64 scaled = length * notationWholeTicks;
    // The length must convert to a whole number of ticks. It is then split greedily into undotted
    // values, from breve down to 32nd. Example with 96 divisions per whole: 36 divisions is three
    // eighths of a whole, a quarter plus an eighth. A tuplet remainder fails.
    if (length <= 0 || scaled % m_wholeDivisions != 0)
        return false;
    qint64 ticks = scaled / m_wholeDivisions;
    static const int values[] = {5, 1, 2, 4, 8, 16, 32};
    QList<int> pieces;
    for (int value : values) {
        const int t = durationTicks(value, 0);
        while (ticks >= t) {
            pieces << value;
            ticks -= t;
        }
    }
    if (ticks != 0)
        return false;
    const qint64 start = track.end;
    qint64 done = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        done += durationTicks(pieces.at(i), 0);
        // The last piece ends exactly at start + length, so a rounded conversion back to divisions
        // cannot leave the track short.
        const qint64 end =
            i + 1 == pieces.size() ? start + length : start + done * m_wholeDivisions / notationWholeTicks;
        auto *spacer = new TNotationEvent;
        spacer->duration = pieces.at(i);
        spacer->rest = false;
        if (!appendEvent(track, spacer, end - track.end))
            return false;
    }
    return true;
}

bool TMusicXmlReader::padTo(VoiceTrack &track, qint64 target)
{
    if (track.end >= target)
        return true;
    // The order is the same voice number on another staff first, then the track touched last, then
    // every other track. Plain spacers come last, and an error only when they fail too.
    const int self = int(&track - &m_tracks[0]);
    QList<int> sources;
    for (int i = 0; i < int(m_tracks.size()); ++i)
        if (i != self && m_tracks[std::size_t(i)].number == track.number)
            sources << i;
    if (m_lastTrack >= 0 && m_lastTrack != self && !sources.contains(m_lastTrack))
        sources << m_lastTrack;
    for (int i = 0; i < int(m_tracks.size()); ++i)
        if (i != self && !sources.contains(i))
            sources << i;
    // Sources are tried whole: a copy appends only once it has found events ending exactly at the target.
    for (int i : sources) {
        if (copySpacers(track, m_tracks[std::size_t(i)], target))
            return true;
        if (stream.hasError())
            return false;
    }
    if (appendPlainSpacers(track, target - track.end))
        return true;
    if (!stream.hasError())
        raiseError(musicXmlTr("Voice %1 of staff %2 cannot be filled from %3 to %4 divisions.")
                       .arg(track.number)
                       .arg(track.staff)
                       .arg(track.end)
                       .arg(target));
    return false;
}

void TMusicXmlReader::readNote()
{
    NoteValues n;
    // Any print-object value but "no" counts as printed.
    n.printed = attribute(QStringLiteral("print-object")) != QLatin1String("no");
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("chord")) {
            n.chord = true;
            skipCurrentElement();
        } else if (name == QLatin1String("pitch")) {
            readPitch(n);
        } else if (name == QLatin1String("unpitched")) {
            readUnpitched(n);
        } else if (name == QLatin1String("rest")) {
            n.rest = true;
            readRest(n);
        } else if (name == QLatin1String("duration")) {
            // A duration must fit in one bar's divisions; a longer one is an error from
            // elementInt.
            n.duration = elementInt(0, m_barDivisions);
        } else if (name == QLatin1String("dot")) {
            ++n.dots;
            skipCurrentElement();
        } else if (name == QLatin1String("instrument")) {
            n.instrumentId = attribute(QStringLiteral("id"));
            skipCurrentElement();
        } else if (name == QLatin1String("voice")) {
            n.voiceNumber = elementInt(1, 10);
        } else if (name == QLatin1String("type")) {
            n.typeText = readElementText();
            n.hasType = true;
        } else if (name == QLatin1String("time-modification")) {
            readTimeModification(n);
        } else if (name == QLatin1String("stem")) {
            const QString text = readElementText();
            if (text == QLatin1String("down"))
                n.stem = sdDown;
            else if (text == QLatin1String("up"))
                n.stem = sdUp;
            else
                raiseError(musicXmlTr("Unexpected stem '%1'.").arg(text));
        } else if (name == QLatin1String("accidental")) {
            const QString text = readElementText();
            if (text == QLatin1String("double-sharp") || text == QLatin1String("sharp-sharp"))
                n.accidental = acDoubleSharp;
            else if (text == QLatin1String("sharp"))
                n.accidental = acSharp;
            else if (text == QLatin1String("natural"))
                n.accidental = acNatural;
            else if (text == QLatin1String("flat"))
                n.accidental = acFlat;
            else if (text == QLatin1String("double-flat") || text == QLatin1String("flat-flat"))
                n.accidental = acDoubleFlat;
            else
                raiseError(musicXmlTr("Unexpected accidental '%1'.").arg(text));
            // The written accidental must agree with the alter of the pitch read before it. An
            // accidental before any pitch finds no note name and fails.
            if (!stream.hasError() && n.accidental != accidentalTypeOfNote(n.noteName))
                raiseError(musicXmlTr("Accidental %1 does not match pitch alter %2.")
                               .arg(text, TNoteDesc::name(TNoteName(n.noteName))));
        } else if (name == QLatin1String("staff")) {
            n.staff = elementInt(1, m_staves);
        } else if (name == QLatin1String("beam")) {
            // Beams are checked only and not stored; numbers 1 to 3 and the five beam texts are
            // accepted.
            const int number = hasAttribute(QStringLiteral("number"))
                                   ? attributeInt(QStringLiteral("number"), 1, 3, QStringLiteral("(beam) number"))
                                   : 1;
            if (stream.hasError())
                break;
            const QString text = readElementText();
            static const char *const beamTexts[] = {"begin", "continue", "end", "backward hook", "forward hook"};
            bool known = false;
            for (const char *b : beamTexts)
                known = known || text == QLatin1String(b);
            if (!known)
                raiseError(musicXmlTr("Unexpected beam number %1 value '%2' in note.").arg(number).arg(text));
        } else if (name == QLatin1String("tie")) {
            // Only a tie that starts here marks the note as tied; a stop has no effect.
            if (attribute(QStringLiteral("type")) == QLatin1String("start"))
                n.tied = true;
            skipCurrentElement();
        } else if (name == QLatin1String("grace")) {
            n.grace = true;
            n.graceSlash = attribute(QStringLiteral("slash")) == QLatin1String("yes");
            skipCurrentElement();
        } else if (name == QLatin1String("cue")) {
            n.cue = true;
            skipCurrentElement();
        } else if (name == QLatin1String("notations")) {
            readNotations(n);
        } else {
            skipCurrentElement();
        }
    }
    if (stream.hasError())
        return;

    // A note on a channel-10 drum instrument takes the drum's pitch instead of its written or
    // display pitch. The octave is stored one lower, because every pitch below adds one.
    if (!n.instrumentId.isEmpty()) {
        const auto it = m_instruments.constFind(n.instrumentId);
        if (it == m_instruments.constEnd()) {
            raiseError(musicXmlTr("Unknown note instrument id '%1'.").arg(n.instrumentId));
            return;
        }
        if (it->midiChannel == 10 && it->midiUnpitched > 0 && it->unpitchedNote != TNoteNameClass::nnNone) {
            n.noteName = it->unpitchedNote;
            n.octave = it->unpitchedOctave - 1;
        }
    }
    if (!n.rest && (n.noteName == TNoteNameClass::nnNone || n.octave < 0)) {
        raiseError(musicXmlTr("Missing pitch."));
        return;
    }
    // A grace note may come without a duration, so it is handled before the duration check.
    if (n.grace) {
        // Grace notes take no time: they wait for the event they lead into. A silent or hidden one has
        // nothing to keep.
        if (!n.rest && n.printed && !n.cue)
            addGrace(n);
        return;
    }
    // A cue note is not played: it keeps its time as an invisible spacer, as a hidden note does.
    if (n.cue)
        n.printed = false;

    TNotationEvent *target = nullptr;
    // A chord note joins the event of the previous note, whose staff, voice, start and length are
    // kept below. A hidden chord note is dropped, while a hidden main note keeps its time.
    if (n.chord) {
        if (n.rest) {
            raiseError(musicXmlTr("Unexpected chord and rest in note."));
            return;
        }
        if (!m_lastEvent || m_lastEvent->rest) {
            raiseError(musicXmlTr("Note has chord, but previous note is missing or is a rest."));
            return;
        }
        if (!n.printed)
            return;
        target = m_lastEvent;
        if (n.staff != m_lastEventStaff) {
            // A chord across the staves: its notes on this staff go to an event of the same voice and
            // rhythm there, at the chord's time.
            VoiceTrack *track = voiceTrack(n.staff, m_lastEventVoice);
            // The event on this staff is reused when it covers exactly the chord's time. Otherwise
            // the voice here is padded to the chord's start and given a rhythm-only copy of the
            // chord's event.
            if (!track->starts.isEmpty() && track->starts.last() == m_lastEventStart
                && track->end == m_lastEventStart + m_lastEventLength) {
                target = track->voice->event(track->voice->eventCount() - 1);
            } else {
                if (!padTo(*track, m_lastEventStart))
                    return;
                target = m_lastEvent->clone();
                target->notes.clear();
                target->graces.clear();
                if (!appendEvent(*track, target, m_lastEventLength))
                    return;
            }
        }
    } else {
        if (n.duration < 1) {
            raiseError(musicXmlTr("Missing duration."));
            return;
        }
        int value = 0;
        if (!noteValue(n, value))
            return;
        // padTo brings the track at least to the cursor, and the event starts where the track
        // ends.
        VoiceTrack *track = voiceTrack(n.staff, n.voiceNumber);
        if (!padTo(*track, m_position))
            return;
        int stem = n.stem;
        // A rest with a display position takes its stem side from it: above the clef's middle line
        // is up, below is down, on it is free. A file's stem element is overridden.
        if (n.rest && n.restPosition > 0) {
            const int middle = clefMiddleLineNumber(staffPart(n.staff)->measureAt(m_barIndex)->clefType);
            stem = n.restPosition == middle ? sdEither : (n.restPosition > middle ? sdUp : sdDown);
        }
        auto *event = new TNotationEvent;
        event->dotCount = n.dots;
        event->duration = value;
        event->rest = n.rest;
        event->stemDirection = stem;
        if (n.actual > 0) {
            // Without a normal-type, the tuplet counts in the note's own value.
            event->tupletBase = n.normalType <= 0 ? value : n.normalType;
            event->tupletLeft = n.actual;
            event->tupletRight = n.normal;
            event->tupletPosition = n.tupletPosition == gpNone ? gpMiddle : n.tupletPosition;
        } else {
            event->tupletPosition = n.tupletPosition;
        }
        const qint64 start = track->end;
        // Both the voice's end and the measure's cursor must stay under the measure cap.
        if (!appendEvent(*track, event, n.duration) || !advance(n.duration))
            return;
        // The event is kept even when hidden, so a following chord note can find it and reject a
        // rest.
        m_lastEvent = event;
        m_lastEventStart = start;
        m_lastEventLength = n.duration;
        m_lastEventStaff = n.staff;
        m_lastEventVoice = n.voiceNumber;
        if (!n.printed) {
            // Kept as an invisible spacer of the note's length.
            event->rest = false;
            return;
        }
        // The grace notes read before it lead into it.
        event->graces = m_pendingGraces.take(n.voiceNumber);
        m_lastVoiceEvent.insert(n.voiceNumber, event);
        if (n.rest)
            return;
        target = event;
    }

    TPitch pitch;
    if (!soundingPitch(n, pitch))
        return;
    const TPitch written(TNoteName(n.noteName), n.octave + 1);
    TNotationNote *note = target->notes.addNote(pitch.noteName, pitch.octave, n.tied);
    note->dotCount = n.dots;
    // A written accidental stays one after transposition, spelled for the sounding note; the file shows it,
    // so it shows even where the key and the bar would leave it out (a courtesy or cautionary accidental).
    if (n.accidental != acNone) {
        // Example: a written sharp on a note that transposition moves to another name becomes the
        // accidental of the new name.
        note->accidentalType = pitch == written ? n.accidental : accidentalTypeOfNote(pitch.noteName);
        note->courtesy = true;
    }
}

bool TMusicXmlReader::soundingPitch(const NoteValues &n, TPitch &pitch)
{
    pitch = TPitch(TNoteName(n.noteName), n.octave + 1);
    // A one-line staff (percussion) is taken as written, with no transposition. The test looks at
    // staff 1's measure, not at the note's staff.
    if (staffPart(1)->measureAt(m_barIndex)->isSingleLine())
        return true;
    const Transposition &t = transpositionOf(n.staff);
    if (t.interval != TIntervalNameClass::intUnison || t.octaves != 0) {
        // The staff transposition goes first, then its octaves, and the sounding octave must stay
        // within 1 to 9.
        TPitch moved = t.interval == TIntervalNameClass::intUnison
                           ? pitch
                           : pitchPlusInterval(pitch, t.interval, TDirection(t.direction));
        if (!moved.isNone())
            moved.octave += t.octaves;
        if (moved.isNone() || moved.octave < 1 || moved.octave > 9)
            return raiseError(musicXmlTr("Unable to staff transpose note %1.").arg(pitch.name()));
        pitch = moved;
    }
    // Next the move into the target key chosen by applySoundingKeys.
    if (m_keyInterval != TIntervalNameClass::intUnison) {
        const TPitch moved = pitchPlusInterval(pitch, m_keyInterval, TDirection(m_keyDirection));
        if (moved.isNone())
            return raiseError(musicXmlTr("Unable to key transpose note %1.").arg(pitch.name()));
        pitch = moved;
    }
    // The part plays its notes the octaves of its instrument or of its clef (an octave clef's 8) away
    // from where they stand, so a note stands that far from the pitch the file sounds.
    const int shift = staffPart(n.staff)->playOctaveShift();
    if (shift != 0) {
        if (pitch.octave - shift < 1 || pitch.octave - shift > 9)
            return raiseError(musicXmlTr("Unable to staff transpose note %1.").arg(pitch.name()));
        pitch.octave -= shift;
    }
    return true;
}

void TMusicXmlReader::addGrace(const NoteValues &n)
{
    TPitch pitch;
    if (!soundingPitch(n, pitch))
        return;
    TNotationGrace::Note note;
    note.noteName = pitch.noteName;
    note.octave = pitch.octave;
    // A grace keeps its written accidental only when transposition left its pitch unchanged, as
    // for main notes.
    if (n.accidental != acNone)
        note.accidentalType = pitch == TPitch(TNoteName(n.noteName), n.octave + 1) ? n.accidental
                                                                                  : accidentalTypeOfNote(pitch.noteName);
    QVector<TNotationGrace> &graces = m_pendingGraces[n.voiceNumber];
    // A chord grace joins the grace before it.
    if (n.chord && !graces.isEmpty()) {
        graces.last().notes << note;
        return;
    }
    TNotationGrace grace;
    // The value shown; short values the model's notes lack are still named, a missing type is an eighth.
    const int value = n.typeText == QLatin1String("64th") ? 64 : noteValueOfType(n.typeText);
    grace.duration = value > 0 ? value : 8;
    // Dots above three are capped instead of raising an error as main notes do.
    grace.dotCount = std::min(n.dots, 3);
    grace.slash = n.graceSlash;
    grace.notes << note;
    graces << grace;
}

void TMusicXmlReader::placeTrailingGraces()
{
    // Graces after a voice's last event are attached after it. A voice with no event in the
    // measure loses them, since both maps are cleared for the next measure.
    for (auto it = m_pendingGraces.begin(); it != m_pendingGraces.end(); ++it) {
        TNotationEvent *event = m_lastVoiceEvent.value(it.key(), nullptr);
        if (!event)
            continue;
        for (TNotationGrace &grace : it.value()) {
            grace.after = true;
            event->graces << grace;
        }
    }
    m_pendingGraces.clear();
    m_lastVoiceEvent.clear();
}

void TMusicXmlReader::readBackup()
{
    int backup = 0;
    while (readNextStartElement()) {
        if (stream.name() == QLatin1String("duration"))
            backup = elementInt(0, m_barDivisions);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    // The cursor goes back; the next note of a voice that ends before the cursor is preceded by spacers.
    if (backup > m_position) {
        raiseError(musicXmlTr("Backup goes too far, backup=%1, totalDivisions=%2.").arg(backup).arg(m_position));
        return;
    }
    m_position -= backup;
}

void TMusicXmlReader::readForward()
{
    int duration = 0;
    int voiceNumber = 0;
    int staff = 1;
    while (readNextStartElement()) {
        const QStringRef name = stream.name();
        if (name == QLatin1String("duration"))
            duration = elementInt(0, m_barDivisions);
        else if (name == QLatin1String("voice"))
            voiceNumber = elementInt(1, 10);
        else if (name == QLatin1String("staff"))
            staff = elementInt(1, m_staves);
        else
            skipCurrentElement();
    }
    if (stream.hasError())
        return;
    if (duration < 1) {
        raiseError(musicXmlTr("Missing duration."));
        return;
    }
    // Invisible spacers in the forward's voice, from the cursor. Without a voice element the forward goes on
    // in the voice that ends at the cursor; with none there, it only moves the cursor, and the next note of
    // a voice is preceded by spacers up to it.
    VoiceTrack *track = nullptr;
    // Example: a forward of 24 without a voice, right after a note of the same length ended at the
    // cursor, fills that note's voice with spacers; otherwise only the cursor moves.
    if (voiceNumber > 0) {
        track = voiceTrack(staff, voiceNumber);
        if (!padTo(*track, m_position))
            return;
    } else if (m_lastTrack >= 0 && m_tracks[std::size_t(m_lastTrack)].end == m_position) {
        track = &m_tracks[std::size_t(m_lastTrack)];
    } else {
        // Going past the measure cap raises an error here, which read reports at the end.
        advance(duration);
        return;
    }
    // A length that splits into no plain values (a tuplet remainder) is an error, unless an error
    // is already set.
    if (!appendPlainSpacers(*track, duration)) {
        if (!stream.hasError())
            raiseError(musicXmlTr("Unexpected duration %1.").arg(duration));
        return;
    }
    advance(duration);
}

// ---- the score's entry ----------------------------------------------------------------------------

QString TNotationScore::loadMusicXml(QIODevice *device, const TKey &key)
{
    TMusicXmlReader reader(device);
    // The target key decides whether applySoundingKeys moves every note and key into it. A key
    // with no tonality leaves the file's keys as they sound.
    reader.targetKey = key;
    return reader.read(this);
}
