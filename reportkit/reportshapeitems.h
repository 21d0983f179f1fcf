#pragma once
// The graphic items: a line between two points, a rectangle with optional relative rounding and an
// ellipse. They share a pen, a brush, a line width in millimetres (0 draws one device pixel wide), a
// fit-to rule that lets a shape with autoHeight reach down to the bottom of its section, zone or the
// page footer, and per-row templates for the colours and the width.
#include "reportkit/reportitem.h"

#include <QBrush>
#include <QLineF>
#include <QPen>

class RKReportShapeData : public RKReportItemData
{
public:
    enum FitTo { FitNone = 0, FitSection = 1, FitZone = 2, FitPageFooter = 3 };
    double lineWidth = 0.2;        // ["lineWidth"] mm
    QPen pen{Qt::black};           // ["lineColor", "lineStyle"]
    QBrush brush;                  // ["fillColor", "fillStyle"]
    int fitTo = FitNone;           // ["fitTo"]
    QString dynFillColor;          // ["dynFillColor"] templates evaluated per row
    QString dynLineColor;          // ["dynLineColor"]
    QString dynLineWidth;          // ["dynLineWidth"]
};

class RKReportLineData : public RKReportShapeData
{
public:
    QPointF endPoint;              // ["toX", "toY"]; the start is the item position
    QLineF sceneLine;
    QLineF savedLine;
};

class RKReportRectData : public RKReportShapeData
{
public:
    int roundX = 0;                // ["roundX"] percent of half the width
    int roundY = 0;                // ["roundY"] percent of half the height
    QRectF sceneRect;
};

class RKReportEllipseData : public RKReportShapeData
{
public:
    QRectF sceneRect;
};

class RKReportShapeItem : public RKReportItem
{
public:
    explicit RKReportShapeItem(QGraphicsItem *parent = nullptr) : RKReportItem(parent) {}

    RKReportShapeData *shapeData() const { return static_cast<RKReportShapeData *>(itemData()); }

    QPainterPath opaqueArea() const override;
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    // A shape keeps its designed size (a line: the extent between its ends).
    void updateRealSize(RKReportOutput *output) override;
    virtual bool isPenOnly() const { return false; }
    virtual void setBrush(const QBrush &brush) { shapeData()->brush = brush; }
    virtual void setPen(const QPen &pen);

    // The stored pen with the line width in whole output pixels (0: cosmetic).
    QPen outputPen(RKReportOutput *output) const;
    static QString fitToName(int fitTo);

protected:
    static bool paints(RKReportOutput *output);
    // The bottom of the page body in mm (page height less bottom margin and page footer).
    double pageBodyBottomMM() const;
};

class RKReportLineItem : public RKReportShapeItem
{
public:
    explicit RKReportLineItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportLineData *lineData() const { return static_cast<RKReportLineData *>(itemData()); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override {}
    void applyGeometryMM() override;
    QPointF updateGeometryMM() override;
    void applySizeMM() override {}
    void applyPosMM() override { applyGeometryMM(); }
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    QSizeF saveGeometry() override;
    void removeZoneOffset() override;
    void addZoneOffset() override;
    bool hasPosAndSize() const override { return false; }
    void paintHandles(QPainter *painter) override;
    QRectF handleRect(int handle, const QSizeF &size) const override;
    void positionChanged(const QPointF &position) override { m_notifiedPos = position; }
    bool isPenOnly() const override { return true; }
    void setBrush(const QBrush &) override {}
    void setPen(const QPen &pen) override;

    QLineF line() const { return lineData()->sceneLine; }
    void setLine(const QLineF &line);
    QLineF savedLine() const { return lineData()->savedLine; }

private:
    QPointF m_notifiedPos;
};

class RKReportRectItem : public RKReportShapeItem
{
public:
    explicit RKReportRectItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportRectData *rectData() const { return static_cast<RKReportRectData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    void setRect(const QRectF &rect);
};

class RKReportEllipseItem : public RKReportShapeItem
{
public:
    explicit RKReportEllipseItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportEllipseData *ellipseData() const { return static_cast<RKReportEllipseData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    void setRect(const QRectF &rect);
};
