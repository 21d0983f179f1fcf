#include "notation/notationscore.h"

#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "sound/front/audiosystem.h"
#include "sound/midi/smf.h"
#include "sound/midiplay.h"

#include <algorithm>
#include <cmath>

using namespace notation;

TNotationScore::TNotationScore(QObject *parent)
    : QObject(parent), m_parts(new TNotationPartList), m_bars(new TNotationSymbolList),
      m_systems(new TNotationSymbolList), m_prompt(new TNotationPrompt)
{
    initMusicFonts();
}

TNotationScore::~TNotationScore()
{
    // The highlighted symbols belong to the model; only the references go.
    m_highlights.clear();
    m_prompt->clearTargets();
    delete m_systems;
    delete m_bars;
    delete m_parts;
    delete m_prompt;
}

// ---- contents -----------------------------------------------------------------------------------

TNotationPart *TNotationScore::addPart(int index)
{
    auto *p = new TNotationPart;
    p->setClefType(defaultClefType);
    p->clefShift = defaultClefShift;
    p->keySigCount = defaultKeySigCount;
    p->keySigType = defaultKeySigKind;
    if (index < 0 || index >= m_parts->count())
        m_parts->append(p);
    else
        m_parts->insert(index, p);
    return p;
}

TNotationBar *TNotationScore::bar(int index)
{
    while (m_bars->count() <= index) {
        auto *b = new TNotationBar;
        if (m_bars->isEmpty()) {
            b->timeSigCode = defaultTimeSig;
            b->beamGrouping = defaultBeamGrouping;
            b->beatGrouping = defaultBeatGrouping;
            b->barLineType = defaultBarLineType;
        } else {
            const TNotationBar *previous = barAt(m_bars->count() - 1);
            b->timeSigCode = previous->timeSigCode;
            b->beamGrouping = previous->beamGrouping;
            b->beatGrouping = previous->beatGrouping;
            b->barLineType = previous->barLineType;
            b->timeSigCopyPrev = true;
        }
        m_bars->append(b);
    }
    return index >= 0 ? barAt(index) : nullptr;
}

void TNotationScore::clear()
{
    clearHighlights();
    m_hit.reset();
    m_prompt->clearTargets();
    m_systems->clear();
    m_bars->clear();
    m_parts->clear();
}

// ---- layout -------------------------------------------------------------------------------------

int TNotationScore::toUnits(int pixels) const
{
    const int z = m_zoom > 0 ? m_zoom : 100;
    return int(std::floor(double(pixels) * 100.0 / z + 0.5));
}

int TNotationScore::toPixels(int units) const
{
    const int z = m_zoom > 0 ? m_zoom : 100;
    return int(std::floor(double(units) * z / 100.0 + 0.5));
}

int TNotationScore::pixelHeight() const
{
    return toPixels(m_systems->isEmpty() ? 0 : m_systems->bounds.height()) + 2 * margin + 2;
}

int TNotationScore::pixelWidth() const
{
    int w = m_totalBarWidth;
    if (justified == jMulti) {
        w = toUnits(m_viewportWidth);
        for (int i = 0; i < systemCount(); ++i)
            w = std::max(w, system(i)->position.x + system(i)->bounds.right);
    }
    return toPixels(w) + 2 * margin + 6;
}

void TNotationScore::refresh()
{
    int height = 0;
    int width = 0;
    layout(height, width);
}

void TNotationScore::alignBarsAndParts()
{
    int bars = m_bars->count();
    for (int j = 0; j < m_parts->count(); ++j)
        bars = std::max(bars, part(j)->measureCount());
    if (bars > 0)
        bar(bars - 1);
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

void TNotationScore::applyBarDefaults()
{
    for (int i = 0; i < m_bars->count(); ++i) {
        TNotationBar *b = barAt(i);
        const TNotationBar *p = i > 0 ? barAt(i - 1) : nullptr;
        b->position.x = 0;
        if (b->timeSigCopyPrev) {
            b->beamGrouping = p ? p->beamGrouping : defaultBeamGrouping;
            b->beatGrouping = p ? p->beatGrouping : defaultBeatGrouping;
            b->timeSigCode = p ? p->timeSigCode : defaultTimeSig;
        }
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
                m->extraAbove = j == 0 ? systemMarginTop : measureMarginTop;
                m->extraBelow = j == b->measureCount() - 1 ? systemMarginBottom : measureMarginBottom;
                m->minimumAbove = measureMinimumAbove;
                m->minimumBelow = measureMinimumBelow;
            }
            if (!m->clefCopyPrev) {
                if (i > 0)
                    b->drawClefs = b->drawClefs || clefDraw;
            } else if (pm) {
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
            if (!b->drawTimeSig && pm && m->timeSigCode != pm->timeSigCode)
                b->drawTimeSig = true;
        }
        b->clefsChanged = b->drawClefs;
        b->keysChanged = b->drawKeys;
    }
}

void TNotationScore::layout(int &heightOut, int &widthOut)
{
    heightOut = 0;
    widthOut = 0;
    m_prompt->laidOut = false;
    m_laidOut = true;
    alignBarsAndParts();
    applyBarDefaults();
    for (int j = 0; j < m_parts->count(); ++j)
        part(j)->prepareLayout(addPureBeats, showAllAccidentals, partLayoutFlag);
    layoutSystems(toUnits(m_viewportWidth));
    widthOut = toPixels(m_systems->position.x + m_systems->bounds.right);
    heightOut = toPixels(m_systems->bounds.height()) + 2;
}

void TNotationScore::layoutBar(TNotationBar *b, int)
{
    b->layout(m_parts, spaceLastEvent, barRestsDraw, 0, m_mouseMode == mmEditingBeamingHard ? 18 : 6);
}

void TNotationScore::setBarStartFlags(TNotationBar *b, bool clefs, bool keys)
{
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
    m_systems->append(s);
    return s;
}

void TNotationScore::layoutSystems(int width)
{
    m_systems->clear();
    m_systems->bounds = TNotationRect();
    m_totalBarWidth = 0;
    if (m_bars->isEmpty() || m_parts->isEmpty())
        return;
    int braced = -1;
    m_firstLeft = systemLineDraw ? 1 : 0;
    if (bracesDraw && m_parts->firstBracedPart(braced))
        m_firstLeft += 20;
    m_laterLeft = m_firstLeft;
    int nameSpace = m_parts->widgetWidth();
    if (nameSpace > 0)
        nameSpace += 6;
    m_firstLeft += nameSpace;
    bool showNames = false;
    if (partNamesDraw && m_parts->needsNameColumn()) {
        m_parts->layout(true);
        m_firstLeft -= m_parts->bounds.left;
        showNames = true;
    }
    m_firstLeft += leftIndent;
    for (int i = 0; i < m_bars->count(); ++i)
        layoutBar(barAt(i), i);
    layoutAllSystems(showNames, width, nameSpace);
    for (int i = 0; i < systemCount(); ++i) {
        TNotationSystem *s = system(i);
        s->position.y = 0;
        s->placeBelow(i > 0 ? system(i - 1) : nullptr, 0);
    }
    m_systems->TNotationSymbolList::layout(false);
}

void TNotationScore::layoutAllSystems(bool showNames, int width, int nameSpace)
{
    m_totalBarWidth = m_firstLeft;
    for (int i = 0; i < m_bars->count(); ++i)
        m_totalBarWidth += barWidth(barAt(i));
    if (justified == jMulti)
        breakSystems(showNames, width);
    else
        layoutSingleSystem(showNames, width);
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
            const bool names = systemCount() == 0 || partNamesEverySystem;
            TNotationSystem *s = newSystem(names && showNames);
            const int start = names ? m_firstLeft : m_laterLeft;
            setBarStartFlags(barAt(b), clefDraw, keySigDraw);
            int used = start;
            while (b < m_bars->count()) {
                const int w = barWidth(barAt(b));
                if (s->barCount() > 0 && used + w > target)
                    break;
                s->addBar(barAt(b++));
                used += w;
            }
            if (used > target) {
                target = used;
                if (systemCount() > 2)
                    restart = true;
            }
        }
        if (restart) {
            // The systems made so far were filled against the narrower target: start again.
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
        const int extra = target - used;
        if (extra > 0 || s->barCount() > 1)
            justifySystem(s, extra);
    }
}

void TNotationScore::evenOutLastSystem(int width)
{
    for (;;) {
        TNotationSystem *last = system(systemCount() - 1);
        TNotationSystem *before = system(systemCount() - 2);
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
    if (s->barCount() == 1) {
        s->bar(0)->spreadEvents(extra);
        return;
    }
    int weights = 0;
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
    shares[0] += extra - given;
    for (int k = 0; k < s->barCount(); ++k)
        if (shares.at(k) > 0)
            s->bar(k)->spreadEvents(shares.at(k));
}

// ---- painting and hits --------------------------------------------------------------------------

void TNotationScore::paint(TCanvas *canvas, int visibleTop, int visibleBottom, int visibleLeft, int visibleRight)
{
    if (!m_laidOut)
        refresh();
    canvas->save();
    if (!isTransparent(m_systems->backgroundColour))
        canvas->fillRect(0, m_systems->bounds.top, m_systems->bounds.right + 1, m_systems->bounds.height(),
                         m_systems->backgroundColour);
    canvas->setAntialiasing(false);
    const double scale = (m_zoom > 0 ? m_zoom : 100) / 100.0;
    canvas->scale(scale, scale);
    for (int i = 0; i < systemCount(); ++i) {
        TNotationSystem *s = system(i);
        if (systemCount() > 1) {
            if (s->position.y + s->bounds.bottom < visibleTop)
                continue;
            if (s->position.y + s->bounds.top > visibleBottom)
                break;
        }
        s->drawVisible(canvas, 0, 0, visibleLeft, visibleRight);
    }
    m_prompt->drawWithDivision(canvas);
    canvas->restore();
}

TNotationHit &TNotationScore::resolve(int x, int y)
{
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
    if (!single && !m_systems->hitTestY(y, index, outside, 0))
        return m_hit;
    if (single)
        index = 0;
    TNotationSystem *s = system(index);
    m_hit.system = s;
    m_hit.systemIndex = index;
    s->hitTest(x, y, m_hit, *m_bars);
    m_hit.barIndexCopy = m_hit.barIndex;
    if (m_hit.measure && m_hit.measureIndex < m_parts->count()) {
        m_hit.part = part(m_hit.measureIndex);
        m_hit.partIndex = m_hit.measureIndex;
        if (m_hit.part->clefType == TClefTypeClass::ctPercussion && m_hit.part->isOneLine()) {
            m_hit.noteName = TNoteNameClass::nnC;
            m_hit.octave = 5;
        }
    }
    return m_hit;
}

// ---- playback -----------------------------------------------------------------------------------

void TNotationScore::toPlayTracks(TMidiPlayTracks &tracks) const
{
    tracks.tracks.clear();
    for (int j = 0; j < m_parts->count(); ++j)
        if (part(j)->playable)
            part(j)->appendPlayTrack(tracks, j + 1);
    applyTrackChannels(tracks.tracks);
}

void TNotationScore::setPlayEvents(int eventCount, int lengthMs)
{
    m_eventCount = qMax(0, eventCount);
    m_lengthMs = qMax(0, lengthMs);
}

bool TNotationScore::playAll()
{
    TAudioSystem *audio = TAudioSystem::instance();
    TMidiPlay *player = audio->midiPlay();
    player->stop();
    audio->stopWavePlayback();
    if (m_eventCount <= 0)
        return false;
    // One receiver only: the score that plays now.
    disconnect(player, &TMidiPlay::NotationCallback, nullptr, nullptr);
    connect(player, &TMidiPlay::NotationCallback, this, &TNotationScore::notationCallback);
    // Until scores become play tracks, the score's events are timed markers over its length.
    TSMF events;
    const int lengthTicks = qMax(1, player->ticksFromMs(m_lengthMs));
    for (int i = 0; i <= m_eventCount; ++i)
        events.addCallback(lengthTicks * i / m_eventCount, 1);
    player->playSMF(events, false, true, 0);
    return true;
}

void TNotationScore::notationCallback(int ticks)
{
    m_lastTicks = ticks;
}

// ---- view state ---------------------------------------------------------------------------------

void TNotationScore::setMouseMode(int mode)
{
    m_mouseMode = mode;
    m_prompt->visible = mode > mmHighlightEventBG;
    m_hit.hitKind = mode;
}

void TNotationScore::clearHighlights()
{
    const bool foreground = m_mouseMode == mmHighlightEventFG;
    while (m_highlights.count() > 0) {
        TNotationSymbol *s = m_highlights.at(m_highlights.count() - 1);
        s->setHighlighted(false, foreground, m_highlightColour, &m_highlights);
        // A symbol that overrides the highlight without leaving the list must not stall the loop.
        const int index = m_highlights.indexOf(s);
        if (index >= 0)
            m_highlights.take(index);
    }
}

void TNotationScore::zoomIn()
{
    m_zoom = notation::zoomInStep(m_zoom > 0 ? m_zoom : 100);
}

void TNotationScore::zoomOut()
{
    m_zoom = notation::zoomOutStep(m_zoom > 0 ? m_zoom : 100);
}
