// The activity tool bar: its texts and boxes, the tempo and metronome, the instrument buttons and the
// connection of an activity's question runner; and the task bases the runners derive from.
#include "runtimetestutil.h"

#include "support/testmain.h"

#include "runtime/activitytoolbar.h"
#include "runtime/task.h"
#include "core/taskresult.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/ttempowidgets.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace runtimetest;

namespace {

// A question runner as the tool bar sees it.
class StandInRunner : public QObject
{
    Q_OBJECT
public:
    // setQuestionRunner is a template over the runner's type (see the explicit argument in
    // anotherRunnerTakesOver). This runner therefore supplies only screenDevices and the three
    // slots, and each slot records its calls so the tests can count them.
    explicit StandInRunner(IScreenDevices *devices) : devices(devices) {}
    IScreenDevices *screenDevices() const { return devices; }

public slots:
    void setTempo(int tempo) { tempos << tempo; }
    void setMetronome(bool on) { metronome << on; }
    void showSoundSettings() { ++soundSettings; }

public:
    // This is null for a runner without devices.
    IScreenDevices *devices;
    QList<int> tempos;
    QList<bool> metronome;
    int soundSettings = 0;
};

// The named child must exist, because hidden uses the returned pointer without checking it.
template <class T>
T *child(const QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

// The test uses isHidden rather than isVisible. The bar is never shown, so isVisible would be
// false for every child; isHidden reports only whether the widget itself has been hidden.
bool hidden(const QWidget &bar, const char *name)
{
    return child<QWidget>(bar, name)->isHidden();
}

} // namespace

class TestActivityToolBar : public QObject
{
    Q_OBJECT
private slots:
    // initTestCase runs before every test slot, so the environment is already set when
    // instrumentButtonsDockInTheDrillWindow first opens the sound devices.
    void initTestCase() { useLocalDevices(); }

    // By default the 15 listed widgets are hidden and the 4 others are shown. The controller group
    // already reports id 0 as checked even though all three instrument buttons are hidden.
    void startsWithTheActivityBoxAndSpeaker()
    {
        TActivityToolBar bar;
        for (const char *name : {"btnNextLevel", "btnPreviousLevel", "levelUpDownBox", "textBox1", "textBox1Line",
                                 "textBox2", "textBox2Line", "tempoBox", "tempoBoxLine", "metronomeButton",
                                 "show_piano", "show_guitar", "show_solfege", "controllersBox", "controllersBoxLine"})
            QVERIFY2(hidden(bar, name), name);
        for (const char *name : {"levelBox", "textBox3", "speakerButton", "speakersLine"})
            QVERIFY2(!hidden(bar, name), name);
        QCOMPARE(bar.controllerGroup()->checkedId(), 0);
        QCOMPARE(child<QLabel>(bar, "activityLine1")->text(), QStringLiteral("Syllabus placeholder"));
        QCOMPARE(child<QToolButton>(bar, "show_guitar")->toolTip(), QStringLiteral("Guitar Fretboard"));
        QVERIFY(!child<QToolButton>(bar, "show_piano")->icon().isNull());
    }

    // Setting a text shows its box and the box's separator line. The timer flag shows or hides the
    // matching timer label. Hiding text box 3 hides both the box and its line. retranslate then
    // puts placeholder text back over the texts set earlier.
    void textsShowTheirBoxes()
    {
        TActivityToolBar bar;
        bar.setActivityText(QStringLiteral("Course"), QStringLiteral("Entry 2"), true);
        QCOMPARE(child<QLabel>(bar, "activityLine2")->text(), QStringLiteral("Entry 2"));
        QVERIFY(!hidden(bar, "activityLine2Timer"));
        bar.setActivityLine2(QStringLiteral("Entry 3"), false);
        QVERIFY(hidden(bar, "activityLine2Timer"));
        bar.setTextBox1Line2(QStringLiteral("00:59"), true);
        QVERIFY(!hidden(bar, "textBox1"));
        QVERIFY(!hidden(bar, "textBox1Line"));
        QVERIFY(!hidden(bar, "textBox1Line2Timer"));
        bar.setTextBox2(QStringLiteral("Questions: 3"), QStringLiteral("Score: 2/3 = 67%"));
        QVERIFY(!hidden(bar, "textBox2"));
        QCOMPARE(child<QLabel>(bar, "textBox2Line2")->text(), QStringLiteral("Score: 2/3 = 67%"));
        bar.setTextBox3Visible(false);
        QVERIFY(hidden(bar, "textBox3"));
        QVERIFY(hidden(bar, "textBox3Line"));
        // Retranslation puts the placeholders back.
        bar.retranslate();
        QCOMPARE(child<QLabel>(bar, "textBox2Line2")->text(), QStringLiteral("Score: 78/103 = 75%"));
    }

    // The metronome button appears only while the tempo box is shown. A request made before the
    // box is shown is ignored, and hiding the box hides the button too. Checking the button from
    // code does not emit metronomeToggled; runnerIsConnectedOnce shows that a click does reach the
    // runner.
    void metronomeFollowsTheTempoBox()
    {
        TActivityToolBar bar;
        bar.setMetronomeVisible(true);
        QVERIFY(hidden(bar, "metronomeButton"));
        bar.setTempoBoxVisible(true);
        bar.setMetronomeVisible(true);
        QVERIFY(!hidden(bar, "metronomeButton"));
        bar.setTempoBoxVisible(false);
        QVERIFY(hidden(bar, "metronomeButton"));
        QSignalSpy toggled(&bar, &TActivityToolBar::metronomeToggled);
        bar.setMetronomeChecked(true);
        QVERIFY(child<QToolButton>(bar, "metronomeButton")->isChecked());
        QCOMPARE(toggled.count(), 0);
    }

    // Passing false first disables Next Level. Previous Level stays enabled, which is why the
    // click on it emits previousLevel exactly once.
    void levelButtons()
    {
        TActivityToolBar bar;
        bar.setLevelButtonsVisible(true);
        QVERIFY(!hidden(bar, "levelUpDownBox"));
        bar.setLevelButtonsEnabled(false, true);
        QVERIFY(!child<QToolButton>(bar, "btnNextLevel")->isEnabled());
        QSignalSpy previous(&bar, &TActivityToolBar::previousLevel);
        QTest::mouseClick(child<QToolButton>(bar, "btnPreviousLevel"), Qt::LeftButton);
        QCOMPARE(previous.count(), 1);
    }

    void controllerButtons_data()
    {
        QTest::addColumn<bool>("piano");
        QTest::addColumn<bool>("guitar");
        QTest::addColumn<bool>("solfege");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("checked");
        QTest::newRow("none") << false << false << false << 0 << 0;
        QTest::newRow("guitar only") << false << true << false << 1 << 1;
        QTest::newRow("piano and solfege") << true << false << true << 2 << 2;
        QTest::newRow("no current") << true << true << true << -1 << -1;
    }
    // Each instrument button follows its own flag, and the box and its line appear when at least
    // one flag is set. The checked id follows current even when nothing is shown. In the last row,
    // -1 is what QButtonGroup reports when no button is checked.
    void controllerButtons()
    {
        QFETCH(bool, piano);
        QFETCH(bool, guitar);
        QFETCH(bool, solfege);
        QFETCH(int, current);
        TActivityToolBar bar;
        bar.setControllerButtons(piano, guitar, solfege, current);
        QCOMPARE(!hidden(bar, "show_piano"), piano);
        QCOMPARE(!hidden(bar, "show_guitar"), guitar);
        QCOMPARE(!hidden(bar, "show_solfege"), solfege);
        QCOMPARE(!hidden(bar, "controllersBox"), piano || guitar || solfege);
        QCOMPARE(!hidden(bar, "controllersBoxLine"), piano || guitar || solfege);
        QTEST(bar.controllerGroup()->checkedId(), "checked");
    }

    // Setting the same runner twice must not double the connections: a duplicate would record the
    // tempo as {120, 120} and count two sound-settings calls. The devices' signal must also reach
    // the bar, and a piano click must reach the devices exactly once.
    void runnerIsConnectedOnce()
    {
        TActivityToolBar bar;
        StandInDevices devices;
        StandInRunner runner(&devices);
        bar.setQuestionRunner(&runner);
        bar.setQuestionRunner(&runner);
        QCOMPARE(bar.questionRunner(), &runner);
        bar.setTempoBoxVisible(true);
        bar.tempoControl()->slider()->setValue(120);
        QCOMPARE(runner.tempos, QList<int>{120});
        QTest::mouseClick(child<QToolButton>(bar, "speakerButton"), Qt::LeftButton);
        QCOMPARE(runner.soundSettings, 1);
        bar.setMetronomeVisible(true);
        QTest::mouseClick(child<QToolButton>(bar, "metronomeButton"), Qt::LeftButton);
        QCOMPARE(runner.metronome, QList<bool>{true});
        // The devices drive the instrument buttons, and the buttons the devices.
        emit devices.setControllerButtons(true, true, false, 1);
        QVERIFY(!hidden(bar, "show_guitar"));
        QCOMPARE(bar.controllerGroup()->checkedId(), 1);
        QTest::mouseClick(child<QToolButton>(bar, "show_piano"), Qt::LeftButton);
        QCOMPARE(devices.selected, 1);
        QCOMPARE(devices.current, int(IScreenDevices::Piano));
    }

    // The second runner replaces the first, so a speaker click reaches only the second. The second
    // runner has no devices, so the bar stops listening to the old devices and show_piano stays
    // hidden. Setting the first runner again restores its connections.
    void anotherRunnerTakesOver()
    {
        TActivityToolBar bar;
        StandInDevices devices;
        StandInRunner first(&devices);
        StandInRunner second(nullptr);
        bar.setQuestionRunner(&first);
        bar.setQuestionRunner(&second);
        QTest::mouseClick(child<QToolButton>(bar, "speakerButton"), Qt::LeftButton);
        QCOMPARE(first.soundSettings, 0);
        QCOMPARE(second.soundSettings, 1);
        // A runner without devices leaves the instrument buttons unconnected.
        emit devices.setControllerButtons(true, false, false, 0);
        QVERIFY(hidden(bar, "show_piano"));
        {
            StandInRunner gone(&devices);
            bar.setQuestionRunner(&gone);
        }
        // The bar drops a runner that is destroyed while it is set, so questionRunner is null once
        // that scope closes.
        QVERIFY(!bar.questionRunner());
        // The explicit template argument is needed because nullptr on its own gives no runner type
        // to deduce.
        bar.setQuestionRunner<StandInRunner>(nullptr);
        QVERIFY(!bar.questionRunner());
        bar.setQuestionRunner(&first);
        QTest::mouseClick(child<QToolButton>(bar, "speakerButton"), Qt::LeftButton);
        QCOMPARE(first.soundSettings, 1);
    }

    // A delay of 60000 ms keeps the question from playing during the test. The level names no
    // default controller, so setControllers falls back to choice (Piano). The piano is then docked
    // to the drill window and reported to the bar. Clicking solfege on the bar calls
    // selectController, which docks the ladder in its place.
    void instrumentButtonsDockInTheDrillWindow()
    {
        SoundScope sound(60000);
        DrillFixture fixture;
        StandInDevices devices;
        devices.choice = IScreenDevices::Piano;
        StandInRunner runner(&devices);
        TActivityToolBar bar;
        bar.setQuestionRunner(&runner);
        probe::DrillForm form(fixture.drill.get(), nullptr);
        form.setScreenDevices(&devices);
        TTaskResult result;
        QVERIFY(form.startQuestion(result));
        // The question's device fills the tool bar and docks below the drill window.
        QCOMPARE(form.keyboardWindow(), devices.piano.get());
        QVERIFY(!hidden(bar, "controllersBox"));
        QVERIFY(!hidden(bar, "show_solfege"));
        QCOMPARE(bar.controllerGroup()->checkedId(), int(IScreenDevices::Piano));
        // The student picks the solfege ladder on the tool bar.
        QTest::mouseClick(child<QToolButton>(bar, "show_solfege"), Qt::LeftButton);
        QCOMPARE(form.solfegeWindow(), devices.solfege.get());
        QVERIFY(!form.keyboardWindow());
        QCOMPARE(bar.controllerGroup()->checkedId(), int(IScreenDevices::Solfege));
    }

    // Calling refreshDisplay through a TTask pointer must reach the local override. A fresh result
    // starts out OK. After the result is set and taskFinished is emitted by hand, the spy counts
    // one emission and the code equals etCourseExpired.
    void taskCarriesItsResult()
    {
        struct Runner : TAsyncTask {
            void refreshDisplay() override { ++refreshed; }
            int refreshed = 0;
        } runner;
        QVERIFY(runner.result.isOk());
        TTask *task = &runner;
        task->refreshDisplay();
        QCOMPARE(runner.refreshed, 1);
        QSignalSpy finished(&runner, &TAsyncTask::taskFinished);
        runner.result.set(QStringLiteral("Timer has expired."), TTaskResult::etCourseExpired);
        emit runner.taskFinished();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(runner.result.code, int(TTaskResult::etCourseExpired));
    }
};

VELNOR_TEST_CLASS(TestActivityToolBar);
#include "tst_activitytoolbar.moc"
