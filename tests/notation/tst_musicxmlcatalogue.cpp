// MusicXML and the instrument catalogue of the initial database: part and instrument names found in the
// catalogue give the part its instrument, key range and program; the export names the part's instrument
// and writes its MIDI program, and the import reads them back.
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "musicxmltestsupport.h"

#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"

#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>

class TestMusicXmlCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Opens the test database and loads the instrument catalogue and the MIDI instrument list from
    // it. The import looks up part and instrument names in these.
    void initTestCase()
    {
        m_fixture = std::make_unique<velnor::test::TestDatabase>();
        VERIFY_OPEN(*m_fixture, m_db);
        TTaskResult result;
        VERIFY_OK(result, TInstrumentData::instance().load(result, m_db));
        VERIFY_OK(result, TMidiInstrument::loadAll(TMidiInstrument::list(), result, m_db));
    }
    void cleanupTestCase()
    {
        // The instrument catalogue stays loaded: it is the process's, as in the program.
        TMidiInstrument::clearAll(TMidiInstrument::list());
    }

    void namesFindInstruments_data()
    {
        QTest::addColumn<QString>("scorePart");
        QTest::addColumn<int>("instrument");
        QTest::addColumn<int>("program");
        // Each row gives a score-part fragment that replaces the part name, plus the instrument
        // number and MIDI program the import should assign.
        QTest::newRow("part name") << "<part-name>Violin</part-name>" << 1 << 41;
        QTest::newRow("instrument name with a group")
            << "<part-name>Solo</part-name><score-instrument id=\"I1\"><instrument-name>Flute (1)</instrument-name>"
               "</score-instrument>"
            << 5 << 74;
        // A name that is not in the catalogue leaves instrument 33 with program 1.
        QTest::newRow("unknown name keeps the default") << "<part-name>Theremin</part-name>" << 33 << 1;
    }
    void namesFindInstruments()
    {
        QFETCH(QString, scorePart);
        QFETCH(int, instrument);
        QFETCH(int, program);
        QByteArray xml =
            musicxmltest::partwise({musicxmltest::firstAttributes() + musicxmltest::xmlNote("C5", 4, "whole")});
        // The row's fragment takes the place of the part name that partwise writes.
        xml.replace("<part-name>Music</part-name>", scorePart.toUtf8());
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(score.part(0)->instrumentNumber, instrument);
        QCOMPARE(score.part(0)->playInstrument, program);
        // No row sets a channel, and every row expects channel 1.
        QCOMPARE(score.part(0)->playChannel, 1);
    }

    void exportNamesTheInstrument()
    {
        TNotationScore score;
        musicxmltest::buildScore(score, {{"1C5"}, {"1C4"}});
        score.part(0)->instrumentNumber = 1;
        score.part(0)->playInstrument = 41;
        score.part(1)->instrumentNumber = 5;
        score.part(1)->playInstrument = 74;
        // Only the second part gets a channel other than 1. This lets the read-back check show
        // that the channel survives the round trip.
        score.part(1)->playChannel = 2;
        QString xml = QString::fromUtf8(score.toMusicXml());
        // Whitespace between tags is removed so the expected fragments match whatever indentation
        // the export uses.
        xml.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
        // The id joins the part id and the instrument id, and the midi-instrument element repeats
        // the score-instrument's id.
        QVERIFY(xml.contains(QStringLiteral("<score-instrument id=\"P1-I1\"><instrument-name>Violin</instrument-name>"
                                            "</score-instrument><midi-instrument id=\"P1-I1\"><midi-channel>1"
                                            "</midi-channel><midi-program>41</midi-program></midi-instrument>")));
        // The second part's instrument is written under its catalogue name.
        QVERIFY(xml.contains(QStringLiteral("<instrument-name>Flute</instrument-name>")));
        TNotationScore back;
        // Reading the export back must give the same instrument numbers, and for the second part
        // the same program and channel.
        QCOMPARE(back.loadMusicXmlData(xml.toUtf8(), TKey(TTonalityClass::tonNone, 0, true)), QString());
        QCOMPARE(back.part(0)->instrumentNumber, 1);
        QCOMPARE(back.part(1)->instrumentNumber, 5);
        QCOMPARE(back.part(1)->playInstrument, 74);
        QCOMPARE(back.part(1)->playChannel, 2);
    }

private:
    std::unique_ptr<velnor::test::TestDatabase> m_fixture;
    QSqlDatabase m_db;
};

VELNOR_TEST_CLASS(TestMusicXmlCatalogue);
#include "tst_musicxmlcatalogue.moc"
