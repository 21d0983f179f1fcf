/*
 * Builds the student's home page: a tree of task headings on the left and, on the right, a stack
 * of panels for activity and messages, one course or test, an information page and practice
 * results. Courses and tests are read into two lists, turned into THomeTask values, sorted and
 * placed under priority, upcoming, task and result headings, and taskItems maps each kind to the
 * latest item of that kind. Session signals only set reload flags; checkReloads does the reading
 * while the page is visible and then restores the selection from currentKind and currentNumber.
 * recursionFlag blocks the selection and practice handlers while the tree or the grids are being
 * rebuilt.
 */
#include "pages/mainpages/tmainpagestudenthome.h"

#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "pages/lesson/tlessonwidget.h"
#include "records/appsession.h"
#include "records/curriculum/coursetimeslot.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "theory/duration.h"
#include "reportkit/reporterror.h"
#include "reports/reportparams.h"
#include "reports/reportsqldatasourcevn.h"
#include "reports/widgets/tresultfilters.h"
#include "reports/widgets/tschoolmessagewidget.h"
#include "reports/widgets/tselectdaterange.h"
#include "runtime/course/courseinfohome.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"
#include "ui/buttonimages.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/thtmldelegate.h"
#include "uiwidgets/ttreewidget.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlError>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The page name used when a heading has no page of its own or its html file is absent.
const char *const nullPage = "home_page_null";

// All sub-headings share the pageSubHeading style, whose minimum height showEvent sets from
// labelHome.
QLabel *subHeading(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("style", QStringLiteral("pageSubHeading"));
    return label;
}

const TProgramSettings &settings()
{
    return *TProgramSettings::instance();
}

} // namespace

// ---- tasks

THomeTask THomeTask::of(const TCourse &course, const QDateTime &now)
{
    THomeTask task;
    task.number = course.COURSE_NUM;
    task.name = course.COURSE_NAME;
    const int results = course.attempts.size();
    const bool lastCompleted = results > 0 && course.attempts.last()->outcome != 0;
    // A RETAKE of zero or less counts as completed at once. Otherwise the attempt count must reach
    // RETAKE and the last attempt must have a nonzero outcome. Example: RETAKE 2 with two attempts
    // and the last finished gives true; with the last still open it gives false.
    task.allAttemptsCompleted = course.RETAKE <= 0 || (results >= course.RETAKE && lastCompleted);
    task.noAttempts = results == 0;
    // An attempt whose outcome is 0 is treated as still open.
    task.lastAttemptOpen = results > 0 && !lastCompleted;
    bool spans = false;
    // availability fills start and due from the timeslots at now; its return value becomes
    // openNow.
    task.openNow = TCourseTimeslotList::availability(course.timeslots, now, task.start, task.due, spans);
    return task;
}

// Orders tasks for the tree in this sequence: open ones first, then those waiting for a first or
// an unfinished attempt, then those not fully completed, then earlier due, earlier start, name and
// number. Example: an open task with no attempts sorts before an open task with all attempts done,
// whatever their due dates.
bool THomeTask::less(const THomeTask &a, const THomeTask &b)
{
    if (a.openNow != b.openNow)
        return a.openNow;
    const bool aWaiting = a.noAttempts || a.lastAttemptOpen, bWaiting = b.noAttempts || b.lastAttemptOpen;
    if (aWaiting != bWaiting)
        return aWaiting;
    if (a.allAttemptsCompleted != b.allAttemptsCompleted)
        return !a.allAttemptsCompleted;
    if (a.due != b.due)
        return a.due < b.due;
    if (a.start != b.start)
        return a.start < b.start;
    if (a.name != b.name)
        return a.name < b.name;
    return a.number < b.number;
}

// ---- the page

TMainPageStudentHome::TMainPageStudentHome(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent), courses(true), tests(true)
{
    setObjectName(QStringLiteral("MainPageStudentHome"));
    setupForm();
    // The messages panel is the first one shown, before any task is selected.
    stackedWidget->setCurrentWidget(pageMessages);

    miscMenu = new QMenu(this);
    miscMenu->addAction(actionRefresh);
    miscMenu->addAction(actionLogout);
    btnMiscMenu->setMenu(miscMenu);
    // InstantPopup opens the menu on any click of the tool button.
    btnMiscMenu->setPopupMode(QToolButton::InstantPopup);
    practiceMenu = new QMenu(this);
    practiceMenu->addAction(actionHideTopicsNoResultsPractise);
    btnMiscPracResult->setMenu(practiceMenu);
    btnMiscPracResult->setPopupMode(QToolButton::InstantPopup);
    applyButtonImages(this);
    alarmIcon = TButtonImages::instance()->icon(QStringLiteral("btnAlarmClockRed"));
    applyTexts();

    // The guard keeps the tree's currentItemChanged handler and the practice handlers from running
    // while the tree is built and the practice controls are filled and connected.
    TRecursionGuard guard(&recursionFlag);
    buildTaskTree();
    // Logout shows only when the program settings allow it.
    actionLogout->setVisible(settings().canLogout());
    setupPractice();
    // The messages stay hidden until reloadInformation finds some; the course grid starts hidden.
    labelMessages->hide();
    messages->hide();
    courseGrid->hide();
    applyPermissions();

    if (TAppSession *s = session()) {
        connect(s, &TAppSession::coursesReloaded, this, &TMainPageStudentHome::coursesReloaded);
        connect(s, &TAppSession::courseDetailsChanged, this, &TMainPageStudentHome::coursesReloaded);
        connect(s, &TAppSession::courseEntriesChanged, this, &TMainPageStudentHome::coursesReloaded);
        connect(s, &TAppSession::courseNameGroupChanged, this, &TMainPageStudentHome::coursesReloaded);
        // Only the kind of the ended activity matters to this page.
        connect(s, &TAppSession::activityEnded, this, [this](int kind, int) { activityEnded(kind); });
        connect(s, &TAppSession::someResultsCleared, this, &TMainPageStudentHome::someResultsCleared);
        connect(s, &TAppSession::messagesChanged, this, &TMainPageStudentHome::messagesChanged);
    }
    // The width of column 0 becomes the delegate's text width; see sectionResized.
    connect(homeTasks->header(), &QHeaderView::sectionResized, this, &TMainPageStudentHome::sectionResized);

    // Column 0 is painted as html. Its indentation comes from DepthRole and its dimming from
    // DimmedRole, which addTaskItem and buildCourseTasks set.
    htmlDelegate = new THtmlDelegate(3, this);
    htmlDelegate->levelRole = DepthRole;
    htmlDelegate->dimmedRole = DimmedRole;
    htmlDelegate->indentation = homeTasks->indentation();
    homeTasks->setItemDelegateForColumn(0, htmlDelegate);

    // Runs a reload at once if any reload flag is already set.
    checkReloads();
}

TMainPageStudentHome::~TMainPageStudentHome() = default;

// Builds the widgets in code. The left frame holds the heading row and the task tree, and the
// right frame holds the stacked panels. Both span two grid rows, and the columns are stretched 1
// to 3.
void TMainPageStudentHome::setupForm()
{
    actionRefresh = new QAction(this);
    actionRefresh->setObjectName(QStringLiteral("actionRefresh"));
    actionLogout = new QAction(this);
    actionLogout->setObjectName(QStringLiteral("actionLogout"));
    actionHideTopicsNoResultsPractise = new QAction(this);
    actionHideTopicsNoResultsPractise->setObjectName(QStringLiteral("actionHideTopicsNoResultsPractise"));
    // Starts checked, so practice topics without results are hidden by default. Toggling it reruns
    // the practice report through practisePageChanged.
    actionHideTopicsNoResultsPractise->setCheckable(true);
    actionHideTopicsNoResultsPractise->setChecked(true);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setColumnStretch(1, 3);

    auto *leftGroup = new QFrame(this);
    leftGroup->setObjectName(QStringLiteral("leftGroup"));
    auto *leftBox = new QVBoxLayout(leftGroup);
    leftBox->setContentsMargins(0, 0, 0, 0);
    auto *headingRow = new QHBoxLayout;
    labelHome = subHeading(leftGroup, "labelHome");
    btnMiscMenu = new QToolButton(leftGroup);
    btnMiscMenu->setObjectName(QStringLiteral("btnMiscMenu"));
    btnMiscMenu->setProperty("style", QStringLiteral("btnTool"));
    headingRow->addWidget(labelHome, 1);
    headingRow->addWidget(btnMiscMenu);
    leftBox->addLayout(headingRow);
    homeTasks = new TTreeWidget(leftGroup);
    homeTasks->setObjectName(QStringLiteral("homeTasks"));
    homeTasks->setMinimumWidth(300);
    homeTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    homeTasks->setTextElideMode(Qt::ElideNone);
    // Root decoration and header are off; the html delegate draws each level's indentation itself.
    homeTasks->setRootIsDecorated(false);
    homeTasks->setHeaderHidden(true);
    homeTasks->setWordWrap(false);
    homeTasks->setAttribute(Qt::WA_MacShowFocusRect, false);
    leftBox->addWidget(homeTasks, 1);
    gridLayout->addWidget(leftGroup, 0, 0, 2, 1);

    auto *rightGroup = new QFrame(this);
    rightGroup->setObjectName(QStringLiteral("rightGroup"));
    auto *rightBox = new QVBoxLayout(rightGroup);
    rightBox->setObjectName(QStringLiteral("verticalLayout_4"));
    rightBox->setContentsMargins(20, 0, 0, 0);
    stackedWidget = new QStackedWidget(rightGroup);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    rightBox->addWidget(stackedWidget);
    gridLayout->addWidget(rightGroup, 0, 1, 2, 1);

    // Activity and messages.
    pageMessages = new QWidget;
    pageMessages->setObjectName(QStringLiteral("pageMessages"));
    auto *messagesGrid = new QGridLayout(pageMessages);
    messagesGrid->setContentsMargins(0, 0, 0, 0);
    homeTaskHeading = subHeading(pageMessages, "homeTaskHeading");
    messagesGrid->addWidget(homeTaskHeading, 0, 0);
    latestActivity = new TStudentHomeGrid(pageMessages);
    latestActivity->setObjectName(QStringLiteral("latestActivity"));
    latestActivity->setFrameShadow(QFrame::Raised);
    messagesGrid->addWidget(latestActivity, 1, 0, 1, 2);
    labelMessages = subHeading(pageMessages, "labelMessages");
    messagesGrid->addWidget(labelMessages, 2, 0, 1, 2);
    messages = new TSchoolMessageWidget(pageMessages);
    messages->setObjectName(QStringLiteral("messages"));
    messages->setMinimumWidth(500);
    messagesGrid->addWidget(messages, 3, 0, 1, 2);
    stackedWidget->addWidget(pageMessages);

    // A course or test.
    pageCourse = new QWidget;
    pageCourse->setObjectName(QStringLiteral("pageCourse"));
    auto *courseBox = new QVBoxLayout(pageCourse);
    courseBox->setContentsMargins(0, 0, 0, 0);
    courseInfo = new TCourseInfoHome(pageCourse);
    courseInfo->setObjectName(QStringLiteral("courseInfo"));
    courseInfo->setFrameShadow(QFrame::Raised);
    courseBox->addWidget(courseInfo);
    labelTestEntriesHidden = new QLabel(pageCourse);
    labelTestEntriesHidden->setObjectName(QStringLiteral("labelTestEntriesHidden"));
    labelTestEntriesHidden->setAlignment(Qt::AlignCenter);
    labelTestEntriesHidden->setWordWrap(true);
    courseBox->addWidget(labelTestEntriesHidden, 1);
    labelCourseEntriesHidden = new QLabel(pageCourse);
    labelCourseEntriesHidden->setObjectName(QStringLiteral("labelCourseEntriesHidden"));
    labelCourseEntriesHidden->setAlignment(Qt::AlignCenter);
    labelCourseEntriesHidden->setWordWrap(true);
    courseBox->addWidget(labelCourseEntriesHidden, 1);
    courseGrid = new TStudentHomeGrid(pageCourse);
    courseGrid->setObjectName(QStringLiteral("courseGrid"));
    courseGrid->setFrameShadow(QFrame::Raised);
    courseBox->addWidget(courseGrid, 1);
    stackedWidget->addWidget(pageCourse);
    connect(courseInfo, &TCourseInfoHome::startClicked, this, &TMainPageStudentHome::on_courseInfo_startClicked);
    connect(courseInfo, &TCourseInfoHome::resumeClicked, this, &TMainPageStudentHome::on_courseInfo_resumeClicked);

    // An information page.
    pageNull = new QWidget;
    pageNull->setObjectName(QStringLiteral("pageNull"));
    auto *nullBox = new QVBoxLayout(pageNull);
    nullBox->setContentsMargins(0, 0, 0, 0);
    lessonNull = new TLessonWidget(pageNull);
    lessonNull->setObjectName(QStringLiteral("lessonNull"));
    nullBox->addWidget(lessonNull);
    stackedWidget->addWidget(pageNull);

    // Practice results.
    pagePractise = new QWidget;
    pagePractise->setObjectName(QStringLiteral("pagePractise"));
    auto *practiceGrid = new QGridLayout(pagePractise);
    practiceGrid->setContentsMargins(0, 0, 0, 0);
    practiceGrid->setColumnStretch(0, 1);
    auto *practiceHeading = new QHBoxLayout;
    labelPracResults = subHeading(pagePractise, "labelPracResults");
    btnMiscPracResult = new QToolButton(pagePractise);
    btnMiscPracResult->setObjectName(QStringLiteral("btnMiscPracResult"));
    btnMiscPracResult->setProperty("style", QStringLiteral("btnTool"));
    btnMiscPracResult->setText(QStringLiteral("..."));
    practiceHeading->addWidget(labelPracResults, 1);
    practiceHeading->addWidget(btnMiscPracResult);
    practiceGrid->addLayout(practiceHeading, 1, 0, 1, 3);
    pracTopics = new TStudentHomeGrid(pagePractise);
    pracTopics->setObjectName(QStringLiteral("pracTopics"));
    pracTopics->setMinimumHeight(240);
    practiceGrid->addWidget(pracTopics, 3, 0, 3, 1);
    selectDateRangePractise = new TSelectDateRange(pagePractise);
    selectDateRangePractise->setObjectName(QStringLiteral("selectDateRangePractise"));
    practiceGrid->addWidget(selectDateRangePractise, 3, 1, 3, 1);
    selectSyllabusPractise = new TSelectAllSingle(pagePractise);
    selectSyllabusPractise->setObjectName(QStringLiteral("selectSyllabusPractise"));
    selectSyllabusPractise->setRadio2Visible(false);
    practiceGrid->addWidget(selectSyllabusPractise, 3, 2, 3, 1);
    labelPracLevel = new QLabel(pagePractise);
    labelPracLevel->setObjectName(QStringLiteral("labelPracLevel"));
    labelPracLevel->setProperty("style", QStringLiteral("heading2"));
    practiceGrid->addWidget(labelPracLevel, 6, 0, 1, 4);
    pracLevels = new TStudentHomeGrid(pagePractise);
    pracLevels->setObjectName(QStringLiteral("pracLevels"));
    practiceGrid->addWidget(pracLevels, 7, 0, 1, 4);
    // The topic list, one row per practised topic, takes the room; the breakdown of one topic below it
    // has a few rows.
    practiceGrid->setRowStretch(5, 2);
    practiceGrid->setRowStretch(7, 1);
    stackedWidget->addWidget(pagePractise);
    // Choosing a topic reruns only the level breakdown for that topic.
    connect(pracTopics, &TReportGrid::itemSelectionChanged, this, &TMainPageStudentHome::on_pracTopics_itemSelectionChanged);

    connect(actionRefresh, &QAction::triggered, this, &TMainPageStudentHome::on_actionRefresh_triggered);
    connect(actionLogout, &QAction::triggered, this, &TMainPageStudentHome::on_actionLogout_triggered);
    // The lambdas drop the previous-item argument; the handlers need only the new item.
    connect(homeTasks, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { on_homeTasks_currentItemChanged(item); });
    connect(homeTasks, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { on_homeTasks_itemClicked(item); });
}

void TMainPageStudentHome::applyTexts()
{
    // Every user-visible fixed text is set here, so retranslate can call this again.
    actionRefresh->setText(tr("Refresh"));
    actionLogout->setText(tr("Logout"));
    actionHideTopicsNoResultsPractise->setText(tr("Hide topics without results"));
    actionHideTopicsNoResultsPractise->setToolTip(tr("Hide topics without results"));
    labelHome->setText(tr("Home"));
    btnMiscMenu->setToolTip(tr("Open Menu"));
    homeTaskHeading->setText(tr("Recent Activity"));
    labelMessages->setText(tr("Messages"));
    labelTestEntriesHidden->setText(tr("Results for the selected test have been hidden by your teacher."));
    labelCourseEntriesHidden->setText(tr("Results for the selected course have been hidden by your teacher."));
    labelPracResults->setText(tr("Practice Results"));
    selectDateRangePractise->setTitle(tr("Date Range"));
    selectSyllabusPractise->setTitle(tr("Syllabi"));
    selectSyllabusPractise->setTitleRadio0(tr("All syllabi"));
    selectSyllabusPractise->setTitleRadio1(tr("Single syllabus"));
    labelPracLevel->setText(tr("Level Breakdown"));
}

void TMainPageStudentHome::retranslate()
{
    // Tree texts are translated when items are built, so the tree is rebuilt under the guard and
    // permissions are reapplied. Setting every flag and resetting currentKind makes the reload
    // refill the tree and pick the default task again.
    applyTexts();
    {
        TRecursionGuard guard(&recursionFlag);
        buildTaskTree();
        applyPermissions();
    }
    setAllReloadFlags();
    currentKind = 0;
    checkReloads();
}

// Always returns true, so a failed message save never blocks leaving the page.
bool TMainPageStudentHome::validateAndSave()
{
    TTaskResult result;
    if (!messages->saveChanges(result))
        // Leaving stays possible: practice may work while the database of messages does not.
        showTaskError(tr("Unable to save message details."), result);
    return true;
}

// Kind 0 reads courses and kind 1 tests for the given number; any other kind returns true without
// reading.
bool TMainPageStudentHome::courseMissing(TTaskResult &result, int courseNumber, int kind)
{
    if (kind == 0 || kind == 1)
        return readCourses(result, courseNumber, kind == 1);
    return true;
}

// ---- the task tree

QString TMainPageStudentHome::itemText(const QString &title, bool topLevel, bool markup)
{
    // Plain titles are escaped before wrapping; markup titles are used as they are. Top-level
    // headings are bold at 12pt.
    const QString text = markup ? title : escapeHtml(title);
    if (topLevel)
        return QStringLiteral("<span style=\"font-size: 12pt;\"><b>") + text + QStringLiteral("</b></span>");
    return text;
}

QString TMainPageStudentHome::dueText(const THomeTask &task)
{
    // Gives the name, then the due date and time in the default locale, then a completion line
    // when all attempts are done, each on its own line.
    const QLocale locale;
    QString text = task.name + QLatin1Char('\n')
        + tr("Due: %1 %2").arg(locale.toString(task.due.date(), dayDateFormat()),
                               locale.toString(task.due.time(), shortTimeFormat()));
    if (task.allAttemptsCompleted)
        text += QLatin1Char('\n') + tr("All attempts completed.");
    return text;
}

QString TMainPageStudentHome::startsText(const THomeTask &task)
{
    const QLocale locale;
    return task.name + QLatin1Char('\n')
        + tr("Starts: %1 %2").arg(locale.toString(task.start.date(), dayDateFormat()),
                                  locale.toString(task.start.time(), shortTimeFormat()));
}

// Falls back to the null page when the name is empty or its html file is absent from the lessons
// folder's html-display directory.
QString TMainPageStudentHome::headingPageUrl(const QString &pageName)
{
    const QString folder = Ti18nSystem::instance()->lessonsFolder();
    QString name = pageName;
    if (name.isEmpty() || !QFile::exists(folder + QStringLiteral("html-display/") + name + QStringLiteral(".html")))
        name = QLatin1String(nullPage);
    return QStringLiteral("qrc") + folder + QStringLiteral("html-display/") + name + QStringLiteral(".html");
}

QTreeWidgetItem *TMainPageStudentHome::addTaskItem(int kind, const QString &title, int value, int parentKind,
                                                   const QString &pageName, bool markup)
{
    // The item's type is its kind, which the handlers read back to tell headings, courses and
    // tests apart.
    auto *item = new QTreeWidgetItem(kind);
    item->setData(0, ValueRole, value);
    item->setData(0, PageRole, pageName);
    // parentKind 0 makes a top-level item. So does a nonzero parent kind that has no item in
    // taskItems.
    QTreeWidgetItem *parent = parentKind > 0 ? taskItems.value(parentKind) : nullptr;
    if (parent) {
        item->setData(0, DepthRole, parent->data(0, DepthRole).toInt() + 1);
        parent->addChild(item);
        // A group item takes its parent's page, so a group shows the same information page as its
        // heading.
        if (kind == kCourseGroup || kind == kTestGroup || kind == kResultCourseGroup || kind == kResultTestGroup)
            item->setData(0, PageRole, parent->data(0, PageRole));
        item->setText(0, itemText(title, false, markup));
    } else {
        item->setData(0, DepthRole, 0);
        homeTasks->addTopLevelItem(item);
        item->setText(0, itemText(title, true, markup));
    }
    // taskItems keeps the last item added of each kind; kinds outside its range are added to the
    // tree but not recorded.
    if (kind > 0 && kind < taskItems.size())
        taskItems[kind] = item;
    return item;
}

void TMainPageStudentHome::buildTaskTree()
{
    // clear deletes every item, so every pointer in taskItems is reset before the headings are
    // made again.
    homeTasks->clear();
    taskItems.fill(nullptr);
    homeTasks->setColumnCount(2);
    homeTasks->setIconSize(QSize(30, 30));
    QHeaderView *header = homeTasks->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(10);
    header->setDefaultSectionSize(10);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    // The fixed 36-pixel second column holds the alarm icon of priority tasks.
    header->resizeSection(1, 36);

    const QString priority = QStringLiteral("home_page_priority_tasks");
    const QString upcoming = QStringLiteral("home_page_upcoming_tasks");
    // The call order is the display order. Each parent is added before its children so that
    // taskItems can find it.
    addTaskItem(kActivity, tr("Activity & Messages"), 0, 0, QString());
    addTaskItem(kPriority, tr("Priority Tasks"), 0, 0, priority);
    addTaskItem(kPriorityCourses, tr("Courses"), 0, kPriority, priority);
    addTaskItem(kPriorityTests, tr("Tests"), 0, kPriority, priority);
    addTaskItem(kUpcoming, tr("Upcoming Tasks"), 0, 0, upcoming);
    addTaskItem(kUpcomingCourses, tr("Courses"), 0, kUpcoming, upcoming);
    addTaskItem(kUpcomingTests, tr("Tests"), 0, kUpcoming, upcoming);
    addTaskItem(kTasks, tr("Tasks"), 0, 0, QStringLiteral("home_page_tasks"));
    addTaskItem(kCustomCourses, tr("Custom Courses"), 0, kTasks, QStringLiteral("home_page_custom_courses"));
    addTaskItem(kCustomTests, tr("Custom Tests"), 0, kTasks, QStringLiteral("home_page_custom_tests"));
    addTaskItem(kCourses, tr("Courses"), 0, kTasks, QStringLiteral("home_page_courses"));
    addTaskItem(kTests, tr("Tests"), 0, kTasks, QStringLiteral("home_page_tests"));
    addTaskItem(kResults, tr("Results"), 0, 0, QStringLiteral("home_page_results"));
    addTaskItem(kResultCustomCourses, tr("Custom Courses"), 0, kResults,
                QStringLiteral("home_page_results_custom_courses"));
    addTaskItem(kResultCustomTests, tr("Custom Tests"), 0, kResults, QStringLiteral("home_page_results_custom_tests"));
    addTaskItem(kResultCourses, tr("Courses"), 0, kResults, QStringLiteral("home_page_results_courses"));
    // Practice has no page name; currentItemChanged shows the practice panel for its kind instead.
    addTaskItem(kPractice, tr("Practice"), 0, kResults, QString());
    addTaskItem(kResultTests, tr("Tests"), 0, kResults, QStringLiteral("home_page_results_tests"));
    for (int kind : {kPriority, kUpcoming, kTasks, kCustomCourses, kCustomTests, kResults, kResultCustomCourses,
                     kResultCustomTests})
        taskItems[kind]->setExpanded(true);
    // Custom headings start hidden; buildCourseTasks shows one when it places a custom course.
    for (int kind : {kCustomCourses, kCustomTests, kResultCustomCourses, kResultCustomTests})
        taskItems[kind]->setHidden(true);
}

void TMainPageStudentHome::applyPermissions()
{
    // A custom heading stays shown only if it is already shown and allowed, so this never reveals
    // an empty custom heading. Results shows when any kind of result may be checked.
    const TCloudProgramInfo &cloud = settings().cloudProgram;
    auto show = [this](int kind, bool visible) { taskItems[kind]->setHidden(!visible); };
    show(kResultCustomCourses, cloud.checkResultsCourse && !taskItems[kResultCustomCourses]->isHidden());
    show(kResultCourses, cloud.checkResultsCourse);
    show(kResultCustomTests, cloud.checkResultsTest && !taskItems[kResultCustomTests]->isHidden());
    show(kResultTests, cloud.checkResultsTest);
    show(kPractice, cloud.checkResultsPractise);
    show(kResults, cloud.checkResultsCourse || cloud.checkResultsTest || cloud.checkResultsPractise);
    // Task lists need both the right to see them and the student's right to start them.
    const bool courseTasks = cloud.showCourses && cloud.userStartCourse;
    const bool testTasks = cloud.showTests && cloud.userStartTest;
    show(kCustomCourses, courseTasks && !taskItems[kCustomCourses]->isHidden());
    show(kCourses, courseTasks);
    show(kCustomTests, testTasks && !taskItems[kCustomTests]->isHidden());
    show(kTests, testTasks);
}

bool TMainPageStudentHome::readCourses(TTaskResult &result, int number, bool isTests)
{
    TAppSession *s = session();
    if (!s || !s->currentUser())
        return result.set(tr("No student is signed in."), TTaskResult::etGeneralError);
    // One method serves both lists; isTests picks the list and its on-demand set.
    TCourseList &list = isTests ? tests : courses;
    QSet<int> &onDemand = isTests ? onDemandTests : onDemandCourses;
    const int edition = settings().appNum();
    const QString country = s->countryCode();
    // Number 0 reloads the whole list for the signed-in student and forgets all on-demand numbers.
    // A nonzero number reads one course, appends it, re-sorts and marks it as on demand.
    if (number == 0) {
        onDemand.clear();
        if (!list.load(result, s->mainDatabase(), edition, country, 0, s->currentUser()->userNum,
                       isTests ? ctTest : ctCourse)) {
            result.prependMessage(isTests ? tr("Unable to read tests.") : tr("Unable to read all courses."));
            return false;
        }
    } else {
        std::unique_ptr<TCourse> course = TCourseList::readCourse(result, s->mainDatabase(), number, country);
        // When the course is not found, the return value says only whether result holds an error,
        // so absence alone is not a failure.
        if (!course)
            return result.isOk();
        list.append(course.release());
        list.sort();
        onDemand.insert(number);
    }

    TReportParams params(s->syllabusList(), country);
    params.reportType = isTests ? TReportParams::rtTestEntries : TReportParams::rtCourseEntries;
    params.studentView = true;
    params.hideLessonEntries = false;
    // Entry summaries cover the one course or test just read, or every course of the student on a
    // full reload.
    if (number > 0) {
        if (isTests)
            params.testNum = number;
        else
            params.courseNum = number;
        params.courseText = list.courseName(number);
    } else {
        params.userNum = s->currentUser()->userNum;
    }
    list.translatedCourseNumbers(params.translatedCourseTests, edition);
    if (!params.buildReportSql(result)) {
        result.prependMessage(isTests ? tr("Unable to setup test entries.") : tr("Unable to setup course entries."));
        return false;
    }
    const bool ok = isTests ? list.loadTestEntrySummaries(result, s->mainDatabase(), params)
                            : list.loadCourseEntrySummaries(result, s->mainDatabase(), params);
    if (!ok) {
        result.prependMessage(isTests ? tr("Unable to fetch test entries.") : tr("Unable to fetch course entries."));
        return false;
    }
    return true;
}

bool TMainPageStudentHome::readCourseResults(TTaskResult &result, bool isTests)
{
    TAppSession *s = session();
    if (!s || !s->currentUser())
        return result.set(tr("No student is signed in."), TTaskResult::etGeneralError);
    TCourseList &list = isTests ? tests : courses;
    // Attempts are cleared first, so a reload replaces them rather than adding to them.
    list.clearAttempts();
    TReportParams params(s->syllabusList(), s->countryCode());
    params.reportType = isTests ? TReportParams::rtTestResults : TReportParams::rtCourseResults;
    params.userNum = s->currentUser()->userNum;
    params.studentView = true;
    params.hideLessonEntries = false;
    // Every attempt: the panels and the tree need the latest one and the count.
    if (isTests) {
        params.setTestAttemptType(TReportParams::akAll, 0, true);
        params.incompleteGrading = 0;
    } else {
        params.setCourseAttemptType(TReportParams::akAll, 0);
    }
    if (!params.buildReportSql(result)) {
        result.prependMessage(isTests ? tr("Unable to setup test results.") : tr("Unable to setup course results."));
        return false;
    }
    const bool ok = isTests ? list.loadTestResults(result, s->mainDatabase(), params, this)
                            : list.loadCourseResults(result, s->mainDatabase(), params, this);
    if (!ok) {
        result.prependMessage(isTests ? tr("Unable to fetch test results.") : tr("Unable to fetch course results."));
        return false;
    }
    return true;
}

void TMainPageStudentHome::buildCourseTasks(bool isTests)
{
    // The constants below pick the heading kinds, item kinds and permissions of either tests or
    // courses, so one body serves both.
    TRecursionGuard guard(&recursionFlag);
    const TCourseList &list = isTests ? tests : courses;
    const QSet<int> &onDemand = isTests ? onDemandTests : onDemandCourses;
    const int priorityHeading = isTests ? kPriorityTests : kPriorityCourses;
    const int priorityKind = isTests ? kPriorityTest : kPriorityCourse;
    const int upcomingHeading = isTests ? kUpcomingTests : kUpcomingCourses;
    const int upcomingKind = isTests ? kUpcomingTest : kUpcomingCourse;
    const int customHeading = isTests ? kCustomTests : kCustomCourses;
    const int suppliedHeading = isTests ? kTests : kCourses;
    const int groupKind = isTests ? kTestGroup : kCourseGroup;
    const int taskKind = isTests ? kTest : kCourse;
    const int resultCustomHeading = isTests ? kResultCustomTests : kResultCustomCourses;
    const int resultHeading = isTests ? kResultTests : kResultCourses;
    const int resultGroupKind = isTests ? kResultTestGroup : kResultCourseGroup;
    const int resultKind = isTests ? kResultTest : kResultCourse;
    const TCloudProgramInfo &cloud = settings().cloudProgram;
    const bool mayShow = isTests ? cloud.showTests : cloud.showCourses;
    const bool mayStart = isTests ? cloud.userStartTest : cloud.userStartCourse;
    const bool mayCheck = isTests ? cloud.checkResultsTest : cloud.checkResultsCourse;

    const QDateTime now = QDateTime::currentDateTime();
    QList<THomeTask> priority, upcoming;
    QSet<int> listed;
    // A course becomes a dated task only if it has timeslots, is not on demand, is translated and
    // has a valid start. Those not started yet go to upcoming; the rest, open or past due, go to
    // priority.
    for (const TCourse *course : list) {
        if (onDemand.contains(course->COURSE_NUM) || course->timeslots.isEmpty() || course->untranslated)
            continue;
        const THomeTask task = THomeTask::of(*course, now);
        if (!task.start.isValid())
            continue;
        (now < task.start ? upcoming : priority).append(task);
        listed.insert(task.number);
    }
    // Both lists use THomeTask::less, so open and waiting tasks come first.
    std::sort(priority.begin(), priority.end(), THomeTask::less);
    std::sort(upcoming.begin(), upcoming.end(), THomeTask::less);

    auto clearChildren = [this](int kind) {
        QTreeWidgetItem *heading = taskItems[kind];
        // takeChildren detaches the old items and qDeleteAll frees them.
        qDeleteAll(heading->takeChildren());
    };
    clearChildren(priorityHeading);
    taskItems[priorityHeading]->setHidden(priority.isEmpty());
    for (const THomeTask &task : priority) {
        QTreeWidgetItem *item = addTaskItem(priorityKind, dueText(task), task.number, priorityHeading, QString());
        // Waiting tasks get the alarm icon in column 1; the others are dimmed when all their
        // attempts are done.
        if (task.noAttempts || task.lastAttemptOpen)
            item->setData(1, Qt::DecorationRole, alarmIcon);
        else
            item->setData(0, DimmedRole, task.allAttemptsCompleted);
    }
    // A top heading hides when both its course and test headings are hidden. Each call rebuilds
    // only one of them, and the other keeps its last state.
    taskItems[kPriority]->setHidden(taskItems[kPriorityCourses]->isHidden() && taskItems[kPriorityTests]->isHidden());

    clearChildren(upcomingHeading);
    taskItems[upcomingHeading]->setHidden(upcoming.isEmpty());
    for (const THomeTask &task : upcoming) {
        QTreeWidgetItem *item = addTaskItem(upcomingKind, startsText(task), task.number, upcomingHeading, QString());
        // Upcoming tasks are always dimmed.
        item->setData(0, DimmedRole, true);
    }
    taskItems[kUpcoming]->setHidden(taskItems[kUpcomingCourses]->isHidden() && taskItems[kUpcomingTests]->isHidden());

    // Groups are formed from consecutive courses of the sorted list.
    auto place = [&](const TCourse *course, int customKind, int suppliedKind, int groupItemKind, int itemKind,
                     bool showCustom, bool &lastCustom, QTreeWidgetItem *&lastGroup) {
        // A course counts as custom when its number is not a supplied one. It goes under the
        // custom heading, which shows only if showCustom allows it.
        const bool custom = !isSuppliedNumber(course->COURSE_NUM);
        const int parentKind = custom ? customKind : suppliedKind;
        if (custom && showCustom)
            taskItems[customKind]->setHidden(false);
        if (course->GROUP_NAME.isEmpty()) {
            addTaskItem(itemKind, course->COURSE_NAME, course->COURSE_NUM, parentKind, QString());
            return;
        }
        // A group item is reused while grouped courses come in a row with the same name and
        // custom-ness; the group name is stored under Qt::UserRole + 100 for this check. An
        // ungrouped course does not reset lastGroup, so with groups X, none, X the third course
        // joins the first group.
        if (!lastGroup || lastCustom != custom || lastGroup->data(0, Qt::UserRole + 100).toString() != course->GROUP_NAME) {
            lastGroup = addTaskItem(groupItemKind, course->GROUP_NAME, course->COURSE_NUM, parentKind, QString());
            lastGroup->setData(0, Qt::UserRole + 100, course->GROUP_NAME);
        }
        lastCustom = custom;
        // Group children are built here rather than through addTaskItem, whose parent lookup would
        // find the heading instead of the group. taskItems still records the new item.
        taskItems[itemKind] = nullptr;
        auto *item = new QTreeWidgetItem(itemKind);
        item->setData(0, ValueRole, course->COURSE_NUM);
        item->setData(0, DepthRole, lastGroup->data(0, DepthRole).toInt() + 1);
        item->setText(0, itemText(course->nameWithoutGroup(), false, false));
        lastGroup->addChild(item);
        taskItems[itemKind] = item;
    };

    clearChildren(customHeading);
    taskItems[customHeading]->setHidden(true);
    clearChildren(suppliedHeading);
    // Pointers to items just deleted are cleared so no lookup reaches them.
    taskItems[groupKind] = nullptr;
    taskItems[taskKind] = nullptr;
    {
        bool lastCustom = false;
        QTreeWidgetItem *lastGroup = nullptr;
        for (const TCourse *course : list) {
            // Courses already listed under priority or upcoming are left out of the plain task
            // lists.
            if (onDemand.contains(course->COURSE_NUM) || listed.contains(course->COURSE_NUM) || course->untranslated)
                continue;
            place(course, customHeading, suppliedHeading, groupKind, taskKind, mayShow && mayStart, lastCustom,
                  lastGroup);
        }
    }

    clearChildren(resultCustomHeading);
    taskItems[resultCustomHeading]->setHidden(true);
    clearChildren(resultHeading);
    taskItems[resultGroupKind] = nullptr;
    taskItems[resultKind] = nullptr;
    {
        bool lastCustom = false;
        QTreeWidgetItem *lastGroup = nullptr;
        for (const TCourse *course : list) {
            // Results lists every course with attempts, including dated and on-demand ones.
            if (course->attempts.isEmpty())
                continue;
            place(course, resultCustomHeading, resultHeading, resultGroupKind, resultKind, mayShow && mayCheck,
                  lastCustom, lastGroup);
        }
    }

    // On the first reload only, the supplied heading is expanded when there is no custom one.
    if (reloadCount == 1 && taskItems[customHeading]->isHidden())
        taskItems[suppliedHeading]->setExpanded(true);
}

void TMainPageStudentHome::selectDefaultTask()
{
    // For the first visible heading, picks the first child of its tests heading, else of its
    // courses heading, else the heading itself. Priority is tried before upcoming; with neither
    // visible, the activity item is chosen.
    auto pick = [this](int heading, int tests, int courses) -> bool {
        QTreeWidgetItem *top = taskItems[heading];
        if (top->isHidden())
            return false;
        top->setExpanded(true);
        for (int kind : {tests, courses}) {
            QTreeWidgetItem *group = taskItems[kind];
            if (!group->isHidden() && group->childCount() > 0) {
                group->setExpanded(true);
                currentKind = group->child(0)->type();
                currentNumber = group->child(0)->data(0, ValueRole).toInt();
                return true;
            }
        }
        currentKind = heading;
        currentNumber = 0;
        return true;
    };
    if (pick(kPriority, kPriorityTests, kPriorityCourses) || pick(kUpcoming, kUpcomingTests, kUpcomingCourses))
        return;
    currentKind = kActivity;
    currentNumber = 0;
}

// ---- reloading

bool TMainPageStudentHome::hasPendingReloads() const
{
    return reloadActivity || reloadCourses || reloadCourseResults || reloadMessages || reloadPractice || reloadTests
        || reloadTestResults;
}

void TMainPageStudentHome::setAllReloadFlags()
{
    reloadActivity = reloadCourses = reloadCourseResults = reloadMessages = reloadPractice = reloadTests =
        reloadTestResults = true;
}

void TMainPageStudentHome::reloadIfVisible()
{
    // A hidden page keeps its flags set; showEvent runs checkReloads when the page is shown again.
    if (isVisible())
        checkReloads();
}

void TMainPageStudentHome::checkReloads()
{
    if (!hasPendingReloads())
        return;
    // reloadCount counts only reloads that actually run; buildCourseTasks uses it to tell the
    // first one.
    ++reloadCount;
    TTaskResult result;
    QString messageText;
    if (!reloadInformation(result, messageText))
        showTaskError(tr("Unable to reload home page information."), result);
    // messageText is filled by the message load with the pop-up messages to show.
    if (!messageText.isEmpty()) {
        // The pop-up text is the program's own markup around escaped titles and texts: shown as such.
        showInformationTitled(tr("Message"), QStringLiteral("<qt>") + messageText + QStringLiteral("</qt>"));
        TTaskResult marking;
        // Pop-ups are marked as viewed only after they have been shown.
        if (!messages->markPopupsViewed(marking))
            showTaskError(tr("Unable to update message details."), marking);
    }
}

bool TMainPageStudentHome::reloadInformation(TTaskResult &result, QString &messageText)
{
    TAppSession *s = session();
    // With nobody signed in nothing is read, and every flag stays set for a later reload.
    if (!s || !s->currentUser())
        return true;
    const bool cloud = settings().isCloud();
    TLongRunningTask wait(isVisible(), this, tr("Reloading information"), true, waitAnimationForDatabase(cloud), 500);
    // A full course reload also rereads the results; when only results changed, results alone are
    // reread. A failure returns before any flag is cleared, so the next checkReloads tries
    // everything again.
    if (reloadCourses) {
        if (!readCourses(result, 0, false) || !readCourseResults(result, false))
            return false;
        buildCourseTasks(false);
    } else if (reloadCourseResults) {
        if (!readCourseResults(result, false))
            return false;
        buildCourseTasks(false);
    }
    if (reloadTests) {
        if (!readCourses(result, 0, true) || !readCourseResults(result, true))
            return false;
        buildCourseTasks(true);
    } else if (reloadTestResults) {
        if (!readCourseResults(result, true))
            return false;
        buildCourseTasks(true);
    }
    if (reloadPractice && !runPracticeTopics(result))
        return false;
    // Activity names come from the course and test lists, and activity changes with results, so
    // activity is reread whenever any of those was.
    if (reloadActivity || reloadCourses || reloadCourseResults || reloadPractice || reloadTests || reloadTestResults) {
        if (!readActivity(result))
            return false;
        latestActivity->showActivity(activities);
    }
    reloadActivity = reloadCourses = reloadCourseResults = reloadPractice = reloadTests = reloadTestResults = false;

    // currentKind 0 asks for the default task, as after a refresh or retranslate.
    if (currentKind == 0)
        selectDefaultTask();
    QTreeWidgetItem *item = nullptr;
    // A current number of 0 means a heading, which is found directly by its kind; otherwise the
    // item is searched by value and kind.
    if (currentNumber == 0 && currentKind > 0 && currentKind < taskItems.size())
        item = taskItems[currentKind];
    if (!item)
        item = homeTasks->findItemByValue(currentNumber, currentKind);
    // setCurrentItem fires currentItemChanged only for a different item, so the handler is called
    // directly to refresh the panel for the same item or for none.
    if (!item)
        on_homeTasks_currentItemChanged(nullptr);
    else if (item == homeTasks->currentItem())
        on_homeTasks_currentItemChanged(item);
    else
        homeTasks->setCurrentItem(item);

    if (reloadMessages) {
        // The flag is cleared before loading and set again on failure so that the messages are
        // retried. The other flags were already cleared by then.
        reloadMessages = false;
        if (!messages->load(result, s, settings().appNum(), messageText)) {
            reloadMessages = true;
            return false;
        }
        const bool any = messages->hasMessages();
        labelMessages->setVisible(any);
        messages->setVisible(any);
    }
    return true;
}

bool TMainPageStudentHome::readActivity(TTaskResult &result)
{
    // Reads the student's 20 latest activity rows into activities.
    activities.clear();
    TAppSession *s = session();
    TReportParams params(s->syllabusList(), s->countryCode());
    params.reportType = TReportParams::rtLatestActivity;
    params.userNum = s->currentUser()->userNum;
    params.activityCount = 20;
    if (!params.buildReportSql(result)) {
        result.prependMessage(tr("Unable to setup activity entries."));
        return false;
    }
    RKReportError error;
    RKReportSQLDataSourceVN source;
    source.setId(QStringLiteral("StudentHome"));
    source.setErrorHandler(&error);
    source.setQuery(&params, s->mainDatabase().connectionName());
    if (!source.open()) {
        result.set(error.errorMessage(), TTaskResult::etGeneralError);
        result.prependMessage(tr("Unable to execute activity entries."));
        return false;
    }
    // Column indexes are looked up by name once, before the rows are read.
    auto column = [&source](const char *name) { return source.columnIndexByName(QLatin1String(name)); };
    const int cDate = column("STATS_DATE"), cType = column("ACTIVITY_TYPE"), cSpent = column("TIME_SPENT_MSECS"),
              cTopic = column("TOPIC_NUM"), cCourse = column("COURSE_NUM"), cFirst = column("ENTRY_NUM_MIN"),
              cLast = column("ENTRY_NUM_MAX"), cCompleted = column("ATTEMPT_COMPLETED");
    QSqlQuery *query = source.query();
    const QSharedPointer<TTopicManager> topics = TTopicManager::of(*s);
    while (query->next()) {
        THomeActivity a;
        a.date = query->value(cDate).toDateTime();
        a.kind = query->value(cType).toInt();
        a.minutes = THomeActivity::minutesOf(query->value(cSpent).toLongLong());
        a.topicNumber = query->value(cTopic).toInt();
        a.courseNumber = query->value(cCourse).toInt();
        a.firstEntry = query->value(cFirst).toInt();
        a.lastEntry = query->value(cLast).toInt();
        a.completed = query->value(cCompleted).toInt() != 0;
        // Practice names come from the topic manager, and test and course names from the loaded
        // lists. A topic that is not found keeps the default name.
        if (a.kind == THomeActivity::Practice) {
            if (const QSharedPointer<TRegisteredTopic> topic = topics ? topics->findTopic(a.topicNumber) : nullptr)
                a.name = topic->TOPIC_NAME.trimmed();
        } else if (a.kind == THomeActivity::Test) {
            a.name = tests.courseName(a.courseNumber);
        } else if (a.kind == THomeActivity::Course) {
            a.name = courses.courseName(a.courseNumber);
        }
        activities.append(a);
    }
    // An error while reading the rows fails the whole read, even after rows were appended.
    if (query->lastError().isValid()) {
        result.set(query->lastError().text(), TTaskResult::etGeneralError);
        result.prependMessage(tr("Unable to fetch on activity entries."));
        return false;
    }
    source.close();
    return true;
}

// ---- practice results

void TMainPageStudentHome::setupPractice()
{
    TAppSession *s = session();
    // Per syllabus, chooses American or British duration names for the level grid from the drill
    // options' rhythm setting.
    const QSharedPointer<TSyllabusList> syllabi = s ? s->syllabusList() : nullptr;
    if (syllabi) {
        syllabi->translatedSyllabusNumbers(pracLevels->translatedSyllabi);
        pracLevels->syllabusTerminology.clear();
        for (const TSyllabus *syllabus : *syllabi)
            pracLevels->syllabusTerminology.insert(syllabus->SYLLABUS_NUM, syllabus->drillOptions.rhythmUS()
                                                                               ? TDuration::American
                                                                               : TDuration::British);
        selectSyllabusPractise->comboBox1()->setValueItems(
            syllabi->availableSyllabi(settings().cloudProgram, s->countryCode(), 0, 0, true), 0, 0);
    }
    selectDateRangePractise->fillPresets();
    // Every practice control reruns the topic report through practisePageChanged.
    connect(selectSyllabusPractise, &TSelectAllSingle::radioClicked, this, &TMainPageStudentHome::practisePageChanged);
    connect(selectSyllabusPractise->comboBox1(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMainPageStudentHome::practisePageChanged);
    connect(selectDateRangePractise, &TSelectDateRange::dateRangeChanged, this,
            &TMainPageStudentHome::practisePageChanged);
    connect(actionHideTopicsNoResultsPractise, &QAction::changed, this, &TMainPageStudentHome::practisePageChanged);
}

bool TMainPageStudentHome::runPracticeTopics(TTaskResult &result)
{
    TAppSession *s = session();
    TReportParams params(s->syllabusList(), s->countryCode());
    params.reportType = TReportParams::rtPracticeTopics;
    params.userNum = s->currentUser()->userNum;
    params.classNum = s->currentUser()->classNum;
    // Preset 0 leaves dateFrom and dateTo unset.
    if (selectDateRangePractise->preset() != 0) {
        params.dateFrom = selectDateRangePractise->startDate();
        params.dateTo = selectDateRangePractise->finishDate();
    }
    if (selectSyllabusPractise->checkedId() == 1)
        params.syllabusNum = selectSyllabusPractise->currentValue();
    params.practiceTopicFlag = actionHideTopicsNoResultsPractise->isChecked();
    if (!actionHideTopicsNoResultsPractise->isChecked())
        params.topicNum = -2;
    // The guard stops the topic grid's selection change from running the levels report while
    // topics reload; the levels report is then run once, explicitly, at the end.
    TRecursionGuard guard(&recursionFlag);
    if (!pracTopics->runReport(params, result, s->mainDatabase())) {
        result.prependMessage(tr("Error running practice topics"));
        return false;
    }
    pracTopics->showPracticeTopics();
    return runPracticeLevels(result);
}

bool TMainPageStudentHome::runPracticeLevels(TTaskResult &result)
{
    TAppSession *s = session();
    TReportParams params(s->syllabusList(), s->countryCode());
    params.reportType = TReportParams::rtPracticeDetailed;
    params.userNum = s->currentUser()->userNum;
    params.classNum = s->currentUser()->classNum;
    // The level breakdown follows the selected row of the topic grid.
    params.topicNum = pracTopics->currentRowValue(TStudentHomeGrid::TopicNumberOffset);
    if (!selectDateRangePractise->isAllDates()) {
        params.dateFrom = selectDateRangePractise->startDate();
        params.dateTo = selectDateRangePractise->finishDate();
    }
    if (selectSyllabusPractise->checkedId() == 1)
        params.syllabusNum = selectSyllabusPractise->currentValue();
    if (!pracLevels->runReport(params, result, s->mainDatabase())) {
        result.prependMessage(tr("Error running practice levels"));
        return false;
    }
    pracLevels->showPracticeLevels();
    return true;
}

void TMainPageStudentHome::on_pracTopics_itemSelectionChanged()
{
    // Ignored while the page is rebuilding or when no student is signed in.
    if (recursionFlag.isSet() || !session() || !session()->currentUser())
        return;
    TTaskResult result;
    if (!runPracticeLevels(result))
        showTaskError(tr("Unable to reload level information."), result);
}

void TMainPageStudentHome::practisePageChanged()
{
    if (recursionFlag.isSet() || !session() || !session()->currentUser())
        return;
    TTaskResult result;
    if (!runPracticeTopics(result))
        showTaskError(tr("Unable to reload topic information."), result);
}

// ---- showing and starting tasks

void TMainPageStudentHome::on_homeTasks_currentItemChanged(QTreeWidgetItem *item)
{
    if (recursionFlag.isSet())
        return;
    // No item gives kind 0, which falls to the last branch and shows the null page.
    currentKind = item ? item->type() : 0;
    currentNumber = item ? item->data(0, ValueRole).toInt() : 0;
    if (currentKind == kActivity) {
        stackedWidget->setCurrentWidget(pageMessages);
    } else if (isCourseKind(currentKind) || isTestKind(currentKind)) {
        // Any item that isCourseKind or isTestKind accepts shows the course panel for its number.
        showCourse(currentNumber, isTestKind(currentKind));
    } else if (currentKind == kPractice) {
        stackedWidget->setCurrentWidget(pagePractise);
    } else {
        // Headings and other items load their information page, with the null page as fallback.
        lessonNull->loadPage(headingPageUrl(item ? item->data(0, PageRole).toString() : QString()));
        stackedWidget->setCurrentWidget(pageNull);
    }
}

void TMainPageStudentHome::showCourse(int number, bool isTest)
{
    const TCourse *course = (isTest ? tests : courses).find(number);
    if (!course) {
        // A task without its record: say nothing rather than offer Start.
        courseInfo->setCourse(nullptr, false);
        lessonNull->loadPage(headingPageUrl(QString()));
        stackedWidget->setCurrentWidget(pageNull);
        return;
    }
    // On-demand courses pass false as setCourse's second argument.
    const bool onDemand = (isTest ? onDemandTests : onDemandCourses).contains(number);
    courseInfo->setCourse(course, !onDemand);
    QLabel *notice = isTest ? labelTestEntriesHidden : labelCourseEntriesHidden;
    (isTest ? labelCourseEntriesHidden : labelTestEntriesHidden)->hide();
    const int latest = TStudentHomeGrid::latestAttemptIndex(*course);
    // With no attempt (index 0), the entries-view flag decides; after attempts, the results-view
    // flag decides. When the view is not allowed, the notice replaces the grid.
    const bool allowed = latest == 0 ? course->ENTRIES_USER_VIEW : course->RESULTS_USER_VIEW;
    if (allowed) {
        notice->hide();
        TAppSession *s = session();
        if (latest == 0 && isTest)
            courseGrid->showTestEntries(*course);
        else if (latest == 0)
            courseGrid->showCourseEntries(*course, s ? s->syllabusList().data() : nullptr);
        else if (isTest)
            courseGrid->showTestResults(*course, latest);
        else
            courseGrid->showCourseResults(*course, latest);
    } else {
        courseGrid->hide();
        notice->show();
    }
    stackedWidget->setCurrentWidget(pageCourse);
    setCopyright(course->COPYRIGHT_MESSAGE);
}

void TMainPageStudentHome::startTask(bool resume)
{
    QTreeWidgetItem *item = homeTasks->currentItem();
    if (!item)
        return;
    const int kind = item->type();
    const int number = item->data(0, ValueRole).toInt();
    const bool isTest = isTestKind(kind);
    if (!isTest && !isCourseKind(kind))
        return;
    const TCourse *course = (isTest ? tests : courses).find(number);
    // Only loaded courses that were not read on demand can be started.
    if (!course || (isTest ? onDemandTests : onDemandCourses).contains(number))
        return;
    // Outside its timeslots the panel is refreshed instead of starting.
    if (!TCourseTimeslotList::isAvailableNow(course->timeslots)) {
        on_homeTasks_currentItemChanged(item);
        return;
    }
    int attempt = 0;
    if (resume) {
        const int latest = TStudentHomeGrid::latestAttemptIndex(*course);
        // Resume passes the larger of the latest attempt's number and its index: latest index 3
        // with attemptNumber 2 gives 3. Start passes 0.
        attempt = latest > 0 ? qMax(course->attempts.at(latest - 1)->attemptNumber, latest) : 0;
    }
    // The attempt travels as the tab argument and the course number as currentNum.
    emit showAdmin(isTest ? ADMIN_TEST_START : ADMIN_COURSE_START, qulonglong(attempt), number);
}

void TMainPageStudentHome::on_courseInfo_resumeClicked()
{
    startTask(true);
}

void TMainPageStudentHome::on_courseInfo_startClicked()
{
    startTask(false);
}

void TMainPageStudentHome::on_homeTasks_itemClicked(QTreeWidgetItem *item)
{
    // A click only expands; collapsing is left to the tree's own controls.
    if (item && item->childCount() > 0 && !item->isExpanded())
        item->setExpanded(true);
}

void TMainPageStudentHome::on_actionLogout_triggered()
{
    emit showAdmin(ADMIN_LOGOUT, 0, 0);
}

void TMainPageStudentHome::on_actionRefresh_triggered()
{
    // Refresh rereads everything and selects the default task again.
    setAllReloadFlags();
    currentKind = 0;
    currentNumber = 0;
    checkReloads();
}

void TMainPageStudentHome::sectionResized(int logicalIndex, int, int newSize)
{
    // Only column 0 holds wrapped html text.
    if (logicalIndex != 0 || !htmlDelegate)
        return;
    htmlDelegate->textWidth = newSize;
    // Before the first show the layout is left to showEvent.
    if (treeLaidOut)
        homeTasks->doItemsLayout();
}

// ---- session signals

void TMainPageStudentHome::activityEnded(int kind)
{
    // A practice end rereads activity and practice. A test or course end sets only its results
    // flag, which also makes reloadInformation reread activity.
    switch (kind) {
    case THomeActivity::Practice:
        reloadActivity = true;
        reloadPractice = true;
        break;
    case THomeActivity::Test:
        reloadTestResults = true;
        break;
    case THomeActivity::Course:
        reloadCourseResults = true;
        break;
    default:
        break;
    }
    reloadIfVisible();
}

void TMainPageStudentHome::coursesReloaded()
{
    // Any change to course data rereads both lists.
    reloadCourses = true;
    reloadTests = true;
    reloadIfVisible();
}

void TMainPageStudentHome::messagesChanged()
{
    reloadMessages = true;
    reloadIfVisible();
}

void TMainPageStudentHome::someResultsCleared()
{
    // Cleared results affect activity, practice and both result lists, but not the course lists or
    // the messages.
    reloadActivity = reloadPractice = reloadCourseResults = reloadTestResults = true;
    reloadIfVisible();
}

// ---- events

void TMainPageStudentHome::showEvent(QShowEvent *event)
{
    TAdminPage::showEvent(event);
    // Spontaneous show events, which come from the window system, do not reload. Others queue
    // checkReloads after 100 ms, so the page is shown first.
    if (!event->spontaneous())
        QTimer::singleShot(100, this, &TMainPageStudentHome::checkReloads);
    // Every sub-heading gets labelHome's height as its minimum, so the heading rows line up.
    setStyleSheet(QStringLiteral("[style=\"pageSubHeading\"] { min-height: %1px; }").arg(labelHome->height()));
    // The first show gives the tree one layout pass; from then on, column resizes lay it out as
    // well.
    if (!treeLaidOut) {
        treeLaidOut = true;
        homeTasks->doItemsLayout();
    }
}

VELNOR_REGISTER_ADMIN_PAGE(TMainPageStudentHome, STUDENT_HOME_PAGE, "student",
                           QT_TRANSLATE_NOOP("TAdminPage", "Home"));
