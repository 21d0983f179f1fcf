/*
 * Qt widgets that show chord symbols by drawing them with TChordSymbolText rather than as plain
 * text: a checkable tool button, an item delegate and the combo box whose popup uses it, and the
 * frame used as a chord answer cell. Each measures its symbol with a painter-less TChordSymbolText
 * for its size hints and paints the symbol over the standard panel in paintEvent. chordCellAtHit
 * turns the score's current hit into a count of first-voice events that lie before it.
 */
#include "instruments/chordpads/chordwidgets.h"

#include "instruments/chordpads/chordsymboltext.h"
#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "uiwidgets/tlabelwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionToolButton>

// ---- TChordButton -------------------------------------------------------------------------------

TChordButton::TChordButton(QWidget *parent) : QToolButton(parent)
{
    // Auto-exclusive checking unchecks the other buttons under the same parent, so a row of chord
    // buttons acts as one choice.
    setAutoExclusive(true);
    setCheckable(true);
    setAutoFillBackground(true);
}

TChordButton::~TChordButton() = default;

void TChordButton::setChord(const QString &text)
{
    m_chord = text;
    // The size hint depends on the symbol, so the layout must ask for it again.
    updateGeometry();
    update();
}

void TChordButton::setJazz(bool jazz)
{
    m_jazz = jazz;
    updateGeometry();
    update();
}

QSize TChordButton::sizeHint() const
{
    const QSize own = QToolButton::sizeHint();
    TChordSymbolText measure;
    // The measured symbol size goes through the style so its padding is added; the result is never
    // smaller than the global strut or the plain tool button hint.
    const QSize symbol = measure.draw(m_jazz, m_chord, false, contentsRect(), false, Qt::black);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QSize styled = style()->sizeFromContents(QStyle::CT_ToolButton, &option, symbol, this);
    const QSize strut = QApplication::globalStrut();
    return QSize(qMax(qMax(styled.width(), strut.width()), own.width()),
                 qMax(qMax(styled.height(), strut.height()), own.height()));
}

void TChordButton::paintEvent(QPaintEvent *event)
{
    // The tool button draws its panel only; the symbol is ours.
    if (!text().isEmpty())
        setText(QString());
    QToolButton::paintEvent(event);
    if (m_chord.isEmpty())
        return;
    TChordSymbolText renderer(this);
    renderer.draw(m_jazz, m_chord, false, contentsRect(), false, Qt::black);
}

// ---- TChordDelegate -----------------------------------------------------------------------------

TChordDelegate::TChordDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

TChordDelegate::~TChordDelegate() = default;

void TChordDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    // Selected enabled rows use the highlighted-text colour so the symbol stays readable on the
    // highlight; disabled rows get the disabled colour inside draw.
    const bool enabled = opt.state & QStyle::State_Enabled;
    const QColor colour = (opt.state & QStyle::State_Selected) && enabled
                              ? opt.palette.brush(QPalette::Active, QPalette::HighlightedText).color()
                              : QColor(Qt::black);
    TChordSymbolText renderer(painter);
    renderer.draw(jazz, index.data(Qt::DisplayRole).toString(), !enabled, opt.rect, true, colour);
}

QSize TChordDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    TChordSymbolText measure;
    const QSize size = measure.draw(jazz, index.data(Qt::DisplayRole).toString(), false, opt.rect, true, Qt::black);
    // 8 pixels are added to the symbol height as spacing between rows.
    return QSize(size.width(), size.height() + 8);
}

// ---- TChordCombo --------------------------------------------------------------------------------

TChordCombo::TChordCombo(QWidget *parent) : TComboBox(parent)
{
    view()->setItemDelegate(new TChordDelegate(this));
    // Symbols differ in size, so each row's own size hint must be asked instead of reusing the
    // first.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(false);
}

TChordCombo::~TChordCombo() = default;

void TChordCombo::setIsJazz(bool jazz)
{
    m_jazz = jazz;
    // The delegate keeps its own jazz flag; it has to follow the combo's, or the popup would read
    // the items in the other markup.
    if (auto *delegate = qobject_cast<TChordDelegate *>(view()->itemDelegate()))
        delegate->jazz = jazz;
    update();
}

void TChordCombo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style would print the item's markup as plain text.
    option.currentText.clear();
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    const QString text = currentText();
    if (text.isEmpty())
        return;
    TChordSymbolText renderer(&painter);
    // The right 20 pixels are left clear of the symbol for the drop-down arrow.
    renderer.draw(m_jazz, text, !isEnabled(), option.rect.adjusted(1, 1, -20, -2), true, Qt::black);
}

// ---- TChordFrame --------------------------------------------------------------------------------

TChordFrame::TChordFrame(QWidget *parent) : QFrame(parent, Qt::WindowFlags()) {}

TChordFrame::~TChordFrame() = default;

void TChordFrame::setChord(const QString &text)
{
    m_chord = text;
    // The symbol is measured once here and kept for minimumSizeHint; an empty chord stores -1, so
    // only the minimum chord width counts.
    if (!text.isEmpty()) {
        TChordSymbolText measure;
        const QSize size = measure.draw(m_jazz, text, !isEnabled(), QRect(), false, Qt::black);
        m_measuredWidth = size.width();
        m_measuredHeight = size.height();
    } else {
        m_measuredWidth = -1;
        m_measuredHeight = -1;
    }
    updateGeometry();
    update();
}

void TChordFrame::setJazz(bool jazz)
{
    m_jazz = jazz;
    updateGeometry();
    update();
}

void TChordFrame::setLeftAligned(bool left)
{
    m_leftAligned = left;
    update();
}

void TChordFrame::setMinimumChordWidth(int width)
{
    m_minimumChordWidth = width;
    updateGeometry();
}

void TChordFrame::repolish()
{
    style()->unpolish(this);
    style()->polish(this);
}

void TChordFrame::setSelected(bool selected)
{
    m_selected = selected;
    // The dynamic property lets style sheets select on it; unpolishing and polishing again makes
    // the style re-read it.
    setProperty("selected", selected);
    repolish();
    if (selected)
        resize(minimumSizeHint().width(), height());
    update();
}

void TChordFrame::setHighlighted()
{
    setProperty("highlighted", true);
    repolish();
}

QSize TChordFrame::sizeHint() const
{
    return QFrame::sizeHint();
}

QSize TChordFrame::minimumSizeHint() const
{
    // The height is fixed per markup, whatever the symbol measures; an empty selected frame, e.g.
    // measured -1 with minimum 0, is widened to 20 so it stays visible.
    const int h = m_jazz ? 30 : 32;
    int w = qMax(m_measuredWidth, m_minimumChordWidth);
    if (property("selected").toBool() && w < 20)
        w = 20;
    // The group-box contents type adds the style's frame margins to the symbol size.
    const QSize styled = style()->sizeFromContents(QStyle::CT_GroupBox, nullptr, QSize(w, h), this);
    return QSize(qMax(styled.width(), QApplication::globalStrut().width()), h);
}

bool TChordFrame::event(QEvent *event)
{
    // A disabled frame swallows the pointer events that velnorIsPointerEvent reports, so they
    // reach neither the frame nor the score beneath.
    if (!isEnabled() && velnorIsPointerEvent(event->type()))
        return true;
    const bool handled = QFrame::event(event);
    // A click on the frame is the frame's: the score under it must not take it as a click of its own.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        event->accept();
        return true;
    }
    return handled;
}

void TChordFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    event->accept();
    // A click is reported on release.
    emit clicked();
}

void TChordFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_chord.isEmpty())
        return;
    TChordSymbolText renderer(this);
    renderer.draw(m_jazz, m_chord, !isEnabled(), contentsRect(), m_leftAligned, Qt::black);
}

// Returns -1 when the hit has no bar or part or its measure index is out of range. Otherwise it
// counts the first-voice events of the hit part in all earlier bars, plus those in the hit bar
// starting before the hit time; with 4 events in each of two earlier bars and events at ticks 0,
// 480 and 960 in the hit bar, a hit at tick 600 gives 8 + 2 = 10. Bars without a first voice add
// nothing.
int chordCellAtHit(TNotationScore &score)
{
    const TNotationHit &hit = score.hit();
    if (!hit.bar || !hit.part || hit.measureIndex >= hit.part->measureCount())
        return -1;
    int index = 0;
    for (int b = 0; b < hit.barIndex && b < score.barCount(); ++b) {
        TNotationBar *bar = score.barAt(b);
        if (hit.partIndex < bar->measureCount())
            if (TNotationVoice *v = bar->measure(hit.partIndex)->voiceOrNull(0))
                index += v->eventCount();
    }
    if (hit.partIndex < hit.bar->measureCount())
        if (TNotationVoice *v = hit.bar->measure(hit.partIndex)->voiceOrNull(0))
            for (int e = 0; e < v->eventCount(); ++e)
                if (v->event(e)->startTick() < hit.columnTime)
                    ++index;
    return index;
}
