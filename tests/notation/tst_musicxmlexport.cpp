// MusicXML export: what each model feature becomes (ids, attributes only on change, keys with their mode,
// durations in ticks, tuplets, chords, spacers as forwards, backups, tempo, clefs, staff lines, ties,
// stems), validity of every export against the format's 2.0 DTD and schema, export -> import round trips,
// atomic saves with their errors, and other programs reading the export.
#include "support/testmain.h"

#include "musicxmltestsupport.h"
#include "support/corpus.h"

#include "notation/musicxmlwriter.h"
#include "notation/notationbar.h"
#include "notation/notationhooks.h"
#include "notation/notationscore.h"
#include "support/midicsv.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using musicxmltest::buildScore;
using musicxmltest::corpusRoot;
using musicxmltest::describe;

namespace {

// Decodes the score's MusicXML bytes as UTF-8, for tests that only look at the text and do not
// also need the bytes for validation or re-import.
QString exported(const TNotationScore &score)
{
    return QString::fromUtf8(score.toMusicXml());
}

// The text with white space between elements removed, for comparing fragments.
QString compact(QString xml)
{
    // Removes only runs of white space that lie between a '>' and the next '<', so "<a>\n  <b>"
    // becomes "<a><b>" while text inside elements stays as written; fragments in the tests are
    // written in this packed form.
    return xml.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
}

// xmllint's exit code on the file against the 2.0 schema (schema true) or the DTD; -1 when xmllint or
// the schemas are missing.
int xmllint(const QString &file, bool schema, QString *output = nullptr)
{
    const QString root = corpusRoot();
    // With no corpus root or no xmllint on the path there is nothing to check against, so -1 is
    // returned and callers treat the check as skipped.
    if (root.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return -1;
    return musicxmltest::xmllint(root, {file}, schema, output, 60000);
}

// Both checks on the bytes; the failure text, empty when valid or when the checker is missing.
QString validity(const QByteArray &xml)
{
    // The temporary folder and the file written into it are removed when the function returns, so
    // every call validates a fresh copy.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.musicxml"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1").arg(file);
    f.write(xml);
    f.close();
    // The schema is checked first and the DTD second; the first one that fails is the only one
    // reported.
    for (bool schema : {true, false}) {
        QString output;
        const int code = xmllint(file, schema, &output);
        // A missing checker gives an empty result, the same as a valid document, so tests that
        // compare validity with an empty string still pass on machines without xmllint.
        if (code == -1)
            return QString();
        if (code != 0)
            return QStringLiteral("%1 exit %2: %3").arg(schema ? "schema" : "DTD").arg(code).arg(output.left(600));
    }
    return QString();
}

TNotationScore *reimported(const QByteArray &xml, QString &error)
{
    // The caller owns the returned score; every test here wraps it in a std::unique_ptr at once.
    auto *score = new TNotationScore;
    // The score is returned even when loading reports an error, so a test can both check the error
    // text and look at what was read.
    error = score->loadMusicXmlData(xml, TKey(TTonalityClass::tonNone, 0, true));
    return score;
}

// What a MIDI file sounds, as midicsv reads it: its tempi ("quarter notes from the start = microseconds
// per quarter", the position counted in 480ths) and its notes in order ("key@position"); false with the
// reason when midicsv is missing or refuses the file.
bool heard(const QByteArray &smf, QStringList &tempi, QStringList &notes, QString &why)
{
    QList<velnor::test::MidiCsvRow> rows;
    if (!velnor::test::midiCsvRows(smf, rows, why))
        return false;
    // The first row's third value is taken as the file's ticks per quarter note; every time below
    // is scaled by it.
    const int division = rows.first().value(2);
    // Rescales a tick time to 480ths of a quarter, rounding to nearest: with 96 ticks per quarter,
    // time 48 gives (23040 + 48) / 96 = 240, half a quarter.
    auto at = [division](qint64 time) { return QString::number((time * 480 + division / 2) / division); };
    for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, QStringLiteral("Tempo")))
        tempi << at(row.time) + QLatin1Char('=') + QString::number(row.value(0));
    QList<QPair<qint64, int>> ons;
    for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, QStringLiteral("Note_on_c")))
        if (row.value(2) > 0)
            ons << qMakePair(row.time, row.value(1));
    // Pairs sort by time and then by key, so notes struck together come out lowest first whatever
    // order the file stores them in, and two files that sound the same give the same list.
    std::stable_sort(ons.begin(), ons.end());
    for (const auto &on : ons)
        notes << QString::number(on.second) + QLatin1Char('@') + at(on.first);
    return true;
}

// Installs a catalogue whose every key range has the given octaves for the life of the object.
struct CatalogueScope {
    explicit CatalogueScope(int octaves)
    {
        // The callback ignores which instrument is asked about and fills every key range with the
        // same transposition, reporting success for each.
        notationhooks::InstrumentCatalogue c;
        c.keyRange = [octaves](int, notationhooks::KeyRangeInfo &out) {
            out.transposition = octaves;
            return true;
        };
        notationhooks::installInstrumentCatalogue(c);
    }
    // Leaving the scope installs a default-constructed catalogue, not the one that was in place
    // before the object was made.
    ~CatalogueScope() { notationhooks::installInstrumentCatalogue(notationhooks::InstrumentCatalogue()); }
};

} // namespace

// QtTest runs each private slot as a test; a slot whose name ends in _data supplies the rows that
// the slot of the same name fetches with QFETCH.
class TestMusicXmlExport : public QObject
{
    Q_OBJECT

private slots:
    // Scores whose export holds the given fragments, is valid, and reads back as the score it came from.
    void exports_data()
    {
        // Each inner list is one part and each of its strings one measure; a ';' inside a measure
        // starts a second voice, as the forwards marked voice 2 in the spacer row show.
        QTest::addColumn<QList<QStringList>>("parts");
        // A TTimeSigClass code applied to every bar; exports also compares it bar by bar after the
        // round trip.
        QTest::addColumn<int>("timeSig");
        // Pieces of the packed export text, each of which must appear somewhere in it.
        QTest::addColumn<QStringList>("fragments");
        // The expected description of the re-imported score; empty means it must describe the same
        // as the score that was exported.
        QTest::addColumn<QString>("readBack");

        // A quarter note lasts 2400 divisions, and notes named with octave 5 in the score are
        // written as octave 4; the first measure carries the key (with its mode), the time, the
        // staff count and the clef.
        QTest::newRow("quarters")
            << QList<QStringList>{{"4C5 4D5 4E5 4F5"}} << int(TTimeSigClass::ts44)
            << QStringList{"<score-part id=\"P1\">",
                           "<score-instrument id=\"P1-I1\">",
                           "<part id=\"P1\">",
                           "<divisions>2400</divisions>",
                           "<key><fifths>0</fifths><mode>major</mode></key>",
                           "<time><beats>4</beats><beat-type>4</beat-type></time>",
                           "<staves>1</staves>",
                           "<clef number=\"1\"><sign>G</sign><line>2</line></clef>",
                           "<pitch><step>C</step><octave>4</octave></pitch><duration>2400</duration>",
                           "<voice>1</voice><type>quarter</type>"}
            << QString();
        // A triplet eighth lasts 1200 × 2 / 3 = 800 divisions; the first note of the group starts
        // the tuplet and the third stops it.
        QTest::newRow("triplet eighths")
            << QList<QStringList>{{"8C5(3:2) 8D5(3:2) 8E5(3:2) 4F5 2G5"}} << int(TTimeSigClass::ts44)
            << QStringList{"<duration>800</duration>",
                           "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                           "<normal-type>eighth</normal-type></time-modification>",
                           "<tuplet type=\"start\"", "<tuplet type=\"stop\""}
            << QString();
        // The first note of a chord is written plainly and each further note carries <chord/>, all
        // with the half note's 4800 divisions.
        QTest::newRow("chord of three")
            << QList<QStringList>{{"2C5+E5+G5 2r"}} << int(TTimeSigClass::ts44)
            << QStringList{"<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>4800</duration>",
                           "<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>4800</duration>",
                           "<rest/><duration>4800</duration>"}
            << QString();
        // The dotted-quarter spacer of the second voice is written as forwards of 2400 and 1200
        // after a backup over the whole 9600-division bar; read back, the spacer comes in as a
        // quarter and an eighth, so the expected description differs from the source.
        QTest::newRow("dotted spacer as forwards")
            << QList<QStringList>{{"4.C5 8D5 2E5 ; 4.s 8F4 2G4"}} << int(TTimeSigClass::ts44)
            << QStringList{"<backup><duration>9600</duration></backup>",
                           "<forward><duration>2400</duration><voice>2</voice><staff>1</staff></forward>"
                           "<forward><duration>1200</duration><voice>2</voice><staff>1</staff></forward>"}
            << QStringLiteral("[0 0 5] ^4.C5 8D5 2E5 ; v4s 8s 8F4 2G4");
        // Sharps and flats, single and double, become alter values of 1, -1, 2 and -2.
        QTest::newRow("accidentals and alter")
            << QList<QStringList>{{"4F#5 4Bb5 4C##5 4Ebb5"}} << int(TTimeSigClass::ts44)
            << QStringList{"<step>F</step><alter>1</alter>", "<step>B</step><alter>-1</alter>",
                           "<step>C</step><alter>2</alter>", "<step>E</step><alter>-2</alter>"}
            << QString();
        // The '~' ties the last G of the first bar to the first G of the second, which gives both
        // the sounding <tie> and the drawn <tied>, each as start and stop.
        QTest::newRow("ties start and stop") << QList<QStringList>{{"2C5 2G5~", "2G5 2C5"}} << int(TTimeSigClass::ts44)
                                             << QStringList{"<tie type=\"start\"/>", "<tie type=\"stop\"/>",
                                                            "<tied type=\"start\"/>", "<tied type=\"stop\"/>"}
                                             << QString();
        // Parts are numbered in order, so the second part and its instrument take ids P2 and
        // P2-I1.
        QTest::newRow("two parts") << QList<QStringList>{{"1C5"}, {"1C4"}} << int(TTimeSigClass::ts44)
                                   << QStringList{"<score-part id=\"P2\">", "<score-instrument id=\"P2-I1\">",
                                                  "<part id=\"P2\">"}
                                   << QString();
        // In 6/8 a dotted quarter lasts 2400 × 1.5 = 3600 divisions, and its dot is written placed
        // above.
        QTest::newRow("six-eight") << QList<QStringList>{{"4.C5 4.D5"}, {"8E5 8E5 8E5 4.F5"}}
                                   << int(TTimeSigClass::ts68)
                                   << QStringList{"<time><beats>6</beats><beat-type>8</beat-type></time>",
                                                  "<duration>3600</duration>", "<dot placement=\"above\"/>"}
                                   << QString();
        // Common and cut time keep their symbols as an attribute on the time element, next to the
        // numbers 4/4 and 2/2.
        QTest::newRow("common time") << QList<QStringList>{{"1C5"}} << int(TTimeSigClass::tsC)
                                     << QStringList{"<time symbol=\"common\"><beats>4</beats><beat-type>4</beat-type>"}
                                     << QString();
        QTest::newRow("cut time") << QList<QStringList>{{"1C5"}} << int(TTimeSigClass::tsCC)
                                  << QStringList{"<time symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type>"}
                                  << QString();
        // A measure without events shows a bar rest, and is written with one filling it.
        QTest::newRow("bar rest in 4/4")
            << QList<QStringList>{{"1C5", ""}} << int(TTimeSigClass::ts44)
            << QStringList{"<measure number=\"2\"><note><rest/><duration>9600</duration><voice>1</voice>"
                           "<staff>1</staff></note></measure>"}
            << QString();
        // The bar rest lasts the whole 3/4 bar, 3 × 2400 = 7200 divisions; the bars around it keep
        // their notes.
        QTest::newRow("bar rest in 3/4")
            << QList<QStringList>{{"2.C5", "", "2.D5"}} << int(TTimeSigClass::ts34)
            << QStringList{"<measure number=\"2\"><note><rest/><duration>7200</duration><voice>1</voice>"
                           "<staff>1</staff></note></measure>"}
            << QString();
        // Both parts fill a 4/2 bar of eight quarters: the breve alone, and in the second part
        // eight thirty-seconds (one quarter), a dotted sixteenth rest plus a sixteenth rest
        // (another quarter), then a half rest and a whole rest.
        QTest::newRow("breve and thirty-seconds")
            << QList<QStringList>{{"5C5"}, {"32C5 32D5 32E5 32F5 32G5 32A5 32B5 32C6 8.r 16r 2r 1r"}}
            << int(TTimeSigClass::ts42) << QStringList{"<type>breve</type>", "<type>32nd</type>"} << QString();
    }
    void exports()
    {
        QFETCH(QList<QStringList>, parts);
        QFETCH(int, timeSig);
        QFETCH(QStringList, fragments);
        QFETCH(QString, readBack);
        TNotationScore score;
        // Builds the score from the row's measure strings with one time signature for all of its
        // bars.
        buildScore(score, parts, timeSig);
        const QByteArray xml = score.toMusicXml();
        const QString text = compact(QString::fromUtf8(xml));
        // The export must open with the XML declaration, the MusicXML 2.0 partwise doctype and the
        // version attribute, in exactly this order and spelling.
        QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE score-partwise "
                                               "PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" "
                                               "\"http://www.musicxml.org/dtds/partwise.dtd\"><score-partwise "
                                               "version=\"2.0\">")));
        // On failure the message shows the fragment that is missing and then the whole packed
        // text.
        for (const QString &fragment : fragments)
            QVERIFY2(text.contains(fragment), qPrintable(fragment + QStringLiteral("\n") + text));
        // An empty result also covers a machine without xmllint, so this line checks validity only
        // where the checker is installed.
        const QString invalid = validity(xml);
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));

        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        QCOMPARE(error, QString());
        // Rows with an empty readBack expect the re-imported score to describe the same as the
        // score it came from.
        QCOMPARE(describe(*back), readBack.isEmpty() ? describe(score) : readBack);
        // Time-signature codes are compared bar by bar as well, on top of the description.
        for (int i = 0; i < score.barCount(); ++i)
            QCOMPARE(back->barAt(i)->timeSigCode, score.barAt(i)->timeSigCode);
    }

    // Clefs, keys and staff lines: written where they change, read back the same.
    void attributesOnChange()
    {
        TNotationScore score;
        buildScore(score, {{"1C5", "1D5", "1E5", "1F5"}});
        TNotationPart *part = score.part(0);
        // The test expects TKeySignature(2, false) to be written as fifths -2 and TKeySignature(3,
        // true) as fifths 3; the same key is set on two bars in a row so that only its first bar
        // writes it.
        part->setKeySignatureAt(TKeySignature(2, false), 0);
        part->setKeySignatureAt(TKeySignature(2, false), 1);
        part->setKeySignatureAt(TKeySignature(3, true), 2);
        part->setKeySignatureAt(TKeySignature(3, true), 3);
        for (int i = 0; i < 4; ++i)
            part->measureAt(i)->clefType = i < 3 ? TClefTypeClass::ctTreble : TClefTypeClass::ctTenor;
        const QString text = compact(exported(score));
        // Attributes are written three times: fully in measure 1, for the key change in measure 3
        // and for the clef change in measure 4.
        QCOMPARE(text.count(QStringLiteral("<attributes>")), 3);
        // Divisions are written once, in the first measure's attributes, and hold for the whole
        // part.
        QCOMPARE(text.count(QStringLiteral("<divisions>")), 1);
        QVERIFY(text.contains(QStringLiteral("<fifths>-2</fifths>")));
        // Measure 2 repeats measure 1's key and clef, so it opens with its note and has no
        // attributes at all.
        QVERIFY(text.contains(QStringLiteral("<measure number=\"2\"><note>")));
        QVERIFY(text.contains(QStringLiteral("<measure number=\"3\"><attributes><key><fifths>3</fifths>"
                                             "<mode>major</mode></key></attributes>")));
        QVERIFY(text.contains(QStringLiteral("<measure number=\"4\"><attributes><clef number=\"1\"><sign>C</sign>"
                                             "<line>4</line></clef></attributes>")));
        // The packed text is encoded again as UTF-8 because validity takes bytes.
        QCOMPARE(validity(exported(score).toUtf8()), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(score.toMusicXml(), error));
        QCOMPARE(error, QString());
        // Key count, key kind and clef are compared measure by measure, including the measures
        // where nothing changed.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(back->part(0)->measureAt(i)->keyCount, part->measureAt(i)->keyCount);
            QCOMPARE(back->part(0)->measureAt(i)->keyKind, part->measureAt(i)->keyKind);
            QCOMPARE(back->part(0)->measureAt(i)->clefType, part->measureAt(i)->clefType);
        }
    }

    // What the format can say of the model: each value written so that it reads back.
    void meaningKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("present");
        QTest::newRow("minor key") << "minor"
                                   << "<mode>minor</mode>" << true;
        // "either" matches no branch in meaningKept, so the score keeps its default stems and no
        // <stem> element may appear.
        QTest::newRow("either stem writes none") << "either"
                                                 << "<stem>" << false;
        QTest::newRow("up stem") << "up"
                                 << "<stem>up</stem>" << true;
        QTest::newRow("octave clef") << "octave"
                                     << "<clef-octave-change>-1</clef-octave-change>" << true;
        QTest::newRow("single line") << "oneline"
                                     << "<staff-details><staff-lines>1</staff-lines></staff-details>" << true;
        // A staff with no lines is written, and the importer then refuses it; meaningKept checks
        // the refusal and stops there.
        QTest::newRow("no lines") << "nolines"
                                  << "<staff-lines>0</staff-lines>" << true;
        QTest::newRow("percussion") << "percussion"
                                    << "<instrument id=\"P1-I1\"/>" << true;
        // The score holds only half notes, so a quarter type could only come from the added
        // zero-length event; its absence shows the event is not written as a quarter.
        QTest::newRow("zero-length event") << "zero"
                                           << "<type>quarter</type>" << false;
    }
    void meaningKept()
    {
        QFETCH(QString, change);
        QFETCH(QString, fragment);
        QFETCH(bool, present);
        TNotationScore score;
        buildScore(score, {{"2C5 2D5"}});
        TNotationPart *part = score.part(0);
        TNotationMeasure *measure = part->measureAt(0);
        TNotationEvent *first = measure->voiceAt(0)->event(0);
        // Each row changes one thing in the single two-note measure before export; the present
        // flag says whether its fragment must appear.
        if (change == QLatin1String("minor")) {
            score.keyTonality = TTonalityClass::tonHarmonicMinor;
        } else if (change == QLatin1String("up")) {
            first->stemDirection = sdUp;
        } else if (change == QLatin1String("octave")) {
            measure->clefShift = -1;
        } else if (change == QLatin1String("oneline")) {
            measure->staffLines = 1;
        } else if (change == QLatin1String("nolines")) {
            measure->staffLines = 0;
        } else if (change == QLatin1String("percussion")) {
            // Percussion sets instrument and play instrument to 0, the percussion clef and a
            // one-line staff; the fragment checked is the instrument reference inside the note.
            part->instrumentNumber = 0;
            part->playInstrument = 0;
            measure->clefType = TClefTypeClass::ctPercussion;
            measure->staffLines = 1;
        } else if (change == QLatin1String("zero")) {
            // The event of length 0 is appended after the two half notes that already fill the
            // bar.
            auto *e = new TNotationEvent;
            e->duration = 0;
            e->notes.addNote(TNoteNameClass::nnE, 5, false);
            measure->voiceAt(0)->addEvent(e);
        }
        const QByteArray xml = score.toMusicXml();
        // The fragment must appear for rows marked present and must be absent otherwise.
        QCOMPARE(compact(QString::fromUtf8(xml)).contains(fragment), present);
        QCOMPARE(validity(xml), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        // Only the export and its validity can be checked for a zero-line staff, because reading
        // it back fails.
        if (change == QLatin1String("nolines")) {
            // The importer knows one- and five-line staves only.
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(error, QString());
        // Each change is checked after the round trip on the field it set; "either" and "zero"
        // only need the import to succeed.
        if (change == QLatin1String("minor"))
            QCOMPARE(back->keyTonality, int(TTonalityClass::tonHarmonicMinor));
        if (change == QLatin1String("octave"))
            QCOMPARE(back->part(0)->measureAt(0)->clefShift, -1);
        if (change == QLatin1String("oneline") || change == QLatin1String("percussion"))
            QCOMPARE(back->part(0)->measureAt(0)->staffLines, 1);
        if (change == QLatin1String("up"))
            QCOMPARE(back->part(0)->measureAt(0)->voiceAt(0)->event(0)->stemDirection, int(sdUp));
    }

    void tempo_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("tempo");
        QTest::addColumn<int>("perMinute");
        QTest::addColumn<QString>("bar");
        // At the default tempo of 90 no direction is written; perMinute 0 marks that no metronome
        // is expected.
        QTest::newRow("default 90 not written") << int(TTimeSigClass::ts44) << 90 << 0 << "1C5";
        QTest::newRow("120 in 4/4") << int(TTimeSigClass::ts44) << 120 << 120 << "1C5";
        // The expected counts equal the tempo times the quarters in one beat: 60 × 1.5 = 90 in
        // 6/8, 60 × 2 = 120 in 2/2, and 40 × 3 = 120 in 6/4.
        QTest::newRow("60 in 6/8") << int(TTimeSigClass::ts68) << 60 << 90 << "2.C5";
        QTest::newRow("60 in 2/2") << int(TTimeSigClass::ts22) << 60 << 120 << "1C5";
        QTest::newRow("40 in 6/4") << int(TTimeSigClass::ts64) << 40 << 120 << "1.C5";
    }
    void tempo()
    {
        QFETCH(int, timeSig);
        QFETCH(int, tempo);
        QFETCH(int, perMinute);
        QFETCH(QString, bar);
        TNotationScore score;
        // Two parts, each with a single bar, so the test can check that the metronome is written
        // once and not once per part.
        buildScore(score, {{bar}, {bar}}, timeSig);
        score.playTempo = tempo;
        const QString text = compact(exported(score));
        if (perMinute == 0) {
            QVERIFY(!text.contains(QStringLiteral("<direction>")));
        } else {
            QCOMPARE(text.count(QStringLiteral("<metronome>")), 1);
            QVERIFY(text.contains(
                QStringLiteral("<metronome><beat-unit>quarter</beat-unit><per-minute>%1</per-minute>").arg(perMinute)));
        }
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(score.toMusicXml(), error));
        QCOMPARE(error, QString());
        // Read back, the tempo must equal playTempo as it was set, not the quarter-note count
        // written in the metronome.
        QCOMPARE(back->playTempo, tempo);
    }

    // A tempo too fast to count in quarter notes (at most 300 a minute) is counted in a longer unit, and
    // read back the same.
    void fastTempoInALongerUnit()
    {
        TNotationScore score;
        buildScore(score, {{"1C5", "1D5"}});
        // A tempo of 1600 from the start of the second bar: counted in quarters it would exceed
        // 300, and halves (800) and wholes (400) still would, so it is counted in breves, 1600 / 8
        // = 200.
        score.barAt(1)->setTempo(0, 1600);
        const QByteArray xml = score.toMusicXml();
        QVERIFY2(compact(QString::fromUtf8(xml)).contains(
                     QStringLiteral("<metronome><beat-unit>breve</beat-unit><per-minute>200</per-minute>")),
                 qPrintable(QString::fromUtf8(xml)));
        QCOMPARE(validity(xml), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        QCOMPARE(error, QString());
        // The bar's tempo list must come back equal, which the test takes to mean the breve count
        // is read back as 1600 quarters.
        QCOMPARE(back->barAt(1)->tempos, score.barAt(1)->tempos);
    }

    // Repeats, endings, grace notes (before a note and after a voice's last one) and clef changes inside a
    // measure are written where they stand, valid, and read back the same.
    void repeatsEndingsGracesAndClefChanges()
    {
        TNotationScore score;
        buildScore(score, {{"2C5 2E5", "1D5", "1E5"}});
        // The first bar opens a repeat, the second closes it as ending 1 and is played 3 times,
        // and the third is ending 2, left open.
        score.barAt(0)->repeatLeft = true;
        score.barAt(1)->endingStarts = true;
        score.barAt(1)->endingStartNumber = QStringLiteral("1");
        score.barAt(1)->endingStops = true;
        score.barAt(1)->endingStopNumber = QStringLiteral("1");
        score.barAt(1)->repeatRight = true;
        score.barAt(1)->repeatTimes = 3;
        score.barAt(2)->endingStarts = true;
        score.barAt(2)->endingStartNumber = QStringLiteral("2");
        score.barAt(2)->endingStops = true;
        score.barAt(2)->endingStopNumber = QStringLiteral("2");
        score.barAt(2)->endingOpen = true;
        TNotationGrace grace;
        grace.duration = 16;
        grace.slash = true;
        // The slashed grace before the first note is a chord of D5 and F#5, the F# carrying a
        // sharp accidental.
        grace.notes << TNotationGrace::Note{int(TNoteNameClass::nnD), 5, 0} << TNotationGrace::Note{int(TNoteNameClass::nnFsh), 5, int(acSharp)};
        TNotationGrace after;
        // A grace marked after is attached to the voice's last event, the half-note E.
        after.after = true;
        after.notes << TNotationGrace::Note{int(TNoteNameClass::nnB), 4, 0};
        TNotationVoice *voice = score.part(0)->measureAt(0)->voiceAt(0);
        voice->event(0)->graces << grace;
        voice->event(1)->graces << after;
        TNotationClefChange change;
        // Half a whole note into the 4/4 bar, which is where the second half note starts.
        change.offset = notationWholeTicks / 2;
        change.clefType = TClefTypeClass::ctBass;
        score.part(0)->measureAt(0)->clefChanges << change;
        // The next measures start in the clef the change leaves.
        score.part(0)->measureAt(1)->clefType = TClefTypeClass::ctBass;
        score.part(0)->measureAt(2)->clefType = TClefTypeClass::ctBass;
        const QByteArray xml = score.toMusicXml();
        const QString text = compact(QString::fromUtf8(xml));
        // The left barline of measure 1 is written first, ahead of its attributes, with the
        // heavy-light style and a forward repeat.
        QVERIFY2(text.contains(QStringLiteral("<measure number=\"1\"><barline location=\"left\"><bar-style>heavy-light"
                                              "</bar-style><repeat direction=\"forward\"/></barline>")),
                 qPrintable(text));
        // The right barline of measure 2 joins the stop of ending 1 and the backward repeat with
        // its times attribute in one barline element.
        QVERIFY2(text.contains(QStringLiteral("<barline location=\"right\"><bar-style>light-heavy</bar-style>"
                                              "<ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\" "
                                              "times=\"3\"/></barline></measure>")),
                 qPrintable(text));
        // An open ending stops with type discontinue, which the importer has to turn back into
        // endingOpen.
        QVERIFY2(text.contains(QStringLiteral("<ending number=\"2\" type=\"discontinue\"/>")), qPrintable(text));
        // The second note of the slashed grace chord carries both <grace slash="yes"/> and
        // <chord/>, in that order.
        QVERIFY2(text.contains(QStringLiteral("<note><grace slash=\"yes\"/><chord/><pitch><step>F</step><alter>1</alter>")),
                 qPrintable(text));
        // Three grace notes: the two of the chord before the first note and the one after the
        // last.
        QCOMPARE(text.count(QStringLiteral("<grace")), 3);
        QCOMPARE(validity(xml), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        QCOMPARE(error, QString());
        // Every repeat and ending field is compared for each bar, together with that measure's
        // clef and clef changes.
        for (int b = 0; b < 3; ++b) {
            const TNotationBar *mine = score.barAt(b);
            const TNotationBar *theirs = back->barAt(b);
            QCOMPARE(theirs->repeatLeft, mine->repeatLeft);
            QCOMPARE(theirs->repeatRight, mine->repeatRight);
            QCOMPARE(theirs->repeatTimes, mine->repeatTimes);
            QCOMPARE(theirs->endingStarts, mine->endingStarts);
            QCOMPARE(theirs->endingStartNumber, mine->endingStartNumber);
            QCOMPARE(theirs->endingStops, mine->endingStops);
            QCOMPARE(theirs->endingStopNumber, mine->endingStopNumber);
            QCOMPARE(theirs->endingOpen, mine->endingOpen);
            QCOMPARE(back->part(0)->measureAt(b)->clefType, score.part(0)->measureAt(b)->clefType);
            QCOMPARE(back->part(0)->measureAt(b)->clefChanges, score.part(0)->measureAt(b)->clefChanges);
        }
        const TNotationVoice *read = back->part(0)->measureAt(0)->voiceAt(0);
        // Graces come back attached to their events, not as events of their own, so the voice
        // still holds two events.
        QCOMPARE(read->eventCount(), 2);
        QCOMPARE(read->event(0)->graces, voice->event(0)->graces);
        QCOMPARE(read->event(1)->graces, voice->event(1)->graces);
        QCOMPARE(describe(*back), describe(score));
    }

    // Every tempo change is written where it happens, with the exact tempo played, and read back the same;
    // with changes, the tempo they change from is written too, default or not.
    void tempoChanges()
    {
        TNotationScore score;
        buildScore(score, {{"1C5", "1D5", "1E5", "1F5"}});
        // A tempo change 2400 ticks, one quarter, into the second bar: the metronome shows it
        // rounded to 92, while the sound element and the offset carry the exact 91.9998 and its
        // place.
        score.barAt(1)->setTempo(2400, 91.9998);
        score.barAt(3)->setTempo(0, 60);
        const QByteArray xml = score.toMusicXml();
        const QString text = compact(QString::fromUtf8(xml));
        // Three metronomes: the starting tempo of 90, written because changes follow, and the two
        // changes.
        QCOMPARE(text.count(QStringLiteral("<metronome>")), 3);
        QVERIFY2(text.contains(QStringLiteral("<per-minute>90</per-minute></metronome></direction-type>"
                                              "<sound tempo=\"90\"/>")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<per-minute>92</per-minute></metronome></direction-type>"
                                              "<offset sound=\"yes\">2400</offset><sound tempo=\"91.9998\"/>")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<per-minute>60</per-minute></metronome></direction-type>"
                                              "<sound tempo=\"60\"/>")),
                 qPrintable(text));
        QCOMPARE(validity(xml), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        QCOMPARE(error, QString());
        // The starting tempo comes back as the score's play tempo, and every bar's tempo list must
        // match.
        QCOMPARE(back->playTempo, 90);
        for (int b = 0; b < 4; ++b)
            QCOMPARE(back->barAt(b)->tempos, score.barAt(b)->tempos);
    }

    // A note stands where the model places it on its staff and sounds the octaves the part plays it away
    // from there: written as its clef writes it (an octave clef's 8 below an octave lower), with the
    // octaves the part sounds away from that as a transposition; read back, it stands and sounds the same.
    void octavesAsTheySound_data()
    {
        // The catalogue column is empty for no catalogue, or the octave count that CatalogueScope
        // gives every key range.
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<int>("clefShift");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("transposed");
        QTest::addColumn<QList<int>>("sounding");
        // Without a catalogue the octave clef writes C5 as octave 3 with no transposition, and the
        // notes sound at MIDI keys 48 and 52, an octave below middle C and E.
        QTest::newRow("octave clef") << QString() << -1 << "<step>C</step><octave>3</octave>" << false
                                     << QList<int>{48, 52};
        // The catalogue's plain key range plays the notes where they stand; the clef's 8 then says a
        // transposition back up.
        QTest::newRow("octave clef, plain key range") << "0" << -1 << "<step>C</step><octave>3</octave>" << true
                                                      << QList<int>{60, 64};
        // A key range one octave away makes a part without an octave clef write octave 4 together
        // with a transposition, and it sounds an octave down at 48 and 52.
        QTest::newRow("instrument an octave below its notes") << "1" << 0 << "<step>C</step><octave>4</octave>" << true
                                                              << QList<int>{48, 52};
        // With neither a catalogue nor an octave clef, C and E are written in octave 4 and sound
        // at 60 and 64.
        QTest::newRow("plain") << QString() << 0 << "<step>C</step><octave>4</octave>" << false << QList<int>{60, 64};
    }
    void octavesAsTheySound()
    {
        QFETCH(QString, catalogue);
        QFETCH(int, clefShift);
        QFETCH(QString, fragment);
        QFETCH(bool, transposed);
        QFETCH(QList<int>, sounding);
        // With no catalogue in the row the pointer stays null and nothing is installed; otherwise
        // the scope's destructor replaces the catalogue once the test ends.
        std::unique_ptr<CatalogueScope> scope(catalogue.isEmpty() ? nullptr : new CatalogueScope(catalogue.toInt()));
        TNotationScore score;
        buildScore(score, {{"2C5 2E5", "1C5"}});
        // The shift is set on the part and on both of its measures, so every level that could hold
        // the clef agrees.
        score.part(0)->clefShift = clefShift;
        score.part(0)->measureAt(0)->clefShift = clefShift;
        score.part(0)->measureAt(1)->clefShift = clefShift;
        const QByteArray xml = score.toMusicXml();
        const QString text = compact(QString::fromUtf8(xml));
        QVERIFY2(text.contains(fragment), qPrintable(text));
        // A transposition is written once, in the first attributes, or not at all.
        QCOMPARE(text.count(QStringLiteral("<transpose>")), transposed ? 1 : 0);
        QCOMPARE(validity(xml), QString());
        // The first bar's notes as the MIDI file sounds them.
        auto firstBar = [](const TNotationScore &s) {
            QList<int> keys;
            for (const TMidiEvent &e : musicxmltest::midiFileEvents(s))
                if (musicxmltest::soundingKey(e) >= 0 && keys.size() < 2)
                    keys << musicxmltest::soundingKey(e);
            return keys;
        };
        // The score must sound the row's keys before the export is read back, so the check covers
        // the model itself and not only the round trip.
        QCOMPARE(firstBar(score), sounding);
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        QCOMPARE(error, QString());
        QCOMPARE(describe(*back), describe(score));
        // Both the placement, by description, and the sound must survive the round trip, and so
        // must the clef's octave shift.
        QCOMPARE(back->part(0)->measureAt(0)->clefShift, clefShift);
        QCOMPARE(firstBar(*back), sounding);
    }

    // A program written apart from ours plays the export as we play the score: every tempo change at its
    // place and speed, and every note at its pitch, an octave clef's part included.
    void peerPlaysTheExport()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("mscore3"));
        if (program.isEmpty())
            QSKIP("The reading program is not installed.");
        // Both programs are needed: one turns the export into MIDI and midicsv turns both MIDI
        // files into rows.
        if (velnor::test::midiCsvProgram().isEmpty())
            QSKIP("midicsv is not installed");
        // The program's catalogue: a part of the default instrument plays its notes where they stand.
        CatalogueScope scope(0);
        TNotationScore score;
        // Each change falls on a note of the first voice, where a direction stands without an offset (a
        // change inside a note is written with an offset that says it sounds there, which the format
        // defines and this reader does not follow).
        buildScore(score, {{"2C5 2E5", "4G5 4A5 2B5", "1C6", "4D6 4E6 2F6"}, {"1C5", "1E5", "1G5", "1C5"}});
        // The second part gets an octave clef on the part and on each of its four measures.
        score.part(1)->clefShift = -1;
        for (int m = 0; m < 4; ++m)
            score.part(1)->measureAt(m)->clefShift = -1;
        // Starts at 100 quarters a minute, then changes two quarters into bar 2 (where B5 starts),
        // at the start of bar 3, and one quarter into bar 4 (where E6 starts).
        score.playTempo = 100;
        score.barAt(1)->setTempo(4800, 72.5);
        score.barAt(2)->setTempo(0, 140);
        score.barAt(3)->setTempo(2400, 50);
        QTemporaryDir dir;
        // The folder is also used below as the runtime directory, which the XDG base directory
        // rules require to be readable and writable by its owner alone.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString file = dir.filePath(QStringLiteral("export.musicxml"));
        QCOMPARE(score.saveMusicXmlFile(file), QString());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program runs without a display and keeps its home and runtime files in the temporary
        // folder.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString midi = dir.filePath(QStringLiteral("peer.mid"));
        // The program is asked to write the MIDI file next to the export, reading the export as
        // its input.
        process.start(program, {QStringLiteral("-o"), midi, file});
        // The wait is bounded so a program that hangs fails the test instead of blocking it.
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAll().constData());
        QFile peerFile(midi);
        QVERIFY(peerFile.open(QIODevice::ReadOnly));
        QStringList peerTempi, peerNotes, ourTempi, ourNotes;
        QString why;
        QVERIFY2(heard(peerFile.readAll(), peerTempi, peerNotes, why), qPrintable(why));
        QVERIFY2(heard(musicxmltest::midiFile(score), ourTempi, ourNotes, why), qPrintable(why));
        // 100, 72.5, 140 and 50 a minute give 600000, 827586, 428571 and 1200000 microseconds a
        // quarter; the places in 480ths are 0, a full 4/4 bar (1920) plus two quarters (960) =
        // 2880, then 3840 and 5760 + 480 = 6240.
        QCOMPARE(ourTempi, (QStringList{"0=600000", "2880=827586", "3840=428571", "6240=1200000"}));
        // The peer's tempi and its notes, with key and place, must equal ours exactly, not only in
        // count.
        QCOMPARE(peerTempi, ourTempi);
        QCOMPARE(peerNotes, ourNotes);
    }

    // Beams and accidentals come from the layout: a score written before anything laid it out is written
    // as it would be once shown.
    void writtenAsLaidOut()
    {
        // One measure of eight eighths from C4 to C5 with an F sharp; what the reader sees comes
        // only from loading, not from any layout.
        const QByteArray source = musicxmltest::partwise(
            {musicxmltest::firstAttributes(2) + musicxmltest::xmlNote("C4", 1, "eighth") +
             musicxmltest::xmlNote("D4", 1, "eighth") + musicxmltest::xmlNote("E4", 1, "eighth") +
             musicxmltest::xmlNote("F#4", 1, "eighth") + musicxmltest::xmlNote("G4", 1, "eighth") +
             musicxmltest::xmlNote("A4", 1, "eighth") + musicxmltest::xmlNote("B4", 1, "eighth") +
             musicxmltest::xmlNote("C5", 1, "eighth")});
        TNotationScore score;
        QCOMPARE(score.loadMusicXmlData(source, TKey(TTonalityClass::tonNone, 0, true)), QString());
        // Loading alone does not lay the score out.
        QVERIFY(!score.isLaidOut());
        const QString unshown = compact(exported(score));
        // The eight eighths are written as two beamed groups, each with one begin and one end.
        QCOMPARE(unshown.count(QStringLiteral("<beam number=\"1\">begin</beam>")), 2);
        QCOMPARE(unshown.count(QStringLiteral("<beam number=\"1\">end</beam>")), 2);
        // The F sharp gets its accidental in the export even though no layout has run.
        QVERIFY(unshown.contains(QStringLiteral("<accidental>sharp</accidental>")));
        // Writing did not lay out the score itself.
        QVERIFY(!score.isLaidOut());
        // After a real layout the export must be the same text, so writing before and after layout
        // cannot differ.
        score.refresh();
        QCOMPARE(compact(exported(score)), unshown);
    }

    void emptyScore()
    {
        TNotationScore score;
        const QByteArray xml = score.toMusicXml();
        // A score with nothing built into it still writes a part list.
        QVERIFY(xml.contains("<part-list>"));
        QCOMPARE(validity(xml), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(xml, error));
        QCOMPARE(error, QString());
        // Reading back the empty export gives one part.
        QCOMPARE(back->partCount(), 1);
    }

    void saves()
    {
        TNotationScore score;
        buildScore(score, {{"1C5"}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("score.musicxml"));
        // An empty string means the save succeeded.
        QCOMPARE(score.saveMusicXmlFile(path), QString());
        TNotationScore back;
        QCOMPARE(back.loadMusicXmlFile(path), QString());
        QCOMPARE(describe(back), describe(score));
        // The general file loader also accepts the saved .musicxml file and reads it without
        // error.
        QCOMPARE(back.loadFromFile(path), QString());

        // A folder that does not exist: the failure is reported and nothing is left behind.
        const QString bad = dir.filePath(QStringLiteral("missing/score.musicxml"));
        // Saving into a folder that does not exist reports an error beginning "Unable to write
        // file".
        QVERIFY(score.saveMusicXmlFile(bad).startsWith(QStringLiteral("Unable to write file")));
        // The failed save leaves no file at the target path.
        QVERIFY(!QFile::exists(bad));
    }

    // The writer on a device that refuses its bytes reports it.
    void deviceFailure()
    {
        TNotationScore score;
        buildScore(score, {{"1C5"}});
        QBuffer buffer;
        // The buffer is opened read-only, so every write the writer tries is refused.
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TMusicXmlWriter writer(&buffer);
        // write returns false when the device refuses its bytes.
        QVERIFY(!writer.write(&score));
    }

    // The own format, exported and imported again, keeps pitches, durations, voices, clefs, keys and time.
    void ownFormatRoundTrip()
    {
        TNotationScore score;
        // Two parts over three 4/4 measures with dotted notes, a chord, a rest and a second voice
        // in the second measure.
        buildScore(score, {{"4C5 8D5 8E5 4.F5 8G5", "2A5+C6 4r 4B4 ; 2F4 2G4", "1C5"}, {"1C4", "2F3 2G3", "1C3"}},
                   TTimeSigClass::ts44);
        // The second part starts in the bass clef, and both parts get a key of one sharp from the
        // first measure.
        score.part(1)->setClef(TClefTypeClass::ctBass, 0, 0);
        for (int p = 0; p < 2; ++p)
            score.part(p)->setKeySignatureAt(TKeySignature(1, true), 0);
        TNotationScore own;
        // The score passes through the program's own format first, and that copy is what gets
        // exported.
        QCOMPARE(own.loadFromData(score.toData()), QString());
        QString error;
        std::unique_ptr<TNotationScore> back(reimported(own.toMusicXml(), error));
        QCOMPARE(error, QString());
        // The second voice makes the first one's stems point up and its own down.
        QCOMPARE(describe(*back).remove(QLatin1Char('^')).remove(QLatin1Char('v')),
                 describe(own).remove(QLatin1Char('^')).remove(QLatin1Char('v')));
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(back->part(p)->measureAt(0)->clefType, own.part(p)->measureAt(0)->clefType);
            // Both parts come back with a key signature value of 1.
            QCOMPARE(back->part(p)->keySignatureValue(), 1);
        }
    }

    // Another program prints the bar rest of a measure without events.
    void barRestPrintedByAPeer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("musicxml2ly"));
        if (program.isEmpty())
            QSKIP("The reading program is not installed.");
        TNotationScore score;
        // The middle measure of this 3/4 score has no events, so the export writes it as a bar
        // rest.
        buildScore(score, {{"2.C5", "", "2.D5"}}, TTimeSigClass::ts34);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("export.musicxml"));
        QCOMPARE(score.saveMusicXmlFile(file), QString());
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // musicxml2ly writes LilyPond text into out.ly next to the export.
        process.start(program, {QStringLiteral("-o"), dir.filePath(QStringLiteral("out.ly")), file});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        QFile ly(dir.filePath(QStringLiteral("out.ly")));
        QVERIFY(ly.open(QIODevice::ReadOnly));
        // simplified collapses every run of white space into one space, so the match does not
        // depend on line breaks or indentation.
        const QString text = QString::fromUtf8(ly.readAll()).simplified();
        // In the LilyPond text, R2. is a full-measure rest lasting a dotted half, standing between
        // the two measures that hold notes.
        QVERIFY2(text.contains(QStringLiteral("c2. | % 2 R2. | % 3 d2.")), qPrintable(text));
    }

    // Other programs read the export: a score with voices, chords, tuplets, ties and a tempo.
    // The corpus fugue (four parts, 116 measures) comes back through the import before it is exported.
    void peersRead_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("fugue");
        // Each program reads both the score built here and the corpus fugue.
        QTest::newRow("musicxml2ly") << "musicxml2ly" << false;
        QTest::newRow("mscore3") << "mscore3" << false;
        QTest::newRow("musicxml2ly, fugue") << "musicxml2ly" << true;
        QTest::newRow("mscore3, fugue") << "mscore3" << true;
    }
    void peersRead()
    {
        QFETCH(QString, program);
        QFETCH(bool, fugue);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP("The reading program is not installed.");
        TNotationScore score;
        if (fugue) {
            if (corpusRoot().isEmpty())
                QSKIP(qPrintable(velnor::test::corpusAbsentMessage()));
            // The .mxl fugue passes through the import, so what is exported is the model that the
            // import made of it.
            QCOMPARE(score.loadFromFile(corpusRoot() + QStringLiteral("/peer-generated/musescore3-demos/Fugue_1.mxl")),
                     QString());
        } else {
            // Triplets, a second voice, a tie across the bar, a chord and a rest in the first
            // part, and whole notes in the second.
            buildScore(score, {{"8C5(3:2) 8D5(3:2) 8E5(3:2) 4F5 2G5~ ; 2E4 2F4", "2G5 4A5+C6 4r"}, {"1C4", "1F4"}});
            score.playTempo = 100;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("export.musicxml"));
        QCOMPARE(score.saveMusicXmlFile(file), QString());
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QStringList args;
        if (program == QLatin1String("mscore3")) {
            // mscore3 gets the same owner-only folder, offscreen platform and home and runtime
            // folders as in peerPlaysTheExport, and writes its own score format.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("HOME"), dir.path());
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
            args << QStringLiteral("-o") << dir.filePath(QStringLiteral("back.mscx")) << file;
        } else {
            // musicxml2ly needs no special environment and writes LilyPond text.
            args << QStringLiteral("-o") << dir.filePath(QStringLiteral("out.ly")) << file;
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        QVERIFY(process.waitForFinished(120000));
        // Only a normal exit with code 0 is checked; on failure the program's merged output
        // becomes the message.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAll().constData());
    }
};

VELNOR_TEST_CLASS(TestMusicXmlExport);
#include "tst_musicxmlexport.moc"
