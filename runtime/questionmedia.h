#pragma once
// The media files of a set of library questions, fetched ahead of a run so that no question waits
// for the network: the content library names the files, the current content file store reads them
// in one batch behind a progress window.
#include <QList>
#include <QSet>
#include <QUuid>

class QWidget;
class TTaskResult;

namespace questionmedia {

// True when nothing was needed or everything arrived; false with the store's result otherwise
// (code 1 when the student cancelled).
[[nodiscard]] bool fetch(const QList<int> &questionNumbers, QWidget *parent, TTaskResult &result);
// The named files from the current store in one batch behind the progress window.
[[nodiscard]] bool fetchFiles(const QSet<QUuid> &files, QWidget *parent, TTaskResult &result);

} // namespace questionmedia
