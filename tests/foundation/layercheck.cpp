/*
 * Checks a source tree against a layer table. readTable turns each six-column row into a target
 * with its folders and its public and private uses, and allows a row to use only targets of
 * earlier rows. ownerOf maps a path to the target with the longest matching folder, and
 * visibleFrom gives the targets that target's headers or sources may include. checkTree scans
 * every .h and .cpp file under the table's top folders and checks each quoted include against the
 * including file's owner. It then searches the include edges between folders for a cycle. Problems
 * come back as text lines, and an empty list means the tree passed.
 */
#include "layercheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <functional>

namespace layercheck {

// Linear search by name; -1 when absent, and the first row wins if a name is duplicated.
int Table::indexOf(const QString &name) const
{
    for (int i = 0; i < targets.size(); ++i)
        if (targets.at(i).name == name)
            return i;
    return -1;
}

namespace {
QStringList words(const QString &column)
{
    // Collapses runs of whitespace; an empty column gives an empty list.
    return column.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The folder part of a path relative to the root ("core" for "core/taskresult.h").
QString folderOf(const QString &relativePath)
{
    // A path without a slash has no folder and gives an empty string, e.g. "main.cpp" gives "".
    const int slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

// Adds the target's public uses, plus its private uses unless publicOnly, then recurses with
// publicOnly true, so a dependency's private uses are never visible; e.g. A privately uses B, B
// publicly uses C and privately uses D: from A's sources this gives {B, C}, without D. out is also
// the visited set, so a repeated target is expanded only once, and an unknown target adds nothing.
void addClosure(const Table &table, const QString &target, bool publicOnly, QSet<QString> &out)
{
    const int i = table.indexOf(target);
    if (i < 0)
        return;
    QStringList next = table.targets.at(i).publicUses;
    if (!publicOnly)
        next += table.targets.at(i).privateUses;
    for (const QString &d : qAsConst(next)) {
        if (out.contains(d))
            continue;
        out.insert(d);
        addClosure(table, d, true, out);
    }
}
} // namespace

// An unreadable file yields one problem and no targets; blank lines and '#' lines are skipped, but
// lineNumber still counts them so messages name the real line.
Table readTable(const QString &path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.problems << QStringLiteral("%1: cannot be read").arg(path);
        return table;
    }
    int lineNumber = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = line.split(QLatin1Char('|'));
        // A malformed row is reported and left out of the table.
        if (columns.size() != 6) {
            table.problems << QStringLiteral("%1:%2: six columns expected").arg(path).arg(lineNumber);
            continue;
        }
        Target t;
        t.name = columns.at(0).trimmed();
        t.folders = words(columns.at(1));
        t.publicUses = words(columns.at(2));
        t.privateUses = words(columns.at(3));
        t.row = lineNumber;
        // A duplicate is reported yet still appended; indexOf will keep finding the first row.
        if (table.indexOf(t.name) >= 0)
            table.problems << QStringLiteral("%1:%2: target %3 appears twice").arg(path).arg(lineNumber).arg(t.name);
        // A target may use only targets of earlier rows: the tiers run one way, so no cycle can form.
        for (const QString &d : t.publicUses + t.privateUses) {
            // The row is not appended yet, so a target that uses itself is reported too.
            if (table.indexOf(d) < 0)
                table.problems << QStringLiteral("%1:%2: %3 uses %4, which is not a target above it in the table")
                                      .arg(path)
                                      .arg(lineNumber)
                                      .arg(t.name, d);
        }
        table.targets.append(t);
    }
    return table;
}

// Matches folder plus slash so that "core" does not claim "corelib/x.h"; the longest folder wins,
// e.g. with "core" and "core/db", "core/db/a.h" goes to the "core/db" target; on equal length the
// first row keeps it; empty when no folder matches.
QString ownerOf(const Table &table, const QString &relativePath)
{
    QString best;
    int bestLength = -1;
    for (const Target &t : table.targets) {
        for (const QString &f : t.folders) {
            if ((relativePath.startsWith(f + QLatin1Char('/'))) && f.size() > bestLength) {
                best = t.name;
                bestLength = f.size();
            }
        }
    }
    return best;
}

// Headers see only public uses, sources also private ones; the list is sorted so messages and
// tests come out in a stable order.
QStringList visibleFrom(const Table &table, const QString &target, bool headersOnly)
{
    QSet<QString> out;
    addClosure(table, target, headersOnly, out);
    QStringList list = out.values();
    list.sort();
    return list;
}

QStringList checkTree(const QString &root)
{
    Table table = readTable(root + QStringLiteral("/cmake/layers.txt"));
    QStringList problems = table.problems;

    // Only the first segment of each folder is scanned, and the scan is recursive, so deeper
    // folders are covered too.
    QSet<QString> topFolders;
    for (const Target &t : qAsConst(table.targets))
        for (const QString &f : t.folders)
            topFolders.insert(f.section(QLatin1Char('/'), 0, 0));

    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QMap<QString, QSet<QString>> folderEdges; // folder -> folders it includes from
    QMap<QPair<QString, QString>, QString> edgeExample;
    // Caches the allowed set per owner: index 1 for headers, 0 for sources; the owner itself is
    // always added, so a filled set is never empty and isEmpty marks a cache miss.
    QMap<QString, QSet<QString>> visible[2];

    QStringList files;
    for (const QString &top : qAsConst(topFolders)) {
        QDirIterator it(root + QLatin1Char('/') + top, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
    }
    // Sorted so that problems are reported in the same order on every run.
    files.sort();

    for (const QString &file : qAsConst(files)) {
        const QString owner = ownerOf(table, file);
        if (owner.isEmpty()) {
            problems << QStringLiteral("%1: no target builds folder %2").arg(file, folderOf(file));
            continue;
        }
        const bool header = file.endsWith(QLatin1String(".h"));
        QSet<QString> &allowed = visible[header ? 1 : 0][owner];
        if (allowed.isEmpty()) {
            const QStringList v = visibleFrom(table, owner, header);
            allowed = QSet<QString>(v.begin(), v.end());
            allowed.insert(owner);
        }
        QFile f(root + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            problems << QStringLiteral("%1: cannot be read").arg(file);
            continue;
        }
        int lineNumber = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++lineNumber;
            const QRegularExpressionMatch m = includeLine.match(line);
            if (!m.hasMatch())
                continue;
            const QString included = m.captured(1);
            // Skips includes whose first segment is not a scanned top folder, and any include
            // without a slash, such as a bare file name.
            if (!topFolders.contains(included.section(QLatin1Char('/'), 0, 0)) || !included.contains(QLatin1Char('/')))
                continue;
            const QString target = ownerOf(table, included);
            const QString where = QStringLiteral("%1:%2").arg(file).arg(lineNumber);
            if (target.isEmpty()) {
                problems << QStringLiteral("%1: includes %2, which no target builds").arg(where, included);
                continue;
            }
            // A forbidden include is reported, yet its folder edge is still recorded for the cycle
            // search.
            if (!allowed.contains(target)) {
                problems << QStringLiteral("%1: includes %2 of target %3, which %4 %5 may not use")
                                .arg(where, included, target, owner,
                                     header ? QStringLiteral("headers") : QStringLiteral("sources"));
            }
            // Edges run between folders, not targets; includes within one folder make no edge;
            // edgeExample keeps the last include seen for each edge.
            const QString from = folderOf(file), to = folderOf(included);
            if (from != to) {
                folderEdges[from].insert(to);
                edgeExample.insert({from, to}, where);
            }
        }
    }

    // A cycle among folders, found by depth-first search; reported with one include per edge.
    QMap<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    // Depth-first search in sorted order, so the same cycle is found on every run; a neighbour
    // still on the path closes a cycle, e.g. path [a, b, c] with c -> a gives steps a -> b, b ->
    // c, c -> a, each with its example include.
    std::function<bool(const QString &)> visit = [&](const QString &folder) -> bool {
        state[folder] = 1;
        path << folder;
        const QSet<QString> next = folderEdges.value(folder);
        QStringList sorted(next.begin(), next.end());
        sorted.sort();
        for (const QString &n : qAsConst(sorted)) {
            if (state.value(n) == 1) {
                QStringList cycle = path.mid(path.indexOf(n));
                cycle << n;
                QStringList steps;
                for (int i = 0; i + 1 < cycle.size(); ++i)
                    steps << QStringLiteral("%1 -> %2 (%3)").arg(cycle[i], cycle[i + 1], edgeExample.value({cycle[i], cycle[i + 1]}));
                problems << QStringLiteral("folder include cycle: ") + steps.join(QStringLiteral("; "));
                // Returning true stops the whole search, so at most one cycle is reported.
                return true;
            }
            if (state.value(n) == 0 && visit(n))
                return true;
        }
        path.removeLast();
        state[folder] = 2;
        return false;
    };
    // QMap keys are already sorted, so the start folders follow a fixed order.
    QStringList folders = folderEdges.keys();
    for (const QString &folder : qAsConst(folders))
        if (state.value(folder) == 0 && visit(folder))
            break;
    return problems;
}

} // namespace layercheck
