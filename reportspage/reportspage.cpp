/*
 * Lets an administrator pick a report type from a grouped tree, shows only the options that type
 * uses, gathers them into a TReportParams and runs the report. The constructor builds the widgets,
 * wires the radio-button groups and the session's reload and rename signals, then readSession
 * loads classes, courses, syllabi and users before building the report tree. Choosing a report
 * copies its type into m_report and runs updateOptions, which shows, hides, enables and moves
 * option widgets; View Report then runs collectReportParams and hands the result to
 * TReportRun::showReport. m_updating is set while lists and the tree are rebuilt, so handlers
 * fired by those changes return early. m_datePresets remembers the date preset chosen for each
 * report type.
 */
#include "reportspage/reportspage.h"

#include "admin/settings/settingspapersize.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/widgets/tresultfilters.h"
#include "reports/widgets/tselectdaterange.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicmanager.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttexteditor.h"
#include "uiwidgets/ttreewidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// Registers the page under the ADMIN_REPORT id and the key "reports"; QT_TRANSLATE_NOOP only marks
// the title for the translation tools, so it is translated where it is shown.
VELNOR_REGISTER_ADMIN_PAGE(TAdminReportsPage, ADMIN_REPORT, "reports", QT_TRANSLATE_NOOP("TAdminPage", "Reports"));

namespace {
// Selected when the tree had no current item or its value was 0, as on the first build.
const int DefaultReport = TReportParams::rtActivitySummary;
// One heading is built for each group 0 to 8; a report type whose group has no heading goes in at
// the top level.
const int GroupCount = 9;

// All form texts share one translation context, so applyTexts and the list refreshes pick up a new
// language when retranslate runs them again.
QString formText(const char *text)
{
    return QCoreApplication::translate("adminReportsPage", text);
}

// Object names matter: connectSlotsByName in buildForm matches on_<name>_<signal> slots against
// them, and the page style sheet selects #btnViewReport by name.
template <typename Widget>
Widget *named(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Used for the syllabi and topics lists: one stretched column, no headers, one read-only row
// selected at a time, with row 0 always the "All" entry from withAll.
void setUpList(TTableWidget *table)
{
    table->setColumnCount(1);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
}

// Shared set-up for the report, test, course and users trees: one column, no header, read-only,
// one item selected at a time.
void setUpTree(TTreeWidget *tree)
{
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Whether a container has any child widget that is not hidden.
bool holdsShownWidget(QWidget *container)
{
    // Direct children only, and isHidden rather than isVisible: isVisible is false for every child
    // of a hidden container, so it could never bring a hidden container back, while isHidden
    // reflects only each child's own hide state.
    for (QWidget *child : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            return true;
    return false;
}

// Row 0 always has value 0 and the text "All"; for example syllabi [(3, "A"), (5, "B")] become
// [(0, "All"), (3, "A"), (5, "B")], which updateOptions relies on when it disables row 0.
TIntTextList withAll(const TIntTextList &items)
{
    TIntTextList list;
    list.append(TIntText(0, formText("All")));
    list.append(items);
    return list;
}
} // namespace

// Order matters: the form is built and filled with m_updating set so the handlers it triggers
// return early, and readSession runs last, once the guard is cleared.
TAdminReportsPage::TAdminReportsPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent),
      m_courseAttemptGroup(new TButtonGroup(this)),
      m_testAttemptGroup(new TButtonGroup(this)),
      m_incompleteGroup(new TButtonGroup(this)),
      m_inactiveGroup(new TButtonGroup(this))
{
    TAppSession *s = session();
    // Without a session the parameters get an empty syllabus list pointer and an empty country
    // code.
    m_params = std::make_unique<TReportParams>(s ? s->syllabusList() : QSharedPointer<TSyllabusList>(),
                                               s ? s->countryCode() : QString());
    m_updating = true;
    buildForm();
    // Checked before the buttons join their groups; setChecked never emits clicked or idClicked,
    // so no handler runs here.
    rbTestAttemptLast->setChecked(true);
    rbCourseAttemptLast->setChecked(true);
    for (QWidget *tree : {static_cast<QWidget *>(reportTree), static_cast<QWidget *>(testSelect),
                          static_cast<QWidget *>(courseSelect)})
        tree->setAttribute(Qt::WA_MacShowFocusRect, false);

    selectPercentage->setAllResults();
    selectDateRange->fillPresets();
    for (QWidget *widget : {static_cast<QWidget *>(selectPercentage), static_cast<QWidget *>(selectDateRange)})
        widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Ignored);
    applyButtonImages(this);

    // "Never logged in" is offered only when the program settings report a cloud setup.
    inactiveLogIn->setVisible(TProgramSettings::instance()->isCloud());
    // The ids are the attempt kinds that collectReportParams reads back through checkedId; the
    // course group uses only the Last and Single buttons.
    m_testAttemptGroup->addButton(rbTestAttemptLast, TReportParams::akLatest);
    m_testAttemptGroup->addButton(rbTestAttemptAll, TReportParams::akAll);
    m_testAttemptGroup->addButton(rbTestAttemptCombined, TReportParams::akCombined);
    m_testAttemptGroup->addButton(rbTestAttemptSingle, TReportParams::akSingle);
    m_testAttemptGroup->addButton(rbTestAttemptBest, TReportParams::akBest);
    m_testAttemptGroup->addButton(rbTestAttemptWorst, TReportParams::akWorst);
    m_courseAttemptGroup->addButton(rbCourseAttemptLast, TReportParams::akLatest);
    m_courseAttemptGroup->addButton(rbCourseAttemptSingle, TReportParams::akSingle);
    // idClicked fires only on user clicks; updateOptions calls testAttemptTypeClicked itself to
    // bring the enabled states in line after its own changes.
    connect(m_testAttemptGroup, &QButtonGroup::idClicked, this, &TAdminReportsPage::testAttemptTypeClicked);
    connect(m_courseAttemptGroup, &QButtonGroup::idClicked, this, &TAdminReportsPage::courseAttemptTypeClicked);
    btnViewReport->setDefault(true);

    fillPaperPane();
    // Topics are filled now because, unlike the other lists, they need none of the reads in
    // readSession.
    refreshTopicLists();

    // These ids go straight into the parameters: 0 or 1 as incompleteGrading, 1 to 4 as
    // inactiveKind.
    m_incompleteGroup->addButton(testIncompleteUseAttempted, 0);
    m_incompleteGroup->addButton(testIncompleteUseTotal, 1);
    m_inactiveGroup->addButton(inactivePractise, 1);
    m_inactiveGroup->addButton(inactiveTests, 2);
    m_inactiveGroup->addButton(inactiveCourses, 3);
    m_inactiveGroup->addButton(inactiveLogIn, 4);
    // Three fixed top-level items, each with value 0; the class and user refreshes put classes and
    // users under the two headings. collectReportParams relies on that 0 to reject a heading as a
    // choice.
    allUsersItem = new QTreeWidgetItem(itAllUsers);
    classHeading = new QTreeWidgetItem(itClass);
    userHeading = new QTreeWidgetItem(itUser);
    for (QTreeWidgetItem *item : {allUsersItem, classHeading, userHeading}) {
        item->setData(0, TTreeWidget::ValueRole, 0);
        selectUsers->addTopLevelItem(item);
    }
    allUsersItem->setText(0, formText("All users"));
    classHeading->setText(0, formText("Class"));
    userHeading->setText(0, formText("Single user"));
    selectUsers->setCurrentItem(allUsersItem);

    // Reloads refill the matching lists; a change to course name groups refills both the course
    // and the test trees, since both are grouped by name.
    if (s) {
        connect(s, &TAppSession::classesReloaded, this, &TAdminReportsPage::refreshClassLists);
        connect(s, &TAppSession::coursesReloaded, this, &TAdminReportsPage::refreshCourseLists);
        connect(s, &TAppSession::syllabiReloaded, this, &TAdminReportsPage::refreshSyllabusLists);
        connect(s, &TAppSession::topicsReloaded, this, &TAdminReportsPage::refreshTopicLists);
        connect(s, &TAppSession::usersReloaded, this, &TAdminReportsPage::refreshUserLists);
        connect(s, &TAppSession::classRenamed, this, &TAdminReportsPage::classRenamed);
        connect(s, &TAppSession::courseNameGroupChanged, this, &TAdminReportsPage::refreshCourseLists);
        connect(s, &TAppSession::syllabusRenamed, this, &TAdminReportsPage::syllabusRenamed);
        connect(s, &TAppSession::userRenamed, this, &TAdminReportsPage::userRenamed);
    }
    m_updating = false;
    // Runs with the guard cleared so that building the report tree ends in a full option update.
    readSession();
}

TAdminReportsPage::~TAdminReportsPage() = default;

// ---- building

void TAdminReportsPage::buildForm()
{
    setObjectName(QStringLiteral("adminReportsPage"));
    setStyleSheet(QStringLiteral("#btnViewReport {min-width: 150px}"));
    // Column 0 holds the report tree, its description and the paper pane; columns 1 and 2 hold the
    // heading, the button and the options, and column 1 takes the spare width.
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(20);
    grid->setColumnStretch(1, 1);

    labelReports = named<QLabel>(this, "labelReports");
    label = named<QLabel>(this, "label");
    for (QLabel *heading : {labelReports, label})
        heading->setProperty("style", QStringLiteral("pageSubHeading"));
    btnViewReport = named<QPushButton>(this, "btnViewReport");
    btnViewReport->setProperty("style", QStringLiteral("btnBlankDark"));
    grid->addWidget(labelReports, 0, 0);
    grid->addWidget(label, 0, 1);
    grid->addWidget(btnViewReport, 0, 2, Qt::AlignRight);

    reportTree = named<TTreeWidget>(this, "reportTree");
    setUpTree(reportTree);
    // Wide enough for the paper-size pane's titles; the tree takes the height the description leaves.
    reportTree->setMinimumWidth(360);
    grid->addWidget(reportTree, 1, 0);
    // Rows 1 and 2 share spare height 3 to 1 between the report tree and its description.
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 1);
    reportDesc = named<TTextEdit>(this, "reportDesc");
    reportDesc->setReadOnly(true);
    // Read-only alone still allows selecting and copying; no text interaction keeps the
    // description purely for display.
    reportDesc->setTextInteractionFlags(Qt::NoTextInteraction);
    reportDesc->setMinimumHeight(100);
    grid->addWidget(reportDesc, 2, 0);
    settingsPaperSize = named<TSettingsPaperSize>(this, "settingsPaperSize");
    grid->addWidget(settingsPaperSize, 3, 0);

    // On a small screen the longest options (a test's attempts and details) scroll instead of making
    // the main window taller than the screen.
    auto *paramsScroll = named<QScrollArea>(this, "paramsScroll");
    paramsScroll->setWidgetResizable(true);
    paramsScroll->setFrameShape(QFrame::NoFrame);
    // The scroll area spans rows 1 to 3 and columns 1 and 2, beside the tree, the description and
    // the paper pane.
    grid->addWidget(paramsScroll, 1, 1, 3, 2);
    params = named<QWidget>(paramsScroll, "params");
    paramsScroll->setWidget(params);
    auto *paramsLayout = new QHBoxLayout(params);
    paramsLayout->setContentsMargins(0, 0, 0, 0);

    // Tests and courses.
    courseTestOptions = named<QStackedWidget>(params, "courseTestOptions");
    paramsLayout->addWidget(courseTestOptions, 1);
    testOptionsPage = named<QWidget>(courseTestOptions, "testOptionsPage");
    courseOptionsPage = named<QWidget>(courseTestOptions, "courseOptionsPage");
    courseTestOptions->addWidget(testOptionsPage);
    courseTestOptions->addWidget(courseOptionsPage);

    auto *testLayout = new QVBoxLayout(testOptionsPage);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testSelectGroup = named<QGroupBox>(testOptionsPage, "testSelectGroup");
    testSelect = named<TTreeWidget>(testSelectGroup, "testSelect");
    setUpTree(testSelect);
    testSelect->setMinimumWidth(240);
    testSelect->setWordWrap(true);
    (new QVBoxLayout(testSelectGroup))->addWidget(testSelect);
    testLayout->addWidget(testSelectGroup, 1);

    groupTestAttempts = named<QGroupBox>(testOptionsPage, "groupTestAttempts");
    auto *attempts = new QGridLayout(groupTestAttempts);
    rbTestAttemptLast = named<QRadioButton>(groupTestAttempts, "rbTestAttemptLast");
    rbTestAttemptBest = named<QRadioButton>(groupTestAttempts, "rbTestAttemptBest");
    rbTestAttemptWorst = named<QRadioButton>(groupTestAttempts, "rbTestAttemptWorst");
    rbTestAttemptCombined = named<QRadioButton>(groupTestAttempts, "rbTestAttemptCombined");
    rbTestAttemptAll = named<QRadioButton>(groupTestAttempts, "rbTestAttemptAll");
    rbTestAttemptSingle = named<QRadioButton>(groupTestAttempts, "rbTestAttemptSingle");
    comboTestAttempts = named<TComboBox>(groupTestAttempts, "comboTestAttempts");
    attempts->addWidget(rbTestAttemptLast, 0, 0);
    attempts->addWidget(rbTestAttemptBest, 1, 0);
    attempts->addWidget(rbTestAttemptWorst, 2, 0);
    attempts->addWidget(rbTestAttemptCombined, 3, 0);
    attempts->addWidget(rbTestAttemptAll, 4, 0);
    attempts->addWidget(rbTestAttemptSingle, 5, 0);
    // The attempt number sits under "Single", so that a narrow column still shows it.
    attempts->addWidget(comboTestAttempts, 6, 0, Qt::AlignLeft);
    comboTestAttempts->setMinimumWidth(120);
    // Row 7 is only its starting place: placeCompletedOnlyAndGrading moves this check box beside
    // the dates for the activity summary and later puts it back on a new row of this grid.
    cbTestResultsCompletedOnly = named<QCheckBox>(groupTestAttempts, "cbTestResultsCompletedOnly");
    attempts->addWidget(cbTestResultsCompletedOnly, 7, 0);
    testLayout->addWidget(groupTestAttempts);

    groupTestIncompleteUse = named<QGroupBox>(testOptionsPage, "groupTestIncompleteUse");
    auto *incomplete = new QVBoxLayout(groupTestIncompleteUse);
    testIncompleteUseTotal = named<QRadioButton>(groupTestIncompleteUse, "testIncompleteUseTotal");
    testIncompleteUseAttempted = named<QRadioButton>(groupTestIncompleteUse, "testIncompleteUseAttempted");
    // Total questions and marks is the default, sent as incompleteGrading 1.
    testIncompleteUseTotal->setChecked(true);
    incomplete->addWidget(testIncompleteUseTotal);
    incomplete->addWidget(testIncompleteUseAttempted);
    testLayout->addWidget(groupTestIncompleteUse);

    groupTestDetail = named<QGroupBox>(testOptionsPage, "groupTestDetail");
    auto *detail = new QVBoxLayout(groupTestDetail);
    cbTestResultsRegular = named<QCheckBox>(groupTestDetail, "cbTestResultsRegular");
    cbTestResultsCourse = named<QCheckBox>(groupTestDetail, "cbTestResultsCourse");
    cbTestResultsRegular->setChecked(true);
    detail->addWidget(cbTestResultsRegular);
    detail->addWidget(cbTestResultsCourse);
    testLayout->addWidget(groupTestDetail);

    auto *courseLayout = new QVBoxLayout(courseOptionsPage);
    courseLayout->setContentsMargins(0, 0, 0, 0);
    courseSelectGroup = named<QGroupBox>(courseOptionsPage, "courseSelectGroup");
    courseSelect = named<TTreeWidget>(courseSelectGroup, "courseSelect");
    setUpTree(courseSelect);
    courseSelect->setMinimumWidth(240);
    (new QVBoxLayout(courseSelectGroup))->addWidget(courseSelect);
    courseLayout->addWidget(courseSelectGroup, 1);
    groupCourseAttempts = named<QGroupBox>(courseOptionsPage, "groupCourseAttempts");
    auto *courseAttempts = new QGridLayout(groupCourseAttempts);
    rbCourseAttemptLast = named<QRadioButton>(groupCourseAttempts, "rbCourseAttemptLast");
    rbCourseAttemptCombined = named<QRadioButton>(groupCourseAttempts, "rbCourseAttemptCombined");
    rbCourseAttemptAll = named<QRadioButton>(groupCourseAttempts, "rbCourseAttemptAll");
    rbCourseAttemptSingle = named<QRadioButton>(groupCourseAttempts, "rbCourseAttemptSingle");
    comboCourseAttempts = named<TComboBox>(groupCourseAttempts, "comboCourseAttempts");
    courseAttempts->addWidget(rbCourseAttemptLast, 0, 0);
    courseAttempts->addWidget(rbCourseAttemptCombined, 1, 0);
    courseAttempts->addWidget(rbCourseAttemptAll, 2, 0);
    courseAttempts->addWidget(rbCourseAttemptSingle, 3, 0);
    courseAttempts->addWidget(comboCourseAttempts, 4, 0, Qt::AlignLeft);
    comboCourseAttempts->setMinimumWidth(120);
    courseLayout->addWidget(groupCourseAttempts);
    groupCourseEntries = named<QGroupBox>(courseOptionsPage, "groupCourseEntries");
    auto *entries = new QVBoxLayout(groupCourseEntries);
    courseEntriesAll = named<QRadioButton>(groupCourseEntries, "courseEntriesAll");
    courseEntriesHideLessons = named<QRadioButton>(groupCourseEntries, "courseEntriesHideLessons");
    courseEntriesHideLessons->setChecked(true);
    entries->addWidget(courseEntriesAll);
    entries->addWidget(courseEntriesHideLessons);
    courseLayout->addWidget(groupCourseEntries);

    // Users, syllabi, dates, topics and the score cut-off.
    userSyllabusDatePercentageGroup = named<QWidget>(params, "userSyllabusDatePercentageGroup");
    paramsLayout->addWidget(userSyllabusDatePercentageGroup, 2);
    auto *outer = new QVBoxLayout(userSyllabusDatePercentageGroup);
    outer->setContentsMargins(0, 0, 0, 0);
    userSyllabusDateGroup = named<QWidget>(userSyllabusDatePercentageGroup, "userSyllabusDateGroup");
    selectPercentage = named<TSelectResultsPercentage>(userSyllabusDatePercentageGroup, "selectPercentage");
    outer->addWidget(userSyllabusDateGroup, 1);
    outer->addWidget(selectPercentage);
    auto *middle = new QHBoxLayout(userSyllabusDateGroup);
    middle->setContentsMargins(0, 0, 0, 0);
    userSyllabusGroup = named<QWidget>(userSyllabusDateGroup, "userSyllabusGroup");
    dateTopicGroup = named<QWidget>(userSyllabusDateGroup, "dateTopicGroup");
    middle->addWidget(userSyllabusGroup, 1);
    middle->addWidget(dateTopicGroup, 1);

    auto *left = new QVBoxLayout(userSyllabusGroup);
    left->setContentsMargins(0, 0, 0, 0);
    selectUsersGroup = named<QGroupBox>(userSyllabusGroup, "selectUsersGroup");
    auto *users = new QVBoxLayout(selectUsersGroup);
    selectUsers = named<TTreeWidget>(selectUsersGroup, "selectUsers");
    setUpTree(selectUsers);
    users->addWidget(selectUsers);
    // The rule and the not-attempted check box below it are shown only for the test overall
    // report.
    lineUser = named<QFrame>(selectUsersGroup, "lineUser");
    lineUser->setFrameShape(QFrame::HLine);
    lineUser->setFrameShadow(QFrame::Sunken);
    users->addWidget(lineUser);
    cbTestIncludeNotAttempted = named<QCheckBox>(selectUsersGroup, "cbTestIncludeNotAttempted");
    users->addWidget(cbTestIncludeNotAttempted);
    left->addWidget(selectUsersGroup, 2);
    selectSyllabiGroup = named<QGroupBox>(userSyllabusGroup, "selectSyllabiGroup");
    selectSyllabi = named<TTableWidget>(selectSyllabiGroup, "selectSyllabi");
    setUpList(selectSyllabi);
    (new QVBoxLayout(selectSyllabiGroup))->addWidget(selectSyllabi);
    left->addWidget(selectSyllabiGroup, 1);

    auto *right = new QVBoxLayout(dateTopicGroup);
    right->setContentsMargins(0, 0, 0, 0);
    selectDateRange = named<TSelectDateRange>(dateTopicGroup, "selectDateRange");
    right->addWidget(selectDateRange, 1);
    groupInactive = named<QGroupBox>(dateTopicGroup, "groupInactive");
    auto *inactive = new QVBoxLayout(groupInactive);
    inactivePractise = named<QRadioButton>(groupInactive, "inactivePractise");
    inactiveTests = named<QRadioButton>(groupInactive, "inactiveTests");
    inactiveCourses = named<QRadioButton>(groupInactive, "inactiveCourses");
    inactiveLogIn = named<QRadioButton>(groupInactive, "inactiveLogIn");
    // No practice results is the default, sent as inactiveKind 1.
    inactivePractise->setChecked(true);
    for (QRadioButton *button : {inactivePractise, inactiveTests, inactiveCourses, inactiveLogIn})
        inactive->addWidget(button);
    right->addWidget(groupInactive);
    selectTopicsGroup = named<QGroupBox>(dateTopicGroup, "selectTopicsGroup");
    selectTopics = named<TTableWidget>(selectTopicsGroup, "selectTopics");
    setUpList(selectTopics);
    (new QVBoxLayout(selectTopicsGroup))->addWidget(selectTopics);
    right->addWidget(selectTopicsGroup, 1);

    applyTexts();
    // Nothing can be run or edited until a report is chosen; on_reportTree_itemSelectionChanged
    // enables both.
    btnViewReport->setEnabled(false);
    params->setEnabled(false);
    // Called last, once every named widget exists; slots whose widgets are missing would go
    // unconnected.
    QMetaObject::connectSlotsByName(this);
}

void TAdminReportsPage::applyTexts()
{
    // Texts that depend on the kind of report, such as the users group title and the "All" item,
    // are set again by updateOptions.
    labelReports->setText(formText("Reports"));
    label->setText(formText("Options"));
    btnViewReport->setText(formText("&View Report"));
    testSelectGroup->setTitle(formText("Tests"));
    groupTestAttempts->setTitle(formText("Test Attempt"));
    rbTestAttemptLast->setText(formText("Last"));
    rbTestAttemptBest->setText(formText("Best"));
    rbTestAttemptWorst->setText(formText("Worst"));
    rbTestAttemptCombined->setText(formText("All combined"));
    rbTestAttemptAll->setText(formText("All separately"));
    rbTestAttemptSingle->setText(formText("Single"));
    cbTestResultsCompletedOnly->setText(formText("Only show completed test attempts"));
    groupTestIncompleteUse->setTitle(formText("Grade incomplete tests using..."));
    testIncompleteUseTotal->setText(formText("Total questions and marks"));
    testIncompleteUseAttempted->setText(formText("Attempted questions and marks"));
    groupTestDetail->setTitle(formText("Test Results"));
    cbTestResultsRegular->setText(formText("Regular test results"));
    cbTestResultsCourse->setText(formText("Course test results"));
    courseSelectGroup->setTitle(formText("Courses"));
    groupCourseAttempts->setTitle(formText("Course Attempt"));
    rbCourseAttemptSingle->setText(formText("Results from a single attempt"));
    rbCourseAttemptCombined->setText(formText("Combined results from all attempts"));
    rbCourseAttemptLast->setText(formText("Results from last attempt"));
    rbCourseAttemptAll->setText(formText("All attempts listed individually"));
    groupCourseEntries->setTitle(formText("Course Entries"));
    courseEntriesAll->setText(formText("Show all entries"));
    courseEntriesHideLessons->setText(formText("Hide lesson and display entries"));
    selectUsersGroup->setTitle(formText("Users"));
    cbTestIncludeNotAttempted->setText(formText("Show users who have not attempted"));
    selectSyllabiGroup->setTitle(formText("Syllabi"));
    selectDateRange->setTitle(formText("Date Range"));
    groupInactive->setTitle(formText("Inactive Students"));
    inactivePractise->setText(formText("No practice results"));
    inactiveTests->setText(formText("No test results"));
    inactiveCourses->setText(formText("No course results"));
    inactiveLogIn->setText(formText("Never logged in"));
    selectTopicsGroup->setTitle(formText("Topics"));
}

void TAdminReportsPage::fillPaperPane()
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // Loads the pane from the program settings; collectReportParams later reads the
    // only-login-name choice back from the pane.
    settingsPaperSize->setEndlessPage(settings->reportPaperFlag());
    settingsPaperSize->setPaperSize(settings->reportPaperName());
    settingsPaperSize->setOnlyLoginName(settings->reportsOnlyLoginName);
}

void TAdminReportsPage::readSession()
{
    TAppSession *s = session();
    if (!s)
        return;
    // Reads run in order classes, courses, syllabi, users; the first failure shows its error and
    // stops, so later lists stay unfilled and no report tree is built.
    if (!s->readClasses(false)) {
        showTaskError(tr("We couldn't read class details."), s->result());
        return;
    }
    refreshClassLists();
    if (!s->readCourses(false)) {
        showTaskError(tr("We couldn't read test and course details."), s->result());
        return;
    }
    fillCourseList(lkCourses);
    fillCourseList(lkTests);
    if (!s->readSyllabi(false)) {
        showTaskError(tr("We couldn't read syllabus details."), s->result());
        return;
    }
    refreshSyllabusLists();
    if (!s->readUsers(false, 0)) {
        showTaskError(tr("We couldn't read user details."), s->result());
        return;
    }
    refreshUserLists();
    connect(selectSyllabi, &QTableWidget::currentCellChanged, this, &TAdminReportsPage::syllabus_changed);
    syllabus_changed();
    // Built last, because selecting a report runs updateOptions, which works on the lists filled
    // above.
    buildReportTree();
}

// ---- the report tree and the options it drives

void TAdminReportsPage::buildReportTree()
{
    // Clearing and refilling the tree fires selection changes; the guard makes the handler return
    // until it is called once at the end.
    m_updating = true;
    // Keeps the current value across rebuilds such as retranslate; an empty tree or a value of 0
    // falls back to the default report.
    int remembered = reportTree->currentItem() ? reportTree->currentValue() : 0;
    if (remembered == 0)
        remembered = DefaultReport;
    reportTree->clear();
    QHash<int, QTreeWidgetItem *> headings;
    for (int group = 0; group < GroupCount; ++group) {
        auto *heading = new QTreeWidgetItem(itReportGroup);
        heading->setText(0, reportGroupName(group));
        heading->setData(0, TTreeWidget::ValueRole, group);
        reportTree->addTopLevelItem(heading);
        // Only the headings of groups 0 to 3 start expanded.
        heading->setExpanded(group <= 3);
        headings.insert(group, heading);
    }
    QTreeWidgetItem *toSelect = nullptr;
    QTreeWidgetItem *first = nullptr;
    for (const TReportType *type : TReportTypeList::instance().items) {
        auto *item = new QTreeWidgetItem(itReport);
        item->setText(0, type->report_title);
        item->setData(0, TTreeWidget::ValueRole, type->report_type_num);
        if (QTreeWidgetItem *heading = headings.value(type->report_group))
            heading->addChild(item);
        else
            reportTree->addTopLevelItem(item);
        if (!first)
            first = item;
        if (type->report_type_num == remembered)
            toSelect = item;
    }
    // If the remembered report no longer exists, the first report in list order is selected
    // instead.
    if (!toSelect)
        toSelect = first;
    if (toSelect) {
        TTreeWidget::expandParents(toSelect);
        reportTree->setCurrentItem(toSelect);
    }
    m_treeBuilt = true;
    m_updating = false;
    // Called directly, with the guard cleared, so the description, the button and the options
    // match the selection.
    on_reportTree_itemSelectionChanged();
}

// The fallback when m_datePresets has no preset for a report type: for example type 8 gives 7,
// types 12 and 20 give 0, type 23 gives 7, and any other type such as 5 gives 6.
int TAdminReportsPage::defaultDatePreset(int reportType)
{
    if (reportType >= 7 && reportType <= 10)
        return 7;
    if ((reportType >= 11 && reportType <= 13) || reportType == 20)
        return 0;
    if (reportType == 23 || reportType == 24)
        return 7;
    return 6;
}

void TAdminReportsPage::on_reportTree_itemSelectionChanged()
{
    if (m_updating)
        return;
    TUpdatesDisabler noUpdates(parentWidget() ? parentWidget() : this);
    QTreeWidgetItem *current = reportTree->currentItem();
    // Only report items map to a type; a group heading gives none, which resets m_report and so
    // disables the button and the options below.
    const TReportType *type = current && current->type() == itReport
                                  ? TReportTypeList::instance().find(reportTree->itemValue(current))
                                  : nullptr;
    if (type) {
        // Before switching, the outgoing report's date preset is stored if its date range is
        // shown, so selecting that report again restores it through updateOptions.
        if (m_report.report_type_num > 0 && !selectDateRange->isHidden())
            m_datePresets.insert(m_report.report_type_num, selectDateRange->preset());
        m_report = *type;
    } else {
        m_report = TReportType();
    }
    const bool chosen = m_report.report_type_num > 0;
    btnViewReport->setEnabled(chosen);
    params->setEnabled(chosen);
    reportDesc->setPlainText(chosen ? m_report.report_desc : QString());
    updateOptions();
}

// For the activity summary the completed-only check box and the incomplete-grading group sit under
// the dates; for every other report they go back to the test options. The parent checks make each
// move happen only once.
void TAdminReportsPage::placeCompletedOnlyAndGrading(bool besideDates)
{
    QLayout *dates = dateTopicGroup->layout();
    auto *testPage = static_cast<QVBoxLayout *>(testOptionsPage->layout());
    auto *attempts = static_cast<QGridLayout *>(groupTestAttempts->layout());
    if (besideDates) {
        if (cbTestResultsCompletedOnly->parentWidget() != dateTopicGroup) {
            attempts->removeWidget(cbTestResultsCompletedOnly);
            cbTestResultsCompletedOnly->setParent(dateTopicGroup);
            dates->addWidget(cbTestResultsCompletedOnly);
        }
        if (groupTestIncompleteUse->parentWidget() != dateTopicGroup) {
            testPage->removeWidget(groupTestIncompleteUse);
            groupTestIncompleteUse->setParent(dateTopicGroup);
            dates->addWidget(groupTestIncompleteUse);
        }
    } else {
        if (cbTestResultsCompletedOnly->parentWidget() != groupTestAttempts) {
            dates->removeWidget(cbTestResultsCompletedOnly);
            cbTestResultsCompletedOnly->setParent(groupTestAttempts);
            attempts->addWidget(cbTestResultsCompletedOnly, attempts->rowCount(), 0);
        }
        if (groupTestIncompleteUse->parentWidget() != testOptionsPage) {
            dates->removeWidget(groupTestIncompleteUse);
            groupTestIncompleteUse->setParent(testOptionsPage);
            // After the removal the test page layout holds tests, attempts and results detail, so
            // count - 1 = 2 puts the grading group back before the results detail, in its first
            // place; qMax keeps the index at 0 or above.
            testPage->insertWidget(qMax(0, testPage->count() - 1), groupTestIncompleteUse);
        }
    }
    // Moving a widget to another parent hides it; the option update shows what it needs.
    cbTestResultsCompletedOnly->show();
}

// Steps run in order: group visibility, the users or classes mode, dates, the stack page, the
// moves, test and course details, the All entries, then syllabus_changed and updateContainers,
// which both read the visibility set before them.
void TAdminReportsPage::updateOptions()
{
    if (m_updating || m_report.report_type_num <= 0)
        return;
    const int t = m_report.report_type_num;
    const TReportType &r = m_report;
    selectSyllabiGroup->setVisible(r.select_syllabus);
    selectTopicsGroup->setVisible(r.select_topics);
    selectPercentage->setVisible(r.select_percentage);
    // With neither users nor classes selected the group is hidden and its texts keep whatever the
    // last report set.
    selectUsersGroup->setVisible(r.select_users || r.select_classes);

    const bool usersMode = r.select_users;
    if (usersMode) {
        selectUsersGroup->setTitle(formText("Users"));
        allUsersItem->setText(0, formText("All"));
        classHeading->setText(0, formText("Class"));
        userHeading->setHidden(false);
        // A classes report before may have disabled it; a users report always offers single users.
        userHeading->setDisabled(false);
    } else if (r.select_classes) {
        selectUsersGroup->setTitle(formText("Classes"));
        allUsersItem->setText(0, formText("All classes"));
        classHeading->setText(0, formText("Single class"));
        userHeading->setHidden(true);
    }

    selectDateRange->setVisible(r.select_dates);
    if (r.select_dates) {
        // The activity summary and activity by date reports need a real date range, so the
        // all-dates choice is withheld from them.
        selectDateRange->setAllDatesAllowed(t != TReportParams::rtActivitySummary && t != TReportParams::rtActivityByDate);
        selectDateRange->scrollToCurrent();
        selectDateRange->setPreset(m_datePresets.value(t, defaultDatePreset(t)));
    }

    courseTestOptions->setVisible(r.select_tests || r.select_courses);
    if (r.select_tests)
        courseTestOptions->setCurrentWidget(testOptionsPage);
    else if (r.select_courses)
        courseTestOptions->setCurrentWidget(courseOptionsPage);

    // Done before the visibility lines below, because moving the grading group hides it and those
    // lines show it again for the reports that use it.
    placeCompletedOnlyAndGrading(t == TReportParams::rtActivitySummary);

    const bool testResults = t == TReportParams::rtTestResults || t == TReportParams::rtTestOverall;
    groupTestAttempts->setVisible(testResults);
    groupTestDetail->setVisible(testResults);
    groupTestIncompleteUse->setVisible(testResults || t == TReportParams::rtActivitySummary);
    lineUser->setVisible(t == TReportParams::rtTestOverall);
    cbTestIncludeNotAttempted->setVisible(t == TReportParams::rtTestOverall);
    // For every report but test overall the check box is hidden and left checked only for test
    // status; collectReportParams still reads it whenever it is enabled, hidden or not.
    if (t != TReportParams::rtTestOverall)
        cbTestIncludeNotAttempted->setChecked(t == TReportParams::rtTestStatus);

    // Every report type numbered from test results to test overall shares these settings.
    if (t >= TReportParams::rtTestResults && t <= TReportParams::rtTestOverall) {
        // Listing all attempts separately is withheld from test results; a single attempt, and its
        // number, from test overall.
        rbTestAttemptAll->setEnabled(t != TReportParams::rtTestResults);
        rbTestAttemptSingle->setEnabled(t != TReportParams::rtTestOverall);
        comboTestAttempts->setEnabled(t != TReportParams::rtTestOverall);
        // Single users can be chosen only for a users report; in classes mode the heading stays
        // disabled.
        userHeading->setDisabled(!usersMode);
        if (!m_updating) {
            // Whether "All" is allowed depends on the report type and the users choice, both of
            // which may have just changed.
            updateAllEntry(lkCourses);
            updateAllEntry(lkTests);
        }
        testAttemptTypeClicked();
    }

    // The course attempt choice is shown for both course reports but can be used only with course
    // results; the All and Combined buttons are always hidden.
    groupCourseAttempts->setVisible(t == TReportParams::rtCourseResults || t == TReportParams::rtCourseOverall);
    groupCourseAttempts->setEnabled(t == TReportParams::rtCourseResults);
    groupCourseEntries->setVisible(t == TReportParams::rtCourseResults);
    if (t >= TReportParams::rtCourseResults && t <= TReportParams::rtCourseOverall) {
        userHeading->setDisabled(!usersMode);
        selectPercentage->setAllResults();
        selectPercentage->hide();
        groupCourseEntries->setEnabled(t == TReportParams::rtCourseResults);
        rbCourseAttemptAll->hide();
        rbCourseAttemptCombined->hide();
        if (!m_updating) {
            updateAllEntry(lkCourses);
            updateAllEntry(lkTests);
        }
    }

    // These three reports refuse the all-users choice, so it is disabled for them.
    const bool allUsersAllowed = t != TReportParams::rtPracticeDetailed && t != TReportParams::rtActivitySummary
                                 && t != TReportParams::rtActivityByDate;
    allUsersItem->setDisabled(!allUsersAllowed);
    if (selectUsers->currentItem() == allUsersItem)
        selectUsers->setCurrentItem(classHeading->childCount() > 0 ? classHeading->child(0) : classHeading);

    // Row 0 is the "All" row from withAll; the syllabus levels report needs one syllabus, so the
    // row is disabled there and the selection moves to row 1 when such a row exists.
    if (selectSyllabi->rowCount() > 0) {
        const bool single = t == TReportParams::rtSyllabusLevels;
        selectSyllabi->setCellFlag(0, 0, Qt::ItemIsEnabled, !single);
        if (single && selectSyllabi->currentRow() == 0 && selectSyllabi->rowCount() > 1)
            selectSyllabi->setCurrentCell(1, 0);
    }

    groupInactive->setVisible(t == TReportParams::rtInactiveStudents);
    syllabus_changed();
    updateContainers();
}

void TAdminReportsPage::updateContainers()
{
    // Inner wrappers come before the ones holding them, so each outer check sees the hidden state
    // just set on its inner ones.
    for (QWidget *container : {userSyllabusGroup, dateTopicGroup, userSyllabusDateGroup, userSyllabusDatePercentageGroup})
        container->setVisible(holdsShownWidget(container));
}

void TAdminReportsPage::testAttemptTypeClicked()
{
    // A single attempt is picked by number, so the number combo is enabled and the completed-only
    // filter is cleared and disabled.
    const bool single = rbTestAttemptSingle->isChecked();
    comboTestAttempts->setEnabled(single);
    cbTestResultsCompletedOnly->setEnabled(!single);
    if (single)
        cbTestResultsCompletedOnly->setChecked(false);
}

void TAdminReportsPage::courseAttemptTypeClicked()
{
    comboCourseAttempts->setEnabled(rbCourseAttemptSingle->isChecked());
}

// ---- the selection lists

void TAdminReportsPage::refreshClassLists()
{
    TAppSession *s = session();
    if (!s)
        return;
    // The old guard value is restored rather than cleared, so a call made inside another guarded
    // pass keeps that pass guarded.
    const bool was = m_updating;
    m_updating = true;
    const TIntTextList classes = sessionClassNames(*s);
    // Reuses the heading's items and keeps the current item where it still exists.
    const TTreeItemKey current = selectUsers->currentItemKey();
    // Items are rewritten by position and the surplus removed; for example 5 classes before and 3
    // now rewrites children 0 to 2 and removes 3 and 4.
    for (int i = 0; i < classes.size(); ++i)
        selectUsers->setChildItem(classHeading, i, classes.at(i).text, classes.at(i).value, itClass);
    selectUsers->removeChildItems(classHeading, classes.size());
    // When the current item was one of those removed, it is found again by key; failing that,
    // selection returns to the all-users item.
    if (!selectUsers->currentItem()) {
        if (QTreeWidgetItem *item = selectUsers->findItemByKey(current))
            selectUsers->setCurrentItem(item);
        else
            selectUsers->setCurrentItem(allUsersItem);
    }
    classHeading->setExpanded(true);
    m_updating = was;
}

void TAdminReportsPage::refreshUserLists()
{
    TAppSession *s = session();
    if (!s)
        return;
    // The hide-login flag of a cloud sign-in does not exist yet: login names are always shown.
    const TIntTextList users = s->userNames(TProgramSettings::instance()->formsOnlyLoginName, false, 0, 0);
    const bool was = m_updating;
    m_updating = true;
    const TTreeItemKey current = selectUsers->currentItemKey();
    for (int i = 0; i < users.size(); ++i)
        selectUsers->setChildItem(userHeading, i, users.at(i).text, users.at(i).value, itUser);
    selectUsers->removeChildItems(userHeading, users.size());
    if (!selectUsers->currentItem()) {
        if (QTreeWidgetItem *item = selectUsers->findItemByKey(current))
            selectUsers->setCurrentItem(item);
        else
            selectUsers->setCurrentItem(allUsersItem);
    }
    userHeading->setExpanded(true);
    m_updating = was;
}

void TAdminReportsPage::refreshSyllabusLists()
{
    TAppSession *s = session();
    if (!s || !s->syllabusList())
        return;
    // Refilled with the "All" row first, so row 0 keeps the value 0.
    selectSyllabi->setValueItems(withAll(s->syllabusList()->availableSyllabi(s->countryCode(), 0, 0, true)), 0, 0,
                                 false, 0);
}

void TAdminReportsPage::refreshTopicLists()
{
    const bool was = m_updating;
    m_updating = true;
    TIntTextList topics;
    // Without a session or a topic manager only the "All" row is listed.
    if (TAppSession *s = session())
        if (const QSharedPointer<TTopicManager> manager = TTopicManager::of(*s))
            topics = topicChoiceList(manager->topics, false);
    selectTopics->setValueItems(withAll(topics), 0, 0, false, 0);
    m_updating = was;
}

void TAdminReportsPage::refreshCourseLists()
{
    fillCourseList(lkCourses);
    fillCourseList(lkTests);
}

bool TAdminReportsPage::allEntryAllowed(ListKind kind) const
{
    // "All" is withheld from the course list for course results and from the test list for test
    // results, unless a single user is chosen; for example test results with a class selected
    // disables "All" in the test list.
    const int t = m_report.report_type_num;
    const bool restricted = (kind == lkCourses && t == TReportParams::rtCourseResults)
                            || (kind == lkTests && t == TReportParams::rtTestResults);
    return !restricted || selectUsers->currentItemType() == itUser;
}

void TAdminReportsPage::fillCourseList(ListKind kind)
{
    TAppSession *s = session();
    TTreeWidget *list = kind == lkCourses ? courseSelect : testSelect;
    const int itemType = kind == lkCourses ? itCourse : itTest;
    // The previous value lets the rebuilt list return to the same course or test.
    const int previous = list->currentValue();
    const bool was = m_updating;
    m_updating = true;
    list->clear();

    auto *all = new QTreeWidgetItem(itemType);
    all->setText(0, formText("All"));
    all->setData(0, TTreeWidget::ValueRole, 0);
    list->addTopLevelItem(all);
    const bool allEnabled = allEntryAllowed(kind);
    all->setDisabled(!allEnabled);
    // "All" is the default choice only while it is allowed; otherwise the first listed entry takes
    // its place.
    QTreeWidgetItem *toSelect = allEnabled ? all : nullptr;

    if (s && s->courseList()) {
        TCourseFilter filter(s->countryCode());
        filter.allowCourses = kind == lkCourses;
        filter.allowTests = kind == lkTests;
        filter.applyEditionDefaults();
        QTreeWidgetItem *heading = nullptr;
        bool previousOwn = false;
        bool anyListed = false;
        for (const TCourse *course : *s->courseList()) {
            if (!course->matchesFilter(filter) || course->untranslated)
                continue;
            // A new heading starts when the group name changes, or when a group's entries switch
            // between own and supplied numbers, so a group name used by both kinds gets two
            // headings, one for each run.
            const bool own = !isSuppliedNumber(course->COURSE_NUM);
            auto *item = new QTreeWidgetItem(itemType);
            item->setData(0, TTreeWidget::ValueRole, course->COURSE_NUM);
            // The full name is kept apart from the shown text, which may drop the group part;
            // collectReportParams sends it as the test or course text.
            item->setData(0, Qt::UserRole + 1, course->COURSE_NAME);
            if (!course->GROUP_NAME.isEmpty()) {
                if (!heading || (anyListed && own != previousOwn) || heading->text(0) != course->GROUP_NAME) {
                    heading = new QTreeWidgetItem(itListGroup);
                    heading->setText(0, course->GROUP_NAME);
                    heading->setData(0, TTreeWidget::ValueRole, 0);
                    list->addTopLevelItem(heading);
                }
                item->setText(0, course->nameWithoutGroup());
                heading->addChild(item);
            } else {
                item->setText(0, course->COURSE_NAME);
                list->addTopLevelItem(item);
            }
            // The first entry listed is taken when nothing is chosen yet, and an entry whose
            // number matches the previous value always wins.
            if (!toSelect || course->COURSE_NUM == previous)
                toSelect = item;
            previousOwn = own;
            anyListed = true;
        }
    }
    if (toSelect)
        TTreeWidget::expandParents(toSelect);
    list->resizeColumnToContents(0);
    m_updating = was;
    if (toSelect && list->currentItem() != toSelect)
        list->setCurrentItem(toSelect);
    else if (kind == lkCourses)
        on_courseSelect_currentItemChanged();
    else
        on_testSelect_currentItemChanged();
}

// Keeps the "All" entry in line with allEntryAllowed without rebuilding the list; if "All" was
// current and is now disabled, the first entry below takes its place, stepping into a group
// heading's first child.
void TAdminReportsPage::updateAllEntry(ListKind kind)
{
    TTreeWidget *list = kind == lkCourses ? courseSelect : testSelect;
    QTreeWidgetItem *all = list->topLevelItem(0);
    if (!all)
        return;
    const bool enabled = allEntryAllowed(kind);
    all->setDisabled(!enabled);
    if (enabled || list->currentItem() != all)
        return;
    QTreeWidgetItem *below = list->topLevelItem(1);
    if (!below)
        return;
    if (below->type() == itListGroup && below->childCount() > 0) {
        below->setExpanded(true);
        below = below->child(0);
    }
    list->setCurrentItem(below);
}

// A change of user or class can allow or forbid "All" in the course and test lists.
void TAdminReportsPage::on_selectUsers_itemSelectionChanged()
{
    if (m_updating)
        return;
    updateAllEntry(lkCourses);
    updateAllEntry(lkTests);
}

void TAdminReportsPage::fillAttempts(TComboBox *combo, int retake)
{
    TIntTextList attempts;
    // One entry for each allowed attempt: a retake of 3 lists Attempt 1 to Attempt 3 with values 1
    // to 3, and 0 or less leaves the combo empty.
    for (int n = 1; n <= retake; ++n)
        attempts.append(TIntText(n, formText("Attempt %1").arg(n)));
    combo->setValueItems(attempts, 0, 0);
}

void TAdminReportsPage::on_testSelect_currentItemChanged()
{
    TAppSession *s = session();
    // Handles "All", group headings and a missing course list alike: no course is found, so the
    // not-attempted check box is cleared and disabled and one attempt is offered.
    const TCourse *test = s && s->courseList() ? s->courseList()->find(testSelect->currentValue()) : nullptr;
    cbTestIncludeNotAttempted->setEnabled(test != nullptr);
    cbTestIncludeNotAttempted->setChecked(test != nullptr);
    setCopyright(test ? test->COPYRIGHT_MESSAGE : QString());
    fillAttempts(comboTestAttempts, test ? test->RETAKE : 1);
}

void TAdminReportsPage::on_courseSelect_currentItemChanged()
{
    TAppSession *s = session();
    const TCourse *course = s && s->courseList() ? s->courseList()->find(courseSelect->currentValue()) : nullptr;
    setCopyright(course ? course->COPYRIGHT_MESSAGE : QString());
    fillAttempts(comboCourseAttempts, course ? course->RETAKE : 1);
    // Attempts can be chosen only for one course in the course results report; with no course the
    // choice goes back to the last attempt.
    groupCourseAttempts->setEnabled(course && m_report.report_type_num == TReportParams::rtCourseResults);
    if (!course)
        rbCourseAttemptLast->setChecked(true);
    comboCourseAttempts->setEnabled(rbCourseAttemptSingle->isChecked());
}

void TAdminReportsPage::classRenamed(int classNum, const QString &name)
{
    // Only a class item under the class heading is renamed; an unknown number changes nothing.
    if (QTreeWidgetItem *item = selectUsers->findItemByValue(classNum, itClass, classHeading))
        item->setText(0, name);
}

void TAdminReportsPage::userRenamed(int userNum, const QString &name)
{
    if (QTreeWidgetItem *item = selectUsers->findItemByValue(userNum, itUser, userHeading))
        item->setText(0, name);
}

void TAdminReportsPage::syllabusRenamed(int syllabusNum, const QString &name)
{
    // Renames only a syllabus that is listed.
    if (selectSyllabi->rowOfValue(syllabusNum, 0) >= 0)
        selectSyllabi->setTextOfValue(syllabusNum, name, 0);
}

void TAdminReportsPage::syllabus_changed()
{
    QString text;
    TAppSession *s = session();
    if (!selectSyllabiGroup->isHidden() && s && s->syllabusList())
        if (const TSyllabus *syllabus = s->syllabusList()->find(selectSyllabi->currentValue()))
            text = syllabus->COPYRIGHT_MESSAGE;
    setCopyright(text);
}

// ---- running

QString TAdminReportsPage::collectReportParams()
{
    const int t = m_report.report_type_num;
    if (t <= 0)
        return tr("Please select a report!");
    TReportParams &p = *m_params;
    p.resetSelection();
    p.reportType = t;
    p.onlyLoginNames = settingsPaperSize->onlyLoginName();
    TAppSession *s = session();
    if (s && s->currentUser())
        p.loginAccess = s->currentUser()->userAccess;
    if (s && s->courseList())
        s->courseList()->translatedCourseNumbers(p.translatedCourseTests, TProgramSettings::instance()->appNum());

    if (!selectDateRange->isHidden() && !selectDateRange->isAllDates()) {
        // The preset is stored on each run too, so it is remembered even when the user never
        // switches reports.
        m_datePresets.insert(t, selectDateRange->preset());
        p.dateFrom = selectDateRange->startDate();
        p.dateTo = selectDateRange->finishDate();
    }

    if (!selectUsersGroup->isHidden()) {
        const int type = selectUsers->currentItemType();
        const int value = selectUsers->currentValue();
        const QString text = selectUsers->currentText();
        // Classes mode as the option update shows it: users reports select classes too.
        if (!m_report.select_users) {
            // In classes mode the choice must be a class or all classes: a user item, or the class
            // heading with value 0, is refused, while the all-users item gives classNum 0 and no
            // class text.
            if (type == itUser || (type == itClass && value == 0))
                return tr("Please select a class!");
            p.classNum = value;
            if (value > 0)
                p.classText = text;
        } else if ((type == itClass || type == itUser) && value == 0) {
            return tr("Please select a class or user!");
        } else if (type == itUser) {
            p.userNum = value;
            p.userText = text;
        } else if (type == itClass) {
            p.classNum = value;
            p.classText = text;
        }
    }

    if (!groupInactive->isHidden())
        p.inactiveKind = m_inactiveGroup->checkedId();
    if (!selectSyllabiGroup->isHidden()) {
        p.syllabusNum = selectSyllabi->currentValue();
        // Any value of 0 or more, the "All" row included, carries its text into the parameters.
        if (p.syllabusNum >= 0)
            p.syllabusText = selectSyllabi->currentText();
    }
    p.syllabusLevels = t == TReportParams::rtSyllabusLevels;
    if (!selectTopicsGroup->isHidden()) {
        p.topicNum = selectTopics->currentValue();
        if (p.topicNum >= 0)
            p.topicText = selectTopics->currentText();
    }
    // Course reports hide the percentage cut-off, so it adds nothing for them.
    if (selectPercentage->isEnabled() && !selectPercentage->isHidden())
        selectPercentage->getParams(p);

    if (m_report.select_tests) {
        p.testNum = testSelect->currentValue();
        // A value of 0 means "All", which has no full name; the test overall report with one test
        // also sets definitionIndex 1.
        if (p.testNum > 0) {
            p.testText = testSelect->currentItem()->data(0, Qt::UserRole + 1).toString();
            if (t == TReportParams::rtTestOverall)
                p.definitionIndex = 1;
        }
        p.setTestAttemptType(m_testAttemptGroup->checkedId(), comboTestAttempts->currentValue(0), p.detailed);
    }
    // These are read for every report, so options hidden for the current one are sent as they
    // stand.
    p.regularTests = cbTestResultsRegular->isChecked();
    p.completedOnly = cbTestResultsCompletedOnly->isChecked();
    p.courseTests = cbTestResultsCourse->isChecked();
    p.incompleteGrading = m_incompleteGroup->checkedId();
    // Only an enabled check box counts; without a test selected it is disabled and sends false.
    p.showNotAttempted = cbTestIncludeNotAttempted->isEnabled() && cbTestIncludeNotAttempted->isChecked();

    if (m_report.select_courses) {
        p.courseNum = courseSelect->currentValue();
        if (p.courseNum > 0)
            p.courseText = courseSelect->currentItem()->data(0, Qt::UserRole + 1).toString();
        p.setCourseAttemptType(m_courseAttemptGroup->checkedId(), comboCourseAttempts->currentValue(0));
    }
    p.hideLessonEntries = courseEntriesHideLessons->isChecked();
    return QString();
}

void TAdminReportsPage::on_btnViewReport_clicked()
{
    const QString message = collectReportParams();
    if (!message.isEmpty()) {
        showWarningTitled(tr("Report"), message);
        return;
    }
    TTaskResult result;
    // A false return from the run shows its error under a report error title.
    if (!TReportRun::showReport(*m_params, result, this))
        showTaskError(tr("Report Error"), result);
}

// ---- the page's own duties

void TAdminReportsPage::retranslate()
{
    // Re-applies the texts and rebuilds every list so that "All" entries and headings appear in
    // the new language; rebuilding the tree reruns updateOptions, which resets the mode-dependent
    // texts.
    applyTexts();
    selectPercentage->retranslate();
    refreshClassLists();
    fillCourseList(lkCourses);
    fillCourseList(lkTests);
    refreshSyllabusLists();
    refreshTopicLists();
    refreshUserLists();
    // Built only once readSession has succeeded, so a failed read still leaves the tree empty.
    if (m_treeBuilt)
        buildReportTree();
}

bool TAdminReportsPage::validateAndSave()
{
    TProgramSettings *settings = TProgramSettings::instance();
    // Returns true at once when no database setting has changed or there is no session, so leaving
    // the page needs nothing saved.
    if (!settings->databaseSettingsChanged)
        return true;
    TAppSession *s = session();
    if (!s)
        return true;
    TTaskResult result;
    TTransaction transaction(s->mainDatabase());
    // The settings are written inside one transaction; each failure shows its error and returns
    // false, so the caller can keep the page open.
    if (!transaction.isActive()) {
        result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(), QString());
        showTaskError(tr("We couldn't save page size details."), result);
        return false;
    }
    if (!settings->saveDatabaseSettings(result, s->mainDatabase())) {
        showTaskError(tr("We couldn't save page size details."), result);
        return false;
    }
    if (!transaction.commit(result)) {
        showTaskError(tr("We couldn't commit page size details."), result);
        return false;
    }
    return true;
}
