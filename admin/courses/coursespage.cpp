#include "admin/courses/coursespage.h"

#include "admin/courses/coursedialogs.h"
#include "admin/courses/coursesyllabusoptions.h"
#include "core/filehelpers.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/datarecord.h"
#include "database/sqlquery.h"
#include "exchange/exchangecommands.h"
#include "records/appsession.h"
#include "records/curriculum/courselist.h"
#include "records/ltitask.h"
#include "records/schoolclass.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicmanager.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/itemvaluerole.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/ttexteditor.h"
#include "uiwidgets/ttreewidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a widget of type W owned by parent and sets its object name. connectSlotsByName in the
// constructor matches these names to the on_<name>_<signal> slots, so renaming a widget here also
// disconnects its slot.
template <typename W>
W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Named tool button tagged with the dynamic "style" property value btnTool, the same property
// mechanism the page uses for its other styled buttons.
QToolButton *toolButton(QWidget *parent, const char *name)
{
    auto *b = named<QToolButton>(parent, name);
    b->setProperty("style", QStringLiteral("btnTool"));
    return b;
}

// Named action parented to the page, so connectSlotsByName reaches its on_<name>_triggered slot;
// the checkable ones are the origin and country toggles in the course menu.
QAction *action(QObject *parent, const char *name, bool checkable = false)
{
    auto *a = new QAction(parent);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    return a;
}

// Lays the given widgets side by side in a new margin-less container, reparenting each into it;
// the optional trailing stretch keeps them packed to the left. The detail grid uses these
// containers as single cells, so a show, hide or enable call on the returned widget applies to the
// whole cell.
QWidget *row(QWidget *parent, const char *name, const QList<QWidget *> &widgets, bool stretch = true)
{
    auto *w = named<QWidget>(parent, name);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : widgets) {
        // Reparenting before addWidget moves ownership from the details contents, where the
        // widgets were created, to this row container.
        child->setParent(w);
        h->addWidget(child);
    }
    if (stretch)
        h->addStretch();
    return w;
}

// A course counts as school-made when isSuppliedNumber rejects its number; the tree's grouping and
// the browser conversion both depend on this split.
bool isSchoolMade(const TCourse *c)
{
    return !isSuppliedNumber(c->COURSE_NUM);
}
} // namespace

// Order matters: the widgets must exist before fillLtiAttemptTypes and the connects,
// connectSlotsByName needs every named child in place, and applyPageMode sets the filter boxes
// that refreshCourseList reads once the courses are read at the end.
TAdminCoursesPage::TAdminCoursesPage(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("AdminCoursesPage"));
    const TProgramSettings *settings = TProgramSettings::instance();
    // With appNum 3, applyCourseType treats texts and options as editable for every course,
    // whatever its deletable or import-locked flags say.
    allTopicsEdition = settings->appNum() == 3;
    browserLibraryQuestions = settings->browserLibraryAvailable();
    browserTopics = settings->browserTopicSet();
    buildWidgets();
    // Also sets attachedSuffix, which refreshCourseList appends to the attached course's name, so
    // it must run before any list is built.
    fillLtiAttemptTypes();
    // Lets eventFilter resize the scroll area whenever the details contents change size.
    courseDetailsContents->installEventFilter(this);
    // eventFilter adds this scroll bar's width to the minimum width, so the bar's style affects
    // how wide the details column is.
    courseDetails->verticalScrollBar()->setStyle(QStyleFactory::create(QStringLiteral("fusion")));

    // Name and group are stored after the delayed edit signal rather than on every key, because
    // nameGroupEditingTimeout re-sorts the list and rebuilds the whole tree.
    connect(courseName, &TLineEdit::textEditedDelayed, this, &TAdminCoursesPage::nameGroupEditingTimeout);
    connect(groupName, &TLineEdit::textEditedDelayed, this, &TAdminCoursesPage::nameGroupEditingTimeout);
    // The six option boxes share one handler, which finds which option a box edits by its index in
    // optionCheckBoxes.
    for (QCheckBox *box : qAsConst(optionCheckBoxes))
        connect(box, &QCheckBox::stateChanged, this, &TAdminCoursesPage::checkbox_stateChanged);
    connect(actionSelectAllClasses, &QAction::triggered, classList, &TListWidget::checkAll);
    connect(actionSelectNoClasses, &QAction::triggered, classList, &TListWidget::uncheckAll);
    // buttonClicked fires only for user clicks; the setChecked calls in loadCourseDetails do not
    // emit it, so filling the pane never triggers a save.
    connect(courseTypeGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TAdminCoursesPage::courseTypeClicked);
    for (QRadioButton *rb : {rbScoreDisplayNone, rbScoreDisplayQuestionQtyDetailedFull, rbScoreDisplayQuestionDetailedFull})
        connect(rb, &QRadioButton::clicked, this, &TAdminCoursesPage::scoreDisplayClicked);
    connect(platformGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TAdminCoursesPage::platformTopicsClicked);
    connect(filterGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TAdminCoursesPage::courseFilterClicked);
    for (QAction *a : {actionShowVelnorCourses, actionShowCustomCourses, actionShowAllCountries})
        connect(a, &QAction::triggered, this, &TAdminCoursesPage::courseFilterClicked);
    classList->setCheckOnClick(false);
    // Connects the on_<objectName>_<signal> slots by the names set in buildWidgets; the handlers
    // wired with connect above use other names, so nothing gets connected twice.
    QMetaObject::connectSlotsByName(this);

    // applyPageMode runs first: it sets the filter ticks and creates the menus, and ends with
    // updateLti(nullptr), whose hides apply before any course is shown.
    applyPageMode();
    applyTexts();

    // Hidden until a course is loaded; applyCourseType then calls updateLti with that course,
    // which decides whether these appear.
    btnAttachLti->hide();
    groupLtiResultAttemptType->hide();
    // For this launch kind the attach button shows only its styled image; applyTexts checks the
    // same style property so a retranslate keeps the text empty.
    if (settings->ltiLaunch && settings->ltiLaunchParams.isSonadeck()) {
        btnAttachLti->setText(QString());
        btnAttachLti->setProperty("style", QStringLiteral("btnAttachLti"));
    }
    // When the launching platform sets no attempt limits, the attempts spin box and its labels
    // give way to a single label naming the platform as the one that limits attempts.
    if (settings->ltiLaunch && !settings->ltiLaunchParams.hasAttemptLimits()) {
        labelAttemptsLti->show();
        courseNumAttempts->hide();
        labelAttemptsMax->hide();
        labelAttemptsHelp->hide();
    } else {
        labelAttemptsLti->hide();
    }

    TAppSession *s = session();
    if (s) {
        // The application and topic combos are filled once here; retranslate does not refill them.
        comboApplication->setValueItems(s->applicationList(), 0, 0);
        if (const QSharedPointer<TTopicManager> topics = TTopicManager::of(*s))
            comboLessonTopic->setValueItems(topicChoiceList(topics->topics, false), 0, 0);
        // A positive limit caps both the name and the group field; zero or less leaves the
        // editors' default maximum length.
        const int nameLength = TCourse::nameMaxLength(s->mainDatabase());
        if (nameLength > 0) {
            courseName->setMaxLength(nameLength);
            groupName->setMaxLength(nameLength);
        }
    }
    // Runs even without a session, so the buttons still get their images before the early return.
    applyButtonImages(this);
    if (!s)
        return;
    // Reloads triggered elsewhere in the session reach this page through these three signals.
    connect(s, &TAppSession::classesReloaded, this, &TAdminCoursesPage::refreshClassList);
    connect(s, &TAppSession::classRenamed, this, &TAdminCoursesPage::classRenamed);
    connect(s, &TAppSession::coursesReloaded, this, &TAdminCoursesPage::refreshCourseList);
    // Classes are read and listed before courses, because loading a course's details ticks that
    // course's classes in the class list.
    if (!s->readClasses(false)) {
        showTaskError(tr("We couldn't read class details."), s->result());
        return;
    }
    refreshClassList();
    // Cleared before the courses are read, so selection changes from the list built afterwards
    // reach loadCourseDetails.
    updating = false;
    if (!s->readCourses(false))
        showTaskError(tr("We couldn't read course details."), s->result());
}

TAdminCoursesPage::~TAdminCoursesPage() = default;

// Builds three columns: the course tree with its type filters and menu actions, a scrollable grid
// of detail editors, and the class checklist. Grid rows use sparse numbers; the gaps are empty
// rows, and row 40 takes all spare height, keeping the editors at the top.
void TAdminCoursesPage::buildWidgets()
{
    auto *main = new QHBoxLayout(this);

    // ---- course list
    auto *listPane = new QVBoxLayout;
    labelCourseList = named<QLabel>(this, "labelCourseList");
    labelCourseList->setProperty("style", QStringLiteral("pageSubHeading"));
    btnInsertCourse = toolButton(this, "btnInsertCourse");
    btnDeleteCourse = toolButton(this, "btnDeleteCourse");
    btnCopyCourse = toolButton(this, "btnCopyCourse");
    btnMiscCourseMenu = toolButton(this, "btnMiscCourseMenu");
    btnMiscCourseMenu->setPopupMode(QToolButton::InstantPopup);
    btnRunCourse = toolButton(this, "btnRunCourse");
    auto *listHead = new QHBoxLayout;
    listHead->addWidget(labelCourseList, 1);
    for (QToolButton *b : {btnInsertCourse, btnDeleteCourse, btnCopyCourse, btnMiscCourseMenu, btnRunCourse})
        listHead->addWidget(b);
    listPane->addLayout(listHead);
    courseList = named<TTreeWidget>(this, "courseList");
    // Each item stores its course number in column 0 under TItemValueRole; group headers store 0,
    // which every lookup here treats as no course.
    courseList->setColumnCount(1);
    courseList->setHeaderHidden(true);
    // Extended selection is what feeds the multi-course editing: collectSelectedCourses reads all
    // selected rows.
    courseList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    courseList->setMinimumWidth(300);
    courseList->setAttribute(Qt::WA_MacShowFocusRect, false);
    listPane->addWidget(courseList, 1);
    courseFilterType = named<QGroupBox>(this, "courseFilterType");
    auto *filters = new QHBoxLayout(courseFilterType);
    cbFilterTest = named<QCheckBox>(courseFilterType, "cbFilterTest");
    cbFilterLessons = named<QCheckBox>(courseFilterType, "cbFilterLessons");
    cbFilterCourse = named<QCheckBox>(courseFilterType, "cbFilterCourse");
    filters->addWidget(cbFilterCourse);
    filters->addWidget(cbFilterTest);
    filters->addWidget(cbFilterLessons);
    listPane->addWidget(courseFilterType);
    // Non-exclusive, so any mix of the three type filters can be ticked; the ids given here are
    // passed with buttonClicked but courseFilterClicked takes no argument and ignores them.
    filterGroup = new TButtonGroup(this);
    filterGroup->setExclusive(false);
    filterGroup->addButton(cbFilterCourse, 0);
    filterGroup->addButton(cbFilterTest, 1);
    filterGroup->addButton(cbFilterLessons, 2);
    actionImportCourse = action(this, "actionImportCourse");
    actionExportCourse = action(this, "actionExportCourse");
    actionResClearCourseAll = action(this, "actionResClearCourseAll");
    // Checkable toggles for the origin and country filters, read in courseFilterClicked and
    // refreshCourseList.
    actionShowVelnorCourses = action(this, "actionShowVelnorCourses", true);
    actionShowCustomCourses = action(this, "actionShowCustomCourses", true);
    actionShowAllCountries = action(this, "actionShowAllCountries", true);
    main->addLayout(listPane);

    // ---- details
    auto *detailsPane = new QVBoxLayout;
    auto *detailsHead = named<QWidget>(this, "courseDetailsHeading");
    auto *dh = new QHBoxLayout(detailsHead);
    dh->setContentsMargins(0, 0, 0, 0);
    labelCourseDetails = named<QLabel>(detailsHead, "labelCourseDetails");
    labelCourseDetails->setProperty("style", QStringLiteral("pageSubHeading"));
    btnSettingsCourse = toolButton(detailsHead, "btnSettingsCourse");
    btnAttachLti = named<QPushButton>(detailsHead, "btnAttachLti");
    btnAttachLti->setProperty("style", QStringLiteral("btnBlank"));
    dh->addWidget(labelCourseDetails, 1);
    dh->addWidget(btnAttachLti);
    dh->addWidget(btnSettingsCourse);
    detailsPane->addWidget(detailsHead);
    courseDetails = named<QScrollArea>(this, "courseDetails");
    courseDetails->setWidgetResizable(true);
    courseDetailsContents = named<QWidget>(courseDetails, "courseDetailsContents");
    auto *grid = new QGridLayout(courseDetailsContents);
    auto caption = [this](const char *name) { return named<QLabel>(courseDetailsContents, name); };
    // Labels go in column 0 aligned top-right and editors in column 2; column 1 stays empty
    // between them, and column 2 gets the stretch set at the end.
    auto add = [grid](int r, QLabel *label, QWidget *editor) {
        grid->addWidget(label, r, 0, Qt::AlignTop | Qt::AlignRight);
        grid->addWidget(editor, r, 2);
    };
    QWidget *c = courseDetailsContents;
    labelName = caption("labelName");
    courseName = named<TLineEdit>(c, "courseName");
    courseName->setMinimumWidth(300);
    // Makes courseName emit textEditedDelayed, which the constructor connects to
    // nameGroupEditingTimeout.
    courseName->setDelayedEditedSignal(true);
    add(0, labelName, courseName);
    labelCourseDesc = caption("labelCourseDesc");
    courseDesc = named<TTextEdit>(c, "courseDesc");
    courseDesc->setFixedHeight(80);
    // Tab moves focus to the next field instead of inserting a tab character into the description.
    courseDesc->setTabChangesFocus(true);
    add(1, labelCourseDesc, courseDesc);
    labelGroup = caption("labelGroup");
    groupName = named<TLineEdit>(c, "groupName");
    groupName->setDelayedEditedSignal(true);
    add(2, labelGroup, groupName);
    labelPlatform = caption("labelPlatform");
    platformDesktop = named<QRadioButton>(c, "platformDesktop");
    platformBrowser = named<QRadioButton>(c, "platformBrowser");
    btnInfoPlatform = toolButton(c, "btnInfoPlatform");
    groupPlatform = row(c, "groupPlatform", {platformDesktop, platformBrowser, btnInfoPlatform});
    add(3, labelPlatform, groupPlatform);
    // Exclusive group with id 0 for desktop and 1 for browser, matching the TARGET_PLATFORM values
    // storeCourseDetails writes and the setCheckedId(0) used to fall back to desktop.
    platformGroup = new TButtonGroup(this);
    platformGroup->addButton(platformDesktop, 0);
    platformGroup->addButton(platformBrowser, 1);
    labelCourseType = caption("labelCourseType");
    rbTypeCourse = named<QRadioButton>(c, "rbTypeCourse");
    rbTypeTest = named<QRadioButton>(c, "rbTypeTest");
    rbTypeLessons = named<QRadioButton>(c, "rbTypeLessons");
    groupCourseType = row(c, "groupCourseType", {rbTypeCourse, rbTypeTest, rbTypeLessons});
    add(5, labelCourseType, groupCourseType);
    // Button ids are the ct type constants, so checkedId can be written straight into COURSE_TYPE
    // and button(COURSE_TYPE) finds the radio to check.
    courseTypeGroup = new TButtonGroup(this);
    courseTypeGroup->addButton(rbTypeCourse, ctCourse);
    courseTypeGroup->addButton(rbTypeTest, ctTest);
    courseTypeGroup->addButton(rbTypeLessons, ctLessonSet);
    labelEntries = caption("labelEntries");
    labelEntriesStatus = named<QLabel>(c, "labelEntriesStatus");
    btnEditEntries = named<QPushButton>(c, "btnEditEntries");
    btnEditEntries->setProperty("style", QStringLiteral("btnBlankDark"));
    groupEntries = row(c, "groupEntries", {labelEntriesStatus, btnEditEntries});
    add(8, labelEntries, groupEntries);
    labelTimeslots = caption("labelTimeslots");
    labelTimeslotStatus = named<QLabel>(c, "labelTimeslotStatus");
    btnTimeslots = named<QPushButton>(c, "btnTimeslots");
    btnTimeslots->setProperty("style", QStringLiteral("btnBlank"));
    groupTimeslots = row(c, "groupTimeslots", {labelTimeslotStatus, btnTimeslots});
    add(9, labelTimeslots, groupTimeslots);
    labelTimeLimit = caption("labelTimeLimit");
    labelTimeLimitInfo = named<QLabel>(c, "labelTimeLimitInfo");
    btnTimeLimit = named<QPushButton>(c, "btnTimeLimit");
    btnTimeLimit->setProperty("style", QStringLiteral("btnBlank"));
    groupTimeLimit = row(c, "groupTimeLimit", {labelTimeLimitInfo, btnTimeLimit});
    add(10, labelTimeLimit, groupTimeLimit);
    labelAttempts = caption("labelAttempts");
    courseNumAttempts = named<QSpinBox>(c, "courseNumAttempts");
    // Default range 1 to 999; loadCourseDetails raises the minimum to the stored retake once
    // results exist, and lowers it by one to show a mixed value.
    courseNumAttempts->setMinimum(1);
    courseNumAttempts->setMaximum(999);
    labelAttemptsMax = named<QLabel>(c, "labelAttemptsMax");
    labelAttemptsHelp = named<QLabel>(c, "labelAttemptsHelp");
    // Shown instead of the spin box when an LTI platform controls attempts; bold blue to stand out
    // from the ordinary captions.
    labelAttemptsLti = named<QLabel>(c, "labelAttemptsLti");
    labelAttemptsLti->setStyleSheet(QStringLiteral("color: blue;"));
    QFont bold = labelAttemptsLti->font();
    bold.setBold(true);
    labelAttemptsLti->setFont(bold);
    groupAttempts = row(c, "groupAttempts", {courseNumAttempts, labelAttemptsMax, labelAttemptsHelp, labelAttemptsLti});
    add(11, labelAttempts, groupAttempts);
    labelOptions = caption("labelOptions");
    auto *options = named<QWidget>(c, "groupOptions_2");
    auto *ov = new QVBoxLayout(options);
    ov->setContentsMargins(0, 0, 0, 0);
    courseAllowResume = named<QCheckBox>(options, "courseAllowResume");
    courseFeedback = named<QCheckBox>(options, "courseFeedback");
    entriesUserView = named<QCheckBox>(options, "entriesUserView");
    testAllowTempoChange = named<QCheckBox>(options, "testAllowTempoChange");
    lockWhenImported = named<QCheckBox>(options, "lockWhenImported");
    for (QCheckBox *b : {courseAllowResume, courseFeedback, entriesUserView, testAllowTempoChange, lockWhenImported})
        ov->addWidget(b);
    add(13, labelOptions, options);
    labelResults = caption("labelResults");
    groupResults = named<QWidget>(c, "groupResults");
    auto *rv = new QVBoxLayout(groupResults);
    rv->setContentsMargins(0, 0, 0, 0);
    // Row for choosing which attempt an LTI task's result comes from; updateLti shows it only for
    // the course attached to the launch's task.
    labelLtiResultAttemptType = named<QLabel>(groupResults, "labelLtiResultAttemptType");
    comboLtiResultAttemptType = named<TComboBox>(groupResults, "comboLtiResultAttemptType");
    groupLtiResultAttemptType = row(groupResults, "groupLtiResultAttemptType",
                                    {labelLtiResultAttemptType, comboLtiResultAttemptType});
    rv->addWidget(groupLtiResultAttemptType);
    courseResultsShowEnd = named<QCheckBox>(groupResults, "courseResultsShowEnd");
    rbScoreDisplayNone = named<QRadioButton>(groupResults, "rbScoreDisplayNone");
    rbScoreDisplayQuestionQtyDetailedFull = named<QRadioButton>(groupResults, "rbScoreDisplayQuestionQtyDetailedFull");
    rbScoreDisplayQuestionDetailedFull = named<QRadioButton>(groupResults, "rbScoreDisplayQuestionDetailedFull");
    courseResultsUserView = named<QCheckBox>(groupResults, "courseResultsUserView");
    // The three score radios share the groupResults parent, which makes them auto-exclusive;
    // loadCourseDetails has to switch that off for a moment to clear all three.
    for (QWidget *w : std::initializer_list<QWidget *>{courseResultsShowEnd, rbScoreDisplayNone,
                                                       rbScoreDisplayQuestionQtyDetailedFull,
                                                       rbScoreDisplayQuestionDetailedFull, courseResultsUserView})
        rv->addWidget(w);
    add(20, labelResults, groupResults);
    labelCourseCopyright = caption("labelCourseCopyright");
    courseCopyright = named<TTextEdit>(c, "courseCopyright");
    courseCopyright->setFixedHeight(60);
    courseCopyright->setTabChangesFocus(true);
    add(22, labelCourseCopyright, courseCopyright);
    labelApplication = caption("labelApplication");
    comboApplication = named<TComboBox>(c, "comboApplication");
    labelLessonTopic = named<QLabel>(c, "labelLessonTopic");
    comboLessonTopic = named<TComboBox>(c, "comboLessonTopic");
    comboLessonTopic->setMinimumWidth(150);
    add(36, labelApplication, row(c, "groupApplication", {comboApplication, labelLessonTopic, comboLessonTopic}));
    // Row 40 absorbs leftover height and column 2 leftover width, so captions keep their size
    // while editors widen.
    grid->setRowStretch(40, 1);
    grid->setColumnStretch(2, 1);
    courseDetails->setWidget(courseDetailsContents);
    detailsPane->addWidget(courseDetails, 1);
    main->addLayout(detailsPane, 1);

    // ---- classes
    auto *classPane = new QVBoxLayout;
    classListHeading = named<QWidget>(this, "classListHeading");
    auto *ch = new QHBoxLayout(classListHeading);
    ch->setContentsMargins(0, 0, 0, 0);
    labelClasses = named<QLabel>(classListHeading, "labelClasses");
    labelClasses->setProperty("style", QStringLiteral("pageSubHeading"));
    btnMiscCourseClassesMenu = toolButton(classListHeading, "btnMiscCourseClassesMenu");
    btnMiscCourseClassesMenu->setPopupMode(QToolButton::InstantPopup);
    ch->addWidget(labelClasses, 1);
    ch->addWidget(btnMiscCourseClassesMenu);
    classPane->addWidget(classListHeading);
    // Values are class numbers; storeCourseDetails treats a linked class that is not listed here
    // as one the user cannot change.
    classList = named<TCheckBoxList>(this, "classList");
    classList->setMinimumWidth(300);
    classList->setAttribute(Qt::WA_MacShowFocusRect, false);
    classPane->addWidget(classList, 1);
    actionSelectAllClasses = action(this, "actionSelectAllClasses");
    actionSelectNoClasses = action(this, "actionSelectNoClasses");
    actionDisableClassCourses = action(this, "actionDisableClassCourses");
    main->addLayout(classPane);

    // The order fixes the option index: box i shows and stores TCourse::option(i), and
    // loadCourseDetails keeps exactly six mixed flags, so this list must keep six entries in this
    // order. lockWhenImported is handled separately.
    optionCheckBoxes = {courseAllowResume, testAllowTempoChange, courseFeedback, courseResultsShowEnd,
                        courseResultsUserView, entriesUserView};
}

// The full internal page has no help page and returns an empty string.
QString TAdminCoursesPage::helpPage() const
{
    if (pageId == ADMIN_COURSE_COURSE)
        return QStringLiteral("/main/courses.html");
    if (pageId == ADMIN_COURSE_TEST)
        return QStringLiteral("/main/tests.html");
    return QString();
}

// Sets every caption, tool tip and action text, choosing test or course wording by isTestPage.
// Runs at construction and on retranslate; applyCourseType later overrides the allow-resume text
// and the delete tool tip per selected course.
void TAdminCoursesPage::applyTexts()
{
    const bool tests = isTestPage();
    setWindowTitle(pageId == ADMIN_COURSE_FULL   ? tr("Course Editor")
                   : pageId == ADMIN_COURSE_TEST ? tr("Test Administration")
                                                 : tr("Course Administration"));
    emit setFormTitle(windowTitle());
    btnInsertCourse->setToolTip(tests ? tr("New Test") : tr("New Course"));
    btnCopyCourse->setToolTip(tests ? tr("Copy Test") : tr("Copy Course"));
    btnDeleteCourse->setToolTip(tests ? tr("Delete Test") : tr("Delete Course"));
    btnSettingsCourse->setToolTip(tests ? tr("Test Settings") : tr("Course Settings"));
    btnEditEntries->setToolTip(tr("Edit Entries"));
    btnMiscCourseMenu->setToolTip(tests ? tr("Open Test Menu") : tr("Open Course Menu"));
    btnRunCourse->setToolTip(tests ? tr("Preview Test") : tr("Preview Course"));
    actionDisableClassCourses->setText(tests ? tr("Disable all tests for selected class")
                                             : tr("Disable all courses for selected class"));
    actionResClearCourseAll->setText(tests ? tr("Clear Test Results") : tr("Clear Course Results"));
    actionExportCourse->setText(tests ? tr("Export Test...") : tr("Export Course..."));
    actionImportCourse->setText(tests ? tr("Import Test...") : tr("Import Course..."));
    actionShowVelnorCourses->setText(tests ? tr("Show included tests") : tr("Show included courses"));
    actionShowCustomCourses->setText(tests ? tr("Show custom tests") : tr("Show custom courses"));
    actionShowAllCountries->setText(tests ? tr("Show tests from all countries") : tr("Show courses from all countries"));
    actionShowVelnorCourses->setToolTip(actionShowVelnorCourses->text());
    actionShowCustomCourses->setToolTip(actionShowCustomCourses->text());
    labelCourseDetails->setText(tests ? tr("Test Details") : tr("Course Details"));
    labelCourseList->setText(tests ? tr("Tests") : tr("Courses"));
    labelCourseType->setText(tests ? tr("Test type") : tr("Course type:"));
    courseFilterType->setTitle(tr("Show..."));
    cbFilterTest->setText(tr("Tests"));
    cbFilterLessons->setText(tr("Lessons"));
    cbFilterCourse->setText(tr("Courses"));
    labelClasses->setText(tr("Classes"));
    btnMiscCourseClassesMenu->setToolTip(tr("Open Classes Menu"));
    actionSelectAllClasses->setText(tr("Select all"));
    actionSelectNoClasses->setText(tr("Select none"));
    // Keeps the attach button free of text when the constructor gave it the image style, so a
    // retranslate does not put the word back.
    btnAttachLti->setText(btnAttachLti->property("style").toString() == QLatin1String("btnAttachLti") ? QString()
                                                                                                     : tr("Attach"));
    labelName->setText(tr("Name:"));
    labelCourseDesc->setText(tr("Description:"));
    labelGroup->setText(tr("Group:"));
    labelPlatform->setText(tr("Platform:"));
    platformDesktop->setText(tr("Desktop"));
    platformBrowser->setText(tr("Desktop and Browser"));
    btnInfoPlatform->setToolTip(tr("Platform information"));
    rbTypeCourse->setText(tr("Course"));
    rbTypeTest->setText(tr("Test"));
    rbTypeLessons->setText(tr("Lessons"));
    labelEntries->setText(tr("Entries:"));
    btnEditEntries->setText(tr("Entries..."));
    labelTimeslots->setText(tr("Timeslots:"));
    btnTimeslots->setText(tr("Timeslots..."));
    labelTimeLimit->setText(tr("Time limit:"));
    btnTimeLimit->setText(tr("Time Limits..."));
    labelAttempts->setText(tr("Attempts:"));
    labelAttemptsMax->setText(tr("(maximum)"));
    labelAttemptsHelp->setText(tr("(minimum is limited due to existing results)"));
    labelOptions->setText(tr("Options:"));
    courseAllowResume->setText(tests ? tr("Allow test to be resumed later") : tr("Allow course to be resumed later"));
    courseFeedback->setText(tr("Show correct/incorrect feedback"));
    entriesUserView->setText(tr("Allow students to view entries"));
    testAllowTempoChange->setText(tr("Allow tempo to be changed"));
    lockWhenImported->setText(tr("Read-only after being imported"));
    labelResults->setText(tr("Results:"));
    courseResultsShowEnd->setText(tr("Show results upon completion"));
    rbScoreDisplayNone->setText(tr("Scores not shown"));
    rbScoreDisplayQuestionQtyDetailedFull->setText(tr("Show question count and detailed percentage"));
    rbScoreDisplayQuestionDetailedFull->setText(tr("Show question percentage and detailed percentage"));
    courseResultsUserView->setText(tr("Allow students to view results"));
    labelCourseCopyright->setText(tr("Copyright:"));
    labelApplication->setText(tr("Application:"));
    labelLessonTopic->setText(tr("Topic:"));
}

// Sets visibility and filter ticks by page id and builds the two drop-down menus. The full page
// ticks all three type filters and shows the application combo; the course and test pages tick one
// filter and hide both the filter box and the type radios.
void TAdminCoursesPage::applyPageMode()
{
    // All filter ticks are cleared first, so the branch below alone decides which types are
    // listed.
    for (QCheckBox *b : {cbFilterCourse, cbFilterTest, cbFilterLessons})
        b->setChecked(false);
    // Starts by showing both supplied and custom courses for the current country only, which
    // matches courseOrigin 0.
    actionShowVelnorCourses->setChecked(true);
    actionShowCustomCourses->setChecked(true);
    actionShowAllCountries->setChecked(false);
    comboApplication->setEnabled(false);
    comboApplication->hide();
    labelApplication->hide();
    if (pageId == ADMIN_COURSE_FULL) {
        courseFilterType->show();
        for (QCheckBox *b : {cbFilterCourse, cbFilterTest, cbFilterLessons})
            b->setChecked(true);
        comboApplication->setEnabled(true);
        comboApplication->show();
        labelApplication->show();
    } else if (pageId == ADMIN_COURSE_COURSE || pageId == ADMIN_COURSE_TEST) {
        courseFilterType->hide();
        (pageId == ADMIN_COURSE_TEST ? cbFilterTest : cbFilterCourse)->setChecked(true);
        labelCourseType->hide();
        groupCourseType->hide();
    }
    // Only the test page shows time limits and timeslots at first; applyCourseType later sets the
    // same rows again for each loaded course's type.
    const bool timed = pageId == ADMIN_COURSE_TEST;
    for (QWidget *w : std::initializer_list<QWidget *>{labelTimeLimit, groupTimeLimit, labelTimeslots, groupTimeslots})
        w->setVisible(timed);

    // The course menu gathers import, export, result clearing and the three filter toggles;
    // btnMiscCourseMenu opens it instantly on click.
    courseMenu = new QMenu(this);
    courseMenu->addAction(actionImportCourse);
    courseMenu->addAction(actionExportCourse);
    courseMenu->addSeparator();
    courseMenu->addAction(actionResClearCourseAll);
    courseMenu->addSeparator();
    courseMenu->addAction(actionShowVelnorCourses);
    courseMenu->addAction(actionShowCustomCourses);
    courseMenu->addAction(actionShowAllCountries);
    btnMiscCourseMenu->setMenu(courseMenu);
    classesMenu = new QMenu(this);
    classesMenu->addAction(actionSelectAllClasses);
    classesMenu->addAction(actionSelectNoClasses);
    classesMenu->addSeparator();
    classesMenu->addAction(actionDisableClassCourses);
    btnMiscCourseClassesMenu->setMenu(classesMenu);
    // With no course, updateLti only acts under an LTI launch, where it hides class, timeslot and
    // result-view controls from the start.
    updateLti(nullptr);
}

// Besides the texts, rebuilds both lists so that items built from translated strings, such as the
// attached course's suffix, follow the new language.
void TAdminCoursesPage::retranslate()
{
    applyTexts();
    fillLtiAttemptTypes();
    refreshClassList();
    refreshCourseList();
}

// Rebuilds the attempt-type choices, keeping the previous selection by value, or 0 when none was
// set; the chosen value is stored in LTI_RESULT_ATTEMPT_TYPE.
void TAdminCoursesPage::fillLtiAttemptTypes()
{
    attachedSuffix = QStringLiteral(" (") + tr("ATTACHED") + QStringLiteral(")");
    comboLtiResultAttemptType->setValueItems({TIntText(0, tr("Last completed attempt")),
                                              TIntText(4, tr("Best completed attempt")),
                                              TIntText(5, tr("Worst completed attempt")),
                                              TIntText(2, tr("Combined completed attempts"))},
                                             comboLtiResultAttemptType->currentValue(0), 0);
    const QString title = TProgramSettings::instance()->ltiLaunchParams.resourceLinkTitle();
    // Names the task in the caption when the launch gives a resource link title, otherwise uses a
    // generic caption.
    labelLtiResultAttemptType->setText(title.isEmpty() ? tr("Result for task comes from:")
                                                       : tr("Result for task \"%1\" comes from:").arg(title));
}

// Returns null for numbers of zero or less and when there is no session or list, so callers can
// pass currentValue(0) of a group header (value 0) without checking first.
TCourse *TAdminCoursesPage::findCourse(int courseNum) const
{
    const TAppSession *s = session();
    return s && s->courseList() && courseNum > 0 ? s->courseList()->find(courseNum) : nullptr;
}

// Keeps ticks across the rebuild: the ticked values are saved, the items are rebuilt from the
// session's classes and the ticks are restored; if a course is current, its own class numbers are
// then applied to the list.
void TAdminCoursesPage::refreshClassList()
{
    const TAppSession *s = session();
    if (!s || !s->classList())
        return;
    const QList<int> checked = classList->checkedValues();
    classList->setValueItems(s->classList()->classNames(true), 0, 0, true);
    classList->setCheckedValues(checked);
    if (const TCourse *course = currentCourse())
        classList->setCheckedValues(course->classNumbers);
}

// Updates only the row's text, so a rename keeps the row's tick and position.
void TAdminCoursesPage::classRenamed(int classNum, const QString &name)
{
    classList->setTextOfValue(classNum, name);
}

// Looks up the process's LTI task for the launch's resource link and records which course or test
// number it targets. Without a launch or link, or with a global link, attachedCourseNum stays 0
// and ltiTask null, which updateLti and the attach handler read as nothing attached.
void TAdminCoursesPage::findAttachedTask()
{
    attachedCourseNum = 0;
    ltiTask = nullptr;
    const TProgramSettings *settings = TProgramSettings::instance();
    if (!settings->ltiLaunch || !settings->ltiLaunchParams.hasResourceLink() || settings->ltiLaunchParams.isResourceGlobal())
        return;
    ltiTask = TLtiTaskList::processTasks().find(settings->ltiLaunchParams.resourceLinkId());
    if (!ltiTask)
        return;
    if (ltiTask->taskType() == TLtiTask::CourseTask)
        attachedCourseNum = ltiTask->courseNum;
    else if (ltiTask->taskType() == TLtiTask::TestTask)
        attachedCourseNum = ltiTask->testNum;
}

// Rebuilds the tree from the session's list with the current filters, then reselects a course. A
// pending reselectCourseNum (set by refreshCourses) wins over the current course; when neither is
// listed, the first listed item is chosen.
void TAdminCoursesPage::refreshCourseList()
{
    const TAppSession *s = session();
    if (!s || !s->courseList())
        return;
    if (reselectCourseNum == 0)
        reselectCourseNum = currentCourseNum;
    // Raised while clear() and the new items change the selection, so
    // on_courseList_itemSelectionChanged does not save or load in between.
    updating = true;
    findAttachedTask();
    TCourseFilter filter(s->countryCode());
    filter.allowCourses = cbFilterCourse->isChecked();
    filter.allowTests = cbFilterTest->isChecked();
    filter.allowLessonSets = cbFilterLessons->isChecked();
    filter.origin = courseOrigin;
    // The all-countries toggle counts only while it is enabled; courseFilterClicked disables it
    // when only custom courses are shown.
    filter.ignoreCountry = actionShowAllCountries->isEnabled() && actionShowAllCountries->isChecked();
    filter.applyEditionDefaults();
    courseList->clear();
    QTreeWidgetItem *group = nullptr;
    QTreeWidgetItem *select = nullptr;
    bool reselectFound = false;
    bool previousSchool = false;
    bool first = true;
    for (TCourse *c : *s->courseList()) {
        if (c->deleted || c->untranslated || !c->matchesFilter(filter))
            continue;
        QTreeWidgetItem *item = nullptr;
        const bool school = isSchoolMade(c);
        if (!c->GROUP_NAME.isEmpty()) {
            // A new header starts whenever the group name changes or the school-made flag flips,
            // so supplied and school-made courses with the same group name form separate groups.
            // Example: supplied A in "Grammar", supplied B in "Grammar", then school-made C in
            // "Grammar" gives two "Grammar" headers, the second holding only C.
            if (!group || first || school != previousSchool || group->text(0) != c->GROUP_NAME) {
                group = new QTreeWidgetItem(courseList, {c->GROUP_NAME});
                // Headers carry value 0, which findCourse and collectSelectedCourses treat as no
                // course.
                group->setData(0, TItemValueRole, 0);
            }
            item = new QTreeWidgetItem(group, {c->nameWithoutGroup()});
        } else {
            // An ungrouped course ends any open group, so a later course with the same group name
            // gets a fresh header.
            group = nullptr;
            item = new QTreeWidgetItem(courseList, {c->COURSE_NAME});
        }
        item->setData(0, TItemValueRole, c->COURSE_NUM);
        // The course the launch's task points to gets the ATTACHED suffix and red text.
        if (c->COURSE_NUM == attachedCourseNum) {
            item->setText(0, item->text(0) + attachedSuffix);
            item->setForeground(0, Qt::red);
        }
        // The first listed item is the fallback and is replaced once by the reselect target when
        // it appears. Example: reselect 57 with items 12, 57, 80: select starts at 12, moves to
        // 57, and reselectFound keeps it there.
        if (!select || (c->COURSE_NUM == reselectCourseNum && !reselectFound)) {
            reselectFound = reselectFound || c->COURSE_NUM == reselectCourseNum;
            select = item;
        }
        previousSchool = school;
        first = false;
    }
    if (select)
        TTreeWidget::expandParents(select);
    // currentCourseNum is zeroed before selecting, so loadCourseDetails reads the new current
    // item; if the chosen item is already current, no selection signal fires, so the details are
    // loaded directly.
    updating = false;
    currentCourseNum = 0;
    reselectCourseNum = 0;
    if (select == courseList->currentItem())
        loadCourseDetails();
    else
        courseList->setCurrentItem(select);
}

// Saves the course being left before showing the new one. If the save is refused, reselectCourse
// moves the list back after a 10 ms timer, running after this selection signal has returned;
// updating stays raised until then, so the selection changes in between are ignored.
void TAdminCoursesPage::on_courseList_itemSelectionChanged()
{
    if (updating)
        return;
    if (!courseList->currentItem() || validateAndSave()) {
        loadCourseDetails();
        return;
    }
    updating = true;
    QTimer::singleShot(10, this, &TAdminCoursesPage::reselectCourse);
}

// Clears the selection and the current item, then makes the item of currentCourseNum current
// again; that number still names the course whose save was refused, since loadCourseDetails did
// not run. When no item has that number, the null found equals the cleared current item, and the
// details are reloaded directly.
void TAdminCoursesPage::reselectCourse()
{
    courseList->selectionModel()->reset();
    courseList->setCurrentItem(nullptr);
    QTreeWidgetItem *item = courseList->findItemByValue(currentCourseNum, 0);
    if (item == courseList->currentItem()) {
        updating = false;
        loadCourseDetails();
    } else {
        courseList->setCurrentItem(item);
        updating = false;
    }
    courseList->clearHover();
}

// Builds selectedCourseNums from the selected rows with positive values, leaving out group
// headers. When the current item is a course outside the selection, only it counts. Example: rows
// 12 and 80 selected with current 57 gives {57}; with current 80 it gives {12, 80}.
void TAdminCoursesPage::collectSelectedCourses()
{
    QList<int> selected;
    for (int v : courseList->selectedValues(0))
        if (v > 0)
            selected << v;
    const int current = courseList->currentItem() ? courseList->currentValue(0) : 0;
    if (current <= 0 || selected.isEmpty() || selected.contains(current))
        selectedCourseNums = selected;
    else
        selectedCourseNums = {current};
}

// Saves pending edits, then rereads the courses from the database; reselectCourseNum is left for
// refreshCourseList to select the given course once the list is rebuilt.
void TAdminCoursesPage::refreshCourses(int courseNum)
{
    TAppSession *s = session();
    if (!s)
        return;
    // A failed save keeps every pending edit: reading the list again would throw them away.
    if (!saveCourses())
        return;
    reselectCourseNum = courseNum;
    if (!s->readCourses(true))
        showTaskError(tr("We couldn't read course details."), s->result());
}

// On each resize of the details contents, sets the scroll area's minimum width to the contents'
// size hint plus the scroll bar's width plus the style's scroll bar extent. Example: hint 520, bar
// 14 and extent 16 give 550.
bool TAdminCoursesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == courseDetailsContents && event->type() == QEvent::Resize)
        courseDetails->setMinimumWidth(courseDetailsContents->minimumSizeHint().width()
                                       + courseDetails->verticalScrollBar()->width()
                                       + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return TAdminPage::eventFilter(watched, event);
}

// ---- details

bool TAdminCoursesPage::courseHasResults(TCourse *course, bool force)
{
    // With no session, or when the check fails, the answer stays true, so callers treat the course
    // as having results: the attempts minimum stays raised and the platform choice stays locked.
    const TAppSession *s = session();
    bool answer = true;
    TTaskResult result;
    if (!s || !course->hasResults(result, s->mainDatabase(), answer, force)) {
        showTaskError(tr("An error occurred while checking for results."), result);
        return true;
    }
    return answer;
}

// Fills the details pane from the current course, or from blankCourse when none is current, with
// updating raised so the change handlers ignore the fills. With two or more courses selected, each
// option, attempt count or score display that differs among them is shown as mixed instead of the
// current course's value.
void TAdminCoursesPage::loadCourseDetails()
{
    collectSelectedCourses();
    currentCourseNum = courseList->currentItem() ? courseList->currentValue(0) : 0;
    updating = true;
    TCourse *found = currentCourse();
    TCourse *shown = found ? found : &blankCourse;
    bool hasResults = false;
    applyCourseType(found, hasResults);
    // Attempts cannot drop below the stored retake count once results exist. Example: stored 3
    // with results gives minimum 3, no results gives 1; with several selected, the highest such
    // count among them wins.
    int minimum = found && hasResults ? shown->storedRetake : 1;
    // One flag per entry of optionCheckBoxes, compared against the shown course.
    QVector<bool> mixedOption(6, false);
    bool mixedRetake = false;
    bool mixedScore = false;
    if (selectedCourseNums.size() >= 2) {
        for (int number : qAsConst(selectedCourseNums)) {
            TCourse *c = findCourse(number);
            if (!c)
                continue;
            for (int i = 0; i < 6; ++i)
                mixedOption[i] = mixedOption[i] || c->option(i) != shown->option(i);
            mixedRetake = mixedRetake || c->RETAKE != shown->RETAKE;
            mixedScore = mixedScore || c->SCORE_DISPLAY != shown->SCORE_DISPLAY;
            // An unforced check per selected course, so the stricter minimum covers every selected
            // course that has results.
            if (courseHasResults(c, false))
                minimum = qMax(minimum, c->storedRetake);
        }
    }
    // Only changed texts are set, so a reload does not move the cursor of a field being typed in.
    if (courseName->text() != shown->COURSE_NAME)
        courseName->setText(shown->COURSE_NAME);
    if (groupName->text() != shown->GROUP_NAME)
        groupName->setText(shown->GROUP_NAME);
    // The name's delayed save reloads the details while the user may be typing in the description:
    // an unchanged text keeps its cursor.
    if (courseDesc->toPlainText() != shown->COURSE_DESC)
        courseDesc->setText(shown->COURSE_DESC);
    // For an unknown type the checked radio is cleared; an exclusive group will not let its
    // checked button be unchecked, so exclusivity is turned off around that call.
    if (QAbstractButton *b = courseTypeGroup->button(shown->COURSE_TYPE)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = courseTypeGroup->checkedButton()) {
        courseTypeGroup->setExclusive(false);
        checked->setChecked(false);
        courseTypeGroup->setExclusive(true);
    }
    // Mixed options become tristate boxes showing the partial state; checkbox_stateChanged
    // switches tristate off after the user's first real choice.
    for (int i = 0; i < optionCheckBoxes.size(); ++i) {
        QCheckBox *box = optionCheckBoxes.at(i);
        box->setTristate(mixedOption[i]);
        box->setCheckState(mixedOption[i] ? Qt::PartiallyChecked : shown->option(i) ? Qt::Checked : Qt::Unchecked);
        box->update();
    }
    lockWhenImported->setChecked(shown->LOCK_WHEN_IMPORTED);
    // qMax(0, …) selects the first choice when the stored value is not in the list.
    comboLtiResultAttemptType->setCurrentIndex(qMax(0, comboLtiResultAttemptType->indexOfValue(shown->LTI_RESULT_ATTEMPT_TYPE)));
    const TProgramSettings *settings = TProgramSettings::instance();
    // When the platform limits attempts, updateLti controls the help label instead.
    if (!(settings->ltiLaunch && !settings->ltiLaunchParams.hasAttemptLimits()))
        labelAttemptsHelp->setVisible(minimum > 1);
    // Mixed counts show "-", the special value text the spin box displays at its minimum; the
    // minimum goes one below the real floor so that "-" is not a legal count. Example: floor 3
    // gives a range starting at 2 showing "-"; on_courseNumAttempts_valueChanged raises it back to
    // 3 at the first real choice.
    if (mixedRetake) {
        courseNumAttempts->setMinimum(minimum - 1);
        courseNumAttempts->setSpecialValueText(QStringLiteral("-"));
        courseNumAttempts->setValue(minimum - 1);
    } else {
        courseNumAttempts->setSpecialValueText(QString());
        courseNumAttempts->setMinimum(minimum);
        courseNumAttempts->setValue(shown->RETAKE);
    }
    const QList<QRadioButton *> scores = {rbScoreDisplayQuestionDetailedFull, rbScoreDisplayQuestionQtyDetailedFull,
                                          rbScoreDisplayNone};
    // Auto-exclusive radios cannot all be unchecked, so each drops auto-exclusivity while it is
    // cleared, leaving none ticked for mixed values.
    if (mixedScore) {
        for (QRadioButton *rb : scores) {
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
    } else if (shown->SCORE_DISPLAY >= 1 && shown->SCORE_DISPLAY <= 3) {
        scores.at(shown->SCORE_DISPLAY - 1)->setChecked(true);
    }
    (shown->TARGET_PLATFORM != 0 ? platformBrowser : platformDesktop)->setChecked(true);
    showTimeslotSummary();
    showTimeLimitSummary(shown);
    showEntriesSummary();
    courseCopyright->setText(shown->COPYRIGHT_MESSAGE);
    setCopyright(shown->COPYRIGHT_MESSAGE);
    // The application combo is set by value; indexOfValue decides the index when the value is
    // missing.
    comboApplication->setCurrentIndex(comboApplication->indexOfValue(shown->APP_NUM));
    comboLessonTopic->setCurrentIndex(qMax(0, comboLessonTopic->indexOfValue(shown->LESSON_TOPIC_NUM)));
    // With no current course every class tick is cleared.
    classList->setCheckedValues(found ? found->classNumbers : QList<int>());
    updating = false;
}

// Shows, hides and enables detail controls for the course's type, the user's edit rights and the
// selection size, and reports through hasResults whether the course has results. With no course
// every type flag is false, so the type-specific rows hide and the details pane is disabled.
void TAdminCoursesPage::applyCourseType(TCourse *course, bool &hasResults)
{
    TUpdatesDisabler hold(this);
    const TProgramSettings *settings = TProgramSettings::instance();
    const TAppSession *s = session();
    const bool test = course && course->COURSE_TYPE == ctTest;
    const bool notLessons = course && course->COURSE_TYPE != ctLessonSet;
    const bool lessons = course && course->COURSE_TYPE == ctLessonSet;
    const bool several = selectedCourseNums.size() >= 2;
    const bool single = !several;
    // Attempts can be edited unless an LTI launch leaves attempt limits to its platform.
    const bool attemptsAllowed = !settings->ltiLaunch || settings->ltiLaunchParams.hasAttemptLimits();
    // Lesson sets have no groups, classes, results or timeslots, so all of these hide for them and
    // for no course.
    for (QWidget *w : std::initializer_list<QWidget *>{labelGroup, groupName, courseAllowResume, courseResultsShowEnd,
                                                       courseResultsUserView, entriesUserView, classListHeading,
                                                       classList, groupResults, labelTimeslots, groupTimeslots})
        w->setVisible(notLessons);
    for (QAction *a : {actionSelectAllClasses, actionSelectNoClasses, actionDisableClassCourses})
        a->setVisible(notLessons);
    courseNumAttempts->setVisible(notLessons && attemptsAllowed);
    labelAttempts->setVisible(notLessons && attemptsAllowed);
    for (QWidget *w : std::initializer_list<QWidget *>{courseFeedback, testAllowTempoChange, lockWhenImported,
                                                       rbScoreDisplayNone, rbScoreDisplayQuestionQtyDetailedFull,
                                                       rbScoreDisplayQuestionDetailedFull, labelTimeLimit, groupTimeLimit})
        w->setVisible(test);
    labelPlatform->setVisible(test && settings->showsPlatformChoice());
    groupPlatform->setVisible(test && settings->showsPlatformChoice());
    labelLessonTopic->setVisible(lessons);
    comboLessonTopic->setVisible(lessons);

    // Test wording applies on the test page and for any test selected on the other pages.
    const bool testWording = isTestPage() || test;
    courseAllowResume->setText(testWording ? tr("Allow test to be resumed later") : tr("Allow course to be resumed later"));
    btnDeleteCourse->setToolTip(testWording ? (several ? tr("Delete Tests") : tr("Delete Test"))
                                            : (several ? tr("Delete Courses") : tr("Delete Course")));

    // hasResults defaults to true, so with no course the platform choice stays locked.
    hasResults = true;
    if (course)
        hasResults = courseHasResults(course, false);

    // Texts are editable only for deletable courses and options only for courses that are not
    // import-locked, unless the appNum 3 edition lifts both limits.
    const bool textsEditable = allTopicsEdition || (course && course->CAN_DELETE);
    const bool optionsEditable = allTopicsEdition || (course && !course->isImportLocked());
    const bool noEntries = !course || course->entryCount() < 1;
    // Access level 2 gates deletion and result clearing; their handlers check it again.
    const bool administrator = s && s->hasAccess(2);
    const bool restricts = settings->cloudProgram.restrictsSyllabi();
    courseDetails->setEnabled(course);
    btnSettingsCourse->setEnabled(course);
    actionResClearCourseAll->setEnabled(course && administrator);
    btnInsertCourse->setEnabled(single);
    // Several selected courses may be deleted even when the current one's texts are locked;
    // on_btnDeleteCourse_clicked checks each course before deleting any.
    btnDeleteCourse->setEnabled((several || textsEditable) && administrator);
    for (QWidget *w : std::initializer_list<QWidget *>{btnCopyCourse, btnEditEntries, btnTimeslots, labelTimeslotStatus})
        w->setEnabled(optionsEditable && single);
    actionExportCourse->setEnabled(optionsEditable && single && !restricts);
    actionImportCourse->setEnabled(single && !restricts);
    for (QWidget *w : std::initializer_list<QWidget *>{courseName, courseCopyright, courseDesc, groupName, lockWhenImported})
        w->setEnabled(optionsEditable && single && textsEditable);
    for (QCheckBox *b : qAsConst(optionCheckBoxes))
        b->setEnabled(optionsEditable);
    courseNumAttempts->setEnabled(optionsEditable);
    // The platform is fixed once the course has results.
    groupPlatform->setEnabled(single && textsEditable && optionsEditable && !hasResults);
    // Time limits are editable only for desktop courses, matching the browser conversion that
    // clears them.
    const bool timeLimits = single && optionsEditable && (!course || course->TARGET_PLATFORM == 0);
    btnTimeLimit->setEnabled(timeLimits);
    labelTimeLimitInfo->setEnabled(timeLimits);
    // The type can change only while the course has no entries.
    groupCourseType->setEnabled(single && noEntries);
    for (QWidget *w : std::initializer_list<QWidget *>{comboApplication, comboLessonTopic, classList})
        w->setEnabled(single);
    for (QAction *a : {actionSelectAllClasses, actionSelectNoClasses, actionDisableClassCourses})
        a->setEnabled(single);
    // Runs last, so under an LTI launch its hides override the visibility set above.
    updateLti(course);
}

// Copies the details pane into the current TCourse, marking it modified only for real changes;
// with validate set it then validates and saves. When no single course is selected, a fill is
// under way or nothing is current, it returns true at once so callers carry on.
bool TAdminCoursesPage::storeCourseDetails(bool validate)
{
    TCourse *course = currentCourse();
    if (currentCourseNum < 1 || selectedCourseNums.size() != 1 || updating || !course)
        return true;
    // Each setter touches the field and the modified flag only when the value differs, so an
    // untouched pane leaves the record unchanged and saveCourses finds nothing to write.
    auto setText = [course](QString &field, const QString &value) {
        if (field != value) {
            field = value;
            course->modified = true;
        }
    };
    auto setInt = [course](qint32 &field, int value) {
        if (field != value) {
            field = value;
            course->modified = true;
        }
    };
    auto setBool = [course](bool &field, bool value) {
        if (field != value) {
            field = value;
            course->modified = true;
        }
    };
    setText(course->COURSE_NAME, courseName->text());
    // Only deletable courses take their sort key from the name.
    if (course->CAN_DELETE)
        setText(course->SORT_KEY, courseName->text());
    setText(course->GROUP_NAME, groupName->text());
    setText(course->COURSE_DESC, courseDesc->toPlainText());
    // checkedId is -1 when no type radio is checked; qMax turns that into 0.
    setInt(course->COURSE_TYPE, qMax(0, courseTypeGroup->checkedId()));
    for (int i = 0; i < optionCheckBoxes.size(); ++i) {
        const Qt::CheckState state = optionCheckBoxes.at(i)->checkState();
        // A box left in the mixed state keeps the course's own value.
        if (state != Qt::PartiallyChecked && course->option(i) != (state == Qt::Checked)) {
            course->setOption(i, state == Qt::Checked);
            course->modified = true;
        }
    }
    // Score value from the radios: question detailed is 1, none is 3, and anything else, the count
    // radio or no radio, is 2.
    int score = 2;
    if (rbScoreDisplayQuestionDetailedFull->isChecked())
        score = 1;
    else if (rbScoreDisplayNone->isChecked())
        score = 3;
    setInt(course->SCORE_DISPLAY, score);
    // A disabled attempt-type combo keeps the stored value.
    if (comboLtiResultAttemptType->isEnabled())
        setInt(course->LTI_RESULT_ATTEMPT_TYPE, comboLtiResultAttemptType->currentValue(0));
    setBool(course->LOCK_WHEN_IMPORTED, lockWhenImported->isChecked());
    // While the spin box shows "-" for mixed counts, RETAKE is left alone.
    if (courseNumAttempts->specialValueText().isEmpty())
        setInt(course->RETAKE, courseNumAttempts->value());
    setInt(course->TARGET_PLATFORM, platformBrowser->isChecked() ? 1 : 0);
    // With nothing selected in the topic combo, the default -1 is stored.
    setInt(course->LESSON_TOPIC_NUM, comboLessonTopic->currentValue(-1));
    setText(course->COPYRIGHT_MESSAGE, courseCopyright->toPlainText());
    // An empty application combo leaves the value alone; otherwise the course's own APP_NUM is the
    // default when the combo has no current value.
    if (comboApplication->count() > 0)
        setInt(course->APP_NUM, comboApplication->currentValue(course->APP_NUM));
    // Only the classes listed here are the user's to tick: a class the list does not show (one the
    // signed-in user does not see) keeps its link.
    QList<int> classes = classList->checkedValues();
    for (int number : qAsConst(course->classNumbers))
        if (classList->rowOfValue(number) < 0 && !classes.contains(number))
            classes.append(number);
    std::sort(classes.begin(), classes.end());
    QList<int> before = course->classNumbers;
    std::sort(before.begin(), before.end());
    // Lesson sets keep their class links. Both lists are sorted, so order alone is not a change.
    // Example: stored {7, 3} and ticked {3, 7} compare equal and nothing is marked.
    if (course->COURSE_TYPE != ctLessonSet && classes != before) {
        course->classNumbers = classes;
        course->classesChanged = true;
    }
    if (!validate)
        return true;
    const TAppSession *s = session();
    QString message = s ? course->validate(s->mainDatabase()) : QString();
    // Validation messages come first; the duplicate-name test runs only when the record itself
    // passed.
    if (message.isEmpty() && s && s->courseList()->indexOfDuplicateName(course) >= 0)
        message = QStringLiteral("You have cannot have two %1 with the same name")
                      .arg(TCourse::typeName(course->COURSE_TYPE, true));
    if (!message.isEmpty()) {
        showWarning(message);
        // Focus goes to the list so the warning does not leave the user inside the field being
        // edited.
        courseList->setFocus();
        return false;
    }
    // A valid course is written right away together with any other changed records.
    return saveCourses();
}

bool TAdminCoursesPage::validateAndSave()
{
    return storeCourseDetails(true);
}

// Writes every changed course and LTI task in one committed save, returning true at once when
// nothing changed or there is no session. The lambda gets the save's query and stores the tasks;
// its own failure message replaces the generic one, and any failure reports false after the error
// is shown.
bool TAdminCoursesPage::saveCourses()
{
    TAppSession *s = session();
    if (!s || !s->courseList())
        return true;
    bool coursesChanged = false;
    for (const TCourse *c : *s->courseList())
        coursesChanged = coursesChanged || c->isChanged();
    TLtiTaskList &tasks = TLtiTaskList::processTasks();
    bool tasksChanged = false;
    for (const TLtiTask *t : tasks)
        tasksChanged = tasksChanged || t->isChanged();
    if (!coursesChanged && !tasksChanged)
        return true;
    TTaskResult result;
    QString failure;
    const bool saved = saveCommitted(result, s->mainDatabase(), *s->courseList(),
                                     [&](TTaskResult &r, TSqlQuery &query) {
                                         if (!tasksChanged)
                                             return true;
                                         if (!tasks.save(r, query)) {
                                             failure = tr("We couldn't alter your task.");
                                             return false;
                                         }
                                         return true;
                                     });
    if (!saved) {
        if (failure.isEmpty())
            failure = isTestPage() ? tr("We couldn't save test details.") : tr("We couldn't save course details.");
        showTaskError(failure, result);
        return false;
    }
    // Other pages learn of saved course details through this session signal.
    emit s->courseDetailsChanged();
    return true;
}

void TAdminCoursesPage::showTimeslotSummary()
{
    // Only empty versus non-empty timeslots is summarized; the slots themselves are edited in
    // TCourseTimeslotEditor.
    const TCourse *course = currentCourse();
    if (!course)
        labelTimeslotStatus->clear();
    else
        labelTimeslotStatus->setText(course->timeslots.isEmpty() ? tr("Available at any time") : tr("Times are restricted"));
}

void TAdminCoursesPage::showTimeLimitSummary(const TCourse *course)
{
    labelTimeLimitInfo->setText(course ? course->timeLimitText() : QString());
}

void TAdminCoursesPage::showEntriesSummary()
{
    const TCourse *course = currentCourse();
    if (!course) {
        labelEntriesStatus->clear();
        return;
    }
    const int n = course->entryCount();
    // Example: 0 entries shows "No entries yet", 1 shows "Contains 1 entry", 12 shows "Contains 12
    // entries".
    labelEntriesStatus->setText(n < 1 ? tr("No entries yet") : n == 1 ? tr("Contains 1 entry") : tr("Contains %1 entries").arg(n));
}

// Stores the name and group without validating, re-sorts the session's list and rebuilds the tree
// so the course moves to its new place. Nothing is written to the database here; the next
// validateAndSave does that. The flag and scope guard stop re-entry while the rebuild changes the
// selection and signals fire.
void TAdminCoursesPage::nameGroupEditingTimeout()
{
    if (nameGroupEditing)
        return;
    nameGroupEditing = true;
    const auto reset = qScopeGuard([this] { nameGroupEditing = false; });
    TAppSession *s = session();
    if (currentCourseNum < 1 || !s)
        return;
    if (!storeCourseDetails(false))
        return;
    s->courseList()->sort();
    refreshCourseList();
    emit s->courseNameGroupChanged();
}

// Partial states come from loadCourseDetails and are ignored. With one course selected, a click
// only switches tristate off, so the box stops cycling back to mixed, and storeCourseDetails picks
// the value up later. With two or more, the new state goes to every selected course and is saved
// at once.
void TAdminCoursesPage::checkbox_stateChanged(int state)
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    const int index = optionCheckBoxes.indexOf(box);
    if (updating || index < 0 || state == Qt::PartiallyChecked)
        return;
    box->setTristate(false);
    if (selectedCourseNums.size() < 2)
        return;
    for (int number : qAsConst(selectedCourseNums))
        if (TCourse *c = findCourse(number))
            if (c->option(index) != (state == Qt::Checked)) {
                c->setOption(index, state == Qt::Checked);
                c->modified = true;
            }
    (void)saveCourses();
}

// Multi-selection only: a single course's score display reaches the record through
// storeCourseDetails. The value uses the same mapping as there and is saved at once for every
// selected course that differs.
void TAdminCoursesPage::scoreDisplayClicked()
{
    if (updating || selectedCourseNums.size() < 2)
        return;
    int value = 2;
    if (rbScoreDisplayQuestionDetailedFull->isChecked())
        value = 1;
    else if (rbScoreDisplayNone->isChecked())
        value = 3;
    for (int number : qAsConst(selectedCourseNums))
        if (TCourse *c = findCourse(number))
            if (c->SCORE_DISPLAY != value) {
                c->SCORE_DISPLAY = value;
                c->modified = true;
            }
    (void)saveCourses();
}

// The save's result is ignored: storeCourseDetails has already put the new type in the record
// before validating, so the layout follows it either way.
void TAdminCoursesPage::courseTypeClicked()
{
    if (updating)
        return;
    (void)validateAndSave();
    bool hasResults = false;
    applyCourseType(currentCourse(), hasResults);
}

// Maps the origin toggles to courseOrigin: both ticked is 0, only supplied (or neither, which
// ticks supplied back on) is 1, only custom is 2, which also disables the all-countries toggle. If
// the current course cannot be saved, the toggles are reset to match the unchanged courseOrigin.
// filterChanging stops re-entry during the save and reload.
void TAdminCoursesPage::courseFilterClicked()
{
    if (filterChanging)
        return;
    filterChanging = true;
    const auto reset = qScopeGuard([this] { filterChanging = false; });
    if (validateAndSave()) {
        if (!actionShowCustomCourses->isChecked()) {
            actionShowVelnorCourses->setChecked(true);
            courseOrigin = 1;
        } else {
            courseOrigin = actionShowVelnorCourses->isChecked() ? 0 : 2;
        }
        actionShowAllCountries->setEnabled(courseOrigin != 2);
        refreshCourses(0);
    } else {
        actionShowVelnorCourses->setChecked(courseOrigin != 2);
        actionShowCustomCourses->setChecked(courseOrigin != 1);
        actionShowAllCountries->setEnabled(courseOrigin != 2);
    }
}

void TAdminCoursesPage::on_btnEditEntries_clicked()
{
    // The entries editor is shown only after the course is saved, since it is driven by the course
    // number alone.
    if (currentCourseNum > 0 && validateAndSave())
        emit showAdmin(pageId, 1, currentCourseNum);
}

// ---- actions

void TAdminCoursesPage::on_btnInsertCourse_clicked()
{
    // validateAndSave returns early without saving when the selection is not a single course; the
    // explicit saveCourses then writes changes made through the multi-selection handlers.
    if (!validateAndSave() || !saveCourses())
        return;
    TAppSession *s = session();
    if (!s)
        return;
    int type = ctCourse;
    QString name = QStringLiteral(" < NEW COURSE > ");
    QString progress = tr("Creating new course");
    // The type follows the first ticked filter in the order test, lessons, course; on the full
    // page, where all three are ticked, a new item is a test.
    if (cbFilterTest->isChecked()) {
        type = ctTest;
        name = QStringLiteral(" < NEW TEST > ");
        progress = tr("Creating new test");
    } else if (cbFilterLessons->isChecked()) {
        type = ctLessonSet;
        name = QStringLiteral(" < NEW LESSON > ");
        progress = tr("Creating new lesson");
    }
    int number = 0;
    bool created = false;
    {
        TLongRunningTask task(s->isCloudDatabase(), this, progress);
        // number receives the new record's number, used below to select it.
        created = s->newCourse(type, name, number);
    }
    if (!created) {
        showTaskError(tr("Unable to create new item."), s->result());
        return;
    }
    // Rereads the list and selects the new item, whose placeholder name is then selected for
    // typing over.
    refreshCourses(number);
    courseName->setFocus();
    courseName->selectAll();
}

void TAdminCoursesPage::on_btnCopyCourse_clicked()
{
    TCourse *course = currentCourse();
    TAppSession *s = session();
    // The copy reads from the database, so the pane's edits are saved first.
    if (!course || !s || !validateAndSave() || !saveCourses())
        return;
    const bool tests = isTestPage();
    if (!askQuestion(tests ? tr("Are you sure you wish to make a copy of this test?  Copying may take some time, "
                                "depending on your system performance and how complex the test is.")
                           : tr("Are you sure you wish to make a copy of this course?  Copying may take some time, "
                                "depending on your system performance and how complex the course is."),
                     QMessageBox::Yes))
        return;
    TTaskResult result;
    int number = 0;
    {
        TLongRunningTask task(true, this, tests ? tr("Copying test") : tr("Copying course"));
        number = TCourse::copyCourse(result, course->COURSE_NUM, s->mainDatabase());
    }
    // A number below 1 means the copy failed and result holds the reason.
    if (number < 1) {
        showTaskError(tests ? tr("Unable to copy test.") : tr("Unable to copy course."), result);
        return;
    }
    refreshCourses(number);
}

// Reports through attached whether any LTI task row names the number as its course or test.
// attached starts true, so a failed query counts as attached; the method then returns false after
// showing the error. The same number is bound twice because the statement names two parameters.
bool TAdminCoursesPage::ltiAttached(int courseNum, bool &attached)
{
    attached = true;
    const TAppSession *s = session();
    TTaskResult result;
    TSqlQuery query(s->mainDatabase());
    if (!query.prepare(result, QStringLiteral("select first 1 LTI_RESOURCE_LINK_ID from G_LTI_TASK where COURSE_NUM "
                                              "= :num1 or TEST_NUM = :num2"))) {
        showTaskError(tr("We couldn't prepare lti check."), result);
        return false;
    }
    query.bindInt(QStringLiteral(":num1"), courseNum);
    query.bindInt(QStringLiteral(":num2"), courseNum);
    if (!query.exec(result)) {
        showTaskError(tr("We couldn't execute lti check."), result);
        return false;
    }
    attached = query.next();
    return true;
}

// Checks every selected course before marking any deleted: deletable flag, LTI attachment,
// lesson-set type and a forced results check; any single refusal stops the whole deletion. Each
// course that passes needs two confirmations before it is marked, and refreshCourses then saves
// the marks and rereads the list.
void TAdminCoursesPage::on_btnDeleteCourse_clicked()
{
    TAppSession *s = session();
    if (!s || selectedCourseNums.isEmpty())
        return;
    // Checked again here: the button follows the access level, and so must the action.
    if (!s->hasAccess(2))
        return;
    // Read before anything is deleted; refreshCourses selects this course afterwards.
    const int after = courseList->neighbourValue(0);
    const bool tests = isTestPage();
    const QString lms = TProgramSettings::instance()->ltiLaunchParams.lmsName();
    QString progress;
    if (selectedCourseNums.size() == 1) {
        TCourse *c = findCourse(selectedCourseNums.first());
        if (!c)
            return;
        const QString name = c->COURSE_NAME;
        if (!c->CAN_DELETE) {
            showWarning(tests ? tr("You are not allowed to delete the test '%1'").arg(name)
                              : tr("You are not allowed to delete the course '%1'").arg(name));
            return;
        }
        bool attached = true;
        if (!ltiAttached(c->COURSE_NUM, attached))
            return;
        if (attached) {
            showWarning(tr("You are not allowed to delete '%1', as it is attached to another %2 task or assessment.")
                            .arg(name, lms));
            return;
        }
        // Lesson sets are kept: they are what students' lesson records refer to.
        if (c->COURSE_TYPE == ctLessonSet) {
            showWarning(tr("You are not allowed to delete the lesson set '%1'.").arg(name));
            return;
        }
        TTaskResult result;
        bool results = true;
        // Forced check, so the answer comes from the database at delete time.
        if (!c->hasResults(result, s->mainDatabase(), results, true)) {
            showTaskError(tr("An error occurred while checking for results."), result);
            return;
        }
        if (results) {
            showWarning(tr("You are not allowed to delete '%1', as it has results.").arg(name) + QLatin1Char('\n')
                        + tr("You can clear the results and try again."));
            return;
        }
        // Two separate confirmations; declining either one cancels with nothing marked.
        if (!askQuestion(tests ? tr("Are you sure you wish to delete this test?\n\n%1").arg(name)
                               : tr("Are you sure you wish to delete this course?\n\n%1").arg(name))
            || !askQuestion(tests ? tr("Deleting test '%1' will mean that ALL the test entries will also be "
                                       "deleted!\n\nAre you REALLY SURE that you wish to delete this test?")
                                        .arg(name)
                                  : tr("Deleting course '%1' will mean that ALL the course entries will also be "
                                       "deleted!\n\nAre you REALLY SURE that you wish to delete this course?")
                                        .arg(name)))
            return;
        progress = tests ? tr("Deleting test '%1'").arg(name) : tr("Deleting course '%1'").arg(name);
    } else {
        const QString title = tests ? tr("Delete multiple tests") : tr("Delete multiple courses");
        // Stops at the first course that may not be deleted, naming it so the user can deselect
        // it.
        for (int number : qAsConst(selectedCourseNums)) {
            TCourse *c = findCourse(number);
            if (!c)
                continue;
            const QString name = c->COURSE_NAME;
            if (!c->CAN_DELETE || c->COURSE_TYPE == ctLessonSet) {
                showWarningTitled(title, tests ? tr("You have selected multiple tests to delete, but you may not "
                                                    "delete test '%1'.")
                                                         .arg(name)
                                                     + QLatin1Char('\n') + tr("You can deselect that test, and try again.")
                                               : tr("You have selected multiple courses to delete, but you may not "
                                                    "delete course '%1'.")
                                                         .arg(name)
                                                     + QLatin1Char('\n')
                                                     + tr("You can deselect that course, and try again."));
                return;
            }
            bool attached = true;
            if (!ltiAttached(number, attached))
                return;
            if (attached) {
                showWarningTitled(
                    title, tests ? tr("You have selected multiple tests to delete, but you may not delete test '%1' as "
                                      "it is attached to another %2 task or assessment.")
                                           .arg(name, lms)
                                       + QLatin1Char('\n') + tr("You can deselect that test, and try again.")
                                 : tr("You have selected multiple courses to delete, but you may not delete course "
                                      "'%1' as it is attached to another %2 task or assessment.")
                                           .arg(name, lms)
                                       + QLatin1Char('\n') + tr("You can deselect that course, and try again."));
                return;
            }
            TTaskResult result;
            bool results = true;
            if (!c->hasResults(result, s->mainDatabase(), results, true)) {
                showTaskError(tr("An error occurred while checking for results."), result);
                return;
            }
            if (results) {
                showWarningTitled(
                    title, tests ? tr("You have selected multiple tests to delete, but you may not delete test '%1' as "
                                      "it has results.")
                                           .arg(name)
                                       + QLatin1Char('\n') + tr("You can clear the results and try again.")
                                 : tr("You have selected multiple courses to delete, but you may not delete course "
                                      "'%1' as it has results.")
                                           .arg(name)
                                       + QLatin1Char('\n') + tr("You can clear the results and try again."));
                return;
            }
        }
        const int n = selectedCourseNums.size();
        const QString entries = tests ? tr("All entries for these tests will be deleted as well!")
                                      : tr("All entries for these courses will be deleted as well!");
        if (!askQuestionTitled(title, (tests ? tr("Are you sure you wish to delete %1 tests?").arg(n)
                                             : tr("Are you sure you wish to delete %1 courses?").arg(n))
                                          + QLatin1Char('\n') + entries)
            || !askQuestionTitled(title, tr("Are you REALLY sure you wish to delete them?") + QLatin1Char('\n') + entries))
            return;
        progress = tests ? tr("Deleting %1 tests").arg(n) : tr("Deleting %1 courses").arg(n);
    }
    // Only the in-memory flag is set here; refreshCourseList skips deleted records and the save
    // inside refreshCourses writes them.
    for (int number : qAsConst(selectedCourseNums))
        if (TCourse *c = findCourse(number))
            c->deleted = true;
    // The progress task stays alive until the end of the method, covering the save and reread in
    // refreshCourses.
    TLongRunningTask task(true, this, progress);
    refreshCourses(after);
}

void TAdminCoursesPage::on_actionExportCourse_triggered()
{
    TCourse *course = currentCourse();
    TAppSession *s = session();
    if (!course || !s)
        return;
    const bool test = course->COURSE_TYPE == ctTest;
    // Cloud databases cannot export, so the user is told before anything is saved.
    if (s->isCloudDatabase()) {
        showInformationTitled(tr("Export"), tr("Unfortunately you cannot currently export %1 from %2.  This feature "
                                               "will be enabled in a future update.")
                                                .arg(test ? tr("Tests") : tr("Courses"),
                                                     TProgramSettings::instance()->programName()));
        return;
    }
    if (!validateAndSave() || !saveCourses())
        return;
    // Supplied courses and tests cannot be exported; only school-made ones can.
    if (isSuppliedNumber(course->COURSE_NUM)) {
        if (test)
            showWarningTitled(tr("Export test"), tr("You cannot export any of the tests that are provided with the "
                                                    "software, or by Velnor Software via an update."));
        else
            showWarningTitled(tr("Export course"), tr("You cannot export any of the courses that are provided with "
                                                      "the software, or by Velnor Software via an update."));
        return;
    }
    const QString caption = test ? tr("Export test") : tr("Export course");
    // The proposed path sits in the documents folder: the translated word for test or course, an
    // underscore, the name without punctuation and ".xml".
    const QString proposed = documentsFilePath((test ? tr("test") : tr("course")) + QLatin1Char('_')
                                               + removePunctuation(course->COURSE_NAME) + QStringLiteral(".xml"));
    const QString file = exchange::chooseFile(this, true, caption, proposed);
    if (file.isEmpty())
        return;
    const int number = course->COURSE_NUM;
    const exchange::TCommandOutcome outcome =
        test ? exchange::exportTest(this, *s, number, file) : exchange::exportCourse(this, *s, number, file);
    // A non-empty message means failure; otherwise the command's own done text is shown.
    if (!outcome.message.isEmpty())
        showErrorTitled(caption, outcome.message);
    else
        showInformationTitled(caption, outcome.doneText);
}

void TAdminCoursesPage::on_actionImportCourse_triggered()
{
    TAppSession *s = session();
    // Pending edits are saved first, since the import rereads the whole list.
    if (!s || !validateAndSave() || !saveCourses())
        return;
    const QString caption = isTestPage() ? tr("Import test") : tr("Import course");
    QString file = exchange::chooseFile(this, false, caption, s->lastFolder());
    if (file.isEmpty())
        return;
    // The chosen file's folder becomes the start folder for the next import.
    s->setLastFolder(QFileInfo(file).absolutePath());
    file = QDir::toNativeSeparators(file);
    if (!askQuestionTitled(caption, tr("Are you sure you wish to import this file?\n\n%1").arg(file), QMessageBox::Yes))
        return;
    // The test page imports tests; every other page imports courses.
    const exchange::TCommandOutcome outcome = isTestPage() ? exchange::importTest(this, *s, file) : exchange::importCourse(this, *s, file);
    if (!outcome.message.isEmpty())
        showErrorTitled(caption, outcome.message);
    // A course or test file may bring syllabi and levels for its drills: the syllabi are read again
    // before any page (the entries window among them) offers them.
    if (outcome.ran && !s->readSyllabi(true))
        showTaskError(tr("We couldn't read syllabus details."), s->result());
    // Nothing brought in: the course shown stays selected.
    refreshCourses(qMax(0, outcome.importedNumber));
}

// Clears the results of every selected course under one progress task, stopping at the first
// failure and naming that course. resultsChecked is reset on each cleared record, and
// someResultsCleared tells other pages once every course succeeded.
void TAdminCoursesPage::on_actionResClearCourseAll_triggered()
{
    TAppSession *s = session();
    if (!s || !currentCourse() || !validateAndSave() || selectedCourseNums.isEmpty())
        return;
    // Access level 2 is required, matching the enabling rule in applyCourseType.
    if (!s->hasAccess(2))
        return;
    const bool tests = isTestPage();
    const QString title = tests ? tr("Clearing test results") : tr("Clearing course results");
    QString question;
    if (selectedCourseNums.size() == 1) {
        const TCourse *c = findCourse(selectedCourseNums.first());
        const QString name = c ? c->COURSE_NAME : QString();
        question = tests ? tr("Are you sure you wish to clear all the results for this test?\n\n%1\n\nBy clearing the "
                              "results, students will be able to retake the test, but all historical results will be "
                              "lost!\n\nIf you simply wish your students to be able to retake a test, increase the "
                              "'Maximum attempts' setting.  You will then be able to compare different sets of results "
                              "from the one test.")
                               .arg(name)
                         : tr("Are you sure you wish to clear all the results for this course?\n\n%1\n\nBy clearing "
                              "the results, students will be able to retake the course, but all historical results "
                              "will be lost!\n\nIf you simply wish your students to be able to retake a course, "
                              "increase the 'Maximum attempts' setting.  You will then be able to compare different "
                              "sets of results from the one course.")
                               .arg(name);
    } else {
        const int n = selectedCourseNums.size();
        question = tests ? tr("Are you sure you wish to clear all the results for these %1 tests?\n\nBy clearing the "
                              "results, students will be able to retake the tests, but all historical results will "
                              "be lost!\n\nIf you simply wish your students to be able to retake a test, increase the "
                              "'Maximum attempts' setting.  You will then be able to compare different sets of results "
                              "from the one test.")
                               .arg(n)
                         : tr("Are you sure you wish to clear all the results for these %1 courses?\n\nBy clearing "
                              "the results, students will be able to retake the courses, but all historical results "
                              "will be lost!\n\nIf you simply wish your students to be able to retake a course, "
                              "increase the 'Maximum attempts' setting.  You will then be able to compare different "
                              "sets of results from the one course.")
                               .arg(n);
    }
    if (!askQuestion(question))
        return;
    QString failedName;
    TTaskResult result;
    {
        TLongRunningTask task(true, this, title);
        for (int number : qAsConst(selectedCourseNums)) {
            TCourse *c = findCourse(number);
            const QString name = c ? c->COURSE_NAME : QString();
            task.setProgressMessage(tests ? tr("Clearing results for test '%1'.").arg(name)
                                          : tr("Clearing results for course '%1'.").arg(name));
            if (!TCourse::clearResults(result, number, s->mainDatabase())) {
                // A course missing from the list is named by its number in the error.
                failedName = name.isEmpty() ? QString::number(number) : name;
                break;
            }
            if (c)
                c->resultsChecked = false;
        }
    }
    if (!failedName.isEmpty()) {
        showTaskErrorTitled(title, tests ? tr("Unable to clear results for test '%1'.").arg(failedName)
                                         : tr("Unable to clear results for course '%1'.").arg(failedName),
                            result);
        return;
    }
    emit s->someResultsCleared();
}

void TAdminCoursesPage::on_btnRunCourse_clicked()
{
    TCourse *course = currentCourse();
    if (!course || !validateAndSave() || !saveCourses())
        return;
    // Lesson sets have no preview; only tests and courses open one.
    if (course->COURSE_TYPE == ctTest)
        emit showAdmin(ADMIN_TEST_PREVIEW, 0, course->COURSE_NUM);
    else if (course->COURSE_TYPE == ctCourse)
        emit showAdmin(ADMIN_COURSE_PREVIEW, 0, course->COURSE_NUM);
}

// Reads the course's entries, lets TCourseTimeLimitEditor edit the course and entries together,
// then saves any changed entries in one committed save and refreshes the course totals. The
// dialog's changes to the course record itself are applied whatever the dialog result and are left
// for the next course save.
void TAdminCoursesPage::on_btnTimeLimit_clicked()
{
    if (!validateAndSave())
        return;
    TCourse *course = currentCourse();
    TAppSession *s = session();
    if (!course || !s)
        return;
    TCourseEntryList entries;
    {
        TTaskResult result;
        TSqlQuery query(s->mainDatabase());
        // The translated flag is passed so the entries are read in the course's own form.
        if (!entries.read(result, query, course->COURSE_NUM, course->isTranslated())) {
            showTaskError(tr("We couldn't read entry details."), result);
            return;
        }
    }
    auto *editor = new TCourseTimeLimitEditor(s, this);
    editor->edit(course, &entries);
    editor->exec();
    editor->saveToCourse(course);
    editor->deleteLater();
    bool changed = false;
    for (const TCourseEntry *e : entries)
        changed = changed || e->isChanged();
    if (changed) {
        TTaskResult result;
        if (!saveCommitted(result, s->mainDatabase(), entries)) {
            showTaskError(tr("We couldn't save entry details."), result);
            return;
        }
        (void)s->refreshCourseTotals(course);
        // Other views showing this course's entries reload through this signal.
        emit s->courseEntriesChanged(course->COURSE_NUM);
    }
    showTimeLimitSummary(course);
}

// Saves first, then lets TCourseTimeslotEditor change the course's timeslots and updates the
// summary label.
void TAdminCoursesPage::on_btnTimeslots_clicked()
{
    if (!validateAndSave() || !saveCourses())
        return;
    TCourse *course = currentCourse();
    if (!course)
        return;
    auto *editor = new TCourseTimeslotEditor(this);
    editor->edit(course);
    editor->exec();
    editor->saveToCourse(course);
    editor->deleteLater();
    showTimeslotSummary();
}

// The syllabus options are copied back only when the dialog is accepted.
void TAdminCoursesPage::on_btnSettingsCourse_clicked()
{
    if (!validateAndSave())
        return;
    TCourse *course = currentCourse();
    if (!course)
        return;
    auto *dialog = new TCourseSyllabusOptions(this);
    dialog->edit(course);
    if (dialog->exec() == QDialog::Accepted)
        dialog->saveToCourse(course);
    dialog->deleteLater();
}

// Deletes in one transaction every link between the current class and the courses of this page's
// type and the program's edition, then mirrors that in memory with removeClass on each matching
// course. The class list is re-ticked from the current course.
void TAdminCoursesPage::on_actionDisableClassCourses_triggered()
{
    TAppSession *s = session();
    if (!s)
        return;
    const int classNum = classList->currentValue(0);
    // The class comes from the list's current row, not its ticks; 0 means none is current.
    if (classNum < 1) {
        showWarning(tr("You need to select a class first."));
        return;
    }
    const TClass *cls = s->classList() ? s->classList()->find(classNum) : nullptr;
    const QString name = cls ? cls->CLASS_NAME : QString();
    const bool tests = isTestPage();
    if (!askQuestion(tests ? tr("If you continue, there will be no tests available for the '%1' class - you will have "
                                "to enable them all again.\n\nAre you sure?")
                                 .arg(name)
                           : tr("If you continue, there will be no courses available for the '%1' class - you will "
                                "have to enable them all again.\n\nAre you sure?")
                                 .arg(name)))
        return;
    const int type = tests ? ctTest : ctCourse;
    const int edition = TProgramSettings::instance()->appNum();
    TTaskResult result;
    bool done = false;
    {
        TTransaction transaction(s->mainDatabase());
        TSqlQuery query(s->mainDatabase());
        done = query.prepare(result, QStringLiteral("DELETE FROM G_COURSE_CLASS c WHERE c.CLASS_NUM = :CLASS_NUM and "
                                                    "c.course_num in (select g.course_num from g_course g where "
                                                    "g.course_type = :COURSE_TYPE and g.app_num = :APP_NUM)"));
        if (done) {
            query.bindInt(QStringLiteral(":CLASS_NUM"), classNum);
            query.bindInt(QStringLiteral(":COURSE_TYPE"), type);
            query.bindInt(QStringLiteral(":APP_NUM"), edition);
            // Commits only when the delete ran; otherwise the transaction is left uncommitted.
            done = query.exec(result) && transaction.commit(result);
        }
    }
    if (!done) {
        showTaskError(tests ? tr("We couldn't disable the tests of the class.") : tr("We couldn't disable the courses of the class."),
                      result);
        return;
    }
    for (TCourse *c : *s->courseList())
        if (c->COURSE_TYPE == type)
            c->removeClass(classNum, edition);
    if (const TCourse *course = currentCourse())
        classList->setCheckedValues(course->classNumbers);
}

// Multi-selection only; a single course's count reaches the record through storeCourseDetails. At
// the mixed display the minimum sits one below the floor; the first real choice raises it and
// removes the "-", with updating raised so that change is ignored, while staying at the minimum
// changes nothing. Example: range from 2, user steps to 3: the minimum becomes 3 and every
// selected course gets RETAKE 3.
void TAdminCoursesPage::on_courseNumAttempts_valueChanged(int value)
{
    if (updating || selectedCourseNums.size() < 2)
        return;
    if (!courseNumAttempts->specialValueText().isEmpty()) {
        if (value == courseNumAttempts->minimum())
            return;
        updating = true;
        courseNumAttempts->setMinimum(courseNumAttempts->minimum() + 1);
        courseNumAttempts->setSpecialValueText(QString());
        updating = false;
    }
    for (int number : qAsConst(selectedCourseNums))
        if (TCourse *c = findCourse(number))
            if (c->RETAKE != value) {
                c->RETAKE = value;
                c->modified = true;
            }
    (void)saveCourses();
}

// ---- browser platform and learning-platform task

bool TAdminCoursesPage::convertToBrowser(TCourse *course, const QList<int> &unsupported, bool hasTimeLimit)
{
    // The steps run in order and stop at the first failure; its message is shown once the
    // transaction's scope has ended.
    TAppSession *s = session();
    TTaskResult result;
    QString failure;
    {
        // A failed step rolls everything back, the course record's platform and limit included, so
        // that no later save stores the browser platform over entries a browser cannot run.
        TRecordSaveStep step;
        const int platformBefore = course->TARGET_PLATFORM;
        const int limitBefore = course->TIME_LIMIT;
        step.onUndo([course, platformBefore, limitBefore] {
            course->TARGET_PLATFORM = platformBefore;
            course->TIME_LIMIT = limitBefore;
        });
        TTransaction transaction(s->mainDatabase());
        TSqlQuery query(s->mainDatabase());
        if (!transaction.isActive()) {
            result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(), QString());
            failure = tr("Unable to delete entries.");
        } else if (!TCourse::deleteEntries(result, course->COURSE_NUM, unsupported, query)) {
            failure = tr("Unable to delete entries.");
        } else if (hasTimeLimit
                   && !query.execSql(result, QStringLiteral("update G_COURSE_ENTRY set TIME_LIMIT_SECS = 0 where "
                                                            "COURSE_NUM = %1")
                                                 .arg(course->COURSE_NUM))) {
            failure = tr("Unable to clear entry time limits.");
        } else {
            // The record is changed only after the entry changes succeeded, and it is written
            // through the same query before the commit.
            course->TARGET_PLATFORM = 1;
            course->TIME_LIMIT = 0;
            course->modified = true;
            if (!course->save(result, query))
                failure = tr("Unable to update setting.");
            else if (!transaction.commit(result))
                failure = tr("Unable to commit delete entry.");
        }
        if (failure.isEmpty())
            step.succeed();
    }
    if (!failure.isEmpty()) {
        showTaskError(failure, result);
        return false;
    }
    // Other views reload the entries and details through these signals.
    emit s->courseEntriesChanged(course->COURSE_NUM);
    emit s->courseDetailsChanged();
    // A failed totals reload is reported but still counts as a finished conversion.
    if (!s->refreshCourseTotals(course))
        showTaskError(tr("Unable to reload entry counts."), s->result());
    return true;
}

// Desktop is saved and reloaded directly. For a school-made test switched to browser, looks for
// entries and time limits the browser cannot run; with none it just saves, otherwise it asks twice
// and converts. Other courses keep the choice for the next save.
void TAdminCoursesPage::platformTopicsClicked()
{
    if (updating || platformChanging)
        return;
    if (!platformBrowser->isChecked()) {
        if (validateAndSave())
            loadCourseDetails();
        return;
    }
    // Supplied tests and courses keep the choice for the page's next save.
    TCourse *course = currentCourse();
    if (!course || course->COURSE_TYPE != ctTest || !isSchoolMade(course))
        return;
    // Falls back to Desktop, with platformChanging marking the change as the code's own.
    const auto backToDesktop = [this] {
        platformChanging = true;
        platformGroup->setCheckedId(0);
        platformChanging = false;
    };
    QList<int> unsupported;
    bool hasTimeLimit = false;
    TTaskResult result;
    if (!course->unsupportedEntries(result, session()->mainDatabase(), unsupported, hasTimeLimit,
                                    browserLibraryQuestions, browserTopics)) {
        showTaskError(tr("Cannot check for platform specific topics."), result);
        // Left checked, the choice would be saved without the entries a browser cannot run removed.
        backToDesktop();
        return;
    }
    // Nothing to remove: the browser choice is saved like any other field.
    if (unsupported.isEmpty() && !hasTimeLimit) {
        if (validateAndSave())
            loadCourseDetails();
        return;
    }
    const QString paragraph = QStringLiteral("\n\n");
    bool agreed = askQuestion(tr("The browser version of %1 currently has a limited selection of topics, and does not "
                                 "support test or entry time limits.")
                                  .arg(TProgramSettings::instance()->programName())
                              + paragraph
                              + tr("To make this browser compatible, we will remove all unsupported content and time "
                                   "limits from your test to ensure that it functions correctly!")
                              + paragraph + tr("Do you wish to continue?"));
    if (agreed)
        agreed = askQuestion(tr("Are you really sure?  You will not be able to get the entries or limits back again!")
                             + paragraph + tr("Do you wish to continue?"));
    // The details are saved as "Desktop" first; the conversion alone stores the browser platform.
    backToDesktop();
    // When the user declines or the save is refused, Desktop stays checked and nothing is
    // converted.
    if (!agreed || !validateAndSave())
        return;
    (void)convertToBrowser(course, unsupported, hasTimeLimit);
}

void TAdminCoursesPage::on_btnInfoPlatform_clicked()
{
    QString text;
    // Lists the browser topics only when a set is configured; the library note is added
    // independently.
    if (!browserTopics.isEmpty()) {
        text = tr("Only the following %1 topics are available in the Browser interface:")
                   .arg(TProgramSettings::instance()->programName());
        if (const TAppSession *s = session())
            if (const QSharedPointer<TTopicManager> topics = TTopicManager::of(*s))
                for (const TIntText &t : topicChoiceListFor(topics->topics, browserTopics.values(), false))
                    text += QStringLiteral("\n    ") + t.text;
        text += QStringLiteral("\n\n");
    }
    if (!browserLibraryQuestions)
        text += tr("The library questions have not been implemented in the Browser interface.");
    if (!text.isEmpty())
        showInformation(text);
}

// Acts only under an LTI launch and otherwise keeps applyCourseType's visibility. Hides the
// controls the learning platform owns, shows the results group only for tests, and enables
// attaching only with one course selected and the task not yet attempted.
void TAdminCoursesPage::updateLti(TCourse *course)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    if (!settings->ltiLaunch)
        return;
    const TLtiLaunchParams &launch = settings->ltiLaunchParams;
    // A launched task's classes, timeslots and student result views belong to the learning platform.
    for (QWidget *w : std::initializer_list<QWidget *>{labelTimeslots, groupTimeslots, classListHeading, classList,
                                                       courseResultsUserView, courseResultsShowEnd})
        w->hide();
    for (QAction *a : {actionSelectAllClasses, actionSelectNoClasses, actionDisableClassCourses, actionResClearCourseAll})
        a->setVisible(false);
    courseAllowResume->setEnabled(false);
    const bool test = course && course->COURSE_TYPE == ctTest;
    labelResults->setVisible(test);
    groupResults->setVisible(test);
    const bool global = launch.isResourceGlobal();
    btnAttachLti->setVisible(!global);
    // The attempt-type row shows only for the course the task currently points to.
    groupLtiResultAttemptType->setVisible(course && launch.hasAttemptLimits() && !global
                                          && course->COURSE_NUM == attachedCourseNum);
    if (!global) {
        bool allowed = currentCourseNum > 0 && selectedCourseNums.size() == 1;
        if (allowed && ltiTask) {
            // A task that has been attempted keeps its course or test.
            bool found = false;
            TTaskResult result;
            // A failed results check is reported and leaves attaching allowed.
            if (!ltiTask->hasResults(result, session()->mainDatabase(), found))
                showTaskError(tr("An error occurred while checking for results."), result);
            else
                allowed = !found;
        }
        btnAttachLti->setEnabled(allowed);
        btnAttachLti->setToolTip((isTestPage() ? tr("Attach the selected test to %1")
                                               : tr("Attach the selected course to %1"))
                                     .arg(launch.resourceLinkTitle()));
        groupLtiResultAttemptType->setEnabled(allowed);
    }
    // When the platform controls attempts, only the caption and the LTI label stay visible.
    if (!launch.hasAttemptLimits()) {
        labelAttemptsLti->setText(tr("Attempts are limited by %1.").arg(launch.lmsName()));
        labelAttemptsLti->show();
        labelAttempts->show();
        for (QWidget *w : std::initializer_list<QWidget *>{courseNumAttempts, labelAttemptsHelp, labelAttemptsMax})
            w->hide();
    } else {
        labelAttemptsLti->hide();
    }
}

// Asks, saves pending edits, refuses if the task has already been attempted, then points the
// existing task, or a new task record appended to the process list, at the course and saves. The
// list is then rebuilt so the ATTACHED suffix moves.
void TAdminCoursesPage::on_btnAttachLti_clicked()
{
    TAppSession *s = session();
    if (!s || selectedCourseNums.size() != 1)
        return;
    TCourse *course = findCourse(selectedCourseNums.first());
    if (!course)
        return;
    const TLtiLaunchParams &launch = TProgramSettings::instance()->ltiLaunchParams;
    const QString title = tr("Attaching task");
    const QString question =
        isTestPage() ? tr("You are about to attach the '%1' test to your task '%2'.\n\nUntil there are results recorded "
                          "for this task you can choose a different test to attach.\n\nAre you sure you wish to "
                          "attach this test?")
                     : tr("You are about to attach the '%1' course to your task '%2'.\n\nUntil there are results "
                          "recorded for this task you can choose a different course to attach.\n\nAre you sure you "
                          "wish to attach this course?");
    if (!askQuestionTitled(title, question.arg(course->COURSE_NAME, launch.resourceLinkTitle())))
        return;
    // The list is rebuilt below from the records: edits still in the details pane are stored first.
    if (!validateAndSave())
        return;
    if (ltiTask) {
        bool found = false;
        TTaskResult result;
        if (!ltiTask->hasResults(result, s->mainDatabase(), found)) {
            showTaskError(tr("An error occurred while checking for results."), result);
            // A failed results check counts as no results, so attaching goes ahead.
            found = false;
        }
        if (found) {
            showWarningTitled(tr("Task cannot be reassigned"),
                              (isTestPage() ? tr("You cannot change the test associated with your task '%1' because "
                                                 "the task has already been attempted.")
                                            : tr("You cannot change the course associated with your task '%1' "
                                                 "because the task has already been attempted."))
                                  .arg(launch.resourceLinkTitle()));
            btnAttachLti->setEnabled(false);
            return;
        }
        ltiTask->modified = true;
    } else {
        auto *task = new TLtiTask;
        task->resourceLinkId = launch.resourceLinkId();
        task->newRecord = true;
        TLtiTaskList::processTasks().append(task);
        ltiTask = task;
    }
    // The task type follows the page: tests on the test page, courses elsewhere.
    ltiTask->setTarget(isTestPage() ? TLtiTask::TestTask : TLtiTask::CourseTask, course->COURSE_NUM);
    attachedCourseNum = course->COURSE_NUM;
    (void)saveCourses();
    refreshCourseList();
}

// The same class serves three page ids; pageId picks the wording, filters and visible rows.
VELNOR_REGISTER_ADMIN_PAGE(TAdminCoursesPage, ADMIN_COURSE_FULL, "courses - internal",
                           QT_TRANSLATE_NOOP("TAdminPage", "Courses\nInternal"));
VELNOR_REGISTER_ADMIN_PAGE(TAdminCoursesPage, ADMIN_COURSE_COURSE, "courses", QT_TRANSLATE_NOOP("TAdminPage", "Courses"));
VELNOR_REGISTER_ADMIN_PAGE(TAdminCoursesPage, ADMIN_COURSE_TEST, "tests", QT_TRANSLATE_NOOP("TAdminPage", "Tests"));
