// The facade's own operations: what an application registers with it (source settings, renderers,
// models, table views, string lists, data source factory, barcode folder) and keeps across runs,
// the "{GET}" parameters it asks for before a run, and the two kinds of batch.
#include "reportkit/report.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reportgraphitem.h"
#include "reportkit/reportsource.h"
#include "support/testmain.h"
#include "recordingoutput.h"
#include "reportfixture.h"
#include "tabledatasource.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace ReportFixture;

namespace {

class NoPaintRenderer : public RKReportAbstractItemRendering
{
public:
    void paintItem(QPainter *, RKReportOutput *, const QRectF &, const QString &) override {}
};

class NamedFactory : public RKReportDataSourceFactory
{
public:
    RKReportDataSource *createCustomDataSource(const QString &id) override
    {
        asked << id;
        auto *source = new TableDataSource(id, {"CLASS", "NAME", "SCORE"}, numberedRows(2));
        source->setDataSourceType(RKReportDataSource::CustomSource);
        return source;
    }
    QStringList asked;
};

// Answers every input dialog shown while it lives: records its title, label and the value it offered,
// then enters what `answer` gives for it (an invalid value cancels the dialog).
class InputScript
{
public:
    explicit InputScript(std::function<QVariant(QInputDialog *)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            QVariant offered;
            switch (dialog->inputMode()) {
            case QInputDialog::IntInput: offered = dialog->intValue(); break;
            case QInputDialog::DoubleInput: offered = dialog->doubleValue(); break;
            default: offered = dialog->textValue(); break;
            }
            asked << QString("%1|%2|%3").arg(dialog->windowTitle(), dialog->labelText(), offered.toString());
            const QVariant value = m_answer(dialog);
            if (!value.isValid()) {
                dialog->reject();
                return;
            }
            if (dialog->inputMode() == QInputDialog::IntInput)
                dialog->setIntValue(value.toInt());
            else if (dialog->inputMode() == QInputDialog::DoubleInput)
                dialog->setDoubleValue(value.toDouble());
            else
                dialog->setTextValue(value.toString());
            dialog->accept();
        });
        m_timer.start(5);
    }
    // The parameter name of the n-th question ("name:" is its label).
    QString name(int n) const { return asked.value(n).section('|', 1, 1).chopped(1); }
    QStringList asked;

private:
    std::function<QVariant(QInputDialog *)> m_answer;
    QTimer m_timer;
};

const QString kNameRows = "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                          field("name", "NAME") + "</items></detail></details>";

} // namespace

class ReportFacadeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReport> report;
    std::unique_ptr<RecordingOutput> out;
    std::unique_ptr<QTemporaryDir> dir;

    TableDataSource *addRows(RKReport &to, const QList<QVariantList> &rows)
    {
        auto *source = new TableDataSource("ds", {"CLASS", "NAME", "SCORE"}, rows, &to);
        source->setDataSourceType(RKReportDataSource::CustomSource);
        to.addCustomDataSource(source);
        return source;
    }
    bool run()
    {
        report->setOutput(out.get(), false);
        return report->runReport() && !report->hasError();
    }

private slots:
    void init()
    {
        report = std::make_unique<RKReport>();
        out = std::make_unique<RecordingOutput>();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        report.reset();
        out.reset();
        dir.reset();
    }

    // Registrations reach the definition, in either argument order, and outlive a run, which empties
    // the definition's own content.
    void registrationsOutliveRuns()
    {
        NoPaintRenderer renderer;
        renderer.setId(7);
        QStandardItemModel model, otherModel;
        QTableView view, otherView;
        NamedFactory factory;
        report->addItemRenderer(&renderer);
        report->addItemModel("m1", &model);
        report->addItemModel(&otherModel, "m2");
        report->addTableView("v1", &view);
        report->addTableView(&otherView, "v2");
        report->addStringList("s1", {"a"});
        report->addStringList(QStringList{"b", "c"}, "s2");
        report->setDataSourceFactory(&factory);
        report->setZintPath("/opt/zint/bin");
        addRows(*report, numberedRows(2));
        report->setReportDef(definition(kNameRows));
        QVERIFY2(run(), qPrintable(report->lastErrorMsg()));

        const RKReportDef *def = report->reportDef();
        QCOMPARE(def->itemRenderers().value("7"), &renderer);
        QCOMPARE(def->itemModels().value("m1"), &model);
        QCOMPARE(def->itemModels().value("m2"), &otherModel);
        QCOMPARE(def->tableViews().value("v1"), &view);
        QCOMPARE(def->tableViews().value("v2"), &otherView);
        QCOMPARE(def->stringLists().value("s1"), QStringList{"a"});
        QCOMPARE(def->stringLists().value("s2"), QStringList({"b", "c"}));
        QCOMPARE(def->dataSourceFactory(), &factory);
        QCOMPARE(report->zintPath(), QString("/opt/zint/bin"));
        QCOMPARE(def->zintPath(), QString("/opt/zint/bin"));

        // The factory makes the definition's custom sources that the application did not add.
        report->reset(false, false, false, false, false, false);
        report->setDataSourceFactory(&factory);
        report->setReportDef(definition(kNameRows).replace(
            "<datasources/>", "<datasources><datasource id=\"ds\" type=\"custom\" openRole=\"begin\"/></datasources>"));
        out->records.clear();
        QVERIFY2(run(), qPrintable(report->lastErrorMsg()));
        QCOMPARE(factory.asked, QStringList{"ds"});
        QCOMPARE(out->records, QStringList({"1:name:n1@10", "1:name:n2@15"}));
    }

    // The facade's source takes the other source's settings, not its substitutions, and the other
    // stays the caller's.
    void sourceSettingsAreCopied()
    {
        const QString file = dir->filePath("r.xml");
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(definition(kNameRows).toUtf8());
        written.close();
        auto other = std::make_unique<RKReportSource>();
        other->setSourceType(RKReportSource::FileSource);
        other->setFileName(file);
        other->setTable("T");
        other->addParameter("who", "other");
        report->setReportDef("<not a definition/>");
        report->setReportSource(other.get());
        QVERIFY(report->reportSource() != other.get());
        QCOMPARE(report->reportSource()->sourceType(), int(RKReportSource::FileSource));
        QCOMPARE(report->reportFile(), file);
        QCOMPARE(report->reportSource()->table(), QString("T"));
        QVERIFY(report->reportSource()->parameters().isEmpty());
        other.reset();
        addRows(*report, numberedRows(1));
        QVERIFY2(run(), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->records, QStringList{"1:name:n1@10"});
    }

    // Every parameter whose value is exactly "{GET}" is asked for, with its "_DEFAULT" value offered as
    // a whole number, a real number or a text; the answers are the run's values.
    void getParametersAreAsked()
    {
        addRows(*report, numberedRows(1));
        report->addParameter("count", "{GET}");
        report->addParameter("count_DEFAULT", 5);
        report->addParameter("ratio", "{GET}");
        report->addParameter("ratio_DEFAULT", 1.5);
        report->addParameter("who", "{GET}");
        report->addParameter("who_DEFAULT", "Ann");
        report->addParameter("quiet", "{get}");
        report->setReportDef(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                                        field("all", "$P{count}/$P{ratio}/$P{who}/$P{quiet}", "tpl") +
                                        "</items></detail></details>"));
        InputScript script([](QInputDialog *dialog) -> QVariant {
            switch (dialog->inputMode()) {
            case QInputDialog::IntInput: return 42;
            case QInputDialog::DoubleInput: return 2.5;
            default: return QString("Bea");
            }
        });
        QSignalSpy starts(report.get(), &RKReport::reportStarts);
        QVERIFY2(run(), qPrintable(report->lastErrorMsg()));
        QCOMPARE(starts.count(), 1);
        QStringList offered = script.asked;
        offered.sort();
        QCOMPARE(offered, QStringList({"Get parameter|count:|5", "Get parameter|ratio:|1.5", "Get parameter|who:|Ann"}));
        const RKReportDef *def = report->reportDef();
        QCOMPARE(def->parameter("count"), QVariant(42));
        QCOMPARE(def->parameter("ratio"), QVariant(2.5));
        QCOMPARE(def->parameter("who"), QVariant(QString("Bea")));
        QCOMPARE(def->parameter("quiet").toString(), QString("{get}"));
        QCOMPARE(out->records, QStringList{"1:all:42/2.5/Bea/{get}@10"});
    }

    // Cancelling the second question leaves the first answered and the run not started.
    void cancelledParameterStopsTheRun()
    {
        addRows(*report, numberedRows(1));
        report->addParameter("a", "{GET}");
        report->addParameter("b", "{GET}");
        report->setReportDef(definition(kNameRows));
        int questions = 0;
        InputScript script([&questions](QInputDialog *) { return ++questions == 1 ? QVariant("first") : QVariant(); });
        QSignalSpy starts(report.get(), &RKReport::reportStarts);
        QSignalSpy ends(report.get(), &RKReport::reportEnds);
        QVERIFY(!run());
        QCOMPARE(script.asked.size(), 2);
        QCOMPARE(report->reportDef()->parameter(script.name(0)).toString(), QString("first"));
        QCOMPARE(report->reportDef()->parameter(script.name(1)).toString(), QString("{GET}"));
        QCOMPARE(report->lastErrorMsg(), QString("Parameter %1 input is cancelled by the user.").arg(script.name(1)));
        QCOMPARE(starts.count(), 0);
        QCOMPARE(ends.count(), 0);
        QVERIFY(out->records.isEmpty());
    }

    // A batch of definitions: names ending in ".xml" or ".rkr" are files, anything else XML text; each
    // entry's parameters add to the earlier ones; the output learns each report's place in the batch.
    void definitionBatch()
    {
        const QString file = dir->filePath("a.xml");
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(definition("<reportheader id=\"RH\" height=\"5\">" + field("t", "$P{title} $P{who}", "tpl") +
                                 "</reportheader>" + kNameRows)
                          .toUtf8());
        written.close();
        addRows(*report, numberedRows(1));
        const QString second = definition("<reportheader id=\"RH\" height=\"5\">" +
                                          field("t", "second $P{title} $P{who}", "tpl") + "</reportheader>" + kNameRows);
        report->addBatchReport(file, {{"title", "One"}, {"who", "Ann"}});
        report->addBatchReport(second, {{"title", "Two"}});
        QVERIFY(report->isBatchMode());
        QVERIFY2(run(), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->records, QStringList({"1:t:One Ann@10", "1:name:n1@15", "1:t:second Two Ann@10", "1:name:n1@15"}));
        QCOMPARE(out->begins, QStringList({"1 batch first", "2 batch last"}));

        // A file name ending in ".RKR" is not a file name: it is read as XML text, and is no definition.
        const QString upper = dir->filePath("b.RKR");
        QVERIFY(QFile::copy(file, upper));
        report->clearBatch();
        QVERIFY(!report->isBatchMode());
        report->setBatch({file, upper});
        out->records.clear();
        QVERIFY(!run());
        QCOMPARE(out->records.filter(":t:").size(), 1);
        QVERIFY(report->hasError());
        QVERIFY(!report->lastErrorMsg().isEmpty());
    }

    // A batch of facades: each lends its data sources and parameters to this facade's definition in
    // turn.
    void reportBatch()
    {
        RKReport first, second;
        addRows(first, numberedRows(2));
        first.addParameter("who", "first");
        addRows(second, {{"c", "z1", 1}});
        second.addParameter("who", "second");
        report->setReportDef(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                                        field("row", "$P{who} $D{ds.NAME}", "tpl") + "</items></detail></details>"));
        report->addReport(&first);
        report->addReport(&second);
        QVERIFY(report->isBatchMode());
        QVERIFY2(run(), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->records, QStringList({"1:row:first n1@10", "1:row:first n2@15", "1:row:second z1@10"}));
        QCOMPARE(out->begins, QStringList({"1 batch first", "2 batch last"}));
        // The lent sources stay their facades'.
        QVERIFY(first.dataSource("ds"));
        QVERIFY(second.dataSource("ds"));
        report->clearBatch();
        report.reset();
        QVERIFY(first.dataSource("ds") && second.dataSource("ds"));
    }
};
VELNOR_TEST_CLASS(ReportFacadeTest);

#include "tst_reportfacade.moc"
