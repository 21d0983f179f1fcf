#pragma once
// HTML documents of a report: sections as div blocks holding tables, each vertical position of a
// section's items a table row, each item a cell styled through a CSS class spanning the grid columns
// its item covers (every table carries the run's grid, fixed, so headings stand over their columns);
// images embedded as PNG
// data or written beside the document. The spreadsheet flavour carries its look in attributes and
// inline styles, with number formats for numeric fields, in a head a spreadsheet program opens as
// a worksheet.
//
// Values that come from data (field values, table headers and cells) are escaped; static label texts
// and rich text items keep their markup, so a definition can write markup of its own.
#include "reportkit/reportmarkupoutput.h"

#include <QByteArray>
#include <QPixmap>
#include <QSize>

class RKReportHtmlOutput : public RKReportMarkupLanguageOutput
{
    Q_OBJECT
public:
    explicit RKReportHtmlOutput(QObject *parent = nullptr);

    void setImagesToFiles(bool on) { m_imagesToFiles = on; }
    bool imagesToFiles() const { return m_imagesToFiles; }

    void renderLabelItem(RKReportItem *item, QTextStream *style) override;
    void renderImageItem(RKReportItem *item) override;
    void renderTextItem(RKReportItem *item) override;
    void renderBarcodeItem(RKReportItem *item) override;
    void renderTableItem(RKReportItem *item) override;
    void writeDocumentBegin() override;
    void writeDocumentEnd() override;
    void writeSectionBegin(RKReportSection *section) override;
    void writeSectionEnd(RKReportSection *section) override;
    void writeRowBegin(RKReportSection *section) override;
    void writeRowEnd(RKReportSection *section) override;
    void writeCellBegin(RKReportItem *item, QTextStream *style) override;
    void writeCellEnd(RKReportItem *item) override;
    void writeSpacerCell(RKReportSection *section, int row, int width, int column, int columns) override;
    QString styleSheetLink(const QString &reference) const override;
    // Removes the document frame QTextDocument::toHtml writes around a rich text.
    virtual void stripHtmlFrame(QString &html);

    // The img element of a pixmap: embedded as PNG data, or saved as "<output>_files/imageNNNN.png".
    // Width and height attributes only when both are 0 or more.
    static QByteArray imageTag(RKReportMarkupLanguageOutput *output, const QPixmap &pixmap, const QSize &size,
                               bool toFiles);
    // A label's text as it stands, a field's value escaped; trimmed.
    static QString cellText(RKReportItem *item);
    // The rich text of a text item (plain content turned into HTML).
    static QString richText(RKReportItem *item);

protected:
    QString sectionClass(RKReportSection *section) const;
    // The column elements of the run's grid, each with its width; empty without a grid.
    QString columnElements(bool cssWidths) const;
    // ' colspan="n"' for a cell spanning more than one grid column.
    static QString columnSpanAttribute(int columns);

private:
    bool m_imagesToFiles = false;
};

class RKReportExcelHtmlOutput : public RKReportHtmlOutput
{
    Q_OBJECT
public:
    explicit RKReportExcelHtmlOutput(QObject *parent = nullptr);

    void renderLabelItem(RKReportItem *item, QTextStream *style) override;
    void renderTextItem(RKReportItem *item) override;
    void writeDocumentBegin() override;
    void writeDocumentEnd() override;
    void writeSectionBegin(RKReportSection *section) override;
    void writeSectionEnd(RKReportSection *section) override;
    void writeRowBegin(RKReportSection *section) override;
    void writeRowEnd(RKReportSection *section) override;
    void writeCellBegin(RKReportItem *item, QTextStream *style) override;
    void writeCellEnd(RKReportItem *item) override;
    void writeSpacerCell(RKReportSection *section, int row, int width, int column, int columns) override;

    void writeFontTagsOpen(RKReportItem *item);
    void writeFontTagsClose(RKReportItem *item);
    static QString alignmentName(int alignment);
    static void wrapFontTags(RKReportItem *item, QString &text);
    // "1,5" becomes "1.5" when there is no point; blanks go.
    static void normalizeNumberText(QString &text);
    // A numeric field's value at full precision (15 significant digits, no exponent below 1e15).
    static QString numberText(double value);
};
