// Part names with the real fonts, in a widget that a style sheet gives another font family (as the
// program's does): result pages draw their scores with no margin, at their zoom, and every name shows
// whole inside the score's widget, as the layout places it and as it is painted.
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "support/drawnrects.h"
#include "support/testmain.h"

#include <QImage>
#include <QTest>

#include <algorithm>

class ScoreLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    void partNamesShowWhole_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("justified");
        // The beaming result, the transposition results, the clef transposition question.
        for (int zoom : {100, 133, 80})
            for (int margin : {0, 10})
                for (int justified : {int(TNotationScore::jSingleNone), int(TNotationScore::jSingle), int(TNotationScore::jMulti)}) {
                    QTest::addRow("beats %d %d %d", zoom, margin, justified)
                        << QStringList{"Answer", "Your Answer", "Answer 2"} << zoom << margin << justified;
                    QTest::addRow("transposition %d %d %d", zoom, margin, justified)
                        << QStringList{"Question", "Concert Pitch", "Your Answer"} << zoom << margin << justified;
                }
    }
    void partNamesShowWhole()
    {
        QFETCH(QStringList, names);
        QFETCH(int, zoom);
        QFETCH(int, margin);
        QFETCH(int, justified);
        TNotation view;
        // The program's style sheet gives every widget a font in pixels.
        view.setStyleSheet(QStringLiteral("* { font-family: \"Liberation Sans\"; font-size: 18px; }"));
        view.resize(700, 400);
        TNotationScore *score = view.score();
        score->setMargin(margin);
        score->justified = justified;
        for (const QString &name : names) {
            TNotationPart *part = score->addPart();
            part->partName = name;
            TMidiPlayNoteList notes;
            appendNote(notes, TNoteNameClass::nnB, 5, 4, false, 0);
            appendNote(notes, TNoteNameClass::nnB, 5, 4, false, 0);
            part->addPlayNotes(notes, score, 0, sdEither, true);
        }
        score->alignBarsAndParts();
        view.show();
        view.setZoom(zoom);
        view.refresh();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int width = view.canvasWidget()->width();
        QStringList cut;
        int found = 0;
        for (const velnor::test::DrawnRect &d : velnor::test::drawnRects(&view)) {
            if (!d.kind.startsWith(QLatin1String("text ")))
                continue;
            ++found;
            if (d.rect.left() < 1 || d.rect.right() > width)
                cut << QStringLiteral("%1 from %2 to %3 of %4").arg(d.kind.mid(5)).arg(d.rect.left()).arg(d.rect.right()).arg(width);
        }
        QCOMPARE(found, names.size());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        // As drawn: no ink on the canvas's first column.
        const QImage drawn = view.canvasWidget()->grab().toImage();
        int leftmost = drawn.width();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < std::min(leftmost, drawn.width()); ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    leftmost = x;
        QVERIFY2(leftmost >= 1, qPrintable(QStringLiteral("ink from column %1").arg(leftmost)));
    }
};

VELNOR_TEST_CLASS(ScoreLabelsTest);
#include "tst_scorelabels.moc"
