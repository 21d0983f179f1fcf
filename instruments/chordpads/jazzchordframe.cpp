/*
 * Paints a jazz chord symbol inside a boxed label whose selected look is a thicker plain border.
 * setChord measures each new text, padded as a tool button would be, and minimumSizeHint reports
 * that width at a fixed height of 30.
 */
#include "instruments/chordpads/jazzchordframe.h"

#include "instruments/chordpads/chordsymboltext.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

TJazzChordFrame::TJazzChordFrame(QWidget *parent) : TLabelWidget(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    setMargin(1);
    TLabelWidget::setSelected(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

TJazzChordFrame::~TJazzChordFrame() = default;

void TJazzChordFrame::setChord(const QString &text)
{
    if (text == m_chordText)
        return;
    m_chordText = text;
    TChordSymbolText measure;
    // Called with an empty rect, draw is used only for the size it returns. The enabled state at
    // this moment is the one measured.
    const QSize size = measure.draw(true, text, !isEnabled(), QRect(), false, Qt::black);
    QStyleOptionFrame option;
    option.initFrom(this);
    const QSize styled = style()->sizeFromContents(QStyle::CT_ToolButton, &option, size, this);
    m_textWidth = qMax(styled.width(), QApplication::globalStrut().width());
    updateGeometry();
    update();
}

QSize TJazzChordFrame::minimumSizeHint() const
{
    return QSize(qMax(TLabelWidget::minimumSizeHint().width(), m_textWidth), 30);
}

void TJazzChordFrame::setSelected(bool selected)
{
    // Line width plus margin is 2 in both states (2+0 or 1+1), so selecting does not shift the
    // contents rect.
    setFrameShape(QFrame::Box);
    if (selected) {
        setFrameShadow(QFrame::Plain);
        setLineWidth(2);
        setMargin(0);
    } else {
        setFrameShadow(QFrame::Sunken);
        setLineWidth(1);
        setMargin(1);
    }
    TLabelWidget::setSelected(selected);
}

void TJazzChordFrame::paintEvent(QPaintEvent *event)
{
    TLabelWidget::paintEvent(event);
    if (m_chordText.isEmpty())
        return;
    TChordSymbolText renderer(this);
    renderer.draw(true, m_chordText, !isEnabled(), contentsRect(), alignment() & Qt::AlignLeft, Qt::black);
}

// Unpolish followed by polish makes the style sheet re-read the new property.
void highlightFrame(QWidget *widget)
{
    if (!widget)
        return;
    widget->setProperty("highlighted", true);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
