// The export commands: one file, every row of a kind into a folder, and the transfer additions.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"

#include <QDir>

namespace {

// Puts the headline, a blank line and the error message together, and adds an "XML file:" line
// only for a non-empty file name; exportFolder passes none, so its own failures name no file.
QString failureText(const QString &headline, const EXmlError &error, const QString &fileName)
{
    QString text = headline + QStringLiteral("\n\n") + TXmlExport::tr("Error: ") + error.message;
    if (!fileName.isEmpty())
        text += QLatin1Char('\n') + TXmlExport::tr("XML file: ") + fileName;
    return text;
}

using SingleExport = QString (TXmlExport::*)(int, const QString &);

// One exporter serves every number, so all files share its cancel flag, database version and
// schema caches. Each single export catches its own errors and returns a text, so one bad row
// costs only its own file and the loop goes on.
QString exportFolder(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                     QWidget *parent, const char *command, const QString &statement, const QString &selectFailure,
                     const QString &filePattern, SingleExport single, const QString &headline, bool checkCancelFirst)
{
    TXmlExport exporter(connection, topicManager, parent);
    try {
        // mkpath also succeeds when the folder already exists; only a failure to make it stops the
        // command before any select.
        if (!QDir().mkpath(folder))
            throw EXmlError(TXmlExport::tr("%1: Unable to ensure folder '%2' exists.").arg(QLatin1String(command), folder));
        // Only exportSyllabi asks for this check before its first select.
        if (checkCancelFirst)
            exporter.CheckCancelled();
        // The driver's reason stays in taskResult and travels with the error.
        if (!exporter.query.prepare(exporter.taskResult, statement))
            throw EXmlError(selectFailure, exporter.taskResult);
        // The numbers are read in full before the loop because each single export prepares its own
        // selects on the same query, which replaces this one.
        const QList<int> numbers = exporter.GetIntList(0);
        QStringList failures;
        const QDir dir(folder);
        for (int number : numbers) {
            // The file name comes from the pattern and the number: "Course_%1.xml" with course 17
            // gives Course_17.xml inside the folder.
            const QString text = (exporter.*single)(number, dir.filePath(filePattern.arg(number)));
            if (!text.isEmpty())
                failures.append(text);
            // After Cancel the remaining numbers are skipped; whatever the interrupted export
            // returned is already in failures.
            if (exporter.cancelled)
                break;
        }
        // Every file that failed is named: the others were written.
        if (!failures.isEmpty())
            return headline + QStringLiteral("\n\n") + failures.join(QStringLiteral("\n\n"));
        return QString();
    } catch (const EXmlError &error) {
        // Reached only for a failure outside the single exports (folder, prepare, reading the
        // numbers), so no file is named.
        return failureText(headline, error, QString());
    }
}

} // namespace

// clearDocument comes first, so an exporter reused by exportFolder starts each course with an
// empty document and a fresh record of rows written; the file name goes into the error text even
// when the failure came before saving.
QString TXmlExport::exportCourse(int courseNumber, const QString &fileName)
{
    try {
        clearDocument();
        ShowProgress(tr("Exporting course"));
        writeCourseDocument(courseNumber, exchange::kCourseRoot);
        // With an empty file name the document stays in doc and nothing is written.
        if (!fileName.isEmpty())
            SaveEncrypted(fileName);
        return QString();
    } catch (const EXmlError &error) {
        return failureText(tr("There was an error when exporting your course."), error, fileName);
    }
}

QString TXmlExport::exportSyllabus(int syllabusNumber, const QString &fileName)
{
    try {
        clearDocument();
        ShowProgress(tr("Exporting syllabus"));
        writeSyllabusDocument(syllabusNumber);
        if (!fileName.isEmpty())
            SaveEncrypted(fileName);
        return QString();
    } catch (const EXmlError &error) {
        return failureText(tr("There was an error when exporting your syllabus."), error, fileName);
    }
}

QString TXmlExport::exportTest(int courseNumber, const QString &fileName)
{
    try {
        clearDocument();
        ShowProgress(tr("Exporting test"));
        // The same document as a course, built under the test root instead.
        writeCourseDocument(courseNumber, exchange::kTestRoot);
        if (!fileName.isEmpty())
            SaveEncrypted(fileName);
        return QString();
    } catch (const EXmlError &error) {
        return failureText(tr("There was an error when exporting your test."), error, fileName);
    }
}

// Each static command builds a throwaway exporter, so its state and caches last for this one file.
QString TXmlExport::exportCourseFile(const QSqlDatabase &connection, int courseNumber, const QString &fileName,
                                     const QSharedPointer<TTopicManager> &topicManager, QWidget *parent)
{
    TXmlExport exporter(connection, topicManager, parent);
    return exporter.exportCourse(courseNumber, fileName);
}

QString TXmlExport::exportSyllabusFile(const QSqlDatabase &connection, int syllabusNumber, const QString &fileName,
                                       const QSharedPointer<TTopicManager> &topicManager, QWidget *parent)
{
    TXmlExport exporter(connection, topicManager, parent);
    return exporter.exportSyllabus(syllabusNumber, fileName);
}

QString TXmlExport::exportTestFile(const QSqlDatabase &connection, int courseNumber, const QString &fileName,
                                   const QSharedPointer<TTopicManager> &topicManager, QWidget *parent)
{
    TXmlExport exporter(connection, topicManager, parent);
    return exporter.exportTest(courseNumber, fileName);
}

QString TXmlExport::loadSyllabi(const QString &fileName)
{
    try {
        // The document is not cleared: the syllabi are appended under the root that
        // loadContentTables created, and saving writes everything gathered so far, catalogue rows,
        // classes and users included.
        QDomElement root = doc.documentElement();
        if (root.isNull())
            throw EXmlError(tr("loadSyllabi: The transfer document has not been begun"));
        const QList<int> syllabi = GetSyllabi35();
        for (int syllabus : syllabi)
            OutputSyllabus(root, syllabus, false);
        if (!fileName.isEmpty())
            SaveEncrypted(fileName);
        return QString();
    } catch (const EXmlError &error) {
        return failureText(tr("There was an error when exporting a syllabus."), error, fileName);
    }
}

QString TXmlExport::loadTests(const QString &fileName)
{
    try {
        QDomElement root = doc.documentElement();
        if (root.isNull())
            throw EXmlError(tr("loadTests: The transfer document has not been begun"));
        // The tests are the G_TEST rows whose numbers userNumberFilter admits, in case-insensitive
        // name order.
        prepareOrThrow(QStringLiteral("select TEST_NUM from G_TEST where") + userNumberFilter(QStringLiteral("TEST_NUM"))
                           + QStringLiteral(" order by upper(TEST_NAME)"),
                       tr("loadTests: Unable to prepare select on G_TEST"));
        const QList<int> tests = GetIntList(0);
        for (int test : tests)
            OutputTest35(root, test);
        if (!fileName.isEmpty())
            SaveEncrypted(fileName);
        return QString();
    } catch (const EXmlError &error) {
        return failureText(tr("There was an error when exporting a test."), error, fileName);
    }
}

// G_COURSE holds tests too, so each test is also written here, as a course document under the
// course root.
QString exportCourses(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                      QWidget *parent)
{
    return exportFolder(connection, folder, topicManager, parent, "exportCourses",
                        QStringLiteral("select COURSE_NUM from G_COURSE order by upper(COURSE_NAME)"),
                        TXmlExport::tr("exportCourses: Unable to prepare select on G_COURSE"), QStringLiteral("Course_%1.xml"),
                        &TXmlExport::exportCourse, TXmlExport::tr("There was an error when exporting all of your courses."), false);
}

QString exportSyllabi(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                      QWidget *parent)
{
    return exportFolder(connection, folder, topicManager, parent, "exportSyllabi",
                        QStringLiteral("select SYLLABUS_NUM from G_SYLLABUS order by upper(SYLLABUS_NAME)"),
                        TXmlExport::tr("exportSyllabi: Unable to prepare select on G_SYLLABUS"), QStringLiteral("Syllabus_%1.xml"),
                        &TXmlExport::exportSyllabus, TXmlExport::tr("There was an error when exporting all of your syllabi."), true);
}

QString exportTests(const QSqlDatabase &connection, const QString &folder, const QSharedPointer<TTopicManager> &topicManager,
                    QWidget *parent)
{
    // Type 1 marks a test in G_COURSE; these rows are written under the test root.
    return exportFolder(connection, folder, topicManager, parent, "exportTests",
                        QStringLiteral("select COURSE_NUM from G_COURSE where COURSE_TYPE = %1 order by UPPER(COURSE_NAME)").arg(1),
                        TXmlExport::tr("exportTests: Unable to prepare select for tests on G_COURSE"), QStringLiteral("Test_%1.xml"),
                        &TXmlExport::exportTest, TXmlExport::tr("There was an error when exporting all of your tests."), false);
}
