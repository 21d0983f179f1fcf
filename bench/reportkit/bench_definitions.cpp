// Reading and running a report definition as its item count grows up to the item limit: one
// detail section of n labels and fields over a few rows. Counters: items, and the resident memory the step added in MB.
#include "reportkit/report.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/recordingoutput.h"
#include "reportkit/tabledatasource.h"
#include "support/processusage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

QString definitionWithItems(int count)
{
    QString items;
    items.reserve(count * 160);
    for (int i = 0; i < count; ++i) {
        const double y = (i % 20) * 2.5;
        if (i % 2)
            items += QString("<field id=\"f%1\" posX=\"%2\" posY=\"%3\" width=\"20\" height=\"2\" type=\"txt\" "
                             "ftype=\"ds\">NAME</field>")
                         .arg(i)
                         .arg((i / 20) % 8 * 22)
                         .arg(y);
        else
            items += QString("<label id=\"l%1\" posX=\"%2\" posY=\"%3\" width=\"20\" height=\"2\">Item %1</label>")
                         .arg(i)
                         .arg((i / 20) % 8 * 22)
                         .arg(y);
    }
    return QString("<RKReport version=\"2.19.0\" name=\"r\" type=\"report\"><options><pagesize width=\"210\" "
                   "height=\"297\">A4</pagesize><fontname>Liberation Sans</fontname><fontsize>8</fontsize></options>"
                   "<datasources/><details><detail id=\"D\" height=\"60\" datasource=\"ds\"><items>%1</items>"
                   "</detail></details></RKReport>")
        .arg(items);
}

// residentKb reports kilobytes, which this converts to bytes.
qint64 residentBytes()
{
    return qint64(velnor::test::residentKb(QCoreApplication::applicationPid())) * 1024;
}

// The result can be negative if the step gave memory back.
double addedMegabytes(qint64 before)
{
    return double(residentBytes() - before) / (1024 * 1024);
}

// Past the item limit a definition is refused as soon as the reader gets there.
void BM_DefinitionRead(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool refused = count > RKReportXMLReader::kMaxItems;
    const QString xml = definitionWithItems(count);
    double added = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        RKReportDef def;
        RKReportXMLDefReader reader(&def);
        // read is compared with the expected outcome, so a match means the wrong one happened: a
        // definition past kMaxItems that read, or one within it that failed.
        if (reader.read(nullptr, xml) == refused) {
            state.SkipWithError(refused ? "read past the item limit" : qPrintable(reader.errorString()));
            break;
        }
        // Measured while def and reader are still in scope, so their memory is counted.
        added = addedMegabytes(before);
    }
    state.counters["items"] = count;
    state.counters["added_MB"] = added;
}
BENCHMARK(BM_DefinitionRead)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DefinitionRun(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString xml = definitionWithItems(count);
    double added = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        RecordingOutput out;
        RKReport report;
        // Three rows for the NAME column. The name ds matches the detail's datasource attribute in
        // the definition.
        auto *rows = new TableDataSource("ds", {"NAME"}, {{"Ann"}, {"Bob"}, {"Cy"}});
        rows->setDataSourceType(RKReportDataSource::CustomSource);
        report.addCustomDataSource(rows);
        report.setReportDef(xml);
        report.setOutput(&out, false);
        // A run counts as failed when runReport returns false or the report records an error.
        if (!report.runReport() || report.hasError()) {
            state.SkipWithError("the report failed");
            break;
        }
        added = addedMegabytes(before);
    }
    state.counters["items"] = count;
    state.counters["added_MB"] = added;
}
// Only read is measured at 200000 items.
BENCHMARK(BM_DefinitionRun)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
