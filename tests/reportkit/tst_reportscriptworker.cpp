// Report scripts run in a worker process of their own: a script that loops natively inside a built-in,
// takes memory or ends its engine is stopped within its limit and the evaluator answers the next
// script; the worker can do nothing but evaluate; the engine's built-ins give the engine's own results;
// and a template's expansion is bounded in time and size like a script.
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportscriptworker.h"
#include "reportkit/reporttextdatasource.h"
#include "support/processusage.h"
#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QTest>

#include <memory>

namespace {

// The running script workers this process started.
QList<qint64> workers()
{
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().simplified().split(' ')) {
            if (pid.isEmpty())
                continue;
            const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid))).symLinkTarget();
            if (exe.endsWith(QLatin1String("/theorant-reportscript")))
                found << pid.toLongLong();
        }
    }
    return found;
}

QString procText(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The fuzzed template of a report run: scan blocks over the text source, stray bytes, references.
// Its first byte is not part of it.
const char kFuzzedTemplate[] =
    "ACRTQ0FOe2RzfSRTQ0NBTntkc30kU0NBTntkc30kU0NBTntkc30kU0NBTntkc30kU0NBTntkc30AJFNDQU57ZHN9JAIAAAB7ZHN9JFNDQU57"
    "ZCRWe3N9JFNDQU57ZHNtfSRTQ0EkUHtuYW1lfUFOe2RzfSRTQ0FOe2RzfSRTQ0FOe2RzfSRTQ0FOe2RzO32iBER7ZHMuQwD//6JkJFZ7c30k"
    "U0NBTntkc30kU0NBJER7ZHMuYwD//yVkcyRTe30kUHt1cmx9fSRTQ0FOe2RzfSRTQ0FOe2RzfSRTQ0FOe2RzfSRTQ0FBJER7ZHMuYwD/DQ0N"
    "DQ0NDf//AUdI9Z0sDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NOw0N"
    "DQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NDQ0NfaVjImGlYw0NDQ0NDQ19ZHN9JFNDQU57"
    "ZCRWe3N9JFNDQU57ZHN9JFNDQSRQe25hbWV9QU57ZHN9JFNDQU57ZHN9JEVORFNDQU57fSRFTkRTQ0FOe30kRU5EU0NBTnt9JEU8JSBOJERT";

} // namespace

class ReportScriptWorkerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReportDef> def;
    std::unique_ptr<RKReportDirector> director;

    RKReportEvaluator *evaluator() { return director->evaluator(); }

    // The evaluator still answers after whatever ran before.
    void verifyEngineServes()
    {
        QString text = "<% 20 + 22 %>";
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, QString("42"));
    }

private slots:
    void init()
    {
        def = std::make_unique<RKReportDef>();
        director = std::make_unique<RKReportDirector>();
        director->setReportDef(def.get());
    }
    void cleanup()
    {
        director.reset();
        def.reset();
    }

    // Built-ins that loop natively over a length the script chose, directly or through an array-like
    // object, and scripts that end the engine by native recursion: each is stopped within its limit
    // and a second, and the next script runs.
    void hostileScriptIsStopped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("onlyTime");
        const QString huge = "var a = []; a.length = 4294967295; ";
        QTest::newRow("includes") << huge + "a.includes('x')" << true;
        QTest::newRow("indexOf") << huge + "a.indexOf('x')" << true;
        QTest::newRow("lastIndexOf") << huge + "a.lastIndexOf('x')" << true;
        QTest::newRow("fill") << huge + "a.fill(0).length" << false;
        QTest::newRow("copyWithin") << huge + "a[4294967294] = 1; a.copyWithin(0, 1).length" << false;
        QTest::newRow("join") << huge + "a.join('').length" << false;
        QTest::newRow("includes of an array-like")
            << "Array.prototype.includes.call({length: 4294967295}, 'x')" << true;
        QTest::newRow("includes of the longest array-like")
            << "Array.prototype.includes.call({length: Number.MAX_SAFE_INTEGER}, 'x')" << true;
        QTest::newRow("lastIndexOf of an array-like")
            << "Array.prototype.lastIndexOf.call({length: 4294967295}, 'x')" << true;
        QTest::newRow("fill of an array-like")
            << "Array.prototype.fill.call({length: Number.MAX_SAFE_INTEGER}, 0).length" << false;
        QTest::newRow("copyWithin of an array-like")
            << "Array.prototype.copyWithin.call({length: Number.MAX_SAFE_INTEGER}, 0, 1).length" << false;
        QTest::newRow("join of an array-like")
            << "Array.prototype.join.call({length: Number.MAX_SAFE_INTEGER}, '').length" << false;
        QTest::newRow("endless loop") << "for (;;) {}" << true;
        QTest::newRow("stringify of a deep object")
            << "var o = {}; for (var i = 0; i < 1000000; i++) o = {a: o}; JSON.stringify(o).length" << false;
        QTest::newRow("text of a deep array")
            << "var d = []; for (var i = 0; i < 1000000; i++) d = [d]; String(d).length" << false;
        QTest::newRow("chain of proxies")
            << "var p = {}; for (var i = 0; i < 1000000; i++) p = new Proxy(p, {}); p.x" << false;
        QTest::newRow("repeated text") << "'x'.repeat(2e9).length" << false;
    }
    void hostileScriptIsStopped()
    {
        QFETCH(QString, code);
        QFETCH(bool, onlyTime);
        RKReportEvaluator *e = evaluator();
        e->setScriptTimeLimit(1000);
        verifyEngineServes();
        QElapsedTimer clock;
        clock.start();
        QVariant value;
        const bool ok = e->evaluateScript(code, value);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        const QStringList stops{RKReportEvaluator::scriptStoppedMessage(), RKReportScriptWorker::memoryStoppedMessage(256),
                                RKReportScriptWorker::engineEndedMessage()};
        if (onlyTime) {
            QVERIFY(!ok);
            QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        } else {
            // Whichever limit it meets first; an engine that refuses the step itself may say so too.
            QVERIFY2(!ok, qPrintable(value.toString()));
            QVERIFY2(stops.contains(value.toString()) || value.toString().contains(QLatin1String("Error")),
                     qPrintable(value.toString()));
        }
        verifyEngineServes();
        QCOMPARE(workers().size(), 1);
    }

    // Growing memory in a loop is stopped at the memory limit, long before the time limit.
    void memoryIsLimited()
    {
        RKReportEvaluator *e = evaluator();
        e->setScriptTimeLimit(60000);
        e->setScriptMemoryLimit(64);
        QElapsedTimer clock;
        clock.start();
        QVariant value;
        QVERIFY(!e->evaluateScript("var kept = []; for (;;) kept.push({n: kept.length, t: 'row ' + kept.length})",
                                   value));
        QVERIFY2(value.toString() == RKReportScriptWorker::memoryStoppedMessage(64)
                     || value.toString() == RKReportScriptWorker::engineEndedMessage(),
                 qPrintable(value.toString()));
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        e->setScriptMemoryLimit(256);
        verifyEngineServes();
    }

    // The worker can only evaluate: a system call filter that leaves it no files, sockets or
    // programs, no core file, an address space sized by the memory limit, nothing of this process's
    // open files; it ends with its evaluator.
    void workerIsConfined()
    {
        verifyEngineServes();
        const QList<qint64> running = workers();
        QCOMPARE(running.size(), 1);
        const qint64 pid = running.first();
        const QString status = procText(pid, "status");
        QVERIFY2(status.contains(QRegularExpression("\\nSeccomp:\\s+2\\n")), qPrintable(status));
        QVERIFY2(status.contains(QRegularExpression("\\nNoNewPrivs:\\s+1\\n")), qPrintable(status));
        const QString limits = procText(pid, "limits");
        QVERIFY2(limits.contains(QRegularExpression("Max core file size\\s+0\\s+0")), qPrintable(limits));
        const QRegularExpressionMatch space =
            QRegularExpression("Max address space\\s+(\\d+)\\s+(\\d+)").match(limits);
        QVERIFY2(space.hasMatch(), qPrintable(limits));
        QVERIFY(space.captured(1).toLongLong() < 2048ll * 1024 * 1024);
        // Past the standard streams (the socket, the null device, this process's error output) only the
        // memory counters it reads and the engine's own wake-up counter.
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::System | QDir::Files)) {
            const QString target = QFile::symLinkTarget(fd.filePath());
            if (fd.fileName().toInt() == 0)
                QVERIFY2(target.contains("socket:"), qPrintable(target));
            else if (fd.fileName().toInt() == 1)
                QCOMPARE(target, QString("/dev/null"));
            else if (fd.fileName().toInt() > 2)
                QVERIFY2(target == QString("/proc/%1/statm").arg(pid) || target.contains("anon_inode:"), qPrintable(target));
        }
        director.reset();
        QVERIFY(workers().isEmpty());
    }

    // A worker killed for a script past its time is replaced: its startup scripts run again, the
    // globals other scripts made are gone. Globals persist otherwise.
    void replacedWorkerRunsItsStartupScripts()
    {
        RKReportEvaluator *e = evaluator();
        e->addStartupScript("var base = 40;");
        QVariant value;
        QVERIFY(e->evaluateScript("var made = 2; base + made", value));
        QCOMPARE(value.toInt(), 42);
        QVERIFY(e->evaluateScript("base + made", value));
        QCOMPARE(value.toInt(), 42);
        const qint64 first = workers().value(0);
        e->setScriptTimeLimit(300);
        QVERIFY(!e->evaluateScript("Array.prototype.includes.call({length: 4294967295}, 'x')", value));
        QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        QVERIFY(e->evaluateScript("typeof made + ' ' + base", value));
        QCOMPARE(value.toString(), QString("undefined 40"));
        QCOMPARE(workers().size(), 1);
        QVERIFY(workers().first() != first);
    }

    // Ordinary scripts give what the engine itself gives: direct eval sees the caller's scope, sorts
    // with any comparator and text of any nesting are the engine's.
    void engineGivesItsOwnResults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("direct eval") << "function f() { var local = 41; return eval('local + 1'); } f()";
        QTest::newRow("direct eval declaring") << "(function () { eval('var inner = 3'); return typeof inner; })() + typeof inner";
        QTest::newRow("indirect eval") << "var g = 5; (0, eval)('g * 2')";
        QTest::newRow("short sort with a boolean comparator")
            << "[5, 1, 4, 2, 3].sort(function (a, b) { return a > b; }).join()";
        QTest::newRow("long sort with a boolean comparator")
            << "var a = []; for (var i = 0; i < 30000; i++) a.push((i * 7919) % 30011); "
               "a.sort(function (x, y) { return x > y; }); a.slice(0, 5).join() + '|' + a.slice(-5).join()";
        QTest::newRow("long sort in text order")
            << "var a = []; for (var i = 0; i < 50000; i++) a.push((i * 7919) % 50021); a[60000] = undefined; "
               "a.sort(); a.slice(0, 5).join() + '|' + a.length + '|' + (50002 in a)";
        QTest::newRow("stringify values")
            << "JSON.stringify([undefined, function () {}, NaN, -0, 1e21, new Date(0), new String('s'), new Number(3), "
               "new Boolean(false), true, null, {u: undefined, t: 1}])";
        QTest::newRow("stringify with a replacer and a gap")
            << "JSON.stringify({a: 1, b: [2, {c: 3}]}, function (k, v) { return typeof v === 'number' ? v * 2 : v; }, 1)";
        QTest::newRow("stringify with a property list")
            << "JSON.stringify({b: 1, a: {b: 2, c: 3}, c: [{a: 1, d: 2}]}, ['c', 'a', 'a', 1], '--')";
        QTest::newRow("stringify 1500 levels")
            << "var o = 1; for (var i = 0; i < 1500; i++) o = [o]; JSON.stringify(o).length";
        QTest::newRow("text of 1500 levels") << "var o = [1]; for (var i = 0; i < 1500; i++) o = [o]; String(o)";
        QTest::newRow("made code")
            << "[eval('var madeGlobal = 5; madeGlobal * 2'), madeGlobal, Function('a', 'b', 'return a + b')(1, 2), "
               "new Function('return 1')(), (function () {}).constructor === Function].join()";
        QTest::newRow("patterns")
            << "var r = new RegExp('a(b+)c', 'g'); [r instanceof RegExp, 'xabbc'.replace(r, '$1'), RegExp(r) === r, "
               "/a/.constructor === RegExp, new RegExp(/x/i).flags, 'abc'.match('b').index].join()";
        QTest::newRow("thrown value") << "try { throw 7 } catch (e) { e * 6 }";
    }
    void engineGivesItsOwnResults()
    {
        QFETCH(QString, code);
        QJSEngine engine;
        const QJSValue expected = engine.evaluate(code);
        QVERIFY2(!expected.isError(), qPrintable(expected.toString()));
        // Time enough for the long sorts on a busy machine.
        evaluator()->setScriptTimeLimit(120000);
        QVariant value;
        QVERIFY2(evaluator()->evaluateScript(code, value), qPrintable(value.toString()));
        QCOMPARE(value.toString(), expected.toString());
    }

    // Results come back as the engine makes them: numbers, text, truth values, dates, lists and maps,
    // and errors as their text.
    void resultsKeepTheirKind()
    {
        RKReportEvaluator *e = evaluator();
        QVariant value;
        QVERIFY(e->evaluateScript("6 * 7", value));
        QCOMPARE(value, QVariant(42));
        QVERIFY(e->evaluateScript("1.5", value));
        QCOMPARE(value, QVariant(1.5));
        QVERIFY(e->evaluateScript("'a\\u00e9\\ud83c\\udfb5'", value));
        QCOMPARE(value.toString(), QString::fromUtf8("aé🎵"));
        QVERIFY(e->evaluateScript("1 < 2", value));
        QCOMPARE(value, QVariant(true));
        QVERIFY(e->evaluateScript("new Date(Date.UTC(2024, 2, 1, 12))", value));
        QCOMPARE(value.toDateTime().toUTC(), QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC));
        QVERIFY(e->evaluateScript("[1, 'b', [null, true]]", value));
        QCOMPARE(value.toList().size(), 3);
        QCOMPARE(value.toList().at(2).toList().at(1), QVariant(true));
        QVERIFY(e->evaluateScript("({x: 1, y: {z: 'w'}})", value));
        QCOMPARE(value.toMap().value("y").toMap().value("z").toString(), QString("w"));
        QVERIFY(!e->evaluateScript("null.x", value));
        QVERIFY2(value.toString().startsWith("TypeError"), qPrintable(value.toString()));
        // A value nested deeper than the program reads is refused; the worker goes on.
        QVERIFY(!e->evaluateScript("var d = [1]; for (var i = 0; i < 5000; i++) d = [d]; d", value));
        QCOMPARE(value.toString(), RKReportScriptWorker::nestingMessage());
        QVERIFY(e->evaluateScript("typeof d", value));
        QCOMPARE(value.toString(), QString("object"));
    }

    // A template's expansion is bounded like a script's: the fuzzed template of a run stops within the
    // script time limit; a template growing past its size, or one whose scripts take its time, is
    // stopped with a message that becomes its text and the report's error.
    void templateExpansionIsBounded()
    {
        auto *ds = new RKReportTextDataSource(def.get());
        ds->setId("ds");
        ds->setDelimiterType(RKReportDelimiter::Comma);
        ds->setHasColumnHeader(true);
        ds->setSpecText("a,b,c\n1,2,3\n4,5,6\n");
        def->addDataSources({ds});
        QVERIFY(ds->open());
        def->setParameter("name", "Ann");
        def->setParameter("n", 21);
        def->setParameter("path", "/tmp/report");
        def->setParameter("url", "http://127.0.0.1/");
        def->addScript("s1", "$P{n} * 2");
        def->addScript("loop", "for (;;) {}");
        RKReportEvaluator *e = evaluator();
        e->setScriptTimeLimit(250);
        e->setScriptMemoryLimit(64);

        const QByteArray bytes = QByteArray::fromBase64(kFuzzedTemplate).mid(1);
        QCOMPARE(bytes.size(), 485);
        const double peakBefore = velnor::test::peakResidentMb();
        for (const QString &fuzzed : {QString::fromLatin1(bytes.constData(), bytes.size()),
                                      QString::fromUtf8(bytes.constData(), bytes.size())}) {
            QString text = fuzzed;
            QElapsedTimer clock;
            clock.start();
            e->evaluate(text);
            QVERIFY2(clock.elapsed() < 1250, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(text.size() <= e->templateSizeLimit());
        }
        QVERIFY2(velnor::test::peakResidentMb() - peakBefore < 512, qPrintable(QString::number(peakBefore)));

        // A scan whose body keeps moving its source back to the first row.
        def->error().clear();
        QString text = "$SCAN{ds}[$D{ds.a,0}]$ENDSCAN{}";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!e->evaluate(text));
        QVERIFY2(clock.elapsed() < 1250, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(text == RKReportEvaluator::templateTimeMessage()
                     || text == RKReportEvaluator::templateSizeMessage(e->templateSizeLimit()),
                 qPrintable(text.left(200)));
        QCOMPARE(def->error().errorMessage(), text);

        // Too long: each of a few rows brings a long text.
        def->error().clear();
        def->setParameter("long", QString(1 << 20, QLatin1Char('x')));
        e->setScriptMemoryLimit(16);
        text = "$SCAN{ds}$P{long}$ENDSCAN{}" + QString("$SCAN{ds}$P{long}$P{long}$ENDSCAN{}").repeated(2);
        QVERIFY(!e->evaluate(text));
        QCOMPARE(text, RKReportEvaluator::templateSizeMessage(e->templateSizeLimit()));
        QCOMPARE(def->error().errorMessage(), text);

        // Scripts taking the template's time: the first keeps its own message, the rest do not run.
        def->error().clear();
        e->setScriptMemoryLimit(256);
        text = "<% $S{loop} %>|<% $S{s1} %>|<% $S{loop} %>";
        clock.restart();
        QVERIFY(!e->evaluate(text));
        QVERIFY2(clock.elapsed() < 1250, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(text, RKReportEvaluator::templateTimeMessage());
        QCOMPARE(def->error().errorMessage(), text);

        // Ordinary templates are untouched by the bounds.
        def->error().clear();
        e->setScriptTimeLimit(5000);
        text = "$SCAN{ds}<$D{ds.a}$D{ds.c}>$ENDSCAN{} <% $S{s1} %> $P{name}";
        QVERIFY(e->evaluate(text));
        QCOMPARE(text, QString("<13><46> 42 Ann"));
        QVERIFY(def->error().isOK());
    }
};
VELNOR_TEST_CLASS(ReportScriptWorkerTest);

#include "tst_reportscriptworker.moc"
