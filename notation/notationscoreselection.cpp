// Extract selections applied to a score, the selection texts the drill runners build and reshape, the check
// of placed bar lines and the preparation of chord drills.
#include "notation/notationscore.h"

#include "core/random.h"
#include "notation/barchordwidgets.h"
#include "notation/notationbar.h"
#include "notation/notationselection.h"
#include "notation/notationsigns.h"
#include "notation/notationsystem.h"
#include "notation/notationvoice.h"
#include "notation/selectiontexts.h"

#include <QSet>
#include <QVariant>
#include <QWidget>

#include <algorithm>

using namespace notation;

namespace {

// The same grey marks non-editable parts and their names.
QColor lightGrey()
{
    return QColor(Qt::lightGray);
}

} // namespace

void TNotationScore::setPartEditable(int index, bool editable)
{
    TNotationPart *p = partOrNull(index);
    if (!p)
        return;
    p->editable = editable;
    // The rhythm-only display is switched on only for an editable part in style 1. A non-editable
    // part is given style 0.
    p->setRhythmOnly(editable && rhythmDisplayStyle == 1, editable ? rhythmDisplayStyle : 0);
    p->setHighlighted(!editable, true, lightGrey(), &m_highlights);
    // The name colour is set only for a named part, and only on the first system's staves.
    if (p->partName.isEmpty() || systemCount() == 0)
        return;
    TNotationSystem *first = system(0);
    if (index >= first->staffCount())
        return;
    // A part with hasBrace pairs with the next part, and a part also pairs with a braced part
    // before it. The name keeps its colour when either part of the pair is editable. For example,
    // part 0 braced and non-editable with part 1 editable keeps part 0's name coloured.
    bool braceEditable = false;
    if (p->hasBrace && index + 1 < partCount())
        braceEditable = part(index + 1)->editable;
    else if (index > 0 && part(index - 1)->hasBrace)
        braceEditable = part(index - 1)->editable;
    const QColor c = editable || braceEditable ? p->partNameColour : lightGrey();
    first->staff(index)->nameColour = c;
}

bool TNotationScore::applySelection(const TNotationSelection &s, bool keepOneChord, bool keepJazz, bool editableOnly)
{
    const bool sticky = m_mouseMode == mmSelectSticky;
    // 1. Parts.
    for (int i = 0; i < partCount(); ++i) {
        // Sticky selection makes every part editable. Other modes make all parts non-editable, so
        // that setEditableParts can choose.
        if (sticky) {
            setPartEditable(i, true);
        } else {
            part(i)->editable = false;
            part(i)->setAllEditable(false);
        }
        part(i)->markedEventCount = 0;
    }
    // 2. Drawing switches.
    barLineTypesAuto = false;
    clefDraw = s.showClefs;
    partNamesDraw = s.showPartNames;
    systemLineDraw = s.showFinalBarLine;
    timeSigDraw = s.showTimeSignatures;
    // 3. Bar lines and key signatures.
    for (int b = 0; b < barCount(); ++b) {
        const bool last = b == barCount() - 1;
        // The last bar follows showFinalBarLine, and every other bar follows showBarLines.
        if ((!last && !s.showBarLines) || (last && !s.showFinalBarLine))
            barAt(b)->barLineType = blNone;
    }
    if (!s.showKeySignatures)
        useJazzKeySignature();
    // 4. Part lists.
    bool result = true;
    QVector<int> hidden;
    if (s.hasPlayedParts)
        setPlayedParts(s.playedParts);
    if (s.hasVisibleParts)
        hiddenParts(s.visibleParts, hidden);
    // Only a failure of setEditableParts makes result false.
    if (s.hasEditableParts && !setEditableParts(s.editableParts, editableOnly))
        result = false;
    if (s.hasPercussionParts)
        setPercussionParts(s.percussionParts);
    // 5. Staff lines.
    if (!s.showStaffLines)
        for (int i = 0; i < partCount(); ++i)
            part(i)->setStaffLines(0, -1);
    // 6. Bar chords.
    showBarChordRows(s.showJazzChords, s.showFiguredChords, keepOneChord, keepJazz);
    // 7. Positions; marking events needs the measures' columns of a layout.
    if (!s.positions.isEmpty())
        refresh();
    QSet<int> remembered;
    bool fits = true;
    // The first position that does not fit stops the loop. Positions applied before it remain.
    for (const TNotationSelectionItem &item : s.positions) {
        TNotationPart *p = partOrNull(item.partIndex);
        if (!p || item.barIndex < 0 || item.barIndex >= p->measureCount()) {
            fits = false;
            break;
        }
        if (editableOnly && !p->editable)
            continue;
        const bool whole = item.isBarRange();
        // A bar range must stay inside the part and must not run backwards.
        if (whole && (item.end >= p->measureCount() || item.end < item.barIndex)) {
            fits = false;
            break;
        }
        const int firstBar = item.barIndex;
        const int lastBar = whole ? item.end : item.barIndex;
        for (int b = firstBar; b <= lastBar; ++b) {
            TNotationMeasure *m = p->measureAt(b);
            switch (m_mouseMode) {
            case mmHighlightEventFG:
            case mmSelectSticky:
                // In style 1, setPartEditable has already made each editable part rhythm-only.
                if (rhythmDisplayStyle != 1) {
                    if (whole)
                        m->setRhythmOnly(true, rhythmDisplayStyle);
                    else
                        m->setRangeRhythmOnly(item.startOffset, item.end, true, rhythmDisplayStyle);
                }
                break;
            case mmHighlightEventBG:
                break;
            case mmDrillFiguredChords:
            case mmDrillJazzChords:
                // The mode chooses whether jazz or figured chord texts are cleared.
                if (whole && b < barCount())
                    barAt(b)->clearChordTexts(m_mouseMode == mmDrillJazzChords);
                break;
            default:
                if (whole) {
                    // At least one event is counted per whole measure, or its voice count if that
                    // is larger.
                    p->markedEventCount = std::max(p->markedEventCount, std::max(1, m->voiceCount()));
                    // applyMode 0 empties the measure. Other modes make its divisions editable,
                    // and mode 3 passes true.
                    if (s.applyMode == 0) {
                        m->clearVoices();
                    } else {
                        int events = 0;
                        m->makeDivisionsEditable(0, -1, events, s.applyMode == 3);
                        p->markedEventCount = std::max(p->markedEventCount, events);
                    }
                } else {
                    int events = 0;
                    m->makeDivisionsEditable(item.startOffset, item.end, events, s.applyMode == 3);
                    p->markedEventCount = std::max(p->markedEventCount, events);
                    // Only parts marked over partial stretches are remembered for refilling.
                    remembered.insert(item.partIndex);
                }
                break;
            }
        }
    }
    // 8. The stretches marked so far and the hidden parts take effect even when a later position did not
    // fit: neither the events to fill in nor what the teacher hid may show.
    if (!sticky) {
        if (s.applyMode == 0)
            for (int i : qAsConst(remembered))
                part(i)->refillMeasures();
        // Hidden parts are deleted from the highest index down, so lower indices stay valid. For
        // example, hidden [1, 3] deletes part 3 first and then part 1.
        std::sort(hidden.begin(), hidden.end());
        for (int k = hidden.size() - 1; k >= 0; --k) {
            const int i = hidden.at(k);
            if (i < 0 || i >= partCount())
                continue;
            dropLayout();
            // A brace on the previous part pairs it with the deleted one, so that brace is
            // removed.
            if (i > 0)
                part(i - 1)->hasBrace = false;
            deletePart(i);
            for (int b = 0; b < barCount(); ++b)
                barAt(b)->clearMeasures();
        }
        alignBarsAndParts();
    }
    m_prepared = false;
    m_laidOut = false;
    repaint();
    return result && fits;
}

QString TNotationScore::selectionTextForParts(bool played, bool shown, bool editable) const
{
    TNotationSelection s;
    QVector<int> all;
    for (int i = 0; i < partCount(); ++i)
        all << i;
    if (played) {
        s.hasPlayedParts = true;
        s.playedParts = all;
    }
    if (shown) {
        s.hasVisibleParts = true;
        s.visibleParts = all;
        if (editable) {
            s.hasEditableParts = true;
            // The editable list is left empty unless the score has exactly one part.
            if (partCount() == 1)
                s.editableParts = {0};
        }
    }
    return s.toText();
}

QString TNotationScore::mergeSelectionText(const QString &text, const QString &other)
{
    // Empty text is returned unchanged.
    if (text.isEmpty())
        return text;
    TNotationSelection a(text);
    const TNotationSelection b(other);
    if (a.hasPlayedParts)
        a.playedParts = a.visibleParts;
    a.hasEditableParts = true;
    QVector<int> editable;
    // The editable part is the other selection's first editable part, but only if the text shows
    // it. When the other selection has none, the text's first visible part is used. For example,
    // visible [0, 2] with other editable [1] gives no editable part.
    if (!b.editableParts.isEmpty()) {
        if (a.visibleParts.contains(b.editableParts.first()))
            editable << b.editableParts.first();
    } else if (!a.visibleParts.isEmpty()) {
        editable << a.visibleParts.first();
    }
    a.editableParts = editable;
    return a.toText();
}

QString TNotationScore::clearSelectionPositions(const QString &text)
{
    return selectiontexts::withoutPositions(text);
}

QString TNotationScore::showAllChords(const QString &text)
{
    return selectiontexts::withChordSymbolsShown(text);
}

QString TNotationScore::selectionForDisplay(const QString &text)
{
    return selectiontexts::correctFromQuestion(text);
}

QString TNotationScore::selectionForListening(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The visible parts become the played parts, and every other part list and position is
    // dropped.
    TNotationSelection s(text);
    s.hasPlayedParts = true;
    s.playedParts = s.visibleParts;
    s.hasVisibleParts = false;
    s.visibleParts.clear();
    s.hasEditableParts = false;
    s.editableParts.clear();
    s.hasPercussionParts = false;
    s.percussionParts.clear();
    s.positions.clear();
    return s.toText();
}

int TNotationScore::compareBarLines(int a, int b)
{
    TNotationPart *pa = partOrNull(a);
    TNotationPart *pb = partOrNull(b);
    if (!pa || !pb || pa == pb)
        return 0;
    // The layout is dropped before measures are split.
    dropLayout();
    int mismatches = 0;
    int i = 0;
    int j = 0;
    while (i < pa->measureCount() && j < pb->measureCount()) {
        TNotationMeasure *ma = pa->measureAt(i);
        TNotationMeasure *mb = pb->measureAt(j);
        const int la = ma->longestVoice();
        const int lb = mb->longestVoice();
        // When lengths differ, the longer measure is split at the shorter one's length so the walk
        // stays aligned. The transparent colour goes on the split measure's line.
        if (la == lb) {
            ma->barLineColour = Qt::black;
            mb->barLineColour = Qt::black;
        } else if (lb < la) {
            pa->splitMeasure(i, lb);
            ma->barLineColour = Qt::transparent;
            mb->barLineColour = Qt::red;
            // A mismatch is counted unless the shorter measure is its part's last.
            if (j < pb->measureCount() - 1)
                ++mismatches;
        } else {
            pb->splitMeasure(j, la);
            mb->barLineColour = Qt::transparent;
            ++mismatches;
            ma->barLineColour = Qt::black;
        }
        ++i;
        ++j;
    }
    // Leftover measures in either part are coloured red, and each is counted except its part's
    // last.
    for (TNotationPart *p : {pa, pb}) {
        for (int k = p == pa ? i : j; k < p->measureCount(); ++k) {
            p->measureAt(k)->barLineColour = Qt::red;
            if (k < p->measureCount() - 1)
                ++mismatches;
        }
    }
    for (int k = 0; k < barCount(); ++k)
        barAt(k)->clearMeasures();
    alignBarsAndParts();
    m_prepared = false;
    m_laidOut = false;
    return mismatches;
}

void TNotationScore::prepareChordDrill(bool makeWidgets, bool jazz, bool askFirst, QList<TNotationBarChord *> &out)
{
    out.clear();
    // An empty score gets a percussion part with one staff line and no key signature, to carry the
    // chords.
    if (partCount() == 0) {
        TNotationPart *p = addPart();
        p->setClefType(TClefTypeClass::ctPercussion);
        p->setStaffLines(1, -1);
        p->keySigDraw = false;
        alignBarsAndParts();
    }
    IBarChordWidgetFactory *factory = notation::barChordWidgetFactory();
    QWidget *parent = chordWidgetParent();
    const bool widgets = makeWidgets && factory;
    int widest = 0;
    bool first = true;
    for (int b = 0; b < barCount(); ++b) {
        TNotationBar *bar = barAt(b);
        for (int k = 0; k < bar->chordCount(); ++k) {
            TNotationBarChord *c = bar->chord(k);
            if (c->isJazz != jazz)
                continue;
            if (widgets) {
                // The first matching chord's editor is enabled only when askFirst is set.
                const bool enabled = !first || askFirst;
                // Any earlier editor is scheduled for deletion before it is replaced.
                if (QObject *old = c->editor) {
                    old->deleteLater();
                    c->editor = nullptr;
                }
                int width = 0;
                QString blank;
                QWidget *w = factory->createBarChordAnswer(parent, c->text, jazz, enabled, width, blank);
                if (w) {
                    // The blank text is kept on the widget so the chord can be reset to it below.
                    w->setProperty("blankText", blank);
                    c->setEditor(w);
                    widest = std::max(widest, width);
                }
            }
            // first is tracked across all bars, so only the score's first matching chord is
            // affected.
            first = false;
            c->barIndex = b;
            out << c;
        }
    }
    if (!widgets || out.isEmpty())
        return;
    // All editors share one width: the widest plus a random 6–10, but at least 40 scaled units.
    // For example, widest 50 gives 56–60.
    const int width = std::max(widest + randomBetween(6, 10), int(40 * deviceScale()));
    for (TNotationBarChord *c : out) {
        // Disabled editors, such as the first chord without askFirst, keep their text as given.
        if (!c->isEditorEnabled())
            continue;
        c->setEditorMinimumWidth(width);
        if (auto *w = qobject_cast<QWidget *>(c->editor.data()))
            w->resize(width, w->height());
        c->chordNumber = 0;
        c->jazzRootDegree = 0;
        c->jazzSlashDegree = 0;
        c->setText(c->editor->property("blankText").toString());
    }
}
