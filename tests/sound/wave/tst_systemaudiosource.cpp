// The system-decoded source over MP3, AIFF, CAF, FLAC and MP4 audio made by sox and ffmpeg: the
// fixed output layout (2 channels, 48000 Hz), lengths, seeks, the end of the data, what detection and
// the factory make of each, and which of them encode converts.
#include "tests/support/testmain.h"

#include "audiofiles.h"
#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/systemaudiosource.h"
#include "sound/wave/wavesource.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest/QTest>

using namespace wavetest;

class TestSystemAudioSource : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns an empty path when the format has no table entry or its tool is missing, so the
    // caller's checks fail; a failed makeTone also logs its error as a warning.
    QString tone(const QString &format)
    {
        const AudioFormat *f = audioFormat(format);
        if (!f || !haveTool(f->tool))
            return QString();
        QString error;
        const QString file = makeTone(m_dir, format, &error);
        if (file.isEmpty())
            qWarning() << error;
        return file;
    }

    // Opens a file the way the sound front does: detection first, then the system decoder.
    TPcmSource *openTone(QFile &file, TTaskResult &result)
    {
        // Detected formats get their own class, which is opened here. Anything else goes to the
        // system decoder, which opens as it is created, after a rewind.
        TPcmSource *source = TPcmSource::create(&file, nullptr, false);
        if (!source) {
            file.seek(0);
            return TPcmSource::create(&file, nullptr, true);
        }
        // On a failed open the source is deleted and the caller gets null, with the reason in
        // result.
        if (!source->open(result)) {
            delete source;
            return nullptr;
        }
        return source;
    }

private slots:
    void initTestCase()
    {
        // Without both tools no tone file can be made, so the whole class is skipped.
        if (!haveTool("sox") || !haveTool("ffmpeg"))
            QSKIP("sox or ffmpeg is not installed: run scripts/install-deps.sh");
        QVERIFY(m_dir.isValid());
    }

    // The MP4 decoder's libraries load with the first file that needs them, not with the program.
    void decoderLoadedOnFirstUse()
    {
        // The library is looked for among the files mapped into this process, as Linux lists them
        // in /proc/self/maps.
        auto loaded = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavformat");
        };
        QVERIFY(!loaded());
        // MP3 must come first: once the MP4 libraries are loaded, nothing unloads them, and the
        // MP3 row would see them too.
        for (const QString format : {QStringLiteral("mp3"), QStringLiteral("m4a aac")}) {
            QFile file(tone(format));
            QVERIFY(file.open(QIODevice::ReadOnly));
            TTaskResult result;
            QScopedPointer<TPcmSource> source(openTone(file, result));
            QVERIFY2(source, qPrintable(result.fullText()));
            QCOMPARE(loaded(), format != QLatin1String("mp3"));
        }
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("exactLength");
        QTest::newRow("mp3") << "mp3" << true;
        QTest::newRow("mp3 with id3") << "mp3 with id3" << true;
        QTest::newRow("aiff") << "aiff" << true;
        QTest::newRow("caf") << "caf" << true;
        QTest::newRow("flac") << "flac" << true;
        // AAC keeps its encoder's delay and padding: more frames decode than the container's length.
        QTest::newRow("m4a aac") << "m4a aac" << false;
        QTest::newRow("m4a apple lossless") << "m4a apple lossless" << true;
        QTest::newRow("aac stream") << "aac stream" << false;
        QTest::newRow("mp4 aac") << "mp4 aac" << false;
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(bool, exactLength);
        const QString path = tone(format);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The format detected from the file's first bytes must match the kind its table entry
        // gives.
        QCOMPARE(int(TPcmSource::detectFormat(&file)), audioFormat(format)->kind);
        TTaskResult result;
        QScopedPointer<TPcmSource> source(openTone(file, result));
        QVERIFY2(source, qPrintable(result.fullText()));
        QVERIFY(qobject_cast<TSystemAudioSource *>(source.data()));
        // The output is always 2 channels at 48000 Hz, while fileRate still reports the file's own
        // 44100.
        QCOMPARE(source->channels(), 2u);
        QCOMPARE(source->sampleRate(), 48000u);
        QCOMPARE(qobject_cast<TSystemAudioSource *>(source.data())->fileRate(), 44100.0);
        // A raw AAC stream has no length of its own: the decoder estimates it.
        if (format == "aac stream")
            QVERIFY(qAbs(int(source->totalFrames()) - 48000) < 4800);
        else
            QCOMPARE(source->totalFrames(), 48000u);
        QVERIFY(source->seekToStart(result));
        QSignalSpy progress(source.data(), &TPcmSource::readProgress);
        const QVector<float> samples = readAll(source.data(), result);
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        // Decoding ends with etEndOfData and this message rather than an empty one.
        QCOMPARE(result.message, QStringLiteral("Audio decoder: EOF."));
        QCOMPARE(progress.last().at(0).toInt(), 100);
        if (exactLength)
            QCOMPARE(samples.size(), 2 * 48000);
        else
            QVERIFY(qAbs(samples.size() - 2 * 48000) < 2 * 4800);
        const QVector<float> left = channelOf(samples, 2, 0), right = channelOf(samples, 2, 1);
        // A mono file plays on both channels.
        QCOMPARE(left, right);
        const double frequency = frequencyOf(middleOf(left), 48000);
        QVERIFY2(qAbs(frequency - 440.0) < 1.0, qPrintable(QString::number(frequency)));
        // The level of the tone (half scale) within 1 dB, away from the lossy codecs' edges.
        QVERIFY(qAbs(dB(rmsOf(left, 4800, 43200) / (0.5 / std::sqrt(2.0)))) < 1.0);
    }

    void seekToHalfASecond()
    {
        const QString path = tone("mp3");
        QVERIFY(!path.isEmpty());
        QFile whole(path);
        TTaskResult result;
        // The reference source is read whole from the start, to give the samples the seek must
        // reproduce.
        QScopedPointer<TPcmSource> reference(TPcmSource::create(&whole, nullptr, false));
        QVERIFY(reference->open(result));
        const QVector<float> all = readAll(reference.data(), result);

        QFile file(path);
        QScopedPointer<TPcmSource> source(TPcmSource::create(&file, nullptr, false));
        source->setPositionRange(500, 0);
        QVERIFY(source->open(result));
        // 500 ms is converted at the output rate of 48000 Hz, not at the file's 44100, giving
        // frame 24000.
        QCOMPARE(source->startFrame(), 24000u);
        QVERIFY(source->seekToStart(result));
        // After the seek, the position reads 24000 frames already passed.
        QCOMPARE(source->framesRead(), 24000u);
        const QVector<float> rest = readAll(source.data(), result);
        QCOMPARE(rest.size(), 2 * 24000);
        // The resampler starts afresh at the seek: compare after its first milliseconds.
        for (int i = 2 * 480; i < rest.size(); ++i)
            QVERIFY2(qAbs(rest[i] - all[2 * 24000 + i]) < 2e-3f, qPrintable(QString::number(i)));
    }

    void stereoKeepsItsChannels()
    {
        QString error;
        const QString path = m_dir.filePath("stereo.aiff");
        // sox makes a 1-second, 32 kHz, 16-bit file with one sine per channel, with dither turned
        // off by -D.
        QVERIFY2(run("sox", {"-D", "-n", "-r", "32000", "-b", "16", path, "synth", "1", "sine", "440", "sine", "660",
                             "vol", "0.5"},
                     &error),
                 qPrintable(error));
        QFile file(path);
        // With true, create opens the source at once, so no open call follows.
        QScopedPointer<TPcmSource> source(TPcmSource::create(&file, nullptr, true));
        QVERIFY(source);
        // One second at 32 kHz becomes 48000 frames at the 48 kHz output rate.
        QCOMPARE(source->totalFrames(), 48000u);
        TTaskResult result;
        const QVector<float> samples = readAll(source.data(), result);
        QVERIFY(qAbs(frequencyOf(channelOf(samples, 2, 0), 48000) - 440.0) < 1.0);
        QVERIFY(qAbs(frequencyOf(channelOf(samples, 2, 1), 48000) - 660.0) < 1.0);
    }

    // Opened again, the source plays from the beginning.
    void openAgain()
    {
        QFile file(tone("flac"));
        QScopedPointer<TPcmSource> source(TPcmSource::create(&file, nullptr, true));
        QVERIFY(source);
        TTaskResult result;
        QCOMPARE(readAll(source.data(), result).size(), 2 * 48000);
        // Reopening after reading to the end must reset the decoder, so a second full read gives
        // the same length.
        QVERIFY(source->open(result));
        QVERIFY(source->seekToStart(result));
        QCOMPARE(readAll(source.data(), result).size(), 2 * 48000);
    }

    void encodeConvertsLosslessDataOnly_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("aiff") << "aiff";
        QTest::newRow("flac") << "flac";
        QTest::newRow("m4a apple lossless") << "m4a apple lossless";
        QTest::newRow("m4a aac") << "m4a aac";
        QTest::newRow("mp3") << "mp3";
        QTest::newRow("mp3 with id3") << "mp3 with id3";
        QTest::newRow("aac stream") << "aac stream";
    }
    void encodeConvertsLosslessDataOnly()
    {
        QFETCH(QString, format);
        QFile file(tone(format));
        TTaskResult result;
        QScopedPointer<TPcmSource> source(openTone(file, result));
        QVERIFY2(source, qPrintable(result.fullText()));
        QVERIFY(source->seekToStart(result));
        QByteArray out;
        QBuffer output(&out);
        QVERIFY2(source->encode(&output, result), qPrintable(result.fullText()));
        QVERIFY(result.isOk());
        // Only the lossless rows are converted; lossy data gives an OK result and no bytes.
        QCOMPARE(!out.isEmpty(), audioFormat(format)->lossless);
        if (!out.isEmpty())
            QCOMPARE(out.mid(28, 8), QByteArray("OpusHead"));
    }

    void appleLosslessDetection()
    {
        QFile alac(tone("m4a apple lossless"));
        QVERIFY(alac.open(QIODevice::ReadOnly));
        alac.seek(0);
        TTaskResult result;
        QVERIFY(TSystemAudioSource::isAppleLossless(&alac, result));
        // The check rewinds the device after looking, leaving it at 0.
        QCOMPARE(alac.pos(), qint64(0));
        QFile aac(tone("m4a aac"));
        QVERIFY(aac.open(QIODevice::ReadOnly));
        QVERIFY(!TSystemAudioSource::isAppleLossless(&aac, result));
        // An M4A brand with nothing a decoder reads: not Apple Lossless, and the device stays put.
        QByteArray broken = QByteArray("\0\0\0\x20" "ftypM4A \0\0\0\0", 16) + QByteArray(64, 'z');
        QBuffer buffer(&broken);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(!TSystemAudioSource::isAppleLossless(&buffer, result));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        // The failure is reported in result with the decoder's error code, and the device is still
        // back at 0.
        QVERIFY(result.message.startsWith("Audio decoder: could not open audio file.  Error: -"));
        QCOMPARE(buffer.pos(), qint64(0));
        // Detection still calls it MP4 audio, as the bare-brand row of the detection test does.
        QCOMPARE(int(TPcmSource::detectFormat(&buffer)), int(pfMp4Audio));
    }

    // A header that claims an absurd rate (1 GHz) is refused at once, in either byte order, and so
    // are rates below 8 kHz and above 384 kHz; the bounds themselves play.
    void absurdRatesRefused_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<quint32>("rate");
        QTest::addColumn<bool>("opens");
        for (bool big : {false, true}) {
            const char *order = big ? "RIFX" : "RIFF";
            QTest::newRow(qPrintable(QStringLiteral("%1 1 GHz").arg(order))) << big << quint32(1000000000) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 7999").arg(order))) << big << quint32(7999) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 384001").arg(order))) << big << quint32(384001) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 8000").arg(order))) << big << quint32(8000) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 384000").arg(order))) << big << quint32(384000) << true;
        }
    }
    void absurdRatesRefused()
    {
        QFETCH(bool, bigEndian);
        QFETCH(quint32, rate);
        QFETCH(bool, opens);
        // A 16-bit mono header of 44 bytes and 17 bytes of samples: 61 bytes in all.
        QByteArray bytes(bigEndian ? "RIFX" : "RIFF");
        auto put32 = [&](quint32 v) {
            char b[4];
            if (bigEndian)
                qToBigEndian<quint32>(v, b);
            else
                qToLittleEndian<quint32>(v, b);
            bytes.append(b, 4);
        };
        auto put16 = [&](quint16 v) {
            char b[2];
            if (bigEndian)
                qToBigEndian<quint16>(v, b);
            else
                qToLittleEndian<quint16>(v, b);
            bytes.append(b, 2);
        };
        // 53 is the 61 bytes minus the 8 bytes of the RIFF id and size.
        put32(53);
        bytes.append("WAVEfmt ");
        put32(16);
        // Format 1 is integer PCM, and the second 1 is the channel count.
        put16(1);
        put16(1);
        put32(rate);
        // The byte rate and block align follow from 16-bit mono: 2 bytes per frame.
        put32(rate * 2);
        put16(2);
        put16(16);
        bytes.append("data");
        // An odd data size of 17 bytes.
        put32(17);
        bytes.append(QByteArray(17, '\x01'));
        QCOMPARE(bytes.size(), 61);
        QBuffer buffer(&bytes);
        TTaskResult result;
        TSystemAudioSource source(&buffer, pfUnknown);
        QCOMPARE(source.open(result), opens);
        if (!opens) {
            QCOMPARE(result.code, int(TTaskResult::etGeneralError));
            QCOMPARE(result.message, QStringLiteral("Audio decoder: unsupported sample rate %1 Hz.").arg(rate));
        }
        // The WAVE reader takes only little-endian RIFF, so it is checked on those rows alone, and
        // must accept and refuse exactly the same rates.
        if (!bigEndian) {
            // The program's own WAVE reader refuses the same.
            buffer.close();
            TWaveSource wave(&buffer);
            TTaskResult waveResult;
            QCOMPARE(wave.open(waveResult), opens);
            if (!opens)
                QCOMPARE(waveResult.message, QStringLiteral("Unsupported wav sample rate %1.").arg(rate));
        }
    }

    // An MP4 file on a device that reads forward only: FFmpeg is told it cannot seek, and the probe
    // ends, with the sound when the file's index comes first and with an error when it comes last.
    void sequentialMp4EndsItsProbe_data()
    {
        QTest::addColumn<bool>("indexFirst");
        QTest::newRow("index first") << true;
        QTest::newRow("index last") << false;
    }
    void sequentialMp4EndsItsProbe()
    {
        QFETCH(bool, indexFirst);
        if (!haveTool("ffmpeg"))
            QSKIP("ffmpeg is not installed");
        const QString file = m_dir.filePath(indexFirst ? "first.m4a" : "last.m4a");
        QString error;
        QStringList args = {"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "1", "-c:a", "aac"};
        if (indexFirst)
            args << "-movflags" << "+faststart";
        QVERIFY2(run("ffmpeg", args + QStringList{file}, &error), qPrintable(error));
        // The device holds the file's bytes but reads forward only.
        SequentialBuffer device(fileBytes(file));
        QVERIFY(device.open(QIODevice::ReadOnly));
        TSystemAudioSource source(&device, pfMp4Audio);
        TTaskResult result;
        const bool opened = source.open(result);
        if (indexFirst) {
            QVERIFY2(opened, qPrintable(result.fullText()));
            // Most of the second's 48000 output frames must be reported and delivered.
            QVERIFY(source.totalFrames() > 40000);
            QVector<float> samples = readAll(&source, result);
            QVERIFY(samples.size() > 40000);
        } else if (!opened) {
            QVERIFY2(result.message.startsWith("Audio decoder:"), qPrintable(result.fullText()));
        } else {
            // Whatever it makes of the samples it cannot reach, reading comes to an end.
            readAll(&source, result);
        }
    }

    void unreadableData()
    {
        // 4096 bytes of one repeated letter match no container, so opening must fail, with details
        // attached.
        QByteArray junk(4096, 'q');
        QBuffer buffer(&junk);
        TSystemAudioSource source(&buffer, pfUnknown);
        TTaskResult result;
        QVERIFY(!source.open(result));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QVERIFY(result.message.startsWith("Audio decoder: could not open audio file.  Error: "));
        QVERIFY(!result.details.isEmpty());
    }
};

VELNOR_TEST_CLASS(TestSystemAudioSource);
#include "tst_systemaudiosource.moc"
