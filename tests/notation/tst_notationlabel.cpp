// Measure labels: defaults, fonts, plain labels laid out through registered text styles, HTML labels as
// documents, drawing, and copies of label lists.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationfonts.h"
#include "notation/notationlabel.h"
#include "notation/notationmeasure.h"

#include <QTextDocument>
#include <QtTest/QTest>

using namespace notation;

class TestNotationLabel : public QObject
{
    Q_OBJECT
private slots:
    // initTestCase creates the metrics scope once before any slot runs, and cleanupTestCase
    // releases it after the last one, so every width and height compared below is measured inside
    // that scope.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // A freshly built label sits below (position 1, the same value the "below" rows use), is plain
    // text, is black 10-point Arial and has no document until some layout builds one.
    void defaults()
    {
        TNotationLabel label;
        QCOMPARE(label.position, 1);
        QVERIFY(!label.between);
        QVERIFY(!label.html);
        QCOMPARE(label.alignment, 1);
        QVERIFY(!label.bold && !label.italic && !label.underline);
        QCOMPARE(label.colour, QColor(Qt::black));
        QCOMPARE(label.fontFamily, QStringLiteral("Arial"));
        QCOMPARE(label.size, 10);
        QVERIFY(label.text.isEmpty());
        QCOMPARE(label.document(), nullptr);
        // Until layout assigns a style, the text element keeps the tkPartName kind; plainLabels
        // shows layout replacing it with a kind at or above tkUser.
        QCOMPARE(label.textElement.textKind, int(tkPartName));
        const QFont font = label.font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSize(), 10);
        // In Qt 5's weight scale 50 is normal, so a label without the bold flag hands back a
        // normal-weight font.
        QCOMPARE(font.weight(), 50);
    }

    // The rows bracket where setFont splits weights: 63 and 75 count as bold, 57 and 25 do not, so
    // the cut lies above 57 and no higher than 63.
    void fonts_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("bold");
        QTest::newRow("demi-bold") << 63 << true;
        QTest::newRow("just under") << 57 << false;
        QTest::newRow("bold") << 75 << true;
        QTest::newRow("light") << 25 << false;
    }
    void fonts()
    {
        QFETCH(int, weight);
        QFETCH(bool, bold);
        // The fourth QFont argument turns italic on, which is why italic is checked below without
        // being set anywhere else.
        QFont font(QStringLiteral("Times New Roman"), 14, weight, true);
        font.setUnderline(true);
        TNotationLabel label;
        label.setFont(font);
        QCOMPARE(label.bold, bold);
        QVERIFY(label.italic);
        QVERIFY(label.underline);
        QCOMPARE(label.size, 14);
        QCOMPARE(label.fontFamily, QStringLiteral("Times New Roman"));
        // The label keeps only a bold flag, so the weight read back is 75 or 50 rather than the
        // one passed in; for example 63 returns as 75 and 57 returns as 50.
        QCOMPARE(label.font().weight(), bold ? 75 : 50);
        QVERIFY(label.font().underline());
    }

    // The same 41 by 18 text is placed below (1) and above (0); horizontally it spans -20 to 21,
    // so centring puts the odd pixel on the right, while the vertical span flips from 0..18 to
    // -18..0.
    void htmlLabels_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<TNotationRect>("bounds");
        // "Allegro!" measures 41 by 18.
        QTest::newRow("below") << 1 << TNotationRect(-20, 0, 21, 18);
        QTest::newRow("above") << 0 << TNotationRect(-20, -18, 21, 0);
    }
    // Each row wraps one image URL in an img tag and gives the bytes the label's document should
    // hold for that URL after layout; only the two data: URLs are expected to carry content, and
    // the local file, relative path and network address all give empty bytes.
    void htmlResources_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("local file") << QUrl::fromLocalFile(QCoreApplication::applicationFilePath()).toString()
                                    << QByteArray();
        QTest::newRow("relative path") << QStringLiteral("tst_notation") << QByteArray();
        QTest::newRow("network") << QStringLiteral("http://127.0.0.1:9/x.png") << QByteArray();
        QTest::newRow("inline base64") << QStringLiteral("data:image/png;base64,aGVsbG8=") << QByteArray("hello");
        QTest::newRow("inline text") << QStringLiteral("data:,a%20b") << QByteArray("a b");
    }
    void htmlResources()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, bytes);
        TNotationLabel label;
        label.html = true;
        label.text = QStringLiteral("<img src=\"%1\">").arg(url);
        label.layout();
        QVERIFY(label.document());
        // resource() is queried as an image resource under the exact URL, and toByteArray() of an
        // absent resource is empty, so one comparison covers both the loaded and the not-loaded
        // rows.
        const QVariant v = label.document()->resource(QTextDocument::ImageResource, QUrl(url));
        QCOMPARE(v.toByteArray(), bytes);
    }

    void htmlLabels()
    {
        QFETCH(int, position);
        QFETCH(TNotationRect, bounds);
        TNotationLabel label;
        label.html = true;
        label.text = QStringLiteral("<b>Allegro!</b>");
        label.position = position;
        // layout returns the width the label takes, here the measured 41, while the bounds and
        // offsets land in textElement.
        QCOMPARE(label.layout(), 41);
        QCOMPARE(label.textElement.bounds, bounds);
        QCOMPARE(label.textElement.alignmentOffset, -20);
        // secondOffset follows the top of the bounds, so it is 0 below and -18 above, while
        // alignmentOffset stays -20 in both rows.
        QCOMPARE(label.textElement.secondOffset, bounds.top);
        QVERIFY(label.document());
        // An HTML label keeps its text in the document, so the plain text of the element stays
        // empty.
        QVERIFY(label.textElement.text.isEmpty());

        label.textElement.x = 30;
        label.textElement.y = 40;
        TRecordingCanvas canvas;
        // Drawing at (100,50) with the element at (30,40) gives x = 100 + 30 - 20 = 110 and y = 50
        // + 40 + bounds.top, so 90 below and 72 above.
        label.draw(&canvas, 100, 50);
        QCOMPARE(canvas.calls, QStringList{QStringLiteral("document(110,%1,'Allegro!')").arg(90 + bounds.top)});

        // A later plain layout drops the document.
        label.html = false;
        label.layout();
        QCOMPARE(label.document(), nullptr);
    }

    void plainLabels()
    {
        TNotationLabel below;
        below.text = QStringLiteral("RL");
        // "RL" measures 14 by 14; centring gives the left edge -7 and the right edge 7, and the
        // returned width is the full 14.
        QCOMPARE(below.layout(), 14);
        const int kind = below.textElement.textKind;
        QVERIFY(kind >= tkUser);
        QCOMPARE(below.textElement.text, QStringLiteral("RL"));
        // Centred, hanging from its y.
        QCOMPARE(below.textElement.bounds, TNotationRect(-7, 0, 7, 14));
        QCOMPARE(below.textElement.alignmentOffset, -7);
        QCOMPARE(below.textElement.secondOffset, 0);

        // An equal label shares the style; another colour or place gets its own, registered once.
        const int before = registeredTextStyleCount();
        TNotationLabel same;
        same.text = QStringLiteral("LR");
        same.layout();
        QCOMPARE(same.textElement.textKind, kind);
        TNotationLabel above;
        above.text = QStringLiteral("RL");
        above.position = 0;
        above.layout();
        // Position is part of what picks a style: identical text placed above needs a kind of its
        // own, with bounds flipped to -14..0.
        QVERIFY(above.textElement.textKind != kind);
        QCOMPARE(above.textElement.bounds, TNotationRect(-7, -14, 7, 0));
        TNotationLabel red;
        red.text = QStringLiteral("RL");
        red.colour = QColor(200, 10, 10);
        red.layout();
        QVERIFY(red.textElement.textKind != kind);
        QVERIFY(red.textElement.textKind != above.textElement.textKind);
        // The colour is held by the registered style, and the style's horizontalAnchor is 1 for a
        // centred label.
        QCOMPARE(notationTextStyle(red.textElement.textKind)->colour, QColor(200, 10, 10));
        QCOMPARE(notationTextStyle(red.textElement.textKind)->horizontalAnchor, 1);
        const int after = registeredTextStyleCount();
        QVERIFY(after > before);
        // A copy with equal settings is given red's kind again and the count stays at after, so a
        // second layout with the same settings registers nothing new.
        TNotationLabel redAgain(red);
        redAgain.layout();
        QCOMPARE(redAgain.textElement.textKind, red.textElement.textKind);
        QCOMPARE(registeredTextStyleCount(), after);

        TRecordingCanvas canvas;
        red.draw(&canvas, 100, 50);
        // x is 100 - 7 = 93. The colour argument of the draw call is black even though the style
        // records red, so the red comes from the style the kind refers to.
        QCOMPARE(canvas.calls, QStringList{QStringLiteral("textElement(93,50,'RL',%1,#000000)")
                                               .arg(red.textElement.textKind)});
    }

    void emptyLabelTakesNoRoom()
    {
        TNotationLabel label;
        label.html = true;
        // Even an HTML label with no text returns width 0, gets empty bounds and builds no
        // document.
        QCOMPARE(label.layout(), 0);
        QCOMPARE(label.textElement.bounds, TNotationRect());
        QCOMPARE(label.document(), nullptr);
    }

    // A list pushes its own position and between values onto each label it takes, and its copy
    // constructor makes new label objects rather than sharing pointers.
    void copies()
    {
        TNotationLabelList list;
        list.position = 0;
        list.between = true;
        auto *html = new TNotationLabel;
        html->html = true;
        html->text = QStringLiteral("<i>ti</i>");
        html->layout();
        list.append(html);
        auto *plain = new TNotationLabel;
        plain->text = QStringLiteral("do");
        plain->bold = true;
        list.append(plain);
        // The label was laid out with the default position 1 before the append, and it reads 0
        // afterwards, so append overwrote it with the list's value.
        QCOMPARE(html->position, 0);
        QVERIFY(plain->between);

        TNotationLabelList copy(list);
        QCOMPARE(copy.count(), 2);
        QCOMPARE(copy.position, 0);
        QVERIFY(copy.between);
        QVERIFY(copy.at(0) != html);
        QCOMPARE(copy.at(0)->text, html->text);
        QCOMPARE(copy.at(0)->document(), nullptr); // built again at its next layout
        QCOMPARE(copy.at(0)->textElement.bounds, html->textElement.bounds);
        QVERIFY(copy.at(1)->bold);

        TNotationLabelList other;
        other.append(new TNotationLabel);
        // assign replaces the single label already there rather than adding to it, so the count is
        // 2, not 3.
        other.assign(list);
        QCOMPARE(other.count(), 2);
        other.clear();
        QCOMPARE(other.count(), 0);

        TNotationLabel assigned;
        // The target builds a document first, then is assigned from a laid-out HTML label;
        // afterwards it holds no document at all, neither its own nor a shared one.
        assigned.ensureDocument();
        assigned = *html;
        QCOMPARE(assigned.document(), nullptr);
        QVERIFY(assigned.html);
    }

    void measureLabels()
    {
        TNotationMeasure measure;
        // addLabel files position 0 into labelsAbove and position 1 into labelsBelow, and returns
        // the label it created.
        TNotationLabel *a = measure.addLabel(QStringLiteral("R"), 0);
        TNotationLabel *b = measure.addLabel(QStringLiteral("L"), 1);
        QCOMPARE(measure.labelsAbove.count(), 1);
        QCOMPARE(measure.labelsBelow.count(), 1);
        QCOMPARE(a->position, 0);
        QCOMPARE(b->position, 1);
        QCOMPARE(measure.labelsBelow.at(0)->text, QStringLiteral("L"));
        // Around y 0 a five-line staff spans -20 to 21, and a single line narrows this to -10 to
        // 11.
        QCOMPARE(measure.staffTop(), -20);
        QCOMPARE(measure.staffBottom(), 21);
        measure.staffLines = 1;
        QVERIFY(measure.isSingleLine());
        QCOMPARE(measure.staffTop(), -10);
        QCOMPARE(measure.staffBottom(), 11);
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};


VELNOR_TEST_CLASS(TestNotationLabel);
#include "tst_notationlabel.moc"
