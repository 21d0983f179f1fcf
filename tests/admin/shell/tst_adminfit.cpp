// Every administration window the System Administrator reaches (each page of the page tool bar, each
// Settings entry, each administration menu entry) shows its whole column headers and fits a
// 1366x768 screen, frame included (the test runs on the test desktop). With $VELNOR_SCREENSHOT_DIR
// set each window is also kept there as a picture of the screen.
#include "shellfixture.h"

#include "adminframework/adminmanager.h"
#include "app/programhooks.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "pages/mainpages/tmainpagestudenthome.h"
#include "app/shellregistry.h"
#include "reportspage/reportspage.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/courseinfohome.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/lessonviewer.h"
#include "uiwidgets/ttreewidget.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testdesktop.h"
#include "support/testmain.h"
#include "ui/textfit.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QLayout>
#include <QDialog>
#include <QDate>
#include <QPushButton>
#include <QDir>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTreeWidgetItemIterator>

using velnor::test::ShellFixture;

namespace {

const QSize kSmallScreen(1366, 768);

// "window: header text (width < needed)" for each shown column header narrower than its text.
QStringList clippedHeaders(QWidget *window, const QString &name)
{
    QStringList out;
    for (QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(window) || !header->model())
            continue;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
            const int needed = headerTextWidth(header, i);
            if (!text.isEmpty() && header->sectionSize(i) < needed)
                out << QStringLiteral("%1: %2 (%3 < %4)").arg(name, text).arg(header->sectionSize(i)).arg(needed);
        }
    }
    return out;
}

QString fileName(const QString &name)
{
    QString out = name.toLower();
    out.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return out;
}

// Keeps the screen (frames of the window manager included) and the window itself.
void keepPicture(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(300);
    const QString prefix = QStringLiteral("%1x%2-").arg(window->screen()->size().width()).arg(window->screen()->size().height());
    if (QScreen *screen = window->screen())
        screen->grabWindow(0).save(QDir(dir).filePath(prefix + fileName(name) + QStringLiteral(".png")));
}

// The shown widgets that reach past the window's edge (outside any scrolling area).
QStringList outside(QWidget *window, const QString &name)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        bool scrolled = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(p) || p->isWindow())
                scrolled = true;
        if (scrolled)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.bottom() >= window->height() + 1 || r.right() >= window->width() + 1)
            out << QStringLiteral("%1: %2 %3 reaches past the window's edge (%4,%5 %6x%7 in %8x%9)")
                       .arg(name, QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(window->width()).arg(window->height());
    }
    return out;
}

// Wrapped texts given fewer lines than they need while the screen had room for a taller window.
QStringList squeezedTexts(QWidget *window, const QString &name)
{
    QStringList out;
    const int room = window->screen()->availableGeometry().height() - 50;
    if (window->isWindow() && window->height() >= room)
        return out;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || !label->wordWrap() || label->text().isEmpty())
            continue;
        const int needed = label->heightForWidth(label->width());
        if (needed > 0 && label->height() < needed - 1)
            out << QStringLiteral("%1: \"%2\" %3 high, needs %4").arg(name, label->text().left(30)).arg(label->height()).arg(needed);
    }
    return out;
}

// What a window shows wrongly: clipped headers, widgets past its edge, squeezed wrapped texts, and a
// window larger than the small screen.
QStringList examine(QWidget *window, const QString &name)
{
    QStringList out = clippedHeaders(window, name) + outside(window, name) + squeezedTexts(window, name);
    // A window fits the screen it shows on, and no smaller screen than 1366x768 is measured.
    const QSize screen = window->screen()->availableGeometry().size();
    const QSize limit = screen.height() >= kSmallScreen.height() ? screen : kSmallScreen;
    if (window->isWindow() && !qobject_cast<QMainWindow *>(window)
        && (window->height() > limit.height() || window->width() > limit.width()))
        out << QStringLiteral("%1: %2x%3 is larger than the screen").arg(name).arg(window->width()).arg(window->height());
    // On the test desktop the window manager's frame, title bar included, stays on the screen too.
    if (window->isWindow() && velnor::test::onTestDesktop()) {
        const QRect frame = velnor::test::placedFrame(window);
        const QRect desk = window->screen()->availableGeometry();
        if (!desk.contains(frame))
            out << QStringLiteral("%1: frame %2,%3 %4x%5 reaches past the screen").arg(name).arg(frame.x()).arg(frame.y())
                       .arg(frame.width()).arg(frame.height());
    }
    keepPicture(window, name);
    return out;
}

// The main window cannot be made smaller than the small screen less a window manager's title bar.
QStringList mainWindowFits(QMainWindow *window, const QString &name)
{
    const int titleBar = 32;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() > kSmallScreen.width() || least.height() > kSmallScreen.height() - titleBar)
        return {QStringLiteral("%1: the main window needs %2x%3, more than a %4x%5 screen")
                    .arg(name).arg(least.width()).arg(least.height()).arg(kSmallScreen.width()).arg(kSmallScreen.height())};
    return {};
}

constexpr int kStudent = 1000001;

// A student of a class with a course and a test to take, and much practice in the class's syllabus.
QStringList studentSql()
{
    const QString from = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = QDate::currentDate().addDays(30).toString(QStringLiteral("yyyy-MM-dd"));
    return {
        "INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (1000005, 'Year 7', 15)",
        "INSERT INTO G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) VALUES (1000005, 15)",
        // A second syllabus of the class with a school's long name widens the practice page's choice.
        "INSERT INTO G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) VALUES (1000020, 'Year 7 Music Theory and Aural Skills')",
        "INSERT INTO G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) VALUES (1000005, 1000020)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN, "
        "CLASS_NUM) VALUES (1000001, 'ada', 'Ada', 'Lovelace', 0, 0, 1000005)",
        "INSERT INTO G_USER_CLASS (USER_NUM, CLASS_NUM) VALUES (1000001, 1000005)",
        // Detailed scores: the widest result grids.
        "UPDATE G_SETTINGS SET SECURITY_LEVEL = 2, SCORE_DISPLAY = 1 WHERE APP_NUM = 2",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM) "
        "VALUES (2401, 'Intervals: number and quality', 0, 3, 1, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TIME_LIMIT_SECS, DISPLAY_DESC) "
        "VALUES (2401, 1, 3, 'Welcome', 0, 'welcome.html')",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, APP_NUM) VALUES (2402, 'Seconds', 1, 3, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (2402, 1, 0, 'Seconds')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, MARKS_PER_QUESTION) "
        "VALUES (2402, 1, 150012, 120, 10)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (2401, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (2402, 1000005)",
        QStringLiteral("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                       "VALUES (2401, 1, 1, '%1', '%2')").arg(from, to),
        QStringLiteral("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                       "VALUES (2402, 1, 1, '%1', '%2')").arg(from, to),
        QStringLiteral("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                       "TIME_SPENT_MSECS) VALUES (150012, 1000001, '%1', 12000, 11000, 450000000)").arg(from),
        // A finished run of the course and of a long test, all right: wide scores and times.
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000011, 1000001, 2401)",
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) VALUES (1000012, 1000001, 2402)",
        QStringLiteral("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                       "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE, TIME_SPENT_MSECS) "
                       "VALUES (1000011, 1, 1, 1, 1, 1, 4, '%1 09:00', 1000)").arg(from),
        QStringLiteral("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                       "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE, TIME_SPENT_MSECS) "
                       "VALUES (1000012, 1, 1, 1, 120, 120, 4, '%1 10:00', 7260000)").arg(from),
    };
}

} // namespace

class AdminFitTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
    }

    void everyAdministrationWindowShowsItsTexts()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 120000));
        QVERIFY(window.isLoggedIn());
        if (window.screen()->size().height() < kSmallScreen.height()) {
            window.showNormal();
            window.resize(kSmallScreen);
        }
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        QStringList faults;
        int seen = 0;

        // The pages of the tool bar.
        for (int id : pages->toolBarIds()) {
            if (id <= 0 || id == TMainPages::HelpButton || !pages->pageAction(id) || !pages->pageAction(id)->isVisible())
                continue;
            if (!pages->showPage(id) || !pages->page(id))
                continue;
            velnor::test::settle();
            const QString name = QStringLiteral("page %1").arg(pages->pageAction(id)->text());
            faults << mainWindowFits(&window, name) << examine(&window, name);
            // Each report's options fit beside the list of reports.
            if (auto *reports = window.findChild<TAdminReportsPage *>(); reports && reports->isVisible()) {
                for (QTreeWidgetItemIterator it(reports->reportTree); *it; ++it) {
                    if ((*it)->type() != TAdminReportsPage::itReport)
                        continue;
                    reports->reportTree->setCurrentItem(*it);
                    const QString report = name + QStringLiteral(" report ") + (*it)->text(0);
                    faults << mainWindowFits(&window, report);
                    keepPicture(&window, report);
                }
            }
            ++seen;
        }

        // A window opened by an entry: a form beside the main window or a modal dialog.
        auto open = [&](QAction *action, const QString &name) {
            QStringList modalFaults;
            velnor::test::MessageBoxAnswerer modal([&](QWidget *dialog) {
                modalFaults << examine(dialog, name + QStringLiteral(" dialog ") + dialog->windowTitle());
                if (auto *box = qobject_cast<QDialog *>(dialog))
                    box->reject();
                else
                    dialog->close();
            });
            action->trigger();
            velnor::test::settle();
            if (!window.adminForms().empty()) {
                auto *form = dynamic_cast<QWidget *>(window.adminForms().back());
                if (form) {
                    faults << examine(form, name);
                    ++seen;
                }
                while (!window.adminForms().empty()) {
                    auto *top = dynamic_cast<QWidget *>(window.adminForms().back());
                    const size_t open = window.adminForms().size();
                    if (!top || !top->close())
                        break;
                    // A closed form leaves the list once its close has been handled.
                    if (!QTest::qWaitFor([&] { return window.adminForms().size() < open; }, 30000))
                        break;
                }
            } else if (modal.answered()) {
                ++seen;
            }
            faults << modalFaults;
        };

        // The Settings entries.
        TMainPageSettingsMenu *settings = pages->settingsMenu();
        QVERIFY(settings);
        settings->updateVisibility();
        for (QAction *action : {settings->networkAction, settings->securityAction, settings->usersAction,
                                settings->scoringAction, settings->soundAction, settings->languageAction}) {
            if (action && action->isVisible())
                open(action, QStringLiteral("settings %1").arg(action->text()));
        }

        // The administration menus.
        for (QMenu *menu : window.menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!menu->property("adminMenu").toBool())
                continue;
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && action->isVisible())
                    open(action, QStringLiteral("%1 %2").arg(menu->title(), action->text()).remove(QLatin1Char('&')));
        }

        QVERIFY2(seen > 10, qPrintable(QString::number(seen)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        window.close();
    }

    // The student's home page, each of its panels, fits the small screen beside the task tree.
    void studentWindowsFit()
    {
        auto &shell = TShellRegistry::instance();
        const auto savedSignIn = std::exchange(shell.signInDialog, [](bool, bool, const QSqlDatabase &, const QSqlDatabase &,
                                                                      QWidget *, bool) {
            return TSignInOutcome{1, QString(), kStudent};
        });
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(studentSql(), &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(fixture.waitForSignIn(window));
        shell.signInDialog = savedSignIn;
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        auto *home = qobject_cast<TMainPageStudentHome *>(pages->currentPage());
        QVERIFY(home);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!home->hasPendingReloads());
        QStringList faults;
        for (QTreeWidgetItemIterator it(home->tree()); *it; ++it) {
            home->tree()->setCurrentItem(*it);
            QTRY_VERIFY(!home->hasPendingReloads());
            const QString name = QStringLiteral("home %1").arg((*it)->text(0).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
            faults << mainWindowFits(&window, name) << examine(&window, name);
        }
        // The course's lesson, started from its panel.
        QTreeWidgetItem *course = home->taskItem(TMainPageStudentHome::kPriorityCourses)->child(0);
        QVERIFY(course);
        home->tree()->setCurrentItem(course);
        home->courseInfoPanel()->btnStart->click();
        auto *runner = window.findChild<TCourseRunner *>();
        QVERIFY(runner);
        auto *lesson = window.findChild<TLessonViewer *>();
        QVERIFY(lesson);
        QTRY_VERIFY(lesson->isVisible());
        faults << examine(lesson, QStringLiteral("lesson"));
        runner->lessonNext();
        QTRY_VERIFY(!window.courseRunner());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        window.close();
    }
};
VELNOR_TEST_CLASS(AdminFitTest);

#include "tst_adminfit.moc"
