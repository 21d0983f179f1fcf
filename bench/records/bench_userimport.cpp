// Importing a CSV file of 5,000 students into the embedded database in one transaction.
//   build/<dir>/bench/bin/bench_records
// VELNOR_BENCH_STUDENTS sets another number of students (the build's smoke run uses a few).
#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/schoolclass.h"
#include "records/usercsv.h"

#include "support/benchmain.h"
#include "support/processusage.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


#include <memory>

namespace {

// Falls back to 5000 when VELNOR_BENCH_STUDENTS is unset, not a number, zero or negative; for
// example "0" gives 5000, and "20" gives 20.
const int studentCount = [] {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELNOR_BENCH_STUDENTS", &ok);
    return ok && count > 0 ? count : 5000;
}();

// Writes one row per student. CLASS runs from "Year 7" to "Year 12" (7 + i % 6), which matches the
// six classes inserted before each import. LAST_NAME is quoted around a comma, so the reader must
// honour quotes. For i = 3 the password is Pass23757word (3 × 7919 = 23757).
QString writeStudentFile(const QString &folder)
{
    const QString path = folder + "/students.csv";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("LOGIN_NAME,PASSWORD,CLASS,FIRST_NAME,LAST_NAME,EMAIL,VOICE,THEORANT,EXTERNAL_ID\n");
    for (int i = 0; i < studentCount; ++i) {
        file.write(QString("student%1,Pass%2word,Year %3,First%1,\"Last, %1\",s%1@school.example,%4,yes,EXT%1\n")
                       .arg(i)
                       .arg(i * 7919 % 100000)
                       .arg(7 + i % 6)
                       .arg(i % 2 ? "alto" : "soprano")
                       .toUtf8());
    }
    return path;
}

void BM_ImportStudents(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString csv = writeStudentFile(folder.path());
    TProgramSettings::instance()->pwsLength = 8;
    for (auto _ : state) {
        // Only reading, the header check and the import are timed. Making the database and its
        // classes is not.
        state.PauseTiming();
        auto fixture = std::make_unique<velnor::test::TestDatabase>();
        QSqlDatabase db = fixture->open();
        {
            QSqlQuery q(db);
            // Class numbers 1000007 to 1000012, named so that every CLASS value in the file finds
            // its class.
            for (int year = 7; year <= 12; ++year)
                q.exec(QString("insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (%1, 'Year %2')").arg(1000000 + year).arg(year));
        }
        TTaskResult result;
        TClassList classes;
        if (!classes.load(result, db, false))
            state.SkipWithError(qPrintable(result.fullText()));
        state.ResumeTiming();

        TUserImport import;
        import.classNames = classes.classNames(true);
        // The chain stops at the first failure. An empty string from checkHeader means the header
        // was accepted, and only then does importUsers run.
        bool ok = import.readFile(result, csv) && import.checkHeader().isEmpty() && import.importUsers(result, db);

        state.PauseTiming();
        // A run that inserts fewer than studentCount rows counts as a failure too, so skipped rows
        // cannot pass unnoticed. Timing is still paused when the loop breaks.
        if (!ok || import.inserted != studentCount) {
            state.SkipWithError(qPrintable(QStringLiteral("import failed: ") + result.fullText()));
            break;
        }
        // The connection handle goes before its fixture removes the connection.
        db = QSqlDatabase();
        // Each iteration gets a fresh database, so the same logins never meet the previous
        // iteration's students.
        fixture.reset();
        state.ResumeTiming();
    }
    // With the defaults this is 3 iterations × 5000 = 15000 students.
    state.SetItemsProcessed(state.iterations() * studentCount);
    state.counters["students_per_second"] =
        benchmark::Counter(double(studentCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time rather than this process's CPU time.
BENCHMARK(BM_ImportStudents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reading a user file of N MiB and splitting every line, as the preview does before it shows them
// (the file: 100 MB). Each size runs on its own (--benchmark_filter=BM_ReadUserFile/<size>$)
// so that the peak memory, printed as peak_rss_mb, is that size's.
void BM_ReadUserFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("users.csv");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("LOGIN_NAME,PASSWORD,CLASS,FIRST_NAME,LAST_NAME,EMAIL\n");
        // The loop writes rows until the file reaches this size, so the file ends slightly past
        // it. For example, 1 gives at least 1,048,576 bytes.
        const qint64 bytes = state.range(0) * 1024 * 1024;
        for (int i = 0; file.size() < bytes; ++i)
            file.write(QString("student%1,Pass%1word,Year 7,First%1,Last%1,s%1@school.example\n").arg(i).toUtf8());
    }
    QString outcome;
    for (auto _ : state) {
        TUserImport import;
        TTaskResult result;
        // An unreadable file leaves its message as the label.
        if (!import.readFile(result, path)) {
            outcome = result.message;
            continue;
        }
        outcome = import.checkHeader();
        int fields = 0;
        // Counting the fields keeps the split from being optimised away.
        for (const QString &line : qAsConst(import.lines))
            fields += splitCsvLine(line).size();
        benchmark::DoNotOptimize(fields);
        if (outcome.isEmpty())
            outcome = QStringLiteral("%1 lines").arg(import.lines.size());
    }
    // The label is either the header's error text or the line count, such as "12345 lines".
    state.SetLabel(outcome.toStdString());
    state.counters["peak_rss_mb"] = velnor::test::peakResidentMb();
}
BENCHMARK(BM_ReadUserFile)->Arg(1)->Arg(4)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
