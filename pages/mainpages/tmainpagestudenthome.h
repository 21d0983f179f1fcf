#pragma once
// The student's home page: the task tree on the left (priority and upcoming courses and tests, all
// tasks by group, results and practice results) and, on the right, what the selected task needs:
// recent activity and school messages, a course or test with its entries or latest scores and its
// Start and Resume buttons, the practice results, or an HTML page of the language's lessons. The
// page keeps reload flags that the session's change signals set; it reloads at once while visible,
// otherwise on its next show.
#include "adminframework/adminpage.h"
#include "pages/mainpages/tstudenthomegrid.h"
#include "records/curriculum/courselist.h"

#include <QDateTime>
#include <QIcon>
#include <QSet>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeWidgetItem;
class TCourseInfoHome;
class THtmlDelegate;
class TLessonWidget;
class TSchoolMessageWidget;
class TSelectAllSingle;
class TSelectDateRange;
class TTreeWidget;

// One course or test of the priority and upcoming lists.
struct THomeTask
{
    bool allAttemptsCompleted = false;
    bool openNow = false;
    bool noAttempts = false;
    bool lastAttemptOpen = false;
    QDateTime start;
    QDateTime due;
    int number = 0;
    QString name;

    static THomeTask of(const TCourse &course, const QDateTime &now);
    // Open ones first, then those waiting for an attempt, those with attempts left, due, start, name.
    static bool less(const THomeTask &a, const THomeTask &b);
};

class TMainPageStudentHome : public TAdminPage, public TCourseList::IMissingCourseHandler
{
    Q_OBJECT
public:
    // Item kinds of the task tree.
    enum Kind {
        kActivity = 1, kPriority = 2, kPriorityCourses = 3, kPriorityCourse = 4, kPriorityTests = 5,
        kPriorityTest = 6, kUpcoming = 7, kUpcomingCourses = 8, kUpcomingCourse = 9, kUpcomingTests = 10,
        kUpcomingTest = 11, kTasks = 12, kCustomCourses = 13, kCustomTests = 14, kCourses = 15, kCourseGroup = 16,
        kCourse = 17, kTests = 18, kTestGroup = 19, kTest = 20, kResults = 21, kResultCustomCourses = 22,
        kResultCustomTests = 23, kResultCourses = 24, kResultCourseGroup = 25, kResultCourse = 26, kPractice = 27,
        kResultTests = 29, kResultTestGroup = 30, kResultTest = 31
    };
    enum Role { ValueRole = 256, PageRole = 257, DepthRole = 258, DimmedRole = 259 };

    TMainPageStudentHome(int pageId, QObject *owner, QWidget *parent);
    ~TMainPageStudentHome() override;

    QString helpPage() const override { return QStringLiteral("/main/home_student.html"); }
    void retranslate() override;
    // Stores the messages' read state; a failed save is reported but never keeps the student here.
    bool validateAndSave() override;
    bool courseMissing(TTaskResult &result, int courseNumber, int kind) override;

    static bool isCourseKind(int kind) { return kind == 4 || kind == 9 || kind == 17 || kind == 26; }
    static bool isTestKind(int kind) { return kind == 6 || kind == 11 || kind == 20 || kind == 31; }
    // The display text of a tree item: names from the database are always escaped.
    static QString itemText(const QString &title, bool topLevel, bool markup);
    static QString dueText(const THomeTask &task);
    static QString startsText(const THomeTask &task);
    // The location of the lesson page a heading shows ("home_page_null" when it has none).
    static QString headingPageUrl(const QString &pageName);

    // For tests and the window: the widgets and lists.
    TTreeWidget *tree() const { return homeTasks; }
    QTreeWidgetItem *taskItem(int kind) const { return taskItems.value(kind); }
    QStackedWidget *stack() const { return stackedWidget; }
    TStudentHomeGrid *activityGrid() const { return latestActivity; }
    TStudentHomeGrid *courseResultsGrid() const { return courseGrid; }
    TStudentHomeGrid *practiceTopicsGrid() const { return pracTopics; }
    TStudentHomeGrid *practiceLevelsGrid() const { return pracLevels; }
    TSchoolMessageWidget *messagesGrid() const { return messages; }
    TCourseInfoHome *courseInfoPanel() const { return courseInfo; }
    TLessonWidget *lessonView() const { return lessonNull; }
    TSelectAllSingle *syllabusSelector() const { return selectSyllabusPractise; }
    TSelectDateRange *dateRangeSelector() const { return selectDateRangePractise; }
    QAction *hideTopicsAction() const { return actionHideTopicsNoResultsPractise; }
    QAction *refreshAction() const { return actionRefresh; }
    QAction *logoutAction() const { return actionLogout; }
    QLabel *messagesLabel() const { return labelMessages; }
    QLabel *courseHiddenLabel() const { return labelCourseEntriesHidden; }
    QLabel *testHiddenLabel() const { return labelTestEntriesHidden; }
    const TCourseList &courseRecords() const { return courses; }
    const TCourseList &testRecords() const { return tests; }
    const QList<THomeActivity> &activityRecords() const { return activities; }
    int reloads() const { return reloadCount; }
    bool hasPendingReloads() const;
    int selectedKind() const { return currentKind; }
    int selectedNumber() const { return currentNumber; }

public slots:
    void on_actionLogout_triggered();
    void on_actionRefresh_triggered();
    void on_homeTasks_currentItemChanged(QTreeWidgetItem *item);
    void on_homeTasks_itemClicked(QTreeWidgetItem *item);
    void on_courseInfo_resumeClicked();
    void on_courseInfo_startClicked();
    void sectionResized(int logicalIndex, int oldSize, int newSize);
    void activityEnded(int kind);
    void checkReloads();
    void coursesReloaded();
    void messagesChanged();
    void someResultsCleared();
    void on_pracTopics_itemSelectionChanged();
    void practisePageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupForm();
    void applyTexts();
    QTreeWidgetItem *addTaskItem(int kind, const QString &title, int value, int parentKind, const QString &pageName,
                                 bool markup = false);
    void buildTaskTree();
    void applyPermissions();
    [[nodiscard]] bool readCourses(TTaskResult &result, int number, bool isTests);
    [[nodiscard]] bool readCourseResults(TTaskResult &result, bool isTests);
    void buildCourseTasks(bool isTests);
    void selectDefaultTask();
    [[nodiscard]] bool reloadInformation(TTaskResult &result, QString &messageText);
    [[nodiscard]] bool readActivity(TTaskResult &result);
    [[nodiscard]] bool runPracticeTopics(TTaskResult &result);
    [[nodiscard]] bool runPracticeLevels(TTaskResult &result);
    void setupPractice();
    void showCourse(int number, bool isTest);
    void startTask(bool resume);
    void reloadIfVisible();
    void setAllReloadFlags();

    TCourseList courses;
    TCourseList tests;
    QList<THomeActivity> activities;
    QSet<int> onDemandCourses;
    QSet<int> onDemandTests;
    QIcon alarmIcon;
    int currentKind = 0;
    int currentNumber = 0;
    bool treeLaidOut = false;
    bool reloadActivity = true;
    bool reloadCourses = true;
    bool reloadCourseResults = true;
    bool reloadMessages = true;
    bool reloadPractice = true;
    bool reloadTests = true;
    bool reloadTestResults = true;
    QVector<QTreeWidgetItem *> taskItems = QVector<QTreeWidgetItem *>(32, nullptr);

    QAction *actionRefresh = nullptr;
    QAction *actionLogout = nullptr;
    QAction *actionHideTopicsNoResultsPractise = nullptr;
    QLabel *labelHome = nullptr;
    QToolButton *btnMiscMenu = nullptr;
    TTreeWidget *homeTasks = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *pageMessages = nullptr;
    QLabel *homeTaskHeading = nullptr;
    TStudentHomeGrid *latestActivity = nullptr;
    QLabel *labelMessages = nullptr;
    TSchoolMessageWidget *messages = nullptr;
    QWidget *pageCourse = nullptr;
    TCourseInfoHome *courseInfo = nullptr;
    QLabel *labelTestEntriesHidden = nullptr;
    QLabel *labelCourseEntriesHidden = nullptr;
    TStudentHomeGrid *courseGrid = nullptr;
    QWidget *pageNull = nullptr;
    TLessonWidget *lessonNull = nullptr;
    QWidget *pagePractise = nullptr;
    QLabel *labelPracResults = nullptr;
    QToolButton *btnMiscPracResult = nullptr;
    TStudentHomeGrid *pracTopics = nullptr;
    TSelectDateRange *selectDateRangePractise = nullptr;
    TSelectAllSingle *selectSyllabusPractise = nullptr;
    QLabel *labelPracLevel = nullptr;
    TStudentHomeGrid *pracLevels = nullptr;
    QMenu *miscMenu = nullptr;
    QMenu *practiceMenu = nullptr;
    int reloadCount = 0;
    THtmlDelegate *htmlDelegate = nullptr;
};
