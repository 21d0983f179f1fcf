// A bar laid out and drawn on the recording canvas: every canvas call of a small 2/4 bar (clef, time
// signature, a beamed pair with a ledger line, a rest, staff lines and the bar line), and the tuplet
// bracket of a group of quarter triplets.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationbar.h"
#include "notation/notationmeasure.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

class TestNotationBarDraw : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    void smallBarCalls()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        measure.timeSigCode = TTimeSigClass::ts24;
        bar.timeSigCode = TTimeSigClass::ts24;
        bar.drawClefs = true;
        bar.drawTimeSig = true;
        fillVoice(*measure.voice(0), QStringLiteral("8C5 8E5 4r"));
        bar.addMeasure(&measure);
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        bar.finishLayout(true);
        bar.setBarLineExtent(measure.staffTop(), measure.staffBottom());

        // Clef at 19, time signature at 47, events at 74, 92 and 109, the bar line at 133.
        QCOMPARE(bar.column(0)->position.x, 19);
        QCOMPARE(bar.column(1)->position.x, 47);
        QCOMPARE(bar.notesStartX, 56);
        QCOMPARE(bar.eventColumn(0)->position.x, 74);
        QCOMPARE(bar.eventColumn(1)->position.x, 92);
        QCOMPARE(bar.eventColumn(2)->position.x, 109);
        QCOMPARE(bar.barLineX(), 133);
        QCOMPARE(bar.endX, 134);
        QCOMPARE(measure.staffWidth, 134);
        QCOMPARE(measure.barRestX, 94);
        QVERIFY(!measure.drawBarRest);

        TRecordingCanvas canvas;
        bar.draw(&canvas, 10, 100);
        const QStringList expected{
            // The ledger line of C5, then the staff lines from x - 1 to the staff's width - 1.
            "line(76,130,92,130,1,#000000)",
            "line(9,80,143,80,1,#000000)",
            "line(9,90,143,90,1,#000000)",
            "line(9,100,143,100,1,#000000)",
            "line(9,110,143,110,1,#000000)",
            "line(9,120,143,120,1,#000000)",
            // The beam between the two stems, 2 below their common end (C5 30, E5 20: the line at -14).
            "line(89,88,107,88,5,#000000)",
            "glyph(29,111,6,#000000)",
            "glyph(57,91,36,#000000)",
            "glyph(57,112,38,#000000)",
            "line(89,86,89,128,1,#000000)",
            "glyph(84,129,24,#000000)",
            "line(107,86,107,118,1,#000000)",
            "glyph(102,119,24,#000000)",
            "glyph(119,100,19,#000000)",
            "line(143,80,143,120,1,#000000)",
        };
        QCOMPARE(canvas.calls, expected);
    }

    void emptyBarDrawsItsRest()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        bar.addMeasure(&measure);
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        bar.finishLayout(true);
        QVERIFY(measure.drawBarRest);
        TRecordingCanvas canvas;
        measure.draw(&canvas, 0, 0);
        // The bar line 40 after x 0 (nothing leads): the rest centred at 20, hanging from the second line.
        QCOMPARE(measure.barRestX, 20);
        QCOMPARE(canvas.calls.last(), QStringLiteral("fill(15,-10,11,5,#000000)"));
        measure.barRestMarked = true;
        measure.barRestMarkColour = Qt::red;
        canvas.calls.clear();
        measure.draw(&canvas, 0, 0);
        QCOMPARE(canvas.calls.last(), QStringLiteral("fill(15,-10,11,5,#ff0000)"));
    }

    void tupletBracketAbove()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        fillVoice(*measure.voice(0), QStringLiteral("4t3:2/4 4t3:2/4 4t3:2/4 2r"));
        bar.addMeasure(&measure);
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        bar.finishLayout(true);
        const TNotationEvent *start = measure.voiceAt(0)->event(0);
        QCOMPARE(start->tupletBracket, 3);
        QCOMPARE(start->tupletText.textKind, int(tkTupletAbove));
        TRecordingCanvas canvas;
        bar.draw(&canvas, 0, 100);
        // From the first head's left edge - 2 to the last event's head + 2; the number centred, the line
        // through the middle of the number (its y, -39, raised to no lower than -20 already holds).
        const int x1 = bar.eventColumn(0)->position.x - 6 - 2;
        const int x2 = bar.eventColumn(2)->position.x + 6 + 2;
        const int mid = midpoint(x1, x2);
        const int lineY = 100 - 39 - 5;
        QVERIFY2(canvas.calls.contains(QStringLiteral("line(%1,%2,%3,%2,1,#000000)").arg(x1).arg(lineY).arg(mid - 4)),
                 qPrintable(canvas.calls.join(QLatin1Char('\n'))));
        QVERIFY(canvas.calls.contains(QStringLiteral("line(%1,%2,%3,%2,1,#000000)").arg(mid + 4).arg(lineY).arg(x2)));
        QVERIFY(canvas.calls.contains(QStringLiteral("line(%1,%2,%1,%3,1,#000000)").arg(x1).arg(lineY).arg(lineY + 10)));
        QVERIFY(canvas.calls.contains(QStringLiteral("textElement(%1,%2,'3',4,#000000)").arg(mid - 3).arg(100 - 39)));
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationBarDraw);
#include "tst_notationbardraw.moc"
