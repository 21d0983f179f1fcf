// Report-wide options: defaults, the page size table and its landscape turns, languages, font style
// letters and the "options" element.
#include "reportkit/reportoptions.h"
#include "support/testmain.h"

#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Moves the reader onto the root element and lets read() fill a copy of the given options, so a
// test can pass in altered options and see which earlier values survive reading; the caller's
// object is untouched because the parameter is taken by value.
RKReportOptions readOptions(const QString &xml, RKReportOptions options = RKReportOptions())
{
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    options.read(reader);
    return options;
}
} // namespace

class ReportOptionsTest : public QObject
{
    Q_OBJECT
private slots:
    // A fresh object is A4 (code 0) in portrait at 210 x 297. The printable size is 40 narrower
    // and 30 shorter than the page.
    void defaults()
    {
        const RKReportOptions options;
        QCOMPARE(options.pageSizeId(), 0);
        QCOMPARE(options.orientation(), 0);
        QCOMPARE(options.pageSize(), QSizeF(210, 297));
        QCOMPARE(options.printableSize(), QSizeF(170, 267));
        QCOMPARE(options.font().family(), QString("Arial"));
        QCOMPARE(options.font().pointSize(), 10);
        QCOMPARE(options.encoding(), QString("UTF-8"));
        QCOMPARE(options.languages(), QString("00"));
        QCOMPARE(options.languageCode(), QString("00"));
        QVERIFY(!options.isMultiLanguage());
        QCOMPARE(options.htmlBodyStyle(), QString("{DEFAULT}"));
        QVERIFY(options.dataTrimming());
        QCOMPARE(options.labelWidth(), -1.0);
        QCOMPARE(options.backColor(), QColor(Qt::white));
        QCOMPARE(options.reportTypeName(), QString("report"));
    }

    // Every row of the table, looked up by name in both orientations; the page turns for landscape.
    void pageSizesByName_data()
    {
        // Each row pairs a page name and orientation with the code and page size that setPageSize
        // must produce.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QSizeF>("size");
        // Codes are not alphabetical: A4 0, B5 1, LETTER 2, LEGAL 3 and EXECUTIVE 4, with the rest
        // numbered 5 to 29. LEDGER is the only row that is wider than it is tall, so its landscape
        // row (279 x 432) shows that turning always swaps the sides rather than putting the long
        // side across.
        const struct {
            const char *name;
            int code;
            double w, h;
        } table[] = {{"A0", 5, 841, 1189},   {"A1", 6, 594, 841},       {"A2", 7, 420, 594},
                     {"A3", 8, 297, 420},    {"A4", 0, 210, 297},       {"A5", 9, 148, 210},
                     {"A6", 10, 105, 148},   {"A7", 11, 74, 105},       {"A8", 12, 52, 74},
                     {"A9", 13, 37, 52},     {"B0", 14, 1030, 1456},    {"B1", 15, 728, 1030},
                     {"B10", 16, 32, 45},    {"B2", 17, 515, 728},      {"B3", 18, 364, 515},
                     {"B4", 19, 257, 364},   {"B5", 1, 182, 257},       {"B6", 20, 128, 182},
                     {"B7", 21, 91, 128},    {"B8", 22, 64, 91},        {"B9", 23, 45, 64},
                     {"C5", 24, 163, 229},   {"COMM10E", 25, 105, 241}, {"DLE", 26, 110, 220},
                     {"EXECUTIVE", 4, 191, 254}, {"FOLIO", 27, 210, 330}, {"LEDGER", 28, 432, 279},
                     {"LEGAL", 3, 216, 356}, {"LETTER", 2, 216, 279},   {"TABLOID", 29, 279, 432}};
        // Each table row yields two cases. Orientation 1 expects width and height swapped, so A4
        // landscape is 297 x 210.
        for (const auto &row : table) {
            QTest::newRow(row.name) << QString(row.name) << 0 << row.code << QSizeF(row.w, row.h);
            QTest::newRow(qPrintable(QString("%1 landscape").arg(row.name)))
                << QString(row.name) << 1 << row.code << QSizeF(row.h, row.w);
        }
        // Names match regardless of case. pageSizeName still returns the upper-case table name,
        // which is why the test compares against name.toUpper().
        QTest::newRow("lower case letter") << "letter" << 0 << 2 << QSizeF(216, 279);
    }
    void pageSizesByName()
    {
        QFETCH(QString, name);
        QFETCH(int, orientation);
        QFETCH(int, code);
        QFETCH(QSizeF, size);
        RKReportOptions options;
        // The orientation is set before the size so that setPageSize already sees landscape. For a
        // named row, the QSizeF(1, 2) passed in must be ignored in favour of the table size.
        options.setOrientation(orientation);
        options.setPageSize(name, QSizeF(1, 2));
        QCOMPARE(options.pageSizeId(), code);
        QCOMPARE(options.pageSize(), size);
        QCOMPARE(RKReportOptions::pageSizeName(code), name.toUpper());
        // By code the same size comes back, and turning twice gives the first size again.
        RKReportOptions byCode;
        // Setting the code together with the orientation must give the same turned size as looking
        // the page up by name.
        byCode.setPageSizeId(code, orientation);
        QCOMPARE(byCode.pageSize(), size);
        // Two turns cancel out. Each toggle swaps width and height exactly once.
        byCode.toggleOrientation();
        byCode.toggleOrientation();
        QCOMPARE(byCode.pageSize(), size);
    }

    void customSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSizeF>("given");
        // Any name outside the table, including an empty one and lower-case "custom", becomes code
        // 30. The size given is then kept as it is, and in the landscape row it is already wide.
        QTest::newRow("CUSTOM") << "CUSTOM" << 0 << QSizeF(100, 200);
        QTest::newRow("lower-case custom") << "custom" << 0 << QSizeF(100, 200);
        QTest::newRow("unknown name") << "POSTCARD" << 0 << QSizeF(100, 148);
        QTest::newRow("empty name") << "" << 0 << QSizeF(80, 60);
        QTest::newRow("CUSTOM landscape") << "CUSTOM" << 1 << QSizeF(200, 100);
    }
    // A size of the definition's own keeps its dimensions whatever recomputes the page, and turns
    // exactly once per change of orientation.
    void customSizes()
    {
        QFETCH(QString, name);
        QFETCH(int, orientation);
        QFETCH(QSizeF, given);
        RKReportOptions options;
        options.setOrientation(orientation);
        options.setPageSize(name, given);
        // Code 30 is the custom code; pageSizeName maps it to "CUSTOM".
        QCOMPARE(options.pageSizeId(), 30);
        QCOMPARE(options.pageSize(), given);
        // Recomputing the page and setting code 30 again must not reset the custom dimensions to a
        // table size or turn them a second time.
        options.updatePageSize();
        options.updatePageSize();
        options.setPageSizeId(30);
        QCOMPARE(options.pageSize(), given);
        // Example: 100 x 200 toggles to 200 x 100. Setting the orientation to the value it already
        // has must leave 200 x 100 as it is.
        options.toggleOrientation();
        QCOMPARE(options.pageSize(), given.transposed());
        options.setOrientation(options.orientation());
        QCOMPARE(options.pageSize(), given.transposed());
        QCOMPARE(RKReportOptions::pageSizeName(30), QString("CUSTOM"));
    }

    // After LETTER (216 x 279), an unknown code 77 is stored as 30 and the last page size is kept.
    // pageSizeName also answers "CUSTOM" for a code that is not in the table.
    void unknownCodeBecomesCustom()
    {
        RKReportOptions options;
        options.setPageSizeId(2);
        options.setPageSizeId(77);
        QCOMPARE(options.pageSizeId(), 30);
        QCOMPARE(options.pageSize(), QSizeF(216, 279));
        QCOMPARE(RKReportOptions::pageSizeName(77), QString("CUSTOM"));
    }

    void lookupWithoutRowStillTurns()
    {
        // lookupPageSize works on its code and size arguments in place. With no matching row the
        // code stays 9, but orientation 1 still swaps 10 x 20 into 20 x 10.
        int code = 9;
        QSizeF size(10, 20);
        RKReportOptions::lookupPageSize("nosuch", 1, code, size);
        QCOMPARE(code, 9);
        QCOMPARE(size, QSizeF(20, 10));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("languages");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        // setLanguages keeps the current code only if the list contains it exactly, matching case.
        // Otherwise the code becomes the list's first entry ("EN" gives "en"). An empty list is
        // stored as "00", and only "00" counts as single-language.
        QTest::newRow("default follows") << "00" << "en,hu" << "en,hu" << "en";
        QTest::newRow("listed stays") << "hu" << "en,hu" << "en,hu" << "hu";
        QTest::newRow("empty") << "hu" << "" << "00" << "00";
        QTest::newRow("case-sensitive") << "EN" << "en,hu" << "en,hu" << "en";
    }
    void languages()
    {
        QFETCH(QString, current);
        QFETCH(QString, languages);
        QFETCH(QString, stored);
        QFETCH(QString, after);
        RKReportOptions options;
        options.setLanguageCode(current);
        options.setLanguages(languages);
        QCOMPARE(options.languages(), stored);
        QCOMPARE(options.languageCode(), after);
        // firstLanguage is the first two characters of the stored list.
        QCOMPARE(options.firstLanguage(), stored.left(2));
        QCOMPARE(options.isMultiLanguage(), stored != "00");
    }

    void fontStyleLetters()
    {
        RKReportOptions options;
        options.setFontStyle("BIS");
        QVERIFY(options.font().bold());
        QVERIFY(options.font().italic());
        QVERIFY(options.font().strikeOut());
        QVERIFY(!options.font().underline());
        QCOMPARE(options.fontStyle(), QString("BIS"));
        // Lower-case letters are not recognised, so the earlier flags are cleared and the style
        // string comes back empty.
        options.setFontStyle("biu");
        QCOMPARE(options.fontStyle(), QString());
        QFont font = options.font();
        // The style letters are derived from the QFont itself, so a font set directly with weight
        // 63 and no other flags reads back as "B".
        font.setWeight(63);
        options.setFont(font);
        QCOMPARE(options.fontStyle(), QString("B"));
    }

    void reportTypeNames()
    {
        RKReportOptions options;
        // Names are matched regardless of case and returned in lower case; "label" is type 2.
        // "chart" gives type 0, and a type with no name (5) gives an empty string.
        options.setReportTypeName("LABEL");
        QCOMPARE(options.reportType(), 2);
        QCOMPARE(options.reportTypeName(), QString("label"));
        options.setReportTypeName("chart");
        QCOMPARE(options.reportType(), 0);
        options.setReportType(5);
        QCOMPARE(options.reportTypeName(), QString());
    }

    void readsOptionsElement()
    {
        RKReportOptions before;
        // doublePass is set before reading and the element has no doublePass child, yet read()
        // leaves it false.
        before.setDoublePass(true);
        const RKReportOptions options = readOptions(
            "<options><encoding>ISO-8859-2</encoding><language>en,de</language><langrole>2</langrole>"
            "<orientation>landscape</orientation><pagesize width='100' height='50'>LETTER</pagesize>"
            "<topmargin>10.5</topmargin><leftmargin>x</leftmargin><backcolor>#ff8000</backcolor>"
            "<unknown><deep>1</deep></unknown><fontname>Liberation Serif</fontname><fontsize>12</fontsize>"
            "<fontstyle>IU</fontstyle><htmlOpt>color:red</htmlOpt><zoneBreak>TRUE</zoneBreak>"
            "<varErrorAlert>yes</varErrorAlert><dataTrimming>false</dataTrimming>"
            "<tocSectionTypes>4,,x,5</tocSectionTypes><tocFile><![CDATA[toc<1>.txt]]></tocFile>"
            "<labelDirection>Horizontal</labelDirection><labelRowCount>3</labelRowCount>"
            "<endless>true</endless></options>",
            before);
        QVERIFY(!options.doublePass());
        QCOMPARE(options.encoding(), QString("ISO-8859-2"));
        QCOMPARE(options.languages(), QString("en,de"));
        QCOMPARE(options.languageCode(), QString("en"));
        // langrole 2 is expected to read back as 1. The word "landscape" maps to orientation 1.
        QCOMPARE(options.langRole(), 1);
        QCOMPARE(options.orientation(), 1);
        QCOMPARE(options.pageSizeId(), 2);
        // For a table name the width and height attributes are ignored, and LETTER is turned for
        // landscape: 216 x 279 becomes 279 x 216.
        QCOMPARE(options.pageSize(), QSizeF(279, 216));
        QCOMPARE(options.topMargin(), 10.5);
        // A margin that is not a number reads as 0. The unknown element with a nested child before
        // it is skipped without stopping the rest of the parse.
        QCOMPARE(options.leftMargin(), 0.0);
        QCOMPARE(options.backColor(), QColor(255, 128, 0));
        QCOMPARE(options.font().family(), QString("Liberation Serif"));
        QCOMPARE(options.font().pointSize(), 12);
        QCOMPARE(options.fontStyle(), QString("IU"));
        QCOMPARE(options.htmlBodyStyle(), QString("color:red"));
        // "TRUE" is accepted as true in any case, while "yes" is read as false.
        QVERIFY(options.zoneBreak());
        QVERIFY(!options.varErrorAlert());
        QVERIFY(!options.dataTrimming());
        // The list "4,,x,5" has four parts but yields only three values, 4, 0 and 5. The CDATA
        // file name keeps its angle brackets.
        QCOMPARE(options.tocSectionTypes(), (QList<int>{4, 0, 5}));
        QCOMPARE(options.tocFile(), QString("toc<1>.txt"));
        // "Horizontal" maps to label direction 1.
        QCOMPARE(options.labelDirection(), 1);
        QCOMPARE(options.labelRowCount(), 3);
        QVERIFY(options.endless());
    }

    void customPageSizeFromElement()
    {
        // A custom page keeps its fractional width, 90.5 x 40.
        const RKReportOptions custom = readOptions(
            "<options><orientation>portrait</orientation>"
            "<pagesize width='90.5' height='40'>CUSTOM</pagesize></options>");
        QCOMPARE(custom.pageSizeId(), 30);
        QCOMPARE(custom.pageSize(), QSizeF(90.5, 40));
        // With an unknown name and no height attribute, the missing height reads as 0. The page
        // stays portrait because no orientation is given.
        const RKReportOptions noHeight = readOptions("<options><pagesize width='90'>POSTCARD</pagesize></options>");
        QCOMPARE(noHeight.pageSize(), QSizeF(90, 0));
    }

    // What is written reads back as the same options, in the format's element order.
    void writesAndReadsBack()
    {
        RKReportOptions options;
        // The orientation comes first so the custom 300 x 120, which is already wide, is stored
        // without another turn.
        options.setOrientation(1);
        options.setPageSize("CUSTOM", QSizeF(300, 120));
        options.setTopMargin(12.25);
        options.setLanguages("hu,en");
        options.setFontName("Liberation Sans");
        options.setFontStyle("BU");
        options.setCustomData("a < b & c");
        options.setHtmlHead("<meta>");
        options.setDoublePass(true);
        options.setDataTrimming(false);
        options.setTocSectionTypes({4, 2});
        options.setLabelWidth(63.5);
        options.setBackColor(QColor(0x12, 0xAB, 0xEF));
        QString xml;
        QXmlStreamWriter writer(&xml);
        options.write(writer);
        // The colour is written as lower-case #rrggbb and the page attributes with three decimals.
        // A false boolean is still written out, while no tocGen or htmlOpt element appears for
        // these options.
        QVERIFY(xml.contains("<backcolor>#12abef</backcolor>"));
        QVERIFY(xml.contains("<pagesize width=\"300.000\" height=\"120.000\">CUSTOM</pagesize>"));
        QVERIFY(xml.contains("<dataTrimming>false</dataTrimming>"));
        QVERIFY(!xml.contains("tocGen"));
        QVERIFY(!xml.contains("htmlOpt"));
        // Text values are escaped by the writer, and reading them back restores "<meta>" and "a <
        // b & c".
        QVERIFY(xml.contains("&lt;meta&gt;"));
        // The element order is checked: encoding before language, and labelHeight before
        // labelDirection.
        QVERIFY(xml.indexOf("<encoding>") < xml.indexOf("<language>"));
        QVERIFY(xml.indexOf("<labelHeight>") < xml.indexOf("<labelDirection>"));

        // Every value set above must survive the round trip, including the custom page code 30 and
        // its landscape size.
        const RKReportOptions back = readOptions(xml);
        QCOMPARE(back.orientation(), 1);
        QCOMPARE(back.pageSizeId(), 30);
        QCOMPARE(back.pageSize(), QSizeF(300, 120));
        QCOMPARE(back.topMargin(), 12.25);
        QCOMPARE(back.languages(), QString("hu,en"));
        QCOMPARE(back.font().family(), QString("Liberation Sans"));
        QCOMPARE(back.fontStyle(), QString("BU"));
        QCOMPARE(back.customData(), QString("a < b & c"));
        QCOMPARE(back.htmlHead(), QString("<meta>"));
        QVERIFY(back.doublePass());
        QVERIFY(!back.dataTrimming());
        QCOMPARE(back.tocSectionTypes(), (QList<int>{4, 2}));
        QCOMPARE(back.labelWidth(), 63.5);
        QCOMPARE(back.backColor(), QColor(0x12, 0xAB, 0xEF));
    }
};
VELNOR_TEST_CLASS(ReportOptionsTest);

#include "tst_reportoptions.moc"
