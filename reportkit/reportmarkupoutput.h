#pragma once
// Base of the outputs that write a report as an HTML document instead of painting pages. Every
// printed section becomes a block of the document (consecutive prints of one section share it); the
// items of one print are collected with their design position, sorted top to bottom and left to
// right, grouped into rows by their vertical position and written as table cells. CSS rules are
// collected by selector while writing (the first occurrence of a selector supplies its declarations)
// and go into the document or a style sheet file at the end; both texts are written once, at the end.
// The element text of every step is the subclass's.
//
// Every table of a run shares one column grid: the left and right edges of all items of all sections
// of the definition. A cell spans the grid columns its item covers (gaps get empty cells), so a
// heading stands over the same columns as the values below it, in a browser and in a spreadsheet.
#include "reportkit/reportoutput.h"

#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QString>
#include <QTextStream>
#include <QVector>

class RKReportMarkupLanguageOutput : public RKReportOutput
{
    Q_OBJECT
public:
    explicit RKReportMarkupLanguageOutput(QObject *parent = nullptr);

    bool setup() override;
    void cleanup() override {}
    void begin() override;
    void end() override;
    void newPage() override {}
    void renderItem(RKReportItem *item, const QRectF &rect) override;
    void sectionStarts(RKReportSection *section, RKReportEvaluator *evaluator) override;
    void sectionEnds(RKReportSection *section, RKReportEvaluator *evaluator) override;

    virtual void renderLabelItem(RKReportItem *, QTextStream *) {}
    virtual void renderLineItem(RKReportItem *) {}
    virtual void renderRectItem(RKReportItem *) {}
    virtual void renderImageItem(RKReportItem *) {}
    virtual void renderTextItem(RKReportItem *) {}
    virtual void renderBarcodeItem(RKReportItem *) {}
    virtual void renderOtherItem(RKReportItem *) {}
    virtual void renderTableItem(RKReportItem *) {}
    virtual void writeDocumentBegin() = 0;
    virtual void writeDocumentEnd() = 0;
    // Opens a section block; the end may come with no section (the report's end).
    virtual void writeSectionBegin(RKReportSection *section) = 0;
    virtual void writeSectionEnd(RKReportSection *section) = 0;
    virtual void writeRowBegin(RKReportSection *section) = 0;
    virtual void writeRowEnd(RKReportSection *section) = 0;
    virtual void writeCellBegin(RKReportItem *item, QTextStream *style) = 0;
    virtual void writeCellEnd(RKReportItem *item) = 0;
    // The empty cell standing for the horizontal offset of a row's first item (column 0) or for the
    // gap before a later item: section, row, width in pixels, first grid column, grid columns spanned.
    virtual void writeSpacerCell(RKReportSection *, int, int, int, int) {}
    // Writes the document as an OpenDocument text and a plain text file beside the output file.
    virtual void exportDocuments();
    // Blanks become "_"; nothing else changes.
    virtual QString classId(const QString &text) const;
    virtual QString borderStyleName(int penStyle) const;
    // "<section>_item_<id>", with "_row<n>" for a conditionally formatted label or field.
    virtual QString itemClassName(RKReportItem *item) const;
    virtual QString styleSheetLink(const QString &) const { return QString(); }

    void setStrategy(int strategy) { m_strategy = strategy; }
    int strategy() const { return m_strategy; }
    void setCssFile(const QString &fileName) { m_cssFile = fileName; }
    QString cssFile() const { return m_cssFile; }
    QString lineBreak() const { return QStringLiteral("\n"); }
    QString cssPlaceholder() const { return QStringLiteral("<!-- ##CSS## -->"); }
    int repeatCount() const { return m_repeatCount; }
    int &imageCounter() { return m_imageCounter; }
    QTextStream &documentStream() { return m_document; }
    QTextStream &cssStream() { return m_css; }
    // The document as written so far (complete after end).
    QString documentText() const { return m_documentText; }
    // Binds the stream to a new, empty rule for the selector; leaves it unbound (string() null) when
    // the selector already has one, so writers skip the declarations.
    void registerCssClass(QTextStream *stream, const QString &selector);
    void addCssClass(const QString &selector, const QString &declarations);
    QString cssRule(const QString &selector) const { return m_cssRules.value(selector); }
    void renderCell(RKReportItem *item);
    // The grid columns the cell being written spans (1 outside a row).
    int cellColumnSpan() const { return m_cellColumns; }
    // The column grid of the run: edges in hundredths of a millimetre, the first 0; one column fewer
    // than edges. Empty before the first section.
    const QVector<int> &columnEdges() const { return m_columnEdges; }
    int columnCount() const { return qMax(0, int(m_columnEdges.size()) - 1); }
    // Width of grid columns [first, first + count) in output pixels.
    int columnWidth(int first, int count = 1) const;
    // The grid of a definition's sections as built at the first section of a run.
    static QVector<int> columnEdgesOf(const QList<RKReportSection *> &sections);

    // The sort key of an item's design position (mm): rows by vertical, cells by horizontal position,
    // in hundredths of a millimetre.
    static QPair<int, int> positionKey(const QPointF &mm);

private:
    QString m_lastSectionId = QStringLiteral("#####");
    bool m_noSectionOpen = true;
    int m_repeatCount = 0;
    int m_imageCounter = 0;
    int m_strategy = 0;
    QString m_cssFile;
    QMultiMap<QPair<int, int>, RKReportItem *> m_items;
    QVector<int> m_columnEdges;
    bool m_gridBuilt = false;
    int m_cellColumns = 1;
    QHash<QString, QString> m_cssRules;
    QString m_documentText;
    QString m_styleText;
    QTextStream m_document;
    QTextStream m_css;
};
