// The result tables of a student's courses and tests, read from the stored report types through the
// program's SQL data source.
#include "records/curriculum/courselist.h"

#include "reportkit/reporterror.h"
#include "reports/reportparams.h"
#include "reports/reportsqldatasourcevn.h"

#include <QSqlError>

namespace {
// Bundles a report data source with the error object it reports into, so each load owns one query
// and reads cells by column position.
struct TResultTableSource
{
    RKReportError error;
    RKReportSQLDataSourceVN source;

    // Points the source at the stored query type "TCourseList", built from the caller's
    // parameters, on the given connection's name. False means the query did not open, and the
    // reason is in error.
    bool open(TReportParams &params, const QSqlDatabase &connection)
    {
        source.setId(QStringLiteral("TCourseList"));
        source.setErrorHandler(&error);
        source.setQuery(&params, connection.connectionName());
        return source.open();
    }
    int column(const char *name) const { return source.columnIndexByName(QLatin1String(name)); }
    // A negative position yields 0 (and textAt an empty string) without reading the row, so a
    // column that one query type lacks leaves its field at that default.
    int intAt(int position) const { return position < 0 ? 0 : source.value(position).toInt(); }
    QString textAt(int position) const { return position < 0 ? QString() : source.value(position).toString(); }
};

// Returns the item at 1-based position number, first appending default-constructed items until the
// list is that long; number must be at least 1. With 2 items and number 5, three are appended and
// the fifth is returned. A number already in range returns the existing item, so a later row with
// the same number overwrites it.
template <typename T>
T *growToPosition(QList<T *> &list, int number)
{
    while (list.size() < number)
        list.append(new T);
    return list.at(number - 1);
}
} // namespace

// Fills each known course's entry summaries from the open query, one row per entry; tests switches
// the key and question-count columns and which extra fields are read. Rows whose course number is
// not in the list, or whose entry number is below 1, are skipped.
bool TCourseList::loadSummaries(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params, bool tests)
{
    TResultTableSource table;
    if (!table.open(params, connection))
        return result.set(table.error.errorMessage(), TTaskResult::etGeneralError);
    const int cCourse = table.column(tests ? "TEST_NUM" : "COURSE_NUM"), cEntry = table.column("ENTRY_NUM"),
              cType = table.column("ENTRY_TYPE"), cTitle = table.column("ENTRY_TITLE"),
              cQuestions = table.column(tests ? "QUESTIONS" : "ENTRY_QUESTIONS"),
              cSyllabusNum = table.column("SYLLABUS_NUM"), cSyllabusName = table.column("SYLLABUS_NAME"),
              cTopicName = table.column("TOPIC_NAME"), cLevelName = table.column("LEVEL_NAME"),
              cTypeDesc = table.column("ENTRY_TYPE_DESC"), cTestNum = table.column("TEST_NUM"),
              cTestName = table.column("TEST_NAME"), cTestEntries = table.column("TEST_NUM_ENTRIES"),
              cMarks = table.column("MARKS_PER_QUESTION"), cPlays = table.column("PLAYS"),
              cPlays2 = table.column("PLAYS_2"), cLimit = table.column("ENTRY_TIME_LIMIT_SECONDS");
    QSqlQuery *query = table.source.query();
    while (query->next()) {
        TCourse *course = find(table.intAt(cCourse));
        const int n = table.intAt(cEntry);
        if (!course || n < 1)
            continue;
        TCourseEntrySummary *s = growToPosition(course->entrySummaries, n);
        s->entryNumber = n;
        s->entryType = table.intAt(cType);
        s->title = table.textAt(cTitle);
        s->questions = table.intAt(cQuestions);
        s->syllabusName = table.textAt(cSyllabusName);
        s->levelName = table.textAt(cLevelName);
        if (tests) {
            s->topicName = table.textAt(cTopicName);
            s->marksPerQuestion = table.intAt(cMarks);
            // Total marks come from the row rather than a column: 2 marks per question over 10
            // questions gives 20.
            s->totalMarks = s->marksPerQuestion * s->questions;
            s->plays = table.intAt(cPlays);
            s->plays2 = table.intAt(cPlays2);
            s->timeLimit = table.intAt(cLimit);
        } else {
            s->syllabusNumber = table.intAt(cSyllabusNum);
            s->entryTypeDescription = table.textAt(cTypeDesc);
            s->testNumber = table.intAt(cTestNum);
            s->testName = table.textAt(cTestName);
            s->testEntryCount = table.intAt(cTestEntries);
        }
    }
    // A fetch error ends the loop just as the last row would, so it is checked here and reported
    // instead of a partial table passing as success.
    if (query->lastError().isValid())
        return result.set(query->lastError().text(), TTaskResult::etGeneralError);
    table.source.close();
    return true;
}

// Fills each course's attempts and, under each attempt, its entry results, one row per attempt
// entry. Unlike the summaries, an unknown course number is offered to handler; a false answer from
// it aborts the whole load with false.
bool TCourseList::loadResults(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params,
                              IMissingCourseHandler *handler, bool tests)
{
    TResultTableSource table;
    if (!table.open(params, connection)) {
        result.set(table.error.errorMessage(), TTaskResult::etGeneralError);
        if (tests)
            result.prependMessage(tr("Unable to execute test results."));
        return false;
    }
    const int cCourse = table.column(tests ? "TEST_NUM" : "COURSE_NUM"),
              cAttempt = table.column(tests ? "ATTEMPT_NUM" : "COURSE_ATTEMPT_NUM"),
              cOutcome = table.column(tests ? "ATTEMPT_RESULT" : "ATTEMPT_COMPLETED"),
              cEntry = table.column(tests ? "ENTRY_NUM" : "COURSE_ENTRY_NUM"), cAttempted = table.column("ATTEMPTED"),
              cCorrect = table.column("CORRECT"), cComplexCorrect = table.column("COMPLEX_CORRECT"),
              cComplexTotal = table.column("COMPLEX_TOTAL"), cCompleted = table.column("ENTRY_COMPLETED"),
              cCorrectMarks = table.column("CORRECT_MARKS"), cComplexMarks = table.column("COMPLEX_MARKS"),
              cSpent = table.column("ENTRY_TIME_SPENT_SECONDS");
    QSqlQuery *query = table.source.query();
    while (query->next()) {
        const int number = table.intAt(cCourse);
        TCourse *course = find(number);
        if (!course && handler) {
            // The third argument is 1 for tests and 0 for courses; the list is searched again
            // because the handler may have added the course.
            if (!handler->courseMissing(result, number, tests ? 1 : 0))
                return false;
            course = find(number);
        }
        if (!course)
            continue;
        const int a = table.intAt(cAttempt);
        const int e = table.intAt(cEntry);
        // Both numbers are 1-based positions for growToPosition, so 0 or negative values,
        // including the 0 a missing column gives, drop the row.
        if (a < 1 || e < 1)
            continue;
        TCourseAttemptResult *attempt = growToPosition(course->attempts, a);
        attempt->attemptNumber = a;
        // Every row of an attempt rewrites its outcome. Tests keep the stored result code; courses
        // reduce the completed flag to 0 or 1, so a stored 5 becomes 1.
        attempt->outcome = tests ? table.intAt(cOutcome) : (table.intAt(cOutcome) != 0 ? 1 : 0);
        TCourseEntryResult *r = growToPosition(attempt->entryResults, e);
        r->entryNumber = e;
        r->attempted = table.intAt(cAttempted);
        r->correct = table.intAt(cCorrect);
        r->complexCorrect = table.intAt(cComplexCorrect);
        r->complexTotal = table.intAt(cComplexTotal);
        r->entryCompleted = table.intAt(cCompleted) != 0;
        if (tests) {
            r->correctMarks = table.intAt(cCorrectMarks);
            r->complexMarks = table.intAt(cComplexMarks);
            r->timeSpent = table.intAt(cSpent);
        }
    }
    if (query->lastError().isValid()) {
        result.set(query->lastError().text(), TTaskResult::etGeneralError);
        if (tests)
            result.prependMessage(tr("Unable to fetch on test results."));
        return false;
    }
    table.source.close();
    return true;
}

bool TCourseList::loadCourseEntrySummaries(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params)
{
    // The four public loaders only select one of the two shared routines; the bool picks the test
    // or the course column set.
    return loadSummaries(result, connection, params, false);
}

bool TCourseList::loadTestEntrySummaries(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params)
{
    return loadSummaries(result, connection, params, true);
}

bool TCourseList::loadCourseResults(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params,
                                    IMissingCourseHandler *handler)
{
    return loadResults(result, connection, params, handler, false);
}

bool TCourseList::loadTestResults(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params,
                                  IMissingCourseHandler *handler)
{
    return loadResults(result, connection, params, handler, true);
}
