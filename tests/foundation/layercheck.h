#pragma once
// Checks a source tree against its dependency table (cmake/layers.txt): every folder of program code
// belongs to a target, each target uses only targets below it, every #include stays inside what its
// target may use (a header only what its target makes public), and the folder-level include graph has
// no cycle. Each problem is one line naming the file and line where it can be.
#include <QMap>
#include <QString>
#include <QStringList>

namespace layercheck {

struct Target
{
    QString name;
    QStringList folders;
    QStringList publicUses;
    QStringList privateUses;
    int row = 0;
};

struct Table
{
    QList<Target> targets;
    QStringList problems;
    int indexOf(const QString &name) const;
};

Table readTable(const QString &path);
// The target that owns a file (its deepest folder listed in the table); empty when none does.
QString ownerOf(const Table &table, const QString &relativePath);
// Targets whose headers a source (or, with headersOnly, a header) of the target may include.
QStringList visibleFrom(const Table &table, const QString &target, bool headersOnly);
// Every problem of the tree below root, whose table is root + "/cmake/layers.txt".
QStringList checkTree(const QString &root);

} // namespace layercheck
