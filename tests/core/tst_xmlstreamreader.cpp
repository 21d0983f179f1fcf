/*
 * Tests TXmlStreamReader, a wrapper around a Qt XML stream. The wrapper tracks the path of open
 * elements in `context`, reads bounded integers from attributes and element text, and reports
 * errors with line, column and context. Each test builds a reader from a string, byte array or
 * device, steps through it with readNextStartElement, then checks the stream's error state and
 * text. Several tests rely on the first error raised being kept: later errors neither replace its
 * message nor let reading go on. A start element pushes its name onto the context and an end
 * element pops it, so reading and skipping to the end of the document leaves the context empty.
 */
#include "core/xmlstreamreader.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QTest>

class XmlStreamReaderTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the XML, the value attributeInt should return for the range 1 to 10, and the
    // error text; an empty error means none is expected. The "absent" and "text" rows show that an
    // unparsable value returns the minimum (1) and quotes the raw text. Out-of-range values such
    // as 12 and -1 come back unchanged, together with an error.
    void attributeIntTable_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("absent") << "<r/>" << 1 << "Invalid number '' in attribute n.";
        QTest::newRow("too big") << "<r n=\"12\"/>" << 12 << "Attribute n value 12 is outside the allowed range 1 to 10.";
        QTest::newRow("text") << "<r n=\"x1\"/>" << 1 << "Invalid number 'x1' in attribute n.";
        QTest::newRow("minimum") << "<r n=\"1\"/>" << 1 << "";
        QTest::newRow("maximum") << "<r n=\"10\"/>" << 10 << "";
        QTest::newRow("negative") << "<r n=\"-1\"/>" << -1 << "Attribute n value -1 is outside the allowed range 1 to 10.";
    }
    void attributeIntTable()
    {
        QFETCH(QString, xml);
        QFETCH(int, value);
        QFETCH(QString, error);
        TXmlStreamReader reader(xml);
        // Steps onto the root r so that its attributes can be read.
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.attributeInt("n", 1, 10), value);
        // Whether the stream has an error must agree with whether the row expects a message, so a
        // valid value leaves the stream without one.
        QCOMPARE(reader.stream.hasError(), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(reader.stream.errorString(), error);
    }

    // Two bad attributes in turn. The error for a names it by the display name "Alpha" given in
    // place of the attribute name, and b's unparsable text must not overwrite that first message.
    void firstErrorStays()
    {
        TXmlStreamReader reader(QByteArray("<r a=\"99\" b=\"x\"/>"));
        QVERIFY(reader.readNextStartElement());
        reader.attributeInt("a", 0, 5, "Alpha");
        reader.attributeInt("b", 0, 5);
        QCOMPARE(reader.stream.errorString(), QString("Attribute Alpha value 99 is outside the allowed range 0 to 5."));
        // raiseError returns false and leaves the message as it was, so a later error cannot
        // replace the first one.
        QVERIFY(!reader.raiseError("later"));
        QCOMPARE(reader.stream.errorString(), QString("Attribute Alpha value 99 is outside the allowed range 0 to 5."));
        // Once an error is set, no further start element is returned.
        QVERIFY(!reader.readNextStartElement());
    }

    // elementInt reads the current element's text as a number. 3 lies within 1 to 4; "v" fails to
    // parse and yields the minimum 1, with an error naming the element. In the second reader, 40
    // lies outside 0 to 10 and is returned unchanged, and the error uses the display name
    // "Number".
    void elementInt()
    {
        TXmlStreamReader reader(QString("<r><staves>3</staves><voice>v</voice><n>40</n></r>"));
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.elementInt(1, 4), 3);
        // elementInt consumed the end of staves, so only the root is left in the context.
        QCOMPARE(reader.contextText(), QString("r"));
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.elementInt(1, 4), 1);
        QCOMPARE(reader.stream.errorString(), QString("Invalid number 'v' in element voice."));

        TXmlStreamReader range(QString("<r><n>40</n></r>"));
        range.readNextStartElement();
        range.readNextStartElement();
        QCOMPARE(range.elementInt(0, 10, "Number"), 40);
        QCOMPARE(range.stream.errorString(), QString("Element Number value 40 is outside the allowed range 0 to 10."));
    }

    void locatedErrorNamesContext()
    {
        const QByteArray xml = "<score-partwise>\n<part>\n<measure>\n<note>\n<pitch/>";
        TXmlStreamReader reader(xml);
        for (int i = 0; i < 4; ++i)
            QVERIFY(reader.readNextStartElement());
        reader.raiseError("Missing pitch.");
        QCOMPARE(reader.contextText(), QString("score-partwise / part / measure / note"));
        const QString text = reader.errorText();
        QVERIFY2(text.startsWith("Missing pitch.\nLine 4, column "), qPrintable(text));
        QVERIFY(text.endsWith(", context score-partwise / part / measure / note."));
    }

    void locatedErrorKeepsPercentInMessage()
    {
        // A bad number quoted from the document must not take the line, column or context.
        TXmlStreamReader reader(QByteArray("<r>\n<n v=\"%2 %3\"/>"));
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        reader.attributeInt("v", 0, 9);
        // The expected text is built by plain concatenation from the stream's own position, so it
        // matches only when the quoted '%2 %3' comes through as literal text.
        QCOMPARE(reader.errorText(),
                 QString("Invalid number '%2 %3' in attribute v.\nLine ") + QString::number(reader.stream.lineNumber())
                     + ", column " + QString::number(reader.stream.columnNumber()) + ", context r / n.");
    }

    // Each row is input the reader must reject: a mismatched end tag, a truncated document,
    // non-XML bytes, a child element inside text that is read with readElementText, and no input
    // at all.
    void malformedInputReported_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("unclosed") << QByteArray("<a><b></a>");
        QTest::newRow("early end") << QByteArray("<a><b>");
        QTest::newRow("garbage") << QByteArray("\x01\x02 not xml");
        QTest::newRow("child in text") << QByteArray("<a><b>x<c/>y</b></a>");
        QTest::newRow("empty") << QByteArray();
    }
    void malformedInputReported()
    {
        QFETCH(QByteArray, xml);
        TXmlStreamReader reader(xml);
        QString publicId;
        // For empty or non-XML input this call already fails and the loop is skipped; the error
        // must then come from readToDocumentElement itself.
        if (reader.readToDocumentElement("a", publicId)) {
            while (reader.readNextStartElement()) {
                if (reader.stream.name() == QLatin1String("b"))
                    reader.readElementText();
                else
                    reader.skipCurrentElement();
            }
        }
        QVERIFY(reader.stream.hasError());
        // Parser errors, and not only raised ones, must carry the "\nLine " location part in
        // errorText.
        QVERIFY(reader.errorText().contains("\nLine "));
    }

    // The root a has attribute x; an absent attribute y reads as an empty string. Only "a" is in
    // the context after the root. Three children (b, d, e) are seen, because c is skipped together
    // with b. Reading past the end of a pops it, leaving no error and an empty context.
    void skipLoopEndsWithEmptyContext()
    {
        TXmlStreamReader reader(QByteArray("<?xml version=\"1.0\"?><a x=\"1\"><b><c/></b><d>t</d><e/></a>"));
        QString publicId;
        QVERIFY(reader.readToDocumentElement("a", publicId));
        QCOMPARE(reader.attribute("x"), QString("1"));
        QCOMPARE(reader.attribute("y"), QString());
        QCOMPARE(reader.context, QStringList{"a"});
        int seen = 0;
        while (reader.readNextStartElement()) {
            ++seen;
            reader.skipCurrentElement();
        }
        QCOMPARE(seen, 3);
        QVERIFY(!reader.stream.hasError());
        QVERIFY(reader.context.isEmpty());
    }

    void mismatchedEndElement()
    {
        TXmlStreamReader reader(QByteArray("<a><b/></a>"));
        QVERIFY(reader.readNextStartElement());
        QVERIFY(reader.readNextStartElement());
        // The last context entry is overwritten, so the next end element (that of b) no longer
        // matches. The reader raises an error and leaves the context as it was: a, z.
        reader.context.last() = "z"; // an element read past this class
        QVERIFY(!reader.readNextStartElement());
        QCOMPARE(reader.stream.errorString(), QString("end element b: does not match context z."));
        QCOMPARE(reader.context, (QStringList{"a", "z"}));

        TXmlStreamReader empty(QByteArray("<a/>"));
        // The first two readNext calls on the bare stream pass the document start and the start of
        // a without pushing onto the context. The wrapper then meets the end of a while its
        // context is empty.
        empty.stream.readNext();
        empty.stream.readNext();
        QVERIFY(!empty.readNextStartElement());
        QCOMPARE(empty.stream.errorString(), QString("end element a: context is empty."));
    }

    // readToDocumentElement takes the public id from the DOCTYPE when the root has the expected
    // name. When asked for another root name it still returns true but leaves the id empty, and
    // the context holds the actual root.
    void doctypePublicId()
    {
        const QByteArray doc =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise PUBLIC \"-//Test//DTD 3.0//EN\" \"x.dtd\">\n<score-partwise/>";
        QString id;
        TXmlStreamReader reader(doc);
        QVERIFY(reader.readToDocumentElement("score-partwise", id));
        QCOMPARE(id, QString("-//Test//DTD 3.0//EN"));
        QString other;
        TXmlStreamReader second(doc);
        QVERIFY(second.readToDocumentElement("score-timewise", other));
        QVERIFY(other.isEmpty());
        QCOMPARE(second.context, QStringList{"score-partwise"});

        QBuffer buffer;
        buffer.setData(doc);
        buffer.open(QIODevice::ReadOnly);
        // A reader on a device must yield the same public id as one on a byte array.
        TXmlStreamReader fromDevice(&buffer);
        QString viaDevice;
        QVERIFY(fromDevice.readToDocumentElement("score-partwise", viaDevice));
        QCOMPARE(viaDevice, id);
        // A default-constructed reader has no input, so no start element is found.
        TXmlStreamReader none;
        QVERIFY(!none.readNextStartElement());
    }
};

VELNOR_TEST_CLASS(XmlStreamReaderTest);
#include "tst_xmlstreamreader.moc"
