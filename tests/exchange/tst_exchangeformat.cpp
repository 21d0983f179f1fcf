// The exchange file's container and value texts: the scrambled form decoded without the program's
// own routines, the plain form passed through, and the text of every kind of column value.
#include "core/scrambler.h"
#include "exchange/exchangedocument.h"
#include "exchange/exchangeformat.h"
#include "exchangetestutil.h"
#include "support/testmain.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QTest>
#include <QTime>

class ExchangeFormatTest : public QObject
{
    Q_OBJECT
private slots:
    // Every null variant, whatever its type, gives the empty text, the same as an empty string, so
    // a written value cannot tell NULL from empty. Times and timestamps always carry milliseconds,
    // and doubles keep their shortest form.
    void valueTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null int") << QVariant(QVariant::Int) << QString();
        QTest::newRow("null text") << QVariant(QVariant::String) << QString();
        QTest::newRow("null timestamp") << QVariant(QVariant::DateTime) << QString();
        QTest::newRow("empty text") << QVariant(QString()) << QString();
        QTest::newRow("negative") << QVariant(-2) << QStringLiteral("-2");
        // 9000000000 is above the 32-bit int range, so this row shows that a qlonglong is written
        // whole rather than cut down.
        QTest::newRow("big") << QVariant(qlonglong(9000000000LL)) << QStringLiteral("9000000000");
        // Markup characters, quotes, edge spaces and a line feed come back unchanged, so valueText
        // does no escaping. The row's expected text is the value itself.
        QTest::newRow("text kept") << QVariant(QStringLiteral(" a<b>&\"c\" \n")) << QStringLiteral(" a<b>&\"c\" \n");
        QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << QStringLiteral("2024-03-01");
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30, 250)))
                                   << QStringLiteral("2024-03-01T09:15:30.250");
        // A time with no milliseconds still gets ".000", matching the timestamp form.
        QTest::newRow("time") << QVariant(QTime(8, 5, 0)) << QStringLiteral("08:05:00.000");
        QTest::newRow("double") << QVariant(0.1) << QStringLiteral("0.1");
        // A small double uses the exponent form with a sign and at least two exponent digits:
        // 1.5e-7 gives "1.5e-07".
        QTest::newRow("double exponent") << QVariant(1.5e-7) << QStringLiteral("1.5e-07");
    }
    void valueTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(exchange::valueText(value), text);
    }

    // Zero and below name no row: a row without its key is not a supplied one.
    void suppliedRows_data()
    {
        // The row numbers from 1 to 999999 are the supplied ones, so 0 and negatives fall below
        // the range and 1000000 falls above it.
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("supplied");
        QTest::newRow("negative") << -1 << false;
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("first") << 1 << true;
        QTest::newRow("last") << 999999 << true;
        // 1000000 is the first number outside the supplied range.
        QTest::newRow("school") << 1000000 << false;
    }
    void suppliedRows()
    {
        QFETCH(int, number);
        QFETCH(bool, supplied);
        QCOMPARE(exchange::isSuppliedRow(number), supplied);
    }

    // Tab, line feed and carriage return are the only control characters XML accepts. A properly
    // paired surrogate counts as one allowed character, but a surrogate alone, NUL and U+FFFE are
    // refused.
    void charactersXmlCannotCarry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QStringLiteral("abc") << false;
        QTest::newRow("tab, line feed, carriage return") << QStringLiteral("a\tb\nc\rd") << false;
        QTest::newRow("pair of surrogates") << QString::fromUcs4(U"\U0001D11E") << false;
        QTest::newRow("control character") << QStringLiteral("a\u0001b") << true;
        QTest::newRow("nul") << QString(QChar(0)) << true;
        // A high surrogate followed by an ordinary letter instead of a low surrogate is still
        // lone, so pairing is checked and the code does not just test for the presence of
        // surrogates.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD834)) + QStringLiteral("x") << true;
        QTest::newRow("lone low surrogate") << QString(QChar(0xDD1E)) << true;
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << true;
    }
    void charactersXmlCannotCarry()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(exchange::hasCharacterXmlCannotCarry(text), refused);
    }

    // The written form: one space of indentation, no declaration, every data in attributes; the
    // scrambled form is twice as long, lower-case hexadecimal, and decodes with the key alone.
    void scrambledForm()
    {
        QDomDocument doc;
        QDomElement root = doc.createElement(exchange::kSyllabusRoot);
        root.setAttribute(exchange::kVersionAttribute, 114);
        doc.appendChild(root);
        QDomElement row = doc.createElement(QStringLiteral("G_SYLLABUS"));
        row.setAttribute(QStringLiteral("SYLLABUS_NAME"), exchangetest::awkwardText());
        // A null QString is written as an attribute with an empty value; the assertion at the end
        // of the test shows that the attribute is present after the round trip.
        row.setAttribute(QStringLiteral("CREATED_BY"), QString());
        root.appendChild(row);
        // An empty child makes the writer emit a self-closing tag at two spaces of depth, which
        // the check below relies on.
        row.appendChild(doc.createElement(QStringLiteral("G_LEVEL")));

        const QByteArray text = exchange::documentText(doc);
        QVERIFY(text.startsWith("<VelnorSyllabus DBVersion=\"114\">\n <G_SYLLABUS "));
        QVERIFY(text.contains("\n  <G_LEVEL/>\n"));
        QVERIFY(!text.contains("<?xml"));

        const QByteArray scrambled = exchange::scrambleDocumentText(text);
        // Each byte becomes two hex digits, so a 40-byte text scrambles to 80 characters.
        QCOMPARE(scrambled.size(), 2 * text.size());
        QString error;
        QCOMPARE(exchangetest::decodeFile(scrambled, &error), text);
        // The decoder reports problems only through the error text, so an empty error is checked
        // alongside the equal result.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(exchange::isScrambledFile(scrambled));
        // plainDocumentText finds the scrambled form by itself and gives back the exact bytes that
        // were written.
        QCOMPARE(exchange::plainDocumentText(scrambled), text);

        // Back to the same attribute values, NULL and empty alike as the empty text.
        QDomDocument back;
        QVERIFY(back.setContent(exchange::plainDocumentText(scrambled)));
        const QDomElement syllabus = back.documentElement().firstChildElement();
        QCOMPARE(syllabus.attribute(QStringLiteral("SYLLABUS_NAME")), exchangetest::awkwardText());
        QVERIFY(syllabus.hasAttribute(QStringLiteral("CREATED_BY")));
        // The default "absent" would come back if the attribute were missing, so getting the empty
        // text proves that the attribute exists with an empty value.
        QCOMPARE(syllabus.attribute(QStringLiteral("CREATED_BY"), QStringLiteral("absent")), QString());
    }

    void readerForms_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<bool>("scrambled");
        // This text is 32 bytes long, so the hex is 64 digits long.
        const QByteArray text("<VelnorCourse DBVersion=\"114\"/>\n");
        const QByteArray hex = exchange::scrambleDocumentText(text);
        QByteArray broken;
        // The 64 digits become six chunks of 10 and one of 4, each followed by CRLF. The reader
        // must skip line breaks and still decode the same bytes.
        for (int i = 0; i < hex.size(); i += 10)
            broken += hex.mid(i, 10) + "\r\n";
        QTest::newRow("plain") << text << false;
        QTest::newRow("scrambled") << hex << true;
        // Upper-case digits are accepted on reading even though the writer produces lower-case.
        QTest::newRow("upper-case digits") << hex.toUpper() << true;
        QTest::newRow("line breaks added") << broken << true;
    }
    void readerForms()
    {
        QFETCH(QByteArray, fileBytes);
        QFETCH(bool, scrambled);
        // Plain text is not taken for the scrambled form, and it passes through unchanged.
        QCOMPARE(exchange::isScrambledFile(fileBytes), scrambled);
        QCOMPARE(exchange::plainDocumentText(fileBytes), QByteArray("<VelnorCourse DBVersion=\"114\"/>\n"));
    }

    // Scrambled text that ends in half a byte is refused alike by the program's unscrambling and by
    // the import's reader, whether the digit is missing at the end or one is too many.
    void halfByteAtTheEnd_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");
        // The 32-byte text gives 64 digits, so each row below leaves an odd count.
        const QByteArray hex = exchange::scrambleDocumentText("<VelnorCourse DBVersion=\"114\"/>\n");
        // 63 digits.
        QTest::newRow("last digit missing") << hex.chopped(1);
        // 65 digits; the extra digit is valid hex, so only the count makes the text wrong.
        QTest::newRow("one digit too many") << hex + "7";
        // 20 digits, then CRLF, then 21 digits: 41 digits once the line break is dropped, which is
        // still odd.
        QTest::newRow("odd after the line breaks go") << hex.left(20) + "\r\n" + hex.mid(20, 21);
    }
    void halfByteAtTheEnd()
    {
        QFETCH(QByteArray, fileBytes);
        QString error;
        // On failure the result is empty bytes, never a partial decode, and the error holds the
        // half-byte message.
        QCOMPARE(exchange::plainDocumentText(fileBytes, &error), QByteArray());
        QCOMPARE(error, hexHalfByteMessage());
        exchange::TExchangeNode root;
        const QString read = exchange::readExchangeBytes(fileBytes, exchange::TReadLimits(), root);
        // The reader puts its own first line in front of the same message.
        QCOMPARE(read, QStringLiteral("LoadFile: Unable to read the scrambled file\n") + hexHalfByteMessage());
        // The node tree is left unfilled when reading fails.
        QVERIFY(root.name.isEmpty());
    }
};

VELNOR_TEST_CLASS(ExchangeFormatTest);
#include "tst_exchangeformat.moc"
