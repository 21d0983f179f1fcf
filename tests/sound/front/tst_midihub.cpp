// The note-input hub: every source reaches noteOn and noteOff through the gates, with echo to the MIDI
// output and display on the other instruments; held notes of chord entry; spelling by the expected
// notes; the wanted device states across deactivation.
#include "fronttestutil.h"
#include "sound/front/midihub.h"
#include "soundmidi/playstring.h"
#include "sound/midiplay.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace fronttest;

namespace {

// "C#5 on 0" for each noteOn and "C#5 off 0" for each noteOff, in order.
class TNoteLog : public QObject
{
public:
    // Each press and release the hub emits becomes one line of text. The pitch is named through
    // TPitch, so MIDI key 60 logs as "C5" and key 64 as "E5". Lines keep their arrival order, so a
    // test can compare the whole sequence.
    explicit TNoteLog(TMidiHub *hub)
    {
        // The text is the pitch name, "on", then the time argument as given. For example, nnC in
        // octave 5 at time 0 becomes "C5 on 0".
        connect(hub, &TMidiHub::noteOn, this, [this](TNoteName name, int octave, uint ms) {
            lines << QStringLiteral("%1 on %2").arg(TPitch(name, octave).name()).arg(ms);
        });
        connect(hub, &TMidiHub::noteOff, this, [this](TNoteName name, int octave, uint ms) {
            lines << QStringLiteral("%1 off %2").arg(TPitch(name, octave).name()).arg(ms);
        });
    }
    // Public, so tests read and compare it directly; it only grows.
    QStringList lines;
};

// A hub with a player on the recording output, three instruments, a MIDI input that listens and the
// null system's file input listening.
struct THubRig {
    // The player gets its output before the hub takes it, and MIDI echo is switched on. The device
    // records are cleared last, so recordedNotes() in a test sees only what that test itself
    // caused.
    THubRig()
    {
        player.setOutputIndex(midiOutputIndex("Recording output"));
        hub.setMidiPlay(&player);
        hub.setMidiOutputOpen(true);
        hub.setMidiEcho(true);
        hub.setGuitarWidget(&guitar);
        hub.setPianoWidget(&piano);
        hub.setSolfegeWidget(&solfege);
        hub.setMidiInput(&keyboard);
        hub.setMidiInputOpen(true);
        hub.setMidiInputListening(true);
        hub.setWaveInput(waves()->inputByName("File Input"));
        hub.setWaveInputOpen(true);
        hub.setWaveInputListening(true);
        recordingOutput()->clearRecords();
    }
    // Members are destroyed in reverse order, so the keyboard goes before the hub. Detaching the
    // inputs and the player first leaves the hub no pointer to a destroyed member.
    ~THubRig()
    {
        hub.setWaveInput(nullptr);
        hub.setMidiInput(nullptr);
        hub.setMidiPlay(nullptr);
    }

    // Plays middle C on and off from the source.
    void play(int source, bool on = true)
    {
        // Guitar and solfege pass the on flag directly. The piano sends velocity 90 for a press
        // and 0 for a release. The MIDI input sends a real note-on (0x90) or note-off (0x80) for
        // key 60. Any other source value is handled as the microphone: the slot is invoked by name
        // through the meta-object.
        const TNoteName c = TNoteNameClass::nnC;
        switch (source) {
        case TMidiHub::nsGuitar: emit guitar.events()->guitarEvent(c, 5, on); break;
        case TMidiHub::nsPiano: emit piano.events()->pianoEvent(c, 5, on ? 90 : 0); break;
        case TMidiHub::nsSolfege: emit solfege.events()->solfegeEvent(c, 5, on); break;
        case TMidiHub::nsMidiInput: keyboard.send(on ? 0x90 : 0x80, 60, on ? 90 : 0); break;
        default: QMetaObject::invokeMethod(&hub, "waveInputNoteChanged", Q_ARG(int, 60), Q_ARG(bool, on)); break;
        }
    }
    // Only non-empty matters here, not how many notes were shown. The fixed order piano, guitar,
    // solfege matches the "shown" column of the gate table.
    QString shownOn() const
    {
        QStringList out;
        if (!piano.shown.isEmpty())
            out << "piano";
        if (!guitar.shown.isEmpty())
            out << "guitar";
        if (!solfege.shown.isEmpty())
            out << "solfege";
        return out.join(' ');
    }

    // Declared before the hub, so it is built first and destroyed last.
    TMidiPlay player;
    TMidiHub hub;
    TTestInstrument guitar;
    TTestInstrument piano;
    TTestInstrument solfege;
    TTestMidiInput keyboard;
};

} // namespace

// Each private slot is run by QTest as one test case.
class TestMidiHub : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all the test cases.
    void initTestCase() { useLocalDevices(); }
    void sourcesThroughGates_data();
    void sourcesThroughGates();
    void releaseReachesNoteOff();
    void onlyNoteMessagesCount_data();
    void onlyNoteMessagesCount();
    void stickyToggle();
    void stickyDrillNoteOnlySounds();
    void stickyOutsideKeysDropped();
    void heldNotesFromOtherSources();
    void heldNoteList();
    void clapIsMiddleCWithoutRelease();
    void spellingFromExpectedNotes();
    void expectedNotesReachInstruments();
    void stopPlaybackOnAnyInput();
    void deactivationKeepsWantedStates();
    void failedOpenIsNotStarted();
    void closeInputsForgetsWanted();
    void instrumentReplacedAndDestroyed();
    void volumeRelayInPercent();
    void sungNoteReachesNoteOn();
    void clapsThroughTheAnalyser();
    void analyserFollowsQuestion();
};

// Each row gives a source (0 guitar, 1 MIDI, 2 piano, 3 solfege, 4 microphone, as the row names
// show), one setting to switch off, and the expected results. The results are whether noteOn
// fires, which instruments show the note, and whether it is echoed. An empty gate matches no
// branch, so every gate stays open.
void TestMidiHub::sourcesThroughGates_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("gate");
    QTest::addColumn<bool>("noteOn");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("echo");

    // The source instrument never shows its own note, so the guitar row lists only piano and
    // solfege.
    QTest::newRow("guitar") << 0 << "" << true << "piano solfege" << true;
    QTest::newRow("midi") << 1 << "" << true << "piano guitar solfege" << true;
    QTest::newRow("piano") << 2 << "" << true << "guitar solfege" << true;
    QTest::newRow("solfege") << 3 << "" << true << "piano guitar" << true;
    QTest::newRow("microphone, never echoed") << 4 << "" << true << "piano guitar solfege" << false;
    QTest::newRow("guitar not accepted") << 0 << "acceptGuitar" << false << "" << false;
    QTest::newRow("piano not accepted") << 2 << "acceptPiano" << false << "" << false;
    QTest::newRow("solfege not accepted") << 3 << "acceptSolfege" << false << "" << false;
    QTest::newRow("midi not accepted") << 1 << "acceptMidiInput" << false << "" << false;
    QTest::newRow("microphone not accepted") << 4 << "acceptMicrophone" << false << "" << false;
    // This flag holds back microphone notes just as refusing the microphone does: nothing fires,
    // shows or echoes.
    QTest::newRow("microphone held back") << 4 << "microphoneNotesNow" << false << "" << false;
    QTest::newRow("not shown on guitar") << 2 << "showOnGuitar" << true << "solfege" << true;
    QTest::newRow("not shown on piano") << 1 << "showOnPiano" << true << "guitar solfege" << true;
    QTest::newRow("not shown on solfege") << 0 << "showOnSolfege" << true << "piano" << true;
    // With echoMidiInputOnly, a piano note still fires and shows but is not echoed; the next row
    // shows that MIDI input is still echoed.
    QTest::newRow("echo of MIDI input only: piano") << 2 << "echoMidiInputOnly" << true << "guitar solfege" << false;
    QTest::newRow("echo of MIDI input only: midi") << 1 << "echoMidiInputOnly" << true << "piano guitar solfege"
                                                   << true;
    // Unlike the accept gates, the echo gates change only the echo column; the note still reaches
    // noteOn and the other instruments.
    QTest::newRow("echo not allowed") << 1 << "midiEchoAllowed" << true << "piano guitar solfege" << false;
    QTest::newRow("echo off") << 3 << "midiEcho" << true << "piano guitar" << false;
    QTest::newRow("midi not listening") << 1 << "midiListening" << false << "" << false;
    QTest::newRow("microphone not listening") << 4 << "waveListening" << false << "" << false;
    // An inactive hub drops the note entirely.
    QTest::newRow("inactive") << 2 << "active" << false << "" << false;
}

// Some gates are public fields and some are setters. Each is switched off on a fresh rig before
// the single press.
void TestMidiHub::sourcesThroughGates()
{
    QFETCH(int, source);
    QFETCH(QString, gate);
    QFETCH(bool, noteOn);
    QFETCH(QString, shown);
    QFETCH(bool, echo);
    THubRig rig;
    TMidiHub &hub = rig.hub;
    if (gate == "acceptGuitar")
        hub.acceptGuitar = false;
    else if (gate == "acceptPiano")
        hub.acceptPiano = false;
    else if (gate == "acceptSolfege")
        hub.acceptSolfege = false;
    else if (gate == "acceptMidiInput")
        hub.acceptMidiInput = false;
    else if (gate == "acceptMicrophone")
        hub.acceptMicrophone = false;
    else if (gate == "microphoneNotesNow")
        hub.microphoneNotesNow = false;
    else if (gate == "showOnGuitar")
        hub.showOnGuitar = false;
    else if (gate == "showOnPiano")
        hub.showOnPiano = false;
    else if (gate == "showOnSolfege")
        hub.showOnSolfege = false;
    else if (gate == "echoMidiInputOnly")
        hub.setEchoMidiInputOnly(true);
    else if (gate == "midiEchoAllowed")
        hub.midiEchoAllowed = false;
    else if (gate == "midiEcho")
        hub.setMidiEcho(false);
    else if (gate == "midiListening")
        hub.setMidiInputListening(false);
    else if (gate == "waveListening")
        hub.setWaveInputListening(false);
    else if (gate == "active")
        hub.setActive(false);
    // The log connects only after the rig and the gate are set, so nothing from setup can appear
    // in it.
    TNoteLog log(&hub);
    rig.play(source);
    // The expected line carries time 7 for source 1 and 0 for every other source. These are the
    // times this rig's sources report.
    QCOMPARE(log.lines, noteOn ? QStringList{QString("C5 on %1").arg(source == 1 ? 7 : 0)} : QStringList());
    QCOMPARE(rig.shownOn(), shown);
    // The echo arrives as a press of key 60 on the recording output.
    QCOMPARE(recordedNotes(), echo ? QStringList{"on 60"} : QStringList());
    // After a press alone, the release source stays at nsNone.
    if (noteOn) {
        QCOMPARE(hub.lastNoteOnSource, source);
        QCOMPARE(hub.lastNoteOffSource, int(TMidiHub::nsNone));
    }
}

// All five sources press and release middle C in turn, and the release source is checked after
// each one.
void TestMidiHub::releaseReachesNoteOff()
{
    THubRig rig;
    TNoteLog log(&rig.hub);
    for (int source : {0, 1, 2, 3, 4}) {
        rig.play(source, true);
        rig.play(source, false);
        QCOMPARE(rig.hub.lastNoteOffSource, source);
    }
    // Both time stamps are counted, so the total must be exactly one release per source.
    QCOMPARE(log.lines.count(QStringLiteral("C5 off 0")) + log.lines.count(QStringLiteral("C5 off 7")), 5);
    // The instruments show the release as well as the press.
    QCOMPARE(rig.piano.shown, QStringList({"+C5", "-C5", "+C5", "-C5", "+C5", "-C5", "+C5", "-C5"}));
    // Four echoed releases: every source except the microphone, which is never echoed.
    QCOMPARE(recordedNotes().count(QStringLiteral("off 60")), 4);
}

// Each row sends one MIDI message for key 60: a status byte, then data2 as the last byte. Only
// note-on and note-off status bytes may yield a line.
void TestMidiHub::onlyNoteMessagesCount_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("data2");
    QTest::addColumn<QString>("event");
    QTest::newRow("note on") << 0x90 << 64 << "C5 on 7";
    // The low nibble of the status byte is the channel; 0x92 is channel 3 counting from 1, and it
    // counts like channel 1.
    QTest::newRow("note on, channel 3") << 0x92 << 64 << "C5 on 7";
    // A note-on with velocity 0 is a release under the MIDI standard, so it reaches noteOff.
    QTest::newRow("note on velocity 0 is a release") << 0x90 << 0 << "C5 off 7";
    QTest::newRow("note off") << 0x80 << 64 << "C5 off 7";
    // Controller, program change, pitch bend and poly pressure all carry key 60 in the same
    // position but produce nothing.
    QTest::newRow("controller") << 0xB0 << 64 << "";
    QTest::newRow("program change") << 0xC0 << 0 << "";
    QTest::newRow("pitch bend") << 0xE0 << 64 << "";
    QTest::newRow("poly pressure") << 0xA0 << 64 << "";
}

void TestMidiHub::onlyNoteMessagesCount()
{
    QFETCH(int, status);
    QFETCH(int, data2);
    QFETCH(QString, event);
    THubRig rig;
    TNoteLog log(&rig.hub);
    rig.keyboard.send(status, 60, data2);
    QCOMPARE(log.lines, event.isEmpty() ? QStringList() : QStringList{event});
}

// With sticky notes, a press toggles a held note: the first press adds it latched with the key's
// velocity, and the second removes it. The expected echoes are on, off from the key release, then
// off from the toggle.
void TestMidiHub::stickyToggle()
{
    THubRig rig;
    TMidiHub &hub = rig.hub;
    hub.setStickyNotes(true);
    TNoteLog log(&hub);
    rig.keyboard.send(0x90, 64, 70);
    QCOMPARE(hub.heldNotes().size(), 1);
    QVERIFY(hub.heldNotes().first().latched);
    QCOMPARE(hub.heldNotes().first().velocity, 70);
    // Releasing the key only echoes; the note stays held.
    rig.keyboard.send(0x80, 64, 0);
    QCOMPARE(hub.heldNotes().size(), 1);
    rig.keyboard.send(0x90, 64, 70);
    QCOMPARE(hub.heldNotes().size(), 0);
    // Only two lines: the key release between the presses produced no noteOff.
    QCOMPARE(log.lines, QStringList({"E5 on 7", "E5 off 7"}));
    QCOMPARE(recordedNotes(), QStringList({"on 64", "off 64", "off 64"}));
}

// The held G5 (key 67) is added with false before the key is pressed. Pressing that key then gives
// only the echo: no noteOn, and the held list keeps its one entry.
void TestMidiHub::stickyDrillNoteOnlySounds()
{
    THubRig rig;
    TMidiHub &hub = rig.hub;
    hub.setStickyNotes(true);
    hub.addHeldNote(TPitch(TNoteNameClass::nnG, 5), false);
    TNoteLog log(&hub);
    rig.keyboard.send(0x90, 67, 90);
    QVERIFY(log.lines.isEmpty());
    QCOMPARE(hub.heldNotes().size(), 1);
    QCOMPARE(recordedNotes(), QStringList{"on 67"});
}

// Keys 20, 106 and 120 are refused in sticky mode: nothing is logged, held or echoed.
void TestMidiHub::stickyOutsideKeysDropped()
{
    THubRig rig;
    rig.hub.setStickyNotes(true);
    TNoteLog log(&rig.hub);
    for (int key : {20, 106, 120})
        rig.keyboard.send(0x90, key, 90);
    QVERIFY(log.lines.isEmpty());
    QVERIFY(rig.hub.heldNotes().isEmpty());
    QVERIFY(recordedNotes().isEmpty());
    // Without sticky notes the same keys pass.
    rig.hub.setStickyNotes(false);
    // Key 20 passes once sticky notes are off, so the refusal belongs to sticky mode alone.
    rig.keyboard.send(0x90, 20, 90);
    QCOMPARE(log.lines.size(), 1);
}

// The piano's press (velocity 90) adds a latched held note, and its release (velocity 0) removes
// it again.
void TestMidiHub::heldNotesFromOtherSources()
{
    // In chord entry the on-screen instruments add and remove latched held notes.
    THubRig rig;
    rig.hub.setStickyNotes(true);
    rig.play(TMidiHub::nsPiano, true);
    QCOMPARE(rig.hub.heldNotes().size(), 1);
    QVERIFY(rig.hub.heldNotes().first().latched);
    rig.play(TMidiHub::nsPiano, false);
    QVERIFY(rig.hub.heldNotes().isEmpty());
    // Only while MIDI input listens.
    rig.hub.setMidiInputListening(false);
    rig.play(TMidiHub::nsGuitar, true);
    QVERIFY(rig.hub.heldNotes().isEmpty());
}

// A bare hub with no devices: the held list is worked directly through its own methods.
void TestMidiHub::heldNoteList()
{
    TMidiHub hub;
    const TPitch c(TNoteNameClass::nnC, 5), e(TNoteNameClass::nnE, 5), fb(TNoteNameClass::nnFfl, 5);
    hub.setHeldNotes({c, e}, false);
    QCOMPARE(hub.heldNotes().size(), 2);
    QVERIFY(!hub.heldNotes().at(0).latched);
    QVERIFY(hub.heldNotes().at(1).latched);
    // Compared by note number: F flat is E.
    hub.addHeldNote(fb, true);
    QCOMPARE(hub.heldNotes().size(), 2);
    QCOMPARE(hub.heldNoteIndex(64), 1);
    QCOMPARE(hub.heldNoteIndex(65), -1);
    hub.addHeldNote(TPitch(TNoteNameClass::nnC, 9), true); // 108: beyond the keys
    QCOMPARE(hub.heldNotes().size(), 2);
    // The list starts with C and ends as exactly C then E, so the C already present is not
    // doubled.
    TPitchList pitches{c};
    hub.heldPitches(pitches);
    QCOMPARE(pitches, TPitchList({c, e}));
    // Removal also goes by key number: removing F flat removes the E, leaving C labelled "C".
    hub.removeHeldNote(fb);
    QCOMPARE(hub.heldNotes().size(), 1);
    QCOMPARE(hub.heldNotes().first().label, QStringLiteral("C"));
    hub.setHeldNotes({c}, true);
    QVERIFY(hub.heldNotes().first().latched);
    hub.clearHeldNotes();
    QVERIFY(hub.heldNotes().isEmpty());
}

// Each clap gives middle C at the clap's own time. The float argument differs, 0.5 and 0.1, yet
// both claps count. No release follows and nothing is echoed.
void TestMidiHub::clapIsMiddleCWithoutRelease()
{
    THubRig rig;
    TNoteLog log(&rig.hub);
    QMetaObject::invokeMethod(&rig.hub, "clapEvent", Q_ARG(int, 1234), Q_ARG(float, 0.5f));
    QMetaObject::invokeMethod(&rig.hub, "clapEvent", Q_ARG(int, 1734), Q_ARG(float, 0.1f));
    QCOMPARE(log.lines, QStringList({"C5 on 1234", "C5 on 1734"}));
    QCOMPARE(rig.hub.lastNoteOnSource, int(TMidiHub::nsMicrophone));
    QVERIFY(recordedNotes().isEmpty());
    // Claps pass the same microphone gate as pitched notes: with it shut, the third clap adds no
    // line.
    rig.hub.microphoneNotesNow = false;
    QMetaObject::invokeMethod(&rig.hub, "clapEvent", Q_ARG(int, 2000), Q_ARG(float, 0.5f));
    QCOMPARE(log.lines.size(), 2);
}

// The second argument of setExpectedNotes is the default spelling, which is used when the list has
// no altered note.
void TestMidiHub::spellingFromExpectedNotes()
{
    THubRig rig;
    TMidiHub &hub = rig.hub;
    TNoteLog log(&hub);
    // Db E F: the first altered note is a flat.
    TMidiPlayNoteList expected;
    parsePlayString(expected, QStringLiteral("L4D-EF"), true);
    hub.setExpectedNotes(expected, true);
    QVERIFY(!hub.listPrefersSharps());
    // Index 1 is a natural E, so preferSharps falls back to the list's flat choice.
    hub.setExpectedNoteIndex(1); // the natural E
    QVERIFY(!hub.preferSharps());
    // Key 66 matches no expected note, so it takes the list's flat preference and is logged as
    // Gb5.
    rig.keyboard.send(0x90, 66, 80); // not in the list: flat
    rig.keyboard.send(0x90, 61, 80); // the list's own spelling
    rig.keyboard.send(0x90, 73, 80); // the same pitch class an octave up
    // A microphone note (key 70) is spelled the same way and logs as Bb5 with time 0.
    QMetaObject::invokeMethod(&hub, "waveInputNoteChanged", Q_ARG(int, 70), Q_ARG(bool, true));
    QCOMPARE(log.lines, QStringList({"Gb5 on 7", "Db5 on 7", "Db6 on 7", "Bb5 on 0"}));
    // A sharp selected note decides for itself.
    parsePlayString(expected, QStringLiteral("L4CF#"), true);
    hub.setExpectedNotes(expected, false);
    QVERIFY(hub.listPrefersSharps());
    hub.setExpectedNoteIndex(0);
    QVERIFY(hub.preferSharps());
    // Past the end: the list's choice.
    hub.setExpectedNoteIndex(5);
    QVERIFY(hub.preferSharps());
    // All natural: the default given.
    parsePlayString(expected, QStringLiteral("L4CDE"), true);
    hub.setExpectedNotes(expected, false);
    QVERIFY(!hub.listPrefersSharps());
    QVERIFY(!hub.preferSharps());
    // An empty list with true: preferSharps follows the default, and there are no spellings.
    hub.setExpectedNotes(TMidiPlayNoteList(), true);
    QVERIFY(hub.preferSharps());
    QVERIFY(hub.expectedSpelling().isEmpty());
}

// C# and E# give pitch classes 1 and 5 (E# shares class 5 with F); the rest adds nothing. Piano
// and guitar receive the map and the sharp flag; the solfege instrument is never called.
void TestMidiHub::expectedNotesReachInstruments()
{
    THubRig rig;
    TMidiPlayNoteList expected;
    parsePlayString(expected, QStringLiteral("L4C#E#R"), true);
    rig.hub.setExpectedNotes(expected, false);
    const TPitchClassSpelling spelling{{1, TNoteNameClass::nnCsh}, {5, TNoteNameClass::nnEsh}};
    QCOMPARE(rig.hub.expectedSpelling(), spelling);
    QCOMPARE(rig.piano.spellings, spelling);
    QCOMPARE(rig.guitar.spellings, spelling);
    QCOMPARE(rig.solfege.spellingCalls, 0);
    QVERIFY(rig.piano.treatAsSharp);
    QVERIFY(rig.guitar.treatAsSharp);
    // An instrument registered later gets the spelling at once.
    TTestInstrument piano2;
    rig.hub.setPianoWidget(&piano2);
    QCOMPARE(piano2.spellings, spelling);
    QVERIFY(piano2.treatAsSharp);
}

// A piano release, not only a press, stops playback that is already under way.
void TestMidiHub::stopPlaybackOnAnyInput()
{
    THubRig rig;
    rig.hub.stopPlaybackOnInput = true;
    rig.player.playString(QStringLiteral("L1CDEFGAB"));
    QVERIFY(rig.player.isPlaying());
    rig.play(TMidiHub::nsPiano, false);
    QVERIFY(!rig.player.isPlaying());
}

// setActive(false) closes the microphone, the keyboard and the output, but keeps what was wanted.
// setActive(true) then reopens everything, which is why the keyboard's start count is 2: once in
// the rig and once on reactivation.
void TestMidiHub::deactivationKeepsWantedStates()
{
    THubRig rig;
    TMidiHub &hub = rig.hub;
    TWaveInput *mic = hub.waveInput();
    QVERIFY(mic && mic->isOpened() && mic->isRecording());
    QVERIFY(rig.keyboard.isOpen() && rig.keyboard.isListening());
    QVERIFY(rig.player.output()->isOpen());
    hub.setActive(false);
    QVERIFY(!mic->isOpened());
    QVERIFY(!rig.keyboard.isOpen());
    QVERIFY(!rig.player.output()->isOpen());
    QVERIFY(hub.isMidiInputWantedOpen() && hub.isMidiInputListening());
    QVERIFY(hub.isWaveInputWantedOpen() && hub.isWaveInputListening());
    QVERIFY(hub.isMidiOutputWantedOpen());
    hub.setActive(true);
    QVERIFY(mic->isOpened() && mic->isRecording());
    QVERIFY(rig.keyboard.isOpen() && rig.keyboard.isListening());
    QCOMPARE(rig.keyboard.starts, 2);
    QVERIFY(rig.player.output()->isOpen());
    // Inputs that were not wanted stay closed.
    hub.setMidiInputListening(false);
    hub.setMidiInputOpen(false);
    hub.setActive(false);
    hub.setActive(true);
    QVERIFY(!rig.keyboard.isOpen());
    QCOMPARE(rig.keyboard.opens, 2);
}

// Listening is wanted before the open, so a successful open would start the input. The failing
// open records the device's error text and never starts it.
void TestMidiHub::failedOpenIsNotStarted()
{
    TMidiHub hub;
    TTestMidiInput keyboard;
    keyboard.openError = QStringLiteral("Input open: busy");
    hub.setMidiInput(&keyboard);
    hub.setMidiInputListening(true);
    hub.setMidiInputOpen(true);
    QCOMPARE(hub.midiInputOpenError(), QStringLiteral("Input open: busy"));
    QCOMPARE(keyboard.starts, 0);
    keyboard.openError.clear();
    keyboard.startError = QStringLiteral("Input start: gone");
    // The second open succeeds, clearing the open error, while the start error is kept separately.
    hub.setMidiInputOpen(true);
    QVERIFY(hub.midiInputOpenError().isEmpty());
    QCOMPARE(hub.midiInputStartError(), QStringLiteral("Input start: gone"));
    // Without a device nothing changes.
    hub.setMidiInput(nullptr);
    QVERIFY(!keyboard.isOpen());
    hub.setMidiInputOpen(false);
    QVERIFY(hub.isMidiInputWantedOpen());
    // A wave input whose open fails.
    TWaveInputNull broken(QStringLiteral("Broken"), false);
    broken.setSamples(QVector<float>(10), 0);
    hub.setWaveInput(&broken);
    hub.setWaveInputOpen(true);
    QCOMPARE(hub.waveInputOpenError(), QStringLiteral("Input open: Invalid sample rate 0"));
    hub.setWaveInputListening(true);
    QVERIFY(!broken.isRecording());
    hub.setWaveInput(nullptr);
}

// Unlike setActive(false), closeInputs clears both wanted-open and listening for the MIDI and wave
// inputs, and closes both devices.
void TestMidiHub::closeInputsForgetsWanted()
{
    THubRig rig;
    rig.hub.closeInputs();
    QVERIFY(!rig.hub.isMidiInputWantedOpen());
    QVERIFY(!rig.hub.isMidiInputListening());
    QVERIFY(!rig.hub.isWaveInputWantedOpen());
    QVERIFY(!rig.hub.isWaveInputListening());
    QVERIFY(!rig.keyboard.isOpen());
    QVERIFY(!rig.hub.waveInput()->isOpened());
    // The output is not an input.
    QVERIFY(rig.player.output()->isOpen());
}

// The replacement piano lives on the heap so that it can be deleted while the hub still holds it.
void TestMidiHub::instrumentReplacedAndDestroyed()
{
    THubRig rig;
    TNoteLog log(&rig.hub);
    auto *other = new TTestInstrument;
    rig.hub.setPianoWidget(other);
    // The old piano's events no longer count.
    emit rig.piano.events()->pianoEvent(TNoteNameClass::nnD, 5, 80);
    QVERIFY(log.lines.isEmpty());
    emit other->events()->pianoEvent(TNoteNameClass::nnD, 5, 80);
    QCOMPARE(log.lines, QStringList{"D5 on 0"});
    // The deleted piano is still registered. A later guitar note is still logged, while the piano
    // it would have been shown on is gone.
    delete other;
    // A note from elsewhere is not shown on a piano that has gone.
    rig.play(TMidiHub::nsGuitar);
    QCOMPARE(log.lines.size(), 2);
    // Clearing and re-registering the first piano reconnects its events. Its velocity-0 release
    // then reaches noteOff even though the D was pressed on the other piano.
    rig.hub.setPianoWidget(nullptr);
    rig.hub.setPianoWidget(&rig.piano);
    emit rig.piano.events()->pianoEvent(TNoteNameClass::nnD, 5, 0);
    QCOMPARE(log.lines.last(), QStringLiteral("D5 off 0"));
}

// Setting the volume to 75 emits exactly one level change carrying 75, and the getter reads back
// the same value.
void TestMidiHub::volumeRelayInPercent()
{
    THubRig rig;
    QSignalSpy levels(&rig.hub, &TMidiHub::waveInputVolumeLevelChanged);
    rig.hub.setWaveInputVolume(75);
    QCOMPARE(levels.size(), 1);
    QCOMPARE(levels.last().at(0).toFloat(), 75.0f);
    QCOMPARE(rig.hub.waveInputVolume(), 75.0f);
    // The input's stop is relayed (once its take has begun: the recorder has its start).
    QTRY_VERIFY(rig.hub.waveRecorder()->sampleRate() > 0);
    // The spy is created only after the wait, so it counts the single stop caused by switching
    // listening off.
    QSignalSpy stopped(&rig.hub, &TMidiHub::waveInputRecordingHasStopped);
    rig.hub.setWaveInputListening(false);
    QTRY_COMPARE(stopped.count(), 1);
    QVERIFY(!rig.hub.isWaveInputRunning());
}

namespace {
// Mono samples at 44100 Hz: a voice-like tone (eight harmonics) for the seconds given, then silence.
QVector<float> tone(double frequency, double seconds, double silence)
{
    // The buffer holds the tone and the silence, zero-filled. Only the first seconds times 44100
    // samples are written: tone(440, 1.5, 1.0) gives 110250 samples with 66150 of tone.
    QVector<float> out(int((seconds + silence) * 44100), 0.0f);
    for (int i = 0; i < int(seconds * 44100); ++i) {
        const double phase = 2.0 * M_PI * frequency * i / 44100.0;
        double v = 0.0;
        // Harmonic k has amplitude 0.3/k, from 0.3 down to 0.0375. Their sum is at most about 0.3
        // × 2.718 ≈ 0.815, inside the range from -1 to 1.
        for (int k = 1; k <= 8; ++k)
            v += 0.3 / k * std::sin(k * phase);
        out[i] = float(v);
    }
    return out;
}
} // namespace

// A bare hub with its own wave input, so only the sung note reaches the log.
void TestMidiHub::sungNoteReachesNoteOn()
{
    // A sung A above middle C (440 Hz) is heard, spelled and passed on as a microphone note.
    TMidiHub hub;
    TWaveInputNull singer(QStringLiteral("Singer"), false);
    singer.setSamples(tone(440.0, 1.5, 1.0), 44100);
    hub.setWaveInput(&singer);
    // An analyser exists as soon as a wave input is set, before any open.
    QVERIFY(hub.waveAnalyser());
    QSignalSpy levels(&hub, &TMidiHub::waveSoundDetected);
    QSignalSpy pitches(&hub, &TMidiHub::wavePitchDetected);
    TNoteLog log(&hub);
    hub.setWaveInputOpen(true);
    hub.setWaveInputListening(true);
    // Waits up to 10 s for the release, which the second of silence after the tone should bring.
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("A5 off 0")), 10000);
    QCOMPARE(log.lines.first(), QStringLiteral("A5 on 0"));
    QCOMPARE(hub.lastNoteOnSource, int(TMidiHub::nsMicrophone));
    QVERIFY(!levels.isEmpty());
    QVERIFY(!pitches.isEmpty());
    // The take was kept for replay.
    hub.setWaveInputListening(false);
    // After listening stops, the recorder gets its source. At least 44100 samples (one second) of
    // the 1.5 s tone must be kept.
    QTRY_VERIFY(hub.waveRecorder()->source() != nullptr);
    QVERIFY(hub.waveRecorder()->samples().size() >= 44100);
    hub.setWaveInput(nullptr);
}

void TestMidiHub::clapsThroughTheAnalyser()
{
    // Three sharp clicks half a second apart in clap mode: middle C at each clap's time, no release.
    TMidiHub hub;
    TWaveInputNull clapper(QStringLiteral("Clapper"), false);
    // The buffer is 2.5 s long. The claps start at 0.5, 1.0 and 1.5 s, that is at samples 22050,
    // 44100 and 66150.
    QVector<float> samples(int(2.5 * 44100), 0.0f);
    quint32 noise = 12345;
    for (int clap = 0; clap < 3; ++clap) {
        const int start = int((0.5 + 0.5 * clap) * 44100);
        for (int i = 0; i < 1500; ++i) {
            // A linear congruential step that wraps modulo 2^32. The fixed seed gives the same
            // clicks on every run.
            noise = noise * 1664525u + 1013904223u;
            // The top 23 bits give 0 to 2^23-1. Shifting by 2^22 and dividing by 2^22 maps them
            // into the range from -1 up to just below 1.
            const float white = float(int(noise >> 9) - (1 << 22)) / float(1 << 22);
            // Each click lasts 1500 samples, about 34 ms. It decays from 0.9 by e^(-i/300), which
            // is about e^-5 ≈ 0.0067 of its start by the end.
            samples[start + i] = 0.9f * white * std::exp(-i / 300.0f);
        }
    }
    clapper.setSamples(samples, 44100);
    hub.setWaveInput(&clapper);
    hub.setClapMode(true);
    QVERIFY(hub.isClapMode());
    TNoteLog log(&hub);
    hub.setWaveInputOpen(true);
    hub.setWaveInputListening(true);
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 3, 10000);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(log.lines.at(i).startsWith(QStringLiteral("C5 on ")), qPrintable(log.lines.at(i)));
        // The time follows the six characters of "C5 on ". It must lie within 60 ms of 500, 1000
        // and 1500 ms.
        const int ms = log.lines.at(i).mid(6).toInt();
        QVERIFY2(qAbs(ms - (500 + 500 * i)) < 60, qPrintable(log.lines.at(i)));
    }
    hub.setClapMode(false);
    QVERIFY(!hub.isClapMode());
    hub.setWaveInput(nullptr);
}

// A bare hub whose analyser is checked directly as the range, the expected notes and the input
// change.
void TestMidiHub::analyserFollowsQuestion()
{
    TMidiHub hub;
    TWaveInputNull input(QStringLiteral("Input"), false);
    hub.setWaveInput(&input);
    TWaveAnalyser *analyser = hub.waveAnalyser();
    QVERIFY(analyser);
    // The student's range narrows the detector, and the full range comes back.
    hub.setPitchRange(TPitchRange(TPitch(TNoteNameClass::nnC, 4), TPitch(TNoteNameClass::nnC, 6)));
    // With C5 as key 60, C4 to C6 becomes keys 48 to 72, and C3 to C7 becomes 36 to 84.
    QCOMPARE(analyser->detector().lowNote(), 48);
    QCOMPARE(analyser->detector().highNote(), 72);
    hub.setPitchRange(TPitchRange(TPitch(TNoteNameClass::nnC, 3), TPitch(TNoteNameClass::nnC, 7)));
    QCOMPARE(analyser->detector().lowNote(), 36);
    QCOMPARE(analyser->detector().highNote(), 84);
    // The selected expected note, with its length at the question's tempo.
    TMidiPlayNoteList expected;
    // "L4CL2E" gives C then E, which the tracker sees as keys 60 and 64. An index past the list
    // leaves it expecting 0.
    parsePlayString(expected, QStringLiteral("L4CL2E"), true);
    hub.setTempo(120);
    hub.setExpectedNotes(expected, true);
    QCOMPARE(analyser->tracker().expectedNote(), 60);
    hub.setExpectedNoteIndex(1);
    QCOMPARE(analyser->tracker().expectedNote(), 64);
    hub.setExpectedNoteIndex(9);
    QCOMPARE(analyser->tracker().expectedNote(), 0);
    // The same analyser follows the next input.
    TWaveInputNull other(QStringLiteral("Other"), false);
    // Switching to another input keeps the same analyser object.
    hub.setWaveInput(&other);
    QCOMPARE(hub.waveAnalyser(), analyser);
    hub.setWaveInput(nullptr);
}

VELNOR_TEST_CLASS(TestMidiHub);
#include "tst_midihub.moc"
