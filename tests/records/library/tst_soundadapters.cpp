// The content library's views of the sound layer's media sources: a MIDI file fills an imported
// extract, and a raw PCM source gives a wave envelope, through the adapters the sound layer uses.
#include "records/library/contentfile.h"
#include "records/library/libraryhooks.h"
#include "records/library/waveenvelope.h"
#include "sound/mediasource.h"
#include "sound/wave/pcmsource.h"

#include "librarytestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QTest>

#include <memory>

namespace {

// One track: 3/4, tempo 120 (500000 us a quarter), two flats major, one quarter note, end.
QByteArray midiFile()
{
    const QByteArray track = QByteArray::fromHex("00ff580403021808"
                                                 "00ff510307a120"
                                                 "00ff5902fe00"
                                                 "00903c40"
                                                 "8370803c00"
                                                 "00ff2f00");
    // The header is followed by the track chunk id and the track's byte count.
    QByteArray file = QByteArray::fromHex("4d546864000000060000000100f0");
    file += "MTrk";
    const quint32 size = quint32(track.size());
    // The 32-bit track length is written most significant byte first, so a 300-byte track would
    // give 00 00 01 2C.
    file.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    return file + track;
}

} // namespace

class SoundAdaptersTest : public QObject
{
    Q_OBJECT

private:
    velnor::test::TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase()
    {
        m_db = m_fixture.open();
        QVERIFY2(m_db.isOpen(), qPrintable(m_fixture.error()));
        TTaskResult r;
        QVERIFY2(velnor::test::loadReferenceData(m_db, r), qPrintable(r.fullText()));
    }

    void midiSourceFillsTheExtract()
    {
        QByteArray bytes = midiFile();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The source reads from the buffer, so the buffer must already be open and must outlive
        // the source.
        TMidiSource source(&buffer);
        TTaskResult r;
        // open() must succeed before the adapter reads from the source, and any failure text comes
        // back in r.
        QVERIFY2(source.open(r), qPrintable(r.fullText()));
        std::unique_ptr<TContentFile> file(velnor::test::makeFile(1000001, ctMidi, QStringLiteral("Imported"), 0));
        TContentExtract *extract = file->defaultExtract();
        // The adapter gives the extract the source's media information, and the checks below read
        // what it set.
        extract->setFromMediaSource(TContentMediaInfoOf<TMidiSource>(source));
        // The end position is compared with the source's own duration, not with a fixed number.
        QCOMPARE(extract->END_POS, source.durationMSecs());
        QCOMPARE(extract->START_TONALITY, int(TTonalityClass::tonMajor));
        QCOMPARE(extract->START_KEY_SIG, -2);
        QCOMPARE(extract->START_TONIC_NOTE, int(TNoteNameClass::nnBfl));
        QCOMPARE(extract->START_TEMPO, 120);
        QCOMPARE(extract->START_TIME_SIG, TTimeSigClass::ts34);
    }

    void rawSourceGivesAnEnvelope()
    {
        QVector<float> frames;
        // The frames are interleaved stereo: the left channel is 0.1 except 0.9 at frame 100, and
        // the right is always -0.3. 4410 frames at 44100 Hz make a tenth of a second.
        for (int i = 0; i < 4410; ++i)
            frames << (i == 100 ? 0.9f : 0.1f) << -0.3f;
        TRawSource source(frames, 44100, 2);
        TWaveEnvelope envelope(100);
        TPcmFrameReaderOf<TRawSource> reader(source);
        envelope.compute(reader, true);
        QCOMPARE(envelope.signalLength(), 4410);
        QCOMPARE(envelope.samplingRate(), 44100u);
        QVERIFY(qFuzzyCompare(envelope.upperPeak(2), 0.3f)); // (0.9 - 0.3) / 2 at frame 100
        // Any frame other than 100 averages (0.1 - 0.3) / 2 = -0.1, so a stretch without frame 100
        // has equal upper and lower peaks of -0.1.
        QVERIFY(qFuzzyCompare(envelope.lowerPeak(3), -0.1f));
        QVERIFY(qFuzzyCompare(envelope.upperPeak(3), -0.1f));
    }

    void wavesLayerNamesTheAudioExtensions()
    {
        // The hook must be set before the extension queries, because the library takes its audio
        // suffixes from this callback.
        TLibraryHooks::setAudioFileExtensions([](bool withPattern) { return TPcmSource::supportedSuffixes(withPattern); });
        QVERIFY(TLibraryHooks::audioFileExtensions(false).contains(QStringLiteral("wav")));
        // An upper-case suffix still maps to the audio type.
        QCOMPARE(TContentFile::typeForExtension(QStringLiteral("OPUS")), int(ctAudio));
        // Audio import must be allowed before the filter list contains the sound entry.
        TContentImportPermissions::current().audio = true;
        QVERIFY(TContentFile::importFilters().join(' ').contains(QStringLiteral("Sound (*.wav")));
    }
};

VELNOR_TEST_CLASS(SoundAdaptersTest);

#include "tst_soundadapters.moc"
