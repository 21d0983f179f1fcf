/*
 * Ties a long-running task's progress bar to the current content store's transfer reports, when a
 * store exists.
 */
#include "uiwidgets/transferprogress.h"

#include "records/library/stores/contentfilestore.h"

TTransferProgress::TTransferProgress(QWidget *parent, const QString &message, int waitAnimation, int delayMs)
    : m_task(true, parent, message, true, waitAnimation, delayMs)
{
    if (TContentFileStore *store = TContentFileStore::current())
        m_connection = QObject::connect(store, &TContentFileStore::transferProgress, &m_task,
                                        [this](qint64 done, qint64 total) {
                                            // Converts bytes to kilobytes and keeps the maximum at
                                            // least 1. For example, 5 MiB done of 10 MiB gives
                                            // 5120 of 10240.
                                            m_task.setProgressValueMaximum(int(done / 1024),
                                                                           int(qMax<qint64>(total / 1024, 1)));
                                        });
}

TTransferProgress::~TTransferProgress()
{
    // The lambda captures this, so it is disconnected before the members are torn down.
    QObject::disconnect(m_connection);
}
