#include "ui/velnorform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "ui/buttonimages.h"
#include "ui/keyboardguard.h"
#include "ui/textfit.h"

void applyButtonImages(QWidget *widget)
{
    if (!widget)
        return;
    const auto buttons = widget->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (!b->icon().isNull() || b->property("no-add-image").toBool())
            continue;
        if (qobject_cast<QToolButton *>(b)) {
            TButtonImages::instance()->applyToWidget(b);
        } else if (auto *push = qobject_cast<QPushButton *>(b)) {
            if (push->text().isEmpty())
                TButtonImages::instance()->applyToWidget(push);
        }
    }
}

QSize frameAllowances()
{
    // The largest frame (borders and title bar together) the window manager gives a shown window
    // that is neither maximised nor full-screen: those lose their borders and are no guide to a
    // dialog's frame.
    int extraW = 0;
    int extraH = 0;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            continue;
        const QSize extra = w->frameGeometry().size() - w->geometry().size();
        if (extra.width() <= 0 || extra.height() <= 0)
            continue;
        extraW = qMax(extraW, extra.width());
        extraH = qMax(extraH, extra.height());
    }
    if (extraW == 0 || extraH == 0 || extraW >= 40 || extraH >= 80) {
        extraW = 10;
        extraH = 40;
    }
    return QSize(extraW, extraH);
}

// The place (the frame's top left) moved so that a window of `size` with its frame lies on the desk,
// as far as it fits: its top left stays on the desk when it is larger.
static QPoint placeOnDesk(QPoint place, const QSize &size, const QSize &extra, const QRect &desk)
{
    if (place.x() + extra.width() + size.width() > desk.x() + desk.width())
        place.setX(desk.x() + desk.width() - size.width() - extra.width());
    if (place.x() < desk.x())
        place.setX(desk.x());
    if (place.y() + extra.height() + size.height() > desk.y() + desk.height())
        place.setY(desk.y() + desk.height() - size.height() - extra.height());
    if (place.y() < desk.y())
        place.setY(desk.y());
    return place;
}

QRect frameWithinDesk(QRect frame, const QRect &desk)
{
    frame.setWidth(qMin(frame.width(), desk.width()));
    frame.setHeight(qMin(frame.height(), desk.height()));
    if (frame.right() > desk.right())
        frame.moveRight(desk.right());
    if (frame.bottom() > desk.bottom())
        frame.moveBottom(desk.bottom());
    if (frame.left() < desk.left())
        frame.moveLeft(desk.left());
    if (frame.top() < desk.top())
        frame.moveTop(desk.top());
    return frame;
}

QRect frameOverParent(const QSize &size, const QSize &extra, const QPoint &centre, const QRect &desk)
{
    const QPoint place(centre.x() - size.width() / 2 - extra.width(), centre.y() - size.height() / 2 - extra.height());
    return frameWithinDesk(QRect(place, size + extra), desk);
}

void positionOverParent(QWidget *window, QWidget *parent)
{
    if (!window)
        return;
    QWidget *reference = parent ? parent->window() : nullptr;
    QScreen *screen = nullptr;
    if (reference) {
        screen = reference->screen();
    } else if (QApplication::desktop()->isVirtualDesktop()) {
        screen = QGuiApplication::screenAt(QCursor::pos());
    }
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    const QSize extra = frameAllowances();
    const QPoint centre = reference
        ? reference->mapToGlobal(QPoint(0, 0)) + QPoint(reference->width() / 2, reference->height() / 2)
        : QPoint(desk.x() + desk.width() / 2, desk.y() + desk.height() / 2);
    // The frame is centred on the parent's client area, then kept on the desk: a window taller or
    // wider than the desk is cut to it as far as its minimum allows.
    const QRect frame = frameOverParent(window->size(), extra, centre, desk);
    const QSize fits = frame.size() - extra;
    if (fits.width() < window->width() || fits.height() < window->height())
        window->resize(window->size().boundedTo(fits));
    window->move(placeOnDesk(frame.topLeft(), window->size(), extra, desk));
}

namespace {
// The size hint rule shared by both bases.
QSize velnorFormSizeHint(const QSize &hint, const QSize &preferred)
{
    if (preferred.width() == 0 && preferred.height() == 0)
        return hint;
    return hint.expandedTo(preferred);
}

// The size a window's contents ask for at `width` (the hinted width when 0), wrapped texts included,
// within the screen.
QSize contentsSize(QWidget *form, int width)
{
    QSize size = form->sizeHint().expandedTo(form->minimumSizeHint());
    if (!size.isValid())
        return size;
    if (width > 0)
        size.setWidth(width);
    QSize screenRoom(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QScreen *screen = form->screen()) {
        const QRect desk = screen->availableGeometry();
        screenRoom = desk.size() - frameAllowances();
    }
    // Never below what the contents cannot do without, even on a screen too small for them.
    const QSize least = form->minimumSizeHint();
    size.setWidth(qMax(qMin(size.width(), screenRoom.width()), least.width()));
    // Wrapped texts take the height they need at the width the window gets.
    if (QLayout *layout = form->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(qMax(size.height(), layout->totalHeightForWidth(size.width())));
    return size.boundedTo(screenRoom).expandedTo(least);
}

// A window that grew past the screen's edge moves back onto it, as far as its size allows.
static void keepOnScreen(QWidget *form)
{
    QScreen *screen = form->screen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    const QRect frame = form->frameGeometry();
    if (!desk.contains(frame))
        form->move(placeOnDesk(form->pos(), form->size(), frame.size() - form->size(), desk));
}

// A window flagged as a fixed dialog keeps the size its contents ask for: the window manager then
// draws it without a resize handle, and nothing squeezes its texts or buttons. Any other window
// opens at least as tall as its contents need at its width and is the user's to resize afterwards.
void fitWindowToContents(QWidget *form, bool showing)
{
    if (!form->isWindow())
        return;
    const bool fixed = form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint;
    if (fixed) {
        // The window's own minimum (set before it was first fitted) still holds.
        if (!form->property("velnorOwnMinimum").isValid())
            form->setProperty("velnorOwnMinimum", form->minimumSize());
        QSize size = contentsSize(form, 0);
        if (size.isValid())
            size = size.expandedTo(form->property("velnorOwnMinimum").toSize());
        if (size.isValid() && (form->minimumSize() != size || form->maximumSize() != size)) {
            form->setFixedSize(size);
            keepOnScreen(form);
        }
    } else if (showing) {
        const QSize size = contentsSize(form, form->width());
        if (size.isValid() && form->height() < size.height()) {
            form->resize(form->width(), size.height());
            keepOnScreen(form);
        }
    }
}

void velnorFormPolish(QWidget *form)
{
    applyButtonImages(form);
    if (!form->property("no-adjust-size").toBool())
        form->adjustSize();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TVelnorForm

TVelnorForm::TVelnorForm(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), IMessageRoutines(parent), flagsHelper(this, flags)
{
    setProperty("mobile", false);
    installKeyboardGuard();
}

void TVelnorForm::setPreferredSize(int width, int height)
{
    m_preferredSize = QSize(width, height);
    updateGeometry();
}

void TVelnorForm::setParent(QWidget *parent)
{
    QDialog::setParent(parent);
    owner = parent;
}

QSize TVelnorForm::sizeHint() const
{
    return velnorFormSizeHint(QDialog::sizeHint(), m_preferredSize);
}

bool TVelnorForm::event(QEvent *e)
{
    const bool result = QDialog::event(e);
    if (e->type() == QEvent::Show)
        keepTextsWhole(this);
    if (e->type() == QEvent::Show || (e->type() == QEvent::LayoutRequest && isVisible()))
        fitWindowToContents(this, e->type() == QEvent::Show);
    if (e->type() == QEvent::Polish)
        velnorFormPolish(this);
    return result;
}

void TVelnorForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TVelnorForm::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        QWidget *active = QApplication::activeWindow();
        m_activeBeforeShow = active != this ? active : nullptr;
    }
    QDialog::showEvent(e);
}

void TVelnorForm::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    // Not every window manager gives the keyboard back when a dialog goes; without it the window
    // below shows a caret that no key reaches. Once the hide is done, a window left without the
    // keyboard is given it again, unless another window has taken it meanwhile.
    QPointer<QWidget> back = m_activeBeforeShow ? m_activeBeforeShow.data() : parentWidget() ? parentWidget()->window() : nullptr;
    m_activeBeforeShow = nullptr;
    if (!back)
        return;
    QTimer::singleShot(0, back, [back] {
        QWidget *active = QApplication::activeWindow();
        if (back && back->isVisible() && !back->isMinimized() && (!active || !active->isVisible()))
            back->activateWindow();
    });
}

void TVelnorForm::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TVelnorShowForm

TVelnorShowForm::TVelnorShowForm(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), IMessageRoutines(parent), flagsHelper(this, flags)
{
    setProperty("mobile", false);
    installKeyboardGuard();
}

void TVelnorShowForm::setPreferredSize(int width, int height)
{
    m_preferredSize = QSize(width, height);
    updateGeometry();
}

void TVelnorShowForm::setParent(QWidget *parent)
{
    QFrame::setParent(parent);
    owner = parent;
}

QSize TVelnorShowForm::sizeHint() const
{
    return velnorFormSizeHint(QFrame::sizeHint(), m_preferredSize);
}

bool TVelnorShowForm::event(QEvent *e)
{
    if (e->type() == QEvent::Show) {
        ++m_showCount;
        bool place;
        if (inherits("TLessonViewer"))
            place = m_showCount == 1;
        else if (inherits("TfrmNotePalette"))
            place = false;
        else
            place = !property("no-adjust-size").toBool();
        // Only windows are placed over their parent; a form embedded in a layout stays put.
        if (place && isWindow())
            positionOverParent(this, parentWidget());
    }
    const bool result = QFrame::event(e);
    if (e->type() == QEvent::Show)
        keepTextsWhole(this);
    if (e->type() == QEvent::Show || (e->type() == QEvent::LayoutRequest && isVisible()))
        fitWindowToContents(this, e->type() == QEvent::Show);
    if (e->type() == QEvent::Polish)
        velnorFormPolish(this);
    return result;
}

void TVelnorShowForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    const bool isReturn = e->key() == Qt::Key_Return && e->modifiers() == Qt::NoModifier;
    const bool isEnter = e->key() == Qt::Key_Enter && (e->modifiers() & Qt::KeypadModifier);
    if (isReturn || isEnter) {
        const auto buttons = findChildren<QPushButton *>();
        for (QPushButton *b : buttons) {
            if (b->isDefault() && b->isVisible()) {
                if (b->isEnabled())
                    b->click();
                e->accept();
                return;
            }
        }
    }
    QFrame::keyPressEvent(e);
}

void TVelnorShowForm::closeEvent(QCloseEvent *e)
{
    QFrame::closeEvent(e);
    emit finished(m_result);
    if (m_result == 1)
        emit accepted();
    else if (m_result == 0)
        emit rejected();
}

void TVelnorShowForm::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(e);
}

void TVelnorShowForm::accept()
{
    done(1);
}

void TVelnorShowForm::reject()
{
    done(0);
}

void TVelnorShowForm::done(int r)
{
    m_result = r;
    hide();
    close();
}

void TVelnorShowForm::mainWindowMinimised(bool minimised)
{
    if (minimised) {
        if (!isHidden()) {
            m_hiddenByMinimise = true;
            hide();
        }
    } else if (m_hiddenByMinimise) {
        m_hiddenByMinimise = false;
        show();
    }
}
