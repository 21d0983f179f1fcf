// The export and import commands as the pages call them: the message text of each outcome, the
// files written, the new key, the folder exports, the commands over a session with the file chooser,
// and the import's questions in real message boxes.
#include "exchange/exchangecommands.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "exchangetestutil.h"
#include "importtestutil.h"
#include "records/appsession.h"
#include "support/dbtestutil.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "ui/progressform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace exchangetest;
using velnor::test::count;

namespace {

// Gives the page commands the test database and topic manager; everything else comes from
// TAppSession.
class ExchangeSession : public TAppSession
{
public:
    ExchangeSession(const QSqlDatabase &db, const QSharedPointer<TTopicManager> &topics) : TAppSession(false), m_db(db), m_topics(topics) {}
    QSqlDatabase mainDatabase() const override { return m_db; }
    QSharedPointer<ITopicDirectory> topicDirectory() const override { return m_topics; }

private:
    QSqlDatabase m_db;
    QSharedPointer<TTopicManager> m_topics;
};

// A file that cannot be read, decoded or parsed yields "<unreadable>", so a root comparison fails
// with a readable value.
QString rootOf(const QString &fileName)
{
    QString error;
    const QByteArray text = readPlain(fileName, &error);
    QDomDocument doc;
    if (!error.isEmpty() || !doc.setContent(text))
        return QStringLiteral("<unreadable>");
    return doc.documentElement().tagName();
}

// Plain files only, sorted so that comparisons do not depend on directory order. A missing folder
// gives an empty list.
QStringList filesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    return files;
}

} // namespace

class ExchangeCommandsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ExchangeDatabase> m_data;

private slots:
    void initTestCase()
    {
        m_data = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_data->ok(), qPrintable(m_data->error()));
    }
    void cleanupTestCase() { m_data.reset(); }

    void singleExports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("root");
        // Each row gives the kind word used in messages, the object number, and the root the
        // written file must have.
        QTest::newRow("syllabus") << "syllabus" << int(Year7) << "VelnorSyllabus";
        QTest::newRow("course") << "course" << int(CourseA) << "VelnorCourse";
        QTest::newRow("test") << "test" << int(TestB) << "VelnorTest";
    }
    void singleExports()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, root);
        ExchangeDatabase &data = *m_data;
        // Any kind other than syllabus or course falls through to the test export.
        auto run = [&](const QString &fileName) {
            if (kind == QLatin1String("syllabus"))
                return TXmlExport::exportSyllabusFile(data.db, number, fileName, data.topics, nullptr);
            if (kind == QLatin1String("course"))
                return TXmlExport::exportCourseFile(data.db, number, fileName, data.topics, nullptr);
            return TXmlExport::exportTestFile(data.db, number, fileName, data.topics, nullptr);
        };
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("out.xml"));
        // An empty string means the export succeeded.
        QCOMPARE(run(fileName), QString());
        QCOMPARE(rootOf(fileName), root);
        // An empty file name builds the document and writes nothing.
        QTemporaryDir empty;
        QCOMPARE(run(QString()), QString());
        QVERIFY(filesIn(empty.path()).isEmpty());
        // A file that cannot be written: the headline, the cause and the file.
        const QString unwritable = dir.filePath(QStringLiteral("missing/folder/out.xml"));
        // The headline uses the kind word, so the three rows check "syllabus", "course" and
        // "test". The expected text is the headline, a blank line, the cause, then the file.
        const QString headline = QStringLiteral("There was an error when exporting your %1.").arg(kind);
        QCOMPARE(run(unwritable), headline + QStringLiteral("\n\nError: SaveEncrypted: Unable to open file for output\nXML file: ")
                                      + unwritable);
    }

    void folderExports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("files");
        // Names are the prefix plus the object number. They sort as strings, so "Syllabus_15.xml"
        // comes before "Syllabus_3.xml".
        QTest::newRow("courses") << "courses"
                                 << QStringList({"Course_1000400.xml", "Course_1000401.xml", "Course_1000402.xml"});
        QTest::newRow("tests") << "tests" << QStringList({"Test_1000401.xml", "Test_1000402.xml"});
        QTest::newRow("syllabi") << "syllabi"
                                 << QStringList({"Syllabus_1000100.xml", "Syllabus_1000101.xml", "Syllabus_15.xml", "Syllabus_3.xml"});
    }
    void folderExports()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, files);
        ExchangeDatabase &data = *m_data;
        QTemporaryDir dir;
        // None of these folders exist yet, so the export has to create every level.
        const QString folder = dir.filePath(QStringLiteral("made/on/the/way"));
        const QString text = kind == QLatin1String("courses") ? exportCourses(data.db, folder, data.topics, nullptr)
                             : kind == QLatin1String("tests") ? exportTests(data.db, folder, data.topics, nullptr)
                                                              : exportSyllabi(data.db, folder, data.topics, nullptr);
        QCOMPARE(text, QString());
        // The supplied lesson sets (type 2 below 1000000) are read from the database, added, and
        // the list is sorted again.
        if (kind == QLatin1String("courses")) {
            // Every course is written, the supplied lesson sets among them.
            QSqlQuery sets(data.db);
            QVERIFY(sets.exec("select COURSE_NUM from G_COURSE where COURSE_TYPE = 2 and COURSE_NUM < 1000000"));
            while (sets.next())
                files << QStringLiteral("Course_%1.xml").arg(sets.value(0).toInt());
            files.sort();
        }
        QCOMPARE(filesIn(folder), files);
        // Each written file carries the root of its kind.
        for (const QString &file : files)
            QCOMPARE(rootOf(QDir(folder).filePath(file)), kind == QLatin1String("syllabi") ? QStringLiteral("VelnorSyllabus")
                                                          : kind == QLatin1String("tests") ? QStringLiteral("VelnorTest")
                                                                                           : QStringLiteral("VelnorCourse"));
    }

    void folderExportFailures()
    {
        QTemporaryDir dir;
        // A folder that cannot be made.
        QFile blocker(dir.filePath(QStringLiteral("plain file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString impossible = dir.filePath(QStringLiteral("plain file/courses"));
        QCOMPARE(exportCourses(m_data->db, impossible, m_data->topics, nullptr),
                 QStringLiteral("There was an error when exporting all of your courses.\n\nError: exportCourses: Unable to ensure folder '%1' "
                                "exists.")
                     .arg(impossible));

        // A database without courses writes no file.
        ExchangeDatabase bare(true, false);
        QVERIFY2(bare.ok(), qPrintable(bare.error()));
        VERIFY_RUN(bare.db, "delete from G_COURSE");
        const QString none = dir.filePath(QStringLiteral("none"));
        QCOMPARE(exportCourses(bare.db, none, bare.topics, nullptr), QString());
        // filesIn also gives an empty list if the folder was never made, so either outcome passes.
        QVERIFY(filesIn(none).isEmpty());

        // A file that fails is named under the headline; the others are written.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // The row added here makes the export of Test_1000401 fail, as the checks below expect,
        // while Test_1000402 is still written.
        VERIFY_RUN(data.db, "insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (1000310, 1, 1000077)");
        const QString folder = dir.filePath(QStringLiteral("some"));
        const QString text = exportTests(data.db, folder, data.topics, nullptr);
        QVERIFY2(text.startsWith(QStringLiteral("There was an error when exporting all of your tests.\n\nThere was an error when exporting "
                                                "your test.\n\nError: The item that you are exporting contains custom library content")),
                 qPrintable(text));
        QVERIFY(text.contains(QDir(folder).filePath(QStringLiteral("Test_1000401.xml"))));
        QCOMPARE(filesIn(folder), QStringList({"Test_1000402.xml"}));
    }

    void importTexts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // Each row holds the file's bytes, the root the command asks for, and the expected start
        // of the message. An empty expected marks the one case that must succeed.
        QTest::newRow("course file to the test command")
            << courseFile(QString()) << "VelnorTest"
            << "The file that you are trying to import is not a valid VelnorTest file.\n\nError: XML has root node VelnorCourse, "
               "expected VelnorTest";
        // Version 999 against the expected 114.
        QTest::newRow("newer database")
            << syllabusFile(QString(), {}, {}, QStringLiteral("VelnorSyllabus"), 999) << "VelnorSyllabus"
            << "The file that you are trying to import was created with a different database version to your own.  Please ensure "
               "that you are running the latest version - it is available for download from https://www.velnorsoftware.com/support/."
               "\n\nIf you continue to receive this error, ensure that the person who has exported the file has also updated to the "
               "latest version.\n\nError: XML has incompatible DB version 999, expected 114";
        QTest::newRow("broken file") << QByteArray("<VelnorSyllabus") << "VelnorSyllabus"
                                     << "There was an error when importing the file.\n\nError: LoadFile: Unable to parse XML\n";
        // The course file with a different root, a new name and course type 1, imported through
        // the course command.
        QTest::newRow("test file to the course command")
            << courseFile(QString(), QString(), QStringLiteral("VelnorTest"))
                   .replace("Hostile course\" COURSE_TYPE=\"0\"", "Hostile test\" COURSE_TYPE=\"1\"")
            << "VelnorCourse"
            << QString();
    }
    void importTexts()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("in.xml"));
        QFile out(fileName);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        // A test imported through the course command asks about the Default Class.
        std::unique_ptr<velnor::test::MessageBoxAnswerer> answer;
        // The answerer exists only for the success case, where it answers Yes.
        if (expected.isEmpty())
            answer = std::make_unique<velnor::test::MessageBoxAnswerer>(QMessageBox::Yes);
        int key = 0;
        // Any root other than the syllabus and test ones goes to the course import.
        const QString text = command == QLatin1String("VelnorSyllabus") ? TXmlImport::importSyllabusFile(m_data->db, fileName, &key, nullptr)
                             : command == QLatin1String("VelnorTest")   ? TXmlImport::importTestFile(m_data->db, fileName, &key, nullptr)
                                                                        : TXmlImport::importCourseFile(m_data->db, fileName, &key, nullptr);
        if (expected.isEmpty()) {
            QCOMPARE(text, QString());
            // A successful import returns the new key, 1000000 or above.
            QVERIFY(key >= 1000000);
            QCOMPARE(answer->title(), QStringLiteral("Assign Default Class"));
            // Answering Yes links the new course to class 1.
            QCOMPARE(count(m_data->db, QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1 and CLASS_NUM = 1").arg(key)), 1);
            return;
        }
        // A failure is matched on its start only, and the key is left at -1.
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        QCOMPARE(key, -1);
    }

    void missingFile()
    {
        int key = 0;
        QCOMPARE(TXmlImport::importSyllabusFile(m_data->db, QStringLiteral("/no/such/file.xml"), &key, nullptr),
                 QStringLiteral("There was an error when importing the file.\n\nError: LoadFile: Unable to open file"));
        QCOMPARE(key, -1);
    }

    // The page commands: the file comes from the chooser; none chosen, nothing done.
    void sessionCommands()
    {
        // Its own database, because this test exports and imports.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        ExchangeSession session(data.db, data.topics);
        QTemporaryDir dir;
        QString chosen = dir.filePath(QStringLiteral("chosen.xml"));
        QStringList asked;
        // Each request is recorded as the caption plus "save" and the proposed file name, or plus
        // "open". The answer is always `chosen`, whose value later changes.
        velnor::test::FileAnswers files([&](const velnor::test::FileAnswers::Asked &a) {
            const bool save = a.kind == velnor::ui::FileRequest::Save;
            asked.append(a.caption + (save ? QStringLiteral(" save ") + QFileInfo(a.proposed).fileName() : QStringLiteral(" open")));
            return velnor::test::FileAnswers::Answer(chosen);
        });
        const exchange::TCommandOutcome exported = exchange::exportSyllabus(nullptr, session, Year8);
        QVERIFY(exported.ran);
        QCOMPARE(exported.message, QString());
        QCOMPARE(exported.fileName, chosen);
        QCOMPARE(rootOf(chosen), QStringLiteral("VelnorSyllabus"));
        // The session remembers the folder of the chosen file.
        QCOMPARE(session.lastFolder(), dir.path());

        // Year 8 is there: the copy comes in beside it.
        velnor::test::MessageBoxAnswerer keepBoth(QMessageBox::No);
        const exchange::TCommandOutcome imported = exchange::importSyllabus(nullptr, session);
        QCOMPARE(keepBoth.title(), QStringLiteral("Replace existing syllabus?"));
        QVERIFY(imported.ran);
        QVERIFY2(imported.message.isEmpty(), qPrintable(imported.message));
        QVERIFY(imported.importedNumber >= 1000000 && imported.importedNumber != Year8);
        // The proposed export name is "Syllabus_" plus the syllabus number.
        QCOMPARE(asked, QStringList({"Export Syllabus save Syllabus_1000101.xml", "Import Syllabus open"}));
        QCOMPARE(files.asked().at(0).filter, QStringLiteral("XML (*.xml);;All files (*.*)"));
        QCOMPARE(files.asked().at(1).filter, QStringLiteral("XML (*.xml);;All files (*.*)"));
        // The import starts in the folder of the export.
        QCOMPARE(files.asked().at(1).proposed, dir.path());

        // An empty answer stands for no file chosen: the command does not run and the syllabus
        // count stays the same.
        chosen.clear();
        const int syllabi = count(data.db, "select count(*) from G_SYLLABUS");
        const exchange::TCommandOutcome cancelled = exchange::importCourse(nullptr, session);
        QVERIFY(!cancelled.ran);
        QVERIFY(cancelled.message.isEmpty());
        QCOMPARE(count(data.db, "select count(*) from G_SYLLABUS"), syllabi);

        // A file given by the caller needs no chooser.
        const QString given = dir.filePath(QStringLiteral("given.xml"));
        const exchange::TCommandOutcome test = exchange::exportTest(nullptr, session, TestB, given);
        QVERIFY(test.ran && test.message.isEmpty());
        QCOMPARE(rootOf(given), QStringLiteral("VelnorTest"));
        // Three requests were made: the export, the syllabus import, and the cancelled course
        // import. The given file added none.
        QCOMPARE(asked.size(), 3);
    }

    // Over a page the questions are message boxes; the progress window is hidden while one shows
    // and when the import is done.
    void questionsInMessageBoxes()
    {
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("Year7.xml"));
        // The file is imported back into the same database, so its syllabus is found there and the
        // replace question comes up.
        QCOMPARE(TXmlExport::exportSyllabusFile(data.db, Year7, fileName, data.topics, nullptr), QString());
        QWidget page;
        page.setWindowTitle(QStringLiteral("Syllabi"));
        page.show();
        // Answering No keeps both syllabi.
        velnor::test::MessageBoxAnswerer answer(QMessageBox::No);
        int key = 0;
        const QString text = TXmlImport::importSyllabusFile(data.db, fileName, &key, &page);
        QCOMPARE(text, QString());
        QVERIFY(answer.answered());
        QCOMPARE(answer.title(), QStringLiteral("Replace existing syllabus?"));
        QVERIFY2(answer.text().startsWith(QStringLiteral("The syllabus you are importing, 'Year 7 theory' is already present in your system.")),
                 qPrintable(answer.text()));
        QVERIFY(key >= 1000000 && key != Year7);
        // Either no progress form was ever made, or the shared one is hidden.
        QVERIFY(!TProgressForm::exists() || !TProgressForm::shared()->isVisible());
        // Exactly one row with SYLLABUS_NUM 1000100 remains after the import.
        QCOMPARE(count(data.db, "select count(*) from G_SYLLABUS where SYLLABUS_NUM = 1000100"), 1);
    }
};

VELNOR_TEST_CLASS(ExchangeCommandsTest);
#include "tst_exchangecommands.moc"
