/*
 * Each sample is built from the same pieces: options() sets up the page, label() and field() make
 * items, definition() wraps a body into a whole report, and numberedRows() supplies the data a
 * test feeds in. sampleDefinitions() pairs each definition with how many rows to feed and the
 * records a RecordingOutput should hold afterwards, in that order. pdfTool() runs a command-line
 * tool and hands back its standard output, so PDF tests can read what was written.
 */
#pragma once
// Definitions and fixture data shared by the kit's run tests: a small page (100 mm wide, 10 mm
// margins, Liberation Sans 10), labels and fields, rows "c<n>, n<i>, i", a table of definitions with
// what a run draws where ("page:item:text@y", y in mm from the page's top), and the poppler tools.
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ReportFixture {

// Anything in extra goes inside the options element, after the font settings, so a sample can
// switch on things such as the double pass.
inline QString options(double pageHeight, const QString &extra = QString())
{
    return QString("<options><pagesize width=\"100\" height=\"%1\">CUSTOM</pagesize><topmargin>10</topmargin>"
                   "<bottommargin>10</bottommargin><leftmargin>10</leftmargin><rightmargin>10</rightmargin>"
                   "<fontname>Liberation Sans</fontname><fontsize>10</fontsize>%2</options>")
        .arg(pageHeight)
        .arg(extra);
}

inline QString label(const QString &id, const QString &text, const QString &attributes = QString())
{
    return QString("<label id=\"%1\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" %3>%2</label>")
        .arg(id, text, attributes);
}

inline QString field(const QString &id, const QString &source, const QString &ftype = "ds",
              const QString &attributes = QString())
{
    // A caller that passes its own posX gets no default one, so the element never carries the
    // attribute twice; field("last", "NAME", "ds", "posX=\"40\"") places that item at 40 mm.
    const QString position = attributes.contains("posX") ? QString() : QString("posX=\"0\" ");
    return QString("<field id=\"%1\" %5posY=\"0\" width=\"60\" height=\"5\" type=\"txt\" ftype=\"%3\" %4>"
                   "%2</field>")
        .arg(id, source, ftype, attributes, position);
}

// The options always come before the empty datasources element and the body.
inline QString definition(const QString &body, double pageHeight = 100, const QString &extraOptions = QString())
{
    return QString("<RKReport version=\"2.19.0\" name=\"r\" type=\"report\">%1<datasources/>%2</RKReport>")
        .arg(options(pageHeight, extraOptions), body);
}

// The footer's top sits at 80 mm on a 100 mm page (100 less a 10 mm margin and its 10 mm height),
// which is why every expected page number reads "@80".
inline const QString kPageParts = "<pageheader id=\"PH\" height=\"10\">" + label("head", "Head") +
                           "</pageheader><pagefooter id=\"PF\" height=\"10\">" + field("pg", "pageno", "sys") +
                           "</pagefooter>";

inline QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    // Rows are put into classes of three: rows 1 to 3 get c0 and row 4 gets c1, so four rows make
    // two groups. The last column is i itself, which is why the c0 total expects 6 (1+2+3).
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{QString("c%1").arg((i - 1) / 3), QString("n%1").arg(i), i};
    return rows;
}

inline QString pdfTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // An empty string means the tool is not on the PATH.
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    // After 60 seconds the call reads whatever output is there, finished or not.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}


struct SampleDefinition
{
    QString name;
    QString xml;
    // This is how many rows of numberedRows() the test feeds in.
    int rows;
    // These are the records in the order the output receives them.
    QStringList expected;
};

inline QList<SampleDefinition> sampleDefinitions()
{
    QList<SampleDefinition> list;

    const QString groups =
        "<variables><variable id=\"total\" type=\"num\" funcType=\"sum\" scope=\"group\" initValue=\"0\">"
        "ds.SCORE</variable><variable id=\"grand\" type=\"num\" funcType=\"sum\" scope=\"report\" "
        "initValue=\"0\">ds.SCORE</variable></variables>" +
        kPageParts + "<reportheader id=\"RH\" height=\"5\">" + label("title", "Title") +
        "</reportheader><reportfooter id=\"RF\" height=\"5\">" + field("g", "grand", "var") +
        "</reportfooter><details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
        field("name", "NAME") +
        "</items><groups><group id=\"byClass\" groupExp=\"$D{ds.CLASS}\" resetVariables=\"total\">"
        "<groupheader height=\"5\">" +
        field("cls", "CLASS") + "</groupheader><groupfooter height=\"5\">" + field("t", "total", "var") +
        field("last", "NAME", "ds", "posX=\"40\"") + "</groupfooter></group></groups></detail></details>";
    list << SampleDefinition{"groups, totals, headers and footers", definition(groups), 4, QStringList{"1:head:Head@10", "1:title:Title@20", "1:cls:c0@25", "1:name:n1@30", "1:name:n2@35",
                       "1:name:n3@40", "1:t:6@45", "1:last:n3@45", "1:cls:c1@50", "1:name:n4@55",
                       "1:t:4@60", "1:last:n4@60", "1:g:10@65", "1:pg:1@80"}};

    const QString paging = kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                            field("name", "NAME") + "</items></detail></details>";
    // Each 10 mm row from 20 mm onwards fits until n6, which ends at 80 where the footer begins,
    // so n7 starts page 2 under the repeated header.
    list << SampleDefinition{"rows break onto the next page", definition(paging), 8, QStringList{"1:head:Head@10", "1:name:n1@20", "1:name:n2@30", "1:name:n3@40", "1:name:n4@50",
                       "1:name:n5@60", "1:name:n6@70", "1:pg:1@80", "2:head:Head@10", "2:name:n7@20",
                       "2:name:n8@30", "2:pg:2@80"}};

    const QString counted = "<pageheader id=\"PH\" height=\"10\">" + field("of", "$V{pageno} of $V{pagecount}", "tpl") +
                            "</pageheader><details><detail id=\"Detail1\" height=\"30\" datasource=\"ds\"><items>" +
                            field("name", "NAME") + "</items></detail></details>";
    // A 30 mm row fits at 20 and 50, but n3 would end at 110, past the 90 mm limit, so it moves to
    // page 2. The "of 2" on page 1 needs the page count that the double pass supplies.
    list << SampleDefinition{"double pass knows the page count", definition(counted, 100, "<doublePass>true</doublePass>"), 3, QStringList{"1:of:1 of 2@10", "1:name:n1@20", "1:name:n2@50", "2:of:2 of 2@10", "2:name:n3@20"}};

    const QString breaks = "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\" "
                           "pageBreakExp=\"$D{ds.SCORE} == 3\"><items>" +
                           field("name", "NAME") + "</items></detail></details>";
    // With no page header, the top margin places n3 at 10 mm on the new page.
    list << SampleDefinition{"page break expression", definition(breaks), 4, QStringList{"1:name:n1@10", "1:name:n2@20", "2:name:n3@10",
                                                          "2:name:n4@20"}};

    const QString conditions =
        "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
        field("even", "NAME", "ds", "printWhen=\"@EVEN\"") + field("big", "SCORE", "ds", "printWhen=\"$D{SCORE} &gt; 2\" posX=\"30\"") +
        "</items></detail></details><reportfooter id=\"RF\" height=\"5\" printWhen=\"0\">" + label("no", "never") +
        "</reportfooter>";
    // Row 1 prints nothing yet still takes its 5 mm, so n2 lands at 15. The footer's printWhen of
    // 0 keeps "never" out.
    list << SampleDefinition{"print conditions", definition(conditions), 4, QStringList{"1:even:n2@15", "1:big:3@20", "1:even:n4@25", "1:big:4@25"}};

    const QString blank = "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\" hideIfBlank=\"true\"><items>" +
                          field("odd", "NAME", "ds", "printWhen=\"$D{SCORE} % 2 == 1\"") + "</items></detail></details>";
    // Unlike the print-conditions sample, rows that print nothing here take no space, so n3
    // follows n1 straight away at 15.
    list << SampleDefinition{"hide if blank", definition(blank), 4, QStringList{"1:odd:n1@10", "1:odd:n3@15"}};

    const QString styled =
        "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>"
        "<field id=\"f\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" type=\"num\" ftype=\"ds\" formatting=\"true\" "
        "numwidth=\"6\" format=\"f\" precision=\"1\" fillchar=\"_\" cf=\"1\"><tr>SCORE</tr><cf>"
        "font-bold: {$D{SCORE} &gt; 1}\n$V{bold} += 1</cf></field></items></detail></details>"
        "<reportfooter id=\"RF\" height=\"5\">" + field("n", "bold", "var") + "</reportfooter>";
    // Width 6, precision 1 and fill "_" turn 1 into "___1.0". The footer expects 2 for the two
    // rows run through the conditional format.
    list << SampleDefinition{"formatted field with conditional format", definition("<variables><variable id=\"bold\" type=\"num\" funcType=\"sum\" scope=\"report\" "
                      "initValue=\"0\">%CONST</variable></variables>" + styled), 2, QStringList{"1:f:___1.0@10", "1:f:___2.0@15", "1:n:2@20"}};

    const QString anchored = "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                             field("name", "NAME") + "</items></detail></details>"
                             "<reportfooter id=\"RF\" height=\"10\" anchorToPageFooter=\"true\">" +
                             label("end", "End") + "</reportfooter>";
    // The footer is pushed down to 80 mm, right above the bottom margin, instead of following n2
    // at 30.
    list << SampleDefinition{"report footer anchored to the page bottom", definition(anchored), 2, QStringList{"1:name:n1@10", "1:name:n2@20", "1:end:End@80"}};

    const QString newPageFooter = "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                  field("name", "NAME") + "</items></detail></details>"
                                  "<reportfooter id=\"RF\" height=\"10\" startsOnNewPage=\"true\">" +
                                  label("end", "End") + "</reportfooter>";
    list << SampleDefinition{"report footer on a new page", definition(newPageFooter), 1, QStringList{"1:name:n1@10", "2:end:End@10"}};
    return list;
}

} // namespace ReportFixture
