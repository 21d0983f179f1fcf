// Time signatures: derived fields against meter classification, the supplied groupings on the real
// database (sums, beamings, strengths), broken rows and their messages, lookups and tempo ranges;
// beat positions of rhythms.
#include "tests/support/testmain.h"
#include "tests/support/testdatabase.h"

#include "core/taskresult.h"
#include "theory/beatpositions.h"
#include "theory/key.h"
#include "theory/musichelpers.h"
#include "theory/timesig.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QTest>

namespace timesig_test {

using TS = TTimeSigClass;

// Builds an item from the three given fields; deriveFields fills the other fields the tests read,
// so it must run before returning.
TTimeSigItem makeItem(TTimeSig type, int count, int beatType)
{
    TTimeSigItem item;
    item.type = type;
    item.beatCount = count;
    item.beatType = beatType;
    item.deriveFields();
    return item;
}

// Loads the supplied data from a fresh database copy; the data is cleared again when the test ends.
struct LoadedData {
    // ok needs both a good database copy and a successful read; if the copy failed, readDB is not
    // called.
    LoadedData()
    {
        ok = db.ok() && TTimeSigData::instance().readDB(result, db.open());
    }
    // Clears both shared instances, so a later test starts from built-in defaults; the read also
    // fills the tonalities, so clearing only time signatures would leave them loaded.
    ~LoadedData()
    {
        TTimeSigData::instance().clear();
        TTonalityData::instance().clear();
    }
    // Declared before result and ok, so the copy exists before the constructor body reads it.
    velnor::test::TestDatabase db;
    TTaskResult result;
    bool ok = false;
};

} // namespace timesig_test

using namespace timesig_test;

// Checks time signature fields, built-in defaults, the supplied data, load failures, lookups and
// grouping options.
class TestTimeSigs : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives type, count and beat type with the expected derived fields. A whole note is
    // 1024 ticks. Compound rows take a dotted beat of three beat-type notes: 6/8 has 6 / 3 = 2
    // beats of 3 x 128 = 384 ticks. Beam units are the eighths in a bar, or the beat-type notes
    // when shorter: 4/4 gives 1024 / 128 = 8 and 12/16 gives 768 / 64 = 12.
    void derivedFields_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("beatType");
        QTest::addColumn<bool>("compound");
        QTest::addColumn<bool>("irregular");
        QTest::addColumn<int>("beatsPerBar");
        QTest::addColumn<int>("beatUnit");
        QTest::addColumn<int>("beatTicks");
        QTest::addColumn<int>("barTicks");
        QTest::addColumn<int>("beamUnits");
        QTest::newRow("6/8") << int(TS::ts68) << 6 << 8 << true << false << 2 << 4 << 384 << 768 << 6;
        QTest::newRow("9/8") << int(TS::ts98) << 9 << 8 << true << false << 3 << 4 << 384 << 1152 << 9;
        QTest::newRow("12/8") << int(TS::ts128) << 12 << 8 << true << false << 4 << 4 << 384 << 1536 << 12;
        QTest::newRow("6/4") << int(TS::ts64) << 6 << 4 << true << false << 2 << 2 << 768 << 1536 << 12;
        QTest::newRow("6/2") << int(TS::ts62) << 6 << 2 << true << false << 2 << 1 << 1536 << 3072 << 24;
        // Irregular rows count each beat-type note as a beat: 5/4 has 5 beats of 256 ticks.
        QTest::newRow("5/4") << int(TS::ts54) << 5 << 4 << false << true << 5 << 4 << 256 << 1280 << 10;
        QTest::newRow("7/8") << int(TS::ts78) << 7 << 8 << false << true << 7 << 8 << 128 << 896 << 7;
        QTest::newRow("4/4") << int(TS::ts44) << 4 << 4 << false << false << 4 << 4 << 256 << 1024 << 8;
        QTest::newRow("3/4") << int(TS::ts34) << 3 << 4 << false << false << 3 << 4 << 256 << 768 << 6;
        QTest::newRow("3/8") << int(TS::ts38) << 3 << 8 << false << false << 3 << 8 << 128 << 384 << 3;
        QTest::newRow("2/2") << int(TS::ts22) << 2 << 2 << false << false << 2 << 2 << 512 << 1024 << 8;
        QTest::newRow("4/2") << int(TS::ts42) << 4 << 2 << false << false << 4 << 2 << 512 << 2048 << 16;
        // 12/16 has dotted eighth beats of 3 x 64 = 192 ticks.
        QTest::newRow("12/16") << int(TS::ts1216) << 12 << 16 << true << false << 4 << 8 << 192 << 768 << 12;
    }
    void derivedFields()
    {
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, beatType);
        QFETCH(bool, compound);
        QFETCH(bool, irregular);
        QFETCH(int, beatsPerBar);
        QFETCH(int, beatUnit);
        QFETCH(int, beatTicks);
        QFETCH(int, barTicks);
        QFETCH(int, beamUnits);
        const TTimeSigItem item = makeItem(TTimeSig(type), count, beatType);
        QCOMPARE(item.compound, compound);
        QCOMPARE(item.irregular, irregular);
        // A dotted beat goes with a compound meter and with nothing else.
        QCOMPARE(item.dottedBeat, compound);
        QCOMPARE(item.beatsPerBar, beatsPerBar);
        QCOMPARE(item.beatUnit, beatUnit);
        QCOMPARE(item.beatTicks, beatTicks);
        QCOMPARE(item.barTicks, barTicks);
        QCOMPARE(item.beamUnitsPerBar, beamUnits);
        // A bar is beat count beat-type notes of 1024 / beat type ticks each.
        QCOMPARE(item.barTicks, count * 1024 / beatType);
        QCOMPARE(item.text, QStringLiteral("%1/%2").arg(count).arg(beatType));
        // Common and cut common show C and CC rather than their numbers.
        QCOMPARE(makeItem(TS::tsC, 4, 4).text, QStringLiteral("C"));
        QCOMPARE(makeItem(TS::tsCC, 2, 2).text, QStringLiteral("CC"));
    }

    // Checks what the shared data answers with nothing loaded.
    void builtInDefaults()
    {
        TTimeSigData::instance().clear();
        const TTimeSigData &data = TTimeSigData::instance();
        // Types fall back to the built-in 4/4 item while nothing is loaded, so asking for 7/8
        // returns it.
        const TTimeSigItem &item = data.item(TS::ts78);
        QCOMPARE(item.type, TS::ts44);
        QCOMPARE(item.timeSigNum, 8);
        QCOMPARE(item.defaultGrouping(), QStringLiteral("2,2"));
        QCOMPARE(item.defaultBeaming(), QStringLiteral("4,4"));
        // The default 2,2 grouping splits the 1024-tick bar into two groups of 512; the downbeat
        // is strongest and beat three next.
        QCOMPARE(item.groupings.first()->groupTicks, (QList<int>{512, 512}));
        QCOMPARE(item.groupings.first()->beatStrengths, (QList<int>{5, 3, 4, 3}));
        // Names and meter names follow the same fallback: 7/8 reads 4/4 and 3/4 reads as Simple
        // Quadruple.
        QCOMPARE(data.timeSigNames().at(TS::ts78).text, QStringLiteral("4/4"));
        QCOMPARE(data.meterName(TS::ts34), QStringLiteral("Simple Quadruple"));
        // Lookups need loaded rows: no type for 7/4 and no tempo range for 90, while 4/4 still
        // resolves.
        QCOMPARE(data.typeFor(7, 4), TS::tsNone);
        QCOMPARE(data.typeFor(4, 4), TS::ts44);
        QCOMPARE(data.tempoRangeFor(90), 0);
        QCOMPARE(data.defaultTempoRange.rangeText(), QStringLiteral("Moderato 86-97"));
    }

    // Loads the supplied database and checks each type's fields, groupings, beamings and
    // strengths, the meter names and the Mixed item.
    void suppliedDataLoads()
    {
        LoadedData loaded;
        QVERIFY2(loaded.ok, qPrintable(loaded.result.message + loaded.db.error()));
        const TTimeSigData &data = TTimeSigData::instance();
        // The loaded row count must exceed the fixed sum shown.
        QVERIFY(data.loadedCount > 35 + 35 + 8);
        // Walks each type from the first to cut common.
        for (int t = 0; t <= TS::tsCC; ++t) {
            const TTimeSigItem &item = data.item(TTimeSig(t));
            QCOMPARE(int(item.type), t);
            // The database number maps back to the same type.
            QCOMPARE(data.typeOfTimeSigNum(item.timeSigNum), TTimeSig(t));
            QVERIFY(!item.groupings.isEmpty());
            QVERIFY(item.groupings.first()->isDefault);
            for (const TTimeSigGrouping *g : item.groupings) {
                QList<int> groups;
                // Grouping texts must sum to the beat count and beamings to the beam units of a
                // bar.
                QVERIFY(parseGrouping(groups, g->groupingText, item.beatCount));
                QList<int> beams;
                QVERIFY(parseGrouping(beams, g->beamingText, item.beamUnitsPerBar));
                // One strength per beat-type note.
                QCOMPARE(g->beatStrengths.size(), item.beatCount);
                // The downbeat is the strongest beat of every grouping.
                QCOMPARE(g->beatStrengths.first(), 5);
                for (int s : g->beatStrengths.mid(1))
                    QVERIFY(s < 5);
                // Compound meters group their beat-type notes in threes.
                if (item.compound && g->isDefault)
                    QVERIFY(g->allThrees);
            }
            // Count and beat type find the same type again, except for C and CC, whose counts also
            // belong to 4/4 and 2/2.
            QCOMPARE(data.typeFor(item.beatCount, item.beatType) == TTimeSig(t) || t == TS::tsC || t == TS::tsCC, true);
        }
        QCOMPARE(data.meterName(TS::ts68), QStringLiteral("Compound Duple"));
        QCOMPARE(data.meterName(TS::ts98), QStringLiteral("Compound Triple"));
        QCOMPARE(data.meterName(TS::ts128), QStringLiteral("Compound Quadruple"));
        QCOMPARE(data.meterName(TS::ts34), QStringLiteral("Simple Triple"));
        QCOMPARE(data.meterName(TS::ts24), QStringLiteral("Simple Duple"));
        QCOMPARE(data.meterName(TS::ts54), QStringLiteral("Irregular"));
        QCOMPARE(data.item(TS::ts68).defaultGrouping(), QStringLiteral("3,3"));
        QCOMPARE(data.item(TS::ts44).defaultBeaming(), QStringLiteral("4,4"));
        // An empty beaming derives from the beat grouping: 2,2 in 4/2 beams 8,8 eighths.
        QCOMPARE(data.item(TS::ts42).defaultBeaming(), QStringLiteral("8,8"));
        // A 12/16 beat-type note is one beam unit.
        QCOMPARE(data.item(TS::ts1216).beamUnitsPerBeatType, 1);
        // The Mixed item copies 4/4.
        const TTimeSigItem &mixed = data.item(TS::tsMixed);
        QCOMPARE(mixed.text, QStringLiteral("Mixed"));
        // It copies the 4/4 bar of 1024 ticks but is flagged irregular.
        QVERIFY(mixed.irregular);
        QCOMPARE(mixed.barTicks, 1024);
        // The copy does not take over the 4/4 lookup.
        QCOMPARE(data.typeFor(4, 4), TS::ts44);
        QCOMPARE(data.timeSigNamesWithMixed().last().text, QStringLiteral("Mixed"));
        QCOMPARE(data.timeSigNames().at(TS::tsC).text, QStringLiteral("Common"));
        QCOMPARE(data.timeSigNames().at(TS::tsCC).text, QStringLiteral("Cut common"));
        QCOMPARE(data.timeSigNames().at(TS::ts98).text, QStringLiteral("9/8"));
        // The tonalities come with the same load.
        QCOMPARE(TTonalityData::instance().count(), 10);
    }

    // Checks strength, grouping and tempo lookups on the supplied data.
    void lookupsOnSuppliedData()
    {
        LoadedData loaded;
        QVERIFY2(loaded.ok, qPrintable(loaded.result.message));
        const TTimeSigData &data = TTimeSigData::instance();
        // Strength is looked up by tick offset into the bar: 0 is the downbeat, 512 beat three,
        // 256 beat two, and 128 falls between beats and gives 0. Offsets below 0 or from the bar
        // length of 1024 up also give 0.
        QCOMPARE(data.beatStrength(TS::ts44, 0), 5);
        QCOMPARE(data.beatStrength(TS::ts44, 512), 4);
        QCOMPARE(data.beatStrength(TS::ts44, 256), 3);
        QCOMPARE(data.beatStrength(TS::ts44, 128), 0);
        QCOMPARE(data.beatStrength(TS::ts44, -256), 0);
        QCOMPARE(data.beatStrength(TS::ts44, 1024), 0);
        // In 6/8 the second dotted beat at 384 is stronger than the eighth at 128.
        QCOMPARE(data.beatStrength(TS::ts68, 384), 3);
        QVERIFY(data.beatStrength(TS::ts68, 128) < data.beatStrength(TS::ts68, 384));
        const TTimeSigItem &six = data.item(TS::ts68);
        // S and an empty text both select the default grouping; a text not found among the
        // groupings gives -1.
        QCOMPARE(six.groupingIndex(QStringLiteral("S")), 0);
        QCOMPARE(six.groupingIndex(QString()), 0);
        QCOMPARE(six.groupingIndex(QStringLiteral("2,4")), -1);
        QList<int> ticks;
        // Ticks are parsed from any text that sums to the six eighths of the bar: 2,4 gives 256
        // and 512, while 2,5 sums to 7 and fails.
        QVERIFY(six.groupingTicks(ticks, QStringLiteral("2,4")));
        QCOMPARE(ticks, (QList<int>{256, 512}));
        QVERIFY(!six.groupingTicks(ticks, QStringLiteral("2,5")));
        // S resolves to the default 3,3, two groups of 384.
        QVERIFY(six.groupingTicks(ticks, QStringLiteral("S")));
        QCOMPARE(ticks, (QList<int>{384, 384}));
        // A 256-tick note fits the 384-tick groups, and the whole 768-tick bar fits some grouping.
        QVERIFY(six.fitsGrouping(256, ticks));
        QVERIFY(six.anyGroupingFits(768));
        QCOMPARE(six.groupingPair(six.defaultGroupingNum()), TGroupingPair(QStringLiteral("3,3"), QStringLiteral("3,3")));
        // An index out of range gives an empty pair.
        QCOMPARE(six.groupingPair(-5), TGroupingPair());
        const TIntTextList choices = data.item(TS::ts44).groupingChoices(true);
        // The default choice is marked and listed first.
        QCOMPARE(choices.first().text, QStringLiteral("4,4 (default)"));
        QCOMPARE(choices.at(1).text, QStringLiteral("2,2,2,2"));
        TTimeSigGrouping g;
        g.beamingText = QStringLiteral("3,3");
        // One Q per beam unit, with a blank between groups.
        g.buildBeamPicture();
        QCOMPARE(g.beamPicture, QStringLiteral("QQQ QQQ"));
        // 3/8 sorts before 6/8 and 4/4 before 3/8; 4/4 does not sort before C.
        QVERIFY(data.item(TS::ts38).lessThan(data.item(TS::ts68)));
        QVERIFY(data.item(TS::ts44).lessThan(data.item(TS::ts38)));
        QVERIFY(!data.item(TS::ts44).lessThan(data.item(TS::tsC)));

        // Tempo ranges, fastest sequence first.
        QCOMPARE(data.tempoRangeName(data.tempoRangeFor(90)), QStringLiteral("Moderato"));
        // 130 and 50 fall in the ranges named.
        QCOMPARE(data.tempoRangeName(data.tempoRangeFor(130)), QStringLiteral("Allegro"));
        QCOMPARE(data.tempoRangeName(data.tempoRangeFor(50)), QStringLiteral("Lento"));
        // A tempo below the lowest range gives 0, as with nothing loaded.
        QCOMPARE(data.tempoRangeFor(5), 0);
        // Name and text lists start with the fastest term; texts add the tempo bounds.
        QCOMPARE(data.tempoRangeNames().first().text, QStringLiteral("Prestissimo"));
        QCOMPARE(data.tempoRangeTexts().last().text, QStringLiteral("Larghissimo 10-23"));
        // No gaps and no overlaps between neighbouring terms.
        const QList<TTempoRange *> &ranges = data.tempoRangeList();
        // Each range ends one below where the faster range before it starts.
        for (int i = 1; i < ranges.size(); ++i)
            QCOMPARE(ranges.at(i)->tempoTo + 1, ranges.at(i - 1)->tempoFrom);
        int tempo = 0, rate = 0;
        // 6/8 with 16 gives tempo 47 and rate 280; a value of 0 gives tempo 80 for 4/4.
        QVERIFY(data.defaultTempo(TS::ts68, 16, tempo, rate));
        QCOMPARE(tempo, 47);
        QCOMPARE(rate, 280);
        QVERIFY(data.defaultTempo(TS::ts44, 0, tempo, rate));
        QCOMPARE(tempo, 80);
        // These pairs are not supported and return false; rate reads 160 afterwards.
        QVERIFY(!data.defaultTempo(TS::ts44, 64, tempo, rate));
        QVERIFY(!data.defaultTempo(TS::tsC, 8, tempo, rate));
        QCOMPARE(rate, 160);
    }

    // Widens range 11 to 100 so it overlaps range 12, then checks that 99, inside both, goes to 12
    // while 97 stays with 11.
    void overlappingTempoRangesPreferTheHigherSequence()
    {
        velnor::test::TestDatabase db;
        QVERIFY(db.ok());
        QSqlQuery q(db.open());
        QVERIFY(q.exec("UPDATE C_TEMPO_RANGE SET TEMPO_RANGE_TO = 100 WHERE TEMPO_RANGE_NUM = 11"));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, db.open()));
        QCOMPARE(TTimeSigData::instance().tempoRangeFor(99), 12);
        QCOMPARE(TTimeSigData::instance().tempoRangeFor(97), 11);
        // Clears the shared instance so this altered load does not reach later tests.
        TTimeSigData::instance().clear();
    }

    // Each row breaks one stored row and gives the exact message the load must fail with; the
    // messages name the database time signature number.
    void brokenRowsFailTheLoad_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // Five strengths where the 4/4 signature has four beats.
        QTest::newRow("strengths too long") << "UPDATE C_TIME_SIG_GROUPING SET BEAT_STRENGTHS = '13234' WHERE GROUPING_NUM = 81"
                                            << "TimeSigData.readDB: Invalid beat strengths '13234' for db time sig num 8";
        // A digit of 6 is rejected; 5 is the downbeat's strength.
        QTest::newRow("strength digit 6") << "UPDATE C_TIME_SIG_GROUPING SET BEAT_STRENGTHS = '1623' WHERE GROUPING_NUM = 82"
                                          << "TimeSigData.readDB: Invalid beat strengths '1623' for db time sig num 8";
        // 3,2 sums to 5, which does not match the beat count of that signature.
        QTest::newRow("grouping sum") << "UPDATE C_TIME_SIG_GROUPING SET TIME_SIG_GROUPING = '3,2' WHERE GROUPING_NUM = 201"
                                      << "TimeSigData.readDB: Invalid beat grouping '3,2' for db time sig num 20";
        // 4,3 sums to 7, which does not match the beam units of that signature.
        QTest::newRow("beaming sum") << "UPDATE C_TIME_SIG_GROUPING SET TIME_SIG_BEAMING = '4,3' WHERE GROUPING_NUM = 71"
                                     << "TimeSigData.readDB: Invalid beam grouping '4,3' for db time sig num 7";
        // Removing the signature's groupings leaves no default.
        QTest::newRow("no grouping") << "DELETE FROM C_TIME_SIG_GROUPING WHERE TIME_SIG_NUM = 17"
                                     << "TimeSigData.readDB: No default grouping for db time sig num 17";
    }
    void brokenRowsFailTheLoad()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        velnor::test::TestDatabase db;
        QVERIFY(db.ok());
        QSqlQuery q(db.open());
        // The break must apply, or the load would fail for another reason or not at all.
        QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        TTaskResult result;
        // A rejected row fails the whole read with code 16, the message set and no details.
        QVERIFY(!TTimeSigData::instance().readDB(result, db.open()));
        QCOMPARE(result.message, message);
        QCOMPARE(result.code, 16);
        QCOMPARE(result.details, QString());
        // Clears what the failed read left in the shared instance.
        TTimeSigData::instance().clear();
    }

    // Checks that an emptied beaming is filled from the grouping before it.
    void emptyBeamingFollowsThePreviousGrouping()
    {
        velnor::test::TestDatabase db;
        QVERIFY(db.ok());
        QSqlQuery q(db.open());
        // 4/4's second grouping loses its beaming: it is taken from the first grouping's 2,2.
        QVERIFY(q.exec("UPDATE C_TIME_SIG_GROUPING SET TIME_SIG_BEAMING = '' WHERE GROUPING_NUM = 82"));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, db.open()));
        QCOMPARE(TTimeSigData::instance().item(TS::ts44).groupings.at(1)->beamingText, QStringLiteral("4,4"));
        TTimeSigData::instance().clear();
    }

    void failedStatement()
    {
        velnor::test::TestDatabase db;
        QVERIFY(db.ok());
        QSqlQuery q(db.open());
        // Without the table a statement fails, which gives code 15 instead of the 16 of a rejected
        // row.
        QVERIFY(q.exec("DROP TABLE C_TEMPO_RANGE"));
        TTaskResult result;
        QVERIFY(!TTimeSigData::instance().readDB(result, db.open()));
        QCOMPARE(result.code, 15);
        TTimeSigData::instance().clear();
    }

    // Checks that grouping options need at least one enabled grouping per time signature.
    void groupingOptions()
    {
        LoadedData loaded;
        QVERIFY(loaded.ok);
        TTimeSigGroupingOptions options;
        for (int t = 0; t <= TS::tsCC; ++t)
            options[t] = {TTimeSigData::instance().item(TTimeSig(t)).defaultGroupingNum()};
        QCOMPARE(TTimeSigOptions::checkAll(options), QString());
        // A missing entry fails with a message naming the signature.
        options.remove(TS::ts58);
        QCOMPARE(TTimeSigOptions::checkAll(options),
                 QStringLiteral("You must enable at least one grouping for the 5/8 time signature!"));
        options[TS::ts58] = {};
        // An empty list fails too, while tsNone gives no message.
        QVERIFY(!TTimeSigOptions::check(options, TS::ts58).isEmpty());
        QCOMPARE(TTimeSigOptions::check(options, TS::tsNone), QString());
    }
};
VELNOR_TEST_CLASS(TestTimeSigs);

// Checks the complement each duration gets for a time signature and grouping.
class TestBeatPositions : public QObject
{
    Q_OBJECT
private:
    // The complement's (value, dots) of every entry, or (0, 0) for none.
    static QList<QPair<int, int>> complements(const TDurationList &list)
    {
        QList<QPair<int, int>> out;
        for (const TDuration &d : list) {
            // A negative index means no complement; otherwise it points into the same list.
            if (d.complementIndex < 0)
                out << qMakePair(0, 0);
            else
                out << qMakePair(list.at(d.complementIndex).duration, list.at(d.complementIndex).dotted);
        }
        return out;
    }

private slots:
    // Runs before each slot; m_loaded was loaded once when the test object was built, so a failed
    // load fails each slot.
    void init()
    {
        QVERIFY2(m_loaded.ok, qPrintable(m_loaded.result.message));
    }

    void fourFour()
    {
        TDurationList list;
        TDuration::availableDurations(list, TS::ts44, false, true, 1);
        QString grouping = QStringLiteral("S");
        // The temporary is built only for its effect: it fills each complementIndex and replaces S
        // with the default grouping.
        TBeatPositions(list, TS::ts44, grouping);
        QCOMPARE(grouping, QStringLiteral("2,2"));
        // whole, half, quarter, eighth, 16th, 32nd; dotted half, quarter, eighth, 16th
        const QList<QPair<int, int>> expected{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                              {4, 0}, {8, 0}, {16, 0}, {32, 0}};
        // A dotted note's complement fills it to the next plain note: dotted half 768 plus quarter
        // 256 make the 1024 bar, dotted quarter 384 plus eighth 128 make 512. Plain notes get
        // none.
        QCOMPARE(complements(list), expected);
    }

    // Checks 6/8, where rests are listed after the notes.
    void sixEight()
    {
        TDurationList list;
        TDuration::availableDurations(list, TS::ts68, true, true, 1);
        QString grouping = QStringLiteral("3,3");
        TBeatPositions(list, TS::ts68, grouping);
        // quarter, eighth, 16th, 32nd; dotted half, quarter, eighth, 16th; then the same as rests
        const QList<QPair<int, int>> notes{{8, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {16, 0}, {32, 0}};
        QCOMPARE(complements(list).mid(0, 8), notes);
        // Rests get complements too, and complements are never rests.
        QCOMPARE(complements(list).mid(8), notes);
        for (const TDuration &d : list)
            if (d.complementIndex >= 0)
                QVERIFY(!list.at(d.complementIndex).rest);
    }

    // Checks a duration that fills the 3/4 bar and a list without the needed complement.
    void threeFourAndMissingComplements()
    {
        TDurationList list;
        TDuration::availableDurations(list, TS::ts34, false, true, 1);
        QString grouping = QStringLiteral("S");
        TBeatPositions(list, TS::ts34, grouping);
        const int dottedHalf = indexOfDuration(list, TDuration(2, 1));
        QVERIFY(dottedHalf >= 0);
        // The dotted half is the whole 768-tick bar, so nothing complements it, while the dotted
        // quarter takes the eighth.
        QCOMPARE(list.at(dottedHalf).complementIndex, -1);
        QCOMPARE(list.at(indexOfDuration(list, TDuration(4, 1))).complementIndex, indexOfDuration(list, TDuration(8)));

        TDurationList noEighths{TDuration(2), TDuration(4), TDuration(4, 1)};
        grouping = QStringLiteral("S");
        TBeatPositions(noEighths, TS::ts44, grouping);
        // Without an eighth in the list the dotted quarter gets no complement, since complements
        // are indexes into the given list.
        QCOMPARE(noEighths.at(2).complementIndex, -1);
    }

    // Checks that a beat type of 0 leaves complements unset.
    void beatTypeZeroChangesNothing()
    {
        TDurationList list{TDuration(4, 1), TDuration(8)};
        QString grouping = QStringLiteral("S");
        TTimeSigData::instance().clear();
        TTimeSigData::instance().defaultItem.beatType = 0;
        TBeatPositions(list, TS::ts44, grouping);
        // Restored before the check, because a failing QCOMPARE returns at once and would leave
        // the altered default for later slots.
        TTimeSigData::instance().defaultItem.setDefault();
        QCOMPARE(list.at(0).complementIndex, -1);
        // Reloads, since clear dropped the data that the other slots share through m_loaded.
        QVERIFY(TTimeSigData::instance().readDB(m_loaded.result, m_loaded.db.open()));
    }

private:
    // Loaded when the test object is built and cleared by its destructor, so all slots share one
    // load.
    LoadedData m_loaded;
};
VELNOR_TEST_CLASS(TestBeatPositions);

#include "tst_timesig.moc"
