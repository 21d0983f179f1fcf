#pragma once
// The exchange as the syllabus and course pages reach it: each command asks for the file (unless
// one is given), runs the export or import over the page on the session's database and says what
// happened. No command shows its result; the page shows a non-empty message, and after an import
// reloads its list and selects importedNumber when it is above 0.
//
//   auto outcome = exchange::importSyllabus(page, session);
//   if (!outcome.message.isEmpty()) showWarningBox(page, title, outcome.message);
//   else if (outcome.importedNumber > 0) { reload; select outcome.importedNumber; }
//
// The file dialogs go through velnor::ui's file chooser, which tests answer (setFileAnswerer), so the
// commands, and the pages that ask for the file themselves through chooseFile, also run without a window.
#include <QString>

class QWidget;
class TAppSession;

namespace exchange {

struct TCommandOutcome
{
    // False when no file was chosen: nothing was done.
    bool ran = false;
    // Empty on success, else the text for the user.
    QString message;
    // The syllabus, course or test an import brought in; 0 or below when none.
    int importedNumber = -1;
    // The file written or read.
    QString fileName;
    // After an export that succeeded, what the page tells the user: where the file went.
    QString doneText;
};

// The file dialog of an exchange command or page: a save dialog on the suggested file, or an open
// dialog in the suggested folder, for "XML (*.xml);;All files (*.*)".
// Empty when the user cancelled.
QString chooseFile(QWidget *parent, bool save, const QString &caption, const QString &suggested);

TCommandOutcome exportSyllabus(QWidget *parent, TAppSession &session, int syllabusNumber, const QString &fileName = QString());
TCommandOutcome exportCourse(QWidget *parent, TAppSession &session, int courseNumber, const QString &fileName = QString());
TCommandOutcome exportTest(QWidget *parent, TAppSession &session, int courseNumber, const QString &fileName = QString());

TCommandOutcome importSyllabus(QWidget *parent, TAppSession &session, const QString &fileName = QString());
// Takes test files too.
TCommandOutcome importCourse(QWidget *parent, TAppSession &session, const QString &fileName = QString());
TCommandOutcome importTest(QWidget *parent, TAppSession &session, const QString &fileName = QString());

} // namespace exchange
