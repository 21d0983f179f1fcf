// Tips per topic and edition, and the random choices drills make from their drill options.
#include "core/programsettings.h"
#include "records/curriculum/drilloptions.h"
#include "records/catalogue/midiinstrument.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "theory/key.h"
#include "topicsframework/tiplist.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

class TipListTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_fixture, db); }

    void suppliedTips()
    {
        TTipList tips;
        TTaskResult result;
        // With these load arguments, topic -1 maps to general group 1 and topic 114 to group 2.
        VERIFY_OK(result, tips.load(result, db, false, 2, 0, "en_US"));
        QCOMPARE(tips.topicGroups.value(-1), 1);
        QCOMPARE(tips.topicGroups.value(114), 2);
        const QStringList general = tips.groupTips.value(1);
        const QStringList intervals = tips.groupTips.value(2);
        QVERIFY(general.size() >= 5);
        QSet<QString> seen;
        // With general tips included, 300 draws for 114 come only from groups 1 and 2, and every
        // tip of both groups appears.
        for (int i = 0; i < 300; ++i) {
            const QString tip = tips.randomTip(114, true);
            QVERIFY(general.contains(tip) || intervals.contains(tip));
            seen.insert(tip);
        }
        QCOMPARE(seen.size(), general.size() + intervals.size());
        for (int i = 0; i < 50; ++i)
            QVERIFY(intervals.contains(tips.randomTip(114, false)));
        for (int i = 0; i < 50; ++i)
            QVERIFY(general.contains(tips.randomTip()));
        // A topic with no tip group gets the fixed text, unless general tips are allowed.
        QCOMPARE(tips.randomTip(4242, false), QStringLiteral("No tips available."));
        QVERIFY(general.contains(tips.randomTip(4242, true)));
    }

    void durationMarkupFollowsTheEdition()
    {
        velnor::test::SettingsScope settings;
        TTipList tips;
        TTaskResult result;
        VERIFY_OK(result, tips.load(result, db, false, 2, 0, "en_US"));
        // Group 4 is replaced, and topic 121 draws from it. Each [[duration=N]] becomes a note
        // name: with langRhythm -1, 2 becomes half note and 4 plural becomes quarter notes; with
        // 0, they become minim and crotchets.
        tips.groupTips[4] = QStringList{"A [[duration=2]] lasts as long as two [[duration=4 plural]]."};
        settings->langRhythm = -1;
        QCOMPARE(tips.randomTip(121, false), QStringLiteral("A half note lasts as long as two quarter notes."));
        settings->langRhythm = 0;
        QCOMPARE(tips.randomTip(121, false), QStringLiteral("A minim lasts as long as two crotchets."));
    }

    // The key-signature tips state facts of the key tables; they are checked against them here.
    void keySignatureTipsAgreeWithTheKeys()
    {
        TTipList tips;
        TTaskResult result;
        VERIFY_OK(result, tips.load(result, db, false, 2, 0, "en_US"));
        // The group 3 tips are joined so a single contains can check the sentences wherever they
        // fall.
        const QString text = tips.groupTips.value(3).join(QLatin1Char(' '));
        // Name letter of a note name (C 0 ... B 6) and whether it is sharp or flat.
        auto letter = [](TNoteName n) { return QString("CDEFGAB").at(int(n) / 5); };
        QString sharps, flats;
        // For each count, the accidental added is the note in the scale with count accidentals
        // that the scale with one fewer lacks. This builds the order from the key tables.
        for (int count = 1; count <= 7; ++count) {
            const TNoteNameRow before = scaleRow(TTonalityClass::tonMajor, true, count - 1);
            const TNoteNameRow after = scaleRow(TTonalityClass::tonMajor, true, count);
            for (TNoteName n : after)
                if (!before.contains(n))
                    sharps += QString(sharps.isEmpty() ? "" : " ") + letter(n);
            const TNoteNameRow fBefore = scaleRow(TTonalityClass::tonMajor, false, count - 1);
            const TNoteNameRow fAfter = scaleRow(TTonalityClass::tonMajor, false, count);
            TNoteName newFlat = TNoteNameClass::nnNone;
            for (TNoteName n : fAfter)
                if (!fBefore.contains(n))
                    newFlat = n;
            flats += QString(flats.isEmpty() ? "" : " ") + letter(newFlat);
            // A sharp key's tonic lies a semitone above its last sharp, a flat key's is its
            // second-to-last flat.
            const TKey sharpKey(TTonalityClass::tonMajor, count, true);
            // after.at(6) is the seventh degree, which is the newest sharp. In G major, F sharp
            // (6) to G (7) gives (7 - 6 + 12) % 12 = 1.
            QCOMPARE((noteNumber(sharpKey.tonic(), 5) - noteNumber(after.at(6), 5) + 12) % 12, 1);
            if (count >= 2)
                QCOMPARE(letter(TKey(TTonalityClass::tonMajor, count, false).tonic()), flats.split(' ').at(count - 2));
        }
        // The expected sentences are built from the tables. On failure, QVERIFY2 prints the order
        // that was computed.
        QVERIFY2(text.contains("Sharps are added in the order " + sharps + ";"), qPrintable(sharps));
        QVERIFY2(text.contains("flats in the reverse order " + flats + "."), qPrintable(flats));
        // F major has only one flat, so it is checked here instead of inside the loop.
        QCOMPARE(letter(TKey(TTonalityClass::tonMajor, 1, false).tonic()), QString("F"));
        // A minor and C major share a signature: the relative major lies a minor 3rd above.
        const TKey aMinor = TKey::aMinor();
        QCOMPARE(aMinor.keySignature.accidentals, 0);
        // C in octave 5 minus A in octave 4 keeps the difference positive before % 12.
        QCOMPARE((noteNumber(TKey::defaultMajor().tonic(), 5) - noteNumber(aMinor.tonic(), 4)) % 12, 3);
    }

    void linkFilters()
    {
        // Topic 113 is linked with APP_NUM 1 and topic 115 with MOBILE 1. Loading with false, 2, 0
        // keeps both topics and their tips out, while true, 1, 1 brings them in.
        VERIFY_RUN(db, "insert into L_TOPIC_TIPS (TOPIC_NUM, TIP_GROUP, APP_NUM, MOBILE, HAVE_CUSTOM) values (113, 50, 1, NULL, NULL)");
        VERIFY_RUN(db, "insert into L_TOPIC_TIPS (TOPIC_NUM, TIP_GROUP, APP_NUM, MOBILE, HAVE_CUSTOM) values (115, 51, NULL, 1, NULL)");
        VERIFY_RUN(db, "insert into G_TIPS (TIP_NUM, TIP_GROUP, LANGUAGE_CODE, TIP) values (5000, 50, 'en_US', 'Ears')");
        VERIFY_RUN(db, "insert into G_TIPS (TIP_NUM, TIP_GROUP, LANGUAGE_CODE, TIP) values (5001, 51, 'en_US', 'Phones')");
        VERIFY_RUN(db, "insert into G_TIPS (TIP_NUM, TIP_GROUP, LANGUAGE_CODE, TIP) values (5002, 51, 'it''s', 'Quoted')");
        TTipList tips;
        TTaskResult result;
        VERIFY_OK(result, tips.load(result, db, false, 2, 0, "en_US"));
        QVERIFY(!tips.topicGroups.contains(113));
        QVERIFY(!tips.topicGroups.contains(115));
        QVERIFY(!tips.groupTips.contains(50));
        VERIFY_OK(result, tips.load(result, db, true, 1, 1, "en_US"));
        QCOMPARE(tips.randomTip(113, false), QStringLiteral("Ears"));
        QCOMPARE(tips.randomTip(115, false), QStringLiteral("Phones"));
        // A language code is a value like any other, quotes included.
        VERIFY_OK(result, tips.load(result, db, true, 1, 1, "it's"));
        QCOMPARE(tips.randomTip(115, false), QStringLiteral("Quoted"));
        // Under the language "it's" only tip 5002 exists, so topic 114 finds no tip.
        QCOMPARE(tips.randomTip(114, true), QStringLiteral("No tips available."));
        tips.clear();
        QVERIFY(tips.topicGroups.isEmpty() && tips.groupTips.isEmpty());
    }
};
VELNOR_TEST_CLASS(TipListTest);

class DrillOptionChoicesTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, db);
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
    }

    void rhythmNames()
    {
        // By default, US rhythm names are always picked. With both flags set, 100 draws yield both
        // values. With only the UK flag set, they never yield US.
        TDrillOptions options;
        for (int i = 0; i < 20; ++i)
            QVERIFY(options.pickRhythmUS());
        options.rhythmUKFlag = true;
        QSet<bool> both;
        for (int i = 0; i < 100; ++i)
            both.insert(options.pickRhythmUS());
        QCOMPARE(both.size(), 2);
        options.rhythmUSFlag = false;
        QVERIFY(!options.pickRhythmUS());
    }

    void instruments()
    {
        TDrillOptions options;
        // A fixed instrument is returned as set. A random one is drawn from the 35 drill programs.
        options.instrumentNumber = 41;
        QCOMPARE(options.instrument(), 41);
        options.randomInstrument = true;
        const QList<int> programs = TMidiInstrument::drillPrograms();
        QCOMPARE(programs.size(), 35);
        for (int i = 0; i < 500; ++i)
            QVERIFY(programs.contains(options.instrument()));
    }

    void groupings()
    {
        // The default syllabus's options offer every grouping of every time signature.
        TDrillOptions options;
        QSqlQuery q(db);
        QVERIFY(q.exec("select * from G_DRILL_TIME_SIG_GROUPING where DRILL_OPTIONS_NUM = 15"));
        // The columns are located once for the query, then each row is read into timeSigGroupings.
        const TDrillGroupingColumns columns = TDrillOptions::findGroupingColumns(q);
        while (q.next())
            options.readGroupingRow(q, columns);
        const TTimeSigItem &sixEight = TTimeSigData::instance().item(TTimeSigClass::ts68);
        QVERIFY(!sixEight.groupings.isEmpty());
        for (int i = 0; i < 20; ++i)
            QVERIFY(!options.groupingFor(TTimeSigClass::ts68).getBeam().isEmpty());
        // One grouping number per time signature, indexed by its TTimeSigClass value, so .at(ts44)
        // is 4/4's number and 0 means none was drawn.
        const QList<int> numbers = options.pickGroupingNumbers();
        QCOMPARE(numbers.size(), 35);
        QVERIFY(!TDrillOptions::groupingFromNumbers(TTimeSigClass::ts44, numbers).getBeat().isEmpty());
        QVERIFY(options.groupingError(TTimeSigClass::ts44).isEmpty());

        // A time signature without an enabled grouping: no draw, an empty pair and an error to report.
        options.timeSigGroupings.remove(TTimeSigClass::ts44);
        QVERIFY(options.groupingFor(TTimeSigClass::ts44).getBeam().isEmpty());
        QCOMPARE(options.pickGroupingNumbers().at(TTimeSigClass::ts44), 0);
        QCOMPARE(options.groupingError(TTimeSigClass::ts44),
                 QStringLiteral("No beat grouping is enabled for the time signature 4/4 in the drill options."));
        // A number the time signature lacks gives empty texts.
        options.timeSigGroupings[TTimeSigClass::ts44] = {424242};
        QVERIFY(options.groupingFor(TTimeSigClass::ts44).getBeam().isEmpty());
        QVERIFY(TDrillOptions::groupingFromNumbers(40, numbers).getBeam().isEmpty());
    }

    void unknownTimeSignatureNumbers()
    {
        // A time signature number with no data is read back under tsNone.
        VERIFY_RUN(db, "insert into G_DRILL_TIME_SIG_GROUPING (DRILL_OPTIONS_NUM, TIME_SIG_NUM, GROUPING_NUM) values (15, 424242, 1)");
        QSqlQuery q(db);
        QVERIFY(q.exec("select * from G_DRILL_TIME_SIG_GROUPING where DRILL_OPTIONS_NUM = 15 and TIME_SIG_NUM = 424242"));
        TDrillOptions options;
        const TDrillGroupingColumns columns = TDrillOptions::findGroupingColumns(q);
        QVERIFY(q.next());
        options.readGroupingRow(q, columns);
        // The grouping list from that row is stored unchanged, [1].
        QCOMPARE(options.timeSigGroupings.value(TTimeSigClass::tsNone), QList<int>{1});
    }
};
VELNOR_TEST_CLASS(DrillOptionChoicesTest);

#include "tst_tipsandoptions.moc"
