/*
 * Qt Test suites for four groups of widgets: the drill button box, the play control bar, the tempo
 * input and tempo bars, and the popup menus and dialogs. Each test class is a QObject whose
 * private slots QtTest runs in declaration order, and each `_data` slot feeds rows to the slot of
 * the same name without the suffix. The play and tempo tests share the `TAudioSystem` singleton
 * and its MIDI player, so they reset it around each test: `cleanup` stops all sound and `init`
 * resets the tempo. The popup tests place menus against an anchor button inside a shown 800x600
 * host window. Each class is passed to `VELNOR_TEST_CLASS`.
 */
#include "notation/notationduration.h"
#include "notation/notationscore.h"
#include "records/library/contentfile.h"
#include "sound/front/audiosystem.h"
#include "sound/mediasource.h"
#include "sound/midiplay.h"
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "soundtestsources.h"
#include "core/taskresult.h"
#include "database/resourcefiles.h"
#include "theory/timesig.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/tpopupdialogs.h"
#include "uiwidgets/ttempowidgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <thread>

// Checks which buttons `TDrillButtonBox` builds from its flag set, and what it does when its flags
// are set again, including from inside a button's own click handler.
class TestDrillButtonBox : public QObject
{
    Q_OBJECT
private slots:
    void newBoxHasSubmitAndReplay();
    void allFourInOrder();
    void noButtons();
    void sameFlagsRebuild();
    void buttonIdOfForeignButtons();
    void rebuildFromOwnClick_data();
    void rebuildFromOwnClick();
};

void TestDrillButtonBox::newBoxHasSubmitAndReplay()
{
    TDrillButtonBox box;
    // The default flag set is 3, which is Submit (1) | Replay (2), so exactly two buttons exist.
    QCOMPARE(int(box.drillButtons()), 3);
    QCOMPARE(box.buttons().size(), 2);
    QPushButton *submit = box.findChild<QPushButton *>(QStringLiteral("btnDrillSubmit"));
    QPushButton *replay = box.findChild<QPushButton *>(QStringLiteral("btnDrillReplay"));
    QVERIFY(submit && replay);
    QCOMPARE(submit->text(), QStringLiteral("Submit"));
    QCOMPARE(replay->text(), QStringLiteral("Replay"));
    QCOMPARE(submit->property("style").toString(), QStringLiteral("btnStart"));
    // Submit carries the accept role, which is why clicking it also emits the box's `accepted`
    // signal in `buttonIdOfForeignButtons`.
    QCOMPARE(box.buttonRole(submit), QDialogButtonBox::AcceptRole);
    QCOMPARE(box.button(TDrillButtonBox::Submit), submit);
    QCOMPARE(box.buttonId(replay), int(TDrillButtonBox::Replay));
    // 3 is a combination of flags, not a single flag, so no button answers to it.
    QVERIFY(!box.button(3));
}

void TestDrillButtonBox::allFourInOrder()
{
    TDrillButtonBox box;
    QSignalSpy created(&box, &QObject::objectNameChanged);
    // 15 is 1|2|4|8, the four flags listed below, so every button is built.
    box.setDrillButtons(TDrillButtonBox::DrillButtons(15));
    QCOMPARE(box.buttons().size(), 4);
    const QStringList names{QStringLiteral("btnDrillSubmit"), QStringLiteral("btnDrillReplay"),
                            QStringLiteral("btnDrillPlayAnswer"), QStringLiteral("btnDrillClearAnswer")};
    const QStringList styles{QStringLiteral("btnStart"), QStringLiteral("btnReplay"), QStringLiteral("btnPlayAnswer"),
                             QStringLiteral("btnBlank")};
    // The three lists match by index: the button created i-th has name i, style i and flag i.
    const int flags[] = {1, 2, 4, 8};
    // Children are kept in creation order.
    QList<QPushButton *> children = box.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(children.at(i)->objectName(), names.at(i));
        QCOMPARE(children.at(i)->property("style").toString(), styles.at(i));
        QCOMPARE(box.button(flags[i]), children.at(i));
        QCOMPARE(box.buttonId(children.at(i)), flags[i]);
    }
    QCOMPARE(box.button(TDrillButtonBox::PlayAnswer)->text(), QStringLiteral("Play My Answer"));
    QCOMPARE(box.button(TDrillButtonBox::ClearAnswer)->text(), QStringLiteral("Clear My Answer"));
}

void TestDrillButtonBox::noButtons()
{
    TDrillButtonBox box;
    // With no flags the box holds no buttons. Even flag 0 and every single flag return null.
    box.setDrillButtons(TDrillButtonBox::NoDrillButton);
    QVERIFY(box.buttons().isEmpty());
    for (int flag : {0, 1, 2, 4, 8})
        QVERIFY(!box.button(flag));
}

// Setting the same flags again still replaces the buttons rather than keeping them, so any text a
// drill changed on a button is lost.
void TestDrillButtonBox::sameFlagsRebuild()
{
    TDrillButtonBox box;
    QPointer<QPushButton> before = box.button(TDrillButtonBox::Replay);
    before->setText(QStringLiteral("Replay (2)"));
    box.setDrillButtons(box.drillButtons());
    // The old buttons are removed with deferred deletion, so posted DeferredDelete events must be
    // flushed before the QPointer reads as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    QCOMPARE(box.button(TDrillButtonBox::Replay)->text(), QStringLiteral("Replay"));
    // Narrowing the flags removes the dropped button from the box's children, not just from its
    // button list.
    box.setDrillButtons(TDrillButtonBox::Submit);
    QVERIFY(!box.findChild<QPushButton *>(QStringLiteral("btnDrillReplay")));
}

void TestDrillButtonBox::buttonIdOfForeignButtons()
{
    TDrillButtonBox box;
    // Neither widget belongs to the box, so both get id 0, the same as a null pointer.
    QPushButton stranger;
    QToolButton tool;
    QCOMPARE(box.buttonId(&stranger), 0);
    QCOMPARE(box.buttonId(&tool), 0);
    QCOMPARE(box.buttonId(nullptr), 0);
    QSignalSpy clicked(&box, &QDialogButtonBox::clicked);
    QSignalSpy accepted(&box, &QDialogButtonBox::accepted);
    box.button(TDrillButtonBox::Submit)->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(accepted.count(), 1);
}

// One row connects the rebuild to the Submit button's own `clicked` signal, and the other connects
// it to the box's `clicked`, which the box emits for the same press.
void TestDrillButtonBox::rebuildFromOwnClick_data()
{
    QTest::addColumn<bool>("throughBox");
    QTest::newRow("button's clicked") << false;
    QTest::newRow("box's clicked") << true;
}

// The rebuild runs while the clicked button is still on the call stack. Deleting that button at
// once would pull the object out from under its own signal emission.
void TestDrillButtonBox::rebuildFromOwnClick()
{
    // A drill switches its buttons from the handler of the one just clicked.
    QFETCH(bool, throughBox);
    TDrillButtonBox box;
    // The box must be shown and exposed so that mouseClick reaches the button and the visibility
    // checks mean something.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPointer<QPushButton> submit = box.button(TDrillButtonBox::Submit);
    int handled = 0;
    auto rebuild = [&] {
        ++handled;
        box.setDrillButtons(TDrillButtonBox::Replay | TDrillButtonBox::ClearAnswer);
    };
    if (throughBox)
        connect(&box, &QDialogButtonBox::clicked, &box, rebuild);
    else
        connect(submit.data(), &QPushButton::clicked, &box, rebuild);
    QTest::mouseClick(submit.data(), Qt::LeftButton);
    QCOMPARE(handled, 1);
    QVERIFY(!submit.isNull()); // still alive while its click unwinds
    // The old Submit is hidden straight away and no longer counts among the box's direct children,
    // though the object stays alive until deferred deletion runs.
    QVERIFY(!submit->isVisible());
    QVERIFY(!box.button(TDrillButtonBox::Submit));
    QCOMPARE(box.buttons().size(), 2);
    QVERIFY(box.button(TDrillButtonBox::Replay)->isVisible());
    QCOMPARE(box.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    // Flushing the deferred deletes finally destroys the old Submit, once its click has fully
    // returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(submit.isNull());
}

VELNOR_TEST_CLASS(TestDrillButtonBox);

namespace {
// Builds a complete in-memory WAV file of silence, lasting `ms` milliseconds, for playback tests.
QByteArray playTestWave(int ms)
{
    // 8 kHz mono 8-bit wave: byte rate 8000.
    QByteArray data("RIFF");
    // At one byte per sample and 8000 samples per second, each millisecond takes 8 bytes. For
    // example, 5000 ms gives 40000 data bytes.
    const int dataSize = 8 * ms;
    // RIFF stores its integers little-endian, so the lowest byte goes first.
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        b[0] = char(v & 0xff);
        b[1] = char(v >> 8);
        return b;
    };
    // This is the standard 44-byte header: the RIFF size counts everything after its first 8
    // bytes, so it is 36 + dataSize (40036 for 5000 ms). The fmt chunk declares PCM format 1, 1
    // channel, 8000 Hz, byte rate 8000, block align 1 and 8 bits per sample. The samples are 128,
    // the midpoint of unsigned 8-bit audio, which is silence.
    data += le32(36 + dataSize) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1)
            + le16(8) + "data" + le32(dataSize) + QByteArray(dataSize, char(128));
    return data;
}

// Looks up one of the bar's buttons by object name. It yields null if no child has that name.
QPushButton *playButton(TPlayControls &bar, const char *name)
{
    return bar.findChild<QPushButton *>(QLatin1String(name));
}
} // namespace

// Checks how `TPlayControls` chooses a source among sound bytes, score, media source and extract,
// how it switches between its play and stop buttons, and how it reports errors.
class TestPlayControls : public QObject
{
    Q_OBJECT
private slots:
    // Set before any test of this class uses the audio system, so the wave output it picks is the
    // one named here.
    void initTestCase() { qputenv("VELNOR_WAVE_SYSTEM", "null"); }
    void cleanup();
    void layout();
    void soundDataPlaysAndStops();
    void emptyBytesDisable();
    void scoreWithoutEventsPlaysNothing();
    void soundErrorShowsBox();
    void sourcePriority();
    void destroyedMediaSourcePlaysNothing_data();
    void destroyedMediaSourcePlaysNothing();
    void skipBackRestartsSkipForwardDoesNot();
    void stopElsewhereReturnsToPlay();
    void endOfPlaybackReturnsToPlay();
    void endFromPlayerThreadArrivesQueued();
    void extractThroughContentFetcher();
    void serverErrorTextIsPlain();
    void toolTips();
};

// Runs after every test function, so sound left running by one test cannot make the next test see
// a playing state.
void TestPlayControls::cleanup()
{
    TAudioSystem::instance()->stopAll();
}

void TestPlayControls::layout()
{
    TPlayControls bar;
    QCOMPARE(bar.objectName(), QStringLiteral("PlayControls"));
    for (const char *name : {"btnPlay", "btnStop", "btnSkipBack", "btnSkipForward"}) {
        QPushButton *b = playButton(bar, name);
        QVERIFY(b);
        QCOMPARE(b->property("style").toString(), QStringLiteral("btnTool"));
        QVERIFY(b->text().isEmpty());
    }
    // At rest only Play shows; Stop replaces it while playing, and the skip buttons appear only
    // when asked for.
    QVERIFY(playButton(bar, "btnStop")->isHidden());
    QVERIFY(!playButton(bar, "btnPlay")->isHidden());
    QVERIFY(playButton(bar, "btnSkipBack")->isHidden());
    bar.setSkipBackVisible(true);
    QVERIFY(!playButton(bar, "btnSkipBack")->isHidden());
    QVERIFY(bar.isEnabled());
}

void TestPlayControls::soundDataPlaysAndStops()
{
    TPlayControls bar;
    bar.setSoundData(playTestWave(5000));
    QVERIFY(bar.isEnabled());
    QSignalSpy play(&bar, &TPlayControls::playClicked);
    QSignalSpy stop(&bar, &TPlayControls::stopClicked);
    // A click both emits `playClicked` and starts the wave through the shared audio system.
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QCOMPARE(play.count(), 1);
    QVERIFY(bar.isPlaying());
    QVERIFY(TAudioSystem::instance()->isWavePlaying());
    QVERIFY(playButton(bar, "btnPlay")->isHidden());
    QVERIFY(!playButton(bar, "btnStop")->isHidden());
    QCOMPARE(bar.toolTip(), QStringLiteral("Stop playing"));
    // Notation callbacks are turned on while the bar plays and turned off again at stop, as the
    // check after the stop click shows.
    QVERIFY(TAudioSystem::instance()->midiPlay()->notationCallbacksOn);
    // Stop is reported while the sound still runs.
    bool runningAtStop = false;
    // This handler is connected after the spy, and it records whether the wave was still running
    // when `stopClicked` fired.
    connect(&bar, &TPlayControls::stopClicked, this,
            [&] { runningAtStop = TAudioSystem::instance()->isWavePlaying(); });
    QTest::mouseClick(playButton(bar, "btnStop"), Qt::LeftButton);
    QCOMPARE(stop.count(), 1);
    QVERIFY(runningAtStop);
    QVERIFY(!bar.isPlaying());
    QVERIFY(!TAudioSystem::instance()->isWavePlaying());
    QVERIFY(!TAudioSystem::instance()->midiPlay()->notationCallbacksOn);
}

void TestPlayControls::emptyBytesDisable()
{
    TPlayControls bar;
    // Empty bytes leave nothing to play, so the whole bar is disabled.
    bar.setSoundData(QByteArray());
    QVERIFY(!bar.isEnabled());
    // Any non-empty bytes enable the bar. They are only checked as sound data when play is
    // pressed, as `soundErrorShowsBox` shows.
    bar.setSoundData(QByteArray("MThd", 4));
    QVERIFY(bar.isEnabled());
    // A null score disables the bar even though bytes were set just before, so each setter
    // replaces the current source instead of adding to it.
    bar.setNotation(nullptr);
    QVERIFY(!bar.isEnabled());
    bar.setExtract(nullptr);
    QVERIFY(!bar.isEnabled());
}

void TestPlayControls::scoreWithoutEventsPlaysNothing()
{
    TPlayControls bar;
    TNotationScore score;
    bar.setNotation(&score);
    QSignalSpy play(&bar, &TPlayControls::playClicked);
    // `playClicked` is still emitted for a score with no parts, but the bar stays idle and keeps
    // Play showing.
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QCOMPARE(play.count(), 1);
    QVERIFY(!bar.isPlaying());
    QVERIFY(!playButton(bar, "btnPlay")->isHidden());
    // Once the score has a part with notes, the same click starts the MIDI player.
    score.addPart()->addPlayString(QStringLiteral("L1O5CDEF"), &score, 0, sdEither, true);
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QVERIFY(bar.isPlaying());
    QVERIFY(TAudioSystem::instance()->midiPlay()->isPlaying());
    QVERIFY(TAudioSystem::instance()->midiPlay()->notationCallbacksOn);
}

void TestPlayControls::soundErrorShowsBox()
{
    TPlayControls bar;
    bar.setSoundData(QByteArray("hello"));
    // The answerer closes the message box with OK so that the modal error does not block the test.
    velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QVERIFY(answerer.answered());
    QCOMPARE(answerer.title(), QStringLiteral("Could not start playback"));
    // The message quotes the leading bytes in hex so that the unknown format can be identified.
    QVERIFY(answerer.text().contains(QStringLiteral("Unknown sound data starting with 68656c6c6f.")));
    QVERIFY(!bar.isPlaying());
    QVERIFY(!playButton(bar, "btnPlay")->isHidden());
    // A failed start keeps the bar enabled, so the user can try again.
    QVERIFY(bar.isEnabled());
}

// A score and a media source are both set, and the score is the one played.
void TestPlayControls::sourcePriority()
{
    TPlayControls bar;
    TTestPcmSource source(5000);
    TNotationScore score;
    score.addPart()->addPlayString(QStringLiteral("L1O5CDEF"), &score, 0, sdEither, true);
    bar.setMediaSource(&source);
    bar.setNotation(&score);
    QVERIFY(bar.isEnabled());
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QVERIFY(bar.isPlaying());
    // The media source was never opened, so the score alone was used.
    QCOMPARE(source.opens, 0);
    QTest::mouseClick(playButton(bar, "btnStop"), Qt::LeftButton);
    // The media source is still held and plays once nothing else is set.
    connect(&bar, &TPlayControls::playClicked, &bar, [&] { bar.setSoundData(QByteArray()); });
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QVERIFY(bar.isPlaying());
    // With the score gone, the held media source is opened and played.
    QCOMPARE(source.opens, 1);
}

// Runs the same check once for a deleted media source and once for a deleted score.
void TestPlayControls::destroyedMediaSourcePlaysNothing_data()
{
    QTest::addColumn<bool>("score");
    QTest::newRow("media source") << false;
    QTest::newRow("score") << true;
}

void TestPlayControls::destroyedMediaSourcePlaysNothing()
{
    // The bar does not own what it plays; a destroyed source or score is never touched.
    QFETCH(bool, score);
    TPlayControls bar;
    QObject *held = nullptr;
    if (score) {
        auto *s = new TNotationScore;
        s->addPart()->addPlayString(QStringLiteral("L1O5CDEF"), s, 0, sdEither, true);
        bar.setNotation(s);
        held = s;
    } else {
        auto *source = new TTestPcmSource;
        bar.setMediaSource(source);
        held = source;
    }
    QVERIFY(bar.isEnabled());
    // The held object is deleted while the bar still refers to it. The play that follows must emit
    // `playClicked` yet start nothing.
    delete held;
    QSignalSpy play(&bar, &TPlayControls::playClicked);
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QCOMPARE(play.count(), 1);
    QVERIFY(!bar.isPlaying());
    QVERIFY(!TAudioSystem::instance()->midiPlay()->isPlaying());
}

// Skip back while playing stops and restarts play, emitting `playClicked` a second time. Skip
// forward stops play without a restart.
void TestPlayControls::skipBackRestartsSkipForwardDoesNot()
{
    TPlayControls bar;
    bar.setSkipBackVisible(true);
    bar.setSkipForwardVisible(true);
    bar.setSoundData(playTestWave(5000));
    QSignalSpy play(&bar, &TPlayControls::playClicked);
    QSignalSpy back(&bar, &TPlayControls::backClicked);
    QSignalSpy forward(&bar, &TPlayControls::forwardClicked);
    bool stoppedAtBack = false;
    // Records whether the wave had already stopped when `backClicked` fired, so the stop is known
    // to come before the signal.
    connect(&bar, &TPlayControls::backClicked, this, [&] { stoppedAtBack = !TAudioSystem::instance()->isWavePlaying(); });
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QTest::mouseClick(playButton(bar, "btnSkipBack"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QVERIFY(stoppedAtBack);
    QCOMPARE(play.count(), 2);
    QVERIFY(bar.isPlaying());
    QTest::mouseClick(playButton(bar, "btnSkipForward"), Qt::LeftButton);
    QCOMPARE(forward.count(), 1);
    QVERIFY(!bar.isPlaying());
    QCOMPARE(play.count(), 2);
    // Skip back while idle does not start playback.
    QTest::mouseClick(playButton(bar, "btnSkipBack"), Qt::LeftButton);
    QCOMPARE(play.count(), 2);
}

void TestPlayControls::stopElsewhereReturnsToPlay()
{
    TPlayControls bar;
    bar.setSoundData(oneNoteMidiFile());
    QTest::mouseClick(playButton(bar, "btnPlay"), Qt::LeftButton);
    QVERIFY(bar.isPlaying());
    // Stopping the player directly, not through the bar, puts the bar back to idle at once, with
    // no event loop turn needed.
    TAudioSystem::instance()->midiPlay()->stop();
    QVERIFY(!bar.isPlaying());
    QVERIFY(!playButton(bar, "btnPlay")->isHidden());
}

void TestPlayControls::endOfPlaybackReturnsToPlay()
{
    TPlayControls bar;
    // 50 ms of sound, or 400 data bytes, ends quickly enough for QTRY_VERIFY to wait for its
    // natural end.
    bar.setSoundData(playTestWave(50));
    bar.togglePlay();
    QVERIFY(bar.isPlaying());
    QTRY_VERIFY(!bar.isPlaying());
    // `restartPlay` starts again from idle after play has ended on its own.
    bar.restartPlay();
    QVERIFY(bar.isPlaying());
    bar.togglePlay();
    QVERIFY(!bar.isPlaying());
}

void TestPlayControls::endFromPlayerThreadArrivesQueued()
{
    TPlayControls bar;
    bar.setSoundData(oneNoteMidiFile());
    bar.togglePlay();
    QVERIFY(bar.isPlaying());
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    // Emits the stop signal from a thread other than the GUI thread, as the player's own timer
    // would.
    std::thread timerThread([player] { emit player->MidiPlayStopped(false); });
    timerThread.join();
    // Delivered through the event loop of the GUI thread, not inside the other thread.
    QVERIFY(bar.isPlaying());
    // QTRY_VERIFY spins the event loop, which finally delivers the queued stop.
    QTRY_VERIFY(!bar.isPlaying());
}

void TestPlayControls::extractThroughContentFetcher()
{
    // The bar passes the extract to the sound front, which reads its file through the content
    // library (or through a fetcher installed in its place).
    TContentExtract extractRecord;
    auto *extract = &extractRecord;
    TPlayControls bar;
    bar.setExtract(extract);
    QVERIFY(bar.isEnabled());
    {
        velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        bar.togglePlay();
        QVERIFY(answerer.answered());
        // An extract with no file is refused with this message before any fetch is tried.
        QCOMPARE(answerer.text(), QStringLiteral("Extract with no file."));
        QVERIFY(!bar.isPlaying());
    }
    TContentExtract *asked = nullptr;
    QWidget *progressParent = nullptr;
    // Installs a fetcher in place of the content library. Returning an empty string with bytes
    // filled in means success, and any other string is shown as the error.
    TAudioSystem::instance()->setContentFetcher([&](TContentExtract *e, QWidget *parent, QByteArray &bytes) {
        asked = e;
        progressParent = parent;
        bytes = playTestWave(5000);
        return QString();
    });
    bar.togglePlay();
    QCOMPARE(asked, extract);
    // The bar passes itself as the parent for any progress display during the fetch.
    QCOMPARE(progressParent, &bar);
    QVERIFY(bar.isPlaying());
    QVERIFY(TAudioSystem::instance()->isWavePlaying());
    // Stops the play before the failing fetcher is installed, so the next toggle starts play
    // again.
    bar.togglePlay();
    TAudioSystem::instance()->setContentFetcher([](TContentExtract *, QWidget *, QByteArray &) {
        return QStringLiteral("File not found on the media server.");
    });
    velnor::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
    bar.togglePlay();
    QVERIFY(answerer.answered());
    QCOMPARE(answerer.text(), QStringLiteral("File not found on the media server."));
    QVERIFY(!bar.isPlaying());
    // The fetcher lives on the singleton, so it is removed before the next test runs.
    TAudioSystem::instance()->setContentFetcher(nullptr);
}

void TestPlayControls::serverErrorTextIsPlain()
{
    TContentExtract extract;
    TPlayControls bar;
    bar.setExtract(&extract);
    TAudioSystem::instance()->setContentFetcher([](TContentExtract *, QWidget *, QByteArray &) {
        // Error text from a server may contain HTML. The message box must show it as literal text,
        // not render it.
        return QStringLiteral("<html><body><a href=\"http://x\">Bad gateway</a></body></html>");
    });
    // Starts as RichText so that the check fails if no message box was seen.
    Qt::TextFormat format = Qt::RichText;
    // This answerer takes a callback, reads the box's text format, and accepts the box itself.
    velnor::test::MessageBoxAnswerer answerer([&](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            format = box->textFormat();
            box->accept();
        }
    });
    bar.togglePlay();
    QVERIFY(answerer.answered());
    QCOMPARE(format, Qt::PlainText);
    TAudioSystem::instance()->setContentFetcher(nullptr);
}

void TestPlayControls::toolTips()
{
    TPlayControls bar;
    bar.setPlayToolTip(QStringLiteral("Play file"));
    // While idle, the bar's tooltip is the one set by `setPlayToolTip`.
    QCOMPARE(bar.toolTip(), QStringLiteral("Play file"));
    bar.setSoundData(playTestWave(5000));
    bar.togglePlay();
    QCOMPARE(bar.toolTip(), QStringLiteral("Stop playing"));
    bar.togglePlay();
    QCOMPARE(bar.toolTip(), QStringLiteral("Play file"));
    // A bar without a parent uses its own object name at the end of the stamped name.
    QVERIFY(TPlayControls::timeStampedName(&bar).endsWith(QStringLiteral(" PlayControls")));
    QWidget owner;
    owner.setObjectName(QStringLiteral("extractEditor"));
    TPlayControls named(&owner);
    named.setObjectName(QStringLiteral("playControls"));
    // A bar with a parent ends in the parent's object name instead of its own.
    QVERIFY(TPlayControls::timeStampedName(&named).endsWith(QStringLiteral(" extractEditor")));
}

VELNOR_TEST_CLASS(TestPlayControls);

// Checks the tempo list, the beat note chosen for each time signature, and how the tool-bar and
// popup sliders stay in step with the shared MIDI player's tempo.
class TestTempoWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tempoInputStart();
    void tempoInputSetTempo();
    void tempoInputUserSelection();
    void beatOfTimeSignature_data();
    void beatOfTimeSignature();
    void beatFromLoadedTable();
    void toolBarUserMovesSlider();
    void toolBarFollowsPlayerWithoutEcho();
    void playerClamps_data();
    void playerClamps();
    void toolBarVisibilityProperties();
    void toolBarBeatInTheTextColour();
};

void TestTempoWidgets::initTestCase()
{
    // The duration pictures load the music font, which fixes the resource search paths: point them at
    // the test database's resources first.
    setResourceFolder(QFileInfo(velnor::test::TestDatabase::databaseResourcePath()).absolutePath());
}

void TestTempoWidgets::init()
{
    // Every tempo widget follows the singleton player's tempo, so it is reset before each test so
    // that values set by earlier tests do not leak in.
    TAudioSystem::instance()->resetTempo();
}

void TestTempoWidgets::tempoInputStart()
{
    TTempoInput input;
    QCOMPARE(input.objectName(), QStringLiteral("TempoInput"));
    // The list runs from 360 down to 20, one step at a time: 360 - 20 + 1 = 341 entries. The top
    // entry, 360, starts as current.
    QCOMPARE(input.tempoList()->count(), 341);
    QCOMPARE(input.tempoList()->currentText(), QStringLiteral("360"));
    QCOMPARE(input.tempo(), 360);
    QCOMPARE(input.tempoList()->itemText(340), QStringLiteral("20"));
    QCOMPARE(input.noteSymbol()->noteValue(), 4);
    QCOMPARE(input.findChild<QLabel *>(QStringLiteral("tempoEquals"))->text(), QStringLiteral("="));
}

void TestTempoWidgets::tempoInputSetTempo()
{
    TTempoInput input;
    QSignalSpy changed(&input, &TTempoInput::tempoChanged);
    // 6/8 is counted in dotted quarters, so the beat symbol gains a dot.
    input.setTempo(TTimeSigClass::ts68, 120);
    QCOMPARE(input.tempo(), 120);
    QCOMPARE(input.tempoList()->currentText(), QStringLiteral("120"));
    QCOMPARE(input.noteSymbol()->noteValue(), 4);
    QCOMPARE(input.noteSymbol()->dots(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 120);
    // 400 is outside the list's range of 20 to 360. The input then reports tempo 0 and emits -1,
    // and the 3/4 beat drops the dot.
    input.setTempo(TTimeSigClass::ts34, 400);
    QCOMPARE(input.tempo(), 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), -1);
    QCOMPARE(input.noteSymbol()->dots(), 0);
}

void TestTempoWidgets::tempoInputUserSelection()
{
    TTempoInput input;
    QSignalSpy changed(&input, &TTempoInput::tempoChanged);
    input.tempoList()->setCurrentIndex(input.tempoList()->indexOfValue(90));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 90);
    // Choosing the row that is already current emits nothing, so only real changes are reported.
    input.tempoList()->setCurrentIndex(input.tempoList()->indexOfValue(90));
    QCOMPARE(changed.count(), 1);
}

// Each row maps a time signature to its beat note: a value of 4 means a quarter, 8 an eighth and 2
// a half, with a dot where the beat is compound. For example, 6/8 maps to a dotted quarter and
// 12/16 to a dotted eighth.
void TestTempoWidgets::beatOfTimeSignature_data()
{
    QTest::addColumn<int>("timeSig");
    QTest::addColumn<int>("noteValue");
    QTest::addColumn<bool>("dotted");
    QTest::newRow("2/4") << int(TTimeSigClass::ts24) << 4 << false;
    QTest::newRow("3/8") << int(TTimeSigClass::ts38) << 8 << false;
    QTest::newRow("6/8") << int(TTimeSigClass::ts68) << 4 << true;
    QTest::newRow("9/8") << int(TTimeSigClass::ts98) << 4 << true;
    QTest::newRow("12/16") << int(TTimeSigClass::ts1216) << 8 << true;
    QTest::newRow("5/8") << int(TTimeSigClass::ts58) << 8 << false;
    QTest::newRow("6/4") << int(TTimeSigClass::ts64) << 2 << true;
    QTest::newRow("cut common") << int(TTimeSigClass::tsCC) << 2 << false;
    QTest::newRow("none") << int(TTimeSigClass::tsNone) << 4 << false;
}

void TestTempoWidgets::beatOfTimeSignature()
{
    QFETCH(int, timeSig);
    QFETCH(int, noteValue);
    QFETCH(bool, dotted);
    const TTempoBeat beat = tempoBeatOf(TTimeSigClass::Type(timeSig));
    QCOMPARE(beat.noteValue, noteValue);
    QCOMPARE(beat.dotted, dotted);
}

void TestTempoWidgets::beatFromLoadedTable()
{
    velnor::test::TestDatabase db;
    QVERIFY2(db.ok(), qPrintable(db.error()));
    QSqlDatabase connection = db.open();
    TTaskResult result;
    // Loads the time-signature table from the test database into the shared `TTimeSigData`
    // instance.
    QVERIFY2(TTimeSigData::instance().readDB(result, connection), qPrintable(result.fullText()));
    QVERIFY(TTimeSigData::instance().loadedCount > 0);
    TTempoInput input;
    // The beat notes after loading match the built-in results for 6/8 and 3/8.
    input.setTempo(TTimeSigClass::ts68, 100);
    QCOMPARE(input.noteSymbol()->noteValue(), 4);
    QCOMPARE(input.noteSymbol()->dots(), 1);
    input.setTempo(TTimeSigClass::ts38, 100);
    QCOMPARE(input.noteSymbol()->noteValue(), 8);
    QCOMPARE(input.noteSymbol()->dots(), 0);
    // Clears the shared table so that later tests use the built-in beats again.
    TTimeSigData::instance().clear();
}

void TestTempoWidgets::toolBarUserMovesSlider()
{
    TToolBarTempo bar;
    // The slider covers the same 20 to 360 range as the list and starts at 90.
    QCOMPARE(bar.slider()->minimum(), 20);
    QCOMPARE(bar.slider()->maximum(), 360);
    QCOMPARE(bar.slider()->value(), 90);
    QCOMPARE(bar.tempoText()->text(), QStringLiteral("= 90"));
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    QList<QPair<int, int>> seen; // (emitted value, player tempo at that moment)
    connect(&bar, &TToolBarTempo::userSetTempo, this, [&](int v) { seen.append(qMakePair(v, player->tempo())); });
    // Brings the player to 90 first, and the `clear` then drops any emission this caused.
    player->setTempoKeepingBeat(90);
    seen.clear();
    for (int v = 91; v <= 100; ++v)
        bar.slider()->setValue(v);
    // Each slider move is reported once. At each report the player still holds the previous value
    // (91 is seen with 90), so `userSetTempo` fires before the player is updated.
    QCOMPARE(seen.size(), 10);
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen.at(i).first, 91 + i);
        QCOMPARE(seen.at(i).second, 90 + i);
    }
    QCOMPARE(player->tempo(), 100);
    QCOMPARE(bar.tempoText()->text(), QStringLiteral("= 100"));
}

void TestTempoWidgets::toolBarFollowsPlayerWithoutEcho()
{
    TToolBarTempo bar;
    QSignalSpy user(&bar, &TToolBarTempo::userSetTempo);
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    // Sets 6/8 and a beat grouping on the player first, so the bar's beat symbol gets a dot and
    // the grouping can be checked to survive a tempo change.
    player->setTempo(player->tempo(), TTimeSigClass::ts68, QStringLiteral("S"));
    player->setTempoKeepingBeat(75);
    QCOMPARE(bar.slider()->value(), 75);
    QCOMPARE(bar.tempoText()->text(), QStringLiteral("= 75"));
    QCOMPARE(bar.beatSymbol()->dots(), 1);
    // A change made by the player moves the slider without emitting `userSetTempo`, so the bar
    // never echoes the change back to the player.
    QCOMPARE(user.count(), 0);
    QCOMPARE(player->beatGrouping(), QStringLiteral("S"));
}

void TestTempoWidgets::playerClamps_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("applied");
    // 0 falls back to 90, the default tempo. Values outside 20 to 360 are pinned to the nearer
    // limit.
    QTest::newRow("0 -> 90") << 0 << 90;
    QTest::newRow("500 -> 360") << 500 << 360;
    QTest::newRow("5 -> 20") << 5 << 20;
    QTest::newRow("120") << 120 << 120;
}

void TestTempoWidgets::playerClamps()
{
    QFETCH(int, requested);
    QFETCH(int, applied);
    TToolBarTempo bar;
    TPopUpTempo popup(&bar);
    QSignalSpy reported(TAudioSystem::instance()->midiPlay(), &TMidiPlay::TempoChanged);
    TAudioSystem::instance()->midiPlay()->setTempoKeepingBeat(requested);
    // The player emits `TempoChanged` once, carrying the clamped value, and both the tool bar and
    // the popup show that value.
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), applied);
    QCOMPARE(bar.slider()->value(), applied);
    QCOMPARE(popup.slider()->value(), applied);
    QCOMPARE(popup.tempoText()->text(), QStringLiteral("= %1").arg(applied));
}

void TestTempoWidgets::toolBarVisibilityProperties()
{
    TToolBarTempo bar;
    QVERIFY(bar.property("labelVisible").toBool());
    // `labelVisible` is a property that hides the label child when set to false.
    bar.setProperty("labelVisible", false);
    QVERIFY(!bar.property("labelVisible").toBool());
    QVERIFY(bar.findChild<QLabel *>(QStringLiteral("label"))->isHidden());
    bar.setProperty("beatVisible", false);
    QVERIFY(!bar.beatVisible());
    QVERIFY(bar.beatSymbol()->isHidden());
}

// The beat note before "= 90" stands out as the text does: drawn in the text's colour on the tool bar's
// light ground, under the tool bar's style sheet.
void TestTempoWidgets::toolBarBeatInTheTextColour()
{
    QWidget toolBar;
    // The colours are those of a light tool bar with dark label text.
    toolBar.setStyleSheet(QStringLiteral("QWidget { background: #f4f6f8; } QLabel { color: #333333; }"));
    auto *bar = new TToolBarTempo(&toolBar);
    toolBar.resize(300, 40);
    toolBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolBar));
    // The beat symbol takes its colour from the style sheet's QLabel rule.
    QCOMPARE(bar->beatSymbol()->color(), QColor(0x33, 0x33, 0x33));
    const QImage drawn = bar->beatSymbol()->grab().toImage();
    int ink = 0;
    // Counts dark pixels (gray below 128) in a capture of the symbol. At least 10 means a note was
    // really drawn in the text colour.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ink += qGray(drawn.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(ink >= 10, qPrintable(QString::number(ink)));
}

VELNOR_TEST_CLASS(TestTempoWidgets);

// Checks how the popup menu, combo menu and tempo popup fill in their rows, place themselves
// against an anchor, and close.
class TestPopUps : public QObject
{
    Q_OBJECT
private slots:
    void menuRowsAndTrigger();
    void clickWhileAddingEmitsNothing();
    void placementAtEdges();
    void anchorTooLowHidesPointer();
    void pressOnBackdropCloses();
    void comboMenuFollowsCurrentRow();
    void tempoPopUpDoesNotEcho();
    void menuFitsRows();

private:
    // An 800x600 window shown with one anchor button at the given rectangle. Each test checks
    // `exposed` before showing a popup against it.
    struct Host
    {
        QWidget window;
        QPushButton *anchor;
        bool exposed = false;
        Host(const QRect &anchorRect)
        {
            window.resize(800, 600);
            anchor = new QPushButton(QStringLiteral("anchor"), &window);
            anchor->setGeometry(anchorRect);
            window.show();
            exposed = QTest::qWaitForWindowExposed(&window);
        }
    };
};

void TestPopUps::menuRowsAndTrigger()
{
    Host host(QRect(350, 20, 100, 30));
    QVERIFY(host.exposed);
    TPopUpMenu menu(&host.window);
    QCOMPARE(menu.objectName(), QStringLiteral("popup"));
    QVERIFY(menu.isHidden());
    QAction a1(QStringLiteral("One"), nullptr), a2(QStringLiteral("Two"), nullptr), a3(QStringLiteral("Three"), nullptr);
    a1.setData(10);
    a2.setData(20);
    a3.setData(QStringLiteral("x"));
    menu.addAction(&a1);
    menu.addAction(&a2);
    menu.addAction(&a3);
    QCOMPARE(menu.listWidget()->count(), 3);
    // The first action added becomes the current row.
    QCOMPARE(menu.currentAction(), &a1);
    menu.selectByData(20);
    QCOMPARE(menu.currentAction(), &a2);
    QCOMPARE(menu.actionByData(-1), &a3);
    QCOMPARE(menu.actionByData(99), nullptr);
    // Renaming a row renames its action as well.
    menu.setItemText(2, QStringLiteral("Drei"));
    QCOMPARE(a3.text(), QStringLiteral("Drei"));
    menu.showAt(host.anchor, QRect());
    QVERIFY(menu.isVisible());
    bool hiddenAtTrigger = false;
    QAction *triggered = nullptr;
    connect(&menu, &TPopUpMenu::triggered, this, [&](QAction *a) {
        // Records whether the menu was already hidden when `triggered` fired, so the menu must
        // close before the signal is emitted.
        hiddenAtTrigger = !menu.isVisible();
        triggered = a;
    });
    QListWidget *list = menu.listWidget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    QVERIFY(hiddenAtTrigger);
    QCOMPARE(triggered, &a3);
    // Clearing the menu empties the list and leaves no current action.
    menu.clear();
    QCOMPARE(menu.listWidget()->count(), 0);
    QCOMPARE(menu.currentAction(), nullptr);
}

void TestPopUps::clickWhileAddingEmitsNothing()
{
    Host host(QRect(350, 20, 100, 30));
    QVERIFY(host.exposed);
    TPopUpMenu menu(&host.window);
    QSignalSpy spy(&menu, &TPopUpMenu::triggered);
    QAction a1(QStringLiteral("One"), nullptr);
    // The list's current-row change while adding runs the click handler through a connection.
    connect(menu.listWidget(), &QListWidget::currentItemChanged, &menu,
            [&](QListWidgetItem *item) { menu.on_listWidget_itemClicked(item); });
    menu.addAction(&a1);
    QCOMPARE(spy.count(), 0);
}

void TestPopUps::placementAtEdges()
{
    // Anchors at the right edge (760 + 40 reaches 800), at the left edge and in the middle.
    for (int x : {760, 0, 350}) {
        Host host(QRect(x, 20, 40, 30));
        QVERIFY(host.exposed);
        TPopUpMenu menu(&host.window);
        QAction a1(QStringLiteral("A fairly long menu entry"), nullptr);
        menu.addAction(&a1);
        menu.showAt(host.anchor, QRect());
        QWidget *panel = menu.panel();
        const int side = TPopUpDialog::metricsFor(0).sideMargin;
        // The panel stays inside the menu with at least the side margin on both sides, so it is
        // shifted in from the window edges.
        QVERIFY(panel->geometry().right() + 1 + side <= menu.width());
        QVERIFY(panel->x() >= side);
        // The pointer stays under the anchor.
        const QPoint pointerCentre = menu.pointer()->geometry().center();
        const QPoint anchorCentre = menu.mapFrom(&host.window, host.anchor->geometry().center());
        QVERIFY(qAbs(pointerCentre.x() - anchorCentre.x()) <= 1);
        QVERIFY(menu.pointer()->isVisible());
        QCOMPARE(menu.backdrop()->property("clearBg").toBool(), true);
        // The menu itself covers the whole host window, and its backdrop catches clicks outside
        // the panel.
        QCOMPARE(menu.geometry(), QRect(0, 0, 800, 600));
    }
}

void TestPopUps::anchorTooLowHidesPointer()
{
    // An anchor at y 560 leaves no room below it for the panel.
    Host host(QRect(350, 560, 100, 30));
    QVERIFY(host.exposed);
    TPopUpMenu menu(&host.window);
    QAction a1(QStringLiteral("One"), nullptr);
    menu.addAction(&a1);
    menu.showAt(host.anchor, QRect(0, 0, 800, 600));
    QVERIFY(!menu.pointer()->isVisible());
    // The panel sits flush with the bottom of the backdrop and the pointer is hidden, since the
    // panel can no longer point down at the anchor.
    QCOMPARE(menu.panel()->geometry().bottom() + 1, menu.backdrop()->height());
    // A limited backdrop is a veil, not a clear catcher.
    menu.setBackgroundRect(QRect(10, 10, 100, 100));
    QCOMPARE(menu.backdrop()->property("clearBg").toBool(), false);
    menu.setBackgroundRect(QRect());
    QCOMPARE(menu.backdrop()->property("clearBg").toBool(), true);
}

void TestPopUps::pressOnBackdropCloses()
{
    Host host(QRect(350, 20, 100, 30));
    QVERIFY(host.exposed);
    TPopUpMenu menu(&host.window);
    QAction a1(QStringLiteral("One"), nullptr);
    menu.addAction(&a1);
    menu.showAt(host.anchor, QRect());
    QSignalSpy spy(&menu, &TPopUpMenu::triggered);
    // A press on the backdrop far from the panel closes the menu without triggering any action.
    QTest::mousePress(menu.backdrop(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 590));
    QVERIFY(menu.isHidden());
    QCOMPARE(spy.count(), 0);
    menu.showAt(host.anchor, QRect());
    QVERIFY(menu.isVisible());
}

void TestPopUps::comboMenuFollowsCurrentRow()
{
    Host host(QRect(350, 20, 100, 30));
    QVERIFY(host.exposed);
    TPopUpComboMenu combo(host.anchor, &host.window);
    QAction a1(QStringLiteral("One"), nullptr), a2(QStringLiteral("Two"), nullptr), a3(QStringLiteral("Three"), nullptr);
    combo.addAction(&a1);
    // The combo menu writes the current action's text onto its anchor button. The first action
    // added becomes current.
    QCOMPARE(host.anchor->text(), QStringLiteral("One"));
    combo.addAction(&a2);
    combo.addAction(&a3);
    combo.setCurrentRow(2);
    QCOMPARE(host.anchor->text(), QStringLiteral("Three"));
    QTest::mouseClick(host.anchor, Qt::LeftButton);
    QVERIFY(combo.isVisible());
    // The list is made at least as wide as the anchor, less the extra list width of the metrics.
    QVERIFY(combo.listWidget()->minimumWidth() >= host.anchor->width() - TPopUpDialog::metricsFor(0).extraListWidth);
    combo.clear();
    // Clearing the combo menu also blanks the anchor's text.
    QCOMPARE(host.anchor->text(), QString());
}

void TestPopUps::tempoPopUpDoesNotEcho()
{
    Host host(QRect(350, 20, 100, 30));
    QVERIFY(host.exposed);
    TPopUpTempo popup(&host.window);
    QCOMPARE(popup.objectName(), QStringLiteral("popup"));
    QCOMPARE(popup.slider()->minimum(), 20);
    QCOMPARE(popup.slider()->maximum(), 360);
    QSignalSpy user(&popup, &TPopUpTempo::userSetTempo);
    // A player change moves the popup's slider without emitting `userSetTempo`.
    TAudioSystem::instance()->midiPlay()->setTempoKeepingBeat(140);
    QCOMPARE(popup.slider()->value(), 140);
    QCOMPARE(user.count(), 0);
    // A user change sets the player's tempo and is reported once.
    popup.slider()->setValue(150);
    QCOMPARE(user.count(), 1);
    QCOMPARE(TAudioSystem::instance()->midiPlay()->tempo(), 150);
    QCOMPARE(popup.tempoText()->text(), QStringLiteral("= 150"));
    popup.setBeatVisible(false);
    QVERIFY(popup.beatSymbol()->isHidden());
    popup.showAt(host.anchor, QRect());
    QVERIFY(popup.isVisible());
}

void TestPopUps::menuFitsRows()
{
    Host host(QRect(350, 20, 100, 30));
    QVERIFY(host.exposed);
    TPopUpMenu menu(&host.window);
    QList<QAction *> actions;
    for (int i = 0; i < 7; ++i) {
        actions.append(new QAction(QStringLiteral("Row %1").arg(i), &menu));
        menu.addAction(actions.last());
    }
    menu.showAt(host.anchor, QRect());
    // Row 0's size hint stands for every row, since all seven rows are plain text.
    const int rowHeight = menu.listWidget()->sizeHintForRow(0);
    // Room below the panel: the list grows to all 7 rows.
    QCOMPARE(menu.listWidget()->minimumHeight(), qMin(600 + 1 - menu.panel()->y(), 7 * rowHeight));
}

VELNOR_TEST_CLASS(TestPopUps);
#include "tst_drillplay.moc"
