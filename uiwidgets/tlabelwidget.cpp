/*
 * Implements a clickable label and a round LED indicator. The label can show an image from a file
 * name, choosing a high-resolution file at a device pixel ratio of 2 or more, and can shrink that
 * image to fit its size. The full-size image is kept in m_unscaled, and what is shown is derived
 * from it: updateImage loads it, rescaleImage shrinks a copy to the current size, and resizeEvent
 * repeats the shrink. Hover is set as a dynamic property, and hover and selection changes
 * re-polish the style. A disabled label swallows pointer events.
 */
#include "uiwidgets/tlabelwidget.h"

#include "ui/buttonimages.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <cmath>

// True for the mouse, wheel, context-menu, tablet and touch event types that event() drops while
// the label is disabled.
bool velnorIsPointerEvent(int type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

TLabelWidget::TLabelWidget(QWidget *parent) : QLabel(parent)
{
    // Sets the hovered property from the start, so style rules on it apply to a new label too.
    setHovered(false);
}

TLabelWidget::~TLabelWidget() = default;

void TLabelWidget::repolish()
{
    // Unpolishing and then polishing makes the style re-read dynamic properties; setting a
    // property alone does not restyle a widget.
    style()->unpolish(this);
    style()->polish(this);
}

void TLabelWidget::setSelected(bool selected)
{
    m_selected = selected;
    repolish();
}

bool TLabelWidget::toggleSelected()
{
    setSelected(!m_selected);
    return m_selected;
}

void TLabelWidget::setHovered(bool hovered)
{
    m_hovered = hovered;
    setProperty("hovered", QVariant(hovered));
    repolish();
}

void TLabelWidget::setResizeImageToFit(bool fit)
{
    m_resizeImageToFit = fit;
    updateGeometry();
    // Before the first show, only the flag changes and scaling is left to resizeEvent.
    if (m_shownOnce)
        rescaleImage();
}

void TLabelWidget::setPixmap(const QPixmap &pixmap)
{
    // Kept unscaled, so each resize shrinks from the original and not from an earlier shrink.
    m_unscaled = pixmap;
    QLabel::setPixmap(pixmap);
    updateGeometry();
    if (m_shownOnce)
        rescaleImage();
}

void TLabelWidget::setImageName(const QString &fileName)
{
    if (!m_unscaled.isNull())
        m_unscaled = QPixmap();
    m_imageName = fileName;
    // Before the first show, the application-wide ratio is used; after it, the window's own ratio.
    double ratio = qApp->devicePixelRatio();
    if (m_shownOnce && window() && window()->windowHandle())
        ratio = window()->windowHandle()->devicePixelRatio();
    updateImage(true, ratio);
}

void TLabelWidget::updateImage(bool force, double ratio)
{
    if (m_imageName.isEmpty())
        return;
    // Without force, an image already loaded at the same ratio is kept; a move to a screen with
    // another ratio reloads it.
    if (!m_unscaled.isNull() && qFuzzyCompare(m_unscaled.devicePixelRatio(), ratio) && !force)
        return;
    QString file = m_imageName;
    // Example: at ratio 2, an existing high-resolution file is loaded instead; at ratio 1.5, the
    // plain file is kept.
    if (ratio >= 2) {
        const QString candidate = highResolutionPath(m_imageName);
        if (QFile::exists(candidate))
            file = candidate;
    }
    m_unscaled = QPixmap(file);
    QLabel::setPixmap(m_unscaled);
    updateGeometry();
    if (m_shownOnce)
        rescaleImage();
}

int TLabelWidget::minimumWidthForImage() const
{
    // Width that keeps the image's aspect at the minimum height: a 200 by 100 logical image with
    // minimum height 30 gives 60.
    if (m_resizeImageToFit && !m_unscaled.isNull()) {
        const double dpr = m_unscaled.devicePixelRatio();
        const int logicalHeight = int(m_unscaled.height() / dpr);
        if (logicalHeight > 0) {
            const double logicalWidth = m_unscaled.width() / dpr;
            return int(double(minimumHeight()) * logicalWidth / logicalHeight);
        }
    }
    return minimumWidth();
}

QSize TLabelWidget::fitImageSize(const QSize &available, bool *shrunk) const
{
    // Works in logical pixels: a 400 by 200 pixmap at ratio 2 counts as 200 by 100.
    const double dpr = m_unscaled.isNull() ? 1.0 : m_unscaled.devicePixelRatio();
    int w = int(std::lround(m_unscaled.width() / dpr));
    int h = int(std::lround(m_unscaled.height() / dpr));
    bool didShrink = false;
    // Width first, then height, each keeping the aspect: 200 by 100 fitted into 150 by 60 becomes
    // 150 by 75, then 120 by 60.
    if (w > 0 && available.width() < w) {
        h = int(double(h * available.width()) / w);
        w = available.width();
        didShrink = true;
    }
    if (h > 0 && available.height() < h) {
        w = int(double(w * available.height()) / h);
        h = available.height();
        didShrink = true;
    }
    // An image that already fits comes back at its own size with shrunk false; it is never
    // enlarged.
    if (shrunk)
        *shrunk = didShrink;
    return QSize(w, h);
}

void TLabelWidget::rescaleImage()
{
    if (m_unscaled.isNull())
        return;
    bool shrunk = false;
    const QSize fitted = fitImageSize(size(), &shrunk);
    if (!shrunk) {
        QLabel::setPixmap(m_unscaled);
        return;
    }
    const double dpr = m_unscaled.devicePixelRatio();
    // Scaled in device pixels and tagged with the same ratio, so 120 by 60 logical at ratio 2 asks
    // for 240 by 120 and stays sharp.
    QPixmap scaled = m_unscaled.scaled(QSize(int(std::lround(fitted.width() * dpr)),
                                             int(std::lround(fitted.height() * dpr))),
                                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    QLabel::setPixmap(scaled);
}

QSize TLabelWidget::minimumSizeHint() const
{
    // A 1 by 1 hint lets layouts shrink a fitted image freely; resizeEvent then scales it to
    // whatever size it gets.
    if (m_resizeImageToFit && !m_unscaled.isNull())
        return QSize(1, 1);
    return QLabel::minimumSizeHint();
}

QSize TLabelWidget::sizeHint() const
{
    if (m_resizeImageToFit && !m_unscaled.isNull())
        return minimumSizeHint();
    return QLabel::sizeHint();
}

bool TLabelWidget::event(QEvent *event)
{
    // Returning true marks the event as handled, so a disabled label neither emits clicked nor
    // passes the event to its parent.
    if (!isEnabled() && velnorIsPointerEvent(event->type()))
        return true;
    return QLabel::event(event);
}

// A release of any button counts as a click, even when the pointer has moved off the label.
void TLabelWidget::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
    // m_intValue lets several labels share one slot and still be told apart.
    emit clickedValue(m_intValue);
}

void TLabelWidget::enterEvent(QEvent *event)
{
    // Hover shows only in the active window and while enabled; leaving always clears it.
    if (window() == QApplication::activeWindow() && isEnabled())
        setHovered(true);
    QLabel::enterEvent(event);
}

void TLabelWidget::leaveEvent(QEvent *event)
{
    setHovered(false);
    QLabel::leaveEvent(event);
}

void TLabelWidget::resizeEvent(QResizeEvent *event)
{
    if (m_resizeImageToFit && !m_unscaled.isNull()) {
        // QLabel's own resize handling is skipped while the image is being fitted.
        rescaleImage();
        return;
    }
    QLabel::resizeEvent(event);
}

void TLabelWidget::showEvent(QShowEvent *event)
{
    if (!m_shownOnce) {
        QWindow *handle = window() ? window()->windowHandle() : nullptr;
        // Only now can the window's handle and real ratio be known; an image loaded earlier is
        // reloaded only if the ratios differ.
        updateImage(false, handle ? handle->devicePixelRatio() : qApp->devicePixelRatio());
        if (handle) {
            // Connected once, for the label's lifetime; a move to a screen with another ratio
            // reloads the image.
            connect(handle, &QWindow::screenChanged, this, [this](QScreen *screen) {
                if (screen)
                    updateImage(false, screen->devicePixelRatio());
            });
        }
        // Set after the load above, so that load does not rescale yet.
        m_shownOnce = true;
    }
    QLabel::showEvent(event);
}

// LED

TLedWidget::TLedWidget(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(12, 12);
}

TLedWidget::~TLedWidget() = default;

void TLedWidget::setColorOff(QColor value)
{
    m_colorOff = value;
    update();
}

void TLedWidget::setColorOn(QColor value)
{
    m_colorOn = value;
    update();
}

void TLedWidget::setValue(bool value)
{
    m_value = value;
    update();
}

void TLedWidget::toggleValue()
{
    m_value = !m_value;
    update();
}

// A square centred in the widget, inset by the pen width on each side: a 30 by 20 widget with pen
// 1 gives an 18 by 18 square at (6, 1).
QRect TLedWidget::ledRect(const QSize &size, int penWidth)
{
    // A pen width of 0 draws a one-pixel line, so it counts as 1.
    const int p = penWidth == 0 ? 1 : penWidth;
    const int d = qMin(size.width(), size.height()) - 2 * p;
    return QRect((size.width() - d) / 2, (size.height() - d) / 2, d, d);
}

void TLedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Width of the painter's default pen, read before the outline pen below is set.
    int p = painter.pen().width();
    if (p == 0)
        p = 1;
    const QRect r = ledRect(size(), p);
    const int d = r.width();
    QColor fill = m_value ? m_colorOn : m_colorOff;
    QColor outline = Qt::black;
    // A disabled LED is grey whatever its value.
    if (!isEnabled()) {
        fill = Qt::lightGray;
        outline = Qt::darkGray;
    }
    // The light spot sits a third of the way in from the top left; white there fades to the fill
    // colour at half the diameter.
    QRadialGradient gradient(r.x() + d / 3, r.y() + d / 3, d / 2);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, fill);
    painter.setBrush(gradient);
    painter.setPen(QPen(QBrush(outline), p, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(r);
}
