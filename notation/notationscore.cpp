/*
 * Holds a score's parts, bars and laid-out systems and turns them into a zoomed, painted page,
 * with edits that keep bars and parts in step. Parts own their measures, each bar collects measure
 * i of every part (alignBarsAndParts), and systems collect bars during layout. Structural changes
 * go through dropLayout, which clears systems, highlights, the hit record and the prompt's
 * targets, so the next refresh or paint lays everything out again. A layout runs applyBarDefaults,
 * prepareParts and layoutSystems in that order. Painting, selection, play position and tap drawing
 * all read the positions that layout leaves behind.
 */
#include "notation/notationscore.h"

#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "notation/notationhooks.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/jazzchord.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"

#include <algorithm>
#include <cmath>

using namespace notation;

namespace {

// Ticks of a bar in tap time (1024 to a whole note).
int tapBarTicks(int timeSigCode)
{
    // Example: a code with unit 8 and count 6 gives 1024 / 8 * 6 = 768. A code whose unit is not
    // positive falls back to one whole note.
    const int unit = timeSigUnit(timeSigCode);
    return unit > 0 ? 1024 / unit * timeSigCount(timeSigCode) : 1024;
}

// The skin's colour of a tap result (0 the faint line of expected beats).
QColor tapColour(int result)
{
    // Results outside 0..6 fall back to the faint-line colour at index 0.
    static const char *const names[] = {"Tap_FaintLine", "Tap_OnTime", "Tap_WrongSide", "Tap_Early",
                                        "Tap_Late",      "Tap_Missed", "Tap_Extra"};
    return notationhooks::namedColour(QLatin1String(names[result >= 0 && result < 7 ? result : 0]));
}

int roundHalfUp(double v)
{
    // Halves round toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(v + 0.5));
}

} // namespace

TNotationScore::TNotationScore(QObject *owner)
    : QObject(owner), m_parts(new TNotationPartList), m_bars(new TNotationSymbolList),
      m_systems(new TNotationSymbolList), m_prompt(new TNotationPrompt)
{
    // Fonts are set up before the reset. The qualified call runs this class's reset, so the
    // settings start from their defaults while the constructor runs.
    initMusicFonts();
    TNotationScore::reset();
}

TNotationScore::~TNotationScore()
{
    // The highlighted symbols belong to the model; only the references go.
    m_highlights.clear();
    // The prompt's targets point into the parts' events, and releasing them writes beams back into
    // those events, so this must happen while the events still exist.
    m_prompt->clearTargets();
    // Deleted in the same order in which clear empties them.
    delete m_systems;
    delete m_bars;
    delete m_parts;
    delete m_prompt;
}

// ---- creation, copying, clearing ----------------------------------------------------------------

void TNotationScore::clear()
{
    // Highlights, selection, hit record and prompt targets all refer into the contents, so they go
    // before the lists do.
    clearHighlights();
    clearSelectionRange();
    m_hit.reset();
    m_prompt->clearTargets();
    // Systems refer to the bars, bars to the parts' measures.
    m_systems->clear();
    m_bars->clear();
    m_parts->clear();
    extractStartOffset = 0;
    // With m_prepared false, relayoutMeasure cannot take its single-measure path until a full
    // preparation has run.
    m_prepared = false;
}

void TNotationScore::reset()
{
    clear();
    // margin and userValue survive the reset of every other setting to its default.
    const int keptMargin = margin;
    const int keptUserValue = userValue;
    // Assigns only the TNotationScoreSettings base, so every setting held there returns to its
    // default.
    static_cast<TNotationScoreSettings &>(*this) = TNotationScoreSettings();
    margin = keptMargin;
    userValue = keptUserValue;
    m_jazzRows = 0;
    m_figuredRows = 0;
    m_tapSpacing = 0;
    m_modified = false;
    setMouseMode(mmNothing);
    m_playPosition = -1;
    m_zoom = 100;
    m_editOptions = eoDefault;
    m_highlightColour = Qt::red;
    m_requiredSize = QSize(-1, -1);
    m_inputPart = -1;
    m_systems->backgroundColour = Qt::transparent;
}

void TNotationScore::copyFrom(const TNotationScore &other, bool copyFlag, bool editableOnly, bool withContents)
{
    // A self-copy returns early, because reset would otherwise clear the source.
    if (&other == this)
        return;
    // reset empties this score first. Then every setting in the settings base except margin is
    // taken from other.
    reset();
    const int keptMargin = margin;
    static_cast<TNotationScoreSettings &>(*this) = other;
    // Not copied: what belongs to this document's use rather than to the score's look.
    margin = keptMargin;
    description.clear();
    extractStartOffset = 0;
    baseZoom = 100;
    partLayoutFlag = false;
    crossMarker = TNotationCrossMarker();
    selectionLevel = 0;
    selectionRange = TNotationRange();
    hoverPosition = TNotationPoint(-1, -1);
    tapCounts = TTapCounts();
    m_viewportWidth = other.m_viewportWidth;
    m_viewportHeight = other.m_viewportHeight;
    setMouseMode(other.m_mouseMode);
    m_tapSpacing = other.m_tapSpacing;
    m_zoom = other.m_zoom;
    m_editOptions = other.m_editOptions;
    m_highlightColour = other.m_highlightColour;
    m_requiredSize = other.m_requiredSize;
    // The input part is never carried over.
    m_inputPart = -1;
    // Without contents, only settings and view state are copied.
    if (!withContents)
        return;
    for (int i = 0; i < other.partCount(); ++i)
        if (!editableOnly || other.part(i)->editable)
            m_parts->append(other.part(i)->clone(true, copyFlag));
    for (int i = 0; i < other.barCount(); ++i)
        m_bars->append(other.barAt(i)->clone());
    barChordsChanged();
    refresh();
}

TNotationScore *TNotationScore::clone(bool copyFlag, bool editableOnly, bool withContents) const
{
    auto *s = new TNotationScore;
    // copyFrom does all the work, with this score as the source.
    s->copyFrom(*this, copyFlag, editableOnly, withContents);
    return s;
}

void TNotationScore::refresh()
{
    // Lays out with size outputs that are thrown away, then repaints.
    m_laidOut = true;
    int height = 0;
    int width = 0;
    layout(height, width);
    repaint();
}

void TNotationScore::relayoutMeasure(int partIndex, int barIndex)
{
    TNotationPart *p = partOrNull(partIndex);
    TNotationMeasure *m = p ? p->measureOrNull(barIndex) : nullptr;
    // A single-measure pass is allowed only after a full preparation, when the part has no
    // syllables in use, and when the part-by-bar shape still matches that preparation. Otherwise
    // refresh prepares every part.
    if (m && m_prepared && !p->syllables.used && m_preparedShape == QSize(partCount(), barCount())) {
        m_onlyMeasure = m;
        m_onlyMeasurePart = p;
    }
    refresh();
    // Cleared after the pass, so later refreshes prepare every part again.
    m_onlyMeasure = nullptr;
    m_onlyMeasurePart = nullptr;
}

// ---- options and view state ---------------------------------------------------------------------

void TNotationScore::setZoom(int zoom)
{
    // Any explicit zoom ends fit-to-viewport, even when the zoom value does not change.
    fitToViewport = false;
    // 0 means 100 percent.
    if (zoom == 0)
        zoom = 100;
    // No relayout happens when the zoom is unchanged.
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    refresh();
}

void TNotationScore::zoomIn()
{
    fitToViewport = false;
    // A zoom that is not positive is treated as 100 before stepping.
    const int z = zoomInStep(m_zoom > 0 ? m_zoom : 100);
    if (z == m_zoom)
        return;
    m_zoom = z;
    refresh();
}

void TNotationScore::zoomOut()
{
    fitToViewport = false;
    const int z = zoomOutStep(m_zoom > 0 ? m_zoom : 100);
    if (z == m_zoom)
        return;
    m_zoom = z;
    refresh();
}

void TNotationScore::setMargin(int value)
{
    margin = value;
    refresh();
}

bool TNotationScore::setMinimumSizeFromContents(bool on)
{
    // Returns whether the flag changed. Nothing is laid out again here.
    if (m_minimumSizeFromContents == on)
        return false;
    m_minimumSizeFromContents = on;
    return true;
}

void TNotationScore::setRequiredSize(int width, int height)
{
    // A dimension that is not positive takes the current laid-out pixel size for that dimension.
    m_requiredSize = QSize(width > 0 ? width : pixelWidth(), height > 0 ? height : pixelHeight());
}

void TNotationScore::toggleHighlight(TNotationSymbol *symbol, bool foreground)
{
    if (!symbol)
        return;
    // Flips the symbol's state. The highlight list and the colour are passed so that
    // setHighlighted can keep m_highlights in step.
    symbol->setHighlighted(!symbol->highlighted, foreground, m_highlightColour, &m_highlights);
    repaint();
}

void TNotationScore::clearHighlights()
{
    // Foreground highlighting belongs to mmHighlightEventFG, so clearing uses the same layer that
    // the mode set.
    const bool foreground = m_mouseMode == mmHighlightEventFG;
    while (m_highlights.count() > 0) {
        // Works from the end of the list.
        TNotationSymbol *s = m_highlights.at(m_highlights.count() - 1);
        s->setHighlighted(false, foreground, m_highlightColour, &m_highlights);
        // A symbol that overrides the highlight without leaving the list must not stall the loop.
        const int index = m_highlights.indexOf(s);
        if (index >= 0)
            m_highlights.take(index);
    }
    repaint();
}

void TNotationScore::setAnswerBackground(bool on)
{
    const QColor c = on ? notationAnswerGreen() : QColor(Qt::transparent);
    // Repaints only when the colour actually changes.
    if (m_systems->backgroundColour == c)
        return;
    m_systems->backgroundColour = c;
    repaint();
}

bool TNotationScore::hasAnswerBackground() const
{
    // True only while the background is exactly the answer green.
    return m_systems->backgroundColour == notationAnswerGreen();
}

// ---- parts --------------------------------------------------------------------------------------

TNotationPart *TNotationScore::takePart(int i)
{
    Q_ASSERT(i >= 0 && i < partCount());
    // Layout is dropped before the part list changes, because systems and bars refer into the
    // part's measures.
    dropLayout();
    // This leaves no brace flag on the part that preceded the removed one.
    if (i > 0)
        part(i - 1)->hasBrace = false;
    // The part is returned rather than deleted. The bars are rebound to the remaining parts'
    // measures by alignBarsAndParts at the next layout.
    return static_cast<TNotationPart *>(m_parts->take(i));
}

void TNotationScore::movePart(int from, int to)
{
    Q_ASSERT(from >= 0 && from < partCount() && to >= 0 && to < partCount());
    if (from == to)
        return;
    // Layout is not dropped here. The bars pick up the new order when the next layout realigns
    // them.
    TNotationSymbol *p = m_parts->take(from);
    m_parts->insert(to, p);
}

TNotationPart *TNotationScore::addPart(int index)
{
    // A new part takes the score's default clef, clef shift and key, and its drawing flags.
    auto *p = new TNotationPart;
    p->clefDraw = clefDraw;
    p->setClefType(defaultClefType);
    p->clefShift = defaultClefShift;
    p->keySigDraw = keySigDraw;
    p->keySigCount = defaultKeySigCount;
    p->keySigType = defaultKeySigKind;
    p->timeSigDraw = timeSigDraw;
    // An index out of range appends the part.
    if (index < 0 || index >= m_parts->count())
        m_parts->append(p);
    else
        m_parts->insert(index, p);
    return p;
}

int TNotationScore::firstEditablePart() const
{
    for (int i = 0; i < partCount(); ++i)
        if (part(i)->editable)
            return i;
    // Returns -1 when no part is editable.
    return -1;
}

int TNotationScore::editablePartCount() const
{
    int n = 0;
    for (int i = 0; i < partCount(); ++i)
        if (part(i)->editable)
            ++n;
    return n;
}

void TNotationScore::setAllPartsEditable(bool on)
{
    for (int i = 0; i < partCount(); ++i)
        part(i)->editable = on;
}

void TNotationScore::partNames(QStringList &names) const
{
    for (int i = 0; i < partCount(); ++i) {
        const QString &name = part(i)->partName;
        // Unnamed parts are listed as "Part n", counted from 1.
        names << (name.isEmpty() ? tr("Part %1").arg(i + 1) : name);
    }
}

int TNotationScore::nextFreeChannel() const
{
    // Searches channels 1 to 15 in order, skipping 10, and returns the first one that no part
    // plays on. Example: parts on 1 and 2 give 3. Returns 0 when every candidate is taken.
    for (int channel = 1; channel <= 15; ++channel) {
        if (channel == 10)
            continue;
        bool used = false;
        for (int i = 0; i < partCount() && !used; ++i)
            used = part(i)->playChannel == channel;
        if (!used)
            return channel;
    }
    return 0;
}

void TNotationScore::hideStaffLines()
{
    for (int i = 0; i < partCount(); ++i)
        part(i)->setStaffLines(0, -1);
}

void TNotationScore::clearPartContents()
{
    // Layout is dropped because the events it refers to are about to go.
    dropLayout();
    for (int i = 0; i < partCount(); ++i)
        for (int j = 0; j < part(i)->measureCount(); ++j)
            part(i)->measureAt(j)->clearVoices();
}

void TNotationScore::clearBarMeasures(int i)
{
    dropLayout();
    // Parts without a measure at bar i are skipped.
    for (int j = 0; j < partCount(); ++j)
        if (TNotationMeasure *m = part(j)->measureOrNull(i))
            m->clearVoices();
}

bool TNotationScore::setEditableParts(const QVector<int> &indexes, bool apply)
{
    Q_UNUSED(apply)
    for (int i = 0; i < partCount(); ++i)
        part(i)->editable = indexes.contains(i);
    return true;
}

void TNotationScore::setPercussionParts(const QVector<int> &indexes)
{
    // Indexes out of range are skipped. Parts not listed keep their current state.
    for (int i : indexes)
        if (TNotationPart *p = partOrNull(i))
            p->makePercussion();
}

void TNotationScore::setPlayedParts(const QVector<int> &indexes)
{
    // Every part not listed stops being playable.
    for (int i = 0; i < partCount(); ++i)
        part(i)->playable = indexes.contains(i);
}

void TNotationScore::hiddenParts(const QVector<int> &shown, QVector<int> &out) const
{
    // Appends each index that is neither in shown nor already in out. out can therefore arrive
    // partly filled without gaining duplicates.
    for (int i = 0; i < partCount(); ++i)
        if (!shown.contains(i) && !out.contains(i))
            out << i;
}

void TNotationScore::setEventMinWidths(int width, bool left, bool right, int partIndex, int voiceIndex)
{
    for (int b = 0; b < barCount(); ++b) {
        const TNotationBar *bar = barAt(b);
        // Bars lacking that part's measure or voice are skipped. left and right choose which of
        // the two minimum widths receive the value.
        if (partIndex < 0 || partIndex >= bar->measureCount())
            continue;
        const TNotationVoice *v = bar->measure(partIndex)->voiceOrNull(voiceIndex);
        if (!v)
            continue;
        for (int e = 0; e < v->eventCount(); ++e) {
            if (left)
                v->event(e)->minWidthLeft = width;
            if (right)
                v->event(e)->minWidthRight = width;
        }
    }
}

void TNotationScore::dropLayout()
{
    // The systems, the hit record, the prompt's targets and the highlights refer into the parts and bars
    // about to change; the next paint lays the score out again.
    clearHighlights();
    m_hit.reset();
    m_prompt->clearTargets();
    m_systems->clear();
    // With m_laidOut false, the next paint calls refresh.
    m_laidOut = false;
    // With m_prepared false, single-measure relayout is blocked until a full preparation has run.
    m_prepared = false;
}

// ---- bars ---------------------------------------------------------------------------------------

TNotationBar *TNotationScore::continuationBar()
{
    // With no bars this is addBar(-1), so the first bar takes the score defaults instead of
    // copying.
    if (m_bars->isEmpty())
        return addBar(-1);
    TNotationBar *previous = lastBar();
    auto *b = new TNotationBar;
    b->assign(*previous);
    // A new bar starts without chord symbols, tempo changes, repeats or endings of its own.
    b->clearChords();
    b->tempos.clear();
    b->repeatLeft = false;
    b->repeatRight = false;
    b->repeatTimes = 0;
    b->endingStarts = false;
    b->endingStartNumber.clear();
    b->endingStops = false;
    b->endingStopNumber.clear();
    b->endingOpen = false;
    // The new bar follows the previous time signature only if that bar was regular. In every case
    // the new bar itself is made regular, after assign has copied the previous bar's code.
    b->timeSigCopyPrev = previous->irregularLength == 0;
    b->irregularLength = 0;
    // A new bar now follows the old last bar, so its blDoubleThickRight line becomes single.
    if (previous->barLineType == blDoubleThickRight)
        previous->barLineType = blSingle;
    // No measures are added here. alignBarsAndParts pads every part to the new bar count at the
    // next layout.
    m_bars->append(b);
    return b;
}

TNotationBar *TNotationScore::bar(int index)
{
    Q_ASSERT(index >= 0);
    // Appends continuation bars until the index exists. Example: bar(5) on a three-bar score
    // appends 3 bars.
    while (m_bars->count() <= index)
        continuationBar();
    return barAt(index);
}

TNotationBar *TNotationScore::addBar(int index)
{
    auto *b = new TNotationBar;
    b->barLineType = defaultBarLineType;
    b->beamGrouping = defaultBeamGrouping;
    b->beatGrouping = defaultBeatGrouping;
    b->timeSigCode = defaultTimeSig;
    // Inserting in the middle also inserts a measure in every part at that index, so part measures
    // stay aligned with bars. Appending, at -1 or any index out of range, leaves the parts to
    // alignBarsAndParts.
    if (index >= 0 && index < m_bars->count()) {
        m_bars->insert(index, b);
        for (int j = 0; j < partCount(); ++j)
            part(j)->addMeasure(index);
    } else {
        m_bars->append(b);
    }
    return b;
}

void TNotationScore::insertBarAfter(int i, int offset)
{
    Q_ASSERT(i >= 0 && i < barCount());
    // Layout is dropped before the bar and the measures are split.
    dropLayout();
    TNotationBar *original = barAt(i);
    auto *copy = new TNotationBar;
    copy->assign(*original);
    // What stands at the bar's start stays with the first half, what stands at its end goes with the second.
    copy->repeatLeft = false;
    copy->endingStarts = false;
    copy->endingStartNumber.clear();
    original->repeatRight = false;
    original->repeatTimes = 0;
    original->endingStops = false;
    original->endingStopNumber.clear();
    original->endingOpen = false;
    // The chords go with the music they stand over: a plain copy would write every chord of the bar twice,
    // so those from the split on move to the new bar, counted from its start.
    copy->clearChords();
    // The loop runs backwards, so takeChord does not shift chords that are still to be visited.
    for (int c = original->chordCount() - 1; c >= 0; --c) {
        if (original->chord(c)->barOffset < offset)
            continue;
        TNotationBarChord *moved = original->takeChord(c);
        moved->barOffset -= offset;
        moved->barIndex = i + 1;
        copy->insertChord(moved);
    }
    // So do the tempo changes.
    copy->tempos.clear();
    // Tempos are taken from the end while their offset is at or past the split, and prepend keeps
    // them in order. Example: tempos at 0 and 768 split at 512 leave 0 in place and move the other
    // to 256.
    while (!original->tempos.isEmpty() && original->tempos.last().offset >= offset) {
        copy->tempos.prepend(original->tempos.takeLast());
        copy->tempos.first().offset -= offset;
    }
    // The new bar follows the original's time signature.
    copy->timeSigCopyPrev = true;
    if (original->barLineType == blDoubleThickRight)
        original->barLineType = blSingle;
    m_bars->insert(i + 1, copy);
    for (int j = 0; j < partCount(); ++j) {
        TNotationPart *p = part(j);
        // Parts that are short of measures are padded up to bar i, so every part can split at the
        // same offset as the bar.
        while (p->measureCount() <= i)
            p->addMeasure(-1);
        p->splitMeasure(i, offset);
    }
}

void TNotationScore::deleteBarAt(int i)
{
    // Bar 0 has no bar before it to merge into, and indexes out of range do nothing.
    if (i < 1 || i >= barCount())
        return;
    TNotationBar *before = barAt(i - 1);
    TNotationBar *gone = barAt(i);
    // The merged bar's tempo changes go on where its music goes on: after the longest voice before it.
    int joined = 0;
    for (int j = 0; j < partCount(); ++j)
        if (TNotationMeasure *m = part(j)->measureOrNull(i - 1)) {
            // updateEventTimes runs first so that longestVoice reads current times. joined ends up
            // as the longest voice across all parts of the bar before.
            m->updateEventTimes();
            joined = std::max(joined, m->longestVoice());
        }
    // When every voice there is empty, the earlier bar's duration is used instead.
    if (joined == 0)
        joined = barDuration(before);
    for (const TNotationTempo &t : gone->tempos)
        before->setTempo(std::min(joined + t.offset, notationMaxBarTicks), t.quarterTempo);
    // Offsets are read from the measures before this point, because the merge changes those
    // measures.
    dropLayout();
    for (int j = 0; j < partCount(); ++j)
        part(j)->mergeMeasureIntoPrevious(i);
    // When the removed bar was the last one and closed with blDoubleThickRight, the new last bar
    // takes that line if its own line was single.
    if (i == barCount() - 1 && before->barLineType == blSingle && gone->barLineType == blDoubleThickRight)
        before->barLineType = blDoubleThickRight;
    // The measures went with the merge; only the references are left.
    gone->clearMeasures();
    m_bars->removeAt(i);
}

TNotationBar *TNotationScore::takeBar(int i)
{
    Q_ASSERT(i >= 0 && i < barCount());
    dropLayout();
    auto *b = static_cast<TNotationBar *>(m_bars->take(i));
    // The bar drops its measure references before each part deletes its measure i, so the returned
    // bar holds no references.
    b->clearMeasures();
    for (int j = 0; j < partCount(); ++j)
        if (part(j)->measureOrNull(i))
            part(j)->deleteMeasure(i);
    return b;
}

int TNotationScore::barCountWithoutAnacrusis() const
{
    // Example: an anacrusis with 5 bars gives 4. A lone bar is counted even when it is the
    // anacrusis.
    return anacrusisLength > 0 && barCount() >= 2 ? barCount() - 1 : barCount();
}

void TNotationScore::removeLastBar()
{
    // Keeps at least one full bar.
    if (barCountWithoutAnacrusis() < 2)
        return;
    int i = barCount() - 1;
    // With compensation, the irregular last bar balances the anacrusis, so the bar before it is
    // deleted instead.
    if (anacrusisCompensating && lastBar()->irregularLength != 0)
        --i;
    deleteBar(i);
    m_modified = true;
    refresh();
}

void TNotationScore::appendBarBeforeCompensation()
{
    // The new bar is inserted before a compensating last bar, so that bar stays last.
    if (anacrusisCompensating && barCount() >= 2 && lastBar()->irregularLength != 0)
        addBar(barCount() - 1);
    else
        addBar(-1);
    m_modified = true;
    refresh();
}

void TNotationScore::setBarCount(int bars, int previousAnacrusisLength)
{
    bars = std::max(0, bars);
    // When the anacrusis setting has changed, gaining an anacrusis inserts a bar 0. A new
    // anacrusis length empties bar 0's measures, and losing the anacrusis deletes bar 0.
    if (previousAnacrusisLength != anacrusisLength) {
        if (previousAnacrusisLength == 0)
            addBar(0);
        else if (anacrusisLength > 0)
            clearBarMeasures(0);
        else if (barCount() > 0)
            deleteBar(0);
    }
    // bars counts full bars, and an anacrusis adds one more. Example: 8 bars with an anacrusis
    // target 9.
    const int target = bars + (anacrusisLength > 0 ? 1 : 0);
    while (barCount() < target)
        addBar(-1);
    while (barCount() > target)
        deleteBar(barCount() - 1);
    // Bars are realigned before their measures are walked, so new bars have their measures.
    alignBarsAndParts();
    const int barTicks = notation::barLength(defaultTimeSig);
    for (int i = 0; i < target; ++i) {
        TNotationBar *b = barAt(i);
        if (i == 0) {
            b->timeSigCode = defaultTimeSig;
            b->beamGrouping = defaultBeamGrouping;
            b->beatGrouping = defaultBeatGrouping;
            // The first bar's irregular length is the anacrusis length, or 0 when there is none.
            b->irregularLength = anacrusisLength;
            b->timeSigCopyPrev = false;
        } else if (i < target - 1) {
            b->timeSigCopyPrev = true;
            b->irregularLength = 0;
        } else if (anacrusisCompensating) {
            // A regular bar (length 0) already is a full one: only a real change of length empties it.
            const int length = barTicks - anacrusisLength;
            // Example: barTicks 1024 and anacrusis 256 give length 768. A regular last bar counts
            // as 1024 and is emptied, while a last bar already at 768 keeps its music.
            if ((b->irregularLength != 0 ? b->irregularLength : barTicks) != length)
                clearBarMeasures(i);
            b->timeSigCopyPrev = false;
            b->timeSigCode = defaultTimeSig;
            b->beamGrouping = defaultBeamGrouping;
            b->beatGrouping = defaultBeatGrouping;
            b->irregularLength = length;
        } else {
            // A last bar that does not compensate is emptied only if it was irregular with a
            // length other than a full bar.
            if (b->irregularLength != 0 && b->irregularLength != barTicks)
                clearBarMeasures(i);
            b->timeSigCopyPrev = true;
            b->irregularLength = 0;
        }
    }
    // Every part's key is reset to the score defaults, or to none for percussion. Each measure
    // then takes its part's clef, key, staff lines and stem directions, and only measure 0 does
    // not copy from the previous measure.
    for (int j = 0; j < partCount(); ++j) {
        TNotationPart *p = part(j);
        if (p->clefType == TClefTypeClass::ctPercussion) {
            p->keySigCount = 0;
            p->keySigType = kkNone;
        } else {
            p->keySigCount = defaultKeySigCount;
            p->keySigType = defaultKeySigKind;
        }
        for (int k = 0; k < p->measureCount(); ++k) {
            TNotationMeasure *m = p->measureAt(k);
            m->clefCopyPrev = k > 0;
            m->keySigCopyPrev = k > 0;
            m->clefType = p->clefType;
            m->keyCount = p->keySigCount;
            m->keyKind = p->keySigType;
            m->staffLines = p->staffLines;
            std::copy(std::begin(p->voiceStemDirections), std::end(p->voiceStemDirections),
                      std::begin(m->voiceStemDirections));
            for (int v = 0; v < m->voiceCount(); ++v)
                m->voiceAt(v)->stemDirection = m->voiceStemDirections[v % 4];
        }
    }
    refresh();
}

void TNotationScore::barNames(QStringList &names) const
{
    // Bars are named from 1 regardless of any anacrusis.
    for (int i = 1; i <= barCount(); ++i)
        names << tr("Bar %1").arg(i);
}

void TNotationScore::barPositions(QVector<TNotationBeatPosition> &positions) const
{
    positions.clear();
    if (m_bars->isEmpty())
        return;
    // The list gets one entry per beat, {bar number, beats in bar, beat}, starting from the first
    // bar's effective time signature.
    int code = barAt(0)->effectiveTimeSigCode();
    int beats = timeSigCount(code);
    int beatTicks = notation::beatLength(code);
    int first = 0;
    if (anacrusisLength > 0 && beatTicks > 0) {
        // anacrusisBeats rounds up, and bar 0 gets a single entry. Example: 4 beats and an
        // anacrusis of 1.5 beats give anacrusisBeats 2 and a third field of 4 + 1 - 2 = 3.
        const int anacrusisBeats = (anacrusisLength + beatTicks - 1) / beatTicks;
        positions.append({0, beats, beats + 1 - anacrusisBeats});
        first = 1;
    }
    bool recompute = false;
    int previousCode = code;
    for (int i = first; i < barCount(); ++i) {
        const TNotationBar *b = barAt(i);
        const int c = b->effectiveTimeSigCode();
        // After an irregular bar the time signature values are read again even when the code is
        // unchanged.
        if (recompute || c != previousCode) {
            beats = timeSigCount(c);
            beatTicks = notation::beatLength(c);
            previousCode = c;
            recompute = false;
        }
        int count = beats;
        if (b->irregularLength != 0 && beatTicks > 0) {
            // Irregular bars count their beats rounded up. Example: 640 ticks of 256-tick beats
            // gives 3.
            count = (b->irregularLength + beatTicks - 1) / beatTicks;
            recompute = true;
        }
        // With an anacrusis the bar index is the bar number, because bar 0 is the anacrusis.
        // Without one, numbering starts at 1.
        const int number = anacrusisLength > 0 ? i : i + 1;
        for (int j = 1; j <= count; ++j)
            positions.append({number, count, j});
    }
}

void TNotationScore::alignBarsAndParts()
{
    // The longer of the bar list and any part decides the bar count. Missing bars are appended,
    // short parts are padded, and every bar is rebuilt to hold measure i of each part, in part
    // order.
    int bars = m_bars->count();
    for (int j = 0; j < m_parts->count(); ++j)
        bars = std::max(bars, part(j)->measureCount());
    while (m_bars->count() < bars)
        addBar(-1);
    for (int i = 0; i < m_bars->count(); ++i) {
        TNotationBar *b = barAt(i);
        b->clearMeasures();
        for (int j = 0; j < m_parts->count(); ++j) {
            TNotationPart *p = part(j);
            while (p->measureCount() <= i)
                p->addMeasure(-1);
            b->addMeasure(p->measureAt(i));
        }
    }
}

void TNotationScore::fillRestsOfEmptyMeasures(TNotationBar *b)
{
    for (int j = 0; j < b->measureCount(); ++j) {
        TNotationMeasure *m = b->measure(j);
        // Measures that follow the bar's settings take them first, so the rests fit the bar's time
        // signature.
        if (m->timeSigCopyBar)
            m->copyBarSettings(*b);
        if (m->voiceCount() == 0)
            m->fillBarRests(m->voice(0));
    }
}

void TNotationScore::normalizeAfterLoad()
{
    // Derives the score defaults from the first bar and the first part after loading.
    alignBarsAndParts();
    if (!m_bars->isEmpty()) {
        TNotationBar *first = barAt(0);
        defaultBeamGrouping = first->beamGrouping;
        defaultBeatGrouping = first->beatGrouping;
        defaultTimeSig = first->timeSigCode;
        // An irregular first bar is taken as an anacrusis of that length.
        if (first->irregularLength != 0) {
            fillRestsOfEmptyMeasures(first);
            anacrusisLength = first->irregularLength;
            const TNotationBar *last = lastBar();
            const int fullBar = timeSigCount(first->effectiveTimeSigCode())
                                * notation::beatLength(first->effectiveTimeSigCode());
            // Compensation is recognised when the last bar has the first bar's time signature and
            // exactly the rest of a full bar. Example: 4 beats of 256 with a 256-tick anacrusis
            // need a last bar of 768.
            anacrusisCompensating = barCount() >= 2 && last->timeSigCode == first->timeSigCode
                                    && last->irregularLength == fullBar - anacrusisLength;
        }
    }
    if (!m_parts->isEmpty()) {
        defaultClefShift = part(0)->clefShift;
        defaultClefType = part(0)->clefType;
        defaultKeySigCount = part(0)->keySigCount;
        defaultKeySigKind = part(0)->keySigType;
    }
    // A tonality of 0 becomes major.
    if (keyTonality == 0)
        keyTonality = TTonalityClass::tonMajor;
}

int TNotationScore::firstNoteValue() const
{
    // Only the first part that has measures is examined, because of the break. It gives its first
    // event's duration when that is positive, and otherwise the default time signature's unit is
    // returned.
    for (int j = 0; j < partCount(); ++j) {
        const TNotationPart *p = part(j);
        if (p->measureCount() == 0)
            continue;
        const TNotationVoice *v = p->measureAt(0)->voiceOrNull(0);
        if (v && v->eventCount() > 0 && v->event(0)->duration > 0)
            return v->event(0)->duration;
        break;
    }
    return timeSigUnit(defaultTimeSig);
}

// ---- key and key signature ----------------------------------------------------------------------

TKey TNotationScore::key() const
{
    return TKey(TTonality(keyTonality), keySignatureValue());
}

TKeySignature TNotationScore::keySignatureValue() const
{
    // The sharps flag is true only for kkSharps.
    return TKeySignature(defaultKeySigCount, defaultKeySigKind == kkSharps);
}

void TNotationScore::setKeySignature(const TKeySignature &signature)
{
    defaultKeySigCount = signature.accidentals;
    // The kind is set from the sharps flag even when the accidental count is 0.
    defaultKeySigKind = signature.sharps ? kkSharps : kkFlats;
}

void TNotationScore::setKey(const TKey &k)
{
    keyTonality = k.keyTonality;
    setKeySignature(k.keySignature);
}

int TNotationScore::keySignatureAccidentals() const
{
    return signedKeyCount(defaultKeySigCount, defaultKeySigKind);
}

bool TNotationScore::setKeySignatureAccidentals(int n)
{
    return fromSignedKeyCount(n, defaultKeySigCount, defaultKeySigKind);
}

TKey TNotationScore::chordSymbolKey() const
{
    // jazzKeyValue is stored negative for flats (see useJazzKeySignature). Example: -3 passes a
    // count of 3 with the flag false.
    if (jazzKeyUse)
        return TKey(TTonality(keyTonality), std::abs(jazzKeyValue), jazzKeyValue >= 0);
    return key();
}

void TNotationScore::useJazzKeySignature()
{
    jazzKeyUse = true;
    // The key moves into jazzKeyValue, negative for flats. Every part and measure then gets zero
    // sharps, so staves show no key signature while chord symbols keep the key.
    jazzKeyValue = defaultKeySigKind == kkFlats ? -defaultKeySigCount : defaultKeySigCount;
    for (int j = 0; j < partCount(); ++j) {
        TNotationPart *p = part(j);
        p->keySigCount = 0;
        p->keySigType = kkSharps;
        for (int k = 0; k < p->measureCount(); ++k) {
            p->measureAt(k)->keyCount = 0;
            p->measureAt(k)->keyKind = kkSharps;
        }
    }
}

// ---- bar chords ---------------------------------------------------------------------------------

void TNotationScore::insertBarChord(int barIndex, TNotationBarChord *chord)
{
    // bar() creates any missing bars, so a chord past the end extends the score.
    TNotationBar *b = bar(barIndex);
    chord->barIndex = barIndex;
    b->insertChord(chord);
    // The row count grows to cover the chord's row. Example: row 2 needs 3 rows.
    if (chord->isJazz)
        m_jazzRows = std::max(m_jazzRows, chord->row + 1);
    else
        m_figuredRows = std::max(m_figuredRows, chord->row + 1);
    // Chord texts are rebuilt only when the chord lacks an editor.
    if (chord->lacksEditor())
        barChordsChanged();
}

int TNotationScore::barChordCount(bool jazz) const
{
    int n = 0;
    for (int i = 0; i < barCount(); ++i)
        for (int k = 0; k < barAt(i)->chordCount(); ++k)
            if (barAt(i)->chord(k)->isJazz == jazz)
                ++n;
    return n;
}

TNotationBarChord *TNotationScore::selectBarChord(int barIndex, int offset, bool jazz)
{
    TNotationBarChord *selected = nullptr;
    for (int i = 0; i < barCount(); ++i)
        for (int k = 0; k < barAt(i)->chordCount(); ++k) {
            TNotationBarChord *c = barAt(i)->chord(k);
            // Only the first matching chord is selected. Every other chord, including a later
            // duplicate at the same offset, is deselected. Returns null when nothing matches.
            const bool hit = !selected && i == barIndex && c->barOffset == offset && c->isJazz == jazz;
            c->setEditorSelected(hit);
            if (hit)
                selected = c;
        }
    return selected;
}

void TNotationScore::removeBarChords(bool jazz, bool keepFirst)
{
    bool kept = false;
    for (int i = 0; i < barCount(); ++i) {
        TNotationBar *b = barAt(i);
        // k advances only past chords that stay, because deleting shifts the next chord into k.
        for (int k = 0; k < b->chordCount();) {
            if (b->chord(k)->isJazz != jazz) {
                ++k;
                continue;
            }
            // With keepFirst, the first chord of that kind in score order survives.
            if (keepFirst && !kept) {
                kept = true;
                ++k;
                continue;
            }
            b->deleteChord(k);
        }
    }
    // The row's margin is set to 10 only when no chord of that kind remains. countChordRows can
    // raise it again during the next layout.
    if (kept)
        return;
    if (jazz)
        systemMarginTop = 10;
    else
        systemMarginBottom = 10;
}

void TNotationScore::showBarChordRows(bool jazzShown, bool figuredShown, bool keepOne, bool keepJazz)
{
    // When keepOne is set, keepJazz decides which kind keeps its first chord.
    if (!jazzShown)
        removeBarChords(true, keepOne && keepJazz);
    if (!figuredShown)
        removeBarChords(false, keepOne && !keepJazz);
}

void TNotationScore::setBarChordRowsShown(bool jazzShown, bool figuredShown)
{
    showBarChordRows(jazzShown, figuredShown, m_keepFirstChord, m_keepFirstJazz);
}

void TNotationScore::updateBarChordTexts()
{
    const TKey jazzKey = chordSymbolKey();
    TChordData *catalogue = TChordList::instance();
    for (int i = 0; i < barCount(); ++i) {
        TNotationBar *b = barAt(i);
        for (int k = 0; k < b->chordCount(); ++k) {
            TNotationBarChord *c = b->chord(k);
            // Jazz chords are looked up by number in the chord catalogue and spelled against
            // chordSymbolKey. A missing catalogue or an unknown number gives empty text.
            if (c->isJazz) {
                TJazzChord jazz;
                jazz.chord = catalogue ? catalogue->chords.findChord(c->chordNumber) : nullptr;
                jazz.root = TScaDeg(c->jazzRootDegree, c->jazzRootAccidental);
                jazz.slash = TScaDeg(c->jazzSlashDegree, c->jazzSlashAccidental);
                c->setText(jazz.chord ? jazz.symbolText(jazzKey, chordSymbolSuffixes, false) : QString());
            } else {
                // Figured chords are spelled from their number, the text options and the score's
                // tonality.
                c->setText(notationhooks::figuredChordText(c->chordNumber, chordTextOptions, keyTonality));
            }
        }
    }
}

// ---- layout -------------------------------------------------------------------------------------

int TNotationScore::toUnits(int pixels) const
{
    // A zoom that is not positive counts as 100. Example at zoom 150: 300 pixels become 200 units,
    // and toPixels(200) gives 300 back.
    const int z = m_zoom > 0 ? m_zoom : 100;
    return roundHalfUp(double(pixels) * 100.0 / z);
}

int TNotationScore::toPixels(int units) const
{
    const int z = m_zoom > 0 ? m_zoom : 100;
    return roundHalfUp(double(units) * z / 100.0);
}

int TNotationScore::pixelHeight() const
{
    // The margin is added on both sides, plus 2.
    return toPixels(m_systems->isEmpty() ? 0 : m_systems->bounds.height()) + 2 * margin + 2;
}

int TNotationScore::pixelWidth() const
{
    int w = m_totalBarWidth;
    // With multi-system justification, the width is the larger of the viewport width in units and
    // the widest system's right edge. Otherwise it is the total bar width from the last layout.
    if (justified == jMulti) {
        w = toUnits(m_viewportWidth);
        for (int i = 0; i < systemCount(); ++i)
            w = std::max(w, system(i)->position.x + system(i)->bounds.right);
    }
    return toPixels(w) + 2 * margin + 6;
}

int TNotationScore::systemTop(int i) const
{
    if (m_systems->isEmpty())
        return 0;
    // A negative index means the last system.
    const TNotationSystem *s = system(i < 0 ? systemCount() - 1 : i);
    const int last = partCount() - 1;
    int top = 0;
    // top is the highest top edge among the last part's measures, relative to the system, and
    // never exceeds 0.
    for (int k = 0; k < s->barCount(); ++k)
        if (last >= 0 && last < s->bar(k)->measureCount()) {
            const TNotationMeasure *m = s->bar(k)->measure(last);
            top = std::min(top, m->position.y + m->bounds.top);
        }
    return toPixels(s->position.y + top);
}

int TNotationScore::systemBottom(int i) const
{
    if (m_systems->isEmpty())
        return 0;
    const TNotationSystem *s = system(i < 0 ? systemCount() - 1 : i);
    const int last = partCount() - 1;
    // bottom is the lowest bottom edge among the last part's measures, and never falls below 0.
    int bottom = 0;
    for (int k = 0; k < s->barCount(); ++k)
        if (last >= 0 && last < s->bar(k)->measureCount()) {
            const TNotationMeasure *m = s->bar(k)->measure(last);
            bottom = std::max(bottom, m->position.y + m->bounds.bottom);
        }
    return toPixels(s->position.y + bottom);
}

int TNotationScore::firstSystemPixelHeight() const
{
    return toPixels(m_systems->isEmpty() ? 0 : system(0)->bounds.height()) + 2 * margin + 6;
}

void TNotationScore::layout(int &heightOut, int &widthOut)
{
    heightOut = 0;
    widthOut = 0;
    // The prompt must be laid out again after any score layout.
    m_prompt->laidOut = false;
    m_laidOut = true;
    // Fitting starts again from 100 percent when an earlier fit had shrunk the zoom.
    if (fitToViewport && m_zoom <= 99)
        m_zoom = 100;
    alignBarsAndParts();
    // The first pass prepares unconditionally. Inside the loop, the result of beforeLayoutPass
    // decides whether the measures are prepared again.
    beforeLayoutPass();
    applyBarDefaults();
    prepareParts();
    for (;;) {
        // Margins the view changed for this pass reach the measures afresh (the last pass fixed their
        // extents).
        if (beforeLayoutPass()) {
            applyBarDefaults();
            prepareParts();
        }
        // The viewport width is converted to layout units for breaking.
        layoutSystems(toUnits(m_viewportWidth));
        widthOut = toPixels(m_systems->position.x + m_systems->bounds.right);
        // At a reduced zoom, a width one pixel short of the viewport is rounded up to it.
        if (m_zoom <= 99 && widthOut == m_viewportWidth - 1)
            widthOut += 1;
        heightOut = toPixels(m_systems->bounds.height()) + 2;
        // The loop repeats only while fitting, the height exceeds the viewport and the zoom is at
        // least 41. Each pass lowers the zoom by 5, so starting from 100 it stops at 40 at the
        // lowest.
        if (!(fitToViewport && heightOut > m_viewportHeight && m_zoom >= 41))
            break;
        // Before shrinking, bars whose start flags were changed by system breaking get their own
        // flags back and are laid out again.
        for (int i = 0; i < barCount(); ++i) {
            TNotationBar *b = barAt(i);
            if (b->drawClefs != b->clefsChanged || b->drawKeys != b->keysChanged) {
                b->drawClefs = b->clefsChanged;
                b->drawKeys = b->keysChanged;
                layoutBar(b, i);
            }
        }
        m_zoom -= 5;
    }
    laidOut();
}

void TNotationScore::countChordRows()
{
    // While the mouse mode drills or edits a kind of chord, at least one row of that kind is kept.
    m_jazzRows = (m_mouseMode == mmDrillJazzChords || m_mouseMode == mmEditingJazzChords) ? 1 : 0;
    m_figuredRows = (m_mouseMode == mmDrillFiguredChords || m_mouseMode == mmEditingFiguredChords) ? 1 : 0;
    for (int i = 0; i < barCount(); ++i)
        for (int k = 0; k < barAt(i)->chordCount(); ++k) {
            const TNotationBarChord *c = barAt(i)->chord(k);
            int &rows = c->isJazz ? m_jazzRows : m_figuredRows;
            rows = std::max(rows, c->row + 1);
        }
    // Margins only grow here. Example: 2 jazz rows need 64 above, and 2 figured rows need 68
    // below.
    systemMarginTop = std::max(systemMarginTop, 32 * m_jazzRows);
    systemMarginBottom = std::max(systemMarginBottom, 34 * m_figuredRows);
}

void TNotationScore::applyBarDefaults()
{
    countChordRows();
    for (int i = 0; i < m_bars->count(); ++i) {
        TNotationBar *b = barAt(i);
        const TNotationBar *p = i > 0 ? barAt(i - 1) : nullptr;
        b->position.x = 0;
        // Bars that follow the previous bar take its groupings and time signature, and the first
        // bar takes the defaults.
        if (b->timeSigCopyPrev) {
            b->beamGrouping = p ? p->beamGrouping : defaultBeamGrouping;
            b->beatGrouping = p ? p->beatGrouping : defaultBeatGrouping;
            b->timeSigCode = p ? p->timeSigCode : defaultTimeSig;
        }
        // Only bar 0 starts with clef, key and time signature drawing.
        b->drawClefs = i == 0 && clefDraw;
        b->drawKeys = i == 0 && keySigDraw;
        b->drawTimeSig = i == 0 && timeSigDraw;
        if (barLineTypesAuto)
            b->barLineType = i == m_bars->count() - 1 ? blDoubleThickRight : blSingle;
        for (int j = 0; j < b->measureCount(); ++j) {
            TNotationMeasure *m = b->measure(j);
            const TNotationMeasure *pm = p && j < p->measureCount() ? p->measure(j) : nullptr;
            const TNotationPart *owner = j < m_parts->count() ? part(j) : nullptr;
            if (m->spacingCopy) {
                // Measures that copy spacing take the system margin in the first and last parts,
                // and the measure margin in between.
                m->extraAbove = j == 0 ? systemMarginTop : measureMarginTop;
                m->extraBelow = j == b->measureCount() - 1 ? systemMarginBottom : measureMarginBottom;
                m->minimumAbove = measureMinimumAbove;
                m->minimumBelow = measureMinimumBelow;
            }
            if (!m->clefCopyPrev) {
                // A measure with its own clef makes a later bar draw clefs, when clefs are drawn
                // at all.
                if (i > 0)
                    b->drawClefs = b->drawClefs || clefDraw;
            } else if (pm) {
                // Copies come from the same part's measure in the previous bar, or from the part
                // itself when there is no previous measure.
                m->clefType = pm->clefType;
                m->clefShift = pm->clefShift;
                m->staffLines = pm->staffLines;
            } else if (owner) {
                m->clefType = owner->clefType;
                m->clefShift = owner->clefShift;
                m->staffLines = owner->staffLines;
            }
            if (!m->keySigCopyPrev) {
                if (i > 0)
                    b->drawKeys = b->drawKeys || keySigDraw;
            } else if (pm) {
                m->keyCount = pm->keyCount;
                m->keyKind = pm->keyKind;
            } else if (owner) {
                m->keyCount = owner->keySigCount;
                m->keyKind = owner->keySigType;
            }
            if (m->timeSigCopyBar)
                m->copyBarSettings(*b);
            // A time signature that differs from the same part's measure in the previous bar
            // forces the bar to draw it.
            if (!b->drawTimeSig && pm && m->timeSigCode != pm->timeSigCode)
                b->drawTimeSig = true;
        }
        // These flags record the bar's own need. System breaking may override drawClefs and
        // drawKeys at line starts and restore them from here.
        b->clefsChanged = b->drawClefs;
        b->keysChanged = b->drawKeys;
    }
}

void TNotationScore::prepareParts()
{
    if (m_onlyMeasure) {
        // Single-measure mode prepares only m_onlyMeasure, with its part's settings and syllables
        // and the part's measure before it.
        m_onlyMeasure->prepareLayout(addPureBeats, showAllAccidentals, m_onlyMeasurePart->beamAuto,
                                     m_onlyMeasurePart->tupletAuto, partLayoutFlag, &m_onlyMeasurePart->syllables,
                                     m_onlyMeasurePart->measureOrNull(m_onlyMeasurePart->indexOf(m_onlyMeasure) - 1));
        // m_prepared and the recorded shape stay as the last full preparation left them.
        return;
    }
    for (int j = 0; j < m_parts->count(); ++j)
        preparePartLayout(part(j));
    m_prepared = true;
    // The shape is recorded so relayoutMeasure can tell whether parts or bars were added since.
    m_preparedShape = QSize(partCount(), barCount());
}

void TNotationScore::preparePartLayout(TNotationPart *p)
{
    p->prepareLayout(addPureBeats, showAllAccidentals, partLayoutFlag);
}

void TNotationScore::layoutBar(TNotationBar *b, int)
{
    // mmEditingBeamingHard passes 18 instead of 6 to the bar layout.
    b->layout(m_parts, spaceLastEvent, barRestsDraw, m_tapSpacing, m_mouseMode == mmEditingBeamingHard ? 18 : 6);
}

void TNotationScore::setBarStartFlags(TNotationBar *b, bool clefs, bool keys)
{
    // The bar is laid out again only when a flag actually changes.
    if (b->drawClefs == clefs && b->drawKeys == keys)
        return;
    b->drawClefs = clefs;
    b->drawKeys = keys;
    layoutBar(b, m_bars->indexOf(b));
}

TNotationSystem *TNotationScore::newSystem(bool showNames)
{
    auto *s = new TNotationSystem;
    s->showBraces = bracesDraw;
    s->showSystemLine = systemLineDraw;
    s->showPartNames = showNames;
    appendSystem(s);
    return s;
}

void TNotationScore::layoutSystems(int width)
{
    m_systems->clear();
    m_systems->bounds = TNotationRect();
    m_totalBarWidth = 0;
    // Without bars or parts the systems stay empty.
    if (m_bars->isEmpty() || m_parts->isEmpty())
        return;
    int braced = -1;
    // m_firstLeft builds up the first system's left offset: 1 for the system line, 20 more when a
    // part is braced, then the name column width plus 6 when there is one.
    m_firstLeft = systemLineDraw ? 1 : 0;
    if (bracesDraw && m_parts->firstBracedPart(braced))
        m_firstLeft += 20;
    // Later systems share the system-line and brace offset but not the name space.
    m_laterLeft = m_firstLeft;
    int nameSpace = m_parts->widgetWidth();
    if (nameSpace > 0)
        nameSpace += 6;
    m_firstLeft += nameSpace;
    bool showNames = false;
    if (partNamesDraw && m_parts->needsNameColumn()) {
        m_parts->layout(true);
        // The longest name would otherwise start on the score's very edge, where a frame or a widget
        // with no margin cuts its first letter.
        m_firstLeft -= m_parts->bounds.left;
        m_firstLeft += partNameMargin;
        showNames = true;
    }
    m_firstLeft += leftIndent + systemIndent;
    m_laterLeft += systemIndent;
    // With a tap scale, every system uses the first system's left offset.
    if (tapScale > 0)
        m_laterLeft = m_firstLeft;
    // Bars are spaced before systems are built, because breaking reads the bars' widths.
    spaceTappedBars(width);
    layoutAllSystems(showNames, width, nameSpace);
    linkSystems();
}

void TNotationScore::linkSystems()
{
    for (int i = 0; i < systemCount(); ++i) {
        TNotationSystem *s = system(i);
        // Each system is reset to y 0 and placed below the previous one. Then the list's bounds
        // are computed again.
        s->position.y = 0;
        s->placeBelow(i > 0 ? system(i - 1) : nullptr, 0);
    }
    m_systems->TNotationSymbolList::layout(false);
}

void TNotationScore::spaceTappedBars(int width)
{
    // Every bar is laid out once with the tap scale as spacing. Without a tap scale that is all
    // that happens.
    m_tapSpacing = tapScale;
    for (int i = 0; i < m_bars->count(); ++i)
        layoutBar(barAt(i), i);
    if (tapScale < 1)
        return;
    // remaining is the width available after the first left offset and the last bar's line width,
    // plus the first bar's line width.
    int remaining = width - m_firstLeft - barAt(barCount() - 1)->barLineWidth() + barAt(0)->barLineWidth();
    double bars = 0;
    for (int i = 0; i < barCount(); ++i) {
        const TNotationBar *b = barAt(i);
        // When the bars do not all fit on one line, the spacing stays as it is.
        if (barWidth(b) >= remaining)
            return;
        remaining -= barWidth(b);
        // Irregular bars count as their fraction of a full bar. Example: a 512-tick bar of 1024
        // counts 0.5.
        bars += b->irregularLength == 0 ? 1.0 : double(b->irregularLength) / b->barLength();
    }
    if (remaining <= 0 || bars <= 0)
        return;
    // The leftover width is shared out per bar and added to the spacing. Example: 300 units over
    // 2.5 bars adds 120. Every bar is then laid out again.
    m_tapSpacing += int(remaining / bars);
    for (int i = 0; i < m_bars->count(); ++i)
        layoutBar(barAt(i), i);
}

void TNotationScore::layoutAllSystems(bool showNames, int width, int nameSpace)
{
    // The total width is the first left offset plus every bar's width.
    m_totalBarWidth = m_firstLeft;
    for (int i = 0; i < m_bars->count(); ++i)
        m_totalBarWidth += barWidth(barAt(i));
    if (justified == jMulti) {
        if (tapScale > 0)
            layoutTappedSystems(showNames, width);
        else
            breakSystems(showNames, width);
    } else {
        layoutSingleSystem(showNames, width);
    }
    // Bars finish their layout after being placed in systems, and before the systems lay
    // themselves out.
    for (int i = 0; i < m_bars->count(); ++i)
        barAt(i)->finishLayout(barRestsDraw);
    int firstBar = 0;
    for (int i = 0; i < systemCount(); ++i) {
        TNotationSystem *s = system(i);
        const int left = (i == 0 || partNamesEverySystem) ? m_firstLeft : m_laterLeft;
        s->layoutSystem(m_parts, left, firstBar, nameSpace);
        firstBar += s->barCount();
    }
}

void TNotationScore::layoutSingleSystem(bool showNames, int width)
{
    TNotationSystem *s = newSystem(showNames);
    for (int i = 0; i < m_bars->count(); ++i)
        s->addBar(barAt(i));
    // No justification happens when the bars already fill or overflow the width.
    const int extra = width - m_totalBarWidth;
    if (extra <= 0)
        return;
    switch (justified) {
    case jSingleLeft: s->lastBar()->shiftTrailing(extra); break;
    case jSingleMiddle: distributeSpace(s, extra); break;
    case jSingle: justifySystem(s, extra); break;
    default: break;
    }
}

void TNotationScore::breakSystems(bool showNames, int width)
{
    int target = width;
    bool restart = false;
    do {
        restart = false;
        m_systems->clear();
        for (int b = 0; b < m_bars->count();) {
            // Part names go on the first system, or on every system when partNamesEverySystem is
            // set.
            const bool names = systemCount() == 0 || partNamesEverySystem;
            TNotationSystem *s = newSystem(names && showNames);
            const int start = names ? m_firstLeft : m_laterLeft;
            // Each system's first bar draws clefs and keys as a line start.
            setBarStartFlags(barAt(b), clefDraw, keySigDraw);
            int used = start;
            while (b < m_bars->count()) {
                const int w = barWidth(barAt(b));
                // A bar joins the current system unless the system already has one and the bar
                // would pass target. A bar wider than target therefore still gets a system of its
                // own.
                if (s->barCount() > 0 && used + w > target)
                    break;
                s->addBar(barAt(b++));
                used += w;
            }
            // An overfull system raises target to its own width. If that happens while more than
            // two systems exist, breaking starts again against the wider target.
            if (used > target) {
                target = used;
                if (systemCount() > 2)
                    restart = true;
            }
        }
        if (restart) {
            // The systems made so far were filled against the narrower target: start again.
            m_systems->clear();
            for (int i = 0; i < m_bars->count(); ++i)
                setBarStartFlags(barAt(i), barAt(i)->clefsChanged, barAt(i)->keysChanged);
        }
    } while (restart);
    if (evenLastSystem && systemCount() >= 2)
        evenOutLastSystem(width);
    for (int i = 0; i < systemCount(); ++i) {
        TNotationSystem *s = system(i);
        const int start = (i == 0 || partNamesEverySystem) ? m_firstLeft : m_laterLeft;
        int used = start;
        for (int k = 0; k < s->barCount(); ++k)
            used += barWidth(s->bar(k));
        // Each system is stretched to target. A single bar is justified only when extra is
        // positive, while systems with several bars are justified even when extra is 0 or
        // negative.
        const int extra = target - used;
        if (extra > 0 || s->barCount() > 1)
            justifySystem(s, extra);
    }
}

void TNotationScore::layoutTappedSystems(bool showNames, int width)
{
    TNotationSystem *first = newSystem(showNames);
    int used = m_firstLeft;
    int b = 0;
    while (b < m_bars->count()) {
        const int w = barWidth(barAt(b));
        // The first system is filled greedily, like breakSystems.
        if (first->barCount() > 0 && used + w > width)
            break;
        first->addBar(barAt(b++));
        used += w;
    }
    // Every later system takes the same number of bars as the first.
    const int perSystem = first->barCount();
    const TNotationDivision *firstColumn = first->bar(0)->eventColumn(0);
    const int eventsX = firstColumn ? firstColumn->position.x : first->bar(0)->notesStartX;
    while (b < m_bars->count()) {
        TNotationSystem *s = newSystem(showNames && partNamesEverySystem);
        TNotationBar *start = barAt(b);
        setBarStartFlags(start, clefDraw, keySigDraw);
        const TNotationDivision *column = start->eventColumn(0);
        const int x = column ? column->position.x : start->notesStartX;
        // A later system's first bar is shifted after its key signature, so its first event column
        // lines up with the first system's.
        if (x < eventsX)
            start->shiftAfterKeySignature(eventsX - x);
        for (int k = 0; k < perSystem && b < m_bars->count(); ++k)
            s->addBar(barAt(b++));
    }
}

void TNotationScore::evenOutLastSystem(int width)
{
    for (;;) {
        TNotationSystem *last = system(systemCount() - 1);
        TNotationSystem *before = system(systemCount() - 2);
        // Moves bars from the end of the second-last system to the start of the last while the
        // second-last has at least two more bars and the moved bar still fits. Example: 6 and 2
        // bars become 5 and 3, then 4 and 4.
        if (before->barCount() < last->barCount() + 2)
            return;
        TNotationBar *moving = before->lastBar();
        int lastWidth = 0;
        for (int k = 0; k < last->barCount(); ++k)
            lastWidth += barWidth(last->bar(k));
        if (m_laterLeft + lastWidth + barWidth(moving) > width)
            return;
        TNotationBar *formerFirst = last->barCount() > 0 ? last->bar(0) : nullptr;
        before->removeBar(moving);
        last->insertBar(0, moving);
        // The moved bar becomes a line start, and the bar it displaces gets its own flags back.
        setBarStartFlags(moving, clefDraw, keySigDraw);
        if (formerFirst)
            setBarStartFlags(formerFirst, formerFirst->clefsChanged, formerFirst->keysChanged);
    }
}

void TNotationScore::justifySystem(TNotationSystem *s, int extra)
{
    TNotationSpacingList columns;
    int totalTicks = 0;
    for (int k = 0; k < s->barCount(); ++k) {
        s->bar(k)->addSpacingColumns(columns);
        totalTicks += s->bar(k)->actualLength;
    }
    int remaining = extra;
    // In proportional mode, each column first gets extra * gapTicks / totalTicks, computed in 64
    // bits. Only positive shares are taken from remaining. Example: extra 100 gives a 256-tick gap
    // of 1024 total ticks a share of 25.
    if (totalTicks > 0 && proportionalJustify && !columns.isEmpty()) {
        for (int i = 0; i < columns.count(); ++i) {
            TNotationDivision *c = columns.division(i);
            c->extraSpace += int(qint64(c->gapTicks) * extra / totalTicks);
            if (c->extraSpace > 0)
                remaining -= c->extraSpace;
        }
    }
    if (!columns.isEmpty())
        for (int i = 0; remaining > 0; i = (i + 1) % columns.count()) {
            TNotationDivision *c = columns.division(i);
            const bool counts = c->extraSpace >= 0;
            c->extraSpace += 1;
            if (counts)
                --remaining;
        }
    for (int k = 0; k < s->barCount(); ++k)
        s->bar(k)->applyExtraSpace();
}

void TNotationScore::distributeSpace(TNotationSystem *s, int extra)
{
    // A single bar receives all the extra space.
    if (s->barCount() == 1) {
        s->bar(0)->spreadEvents(extra);
        return;
    }
    int weights = 0;
    // Each bar weighs as many as its event columns, with a minimum of 1.
    for (int k = 0; k < s->barCount(); ++k)
        weights += std::max(1, s->bar(k)->eventColumnCount());
    if (weights <= 0)
        return;
    QVector<int> shares;
    int given = 0;
    for (int k = 0; k < s->barCount(); ++k) {
        const int share = std::max(1, s->bar(k)->eventColumnCount()) * extra / weights;
        shares << share;
        given += share;
    }
    // Shares round down, and the rest goes to the first bar. Example: 10 over 3 equal bars gives
    // 3, 3, 3, and the first bar then gets 4.
    shares[0] += extra - given;
    for (int k = 0; k < s->barCount(); ++k)
        if (shares.at(k) > 0)
            s->bar(k)->spreadEvents(shares.at(k));
}

int TNotationScore::barDuration(const TNotationBar *b) const
{
    // Uses the laid-out length when it is positive, and otherwise the bar's effective length.
    return b->actualLength > 0 ? b->actualLength : b->effectiveLength();
}

int TNotationScore::systemIndexOf(const TNotationBar *b) const
{
    // Returns -1 for a null bar or a bar not placed in any system.
    return b && b->system ? m_systems->indexOf(b->system) : -1;
}

// ---- taps ---------------------------------------------------------------------------------------

void TNotationScore::setTapScale(int ticksA, int ticksB)
{
    if (ticksA == 0)
        return;
    // 24 times ticksB / ticksA, truncated. Example: 1 and 3 give 72. A zero ticksA leaves the
    // scale unchanged.
    tapScale = int(24.0f * float(ticksB) / float(ticksA));
}

void TNotationScore::computeTapScale()
{
    int smallest = -1;
    for (int i = 0; i < barCount(); ++i) {
        const TNotationBar *b = barAt(i);
        const TNotationDivision *previous = nullptr;
        for (int k = 0; k < b->eventColumnCount(); ++k) {
            const TNotationDivision *c = b->eventColumn(k);
            // The gap is measured from the previous column's time, and the first column of each
            // bar from 0.
            const int gap = c->time() - (previous ? previous->time() : 0);
            // Only gaps over 24 ticks count. A gap after a tied column counts as 80 percent of
            // itself.
            if (gap > 24 && (smallest < 0 || gap < smallest)) {
                const bool tiedBefore = previous && static_cast<const TNotationBarEventDivision *>(previous)->hasTies();
                smallest = tiedBefore ? gap * 80 / 100 : gap;
            }
            previous = c;
        }
    }
    // No gap above 24 ticks: no scale follows from the content, so the scale stays.
    if (smallest <= 0)
        return;
    int longest = 0;
    for (int i = 0; i < barCount(); ++i)
        longest = std::max(longest, barDuration(barAt(i)));
    // With no bar length at all, a 4/4 bar is assumed.
    if (longest == 0)
        longest = notation::barLength(TTimeSigClass::ts44);
    // The scale is longest / smallest * 18. Example: a longest bar of 1024 and a smallest gap of
    // 256 give 72.
    tapScale = int(float(longest) / float(smallest) * 6.0f * 3.0f);
}

void TNotationScore::setPartTaps(int i, const QList<TTapItem> &taps)
{
    Q_ASSERT(i >= 0 && i < partCount());
    part(i)->taps = taps;
}

// ---- painting -----------------------------------------------------------------------------------

void TNotationScore::paint(TCanvas *canvas, int visibleTop, int visibleBottom, int visibleLeft, int visibleRight)
{
    // Paint lays the score out whenever layout was dropped.
    if (!m_laidOut) {
        refresh();
    }
    canvas->save();
    if (!isTransparent(m_systems->backgroundColour))
        canvas->fillRect(0, m_systems->bounds.top, m_systems->bounds.right + 1, m_systems->bounds.height(),
                         m_systems->backgroundColour);
    canvas->setAntialiasing(false);
    const double scale = (m_zoom > 0 ? m_zoom : 100) / 100.0;
    // Everything drawn after this uses layout units.
    canvas->scale(scale, scale);
    for (int i = 0; i < systemCount(); ++i) {
        TNotationSystem *s = system(i);
        // With several systems, those ending above visibleTop are skipped and drawing stops at the
        // first one starting below visibleBottom.
        if (systemCount() > 1) {
            if (s->position.y + s->bounds.bottom < visibleTop)
                continue;
            if (s->position.y + s->bounds.top > visibleBottom)
                break;
        }
        s->drawVisible(canvas, 0, 0, visibleLeft, visibleRight);
    }
    // The prompt is drawn over the systems.
    m_prompt->drawWithDivision(canvas);
    // A cross marker with either coordinate at 0 is not drawn.
    if (crossMarker.x != 0 && crossMarker.y != 0) {
        const TNotationCrossMarker &c = crossMarker;
        canvas->drawLine(c.x, c.y - c.halfSize, c.x, c.y + c.halfSize, c.penWidth, c.colour);
        canvas->drawLine(c.x - c.halfSize, c.y, c.x + c.halfSize, c.y, c.penWidth, c.colour);
    }
    if (rangeIsValid(selectionRange))
        paintSelection(canvas);
    if (tapScale > 0)
        paintTaps(canvas);
    if (m_playPosition >= 0)
        paintPlayPosition(canvas);
    canvas->restore();
}

void TNotationScore::paintSelection(TCanvas *canvas)
{
    const TNotationRange &r = selectionRange;
    // The range is normalised, so the parts and bars may be given in either order.
    const int p1 = std::min(r.firstPart, r.lastPart);
    const int p2 = std::max(r.firstPart, r.lastPart);
    const int b1 = std::min(r.firstBar, r.lastBar);
    const int b2 = std::max(r.firstBar, r.lastBar);
    const TNotationBar *bar1 = barOrNull(b1);
    const TNotationBar *bar2 = barOrNull(b2);
    // Nothing is drawn when a bar, part or measure does not exist, or when a bar is not placed in
    // a system.
    if (!bar1 || !bar2 || p1 < 0 || p2 >= partCount() || p1 >= bar1->measureCount() || p2 >= bar2->measureCount())
        return;
    const int s1 = systemIndexOf(bar1);
    const int s2 = systemIndexOf(bar2);
    if (s1 < 0 || s2 < 0)
        return;
    // A one-part selection across systems is painted as one rectangle per system, by narrowing
    // selectionRange and calling this method again. Inner systems run from offset 0 to -1, the end
    // of the bar, and the range is restored afterwards.
    if (s1 < s2 && p1 == p2) {
        // One rectangle per system.
        const TNotationRange saved = selectionRange;
        for (int s = s1; s <= s2; ++s) {
            const TNotationSystem *sys = system(s);
            const int first = m_bars->indexOf(sys->bar(0));
            const int last = m_bars->indexOf(sys->lastBar());
            selectionRange.firstBar = std::max(b1, first);
            selectionRange.lastBar = std::min(b2, last);
            selectionRange.firstOffset = selectionRange.firstBar == b1 ? saved.firstOffset : 0;
            selectionRange.lastOffset = selectionRange.lastBar == b2 ? saved.lastOffset : -1;
            paintSelection(canvas);
        }
        selectionRange = saved;
        return;
    }
    const TNotationSystem *sys1 = system(s1);
    const TNotationSystem *sys2 = system(s2);
    int top;
    // The top is the first selected measure's top edge. For part 0 it is the system top below the
    // jazz rows, 30 units per row plus 3.
    if (p1 > 0) {
        const TNotationMeasure *m = bar1->measure(p1);
        top = sys1->position.y + m->position.y + m->bounds.top;
    } else {
        top = sys1->position.y + sys1->bounds.top + 30 * m_jazzRows + (m_jazzRows > 0 ? 3 : 0) + 1;
    }
    int bottom;
    // For the last part, the bottom stops above the figured rows, 32 units per row.
    if (p2 == partCount() - 1) {
        bottom = sys2->position.y + sys2->bounds.bottom - 1 - 32 * m_figuredRows;
    } else {
        const TNotationMeasure *m = bar2->measure(p2);
        bottom = sys2->position.y + m->position.y + m->bounds.bottom;
    }
    const TNotationBar *leftBar = bar1;
    if (s1 < s2 && s1 + 1 < systemCount())
        leftBar = system(s1 + 1)->bar(0);
    int left;
    int ordinal = 0;
    const TNotationDivision *at = leftBar->eventColumnAt(r.firstOffset, ordinal);
    // With jSingleMiddle, a selection starting at offset 0 starts at the notes' start rather than
    // at the first column.
    if (r.firstOffset == 0 && justified == jSingleMiddle)
        left = leftBar->position.x + leftBar->notesStartX + 2;
    else if (at)
        left = leftBar->position.x + at->position.x + at->bounds.left - 6;
    else
        left = leftBar->position.x + 2;
    int right;
    const TNotationDivision *after = r.lastOffset >= 0 ? bar2->columnAfterTick(r.lastOffset) : nullptr;
    // In tap mode, a selection of every bar across several systems ends at the last bar line of
    // the second-last system.
    if (tapScale > 0 && b1 == 0 && b2 == barCount() - 1 && systemCount() > 1) {
        const TNotationBar *end = system(systemCount() - 2)->lastBar();
        right = end->position.x + end->barLineX() - 8;
    } else if (after) {
        right = bar2->position.x + after->position.x + after->bounds.left - 8;
    } else {
        right = bar2->position.x + bar2->barLineX() - 8;
    }
    // The selection is red in the delete and clear selection modes, and green otherwise.
    const bool deleting = m_mouseMode == mmSelectToDelete || m_mouseMode == mmSelectToClear;
    canvas->drawBox(left, top, right - left + 1, bottom - top + 1, 2,
                    deleting ? QColor(0xFF, 0x00, 0x00) : QColor(0x08, 0xb8, 0x9d), Qt::transparent);
}

void TNotationScore::paintPlayPosition(TCanvas *canvas)
{
    if (!showPlayPosition || m_playPosition < 0 || m_bars->isEmpty() || m_parts->isEmpty())
        return;
    if (m_playFirstPart < 0 || m_playFirstPart >= partCount() || m_playLastPart < 0 || m_playLastPart >= partCount())
        return;
    int start = 0;
    const TNotationBar *b = nullptr;
    // Finds the bar holding m_playPosition by summing bar durations. Example: bars of 1024 and
    // position 1500 give bar 1 at offset 476.
    for (int i = 0; i < barCount(); ++i) {
        const int d = barDuration(barAt(i));
        if (m_playPosition < start + d) {
            b = barAt(i);
            break;
        }
        start += d;
    }
    if (!b || m_playFirstPart >= b->measureCount() || m_playLastPart >= b->measureCount())
        return;
    const int si = systemIndexOf(b);
    if (si < 0)
        return;
    const TNotationSystem *s = system(si);
    int top;
    if (m_playFirstPart > 0) {
        const TNotationMeasure *m = b->measure(m_playFirstPart);
        top = s->position.y + m->position.y + m->bounds.top + 5;
    } else {
        // For part 0, the line starts below any jazz rows.
        top = s->position.y + s->bounds.top + 5 + (m_jazzRows > 0 ? 32 * m_jazzRows - 2 : 0);
    }
    int bottom;
    if (m_playLastPart == partCount() - 1) {
        bottom = s->position.y + s->bounds.bottom - 5 - (m_figuredRows > 0 ? 34 * m_figuredRows - 2 : 0);
    } else {
        const TNotationMeasure *m = b->measure(m_playLastPart);
        bottom = s->position.y + m->position.y + m->bounds.bottom - 5;
    }
    int ordinal = 0;
    // The offset is moved 24 ticks on before the column is looked up.
    const TNotationDivision *c = b->eventColumnAt(m_playPosition - start + 24, ordinal);
    const int x = c ? b->position.x + c->position.x + c->bounds.left - 2 : b->position.x + 2;
    canvas->drawLine(x, top, x, bottom, 2, QColor(0x08, 0xb8, 0x9d));
}

void TNotationScore::paintTaps(TCanvas *canvas)
{
    for (int i = 0; i < partCount(); ++i)
        paintPartTaps(canvas, i);
}

void TNotationScore::paintPartTaps(TCanvas *canvas, int partIndex)
{
    const TNotationPart *p = partOrNull(partIndex);
    if (!p || p->taps.isEmpty() || m_bars->isEmpty())
        return;
    const int n = barCount();
    QVector<int> widths(n);
    QVector<int> lengths(n);
    QVector<int> ends(n);
    int sum = 0;
    for (int b = 0; b < n; ++b) {
        const TNotationBar *bar = barAt(b);
        // Each bar's tap width is the tap spacing and its length is tapBarTicks, both scaled down
        // for irregular bars. ends holds the running total of lengths.
        int w = m_tapSpacing;
        int t = tapBarTicks(bar->effectiveTimeSigCode());
        if (bar->irregularLength != 0 && bar->barLength() > 0) {
            w = int(qint64(w) * bar->irregularLength / bar->barLength());
            t = int(qint64(t) * bar->irregularLength / bar->barLength());
        }
        widths[b] = w;
        // Lengths are at least 1, so the later division by lengths is never by zero.
        lengths[b] = std::max(1, t);
        sum += lengths[b];
        ends[b] = sum;
    }
    canvas->save();
    canvas->setAntialiasing(true);
    for (const TTapItem &tap : p->taps) {
        int c;
        // Answer taps judged on time or on the wrong side use their recorded bar. All other taps
        // are placed by time, in the first bar whose end is past tap.time, or else the last bar.
        if (!tap.question && (tap.result == TTapEnums::Tap_OnTime || tap.result == TTapEnums::Tap_WrongSide)) {
            c = qBound(0, tap.drawBarIndex, n - 1);
        } else if (n < 2) {
            c = 0;
        } else {
            c = n - 1;
            for (int b = 0; b < n; ++b)
                if (ends[b] > tap.time) {
                    c = b;
                    break;
                }
        }
        int offset = c > 0 ? tap.time - ends[c - 1] : tap.time;
        // Taps past the end of the last bar are held inside it.
        if (c == n - 1)
            offset = std::min(offset, lengths[c] - 1);
        const TNotationBar *bar = barAt(c);
        const int si = systemIndexOf(bar);
        if (si < 0 || partIndex >= bar->measureCount())
            continue;
        const TNotationSystem *s = system(si);
        const TNotationStaff *staff = partIndex < s->staffCount() ? s->staff(partIndex) : nullptr;
        if (!staff)
            continue;
        const TNotationMeasure *lowest = bar->measure(bar->measureCount() - 1);
        // x is the bar's note start plus 18, plus the offset scaled to the bar's tap width.
        // Example: offset 512 of 1024 in a 200-wide bar adds 100.
        const int x = bar->position.x + bar->notesStartX + 18 + int(qint64(offset) * widths[c] / lengths[c]);
        // y is the staff's bottom edge, lifted by the extra space below the bar's lowest measure.
        const int y = s->position.y + staff->position.y + staff->bounds.bottom - lowest->extraBelow;
        // Answer taps are triangles in their result colour. A missed question tap is a short thick
        // line, and any other question tap is a taller faint line.
        if (!tap.question)
            canvas->fillTriangle(x, y - 13, 11, 5, tapColour(tap.result));
        else if (tap.result == TTapEnums::Tap_Missed)
            canvas->drawLine(x, y - 13, x, y - 2, 3, tapColour(TTapEnums::Tap_Missed));
        else
            canvas->drawLine(x, y - 23, x, y - 2, 1, tapColour(0));
    }
    canvas->restore();
}

// ---- selection ----------------------------------------------------------------------------------

bool TNotationScore::rangeIsValid(const TNotationRange &r) const
{
    // Every index must lie inside the score. lastOffset may also be -1, meaning the end of the
    // bar.
    if (r.firstPart < 0 || r.lastPart >= partCount() || r.firstPart >= partCount() || r.lastPart < 0)
        return false;
    if (r.firstBar < 0 || r.lastBar >= barCount() || r.firstBar >= barCount() || r.lastBar < 0)
        return false;
    if (r.firstOffset < 0 || r.firstOffset >= barDuration(barAt(r.firstBar)))
        return false;
    if (r.lastOffset < -1 || r.lastOffset >= barDuration(barAt(r.lastBar)))
        return false;
    // Parts must ascend, and when parts differ the bar order is not checked. Within one part bars
    // must ascend, and within one bar the last offset must be -1 or at least the first.
    if (r.firstPart != r.lastPart)
        return r.firstPart < r.lastPart;
    if (r.firstBar != r.lastBar)
        return r.firstBar < r.lastBar;
    return r.lastOffset == -1 || r.lastOffset >= r.firstOffset;
}

void TNotationScore::setSelectionRange(const TNotationRange &range)
{
    selectionRange = range;
    repaint();
}

void TNotationScore::clearSelectionRange()
{
    selectionRange = TNotationRange();
    repaint();
}

// ---- hits ---------------------------------------------------------------------------------------

TNotationHit &TNotationScore::resolve(int x, int y)
{
    // Hit kind, single-system flag and part gap are kept across the reset, and every other field
    // is cleared.
    const int kind = m_hit.hitKind;
    const bool single = m_hit.singleSystem;
    const int gap = m_hit.partGap;
    m_hit.reset();
    m_hit.hitKind = kind;
    m_hit.singleSystem = single;
    m_hit.partGap = gap;
    m_hit.point = TNotationPoint(x, y);
    if (m_systems->isEmpty())
        return m_hit;
    int index = 0;
    bool outside = true;
    // Outside single-system mode, a y that hits no system returns a hit with only the point and
    // the kept fields set.
    if (!single && !m_systems->hitTestY(y, index, outside, 0))
        return m_hit;
    // Single-system mode always tests the first system.
    if (single)
        index = 0;
    TNotationSystem *s = system(index);
    m_hit.system = s;
    m_hit.systemIndex = index;
    s->hitTest(x, y, m_hit, *m_bars);
    m_hit.barIndexCopy = m_hit.barIndex;
    // The hit's measure index also serves as its part index.
    if (m_hit.measure && m_hit.measureIndex < m_parts->count()) {
        m_hit.part = part(m_hit.measureIndex);
        m_hit.partIndex = m_hit.measureIndex;
        // On a one-line percussion staff every hit reports nnC in octave 5.
        if (m_hit.part->clefType == TClefTypeClass::ctPercussion && m_hit.part->isOneLine()) {
            m_hit.noteName = TNoteNameClass::nnC;
            m_hit.octave = 5;
        }
    }
    return m_hit;
}

// ---- playback -----------------------------------------------------------------------------------

