#pragma once
// One-line statements and single values on a test's database connection, and checks that print the
// database's or the task result's error text when they fail. Shared by every database-backed test.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace velnor::test {

// Runs one statement outside any transaction of ours (committed at once); false with the error text
// and the statement in `error`.
bool run(const QSqlDatabase &db, const QString &sql, QString *error = nullptr);
// The first column of the first row, invalid when the statement fails or gives no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql);
// scalar as a number, -1 when there is none.
int count(const QSqlDatabase &db, const QString &sql);
// Every row of a query, its columns joined by "|" (null as "<null>", text trimmed), in the order the
// query gives; one row "error: ..." when it fails.
QStringList rows(const QSqlDatabase &db, const QString &sql);
// The supplied levels of a topic in syllabus 15 (levels made in a test left out), in sequence order.
QList<int> suppliedLevels(const QSqlDatabase &db, int topicNumber);
// Whether the database's catalogue holds a table (or view) of this exact, upper-case name; false also
// when the catalogue cannot be read.
bool hasTable(const QSqlDatabase &db, const QString &table);
// Statements that give a database the question extract options of older databases: a short text
// column (the question copy procedure, which names it, is left empty).
QStringList shortQuestionExtractOptions();
// Statements that give a database the shape an installation made before the latest supplied-content
// mends keeps (reports, lessons, help rows, chords and guitar symbols), at the same version.
QStringList olderContentShape();
// The test, course and activity reports before completion followed the course runner (part of the
// older shape); with practiceTime the activity report reads the practice rows' time.
QStringList reportsBeforeCompletion(bool practiceTime);
// The practice rows procedure before it read all selected users in one walk.
QStringList practiceRowsUserByUser();
// The course and activity report procedures before they read a test entry's figures from the test's run.
QStringList courseReportsBeforeTestRuns();
// The course results procedure and the course entries view before a test entry took its test's name,
// made from the database's present ones.
QStringList courseEntriesBeforeTestNames(const QSqlDatabase &db);
// The repair steps whose check finds an older shape in this database, in the order they run.
QStringList repairsDue(const QSqlDatabase &db);

} // namespace velnor::test

#define VERIFY_RUN(db, sql)                                                                          \
    do {                                                                                             \
        QString runError_;                                                                           \
        QVERIFY2(velnor::test::run(db, sql, &runError_), qPrintable(runError_));                     \
    } while (false)

// Opens a TestDatabase fixture into `connection` (in initTestCase, init or a test), failing the test
// with the reason when it cannot.
#define VERIFY_OPEN(fixture, connection)                                                             \
    do {                                                                                             \
        QVERIFY2((fixture).ok(), qPrintable((fixture).error()));                                     \
        (connection) = (fixture).open();                                                             \
        QVERIFY2((connection).isOpen(), qPrintable((fixture).error()));                              \
    } while (false)

// Checks a call that fills a TTaskResult; on failure prints the result's whole text.
#define VERIFY_OK(result, expr) QVERIFY2((expr), qPrintable((result).fullText()))
