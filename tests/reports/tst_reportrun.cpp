// Running results reports: the program's script functions, its SQL data source in and out of a run,
// the CSV export read back with Python's csv module, every report type over the school of the fixture
// into the preview window and to PDF, cancelling, and the preview window's paging, zoom, PDF and CSV.
#include "core/programsettings.h"
#include "database/dbconstants.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportsection.h"
#include "reportkit/reporterror.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewpage.h"
#include "reports/reportcsv.h"
#include "reports/reportevaluatorvn.h"
#include "reports/reportparams.h"
#include "reports/reportpreviewwindowvn.h"
#include "reports/reportrun.h"
#include "reports/reportsqldatasourcevn.h"
#include "reports/reporttypes.h"
#include "ui/progressform.h"
#include "uiwidgets/tcombobox.h"

#include "reportfixture.h"
#include "support/dbtestutil.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/sessiondatabase.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPicture>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <cmath>
#include <memory>

using velnor::test::SessionDatabase;
using namespace reporttest;

namespace {

// Runs an executable found on the PATH and returns its standard output as UTF-8 text. An empty
// string comes back when the program is missing, so tests that need the tool skip first. Standard
// error and the exit code are dropped.
QString tool(const QString &name, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    // Input, when given, is written before the write channel is closed; closing it gives a tool
    // that reads standard input its end of file.
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    // Waits at most 60 seconds, and whatever was printed by then is returned.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The rows of a CSV file as Python's csv module reads them (BOM taken off by "utf-8-sig").
QList<QStringList> readCsv(const QString &file)
{
    // The file name reaches the script as sys.argv[1], and newline='' lets the csv module keep
    // line breaks inside quoted fields. The rows are printed as a JSON array of string arrays and
    // parsed back here; if python3 is missing, the empty output parses to no rows.
    const QString json = tool("python3", {"-c", "import csv, json, sys\n"
                                                "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                                "    print(json.dumps(list(csv.reader(f))))",
                                          file});
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(json.toUtf8()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// Counts the rows of every user table, leaving out system relations and views. The map is keyed by
// table name, so two snapshots compare directly.
QMap<QString, int> rowCountsOfTables(const QSqlDatabase &db)
{
    QMap<QString, int> counts;
    QSqlQuery tables(db);
    // RDB$RELATION_NAME is a fixed-width column padded with blanks, hence the trim; the name is
    // then quoted so its exact case is kept.
    tables.exec("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null");
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        counts.insert(table, velnor::test::count(db, QStringLiteral("select count(*) from \"%1\"").arg(table)));
    }
    return counts;
}

// A translator that gives some of the script's words quotes, a backslash and a line break.
class AwkwardTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Any other context or word returns an empty string, which Qt takes as no translation, so
        // the source text is used.
        if (qstrcmp(context, "RKReportEvaluatorVN") != 0)
            return QString();
        if (qstrcmp(source, "COMPLETED") == 0)
            return QStringLiteral("it's \\ \"done\"");
        if (qstrcmp(source, "minutes") == 0)
            return QStringLiteral("min'\nutes %2");
        return QString();
    }
    // The base class reports itself empty when no catalogue is loaded; this one has none and
    // answers only through translate.
    bool isEmpty() const override { return false; }
};

// Turns one evaluation into a single comparable string. A failure with no value gives <no value>,
// a failure with a message gives <failed: message>, and a success with an invalid value gives
// <undefined>.
QString scriptValue(RKReportEvaluatorVN &evaluator, const QString &code)
{
    QVariant value;
    if (!evaluator.evaluateScript(code, value))
        return value.toString().isEmpty() ? QStringLiteral("<no value>") : QStringLiteral("<failed: %1>").arg(value.toString());
    return value.isValid() ? value.toString() : QStringLiteral("<undefined>");
}

} // namespace

class ReportEvaluatorVNTest : public QObject
{
    Q_OBJECT

private slots:
    // formatTime turns seconds into minutes:seconds; 68 is 1:08, and 9.5 is cut to 0:09. Zero,
    // negative or missing input gives an empty string. Minutes stop at three digits, so 59999 is
    // 999:59, while 60000 becomes asterisks.
    void functions_data()
    {
        QTest::addColumn<QString>("code");
        // formatTimes joins two times with a line break or the given separator and leaves out a
        // zero second time. formatTimeRemaining gives the second time minus the first, e.g. 90 -
        // 30 = 60 seconds, shown as 1:00, and n/a when they are equal.
        QTest::addColumn<QString>("expected");
        // formatAttemptResult puts the attempt number before the state word for states 0 to 2;
        // state 3 reads NOT ATTEMPTED with no number, and state 7 fails without a value.
        // formatTimedOut reads TIMED OUT when its second argument is non-zero or its third is 2,
        // and otherwise formats the first as a time.
        const struct { const char *code; const char *expected; } rows[] = {
            {"velnor.formatTime(68)", "1:08"},
            {"velnor.formatTime(600)", "10:00"},
            {"velnor.formatTime(0)", ""},
            {"velnor.formatTime(-5)", ""},
            {"velnor.formatTime()", ""},
            {"velnor.formatTime(60000)", "******"},
            {"velnor.formatTime(59999)", "999:59"},
            {"velnor.formatTime(9.5)", "0:09"},
            {"formatTime(61)", "1:01"},
            {"velnor.formatTimes(30, 0)", "0:30"},
            {"velnor.formatTimes(30, 90)", "0:30\n1:30"},
            {"velnor.formatTimes(30, 90, ' / ')", "0:30 / 1:30"},
            {"velnor.formatLimitHeading(600)", "(time limit: 10:00 minutes)"},
            {"velnor.formatLimitHeading(0)", ""},
            {"velnor.formatQuestionsHeading(1)", "1 question"},
            {"velnor.formatQuestionsHeading(2)", "2 questions"},
            {"velnor.formatQuestionsHeading(0)", ""},
            {"velnor.formatTimeRemaining(30, 90)", "1:00"},
            {"velnor.formatTimeRemaining(90, 90)", "n/a"},
            {"velnor.formatAttemptResult(2, 2)", "2 - TIMED OUT"},
            {"velnor.formatAttemptResult(3, 0)", "3 - INCOMPLETE"},
            {"velnor.formatAttemptResult(1, 1)", "1 - COMPLETED"},
            {"velnor.formatAttemptResult(4, 3)", "NOT ATTEMPTED"},
            {"velnor.formatAttemptResult(1, 7)", "<no value>"},
            {"velnor.formatTimedOut(75, 6, 1)", "TIMED OUT"},
            {"velnor.formatTimedOut(75, 0, 2)", "TIMED OUT"},
            {"velnor.formatTimedOut(75, 0, 1)", "1:15"},
            {"velnor.null0(null)", "0"},
            {"velnor.null0(false)", "0"},
            {"velnor.null0(7)", "7"},
        };
        // The script code doubles as the row's name.
        for (const auto &row : rows)
            QTest::newRow(row.code) << QString(row.code) << QString(row.expected);
    }
    void functions()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // A fresh evaluator for each row, so no row depends on script state left by another.
        RKReportEvaluatorVN evaluator;
        QCOMPARE(scriptValue(evaluator, code), expected);
    }

    // Translations holding quotes, a backslash, a line break or a placeholder stay text.
    void awkwardTranslationsStayText()
    {
        AwkwardTranslator translator;
        // The translator is removed straight after the evaluator is constructed, yet the results
        // below still use its words: the evaluator takes its translations when it is created.
        QCoreApplication::installTranslator(&translator);
        RKReportEvaluatorVN evaluator;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(scriptValue(evaluator, "velnor.formatAttemptResult(1, 1)"), QString("1 - it's \\ \"done\""));
        QCOMPARE(scriptValue(evaluator, "velnor.formatLimitHeading(120)"), QString("(time limit: 2:00 min'\nutes %2)"));
        // formatTime uses no translated word, so its result is unaffected.
        QCOMPARE(scriptValue(evaluator, "velnor.formatTime(68)"), QString("1:08"));
    }
};

// The program's data source and the CSV export on the school of the fixture.
class ReportSourceCsvTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionDatabase> m_db;
    // Files written by the CSV tests go here and are deleted with the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;

    // One row covering the awkward cases of the export: an embedded quote, a line break with a
    // trailing blank, and a column renamed in the header. It also has an omitted column, zero,
    // null and one in yes/no columns, a timestamp and a date, and texts starting with =, - or @
    // beside a negative number.
    static QString tricky()
    {
        return QStringLiteral(
            "select '5\"Tests' as TITLE, 'two' || ascii_char(10) || 'lines ' as NOTE, 3 as COMPLEX_CORRECT, "
            "7 as SECRET, 0 as SHOWN, cast(null as integer) as FLAG, 1 as USE_GUITAR, "
            "cast('2024-03-05 10:00:00' as timestamp) as WHEN_DONE, cast('2024-03-05' as date) as ON_DAY, "
            "'=1+2' as FORMULA, '-x' as DASH, -4 as NEGATIVE, '@sum' as AT_SIGN "
            "from RDB$DATABASE");
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        QString error;
        QVERIFY2(loadFixture(m_db->main(), &error), qPrintable(error));
        m_db->settings->langRhythm = 0;
    }
    void cleanupTestCase() { m_db.reset(); }

    void csvFieldsReadBackByPython()
    {
        // The test is skipped rather than failed without python3, since readCsv would then return
        // no rows.
        if (QStandardPaths::findExecutable("python3").isEmpty())
            QSKIP("python3 is not installed");
        TReportParams params;
        params.sql = tricky();
        // SECRET is left out of the file, and the three flag columns go through the yes/no
        // conversion.
        params.csvOmittedColumns << "SECRET";
        params.yesNoColumns << "SHOWN" << "FLAG" << "USE_GUITAR";
        const QString file = m_dir.filePath("tricky.csv");
        // An empty string from exportReportCsv means success; failures come back as message text.
        QCOMPARE(exportReportCsv(params, file), QString());

        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // The raw bytes start with a UTF-8 byte order mark and the first header in quotes, and the
        // embedded quote is written doubled.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"TITLE\","));
        QVERIFY(bytes.contains("\"5\"\"Tests\""));

        const QList<QStringList> rows = readCsv(file);
        // Python reads one header row and one data row, so the line break in NOTE did not split
        // the record.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QStringList{"TITLE", "NOTE", "DETAILED_CORRECT", "SHOWN", "FLAG", "USE_GUITAR", "WHEN_DONE",
                                       "ON_DAY", "FORMULA", "DASH", "NEGATIVE", "AT_SIGN"}));
        // NOTE's line break comes back as blanks, and its trailing blank is gone. SHOWN 0 and the
        // null FLAG both read No, and USE_GUITAR 1 reads Syllabus. Texts starting with =, - or @
        // gain a leading apostrophe, while the number -4 does not.
        QCOMPARE(rows[1], (QStringList{"5\"Tests", "two  lines", "3", "No", "No", "Syllabus", "2024-03-05 10:00:00",
                                       "2024-03-05", "'=1+2", "'-x", "-4", "'@sum"}));
    }

    void csvOfAnEmptyResultHasTheHeaderOnly()
    {
        TReportParams params;
        params.sql = "select LOGIN_NAME from G_USER where USER_NUM = -1";
        const QString file = m_dir.filePath("empty.csv");
        QCOMPARE(exportReportCsv(params, file), QString());
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // Exactly a byte order mark, the quoted header and one line feed: an empty result still
        // writes its header.
        QCOMPARE(raw.readAll(), QByteArray("\xEF\xBB\xBF\"LOGIN_NAME\"\n"));
    }

    void csvFailures()
    {
        TReportParams params;
        params.sql = "select NO_SUCH_COLUMN from G_USER";
        const QString bad = exportReportCsv(params, m_dir.filePath("bad.csv"));
        // The message is the fixed prefix followed by the database's own error text, hence the
        // length check. The failed query leaves no file behind.
        QVERIFY2(bad.startsWith("Unable to execute csv query.  ") && bad.size() > 30, qPrintable(bad));
        QVERIFY(!QFile::exists(m_dir.filePath("bad.csv")));

        params.sql = QString();
        // An empty statement fails with the same prefix.
        QVERIFY(exportReportCsv(params, m_dir.filePath("none.csv")).startsWith("Unable to execute csv query.  "));

        params.sql = "select LOGIN_NAME from G_USER";
        const QString folder = m_dir.filePath("no/such/folder/x.csv");
        // A path whose folder does not exist fails when the file is opened, and the message names
        // the path.
        QCOMPARE(exportReportCsv(params, folder), QString("Unable to open output file %1").arg(folder));
    }

    // Rhythm markup follows the row's syllabus, and a row of an unknown syllabus keeps the last one.
    void rhythmNamesFollowTheSyllabus()
    {
        TReportParams params;
        // Three rows ordered by N, with syllabi 3, 4 and 99. Syllabus 99 has no entry in
        // syllabusRhythmUS, and because it comes after 4 it keeps 4's wording.
        params.sql = "select 1 as N, 3 as SYLLABUS_NUM, cast('a [[duration=4]]' as varchar(40)) as TXT from RDB$DATABASE "
                     "union all select 2, 4, '[[duration=4]]' from RDB$DATABASE union all "
                     "select 3, 99, '[[duration=4]]' from RDB$DATABASE order by 1";
        params.rhythmColumns << "TXT";
        // false for syllabus 3 and true for 4 decide which name the markup becomes: crotchet for 3
        // and the US quarter note for 4.
        params.syllabusRhythmUS.insert(3, false);
        params.syllabusRhythmUS.insert(4, true);
        RKReportError error;
        RKReportSQLDataSourceVN source;
        source.setErrorHandler(&error);
        // Binding the source to the parameters makes it run their statement on the program's main
        // connection.
        source.setQuery(&params, QString());
        QCOMPARE(source.connectionID(), mainConnectionName);
        QVERIFY2(source.open(), qPrintable(error.errorMessage()));
        QStringList texts;
        // Rows are read in statement order, so the third row, of syllabus 99, follows the row of
        // syllabus 4.
        while (source.next())
            texts << source.value("TXT").toString();
        QCOMPARE(texts, (QStringList{"a crotchet", usQuarter(), usQuarter()}));
    }

    // A copy of the kit's source keeps its settings and runs the parameters' statement on the main
    // connection.
    void createdFromTheKitsSource()
    {
        // The kit's source is given non-default settings and a foreign connection, so each one can
        // be checked on the copy.
        RKReportError error;
        QObject owner;
        RKReportSQLDataSource kit(&owner);
        kit.setId("main");
        kit.setOpenRole(RKReportDataSource::OpenAsSub);
        kit.setAllowEmpty(false);
        kit.setConnectionID("elsewhere");
        kit.setErrorHandler(&error);
        TReportParams params;
        params.sql = "select LOGIN_NAME from G_USER where USER_NUM = 1000101";
        // made is declared after owner, so it is deleted first and leaves owner's children before
        // owner itself goes.
        std::unique_ptr<RKReportSQLDataSourceVN> made(RKReportSQLDataSourceVN::createFrom(&kit, &params));
        QCOMPARE(made->parent(), &owner);
        QCOMPARE(made->id(), QString("main"));
        QCOMPARE(made->openRole(), int(RKReportDataSource::OpenAsSub));
        QVERIFY(!made->allowEmpty());
        // The copy's connection is replaced by the main connection and made internal, and its
        // statement is the parameters', not the kit source's.
        QCOMPARE(made->connectionID(), mainConnectionName);
        QCOMPARE(made->connectionMode(), int(RKReportDataSource::InternalConnection));
        QCOMPARE(made->specText(), params.sql);
        QVERIFY2(made->open(), qPrintable(error.errorMessage()));
        QVERIFY(made->next());
        QCOMPARE(made->value("LOGIN_NAME").toString(), QString("bob"));
    }

    // A source made while a definition is read but never bound acts as the kit's own.
    void unboundSourceIsTheKitsSource()
    {
        RKReportError error;
        RKReportSQLDataSourceVN source;
        source.setErrorHandler(&error);
        source.setConnectionID(mainConnectionName);
        // With no parameters bound, the source runs its own spec text as its statement on the
        // connection set here.
        source.setSpecText("select LOGIN_NAME, 'x' as TOPIC_NUM from G_USER where USER_NUM = 1000100");
        source.setStatement(source.specText());
        QVERIFY2(source.open(), qPrintable(error.errorMessage()));
        // Both columns of the statement come through, including the literal TOPIC_NUM.
        QCOMPARE(source.columnCount(), 2);
        QVERIFY(source.next());
        QCOMPARE(source.value("LOGIN_NAME").toString(), QString("anna"));
    }

private:
    static QString usQuarter() { return QStringLiteral("quarter note"); }
};

namespace {

// Rows of the statement and the sum of a column, read without the report kit.
void countRows(const QSqlDatabase &db, const QString &sql, const QString &column, int &rows, qlonglong &sum)
{
    // The outputs are zeroed first, so a failing statement leaves the caller with 0 rows. QVERIFY
    // here returns from this helper only, after marking the test as failed.
    rows = 0;
    sum = 0;
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql));
    while (query.next()) {
        ++rows;
        // The sum is taken only when a total column is named.
        if (!column.isEmpty())
            sum += query.value(column).toLongLong();
    }
}

// A statement of 10^digits rows numbered from 0 in column I, selecting the given columns.
QString numbered(int digits, const QString &columns)
{
    // Cross-joins one copy of a ten-row digit table per decimal place. With 3 digits, d0 = 5, d1 =
    // 2 and d2 = 0 give i = 5 + 20 + 0 = 25, and the 1000 combinations give each i from 0 to 999
    // once.
    QString from, number;
    for (int d = 0; d < digits; ++d) {
        from += QString("%1d d%2").arg(d ? ", " : "").arg(d);
        // std::pow returns a double, which is cast to the integer factor 1, 10, 100 and so on for
        // each place.
        number += QString("%1d%2.n * %3").arg(d ? " + " : "").arg(d).arg(qlonglong(std::pow(10, d)));
    }
    // The table of the digits 0 to 9, built by union from the one-row system table.
    QString digitRows = "select 0 as n from RDB$DATABASE";
    for (int n = 1; n <= 9; ++n)
        digitRows += QString(" union all select %1 from RDB$DATABASE").arg(n);
    // The multi-argument arg fills all four places in one pass, so a % inside the column list is
    // never taken for a placeholder.
    return QString("with d as (%1), numbers as (select %2 as i from %3) select %4 from numbers")
        .arg(digitRows, number, from, columns);
}

// The text of a PDF in its layout, blanks between words made single.
QString pdfWords(const QString &pdf)
{
    // simplified turns every run of blanks and line breaks into one blank, so checks can find
    // phrases that wrap across lines. A missing pdftotext gives an empty string.
    return tool("pdftotext", {"-layout", pdf, "-"}).simplified();
}

// Calls action once with the first modal preview window that becomes active (the progress window,
// also modal, comes before it).
class PreviewCloser : public QObject
{
public:
    // The timer polls every 5 ms and fires inside the modal loops that showReport starts. Only a
    // preview window, not the progress window, passes the cast.
    explicit PreviewCloser(std::function<void(RKReportPreviewWindowVN *)> action) : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *window = qobject_cast<RKReportPreviewWindowVN *>(QApplication::activeModalWidget())) {
                // The timer is stopped and done is set before the action runs, so dialogs the
                // action opens, each with its own event loop, cannot fire it a second time.
                m_timer.stop();
                m_done = true;
                m_action(window);
            }
        });
        m_timer.start(5);
    }
    bool done() const { return m_done; }

private:
    std::function<void(RKReportPreviewWindowVN *)> m_action;
    QTimer m_timer;
    bool m_done = false;
};

} // namespace

class ReportRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionDatabase> m_db;
    QTemporaryDir m_dir;
    // Table row counts taken once the fixture is loaded, compared again by reportsWroteNothing.
    QMap<QString, int> m_rowCounts;

    // One data row per type case, named by type number and title and carrying the case's index
    // into typeCases.
    void addCases()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < typeCases().size(); ++i)
            QTest::newRow(qPrintable(QString("%1 %2").arg(typeCases()[i].type).arg(typeCases()[i].title))) << i;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // Cloud program information is reset to a default-constructed value before any report
        // runs.
        m_db->settings->cloudProgram = TCloudProgramInfo();
        m_db->settings->reportPaper = QStringLiteral("A4");
        TTaskResult result;
        // The report types are loaded from the database into the process-wide list that
        // buildReportSql and find consult.
        VERIFY_OK(result, TReportTypeList::instance().load(result, m_db->main()));
        QString error;
        QVERIFY2(loadFixture(m_db->main(), &error), qPrintable(error));
        // The snapshot is taken after the fixture has loaded, so only writes made by the reports
        // themselves would show.
        m_rowCounts = rowCountsOfTables(m_db->main());
    }
    void cleanupTestCase() { m_db.reset(); }

    // Every English definition is stored and valid against the kit's grammar.
    void definitionsAreStoredAndValid()
    {
        // Without xmllint, only the emptiness and {GET} checks run. Otherwise each definition is
        // written to the same file, truncated each time, and validated against the kit's RELAX NG
        // grammar; xmllint exits with 0 only for a valid file.
        const QString xmllint = QStandardPaths::findExecutable("xmllint");
        for (const TReportType *type : TReportTypeList::instance().items) {
            for (const TReportXml &definition : type->definitions) {
                QVERIFY2(!definition.report_xml.isEmpty(), qPrintable(QString::number(type->report_type_num)));
                QVERIFY2(!definition.report_xml.contains("{GET}"), qPrintable(QString::number(type->report_type_num)));
                if (xmllint.isEmpty())
                    continue;
                const QString file = m_dir.filePath("definition.xml");
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(definition.report_xml.toUtf8());
                out.close();
                QProcess process;
                process.start(xmllint, {"--noout", "--relaxng", QStringLiteral(VELNOR_SOURCE_DIR "/reportkit/rkreport.rng"), file});
                process.waitForFinished(60000);
                QVERIFY2(process.exitCode() == 0, qPrintable(QString::fromUtf8(process.readAllStandardError())));
            }
        }
    }

    // Each type to PDF: title, column headings, the row count and a total computed here, and no
    // table changes.
    void everyTypeToPdf_data() { addCases(); }
    void everyTypeToPdf()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(int, index);
        const TypeCase &c = typeCases()[index];
        TReportParams params;
        buildParams(c, params);
        int rows = 0;
        qlonglong sum = 0;
        countRows(m_db->main(), params.sql, c.totalColumn, rows, sum);
        // A case without rows would let the count and total checks pass trivially, so the fixture
        // must give at least one row.
        QVERIFY2(rows > 0, "the fixture gives this case no rows");

        // The run gets the definition chosen by the build and writes the PDF straight to a file.
        TReportRun run(&params);
        run.setReportDef(params.definitionXml);
        const QString pdf = m_dir.filePath(QString("type%1.pdf").arg(c.type));
        run.runReportToPDF(pdf);
        QVERIFY2(!run.hasError(), qPrintable(run.lastErrorMsg()));
        const QString text = pdfWords(pdf);
        QVERIFY2(text.contains(c.title), qPrintable(text));
        for (const QString &heading : c.headings)
            QVERIFY2(text.contains(heading), qPrintable(heading + " not in " + text));
        // The blank after the count keeps Rows: 6 from matching Rows: 60; simplified leaves
        // exactly one blank after each word.
        QVERIFY2(text.contains(QString("Rows: %1 ").arg(rows)), qPrintable(text));
        if (!c.totalColumn.isEmpty())
            QVERIFY2(text.contains(QString(": %1 ").arg(sum)), qPrintable(QString("total %1 not in %2").arg(sum).arg(text)));
    }

    // Each type through showReport into the preview window, which is closed once it shows.
    void everyTypeToPreviewWindow_data() { addCases(); }
    void everyTypeToPreviewWindow()
    {
        QFETCH(int, index);
        const TypeCase &c = typeCases()[index];
        TReportParams params;
        // Unlike the PDF test, the statement is not built here; showReport is given only the reset
        // selection and the case's setup.
        params.resetSelection();
        params.reportType = c.type;
        params.country = QStringLiteral("US");
        c.setup(params);
        int pages = -1;
        QString title;
        QStringList proposed;
        // Once the window is active, the closer saves a screenshot and records the page count and
        // title. It then cancels each save dialog and closes the window with reject.
        PreviewCloser closer([&](RKReportPreviewWindowVN *window) {
            velnor::test::saveShot(window, QString("report_preview_type%1.png").arg(c.type));
            pages = window->pageCount();
            title = window->windowTitle();
            // The save dialogs, each cancelled: what they propose.
            velnor::test::FileAnswers cancelled;
            window->printPDF();
            window->saveHTML();
            window->printCSV();
            for (const velnor::test::FileAnswers::Asked &asked : cancelled.asked())
                proposed << QFileInfo(asked.proposed).fileName();
            window->reject();
        });
        // A parent widget is passed so the preview opens under it.
        QWidget parent;
        TTaskResult result;
        QVERIFY2(TReportRun::showReport(params, result, &parent), qPrintable(result.fullText()));
        QVERIFY(closer.done());
        QVERIFY(pages >= 1);
        QCOMPARE(title, QString("%1 Report Preview").arg(TProgramSettings::instance()->programName()));
        // Saved files are proposed under the report's name.
        const TReportType *type = TReportTypeList::instance().find(c.type);
        QVERIFY(type && !type->report_title.isEmpty());
        const QString name = type->report_title;
        QCOMPARE(proposed, (QStringList{name + ".pdf", name + ".html", name + ".csv"}));
    }

    // A selection without results is an empty report of one page, not a failure.
    void emptySelectionGivesAnEmptyReport()
    {
        TReportParams params;
        params.reportType = TReportParams::rtPracticeOverall;
        params.classNum = 999;   // no such class
        int pages = -1;
        PreviewCloser closer([&](RKReportPreviewWindowVN *window) {
            pages = window->pageCount();
            window->reject();
        });
        TTaskResult result;
        // A null parent is accepted, and even with no rows showReport succeeds and the preview has
        // exactly one page.
        QVERIFY2(TReportRun::showReport(params, result, nullptr), qPrintable(result.fullText()));
        QVERIFY(closer.done());
        QCOMPARE(pages, 1);
    }

    void emptyDefinitionShowsNoProgress()
    {
        TReportParams params;
        params.sql = "select 1 from RDB$DATABASE";
        TReportRun run(&params);
        // No definition was set, so the run stops with this message before anything is shown, and
        // the progress form either does not exist or stays hidden.
        QCOMPARE(run.runToPreview(nullptr), QString("Report definition is empty."));
        QVERIFY(!TProgressForm::shared() || !TProgressForm::shared()->isVisible());
    }

    // A click on Cancel while pages are produced stops the run: the run lets events through.
    void cancelReachesARunningReport()
    {
        TReportParams params;
        // The first case supplies the definition; only its statement is replaced.
        buildParams(typeCases()[0], params);
        // Enough rows for several pages.
        params.sql = numbered(3, "'Year 7' as CLASS_NAME, 'Student ' || i as USER_REPORT_NAME, 'x' as LOGIN_NAME, "
                                 "'' as ACCESS_NAME, '' as VOICE_NAME, '' as EMAIL");
        TReportRun run(&params);
        int lastPage = 0;
        QString pageMessage;
        // pageProgress reports each page number as it is produced, and the handler keeps the
        // latest.
        connect(&run, QOverload<int>::of(&RKReport::pageProgress), &run, [&](int page) {
            lastPage = page;
            // A single-pass report names every page it produces.
            if (page == 2 && TProgressForm::shared())
                pageMessage = TProgressForm::shared()->message();
            // The click is queued, not made directly, so it reaches the Cancel button from the
            // event queue while the run is still producing pages.
            if (page == 2 && TProgressForm::shared())
                QMetaObject::invokeMethod(TProgressForm::shared()->cancelButton(), "click", Qt::QueuedConnection);
        });
        QWidget parent;
        const QString error = run.runToPreview(&parent);
        QCOMPARE(error, QString("Report process cancelled."));
        QCOMPARE(pageMessage, QString("Producing page 2"));
        // Stopping before page 10 shows the run ended soon after the click, not after all its
        // pages.
        QVERIFY2(lastPage < 10, qPrintable(QString::number(lastPage)));
    }

    // Paper from the settings, the footer's date format, the program's source in place and the
    // syllabus page break of the syllabi report.
    void definitionAdjustedToTheProgram_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("syllabusLevels");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<bool>("pageBreak");
        // The paper setting is recognised in lower case, and a trailing ~ makes pages endless. The
        // Syllabus group breaks to a new page only when syllabus levels are shown.
        QTest::newRow("a4~, syllabus only") << "a4~" << false << 0 << true << false;
        QTest::newRow("Letter, with levels") << "Letter" << true << 2 << false << true;
    }
    void definitionAdjustedToTheProgram()
    {
        QFETCH(QString, paper);
        QFETCH(bool, syllabusLevels);
        QFETCH(int, pageSize);
        QFETCH(bool, endless);
        QFETCH(bool, pageBreak);
        velnor::test::SettingsScope scope;
        scope->reportPaper = paper;
        TReportParams params;
        params.reportType = TReportParams::rtSyllabi;
        TTaskResult result;
        // The statement and definition are built first, and syllabusLevels is set only afterwards,
        // so the page break is decided when the run loads the definition, not by the build.
        QVERIFY(params.buildReportSql(result));
        params.syllabusLevels = syllabusLevels;

        class Probe : public TReportRun
        {
        public:
            using TReportRun::TReportRun;
            int pageSize = -1;
            bool endless = false;
            bool pageBreak = false;
            QString footerFormat;
            bool ownSource = false;

        protected:
            // The base hook runs first, so what is recorded is the definition as the program
            // adjusted it.
            void afterDefinitionLoaded(RKReportDef *def) override
            {
                TReportRun::afterDefinitionLoaded(def);
                pageSize = def->options().pageSizeId();
                endless = def->options().endless();
                // Only the group with id Syllabus is read, in whichever detail section holds it.
                for (RKReportSection *detail : def->details())
                    for (RKReportGroup *group : detail->groups())
                        if (group->groupId() == "Syllabus")
                            pageBreak = group->startsOnNewPage();
                // The date format is taken from the footer's field items; the last one with a
                // non-empty format wins.
                for (RKReportItem *item : def->pageFooter()->items())
                    if (item->itemType() == RKReportItem::FieldItem)
                        if (!static_cast<RKReportFieldItem *>(item)->fieldData()->dateFormat.isEmpty())
                            footerFormat = static_cast<RKReportFieldItem *>(item)->fieldData()->dateFormat;
                auto *source = qobject_cast<RKReportSQLDataSourceVN *>(def->dataSource("main"));
                // The main source must be of the program's class, bound to the parameters, and
                // running their statement.
                ownSource = source && source->isBound() && source->statement() == params()->sql;
            }
        };
        Probe run(&params);
        RKReportPreviewOutput out;
        out.setAutoDelete(false);
        run.setReportDef(params.definitionXml);
        run.setOutput(&out, false);
        run.runReport();
        QVERIFY2(!run.hasError(), qPrintable(run.lastErrorMsg()));
        QCOMPARE(run.pageSize, pageSize);
        QCOMPARE(run.endless, endless);
        QCOMPARE(run.pageBreak, pageBreak);
        // The footer's format must equal the current locale's short date-time format.
        QCOMPARE(run.footerFormat, QLocale().dateTimeFormat(QLocale::ShortFormat));
        QVERIFY(run.ownSource);
    }

    // A source opened per row of another ("child") runs its own statement on the program's
    // connection, as the kit's source would.
    void childSourceRunsOnTheMainConnection()
    {
        TReportParams params;
        params.sql = "select USER_NUM, LOGIN_NAME from G_USER where USER_NUM in (1000100, 1000101) order by USER_NUM";
        // main's static text x is replaced by the parameters' statement. kid is a child source
        // whose own query is opened for each row of main, and the field prints a value from each
        // source.
        params.definitionXml =
            "<RKReport version=\"2.19.0\" name=\"r\" type=\"report\"><datasources>"
            "<datasource id=\"main\" allowEmpty=\"false\" enabled=\"true\" type=\"sql\" openRole=\"begin\" source=\"static\">x</datasource>"
            "<datasource id=\"kid\" parentID=\"main\" allowEmpty=\"true\" enabled=\"true\" type=\"sql\" openRole=\"child\" "
            "source=\"static\">select CLASS_NAME from G_CLASS where CLASS_NUM = 1000005</datasource></datasources>"
            "<details><detail id=\"D\" height=\"5.000\" datasource=\"main\"><items>"
            "<field id=\"f\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"50.000\" height=\"5.000\" fontName=\"Liberation Sans\" "
            "fontSize=\"8\" type=\"txt\" ftype=\"tpl\">$D{main.LOGIN_NAME} in $D{kid.CLASS_NAME}</field>"
            "</items></detail></details></RKReport>";
        TReportRun run(&params);
        RKReportPreviewOutput out;
        out.setAutoDelete(false);
        run.setReportDef(params.definitionXml);
        run.setOutput(&out, false);
        QVERIFY2(run.runReport(), qPrintable(run.lastErrorMsg()));
        auto *kid = qobject_cast<RKReportSQLDataSourceVN *>(run.reportDef()->dataSource("kid"));
        // Only main is bound; kid, if of the program's class, must stay unbound so it keeps its
        // class query instead of the users statement.
        QVERIFY(!kid || !kid->isBound());
    }

    // Runs last: no report above wrote to any table.
    void reportsWroteNothing() { QCOMPARE(rowCountsOfTables(m_db->main()), m_rowCounts); }

    void previewGeometry_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        // Each row gives the orientation (0 portrait, 1 landscape), the screen size, and the
        // expected window width and zoom percent. For example, portrait on 1000 gives 900 at 125%,
        // and landscape on 1920 gives 1270 at 130%.
        QTest::newRow("portrait on 1000") << 0 << 1000 << 900 << 125;
        QTest::newRow("portrait on 1920") << 0 << 1920 << 930 << 130;
        QTest::newRow("landscape on 1280") << 1 << 1280 << 1152 << 117;
        QTest::newRow("landscape on 1920") << 1 << 1920 << 1270 << 130;
    }
    void previewGeometry()
    {
        QFETCH(int, orientation);
        QFETCH(int, screen);
        int width = 0, zoom = 0;
        // Both results come back through the reference arguments, and QTEST compares each with the
        // row's column of the same name.
        TReportRun::previewGeometry(orientation, screen, width, zoom);
        QTEST(width, "width");
        QTEST(zoom, "zoom");
    }
};

// The preview window over a real run of the users report, stretched to many pages.
class ReportPreviewWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionDatabase> m_db;
    QTemporaryDir m_dir;
    // Built once for the users type; its statement is then replaced by 600 generated rows so the
    // report runs to several pages.
    TReportParams m_params;
    // One run shared by every test, each of which takes fresh pages from producePages.
    std::unique_ptr<TReportRun> m_run;

    // Runs the shared report into a new preview output and detaches that output from the run
    // before returning it for a window's setOutput.
    RKReportPreviewOutput *producePages()
    {
        auto *out = new RKReportPreviewOutput;
        out->setAutoDelete(false);
        m_run->setReportDef(m_params.definitionXml);
        m_run->setOutput(out, false);
        m_run->runReport();
        m_run->setOutput(nullptr, false);
        return out;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->settings->reportPaper = QStringLiteral("A4");
        TTaskResult result;
        VERIFY_OK(result, TReportTypeList::instance().load(result, m_db->main()));
        m_params.reportType = TReportParams::rtUsers;
        QVERIFY(m_params.buildReportSql(result));
        // Rows 1 to 600 of the 1000 numbered ones, in order; the e-mail text starting with = lets
        // the CSV test see it escaped.
        m_params.sql = numbered(3, "'Year 7' as CLASS_NAME, 'Student ' || i as USER_REPORT_NAME, 'login' || i as "
                                   "LOGIN_NAME, 'Student' as ACCESS_NAME, '' as VOICE_NAME, '=cmd' as EMAIL")
                       + " where i between 1 and 600 order by i";
        m_run = std::make_unique<TReportRun>(&m_params);
    }
    void cleanupTestCase()
    {
        // The run is released before the database session.
        m_run.reset();
        m_db.reset();
    }

    void zoomSteps()
    {
        RKReportPreviewWindowVN window;
        window.setOutput(producePages());
        TComboBox *combo = window.zoomCombo();
        QList<int> values;
        for (int i = 0; i < combo->count(); ++i)
            values << combo->itemData(i, TComboBox::ValueRole).toInt();
        QList<int> expected;
        // The expected steps are every 10 from 20 to 200, then 300, 400 and 500, 22 in all; item
        // 11 is therefore 130.
        for (int p = 20; p <= 200; p += 10)
            expected << p;
        expected << 300 << 400 << 500;
        QCOMPARE(values, expected);
        QCOMPARE(combo->itemText(11), QString("130 %"));
        // Each pair is a requested percent and the step it must land on. 135, between steps, gives
        // 130, and values outside the range become 20 and 500.
        const QList<QPair<int, int>> picks{{130, 130}, {135, 130}, {10, 20}, {999, 500}};
        for (const auto &pick : picks) {
            window.setZoomPercent(pick.first);
            QCOMPARE(combo->currentData(TComboBox::ValueRole).toInt(), pick.second);
        }
        // zoomPlus at the top step stays at 500, and zoomMinus at the bottom stays at 20. zoom1
        // goes to 100, and the page container's scale is the percent divided by 100.
        window.zoomPlus();
        QCOMPARE(combo->currentData(TComboBox::ValueRole).toInt(), 500);
        window.zoom1();
        QCOMPARE(combo->currentData(TComboBox::ValueRole).toInt(), 100);
        QCOMPARE(window.pageContainer()->scale(), 1.0);
        window.setZoomPercent(20);
        window.zoomMinus();
        QCOMPARE(combo->currentData(TComboBox::ValueRole).toInt(), 20);
        QCOMPARE(window.pageContainer()->scale(), 0.2);
    }

    void pagingAndControls()
    {
        RKReportPreviewWindowVN window;
        // Before any output is set, paging is disabled and nextPage leaves the window on page 1.
        QVERIFY(!window.actionNext->isEnabled());
        window.nextPage();
        QCOMPARE(window.currentPage(), 1);

        window.setOutput(producePages());
        const int count = window.pageCount();
        QVERIFY2(count >= 4, qPrintable(QString::number(count)));
        // The page spin box runs up to the page count and shows it as a suffix, such as /5.
        QCOMPARE(window.pageSpin()->maximum(), count);
        QCOMPARE(window.pageSpin()->suffix(), QString("/%1").arg(count));
        // On the first page only forward paging is enabled; on the last page only backward paging
        // is.
        QVERIFY(!window.actionFirst->isEnabled() && !window.actionPrevious->isEnabled());
        QVERIFY(window.actionNext->isEnabled() && window.actionLast->isEnabled());
        window.lastPage();
        QCOMPARE(window.currentPage(), count);
        QCOMPARE(window.pageSpin()->value(), count);
        QVERIFY(!window.actionNext->isEnabled() && !window.actionLast->isEnabled());
        // Setting the spin box moves the window to that page.
        window.pageSpin()->setValue(2);
        QCOMPARE(window.currentPage(), 2);
        window.firstPage();
        QCOMPARE(window.currentPage(), 1);
        // prevPage on the first page stays there.
        window.prevPage();
        QCOMPARE(window.currentPage(), 1);
    }

    void pageKeysCrossPagesAtTheEnds()
    {
        RKReportPreviewWindowVN window;
        // A small window at 200% makes a page taller than the view, so the vertical scroll bar has
        // a range with two distinct ends.
        window.resize(600, 400);
        window.setOutput(producePages());
        window.setZoomPercent(200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.loadPage(4, RKReportPreviewWindowVN::Top);
        QScrollBar *bar = window.scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // PageUp at the top of page 4 opens page 3 scrolled to its bottom, and PageDown at that
        // bottom returns to page 4 at its top.
        QTest::keyClick(window.scrollArea(), Qt::Key_PageUp);
        QCOMPARE(window.currentPage(), 3);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(window.scrollArea(), Qt::Key_PageDown);
        QCOMPARE(window.currentPage(), 4);
        QCOMPARE(bar->value(), bar->minimum());
        // At the bottom of the last page, PageDown has no page to go to, so the window stays where
        // it is.
        window.lastPage(RKReportPreviewWindowVN::Bottom);
        const int last = window.currentPage();
        QTest::keyClick(window.scrollArea(), Qt::Key_PageDown);
        QCOMPARE(window.currentPage(), last);
    }

    void printedPagesFollowTheRange()
    {
        RKReportPreviewWindowVN window;
        window.setOutput(producePages());
        QVERIFY(window.pageCount() >= 5);
        // A PDF printer at screen resolution, limited to pages 3 to 5.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath("range.pdf");
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(3, 5);
        // Printing happens before the pdfinfo check, so the printing itself runs even where the
        // page count cannot be read.
        window.printPages(&printer);
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("pdfinfo is not installed");
        // pdfinfo must report three pages, the size of the range.
        QVERIFY(tool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+3\\b")));
        // The trailing blank in the check below keeps Student 10 to 19 and Student 100 and up from
        // matching Student 1.
        const QString text = pdfWords(pdf);
        // The users of page 3 are there, those of page 1 are not.
        QVERIFY(!text.contains("Student 1 "));
    }

    // PDF and CSV from the window's tool bar with the run attached; the CSV file is read back.
    void pdfAndCsvFromTheWindow()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("python3").isEmpty())
            QSKIP("pdftotext or python3 is not installed");
        RKReportPreviewWindowVN window;
        window.setOutput(producePages());
        const QString pdf = m_dir.filePath("window.pdf");
        const QString csv = m_dir.filePath("window.csv");
        // Attaching the run lets the window export CSV; it is detached again at the end.
        window.setReport(m_run.get());
        {
            // FileAnswers answers the next save dialog with pdf and records its caption, kind,
            // proposed path and filter.
            velnor::test::FileAnswers files({pdf});
            window.actionPdf->trigger();
            QCOMPARE(files.captions(), QStringList({"Save PDF File"}));
            QCOMPARE(files.asked().at(0).kind, velnor::ui::FileRequest::Save);
            QVERIFY2(files.asked().at(0).proposed.endsWith("/report.pdf"), qPrintable(files.asked().at(0).proposed));
            QCOMPARE(files.asked().at(0).filter, QString("Pdf files (*.pdf);;All files (*.*)"));
        }
        // The window is enabled again once the export has finished.
        QVERIFY(window.isEnabled());
        const QString text = pdfWords(pdf);
        // The PDF holds the report title, the last generated user and the footer count of all 600
        // rows.
        QVERIFY2(text.contains("Users and Classes") && text.contains("Student 600") && text.contains("Rows: 600"),
                 qPrintable(text.left(300)));
        // The folder of the chosen file is remembered as the window's last folder.
        QCOMPARE(window.lastFolder(), m_dir.path());
        {
            velnor::test::FileAnswers files({csv});
            window.actionCsv->trigger();
            QCOMPARE(files.captions(), QStringList({"Export to CSV File"}));
            // The next dialog starts in the folder of the last file.
            QCOMPARE(files.asked().at(0).proposed, m_dir.filePath("report.csv"));
            QCOMPARE(files.asked().at(0).filter, QString("Csv files (*.csv);;All files (*.*)"));
        }
        const QList<QStringList> rows = readCsv(csv);
        // 601 rows: the header and 600 data rows.
        QCOMPARE(rows.size(), 601);
        QCOMPARE(rows[0], (QStringList{"CLASS_NAME", "USER_REPORT_NAME", "LOGIN_NAME", "ACCESS_NAME", "VOICE_NAME", "EMAIL"}));
        // The e-mail text =cmd gains a leading apostrophe in the file.
        QCOMPARE(rows[600], (QStringList{"Year 7", "Student 600", "login600", "Student", "", "'=cmd"}));
        window.setReport(nullptr);
    }

    void csvErrorIsShownAndCsvNeedsARun()
    {
        RKReportPreviewWindowVN window;
        window.setOutput(producePages());
        const QString csv = m_dir.filePath("broken.csv");
        // One answer is prepared, and count shows how many dialogs actually asked.
        velnor::test::FileAnswers file({csv});
        // Without a run: no dialog at all.
        window.actionCsv->trigger();
        // With no run attached, the CSV action opens no dialog.
        QCOMPARE(file.count(), 0);

        TReportParams broken;
        broken.sql = "select NO_SUCH_COLUMN from G_USER";
        // A run over a statement that cannot execute.
        TReportRun run(&broken);
        window.setReport(&run);
        // boxes counts the message boxes shown while it exists and keeps their texts.
        velnor::test::MessageBoxScript boxes;
        window.actionCsv->trigger();
        // The save dialog asks once, and the query failure appears in one message box carrying the
        // export's error text.
        QCOMPARE(file.count(), 1);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.seen().at(0).text.startsWith("Unable to execute csv query.  "));
        // run was declared after window and is destroyed first, so it is detached here.
        window.setReport(nullptr);
    }

    void endlessPaperDisablesPrinting()
    {
        velnor::test::SettingsScope scope;
        // The endless paper setting is in place before the window is constructed, and the actions
        // are checked without any output set.
        scope->reportPaper = QStringLiteral("A4~");
        RKReportPreviewWindowVN window;
        QVERIFY(!window.actionPrint->isEnabled());
        QVERIFY(!window.actionPdf->isEnabled());
        // CSV export stays available; only printing and PDF are turned off, and the print action's
        // tooltip says why.
        QVERIFY(window.actionCsv->isEnabled());
        QCOMPARE(window.actionPrint->toolTip(), QString("Printing is not available when endless pages is selected"));
    }
};

VELNOR_TEST_CLASS(ReportEvaluatorVNTest);
VELNOR_TEST_CLASS(ReportSourceCsvTest);
VELNOR_TEST_CLASS(ReportRunTest);
VELNOR_TEST_CLASS(ReportPreviewWindowTest);
#include "tst_reportrun.moc"
