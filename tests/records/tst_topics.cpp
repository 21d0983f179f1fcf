// Drill options and a user's singing range on the embedded database.
#include "database/sqlquery.h"
#include "records/user.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/pitchrange.h"
#include "records/curriculum/drilloptions.h"

#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

// Each slot opens its own TestDatabase. Row 15 of G_DRILL_OPTIONS is the supplied options row that
// several slots read.
class DrillOptionsTest : public QObject
{
    Q_OBJECT
private slots:
    // One save writes the options row and its three child tables. A load by user then reads them
    // back. A partial save follows, which shows how each child table is rewritten, and finally a
    // look-up for a user with no options.
    void newOptionsWriteEverything()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TDrillOptions options;
        options.rhythmUSFlag = false;
        options.rhythmUKFlag = true;
        options.instrumentNumber = 41;
        options.solfege.doStyle = 1;
        options.solfege.setSyllable(true, 7, TSolfegeSyllables::Base, "si");
        options.chordSymbols.insert(7, true);
        options.chordSymbols.insert(8, false);
        // Each value of a grouping is its own row: {3, 4} for time signature 8 gives the 2 rows
        // counted below.
        options.timeSigGroupings[8] = {3, 4};
        TTaskResult result;
        TSqlQuery query(db);
        VERIFY_OK(result, options.save(result, query));
        // A new row gets a fresh key, asserted to be at least 1000000.
        QVERIFY(options.drillOptionsNum >= 1000000);
        // A successful save clears every modified flag.
        QVERIFY(!options.rowModified && !options.solfegeModified && !options.chordSymbolsModified && !options.groupingsModified);
        const QString where = QString(" where DRILL_OPTIONS_NUM = %1").arg(options.drillOptionsNum);
        // count reads the first column of the first row, so here it returns INSTRUMENT_NUMBER
        // itself, 41.
        QCOMPARE(velnor::test::count(db, "select INSTRUMENT_NUMBER from G_DRILL_OPTIONS" + where), 41);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_SOLFEGE" + where), 2);
        // Both entries are written, the false one (8) included.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_CHORD_SYMBOL" + where), 2);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_TIME_SIG_GROUPING" + where), 2);

        // loadForUser finds options through the user's DRILL_OPTIONS_NUM, so a user row must point
        // at them.
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, DRILL_OPTIONS_NUM) values (1000001, 'U', %1)")
                           .arg(options.drillOptionsNum));
        TDrillOptions read;
        VERIFY_OK(result, read.loadForUser(result, query, 1000001));
        QCOMPARE(read.drillOptionsNum, options.drillOptionsNum);
        QVERIFY(!read.rhythmUS());
        QVERIFY(read.rhythmUK());
        QCOMPARE(read.solfege, options.solfege);
        QCOMPARE(read.chordSymbols, options.chordSymbols);
        QCOMPARE(read.timeSigGroupings.value(8), (QList<int>{3, 4}));

        // Changed groupings replace every grouping row; chord symbols are only added or updated.
        read.timeSigGroupings.clear();
        read.timeSigGroupings[8] = {5};
        read.groupingsModified = true;
        read.chordSymbols.remove(8);
        read.chordSymbolsModified = true;
        VERIFY_OK(result, read.save(result, query));
        // The one remaining value {5} replaces both earlier grouping rows.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_TIME_SIG_GROUPING" + where), 1);
        // Removing 8 from the map deletes nothing: both chord symbol rows remain.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_CHORD_SYMBOL" + where), 2);

        TDrillOptions none;
        result.clear();
        // No user 4242 exists. The load fails and sets code 16 with the message below.
        QVERIFY(!none.loadForUser(result, query, 4242));
        QCOMPARE(result.message, QStringLiteral("No drill options for user 4242"));
        QCOMPARE(result.code, 16);
    }

    // When both rhythm flags are 0, rhythmUS() reports true and rhythmUK() false.
    void noRhythmFlagReadsAsAmerican()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "update G_DRILL_OPTIONS set RHYTHM_US = 0, RHYTHM_UK = 0 where DRILL_OPTIONS_NUM = 15");
        QSqlQuery q(db);
        // readRow reads the current record, so next() must have positioned the query first.
        QVERIFY(q.exec("select * from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = 15") && q.next());
        TDrillOptions options;
        options.readRow(q);
        QCOMPARE(options.drillOptionsNum, 15);
        QVERIFY(options.rhythmUS());
        QVERIFY(!options.rhythmUK());
    }

    void defaultSyllabusOptionsAreSupplied()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_SOLFEGE where DRILL_OPTIONS_NUM = 15"), 2);
        // Every time signature offers at least one grouping.
        QCOMPARE(velnor::test::count(db, "select count(*) from C_TIME_SIG t where not exists (select 1 from "
                                        "G_DRILL_TIME_SIG_GROUPING g where g.DRILL_OPTIONS_NUM = 15 and g.TIME_SIG_NUM = t.TIME_SIG_NUM)"), 0);
        QSqlQuery q(db);
        QVERIFY(q.exec("select * from G_DRILL_SOLFEGE where DRILL_OPTIONS_NUM = 15 order by SYLLABLES_MOVABLE"));
        TDrillOptions options;
        // Column positions are read once from the query, before the loop, and then reused for
        // every row.
        const TDrillSolfegeColumns columns = TDrillOptions::readSolfegeFields(q);
        while (q.next())
            options.readSolfegeRow(q, columns);
        // The supplied rows read back equal to a default-constructed TSolfegeSyllables.
        QCOMPARE(options.solfege, TSolfegeSyllables());
    }

    // New options get their key before the row is written: a failure after that gives the key back,
    // so the save after the caller's rollback asks for a key again (the rolled-back one is gone).
    void failedSaveGivesBackTheNewKey()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TDrillOptions options;
        options.timeSigGroupings[8] = {-999999};  // refused by the check below, after the key was taken
        VERIFY_RUN(db, "alter table G_DRILL_TIME_SIG_GROUPING add constraint CHK_GROUPING check (GROUPING_NUM > 0)");
        TTaskResult result;
        {
            // The transaction ends at the brace without a commit, which is the rollback the
            // comment above refers to.
            TTransaction transaction(db);
            TSqlQuery query(db);
            QVERIFY(!options.save(result, query));
        }
        // The key taken before the failure is given back: 0 marks the options as new again. The
        // test also expects the row and grouping flags to read clear.
        QCOMPARE(options.drillOptionsNum, 0);
        QVERIFY(!options.rowModified && !options.groupingsModified);
        options.timeSigGroupings[8] = {3};
        result.clear();
        {
            TTransaction transaction(db);
            TSqlQuery query(db);
            VERIFY_OK(result, options.save(result, query));
            VERIFY_OK(result, transaction.commit(result));
        }
        QVERIFY(options.drillOptionsNum > 0);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_DRILL_OPTIONS where DRILL_OPTIONS_NUM = %1")
                                             .arg(options.drillOptionsNum)),
                 1);
    }

    // Options with an existing key keep groupingsModified after a failed save, so a retry writes
    // the groupings again.
    void failedSaveKeepsFlags()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TDrillOptions options;
        options.drillOptionsNum = 15;
        options.groupingsModified = true;
        options.timeSigGroupings[8] = {-999999};  // no such grouping: refused by the key check below
        VERIFY_RUN(db, "alter table G_DRILL_TIME_SIG_GROUPING add constraint CHK_GROUPING check (GROUPING_NUM > 0)");
        TTaskResult result;
        TSqlQuery query(db);
        QVERIFY(!options.save(result, query));
        QVERIFY(options.groupingsModified);
    }
};
VELNOR_TEST_CLASS(DrillOptionsTest);

class VocalRangeTest : public QObject
{
    Q_OBJECT
private slots:
    void customOrVoiceDefault()
    {
        TUser user;
        user.voiceType = 0;
        // With no custom range, voice type 0 gives the range TPitchRange(0).
        const TPitchRange bass(0);
        QCOMPARE(user.vocalRange(), bass);
        QCOMPARE(user.vocalRange().rangeType, 0);
        user.rangeCustom = true;
        const TPitch low(TNoteNameClass::nnC, 4), high(TNoteNameClass::nnG, 5);
        user.rangeStart = low.toText();
        user.rangeFinish = high.toText();
        // With rangeCustom set, the range comes from the two texts. It is compared by note number.
        QCOMPARE(user.vocalRange().low.noteNumber(), low.noteNumber());
        QCOMPARE(user.vocalRange().high.noteNumber(), high.noteNumber());
        // A start that does not parse falls back to the voice type's default range.
        user.rangeStart = "nonsense";
        QCOMPARE(user.vocalRange(), bass);
        user.voiceType = 9;
        // Voice type 9 gives a range that is not valid.
        QVERIFY(!user.vocalRange().isValid());
    }
};
VELNOR_TEST_CLASS(VocalRangeTest);

#include "tst_topics.moc"
