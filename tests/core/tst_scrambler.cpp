/*
 * Unit tests for the scrambler: the shape of its four keys, and the XOR-style scrambling of bytes
 * and text into lower-case hex and back. A data-driven round trip pairs each key with samples that
 * are empty, ASCII, non-ASCII or longer than the keys. Further tests show that the key restarts at
 * its first byte on every call and repeats over longer data. They also cover decoding that
 * tolerates case and whitespace, refusal of an odd number of hex digits with an error message, the
 * file form, and the check of whether data looks like hex.
 */
#include "core/scrambler.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(const QByteArray *)

class ScramblerTest : public QObject
{
    Q_OBJECT
private slots:
    void keysHaveTheirForms()
    {
        QCOMPARE(settingsKey().size(), 27);
        // Every byte of the settings key has its high bit set.
        for (char c : settingsKey())
            QVERIFY(quint8(c) >= 0x80);
        QCOMPARE(proxyKey().size(), 11);
        QCOMPARE(exchangeKey().size(), 14);
        QCOMPARE(tunnelKey().size(), 15);
        // The other three keys consist only of letters.
        for (const QByteArray *key : {&proxyKey(), &exchangeKey(), &tunnelKey()}) {
            for (char c : *key)
                QVERIFY(QChar::fromLatin1(c).isLetter());
        }
        // All four keys differ from each other.
        const QList<QByteArray> all{settingsKey(), proxyKey(), exchangeKey(), tunnelKey()};
        for (int i = 0; i < all.size(); ++i)
            for (int j = i + 1; j < all.size(); ++j)
                QVERIFY(all[i] != all[j]);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        // The longest sample is longer than every key, so the key has to wrap.
        const QStringList samples{"", "secret", "Ünïcödé ♫ 𝄞 password", QString(60, QChar('x'))};
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s < samples.size(); ++s)
                QTest::newRow(qPrintable(QString("key%1-sample%2").arg(k).arg(s))) << samples[s] << k;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        const QByteArray &k = key == 0 ? settingsKey() : key == 1 ? proxyKey() : key == 2 ? exchangeKey() : tunnelKey();
        const QString scrambled = scrambleText(text, k);
        // Each UTF-8 byte becomes two hex digits; for example, "secret" is 6 bytes and gives 12
        // digits.
        QCOMPARE(scrambled.size(), text.toUtf8().size() * 2);
        QVERIFY(QRegularExpression("^[0-9a-f]*$").match(scrambled).hasMatch());
        QCOMPARE(unscrambleText(scrambled, k), text);
    }

    void keyRestartsAndRepeats()
    {
        const QString ab = scrambleText("ab", proxyKey());
        const QString abc = scrambleText("abc", proxyKey());
        // Every call starts at the first key byte, so scrambling "abc" begins with the same four
        // digits as scrambling "ab".
        QCOMPARE(abc.left(4), ab);
        QByteArray data(proxyKey().size() + 1, 'q');
        scrambleBytes(data, proxyKey());
        // The byte just past the key's length is combined with key byte 0 again.
        QCOMPARE(char(data.at(proxyKey().size())), char('q' ^ proxyKey().at(0)));
        // A byte equal to its key byte becomes 0 and keeps the length.
        QByteArray same = proxyKey();
        scrambleData(same, proxyKey());
        QCOMPARE(same, QByteArray(proxyKey().size(), '\0'));
        unscrambleData(same, proxyKey());
        QCOMPARE(same, proxyKey());
    }

    void tolerantHexDecoding()
    {
        const QString stored = scrambleText("hello world", settingsKey());
        QString messy = stored.toUpper();
        messy.insert(4, "  \n");
        messy.insert(10, "\r\n");
        // Upper-case digits and embedded blanks or line breaks are accepted when reading.
        QCOMPARE(unscrambleText(messy, settingsKey()), QString("hello world"));
        // Text that contains non-hex characters decodes to an empty string.
        QCOMPARE(unscrambleText("zz xx", settingsKey()), QString());
    }

    // Text that ends in half a byte is refused, not read shifted by one digit: a damaged value or
    // file is told apart from a whole one.
    void oddDigitCountIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("three digits") << QByteArray("abc");
        QTest::newRow("one digit") << QByteArray("7");
        QTest::newRow("odd once the blanks go") << QByteArray("ab c\nd e");
        QTest::newRow("a whole file less its last digit") << QByteArray("3c726f6f743e782f3c2f726f6f743");
    }
    void oddDigitCountIsRefused()
    {
        QFETCH(QByteArray, text);
        QByteArray data = text;
        QString error;
        // A refused input also empties the data and reports the shared half-byte message.
        QVERIFY(!unscrambleFromHex(data, QByteArray(1, '\0'), &error));
        QVERIFY(data.isEmpty());
        QCOMPARE(error, hexHalfByteMessage());
        QVERIFY(error.contains(QLatin1String("odd number of hexadecimal digits")));
        QCOMPARE(unscrambleText(QString::fromLatin1(text), settingsKey()), QString());
        // One more digit makes it whole again.
        QByteArray whole = text + "0";
        QVERIFY(unscrambleFromHex(whole, QByteArray(1, '\0'), &error));
        // Blanks are skipped before the digits are paired; for example, "ab c\nd e" has five
        // digits, and adding one makes six, which decode to 3 bytes.
        QCOMPARE(whole.size(), (QByteArray(text).replace(' ', "").replace('\n', "").size() + 1) / 2);
    }

    void fileForm()
    {
        QByteArray doc = "<root>x</root>";
        // The file form scrambles the data in place and stores it as hex text, and reading it back
        // restores the original markup.
        scrambleToHex(doc, exchangeKey());
        QVERIFY(looksLikeHex(doc));
        unscrambleFromHex(doc, exchangeKey());
        QCOMPARE(doc, QByteArray("<root>x</root>"));
    }

    void looksLikeHexTable_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("hex");
        // Judging by these rows, data that starts with a hex digit in either case counts as hex.
        // Empty data, markup or brace openers, a leading blank and a non-hex letter do not.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("<") << QByteArray("<x/>") << false;
        QTest::newRow("{") << QByteArray("{}") << false;
        QTest::newRow("g") << QByteArray("g0") << false;
        QTest::newRow("space") << QByteArray(" 7") << false;
        QTest::newRow("7") << QByteArray("7f") << true;
        QTest::newRow("E") << QByteArray("E0") << true;
        QTest::newRow("f") << QByteArray("f") << true;
    }
    void looksLikeHexTable()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, hex);
        QCOMPARE(looksLikeHex(data), hex);
    }
};

VELNOR_TEST_CLASS(ScramblerTest);
#include "tst_scrambler.moc"
