/*
 * Implements the tool window's two visibility rules. setShown records the wish and applies it.
 * Both the static applyOwnerState and the event filter on the owner window hide the window while
 * that window is minimised, and otherwise restore the wish.
 */
#include "instruments/devices/toolwindow.h"

#include "ui/windowflagshelper.h"

#include <QApplication>
#include <QEvent>

TToolWindow::TToolWindow(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags)
{
    m_flagsHelper = new TWindowFlagsHelper(this, flags);
    setFrameShape(QFrame::NoFrame);
    watchOwnerWindow();
}

void TToolWindow::setShown(bool visible)
{
    m_shown = visible;
    setVisible(visible);
}

void TToolWindow::applyOwnerState(bool minimised)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *tool = qobject_cast<TToolWindow *>(widget))
            tool->setVisible(!minimised && tool->isShown());
}

void TToolWindow::watchOwnerWindow()
{
    // Only a top-level window with a parent follows an owner; a widget embedded in another gets
    // none. Any old filter is removed before the new one goes in.
    QWidget *owner = (isWindow() && parentWidget()) ? parentWidget()->window() : nullptr;
    if (owner == m_ownerWindow)
        return;
    if (m_ownerWindow)
        m_ownerWindow->removeEventFilter(this);
    m_ownerWindow = owner;
    if (owner)
        owner->installEventFilter(this);
}

bool TToolWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ownerWindow && event->type() == QEvent::WindowStateChange)
        setVisible(!m_ownerWindow->isMinimized() && m_shown);
    return QFrame::eventFilter(watched, event);
}

bool TToolWindow::event(QEvent *event)
{
    // A new parent may mean a new owner window, so the filter is moved.
    if (event->type() == QEvent::ParentChange)
        watchOwnerWindow();
    return QFrame::event(event);
}
