/*
 * Declares the course record and its course type values. TCourse derives from TDataRecord:
 * columns() maps the G_COURSE row onto the fields, and each translatable text has a stored field
 * holding its source for retranslate. Edits set modified or the class and timeslot flags, and save
 * writes the drill options, row, links and entries in that order. Copying is disabled because the
 * course owns the attempt and entry summary objects its lists point to.
 */
#pragma once
// Courses, tests and lesson sets: one G_COURSE row with its drill options, class links, countries,
// entries, timeslots and, for the signed-in student, attempt and entry summary records.
#include "core/inttext.h"
#include "database/columntable.h"
#include "database/datarecord.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/courseresult.h"
#include "records/curriculum/coursetimeslot.h"
#include "records/curriculum/drilloptions.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TCloudProgramInfo;
class TCourseFilter;

// The values kept in COURSE_TYPE.
enum TCourseType { ctCourse = 0, ctTest = 1, ctLessonSet = 2 };

class TCourse : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TCourse)
public:
    TCourse();
    // Deleted because a copy would share the owned attempt and summary pointers.
    TCourse(const TCourse &) = delete;
    TCourse &operator=(const TCourse &) = delete;
    ~TCourse() override;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(COURSE_NUM); }
    QString tableName() const override { return QStringLiteral("G_COURSE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    // The G_COURSE columns: read into a course and bound from it.
    static const TColumnTable<TCourse> &columns();

    [[nodiscard]] bool saveClasses(TTaskResult &result, TSqlQuery &query);
    [[nodiscard]] bool saveTimeslots(TTaskResult &result, TSqlQuery &query);
    QString validate(const QSqlDatabase &connection) const;
    static int nameMaxLength(const QSqlDatabase &connection);
    static int descriptionMaxLength(const QSqlDatabase &connection);
    static int copyrightMaxLength(const QSqlDatabase &connection);
    static QString typeName(int type, bool plural);
    static TIntTextList timerAlertTypes();
    bool option(int index) const;
    bool setOption(int index, bool value);
    bool isTranslated() const;
    void retranslate();
    QString nameWithoutGroup() const;
    QString timeLimitText() const;
    int entryCount() const;
    void setTotalEntryTime(int seconds);
    void updateTotalEntryTime();
    bool hasTimeLimits() const;
    int questionCount() const;
    int lastEntryQuestionCount() const;
    bool hasLibraryQuestions() const;
    [[nodiscard]] bool readHasLibraryQuestions(TTaskResult &result, TSqlQuery &query, bool &answer) const;
    [[nodiscard]] bool hasResults(TTaskResult &result, const QSqlDatabase &connection, bool &answer, bool force);
    bool hasLimitedAttemptsLeft() const;
    bool isImportLocked() const { return LOCK_WHEN_IMPORTED && IMPORTED; }
    // Course numbers 900000 to 999999 form a reserved range.
    bool isReservedNumber() const { return COURSE_NUM >= 900000 && COURSE_NUM <= 999999; }
    void addCountry(const QString &code);
    bool isForCountry(const QString &code) const;
    void removeClass(int classNumber, int edition);
    [[nodiscard]] bool unsupportedEntries(TTaskResult &result, const QSqlDatabase &connection, QList<int> &entryNumbers,
                            bool &hasTimeLimit, bool keepLibraryEntries, const QSet<int> &topicNumbers) const;
    bool matchesFilter(const TCourseFilter &filter) const;
    bool matchesFilter(const TCourseFilter &filter, const TCloudProgramInfo &cloud) const;
    void clearAttempts();
    void clearEntrySummaries();

    static int newCourseNumber(TTaskResult &result, const QSqlDatabase &connection);
    static int newCourseUserNumber(TTaskResult &result, const QSqlDatabase &connection);
    static int copyCourse(TTaskResult &result, int sourceNumber, const QSqlDatabase &connection);
    [[nodiscard]] static bool deleteEntries(TTaskResult &result, int courseNumber, const QList<int> &entryNumbers, TSqlQuery &query);
    [[nodiscard]] static bool moveEntryUp(TTaskResult &result, int courseNumber, int entryNumber, const QSqlDatabase &connection);
    [[nodiscard]] static bool moveEntryDown(TTaskResult &result, int courseNumber, int entryNumber, const QSqlDatabase &connection);
    [[nodiscard]] static bool clearResults(TTaskResult &result, int courseNumber, const QSqlDatabase &connection);
    [[nodiscard]] static bool clearAllResults(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] static bool assignDefaultClass(TTaskResult &result, int courseNumber, const QSqlDatabase &connection);

    QStringList countries;
    // Read-only. entryCount uses it until the entries are loaded.
    qint32 INITIAL_ENTRY_COUNT = 0;
    // Both flags are cleared by saveClasses and saveTimeslots only after a successful write.
    bool classesChanged = false;
    bool timeslotsChanged = false;
    qint32 COURSE_NUM = 0;
    QString COURSE_NAME;
    // The untranslated source of COURSE_NAME. retranslate always starts from it.
    QString storedName;
    qint32 COURSE_TYPE = ctCourse;
    QString COURSE_DESC;
    QString storedDescription;
    qint32 APP_NUM = 0;
    bool CAN_DELETE = true;
    bool RESUME = true;
    // Seconds. 0 or less means no whole-course limit.
    qint32 TIME_LIMIT = 0;
    // Allowed attempts. 0 or less means unlimited in hasLimitedAttemptsLeft.
    qint32 RETAKE = 1;
    bool HIDDEN = false;
    bool RESULTS_SHOW_END = true;
    bool RESULTS_USER_VIEW = true;
    bool ENTRIES_USER_VIEW = true;
    qint32 SCORE_DISPLAY = 2;
    QString COPYRIGHT_MESSAGE;
    QString storedCopyright;
    bool TEST_TELLANSWER = true;
    bool TEST_TEMPO_CHANGE = false;
    qint32 LESSON_TOPIC_NUM = 0;
    QString SORT_KEY;
    bool IMPORTED = false;
    bool LOCK_WHEN_IMPORTED = false;
    bool TRANSLATE = false;
    qint32 WARNING_TIME_SECS = 60;
    qint32 TIMER_ALERT_TYPE = 0;
    // Lesson sets have no options. Their DRILL_OPTIONS_NUM is written as NULL while the number is
    // 0.
    TDrillOptions drillOptions;
    bool USE_OPTIONS_FOR_NON_FIXED = false;
    QString GROUP_NAME;
    QString storedGroupName;
    qint32 LTI_RESULT_ATTEMPT_TYPE = 0;
    qint32 TARGET_PLATFORM = 0;
    bool IS_DEPRECATED = false;
    QList<int> classNumbers;
    // Written by save only when loaded.
    TCourseEntryList entries;
    qint32 TOTAL_ENTRY_TIME = 0;
    // Set by retranslate when a translator lacks the course name.
    bool untranslated = false;
    QList<TCourseAttemptResult *> attempts;        // owned
    QList<TCourseEntrySummary *> entrySummaries;   // owned
    // The cache hasResults fills and reuses unless forced.
    bool resultsChecked = false;
    bool resultsFound = false;
    qint32 storedRetake = 1;
    TCourseTimeslotList timeslots;
};
