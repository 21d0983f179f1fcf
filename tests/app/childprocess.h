#pragma once
// This test program started again as a child process that runs one named scenario instead of the
// tests: the program (or its database layer) in a process of its own, which the test can stop as a
// kill or a power cut stops the program, give a file size limit (a full disk), or let hold a database.
//
// The child prints what it reaches as lines on its output: each write point of the program
// (database/writepoints.h) and each point of its scenario, numbered from 1 in one series, and with
// each the scenario's state at that moment. Asked to stop at point n, it ends itself there with
// SIGKILL: nothing after it runs, nothing is cleaned up, the engine gets no chance to finish.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace velnor::test {

// ---- in the child

// A scenario: returns the child's exit code. Registered by a static object in the test's file.
struct ChildScenario
{
    ChildScenario(const char *name, std::function<int()> run);
};

// A setting the parent gave the child (empty when not given).
QString childSetting(const QString &name);
// Prints a line for the parent at once.
void childSay(const QString &line);
// A point of the scenario (after the write points reached so far); the child may stop here.
void childPoint(const QString &name);
// What the child prints as its state with each point from now on.
void setChildState(std::function<QString()> state);

// ---- in the parent

// A point the child reached: its number, its name and the scenario's state then.
struct ChildPointSeen
{
    int number = 0;
    QString name;
    QString state;
};

class ChildRun
{
public:
    // Starts the child on the scenario with the settings; its temporary files go under `scratch`.
    // With stopAt above 0 it ends itself at that point; with fileSizeLimit above 0 its files cannot
    // grow past that many bytes (writes past it fail, as on a full disk).
    ChildRun(const QString &scenario, const QMap<QString, QString> &settings, const QString &scratch,
             int stopAt = 0, qint64 fileSizeLimit = 0);
    ~ChildRun();
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    // Waits for a line that starts with the text (the child's own, or its end); false when the child
    // ended before or the bound passed.
    bool waitForLine(const QString &start, int timeoutMs);
    // Waits for the child's end; false when it did not end within the bound (it is then killed).
    bool waitForEnd(int timeoutMs);
    void kill();

    QStringList lines() const { return m_lines; }
    // The lines after "key " of each line that starts so.
    QStringList values(const QString &key) const;
    QList<ChildPointSeen> points() const;
    // Whether it ended by its own SIGKILL, and its exit code when it ended normally.
    bool killed() const;
    int exitCode() const { return m_process.exitCode(); }
    // Everything it printed, for a failure's message.
    QString output() const;

private:
    void read();
    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_errors;
    QStringList m_lines;
};

} // namespace velnor::test
