// PCM sources: format detection from the first bytes, the factory, the suffix list, start and end
// frames from the position range, the move of the start to a zero crossing, raw sources and what
// encode does with compressed data.
#include "tests/support/testmain.h"

#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/oggsources.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/systemaudiosource.h"
#include "sound/wave/wavesource.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace wavetest;

class TestPcmSource : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        // A 28-byte page header with zeroed fields puts the first packet at offset 28, where a
        // one-segment page's body begins. Only the codec bytes there decide the format.
        QByteArray ogg = QByteArray("OggS").append(QByteArray(24, '\0'));
        QTest::newRow("vorbis") << (ogg + QByteArray("\x01vorbis") + QByteArray(10, '\0')) << int(pfOggVorbis);
        QTest::newRow("opus") << (ogg + QByteArray("OpusHead") + QByteArray(10, '\0')) << int(pfOggOpus);
        // An Ogg stream of any codec other than Vorbis or Opus is not taken.
        QTest::newRow("ogg, other codec") << (ogg + QByteArray("\x80theora") + QByteArray(10, '\0')) << int(pfUnknown);
        QTest::newRow("wave") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << int(pfWave);
        // RIFF alone is not enough; the form type at offset 8 must be WAVE.
        QTest::newRow("riff, not wave") << QByteArray("RIFF\x24\0\0\0AVI LIST", 16) << int(pfUnknown);
        QTest::newRow("mpeg sync FA") << QByteArray("\xFF\xFA\x90\x00", 4) << int(pfMp3);
        QTest::newRow("mpeg sync FB") << QByteArray("\xFF\xFB\x90\x00", 4) << int(pfMp3);
        // Only the two sync words FF FA and FF FB count as MP3; FF F3 gives pfUnknown.
        QTest::newRow("mpeg-2 sync F3") << QByteArray("\xFF\xF3\x90\x00", 4) << int(pfUnknown);
        // A leading ID3 tag on its own is not detected.
        QTest::newRow("id3") << QByteArray("ID3\x04\0\0\0\0\0\0", 10) << int(pfUnknown);
        QTest::newRow("flac") << QByteArray("fLaC\0\0\0\x22", 8) << int(pfUnknown);
        // An M4A brand that no decoder can open answers 4 all the same.
        QTest::newRow("m4a brand, no data") << QByteArray("\0\0\0\x20" "ftypM4A \0\0\0\0", 16) << int(pfMp4Audio);
        QTest::newRow("isom brand") << QByteArray("\0\0\0\x20" "ftypisom\0\0\0\0", 16) << int(pfUnknown);
        // Input shorter than any signature, or no input at all, gives pfUnknown rather than
        // failing.
        QTest::newRow("short") << QByteArray("Og") << int(pfUnknown);
        QTest::newRow("empty") << QByteArray() << int(pfUnknown);
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(0);
        QCOMPARE(int(TPcmSource::detectFormat(&buffer)), format);
        // Detection must leave the device at 0, so the source built afterwards reads from the
        // first byte.
        QCOMPARE(buffer.pos(), qint64(0));
    }

    void factoryBuildsTheDetectedClass()
    {
        QByteArray wave = QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16);
        QBuffer b1(&wave);
        // Nothing is opened here: with false, create only picks the class from the detected
        // format.
        QScopedPointer<TPcmSource> s1(TPcmSource::create(&b1, nullptr, false));
        QVERIFY(qobject_cast<TWaveSource *>(s1.data()));
        QByteArray mp3("\xFF\xFB\x90\x00", 4);
        QBuffer b2(&mp3);
        QScopedPointer<TPcmSource> s2(TPcmSource::create(&b2, nullptr, false));
        QVERIFY(qobject_cast<TSystemAudioSource *>(s2.data()));
        QCOMPARE(int(s2->format()), int(pfMp3));
        QByteArray unknown("fLaC\0\0\0\x22", 8);
        QBuffer b3(&unknown);
        // An undetected format gives a null pointer, not a source that fails later.
        QVERIFY(!TPcmSource::create(&b3, nullptr, false));
        // The system decoder's path opens at once and gives nothing for what it cannot read.
        QVERIFY(!TPcmSource::create(&b3, nullptr, true));
    }

    void suffixes()
    {
        const QStringList plain = TPcmSource::supportedSuffixes(false);
        // The order is fixed: callers and the wildcard list below rely on wav first and mp3 at
        // index 3.
        QCOMPARE(plain, (QStringList{"wav", "ogg", "opus", "mp3", "mp4", "m4a", "aac", "aif", "aiff", "caf"}));
        const QStringList wild = TPcmSource::supportedSuffixes(true);
        QCOMPARE(wild.size(), 10);
        QCOMPARE(wild.first(), QStringLiteral("*.wav"));
        QCOMPARE(wild.at(3), QStringLiteral("*.mp3"));
        for (const QString &s : wild)
            QVERIFY(s.startsWith(QLatin1String("*.")));
    }

    void rawSourceFrames()
    {
        // Five samples over 2 channels make 2 whole frames; the trailing 0.5 is never delivered.
        TRawSource source({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 44100, 2);
        TTaskResult result;
        QVERIFY(source.open(result));
        QCOMPARE(source.totalFrames(), 2u);
        QVERIFY(source.seekToStart(result));
        QSignalSpy progress(&source, &TPcmSource::readProgress);
        QVERIFY(source.read(result));
        QCOMPARE(source.frameValue(0), 0.1f);
        QCOMPARE(source.frameValue(1), 0.2f);
        QVERIFY(source.read(result));
        QCOMPARE(source.frameValue(1), 0.4f);
        // The third read hits the end: etEndOfData with no message or details, and a zeroed frame.
        QVERIFY(!source.read(result));
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        QVERIFY(result.message.isEmpty() && result.details.isEmpty());
        QCOMPARE(source.frameValue(0), 0.0f);
        // Two frames are far below 16384, so the only progress value is the 100 sent at the end.
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 100);
    }

    void rawSourceRefusesNoChannelsOrRate()
    {
        TTaskResult result;
        TRawSource none({0.1f}, 0, 0);
        // With both values zero, the channel count is checked first and named in the message.
        QVERIFY(!none.open(result));
        QCOMPARE(result.message, QStringLiteral("Unable to open raw source, channels = 0."));
        TRawSource noRate({0.1f}, 0, 1);
        QVERIFY(!noRate.open(result));
        QCOMPARE(result.message, QStringLiteral("Unable to open raw source, rate = 0."));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
    }

    void progressEvery16384Frames()
    {
        TRawSource source(QVector<float>(40000, 0.0f), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        QSignalSpy progress(&source, &TPcmSource::readProgress);
        readAll(&source, result);
        // Progress comes every 16384 frames, then at the end. For 40000 frames that is 16384 * 100
        // / 40000 = 40, then 32768 * 100 / 40000 = 81 (81.92 truncated), then 100.
        QCOMPARE(progress.count(), 3);
        QCOMPARE(progress.at(0).at(0).toInt(), 16384 * 100 / 40000);
        QCOMPARE(progress.at(1).at(0).toInt(), 32768 * 100 / 40000);
        QCOMPARE(progress.at(2).at(0).toInt(), 100);
    }

    void positionRange_data()
    {
        QTest::addColumn<int>("startMs");
        QTest::addColumn<int>("endMs");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<uint>("startFrame");
        QTest::addColumn<uint>("endFrame");
        QTest::addColumn<QString>("message");
        QTest::newRow("whole") << 0 << 0 << true << 0u << 0u << QString();
        // Milliseconds become frames at 44100 Hz, truncated: 1 ms is 44 frames, 250 ms is 11025
        // and 750 ms is 33075. An end of 0 means the end of the data.
        QTest::newRow("1 ms") << 1 << 0 << true << 44u << 0u << QString();
        QTest::newRow("extract") << 250 << 750 << true << 11025u << 33075u << QString();
        // An end past the length is clamped to the 44100 frames there are.
        QTest::newRow("end beyond length") << 0 << 5000 << true << 0u << 44100u << QString();
        // A start exactly at the end still opens, and reads nothing.
        QTest::newRow("start at the end") << 1000 << 0 << true << 44100u << 0u << QString();
        QTest::newRow("start beyond") << 1001 << 0 << false << 0u << 0u
                                       << "Start position 1001 is beyond the end of the sound file at 1000.";
        QTest::newRow("start equals end") << 1000 << 1000 << false << 0u << 0u
                                          << "End position 1000 precedes Start position 1000.";
        QTest::newRow("end before start") << 600 << 500 << false << 0u << 0u
                                          << "End position 500 precedes Start position 600.";
    }
    void positionRange()
    {
        QFETCH(int, startMs);
        QFETCH(int, endMs);
        QFETCH(bool, opens);
        QFETCH(uint, startFrame);
        QFETCH(uint, endFrame);
        QFETCH(QString, message);
        TRawSource source(QVector<float>(44100, 0.25f), 44100, 1);
        source.setPositionRange(startMs, endMs);
        TTaskResult result;
        QCOMPARE(source.open(result), opens);
        QCOMPARE(result.message, message);
        if (!opens)
            return;
        QCOMPARE(source.startFrame(), startFrame);
        QCOMPARE(source.endFrame(), endFrame);
        // The duration is the whole source, whatever range was set.
        QCOMPARE(source.durationMSecs(), 1000);
        QVERIFY(source.seekToStart(result));
        const QVector<float> frames = readAll(&source, result);
        const uint last = endFrame ? endFrame : 44100u;
        // The frames read must cover exactly the range, from the start frame to the end frame, or
        // to 44100 when the end is 0.
        QCOMPARE(uint(frames.size()), last - startFrame);
    }

    void durationOfNoRate()
    {
        TRawSource source(QVector<float>(10), 0, 1);
        // With no rate, the duration is 0 instead of a division by zero.
        QCOMPARE(source.durationMSecs(), 0);
    }

    void zeroCrossing_data()
    {
        QTest::addColumn<QVector<float>>("samples");
        QTest::addColumn<int>("startMs");
        QTest::addColumn<uint>("startFrame");
        QVector<float> quiet(2000, 0.2f);
        quiet[0] = 0.0005f; // below the threshold: the start stays
        QTest::newRow("quiet first sample") << quiet << 0 << 0u;
        QVector<float> crossing(2000, 0.2f);
        for (int i = 500; i < 2000; ++i)
            crossing[i] = -0.3f;
        // The sample nearer to zero of the two around the crossing.
        QTest::newRow("crossing") << crossing << 0 << 499u;
        QVector<float> nearZero(2000, 0.2f);
        nearZero[300] = 0.0001f;
        // A near-zero sample is taken with no sign change around it.
        QTest::newRow("near zero") << nearZero << 0 << 300u;
        // No crossing within 20 ms (882 frames): the start stays.
        QTest::newRow("none within 20 ms") << QVector<float>(2000, 0.2f) << 0 << 0u;
        QVector<float> late(3000, 0.2f);
        for (int i = 1200; i < 3000; ++i)
            late[i] = -0.2f;
        // 20 ms is frame 882, and the search from there finds the change between 1199 and 1200.
        // Both have magnitude 0.2, so on this tie the frame after the change is taken.
        QTest::newRow("from a later start") << late << 20 << 1200u;
    }
    void zeroCrossing()
    {
        QFETCH(QVector<float>, samples);
        QFETCH(int, startMs);
        QFETCH(uint, startFrame);
        TRawSource source(samples, 44100, 1);
        // Both settings act when open runs, so they are made before it.
        source.setAdjustStartToZero(true);
        source.setPositionRange(startMs, 0);
        TTaskResult result;
        QVERIFY2(source.open(result), qPrintable(result.fullText()));
        QCOMPARE(source.startFrame(), startFrame);
        // Positioned at the (moved) start.
        QCOMPARE(source.framesRead(), startFrame);
        QVERIFY(source.read(result));
        QCOMPARE(source.frameValue(0), samples[int(startFrame)]);
    }

    void readChannel()
    {
        TRawSource source({0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}, 8000, 2);
        TTaskResult result;
        // readChannel works on a source that was never opened and returns one value per frame for
        // the given channel.
        QCOMPARE(source.readChannel(result, 1), (QVector<float>{-0.1f, -0.2f, -0.3f}));
        QVERIFY(result.isOk());
        // A channel past the last returns the last channel's values, as channel 7 of a stereo
        // source shows.
        QCOMPARE(source.readChannel(result, 7), (QVector<float>{-0.1f, -0.2f, -0.3f}));
        TRawSource empty(QVector<float>{}, 8000, 1);
        QVERIFY(empty.readChannel(result, 0).isEmpty());
        // An empty source gives an empty vector and this message.
        QCOMPARE(result.message, QStringLiteral("Source has no data"));
    }

    void encodeLeavesCompressedDataAlone()
    {
        WAVETEST_REQUIRE_TOOL("oggenc");
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", path("v.wav"), "synth", "0.5", "sine", "440"}, &error), qPrintable(error));
        QVERIFY2(run("oggenc", {"-Q", "-o", path("v.ogg"), path("v.wav")}, &error), qPrintable(error));
        QFile file(path("v.ogg"));
        TOggVorbisSource source(&file);
        TTaskResult result;
        QVERIFY2(source.open(result), qPrintable(result.fullText()));
        QByteArray out;
        QBuffer output(&out);
        // The result is given a stale message and code first, so the test shows that encode resets
        // it to OK.
        result.set("stale", 16);
        QVERIFY(source.encode(&output, result));
        QVERIFY(result.isOk());
        // Vorbis data is already compressed: encode writes nothing and never opens the output.
        QVERIFY(out.isEmpty());
        QVERIFY(!output.isOpen());
    }
};

VELNOR_TEST_CLASS(TestPcmSource);
#include "tst_pcmsource.moc"
