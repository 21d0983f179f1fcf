/*
 * Fetches the media needed by a set of library questions before a run. fetch keeps each positive
 * question number once, in first-seen order, and asks the content question data for the file ids
 * of those questions, answers included. fetchFiles reads those ids from the current content file
 * store in one batch while a progress window shows the store's percentage. Empty input at either
 * step returns true without touching the store.
 */
#include "runtime/questionmedia.h"

#include "core/taskresult.h"
#include "records/library/contentquestiondata.h"
#include "records/library/stores/contentfilestore.h"
#include "ui/progressform.h"

#include <QCoreApplication>
#include <QSet>

namespace questionmedia {

bool fetch(const QList<int> &questionNumbers, QWidget *parent, TTaskResult &result)
{
    if (questionNumbers.isEmpty())
        return true;
    // Each question once, in the order first given.
    QList<int> unique;
    QSet<int> seen;
    // Numbers of zero or less are dropped, as are repeats.
    for (int number : questionNumbers)
        if (number > 0 && !seen.contains(number)) {
            seen.insert(number);
            unique.append(number);
        }
    QSet<QUuid> wanted;
    qint64 sizeKb = 0;
    // The answers' media too: practice shows the result page with the correct answer.
    TContentQuestionData::instance().collectMedia(unique, QSet<QUuid>(), true, wanted, sizeKb);
    return fetchFiles(wanted, parent, result);
}

bool fetchFiles(const QSet<QUuid> &wanted, QWidget *parent, TTaskResult &result)
{
    if (wanted.isEmpty())
        return true;
    TContentFileStore *store = TContentFileStore::current();
    // Without a current store, the call fails with a general error and returns what result.set
    // returns.
    if (!store)
        return result.set(QCoreApplication::translate("questionmedia", "There is no content store to fetch media from."),
                          TTaskResult::etGeneralError);
    TLongRunningTask progress(true, parent, QCoreApplication::translate("questionmedia", "Fetching media"));
    progress.setProgressRange(0, 100);
    // The progress link exists only for this batch and is removed right after, so later transfers
    // from the store do not drive this window.
    const QMetaObject::Connection connection = QObject::connect(store, &TContentFileStore::batchTransferProgress,
                                                                &progress, &TLongRunningTask::setProgressPercent);
    const bool ok = store->fetchFiles(wanted, QSet<QUuid>(), result);
    QObject::disconnect(connection);
    return ok;
}

} // namespace questionmedia
