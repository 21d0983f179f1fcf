#pragma once
// Graph items hand their drawing to a renderer the application registers in the definition under an
// id (charts, diagrams, widgets). The item carries its geometry, the id of its renderer (its typeId,
// else its classID), a text for the renderer and optional named parameters. RKReportWidgetRenderer
// is a ready-made renderer that paints a QWidget.
#include "reportkit/reportitem.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;
class RKReportGraphItem;

class RKReportGraphRenderer
{
public:
    virtual ~RKReportGraphRenderer() = default;

    // Draws the item on an output into rect (device pixels).
    virtual void paintItem(QPainter *painter, RKReportOutput *output, const QRectF &rect, const QString &itemData) = 0;
    // The placeholder chart of the designer.
    virtual void paintDesignItem(QPainter *painter, const QRectF &rect, const QString &itemText);
    virtual double calculateHeightMM(RKReportOutput *) { return 0.0; }
    virtual QSizeF calculateSizeMM(RKReportOutput *, const QSizeF &) { return QSizeF(-1, -1); }
    virtual QSizeF calculateSizeMM(RKReportOutput *, const QSizeF &, const QString &) { return QSizeF(-1, -1); }
    // The data source the renderer wants set before each paint.
    virtual QString dataSourceId() const { return QStringLiteral("n/a"); }
    virtual bool supportsOutput(int) const { return true; }

    void setId(const QString &id) { m_id = id; }
    void setId(int id) { m_id = QString::number(id); }
    QString id() const { return m_id; }
    int idToInt() const { return m_id.toInt(); }
    void setItem(RKReportGraphItem *item) { m_item = item; }
    RKReportGraphItem *item() const { return m_item; }
    void setDataSource(RKReportDataSource *source) { m_dataSource = source; }
    RKReportDataSource *dataSource() const { return m_dataSource; }

    // Ten bars, a frame and "CUSTOM DRAWING (text)".
    static void paintPlaceholder(QPainter *painter, const QRectF &rect, const QString &itemText);

private:
    RKReportDataSource *m_dataSource = nullptr;
    RKReportGraphItem *m_item = nullptr;
    QString m_id;
};

// The base of the renderers an application registers (RKReportDef::itemRenderers).
class RKReportAbstractItemRendering : public RKReportGraphRenderer
{
};

class RKReportWidgetRenderer : public RKReportAbstractItemRendering
{
public:
    void paintItem(QPainter *painter, RKReportOutput *output, const QRectF &rect, const QString &itemData) override;
    double calculateHeightMM(RKReportOutput *output) override;
    QSizeF calculateSizeMM(RKReportOutput *output, const QSizeF &size) override;
    using RKReportAbstractItemRendering::calculateSizeMM;

    void setWidget(QWidget *widget) { m_widget = widget; }
    QWidget *widget() const { return m_widget; }
    void setAspectRatioMode(int mode) { m_aspectRatioMode = mode; }
    int aspectRatioMode() const { return m_aspectRatioMode; }
    void setUserValue(int value) { m_userValue = value; }
    int userValue() const { return m_userValue; }
    void setFixedSize(const QSizeF &size) { m_fixedSize = size; }
    QSizeF fixedSize() const { return m_fixedSize; }
    // Output resolution over the screen's, whole and at least 1.
    static int scaleFor(RKReportOutput *output);

private:
    QPointer<QWidget> m_widget;
    int m_aspectRatioMode = Qt::IgnoreAspectRatio;
    int m_userValue = -1;
    QSizeF m_fixedSize{-1, -1};
};

class RKReportGraphData : public RKReportItemData
{
public:
    QString itemData;                     // the text handed to the renderer
    QString classId = QStringLiteral("none"); // ["classID"]
};

class RKReportGraphItem : public RKReportItem
{
public:
    explicit RKReportGraphItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportGraphData *graphData() const { return static_cast<RKReportGraphData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void updateRealSize(RKReportOutput *output) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    bool isDataDriven() const override;
    bool supportsOutput(int outputType) const override;
    QList<int> allowedResources() const override { return {StaticResource, DataSourceResource}; }

    // Under the typeId first, then under classID; null when neither is registered.
    RKReportAbstractItemRendering *findRenderer() const;
};
