/*
 * TCourseFilter holds the choices that TCourse::matchesFilter checks against a course already in
 * memory. TCourseList builds on TDataRecordList<TCourse>, and its constructor flag sets ownership.
 * load clears the list, reads and then sorts, while read only appends. Static members produce SQL
 * fragments or short number lists straight from the database without filling a list. The result
 * loaders accept an optional IMissingCourseHandler for rows that name courses the list does not
 * hold.
 */
#pragma once
// The course list: reads, owns, sorts and looks up courses, tests and lesson sets; builds the SQL
// conditions that choose the courses a user may take; loads a student's entry summaries and attempt
// results from the stored report types.
#include "core/inttext.h"
#include "records/curriculum/course.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlDatabase>

#include <memory>

class TCloudProgramInfo;
class TReportParams;

class TCourseFilter
{
public:
    // ignoreCountry starts true, so the country given here is checked only after that flag is
    // cleared.
    explicit TCourseFilter(const QString &countryCode = QString()) : country(countryCode) {}
    void applyEditionDefaults();

    bool allowCourses = true;
    bool allowTests = true;
    bool allowLessonSets = false;
    // 1 keeps only supplied-number courses and 2 only the others. Any other value keeps both.
    qint32 origin = 0;
    // This flag is consulted only for supplied tests whose numbers the cloud program does not
    // restrict.
    bool ignoreCountry = true;
    // applyEditionDefaults sets this from the running edition.
    bool hideHidden = false;
    QString country;
};

class TCourseList : public TDataRecordList<TCourse>
{
    Q_DECLARE_TR_FUNCTIONS(TCourseList)
public:
    // Asked by the result loaders when a row names a course or test (kind 1) the list lacks.
    class IMissingCourseHandler
    {
    public:
        virtual ~IMissingCourseHandler() = default;
        // The default ignores its arguments and returns true for every missing number.
        [[nodiscard]] virtual bool courseMissing(TTaskResult &result, int courseNumber, int kind)
        {
            Q_UNUSED(result) Q_UNUSED(courseNumber) Q_UNUSED(kind)
            return true;
        }
    };

    // The owning flag is passed straight to the base list. readCourse builds an owning list and
    // takes its one course out of it.
    explicit TCourseList(bool owning = true) : TDataRecordList<TCourse>(owning) {}

    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, int edition, const QString &countryCode,
              int courseNumber, int userNumber, int courseType);
    // read neither clears nor sorts, so calling it twice appends the same courses again.
    [[nodiscard]] bool read(TTaskResult &result, const QSqlDatabase &connection, int edition, const QString &countryCode,
              int courseNumber, int userNumber, int courseType);
    static std::unique_ptr<TCourse> readCourse(TTaskResult &result, const QSqlDatabase &connection,
                                               int courseNumber, const QString &countryCode);
    void sort();
    static bool courseLess(const TCourse *a, const TCourse *b);
    // Both readers run on the caller's query object and use its connection.
    [[nodiscard]] bool readClassLinks(TTaskResult &result, TSqlQuery &query);
    [[nodiscard]] bool readTimeslots(TTaskResult &result, TSqlQuery &query);

    TCourse *find(int courseNumber) const;
    int indexOf(int courseNumber) const;
    QString courseName(int courseNumber) const;
    int countOfType(int courseType) const;
    int indexOfDuplicateName(const TCourse *course) const;
    void translatedCourseNumbers(QList<int> &numbers, int edition) const;
    void clearAttempts();
    void removeClass(int classNumber, int edition);
    void retranslate();

    static QString entryCountColumns();
    static QString courseFilterSql(const QString &alias, const QString &countryCode, int edition, int userNumber);
    static QString testFilterSql(const QString &alias, const QString &countryCode, int edition, int userNumber);
    [[nodiscard]] static bool userCourses(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &list, int userNumber);
    [[nodiscard]] static bool userTests(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &list, int userNumber);
    static QMap<int, int> retakeByCourse(TTaskResult &result, const QSqlDatabase &connection, int edition);
    static QList<int> hiddenResultNumbers(TTaskResult &result, const QSqlDatabase &connection, int edition);
    static QList<int> translateMarkedNumbers(TTaskResult &result, const QSqlDatabase &connection, int edition);

    // Result tables of a student's courses and tests (report types 16, 5, 17 and 11). They run the
    // report data sources, so they are defined with the reports (reports/courseresulttables.cpp).
    [[nodiscard]] bool loadCourseEntrySummaries(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params);
    [[nodiscard]] bool loadTestEntrySummaries(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params);
    [[nodiscard]] bool loadCourseResults(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params,
                           IMissingCourseHandler *handler);
    [[nodiscard]] bool loadTestResults(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params,
                         IMissingCourseHandler *handler);

private:
    // The single body behind courseFilterSql and testFilterSql. The tests flag picks the cloud
    // restriction and, for alias "v", the test_num column.
    static QString filterSql(const QString &alias, const QString &countryCode, int edition, int userNumber, bool tests);
    [[nodiscard]] bool loadSummaries(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params, bool tests);
    [[nodiscard]] bool loadResults(TTaskResult &result, const QSqlDatabase &connection, TReportParams &params,
                     IMissingCourseHandler *handler, bool tests);
};
