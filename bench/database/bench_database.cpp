// Record saving against one prepared statement, a 200-level batch load, and password hashing and the
// sign-in check (a known name with a wrong password beside an unknown name), on the embedded database.
//   build/<dir>/bench/bin/bench_database
#include "database/database.h"
#include "database/datarecord.h"
#include "database/topiclevelbatch.h"
#include "database/userpassword.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Each save pass writes this many rows. SetItemsProcessed multiplies it by the iteration count, so
// 5 iterations report 50000 items.
const int recordsPerSave = 10000;

// Builds the tables once: B_REC starts empty and B_MAIN gets levels 1 to 200. L_INTERVAL gets
// three rows per level whose third column is 13 + g; level 7, for example, gets (7,1,14), (7,2,15)
// and (7,3,16).
struct BenchDatabase {
    velnor::test::TestDatabase fixture;
    QSqlDatabase db;
    BenchDatabase()
    {
        db = fixture.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE B_REC (REC_NUM INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT INTEGER, "
               "PRICE DOUBLE PRECISION, BORN DATE, STAMP TIMESTAMP, FLAG SMALLINT, NOTE VARCHAR(200), BIG BIGINT, "
               "CODE VARCHAR(10))");
        q.exec("CREATE TABLE B_MAIN (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(40), WEIGHT DOUBLE PRECISION)");
        for (int level = 1; level <= 200; ++level) {
            q.exec(QString("INSERT INTO B_MAIN VALUES (%1, 'level %1', 0.5)").arg(level));
            for (int g = 1; g <= 3; ++g)
                q.exec(QString("INSERT INTO L_INTERVAL VALUES (%1, %2, %3)").arg(level).arg(g).arg(13 + g));
        }
    }
};

// The function-local static builds the database on first use and shares it with every benchmark in
// the process. Rows added by one benchmark, such as the G_USER row, are still there for the next.
BenchDatabase &benchDatabase()
{
    static BenchDatabase database;
    return database;
}

class BenchRecord : public TDataRecord
{
public:
    QString keyText() const override { return QString::number(number); }
    QString tableName() const override { return QStringLiteral("B_REC"); }
    // With keysOnly only REC_NUM is bound; otherwise every other column is derived from number and
    // name, so one number always yields the same row.
    void bindValues(TSqlQuery &q, bool keysOnly) const override
    {
        q.bindInt(":REC_NUM", number);
        if (keysOnly)
            return;
        q.bindString(":NAME", name);
        q.bindInt(":AMOUNT", number * 3);
        q.bindValue(":PRICE", number * 0.5);
        // number % 1000 makes the birth dates repeat every 1000 records: record 1001 gets the same
        // date as record 1.
        q.bindDate(":BORN", QDate(2000, 1, 1).addDays(number % 1000));
        q.bindDateTime(":STAMP", QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        // Odd numbers bind true and even numbers false.
        q.bindBool(":FLAG", number % 2);
        q.bindString(":NOTE", name, true);
        q.bindValue(":BIG", qlonglong(number) * 1000);
        q.bindString(":CODE", QStringLiteral("C"));
    }
    int number = 0;
    QString name;
};

class BenchRecordList : public TDataRecordList<BenchRecord>
{
};

// Called before every timed save so that REC_NUM 1 to 10000 can be inserted again without a
// primary-key clash.
void clearRecords(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec("DELETE FROM B_REC");
}

// Saves the same 10000 rows through the record layer. The clearing and the building of the list
// happen with the timer paused, so only list.save and the commit are timed.
void BM_SaveThroughRecords(benchmark::State &state)
{
    QSqlDatabase db = benchDatabase().db;
    for (auto _ : state) {
        state.PauseTiming();
        clearRecords(db);
        BenchRecordList list;
        for (int i = 1; i <= recordsPerSave; ++i) {
            auto *r = new BenchRecord;
            r->number = i;
            r->name = QStringLiteral("record %1").arg(i);
            r->newRecord = true;
            list.append(r);
        }
        state.ResumeTiming();
        TTaskResult result;
        TTransaction tx(db);
        TSqlQuery q(db);
        // The commit is tried only when the save succeeded, because || stops at the first failure.
        if (!list.save(result, q) || !tx.commit(result))
            state.SkipWithError(qPrintable(result.fullText()));
    }
    state.SetItemsProcessed(state.iterations() * recordsPerSave);
}
BENCHMARK(BM_SaveThroughRecords)->Unit(benchmark::kMillisecond)->MinTime(3);

// Writes the same ten columns through one prepared QSqlQuery inside one transaction, as a
// yardstick for the record layer's overhead. The names are built untimed so both benchmarks format
// the same strings outside the clock.
void BM_SaveThroughPreparedQuery(benchmark::State &state)
{
    QSqlDatabase db = benchDatabase().db;
    for (auto _ : state) {
        state.PauseTiming();
        clearRecords(db);
        QVector<QString> names;
        for (int i = 1; i <= recordsPerSave; ++i)
            names << QStringLiteral("record %1").arg(i);
        state.ResumeTiming();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO B_REC (REC_NUM,NAME,AMOUNT,PRICE,BORN,STAMP,FLAG,NOTE,BIG,CODE) "
                  "VALUES (:REC_NUM,:NAME,:AMOUNT,:PRICE,:BORN,:STAMP,:FLAG,:NOTE,:BIG,:CODE)");
        for (int i = 1; i <= recordsPerSave; ++i) {
            q.bindValue(":REC_NUM", i);
            q.bindValue(":NAME", names[i - 1]);
            q.bindValue(":AMOUNT", i * 3);
            q.bindValue(":PRICE", i * 0.5);
            q.bindValue(":BORN", QDate(2000, 1, 1).addDays(i % 1000));
            q.bindValue(":STAMP", QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
            q.bindValue(":FLAG", i % 2);
            q.bindValue(":NOTE", names[i - 1]);
            q.bindValue(":BIG", qlonglong(i) * 1000);
            q.bindValue(":CODE", QStringLiteral("C"));
            if (!q.exec()) {
                state.SkipWithError(qPrintable(q.lastError().text()));
                break;
            }
        }
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * recordsPerSave);
}
BENCHMARK(BM_SaveThroughPreparedQuery)->Unit(benchmark::kMillisecond)->MinTime(3);

// Loads 200 levels of topic 208 in one batch, then reads back every level's L_INTERVAL rows from
// it; selects_per_load counts the topic-level selects one batch load needed.
void BM_LoadTwoHundredLevels(benchmark::State &state)
{
    QSqlDatabase db = benchDatabase().db;
    int selects = 0;
    for (auto _ : state) {
        TTopicLevelBatch batch(db);
        for (int level = 1; level <= 200; ++level)
            batch.addLevel(level, 208, QStringLiteral("B_MAIN")); // B_MAIN, L_CONTENT_QUESTION, L_INTERVAL
        const int before = THttpIBase::topicLevelSelectCount();
        TTaskResult result;
        if (!batch.load(result, false)) {
            state.SkipWithError(qPrintable(result.fullText()));
            break;
        }
        // Overwritten on each pass, so the counter reports the count from the last load.
        selects = THttpIBase::topicLevelSelectCount() - before;
        TSqlQuery q;
        for (int level = 1; level <= 200; ++level) {
            if (!batch.tableQuery(result, q, level, QStringLiteral("L_INTERVAL")))
                state.SkipWithError(qPrintable(result.fullText()));
            // Column 2 is the third column as inserted, 13 + g; DoNotOptimize keeps the read from
            // being dropped.
            while (q.next())
                benchmark::DoNotOptimize(q.value(2));
        }
    }
    state.counters["selects_per_load"] = selects;
}
BENCHMARK(BM_LoadTwoHundredLevels)->Unit(benchmark::kMillisecond);

// One new password hash as the program stores it.
void BM_PasswordHash(benchmark::State &state)
{
    const TUserPassword::Local verifier;
    for (auto _ : state)
        benchmark::DoNotOptimize(verifier.encode(QStringLiteral("correct horse")));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond)->MinTime(2);

// The sign-in check of a name with a wrong password: the name known (arg 1) or unknown (arg 0).
void BM_SignInCheck(benchmark::State &state)
{
    QSqlDatabase db = benchDatabase().db;
    // The static initialiser runs once per process, so the KNOWN user is inserted only on the
    // first run and the second run reuses it. If the insert failed, every later run skips as well.
    static const bool added = [&db] {
        QSqlQuery q(db);
        q.prepare("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, PASS_WORD) VALUES (1000001, 'KNOWN', 1, :p)");
        q.bindValue(":p", TUserPassword::Local().encode(QStringLiteral("right")));
        return q.exec();
    }();
    if (!added) {
        state.SkipWithError("the user could not be added");
        return;
    }
    // Any non-zero argument picks the stored name; 0 picks a name that was never inserted.
    const QString name = state.range(0) ? QStringLiteral("KNOWN") : QStringLiteral("NOBODY");
    for (auto _ : state) {
        TTaskResult result;
        int user = 0, access = 0;
        QString first, last;
        // The password is wrong for both names, so both checks fail; what is compared is how long
        // the failure takes with a known name and with an unknown one.
        benchmark::DoNotOptimize(TDatabase::checkLogin(result, db, true, name, QStringLiteral("wrong"), user, access,
                                                       first, last));
    }
}
// Arg(1) is registered first, so the known-name case runs first and performs the insert.
BENCHMARK(BM_SignInCheck)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
