// The guitar chord diagram drawn offscreen and read back at the pixels its geometry names.
#include "guitartab/guitartab.h"
#include "support/testmain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QImage render(const TGuitarTab &tab)
{
    QImage image(140, 130, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    tab.paintDiagram(painter);
    painter.end();
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 140;
}

// A thin antialiased line may fall between pixels: any of the 3 x 3 around the point.
bool darkNear(const QImage &image, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(image.pixel(x + dx, y + dy)) < 160)
                return true;
    return false;
}

// What a string shows at a place: a filled dot in fret f's space (0: above the nut), a hollow ring
// above the nut, or a cross above the nut.
enum Mark { Nothing, Dot, Ring, Cross };

struct Expect
{
    int string;
    Mark mark;
    int fret;
};

// Checks one string's mark without touching the string, fret and nut lines.
void checkMark(const QImage &image, const Expect &e)
{
    const int x = 140 - 20 * e.string;
    switch (e.mark) {
    case Dot:
        QVERIFY2(dark(image, x + 4, 20 * e.fret + 20), qPrintable(QString("dot on string %1").arg(e.string)));
        QVERIFY(dark(image, x - 4, 20 * e.fret + 17));
        break;
    case Ring:
        QVERIFY2(!dark(image, x + 3, 20), qPrintable(QString("ring centre on string %1").arg(e.string)));
        QVERIFY(darkNear(image, x, 13));
        QVERIFY(darkNear(image, x - 7, 20));
        break;
    case Cross:
        QVERIFY2(dark(image, x, 20), qPrintable(QString("cross on string %1").arg(e.string)));
        QVERIFY(darkNear(image, x - 6, 14) && darkNear(image, x + 6, 14));
        QVERIFY(!dark(image, x, 14));
        break;
    case Nothing:
        break;
    }
}

// True when the string shows nothing above the nut and in the spaces of frets 1 to 5.
bool blankString(const QImage &image, int s)
{
    const int x = 140 - 20 * s;
    for (int fret = 0; fret <= 5; ++fret)
        for (int dx : {-5, 4})
            if (dark(image, x + dx, 20 * fret + 20))
                return false;
    return !dark(image, x, 20);
}

// The box of the dark pixels inside a region, leaving out the string line (the columns around
// `lineX`); null when there are none.
QRect darkBox(const QImage &image, const QRect &region, int lineX)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (std::abs(x - lineX) > 1 && dark(image, x, y))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

class TstGuitarTab : public QObject
{
    Q_OBJECT
private slots:
    void geometry()
    {
        TGuitarTab tab;
        QCOMPARE(tab.minimumSize(), QSize(140, 130));
        const QImage image = render(tab);
        for (int s = 1; s <= 6; ++s) {
            QVERIFY(dark(image, 140 - 20 * s, 31));
            QVERIFY(dark(image, 140 - 20 * s, 100));
            QVERIFY(!dark(image, 140 - 20 * s, 25));
            QVERIFY(!dark(image, 140 - 20 * s, 116));
        }
        for (int y : {30, 50, 70, 90, 110}) {
            QVERIFY(dark(image, 30, y));
            QVERIFY(dark(image, 110, y));
            QVERIFY(!dark(image, 10, y));
        }
        QVERIFY(!dark(image, 30, 40));
        for (int s = 1; s <= 6; ++s)
            QVERIFY(blankString(image, s));
    }

    void marks_data()
    {
        QTest::addColumn<QStringList>("codes");  // high E first
        QTest::addColumn<QList<int>>("expected"); // string, mark, fret triples
        QTest::addColumn<QList<int>>("blank");    // strings that show nothing

        QTest::newRow("C major: O P1 O P2 P3 U")
            << QStringList{"O", "P1", "O", "P2", "P3", "U"}
            << QList<int>{1, Ring, 0, 2, Dot, 1, 3, Ring, 0, 4, Dot, 2, 5, Dot, 3, 6, Cross, 0} << QList<int>{};
        QTest::newRow("P0 above the nut, P alone nothing")
            << QStringList{"P0", "P", "", "", "", ""} << QList<int>{1, Dot, 0} << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("lower-case o and unknown letters draw nothing")
            << QStringList{"o", "u", "p2", "X1", "b15", "Z"} << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("fret 5 below the last fret line")
            << QStringList{"", "", "P5", "", "", ""} << QList<int>{3, Dot, 5} << QList<int>{1, 2, 4, 5, 6};
        QTest::newRow("B1 and B alone draw nothing")
            << QStringList{"", "", "", "", "B1", "B"} << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("non-ASCII digits count by value")
            << QStringList{"", QString("P") + QChar(0x0663), "", "", "", ""} << QList<int>{2, Dot, 3}
            << QList<int>{1, 3, 4, 5, 6};
        QTest::newRow("only the first characters count")
            << QStringList{"P2xyz", "", "", "", "", "Uabc"} << QList<int>{1, Dot, 2, 6, Cross, 0}
            << QList<int>{2, 3, 4, 5};
    }

    void marks()
    {
        QFETCH(QStringList, codes);
        QFETCH(QList<int>, expected);
        QFETCH(QList<int>, blank);
        TGuitarTab tab;
        tab.setStrings(codes);
        const QImage image = render(tab);
        for (int i = 0; i + 2 < expected.size(); i += 3)
            checkMark(image, Expect{expected[i], Mark(expected[i + 1]), expected[i + 2]});
        for (int s : blank)
            QVERIFY2(blankString(image, s), qPrintable(QString("string %1 should be blank").arg(s)));
    }

    void barre()
    {
        TGuitarTab tab;
        tab.setString6ELow("B15");
        const QImage image = render(tab);
        checkMark(image, Expect{6, Dot, 1});
        checkMark(image, Expect{5, Dot, 1});
        // The arc's apex (half way along the curve) lies at (30, 15) below the control point at y 0.
        QVERIFY(darkNear(image, 30, 15));
        QVERIFY(!dark(image, 30, 5));
        for (int s = 1; s <= 4; ++s)
            QVERIFY(blankString(image, s));

        // A barre across five strings at fret 3 from the low E string.
        tab.clearStrings();
        tab.setString6ELow("B31");
        const QImage wide = render(tab);
        checkMark(wide, Expect{6, Dot, 3});
        checkMark(wide, Expect{1, Dot, 3});
        // From (20, 70) to (120, 70) with the control point (70, 40): the apex lies at (70, 55).
        QVERIFY(darkNear(wide, 70, 55));
        QVERIFY(!dark(wide, 70, 45));
    }

    // Every mark sits on its string and in its place to the pixel: centred on the string line, the
    // dots half way between two fret lines, the marks above the nut between y 12 and 28. A mark
    // drawn a pixel or two off its place shows at its edges.
    void markExtents_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("string");
        QTest::addColumn<QRect>("region"); // where to look: the mark's place and a margin, no lines
        QTest::addColumn<QRect>("box");    // the mark's extent there
        for (int s : {1, 3, 6}) {
            const int x = 140 - 20 * s;
            // Above the nut nothing else is drawn: the whole square with a margin of 3.
            QTest::newRow(qPrintable(QStringLiteral("ring on string %1").arg(s)))
                << "O" << s << QRect(x - 11, 9, 23, 20) << QRect(x - 8, 12, 17, 17);
            QTest::newRow(qPrintable(QStringLiteral("cross on string %1").arg(s)))
                << "U" << s << QRect(x - 11, 9, 23, 20) << QRect(x - 8, 12, 17, 17);
            QTest::newRow(qPrintable(QStringLiteral("dot above the nut on string %1").arg(s)))
                << "P0" << s << QRect(x - 11, 9, 23, 20) << QRect(x - 8, 12, 17, 17);
            // In a fret's space, clear of the fret lines (y 20f+10 and 20f+30, each shading the
            // pixel row beside it) and of the neighbouring strings (x -/+ 20).
            for (int fret : {1, 3, 4})
                QTest::newRow(qPrintable(QStringLiteral("dot at fret %1 on string %2").arg(fret).arg(s)))
                    << QStringLiteral("P%1").arg(fret) << s << QRect(x - 11, 20 * fret + 11, 23, 18)
                    << QRect(x - 8, 20 * fret + 12, 17, 17);
        }
    }
    void markExtents()
    {
        QFETCH(QString, code);
        QFETCH(int, string);
        QFETCH(QRect, region);
        QFETCH(QRect, box);
        TGuitarTab tab;
        tab.setCode(string, code);
        const QRect found = darkBox(render(tab), region, 140 - 20 * string);
        // Antialiasing may leave an edge pixel light: one pixel of slack on each side, no more.
        const bool close = std::abs(found.left() - box.left()) <= 1 && std::abs(found.right() - box.right()) <= 1
                           && std::abs(found.top() - box.top()) <= 1 && std::abs(found.bottom() - box.bottom()) <= 1;
        QVERIFY2(close, qPrintable(QStringLiteral("%1,%2 %3x%4 for %5,%6 %7x%8")
                                       .arg(found.x()).arg(found.y()).arg(found.width()).arg(found.height())
                                       .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // Centred: as far left of the string line as right of it.
        const int x = 140 - 20 * string;
        QVERIFY2(std::abs((x - found.left()) - (found.right() - x)) <= 1, qPrintable(code));
    }

    void properties()
    {
        TGuitarTab tab;
        QVERIFY(tab.setProperty("string1EHigh", "O"));
        QVERIFY(tab.setProperty("string6ELow", "U"));
        tab.setString4D("P2");
        QCOMPARE(tab.property("string1EHigh").toString(), QString("O"));
        QCOMPARE(tab.string6ELow(), QString("U"));
        QCOMPARE(tab.property("string4D").toString(), QString("P2"));
        QCOMPARE(tab.code(4), QString("P2"));
        tab.setStrings("1", "2", "3", "4", "5", "6");
        QCOMPARE(tab.string1EHigh(), QString("1"));
        QCOMPARE(tab.string2B(), QString("2"));
        QCOMPARE(tab.string3G(), QString("3"));
        QCOMPARE(tab.string4D(), QString("4"));
        QCOMPARE(tab.string5A(), QString("5"));
        QCOMPARE(tab.string6ELow(), QString("6"));
        tab.clearStrings();
        for (int s = 1; s <= 6; ++s)
            QVERIFY(tab.code(s).isEmpty());
        QVERIFY(tab.code(0).isEmpty());
        QVERIFY(tab.code(7).isEmpty());
    }

    void widgetPaints()
    {
        TGuitarTab tab;
        tab.resize(140, 130);
        tab.setStrings("O", "P1", "O", "P2", "P3", "U");
        const QImage image = tab.grab().toImage().convertToFormat(QImage::Format_RGB32);
        checkMark(image, Expect{5, Dot, 3});
        checkMark(image, Expect{6, Cross, 0});
    }
};

VELNOR_TEST_CLASS(TstGuitarTab);
#include "tst_guitartab.moc"
