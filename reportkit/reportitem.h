#pragma once
// Base of every printable element of a report section (label, field, text, image, line, rectangle,
// ellipse, barcode, graph, cross table, table).
//
// An item is a QGraphicsItem in the scene of its section, which owns it; the scene serves a designer
// (selection, moving, resizing by eight handles, grid snapping). The run never renders through the
// scene: for every printed row the section renderer calls updateValue, lets the evaluator decide
// whether the item prints, then updateRealSize and paintToOutput (skipPaint on pages outside the
// printed range), and every paintToOutput ends with the output's renderItem.
//
// Persistent and per-row state sits in the item's data record (RKReportItemData or a kind's subclass
// of it), which the item owns. Persistent geometry is millimetres inside the section; the scene
// holds pixels at screen resolution, an output its own device pixels.
#include "reportkit/reportdata.h"

#include <QGraphicsItem>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

class RKReportDataSource;
class RKReportDef;
class RKReportDirector;
class RKReportEvaluator;
class RKReportOutput;
class RKReportSection;
class RKReportXMLReader;
class RKReportXMLWriter;

// The data record of an item. Fields marked "run" are per-row state, the others come from the
// definition (their attribute in brackets).
class RKReportItemData : public RKReportData
{
public:
    RKReportItemData() = default;
    virtual ~RKReportItemData() = default;

    int objectType = 0;              // the kind code (RKReportItem::ItemKind)
    int typeId = 0;                  // ["typeId"] a free sub-type of the definition
    int resource = 0;                // ["resource"] where the content comes from (RKReportItem::Resource)
    QPointF posMM;                   // ["posX", "posY"] top-left corner inside the section
    QPointF zoneOffset;              // run: shift the zone layout adds while it places the item
    QSizeF sizeMM{0, 0};             // ["width", "height"] designed size
    QSizeF realSizeMM{0, 0};         // run: size needed on the current output (auto height, pins)
    QPointF renderOrigin;            // run: extent the item may fill (printable width, section height)
    QPointF renderEndPoint{-1, -1};  // run: second extent; (-1, -1) in a fixed section
    QSizeF sceneSize{0, 0};          // designer: size in scene pixels
    QPointF dynPos;                  // run: position from dynPosX / dynPosY
    QSizeF dynSize{0, 0};            // run: size from dynWidth / dynHeight
    bool hasDynPos = false;          // dynPosX or dynPosY is set
    bool hasDynSize = false;         // dynWidth or dynHeight is set
    bool autoHeight = false;         // ["autoHeight"] grows to its content
    bool isTemplate = false;         // ["template"] the content text is a template
    int zoneId = 0;                  // ["zoneID"]
    bool realSizeComputed = false;   // run: realSizeMM is valid for the current value
    bool printable = true;           // run: the print condition's result for the current row
    bool resolved = false;           // run: a parameter value was found to hold no reference
    bool locked = false;             // designer: neither moved nor resized
    bool canBreak = false;           // ["canBreak"] may be split over pages
    bool pinToRight = false;         // ["pinToRight"] the right edge stretches to the right margin
    bool pinToLeft = false;          // ["pinToLeft"] the left edge stretches to the section's left edge
    bool dynOffset = false;          // ["dynOffset"] dynPos and dynSize add to posMM and sizeMM
    RKReportDef *reportDef = nullptr;
    RKReportDirector *director = nullptr;
    QString tagName;                 // the element the item is written under
    QString text;                    // [element text] label text, column, parameter, expression, file...
    QString printWhen;               // ["printWhen"]
    QString description;             // ["description"]
    QString htmlOptions;             // ["htmlOptions"]
    QString funcId;                  // ["funcID"] user function run on every update
    QString dynPosX, dynPosY, dynWidth, dynHeight; // ["dynPosX", ...] expressions in mm
    QRectF htmlRect;                 // run: where a markup output placed the item, output pixels
    QHash<QString, QVariant> parameters; // "par" children of items that have parameters
    RKReportDataSource *lookupSource = nullptr; // run: binding of the last column lookup (not owned)
    int lookupColumn = -1;
    int lookupRole = -1;
};

class RKReportItem : public QGraphicsItem
{
public:
    enum ItemKind {
        LabelItem = 0x20001,
        FieldItem = 0x20002,
        TextItem = 0x20003,
        LineItem = 0x20004,
        RectItem = 0x20005,
        EllipseItem = 0x20006,
        ImageItem = 0x20007,
        BarcodeItem = 0x20008,
        GraphItem = 0x20009,
        CrossTabItem = 0x2000a,
        TableItem = 0x2000b
    };
    // Written as "static", "datasource", "file", "filefromds", "param", "url", "urlfromds",
    // "internal", "var", "sysvar", "exp", "tpl".
    enum Resource {
        StaticResource = 0,
        DataSourceResource = 1,
        FileResource = 2,
        FileFromDataSourceResource = 3,
        ParameterResource = 4,
        UrlResource = 5,
        UrlFromDataSourceResource = 6,
        InternalResource = 7,
        VariableResource = 8,
        SystemVariableResource = 9,
        ExpressionResource = 10,
        TemplateResource = 11
    };
    enum { NoHandle = 10 };

    // Hover events on, movable, selectable, sending geometry changes. Starts with a plain data
    // record, which a kind replaces with its own (setItemData).
    explicit RKReportItem(QGraphicsItem *parent = nullptr);
    ~RKReportItem() override;
    RKReportItem(const RKReportItem &) = delete;
    RKReportItem &operator=(const RKReportItem &) = delete;

    RKReportItemData *itemData() const { return m_d; }
    // The kind code; also the QGraphicsItem type.
    int itemType() const { return m_d->objectType; }
    int type() const override { return m_d->objectType; }
    QString id() const { return m_d->id(); }
    void setId(const QString &id) { m_d->setId(id); }
    QString tagName() const { return m_d->tagName; }
    RKReportDef *reportDef() const { return m_d->reportDef; }
    int resource() const { return m_d->resource; }
    void setResource(int resource) { m_d->resource = resource; }

    // The rectangle of the item and its eight handles.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

    virtual QString text() const { return m_d->text; }
    virtual void setText(const QString &text) { m_d->text = text; }
    virtual QPointF renderOrigin() const { return m_d->renderOrigin; }
    virtual QPointF renderEndPoint() const { return m_d->renderEndPoint; }
    virtual void setReportDef(RKReportDef *def) { m_d->reportDef = def; }
    // The item's rectangle in device pixels of output, placed at origin (mm, the section's corner on
    // the page): dynamic position and size apply, and pins stretch it to the margins.
    virtual QRectF outputRect(RKReportOutput *output, const QPointF &origin) const;
    // Moves to the point (scene pixels) snapped to the section's grid; needs a section.
    virtual void setSnappedPos(const QPointF &scenePos);
    // Scene pixels; each dimension at least minimumSize; also sets sizeMM at screen resolution.
    virtual void setSize(const QSizeF &size);
    // Sets the scene size from a size in mm at screen resolution.
    virtual void setSizeMM(const QSizeF &mm);
    virtual QSizeF size() const { return m_d->sceneSize; }
    virtual QSizeF minimumSize() const { return QSizeF(12, 12); }
    virtual void adjustSize() {}
    // Kinds measure their content into realSizeMM.
    virtual void updateRealSize(RKReportOutput *output);
    // The size laid out for the current row, mm.
    virtual QSizeF layoutSizeMM() const;
    virtual void moveByGridStep();
    // The common attributes of the element the reader stands on; a kind reads its own after them and
    // then consumes the element.
    virtual bool read(RKReportXMLReader *reader);
    // The common attributes; a kind starts its element, calls this, and writes the rest.
    virtual void write(RKReportXMLWriter *writer);
    // Default size and text of an item made in the designer.
    virtual void initNewItem() = 0;
    virtual void applyGeometryMM();
    // Millimetre position and size taken from the scene; returns the position.
    virtual QPointF updateGeometryMM();
    virtual void applySizeMM();
    virtual void applyPosMM();
    // Per row: dynamic position and size, then the user function named by funcID.
    virtual void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator);
    virtual void updateFromParameters() {}
    virtual void paintToOutput(RKReportOutput *output, const QPointF &origin) = 0;
    // Instead of paintToOutput on a page outside the printed range.
    virtual void skipPaint(RKReportOutput *output, const QPointF &origin);
    // Remembers the scene position and size; returns the size.
    virtual QSizeF saveGeometry();
    // The content depends on the row: resource column, file from a column, parameter, URL from a
    // column, or a template.
    virtual bool isDataDriven() const;
    virtual bool isSuppressed() const { return false; }
    virtual void removeZoneOffset() { m_d->posMM -= m_d->zoneOffset; }
    virtual void addZoneOffset() { m_d->posMM += m_d->zoneOffset; }
    virtual bool canBreak() const { return m_d->canBreak; }
    virtual void setCanBreak(bool on) { m_d->canBreak = on; }
    // Breakable kinds: the height (mm) of the part that fits into availableMM, -1 when nothing fits.
    virtual double breakHeight(RKReportOutput *, double) { return -1.0; }
    virtual bool isBroken() const { return false; }
    // Forgets a split chosen by breakHeight, so the next layout starts from the whole content.
    virtual void resetBreak() {}
    // False for kinds without position and size (lines).
    virtual bool hasPosAndSize() const { return true; }
    virtual bool pinToRight() const { return m_d->pinToRight; }
    virtual void setPinToRight(bool on) { m_d->pinToRight = on; }
    virtual bool pinToLeft() const { return m_d->pinToLeft; }
    virtual void setPinToLeft(bool on) { m_d->pinToLeft = on; }
    // The resource codes the kind accepts.
    virtual QList<int> allowedResources() const { return {StaticResource}; }
    virtual void afterEvaluation(RKReportEvaluator *evaluator);
    // Evaluates a copy of the expression as a template into result; false for an empty expression.
    virtual bool evaluateExpression(RKReportEvaluator *evaluator, const QString &expression, QString &result);
    virtual bool supportsOutput(int outputType) const;
    // Black pen, half-transparent brush: red for a locked item, green otherwise.
    virtual void setupHandlePainter(QPainter *painter);
    // The handles of a selected item; the middle ones only when the side is at least 18 pixels.
    virtual void paintHandles(QPainter *painter);
    // 6 x 6 square of handle 0-7 (clockwise from the top-left corner) for an item of that size;
    // empty for any other number.
    virtual QRectF handleRect(int handle, const QSizeF &size) const;
    virtual void updateHandleCursor(int handle);
    virtual void positionChanged(const QPointF &position);

    int activeHandle() const { return m_activeHandle; }
    void setActiveHandle(int handle) { m_activeHandle = handle; }
    QPointF savedScenePos() const { return m_savedScenePos; }
    QSizeF savedSize() const { return m_savedSize; }
    void setHtmlRect(const QRectF &rect) { m_d->htmlRect = rect; }
    QRectF htmlRect() const { return m_d->htmlRect; }
    QHash<QString, QVariant> &parameters() { return m_d->parameters; }
    const QHash<QString, QVariant> &parameters() const { return m_d->parameters; }
    // Invalid when absent.
    QVariant parameter(const QString &name) const { return m_d->parameters.value(name); }
    bool hasParameters() const { return !m_d->parameters.isEmpty(); }
    // The section whose scene holds the item, or null.
    RKReportSection *reportSection() const;

    static QString resourceName(int resource);
    // Sets the resource code (and the template flag for "tdatasource", "tfile", "tfilefromds", "tpl");
    // false, changing nothing, for an unknown word.
    static bool resourceFromName(const QString &name, int &resource, bool &isTemplate);

protected:
    // Takes the record (replacing and deleting the one held).
    void setItemData(RKReportItemData *data);

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    // Resizes by the active handle of a selected, unlocked item; moves otherwise.
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    // Snaps new positions to the section's grid (a locked item stays); remembers the scene position
    // when the selection changes.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    RKReportItemData *m_d;
    int m_activeHandle = NoHandle;
    QPointF m_savedScenePos;
    QSizeF m_savedSize{-1, -1};
};
