// Every supplied report as a teacher takes it away, over a school with long names: the HTML and the
// spreadsheet HTML put every value under its heading (read back with an HTML5 parser), no text is
// cut in the preview or the PDF, and dates read in the report's date format.
#include "reportkit/reportdef.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportprinteroutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportxmlreader.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/reporttypes.h"

#include "reportfixture.h"
#include "support/html5lib.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <memory>

using velnor::test::SessionDatabase;
using namespace reporttest;

namespace {

using velnor::test::pythonWithHtml5lib;

// The tables of the document that are not inside a cell, as html5lib reads them: the widths of their
// column elements and, row by row, each cell's class, text and the columns it covers (counted with
// colspan from the row's first cell).
const char *const kTablesScript = R"(
import sys, json, html5lib
doc = html5lib.parse(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False)
tables = []
def cells_of(row):
    out, at = [], 0
    for cell in row:
        if cell.tag not in ('td', 'th'):
            continue
        span = int(cell.get('colspan', '1'))
        out.append({'class': cell.get('class', ''), 'text': ''.join(cell.itertext()).strip(),
                    'start': at, 'end': at + span})
        at += span
    return out
def walk(el, inCell):
    if not isinstance(el.tag, str):
        return
    if el.tag == 'table' and not inCell:
        cols = [c.get('style') or c.get('width') or '' for c in el.iter('col')]
        tables.append({'cols': cols, 'rows': [cells_of(r) for r in direct_rows(el)]})
    for child in el:
        walk(child, inCell or el.tag in ('td', 'th'))
def direct_rows(table):
    out = []
    def rows(el):
        for child in el:
            if child.tag == 'tr':
                out.append(child)
            elif child.tag in ('thead', 'tbody', 'tfoot'):
                rows(child)
    rows(table)
    return out
walk(doc, False)
style = ''.join(''.join(s.itertext()) for s in doc.iter('style'))
json.dump({'tables': tables, 'style': style}, sys.stdout)
)";

// One cell of a parsed document in reading order, with the table it stands in.
struct Cell
{
    int table;
    QString cssClass;
    QString text;
    int start;
    int end;
};

QList<Cell> cellsOf(const QJsonObject &parsed)
{
    QList<Cell> cells;
    const QJsonArray tables = parsed.value("tables").toArray();
    for (int t = 0; t < tables.size(); ++t)
        for (const QJsonValue &row : tables.at(t).toObject().value("rows").toArray())
            for (const QJsonValue &value : row.toArray()) {
                const QJsonObject cell = value.toObject();
                cells << Cell{t, cell.value("class").toString(), cell.value("text").toString(),
                              cell.value("start").toInt(), cell.value("end").toInt()};
            }
    return cells;
}

// A label or field as the run drew it.
struct Drawn
{
    QString section;
    QString id;
    QString text;
    QRectF rect;
    QFont font;
    int alignment = 0;
    bool wordBreak = false;
    int dataType = -1;
    QVariant value;
};

template <typename Base>
class Recording : public Base
{
public:
    using Base::Base;
    QList<Drawn> drawn;

    void renderItem(RKReportItem *item, const QRectF &rect) override
    {
        if (item->itemType() == RKReportItem::LabelItem || item->itemType() == RKReportItem::FieldItem) {
            auto *label = static_cast<RKReportLabelItem *>(item);
            auto *section = qobject_cast<RKReportSection *>(item->scene());
            Drawn d;
            d.section = section ? section->id() : QString();
            d.id = item->id();
            d.text = label->displayText();
            d.rect = rect;
            d.font = label->font();
            d.alignment = label->alignment();
            d.wordBreak = label->labelData()->wordBreak;
            if (item->itemType() == RKReportItem::FieldItem) {
                d.dataType = static_cast<RKReportFieldItem *>(item)->fieldData()->dataType();
                d.value = static_cast<RKReportFieldItem *>(item)->fieldData()->value();
            }
            drawn << d;
        }
        Base::renderItem(item, rect);
    }
};

// The size of the text laid out in the rectangle's width: broken at word boundaries, and inside a
// word only where the word alone is wider than the rectangle; lines spaced by the font's leading.
QSizeF textSize(const Drawn &d, QPaintDevice *device)
{
    QString text = d.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, d.font, device);
    QTextOption option;
    option.setWrapMode(d.wordBreak ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal leading = (device ? QFontMetricsF(d.font, device) : QFontMetricsF(d.font)).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(d.wordBreak ? d.rect.width() : 1e6);
        height += leading + line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(width, height);
}

// The headings of a definition (its page header's labels on the lowest line) and the fields of its
// details, with their designed left and right edges (mm).
struct Column
{
    QString cssClass;
    QString text;
    double left;
    double right;
};

void designColumns(const QString &xml, QList<Column> &headings, QList<Column> &fields)
{
    RKReportDef def;
    RKReportXMLDefReader reader(&def);
    QVERIFY2(reader.read(nullptr, xml), qPrintable(reader.errorString()));
    QVERIFY(def.pageHeader());
    double lowest = -1;
    for (RKReportItem *item : def.pageHeader()->items())
        if (item->itemType() == RKReportItem::LabelItem)
            lowest = qMax(lowest, item->itemData()->posMM.y());
    const auto column = [](const QString &section, RKReportItem *item) {
        const RKReportItemData *d = item->itemData();
        return Column{QString("%1_item_%2").arg(section, item->id()), static_cast<RKReportLabelItem *>(item)->text(),
                      d->posMM.x(), d->posMM.x() + d->sizeMM.width()};
    };
    for (RKReportItem *item : def.pageHeader()->items())
        if (item->itemType() == RKReportItem::LabelItem && qFuzzyCompare(item->itemData()->posMM.y() + 1, lowest + 1))
            headings << column(def.pageHeader()->id(), item);
    for (RKReportSection *detail : def.details())
        for (RKReportItem *item : detail->items())
            if (item->itemType() == RKReportItem::FieldItem)
                fields << column(detail->id(), item);
}

bool overlaps(double a0, double a1, double b0, double b1)
{
    return qMin(a1, b1) - qMax(a0, b0) > 1e-6;
}

} // namespace

class SuppliedReportOutputsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionDatabase> m_db;
    QTemporaryDir m_dir;
    velnor::test::Html5libRunner m_tables{kTablesScript};
    QJsonObject parseTables(const QString &file) { return m_tables.run(file); }

    void addCases()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < typeCases().size(); ++i)
            QTest::newRow(qPrintable(QString("%1 %2").arg(typeCases()[i].type).arg(typeCases()[i].title))) << i;
    }

    // The case's run into an output of the kit, the definition as the program adjusts it.
    template <typename Output>
    void runInto(const TypeCase &c, Output &out)
    {
        TReportParams params;
        buildParams(c, params);
        TReportRun run(&params);
        run.setReportDef(params.definitionXml);
        run.setOutput(&out, false);
        const bool ran = run.runReport() && !run.hasError();
        run.setOutput(nullptr, false);
        QVERIFY2(ran, qPrintable(run.lastErrorMsg()));
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->settings->reportPaper = QStringLiteral("A4");
        TTaskResult result;
        QVERIFY(TReportTypeList::instance().load(result, m_db->main()));
        QString error;
        QVERIFY2(loadFixture(m_db->main(), &error), qPrintable(error));
        // Names as long as schools give them, a system administrator in the class, an e-mail address
        // beside an empty voice, and a long class, course and test name.
        const char *const longer[] = {
            "UPDATE G_USER SET FIRST_NAME = 'Alexandra Catherine', LAST_NAME = 'Montgomery-Fitzwilliam', "
            "LOGIN_NAME = 'alexandra.montgomery', EMAIL = 'alexandra.montgomery-fitzwilliam@school.example.org' "
            "WHERE USER_NUM = 1000100",
            "UPDATE G_USER SET FIRST_NAME = 'Dora', LAST_NAME = 'Young' WHERE USER_NUM = 1000103",
            "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS, FIRST_NAME, LAST_NAME) "
            "VALUES (1000111, 'administrator', 1000005, 3, 'Bartholomew', 'Vanderhoeven-Castellanos')",
            "UPDATE G_CLASS SET CLASS_NAME = 'Year 7 Music Theory and Aural Training' WHERE CLASS_NUM = 1000005",
            "UPDATE G_COURSE SET COURSE_NAME = 'Grade Three Theory Preparation Course' WHERE COURSE_NUM = 1000001",
            "UPDATE G_COURSE SET COURSE_NAME = 'Children''s End of Term Theory Examination' WHERE COURSE_NUM = 1000002",
        };
        for (const char *statement : longer)
            QVERIFY2(velnor::test::run(m_db->main(), QString::fromUtf8(statement), &error), qPrintable(error));
    }
    void cleanupTestCase() { m_db.reset(); }

    // Both HTML documents give every table the same column grid, and a heading's cell covers the
    // columns of a detail value's cell exactly when the heading stands over the value in the design
    // (as the preview and the PDF show it). The spreadsheet's cells, which carry no class, are those
    // of the HTML document in the same order.
    void headingsStandOverTheirValues_data() { addCases(); }
    void headingsStandOverTheirValues()
    {
        const QString python = pythonWithHtml5lib();
        if (python.isEmpty())
            QSKIP("python3-html5lib is not installed");
        QFETCH(int, index);
        const TypeCase &c = typeCases()[index];
        TReportParams params;
        buildParams(c, params);
        QList<Column> headings, fields;
        designColumns(params.definitionXml, headings, fields);
        QVERIFY(!headings.isEmpty() && !fields.isEmpty());

        TReportRun run(&params);
        run.setReportDef(params.definitionXml);
        const QString html = m_dir.filePath(QString("type%1.html").arg(c.type));
        const QString sheet = m_dir.filePath(QString("type%1.xls").arg(c.type));
        run.runReportToHtml(html);
        QVERIFY2(run.succeeded(), qPrintable(run.lastErrorMsg()));
        run.runReportToExcelHtml(sheet);
        QVERIFY2(run.succeeded(), qPrintable(run.lastErrorMsg()));

        // Kept for looking at in a browser when pictures of windows are asked for.
        const QString shots = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            for (const QString &file : {html, sheet}) {
                const QString kept = QDir(shots).filePath(QFileInfo(file).fileName());
                QFile::remove(kept);
                QFile::copy(file, kept);
            }
        const QJsonObject parsedHtml = parseTables(html);
        const QJsonObject parsedSheet = parseTables(sheet);
        QVERIFY2(parsedHtml.value("style").toString().contains("table.ncr{table-layout:fixed;"),
                 "the tables of the HTML document are not laid out by their columns");
        for (const QJsonObject &parsed : {parsedHtml, parsedSheet}) {
            const QJsonArray tables = parsed.value("tables").toArray();
            QVERIFY(tables.size() >= 2);
            const QJsonArray grid = tables.first().toObject().value("cols").toArray();
            QVERIFY2(!grid.isEmpty(), "the tables have no column grid");
            for (const QJsonValue &table : tables)
                QCOMPARE(table.toObject().value("cols").toArray(), grid);
        }
        const QList<Cell> htmlCells = cellsOf(parsedHtml);
        QList<Cell> sheetCells = cellsOf(parsedSheet);
        QCOMPARE(sheetCells.size(), htmlCells.size());
        for (int i = 0; i < sheetCells.size(); ++i)
            sheetCells[i].cssClass = htmlCells.at(i).cssClass;

        for (const QList<Cell> &cells : {htmlCells, sheetCells}) {
            QHash<QString, QList<Cell>> byClass;
            for (const Cell &cell : cells)
                byClass[cell.cssClass] << cell;
            for (const Column &heading : headings) {
                QVERIFY2(byClass.contains(heading.cssClass), qPrintable(heading.text + " is not written"));
                const Cell &h = byClass.value(heading.cssClass).first();
                QCOMPARE(h.text, heading.text);
                for (const Column &field : fields) {
                    const bool above = overlaps(heading.left, heading.right, field.left, field.right);
                    for (const Cell &f : byClass.value(field.cssClass))
                        QVERIFY2(overlaps(h.start, h.end, f.start, f.end) == above,
                                 qPrintable(QString("\"%1\" (columns %2 to %3) %4 the value \"%5\" (columns %6 to %7)")
                                                .arg(heading.text)
                                                .arg(h.start)
                                                .arg(h.end)
                                                .arg(above ? "is not over" : "is over")
                                                .arg(f.text)
                                                .arg(f.start)
                                                .arg(f.end)));
                }
            }
        }
    }

    // Every label and field of the preview and of the PDF holds its whole text in its rectangle: long
    // names, access levels and numbers fit, or wrap and the row grows.
    void noTextIsCut_data() { addCases(); }
    void noTextIsCut()
    {
        QFETCH(int, index);
        const TypeCase &c = typeCases()[index];
        Recording<RKReportPreviewOutput> preview;
        preview.setAutoDelete(false);
        runInto(c, preview);
        Recording<RKReportPdfOutput> pdf(2, -1, 1);
        pdf.setFileName(m_dir.filePath(QString("cut%1.pdf").arg(c.type)));
        runInto(c, pdf);
        for (const auto &run : {std::make_pair(&preview.drawn, preview.paintDevice()),
                                std::make_pair(&pdf.drawn, pdf.paintDevice())}) {
            QVERIFY(!run.first->isEmpty());
            for (const Drawn &d : *run.first) {
                const QSizeF size = textSize(d, run.second);
                QVERIFY2(size.width() <= d.rect.width() + 0.5 && size.height() <= d.rect.height() + 0.5,
                         qPrintable(QString("%1 %2 \"%3\": text %4 x %5 in %6 x %7")
                                        .arg(d.section, d.id, d.text)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(d.rect.width())
                                        .arg(d.rect.height())));
            }
        }
    }

    // Dates in the rows read as the dates of the header do (the locale's short format); a date and
    // time column shows its date that way too.
    void datesFollowTheReportsFormat_data() { addCases(); }
    void datesFollowTheReportsFormat()
    {
        QFETCH(int, index);
        const TypeCase &c = typeCases()[index];
        Recording<RKReportPreviewOutput> preview;
        preview.setAutoDelete(false);
        runInto(c, preview);
        int dates = 0;
        for (const Drawn &d : qAsConst(preview.drawn)) {
            if (d.section == QLatin1String("PF"))
                continue;
            if (d.dataType != RKReportData::Date && d.dataType != RKReportData::DateTime)
                continue;
            const QDate day = d.value.toDate();
            if (!day.isValid())
                continue;
            ++dates;
            const QString shown = QLocale().toString(day, QLocale::ShortFormat);
            QVERIFY2(d.text.contains(shown), qPrintable(QString("%1 %2 shows \"%3\" for %4, the header's format gives \"%5\"")
                                                            .arg(d.section, d.id, d.text, day.toString(Qt::ISODate), shown)));
        }
        if (c.type == TReportParams::rtActivityByDate)
            QVERIFY(dates > 0);
    }
};

VELNOR_TEST_CLASS(SuppliedReportOutputsTest);
#include "tst_reportoutputs.moc"
