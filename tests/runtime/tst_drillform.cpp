// The drill window base driven end to end with the probe topic's window: a question is made, shown as
// notation and played to the recording MIDI output, answered, submitted, replayed, closed and ended
// from outside, with the student's tempo and the drill-information key.
#include "runtimetestutil.h"

#include "support/modalanswerer.h"
#include "support/testmain.h"

#include "core/taskresult.h"
#include "notationview/notationwidget.h"
#include "sound/midiplay.h"
#include "topicsframework/frameworkhooks.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace runtimetest;

namespace {

struct Window {
    // Owns one drill form with no parent and a spy on its questionEnded signal; the spy's first
    // argument is the end code each test compares.
    explicit Window(TDrill *drill) : form(new probe::DrillForm(drill, nullptr)), spy(form, &TDrillForm::questionEnded) {}
    // QPointer yields null if the form was already deleted, and deleting null does nothing.
    ~Window() { delete form.data(); }

    // Looks the button up by object name and returns null when no such child exists.
    QPushButton *button(const char *name) const { return form->findChild<QPushButton *>(QLatin1String(name)); }
    void submit() const { QTest::mouseClick(button("btnDrillSubmit"), Qt::LeftButton); }

    QPointer<probe::DrillForm> form;
    QSignalSpy spy;
};

} // namespace

class TestDrillForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useLocalDevices(); }
    // Runs after every test function and clears the password-prompt hook, because
    // drillInformationKey installs a lambda that captures that test's locals by reference.
    void cleanup() { frameworkhooks::setDrillInfoPasswordPrompt(nullptr); }

    void questionIsShownAndPlayedAfterTheDelay()
    {
        // The default scope plays after a zero delay; the tests that pass 60000 check before the
        // delayed first playing has happened (plays stays 0, delayTimer active).
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        // A successful start returns true, leaves result ok, shows the window once and puts it in
        // answering state.
        QVERIFY(w.form->startQuestion(result));
        QVERIFY(result.isOk());
        QVERIFY(w.form->isVisible());
        QVERIFY(w.form->answering);
        QVERIFY(w.form->windowTitle().endsWith(QStringLiteral(" Drill")));
        QCOMPARE(w.form->shows, 1);
        // Played when the (zero) delay ran out: middle C and the interval's note above it.
        QCOMPARE(w.form->plays, 0);
        // QTRY_COMPARE keeps the event loop turning, which lets the delay timer fire and the
        // playing start.
        QTRY_COMPARE(w.form->plays, 1);
        // The expected upper note is C5 raised by the fixture's interval; C5 is note number 60 in
        // the recorded list.
        const TPitch high = pitchPlusInterval(TPitch(TNoteNameClass::nnC, 5), TIntervalName(fixture.interval),
                                              TDirectionClass::dirUp);
        QTRY_COMPARE(recordedNoteOns(), (QList<int>{60, high.noteNumber()}));
        QCOMPARE(w.form->notation->score()->partCount(), 1);
    }

    void testTitle()
    {
        SoundScope sound;
        DrillFixture fixture;
        // With isTest set, the title ends in " Test" instead of " Drill".
        fixture.drill->isTest = true;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        QVERIFY(w.form->windowTitle().endsWith(QStringLiteral(" Test")));
    }

    void failedQuestionKeepsTheWindowHidden()
    {
        SoundScope sound;
        DrillFixture fixture;
        // With no selectable interval, startQuestion fails with a message, and the window is
        // neither shown nor answering.
        fixture.level.intervals.selected.clear();
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(!w.form->startQuestion(result));
        QVERIFY(!result.isOk());
        QVERIFY(result.message.contains(QStringLiteral("Unable to choose an interval")));
        QVERIFY(!w.form->isVisible());
        QVERIFY(!w.form->answering);
    }

    void completeSubmitStoresAndEnds()
    {
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        // Typing the fixture's own interval makes a correct answer: isAnswerCorrect then returns
        // an empty string.
        QTest::keyClicks(w.form->answerEdit, QString::number(fixture.interval));
        w.submit();
        QCOMPARE(w.spy.count(), 1);
        // A normal submit ends the question with code 0, while closing gives 3 and the two
        // timeouts give 5 and 6.
        QCOMPARE(w.spy.at(0).at(0).toInt(), 0);
        QCOMPARE(fixture.drill->answer, fixture.interval);
        QCOMPARE(fixture.drill->isAnswerCorrect(), QString());
        // The window stays open for the result page.
        QVERIFY(w.form->isVisible());
        // Submitting ends answering but leaves the window visible.
        QVERIFY(!w.form->answering);
    }

    void incompleteSubmitAsksAndKeepsTheAnswer()
    {
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        // An answer of only spaces counts as incomplete and raises the confirm box.
        w.form->answerEdit->setText(QStringLiteral("  "));
        // Created before the click, because the confirm box is modal and nothing would answer it
        // otherwise; it presses Ok.
        velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        w.submit();
        QVERIFY(answerer.answered());
        QCOMPARE(answerer.title(), QStringLiteral("Confirm"));
        QCOMPARE(answerer.text(), QStringLiteral("Please type the interval's number."));
        QCOMPARE(w.spy.count(), 0);
        QCOMPARE(w.form->stores, 0);
        QVERIFY(w.form->answering);
        // The controls were reopened with the answer kept.
        QCOMPARE(w.form->answerEdit->text(), QStringLiteral("  "));
        // answerAtReset records the text the controls were reopened with, here the same two
        // spaces.
        QCOMPARE(w.form->answerAtReset, QStringLiteral("  "));
    }

    void timeRunningOutWhileConfirmIsOpen_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("activity") << 5;
        QTest::newRow("entry") << 6;
    }
    void timeRunningOutWhileConfirmIsOpen()
    {
        QFETCH(int, code);
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        // Starts true so the final check proves endQuestion returned false.
        bool endedAnswering = true;
        velnor::test::MessageBoxAnswerer answerer([&](QWidget *box) {
            // The countdown expires while the box is open: the answer is stored, the window stays.
            endedAnswering = w.form->endQuestion(code);
            QCOMPARE(w.form->stores, 1);
            QVERIFY(w.form->isVisible());
            static_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        w.submit();
        QVERIFY(answerer.answered());
        QVERIFY(!endedAnswering);
        QVERIFY(!w.form->isVisible());
        QCOMPARE(w.spy.count(), 1);
        QCOMPARE(w.spy.at(0).at(0).toInt(), code);
    }

    void endQuestionFromOutside_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("stores");
        // Closing (3) stores nothing; both timeouts (5 and 6) store the typed answer once.
        QTest::newRow("closed") << 3 << 0;
        QTest::newRow("activity time") << 5 << 1;
        QTest::newRow("entry time") << 6 << 1;
    }
    void endQuestionFromOutside()
    {
        QFETCH(int, code);
        QFETCH(int, stores);
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        w.form->answerEdit->setText(QStringLiteral("7"));
        // Returns true while answering, but questionEnded is delivered on a later turn of the
        // event loop, so the spy is still empty right after the call.
        QVERIFY(w.form->endQuestion(code));
        QCOMPARE(w.form->stores, stores);
        // Closed on the next loop turn, with the code.
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.spy.count(), 0);
        QTRY_COMPARE(w.spy.count(), 1);
        QCOMPARE(w.spy.at(0).at(0).toInt(), code);
        QVERIFY(!w.form->isVisible());
    }

    void endQuestionWhileNotAnswering()
    {
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        w.form->answerEdit->setText(QStringLiteral("7"));
        w.submit();
        QCOMPARE(w.spy.count(), 1);
        // After a submit the form no longer answers, so endQuestion returns false and emits
        // nothing more, although stores reaches 2: one from the submit and one from this call.
        QVERIFY(!w.form->endQuestion(5));
        QCOMPARE(w.form->stores, 2);
        // The event loop is turned so that a queued end, had one been posted, would now show up in
        // the spy.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.spy.count(), 1);
    }

    void closingEndsWithoutStoring()
    {
        SoundScope sound(60000);
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        QVERIFY(w.form->delayTimer.isActive());
        // close() ends at once with code 3 and no store, and stops the pending delay timer, so
        // nothing plays.
        w.form->close();
        QCOMPARE(w.spy.count(), 1);
        QCOMPARE(w.spy.at(0).at(0).toInt(), 3);
        QCOMPARE(w.form->stores, 0);
        // The delayed first playing is cancelled.
        QVERIFY(!w.form->delayTimer.isActive());
        QCOMPARE(w.form->plays, 0);
    }

    void replayButtonFollowsTheReplaysLeft_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("replays");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("plays");
        // Worked case for limit 3 after one replay: 3 minus 1 gives the label "Replay (2)". With
        // limit 2, two replays leave none, so the button is disabled and shows no count. With
        // limit 1, the first click disables it, so only 1 of the 3 clicks plays. -1 means no limit
        // and no count.
        QTest::newRow("unlimited") << -1 << 3 << "Replay" << true << 3;
        QTest::newRow("two left") << 3 << 1 << "Replay (2)" << true << 1;
        QTest::newRow("none left") << 2 << 2 << "Replay" << false << 2;
        QTest::newRow("asked past the limit") << 1 << 3 << "Replay" << false << 1;
    }
    void replayButtonFollowsTheReplaysLeft()
    {
        QFETCH(int, limit);
        QFETCH(int, replays);
        SoundScope sound(60000);
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        // The limit is changed after the start, so updateReplayButton must be called for the
        // button to pick it up.
        fixture.drill->playLimit[0] = limit;
        w.form->updateReplayButton();
        QPushButton *replay = w.button("btnDrillReplay");
        QVERIFY(replay);
        for (int i = 0; i < replays; ++i)
            QTest::mouseClick(replay, Qt::LeftButton);
        QTEST(replay->text(), "text");
        QTEST(replay->isEnabled(), "enabled");
        // A replay plays at once.
        QTEST(w.form->plays, "plays");
    }

    void replayRestartsTheAnswerInTheLibraryWindow()
    {
        SoundScope sound;
        DrillFixture fixture;
        probe::Topic2 topic(1000007);
        std::unique_ptr<QWidget> made(topic.createDrillForm(fixture.drill.get(), nullptr));
        auto *form = qobject_cast<probe::DrillForm *>(made.get());
        QVERIFY(form);
        // This topic's form has replayRestartsAnswer set, so replay clears the typed answer
        // instead of playing.
        QVERIFY(form->replayRestartsAnswer);
        TTaskResult result;
        QVERIFY(form->startQuestion(result));
        QTRY_COMPARE(form->plays, 1);
        form->answerEdit->setText(QStringLiteral("9"));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnDrillReplay")), Qt::LeftButton);
        // Still 1, from the first delayed playing: this replay played nothing.
        QCOMPARE(form->plays, 1);
        QVERIFY(form->answerEdit->text().isEmpty());
        QVERIFY(form->answering);
    }

    void retryPlaysAtOnce()
    {
        SoundScope sound(60000);
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        w.form->answerEdit->setText(QStringLiteral("1"));
        w.submit();
        // The drill checks and counts the wrong answer before the retry, so retryQuestion starts
        // from an answered question.
        fixture.drill->checkAnswer();
        fixture.drill->countAnswer();
        w.form->retryQuestion();
        QVERIFY(w.form->answering);
        QVERIFY(w.form->answerEdit->text().isEmpty());
        // After a retry, playback is immediate: one playing with no delay timer running, despite
        // the 60000 scope.
        w.form->startQuestionPlayback();
        QCOMPARE(w.form->plays, 1);
        QVERIFY(!w.form->delayTimer.isActive());
    }

    void timerWarningOnlyWhileAnswering()
    {
        SoundScope sound(60000);
        DrillFixture fixture;
        Window w(fixture.drill.get());
        // Before any question the form is not answering, so no warning is shown and false is
        // returned.
        QVERIFY(!w.form->showTimerWarning(QStringLiteral("One minute left")));
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        QVERIFY(w.form->showTimerWarning(QStringLiteral("One minute left")));
        QVERIFY(answerer.answered());
        QCOMPARE(answerer.text(), QStringLiteral("One minute left"));
        // The warning box takes the drill window's title and leaves answering unchanged.
        QCOMPARE(answerer.title(), w.form->windowTitle());
        QVERIFY(w.form->answering);
    }

    void inputConnectsOnceEachWay()
    {
        DrillFixture fixture;
        Window w(fixture.drill.get());
        // Connecting twice or disconnecting twice leaves the count at 1 or 0, so neither call
        // stacks a connection.
        w.form->setInputConnected(true);
        w.form->setInputConnected(true);
        QCOMPARE(w.form->inputConnections, 1);
        w.form->setInputConnected(false);
        w.form->setInputConnected(false);
        QCOMPARE(w.form->inputConnections, 0);
    }

    void studentTempoIsConverted_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("userTimeSig");
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("questionTimeSig");
        QTest::addColumn<int>("expected");
        // With no student tempo (0) the question's tempo is returned unchanged; otherwise the
        // question's tempo is ignored and the student's is converted.
        QTest::newRow("no student tempo") << 0 << int(TTimeSigClass::tsNone) << 72 << int(TTimeSigClass::ts68) << 72;
        // Worked numbers: 4/4 to 6/8 scales by 2/3 (90 to 60), 6/8 to 4/4 by 3/2 (90 to 135), and
        // 3/4 and 9/8 keep the value.
        QTest::newRow("4/4 to 6/8") << 90 << int(TTimeSigClass::ts44) << 120 << int(TTimeSigClass::ts68) << 60;
        QTest::newRow("4/4 to 3/4") << 90 << int(TTimeSigClass::ts44) << 120 << int(TTimeSigClass::ts34) << 90;
        QTest::newRow("6/8 to 4/4") << 90 << int(TTimeSigClass::ts68) << 120 << int(TTimeSigClass::ts44) << 135;
        QTest::newRow("6/8 to 9/8") << 70 << int(TTimeSigClass::ts68) << 120 << int(TTimeSigClass::ts98) << 70;
        // 100 scaled by 2/3 is 66.67 and is truncated to 66, not rounded.
        QTest::newRow("truncated") << 100 << int(TTimeSigClass::ts44) << 120 << int(TTimeSigClass::ts128) << 66;
    }
    void studentTempoIsConverted()
    {
        QFETCH(int, user);
        QFETCH(int, userTimeSig);
        QFETCH(int, question);
        QFETCH(int, questionTimeSig);
        QTEST(TDrillServices::convertedTempo(question, TTimeSig(questionTimeSig), user, TTimeSig(userTimeSig)),
              "expected");
    }

    void studentTempoReachesThePlayer()
    {
        SoundScope sound;
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TMidiPlay *player = TAudioSystem::instance()->midiPlay();
        // The player starts at 90 before any tempo is set.
        QCOMPARE(player->tempo(), 90);
        // Setting the student's tempo also records 4/4 as the student's time signature.
        w.form->setTempo(90);
        QCOMPARE(w.form->userTimeSig, TTimeSigClass::ts44);
        QCOMPARE(w.form->tempo(), 90);
        // The student's 90 in 4/4 becomes 60 in 6/8, and the question's 100 is ignored.
        w.form->setPlayTempo(100, TTimeSigClass::ts68, QStringLiteral("3,3"));
        QCOMPARE(player->tempo(), 60);
        // After the reset there is no student tempo, so the same call passes the question's 100
        // straight through.
        w.form->resetTempo();
        QCOMPARE(w.form->userTempo, 0);
        QCOMPARE(w.form->userTimeSig, TTimeSigClass::tsNone);
        w.form->setPlayTempo(100, TTimeSigClass::ts68, QStringLiteral("3,3"));
        QCOMPARE(player->tempo(), 100);
    }

    void drillInformationKey_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("refused") << false;
        QTest::newRow("accepted") << true;
    }
    void drillInformationKey()
    {
        QFETCH(bool, accepted);
        SoundScope sound(60000);
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        int asked = 0;
        // Counts how often the prompt runs and answers with this row's value.
        frameworkhooks::setDrillInfoPasswordPrompt([&](QWidget *) {
            ++asked;
            return accepted;
        });
        std::unique_ptr<velnor::test::MessageBoxAnswerer> answerer;
        // The information box appears only after an accepted prompt, so only then is an answerer
        // needed.
        if (accepted)
            answerer = std::make_unique<velnor::test::MessageBoxAnswerer>(QMessageBox::Ok);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        // A new QEvent starts out accepted, so it is cleared here; isAccepted afterwards then
        // proves the form handled Ctrl+Shift+F12.
        press.setAccepted(false);
        QCoreApplication::sendEvent(w.form, &press);
        QVERIFY(press.isAccepted());
        QCOMPARE(asked, 1);
        if (accepted) {
            QVERIFY(answerer->answered());
            QCOMPARE(answerer->title(), QStringLiteral("Drill Information"));
            // The information text includes the question's interval number.
            QVERIFY(answerer->text().contains(QString::number(fixture.interval)));
        }
        // Control alone is not the key.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier);
        QCoreApplication::sendEvent(w.form, &other);
        QCOMPARE(asked, 1);
    }

    void returnSubmits()
    {
        SoundScope sound(60000);
        DrillFixture fixture;
        Window w(fixture.drill.get());
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        // Submit is the default button, so Return in the window submits the typed answer.
        QVERIFY(w.button("btnDrillSubmit")->isDefault());
        w.form->answerEdit->setText(QStringLiteral("3"));
        QTest::keyClick(w.form, Qt::Key_Return);
        QCOMPARE(w.spy.count(), 1);
        // Escape never closes a drill window.
        QTest::keyClick(w.form, Qt::Key_Escape);
        QVERIFY(w.form->isVisible());
    }

    void devicesArePreparedAndDocked()
    {
        SoundScope sound(60000);
        DrillFixture fixture;
        StandInDevices devices;
        devices.choice = IScreenDevices::Piano;
        // A frameless 1280 by 900 window serves as the anchor for the screen devices.
        QWidget anchor(nullptr, Qt::FramelessWindowHint);
        anchor.setGeometry(0, 0, 1280, 900);
        Window w(fixture.drill.get());
        w.form->setAnchorWindow(&anchor);
        w.form->setScreenDevices(&devices);
        TTaskResult result;
        QVERIFY(w.form->startQuestion(result));
        // Starting a question hands the form to the devices, prepares them once and uses the piano
        // as the keyboard window.
        QCOMPARE(devices.drillWindow.data(), w.form.data());
        QCOMPARE(devices.prepared, 1);
        QCOMPARE(w.form->keyboardWindow(), devices.piano.get());
        // Choosing solfege gives a solfege window and clears the keyboard window.
        devices.selectController(IScreenDevices::Solfege);
        QCOMPARE(w.form->solfegeWindow(), devices.solfege.get());
        QVERIFY(!w.form->keyboardWindow());
        w.form->hideScreenDevices();
        QCOMPARE(devices.hidden, 1);
        // Answering again reselects the device.
        w.form->answerEdit->setText(QStringLiteral(" "));
        velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        w.submit();
        QVERIFY(answerer.answered());
        QCOMPARE(devices.reselected, 1);
    }
};

VELNOR_TEST_CLASS(TestDrillForm);
#include "tst_drillform.moc"
