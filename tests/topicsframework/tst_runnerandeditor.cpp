// The drill-page runner (tempo kept across meters, answers submitted, playback timing, result and
// retry pages), the level editor base, the drill-information password and the framework's stand-ins
// for what later layers install.
#include "support/topicprobe/testtopic.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"
#include "support/modalanswerer.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playstring.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"
#include "theory/timesig.h"
#include "topicsframework/drillinfopassword.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/topicrunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// The question hooks only count their calls, so each test can see which steps the base runner's
// flow took. answerIncompleteText returns incomplete, and an empty text means the answer is
// complete.
class TestRunner : public TTopicRunner
{
public:
    void startQuestion() override { ++started; }
    void presentQuestion() override { ++presented; }
    QString answerIncompleteText() override { return incomplete; }
    void storeAnswer() override { ++stored; }
    void stopAnswer() override { ++stopped; }
    void delayedPlayQuestionSlot() override { ++played; }
    int started = 0, presented = 0, stored = 0, stopped = 0, played = 0;
    QString incomplete;
};

class ResultPage : public QObject, public IDrillResultPage
{
    Q_OBJECT
public:
    QObject *pageObject() override { return this; }
    void setSpaceIsInput(bool on) override { spaceIsInput = on; }
    void setPageTitle(const QString &text) override { title = text; }
    void setFeedbackSound(int flag) override { sound = flag; }
    void refreshAnswerDisplay() override { ++refreshed; }
    bool spaceIsInput = false;
    QString title;
    int sound = 0;
    int refreshed = 0;
signals:
    void finished(int result);
};

// Drill whose result form is its own member page, so the test inspects the same object the runner
// was given.
class PageDrill : public TDrill
{
public:
    PageDrill() : TDrill(nullptr) {}
    IDrillResultPage *buildResultForm(QWidget *) override { return &page; }
    ResultPage page;
};

} // namespace

class TopicRunnerTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    // Time signatures are read first, because the tempo test converts the student's tempo between
    // meters.
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, db);
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
    }

    void studentsTempoFollowsTheMeter()
    {
        TestRunner runner;
        QCOMPARE(runner.tempo().bpm, 90);
        runner.setTempo(70, TTimeSigClass::ts44, "S");
        QCOMPARE(runner.tempo().bpm, 70);
        QSignalSpy activate(&runner, &TTopicRunner::activateDrillPage);
        // The student's change of tempo asks once for the drill page to be activated, and it marks
        // the tempo as set by the student.
        runner.userSetTempo(90);
        QCOMPARE(activate.count(), 1);
        // Once the student has set 90, a drill's 120 is ignored and the student's pace is kept in
        // the new beat unit. In 6/8 the beat is a dotted quarter, so 90 / 1.5 = 60. In 2/4 the
        // beat is a quarter again, so the value is 90.
        runner.setTempo(120, TTimeSigClass::ts68, "S");
        QCOMPARE(runner.tempo().bpm, 60);
        runner.setTempo(120, TTimeSigClass::ts24, "S");
        QCOMPARE(runner.tempo().bpm, 90);
        QCOMPARE(runner.tempo().timeSig, int(TTimeSigClass::ts24));
        // Resetting forgets the student's choice and returns to the default of 90.
        runner.resetTempo();
        QVERIFY(!runner.tempo().userSet);
        QCOMPARE(runner.tempo().bpm, 90);
    }

    void answersAreSubmittedWhenComplete()
    {
        TestRunner runner;
        QSignalSpy incomplete(&runner, &TTopicRunner::answerIncomplete);
        QSignalSpy submitted(&runner, &TTopicRunner::answerSubmitted);
        runner.incomplete = "Enter four notes.";
        // An incomplete answer emits its text and is neither submitted nor stored. stopAnswer
        // still runs, so input is stopped either way.
        runner.submitAnswer();
        QCOMPARE(incomplete.count(), 1);
        QCOMPARE(incomplete.at(0).at(0).toString(), QStringLiteral("Enter four notes."));
        QCOMPARE(submitted.count(), 0);
        QCOMPARE(runner.stored, 0);
        QCOMPARE(runner.stopped, 1);
        runner.incomplete.clear();
        runner.submitAnswer();
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(runner.stored, 1);
    }

    void playbackTiming()
    {
        TestRunner runner;
        PageDrill drill;
        runner.setDrill(&drill);
        QSignalSpy replays(&runner, &TTopicRunner::updateReplayButton);
        // Preparing starts the question once and sends -1 to the replay button.
        runner.prepareQuestion();
        QCOMPARE(runner.started, 1);
        QCOMPARE(replays.count(), 1);
        QCOMPARE(replays.at(0).at(0).toInt(), -1);
        // A question not heard before starts after delayTimer runs out. stopQuestion cancels the
        // pending start.
        runner.startQuestionPlayback();
        QVERIFY(runner.delayTimer.isActive());
        QCOMPARE(runner.played, 0);
        runner.stopQuestion();
        QVERIFY(!runner.delayTimer.isActive());
        // A question heard before plays at once.
        drill.usePlay(1);
        runner.startQuestionPlayback();
        QCOMPARE(runner.played, 1);
        QVERIFY(!runner.delayTimer.isActive());
        // suppressPlayback blocks the automatic start, while replayQuestion still plays.
        runner.suppressPlayback = true;
        runner.startQuestionPlayback();
        QCOMPARE(runner.played, 1);
        runner.suppressPlayback = false;
        runner.replayQuestion();
        QCOMPARE(runner.played, 2);
        // With replayPresentsQuestion set, a replay presents the question again.
        runner.replayPresentsQuestion = true;
        runner.replayQuestion();
        QCOMPARE(runner.presented, 1);
        // A retry is counted on the drill and presents the question once more.
        runner.retryQuestion();
        QCOMPARE(drill.retriesUsed, 1);
        QCOMPARE(runner.presented, 2);
        runner.showQuestion(false);
        QVERIFY(!runner.suppressPlayback);
    }

    void resultPageConnectedOnce()
    {
        TestRunner runner;
        PageDrill drill;
        drill.spaceIsInput = true;
        runner.setDrill(&drill);
        QSignalSpy finished(&runner, &TTopicRunner::resultFinished);
        // Shown twice: title and sound are set and the answer display is refreshed each time. The
        // page's finished signal is connected only once, so one emission gives one resultFinished.
        runner.showResult("Intervals Drill", 1);
        runner.showResult("Intervals Drill", 1);
        QCOMPARE(drill.page.title, QStringLiteral("Intervals Drill"));
        QCOMPARE(drill.page.sound, 1);
        QCOMPARE(drill.page.refreshed, 2);
        QVERIFY(drill.page.spaceIsInput);
        emit drill.page.finished(1);
        QCOMPARE(finished.count(), 1);
    }

    // The retry page is made once (with the drill's space flag), shown maximised for every wrong
    // answer and run modally; accepted means the student tries again. Without a page nobody retries.
    void retryPageMadeOnceShownMaximised()
    {
        TestRunner runner;
        PageDrill drill;
        drill.spaceIsInput = true;
        runner.setDrill(&drill);
        QSignalSpy retry(&runner, &TTopicRunner::retryFinished);
        // With no factory installed, showRetry shows nothing and reports false at once.
        runner.showRetry(nullptr);
        QCOMPARE(retry.count(), 1);
        QCOMPARE(retry.at(0).at(0).toBool(), false);

        QWidget owner;
        int made = 0;
        bool spaceSeen = false;
        // The factory counts the pages it makes and checks that it receives this drill and the
        // drill's space flag.
        frameworkhooks::setRetryPageFactory([&](TDrill *forDrill, bool spaceTaps, QWidget *parent) -> QDialog * {
            ++made;
            spaceSeen = spaceTaps && forDrill == &drill;
            return new QDialog(parent);
        });
        const QList<bool> answers{true, false, true};
        for (bool yes : answers) {
            bool maximised = false;
            // Answers the modal page as it opens: it notes whether the page is maximised, then
            // accepts or rejects it according to yes.
            velnor::test::MessageBoxAnswerer answer([&](QWidget *w) {
                maximised = w->windowState() & Qt::WindowMaximized;
                auto *page = qobject_cast<QDialog *>(w);
                yes ? page->accept() : page->reject();
            });
            runner.showRetry(&owner);
            QVERIFY(answer.answered());
            QVERIFY(maximised);
            QCOMPARE(retry.last().at(0).toBool(), yes);
        }
        // Three showings made one page, and that page was parented on the first owner.
        QCOMPARE(made, 1);
        QVERIFY(spaceSeen);
        QCOMPARE(runner.retryPage->parent(), &owner);
        // An empty factory restores the default, so later tests again get no retry page.
        frameworkhooks::setRetryPageFactory({});
    }

    // Each play operation stops what plays first: a new question's sound is never ignored because
    // the previous one still sounds.
    void playStopsWhatPlays_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("notes") << "notes";
        QTest::newRow("sequence") << "sequence";
    }
    void playStopsWhatPlays()
    {
        QFETCH(QString, how);
        TMidiPlay *player = TAudioSystem::instance()->midiPlay();
        QVERIFY(player);
        // Routes the player to the recording output, so every MIDI message sent can be read back.
        player->setOutputIndex(TMidiSystem::instance()->outputNames().indexOf(TMidiSystemLinux::recordingOutputName()));
        QCOMPARE(player->setOutputOpen(true), QString());
        auto *recording = qobject_cast<TMidiOutputRecording *>(player->output());
        QVERIFY(recording);
        recording->clearRecords();
        // Collects note-on keys: short messages whose status nibble is 0x90 and whose velocity
        // byte is not zero, because velocity 0 means note-off. Status, key and velocity sit in
        // bytes 0, 1 and 2, so 0x403C90 gives key 60 at velocity 64.
        auto noteOns = [recording] {
            QList<int> keys;
            for (const TMidiRecord &r : recording->records())
                if (!r.isLong() && (r.message & 0xF0) == 0x90 && ((r.message >> 16) & 0x7F) != 0)
                    keys << int((r.message >> 8) & 0x7F);
            return keys;
        };
        TestRunner runner;
        // A whole note (key 60) that is still sounding when the runner plays. Key 67 can only
        // appear if the runner's play stops it first.
        player->playString(QStringLiteral("O5L1C"));
        QTRY_COMPARE_WITH_TIMEOUT(noteOns(), QList<int>{60}, 10000);
        if (how == "notes") {
            TMidiPlayNoteList notes;
            parsePlayString(notes, QStringLiteral("O5L8G"), false);
            runner.playNotes(notes);
        } else {
            runner.playSequence(QStringLiteral("O5L8G"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(noteOns(), (QList<int>{60, 67}), 10000);
        // Stopped so that later tests do not record leftover notes.
        player->stop();
    }

    void styles()
    {
        QWidget label;
        TTopicRunner::setHighlightStyle(&label);
        QCOMPARE(label.styleSheet(), QStringLiteral("font: bold;  color: #329E2F;"));
        TTopicRunner::setNormalStyle(&label);
        QCOMPARE(label.styleSheet(), QStringLiteral("font: normal;  color: #333333;"));
    }
};
VELNOR_TEST_CLASS(TopicRunnerTest);

class LevelEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void boundToADrill()
    {
        // Without a drill, the editor reports no custom practice.
        probe::Editor editor(nullptr);
        QVERIFY(!editor.customPractice());
        QCOMPARE(editor.windowTitle(), QStringLiteral("Intervals"));
        QVERIFY(editor.isValid());
        auto *drill = new probe::Drill(&probe::registered(), nullptr);
        auto *level = new probe::Level;
        drill->topicLevels.append(level);
        drill->currentLevelIndex = 0;
        drill->customPractice = true;
        // The editor takes the drill's current level, index 0 here, as its level.
        editor.setLevel(drill);
        QCOMPARE(editor.level, static_cast<TTopicLevel *>(level));
        QVERIFY(editor.customPractice());
        // levelToControls and controlsToLevel copy the treble setting in each direction.
        editor.levelToControls();
        QVERIFY(editor.treble);
        editor.treble = false;
        editor.controlsToLevel();
        QVERIFY(!level->clefs.treble);
        // Deleting the drill clears editor.drill, so customPractice falls back to false.
        delete drill;
        QVERIFY(!editor.drill);
        QVERIFY(!editor.customPractice());
    }

    void buttonStates()
    {
        QButtonGroup group;
        group.setExclusive(false);
        QCheckBox first, second;
        group.addButton(&first, 0);
        group.addButton(&second, 1);
        // The arrays are longer than the group. Only ids 0 and 1 have buttons, and entries 2 and 3
        // of read stay false.
        const bool states[4] = {true, false, true, true};
        TLevelEditor::setButtonStates(states, 4, &group);
        QVERIFY(first.isChecked());
        QVERIFY(!second.isChecked());
        second.setChecked(true);
        bool read[4] = {false, false, false, false};
        TLevelEditor::getButtonStates(read, 4, &group);
        QVERIFY(read[0] && read[1] && !read[2] && !read[3]);
    }
};
VELNOR_TEST_CLASS(LevelEditorTest);

class FrameworkHooksTest : public QObject
{
    Q_OBJECT
private slots:
    void drillInformationPassword()
    {
        // Points the settings at a temporary folder, so setting a password never touches real
        // settings.
        velnor::test::SettingsScope settings;
        QTemporaryDir folder;
        settings->settingsFolder = folder.path();
        // The default password matches case-sensitively, an empty text never matches, and the
        // stored hash does not contain the plain text.
        QVERIFY(drillinfopassword::matches("quillbarn4072"));
        QVERIFY(!drillinfopassword::matches("QUILLBARN4072"));
        QVERIFY(!drillinfopassword::matches(""));
        QVERIFY(!drillinfopassword::storedHash().contains("quillbarn"));
        QVERIFY(drillinfopassword::setPassword("treble clef"));
        QVERIFY(drillinfopassword::matches("treble clef"));
        QVERIFY(!drillinfopassword::matches("quillbarn4072"));
        // An empty password restores the default.
        QVERIFY(drillinfopassword::setPassword(QString()));
        QVERIFY(drillinfopassword::matches("quillbarn4072"));

        // Without an installed prompt, asking for the password denies access.
        QVERIFY(!TDrill::askDrillInfoPassword(nullptr));
        frameworkhooks::setDrillInfoPasswordPrompt([](QWidget *) { return drillinfopassword::matches("quillbarn4072"); });
        QVERIFY(TDrill::askDrillInfoPassword(nullptr));
        frameworkhooks::setDrillInfoPasswordPrompt({});
    }

    void standInsUntilInstalled()
    {
        // Default generic topic: given number, no code, flags 3, no drill and a level whose check
        // finds nothing.
        std::unique_ptr<TRegisteredTopic> topic(frameworkhooks::createGenericTopic(1000777));
        QCOMPARE(topic->TOPIC_NUM, 1000777);
        QVERIFY(topic->code.isEmpty());
        QCOMPARE(topic->primaryFlags(), 3);
        QVERIFY(!topic->createDrill(nullptr));
        std::unique_ptr<TTopicLevel> level(topic->createLevel());
        QVERIFY(level->check().isEmpty());
        QVERIFY(!frameworkhooks::createLibraryHandler(nullptr));
        QVERIFY(!frameworkhooks::noteInput());
        // Once a factory is installed, it replaces the default: Topic2 reports flags 7. Clearing
        // the factory restores the default.
        frameworkhooks::setGenericTopicFactory([](int number) { return new probe::Topic2(number); });
        std::unique_ptr<TRegisteredTopic> installed(frameworkhooks::createGenericTopic(1000778));
        QCOMPARE(installed->primaryFlags(), 7);
        frameworkhooks::setGenericTopicFactory({});
    }
};
VELNOR_TEST_CLASS(FrameworkHooksTest);

#include "tst_runnerandeditor.moc"
