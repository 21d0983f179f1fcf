// The roads a new user walks, through the real main window on a fresh home and the embedded database,
// with the program's own hooks and dialogs: the setup wizard, the sign-in dialog, the welcome page,
// practice, the administration pages, a class and its students made on the People page, sign-out in the
// middle of a course and the next user's sign-in, each student's results under their own name.
#include "roadhand.h"
#include "shellfixture.h"

#include "admin/classes/classespage.h"
#include "admin/courses/courseentriespage.h"
#include "admin/courses/coursespage.h"
#include "admin/messages/messagespage.h"
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminids.h"
#include "admin/users/edituser.h"
#include "admin/syllabus/adminsyllabuspage.h"
#include "admin/syllabus/syllabusoptionspage.h"
#include "admin/users/userspage.h"
#include "app/adminform.h"
#include "app/programhooks.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "database/resourcefiles.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagestudenthome.h"
#include "runtime/course/courseinfohome.h"
#include "runtime/drillform.h"
#include "topicsframework/drill.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "records/appsession.h"
#include "reportspage/reportspage.h"
#include "reports/reportpreviewwindowvn.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/widgets/treportgrid.h"
#include "support/dbtestutil.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/pdftext.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttexteditor.h"
#include "uiwidgets/ttreewidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

using velnor::test::ShellFixture;

namespace roads_test {

TAdminForm *visibleAdminForm()
{
    return visible<TAdminForm>();
}

QString boxTexts(const ShellFixture &fixture)
{
    QStringList texts;
    for (const auto &box : fixture.boxes())
        texts << box.title + ": " + box.text;
    return texts.join(" | ");
}

QStringList menuTitles(QMenuBar *bar)
{
    QStringList titles;
    for (QAction *action : bar->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

QStringList visibleActions(QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            names << action->objectName();
    return names;
}

// Types into a field as a user does: the old text selected and replaced.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Clicks the page tool bar's button of the page.
void clickToolButton(TVelnorMain &window, const char *key)
{
    auto *button = window.findChild<QToolButton *>(QStringLiteral("toolbtn_") + QLatin1String(key));
    QVERIFY2(button && button->isVisible() && button->isEnabled(), key);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The program's resources and hooks as its start-up installs them, with no sound device.
void prepareProgram()
{
    roads_test::prepareTheRoad();
}

bool waitSignedIn(TVelnorMain &window, ShellFixture &fixture)
{
    return QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                           kStartTimeout);
}

// "+" on the users side of the People page, the user's names typed, and a password given through
// "Change password...": the new user's number.
int newUser(TAdminUsersPage *users, const QString &login, const QString &first, const QString &last)
{
    QTest::mouseClick(users->btnNewUser, Qt::LeftButton);
    const int number = users->currentUserNum();
    typeInto(users->editUser->findChild<QLineEdit *>("leLoginName"), login);
    typeInto(users->editUser->findChild<QLineEdit *>("leFirstName"), first);
    typeInto(users->editUser->findChild<QLineEdit *>("leLastName"), last);
    bool answered = false;
    velnor::test::MessageBoxAnswerer password([&answered](QWidget *dialog) {
        for (const char *name : {"lePassword", "lePassword2"})
            if (auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(name)))
                edit->setText(kPassword);
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
            answered = true;
            buttons->button(QDialogButtonBox::Ok)->click();
        } else {
            dialog->close();
        }
    });
    QTest::mouseClick(users->editUser->findChild<QPushButton *>("btnChangePassword"), Qt::LeftButton);
    if (!answered)
        return 0;
    return number;
}

// A fresh home's ini: the program has never run here.
QVariantMap firstStartIni()
{
    QVariantMap ini = ShellFixture::defaultIni();
    ini["program/programRunOnce"] = false;
    return ini;
}

// The number of a user by login name, or 0.
int userNumber(const QSqlDatabase &db, const QString &login)
{
    return velnor::test::scalar(db, QStringLiteral("SELECT USER_NUM FROM G_USER WHERE LOGIN_NAME = '%1'").arg(login)).toInt();
}

// A one-entry drill course of three Tempo terms questions for the class, open from yesterday: the one a
// teacher makes on the Courses page (the teacher's road makes it there).
QStringList courseForClass(int classNum)
{
    const QString from = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    const QString to = QDate::currentDate().addDays(30).toString("yyyy-MM-dd");
    return {
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM) "
        "VALUES (1000001, 'Terms', 0, 3, 1, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 1, 0, 'Tempo terms')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000001, 1, 3, 160100)",
        QStringLiteral("INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000001, %1)").arg(classNum),
        QStringLiteral("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                       "VALUES (1000001, 1, 1, '%1', '%2')").arg(from, to),
    };
}

// A test of one drill of three Tempo terms questions and a course of such a drill and that test, for the
// class and open from yesterday: what a teacher makes on the Tests and Courses pages.
QStringList courseWithTestForClass(int classNum)
{
    const QString from = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    const QString to = QDate::currentDate().addDays(30).toString("yyyy-MM-dd");
    QStringList sql{
        // The test's own results window at its end is the single test results form's road, not this one.
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM, RESULTS_USER_VIEW, "
        "RESULTS_SHOW_END) VALUES (1000002, 'Terms test', 1, 3, 1, 2, 1, 0)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 1, 0, 'Tempo terms')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000002, 1, 3, 160100)",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM, RESULTS_USER_VIEW) "
        "VALUES (1000003, 'Terms and test', 0, 3, 1, 2, 1)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000003, 1, 0, 'Tempo terms')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000003, 1, 3, 160100)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
        "VALUES (1000003, 2, 2, 'Terms test', 1000002)",
    };
    for (int course : {1000002, 1000003}) {
        sql << QStringLiteral("INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (%1, %2)").arg(course).arg(classNum);
        sql << QStringLiteral("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, "
                              "END_DATE) VALUES (%1, 1, 1, '%2', '%3')").arg(course).arg(from, to);
    }
    return sql;
}

// Every row of a query, its columns joined: what a table holds, to compare before and after.
QStringList tableRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text()};
    QStringList all;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        all << values.join(QLatin1Char('|'));
    }
    return all;
}

// The answers of one stored run as the runner keeps them: each entry's latest entry attempt in the run's
// latest attempt, summed.
struct Answers
{
    int attempted = -1;
    int correct = -1;
    int complexCorrect = -1;
    int complexTotal = -1;
};

Answers storedAnswers(const QSqlDatabase &db, const QString &runCondition, const QString &entryCondition = "1 = 1")
{
    const QString sql = QStringLiteral(
        "SELECT SUM(r.DRILL_ATTEMPTED), SUM(r.DRILL_CORRECT), SUM(r.COMPLEX_CORRECT), SUM(r.COMPLEX_EXPECTED) "
        "FROM G_COURSE_RESULT r JOIN G_COURSE_USER u ON u.COURSE_USER_NUM = r.COURSE_USER_NUM "
        "WHERE %1 AND %2 AND r.COURSE_ATTEMPT_NUM = u.LAST_ATTEMPT_NUM AND r.ENTRY_ATTEMPT_NUM = (SELECT MAX(x.ENTRY_ATTEMPT_NUM) "
        "FROM G_COURSE_RESULT x WHERE x.COURSE_USER_NUM = r.COURSE_USER_NUM AND x.COURSE_ATTEMPT_NUM = r.COURSE_ATTEMPT_NUM "
        "AND x.ENTRY_NUM = r.ENTRY_NUM)").arg(runCondition, entryCondition);
    QSqlQuery q(db);
    Answers a;
    if (q.exec(sql) && q.next())
        a = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    return a;
}

// The figures of a report's rows as the reports page runs it (the statement of its builder).
Answers reportFigures(const QSqlDatabase &db, TReportParams &params, const QString &rowCondition = "1 = 1")
{
    const QString sql = QStringLiteral("SELECT SUM(ATTEMPTED), SUM(CORRECT), SUM(COMPLEX_CORRECT), SUM(COMPLEX_TOTAL) "
                                       "FROM (%1) r WHERE %2").arg(params.sql, rowCondition);
    QSqlQuery q(db);
    Answers a;
    if (q.exec(sql) && q.next())
        a = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    else
        qWarning() << sql << q.lastError().text();
    return a;
}

bool operator==(const Answers &a, const Answers &b)
{
    return a.attempted == b.attempted && a.correct == b.correct && a.complexCorrect == b.complexCorrect
           && a.complexTotal == b.complexTotal;
}

char *toString(const Answers &a)
{
    return qstrdup(QStringLiteral("%1/%2 detailed %3/%4").arg(a.correct).arg(a.attempted).arg(a.complexCorrect)
                       .arg(a.complexTotal).toUtf8());
}

} // namespace roads_test
using namespace roads_test;

class StudentRoadTest : public QObject
{
    Q_OBJECT

    // Practises one question of the topic from the practice page: the topic's label, the level
    // chooser's first level, one answer and its result page, then the drill window closed.
    void practiseOneQuestion(TVelnorMain &window, ShellFixture &fixture, Hand &hand, int topic)
    {
        auto *page = window.findChild<TMainPagePractise *>();
        QVERIFY(page && page->isVisible());
        TLabelWidget *label = nullptr;
        for (TTopicGroupLabels *panel : page->groupPanels())
            if (!label)
                label = panel->topicLabel(topic);
        QVERIFY(label && label->isVisible());
        const int pages = hand.resultPages;
        QTest::mouseClick(label, Qt::LeftButton);
        // The level chooser: the first level of the syllabus.
        QTRY_VERIFY(visible<TfrmLevelSyllabusChoose>());
        auto *chooser = visible<TfrmLevelSyllabusChoose>();
        chooser->findChild<QListWidget *>("levelListBox")->setCurrentRow(0);
        QTest::mouseClick(chooser->findChild<QAbstractButton *>("btnStart"), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(visible<TDrillForm>(), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)), 30000);
        auto *form = visible<TDrillForm>();
        QTRY_VERIFY(form->answering);
        auto *answer = form->findChild<QRadioButton *>("answer1");
        QVERIFY(answer);
        answer->click();
        QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
        QTRY_COMPARE(hand.resultPages, pages + 1);
        QTRY_VERIFY(form->answering);
        form->close();
        QTRY_VERIFY(!window.practiseRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
    }

    // Signs out through the user menu and in again as the named user; the hand answers the dialog.
    bool signOutAndIn(TVelnorMain &window, ShellFixture &fixture, Hand &hand, const QString &login)
    {
        hand.on("frmLogin", signIn(login, kPassword));
        window.findChild<QAction *>("actionLogout")->trigger();
        return waitSignedIn(window, fixture)
               && window.session().currentUser()->loginName == login.toUpper();
    }

private slots:
    void initTestCase() { prepareProgram(); }

    void theStudentsRoad()
    {
        ShellFixture fixture(firstStartIni(), true);
        Hand hand;
        QString welcome;
        answerFirstStart(hand, &welcome);

        TVelnorMain window(2);
        QVERIFY2(waitSignedIn(window, fixture), qPrintable(hand.seen.join(", ")));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QVERIFY(window.isLoggedIn());
        QCOMPARE(hand.seen, (QStringList{"TSetupWizard", "frmLogin", "TLessonViewerModal"}));
        QCOMPARE(welcome, QString("Welcome!"));
        QCOMPARE(window.statusLabel()->text(), QString(" User: Admin, Ada (ADMIN) (Local) "));
        // The window as the program shows it after the first sign-in.
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The system administrator has the administration pages, menus and the setup wizard.
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        const QList<int> ids = pages->toolBarIds();
        for (int id : {26, 15, 17, 30})
            QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));
        QCOMPARE(menuTitles(window.menuBar()),
                 (QStringList{"&User", "General", "Topics", "Reference Data", "Library", "&Help"}));
        QVERIFY(visibleActions(window.userMenu()).contains("actionTestSetupWizard"));
        // An administration menu item opens its form; closing it gives the pages back.
        QMenu *reference = window.menuBar()->findChild<QMenu *>("adminMenu3");
        QVERIFY(reference);
        QCOMPARE(reference->actions().at(3)->text(), QString("Concepts..."));
        reference->actions().at(3)->trigger();
        QTRY_VERIFY(visibleAdminForm());
        QVERIFY(!window.mainPages()->pagesEnabled());
        visibleAdminForm()->close();
        QTRY_VERIFY(window.mainPages()->pagesEnabled());

        // One practice question from the practice page, stored under the administrator.
        practiseOneQuestion(window, fixture, hand, 132);
        QCOMPARE(velnor::test::count(window.session().mainDatabase(),
                                     "SELECT SUM(s.PRAC_ATTEMPTED) FROM G_STATS s JOIN G_USER u ON u.USER_NUM = s.USER_NUM "
                                     "WHERE u.LOGIN_NAME = 'ADMIN'"),
                 1);

        // The People page: a class and two students in it, saved when the page is left without a word.
        const int boxesBefore = fixture.boxes().size();
        clickToolButton(window, "people");
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        QTest::mouseClick(people->btnNewClass, Qt::LeftButton);
        QVERIFY2(fixture.boxes().size() == boxesBefore, qPrintable(boxTexts(fixture)));
        const int classNum = people->currentClassNumber();
        QVERIFY(classNum > 1);
        typeInto(people->class_name, "Year 7");
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        const int sally = newUser(users, "sally", "Sally", "Smith");
        QVERIFY(sally > 0);
        const int tom = newUser(users, "tom", "Tom", "Jones");
        QVERIFY(tom > 0);
        clickToolButton(window, "student");
        QVERIFY2(fixture.boxes().size() == boxesBefore, qPrintable(boxTexts(fixture)));
        QSqlDatabase db = window.session().mainDatabase();
        QCOMPARE(velnor::test::scalar(db, QStringLiteral("SELECT CLASS_NAME FROM G_CLASS WHERE CLASS_NUM = %1").arg(classNum))
                     .toString()
                     .toUpper(),
                 QString("YEAR 7"));
        QCOMPARE(userNumber(db, "SALLY"), sally);
        QCOMPARE(userNumber(db, "TOM"), tom);
        for (int student : {sally, tom})
            QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_USER_CLASS WHERE USER_NUM = %1 AND "
                                                            "CLASS_NUM = %2").arg(student).arg(classNum)),
                     1);
        for (const QString &sql : courseForClass(classNum))
            QVERIFY2(velnor::test::run(db, sql), qPrintable(sql));

        // The first student signs in: the welcome lesson, then the home page with the class's course.
        welcome.clear();
        QVERIFY2(signOutAndIn(window, fixture, hand, "sally"), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)));
        QCOMPARE(window.statusLabel()->text(), QString(" User: SMITH, SALLY (SALLY) (Local) "));
        QCOMPARE(pages->currentPageId(), int(STUDENT_HOME_PAGE));
        QVERIFY(!pages->toolBarIds().contains(ADMIN_USER_CLASS));
        auto *home = qobject_cast<TMainPageStudentHome *>(pages->currentPage());
        QVERIFY(home);
        QTRY_VERIFY(!home->hasPendingReloads());
        QTreeWidgetItem *courses = home->taskItem(TMainPageStudentHome::kPriorityCourses);
        QVERIFY(courses && courses->childCount() == 1);
        home->tree()->setCurrentItem(home->taskItem(TMainPageStudentHome::kPractice));
        home->tree()->setCurrentItem(courses->child(0));
        QCOMPARE(home->courseInfoPanel()->remainingAttempts->text(), QString("3"));
        QVERIFY(home->courseInfoPanel()->btnStart->isEnabled());
        QTest::mouseClick(home->courseInfoPanel()->btnStart, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(visible<TDrillForm>(), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)), 30000);
        auto *form = visible<TDrillForm>();
        QTRY_VERIFY(form->answering);
        const int pagesBefore = hand.resultPages;
        form->findChild<QRadioButton *>("answer1")->click();
        QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
        QTRY_COMPARE(hand.resultPages, pagesBefore + 1);
        QTRY_VERIFY(form->answering);

        // Sign-out in the middle of the course: asked, then the course ends under Sally.
        fixture.answerBoxesWith({QMessageBox::Yes});
        QVERIFY2(signOutAndIn(window, fixture, hand, "tom"), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)));
        QStringList titles;
        for (const auto &box : fixture.boxes())
            titles << box.title;
        QVERIFY2(titles.contains("Logout"), qPrintable(titles.join(", ")));
        QVERIFY(!window.courseRunner());
        QVERIFY(!visible<TDrillForm>());
        QCOMPARE(window.statusLabel()->text(), QString(" User: JONES, TOM (TOM) (Local) "));
        QCOMPARE(pages->currentPageId(), int(STUDENT_HOME_PAGE));

        // Tom practises one question; each student's results are under their own name.
        clickToolButton(window, "practise");
        practiseOneQuestion(window, fixture, hand, 132);
        const QString courseAttempts = QStringLiteral(
            "SELECT COALESCE(SUM(r.DRILL_ATTEMPTED), 0) FROM G_COURSE_RESULT r JOIN G_COURSE_USER u "
            "ON u.COURSE_USER_NUM = r.COURSE_USER_NUM WHERE u.USER_NUM = %1");
        QCOMPARE(velnor::test::count(db, courseAttempts.arg(sally)), 1);
        QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_COURSE_USER WHERE USER_NUM = %1").arg(tom)), 0);
        const QString practice = QStringLiteral("SELECT COALESCE(SUM(PRAC_ATTEMPTED), 0) FROM G_STATS WHERE USER_NUM = %1");
        QCOMPARE(velnor::test::count(db, practice.arg(tom)), 1);
        QCOMPARE(velnor::test::count(db, practice.arg(sally)), 0);
    }

    // A course of a drill and a test, taken to its end by a student: the course reports, the student's
    // course page and the test report count what the student answered, as the runners stored it.
    void aStudentTakesACourseWithATest()
    {
        ShellFixture fixture(firstStartIni(), true);
        Hand hand;
        answerFirstStart(hand);
        TVelnorMain window(2);
        QVERIFY2(waitSignedIn(window, fixture), qPrintable(hand.seen.join(", ")));
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        clickToolButton(window, "people");
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        QTest::mouseClick(people->btnNewClass, Qt::LeftButton);
        const int classNum = people->currentClassNumber();
        QVERIFY(classNum > 1);
        typeInto(people->class_name, "Year 7");
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        const int tom = newUser(users, "tom", "Tom", "Jones");
        QVERIFY(tom > 0);
        clickToolButton(window, "student");
        QSqlDatabase db = window.session().mainDatabase();
        QCOMPARE(userNumber(db, "TOM"), tom);
        hand.on("TLessonViewerModal", [](QWidget *viewer) { click(viewer->findChild<QAbstractButton *>("btnNext")); });

        // A course of a drill and a test for the class; Tom takes it to its end, answering every question.
        for (const QString &sql : courseWithTestForClass(classNum))
            QVERIFY2(velnor::test::run(db, sql), qPrintable(sql));
        QVERIFY2(signOutAndIn(window, fixture, hand, "tom"), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)));
        QCOMPARE(pages->currentPageId(), int(STUDENT_HOME_PAGE));
        auto *home = qobject_cast<TMainPageStudentHome *>(pages->currentPage());
        QVERIFY(home);
        QTRY_VERIFY(!home->hasPendingReloads());
        QTreeWidgetItem *withTest = nullptr;
        QTreeWidgetItem *courses = home->taskItem(TMainPageStudentHome::kPriorityCourses);
        for (int i = 0; courses && i < courses->childCount(); ++i)
            if (courses->child(i)->data(0, TMainPageStudentHome::ValueRole).toInt() == 1000003)
                withTest = courses->child(i);
        QVERIFY(withTest);
        home->tree()->setCurrentItem(withTest);
        QVERIFY(home->courseInfoPanel()->btnStart->isEnabled());
        QTest::mouseClick(home->courseInfoPanel()->btnStart, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.courseRunner(), 30000);
        // Each question once: a question is the drill's count of answers when it was put.
        int answered = 0;
        QPair<const void *, int> lastAnswered{nullptr, -1};
        const bool ran = QTest::qWaitFor(
            [&] {
                if (!window.courseRunner())
                    return true;
                auto *form = visible<TDrillForm>();
                if (!form || !form->answering || !form->drill || QApplication::activeModalWidget())
                    return false;
                const QPair<const void *, int> question{form->drill, form->drill->score.attempted};
                auto *answer = form->findChild<QRadioButton *>("answer1");
                if (question == lastAnswered || !answer || !answer->isVisible())
                    return false;
                answer->click();
                QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
                lastAnswered = question;
                ++answered;
                return false;
            },
            120000);
        const auto where = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *drill = visible<TDrillForm>();
            return QStringLiteral("answered %1, modal %2 %3, drill %4 answering %5 | ")
                       .arg(answered)
                       .arg(modal ? modal->metaObject()->className() : "none", modal ? modal->objectName() : QString())
                       .arg(drill ? "shown" : "none")
                       .arg(drill && drill->answering)
                   + hand.seen.join(", ") + " | " + boxTexts(fixture);
        };
        QVERIFY2(ran, qPrintable(where()));
        QCOMPARE(answered, 6);

        // What Tom answered, as the runners stored it: the drill under the course's run, the test's
        // answers under the test's own run of that course entry.
        const QString courseRun = QStringLiteral("u.USER_NUM = %1 AND u.COURSE_NUM = 1000003 AND u.TEST_NUM IS NULL").arg(tom);
        const QString testRun = QStringLiteral("u.USER_NUM = %1 AND u.COURSE_NUM = 1000003 AND u.COURSE_ENTRY_NUM = 2 "
                                               "AND u.TEST_NUM = 1000002").arg(tom);
        const Answers drillAnswers = storedAnswers(db, courseRun, "r.ENTRY_NUM = 1");
        const Answers testAnswers = storedAnswers(db, testRun);
        QCOMPARE(drillAnswers.attempted, 3);
        QCOMPARE(testAnswers.attempted, 3);
        const Answers allAnswers{drillAnswers.attempted + testAnswers.attempted, drillAnswers.correct + testAnswers.correct,
                                 drillAnswers.complexCorrect + testAnswers.complexCorrect,
                                 drillAnswers.complexTotal + testAnswers.complexTotal};

        // Course Results Overall and by Entry, as the reports page runs them for Tom and the course.
        TReportParams overall;
        overall.userNum = tom;
        overall.courseNum = 1000003;
        overall.buildCourseOverallSql();
        QCOMPARE(reportFigures(db, overall), allAnswers);
        TReportParams byEntry;
        byEntry.userNum = tom;
        byEntry.courseNum = 1000003;
        byEntry.buildCourseEntrySql();
        QCOMPARE(reportFigures(db, byEntry, "COURSE_ENTRY_NUM = 1"), drillAnswers);
        QCOMPARE(reportFigures(db, byEntry, "COURSE_ENTRY_NUM = 2"), testAnswers);
        // Test Results Overall, with the tests taken inside courses.
        TReportParams tests;
        tests.userNum = tom;
        tests.testNum = 1000002;
        tests.regularTests = false;
        tests.courseTests = true;
        tests.buildTestOverallSql();
        QCOMPARE(reportFigures(db, tests), testAnswers);

        // Tom's course page on the home page: the test entry's row and the totals are his answers.
        home = qobject_cast<TMainPageStudentHome *>(pages->currentPage());
        QVERIFY(home);
        QTRY_VERIFY(!home->hasPendingReloads());
        courses = home->taskItem(TMainPageStudentHome::kPriorityCourses);
        withTest = nullptr;
        for (int i = 0; courses && i < courses->childCount(); ++i)
            if (courses->child(i)->data(0, TMainPageStudentHome::ValueRole).toInt() == 1000003)
                withTest = courses->child(i);
        QVERIFY(withTest);
        home->tree()->setCurrentItem(home->taskItem(TMainPageStudentHome::kPractice));
        home->tree()->setCurrentItem(withTest);
        TTableWidget *grid = home->courseResultsGrid()->body();
        QCOMPARE(grid->rowCount(), 2);
        const auto rowTexts = [](QTableWidget *table, int row) {
            QStringList texts;
            for (int c = 0; c < table->columnCount(); ++c)
                texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
            return texts;
        };
        const auto fraction = [](int count, int total) { return QStringLiteral("%1 / %2").arg(count).arg(total); };
        const bool detailed = TProgramSettings::instance()->scoreDisplay >= 1;
        const QString testFigure = detailed ? fraction(testAnswers.complexCorrect, testAnswers.complexTotal)
                                            : fraction(testAnswers.correct, testAnswers.attempted);
        const QString allFigure = detailed ? fraction(allAnswers.complexCorrect, allAnswers.complexTotal)
                                           : fraction(allAnswers.correct, allAnswers.attempted);
        QVERIFY2(rowTexts(grid, 1).contains(testFigure), qPrintable(rowTexts(grid, 1).join(", ") + " lacks " + testFigure));
        QTableWidget *totals = home->courseResultsGrid()->summary();
        QStringList totalTexts;
        for (int c = 0; c < totals->columnCount(); ++c)
            if (QTableWidgetItem *item = totals->horizontalHeaderItem(c))
                totalTexts << item->text();
        QVERIFY2(totalTexts.contains(allFigure), qPrintable(totalTexts.join(", ") + " lacks " + allFigure));
    }
};


// The teacher's road on a fresh home: the wizard's administrator signs in, makes a class with a
// teacher and two students on the People page, a test and a course of a drill and that test on the
// Tests and Courses pages, exports the course and imports it again, and prints a class report to PDF.
class TeacherRoadTest : public QObject
{
    Q_OBJECT

    // The entries window of the page's current course: "Entries..." clicked, the window's page.
    static TCourseEntriesPage *openEntries(TAdminCoursesPage *page)
    {
        QTest::mouseClick(page->btnEditEntries, Qt::LeftButton);
        QTest::qWaitFor([] { return visible<TCourseEntriesPage>() != nullptr; }, 10000);
        return visible<TCourseEntriesPage>();
    }

    // "+" in the entries window: a drill of three questions on the second level of the second topic of
    // the school's syllabus.
    static void addDrill(TCourseEntriesPage *entries, int syllabus)
    {
        QTest::mouseClick(entries->btnInsertEntry, Qt::LeftButton);
        entries->entryTypeDrillLevel->click();
        QVERIFY(entries->syllabusLookup->indexOfValue(syllabus) >= 0);
        entries->syllabusLookup->selectValue(syllabus);
        QVERIFY(entries->topicLookup->count() > 1);
        entries->topicLookup->setCurrentIndex(1);
        QVERIFY(entries->levelLookup->count() > 1);
        entries->levelLookup->setCurrentIndex(1);
        entries->questions->setValue(3);
    }

    // Closes the entries window (it saves when closed) and waits for the pages to come back.
    static void closeEntries(TVelnorMain &window, TCourseEntriesPage *entries)
    {
        QWidget *form = entries->hostForm() ? static_cast<QWidget *>(entries->hostForm()) : entries->window();
        form->close();
        QTRY_VERIFY(!visible<TCourseEntriesPage>());
        QTRY_VERIFY(window.mainPages()->pagesEnabled());
    }

    // The new course or test the page's "+" made, named and enabled for the class.
    static int newCourse(TAdminCoursesPage *page, const QString &name, int classNum)
    {
        QTest::mouseClick(page->btnInsertCourse, Qt::LeftButton);
        const int number = page->currentCourseNumber();
        QTest::keyClicks(page->courseName, name);
        page->courseDesc->setPlainText(name + QStringLiteral(" for the class"));
        page->classList->setValueChecked(classNum, true);
        return number;
    }

private slots:
    void initTestCase() { prepareProgram(); }

    void theTeachersRoad()
    {
        ShellFixture fixture(firstStartIni(), true);
        Hand hand;
        answerFirstStart(hand);
        hand.on("TLessonViewerModal", [](QWidget *viewer) { click(viewer->findChild<QAbstractButton *>("btnNext")); });
        TVelnorMain window(2);
        QVERIFY2(waitSignedIn(window, fixture), qPrintable(hand.seen.join(", ")));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));
        QCOMPARE(window.statusLabel()->text(), QString(" User: Admin, Ada (ADMIN) (Local) "));
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        QSqlDatabase db = window.session().mainDatabase();

        // People: a class, its teacher (the level set in the user editor) and two students.
        clickToolButton(window, "people");
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        QTest::mouseClick(people->btnNewClass, Qt::LeftButton);
        const int classNum = people->currentClassNumber();
        QVERIFY(classNum > 1);
        typeInto(people->class_name, "Year 8");
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        const int tina = newUser(users, "tina", "Tina", "Teacher");
        QVERIFY(tina > 0);
        auto *access = users->editUser->findChild<TComboBox *>("comboAccess");
        QVERIFY(access && access->isEnabled());
        QVERIFY(access->indexOfValue(1) >= 0);
        access->selectValue(1);
        const int ann = newUser(users, "ann", "Ann", "Able");
        QVERIFY(ann > 0);
        const int bob = newUser(users, "bob", "Bob", "Baker");
        QVERIFY(bob > 0);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));
        // The class's teacher box offers the teacher just made.
        QVERIFY2(people->comboTeacher->indexOfValue(tina) >= 0, "the new teacher is not offered for the class");
        people->comboTeacher->selectValue(tina);
        velnor::test::saveShot(&window, "teacher_road_people.png");

        // Syllabus: the school's own copy of the supplied syllabus, which the drills below use.
        clickToolButton(window, "syllabus");
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));
        auto *syllabi = qobject_cast<TAdminSyllabusPage *>(pages->currentPage());
        QVERIFY(syllabi);
        fixture.answerBoxesWith({QMessageBox::Yes});
        QTest::mouseClick(syllabi->btnCopySyllabus, Qt::LeftButton);
        const int schoolSyllabus = syllabi->currentSyllabusNumber();
        QVERIFY2(schoolSyllabus >= 1000000, qPrintable(boxTexts(fixture)));
        fixture.answerBoxesWith({});
        const int boxesAfterCopy = fixture.boxes().size();

        clickToolButton(window, "tests");
        QCOMPARE(fixture.boxes().size(), boxesAfterCopy);
        QCOMPARE(velnor::test::scalar(db, QStringLiteral("SELECT USER_NUM FROM G_CLASS WHERE CLASS_NUM = %1").arg(classNum)).toInt(),
                 tina);
        QCOMPARE(velnor::test::scalar(db, QStringLiteral("SELECT USER_ACCESS FROM G_USER WHERE USER_NUM = %1").arg(tina)).toInt(), 1);
        for (int user : {tina, ann, bob}) {
            QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_USER_CLASS WHERE USER_NUM = %1 AND "
                                                            "CLASS_NUM = %2").arg(user).arg(classNum)),
                     1);
            QVERIFY(!velnor::test::scalar(db, QStringLiteral("SELECT PASS_WORD FROM G_USER WHERE USER_NUM = %1").arg(user))
                         .toString()
                         .isEmpty());
        }
        for (int student : {ann, bob})
            QCOMPARE(velnor::test::scalar(db, QStringLiteral("SELECT USER_ACCESS FROM G_USER WHERE USER_NUM = %1").arg(student)).toInt(), 0);

        // Tests: a test of one drill for the class.
        auto *tests = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(tests);
        const int testNum = newCourse(tests, "Year 8 test", classNum);
        QVERIFY(testNum >= 1000000);
        TCourseEntriesPage *entries = openEntries(tests);
        QVERIFY2(entries, qPrintable(boxTexts(fixture)));
        addDrill(entries, schoolSyllabus);
        closeEntries(window, entries);
        QCOMPARE(fixture.boxes().size(), boxesAfterCopy);

        // Courses: a course of a drill and the test.
        clickToolButton(window, "courses");
        auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        const int courseNum = newCourse(courses, "Year 8 course", classNum);
        QVERIFY(courseNum >= 1000000 && courseNum != testNum);
        entries = openEntries(courses);
        QVERIFY(entries);
        addDrill(entries, schoolSyllabus);
        QTest::mouseClick(entries->btnInsertEntry, Qt::LeftButton);
        entries->entryTypeTest->click();
        QVERIFY(entries->entryTestLookup->indexOfValue(testNum) >= 0);
        entries->entryTestLookup->selectValue(testNum);
        velnor::test::saveShot(entries->window(), "teacher_road_entries.png");
        closeEntries(window, entries);
        clickToolButton(window, "courses");
        QCOMPARE(fixture.boxes().size(), boxesAfterCopy);
        const QString named = QStringLiteral("SELECT COURSE_TYPE FROM G_COURSE WHERE COURSE_NUM = %1 AND COURSE_NAME = '%2'");
        QCOMPARE(velnor::test::scalar(db, named.arg(testNum).arg("Year 8 test")).toInt(), 1);
        QCOMPARE(velnor::test::scalar(db, named.arg(courseNum).arg("Year 8 course")).toInt(), 0);
        for (int number : {testNum, courseNum})
            QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_COURSE_CLASS WHERE COURSE_NUM = %1 AND "
                                                            "CLASS_NUM = %2").arg(number).arg(classNum)),
                     1);
        const QString drills = QStringLiteral("SELECT COUNT(*) FROM G_COURSE_ENTRY_DRILL WHERE COURSE_NUM = %1 AND "
                                              "QUESTIONS = 3 AND LEVEL_DEF_NUM > 0");
        QCOMPARE(velnor::test::count(db, drills.arg(testNum)), 1);
        QCOMPARE(velnor::test::count(db, drills.arg(courseNum)), 1);
        const QString testEntries = QStringLiteral("SELECT COUNT(*) FROM G_COURSE_ENTRY WHERE COURSE_NUM = %1 AND TEST_NUM = %2");
        QCOMPARE(velnor::test::count(db, testEntries.arg(courseNum).arg(testNum)), 1);

        // The course exported to a file and imported again as a copy.
        courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        QTreeWidgetItem *item = courses->courseList->findItemByValue(courseNum, 0);
        QVERIFY(item);
        courses->courseList->setCurrentItem(item);
        QTRY_COMPARE(courses->currentCourseNumber(), courseNum);
        QTemporaryDir dir;
        const QString file = dir.filePath("year8.xml");
        const QString pdf = dir.filePath("year8.pdf");
        velnor::test::FileAnswers files({file, file, pdf});
        courses->actionExportCourse->trigger();
        QTRY_COMPARE(fixture.boxes().size(), boxesAfterCopy + 1);
        QCOMPARE(fixture.boxes().last().title, QString("Export course"));
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(boxTexts(fixture)));
        // Imported again: the course, its test and the school's syllabus are already here, so all come in
        // as copies (not replacing them, and on no class).
        const int boxesBeforeImport = fixture.boxes().size();
        fixture.answerBoxesWith({QMessageBox::Yes, QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::No,
                                 QMessageBox::No});
        courses->actionImportCourse->trigger();
        const QString imported = QStringLiteral("SELECT COURSE_NUM FROM G_COURSE WHERE COURSE_NAME = '%1 <Imported>'");
        const int copy = velnor::test::scalar(db, imported.arg("Year 8 course")).toInt();
        const int testCopy = velnor::test::scalar(db, imported.arg("Year 8 test")).toInt();
        QVERIFY2(copy >= 1000000 && copy != courseNum, qPrintable(boxTexts(fixture)));
        QVERIFY2(testCopy >= 1000000 && testCopy != testNum, qPrintable(boxTexts(fixture)));
        QTRY_COMPARE(courses->currentCourseNumber(), copy);
        QStringList importTitles;
        for (int i = boxesBeforeImport; i < fixture.boxes().size(); ++i)
            importTitles << fixture.boxes().at(i).title;
        QCOMPARE(importTitles, (QStringList{"Import course", "Replace existing syllabus?", "Replace existing test?",
                                            "Assign Default Class", "Replace existing course?", "Assign Default Class"}));
        // The syllabus came in as a renamed copy, which the Syllabus page lists at once.
        const int syllabusCopy = velnor::test::scalar(db, QStringLiteral("SELECT MAX(SYLLABUS_NUM) FROM G_SYLLABUS")).toInt();
        QVERIFY(syllabusCopy > schoolSyllabus);
        QVERIFY(syllabi->syllabusList->rowOfValue(syllabusCopy) >= 0);
        QCOMPARE(velnor::test::count(db, drills.arg(copy)), 1);
        QCOMPARE(velnor::test::count(db, drills.arg(testCopy)), 1);
        QCOMPARE(velnor::test::count(db, testEntries.arg(copy).arg(testCopy)), 1);
        QCOMPARE(velnor::test::count(db, testEntries.arg(courseNum).arg(testNum)), 1);

        // The imported course's and test's entries, opened and closed without a change, stay as imported.
        const auto entryRows = [&db](int number) {
            return tableRows(db, QStringLiteral("SELECT * FROM G_COURSE_ENTRY WHERE COURSE_NUM = %1 ORDER BY ENTRY_NUM")
                                     .arg(number))
                   + tableRows(db, QStringLiteral("SELECT * FROM G_COURSE_ENTRY_DRILL WHERE COURSE_NUM = %1 "
                                                  "ORDER BY ENTRY_NUM").arg(number));
        };
        const QStringList copyRows = entryRows(copy);
        const QStringList testCopyRows = entryRows(testCopy);
        fixture.answerBoxesWith({});
        entries = openEntries(courses);
        QVERIFY(entries);
        closeEntries(window, entries);
        QCOMPARE(entryRows(copy), copyRows);
        clickToolButton(window, "tests");
        tests = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(tests);
        item = tests->courseList->findItemByValue(testCopy, 0);
        QVERIFY(item);
        tests->courseList->setCurrentItem(item);
        QTRY_COMPARE(tests->currentCourseNumber(), testCopy);
        entries = openEntries(tests);
        QVERIFY(entries);
        closeEntries(window, entries);
        QCOMPARE(entryRows(testCopy), testCopyRows);
        clickToolButton(window, "courses");
        courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        QCOMPARE(entryRows(copy), copyRows);
        QCOMPARE(entryRows(testCopy), testCopyRows);

        // Reports: a class report printed to PDF from its preview; its footer tells when it was made.
        if (!velnor::test::havePdfToText())
            QSKIP("pdftotext is not installed");
        fixture.answerBoxesWith({});
        const int boxesBefore = fixture.boxes().size();
        clickToolButton(window, "reports");
        auto *reports = qobject_cast<TAdminReportsPage *>(pages->currentPage());
        QVERIFY(reports);
        QTreeWidgetItem *report = reports->reportTree->findItemByValue(7, TAdminReportsPage::itReport);
        QVERIFY(report);
        reports->reportTree->setCurrentItem(report);
        QTreeWidgetItem *classItem = reports->selectUsers->findItemByValue(classNum, TAdminReportsPage::itClass);
        QVERIFY(classItem);
        reports->selectUsers->setCurrentItem(classItem);
        hand.on("RKReportPreviewWindowVN", [](QWidget *w) {
            auto *preview = qobject_cast<RKReportPreviewWindowVN *>(w);
            QTimer::singleShot(0, preview, [preview] {
                velnor::test::saveShot(preview, "teacher_road_preview.png");
                preview->actionPdf->trigger();
                preview->reject();
            });
        });
        const QDateTime before = QDateTime::currentDateTime();
        QTest::mouseClick(reports->btnViewReport, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(hand.seen.contains("RKReportPreviewWindowVN"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!visible<RKReportPreviewWindowVN>(), 30000);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(fixture.boxes().size(), boxesBefore);
        QCOMPARE(files.captions(), QStringList({"Export course", "Import course", "Save PDF File"}));
        const QString text = velnor::test::pdfText(pdf);
        QVERIFY2(text.contains("Practise Results Overall"), qPrintable(text));
        const QString language = TProgramSettings::instance()->langCurrent;
        const QString made = velnor::test::reportStamp(language, before), madeLater = velnor::test::reportStamp(language, after);
        QVERIFY2(text.contains(made) || text.contains(madeLater), qPrintable(made + " not in " + text));
    }
    // The teacher's work carried from one school to another, each a fresh home: a class with two
    // students, the school's syllabus, a test and a course of a drill and that test, exported to files.
    // At the other school the syllabus is imported on its own and listed at once; the students' export
    // is refused line by line in the preview until a PASSWORD column is added; the course comes with its
    // test, whose entry carries the test's name to the course editor and to the student who signs in
    // with the password from the file.
    void theTeachersWorkMovesToAnotherSchool()
    {
        QTemporaryDir carried;  // the teacher's memory stick, outside both homes
        QVERIFY(carried.isValid());
        const QString syllabusFile = carried.filePath("syllabus.xml");
        const QString courseFile = carried.filePath("course.xml");
        const QString studentsFile = carried.filePath("students.csv");
        QString syllabusName;
        {
            ShellFixture fixture(firstStartIni(), true);
            Hand hand;
            answerFirstStart(hand);
            TVelnorMain window(2);
            QVERIFY2(waitSignedIn(window, fixture), qPrintable(hand.seen.join(", ")));
            auto *pages = qobject_cast<TMainPages *>(window.mainPages());
            QVERIFY(pages);
            QSqlDatabase db = window.session().mainDatabase();

            clickToolButton(window, "people");
            auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
            QVERIFY(people);
            QTest::mouseClick(people->btnNewClass, Qt::LeftButton);
            const int classNum = people->currentClassNumber();
            QVERIFY(classNum > 1);
            typeInto(people->class_name, "Year 8");
            auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
            QVERIFY(users);
            QVERIFY(newUser(users, "ann", "Ann", "Able") > 0);
            QVERIFY(newUser(users, "bob", "Bob", "Baker") > 0);

            clickToolButton(window, "syllabus");
            auto *syllabi = qobject_cast<TAdminSyllabusPage *>(pages->currentPage());
            QVERIFY(syllabi);
            fixture.answerBoxesWith({QMessageBox::Yes});
            QTest::mouseClick(syllabi->btnCopySyllabus, Qt::LeftButton);
            const int schoolSyllabus = syllabi->currentSyllabusNumber();
            QVERIFY2(schoolSyllabus >= 1000000, qPrintable(boxTexts(fixture)));
            syllabusName = syllabi->syllabusList->currentText();
            QVERIFY(!syllabusName.isEmpty());
            fixture.answerBoxesWith({});

            clickToolButton(window, "tests");
            auto *tests = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
            QVERIFY(tests);
            const int testNum = newCourse(tests, "Year 8 test", classNum);
            TCourseEntriesPage *entries = openEntries(tests);
            QVERIFY2(entries, qPrintable(boxTexts(fixture)));
            addDrill(entries, schoolSyllabus);
            closeEntries(window, entries);
            clickToolButton(window, "courses");
            auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
            QVERIFY(courses);
            const int courseNum = newCourse(courses, "Year 8 course", classNum);
            entries = openEntries(courses);
            QVERIFY(entries);
            addDrill(entries, schoolSyllabus);
            QTest::mouseClick(entries->btnInsertEntry, Qt::LeftButton);
            entries->entryTypeTest->click();
            entries->entryTestLookup->selectValue(testNum);
            closeEntries(window, entries);
            const QString testEntryTitle = QStringLiteral("SELECT ENTRY_TITLE FROM G_COURSE_ENTRY WHERE COURSE_NUM = %1 AND "
                                                          "ENTRY_TYPE = 2 AND TEST_NUM = %2");
            QCOMPARE(velnor::test::scalar(db, testEntryTitle.arg(courseNum).arg(testNum)).toString(), QString("Year 8 test"));

            // The syllabus, the course (its test and syllabus go with it) and the students, to files.
            clickToolButton(window, "syllabus");
            syllabi = qobject_cast<TAdminSyllabusPage *>(pages->currentPage());
            QVERIFY(syllabi);
            syllabi->syllabusList->setCurrentRow(syllabi->syllabusList->rowOfValue(schoolSyllabus));
            QTRY_COMPARE(syllabi->currentSyllabusNumber(), schoolSyllabus);
            {
                velnor::test::FileAnswers files({syllabusFile});
                syllabi->actionExportSyllabus->trigger();
            }
            QVERIFY2(QFileInfo(syllabusFile).size() > 0, qPrintable(boxTexts(fixture)));
            clickToolButton(window, "courses");
            courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
            QVERIFY(courses);
            courses->courseList->setCurrentItem(courses->courseList->findItemByValue(courseNum, 0));
            QTRY_COMPARE(courses->currentCourseNumber(), courseNum);
            {
                velnor::test::FileAnswers files({courseFile});
                courses->actionExportCourse->trigger();
            }
            QVERIFY2(QFileInfo(courseFile).size() > 0, qPrintable(boxTexts(fixture)));
            clickToolButton(window, "people");
            people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
            QVERIFY(people);
            users = qobject_cast<TAdminUsersPage *>(people->usersPage());
            QVERIFY(users);
            {
                velnor::test::FileAnswers files({studentsFile});
                users->actionExport->trigger();
            }
            QTRY_COMPARE(fixture.boxes().last().text, QString("Students exported: 2"));
        }
        velnor::test::dropProgramConnections();

        // The other school.
        ShellFixture fixture(firstStartIni(), true);
        Hand hand;
        answerFirstStart(hand);
        TVelnorMain window(2);
        QVERIFY2(waitSignedIn(window, fixture), qPrintable(hand.seen.join(", ")));
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        QSqlDatabase db = window.session().mainDatabase();
        QCOMPARE(velnor::test::count(db, "SELECT COUNT(*) FROM G_SYLLABUS WHERE SYLLABUS_NUM >= 1000000"), 0);

        // The syllabus on its own: listed and shown at once, and the import says what it brought.
        clickToolButton(window, "syllabus");
        auto *syllabi = qobject_cast<TAdminSyllabusPage *>(pages->currentPage());
        QVERIFY(syllabi);
        int boxesBefore = fixture.boxes().size();
        {
            velnor::test::FileAnswers files({syllabusFile});
            fixture.answerBoxesWith({QMessageBox::Yes, QMessageBox::Ok});
            syllabi->actionImportSyllabus->trigger();
        }
        const int syllabus = velnor::test::scalar(db, QStringLiteral("SELECT SYLLABUS_NUM FROM G_SYLLABUS WHERE SYLLABUS_NAME = '%1'")
                                                          .arg(syllabusName)).toInt();
        QVERIFY2(syllabus >= 1000000, qPrintable(boxTexts(fixture)));
        QVERIFY2(syllabi->syllabusList->rowOfValue(syllabus) >= 0, qPrintable(syllabi->syllabusList->currentText()));
        QCOMPARE(syllabi->currentSyllabusNumber(), syllabus);
        QCOMPARE(syllabi->edtSyllabusName->text(), syllabusName);
        QTRY_COMPARE(fixture.boxes().size(), boxesBefore + 2);
        QCOMPARE(fixture.boxes().last().title, QString("Import syllabus"));
        QVERIFY2(fixture.boxes().last().text.contains(syllabusName), qPrintable(fixture.boxes().last().text));
        clickToolButton(window, "people");
        clickToolButton(window, "syllabus");
        syllabi = qobject_cast<TAdminSyllabusPage *>(pages->currentPage());
        QVERIFY(syllabi && syllabi->syllabusList->rowOfValue(syllabus) >= 0);

        // The students' class, then the students as the first school exported them: without passwords
        // every line is refused, and the preview says so before anything is written.
        clickToolButton(window, "people");
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        QTest::mouseClick(people->btnNewClass, Qt::LeftButton);
        const int classNum = people->currentClassNumber();
        QVERIFY(classNum > 1);
        typeInto(people->class_name, "Year 8");
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        QString refusals;
        hand.on("UserImportOptionsForm", [&refusals](QWidget *form) {
            auto *label = form->findChild<QLabel *>("lblRefusals");
            refusals = label && !label->isHidden() ? label->text() : QStringLiteral("(none)");
            QTimer::singleShot(0, form, &QWidget::close);
        });
        {
            velnor::test::FileAnswers files({studentsFile});
            fixture.answerBoxesWith({QMessageBox::Yes});
            users->actionImport->trigger();
        }
        for (const char *student : {"ANN", "BOB"})
            QVERIFY2(refusals.contains(QStringLiteral("%1 is a new user and needs a PASSWORD value.").arg(student)),
                     qPrintable(refusals));
        QCOMPARE(velnor::test::count(db, "SELECT COUNT(*) FROM G_USER WHERE USER_ACCESS = 0"), 0);

        // A PASSWORD column added, as a teacher adds it in a spreadsheet.
        QFile exported(studentsFile);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = exported.readAll().split('\n');
        exported.close();
        for (int i = 0; i < lines.size(); ++i)
            if (!lines.at(i).isEmpty())
                lines[i] += i == 0 ? QByteArray(",PASSWORD") : QByteArray(",") + kPassword;
        const QString withPasswords = carried.filePath("students with passwords.csv");
        QFile edited(withPasswords);
        QVERIFY(edited.open(QIODevice::WriteOnly) && edited.write(lines.join('\n')) > 0);
        edited.close();
        hand.on("UserImportOptionsForm", [&refusals](QWidget *form) {
            auto *label = form->findChild<QLabel *>("lblRefusals");
            refusals = label && !label->isHidden() ? label->text() : QStringLiteral("(none)");
            click(form->findChild<QPushButton *>("btnImport"));
        });
        boxesBefore = fixture.boxes().size();
        {
            velnor::test::FileAnswers files({withPasswords});
            fixture.answerBoxesWith({QMessageBox::Yes, QMessageBox::Ok});
            users->actionImport->trigger();
        }
        QCOMPARE(refusals, QString("(none)"));
        QTRY_COMPARE(fixture.boxes().size(), boxesBefore + 2);
        QVERIFY2(fixture.boxes().last().text.startsWith("Users Inserted: 2\n"), qPrintable(boxTexts(fixture)));
        for (const char *student : {"ANN", "BOB"})
            QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_USER u JOIN G_USER_CLASS uc ON "
                                                            "uc.USER_NUM = u.USER_NUM WHERE u.LOGIN_NAME = '%1' AND "
                                                            "uc.CLASS_NUM = %2").arg(student).arg(classNum)),
                     1);

        // The course with its test, given to the class: the test entry is named after the test.
        clickToolButton(window, "courses");
        auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        boxesBefore = fixture.boxes().size();
        {
            velnor::test::FileAnswers files({courseFile});
            fixture.answerBoxesWith({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
            courses->actionImportCourse->trigger();
        }
        const QString named = QStringLiteral("SELECT COURSE_NUM FROM G_COURSE WHERE COURSE_NAME = '%1'");
        const int courseNum = velnor::test::scalar(db, named.arg("Year 8 course")).toInt();
        const int testNum = velnor::test::scalar(db, named.arg("Year 8 test")).toInt();
        QVERIFY2(courseNum >= 1000000 && testNum >= 1000000, qPrintable(boxTexts(fixture)));
        QStringList importTitles;
        for (int i = boxesBefore; i < fixture.boxes().size(); ++i)
            importTitles << fixture.boxes().at(i).title;
        QCOMPARE(importTitles, (QStringList{"Import course", "Replace existing syllabus?", "Assign Default Class",
                                            "Assign Default Class"}));
        QCOMPARE(velnor::test::scalar(db, QStringLiteral("SELECT ENTRY_TITLE FROM G_COURSE_ENTRY WHERE COURSE_NUM = %1 AND "
                                                         "ENTRY_TYPE = 2 AND TEST_NUM = %2").arg(courseNum).arg(testNum))
                     .toString(),
                 QString("Year 8 test"));
        // The syllabus the course brought replaced the one imported before (a new version under a new
        // number): the school has it once, and the course's drill is on it.
        QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_SYLLABUS WHERE SYLLABUS_NAME = '%1'")
                                             .arg(syllabusName)),
                 1);
        const int replaced = velnor::test::scalar(db, QStringLiteral("SELECT SYLLABUS_NUM FROM G_SYLLABUS WHERE SYLLABUS_NAME = '%1'")
                                                          .arg(syllabusName)).toInt();
        QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_COURSE_ENTRY_DRILL d JOIN G_LEVEL l ON "
                                                        "l.LEVEL_DEF_NUM = d.LEVEL_DEF_NUM WHERE d.COURSE_NUM = %1 AND "
                                                        "l.SYLLABUS_NUM = %2").arg(courseNum).arg(replaced)),
                 1);
        QTRY_COMPARE(courses->currentCourseNumber(), courseNum);
        TCourseEntriesPage *entries = openEntries(courses);
        QVERIFY(entries);
        QStringList descriptions;
        for (int i = 0; i < entries->entryTree->topLevelItemCount(); ++i)
            descriptions << entries->entryTree->topLevelItem(i)->text(1);
        QVERIFY2(descriptions.contains("Year 8 test"), qPrintable(descriptions.join(", ")));
        closeEntries(window, entries);
        courses->classList->setValueChecked(classNum, true);
        clickToolButton(window, "people");
        QCOMPARE(velnor::test::count(db, QStringLiteral("SELECT COUNT(*) FROM G_COURSE_CLASS WHERE COURSE_NUM = %1 AND "
                                                        "CLASS_NUM = %2").arg(courseNum).arg(classNum)),
                 1);

        // Ann signs in with the password from the file; her home page names the course's test entry.
        hand.on("frmLogin", signIn("ann", kPassword));
        window.findChild<QAction *>("actionLogout")->trigger();
        QVERIFY2(waitSignedIn(window, fixture) && window.session().currentUser()->loginName == "ANN",
                 qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)));
        auto *home = qobject_cast<TMainPageStudentHome *>(pages->currentPage());
        QVERIFY(home);
        QTRY_VERIFY(!home->hasPendingReloads());
        // A course without timeslots is among the class's courses, not among those due.
        QTreeWidgetItem *course = nullptr;
        QTreeWidgetItem *list = home->taskItem(TMainPageStudentHome::kCustomCourses);
        for (int i = 0; list && i < list->childCount(); ++i)
            if (list->child(i)->data(0, TMainPageStudentHome::ValueRole).toInt() == courseNum)
                course = list->child(i);
        QVERIFY(course);
        home->tree()->setCurrentItem(home->taskItem(TMainPageStudentHome::kPractice));
        home->tree()->setCurrentItem(course);
        TTableWidget *grid = home->courseResultsGrid()->body();
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c))
                    cells << grid->item(r, c)->text();
        QVERIFY2(cells.contains("Year 8 test"), qPrintable(cells.join(" | ")));
    }
};

// The administrator's next sign-in, in the same run and after a restart: every page lists every class,
// and leaving the Courses page with a course shown keeps that course's classes.
class SignInAgainRoadTest : public QObject
{
    Q_OBJECT

    // Whether each page that lists classes lists the class: People, Messages, Courses and Reports.
    static void everyPageListsTheClass(TVelnorMain &window, int classNum)
    {
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        clickToolButton(window, "people");
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        QVERIFY2(people->classList->rowOfValue(classNum, 0) >= 0, "People");
        clickToolButton(window, "message");
        auto *messages = qobject_cast<TAdminMessagePage *>(pages->currentPage());
        QVERIFY(messages);
        QVERIFY2(messages->classes->rowOfValue(classNum) >= 0, "Messages");
        clickToolButton(window, "courses");
        auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        QVERIFY2(courses->classList->rowOfValue(classNum) >= 0, "Courses");
        clickToolButton(window, "reports");
        auto *reports = qobject_cast<TAdminReportsPage *>(pages->currentPage());
        QVERIFY(reports);
        QVERIFY2(reports->selectUsers->findItemByValue(classNum, TAdminReportsPage::itClass), "Reports");
    }

    // The Courses page opened with the course shown, then left: the course's classes as they were.
    static void leavingCoursesKeepsTheClasses(TVelnorMain &window, int courseNum, const QStringList &links)
    {
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        clickToolButton(window, "courses");
        auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        QTreeWidgetItem *item = courses->courseList->findItemByValue(courseNum, 0);
        QVERIFY(item);
        courses->courseList->setCurrentItem(item);
        QTRY_COMPARE(courses->currentCourseNumber(), courseNum);
        clickToolButton(window, "people");
        QCOMPARE(tableRows(window.session().mainDatabase(),
                           QStringLiteral("SELECT CLASS_NUM FROM G_COURSE_CLASS WHERE COURSE_NUM = %1 ORDER BY 1")
                               .arg(courseNum)),
                 links);
    }

private slots:
    void initTestCase() { prepareProgram(); }

    void theAdministratorSignsInAgain()
    {
        ShellFixture fixture(firstStartIni(), true);
        Hand hand;
        answerFirstStart(hand);
        auto window = std::make_unique<TVelnorMain>(2);
        QVERIFY2(waitSignedIn(*window, fixture), qPrintable(hand.seen.join(", ")));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));
        auto *pages = qobject_cast<TMainPages *>(window->mainPages());
        QVERIFY(pages);

        // A class with a student, and a course for that class alone.
        clickToolButton(*window, "people");
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        QTest::mouseClick(people->btnNewClass, Qt::LeftButton);
        const int classNum = people->currentClassNumber();
        QVERIFY(classNum > 1);
        typeInto(people->class_name, "Year 9");
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        QVERIFY(newUser(users, "nina", "Nina", "North") > 0);
        clickToolButton(*window, "courses");
        auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        QTest::mouseClick(courses->btnInsertCourse, Qt::LeftButton);
        const int courseNum = courses->currentCourseNumber();
        QTest::keyClicks(courses->courseName, "Year 9 course");
        courses->courseDesc->setPlainText("Year 9 course for the class");
        courses->classList->uncheckAll();
        courses->classList->setValueChecked(classNum, true);
        clickToolButton(*window, "people");
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));
        const QStringList links{QString::number(classNum)};
        const QString linkSql = QStringLiteral("SELECT CLASS_NUM FROM G_COURSE_CLASS WHERE COURSE_NUM = %1 ORDER BY 1");
        QCOMPARE(tableRows(window->session().mainDatabase(), linkSql.arg(courseNum)), links);

        // Signed out and in again: the administrator's pages list the class, and the course keeps it.
        hand.on("frmLogin", signIn("admin", kPassword));
        window->findChild<QAction *>("actionLogout")->trigger();
        QVERIFY2(waitSignedIn(*window, fixture), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)));
        QCOMPARE(window->statusLabel()->text().toUpper(), QString(" USER: ADMIN, ADA (ADMIN) (LOCAL) "));
        everyPageListsTheClass(*window, classNum);
        leavingCoursesKeepsTheClasses(*window, courseNum, links);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));

        // The next day: the program started again on the same home.
        window.reset();
        velnor::test::dropProgramConnections();
        window = std::make_unique<TVelnorMain>(2);
        QVERIFY2(waitSignedIn(*window, fixture), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)));
        QCOMPARE(window->statusLabel()->text().toUpper(), QString(" USER: ADMIN, ADA (ADMIN) (LOCAL) "));
        everyPageListsTheClass(*window, classNum);
        leavingCoursesKeepsTheClasses(*window, courseNum, links);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(boxTexts(fixture)));
    }
};

VELNOR_TEST_CLASS(StudentRoadTest);
VELNOR_TEST_CLASS(TeacherRoadTest);
VELNOR_TEST_CLASS(SignInAgainRoadTest);
#include "tst_roads.moc"
