// The real widgets the notation widget places over its score: answer widgets under or over the events of
// one voice, chord-symbol frames over bar chords, per-part button strips, and the tap summary label; and the
// extract selection built from the strips and the marked measures.
#include "notationview/notationwidget.h"

#include "notation/barchordwidgets.h"
#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationhooks.h"
#include "notation/notationvoice.h"
#include "notationview/partlabelbuttons.h"
#include "uiwidgets/tlabelwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

void dropWidget(QWidget *w)
{
    // A null widget is ignored. The widget is hidden at once but deleted only after control
    // returns to the event loop.
    if (!w)
        return;
    w->hide();
    w->deleteLater();
}

// The voice of a measure the options name: outside its voices, its last voice.
TNotationVoice *optionVoice(TNotationMeasure *m, int voice)
{
    if (!m || m->voiceCount() == 0)
        return nullptr;
    // Picks the named voice, or the last voice when the index is negative or too high; for
    // example, voice 5 of a two-voice measure gives voice 1.
    return m->voiceAt(voice >= 0 && voice < m->voiceCount() ? voice : m->voiceCount() - 1);
}

} // namespace

// ---- answer widgets -------------------------------------------------------------------------------------

QWidget *TNotation::createEventWidget(QWidget *parent, int kind, int height, int width)
{
    QWidget *w = nullptr;
    IBarChordWidgetFactory *factory = notation::barChordWidgetFactory();
    // Kind 0 is a label, 1 a one-character line edit, 2 a TLedWidget, 3 a chord frame and 4 a jazz
    // chord frame; any other kind returns null.
    switch (kind) {
    case 0:
        w = new QLabel(parent);
        break;
    case 1: {
        auto *edit = new QLineEdit(parent);
        edit->setMaxLength(1);
        w = edit;
        break;
    }
    case 2:
        w = new TLedWidget(parent);
        break;
    case 3:
    case 4:
        // Chord frames come from the answer instruments; without them the kind makes nothing.
        if (!factory)
            return nullptr;
        w = kind == 3 ? factory->createChordFrame(parent) : factory->createJazzChordFrame(parent);
        if (!w)
            return nullptr;
        {
            // A transparent base lets the score show through the chord frame.
            QPalette pal = w->palette();
            pal.setColor(QPalette::Base, Qt::transparent);
            w->setPalette(pal);
        }
        // Only the plain chord frame has jazz turned off and the render option turned on; a jazz
        // frame only gets left alignment, and only if it is a label.
        if (kind == 3) {
            factory->setJazz(w, false);
            factory->setRenderOption(w, true);
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        factory->setSelected(w, false);
        break;
    default:
        return nullptr;
    }
    // Width and height are in pixels; the callers convert positions to pixels, not sizes.
    w->resize(width, height);
    w->show();
    return w;
}

void TNotation::removeEventWidgets()
{
    // Both the grid and the row labels are emptied, so a following layout has nothing left to
    // move.
    for (const QList<QWidget *> &row : qAsConst(m_options.grid))
        for (QWidget *w : row)
            dropWidget(w);
    m_options.grid.clear();
    for (QLabel *label : qAsConst(m_rowLabels))
        dropWidget(label);
    m_rowLabels.clear();
}

bool TNotation::syncAnswerBand()
{
    // Does nothing unless a band was added by createEventWidgetGrid.
    if (m_bandAdded == 0)
        return false;
    // The widgets keep their size in pixels at any zoom: the room they need in score units grows as the
    // zoom shrinks (rounded up, so that it never falls short of them).
    const int zoom = std::max(1, score()->zoom());
    // Rounds up. For example, at zoom 150 a 40-pixel band needs (4000 + 149) / 150 = 27 units,
    // where truncating would give 26 and fall short.
    auto units = [zoom](int pixels) { return (pixels * 100 + zoom - 1) / zoom; };
    if (m_options.roomRight > 0) {
        // A part index out of range falls back to the last part, the same rule
        // createEventWidgetGrid and layoutEventWidgets use.
        const int partIndex = m_options.part >= 0 && m_options.part < score()->partCount() ? m_options.part
                                                                                          : score()->partCount() - 1;
        score()->TNotationScore::setEventMinWidths(units(m_options.roomRight), false, true, partIndex, m_options.voice);
    }
    if (m_rowLabelRoom > 0)
        score()->systemIndent = units(m_rowLabelRoom);
    const int wanted = units(m_options.bandHeight());
    // Returns true only when the margin really changed, and moves it by the difference from the
    // band added before.
    if (wanted == m_bandAdded)
        return false;
    int &margin = m_bandBelow ? score()->systemMarginBottom : score()->systemMarginTop;
    margin += wanted - m_bandAdded;
    m_bandAdded = wanted;
    return true;
}

QList<QWidget *> TNotation::createEventWidgets(const TNotationEventWidgetOptions &options)
{
    const QList<QList<QWidget *>> grid = createEventWidgetGrid(options);
    return grid.isEmpty() ? QList<QWidget *>() : grid.first();
}

QList<QList<QWidget *>> TNotation::createEventWidgetGrid(const TNotationEventWidgetOptions &options)
{
    removeEventWidgets();
    score()->refresh();
    removeEventWidgets();
    m_options = options;
    m_options.grid.clear();
    // A negative row count is treated as zero rows.
    const int rows = std::max(0, m_options.answerRows);
    for (int r = 0; r < rows; ++r)
        m_options.grid.append(QList<QWidget *>());
    // The band is added to the system margin once: a second creation first takes the earlier band back.
    if (m_bandAdded != 0) {
        int &oldMargin = m_bandBelow ? score()->systemMarginBottom : score()->systemMarginTop;
        oldMargin -= m_bandAdded;
        m_bandAdded = 0;
    }
    // Any position other than 0 puts the band below the systems.
    m_bandBelow = m_options.position != 0;
    int &margin = m_bandBelow ? score()->systemMarginBottom : score()->systemMarginTop;
    const int zoom = std::max(1, score()->zoom());
    // Same rounding up as syncAnswerBand, so a later sync at the same zoom finds nothing to
    // change.
    m_bandAdded = (m_options.bandHeight() * 100 + zoom - 1) / zoom;
    margin += m_bandAdded;
    // Row names need room left of the systems: as wide as the widest name, and a gap.
    m_rowLabelRoom = 0;
    if (!m_options.rowLabels.isEmpty()) {
        QLabel probe(m_canvas);
        probe.ensurePolished();
        int widest = 0;
        for (const QString &text : qAsConst(m_options.rowLabels))
            widest = std::max(widest, probe.fontMetrics().horizontalAdvance(text));
        // The 12-pixel gap is added in pixels, and the total is then rounded up to units for the
        // indent.
        m_rowLabelRoom = widest + 12;
        score()->systemIndent = (m_rowLabelRoom * 100 + zoom - 1) / zoom;
    }

    const int partCount = score()->partCount();
    // With no parts or no rows, the score is still refreshed so that the new margin and indent
    // take effect, and the empty rows are returned.
    if (partCount == 0 || rows == 0) {
        score()->refresh();
        return m_options.grid;
    }
    const int partIndex = m_options.part >= 0 && m_options.part < partCount ? m_options.part : partCount - 1;
    // Makes one widget per row for a column. If a kind makes nothing, that row stays shorter,
    // which is why layoutEventWidgets checks each row's length.
    auto addColumn = [this]() {
        for (QList<QWidget *> &row : m_options.grid)
            if (QWidget *w = createEventWidget(m_canvas, m_options.kind, m_options.height, m_options.width))
                row.append(w);
    };
    // The columns must be made in the same order layoutEventWidgets visits them, because it pairs
    // them up by a running counter. Between events, a voice with n events gets n - 1 columns, so a
    // single event gets none. Otherwise each note or rest that passes the filters gets one. A
    // missing or empty voice gets one column either way.
    for (int s = 0; s < score()->systemCount(); ++s) {
        const TNotationSystem *system = score()->system(s);
        for (int b = 0; b < system->barCount(); ++b) {
            const TNotationBar *bar = system->bar(b);
            if (partIndex >= bar->measureCount())
                continue;
            TNotationVoice *v = optionVoice(bar->measure(partIndex), m_options.voice);
            if (m_options.betweenEvents) {
                if (v && v->eventCount() > 1)
                    for (int e = 0; e + 1 < v->eventCount(); ++e)
                        addColumn();
                else if (!v || v->eventCount() == 0)
                    addColumn();
            } else if (v && v->eventCount() > 0) {
                for (int e = 0; e < v->eventCount(); ++e) {
                    const bool rest = v->event(e)->rest;
                    if ((m_options.notes && !rest) || (m_options.rests && rest))
                        addColumn();
                }
            } else {
                addColumn();
            }
        }
    }
    // Refreshes after the margin and indent changes, so the systems are laid out with the band's
    // room.
    score()->refresh();
    return m_options.grid;
}

void TNotation::placeRowLabels()
{
    const TNotationEventWidgetOptions &o = m_options;
    // One label per answer row in each system, found at index system * rows + row.
    const int wanted = o.rowLabels.isEmpty() ? 0 : score()->systemCount() * o.answerRows;
    while (m_rowLabels.size() > wanted)
        dropWidget(m_rowLabels.takeLast());
    while (m_rowLabels.size() < wanted) {
        auto *label = new QLabel(m_canvas);
        label->setObjectName(QStringLiteral("answerRowLabel"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->show();
        m_rowLabels.append(label);
    }
    const int step = o.height + o.spacing;
    for (int s = 0; s < score()->systemCount() && wanted > 0; ++s) {
        const TNotationSystem *system = score()->system(s);
        // Between the system's left edge and where its staves begin.
        const int left = score()->toPixels(system->position.x) + 2;
        // The label ends 6 pixels before the first bar, and one unit further left when the system
        // line is drawn.
        const int right = score()->toPixels(system->position.x + (system->barCount() ? system->bar(0)->position.x : 0))
                          - score()->toPixels(score()->systemLineDraw ? 1 : 0) - 6;
        // Uses the same vertical start as layoutEventWidgets, so each name lines up with its
        // widget row.
        const int y = o.position != 0 ? score()->systemBottom(s) - o.answerRows * step : score()->systemTop(s) + o.spacing;
        for (int r = 0; r < o.answerRows; ++r) {
            QLabel *label = m_rowLabels.at(s * o.answerRows + r);
            // value() gives an empty text for rows that have no name.
            label->setText(o.rowLabels.value(r));
            label->setGeometry(left, y + r * step, std::max(0, right - left), o.height);
        }
    }
}

void TNotation::layoutEventWidgets()
{
    const TNotationEventWidgetOptions &o = m_options;
    // Nothing is placed while the grid does not have exactly one list per answer row, for example
    // before any grid was made.
    if (o.grid.isEmpty() || o.grid.size() != o.answerRows)
        return;
    placeRowLabels();
    const int partCount = score()->partCount();
    if (partCount == 0)
        return;
    const int partIndex = o.part >= 0 && o.part < partCount ? o.part : partCount - 1;
    const int step = o.height + o.spacing;
    // k is the column shared by all rows; it advances once per place() call, in the same order
    // createEventWidgetGrid made the columns.
    int k = 0;
    // Positions are worked out in layout units and moved in pixels: the widgets are children of the canvas,
    // which paints the score at the zoom, so x is scaled like the y that systemTop and systemBottom give
    // (unscaled, a widget would drift off its event at any zoom but 100).
    auto place = [&](int xUnits, int y) {
        const int x = score()->toPixels(xUnits);
        for (int r = 0; r < o.grid.size(); ++r)
            if (k < o.grid.at(r).size())
                o.grid.at(r).at(k)->move(x, y + r * step);
        ++k;
    };
    for (int s = 0; s < score()->systemCount(); ++s) {
        const int y = o.position != 0 ? score()->systemBottom(s) - o.answerRows * step
                                      : score()->systemTop(s) + o.spacing;
        const TNotationSystem *system = score()->system(s);
        const int systemX = system->position.x;
        for (int b = 0; b < system->barCount(); ++b) {
            const TNotationBar *bar = system->bar(b);
            if (partIndex >= bar->measureCount())
                continue;
            const TNotationMeasure *m = bar->measure(partIndex);
            TNotationVoice *v = optionVoice(bar->measure(partIndex), o.voice);
            const int barX = systemX + bar->position.x;
            auto eventX = [&](const TNotationEvent *e) {
                const int divisionX = e->division ? e->division->position.x : 0;
                return barX + divisionX + e->position.x;
            };
            // Half the widget width in units, so the widget can be centred on a point given in
            // units.
            const int halfWidth = score()->toUnits(o.width) / 2;
            // Between events the widget is centred on the gap. For example, a right edge at 100
            // and a left edge at 140 give 120 minus half the width.
            if (o.betweenEvents && v && v->eventCount() > 1) {
                for (int e = 0; e + 1 < v->eventCount(); ++e) {
                    const TNotationEvent *a = v->event(e);
                    const TNotationEvent *c = v->event(e + 1);
                    const int right = eventX(a) + a->bounds.right;
                    const int left = eventX(c) + c->bounds.left;
                    place((right + left) / 2 - halfWidth, y);
                }
            } else if (!o.betweenEvents && v && v->eventCount() > 0) {
                for (int e = 0; e < v->eventCount(); ++e) {
                    const TNotationEvent *ev = v->event(e);
                    if ((o.notes && !ev->rest) || (o.rests && ev->rest))
                        place(eventX(ev) - ev->bounds.width() / 2, y);
                }
            } else if (!v || v->eventCount() == 0) {
                const int centre = m->position.x + (m->bounds.left + m->bounds.right) / 2;
                place(barX + centre - halfWidth, y);
            }
        }
    }
}

// ---- bar-chord widgets --------------------------------------------------------------------------------

void TNotation::makeBarChordWidget(TNotationBarChord *chord)
{
    // Makes an editor only for a chord that has none yet; kind 3 is used for jazz chords too, only
    // taller.
    if (!chord || !chord->lacksEditor())
        return;
    IBarChordWidgetFactory *factory = notation::barChordWidgetFactory();
    if (!factory || !m_canvas)
        return;
    QWidget *w = createEventWidget(m_canvas, 3, chord->isJazz ? 30 : 32, 20);
    if (!w)
        return;
    // Mouse events pass through the frame to the canvas underneath.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto *frame = qobject_cast<QFrame *>(w))
        frame->setFrameShape(QFrame::NoFrame);
    // Only chords marked as not correct are highlighted.
    if (!chord->isCorrect)
        factory->setHighlighted(w);
    factory->setRenderOption(w, false);
    w->style()->unpolish(w);
    chord->setEditor(w);
}

void TNotation::removeBarChordWidgets()
{
    for (int b = 0; b < score()->barCount(); ++b) {
        TNotationBar *bar = score()->barAt(b);
        for (int k = 0; k < bar->chordCount(); ++k) {
            TNotationBarChord *c = bar->chord(k);
            if (auto *w = qobject_cast<QWidget *>(c->editor.data()))
                dropWidget(w);
            c->editor = nullptr;
        }
    }
}

void TNotation::placeBarChordWidgets()
{
    // Jazz rows stack down from the system top at 32 pixels each. Figured rows fill a band that
    // ends at the system bottom, 34 pixels each; for example, two figured rows start 68 - 2 = 66
    // pixels above the bottom.
    const int jazzRows = score()->jazzRowCount();
    const int figuredRows = score()->figuredRowCount();
    if ((jazzRows == 0 && figuredRows == 0) || score()->systemCount() == 0)
        return;
    for (int s = 0; s < score()->systemCount(); ++s) {
        const int top = score()->systemTop(s) + 1;
        const int figuredBand = score()->systemBottom(s) - figuredRows * 34 + 2;
        const TNotationSystem *system = score()->system(s);
        // The row button strips sit only by the first system, at the start of its first bar,
        // centred in a 30- or 32-pixel row.
        if (s == 0) {
            const int x = score()->toPixels(system->position.x + (system->barCount() ? system->bar(0)->position.x : 0));
            if (m_jazzRowButtons)
                m_jazzRowButtons->move(x, top + (30 - m_jazzRowButtons->height()) / 2);
            if (m_figuredRowButtons)
                m_figuredRowButtons->move(x, figuredBand + (32 - m_figuredRowButtons->height()) / 2);
        }
        for (int b = 0; b < system->barCount(); ++b) {
            const TNotationBar *bar = system->bar(b);
            for (int k = 0; k < bar->chordCount(); ++k) {
                const TNotationBarChord *c = bar->chord(k);
                auto *w = qobject_cast<QWidget *>(c->editor.data());
                if (!w)
                    continue;
                int ordinal = 0;
                // The chord is placed over the event column found at its bar offset; a chord with
                // no column there is left where it is.
                const TNotationDivision *d = bar->eventColumnAt(c->barOffset, ordinal);
                if (!d)
                    continue;
                // The widget is centred horizontally on the column.
                const int x = score()->toPixels(system->position.x + bar->position.x + d->position.x) - w->width() / 2;
                const int y = c->isJazz ? c->row * 32 + top : c->row * 34 + figuredBand;
                w->move(x, y);
            }
        }
    }
}

void TNotation::BarChordsViewToggled(int aboveBelow, bool checked)
{
    // 0 means the jazz chords and any other value the figured chords; chords without an editor are
    // skipped.
    const bool jazz = aboveBelow == 0;
    bool first = true;
    for (int b = 0; b < score()->barCount(); ++b) {
        TNotationBar *bar = score()->barAt(b);
        for (int k = 0; k < bar->chordCount(); ++k) {
            TNotationBarChord *c = bar->chord(k);
            if (c->isJazz != jazz || c->lacksEditor())
                continue;
            // When the score keeps its first chord of this kind, that first chord stays enabled
            // whatever the toggle says; the others follow it.
            if (first && score()->keepsFirstChord() && score()->keepsFirstJazz() == jazz)
                c->setEditorEnabled(true);
            else
                c->setEditorEnabled(checked);
            first = false;
        }
    }
}

void TNotation::stickyShowBarChordRows(bool jazzShown, bool figuredShown, bool keepOne, bool keepJazz)
{
    score()->setBarChordKeepFlags(keepOne, keepJazz);
    if (m_jazzRowButtons)
        m_jazzRowButtons->setViewChecked(jazzShown);
    else
        BarChordsViewToggled(0, false);
    if (m_figuredRowButtons)
        m_figuredRowButtons->setViewChecked(figuredShown);
    else
        BarChordsViewToggled(1, false);
}

void TNotation::createBarChordButtons(bool singleKind, bool figured, bool enabled)
{
    if (score()->partCount() == 0)
        return;
    auto makeStrip = [this, enabled](int id) {
        auto *strip = new TPartLabelButtons(m_canvas);
        strip->id = id;
        strip->configure(false, true, false, false, enabled);
        strip->show();
        connect(strip, &TPartLabelButtons::viewToggled, this, &TNotation::BarChordsViewToggled);
        return strip;
    };
    // With singleKind set, figured picks figured strips only and its absence picks jazz strips
    // only; otherwise both kinds are made. Each strip is made only when its rows exist, and an old
    // strip is deleted at once.
    if (!(singleKind && figured) && score()->jazzRowCount() > 0) {
        delete m_jazzRowButtons.data();
        m_jazzRowButtons = makeStrip(0);
    }
    if ((!singleKind || figured) && score()->figuredRowCount() > 0) {
        delete m_figuredRowButtons.data();
        m_figuredRowButtons = makeStrip(1);
    }
    placeBarChordWidgets();
}

// ---- part buttons ------------------------------------------------------------------------------------

TPartLabelButtons *TNotation::partButtons(int partIndex) const
{
    const TNotationPart *p = score()->partOrNull(partIndex);
    return p ? qobject_cast<TPartLabelButtons *>(p->partWidget.data()) : nullptr;
}

void TNotation::createPartButtons(bool play, bool view, bool edit, bool percussion, bool connectButtons,
                                  bool highlight, bool assess)
{
    for (int i = 0; i < score()->partCount(); ++i) {
        TNotationPart *p = score()->part(i);
        // An old strip is deleted later, after the new one has taken its place on the part.
        if (QObject *old = p->partWidget)
            old->deleteLater();
        auto *strip = new TPartLabelButtons(m_canvas);
        p->partWidget = strip;
        strip->id = i;
        strip->configure(play, view, edit, percussion, connectButtons);
        strip->show();
        if (assess)
            strip->makeAssessButton();
        if (highlight)
            strip->makeHighlightButton();
        if (!connectButtons)
            continue;
        // When view buttons exist, they drive PartButtonToggled instead of the play buttons.
        if (play && !view)
            connect(strip, &TPartLabelButtons::playToggled, this, &TNotation::PartButtonToggled);
        else if (view)
            connect(strip, &TPartLabelButtons::viewToggled, this, &TNotation::PartButtonToggled);
        if (edit || highlight)
            connect(strip, &TPartLabelButtons::editToggled, this, &TNotation::PartEditButtonToggled);
        if (percussion)
            connect(strip, &TPartLabelButtons::percussionToggled, this, &TNotation::PartPercussionToggled);
    }
    score()->refresh();
}

QVector<int> TNotation::partIndexesWhere(bool (TPartLabelButtons::*checked)() const) const
{
    QVector<int> out;
    for (int i = 0; i < score()->partCount(); ++i)
        if (TPartLabelButtons *s = partButtons(i); s && (s->*checked)())
            out << i;
    return out;
}

QVector<int> TNotation::playedPartIndexes() const
{
    return partIndexesWhere(&TPartLabelButtons::isPlayChecked);
}

QVector<int> TNotation::shownPartIndexes() const
{
    return partIndexesWhere(&TPartLabelButtons::isViewChecked);
}

QVector<int> TNotation::editPartIndexes() const
{
    return partIndexesWhere(&TPartLabelButtons::isEditChecked);
}

QVector<int> TNotation::percussionPartIndexes() const
{
    return partIndexesWhere(&TPartLabelButtons::isPercussionChecked);
}

void TNotation::setStemDirectionOfEditableParts(int voiceSlot, int direction)
{
    for (int i = 0; i < score()->partCount(); ++i)
        if (score()->part(i)->editable)
            score()->part(i)->setVoiceStemDirection(voiceSlot, direction);
}

TNotationSelection TNotation::selection() const
{
    TNotationSelection s;
    // Part 0's strip decides which kinds of part lists are reported; without it only the bar
    // ranges below are filled.
    if (TPartLabelButtons *first = partButtons(0)) {
        s.hasPlayedParts = first->isPlayShown();
        s.hasVisibleParts = first->isViewShown();
        s.hasEditableParts = first->isEditShown();
        s.hasPercussionParts = first->isPercussionShown();
        if (s.hasPlayedParts)
            s.playedParts = playedPartIndexes();
        if (s.hasVisibleParts)
            s.visibleParts = shownPartIndexes();
        if (s.hasEditableParts)
            s.editableParts = editPartIndexes();
        if (s.hasPercussionParts)
            s.percussionParts = percussionPartIndexes();
        if (m_jazzRowButtons)
            s.showJazzChords = m_jazzRowButtons->isViewChecked();
        if (m_figuredRowButtons)
            s.showFiguredChords = m_figuredRowButtons->isViewChecked();
    }
    const int style = score()->rhythmDisplayStyle;
    for (int i = 0; i < score()->partCount(); ++i) {
        const TNotationPart *p = score()->part(i);
        // Bar ranges come only from editable parts.
        if (!p->editable)
            continue;
        int runStart = -1;
        auto endRun = [&](int last) {
            if (runStart >= 0)
                s.addBarRange(i, runStart, last);
            runStart = -1;
        };
        for (int b = 0; b < p->measureCount(); ++b) {
            const TNotationMeasure *m = p->measureAt(b);
            const bool marked = m->isSelected();
            // In styles 2 and 3, runs of fully marked measures become bar ranges, and a partly
            // selected measure ends the run and adds its own ranges. For example, measures 0 and 1
            // fully marked, 2 partly and 3 fully give the ranges 0–1, the parts of 2, and 3–3.
            if (style == 2 || style == 3) {
                if (marked && !m->hasPartialSelection()) {
                    if (runStart < 0)
                        runStart = b;
                } else {
                    endRun(b - 1);
                    if (m->hasPartialSelection())
                        m->addSelectionRanges(s, i, b, style);
                }
            } else if (style == 1) {
                if (!marked) {
                    if (runStart < 0)
                        runStart = b;
                } else {
                    endRun(b - 1);
                    if (m->hasPartialSelection())
                        m->addSelectionRanges(s, i, b, style);
                }
            }
        }
        // Closes a run still open at the last measure.
        endRun(p->measureCount() - 1);
    }
    return s;
}

// ---- tap summary -------------------------------------------------------------------------------------

void TNotation::setTapSummaryLabel(QLabel *label, const TTapCounts &counts)
{
    m_tapLabel = label;
    // The counts are stored even without a label, so the summary items stay available.
    score()->tapCounts = counts;
    if (!label)
        return;
    label->setText(QStringLiteral(" "));
    label->show();
    label->installEventFilter(this);
    // Two ascents of height leave room for the text line and the markers drawn below it.
    label->setMinimumHeight(2 * label->fontMetrics().ascent());
    label->updateGeometry();
}

QList<QPair<int, QString>> TNotation::tapSummaryItems() const
{
    QList<QPair<int, QString>> items;
    const TTapCounts &counts = score()->tapCounts;
    const int order[] = {TTapEnums::Tap_OnTime, TTapEnums::Tap_WrongSide, TTapEnums::Tap_Early,
                         TTapEnums::Tap_Late,   TTapEnums::Tap_Extra,     TTapEnums::Tap_Missed};
    for (int result : order) {
        // Results are listed in a fixed order; a result beyond the count list counts as 0, and
        // zero counts are left out.
        const int count = result < counts.counts.size() ? counts.counts.at(result) : 0;
        if (count >= 1)
            items.append({result, QStringLiteral("%1: %2 ")
                                      .arg(TTapItem::resultName(result, counts.alternativeNames))
                                      .arg(count)});
    }
    return items;
}

void TNotation::paintTapSummary()
{
    QLabel *label = m_tapLabel;
    if (!label)
        return;
    QPainter painter(label);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // Measured with the font the painter draws in: a widget font with nothing set explicitly resolves
    // to the label's own font, so metrics of the widget's font would place the markers over the digits.
    const QFontMetrics fm = painter.fontMetrics();
    // The text rectangle of a single "." gives where the label would start one line of text, which
    // becomes the origin of the drawing.
    const QRect r = label->style()->itemTextRect(fm, label->contentsRect(), int(label->alignment()),
                                                 label->isEnabled(), QStringLiteral("."));
    const int y = fm.ascent() + r.top();
    int x = 0;
    bool firstItem = true;
    for (const auto &entry : tapSummaryItems()) {
        const int result = entry.first;
        const QString &text = entry.second;
        // Each item after the first starts 20 pixels after the previous marker.
        x = firstItem ? r.left() : x + 20;
        firstItem = false;
        painter.setPen(label->palette().color(QPalette::WindowText));
        painter.drawText(x, y, text);
        // The marker is centred 5 pixels after the text.
        x += fm.horizontalAdvance(text) + 5;
        TTapItem item;
        item.result = TTapEnums::TTapResult(result);
        const QColor colour = item.color();
        // A missed tap gets a vertical bar 3 pixels wide and 11 high, set 3 pixels higher. Every
        // other result gets a filled triangle 10 wide and 11 high, pointing up.
        if (result == TTapEnums::Tap_Missed) {
            const int t = y - fm.ascent() + 8 - 3;
            painter.setPen(QPen(colour, 3));
            painter.drawLine(x, t, x, t + 11);
        } else {
            const int t = y - fm.ascent() + 8;
            QPolygon triangle;
            triangle << QPoint(x - 5, t + 11) << QPoint(x + 5, t + 11) << QPoint(x, t);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPolygon(triangle);
        }
        x += 5;
    }
    // The minimum width grows to the end of the last marker, so no item is clipped.
    label->setMinimumWidth(x);
}
