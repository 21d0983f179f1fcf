/*
 * Checks the free text helpers: durations, attempt labels, joining with "or", prefix and suffix
 * edits, number lists, comparison with a tolerance, digit and bool parsing, record number ranges,
 * and HTML and punctuation cleaning. Each test calls the helpers directly with literal input and
 * exact expected output.
 */
#include "core/texthelpers.h"
#include "support/testmain.h"

#include <QTest>

class TextHelpersTest : public QObject
{
    Q_OBJECT
private slots:
    void duration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // Zero or negative seconds give empty text; otherwise minutes:seconds with two-digit
        // seconds, so 61 gives 1:01. 60000 seconds gives 1000:00, and one second more gives
        // asterisks.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("negative") << -4 << "";
        QTest::newRow("5") << 5 << "0:05";
        QTest::newRow("61") << 61 << "1:01";
        QTest::newRow("60000") << 60000 << "1000:00";
        QTest::newRow("60001") << 60001 << "******";
    }
    void duration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(durationText(seconds), text);
    }

    void attemptsAndOr()
    {
        // The first argument is the count and the second the state: states 0 to 2 put the count in
        // front, state 3 drops it and state 7 gives nothing.
        QCOMPARE(attemptResultText(2, 1), QString("2 - COMPLETED"));
        QCOMPARE(attemptResultText(3, 0), QString("3 - INCOMPLETE"));
        QCOMPARE(attemptResultText(1, 2), QString("1 - TIMED OUT"));
        QCOMPARE(attemptResultText(4, 3), QString("NOT ATTEMPTED"));
        QCOMPARE(attemptResultText(4, 7), QString());
        QCOMPARE(joinWithOr({}), QString());
        QCOMPARE(joinWithOr({"x"}), QString("x"));
        QCOMPARE(joinWithOr({"x", "y"}), QString("x or y"));
        // Commas between items and "or" only before the last.
        QCOMPARE(joinWithOr({"x", "y", "z"}), QString("x, y or z"));
    }

    void prefixSuffix()
    {
        QString t = "PrefixBody";
        // The default match is case-sensitive, so "prefix" does not remove "Prefix".
        removePrefix(t, "prefix");
        QCOMPARE(t, QString("PrefixBody"));
        removePrefix(t, "prefix", Qt::CaseInsensitive);
        QCOMPARE(t, QString("Body"));
        ensureSuffix(t, ".xml");
        // The second call finds the suffix already there and adds nothing.
        ensureSuffix(t, ".xml");
        QCOMPARE(t, QString("Body.xml"));
        removeSuffix(t, ".XML", Qt::CaseInsensitive);
        QCOMPARE(t, QString("Body"));
        ensurePrefix(t, ":");
        ensurePrefix(t, ":");
        QCOMPARE(t, QString(":Body"));
    }

    void numbers()
    {
        // Splits on commas, trims blanks and skips empty or non-numeric parts; "12a" is dropped
        // whole, while leading signs are accepted.
        QCOMPARE(textToNumbers(" 1, 2 ,,x,3"), (QVector<int>{1, 2, 3}));
        QCOMPARE(textToNumbers("12a,-4,+5"), (QVector<int>{-4, 5}));
        QCOMPARE(bytesToNumbers(" 1, 2 ,,x,3,12a"), (QVector<int>{1, 2, 3}));
        QCOMPARE(numbersToText({}), QString());
        QCOMPARE(numbersToText({5, -2}), QString("5,-2"));
        QCOMPARE(zeroPaddedNumber(7, 3), QString("007"));
        // The width counts the minus sign, so -5 at width 3 gives "-05"; longer numbers are never
        // cut, as 1234 at width 2 shows.
        QCOMPARE(zeroPaddedNumber(-5, 3), QString("-05"));
        QCOMPARE(zeroPaddedNumber(1234, 2), QString("1234"));
        QCOMPARE(zeroPaddedNumber(0, 2), QString("00"));
        // The values differ by 5e-8, within the 1e-7 tolerance, so they count as equal.
        QCOMPARE(compareWithTolerance(1.0, 1.00000005, 1e-7), 0);
        QCOMPARE(compareWithTolerance(1.0, 1.1, 1e-7), -1);
        QCOMPARE(compareWithTolerance(2.0, 1.1, 1e-7), 1);
        QVERIFY(isOdd(3));
        QVERIFY(!isOdd(4));
        QVERIFY(!isOdd(-3));
        QVERIFY(isAllDigits(""));
        QVERIFY(isAllDigits("0123"));
        // Any Unicode digit counts, not only ASCII, and an empty string passes.
        QVERIFY(isAllDigits(QString::fromUtf8("١٢")));
        QVERIFY(!isAllDigits("12a"));
    }

    void bools_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        // Rows: empty, "0", "No", "F", "FALSE" and "n" read as false; "off", " no" with a leading
        // blank, "2" and "true" read as true.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("F") << "F" << false;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("n") << "n" << false;
        QTest::newRow("off") << "off" << true;
        QTest::newRow("blank no") << " no" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("true") << "true" << true;
    }
    void bools()
    {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(textToBool(text), value);
    }

    void boolTextIsShared()
    {
        QCOMPARE(boolText(true), QString("true"));
        QCOMPARE(boolText(false), QString("false"));
        // boolText returns a reference to shared text: the same address on every call.
        QCOMPARE(&boolText(true), &boolText(true));
    }

    void recordNumbers()
    {
        // Supplied numbers are those below 1000000, including 0 and negatives; reserved ones run
        // from 900000 to 999999.
        QVERIFY(isSuppliedNumber(999999));
        QVERIFY(!isSuppliedNumber(1000000));
        QVERIFY(isSuppliedNumber(0));
        QVERIFY(isSuppliedNumber(-1));
        QVERIFY(isReservedNumber(900000));
        QVERIFY(isReservedNumber(999999));
        QVERIFY(!isReservedNumber(899999));
        QVERIFY(!isReservedNumber(1000000));
        // The filters are SQL fragments with a leading space, ready to append to a clause.
        QCOMPARE(suppliedNumberFilter("c.chord_num"), QString(" (c.chord_num < 1000000)"));
        QCOMPARE(userNumberFilter("c.chord_num"), QString(" (c.chord_num >= 1000000)"));
    }

    void cleaning()
    {
        // <, > and & are escaped, quotes are not, and CR LF becomes <br/>.
        QCOMPARE(escapeHtml("a<b & c>\"d\"\r\nnext"), QString("a&lt;b &amp; c&gt;\"d\"<br/>next"));
        // An existing entity is escaped again, not kept.
        QCOMPARE(escapeHtml("&amp;"), QString("&amp;amp;"));
        QCOMPARE(removePunctuation("  Grade 1: Scales (major)!  "), QString("Grade 1 Scales major"));
        // Hyphen, underscore, backslash, bar and angle brackets are kept; the characters on the
        // next line are removed, and the ends are trimmed.
        QCOMPARE(removePunctuation("a-b_c\\d|e<f>"), QString("a-b_c\\d|e<f>"));
        QCOMPARE(removePunctuation("`~!@#$%^&*()+={}[]:;\"'?/,."), QString());
    }
};

VELNOR_TEST_CLASS(TextHelpersTest);
#include "tst_texthelpers.moc"
