#pragma once
// Course entries: the steps of a course, test or lesson set (a drill at a level, a lesson, a test, a
// text page or a drill over library questions), with the drill part of drill entries.
#include "database/datarecord.h"

#include <QColor>
#include <QCoreApplication>
#include <QIcon>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

template <typename R>
class TColumnTable;

enum TCourseEntryType { ceDrill = 0, ceLesson = 1, ceTest = 2, ceDisplay = 3, ceLibraryDrill = 4 };

QString courseEntryTypeName(int type);
QColor courseEntryTypeColour(int type);
QIcon courseEntryTypeIcon(int type);
QString courseEntryEndReasonName(int reason);

class TCourseEntryDrill : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TCourseEntryDrill)
public:
    TCourseEntryDrill() = default;
    TCourseEntryDrill(const TCourseEntryDrill &other) = default;
    ~TCourseEntryDrill() override;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QStringLiteral("%1,%2").arg(COURSE_NUM).arg(ENTRY_NUM); }
    QString tableName() const override { return QStringLiteral("G_COURSE_ENTRY_DRILL"); }
    // The exchange files keep the options number of the row; the entry editors never change it.
    QStringList excludedFields() const override { return {QStringLiteral("DRILL_OPTIONS_NUM")}; }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TCourseEntryDrill> &columns();
    [[nodiscard]] bool saveQuestions(TTaskResult &result, TSqlQuery &query, int previousCount);

    QString validate(int entryType, bool checkLibraryQuestions) const;
    QString validateAssessment() const;
    void copyAssessment(const TCourseEntryDrill &other);

    qint32 COURSE_NUM = 0;
    qint32 ENTRY_NUM = 0;
    qint32 PLAYS = 1;
    qint32 PLAYS_2 = 0;
    qint32 QUESTIONS = 1;
    qint32 LEVEL_DEF_NUM = 0;
    qint32 MARKS_PER_QUESTION = 1;
    bool CONTENT_QUESTIONS_RANDOM = true;
    bool USE_ASSESSMENT_PERCENTAGES = false;
    bool PERC_B_REPEAT = true;
    bool PERC_B_LESSONS = true;
    bool PERC_B_CONTINUE = false;
    bool PERC_S_REPEAT = true;
    bool PERC_S_LESSONS = true;
    bool PERC_S_CONTINUE = false;
    bool PERC_F_REPEAT = true;
    bool PERC_F_LESSONS = true;
    bool PERC_F_CONTINUE = true;
    qint32 PERC_FORWARD = 80;
    qint32 PERC_BACKWARD = 50;
    QList<int> questions;        // G_COURSE_ENTRY_QUESTION, in QUESTION_SEQ_NUM order
    QList<int> savedQuestions;   // as last read or written
    qint32 SYLLABUS_NUM = 0;     // of the level (read only)
    qint32 TOPIC_NUM = 0;        // of the level (read only)
    qint32 USE_CONTENT_PERCENTAGE = 0;
};

class TCourseEntry : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TCourseEntry)
public:
    TCourseEntry() = default;
    TCourseEntry(const TCourseEntry &other);
    TCourseEntry &operator=(const TCourseEntry &) = delete;
    ~TCourseEntry() override;

    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QStringLiteral("%1,%2").arg(COURSE_NUM).arg(ENTRY_NUM); }
    QString tableName() const override { return QStringLiteral("G_COURSE_ENTRY"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TCourseEntry> &columns();

    int entryType() const { return ENTRY_TYPE; }
    bool hasDrill() const { return ENTRY_TYPE == ceDrill || ENTRY_TYPE == ceLibraryDrill; }
    TCourseEntryDrill *drill() const { return hasDrill() ? m_drill.get() : nullptr; }
    // The drill part whatever the type (also one marked deleted after a change of type).
    TCourseEntryDrill *drillPart() const { return m_drill.get(); }
    void setDrillPart(std::unique_ptr<TCourseEntryDrill> drill);
    void setEntryType(int type);
    std::unique_ptr<TCourseEntry> duplicate(int newEntryNumber) const;
    // An entry as it travels in a request (showAdmin's tab): its course and entry numbers, never an
    // address that may be gone by the time the request is handled.
    static qulonglong requestKey(int courseNumber, int entryNumber)
    {
        return (qulonglong(quint32(courseNumber)) << 32) | quint32(entryNumber);
    }
    static int courseOfRequestKey(qulonglong key) { return int(quint32(key >> 32)); }
    static int entryOfRequestKey(qulonglong key) { return int(quint32(key & 0xffffffffu)); }
    int questionCount() const;
    bool usesLibraryQuestions() const;
    void retranslateTitle();
    static QString newEntryTitle();
    QString validate(const QSqlDatabase &connection, bool checkLibraryQuestions) const;
    static int titleLength(const QSqlDatabase &connection);
    static int displayTextLength(const QSqlDatabase &connection);
    QString typeName() const { return courseEntryTypeName(ENTRY_TYPE); }
    QColor colour() const { return courseEntryTypeColour(ENTRY_TYPE); }
    QIcon icon() const { return courseEntryTypeIcon(ENTRY_TYPE); }

    qint32 ENTRY_TYPE = ceDisplay;
    qint32 COURSE_NUM = 0;
    qint32 ENTRY_NUM = 0;
    QString ENTRY_TITLE;        // shown
    QString storedTitle;
    bool ENTRY_TITLE_IS_AUTO = true;
    qint32 ENTRY_INDENT = 0;
    qint32 TIME_LIMIT_SECS = 0;
    qint32 WARNING_TIME_SECS = 60;
    qint32 TIMER_ALERT_TYPE = 0;
    qint32 LESSON_NUM = 0;
    bool LESSON_PLAYBACK_AUTO = false;
    qint32 TEST_NUM = 0;
    bool TEST_PASS_REQUIRED = false;
    qint32 TEST_PASS_PERCENTAGE = 50;
    bool TEST_USE_MAX_ATTEMPTS = false;
    qint32 TEST_MAX_ATTEMPTS = 2;
    QString DISPLAY_DESC;
    bool hasResults = false;

private:
    std::unique_ptr<TCourseEntryDrill> m_drill;
};

class TCourseEntryList : public TDataRecordList<TCourseEntry>
{
public:
    TCourseEntryList() : TDataRecordList<TCourseEntry>(false) {}

    void clear() override;
    [[nodiscard]] bool read(TTaskResult &result, TSqlQuery &query, int courseNumber, bool translateTitles);
    [[nodiscard]] bool markEntriesWithResults(TTaskResult &result, TSqlQuery &query, int courseNumber, int courseType);
    void clearResultMarks();
    int indexOfEntry(int entryNumber) const;
    int indexOfDuplicateTitle(int position) const;
    int totalMarks() const;
    int totalEntrySeconds() const;
    bool hasLibraryQuestions() const;

    bool loaded = false;
    bool hasResults = false;
};
