#pragma once
// Shared by the wave tests: audio files made at test time by tools no one here wrote (sox, oggenc,
// opusenc, ffmpeg), checked with opusinfo and opusdec; measures of a decoded tone; a reader of Ogg
// pages; a receiver that collects an output's progress on the GUI thread.
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesystem.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest/QTest>

#include <cmath>

namespace wavetest {

inline bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs a tool to its end; false with its error output when it fails.
inline bool run(const QString &program, const QStringList &arguments, QString *error = nullptr,
                QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                     + QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Interleaved frames of a sine on every channel.
inline QVector<float> sine(double frequency, double amplitude, unsigned rate, int frames, int channels = 1)
{
    QVector<float> out(frames * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = float(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
    return out;
}

inline QVector<float> channelOf(const QVector<float> &interleaved, int channels, int channel)
{
    QVector<float> out;
    out.reserve(interleaved.size() / channels);
    for (int i = channel; i < interleaved.size(); i += channels)
        out << interleaved[i];
    return out;
}

// Frequency from the rising zero crossings (interpolated) between the first and the last.
inline double frequencyOf(const QVector<float> &x, unsigned rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = (i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * double(rate) / (last - first);
}

// The middle 80 % of a signal, away from the fades and delays of lossy codecs.
inline QVector<float> middleOf(const QVector<float> &x)
{
    return x.mid(x.size() / 10, x.size() * 8 / 10);
}

inline double rmsOf(const QVector<float> &x, int from = 0, int to = -1)
{
    if (to < 0 || to > x.size())
        to = x.size();
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0.0;
}

inline double dB(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// Reads a source to its end; the result holds the last read's outcome (26 at the normal end).
inline QVector<float> readAll(TPcmSource *source, TTaskResult &result)
{
    QVector<float> out;
    while (source->read(result))
        for (unsigned c = 0; c < source->channels(); ++c)
            out << source->frame()[c];
    return out;
}

struct OggPage {
    int headerType = 0;
    qint64 granule = 0;
    int segmentCount = 0;
    QList<int> packetSizes; // sizes of the packets that end on this page
    QByteArray body;
    QByteArray firstPacket() const { return packetSizes.isEmpty() ? body : body.left(packetSizes.first()); }
};

inline QList<OggPage> oggPages(const QByteArray &data)
{
    QList<OggPage> pages;
    int pos = 0;
    while (pos + 27 <= data.size() && data.mid(pos, 4) == "OggS") {
        OggPage page;
        page.headerType = uchar(data[pos + 5]);
        qint64 g = 0;
        for (int i = 7; i >= 0; --i)
            g = (g << 8) | uchar(data[pos + 6 + i]);
        page.granule = g;
        page.segmentCount = uchar(data[pos + 26]);
        int bodySize = 0, packet = 0;
        for (int i = 0; i < page.segmentCount; ++i) {
            const int lacing = uchar(data[pos + 27 + i]);
            bodySize += lacing;
            packet += lacing;
            if (lacing < 255) {
                page.packetSizes << packet;
                packet = 0;
            }
        }
        page.body = data.mid(pos + 27 + page.segmentCount, bodySize);
        pages << page;
        pos += 27 + page.segmentCount + bodySize;
    }
    return pages;
}

// A device that cannot seek, over bytes.
class SequentialBuffer : public QIODevice
{
public:
    explicit SequentialBuffer(const QByteArray &data) : m_data(data) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_data.size() - m_pos);
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

// Collects an output's progress on the GUI thread (queued from the device thread).
class ProgressLog : public QObject
{
    Q_OBJECT
public:
    explicit ProgressLog(TWaveOutput *output)
    {
        connect(output, &TWaveOutput::playProgress, this, &ProgressLog::onProgress, Qt::QueuedConnection);
    }
    QList<QPair<uint, int>> events;
    QList<int> types() const
    {
        QList<int> t;
        for (const auto &e : events)
            t << e.second;
        return t;
    }
    bool has(int type) const { return types().contains(type); }
    // Waits (processing events) until a progress of the type arrives; bounded by steps, not by time
    // alone: the output runs unpaced in tests.
    bool waitFor(int type, int steps = 3000)
    {
        for (int i = 0; i < steps && !has(type); ++i)
            QTest::qWait(5);
        return has(type);
    }

public slots:
    void onProgress(uint msecs, int type) { events << qMakePair(msecs, type); }
};

} // namespace wavetest

#define WAVETEST_REQUIRE_TOOL(name)                                                                 \
    do {                                                                                            \
        if (!wavetest::haveTool(QStringLiteral(name)))                                              \
            QSKIP(name " is not installed: run scripts/install-deps.sh");                          \
    } while (0)
