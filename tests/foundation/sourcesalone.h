#pragma once
// Every source of the program must compile on its own, as it does without the unity build: a unity
// batch hides a missing #include when an earlier file of the batch made the name known. The check
// takes each unity file's command from compile_commands.json and runs it on each source the batch
// includes, checking syntax only. A source whose compile passed once is not compiled again while its
// command, its text and the project headers it read are unchanged: those passes are kept in a cache
// file, so a later run compiles only what changed.
#include <QList>
#include <QString>
#include <QStringList>

namespace sourcesalone {

struct Source
{
    QString file;      // absolute path of the .cpp
    QString command;   // the unity file's compile command (shell text)
    QString directory; // where it runs
};

// The sources of the unity files whose path contains one of `unityFilters` (all when empty) and none
// of `skipFilters`. Empty with `error` set when the compile commands cannot be read.
QList<Source> unitySources(const QString &compileCommands, const QStringList &unityFilters,
                           const QStringList &skipFilters, QString *error);

// The command that checks one source alone and writes its project dependencies to `depFile`.
QString aloneCommand(const Source &source, const QString &depFile);

struct Failure
{
    QString file;
    QString errors; // the compiler's first error lines
};

struct Outcome
{
    QList<Failure> failures;
    int compiled = 0; // how many sources were compiled (the others passed before, unchanged)
};

// Checks the sources, `jobs` at a time. Paths below `rootDirs` are stored relative to them in the
// cache, so that copies of the tree share their passes.
Outcome check(const QList<Source> &sources, const QString &cacheFile, const QStringList &rootDirs, int jobs);

} // namespace sourcesalone
