// Pages that save links save only what they list: a link to a class, topic or user the page does not
// show (one the session has not read, or one another edition owns) is still there after the page saved
// an edit of the same record. One row per page: the classes of a course and of a test, the classes of
// a student, the topics of a class and the recipients of a message.
#include "classworld.h"

#include "admin/classes/classsettingspages.h"
#include "admin/courses/coursespage.h"
#include "admin/messages/messagespage.h"
#include "admin/users/edituser.h"
#include "admin/users/userspage.h"
#include "adminframework/adminids.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcheckboxtable.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttexteditor.h"
#include "uiwidgets/ttreewidget.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using velnor::test::ClassWorld;
using velnor::test::MessageBoxScript;

namespace {

// A class the session's list does not hold: written after the session read its classes.
const char kUnlistedClass[] = "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) values (4, 'Piano', 15)";

template <typename Page>
std::unique_ptr<Page> openPage(ClassWorld &world, int pageId)
{
    TAdminPageFactory *factory = TAdminPageFactory::find(pageId);
    auto *page = factory ? qobject_cast<Page *>(factory->create(world.session.get(), nullptr)) : nullptr;
    if (page) {
        page->resize(1100, 700);
        page->show();
    }
    return std::unique_ptr<Page>(page);
}

// A course or test for Brass and for the class the session has not read; the page edits its description.
void editCourse(ClassWorld &world, int pageId, int type)
{
    for (const QString &sql :
         {QString(kUnlistedClass),
          QStringLiteral("insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, SORT_KEY, COURSE_DESC) "
                         "values (1000201, 'Scales', %1, 2, 'Scales', 'About scales')").arg(type),
          QStringLiteral("insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (1000201, 2)"),
          QStringLiteral("insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (1000201, 4)")})
        QVERIFY2(velnor::test::run(world.rows(), sql), qPrintable(sql));
    QVERIFY(world.session->readCourses(true));
    auto page = openPage<TAdminCoursesPage>(world, pageId);
    QVERIFY(page);
    QVERIFY(page->classList->rowOfValue(2) >= 0);
    QVERIFY(page->classList->rowOfValue(4) < 0);
    QTreeWidgetItem *item = page->courseList->findItemByValue(1000201, 0);
    QVERIFY(item);
    page->courseList->setCurrentItem(item);
    QTRY_COMPARE(page->currentCourseNumber(), 1000201);
    page->courseDesc->setPlainText(QStringLiteral("Scales, every key"));
    QVERIFY(page->validateAndSave());
    QCOMPARE(velnor::test::scalar(world.rows(), "select COURSE_DESC from G_COURSE where COURSE_NUM = 1000201").toString(),
             QStringLiteral("Scales, every key"));
}

} // namespace

class UnlistedLinksTest : public QObject
{
    Q_OBJECT
private slots:
    void linkToWhatThePageDoesNotListSurvivesASave_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("unlistedLink");
        QTest::addColumn<QString>("editedLink");
        QTest::newRow("course classes") << "course"
                                        << "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000201 and CLASS_NUM = 4"
                                        << "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000201 and CLASS_NUM = 2";
        QTest::newRow("test classes") << "test"
                                      << "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000201 and CLASS_NUM = 4"
                                      << "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000201 and CLASS_NUM = 2";
        QTest::newRow("class students") << "student"
                                        << "select count(*) from G_USER_CLASS where USER_NUM = 52 and CLASS_NUM = 4"
                                        << "select count(*) from G_USER_CLASS where USER_NUM = 52 and CLASS_NUM = 2";
        QTest::newRow("class topics")
            << "topics"
            << "select count(*) from G_CLASSTOPIC where CLASS_NUM = 2 and TOPIC_NUM = 990099 and TOPIC_ACTIVE = 0"
            << "select count(*) from G_CLASSTOPIC where CLASS_NUM = 2 and TOPIC_ACTIVE = 0 and TOPIC_NUM <> 990099";
        QTest::newRow("message recipients") << "message"
                                            << "select count(*) from G_USER_MESSAGE where MESSAGE_NUM = 1000301 and USER_NUM = 53"
                                            << "select count(*) from G_USER_MESSAGE where MESSAGE_NUM = 1000301 and USER_NUM = 51";
    }
    void linkToWhatThePageDoesNotListSurvivesASave()
    {
        QFETCH(QString, page);
        QFETCH(QString, unlistedLink);
        QFETCH(QString, editedLink);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        MessageBoxScript boxes;
        if (page == QLatin1String("course")) {
            editCourse(world, ADMIN_COURSE_COURSE, 0);
        } else if (page == QLatin1String("test")) {
            editCourse(world, ADMIN_COURSE_TEST, 1);
        } else if (page == QLatin1String("student")) {
            // Ben is in Brass and Strings, and in a class the session has not read.
            for (const char *sql : {kUnlistedClass, "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (52, 4)"})
                QVERIFY2(velnor::test::run(world.rows(), QLatin1String(sql)), sql);
            QVERIFY(world.session->readUsers(true, 0));
            auto users = openPage<TAdminUsersPage>(world, ADMIN_USER);
            QVERIFY(users);
            users->classSelected(2, false);
            users->userList->setCurrentCell(users->userList->rowOfValue(52, 0), 0);
            QCOMPARE(users->editUser->findChild<QLineEdit *>("leLoginName")->text(), QStringLiteral("BEN"));
            users->editUser->findChild<QLineEdit *>("leFirstName")->setText(QStringLiteral("Benny"));
            QVERIFY(users->validateAndSave());
            QCOMPARE(velnor::test::scalar(world.rows(), "select FIRST_NAME from G_USER where USER_NUM = 52").toString(),
                     QStringLiteral("BENNY"));
        } else if (page == QLatin1String("topics")) {
            // A topic of the class that the edition's topic list does not show.
            for (const char *sql : {"insert into G_TOPICS (TOPIC_NUM, TOPIC_NAME) values (990099, 'Elsewhere')",
                                    "insert into G_CLASSTOPIC (CLASS_NUM, TOPIC_NUM, TOPIC_ACTIVE) values (2, 990099, 0)"})
                QVERIFY2(velnor::test::run(world.rows(), QLatin1String(sql)), sql);
            QVERIFY(world.session->readClasses(true));
            TClassTopicsPage *topics = nullptr;
            auto host = world.open(1, 2, topics);
            QVERIFY(topics);
            QVERIFY(topics->topics->rowCount() > 0);
            QVERIFY(topics->topics->rowOfValue(990099, 0) < 0);
            topics->topics->setRowChecked(0, false);
            QVERIFY(host->close());
        } else if (page == QLatin1String("message")) {
            // A recipient the session's user list does not hold.
            for (const char *sql :
                 {"insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS) values (53, 'CARL', 2, 0)",
                  "insert into G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT) "
                  "values (1000301, 'Scales', 'Scales', 'Practise your scales')",
                  "insert into G_SCHOOL_MESSAGE_APP (MESSAGE_NUM, APP_NUM) values (1000301, 2)",
                  "insert into G_USER_MESSAGE (USER_NUM, MESSAGE_NUM) values (53, 1000301)"})
                QVERIFY2(velnor::test::run(world.rows(), QLatin1String(sql)), sql);
            auto messages = openPage<TAdminMessagePage>(world, ADMIN_SCHOOL_MESSAGES);
            QVERIFY(messages);
            QCOMPARE(messages->users->rowOfValue(53, 0), -1);
            messages->messages->setCurrentRow(messages->messages->rowOfValue(1000301));
            QCOMPARE(messages->currentMessageNumber(), 1000301);
            messages->users->setCellChecked(messages->users->rowOfValue(51, 0), 0, true);
            QVERIFY(messages->validateAndSave());
        }
        QCOMPARE(boxes.count(), 0);
        // The page saved the edit of what it lists, and kept the link it did not list.
        QCOMPARE(velnor::test::count(world.rows(), editedLink), 1);
        QCOMPARE(velnor::test::count(world.rows(), unlistedLink), 1);
    }
};

VELNOR_TEST_CLASS(UnlistedLinksTest);
#include "tst_unlistedlinks.moc"
