// The output base: page range and selection, rotation, options and flags, and the null output of
// the counting pass.
#include "reportkit/reportoutput.h"
#include "support/testmain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// The smallest output: a picture of the first page.
class ImageProbeOutput : public RKReportOutput
{
public:
    // Paints into a 100 x 100 ARGB image held by value, so paintDevice can hand out the image's
    // address for as long as the output lives.
    ImageProbeOutput() : image(100, 100, QImage::Format_ARGB32) {}
    bool setup() override { return true; }
    void cleanup() override {}
    // begin gives the output a painter it creates on the image, and end releases it through
    // deletePainter; painterBelongsToTheOutput checks that painter() is null again afterwards.
    void begin() override { setPainter(new QPainter(&image)); }
    void end() override { deletePainter(); }
    void newPage() override {}
    // paintDevice is const but must return a non-const device, hence the const_cast on the member
    // image.
    QPaintDevice *paintDevice() const override { return const_cast<QImage *>(&image); }
    QImage image;
};
} // namespace

class ReportOutputTest : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        ImageProbeOutput output;
        // A fresh output is a preview output with one copy, deletes itself automatically, has no
        // painter, is not endless and has no content yet.
        QCOMPARE(output.outputType(), int(RKReportOutput::PreviewOutput));
        QCOMPARE(output.copies(), 1);
        QCOMPARE(output.fromPage(), 1);
        // The default range runs from page 1 to 99999, the same upper bound a selection is cut at
        // in hugeRangeEndsAtTheLastPage.
        QCOMPARE(output.toPage(), 99999);
        QVERIFY(output.autoDelete());
        QVERIFY(!output.painter());
        QVERIFY(!output.isEndless());
        QVERIFY(!output.hasContent());
        QCOMPARE(output.renderMode(), int(RKReportOutput::PaintMode));
        QCOMPARE(output.resolution(), int(output.unitConverter().dpi()));
        // With null arguments renderSection reports that nothing was rendered.
        QVERIFY(!output.renderSection(nullptr, nullptr));
        // Before this call the resolution follows the unit converter's dpi; afterwards both
        // change, so 25.4 mm, one inch, converts to exactly 300 pixels.
        output.setResolution(300);
        QCOMPARE(output.resolution(), 300);
        QCOMPARE(output.unitConverter().mmToPixel(25.4), 300);
    }

    void pagesInRange_data()
    {
        // Each row gives a selection string, the page list it should parse to, pages that must
        // count as in range and pages that must not.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<int>>("inRange");
        QTest::addColumn<QList<int>>("outOfRange");
        // With no selection only the range decides: 0, 1 and 99999 pass, while 100000 and -1 fail.
        QTest::newRow("nothing selected") << "" << QList<int>{} << QList<int>{0, 1, 99999} << QList<int>{100000, -1};
        // Ranges expand inclusively, so 5-7 adds 5, 6 and 7; once a list exists, pages left out of
        // it (2, 4, 8) are out of range.
        QTest::newRow("list and range") << "1,3,5-7" << QList<int>{1, 3, 5, 6, 7} << QList<int>{0, 1, 3, 5, 7}
                                        << QList<int>{2, 4, 8};
        // A range whose start is above its end adds no page, so the list stays empty and the plain
        // range decides again.
        QTest::newRow("backward range") << "7-5" << QList<int>{} << QList<int>{1, 7} << QList<int>{100000};
        // Empty parts between commas are skipped rather than parsed as a page.
        QTest::newRow("empty parts dropped") << "2,,4" << QList<int>{2, 4} << QList<int>{2, 4} << QList<int>{0, 1, 3};
        // A part that is not a number becomes page 0 in the list; neither 0 nor 1 then counts as
        // in range.
        QTest::newRow("not a number selects page 0") << "x" << QList<int>{0} << QList<int>{} << QList<int>{0, 1};
        // A range with nothing before the dash starts at 0, giving 0, 1 and 2.
        QTest::newRow("range from no number starts at 0") << "-2" << QList<int>{0, 1, 2} << QList<int>{1, 2}
                                                          << QList<int>{3};
    }
    void pagesInRange()
    {
        QFETCH(QString, selection);
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, inRange);
        QFETCH(QList<int>, outOfRange);
        ImageProbeOutput output;
        output.setPageSelection(selection);
        QCOMPARE(output.pageSelection(), pages);
        // QVERIFY2 prints the page, so a failing row names the page that broke the expectation.
        for (int page : inRange)
            QVERIFY2(output.isPageInRange(page), qPrintable(QString::number(page)));
        for (int page : outOfRange)
            QVERIFY2(!output.isPageInRange(page), qPrintable(QString::number(page)));
    }

    void selectionsAccumulateUntilCleared()
    {
        ImageProbeOutput output;
        output.setPageSelection("2");
        // A second selection is added to the first instead of replacing it, giving 2, 4 and 5.
        output.setPageSelection("4-5");
        QCOMPARE(output.pageSelection(), (QList<int>{2, 4, 5}));
        // With a selection in place a page must be both selected and inside the range: 2 is
        // selected but below 3, and 5 is selected but above 4.
        output.setPageRange(3, 4);
        QVERIFY(!output.isPageInRange(2));
        QVERIFY(output.isPageInRange(4));
        QVERIFY(!output.isPageInRange(5));
        // A null string clears the selection, after which page 3 is judged by the range 3 to 4
        // alone.
        output.setPageSelection(QString());
        QVERIFY(output.pageSelection().isEmpty());
        QVERIFY(output.isPageInRange(3));
    }

    // A range reaching past the last page stops there instead of listing billions of pages.
    void hugeRangeEndsAtTheLastPage()
    {
        ImageProbeOutput output;
        output.setPageSelection("99990-2000000000");
        // The count follows from the cut at 99999: 99999 - 99990 + 1 = 10 pages.
        QCOMPARE(output.pageSelection().size(), 10);
        QCOMPARE(output.pageSelection().constLast(), 99999);
        QVERIFY(output.isPageInRange(99999));
    }

    void endlessOptionsOnlySetTheFlag()
    {
        ImageProbeOutput output;
        RKReportOptions options;
        options.setReportName("r");
        options.setEndless(true);
        output.setOptions(options);
        QVERIFY(output.isEndless());
        QCOMPARE(output.options().reportName(), QString("r"));
        options.setEndless(false);
        output.setOptions(options);
        // setOptions only ever raises the endless flag: the stored options now say false, yet
        // isEndless stays true.
        QVERIFY(output.isEndless());
        QVERIFY(!output.options().endless());
    }

    // At 254 dpi a portrait A4 page is 2100 x 2970 pixels; the turned page must land inside the turned
    // device: corners of the laid-out page map onto corners of the device.
    void rotation_data()
    {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<QPointF>("bottomRight");
        // A half turn sends the page origin to the far corner of the device and the far corner to
        // the origin.
        QTest::newRow("180 portrait") << 180 << 0 << QPointF(2100, 2970) << QPointF(0, 0);
        QTest::newRow("90 portrait") << 90 << 0 << QPointF(2970, 0) << QPointF(0, 2100);
        QTest::newRow("270 portrait") << 270 << 0 << QPointF(0, 2100) << QPointF(2970, 0);
        // -90 degrees maps the corners exactly as 270 does.
        QTest::newRow("-90 portrait") << -90 << 0 << QPointF(0, 2100) << QPointF(2970, 0);
        // With orientation 1 the options give a different page size, so the same quarter turn maps
        // the corners to other device points than in portrait.
        QTest::newRow("90 landscape") << 90 << 1 << QPointF(2100, 0) << QPointF(0, 2970);
        QTest::newRow("270 landscape") << 270 << 1 << QPointF(0, 2970) << QPointF(2100, 0);
    }
    void rotation()
    {
        QFETCH(int, degrees);
        QFETCH(int, orientation);
        QFETCH(QPointF, topLeft);
        QFETCH(QPointF, bottomRight);
        ImageProbeOutput output;
        output.setResolution(254);
        RKReportOptions options;
        options.setOrientation(orientation);
        output.setOptions(options);
        output.setRotation(degrees);
        // Multiples of 90, negative ones included, count as a rotation.
        QVERIFY(output.isRotated());
        QPainter painter(&output.image);
        output.applyRotation(&painter);
        const QTransform t = painter.transform();
        // pageSize is in millimetres, and at 254 dpi one millimetre is exactly 10 pixels, hence
        // the factor 10 (210 mm gives 2100).
        const QSizeF page = output.options().pageSize() * 10;
        // Corners are compared with a Manhattan distance below 1e-6, which tolerates rounding in
        // the transform.
        const auto near = [](const QPointF &a, const QPointF &b) { return (a - b).manhattanLength() < 1e-6; };
        QVERIFY2(near(t.map(QPointF(0, 0)), topLeft),
            qPrintable(QString("%1,%2").arg(t.map(QPointF(0, 0)).x()).arg(t.map(QPointF(0, 0)).y())));
        QVERIFY(near(t.map(QPointF(page.width(), page.height())), bottomRight));
    }

    void otherAnglesLeaveThePainter()
    {
        ImageProbeOutput output;
        output.setRotation(45);
        // 45 is not a quarter turn, so isRotated is false and applyRotation must leave the
        // painter's earlier translation as it was.
        QVERIFY(!output.isRotated());
        QPainter painter(&output.image);
        painter.translate(3, 4);
        const QTransform before = painter.transform();
        output.applyRotation(&painter);
        QCOMPARE(painter.transform(), before);
    }

    void painterBelongsToTheOutput()
    {
        ImageProbeOutput output;
        output.begin();
        QVERIFY(output.painter());
        QVERIFY(output.painter()->isActive());
        output.end();
        QVERIFY(!output.painter());
    }

    void nullOutputProducesNoPage()
    {
        ImageProbeOutput real;
        real.setResolution(600);
        // The null output wraps the real one: it reports the real output's resolution and paint
        // device, so the counting pass measures as the real output would, but it takes no page as
        // in range and creates no painter on begin.
        RKReportNullOutput null(&real);
        QCOMPARE(null.outputType(), int(RKReportOutput::NullOutput));
        QCOMPARE(null.resolution(), 600);
        QCOMPARE(null.paintDevice(), static_cast<QPaintDevice *>(&real.image));
        QCOMPARE(null.realOutput(), static_cast<RKReportOutput *>(&real));
        QVERIFY(null.setup());
        for (int page : {0, 1, 2, 99999})
            QVERIFY(!null.isPageInRange(page));
        null.begin();
        QVERIFY(!null.painter());
        // Without a real output there is no paint device to report.
        RKReportNullOutput alone(nullptr);
        QVERIFY(!alone.paintDevice());
    }
};
VELNOR_TEST_CLASS(ReportOutputTest);

#include "tst_reportoutput.moc"
