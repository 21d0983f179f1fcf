#pragma once
// What the sound front needs of the user interface, which sits above it: message boxes and the
// progress window of a long task. The shell installs an implementation at start-up; until then
// messages go to the MIDI player's warning hook (the diagnostic log until that is installed) and no
// progress window shows. Tests install their own to collect the messages.
#include <QString>

#include <memory>

class QWidget;

// A long-running task's progress window, open for the lifetime of the object.
class TSoundTask
{
public:
    virtual ~TSoundTask();
    virtual void setProgressPercent(int percent) = 0;
    virtual void setProgressValueMaximum(int value, int maximum) = 0;
};

class TSoundUi
{
public:
    virtual ~TSoundUi();
    // A modal warning box with an Ok button; parent may be null (a box without an owner window).
    virtual void showWarning(QWidget *parent, const QString &title, const QString &text) = 0;
    // A modal error box; the program goes on.
    virtual void showError(QWidget *parent, const QString &title, const QString &text) = 0;
    // Takes over the progress window with the message: shown at once (showDelayMs 0) or after the
    // delay; closed when the returned task is deleted.
    virtual std::unique_ptr<TSoundTask> beginTask(QWidget *parent, const QString &message, int showDelayMs) = 0;
};
