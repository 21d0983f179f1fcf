// The program's own notation file: value decoders, the XML reader's protocol texts, the container and its
// capped inflation, detection, the top element's attributes and children, the bar, chord, part, measure,
// label, key-signature, voice, event and note elements, located errors for damaged documents, atomic saves,
// and save-load-save byte equality over generated scores.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationjson.h"
#include "notation/notationscore.h"
#include "notation/notationxml.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <QtEndian>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// A notation document of the given top attributes and children.
QByteArray notationXml(const QString &attributes, const QString &children = QString())
{
    // The attributes and children are filled in one multi-argument arg call, so a percent sign
    // inside the attributes is never substituted again. An empty attribute string leaves only a
    // blank before the closing bracket, which the reader accepts.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notation version=\"2\" %1>%2</notation>\n")
        .arg(attributes, children)
        .toUtf8();
}

// A document of one part with one measure holding the given children (and measure attributes).
QByteArray measureXml(const QString &measureAttributes, const QString &measureChildren,
                      const QString &partAttributes = QString())
{
    // Several rows pass a measure attribute string such as "><bar/></measure><measure". It closes
    // the measure tag early, puts a child inside it and opens a second, empty measure, so one
    // helper can test both attributes and children.
    return notationXml(QString(), QStringLiteral("<parts><part %1><measure %2>%3</measure></part></parts>")
                                      .arg(partAttributes, measureAttributes, measureChildren));
}

// The message of a load error, without the location lines.
QString message(const QString &error)
{
    // Load errors put their location on lines after the first newline. Taking section 0 keeps only
    // the message. A text without a newline comes back whole, and an empty result stays empty,
    // which is how a successful load is compared.
    return error.section(QLatin1Char('\n'), 0, 0);
}

// An error counts as located only when it has both a "Line" line after a newline and a column
// part. A message that merely mentions a line number does not pass.
bool isLocated(const QString &error)
{
    return error.contains(QStringLiteral("\nLine ")) && error.contains(QStringLiteral(", column "));
}

QString loadMessage(TNotationScore &score, const QByteArray &bytes)
{
    // Only the first line of the loader's result is kept, so table rows can state messages without
    // their line and column.
    return message(score.loadFromData(bytes));
}

// The score written and read back, written again: both texts.
void roundTrip(const TNotationScore &score, QByteArray &first, QByteArray &second, QString &error)
{
    // The first text is written from the original score. The copy is loaded from the compressed
    // container, not from that text, so the check also covers the container. Writing the copy
    // again gives the second text, and equal texts show that the load rebuilt everything the
    // writer stores.
    first = score.toXml();
    TNotationScore copy;
    error = copy.loadFromData(score.toData());
    second = copy.toXml();
}

// A reader over a document, standing on its top element.
struct ReaderFixture {
    // The buffer is declared before the reader, so it is constructed first and destroyed after the
    // reader that points at it.
    explicit ReaderFixture(const QByteArray &xml) : buffer(), reader(nullptr)
    {
        // The data goes in before the buffer is opened, and the reader is made only after opening,
        // so it sees an open read-only device from the start.
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        reader.reset(new TNotationXmlReader(&buffer));
    }
    QBuffer buffer;
    std::unique_ptr<TNotationXmlReader> reader;
};

// ---- generated scores ---------------------------------------------------------------------------

struct ScoreGenerator {
    // A seeded QRandomGenerator gives the same sequence for the same seed. A failing seed
    // therefore rebuilds the same score on every run.
    explicit ScoreGenerator(quint32 seed) : random(seed) {}

    // Returns a value from 0 to n - 1.
    int pick(int n) { return int(random.bounded(quint32(n))); }
    // pick(100) gives 0 to 99, so chance(25) is true for 25 of those 100 values.
    bool chance(int percent) { return pick(100) < percent; }

    // Three of the seven accidental entries are empty, so a plain letter comes up three times as
    // often as any single accidental. The first arg call fills %1 and %2 with the letter and
    // accidental, and the second fills the remaining %3 with an octave from 4 to 6. Example:
    // letter index 3, accidental index 3 and pick(3) = 1 give "F#5".
    QString pitch()
    {
        static const char *const letters[] = {"C", "D", "E", "F", "G", "A", "B"};
        static const char *const accidentals[] = {"", "", "", "#", "b", "x", "bb"};
        return QStringLiteral("%1%2%3").arg(QLatin1String(letters[pick(7)]), QLatin1String(accidentals[pick(7)])).arg(4 + pick(3));
    }

    // Tokens filling length ticks: notes, chords, rests, dots, ties, and now and then a triplet group.
    QString voiceTokens(int length)
    {
        // left counts the ticks still to fill. Each branch takes its token's ticks off it, so when
        // the loop ends normally the tokens add up exactly to length.
        QStringList tokens;
        int left = length;
        while (left > 0) {
            // This is checked before the full triplet, so a bar with room for a group sometimes
            // gets the short group. The break leaves left above zero on purpose, and no more
            // tokens follow.
            if (left >= 2400 && chance(4)) {
                // A triplet group one short: the voice cannot be a play string and ends early.
                tokens << QStringLiteral("8%1t3:2/8").arg(pitch()) << QStringLiteral("8%1t3:2/8").arg(pitch());
                break;
            }
            // The three triplet eighths together take 2400 ticks. Each of the three may be a rest
            // on its own.
            if (left >= 2400 && chance(10)) {
                for (int k = 0; k < 3; ++k)
                    tokens << QStringLiteral("8%1t3:2/8").arg(chance(20) ? QStringLiteral("r") : pitch());
                left -= 2400;
                continue;
            }
            // These are the note values of the token syntax, from 1 up to 32, as used in strings
            // such as "4C5".
            static const int values[] = {1, 2, 4, 8, 16, 32};
            int value = values[pick(6)];
            int dots = chance(25) ? 1 : 0;
            // A value that does not fit loses its dot first and is then made shorter by doubling
            // its number, until its ticks fit into what is left. A dotted half picked near the end
            // of a bar becomes a plain half, then a quarter, and so on.
            while (durationTicks(value, dots) > left) {
                if (dots > 0)
                    --dots;
                else
                    value = value == 1 ? 2 : value * 2;
            }
            QString body;
            if (chance(15)) {
                body = QStringLiteral("r");
            } else {
                // A second pitch makes a two-note chord. Removing duplicates keeps a token such as
                // "C5+C5" from being written when both picks match.
                QStringList notes{pitch()};
                if (chance(20))
                    notes << pitch();
                notes.removeDuplicates();
                body = notes.join(QLatin1Char('+'));
            }
            // Only sounding notes are tied, and only when the bar still has room after this token.
            // A tie therefore always has a following event to join.
            const bool tie = body != QLatin1String("r") && chance(10) && left > durationTicks(value, dots);
            // The first arg fills the value. The multi-argument arg then fills dots, body and tie
            // together. Example: value 8, one dot, body "C5+E5" and a tie give "8.C5+E5~".
            tokens << QStringLiteral("%1%2%3%4")
                          .arg(value)
                          .arg(QString(dots, QLatin1Char('.')), body, tie ? QStringLiteral("~") : QString());
            left -= durationTicks(value, dots);
        }
        // The tokens are joined by single blanks, the form fillVoice reads elsewhere in this file,
        // as in "4C5 4D5 4E5 4F5".
        return tokens.join(QLatin1Char(' '));
    }

    // Scores come out differently for each seed but always in a shape the loader accepts: tempos
    // of 40 to 239, keys of -7 to 7, channels of 1 to 16, chord rows 0 and 1. The bars and
    // measures are set up before any voice is filled.
    void fill(TNotationScore &score)
    {
        static const int timeSigs[] = {TTimeSigClass::ts44, TTimeSigClass::ts34, TTimeSigClass::ts68,
                                       TTimeSigClass::ts22, TTimeSigClass::tsC, TTimeSigClass::ts24};
        static const int clefs[] = {TClefTypeClass::ctTreble, TClefTypeClass::ctBass, TClefTypeClass::ctAlto,
                                    TClefTypeClass::ctTenor};
        // Every choice below draws from the same generator in a fixed order. Adding or moving a
        // call changes every later score for a seed.
        score.justified = chance(50) ? TNotationScore::jMulti : TNotationScore::jSingle;
        score.playTempo = 40 + pick(200);
        score.setKeySignatureAccidentals(pick(15) - 7);
        // The angle brackets and ampersand in the description make the writer escape them and the
        // reader unescape them.
        score.description = chance(30) ? QStringLiteral("Study <%1> & more").arg(pick(100)) : QString();
        // A score has from one to four parts and from one to eight bars.
        const int parts = 1 + pick(4);
        const int bars = 1 + pick(8);
        for (int p = 0; p < parts; ++p) {
            TNotationPart *part = score.addPart();
            part->setClefType(clefs[pick(4)]);
            part->partName = chance(50) ? QStringLiteral("Part & <%1>").arg(p) : QString();
            // A brace is only set on a part that has a following part (p + 1 < parts), so the last
            // part never carries one.
            part->hasBrace = p + 1 < parts && chance(30);
            // The flag is only recorded here. beamAuto is turned off further down, after a refresh
            // has let automatic beaming place the beams.
            manualBeams << chance(25);
            part->editable = chance(30);
            // The channel stays in 1 to 16, the range partAttributes shows the loader accepts.
            part->playChannel = 1 + pick(16);
            // The score's key is its first part's (a load takes it from there).
            part->setKeySignatureValue(p == 0 ? score.keySignatureAccidentals() : pick(15) - 7);
            if (chance(20))
                part->voiceStemDirections[pick(4)] = sdUp;
        }
        // Bars are requested by index between two alignments. The loops below reach barAt(b) and
        // measureAt(b) only after the second one.
        score.alignBarsAndParts();
        for (int b = 0; b < bars; ++b)
            score.bar(b);
        score.alignBarsAndParts();
        for (int b = 0; b < bars; ++b) {
            TNotationBar *bar = score.barAt(b);
            // Bar 0 always states its own time signature. Later bars copy the previous one unless
            // this chance picks a new one.
            if (b == 0 || chance(25)) {
                bar->timeSigCopyPrev = false;
                bar->timeSigCode = timeSigs[pick(6)];
            }
            if (chance(10))
                bar->backgroundColour = QColor(0xee, 0xee, 0xcc);
            // At most one chord is put into each bar. Its row is 0 or 1, its slash degree 0 to 2
            // and its root accidental -2 to 2, all inside the ranges barChords shows the loader
            // accepts.
            if (chance(25)) {
                auto *c = new TNotationBarChord;
                c->chordNumber = 1 + pick(40);
                c->isJazz = chance(50);
                c->row = pick(2);
                c->jazzRootDegree = 1 + pick(7);
                c->jazzSlashDegree = pick(3);
                c->jazzRootAccidental = pick(5) - 2;
                score.insertBarChord(b, c);
            }
        }
        // Time signatures were just set, and the refresh comes before effectiveLength is read for
        // the voice lengths.
        score.refresh();
        for (int p = 0; p < parts; ++p) {
            for (int b = 0; b < bars; ++b) {
                TNotationMeasure *m = score.part(p)->measureAt(b);
                const int length = score.barAt(b)->effectiveLength();
                // One measure in five gets a second voice. Both voices are filled to the full bar
                // length, apart from the short triplet group.
                const int voices = chance(20) ? 2 : 1;
                for (int v = 0; v < voices; ++v)
                    fillVoice(*m->voice(v), voiceTokens(length));
                if (chance(15))
                    m->voiceAt(0)->eventColour = Qt::blue;
                if (chance(10))
                    m->voiceAt(0)->event(0)->editable = false;
                if (chance(10))
                    score.toggleHighlight(m->voiceAt(0)->event(0), false);
                // Labels at position 0 end up above the staff and labels at 1 below it, as the
                // labels test reads them back.
                if (chance(15))
                    m->addLabel(QStringLiteral("dolce & <p>"), 0);
                if (chance(10)) {
                    TNotationLabel *label = m->addLabel(QStringLiteral("<b>f</b>"), 1);
                    label->html = true;
                }
                if (chance(10)) {
                    // Alignment 4 is the value labelAttributes gets back from align="center".
                    TNotationLabel *label = m->addLabel(QStringLiteral("rit."), 1);
                    label->italic = true;
                    label->alignment = 4;
                    label->size = 12;
                }
                // These numbers are what the coverage test looks for with minimum-above="40".
                if (chance(10)) {
                    m->spacingCopy = false;
                    m->minimumAbove = 40;
                    m->minimumBelow = 55;
                }
                if (chance(8))
                    m->repeatLeft = true;
                // A clef change is only made after bar 0, where there is a previous measure whose
                // clef could otherwise be copied.
                if (b > 0 && chance(10)) {
                    m->clefCopyPrev = false;
                    m->clefType = clefs[pick(4)];
                }
            }
        }
        // This refresh comes after every voice is filled and before beamAuto is turned off. Parts
        // beamed by hand therefore keep the beams that were just computed.
        score.refresh();
        // Parts beamed by hand keep the beams the automatic beaming gave them.
        for (int p = 0; p < parts; ++p)
            score.part(p)->beamAuto = !manualBeams.at(p);
        // The final refresh brings layout in line with the beaming flags before the score is
        // written.
        score.refresh();
    }

    // One flag per part, in part order. It is appended while the parts are made and read back when
    // beamAuto is set.
    QList<bool> manualBeams;

    QRandomGenerator random;
};

} // namespace

// A Q_OBJECT class defined in a .cpp file needs its moc output, which is why the generated moc
// file is included at the end.
class TestNotationFile : public QObject
{
    Q_OBJECT
private slots:
    // The metrics scope lives from the first test to the last and is released in cleanupTestCase.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // ---- value decoders and the writer's defaults ---------------------------------------------------

    void decoders_data()
    {
        // "value" is the target's text after the call. Rows where the decoder fails expect the
        // starting value, 42 or green, which shows that a refused text leaves the target
        // unchanged.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");
        // Only the exact lower-case "yes" decodes to true. "Yes", "true" and the empty text are
        // all refused.
        QTest::newRow("bool yes") << "bool" << "yes" << 0 << 0 << true << "";
        QTest::newRow("bool Yes") << "bool" << "Yes" << 0 << 0 << false << "";
        QTest::newRow("bool true") << "bool" << "true" << 0 << 0 << false << "";
        QTest::newRow("bool empty") << "bool" << "" << 0 << 0 << false << "";
        // With both bounds 0 the row accepts -5, so 0 and 0 act as no range at all.
        QTest::newRow("int any negative") << "int" << "-5" << 0 << 0 << true << "-5";
        QTest::newRow("int in range") << "int" << "7" << -7 << 7 << true << "7";
        // 8 lies one past the maximum of 7. The call returns false and v keeps 42.
        QTest::newRow("int out of range keeps target") << "int" << "8" << -7 << 7 << false << "42";
        QTest::newRow("int with letters") << "int" << "12a" << 0 << 0 << false << "42";
        QTest::newRow("colour red") << "colour" << "#ff0000" << 0 << 0 << true << "#ff0000";
        QTest::newRow("colour keyword") << "colour" << "blue" << 0 << 0 << true << "#0000ff";
        QTest::newRow("colour no name keeps target") << "colour" << "nocolour" << 0 << 0 << false << "#00ff00";
    }
    // The row's kind picks which decoder runs. The int and colour decoders write into a target
    // that starts from a known value, so a failed decode can be told apart from a changed one.
    void decoders()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        if (kind == QLatin1String("bool")) {
            QCOMPARE(notationBool(text), ok);
        } else if (kind == QLatin1String("int")) {
            int v = 42;
            QCOMPARE(notationInt(text, v, minimum, maximum), ok);
            QCOMPARE(QString::number(v), value);
        } else {
            QColor c(Qt::green);
            QCOMPARE(notationColor(text, c), ok);
            QCOMPARE(c.name(), value);
        }
    }

    // The third argument of boolAttribute, intAttribute and intTextElement is the default. The
    // expected text shows that a value equal to it is left out: a, c and g disappear while b, d
    // and h are written. startDocument with false gives output with no indentation or line breaks
    // except the final one.
    void writerDefaultsAndTimeSignatures()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The writer lives only inside this block. The buffer is read after the block has
            // ended.
            TNotationXmlWriter writer(&buffer);
            writer.startDocument(QString(), false);
            writer.startElement(QStringLiteral("e"));
            writer.boolAttribute(QStringLiteral("a"), true, true);
            writer.boolAttribute(QStringLiteral("b"), false, true);
            writer.intAttribute(QStringLiteral("c"), 3, 3);
            writer.intAttribute(QStringLiteral("d"), -4, 0);
            // Common time is written as a type name alone. 3/4 on the next element is written as
            // "meter" with count and unit.
            writeTimeSigAttributes(&writer, TTimeSigClass::tsC);
            // endElement(true) on an element without children gives the self-closed "<e .../>".
            writer.endElement(true);
            writer.startElement(QStringLiteral("f"));
            writeTimeSigAttributes(&writer, TTimeSigClass::ts34);
            writer.intTextElement(QStringLiteral("g"), 5, 5);
            writer.intTextElement(QStringLiteral("h"), 6, 5);
            writer.endDocument();
        }
        QCOMPARE(QString::fromUtf8(buffer.data()),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><e b=\"no\" d=\"-4\" time-sig-type=\"common\"/>"
                                "<f time-sig-type=\"meter\" meter-count=\"3\" meter-unit=\"4\"><h>6</h></f>\n"));
    }

    // Each block builds its own reader over a small document and checks one error text or result
    // of the reader.
    void readerProtocolTexts()
    {
        {
            ReaderFixture f("<note a=\"1\"><x/></note>");
            QVERIFY(f.reader->readTopElement(QStringLiteral("note")).isEmpty());
            // readEndElement does not pass over an unknown child. It reports the child's name,
            // here "x" inside note.
            QCOMPARE(f.reader->readEndElement(QStringLiteral("note")), QStringLiteral("Unexpected note sub element name x"));
        }
        {
            ReaderFixture f("<a><b></c></a>");
            QVERIFY(f.reader->readTopElement(QStringLiteral("a")).isEmpty());
            QString name;
            QVERIFY(f.reader->readNextStartElement(name));
            // In "<a><b></c></a>" the end tag does not match b. The message starts with the name
            // of the element left open.
            QVERIFY(f.reader->readEndElement(name).startsWith(QStringLiteral("Missing b end element")));
        }
        {
            ReaderFixture f("<score-partwise/>");
            QCOMPARE(f.reader->readTopElement(QStringLiteral("notation")),
                     QStringLiteral("Top element is not notation, but score-partwise"));
        }
        {
            ReaderFixture f("");
            // Empty input fails at the very start. Only the beginning of the message is fixed by
            // this check.
            QVERIFY(f.reader->readTopElement(QStringLiteral("notation")).startsWith(QStringLiteral("Start of")));
        }
        {
            ReaderFixture f("<l><![CDATA[<b>&</b>]]>tail<![CDATA[ more]]></l>");
            QVERIFY(f.reader->readTopElement(QStringLiteral("l")).isEmpty());
            // The two CDATA sections are joined. The plain text "tail" between them is dropped, so
            // the result holds only what stood inside CDATA.
            QCOMPARE(f.reader->readCData(), QStringLiteral("<b>&</b> more"));
        }
    }

    // ---- container, inflation and detection -------------------------------------------------------

    void newScoreToData()
    {
        // The container is "VNML" followed by qCompress output. Qt's qCompress puts the
        // uncompressed size as a big-endian 32-bit number in its first four bytes, and that is
        // what the next lines check against the inflated XML. A new score writes only the version
        // attribute.
        TNotationScore score;
        const QByteArray data = score.toData();
        QVERIFY(data.startsWith("VNML"));
        const QByteArray xml = qUncompress(data.mid(4));
        QCOMPARE(qFromBigEndian<quint32>(data.constData() + 4), quint32(xml.size()));
        // Level -1 is zlib's default. The writer must give the same bytes as compressing at that
        // level.
        QCOMPARE(data.mid(4), qCompress(xml, -1));
        QCOMPARE(QString::fromUtf8(xml),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notation version=\"2\"/>\n"));
        QCOMPARE(score.toXml(), xml);
        QVERIFY(TNotationScore::isOwnFormat(data));
        QCOMPARE(TNotationScore::ownFormatPayload(data), xml);
        // ownFormatPayload returns the XML whether it is handed the container or the plain text.
        QCOMPARE(TNotationScore::ownFormatPayload(xml), xml);
    }

    void cappedInflation_data()
    {
        QTest::addColumn<QByteArray>("compressed");
        QTest::addColumn<bool>("accepted");
        // A run of 100000 equal bytes compresses well below a thousandth of its length, so the
        // well-formed row also passes the ratio check.
        const QByteArray text(100000, 'a');
        const QByteArray good = qCompress(text, -1);
        QByteArray huge = good;
        // Only the four-byte size header is changed, to 65 MB. The check must refuse it from the
        // header alone.
        qToBigEndian<quint32>(65 * 1024 * 1024, huge.data());
        QByteArray bomb = qCompress(QByteArray(), -1);
        // The header claims far more than a thousand times the compressed size of a one-byte text.
        // A ratio check can refuse it before inflating.
        bomb = QByteArray("\x00\x10\x00\x00", 4) + qCompress(QByteArray("x"), -1).mid(4);
        QByteArray understated = good;
        // The header says 1000 bytes, but the stream inflates to 100000. The inflation has to stop
        // at the stated length.
        qToBigEndian<quint32>(1000, understated.data());
        QByteArray damaged = good;
        // XOR with 0x55 changes the second-to-last byte, near the end of the zlib stream, so
        // inflation or its check fails.
        damaged[damaged.size() - 2] = char(damaged.at(damaged.size() - 2) ^ 0x55);
        QTest::newRow("well formed") << good << true;
        QTest::newRow("length above 64 MB") << huge << false;
        QTest::newRow("more than 1000 times its size") << bomb << false;
        QTest::newRow("expands past its length") << understated << false;
        QTest::newRow("damaged stream") << damaged << false;
        // Two bytes are shorter than the four-byte size header.
        QTest::newRow("too short") << QByteArray("\x00\x00", 2) << false;
    }
    void cappedInflation()
    {
        QFETCH(QByteArray, compressed);
        QFETCH(bool, accepted);
        QString error;
        // A refused input gives an empty result and a non-empty error. An accepted one gives all
        // 100000 bytes and no error.
        const QByteArray out = boundedUncompress(compressed, error);
        QCOMPARE(error.isEmpty(), accepted);
        QCOMPARE(out.size(), accepted ? 100000 : 0);
        // Through the container: refused with the reason, never inflated.
        TNotationScore score;
        if (!accepted)
            QCOMPARE(score.loadFromData(QByteArray("VNML") + compressed), error);
    }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("top");
        // The same document is tried plain and inside the container. Both must load and set the
        // tempo to 120.
        const QByteArray plain = notationXml(QStringLiteral("play-tempo=\"120\""));
        QTest::newRow("plain XML") << plain << "" << "notation";
        QTest::newRow("compressed") << QByteArray("VNML") + qCompress(plain) << "" << "notation";
        // The header announces five bytes but the stream after it is not zlib data. This is
        // reported as damaged container data rather than as invalid XML.
        QTest::newRow("magic and garbage") << QByteArray("VNML\x00\x00\x00\x05garbage", 16)
                                           << "The compressed notation data is damaged." << "";
        QTest::newRow("empty") << QByteArray() << "Invalid XML format." << "";
        QTest::newRow("not XML") << QByteArray("hello <") << "Invalid XML format." << "";
        QTest::newRow("other top element") << QByteArray("<score a=\"1\"/>") << "Unrecognised xml top level 'score'."
                                           << "score";
        // "PK\x03\x04" is the signature at the start of a zip file. Such input is taken as
        // compressed MusicXML, and the zip reader's failure is passed on with its code.
        QTest::newRow("zip payload") << QByteArray("PK\x03\x04rest", 8)
                                     << "Unable to open compressed MusicXml. Zip error -1000."
                                     << "score-partwise";
        // A MusicXML text inside the magic is recognised by its top element. It is imported, not
        // refused, and its metronome mark of 120 becomes the play tempo.
        QTest::newRow("MusicXML inside the magic")
            << QByteArray("VNML")
                   + qCompress("<score-partwise version=\"3.0\"><part-list><score-part id=\"P1\"/></part-list>"
                               "<part id=\"P1\"><measure number=\"1\"><direction><direction-type><metronome>"
                               "<beat-unit>quarter</beat-unit><per-minute>120</per-minute></metronome>"
                               "</direction-type></direction></measure></part></score-partwise>")
            << "" << "score-partwise";
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, top);
        TNotationScore score;
        // "unset" shows whether the load wrote the top element name. It stays unset when the
        // container cannot be inflated, because no XML is ever read.
        QString found = QStringLiteral("unset");
        const QString result = score.loadFromData(bytes, &found);
        QCOMPARE(message(result), error);
        // Location lines are only required for errors found while reading XML. Container and zip
        // errors are checked by their message alone.
        if (error == QLatin1String("Invalid XML format.") || error.startsWith(QLatin1String("Unrecognised xml")))
            QVERIFY(isLocated(result));
        QCOMPARE(found, error.startsWith(QLatin1String("The compressed")) ? QStringLiteral("unset") : top);
        if (error.isEmpty())
            QCOMPARE(score.playTempo, 120);
    }

    // All paths lie inside a temporary folder that is removed at the end. The file listing at the
    // end can therefore expect exactly the files the good saves made.
    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.velml"));
        TNotationScore score;
        // Loading a file that does not exist names its path in the message.
        QCOMPARE(score.loadFromFile(path), QStringLiteral("Unable to open file %1.").arg(path));
        score.playTempo = 77;
        QCOMPARE(score.saveFile(path), QString());
        TNotationScore back;
        QCOMPARE(back.loadFromFile(path), QString());
        QCOMPARE(back.playTempo, 77);
        const QString xmlPath = dir.filePath(QStringLiteral("a.xml"));
        QCOMPARE(score.saveXmlFile(xmlPath), QString());
        // saveXmlFile writes exactly the bytes toXml returns. Loading that plain file works like
        // loading the container.
        QCOMPARE(readFile(xmlPath), score.toXml());
        QCOMPARE(back.loadFromFile(xmlPath), QString());
        // A file that cannot be written is reported; nothing is left behind.
        const QString inMissingFolder = dir.filePath(QStringLiteral("none/b.velml"));
        // The parent folder does not exist, so the save fails and no file with that name is left.
        QVERIFY(score.saveFile(inMissingFolder).startsWith(QStringLiteral("Unable to write file")));
        QVERIFY(!QFile::exists(inMissingFolder));
        const QString folder = dir.filePath(QStringLiteral("folder.velml"));
        QVERIFY(QDir().mkpath(folder));
        // Saving onto a path that is a folder fails with the same kind of message.
        QVERIFY(score.saveXmlFile(folder).startsWith(QStringLiteral("Unable to write file")));
        // QDir::Files leaves out the folder. Only the two good saves remain, so the failed saves
        // left no temporary or partial file in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("a.velml"), QStringLiteral("a.xml")}));
    }

    // ---- top element ------------------------------------------------------------------------------

    void topAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("error");
        // The tempo must be 0 or lie in 20 to 360. 1, 19, 361 and -1 are refused.
        QTest::newRow("tempo 19") << "play-tempo=\"19\"" << "Unexpected notation play-tempo 19";
        // A score without a tempo of its own (a metronome mark without a number) is saved with 0.
        QTest::newRow("tempo 0") << "play-tempo=\"0\"" << "";
        QTest::newRow("tempo 1") << "play-tempo=\"1\"" << "Unexpected notation play-tempo 1";
        QTest::newRow("tempo -1") << "play-tempo=\"-1\"" << "Unexpected notation play-tempo -1";
        QTest::newRow("tempo 20") << "play-tempo=\"20\"" << "";
        QTest::newRow("tempo 360") << "play-tempo=\"360\"" << "";
        QTest::newRow("tempo 361") << "play-tempo=\"361\"" << "Unexpected notation play-tempo 361";
        // Key counts go up to 7. Tonality may reach 10, anacrusis 28800 and extract offsets
        // 288000000, and each value one past these is refused.
        QTest::newRow("key count 8") << "key-sig-count=\"8\"" << "Unexpected notation key-sig-count 8";
        QTest::newRow("tonality 10") << "key-tonality=\"10\"" << "";
        QTest::newRow("tonality 11") << "key-tonality=\"11\"" << "Unexpected notation key-tonality 11";
        QTest::newRow("anacrusis 28800") << "anacrusis-length=\"28800\"" << "";
        QTest::newRow("anacrusis 28801") << "anacrusis-length=\"28801\"" << "Unexpected notation anacrusis length 28801";
        QTest::newRow("jazz value -8") << "key-sig-jazz-value=\"-8\"" << "Unexpected notation key-sig-jazz-value -8";
        QTest::newRow("count-in 100") << "play-count-in=\"100\"" << "Unexpected notation play-count-in 100";
        QTest::newRow("play mode") << "play-mode=\"Bar Note\"" << "";
        QTest::newRow("play mode with an unknown name") << "play-mode=\"Bar Chord\""
                                                       << "Unrecognised notation play-mode Bar Chord";
        // The older mouse mode name is still accepted, as topValues shows with its loaded mode.
        QTest::newRow("mouse mode, older name") << "mouse-mode=\"FiguredEdit\"" << "";
        QTest::newRow("mouse mode unknown") << "mouse-mode=\"Drawing\"" << "Unrecognised notation mouse-mode Drawing";
        QTest::newRow("justified") << "justified=\"Justify\"" << "Unrecognised notation justified Justify";
        QTest::newRow("valign") << "systems-valign=\"Centre\"" << "Unrecognised notation systems-valign Centre";
        QTest::newRow("colour") << "highlight-color=\"reddish\"" << "Unrecognised notation highlight-color reddish";
        // For spacing attributes the expected messages use "space-" where the attribute name has
        // "spacing-". Table rows must copy the loader's wording exactly.
        QTest::newRow("spacing") << "spacing-system-margin-top=\"x\"" << "Unexpected notation space-system-margin-top x";
        QTest::newRow("zoom") << "zoom=\"big\"" << "Unexpected notation zoom big";
        // Numbers that layout multiplies or adds up keep to what an int holds there.
        QTest::newRow("zoom 1000") << "zoom=\"1000\"" << "";
        // Zoom 1000 is accepted, while the int maximum and -1 are refused.
        QTest::newRow("zoom at the int limit") << "zoom=\"2147483647\"" << "Unexpected notation zoom 2147483647";
        QTest::newRow("zoom -1") << "zoom=\"-1\"" << "Unexpected notation zoom -1";
        // Spacing values from -1000 to 1000 are accepted. 1001 and the int minimum are refused.
        QTest::newRow("spacing 1000") << "spacing-measure-margin-top=\"1000\"" << "";
        QTest::newRow("spacing -1000") << "spacing-system-margin-bottom=\"-1000\"" << "";
        QTest::newRow("spacing 1001") << "spacing-measure-minimum-below=\"1001\""
                                      << "Unexpected notation space-measure-minimum-below 1001";
        QTest::newRow("spacing at the int limit") << "spacing-system-margin-top=\"-2147483648\""
                                                  << "Unexpected notation space-system-margin-top -2147483648";
        QTest::newRow("extract offset") << "extract-start-offset96=\"288000000\"" << "";
        QTest::newRow("extract offset beyond a score") << "extract-start-offset96=\"288000001\""
                                                       << "Unexpected notation extract start offset 288000001";
        // An attribute the top element does not know is reported with both its name and value.
        QTest::newRow("unknown") << "colour=\"1\"" << "Unrecognised notation attribute name=colour value=1";
    }
    void topAttributes()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, error);
        TNotationScore score;
        // A fresh score is used for each row, so no earlier row's values can affect the result.
        const QString result = score.loadFromData(notationXml(attributes));
        QCOMPARE(message(result), error);
        // Every refused top attribute must also carry its line and column.
        if (!error.isEmpty())
            QVERIFY(isLocated(result));
    }

    // A number outside its range is refused with the line and the open elements where it stands.
    void outOfRangeNumbersAreLocated()
    {
        // Bar lengths are bounded by the longest bar a time signature gives.
        int longest = 0;
        // All time-signature codes except none and mixed are scanned. The longest bar must equal
        // notationMaxBarTicks, the bound the irregular-bar-length rows probe with 28800 and 28801.
        for (int code = 0; code < TTimeSigClass::NUM_TIME_SIGS_EXCL_NONE_MIXED; ++code)
            longest = std::max(longest, barLength(code));
        QCOMPARE(longest, notationMaxBarTicks);
        TNotationScore score;
        const QString zoom = score.loadFromData("<notation version=\"2\" zoom=\"2147483647\"/>");
        QCOMPARE(message(zoom), QStringLiteral("Unexpected notation zoom 2147483647"));
        QVERIFY2(zoom.contains(QStringLiteral("\nLine 1, column ")), qPrintable(zoom));
        const QByteArray xml = "<?xml version=\"1.0\"?>\n<notation version=\"2\">\n<parts><part>\n<measure>\n"
                               "<voice><event offset-x-special=\"100000\"/></voice>\n</measure></part></parts>\n</notation>\n";
        const QString event = score.loadFromData(xml);
        QCOMPARE(message(event), QStringLiteral("Unexpected event offset-x-special 100000"));
        QVERIFY2(event.contains(QStringLiteral("\nLine 5, column ")), qPrintable(event));
        QVERIFY2(event.contains(QStringLiteral("measure / voice / event")), qPrintable(event));
    }

    // One load sets many top attributes at once. The checks then read each one back through the
    // score's own accessors.
    void topValues()
    {
        TNotationScore score;
        QCOMPARE(score.loadFromData(notationXml(QStringLiteral(
                     "play-mode=\"Bar Note\" mouse-mode=\"FiguredEdit\" key-tonality=\"0\" key-sig-count=\"3\" "
                     "key-sig-sharps=\"yes\" edit-option-allow-delete=\"yes\" edit-option-check-bar-length=\"no\" "
                     "anacrusis-length=\"2400\" zoom=\"150\" justified=\"Multi\" highlight-color=\"#0000ff\" "
                     "balance-last-system=\"no\" play-metronome=\"yes\" systems-valign=\"Top\" "
                     "spacing-measure-minimum-above=\"-3\""))),
                 QString());
        // "Bar Note" decodes to 68, the same combination writtenTopElement writes from slBar |
        // slNote.
        QCOMPARE(score.playMode, 68);
        QCOMPARE(score.loadedMouseMode, int(mmEditingFiguredChords));
        // The loaded mouse mode is kept in loadedMouseMode. The current mode stays mmNothing.
        QCOMPARE(score.mouseMode(), int(mmNothing));
        // Tonality 0 becomes major after the load.
        QCOMPARE(score.keyTonality, 1);
        QCOMPARE(score.keySignatureAccidentals(), 3);
        // The expected option set is written as the arithmetic 11 - 1 + 16, which is 26, and comes
        // from the two edit-option attributes in the document.
        QCOMPARE(score.editOptions(), 11 - 1 + 16);
        QCOMPARE(score.anacrusisLength, 2400);
        QCOMPARE(score.zoom(), 150);
        QCOMPARE(score.justified, int(TNotationScore::jMulti));
        QCOMPARE(score.highlightColour(), QColor(Qt::blue));
        QVERIFY(!score.evenLastSystem);
        QVERIFY(score.playMetronome);
        QCOMPARE(score.systemsVAlign, int(vpTop));
        QCOMPARE(score.measureMinimumAbove, -3);
        // An empty play mode is no level; a key signature without kind reads as flats.
        QCOMPARE(score.loadFromData(notationXml(QStringLiteral("play-mode=\"\" key-sig-count=\"2\""))), QString());
        QCOMPARE(score.playMode, 0);
        QCOMPARE(score.keySignatureAccidentals(), -2);
    }

    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");
        QTest::newRow("1") << "1" << "";
        QTest::newRow("3") << "3" << "Unrecognised notation version 3";
        QTest::newRow("not a number") << "two" << "Invalid notation version two";
    }
    // The version attribute is first changed to the row's value and then removed entirely. A
    // document without a version must always load.
    void versions()
    {
        QFETCH(QString, version);
        QFETCH(QString, error);
        TNotationScore score;
        QByteArray xml = notationXml(QString());
        xml.replace("version=\"2\"", QStringLiteral("version=\"%1\"").arg(version).toUtf8());
        QCOMPARE(loadMessage(score, xml), error);
        xml.replace(QStringLiteral("version=\"%1\"").arg(version).toUtf8(), "");
        QCOMPARE(loadMessage(score, xml), QString());
    }

    void topChildren_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("bars");
        // A second bars element is refused only when the first one held bars. After an empty one,
        // the later element's two bars are taken.
        QTest::newRow("second bars after a full one") << "<bars><bar/></bars><bars/>"
                                                      << "More than one bars element encountered" << 0;
        QTest::newRow("second bars after an empty one") << "<bars/><bars><bar/><bar/></bars>" << "" << 2;
        QTest::newRow("bars after parts") << "<parts><part/></parts><bars><bar/></bars>" << "" << 1;
        QTest::newRow("second parts") << "<parts><part/></parts><parts><part/></parts>"
                                      << "More than one parts element encountered" << 0;
        // These children are read and dropped. topChildren checks that none of them comes back in
        // a save.
        QTest::newRow("dropped texts") << "<title>T</title><composer>C</composer><display_name>D</display_name>"
                                          "<copyright>X</copyright><palette><a/></palette>"
                                       << "" << 0;
        QTest::newRow("unknown child") << "<score/>" << "Unexpected notation sub element name score" << 0;
        QTest::newRow("bars with a part") << "<bars><part/></bars>" << "Unexpected bars sub element name part" << 0;
        // The wording differs by container: "sub element" for notation and bars, "element" for
        // parts and prompt. Rows must match it exactly.
        QTest::newRow("parts with a bar") << "<parts><bar/></parts>" << "Unexpected parts element name bar" << 0;
        QTest::newRow("prompt with a note") << "<prompt><note/></prompt>" << "Unexpected prompt element name note" << 0;
    }
    void topChildren()
    {
        QFETCH(QString, children);
        QFETCH(QString, error);
        QFETCH(int, bars);
        TNotationScore score;
        // On success the bar count is checked, and so is a save that leaves out the dropped title
        // and palette.
        QCOMPARE(loadMessage(score, notationXml(QString(), children)), error);
        if (error.isEmpty()) {
            QCOMPARE(score.barCount(), bars);
            const QByteArray saved = score.toXml();
            QVERIFY(!saved.contains("title"));
            QVERIFY(!saved.contains("palette"));
        }
    }

    // The expected top tag fixes the order the writer uses: mouse mode, the two edit options, key
    // count, play mode. A key of -2 is written as count 2 with no sharps attribute.
    void writtenTopElement()
    {
        TNotationScore score;
        fillVoice(*score.addPart()->addMeasure(-1)->voice(0), QStringLiteral("4C5 4D5 4E5 4F5"));
        score.description = QStringLiteral("A & B");
        score.setMouseMode(mmSelectToPlay);
        score.playMode = slBar | slNote;
        score.setOption(eoAllowDelete, true);
        score.setOption(eoCheckBarLength, false);
        score.setKeySignatureAccidentals(-2);
        score.refresh();
        const QString xml = QString::fromUtf8(score.toXml());
        QVERIFY2(xml.contains(QStringLiteral(
                     "<notation version=\"2\" mouse-mode=\"SelectToPlay\" edit-option-check-bar-length=\"no\" "
                     "edit-option-allow-delete=\"yes\" key-sig-count=\"2\" play-mode=\"Bar Note\">")),
                 qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<description>A &amp; B</description>")));
        // Default bars write no "bars"; the notes are under "parts".
        QVERIFY(!xml.contains(QStringLiteral("<bars")));
        QVERIFY(xml.contains(QStringLiteral("<parts>")));
        // A loaded score without key attributes saves none.
        TNotationScore keyless;
        QCOMPARE(keyless.loadFromData(notationXml(QString())), QString());
        QVERIFY(!keyless.toXml().contains("key-"));
        // The prompt while shown.
        score.setMouseMode(mmEditingNotes);
        score.prompt()->duration = 8;
        QVERIFY(score.toXml().contains("<prompt>\n        <event duration=\"8\"/>\n    </prompt>"));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        // The reloaded score shows the prompt and keeps its duration of 8.
        QVERIFY(back.prompt()->visible);
        QCOMPARE(back.prompt()->duration, 8);
    }

    // ---- damaged documents ------------------------------------------------------------------------

    void truncatedDocuments()
    {
        // Seed 7 gives a fixed generated score. end points just past "</notation>", so only the
        // final line break follows it.
        TNotationScore score;
        ScoreGenerator(7).fill(score);
        const QByteArray xml = score.toXml();
        const int end = xml.lastIndexOf("</notation>") + int(qstrlen("</notation>"));
        // Every cut before the top element's end is a located error; the score is not half-loaded silently.
        for (int cut = 0; cut < end; cut += (cut < 200 ? 1 : 37)) {
            TNotationScore target;
            const QString error = target.loadFromData(xml.left(cut));
            QVERIFY2(!error.isEmpty(), qPrintable(QString::number(cut)));
            QVERIFY2(isLocated(error), qPrintable(QStringLiteral("%1: %2").arg(cut).arg(error)));
        }
        // Cut after it: only white space is lost.
        TNotationScore whole;
        // Cutting at end loses only the final line break, and the load succeeds.
        QCOMPARE(whole.loadFromData(xml.left(end)), QString());
        // A compressed file cut short is refused.
        const QByteArray data = score.toData();
        // Container cuts start at 4, the magic alone, and step by 97. Each one must be refused,
        // but no location is required.
        for (int cut = 4; cut < data.size(); cut += 97) {
            TNotationScore target;
            QVERIFY(!target.loadFromData(data.left(cut)).isEmpty());
        }
    }

    void bitFlippedDocuments()
    {
        TNotationScore score;
        ScoreGenerator(11).fill(score);
        const QByteArray xml = score.toXml();
        const QByteArray data = score.toData();
        // A fixed seed makes the same 400 byte flips on every run.
        QRandomGenerator random(5);
        int failures = 0;
        for (int i = 0; i < 400; ++i) {
            QByteArray damaged = xml;
            const int at = int(random.bounded(quint32(damaged.size())));
            // Only bits 0 to 6 are flipped, so a byte below 0x80 stays below 0x80.
            damaged[at] = char(damaged.at(at) ^ (1 << random.bounded(7)));
            TNotationScore target;
            const QString error = target.loadFromData(damaged);
            // A flip may still leave a valid document (a digit in a number); every error is located.
            if (!error.isEmpty()) {
                ++failures;
                QVERIFY2(isLocated(error), qPrintable(QStringLiteral("%1: %2").arg(at).arg(error)));
            }
            QByteArray damagedData = data;
            const int atData = 4 + int(random.bounded(quint32(damagedData.size() - 4)));
            // The container copy flips bit 0x10 after the magic. Its result is not checked, so
            // this load only has to return.
            damagedData[atData] = char(damagedData.at(atData) ^ 0x10);
            TNotationScore other;
            other.loadFromData(damagedData);
        }
        // More than 100 of the 400 flips must give an error, so the location check above is not
        // passed by flips that never broke anything.
        QVERIFY(failures > 100);
    }

    void damageAfterTheTopElement_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // Each row has a fault after, or deep inside, the top element: trailing text, a second top
        // element, missing or mismatched ends, a child where none is allowed.
        QTest::newRow("text after it") << QByteArray("<notation version=\"2\"/>junk");
        QTest::newRow("second element") << QByteArray("<notation version=\"2\"/><notation/>");
        QTest::newRow("no end") << QByteArray("<notation version=\"2\"><parts><part>");
        QTest::newRow("mismatched end") << QByteArray("<notation version=\"2\"><parts></part></notation>");
        QTest::newRow("child of a chord") << QByteArray("<notation><bars><bar><chord chord-num=\"1\"><x/></chord>"
                                                        "</bar></bars></notation>");
        QTest::newRow("element in a description") << QByteArray("<notation><description>a<b/></description></notation>");
    }
    void damageAfterTheTopElement()
    {
        QFETCH(QByteArray, tail);
        TNotationScore score;
        const QString error = score.loadFromData(tail);
        QVERIFY2(!error.isEmpty() && isLocated(error), qPrintable(error));
        // Comments and processing instructions after it are fine; text inside a note is passed over.
        QCOMPARE(score.loadFromData("<notation version=\"2\"/><!-- c --><?pi x?>\n"), QString());
        QCOMPARE(score.loadFromData("<notation><parts><part><measure><voice><event><note>C</note></event></voice>"
                                    "</measure></part></parts></notation>"),
                 QString());
    }

    // ---- bars and chords --------------------------------------------------------------------------

    void barAttributes_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("timeSig");
        // When meter numbers are given, they decide the time signature even if the type says
        // common: 3 and 4 give 3/4.
        QTest::newRow("numbers beat common") << "time-sig-type=\"common\" meter-count=\"3\" meter-unit=\"4\""
                                             << "" << int(TTimeSigClass::ts34);
        QTest::newRow("meter without unit") << "time-sig-type=\"meter\" meter-count=\"3\""
                                            << "Unrecognised bar time-sig-type meter" << 0;
        // 5 over 3 is not a known meter and is "Unrecognised". A count of 100 is out of range and
        // is "Unexpected".
        QTest::newRow("no such meter") << "meter-count=\"5\" meter-unit=\"3\""
                                       << "Unrecognised bar meter values 5 and 3" << 0;
        QTest::newRow("cut common") << "time-sig-type=\"cut-common\"" << "" << int(TTimeSigClass::tsCC);
        QTest::newRow("none") << "time-sig-type=\"none\"" << "" << int(TTimeSigClass::tsNone);
        // An empty type is read as absent, so the bar keeps its default of 4/4.
        QTest::newRow("empty type keeps the default") << "time-sig-type=\"\"" << "" << int(TTimeSigClass::ts44);
        QTest::newRow("bad count") << "meter-count=\"x\"" << "Unexpected bar meter-count x" << 0;
        QTest::newRow("bad length") << "irregular-bar-length=\"1.5\"" << "Unexpected bar irregular-bar-length 1.5" << 0;
        // 28800 is the longest bar a time signature gives. One tick more is refused.
        QTest::newRow("longest bar") << "irregular-bar-length=\"28800\"" << "" << int(TTimeSigClass::ts44);
        QTest::newRow("longer than any bar") << "irregular-bar-length=\"28801\""
                                             << "Unexpected bar irregular-bar-length 28801" << 0;
        QTest::newRow("count beyond any meter") << "meter-count=\"100\" meter-unit=\"4\""
                                                << "Unexpected bar meter-count 100" << 0;
        QTest::newRow("bad bar line") << "bar-line-type=\"Thick\"" << "Unrecognised bar bar-line-type Thick" << 0;
        QTest::newRow("bad colour") << "background-color=\"#12\"" << "Unrecognised bar background-color #12" << 0;
        QTest::newRow("unknown") << "meter=\"3\"" << "Unrecognised bar attribute name=meter value=3" << 0;
    }
    void barAttributes()
    {
        QFETCH(QString, bar);
        QFETCH(QString, error);
        QFETCH(int, timeSig);
        TNotationScore score;
        // On success only timeSigCode of bar 0 is checked against the row.
        QCOMPARE(loadMessage(score, notationXml(QString(), QStringLiteral("<bars><bar %1/></bars>").arg(bar))), error);
        if (error.isEmpty())
            QCOMPARE(score.barAt(0)->timeSigCode, timeSig);
    }

    void olderBeamGroupings_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("timeSig");
        QTest::addColumn<QString>("grouping");
        // Version 1 groupings are scaled by the beat unit: under half-note beats "2,2" becomes
        // "8,8", under quarters or no time signature "4,4", under eighths "2,2". A version 2
        // document keeps "2,2" as written.
        QTest::newRow("half-note beats") << 1 << "meter-count=\"2\" meter-unit=\"2\"" << "8,8";
        QTest::newRow("quarter beats") << 1 << "meter-count=\"4\" meter-unit=\"4\"" << "4,4";
        QTest::newRow("no time signature") << 1 << "time-sig-type=\"none\"" << "4,4";
        QTest::newRow("eighth beats") << 1 << "meter-count=\"6\" meter-unit=\"8\"" << "2,2";
        QTest::newRow("version 2") << 2 << "meter-count=\"2\" meter-unit=\"2\"" << "2,2";
    }
    void olderBeamGroupings()
    {
        QFETCH(int, version);
        QFETCH(QString, timeSig);
        QFETCH(QString, grouping);
        QByteArray xml = notationXml(QString(), QStringLiteral("<bars><bar beam-groups=\"2,2\" beat-groups=\"1,1\" "
                                                               "time-sig-copy-prev=\"no\" %1/></bars>")
                                                    .arg(timeSig));
        // Only the version attribute is replaced, so the same bar text is read by both versions.
        xml.replace("version=\"2\"", QStringLiteral("version=\"%1\"").arg(version).toUtf8());
        TNotationScore score;
        QCOMPARE(score.loadFromData(xml), QString());
        QCOMPARE(score.barAt(0)->beamGrouping, grouping);
        QCOMPARE(score.barAt(0)->beatGrouping, QStringLiteral("1,1"));
        const QByteArray saved = score.toXml();
        // After the load the grouping is saved under beam-grouping, and the older beam-groups name
        // is never written again.
        QVERIFY(saved.contains(QStringLiteral("beam-grouping=\"%1\"").arg(grouping).toUtf8()));
        QVERIFY(!saved.contains("beam-groups"));
    }

    void barChords_data()
    {
        QTest::addColumn<QString>("chords");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("count");
        // A second chord of the same kind at the same offset and row is refused. A figured and a
        // jazz chord may share a place.
        QTest::newRow("two figured at one place") << "<chord chord-num=\"1\"/><chord chord-num=\"2\"/>"
                                                  << "Multiple figured chords at offset 0, row 0" << 0;
        QTest::newRow("two jazz at one place")
            << "<chord bar-offset=\"2400\" row=\"1\" is-jazz=\"yes\" chord-num=\"1\"/>"
               "<chord bar-offset=\"2400\" row=\"1\" is-jazz=\"yes\" chord-num=\"2\"/>"
            << "Multiple jazz chords at offset 2400, row 1" << 0;
        QTest::newRow("figured and jazz") << "<chord chord-num=\"1\"/><chord is-jazz=\"yes\" chord-num=\"2\"/>" << "" << 2;
        // The chord at 4800 comes first in the file and stays first. Chords are kept in file
        // order, not sorted by offset.
        QTest::newRow("file order kept") << "<chord bar-offset=\"4800\" chord-num=\"1\"/><chord chord-num=\"2\"/>" << ""
                                         << 2;
        // "true" is not the decoder's "yes", so the chord loads as a figured chord.
        QTest::newRow("is-jazz true is figured") << "<chord is-jazz=\"true\" chord-num=\"1\"/>" << "" << 1;
        QTest::newRow("root degree 8") << "<chord jazz-root-degree=\"8\"/>" << "Unexpected jazz root degree 8" << 0;
        QTest::newRow("root degree 7") << "<chord jazz-root-degree=\"7\" chord-num=\"3\"/>" << "" << 1;
        QTest::newRow("slash acc 3") << "<chord jazz-slash-acc=\"3\"/>" << "Unexpected jazz slash acc 3" << 0;
        // Rows 0 to 9 are accepted. 10 and the int maximum are refused.
        QTest::newRow("row 9") << "<chord row=\"9\" chord-num=\"1\"/>" << "" << 1;
        QTest::newRow("row 10") << "<chord row=\"10\" chord-num=\"1\"/>" << "Unexpected chord row 10" << 0;
        QTest::newRow("row at the int limit") << "<chord row=\"2147483647\"/>" << "Unexpected chord row 2147483647" << 0;
        QTest::newRow("offset beyond any bar") << "<chord bar-offset=\"28801\" chord-num=\"1\"/>"
                                               << "Unexpected chord bar offset 28801" << 0;
        // Negative chord numbers are refused. Numbers from a million on, the user chords, are
        // accepted.
        QTest::newRow("negative chord number") << "<chord chord-num=\"-5\"/>" << "Unexpected chord number -5" << 0;
        QTest::newRow("user chord number") << "<chord chord-num=\"1000001\"/>" << "" << 1;
        QTest::newRow("unknown") << "<chord key=\"C\"/>" << "Unrecognised chord attribute name=key value=C" << 0;
        QTest::newRow("other child of a bar") << "<note/>" << "Unexpected bar element name note" << 0;
        QTest::newRow("content in a chord") << "<chord chord-num=\"1\"><x/></chord>"
                                            << "Unexpected chord sub element name x" << 0;
    }
    void barChords()
    {
        QFETCH(QString, chords);
        QFETCH(QString, error);
        QFETCH(int, count);
        TNotationScore score;
        QCOMPARE(loadMessage(score, notationXml(QString(), QStringLiteral("<bars><bar>%1</bar></bars>").arg(chords))),
                 error);
        if (!error.isEmpty())
            return;
        QCOMPARE(score.barAt(0)->chordCount(), count);
        // Only the "file order kept" row also checks which chord comes first.
        if (QTest::currentDataTag() == QByteArrayLiteral("file order kept"))
            QCOMPARE(score.barAt(0)->chord(0)->barOffset, 4800);
    }

    // The tempo changes of a bar: where each takes effect and its quarter notes per minute.
    void barTempos_data()
    {
        QTest::addColumn<QString>("tempos");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        // The 4800 change comes first in the file, yet the expected list starts at 0. Unlike
        // chords, tempos are ordered by offset, and a tempo without an offset is at 0.
        QTest::newRow("two changes") << "<tempo offset=\"4800\" per-minute=\"91.9998\"/><tempo per-minute=\"60\"/>"
                                     << "" << "0=60 4800=91.9998";
        // The limits are 4 and 4000 per minute, both accepted. 3.9 and 4001 are refused.
        QTest::newRow("slowest and fastest") << "<tempo per-minute=\"4\"/><tempo offset=\"1\" per-minute=\"4000\"/>"
                                             << "" << "0=4 1=4000";
        QTest::newRow("too slow") << "<tempo per-minute=\"3.9\"/>" << "Unexpected tempo per-minute 3.9" << "";
        QTest::newRow("too fast") << "<tempo per-minute=\"4001\"/>" << "Unexpected tempo per-minute 4001" << "";
        QTest::newRow("not a number") << "<tempo per-minute=\"fast\"/>" << "Unexpected tempo per-minute fast" << "";
        // "nan" is refused like any other text that is not a usable number.
        QTest::newRow("not a number either") << "<tempo per-minute=\"nan\"/>" << "Unexpected tempo per-minute nan"
                                             << "";
        QTest::newRow("without a tempo") << "<tempo offset=\"10\"/>" << "Missing tempo per-minute" << "";
        QTest::newRow("offset beyond any bar") << "<tempo offset=\"28801\" per-minute=\"60\"/>"
                                               << "Unexpected tempo offset 28801" << "";
        QTest::newRow("negative offset") << "<tempo offset=\"-1\" per-minute=\"60\"/>" << "Unexpected tempo offset -1"
                                         << "";
        // Two tempos at one offset are refused even when one gives the offset and the other leaves
        // it at 0.
        QTest::newRow("two at one place") << "<tempo per-minute=\"60\"/><tempo offset=\"0\" per-minute=\"70\"/>"
                                          << "Multiple tempos at offset 0" << "";
        QTest::newRow("unknown attribute") << "<tempo per-minute=\"60\" unit=\"quarter\"/>"
                                           << "Unrecognised tempo attribute name=unit value=quarter" << "";
        QTest::newRow("content in a tempo") << "<tempo per-minute=\"60\"><x/></tempo>"
                                            << "Unexpected tempo sub element name x" << "";
    }
    void barTempos()
    {
        QFETCH(QString, tempos);
        QFETCH(QString, error);
        QFETCH(QString, expected);
        TNotationScore score;
        // The tempos go into the second of two bars, so a change in a bar other than the first is
        // read.
        const QString result =
            score.loadFromData(notationXml(QString(), QStringLiteral("<bars><bar/><bar>%1</bar></bars>").arg(tempos)));
        QCOMPARE(message(result), error);
        if (!error.isEmpty()) {
            // Every refused tempo must carry its line and column.
            QVERIFY(isLocated(result));
            return;
        }
        QStringList found;
        // Each tempo is printed as offset=per-minute and joined by blanks, which is the form the
        // expected column uses.
        for (const TNotationTempo &t : score.barAt(1)->tempos)
            found << QStringLiteral("%1=%2").arg(t.offset).arg(t.quarterTempo);
        QCOMPARE(found.join(QLatin1Char(' ')), expected);
    }

    // A score's tempo changes are kept by its file; a score without any is written as before, so that
    // every older reader still reads it.
    void tempoChangesRoundTrip()
    {
        TNotationScore score;
        for (int b = 0; b < 3; ++b)
            fillVoice(*score.addPart(0)->addMeasure(-1)->voice(0), QStringLiteral("1C5"));
        score.deletePart(1);
        score.deletePart(1);
        score.bar(2);
        // Before any tempo change the score writes no bars element, so its text stays as before
        // for older readers.
        const QByteArray plain = score.toXml();
        QVERIFY(!plain.contains("<bars"));
        score.playTempo = 72;
        score.barAt(1)->setTempo(2400, 91.9998);
        score.barAt(2)->setTempo(0, 120);
        // A second tempo at offset 0 replaces the 120, and only 132 is written.
        score.barAt(2)->setTempo(0, 132);
        const QByteArray xml = score.toXml();
        QVERIFY2(xml.contains("<tempo offset=\"2400\" per-minute=\"91.9998\"/>"), xml.constData());
        // A change at offset 0 is written without an offset attribute.
        QVERIFY2(xml.contains("<tempo per-minute=\"132\"/>"), xml.constData());
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        QCOMPARE(back.playTempo, 72);
        QVERIFY(back.barAt(0)->tempos.isEmpty());
        QCOMPARE(back.barAt(1)->tempos, (QVector<TNotationTempo>{{2400, 91.9998}}));
        QCOMPARE(back.barAt(2)->tempos, (QVector<TNotationTempo>{{0, 132}}));
        TNotationScore again;
        QCOMPARE(again.loadFromData(back.toData()), QString());
        // A second save and load gives the same text, so the tempo changes stay stable over
        // repeated round trips.
        QCOMPARE(again.toXml(), back.toXml());
        // A score imported from a metronome mark without a number has no tempo, and keeps none.
        const QByteArray musicXml =
            "<score-partwise version=\"3.0\"><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
            "<measure number=\"1\"><direction><direction-type><metronome><beat-unit>half</beat-unit>"
            "<beat-unit>quarter</beat-unit></metronome></direction-type></direction></measure></part></score-partwise>";
        TNotationScore imported;
        // The metronome mark has beat units but no per-minute number, so the import leaves the
        // tempo at 0. The reload keeps 0, the value topAttributes accepts besides 20 to 360.
        QCOMPARE(imported.loadFromData(musicXml), QString());
        QCOMPARE(imported.playTempo, 0);
        TNotationScore reloaded;
        QCOMPARE(reloaded.loadFromData(imported.toData()), QString());
        QCOMPARE(reloaded.playTempo, 0);
    }

    void barWriting()
    {
        TNotationScore score;
        // With automatic bar line types turned off, the chosen types are written. The end of the
        // test turns them back on.
        score.barLineTypesAuto = false;
        for (int b = 0; b < 3; ++b)
            fillVoice(*score.addPart(0)->addMeasure(-1)->voice(0), QStringLiteral("1C5"));
        score.deletePart(1);
        score.deletePart(1);
        score.bar(1);
        score.bar(2);
        TNotationBar *second = score.barAt(1);
        // A copying bar writes neither groupings nor time signature, whatever it holds.
        second->beamGrouping = QStringLiteral("3,3");
        second->timeSigCode = TTimeSigClass::ts34;
        score.barAt(2)->barLineType = blDouble;
        auto *empty = new TNotationBarChord;
        // A chord numbered 0 is not written. The expected first bar holds only chord 4.
        empty->chordNumber = 0;
        score.insertBarChord(0, empty);
        auto *figured = new TNotationBarChord;
        figured->chordNumber = 4;
        // A slash degree on a figured chord is not written, so it reads back as 0.
        figured->jazzSlashDegree = 3;
        score.insertBarChord(0, figured);
        auto *jazz = new TNotationBarChord;
        jazz->chordNumber = 9;
        jazz->isJazz = true;
        jazz->barOffset = 4800;
        jazz->jazzRootDegree = 5;
        jazz->jazzSlashDegree = 2;
        jazz->jazzSlashAccidental = -1;
        score.insertBarChord(2, jazz);
        const QString xml = QString::fromUtf8(score.toXml());
        // The expected text fixes the jazz chord's attribute order: offset, number, is-jazz, root
        // degree, slash degree, slash accidental.
        QVERIFY2(xml.contains(QStringLiteral("<bars>\n        <bar>\n            <chord chord-num=\"4\"/>\n        </bar>\n"
                                             "        <bar/>\n"
                                             "        <bar bar-line-type=\"Double\">\n            <chord bar-offset=\"4800\" "
                                             "chord-num=\"9\" is-jazz=\"yes\" jazz-root-degree=\"5\" "
                                             "jazz-slash-degree=\"2\" jazz-slash-acc=\"-1\"/>\n        </bar>\n    </bars>")),
                 qPrintable(xml));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        // The empty chord is gone; the figured chord's slash degree lives until the next save.
        QCOMPARE(back.barAt(0)->chordCount(), 1);
        QCOMPARE(back.barAt(0)->chord(0)->jazzSlashDegree, 0);
        QCOMPARE(back.barAt(2)->chord(0)->jazzSlashAccidental, -1);
        // With automatic bar lines no bar writes its bar line.
        score.barLineTypesAuto = true;
        // With automatic bar line types no bar writes bar-line-type, not even the double one set
        // above.
        QVERIFY(!score.toXml().contains("bar-line-type"));
    }

    // ---- parts, measures, labels, key signatures ----------------------------------------------------

    void partAttributes_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("error");
        // Instrument 0 reads as 1 and 128 is the top. Channels go from 1 to 16 and channel volume
        // stays below 128.
        QTest::newRow("instrument 0 is 1") << "play-instrument=\"0\"" << "";
        QTest::newRow("instrument 128") << "play-instrument=\"128\"" << "";
        QTest::newRow("instrument 129") << "play-instrument=\"129\"" << "Unexpected part play-instrument 129";
        QTest::newRow("channel 0") << "play-channel=\"0\"" << "Unexpected part play-channel 0";
        QTest::newRow("channel 17") << "play-channel=\"17\"" << "Unexpected part play-channel 17";
        QTest::newRow("volume 128") << "play-channel-volume=\"128\"" << "Unexpected part play-channel-volume 128";
        QTest::newRow("user font") << "part-name=\"P\" part-name-font=\"USER3\"" << "";
        QTest::newRow("bad font") << "part-name-font=\"Large\"" << "Unrecognised part-name-font Large";
        // Colours are split on blanks, and two blanks in a row still give two colours. A bad entry
        // is reported with its index, counted from 0.
        QTest::newRow("colours with two blanks") << "event-colors=\"#ff0000  #00ff00\"" << "";
        QTest::newRow("bad colour in the list") << "event-colors=\"#ff0000 nocolour\""
                                                << "Unrecognised part event-color nocolour at index 1";
        // Stem-direction attributes exist for voices 1 to 4. voice-5 is an unknown attribute,
        // while voice-2 with a bad value is an unknown value.
        QTest::newRow("stem dir of slot 5") << "voice-5-stem-dir=\"Up\""
                                            << "Unrecognised part attribute name=voice-5-stem-dir value=Up";
        QTest::newRow("bad stem dir") << "voice-2-stem-dir=\"Sideways\""
                                      << "Unrecognised part voice-2-stem-dir Sideways";
        // The older pitch attributes are accepted and not checked, even with values such as "Q"
        // and "x".
        QTest::newRow("older entry pitch") << "edit-note-name=\"Q\" edit-octave=\"x\"" << "";
        QTest::newRow("clef") << "clef-type=\"Soprano\"" << "Unrecognised part clef-type Soprano";
        QTest::newRow("clef shift 3") << "clef-shift=\"3\"" << "Unexpected part clef-shift 3";
        QTest::newRow("key count 8") << "key-sig-count=\"8\"" << "Unexpected part key-sig-count 8";
        QTest::newRow("staff lines 6") << "staff-lines=\"6\"" << "Unexpected part staff-lines 6";
    }
    void partAttributes()
    {
        QFETCH(QString, part);
        QFETCH(QString, error);
        TNotationScore score;
        // A part with the row's attributes and no measures is loaded.
        const QString result = score.loadFromData(notationXml(QString(), QStringLiteral("<parts><part %1/></parts>").arg(part)));
        QCOMPARE(message(result), error);
        if (!error.isEmpty())
            return;
        const TNotationPart *p = score.part(0);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag == QLatin1String("instrument 0 is 1"))
            QCOMPARE(p->playInstrument, 1);
        if (tag == QLatin1String("user font")) {
            // The font text USER3 loads as 103 and is written back as USER3.
            QCOMPARE(p->partNameFont, 103);
            QVERIFY(score.toXml().contains("part-name-font=\"USER3\""));
        }
        if (tag == QLatin1String("colours with two blanks"))
            QCOMPARE(p->eventColours, (QList<QColor>{Qt::red, Qt::green}));
    }

    void partWriting()
    {
        TNotationScore score;
        TNotationPart *p = score.addPart();
        p->addMeasure(-1);
        // Without a name, none of the name's settings.
        p->partNameColour = Qt::blue;
        p->partNameDraw = false;
        p->partNameFont = tkUser + 1;
        QString xml = QString::fromUtf8(score.toXml());
        QVERIFY2(xml.contains(QStringLiteral("<part>")), qPrintable(xml));
        p->partName = QStringLiteral("Flute & <oboe>");
        p->setClefType(TClefTypeClass::ctBass);
        p->clefShift = -1;
        p->keySigCount = 0;
        p->keySigType = kkNone;
        p->voiceStemDirections[2] = sdDown;
        score.refresh();
        xml = QString::fromUtf8(score.toXml());
        // The name is escaped for &, < and >. Stem-direction index 2 is written as voice-3, since
        // the file counts voices from 1. An empty key signature adds nothing to the tag.
        QVERIFY2(xml.contains(QStringLiteral("<part part-name=\"Flute &amp; &lt;oboe&gt;\" part-name-color=\"#0000ff\" "
                                             "part-name-draw=\"no\" part-name-font=\"USER1\" clef-type=\"Bass\" "
                                             "clef-shift=\"-1\" voice-3-stem-dir=\"Down\">")),
                 qPrintable(xml));
        // The empty key signature writes nothing, and after a load (flats, no accidentals) still nothing.
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        // After the load a key without sharps reads as flats with no accidentals. The next save
        // still writes no key-sig attributes.
        QCOMPARE(back.part(0)->keySigType, int(kkFlats));
        QCOMPARE(back.part(0)->partName, QStringLiteral("Flute & <oboe>"));
        QVERIFY(!back.toXml().contains("key-sig"));
    }

    void measureAttributes_data()
    {
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QString>("error");
        QTest::newRow("stem dir of slot 5") << "voice-5-stem-dir=\"Up\""
                                            << "Unrecognised measure attribute name=voice-5-stem-dir value=Up";
        QTest::newRow("bad stem dir") << "voice-2-stem-dir=\"x\"" << "Unrecognised measure voice-2-stem-dir x";
        // beam-groups is accepted on bars but not on measures, where it is an unknown attribute.
        QTest::newRow("older grouping name") << "beam-groups=\"2\""
                                             << "Unrecognised measure attribute name=beam-groups value=2";
        QTest::newRow("division colour") << "division-color=\"nocolour\"" << "Unrecognised measure division-color nocolour";
        QTest::newRow("event colours") << "event-colors=\"red bad\"" << "Unrecognised measure event-color bad at index 1";
        QTest::newRow("meter") << "meter-count=\"7\" meter-unit=\"5\"" << "Unrecognised measure meter values 7 and 5";
        QTest::newRow("type") << "time-sig-type=\"meter\"" << "Unrecognised measure time-sig-type meter";
        QTest::newRow("staff lines") << "staff-lines=\"-1\"" << "Unexpected measure staff-lines -1";
        QTest::newRow("key count") << "key-sig-count=\"9\"" << "Unexpected measure key-sig-count 9";
        QTest::newRow("length beyond any bar") << "irregular-bar-length=\"2147483647\""
                                               << "Unexpected measure irregular-bar-length 2147483647";
        QTest::newRow("minimum above") << "minimum-above=\"1001\"" << "Unexpected measure minimum-above 1001";
        QTest::newRow("minimum below") << "minimum-below=\"-1001\"" << "Unexpected measure minimum-below -1001";
        // 128 as meter unit is out of range and "Unexpected". 7 over 5 is no known meter and
        // "Unrecognised".
        QTest::newRow("meter unit") << "meter-count=\"3\" meter-unit=\"128\"" << "Unexpected measure meter-unit 128";
        // The measure tag is closed early so that a bar element becomes its child, which a measure
        // refuses.
        QTest::newRow("other child") << "><bar/></measure><measure" << "Unexpected measure element name bar";
        QTest::newRow("good") << "bg-color=\"#eeeeee\" spacing-copy=\"no\" minimum-above=\"7\" meter-count=\"6\" "
                                 "meter-unit=\"8\" time-sig-copy-bar=\"no\""
                              << "";
    }
    void measureAttributes()
    {
        QFETCH(QString, measure);
        QFETCH(QString, error);
        TNotationScore score;
        // No child elements are added. Only the good row is read back.
        QCOMPARE(loadMessage(score, measureXml(measure, QString())), error);
        if (error.isEmpty()) {
            const TNotationMeasure *m = score.part(0)->measureAt(0);
            QCOMPARE(m->backgroundColour, QColor(0xee, 0xee, 0xee));
            QCOMPARE(m->minimumAbove, 7);
            // 6 over 8 decodes to ts68 on the measure itself.
            QCOMPARE(m->timeSigCode, int(TTimeSigClass::ts68));
            QVERIFY(!m->timeSigCopyBar);
        }
    }

    // A part with alto clef and two sharps gets three measures. Only the first and the third,
    // which has its own clef and key, should write these settings.
    void measureClefAndKeyWriting()
    {
        TNotationScore score;
        TNotationPart *p = score.addPart();
        p->setClefType(TClefTypeClass::ctAlto);
        p->setKeySignatureValue(2);
        for (int i = 0; i < 3; ++i)
            fillVoice(*p->addMeasure(-1)->voice(0), QStringLiteral("1C5"));
        TNotationMeasure *second = p->measureAt(1);
        TNotationMeasure *third = p->measureAt(2);
        third->clefCopyPrev = false;
        third->clefType = TClefTypeClass::ctTreble;
        third->clefShift = 1;
        third->keySigCopyPrev = false;
        third->keyCount = 3;
        third->keyKind = kkFlats;
        score.refresh();
        // Copying the previous clef and key: none written, whatever the measure holds.
        second->clefType = TClefTypeClass::ctBass;
        second->keyCount = 5;
        QStringList measures;
        // Only the trimmed measure tags are collected, in file order, one per measure.
        for (const QString &line : QString::fromUtf8(score.toXml()).split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QLatin1String("<measure")))
                measures << line.trimmed();
        // The first measure writes the part's clef and key. The third writes its own, and as flats
        // it has no key-sig-sharps.
        QCOMPARE(measures, (QStringList{QStringLiteral("<measure clef-type=\"Alto\" key-sig-count=\"2\" key-sig-sharps=\"yes\">"),
                                        QStringLiteral("<measure>"),
                                        QStringLiteral("<measure clef-copy-prev=\"no\" clef-type=\"Treble\" clef-shift=\"1\" "
                                                       "key-sig-copy-prev=\"no\" key-sig-count=\"3\">")}));
    }

    void measureSpacingRoundTrip()
    {
        // A measure that keeps its own spacing stores it even when it equals the score's.
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        m->spacingCopy = false;
        m->minimumAbove = 40;
        m->minimumBelow = 0;
        TNotationScore back;
        // minimumBelow is 0 and is still restored as 0, so a measure with its own spacing writes
        // both values even when they equal a default.
        QCOMPARE(back.loadFromData(score.toData()), QString());
        QCOMPARE(back.part(0)->measureAt(0)->minimumAbove, 40);
        QCOMPARE(back.part(0)->measureAt(0)->minimumBelow, 0);
        // One that follows the score's spacing takes the score's values.
        m->spacingCopy = true;
        // Once the measure follows the score's spacing again, no minimum- attributes are written.
        score.refresh();
        QVERIFY(!score.toXml().contains("minimum-"));
    }

    void keySignatureEditing()
    {
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        fillVoice(*m->voice(0), QStringLiteral("1C5"));
        m->keyCount = 2;
        m->keyKind = kkSharps;
        // The measure's key signature symbol is made editable, and two of its accidentals are
        // given their own type, place and colour.
        TNotationKeySig *k = m->keySigSymbol;
        k->editMode = emEditable;
        k->clefType = TClefTypeClass::ctTreble;
        TNotationAccidental *a = k->accidentalAt(0);
        a->accidentalType = acSharp;
        a->noteName = TNoteNameClass::nnF;
        a->octave = 6;
        TNotationAccidental *b = k->accidentalAt(1);
        b->accidentalType = acFlat;
        b->noteName = TNoteNameClass::nnB;
        b->octave = 5;
        b->colour = Qt::red;
        score.refresh();
        const QString xml = QString::fromUtf8(score.toXml());
        // Accidentals are stored with a staff position instead of note name and octave. The second
        // one writes no pos, and its red colour is written as highlight="yes".
        QVERIFY2(xml.contains(QStringLiteral("<measure>\n                <keySigEdit edit-mode=\"Editable\">\n"
                                             "                    <acc acc=\"Sharp\" pos=\"4\"/>\n"
                                             "                    <acc acc=\"Flat\" highlight=\"yes\"/>\n")),
                 qPrintable(xml));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        const TNotationKeySig *k2 = back.part(0)->measureAt(0)->keySigSymbol;
        QCOMPARE(k2->editMode, int(emEditable));
        QCOMPARE(k2->accidentalCount(), 2);
        // The load turns the positions back into F6 and B5 for the treble clef, and the highlight
        // back into red.
        QCOMPARE(k2->accidental(0)->noteName, int(TNoteNameClass::nnF));
        QCOMPARE(k2->accidental(0)->octave, 6);
        QCOMPARE(k2->accidental(1)->noteName, int(TNoteNameClass::nnB));
        QCOMPARE(k2->accidental(1)->colour, QColor(Qt::red));
        QCOMPARE(k2->accidental(0)->accidentalType, int(acSharp));
    }

    void keySignatureElements_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("error");
        // An accidental with no type and one with type None get the same message. Position 11 is
        // out of range.
        QTest::newRow("missing type") << "<acc pos=\"2\"/>" << "Missing key sig acc type";
        QTest::newRow("type None") << "<acc acc=\"None\"/>" << "Missing key sig acc type";
        QTest::newRow("position 11") << "<acc acc=\"Flat\" pos=\"11\"/>" << "Invalid key sig acc position 11";
        QTest::newRow("bad type") << "<acc acc=\"Sharpish\"/>" << "Unrecognised keysig acc-type Sharpish";
        QTest::newRow("other child") << "<note/>" << "Unexpected measure element name note";
        QTest::newRow("content in acc") << "<acc acc=\"Flat\"><x/></acc>" << "Unexpected acc sub element name x";
    }
    void keySignatureElements()
    {
        QFETCH(QString, edit);
        QFETCH(QString, error);
        TNotationScore score;
        // Each row's accidental is wrapped in a keySigEdit with the accepted mode Highlight, so
        // only the row's part can fail.
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<keySigEdit edit-mode=\"Highlight\">%1</keySigEdit>")
                                                             .arg(edit))),
                 error);
        // An unknown edit mode is checked once for every row, with a measure of its own.
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<keySigEdit edit-mode=\"Loud\"/>"))),
                 QStringLiteral("Unrecognised key-sig edit-mode Loud"));
    }

    void labels()
    {
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        fillVoice(*m->voice(0), QStringLiteral("2C5 2D5"));
        // The text holds &, < and a double quote, all of which must be escaped in the label's
        // element text.
        TNotationLabel *plain = m->addLabel(QStringLiteral("a & <b> \"c\""), 0);
        plain->bold = true;
        plain->alignment = 2;
        plain->colour = Qt::blue;
        plain->fontFamily = QStringLiteral("Serif");
        plain->size = 14;
        TNotationLabel *html = m->addLabel(QStringLiteral("<i>x</i> & ]]"), 1);
        html->html = true;
        html->size = 20;
        m->labelsBelow.between = true;
        score.refresh();
        const QString xml = QString::fromUtf8(score.toXml());
        // Alignment 2 is written as "right". Label attributes come in the order font, size,
        // colour, bold, align.
        QVERIFY2(xml.contains(QStringLiteral("<labels position=\"Above\">\n                    <label font=\"Serif\" "
                                             "size=\"14\" color=\"#0000ff\" bold=\"yes\" align=\"right\">a &amp; "
                                             "&lt;b&gt; &quot;c&quot;</label>")),
                 qPrintable(xml));
        // A label without a position is the one below, written with between="yes". The HTML label
        // goes into CDATA. Its trailing "]]" stands just before the section end and reads back
        // whole.
        QVERIFY2(xml.contains(QStringLiteral("<labels between=\"yes\">\n                    <label html=\"yes\">"
                                             "<![CDATA[<i>x</i> & ]]]]></label>")),
                 qPrintable(xml));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        const TNotationMeasure *b = back.part(0)->measureAt(0);
        QCOMPARE(b->labelsAbove.count(), 1);
        QCOMPARE(b->labelsAbove.at(0)->text, plain->text);
        QCOMPARE(b->labelsAbove.at(0)->alignment, 2);
        QVERIFY(b->labelsAbove.at(0)->bold);
        QCOMPARE(b->labelsAbove.at(0)->size, 14);
        QCOMPARE(b->labelsBelow.count(), 1);
        QVERIFY(b->labelsBelow.between);
        QVERIFY(b->labelsBelow.at(0)->html);
        QCOMPARE(b->labelsBelow.at(0)->text, html->text);
        // The HTML label wrote no size.
        QCOMPARE(b->labelsBelow.at(0)->size, 10);
        // A list with "between" and no labels is not written.
        m->labelsAbove.clear();
        m->labelsAbove.between = true;
        QVERIFY(!score.toXml().contains("position=\"Above\""));
    }

    void labelAttributes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("alignment");
        // An empty align reads as left, value 1, and "center" as 4. Names are case-sensitive, so
        // "Center" is refused.
        QTest::newRow("empty align is left") << "align=\"\"" << "" << 1;
        QTest::newRow("center") << "align=\"center\"" << "" << 4;
        QTest::newRow("Center") << "align=\"Center\"" << "Unrecognised measure label align Center" << 0;
        QTest::newRow("size 0") << "size=\"0\"" << "Invalid measure label size 0" << 0;
        QTest::newRow("size 1000") << "size=\"1000\"" << "" << 1;
        QTest::newRow("colour") << "color=\"redish\"" << "Unrecognised measure label color redish" << 0;
        QTest::newRow("unknown") << "weight=\"bold\"" << "Unrecognised measure label attribute name=weight value=bold" << 0;
    }
    void labelAttributes()
    {
        QFETCH(QString, label);
        QFETCH(QString, error);
        QFETCH(int, alignment);
        TNotationScore score;
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<labels><label %1>t</label></labels>").arg(label))),
                 error);
        if (error.isEmpty())
            QCOMPARE(score.part(0)->measureAt(0)->labelsBelow.at(0)->alignment, alignment);
        // These two checks run for every row on a fresh document each: an unknown position and an
        // unknown child of labels.
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<labels position=\"Middle\"/>"))),
                 QStringLiteral("Unrecognised measure labels position Middle"));
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<labels><text/></labels>"))),
                 QStringLiteral("Unexpected measure labels element name text"));
    }

    // ---- voices, events, notes --------------------------------------------------------------------

    void playStringVoice()
    {
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        fillVoice(*m->voice(0), QStringLiteral("4C5 4D5 4E5 4F5"));
        score.refresh();
        QString xml = QString::fromUtf8(score.toXml());
        // A voice that fits a play string is written as a single midiplay attribute with no event
        // children. The load rebuilds the same four tokens from it.
        QVERIFY2(xml.contains(QStringLiteral("<voice midiplay=\"%1\"/>").arg(m->voiceAt(0)->playString())), qPrintable(xml));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        QCOMPARE(voiceText(*back.part(0)->measureAt(0)->voiceAt(0)), QStringLiteral("4C5 4D5 4E5 4F5"));
        // One coloured event: every event written, without rhythm; only that one with its colour.
        m->voiceAt(0)->event(2)->normalColour = Qt::red;
        xml = QString::fromUtf8(score.toXml());
        QVERIFY2(xml.contains(QStringLiteral("<event/>\n                    <event/>\n"
                                             "                    <event normal-color=\"#ff0000\"/>\n"
                                             "                    <event/>")),
                 qPrintable(xml));
        // An empty voice: no midiplay, no children.
        m->voice(1);
        QVERIFY(score.toXml().contains("<voice/>"));
    }

    void tupletVoices_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<bool>("fits");
        QTest::newRow("no tuplets") << "4C5 8D5 8E5 2F5" << true;
        QTest::newRow("whole triplet") << "8C5t3:2/8 8D5t3:2/8 8E5t3:2/8 4F5 2G5" << true;
        // A triplet group one note short cannot be written as a play string. Each event then
        // carries a duration.
        QTest::newRow("group one short") << "8C5t3:2/8 8D5t3:2/8 4F5 2G5" << false;
    }
    void tupletVoices()
    {
        QFETCH(QString, voice);
        QFETCH(bool, fits);
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        fillVoice(*m->voice(0), voice);
        QCOMPARE(m->voiceAt(0)->fitsPlayString(), fits);
        score.refresh();
        const QString xml = QString::fromUtf8(score.toXml());
        QCOMPARE(xml.contains(QStringLiteral("midiplay")), fits);
        QCOMPARE(xml.contains(QStringLiteral("duration=")), !fits);
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        // Both forms of the voice must load back to the same tokens.
        QCOMPARE(voiceText(*back.part(0)->measureAt(0)->voiceAt(0)), voiceText(*m->voiceAt(0)));
        // A group without its Start event does not fit.
        m->voiceAt(0)->event(0)->tupletPosition = gpMiddle;
        if (fits && voice.contains(QLatin1Char('t')))
            QVERIFY(!m->voiceAt(0)->fitsPlayString());
    }

    void beamsWithoutAutomaticBeaming()
    {
        TNotationScore score;
        TNotationPart *p = score.addPart();
        fillVoice(*p->addMeasure(-1)->voice(0), QStringLiteral("8C5 8D5 8E5 8F5 2G5"));
        // The refresh runs while beamAuto is still on, so the eighths get automatic beams. Turning
        // it off afterwards makes the writer store them.
        score.refresh();
        p->beamAuto = false;
        const QString xml = QString::fromUtf8(score.toXml());
        // The first eighth has only a right beam and the inner ones have both sides. The last
        // eighth before the half note has only a left beam.
        QVERIFY2(xml.contains(QStringLiteral("<event beam-1-right-style=\"Full\"/>")), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("beam-1-left-style=\"Full\" beam-1-right-style=\"Full\"")));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        const TNotationVoice *v = back.part(0)->measureAt(0)->voiceAt(0);
        // beam-1-right-style loads into beams[1][0], left into beams[0][0]. other points at the
        // partner event, which joins the beamed events in both directions.
        QCOMPARE(v->event(0)->beams[1][0].style, int(bsFull));
        QCOMPARE(v->event(0)->beams[1][0].other, v->event(1));
        QCOMPARE(v->event(1)->beams[0][0].other, v->event(0));
        QCOMPARE(v->event(3)->beams[1][0].style, int(bsNone));
    }

    void eventAttributes_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("error");
        // 5, the breve, is accepted. 3, 33, 64 and -1 are refused, so not every number up to 32 is
        // a duration.
        QTest::newRow("duration 33") << "duration=\"33\"" << "Unexpected event duration 33";
        QTest::newRow("duration 3") << "duration=\"3\"" << "Unexpected event duration 3";
        QTest::newRow("duration 64") << "duration=\"64\"" << "Unexpected event duration 64";
        QTest::newRow("breve") << "duration=\"5\"" << "";
        QTest::newRow("duration -1") << "duration=\"-1\"" << "Unexpected event duration -1";
        QTest::newRow("dots 4") << "dot-count=\"4\"" << "Unexpected event dot-count 4";
        QTest::newRow("tuplet left 1") << "tuplet-left=\"1\"" << "Unexpected event tuplet-left 1";
        QTest::newRow("tuplet right 17") << "tuplet-right=\"17\"" << "Unexpected event tuplet-right 17";
        QTest::newRow("tuplet base 6") << "tuplet-base=\"6\"" << "Unexpected event tuplet-base 6";
        QTest::newRow("tuplet position") << "tuplet-position=\"First\"" << "Unrecognised event tuplet-position First";
        // Beam attributes exist for levels 1 to 3. Level 4 is an unknown attribute, while a bad
        // style or colour on a known level is an unknown value.
        QTest::newRow("beam level 4") << "beam-4-left-style=\"Full\""
                                      << "Unrecognised event attribute name=beam-4-left-style value=Full";
        QTest::newRow("beam style") << "beam-2-left-style=\"Half\"" << "Unrecognised event beam-2-left-style Half";
        QTest::newRow("beam colour") << "beam-3-right-color=\"Blue\"" << "Unrecognised event beam-3-right-color Blue";
        QTest::newRow("min width") << "min-width-left=\"wide\"" << "Unexpected event min-width-left wide";
        // Minimum widths reach 1000 either way. Offsets of -1000 are accepted and 100000 refused.
        QTest::newRow("min width 1000") << "min-width-left=\"1000\"" << "";
        QTest::newRow("min width left") << "min-width-left=\"1001\"" << "Unexpected event min-width-left 1001";
        QTest::newRow("min width right") << "min-width-right=\"-2147483648\""
                                         << "Unexpected event min-width-right -2147483648";
        QTest::newRow("offset x") << "offset-x-special=\"-1000\"" << "";
        QTest::newRow("offset x far") << "offset-x-special=\"100000\"" << "Unexpected event offset-x-special 100000";
        QTest::newRow("colour") << "normal-color=\"#1234\"" << "Unrecognised event normal-color #1234";
        QTest::newRow("unknown") << "pitch=\"C\"" << "Unrecognised event attribute name=pitch value=C";
        // The event tag is closed early so that it holds a rest child, which an event refuses.
        QTest::newRow("child") << "><rest/></event><event" << "Unexpected event element name rest";
    }
    void eventAttributes()
    {
        QFETCH(QString, event);
        QFETCH(QString, error);
        TNotationScore score;
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<voice><event %1/></voice>").arg(event))), error);
    }

    void promptDurations_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("accepted");
        // Prompt durations from -8 to 16 are accepted. -9 and 33 are refused.
        QTest::newRow("-8") << -8 << true;
        QTest::newRow("-9") << -9 << false;
        QTest::newRow("16") << 16 << true;
        QTest::newRow("33") << 33 << false;
    }
    void promptDurations()
    {
        QFETCH(int, duration);
        QFETCH(bool, accepted);
        TNotationScore score;
        const QString error =
            loadMessage(score, notationXml(QString(), QStringLiteral("<prompt><event duration=\"%1\"/></prompt>").arg(duration)));
        QCOMPARE(error, accepted ? QString() : QStringLiteral("Unexpected prompt duration %1").arg(duration));
        if (accepted) {
            // An accepted duration is kept, and a prompt read from a file is visible.
            QCOMPARE(score.prompt()->duration, duration);
            QVERIFY(score.prompt()->visible);
        }
    }

    void highlightedEvents()
    {
        // The lambda is called at once with the mouse mode, so the document is built in place as a
        // constant.
        const QByteArray xml = [](const QString &mode) {
            return notationXml(mode, QStringLiteral("<parts><part><measure><voice midiplay=\"L4CDEF\">"
                                                    "<event/><event highlighted=\"yes\"/><event highlighted=\"no\"/>"
                                                    "</voice></measure></part></parts>"));
        }(QStringLiteral("mouse-mode=\"HighlightEventFG\""));
        TNotationScore score;
        QCOMPARE(score.loadFromData(xml), QString());
        // Only the event marked "yes" joins the highlight list. "no" and the absent attribute
        // leave their events out.
        QCOMPARE(score.highlightList().count(), 1);
        const TNotationEvent *e = score.part(0)->measureAt(0)->voiceAt(0)->event(1);
        QCOMPARE(score.highlightList().at(0), e);
        QVERIFY(e->highlighted);
        // Under the HighlightEventFG mouse mode the highlighted event is shown in red.
        QCOMPARE(e->colour, QColor(Qt::red));
        // Written again as highlighted.
        QVERIFY(score.toXml().contains("<event highlighted=\"yes\"/>"));
    }

    void noteAttributes_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");
        // Octaves 1 to 9 are accepted. "H" is no note name, while an empty name is allowed.
        QTest::newRow("octave 0") << "octave=\"0\"" << "Unexpected octave 0";
        QTest::newRow("octave 10") << "octave=\"10\"" << "Unexpected octave 10";
        QTest::newRow("H") << "note-name=\"H\"" << "Unrecognised note-name H";
        QTest::newRow("empty name") << "note-name=\"\"" << "";
        // The three-digit colour "#abc" is accepted as a background colour.
        QTest::newRow("colour") << "background-color=\"#abc\"" << "";
        QTest::newRow("unknown") << "accidental=\"1\"" << "Unrecognised note attribute name=accidental value=1";
        QTest::newRow("content") << "><tie/></note><note" << "Unexpected note sub element name tie";
    }
    void noteAttributes()
    {
        QFETCH(QString, note);
        QFETCH(QString, error);
        TNotationScore score;
        QCOMPARE(loadMessage(score, measureXml(QString(), QStringLiteral("<voice><event duration=\"1\"><note %1/></event>"
                                                                         "</voice>")
                                                             .arg(note))),
                 error);
        if (QTest::currentDataTag() == QByteArrayLiteral("empty name"))
            QCOMPARE(score.part(0)->measureAt(0)->voiceAt(0)->event(0)->notes.note(0)->noteName, notationNoNoteName);
    }

    void noteWriting()
    {
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        fillVoice(*m->voice(0), QStringLiteral("2C5+E5 2G4"));
        score.refresh();
        TNotationNote *n = m->voiceAt(0)->event(0)->notes.note(1);
        // tieKind 3 is written as tied="yes" and reads back as 1, so only whether the note is tied
        // survives a save.
        n->backgroundColour = Qt::yellow;
        n->tieKind = 3;
        m->voiceAt(0)->event(1)->notes.note(0)->editable = false;
        const QString xml = QString::fromUtf8(score.toXml());
        // A play-string voice writes notes without pitch, only where one needs saving.
        QVERIFY2(xml.contains(QStringLiteral("<event>\n                        <note/>\n"
                                             "                        <note background-color=\"#ffff00\" tied=\"yes\"/>\n"
                                             "                    </event>")),
                 qPrintable(xml));
        TNotationScore back;
        QCOMPARE(back.loadFromData(score.toData()), QString());
        QCOMPARE(back.part(0)->measureAt(0)->voiceAt(0)->event(0)->notes.note(1)->tieKind, 1);
        QCOMPARE(back.part(0)->measureAt(0)->voiceAt(0)->event(0)->notes.note(1)->backgroundColour, QColor(Qt::yellow));
        // Written in full, notes carry their pitch.
        TNotationMeasure *full = score.part(0)->addMeasure(-1);
        // The triplet group is one short, so this measure cannot be a play string, and its notes
        // are written with pitch.
        fillVoice(*full->voice(0), QStringLiteral("8C#6t3:2/8 8D5t3:2/8 2.B4"));
        score.refresh();
        QVERIFY(score.toXml().contains("<note note-name=\"C#\" octave=\"6\"/>"));
    }

    // ---- whole scores -----------------------------------------------------------------------------

    void saveLoadSave_data()
    {
        QTest::addColumn<quint32>("seed");
        // Seeds 1 to 40 give a fixed set of scores. generatedScoresCoverTheVocabulary walks the
        // same seeds.
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void saveLoadSave()
    {
        QFETCH(quint32, seed);
        TNotationScore score;
        ScoreGenerator(seed).fill(score);
        QByteArray first;
        QByteArray second;
        QString error;
        roundTrip(score, first, second, error);
        QCOMPARE(error, QString());
        // On a mismatch the first differing line is reported with its number. The full comparison
        // below still catches texts that differ only in length.
        if (first != second) {
            const QStringList a = QString::fromUtf8(first).split(QLatin1Char('\n'));
            const QStringList b = QString::fromUtf8(second).split(QLatin1Char('\n'));
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                QVERIFY2(a.at(i) == b.at(i), qPrintable(QStringLiteral("line %1:\n%2\n%3").arg(i + 1).arg(a.at(i), b.at(i))));
        }
        QCOMPARE(second, first);
        // Plain XML loads like the container.
        TNotationScore fromXml;
        // The plain XML from the first save also loads and is written out unchanged, the same as
        // the container.
        QCOMPARE(fromXml.loadFromData(first), QString());
        QCOMPARE(fromXml.toXml(), first);
    }

    // The same generated scores through the JSON pair: written as objects, read back into a new score,
    // they give the same XML; a user chord (numbered from a million on) keeps its number.
    void jsonRoundTrip_data() { saveLoadSave_data(); }
    // The chord is inserted before the refresh, so the written objects already contain it.
    void jsonRoundTrip()
    {
        QFETCH(quint32, seed);
        TNotationScore score;
        ScoreGenerator(seed).fill(score);
        auto *chord = new TNotationBarChord;
        chord->chordNumber = 1000001;
        chord->isJazz = true;
        // The generated chords use rows 0 and 1.
        chord->row = 2;
        score.insertBarChord(0, chord);
        score.description = QStringLiteral("Study %1").arg(seed);
        score.refresh();
        TNotationJsonWriter writer;
        score.writeNotation(&writer);
        const QJsonObject root = writer.rootObject();
        // The root object holds its element name under "$".
        QCOMPARE(root.value(QStringLiteral("$")).toString(), QStringLiteral("notation"));
        // Through text and back, as a JSON document would be kept.
        const QJsonObject parsed = QJsonDocument::fromJson(QJsonDocument(root).toJson()).object();
        QCOMPARE(parsed, root);
        TNotationJsonReader reader(parsed);
        TNotationScore back;
        QCOMPARE(back.readNotation(&reader), QString());
        // The score read back through the JSON reader must write the same XML as the original.
        QCOMPARE(QString::fromUtf8(back.toXml()), QString::fromUtf8(score.toXml()));
    }

    // JSON layout as the expected text fixes it: attributes become keys with JSON types, children
    // go into a "zzz" array, text goes under "characters" and CDATA under "CDATA". QJsonObject
    // sorts keys, so the expected text is in alphabetical order.
    void jsonShape()
    {
        TNotationJsonWriter writer;
        writer.startDocument(QString(), true);
        writer.startElement(QStringLiteral("notation"));
        writer.attribute(QStringLiteral("version"), QStringLiteral("2"));
        writer.boolAttribute(QStringLiteral("flag"), true, false);
        // Values equal to their defaults, "same" and "zero", are left out, while flag and count
        // are written.
        writer.boolAttribute(QStringLiteral("same"), true, true);
        writer.intAttribute(QStringLiteral("count"), 7, 0);
        writer.intAttribute(QStringLiteral("zero"), 0, 0);
        writer.textElement(QStringLiteral("description"), QStringLiteral("Words"));
        writer.startElement(QStringLiteral("empty-kept"));
        // endElement(true) on an empty element keeps an empty "zzz" array. endElement(false) on
        // the next one drops it.
        writer.endElement(true);
        writer.startElement(QStringLiteral("empty"));
        writer.endElement(false);
        writer.emptyElement(QStringLiteral("leaf"));
        writer.attribute(QStringLiteral("acc"), QStringLiteral("Sharp"));
        writer.endEmptyElement();
        writer.startElement(QStringLiteral("label"));
        writer.cdata(QStringLiteral("<b>f</b>"));
        writer.endElement(false);
        writer.endElement(true);
        writer.endDocument();
        const QJsonObject root = writer.rootObject();
        QCOMPARE(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)),
                 QStringLiteral("{\"$\":\"notation\",\"count\":7,\"flag\":true,\"version\":\"2\",\"zzz\":["
                                "{\"$\":\"description\",\"characters\":\"Words\"},{\"$\":\"empty-kept\",\"zzz\":[]},"
                                "{\"$\":\"empty\"},{\"$\":\"leaf\",\"acc\":\"Sharp\"},"
                                "{\"$\":\"label\",\"CDATA\":\"<b>f</b>\"}]}"));

        TNotationJsonReader reader(root);
        // A wrong top element name is reported with the actual name in quotes.
        QCOMPARE(reader.readTopElement(QStringLiteral("score")), QStringLiteral("Top element is not score, but 'notation'"));
        QCOMPARE(reader.readTopElement(QStringLiteral("notation")), QString());
        QStringList attributes;
        for (int i = 0; i < reader.attributeCount(); ++i) {
            QString name;
            QString value;
            reader.attribute(i, name, value);
            attributes << name + QLatin1Char('=') + value;
        }
        // Attributes come in key order, and the boolean true reads back as "yes", the text form
        // the XML side uses.
        QCOMPARE(attributes.join(QLatin1Char(' ')), QStringLiteral("count=7 flag=yes version=2"));
        QString name;
        QVERIFY(reader.readNextStartElement(name));
        QCOMPARE(name, QStringLiteral("description"));
        QCOMPARE(reader.readElementText(), QStringLiteral("Words"));
        QVERIFY(reader.readNextStartElement(name));
        QCOMPARE(reader.readEndElement(name), QString());
        // "empty" has no children, so the next readNextStartElement returns false and closes it.
        QVERIFY(reader.readNextStartElement(name));
        QVERIFY(!reader.readNextStartElement(name));
        QVERIFY(reader.readNextStartElement(name));
        QCOMPARE(name, QStringLiteral("leaf"));
        // The leaf's attribute is not read, and skipCurrentElement moves past it.
        reader.skipCurrentElement();
        QVERIFY(reader.readNextStartElement(name));
        QCOMPARE(reader.readCData(), QStringLiteral("<b>f</b>"));
        // After the label no child is left, so false ends the notation element, and finishDocument
        // finds nothing left over.
        QVERIFY(!reader.readNextStartElement(name));
        QCOMPARE(reader.finishDocument(), QString());

        // Values that are neither strings, booleans nor numbers; a child that is not an object; a leaf
        // closed while it holds children.
        QJsonObject odd{{QStringLiteral("$"), QStringLiteral("note")},
                        {QStringLiteral("octave"), QJsonArray{5}},
                        {QStringLiteral("big"), 1234567.0},
                        {QStringLiteral("half"), 2.5},
                        {QStringLiteral("zzz"), QJsonArray{QJsonObject{{QStringLiteral("$"), QStringLiteral("x")}}, 3}}};
        // The odd object has an array attribute, a whole number stored as a double, a fraction,
        // and a child list that holds a number.
        TNotationJsonReader oddReader(odd);
        QCOMPARE(oddReader.readTopElement(QStringLiteral("note")), QString());
        QStringList values;
        for (int i = 0; i < oddReader.attributeCount(); ++i) {
            QString n;
            QString v;
            oddReader.attribute(i, n, v);
            values << n + QLatin1Char('=') + v;
        }
        // An attribute value of the wrong JSON type turns into the error text itself. The whole
        // number prints without an exponent and 2.5 as written.
        QCOMPARE(values.join(QLatin1Char('|')),
                 QStringLiteral("big=1234567|half=2.5|octave=Unexpected JSON type for attribute octave"));
        // As in the XML reader, readEndElement reports the first child instead of passing over it.
        QCOMPARE(oddReader.readEndElement(QStringLiteral("note")), QStringLiteral("Unexpected note sub element name x"));
        QVERIFY(oddReader.readNextStartElement(name));
        QCOMPARE(oddReader.readEndElement(name), QString());
        // The number in the child list still counts as a start. The fault is reported only by
        // finishDocument.
        QVERIFY(oddReader.readNextStartElement(name));
        QCOMPARE(oddReader.finishDocument(), QStringLiteral("Element note holds a child that is not an object"));
    }

    void generatedScoresCoverTheVocabulary()
    {
        // The generated scores of the round trip above hold every kind of element and attribute that
        // matters for it.
        QByteArray all;
        // The same 40 seeds as the round trip are used, and all their texts are joined into one
        // buffer.
        for (quint32 seed = 1; seed <= 40; ++seed) {
            TNotationScore score;
            ScoreGenerator(seed).fill(score);
            all += score.toXml();
        }
        // Each needle must occur in at least one score. "C##" comes from the generator's "x"
        // accidental on C in a voice written in full, and "#eeeecc" from the bar background
        // colour.
        for (const char *needle : {"midiplay=", "duration=", "tuplet-base=", "tuplet-position=\"Start\"", "tied=\"yes\"",
                                   "beam-1-right-style=\"Full\"", "<chord ", "is-jazz=\"yes\"", "normal-color=",
                                   "highlighted=\"yes\"", "editable=\"no\"", "<![CDATA[", "position=\"Above\"",
                                   "italic=\"yes\"", "spacing-copy=\"no\"", "minimum-above=\"40\"", "<bars>",
                                   "time-sig-type=\"common\"", "meter-count=\"6\"", "clef-type=\"Tenor\"",
                                   "voice-", "has-brace=\"yes\"", "<description>", "rest=\"yes\"", "dot-count=\"1\"",
                                   "note-name=\"C##\"", "background-color=\"#eeeecc\""})
            QVERIFY2(all.contains(needle), needle);
    }

private:
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, which then fails the comparison with
        // toXml.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // It is created in initTestCase and released in cleanupTestCase, so all tests of the class run
    // inside it.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationFile);
#include "tst_notationfile.moc"
