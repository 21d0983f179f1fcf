/*
 * Shows the topics of one syllabus and, for the chosen topic, its levels, and edits the selected
 * level's name, description, test-only flag and library-question share in place. The widgets reach
 * the TLevel only through validateLevel, and saveLevels writes every changed level of the syllabus
 * in one committed step. saveFirst sends this through the owning syllabus page's gate when there
 * is one. Insert, delete, copy, move and copy-to-syllabus save first; then they change the
 * in-memory list and, for delete, copy and move, the database at once. m_loading keeps
 * programmatic widget updates from being taken as user edits, and a short timer emits
 * syllabiReloaded after each successful save.
 */
#include "admin/syllabus/syllabusentriespage.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/library/selectcontentquestionsform.h"
#include "admin/syllabus/copylevelsyllabusform.h"
#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "pages/levelforms/tleveleditform.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/library/contentquestion.h"
#include "theory/duration.h"
#include "topicsframework/drill.h"
#include "topicsframework/topic.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"
#include "ui/velnorform.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A single translation context for the page's fixed strings; the messages built inside methods use
// tr().
QString entriesText(const char *text)
{
    return QCoreApplication::translate("SyllabusEntriesPage", text);
}

// Every tool button of the page gets the same style property and auto-raise, with its object name
// taken from name.
QToolButton *entriesToolButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    b->setAutoRaise(true);
    return b;
}

QLabel *entriesHeading(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("style", QStringLiteral("pageSubHeading"));
    return label;
}

} // namespace

// m_emptyLevel fills the detail widgets when no level is selected, so showLevelDetails always has
// a level to show.
TSyllabusEntriesPage::TSyllabusEntriesPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent), m_emptyLevel(std::make_unique<TLevel>())
{
    setObjectName(QStringLiteral("SyllabusEntriesPage"));
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(20);

    auto *leftPane = new QVBoxLayout;
    auto *topicHead = new QHBoxLayout;
    labelSyllabusTopics = entriesHeading(this, "labelSyllabusTopics");
    btnEditTopics = entriesToolButton(this, "btnEditTopics");
    btnMiscTopics = entriesToolButton(this, "btnMiscTopics");
    btnMiscTopics->setPopupMode(QToolButton::InstantPopup);
    topicHead->addWidget(labelSyllabusTopics);
    topicHead->addStretch(1);
    topicHead->addWidget(btnEditTopics);
    topicHead->addWidget(btnMiscTopics);
    leftPane->addLayout(topicHead);
    topicList = new TListWidget(this);
    topicList->setObjectName(QStringLiteral("topicList"));
    topicList->setAttribute(Qt::WA_MacShowFocusRect, false);
    leftPane->addWidget(topicList);
    main->addLayout(leftPane, 1);

    auto *rightPane = new QVBoxLayout;
    auto *levelHead = new QHBoxLayout;
    labelSyllabusLevels = entriesHeading(this, "labelSyllabusLevels");
    levelHead->addWidget(labelSyllabusLevels);
    levelHead->addStretch(1);
    btnInsertLevel = entriesToolButton(this, "btnInsertLevel");
    btnDeleteLevel = entriesToolButton(this, "btnDeleteLevel");
    btnCopyLevel = entriesToolButton(this, "btnCopyLevel");
    btnEditLevel = entriesToolButton(this, "btnEditLevel");
    btnEditLevel->setPopupMode(QToolButton::InstantPopup);
    btnMoveUpLevel = entriesToolButton(this, "btnMoveUpLevel");
    btnMoveDownLevel = entriesToolButton(this, "btnMoveDownLevel");
    btnMiscLevels = entriesToolButton(this, "btnMiscLevels");
    btnMiscLevels->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton *b : {btnInsertLevel, btnDeleteLevel, btnCopyLevel, btnEditLevel, btnMoveUpLevel,
                           btnMoveDownLevel, btnMiscLevels})
        levelHead->addWidget(b);
    rightPane->addLayout(levelHead);
    levelList = new TListWidget(this);
    levelList->setObjectName(QStringLiteral("levelList"));
    levelList->setSelectionBehavior(QAbstractItemView::SelectRows);
    levelList->setAttribute(Qt::WA_MacShowFocusRect, false);
    rightPane->addWidget(levelList, 1);
    labelLevelDetails = entriesHeading(this, "labelLevelDetails");
    rightPane->addWidget(labelLevelDetails);
    groupLevelDetails = new QFrame(this);
    groupLevelDetails->setObjectName(QStringLiteral("groupLevelDetails"));
    groupLevelDetails->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(groupLevelDetails);
    labelName = new QLabel(groupLevelDetails);
    edtLevelName = new QLineEdit(groupLevelDetails);
    edtLevelName->setObjectName(QStringLiteral("edtLevelName"));
    grid->addWidget(labelName, 0, 0);
    grid->addWidget(edtLevelName, 0, 1);
    labelDescription = new QLabel(groupLevelDetails);
    levelMemo = new TTextEdit(groupLevelDetails);
    levelMemo->setObjectName(QStringLiteral("levelMemo"));
    levelMemo->setAcceptRichText(false);
    levelMemo->setTabChangesFocus(true);
    levelMemo->setMinimumHeight(60);
    levelMemo->setMaximumHeight(100);
    grid->addWidget(labelDescription, 3, 0, Qt::AlignTop);
    grid->addWidget(levelMemo, 3, 1);
    labelContent = new QLabel(groupLevelDetails);
    labelContent->setObjectName(QStringLiteral("labelContent"));
    useContentFrame = new QFrame(groupLevelDetails);
    useContentFrame->setObjectName(QStringLiteral("useContentFrame"));
    auto *contentLayout = new QVBoxLayout(useContentFrame);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    useContentPercentage = new QSlider(Qt::Horizontal, useContentFrame);
    useContentPercentage->setObjectName(QStringLiteral("useContentPercentage"));
    // The slider holds the library share. 0 means generated questions only, 100 means library
    // questions only, and it starts at 100 until a level is shown.
    useContentPercentage->setRange(0, 100);
    useContentPercentage->setValue(100);
    useContentPercentage->setTickPosition(QSlider::NoTicks);
    useContentValueLabel = new QLabel(useContentFrame);
    useContentValueLabel->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(useContentPercentage);
    contentLayout->addWidget(useContentValueLabel);
    grid->addWidget(labelContent, 5, 0);
    grid->addWidget(useContentFrame, 5, 1);
    labelOptions = new QLabel(groupLevelDetails);
    cbLevelTestOnly = new QCheckBox(groupLevelDetails);
    cbLevelTestOnly->setObjectName(QStringLiteral("cbLevelTestOnly"));
    grid->addWidget(labelOptions, 6, 0);
    grid->addWidget(cbLevelTestOnly, 6, 1);
    rightPane->addWidget(groupLevelDetails);
    main->addLayout(rightPane, 1);

    actionCopyToSyllabus = new QAction(this);
    actionFilterTopics = new QAction(this);
    actionFilterTopics->setCheckable(true);
    actionEditLevel = new QAction(this);
    actionEditLibraryQuestions = new QAction(this);
    actionEditChords = new QAction(this);
    actionEditScales = new QAction(this);
    actionEditConcepts = new QAction(this);
    actionEditTerms = new QAction(this);
    auto *topicMenu = new QMenu(this);
    topicMenu->addAction(actionEditChords);
    // Concepts and terms are offered only in edition 2; every other edition gets chords and scales
    // alone.
    const int edition = TProgramSettings::instance()->appNum();
    if (edition == 2)
        topicMenu->addAction(actionEditConcepts);
    topicMenu->addAction(actionEditScales);
    if (edition == 2)
        topicMenu->addAction(actionEditTerms);
    topicMenu->addSeparator();
    topicMenu->addAction(actionFilterTopics);
    btnMiscTopics->setMenu(topicMenu);
    auto *editMenu = new QMenu(this);
    editMenu->addAction(actionEditLevel);
    editMenu->addAction(actionEditLibraryQuestions);
    btnEditLevel->setMenu(editMenu);
    auto *levelMenu = new QMenu(this);
    levelMenu->addAction(actionCopyToSyllabus);
    btnMiscLevels->setMenu(levelMenu);

    setTabOrder(topicList, levelList);
    setTabOrder(levelList, edtLevelName);
    setTabOrder(edtLevelName, levelMemo);
    setTabOrder(levelMemo, useContentPercentage);
    setTabOrder(useContentPercentage, cbLevelTestOnly);
    setTabOrder(cbLevelTestOnly, btnEditTopics);
    setTabOrder(btnEditTopics, btnMiscTopics);
    setTabOrder(btnMiscTopics, btnInsertLevel);
    setTabOrder(btnInsertLevel, btnDeleteLevel);
    setTabOrder(btnDeleteLevel, btnCopyLevel);
    setTabOrder(btnCopyLevel, btnEditLevel);
    setTabOrder(btnEditLevel, btnMoveUpLevel);
    setTabOrder(btnMoveUpLevel, btnMoveDownLevel);
    setTabOrder(btnMoveDownLevel, btnMiscLevels);

    // retranslate runs only after every widget and action exists, because it sets text on all of
    // them.
    retranslate();
    applyButtonImages(this);
    // The name field is capped at the database's name length, but never below 1, so a non-positive
    // length cannot forbid typing altogether.
    if (TAppSession *s = session())
        edtLevelName->setMaxLength(qMax(1, TLevel::nameLength(s->mainDatabase())));

    connect(actionCopyToSyllabus, &QAction::triggered, this, &TSyllabusEntriesPage::on_actionCopyToSyllabus_triggered);
    connect(actionEditLevel, &QAction::triggered, this, &TSyllabusEntriesPage::on_actionEditLevel_triggered);
    connect(actionEditLibraryQuestions, &QAction::triggered, this,
            &TSyllabusEntriesPage::on_actionEditLibraryQuestions_triggered);
    connect(actionFilterTopics, &QAction::toggled, this, &TSyllabusEntriesPage::on_actionFilterTopics_toggled);
    connect(actionEditChords, &QAction::triggered, this, &TSyllabusEntriesPage::on_actionEditChords_triggered);
    connect(actionEditConcepts, &QAction::triggered, this, &TSyllabusEntriesPage::on_actionEditConcepts_triggered);
    connect(actionEditScales, &QAction::triggered, this, &TSyllabusEntriesPage::on_actionEditScales_triggered);
    connect(actionEditTerms, &QAction::triggered, this, &TSyllabusEntriesPage::on_actionEditTerms_triggered);
    connect(btnCopyLevel, &QToolButton::clicked, this, &TSyllabusEntriesPage::on_btnCopyLevel_clicked);
    connect(btnDeleteLevel, &QToolButton::clicked, this, &TSyllabusEntriesPage::on_btnDeleteLevel_clicked);
    connect(btnInsertLevel, &QToolButton::clicked, this, &TSyllabusEntriesPage::on_btnInsertLevel_clicked);
    connect(btnEditTopics, &QToolButton::clicked, this, &TSyllabusEntriesPage::on_btnEditTopics_clicked);
    connect(btnMoveDownLevel, &QToolButton::clicked, this, &TSyllabusEntriesPage::on_btnMoveDownLevel_clicked);
    connect(btnMoveUpLevel, &QToolButton::clicked, this, &TSyllabusEntriesPage::on_btnMoveUpLevel_clicked);
    connect(edtLevelName, &QLineEdit::textEdited, this, &TSyllabusEntriesPage::on_edtLevelName_textEdited);
    connect(levelList, &QListWidget::currentItemChanged, this, &TSyllabusEntriesPage::on_levelList_currentItemChanged);
    connect(topicList, &QListWidget::currentItemChanged, this, &TSyllabusEntriesPage::on_topicList_currentItemChanged);
    connect(useContentPercentage, &QSlider::valueChanged, this,
            &TSyllabusEntriesPage::on_useContentPercentage_valueChanged);
    // A successful saveLevels starts this timer, and its timeout emits the session's
    // syllabiReloaded; reloadPending reports whether that signal is still due. Restarting the
    // timer within 10 ms folds several saves into one signal.
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(10);
    if (TAppSession *s = session()) {
        // A reload of the topics rebuilds the topic list and, through it, the level list.
        connect(s, &TAppSession::topicsReloaded, this, &TSyllabusEntriesPage::topicEditFinish);
        connect(m_reloadTimer, &QTimer::timeout, s, &TAppSession::syllabiReloaded);
    }
    // Ends by showing the empty level, so the edit controls start disabled until a syllabus with
    // levels is set.
    m_loading = false;
    showLevelDetails();
}

// The level editor is created with formParent() as its parent, so the page deletes an editor that
// is still open itself; deleteLater defers the deletion past pending events.
TSyllabusEntriesPage::~TSyllabusEntriesPage()
{
    if (m_levelEditForm)
        m_levelEditForm->deleteLater();
}

// Wraps a standalone entries page in a generic admin form for one syllabus. The page is created
// without a parent and handed to the form, and the caption names the syllabus only when its number
// was found.
TAdminForm *TSyllabusEntriesPage::createHostForm(int pageId, QObject *owner, QWidget *parent, int syllabusNumber)
{
    auto *page = new TSyllabusEntriesPage(pageId, owner, nullptr);
    auto *form = new TAdminFormGeneric(page, parent, adminResizableFlags());
    page->setSyllabus(syllabusNumber);
    if (const TSyllabus *s = page->syllabus())
        form->setWindowCaption(tr("Entries - %1").arg(s->SYLLABUS_NAME));
    return form;
}

void TSyllabusEntriesPage::retranslate()
{
    labelSyllabusTopics->setText(entriesText("Topics"));
    btnEditTopics->setToolTip(entriesText("Edit custom topics and groups"));
    btnMiscTopics->setText(QStringLiteral("..."));
    btnMiscTopics->setToolTip(entriesText("Open Topics Menu"));
    labelSyllabusLevels->setText(entriesText("Levels"));
    btnInsertLevel->setToolTip(entriesText("New Level"));
    btnDeleteLevel->setToolTip(entriesText("Delete Level"));
    btnCopyLevel->setToolTip(entriesText("Copy Level"));
    btnEditLevel->setToolTip(entriesText("Edit Level"));
    btnMoveUpLevel->setToolTip(entriesText("Move Level Up"));
    btnMoveDownLevel->setToolTip(entriesText("Move Level Down"));
    btnMiscLevels->setToolTip(entriesText("Open Syllabus Menu"));
    labelLevelDetails->setText(entriesText("Level Details"));
    labelName->setText(entriesText("Name:"));
    labelDescription->setText(entriesText("Description:"));
    labelContent->setText(entriesText("Content:"));
    labelOptions->setText(entriesText("Options:"));
    cbLevelTestOnly->setText(entriesText("Test only"));
    actionCopyToSyllabus->setText(entriesText("Copy to Syllabus"));
    actionCopyToSyllabus->setToolTip(entriesText("Copy this level to another syllabus"));
    actionFilterTopics->setText(entriesText("Only show topics that have levels for the chosen syllabus"));
    actionEditLevel->setText(entriesText("Edit level..."));
    actionEditLibraryQuestions->setText(entriesText("Edit library questions..."));
    actionEditChords->setText(entriesText("Edit Chords..."));
    actionEditScales->setText(entriesText("Edit Scales..."));
    actionEditConcepts->setText(entriesText("Edit Concepts..."));
    actionEditTerms->setText(entriesText("Edit Terms..."));
}

// Looks the syllabus up by number on every call instead of keeping a pointer, so a reloaded list
// is picked up; a number of 0 or an unknown number gives null.
TSyllabus *TSyllabusEntriesPage::syllabus() const
{
    TAppSession *s = session();
    return s && s->syllabusList() && m_syllabusNumber > 0 ? s->syllabusList()->find(m_syllabusNumber) : nullptr;
}

// Null until both a syllabus and a positive topic are set, and also when that topic has no list.
TLevelList *TSyllabusEntriesPage::levels() const
{
    TSyllabus *s = syllabus();
    return s && m_topicNumber > 0 ? s->topicLevels(m_topicNumber) : nullptr;
}

// m_levelRow is an index into the full level list, which also holds deleted levels, not a row of
// levelList; -1 means no level.
TLevel *TSyllabusEntriesPage::currentLevel() const
{
    TLevelList *list = levels();
    return list && m_levelRow >= 0 && m_levelRow < list->count() ? list->at(m_levelRow) : nullptr;
}

// Syllabi that are not EDITABLE and locked imports refuse level changes. This drives the enable
// states and the guards of the insert, delete, copy and move actions.
bool TSyllabusEntriesPage::isModifiable() const
{
    const TSyllabus *s = syllabus();
    return s && s->EDITABLE && !s->isLocked();
}

QWidget *TSyllabusEntriesPage::formParent() const
{
    TAppSession *s = session();
    return s ? s->formParent() : nullptr;
}

// A topic that is not found in the manager's list, or a missing manager, counts as not custom.
bool TSyllabusEntriesPage::isCustomTopic(int topicNumber) const
{
    TAppSession *s = session();
    const QSharedPointer<TTopicManager> manager = s ? TTopicManager::of(*s) : QSharedPointer<TTopicManager>();
    if (!manager)
        return false;
    const TTopicRef topic = findTopicInList(manager->topics, topicNumber);
    return topic && topic->CUSTOM_TOPIC;
}

// Editions 1 and 2 show the description with its duration markup expanded in the syllabus's rhythm
// terminology, American or British; every other edition shows the raw text. validateLevel compares
// against this same text to tell whether the user changed it.
QString TSyllabusEntriesPage::shownDescription(const TLevel &level) const
{
    const TSyllabus *s = syllabus();
    const int edition = TProgramSettings::instance()->appNum();
    if (s && (edition == 1 || edition == 2))
        return TDuration::expandMarkup(level.LEVEL_DESC,
                                       s->drillOptions.rhythmUSFlag ? TDuration::American : TDuration::British);
    return level.LEVEL_DESC;
}

// An unknown number is reset to 0, so later lookups stop at syllabus(). The topic list is then
// rebuilt, which also refills the levels.
void TSyllabusEntriesPage::setSyllabus(int syllabusNumber)
{
    m_syllabusNumber = syllabusNumber;
    if (const TSyllabus *s = syllabus())
        setCopyright(s->COPYRIGHT_MESSAGE);
    else
        m_syllabusNumber = 0;
    topicEditFinish();
}

// Inside the syllabus page the whole page's gate runs: its details, this page, and every changed
// syllabus. A standalone page runs only its own level check and save.
bool TSyllabusEntriesPage::saveFirst()
{
    if (syllabusPage)
        return syllabusPage->validateAndSave();
    return validateAndSave();
}

void TSyllabusEntriesPage::topicEditFinish()
{
    TAppSession *s = session();
    TSyllabus *shown = syllabus();
    const QSharedPointer<TTopicManager> manager = s ? TTopicManager::of(*s) : QSharedPointer<TTopicManager>();
    m_loading = true;
    if (shown && manager) {
        // Editions other than 1 and 2 ask the topic choice lists for their prefixed form.
        const bool prefix = TProgramSettings::instance()->appNum() != 1 && TProgramSettings::instance()->appNum() != 2;
        QList<int> withLevels;
        // With the filter on, only topics that have levels in this syllabus are listed; when no
        // topic has any, the empty result falls back to the full list.
        if (actionFilterTopics->isChecked())
            withLevels = shown->topicsWithLevels(QList<int>());
        const TIntTextList items = withLevels.isEmpty() ? topicChoiceList(manager->topics, prefix)
                                                        : topicChoiceListFor(manager->topics, withLevels, prefix);
        // Keeps the current topic selected while it is still listed. The returned row is applied
        // while m_loading blocks the topic change handler.
        const int row = topicList->setValueItems(items, m_topicNumber > 0 ? m_topicNumber : -1, -1, false);
        topicList->setCurrentRow(row);
    } else {
        topicList->clearItems();
    }
    m_loading = false;
    // Read back from the list, so m_topicNumber follows whatever row the list ended on, or becomes
    // 0 when there is no row.
    m_topicNumber = topicList->currentValue(0);
    fillLevelList(0);
}

void TSyllabusEntriesPage::reloadLevelList()
{
    fillLevelList(0);
}

// levelNumber chooses the row to select; a value of 0 or less selects the first level.
// ensureTopicLevels is used rather than topicLevels, so a topic with no list yet gets one here.
void TSyllabusEntriesPage::fillLevelList(int levelNumber)
{
    // Reset first so that no level counts as current until showLevelDetails runs, and edits cannot
    // land on a stale index. With -1 here, the level change handler also skips its save-first
    // step.
    m_levelRow = -1;
    m_loading = true;
    TAppSession *s = session();
    TSyllabus *shown = syllabus();
    TLevelList *list = nullptr;
    if (shown && m_topicNumber > 0 && s)
        list = shown->ensureTopicLevels(m_topicNumber, s->topicDirectory().data());
    TIntTextList items;
    if (list) {
        for (const TLevel *level : *list)
            if (!level->deleted)
                items.append(TIntText(level->LEVEL_DEF_NUM, level->LEVEL_NAME));
    }
    int row = levelList->setValueItems(items, levelNumber > 0 ? levelNumber : -1, -1, false);
    if (levelNumber <= 0 && !items.isEmpty())
        row = 0;
    m_loading = false;
    // When the row does not change, no currentItemChanged arrives, so the details are shown here.
    // Otherwise selecting the row triggers on_levelList_currentItemChanged, which shows them.
    if (row < 0 || row == levelList->currentRow())
        showLevelDetails();
    else
        levelList->setCurrentRowVisible(row);
}

// Maps the selected row's level number back to its index in the full list. It then fills the
// widgets and sets each control's enable state from isModifiable, the selection and the row's
// position.
void TSyllabusEntriesPage::showLevelDetails()
{
    TLevelList *list = levels();
    const int value = levelList->currentValue(0);
    m_levelRow = list && levelList->currentRow() >= 0 ? list->indexOfLevel(value) : -1;
    m_loading = true;
    const TLevel *level = currentLevel();
    // With no level selected, the blank m_emptyLevel fills the widgets, so they are cleared
    // instead of keeping the previous level's values.
    const TLevel &shown = level ? *level : *m_emptyLevel;
    edtLevelName->setText(shown.LEVEL_NAME);
    levelMemo->setPlainText(shownDescription(shown));
    cbLevelTestOnly->setChecked(shown.TEST_ONLY);
    useContentPercentage->setValue(shown.USE_CONTENT_PERCENTAGE);

    const bool modifiable = isModifiable();
    const bool editable = modifiable && level;
    const int rows = levelList->count();
    const int row = levelList->currentRow();
    // When there are no library questions at all, the content slider is disabled and forced to 0,
    // meaning generated questions only.
    const bool haveQuestions = !TContentQuestionList::instance().isEmpty();
    edtLevelName->setEnabled(editable);
    levelMemo->setEnabled(editable);
    cbLevelTestOnly->setEnabled(editable);
    useContentFrame->setEnabled(editable && haveQuestions);
    if (!haveQuestions)
        useContentPercentage->setValue(0);
    btnInsertLevel->setEnabled(modifiable);
    btnDeleteLevel->setEnabled(editable && rows > 0);
    btnCopyLevel->setEnabled(editable && rows > 0);
    btnEditLevel->setEnabled(rows > 0);
    // Moving up needs a row above and moving down a row below. With 3 rows, row 0 enables only
    // down and row 2 enables only up.
    btnMoveUpLevel->setEnabled(editable && rows > 0 && row > 0);
    btnMoveDownLevel->setEnabled(editable && rows > 0 && row < rows - 1);
    TAppSession *s = session();
    // Copy to syllabus only reads this syllabus, so it needs levels and at least one valid
    // destination, not isModifiable.
    actionCopyToSyllabus->setEnabled(rows > 0 && s && s->syllabusList()
                                     && !TAdminCopyLevelSyllabusForm::copyTargets(*s->syllabusList(), m_syllabusNumber).isEmpty());
    actionEditLibraryQuestions->setText(editable ? entriesText("Select library questions...")
                                                 : entriesText("View selected questions..."));
    // Custom topics hide the level editor and the content share. When there is no list, the
    // previous visibility is kept.
    if (list) {
        const bool custom = isCustomTopic(list->TOPIC_NUM);
        actionEditLevel->setVisible(!custom);
        useContentFrame->setVisible(!custom);
        labelContent->setVisible(!custom);
    }
    // Called directly because setValue emits nothing when the value is unchanged, which would
    // leave the label and action states of the previous level.
    on_useContentPercentage_valueChanged(shown.USE_CONTENT_PERCENTAGE);
    m_loading = false;
}

// The value is the library share. For 30 the label reads "70% generated, 30% library". The level
// editor stays enabled while generated questions remain (below 100), and the library selector
// while the share is above 0.
void TSyllabusEntriesPage::on_useContentPercentage_valueChanged(int value)
{
    if (value <= 0)
        useContentValueLabel->setText(entriesText("Generated questions only"));
    else if (value >= 100)
        useContentValueLabel->setText(entriesText("Library questions only"));
    else
        useContentValueLabel->setText(entriesText("%1% generated, %2% library").arg(100 - value).arg(value));
    actionEditLevel->setEnabled(value < 100);
    actionEditLibraryQuestions->setEnabled(value > 0);
}

// Copies typing into the list row at once; the level record itself changes only when validateLevel
// accepts the name.
void TSyllabusEntriesPage::on_edtLevelName_textEdited(const QString &text)
{
    if (m_loading || levelList->currentRow() < 0)
        return;
    if (QListWidgetItem *item = levelList->currentItem())
        levelList->setItemText(item, text);
}

void TSyllabusEntriesPage::on_levelList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(current)
    if (m_loading)
        return;
    const TLevel *shown = currentLevel();
    // Leaving the level that m_levelRow still holds must first save its edits. If the save fails,
    // the level list is refilled from the records 10 ms later, outside this signal.
    if (previous && shown && TListWidget::itemValueOrDefault(previous, 0) == shown->LEVEL_DEF_NUM && !saveFirst()) {
        QTimer::singleShot(10, this, &TSyllabusEntriesPage::reloadLevelList);
        return;
    }
    showLevelDetails();
}

void TSyllabusEntriesPage::on_topicList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (m_loading || m_filterGuard)
        return;
    // A previous item equal to m_topicNumber confirms that the pending edits belong to the topic
    // being left; m_filterGuard stops this handler while a filter toggle is being undone.
    if (previous && TListWidget::itemValueOrDefault(previous, 0) == m_topicNumber && !saveFirst()) {
        QTimer::singleShot(10, this, &TSyllabusEntriesPage::reloadLevelList);
        return;
    }
    m_topicNumber = TListWidget::itemValueOrDefault(current, 0);
    fillLevelList(0);
}

// Returns true without checking when there is nothing to check: no level, a programmatic update, a
// syllabus that may not change, or no session.
bool TSyllabusEntriesPage::validateLevel()
{
    TLevel *level = currentLevel();
    TAppSession *s = session();
    if (!level || m_loading || !isModifiable() || !s)
        return true;
    // The edits are checked on a copy and reach the level only when they pass, so a refused value
    // can never be written by a later save of other levels.
    TLevel edited(*level);
    const QString name = edtLevelName->text().trimmed();
    const QString memo = levelMemo->toPlainText();
    bool changed = false;
    if (edited.LEVEL_NAME != name) {
        edited.LEVEL_NAME = name;
        changed = true;
    }
    if (edited.TEST_ONLY != cbLevelTestOnly->isChecked()) {
        edited.TEST_ONLY = cbLevelTestOnly->isChecked();
        changed = true;
    }
    // The description is shown with its duration markup expanded: it is stored (expanded) only when
    // the user changed it, so untouched levels keep their markup.
    if (memo != shownDescription(*level)) {
        edited.LEVEL_DESC = memo;
        changed = true;
    }
    if (edited.USE_CONTENT_PERCENTAGE != useContentPercentage->value()) {
        edited.USE_CONTENT_PERCENTAGE = useContentPercentage->value();
        changed = true;
    }
    // An empty message from validate means the record passes. Only then does the topic-wide
    // duplicate check run, case-insensitively, ignoring deleted levels and this level itself.
    QString message = edited.validate(s->mainDatabase());
    if (message.isEmpty()) {
        TLevelList *list = levels();
        for (int i = 0; list && i < list->count(); ++i) {
            const TLevel *other = list->at(i);
            if (other != level && !other->deleted && other->LEVEL_NAME.compare(name, Qt::CaseInsensitive) == 0) {
                message = QStringLiteral("You cannot have two levels with the same Name in the same topic of a syllabus");
                break;
            }
        }
    }
    if (!message.isEmpty()) {
        showWarning(message);
        edtLevelName->setFocus();
        return false;
    }
    // Only the four edited fields are copied back, and modified marks the level for saveLevels. An
    // unchanged level stays unmarked, so it is not written.
    if (changed) {
        level->LEVEL_NAME = edited.LEVEL_NAME;
        level->TEST_ONLY = edited.TEST_ONLY;
        level->LEVEL_DESC = edited.LEVEL_DESC;
        level->USE_CONTENT_PERCENTAGE = edited.USE_CONTENT_PERCENTAGE;
        level->modified = true;
    }
    return true;
}

// Writes only when the syllabus reports changed levels; with no changed levels, no syllabus or no
// session it succeeds without touching the database.
bool TSyllabusEntriesPage::saveLevels()
{
    TSyllabus *shown = syllabus();
    TAppSession *s = session();
    if (!shown || !s || !shown->levelsChanged())
        return true;
    TTaskResult result;
    bool commitFailed = false;
    // Adapts TSyllabus::saveLevels to the save callback that saveCommitted takes.
    struct LevelWriter
    {
        TSyllabus &syllabus;
        bool save(TTaskResult &r, TSqlQuery &q) { return syllabus.saveLevels(r, q); }
    } writer{*shown};
    const bool ok = saveCommitted(result, s->mainDatabase(), writer, [&](TTaskResult &, TSqlQuery &) {
        commitFailed = true;  // every write passed; only the commit can still fail
        return true;
    });
    // commitFailed chooses the message: when it is set only the commit failed, and when it is
    // unset one of the writes failed.
    if (!ok) {
        showTaskError(commitFailed ? tr("We couldn't commit level details.") : tr("We couldn't save level details."),
                      result);
        return false;
    }
    // Only a successful save schedules the reload signal.
    m_reloadTimer->start();
    return true;
}

// True from a successful save until the deferred syllabiReloaded signal has been emitted.
bool TSyllabusEntriesPage::reloadPending() const
{
    return m_reloadTimer->isActive();
}

// The current level's edits must pass before any level is written; a refusal writes nothing.
bool TSyllabusEntriesPage::validateAndSave()
{
    return validateLevel() && saveLevels();
}

// Saves pending edits first. The new level exists only in memory as a new record until the next
// saveLevels writes it.
void TSyllabusEntriesPage::on_btnInsertLevel_clicked()
{
    TAppSession *s = session();
    if (!isModifiable() || !s || !saveFirst())
        return;
    TSyllabus *shown = syllabus();
    if (!shown)
        return;
    TTaskResult result;
    // A key below 1 means no level number could be reserved.
    const int key = TLevel::newKey(result, s->mainDatabase());
    if (key < 1) {
        showTaskError(tr("Unable to get new level number."), result);
        return;
    }
    // The topic is taken from the selected topic row, and a topic with no level list yet gets one.
    const int topic = topicList->currentValue(0);
    TLevelList *list = levels();
    if (!list)
        list = shown->ensureTopicLevels(topic, s->topicDirectory().data());
    if (!list)
        return;
    auto *level = new TLevel;
    level->newRecord = true;
    level->LEVEL_DEF_NUM = key;
    // The sequence follows the highest in the list, and the default name uses it: a highest
    // sequence of 3 gives sequence 4 and the name "Level 4".
    level->LEVEL_SEQ_NUM = list->maxSequence() + 1;
    level->LEVEL_NAME = tr("Level %1").arg(level->LEVEL_SEQ_NUM);
    level->TOPIC_NUM = topic;
    level->SYLLABUS_NUM = shown->SYLLABUS_NUM;
    // A level in a custom topic starts with library questions only; a level in any other topic
    // starts with generated questions only.
    level->USE_CONTENT_PERCENTAGE = isCustomTopic(topic) ? 100 : 0;
    list->append(level);
    m_topicNumber = topic;
    // Selects the new level by its key and puts the cursor in its name, ready for renaming.
    fillLevelList(key);
    edtLevelName->setFocus();
    edtLevelName->selectAll();
}

void TSyllabusEntriesPage::on_btnDeleteLevel_clicked()
{
    TLevelList *list = levels();
    TLevel *level = currentLevel();
    if (!list || !level || !isModifiable())
        return;
    // The question defaults to No. Once confirmed, the delete is marked in memory and saved at
    // once instead of waiting for the next save.
    if (!askQuestion(tr("Are you sure you wish to delete this level?\n\n%1\n\nIf you delete this level, all tests "
                        "entries, results, and settings using this level will be deleted!\n")
                         .arg(level->LEVEL_NAME),
                     QMessageBox::No))
        return;
    // The neighbour is found before the delete so that the list can select it afterwards.
    const int next = levelList->neighbourValue(level->LEVEL_DEF_NUM, 0);
    // A delete that fails must not be carried out later by an unrelated save: remember the marks and
    // sequence numbers the delete changes and put them back on failure.
    struct Marks { TLevel *level; int sequence; bool modified; bool deleted; };
    QList<Marks> before;
    for (TLevel *l : *list)
        before.append({l, l->LEVEL_SEQ_NUM, l->modified, l->deleted});
    // m_levelRow is an index into the full list, as in currentLevel.
    list->deleteLevelAt(m_levelRow);
    if (!saveLevels()) {
        for (const Marks &m : qAsConst(before)) {
            // Levels that are no longer in the list are skipped when the marks are put back.
            if (list->indexOf(m.level) < 0)
                continue;
            m.level->LEVEL_SEQ_NUM = m.sequence;
            m.level->modified = m.modified;
            m.level->deleted = m.deleted;
        }
        return;
    }
    fillLevelList(next);
}

// Builds a name that no non-deleted level of the topic uses, compared case-insensitively. "Scales"
// becomes "Copy of Scales"; if that is taken, "Copy of Scales (2)", then "(3)" and so on. A name
// that already starts with the prefix keeps it and loses any trailing " (n)", so copying "Copy of
// Scales (2)" tries "Copy of Scales" first. With a positive maxLength the base is cut to leave
// room for the suffix, keeping at least one character.
QString TSyllabusEntriesPage::copyName(const TLevelList &levels, const QString &name, int maxLength)
{
    auto taken = [&levels](const QString &candidate) {
        for (int i = 0; i < levels.count(); ++i) {
            const TLevel *other = levels.at(i);
            if (!other->deleted && other->LEVEL_NAME.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    const QString prefix = tr("Copy of %1");
    QString base = name.trimmed();
    // A copy of a copy is numbered rather than called "Copy of Copy of ...".
    const QString bare = prefix.arg(QString());
    if (!base.startsWith(bare, Qt::CaseInsensitive))
        base = prefix.arg(base);
    else
        base.remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)$")));
    // Each pass adds a different suffix and the topic holds only finitely many names, so the loop
    // always finds a free one.
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const int room = maxLength > 0 ? maxLength - suffix.length() : base.length();
        const QString candidate = base.left(qMax(1, room)).trimmed() + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

void TSyllabusEntriesPage::on_btnCopyLevel_clicked()
{
    TAppSession *s = session();
    // Saves first. The copy then gets the next sequence and a free name in one transaction, and it
    // enters the list only after the commit and a read-back.
    if (!levels() || !currentLevel() || !isModifiable() || !s || !saveFirst())
        return;
    TLevelList *list = levels();
    TLevel *level = currentLevel();
    TSyllabus *shown = syllabus();
    if (!list || !level || !shown)
        return;
    TTaskResult result;
    int key = 0;
    {
        // A return before commit leaves the transaction without a commit when it goes out of
        // scope.
        TTransaction transaction(s->mainDatabase());
        key = TLevel::copyLevel(result, level->LEVEL_DEF_NUM, list->maxSequence() + 1, s->mainDatabase());
        if (key < 1) {
            showTaskError(tr("Unable to copy level."), result);
            return;
        }
        // The copy takes its source's name, which the topic's names may not repeat: it gets a free one.
        TSqlQuery rename(s->mainDatabase());
        if (!rename.prepare(result, QStringLiteral("UPDATE G_LEVEL SET LEVEL_NAME = :LEVEL_NAME "
                                                   "WHERE LEVEL_DEF_NUM = :LEVEL_DEF_NUM"))) {
            showTaskError(tr("Unable to copy level."), result);
            return;
        }
        rename.bindString(QStringLiteral(":LEVEL_NAME"),
                          copyName(*list, level->LEVEL_NAME, TLevel::nameLength(s->mainDatabase())));
        rename.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), key);
        if (!rename.exec(result)) {
            showTaskError(tr("Unable to copy level."), result);
            return;
        }
        if (!transaction.commit(result)) {
            showTaskError(tr("Unable to commit copy level."), result);
            return;
        }
    }
    auto copy = std::make_unique<TLevel>();
    // The copy is read back from the database, so the list holds the stored record, including its
    // new name.
    if (!copy->readByNumber(result, s->mainDatabase(), key, shown->isTranslated())) {
        showTaskError(tr("Unable to read copied level."), result);
        return;
    }
    // The list takes ownership only after the read succeeded; on failure the unique_ptr frees the
    // copy.
    list->append(copy.release());
    fillLevelList(key);
}

// Swaps the selected level with its neighbour, first in the database by sequence number and then
// in memory, so that the two agree.
void TSyllabusEntriesPage::moveLevel(bool down)
{
    TAppSession *s = session();
    TLevelList *list = levels();
    if (!list || !currentLevel() || !isModifiable() || !s)
        return;
    const int row = levelList->currentRow();
    // The first row cannot move up and the last row cannot move down.
    if (down ? row >= levelList->count() - 1 : row <= 0)
        return;
    if (!saveFirst())
        return;
    // Looked up again after saveFirst so the pointers used below are current.
    list = levels();
    TLevel *level = currentLevel();
    if (!list || !level)
        return;
    // These are positions in the full list, not rows of levelList.
    const int index = list->indexOf(level);
    const int otherIndex = down ? index + 1 : index - 1;
    if (otherIndex < 0 || otherIndex >= list->count())
        return;
    TLevel *other = list->at(otherIndex);
    TTaskResult result;
    {
        TTransaction transaction(s->mainDatabase());
        const bool moved = down ? TLevel::moveDown(result, level->SYLLABUS_NUM, level->TOPIC_NUM, level->LEVEL_SEQ_NUM,
                                                   s->mainDatabase())
                                : TLevel::moveUp(result, level->SYLLABUS_NUM, level->TOPIC_NUM, level->LEVEL_SEQ_NUM,
                                                 s->mainDatabase());
        if (!moved) {
            showTaskError(down ? tr("Unable to move level down.") : tr("Unable to move level up."), result);
            return;
        }
        if (!transaction.commit(result)) {
            showTaskError(down ? tr("Unable to commit move level down.") : tr("Unable to commit move level up."),
                          result);
            return;
        }
    }
    // Swapping both the entries and their sequence numbers mirrors the database move; for example,
    // sequences 2 and 3 trade places.
    list->items.swapItemsAt(index, otherIndex);
    std::swap(level->LEVEL_SEQ_NUM, other->LEVEL_SEQ_NUM);
    fillLevelList(level->LEVEL_DEF_NUM);
}

void TSyllabusEntriesPage::on_btnMoveDownLevel_clicked()
{
    moveLevel(true);
}

void TSyllabusEntriesPage::on_btnMoveUpLevel_clicked()
{
    moveLevel(false);
}

void TSyllabusEntriesPage::on_actionFilterTopics_toggled(bool on)
{
    // Saves before changing which topics are listed. If the save fails, the toggle is undone, and
    // m_filterGuard keeps that undo from re-entering this slot and the topic handler.
    if (m_filterGuard)
        return;
    if (saveFirst()) {
        topicEditFinish();
        return;
    }
    m_filterGuard = true;
    actionFilterTopics->setChecked(!on);
    m_filterGuard = false;
}

void TSyllabusEntriesPage::on_actionEditChords_triggered()
{
    // The editors open through the showAdmin signal; the page does not create them.
    emit showAdmin(EDITOR_CHORDS, 0, 0);
}

void TSyllabusEntriesPage::on_actionEditConcepts_triggered()
{
    emit showAdmin(EDITOR_CONCEPTS, 0, 0);
}

void TSyllabusEntriesPage::on_actionEditScales_triggered()
{
    emit showAdmin(EDITOR_SCALES, 0, 0);
}

void TSyllabusEntriesPage::on_actionEditTerms_triggered()
{
    emit showAdmin(EDITOR_TERMS, 0, 0);
}

void TSyllabusEntriesPage::on_actionCopyToSyllabus_triggered()
{
    TAppSession *s = session();
    // Copies out of this syllabus, so it does not need isModifiable.
    if (!s || !syllabus() || !levels() || !currentLevel() || !saveFirst())
        return;
    TSyllabus *shown = syllabus();
    TLevelList *list = levels();
    TLevel *level = currentLevel();
    if (!shown || !list || !level)
        return;
    const QString topicName = topicList->textOfValue(list->TOPIC_NUM);
    int destinationNumber = 0;
    QString newName;
    {
        // The dialog is scoped so that it is destroyed as soon as its two values are read.
        TAdminCopyLevelSyllabusForm form(s, shown, list, topicName, level->LEVEL_NAME, this);
        if (form.exec() != QDialog::Accepted)
            return;
        destinationNumber = form.destinationSyllabus();
        newName = form.levelName();
    }
    TSyllabus *destination = s->syllabusList()->find(destinationNumber);
    // The destination is checked again after the dialog, against the same EDITABLE and lock rules
    // that copyTargets applies.
    if (!destination || !destination->EDITABLE || destination->isLocked()) {
        showError(tr("Unable to find to-syllabus %1.").arg(destinationNumber));
        return;
    }
    TTaskResult result;
    TLevelList *target = nullptr;
    int key = 0;
    {
        TTransaction transaction(s->mainDatabase());
        // The destination's topic list is created if it is missing, so the copy's sequence follows
        // its last level, or is 1 when the topic has none.
        target = destination->ensureTopicLevels(list->TOPIC_NUM, s->topicDirectory().data());
        const int sequence = (target ? target->maxSequence() : 0) + 1;
        key = TLevel::copyToSyllabus(result, level->LEVEL_DEF_NUM, sequence, destination->SYLLABUS_NUM, newName,
                                     s->mainDatabase());
        if (key < 1) {
            showTaskError(tr("Unable to copy level to syllabus %1.").arg(destination->SYLLABUS_NAME), result);
            return;
        }
        if (!transaction.commit(result)) {
            showTaskError(tr("Unable to commit copy level to syllabus %1.").arg(destination->SYLLABUS_NAME), result);
            return;
        }
    }
    auto copy = std::make_unique<TLevel>();
    if (!copy->readByNumber(result, s->mainDatabase(), key, destination->isTranslated())) {
        showTaskError(tr("Unable to read copied level."), result);
        return;
    }
    // The copy joins the destination's list only when that list exists; otherwise the unique_ptr
    // frees it.
    if (target)
        target->append(copy.release());
    showInformationTitled(tr("Copy level to syllabus"),
                          tr("'%1' from syllabus '%2' successfully copied as '%3' to syllabus '%4'.")
                              .arg(level->LEVEL_NAME, shown->SYLLABUS_NAME, newName, destination->SYLLABUS_NAME));
}

// Opens the drill's level editor on the current level. For a syllabus that may not change, it
// opens after a warning and its changes are not saved.
void TSyllabusEntriesPage::on_actionEditLevel_triggered()
{
    TAppSession *s = session();
    if (!s || !syllabus() || !levels() || !currentLevel() || !saveFirst())
        return;
    TSyllabus *shown = syllabus();
    TLevelList *list = levels();
    TLevel *level = currentLevel();
    const QSharedPointer<TTopicManager> manager = TTopicManager::of(*s);
    if (!shown || !list || !level || !manager)
        return;
    const int topicNumber = topicList->currentValue(0);
    if (!manager->findTopic(topicNumber)) {
        showWarningTitled(tr("Edit Level"), tr("Topic has not been registered - cannot edit it."));
        return;
    }
    if (isCustomTopic(topicNumber) && TContentQuestionList::instance().isEmpty()) {
        showWarningTitled(tr("Edit Level"), tr("There are no custom questions to put in this custom topic.  Create "
                                               "some custom questions and try again."));
        return;
    }
    const bool mayChange = isModifiable();
    if (!mayChange)
        showWarning(tr("This syllabus cannot be modified.  You are about to enter the level editing screen, and will "
                       "be able to view the contents of this level, but any changes that you make will NOT be saved."));
    // Only one editor and one drill are kept: earlier ones are scheduled for deletion before new
    // ones are made.
    if (m_levelEditForm) {
        m_levelEditForm->deleteLater();
        m_levelEditForm = nullptr;
    }
    if (m_drill)
        m_drill->deleteLater();
    TDrill *drill = manager->createDrill(topicNumber, this);
    if (!drill) {
        showWarningTitled(tr("Edit Level"), tr("Drill has not been implemented."));
        return;
    }
    m_drill = drill;
    // The drill gets its database, user, class, syllabus and levels before it reads its topic
    // levels and is pointed at the current level.
    drill->database = s->mainDatabase();
    drill->setUser(s->currentUser());
    drill->setClass(s->currentClass());
    drill->setSyllabus(*shown);
    drill->setLevels(*list);
    TTaskResult result;
    if (!drill->readTopicLevel(result, s->mainDatabase())) {
        showTaskErrorTitled(tr("Edit Level"), tr("Unable to read topic levels."), result);
        return;
    }
    drill->setCurrentLevelByNum(level->LEVEL_DEF_NUM);
    auto *form = new TLevelEditForm(s, drill, mayChange, formParent());
    // With deleteWhenFinished off, deletion is left to levelsEditFinished.
    form->deleteWhenFinished = false;
    m_levelEditForm = form;
    connect(form, &TAdminForm::finished, this, &TSyllabusEntriesPage::levelsEditFinished);
    emit showAdminForm(form, true);
}

void TSyllabusEntriesPage::levelsEditFinished()
{
    if (m_levelEditForm)
        m_levelEditForm->deleteLater();
    m_levelEditForm = nullptr;
    if (m_drill)
        m_drill->deleteLater();
    m_drill = nullptr;
}

void TSyllabusEntriesPage::on_actionEditLibraryQuestions_triggered()
{
    TAppSession *s = session();
    if (!s || !syllabus() || !levels() || !currentLevel() || !saveFirst())
        return;
    TLevel *level = currentLevel();
    if (!level || level->LEVEL_DEF_NUM == 0)
        return;
    // The level's library question numbers are read only when the level differs from the one read
    // last; otherwise the cached m_questions are shown.
    if (m_questionsLevel != level->LEVEL_DEF_NUM) {
        TTaskResult result;
        QList<int> numbers;
        if (!TTopicLevel::readLibraryQuestions(result, s->mainDatabase(), level->LEVEL_DEF_NUM, numbers)) {
            showTaskError(tr("Unable to read questions."), result);
            return;
        }
        m_questions = numbers;
        m_questionsLevel = level->LEVEL_DEF_NUM;
    }
    // The selection form is made once and reused, and created tells showAdminForm whether it is
    // new.
    const bool created = !m_questionsForm;
    if (created) {
        m_questionsForm = new TSelectContentQuestionsForm(s, formParent());
        m_questionsForm->deleteWhenFinished = false;
        connect(m_questionsForm, &TAdminForm::finished, this, &TSyllabusEntriesPage::selectQuestionsFinished);
    }
    bool readOnly = true;
    if (isModifiable()) {
        readOnly = false;
        // For a modifiable level with no questions and a share of 0, opening the selector raises
        // the share to 100 and checks that change into the level.
        if (m_questions.isEmpty() && useContentPercentage->value() == 0) {
            useContentPercentage->setValue(100);
            (void)validateLevel();
        }
    }
    m_questionsForm->fill(m_questions, readOnly, TProgramSettings::instance()->appNum());
    emit showAdminForm(m_questionsForm, created);
}

void TSyllabusEntriesPage::selectQuestionsFinished()
{
    TAppSession *s = session();
    TLevel *level = currentLevel();
    // Writes only when the level is still the one the form was filled for, may change, and has a
    // different selection.
    if (!s || !isModifiable() || !m_questionsForm || !level || level->LEVEL_DEF_NUM == 0
        || level->LEVEL_DEF_NUM != m_questionsLevel)
        return;
    QList<int> chosen;
    m_questionsForm->selectedQuestions(chosen);
    if (chosen == m_questions)
        return;
    TTaskResult result;
    {
        TTransaction transaction(s->mainDatabase());
        TSqlQuery query(s->mainDatabase());
        if (!TTopicLevel::writeLibraryQuestions(result, query, level->LEVEL_DEF_NUM, m_questions.size(), chosen)) {
            showTaskError(tr("Unable to write questions."), result);
            return;
        }
        if (!transaction.commit(result)) {
            showTaskError(tr("Unable to commit questions."), result);
            return;
        }
    }
    // m_questions changes only after the commit, so after a failed write the next comparison is
    // still made against the stored list.
    m_questions = chosen;
}

void TSyllabusEntriesPage::on_btnEditTopics_clicked()
{
    TAppSession *s = session();
    if (!s || !syllabus() || !saveFirst())
        return;
    // The topics form is created once and shown again on later clicks; when it finishes, the topic
    // list is rebuilt.
    if (m_topicsForm) {
        emit showAdminForm(m_topicsForm, false);
        return;
    }
    TAdminForm *form = TAdminManager::instance()->createForm(ADMIN_TOPIC, 0, 0, s, formParent());
    if (!form)
        return;
    form->deleteWhenFinished = false;
    m_topicsForm = form;
    connect(form, &TAdminForm::finished, this, &TSyllabusEntriesPage::topicEditFinish);
    emit showAdminForm(form, true);
}
