// Label and field items: the value formatter, conditional formatting and its assignment pass, the
// evaluator's work on items (sources, print conditions, group break values, variables, pictures read
// from a column, field references) and the items' elements read and written back.
#include "reportkit/reportconditionalformat.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportimageitem.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"
#include "support/testmain.h"
#include "tabledatasource.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// One row of the formatter table. Each field is copied onto the RKReportValueFormatter member of
// the same role, and the defaults give plain, unformatted output, so each row sets only the
// settings it tests.
struct FormatCase
{
    // An RKReportData kind such as Number, Time or Text, given to the formatter's constructor
    // together with value.
    int type;
    QVariant value;
    bool formatting = false;
    bool localized = false;
    // A positive width pads on the left, as in the "zero padded" row; a negative width pads on the
    // right, as in the "left aligned width" row.
    int numWidth = 0;
    char format = 'f';
    int precision = -1;
    QChar fill = QLatin1Char(' ');
    bool blankIfZero = false;
    // Minimum length of the shown text, padded with fill on the side given by alignment; longer
    // text is kept whole, as in the "never cut" row.
    int numChars = 0;
    // A Qt date and time pattern; for Time values a "|unit" suffix names the unit of a numeric
    // value, as in "hh:mm:ss|s".
    QString dateFormat;
    // A template where %1 takes the value; without a percent sign the value is shown alone.
    QString arg;
    int alignment = Qt::AlignLeft;
};

// Builds a formatter from the value and its kind, copies every setting of the row onto it and
// returns text(), so all table rows go through the same path.
QString formatted(const FormatCase &c)
{
    RKReportValueFormatter f(c.type, c.value);
    f.formatting = c.formatting;
    f.localized = c.localized;
    f.numWidth = c.numWidth;
    f.format_ = c.format;
    f.precision = c.precision;
    f.fillChar = c.fill;
    f.blankIfZero = c.blankIfZero;
    f.numChars = c.numChars;
    f.dateFormat = c.dateFormat;
    f.arg = c.arg;
    f.alignment = c.alignment;
    return f.text();
}

// Validates a written report against the RELAX NG grammar with the external xmllint tool and
// returns an empty string only when it passes. A missing tool or an unwritable file returns a
// message instead, so the round-trip test fails rather than passing unchecked.
QString labelGrammarErrors(const QString &xml)
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        return "xmllint is not installed";
    // The temporary directory and its file live until this function returns, which is after
    // xmllint has finished reading them.
    QTemporaryDir dir;
    QFile out(dir.filePath("definition.xml"));
    if (!out.open(QIODevice::WriteOnly))
        return "cannot write";
    out.write(xml.toUtf8());
    // Closing flushes the bytes to disk before xmllint opens the file.
    out.close();
    QProcess process;
    process.start(xmllint, {"--noout", "--relaxng", QStringLiteral(VELNOR_SOURCE_DIR "/reportkit/rkreport.rng"),
                            out.fileName()});
    // Waits up to 60 seconds. Anything but a normal exit with code 0 counts as a failure, and
    // xmllint's standard error is returned as the message.
    process.waitForFinished(60000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardError());
}

// Wraps the given item elements in a minimal report with one detail bound to "ds", so the reader
// puts them in the first detail's item list.
QString labelDocument(const QString &items)
{
    return QString("<RKReport version=\"2.19.0\" name=\"r\" type=\"report\"><datasources/><variables/><scripts/>"
                   "<details><detail id=\"Detail1\" height=\"8.000\" datasource=\"ds\"><items>%1</items></detail>"
                   "</details></RKReport>")
        .arg(items);
}

// Serialises a definition to a string through the XML writer; the round trip calls it twice and
// compares the two outputs.
QString labelWriteDocument(RKReportDef &def)
{
    QString out;
    RKReportXMLDefWriter writer(&out);
    writer.setReportDef(&def);
    writer.write();
    return out;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a FormatCase through the data table.
Q_DECLARE_METATYPE(FormatCase)

// A director standing on the first detail, so bare column names read its source.
class LabelTestDirector : public RKReportDirector
{
public:
    // Index 0 is the only detail that init adds, the one bound to "ds".
    void stand() { m_currentDetail = 0; }
};

// Each test gets a fresh definition, evaluator and director from init and loses them in cleanup,
// so no state carries over between rows.
class ReportLabelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReportDef> def;
    // Works on def and is given director in init.
    std::unique_ptr<RKReportEvaluator> evaluator;
    std::unique_ptr<LabelTestDirector> director;
    // Kept so tests can move its rows and compare it against bindings that items and variables
    // record.
    TableDataSource *ds = nullptr;

private slots:
    // The fixed en_US locale makes the localized separators deterministic, for example "1,234.50".
    // "greeting" refers to "who", so tests can check references nested inside parameters.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        def = std::make_unique<RKReportDef>();
        ds = new TableDataSource("ds", {"NAME", "PRICE", "DAY"},
                                 {{"apple", 2.5, QDate(2024, 3, 4)}, {"pear", 4, QDate(2025, 1, 6)}});
        // The source is opened and moved to its first row, so every test starts on "apple" with
        // PRICE 2.5.
        def->addDataSource(ds);
        ds->open();
        ds->first();
        def->setParameter("who", "World");
        def->setParameter("greeting", "Hello $P{who}");
        def->addDetail()->setDataSourceID("ds");
        evaluator = std::make_unique<RKReportEvaluator>(def.get());
        director = std::make_unique<LabelTestDirector>();
        director->setReportDef(def.get());
        // The director must have the definition before it stands on detail 0; the evaluator gets
        // the director last.
        director->stand();
        evaluator->setDirector(director.get());
    }
    // The evaluator goes first and the definition last, since the evaluator and director were
    // given the definition. The default locale is then put back.
    void cleanup()
    {
        evaluator.reset();
        director.reset();
        def.reset();
        QLocale::setDefault(QLocale::system());
    }

    void formatterTable_data()
    {
        QTest::addColumn<FormatCase>("c");
        QTest::addColumn<QString>("expected");
        // Helper for Number cases with all other settings left at their defaults.
        const auto num = [](const QVariant &v) { FormatCase c{RKReportData::Number, v}; return c; };
        FormatCase c = num(1234.5);
        c.formatting = true;
        c.localized = true;
        c.precision = 2;
        // With precision 2 and localization on, en_US adds a group separator and two decimals.
        QTest::newRow("localized separators") << c << "1,234.50";
        // The same case with only localization turned off loses the separator but keeps the two
        // decimals.
        c.localized = false;
        QTest::newRow("plain decimals") << c << "1234.50";
        c = num(42);
        c.formatting = true;
        c.numWidth = 10;
        c.precision = 0;
        c.fill = QLatin1Char('0');
        // Width 10 with '0' fill: "42" gets 8 zeros in front.
        QTest::newRow("zero padded") << c << "0000000042";
        c.numWidth = -10;
        c.fill = QLatin1Char(' ');
        // Width -10 puts the 8 spaces after "42".
        QTest::newRow("left aligned width") << c << "42        ";
        c = num(0);
        c.blankIfZero = true;
        // A zero is blanked even with formatting off.
        QTest::newRow("blank zero") << c << "";
        // A text value "0.0" also counts as zero when blankIfZero is set.
        c = num("0.0");
        c.blankIfZero = true;
        QTest::newRow("blank zero text") << c << "";
        c = num(7);
        QTest::newRow("unformatted number") << c << "7";
        // 3725 seconds is 1 h 2 min 5 s, which gives "01:02:05".
        c = FormatCase{RKReportData::Time, 3725};
        c.dateFormat = "hh:mm:ss|s";
        QTest::newRow("seconds unit") << c << "01:02:05";
        // The unit " ms" has spaces and holds both s and m; the result matches the seconds reading
        // of 3725.
        c.dateFormat = "hh:mm:ss | ms";
        QTest::newRow("s tested before m") << c << "01:02:05";
        c = FormatCase{RKReportData::Time, 3725};
        // With unit z, 3725 is read as milliseconds: 3.725 s, which gives "00:00:03.725".
        c.dateFormat = "hh:mm:ss.zzz|z";
        QTest::newRow("milliseconds unit") << c << "00:00:03.725";
        // With unit m, 125 minutes is 2 h 5 min, which gives "02:05".
        c.dateFormat = "hh:mm|m";
        c.value = 125;
        QTest::newRow("minutes unit") << c << "02:05";
        // An unrecognised unit prints nothing.
        c.dateFormat = "hh:mm|x";
        QTest::newRow("unknown unit") << c << "";
        c = FormatCase{RKReportData::Time, QTime(7, 8, 9)};
        c.dateFormat = "h.mm";
        // A QTime value uses the pattern directly: "h" gives 7 with no leading zero.
        QTest::newRow("time value") << c << "7.08";
        c = FormatCase{RKReportData::Date, QDate(2024, 3, 4)};
        c.dateFormat = "dd/MM/yyyy";
        QTest::newRow("date") << c << "04/03/2024";
        c = FormatCase{RKReportData::DateTime, QDateTime(QDate(2024, 3, 4), QTime(5, 6))};
        c.dateFormat = "yyyy-MM-dd hh:mm";
        QTest::newRow("date time") << c << "2024-03-04 05:06";
        c = FormatCase{RKReportData::Bool, true};
        QTest::newRow("bool") << c << "true";
        c = FormatCase{RKReportData::Image, QByteArray("x")};
        // Image data is never turned into text.
        QTest::newRow("image prints nothing") << c << "";
        c = FormatCase{RKReportData::Text, "12"};
        c.arg = "Total: %1";
        QTest::newRow("arg") << c << "Total: 12";
        c.arg = "Total";
        // "Total" has no %1, so only the value is shown.
        QTest::newRow("arg without percent") << c << "12";
        c = FormatCase{RKReportData::Text, "42"};
        c.numChars = 6;
        c.fill = QLatin1Char('*');
        c.alignment = Qt::AlignRight;
        // numChars 6 with right alignment puts four '*' before "42".
        QTest::newRow("padded right") << c << "****42";
        c.alignment = Qt::AlignLeft;
        QTest::newRow("padded left") << c << "42****";
        c.value = "1234567";
        // Seven characters is longer than numChars 6, and the text stays whole.
        QTest::newRow("never cut") << c << "1234567";
        c.alignment = Qt::AlignHCenter;
        c.value = "42";
        // Centred alignment gets no padding at all.
        QTest::newRow("centre not padded") << c << "42";
    }
    void formatterTable()
    {
        QFETCH(FormatCase, c);
        QFETCH(QString, expected);
        QCOMPARE(formatted(c), expected);
    }

    // Columns: the parse result, the foreground colour name or empty when unset, the background
    // the same way, whether the font changed, and the expected start of the error text (empty
    // means no error).
    void conditionalFormat_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("back");
        QTest::addColumn<bool>("fontChanged");
        QTest::addColumn<QString>("error");
        // The tag is matched without regard to case, and "red" gives "#ff0000".
        QTest::newRow("capital tag") << "COLOR: red" << true << "#ff0000" << "" << false << "";
        // An unreadable colour leaves the colour unset, yet parsing succeeds with no error.
        QTest::newRow("bad colour") << "color: #zz0000" << true << "" << "" << false << "";
        // An empty tag before the colon fails with "Invalid tag: ".
        QTest::newRow("empty tag") << ": red" << false << "" << "" << false << "Invalid tag: ";
        // A line with no colon is accepted without error, while a line of spaces only fails.
        QTest::newRow("no colon") << "bold true" << true << "" << "" << false << "";
        QTest::newRow("spaces only") << "   " << false << "" << "" << false
                                     << "Invalid tag or missing colon at line 1";
        // A size of 0 and a weight of -5 are ignored without error, and the font counts as
        // unchanged.
        QTest::newRow("size and weight below one") << "font-size: 0\nfont-weight: -5" << true << "" << "" << false
                                                   << "";
        // Parsing goes on past an unknown tag: the background from the next line is still set,
        // though the result is false.
        QTest::newRow("unknown tag keeps going") << "shade: 3\nbackground-color: blue" << false << "" << "#0000ff"
                                                 << false << "Invalid tag: shade";
        QTest::newRow("script value") << "color: {$D{PRICE} > 2 ? 'green' : 'red'}" << false << "" << "" << false
                                      << "Error in script expression at line 1: ";
        QTest::newRow("script picks colour") << "background-color: {$D{PRICE} > 2 ? \"#00ff00\" : \"#000000\"}\n"
                                             << false << "" << "" << false
                                             << "Error in script expression at line 1: ";
        QTest::newRow("assignment left alone, line counted")
            << "color: red\n\n$V{total} += 1\nzap: 1" << false << "#ff0000" << "" << false << "Invalid tag: zap";
        // $P{tint} takes the parameter set in the test, "green" (#008000); font-bold marks the
        // font as changed.
        QTest::newRow("references") << "color: $P{tint}\nfont-bold: true" << true << "#008000" << "" << true << "";
    }
    void conditionalFormat()
    {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QFETCH(QString, color);
        QFETCH(QString, back);
        QFETCH(bool, fontChanged);
        QFETCH(QString, error);
        // The parameter must exist before parse resolves $P{tint}.
        def->setParameter("tint", "green");
        RKReportConditionalFormat format;
        QCOMPARE(format.parse(code, evaluator.get()), ok);
        // QColor::name() gives lowercase "#rrggbb", which matches the table strings.
        QCOMPARE(format.colorSet() ? format.color().name() : QString(), color);
        QCOMPARE(format.backColorSet() ? format.backColor().name() : QString(), back);
        QCOMPARE(format.fontChanged(), fontChanged);
        // When an error is expected, only its start is compared, so the message may carry more
        // detail after it.
        if (error.isEmpty())
            QVERIFY2(format.errorText().isEmpty(), qPrintable(format.errorText()));
        else
            QVERIFY2(format.errorText().startsWith(error), qPrintable(format.errorText()));
    }

    // Starts from a known font so each tag's change is visible. "1" and "yes" turn flags on and
    // "0" turns them off, and the asserted results below show how each value is read.
    void conditionalFontTags()
    {
        RKReportConditionalFormat format;
        QFont start("Liberation Sans", 9);
        format.setFont(start);
        QVERIFY(format.parse("font-family: Liberation Serif\nfont-size: 14\nfont-italic: 1\nfont-underline: yes\n"
                             "font-strikeout: 0\nletter-spacing: 120\ncapitalization: 1\nfont-weight: 63",
                             evaluator.get()));
        const QFont f = format.font();
        QCOMPARE(f.family(), QString("Liberation Serif"));
        QCOMPARE(f.pointSize(), 14);
        QVERIFY(f.italic());
        QVERIFY(f.underline());
        QVERIFY(!f.strikeOut());
        QCOMPARE(f.letterSpacing(), 120.0);
        QCOMPARE(f.capitalization(), QFont::AllUppercase);
        QCOMPARE(f.weight(), 63);
    }

    // Start values in every row: sum 10, b 7, and PRICE 2.5 on the first row.
    void assignments_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("sum");
        // 10 + 3 = 13.
        QTest::newRow("add") << "$V{sum} += 3" << true << 13.0;
        QTest::newRow("subtract") << "$V{sum} -= 4" << true << 6.0;
        // 10 * 2.5 = 25.
        QTest::newRow("multiply") << "$V{sum} *= $D{PRICE}" << true << 25.0;
        // 10 / 4 = 2.5.
        QTest::newRow("divide") << "$V{sum} /= 4" << true << 2.5;
        QTest::newRow("assign") << "$V{sum} = $D{PRICE}" << true << 2.5;
        // sum becomes 10 + 7 = 17, so the right side read is $V{b} alone, ending at the second
        // operator.
        QTest::newRow("right side up to second operator") << "$V{sum} += $V{b} += 1" << true << 17.0;
        // The colour line is skipped and the assignments run in order: (10 + 1) * 2 = 22.
        QTest::newRow("two lines") << "color: red\n$V{sum} += 1\n$V{sum} *= 2" << true << 22.0;
        // The first line gives 11, the unknown variable stops the run with false, and the +100
        // line never runs.
        QTest::newRow("unknown variable stops") << "$V{sum} += 1\n$V{nope} += 1\n$V{sum} += 100" << false << 11.0;
        QTest::newRow("no operator") << "$V{sum} 5" << false << 10.0;
        QTest::newRow("empty right side") << "$V{sum} +=" << false << 10.0;
        // A script error on the right side still returns true and leaves sum at 10.
        QTest::newRow("failing script leaves value") << "$V{sum} += nothing_here(" << true << 10.0;
        QTest::newRow("no assignment lines") << "color: red" << true << 10.0;
    }
    // Two Sum variables are added to the definition, and each is then given its start value.
    void assignments()
    {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QFETCH(double, sum);
        auto *a = new RKReportVariable;
        a->setId("sum");
        a->setFuncType(RKReportVariable::Sum);
        def->addVariable(a);
        a->setNumericValue(10);
        auto *b = new RKReportVariable;
        b->setId("b");
        b->setFuncType(RKReportVariable::Sum);
        def->addVariable(b);
        b->setNumericValue(7);
        // runAssignments reads the variables through the evaluator's definition, so they must be
        // added before it runs.
        QCOMPARE(runAssignments(code, evaluator.get()), ok);
        QCOMPARE(def->variable("sum")->value().toDouble(), sum);
    }

    // 3 / 0 succeeds and yields infinity rather than failing.
    void divisionByZeroIsInfinite()
    {
        auto *a = new RKReportVariable;
        a->setId("sum");
        a->setFuncType(RKReportVariable::Sum);
        def->addVariable(a);
        a->setNumericValue(3);
        QVERIFY(runAssignments("$V{sum} /= 0", evaluator.get()));
        QVERIFY(std::isinf(def->variable("sum")->value().toDouble()));
    }

    // Columns: the resource kind, the item text, the evaluation result and the expected display
    // text, where "*" means the text is not compared.
    void itemValueBySource_data()
    {
        QTest::addColumn<int>("resource");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::newRow("column") << int(RKReportItem::DataSourceResource) << "NAME" << true << "apple";
        // "source.column" names the source and then the column; 2.5 is shown as "2.5".
        QTest::newRow("source and column") << int(RKReportItem::DataSourceResource) << "ds.PRICE" << true << "2.5";
        QTest::newRow("missing column") << int(RKReportItem::DataSourceResource) << "ds.NOPE" << false << "";
        // The parameter value "Hello $P{who}" has its own reference expanded to "Hello World".
        QTest::newRow("parameter with reference") << int(RKReportItem::ParameterResource) << "greeting" << true
                                                  << "Hello World";
        // pageno reads 1 with the director at its starting state.
        QTest::newRow("system value") << int(RKReportItem::SystemVariableResource) << "pageno" << true << "1";
        // PRICE 2.5 times 2 gives 5.
        QTest::newRow("expression") << int(RKReportItem::ExpressionResource) << "$D{PRICE} * 2" << true << "5";
        // The parameter value it's "q" is placed inside the quoted script literal as data: its 8
        // characters are counted, and its quotes do not break the script.
        QTest::newRow("expression keeps quotes as data")
            << int(RKReportItem::ExpressionResource) << "'$P{quote}'.length" << true << "8";
        // The engine's own error text becomes the value; its wording is not compared.
        QTest::newRow("failing expression") << int(RKReportItem::ExpressionResource) << "(" << false << "*";
        QTest::newRow("template") << int(RKReportItem::TemplateResource) << "$D{NAME}: $P{who}" << true
                                  << "apple: World";
        // An empty source text fails and shows nothing.
        QTest::newRow("empty source text") << int(RKReportItem::DataSourceResource) << "" << false << "";
    }
    void itemValueBySource()
    {
        QFETCH(int, resource);
        QFETCH(QString, source);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        // Set here because only the quoting row refers to it.
        def->setParameter("quote", "it's \"q\"");
        RKReportFieldItem field(def.get());
        field.setText(source);
        field.setResource(resource);
        QCOMPARE(evaluator->evaluateItem(&field), ok);
        if (shown != "*")
            QCOMPARE(field.displayText(), shown);
    }

    // The first evaluation records column 0 of ds as the item's binding. After ds->next the same
    // field shows "pear", so the stored binding reads whichever row the source stands on.
    void columnBindingIsCached()
    {
        RKReportFieldItem field(def.get());
        field.setText("NAME");
        QVERIFY(evaluator->evaluateItem(&field));
        QCOMPARE(field.itemData()->lookupColumn, 0);
        QCOMPARE(field.itemData()->lookupSource, ds);
        ds->next();
        QVERIFY(evaluator->evaluateItem(&field));
        QCOMPARE(field.displayText(), QString("pear"));
        // A row number moves the source: never bound.
        RKReportFieldItem rowField(def.get());
        // The ",0" suffix names row 0, which gives "apple", and lookupColumn stays -1.
        rowField.setText("ds.NAME,0");
        QVERIFY(evaluator->evaluateItem(&rowField));
        QCOMPARE(rowField.displayText(), QString("apple"));
        QCOMPARE(rowField.itemData()->lookupColumn, -1);
    }

    // A parameter without $P references is fetched once, so a later change to "plain" is not
    // shown. "greeting" refers to "who" and is expanded again on each evaluation, which gives
    // "Hello Moon".
    void parameterFetchedOnceWithoutReferences()
    {
        def->setParameter("plain", "fixed");
        RKReportFieldItem fixed(def.get());
        fixed.setText("plain");
        fixed.setResource(RKReportItem::ParameterResource);
        RKReportFieldItem live(def.get());
        live.setText("greeting");
        live.setResource(RKReportItem::ParameterResource);
        QVERIFY(evaluator->evaluateItem(&fixed));
        QVERIFY(evaluator->evaluateItem(&live));
        def->setParameter("plain", "changed");
        def->setParameter("who", "Moon");
        QVERIFY(evaluator->evaluateItem(&fixed));
        QVERIFY(evaluator->evaluateItem(&live));
        QCOMPARE(fixed.displayText(), QString("fixed"));
        QCOMPARE(live.displayText(), QString("Hello Moon"));
    }

    // An empty condition prints, literal 0 and false suppress, 1 and true print, and a script that
    // fails suppresses.
    void printConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("prints");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("true") << "true" << true;
        // A parameter holding the text "true" counts as true.
        QTest::newRow("parameter holding true") << "$P{flag}" << true;
        QTest::newRow("script") << "$D{PRICE} > 2" << true;
        QTest::newRow("script false") << "$D{PRICE} > 20" << false;
        QTest::newRow("script error") << "$D{PRICE} >" << false;
        // With no director, "@EVEN" is not handled as a row word; it runs as a script, fails and
        // suppresses.
        QTest::newRow("row word without director runs as script") << "@EVEN" << false;
    }
    void printConditions()
    {
        QFETCH(QString, condition);
        QFETCH(bool, prints);
        def->setParameter("flag", "true");
        // Only the '@' row clears the director; the other rows keep the one from init.
        if (condition.startsWith('@'))
            evaluator->setDirector(nullptr);
        QCOMPARE(evaluator->evaluatePrintWhen(condition), prints);
    }

    // DAY holds 2024-03-04, a Monday in ISO week 10, so WEEK gives 10 and DAY gives 1 with Monday
    // counted as 1.
    void groupBreakValues_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        QTest::newRow("column") << "NAME" << "apple";
        QTest::newRow("wrapped column") << "$D{ds.NAME}" << "apple";
        QTest::newRow("year") << "$YEAR{DAY}" << "2024";
        QTest::newRow("month") << "$MONTH{DAY}" << "3";
        QTest::newRow("iso week") << "$WEEK{ds.DAY}" << "10";
        QTest::newRow("day of week, Monday 1") << "$DAY{DAY}" << "1";
        // A non-date column gives "0" for the year.
        QTest::newRow("year of no date") << "$YEAR{NAME}" << "0";
        // A failed reference and a missing column both store the literal text "NULL" and still
        // return true.
        QTest::newRow("failing reference") << "$YEAR{NOPE}" << "NULL";
        QTest::newRow("missing column") << "NOPE" << "NULL";
        // A <% %> template is run as script: 2 * 3 gives "6".
        QTest::newRow("script template") << "<% 2 * 3 %>" << "6";
    }
    void groupBreakValues()
    {
        QFETCH(QString, expression);
        QFETCH(QString, value);
        RKReportGroup group;
        group.setGroupExp(expression);
        QVERIFY(evaluator->evaluateGroupExpression(&group));
        QCOMPARE(group.currentValue(), value);
        // A group evaluated for the first time is asserted to report a change in every row.
        QVERIFY(group.isChanged());
    }

    // A Sum over "ds.PRICE" binds the variable to ds and adds each row: 2.5 + 4 = 6.5. A template
    // expression gives 1.5 + 1 = 2.5. A bad column returns false and leaves the sum at 6.5.
    void variableInput()
    {
        auto *v = new RKReportVariable;
        v->setId("total");
        v->setFuncType(RKReportVariable::Sum);
        v->setExpression("ds.PRICE");
        def->addVariable(v);
        QVERIFY(evaluator->evaluateVariable(v));
        QCOMPARE(v->dataSource(), ds);
        ds->next();
        QVERIFY(evaluator->evaluateVariable(v));
        QCOMPARE(v->value().toDouble(), 6.5);
        auto *t = new RKReportVariable;
        t->setId("tpl");
        t->setFuncType(RKReportVariable::Sum);
        t->setExpression("<% 1.5 + 1 %>");
        def->addVariable(t);
        QVERIFY(evaluator->evaluateVariable(t));
        QCOMPARE(t->value().toDouble(), 2.5);
        v->setExpression("ds.NOPE");
        QVERIFY(!evaluator->evaluateVariable(v));
        QCOMPARE(v->value().toDouble(), 6.5);
    }

    // With "updateOnlyCurrentDataSourceVariables" on, a variable that reads another source than the one
    // the director walks keeps its value on this row; off, it takes the row. The walked source's
    // variable takes the row either way.
    void variablesOfAnotherSource_data()
    {
        QTest::addColumn<bool>("onlyCurrent");
        QTest::addColumn<double>("otherTotal");
        QTest::newRow("only the current source") << true << 0.0;
        QTest::newRow("every source") << false << 10.0;
    }
    void variablesOfAnotherSource()
    {
        QFETCH(bool, onlyCurrent);
        QFETCH(double, otherTotal);
        // The second source stands on AMOUNT 10 while the director walks ds.
        auto *other = new TableDataSource("other", {"AMOUNT"}, {{10}, {20}});
        def->addDataSource(other);
        other->open();
        other->first();
        // The option is set before any variable is evaluated, so both evaluations see it.
        def->options().setUpdateOnlyCurrentDataSourceVariables(onlyCurrent);
        auto *foreign = new RKReportVariable;
        foreign->setId("otherTotal");
        foreign->setFuncType(RKReportVariable::Sum);
        foreign->setExpression("other.AMOUNT");
        def->addVariable(foreign);
        auto *own = new RKReportVariable;
        own->setId("total");
        own->setFuncType(RKReportVariable::Sum);
        own->setExpression("ds.PRICE");
        def->addVariable(own);
        QVERIFY(evaluator->evaluateVariable(foreign));
        QVERIFY(evaluator->evaluateVariable(own));
        QCOMPARE(foreign->value().toDouble(), otherTotal);
        // The variable on the walked source always takes its row: 0 + 2.5.
        QCOMPARE(own->value().toDouble(), 2.5);
    }

    // A picture read from the file a column names is loaded again only when the name changes: a file
    // changed on disk under the same name keeps the picture already loaded.
    void imageReloadsOnlyForAnotherValue()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.png");
        const QString b = dir.filePath("b.png");
        // Writes a solid square of the given side; the loaded width shows which file's content the
        // item holds.
        const auto write = [](const QString &name, int side) {
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image.save(name);
        };
        QVERIFY(write(a, 2));
        QVERIFY(write(b, 3));
        // Rows name a, then a again, then b, so only the third row changes the value.
        auto *pictures = new TableDataSource("pictures", {"FILE"}, {{a}, {a}, {b}});
        def->addDataSource(pictures);
        pictures->open();
        pictures->first();
        RKReportImageItem item(def.get());
        item.setText("pictures.FILE");
        item.setResource(RKReportItem::FileFromDataSourceResource);
        QVERIFY(evaluator->evaluateImageItem(&item));
        QCOMPARE(item.pixmap().width(), 2);
        // a is rewritten at width 5 between the first and second rows.
        QVERIFY(write(a, 5));
        pictures->next();
        QVERIFY(evaluator->evaluateImageItem(&item));
        QCOMPARE(item.pixmap().width(), 2);
        pictures->next();
        QVERIFY(evaluator->evaluateImageItem(&item));
        QCOMPARE(item.pixmap().width(), 3);
    }

    // The field is registered both in a section and in the definition's field list, and it is
    // evaluated first so its display text "2.50" exists. $F{price} is replaced by that text and an
    // unknown $F reference by nothing.
    void fieldReferencesJoinTemplates()
    {
        RKReportSection section;
        auto *field = new RKReportFieldItem(def.get());
        field->setId("price");
        field->setText("PRICE");
        field->fieldData()->setDataType(RKReportData::Number);
        field->fieldData()->formatting = true;
        field->fieldData()->precision = 2;
        section.addReportItem(field);
        def->addFieldItem(field);
        QVERIFY(evaluator->evaluateItem(field));
        QString text = "Cost: $F{price} / $F{missing}.";
        QVERIFY(evaluator->evaluate(text));
        QCOMPARE(text, QString("Cost: 2.50 / ."));
        // The script case runs with the current section set to the one holding the field; the
        // substituted text joins with 'x' to give "2.50x".
        evaluator->setCurrentSection(&section);
        QString code = "<% '$F{price}' + 'x' %>";
        QVERIFY(evaluator->evaluate(code));
        QCOMPARE(code, QString("2.50x"));
    }

    // Rows A, A, B with hideRepeated set: the item is evaluated and then its visibility is checked
    // on each row, and a hidden row is recorded as "-".
    void suppressionAndHideRepeated()
    {
        RKReportFieldItem field(def.get());
        field.setText("ds.NAME");
        field.labelData()->hideRepeated = true;
        QStringList shown;
        // setRows replaces the table's rows, and first() moves back to the start of the new rows.
        ds->setRows({{"A", 1, QDate()}, {"A", 2, QDate()}, {"B", 3, QDate()}});
        ds->first();
        do {
            evaluator->evaluateItem(&field);
            shown << (evaluator->evaluateItemVisibility(&field) ? field.displayText() : QString("-"));
        } while (ds->next());
        QCOMPARE(shown, QStringList({"A", "-", "B"}));
        // A label whose only text is for "de" is suppressed until the report language is "de", and
        // then it shows that text.
        RKReportLabelItem label(RKReportItem::LabelItem, def.get());
        label.setText("Hallo", "de");
        QVERIFY(label.isSuppressed());
        def->options().setLanguageCode("de");
        QVERIFY(!label.isSuppressed());
        QCOMPARE(label.displayText(), QString("Hallo"));
    }

    // saveFormat stores the starting look, which a failed run falls back to, and "seen" counts how
    // often the assignment line has run.
    void conditionalFormattingPerRow()
    {
        RKReportFieldItem field(def.get());
        field.setText("ds.PRICE");
        field.setCfCode("color: {$D{PRICE} > 3 ? \"red\" : \"blue\"}\n$V{seen} += 1");
        field.saveFormat();
        auto *seen = new RKReportVariable;
        seen->setId("seen");
        seen->setFuncType(RKReportVariable::Sum);
        def->addVariable(seen);
        // The colon of the conditional cuts the script: the run fails and the saved format returns.
        field.updateValue(nullptr, evaluator.get());
        QCOMPARE(field.foreColor(), QColor(Qt::black));
        // Indexing the array with Number(bool) picks "blue" for PRICE 2.5 and "red" for 4, with no
        // colon inside the braces.
        field.setCfCode("color: {[\"blue\", \"red\"][Number($D{PRICE} > 3)]}\n$V{seen} += 1");
        field.updateValue(nullptr, evaluator.get());
        QCOMPARE(field.foreColor(), QColor(Qt::blue));
        QVERIFY(evaluator->evaluateItemVisibility(&field));
        ds->next();
        field.updateValue(nullptr, evaluator.get());
        QCOMPARE(field.foreColor(), QColor(Qt::red));
        QVERIFY(evaluator->evaluateItemVisibility(&field));
        // Over the three updateValue calls, the counter ends at 2.
        QCOMPARE(seen->value().toDouble(), 2.0);
    }

    // Each row is a single item element; together they cover label styling, translations with
    // conditional format code, number and date fields, and parameters.
    void elementsRoundTrip_data()
    {
        QTest::addColumn<QString>("items");
        QTest::newRow("plain label") << "<label id=\"l\" zValue=\"0\" posX=\"1.000\" posY=\"2.000\" width=\"30.000\" "
                                        "height=\"5.000\" fontName=\"Liberation Sans\" fontSize=\"10\" "
                                        "fontWeight=\"50\" fontItalic=\"false\">Name &amp; more</label>";
        QTest::newRow("styled label") << "<label id=\"l\" zValue=\"0\" posX=\"1.000\" posY=\"2.000\" width=\"30.000\" "
                                         "height=\"5.000\" fontName=\"Liberation Serif\" fontSize=\"12\" "
                                         "fontWeight=\"75\" fontItalic=\"true\" alignment=\"132\" rotation=\"90\" "
                                         "wordbreak=\"true\" forecolor=\"#ff0000\" bgMode=\"fb\" "
                                         "backcolor=\"#00ff00\" hideRepeated=\"true\" fillchar=\"*\">x</label>";
        QTest::newRow("translated label with format")
            << "<label id=\"l\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"30.000\" height=\"5.000\" "
               "fontName=\"Liberation Sans\" fontSize=\"10\" fontWeight=\"50\" fontItalic=\"false\" tr=\"1\" cf=\"1\">"
               "<tr>Hello</tr><tr lang=\"de\">Hallo</tr><cf>color: red\n$V{n} += 1</cf></label>";
        QTest::newRow("number field") << "<field id=\"f\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"30.000\" "
                                         "height=\"5.000\" fontName=\"Liberation Sans\" fontSize=\"10\" "
                                         "fontWeight=\"50\" fontItalic=\"false\" backcolor=\"#d2d2ff\" "
                                         "bgDesign=\"true\" type=\"num\" ftype=\"ds\" formatting=\"true\" "
                                         "numwidth=\"8\" format=\"e\" precision=\"3\" localized=\"true\" "
                                         "blankifzero=\"true\" arg=\"= %1\" numChars=\"12\">ds.PRICE</field>";
        QTest::newRow("date field by expression")
            << "<field id=\"f\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"30.000\" height=\"5.000\" "
               "fontName=\"Liberation Sans\" fontSize=\"10\" fontWeight=\"50\" fontItalic=\"false\" type=\"date\" "
               "ftype=\"exp\" dateFormat=\"dd.MM.yyyy\">new Date()</field>";
        QTest::newRow("field with parameters")
            << "<field id=\"f\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"30.000\" height=\"5.000\" "
               "fontName=\"Liberation Sans\" fontSize=\"10\" fontWeight=\"50\" fontItalic=\"false\" type=\"txt\" "
               "ftype=\"tpl\" hasParameters=\"true\"><par id=\"k\" type=\"int\">4</par><tr>$P{k}</tr></field>";
    }
    // Reads the element, writes it out, checks the output against the grammar, reads that output
    // into a second definition and writes it again. The two outputs must match line for line, and
    // then the key properties of the two items are compared.
    void elementsRoundTrip()
    {
        QFETCH(QString, items);
        RKReportDef first;
        RKReportXMLDefReader reader(&first);
        QVERIFY2(reader.read(nullptr, labelDocument(items)), qPrintable(reader.errorString()));
        // The reader must place exactly one item in the first detail.
        QCOMPARE(first.details().first()->items().size(), 1);
        const QString written = labelWriteDocument(first);
        const QString errors = labelGrammarErrors(written);
        QVERIFY2(errors.isEmpty(), qPrintable(errors + "\n" + written));
        RKReportDef second;
        RKReportXMLDefReader again(&second);
        QVERIFY(again.read(nullptr, written));
        const QString rewritten = labelWriteDocument(second);
        const QStringList before = written.split('\n');
        const QStringList after = rewritten.split('\n');
        // value(i) gives an empty string past the end, so outputs of different lengths fail at the
        // first extra line.
        for (int i = 0; i < std::max(before.size(), after.size()); ++i)
            QCOMPARE(after.value(i), before.value(i));
        // Items from every row are read through the label interface; field-only data is compared
        // below.
        auto *a = static_cast<RKReportLabelItem *>(first.details().first()->items().first());
        auto *b = static_cast<RKReportLabelItem *>(second.details().first()->items().first());
        QCOMPARE(b->labelData()->translations, a->labelData()->translations);
        QCOMPARE(b->cfCode(), a->cfCode());
        QCOMPARE(b->font().family(), a->font().family());
        QCOMPARE(b->font().pointSize(), a->font().pointSize());
        QCOMPARE(b->alignment(), a->alignment());
        QCOMPARE(b->foreColor(), a->foreColor());
        QCOMPARE(b->backgroundMode(), a->backgroundMode());
        QCOMPARE(b->parameters(), a->parameters());
        if (a->itemType() == RKReportItem::FieldItem) {
            // The reader also registers a field in the definition's field list.
            QCOMPARE(first.fieldItems().size(), 1);
            const RKReportFieldData *fa = static_cast<RKReportFieldItem *>(a)->fieldData();
            const RKReportFieldData *fb = static_cast<RKReportFieldItem *>(b)->fieldData();
            QCOMPARE(fb->resource, fa->resource);
            QCOMPARE(fb->dataType(), fa->dataType());
            QCOMPARE(fb->format, fa->format);
            QCOMPARE(fb->precision, fa->precision);
            QCOMPARE(fb->numWidth, fa->numWidth);
            QCOMPARE(fb->arg, fa->arg);
            QCOMPARE(fb->numChars, fa->numChars);
            QCOMPARE(fb->dateFormat, fa->dateFormat);
        }
    }

    // An unknown ftype falls back to DataSourceResource and an unreadable colour to black. A euro
    // sign, which is outside Latin-1, leaves the fill character null and the format '\0'. The text
    // survives all of this.
    void readingTolerance()
    {
        RKReportDef d;
        RKReportXMLDefReader reader(&d);
        QVERIFY(reader.read(nullptr, labelDocument("<field id=\"f\" posX=\"0\" posY=\"0\" width=\"10\" height=\"5\" "
                                              "type=\"num\" ftype=\"weird\" forecolor=\"notacolour\" "
                                              "fillchar=\"\u20ac\" format=\"\u20ac\">x</field>")));
        auto *f = static_cast<RKReportFieldItem *>(d.details().first()->items().first());
        QCOMPARE(f->resource(), int(RKReportItem::DataSourceResource));
        QCOMPARE(f->foreColor(), QColor(Qt::black));
        QVERIFY(f->labelData()->fillChar.isNull());
        QCOMPARE(f->fieldData()->format, '\0');
        QCOMPARE(f->text(), QString("x"));
    }

    // Rotation 270 at position (10, 20) with size 400 x 100; only the image of the origin is
    // compared, within 0.1 for floating-point error.
    void rotationPivot()
    {
        RKReportLabelItem label(RKReportItem::LabelItem, def.get());
        label.labelData()->rotation = 270;
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        label.rotatePainter(&painter, QPointF(10, 20), QSizeF(400, 100));
        // k = h * sin(270 deg) / 2 = -50: turned about (-40, -30), then shifted left by the width.
        const QPointF mapped = painter.transform().map(QPointF(0, 0));
        // Built in the same order as the expected pivot: move to (-40, -30), turn, move back, then
        // shift by the width.
        QTransform expected;
        expected.translate(-40, -30);
        expected.rotate(270);
        expected.translate(40, 30);
        expected.translate(-400, 0);
        QVERIFY(std::abs(mapped.x() - expected.map(QPointF(0, 0)).x()) < 0.1);
        QVERIFY(std::abs(mapped.y() - expected.map(QPointF(0, 0)).y()) < 0.1);
    }
};
VELNOR_TEST_CLASS(ReportLabelTest);

#include "tst_reportlabel.moc"
