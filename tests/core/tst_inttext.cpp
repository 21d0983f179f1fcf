/*
 * Unit tests, run through Qt Test, for the helpers that handle lists of integer and text pairs and
 * for the random-number helpers. IntTextTest builds small TIntTextList values and checks
 * numbering, case-insensitive sorting, lookups by value or by text, menu action creation and
 * gadget property access. Before each of its tests, RandomTest reseeds the shared generator from
 * the harness seed, so every run draws the same numbers. It then checks ranges, weighted picks and
 * sampling, and runs weighted once for each data row. Both classes are registered with the
 * project's test macro, and the moc include at the end supplies their meta-objects.
 */
#include "core/inttext.h"
#include "core/random.h"
#include "support/testmain.h"

#include <QAction>
#include <QSet>
#include <QTest>

class IntTextTest : public QObject
{
    Q_OBJECT
private slots:
    void numbered()
    {
        TIntTextList list;
        list.append(TIntText(99, "old"));
        // The call replaces the list rather than appending to it: the earlier 99 "old" entry is
        // gone, and values run from 1 to 3 inclusive, with %1 replaced by each value.
        numberedNames(list, 1, 3, "Attempt %1");
        QCOMPARE(list, (TIntTextList{{1, "Attempt 1"}, {2, "Attempt 2"}, {3, "Attempt 3"}}));
        // When the start is above the end there is nothing to number, and the list is still
        // cleared.
        numberedNames(list, 3, 1, "x");
        QVERIFY(list.isEmpty());
        numberedNamesDescending(list, 20, 360, "%1");
        QCOMPARE(list.first().value, 360);
        QCOMPARE(list.last().value, 20);
        // The range 20..360 is inclusive, so the list holds 360 - 20 + 1 = 341 entries, starting
        // at 360.
        QCOMPARE(list.size(), 341);
    }

    void sortIsCaseInsensitiveThenByValue()
    {
        TIntTextList list{{2, "beta"}, {3, "alpha"}, {1, "Alpha"}};
        sortNumberNames(list);
        // "Alpha" and "alpha" tie when case is ignored, so value decides: 1 comes before 3.
        QCOMPARE(list, (TIntTextList{{1, "Alpha"}, {3, "alpha"}, {2, "beta"}}));
        TIntTextList same{{5, "x"}, {5, "X"}, {4, "x"}};
        sortNumberNames(same);
        // All three texts tie when case is ignored, so value 4 comes first, and the two entries
        // with value 5 keep their given order.
        QCOMPARE(same, (TIntTextList{{4, "x"}, {5, "x"}, {5, "X"}}));
    }

    void lookups()
    {
        TIntTextList list{{7, "seven"}, {3, "alpha"}, {7, "again"}};
        // With the value 7 given twice, lookups report the first match, index 0.
        QCOMPARE(indexOfValue(list, 7), 0);
        QCOMPARE(indexOfValue(list, 8), -1);
        QCOMPARE(textOfValue(list, 7), QString("seven"));
        QCOMPARE(textOfValue(list, 3), QString("alpha"));
        QCOMPARE(textOfValue(list, 1), QString());
        // Text lookup ignores case, so "ALPHA" finds "alpha".
        QCOMPARE(indexOfText(list, "ALPHA"), 1);
        QCOMPARE(valueOfText(list, "ALPHA", -5), 3);
        // An unknown text returns the supplied fallback rather than a fixed default.
        QCOMPARE(valueOfText(list, "none", -5), -5);
        setTextOfValue(list, 7, "changed");
        QCOMPARE(list.at(0).text, QString("changed"));
        // Only the first entry with value 7 is renamed; the second keeps "again".
        QCOMPARE(list.at(2).text, QString("again"));
        // An unknown value is ignored and the list is left unchanged.
        setTextOfValue(list, 42, "nothing");
        removeValue(list, 7);
        // removeValue drops only the first match, so the second 7 remains.
        QCOMPARE(list, (TIntTextList{{3, "alpha"}, {7, "again"}}));
        removeValue(list, 42);
        QCOMPARE(texts(list), (QStringList{"alpha", "again"}));
        QCOMPARE(valueList(list), (QList<int>{3, 7}));
        QCOMPARE(values(list), (QVector<int>{3, 7}));
    }

    void actions()
    {
        QObject parent;
        const QList<QAction *> actions = menuActions(TIntTextList{{4, "Rock & Roll"}, {9, "Jazz"}}, &parent);
        QCOMPARE(actions.size(), 2);
        // The ampersand is doubled so the action shows a literal & instead of a mnemonic marker.
        QCOMPARE(actions[0]->text(), QString("Rock && Roll"));
        QCOMPARE(actions[0]->data().toInt(), 4);
        QCOMPARE(actions[1]->parent(), &parent);
    }

    void gadgetProperties()
    {
        TIntText item(5, "Tonic");
        const QMetaObject &mo = TIntText::staticMetaObject;
        // TIntText exposes value and text as gadget properties that can be read and written
        // through its static meta-object without a QObject.
        QCOMPARE(mo.property(mo.indexOfProperty("value")).readOnGadget(&item).toInt(), 5);
        mo.property(mo.indexOfProperty("text")).writeOnGadget(&item, QString("Dominant"));
        QCOMPARE(item.text, QString("Dominant"));
    }
};

class RandomTest : public QObject
{
    Q_OBJECT
private slots:
    // Reseeding before every test makes each test independent of how many numbers earlier tests
    // drew.
    void init() { seedRandom(velnor::test::testSeed()); }

    void seededSourceRepeats()
    {
        seedRandom(77);
        QList<int> first;
        for (int i = 0; i < 5; ++i)
            first << randomValue();
        seedRandom(77);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(randomValue(), first.at(i));
        for (int v : first)
            QVERIFY(v >= 0);
        // The clock seed counts milliseconds from the start of the month.
        QVERIFY(clockSeed() < 32u * 86400u * 1000u);
        // Seeding from the clock is only exercised here; init reseeds before the next test.
        seedRandomFromClock();
    }

    void ranges()
    {
        QCOMPARE(randomInt(0), 0);
        // Equal bounds leave one possible result, and an upper limit of 0 gives 0.
        QCOMPARE(randomBetween(5, 5), 5);
        for (int i = 0; i < 200; ++i) {
            // The bounds are given in reverse order, and results still fall within 3..9 inclusive.
            const int v = randomBetween(9, 3);
            QVERIFY(v >= 3 && v <= 9);
            const int r = randomInt(4);
            QVERIFY(r >= 0 && r < 4);
            // Zero and negative percentages never succeed, and 100 always does.
            QVERIFY(!randomPercent(0));
            QVERIFY(!randomPercent(-3));
            QVERIFY(randomPercent(100));
        }
        // This comparison holds for any int, so the check is that a call spanning the full int
        // range returns.
        QCOMPARE(randomBetween(INT_MIN, INT_MAX) >= INT_MIN, true);
        QSet<bool> coin;
        for (int i = 0; i < 100; ++i)
            coin << randomBool();
        QCOMPARE(coin.size(), 2);
    }

    void weighted_data()
    {
        QTest::addColumn<QList<int>>("weights");
        QTest::addColumn<QList<int>>("possible");
        // The value -1 marks "no pick": it comes from an empty list, any negative weight, or all
        // weights being zero.
        QTest::newRow("empty") << QList<int>{} << QList<int>{-1};
        QTest::newRow("negative") << QList<int>{3, -1} << QList<int>{-1};
        QTest::newRow("all zero") << QList<int>{0, 0} << QList<int>{-1};
        QTest::newRow("only second") << QList<int>{0, 5} << QList<int>{1};
        QTest::newRow("both") << QList<int>{1, 1} << QList<int>{0, 1};
        // An index with zero weight is never chosen, so only indexes 0 and 2 occur.
        QTest::newRow("skip zero") << QList<int>{2, 0, 2} << QList<int>{0, 2};
    }
    void weighted()
    {
        QFETCH(QList<int>, weights);
        QFETCH(QList<int>, possible);
        QSet<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int pick = weightedPick(weights);
            QVERIFY2(possible.contains(pick), qPrintable(QString::number(pick)));
            seen << pick;
        }
        // After 200 draws, every permitted index is expected to have appeared at least once.
        QCOMPARE(seen.size(), possible.size());
    }

    void sampleWithinSource()
    {
        const QList<int> source{10, 20, 30};
        for (int round = 0; round < 20; ++round) {
            // Asking for all three items returns a permutation of the source.
            QList<int> s = randomSample(source, 3);
            std::sort(s.begin(), s.end());
            QCOMPARE(s, source);
            const QList<int> two = randomSample(source, 2);
            QCOMPARE(two.size(), 2);
            QVERIFY(two[0] != two[1]);
        }
        QVERIFY(randomSample({}, 3).isEmpty());
        QVERIFY(randomSample(source, 0).isEmpty());
    }

    void samplePassesDoNotRepeatAtBoundary()
    {
        const QList<int> source{10, 20, 30};
        for (int round = 0; round < 50; ++round) {
            // A count of 7 from three items takes whole shuffled passes: two full passes hold each
            // value twice, then one more item follows.
            const QList<int> s = randomSample(source, 7);
            QCOMPARE(s.size(), 7);
            for (int v : source)
                QCOMPARE(s.mid(0, 6).count(v), 2);
            // Indexes 2 and 3, and 5 and 6, sit where one pass ends and the next begins, and the
            // same value never appears on both sides.
            QVERIFY(s[2] != s[3]);
            QVERIFY(s[5] != s[6]);
        }
        // With a single item, the rule about pass boundaries cannot apply, so the item simply
        // repeats.
        QCOMPARE(randomSample({4}, 3), (QList<int>{4, 4, 4}));
    }
};

VELNOR_TEST_CLASS(IntTextTest);
VELNOR_TEST_CLASS(RandomTest);
#include "tst_inttext.moc"
