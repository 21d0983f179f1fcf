#pragma once
// The reports page: a tree of report groups and types with the chosen type's description and the
// paper-size pane on the left; on the right the selections the chosen type asks for (users or
// classes, syllabi, topics, a date range, inactive kinds, a test or course with its attempts, a
// score cut-off). "View Report" writes the choices into a fresh selection of the page's report
// parameters and runs the report into the preview window. Leaving the page stores the paper
// settings when they changed.
#include "adminframework/adminpage.h"
#include "reports/reporttypes.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidgetItem;
class TButtonGroup;
class TComboBox;
class TReportParams;
class TSelectDateRange;
class TSelectResultsPercentage;
class TSettingsPaperSize;
class TTableWidget;
class TTextEdit;
class TTreeWidget;

class TAdminReportsPage : public TAdminPage
{
    Q_OBJECT
public:
    // Item types of the page's trees.
    enum ItemType {
        itReportGroup = 1,
        itReport = 2,
        itListGroup = 3,
        itCourse = 4,
        itTest = 5,
        itAllUsers = 6,
        itClass = 7,
        itUser = 8
    };
    enum ListKind { lkCourses, lkTests };

    TAdminReportsPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminReportsPage() override;

    QString helpPage() const override { return QStringLiteral("/main/reports.html"); }
    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;

    void fillCourseList(ListKind kind);
    void updateAllEntry(ListKind kind);
    // Empty when the choices are complete (the parameters then hold them), else what is missing.
    QString collectReportParams();
    void buildReportTree();

    TReportParams &reportParams() const { return *m_params; }
    int currentReportNum() const { return m_report.report_type_num; }
    // The date preset last used with a report type, -1 when none is remembered.
    int rememberedPreset(int reportType) const { return m_datePresets.value(reportType, -1); }
    static int defaultDatePreset(int reportType);

    QLabel *labelReports = nullptr;
    QLabel *label = nullptr;
    QPushButton *btnViewReport = nullptr;
    TTreeWidget *reportTree = nullptr;
    TTextEdit *reportDesc = nullptr;
    TSettingsPaperSize *settingsPaperSize = nullptr;
    QWidget *params = nullptr;
    QStackedWidget *courseTestOptions = nullptr;
    QWidget *testOptionsPage = nullptr;
    QWidget *courseOptionsPage = nullptr;
    QGroupBox *testSelectGroup = nullptr;
    TTreeWidget *testSelect = nullptr;
    QGroupBox *groupTestAttempts = nullptr;
    QRadioButton *rbTestAttemptLast = nullptr;
    QRadioButton *rbTestAttemptAll = nullptr;
    QRadioButton *rbTestAttemptCombined = nullptr;
    QRadioButton *rbTestAttemptSingle = nullptr;
    QRadioButton *rbTestAttemptBest = nullptr;
    QRadioButton *rbTestAttemptWorst = nullptr;
    TComboBox *comboTestAttempts = nullptr;
    QCheckBox *cbTestResultsCompletedOnly = nullptr;
    QGroupBox *groupTestIncompleteUse = nullptr;
    QRadioButton *testIncompleteUseTotal = nullptr;
    QRadioButton *testIncompleteUseAttempted = nullptr;
    QGroupBox *groupTestDetail = nullptr;
    QCheckBox *cbTestResultsRegular = nullptr;
    QCheckBox *cbTestResultsCourse = nullptr;
    QGroupBox *courseSelectGroup = nullptr;
    TTreeWidget *courseSelect = nullptr;
    QGroupBox *groupCourseAttempts = nullptr;
    QRadioButton *rbCourseAttemptSingle = nullptr;
    QRadioButton *rbCourseAttemptCombined = nullptr;
    QRadioButton *rbCourseAttemptLast = nullptr;
    QRadioButton *rbCourseAttemptAll = nullptr;
    TComboBox *comboCourseAttempts = nullptr;
    QGroupBox *groupCourseEntries = nullptr;
    QRadioButton *courseEntriesAll = nullptr;
    QRadioButton *courseEntriesHideLessons = nullptr;
    QWidget *userSyllabusDatePercentageGroup = nullptr;
    QWidget *userSyllabusDateGroup = nullptr;
    QWidget *userSyllabusGroup = nullptr;
    QWidget *dateTopicGroup = nullptr;
    QGroupBox *selectUsersGroup = nullptr;
    TTreeWidget *selectUsers = nullptr;
    QFrame *lineUser = nullptr;
    QCheckBox *cbTestIncludeNotAttempted = nullptr;
    QGroupBox *selectSyllabiGroup = nullptr;
    TTableWidget *selectSyllabi = nullptr;
    TSelectDateRange *selectDateRange = nullptr;
    QGroupBox *groupInactive = nullptr;
    QRadioButton *inactivePractise = nullptr;
    QRadioButton *inactiveTests = nullptr;
    QRadioButton *inactiveCourses = nullptr;
    QRadioButton *inactiveLogIn = nullptr;
    QGroupBox *selectTopicsGroup = nullptr;
    TTableWidget *selectTopics = nullptr;
    TSelectResultsPercentage *selectPercentage = nullptr;

    QTreeWidgetItem *allUsersItem = nullptr;
    QTreeWidgetItem *classHeading = nullptr;
    QTreeWidgetItem *userHeading = nullptr;

public slots:
    void on_btnViewReport_clicked();
    void on_reportTree_itemSelectionChanged();
    void refreshClassLists();
    void refreshCourseLists();
    void refreshSyllabusLists();
    void refreshTopicLists();
    void refreshUserLists();
    void classRenamed(int classNum, const QString &name);
    void syllabusRenamed(int syllabusNum, const QString &name);
    void userRenamed(int userNum, const QString &name);
    void syllabus_changed();
    void on_selectUsers_itemSelectionChanged();
    void on_testSelect_currentItemChanged();
    void testAttemptTypeClicked();
    void on_courseSelect_currentItemChanged();
    void courseAttemptTypeClicked();

private:
    void buildForm();
    void applyTexts();
    void readSession();
    void updateOptions();
    void updateContainers();
    void placeCompletedOnlyAndGrading(bool besideDates);
    bool allEntryAllowed(ListKind kind) const;
    void fillAttempts(TComboBox *combo, int retake);
    void fillPaperPane();

    TButtonGroup *m_courseAttemptGroup;
    TButtonGroup *m_testAttemptGroup;
    TButtonGroup *m_incompleteGroup;
    TButtonGroup *m_inactiveGroup;
    QHash<int, int> m_datePresets;
    std::unique_ptr<TReportParams> m_params;
    TReportType m_report;
    bool m_updating = true;
    bool m_treeBuilt = false;
};
