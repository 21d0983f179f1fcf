/*
 * Exercises the audio front end on null wave and MIDI outputs, and the link from a notation score
 * to the shared MIDI player. Every test reaches the single TAudioSystem instance, so playback
 * state would carry from one test to the next without the cleanup slot. Calls report through a
 * returned string, empty on success and a message otherwise, and the tests also watch the playing
 * flags and the stop signals through spies.
 */
#include "notation/notationduration.h"
#include "notation/notationscore.h"
#include "sound/front/audiosystem.h"
#include "sound/mediasource.h"
#include "sound/midiplay.h"
#include "sound/mididevices/mididevice.h"
#include "sound/wave/pcmsource.h"
#include "support/testmain.h"
#include "soundtestsources.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

// The null-device sound front and the notation playback entry that the play controls stand on.
class TestSoundFront : public QObject
{
    Q_OBJECT
private slots:
    // Set before any test reaches TAudioSystem::instance(), so the wave side is built on the null
    // system named here rather than on a real device.
    void initTestCase() { qputenv("VELNOR_WAVE_SYSTEM", "null"); }
    // Runs after every test so that sound left playing cannot change the playing flags or stop
    // signals the next test checks.
    void cleanup() { TAudioSystem::instance()->stopAll(); }
    void emptyAndUnknownData();
    void stopAllReportsBothOutputs();
    void mediaSourceOpenCodes();
    void scorePlaysOnPlayer();
    void durationGlyphSize();
};

void TestSoundFront::emptyAndUnknownData()
{
    TAudioSystem *audio = TAudioSystem::instance();
    // Empty data is refused before any format check, while the unknown non-empty data below is
    // reported with its leading bytes written out in hex.
    QCOMPARE(audio->playSoundData(QByteArray(), nullptr, 0, 1.0f), QStringLiteral("Sound data is empty."));
    QCOMPARE(audio->playSoundData(QByteArray("\x01\x02\xff"), nullptr, 0, 1.0f),
             QStringLiteral("Unknown sound data starting with 0102ff."));
    QVERIFY(!audio->isWavePlaying());
    QVERIFY(!audio->midiPlay()->isPlaying());
    int duration = -1;
    // The one-note file yields an empty error string and fills the duration out-parameter with
    // 500, which shows it was parsed and started on the MIDI side.
    QCOMPARE(audio->playSoundData(oneNoteMidiFile(), &duration, 0, 1.0f), QString());
    QCOMPARE(duration, 500);
    QVERIFY(audio->midiPlay()->isPlaying());
    // A damaged file is refused with the reader's words and plays nothing.
    audio->stopAll();
    // The 8 bytes are the header tag and its length field with no header body after them, so the
    // MIDI reader fails and its message is passed through unchanged.
    QCOMPARE(audio->playSoundData(QByteArray("MThd\0\0\0\6", 8), nullptr, 0, 1.0f),
             QStringLiteral("Invalid MIDI header chunk - not MThd, or at least 6 bytes."));
    QVERIFY(!audio->midiPlay()->isPlaying());
}

void TestSoundFront::stopAllReportsBothOutputs()
{
    TAudioSystem *audio = TAudioSystem::instance();
    // 5 * 44100 silent samples at 44100 Hz on one channel last five seconds, so the wave output is
    // still playing when stopAll runs.
    TRawSource pcm(QVector<float>(5 * 44100, 0.0f), 44100, 1);
    QCOMPARE(audio->playSource(&pcm, false, 1.0f), QString());
    // The spies are attached after the wave source started, so they see only what stopAll emits:
    // both outputs report once with true, although only the wave output was playing.
    QSignalSpy midi(audio->midiPlay(), &TMidiPlay::MidiPlayStopped);
    QSignalSpy wave(audio, &TAudioSystem::wavePlayStopped);
    audio->stopAll();
    QCOMPARE(midi.count(), 1);
    QCOMPARE(midi.at(0).at(0).toBool(), true);
    QCOMPARE(wave.count(), 1);
    QCOMPARE(wave.at(0).at(0).toBool(), true);
    // The end of playback reports false, from the player's timer thread.
    TMidiPlay *player = audio->midiPlay();
    // The player is pointed at the MIDI output named "Null output" and opened there, so the short
    // string can play to its natural end.
    player->setOutputIndex(TMidiSystem::instance()->outputNames().indexOf(QStringLiteral("Null output")));
    QCOMPARE(player->setOutputOpen(true), QString());
    QList<bool> ends;
    QObject receiver;
    connect(player, &TMidiPlay::MidiPlayStopped, &receiver, [&](bool aborted) { ends << aborted; });
    player->playString(QStringLiteral("L32C"));
    // The stop signal crosses from the timer thread to the receiver's thread as a queued call, so
    // QTRY keeps the event loop running until it arrives or 10 seconds pass.
    QTRY_COMPARE_WITH_TIMEOUT(ends, QList<bool>() << false, 10000);
}

void TestSoundFront::mediaSourceOpenCodes()
{
    TAudioSystem *audio = TAudioSystem::instance();
    QCOMPARE(audio->playSource(nullptr, false, 1.0f), QStringLiteral("No media to play."));
    // PCM audio plays on the wave output.
    TRawSource pcm(QVector<float>(5 * 44100, 0.0f), 44100, 1);
    QCOMPARE(audio->playSource(&pcm, false, 1.0f), QString());
    QVERIFY(audio->isWavePlaying());
    audio->stopWavePlayback();
    // A source that is neither PCM nor MIDI is opened and rewound but plays nowhere.
    TTestPcmSource other(5000);
    QCOMPARE(audio->playSource(&other, false, 1.0f), QString());
    QCOMPARE(other.opens, 1);
    QVERIFY(!audio->isWavePlaying());
    QByteArray bytes = oneNoteMidiFile();
    QBuffer buffer(&bytes);
    TMidiSource midi(&buffer);
    QCOMPARE(audio->playSource(&midi, false, 1.0f), QString());
    QVERIFY(audio->midiPlay()->isPlaying());
    // Once played, the MIDI source reports the same 500 ms that the raw file data gave in the
    // previous test.
    QCOMPARE(midi.durationMSecs(), 500);
    // A device that cannot be opened is the source's error.
    TMidiSource closed(nullptr);
    QCOMPARE(audio->playSource(&closed, false, 1.0f), QStringLiteral("Unable to open midi source for reading."));
}

void TestSoundFront::scorePlaysOnPlayer()
{
    TNotationScore score;
    QVERIFY(!score.playAll());
    // With no part playAll returns false; once a part holds a play string it starts the shared
    // player.
    score.addPart()->addPlayString(QStringLiteral("L4O5CDEF"), &score, 0, sdEither, true);
    QVERIFY(score.playAll());
    TMidiPlay *player = TAudioSystem::instance()->midiPlay();
    QVERIFY(player->isPlaying());
    // Emitting the callback directly drives the score without waiting for playback; 512 maps to
    // 4800 here and 1024 to 9600 below, the same ratio of 9.375 each time.
    emit player->NotationCallback(512);
    QCOMPARE(score.playPosition(), 4800);
    // Only the score that plays now receives the positions; the one before is told its playback
    // stopped (-1).
    TNotationScore other;
    other.addPart()->addPlayString(QStringLiteral("L2O5C"), &other, 0, sdEither, true);
    QVERIFY(other.playAll());
    emit player->NotationCallback(1024);
    QCOMPARE(score.playPosition(), -1);
    QCOMPARE(other.playPosition(), 9600);
}

void TestSoundFront::durationGlyphSize()
{
    QWidget parent;
    TNotationDuration glyph(&parent, 0, 0, 60, 4, false);
    const QSize plain = glyph.size();
    glyph.setDuration(4, 1, false);
    QVERIFY(glyph.width() > plain.width());
    // Equal minimum and maximum sizes show the glyph keeps a fixed size instead of taking one from
    // a layout.
    QCOMPARE(glyph.minimumSize(), glyph.maximumSize());
    glyph.setColor(Qt::white);
    QCOMPARE(glyph.color(), QColor(Qt::white));
    TNotationDuration big(&parent, 0, 0, 100, 4, false);
    QVERIFY(big.height() > glyph.height());
}

VELNOR_TEST_CLASS(TestSoundFront);
#include "tst_soundfront.moc"
