#pragma once
// The text item: a rich text document (HTML, or plain text turned into paragraphs) inside a rectangle.
// Static, template, file and URL content is loaded when the definition is read; column, parameter and
// file-from-column content per row by the evaluator. A text item may be split over pages line by
// line: breakHeight chooses the lines that fit, paintToOutput draws that part, and isBroken tells
// whether lines are left for the next page.
#include "reportkit/reportitem.h"

#include <QColor>
#include <QFont>
#include <QString>

class QTextDocument;

class RKReportTextData : public RKReportItemData
{
public:
    QTextDocument *document = nullptr; // owned by the item
    bool useFont = true;               // ["useFont"] apply font and colour to the document
    bool defPosAndSize = false;        // ["defPosAndSize"]
    bool sizeFix = false;              // ["sizeFix"] lay out on a page of the item's size
    bool plain = false;                // ["plain"] the content is plain text
    bool markdown = false;             // ["markdown"] stored only
    QColor foreColor{Qt::black};       // ["forecolor"]
    QString content;                   // the document's source text for the current row
    QFont font;
};

class RKReportTextItem : public RKReportItem
{
public:
    explicit RKReportTextItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);
    ~RKReportTextItem() override;

    RKReportTextData *textData() const { return static_cast<RKReportTextData *>(itemData()); }
    QTextDocument *document() const { return textData()->document; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void setSize(const QSizeF &size) override;
    void adjustSize() override;
    void updateRealSize(RKReportOutput *output) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void updateValue(RKReportOutput *output, RKReportEvaluator *evaluator) override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    void skipPaint(RKReportOutput *output, const QPointF &origin) override;
    bool isSuppressed() const override;
    // The height (mm) of the lines from the next part on that fit into available mm; -1 when none.
    double breakHeight(RKReportOutput *output, double availableMM) override;
    bool isBroken() const override { return m_startBlock >= 0; }
    void resetBreak() override { m_startBlock = m_startLine = m_endBlock = m_endLine = -1; }
    QList<int> allowedResources() const override;
    virtual void beforePaint(RKReportOutput *, const QPointF &) {}

    // Loads a source text into the document (plain text as paragraphs), with the item's font.
    void setContent(const QString &source);
    QString content() const { return textData()->content; }
    // What markup outputs write: the value as text for a template, else the content.
    QString htmlText() const;
    QString documentHtml() const;
    static QString plainToHtml(const QString &text);

private:
    // Draws (or only measures) the chosen part and moves the part position on.
    void drawPart(RKReportOutput *output, QPointF position, bool measureOnly);
    void layOut(RKReportOutput *output);

    int m_startBlock = -1;
    int m_startLine = -1;
    int m_endBlock = -1;
    int m_endLine = -1;
    double m_layoutDpi = 96.0; // resolution the document was laid out at
};
