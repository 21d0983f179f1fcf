/*
 * Compiles each source of a unity batch on its own, checking syntax only, and remembers which
 * compiles passed. unitySources reads compile_commands.json, keeps the unity files the filters
 * allow, and turns each #include of a .cpp in them into a Source that carries the batch's command
 * and directory. check first marks every source whose cached fingerprint still matches, then
 * worker threads take the remaining sources by a shared atomic index and run aloneCommand through
 * a shell. Under one mutex they record failures or put a pass at the front of the cache. A
 * fingerprint hashes the command, the source and every dependency by content, with paths under the
 * roots written as <index>/, so that copies of the tree share their entries.
 */
#include "sourcesalone.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace sourcesalone {
namespace {

// A missing or unreadable file gives an empty array, so a vanished dependency changes the
// fingerprint instead of stopping the check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A path as the cache keeps it: relative to the first root that holds it, marked with the root's index.
QString portable(const QString &path, const QStringList &roots)
{
    const QString clean = QDir::cleanPath(path);
    for (int i = 0; i < roots.size(); ++i) {
        // The trailing slash keeps a root such as /w/src from matching /w/src2/x. Roots are tried
        // in order: with roots {"/w/src", "/w/build"}, "/w/build/gen/x.h" becomes "<1>/gen/x.h".
        const QString root = QDir::cleanPath(roots.at(i)) + QLatin1Char('/');
        if (clean.startsWith(root))
            return QStringLiteral("<%1>/").arg(i) + clean.mid(root.size());
    }
    // A path below no root stays absolute, so its entry only matches where the same absolute path
    // exists.
    return clean;
}

// The reverse of portable: "<i>/rest" becomes a real path below the current roots[i], so a cached
// dependency is read from this tree and not from the tree that recorded it.
QString local(const QString &path, const QStringList &roots)
{
    static const QRegularExpression marked(QStringLiteral("^<(\\d+)>/"));
    const QRegularExpressionMatch m = marked.match(path);
    if (!m.hasMatch())
        return path;
    const int index = m.captured(1).toInt();
    // An index past the current roots leaves the marked path as it is; reading that path then
    // gives empty contents.
    return index < roots.size() ? QDir::cleanPath(roots.at(index)) + QLatin1Char('/') + path.mid(m.capturedLength())
                                : path;
}

// The fingerprint of one compile: the command and every file it read, by content, with the paths
// made portable.
QByteArray fingerprint(const Source &source, const QStringList &deps, const QStringList &roots)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QString command = source.command;
    // This is plain text replacement, so "-I/w/src" becomes "-I<0>" and the command hashes the
    // same in a copy of the tree.
    for (int i = 0; i < roots.size(); ++i)
        command.replace(QDir::cleanPath(roots.at(i)), QStringLiteral("<%1>").arg(i));
    hash.addData(command.toUtf8());
    // The names of the source and of each dependency are hashed as well as their contents, so an
    // include that now points to another file changes the fingerprint even when the bytes match.
    hash.addData(portable(source.file, roots).toUtf8());
    hash.addData(readAll(source.file));
    // check sorts deps before it stores them, so the hash does not depend on the order the
    // compiler listed them in.
    for (const QString &dep : deps) {
        hash.addData(dep.toUtf8());
        hash.addData(readAll(local(dep, roots)));
    }
    return hash.result().toHex();
}

// The files a make-style dependency file names (after "target:"), continuation lines joined.
QStringList depFiles(const QByteArray &text)
{
    QString joined = QString::fromUtf8(text);
    // Backslash-newline continuations become spaces first, so a list spread over several lines
    // splits the same way as a list on one line.
    joined.replace(QStringLiteral("\\\n"), QStringLiteral(" "));
    const int colon = joined.indexOf(QStringLiteral(": "));
    QStringList files;
    QString current;
    const QString rest = colon < 0 ? QString() : joined.mid(colon + 2);
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        // A backslash before a space keeps the space inside the name, as in make's escaping of
        // paths that contain spaces.
        if (c == QLatin1Char('\\') && i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char(' ')) {
            current += QLatin1Char(' ');
            ++i;
        } else if (c.isSpace()) {
            if (!current.isEmpty())
                files << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        files << current;
    return files;
}

// Keeps at most six lines that contain "error". When no line does, the first 600 bytes of the
// output are shown instead, so the report is never empty.
QString firstErrors(const QByteArray &output)
{
    QStringList lines;
    for (const QByteArray &line : output.split('\n'))
        if (line.contains("error") && lines.size() < 6)
            lines << QString::fromLocal8Bit(line);
    return lines.isEmpty() ? QString::fromLocal8Bit(output.left(600)) : lines.join(QLatin1Char('\n'));
}

} // namespace

QList<Source> unitySources(const QString &compileCommands, const QStringList &unityFilters,
                           const QStringList &skipFilters, QString *error)
{
    QFile file(compileCommands);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(compileCommands);
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Any document that is not an array is rejected here, including a valid JSON object.
    if (!document.isArray()) {
        *error = QStringLiteral("%1: %2").arg(compileCommands, parseError.errorString());
        return {};
    }
    // Matches only lines that are exactly #include "….cpp"; the captured paths are used as
    // written.
    static const QRegularExpression included(QStringLiteral("^#include \"([^\"]+\\.cpp)\"$"),
                                             QRegularExpression::MultilineOption);
    QList<Source> sources;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject entry = value.toObject();
        const QString unity = entry.value(QStringLiteral("file")).toString();
        // Entries for ordinary sources are skipped; only files under a Unity folder are batches.
        if (!unity.contains(QStringLiteral("/Unity/")))
            continue;
        auto matches = [&unity](const QStringList &filters) {
            for (const QString &f : filters)
                if (unity.contains(f))
                    return true;
            return false;
        };
        // An empty unityFilters list admits every unity file, and skipFilters win over
        // unityFilters.
        if ((!unityFilters.isEmpty() && !matches(unityFilters)) || matches(skipFilters))
            continue;
        const QString text = QString::fromUtf8(readAll(unity));
        auto it = included.globalMatch(text);
        // Each included source gets the whole batch's command; aloneCommand later puts the source
        // where the unity file was.
        while (it.hasNext())
            sources.append({it.next().captured(1), entry.value(QStringLiteral("command")).toString(),
                            entry.value(QStringLiteral("directory")).toString()});
    }
    // The error is also set when the file parsed but every unity file was filtered out or none
    // existed, so a caller can use the text as its reason to skip.
    if (sources.isEmpty())
        *error = QStringLiteral("%1 names no unity file's sources (a build with -DVELNOR_UNITY=OFF needs no check)")
                     .arg(compileCommands);
    return sources;
}

QString aloneCommand(const Source &source, const QString &depFile)
{
    // CMake ends the command with "-o <object> -c <unity file>": the source takes the unity file's place.
    QString command = source.command;
    // Anchored at the end, so only the last "-o … -c …" pair is removed.
    static const QRegularExpression tail(QStringLiteral("\\s+-o\\s+\\S+\\s+-c\\s+\\S+\\s*$"));
    command.remove(tail);
    // Single-quotes the text for sh, writing each embedded quote as '\'', so a path with spaces or
    // quotes reaches the compiler as one argument.
    auto quoted = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\''); };
    // -fsyntax-only writes no object file. -MMD -MF still writes the dependency file, leaving
    // system headers out.
    return command + QStringLiteral(" -fsyntax-only -MMD -MF ") + quoted(depFile) + QStringLiteral(" -c ")
           + quoted(source.file);
}

Outcome check(const QList<Source> &sources, const QString &cacheFile, const QStringList &rootDirs, int jobs)
{
    // The cache: for each source (portable path), the compiles that passed: their project
    // dependencies and fingerprint.
    QJsonObject cache = QJsonDocument::fromJson(readAll(cacheFile)).object();
    // known[i] is filled before any thread starts, so the workers only read it.
    std::vector<bool> known(size_t(sources.size()), false);
    for (int i = 0; i < sources.size(); ++i) {
        const QJsonArray passes = cache.value(portable(sources.at(i).file, rootDirs)).toArray();
        for (const QJsonValue &pass : passes) {
            QStringList deps;
            for (const QJsonValue &dep : pass.toObject().value(QStringLiteral("deps")).toArray())
                deps << dep.toString();
            // The stored deps are hashed again with their current contents, so any change to the
            // command, the source or one of those headers makes that pass miss.
            if (fingerprint(sources.at(i), deps, rootDirs) == pass.toObject().value(QStringLiteral("hash")).toString().toLatin1()) {
                known[size_t(i)] = true;
                break;
            }
        }
    }

    // Written whole or not at all: a run beside this one may read it meanwhile. Written as passes come,
    // so that a run cut short keeps what it did.
    auto saveCache = [&cacheFile](const QJsonObject &passes) {
        // What other runs wrote meanwhile stays; this run's entries replace theirs.
        QJsonObject merged = QJsonDocument::fromJson(readAll(cacheFile)).object();
        for (auto it = passes.begin(); it != passes.end(); ++it)
            merged.insert(it.key(), it.value());
        // Creates the cache folder on the first run on a machine.
        QDir().mkpath(QFileInfo(cacheFile).absolutePath());
        // QSaveFile writes to a temporary file and renames it on commit. If open fails, the save
        // is skipped and the run goes on.
        QSaveFile out(cacheFile);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(merged).toJson(QJsonDocument::Compact));
            out.commit();
        }
    };
    // Dependency files are named by source index, so no two workers share one; the folder is
    // removed when check returns.
    QTemporaryDir work;
    Outcome outcome;
    std::mutex lock;
    // Each next++ returns a distinct index, so each source is claimed by exactly one worker
    // without locking.
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < sources.size(); i = next++) {
            if (known[size_t(i)])
                continue;
            const Source &source = sources.at(i);
            const QString depFile = work.filePath(QStringLiteral("%1.d").arg(i));
            QProcess compiler;
            // Runs in the batch's directory so that relative -I paths and relative names in the
            // dependency file resolve as they do in the build.
            compiler.setWorkingDirectory(source.directory);
            compiler.setProcessChannelMode(QProcess::MergedChannels);
            // The command is shell text, so it runs through sh -c; nice -n 10 lowers its priority.
            compiler.start(QStringLiteral("nice"), {QStringLiteral("-n"), QStringLiteral("10"), QStringLiteral("sh"),
                                                    QStringLiteral("-c"), aloneCommand(source, depFile)});
            // There is no timeout: a compiler that never ends blocks this worker.
            compiler.waitForFinished(-1);
            const QByteArray output = compiler.readAll();
            // A crash counts as a failure whatever exit code it leaves.
            const bool passed = compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0;
            QStringList deps;
            if (passed) {
                // The source itself is left out of deps because the fingerprint already hashes it.
                // Relative names are resolved against the batch directory before they are made
                // portable.
                for (const QString &dep : depFiles(readAll(depFile)))
                    if (QFileInfo(dep).absoluteFilePath() != QFileInfo(source.file).absoluteFilePath())
                        deps << portable(QFileInfo(QDir(source.directory), dep).absoluteFilePath(), rootDirs);
                // Sorting makes the stored list and its hash the same whatever order the compiler
                // wrote.
                deps.sort();
            }
            // From here to the end of the iteration everything runs under the lock, including the
            // periodic save, because outcome and cache are shared.
            std::lock_guard<std::mutex> guard(lock);
            ++outcome.compiled;
            if (!passed) {
                // Failures are never cached, so a failing source is compiled again on every run
                // until it passes.
                outcome.failures.append({source.file, firstErrors(output)});
                continue;
            }
            // The newest pass first; a few earlier versions stay for copies of the tree at other commits.
            const QString key = portable(source.file, rootDirs);
            QJsonArray passes = cache.value(key).toArray();
            QJsonObject pass;
            pass.insert(QStringLiteral("deps"), QJsonArray::fromStringList(deps));
            pass.insert(QStringLiteral("hash"), QString::fromLatin1(fingerprint(source, deps, rootDirs)));
            passes.prepend(pass);
            // Keeps at most four passes per source; a fifth pass pushes out the oldest.
            while (passes.size() > 4)
                passes.removeLast();
            cache.insert(key, passes);
            // Every 16th compile, failures included, saves the cache; the other workers wait on
            // the lock during the write.
            if (outcome.compiled % 16 == 0)
                saveCache(cache);
        }
    };
    std::vector<std::thread> threads;
    // A jobs value below 1 still starts one worker.
    for (int j = 0; j < qMax(1, jobs); ++j)
        threads.emplace_back(worker);
    for (std::thread &t : threads)
        t.join();

    // When nothing was compiled the cache is unchanged, so it is not written again.
    if (outcome.compiled > 0)
        saveCache(cache);
    // Threads finish in any order, so failures are sorted by path to keep the report stable.
    std::sort(outcome.failures.begin(), outcome.failures.end(),
              [](const Failure &a, const Failure &b) { return a.file < b.file; });
    return outcome;
}

} // namespace sourcesalone
