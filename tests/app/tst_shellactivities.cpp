// The main window's activities and administration forms on a started program: the runners' start,
// failure and end with the page area, the learning-platform task, the action ids and the stack of
// administration forms.
#include "shellfixture.h"

#include "app/adminform.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "database/resourcefiles.h"
#include "records/ltitask.h"
#include "support/testmain.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using velnor::test::ShellFixture;

namespace shellactivities_test {
// Upper bound in milliseconds, two minutes, that start() waits for the window to sign in, quit or
// show a fatal box.
constexpr int kActivityStartTimeout = 120000;

// A runner scripted by the test: how its start goes and what it stored.
class ScriptedRunner : public TActivityRunner
{
public:
    // The constructor stores the key in the base class's m_resultKey; the practice test sets m_key
    // to 42 and expects 42 as the second value of the session's activityEnded.
    ScriptedRunner(QObject *parent, bool succeeds, int code, int key, QStringList *log, const QString &name)
        : TActivityRunner(parent), m_succeeds(succeeds), m_code(code), m_log(log), m_name(name)
    {
        m_resultKey = key;
    }
    // Writes "<name> gone" to the test's log, so a test can tell that the window deleted the
    // runner; the test's m_log must outlive every runner.
    ~ScriptedRunner() override { m_log->append(m_name + " gone"); }
    bool startPractice(int syllabusNum, int topicNum) override
    {
        m_log->append(QString("%1 practice %2 %3").arg(m_name).arg(syllabusNum).arg(topicNum));
        // On success the result is never touched; on failure it returns what m_result.set gives
        // back, after recording "no syllabus" and m_code, which the window's failure box then
        // shows.
        return m_succeeds || m_result.set("no syllabus", m_code);
    }
    bool startQuestion(int questionNum) override
    {
        m_log->append(QString("%1 question %2").arg(m_name).arg(questionNum));
        // Question starts only report success or failure and record no message.
        return m_succeeds;
    }
    void startCourse(int courseNum, int resumeAttemptNum, bool previewMode) override
    {
        m_log->append(QString("%1 course %2 %3 %4").arg(m_name).arg(courseNum).arg(resumeAttemptNum).arg(previewMode));
        // Course starts return nothing, so failure is seen only through m_result; code 16 makes
        // the window show a box, while code 1 makes it show none.
        if (!m_succeeds)
            m_result.set("course broken", m_code);
    }

private:
    bool m_succeeds;
    int m_code;
    // Borrowed pointer to the test's log; the runner never owns or frees it.
    QStringList *m_log;
    QString m_name;
};

class PlainForm : public TAdminForm
{
public:
    PlainForm(int id, QWidget *parent) : TAdminForm(id, parent) {}
    void retranslate() override {}
    QString copyrightText() const override { return QString("form %1").arg(formId); }
};
} // namespace shellactivities_test
using namespace shellactivities_test;

class ShellActivitiesTest : public QObject
{
    Q_OBJECT

    QStringList m_log;
    // These fields are read by the registry factories each time a runner is made, so a change made
    // just before a start applies to that start only.
    bool m_succeeds = true;
    int m_code = 16;
    int m_key = 0;
    // QPointer entries turn null once a form is deleted, which formStack relies on to see the
    // deferred deletions.
    QList<QPointer<TAdminForm>> m_forms;

    // Waits until the window signs in, quits or shows a fatal box, logs any boxes, and accepts
    // only a wait that ended in time with no box at all, so later checks can count boxes from
    // zero.
    bool start(TVelnorMain &window, ShellFixture &fixture)
    {
        const bool ok = QTest::qWaitFor(
            [&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; }, kActivityStartTimeout);
        for (const auto &box : fixture.boxes())
            qWarning() << "box at start:" << box.title << box.text;
        return ok && fixture.boxes().isEmpty();
    }

private slots:
    void initTestCase()
    {
        // The resource folder comes from the VELNOR_SHARE_DIR environment variable and must be set
        // before the search paths are built from it.
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
        TShellRegistry &registry = TShellRegistry::instance();
        // Returns a factory bound to one runner name; it captures this, not the current values, so
        // m_succeeds, m_code and m_key are read when the window creates the runner.
        auto make = [this](const QString &name) {
            return [this, name](const TShellRegistry::ActivityContext &context) -> TActivityRunner * {
                return new ScriptedRunner(context.parent, m_succeeds, m_code, m_key, &m_log, name);
            };
        };
        registry.lessonRunner = make("lesson");
        registry.singleDrillRunner = make("drill");
        // The practice runner receives the lesson runner; "no lesson runner" in the log would
        // break the practice test's exact log comparison.
        registry.practiseRunner = [this](const TShellRegistry::ActivityContext &context, TActivityRunner *lesson) {
            if (!lesson)
                m_log << "no lesson runner";
            return new ScriptedRunner(context.parent, m_succeeds, m_code, m_key, &m_log, "practice");
        };
        // A non-null task names the runner "lti course", which learningPlatformTask expects in its
        // log.
        registry.courseRunner = [this](const TShellRegistry::ActivityContext &context, TLtiTask *task, bool) {
            return new ScriptedRunner(context.parent, m_succeeds, m_code, m_key, &m_log, task ? "lti course" : "course");
        };
        registry.testRunner = [this](const TShellRegistry::ActivityContext &context, TLtiTask *, bool) {
            return new ScriptedRunner(context.parent, m_succeeds, m_code, m_key, &m_log, "test");
        };
        // Ids of 900 and above yield no form, which actionIds uses to reach the "Unexpected form
        // number" box; other ids make a parentless PlainForm and remember it in m_forms.
        registry.createAdminForm = [this](int id, qulonglong, int, TAppSession *, QWidget *) -> TAdminForm * {
            if (id >= 900)
                return nullptr;
            auto *form = new PlainForm(id, nullptr);
            m_forms << form;
            return form;
        };
    }

    // The registry is a singleton that outlives this test object, so every hook that captures this
    // is cleared here.
    void cleanupTestCase()
    {
        TShellRegistry &registry = TShellRegistry::instance();
        registry.lessonRunner = nullptr;
        registry.singleDrillRunner = nullptr;
        registry.practiseRunner = nullptr;
        registry.courseRunner = nullptr;
        registry.testRunner = nullptr;
        registry.createAdminForm = nullptr;
    }

    // Runs before each test function, so each starts with successful runners, code 16, key 0 and
    // an empty log and form list.
    void init()
    {
        m_log.clear();
        m_succeeds = true;
        m_code = 16;
        m_key = 0;
        m_forms.clear();
    }

    void practice()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        QSignalSpy ended(&window.session(), &TAppSession::activityEnded);

        // Without a topic or a syllabus nothing happens at all.
        window.practiseStart(0, 5);
        window.practiseStart(5, 0);
        QVERIFY(m_log.isEmpty());
        QVERIFY(window.mainPages()->pagesEnabled());

        m_key = 42;
        // The arguments reach the runner swapped: practiseStart(7, 3) gives startPractice(3, 7),
        // logged as "practice practice 3 7".
        window.practiseStart(7, 3);
        QCOMPARE(m_log, (QStringList{"practice practice 3 7"}));
        QVERIFY(!window.mainPages()->pagesEnabled());
        QVERIFY(window.practiseRunner() && window.lessonRunner());
        // Emitting taskFinished directly stands in for the runner ending; afterwards both runners
        // are gone and the pages are enabled again.
        emit window.practiseRunner()->taskFinished();
        QVERIFY(window.mainPages()->pagesEnabled());
        QVERIFY(!window.practiseRunner() && !window.lessonRunner());
        QCOMPARE(ended.size(), 1);
        // The first value is the kind of activity: 1 here for practice, while courses expects 2
        // for a test and 3 for a course.
        QCOMPARE(ended.first(), (QVariantList{1, 42}));

        // A failed start is shown and leaves nothing behind.
        m_succeeds = false;
        // With the default code 16 the failure produces one box beginning "Start practice".
        window.practiseStart(7, 3);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QVERIFY(fixture.boxes().first().text.startsWith("Start practice"));
        QVERIFY(fixture.boxes().first().text.contains("no syllabus") || fixture.boxes().first().details.contains("no syllabus"));
        QVERIFY(window.mainPages()->pagesEnabled());
        QVERIFY(!window.practiseRunner());
        // QTRY because the runners are deleted later, not inside practiseStart.
        QTRY_VERIFY(m_log.contains("practice gone") && m_log.contains("lesson gone"));
    }

    // Both rows run the same body, once through the course calls and once through the test calls.
    void courses_data()
    {
        QTest::addColumn<bool>("test");
        QTest::newRow("course") << false;
        QTest::newRow("test") << true;
    }
    void courses()
    {
        QFETCH(bool, test);
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        QSignalSpy ended(&window.session(), &TAppSession::activityEnded);
        auto begin = [&](int number, int attempt, bool preview) {
            test ? window.testStart(number, attempt, preview) : window.courseStart(number, attempt, preview);
        };
        auto runner = [&] { return test ? window.testRunner() : window.courseRunner(); };
        m_key = 9;
        begin(11, 0, false);
        QVERIFY(runner());
        QVERIFY(!window.mainPages()->pagesEnabled());
        // A second run of the same kind ends the first.
        begin(12, 2, true);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first(), (QVariantList{test ? 2 : 3, 9}));
        emit runner()->taskFinished();
        QVERIFY(!runner());
        QVERIFY(window.mainPages()->pagesEnabled());
        QCOMPARE(ended.size(), 2);
        // Unlike a learning-platform course, an ordinary run leaves the window open when it ends.
        QVERIFY(window.isVisible());

        // A failed start shows the box; a cancelled one shows nothing.
        m_succeeds = false;
        begin(13, 0, false);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, test ? QString("Start test") : QString("Start course"));
        // The messages are compared as the program writes them, spelling included.
        QVERIFY(fixture.boxes().first().text.contains(test ? "A problem occured while starting a test."
                                                           : "A problem occured while starting a course."));
        // Code 1 counts as a cancelled start: the runner goes but no second box appears.
        m_code = 1;
        begin(14, 0, false);
        // The start runs to its end inside the call; its runner goes once its deletion is delivered.
        QTRY_VERIFY(!runner());
        QCOMPARE(fixture.boxes().size(), 1);
        QVERIFY(window.mainPages()->pagesEnabled());
        const QString kind = test ? "test" : "course";
        // The test runner also starts through startCourse, so its log line reads "test course";
        // the preview flag true of the second start prints as 1.
        QVERIFY(m_log.contains(QString("%1 course 12 2 1").arg(kind)));
    }

    // Type 1 is a course, 5 a type the program does not recognise, and -1 adds no task; the
    // "global" row lacks custom_resource_global="0" and starts nothing.
    void learningPlatformTask_data()
    {
        QTest::addColumn<QString>("launch");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closes");
        const QString link = "<lti resource_link_id=\"L1\" resource_link_title=\"Week 3\" custom_resource_global=\"0\"/>";
        QTest::newRow("course") << link << 1 << "" << false;
        QTest::newRow("lesson") << link << 5 << "Your task Week 3 has been set by your teacher, but the type is not "
                                                "recognised.  Theorant will now close."
                                << true;
        QTest::newRow("not set") << link << -1 << "Your task Week 3 has not been set by your teacher yet.  Theorant "
                                                  "will now close."
                                 << true;
        QTest::newRow("global") << "<lti resource_link_id=\"L1\"/>" << 1 << "" << false;
    }
    void learningPlatformTask()
    {
        QFETCH(QString, launch);
        QFETCH(int, type);
        QFETCH(QString, notice);
        QFETCH(bool, closes);
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->ltiLaunch = true;
        // The launch XML fills the shared program settings that startLtiTask reads.
        TLtiLaunchParams::readXml(settings->ltiLaunchParams, launch);
        TLtiTaskList &tasks = TLtiTaskList::processTasks();
        tasks.clear();
        if (type > 0) {
            auto *task = new TLtiTask;
            task->resourceLinkId = "L1";
            // 21 is the course number that reappears in the expected log "lti course course 21 0
            // 0".
            task->setTarget(type, 21);
            tasks.append(task);
        }
        window.startLtiTask();
        if (!notice.isEmpty()) {
            QTRY_COMPARE(fixture.boxes().size(), 1);
            QCOMPARE(fixture.boxes().first().text, notice);
        }
        // Rows with a notice close the window; the course rows keep it open while the course runs.
        QTRY_COMPARE(!window.isVisible(), closes);
        if (type == 1 && launch.contains("global=\"0\"")) {
            QCOMPARE(m_log, (QStringList{"lti course course 21 0 0"}));
            // Ending the learning-platform course shows a closing notice and then hides the
            // window.
            emit window.courseRunner()->taskFinished();
            QTRY_COMPARE(fixture.boxes().size(), 1);
            QCOMPARE(fixture.boxes().first().text, QString("Theorant will now close."));
            QTRY_VERIFY(!window.isVisible());
        } else if (type == 1) {
            QVERIFY(m_log.isEmpty());
        }
        // TProgramSettings and the task list are shared singletons, so later tests need them
        // restored.
        settings->ltiLaunch = false;
        settings->ltiLaunchParams = TLtiLaunchParams();
        tasks.clear();
    }

    void actionIds()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        // Action 77 with (3, 7) starts practice with syllabus 3 and topic 7; 73 with (2, 5) starts
        // course 5 at attempt 2; 80 with (0, 6) starts test 6 in preview.
        window.adminFormShow(77, 3, 7);
        QCOMPARE(m_log.last(), QString("practice practice 3 7"));
        emit window.practiseRunner()->taskFinished();
        window.adminFormShow(73, 2, 5);
        QCOMPARE(m_log.last(), QString("course course 5 2 0"));
        emit window.courseRunner()->taskFinished();
        window.adminFormShow(80, 0, 6);
        QCOMPARE(m_log.last(), QString("test course 6 0 1"));
        emit window.testRunner()->taskFinished();
        const int before = m_log.size();
        // With a zero number these actions start nothing, so the log does not grow.
        window.adminFormShow(73, 0, 0);
        window.adminFormShow(71, 0, 0);
        QCOMPARE(m_log.size(), before);
        // Not an action: a form by id, here one nobody knows.
        window.adminFormShow(901, 0, 0);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, QString("Administration function"));
        QVERIFY(fixture.boxes().first().text.contains("adminShow: Unexpected form number 901"));
        // Change own details without a signed-in user.
        window.adminFormShow(70, 0, 0);
        QTRY_COMPARE(fixture.boxes().size(), 2);
        QCOMPARE(fixture.boxes().last().text,
                 QString("This function is only available when you have logged in with your name and password!"));
    }

    void formStack()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        // Form 26 opens first and 13 on top of it; only the top form is visible, the page area is
        // disabled, and the status bar shows the top form's text.
        window.adminFormShow(26, 0, 0);
        window.adminFormShow(13, 3, 5);
        QCOMPARE(int(window.adminForms().size()), 2);
        QPointer<TAdminForm> lower = m_forms.at(0);
        QPointer<TAdminForm> upper = m_forms.at(1);
        QVERIFY(!lower->isVisible() && upper->isVisible());
        QVERIFY(!window.mainPages()->pagesEnabled());
        QCOMPARE(window.statusBar()->currentMessage(), QString("form 13"));

        // A single drill from the upper form hides it and brings it back afterwards.
        window.adminFormShow(48, 0, 4);
        QVERIFY(!upper->isVisible());
        emit window.singleDrillRunner()->taskFinished();
        QVERIFY(upper->isVisible());
        QVERIFY(!window.mainPages()->pagesEnabled());

        // Closing the top form reveals the one beneath and restores its status text; closing the
        // last re-enables the pages and empties the stack.
        upper->done(1);
        QVERIFY(lower->isVisible());
        QVERIFY(!window.mainPages()->pagesEnabled());
        QCOMPARE(window.statusBar()->currentMessage(), QString("form 26"));
        lower->done(1);
        QVERIFY(window.mainPages()->pagesEnabled());
        QVERIFY(window.adminForms().empty());
        QTRY_VERIFY(!upper && !lower); // deleted later

        // A form handed over is hidden, not deleted.
        PlainForm kept(30, nullptr);
        window.adminFormShowForm(&kept, true);
        QVERIFY(kept.isVisible());
        kept.done(1);
        QVERIFY(!kept.isVisible());
        // A deletion the window might have queued for it is delivered now: none may come.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.adminForms().empty());
        QVERIFY(!kept.isVisible());
    }

    void formAskingForRestartSignsInAgain()
    {
        // Declared before the window, so the counter outlives the pages that write to it.
        int resets = 0;
        // Replaces the page area with one that only counts resetPages; sign-in resets it once, and
        // a form marked needsRestart causes a second full sign-in.
        TShellRegistry::instance().mainPages = [&resets](TAppSession *session, QWidget *parent) -> TMainPagesBase * {
            struct CountingPages : TMainPagesBase
            {
                CountingPages(TAppSession *s, QWidget *p, int *n) : TMainPagesBase(s, p), count(n) {}
                void resetPages() override { ++*count; }
                int *count;
            };
            return new CountingPages(session, parent, &resets);
        };
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        QCOMPARE(resets, 1);
        window.adminFormShow(11, 0, 0);
        QPointer<TAdminForm> form = m_forms.last();
        form->needsRestart = true;
        form->done(1);
        QCOMPARE(resets, 2); // a whole sign-in again
        QVERIFY(window.isLoggedIn());
        QVERIFY(window.mainPages()->pagesEnabled());
        // The registry is shared, so the real page factory must come back for later tests.
        TShellRegistry::instance().mainPages = nullptr;
    }

    // widgetPath joins names from the topmost ancestor down with dots, using the objectName where
    // set and the class name otherwise: label gives "frame.QWidget.QLabel", null gives "NULL", and
    // an unnamed widget without a parent gives ".QWidget".
    void widgetPath()
    {
        QFrame frame;
        frame.setObjectName("frame");
        auto *inner = new QWidget(&frame);
        auto *label = new QLabel(inner);
        QCOMPARE(TVelnorMain::widgetPath(nullptr), QString("NULL"));
        QCOMPARE(TVelnorMain::widgetPath(&frame), QString("frame"));
        QCOMPARE(TVelnorMain::widgetPath(label), QString("frame.QWidget.QLabel"));
        QWidget loose;
        QCOMPARE(TVelnorMain::widgetPath(&loose), QString(".QWidget"));
    }

    void failingSettingsAreUndone()
    {
        // Network settings under which no database opens: the program goes back to the previous
        // ones, signs in again on them and writes nothing to the ini file.
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        TProgramSettings *settings = TProgramSettings::instance();
        // Copied by value, because the singleton itself may be changed and restored during the
        // call.
        const TProgramSettings before(*settings);
        TProgramSettings changed(*settings);
        changed.databaseRemote = true;
        // A remote database at port 9 of the local machine and a missing file, so opening it
        // fails.
        changed.databaseServer = "127.0.0.1";
        changed.databasePort = 9;
        changed.databaseName = "/nowhere/school.fdb";
        changed.cloudSchool = "CHANGED";
        QVERIFY(!window.applyProgramSettings(changed, &window));
        QTRY_VERIFY(!fixture.boxes().isEmpty());
        QCOMPARE(fixture.boxes().first().title, QString("Network Database Error"));
        QCOMPARE(settings->databaseRemote, before.databaseRemote);
        QCOMPARE(settings->databaseServer, before.databaseServer);
        QCOMPARE(settings->databasePort, before.databasePort);
        QCOMPARE(settings->cloudSchool, before.cloudSchool);
        QVERIFY(window.isLoggedIn());
        QVERIFY(window.session().mainDatabase().isOpen());
        // The session is back on the local database file of the earlier settings.
        QCOMPARE(window.session().mainDatabase().databaseName(), before.localDatabasePath());
        QVERIFY(!fixture.iniValue("database/databaseRemote").toBool());
        QVERIFY(fixture.iniValue("database/cloudSchool").toString() != "CHANGED");
        QCOMPARE(fixture.fatalBoxes(), 0);
    }

    // A change that still lets the database open is applied without a box and written to the ini
    // file.
    void workingSettingsAreSaved()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        TProgramSettings changed(*TProgramSettings::instance());
        changed.cloudSchool = "CHANGED";
        QVERIFY(window.applyProgramSettings(changed, &window));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QCOMPARE(TProgramSettings::instance()->cloudSchool, QString("CHANGED"));
        QCOMPARE(fixture.iniValue("database/cloudSchool").toString(), QString("CHANGED"));
        QVERIFY(window.isLoggedIn());
        QVERIFY(window.session().mainDatabase().isOpen());
    }
};

VELNOR_TEST_CLASS(ShellActivitiesTest);
#include "tst_shellactivities.moc"
