#pragma once
// What the screen devices need of the window they dock beside: it takes a keyboard window (piano or
// guitar) or a solfege window into its placement, drops them, and is the window focus returns to.
class QWidget;

class TDrillDock
{
public:
    virtual ~TDrillDock();
    // The drill window itself.
    virtual QWidget *dockWindow() = 0;
    // With exclusive set, a docked solfege window is dropped.
    virtual void setKeyboardWindow(QWidget *window, bool exclusive) = 0;
    // Drops a docked keyboard window.
    virtual void setSolfegeWindow(QWidget *window) = 0;
    virtual void clearDockedWindows() = 0;
};
