// Whole sounds through the sound front: what the first bytes make of the data, where each kind plays,
// what comes back when it cannot, and library media through the content fetcher.
#include "fronttestutil.h"
#include "records/library/contentfile.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "sound/midiplay.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesource.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace fronttest;

namespace {
// Notation bytes become one of these while the score view's factory is stood in for.
class TTestNotationSource : public TMidiSource
{
    Q_OBJECT
public:
    using TMidiSource::TMidiSource;
};

// Writes the samples as a mono 16-bit wave into a byte array, through a QBuffer that writes
// straight into it, so tests can hand whole sound files to the front without touching disk.
QByteArray waveBytes(const QVector<float> &samples, unsigned rate = 44100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWaveSource::writeMono16(samples, &buffer, rate);
    return bytes;
}

// The sample rate is fixed at 44100 whatever rate waveBytes is given. At 441 Hz one period is
// exactly 100 frames, and 22050 frames last 500 ms. The amplitude of 0.5 stays clear of 16-bit
// clipping.
QVector<float> sine(double frequency, int frames)
{
    QVector<float> out(frames);
    for (int i = 0; i < frames; ++i)
        out[i] = float(0.5 * std::sin(2.0 * M_PI * frequency * i / 44100.0));
    return out;
}

// Format 0, 240 ticks per quarter: middle C for one quarter note.
QByteArray oneNoteMidiFile()
{
    // The explicit length matters: the bytes hold zeros, and without a size the constructor would
    // stop at the first one.
    return QByteArray("MThd\0\0\0\6\0\0\0\1\0\xF0"
                      "MTrk\0\0\0\x0D"
                      "\0\x90\x3C\x64"
                      "\x81\x70\x80\x3C\0"
                      "\0\xFF\x2F\0",
                      14 + 8 + 13);
}
} // namespace

// Each test runs against the single TAudioSystem instance. init opens the recording MIDI output,
// and cleanup stops every playback, so one test's sound does not run into the next.
class TestAudioMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sniffing_data();
    void sniffing();
    void unknownWithoutNotationFactory();
    void emptyDataTouchesNoDevice();
    void waveEndsNaturally();
    void midiPlaysOnThePlayer();
    void damagedMidiFailsInOpen();
    void secondaryOutput();
    void currentMediaDirectAndNot();
    void replacedMediaStopsWavePlayback();
    void contentMediaThroughTheFetcher();
    void importFillsTheExtract();
    void losslessConvertedOnThePool();

private:
    // Created in init and reset in cleanup, so its scope spans exactly one test function.
    std::unique_ptr<velnor::test::SettingsScope> m_settings;
};

void TestAudioMedia::initTestCase()
{
    // Must run before any registry is first used, which is why it comes first in the first slot.
    useLocalDevices();
    // With this factory, notation bytes become TTestNotationSource, which the sniffing rows name.
    // unknownWithoutNotationFactory removes it and calls initTestCase again to put it back.
    front()->setNotationSourceFactory(
        [](QIODevice *device, QObject *parent) { return new TTestNotationSource(device, parent); });
}

void TestAudioMedia::init()
{
    m_settings = std::make_unique<velnor::test::SettingsScope>();
    TProgramSettings *s = TProgramSettings::instance();
    s->currentWaveOutputDevice = QStringLiteral("Null Output");
    s->midiOutputDevice = QStringLiteral("Recording output");
    // Every test starts with "Recording output" open, so recordedNotes can read what the MIDI
    // player sent; the test fails here if it does not open.
    QVERIFY(front()->openMidiOutput(nullptr));
}

void TestAudioMedia::cleanup()
{
    // Runs before the settings scope ends, so no playback outlives the test that started it.
    front()->stopAll();
    m_settings.reset();
}

void TestAudioMedia::sniffing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("made");

    // %1 is filled with the hex of at most the first 20 bytes, which is all the sniffer looks at.
    const QByteArray unknown("Unknown sound data starting with %1.");
    QTest::newRow("wave") << waveBytes(QVector<float>(100)) << "TWaveSource";
    QTest::newRow("MIDI file") << oneNoteMidiFile() << "TMidiSource";
    // Only the header's first eight bytes: sniffing still picks MIDI, and the failure comes later
    // in open (see damagedMidiFailsInOpen).
    QTest::newRow("MIDI header, damaged rest") << QByteArray("MThd\0\0\0\6", 8) << "TMidiSource";
    QTest::newRow("own notation file") << QByteArray("VNML\0\0\0\x10xyz", 11) << "TTestNotationSource";
    QTest::newRow("compressed MusicXML") << QByteArray("PK\x03\x04\x14\0\0\0", 8) << "TTestNotationSource";
    QTest::newRow("MusicXML") << QByteArray("<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"/>")
                              << "TTestNotationSource";
    QTest::newRow("notation XML") << QByteArray("<?xml version=\"1.0\"?><notation/>") << "TTestNotationSource";
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><notation/>") << "TTestNotationSource";
    // 32 UTF-16 units make 64 bytes; the literal's terminating null is left out.
    QTest::newRow("UTF-16 with byte-order mark")
        << (QByteArray("\xFF\xFE", 2) + QByteArray::fromRawData(
                                            reinterpret_cast<const char *>(u"<?xml version=\"1.0\"?><notation/>"), 64))
        << "TTestNotationSource";
    // The 24 spaces push the declaration past the 20 bytes the sniffer sees, so only spaces reach
    // it and the hex shows 20 spaces.
    const QByteArray late = QByteArray(24, ' ') + "<?xml version=\"1.0\"?><notation/>";
    QTest::newRow("declaration after 20 bytes") << late << QString(unknown).arg(QString(late.left(20).toHex()));
    const QByteArray otherRoot("<?xml version=\"1.0\"?><score-timewise/>");
    QTest::newRow("other root") << otherRoot << QString(unknown).arg(QString(otherRoot.left(20).toHex()));
    const QByteArray text("hello, this is not a sound at all");
    QTest::newRow("text") << text << QString(unknown).arg(QString(text.left(20).toHex()));
    // Fewer than 20 bytes: the message shows the hex of all three.
    QTest::newRow("short") << QByteArray("\x01\x02\xff") << QString(unknown).arg("0102ff");
}

void TestAudioMedia::sniffing()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, made);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    TTaskResult result;
    std::unique_ptr<TMediaSource> source(front()->createMediaSource(result, &buffer, nullptr));
    if (made.startsWith(QLatin1String("Unknown"))) {
        QVERIFY(!source);
        QCOMPARE(result.message, made);
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
    } else {
        QVERIFY2(source, qPrintable(result.fullText()));
        // The made column is either the expected class name or the expected error text; the
        // Unknown prefix chooses which branch checks it.
        QCOMPARE(QString::fromLatin1(source->metaObject()->className()), made);
        QVERIFY(result.isOk());
        QCOMPARE(source->device(), &buffer);
    }
    // The device is left where it was.
    QCOMPARE(buffer.pos(), 0);
}

void TestAudioMedia::unknownWithoutNotationFactory()
{
    // Until the score view registers its factory, notation is unknown data.
    front()->setNotationSourceFactory(nullptr);
    // With no factory, the eight bytes fall through to the unknown case; all of them appear in hex
    // because there are fewer than 20.
    QCOMPARE(front()->playSoundData(QByteArray("VNML\0\0\0\x10", 8), nullptr, false, 1.0f),
             QStringLiteral("Unknown sound data starting with 564e4d4c00000010."));
    // Reinstalls the test factory so later tests see notation again.
    initTestCase();
}

void TestAudioMedia::emptyDataTouchesNoDevice()
{
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    TTaskResult result;
    // The output is opened first so the test can show that empty data leaves it open and emits no
    // stop.
    QVERIFY(front()->openWaveOutput(result));
    QCOMPARE(front()->playSoundData(QByteArray(), nullptr, false, 1.0f), QStringLiteral("Sound data is empty."));
    QVERIFY(front()->currentWaveOutput());
    QCOMPARE(stopped.size(), 0);
}

void TestAudioMedia::waveEndsNaturally()
{
    TWaveOutputNull *output = waves()->nullOutput(waves()->outputDeviceNames().indexOf("Null Output"));
    // Capture is turned on and cleared so only this test's frames are compared.
    output->setCapture(true);
    output->clearCapture();
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    int duration = 0;
    const QVector<float> tone = sine(441.0, 22050);
    QCOMPARE(front()->playSoundData(waveBytes(tone), &duration, false, 1.0f), QString());
    // 22050 frames at 44100 Hz is 500 ms.
    QCOMPARE(duration, 500);
    // QTRY polls while the event loop runs, because the end arrives later than the play call.
    QTRY_COMPARE(stopped.size(), 1);
    // The end of the data is the natural end, not an error.
    QCOMPARE(stopped.first().first().toBool(), false);
    QVERIFY(output->lastPlayError().isEmpty());
    // Every frame reached the device (16-bit quantisation aside).
    const QVector<float> played = output->captured();
    const unsigned channels = output->capturedChannels();
    // Captured samples are interleaved per device channel, so mono frame i is read at i *
    // channels.
    QVERIFY(played.size() >= tone.size() * int(channels));
    // Every 97th frame gives 228 checks. The 1e-3 tolerance is far above one 16-bit step, about
    // 3e-5.
    for (int i = 0; i < tone.size(); i += 97)
        QVERIFY(std::fabs(played.at(i * int(channels)) - tone.at(i)) < 1e-3f);
    output->setCapture(false);
}

void TestAudioMedia::midiPlaysOnThePlayer()
{
    int duration = 0;
    QCOMPARE(front()->playSoundData(oneNoteMidiFile(), &duration, false, 1.0f), QString());
    // One quarter note at the standard MIDI default tempo, 500000 µs per quarter, is 500 ms.
    QCOMPARE(duration, 500);
    QVERIFY(front()->midiPlay()->isPlaying());
    QVERIFY(!front()->isWavePlaying());
    // The note-on reaches the recording output only as the player runs, hence the polling.
    QTRY_VERIFY(recordedNotes().contains(QStringLiteral("on 60")));
    QVERIFY(qobject_cast<TMidiSource *>(front()->currentMediaSource()));
}

void TestAudioMedia::damagedMidiFailsInOpen()
{
    // The header is sniffed as MIDI; opening it fails, and that error is what playSoundData
    // returns.
    QCOMPARE(front()->playSoundData(QByteArray("MThd\0\0\0\6", 8), nullptr, false, 1.0f),
             QStringLiteral("Invalid MIDI header chunk - not MThd, or at least 6 bytes."));
    QVERIFY(!front()->midiPlay()->isPlaying());
}

void TestAudioMedia::secondaryOutput()
{
    const QByteArray tone = waveBytes(sine(441.0, 4410));
    // A secondary play needs prepareSecondaryOutput first; until then it fails with this text.
    QCOMPARE(front()->playSoundData(tone, nullptr, true, 1.0f), QStringLiteral("Secondary has not been prepared."));
    QCOMPARE(front()->prepareSecondaryOutput(), QString());
    QCOMPARE(front()->playSoundData(tone, nullptr, true, 0.5f), QString());
    // The gain given to playSoundData ends up on the secondary output.
    QCOMPARE(front()->currentWaveOutput()->secondary()->gain(), 0.5f);
}

void TestAudioMedia::currentMediaDirectAndNot()
{
    // Clears the wave output, so the first direct play finds none.
    front()->stopWavePlayback();
    TTaskResult result;
    QVERIFY(front()->setMediaData(result, waveBytes(sine(441.0, 4410))));
    auto *pcm = qobject_cast<TPcmSource *>(front()->currentMediaSource());
    QVERIFY(pcm);
    // Direct without an output: nothing to play on, nothing wrong.
    QCOMPARE(front()->playCurrentMedia(true, 1.0f), QString());
    QVERIFY(!front()->currentWaveOutput());
    // Not direct: the extract option, then the usual opening and rewinding.
    TProgramSettings::instance()->waveExtractAdjustStartZero = true;
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    QCOMPARE(front()->playCurrentMedia(false, 1.0f), QString());
    QVERIFY(pcm->adjustStartToZero());
    QTRY_COMPARE(stopped.size(), 1);
    // Direct with an output: from where the source stands.
    QCOMPARE(front()->playCurrentMedia(true, 1.0f), QString());
    // No current media at all.
    QVERIFY(!front()->setMediaData(result, QByteArray("nothing")));
    QCOMPARE(front()->playCurrentMedia(false, 1.0f), QString());
}

void TestAudioMedia::replacedMediaStopsWavePlayback()
{
    TWaveOutputNull *output = waves()->nullOutput(waves()->outputDeviceNames().indexOf("Null Output"));
    // Pacing keeps the five-second wave playing in real time, so it is still running when the MIDI
    // file replaces it.
    output->setPaced(true);
    QCOMPARE(front()->playSoundData(waveBytes(QVector<float>(44100 * 5, 0.1f)), nullptr, false, 1.0f), QString());
    QVERIFY(front()->isWavePlaying());
    QPointer<TMediaSource> first = front()->currentMediaSource();
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    QCOMPARE(front()->playSoundData(oneNoteMidiFile(), nullptr, false, 1.0f), QString());
    // The stop is emitted once, inside the second playSoundData call, with true for an interrupted
    // playback.
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.first().first().toBool(), true);
    QVERIFY(!front()->isWavePlaying());
    // The QPointer turns null when the wave source is deleted as it is replaced.
    QVERIFY(!first);
    // Restored so later tests run unpaced again.
    output->setPaced(false);
}

void TestAudioMedia::contentMediaThroughTheFetcher()
{
    auto sink = std::make_shared<TMessageSink>();
    TAudioSystem::setUi(sink);
    // Without a fetcher the extract's file comes from the content library: none here.
    TContentExtract extract;
    QCOMPARE(front()->playContentMedia(&extract, nullptr, 1.0f), QStringLiteral("Extract with no file."));
    // A fetch that fails still opens one task, "Fetching media", with a 100 ms show delay.
    QCOMPARE(sink->tasks.size(), 1);
    QCOMPARE(sink->tasks.first().first, QStringLiteral("Fetching media"));
    QCOMPARE(sink->tasks.first().second, 100);
    // The fetched bytes play, cut to the extract's positions and beats.
    QByteArray bytes = waveBytes(sine(441.0, 44100));
    // The fetcher holds bytes by reference; it is removed at the end while bytes still exists.
    front()->setContentFetcher([&](TContentExtract *, QWidget *, QByteArray &out) {
        out = bytes;
        return QString();
    });
    // These four values are copied onto the current media source by fetchContentMedia.
    extract.START_POS = 250;
    extract.END_POS = 750;
    extract.START_BEAT = 2;
    extract.END_AFTER_BEAT = 5;
    QCOMPARE(front()->fetchContentMedia(&extract, nullptr), QString());
    TMediaSource *source = front()->currentMediaSource();
    QCOMPARE(source->startPosition(), 250);
    QCOMPARE(source->endPosition(), 750);
    QCOMPARE(source->startBeat(), 2);
    QCOMPARE(source->endAfterBeat(), 5);
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    QCOMPARE(front()->playContentMedia(&extract, nullptr, 1.0f), QString());
    // Starting stops the output first (reported as a stop); then the sound plays to its end.
    QTRY_VERIFY(!stopped.isEmpty() && !stopped.last().first().toBool());
    // A fetcher's failure is the answer.
    front()->setContentFetcher([](TContentExtract *, QWidget *, QByteArray &) {
        return QStringLiteral("File not found on the media server.");
    });
    QCOMPARE(front()->playContentMedia(&extract, nullptr, 1.0f), QStringLiteral("File not found on the media server."));
    front()->setContentFetcher(nullptr);
    TAudioSystem::setUi(nullptr);
}

void TestAudioMedia::importFillsTheExtract()
{
    // A MIDI file read for import gives the extract its length, key, tempo and meter; nothing is
    // written without an output.
    TContentExtract extract;
    QByteArray bytes = oneNoteMidiFile();
    QBuffer input(&bytes);
    TTaskResult result;
    QVERIFY(front()->convertMedia(this, result, &extract, &input, nullptr, nullptr, false));
    // The one quarter note gives 500 ms.
    QCOMPARE(extract.END_POS, 500);
    QCOMPARE(extract.START_KEY_SIG, 0);
    QVERIFY(extract.modified);
    // Asked to skip the extract's data: untouched.
    TContentExtract untouched;
    // Rewound, because the first conversion read the buffer.
    input.seek(0);
    // The last argument true asks the conversion to leave the extract alone.
    QVERIFY(front()->convertMedia(this, result, &untouched, &input, nullptr, nullptr, true));
    QCOMPARE(untouched.END_POS, 0);
    // Data no source takes.
    QByteArray junk("no media here at all");
    QBuffer junkInput(&junk);
    QVERIFY(!front()->convertMedia(this, result, &extract, &junkInput, nullptr, nullptr, false));
    QVERIFY(result.message.startsWith(QStringLiteral("Unknown sound data starting with ")));
    // Its sources are deleted afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(findChildren<TMediaSource *>().isEmpty());
}

void TestAudioMedia::losslessConvertedOnThePool()
{
    auto sink = std::make_shared<TMessageSink>();
    TAudioSystem::setUi(sink);
    TContentExtract extract;
    QByteArray bytes = waveBytes(sine(441.0, 3 * 44100));
    QBuffer input(&bytes);
    QByteArray encoded;
    QBuffer output(&encoded);
    QVERIFY(output.open(QIODevice::WriteOnly));
    TTaskResult result;
    QVERIFY2(front()->convertMedia(this, result, &extract, &input, &output, nullptr, false), qPrintable(result.fullText()));
    // 3 * 44100 frames at 44100 Hz is 3000 ms.
    QCOMPARE(extract.END_POS, 3000);
    // An Ogg stream carrying an Opus header.
    QVERIFY(encoded.startsWith("OggS"));
    QVERIFY(encoded.contains("OpusHead"));
    QCOMPARE(sink->tasks.size(), 1);
    QCOMPARE(sink->tasks.first().first, QStringLiteral("Converting media"));
    // Conversion opens its task with a 0 ms show delay, where fetching used 100.
    QCOMPARE(sink->tasks.first().second, 0);
    QVERIFY(!sink->progress.isEmpty());
    // The task's progress is recorded in percent and ends at 100.
    QCOMPARE(sink->progress.last(), 100);
    // The Opus bytes decode back to the tone's length.
    QBuffer back(&encoded);
    std::unique_ptr<TPcmSource> decoded(TPcmSource::create(&back, nullptr, false));
    QVERIFY(decoded);
    QVERIFY(decoded->open(result));
    // Decoded length is allowed a 1 ms difference from the tone's 3000 ms.
    QVERIFY(qAbs(decoded->durationMSecs() - 3000) <= 1);
    TAudioSystem::setUi(nullptr);
}

VELNOR_TEST_CLASS(TestAudioMedia);
#include "tst_audiomedia.moc"
