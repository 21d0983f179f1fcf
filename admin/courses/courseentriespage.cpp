/*
 * Builds and runs the page that edits one course's entries. It has a tree listing the entries, an
 * editor panel whose stacked pages match the selected entry's type, and tool buttons that the host
 * form places in its top bar. loadCourse decides the read-only state and column layout, and
 * readEntries loads the entries and their result flags from the main database. showCurrentEntry
 * pushes the selected entry into the controls while updating is set, so control handlers do not
 * write back. User changes flow through applyCurrentEntry and collectEntry into the in-memory
 * entry; saveEntries writes them when the selection moves, before insert, copy, delete, move or
 * run, and through validateAndSave on close. Test courses use an eight-column layout with a
 * summary tree whose header carries the totals.
 */
#include "admin/courses/courseentriespage.h"

#include "admin/courses/coursedialogs.h"
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/library/contentquestionswidget.h"
#include "admin/library/selectcontentquestionsform.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/lesson.h"
#include "records/curriculum/level.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/library/contentquestiondata.h"
#include "records/schoolclass.h"
#include "runtime/course/courserunnerentry.h"
#include "runtime/course/lessonviewer.h"
#include "theory/duration.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicmanager.h"
#include "ui/uiutils.h"
#include "uiwidgets/itemvaluerole.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttexteditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a child widget with an object name. QMetaObject::connectSlotsByName in the constructor
// matches slots such as on_entryTree_currentItemChanged against these names, so a renamed widget
// loses its handler.
template <typename W>
W *entryWidget(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Sets the range before the value so the value is checked against the intended range, not the spin
// box's default one; for example entryTestMaxAttempts gets 1 to 100 and starts at 2.
QSpinBox *entrySpin(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = entryWidget<QSpinBox>(parent, name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// Placeholder used as the title of inserted entries, and in test course rows for a syllabus, topic
// or level that cannot be resolved.
QString newEntryText()
{
    return TCourseEntry::tr("< NEW ENTRY >");
}

QTreeWidgetItem *headerOf(QTreeWidget *tree)
{
    return tree->headerItem();
}
} // namespace

TTreeCourseEntries::TTreeCourseEntries(TCourseEntriesPage *page, QWidget *parent) : TTreeWidget(parent), m_page(page) {}

// In test courses, draws a library drill row with its column 0 text stretched over columns 0 to 2,
// and the number columns from 3 onward in their own sections. Every other row, and any tree with
// fewer than eight columns, is drawn normally. The entry is found through the entry number that
// fillRow stores in column 1 under TItemValueRole.
void TTreeCourseEntries::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int entryNum = index.sibling(index.row(), 1).data(TItemValueRole).toInt();
    const int row = m_page->entryList().indexOfEntry(entryNum);
    const TCourseEntry *e = row >= 0 ? m_page->entryList().at(row) : nullptr;
    if (!m_page->isTestCourse() || !e || e->ENTRY_TYPE != ceLibraryDrill || columnCount() < 8) {
        TTreeWidget::drawRow(painter, option, index);
        return;
    }
    // The library text spans the first three columns; the number columns stay in their sections.
    QStyleOptionViewItem opt = option;
    // The selected state is taken from the selection model, because the delegate is called
    // directly here and not through the base row painting.
    const bool selected = selectionModel()->isSelected(index);
    if (selected)
        opt.state |= QStyle::State_Selected;
    const QModelIndex first = index.sibling(index.row(), 0);
    QRect span = visualRect(first);
    // Columns 1 and 2 are not painted on their own; the span rectangle covers them.
    span.setRight(visualRect(index.sibling(index.row(), 2)).right());
    opt.rect = span;
    itemDelegate()->paint(painter, opt, first);
    for (int column = 3; column < columnCount(); ++column) {
        const QModelIndex cell = index.sibling(index.row(), column);
        opt.rect = visualRect(cell);
        itemDelegate()->paint(painter, opt, cell);
    }
}

TCourseEntriesPage::TCourseEntriesPage(int pageId, QObject *owner, QWidget *parent, int courseNum)
    : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("CourseEntriesPage"));
    // The edition numbered 3 may edit courses that are otherwise locked (see loadCourse), and it
    // always lists syllabi from all countries.
    allTopicsEdition = TProgramSettings::instance()->appNum() == 3;
    blankEntry.ENTRY_TYPE = ceDisplay;
    // Every widget pointer used below, and the object names that connectSlotsByName needs, exist
    // only after buildWidgets.
    buildWidgets();
    libraryQuestions->setupColumns(false);
    alertTypeEntry->setValueItems(TCourse::timerAlertTypes(), 0, 0);
    // The per-entry limit offers Unlimited (value 0), then 1 to maxMinutes; value 0 selects
    // Unlimited until an entry is shown.
    fillMinutesCombo(timeLimitEntry, 1, TCourseTimeLimitEditor::maxMinutes, 0, true);
    // The summary tree never gets rows, because updateTotals writes the totals into its header;
    // one text line plus margin is enough height.
    entrySummary->setFixedHeight(entrySummary->fontMetrics().height() + 15);
    // Keeps the summary header's sections the same width as the entry tree's columns when the user
    // resizes them.
    connect(entryTree->header(), &QHeaderView::sectionResized, this, &TCourseEntriesPage::entrySectionResized);
    for (QRadioButton *b : {entryTypeDisplay, entryTypeDrillLevel, entryTypeDrillLibrary, entryTypeLesson, entryTypeTest}) {
        QPalette p = b->palette();
        // The library drill button is coloured like a level drill (ceDrill). The other buttons use
        // the colour of the entry type that is their group id.
        const int type = b == entryTypeDrillLibrary ? ceDrill : entryTypeGroup->id(b);
        p.setColor(QPalette::ButtonText, courseEntryTypeColour(type));
        p.setColor(QPalette::WindowText, courseEntryTypeColour(type));
        b->setPalette(p);
    }
    QPalette lp = levelDescription->palette();
    // Gives the read-only level description the window background so it does not look editable.
    lp.setColor(QPalette::Base, lp.color(QPalette::Window));
    levelDescription->setPalette(lp);
    if (allTopicsEdition) {
        cbShowAllSyllabi->setChecked(true);
        cbShowAllSyllabi->setEnabled(false);
    }
    connect(entryTypeGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TCourseEntriesPage::entryTypeClicked);
    connect(assessmentGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TCourseEntriesPage::useAssessmentPercentagesClicked);
    // Must follow buildWidgets so that the named children exist.
    QMetaObject::connectSlotsByName(this);
    // Texts are set before any course is loaded; retranslate rebuilds columns and rows only once a
    // course is present.
    retranslate();
    refreshSyllabusList();
    TAppSession *s = session();
    lessonLookup->setValueItems(TLessonList::instance().displayNames(TProgramSettings::instance()->langRhythm,
                                                                     pageId == ADMIN_COURSE_FULL),
                                0, 0);
    if (lessonLookup->count() > 0)
        lessonLookup->setCurrentIndex(0);
    if (s) {
        connect(s, &TAppSession::syllabiReloaded, this, &TCourseEntriesPage::refreshSyllabusList);
        // A positive length reported by the database limits typed titles; zero or less leaves the
        // field's default limit.
        const int titleLength = TCourseEntry::titleLength(s->mainDatabase());
        if (titleLength > 0)
            entryTitle->setMaxLength(titleLength);
        connect(s, &TAppSession::someResultsCleared, this, &TCourseEntriesPage::someResultsCleared);
        connect(s, &TAppSession::questionRenamed, this, &TCourseEntriesPage::contentQuestionRenamed);
        connect(s, &TAppSession::questionsChanged, this, &TCourseEntriesPage::contentQuestionsChanged);
    }
    applyButtonImages(this);
    // Control handlers ignore changes while updating is true; loadCourse manages the flag itself
    // from here on.
    updating = false;
    loadCourse(courseNum);
}

TCourseEntriesPage::~TCourseEntriesPage()
{
    // Only a viewer still open from Run Entry remains, and it is released through the event loop.
    if (lessonViewer)
        lessonViewer->deleteLater();
}

// Builds the page from top to bottom: the entry details box (type buttons, title, results warning
// and a stack with one parameter page per entry type), then the entry tree, the totals summary and
// the tool button bar. The stack pages are added in the order test, text, lesson, drill, but code
// always selects them by widget, never by index.
void TCourseEntriesPage::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    entryDetailsOuterBox = entryWidget<QGroupBox>(this, "entryDetailsOuterBox");
    auto *outer = new QVBoxLayout(entryDetailsOuterBox);
    auto *top = entryWidget<QWidget>(entryDetailsOuterBox, "entryParamTopGroup");
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    entryTypeTitleGroup = entryWidget<QWidget>(top, "entryTypeTitleGroup");
    auto *types = new QHBoxLayout(entryTypeTitleGroup);
    types->setContentsMargins(0, 0, 0, 0);
    entryTypeDisplay = entryWidget<QRadioButton>(entryTypeTitleGroup, "entryTypeDisplay");
    entryTypeDrillLevel = entryWidget<QRadioButton>(entryTypeTitleGroup, "entryTypeDrillLevel");
    entryTypeDrillLibrary = entryWidget<QRadioButton>(entryTypeTitleGroup, "entryTypeDrillLibrary");
    entryTypeLesson = entryWidget<QRadioButton>(entryTypeTitleGroup, "entryTypeLesson");
    entryTypeTest = entryWidget<QRadioButton>(entryTypeTitleGroup, "entryTypeTest");
    for (QRadioButton *b : {entryTypeDisplay, entryTypeDrillLevel, entryTypeDrillLibrary, entryTypeLesson, entryTypeTest})
        types->addWidget(b);
    auto *vline = new QFrame(entryTypeTitleGroup);
    vline->setFrameShape(QFrame::VLine);
    types->addWidget(vline);
    topRow->addWidget(entryTypeTitleGroup);
    entryTitleLabel = entryWidget<QLabel>(top, "entryTitleLabel");
    entryTitle = entryWidget<QLineEdit>(top, "entryTitle");
    entryTitle->setMinimumWidth(200);
    topRow->addWidget(entryTitleLabel);
    topRow->addWidget(entryTitle, 1);
    outer->addWidget(top);
    entryHasResults = entryWidget<QLabel>(entryDetailsOuterBox, "entryHasResults");
    entryHasResults->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; } QLabel:disabled { color: grey; }"));
    outer->addWidget(entryHasResults);
    auto *hline = new QFrame(entryDetailsOuterBox);
    hline->setFrameShape(QFrame::HLine);
    outer->addWidget(hline);
    entryParamsStack = entryWidget<QStackedWidget>(entryDetailsOuterBox, "entryParamsStack");
    outer->addWidget(entryParamsStack);

    // test
    entryParamTest = entryWidget<QWidget>(entryParamsStack, "entryParamTest");
    auto *tg = new QGridLayout(entryParamTest);
    entryTestLabel = entryWidget<QLabel>(entryParamTest, "entryTestLabel");
    entryTestLookup = entryWidget<TComboBox>(entryParamTest, "entryTestLookup");
    entryTestLookup->setMinimumWidth(150);
    entryTestLookup->setMaxVisibleItems(8);
    labelTestTimeLimit = entryWidget<QLabel>(entryParamTest, "labelTestTimeLimit");
    entryTestPassRequired = entryWidget<QCheckBox>(entryParamTest, "entryTestPassRequired");
    entryTestPassPercentageLabel = entryWidget<QLabel>(entryParamTest, "entryTestPassPercentageLabel");
    entryTestPassPercentage = entrySpin(entryParamTest, "entryTestPassPercentage", 0, 100, 50);
    entryTestUseMaxAttempts = entryWidget<QCheckBox>(entryParamTest, "entryTestUseMaxAttempts");
    entryTestMaxAttemptsLabel = entryWidget<QLabel>(entryParamTest, "entryTestMaxAttemptsLabel");
    entryTestMaxAttempts = entrySpin(entryParamTest, "entryTestMaxAttempts", 1, 100, 2);
    tg->addWidget(entryTestLabel, 0, 0);
    tg->addWidget(entryTestLookup, 0, 1);
    tg->addWidget(labelTestTimeLimit, 0, 2);
    tg->addWidget(entryTestPassRequired, 1, 0, 1, 3);
    tg->addWidget(entryTestPassPercentageLabel, 2, 0);
    tg->addWidget(entryTestPassPercentage, 2, 1);
    tg->addWidget(entryTestUseMaxAttempts, 3, 0, 1, 3);
    tg->addWidget(entryTestMaxAttemptsLabel, 4, 0);
    tg->addWidget(entryTestMaxAttempts, 4, 1);
    tg->setRowStretch(5, 1);
    entryParamsStack->addWidget(entryParamTest);

    // display text
    entryParamText = entryWidget<QWidget>(entryParamsStack, "entryParamText");
    auto *xg = new QVBoxLayout(entryParamText);
    labelDisplayText = entryWidget<QLabel>(entryParamText, "labelDisplayText");
    entryDisplayText = entryWidget<TTextEdit>(entryParamText, "entryDisplayText");
    entryDisplayText->setMaximumHeight(120);
    entryDisplayText->setTabChangesFocus(true);
    xg->addWidget(labelDisplayText);
    xg->addWidget(entryDisplayText);
    xg->addStretch();
    entryParamsStack->addWidget(entryParamText);

    // lesson
    entryParamLesson = entryWidget<QWidget>(entryParamsStack, "entryParamLesson");
    auto *lg = new QGridLayout(entryParamLesson);
    lessonLabel = entryWidget<QLabel>(entryParamLesson, "lessonLabel");
    lessonLookup = entryWidget<TComboBox>(entryParamLesson, "lessonLookup");
    lessonDescriptionLabel = entryWidget<QLabel>(entryParamLesson, "lessonDescriptionLabel");
    lessonDescription = entryWidget<QTextBrowser>(entryParamLesson, "lessonDescription");
    lessonDescription->setMaximumHeight(100);
    lg->addWidget(lessonLabel, 0, 0);
    lg->addWidget(lessonLookup, 0, 1);
    lg->addWidget(lessonDescriptionLabel, 1, 0, Qt::AlignTop);
    lg->addWidget(lessonDescription, 1, 1);
    lg->setColumnStretch(1, 1);
    entryParamsStack->addWidget(entryParamLesson);

    // drills
    entryParamDrill = entryWidget<QWidget>(entryParamsStack, "entryParamDrill");
    auto *dg = new QGridLayout(entryParamDrill);
    // Drill entries share one page. drillParamStack switches between the syllabus, topic and level
    // selectors of a level drill and the question list of a library drill, while the plays,
    // questions, time limit and threshold controls below serve both kinds.
    drillParamStack = entryWidget<QStackedWidget>(entryParamDrill, "drillParamStack");
    drillParamLevel = entryWidget<QWidget>(drillParamStack, "drillParamLevel");
    auto *lvg = new QGridLayout(drillParamLevel);
    syllabusLabel = entryWidget<QLabel>(drillParamLevel, "syllabusLabel");
    syllabusLookup = entryWidget<TComboBox>(drillParamLevel, "syllabusLookup");
    syllabusLookup->setMinimumWidth(150);
    syllabusLookup->setMaxVisibleItems(8);
    cbShowAllSyllabi = entryWidget<QCheckBox>(drillParamLevel, "cbShowAllSyllabi");
    platformTopicMissing = entryWidget<QLabel>(drillParamLevel, "platformTopicMissing");
    platformTopicMissing->setStyleSheet(
        QStringLiteral("QLabel { color: red; font-weight: bold; } QLabel:disabled { color: #ff9999; }"));
    topicLabel = entryWidget<QLabel>(drillParamLevel, "topicLabel");
    topicLookup = entryWidget<TComboBox>(drillParamLevel, "topicLookup");
    levelLabel = entryWidget<QLabel>(drillParamLevel, "levelLabel");
    levelLookup = entryWidget<TComboBox>(drillParamLevel, "levelLookup");
    levelLookup->setMinimumWidth(150);
    labelLevelDescription = entryWidget<QLabel>(drillParamLevel, "labelLevelDescription");
    levelDescription = entryWidget<QPlainTextEdit>(drillParamLevel, "levelDescription");
    levelDescription->setReadOnly(true);
    // Leaves room for three lines of text plus a small margin.
    levelDescription->setMaximumHeight(levelDescription->fontMetrics().lineSpacing() * 3 + 12);
    lvg->addWidget(syllabusLabel, 0, 0);
    lvg->addWidget(syllabusLookup, 0, 1);
    lvg->addWidget(cbShowAllSyllabi, 1, 1);
    lvg->addWidget(platformTopicMissing, 1, 2);
    lvg->addWidget(topicLabel, 2, 0);
    lvg->addWidget(topicLookup, 2, 1);
    lvg->addWidget(levelLabel, 3, 0);
    lvg->addWidget(levelLookup, 3, 1);
    lvg->addWidget(labelLevelDescription, 0, 3);
    lvg->addWidget(levelDescription, 1, 3, 3, 1);
    lvg->setColumnStretch(3, 1);
    drillParamStack->addWidget(drillParamLevel);
    drillParamLibrary = entryWidget<QWidget>(drillParamStack, "drillParamLibrary");
    auto *lbg = new QGridLayout(drillParamLibrary);
    libraryQuestions = entryWidget<TContentQuestionsWidget>(drillParamLibrary, "libraryQuestions");
    btnSelectQuestions = entryWidget<QPushButton>(drillParamLibrary, "btnSelectQuestions");
    btnSelectQuestions->setProperty("style", QStringLiteral("btnBlank"));
    btnSelectQuestions->setMinimumWidth(120);
    btnSelectQuestions->setAutoDefault(false);
    contentQuestionsRandom = entryWidget<QCheckBox>(drillParamLibrary, "contentQuestionsRandom");
    labelRandomQuestions = entryWidget<QLabel>(drillParamLibrary, "labelRandomQuestions");
    lbg->addWidget(libraryQuestions, 0, 0, 1, 4);
    lbg->addWidget(btnSelectQuestions, 1, 0);
    lbg->addWidget(contentQuestionsRandom, 1, 1);
    lbg->addWidget(labelRandomQuestions, 1, 2);
    lbg->setColumnStretch(3, 1);
    drillParamStack->addWidget(drillParamLibrary);
    dg->addWidget(drillParamStack, 0, 0, 1, 4);

    playBox = entryWidget<QGroupBox>(entryParamDrill, "playBox");
    auto *pg = new QGridLayout(playBox);
    playsLabel = entryWidget<QLabel>(playBox, "playsLabel");
    plays = entrySpin(playBox, "plays", 1, 100, 1);
    plays2Label = entryWidget<QLabel>(playBox, "plays2Label");
    plays2 = entrySpin(playBox, "plays2", 1, 100, 1);
    pg->addWidget(playsLabel, 0, 0);
    pg->addWidget(plays, 0, 1);
    pg->addWidget(plays2Label, 1, 0);
    pg->addWidget(plays2, 1, 1);
    dg->addWidget(playBox, 1, 0);
    drillQuestionsGroup = entryWidget<QWidget>(entryParamDrill, "drillQuestionsGroup");
    auto *qg = new QGridLayout(drillQuestionsGroup);
    questionsLabel = entryWidget<QLabel>(drillQuestionsGroup, "questionsLabel");
    questions = entrySpin(drillQuestionsGroup, "questions", 1, 50, 1);
    marksLabel = entryWidget<QLabel>(drillQuestionsGroup, "marksLabel");
    marksPerQuestion = entrySpin(drillQuestionsGroup, "marksPerQuestion", 1, 100, 1);
    qg->addWidget(questionsLabel, 0, 0);
    qg->addWidget(questions, 0, 1);
    qg->addWidget(marksLabel, 1, 0);
    qg->addWidget(marksPerQuestion, 1, 1);
    dg->addWidget(drillQuestionsGroup, 1, 1);
    drillTimeLimitGroup = entryWidget<QWidget>(entryParamDrill, "drillTimeLimitGroup");
    auto *tlg = new QGridLayout(drillTimeLimitGroup);
    labelTimeLimitEntry = entryWidget<QLabel>(drillTimeLimitGroup, "labelTimeLimitEntry");
    timeLimitEntry = entryWidget<TComboBox>(drillTimeLimitGroup, "timeLimitEntry");
    labelAlertTypeEntry = entryWidget<QLabel>(drillTimeLimitGroup, "labelAlertTypeEntry");
    alertTypeEntry = entryWidget<TComboBox>(drillTimeLimitGroup, "alertTypeEntry");
    labelWarningTimeEntry = entryWidget<QLabel>(drillTimeLimitGroup, "labelWarningTimeEntry");
    warningTimeEntry = entryWidget<TComboBox>(drillTimeLimitGroup, "warningTimeEntry");
    warningTimeEntry->setMinimumWidth(60);
    for (TComboBox *c : {timeLimitEntry, alertTypeEntry, warningTimeEntry})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tlg->addWidget(labelTimeLimitEntry, 0, 0);
    tlg->addWidget(timeLimitEntry, 0, 1);
    tlg->addWidget(labelAlertTypeEntry, 1, 0);
    tlg->addWidget(alertTypeEntry, 1, 1);
    tlg->addWidget(labelWarningTimeEntry, 2, 0);
    tlg->addWidget(warningTimeEntry, 2, 1);
    dg->addWidget(drillTimeLimitGroup, 1, 2);
    drillStackThresholdGroup = entryWidget<QWidget>(entryParamDrill, "drillStackThresholdGroup");
    auto *thg = new QVBoxLayout(drillStackThresholdGroup);
    thg->setContentsMargins(0, 0, 0, 0);
    thresholdBox = entryWidget<QGroupBox>(drillStackThresholdGroup, "thresholdBox");
    auto *tb = new QVBoxLayout(thresholdBox);
    useAssessmentPercentagesFalse = entryWidget<QRadioButton>(thresholdBox, "useAssessmentPercentagesFalse");
    useAssessmentPercentagesTrue = entryWidget<QRadioButton>(thresholdBox, "useAssessmentPercentagesTrue");
    setEntryDrillPercentageParams = entryWidget<QPushButton>(thresholdBox, "setEntryDrillPercentageParams");
    setEntryDrillPercentageParams->setProperty("style", QStringLiteral("btnBlank"));
    setEntryDrillPercentageParams->setAutoDefault(false);
    tb->addWidget(useAssessmentPercentagesFalse);
    tb->addWidget(useAssessmentPercentagesTrue);
    tb->addWidget(setEntryDrillPercentageParams);
    thg->addWidget(thresholdBox);
    dg->addWidget(drillStackThresholdGroup, 1, 3);
    entryParamsStack->addWidget(entryParamDrill);
    layout->addWidget(entryDetailsOuterBox);

    // TTreeCourseEntries needs the page so it can look up entries while painting rows.
    entryTree = new TTreeCourseEntries(this, this);
    entryTree->setObjectName(QStringLiteral("entryTree"));
    entryTree->setIndentation(0);
    entryTree->setRootIsDecorated(false);
    entryTree->setItemsExpandable(false);
    entryTree->setUniformRowHeights(true);
    entryTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entryTree->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(entryTree, 1);
    entrySummary = entryWidget<QTreeWidget>(this, "entrySummary");
    entrySummary->setRootIsDecorated(false);
    entrySummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entrySummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entrySummary->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(entrySummary);
    auto *bar = new QHBoxLayout;
    // Tool buttons start as page children in this bar; createHostForm hands each one to the host
    // form's top bar.
    auto tool = [this, bar](const char *name) {
        auto *b = entryWidget<QToolButton>(this, name);
        b->setProperty("style", QStringLiteral("btnTool"));
        bar->addWidget(b);
        return b;
    };
    btnInsertEntry = tool("btnInsertEntry");
    btnDeleteEntry = tool("btnDeleteEntry");
    btnUpEntry = tool("btnUpEntry");
    btnDownEntry = tool("btnDownEntry");
    btnCopyEntry = tool("btnCopyEntry");
    btnRunEntry = tool("btnRunEntry");
    bar->addStretch();
    // The host form has no Save or Cancel button: the page says when entries are written.
    labelSavesOnClose = entryWidget<QLabel>(this, "labelSavesOnClose");
    labelSavesOnClose->setWordWrap(true);
    bar->addWidget(labelSavesOnClose, 1);
    layout->addLayout(bar);

    // The button ids are the entry type constants, so checkedId() gives the type that
    // applyCurrentEntry and entryTypeClicked store. The assessment ids 0 and 1 mean None and
    // Percentage.
    entryTypeGroup = new TButtonGroup(this);
    entryTypeGroup->addButton(entryTypeDisplay, ceDisplay);
    entryTypeGroup->addButton(entryTypeDrillLevel, ceDrill);
    entryTypeGroup->addButton(entryTypeDrillLibrary, ceLibraryDrill);
    entryTypeGroup->addButton(entryTypeLesson, ceLesson);
    entryTypeGroup->addButton(entryTypeTest, ceTest);
    assessmentGroup = new TButtonGroup(this);
    assessmentGroup->addButton(useAssessmentPercentagesFalse, 0);
    assessmentGroup->addButton(useAssessmentPercentagesTrue, 1);
    // Starts on the level drill page; showCurrentEntry switches pages once an entry, or the blank
    // entry, is shown.
    entryParamsStack->setCurrentWidget(entryParamDrill);
    drillParamStack->setCurrentWidget(drillParamLevel);
}

TAdminFormGeneric *TCourseEntriesPage::createHostForm(int pageId, QObject *owner, QWidget *parent, int courseNum)
{
    // The page gets no parent here; TAdminFormGeneric receives it as its content.
    auto *page = new TCourseEntriesPage(pageId, owner, nullptr, courseNum);
    auto *form = new TAdminFormGeneric(page, parent, adminResizableFlags());
    page->m_hostForm = form;
    if (page->course) {
        form->setWindowCaption(tr("Entries - %1").arg(page->course->COURSE_NAME));
        form->setWindowTitle(QStringLiteral(" "));
    }
    for (QToolButton *b : {page->btnInsertEntry, page->btnDeleteEntry, page->btnUpEntry, page->btnDownEntry,
                           page->btnCopyEntry, page->btnRunEntry})
        form->insertTopBarWidget(b);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Width is a third of the primary screen's available width, but at least 1000. A 3840 pixel
    // screen gives 1280; a 1920 pixel screen gives 640, so 1000 is used. Without a screen the
    // third is 0.
    const int third = screen ? screen->availableGeometry().width() / 3 : 0;
    form->setPreferredSize(qMax(1000, third), 10000);
    return form;
}

QString TCourseEntriesPage::helpPage() const
{
    // Only the course and test page ids have help; ADMIN_COURSE_FULL gets an empty path.
    if (pageId == ADMIN_COURSE_COURSE)
        return QStringLiteral("/admin/course_entries.html");
    if (pageId == ADMIN_COURSE_TEST)
        return QStringLiteral("/admin/test_entries.html");
    return QString();
}

void TCourseEntriesPage::retranslate()
{
    setWindowTitle(tr("Entries"));
    entryDetailsOuterBox->setTitle(tr("Entry Details"));
    labelSavesOnClose->setText(tr("An entry is saved when you move to another entry, and all entries when you close "
                                  "this window."));
    entryTypeDrillLevel->setText(tr("Level Drill"));
    entryTypeLesson->setText(tr("Lesson"));
    entryTypeTest->setText(tr("Test"));
    entryTypeDisplay->setText(tr("Display Text"));
    entryTypeDrillLibrary->setText(tr("Library Drill"));
    entryTitleLabel->setText(tr("Title: "));
    entryHasResults->setText(tr("This entry has results recorded against it."));
    entryTestLabel->setText(tr("Test:"));
    entryTestPassRequired->setText(tr("Students must achieve pass score to continue course"));
    entryTestPassPercentageLabel->setText(tr("Pass Score Percentage"));
    entryTestUseMaxAttempts->setText(tr("Allow students to continue regardless of scores(s) after maximum attempts"));
    entryTestMaxAttemptsLabel->setText(tr("Maximum attempts"));
    labelDisplayText->setText(tr("Display Text"));
    lessonLabel->setText(tr("Lesson"));
    lessonDescriptionLabel->setText(tr("Description"));
    playBox->setTitle(tr("Number of Plays"));
    playsLabel->setText(tr("Plays:"));
    plays2Label->setText(tr("Secondary:"));
    questionsLabel->setText(tr("Questions:"));
    marksLabel->setText(tr("Marks per question:"));
    labelTimeLimitEntry->setText(tr("Time Limit (min):"));
    labelAlertTypeEntry->setText(tr("Alert Type:"));
    labelWarningTimeEntry->setText(tr("Warning Time:"));
    thresholdBox->setTitle(tr("Threshold"));
    useAssessmentPercentagesFalse->setText(tr("None"));
    useAssessmentPercentagesTrue->setText(tr("Percentage"));
    setEntryDrillPercentageParams->setText(tr("Set"));
    syllabusLabel->setText(tr("Syllabus:"));
    cbShowAllSyllabi->setText(tr("Show syllabi from all countries"));
    platformTopicMissing->setText(tr("This topic is not available on all platforms"));
    topicLabel->setText(tr("Topic:"));
    levelLabel->setText(tr("Level:"));
    labelLevelDescription->setText(tr("  Level Description:"));
    btnSelectQuestions->setText(tr("Select Questions"));
    contentQuestionsRandom->setText(tr("Random question order"));
    btnInsertEntry->setToolTip(tr("New Entry"));
    btnDeleteEntry->setToolTip(tr("Delete Entry"));
    btnUpEntry->setToolTip(tr("Move Entry Up"));
    btnDownEntry->setToolTip(tr("Move Entry Down"));
    btnCopyEntry->setToolTip(tr("Copy Entry"));
    btnRunEntry->setToolTip(tr("Run Entry"));
    // Header labels and row texts are translated too, so when a course is loaded the columns are
    // rebuilt and every row and the totals are refilled.
    if (course) {
        setupTreeColumns();
        for (int i = 0; i < entryTree->topLevelItemCount(); ++i)
            fillRow(i);
        updateTotals();
    }
}

bool TCourseEntriesPage::isTestCourse() const
{
    return course && course->COURSE_TYPE == ctTest;
}

void TCourseEntriesPage::setupTreeColumns()
{
    QHeaderView *header = entryTree->header();
    // Test course columns: syllabus, topic and level stretch, while questions, marks, percentage,
    // plays and time limit are fixed and centred. Both trees get the same layout so the summary
    // header lines up with the entry columns.
    if (isTestCourse()) {
        const QStringList labels = {tr("Syllabus"), tr("Topic"), tr("Level"), tr("Questions"), tr("Marks"),
                                    tr("%"), tr("Plays"), tr("Time Limit")};
        for (QTreeWidget *tree : {static_cast<QTreeWidget *>(entryTree), entrySummary}) {
            tree->setColumnCount(8);
            tree->setHeaderLabels(labels);
            tree->header()->setStretchLastSection(false);
            tree->header()->setHighlightSections(false);
            for (int c = 0; c < 3; ++c)
                tree->header()->setSectionResizeMode(c, QHeaderView::Stretch);
            for (int c = 3; c < 8; ++c) {
                tree->header()->setSectionResizeMode(c, QHeaderView::Fixed);
                headerOf(tree)->setTextAlignment(c, Qt::AlignCenter);
            }
        }
        headerOf(entryTree)->setToolTip(4, tr("Marks for test entry"));
        headerOf(entryTree)->setToolTip(5, tr("% of whole test score"));
        // The percentage column must fit a value as wide as 999.99 plus padding, and is never
        // narrower than 80 pixels.
        const int percentWidth = qMax(80, header->fontMetrics().horizontalAdvance(QStringLiteral("999.99")) + 12);
        const QList<int> widths = {80, 80, percentWidth, 55, 80};
        // widths is indexed from column 3, so widths.at(0) is the questions column.
        // fitColumnToHeader runs after each width is set, and the summary copies the resulting
        // width.
        for (int c = 3; c < 8; ++c) {
            entryTree->setColumnWidth(c, widths.at(c - 3));
            entryTree->fitColumnToHeader(c);
            entrySummary->setColumnWidth(c, entryTree->columnWidth(c));
        }
        // The summary header shows Totals in column 0 and numbers only in the questions, marks and
        // time limit columns (3, 4 and 7), which updateTotals fills; the other columns are
        // blanked.
        headerOf(entrySummary)->setText(0, tr("Totals"));
        for (int c = 1; c < 8; ++c)
            if (c != 3 && c != 4 && c != 7)
                headerOf(entrySummary)->setText(c, QString());
    } else {
        // Other course types list only the entry number and its description.
        entryTree->setColumnCount(2);
        entryTree->setHeaderLabels({tr("Entry #"), tr("Description")});
        header->setStretchLastSection(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        entryTree->setColumnWidth(0, 60);
        headerOf(entryTree)->setTextAlignment(0, Qt::AlignCenter);
        entryTree->fitColumnToHeader(0);
        headerOf(entryTree)->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void TCourseEntriesPage::loadCourse(int courseNum)
{
    // The selection and platform limits are cleared before the lookup, because a course that is
    // not found returns early.
    currentEntryNum = 0;
    updating = true;
    libraryAllowedOnPlatform = true;
    platformTopics.clear();
    TAppSession *s = session();
    course = s && s->courseList() ? s->courseList()->find(courseNum) : nullptr;
    // Locked courses (supplied, or imported read-only) are never edited here.
    readOnly = !course || course->COURSE_NUM < 1
               || (!allTopicsEdition && (!course->CAN_DELETE || course->isImportLocked()));
    // readOnly also holds for a missing course or a course number below 1; with allTopicsEdition
    // set, CAN_DELETE and the import lock are ignored. The save note is hidden whenever nothing
    // can be edited.
    labelSavesOnClose->setVisible(!readOnly);
    // With no course the page stays empty: updateEnables sees no entries and disables the details
    // box and the editing buttons.
    if (!course) {
        entryTree->setColumnCount(2);
        entrySummary->hide();
        updating = false;
        updateEnables();
        return;
    }
    const TProgramSettings *settings = TProgramSettings::instance();
    if (course->COURSE_TYPE == ctTest) {
        // A test aimed at a platform other than 0 limits topics to the platform's set and may bar
        // library content, when browser content settings exist. An empty platformTopics means no
        // topic filter.
        if (course->TARGET_PLATFORM != 0 && settings->hasBrowserContent()) {
            libraryAllowedOnPlatform = settings->browserLibraryAvailable();
            platformTopics = settings->browserTopicSet();
        }
        // Test entries are drills only: the blank entry shown for an empty list is a level drill,
        // and only the two drill type buttons stay visible.
        blankEntry.setEntryType(ceDrill);
        setupTreeColumns();
        entrySummary->show();
        thresholdBox->hide();
        entryTypeDisplay->hide();
        entryTypeLesson->hide();
        entryTypeTest->hide();
        entryTypeTitleGroup->show();
    } else {
        setupTreeColumns();
        entrySummary->hide();
        marksLabel->hide();
        marksPerQuestion->hide();
        // A plain course offers all five entry types and the threshold settings; any other type
        // gets lesson entries and no type buttons.
        if (course->COURSE_TYPE == ctCourse) {
            blankEntry.setEntryType(ceDisplay);
            thresholdBox->show();
            entryTypeTitleGroup->show();
            for (QRadioButton *b : {entryTypeDisplay, entryTypeDrillLevel, entryTypeDrillLibrary, entryTypeLesson, entryTypeTest})
                b->show();
        } else {
            blankEntry.setEntryType(ceLesson);
            entryTypeTitleGroup->hide();
        }
    }
    // updating is off while the test list is filled, so if its index changes the handler records
    // testCopyright for the selected test. currentEntryNum is still 0 at this point, so the
    // auto-title step inside that handler changes no entry.
    updating = false;
    if (course->COURSE_TYPE == ctCourse && s) {
        TIntTextList tests = s->courseNames(false, true, false, 0, true, true);
        entryTestLookup->setValueItems(tests, 0, 0);
    }
    // Reading under updating makes on_entryTree_currentItemChanged ignore the row selection inside
    // readEntries, which would otherwise try to save; showCurrentEntry then displays the chosen
    // row once.
    updating = true;
    readEntries(0);
    updating = false;
    showCurrentEntry();
}

void TCourseEntriesPage::readEntries(int selectNum)
{
    TUpdatesDisabler hold(entryTree);
    entries.clear();
    entryTree->clear();
    // The previous entry objects, and any unsaved changes in them, are discarded here.
    currentEntryNum = 0;
    TAppSession *s = session();
    if (!course || !s)
        return;
    TTaskResult result;
    TSqlQuery query(s->mainDatabase());
    if (!entries.read(result, query, course->COURSE_NUM, course->isTranslated())) {
        showTaskError(tr("We couldn't read entry details."), result);
        return;
    }
    // Records how many entries were read; insert and copy update the count as the list grows.
    course->INITIAL_ENTRY_COUNT = entries.count();
    // The result flags read here are what updateEnables, resultsGuard and the delete and insert
    // guards test.
    if (!entries.markEntriesWithResults(result, query, course->COURSE_NUM, course->COURSE_TYPE)) {
        showTaskError(tr("We couldn't read entry result details."), result);
        return;
    }
    checkLibraryQuestions();
    for (int i = 0; i < entries.count(); ++i) {
        new QTreeWidgetItem(entryTree);
        fillRow(i);
    }
    updateTotals();
    // Selects the entry numbered selectNum, falling back to the first row. With no entries the row
    // stays -1, and selectRow still shows the blank entry.
    int row = selectNum > 0 ? entries.indexOfEntry(selectNum) : -1;
    if (row < 0 && entries.count() > 0)
        row = 0;
    selectRow(row);
}

void TCourseEntriesPage::selectRow(int row)
{
    // setCurrentItem emits currentItemChanged only when the item actually changes, so a missing
    // row, or the row that is already current, is shown directly instead.
    QTreeWidgetItem *item = row >= 0 ? entryTree->topLevelItem(row) : nullptr;
    if (!item || item == entryTree->currentItem()) {
        showCurrentEntry();
        return;
    }
    entryTree->setCurrentItem(item);
}

int TCourseEntriesPage::entryRowNumber(QTreeWidgetItem *item) const
{
    // Returns the entry number that fillRow stored in column 1, not the row index; 0 means no
    // item.
    return item ? item->data(1, TItemValueRole).toInt() : 0;
}

TCourseEntry *TCourseEntriesPage::currentEntry() const
{
    const int i = entries.indexOfEntry(currentEntryNum);
    // currentEntryNum 0 is the no-entry value, as is a number no longer in the list.
    return currentEntryNum > 0 && i >= 0 ? entries.at(i) : nullptr;
}

void TCourseEntriesPage::fillRow(int row)
{
    QTreeWidgetItem *item = entryTree->topLevelItem(row);
    if (!item || row < 0 || row >= entries.count())
        return;
    const TCourseEntry *e = entries.at(row);
    // Every row keeps its entry number in column 1 under TItemValueRole; drawRow and
    // entryRowNumber depend on it.
    item->setData(1, TItemValueRole, e->ENTRY_NUM);
    const TAppSession *s = session();
    const TCourseEntryDrill *d = e->drill();
    bool topicMissing = false;
    if (isTestCourse()) {
        for (int c = 0; c < 8; ++c)
            item->setText(c, QString());
        if (d && e->ENTRY_TYPE == ceDrill) {
            const TSyllabus *syllabus = s && s->syllabusList() ? s->syllabusList()->find(d->SYLLABUS_NUM) : nullptr;
            QString topicName;
            if (s)
                if (const QSharedPointer<TTopicManager> topics = TTopicManager::of(*s))
                    if (const TTopicRef topic = findTopicInList(topics->topics, d->TOPIC_NUM))
                        topicName = topic->TOPIC_NAME;
            // A topic is flagged with a leading asterisk when the course has a platform topic set
            // and the topic is outside it, for example topic 12 with platformTopics {3, 7}.
            topicMissing = !platformTopics.isEmpty() && d->TOPIC_NUM > 0 && !platformTopics.contains(d->TOPIC_NUM);
            const TLevelList *levelList = syllabus ? syllabus->topicLevels(d->TOPIC_NUM) : nullptr;
            const TLevel *level = levelList ? levelList->find(d->LEVEL_DEF_NUM) : nullptr;
            item->setText(0, syllabus ? syllabus->SYLLABUS_NAME : newEntryText());
            item->setText(1, topicName.isEmpty() ? newEntryText()
                                                 : (topicMissing ? QStringLiteral("* ") : QString()) + topicName);
            item->setText(2, level ? level->LEVEL_NAME : newEntryText());
        } else if (d && e->ENTRY_TYPE == ceLibraryDrill) {
            item->setText(0, tr("Library - ") + e->ENTRY_TITLE);
            item->setText(1, libraryAllowedOnPlatform ? QString() : tr("* Not allowed on platform"));
        }
        if (d) {
            // Percentage of the whole test is this entry's marks over the marks of all entries: 10
            // questions at 2 marks against a total of 80 gives 25.00.
            const int marks = entries.totalMarks();
            item->setText(3, QString::number(d->QUESTIONS));
            item->setText(4, QString::number(d->QUESTIONS * d->MARKS_PER_QUESTION));
            // Imported entries may have no questions, so the total can be 0.
            item->setText(5, marks > 0 ? QString::number(float(d->QUESTIONS * d->MARKS_PER_QUESTION) * 100.0f / float(marks), 'f', 2)
                                       : QString());
            // Plays below 1 mean the topic allows no replays, shown as NA. The time limit is shown
            // in whole minutes and left blank under one minute, so 150 seconds shows 2.
            item->setText(6, d->PLAYS < 1 ? tr("NA") : QString::number(d->PLAYS));
            item->setText(7, e->TIME_LIMIT_SECS >= 60 ? QString::number(e->TIME_LIMIT_SECS / 60) : QString());
        }
        for (int c = 3; c < 7; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        item->setText(0, QString::number(e->ENTRY_NUM));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setText(1, TDuration::expandMarkup(shownTitle(e), TProgramSettings::instance()->langRhythm));
        item->setForeground(0, e->colour());
        item->setForeground(1, e->colour());
    }
    // Each call sets the label from the row just filled. showCurrentEntry refills the current
    // entry's row last, so after it the label reflects the shown entry.
    platformTopicMissing->setVisible(topicMissing);
}

QString TCourseEntriesPage::shownTitle(const TCourseEntry *e) const
{
    // A test entry is named after its test as it is now; the stored title may be older, or empty.
    if (e->ENTRY_TYPE == ceTest) {
        const TAppSession *s = session();
        const TCourse *test = s && s->courseList() ? s->courseList()->find(e->TEST_NUM) : nullptr;
        if (test && !test->COURSE_NAME.trimmed().isEmpty())
            return test->COURSE_NAME;
    }
    return e->ENTRY_TITLE;
}

void TCourseEntriesPage::updateTotals()
{
    if (!course)
        return;
    // Only entries with a drill part are summed, and the summed time limit goes to the course as
    // its total entry time.
    if (isTestCourse()) {
        int questionsTotal = 0;
        int marks = 0;
        int seconds = 0;
        for (const TCourseEntry *e : entries) {
            const TCourseEntryDrill *d = e->drill();
            if (!d)
                continue;
            questionsTotal += d->QUESTIONS;
            marks += d->QUESTIONS * d->MARKS_PER_QUESTION;
            seconds += e->TIME_LIMIT_SECS;
        }
        headerOf(entrySummary)->setText(3, QString::number(questionsTotal));
        headerOf(entrySummary)->setText(4, QString::number(marks));
        headerOf(entrySummary)->setText(7, QString::number(seconds / 60));
        course->setTotalEntryTime(seconds);
        // Every row's percentage depends on the total marks, so a change in one entry rewrites
        // column 5 of all rows; when total marks are 0 the column is blank.
        for (int i = 0; i < entries.count(); ++i) {
            const TCourseEntryDrill *d = entries.at(i)->drill();
            if (QTreeWidgetItem *item = entryTree->topLevelItem(i))
                item->setText(5, d && marks > 0 ? QString::number(float(d->QUESTIONS * d->MARKS_PER_QUESTION) * 100.0f / float(marks), 'f', 2)
                                                : QString());
        }
    } else {
        // Other course types add up their times through the entry list's own totalEntrySeconds.
        course->setTotalEntryTime(entries.totalEntrySeconds());
    }
}

void TCourseEntriesPage::showCurrentEntry()
{
    // The entry number comes from the tree's current item, so the tree selection decides which
    // entry is shown.
    currentEntryNum = entryRowNumber(entryTree->currentItem());
    const bool wasUpdating = updating;
    // Holding updating keeps the control handlers triggered below from writing into the entry or
    // cascading into further refills.
    updating = true;
    TCourseEntry *found = currentEntry();
    // Without an entry, the blank entry and blank drill supply the control values; the blank
    // entry's type follows the course type set in loadCourse.
    TCourseEntry *e = found ? found : &blankEntry;
    TCourseEntryDrill *d = e->drill() ? e->drill() : &blankDrill;
    entryTypeGroup->setCheckedId(e->ENTRY_TYPE);
    entryTitle->setText(shownTitle(e));
    // Only library drill titles can be typed; other types show their stored title with the field
    // disabled.
    entryTitle->setEnabled(e->ENTRY_TYPE == ceLibraryDrill);
    switch (e->ENTRY_TYPE) {
    case ceLesson:
        entryParamsStack->setCurrentWidget(entryParamLesson);
        setCopyright(QString());
        lessonLookup->selectValue(e->LESSON_NUM);
        // The handler is called by hand because selecting a value at the current index emits
        // nothing. With updating set it only refreshes the description and leaves the title alone.
        on_lessonLookup_currentIndexChanged(lessonLookup->currentIndex());
        break;
    case ceTest: {
        entryParamsStack->setCurrentWidget(entryParamTest);
        setCopyright(testCopyright);
        entryTestLookup->selectValue(e->TEST_NUM);
        entryTestPassRequired->setChecked(e->TEST_PASS_REQUIRED);
        entryTestPassPercentage->setValue(e->TEST_PASS_PERCENTAGE);
        entryTestUseMaxAttempts->setChecked(e->TEST_USE_MAX_ATTEMPTS);
        entryTestMaxAttempts->setValue(e->TEST_MAX_ATTEMPTS);
        const TAppSession *s = session();
        const TCourse *test = s && s->courseList() ? s->courseList()->find(e->TEST_NUM) : nullptr;
        labelTestTimeLimit->setText(test ? tr("Test time limit: %1").arg(test->timeLimitText()) : QString());
        // Sets the enabled state of the pass score and attempt controls from the restored check
        // boxes.
        on_entryTestPassRequired_clicked();
        break;
    }
    case ceDisplay:
        entryParamsStack->setCurrentWidget(entryParamText);
        setCopyright(QString());
        entryDisplayText->setPlainText(e->DISPLAY_DESC);
        break;
    default:
        entryParamsStack->setCurrentWidget(entryParamDrill);
        setCopyright(syllabusCopyright);
        // The combo holds minutes, so 300 seconds selects 5. updateTimerWidgets then shows the
        // alert and warning combos that apply, without applying anything.
        timeLimitEntry->selectValue(e->TIME_LIMIT_SECS / 60);
        alertTypeEntry->selectValue(e->TIMER_ALERT_TYPE);
        updateTimerWidgets(e->WARNING_TIME_SECS, false);
        // Percentages are offered only in plain courses; other course types show None.
        assessmentGroup->setCheckedId(course && course->COURSE_TYPE == ctCourse && d->USE_ASSESSMENT_PERCENTAGES ? 1 : 0);
        setEntryDrillPercentageParams->setEnabled(useAssessmentPercentagesTrue->isChecked());
        questions->setValue(d->QUESTIONS);
        marksPerQuestion->setValue(d->MARKS_PER_QUESTION);
        // Plays show at least 1 here; updatePlays, or the topic handler below, may switch them to
        // NA.
        plays->setValue(qMax(1, d->PLAYS));
        plays2->setValue(qMax(1, d->PLAYS_2));
        if (e->ENTRY_TYPE == ceLibraryDrill) {
            // With topic 0, a library drill allows primary plays but no secondary plays.
            updatePlays(e, 0);
            drillParamStack->setCurrentWidget(drillParamLibrary);
            libraryQuestions->setQuestions(TContentQuestionData::instance().questions.choiceList(
                d->questions, TProgramSettings::instance()->appNum(), true));
            if (libraryQuestions->topLevelItemCount() > 0)
                libraryQuestions->setCurrentItem(libraryQuestions->topLevelItem(0));
            contentQuestionsRandom->setChecked(d->CONTENT_QUESTIONS_RANDOM);
            updateRandomOrder(d);
        } else {
            drillParamStack->setCurrentWidget(drillParamLevel);
            if (syllabusLookup->count() == 0)
                refreshSyllabusList();
            int syllabus = d->SYLLABUS_NUM;
            const TAppSession *s = session();
            // An entry that has no syllabus yet starts from the current class's syllabus.
            if (syllabus < 1 && s && s->currentClass())
                syllabus = s->currentClass()->SYLLABUS_NUM;
            // A value not in the list gives index -1, so qMax selects the first item.
            syllabusLookup->setCurrentIndex(qMax(0, syllabusLookup->indexOfValue(syllabus)));
            on_syllabusLookup_currentIndexChanged(syllabusLookup->currentIndex());
            fillTopics();
            topicLookup->setCurrentIndex(qMax(0, topicLookup->indexOfValue(d->TOPIC_NUM)));
            on_topicLookup_currentIndexChanged(topicLookup->currentIndex());
            fillLevels();
            levelLookup->setCurrentIndex(qMax(0, levelLookup->indexOfValue(d->LEVEL_DEF_NUM)));
            on_levelLookup_currentIndexChanged(levelLookup->currentIndex());
        }
        break;
    }
    updateEnables();
    Q_UNUSED(wasUpdating)
    shown = shownControls();
    shown.entryNum = found ? found->ENTRY_NUM : 0;
    updating = false;
    const int row = entries.indexOfEntry(currentEntryNum);
    // Refilling the row after the controls are set keeps platformTopicMissing tied to this entry.
    if (found && row >= 0)
        fillRow(row);
    updateTotals();
}

void TCourseEntriesPage::updateEnables()
{
    // Results anywhere in the course block every structural and parameter edit, not only edits to
    // the entry that has them.
    const bool editable = !readOnly && !entries.hasResults;
    const int count = entries.count();
    const int row = entries.indexOfEntry(currentEntryNum);
    btnInsertEntry->setEnabled(editable && course);
    btnDeleteEntry->setEnabled(editable && count > 0);
    btnCopyEntry->setEnabled(editable && count > 0);
    // Moving down needs a row below and moving up needs a row above: with 3 entries, row 2 can
    // only move up.
    btnDownEntry->setEnabled(editable && count > 0 && row >= 0 && row < count - 1);
    btnUpEntry->setEnabled(editable && count > 0 && row > 0);
    if (count == 0) {
        entryDetailsOuterBox->setEnabled(false);
        entryHasResults->hide();
        platformTopicMissing->hide();
        btnRunEntry->setEnabled(false);
        return;
    }
    const TCourseEntry *e = currentEntry();
    entryDetailsOuterBox->setEnabled(true);
    entryHasResults->setVisible(e && e->hasResults);
    btnRunEntry->setEnabled(e && e->ENTRY_TYPE != ceTest);
    const TAppSession *s = session();
    // noLibrary holds when the session restricts questions and allows none.
    const bool noLibrary = s && s->questionsRestricted() && s->restrictedQuestionNumbers().isEmpty();
    // An entry that already is a library drill keeps its button even where the platform bars new
    // library drills.
    entryTypeDrillLibrary->setEnabled(editable && !noLibrary
                                      && ((e && e->ENTRY_TYPE == ceLibraryDrill) || libraryAllowedOnPlatform));
    btnSelectQuestions->setEnabled(!noLibrary);
    for (QWidget *w : std::initializer_list<QWidget *>{entryTypeTitleGroup, entryParamLesson, entryParamTest,
                                                       entryParamText, drillQuestionsGroup, drillStackThresholdGroup})
        w->setEnabled(editable);
    // Per-entry timers are editable only in courses whose TARGET_PLATFORM is 0.
    drillTimeLimitGroup->setEnabled(editable && course && course->TARGET_PLATFORM == 0);
}

bool TCourseEntriesPage::saveEntries()
{
    TAppSession *s = session();
    // Having nothing to write counts as success, so callers can chain saveEntries after
    // applyCurrentEntry.
    if (!course || !s)
        return true;
    bool changed = false;
    // One changed entry is enough to write the list; isChanged is not called again after the first
    // true.
    for (const TCourseEntry *e : entries)
        changed = changed || e->isChanged();
    if (!changed)
        return true;
    TTaskResult result;
    if (!saveCommitted(result, s->mainDatabase(), entries)) {
        showTaskError(tr("We couldn't save entry details."), result);
        return false;
    }
    // After a successful write, the library-question flag is read again and listeners are told
    // that the course's entries changed.
    checkLibraryQuestions();
    emit s->courseEntriesChanged(course->COURSE_NUM);
    return true;
}

void TCourseEntriesPage::checkLibraryQuestions()
{
    containsLibraryQuestions = false;
    const TAppSession *s = session();
    if (!course || !s)
        return;
    TTaskResult result;
    TSqlQuery query(s->mainDatabase());
    bool answer = false;
    // A failed read leaves the flag false, which only suppresses the media note in
    // validateAndSave.
    if (course->readHasLibraryQuestions(result, query, answer))
        containsLibraryQuestions = answer;
}

void TCourseEntriesPage::on_entryTree_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (current == previous || updating)
        return;
    // If the previous row is not the entry shown in the controls, there is nothing of it to save,
    // so the new row is simply shown.
    if (entryRowNumber(previous) != currentEntryNum) {
        showCurrentEntry();
        return;
    }
    // Leaving an entry applies it with full validation and saves all changed entries before the
    // next one is shown.
    if (applyCurrentEntry(true) && saveEntries()) {
        showCurrentEntry();
        return;
    }
    // On failure the old entry stays in the controls. updating stays set, and the tree is moved
    // back to the old row after a short delay, outside this change notification.
    updating = true;
    QTimer::singleShot(10, this, &TCourseEntriesPage::reselectEntryNum);
}

void TCourseEntriesPage::reselectEntryNum()
{
    // Moving the tree back must not trigger the save in on_entryTree_currentItemChanged. The
    // controls still hold the user's input, so showCurrentEntry is not called.
    updating = true;
    const int row = entries.indexOfEntry(currentEntryNum);
    if (QTreeWidgetItem *item = row >= 0 ? entryTree->topLevelItem(row) : nullptr)
        entryTree->setCurrentItem(item);
    updating = false;
}

void TCourseEntriesPage::entrySectionResized(int logicalIndex, int, int newSize)
{
    // Only columns the summary has are resized; outside test courses the summary is hidden.
    if (logicalIndex < entrySummary->columnCount())
        entrySummary->header()->resizeSection(logicalIndex, newSize);
}

void TCourseEntriesPage::useAssessmentPercentagesClicked()
{
    // Changes apply at once with the lighter validation; full validation waits until the entry is
    // left.
    setEntryDrillPercentageParams->setEnabled(useAssessmentPercentagesTrue->isChecked());
    if (!updating && currentEntry())
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::someResultsCleared()
{
    // Reads the entries again to refresh the result flags, keeping the same entry selected. The
    // reread replaces the entry objects, so edits not yet saved are discarded.
    updating = true;
    readEntries(currentEntryNum);
    updating = false;
    showCurrentEntry();
}

void TCourseEntriesPage::contentQuestionsChanged()
{
    // Matters only when some entry uses library questions.
    if (entries.hasLibraryQuestions())
        someResultsCleared();
}

void TCourseEntriesPage::contentQuestionRenamed()
{
    // A rename changes only shown names, so redisplaying the entry is enough.
    if (entries.hasLibraryQuestions())
        showCurrentEntry();
}

// ---- editing

bool TCourseEntriesPage::applyCurrentEntry(bool full)
{
    TCourseEntry *e = currentEntry();
    // Nothing to apply counts as success: there is no entry, or code is filling the controls.
    if (currentEntryNum < 1 || updating || !e)
        return true;
    // No checked button gives -1, which is taken as display text. Setting the type first lets
    // collectEntry handle the fields and drill part of the new type.
    const int type = entryTypeGroup->checkedId() < 0 ? ceDisplay : entryTypeGroup->checkedId();
    if (type != e->ENTRY_TYPE)
        e->setEntryType(type);
    collectEntry(e);
    const TAppSession *s = session();
    // full selects the stricter validation used when leaving an entry, inserting, copying, running
    // or closing; per-control changes pass false. Without a session no validation is done.
    const QString message = s ? e->validate(s->mainDatabase(), full) : QString();
    if (!message.isEmpty()) {
        showWarning(message);
        return false;
    }
    // Keeps the row texts and totals in step with each accepted change.
    fillRow(entries.indexOfEntry(e->ENTRY_NUM));
    updateTotals();
    return true;
}

TCourseEntriesPage::TShownEntry TCourseEntriesPage::shownControls() const
{
    TShownEntry now;
    now.syllabus = syllabusLookup->currentValue(0);
    now.topic = topicLookup->currentValue(0);
    // An empty level list reads as 0.
    now.level = levelLookup->count() > 0 ? levelLookup->currentValue(0) : 0;
    now.plays = plays->value();
    now.plays2 = plays2->value();
    now.timeLimit = timeLimitEntry->currentValue(0);
    now.alertType = alertTypeEntry->currentValue(0);
    // The warning reads as 1 minute when its combo has no current value.
    now.warning = warningTimeEntry->currentValue(1);
    now.lesson = lessonLookup->currentValue(0);
    now.test = entryTestLookup->currentValue(0);
    return now;
}

void TCourseEntriesPage::collectEntry(TCourseEntry *e)
{
    // A control the user left as it was shown does not rewrite its field: a list that lacked the
    // stored value (a syllabus, level, lesson or test it does not offer) showed another one.
    const TShownEntry now = shownControls();
    // A snapshot taken for another entry makes every control count as touched, so all of its
    // values are written.
    const bool sameEntry = shown.entryNum == e->ENTRY_NUM;
    const auto touched = [sameEntry](int current, int shownValue) { return !sameEntry || current != shownValue; };
    // setInt and setBool mark the entry record modified, while setDrill below marks the drill
    // part, so the two records carry separate modified flags.
    auto setInt = [e](qint32 &field, int value) {
        if (field != value) {
            field = value;
            e->modified = true;
        }
    };
    auto setBool = [e](bool &field, bool value) {
        if (field != value) {
            field = value;
            e->modified = true;
        }
    };
    // A test entry's title is its test's (the field only shows it); the other titles are taken as shown.
    const QString title = entryTitle->text().trimmed();
    if (e->ENTRY_TYPE != ceTest && e->ENTRY_TITLE != title) {
        e->ENTRY_TITLE = title;
        e->modified = true;
    }
    bool testChanged = false;
    switch (e->ENTRY_TYPE) {
    case ceLesson:
        if (touched(now.lesson, shown.lesson) || e->LESSON_NUM < 1)
            setInt(e->LESSON_NUM, now.lesson);
        break;
    case ceTest:
        if (touched(now.test, shown.test) || e->TEST_NUM < 1) {
            // The automatic title follows the test the entry now runs, also the one the list offered
            // an entry that had none.
            testChanged = e->TEST_NUM != now.test;
            setInt(e->TEST_NUM, now.test);
        }
        setBool(e->TEST_PASS_REQUIRED, entryTestPassRequired->isChecked());
        setInt(e->TEST_PASS_PERCENTAGE, entryTestPassPercentage->value());
        setBool(e->TEST_USE_MAX_ATTEMPTS, entryTestUseMaxAttempts->isChecked());
        setInt(e->TEST_MAX_ATTEMPTS, entryTestMaxAttempts->value());
        break;
    case ceDisplay: {
        const QString text = entryDisplayText->toPlainText();
        if (e->DISPLAY_DESC != text) {
            e->DISPLAY_DESC = text;
            e->modified = true;
        }
        break;
    }
    default:
        break;
    }
    if (testChanged && e == currentEntry())
        updateAutoTitle();
    TCourseEntryDrill *d = e->drill();
    if (!d)
        return;
    auto setDrill = [d](qint32 &field, int value) {
        if (field != value) {
            field = value;
            d->modified = true;
        }
    };
    // The combo holds minutes: 5 is stored as 300 seconds, and Unlimited as 0.
    if (touched(now.timeLimit, shown.timeLimit))
        setInt(e->TIME_LIMIT_SECS, now.timeLimit * 60);
    if (touched(now.alertType, shown.alertType))
        setInt(e->TIMER_ALERT_TYPE, now.alertType);
    // The warning is rewritten when either it or the limit changed, and it never exceeds a set
    // limit: a 2 minute limit with a 3 minute warning stores 120 seconds.
    if (touched(now.warning, shown.warning) || touched(now.timeLimit, shown.timeLimit)) {
        const int warning = now.warning * 60;
        setInt(e->WARNING_TIME_SECS, e->TIME_LIMIT_SECS > 0 && e->TIME_LIMIT_SECS < warning ? e->TIME_LIMIT_SECS : warning);
    }
    const bool percentages = useAssessmentPercentagesTrue->isChecked();
    if (d->USE_ASSESSMENT_PERCENTAGES != percentages) {
        d->USE_ASSESSMENT_PERCENTAGES = percentages;
        d->modified = true;
    }
    // Question count and marks are always taken from the spin boxes, which show the entry's own
    // values unless the user changed them.
    setDrill(d->QUESTIONS, questions->value());
    setDrill(d->MARKS_PER_QUESTION, marksPerQuestion->value());
    // The level fields are written when the user chose another syllabus, topic or level, or when the
    // entry has no level yet (a new one takes what the lists offer).
    const bool levelChosen = touched(now.syllabus, shown.syllabus) || touched(now.topic, shown.topic)
                             || touched(now.level, shown.level) || d->LEVEL_DEF_NUM < 1;
    // Plays follow the topic. A topic change applies them again, and a topic that forbids replays
    // stores 0, which fillRow shows as NA.
    if (touched(now.plays, shown.plays) || touched(now.topic, shown.topic)) {
        if (playsAllowed)
            setDrill(d->PLAYS, plays->value());
        else if (d->PLAYS > 0)
            setDrill(d->PLAYS, 0);
    }
    if (touched(now.plays2, shown.plays2) || touched(now.topic, shown.topic)) {
        if (secondaryPlaysAllowed)
            setDrill(d->PLAYS_2, plays2->value());
        else if (d->PLAYS_2 > 0)
            setDrill(d->PLAYS_2, 0);
    }
    if (e->ENTRY_TYPE == ceLibraryDrill) {
        // Refreshes the random-order check box for the current question count before its state is
        // read.
        updateRandomOrder(d);
        if (d->CONTENT_QUESTIONS_RANDOM != contentQuestionsRandom->isChecked()) {
            d->CONTENT_QUESTIONS_RANDOM = contentQuestionsRandom->isChecked();
            d->modified = true;
        }
    } else if (levelChosen) {
        setDrill(d->SYLLABUS_NUM, now.syllabus);
        setDrill(d->TOPIC_NUM, now.topic);
        // An empty level list keeps the stored level.
        setDrill(d->LEVEL_DEF_NUM, levelLookup->count() > 0 ? now.level : d->LEVEL_DEF_NUM);
    }
}

// Derives a title from the lookup that identifies the entry (topic, lesson or test name), or uses
// a fixed word for text and library entries. The title is written only while it is still automatic
// or empty.
void TCourseEntriesPage::updateAutoTitle()
{
    TCourseEntry *e = currentEntry();
    if (!e)
        return;
    // A test entry's title is never typed (its field is read-only): it always follows the test.
    if (e->ENTRY_TYPE != ceTest && !e->ENTRY_TITLE_IS_AUTO && !e->ENTRY_TITLE.isEmpty())
        return;
    QString title;
    switch (e->ENTRY_TYPE) {
    case ceDrill: title = topicLookup->currentText(); break;
    case ceLesson: title = lessonLookup->currentText(); break;
    case ceTest: title = entryTestLookup->currentText(); break;
    case ceDisplay: title = tr("Text"); break;
    case ceLibraryDrill: title = tr("Library"); break;
    default: break;
    }
    // An unchanged title leaves the entry unmodified.
    if (title == e->ENTRY_TITLE)
        return;
    e->ENTRY_TITLE = title;
    e->ENTRY_TITLE_IS_AUTO = true;
    e->modified = true;
    entryTitle->setText(title);
    fillRow(entries.indexOfEntry(e->ENTRY_NUM));
}

// textEdited fires for typing but not for setText, so code that fills the field never clears the
// automatic flag.
void TCourseEntriesPage::on_entryTitle_textEdited(const QString &)
{
    TCourseEntry *e = currentEntry();
    if (updating || currentEntryNum < 1 || !e)
        return;
    // Once typed, the title is no longer replaced when the topic, lesson or test changes.
    if (e->ENTRY_TITLE_IS_AUTO) {
        e->ENTRY_TITLE_IS_AUTO = false;
        e->modified = true;
    }
    if (levelLookup->currentIndex() >= 0)
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::entryTypeClicked()
{
    TCourseEntry *e = currentEntry();
    if (!e || updating)
        return;
    // The entry is collected with its old type first, so edits made before switching are kept.
    collectEntry(e);
    const int type = entryTypeGroup->checkedId() < 0 ? ceDisplay : entryTypeGroup->checkedId();
    if (type != e->ENTRY_TYPE)
        e->setEntryType(type);
    // A level drill made from another type starts on the syllabus the list shows.
    if (type == ceDrill && syllabusLookup->currentIndex() >= 0 && e->drill() && e->drill()->SYLLABUS_NUM < 1)
        e->drill()->SYLLABUS_NUM = syllabusLookup->currentValue(0);
    // showCurrentEntry then switches the stacked page to the new type.
    updateAutoTitle();
    showCurrentEntry();
}

void TCourseEntriesPage::refreshSyllabusList()
{
    const TAppSession *s = session();
    if (!s || !s->syllabusList())
        return;
    const bool wasUpdating = updating;
    updating = true;
    // Lists either every offered syllabus or those available for the session's country;
    // setValueItems is given the current value so the selection can be kept.
    const TIntTextList names = cbShowAllSyllabi->isChecked()
                                   ? s->syllabusList()->offeredSyllabusNames(0, true)
                                   : s->syllabusList()->availableSyllabi(s->countryCode(), 0, 0, true);
    syllabusLookup->setValueItems(names, syllabusLookup->currentValue(0), 0);
    // Restores the caller's state instead of clearing it, because showCurrentEntry can call this
    // while updating is set.
    updating = wasUpdating;
}

void TCourseEntriesPage::on_cbShowAllSyllabi_clicked()
{
    refreshSyllabusList();
}

// Index 0 on a list already at 0, or on an empty list, emits no change, so the handler is called
// directly; -1 clears the description.
void TCourseEntriesPage::selectLevelRow()
{
    if (levelLookup->count() == 0 || levelLookup->currentIndex() == 0)
        on_levelLookup_currentIndexChanged(levelLookup->count() == 0 ? -1 : 0);
    else
        levelLookup->setCurrentIndex(0);
}

void TCourseEntriesPage::on_syllabusLookup_currentIndexChanged(int)
{
    const TAppSession *s = session();
    const TSyllabus *syllabus = s && s->syllabusList() ? s->syllabusList()->find(syllabusLookup->currentValue(0)) : nullptr;
    syllabusCopyright = syllabus ? syllabus->COPYRIGHT_MESSAGE : QString();
    setCopyright(syllabusCopyright);
    if (updating)
        return;
    // A user change rebuilds topics, default marks and levels under updating, so the cascade
    // applies the entry once at the end instead of at each step.
    updating = true;
    fillTopics();
    on_topicLookup_currentIndexChanged(topicLookup->currentIndex());
    applyTopicMarks();
    fillLevels();
    selectLevelRow();
    updating = false;
    (void)applyCurrentEntry(false);
    updateAutoTitle();
}

void TCourseEntriesPage::on_topicLookup_currentIndexChanged(int)
{
    TCourseEntry *e = currentEntry();
    if (!e)
        return;
    // Plays are updated before the updating check, so the direct call from showCurrentEntry also
    // sets them.
    updatePlays(e, topicLookup->currentValue(0));
    if (updating)
        return;
    updating = true;
    // Changing the topic resets marks per question to the topic's default and selects the first
    // level.
    applyTopicMarks();
    fillLevels();
    selectLevelRow();
    updating = false;
    (void)applyCurrentEntry(false);
    updateAutoTitle();
}

void TCourseEntriesPage::on_levelLookup_currentIndexChanged(int row)
{
    QString text;
    // levels runs parallel to the combo items built by fillLevels, so one row number indexes both.
    if (row >= 0 && row < levels.size()) {
        const TAppSession *s = session();
        const TSyllabus *syllabus = s && s->syllabusList() ? s->syllabusList()->find(syllabusLookup->currentValue(0)) : nullptr;
        // Rhythm names follow the syllabus's American or British option, or the program setting
        // when there is no syllabus.
        const int terminology = syllabus ? (syllabus->drillOptions.rhythmUS() ? TDuration::American : TDuration::British)
                                         : TProgramSettings::instance()->langRhythm;
        text = TDuration::expandMarkup(levels.at(row)->LEVEL_DESC, terminology);
    }
    levelDescription->setPlainText(text);
    QString tip = text;
    // The tooltip puts each sentence on its own line: Scales. Chords. becomes two lines, and a
    // second space after a full stop is dropped from the start of the next line.
    tip.replace(QStringLiteral(". "), QStringLiteral(".\n")).replace(QStringLiteral("\n "), QStringLiteral("\n"));
    levelDescription->setToolTip(tip);
    if (!updating)
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::on_lessonLookup_currentIndexChanged(int)
{
    const TLesson *lesson = TLessonList::instance().find(lessonLookup->currentValue(0));
    if (lesson)
        lessonDescription->setPlainText(TDuration::expandMarkup(lesson->LESSON_DESC, TProgramSettings::instance()->langRhythm));
    else
        lessonDescription->clear();
    // The title follows the lesson only on user changes, so showCurrentEntry keeps the stored
    // title.
    if (!updating)
        updateAutoTitle();
}

void TCourseEntriesPage::on_entryTestLookup_currentIndexChanged(int)
{
    // Ignored while code fills the controls, so testCopyright keeps the value from the last
    // selection made by the user or by loadCourse.
    if (updating)
        return;
    const TAppSession *s = session();
    const TCourse *test = s && s->courseList() ? s->courseList()->find(entryTestLookup->currentValue(0)) : nullptr;
    testCopyright = test ? test->COPYRIGHT_MESSAGE : QString();
    setCopyright(testCopyright);
    updateAutoTitle();
}

void TCourseEntriesPage::on_entryTestPassRequired_clicked()
{
    const bool required = entryTestPassRequired->isChecked();
    entryTestPassPercentageLabel->setEnabled(required);
    entryTestPassPercentage->setEnabled(required);
    // Attempt limits apply only when a pass is required, so both settings depend on the first box.
    entryTestUseMaxAttempts->setEnabled(required);
    on_entryTestUseMaxAttempts_clicked();
}

void TCourseEntriesPage::on_entryTestUseMaxAttempts_clicked()
{
    const bool on = entryTestPassRequired->isChecked() && entryTestUseMaxAttempts->isChecked();
    entryTestMaxAttemptsLabel->setEnabled(on);
    entryTestMaxAttempts->setEnabled(on);
}

void TCourseEntriesPage::fillTopics()
{
    const TAppSession *s = session();
    const TSyllabus *syllabus = s && s->syllabusList() ? s->syllabusList()->find(syllabusLookup->currentValue(0)) : nullptr;
    // Only topics with levels in the syllabus are offered, narrowed further to platformTopics when
    // that set is not empty.
    QList<int> numbers = syllabus ? syllabus->topicsWithLevels({}) : QList<int>();
    if (!platformTopics.isEmpty())
        numbers.erase(std::remove_if(numbers.begin(), numbers.end(), [this](int n) { return !platformTopics.contains(n); }),
                      numbers.end());
    TIntTextList names;
    if (s)
        if (const QSharedPointer<TTopicManager> topics = TTopicManager::of(*s)) {
            const int edition = TProgramSettings::instance()->appNum();
            names = topicChoiceListFor(topics->topics, numbers, edition != 1 && edition != 2);
        }
    const bool wasUpdating = updating;
    updating = true;
    topicLookup->setValueItems(names, topicLookup->currentValue(0), 0);
    updating = wasUpdating;
}

void TCourseEntriesPage::fillLevels()
{
    const int syllabusNum = syllabusLookup->currentValue(0);
    const int topicNum = topicLookup->currentValue(0);
    // The list is rebuilt only when the syllabus or topic changed or the list is empty, so
    // repeated showCurrentEntry calls reuse it.
    if (levelsSyllabus == syllabusNum && levelsTopic == topicNum && !levels.isEmpty())
        return;
    levels.clear();
    levelsSyllabus = syllabusNum;
    levelsTopic = topicNum;
    const TAppSession *s = session();
    const TSyllabus *syllabus = s && s->syllabusList() ? s->syllabusList()->find(syllabusNum) : nullptr;
    TIntTextList names;
    if (syllabus && syllabusNum > 0 && topicNum > 0)
        if (const TLevelList *list = syllabus->topicLevels(topicNum))
            for (TLevel *level : *list) {
                // Where library content is barred, levels with a content percentage are left out,
                // and levels and names stay parallel.
                if (!libraryAllowedOnPlatform && level->USE_CONTENT_PERCENTAGE > 0)
                    continue;
                levels << level;
                names << TIntText(level->LEVEL_DEF_NUM, level->LEVEL_NAME);
            }
    const bool wasUpdating = updating;
    updating = true;
    levelLookup->setValueItems(names, levelLookup->currentValue(0), 0);
    updating = wasUpdating;
}

void TCourseEntriesPage::applyTopicMarks()
{
    TCourseEntry *e = currentEntry();
    if (!e || e->ENTRY_TYPE != ceDrill || !e->drill())
        return;
    const TAppSession *s = session();
    const QSharedPointer<TTopicManager> topics = s ? TTopicManager::of(*s) : QSharedPointer<TTopicManager>();
    const TTopicRef topic = topics ? findTopicInList(topics->topics, topicLookup->currentValue(0)) : TTopicRef();
    if (!topic)
        return;
    const bool wasUpdating = updating;
    updating = true;
    // The spin box is set under updating so its handler does not apply the entry; the drill field
    // is written directly instead, replacing any marks typed earlier.
    marksPerQuestion->setValue(topic->DEFAULT_MARKS);
    updating = wasUpdating;
    if (e->drill()->MARKS_PER_QUESTION != topic->DEFAULT_MARKS) {
        e->drill()->MARKS_PER_QUESTION = topic->DEFAULT_MARKS;
        e->drill()->modified = true;
    }
}

void TCourseEntriesPage::updatePlays(const TCourseEntry *entry, int topicNum)
{
    // Only level drills consult their topic. Library drills and non-drill entries allow primary
    // plays and no secondary plays, as does a level drill whose topic is not found.
    if (!entry || entry->ENTRY_TYPE != ceDrill) {
        playsAllowed = true;
        secondaryPlaysAllowed = false;
    } else {
        const TAppSession *s = session();
        const QSharedPointer<TTopicManager> topics = s ? TTopicManager::of(*s) : QSharedPointer<TTopicManager>();
        const TTopicRef topic = topics ? findTopicInList(topics->topics, topicNum) : TTopicRef();
        playsAllowed = topic ? topic->REPLAYS : true;
        secondaryPlaysAllowed = topic ? topic->REPLAYS_2 : false;
    }
    const TCourseEntryDrill *d = entry ? entry->drill() : nullptr;
    const bool wasUpdating = updating;
    updating = true;
    plays->setEnabled(playsAllowed);
    // A forbidden count gets minimum 0 and shows the special text NA at that minimum; an allowed
    // count shows at least 1.
    plays->setSpecialValueText(playsAllowed ? QString() : tr("NA"));
    plays->setMinimum(playsAllowed ? 1 : 0);
    plays->setValue(playsAllowed ? (d ? qMax(1, d->PLAYS) : 1) : 0);
    plays2->setEnabled(secondaryPlaysAllowed);
    plays2->setSpecialValueText(secondaryPlaysAllowed ? QString() : tr("NA"));
    plays2->setMinimum(secondaryPlaysAllowed ? 1 : 0);
    plays2->setValue(secondaryPlaysAllowed ? (d ? qMax(1, d->PLAYS_2) : 1) : 0);
    updating = wasUpdating;
}

void TCourseEntriesPage::updateTimerWidgets(int warningSecs, bool apply)
{
    const bool wasUpdating = updating;
    updating = true;
    const int minutes = timeLimitEntry->currentValue(0);
    // Alert settings need a limit of at least one minute (0 is Unlimited), and the warning also
    // needs an alert type above 0.
    labelAlertTypeEntry->setVisible(minutes >= 1);
    alertTypeEntry->setVisible(minutes >= 1);
    const bool warning = minutes >= 1 && alertTypeEntry->currentValue(0) > 0;
    labelWarningTimeEntry->setVisible(warning);
    warningTimeEntry->setVisible(warning);
    // The warning combo offers 1 up to the limit and keeps the warning within it: a limit of 10
    // with 900 warning seconds selects 10, and an unlimited limit gives a single choice of 1.
    fillMinutesCombo(warningTimeEntry, 1, qMax(1, minutes), qMin(warningSecs, qMax(1, minutes) * 60) / 60, false);
    updating = wasUpdating;
    // Applies only for a user change, not when nested inside code that holds updating.
    if (!wasUpdating && apply && levelLookup->currentIndex() >= 0 && currentEntryNum > 0)
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::updateRandomOrder(TCourseEntryDrill *drill)
{
    if (!drill)
        return;
    const int count = drill->questions.size();
    // One question drawn from one question has no order to choose, so the box is hidden and
    // cleared.
    if (drill->QUESTIONS == 1 && count == 1) {
        contentQuestionsRandom->hide();
        labelRandomQuestions->hide();
        contentQuestionsRandom->setChecked(false);
        return;
    }
    // Random order is optional only when every question is asked once. Otherwise questions are
    // drawn at random and the label says how: 5 of 8 without duplicates, 10 from 8 possibly with
    // duplicates.
    contentQuestionsRandom->setVisible(drill->QUESTIONS == count);
    labelRandomQuestions->setVisible(drill->QUESTIONS != count);
    if (drill->QUESTIONS != count)
        contentQuestionsRandom->setChecked(true);
    if (count == 0)
        labelRandomQuestions->clear();
    else if (drill->QUESTIONS < count)
        labelRandomQuestions->setText(tr("Library questions will be selected randomly without duplicates."));
    else
        labelRandomQuestions->setText(tr("Library questions will be selected randomly, possibly with duplicates."));
}

void TCourseEntriesPage::on_questions_valueChanged(int)
{
    // Spin changes apply at once with the lighter validation.
    if (!updating)
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::on_marksPerQuestion_valueChanged(int)
{
    if (!updating)
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::on_plays_valueChanged(int)
{
    if (!updating)
        (void)applyCurrentEntry(false);
}

void TCourseEntriesPage::on_timeLimitEntry_currentIndexChanged(int)
{
    // Passes the current warning in seconds so updateTimerWidgets can fit it to the new limit.
    if (!updating)
        updateTimerWidgets(warningTimeEntry->currentValue(1) * 60, true);
}

void TCourseEntriesPage::on_alertTypeEntry_currentIndexChanged(int)
{
    if (!updating)
        updateTimerWidgets(warningTimeEntry->currentValue(1) * 60, true);
}

// ---- operations

int TCourseEntriesPage::nextEntryNumber()
{
    // One past the last entry's number: entries 1, 2 and 5 give 6. A number already present is
    // reported and 0 is returned, which insert and copy treat as failure.
    const int next = entries.isEmpty() ? 1 : entries.at(entries.count() - 1)->ENTRY_NUM + 1;
    const int at = entries.indexOfEntry(next);
    if (at >= 0) {
        showError(tr("Internal error: The next entry number %1 is already in the list at index %2").arg(next).arg(at));
        return 0;
    }
    return next;
}

void TCourseEntriesPage::on_btnInsertEntry_clicked()
{
    // Structural edits need an editable course without results, and the current entry must
    // validate fully and save first.
    if (!course || readOnly || entries.hasResults || !applyCurrentEntry(true) || !saveEntries())
        return;
    const TAppSession *s = session();
    int syllabus = s && s->currentClass() ? s->currentClass()->SYLLABUS_NUM : 0;
    // Defaults come from the class syllabus and the shown topic (-1 when no topic is listed); a
    // current drill entry's own syllabus and topic take precedence.
    int topic = topicLookup->count() > 0 ? topicLookup->currentValue(-1) : -1;
    if (const TCourseEntry *current = currentEntry())
        if (const TCourseEntryDrill *d = current->drill()) {
            syllabus = d->SYLLABUS_NUM;
            topic = d->TOPIC_NUM;
        }
    const int number = nextEntryNumber();
    if (number < 1)
        return;
    auto *e = new TCourseEntry;
    e->COURSE_NUM = course->COURSE_NUM;
    e->ENTRY_NUM = number;
    e->newRecord = true;
    e->ENTRY_TITLE = newEntryText();
    // Lesson sets get lesson entries. Every other type starts with a drill, titled after its topic
    // when the topic is known and otherwise keeping the placeholder.
    if (course->COURSE_TYPE == ctLessonSet) {
        e->setEntryType(ceLesson);
    } else {
        e->setEntryType(ceDrill);
        TCourseEntryDrill *d = e->drill();
        d->COURSE_NUM = course->COURSE_NUM;
        d->ENTRY_NUM = number;
        d->SYLLABUS_NUM = syllabus;
        const QSharedPointer<TTopicManager> topics = s ? TTopicManager::of(*s) : QSharedPointer<TTopicManager>();
        if (const TTopicRef t = topics ? findTopicInList(topics->topics, topic) : TTopicRef()) {
            d->TOPIC_NUM = t->TOPIC_NUM;
            d->MARKS_PER_QUESTION = t->DEFAULT_MARKS;
            e->ENTRY_TITLE = t->TOPIC_NAME;
            e->ENTRY_TITLE_IS_AUTO = true;
        }
    }
    // The new entry stays unsaved, marked as a new record, until the next saveEntries.
    entries.append(e);
    course->INITIAL_ENTRY_COUNT = entries.count();
    // The row is selected under updating so the tree's change handler does not try to save;
    // showCurrentEntry follows.
    updating = true;
    new QTreeWidgetItem(entryTree);
    fillRow(entries.count() - 1);
    selectRow(entries.count() - 1);
    updating = false;
    showCurrentEntry();
    if (e->ENTRY_TYPE == ceDrill) {
        questions->setFocus();
    } else {
        entryTitle->setFocus();
        entryTitle->selectAll();
    }
}

void TCourseEntriesPage::on_btnCopyEntry_clicked()
{
    if (!course || readOnly || entries.hasResults || !applyCurrentEntry(true) || !saveEntries())
        return;
    const TCourseEntry *current = currentEntry();
    if (!current)
        return;
    const int number = nextEntryNumber();
    if (number < 1)
        return;
    // The duplicate takes the next number and is saved at once, unlike an inserted entry.
    std::unique_ptr<TCourseEntry> copy = current->duplicate(number);
    entries.append(copy.release());
    course->INITIAL_ENTRY_COUNT = entries.count();
    (void)saveEntries();
    updating = true;
    new QTreeWidgetItem(entryTree);
    fillRow(entries.count() - 1);
    selectRow(entries.count() - 1);
    updating = false;
    showCurrentEntry();
    entryTitle->selectAll();
    entryTitle->setFocus();
}

void TCourseEntriesPage::on_btnDeleteEntry_clicked()
{
    TCourseEntry *e = currentEntry();
    TAppSession *s = session();
    if (!e || !s || readOnly || entries.hasResults)
        return;
    if (!askQuestion(tr("Are you sure you wish to delete entry #%1?\n\nAll results that exist for this entry will be "
                        "lost if you proceed!")
                         .arg(e->ENTRY_NUM)))
        return;
    // The entry goes: its own pending edits are not written.
    const bool wasNew = e->newRecord;
    // With these flags cleared, saveEntries skips this entry while it writes the other pending
    // changes.
    e->modified = e->newRecord = e->deleted = false;
    if (TCourseEntryDrill *d = e->drillPart())
        d->modified = d->newRecord = d->deleted = false;
    if (!saveEntries())
        return;
    const int row = entries.indexOfEntry(e->ENTRY_NUM);
    const int entryNum = e->ENTRY_NUM;
    // Reselection is by number. Off the last row it uses the deleted entry's own number, and on
    // the last row the previous entry's number; readEntries falls back to the first row when the
    // number is gone.
    const int select = row < entries.count() - 1 ? entryNum : (row > 0 ? entries.at(row - 1)->ENTRY_NUM : 0);
    // An entry that was never saved has no database rows, so only the reload below removes it.
    if (!wasNew) {
        TTaskResult result;
        bool deleted = false;
        bool committed = false;
        {
            // Delete and commit run in one scope, and the transaction object ends before the
            // results are reported.
            TTransaction transaction(s->mainDatabase());
            TSqlQuery query(s->mainDatabase());
            deleted = TCourse::deleteEntries(result, course->COURSE_NUM, {entryNum}, query);
            committed = deleted && transaction.commit(result);
        }
        if (!deleted) {
            showTaskError(tr("Unable to delete entry."), result);
            return;
        }
        if (!committed) {
            showTaskError(tr("Unable to commit delete entry."), result);
            return;
        }
    }
    checkLibraryQuestions();
    emit s->courseEntriesChanged(course->COURSE_NUM);
    updating = true;
    readEntries(select);
    updating = false;
    showCurrentEntry();
}

bool TCourseEntriesPage::resultsGuard()
{
    if (!entries.hasResults)
        return true;
    showWarning(isTestCourse() ? tr("This test already has results stored against it!\n\nYou will need to clear the "
                                    "results before you can change the sequence of entries.")
                               : tr("This course already has results stored against it!\n\nYou will need to clear the "
                                    "results before you can change the sequence of entries."));
    return false;
}

void TCourseEntriesPage::moveEntry(bool up)
{
    TCourseEntry *e = currentEntry();
    TAppSession *s = session();
    if (!e || !s || readOnly)
        return;
    const int row = entries.indexOfEntry(e->ENTRY_NUM);
    // The first row cannot move up and the last row cannot move down.
    if ((up && row <= 0) || (!up && row >= entries.count() - 1))
        return;
    // Pending edits are saved before the database move, because the reload after it replaces the
    // entry objects.
    if (!applyCurrentEntry(false) || !saveEntries() || !resultsGuard())
        return;
    const int entryNum = e->ENTRY_NUM;
    TTaskResult result;
    bool moved = false;
    bool committed = false;
    {
        TTransaction transaction(s->mainDatabase());
        moved = up ? TCourse::moveEntryUp(result, course->COURSE_NUM, entryNum, s->mainDatabase())
                   : TCourse::moveEntryDown(result, course->COURSE_NUM, entryNum, s->mainDatabase());
        committed = moved && transaction.commit(result);
    }
    if (!moved) {
        showTaskError(up ? tr("Unable to move entry up.") : tr("Unable to move entry down."), result);
        return;
    }
    if (!committed) {
        showTaskError(up ? tr("Unable to commit move entry up.") : tr("Unable to commit move entry down."), result);
        return;
    }
    emit s->courseEntriesChanged(course->COURSE_NUM);
    updating = true;
    // The moved entry is selected at its neighbouring number: entry 4 moved up is selected as 3.
    readEntries(up ? entryNum - 1 : entryNum + 1);
    updating = false;
    showCurrentEntry();
}

void TCourseEntriesPage::on_btnUpEntry_clicked()
{
    moveEntry(true);
}

void TCourseEntriesPage::on_btnDownEntry_clicked()
{
    moveEntry(false);
}

void TCourseEntriesPage::on_btnRunEntry_clicked()
{
    TCourseEntry *e = currentEntry();
    // The entry runs as saved, after full validation.
    if (!e || !applyCurrentEntry(true) || !saveEntries())
        return;
    // Looked up again after saving instead of reusing the earlier pointer.
    e = currentEntry();
    if (!e)
        return;
    if (e->ENTRY_TYPE == ceDrill || e->ENTRY_TYPE == ceLibraryDrill) {
        // The request names the entry by its numbers: the page may replace its entry objects meanwhile.
        emit showAdmin(ADMIN_SINGLE_DRILL, TCourseEntry::requestKey(e->COURSE_NUM, e->ENTRY_NUM), 0);
        return;
    }
    // Tests are not run from here; lessons and display text are previewed in a lesson viewer.
    if (e->ENTRY_TYPE != ceLesson && e->ENTRY_TYPE != ceDisplay)
        return;
    TCourseRunnerEntry run(e);
    TTaskResult result;
    if (!run.prepare(result)) {
        showTaskError(tr("Unable to view lesson"), result);
        return;
    }
    // Only one preview exists at a time, so an older viewer is released first.
    if (lessonViewer)
        lessonViewer->deleteLater();
    lessonViewer = new TLessonViewer(this);
    connect(lessonViewer, &TLessonViewer::finished, this, &TCourseEntriesPage::entryPreviewLessonFinished);
    const int terminology = TProgramSettings::instance()->langRhythm;
    lessonViewer->showSinglePage(run.pageTitle(terminology), run.htmlPage(), e->DISPLAY_DESC, terminology);
}

void TCourseEntriesPage::entryPreviewLessonFinished()
{
    if (lessonViewer) {
        lessonViewer->hide();
        lessonViewer->deleteLater();
    }
    lessonViewer = nullptr;
}

void TCourseEntriesPage::on_setEntryDrillPercentageParams_clicked()
{
    TCourseEntry *e = currentEntry();
    if (!e || !course || !e->drill())
        return;
    // Modal; the form edits the entry in memory, and the page saves it later with the other
    // entries.
    auto *form = new TAdminCourseDrillPercentageForm(this);
    form->setEntry(course, e);
    form->exec();
    form->deleteLater();
}

void TCourseEntriesPage::on_btnSelectQuestions_clicked()
{
    TCourseEntry *e = currentEntry();
    TAppSession *s = session();
    if (!e || !e->drill() || !s)
        return;
    // The selection form is created once and reused; finished is connected only when the form is
    // created, so the slot is connected once.
    const bool created = !selectForm;
    if (created)
        selectForm = new TSelectContentQuestionsForm(s, s->formParent());
    // The form opens read-only when the page is read-only or the entry has results.
    selectForm->fill(e->drill()->questions, readOnly || e->hasResults, TProgramSettings::instance()->appNum());
    emit showAdminForm(selectForm, created);
    if (created)
        connect(selectForm, &TAdminForm::finished, this, &TCourseEntriesPage::selectQuestionsFinished);
}

void TCourseEntriesPage::selectQuestionsFinished()
{
    TCourseEntry *e = currentEntry();
    // In the read-only cases the entry keeps its questions.
    if (!selectForm || !e || !e->drill() || readOnly || e->hasResults)
        return;
    QList<int> numbers;
    selectForm->selectedQuestions(numbers);
    // The chosen numbers replace the drill's question list, and the entry is redisplayed.
    e->drill()->questions = numbers;
    showCurrentEntry();
}

bool TCourseEntriesPage::validateAndSave()
{
    // Called on close: full validation first, then the save.
    if (!applyCurrentEntry(true))
        return false;
    if (!saveEntries()) {
        // A write that keeps failing (a lost connection) must not keep the user in the form.
        if (!askQuestion(tr("Your changes could not be saved.  Close without saving them?")))
            return false;
        // Closing anyway reloads from the database, dropping the unsaved edits.
        updating = true;
        readEntries(currentEntryNum);
        updating = false;
        showCurrentEntry();
        return true;
    }
    // A course with library questions gets a reminder about media downloads.
    if (containsLibraryQuestions && course)
        showWarning(isTestCourse() ? tr("Note that your test contains library questions with media that will be "
                                        "downloaded before your students can begin their first attempt.")
                                   : tr("Note that your course contains library questions with media that will be "
                                        "downloaded before your students can begin their first attempt."));
    return true;
}

namespace {
// Adapts the registration's argument order, where the form id and course number come first, to
// createHostForm.
TAdminForm *createEntriesHost(int formId, int currentNum, QObject *owner, QWidget *parent)
{
    return TCourseEntriesPage::createHostForm(formId, owner, parent, currentNum);
}
} // namespace

// The same host serves the full, course and test entry page ids.
VELNOR_REGISTER_ADMIN_HOST(TCourseEntriesPage, ADMIN_COURSE_FULL, 1, createEntriesHost);
VELNOR_REGISTER_ADMIN_HOST(TCourseEntriesPage, ADMIN_COURSE_COURSE, 1, createEntriesHost);
VELNOR_REGISTER_ADMIN_HOST(TCourseEntriesPage, ADMIN_COURSE_TEST, 1, createEntriesHost);
