// Report values with ids, the run's error record and the millimetre, point and pixel converter.
#include "reportkit/reportdata.h"
#include "reportkit/reporterror.h"
#include "reportkit/reportunitconverter.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>

class ReportValuesTest : public QObject
{
    Q_OBJECT
private slots:
    void dataDefaultsAndTypeNames()
    {
        // A default value has no valid contents, the Custom type ("cust") and the id "0".
        RKReportData data;
        QVERIFY(!data.value().isValid());
        QCOMPARE(data.dataType(), int(RKReportData::Custom));
        QCOMPARE(data.dataTypeName(), QString("cust"));
        QCOMPARE(data.id(), QString("0"));

        const QStringList names = {"txt", "num", "date", "datetime", "time", "bool", "img", "cust"};
        // Codes 0 to 7 map to the names in order, and each name maps back when written in
        // capitals, so lookup by name ignores case.
        for (int code = 0; code < names.size(); ++code) {
            data.setDataType(code);
            QCOMPARE(data.dataTypeName(), names.at(code));
            RKReportData byName;
            byName.setDataTypeName(names.at(code).toUpper());
            QCOMPARE(byName.dataType(), code);
        }
        // An unknown code falls back to "cust", and "number" is accepted as well as "num".
        data.setDataType(9);
        QCOMPARE(data.dataTypeName(), QString("cust"));
        data.setDataTypeName("NUM");
        QCOMPARE(data.dataType(), 1);
        data.setDataTypeName("number");
        QCOMPARE(data.dataType(), 1);

        const RKReportData full("price", 2.5, RKReportData::Number);
        QCOMPARE(full.id(), QString("price"));
        QCOMPARE(full.value().toDouble(), 2.5);
        QCOMPARE(full.dataTypeName(), QString("num"));
    }

    void percentIdDrawsRandomIds()
    {
        // A lone "%" is replaced by a fresh five-character id of digits and capitals, drawn
        // separately for each object; "%%" is kept as given.
        RKReportData a, b;
        a.setId("%");
        b.setId("%");
        QCOMPARE(a.id().size(), 5);
        QVERIFY(QRegularExpression("^[0-9A-Z]{5}$").match(a.id()).hasMatch());
        QVERIFY(a.id() != b.id());
        a.setId("%%");
        QCOMPARE(a.id(), QString("%%"));
    }

    // A failure stays a failure: a later empty message cannot clear it; only the run's clear does.
    void errorStaysSetUntilCleared()
    {
        RKReportError error;
        QVERIFY(error.isOK());
        error.setError("Data not found", -1);
        QVERIFY(error.isError());
        // A later call with an empty message still counts as a failure and overwrites the code and
        // message with the new ones.
        error.setError(QString(), 5);
        QVERIFY(error.isError());
        QVERIFY(!error.isOK());
        QCOMPARE(error.errorCode(), 5);
        QCOMPARE(error.errorMessage(), QString());
        error.setError("second", 7);
        QCOMPARE(error.errorMessage(), QString("second"));
        error.clear();
        QVERIFY(error.isOK());
        QCOMPARE(error.errorCode(), 0);
    }

    void conversionsAtPinnedResolution_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("argument");
        QTest::addColumn<double>("expected");
        // At 96 dpi a millimetre is 96 / 25.4 ≈ 3.78 pixels. mmToPixel rounds to whole pixels (1
        // mm gives 4, and 50 mm goes from 188.98 to 189), while mmToRealPixel keeps the fraction
        // (10 mm gives 37.795).
        QTest::newRow("inch") << 96.0 << "mmToPixel" << 25.4 << 96.0;
        QTest::newRow("1 mm") << 96.0 << "mmToPixel" << 1.0 << 4.0;
        QTest::newRow("50 mm") << 96.0 << "mmToPixel" << 50.0 << 189.0;
        QTest::newRow("real 10 mm") << 96.0 << "mmToRealPixel" << 10.0 << 37.79527559055118;
        QTest::newRow("96 px") << 96.0 << "pixelToMM" << 96.0 << 25.4;
        // A point is 1/72 inch, so 10 pt is 13.33 pixels at 96 dpi and becomes 13, while 12 pt
        // gives exactly 16.
        QTest::newRow("10 pt") << 96.0 << "pointToPixel" << 10.0 << 13.0;
        QTest::newRow("12 pt") << 96.0 << "pointToPixel" << 12.0 << 16.0;
        QTest::newRow("96 px in pt") << 96.0 << "pixelToPoint" << 96.0 << 71.998840;
        // At 25.4 dpi a millimetre is a pixel, so the products are exact halves.
        QTest::newRow("2.5 up") << 25.4 << "mmToPixel" << 2.5 << 3.0;
        // Halves go toward positive: -2.5 becomes -2 and -0.5 becomes 0, while 2.5 becomes 3.
        QTest::newRow("-2.5 up") << 25.4 << "mmToPixel" << -2.5 << -2.0;
        QTest::newRow("-0.5 up") << 25.4 << "mmToPixel" << -0.5 << 0.0;
        QTest::newRow("0.49") << 25.4 << "mmToPixel" << 0.49 << 0.0;
        QTest::newRow("300 dpi inch") << 300.0 << "mmToPixel" << 25.4 << 300.0;
    }
    void conversionsAtPinnedResolution()
    {
        QFETCH(double, dpi);
        QFETCH(QString, operation);
        QFETCH(double, argument);
        QFETCH(double, expected);
        RKReportUnitConverter converter;
        converter.setDpi(dpi);
        double got = 0;
        // pointToPixel takes an integer, so the argument is cut to int first.
        if (operation == "mmToPixel")
            got = converter.mmToPixel(argument);
        else if (operation == "mmToRealPixel")
            got = converter.mmToRealPixel(argument);
        else if (operation == "pixelToMM")
            got = converter.pixelToMM(argument);
        else if (operation == "pointToPixel")
            got = converter.pointToPixel(int(argument));
        else if (operation == "pixelToPoint")
            got = converter.pixelToPoint(argument);
        // Results are compared within 1e-5, and a failure prints the value with 12 digits.
        QVERIFY2(qAbs(got - expected) < 1e-5, qPrintable(QString::number(got, 'g', 12)));
    }

    void pointsAndSizesAndScale()
    {
        RKReportUnitConverter converter;
        // The screen resolution comes from the system, so only its being positive is assumed.
        QVERIFY(converter.screenDpi() > 0);
        const int screen = converter.screenDpi();
        converter.setDpi(96);
        // Points and sizes convert each coordinate as the single-value calls do; 10 mm is 37.8
        // pixels and rounds to 38.
        QCOMPARE(converter.mmToPixelPoint(QPointF(25.4, 1)), QPointF(96, 4));
        QCOMPARE(converter.mmToPixelSize(QSizeF(50, 10)), QSizeF(189, 38));
        QCOMPARE(converter.pixelToMMPoint(QPointF(96, 48)), QPointF(25.4, 12.7));
        QCOMPARE(converter.pixelToMMSize(QSizeF(192, 0)), QSizeF(50.8, 0));
        converter.setDpi(300);
        // Setting the output resolution leaves the screen's unchanged, and the scale factor is the
        // ratio of the two.
        QCOMPARE(converter.screenDpi(), screen);
        QCOMPARE(converter.scaleFactor(), 300.0 / screen);
    }
};
VELNOR_TEST_CLASS(ReportValuesTest);

#include "tst_reportvalues.moc"
