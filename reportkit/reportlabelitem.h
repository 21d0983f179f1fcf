#pragma once
// Label and field items: one text in a rectangle with a font, colours, an alignment, optional word
// wrap and rotation, and an optional conditional formatting code. A label prints a fixed text (per
// report language when translated); a field prints a value taken per row from a column, parameter,
// variable, system value, expression or template, formatted by the field's number and date settings.
//
// On the painted outputs a text is laid out once per item, value, font and width and drawn from that
// layout: wrapped at word boundaries, and inside a word only where the word alone is wider than the
// item; clipped to the item's rectangle only when it does not fit. Measuring an autoHeight item uses
// the same layout, so the height it grows to holds what is drawn.
#include "reportkit/reportitem.h"

#include <QChar>
#include <QCoreApplication>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class QPaintDevice;
class QPainter;
class QTextLayout;
class RKReportTextLayouts;

class RKReportLabelData : public RKReportItemData
{
public:
    bool wordBreak = false;          // ["wordbreak"]
    int rotation = 0;                // ["rotation"] degrees, clockwise
    bool hideRepeated = false;       // ["hideRepeated"] fields: hide a value equal to the previous row's
    bool translated = false;         // ["tr"] the text is kept per language in "tr" children
    bool conditionalFormat = false;  // ["cf"] the item has a formatting code
    QChar fillChar{QLatin1Char(' ')}; // ["fillchar"]
    QColor foreColor{Qt::black};     // ["forecolor"]
    QColor backColor{Qt::white};     // ["backcolor"]
    QFont font;                      // font attributes
    int backgroundMode = 0;          // ["bgMode"] 0 transparent, 1 filled
    bool backgroundInDesign = false; // ["bgDesign"]
    int alignment = int(Qt::AlignLeft | Qt::AlignTop);
    QColor savedForeColor{Qt::black};
    QColor savedBackColor{Qt::white};
    QFont savedFont;
    int savedBackgroundMode = 0;
    bool savedBackgroundInDesign = false;
    int savedAlignment = int(Qt::AlignLeft | Qt::AlignTop);
    QString displayText;             // run: fields' formatted value
    QString lastDisplayText;         // run: the previous row's display text (hideRepeated)
    QHash<QString, QString> translations;
    QString cfCode;                  // ["cf" child]
};

class RKReportFieldData : public RKReportLabelData
{
public:
    int precision = -1;
    int numWidth = 0;
    char format = 'f';
    bool localized = false;
    bool blankIfZero = false;
    bool formatting = false;
    int numChars = 0;
    QString dateFormat;
    QString arg;
};

// The settings of one formatting run of a field value.
class RKReportValueFormatter
{
    Q_DECLARE_TR_FUNCTIONS(RKReportValueFormatter)
public:
    RKReportValueFormatter(int type, const QVariant &value) : type(type), value(value) {}

    // The whole pipeline into text: by type, then arg, then padding to numChars.
    void format(QString &text) const;
    QString text() const;
    QString formatNumber() const;
    QString formatDate() const;
    QString formatDateTime() const;
    QString formatTime() const;
    QString formatBool() const;
    QString plainText() const { return value.toString(); }

    int type;
    QVariant value;
    bool formatting = false;
    bool localized = false;
    int numWidth = 0;
    char format_ = 'f';
    int precision = -1;
    QChar fillChar{QLatin1Char(' ')};
    bool blankIfZero = false;
    int numChars = 0;
    QString dateFormat;
    QString arg;
    int alignment = Qt::AlignLeft;
};

class RKReportLabelItem : public RKReportItem
{
public:
    explicit RKReportLabelItem(int objectType = LabelItem, RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);
    ~RKReportLabelItem() override;

    RKReportLabelData *labelData() const { return static_cast<RKReportLabelData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The translation for the report language (or its first two letters with language role 0).
    QString text() const override;
    void setText(const QString &text) override { setText(text, QString()); }
    void setText(const QString &text, const QString &language);
    void adjustSize() override;
    void updateRealSize(RKReportOutput *output) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    bool isSuppressed() const override;
    QList<int> allowedResources() const override { return {StaticResource}; }
    void afterEvaluation(RKReportEvaluator *evaluator) override;

    virtual void readContent(RKReportXMLReader *reader);
    virtual void writeContent(RKReportXMLWriter *writer);
    virtual void saveFormat();
    virtual void restoreFormat();
    virtual void readExtra(RKReportXMLReader *) {}
    virtual void writeExtra(RKReportXMLWriter *) {}
    virtual void adjustFont(QFont &, RKReportOutput *) {}
    virtual void rotatePainter(QPainter *painter, const QPointF &topLeft, const QSizeF &size) const;
    virtual QRectF textRect() const;
    virtual QRectF outputTextRect(RKReportOutput *output) const;
    // The rectangle the text is laid out in on the output: the item's, or its pins' (pixels).
    QRectF outputTextArea(RKReportOutput *output) const;

    // The text drawn: the formatted value of a field, the text of a label.
    QString displayText() const;
    QFont &font() { return labelData()->font; }
    const QFont &font() const { return labelData()->font; }
    void setDisplayText(const QString &text) { labelData()->displayText = text; }
    int alignment() const { return labelData()->alignment; }
    void setAlignment(int alignment) { labelData()->alignment = alignment; }
    QColor foreColor() const { return labelData()->foreColor; }
    void setForeColor(const QColor &color) { labelData()->foreColor = color; }
    QColor backColor() const { return labelData()->backColor; }
    void setBackColor(const QColor &color) { labelData()->backColor = color; }
    int backgroundMode() const { return labelData()->backgroundMode; }
    void setBackgroundMode(int mode) { labelData()->backgroundMode = mode; }
    QString cfCode() const { return labelData()->cfCode; }
    void setCfCode(const QString &code)
    {
        labelData()->cfCode = code;
        labelData()->conditionalFormat = !code.isEmpty();
    }

protected:
    int textFlags() const;

private:
    // The display text laid out for the device (null: screen) in the width, with its size.
    const QTextLayout &textLayout(QPaintDevice *device, const QFont &font, qreal width, QSizeF *size) const;
    // Draws the laid-out text in the rectangle by the item's alignment.
    void drawTextLayout(QPainter *painter, QPaintDevice *device, const QFont &font, const QRectF &rect) const;

    mutable std::unique_ptr<RKReportTextLayouts> m_layouts;
};

class RKReportFieldItem : public RKReportLabelItem
{
public:
    explicit RKReportFieldItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportFieldData *fieldData() const { return static_cast<RKReportFieldData *>(itemData()); }

    void initNewItem() override;
    void adjustSize() override {}
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    bool isSuppressed() const override;
    QList<int> allowedResources() const override;
    void readExtra(RKReportXMLReader *reader) override;
    void writeExtra(RKReportXMLWriter *writer) override;
    // Formats the current value into the display text.
    void formatValue();
    RKReportValueFormatter formatter() const;

    // "ds" (also any unknown word) 1, "par" 4, "var" 8, "sys" 9, "exp" 10, "tpl" 11.
    static int resourceFromFieldType(const QString &word);
    static QString fieldTypeName(int resource);
};
