// Encoding a 10,000-row, 8-column result set to the tunnel's XML and decoding it back: the document
// forms (the local level batch) and the streaming forms (the driver's select path).
#include "core/taskresult.h"
#include "httpibase/encoding.h"
#include "httpibase/result.h"
#include "httpibase/xmlinputsource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int benchRows = 10000;

class BenchSource : public THttpIBase::Result
{
public:
    BenchSource() : Result(nullptr) {}
};

const QList<QSqlRecord> &benchRowsData(QSqlRecord &fields)
{
    static QSqlRecord tmpl;
    static QList<QSqlRecord> rows;
    if (rows.isEmpty()) {
        const struct { const char *name; QVariant::Type type; int prec; } cols[] = {
            {"LEVEL_DEF_NUM", QVariant::Int, 0},  {"BIG", QVariant::LongLong, 0},
            {"PRICE", QVariant::Double, 2},       {"AMOUNT", QVariant::Double, 0},
            {"NAME", QVariant::String, 0},        {"BORN", QVariant::Date, 0},
            {"STAMP", QVariant::DateTime, 0},     {"DATA", QVariant::ByteArray, 0},
        };
        for (const auto &c : cols) {
            QSqlField f(c.name, c.type);
            f.setPrecision(c.prec);
            f.setLength(8);
            tmpl.append(f);
        }
        for (int i = 0; i < benchRows; ++i) {
            QSqlRecord r = tmpl;
            r.setValue(0, 1000000 + i % 200);
            r.setValue(1, (qlonglong(1) << 40) + i);
            r.setValue(2, i * 0.25);
            r.setValue(3, i / 3.0);
            r.setValue(4, QStringLiteral("Row %1 name & <text>").arg(i));
            r.setValue(5, QDate(2000, 1, 1).addDays(i));
            r.setValue(6, QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(qint64(i) * 1234567));
            if (i % 5 == 0)
                r.setNull(7);
            else
                r.setValue(7, QByteArray::number(i).repeated(3));
            rows.append(r);
        }
    }
    fields = tmpl;
    return rows;
}

QSqlQuery benchQuery()
{
    QSqlRecord fields;
    const QList<QSqlRecord> &rows = benchRowsData(fields);
    auto *source = new BenchSource;
    source->setFieldTemplate(fields);
    for (const QSqlRecord &r : rows)
        source->appendRow(r);
    source->markActiveQuery();
    return QSqlQuery(source);
}

// The document form (the local level batch writes its reply this way), serialised.
QByteArray benchEncodeDom(bool *ok)
{
    QSqlQuery query = benchQuery();
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement("sqlResponse");
    root.setAttribute("version", "1023");
    doc.appendChild(root);
    TTaskResult result;
    *ok = THttpIBase::writeResultSet(result, query, root);
    return doc.toByteArray(1);
}

// The streaming form, straight to the bytes of a reply.
QByteArray benchEncodeStream(bool *ok)
{
    QSqlQuery query = benchQuery();
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    TTaskResult result;
    *ok = THttpIBase::writeResultSet(result, query, writer, "sqlResponse");
    writer.writeEndDocument();
    return bytes;
}

void benchRate(benchmark::State &state)
{
    state.counters["rows/s"] = benchmark::Counter(benchRows, benchmark::Counter::kIsIterationInvariantRate);
}

// Times one encoder from rows to bytes; the first call, outside the timing, builds the source rows.
void benchEncodeBytes(benchmark::State &state, QByteArray (*encode)(bool *ok))
{
    bool ok = false;
    encode(&ok);
    for (auto _ : state) {
        QByteArray bytes = encode(&ok);
        if (!ok)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(bytes);
    }
    benchRate(state);
}

void BM_EncodeDocument(benchmark::State &state)
{
    benchEncodeBytes(state, benchEncodeDom);
}
BENCHMARK(BM_EncodeDocument)->Unit(benchmark::kMillisecond);

// The local level batch's path: rows written into a document that stays in memory.
void BM_EncodeIntoDocument(benchmark::State &state)
{
    bool ok = false;
    benchEncodeDom(&ok);
    for (auto _ : state) {
        QSqlQuery query = benchQuery();
        QDomDocument doc;
        QDomElement root = doc.createElement("L_TABLE");
        doc.appendChild(root);
        TTaskResult result;
        if (!THttpIBase::writeResultSet(result, query, root))
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(doc);
    }
    benchRate(state);
}
BENCHMARK(BM_EncodeIntoDocument)->Unit(benchmark::kMillisecond);

void BM_EncodeStream(benchmark::State &state)
{
    benchEncodeBytes(state, benchEncodeStream);
}
BENCHMARK(BM_EncodeStream)->Unit(benchmark::kMillisecond);

// The select path of the driver: the document element only, then the rows streamed into the result.
void BM_DecodeStream(benchmark::State &state)
{
    bool ok = false;
    const QByteArray bytes = benchEncodeDom(&ok);
    state.counters["bytes"] = bytes.size();
    for (auto _ : state) {
        QDomDocument root;
        QString error;
        int line = 0;
        THttpIBase::parseReply(bytes, root, nullptr, &error, &line, true);
        QXmlStreamReader reader(bytes);
        reader.readNextStartElement();
        BenchSource result;
        TTaskResult taskResult;
        if (!THttpIBase::readResultSet(taskResult, &result, reader, -1, QVariant(), QEventLoop::AllEvents)
            || result.rowCount() != benchRows) {
            state.SkipWithError(qPrintable("decode failed: " + taskResult.message));
            break;
        }
    }
    benchRate(state);
}
BENCHMARK(BM_DecodeStream)->Unit(benchmark::kMillisecond);

// The local level batch's read: the rows of a document already in memory.
void BM_DecodeFromDocument(benchmark::State &state)
{
    bool ok = false;
    const QByteArray bytes = benchEncodeDom(&ok);
    QDomDocument doc;
    QString error;
    int line = 0;
    THttpIBase::parseReply(bytes, doc, nullptr, &error, &line);
    for (auto _ : state) {
        BenchSource result;
        TTaskResult taskResult;
        if (!THttpIBase::readResultSet(taskResult, &result, doc.documentElement()) || result.rowCount() != benchRows) {
            state.SkipWithError(qPrintable("decode failed: " + taskResult.message));
            break;
        }
    }
    benchRate(state);
}
BENCHMARK(BM_DecodeFromDocument)->Unit(benchmark::kMillisecond);

// The document path (a level batch reply): parse into a document, then read the result set from it.
void BM_DecodeDocument(benchmark::State &state)
{
    bool ok = false;
    const QByteArray bytes = benchEncodeDom(&ok);
    for (auto _ : state) {
        QDomDocument doc;
        QString error;
        int line = 0;
        if (!THttpIBase::parseReply(bytes, doc, nullptr, &error, &line)) {
            state.SkipWithError("parse failed");
            break;
        }
        BenchSource result;
        TTaskResult taskResult;
        if (!THttpIBase::readResultSet(taskResult, &result, doc.documentElement()) || result.rowCount() != benchRows) {
            state.SkipWithError(qPrintable("decode failed: " + taskResult.message));
            break;
        }
    }
    benchRate(state);
}
BENCHMARK(BM_DecodeDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Every local date-time built from its fields asks the C library for the time zone; with TZ unset
    // glibc checks /etc/localtime again each time (a file-system call per value). Set here as the
    // program's main() should; VELNOR_BENCH_KEEP_TZ=1 measures without it.
    if (qEnvironmentVariableIsEmpty("TZ") && qEnvironmentVariableIsEmpty("VELNOR_BENCH_KEEP_TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
