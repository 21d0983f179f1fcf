/*
 * Shows one score document in a scroll area by subclassing the score as a private Document whose
 * overrides send repaints, layout results, mouse, prompt, chord and part-state hooks back to the
 * widget. The widget filters its canvas and viewport events: mouse moves and releases become
 * document hover and click calls with rounded canvas coordinates, keys go first to an attached
 * note palette, and paints draw only the scrolled-into-view part of the score. The two sides share
 * flags that stop re-entry: m_forwardingDuration for prompt durations, m_declinedKey for keys the
 * palette already refused, and m_inResize for layouts run from a resize. The Document is built
 * before setCanvasWidget runs in the constructor, so its overrides check m_canvas for null.
 */
#include "notationview/notationwidget.h"

#include "notation/barchordwidgets.h"
#include "notation/notationbar.h"
#include "notation/notationcanvas.h"
#include "notation/notationdivision.h"
#include "notation/notationvoice.h"
#include "notationview/partlabelbuttons.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "ui/progressform.h"
#include "uiwidgets/tlabelwidget.h"

#include <QApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include <algorithm>
#include <cmath>

// The document of the widget: its view hooks reach the widget.
class TNotation::Document : public TNotationScore
{
public:
    // Friend access lets every override read and change the widget's private state through this
    // pointer.
    explicit Document(TNotation *view) : TNotationScore(view), m_view(view) {}

    // Does nothing until a canvas exists; otherwise it only schedules an asynchronous update of
    // the canvas.
    void repaint() override
    {
        if (m_view->m_canvas)
            m_view->m_canvas->update();
    }

    double deviceScale() const override
    {
        // Prefers the ratio of the window's native handle, which is null until the window has one,
        // and then falls back to the application-wide ratio.
        if (const QWindow *w = m_view->window() ? m_view->window()->windowHandle() : nullptr)
            return w->devicePixelRatio();
        return qApp->devicePixelRatio();
    }

    // Lets the answer-widget band be rescaled into the system margin before each layout pass; the
    // widget returns true when the margin changed.
    bool beforeLayoutPass() override { return m_view->syncAnswerBand(); }

    void layout(int &heightOut, int &widthOut) override
    {
        // The viewport size is passed in before the base layout so the systems are fitted to the
        // visible area.
        setViewportSize(m_view->viewport()->width(), m_view->viewport()->height());
        TNotationScore::layout(heightOut, widthOut);
        if (m_view->m_canvas)
            m_view->m_canvas->setFixedSize(std::max(1, widthOut), std::max(1, heightOut));
        // Alignment matters only when the score is shorter than the viewport; vpTop and vpBottom
        // map directly, and any other value centres vertically.
        if (heightOut < m_view->viewport()->height()) {
            const Qt::Alignment vertical = systemsVAlign == vpTop      ? Qt::AlignTop
                                           : systemsVAlign == vpBottom ? Qt::AlignBottom
                                                                       : Qt::AlignVCenter;
            m_view->setAlignment(Qt::AlignLeft | vertical);
        }
        // Skipped while resizeEvent is running, so a resize does not ask for a new geometry from
        // inside itself.
        if (!m_view->m_inResize && minimumSizeFromContents())
            m_view->updateGeometry();
        // Answer widgets follow the laid-out events, so they are placed again after every layout.
        m_view->layoutEventWidgets();
    }

    void resetHit(int x, int y) override
    {
        TNotationScore::resetHit(x, y);
        const TNotationEventWidgetOptions &o = m_view->m_options;
        // The gap is the band height, negative when the band is below (position not 0). With
        // spacing 2, height 20 and one row, bandHeight is 2 + 22 = 24, giving -24 below and 24
        // above.
        if (!o.grid.isEmpty())
            hit().partGap = o.position != 0 ? -o.bandHeight() : o.bandHeight();
    }

    void mouseMoved(int x, int y) override
    {
        // A disabled widget ignores hover.
        if (m_view->isEnabled())
            TNotationScore::mouseMoved(x, y);
    }

    void mouseClicked() override
    {
        if (!m_view->isEnabled())
            return;
        TNotationScore::mouseClicked();
        // Emitted after the base has handled the click, so receivers see the updated state.
        emit m_view->Clicked();
    }

    void updatePrompt() override
    {
        TNotationScore::updatePrompt();
        INotePalette *palette = m_view->notePalette();
        // The palette's voice buttons change only when the prompt follows durations and the hit
        // part has at least one palette flag set.
        if (promptFollowsDurations && palette && hit().part
            && (hit().part->paletteFirstButton || hit().part->paletteSecondButton))
            palette->enableVoices(hit().part->paletteFirstButton, hit().part->paletteSecondButton);
    }

    void setPromptDuration(int noteValue, int dots) override
    {
        INotePalette *palette = m_view->notePalette();
        // With a palette, the duration goes to the palette instead of the prompt. A nested call
        // made while forwarding is under way falls through to the base instead of going back into
        // the palette.
        if (palette && !m_view->m_forwardingDuration) {
            m_view->m_forwardingDuration = true;
            palette->selectDurationAndDots(noteValue, dots);
            m_view->m_forwardingDuration = false;
            return;
        }
        TNotationScore::setPromptDuration(noteValue, dots);
    }

    void notesEntered() override
    {
        // The palette's tie and tuplet buttons are cleared without reporting, so the prompt's tie
        // and tuplet are reset here and the selection refreshed only when either was set.
        if (INotePalette *palette = m_view->notePalette())
            palette->clearTieAndTuplet();
        if (prompt()->hasTuplet() || prompt()->tied) {
            prompt()->setTuplet(0, 0);
            prompt()->tied = false;
            refreshSelection();
        }
    }

    // Each chord selection or edit emits BarChordSelected with the hit bar index, and only when a
    // chord was found.
    TNotationBarChord *selectFiguredChord() override { return announce(TNotationScore::selectFiguredChord()); }
    TNotationBarChord *selectJazzChord() override { return announce(TNotationScore::selectJazzChord()); }
    TNotationBarChord *editFiguredChord() override { return announce(TNotationScore::editFiguredChord()); }
    TNotationBarChord *editJazzChord() override { return announce(TNotationScore::editJazzChord()); }

    void setMouseMode(int mode, bool clearHighlights) override
    {
        TNotationScore::setMouseMode(mode, clearHighlights);
        // The indicator is made on the first switch to select-to-play and then follows the
        // remembered wish; in any other mode it is hidden.
        if (mode == mmSelectToPlay) {
            m_view->createPlayIndicator();
            m_view->setPlayIndicatorVisible(m_view->m_playIndicatorWanted);
        } else if (m_view->m_playIndicator) {
            m_view->m_playIndicator->hide();
        }
    }

    void reset() override
    {
        TNotationScore::reset();
        // The settings, the system margins with them, are back to their defaults: the answer widgets'
        // band is no longer in them, and the next widgets add theirs afresh.
        m_view->m_bandAdded = 0;
        // Only the guarded pointer is dropped; the label widget itself is left alone.
        m_view->m_tapLabel = nullptr;
        // The reset settings bring back the default wish to show the indicator.
        m_view->setPlayIndicatorVisible(true);
    }

    void clear() override
    {
        TNotationScore::clear();
        // Clearing also drops the answer widgets and returns both scroll bars to the origin.
        m_view->removeEventWidgets();
        m_view->horizontalScrollBar()->setValue(0);
        m_view->verticalScrollBar()->setValue(0);
    }

    void setMargin(int value) override
    {
        // Viewport margins are kept equal to the score margin on all four sides.
        m_view->setViewportMargins(value, value, value, value);
        TNotationScore::setMargin(value);
    }

    QString loadMusicXml(QIODevice *device, const TKey &key) override
    {
        // A progress task is shown only for large inputs (over 512000 bytes here, 102400 for
        // compressed data) and lasts until the load returns; a null device shows none.
        TLongRunningTask task(device && device->size() > 512000, m_view, TNotation::tr("Loading file"));
        return TNotationScore::loadMusicXml(device, key);
    }

    QString loadCompressedMusicXml(QIODevice *device, const TKey &key) override
    {
        TLongRunningTask task(device && device->size() > 102400, m_view, TNotation::tr("Loading file"));
        return TNotationScore::loadCompressedMusicXml(device, key);
    }

    void scrollTo(int x, int y) override
    {
        QScrollBar *h = m_view->horizontalScrollBar();
        QScrollBar *v = m_view->verticalScrollBar();
        // Returns early when already there, so no needless repaint happens.
        if (h->value() == x && v->value() == y)
            return;
        v->setValue(y);
        h->setValue(x);
        // Every child widget is repainted so overlays drawn over the score match the new offset.
        for (QWidget *w : m_view->findChildren<QWidget *>())
            w->update();
    }

    void setEventMinWidths(int width, bool left, bool right, int partIndex, int voiceIndex) override
    {
        TNotationScore::setEventMinWidths(width, left, right, partIndex, voiceIndex);
        // Every answer widget in every row gets the same minimum width and is resized to it,
        // keeping its height, whatever part or voice was given.
        for (const QList<QWidget *> &row : m_view->m_options.grid)
            for (QWidget *w : row) {
                w->setMinimumWidth(width);
                w->resize(width, w->height());
            }
    }

    void barChordCreated(TNotationBarChord *chord) override { m_view->makeBarChordWidget(chord); }

    void barChordsChanged() override
    {
        // A chord without an editor gets one, and its text is set again after the widget exists.
        for (int b = 0; b < barCount(); ++b) {
            TNotationBar *bar = barAt(b);
            for (int k = 0; k < bar->chordCount(); ++k) {
                TNotationBarChord *c = bar->chord(k);
                if (c->lacksEditor()) {
                    m_view->makeBarChordWidget(c);
                    c->setText(c->text);
                }
            }
        }
    }

    // Chord widgets are positioned after every layout.
    void laidOut() override { m_view->placeBarChordWidgets(); }

    void showBarChordRows(bool jazzShown, bool figuredShown, bool keepOne, bool keepJazz) override
    {
        // In sticky select mode, the row state is shown through the widget's buttons instead of
        // the base behaviour.
        if (mouseMode() != mmSelectSticky) {
            TNotationScore::showBarChordRows(jazzShown, figuredShown, keepOne, keepJazz);
            return;
        }
        m_view->stickyShowBarChordRows(jazzShown, figuredShown, keepOne, keepJazz);
    }

    bool setEditableParts(const QVector<int> &indexes, bool apply) override
    {
        if (mouseMode() != mmSelectSticky)
            return TNotationScore::setEditableParts(indexes, apply);
        // In sticky mode, parts without a button strip are skipped entirely, and their editable
        // flag is not written either.
        for (int i = 0; i < partCount(); ++i) {
            auto *strip = m_view->partButtons(i);
            if (!strip)
                continue;
            const bool listed = indexes.contains(i);
            strip->setEditChecked(listed);
            // The editable flags change only when apply is set; otherwise only the buttons show
            // the list.
            if (apply)
                part(i)->editable = listed;
        }
        // Sticky mode always reports success.
        return true;
    }

    void setPercussionParts(const QVector<int> &indexes) override
    {
        if (mouseMode() != mmSelectSticky) {
            TNotationScore::setPercussionParts(indexes);
            return;
        }
        for (int i = 0; i < partCount(); ++i) {
            auto *strip = m_view->partButtons(i);
            if (!strip)
                continue;
            const bool listed = indexes.contains(i);
            strip->setPercussionChecked(listed);
            // Listed parts are made percussion; unlisted parts are only unchecked and are not
            // changed back.
            if (listed)
                part(i)->makePercussion();
        }
    }

    void setPlayedParts(const QVector<int> &indexes) override
    {
        if (mouseMode() != mmSelectSticky) {
            TNotationScore::setPlayedParts(indexes);
            return;
        }
        // Only the play buttons change; the score's played parts stay as they are.
        for (int i = 0; i < partCount(); ++i)
            if (auto *strip = m_view->partButtons(i))
                strip->setPlayChecked(indexes.contains(i));
    }

    void hiddenParts(const QVector<int> &shown, QVector<int> &out) const override
    {
        if (mouseMode() != mmSelectSticky) {
            TNotationScore::hiddenParts(shown, out);
            return;
        }
        // In sticky mode, out is left untouched and only the view buttons show the shown list.
        for (int i = 0; i < partCount(); ++i)
            if (auto *strip = m_view->partButtons(i))
                strip->setViewChecked(shown.contains(i));
    }

    // Chord widgets are children of the canvas, so they scroll with the score.
    QWidget *chordWidgetParent() const override { return m_view->m_canvas; }

private:
    TNotationBarChord *announce(TNotationBarChord *chord)
    {
        // Passes the chord through unchanged, emitting only for a non-null chord.
        if (chord)
            emit m_view->BarChordSelected(hit().barIndex, chord);
        return chord;
    }

    TNotation *m_view;
};

// ---- construction ---------------------------------------------------------------------------------------

TNotation::TNotation(QWidget *parent) : QScrollArea(parent), m_document(new Document(this))
{
    // Vertical centring holds until a layout finds the score shorter than the viewport and applies
    // the score's own alignment.
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackgroundRole(QPalette::Base);
    // The viewport margins start from the document's default margin; setMargin keeps them in step
    // later.
    const int m = m_document->margin;
    setViewportMargins(m, m, m, m);
    // A 10×10 fixed placeholder; the first layout gives it the score's pixel size.
    auto *canvas = new QWidget(this);
    canvas->setGeometry(0, 0, 10, 10);
    canvas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCanvasWidget(canvas);
    // Only the vertical scroll bar gets the fusion style, which is parented to it so it is deleted
    // with it.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("fusion"))) {
        fusion->setParent(verticalScrollBar());
        verticalScrollBar()->setStyle(fusion);
    }
}

TNotation::~TNotation()
{
    // Answer widgets go before the document, and the pointer is then nulled so minimumSizeHint,
    // which checks it, sees no content.
    removeEventWidgets();
    delete m_document;
    m_document = nullptr;
}

TNotationScore *TNotation::score() const
{
    return m_document;
}

void TNotation::clear()
{
    m_document->clear();
    // The emptied score is laid out and repainted at once.
    refresh();
}

void TNotation::refresh()
{
    m_document->refresh();
}

void TNotation::setMouseMode(int mode, bool clearHighlights)
{
    m_document->setMouseMode(mode, clearHighlights);
}

int TNotation::zoom() const
{
    return m_document->zoom();
}

void TNotation::setZoom(int value)
{
    m_document->setZoom(value);
}

void TNotation::setCanvasWidget(QWidget *widget)
{
    // Chord widgets belong to the old canvas, so they are removed before it is replaced.
    removeBarChordWidgets();
    m_canvas = widget;
    // Strong focus lets the canvas receive keys, and mouse tracking makes moves without a button
    // reach the filter as hover.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    // The viewport is also filtered so the play indicator can follow its resizes.
    viewport()->installEventFilter(this);
    setWidget(widget);
    m_document->refresh();
    m_document->updateBarChordTexts();
    // After relayout, chords lacking an editor get widgets on the new canvas.
    m_document->barChordsChanged();
}

// ---- sizes ------------------------------------------------------------------------------------------------

QSize TNotation::sizeHint() const
{
    // Kept small; minimumSizeHint carries the content-derived size.
    return QSize(20, 20);
}

QSize TNotation::minimumSizeHint() const
{
    QSize size = QScrollArea::minimumSizeHint();
    // Falls back to the scroll area's minimum when there is no document, the score is not sized
    // from its contents, or it has no systems.
    if (!m_document || !m_document->minimumSizeFromContents() || m_document->systemCount() == 0)
        return size;
    size.setHeight(requiredHeight(!horizontalScrollBar()->isHidden()));
    // With jMulti justification only the height follows the contents.
    if (m_document->justified != TNotationScore::jMulti)
        size.setWidth(requiredWidth(!verticalScrollBar()->isHidden()));
    return size;
}

int TNotation::requiredHeight(bool withScrollBar) const
{
    // Scroll bar extent is added only when asked, and 10 pixels more on high-density screens. For
    // example, 300 px of score with a 1 px frame gives 302, plus the extent, plus 10 when the
    // scale exceeds 1.0.
    int h = m_document->pixelHeight() + 2 * frameWidth();
    if (withScrollBar && horizontalScrollBar())
        h += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar());
    if (m_document->deviceScale() > 1.0)
        h += 10;
    return h;
}

int TNotation::requiredWidth(bool withScrollBar) const
{
    int w = m_document->pixelWidth() + 2 * frameWidth();
    if (withScrollBar && verticalScrollBar())
        w += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (m_document->deviceScale() > 1.0)
        w += 10;
    return w;
}

void TNotation::resizeEvent(QResizeEvent *event)
{
    // Marks the nested layout so it skips updateGeometry.
    m_inResize = true;
    m_document->refresh();
    QScrollArea::resizeEvent(event);
    m_inResize = false;
}

// ---- events -------------------------------------------------------------------------------------------

bool TNotation::routeKeyToPalette(QKeyEvent *event)
{
    INotePalette *palette = notePalette();
    // The palette is asked only while the widget is enabled and the palette is attached and
    // visible.
    if (!isEnabled() || !palette || palette->paletteWidget()->isHidden())
        return false;
    if (!palette->handleKey(event))
        return false;
    event->accept();
    return true;
}

bool TNotation::event(QEvent *e)
{
    // A key the palette declined on the canvas comes up here again: it is not offered twice.
    if (e->type() == QEvent::KeyPress) {
        // Compares event pointers and clears the record on every key press, so only the very event
        // declined on the canvas skips the palette.
        const bool declined = e == m_declinedKey;
        m_declinedKey = nullptr;
        if (!declined && routeKeyToPalette(static_cast<QKeyEvent *>(e)))
            return true;
    }
    // Fills the frame area behind the viewport with the background role's brush unless the widget
    // opts out of a system background.
    if (e->type() == QEvent::Paint && !testAttribute(Qt::WA_NoSystemBackground)) {
        QPainter painter(this);
        painter.fillRect(contentsRect(), palette().brush(backgroundRole()));
    }
    return QScrollArea::event(e);
}

bool TNotation::eventFilter(QObject *watched, QEvent *e)
{
    if (m_canvas && watched == m_canvas) {
        switch (e->type()) {
        case QEvent::MouseButtonRelease: {
            const QPointF p = static_cast<QMouseEvent *>(e)->localPos();
            // Releases, not presses, count as clicks; the event is consumed.
            m_document->clickAt(qRound(p.x()), qRound(p.y()));
            return true;
        }
        case QEvent::MouseMove: {
            const QPointF p = static_cast<QMouseEvent *>(e)->localPos();
            m_document->mouseMoved(qRound(p.x()), qRound(p.y()));
            return true;
        }
        case QEvent::KeyPress:
            if (routeKeyToPalette(static_cast<QKeyEvent *>(e)))
                return true;
            // Recorded so that event() does not offer this key to the palette again when it
            // propagates up.
            m_declinedKey = e;
            break;
        case QEvent::Leave:
            // Leaving the canvas clears the hover selection.
            m_document->clearSelection();
            return true;
        case QEvent::Paint: {
            QPainter painter(m_canvas);
            // The dirty rectangle is whitened before the visible part of the score is drawn over
            // it.
            painter.fillRect(static_cast<QPaintEvent *>(e)->rect(), Qt::white);
            TCanvasQt canvas(&painter);
            paintScore(&canvas);
            return true;
        }
        default:
            break;
        }
    } else if (watched == viewport() && e->type() == QEvent::Resize) {
        // Keeps the indicator at the viewport's right edge when the viewport is resized.
        if (m_playIndicator && m_playIndicatorWanted)
            placePlayIndicator();
    }
    const bool result = QScrollArea::eventFilter(watched, e);
    if (m_tapLabel && watched == m_tapLabel.data() && e->type() == QEvent::Paint) {
        // The label paints its own text first.
        m_tapLabel->removeEventFilter(this);
        QCoreApplication::sendEvent(m_tapLabel, e);
        m_tapLabel->installEventFilter(this);
        paintTapSummary();
        return true;
    }
    return result;
}

void TNotation::paintScore(TCanvas *canvas)
{
    // Scroll offsets and viewport size are turned from pixels into score units, so only the
    // visible window is painted.
    const int left = m_document->toUnits(horizontalScrollBar()->value());
    const int width = m_document->toUnits(viewport()->width());
    const int top = m_document->toUnits(verticalScrollBar()->value());
    const int height = m_document->toUnits(viewport()->height());
    m_document->paint(canvas, top, top + height, left, left + width);
}

// ---- modification, palette, play indicator -----------------------------------------------------------

void TNotation::setModified(bool on)
{
    // ModifiedChanged is emitted only on a real change.
    if (m_document->isModified() == on)
        return;
    m_document->setModified(on);
    emit ModifiedChanged(on);
}

INotePalette *TNotation::notePalette() const
{
    // The guarded widget pointer turns null when the palette widget is destroyed, which hides the
    // stale interface pointer.
    return m_paletteWidget ? m_palette : nullptr;
}

void TNotation::setNotePalette(INotePalette *palette)
{
    QWidget *widget = palette ? palette->paletteWidget() : nullptr;
    // The same widget as before means nothing to do.
    if (widget == m_paletteWidget.data() && (widget || !m_paletteWidget))
        return;
    // String-based signatures, so the palette widget needs no compile-time type.
    const char *signal = SIGNAL(selectionChanged(int, int, int, bool, int, int, int, bool));
    const char *slot = SLOT(NotePaletteSelectionChanged(int, int, int, bool, int, int, int, bool));
    if (m_paletteWidget)
        disconnect(m_paletteWidget, signal, this, slot);
    m_paletteWidget = widget;
    m_palette = widget ? palette : nullptr;
    if (!widget)
        return;
    connect(widget, signal, this, slot);
    const bool shown = m_document->prompt()->visible;
    // The palette's visibility follows the prompt unless it manages its own, and a visible palette
    // reports its buttons at once to set up the prompt.
    if (!palette->keepsOwnVisibility())
        widget->setVisible(shown);
    if (shown)
        palette->reportSelection();
}

void TNotation::NotePaletteSelectionChanged(int voice, int notePressed, int dots, bool restPressed, int accPressed,
                                            int tupletLeft, int tupletRight, bool tiePressed)
{
    // A hidden palette counts as no note chosen, which hides the prompt.
    if (m_paletteWidget && m_paletteWidget->isHidden())
        notePressed = -1;
    TNotationPrompt *p = m_document->prompt();
    p->visible = notePressed > 0;
    if (p->visible) {
        // Voice 1 turns stem direction 1 into 2, and voice 2 forces 1; voiceIndex is zero-based,
        // so voice 1 gives 0.
        if (voice == 1 && p->stemDirection == 1)
            p->stemDirection = 2;
        else if (voice == 2)
            p->stemDirection = 1;
        p->voiceIndex = voice - 1;
        p->duration = notePressed;
        p->accidentalChoice = accPressed;
        p->rest = restPressed;
        p->dotCount = dots;
        p->tied = tiePressed;
        p->setTuplet(tupletLeft, tupletRight);
    }
    // Refreshed even when the prompt was hidden, so its drawing goes away.
    m_document->refreshSelection();
}

void TNotation::createPlayIndicator()
{
    if (m_playIndicator)
        return;
    // Created once and transparent to the mouse, so clicks under it reach the score.
    m_playIndicator = new TLabelWidget(this);
    m_playIndicator->setImageName(QStringLiteral(":/images/notation_play_indicator.png"));
    m_playIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TNotation::placePlayIndicator()
{
    // The indicator is a child of the scroll area, not the viewport; with contents width 600, a 16
    // px indicator and margin 10, x is 600 - 16 - 1 + 20 = 603, at y 4.
    const int x = viewport()->contentsRect().width() - m_playIndicator->width() - 1 + 2 * m_document->margin;
    m_playIndicator->move(x, 4);
}

void TNotation::setPlayIndicatorVisible(bool visible)
{
    // The wish is kept even without an indicator or outside select-to-play, and is applied when
    // that mode starts.
    m_playIndicatorWanted = visible;
    if (!m_playIndicator || m_document->mouseMode() != mmSelectToPlay)
        return;
    if (visible)
        placePlayIndicator();
    m_playIndicator->setVisible(visible);
}

void TNotation::PlayPositionChanged(int ticks)
{
    m_document->PlayPositionChanged(ticks);
}

void TNotation::highlightBarChord(int bar, int offset, bool jazz, bool ensureVisible)
{
    TNotationBarChord *c = m_document->selectBarChord(bar, offset, jazz);
    // Scrolls only when asked and the chord has an editor widget, and never during MIDI playback.
    if (!c || !ensureVisible || !c->editor)
        return;
    if (TAudioSystem::instance()->midiPlay()->isPlaying())
        return;
    if (auto *w = qobject_cast<QWidget *>(c->editor.data()))
        ensureWidgetVisible(w, 50, 50);
}

void TNotation::selectEvent(int part, int measure, int voice, int event)
{
    // Out-of-range part, measure, voice or event indexes are ignored without a change.
    TNotationPart *p = m_document->partOrNull(part);
    TNotationMeasure *m = p ? p->measureOrNull(measure) : nullptr;
    TNotationVoice *v = m ? m->voiceOrNull(voice) : nullptr;
    if (!v || event < 0 || event >= v->eventCount())
        return;
    m_document->toggleHighlight(v->event(event), true);
}

// ---- part buttons --------------------------------------------------------------------------------------

void TNotation::PartButtonToggled(int partIndex, bool checked)
{
    if (!m_document->partOrNull(partIndex))
        return;
    m_document->setPartEditable(partIndex, checked);
    // Turning a part off also clears the selection range.
    if (!checked)
        m_document->clearSelectionRange();
    m_document->repaint();
}

void TNotation::PartEditButtonToggled(int partIndex, bool checked)
{
    TNotationPart *p = m_document->partOrNull(partIndex);
    // Highlighted parts ignore edit toggles.
    if (!p || p->highlighted)
        return;
    p->editable = checked;
    if (!checked) {
        // A part that is no longer editable gets the rhythm-only setting from rhythmDisplayStyle,
        // with the flag true only when the style is 1.
        p->setRhythmOnly(m_document->rhythmDisplayStyle == 1, m_document->rhythmDisplayStyle);
        m_document->clearSelectionRange();
    }
    m_document->repaint();
}
