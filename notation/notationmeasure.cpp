/*
 * Implements a staff measure, which owns its voices and its fixed symbols (clef, key signature,
 * time signature and both repeats). On each layout it builds from these a list of event divisions,
 * one per time column shared by the voices. Note entry builds a request from a prompt and a hit,
 * and derives the pitch from the key and from the accidentals earlier in the bar. Layout runs in a
 * set order: prepareLayout rebuilds the divisions and attaches labels, collectSymbols gathers the
 * shown symbols into the measure's own symbol list, and placeLabels or setFixedExtent then settle
 * the vertical extent. The selection stores division indices, so it holds only until the divisions
 * are rebuilt.
 */
#include "notation/notationmeasure.h"

#include "notation/notationbar.h"
#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "notation/notationhit.h"
#include "notation/notationhooks.h"
#include "notation/notationpart.h"
#include "notation/notationprompt.h"
#include "notation/notationselection.h"
#include "notation/notationsyllables.h"
#include "soundmidi/playstring.h"
#include "theory/musichelpers.h"
#include "theory/timesig.h"

#include <climits>
#include <QFont>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcNotationHooks)

using namespace notation;

namespace notation {

namespace {

// Comma-separated group sizes kept as text and parsed later, like a measure's own grouping
// strings.
struct DefaultGroupings {
    const char *beat;
    const char *beam;
};

// The default beat and beam groupings of every time-signature code, as the program supplies them; beam
// groups count eighths, or the beat-type unit for x/8 and x/16.
const DefaultGroupings defaultGroupings[] = {
    {"1,1", "4,4"},         {"3", "4,4,4"},         {"2,2", "8,8"},         {"3,2", "12,8"},
    {"3,3", "12,12"},       {"1", "2"},             {"1,1", "2,2"},         {"3", "2,2,2"},
    {"2,2", "4,4"},         {"3,2", "6,4"},         {"3,3", "6,6"},         {"4,3", "8,6"},
    {"3,3,2", "6,6,4"},     {"3,3,3", "6,6,6"},     {"3,3,2,2", "6,6,4,4"}, {"3,3,3,3", "6,6,6,6"},
    {"1,1", "2"},           {"3", "3"},             {"2,2", "2,2"},         {"3,2", "3,2"},
    {"3,3", "3,3"},         {"2,2,3", "2,2,3"},     {"3,3,3", "3,3,3"},     {"3,3,3,3", "3,3,3,3"},
    {"3", "3"},             {"2,2", "2,2"},         {"3,2", "3,2"},         {"3,3", "3,3"},
    {"2,2,3", "2,2,3"},     {"3,3,2", "3,3,2"},     {"3,3,3", "3,3,3"},     {"3,3,2,2", "3,3,2,2"},
    {"3,3,3,3", "3,3,3,3"}, {"2,2", "4,4"},         {"1,1", "4,4"},
};
// Keeps the table indexed directly by code, so adding a time-signature code without adding a row
// fails to compile.
static_assert(sizeof(defaultGroupings) / sizeof(defaultGroupings[0]) == TTimeSigClass::tsNone,
              "one default grouping per time-signature code");

int groupingCode(int code)
{
    // Any code outside the table, including tsNone itself, uses the ts44 row, so indexing
    // defaultGroupings always stays in range.
    return code >= 0 && code < TTimeSigClass::tsNone ? code : int(TTimeSigClass::ts44);
}

const TTimeSigItem *loadedItem(int code)
{
    const TTimeSigData &data = TTimeSigData::instance();
    // Before any time-signature data has been loaded there is nothing to consult, and the built-in
    // table is used.
    if (data.loadedCount <= 0)
        return nullptr;
    const TTimeSigItem &item = data.item(TTimeSig(code));
    // The looked-up item counts only when its type matches the requested code; otherwise the
    // caller falls back to the built-in row.
    return item.type == code ? &item : nullptr;
}

} // namespace

QString defaultBeamGrouping(int timeSigCode)
{
    const int code = groupingCode(timeSigCode);
    // Loaded data takes precedence. An empty string from it also falls back to the built-in row.
    if (const TTimeSigItem *item = loadedItem(code)) {
        const QString text = item->defaultBeaming();
        if (!text.isEmpty())
            return text;
    }
    return QString::fromLatin1(defaultGroupings[code].beam);
}

QString defaultBeatGrouping(int timeSigCode)
{
    const int code = groupingCode(timeSigCode);
    if (const TTimeSigItem *item = loadedItem(code)) {
        const QString text = item->defaultGrouping();
        if (!text.isEmpty())
            return text;
    }
    return QString::fromLatin1(defaultGroupings[code].beat);
}

int beatUnitClassOf(int unit)
{
    // A unit of 2 gives class 0, 8 gives 2 and 16 gives 3. Every other unit, such as 4, gives 1.
    switch (unit) {
    case 2: return 0;
    case 8: return 2;
    case 16: return 3;
    default: return 1;
    }
}

QColor selectionTeal()
{
    // The colour is looked up once, on first use, and reused by every later call.
    static const QColor teal = notationhooks::namedColour(QStringLiteral("teal"));
    return teal;
}

} // namespace notation

// ---- construction and copying -------------------------------------------------------------------

TNotationMeasure::TNotationMeasure()
    : clef(new TNotationClef), eventDivisions(new TNotationEventDivisionList), keySigSymbol(new TNotationKeySig),
      leftRepeat(new TNotationRepeat), rightRepeat(new TNotationRepeat), timeSigSymbol(new TNotationTimeSig),
      voices(new TNotationSymbolList)
{
    // The two label lists differ only in position: 0 puts labels above the staff and 1 below.
    labelsAbove.position = 0;
    labelsBelow.position = 1;
}

TNotationMeasure::~TNotationMeasure()
{
    // The symbol list only refers to the owned symbols; the divisions go before the events they hold.
    TNotationSymbolRefList::clear();
    delete eventDivisions;
    delete voices;
    delete timeSigSymbol;
    delete rightRepeat;
    delete leftRepeat;
    delete keySigSymbol;
    delete clef;
}

// Settings are copied field by field. The fixed symbols are not copied, except a key signature in
// an edit mode. Voices are copied only when copyVoices is set, and then this measure's existing
// voices are replaced by clones.
void TNotationMeasure::copySettings(const TNotationMeasure &other, bool copyVoices, bool skipGroupLink, bool skipBeams)
{
    barLineColour = other.barLineColour;
    barRestMarked = other.barRestMarked;
    barRestMarkColour = other.barRestMarkColour;
    beamGrouping = other.beamGrouping;
    beatGrouping = other.beatGrouping;
    clefCopyPrev = other.clefCopyPrev;
    clefShift = other.clefShift;
    clefType = other.clefType;
    divisionColour = other.divisionColour;
    eventColours = other.eventColours;
    irregularLength = other.irregularLength;
    keySigCopyPrev = other.keySigCopyPrev;
    keyCount = other.keyCount;
    keyKind = other.keyKind;
    labelsAbove.assign(other.labelsAbove);
    labelsBelow.assign(other.labelsBelow);
    extraBelow = other.extraBelow;
    extraAbove = other.extraAbove;
    minimumAbove = other.minimumAbove;
    minimumBelow = other.minimumBelow;
    partGroup = other.partGroup;
    repeatLeft = other.repeatLeft;
    repeatRight = other.repeatRight;
    clefChanges = other.clefChanges;
    staffLines = other.staffLines;
    rhythmOnly = other.rhythmOnly;
    rhythmOnlyStyle = other.rhythmOnlyStyle;
    rhythmOnlyRanges = other.rhythmOnlyRanges;
    timeSigCopyBar = other.timeSigCopyBar;
    timeSigCode = other.timeSigCode;
    std::copy(std::begin(other.voiceStemDirections), std::end(other.voiceStemDirections),
              std::begin(voiceStemDirections));
    // A key signature being edited carries its own accidentals, which collectSymbols places as
    // they are rather than rebuilding them from keyCount and keyKind.
    if (other.keySigSymbol->editMode != emNormal)
        keySigSymbol->assign(*other.keySigSymbol);
    if (copyVoices) {
        clearVoices();
        for (int i = 0; i < other.voiceCount(); ++i)
            addVoice(other.voiceAt(i)->clone(true, skipGroupLink, skipBeams));
    }
}

TNotationMeasure *TNotationMeasure::clone(bool copyVoices, bool skipGroupLink, bool skipBeams) const
{
    auto *m = new TNotationMeasure;
    m->copySettings(*this, copyVoices, skipGroupLink, skipBeams);
    return m;
}

TNotationMeasure *TNotationMeasure::splitAt(int tick, bool regroup)
{
    // The new measure takes this one's settings but no voices. Each voice is then split at tick,
    // and the part split off becomes the new measure's voice at the same index.
    TNotationMeasure *m = clone(false);
    // The second half continues the same clef and key, so it takes them from the measure before it
    // instead of showing its own.
    m->clefCopyPrev = true;
    m->keySigCopyPrev = true;
    for (int i = 0; i < voiceCount(); ++i)
        m->addVoice(voiceAt(i)->splitAt(tick, regroup));
    return m;
}

// Only the timing fields come from the bar; clef, key and labels stay as they are.
void TNotationMeasure::copyBarSettings(const TNotationBar &bar)
{
    beamGrouping = bar.beamGrouping;
    beatGrouping = bar.beatGrouping;
    irregularLength = bar.irregularLength;
    timeSigCode = bar.timeSigCode;
}

// ---- voices -------------------------------------------------------------------------------------

TNotationVoice *TNotationMeasure::voice(int i)
{
    // A negative index gives null. Otherwise every missing voice up to i is created, each taking
    // its stem direction from its slot modulo 4 and its colour from eventColours cycled by slot.
    // For example, with two colours and no voices, voice(2) creates voices 0, 1 and 2, coloured
    // c0, c1 and c0.
    if (i < 0)
        return nullptr;
    while (voiceCount() <= i) {
        const int slot = voiceCount();
        auto *v = new TNotationVoice;
        v->stemDirection = voiceStemDirections[slot % 4];
        if (!eventColours.isEmpty())
            v->eventColour = eventColours.at(slot % eventColours.size());
        addVoice(v);
    }
    return voiceAt(i);
}

void TNotationMeasure::setVoiceStemDirection(int i, int direction)
{
    // Only four stem-direction slots exist, and other indices are ignored.
    if (i < 0 || i > 3)
        return;
    voiceStemDirections[i] = direction;
    if (TNotationVoice *v = voiceOrNull(i))
        v->stemDirection = direction;
}

QColor TNotationMeasure::eventColour(int i) const
{
    if (eventColours.isEmpty())
        return QColor(Qt::black);
    // The double modulo keeps the index non-negative for a negative i. With 3 colours, i = -1
    // gives ((-1 % 3) + 3) % 3 = 2.
    return eventColours.at(((i % eventColours.size()) + eventColours.size()) % eventColours.size());
}

void TNotationMeasure::setEventColour(int i, const QColor &c)
{
    if (i < 0)
        return;
    // Pads the list with black until index i exists. With 1 colour and i = 3, black is added at 1
    // and 2, and c is then appended at 3.
    while (eventColours.size() < i)
        eventColours.append(QColor(Qt::black));
    if (i < eventColours.size())
        eventColours[i] = c;
    else
        eventColours.append(c);
    if (TNotationVoice *v = voiceOrNull(i))
        v->eventColour = c;
}

void TNotationMeasure::setVoiceEditable(int i, bool on, bool firstOnly)
{
    if (TNotationVoice *v = voiceOrNull(i))
        v->setEditable(on, firstOnly);
}

void TNotationMeasure::moveEventsTo(TNotationMeasure *target, bool regroup)
{
    // target->voice creates missing voices, so the target ends with at least as many voices as
    // this measure.
    for (int i = 0; i < voiceCount(); ++i)
        voiceAt(i)->moveEventsTo(target->voice(i), 0, regroup);
}

void TNotationMeasure::moveVoice(int from, int to, bool addToChord)
{
    // Both voices must already exist, because voice(to) would otherwise create one.
    if (from == to || !voiceOrNull(from) || !voiceOrNull(to))
        return;
    overlayVoice(voiceAt(from), to, addToChord);
    // The source voice is removed only after its events were entered into the target, and the
    // voices above from shift down by one.
    voices->removeAt(from);
}

// Re-enters each event of source into the target voice through the same entry path as user input,
// so the entries overwrite the target's rests and follow its grouping. Returns false for a null
// source, for the target itself, or when any entry failed. Later events are still tried after a
// failure.
bool TNotationMeasure::overlayVoice(const TNotationVoice *source, int targetIndex, bool addToChord)
{
    TNotationVoice *target = voice(targetIndex);
    if (!source || source == target)
        return false;
    bool ok = true;
    for (int i = 0; i < source->eventCount(); ++i) {
        const TNotationEvent *e = source->event(i);
        // Event times are refreshed before each entry because the previous entry may have changed
        // the target's events.
        target->updateEventTimes();
        TNotationEntryRequest r;
        r.index = i;
        r.stemDirection = target->stemDirection;
        r.duration = e->duration;
        r.dotCount = e->dotCount;
        r.rest = e->isRestOrEmpty();
        // A rest or empty event is entered with octave 5 and no note name; only its duration and
        // tuplet values matter.
        r.octave = e->noteCount() > 0 ? e->firstNoteOctave() : 5;
        r.noteName = e->noteCount() > 0 ? e->firstNoteName() : notationNoNoteName;
        r.chordMode = addToChord;
        r.fillDuration = beatUnit();
        r.barLength = barLength();
        // Each event goes where the target's event of the same index starts, or at the target's
        // end once the target has fewer events.
        r.position = i < target->eventCount() ? target->event(i)->startTick() : target->endTick();
        r.options = eoDefault;
        r.tied = false;
        r.tupletBase = e->tupletBase;
        r.tupletLeft = e->tupletLeft;
        r.tupletRight = e->tupletRight;
        // The call comes before ok in the expression, so an earlier failure does not skip later
        // entries.
        ok = target->enterNote(r) && ok;
        // Only the first note goes through enterNote. The chord's other notes are then added to
        // the event now at index i.
        if (!e->rest && i < target->eventCount())
            for (int k = 1; k < e->noteCount(); ++k)
                target->event(i)->addNote(e->note(k)->noteName, e->note(k)->octave);
    }
    target->updateEventTimes();
    return ok;
}

void TNotationMeasure::makePercussive()
{
    if (voiceCount() == 0)
        return;
    TNotationVoice *first = voiceAt(0);
    // The other voices' rhythm joins the first voice where it fits, so that nothing is lost silently.
    for (int i = voiceCount() - 1; i >= 1; --i) {
        const int unplaced = first->merge(voiceAt(i));
        if (unplaced > 0)
            qCWarning(lcNotationHooks) << "percussion conversion dropped" << unplaced << "events of voice" << i + 1;
        voices->removeAt(i);
    }
    first->makePercussive();
}

void TNotationMeasure::updateEventTimes()
{
    for (int i = 0; i < voiceCount(); ++i)
        voiceAt(i)->updateEventTimes();
}

void TNotationMeasure::setAllEditable(bool editable)
{
    for (int i = 0; i < voiceCount(); ++i)
        voiceAt(i)->setAllEditable(editable);
}

void TNotationMeasure::clearFullRestVoices()
{
    // A voice is cleared only when it has events and its rests add up to exactly the bar. A voice
    // that holds any note, or whose rests come to more or less than the bar, stays.
    const int length = barLength();
    for (int i = 0; i < voiceCount(); ++i)
        if (voiceAt(i)->eventCount() > 0 && voiceAt(i)->restTicks() == length)
            voiceAt(i)->clearEvents();
}

void TNotationMeasure::clearIfOnlyRests()
{
    // Any voice with more than one event, or with a single event that is not a rest, keeps every
    // voice. Otherwise all voices go, so a bar made only of single rests or empty voices becomes
    // empty.
    for (int i = 0; i < voiceCount(); ++i) {
        const TNotationVoice *v = voiceAt(i);
        if (v->eventCount() > 1 || (v->eventCount() == 1 && !v->event(0)->rest))
            return;
    }
    clearVoices();
}

bool TNotationMeasure::hasEvents(int i) const
{
    // A non-negative i asks about that voice only; a negative i asks whether any voice has events.
    if (i >= 0)
        return voiceOrNull(i) && voiceAt(i)->eventCount() > 0;
    for (int k = 0; k < voiceCount(); ++k)
        if (voiceAt(k)->eventCount() > 0)
            return true;
    return false;
}

int TNotationMeasure::longestVoice() const
{
    // Returns 0 for a measure without voices.
    int longest = 0;
    for (int i = 0; i < voiceCount(); ++i)
        longest = std::max(longest, voiceAt(i)->endTick());
    return longest;
}

int TNotationMeasure::shortestLength() const
{
    // Here 0 means no length found: voices whose shortest length is 0 are skipped, and 0 is
    // returned if every voice is skipped.
    int shortest = 0;
    for (int i = 0; i < voiceCount(); ++i) {
        const int l = voiceAt(i)->shortestLength();
        if (l > 0 && (shortest == 0 || l < shortest))
            shortest = l;
    }
    return shortest;
}

void TNotationMeasure::tieToNextMeasure(TNotationMeasure *next, int systemDistance)
{
    if (!next)
        return;
    // Only voices that end with an outgoing tie, and that have a voice of the same index in next,
    // are connected.
    for (int i = 0; i < voiceCount(); ++i)
        if (voiceAt(i)->tiesOut && next->voiceOrNull(i))
            voiceAt(i)->tieToNextVoice(next->voiceAt(i), systemDistance);
}

// ---- time signature -----------------------------------------------------------------------------

int TNotationMeasure::effectiveTimeSigCode(int fallback) const
{
    // tsNone means the measure shows no signature of its own, so the caller's fallback applies.
    return timeSigCode == TTimeSigClass::tsNone ? fallback : timeSigCode;
}

int TNotationMeasure::beatCount() const
{
    return timeSigCount(effectiveTimeSigCode());
}

int TNotationMeasure::beatUnit() const
{
    return timeSigUnit(effectiveTimeSigCode());
}

int TNotationMeasure::beatLength() const
{
    // Ticks per beat, from the whole-note tick count divided by the beat unit. A unit of 4, for
    // example, gives a quarter of notationWholeTicks.
    return notationWholeTicks / beatUnit();
}

int TNotationMeasure::barLength() const
{
    // A non-zero irregular length overrides the time signature. Otherwise the length is beats
    // times beat length, so 3 beats of unit 4 give three quarters of notationWholeTicks.
    return irregularLength != 0 ? irregularLength : beatCount() * beatLength();
}

QString TNotationMeasure::beamGroupingText() const
{
    // An empty grouping or "S" falls back to the default for the effective time signature.
    if (beamGrouping.isEmpty() || beamGrouping == QLatin1String("S"))
        return defaultBeamGrouping(effectiveTimeSigCode());
    return beamGrouping;
}

QString TNotationMeasure::beatGroupingText() const
{
    if (beatGrouping.isEmpty() || beatGrouping == QLatin1String("S"))
        return defaultBeatGrouping(effectiveTimeSigCode());
    return beatGrouping;
}

TNotationAccidentalState TNotationMeasure::keyAccidentals() const
{
    TNotationAccidentalState state;
    // Holds the key signature's accidentals only; entry then adds those met earlier in the bar.
    state.reset(keyKind, keyCount);
    return state;
}

TNotationLabel *TNotationMeasure::addLabel(const QString &text, int listIndex)
{
    auto *label = new TNotationLabel;
    label->text = text;
    // Any list index other than 0 puts the label below the staff.
    return (listIndex == 0 ? labelsAbove : labelsBelow).append(label);
}

// ---- play notes ---------------------------------------------------------------------------------

void TNotationMeasure::addPlayNotes(const TMidiPlayNoteList &notes, int voiceIndex, int stemDirection)
{
    // The voice is created if it does not exist yet.
    voice(voiceIndex)->addAllPlayNotes(notes, stemDirection);
}

void TNotationMeasure::addPlayNotesRange(const TMidiPlayNoteList &notes, int first, int last, int voiceIndex,
                                         int stemDirection)
{
    voice(voiceIndex)->addPlayNotes(notes, first, last, stemDirection);
}

void TNotationMeasure::addPlayString(const QString &text, int voiceIndex, int stemDirection)
{
    TMidiPlayNoteList list;
    appendPlayString(list, text, prefersSharps());
    addPlayNotes(list, voiceIndex, stemDirection);
}

void TNotationMeasure::setVoicePlayNotes(int voiceIndex, const TMidiPlayNoteList &notes)
{
    // The notes are first built into a scratch voice with the target voice's stem direction, then
    // overlaid onto the target after it has been filled with the bar's rests. That way the result
    // follows the bar's grouping.
    TNotationVoice scratch;
    scratch.addAllPlayNotes(notes, voice(voiceIndex)->stemDirection);
    setVoiceFromTemplate(voiceIndex, &scratch);
}

void TNotationMeasure::fillBarRests(TNotationVoice *v) const
{
    // A regular bar is filled with rests beat by beat, following the beat grouping; an irregular
    // one is filled for its given length in beat units.
    if (irregularLength == 0)
        v->fillRestsByGrouping(beatCount(), beatGroupingText(), beatUnit());
    else
        v->fillRests(irregularLength, beatUnit());
}

void TNotationMeasure::setVoiceFromTemplate(int voiceIndex, const TNotationVoice *source)
{
    fillBarRests(voice(voiceIndex));
    if (source)
        overlayVoice(source, voiceIndex, false);
}

void TNotationMeasure::toPlayNotes(TMidiPlayNoteList &notes, int voiceIndex) const
{
    const TNotationVoice *v = voiceOrNull(voiceIndex);
    if (v && v->eventCount() > 0) {
        // Padded to the bar as well, so that the next bar starts on time.
        v->appendPlayNotes(notes, std::max(longestVoice(), barLength()));
        return;
    }
    // A missing or empty voice still plays a bar of rests, so the bars after it keep their timing.
    TNotationVoice scratch;
    fillBarRests(&scratch);
    scratch.appendPlayNotes(notes, 0);
}

void TNotationMeasure::playNotesOf(TMidiPlayNoteList &notes, int voiceIndex) const
{
    // The list is cleared first because toPlayNotes only appends.
    notes.clear();
    toPlayNotes(notes, voiceIndex);
}

QString TNotationMeasure::playString(int voiceIndex) const
{
    TMidiPlayNoteList list;
    playNotesOf(list, voiceIndex);
    return notesToPlayString(list, false);
}

void TNotationMeasure::addToPlayTracks(TMidiPlayTracks &tracks, const TNotationPart *part, int partIndex) const
{
    // One scratch track, with its header filled from the part when one is given, is reused for
    // every voice. Its notes are replaced before each copy is appended.
    TMidiPlayTrack scratch(1, 1, 1);
    if (part)
        part->fillTrackHeader(scratch, partIndex);
    // A measure without voices still yields one track, holding a bar of rests.
    const int count = std::max(1, voiceCount());
    for (int i = 0; i < count; ++i) {
        playNotesOf(scratch.notes, i);
        tracks.appendTrack(scratch);
    }
}

void TNotationMeasure::toPlayTracks(TMidiPlayTracks &tracks, const TNotationPart *part, int partIndex) const
{
    // Replaces any tracks already present, then assigns channels across the new tracks.
    tracks.tracks.clear();
    addToPlayTracks(tracks, part, partIndex);
    applyTrackChannels(tracks.tracks);
}

// ---- entry and editing --------------------------------------------------------------------------

bool TNotationMeasure::entryTarget(TNotationHit &hit, TNotationPrompt *prompt, int options, int &promptX, int &index,
                                   int &time, int &pitch)
{
    // Works out where an entry would go: the target event's index and time, the pitch to enter,
    // and whether the prompt should show a cross. Returns false for an octave outside 1 to 9, a
    // prompt voice outside the existing voices, or a locked target. promptX is only ever added to.
    prompt->showCross = false;
    if (hit.octave < 1 || hit.octave > 9 || prompt->voiceIndex < 0 || prompt->voiceIndex >= voiceCount())
        return false;
    TNotationVoice *v = voiceAt(prompt->voiceIndex);
    prompt->stemDirection = v->stemDirection;
    v->updateEventTimes();
    const TNotationDivision *column = hit.column;
    // No column, or a column of kind up to dkTimeSig, targets the first event at time 0.
    if (!column || column->kind <= dkTimeSig) {
        index = 0;
        time = 0;
    } else if (column->kind == dkEvent) {
        // In an event column the target is the event that contains the column's time. If no event
        // does, index stays at eventCount, which means entry after the last event.
        time = column->time();
        index = v->eventCount();
        for (int i = 0; i < v->eventCount(); ++i)
            if (v->event(i)->containsTick(time)) {
                index = i;
                break;
            }
    } else {
        // Any other column kind targets the last event, or index 0 at time 0 in an empty voice.
        index = std::max(0, v->eventCount() - 1);
        time = v->eventCount() > 0 ? v->event(index)->startTick() : 0;
    }
    // A positive prompt maxTick caps the position.
    if (time > 0 && prompt->maxTick > 0)
        time = std::min(time, prompt->maxTick);

    // Note names are coded as letter * 5 plus an offset, so dividing by 5 gives the letter. Code
    // 12, for example, is letter 2 with offset 2.
    const int letter = hit.noteName / 5;
    if (prompt->accidentalChoice != 0) {
        // An explicit accidental choice is 1-based, so choice 1 gives offset 0.
        pitch = letter * 5 + prompt->accidentalChoice - 1;
    } else {
        // Otherwise the accidental in force is replayed: the key's accidentals, updated by every
        // named note in events before the target. An accidental earlier in the bar therefore
        // carries forward.
        TNotationAccidentalState state = keyAccidentals();
        for (int i = 0; i < index && i < v->eventCount(); ++i) {
            const TNotationEvent *e = v->event(i);
            if (e->rest)
                continue;
            for (int k = 0; k < e->noteCount(); ++k) {
                const TNotationNote *n = e->note(k);
                if (n->hasNoteName())
                    state.set(n->octave, n->noteName / 5, n->noteName % 5);
            }
        }
        pitch = letter * 5 + state.at(hit.octave, letter);
    }

    const bool chordKind = hit.hitKind == mmEditingChords;
    const bool baseNotes = testFlag(options, eoChordBaseNotes);
    TNotationEvent *target = index < v->eventCount() ? v->event(index) : nullptr;
    const TNotationNote *matching = nullptr;
    if (target && !target->rest) {
        // In chord mode with base notes, any note of the same letter matches whatever its
        // accidental; otherwise pitch and octave must both match.
        const int found = chordKind && baseNotes ? target->notes.indexOfLetter(pitch, hit.octave)
                                                 : target->notes.indexOfPitch(pitch, hit.octave);
        if (found >= 0)
            matching = target->note(found);
    }
    // A locked event, or a locked note that the entry would match, blocks the entry.
    if (target && (!target->editable || (matching && !matching->editable)))
        return false;
    // Past the last event there is nothing to match, so the entry proceeds without a cross.
    if (!target)
        return true;
    const bool examine = testFlag(options, eoAllowDelete) || (chordKind && target->noteCount() > 1);
    // A base-note match with a different accidental shows no cross.
    if (chordKind && baseNotes && matching && matching->noteName != pitch)
        return true;
    // The cross appears only when deletion is allowed or a chord with several notes is targeted.
    // The target must also have the prompt's exact duration and dots and no tuplet, and be a rest
    // for a rest entry or a note event with a matching note for a note entry.
    if (examine && target->duration == prompt->duration && target->dotCount == prompt->dotCount && !target->hasTuplet()
        && ((target->rest && prompt->rest) || (!target->rest && target->noteCount() > 0 && matching && !prompt->rest))) {
        prompt->showCross = true;
        if (matching)
            promptX += matching->head.x;
    }
    return true;
}

bool TNotationMeasure::enterNote(TNotationHit &hit, TNotationPrompt *prompt, int options, int *pitchOut)
{
    // Remembered so that a failed entry into a measure that had no voices removes the voices
    // created below.
    const bool hadVoices = voiceCount() > 0;
    TNotationVoice *v = voice(std::max(0, prompt->voiceIndex));
    if (v->eventCount() == 0 && testFlag(options, eoFillEmptyWithRests)) {
        fillBarRests(v);
        // After the fill, the hit's column belongs to the previous layout, so it is dropped and
        // the entry targets the first event.
        hit.column = nullptr;
    }
    int promptX = 0;
    int index = 0;
    int time = 0;
    int pitch = notationNoNoteName;
    bool ok = entryTarget(hit, prompt, options, promptX, index, time, pitch);
    if (ok) {
        TNotationEntryRequest r;
        r.index = index;
        r.stemDirection = v->stemDirection;
        r.duration = prompt->duration;
        r.dotCount = prompt->dotCount;
        r.rest = prompt->rest;
        r.octave = hit.octave;
        r.noteName = pitch;
        r.chordMode = hit.hitKind == mmEditingChords;
        r.fillDuration = beatUnit();
        r.barLength = barLength();
        r.position = time;
        r.options = options;
        r.tied = prompt->tied;
        r.tupletBase = prompt->tupletBase;
        r.tupletLeft = prompt->tupletLeft;
        r.tupletRight = prompt->tupletRight;
        ok = v->enterNote(r);
    }
    if (!ok && !hadVoices)
        clearVoices();
    // Receives notationNoNoteName when entryTarget rejected the hit before deriving a pitch.
    if (pitchOut)
        *pitchOut = pitch;
    return ok;
}

bool TNotationMeasure::applyBeamEdit(TNotationHit &hit, TNotationPrompt *prompt, const TNotationVoice *reference)
{
    TNotationVoice *v = voiceOrNull(prompt->voiceIndex);
    if (!v)
        return false;
    // Hard beam editing commits from the prompt alone; the easy path also takes the reference
    // voice.
    return hit.hitKind == mmEditingBeamingHard ? v->commitBeamEditHard(prompt) : v->commitBeamEditEasy(reference, prompt);
}

void TNotationMeasure::trackBeamEdit(int x, int y, TNotationHit &, TNotationPrompt *prompt,
                                     const TNotationBeamEditContext &context)
{
    if (TNotationVoice *v = voiceOrNull(prompt->voiceIndex))
        v->trackBeamEdit(x, y, context, prompt);
}

// Merges rests shared by all voices. At each index where voice 0 has a rest and every other voice
// has a rest or empty event of the same duration and dots, voice 0's rest is drawn once with no
// stem direction. The other voices' events lose their rest flag. Needs at least two voices and
// returns whether any index merged.
bool TNotationMeasure::mergeRests()
{
    if (voiceCount() < 2)
        return false;
    bool merged = false;
    TNotationVoice *first = voiceAt(0);
    for (int i = 0; i < first->eventCount(); ++i) {
        TNotationEvent *r = first->event(i);
        if (!r->rest)
            continue;
        bool all = true;
        for (int v = 1; v < voiceCount() && all; ++v) {
            const TNotationVoice *other = voiceAt(v);
            if (i >= other->eventCount()) {
                all = false;
                break;
            }
            const TNotationEvent *e = other->event(i);
            if ((!e->rest && e->noteCount() > 0) || e->duration != r->duration || e->dotCount != r->dotCount)
                all = false;
        }
        if (!all)
            continue;
        r->drawnStemDirection = sdEither;
        r->restTakesStemDirection = false;
        for (int v = 1; v < voiceCount(); ++v)
            voiceAt(v)->event(i)->rest = false;
        merged = true;
    }
    return merged;
}

// Rebuilds each voice by re-entering its events into a fresh bar of rests, so its rhythm is
// regrouped by the bar's groupings. With all false, only voices mixing editable and locked events
// are rebuilt, and their editable events are blanked first. Returns false if any voice could not
// be rebuilt without losing or moving an event.
bool TNotationMeasure::regroupVoices(bool all)
{
    bool ok = true;
    for (int i = 0; i < voiceCount(); ++i) {
        TNotationVoice *old = voiceAt(i);
        if (!all && !old->hasMixedEditable())
            continue;
        old->updateEventTimes();
        // kept is a copy with events, and fresh below is a copy without events that then receives
        // the bar's rests.
        std::unique_ptr<TNotationVoice> kept(old->clone(true));
        if (!all)
            kept->blankEditableEvents();
        kept->updateEventTimes();
        std::unique_ptr<TNotationVoice> fresh(old->clone(false));
        fillBarRests(fresh.get());
        TNotationEntryRequest r;
        r.options = eoAllowTupletsDotted | eoAllowTupletsMixed;
        r.chordMode = true;
        r.fillDuration = beatUnit();
        r.barLength = barLength();
        // Entry into the bar's rests cannot place every rhythm (a tuplet group entered from its middle,
        // one starting off the beat): a voice that would lose or move an event keeps its own rhythm, with
        // the events to fill in blanked.
        if (kept->enterEventsInto(fresh.get(), r, all) && fresh->holdsEventsOf(*kept, all)) {
            // The slot takes the fresh voice. release() hands over ownership, and the old voice is
            // deleted below.
            voices->symbols[i] = fresh.release();
        } else {
            ok = false;
            // With all set, a failing voice is left in place untouched, and both copies are freed
            // by their unique_ptrs.
            if (all)
                continue;
            // Otherwise the voice keeps its own rhythm, with its editable events blanked.
            voices->symbols[i] = kept.release();
        }
        // Reached only when the slot was replaced by fresh or kept.
        delete old;
    }
    return ok;
}

bool TNotationMeasure::compareDivisions(TNotationMeasure &expected, TNotationMarkTally &tally)
{
    // Divisions are compared only when both measures have the same number of divisions, each with
    // the same event count. Otherwise the tally is marked not comparable and false is returned.
    if (eventDivisions->count() != expected.eventDivisions->count()) {
        tally.notComparable = true;
        return false;
    }
    for (int k = 0; k < eventDivisions->count(); ++k)
        if (eventDivisions->division(k)->eventCount() != expected.eventDivisions->division(k)->eventCount()) {
            tally.notComparable = true;
            return false;
        }
    bool result = true;
    for (int k = 0; k < eventDivisions->count(); ++k) {
        TNotationEventDivision *mine = eventDivisions->division(k);
        const TNotationEventDivision *theirs = expected.eventDivisions->division(k);
        for (int i = 0; i < mine->eventCount(); ++i)
            result = mine->event(i)->compareHighlight(*theirs->event(i), tally, i == 0) && result;
    }
    return result;
}

bool TNotationMeasure::makeDivisionsEditable(int fromTick, int toTick, int &maxEvents, bool lockNotes)
{
    // Marks every event in the divisions covering fromTick to toTick editable, with notes editable
    // unless lockNotes is set. A negative toTick runs to the last division. maxEvents is only ever
    // raised, to the largest event count met.
    const int first = eventDivisions->indexOfTime(fromTick);
    const int last = toTick < 0 ? eventDivisions->count() - 1 : eventDivisions->indexOfTime(toTick);
    if (first < 0 || last < 0 || last < first)
        return false;
    for (int k = first; k <= last; ++k) {
        TNotationEventDivision *d = eventDivisions->division(k);
        maxEvents = std::max(maxEvents, d->eventCount());
        for (int i = 0; i < d->eventCount(); ++i) {
            d->event(i)->editable = true;
            d->event(i)->setNotesEditable(!lockNotes);
        }
    }
    return true;
}

// ---- layout -------------------------------------------------------------------------------------

void TNotationMeasure::prepareLayout(bool fillBeatGrid, bool everyAccidental, bool beamAuto, bool tupletAuto,
                                     bool shortStems, const TNotationSyllables *syllables,
                                     const TNotationMeasure *previous)
{
    // A measure without a time signature lays out as ts44.
    const int code = effectiveTimeSigCode(TTimeSigClass::ts44);
    const int unit = timeSigUnit(code);
    const int unitClass = beatUnitClassOf(unit);
    const int beatTicks = notationWholeTicks / unit;
    fixedTop = 0;
    fixedBottom = 0;
    systemPlaced = false;
    tiesOut = false;
    QList<int> beats;
    // The measure's grouping text is tried first, then the code's default. If neither parses, a
    // single group of 1 is used.
    if (!parseGrouping(beats, beatGroupingText(), 0) && !parseGrouping(beats, defaultBeatGrouping(code), 0))
        beats = QList<int>{1};
    QList<int> beams;
    if (!parseGrouping(beams, beamGroupingText(), 0) && !parseGrouping(beams, defaultBeamGrouping(code), 0))
        beams = QList<int>{1};
    const TNotationAccidentalState key = keyAccidentals();
    std::function<bool(int)> rhythmOnlyAt;
    // The predicate is set only when some part of the measure is rhythm-only. Left empty, it also
    // serves as a flag below.
    if (isRhythmOnly())
        rhythmOnlyAt = [this](int tick) { return isOffsetRhythmOnly(tick); };
    // The symbol list refers to the divisions about to go.
    TNotationSymbolRefList::clear();
    eventDivisions->clear();
    for (int i = 0; i < voiceCount(); ++i) {
        TNotationVoice *v = voiceAt(i);
        const TNotationVoice *before = previous ? previous->voiceOrNull(i) : nullptr;
        // The last event of the same voice in the previous measure is passed along, so a tie into
        // this measure can be resolved.
        const TNotationEvent *tiedFrom =
            before && before->eventCount() > 0 ? before->event(before->eventCount() - 1) : nullptr;
        v->prepareLayout(eventDivisions, clefType, key, beats, beams, code, unitClass, beatTicks, staffLines == 1,
                         everyAccidental, beamAuto, tupletAuto, shortStems, rhythmOnlyAt, tiedFrom);
        if (v->tiesOut)
            tiesOut = true;
    }
    // A bar rest is drawn when no voice produced a division. This is checked before the beat grid
    // adds empty divisions.
    drawBarRest = eventDivisions->isEmpty();
    if (fillBeatGrid)
        for (int b = 0; b < barLength() / beatTicks; ++b)
            eventDivisions->getOrCreate(b * beatTicks);
    // Sorted by time so that division k is the k-th time column, which is the one label k attaches
    // to.
    eventDivisions->sortByTime();
    if (syllables && syllables->used && voiceCount() > 0)
        makeSyllableLabels(voiceAt(0), *syllables);
    for (TNotationLabelList *list : {&labelsAbove, &labelsBelow}) {
        for (int k = 0; k < list->count(); ++k) {
            TNotationLabel *label = list->at(k);
            // Each label takes its list's placement again on every layout.
            label->position = list->position;
            label->between = list->between;
            // Labels beyond the last division, or with empty text, are left unattached and not
            // laid out.
            if (k >= eventDivisions->count() || label->text.isEmpty())
                continue;
            const int w = label->layout();
            eventDivisions->division(k)->setLabel(label);
            // A label set between columns splits its width over the gap to the next division: w =
            // 15 puts 7 on this division's right and 8 on the next one's left. On the last
            // division it needs its whole width plus 6 on the right.
            if (label->between) {
                if (k + 1 < eventDivisions->count()) {
                    eventDivisions->division(k)->minRight = w / 2;
                    eventDivisions->division(k + 1)->minLeft = w - w / 2;
                } else {
                    eventDivisions->division(k)->minRight = w + 6;
                }
            }
        }
    }
    if (rhythmOnlyAt) {
        for (int i = 0; i < eventDivisions->count(); ++i) {
            TNotationEventDivision *d = eventDivisions->division(i);
            // Each division is given its predecessor, then laid out as rhythm-only when the staff
            // has one line or its time falls in a rhythm-only range.
            d->previous = i > 0 ? eventDivisions->division(i - 1) : nullptr;
            d->layoutEvents(staffLines == 1 || rhythmOnlyAt(d->time()));
        }
    } else {
        eventDivisions->layoutAll(staffLines == 1);
    }
}

// ---- rhythm-only display ------------------------------------------------------------------------

bool TNotationMeasure::isRhythmOnly() const
{
    return rhythmOnly || !rhythmOnlyRanges.isEmpty();
}

void TNotationMeasure::setRhythmOnly(bool on, int style)
{
    rhythmOnly = on;
    // The style goes back to 0 when the setting is turned off. Either way, the per-range settings
    // are dropped.
    rhythmOnlyStyle = on ? style : 0;
    rhythmOnlyRanges.clear();
}

void TNotationMeasure::setRangeRhythmOnly(int fromTick, int toTick, bool on, int style)
{
    // A negative toTick means to the end.
    const int end = toTick < 0 ? INT_MAX : toTick;
    // A range covering the whole bar, or the longest voice if that is longer, becomes the
    // whole-measure setting instead.
    if (fromTick <= 0 && end >= std::max(barLength(), longestVoice())) {
        setRhythmOnly(on, style);
        return;
    }
    // Ranges are kept apart from one another: the new range replaces what it overlaps.
    QVector<QPair<int, int>> kept;
    for (const QPair<int, int> &r : rhythmOnlyRanges) {
        // Ranges lying entirely outside fromTick to end are kept as they are, and an overlapping
        // one keeps only its parts outside. An existing 0 to 960 cut by a new 480 to 720 leaves 0
        // to 480 and 720 to 960.
        if (r.second <= fromTick || r.first >= end) {
            kept << r;
            continue;
        }
        if (r.first < fromTick)
            kept << qMakePair(r.first, fromTick);
        if (r.second > end)
            kept << qMakePair(end, r.second);
    }
    // Turning the setting off only cuts the range out. Turning it on adds the range and sets the
    // one style that all ranges share.
    if (on) {
        kept << qMakePair(fromTick, end);
        rhythmOnlyStyle = style;
    }
    std::sort(kept.begin(), kept.end());
    rhythmOnlyRanges = kept;
}

bool TNotationMeasure::isOffsetRhythmOnly(int tick) const
{
    if (rhythmOnly)
        return true;
    // Ranges are half-open: a tick equal to a range's end lies outside it.
    for (const QPair<int, int> &r : rhythmOnlyRanges)
        if (tick >= r.first && tick < r.second)
            return true;
    return false;
}

bool TNotationMeasure::allowsRhythmOnly(int voiceIndex) const
{
    const TNotationVoice *v = voiceOrNull(voiceIndex);
    // A single-line staff never allows rhythm-only. Otherwise the voice must contain at least one
    // note.
    if (!v || staffLines == 1)
        return false;
    for (int i = 0; i < v->eventCount(); ++i)
        if (!v->event(i)->rest && v->event(i)->noteCount() > 0)
            return true;
    return false;
}

void TNotationMeasure::makeSyllableLabels(TNotationVoice *v, const TNotationSyllables &syllables)
{
    // Rewrites the below-labels from voice v. Label i gets the syllables of event i's named notes;
    // existing labels are reused and new ones appended. Rests get an empty label, which layout
    // then leaves unattached.
    QFont font(QStringLiteral("Arial"), 10, QFont::Normal, false);
    const QString separator = syllables.horizontal ? QStringLiteral(" - ") : QStringLiteral("\n");
    const bool inFront = syllables.horizontal && syllables.lowestFirst;
    for (int i = 0; i < v->eventCount(); ++i) {
        TNotationLabel *label;
        // Labels past the voice's event count are left as they are.
        if (i < labelsBelow.count()) {
            label = labelsBelow.at(i);
            label->text.clear();
        } else {
            label = labelsBelow.append(new TNotationLabel);
        }
        label->position = 1;
        label->alignment = Qt::AlignHCenter | Qt::AlignTop;
        label->setFont(font);
        const TNotationEvent *e = v->event(i);
        if (e->rest)
            continue;
        // Notes are walked from last to first. For notes n0 and n1, inFront gives "s0 - s1", other
        // horizontal layouts give "s1 - s0", and vertical ones put s1 above s0.
        for (int k = e->noteCount() - 1; k >= 0; --k) {
            const TNotationNote *n = e->note(k);
            if (!n->hasNoteName())
                continue;
            const QString syllable = syllables.syllableOfNote(n->noteName);
            if (label->text.isEmpty())
                label->text = syllable;
            else if (inFront)
                label->text = syllable + separator + label->text;
            else
                label->text += separator + syllable;
        }
    }
}

void TNotationMeasure::placeLabels(int yBelow, int yAbove)
{
    // Marks the measure as placed, so that layout adds the extra spacing above and below.
    systemPlaced = true;
    for (int k = 0; k < eventDivisions->count(); ++k)
        eventDivisions->division(k)->placeLabels(yBelow, yAbove,
                                                 k + 1 < eventDivisions->count() ? eventDivisions->division(k + 1) : nullptr);
    layout(false);
}

void TNotationMeasure::setFixedExtent(int bottom, int top)
{
    // Non-zero values replace the computed vertical extent; setting both to zero returns to the
    // computed bounds.
    fixedBottom = bottom;
    fixedTop = top;
    layout(false);
}

void TNotationMeasure::setDefaultSpacing()
{
    extraBelow = 10;
    extraAbove = 10;
    minimumAbove = 40;
    minimumBelow = 40;
}

void TNotationMeasure::addSymbol(TNotationSymbolList &list, TNotationBarDivisionList *spacing, TNotationSymbol *symbol,
                                 int kind)
{
    // The position is reset so the spacing pass places the symbol afresh.
    symbol->position = TNotationPoint();
    list.append(symbol);
    // With a spacing list, the symbol also joins the column found or created for its kind and bar
    // offset.
    if (spacing)
        spacing->findOrCreate(kind, symbol->barOffset)->append(symbol);
}

void TNotationMeasure::collectSymbols(TNotationBarDivisionList *spacing, int barEnd)
{
    // The symbol list is rebuilt from scratch in display order: left repeat, clef, key, time
    // signature, event divisions, right repeat.
    staffWidth = 0;
    TNotationSymbolRefList::clear();
    if (repeatLeft) {
        leftRepeat->layout(false);
        addSymbol(*this, spacing, leftRepeat, dkRepeatLeft);
    }
    if (showClef && clefType != TClefTypeClass::ctNone) {
        clef->clefType = clefType;
        clef->clefShift = clefShift;
        clef->layout(false);
        addSymbol(*this, spacing, clef, dkClef);
    }
    bool showKey = false;
    if (keySigSymbol->editMode != emNormal) {
        keySigSymbol->clefType = clefType;
        keySigSymbol->placeAccidentals();
        showKey = true;
    } else if (showKeySignature && keyCount > 0) {
        keySigSymbol->clefType = clefType;
        keySigSymbol->gap = 0;
        keySigSymbol->setAccidentals(keyCount, keyKind);
        keySigSymbol->placeAccidentals();
        showKey = true;
    }
    if (showKey) {
        keySigSymbol->layout(false);
        addSymbol(*this, spacing, keySigSymbol, dkKeySig);
    }
    if (showTimeSignature && timeSigCode != TTimeSigClass::tsNone) {
        timeSigSymbol->timeSigCode = timeSigCode;
        timeSigSymbol->layout(false);
        addSymbol(*this, spacing, timeSigSymbol, dkTimeSig);
    }
    for (int k = 0; k < eventDivisions->count(); ++k)
        addSymbol(*this, spacing, eventDivisions->division(k), dkEvent);
    if (repeatRight) {
        // The right repeat sits at barEnd, the end offset the caller supplies.
        rightRepeat->barOffset = barEnd;
        rightRepeat->layout(false);
        addSymbol(*this, spacing, rightRepeat, dkRepeatRight);
    }
    layout(true);
}

void TNotationMeasure::layout(bool recurse)
{
    TNotationSymbolList::layout(recurse);
    // The bounds always span x from 0 to staffWidth, even for an empty measure.
    bounds.left = std::min(bounds.left, 0);
    bounds.right = std::max(bounds.right, staffWidth);
    // A fixed extent replaces everything computed below.
    if (fixedTop != 0 || fixedBottom != 0) {
        bounds.top = fixedTop;
        bounds.bottom = fixedBottom;
        return;
    }
    int above = minimumAbove;
    int below = minimumBelow;
    // A five-line staff has its lines from -20 to 20, so at least 20 is kept on each side.
    if (staffLines == 5) {
        above = std::max(above, 20);
        below = std::max(below, 20);
    }
    bounds.top = std::min(bounds.top, -above);
    bounds.bottom = std::max(bounds.bottom, below + 1);
    if (systemPlaced) {
        // The extra spacing, and the further 20 for taps, apply only once labels have been placed.
        bounds.top -= extraAbove;
        bounds.bottom += extraBelow;
        if (showTaps)
            bounds.bottom += 20;
    }
}

// Positions come from voice 0 only. Each event's x is its own offset plus its division's, scaled
// by percent and shifted by offset, so x = 150 at 50 percent with offset 10 gives 85.
void TNotationMeasure::eventPositions(QList<int> &positions, int percent, int offset) const
{
    positions.clear();
    const TNotationVoice *v = voiceOrNull(0);
    if (!v)
        return;
    for (int i = 0; i < v->eventCount(); ++i) {
        const TNotationEvent *e = v->event(i);
        const int x = e->position.x + (e->division ? e->division->position.x : 0);
        positions << x * percent / 100 + offset;
    }
}

// ---- drawing ------------------------------------------------------------------------------------

void TNotationMeasure::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    // The measure's own position offsets everything drawn after the base symbol.
    const int ox = x + position.x;
    const int oy = y + position.y;
    eventDivisions->drawLedgerLines(canvas, ox, oy);
    if (staffLines > 0 && staffWidth > 0 && (staffLines == 1 || staffLines == 5)) {
        TNotationHLine line;
        line.x1 = -1;
        line.x2 = staffWidth - 1;
        line.width = 1;
        for (int k = 0; k < staffLines; ++k) {
            line.y = staffLines == 1 ? 0 : -20 + 10 * k;
            drawHLineRecord(canvas, ox, oy, line, colour);
        }
    }
    // Beams are drawn before the members, so the members paint over them.
    for (int i = 0; i < voiceCount(); ++i)
        voiceAt(i)->drawBeams(canvas, ox, oy);
    drawMembers(canvas, ox, oy);
    // The bar rest is drawn only when there were no divisions and a positive x was set for it.
    if (drawBarRest && barRestX > 0) {
        QColor c = colour;
        // A marked bar rest uses its mark colour. Otherwise it turns teal in style 1 when the
        // measure is not selected, or in style 3 when it is.
        if (barRestMarked)
            c = barRestMarkColour;
        else if ((selectionStyle == 1 && !isSelected()) || (selectionStyle == 3 && isSelected()))
            c = selectionTeal();
        // On a single-line staff the block sits just below the line; on five lines it hangs from
        // the line at -10.
        const TNotationRect r = isSingleLine() ? TNotationRect(barRestX - 5, 1, barRestX + 6, 5)
                                               : TNotationRect(barRestX - 5, -10, barRestX + 6, -5);
        fillRectAt(canvas, ox, oy, r, c);
    }
}

// ---- selection ----------------------------------------------------------------------------------

void TNotationMeasure::setSelected(bool selected, int style)
{
    selectionStyle = style;
    // A whole-measure selection clears any division selection first.
    selectedDivisions.clear();
    highlighted = selected;
    applySelectionStyle(style);
}

bool TNotationMeasure::selectDivisions(int fromTick, int toTick, bool add, int style)
{
    selectionStyle = style;
    const int first = eventDivisions->indexOfTime(fromTick);
    const int last = fromTick == toTick ? first : eventDivisions->indexOfTime(toTick);
    if (first < 0 || last < 0 || last < first)
        return false;
    if (!highlighted || add) {
        for (int k = first; k <= last; ++k) {
            const int at = selectedDivisions.indexOf(k);
            // An index is never added twice, and removing an index that is not selected does
            // nothing.
            if (add && at < 0)
                selectedDivisions.append(k);
            else if (!add && at >= 0)
                selectedDivisions.remove(at);
        }
        if (add)
            std::sort(selectedDivisions.begin(), selectedDivisions.end());
    } else {
        selectedDivisions.clear();
        for (int k = 0; k < eventDivisions->count(); ++k)
            if (k < first || k > last)
                selectedDivisions.append(k);
    }
    // In style 1, a selection that ends up holding every division collapses into the whole-measure
    // highlight.
    if (style == 1 && selectedDivisions.size() == eventDivisions->count()) {
        selectedDivisions.clear();
        highlighted = true;
        applySelectionStyle(1);
    } else {
        highlighted = false;
        applySelectionStyle(style);
    }
    return true;
}

bool TNotationMeasure::isDivisionSelected(int tick) const
{
    const int index = eventDivisions->indexOfTime(tick);
    return index >= 0 && selectedDivisions.contains(index);
}

void TNotationMeasure::applySelectionStyle(int style)
{
    // Style 2 highlights the whole measure in pale green. Other styles clear the symbol's own
    // highlight but save and restore the highlighted flag, so the selection state survives.
    if (style == 2) {
        TNotationSymbol::setHighlighted(highlighted, false, notationPaleGreen(), nullptr);
    } else {
        const bool whole = highlighted;
        TNotationSymbol::setHighlighted(false, false, QColor(), nullptr);
        highlighted = whole;
    }
    const QColor teal = selectionTeal();
    for (int k = 0; k < eventDivisions->count(); ++k) {
        TNotationEventDivision *d = eventDivisions->division(k);
        const bool selected = highlighted || selectedDivisions.contains(k);
        // Style 0 greys out every division outside the selection and unmarks its events.
        if (!selected && style == 0) {
            d->setColour(notationLightGrey());
            for (int i = 0; i < d->eventCount(); ++i)
                d->event(i)->highlighted = false;
            continue;
        }
        d->setColour(QColor());
        // Teal marks the selected divisions in style 3 and the unselected ones in style 1.
        const bool mark = (selected && style == 3) || (!selected && style == 1);
        for (int i = 0; i < d->eventCount(); ++i)
            d->event(i)->setHighlighted(mark, true, teal, nullptr);
    }
    // The fixed symbols stay black unless style 0 is in use on an unselected measure.
    const QColor c = (style != 0 || isSelected()) ? QColor(Qt::black) : notationLightGrey();
    leftRepeat->setColour(c);
    clef->setColour(c);
    keySigSymbol->setColour(c);
    timeSigSymbol->setColour(c);
    rightRepeat->setColour(c);
}

void TNotationMeasure::addSelectionRanges(TNotationSelection &selection, int partIndex, int barIndex, int style) const
{
    const int n = eventDivisions->count();
    auto tickOf = [this](int k) { return eventDivisions->division(k)->time(); };
    auto hasTie = [this](int k) { return k >= 0 && k < eventDivisions->count() && eventDivisions->division(k)->hasTie; };
    // In style 1 the stored indices are the divisions left out, so the ranges are the gaps between
    // them. With 6 divisions and 2 and 3 stored, the ranges are 0 to 1 and 4 to 5.
    if (style == 1) {
        int c = -1;
        for (int r : selectedDivisions) {
            if (c + 1 < r) {
                selection.addRange(partIndex, barIndex, tickOf(c + 1), tickOf(r - 1));
                // A tie cut is flagged when the excluded division just before the range, or the
                // range's last division, has a tie.
                if (hasTie(c) || hasTie(r - 1))
                    selection.tieCut = true;
            }
            c = r;
        }
        if (c + 1 < n) {
            selection.addRange(partIndex, barIndex, tickOf(c + 1), tickOf(n - 1));
            if (hasTie(c))
                selection.tieCut = true;
        }
        return;
    }
    // In other styles each run of consecutive stored indices becomes one range, so 1, 2, 3, 5
    // gives 1 to 3 and 5 to 5.
    for (int i = 0; i < selectedDivisions.size();) {
        int j = i;
        while (j + 1 < selectedDivisions.size() && selectedDivisions.at(j + 1) == selectedDivisions.at(j) + 1)
            ++j;
        selection.addRange(partIndex, barIndex, tickOf(selectedDivisions.at(i)), tickOf(selectedDivisions.at(j)));
        i = j + 1;
    }
}

// ---- hit testing --------------------------------------------------------------------------------

void TNotationMeasure::hitTest(int x, int y, TNotationHit &hit)
{
    const int rx = x - position.x;
    const int ry = y - position.y;
    int noteName = notationNoNoteName;
    int octave = 0;
    // Height is measured upward, so the y offset is negated before it is mapped to a pitch under
    // the clef.
    pitchAtHeight(-ry, clefType, noteName, octave);
    hit.noteName = noteName;
    hit.octave = octave;
    int index = 0;
    bool outside = true;
    // A miss leaves only the pitch set in hit.
    if (!hitTestX(rx, index, outside, 6, false))
        return;
    TNotationSymbol *s = at(index);
    hit.measureSymbol = s;
    // A hit on an event division is refined to an event within it, then traced back to the voice
    // and event index that hold it.
    if (eventDivisions->indexOf(s) >= 0) {
        auto *d = static_cast<TNotationEventDivision *>(s);
        const int found = d->hitTest(rx - d->position.x, ry - d->position.y, hit);
        if (found >= 0) {
            const TNotationEvent *e = d->event(found);
            for (int v = 0; v < voiceCount(); ++v) {
                const int i = voiceAt(v)->indexOf(e);
                if (i >= 0) {
                    hit.voiceIndex = v;
                    hit.eventIndex = i;
                    hit.noteIndex = 0;
                    break;
                }
            }
        }
    } else if (s == keySigSymbol) {
        keySigSymbol->hitTest(rx, hit);
    }
}
