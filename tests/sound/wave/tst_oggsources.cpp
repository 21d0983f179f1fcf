// Ogg Vorbis and Ogg Opus sources over files made by oggenc and opusenc: channels, rates and
// lengths, extracts, the end of the stream, chained streams, damaged pages, sequential devices and
// samples beyond full scale.
#include "tests/support/testmain.h"

#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/oggsources.h"
#include "sound/wave/wavesource.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest/QTest>

using namespace wavetest;

class TestOggSources : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // All generated files share one temporary folder that lives as long as the test object.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A 440 Hz tone at half scale, 16-bit, made by sox.
    QString tone(const QString &name, int rate, int channels, const QString &seconds = "0.5")
    {
        QString error;
        // A tool failure only prints a warning. The path is returned anyway, so the test fails
        // later when the missing file is opened.
        if (!run("sox", {"-D", "-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", path(name),
                         "synth", seconds, "sine", "440", "vol", "0.5"},
                 &error))
            qWarning() << error;
        return path(name);
    }
    QString vorbis(const QString &name, int rate, int channels, const QString &seconds = "0.5")
    {
        // Each stream its own serial number: streams of one chain must differ.
        static int serial = 1;
        QString error;
        // The tone is written as name.wav first, and oggenc encodes that file.
        if (!run("oggenc", {"-Q", "-s", QString::number(serial++), "-o", path(name), tone(name + ".wav", rate, channels, seconds)},
                 &error))
            qWarning() << error;
        return path(name);
    }
    QString opus(const QString &name, int rate, int channels, const QString &seconds = "0.5")
    {
        QString error;
        if (!run("opusenc", {"--quiet", tone(name + ".wav", rate, channels, seconds), path(name)}, &error))
            qWarning() << error;
        return path(name);
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class.
        if (!haveTool("sox") || !haveTool("oggenc") || !haveTool("opusenc"))
            QSKIP("sox, oggenc or opusenc is not installed: run scripts/install-deps.sh");
        QVERIFY(m_dir.isValid());
    }

    void layouts_data()
    {
        QTest::addColumn<bool>("isOpus");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<uint>("outRate");
        QTest::addColumn<uint>("outChannels");
        QTest::newRow("vorbis 22050 mono") << false << 22050 << 1 << 22050u << 1u;
        QTest::newRow("vorbis 44100 stereo") << false << 44100 << 2 << 44100u << 2u;
        QTest::newRow("vorbis 48000 6 channels") << false << 48000 << 6 << 48000u << 6u;
        // Each Opus row expects 48000 Hz stereo whatever the input was: mono is delivered as two
        // channels and 5.1 as two.
        QTest::newRow("opus from 22050 mono") << true << 22050 << 1 << 48000u << 2u;
        QTest::newRow("opus from 44100 stereo") << true << 44100 << 2 << 48000u << 2u;
        QTest::newRow("opus from 48000 5.1") << true << 48000 << 6 << 48000u << 2u;
    }
    void layouts()
    {
        QFETCH(bool, isOpus);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(uint, outRate);
        QFETCH(uint, outChannels);
        const QString name = QStringLiteral("t%1_%2.%3").arg(rate).arg(channels).arg(isOpus ? "opus" : "ogg");
        QFile file(isOpus ? opus(name, rate, channels) : vorbis(name, rate, channels));
        QScopedPointer<TPcmSource> source(TPcmSource::create(&file, nullptr, false));
        QVERIFY(source);
        QCOMPARE(int(source->format()), int(isOpus ? pfOggOpus : pfOggVorbis));
        TTaskResult result;
        QVERIFY2(source->open(result), qPrintable(result.fullText()));
        QCOMPARE(source->sampleRate(), outRate);
        QCOMPARE(source->channels(), outChannels);
        // Half a second, counted at the delivered rate.
        QCOMPARE(source->totalFrames(), outRate / 2);
        QVERIFY(source->seekToStart(result));
        const QVector<float> samples = readAll(source.data(), result);
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        QVERIFY(result.message.isEmpty());
        QCOMPARE(uint(samples.size()), outRate / 2 * outChannels);
        const QVector<float> first = channelOf(samples, int(outChannels), 0);
        // Channel 0 must still carry the 440 Hz tone, within 1 Hz.
        QVERIFY(qAbs(frequencyOf(first, outRate) - 440.0) < 1.0);
    }

    void extract_data()
    {
        QTest::addColumn<bool>("isOpus");
        QTest::newRow("vorbis") << false;
        QTest::newRow("opus") << true;
    }
    // The frames of the range and no more: the end frame is not delivered.
    void extract()
    {
        QFETCH(bool, isOpus);
        QFile whole(isOpus ? opus("x.opus", 48000, 1) : vorbis("x.ogg", 48000, 1));
        QScopedPointer<TPcmSource> reference(TPcmSource::create(&whole, nullptr, false));
        TTaskResult result;
        // A full decode of the same file, used below as the reference for the extract's samples.
        QVERIFY(reference->open(result));
        const QVector<float> all = readAll(reference.data(), result);
        const int channels = int(reference->channels());

        QFile file(whole.fileName());
        QScopedPointer<TPcmSource> source(TPcmSource::create(&file, nullptr, false));
        // The tone is at 48000 Hz, and 100 and 110 become frames 4800 and 5280, so one unit of the
        // range is a millisecond. The extract is 480 frames long.
        source->setPositionRange(100, 110);
        QVERIFY(source->open(result));
        QCOMPARE(source->startFrame(), 4800u);
        QCOMPARE(source->endFrame(), 5280u);
        QVERIFY(source->seekToStart(result));
        // framesRead counts from the start of the file, so right after the seek it already stands
        // at the range's first frame.
        QCOMPARE(source->framesRead(), 4800u);
        QSignalSpy progress(source.data(), &TPcmSource::readProgress);
        const QVector<float> part = readAll(source.data(), result);
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        QCOMPARE(part.size(), 480 * channels);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);
        for (int i = 0; i < part.size(); ++i)
            QVERIFY(qAbs(part[i] - all[4800 * channels + i]) < 1e-4f);
    }

    // The end of the stream is reported with progress 100, like every other source's.
    void endOfStream()
    {
        QFile file(vorbis("end.ogg", 22050, 1));
        TOggVorbisSource source(&file);
        TTaskResult result;
        QVERIFY(source.open(result));
        QSignalSpy progress(&source, &TPcmSource::readProgress);
        readAll(&source, result);
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        QVERIFY(result.message.isEmpty() && result.details.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QVERIFY(!source.read(result));
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
    }

    void chainedStreamChangesLayout()
    {
        // Two complete Vorbis files joined into one chain, a mono stream followed by a stereo one.
        // vorbis() gives them different serial numbers.
        const QByteArray chained = fileBytes(vorbis("mono.ogg", 22050, 1)) + fileBytes(vorbis("stereo.ogg", 22050, 2));
        QVERIFY(writeBytes(path("chained.ogg"), chained));
        QFile file(path("chained.ogg"));
        TOggVorbisSource source(&file);
        TTaskResult result;
        QVERIFY(source.open(result));
        QCOMPARE(source.channels(), 1u);
        const QVector<float> samples = readAll(&source, result);
        // Only the first section arrives: 11025 samples, half a second of mono at 22050 Hz. The
        // change of channel count ends the read with an error.
        QCOMPARE(samples.size(), 11025);
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, QStringLiteral("OggVorbis: Section 1 has 2 channels and 22050 rate;  previous had 0 has 1 "
                                                "channels and 22050 rate."));
    }

    void damagedPageIsAnError_data()
    {
        QTest::addColumn<bool>("isOpus");
        QTest::newRow("vorbis") << false;
        QTest::newRow("opus") << true;
    }
    // A decoding failure ends the read with an error, not with a quiet end of the data.
    void damagedPageIsAnError()
    {
        QFETCH(bool, isOpus);
        QByteArray bytes = fileBytes(isOpus ? opus("d.opus", 48000, 1, "3") : vorbis("d.ogg", 44100, 1, "3"));
        // Flip bytes inside an audio page, well after the headers.
        const int at = bytes.size() * 7 / 10;
        for (int i = at; i < at + 16; ++i)
            bytes[i] = char(bytes[i] ^ 0x5A);
        QBuffer buffer(&bytes);
        QScopedPointer<TPcmSource> source(TPcmSource::create(&buffer, nullptr, false));
        TTaskResult result;
        QVERIFY2(source->open(result), qPrintable(result.fullText()));
        readAll(source.data(), result);
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QVERIFY2(result.message.startsWith(isOpus ? "OPUS: " : "OggVorbis"), qPrintable(result.message));
    }

    void sequentialDeviceIsRefused_data()
    {
        QTest::addColumn<bool>("isOpus");
        QTest::newRow("vorbis") << false;
        QTest::newRow("opus") << true;
    }
    void sequentialDeviceIsRefused()
    {
        QFETCH(bool, isOpus);
        // The same bytes behind a device that reports itself sequential. Both sources must refuse
        // it at open, because they need the length.
        SequentialBuffer device(fileBytes(isOpus ? opus("s.opus", 48000, 1) : vorbis("s.ogg", 44100, 1)));
        device.open(QIODevice::ReadOnly);
        QScopedPointer<TPcmSource> source(isOpus ? static_cast<TPcmSource *>(new TOpusSource(&device))
                                                 : new TOggVorbisSource(&device));
        TTaskResult result;
        QVERIFY(!source->open(result));
        // The expected text is the same for the Opus source as for the Vorbis one.
        QCOMPARE(result.message, QStringLiteral("OggVorbis: Sequential devices are not supported, cannot get length."));
    }

    void notOgg()
    {
        // The Ogg capture pattern followed by junk, so both decoders get past the first four bytes
        // before rejecting the input.
        QByteArray bytes = QByteArray("OggS") + QByteArray(200, 'x');
        QBuffer buffer(&bytes);
        TOggVorbisSource vorbisSource(&buffer);
        TTaskResult result;
        QVERIFY(!vorbisSource.open(result));
        QVERIFY(result.message.startsWith("Input does not appear to be an Ogg bitstream;  error -"));
        // The Vorbis attempt moved the buffer's position, so it is rewound before the Opus source
        // reads.
        buffer.seek(0);
        TOpusSource opusSource(&buffer);
        QVERIFY(!opusSource.open(result));
        QVERIFY(result.message.startsWith("Input does not appear to be a valid Opus file;  error -"));
    }

    // Vorbis samples beyond full scale are clipped; Opus samples are delivered as decoded.
    void beyondFullScale()
    {
        // sox clips what it writes: its floats at 0.6 are doubled here.
        QString error;
        QVERIFY(run("sox", {"-D", "-n", "-r", "48000", "-c", "1", "-e", "floating-point", "-b", "32", path("hot.wav"),
                            "synth", "0.3", "sine", "440", "vol", "0.6"},
                    &error));
        QByteArray bytes = fileBytes(path("hot.wav"));
        // The samples start 8 bytes after the "data" tag: the 4-byte chunk id and the 4-byte chunk
        // size.
        const int data = bytes.indexOf("data") + 8;
        for (int i = data; i + 4 <= bytes.size(); i += 4)
            qToLittleEndian<float>(qFromLittleEndian<float>(bytes.constData() + i) * 2.0f, bytes.data() + i);
        QVERIFY(writeBytes(path("hot.wav"), bytes));
        QVERIFY2(run("oggenc", {"-Q", "-o", path("hot.ogg"), path("hot.wav")}, &error), qPrintable(error));
        QVERIFY2(run("opusenc", {"--quiet", path("hot.wav"), path("hot.opus")}, &error), qPrintable(error));
        auto peak = [](TPcmSource *source) {
            TTaskResult result;
            float p = 0.0f;
            if (source->open(result))
                for (float x : readAll(source, result))
                    p = qMax(p, qAbs(x));
            return p;
        };
        QFile ogg(path("hot.ogg")), opusFile(path("hot.opus"));
        TOggVorbisSource vorbisSource(&ogg);
        TOpusSource opusSource(&opusFile);
        // Vorbis output stops at exactly 1.0. Opus must keep a peak above 1.05, well over full
        // scale.
        QCOMPARE(peak(&vorbisSource), 1.0f);
        QVERIFY(peak(&opusSource) > 1.05f);
    }
};

VELNOR_TEST_CLASS(TestOggSources);
#include "tst_oggsources.moc"
