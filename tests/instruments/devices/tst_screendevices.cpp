// The screen devices of a question runner: which device comes up for a level's controllers, keeping
// the student's choice across questions, MIDI-only levels, carrying notes across a change of device,
// registration with the note-input hub, docking on a drill window, the passive piano beside MIDI
// input, and device windows destroyed elsewhere.
#include "devicetestutil.h"
#include "instruments/devices/guitarwidget.h"
#include "instruments/devices/pianowidget.h"
#include "instruments/devices/screendevices.h"
#include "runtime/drillform.h"
#include "support/testmain.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

using namespace devicetest;

namespace {
using N = TNoteNameClass;

// A drill window whose showDrill and retranslate do nothing, so the rig has a real TDrillForm to
// dock device windows into without running any drill.
class TPlainDrillWindow : public TDrillForm
{
public:
    explicit TPlainDrillWindow(QWidget *parent) : TDrillForm(nullptr, parent) {}
    void showDrill() override {}
    void retranslate() override {}
};

// piano, guitar, solfege, midi: the allowed controllers; defaultController as given.
TLevelControllers controllers(const QString &allowed, int defaultController, bool input = true, bool sticky = false)
{
    TLevelControllers c;
    // One character of the allowed string per controller, in the order piano, guitar, solfege,
    // midi; positions past the string's end count as disabled, so "0100" enables only the guitar.
    for (int i = 0; i < TLevelControllers::ControllerCount; ++i)
        c.enabled[i] = allowed.size() > i && allowed.at(i) == QLatin1Char('1');
    // hasController is true as soon as any character is '1', which is how "0000" yields a level
    // with no controller at all.
    c.hasController = allowed.contains(QLatin1Char('1'));
    c.defaultController = defaultController;
    c.entryEnabled = input;
    c.latchingKeys = sticky;
    return c;
}

// Members are built in declaration order, so mainWindow and hub exist before drillWindow and
// devices receive pointers to them. Destruction runs the other way, so drillWindow, a child of
// mainWindow, is gone before mainWindow is destroyed.
struct TDevicesRig {
    // Edition 2 is the default here, and in passivePianoBesideMidiInput that edition shows no
    // passive piano beside MIDI input.
    TDevicesRig() : drillWindow(&mainWindow), devices(nullptr, &mainWindow, &hub)
    {
        devices.setEdition(2);
        mainWindow.show();
        drillWindow.show();
        devices.setDrillWindow(&drillWindow);
    }
    void question(const TLevelControllers &c)
    {
        // Each call stands for one question, and the syllables are left at their defaults for all
        // of them.
        devices.setControllers(c, TSolfegeSyllables());
    }
    // The visible device windows, as "piano guitar solfege".
    QString visible() const
    {
        // The names always come out in the fixed order piano, guitar, solfege, whatever the order
        // in which the windows were shown.
        QStringList out;
        if (devices.piano() && devices.piano()->isVisible())
            out << "piano";
        if (devices.guitar() && devices.guitar()->isVisible())
            out << "guitar";
        if (devices.solfege() && devices.solfege()->isVisible())
            out << "solfege";
        return out.join(' ');
    }
    QString docked() const
    {
        // Object names of the windows sitting in the drill window's keyboard and solfege slots,
        // keyboard first; empty when neither slot holds a window.
        QStringList out;
        if (drillWindow.keyboardWindow())
            out << drillWindow.keyboardWindow()->objectName();
        if (drillWindow.solfegeWindow())
            out << drillWindow.solfegeWindow()->objectName();
        return out.join(' ');
    }
    QMainWindow mainWindow;
    TMidiHub hub;
    TPlainDrillWindow drillWindow;
    TScreenDevices devices;
};
} // namespace

class TestScreenDevices : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void previousChoiceStays();
    void midiOnly();
    void switchingCarriesTheNotes();
    void noneHidesEverything();
    void devicesReachTheHub();
    void passivePianoBesideMidiInput();
    void destroyedWindowIsMadeAgain();
    void factoryMakesTheDevices();
};

void TestScreenDevices::choice_data()
{
    // defaultController and current index the same order as the allowed string, and -1 means none.
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<int>("defaultController");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("docked");
    QTest::newRow("no controller") << "0000" << -1 << -1 << "" << "";
    QTest::newRow("piano default") << "1100" << 0 << 0 << "piano" << "PianoWidget";
    QTest::newRow("guitar default") << "1100" << 1 << 1 << "guitar" << "GuitarWidget";
    QTest::newRow("solfege") << "0010" << 2 << 2 << "solfege" << "SolfegeWidget";
    // The guitar is allowed but the default piano is not, so nothing comes up; an allowed device
    // is not picked in place of a default that isn't allowed.
    QTest::newRow("default not allowed") << "0100" << 0 << -1 << "" << "";
    QTest::newRow("no default") << "1000" << -1 << -1 << "" << "";
    // A MIDI default with guitar, solfege and MIDI allowed brings up the guitar, and current()
    // reports 1, not 3.
    QTest::newRow("MIDI default with others") << "0111" << 3 << 1 << "guitar" << "GuitarWidget";
}

void TestScreenDevices::choice()
{
    QFETCH(QString, allowed);
    QFETCH(int, defaultController);
    QFETCH(int, current);
    QFETCH(QString, visible);
    QFETCH(QString, docked);
    TDevicesRig rig;
    // The spy exists before the question, so the single emission from setControllers is counted.
    // Its arguments are the piano, guitar and solfege enable flags, then the current controller.
    QSignalSpy buttons(&rig.devices, &IScreenDevices::setControllerButtons);
    rig.question(controllers(allowed, defaultController));
    QCOMPARE(rig.devices.current(), current);
    QCOMPARE(rig.visible(), visible);
    QCOMPARE(rig.docked(), docked);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.last().at(0).toBool(), allowed.at(0) == '1');
    QCOMPARE(buttons.last().at(1).toBool(), allowed.at(1) == '1');
    QCOMPARE(buttons.last().at(2).toBool(), allowed.at(2) == '1');
    QCOMPARE(buttons.last().at(3).toInt(), current);
}

void TestScreenDevices::previousChoiceStays()
{
    TDevicesRig rig;
    rig.question(controllers("1100", 0));
    // The student's choice differs from the level's default, which the next question must not
    // undo.
    rig.devices.selectController(TScreenDevices::Guitar);
    QCOMPARE(rig.visible(), QStringLiteral("guitar"));
    // The next question's level prefers the piano but allows the guitar: the student's choice stays.
    rig.question(controllers("1110", 0));
    QCOMPARE(rig.devices.current(), 1);
    QCOMPARE(rig.visible(), QStringLiteral("guitar"));
    // A level without the guitar falls back to its default.
    rig.question(controllers("1010", 2));
    QCOMPARE(rig.devices.current(), 2);
    QCOMPARE(rig.visible(), QStringLiteral("solfege"));
    QCOMPARE(rig.docked(), QStringLiteral("SolfegeWidget"));
}

void TestScreenDevices::midiOnly()
{
    TDevicesRig rig;
    // A piano question first, so the MIDI-only question has to hide and undock a window that
    // already exists.
    rig.question(controllers("1000", 0));
    rig.question(controllers("0001", 3));
    QCOMPARE(rig.devices.current(), 3);
    QVERIFY(!rig.devices.midiDisplay());
    QCOMPARE(rig.visible(), QString());
    QCOMPARE(rig.docked(), QString());
    QVERIFY(rig.devices.showAnswerStaff());
    // The list is seeded with an unrelated pitch, so finding it empty shows that
    // highlightedPitches replaces the contents instead of appending.
    TPitchList pitches{TPitch(N::nnC, 5)};
    rig.devices.highlightedPitches(pitches);
    QVERIFY(pitches.isEmpty());

    // The solfege ladder beside MIDI input also answers on the staff.
    rig.question(controllers("0011", 2));
    QVERIFY(rig.devices.showAnswerStaff());
    // Piano beside MIDI turns the answer staff off again, unlike MIDI alone or solfege with MIDI.
    rig.question(controllers("1001", 0));
    QVERIFY(!rig.devices.showAnswerStaff());
}

void TestScreenDevices::switchingCarriesTheNotes()
{
    TDevicesRig rig;
    // The last argument turns latching keys on, which reaches the guitar as sticky().
    rig.question(controllers("1100", 0, true, true));
    rig.devices.highlightNotes({TPitch(N::nnC, 5), TPitch(N::nnE, 5), TPitch(N::nnG, 5)}, false);
    rig.devices.selectController(TScreenDevices::Guitar);
    QCOMPARE(rig.visible(), QStringLiteral("guitar"));
    QVERIFY(rig.devices.piano()->keysDown().isEmpty());
    const QList<TGuitarNote> &marks = rig.devices.guitar()->marks();
    QCOMPARE(marks.size(), 3);
    // Of the carried notes, only the first lands as a non-removable mark; the same split shows up
    // as an unlatched first key on the piano below.
    QVERIFY(!marks.at(0).removable);
    QVERIFY(marks.at(1).removable && marks.at(2).removable);
    QVERIFY(rig.devices.guitar()->sticky());
    TPitchList pitches{TPitch(N::nnA, 2)};
    rig.devices.highlightedPitches(pitches);
    QCOMPARE(pitchesText(pitches), QStringLiteral("C5 E5 G5"));
    // Back on the piano the same notes, kept in their window for reuse.
    TPianoWidget *piano = rig.devices.piano();
    rig.devices.selectController(TScreenDevices::Piano);
    QCOMPARE(rig.devices.piano(), piano);
    QCOMPARE(piano->keysDown().size(), 3);
    QVERIFY(!piano->keysDown().at(0).latched);
    // Moving the notes back to the piano clears them off the guitar, so they are never shown on
    // both.
    QVERIFY(rig.devices.guitar()->marks().isEmpty());
}

void TestScreenDevices::noneHidesEverything()
{
    TDevicesRig rig;
    rig.question(controllers("1100", 1));
    // None hides and undocks every window but leaves current() at the guitar, which is why
    // reselectController can bring it back.
    rig.devices.selectController(TScreenDevices::None);
    QCOMPARE(rig.visible(), QString());
    QCOMPARE(rig.docked(), QString());
    QCOMPARE(rig.devices.current(), 1);
    rig.devices.reselectController();
    QCOMPARE(rig.visible(), QStringLiteral("guitar"));
    // hideAll only hides: the guitar window stays in the drill window's keyboard slot.
    rig.devices.hideAll();
    QCOMPARE(rig.visible(), QString());
    QCOMPARE(rig.docked(), QStringLiteral("GuitarWidget"));
}

void TestScreenDevices::devicesReachTheHub()
{
    TDevicesRig rig;
    // The log writes each hub event as a line such as "E5 on", so a single click produces two
    // lines.
    TNoteLog log(&rig.hub);
    rig.question(controllers("1100", 0));
    TPianoWidgetDesktop *piano = qobject_cast<TPianoWidgetDesktop *>(rig.devices.piano());
    QVERIFY(piano);
    QCOMPARE(piano->windowTitle(), QStringLiteral("Piano"));
    QCOMPARE(int(piano->windowFlags()), TToolWindow::deviceFlagsValue);
    // A point 3 pixels above the piano's bottom edge, under the centre of the rectangle keyRect
    // returns.
    const QPoint key(piano->keyRect(64).center().x(), piano->height() - 3);
    click(piano, key);
    QCOMPARE(log.lines, QStringList({"E5 on", "E5 off"}));
    rig.devices.selectController(TScreenDevices::Guitar);
    // Once the guitar is selected the same click adds no lines, so the log stays at two.
    click(piano, key);
    QCOMPARE(log.lines.size(), 2);
    // A level without input leaves the device shown but deaf.
    rig.question(controllers("1000", 0, false));
    QCOMPARE(rig.visible(), QStringLiteral("piano"));
    QVERIFY(!piano->isEnabled());
    QVERIFY(!rig.hub.acceptPiano);
}

void TestScreenDevices::passivePianoBesideMidiInput()
{
    TDevicesRig rig;
    // Edition 1 is set after the rig's constructor has chosen edition 2, and before the question
    // that builds the devices.
    rig.devices.setEdition(1);
    rig.question(controllers("0001", 3));
    QVERIFY(rig.devices.midiDisplay());
    QCOMPARE(rig.visible(), QStringLiteral("piano"));
    QCOMPARE(rig.docked(), QStringLiteral("PianoWidget"));
    QVERIFY(!rig.devices.piano()->isEnabled());
    // Notes still reach the disabled passive piano through setNoteDown and light its keys.
    rig.devices.setNoteDown(TPitch(N::nnD, 5), false);
    QCOMPARE(rig.devices.piano()->keysDown().size(), 1);
    // In the theory edition there is no passive piano.
    rig.devices.setEdition(2);
    rig.question(controllers("0001", 3));
    QVERIFY(!rig.devices.midiDisplay());
    QCOMPARE(rig.visible(), QString());
}

void TestScreenDevices::destroyedWindowIsMadeAgain()
{
    TDevicesRig rig;
    rig.question(controllers("1100", 1));
    // The guitar window is deleted behind the devices' back, and the accessor must report null
    // instead of a dangling window.
    delete rig.devices.guitar();
    QVERIFY(!rig.devices.guitar());
    rig.devices.selectController(TScreenDevices::Piano);
    // Going through another device and back rebuilds the guitar window.
    rig.devices.selectController(TScreenDevices::Guitar);
    QVERIFY(rig.devices.guitar());
    QCOMPARE(rig.visible(), QStringLiteral("guitar"));
}

void TestScreenDevices::factoryMakesTheDevices()
{
    QObject parent;
    QMainWindow owner;
    // Clearing the factory first makes create return null whatever an earlier test installed.
    screendevices::setFactory(nullptr);
    QVERIFY(!screendevices::create(&parent, &owner));
    TScreenDevices::install();
    IScreenDevices *devices = screendevices::create(&parent, &owner);
    QVERIFY(qobject_cast<TScreenDevices *>(devices));
    // The devices object has the given parent, so it is deleted together with that parent at the
    // end of the test.
    QCOMPARE(devices->parent(), &parent);
    // The factory is global, so it is cleared again to leave no state for later tests.
    screendevices::setFactory(nullptr);
}

VELNOR_TEST_CLASS(TestScreenDevices);
#include "tst_screendevices.moc"
