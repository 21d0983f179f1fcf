#pragma once
// The barcode item runs the external generator "zint" for its symbology and value, keeps the SVG it
// writes and paints it with RKReportBarcodeSvgPainter, a reader of exactly the subset the generator
// writes (an "svg" root, a "g" group of filled rectangles, "text" elements). A generator error (a
// value the symbology rejects) becomes the error text shown in the designer and on pixmaps.
#include "reportkit/reportitem.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QRegExp>
#include <QXmlStreamReader>

class QPainter;

class RKReportBarcodeData : public RKReportItemData
{
public:
    int barcodeType = 13;       // ["barcodeType"] symbology number
    bool showText = true;       // ["showText"]
    int borderType = 0;         // ["borderType"] 1 "--bind", 2 "--box"
    int borderWidth = 0;        // ["borderWidth"]
    int whiteSpace = 0;         // ["whiteSpace"]
    double scale = 0;           // ["scale"] stored only
    int heightRatio = 0;        // ["heightRatio"]
    int cols = 0;               // ["cols"]
    int vers = 0;               // ["vers"]
    int secure = 0;             // ["secure"]
    int mode = 0;               // ["mode"]
    QColor foreColor{Qt::black}; // ["foreColor"]
    QColor backColor{Qt::white}; // ["backColor"]
    int rotation = 0;           // ["rotation"]
    QString primary;            // ["primary"]
    QByteArray svgData;         // the generator's last output
};

class RKReportBarcodeItem : public RKReportItem
{
public:
    static constexpr int kMaxicode = 57;
    static constexpr int kCode93 = 25;
    static constexpr int kProcessWaitMs = 30000;

    explicit RKReportBarcodeItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportBarcodeData *barcodeData() const { return static_cast<RKReportBarcodeData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    bool isSuppressed() const override;
    QList<int> allowedResources() const override;

    // The generator's arguments for the current settings and value.
    QStringList generatorArguments() const;
    // Runs the generator; true when it ran to its end (its output, or its error, is then kept).
    bool generateBarcode();
    void paintBarcode(QPainter *painter, const QRectF &rect, bool drawErrorText);
    QPixmap renderToPixmap(const QSize &size);
    QImage renderToImage(const QSize &size);
    static QString barcodeTypeName(int type);
    static bool isComposite(int type) { return type >= 130 && type <= 139; }
};

// Draws the generator's SVG scaled into a rectangle (top-left anchored, proportions kept).
class RKReportBarcodeSvgPainter
{
    Q_DECLARE_TR_FUNCTIONS(RKReportBarcodeSvgPainter)
public:
    RKReportBarcodeSvgPainter(QPainter *painter, const QByteArray &svg, const QRectF &targetRect);

    void setTextFilter(const QRegExp &filter) { m_textFilter = filter; }
    // False for an error text or an unreadable stream.
    bool paint(bool showText, bool drawErrorText);
    bool isError() const { return m_error; }
    QString errorText() const { return m_errorText; }

private:
    void paintSvgElement();
    void paintText(double x, double y, const QString &family, double size, const QColor &color, QString text);
    void paintErrorText();

    QXmlStreamReader m_stream;
    QPainter *m_painter;
    QRectF m_targetRect;
    double m_scale = 0;
    bool m_showText = true;
    bool m_error = false;
    int m_svgWidth = -1;
    int m_svgHeight = -1;
    QString m_rootName = QStringLiteral("svg");
    QString m_errorText;
    QRegExp m_textFilter;
};
