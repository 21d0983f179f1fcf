#include "exchange/exchangecommands.h"

#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "records/appsession.h"
#include "topics/framework/topicmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace exchange {

namespace {

FileChooser &chooser()
{
    static FileChooser instance;
    return instance;
}

QString commandText(const char *text)
{
    return QCoreApplication::translate("TExchangeCommands", text);
}

QString chooseFile(QWidget *parent, TAppSession &session, bool save, const QString &caption, const QString &suggested)
{
    const QString start = QDir(session.lastFolder()).filePath(suggested);
    QString file;
    if (chooser())
        file = chooser()(parent, save, caption, start);
    else if (save)
        file = QFileDialog::getSaveFileName(parent, caption, start, commandText("XML files (*.xml)"));
    else
        file = QFileDialog::getOpenFileName(parent, caption, session.lastFolder(), commandText("XML files (*.xml)"));
    if (!file.isEmpty())
        session.setLastFolder(QFileInfo(file).absolutePath());
    return file;
}

using ExportCall = QString (*)(const QSqlDatabase &, int, const QString &, const QSharedPointer<TTopicManager> &, QWidget *);
using ImportCall = QString (*)(const QSqlDatabase &, const QString &, int *, QWidget *);

TCommandOutcome runExport(QWidget *parent, TAppSession &session, int number, QString fileName, const QString &caption,
                          const QString &suggested, ExportCall call)
{
    TCommandOutcome outcome;
    if (fileName.isEmpty())
        fileName = chooseFile(parent, session, true, caption, suggested);
    if (fileName.isEmpty())
        return outcome;
    outcome.ran = true;
    outcome.fileName = fileName;
    outcome.message = call(session.mainDatabase(), number, fileName, TTopicManager::of(session), parent);
    return outcome;
}

TCommandOutcome runImport(QWidget *parent, TAppSession &session, QString fileName, const QString &caption, ImportCall call)
{
    TCommandOutcome outcome;
    if (fileName.isEmpty())
        fileName = chooseFile(parent, session, false, caption, QString());
    if (fileName.isEmpty())
        return outcome;
    outcome.ran = true;
    outcome.fileName = fileName;
    outcome.message = call(session.mainDatabase(), fileName, &outcome.importedNumber, parent);
    return outcome;
}

} // namespace

void setFileChooser(FileChooser fileChooser)
{
    chooser() = std::move(fileChooser);
}

TCommandOutcome exportSyllabus(QWidget *parent, TAppSession &session, int syllabusNumber, const QString &fileName)
{
    return runExport(parent, session, syllabusNumber, fileName, commandText("Export Syllabus"),
                     QStringLiteral("Syllabus_%1.xml").arg(syllabusNumber), &TXmlExport::exportSyllabusFile);
}

TCommandOutcome exportCourse(QWidget *parent, TAppSession &session, int courseNumber, const QString &fileName)
{
    return runExport(parent, session, courseNumber, fileName, commandText("Export Course"), QStringLiteral("Course_%1.xml").arg(courseNumber),
                     &TXmlExport::exportCourseFile);
}

TCommandOutcome exportTest(QWidget *parent, TAppSession &session, int courseNumber, const QString &fileName)
{
    return runExport(parent, session, courseNumber, fileName, commandText("Export Test"), QStringLiteral("Test_%1.xml").arg(courseNumber),
                     &TXmlExport::exportTestFile);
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
