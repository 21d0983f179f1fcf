// Media sources: the base's defaults and the MIDI source's open, cut to a position range, duration
// and musical data read from the file.
#include "tests/support/testdatabase.h"
#include "tests/support/testmain.h"

#include "smftestutil.h"

#include "core/taskresult.h"
#include "sound/mediasource.h"
#include "theory/timesig.h"

#include <QBuffer>
#include <QtTest/QTest>

using namespace smftest;

namespace mediasource_test {

// Four quarter notes at 120 quarters per minute (500 ms each) in 3/4, E major (four sharps).
QByteArray fourQuarters()
{
    // The four notes use keys 60 to 63, each released after the same delta, so their 500 ms each
    // add up to the 2000 ms that wholeFile expects.
    QByteArray events = bytes({0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8}) + bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
                        + bytes({0x00, 0xFF, 0x59, 0x02, 0x04, 0x00});
    for (int i = 0; i < 4; ++i)
        events += bytes({0x00, 0x90, 60 + i, 100, 0x81, 0x70, 0x80, 60 + i, 0});
    return file(240, {events});
}

// Stubs the pure virtual methods so that the base class's own defaults for mediaInfo, textInfo,
// encode and the range setters can be tested alone.
class TBaseSource : public TMediaSource
{
public:
    TBaseSource() : TMediaSource(nullptr) {}
    int durationMSecs() const override { return 0; }
    bool open(TTaskResult &) override { return true; }
    bool read(TTaskResult &) override { return true; }
    bool seekToStart(TTaskResult &) override { return true; }
};

} // namespace mediasource_test
using namespace mediasource_test;

class TestMediaSource : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase *m_db = nullptr;

private slots:
    // Fills the time-signature singleton from a test database before any test runs;
    // cleanupTestCase clears it and deletes the database, so the singleton does not keep this
    // class's data.
    void initTestCase()
    {
        m_db = new velnor::test::TestDatabase;
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, m_db->open()));
    }
    void cleanupTestCase()
    {
        TTimeSigData::instance().clear();
        delete m_db;
    }

    void baseDefaults()
    {
        TBaseSource source;
        // The out-parameters start non-empty (5 and "x") so the checks prove the defaults
        // overwrite them with 0 and an empty string, not just leave them alone.
        int value = 5;
        QVERIFY(!source.mediaInfo(TMediaSource::miTempo, value));
        QCOMPARE(value, 0);
        QString text = QStringLiteral("x");
        QVERIFY(!source.textInfo(TMediaSource::tiTitle, text));
        QVERIFY(text.isEmpty());
        // The result starts as an error ("old", code 16), so the checks show that the default
        // encode clears an earlier error and writes no bytes.
        TTaskResult result(QStringLiteral("old"), 16);
        QBuffer out;
        QVERIFY(source.encode(&out, result));
        QVERIFY(result.isOk());
        QVERIFY(result.message.isEmpty());
        QCOMPARE(out.size(), 0);
        // The base stores the ranges exactly as given; the getters return the same four numbers.
        source.setPositionRange(100, 900);
        source.setBeatRange(2, 5);
        QCOMPARE(source.startPosition(), 100);
        QCOMPARE(source.endPosition(), 900);
        QCOMPARE(source.startBeat(), 2);
        QCOMPARE(source.endAfterBeat(), 5);
    }

    void wholeFile()
    {
        QByteArray bytes = fourQuarters();
        // The buffer is handed over unopened; the check that follows shows that open() opens it
        // itself.
        QBuffer buffer(&bytes);
        TMidiSource source(&buffer);
        TTaskResult result;
        QVERIFY2(source.open(result), qPrintable(result.fullText()));
        QVERIFY(buffer.isOpen());
        QCOMPARE(source.durationMSecs(), 2000);
        QCOMPARE(source.startIndex(), 0);
        QVERIFY(source.read(result));
        QVERIFY(source.seekToStart(result));
        int value = -1;
        QVERIFY(source.mediaInfo(TMediaSource::miTonality, value));
        QCOMPARE(value, int(TTonalityClass::tonMajor));
        QVERIFY(source.mediaInfo(TMediaSource::miKeySignature, value));
        QCOMPARE(value, 4);
        QVERIFY(source.mediaInfo(TMediaSource::miTempo, value));
        QCOMPARE(value, 120);
        QVERIFY(source.mediaInfo(TMediaSource::miTimeSig, value));
        QCOMPARE(value, int(TTimeSigClass::ts34));
        QVERIFY(!source.mediaInfo(TMediaSource::miUnused, value));
        QCOMPARE(value, 0);
        QString text;
        QVERIFY(!source.textInfo(TMediaSource::tiCopyright, text));
    }

    void keyWithoutAccidentals()
    {
        // A key signature with no accidentals must be reported as present with value 0, not as
        // missing.
        QByteArray data = file(240, {bytes({0x00, 0xFF, 0x59, 0x02, 0x00, 0x00, 0x00, 0x90, 60, 100, 0x81, 0x70,
                                            0x80, 60, 0})});
        QBuffer buffer(&data);
        TMidiSource source(&buffer);
        TTaskResult result;
        QVERIFY(source.open(result));
        int value = -1;
        QVERIFY(source.mediaInfo(TMediaSource::miKeySignature, value));
        QCOMPARE(value, 0);
    }

    void positionRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("from 600") << 600 << 0;
        QTest::newRow("600 to 1600") << 600 << 1600;
        QTest::newRow("to 1200") << 0 << 1200;
        QTest::newRow("start beyond the end") << 5000 << 0;
    }

    void positionRange()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QByteArray bytes = fourQuarters();
        // The expected index, event count and duration come from a TSMF loaded from the same bytes
        // and cut by trimToTime, so the source's cut must match that reference exactly.
        TSMF expected;
        QCOMPARE(expected.loadBlob(bytes), QString());
        const int expectedIndex = expected.trimToTime(start, end);
        int expectedDuration = expected.durationMs();
        // The start is subtracted only when it lies inside the music; for the 5000 row, 5000 is
        // not below the duration, so nothing is subtracted.
        if (start > 0 && start < expectedDuration)
            expectedDuration -= start;

        QBuffer buffer(&bytes);
        TMidiSource source(&buffer);
        source.setPositionRange(start, end);
        TTaskResult result;
        QVERIFY(source.open(result));
        QCOMPARE(source.startIndex(), expectedIndex);
        QCOMPARE(source.midiFile().eventCount(), expected.eventCount());
        QCOMPARE(source.durationMSecs(), expectedDuration);
        // A start at or past the last note leaves the full 2000 ms, as the 5000 row shows.
        if (start >= 2000)
            QCOMPARE(source.durationMSecs(), 2000); // the full length is kept
        // With an end given, the reported duration never exceeds it, e.g. at most 1200 for the "to
        // 1200" row.
        if (end > 0)
            QVERIFY(source.durationMSecs() <= end);
    }

    void openFailures()
    {
        // A source without a device fails with code 16, as do the two failures that follow.
        TMidiSource none(nullptr);
        TTaskResult result;
        QVERIFY(!none.open(result));
        QCOMPARE(result.message, QStringLiteral("Unable to open midi source for reading."));
        QCOMPARE(result.code, 16);

        QBuffer unopenable; // a buffer without data opens; a write-only device cannot be read
        unopenable.open(QIODevice::WriteOnly);
        TMidiSource writeOnly(&unopenable);
        result.clear();
        QVERIFY(!writeOnly.open(result));
        QCOMPARE(result.code, 16);

        // Only the chunk tag and two zero bytes are present, so the header cannot be read; the
        // duration then stays 0.
        QByteArray damaged("MThd\0\0", 6);
        QBuffer buffer(&damaged);
        TMidiSource source(&buffer);
        result.clear();
        QVERIFY(!source.open(result));
        QCOMPARE(result.message, QStringLiteral("Unable to read MIDI header chunk."));
        QCOMPARE(result.code, 16);
        QCOMPARE(source.durationMSecs(), 0);
    }
};

VELNOR_TEST_CLASS(TestMediaSource);
#include "tst_mediasource.moc"
