// Export and import on the courses page, as a teacher uses them: the page's actions run the
// exchange's own commands (the file dialogs answered through the file chooser), the page says where an
// export went, and an import asks its questions in message boxes and selects what it brought in.
#include "admin/courses/coursespage.h"
#include "courseworld.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/ttreewidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace coursetest;
using velnor::test::MessageBoxScript;

namespace {

void selectCourseOnPage(TAdminCoursesPage &page, int number)
{
    QTreeWidgetItem *item = page.courseList->findItemByValue(number, 0);
    QVERIFY2(item, qPrintable(QString::number(number)));
    page.courseList->setCurrentItem(item);
    QTRY_COMPARE(page.currentCourseNumber(), number);
}

using velnor::test::FileAnswers;

// Answers every file dialog with `file` (none when it is empty) and notes what was asked.
struct Chosen
{
    QString file;
    FileAnswers answers{[this](const FileAnswers::Asked &) { return FileAnswers::Answer(file); }};

    QStringList asked() const
    {
        QStringList list;
        for (const FileAnswers::Asked &a : answers.asked())
            list << a.caption + (a.kind == velnor::ui::FileRequest::Save ? QStringLiteral(" save ") : QStringLiteral(" open "))
                        + QFileInfo(a.proposed).fileName();
        return list;
    }
};

} // namespace

class CoursesExchangeTest : public QObject
{
    Q_OBJECT
private slots:
    void exportThenImportOnThePage_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("course") << int(ADMIN_COURSE_COURSE) << int(kCourseA) << "Alpha" << "course";
        QTest::newRow("test") << int(ADMIN_COURSE_TEST) << int(kTest) << "Quiz" << "test";
    }
    void exportThenImportOnThePage()
    {
        QFETCH(int, pageId);
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(pageId, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        selectCourseOnPage(page, number);
        if (QTest::currentTestFailed())
            return;

        QTemporaryDir dir;
        Chosen chosen;
        chosen.file = dir.filePath(QStringLiteral("exported.xml"));
        const QString exportCaption = QStringLiteral("Export %1").arg(kind);
        {
            MessageBoxScript done;
            page.actionExportCourse->trigger();
            QTRY_COMPARE(done.count(), 1);
            // The export tells where the file went.
            QCOMPARE(done.texts().value(0), QStringLiteral("The %1 has been exported to the file\n%2")
                                                 .arg(kind, QDir::toNativeSeparators(QFileInfo(chosen.file).absoluteFilePath())));
        }
        QVERIFY(QFileInfo(chosen.file).size() > 0);
        QCOMPARE(chosen.asked(), QStringList({exportCaption + QStringLiteral(" save ") + kind + QLatin1Char('_') + name + QStringLiteral(".xml")}));

        // The same file back: a copy beside the original, on the Default Class, selected.
        const int before = world.count(QStringLiteral("select count(*) from G_COURSE"));
        const QString importCaption = QStringLiteral("Import %1").arg(kind);
        {
            MessageBoxScript questions({QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes});
            page.actionImportCourse->trigger();
            QCOMPARE(questions.count(), 3);
            QVERIFY2(questions.texts().value(0).startsWith(QStringLiteral("Are you sure you wish to import this file?")),
                     qPrintable(questions.texts().value(0)));
            QVERIFY2(questions.texts().value(1).startsWith(QStringLiteral("The %1 you are importing, '%2' is already present").arg(kind, name)),
                     qPrintable(questions.texts().value(1)));
            QVERIFY2(questions.texts().value(2).startsWith(QStringLiteral("Would you like to assign the imported %1 to the Default Class").arg(kind)),
                     qPrintable(questions.texts().value(2)));
        }
        QVERIFY2(chosen.asked().value(1).startsWith(importCaption + QStringLiteral(" open")), qPrintable(chosen.asked().value(1)));
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE")), before + 1);
        const int copy = world.scalar(QStringLiteral("select COURSE_NUM from G_COURSE where COURSE_NAME = '%1 <Imported>'").arg(name)).toInt();
        QVERIFY(copy >= 1000000);
        QTRY_COMPARE(page.currentCourseNumber(), copy);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_CLASS where COURSE_NUM = %1 and CLASS_NUM = 1").arg(copy)), 1);
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(copy)),
                 world.count(QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = %1").arg(number)));
        // The session remembers the folder the file came from.
        QCOMPARE(world.session->lastFolder(), dir.path());
    }

    // What fails is said in an error box under the action's caption; a dialog left without a file
    // does nothing.
    void failuresOnThePage()
    {
        CourseWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TAdminCoursesPage page(ADMIN_COURSE_COURSE, world.session.get(), nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        selectCourseOnPage(page, kCourseA);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir dir;
        Chosen chosen;

        // No file chosen: no box, no file, no import.
        const int courses = world.count(QStringLiteral("select count(*) from G_COURSE"));
        {
            MessageBoxScript none;
            page.actionExportCourse->trigger();
            page.actionImportCourse->trigger();
            // Anything the actions left queued runs before the count.
            QCoreApplication::processEvents();
            QCOMPARE(none.count(), 0);
        }
        QCOMPARE(chosen.asked().size(), 2);

        // A folder that does not exist.
        chosen.file = dir.filePath(QStringLiteral("missing/out.xml"));
        {
            MessageBoxScript error;
            page.actionExportCourse->trigger();
            QTRY_COMPARE(error.count(), 1);
            QVERIFY2(error.texts().value(0).startsWith(QStringLiteral("There was an error when exporting your course.")),
                     qPrintable(error.texts().value(0)));
        }

        // A file that is no exchange file.
        chosen.file = dir.filePath(QStringLiteral("broken.xml"));
        QFile broken(chosen.file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<VelnorCourse DBVersion=\"114\"><G_COURSE");
        broken.close();
        {
            MessageBoxScript answers({QMessageBox::Yes});
            page.actionImportCourse->trigger();
            QTRY_COMPARE(answers.count(), 2);
            QVERIFY2(answers.texts().value(1).startsWith(QStringLiteral("There was an error when importing the file.\n\nError: LoadFile")),
                     qPrintable(answers.texts().value(1)));
        }
        QCOMPARE(world.count(QStringLiteral("select count(*) from G_COURSE")), courses);
        QCOMPARE(page.currentCourseNumber(), int(kCourseA));
    }
};

VELNOR_TEST_CLASS(CoursesExchangeTest);
#include "tst_coursesexchange.moc"
