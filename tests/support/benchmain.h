#pragma once
// The main() of a benchmark program that opens the embedded database: Firebird gets its own lock
// folder (unless one is set), so a run never meets the lock files of tests or of the program.
// Header only, so the test support library needs no benchmark library.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velnor::test {

inline int runDatabaseBenchmarks(int argc, char **argv)
{
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace velnor::test
