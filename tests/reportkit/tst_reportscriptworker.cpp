// Report scripts run in a worker process of their own: a script that loops natively inside a built-in,
// takes memory or ends its engine is stopped within its limit and the evaluator answers the next
// script; the worker can do nothing but evaluate, nor reach another process; the engine's built-ins
// give the engine's own results; a result and a template's expansion are bounded in size, and a
// template's in time like a script; the program starts the helper beside it.
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportscriptwire.h"
#include "reportkit/reportscriptworker.h"
#include "reportkit/reporttextdatasource.h"
#include "scriptworkers.h"
#include "support/processusage.h"
#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <sys/syscall.h>

namespace {

using ScriptWorkers::procText;
using ScriptWorkers::running;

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
    // What the filter probe found, call by call, and the folder of the installed copies of the probe.
    QMap<QString, int> m_filterCalls;
    QTemporaryDir m_installed;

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
    // and a second, and the next script runs. Scripts that only time stops get a shorter limit; the
    // others a second, time to reach the native step that takes memory or ends the engine.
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
        const int limit = onlyTime ? 400 : 1000;
        e->setScriptTimeLimit(limit);
        verifyEngineServes();
        QElapsedTimer clock;
        clock.start();
        QVariant value;
        const bool ok = e->evaluateScript(code, value);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < limit + 1000, qPrintable(QString::number(elapsed)));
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
        QCOMPARE(running().size(), 1);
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
    // programs, no core file, an address space sized by the memory limit, processor time it cannot
    // raise past a hard limit, nothing of this process's open files, its error output included; it
    // ends with its evaluator.
    void workerIsConfined()
    {
        verifyEngineServes();
        const QList<qint64> workers = running();
        QCOMPARE(workers.size(), 1);
        const qint64 pid = workers.first();
        const QString status = procText(pid, "status");
        QVERIFY2(status.contains(QRegularExpression("\\nSeccomp:\\s+2\\n")), qPrintable(status));
        QVERIFY2(status.contains(QRegularExpression("\\nNoNewPrivs:\\s+1\\n")), qPrintable(status));
        const QString limits = procText(pid, "limits");
        QVERIFY2(limits.contains(QRegularExpression("Max core file size\\s+0\\s+0")), qPrintable(limits));
        const QRegularExpressionMatch space =
            QRegularExpression("Max address space\\s+(\\d+)\\s+(\\d+)").match(limits);
        QVERIFY2(space.hasMatch(), qPrintable(limits));
        QVERIFY(space.captured(1).toLongLong() < 2048ll * 1024 * 1024);
        const QRegularExpressionMatch processor =
            QRegularExpression("Max cpu time\\s+(\\d+)\\s+(\\d+)\\s+seconds").match(limits);
        QVERIFY2(processor.hasMatch(), qPrintable(limits));
        QVERIFY2(processor.captured(1).toLongLong() <= processor.captured(2).toLongLong(), qPrintable(limits));
        QVERIFY2(processor.captured(2).toLongLong() <= RKScriptWire::kProcessorSeconds, qPrintable(limits));
        // Past the standard streams (the socket, the null device twice) only the memory counters it
        // reads and the engine's own wake-up counter.
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::System | QDir::Files)) {
            const QString target = QFile::symLinkTarget(fd.filePath());
            if (fd.fileName().toInt() == 0)
                QVERIFY2(target.contains("socket:"), qPrintable(target));
            else if (fd.fileName().toInt() <= 2)
                QCOMPARE(target, QString("/dev/null"));
            else
                QVERIFY2(target == QString("/proc/%1/statm").arg(pid) || target.contains("anon_inode:"), qPrintable(target));
        }
        director.reset();
        QVERIFY(running().isEmpty());
    }

    // The filter as the worker installs it, in a probe: limits are read and set on the probe itself
    // alone (as the C library asks for them, with pid 0), never on another process of the user,
    // which keeps its limits and runs on; the older calls for limits, which nothing uses, are refused.
    void filterKeepsToItsOwnProcess_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("error");
        QTest::newRow("processor limit of another process") << "prlimit-other-cpu" << EACCES;
        QTest::newRow("open-files limit of another process") << "prlimit-other-files" << EACCES;
        QTest::newRow("limits of another process read") << "prlimit-other-read" << EACCES;
        QTest::newRow("own limits by number") << "prlimit-own-pid" << EACCES;
        QTest::newRow("signal to another process") << "kill-other" << EACCES;
        QTest::newRow("own limit read") << "getrlimit" << 0;
        QTest::newRow("own limit set") << "setrlimit" << 0;
#if defined(__NR_getrlimit)
        QTest::newRow("older call to read a limit") << "getrlimit-call" << EACCES;
#endif
#if defined(__NR_setrlimit)
        QTest::newRow("older call to set a limit") << "setrlimit-call" << EACCES;
#endif
    }
    void filterKeepsToItsOwnProcess()
    {
        QFETCH(QString, call);
        QFETCH(int, error);
        if (m_filterCalls.isEmpty()) {
            QProcess sibling;
            sibling.start("sleep", {"60"});
            QVERIFY(sibling.waitForStarted());
            const QString before = procText(sibling.processId(), "limits");
            QProcess probe;
            probe.start(VELNOR_REPORTSCRIPT_PROBE, {"filter", QString::number(sibling.processId())});
            QVERIFY(probe.waitForFinished(30000));
            QCOMPARE(probe.exitCode(), 0);
            for (const QString &line : QString::fromLatin1(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
                m_filterCalls.insert(line.section(' ', 0, 0), line.section(' ', 1).toInt());
            QCOMPARE(procText(sibling.processId(), "limits"), before);
            QCOMPARE(sibling.state(), QProcess::Running);
            sibling.kill();
            sibling.waitForFinished();
        }
        QVERIFY2(m_filterCalls.contains(call), qPrintable(m_filterCalls.keys().join(' ')));
        QCOMPARE(m_filterCalls.value(call), error);
    }

    // A result or thrown text may be as large as a text of a sixteenth of the memory limit in
    // characters, as a template's expansion (16 Mi characters at the 256 MB of the default): a larger
    // one is refused, and the worker goes on with its globals.
    void resultIsBounded_data()
    {
        QTest::addColumn<int>("memory");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::newRow("text of 20 million characters") << 256 << "var t = 'x'.repeat(20000000); t" << true;
        // 2 Mi characters at 32 MB.
        QTest::newRow("text at the limit") << 32 << "var t = 'x'.repeat(2097152); t" << false;
        QTest::newRow("text past the limit") << 32 << "var t = 'x'.repeat(2097153); t" << true;
        QTest::newRow("list of texts past the limit") << 32 << "var t = 'y'.repeat(1100000); [t, t]" << true;
        QTest::newRow("thrown text past the limit") << 32 << "var t = 'z'.repeat(3000000); throw t" << true;
    }
    void resultIsBounded()
    {
        QFETCH(int, memory);
        QFETCH(QString, code);
        QFETCH(bool, refused);
        RKReportEvaluator *e = evaluator();
        e->setScriptMemoryLimit(memory);
        const qint64 characters = memory == 256 ? 16 * 1024 * 1024 : 2 * 1024 * 1024;
        QCOMPARE(e->templateSizeLimit(), characters);
        verifyEngineServes();
        const qint64 worker = running().value(0);
        QVariant value;
        const bool ok = e->evaluateScript(code, value);
        if (refused) {
            QVERIFY(!ok);
            QCOMPARE(value.toString(), RKReportScriptWorker::resultTooLargeMessage(characters));
        } else {
            QVERIFY2(ok, qPrintable(value.toString().left(200)));
            QCOMPARE(value.toString().size(), int(characters));
        }
        QVERIFY(e->evaluateScript("typeof t", value));
        QCOMPARE(value.toString(), QString("string"));
        QCOMPARE(running(), QList<qint64>{worker});
    }

    // The program's side of the wire as an installed copy of a program has it (a probe copied out of
    // the build folder): it starts only the helper beside it, says where one is missing, and tells
    // what was wrong with a reply the helper should never give; the helper's error output is not the
    // program's. Run from the build folder, it takes the helper the build made.
    void installedProgramTakesTheHelperBesideIt_data()
    {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QString>("expected");
        QTest::newRow("run from the build folder") << "" << "42";
        QTest::newRow("installed without a helper") << "none"
                                                    << "The report's scripts cannot run: the program "
                                                       "theorant-reportscript is not in %1.";
        QTest::newRow("installed with a helper") << "value" << "from the worker beside";
        QTest::newRow("a frame longer than any reply")
            << "oversized" << RKReportScriptWorker::resultTooLargeMessage(RKScriptWire::textLimit(64));
        QTest::newRow("an empty frame") << "empty" << RKReportScriptWorker::brokenReplyMessage();
        QTest::newRow("a reply of no known kind") << "unreadable" << RKReportScriptWorker::brokenReplyMessage();
    }
    void installedProgramTakesTheHelperBesideIt()
    {
        QFETCH(QString, worker);
        QFETCH(QString, expected);
        QString program = VELNOR_REPORTSCRIPT_PROBE;
        if (!worker.isEmpty()) {
            QVERIFY(m_installed.isValid());
            const QString folder = m_installed.filePath(worker == "none" ? "alone" : "paired");
            program = folder + "/reportscriptprobe";
            if (!QFileInfo::exists(program)) {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(QFile::copy(VELNOR_REPORTSCRIPT_PROBE, program));
                if (worker != "none")
                    QVERIFY(QFile::copy(VELNOR_REPORTSCRIPT_PROBE, folder + "/theorant-reportscript"));
            }
            expected = expected.arg(QFileInfo(folder).canonicalFilePath());
        }
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VELNOR_PROBE_WORKER", worker);
        probe.setProcessEnvironment(environment);
        probe.start(program, {"script", "6 * 7"});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), expected);
        const QByteArray errors = probe.readAllStandardError();
        QVERIFY2(!errors.contains("stand-in worker"), errors.constData());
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
        const qint64 first = running().value(0);
        e->setScriptTimeLimit(300);
        QVERIFY(!e->evaluateScript("Array.prototype.includes.call({length: 4294967295}, 'x')", value));
        QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        QVERIFY(e->evaluateScript("typeof made + ' ' + base", value));
        QCOMPARE(value.toString(), QString("undefined 40"));
        QCOMPARE(running().size(), 1);
        QVERIFY(running().first() != first);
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
