#include "ui/windowflagshelper.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

TWindowFlagsHelper::TWindowFlagsHelper(QWidget *watched, Qt::WindowFlags flags)
    : QObject(watched), m_flags(flags)
{
    if (watched && flags != Qt::WindowFlags())
        watched->installEventFilter(this);
}

bool TWindowFlagsHelper::eventFilter(QObject *object, QEvent *event)
{
    if (object == parent() && event->type() == QEvent::Show)
        applyStyleMask();
    return false;
}

int TWindowFlagsHelper::styleMaskFor(Qt::WindowFlags flags)
{
    int named = 0;
    if (flags & Qt::WindowTitleHint)
        named |= MaskTitled;
    if (flags & Qt::WindowCloseButtonHint)
        named |= MaskClosable;
    if (flags & Qt::WindowMinimizeButtonHint)
        named |= MaskMiniaturizable;
    if (flags & Qt::WindowMaximizeButtonHint)
        named |= MaskResizable; // the maximise hint stands for resizing
    const bool customise = flags & Qt::CustomizeWindowHint;
    const int type = int(flags & Qt::WindowType_Mask);

    if (flags & Qt::FramelessWindowHint)
        return 0;
    if ((type & Qt::Window) && (type & 0x8)) { // popups, tool windows, tool tips, splash screens
        if (type != Qt::Tool)
            return 0;
        return customise ? (named | MaskUtility) : 31;
    }
    if (type == Qt::Dialog && !customise)
        return MaskTitled | MaskClosable | MaskResizable;
    if (type == Qt::Window && !customise)
        return MaskTitled | MaskClosable | MaskMiniaturizable | MaskResizable;
    return named;
}

Qt::WindowFlags TWindowFlagsHelper::qtFlagsForMask(Qt::WindowFlags flags, int mask)
{
    Qt::WindowFlags out = flags & Qt::WindowType_Mask;
    if (mask == 0) {
        const int type = int(out);
        // An empty mask on an ordinary window means no decoration; popups keep their own type.
        if (!((type & Qt::Window) && (type & 0x8)) || (flags & Qt::FramelessWindowHint))
            out |= Qt::FramelessWindowHint;
        return out;
    }
    out |= Qt::CustomizeWindowHint;
    if (mask & MaskTitled)
        out |= Qt::WindowTitleHint;
    if (mask & MaskClosable)
        out |= Qt::WindowCloseButtonHint;
    if (mask & MaskMiniaturizable)
        out |= Qt::WindowMinimizeButtonHint;
    if (mask & MaskResizable)
        out |= Qt::WindowMaximizeButtonHint;
    return out;
}

bool TWindowFlagsHelper::attachesToParent(Qt::WindowFlags flags)
{
    const int type = int(flags & Qt::WindowType_Mask);
    return type == Qt::Dialog || type == Qt::Tool;
}

void TWindowFlagsHelper::applyStyleMask()
{
    auto *w = qobject_cast<QWidget *>(parent());
    if (!w || !w->isWindow())
        return;
    const int target = styleMaskFor(m_flags);
    ++m_applyCount;
    if (target != m_currentMask) {
        m_currentMask = target;
        // X11 and Wayland have no style mask: the window manager reads the hints of the window's
        // flags. Change them only when they differ, since setting flags re-creates the window.
        const Qt::WindowFlags wanted = qtFlagsForMask(m_flags, target);
        if (w->windowHandle() && w->windowHandle()->flags() != wanted)
            w->windowHandle()->setFlags(wanted);
    }
    if (attachesToParent(m_flags)) {
        // The counterpart of a child window: keep the dialog above its parent's window.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p->isWindow()) {
                if (w->windowHandle() && p->windowHandle())
                    w->windowHandle()->setTransientParent(p->windowHandle());
                break;
            }
        }
    }
}
