/*
 * Shows a TNotationScore in a scroll area through a fixed-size Page inside it that paints the
 * score. refresh lays the score out for the viewport's size and then resizes the page to the
 * laid-out extent, and each resize of the area repeats this.
 */
#include "notation/view/notationwidget.h"

#include "notation/notationcanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

// The scrolled page the score is painted on.
class TNotation::Page : public QWidget
{
public:
    Page(TNotationScore *score, QWidget *parent) : QWidget(parent), m_score(score)
    {
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        TCanvasQt canvas(&painter);
        const QRect r = event->rect();
        // Only the exposed rectangle is cleared and handed to the score, as its top, bottom, left
        // and right bounds.
        m_score->paint(&canvas, r.top(), r.bottom(), r.left(), r.right());
    }

private:
    TNotationScore *m_score;
};

TNotation::TNotation(QWidget *parent) : QScrollArea(parent), m_score(new TNotationScore(this))
{
    m_page = new Page(m_score, this);
    setWidget(m_page);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    updatePageSize();
}

TNotation::~TNotation() = default;

void TNotation::clear()
{
    m_score->clear();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    refresh();
}

void TNotation::refresh()
{
    // The viewport size is set before the layout so that the score lays out to the current width.
    m_score->setViewportSize(viewport()->width(), viewport()->height());
    m_score->refresh();
    updatePageSize();
    m_page->update();
}

void TNotation::setMouseMode(int mode, bool clearHighlights)
{
    if (clearHighlights)
        m_score->clearHighlights();
    m_score->setMouseMode(mode);
}

void TNotation::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    refresh();
}

void TNotation::updatePageSize()
{
    // The page never shrinks below the viewport, so a short score still fills the visible area.
    const int width = qMax(viewport()->width(), m_score->pixelWidth());
    const int height = qMax(viewport()->height(), m_score->pixelHeight());
    m_page->resize(width, height);
}
