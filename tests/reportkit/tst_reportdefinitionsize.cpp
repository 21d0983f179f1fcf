// How large a definition may be: items beyond the limit are refused while reading, with a message
// naming the limit; what the program supplies, and a year of a class's results in its largest
// report, stay well inside it and run in seconds.
#include "reportkit/report.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportxmlreader.h"
#include "recordingoutput.h"
#include "support/testmain.h"
#include "tabledatasource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// n items, split between the page header and the detail section.
QString definitionWithItems(int headerItems, int detailItems)
{
    // Builds count labels with ids prefix+i and text i. Their x positions run 0, 10, … 180 and
    // then repeat, from i % 19 × 10.
    const auto items = [](const QString &prefix, int count) {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QString("<label id=\"%1%2\" posX=\"%3\" posY=\"0\" width=\"10\" height=\"4\">%2</label>")
                       .arg(prefix)
                       .arg(i)
                       .arg(i % 19 * 10);
        return out;
    };
    // Header labels go into the page header, and detail labels into detail D, which is bound to
    // source "ds". The empty datasources element means the rows must come from a custom source.
    return QString("<RKReport version=\"2.19.0\" name=\"r\" type=\"report\"><datasources/>"
                   "<pageheader id=\"PH\" height=\"5\">%1</pageheader><details><detail id=\"D\" height=\"5\" "
                   "datasource=\"ds\"><items>%2</items></detail></details></RKReport>")
        .arg(items("h", headerItems), items("d", detailItems));
}

QString limitMessage()
{
    // The exact refusal text, built from the same kMaxItems constant the reader uses.
    return QString("The report definition has more than %1 items.").arg(RKReportXMLReader::kMaxItems);
}

} // namespace

class ReportDefinitionSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void itemLimit_data()
    {
        QTest::addColumn<int>("headerItems");
        QTest::addColumn<int>("detailItems");
        QTest::addColumn<QString>("error");
        // The page header and the detail count as items too.
        const int limit = RKReportXMLReader::kMaxItems - 2;
        // 10 header items plus (kMaxItems − 12) detail items plus the two sections comes to
        // exactly kMaxItems. The next row adds one detail item, so the overflow comes from the two
        // sections' counts combined.
        QTest::newRow("at the limit") << 10 << limit - 10 << QString();
        QTest::newRow("one over, across sections") << 10 << limit - 9 << limitMessage();
        QTest::newRow("200,000 detail items") << 0 << 200000 << limitMessage();
    }
    void itemLimit()
    {
        QFETCH(int, headerItems);
        QFETCH(int, detailItems);
        QFETCH(QString, error);
        const QString xml = definitionWithItems(headerItems, detailItems);
        QElapsedTimer clock;
        clock.start();
        RKReportDef def;
        RKReportXMLDefReader reader(&def);
        // read returns true only when no refusal is expected, and the error string is either empty
        // or exactly the limit message.
        QCOMPARE(reader.read(nullptr, xml), error.isEmpty());
        QCOMPARE(reader.errorString(), error);
        // Generous bound of 30 seconds, which also covers the 200,000-item case.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        if (error.isEmpty())
            QCOMPARE(def.pageHeader()->items().size() + def.details().first()->items().size(), headerItems + detailItems);
        // Through the report the refusal is the run's error.
        RecordingOutput out;
        RKReport report;
        auto *rows = new TableDataSource("ds", {"NAME"}, {{"Ann"}});
        rows->setDataSourceType(RKReportDataSource::CustomSource);
        report.addCustomDataSource(rows);
        report.setReportDef(xml);
        report.setOutput(&out, false);
        // The run counts as successful only if runReport returns true and no error was recorded.
        // message.contains on an empty expectation is always true.
        const bool ran = report.runReport() && !report.hasError();
        const QString message = report.reportDef()->error().errorMessage();
        QVERIFY2(ran == error.isEmpty(), qPrintable(message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    // Every section counts against the limit: 200,000 detail sections are refused within seconds, and
    // as many as the limit allows are read, each numbered in constant time, in order.
    void manyDetailSections_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::newRow("200,000 detail sections") << 200000 << limitMessage();
        QTest::newRow("at the limit") << RKReportXMLReader::kMaxItems << QString();
    }
    void manyDetailSections()
    {
        QFETCH(int, count);
        QFETCH(QString, error);
        QString xml = "<RKReport version=\"2.19.0\" name=\"r\" type=\"report\"><datasources/><details>";
        // Reserves about 48 characters per detail, so appending does not keep reallocating.
        xml.reserve(xml.size() + count * 48);
        for (int i = 0; i < count; ++i)
            xml += i % 2 ? QStringLiteral("<detail height=\"5\" datasource=\"ds\"/>")
                         : QString("<detail id=\"d%1\" height=\"5\" datasource=\"ds\"/>").arg(i);
        xml += "</details></RKReport>";
        QElapsedTimer clock;
        clock.start();
        {
            RKReportDef def;
            RKReportXMLDefReader reader(&def);
            QCOMPARE(reader.read(nullptr, xml), error.isEmpty());
            QCOMPARE(reader.errorString(), error);
            // On refusal the definition still holds the first kMaxItems details read before the
            // limit was hit.
            const int read = error.isEmpty() ? count : RKReportXMLReader::kMaxItems;
            QCOMPARE(def.details().size(), read);
            QCOMPARE(def.details().at(0)->id(), QString("d0"));
            QCOMPARE(def.details().at(1)->id(), QString("Detail2"));
            QCOMPARE(def.details().last()->id(), QString("Detail%1").arg(read));
            // Checks every 97th detail, plus the last one below, against 150 + 100 × position
            // instead of walking all of them.
            for (int i = 0; i < read; i += 97)
                QCOMPARE(def.details().at(i)->order(), 150 + 100 * i);
            QCOMPARE(def.details().last()->order(), 150 + 100 * (read - 1));
        }
        // Read and freed again.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    // A detail removed, then one added: the details are numbered again from the first.
    void detailAddedAfterARemovalNumbersAll()
    {
        RKReportDef def;
        for (int i = 0; i < 3; ++i)
            def.addDetail();
        // Removing the first of three and adding one gives orders 150, 250, 350 again. The
        // surviving first detail keeps its id Detail2.
        def.removeDetail(def.details().at(0));
        def.addDetail();
        QList<int> orders;
        for (RKReportSection *detail : def.details())
            orders << detail->order();
        QCOMPARE(orders, (QList<int>{150, 250, 350}));
        QCOMPARE(def.details().at(0)->id(), QString("Detail2"));
    }

    // Every supplied definition reads, far inside the limit.
    void suppliedDefinitionsAreWithinTheLimit()
    {
        // Reads the report definitions shipped in the source tree, located through
        // VELNOR_SOURCE_DIR.
        const QDir dir(QString(VELNOR_SOURCE_DIR) + "/resources/database/reports");
        const QStringList files = dir.entryList({"*.xml"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            RKReportDef def;
            RKReportXMLDefReader reader(&def);
            QVERIFY2(reader.read(&file), qPrintable(name + ": " + reader.errorString()));
            int items = def.pageHeader() ? def.pageHeader()->items().size() : 0;
            for (RKReportSection *detail : def.details())
                items += detail->items().size();
            // Counts only page header and detail items, and requires each definition to stay below
            // a twentieth of the limit.
            QVERIFY2(items * 20 < RKReportXMLReader::kMaxItems, qPrintable(name));
        }
    }

    // The largest supplied report over a year of a class's practice: 30 students, a result a day.
    void yearOfAClassRunsInTheLargestReport()
    {
        QFile file(QString(VELNOR_SOURCE_DIR) + "/resources/database/reports/practice_detailed.xml");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(file.readAll());
        // The rows come from memory instead of the database.
        xml.replace(QRegularExpression("<datasources>.*</datasources>", QRegularExpression::DotMatchesEverythingOption),
                    "<datasources/>");
        const QStringList columns{"USER_REPORT_NAME", "LEVEL_NAME", "TOPIC_NAME", "PRAC_ATTEMPTED", "PRAC_CORRECT",
                                  "DETAILED_PERCENTAGE", "QUESTION_PERCENTAGE", "TIME_SPENT_MINUTES"};
        QList<QVariantList> rows;
        // 30 students × 365 days gives 10,950 rows. Levels cycle through 8 names and topics
        // through 40, and correct answers run 0 to 20 out of 20 attempted.
        for (int student = 0; student < 30; ++student)
            for (int day = 0; day < 365; ++day)
                rows << QVariantList{QString("Student %1").arg(student), QString("Level %1").arg(day % 8),
                                     QString("Topic %1").arg(day % 40), 20, day % 21, 50.0, 75.0, 12};
        RecordingOutput out;
        RKReport report;
        auto *source = new TableDataSource("main", columns, rows);
        source->setDataSourceType(RKReportDataSource::CustomSource);
        report.addCustomDataSource(source);
        report.setReportDef(xml);
        report.setOutput(&out, false);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(report.runReport());
        QVERIFY2(!report.hasError(), qPrintable(report.reportDef()->error().errorMessage()));
        // Bound of two minutes for the full run.
        QVERIFY2(clock.elapsed() < 120000, qPrintable(QString::number(clock.elapsed())));
        // The last student's name appears in the recorded output, so the run reached the final
        // rows.
        QVERIFY(out.records.join('\n').contains("Student 29"));
    }
};
VELNOR_TEST_CLASS(ReportDefinitionSizeTest);

#include "tst_reportdefinitionsize.moc"
