#pragma once
// The results grid of the student home page: recent activity, a course's or test's entries and the
// scores of its latest attempt, and practice results by topic and by syllabus and level. The report
// fills read their own query (TReportGrid::runReport first); the course fills read the course record.
#include "reports/widgets/treportgrid.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class TCourse;
class TSyllabusList;

// One row of the student's latest activity (report type 25).
struct THomeActivity
{
    enum Kind { Practice = 1, Test = 2, Course = 3 };

    QDateTime date;
    int kind = 0;
    int minutes = 0;
    int topicNumber = 0;
    QString name;
    int courseNumber = 0;
    int firstEntry = 0;
    int lastEntry = 0;
    bool completed = false;

    // Rounds up to whole minutes, so that any practice of a second or more shows.
    static int minutesOf(qint64 milliseconds) { return int((milliseconds + 59000) / 60000); }
};

class TStudentHomeGrid : public TReportGrid
{
    Q_OBJECT
public:
    explicit TStudentHomeGrid(QWidget *parent = nullptr);
    ~TStudentHomeGrid() override;

    void showActivity(const QList<THomeActivity> &activities);
    void showCourseEntries(const TCourse &course, const TSyllabusList *syllabi);
    void showCourseResults(const TCourse &course, int attemptIndex);
    void showTestEntries(const TCourse &test);
    void showTestResults(const TCourse &test, int attemptIndex);
    void showPracticeTopics();
    void showPracticeLevels();

    // The attempt of the course whose attempt number is highest (1-based position), 0 when none.
    static int latestAttemptIndex(const TCourse &course);
    static QString activityDescription(const THomeActivity &activity);

    // Syllabi whose names (and their levels' names) are translated in the level breakdown.
    QList<int> translatedSyllabi;
    // The rhythm terminology of each syllabus (TDuration's), in which level names name note values and
    // bars; a syllabus not listed takes the program's.
    QHash<int, int> syllabusTerminology;

    // Role offset of the topic number in practice topic rows.
    static constexpr int TopicNumberOffset = 0;

private:
    void beginFill(int columns);
    void endFill(int currentRow);
    void fitFixedColumns();
    // The widest the grid may ask for: what the screen leaves beside the rest of its window.
    int widthOnScreen() const;
    void setCell(int row, int column, QTableWidgetItem *item);
    void setTextCell(int row, int column, const QString &text, int alignment = LeftAligned);
    void setSummary(int column, QTableWidgetItem *item);
    void setSummaryText(int column, const QString &text);
    void addScoreColumns(int scoreDisplay, int firstColumn, bool withMarks);
    void addPracticeColumns(int firstColumn, int scoreDisplay);
};
