// The item base: its common attributes through its own read and write, ids, resources, the layout
// of dynamic and pinned geometry on an output, the per-row update and the designer handles.
#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportuserfunction.h"
#include "support/testmain.h"
#include "probeitem.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {
// Reads one item element with the probe reader; the reader is left on the element's end.
void readItem(RKReportDef &def, ProbeItem &item, const QString &element)
{
    ProbeReader reader(&def);
    reader.addData(element);
    // Moves the reader onto the element's start tag, where item.read expects to begin.
    reader.readNextStartElement();
    item.setReportDef(&def);
    item.read(&reader);
}

// Serialises the item through the kit's XML writer and trims surrounding whitespace so the result
// compares with literal element text.
QString writeItem(ProbeItem &item)
{
    QString out;
    RKReportXMLWriter writer(&out);
    item.write(&writer);
    return out.trimmed();
}

// A user function that does nothing but record each call, so tests can count calls and see which
// item, output and evaluator updateValue passed.
class RecordingFunction : public RKReportUserFunction
{
public:
    void update(RKReportItem *item, RKReportOutput *output, RKReportEvaluator *evaluator) override
    {
        calls << item;
        lastOutput = output;
        lastEvaluator = evaluator;
    }
    QList<RKReportItem *> calls;
    RKReportOutput *lastOutput = nullptr;
    RKReportEvaluator *lastEvaluator = nullptr;
};

// Whether the centre of handle n of item painted at offset holds handle colour.
bool handleDrawn(const QImage &image, const ProbeItem &item, int handle, const QPointF &offset)
{
    // handleRect is in item coordinates; adding the painter's translation gives the pixel of the
    // handle centre in the image.
    const QPointF centre = item.handleRect(handle, item.size()).center() + offset;
    // The image is filled white before painting, so any other colour at the centre means
    // paintHandles drew that handle.
    return image.pixelColor(centre.toPoint()) != QColor(Qt::white);
}
} // namespace

class ReportItemTest : public QObject
{
    Q_OBJECT
private slots:
    // Every common attribute is read and written back in the format's order; older words and
    // values the format reads otherwise come back in their written form.
    void commonAttributesRoundTrip_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("written");
        // Every attribute has a non-default value and stands in the order write emits them, so the
        // same text serves as input and expected output.
        const QString every = QStringLiteral(
            "<graph id=\"lbl1\" typeId=\"3\" zValue=\"4\" posX=\"1.500\" posY=\"2.250\" width=\"30.000\" "
            "height=\"10.000\" description=\"note &amp; more\" printWhen=\"$P{x} &lt; 2\" zoneID=\"2\" "
            "htmlOptions=\"class=a\" dynPosX=\"$P{x}\" dynPosY=\"2\" dynWidth=\"3\" dynHeight=\"4\" "
            "dynOffset=\"true\" resource=\"datasource\" template=\"true\" autoHeight=\"true\" canBreak=\"true\" "
            "pinToLeft=\"true\" pinToRight=\"true\" funcID=\"f1\" classID=\"probe\">ds.NAME</graph>");
        QTest::newRow("every attribute") << every << every;
        // With only an id, write still emits zValue, position and size, each length with three
        // decimals, plus the probe's classID; other attributes at their defaults are left out.
        QTest::newRow("defaults only") << "<graph id=\"a\"/>"
                                       << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" "
                                          "height=\"0.000\" classID=\"probe\"></graph>";
        QTest::newRow("custom is internal")
            << "<graph id=\"a\" resource=\"custom\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" height=\"0.000\" "
               "resource=\"internal\" classID=\"probe\"></graph>";
        QTest::newRow("tfile is file as a template")
            << "<graph id=\"a\" resource=\"tfile\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" height=\"0.000\" "
               "resource=\"file\" template=\"true\" classID=\"probe\"></graph>";
        // The explicit template="false" wins over the template flag the word tdatasource carries,
        // leaving a plain datasource resource.
        QTest::newRow("template attribute overrides the older word")
            << "<graph id=\"a\" resource=\"tdatasource\" template=\"false\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" height=\"0.000\" "
               "resource=\"datasource\" classID=\"probe\"></graph>";
        QTest::newRow("tpl sets the template flag")
            << "<graph id=\"a\" resource=\"tpl\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" height=\"0.000\" "
               "resource=\"tpl\" template=\"true\" classID=\"probe\"></graph>";
        // Words are matched exactly: Param is no resource word and leaves none, True and yes read
        // as false, while 1 reads as true for autoHeight.
        QTest::newRow("unknown resource and case variants change nothing")
            << "<graph id=\"a\" resource=\"Param\" canBreak=\"True\" pinToLeft=\"yes\" autoHeight=\"1\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" height=\"0.000\" "
               "autoHeight=\"true\" classID=\"probe\"></graph>";
        // typeId and zoneID of 0 are defaults and are not written back; a zValue of 2.5 reads as 0
        // rather than being rounded.
        QTest::newRow("fractional stacking order reads as 0")
            << "<graph id=\"a\" zValue=\"2.5\" typeId=\"0\" zoneID=\"0\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"0.000\" height=\"0.000\" "
               "classID=\"probe\"></graph>";
        // Three decimals: 12.3456 becomes 12.346, -1 becomes -1.000, 7.0004 becomes 7.000, and the
        // unparsable width abc becomes 0.000.
        QTest::newRow("geometry rounds to three decimals")
            << "<graph id=\"a\" posX=\"12.3456\" posY=\"-1\" width=\"abc\" height=\"7.0004\"/>"
            << "<graph id=\"a\" zValue=\"0\" posX=\"12.346\" posY=\"-1.000\" width=\"0.000\" height=\"7.000\" "
               "classID=\"probe\"></graph>";
    }
    void commonAttributesRoundTrip()
    {
        QFETCH(QString, element);
        QFETCH(QString, written);
        RKReportDef def;
        ProbeItem item;
        readItem(def, item, element);
        QCOMPARE(writeItem(item), written);
        // What was written reads back to the same.
        ProbeItem again;
        readItem(def, again, written);
        QCOMPARE(writeItem(again), written);
    }

    // Checks where read stores each attribute: position and size in millimetres in the item data,
    // a dynamic width setting hasDynSize but not hasDynPos, and the element text as the item text.
    void readFieldsLandInTheRecord()
    {
        RKReportDef def;
        ProbeItem item;
        readItem(def, item,
                 "<graph id=\"x\" zValue=\"3\" posX=\"1.5\" posY=\"2\" width=\"30\" height=\"10\" dynWidth=\"$P{w}\" "
                 "resource=\"param\" funcID=\"f\">w</graph>");
        const RKReportItemData *d = item.itemData();
        QCOMPARE(item.id(), QString("x"));
        QCOMPARE(item.zValue(), 3.0);
        QCOMPARE(d->posMM, QPointF(1.5, 2));
        QCOMPARE(d->sizeMM, QSizeF(30, 10));
        QVERIFY(!d->hasDynPos);
        QVERIFY(d->hasDynSize);
        QCOMPARE(d->resource, int(RKReportItem::ParameterResource));
        QCOMPARE(d->funcId, QString("f"));
        QCOMPARE(item.text(), QString("w"));
        QCOMPARE(item.reportDef(), &def);
    }

    // An empty id, "0" and "%" all give a generated five-character id, which the item keeps.
    void generatedIds_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("no id") << "<graph/>";
        QTest::newRow("empty id") << "<graph id=\"\"/>";
        QTest::newRow("zero") << "<graph id=\"0\"/>";
        QTest::newRow("percent") << "<graph id=\"%\"/>";
    }
    void generatedIds()
    {
        QFETCH(QString, element);
        RKReportDef def;
        ProbeItem item;
        readItem(def, item, element);
        const QString written = writeItem(item);
        // A generated id is five digits or capital letters; comparing it to id() and writing a
        // second time shows the id is made once and then kept.
        const QRegularExpressionMatch match = QRegularExpression("id=\"([0-9A-Z]{5})\"").match(written);
        QVERIFY2(match.hasMatch(), qPrintable(written));
        QCOMPARE(item.id(), match.captured(1));
        QCOMPARE(writeItem(item), written);
    }

    void dataDrivenResources_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("dataDriven");
        // Each resource word with its expected code and data-driven flag; tfile reads as file,
        // code 2, yet counts as data driven because it also sets the template flag.
        const struct {
            const char *word;
            int code;
            bool driven;
        } table[] = {{"static", 0, false}, {"datasource", 1, true}, {"file", 2, false},   {"filefromds", 3, true},
                     {"param", 4, true},   {"url", 5, false},       {"urlfromds", 6, true}, {"internal", 7, false},
                     {"var", 8, false},    {"sysvar", 9, false},    {"exp", 10, false},   {"tpl", 11, true},
                     {"tfile", 2, true}};
        for (const auto &row : table)
            QTest::newRow(row.word) << QString(row.word) << row.code << row.driven;
    }
    void dataDrivenResources()
    {
        QFETCH(QString, resource);
        QFETCH(int, code);
        QFETCH(bool, dataDriven);
        RKReportDef def;
        ProbeItem item;
        readItem(def, item, QString("<graph id=\"a\" resource=\"%1\"/>").arg(resource));
        QCOMPARE(item.resource(), code);
        QCOMPARE(item.isDataDriven(), dataDriven);
    }

    // The rectangle on an output of 254 dots per inch (10 pixels per mm), placed at the section's
    // corner (20, 15) mm on a portrait A4 page with a 20 mm right margin.
    void outputRectangle_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QRectF>("rect");
        // x = (20 + 5) mm x 10 = 250 and y = (15 + 2) mm x 10 = 170; the 30 x 10 mm size becomes
        // 300 x 100 pixels.
        QTest::newRow("designed") << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\"" << QRectF(250, 170, 300, 100);
        QTest::newRow("dynamic width replaces")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" dynWidth=\"40\"" << QRectF(250, 170, 400, 100);
        // With dynOffset the dynamic width adds to the design: 30 mm + $P{w} 40 mm = 70 mm, 700
        // pixels.
        QTest::newRow("dynamic width adds with offset")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" dynWidth=\"$P{w}\" dynOffset=\"1\""
            << QRectF(250, 170, 700, 100);
        QTest::newRow("dynamic width 0 keeps the design")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" dynWidth=\"0\"" << QRectF(250, 170, 300, 100);
        // dynPosX 10 replaces 5, (20 + 10) x 10 = 300; dynPosY $P{w} = 40 replaces 2, (15 + 40) x
        // 10 = 550.
        QTest::newRow("dynamic position replaces")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" dynPosX=\"10\" dynPosY=\"$P{w}\""
            << QRectF(300, 550, 300, 100);
        // The offset adds 10 to the designed 5 mm, (20 + 15) x 10 = 350; y has no dynamic value
        // and stays at 170.
        QTest::newRow("dynamic position adds with offset")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" dynPosX=\"10\" dynOffset=\"true\""
            << QRectF(350, 170, 300, 100);
        QTest::newRow("a width rounding to nothing keeps its fraction")
            << "posX=\"5\" posY=\"2\" width=\"0.04\" height=\"10\"" << QRectF(250, 170, 0.4, 100);
        // A4 portrait is 210 mm wide, so the right margin lies at 190 mm; from x = 25 mm the width
        // becomes 165 mm, 1650 pixels.
        QTest::newRow("pinned right ends at the right margin")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" pinToRight=\"true\"" << QRectF(250, 170, 1650, 100);
        // The left edge moves to the section corner at 20 mm, 200 pixels, while the right edge
        // stays at 55 mm, so the width grows to 35 mm, 350 pixels.
        QTest::newRow("pinned left starts at the section's edge")
            << "posX=\"5\" posY=\"2\" width=\"30\" height=\"10\" pinToLeft=\"true\"" << QRectF(200, 170, 350, 100);
    }
    void outputRectangle()
    {
        QFETCH(QString, attributes);
        QFETCH(QRectF, rect);
        RKReportDef def;
        // Parameter w = 40 is the value the $P{w} expressions in the rows evaluate to.
        def.setParameter("w", 40);
        RKReportEvaluator evaluator(&def);
        RKReportNullOutput output(nullptr);
        // 254 dots per inch over 25.4 mm per inch is exactly 10 pixels per millimetre, which keeps
        // the expected rectangles whole.
        output.setResolution(254);
        ProbeItem item;
        readItem(def, item, QString("<graph id=\"a\" %1/>").arg(attributes));
        // updateValue runs first so the dynamic rows have their expressions evaluated when
        // outputRect is asked.
        item.updateValue(&output, &evaluator);
        QCOMPARE(item.outputRect(&output, QPointF(20, 15)), rect);
    }

    // Pinned and auto-height items lay out their measured size, dynamic sizes on top of it.
    void layoutSize()
    {
        RKReportDef def;
        RKReportEvaluator evaluator(&def);
        ProbeItem item;
        readItem(def, item,
            "<graph id=\"a\" width=\"30\" height=\"10\" autoHeight=\"true\" dynHeight=\"2\" dynOffset=\"true\"/>");
        // The measured size is set by hand to 30 x 25 mm; with autoHeight the layout takes its 25
        // mm height and dynOffset adds dynHeight 2, giving 27.
        item.itemData()->realSizeMM = QSizeF(30, 25);
        // No output is passed; the evaluator alone is enough for the dynamic height.
        item.updateValue(nullptr, &evaluator);
        QCOMPARE(item.layoutSizeMM(), QSizeF(30, 27));
        // A failing expression keeps the last value.
        item.itemData()->dynHeight = "<% throw 1 %>";
        item.updateValue(nullptr, &evaluator);
        QCOMPARE(item.layoutSizeMM(), QSizeF(30, 27));
    }

    void userFunctionRunsOnEveryUpdate()
    {
        RKReportDef def;
        // Registered on def under f, the id the item's funcID names.
        RecordingFunction function;
        def.addUserFunction("f", &function);
        RKReportEvaluator evaluator(&def);
        RKReportNullOutput output(nullptr);
        ProbeItem item;
        readItem(def, item, "<graph id=\"a\" funcID=\"f\"/>");
        item.updateValue(&output, &evaluator);
        // This update passes no output; the function still runs and receives the null, which
        // lastOutput shows.
        item.updateValue(nullptr, &evaluator);
        QCOMPARE(function.calls.size(), 2);
        QCOMPARE(function.calls.first(), static_cast<RKReportItem *>(&item));
        QCOMPARE(function.lastEvaluator, &evaluator);
        QCOMPARE(function.lastOutput, static_cast<RKReportOutput *>(nullptr));
        // An id no function is registered under is passed over.
        ProbeItem other;
        readItem(def, other, "<graph id=\"b\" funcID=\"missing\"/>");
        other.updateValue(&output, &evaluator);
        // The count stays at 2: no function is registered under missing, so the update adds no
        // call.
        QCOMPARE(function.calls.size(), 2);
    }

    // The middle handles of a side appear from 18 pixels; unselected items show none.
    void handlesOfNarrowItems_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QList<int>>("drawn");
        // Handles run clockwise from the top-left corner: 1 and 5 are the middles of the top and
        // bottom edges, 3 and 7 of the right and left edges, which is why a narrow width drops 1
        // and 5 and a low height drops 3 and 7.
        QTest::newRow("wide and tall") << QSizeF(60, 40) << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("17 wide") << QSizeF(17, 40) << true << QList<int>{0, 2, 3, 4, 6, 7};
        QTest::newRow("18 wide") << QSizeF(18, 40) << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("17 high") << QSizeF(60, 17) << true << QList<int>{0, 1, 2, 4, 5, 6};
        QTest::newRow("not selected") << QSizeF(60, 40) << false << QList<int>{};
    }
    void handlesOfNarrowItems()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, selected);
        QFETCH(QList<int>, drawn);
        RKReportSection section;
        auto *item = new ProbeItem;
        section.addReportItem(item);
        item->setSize(size);
        item->setSelected(selected);
        // A 120 x 100 image with the item painted at offset 20 leaves room around a 60 x 40 item,
        // so handles on its edges land inside the image.
        QImage image(120, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        const QPointF offset(20, 20);
        QPainter painter(&image);
        painter.translate(offset);
        item->paintHandles(&painter);
        painter.end();
        QList<int> found;
        for (int handle = 0; handle < 8; ++handle)
            if (handleDrawn(image, *item, handle, offset))
                found << handle;
        QCOMPARE(found, drawn);
        // Only handles 0 to 7 exist; index 8 gives an empty rectangle.
        QVERIFY(item->handleRect(8, size).isEmpty());
    }

    // Resizing by a handle snaps to the grid, keeps the minimum size and moves the item for the
    // left and top edges.
    void resizingByHandles_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("mouse");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("position");
        // Mouse positions are in item coordinates and snapping goes to multiples of 6, as in the
        // position test: the right edge dragged to 71 snaps to 72.
        QTest::newRow("right edge snaps") << 3 << QPointF(71, 20) << QSizeF(72, 40) << QPointF(60, 30);
        // 40 and 52 snap to 42 and 54, the nearest multiples of 6.
        QTest::newRow("bottom-right corner") << 4 << QPointF(40, 52) << QSizeF(42, 54) << QPointF(60, 30);
        // Dragging the left edge past the right one leaves the minimum width 12 and places the
        // item at the old right edge, 60 + 60 = 120.
        QTest::newRow("left handle past the right edge") << 7 << QPointF(90, 20) << QSizeF(12, 40) << QPointF(120, 30);
        // Dragging the top edge down by 12 moves the item from y 30 to 42, and the snapped height
        // comes out at 30.
        QTest::newRow("top edge moves the item down") << 1 << QPointF(30, 12) << QSizeF(60, 30) << QPointF(60, 42);
        // A negative right edge is held at the minimum width of 12 and the position does not
        // change.
        QTest::newRow("negative right edge") << 3 << QPointF(-5, 20) << QSizeF(12, 40) << QPointF(60, 30);
    }
    void resizingByHandles()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, mouse);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, position);
        RKReportSection section;
        section.setSnapToGridX(true);
        section.setSnapToGridY(true);
        auto *item = new ProbeItem;
        section.addReportItem(item);
        item->setPos(60, 30);
        item->setSize(QSizeF(60, 40));
        item->setSelected(true);
        QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
        // Hovering at a handle's centre makes it the active one; the move event that follows
        // resizes through that handle.
        hover.setPos(item->handleRect(handle, item->size()).center());
        item->hoverMoveEvent(&hover);
        QCOMPARE(item->activeHandle(), handle);
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setPos(mouse);
        item->mouseMoveEvent(&move);
        QCOMPARE(item->size(), size);
        QCOMPARE(item->pos(), position);
        // The millimetre size follows the scene size.
        QCOMPARE(item->itemData()->sizeMM, RKReportUnitConverter().pixelToMMSize(size));
    }

    void positionsSnapAndLockedItemsStay()
    {
        RKReportSection section;
        section.setSnapToGridX(true);
        section.setSnapToGridY(true);
        auto *item = new ProbeItem;
        section.addReportItem(item);
        item->setPos(13.7, 16.2);
        // 13.7 and 16.2 snap to the nearest multiples of 6, 12 and 18.
        QCOMPARE(item->pos(), QPointF(12, 18));
        item->moveByGridStep();
        // One grid step of 6 on each axis.
        QCOMPARE(item->pos(), QPointF(18, 24));
        // A locked item ignores setPos and stays where it was.
        item->itemData()->locked = true;
        item->setPos(40, 40);
        QCOMPARE(item->pos(), QPointF(18, 24));
        item->setSelected(true);
        // After selecting, savedScenePos holds (18, 24), the position from before the refused
        // move.
        QCOMPARE(item->savedScenePos(), QPointF(18, 24));
    }

    void geometryBetweenMillimetresAndScene()
    {
        RKReportSection section;
        auto *item = new ProbeItem;
        section.addReportItem(item);
        // A default converter, the screen conversion the comparisons below expect the item to use.
        const RKReportUnitConverter screen;
        item->itemData()->posMM = QPointF(25.4, 50.8);
        item->itemData()->sizeMM = QSizeF(12.7, 25.4);
        // Copies the millimetre position and size onto the scene position and size.
        item->applyGeometryMM();
        QCOMPARE(item->pos(), screen.mmToPixelPoint(QPointF(25.4, 50.8)));
        QCOMPARE(item->size(), screen.mmToPixelSize(QSizeF(12.7, 25.4)));
        // Converts the scene position back to millimetres and returns it.
        QCOMPARE(item->updateGeometryMM(), screen.pixelToMMPoint(item->pos()));
        // saveGeometry returns the scene size and records the position that savedScenePos then
        // returns.
        QCOMPARE(item->saveGeometry(), item->size());
        QCOMPARE(item->savedScenePos(), item->pos());
        QCOMPARE(item->reportSection(), &section);
    }
};
VELNOR_TEST_CLASS(ReportItemTest);

#include "tst_reportitem.moc"
