#pragma once
// Bases of long tasks and activity runners. TTask carries the task's outcome and the hook through
// which a runner is asked to refresh what it shows of its progress; TAsyncTask is the QObject form
// every activity runner derives from, announcing the end of its activity with taskFinished.
#include "core/taskresult.h"

#include <QObject>

class TTask
{
public:
    TTask() = default;
    virtual ~TTask();
    TTask(const TTask &) = delete;
    TTask &operator=(const TTask &) = delete;

    // Refreshes whatever the task displays of its progress; nothing here.
    virtual void refreshDisplay();

    // Empty (code 0) until something fails.
    TTaskResult result;
};

class TAsyncTask : public QObject, public TTask
{
    Q_OBJECT
public:
    explicit TAsyncTask(QObject *parent = nullptr);
    ~TAsyncTask() override;

signals:
    // The activity ended; result tells how.
    void taskFinished();
};
