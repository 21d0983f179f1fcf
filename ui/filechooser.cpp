/*
 * Sends each request for a file name either to an installed answerer or to the matching
 * QFileDialog static function. installed() holds one answerer for the whole process, and
 * setFileAnswerer replaces it. Each choose function tests the answerer first; when it is set,
 * answer() packs the arguments into a FileRequest and calls it. The single-file choices take the
 * answer's first entry, so an empty answer gives an empty string, the same as a cancelled dialog.
 */
#include "ui/filechooser.h"

#include <QFileDialog>

namespace velnor::ui {

namespace {

FileAnswerer &installed()
{
    // A function-local static is built on first use, so setFileAnswerer may run before any request
    // is made.
    static FileAnswerer answerer;
    return answerer;
}

QStringList answer(FileRequest::Kind kind, QWidget *parent, const QString &caption, const QString &proposed,
                   const QString &filter, QString *selectedFilter)
{
    FileRequest request;
    request.kind = kind;
    request.parent = parent;
    request.caption = caption;
    request.proposed = proposed;
    request.filter = filter;
    request.selectedFilter = selectedFilter;
    return installed()(request);
}

} // namespace

void setFileAnswerer(FileAnswerer answerer)
{
    installed() = std::move(answerer);
}

QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                       QString *selectedFilter)
{
    // An empty std::function tests false, so installing an empty answerer sends every call back to
    // the dialogs.
    if (installed())
        return answer(FileRequest::Open, parent, caption, folder, filter, selectedFilter).value(0);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter);
}

QStringList chooseOpenFiles(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                            QString *selectedFilter)
{
    if (installed())
        return answer(FileRequest::OpenMany, parent, caption, folder, filter, selectedFilter);
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter, selectedFilter);
}

QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                       QString *selectedFilter)
{
    if (installed())
        return answer(FileRequest::Save, parent, caption, proposed, filter, selectedFilter).value(0);
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter, selectedFilter);
}

} // namespace velnor::ui
