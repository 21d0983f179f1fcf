/*
 * Carries out the exchange commands that the syllabus and course pages call. Each export or import
 * command passes its caption, its suggested file name and its TXmlExport or TXmlImport function to
 * runExport or runImport. These ask for a file through chooseSessionFile only when the caller gave
 * none, record the chosen folder in the session, run the function on the session's main database
 * and fill a TCommandOutcome. A cancelled dialog returns the default outcome, with ran false and
 * nothing done.
 */
#include "exchange/exchangecommands.h"

#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "records/appsession.h"
#include "topicsframework/topicmanager.h"
#include "ui/filechooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace exchange {

namespace {

// The "TExchangeCommands" context is the one these captions and messages are translated under.
QString commandText(const char *text)
{
    return QCoreApplication::translate("TExchangeCommands", text);
}

// A save dialog opens on the suggested name inside the last folder ("/data" and "Course_7.xml"
// give "/data/Course_7.xml"), and an open dialog starts in that folder. The session remembers a
// new folder only when a file was chosen.
QString chooseSessionFile(QWidget *parent, TAppSession &session, bool save, const QString &caption, const QString &suggested)
{
    const QString file = chooseFile(parent, save, caption, save ? QDir(session.lastFolder()).filePath(suggested) : session.lastFolder());
    if (!file.isEmpty())
        session.setLastFolder(QFileInfo(file).absolutePath());
    return file;
}

using ExportCall = QString (*)(const QSqlDatabase &, int, const QString &, const QSharedPointer<TTopicManager> &, QWidget *);
using ImportCall = QString (*)(const QSqlDatabase &, const QString &, int *, QWidget *);

// fileName is taken by value so the dialog's answer can replace it. The export function's result
// becomes the message, so an empty result means success.
TCommandOutcome runExport(QWidget *parent, TAppSession &session, int number, QString fileName, const QString &caption,
                          const QString &suggested, ExportCall call, const QString &done)
{
    TCommandOutcome outcome;
    if (fileName.isEmpty())
        fileName = chooseSessionFile(parent, session, true, caption, suggested);
    if (fileName.isEmpty())
        return outcome;
    outcome.ran = true;
    outcome.fileName = fileName;
    outcome.message = call(session.mainDatabase(), number, fileName, TTopicManager::of(session), parent);
    // doneText is filled only on success, with the absolute path in native separators placed into
    // the caller's text at %1.
    if (outcome.message.isEmpty())
        outcome.doneText = done.arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    return outcome;
}

// The import function writes the imported number through the pointer; if it writes nothing,
// importedNumber stays at -1.
TCommandOutcome runImport(QWidget *parent, TAppSession &session, QString fileName, const QString &caption, ImportCall call)
{
    TCommandOutcome outcome;
    if (fileName.isEmpty())
        fileName = chooseSessionFile(parent, session, false, caption, QString());
    if (fileName.isEmpty())
        return outcome;
    outcome.ran = true;
    outcome.fileName = fileName;
    outcome.message = call(session.mainDatabase(), fileName, &outcome.importedNumber, parent);
    return outcome;
}

} // namespace

QString chooseFile(QWidget *parent, bool save, const QString &caption, const QString &suggested)
{
    // The filter text is translated too, so the translated text must keep the "(*.xml)" patterns.
    const QString filter = commandText("XML (*.xml);;All files (*.*)");
    return save ? velnor::ui::chooseSaveFile(parent, caption, suggested, filter)
                : velnor::ui::chooseOpenFile(parent, caption, suggested, filter);
}

TCommandOutcome exportSyllabus(QWidget *parent, TAppSession &session, int syllabusNumber, const QString &fileName)
{
    // Syllabus 12, for example, suggests "Syllabus_12.xml"; courses and tests are named the same
    // way from the course number.
    return runExport(parent, session, syllabusNumber, fileName, commandText("Export Syllabus"),
                     QStringLiteral("Syllabus_%1.xml").arg(syllabusNumber), &TXmlExport::exportSyllabusFile,
                     commandText("The syllabus has been exported to the file\n%1"));
}

TCommandOutcome exportCourse(QWidget *parent, TAppSession &session, int courseNumber, const QString &fileName)
{
    return runExport(parent, session, courseNumber, fileName, commandText("Export Course"), QStringLiteral("Course_%1.xml").arg(courseNumber),
                     &TXmlExport::exportCourseFile, commandText("The course has been exported to the file\n%1"));
}

TCommandOutcome exportTest(QWidget *parent, TAppSession &session, int courseNumber, const QString &fileName)
{
    return runExport(parent, session, courseNumber, fileName, commandText("Export Test"), QStringLiteral("Test_%1.xml").arg(courseNumber),
                     &TXmlExport::exportTestFile, commandText("The test has been exported to the file\n%1"));
}

TCommandOutcome importSyllabus(QWidget *parent, TAppSession &session, const QString &fileName)
{
    return runImport(parent, session, fileName, commandText("Import Syllabus"), &TXmlImport::importSyllabusFile);
}

TCommandOutcome importCourse(QWidget *parent, TAppSession &session, const QString &fileName)
{
    return runImport(parent, session, fileName, commandText("Import Course"), &TXmlImport::importCourseFile);
}

TCommandOutcome importTest(QWidget *parent, TAppSession &session, const QString &fileName)
{
    return runImport(parent, session, fileName, commandText("Import Test"), &TXmlImport::importTestFile);
}

} // namespace exchange
