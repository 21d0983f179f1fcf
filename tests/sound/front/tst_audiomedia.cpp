// Whole sounds through the sound front: what the first bytes make of the data, where each kind plays,
// what comes back when it cannot, and library media through the content fetcher.
#include "fronttestutil.h"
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

QByteArray waveBytes(const QVector<float> &samples, unsigned rate = 44100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWaveSource::writeMono16(samples, &buffer, rate);
    return bytes;
}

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
    return QByteArray("MThd\0\0\0\6\0\0\0\1\0\xF0"
                      "MTrk\0\0\0\x0D"
                      "\0\x90\x3C\x64"
                      "\x81\x70\x80\x3C\0"
                      "\0\xFF\x2F\0",
                      14 + 8 + 13);
}
} // namespace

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

private:
    std::unique_ptr<velnor::test::SettingsScope> m_settings;
};

void TestAudioMedia::initTestCase()
{
    useLocalDevices();
    front()->setNotationSourceFactory(
        [](QIODevice *device, QObject *parent) { return new TTestNotationSource(device, parent); });
}

void TestAudioMedia::init()
{
    m_settings = std::make_unique<velnor::test::SettingsScope>();
    TProgramSettings *s = TProgramSettings::instance();
    s->currentWaveOutputDevice = QStringLiteral("Null Output");
    s->midiOutputDevice = QStringLiteral("Recording output");
    QVERIFY(front()->openMidiOutput(nullptr));
}

void TestAudioMedia::cleanup()
{
    front()->stopAll();
    m_settings.reset();
}

void TestAudioMedia::sniffing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("made");

    const QByteArray unknown("Unknown sound data starting with %1.");
    QTest::newRow("wave") << waveBytes(QVector<float>(100)) << "TWaveSource";
    QTest::newRow("MIDI file") << oneNoteMidiFile() << "TMidiSource";
    QTest::newRow("MIDI header, damaged rest") << QByteArray("MThd\0\0\0\6", 8) << "TMidiSource";
    QTest::newRow("own notation file") << QByteArray("VNML\0\0\0\x10xyz", 11) << "TTestNotationSource";
    QTest::newRow("compressed MusicXML") << QByteArray("PK\x03\x04\x14\0\0\0", 8) << "TTestNotationSource";
    QTest::newRow("MusicXML") << QByteArray("<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"/>")
                              << "TTestNotationSource";
    QTest::newRow("notation XML") << QByteArray("<?xml version=\"1.0\"?><notation/>") << "TTestNotationSource";
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><notation/>") << "TTestNotationSource";
    QTest::newRow("UTF-16 with byte-order mark")
        << (QByteArray("\xFF\xFE", 2) + QByteArray::fromRawData(
                                            reinterpret_cast<const char *>(u"<?xml version=\"1.0\"?><notation/>"), 64))
        << "TTestNotationSource";
    const QByteArray late = QByteArray(24, ' ') + "<?xml version=\"1.0\"?><notation/>";
    QTest::newRow("declaration after 20 bytes") << late << QString(unknown).arg(QString(late.left(20).toHex()));
    const QByteArray otherRoot("<?xml version=\"1.0\"?><score-timewise/>");
    QTest::newRow("other root") << otherRoot << QString(unknown).arg(QString(otherRoot.left(20).toHex()));
    const QByteArray text("hello, this is not a sound at all");
    QTest::newRow("text") << text << QString(unknown).arg(QString(text.left(20).toHex()));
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
    QCOMPARE(front()->playSoundData(QByteArray("VNML\0\0\0\x10", 8), nullptr, false, 1.0f),
             QStringLiteral("Unknown sound data starting with 564e4d4c00000010."));
    initTestCase();
}

void TestAudioMedia::emptyDataTouchesNoDevice()
{
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    TTaskResult result;
    QVERIFY(front()->openWaveOutput(result));
    QCOMPARE(front()->playSoundData(QByteArray(), nullptr, false, 1.0f), QStringLiteral("Sound data is empty."));
    QVERIFY(front()->currentWaveOutput());
    QCOMPARE(stopped.size(), 0);
}

void TestAudioMedia::waveEndsNaturally()
{
    TWaveOutputNull *output = waves()->nullOutput(waves()->outputDeviceNames().indexOf("Null Output"));
    output->setCapture(true);
    output->clearCapture();
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    int duration = 0;
    const QVector<float> tone = sine(441.0, 22050);
    QCOMPARE(front()->playSoundData(waveBytes(tone), &duration, false, 1.0f), QString());
    QCOMPARE(duration, 500);
    QTRY_COMPARE(stopped.size(), 1);
    // The end of the data is the natural end, not an error.
    QCOMPARE(stopped.first().first().toBool(), false);
    QVERIFY(output->lastPlayError().isEmpty());
    // Every frame reached the device (16-bit quantisation aside).
    const QVector<float> played = output->captured();
    const unsigned channels = output->capturedChannels();
    QVERIFY(played.size() >= tone.size() * int(channels));
    for (int i = 0; i < tone.size(); i += 97)
        QVERIFY(std::fabs(played.at(i * int(channels)) - tone.at(i)) < 1e-3f);
    output->setCapture(false);
}

void TestAudioMedia::midiPlaysOnThePlayer()
{
    int duration = 0;
    QCOMPARE(front()->playSoundData(oneNoteMidiFile(), &duration, false, 1.0f), QString());
    QCOMPARE(duration, 500);
    QVERIFY(front()->midiPlay()->isPlaying());
    QVERIFY(!front()->isWavePlaying());
    QTRY_VERIFY(recordedNotes().contains(QStringLiteral("on 60")));
    QVERIFY(qobject_cast<TMidiSource *>(front()->currentMediaSource()));
}

void TestAudioMedia::damagedMidiFailsInOpen()
{
    QCOMPARE(front()->playSoundData(QByteArray("MThd\0\0\0\6", 8), nullptr, false, 1.0f),
             QStringLiteral("Invalid MIDI header chunk - not MThd, or at least 6 bytes."));
    QVERIFY(!front()->midiPlay()->isPlaying());
}

void TestAudioMedia::secondaryOutput()
{
    const QByteArray tone = waveBytes(sine(441.0, 4410));
    QCOMPARE(front()->playSoundData(tone, nullptr, true, 1.0f), QStringLiteral("Secondary has not been prepared."));
    QCOMPARE(front()->prepareSecondaryOutput(), QString());
    QCOMPARE(front()->playSoundData(tone, nullptr, true, 0.5f), QString());
    QCOMPARE(front()->currentWaveOutput()->secondary()->gain(), 0.5f);
}

void TestAudioMedia::currentMediaDirectAndNot()
{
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
    output->setPaced(true);
    QCOMPARE(front()->playSoundData(waveBytes(QVector<float>(44100 * 5, 0.1f)), nullptr, false, 1.0f), QString());
    QVERIFY(front()->isWavePlaying());
    QPointer<TMediaSource> first = front()->currentMediaSource();
    QSignalSpy stopped(front(), &TAudioSystem::wavePlayStopped);
    QCOMPARE(front()->playSoundData(oneNoteMidiFile(), nullptr, false, 1.0f), QString());
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.first().first().toBool(), true);
    QVERIFY(!front()->isWavePlaying());
    QVERIFY(!first);
    output->setPaced(false);
}

void TestAudioMedia::contentMediaThroughTheFetcher()
{
    auto sink = std::make_shared<TMessageSink>();
    TAudioSystem::setUi(sink);
    char extractStandIn = 0;
    auto *extract = reinterpret_cast<TContentExtract *>(&extractStandIn);
    QCOMPARE(front()->playContentMedia(extract, nullptr, 1.0f), QStringLiteral("The content library is not available."));
    front()->setContentFetcher([](TContentExtract *, QWidget *, QByteArray &bytes) {
        bytes = oneNoteMidiFile();
        return QString();
    });
    QCOMPARE(front()->playContentMedia(extract, nullptr, 1.0f), QString());
    QVERIFY(front()->midiPlay()->isPlaying());
    QCOMPARE(sink->tasks.size(), 2 - 1);
    QCOMPARE(sink->tasks.first().first, QStringLiteral("Fetching media"));
    QCOMPARE(sink->tasks.first().second, 100);
    front()->setContentFetcher([](TContentExtract *, QWidget *, QByteArray &) {
        return QStringLiteral("File not found on the media server.");
    });
    QCOMPARE(front()->playContentMedia(extract, nullptr, 1.0f), QStringLiteral("File not found on the media server."));
    front()->setContentFetcher(nullptr);
    TAudioSystem::setUi(nullptr);
}

VELNOR_TEST_CLASS(TestAudioMedia);
#include "tst_audiomedia.moc"
