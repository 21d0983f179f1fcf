// The largest results report (practice results in detail) over 100,000 stored practice rows, used
// as a teacher uses it: one report run into the preview output that the preview window shows, the
// same run again (what the preview window's PDF does), then its CSV export, each timed on its own
// against the goal of under 10 s. Every step must succeed, the repeat and the export too.
//   build/<dir>/bench/bin/bench_reports
// VELNOR_BENCH_REPORT_ROWS sets another number of rows (the build's smoke run uses a few hundred).
// VELNOR_BENCH_REPORT_KEEP names a folder that keeps the outputs (the PDF, the CSV and the preview
// pages' sizes), so that two builds can be compared output for output.
#include "core/taskresult.h"
#include "reportkit/reportpreviewoutput.h"
#include "reports/reportevaluatorvn.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/reporttypes.h"

#include "support/benchmain.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int wantedRows = [] {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELNOR_BENCH_REPORT_ROWS", &ok);
    return ok && count > 0 ? count : 100000;
}();

constexpr int levelsPerStudent = 50;

// Students of one class, each practising 50 levels of the supplied syllabus on one day: one G_STATS
// row, and one row of the report, per student and level; at least `rows` rows in all.
bool writePractice(const QSqlDatabase &db, int rows, QString *error)
{
    const int students = (rows + levelsPerStudent - 1) / levelsPerStudent;
    return velnor::test::run(db, "INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (1000005, 'Year 7', 15)",
                             error)
           && velnor::test::run(
               db,
               QString("EXECUTE BLOCK AS "
                       "DECLARE U INTEGER = 0; DECLARE L INTEGER; "
                       "BEGIN "
                       "  WHILE (U < %1) DO BEGIN "
                       "    INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME) "
                       "      VALUES (2000000 + :U, 'student' || :U, 1000005, 'Student', 'Number ' || :U); "
                       "    FOR SELECT FIRST %2 LEVEL_DEF_NUM FROM G_LEVEL WHERE SYLLABUS_NUM = 15 "
                       "        ORDER BY LEVEL_DEF_NUM INTO :L DO "
                       "      INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                       "          COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, TIME_SPENT_MSECS) "
                       "        VALUES (:L, 2000000 + :U, DATE '2024-03-01', 10 + MOD(:U, 7), 5 + MOD(:L, 5), 12, "
                       "          6 + MOD(:U, 4), 4, 60000 * (1 + MOD(:U, 30))); "
                       "    U = U + 1; "
                       "  END "
                       "END")
                   .arg(students)
                   .arg(levelsPerStudent),
               error);
}

// The session's database with the practice rows, the report's parameters and the one report run
// that all three steps use, as the preview window holds it.
struct World
{
    velnor::test::SessionDatabase db;
    TReportParams params;
    std::unique_ptr<TReportRun> run;
    QTemporaryDir folder;
    int rows = 0;
    bool ok = false;
    QString error;

    World()
    {
        TTaskResult result;
        if (!db.ok() || !TReportTypeList::instance().load(result, db.main())) {
            error = db.ok() ? result.fullText() : db.error();
            return;
        }
        if (!writePractice(db.main(), wantedRows, &error))
            return;
        params.reportType = TReportParams::rtPracticeDetailed;
        params.country = QStringLiteral("US");
        params.classNum = 1000005;
        if (!params.buildReportSql(result)) {
            error = result.fullText();
            return;
        }
        rows = velnor::test::count(db.main(), "SELECT COUNT(*) FROM (" + params.sql + ")");
        if (rows < wantedRows) {
            error = QString("the report has %1 rows, %2 were written").arg(rows).arg(wantedRows);
            return;
        }
        run = std::make_unique<TReportRun>(&params);
        ok = true;
    }
};

std::unique_ptr<World> theWorld;

// Copies an output into the folder VELNOR_BENCH_REPORT_KEEP names, when it names one.
void keep(const QString &file, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELNOR_BENCH_REPORT_KEEP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile::remove(folder + '/' + name);
    QFile::copy(file, folder + '/' + name);
}

World &world()
{
    if (!theWorld)
        theWorld = std::make_unique<World>();
    return *theWorld;
}

bool ready(benchmark::State &state)
{
    if (world().ok)
        return true;
    state.SkipWithError(qPrintable(world().error));
    return false;
}

// The report run into a preview output, as the reports page runs it before the preview window opens.
void BM_PracticeDetailedToPreview(benchmark::State &state)
{
    if (!ready(state))
        return;
    World &w = world();
    int pages = 0;
    for (auto _ : state) {
        RKReportPreviewOutput out;
        out.setAutoDelete(false);
        w.run->setReportDef(w.params.definitionXml);
        w.run->setOutput(&out, false);
        const bool done = w.run->runReport() && !w.run->hasError();
        w.run->setOutput(nullptr, false);
        if (!done) {
            state.SkipWithError(qPrintable(w.run->lastErrorMsg()));
            break;
        }
        pages = out.pages().size();
        const QString folder = qEnvironmentVariable("VELNOR_BENCH_REPORT_KEEP");
        if (!folder.isEmpty()) {
            // One line per page: the size of its recorded drawing (the footer's time of day varies).
            QDir().mkpath(folder);
            QFile sizes(folder + "/preview-pages.txt");
            if (sizes.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                for (const QByteArray &page : out.pages())
                    sizes.write(QByteArray::number(page.size()) + '\n');
            // The first, second and last pages as the preview window draws them.
            const QList<int> shown{0, 1, out.pages().size() - 1};
            for (int index : shown) {
                if (index < 0 || index >= out.pages().size())
                    continue;
                QPicture picture;
                picture.setData(out.pages().at(index).constData(), uint(out.pages().at(index).size()));
                QImage image(QSize(1240, 1754), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.drawPicture(0, 0, picture);
                painter.end();
                image.save(QString("%1/preview-page-%2.png").arg(folder).arg(index + 1));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * w.rows);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PracticeDetailedToPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same run again, into a PDF file, as the preview window's PDF button runs it.
void BM_PracticeDetailedRepeatToPdf(benchmark::State &state)
{
    if (!ready(state))
        return;
    World &w = world();
    const QString pdf = w.folder.filePath("report.pdf");
    for (auto _ : state) {
        w.run->runReportToPDF(pdf);
        if (w.run->hasError() || !w.run->succeeded()) {
            state.SkipWithError(qPrintable(w.run->lastErrorMsg()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * w.rows);
    state.counters["bytes"] = double(QFile(pdf).size());
    keep(pdf, "report.pdf");
}
BENCHMARK(BM_PracticeDetailedRepeatToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The run's CSV export, as the preview window's CSV button makes it.
void BM_PracticeDetailedToCsv(benchmark::State &state)
{
    if (!ready(state))
        return;
    World &w = world();
    const QString csv = w.folder.filePath("report.csv");
    for (auto _ : state) {
        const QString error = w.run->exportCsv(csv);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * w.rows);
    state.counters["bytes"] = double(QFile(csv).size());
    keep(csv, "report.csv");
}
BENCHMARK(BM_PracticeDetailedToCsv)->Unit(benchmark::kMillisecond)->Iterations(1);

// The script column of the supplied test reports ("velnor.formatTime" of a row's seconds) for 10,000
// rows on the program's evaluator, as a run evaluates it: one script per row. Items: rows.
void BM_FormatTimeColumn(benchmark::State &state)
{
    RKReportEvaluatorVN evaluator;
    for (auto _ : state)
        for (int row = 0; row < 10000; ++row) {
            QString text;
            if (!evaluator.evaluateScript(QString("velnor.formatTime(%1)").arg(row % 4000), text)) {
                state.SkipWithError(qPrintable(text));
                return;
            }
        }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FormatTimeColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's evaluator made and its first script run, as every report run with a script does.
void BM_EvaluatorFirstScript(benchmark::State &state)
{
    for (auto _ : state) {
        RKReportEvaluatorVN evaluator;
        QString text;
        if (!evaluator.evaluateScript("velnor.formatTime(68)", text) || text != "1:08") {
            state.SkipWithError(qPrintable(text));
            return;
        }
    }
}
BENCHMARK(BM_EvaluatorFirstScript)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks<QApplication>(argc, argv, [] { theWorld.reset(); });
}
