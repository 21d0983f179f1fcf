// RIFF WAVE source and writer: files from sox (and sndfile-convert) in every sample format and in the
// extensible layout, byte-edited copies of them for the cases no writer makes on purpose, and the mono
// 16-bit writer read back by sox.
#include "tests/support/testmain.h"

#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/wavesource.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest/QTest>

using namespace wavetest;

namespace wavesource_test {

// A copy of WAVE bytes with its chunks rebuilt: each entry an id and the chunk's data.
struct Chunk {
    // The four-character chunk id as stored, such as "fmt " with its trailing space.
    QByteArray id;
    QByteArray data;
    // Set it to make the header lie about the data's size, as the placeholder and overrun cases
    // do.
    qint64 sizeField = -1; // -1: the data's size
};

// Walks the chunks after the 12-byte RIFF header and "WAVE" id; each has an 8-byte header of id
// and little-endian size, and an odd size is followed by one pad byte, so a 3-byte chunk advances
// pos by 8 + 3 + 1 = 12. It stops when fewer than 8 bytes remain, and mid keeps only the bytes
// present when a size runs past the end.
QList<Chunk> chunksOf(const QByteArray &wave)
{
    QList<Chunk> chunks;
    int pos = 12;
    while (pos + 8 <= wave.size()) {
        Chunk c;
        c.id = wave.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wave.constData() + pos + 4);
        c.data = wave.mid(pos + 8, int(size));
        chunks << c;
        pos += 8 + int(size) + int(size & 1);
    }
    return chunks;
}

// Keeps the low 32 bits, so 0xFFFFFFFF is written as four 0xFF bytes.
QByteArray le32(qint64 v)
{
    char b[4];
    qToLittleEndian<quint32>(quint32(v), b);
    return QByteArray(b, 4);
}

// The RIFF size defaults to the real body, "WAVE" included: one 3-byte chunk gives 4 + 8 + 3 + 1 =
// 16. Each size field is the data's length unless sizeField overrides it, while the pad byte
// always follows odd real data, so edited data stays correctly framed.
QByteArray build(const QList<Chunk> &chunks, qint64 riffSize = -1)
{
    QByteArray body("WAVE");
    for (const Chunk &c : chunks) {
        body += c.id + le32(c.sizeField >= 0 ? c.sizeField : c.data.size()) + c.data;
        if (c.data.size() & 1)
            body += '\0';
    }
    return "RIFF" + le32(riffSize >= 0 ? riffSize : body.size()) + body;
}

// Returns the first chunk with the id, or nullptr; the pointer edits the list in place, so changes
// reach the next build(), but only until the list is reshaped.
Chunk *find(QList<Chunk> &chunks, const char *id)
{
    for (Chunk &c : chunks)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Offsets follow the standard fmt layout: 0 format tag, 2 channels, 4 sample rate, 12 block align,
// 14 bits per sample, then in the extensible layout 16 extension size, 18 valid bits and 24 the
// sub-format.
void setLe16(QByteArray &data, int offset, quint16 v)
{
    qToLittleEndian<quint16>(v, data.data() + offset);
}

QVector<float> decode(const QByteArray &bytes, TTaskResult &result)
{
    // QBuffer needs a modifiable array, so the const input is copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    TWaveSource source(&buffer);
    QVector<float> out;
    // An empty vector comes back when open or the rewind fails, with result telling why; otherwise
    // result holds the last read's outcome.
    if (!source.open(result) || !source.seekToStart(result))
        return out;
    out = readAll(&source, result);
    return out;
}

} // namespace wavesource_test
using namespace wavesource_test;

// Tests of TWaveSource on sox-made files, each decode compared with the float reference read once
// in initTestCase.
class TestWaveSource : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // All other formats are checked against these 400 samples within one step of their own
    // resolution.
    QVector<float> m_reference; // the 32-bit float file's samples

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // sox: 1000 Hz at half scale, 8000 Hz, 400 frames, no dither.
    QByteArray soxFile(const QString &name, const QStringList &format, int channels = 1,
                       const QStringList &synth = {"sine", "1000"})
    {
        QString error;
        // Format options come before the output path, so sox applies them to the written file;
        // synth makes the signal from no input, and 0.05 s at 8000 Hz is 400 frames.
        const QStringList args = QStringList{"-D", "-n", "-r", "8000", "-c", QString::number(channels)} + format
                                 + QStringList{path(name), "synth", "0.05"} + synth + QStringList{"vol", "0.5"};
        // A failed run only warns; whatever bytes the path then holds are returned, and the
        // caller's checks fail on them.
        if (!run("sox", args, &error))
            qWarning() << error;
        return fileBytes(path(name));
    }

private slots:
    void initTestCase()
    {
        // Without sox there is neither a reference nor any test file, so every test is skipped.
        if (!haveTool("sox"))
            QSKIP("sox is not installed: run scripts/install-deps.sh");
        QVERIFY(m_dir.isValid());
        TTaskResult result;
        m_reference = decode(soxFile("f32.wav", {"-e", "floating-point", "-b", "32"}), result);
        // etEndOfData: the read loop ended at the data's end, not on an error.
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        // 0.05 s × 8000 Hz = 400 frames; the RMS of a sine of amplitude 0.5 is 0.5 / √2 ≈ 0.354.
        QCOMPARE(m_reference.size(), 400);
        // Sanity of the reference itself: a 1000 Hz sine at half scale.
        QVERIFY(qAbs(rmsOf(m_reference) - 0.5 / std::sqrt(2.0)) < 0.01);
    }

    // Each tolerance is one quantisation step of its format, 1/128 for 8 bits and 1/32768 for 16,
    // plus 1e-6 for float rounding; the 24- and 32-bit steps lie below 1e-6, so 1e-6 alone, and
    // 32-bit float must match exactly.
    void soxFormats_data()
    {
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("unsigned 8") << QStringList{"-e", "unsigned-integer", "-b", "8"} << 1 << 8 << 1.0 / 128 + 1e-6;
        QTest::newRow("signed 16") << QStringList{"-e", "signed-integer", "-b", "16"} << 1 << 16 << 1.0 / 32768 + 1e-6;
        QTest::newRow("signed 24 (extensible)") << QStringList{"-e", "signed-integer", "-b", "24"} << 1 << 24 << 1e-6;
        QTest::newRow("signed 32 (extensible)") << QStringList{"-e", "signed-integer", "-b", "32"} << 1 << 32 << 1e-6;
        QTest::newRow("float 32") << QStringList{"-e", "floating-point", "-b", "32"} << 1 << 32 << 0.0;
        QTest::newRow("stereo 16") << QStringList{"-e", "signed-integer", "-b", "16"} << 2 << 16 << 1.0 / 32768 + 1e-6;
        QTest::newRow("6 channels 16 (extensible)") << QStringList{"-e", "signed-integer", "-b", "16"} << 6 << 16
                                                    << 1.0 / 32768 + 1e-6;
    }
    // Each row's file is compared frame by frame and channel by channel with the mono reference,
    // since synth writes the same sine to every channel.
    void soxFormats()
    {
        QFETCH(QStringList, format);
        QFETCH(int, channels);
        QFETCH(int, bits);
        QFETCH(double, tolerance);
        QByteArray bytes = soxFile(QStringLiteral("f.wav"), format, channels);
        QBuffer buffer(&bytes);
        TWaveSource source(&buffer);
        TTaskResult result;
        QVERIFY2(source.open(result), qPrintable(result.fullText()));
        QCOMPARE(source.channels(), unsigned(channels));
        QCOMPARE(source.sampleRate(), 8000u);
        QCOMPARE(source.totalFrames(), 400u);
        // 400 frames at 8000 Hz last 50 ms.
        QCOMPARE(source.durationMSecs(), 50);
        QCOMPARE(source.bitsPerSample(), bits);
        // 1 is integer PCM and 3 IEEE float; the extensible rows pass too, so their sub-format's
        // tag is reported rather than 65534.
        QVERIFY(source.formatTag() == 1 || source.formatTag() == 3);
        const QVector<float> samples = readAll(&source, result);
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        // The normal end carries this detail text, as a read past the data.
        QCOMPARE(result.details, QStringLiteral("Tried to read data outside range"));
        QCOMPARE(samples.size(), 400 * channels);
        double worst = 0.0;
        for (int i = 0; i < 400; ++i)
            for (int c = 0; c < channels; ++c)
                worst = qMax(worst, double(qAbs(samples[i * channels + c] - m_reference[i])));
        QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    // sndfile-convert writes floats normalised to full scale, with a PEAK chunk before the data.
    void floatWithPeakChunk()
    {
        WAVETEST_REQUIRE_TOOL("sndfile-convert");
        // The 16-bit file is the input for the conversion.
        soxFile("s16.wav", {"-e", "signed-integer", "-b", "16"});
        QString error;
        QVERIFY2(run("sndfile-convert", {"-float32", path("s16.wav"), path("peak.wav")}, &error), qPrintable(error));
        const QByteArray bytes = fileBytes(path("peak.wav"));
        // Confirms the converter wrote the PEAK chunk, so the reader has to step over it to reach
        // the data.
        QVERIFY(bytes.contains("PEAK"));
        TTaskResult result;
        const QVector<float> samples = decode(bytes, result);
        QCOMPARE(samples.size(), 400);
        float peak = 0.0f, referencePeak = 0.0f;
        for (int i = 0; i < 400; ++i) {
            peak = qMax(peak, qAbs(samples[i]));
            referencePeak = qMax(referencePeak, qAbs(m_reference[i]));
        }
        // Normalised to full scale: the loudest sample is 1.
        QVERIFY(qAbs(peak - 1.0f) < 1e-6f);
        for (int i = 0; i < 400; ++i)
            QVERIFY(qAbs(samples[i] / peak - m_reference[i] / referencePeak) < 1e-3f);
    }

    // Integer audio whose first samples are loud (their bit patterns are plausible floats) must not
    // be taken for floats in 16-bit scale.
    void loudIntegerStart()
    {
        // sox's 32-bit integers from their third sample on: the first is at the sine's peak.
        QList<Chunk> chunks = chunksOf(soxFile("s32.wav", {"-e", "signed-integer", "-b", "32"}));
        Chunk *data = find(chunks, "data");
        // Two 4-byte samples are cut, so the data starts at index 2 of the sine; with 8 samples
        // per 1000 Hz period at 8000 Hz that is the crest.
        data->data.remove(0, 8);
        // build() writes the shortened data's true size.
        QByteArray bytes = build(chunks);
        QBuffer buffer(&bytes);
        TWaveSource source(&buffer);
        TTaskResult result;
        QVERIFY(source.open(result));
        // The loud start must not make the source report floats.
        QCOMPARE(source.formatTag(), 1);
        const QVector<float> samples = readAll(&source, result);
        // 400 − 2 = 398 frames, matched against the reference shifted by two.
        QCOMPARE(samples.size(), 398);
        QVERIFY(samples[0] > 0.5f);
        for (int i = 0; i < 398; ++i)
            QVERIFY(qAbs(samples[i] - m_reference[i + 2]) < 1e-6f);
    }

    // Floats in 16-bit scale under the integer tag, as some writers store them.
    void scaledFloatsUnderTheIntegerTag()
    {
        QList<Chunk> chunks = chunksOf(soxFile("f32b.wav", {"-e", "floating-point", "-b", "32"}));
        Chunk *fmt = find(chunks, "fmt ");
        Chunk *data = find(chunks, "data");
        // The float file gets the integer tag 1 while keeping 32 bits per sample.
        setLe16(fmt->data, 0, 1);
        for (int i = 0; i < data->data.size(); i += 4) {
            // Each float is scaled by 32768, so full scale 1.0 becomes 32768.0.
            const float x = qFromLittleEndian<float>(data->data.constData() + i) * 32768.0f;
            qToLittleEndian<float>(x, data->data.data() + i);
        }
        TTaskResult result;
        QByteArray bytes = build(chunks);
        QBuffer buffer(&bytes);
        TWaveSource source(&buffer);
        QVERIFY(source.open(result));
        // The source sees through the integer tag and reports floats.
        QCOMPARE(source.formatTag(), 3);
        const QVector<float> samples = readAll(&source, result);
        QCOMPARE(samples.size(), 400);
        // After dividing back by 32768 the samples match the reference within 1e-6.
        for (int i = 0; i < 400; ++i)
            QVERIFY(qAbs(samples[i] - m_reference[i]) < 1e-6f);
    }

    // 24 significant bits in 32-bit containers are left-justified integers, in the extensible layout
    // (valid bits 24) and under the plain tag.
    void twentyFourInThirtyTwo_data()
    {
        QTest::addColumn<bool>("extensible");
        QTest::newRow("extensible, 24 valid bits") << true;
        QTest::newRow("plain tag, 24 bits") << false;
    }
    void twentyFourInThirtyTwo()
    {
        QFETCH(bool, extensible);
        QList<Chunk> chunks = chunksOf(soxFile("s32.wav", {"-e", "signed-integer", "-b", "32"}));
        Chunk *fmt = find(chunks, "fmt ");
        // sox writes 32-bit integers in the extensible layout, tag 65534; both rows depend on
        // that.
        QCOMPARE(qFromLittleEndian<quint16>(fmt->data.constData()), quint16(65534));
        if (extensible) {
            // Offset 18 holds the valid bits; 24 of the 32 are marked significant.
            setLe16(fmt->data, 18, 24);
        } else {
            // The first 16 bytes are the plain fmt without extension; tag 1 and bits per sample 24
            // are written while block align stays 4 bytes.
            fmt->data = fmt->data.left(16);
            setLe16(fmt->data, 0, 1);
            setLe16(fmt->data, 14, 24);
        }
        TTaskResult result;
        const QVector<float> samples = decode(build(chunks), result);
        QCOMPARE(samples.size(), 400);
        // The data bytes are sox's 32-bit integers, unchanged, so they must read back as the same
        // reference values whichever header describes them.
        for (int i = 0; i < 400; ++i)
            QVERIFY(qAbs(samples[i] - m_reference[i]) < 1e-6f);
    }

    void eightBitCentre()
    {
        QList<Chunk> chunks = chunksOf(soxFile("u8.wav", {"-e", "unsigned-integer", "-b", "8"}));
        // Four hand-picked bytes replace the data; build() sets the size to 4.
        find(chunks, "data")->data = QByteArray("\x00\x80\xff\x40", 4);
        TTaskResult result;
        const QVector<float> samples = decode(build(chunks), result);
        // 8-bit samples are unsigned around 128, read as (b − 128) / 128: 0x00 gives −1, 0x80
        // gives 0, 0xFF gives 127/128 and 0x40 (64) gives −0.5.
        QCOMPARE(samples, (QVector<float>{-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}));
    }

    // Every layout but one still yields all 400 frames; one frame is 2 bytes of 16-bit mono.
    void chunkLayouts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("frames");
        QTest::newRow("odd LIST chunk before data") << "list" << 400;
        QTest::newRow("RIFF size larger than the file") << "riff large" << 400;
        QTest::newRow("RIFF size 0") << "riff 0" << 400;
        QTest::newRow("placeholder sizes -1") << "minus one" << 400;
        QTest::newRow("data chunk overruns the file") << "overrun" << 400;
        QTest::newRow("extension size beyond the chunk") << "extension 200" << 400;
        QTest::newRow("one frame of data") << "one frame" << 1;
        QTest::newRow("written to a pipe by sox") << "pipe" << 400;
    }
    // Each row edits the sox file's chunks or header sizes and expects a normal end and the
    // reference samples within one 16-bit step.
    void chunkLayouts()
    {
        QFETCH(QString, change);
        QFETCH(int, frames);
        QList<Chunk> chunks = chunksOf(soxFile("s16.wav", {"-e", "signed-integer", "-b", "16"}));
        qint64 riff = -1;
        QByteArray bytes;
        if (change == "list") {
            // A 3-byte LIST right after fmt needs a pad byte, so the reader must skip 3 + 1 bytes
            // to find data.
            chunks.insert(1, Chunk{"LIST", QByteArray("abc", 3)});
        } else if (change == "riff large") {
            riff = 100000;
        } else if (change == "riff 0") {
            riff = 0;
        } else if (change == "minus one") {
            // All-ones RIFF and data sizes, as writers leave them when the length is unknown.
            riff = 0xFFFFFFFF;
            find(chunks, "data")->sizeField = 0xFFFFFFFF;
        } else if (change == "overrun") {
            // 900 bytes claimed but 800 present (400 frames of 2 bytes); reading ends at the
            // file's end.
            find(chunks, "data")->sizeField = 900;
        } else if (change == "extension 200") {
            Chunk *fmt = find(chunks, "fmt ");
            // Two bytes appended as an extension size of 200 (0xC8), far more than the chunk
            // holds.
            fmt->data += QByteArray("\xC8\x00", 2);
        } else if (change == "one frame") {
            // Two bytes of 16-bit mono are exactly one frame.
            find(chunks, "data")->data.truncate(2);
        }
        if (change == "pipe") {
            QProcess sox;
            // sox writes to standard output, redirected into the file; -t wav names the type,
            // since the output "-" has no extension.
            sox.setStandardOutputFile(path("pipe.wav"));
            sox.start("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", "-t", "wav", "-", "synth", "0.05", "sine",
                              "1000", "vol", "0.5"});
            // waitForFinished uses its default 30 s limit.
            QVERIFY(sox.waitForFinished());
            bytes = fileBytes(path("pipe.wav"));
        } else {
            bytes = build(chunks, riff);
        }
        TTaskResult result;
        const QVector<float> samples = decode(bytes, result);
        // etEndOfData in every row: the reader stops at the end, not on an error.
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
        QCOMPARE(samples.size(), frames);
        for (int i = 0; i < frames; ++i)
            QVERIFY(qAbs(samples[i] - m_reference[i]) <= 1.0f / 32768 + 1e-6f);
    }

    // Each row names one edit and the exact message open must give.
    void refused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("fmt after data") << "fmt after data" << "Invalid WAVE file format - could not read format block";
        QTest::newRow("no data chunk") << "no data" << "Unable to find the wav 'data' sub header.";
        QTest::newRow("block align 0") << "block align 0" << "Unsupported wav bytes per sample 0.";
        QTest::newRow("block align not a multiple of channels") << "block align 3" << "Unsupported wav bytes per sample 1.";
        QTest::newRow("channels 0") << "channels 0" << "Unexpected wav number of channels 0.";
        QTest::newRow("channels 101") << "channels 101" << "Unexpected wav number of channels 101.";
        QTest::newRow("rate 0") << "rate 0" << "Unsupported wav sample rate 0.";
        QTest::newRow("bits beyond the container") << "bits 24" << "Unsupported wav bits per sample 24.";
        QTest::newRow("ADPCM") << "tag 2" << "Unsupported Wave file format (2)";
        QTest::newRow("extensible of another sub-format") << "extensible adpcm" << "Unsupported Wave file format (65534)";
        QTest::newRow("64-bit float") << "float 64" << "Unsupported wav bytes per sample 8.";
        QTest::newRow("not RIFF") << "rifx" << "Invalid wav RIFF header id or length.";
        QTest::newRow("not WAVE") << "wavx" << "Invalid wav WAV header id WAVX";
        QTest::newRow("short header") << "short" << "Unable to read wav RIFF header.";
        QTest::newRow("short fmt") << "short fmt" << "Unable to read wav fmt block.";
        QTest::newRow("chunk longer than the RIFF") << "long chunk" << "Invalid wav chunk header length 5000, remaining 824.";
    }
    void refused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QList<Chunk> chunks = chunksOf(soxFile("s16.wav", {"-e", "signed-integer", "-b", "16"}));
        Chunk *fmt = find(chunks, "fmt ");
        QByteArray bytes;
        // The edits assume sox's 16-bit file starts with fmt at index 0 and data at index 1;
        // move(0, 1) puts data first and removeAt(1) drops it.
        if (change == "fmt after data")
            chunks.move(0, 1);
        else if (change == "no data")
            chunks.removeAt(1);
        else if (change == "block align 0")
            setLe16(fmt->data, 12, 0);
        else if (change == "block align 3") {
            // Two channels with block align 3: 3 / 2 gives 1 byte per sample in integer division,
            // which the message shows.
            setLe16(fmt->data, 2, 2);
            setLe16(fmt->data, 12, 3);
            setLe16(fmt->data, 14, 8);
        } else if (change == "channels 0")
            setLe16(fmt->data, 2, 0);
        else if (change == "channels 101")
            setLe16(fmt->data, 2, 101);
        else if (change == "rate 0")
            fmt->data.replace(4, 4, le32(0));
        else if (change == "bits 24")
            setLe16(fmt->data, 14, 24);
        else if (change == "tag 2")
            setLe16(fmt->data, 0, 2);
        else if (change == "extensible adpcm") {
            // Six channels make sox write the extensible layout, which carries a sub-format.
            QList<Chunk> six = chunksOf(soxFile("six.wav", {"-e", "signed-integer", "-b", "16"}, 6));
            // Offset 24 is the start of the sub-format, whose first two bytes hold the format
            // code; 2 is ADPCM.
            setLe16(find(six, "fmt ")->data, 24, 2);
            chunks = six;
        } else if (change == "float 64")
            chunks = chunksOf(soxFile("f64.wav", {"-e", "floating-point", "-b", "64"}));
        else if (change == "short fmt")
            fmt->data.truncate(12);
        else if (change == "long chunk") {
            // A size field of 5000 over 16 real bytes claims more than the RIFF has left.
            chunks.insert(1, Chunk{"LIST", QByteArray(16, 'x'), 5000});
        }
        // Edits the RIFF id, the WAVE id at bytes 8 to 11, or cuts the file to 6 bytes, shorter
        // than the 12-byte header.
        if (change == "rifx")
            bytes = "RIFX" + build(chunks).mid(4);
        else if (change == "wavx")
            bytes = build(chunks).replace(8, 4, "WAVX");
        else if (change == "short")
            bytes = build(chunks).left(6);
        else
            bytes = build(chunks);
        QBuffer buffer(&bytes);
        TWaveSource source(&buffer);
        TTaskResult result;
        // Every refusal fails open with etGeneralError and the row's exact message.
        QVERIFY(!source.open(result));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, message);
    }

    void extractAndSeek()
    {
        QByteArray bytes = soxFile("s16.wav", {"-e", "signed-integer", "-b", "16"});
        QBuffer buffer(&bytes);
        TWaveSource source(&buffer);
        // At 8000 Hz, 10 and 20 map to frames 80 and 160, 8 frames per millisecond, so 80 frames
        // are played.
        source.setPositionRange(10, 20);
        TTaskResult result;
        QVERIFY(source.open(result));
        QCOMPARE(source.startFrame(), 80u);
        QCOMPARE(source.endFrame(), 160u);
        QVERIFY(source.seekToStart(result));
        const QVector<float> samples = readAll(&source, result);
        QCOMPARE(samples.size(), 80);
        QVERIFY(qAbs(samples[0] - m_reference[80]) <= 1.0f / 32768 + 1e-6f);
        // Played again from the start.
        QVERIFY(source.seekToStart(result));
        // framesRead counts from the file's start, so a rewind to the range gives 80, not 0.
        QCOMPARE(source.framesRead(), 80u);
        QVERIFY(source.read(result));
        // frameValue(0) is channel 0 of the frame just read, the range's first.
        QVERIFY(qAbs(source.frameValue(0) - m_reference[80]) <= 1.0f / 32768 + 1e-6f);
    }

    void sequentialDevice()
    {
        SequentialBuffer device(soxFile("s16.wav", {"-e", "signed-integer", "-b", "16"}));
        // The device is opened by the test before the source uses it.
        device.open(QIODevice::ReadOnly);
        TWaveSource source(&device);
        // A start of 25 gives frame 200; end 0 reads on to the file's end, 400 − 200 = 200 frames.
        source.setPositionRange(25, 0);
        TTaskResult result;
        QVERIFY2(source.open(result), qPrintable(result.fullText()));
        QVERIFY(source.seekToStart(result));
        // framesRead is 200 before any read, so on a device that cannot seek the source reached
        // the range's start by reading forward.
        QCOMPARE(source.framesRead(), 200u);
        const QVector<float> samples = readAll(&source, result);
        QCOMPARE(samples.size(), 200);
        QVERIFY(qAbs(samples[0] - m_reference[200]) <= 1.0f / 32768 + 1e-6f);
    }

    void fourCC()
    {
        // Ids pack little-endian: "data" is the bytes 0x64 0x61 0x74 0x61, read as 0x61746164.
        QCOMPARE(TWaveSource::fourCC("data"), 0x61746164u);
        // A three-letter id is padded with a space.
        QCOMPARE(TWaveSource::fourCC("fmt"), TWaveSource::fourCC("fmt "));
        QCOMPARE(TWaveSource::fourCCText(TWaveSource::fourCC("LIST")), QStringLiteral("LIST"));
        // 0x00004241 holds 'A' (0x41) then 'B' (0x42); the zero bytes are left out of the text.
        QCOMPARE(TWaveSource::fourCCText(0x00004241u), QStringLiteral("AB"));
    }

    void writer()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Three samples at 22050 Hz, two of them beyond full scale.
        QVERIFY(TWaveSource::writeMono16({0.5f, 1.01f, -1.5f}, &buffer, 22050));
        // A 44-byte header and 3 × 2 data bytes make 50.
        QCOMPARE(bytes.size(), 50);
        // writeMono16 closes the device when done.
        QVERIFY(!buffer.isOpen());
        // 0.5 gives 16383, that is 0.5 × 32767 with the fraction dropped.
        QCOMPARE(qFromLittleEndian<qint16>(bytes.constData() + 44), qint16(16383));
        // Beyond full scale is clipped, not wrapped.
        QCOMPARE(qFromLittleEndian<qint16>(bytes.constData() + 46), qint16(32767));
        // −1.5 clips to −32767, not −32768, keeping the range symmetric.
        QCOMPARE(qFromLittleEndian<qint16>(bytes.constData() + 48), qint16(-32767));
        QVERIFY(writeBytes(path("written.wav"), bytes));
        QByteArray info;
        QString error;
        // soxi -s reports the sample count and -r the rate, so an outside reader agrees with the
        // header.
        QVERIFY2(run("soxi", {"-s", path("written.wav")}, &error, &info), qPrintable(error));
        QCOMPARE(info.trimmed(), QByteArray("3"));
        QVERIFY(run("soxi", {"-r", path("written.wav")}, &error, &info));
        QCOMPARE(info.trimmed(), QByteArray("22050"));
        TTaskResult result;
        const QVector<float> back = decode(bytes, result);
        QCOMPARE(back.size(), 3);
        // 16383 reads back within 1e-4 of 0.5 on either scale, 16383/32767 or 16383/32768 ≈
        // 0.49997.
        QVERIFY(qAbs(back[0] - 0.5f) < 1e-4f);
    }

    // QFile does not create the missing folders, so opening for writing fails and writeMono16
    // returns false.
    void writerRefusesAnUnwritableDevice()
    {
        QFile file(path("no/such/folder/x.wav"));
        QVERIFY(!TWaveSource::writeMono16({0.1f}, &file, 8000));
    }
};

VELNOR_TEST_CLASS(TestWaveSource);
#include "tst_wavesource.moc"
