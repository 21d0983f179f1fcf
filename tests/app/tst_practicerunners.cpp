// The shell's practice, lesson and single-drill runners as the program installs them: what each
// factory makes, and a practice start that fails through the main window.
#include "shellfixture.h"

#include "app/practicerunners.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "records/appsession.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/lessonrunner.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/practice/singledrillrunner.h"
#include "support/testmain.h"

#include <QPointer>
#include <QTest>

using velnor::test::ShellFixture;

// Tests, against the program's own registry, the runner factories and a practice start that fails.
class PracticeRunnersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        // Installs the hooks as the program does, so the registry's runner factories tested below
        // are filled in.
        installProgramHooks();
    }

    void factoriesWrapTheRuntimeRunners()
    {
        const TShellRegistry &registry = TShellRegistry::instance();
        QVERIFY(registry.lessonRunner && registry.practiseRunner && registry.singleDrillRunner);
        TAppSession session;
        QWidget window;
        // The window parents the tool bar and deletes it when it goes out of scope.
        auto *toolBar = new TActivityToolBar(&window);
        TShellRegistry::ActivityContext context;
        context.session = &session;
        context.parent = &window;
        context.pageArea = &window;
        context.activityToolBar = toolBar;

        auto *lesson = qobject_cast<TLessonActivity *>(registry.lessonRunner(context));
        QVERIFY(lesson && lesson->lessonRunner());
        auto *practice = qobject_cast<TPractiseActivity *>(registry.practiseRunner(context, lesson));
        QVERIFY(practice && practice->practiseRunner());
        // The practice factory hands its question runner to the context's tool bar, so both refer
        // to the same object.
        QCOMPARE(toolBar->questionRunner(), static_cast<QObject *>(practice->practiseRunner()->questionRunner()));
        auto *single = qobject_cast<TSingleDrillActivity *>(registry.singleDrillRunner(context));
        QVERIFY(single && single->singleDrillRunner());
        // Starting with no entry fails, and the failure is recorded in the activity's result code.
        QVERIFY(!single->startEntry(nullptr));
        QCOMPARE(single->result().code, 16);

        // The wrapper takes its runner with it.
        QPointer<TPractiseRunner> runner = practice->practiseRunner();
        // The QPointer goes null only if deleting the activity also deleted its runner.
        delete practice;
        QVERIFY(!runner);
        delete single;
        delete lesson;
    }

    void failedPracticeStartThroughTheMainWindow()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        // The wait ends early on a quit or a fatal box as well, so a failed start fails the checks
        // below instead of waiting the full 120 s.
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                                120000));
        QVERIFY(fixture.boxes().isEmpty());
        // No drill exists for topic 9999, so the start must fail and report it in exactly one
        // message box.
        window.practiseStart(9999, 15);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        const auto box = fixture.boxes().first();
        QVERIFY2(box.text.startsWith("Start practice"), qPrintable(box.text));
        QVERIFY2((box.text + box.details).contains("Unimplemented drill for topic 9999"), qPrintable(box.text + box.details));
        // After the failure no runner is kept, and the main pages are enabled again.
        QVERIFY(!window.practiseRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
    }
};

VELNOR_TEST_CLASS(PracticeRunnersTest);
#include "tst_practicerunners.moc"
