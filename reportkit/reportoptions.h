#pragma once
// Report-wide settings: page geometry, default font, encoding, languages, label sheets, zones, the
// table of contents and the run switches; and the page size table. Lengths are millimetres. The
// definition holds one by value; outputs take copies.
#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVector>

class QXmlStreamReader;
class QXmlStreamWriter;

struct RKReportPageSize
{
    const char *name;
    int code;
    double width;
    double height;
};

class RKReportOptions
{
public:
    enum Orientation { Portrait = 0, Landscape = 1 };
    enum ReportType { Report = 0, TextDocument = 1, Label = 2 };
    // The codes of Qt's paged paint devices; 30 is a size of the definition's own.
    enum { CustomPageSize = 30 };

    RKReportOptions();

    // The page sizes, portrait, in the order they are searched ("B10" before "B2"; "LEDGER" is
    // stored wider than high and taken as it is). B sizes are 1030 x 1456 for B0 and so on.
    static const QVector<RKReportPageSize> &pageSizeTable();
    // The name of the first row with that code, or "CUSTOM".
    static QString pageSizeName(int code);
    // Fills code and size from the row named name (compared in capitals; dimensions of -1 leave size
    // as it was), then swaps width and height when orientation is landscape, found or not.
    static void lookupPageSize(const QString &name, int orientation, int &code, QSizeF &size);

    // Page size code, orientation and the page size in mm (already turned for landscape). A size of
    // the definition's own (code 30) is kept in its portrait form, so turning the page any number of
    // times never swaps it twice.
    int pageSizeId() const { return m_pageSizeId; }
    void setPageSizeId(int code);
    void setPageSizeId(int code, int orientation);
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    void toggleOrientation();
    void updatePageSize();
    // As a definition gives it: "CUSTOM" (exactly) or an unknown name takes customSize with code 30; a
    // known name (any case) takes the table's size.
    void setPageSize(const QString &name, const QSizeF &customSize);
    QSizeF pageSize() const { return m_pageSize; }
    // Stored as given (the code stays).
    void setPageSize(const QSizeF &size);
    void setPageWidth(double width);
    void setPageHeight(double height);
    double pageWidth() const { return m_pageSize.width(); }
    double pageHeight() const { return m_pageSize.height(); }
    // The page less its margins.
    QSizeF printableSize() const;

    double topMargin() const { return m_topMargin; }
    void setTopMargin(double mm) { m_topMargin = mm; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double mm) { m_bottomMargin = mm; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double mm) { m_leftMargin = mm; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double mm) { m_rightMargin = mm; }

    // 0 "report", 1 "textdoc", 2 "label".
    int reportType() const { return m_reportType; }
    void setReportType(int type) { m_reportType = type; }
    QString reportTypeName() const;
    void setReportTypeName(const QString &name);
    // 0 "horizontal", 1 "vertical".
    int labelDirection() const { return m_labelDirection; }
    void setLabelDirection(int direction) { m_labelDirection = direction; }
    QString reportName() const { return m_reportName; }
    void setReportName(const QString &name) { m_reportName = name; }

    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = columns; }
    double columnSpace() const { return m_columnSpace; }
    void setColumnSpace(double mm) { m_columnSpace = mm; }

    // The items' default font.
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    void setFontName(const QString &family) { m_font.setFamily(family); }
    // A size that is not positive (a bad definition) keeps the current one.
    void setFontSize(int points)
    {
        if (points > 0)
            m_font.setPointSize(points);
    }
    // Letters "B", "I", "U", "S" (bold, italic, underline, strike-out), upper case only.
    void setFontStyle(const QString &letters);
    QString fontStyle() const;

    QString encoding() const { return m_encoding; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color) { m_backColor = color; }
    double zoneSpacing() const { return m_zoneSpacing; }
    void setZoneSpacing(double mm) { m_zoneSpacing = mm; }
    double sectionSpacing() const { return m_sectionSpacing; }
    void setSectionSpacing(double mm) { m_sectionSpacing = mm; }
    bool doublePass() const { return m_doublePass; }
    void setDoublePass(bool on) { m_doublePass = on; }

    // Language codes of a multi-language report ("00" when empty); the current language follows them
    // when it is not among them.
    QString languages() const { return m_languages; }
    void setLanguages(const QString &languages);
    QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString &code) { m_languageCode = code; }
    QString firstLanguage() const { return m_languages.left(2); }
    bool isMultiLanguage() const { return m_languages != QLatin1String("00"); }
    // 0: a label missing the current language falls back to the first one; other values: no fallback.
    int langRole() const { return m_langRole; }
    void setLangRole(int role) { m_langRole = role; }

    bool zoneBreak() const { return m_zoneBreak; }
    void setZoneBreak(bool on) { m_zoneBreak = on; }
    bool subReportOnNewPage() const { return m_subReportOnNewPage; }
    void setSubReportOnNewPage(bool on) { m_subReportOnNewPage = on; }
    QString htmlBodyStyle() const { return m_htmlBodyStyle; }
    void setHtmlBodyStyle(const QString &style) { m_htmlBodyStyle = style; }
    QString htmlHead() const { return m_htmlHead; }
    void setHtmlHead(const QString &head) { m_htmlHead = head; }
    QString customData() const { return m_customData; }
    void setCustomData(const QString &data) { m_customData = data; }
    bool dataTrimming() const { return m_dataTrimming; }
    void setDataTrimming(bool on) { m_dataTrimming = on; }
    bool updateOnlyCurrentDataSourceVariables() const { return m_updateOnlyCurrentDataSourceVariables; }
    void setUpdateOnlyCurrentDataSourceVariables(bool on) { m_updateOnlyCurrentDataSourceVariables = on; }
    // Script and variable errors become the run's error.
    bool varErrorAlert() const { return m_varErrorAlert; }
    void setVarErrorAlert(bool on) { m_varErrorAlert = on; }
    bool tocGen() const { return m_tocGen; }
    void setTocGen(bool on) { m_tocGen = on; }
    bool tocReset() const { return m_tocReset; }
    void setTocReset(bool on) { m_tocReset = on; }
    QString tocFile() const { return m_tocFile; }
    void setTocFile(const QString &file) { m_tocFile = file; }
    QList<int> tocSectionTypes() const { return m_tocSectionTypes; }
    void setTocSectionTypes(const QList<int> &types) { m_tocSectionTypes = types; }

    int labelRowCount() const { return m_labelRowCount; }
    void setLabelRowCount(int count) { m_labelRowCount = count; }
    int labelColumnCount() const { return m_labelColumnCount; }
    void setLabelColumnCount(int count) { m_labelColumnCount = count; }
    double labelHGap() const { return m_labelHGap; }
    void setLabelHGap(double mm) { m_labelHGap = mm; }
    double labelVGap() const { return m_labelVGap; }
    void setLabelVGap(double mm) { m_labelVGap = mm; }
    // -1: not set.
    double labelWidth() const { return m_labelWidth; }
    void setLabelWidth(double mm) { m_labelWidth = mm; }
    double labelHeight() const { return m_labelHeight; }
    void setLabelHeight(double mm) { m_labelHeight = mm; }
    bool endless() const { return m_endless; }
    void setEndless(bool on) { m_endless = on; }

    // Reads the "options" element; the reader stands on its start tag and ends on its end tag. Children
    // with other names are skipped; doublePass is off unless the element sets it.
    bool read(QXmlStreamReader &reader);
    // Writes the "options" element in the format's order.
    void write(QXmlStreamWriter &writer) const;

private:
    QSizeF orientedSize(const QSizeF &portrait) const;

    int m_pageSizeId = 0;
    int m_orientation = Portrait;
    int m_reportType = Report;
    int m_labelDirection = 0;
    QString m_reportName;
    QSizeF m_pageSize{210, 297};
    QSizeF m_portraitSize{210, 297};
    double m_topMargin = 15;
    double m_bottomMargin = 15;
    double m_leftMargin = 20;
    double m_rightMargin = 20;
    int m_columns = 0;
    double m_columnSpace = 0;
    QFont m_font;
    QString m_encoding = QStringLiteral("UTF-8");
    QColor m_backColor = Qt::white;
    double m_zoneSpacing = 0;
    double m_sectionSpacing = 0;
    bool m_doublePass = false;
    QString m_languages = QStringLiteral("00");
    QString m_languageCode = QStringLiteral("00");
    int m_langRole = 0;
    bool m_zoneBreak = false;
    bool m_subReportOnNewPage = false;
    QString m_htmlBodyStyle = QStringLiteral("{DEFAULT}");
    QString m_htmlHead;
    QString m_customData;
    bool m_dataTrimming = true;
    bool m_updateOnlyCurrentDataSourceVariables = false;
    bool m_varErrorAlert = false;
    bool m_tocGen = false;
    bool m_tocReset = false;
    QString m_tocFile;
    QList<int> m_tocSectionTypes;
    int m_labelRowCount = 0;
    int m_labelColumnCount = 0;
    double m_labelHGap = 0;
    double m_labelVGap = 0;
    double m_labelWidth = -1;
    double m_labelHeight = -1;
    bool m_endless = false;
};
