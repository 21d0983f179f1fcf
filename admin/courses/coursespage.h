/*
 * Declares one admin page class whose widget pointers are public and start as null, so other code
 * can reach each control directly. The page tracks which course is current by number and keeps the
 * selection as a list of numbers. The current course is looked up again from that number on every
 * call rather than held as a pointer. A set of private flags and counters sits beside these, and
 * the many slots react to widget events.
 */
#pragma once
// The page of courses, tests and lesson sets: a grouped list with type and origin filters, the details
// of the selected courses, the classes a course is enabled for, and the course actions (new, copy,
// delete, export, import, clear results, preview, time limits, timeslots, platform, learning-platform
// task). One class serves three page ids: 22 all three types, 23 courses, 24 tests.
#include "adminframework/adminpage.h"
#include "records/curriculum/course.h"

#include <QList>
#include <QSet>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TButtonGroup;
class TCheckBoxList;
class TComboBox;
class TLineEdit;
class TLtiTask;
class TTextEdit;
class TTreeWidget;

class TAdminCoursesPage : public TAdminPage
{
    Q_OBJECT
public:
    // pageId is held by the base class; isTestPage compares it with ADMIN_COURSE_TEST, so a page
    // built with another id takes none of the test-only paths.
    TAdminCoursesPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminCoursesPage() override;

    QString helpPage() const override;
    void retranslate() override;
    // The result is [[nodiscard]], so every caller has to look at whether saving went through
    // before it moves on.
    [[nodiscard]] bool validateAndSave() override;

    void refreshCourses(int courseNum);
    void collectSelectedCourses();
    void findAttachedTask();
    void loadCourseDetails();
    // hasResults is passed by reference, so the caller's own variable can be written through it.
    void applyCourseType(TCourse *course, bool &hasResults);
    // The validate flag lets one routine both store with checks and store without them; the result
    // cannot be ignored.
    [[nodiscard]] bool storeCourseDetails(bool validate);
    [[nodiscard]] bool saveCourses();
    void showTimeslotSummary();
    void showTimeLimitSummary(const TCourse *course);
    void showEntriesSummary();

    // Returns the stored number only; currentCourse() turns it into a course through findCourse.
    int currentCourseNumber() const { return currentCourseNum; }
    // Returns a const reference to the live member, so a caller holding it sees later changes to
    // the selection.
    const QList<int> &selectedCourseNumbers() const { return selectedCourseNums; }

    // Course list pane
    QLabel *labelCourseList = nullptr;
    QToolButton *btnInsertCourse = nullptr;
    QToolButton *btnDeleteCourse = nullptr;
    QToolButton *btnCopyCourse = nullptr;
    QToolButton *btnMiscCourseMenu = nullptr;
    QToolButton *btnRunCourse = nullptr;
    TTreeWidget *courseList = nullptr;
    QGroupBox *courseFilterType = nullptr;
    QCheckBox *cbFilterTest = nullptr;
    QCheckBox *cbFilterLessons = nullptr;
    QCheckBox *cbFilterCourse = nullptr;
    QAction *actionImportCourse = nullptr;
    QAction *actionExportCourse = nullptr;
    QAction *actionResClearCourseAll = nullptr;
    QAction *actionShowVelnorCourses = nullptr;
    QAction *actionShowCustomCourses = nullptr;
    QAction *actionShowAllCountries = nullptr;
    // Classes pane
    QWidget *classListHeading = nullptr;
    QLabel *labelClasses = nullptr;
    QToolButton *btnMiscCourseClassesMenu = nullptr;
    TCheckBoxList *classList = nullptr;
    QAction *actionSelectAllClasses = nullptr;
    QAction *actionSelectNoClasses = nullptr;
    QAction *actionDisableClassCourses = nullptr;
    // Details pane
    QLabel *labelCourseDetails = nullptr;
    QToolButton *btnSettingsCourse = nullptr;
    QPushButton *btnAttachLti = nullptr;
    QScrollArea *courseDetails = nullptr;
    QWidget *courseDetailsContents = nullptr;
    QLabel *labelName = nullptr;
    TLineEdit *courseName = nullptr;
    QLabel *labelCourseDesc = nullptr;
    TTextEdit *courseDesc = nullptr;
    QLabel *labelGroup = nullptr;
    TLineEdit *groupName = nullptr;
    QLabel *labelPlatform = nullptr;
    QWidget *groupPlatform = nullptr;
    QRadioButton *platformDesktop = nullptr;
    QRadioButton *platformBrowser = nullptr;
    QToolButton *btnInfoPlatform = nullptr;
    QLabel *labelCourseType = nullptr;
    QWidget *groupCourseType = nullptr;
    QRadioButton *rbTypeCourse = nullptr;
    QRadioButton *rbTypeTest = nullptr;
    QRadioButton *rbTypeLessons = nullptr;
    QLabel *labelEntries = nullptr;
    QWidget *groupEntries = nullptr;
    QLabel *labelEntriesStatus = nullptr;
    QPushButton *btnEditEntries = nullptr;
    QLabel *labelTimeslots = nullptr;
    QWidget *groupTimeslots = nullptr;
    QLabel *labelTimeslotStatus = nullptr;
    QPushButton *btnTimeslots = nullptr;
    QLabel *labelTimeLimit = nullptr;
    QWidget *groupTimeLimit = nullptr;
    QLabel *labelTimeLimitInfo = nullptr;
    QPushButton *btnTimeLimit = nullptr;
    QLabel *labelAttempts = nullptr;
    QWidget *groupAttempts = nullptr;
    QSpinBox *courseNumAttempts = nullptr;
    QLabel *labelAttemptsMax = nullptr;
    QLabel *labelAttemptsHelp = nullptr;
    QLabel *labelAttemptsLti = nullptr;
    QLabel *labelOptions = nullptr;
    QCheckBox *courseAllowResume = nullptr;
    QCheckBox *courseFeedback = nullptr;
    QCheckBox *entriesUserView = nullptr;
    QCheckBox *testAllowTempoChange = nullptr;
    QCheckBox *lockWhenImported = nullptr;
    QLabel *labelResults = nullptr;
    QWidget *groupResults = nullptr;
    QWidget *groupLtiResultAttemptType = nullptr;
    QLabel *labelLtiResultAttemptType = nullptr;
    TComboBox *comboLtiResultAttemptType = nullptr;
    QCheckBox *courseResultsShowEnd = nullptr;
    QRadioButton *rbScoreDisplayNone = nullptr;
    QRadioButton *rbScoreDisplayQuestionQtyDetailedFull = nullptr;
    QRadioButton *rbScoreDisplayQuestionDetailedFull = nullptr;
    QCheckBox *courseResultsUserView = nullptr;
    QLabel *labelCourseCopyright = nullptr;
    TTextEdit *courseCopyright = nullptr;
    QLabel *labelApplication = nullptr;
    TComboBox *comboApplication = nullptr;
    QLabel *labelLessonTopic = nullptr;
    TComboBox *comboLessonTopic = nullptr;

public slots:
    void refreshClassList();
    void classRenamed(int classNum, const QString &name);
    void refreshCourseList();
    // The on_<object>_<signal> names follow Qt's connectSlotsByName pattern, so they connect by
    // themselves only when the widgets carry matching object names and that call is made.
    void on_courseList_itemSelectionChanged();
    void nameGroupEditingTimeout();
    void checkbox_stateChanged(int state);
    void scoreDisplayClicked();
    void platformTopicsClicked();
    void courseTypeClicked();
    void courseFilterClicked();
    void reselectCourse();
    void updateLti(TCourse *course);
    void on_actionExportCourse_triggered();
    void on_actionImportCourse_triggered();
    void on_actionResClearCourseAll_triggered();
    void on_btnCopyCourse_clicked();
    void on_btnDeleteCourse_clicked();
    void on_btnInfoPlatform_clicked();
    void on_btnInsertCourse_clicked();
    void on_btnEditEntries_clicked();
    void on_btnRunCourse_clicked();
    void on_btnTimeLimit_clicked();
    void on_btnTimeslots_clicked();
    void on_btnAttachLti_clicked();
    void on_actionDisableClassCourses_triggered();
    void on_btnSettingsCourse_clicked();
    void on_courseNumAttempts_valueChanged(int value);

protected:
    // Under Qt's event filter rules, returning true consumes the event before the watched object
    // sees it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void applyPageMode();
    void applyTexts();
    void fillLtiAttemptTypes();
    TCourse *findCourse(int courseNum) const;
    // This runs findCourse on each call, so it always reflects whatever currentCourseNum holds at
    // that moment.
    TCourse *currentCourse() const { return findCourse(currentCourseNum); }
    bool isTestPage() const { return pageId == ADMIN_COURSE_TEST; }
    // The results check: false after its error was shown (the course then counts as having results).
    bool courseHasResults(TCourse *course, bool force);
    // The answer comes back through attached. The returned bool is a separate result and must be
    // checked, so attached is meaningful only alongside it.
    [[nodiscard]] bool ltiAttached(int courseNum, bool &attached);
    // Deletes the entries, clears the limits and stores the browser platform in one transaction.
    bool convertToBrowser(TCourse *course, const QList<int> &unsupported, bool hasTimeLimit);

    TCourse blankCourse;
    QMenu *classesMenu = nullptr;
    // Plain list of option check boxes, kept beside the named pointers above.
    QList<QCheckBox *> optionCheckBoxes;
    TButtonGroup *filterGroup = nullptr;
    TButtonGroup *courseTypeGroup = nullptr;
    TButtonGroup *platformGroup = nullptr;
    QString attachedSuffix;
    int attachedCourseNum = 0;
    // Pointer to a task object, starting null until code sets it.
    TLtiTask *ltiTask = nullptr;
    bool filterChanging = false;
    int courseOrigin = 0;
    QMenu *courseMenu = nullptr;
    bool nameGroupEditing = false;
    bool browserLibraryQuestions = false;
    bool platformChanging = false;
    // Being a QSet, adding a topic twice leaves one entry.
    QSet<int> browserTopics;
    // Kept apart from currentCourseNum, with reselectCourse() as the slot that goes with it.
    int reselectCourseNum = 0;
    // Ordered list of course numbers, which can differ from currentCourseNum's single value.
    QList<int> selectedCourseNums;
    int currentCourseNum = 0;
    // Starts true, so any check on it counts the page as mid-update from construction until code
    // clears it.
    bool updating = true;
    bool allTopicsEdition = false;
};
