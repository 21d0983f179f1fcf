#pragma once
// Every file name the program asks the user for, to open or to save, comes through these functions.
// In the running program each shows the Qt file dialog exactly as its static function of the same
// arguments does; a test installs an answerer (setFileAnswerer) that answers at once, so it never races
// a dialog whose folder is still loading.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velnor::ui {

struct FileRequest
{
    enum Kind { Open, OpenMany, Save };
    Kind kind = Open;
    QWidget *parent = nullptr;
    QString caption;
    // The folder the dialog starts in, or the file it proposes (in its folder).
    QString proposed;
    // Name filters separated by ";;"; empty for all files.
    QString filter;
    // The filter shown first, and after the answer the one chosen; null when the caller does not ask.
    QString *selectedFilter = nullptr;
};

// The files chosen (several only for OpenMany); empty when the user cancelled.
using FileAnswerer = std::function<QStringList(const FileRequest &request)>;
// Answers every request instead of the dialogs; an empty answerer puts the dialogs back.
void setFileAnswerer(FileAnswerer answerer);

// Empty when the user cancelled.
QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &folder = QString(),
                       const QString &filter = QString(), QString *selectedFilter = nullptr);
QStringList chooseOpenFiles(QWidget *parent, const QString &caption, const QString &folder = QString(),
                            const QString &filter = QString(), QString *selectedFilter = nullptr);
QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &proposed = QString(),
                       const QString &filter = QString(), QString *selectedFilter = nullptr);

} // namespace velnor::ui
