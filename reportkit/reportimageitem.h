#pragma once
// The image item: a picture from the definition (base64), a file, a column, a parameter or a URL,
// scaled into the item's rectangle by its aspect-ratio rule and aligned inside it. SVG content is
// carried and written back but not drawn.
#include "reportkit/reportitem.h"

#include <QByteArray>
#include <QPixmap>

class RKReportImageData : public RKReportItemData
{
public:
    enum Format { BinFormat = 0, Base64Format = 1, SvgFormat = 2 };
    int aspectRatio = Qt::KeepAspectRatio; // ["aspectRatio"] "ignore", "keep", "expand"
    int transformMode = Qt::FastTransformation; // ["transformMode"]
    int format = BinFormat;                // ["format"]
    int alignment = int(Qt::AlignLeft | Qt::AlignTop);
    QByteArray htmlWidth;                  // ["htmlWidth"]
    QByteArray htmlHeight;                 // ["htmlHeight"]
    QByteArray svgData;
    QPixmap pixmap;
};

class RKReportImageItem : public RKReportItem
{
public:
    explicit RKReportImageItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportImageData *imageData() const { return static_cast<RKReportImageData *>(itemData()); }
    QPixmap pixmap() const { return imageData()->pixmap; }
    void setPixmap(const QPixmap &pixmap) { imageData()->pixmap = pixmap; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    void updateFromParameters() override { loadImage(nullptr); }
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    QList<int> allowedResources() const override;

    // (Re)loads the picture from its source; false only for an unreadable "b64" or "svg" file.
    bool loadImage(RKReportEvaluator *evaluator);
    // The HTML fragment with the picture as a PNG data URI (Latin-1).
    QByteArray toHtml() const;
    QByteArray pixmapAsBase64Png() const;
    // Where the picture goes inside rect: scaled by the aspect rule, aligned when smaller.
    QRectF placedRect(const QRectF &rect, const QSizeF &target) const;
};
