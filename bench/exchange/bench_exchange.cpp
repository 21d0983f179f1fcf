// How the exchange reader and import grow with the input: one element of many attributes, many
// comments, many rows; then the import of a syllabus with many levels, and of one level row repeated
// many times. Each size runs on its own (--benchmark_filter=<name>/<size>$) so that the process's
// peak memory, printed as peak_rss_mb (and by /usr/bin/time -v), is that size's.
//   build/<dir>/bench/bin/bench_exchange
#include "exchange/exchangedocument.h"
#include "exchange/xmlimport.h"

#include "support/benchmain.h"
#include "support/processusage.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


#include <memory>

namespace {

QByteArray syllabusDocument(const QByteArray &levels, const QByteArray &rows)
{
    return "<VelnorSyllabus DBVersion=\"114\">\n"
           " <G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000900\" INSTRUMENT_NUMBER=\"3\"/>\n"
           " <G_SYLLABUS SYLLABUS_NUM=\"1000900\" SYLLABUS_NAME=\"Bench\" DRILL_OPTIONS_NUM=\"1000900\">\n"
           + levels + rows + " </G_SYLLABUS>\n</VelnorSyllabus>\n";
}

QByteArray level(int number)
{
    return "  <G_LEVEL LEVEL_DEF_NUM=\"" + QByteArray::number(1000000 + number) + "\" SYLLABUS_NUM=\"1000900\" TOPIC_NUM=\"112\" "
           "LEVEL_SEQ_NUM=\"" + QByteArray::number(number) + "\" LEVEL_NAME=\"Level " + QByteArray::number(number) + "\"/>\n";
}

void readDocument(benchmark::State &state, const QByteArray &bytes)
{
    QString error;
    for (auto _ : state) {
        exchange::TExchangeNode root;
        error = exchange::readExchangeBytes(bytes, exchange::TReadLimits(), root);
        benchmark::DoNotOptimize(root.children.size());
    }
    state.SetLabel(error.isEmpty() ? "read" : ("refused: " + error.left(60)).toStdString());
    state.counters["bytes"] = double(bytes.size());
    state.counters["peak_rss_mb"] = velnor::test::peakResidentMb();
}

// One element of N attributes (the file: 200,000 in 2 MB).
void BM_ReadAttributes(benchmark::State &state)
{
    QByteArray text("<VelnorSyllabus DBVersion=\"114\">\n <G_SYLLABUS");
    for (int i = 0; i < state.range(0); ++i)
        text += " A" + QByteArray::number(i) + "='1'";
    readDocument(state, text + "/>\n</VelnorSyllabus>\n");
}
BENCHMARK(BM_ReadAttributes)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// N comments inside the root.
void BM_ReadComments(benchmark::State &state)
{
    QByteArray text("<VelnorSyllabus DBVersion=\"114\">\n");
    for (int i = 0; i < state.range(0); ++i)
        text += "<!--c-->";
    readDocument(state, text + "</VelnorSyllabus>\n");
}
BENCHMARK(BM_ReadComments)->Arg(1000)->Arg(100000)->Arg(400000)->Arg(1600000)->Arg(6400000)->Unit(benchmark::kMillisecond)->Iterations(1);

// N rows of five attributes.
void BM_ReadRows(benchmark::State &state)
{
    QByteArray rows;
    for (int i = 0; i < state.range(0); ++i)
        rows += "  <L_SCALE LEVEL_DEF_NUM=\"1000001\" SCALE_NUM=\"" + QByteArray::number(i) + "\" A=\"1\" B=\"2\" C=\"3\"/>\n";
    readDocument(state, syllabusDocument(level(1), rows));
}
BENCHMARK(BM_ReadRows)->Arg(1000)->Arg(20000)->Arg(80000)->Arg(320000)->Unit(benchmark::kMillisecond)->Iterations(1);

void importDocument(benchmark::State &state, const QByteArray &bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("bench.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    QString message;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<velnor::test::TestDatabase>();
        QSqlDatabase db = fixture->open();
        state.ResumeTiming();
        {
            TXmlImport importer(db, nullptr);
            message = importer.ImportFile(path, QStringLiteral("VelnorSyllabus"));
        }
        state.PauseTiming();
        db = QSqlDatabase();
        fixture.reset();
        state.ResumeTiming();
    }
    state.SetLabel(message.isEmpty() ? "imported" : ("refused: " + message.simplified().right(70)).toStdString());
    state.counters["bytes"] = double(bytes.size());
    state.counters["peak_rss_mb"] = velnor::test::peakResidentMb();
}

// A syllabus of N levels: N rows written.
void BM_ImportLevels(benchmark::State &state)
{
    QByteArray levels;
    for (int i = 1; i <= state.range(0); ++i)
        levels += level(i);
    importDocument(state, syllabusDocument(levels, QByteArray()));
}
BENCHMARK(BM_ImportLevels)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One level row repeated N times (the file: 200,000 in 22 MB): imported once.
void BM_ImportRepeatedRows(benchmark::State &state)
{
    QByteArray rows;
    for (int i = 0; i < state.range(0); ++i)
        rows += "  <L_SCALE LEVEL_DEF_NUM=\"1000001\" SCALE_NUM=\"5\"/>\n";
    importDocument(state, syllabusDocument(level(1), rows));
}
BENCHMARK(BM_ImportRepeatedRows)->Arg(1000)->Arg(10000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
