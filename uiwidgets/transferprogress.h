#pragma once
// A progress window for a task that reads library files, whose bar follows the content store's
// transfers from a media server (in kilobytes, so that large files stay within the bar's range).
#include "ui/progressform.h"

#include <QMetaObject>
#include <QString>

class QWidget;

class TTransferProgress
{
public:
    TTransferProgress(QWidget *parent, const QString &message, int waitAnimation, int delayMs);
    ~TTransferProgress();
    TTransferProgress(const TTransferProgress &) = delete;
    TTransferProgress &operator=(const TTransferProgress &) = delete;

    TLongRunningTask &task() { return m_task; }

private:
    TLongRunningTask m_task;
    QMetaObject::Connection m_connection;
};
