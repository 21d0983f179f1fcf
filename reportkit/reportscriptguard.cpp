// The script engine a report evaluator runs its scripts in, its watchdog and the guards installed
// in it.
#include "reportkit/reportscriptguard.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSValue>

#include <algorithm>

#include <unistd.h>

namespace {

// Installed once in a report's script engine before any report script runs. Built-ins that recurse
// or loop natively, where neither the engine's stack check nor the watchdog's interrupt reaches
// them, are wrapped with checks of nesting and size first. A refusal throws a RangeError and is
// remembered, so the run reports the script stopped even when the script catches the error.
// Evaluates to the function every report script runs through.
const char kGuardSource[] = R"js(
(function (global, limits) {
    'use strict';
    var maxDepth = limits.depth;
    var maxLength = limits.length;
    var nativeSortLength = limits.nativeSort;

    var apply = Reflect.apply;
    var construct = Reflect.construct;
    var defineProperty = Object.defineProperty;
    var getOwnPropertyNames = Object.getOwnPropertyNames;
    var getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
    var getPrototypeOf = Object.getPrototypeOf;
    var isArray = Array.isArray;
    var toStr = String;
    var OrigRegExp = RegExp;
    var OrigProxy = Proxy;
    var origRevocable = Proxy.revocable;
    var origEval = eval;
    var OrigFunction = Function;
    var regExpSource = getOwnPropertyDescriptor(OrigRegExp.prototype, 'source').get;
    var charCodeAt = String.prototype.charCodeAt;
    var ArrayProto = Array.prototype;
    var origJoin = ArrayProto.join;

    var refusal = null;
    var joinDepth = 0;

    function refuse(kind, limit) {
        if (refusal === null)
            refusal = [kind, limit];
        throw new RangeError(kind === 'depth' ? 'Values nested deeper than ' + limit + ' levels'
                                              : 'A value larger than ' + limit + ' elements');
    }

    function isObject(value) {
        return value !== null && (typeof value === 'object' || typeof value === 'function');
    }

    function checkLength(length) {
        if (length > maxLength)
            refuse('size', maxLength);
    }

    // Group nesting of a pattern, or of code that may hold pattern literals: brackets not escaped.
    function checkBrackets(text) {
        var depth = 0;
        var deepest = 0;
        var n = text.length;
        for (var i = 0; i < n; ++i) {
            var c = apply(charCodeAt, text, [i]);
            if (c === 92) { // backslash
                ++i;
            } else if (c === 40) { // (
                if (++depth > deepest)
                    deepest = depth;
            } else if (c === 41 && depth > 0) {
                --depth;
            }
        }
        if (deepest > maxDepth)
            refuse('depth', maxDepth);
    }

    function replace(owner, name, wrapper) {
        defineProperty(owner, name, { value: wrapper, writable: true, configurable: true, enumerable: false });
    }

    // JSON.stringify recurses natively (and its replacer is not told the holder): it is done here,
    // where every level is a script call the engine's own stack check sees as well.
    var keys = Object.keys;
    var classOf = Object.prototype.toString;
    var numberValue = Number;
    var regExpTest = OrigRegExp.prototype.test;
    var needsEscape = /[\\"\u0000-\u001f\ud800-\udfff]/;
    var shortEscapes = { 8: '\\b', 9: '\\t', 10: '\\n', 12: '\\f', 13: '\\r', 34: '\\"', 92: '\\\\' };
    function hex4(c) {
        return '\\u' + ('000' + c.toString(16)).slice(-4);
    }
    function quote(text) {
        if (!apply(regExpTest, needsEscape, [text]))
            return '"' + text + '"';
        var out = '"';
        var n = text.length;
        for (var i = 0; i < n; ++i) {
            var c = apply(charCodeAt, text, [i]);
            if (shortEscapes[c] !== undefined) {
                out += shortEscapes[c];
            } else if (c < 0x20) {
                out += hex4(c);
            } else if (c >= 0xd800 && c <= 0xdbff && i + 1 < n && apply(charCodeAt, text, [i + 1]) >= 0xdc00 &&
                       apply(charCodeAt, text, [i + 1]) <= 0xdfff) {
                out += text[i] + text[i + 1];
                ++i;
            } else if (c >= 0xd800 && c <= 0xdfff) {
                out += hex4(c);
            } else {
                out += text[i];
            }
        }
        return out + '"';
    }
    replace(JSON, 'stringify', function stringify(value, replacer, space) {
        var replacerFunction = typeof replacer === 'function' ? replacer : null;
        var propertyList = null;
        if (replacerFunction === null && isArray(replacer)) {
            propertyList = [];
            var listed = Object.create(null);
            for (var r = 0; r < replacer.length; ++r) {
                var entry = replacer[r];
                var kind = classOf.call(entry);
                var item = typeof entry === 'string' || typeof entry === 'number' ||
                                   (isObject(entry) && (kind === '[object String]' || kind === '[object Number]'))
                               ? toStr(entry)
                               : undefined;
                if (item !== undefined && !listed[item]) {
                    listed[item] = true;
                    propertyList[propertyList.length] = item;
                }
            }
        }
        if (isObject(space)) {
            var spaceKind = classOf.call(space);
            if (spaceKind === '[object Number]')
                space = numberValue(space);
            else if (spaceKind === '[object String]')
                space = toStr(space);
        }
        var gap = '';
        if (typeof space === 'number') {
            var count = Math.min(10, Math.floor(space) || 0);
            for (var g = 0; g < count; ++g)
                gap += ' ';
        } else if (typeof space === 'string') {
            gap = space.slice(0, 10);
        }
        var stack = [];
        var indent = '';

        function property(holder, key) {
            var v = holder[key];
            if (isObject(v) && typeof v.toJSON === 'function')
                v = v.toJSON(key);
            if (replacerFunction !== null)
                v = apply(replacerFunction, holder, [key, v]);
            if (isObject(v) && typeof v !== 'function') {
                var kind = classOf.call(v);
                if (kind === '[object Number]')
                    v = numberValue(v);
                else if (kind === '[object String]')
                    v = toStr(v);
                else if (kind === '[object Boolean]')
                    v = v.valueOf();
            }
            if (v === null)
                return 'null';
            switch (typeof v) {
            case 'boolean':
                return v ? 'true' : 'false';
            case 'string':
                return quote(v);
            case 'number':
                return isFinite(v) ? toStr(v) : 'null';
            case 'object':
                return isArray(v) ? array(v) : object(v);
            }
            return undefined;
        }
        function enter(v) {
            for (var i = 0; i < stack.length; ++i)
                if (stack[i] === v)
                    throw new TypeError('Converting a circular structure to JSON');
            if (stack.length >= maxDepth)
                refuse('depth', maxDepth);
            stack[stack.length] = v;
        }
        function close(parts, open, shut, stepback) {
            if (parts.length === 0)
                return open + shut;
            if (gap === '')
                return open + apply(origJoin, parts, [',']) + shut;
            return open + '\n' + indent + apply(origJoin, parts, [',\n' + indent]) + '\n' + stepback + shut;
        }
        function object(v) {
            enter(v);
            var stepback = indent;
            indent += gap;
            var names = propertyList !== null ? propertyList : keys(v);
            var parts = [];
            for (var i = 0; i < names.length; ++i) {
                var text = property(v, names[i]);
                if (text !== undefined)
                    parts[parts.length] = quote(names[i]) + (gap === '' ? ':' : ': ') + text;
            }
            var out = close(parts, '{', '}', stepback);
            --stack.length;
            indent = stepback;
            return out;
        }
        function array(v) {
            enter(v);
            var stepback = indent;
            indent += gap;
            var length = +v.length || 0;
            checkLength(length);
            var parts = [];
            for (var i = 0; i < length; ++i) {
                var text = property(v, toStr(i));
                parts[i] = text === undefined ? 'null' : text;
            }
            var out = close(parts, '[', ']', stepback);
            --stack.length;
            indent = stepback;
            return out;
        }
        return property({ '': value }, '');
    });

    // Converting an array to text joins its elements, each converted through join again.
    function counted(native, lengthOf) {
        return function () {
            checkLength(lengthOf(this));
            if (joinDepth >= maxDepth)
                refuse('depth', maxDepth);
            ++joinDepth;
            try {
                return apply(native, this, arguments);
            } finally {
                --joinDepth;
            }
        };
    }
    function lengthOf(o) {
        return isObject(o) ? +o.length || 0 : 0;
    }
    replace(ArrayProto, 'join', counted(origJoin, lengthOf));
    replace(ArrayProto, 'toLocaleString', counted(ArrayProto.toLocaleString, lengthOf));

    // The native sort cannot be interrupted: long arrays are sorted here, stably, by merging.
    var origSort = ArrayProto.sort;
    function mergeSort(items, less) {
        var n = items.length;
        var from = items;
        var to = new Array(n);
        for (var width = 1; width < n; width *= 2) {
            for (var lo = 0; lo < n; lo += 2 * width) {
                var mid = Math.min(lo + width, n);
                var hi = Math.min(lo + 2 * width, n);
                var a = lo;
                var b = mid;
                var k = lo;
                while (a < mid && b < hi)
                    to[k++] = less(from[b], from[a]) ? from[b++] : from[a++];
                while (a < mid)
                    to[k++] = from[a++];
                while (b < hi)
                    to[k++] = from[b++];
            }
            var swap = from;
            from = to;
            to = swap;
        }
        return from;
    }
    replace(ArrayProto, 'sort', function sort(compare) {
        if (compare !== undefined && typeof compare !== 'function')
            return apply(origSort, this, arguments);
        var length = lengthOf(this);
        // Without a comparator the native sort makes each value text at every comparison: the sort
        // here, which does that once per value, is the faster one past a short array.
        if (length <= (compare === undefined ? 1000 : nativeSortLength) || !isObject(this))
            return apply(origSort, this, arguments);
        checkLength(length);
        // Present values sort; undefined follows them and holes come last.
        var values = [];
        var undefinedCount = 0;
        for (var i = 0; i < length; ++i) {
            if (!(i in this))
                continue;
            var v = this[i];
            if (v === undefined)
                ++undefinedCount;
            else
                values.push(v);
        }
        var sorted;
        if (compare === undefined) {
            var keyed = new Array(values.length);
            for (var j = 0; j < values.length; ++j)
                keyed[j] = [toStr(values[j]), values[j]];
            keyed = mergeSort(keyed, function (x, y) { return x[0] < y[0]; });
            sorted = new Array(keyed.length);
            for (var m = 0; m < keyed.length; ++m)
                sorted[m] = keyed[m][1];
        } else {
            sorted = mergeSort(values, function (x, y) { return compare(x, y) < 0; });
        }
        var at = 0;
        for (; at < sorted.length; ++at)
            this[at] = sorted[at];
        for (var u = 0; u < undefinedCount; ++u)
            this[at++] = undefined;
        for (; at < length; ++at)
            delete this[at];
        return this;
    });

    // Native loops over a length the script chooses.
    var origFill = ArrayProto.fill;
    replace(ArrayProto, 'fill', function fill() {
        checkLength(lengthOf(this));
        return apply(origFill, this, arguments);
    });
    var origFrom = Array.from;
    replace(Array, 'from', function from(items) {
        if (isObject(items) && !isArray(items))
            checkLength(+items.length || 0);
        return apply(origFrom, this, arguments);
    });
    var StringProto = String.prototype;
    var origRepeat = StringProto.repeat;
    replace(StringProto, 'repeat', function repeat(count) {
        checkLength(toStr(this).length * (+count || 0));
        return apply(origRepeat, this, arguments);
    });
    ['padStart', 'padEnd'].forEach(function (name) {
        var native = StringProto[name];
        replace(StringProto, name, function (length) {
            checkLength(+length || 0);
            return apply(native, this, arguments);
        });
    });

    // Patterns compile by a recursive descent: their group nesting is checked first. A pattern
    // object that is not a real expression is read once and handed on as text.
    function patternText(pattern) {
        try {
            apply(regExpSource, pattern, []);
            return null;
        } catch (e) {
        }
        if (isObject(pattern) && pattern[Symbol.match])
            return toStr(pattern.source);
        return toStr(pattern);
    }
    function SafeRegExp(pattern, flags) {
        var args = arguments;
        var text = pattern === undefined ? null : patternText(pattern);
        if (new.target === undefined && text === null && flags === undefined && isObject(pattern) &&
            pattern.constructor === SafeRegExp)
            return pattern;
        if (text !== null) {
            checkBrackets(text);
            if (flags === undefined && isObject(pattern) && pattern[Symbol.match])
                flags = pattern.flags;
            args = [text, flags];
        }
        if (new.target === undefined)
            return apply(OrigRegExp, undefined, args);
        return construct(OrigRegExp, args);
    }
    getOwnPropertyNames(OrigRegExp).forEach(function (name) {
        if (name === 'length' || name === 'name' || name === 'prototype')
            return;
        try {
            defineProperty(SafeRegExp, name, getOwnPropertyDescriptor(OrigRegExp, name));
        } catch (e) {
        }
    });
    SafeRegExp.prototype = OrigRegExp.prototype;
    replace(OrigRegExp.prototype, 'constructor', SafeRegExp);
    replace(global, 'RegExp', SafeRegExp);
    if (OrigRegExp.prototype.compile) {
        var origCompile = OrigRegExp.prototype.compile;
        replace(OrigRegExp.prototype, 'compile', function compile(pattern) {
            var text = pattern === undefined ? null : patternText(pattern);
            if (text !== null)
                checkBrackets(text);
            return apply(origCompile, this, arguments);
        });
    }
    // Methods that turn a text argument into an expression of their own.
    ['match', 'matchAll', 'search'].forEach(function (name) {
        var native = StringProto[name];
        if (!native)
            return;
        replace(StringProto, name, function (pattern) {
            if (pattern === undefined || pattern === null)
                return apply(native, this, arguments);
            var text = patternText(pattern);
            if (text === null)
                return apply(native, this, arguments);
            checkBrackets(text);
            return apply(native, this, [text]);
        });
    });

    // Code made while a script runs may hold pattern literals.
    function checkCode(args) {
        for (var i = 0; i < args.length; ++i)
            if (typeof args[i] === 'string')
                checkBrackets(args[i]);
    }
    replace(global, 'eval', function (code) {
        if (typeof code === 'string')
            checkBrackets(code);
        return origEval(code);
    });
    function guardConstructor(Native) {
        var safe = function () {
            checkCode(arguments);
            return construct(Native, arguments);
        };
        safe.prototype = Native.prototype;
        replace(Native.prototype, 'constructor', safe);
        return safe;
    }
    replace(global, 'Function', guardConstructor(OrigFunction));
    ['(function*(){})', '(async function(){})', '(async function*(){})'].forEach(function (sample) {
        try {
            guardConstructor(getPrototypeOf(origEval(sample)).constructor);
        } catch (e) {
        }
    });

    // Each proxy forwards to its target and asks its handler natively: a chain of proxies, directly
    // or through prototypes, recurses once per link. The engine's weak maps search linearly, so a
    // proxy's links cannot be looked up cheaply; an engine makes at most maxDepth proxies instead.
    var proxiesMade = 0;
    function countProxy() {
        if (proxiesMade >= maxDepth)
            refuse('depth', maxDepth);
        ++proxiesMade;
    }
    function SafeProxy(target, handler) {
        if (new.target === undefined)
            return apply(OrigProxy, undefined, [target, handler]);
        countProxy();
        return construct(OrigProxy, [target, handler]);
    }
    replace(SafeProxy, 'revocable', function revocable(target, handler) {
        countProxy();
        return apply(origRevocable, OrigProxy, [target, handler]);
    });
    replace(global, 'Proxy', SafeProxy);

    // Runs code in the global scope, so globals persist; a thrown value of any kind is told from a
    // result. [null, kind, limit] when a guard refused during the run.
    return function (code, fresh) {
        if (fresh)
            refusal = null;
        var outcome;
        try {
            checkBrackets(code);
            outcome = [true, origEval(code)];
        } catch (e) {
            outcome = [false, e];
        }
        if (refusal !== null)
            return [null, refusal[0], refusal[1]];
        return outcome;
    };
})
)js";

} // namespace

// The watchdog thread starts here and enters run() at once. While nothing is armed it sleeps on
// m_wake, so this one thread serves every arming until the watchdog is destroyed.
RKReportScriptWatchdog::RKReportScriptWatchdog(QJSEngine *engine) : m_engine(engine), m_thread([this] { run(); })
{
}

// Stops and joins the watchdog thread. m_quit is set while holding the mutex because run() tests
// m_quit and then waits under that same mutex. The flag therefore cannot change between the test
// and the wait, and the notify that follows cannot be lost; a lost notify would leave join()
// blocked for good.
RKReportScriptWatchdog::~RKReportScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    // Wakes run() from either of its waits so its loop sees m_quit and returns; join() then waits
    // for that return.
    m_wake.notify_one();
    m_thread.join();
}

// Starts watching one outermost script run. The deadline counts from this call, so 5000 ms gives
// now plus five seconds. A memoryBytes of zero or less turns the memory check off and leaves only
// the deadline.
void RKReportScriptWatchdog::arm(int milliseconds, qint64 memoryBytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        m_memoryLimit = memoryBytes;
        // -1 marks that no memory sample has been taken yet. run() stores its first sample as the
        // baseline, so the limit bounds growth during this run rather than the process's whole
        // size.
        m_baseline = -1;
        m_armed = true;
        // Cleared so that a firing left from an earlier run is not reported for this one.
        m_fired = NotFired;
    }
    // Wakes run() from its idle wait, or from an earlier timed wait, so it starts polling against
    // the new deadline straight away.
    m_wake.notify_one();
}

// Ends the watch and reports whether it fired. Firing happens only in run(), under the same mutex
// and only while m_armed is set. Once this returns, no interruption from this arming can reach the
// engine, so the caller can then clear the engine's interrupted flag without a race.
RKReportScriptWatchdog::Reason RKReportScriptWatchdog::disarm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = false;
    return m_fired;
}

// Resident set size of this process, read from Linux's /proc/self/statm, whose second field counts
// resident pages. For example, "51200 2560 ..." with 4096-byte pages gives 2560 × 4096 =
// 10,485,760 bytes. Returns -1 when the file cannot be opened or the field is missing or not a
// number; the caller then skips the memory check for that poll.
qint64 RKReportScriptWatchdog::residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // Only the second space-separated field is used, and the first 128 bytes hold it.
    const QList<QByteArray> fields = statm.read(128).split(' ');
    bool ok = false;
    // With fewer than two fields, ok stays false and the result is -1.
    const qint64 pages = fields.size() > 1 ? fields.at(1).toLongLong(&ok) : 0;
    // Queried from the system once, on the first call, and kept in a function-local static.
    static const qint64 pageSize = sysconf(_SC_PAGESIZE);
    return ok ? pages * pageSize : -1;
}

// Watchdog loop on its own thread. It holds m_mutex except while waiting or reading memory. While
// armed, it wakes at most every kPoll to sample memory and test the deadline. On either limit it
// clears m_armed, records the reason in m_fired and interrupts the engine.
void RKReportScriptWatchdog::run()
{
    // Memory is looked at this often while a script runs; growth between looks is what one
    // interval of script work can allocate.
    constexpr auto kPoll = std::chrono::milliseconds(20);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        // Idle until arm() or the destructor notifies. The continue re-tests m_quit and m_armed,
        // which also absorbs spurious wake-ups.
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        if (m_memoryLimit > 0) {
            // The lock is dropped for the file read so that arm() and disarm() are not held up by
            // I/O. State may change meanwhile, hence the re-check of m_armed below.
            lock.unlock();
            const qint64 resident = residentBytes();
            lock.lock();
            // If disarm() ran during the read, m_armed is false and the sample is dropped. A
            // failed read (-1) is also ignored.
            if (m_armed && resident >= 0) {
                if (m_baseline < 0) {
                    m_baseline = resident;
                } else if (resident - m_baseline > m_memoryLimit) {
                    m_armed = false;
                    m_fired = MemoryLimit;
                    m_engine->setInterrupted(true);
                    // Back to the loop top, where the cleared m_armed sends the thread to its idle
                    // wait.
                    continue;
                }
            }
        }
        // Sleeps until the deadline or the next poll, whichever is sooner: with 5 ms left it waits
        // 5 ms, with 3 s left only 20 ms. arm(), disarm() and the destructor cut the wait short
        // through m_wake.
        m_wake.wait_until(lock, std::min(m_deadline, std::chrono::steady_clock::now() + kPoll));
        // The deadline is tested again after waking because the wait may end early. m_armed is
        // false if disarm() ran during the wait, so a script that finished in time is not
        // interrupted, and m_quit keeps shutdown from firing.
        if (m_armed && !m_quit && std::chrono::steady_clock::now() >= m_deadline) {
            m_armed = false;
            m_fired = TimeLimit;
            // Asks the engine to abort the script it is running. The runner clears this flag again
            // after disarm().
            m_engine->setInterrupted(true);
        }
    }
}

// Sets up one script engine with its watchdog and installs the guards. The limits object carries
// kMaxNesting, kMaxElements and kNativeSortLength into the guard code under the names it reads.
// Evaluating the guard source yields the installer function. Calling it with the global object and
// the limits replaces the built-ins and returns the function that every later run goes through,
// which is kept in m_run. Q_ASSERT checks this only in debug builds.
RKReportScriptRunner::RKReportScriptRunner() : m_watchdog(&engine)
{
    QJSValue limits = engine.newObject();
    limits.setProperty(QStringLiteral("depth"), kMaxNesting);
    limits.setProperty(QStringLiteral("length"), kMaxElements);
    limits.setProperty(QStringLiteral("nativeSort"), kNativeSortLength);
    QJSValue install = engine.evaluate(QString::fromUtf8(kGuardSource));
    m_run = install.call({engine.globalObject(), limits});
    Q_ASSERT(m_run.isCallable());
}

// Message for a run stopped at its deadline, translated in the RKReportEvaluator context that the
// other stop messages share.
QString RKReportScriptRunner::timeStoppedMessage()
{
    return QCoreApplication::translate("RKReportEvaluator", "The script was stopped because it ran too long.");
}

// Message for a run stopped by the memory watch. The limit is shown in whole MiB by integer
// division, so 100,000,000 bytes shows as 95 MB and a limit under 1 MiB shows as 0.
QString RKReportScriptRunner::memoryStoppedMessage(qint64 bytes)
{
    return QCoreApplication::translate("RKReportEvaluator", "The script was stopped because it used more than %1 MB of memory.")
        .arg(bytes / (1024 * 1024));
}

// Runs one piece of script code and sorts the result into a stop message, or ok with a value, or
// an error value. Only an outermost run arms the watchdog with timeLimit and memoryLimit and
// passes fresh=true to clear the guards' recorded refusal. A run with outermost false neither arms
// nor disarms, and a refusal recorded earlier in the outer run is still reported by it.
RKReportScriptRunner::Outcome RKReportScriptRunner::run(const QString &code, bool outermost, int timeLimit,
                                                        qint64 memoryLimit)
{
    if (outermost) {
        // A flag left set from before would abort the new script at its first step.
        engine.setInterrupted(false);
        m_watchdog.arm(timeLimit, memoryLimit);
    }
    // m_run yields [true, value] when the code completed, [false, thrown] when it threw, or [null,
    // kind, limit] after a guard refusal.
    const QJSValue result = m_run.call({QJSValue(code), QJSValue(outermost)});
    Outcome outcome;
    if (outermost) {
        // An interrupted script comes back as an error no script can catch; a deadline passing just
        // after the script ended leaves its result alone.
        const RKReportScriptWatchdog::Reason fired = m_watchdog.disarm();
        engine.setInterrupted(false);
        // An error result without a firing is the script's own failure, not a stop: it falls
        // through and is returned as the value below.
        if (fired != RKReportScriptWatchdog::NotFired && result.isError()) {
            outcome.stopped = fired == RKReportScriptWatchdog::TimeLimit ? timeStoppedMessage()
                                                                         : memoryStoppedMessage(memoryLimit);
            // After a memory stop the collector runs at once to reclaim what the stopped script
            // left unreachable, before a later run takes a new baseline.
            if (fired == RKReportScriptWatchdog::MemoryLimit)
                engine.collectGarbage();
            return outcome;
        }
    }
    // An error value here, from a nested run or from an outermost one the watchdog did not stop,
    // is handed back as the value; ok and stopped are not set here.
    if (result.isError()) {
        outcome.value = result;
        return outcome;
    }
    // A null first element means a guard refused during the run, even if the script caught the
    // RangeError. The refusal then overrides whatever the script returned.
    const QJSValue first = result.property(0);
    if (first.isNull()) {
        // kind is "depth" or "size", as refuse() records it; anything other than "depth" gets the
        // size message.
        const QString kind = result.property(1).toString();
        const int limit = result.property(2).toInt();
        outcome.stopped = kind == QLatin1String("depth")
                              ? QCoreApplication::translate("RKReportEvaluator",
                                                            "The script was stopped because it nested values deeper than %1 levels.")
                                    .arg(limit)
                              : QCoreApplication::translate("RKReportEvaluator",
                                                            "The script was stopped because it made a value of more than %1 elements.")
                                    .arg(limit);
        return outcome;
    }
    // ok is true when the code completed and false when it threw; the value is then its result or
    // the thrown value.
    outcome.ok = first.toBool();
    outcome.value = result.property(1);
    return outcome;
}
