/*
 * Implements the shared item behaviour: resource words, geometry in scene pixels and millimetres,
 * the common definition attributes, the per-row dynamic position and size, and resizing and grid
 * snapping in the designer. All persistent and per-row state lives in the record m_d, which the
 * item deletes and which setItemData replaces. Geometry flows both ways: setSize or setSizeMM
 * change the scene size, updateGeometryMM copies the scene back into posMM and sizeMM, and
 * applyGeometryMM pushes those millimetres into the scene. At run time updateValue evaluates the
 * dynamic expressions, and outputRect combines them with the designed or measured size into device
 * pixels.
 */
#include "reportkit/reportitem.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportunitconverter.h"
#include "reportkit/reportuserfunction.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {
// Indexed by the Resource code, so the order must match that enum: resourceName and
// resourceFromName both use the position.
const std::array<const char *, 12> kResourceNames = {"static", "datasource", "file", "filefromds",
                                                     "param",  "url",        "urlfromds", "internal",
                                                     "var",    "sysvar",     "exp",       "tpl"};
// Scene pixels; the half centres each square on its anchor point.
constexpr double kHandleSize = 6;
constexpr double kHalfHandle = kHandleSize / 2;
// A side shorter than this shows no middle handle.
constexpr double kMiddleHandleMinimum = 18;
} // namespace

RKReportItem::RKReportItem(QGraphicsItem *parent) : QGraphicsItem(parent), m_d(new RKReportItemData)
{
    setAcceptHoverEvents(true);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

RKReportItem::~RKReportItem()
{
    delete m_d;
    m_d = nullptr;
}

void RKReportItem::setItemData(RKReportItemData *data)
{
    // A null record or the one already held is ignored, so the item never deletes the record it
    // keeps; any other record is taken over and the old one deleted.
    if (!data || data == m_d)
        return;
    delete m_d;
    m_d = data;
}

RKReportSection *RKReportItem::reportSection() const
{
    return qobject_cast<RKReportSection *>(scene());
}

QString RKReportItem::resourceName(int resource)
{
    // Example: 4 gives "param"; a negative code, or 12 and above, gives an empty string.
    return resource >= 0 && resource < int(kResourceNames.size()) ? QLatin1String(kResourceNames[size_t(resource)])
                                                                   : QString();
}

bool RKReportItem::resourceFromName(const QString &name, int &resource, bool &isTemplate)
{
    // Only "tpl" sets the template flag here, and nothing in this function clears it, so a flag
    // set earlier survives.
    for (int code = 0; code < int(kResourceNames.size()); ++code)
        if (name == QLatin1String(kResourceNames[size_t(code)])) {
            resource = code;
            if (code == TemplateResource)
                isTemplate = true;
            return true;
        }
    // Older words.
    if (name == QLatin1String("custom")) {
        // Maps to the internal resource without touching the template flag.
        resource = InternalResource;
        return true;
    }
    // The older t-prefixed words carry the template flag in the word: "tfile" gives FileResource
    // with isTemplate set.
    static const struct {
        const char *word;
        int code;
    } templated[] = {
        {"tdatasource", DataSourceResource}, {"tfile", FileResource}, {"tfilefromds", FileFromDataSourceResource}};
    for (const auto &older : templated)
        if (name == QLatin1String(older.word)) {
            resource = older.code;
            isTemplate = true;
            return true;
        }
    // read ignores this result, so an unknown word leaves the record's previous resource in place.
    return false;
}

// Geometry

QPainterPath RKReportItem::shape() const
{
    QPainterPath path;
    const QSizeF s = size();
    path.addRect(QRectF(QPointF(0, 0), s));
    // All eight handle squares are added whether or not the item is selected, and each reaches 3
    // pixels past the edges: a 100 x 40 item has a shape from (-3, -3) to (103, 43).
    for (int handle = 0; handle < 8; ++handle)
        path.addRect(handleRect(handle, s));
    return path;
}

QRectF RKReportItem::boundingRect() const
{
    // Derived from shape, so the bounds always include the handle margins.
    return shape().boundingRect();
}

QSizeF RKReportItem::layoutSizeMM() const
{
    // With auto height or a pin the size measured for the current output replaces the designed
    // one.
    QSizeF result = m_d->autoHeight || m_d->pinToLeft || m_d->pinToRight ? m_d->realSizeMM : m_d->sizeMM;
    if (!m_d->hasDynSize)
        return result;
    // With dynOffset the evaluated size is added: a 50 x 20 base plus a dynamic 10 x 0 gives 60 x
    // 20.
    if (m_d->dynOffset)
        return result + m_d->dynSize;
    // Otherwise each positive evaluated side replaces the base side and zero or less keeps it: a
    // 50 x 20 base with a dynamic 0 x 35 gives 50 x 35.
    if (m_d->dynSize.width() > 0)
        result.setWidth(m_d->dynSize.width());
    if (m_d->dynSize.height() > 0)
        result.setHeight(m_d->dynSize.height());
    return result;
}

QRectF RKReportItem::outputRect(RKReportOutput *output, const QPointF &origin) const
{
    const RKReportUnitConverter &converter = output->unitConverter();
    QPointF position = m_d->posMM;
    if (m_d->hasDynPos)
        position = m_d->dynOffset ? m_d->dynPos + m_d->posMM : m_d->dynPos;
    // The section corner and the item position are added in millimetres before a single
    // conversion.
    const QPointF topLeft = converter.mmToPixelPoint(origin + position);
    QSizeF pixels = converter.mmToPixelSize(layoutSizeMM());
    // A size that rounds to nothing is drawn with its fractional pixels.
    if (pixels.width() <= 0)
        pixels.setWidth(converter.mmToRealPixel(m_d->sizeMM.width()));
    if (pixels.height() <= 0)
        pixels.setHeight(converter.mmToRealPixel(m_d->sizeMM.height()));
    QRectF rect(topLeft, pixels);
    // Pins need the definition; without one the rectangle stays as computed.
    if (m_d->reportDef) {
        if (m_d->pinToLeft) {
            // The left edge moves to the section's left edge and the width grows by the distance
            // moved, so the right edge stays: x 200, width 100, section edge at 50 gives x 50,
            // width 250.
            const double left = converter.mmToRealPixel(origin.x());
            rect.setWidth(rect.width() + rect.x() - left);
            rect.moveLeft(left);
        }
        if (m_d->pinToRight) {
            const RKReportOptions &options = m_d->reportDef->options();
            // Runs after the left pin, so with both pins the item spans from the section's left
            // edge to the page width less the right margin.
            rect.setWidth(converter.mmToRealPixel(options.pageWidth() - options.rightMargin()) - rect.x());
        }
    }
    return rect;
}

void RKReportItem::updateRealSize(RKReportOutput *)
{
}

void RKReportItem::skipPaint(RKReportOutput *, const QPointF &)
{
}

// Designer geometry

void RKReportItem::setSnappedPos(const QPointF &scenePos)
{
    if (RKReportSection *section = reportSection())
        setPos(section->snapPoint(scenePos));
}

void RKReportItem::setSize(const QSizeF &size)
{
    const QSizeF current = m_d->sceneSize;
    if (qFuzzyCompare(size.width(), current.width()) && qFuzzyCompare(size.height(), current.height()))
        return;
    // Must come before sceneSize changes, because size() feeds boundingRect and the scene needs
    // the old bounds.
    prepareGeometryChange();
    const QSizeF minimum = minimumSize();
    // Each side is clamped to the minimum on its own: 5 x 30 with the default minimum becomes 12 x
    // 30.
    m_d->sceneSize = QSizeF(std::max(size.width(), minimum.width()), std::max(size.height(), minimum.height()));
    // A default converter gives millimetres at screen resolution, keeping sizeMM in step with the
    // scene size.
    m_d->sizeMM = RKReportUnitConverter().pixelToMMSize(m_d->sceneSize);
    update();
}

void RKReportItem::setSizeMM(const QSizeF &mm)
{
    prepareGeometryChange();
    // Unlike setSize, no minimum is applied and sizeMM itself is left as it is.
    m_d->sceneSize = RKReportUnitConverter().mmToPixelSize(mm);
    update();
}

void RKReportItem::moveByGridStep()
{
    if (RKReportSection *section = reportSection())
        moveBy(section->gridX(), section->gridY());
}

void RKReportItem::applyGeometryMM()
{
    applySizeMM();
    applyPosMM();
}

QPointF RKReportItem::updateGeometryMM()
{
    const RKReportUnitConverter converter;
    m_d->sizeMM = converter.pixelToMMSize(m_d->sceneSize);
    m_d->posMM = converter.pixelToMMPoint(scenePos());
    return m_d->posMM;
}

void RKReportItem::applySizeMM()
{
    setSizeMM(m_d->sizeMM);
}

void RKReportItem::applyPosMM()
{
    // setPos passes through itemChange, so in a section the position is snapped to the grid and a
    // locked item does not move.
    setPos(RKReportUnitConverter().mmToPixelPoint(m_d->posMM));
}

QSizeF RKReportItem::saveGeometry()
{
    m_savedScenePos = scenePos();
    m_savedSize = size();
    return m_savedSize;
}

// Definition

bool RKReportItem::read(RKReportXMLReader *reader)
{
    // Attributes absent from the element leave their fields unchanged.
    RKReportItemData &d = *m_d;
    if (reader->isAttrib(QStringLiteral("id")))
        d.setId(reader->attribValue(QStringLiteral("id")));
    if (reader->isAttrib(QStringLiteral("typeId")))
        d.typeId = reader->attribToInt(QStringLiteral("typeId"));
    // The stacking order is whole: a fraction reads as 0.
    if (reader->isAttrib(QStringLiteral("zValue")))
        setZValue(reader->attribToInt(QStringLiteral("zValue")));
    const auto readText = [reader](const char *name, QString &field) {
        const QString attribute = QLatin1String(name);
        if (reader->isAttrib(attribute))
            field = reader->attribValue(attribute);
    };
    const auto readBool = [reader](const char *name, bool &field) {
        const QString attribute = QLatin1String(name);
        if (reader->isAttrib(attribute))
            field = reader->attribToBool(attribute);
    };
    readText("printWhen", d.printWhen);
    readText("htmlOptions", d.htmlOptions);
    readText("dynPosX", d.dynPosX);
    readText("dynPosY", d.dynPosY);
    readText("dynWidth", d.dynWidth);
    readText("dynHeight", d.dynHeight);
    readBool("dynOffset", d.dynOffset);
    // The flags follow the expression texts now held, including ones kept from before when the
    // element lacks them.
    d.hasDynPos = !d.dynPosX.isEmpty() || !d.dynPosY.isEmpty();
    d.hasDynSize = !d.dynWidth.isEmpty() || !d.dynHeight.isEmpty();
    // Read before "template", so an explicit template attribute overrides the flag that an older
    // resource word may have set.
    if (reader->isAttrib(QStringLiteral("resource")))
        resourceFromName(reader->attribValue(QStringLiteral("resource")), d.resource, d.isTemplate);
    readText("description", d.description);
    readBool("template", d.isTemplate);
    readBool("autoHeight", d.autoHeight);
    if (reader->isAttrib(QStringLiteral("zoneID")))
        d.zoneId = reader->attribToInt(QStringLiteral("zoneID"));
    readBool("canBreak", d.canBreak);
    readBool("pinToLeft", d.pinToLeft);
    readBool("pinToRight", d.pinToRight);
    readText("funcID", d.funcId);
    // Kinds without position and size read no geometry.
    if (hasPosAndSize()) {
        d.posMM = reader->readPos();
        d.sizeMM = reader->readSize();
    }
    return true;
}

void RKReportItem::write(RKReportXMLWriter *writer)
{
    RKReportItemData &d = *m_d;
    // The record itself is changed, so the item keeps "%" as its id after writing.
    if (d.id().isEmpty() || d.id() == QLatin1String("0"))
        d.setId(QStringLiteral("%"));
    writer->writeAttribute(QStringLiteral("id"), d.id());
    if (d.typeId > 0)
        writer->writeInt(QStringLiteral("typeId"), d.typeId);
    writer->writeDouble(QStringLiteral("zValue"), zValue());
    if (hasPosAndSize()) {
        writer->writePos(d.posMM);
        writer->writeSize(d.sizeMM);
    }
    // Empty texts and false flags are left out; reading such an element back keeps the defaults.
    const auto writeText = [writer](const char *name, const QString &value) {
        if (!value.isEmpty())
            writer->writeAttribute(QLatin1String(name), value);
    };
    const auto writeTrue = [writer](const char *name, bool on) {
        if (on)
            writer->writeAttribute(QLatin1String(name), QStringLiteral("true"));
    };
    writeText("description", d.description);
    writeText("printWhen", d.printWhen);
    if (d.zoneId != 0)
        writer->writeInt(QStringLiteral("zoneID"), d.zoneId);
    writeText("htmlOptions", d.htmlOptions);
    writeText("dynPosX", d.dynPosX);
    writeText("dynPosY", d.dynPosY);
    writeText("dynWidth", d.dynWidth);
    writeText("dynHeight", d.dynHeight);
    writeTrue("dynOffset", d.dynOffset);
    // The static resource is the default and is not written.
    if (d.resource != StaticResource)
        writeText("resource", resourceName(d.resource));
    writeTrue("template", d.isTemplate);
    writeTrue("autoHeight", d.autoHeight);
    writeTrue("canBreak", d.canBreak);
    writeTrue("pinToLeft", d.pinToLeft);
    writeTrue("pinToRight", d.pinToRight);
    writeText("funcID", d.funcId);
}

// Per-row protocol

bool RKReportItem::evaluateExpression(RKReportEvaluator *evaluator, const QString &expression, QString &result)
{
    if (expression.isEmpty() || !evaluator)
        return false;
    // result takes the expression text before evaluation, so after a failed evaluation it holds
    // that text or whatever the evaluator left, not the caller's old value.
    result = expression;
    return evaluator->evaluate(result);
}

void RKReportItem::updateValue(RKReportOutput *output, RKReportEvaluator *evaluator)
{
    RKReportItemData &d = *m_d;
    QString result;
    // A failed expression keeps the previous value.
    if (d.hasDynPos) {
        if (evaluateExpression(evaluator, d.dynPosX, result))
            d.dynPos.setX(result.toDouble());
        if (evaluateExpression(evaluator, d.dynPosY, result))
            d.dynPos.setY(result.toDouble());
    }
    if (d.hasDynSize) {
        if (evaluateExpression(evaluator, d.dynWidth, result))
            d.dynSize.setWidth(result.toDouble());
        if (evaluateExpression(evaluator, d.dynHeight, result))
            d.dynSize.setHeight(result.toDouble());
    }
    // Runs after the dynamic values are set, so the user function sees this row's position and
    // size and can change them.
    if (d.reportDef && !d.funcId.isEmpty())
        if (RKReportUserFunction *function = d.reportDef->userFunction(d.funcId))
            function->update(this, output, evaluator);
}

bool RKReportItem::isDataDriven() const
{
    switch (m_d->resource) {
    case DataSourceResource:
    case FileFromDataSourceResource:
    case ParameterResource:
    case UrlFromDataSourceResource:
        return true;
    default:
        return m_d->isTemplate;
    }
}

void RKReportItem::afterEvaluation(RKReportEvaluator *)
{
}

bool RKReportItem::supportsOutput(int) const
{
    return true;
}

// Designer handles

QRectF RKReportItem::handleRect(int handle, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    QPointF centre;
    // Example: for a 100 x 40 item, handle 3 is centred on (100, 20), and its square spans (97,
    // 17) to (103, 23).
    switch (handle) {
    case 0: centre = QPointF(0, 0); break;
    case 1: centre = QPointF(w / 2, 0); break;
    case 2: centre = QPointF(w, 0); break;
    case 3: centre = QPointF(w, h / 2); break;
    case 4: centre = QPointF(w, h); break;
    case 5: centre = QPointF(w / 2, h); break;
    case 6: centre = QPointF(0, h); break;
    case 7: centre = QPointF(0, h / 2); break;
    default: return QRectF();
    }
    return QRectF(centre.x() - kHalfHandle, centre.y() - kHalfHandle, kHandleSize, kHandleSize);
}

void RKReportItem::setupHandlePainter(QPainter *painter)
{
    painter->setPen(QPen(Qt::black));
    painter->setBrush(QBrush(m_d->locked ? Qt::red : Qt::green, Qt::SolidPattern));
    painter->setOpacity(0.5);
}

void RKReportItem::paintHandles(QPainter *painter)
{
    if (!isSelected())
        return;
    setupHandlePainter(painter);
    const QSizeF s = size();
    for (int handle = 0; handle < 8; ++handle) {
        // Handles 3 and 7 sit on the vertical sides, so the height decides; handles 1 and 5 sit on
        // the horizontal sides, so the width decides.
        if ((handle == 3 || handle == 7) && s.height() < kMiddleHandleMinimum)
            continue;
        if ((handle == 1 || handle == 5) && s.width() < kMiddleHandleMinimum)
            continue;
        painter->drawRect(handleRect(handle, s));
    }
}

void RKReportItem::updateHandleCursor(int handle)
{
    if (!isSelected()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Opposite corners share one diagonal shape and opposite sides share one straight shape.
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // Any other number leaves the cursor as it is.
    if (handle >= 0 && handle < 8)
        setCursor(shapes[handle]);
}

void RKReportItem::positionChanged(const QPointF &)
{
}

void RKReportItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    m_activeHandle = NoHandle;
    if (isSelected()) {
        const QSizeF s = size();
        // Every handle is tested and the last match wins, so where squares overlap on a small item
        // the higher number is chosen.
        for (int handle = 0; handle < 8; ++handle)
            if (handleRect(handle, s).contains(event->pos())) {
                m_activeHandle = handle;
                updateHandleCursor(handle);
            }
    }
    // Outside every handle, or when the item is not selected, the arrow returns and a drag moves
    // the item instead of resizing it.
    if (m_activeHandle == NoHandle)
        setCursor(Qt::ArrowCursor);
    QGraphicsItem::hoverMoveEvent(event);
}

void RKReportItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The handle is the one found by the last hover; for a locked item the base class moves it and
    // itemChange then keeps it in place.
    if (!isSelected() || m_activeHandle == NoHandle || m_d->locked) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    RKReportSection *section = reportSection();
    // Without a section the sizes are used unsnapped.
    const auto snapW = [section](double w) { return section ? section->snapX(w) : w; };
    const auto snapH = [section](double h) { return section ? section->snapY(h) : h; };
    const double mx = event->pos().x();
    const double my = event->pos().y();
    const double w = size().width();
    const double h = size().height();
    double newW = w;
    double newH = h;
    double dx = 0;
    double dy = 0;
    const int handle = m_activeHandle;
    // Right handles (2, 3, 4) take the width from the cursor's x in item coordinates and bottom
    // handles (4, 5, 6) take the height from its y, never below 0.
    if (handle == 2 || handle == 3 || handle == 4)
        newW = snapW(std::max(0.0, mx));
    if (handle == 4 || handle == 5 || handle == 6)
        newH = snapH(std::max(0.0, my));
    // Left handles shrink the width by how far the cursor is right of the left edge, at most the
    // whole width, and move the item by the width lost: w 100 with x 30 gives 70 and dx 30; x -20
    // gives 120 and dx -20.
    if (handle == 0 || handle == 6 || handle == 7) {
        newW = snapW(w - std::min(w, mx));
        dx = w - newW;
    }
    // Top handles do the same vertically, so the bottom edge stays put.
    if (handle == 0 || handle == 1 || handle == 2) {
        newH = snapH(h - std::min(h, my));
        dy = h - newH;
    }
    setSize(QSizeF(newW, newH));
    // moveBy goes through itemChange, so the shift is snapped to the grid as well.
    if (dx != 0 || dy != 0)
        moveBy(dx, dy);
    if (section) {
        section->contentChanged();
        section->itemPositionChanged(this);
    }
}

QVariant RKReportItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene()) {
        // Returning the current position cancels the move of a locked item.
        if (m_d->locked)
            return pos();
        RKReportSection *section = reportSection();
        // The returned point is the one applied, so every move in a section lands on the grid;
        // positionChanged lets a kind react before it takes effect.
        const QPointF snapped = section ? section->snapPoint(value.toPointF()) : value.toPointF();
        positionChanged(snapped);
        if (section) {
            section->contentChanged();
            section->itemPositionChanged(this);
        }
        return snapped;
    }
    if (change == ItemSelectedChange && scene())
        m_savedScenePos = scenePos();
    return QGraphicsItem::itemChange(change, value);
}
