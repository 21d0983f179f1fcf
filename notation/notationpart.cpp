/*
 * Implements a part: one staff's run of measures held as a list, with part-wide defaults (clef,
 * key, staff lines, stem directions, event colours, channel and instrument) that addMeasure copies
 * into each new measure. Setters that take a measure index change the part default first and then
 * one measure, or every measure when the index is negative. Play-note lists enter through
 * addPlayNotesInBars, which cuts them into bars from the score's bars or a time signature and ties
 * notes across bar lines; toPlayNotes and appendPlayTrack turn the measures back into play tracks,
 * one per voice. The comparison methods walk an answer part and an expected part measure by
 * measure, filling tallies and result counts. TNotationPartList adds lookups and the name-column
 * decision over all parts.
 */
#include "notation/notationpart.h"

#include "notation/notationbar.h"
#include "notation/notationcompare.h"
#include "notation/notationhooks.h"
#include "notation/notationscore.h"
#include "soundmidi/playstring.h"

#include <QLoggingCategory>
#include <QVariant>

#include <algorithm>

using namespace notation;

TNotationPart::TNotationPart() = default;

// Widgets already destroyed are null in their QPointer and skipped; the rest are hidden through
// the meta-object by method name and left to the event loop to delete.
TNotationPart::~TNotationPart()
{
    for (const QPointer<QObject> &w : qAsConst(answerWidgets))
        if (w) {
            QMetaObject::invokeMethod(w, "hide");
            w->deleteLater();
        }
}

// ---- copying ------------------------------------------------------------------------------------

void TNotationPart::assign(const TNotationPart &other, bool copyMeasures, bool copyEditable, bool skipGroupLink)
{
    // Every part-wide setting is copied except editable, which becomes false unless copyEditable
    // is set.
    clefDraw = other.clefDraw;
    editable = copyEditable ? other.editable : false;
    hasBrace = other.hasBrace;
    instrumentNumber = other.instrumentNumber;
    instrumentKeyRangeNumber = other.instrumentKeyRangeNumber;
    keySigDraw = other.keySigDraw;
    playChannel = other.playChannel;
    playChannelVolume = other.playChannelVolume;
    playInstrument = other.playInstrument;
    partGroup = other.partGroup;
    partName = other.partName;
    partNameColour = other.partNameColour;
    partNameDraw = other.partNameDraw;
    partNameFont = other.partNameFont;
    playable = other.playable;
    syllables = other.syllables;
    taps = other.taps;
    timeSigDraw = other.timeSigDraw;
    beamAuto = other.beamAuto;
    clefShift = other.clefShift;
    clefType = other.clefType;
    eventColours = other.eventColours;
    tupletAuto = other.tupletAuto;
    keySigCount = other.keySigCount;
    keySigType = other.keySigType;
    staffLines = other.staffLines;
    std::copy(std::begin(other.voiceStemDirections), std::end(other.voiceStemDirections),
              std::begin(voiceStemDirections));
    // Without copyMeasures the part keeps its own measures unchanged.
    if (!copyMeasures)
        return;
    // Existing measures are removed before the clones are appended, so the measure list ends up
    // matching the other part's, measure for measure.
    clearMeasures();
    for (int i = 0; i < other.measureCount(); ++i)
        // Groupings and beams that layout rebuilds are not copied.
        appendMeasure(other.measureAt(i)->clone(true, skipGroupLink || tupletAuto, beamAuto));
}

// A fresh part is filled by assign, so clone and assign share one copying rule.
TNotationPart *TNotationPart::clone(bool copyMeasures, bool copyEditable, bool skipGroupLink) const
{
    auto *p = new TNotationPart;
    p->assign(*this, copyMeasures, copyEditable, skipGroupLink);
    return p;
}

// ---- measures -----------------------------------------------------------------------------------

TNotationMeasure *TNotationPart::measure(int i)
{
    // An index equal to the count appends a new measure, so callers can fill bars one past the
    // end; for example, with 3 measures, measure(3) creates the fourth, and any other index is
    // left to measureOrNull.
    if (i == measureCount())
        return addMeasure(-1);
    return measureOrNull(i);
}

TNotationMeasure *TNotationPart::addMeasure(int index)
{
    // The new measure starts from the part's current defaults; a negative index or one at or past
    // the end appends, any other inserts before that index.
    auto *m = new TNotationMeasure;
    m->clefShift = clefShift;
    m->clefType = clefType;
    m->eventColours = eventColours;
    m->keyCount = keySigCount;
    m->keyKind = keySigType;
    std::copy(std::begin(voiceStemDirections), std::end(voiceStemDirections), std::begin(m->voiceStemDirections));
    m->partGroup = partGroup;
    m->staffLines = staffLines;
    if (index < 0 || index >= measureCount())
        append(m);
    else
        insert(index, m);
    return m;
}

void TNotationPart::splitMeasure(int i, int tick)
{
    // An index with no measure does nothing; the new measure from splitAt, holding the events from
    // tick on, goes right after the original, and regrouping follows tupletAuto.
    TNotationMeasure *m = measureOrNull(i);
    if (!m)
        return;
    insert(i + 1, m->splitAt(tick, tupletAuto));
}

void TNotationPart::mergeMeasureIntoPrevious(int i)
{
    // The first measure has no predecessor and indexes past the end have no measure, so both are
    // ignored; events are moved before the measure is deleted.
    if (i <= 0 || i >= measureCount())
        return;
    measureAt(i)->moveEventsTo(measureAt(i - 1), tupletAuto);
    deleteMeasure(i);
}

void TNotationPart::updateEventTimes()
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->updateEventTimes();
}

void TNotationPart::clearRestOnlyVoices()
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->clearFullRestVoices();
}

// With false, regroupVoices rebuilds only voices that mix editable and fixed events.
void TNotationPart::refillMeasures()
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->regroupVoices(false);
}

int TNotationPart::maxVoiceCount() const
{
    // The most voices any measure has, or 0 for a part with no measures.
    int n = 0;
    for (int i = 0; i < measureCount(); ++i)
        n = std::max(n, measureAt(i)->voiceCount());
    return n;
}

namespace {

// Measures and then voices are scanned in order; a negative voice tests every voice, otherwise
// only that one. index gets the first measure where the test holds, or -1 with false.
template<typename Test>
bool findMeasure(const TNotationPart &part, int voice, int &index, Test test)
{
    for (int i = 0; i < part.measureCount(); ++i) {
        const TNotationMeasure *m = part.measureAt(i);
        for (int v = 0; v < m->voiceCount(); ++v) {
            if (voice >= 0 && v != voice)
                continue;
            if (test(m->voiceAt(v))) {
                index = i;
                return true;
            }
        }
    }
    index = -1;
    return false;
}

} // namespace

bool TNotationPart::findEventsMeasure(int voice, int &index) const
{
    return findMeasure(*this, voice, index, [](const TNotationVoice *v) { return v->eventCount() > 0; });
}

bool TNotationPart::findChordMeasure(int voice, int &index) const
{
    // Only whether a chord exists matters; the chord index that firstChordIndex reports is
    // discarded.
    return findMeasure(*this, voice, index, [](const TNotationVoice *v) {
        int chord = -1;
        return v->firstChordIndex(chord);
    });
}

bool TNotationPart::findBeamedMeasure(int voice, int &index) const
{
    return findMeasure(*this, voice, index, [](const TNotationVoice *v) { return v->hasBeams(); });
}

// A measure counts as selected when wholly highlighted or when some of its divisions are selected.
bool TNotationPart::firstSelectedMeasure(int &index) const
{
    for (int i = 0; i < measureCount(); ++i)
        if (measureAt(i)->isSelected()) {
            index = i;
            return true;
        }
    index = -1;
    return false;
}

// Sums noteSlots over every event of every voice of every measure; the meaning of the two
// arguments is left to noteSlots.
int TNotationPart::countEventSlots(bool countNotes, int restValue) const
{
    int n = 0;
    for (int i = 0; i < measureCount(); ++i) {
        const TNotationMeasure *m = measureAt(i);
        for (int v = 0; v < m->voiceCount(); ++v)
            for (int e = 0; e < m->voiceAt(v)->eventCount(); ++e)
                n += m->voiceAt(v)->event(e)->noteSlots(countNotes, restValue);
    }
    return n;
}

// ---- clef, staff, key signature, stems ----------------------------------------------------------

void TNotationPart::setClefType(int type)
{
    // Types from ctTreble to ctNone, in the enum's order, get five lines, or none for ctNone, and
    // leave channel 10 (the General MIDI percussion channel) for channel 1; the percussion clef
    // gets one line and channel 10. Any other type changes neither; measures are not touched here.
    clefType = type;
    if (type >= TClefTypeClass::ctTreble && type <= TClefTypeClass::ctNone) {
        staffLines = type == TClefTypeClass::ctNone ? 0 : 5;
        if (playChannel == 10)
            playChannel = 1;
    } else if (type == TClefTypeClass::ctPercussion) {
        staffLines = 1;
        playChannel = 10;
    }
}

// The measure's clefCopyPrev is cleared when there is no previous measure or its clef or shift
// differs, so the clef change shows; when they match, the flag is left as it was.
void TNotationPart::setClef(int type, int shift, int measureIndex)
{
    setClefType(type);
    clefShift = shift;
    TNotationMeasure *m = measureOrNull(measureIndex);
    if (!m)
        return;
    m->clefType = type;
    m->clefShift = shift;
    m->staffLines = staffLines;
    const TNotationMeasure *previous = measureOrNull(measureIndex - 1);
    if (!previous || previous->clefType != type || previous->clefShift != shift)
        m->clefCopyPrev = false;
}

// Only the first measure states the percussion clef and an empty key; later measures are set to
// copy from their predecessor, so they inherit both. Every measure then makes voice 0 percussive,
// merging its other voices into it.
void TNotationPart::makePercussion()
{
    clefType = TClefTypeClass::ctPercussion;
    staffLines = 1;
    playChannel = 10;
    clefShift = 0;
    keySigCount = 0;
    keySigType = kkSharps;
    playInstrument = 38;
    for (int i = 0; i < measureCount(); ++i) {
        TNotationMeasure *m = measureAt(i);
        if (i == 0) {
            m->clefType = TClefTypeClass::ctPercussion;
            m->clefShift = 0;
            m->staffLines = 1;
            m->clefCopyPrev = false;
            m->keyCount = 0;
            m->keyKind = kkSharps;
            m->keySigCopyPrev = false;
        } else {
            m->clefCopyPrev = true;
            m->keySigCopyPrev = true;
        }
        m->makePercussive();
    }
}

// The part default always changes; a negative index also sets every measure, while an index with
// no measure changes only the default.
void TNotationPart::setStaffLines(int lines, int measureIndex)
{
    staffLines = lines;
    if (measureIndex < 0) {
        for (int i = 0; i < measureCount(); ++i)
            measureAt(i)->staffLines = lines;
    } else if (TNotationMeasure *m = measureOrNull(measureIndex)) {
        m->staffLines = lines;
    }
}

// Changes only the part defaults; a key without sharps is stored as flats, even with zero
// accidentals.
void TNotationPart::setKeySignature(const TKeySignature &key)
{
    keySigCount = key.accidentals;
    keySigType = key.sharps ? kkSharps : kkFlats;
}

// When fromSignedKeyCount rejects the value, the part keeps its key and false is returned.
bool TNotationPart::setKeySignatureValue(int value)
{
    int count = 0;
    int kind = kkNone;
    if (!fromSignedKeyCount(value, count, kind))
        return false;
    keySigCount = count;
    keySigType = kind;
    return true;
}

void TNotationPart::setKeySignatureAt(const TKeySignature &key, int measureIndex)
{
    setKeySignature(key);
    // For the whole part, only the first measure shows the key; every later measure copies its
    // predecessor's.
    if (measureIndex < 0) {
        for (int i = 0; i < measureCount(); ++i) {
            TNotationMeasure *m = measureAt(i);
            m->keyCount = keySigCount;
            m->keyKind = keySigType;
            m->keySigCopyPrev = i > 0;
        }
        return;
    }
    TNotationMeasure *m = measureOrNull(measureIndex);
    if (!m)
        return;
    m->keyCount = keySigCount;
    m->keyKind = keySigType;
    // Two keys count as the same when their counts match and either both are zero or both agree on
    // sharps. For example, 2 sharps after 2 flats differ and clear keySigCopyPrev, while kkNone
    // with 0 after kkSharps with 0 count as the same.
    const TNotationMeasure *previous = measureOrNull(measureIndex - 1);
    const bool same = previous && previous->keyCount == m->keyCount
                      && (m->keyCount == 0 || (previous->keyKind == kkSharps) == (m->keyKind == kkSharps));
    if (!same)
        m->keySigCopyPrev = false;
}

void TNotationPart::setVoiceStemDirection(int slot, int direction)
{
    // Slots 0 to 3 match the four-entry stem arrays of part and measure; others are ignored.
    if (slot < 0 || slot > 3)
        return;
    voiceStemDirections[slot] = direction;
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->setVoiceStemDirection(slot, direction);
}

// ---- colours, selection, editing ----------------------------------------------------------------

QColor TNotationPart::eventColour(int i) const
{
    // The index wraps around the list in both directions: with 3 colours, i = -1 gives ((-1 % 3) +
    // 3) % 3 = 2, the last colour. An empty list gives black.
    if (eventColours.isEmpty())
        return QColor(Qt::black);
    return eventColours.at(((i % eventColours.size()) + eventColours.size()) % eventColours.size());
}

void TNotationPart::setEventColour(int i, const QColor &c)
{
    if (i < 0)
        return;
    // Black entries pad the list so that i becomes a valid slot: with 1 colour and i = 3, two
    // blacks are added and c is appended at index 3.
    while (eventColours.size() < i)
        eventColours.append(QColor(Qt::black));
    if (i < eventColours.size())
        eventColours[i] = c;
    else
        eventColours.append(c);
    for (int m = 0; m < measureCount(); ++m)
        measureAt(m)->setEventColour(i, c);
}

void TNotationPart::setMeasureBackground(const QColor &c)
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->backgroundColour = c;
}

void TNotationPart::setSelected(bool on, int style)
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->setSelected(on, style);
}

void TNotationPart::setAllEditable(bool on)
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->setAllEditable(on);
}

// With firstOnly, only measure 0 is changed, and it also gets firstOnly.
void TNotationPart::setVoiceEditable(int voice, bool on, bool firstOnly)
{
    if (firstOnly) {
        if (TNotationMeasure *m = measureOrNull(0))
            m->setVoiceEditable(voice, on, true);
        return;
    }
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->setVoiceEditable(voice, on, false);
}

// ---- rhythm-only display ------------------------------------------------------------------------

void TNotationPart::setRhythmOnly(bool on, int style)
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->setRhythmOnly(on, style);
}

bool TNotationPart::hasRhythmOnlyMeasure() const
{
    for (int i = 0; i < measureCount(); ++i)
        if (measureAt(i)->isRhythmOnly())
            return true;
    return false;
}

// ---- layout and misc ----------------------------------------------------------------------------

void TNotationPart::prepareLayout(bool fillBeatGrid, bool everyAccidental, bool shortStems)
{
    // Syllables are refreshed once, before any measure uses them; each measure also gets its
    // predecessor (none for the first) so ties into it can be laid out, plus the part's automatic
    // beam and tuplet settings.
    if (syllables.used)
        syllables.refresh();
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->prepareLayout(fillBeatGrid, everyAccidental, beamAuto, tupletAuto, shortStems, &syllables,
                                    measureOrNull(i - 1));
}

void TNotationPart::layout(bool)
{
    // Without a name, or with the name hidden, the label is reset to an empty part-name element
    // and the bounds stay empty; otherwise the label sits at x -6, y 0 and the part's bounds
    // become the label's bounds.
    bounds = TNotationRect();
    if (partName.isEmpty() || !partNameDraw) {
        nameLabel = TNotationTextElement();
        nameLabel.textKind = tkPartName;
        return;
    }
    nameLabel = TNotationTextElement();
    nameLabel.x = -6;
    nameLabel.y = 0;
    nameLabel.text = partName;
    nameLabel.textKind = partNameFont;
    layoutTextElement(nameLabel);
    bounds = nameLabel.bounds;
}

QString TNotationPart::displayName(int index) const
{
    // Unnamed parts show their 1-based position: index 0 gives "1".
    return partName.isEmpty() ? QString::number(index + 1) : partName;
}

int TNotationPart::widgetWidth() const
{
    // Reads each widget's "width" property through the meta-object; destroyed widgets are skipped,
    // and no widgets give 0.
    int widest = 0;
    for (const QPointer<QObject> &w : answerWidgets)
        if (w)
            widest = std::max(widest, w->property("width").toInt());
    return widest;
}

void TNotationPart::resolveInstrument()
{
    const notationhooks::InstrumentCatalogue &catalogue = notationhooks::instrumentCatalogue();
    // A program without an instrument number is looked up by channel and program to fill both
    // catalogue numbers; each catalogue callback may be absent and is checked first.
    if (playInstrument > 0 && instrumentNumber == 0 && catalogue.byChannelProgram) {
        notationhooks::InstrumentInfo info;
        if (catalogue.byChannelProgram(playChannel, playInstrument, info)) {
            instrumentNumber = info.instrumentNumber;
            instrumentKeyRangeNumber = info.keyRangeNumber;
        }
    }
    // Channel 0 counts as unset: a one-line staff gets channel 10, any other channel 1.
    if (playChannel == 0)
        playChannel = isOneLine() ? 10 : 1;
    if (instrumentNumber <= 0 || !catalogue.byNumber)
        return;
    notationhooks::InstrumentInfo info;
    if (!catalogue.byNumber(instrumentNumber, info))
        return;
    // On a staff with more than one line, the key range's own instrument, when it has one and the
    // catalogue knows it, replaces the instrument found by number.
    if (!isOneLine() && catalogue.keyRange) {
        notationhooks::KeyRangeInfo range;
        notationhooks::InstrumentInfo own;
        if (catalogue.keyRange(instrumentKeyRangeNumber, range) && range.instrumentNumber > 0
            && catalogue.byNumber(range.instrumentNumber, own))
            info = own;
    }
    // A program already set is kept; only a zero program is taken from the catalogue.
    if (playInstrument == 0)
        playInstrument = info.program;
}

// Describes the first measure's voice 0 as run lengths: each event whose beams[1][0] style is
// bsFull joins the following event. Eight eighths beamed in pairs give "2,2,2,2"; no measure or
// voice gives an empty string.
QString TNotationPart::beamGroupingText() const
{
    const TNotationMeasure *m = measureOrNull(0);
    const TNotationVoice *v = m ? m->voiceOrNull(0) : nullptr;
    if (!v)
        return QString();
    QStringList runs;
    for (int i = 0; i < v->eventCount();) {
        int j = i;
        while (j + 1 < v->eventCount() && v->event(j)->beams[1][0].style == bsFull)
            ++j;
        runs << QString::number(j - i + 1);
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}

void TNotationPart::setUpBeamingBar(int timeSignature, const QString &groupingText)
{
    // The part is reduced to one editable measure on a one-line staff, filled with equal notes on
    // C5 whose beams the user then edits.
    clearMeasures();
    beamAuto = true;
    editable = true;
    staffLines = 1;
    TNotationMeasure *m = addMeasure(-1);
    m->timeSigCode = timeSignature;
    m->beamGrouping = groupingText;
    // Sixteenths when the time signature's unit is 16, else eighths; the count is the bar length
    // divided by one such note, for example six eighths when a 3/4 bar holds three quarters.
    const int unit = timeSigUnit(m->effectiveTimeSigCode()) == 16 ? 16 : 8;
    const int units = m->barLength() / durationTicks(unit, 0);
    TNotationVoice *v = m->voice(0);
    for (int i = 0; i < units; ++i) {
        auto *e = new TNotationEvent;
        e->duration = unit;
        e->notes.addNote(TNoteNameClass::nnC, 5, false);
        e->updateFlag();
        v->addEvent(e);
    }
    v->updateEventTimes();
    // beamAuto is on only for this layout, so the notes are beamed automatically once, and then
    // off again.
    prepareLayout(false, false, true);
    beamAuto = false;
}

void TNotationPart::clearVoiceBeams(int voice)
{
    // voice() creates the voices up to the index in every measure, so this can add empty voices.
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->voice(voice)->clearBeams();
}

void TNotationPart::clearVoiceBeamColours(int voice)
{
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->voice(voice)->clearBeamColours();
}

// ---- play notes ---------------------------------------------------------------------------------

void TNotationPart::toPlayNotes(TMidiPlayNoteList &list, int voice) const
{
    // The list is cleared first, then each measure appends its notes in bar order.
    list.clear();
    for (int i = 0; i < measureCount(); ++i)
        measureAt(i)->toPlayNotes(list, voice);
}

QString TNotationPart::playString(int voice) const
{
    QString text;
    for (int i = 0; i < measureCount(); ++i)
        text += measureAt(i)->playString(voice);
    return text;
}

namespace {

// The index after the chord group that starts at i (members of value 0 close with the next valued entry).
int chordGroupEnd(const TMidiPlayNoteList &list, int i, int last)
{
    // A named, non-rest entry of duration 0 starts a chord that runs to the next entry that is not
    // a callback and has a duration, and that entry is included. For C (0), E (0), G (quarter),
    // the group from C ends at G, giving one three-note event; any other entry stands alone.
    const TMidiPlayNote &p = list.at(i);
    if (p.noteName == TNoteNameClass::nnNone || p.rest || p.duration != 0 || i >= last)
        return i;
    for (int k = i + 1; k <= last; ++k)
        if (!list.at(k).callBack && list.at(k).duration != 0)
            return k;
    return last;
}

// The longest note value, plain or dotted, not longer than ticks.
bool longestValueWithin(int ticks, int &value, int &dots)
{
    // Values are tried from 5 downward, each with two, one and no dots; double dots only where
    // valueLongerOrEqual(v, 8) holds and single dots only where valueLongerOrEqual(v, 16) holds.
    // Nothing fits, and false is returned, when ticks is below the shortest value, such as 0.
    for (int v = 5; v != 0; v = nextShorterValue(v))
        for (int d = 2; d >= 0; --d) {
            if (d > 0 && !valueLongerOrEqual(v, d == 2 ? 8 : 16))
                continue;
            if (durationTicks(v, d) <= ticks) {
                value = v;
                dots = d;
                return true;
            }
        }
    return false;
}

} // namespace

int TNotationPart::addPlayNotesInBars(const TMidiPlayNoteList &list, int first, int last, TNotationScore *score,
                                      int timeSignature, int voice, int stemDirection, bool clearFirst,
                                      const TGroupingPair &grouping, bool copyBarSettings)
{
    // Only voice 0 clears the part, so later voices are added into the bars it built.
    if (voice == 0 && clearFirst)
        clearMeasures();
    last = std::min(last, int(list.size()) - 1);
    // With neither a score nor a time signature, every note goes into the first measure's voice
    // with no bar splitting.
    if (!score && timeSignature == TTimeSigClass::tsNone) {
        TNotationMeasure *m = measureCount() == 0 ? addMeasure(-1) : measureAt(0);
        TNotationVoice *v = m->voice(voice);
        v->voiceNumber = voice;
        v->stemDirection = stemDirection;
        return v->addPlayNotes(list, first, last, stemDirection);
    }
    // t is the tick offset within the current bar, h that bar's length, and groupEnd the tick
    // where the current tuplet ends.
    int t = 0;
    int h = 0;
    int measureIndex = -1;
    int groupEnd = 0;
    TNotationVoice *v = nullptr;
    // Each bar reuses the measure at the next index or appends one, and empties the target voice
    // so it is rebuilt. The bar length comes from the score's bar or the time signature, and zero
    // or negative lengths fall back to a whole note.
    auto startMeasure = [&]() {
        ++measureIndex;
        TNotationMeasure *m = measureIndex < measureCount() ? measureAt(measureIndex) : addMeasure(-1);
        if (score) {
            TNotationBar *bar = score->bar(measureIndex);
            h = bar->effectiveLength();
            if (m->timeSigCopyBar)
                m->copyBarSettings(*bar);
        } else {
            m->timeSigCode = timeSignature;
            m->beamGrouping = grouping.beam;
            m->beatGrouping = grouping.beat;
            m->timeSigCopyBar = copyBarSettings;
            h = barLength(timeSignature);
        }
        if (h <= 0)
            h = notationWholeTicks;
        v = m->voice(voice);
        v->voiceNumber = voice;
        v->stemDirection = stemDirection;
        v->clearEvents();
        t = 0;
        groupEnd = 0;
    };
    int i = std::max(0, first);
    while (i <= last) {
        if (list.at(i).callBack) {
            ++i;
            continue;
        }
        // A bar is started only when an event needs it, so a list that ends exactly on a bar line
        // leaves no empty bar after it.
        if (!v || t >= h)
            startMeasure();
        const int end = chordGroupEnd(list, i, last);
        auto *e = new TNotationEvent;
        e->stemDirection = stemDirection;
        int noteIndex = 0;
        for (int k = i; k <= end; ++k)
            if (!list.at(k).callBack)
                e->applyPlayNote(list.at(k), noteIndex++);
        e->updateFlag();
        i = end + 1;
        const int length = e->length(true);
        // Tuplet members are placed whole even past the bar end; at a tuplet's end t jumps to
        // groupEnd, the tuplet start plus its span, so the members' own lengths cannot shift the
        // events that follow.
        if (e->hasTuplet() || t + length <= h) {
            e->barOffset = t;
            v->addEvent(e);
            if (e->tupletPosition == gpStart)
                groupEnd = t + e->tupletSpanTicks();
            if (e->tupletPosition == gpEnd && t < groupEnd)
                t = groupEnd;
            else
                t += length;
            continue;
        }
        // A note longer than the rest of its bar continues, tied, in the next bars, so that no bar holds
        // more than its length.
        int remaining = length;
        // Pieces after the first are cloned from e after it has already been given forward ties,
        // so each clone gets the note's original ties back and the last piece keeps the note's own
        // outgoing tie.
        QVector<int> originalTies;
        for (int k = 0; k < e->noteCount(); ++k)
            originalTies << e->note(k)->tieKind;
        TNotationEvent *previousPiece = nullptr;
        while (remaining > 0) {
            if (t >= h)
                startMeasure();
            int value = 0;
            int dots = 0;
            // Each piece is the longest value fitting both the remainder and the bar: a half note
            // with a quarter left in the bar becomes a quarter here and a quarter in the next bar.
            // When nothing fits, the rest of the length is dropped.
            if (!longestValueWithin(std::min(remaining, h - t), value, dots))
                break;
            // The first piece is e itself; e is deleted below only when no piece was placed.
            TNotationEvent *piece = previousPiece ? e->clone(true) : e;
            if (previousPiece)
                for (int k = 0; k < piece->noteCount() && k < originalTies.size(); ++k)
                    piece->note(k)->tieKind = originalTies.at(k);
            piece->duration = value;
            piece->dotCount = dots;
            piece->barOffset = t;
            piece->updateFlag();
            // Rests are split without ties; note pieces are tied into the piece that follows.
            if (previousPiece && !previousPiece->rest)
                for (int k = 0; k < previousPiece->noteCount(); ++k)
                    previousPiece->note(k)->tieKind = 1;
            v->addEvent(piece);
            const int used = durationTicks(value, dots);
            t += used;
            remaining -= used;
            previousPiece = piece;
        }
        if (!previousPiece)
            delete e;
    }
    // The index after the last consumed entry, so a caller can continue from there.
    return i;
}

void TNotationPart::addPlayNotes(const TMidiPlayNoteList &list, TNotationScore *score, int voice, int stemDirection,
                                 bool clearFirst)
{
    // The tsNone time signature means bars follow the score, or all notes go into one measure when
    // there is no score.
    addPlayNotesInBars(list, 0, list.size() - 1, score, TTimeSigClass::tsNone, voice, stemDirection, clearFirst,
                       TGroupingPair(), true);
}

void TNotationPart::addPlayNotesWithTimeSig(const TMidiPlayNoteList &list, int timeSignature, int voice,
                                            int stemDirection, bool clearFirst)
{
    addPlayNotesInBars(list, 0, list.size() - 1, nullptr, timeSignature, voice, stemDirection, clearFirst,
                       TGroupingPair(), true);
}

void TNotationPart::addPlayString(const QString &text, TNotationScore *score, int voice, int stemDirection,
                                  bool clearFirst)
{
    TMidiPlayNoteList list;
    // The text is spelled with sharps unless the part's key uses flats.
    appendPlayString(list, text, keySigType != kkFlats);
    addPlayNotes(list, score, voice, stemDirection, clearFirst);
}

void TNotationPart::fillTrackHeader(TMidiPlayTrack &track, int index) const
{
    track.setTrackId(index);
    track.setClef(clefType);
    track.setChannel(playChannel);
    track.setVolume(playChannelVolume);
    track.setInstrument(playInstrument);
    track.setName(partName);
    // An octave shift is written only when it is nonzero.
    const int shift = playOctaveShift();
    if (shift != 0)
        track.setOctaveShift(shift);
}

int TNotationPart::playOctaveShift() const
{
    const notationhooks::InstrumentCatalogue &catalogue = notationhooks::instrumentCatalogue();
    // A known key range's transposition, negated, takes precedence; otherwise the clef shift
    // applies, except on a percussion clef.
    if (instrumentKeyRangeNumber > 0 && catalogue.keyRange) {
        notationhooks::KeyRangeInfo range;
        if (catalogue.keyRange(instrumentKeyRangeNumber, range))
            return -range.transposition;
    }
    return clefType != TClefTypeClass::ctPercussion ? clefShift : 0;
}

void TNotationPart::appendPlayTrack(TMidiPlayTracks &tracks, int index) const
{
    // One track is appended per voice, the same track object being refilled with that voice's
    // notes each time; a part with no voices still gives one empty track.
    TMidiPlayTrack track(1, 1, 1);
    fillTrackHeader(track, index);
    const int voices = maxVoiceCount();
    if (voices == 0) {
        tracks.appendTrack(track);
        return;
    }
    for (int v = 0; v < voices; ++v) {
        toPlayNotes(track.notes, v);
        tracks.appendTrack(track);
    }
}

void TNotationPart::toPlayTracks(TMidiPlayTracks &tracks) const
{
    // Existing tracks are discarded, and this part's tracks get id 1.
    tracks.tracks.clear();
    appendPlayTrack(tracks, 1);
    applyTrackChannels(tracks.tracks);
}

// ---- answer comparison --------------------------------------------------------------------------

namespace {

// Every event of an expected voice that has no answer counts as missing.
void countMissing(const TNotationVoice *expected, TNotationCompareResult &result)
{
    result.expectedEvents += expected->eventCount();
    result.rhythmErrors += expected->eventCount();
    // Notes count only when pitch is compared and note counting is on.
    if (!result.ignorePitch && result.countNotes) {
        result.totalNotes += expected->editableNoteCount();
        result.noteErrors += expected->editableNoteCount();
    }
}

} // namespace

bool TNotationPart::compareVoice(const TNotationPart &expected, int voice, TNotationCompareResult &result)
{
    // Measure counts that differ already fail the match, but every answer measure is still
    // compared so the result counts stay complete; a missing expected measure reaches compare as a
    // null voice.
    bool match = measureCount() == expected.measureCount();
    for (int i = 0; i < measureCount(); ++i) {
        const TNotationMeasure *em = expected.measureOrNull(i);
        const TNotationVoice *ev = em ? em->voiceOrNull(voice) : nullptr;
        TNotationMeasure *am = measureAt(i);
        if (TNotationVoice *av = am->voiceOrNull(voice)) {
            if (!av->compare(ev, result))
                match = false;
        } else if (ev) {
            countMissing(ev, result);
            // An answer measure with no voices at all gets a bar rest marked in the result's
            // colour.
            if (am->voiceCount() == 0) {
                am->barRestMarked = true;
                am->barRestMarkColour = result.markColour;
            }
            match = false;
        }
    }
    // Measures the answer lacks are missing answers too.
    for (int i = measureCount(); i < expected.measureCount(); ++i)
        if (const TNotationVoice *ev = expected.measureAt(i)->voiceOrNull(voice))
            countMissing(ev, result);
    return match;
}

bool TNotationPart::beamsMatch(TNotationPart &expected, int voice, TNotationBeamTally &tally)
{
    // Writing && result after the call keeps every measure compared after a failure; voice()
    // creates the voice in both parts when absent.
    if (measureCount() != expected.measureCount())
        return false;
    bool result = true;
    for (int i = 0; i < measureCount(); ++i)
        result = measureAt(i)->voice(voice)->beamsMatch(*expected.measureAt(i)->voice(voice), tally) && result;
    return result;
}

bool TNotationPart::highlightsMatch(TNotationPart &expected, TNotationMarkTally &tally)
{
    // Different measure counts are reported as not comparable rather than compared.
    if (measureCount() != expected.measureCount()) {
        tally.notComparable = true;
        return false;
    }
    bool result = true;
    for (int i = 0; i < measureCount(); ++i)
        result = measureAt(i)->compareDivisions(*expected.measureAt(i), tally) && result;
    return result;
}

bool TNotationPart::highlightsMatchVoice(TNotationPart &expected, int voice, TNotationMarkTally &tally)
{
    // Comparable only when the counts match and every measure in both parts has the voice.
    bool comparable = measureCount() == expected.measureCount();
    for (int i = 0; comparable && i < measureCount(); ++i)
        comparable = measureAt(i)->voiceOrNull(voice) && expected.measureAt(i)->voiceOrNull(voice);
    if (!comparable) {
        tally.notComparable = true;
        return false;
    }
    bool result = true;
    for (int i = 0; i < measureCount(); ++i)
        result = measureAt(i)->voiceAt(voice)->highlightsMatch(*expected.measureAt(i)->voiceAt(voice), tally) && result;
    return result;
}

// ---- part list ----------------------------------------------------------------------------------

bool TNotationPartList::firstBracedPart(int &index) const
{
    // The first part with a brace, or -1 and false.
    for (int i = 0; i < count(); ++i)
        if (part(i)->hasBrace) {
            index = i;
            return true;
        }
    index = -1;
    return false;
}

int TNotationPartList::widgetWidth() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, part(i)->widgetWidth());
    return widest;
}

// Hides the name of each part that follows a braced part, as the second of a pair; that part
// cannot start a pair itself, so parts A (braced), B, C (braced), D hide the names of B and D. A
// column is needed when any part shows a name or has a visible background.
bool TNotationPartList::needsNameColumn()
{
    bool needed = false;
    bool secondOfPair = false;
    for (int i = 0; i < count(); ++i) {
        TNotationPart *p = part(i);
        if (secondOfPair) {
            p->partNameDraw = false;
            secondOfPair = false;
        } else {
            secondOfPair = p->hasBrace;
        }
        if ((!p->partName.isEmpty() && p->partNameDraw) || !isTransparent(p->backgroundColour))
            needed = true;
    }
    return needed;
}
