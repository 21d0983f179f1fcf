// The derived-data cache and wave envelopes: computing, converting, the cache file forms (checked
// against blocks built here by hand) and refusals of what cannot be trusted.
#include "records/library/deriveddata.h"
#include "records/library/libraryhooks.h"
#include "records/library/waveenvelope.h"

#include "librarytestutil.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Interleaved frames of any channel count as a PCM frame source.
class FrameBuffer : public TPcmFrameReader
{
public:
    // Keeps its own copy of the interleaved samples. A channel count of 0 makes open() fail and
    // totalFrames() return 0, which is how the "broken" source in stereoMixing is built.
    FrameBuffer(const QVector<float> &interleaved, unsigned channels, unsigned rate)
        : m_data(interleaved), m_channels(channels), m_rate(rate)
    {
    }
    // Opening succeeds only with at least one channel, so an envelope computed from a zero-channel
    // source keeps its earlier contents.
    bool open(TTaskResult &) override { return m_channels > 0; }
    // Rewinds to frame 0. stereoMixing computes three envelopes from one buffer, so each compute
    // can start from the first frame again.
    bool seekToStart(TTaskResult &) override
    {
        m_next = 0;
        return true;
    }
    // Each call makes the next frame current. It returns false once all frames have been read.
    // m_next counts the frames read so far, and m_current is the frame that frameValue reads.
    bool read(TTaskResult &) override
    {
        if (m_next >= totalFrames())
            return false;
        m_current = m_next++;
        return true;
    }
    unsigned channels() const override { return m_channels; }
    unsigned sampleRate() const override { return m_rate; }
    // The frame count is the sample count divided by the channel count, truncated. For example,
    // 6000 interleaved stereo samples give 3000 frames.
    unsigned totalFrames() const override { return m_channels ? unsigned(m_data.size()) / m_channels : 0; }
    unsigned framesRead() const override { return m_next; }
    // Channel c of the current frame sits at index current * channels + c. For example, frame 3 of
    // a stereo buffer, channel 1, is sample 7.
    float frameValue(int channel) const override { return m_data.at(int(m_current * m_channels) + channel); }

private:
    QVector<float> m_data;
    unsigned m_channels;
    unsigned m_rate;
    // Both counters start at 0, so a reader used without seekToStart still begins at the first
    // frame.
    unsigned m_next = 0;
    unsigned m_current = 0;
};

// A qCompress block made without zlib's compressor: the size, then a zlib stream of one stored block.
QByteArray storedBlock(const QByteArray &data)
{
    QByteArray out;
    // qCompress puts the uncompressed length first as four big-endian bytes, and the decoder can
    // check this prefix before it unpacks.
    const quint32 size = quint32(data.size());
    out.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    // This is a zlib header for deflate. The two bytes read as 0x7801 are a multiple of 31, as the
    // zlib format requires of its header check.
    out.append(char(0x78)).append(char(0x01));
    out.append(char(0x01)); // final stored block
    // The stored-block length and its ones' complement are written little-endian, as deflate
    // requires. Both are 16-bit, so the block holds at most 65535 bytes.
    const quint16 len = quint16(data.size()), nlen = quint16(~len);
    out.append(char(len & 0xff)).append(char(len >> 8)).append(char(nlen & 0xff)).append(char(nlen >> 8));
    out.append(data);
    // Adler-32 over the raw data, with a starting at 1 and b at 0, both modulo 65521. For the
    // bytes 00 7f ff 10, a runs 1, 128, 383, 399 and b runs 1, 129, 512, 911, so the trailer is
    // (911 << 16) | 399.
    quint32 a = 1, b = 0;
    for (char c : data) {
        a = (a + quint8(c)) % 65521;
        b = (b + a) % 65521;
    }
    // The checksum goes after the data, high byte first, as the zlib trailer.
    const quint32 adler = (b << 16) | a;
    out.append(char(adler >> 24)).append(char(adler >> 16)).append(char(adler >> 8)).append(char(adler));
    return out;
}

// Computes the value a peak byte stands for, for comparison with TWaveEnvelope's decoding. Byte b
// gives (11^(b/255) - 1) / 10 times sign, so byte 0 gives 0 and byte 255 gives (11 - 1) / 10 = 1.
// The steps are finer near zero.
float decodeByte(int b, int sign)
{
    return float((std::pow(11.0, b / 255.0) - 1.0) * 0.1 * sign);
}

// Builds a container document by hand. The five placeholders take, in order: the container version
// (default "1"), the source UUID, any extra header elements, any text between header and content,
// and the content itself.
QString envelopeDocument(const QString &uuid, const QString &headerExtra, const QString &between, const QString &content,
                         const QString &version = QStringLiteral("1"))
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<DerivedDataContainer version=\"%1\"><DerivedDataHeaderContainer>"
                          "<OriginalContentUuid>%2</OriginalContentUuid>%3<DerivedDataTypeLabel>waveenv</DerivedDataTypeLabel>"
                          "</DerivedDataHeaderContainer>%4<DerivedDataContentContainer>%5</DerivedDataContentContainer>"
                          "</DerivedDataContainer>")
        .arg(version, uuid, headerExtra, between, content);
}

// Uses one length for both the signal length and the envelope length, with a fixed 8000 Hz rate
// and envelope version 4. The peaks text is inserted as given.
QString waveContent(int length, const QString &peaks)
{
    return QStringLiteral("<WaveEnvelope version=\"4\"><OriginalSamplingRate>8000</OriginalSamplingRate>"
                          "<OriginalSignalLength>%1</OriginalSignalLength><EnvelopeLength>%1</EnvelopeLength>%2"
                          "</WaveEnvelope>")
        .arg(length)
        .arg(peaks);
}

// Returns true only if the file opens and at least one byte is written, so empty text counts as a
// failure.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

// A second kind of derived data, to see two kinds of one file side by side.
class TextItem : public TDerivedDataItem
{
public:
    // The type label also becomes the cache file's extension. kindsHaveTheirOwnFiles expects uuid
    // + ".textdata" beside uuid + ".waveenv".
    explicit TextItem(const QString &uuid) : TDerivedDataItem(uuid) { m_typeLabel = QStringLiteral("textdata"); }
    QString text;

protected:
    // The content is a single Text element that holds the string.
    bool writeContent(QXmlStreamWriter &writer, TTaskResult &) override
    {
        writer.writeTextElement(QStringLiteral("Text"), text);
        return true;
    }
    // Takes the text of the first child element, if there is one. It sets m_read whether or not an
    // element was found, and it reports success either way.
    bool readContent(QXmlStreamReader &reader, TTaskResult &) override
    {
        if (reader.readNextStartElement())
            text = reader.readElementText();
        m_read = true;
        return true;
    }
};

} // namespace

class WaveEnvelopeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { velnor::test::privateDataHome(); }

    // 1500 samples for a width of 1000 still give one entry per sample. The factor is 1 and the
    // upper and lower lists both equal the samples.
    void combinedWhenEveryFrameIsAnEntry()
    {
        QVector<float> samples(1500);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = float(std::sin(i * 0.01) * 0.5);
        TWaveEnvelope envelope(1000);
        envelope.computeFromSamples(samples, 8000);
        QVERIFY(envelope.isCombined());
        QCOMPARE(envelope.envelopeLength(), 1500);
        QCOMPARE(envelope.subSamplingFactor(), 1.0f);
        QCOMPARE(envelope.upperPeaks(), samples);
        QCOMPARE(envelope.lowerPeaks(), samples);
        QCOMPARE(envelope.samplingRate(), 8000u);
        QCOMPARE(envelope.maximum(), *std::max_element(samples.begin(), samples.end()));

        // A combined envelope is written as thousandths with two decimals, each followed by a comma.
        const QString list = TWaveEnvelope::peakListText({0.5f, -0.25f, 0.001f});
        // Each value is multiplied by 1000 and printed with two decimals and a trailing comma: 0.5
        // gives 500.00, -0.25 gives -250.00 and 0.001 gives 1.00. readPeakList divides by 1000
        // again.
        QCOMPARE(list, QStringLiteral("500.00,-250.00,1.00,"));
        QCOMPARE(TWaveEnvelope::readPeakList(list), QVector<float>({0.5f, -0.25f, 0.001f}));
        // An item that does not parse is dropped rather than failing the whole list, so "1,x,3"
        // yields two values.
        QCOMPARE(TWaveEnvelope::readPeakList(QStringLiteral("1,x,3")).size(), 2);
    }

    // 44100 samples on a width of 1000 give a factor of 44.1. Entry i starts at sample floor(i *
    // 44.1), so entry 0 covers samples 0 to 43, entry 1 covers 44 to 87, and entry 2 starts at 88.
    // This is why sample 44's -0.8 lands in entry 1.
    void subSampledStretches()
    {
        QVector<float> samples(44100, 0.0f);
        samples[43] = 0.9f;
        samples[44] = -0.8f;
        samples[87] = 0.7f;
        samples[88] = 0.6f;
        TWaveEnvelope envelope(1000);
        envelope.computeFromSamples(samples, 44100);
        QVERIFY(!envelope.isCombined());
        QCOMPARE(envelope.envelopeLength(), 1000);
        QVERIFY(qFuzzyCompare(envelope.subSamplingFactor(), 44.1f));
        QCOMPARE(envelope.upperPeak(0), 0.9f);
        QCOMPARE(envelope.lowerPeak(0), 0.0f);
        QCOMPARE(envelope.lowerPeak(1), -0.8f);
        QCOMPARE(envelope.upperPeak(1), 0.7f);
        QCOMPARE(envelope.upperPeak(2), 0.6f);
        // Indices outside 0 to 999 read as 0 instead of failing.
        QCOMPARE(envelope.upperPeak(-1), 0.0f);
        QCOMPARE(envelope.upperPeak(1000), 0.0f);
        // Over entries 0 to 2 the highest upper peak is 0.9. From entry 1 onwards it is max(0.7,
        // 0.6).
        QCOMPARE(envelope.maxUpperPeak(0, 3), 0.9f);
        QCOMPARE(envelope.maxUpperPeak(1, 3), 0.7f);
        // A start below 0 is clamped, so entries 0 and 1 are searched and entry 1's -0.8 is found.
        QCOMPARE(envelope.minLowerPeak(-5, 2), -0.8f);
        // An empty range yields the envelope's minimum().
        QCOMPARE(envelope.maxUpperPeak(5, 5), envelope.minimum());

        // floor(1 * 44.1) is 44. An index past the end is clamped to the signal length of 44100.
        QCOMPARE(envelope.sampleOfEnvelopeIndex(1), 44);
        QCOMPARE(envelope.sampleOfEnvelopeIndex(2000), 44100);
        // 88 / 44.1 is about 1.995, which truncates to entry 1. Sample 100000 is clamped to 1000,
        // the envelope length.
        QCOMPARE(envelope.envelopeIndexOfSample(88), 1);
        QCOMPARE(envelope.envelopeIndexOfSample(100000), 1000);
        // At 44100 Hz, 500 ms is 22050 samples, and 22050 / 44.1 is entry 500.
        QCOMPARE(envelope.sampleOfMilliseconds(500), 22050);
        QCOMPARE(envelope.millisecondsOfSample(22050), 500);
        QCOMPARE(envelope.envelopeIndexOfMilliseconds(500), 500);
        QCOMPARE(envelope.millisecondsOfEnvelopeIndex(500), 500);
    }

    // With mixing, the two channels are averaged: (0.8 + -0.4) / 2 = 0.2. Without it, only channel
    // 0's 0.8 is used. When every frame is an entry, channel 0 is used even with mixing on.
    void stereoMixing()
    {
        // Left 0.8, right -0.4 throughout: mixed 0.2.
        QVector<float> frames;
        for (int i = 0; i < 3000; ++i)
            frames << 0.8f << -0.4f;
        FrameBuffer stereo(frames, 2, 8000);
        TWaveEnvelope mixed(100);
        mixed.compute(stereo, true);
        QVERIFY(qFuzzyCompare(mixed.upperPeak(3), 0.2f));
        TWaveEnvelope first(100);
        first.compute(stereo, false);
        QCOMPARE(first.upperPeak(3), 0.8f);
        // Every frame an entry: the first channel only.
        TWaveEnvelope combined(2000);
        combined.compute(stereo, true);
        QVERIFY(combined.isCombined());
        QCOMPARE(combined.upperPeak(10), 0.8f);
        // A source that does not open leaves the envelope as it was.
        FrameBuffer broken({}, 0, 8000);
        // This source has no channels, so open() fails and the combined envelope keeps its 3000
        // entries.
        combined.compute(broken, true);
        QCOMPARE(combined.envelopeLength(), 3000);
    }

    // Round-trips 201 values from 0 to 1 through the byte form. Decoding may only round down, by
    // at most one byte step.
    void byteEncodingStaysWithinOneStep()
    {
        QVector<float> values;
        for (int i = 0; i <= 200; ++i)
            values << float(i) / 200.0f;
        QVector<float> decoded;
        QVERIFY(TWaveEnvelope::decodePeaks(TWaveEnvelope::encodePeaks(values, 1), 1, values.size(), decoded));
        for (int i = 0; i < values.size(); ++i) {
            // Recomputes the byte by inverting decodeByte and truncating. For 0.5, log(6) /
            // log(11) * 255 is about 190.5, so b is 190, which decodes to about 0.497. The step to
            // 191 is about 0.006.
            const int b = int(std::log(values[i] * 10.0 + 1.0) / std::log(11.0) * 255.0);
            const float step = decodeByte(std::min(b + 1, 255), 1) - decodeByte(b, 1);
            QVERIFY2(decoded[i] <= values[i] + 1e-6f && values[i] - decoded[i] <= step + 1e-6f, qPrintable(QString::number(i)));
        }
        QVector<float> lower;
        // For lower peaks the sign is -1. -0.5 decodes just above -0.5, while 0.3 lies on the
        // wrong side of zero and comes back as 0.
        QVERIFY(TWaveEnvelope::decodePeaks(TWaveEnvelope::encodePeaks({-0.5f, 0.3f}, -1), -1, 2, lower));
        QVERIFY(lower[0] < -0.45f && lower[0] >= -0.5f);
        QCOMPARE(lower[1], 0.0f);
    }

    // Decodes a block made without zlib's compressor. Byte 0x00 gives 0, byte 0xff gives 1, and
    // byte 0x7f gives decodeByte(0x7f, 1).
    void decodesIndependentlyWrittenBlocks()
    {
        const QByteArray bytes("\x00\x7f\xff\x10", 4);
        const QString text = QString::fromLatin1(storedBlock(bytes).toBase64());
        QVector<float> peaks;
        QVERIFY(TWaveEnvelope::decodePeaks(text, 1, 4, peaks));
        QCOMPARE(peaks.size(), 4);
        QCOMPARE(peaks[0], 0.0f);
        QVERIFY(qAbs(peaks[2] - 1.0f) < 1e-5f);
        QVERIFY(qAbs(peaks[1] - decodeByte(0x7f, 1)) < 1e-6f);
        // A block declaring another size than the envelope needs is refused before it is unpacked.
        QByteArray forged = storedBlock(bytes);
        // Writing 0x7f into the size prefix's top byte declares a length far above the 4 entries
        // wanted, and decodePeaks must reject it.
        forged[0] = char(0x7f);
        QVERIFY(!TWaveEnvelope::decodePeaks(QString::fromLatin1(forged.toBase64()), 1, 4, peaks));
        // Text that is not base64 is refused as well.
        QVERIFY(!TWaveEnvelope::decodePeaks(QStringLiteral("not base64 at all"), 1, 4, peaks));
    }

    void cacheRoundTripAndRefusals()
    {
        // Every third sample (i % 3 == 0) has amplitude 0.9 and the rest 0.3. 8000 samples on a
        // width of 400 give 20 samples per entry, so the envelope is stored sub-sampled in byte
        // form.
        QVector<float> samples(8000);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = float(std::sin(i * 0.05)) * (i % 3 ? 0.3f : 0.9f);
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TWaveEnvelope written(400);
        written.computeFromSamples(samples, 8000);
        written.setOriginalContentUuid(uuid);
        written.setOriginalContentHash(QStringLiteral("abc"));
        const QDir &dir = TDerivedDataItem::cacheDir();
        // The cache file is named from the UUID plus the ".waveenv" type label.
        QVERIFY(TDerivedDataItem::writeFile(dir, written));
        QVERIFY(QFile::exists(dir.filePath(uuid + QStringLiteral(".waveenv"))));

        TWaveEnvelope read(400);
        read.setOriginalContentUuid(uuid);
        // isCurrent reads the file into the envelope only when the stored hash equals the one
        // given. With "abd" in place of "abc" it reports false.
        QVERIFY(TDerivedDataItem::isCurrent(dir, read, QStringLiteral("abc")));
        QVERIFY(read.isRead());
        QCOMPARE(read.envelopeLength(), 400);
        QCOMPARE(read.signalLength(), 8000);
        QCOMPARE(read.samplingRate(), 8000u);
        QVERIFY(!read.isCombined());
        // The byte form keeps upper peaks from 0 up and lower peaks from 0 down, to one logarithmic step.
        for (int i = 0; i < 400; ++i) {
            // The byte form clips upper peaks at 0 from below, and lower peaks at 0 from above.
            // Each peak comes back within 0.02.
            QVERIFY(qAbs(read.upperPeak(i) - std::max(written.upperPeak(i), 0.0f)) < 0.02f);
            QVERIFY(qAbs(read.lowerPeak(i) - std::min(written.lowerPeak(i), 0.0f)) < 0.02f);
        }
        QVERIFY(!TDerivedDataItem::isCurrent(dir, read, QStringLiteral("abd")));

        // Another width refuses the file and leaves the envelope as it was.
        TWaveEnvelope narrow(300);
        narrow.setOriginalContentUuid(uuid);
        // The file holds 400 entries, so an envelope of width 300 refuses it. The envelope keeps
        // its 300 zero entries and is not marked read.
        QVERIFY(!TDerivedDataItem::readFile(dir, narrow));
        QCOMPARE(narrow.envelopeLength(), 300);
        QCOMPARE(narrow.upperPeaks(), QVector<float>(300, 0.0f));
        QVERIFY(!narrow.isRead());
    }

    void combinedCacheReadsBackOnlyAtItsLength()
    {
        QVector<float> samples(600);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = float(i % 50) / 100.0f;
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TWaveEnvelope written(500);
        written.computeFromSamples(samples, 8000);
        QVERIFY(written.isCombined());
        written.setOriginalContentUuid(uuid);
        QVERIFY(TDerivedDataItem::writeFile(TDerivedDataItem::cacheDir(), written));
        TWaveEnvelope same(600);
        same.setOriginalContentUuid(uuid);
        // The combined file stores 600 entries, so only an envelope of width 600 accepts it.
        QVERIFY(TDerivedDataItem::readFile(TDerivedDataItem::cacheDir(), same));
        QVERIFY(same.isCombined());
        QCOMPARE(same.upperPeaks(), same.lowerPeaks());
        QVERIFY(qAbs(same.upperPeak(49) - 0.49f) < 1e-5f);
        TWaveEnvelope other(500);
        other.setOriginalContentUuid(uuid);
        // A width of 500, the writer's own width, does not match the 600 entries in the file, so
        // it is refused.
        QVERIFY(!TDerivedDataItem::readFile(TDerivedDataItem::cacheDir(), other));
    }
};

class DerivedDataTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { velnor::test::privateDataHome(); }

    // Each row gives a document, whether readXml should accept it, and the hash it should then
    // report.
    void documentForms_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("hash");
        // Three thousandths values matching envelope length 3, which read back as 0.1, 0.2 and
        // 0.3.
        const QString peaks = QStringLiteral("<WavePeaksUpper>100.00,200.00,300.00,</WavePeaksUpper>");
        const QString hash = QStringLiteral("<OriginalContentHash>h1</OriginalContentHash>");
        QTest::newRow("plain") << envelopeDocument("U", hash, QString(), waveContent(3, peaks)) << true << "h1";
        // An unknown element between the header and the content is skipped whole, children
        // included.
        QTest::newRow("extra element skipped")
            << envelopeDocument("U", hash, QStringLiteral("<Extra><X>1</X></Extra>"), waveContent(3, peaks)) << true << "h1";
        // A header without a hash still reads, and it reports an empty hash.
        QTest::newRow("no hash") << envelopeDocument("U", QString(), QString(), waveContent(3, peaks)) << true << "";
        // Container version 2 is refused.
        QTest::newRow("version 2") << envelopeDocument("U", hash, QString(), waveContent(3, peaks), QStringLiteral("2"))
                                   << false << "";
        QTest::newRow("other root") << QStringLiteral("<Other version=\"1\"/>") << false << "";
        // Only the WaveEnvelope element carries "4" in quotes, so this row changes the envelope
        // version to 3 and leaves the container at 1.
        QTest::newRow("envelope version 3")
            << envelopeDocument("U", hash, QString(), QString(waveContent(3, peaks)).replace("\"4\"", "\"3\"")) << false << "";
        // Two values for an envelope length of 3 are refused.
        QTest::newRow("short list") << envelopeDocument("U", hash, QString(),
                                                         waveContent(3, QStringLiteral("<WavePeaksUpper>1,2,</WavePeaksUpper>")))
                                    << false << "";
        // Upper peaks in byte form need lower peaks as well. An empty lower element makes the read
        // fail.
        QTest::newRow("upper without lower")
            << envelopeDocument("U", hash, QString(),
                                waveContent(3, QStringLiteral("<WavePeaksUpper><![CDATA[%1]]></WavePeaksUpper>"
                                                              "<WavePeaksLower/>")
                                                   .arg(TWaveEnvelope::encodePeaks({0.1f, 0.2f, 0.3f}, 1))))
            << false << "";
        // Truncated XML and an empty document both fail.
        QTest::newRow("broken xml") << QStringLiteral("<DerivedDataContainer version=\"1\"><Derived") << false << "";
        QTest::newRow("empty") << QString() << false << "";
    }

    // Reads each document from an in-memory buffer into an envelope of width 3. On refusal, the
    // task result carries code 16 and the peaks stay at 3 zeros.
    void documentForms()
    {
        QFETCH(QString, document);
        QFETCH(bool, read);
        QFETCH(QString, hash);
        TWaveEnvelope envelope(3);
        QByteArray bytes = document.toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TTaskResult r;
        QCOMPARE(envelope.readXml(&buffer, r), read);
        QCOMPARE(r.isOk(), read);
        if (read) {
            QCOMPARE(envelope.originalContentHash(), hash);
            QCOMPARE(envelope.upperPeaks(), QVector<float>({0.1f, 0.2f, 0.3f}));
        } else {
            QCOMPARE(r.code, 16);
            QCOMPARE(envelope.upperPeaks(), QVector<float>(3, 0.0f));
        }
    }

    void corruptFileIsDiscarded()
    {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString path = TDerivedDataItem::cacheDir().filePath(uuid + QStringLiteral(".waveenv"));
        // Writes an unfinished container under the name a waveenv for this UUID would use.
        QVERIFY(writeText(path, QStringLiteral("<DerivedDataContainer version=\"1\"><garbage")));
        TWaveEnvelope envelope(10);
        envelope.setOriginalContentUuid(uuid);
        // The file does not parse, so isCurrent reports false and the file is gone afterwards.
        QVERIFY(!TDerivedDataItem::isCurrent(TDerivedDataItem::cacheDir(), envelope, QString()));
        QVERIFY(!QFile::exists(path));
    }

    // One UUID with two kinds gives two files that differ only in extension. Reading the text item
    // back needs hash "h".
    void kindsHaveTheirOwnFiles()
    {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TextItem text(uuid);
        text.text = QStringLiteral("hello");
        text.setOriginalContentHash(QStringLiteral("h"));
        TWaveEnvelope envelope(4);
        envelope.setOriginalContentUuid(uuid);
        const QDir &dir = TDerivedDataItem::cacheDir();
        QVERIFY(TDerivedDataItem::writeFile(dir, text));
        QVERIFY(TDerivedDataItem::writeFile(dir, envelope));
        QVERIFY(QFile::exists(dir.filePath(uuid + ".textdata")));
        QVERIFY(QFile::exists(dir.filePath(uuid + ".waveenv")));
        TextItem back(uuid);
        QVERIFY(TDerivedDataItem::isCurrent(dir, back, QStringLiteral("h")));
        QCOMPARE(back.text, QStringLiteral("hello"));

        // Clearing the wave envelope cache removes only ".waveenv" files and leaves the
        // ".textdata" file in place.
        TDerivedDataItem::clearWaveEnvelopeCache(dir);
        QVERIFY(!QFile::exists(dir.filePath(uuid + ".waveenv")));
        QVERIFY(QFile::exists(dir.filePath(uuid + ".textdata")));
        // The cache folder may not be readable by other users, and it lies under
        // cache/DerivedDataCache.
        QVERIFY(!QFileInfo(dir.path()).permissions().testFlag(QFileDevice::ReadOther));
        QVERIFY(dir.path().endsWith(QStringLiteral("/cache/DerivedDataCache")));
    }

    // Only a UUID's text names a cache file: other texts never reach another folder.
    void sourceMustBeAUuid_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("named");
        // Both the plain and the braced text of a UUID name a file.
        QTest::newRow("plain") << QUuid::createUuid().toString(QUuid::WithoutBraces) << true;
        QTest::newRow("braced") << QUuid::createUuid().toString(QUuid::WithBraces) << true;
        // A path, a UUID preceded by a path, text with only an opening brace, and empty text all
        // give an empty file name.
        QTest::newRow("path") << "../../etc/passwd" << false;
        QTest::newRow("uuid with path") << "../" + QUuid::createUuid().toString(QUuid::WithoutBraces) << false;
        QTest::newRow("half braced") << "{" + QUuid::createUuid().toString(QUuid::WithoutBraces) << false;
        QTest::newRow("empty") << QString() << false;
    }

    // When the name is empty, writeFile fails too, so nothing can be written outside the cache
    // folder.
    void sourceMustBeAUuid()
    {
        QFETCH(QString, source);
        QFETCH(bool, named);
        TWaveEnvelope envelope(2);
        envelope.setOriginalContentUuid(source);
        QCOMPARE(!envelope.cacheFileName().isEmpty(), named);
        QCOMPARE(TDerivedDataItem::writeFile(TDerivedDataItem::cacheDir(), envelope), named);
        // Given a QUuid, the file name uses its braced text, followed by ".waveenv".
        TWaveEnvelope fromQuuid;
        const QUuid uuid = QUuid::createUuid();
        fromQuuid.setOriginalContentUuid(uuid);
        QCOMPARE(fromQuuid.cacheFileName(), uuid.toString(QUuid::WithBraces) + QStringLiteral(".waveenv"));
    }
};

VELNOR_TEST_CLASS(WaveEnvelopeTest);
VELNOR_TEST_CLASS(DerivedDataTest);

#include "tst_deriveddata.moc"
