// The interval flag columns of older interval levels: count, names, the interval of each column and back,
// and the semitone conversion that reads the same table.
#include "tests/support/testmain.h"

#include "theory/interval.h"
#include "musicvalues/intervalcolumns.h"

#include <QtTest/QTest>

class IntervalColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    // The first argument doubles the 12 simple columns to 24 compound ones; the second adds a
    // unison column only when the first is set.
    void counts()
    {
        QCOMPARE(intervalColumnCount(false, false), 12);
        QCOMPARE(intervalColumnCount(false, true), 12);
        QCOMPARE(intervalColumnCount(true, false), 24);
        QCOMPARE(intervalColumnCount(true, true), 25);
    }
    // Indexes 0 to 11 hold the simple sizes, 12 to 23 the compound ones, and 24 the unison.
    void columns_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("interval");
        QTest::newRow("minor second") << 0 << "MIN2" << int(TIntervalNameClass::intMin2);
        QTest::newRow("tritone") << 5 << "TRI" << int(TIntervalNameClass::intTritone);
        QTest::newRow("octave") << 11 << "OCT" << int(TIntervalNameClass::intPer8);
        QTest::newRow("minor ninth") << 12 << "MIN9" << int(TIntervalNameClass::intMin9);
        QTest::newRow("compound tritone") << 17 << "TRI2" << int(TIntervalNameClass::intCompTritone);
        QTest::newRow("double octave") << 23 << "OCT2" << int(TIntervalNameClass::intPer15);
        QTest::newRow("unison") << 24 << "UNISON" << int(TIntervalNameClass::intUnison);
    }
    void columns()
    {
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(int, interval);
        // An empty prefix gives the column's short code; any other prefix gives the prefix
        // followed by the index number.
        QCOMPARE(intervalColumnName(index, QString()), code);
        QCOMPARE(intervalColumnName(index, "INT_RND_ASC_"), QString("INT_RND_ASC_%1").arg(index));
        QCOMPARE(int(intervalColumnInterval(index)), interval);
        // intervalColumnOf must map each column's interval back to its index.
        QCOMPARE(intervalColumnOf(interval), index);
    }
    // The stored interval numbers of the upgrade's level rows.
    void storedNumbers()
    {
        // Pins the integer values of the enumerators behind these columns, so a reordered interval
        // enumeration would fail here.
        QCOMPARE(int(intervalColumnInterval(0)), 13);
        QCOMPARE(int(intervalColumnInterval(5)), 147);
        QCOMPARE(int(intervalColumnInterval(17)), 148);
        QCOMPARE(int(intervalColumnInterval(23)), 142);
        QCOMPARE(int(intervalColumnInterval(24)), 4);
    }
    // Indexes outside 0 to 24 give intNone. Intervals with no column give -1: intNone, the count,
    // and Aug4, whose 6-semitone column holds the tritone.
    void outside()
    {
        QCOMPARE(intervalColumnInterval(25), TIntervalNameClass::intNone);
        QCOMPARE(intervalColumnInterval(-1), TIntervalNameClass::intNone);
        QCOMPARE(intervalColumnOf(TIntervalNameClass::intNone), -1);
        QCOMPARE(intervalColumnOf(TIntervalNameClass::intAug4), -1);
        QCOMPARE(intervalColumnOf(TIntervalNameClass::NUM_INTERVALS), -1);
    }
    // Every column k below 24 holds the interval of k + 1 semitones, which is what the semitone
    // conversion hands out.
    void semitonesMatchColumns()
    {
        // Column k is k+1 semitones in either direction, so the conversion ignores the sign.
        for (int k = 0; k < 24; ++k) {
            QCOMPARE(intervalSemitones(intervalColumnInterval(k)), k + 1);
            QCOMPARE(intervalFromSemitones(k + 1), intervalColumnInterval(k));
            QCOMPARE(intervalFromSemitones(-(k + 1)), intervalColumnInterval(k));
        }
        QCOMPARE(intervalFromSemitones(0), TIntervalNameClass::intUnison);
    }
};
VELNOR_TEST_CLASS(IntervalColumnsTest);

#include "tst_intervalcolumns.moc"
