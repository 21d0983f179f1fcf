/*
 * Runs the administration page for the media library: a tree of library files and their extracts,
 * grouped by composer and filtered by content type and search, beside a list of the questions that
 * use the current row. Edits are held in the process-wide TContentFileData as modified, new and
 * deleted flags and written in one transaction by checkFileSave. reloadFileList, the search, the
 * filters and the edit actions call checkFileSave first, so a failed save stops them before
 * anything is reloaded. reloadFileList reloads the data, markUsedItems rebuilds the question
 * counts per file and per extract, and refreshFileTree rebuilds the rows and reselects
 * m_remembered. selectionChanged turns the current row into m_currentFile and m_currentExtract,
 * which the import, notation, copy, delete and properties actions work on.
 */
#include "admin/library/librarypage.h"

#include "adminframework/adminformgeneric.h"
#include "admin/library/contentextracteditor.h"
#include "admin/library/contentfileeditor.h"
#include "admin/library/contentquestionlistpage.h"
#include "core/programsettings.h"
#include "core/taskresult.h"
#include "database/database.h"
#include "database/datarecord.h"
#include "database/sqlquery.h"
#include "notationeditor/librarynotationstore.h"
#include "notationeditor/notationeditorhooks.h"
#include "notationeditor/notationeditoruser.h"
#include "records/appsession.h"
#include "records/catalogue/composer.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "records/library/libraryhooks.h"
#include "records/library/stores/contentfilestore.h"
#include "sound/front/audiosystem.h"
#include "theory/duration.h"
#include "ui/buttonimages.h"
#include "ui/filechooser.h"
#include "uidialogs/imageviewerform.h"
#include "ui/progressform.h"
#include "ui/velnorform.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/transferprogress.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

VELNOR_REGISTER_ADMIN_PAGE(TAdminContentFilePage, ADMIN_CONTENT_FILE, "library", QT_TRANSLATE_NOOP("TAdminPage", "Library"));

namespace {

// This is called at the start of most actions and on every selection change, so playback never
// runs on past a change of what is listed.
void stopLibrarySound()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

// Stores notation bytes as the library file. A new file then opens its properties editor, where the
// teacher names it (until then it is "notation editor.velml"), and what was changed there is saved.
bool storeAndDescribe(TTaskResult &result, TAppSession *session, QWidget *parent, const QByteArray &bytes,
                      TContentFile &file, bool keepDetails, const std::function<void(QWidget *)> &opened)
{
    // The session's main database is used first. When it gives no valid connection, the connection
    // of the current content file store is used instead.
    QSqlDatabase connection = session ? session->mainDatabase() : QSqlDatabase();
    if (!connection.isValid())
        if (TContentFileStore *store = TContentFileStore::current())
            connection = store->connection();
    // wasNew is read before storing. Only a file that was new before the store opens the
    // properties editor, and an existing file returns as soon as its bytes are stored.
    const bool wasNew = file.newRecord;
    if (!librarynotationstore::storeNotation(result, connection, parent, bytes, file, keepDetails))
        return false;
    if (!wasNew)
        return true;
    TContentFileEditor editor(session, parent);
    editor.setFile(&file);
    // The callback lets the caller announce the editor before exec() blocks.
    if (opened)
        opened(&editor);
    editor.exec();
    // The file is written again only if the properties editor changed it, and a failed write fails
    // the whole store.
    if (file.isChanged() && !saveCommitted(result, connection, file)) {
        result.prependMessage(TAdminContentFilePage::tr("We couldn't save file details."));
        return false;
    }
    return true;
}

// The hooks are installed while this file's statics are initialized. The constructor names the
// flag through Q_UNUSED.
const bool editorHooksInstalled = (TAdminContentFilePage::installNotationEditorHooks(), true);

} // namespace

TAdminContentFilePage::TAdminContentFilePage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent)
{
    Q_UNUSED(editorHooksInstalled)
    setObjectName(QStringLiteral("adminContentFilePage"));
    // The blank file and blank extract act as sentinels: the current pointers are never null, and
    // comparing them with m_blankFile or m_blankExtract means nothing is selected. The page owns
    // both and deletes them in the destructor.
    m_blankFile = new TContentFile;
    m_blankExtract = new TContentExtract;
    m_currentFile = m_blankFile;
    m_currentExtract = m_blankExtract;

    // Each action gets an object name so that connectSlotsByName can tie it to its
    // on_<name>_triggered slot.
    auto action = [this](QAction *&a, const char *name) {
        a = new QAction(this);
        a->setObjectName(QLatin1String(name));
    };
    action(actionImportFiles, "actionImportFiles");
    action(actionNewNotation, "actionNewNotation");
    action(actionNewExtract, "actionNewExtract");
    action(actionEditNotation, "actionEditNotation");
    action(actionEditDetails, "actionEditDetails");
    action(actionShowAudio, "actionShowAudio");
    action(actionShowImage, "actionShowImage");
    action(actionShowNotation, "actionShowNotation");
    action(actionShowMidi, "actionShowMidi");

    auto *grid = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setProperty("style", QStringLiteral("pageSubHeading"));
    search = new TLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    search->setClearButtonEnabled(true);
    // The delayed edited signal reaches on_search_textEditedDelayed through connectSlotsByName.
    search->setDelayedEditedSignal(true);
    search->setSelectAllOnFocus(true);
    auto tool = [this](QToolButton *&b, const char *name) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setProperty("style", QStringLiteral("btnTool"));
    };
    tool(btnNew, "btnNew");
    tool(btnDelete, "btnDelete");
    tool(btnCopy, "btnCopy");
    tool(btnEdit, "btnEdit");
    tool(btnEyeImagePreview, "btnEyeImagePreview");
    tool(btnMiscMenu, "btnMiscMenu");
    // These buttons open their menus as soon as they are pressed, instead of emitting clicked.
    btnNew->setPopupMode(QToolButton::InstantPopup);
    btnEdit->setPopupMode(QToolButton::InstantPopup);
    btnEyeImagePreview->setPopupMode(QToolButton::InstantPopup);
    btnMiscMenu->setPopupMode(QToolButton::InstantPopup);
    playControls = new TPlayControls(this);
    playControls->setObjectName(QStringLiteral("playControls"));
    playControls->setProperty("style", QStringLiteral("btnTool"));
    playControls->setFrameShape(QFrame::NoFrame);
    bar->addWidget(label_3);
    bar->addWidget(search, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{btnNew, btnDelete, btnCopy, btnEdit, btnEyeImagePreview,
                                                       btnMiscMenu, playControls})
        bar->addWidget(w);
    left->addLayout(bar);
    fileTree = new TTreeWidget(this);
    fileTree->setObjectName(QStringLiteral("fileTree"));
    fileTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileTree->setIndentation(22);
    fileTree->setAttribute(Qt::WA_MacShowFocusRect, false);
    fileTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    left->addWidget(fileTree, 1);
    grid->addLayout(left, 0, 0);
    fileQuestionGroup = new QWidget(this);
    fileQuestionGroup->setObjectName(QStringLiteral("fileQuestionGroup"));
    grid->addWidget(fileQuestionGroup, 0, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    setTabOrder(search, btnNew);
    setTabOrder(btnNew, btnDelete);
    setTabOrder(btnDelete, btnCopy);
    setTabOrder(btnCopy, btnEdit);
    setTabOrder(btnEdit, btnEyeImagePreview);
    setTabOrder(btnEyeImagePreview, btnMiscMenu);
    setTabOrder(btnMiscMenu, fileTree);

    // Type icons by CONTENT_TYPE.
    const char *iconNames[] = {"btnText", "btnAudio", "btnImage", "btnNotation", "btnMidi"};
    // The icons are indexed 0 to 4 by CONTENT_TYPE. Entry 0 is the text icon, which only the text
    // questions group uses.
    for (int type = 0; type < 5; ++type)
        m_typeIcons.insert(type, TLibraryHooks::buttonIcon(QLatin1String(iconNames[type])));
    m_lockIcon = TLibraryHooks::buttonIcon(QStringLiteral("btnLock"));

    // m_filterActions.at(type) must give that type's action, so each content type constant has to
    // equal its index in this list. Slot 0 stays null because text has no filter.
    m_filterActions = {nullptr, actionShowAudio, actionShowImage, actionShowNotation, actionShowMidi};
    // Images and notation are always shown at the start. Audio and MIDI are added unless appNum()
    // is 2.
    m_shownTypes = {ctImage, ctNotation};
    if (TProgramSettings::instance()->appNum() != 2)
        m_shownTypes += {ctAudio, ctMidi};
    m_filterMenu = new QMenu(this);
    // Each filter action carries its content type in data(), which filterActionToggled reads. Its
    // checked state starts as a copy of m_shownTypes.
    for (int type : {ctAudio, ctImage, ctNotation, ctMidi}) {
        QAction *a = m_filterActions.at(type);
        a->setCheckable(true);
        a->setData(type);
        a->setIcon(typeIcon(type));
        a->setChecked(m_shownTypes.contains(type));
        connect(a, &QAction::toggled, this, &TAdminContentFilePage::filterActionToggled);
        m_filterMenu->addAction(a);
    }
    btnMiscMenu->setMenu(m_filterMenu);

    auto *questionLayout = new QHBoxLayout(fileQuestionGroup);
    questionLayout->setContentsMargins(0, 0, 0, 0);
    // The question list is embedded as a page of its own, and its requests to show admin pages or
    // forms are passed on as this page's signals.
    questionList = new TAdminContentQuestionListPage(ADMIN_CONTENT_QUESTION_LIST, owner, fileQuestionGroup);
    questionList->setObjectName(QStringLiteral("questionList"));
    questionLayout->addWidget(questionList);
    connect(questionList, &TAdminPage::showAdmin, this, &TAdminPage::showAdmin);
    connect(questionList, &TAdminPage::showAdminForm, this, &TAdminPage::showAdminForm);
    // File and language changes only rebuild the tree. Question changes go through
    // questionsChanged, which recounts the question usage first.
    if (TAppSession *s = session()) {
        connect(s, &TAppSession::contentFilesChanged, this, &TAdminContentFilePage::refreshFileTree);
        connect(s, &TAppSession::languageOptionsChanged, this, &TAdminContentFilePage::refreshFileTree);
        connect(s, &TAppSession::questionsChanged, this, &TAdminContentFilePage::questionsChanged);
    }
    m_newMenu = new QMenu(this);
    m_newMenu->addActions({actionImportFiles, actionNewNotation, actionNewExtract});
    btnNew->setMenu(m_newMenu);
    m_editMenu = new QMenu(this);
    m_editMenu->addActions({actionEditDetails, actionEditNotation});
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    fileTree->addActions({actionEditDetails, actionEditNotation, separator, actionImportFiles, actionNewNotation,
                          actionNewExtract});
    // The double-clicked item is not passed on: the slot acts on m_remembered, which
    // selectionChanged has already set to the current row.
    connect(fileTree, &QTreeWidget::itemDoubleClicked, this, &TAdminContentFilePage::on_actionEditDetails_triggered);

    retranslate();
    QMetaObject::connectSlotsByName(this);
    // Both guards are cleared before the first reload, whose selection handling they would
    // otherwise suppress.
    filtersUpdating = false;
    treeUpdating = false;
    applyButtonImages(this);
    reloadFileList();
    search->setFocus();
}

TAdminContentFilePage::~TAdminContentFilePage()
{
    // Only the notation editor's host form is deleted here, and deleteLater schedules that
    // deletion rather than doing it now.
    if (m_notationEditor && m_notationEditor->hostForm())
        m_notationEditor->hostForm()->deleteLater();
    delete m_blankExtract;
    delete m_blankFile;
}

void TAdminContentFilePage::retranslate()
{
    actionImportFiles->setText(tr("Import files..."));
    actionImportFiles->setToolTip(tr("Import one or more files and create extracts"));
    actionNewNotation->setText(tr("New notation..."));
    actionNewNotation->setToolTip(tr("Enter some notation directly into the library"));
    actionNewExtract->setText(tr("New extract..."));
    actionNewExtract->setToolTip(tr("New extract on current file"));
    actionEditNotation->setText(tr("Edit notation..."));
    actionEditNotation->setToolTip(tr("Edit the notation content"));
    actionEditDetails->setText(tr("Properties..."));
    actionEditDetails->setToolTip(tr("Edit details associated with the file or extract"));
    actionShowAudio->setText(tr("Show Audio"));
    actionShowImage->setText(tr("Show Images"));
    actionShowNotation->setText(tr("Show Notation"));
    actionShowMidi->setText(tr("Show Midi"));
    label_3->setText(tr("Content"));
    search->setPlaceholderText(
        tr("Search library items and questions, e.g. Bach, Dictation, 3/4, D Major, 8 bars"));
    btnNew->setText(QStringLiteral("+"));
    btnNew->setToolTip(tr("Import"));
    btnDelete->setText(QStringLiteral("-"));
    btnDelete->setToolTip(tr("Delete"));
    btnCopy->setToolTip(tr("Copy"));
    btnEdit->setText(QStringLiteral("/"));
    btnEdit->setToolTip(tr("Edit"));
    btnEyeImagePreview->setText(QStringLiteral("/"));
    btnEyeImagePreview->setToolTip(tr("View image"));
    btnMiscMenu->setText(QStringLiteral("/"));
    btnMiscMenu->setToolTip(tr("Open Content Menu"));
    playControls->setPlayToolTip(tr("Play"));
    if (questionList)
        questionList->retranslate();
}

// The files are saved before the question list. A false result tells callers not to reload or move
// on.
bool TAdminContentFilePage::validateAndSave()
{
    stopLibrarySound();
    if (!checkFileSave())
        return false;
    return questionList->validateAndSave();
}

// ---- the save point and the tree --------------------------------------------------------------------

bool TAdminContentFilePage::checkFileSave()
{
    // Nothing is written unless some file reports isChanged.
    TContentFileList &files = TContentFileData::instance().files;
    bool changed = false;
    for (const TContentFile *file : files.items)
        changed = changed || file->isChanged();
    if (!changed)
        return true;
    // A change found while a reload is running is reported and refused rather than written into
    // data that is being replaced.
    if (reloading) {
        showError(tr("checkFileSave with modifications occurred while reloading!"));
        return false;
    }
    TTaskResult result;
    // Every file is validated before anything is written, so one invalid file blocks the whole
    // save.
    if (!files.validate(result)) {
        showTaskError(tr("One or more files missing default details."), result);
        return false;
    }
    TAppSession *s = session();
    const QSqlDatabase connection = s ? s->mainDatabase() : QSqlDatabase();
    // The bytes of deleted files go in the same transaction as their rows (the database store's rows;
    // media servers keep theirs).
    QList<QUuid> droppedBytes;
    for (const TContentFile *file : files.items)
        if (file->deleted && !file->UUID.isNull())
            droppedBytes << file->UUID;
    // Set once every write went through: a failure after that is the commit's.
    bool written = false;
    // saveCommitted writes the files and runs this callback on the same query. A failed prepare or
    // exec returns false and stops the save. Each UUID is bound in braces form.
    const bool ok = saveCommitted(result, connection, files, [&droppedBytes, &written](TTaskResult &r, TSqlQuery &query) {
        for (const QUuid &uuid : qAsConst(droppedBytes)) {
            if (!query.prepare(r, QStringLiteral("DELETE FROM C_CONTENT_FILE_DATA WHERE UUID = :UUID")))
                return false;
            query.bindString(QStringLiteral(":UUID"), uuid.toString(QUuid::WithBraces));
            if (!query.exec(r))
                return false;
        }
        written = true;
        return true;
    });
    // The store's cached copies of the dropped bytes are uncached only after the save succeeded.
    if (ok) {
        if (TContentFileStore *store = TContentFileStore::current())
            for (const QUuid &uuid : qAsConst(droppedBytes))
                store->uncacheFile(uuid);
        return true;
    }
    // written tells a failed commit apart from a failed write.
    showTaskError(written ? tr("We couldn't commit file/extract details.") : tr("We couldn't save file/extract details."),
                  result);
    // A change that can never be written must not hold the page: offer to drop it.
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    tr("The library changes could not be saved. You may keep them and try again later, or "
                       "discard them."),
                    QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Discard)->setText(tr("Discard changes"));
    box.button(QMessageBox::Cancel)->setText(tr("Keep changes"));
    box.setDefaultButton(QMessageBox::Cancel);
    // Discard clears the pending changes and returns true, so the caller goes ahead as if the save
    // had worked. Cancel keeps them and returns false.
    if (box.exec() == QMessageBox::Discard) {
        discardChanges();
        return true;
    }
    return false;
}

// Undoes every pending change in memory and then reloads from the database.
void TAdminContentFilePage::discardChanges()
{
    TContentFileList &files = TContentFileData::instance().files;
    // New records have nothing in the database; their stored bytes go with them.
    TAppSession *s = session();
    const QSqlDatabase connection = s ? s->mainDatabase() : QSqlDatabase();
    // Only new files have their stored bytes forgotten. A file that already existed keeps its
    // database bytes.
    for (const TContentFile *file : files.items)
        if (file->newRecord && !file->UUID.isNull())
            librarynotationstore::forgetBytes(connection, file->UUID);
    // The flags are cleared before reloadFileList, which starts with checkFileSave.
    for (TContentFile *file : files.items) {
        file->modified = file->newRecord = file->deleted = false;
        for (TContentExtract *extract : file->extracts.items)
            extract->modified = extract->newRecord = extract->deleted = false;
    }
    reloadFileList();
}

// The reload happens only after a successful save, and not at all while another reload is running.
// A non-empty key is remembered for refreshFileTree. The default key keeps the previous
// m_remembered. For example, reloadFileList(likFile, 42) makes file 42's row current after the
// rebuild.
void TAdminContentFilePage::reloadFileList(const TTreeItemKey &key)
{
    if (reloading) {
        showError(tr("Recursive reloadFileList!"));
        return;
    }
    if (!checkFileSave())
        return;
    if (key.itemType > 0 || key.value > 0)
        m_remembered = key;
    reloading = true;
    TAppSession *s = session();
    const QSqlDatabase connection = s ? s->mainDatabase() : QSqlDatabase();
    TTaskResult result;
    bool ok = false;
    {
        // The current pointers go back to the blanks, and the play controls drop their extract,
        // before load runs. Nothing shown then refers to the records while they are being loaded.
        TLongRunningTask progress(TDatabase::isCloudConnection(connection), this, tr("Reloading items"));
        m_currentFile = m_blankFile;
        m_currentExtract = m_blankExtract;
        playControls->setExtract(nullptr);
        ok = TContentFileData::instance().load(result, connection);
    }
    // reloading is cleared on failure too. A failed load leaves the tree as it was and skips
    // recounting.
    reloading = false;
    if (!ok) {
        showTaskError(tr("We couldn't read custom file and extract details."), result);
        return;
    }
    markUsedItems();
    refreshFileTree();
}

// Rebuilds the question numbers for each extract and each file. Each question is counted once per
// extract and once per file, however many of its rows point there. For example, if question 7 uses
// extracts 10 and 11 of file 3, then m_extractQuestions[10] and [11] each hold 7, and
// m_fileQuestions[3] holds 7 once.
void TAdminContentFilePage::markUsedItems()
{
    TContentQuestionData &questions = TContentQuestionData::instance();
    questions.markUsedExtracts();
    m_fileQuestions.clear();
    m_extractQuestions.clear();
    const TContentFileData &files = TContentFileData::instance();
    auto note = [&](int questionNum, const TQuestionExtract *row) {
        // Rows with no extract number, or with a number not found in the data, are not counted.
        const TContentExtract *extract = row->EXTRACT_NUM > 0 ? files.findExtract(row->EXTRACT_NUM) : nullptr;
        if (!extract)
            return;
        QList<int> &byExtract = m_extractQuestions[extract->EXTRACT_NUM];
        if (!byExtract.contains(questionNum))
            byExtract << questionNum;
        QList<int> &byFile = m_fileQuestions[extract->FILE_NUM];
        if (!byFile.contains(questionNum))
            byFile << questionNum;
    };
    // Only usages in force count. Choice extracts are counted only for questions of type 0.
    for (const TContentQuestion *question : questions.questions.items) {
        for (const TQuestionExtract *row : question->extracts.items)
            if (question->usageInForce(row->EXTRACT_USAGE))
                note(question->QUESTION_NUM, row);
        if (question->QUESTION_TYPE != 0)
            continue;
        for (const TQuestionChoice *choice : question->choices.items)
            for (const TQuestionExtract *row : choice->extracts.items)
                if (question->choiceUsageInForce(choice, row->EXTRACT_USAGE))
                    note(question->QUESTION_NUM, row);
    }
}

QString TAdminContentFilePage::descriptionText(const TContentExtract *extract) const
{
    return TDuration::expandMarkup(extract->EXTRACT_DESC, TProgramSettings::instance()->langRhythm);
}

// Fills one tree row. Column 0 holds the name and, for files, the type icon; 1 holds details; 2
// holds the description; 3 holds the lock; 4 holds the question count. ValueRole holds FILE_NUM
// for file rows and EXTRACT_NUM for extract rows, and the tree reads it back into item keys.
QTreeWidgetItem *TAdminContentFilePage::addFileRow(QTreeWidgetItem *parent, TContentFile *file, TContentExtract *extract,
                                                   bool isFile)
{
    auto *item = new QTreeWidgetItem(parent, isFile ? likFile : likExtract);
    item->setData(0, TTreeWidget::ValueRole, isFile ? file->FILE_NUM : extract->EXTRACT_NUM);
    if (isFile) {
        item->setText(0, file->title());
        item->setIcon(0, typeIcon(file->CONTENT_TYPE));
    } else {
        // An extract named like its file shows an empty name, and an image extract row shows no
        // details.
        item->setText(0, extract->EXTRACT_NAME == file->FILE_NAME ? QString() : extract->EXTRACT_NAME);
    }
    if (isFile || file->CONTENT_TYPE != ctImage)
        item->setText(1, extract->detailsText());
    const QString text = descriptionText(extract);
    item->setText(2, text);
    // The description gets a tooltip only when it is longer than the tree's tooltip length, and
    // only when that length is set.
    if (fileTree->toolTipLength() > 0 && text.length() > fileTree->toolTipLength())
        item->setToolTip(2, text);
    // Items that questions use are locked as well, unless the settings allow editing them.
    const bool locked = isFile ? !file->canEdit() : !extract->canEdit();
    if (locked) {
        item->setIcon(3, m_lockIcon);
        // Questions lock what they play and show; names, descriptions and tags stay the school's to change.
        const bool own = isFile ? file->EDITABLE : extract->EDITABLE;
        item->setToolTip(3, own ? tr("Questions use this item: only its names, description and tags can be changed.")
                                : tr("This item cannot be edited."));
    }
    // The counts come from markUsedItems. Zero leaves the cell empty, so a file used by 3
    // questions shows 3 and an unused one shows nothing.
    const int questions = isFile ? m_fileQuestions.value(file->FILE_NUM).size()
                                 : m_extractQuestions.value(extract->EXTRACT_NUM).size();
    if (questions > 0)
        item->setText(4, QString::number(questions));
    item->setTextAlignment(4, Qt::AlignCenter);
    return item;
}

void TAdminContentFilePage::refreshFileTree()
{
    // treeUpdating keeps on_fileTree_itemSelectionChanged quiet while rows are cleared and added.
    // Only the expansion of file rows is restored from the saved keys.
    treeUpdating = true;
    const QSet<TTreeItemKey> expanded = fileTree->expandedItemKeys();
    TContentFileData &data = TContentFileData::instance();
    data.files.sortFiles();
    fileTree->clear();
    // The header is set up only when the column count is not already 5, so it is set up on the
    // first rebuild.
    if (fileTree->columnCount() != 5) {
        fileTree->setColumnCount(5);
        QTreeWidgetItem *header = fileTree->headerItem();
        const QStringList texts = {tr("Media"), tr("Details"), tr("Description"), QString(), tr("#")};
        const QStringList tips = {tr("Media"), tr("Details"), tr("Description"), tr("Locked"),
                                  tr("Number of Questions")};
        for (int c = 0; c < 5; ++c) {
            header->setText(c, texts.at(c));
            header->setToolTip(c, tips.at(c));
            header->setTextAlignment(c, Qt::AlignCenter);
        }
        QHeaderView *view = fileTree->header();
        view->setStretchLastSection(false);
        view->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        view->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        view->setSectionResizeMode(2, QHeaderView::Stretch);
        view->setSectionResizeMode(3, QHeaderView::Fixed);
        view->setSectionResizeMode(4, QHeaderView::Fixed);
        view->resizeSection(3, 24);
        const QFontMetrics metrics(view->font());
        // The count column fits whichever is wider: three digits plus 4 pixels, or the translated
        // header plus 8 pixels.
        view->resizeSection(4, qMax(metrics.horizontalAdvance(QStringLiteral("100")) + 4,
                                    metrics.horizontalAdvance(tr("#")) + 8));
    }
    // When the search is not active, every file of a shown type is listed, whatever its
    // searchMatched flag.
    const bool active = m_search.searchLibrary(search->text(), TProgramSettings::instance()->appNum());
    QTreeWidgetItem *makeCurrent = nullptr;
    // The text questions group appears only during an active search that matched questions. Its
    // value is 0.
    const QList<int> textQuestions = active ? m_search.matchedQuestions : QList<int>();
    if (!textQuestions.isEmpty()) {
        auto *item = new QTreeWidgetItem(fileTree, likTextQuestions);
        item->setData(0, TTreeWidget::ValueRole, 0);
        item->setText(0, tr("Text based questions"));
        item->setIcon(0, typeIcon(0));
        item->setText(4, QString::number(textQuestions.size()));
        item->setTextAlignment(4, Qt::AlignCenter);
        if (m_remembered.itemType == likTextQuestions)
            makeCurrent = item;
    }
    QTreeWidgetItem *composerGroup = nullptr;
    int lastComposer = -1;
    QTreeWidgetItem *imagesGroup = nullptr;
    QTreeWidgetItem *noComposerGroup = nullptr;
    QTreeWidgetItem *firstComposerGroup = nullptr;
    TComposerData &composers = TComposerData::instance();
    for (TContentFile *file : data.files.items) {
        if (!m_shownTypes.contains(file->CONTENT_TYPE))
            continue;
        // During a search, a file this page imported or edited since the search text last changed
        // stays listed even if it does not match, so it does not vanish right after the change.
        if (active && !file->searchMatched && !touchedFiles.contains(file->FILE_NUM))
            continue;
        TContentExtract *defaultExtract = file->defaultExtract();
        if (!defaultExtract)
            continue;
        const QString composerName = file->COMPOSER_NUM >= 1 ? composers.composerName(file->COMPOSER_NUM, true)
                                                             : QString();
        QTreeWidgetItem *group = nullptr;
        if (!composerName.isEmpty()) {
            // As in the extract chooser, a new composer group starts whenever COMPOSER_NUM changes
            // from the previous file. Each group stores the FILE_NUM of the file that opened it,
            // and a remembered group key is compared with that number.
            if (!composerGroup || file->COMPOSER_NUM != lastComposer) {
                composerGroup = new QTreeWidgetItem(fileTree, likGroup);
                composerGroup->setData(0, TTreeWidget::ValueRole, file->FILE_NUM);
                composerGroup->setText(0, composerName);
                composerGroup->setExpanded(true);
                lastComposer = file->COMPOSER_NUM;
                if (!firstComposerGroup)
                    firstComposerGroup = composerGroup;
                if (m_remembered.itemType == likGroup && m_remembered.value == file->FILE_NUM)
                    makeCurrent = composerGroup;
            }
            group = composerGroup;
        } else {
            // Files without a composer name share two groups wherever they fall in the order:
            // Images for image files, and No composer set for the rest. Each group is created
            // once.
            QTreeWidgetItem *&slot = file->CONTENT_TYPE == ctImage ? imagesGroup : noComposerGroup;
            if (!slot) {
                slot = new QTreeWidgetItem(fileTree, likGroup);
                slot->setData(0, TTreeWidget::ValueRole, file->FILE_NUM);
                slot->setText(0, file->CONTENT_TYPE == ctImage ? tr("Images") : tr("No composer set"));
            }
            group = slot;
            if (m_remembered.itemType == likGroup && m_remembered.value == file->FILE_NUM)
                makeCurrent = slot;
        }
        QTreeWidgetItem *fileItem = addFileRow(group, file, defaultExtract, true);
        if (m_remembered == TTreeItemKey(likFile, file->FILE_NUM))
            makeCurrent = fileItem;
        if (expanded.contains(TTreeItemKey(likFile, file->FILE_NUM)))
            fileItem->setExpanded(true);
        for (TContentExtract *extract : file->extracts.items) {
            if (extract == defaultExtract || extract->deleted)
                continue;
            // Extracts are filtered like files: during a search, a touched extract stays listed.
            if (active && !extract->searchMatched && !touchedExtracts.contains(extract->EXTRACT_NUM))
                continue;
            QTreeWidgetItem *extractItem = addFileRow(fileItem, file, extract, false);
            if (m_remembered == TTreeItemKey(likExtract, extract->EXTRACT_NUM))
                makeCurrent = extractItem;
        }
    }
    // With nothing remembered, the first composer group becomes current. With no composer group,
    // nothing is current and selectionChanged is called directly to reset the panel.
    if (!makeCurrent)
        makeCurrent = firstComposerGroup;
    if (makeCurrent)
        TTreeWidget::expandParents(makeCurrent);
    // The guard is cleared before selectItem, so selecting the row goes through the selection
    // slot. m_remembered is cleared because selectionChanged sets it again from the row that
    // becomes current.
    treeUpdating = false;
    m_remembered = TTreeItemKey();
    if (makeCurrent) {
        fileTree->selectItem(makeCurrent);
    } else {
        fileTree->setCurrentItem(nullptr);
        selectionChanged();
    }
}

void TAdminContentFilePage::on_fileTree_itemSelectionChanged()
{
    // Rebuilds and selectionChanged set treeUpdating, so their own selection changes stop here.
    if (treeUpdating)
        return;
    stopLibrarySound();
    selectionChanged();
}

// The tree's scrapeCurrentItem signal is answered with the outcome of validateAndSave. It is false
// when pending changes were not saved.
void TAdminContentFilePage::on_fileTree_scrapeCurrentItem(bool &result)
{
    result = validateAndSave();
}

void TAdminContentFilePage::selectionChanged()
{
    // When the current row is not among the selected rows, as after a ctrl-click removes it, the
    // selection is taken to be the current row alone. m_remembered follows the current row, and
    // the edit actions read it.
    treeUpdating = true;
    m_selectedKeys = fileTree->selectedKeys();
    QTreeWidgetItem *current = fileTree->currentItem();
    const TTreeItemKey currentKey = current ? fileTree->itemKey(current) : TTreeItemKey();
    if (current && !current->isSelected())
        m_selectedKeys = {currentKey};
    m_remembered = currentKey;
    TContentFileData &data = TContentFileData::instance();
    m_currentFile = m_blankFile;
    m_currentExtract = m_blankExtract;
    // A file row gives the file and its default extract. An extract row gives the extract and its
    // owning file. Any other row leaves both blanks.
    if (currentKey.itemType == likFile) {
        if (TContentFile *file = data.files.find(currentKey.value)) {
            m_currentFile = file;
            if (TContentExtract *e = file->defaultExtract())
                m_currentExtract = e;
        }
    } else if (currentKey.itemType == likExtract) {
        if (TContentExtract *e = data.findExtract(currentKey.value); e && e->file) {
            m_currentExtract = e;
            m_currentFile = e->file;
        }
    }
    // The question list shows the matched text questions, the questions of the current file, or
    // those of the current extract. With no such row it is emptied.
    if (currentKey.itemType == likTextQuestions)
        questionList->setQuestions(fileTree->currentText(), m_search.matchedQuestions);
    else if (currentKey.itemType == likFile && m_currentFile != m_blankFile)
        questionList->setQuestions(m_currentFile->title(), m_fileQuestions.value(m_currentFile->FILE_NUM));
    else if (currentKey.itemType == likExtract && m_currentExtract != m_blankExtract)
        questionList->setQuestions(m_currentFile->title(), m_extractQuestions.value(m_currentExtract->EXTRACT_NUM));
    else
        questionList->setQuestions(QString(), QList<int>());

    const bool single = m_selectedKeys.size() == 1;
    // Playing needs exactly one selected row and a playable file. The play controls are hidden
    // otherwise.
    const bool playable = single && m_currentFile != m_blankFile && m_currentFile->isPlayable();
    playControls->setExtract(playable ? m_currentExtract : nullptr);
    playControls->setVisible(playable);
    // New extracts are offered only for playable files that are not MIDI.
    actionNewExtract->setEnabled(playable && m_currentFile->CONTENT_TYPE != ctMidi);
    btnEyeImagePreview->setVisible(single && m_currentFile->CONTENT_TYPE == ctImage);
    const bool notation = m_currentFile->CONTENT_TYPE == ctNotation;
    // Copy is shown for a notation file row and for an extract row of notation or audio.
    // on_btnCopy_clicked hands extract copies to on_actionNewExtract_triggered.
    btnCopy->setVisible(single
                        && ((currentKey.itemType == likFile && notation)
                            || (currentKey.itemType == likExtract && (notation || m_currentFile->CONTENT_TYPE == ctAudio))));
    if (currentKey.itemType == likFile || currentKey.itemType == likExtract) {
        const bool isFile = currentKey.itemType == likFile;
        const bool deletable = isFile ? m_currentFile->canEdit() : m_currentExtract->canEdit();
        TAppSession *s = session();
        // Only the current row's canEdit is checked here. With a session, access level 2 is also
        // needed. on_btnDelete_clicked checks every selected item again.
        btnDelete->setEnabled(deletable && (!s || s->hasAccess(2)));
        actionEditDetails->setEnabled(single);
        if (single && notation) {
            actionEditNotation->setVisible(true);
            // A notation file that cannot be edited, and every extract, open the editor read-only,
            // so the action reads View notation for them.
            actionEditNotation->setText(isFile && m_currentFile->canEdit() ? tr("Edit notation") : tr("View notation"));
            btnEdit->setMenu(m_editMenu);
            btnEdit->setEnabled(true);
        } else {
            actionEditNotation->setVisible(false);
            btnEdit->setMenu(nullptr);
            btnEdit->setEnabled(single);
        }
        if (isFile) {
            btnDelete->setToolTip(tr("Delete"));
            playControls->setPlayToolTip(tr("Play file"));
        } else {
            btnDelete->setToolTip(m_selectedKeys.size() > 1 ? tr("Delete extracts") : tr("Delete extract"));
            playControls->setPlayToolTip(tr("Play extract"));
        }
    } else {
        btnDelete->setEnabled(false);
        actionEditDetails->setEnabled(false);
        btnEdit->setEnabled(false);
        actionEditNotation->setVisible(false);
        btnEdit->setMenu(nullptr);
        btnDelete->setToolTip(QString());
        playControls->setPlayToolTip(QString());
    }
    treeUpdating = false;
}

void TAdminContentFilePage::on_search_textEditedDelayed()
{
    // The touched sets are cleared only when the search text has really changed, so rows kept
    // visible under one search do not carry over to the next.
    if (search->text() != m_search.searchText) {
        touchedExtracts.clear();
        touchedFiles.clear();
    }
    // The tree is rebuilt without a reload, and only after the pending changes were saved.
    if (validateAndSave())
        refreshFileTree();
}

void TAdminContentFilePage::filterActionToggled(bool checked)
{
    auto *a = qobject_cast<QAction *>(sender());
    // filtersUpdating stops the setChecked calls below, and those in showContentTypes, from
    // running this slot again.
    if (!a || filtersUpdating)
        return;
    stopLibrarySound();
    filtersUpdating = true;
    // Showing types needs a save and a reload. If the save fails, every action's check is reset
    // from m_shownTypes, which undoes the toggle the user made.
    if (validateAndSave()) {
        if (checked)
            m_shownTypes.insert(a->data().toInt());
        else
            m_shownTypes.remove(a->data().toInt());
        reloadFileList();
    } else {
        for (int type = 1; type < m_filterActions.size(); ++type)
            m_filterActions.at(type)->setChecked(m_shownTypes.contains(type));
    }
    filtersUpdating = false;
}

void TAdminContentFilePage::questionsChanged(int questionNum)
{
    // The usage maps are rebuilt first, because the row chosen below depends on them.
    markUsedItems();
    // The changed question's row is remembered: the text questions group if the search matched the
    // question, or else the first extract in list order that the question uses. A default extract
    // maps to its file row. Without a match, m_remembered stays as it was.
    if (questionNum > 0) {
        if (m_search.matchedQuestions.contains(questionNum)) {
            m_remembered = TTreeItemKey(likTextQuestions, 0);
        } else {
            bool found = false;
            for (const TContentFile *file : TContentFileData::instance().files.items) {
                for (const TContentExtract *extract : file->extracts.items)
                    if (m_extractQuestions.value(extract->EXTRACT_NUM).contains(questionNum)) {
                        m_remembered = extract->IS_DEFAULT ? TTreeItemKey(likFile, file->FILE_NUM)
                                                           : TTreeItemKey(likExtract, extract->EXTRACT_NUM);
                        found = true;
                        break;
                    }
                if (found)
                    break;
            }
        }
    }
    refreshFileTree();
}

// ---- import -------------------------------------------------------------------------------------------

void TAdminContentFilePage::on_actionImportFiles_triggered()
{
    // Pending changes are saved first, because importing ends in a reload.
    stopLibrarySound();
    if (!checkFileSave())
        return;
    TAppSession *s = session();
    const QStringList paths =
        velnor::ui::chooseOpenFiles(this, tr("Select one or more files to import"), s ? s->lastFolder() : QString(),
                                    TContentFile::importFilters().join(QStringLiteral(";;")));
    if (paths.isEmpty())
        return;
    if (s)
        s->setLastFolder(QFileInfo(paths.first()).absolutePath());
    importFiles(paths);
}

// Imports in two passes. The first pass gets keys for every file and checks, converts and sizes
// it, and any failure there drops every prepared file so that nothing is uploaded. The second pass
// uploads each file and appends it. An upload failure stops the loop, but files uploaded before it
// stay appended and are written by the reload. A declined permission question returns false
// without an error message.
bool TAdminContentFilePage::importFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    TTaskResult result;
    if (!confirmPermissions(paths.size() > 1, result))
        return false;
    TAppSession *s = session();
    const QSqlDatabase connection = s ? s->mainDatabase() : QSqlDatabase();
    TContentFileData &data = TContentFileData::instance();
    struct Kept
    {
        TContentFile *file;
        QSharedPointer<QIODevice> device;
    };
    QList<Kept> kept;
    auto dropKept = [&kept]() {
        for (const Kept &k : qAsConst(kept))
            delete k.file;
        kept.clear();
    };
    bool warned = false;
    bool stopped = false;
    int firstFileNum = 0;
    {
        TTransferProgress progress(this, tr("Importing files"), 0, 0);
        for (const QString &path : paths) {
            const QString name = QFileInfo(path).fileName();
            result.clear();
            // newFile allocates the file's numbers. A null result with no error still gets a
            // message, so the error shown is never empty.
            TContentFile *file = data.newFile(result, connection);
            if (!file) {
                if (result.isOk())
                    result.set(tr("No keys were given."), TTaskResult::etGeneralError);
                showTaskError(tr("Unable to get keys for file '%1'.").arg(name), result);
                stopped = true;
                break;
            }
            file->CONTENT_TYPE = TContentFile::typeForExtension(QFileInfo(path).suffix());
            file->FILE_NAME = name;
            file->URL = name;
            QSharedPointer<QIODevice> device;
            bool ok = prepareImportFile(result, *file, device, path);
            if (ok) {
                // SIZE_KB rounds up: 1 byte gives 1, 1024 bytes give 1, and 1025 bytes give 2.
                file->SIZE_KB = int((device->size() + 1023) / 1024);
                // warned is shared across the loop, so the large-file question is asked at most
                // once per import here.
                ok = checkBlobSize(device->size(), result, &warned);
            }
            if (!ok) {
                // The default extract that newFile made for the file is removed from the data
                // before the file is deleted.
                data.removeExtract(file->defaultExtract() ? file->defaultExtract()->EXTRACT_NUM : 0);
                delete file;
                // Cancelling the large-file question stops the import without an error message.
                if (result.code != TTaskResult::etUserCancelled)
                    showTaskError(tr("Unable to import file '%1'.").arg(name), result);
                stopped = true;
                break;
            }
            kept.append({file, device});
            if (TProgressForm *form = progress.task().progressForm())
                form->show();
        }
        if (stopped) {
            dropKept();
            return false;
        }
        QSet<int> importedTypes;
        for (int i = 0; i < kept.size(); ++i) {
            TContentFile *file = kept.at(i).file;
            QUuid uuid = file->UUID;
            result.clear();
            TContentFileStore *store = TContentFileStore::current();
            // A missing store counts as a failed upload. uuid goes into writeFile, and the value
            // it holds afterwards becomes the file's UUID.
            const bool uploaded = store && store->writeFile(uuid, kept.at(i).device.data(), file->FILE_NAME, result)
                                  && result.isOk();
            if (!uploaded) {
                if (result.isOk())
                    result.set(tr("There is no content store."), TTaskResult::etGeneralError);
                showTaskError(tr("Unable to upload file '%1'.").arg(file->FILE_NAME), result);
                for (int j = i; j < kept.size(); ++j)
                    delete kept.at(j).file;
                kept.clear();
                // What was uploaded is written now, so that no stored bytes wait for a later save.
                stopped = true;
                break;
            }
            file->UUID = uuid;
            if (TContentExtract *extract = file->defaultExtract())
                extract->EXTRACT_NAME = file->FILE_NAME;
            // Marking the file new and touched keeps its row visible under the current search
            // until it is saved.
            file->newRecord = true;
            data.files.append(file);
            touchedFiles.insert(file->FILE_NUM);
            importedTypes.insert(file->CONTENT_TYPE);
            if (!firstFileNum)
                firstFileNum = file->FILE_NUM;
        }
        kept.clear();
        // A kind the filters hide (audio and MIDI in this edition) is shown again: what the teacher
        // imported is in view and current, not stored out of sight.
        showContentTypes(importedTypes);
        // reloadFileList starts with checkFileSave, which writes the appended files, including
        // after a partial upload. The first imported file becomes current.
        reloadFileList(likFile, firstFileNum);
        if (stopped)
            return false;
    }
    // Importing a single file opens its properties at once.
    if (paths.size() == 1 && firstFileNum > 0)
        editFileDetails(firstFileNum);
    return true;
}

void TAdminContentFilePage::showContentTypes(const QSet<int> &types)
{
    // The previous value is restored, not false, so a caller that already holds the guard keeps
    // it. Types at or below 0, types past the filter list and types already shown are skipped, and
    // the guard stops setChecked from reloading.
    const bool wasUpdating = filtersUpdating;
    filtersUpdating = true;
    for (int type : types) {
        if (type <= 0 || type >= m_filterActions.size() || m_shownTypes.contains(type))
            continue;
        m_shownTypes.insert(type);
        m_filterActions.at(type)->setChecked(true);
    }
    filtersUpdating = wasUpdating;
}

bool TAdminContentFilePage::confirmPermissions(bool several, TTaskResult &result)
{
    const QString text = (several ? tr("Please ensure that you have appropriate permissions to use these works.")
                                  : tr("Please ensure that you have appropriate permissions to use this work."))
                         + QStringLiteral("\n\n")
                         + tr("If you are found to not have appropriate permissions then Velnor Software retains the "
                              "right to remove offending item from your Library. If this occurs then student "
                              "questions and results will be affected.")
                         + QStringLiteral("\n\n") + tr("Do you wish to continue?");
    // A cancel is returned as etUserCancelled, which importFiles treats as a quiet stop.
    if (askQuestion(text))
        return true;
    return result.set(tr("You cancelled the upload."), TTaskResult::etUserCancelled);
}

bool TAdminContentFilePage::checkBlobSize(qint64 size, TTaskResult &result, bool *warned)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    // Both limits are in kilobytes, and the cloud limits are used only when they are above 0. For
    // example, a 3 MB file is 3072 KB, and against a limit of 2048 it fails.
    const double kb = double(size) / 1024.0;
    // The cloud's limits hold on the cloud connection in use; a reply without them leaves the local ones.
    TAppSession *s = session();
    const bool cloud = s && TDatabase::isCloudConnection(s->mainDatabase());
    const qint64 limit = cloud && settings->cloudMediaItemSizeLimit > 0 ? settings->cloudMediaItemSizeLimit
                                                                        : qint64(settings->mediaItemSizeLimit);
    const qint64 warningLimit = cloud && settings->cloudMediaItemSizeWarningLimit > 0
                                    ? settings->cloudMediaItemSizeWarningLimit
                                    : qint64(settings->mediaItemSizeWarningLimit);
    if (kb > double(limit))
        return result.set(tr("The media file is too large."), TTaskResult::etGeneralError,
                          tr("Media files are limited to %1kb.").arg(limit));
    if (kb > double(warningLimit)) {
        // With warned set, the question is asked once and the answer is kept. A null warned asks
        // on every call and records nothing.
        if (warned && *warned)
            return true;
        if (askQuestion(tr("The media file is large, which may impact performance during student sessions. It is "
                           "recommended that you reduce the file size. Do you wish to continue anyway?"))) {
            if (warned)
                *warned = true;
            return true;
        }
        return result.set(tr("The media file size should be reduced."), TTaskResult::etUserCancelled);
    }
    return true;
}

bool TAdminContentFilePage::prepareImportFile(TTaskResult &result, TContentFile &file, QSharedPointer<QIODevice> &device,
                                              const QString &path)
{
    // Kinds the import permissions deny are refused whatever the dialog's filter showed.
    const TContentImportPermissions &p = TContentImportPermissions::current();
    const bool allowed = p.all || (file.CONTENT_TYPE == ctAudio && p.audio) || (file.CONTENT_TYPE == ctImage && p.image)
                         || (file.CONTENT_TYPE == ctNotation && p.notation) || (file.CONTENT_TYPE == ctMidi && p.midi);
    // Unknown types pass this check and are refused in checkFileContents.
    if (file.CONTENT_TYPE != ctUnknown && !allowed) {
        result.set(tr("Importing this kind of media is not permitted."), TTaskResult::etGeneralError);
        result.prependMessage(tr("There was a problem checking the contents of the file."));
        return false;
    }
    // The sound system's reader of the file is deleted later: the file goes after it, not before.
    QFile *source = new QFile(path, this);
    // The scope guard schedules the source file's deletion on every return path.
    const auto deleteSource = qScopeGuard([source] { source->deleteLater(); });
    if (!source->open(QIODevice::ReadOnly))
        return result.set(tr("Unable to open file for reading."), TTaskResult::etGeneralError, source->errorString());
    // The size on disk is checked before anything is decoded.
    TTaskResult sizeResult;
    // Only the hard limit stops preparation here. A declined large-file question is
    // etUserCancelled and does not, and importFiles asks about the converted size again.
    if (!checkBlobSize(source->size(), sizeResult, nullptr) && sizeResult.code != TTaskResult::etUserCancelled) {
        result.set(sizeResult);
        return false;
    }
    auto buffer = QSharedPointer<QBuffer>::create();
    buffer->open(QIODevice::WriteOnly);
    // The source is checked and, for playable kinds, converted into the buffer.
    if (!checkFileContents(result, file, source, buffer.data())) {
        result.prependMessage(tr("There was a problem checking the contents of the file."));
        return false;
    }
    touchedFiles.insert(file.FILE_NUM);
    buffer->close();
    // What is uploaded, read whole from its start: the converted media, else the file as it is on disk.
    QByteArray bytes = buffer->data();
    // Images write nothing into the buffer, so their bytes are read again from disk. So are the
    // bytes of any conversion that left the buffer empty.
    if (bytes.isEmpty()) {
        QFile again(path);
        if (!again.open(QIODevice::ReadOnly))
            return result.set(tr("Unable to open file for reading."), TTaskResult::etGeneralError,
                              again.errorString());
        bytes = again.readAll();
    }
    if (file.CONTENT_TYPE == ctNotation) {
        if (TContentExtract *extract = file.defaultExtract())
            librarynotationstore::setNotationLength(*extract, bytes);
    }
    // A new read-only buffer over the final bytes is handed to the upload, positioned at its
    // start.
    auto upload = QSharedPointer<QBuffer>::create();
    upload->setData(bytes);
    upload->open(QIODevice::ReadOnly);
    device = upload;
    return true;
}

bool TAdminContentFilePage::checkFileContents(TTaskResult &result, TContentFile &file, QIODevice *source,
                                              QIODevice *target)
{
    TContentExtract *extract = file.defaultExtract();
    if (!extract)
        return result.set(tr("Internal error: file missing default extract."), TTaskResult::etGeneralError);
    switch (file.CONTENT_TYPE) {
    case ctUnknown:
        return result.set(tr("The file '%1' is not in a supported file format.").arg(file.FILE_NAME),
                          TTaskResult::etGeneralError);
    case ctImage: {
        // The header gives the size: nothing is decoded, so a picture claiming a huge size costs nothing.
        QImageReader reader(source);
        // For images, START_POS and END_POS hold the width and height in pixels. A size that is
        // invalid, empty or over the pixel cap refuses the file.
        const QSize size = reader.canRead() ? reader.size() : QSize();
        const int cap = imagePixelLimit();
        if (!size.isValid() || size.isEmpty() || size.width() > cap || size.height() > cap) {
            const QString details = !size.isValid() || size.isEmpty()
                                        ? reader.errorString()
                                        : tr("Images are limited to %1 by %1 pixels.").arg(cap);
            return result.set(tr("Unable to read image."), TTaskResult::etGeneralError, details);
        }
        extract->START_POS = size.width();
        extract->END_POS = size.height();
        extract->modified = true;
        // The source is rewound after its header was read.
        source->seek(0);
        return true;
    }
    case ctAudio:
    case ctNotation:
    case ctMidi: {
        TAudioSystem *audio = TAudioSystem::instance();
        if (!audio)
            return result.set(tr("The sound system is not available."), TTaskResult::etGeneralError);
        // Audio, notation and MIDI go through the sound system's converter, which may fill target
        // and the extract.
        return audio->convertMedia(this, result, extract, source, target, this, false);
    }
    default:
        // Any other type is accepted unchecked.
        return true;
    }
}

// ---- notation -----------------------------------------------------------------------------------------

void TAdminContentFilePage::installNotationEditorHooks()
{
    librarynotationstore::installEditorHooks();
    // Notation stored from the editor's hook does not keep details and announces no properties
    // editor.
    notationeditorhooks::installStoreEditedNotation([](TContentFile &file, const QByteArray &bytes, TTaskResult &result,
                                                       TAppSession *session, QWidget *parent) {
        return storeAndDescribe(result, session, parent, bytes, file, false, nullptr);
    });
}

bool TAdminContentFilePage::storeNotation(TTaskResult &result, const QByteArray &bytes, TContentFile &file,
                                          bool keepDetails)
{
    // Unlike the hook, this path lets the page announce the properties editor through
    // editorOpened.
    return storeAndDescribe(result, session(), this, bytes, file, keepDetails,
                            [this](QWidget *editor) { emit editorOpened(editor); });
}

// The editor is created once. Its host form's finished signal triggers notationEditor_accepted,
// which stores the notation.
TNotationEditorUser *TAdminContentFilePage::ensureNotationEditor()
{
    if (!m_notationEditor) {
        // The window the session keeps for hosting forms; none makes a form without a parent window.
        TAppSession *s = session();
        m_notationEditor = TNotationEditorUser::createHosted(owner(), s ? s->formParent() : nullptr);
        if (TAdminFormGeneric *form = m_notationEditor->hostForm())
            connect(form, &TVelnorShowForm::finished, this, &TAdminContentFilePage::notationEditor_accepted);
    }
    return m_notationEditor;
}

void TAdminContentFilePage::showNotationEditor(bool created)
{
    if (TAdminFormGeneric *form = m_notationEditor ? m_notationEditor->hostForm() : nullptr)
        emit showAdminForm(form, created);
}

void TAdminContentFilePage::on_actionNewNotation_triggered()
{
    stopLibrarySound();
    // created is read before ensureNotationEditor so that showAdminForm learns whether the form is
    // new.
    const bool created = !m_notationEditor;
    TNotationEditorUser *editor = ensureNotationEditor();
    editor->newLibraryNotation();
    // A zero editedFileNum together with newNotationPending makes the next accepted close create a
    // new file.
    editedFileNum = 0;
    newNotationPending = true;
    showNotationEditor(created);
}

QByteArray TAdminContentFilePage::fetchBytes(const TContentExtract *extract, const TContentFile *file,
                                             TTaskResult &result)
{
    TTransferProgress progress(this, tr("Fetching media"), 0, 100);
    return extract ? extract->readFileData(result) : file->readFileData(result);
}

void TAdminContentFilePage::on_actionEditNotation_triggered()
{
    stopLibrarySound();
    if (!checkFileSave())
        return;
    TContentFile *file = m_currentFile;
    // Only notation files, reached from a file row or an extract row, can be opened. An extract
    // opens read-only with no bytes fetched, and the extract itself is passed instead.
    const bool isExtract = m_remembered.itemType == likExtract;
    if (file == m_blankFile || file->CONTENT_TYPE != ctNotation
        || (m_remembered.itemType != likFile && !isExtract))
        return;
    QByteArray bytes;
    if (!isExtract) {
        TTaskResult result;
        bytes = fetchBytes(nullptr, file, result);
        // A file whose fetch fails or returns no bytes is not opened.
        if (!result.isOk() || bytes.isEmpty()) {
            if (result.isOk())
                result.set(tr("The file has no content."), TTaskResult::etGeneralError);
            showTaskError(tr("Could not fetch notation"), result);
            return;
        }
    }
    const bool readOnly = isExtract || !file->canEdit();
    const bool created = !m_notationEditor;
    TNotationEditorUser *editor = ensureNotationEditor();
    editor->openFromLibrary(bytes, readOnly, file->title(), isExtract ? m_currentExtract : nullptr);
    newNotationPending = false;
    editedFileNum = file->FILE_NUM;
    showNotationEditor(created);
    // If the user declines after a load error, editedFileNum goes back to 0 and newNotationPending
    // is already false, so the closing form stores nothing.
    if (!editor->loadError().isEmpty()
        && !askQuestion(tr("An error occured while loading the file, do you still want to edit the file?"))) {
        editedFileNum = 0;
        if (editor->hostForm())
            editor->hostForm()->close();
    }
}

void TAdminContentFilePage::notationEditor_accepted()
{
    TNotationEditorUser *editor = m_notationEditor;
    // Nothing is stored for a view-only editor, or when neither a new notation nor an existing
    // file is pending.
    if (!editor || editor->isViewOnly() || (!newNotationPending && editedFileNum <= 0))
        return;
    if (!editor->loadError().isEmpty()
        && !askQuestion(tr("An error occured while loading the file, do you still want to save the file back to the "
                           "library?")))
        return;
    const QByteArray bytes = editor->notationData();
    TAppSession *s = session();
    const QSqlDatabase connection = s ? s->mainDatabase() : QSqlDatabase();
    TContentFileData &data = TContentFileData::instance();
    TContentFile *file = nullptr;
    const bool isNew = newNotationPending;
    TTaskResult result;
    if (isNew) {
        file = data.newFile(result, connection);
        if (!file) {
            showError(tr("Unable to allocate file numbers to save notation to."));
            return;
        }
    } else {
        file = data.files.find(editedFileNum);
        if (!file) {
            showError(tr("Unable to find content file to save notation to."));
            return;
        }
    }
    // The pending state is cleared before storing, so the next close stores nothing even if this
    // store fails.
    editedFileNum = 0;
    // The next closing of the editor stores nothing unless another edit starts.
    newNotationPending = false;
    if (storeNotation(result, bytes, *file, false)) {
        touchedFiles.insert(file->FILE_NUM);
        // A new file joins the list only after its bytes are stored. The reload saves it and makes
        // it current.
        if (isNew)
            data.files.append(file);
        reloadFileList(likFile, file->FILE_NUM);
        return;
    }
    // A failed new file is taken back out: its default extract is removed from the data and the
    // file is deleted.
    if (isNew) {
        if (TContentExtract *e = file->defaultExtract())
            data.removeExtract(e->EXTRACT_NUM, e);
        delete file;
    }
    showTaskError(tr("Unable to save notation."), result);
}

// ---- extracts, copies, deletes ------------------------------------------------------------------------

void TAdminContentFilePage::on_actionNewExtract_triggered()
{
    stopLibrarySound();
    // Pending changes are saved first, because adding an extract ends in a reload.
    if (!validateAndSave())
        return;
    TContentFile *file = m_currentFile;
    TContentExtract *source = m_currentExtract;
    if (file == m_blankFile || source == m_blankExtract
        || (file->CONTENT_TYPE != ctAudio && file->CONTENT_TYPE != ctNotation))
        return;
    TAppSession *s = session();
    TTaskResult result;
    const int number = TContentExtract::newExtractNumber(result, s ? s->mainDatabase() : QSqlDatabase());
    if (number < 1 || !result.isOk()) {
        showTaskError(tr("Unable to get new extract number."), result);
        return;
    }
    // The new extract copies the current extract and then takes a fresh number and owner, and is
    // marked new and editable. The name counts the file's extracts before the append: a file with
    // a default and one other extract gives Extract 2.
    auto *extract = new TContentExtract(*source);
    extract->EXTRACT_NUM = number;
    extract->EXTRACT_NAME = tr("Extract %1").arg(file->extracts.size());
    extract->IS_DEFAULT = false;
    extract->EDITABLE = true;
    extract->usedByQuestions = false;
    extract->newRecord = true;
    extract->modified = false;
    extract->deleted = false;
    extract->metaInfoChanged = true;
    extract->file = file;
    extract->FILE_NUM = file->FILE_NUM;
    file->extracts.append(extract);
    TContentFileData::instance().addExtract(extract);
    touchedFiles.insert(file->FILE_NUM);
    touchedExtracts.insert(number);
    reloadFileList(likExtract, number);
    // After the reload, selectionChanged has set m_remembered to the current row. Details open
    // only if that row is still the new extract.
    if (TContentExtract *made = TContentFileData::instance().findExtract(m_remembered.value);
        made && m_remembered.itemType == likExtract)
        editExtractDetails(made);
}

void TAdminContentFilePage::on_btnCopy_clicked()
{
    stopLibrarySound();
    // Copying works on exactly one selected row with a positive value.
    if (m_selectedKeys.size() != 1 || m_selectedKeys.first().value < 1)
        return;
    const TTreeItemKey key = m_selectedKeys.first();
    if (key.itemType == likExtract) {
        on_actionNewExtract_triggered();
        return;
    }
    if (key.itemType != likFile)
        return;
    TContentFileData &data = TContentFileData::instance();
    TContentFile *file = data.files.find(key.value);
    if (!file)
        return;
    TAppSession *s = session();
    TTaskResult result;
    const QByteArray bytes = fetchBytes(nullptr, file, result);
    TContentFile *copy = nullptr;
    if (result.isOk() && !bytes.isEmpty()) {
        copy = file->copy(result, s ? s->mainDatabase() : QSqlDatabase());
        // The copy is stored with keepDetails true, and only a stored copy joins the list.
        if (result.isOk() && copy && storeNotation(result, bytes, *copy, true)) {
            touchedFiles.insert(copy->FILE_NUM);
            data.files.append(copy);
            reloadFileList(likFile, copy->FILE_NUM);
            return;
        }
    }
    // A failed copy's extracts are removed from the data before the copy is deleted.
    if (copy) {
        for (TContentExtract *e : copy->extracts.items)
            data.removeExtract(e->EXTRACT_NUM, e);
        delete copy;
    }
    if (result.isOk())
        result.set(tr("The file has no content."), TTaskResult::etGeneralError);
    showTaskError(tr("Unable to save copy of notation."), result);
}

void TAdminContentFilePage::on_btnDelete_clicked()
{
    stopLibrarySound();
    const QVector<TTreeItemKey> keys = m_selectedKeys;
    if (keys.isEmpty())
        return;
    const int kind = keys.first().itemType;
    if (kind != likFile && kind != likExtract)
        return;
    // Every selected row must be a file or an extract, and all of the same kind as the first. Any
    // mix stops the delete before anything is asked.
    for (int i = 1; i < keys.size(); ++i) {
        if (keys.at(i).itemType != likFile && keys.at(i).itemType != likExtract) {
            showWarningTitled(tr("Remove multiple items"), tr("You may only select files OR extracts."));
            return;
        }
        if (keys.at(i).itemType != kind) {
            showWarningTitled(tr("Remove multiple items"),
                              tr("You may only select files OR extracts, but not both at the same time."));
            return;
        }
    }
    // Deleting stays bound to the access level where it runs, not only to the button.
    TAppSession *s = session();
    if (s && !s->hasAccess(2))
        return;
    // The neighbour key is taken before anything is marked, and becomes current after the reload.
    const TTreeItemKey next = fileTree->neighbourKey();
    TContentFileData &data = TContentFileData::instance();
    if (kind == likFile) {
        QList<TContentFile *> files;
        for (const TTreeItemKey &k : keys)
            if (TContentFile *f = data.files.find(k.value))
                files << f;
        if (files.isEmpty())
            return;
        // Every selected file must be editable. One used by questions stops the whole delete.
        if (keys.size() == 1) {
            if (!files.first()->canEdit()) {
                showWarningTitled(tr("Delete item"), tr("You may not delete an item used by questions."));
                return;
            }
            if (!askQuestion(tr("Are you sure you wish to delete this item?") + QStringLiteral("\n\n")
                             + files.first()->title()))
                return;
        } else {
            for (TContentFile *f : qAsConst(files))
                if (!f->canEdit()) {
                    showWarningTitled(tr("Delete multiple items"),
                                      tr("You have selected multiple items to delete, but you may not delete an item "
                                         "used by questions.")
                                          + QStringLiteral("\n\n") + tr("You can deselect that item, and try again."));
                    return;
                }
            if (!askQuestionTitled(tr("Delete multiple items"),
                                   tr("Are you sure you wish to delete %1 items from the library?").arg(keys.size())))
                return;
        }
        TLongRunningTask progress(true, this, tr("Deleting items"));
        // Files are only flagged here. The reload's checkFileSave writes the deletion and drops
        // their stored bytes in the same transaction.
        for (TContentFile *f : qAsConst(files))
            f->deleted = true;
        reloadFileList(next);
        return;
    }
    QList<TContentExtract *> extracts;
    for (const TTreeItemKey &k : keys)
        if (TContentExtract *e = data.findExtract(k.value))
            extracts << e;
    if (extracts.isEmpty())
        return;
    // Default extracts and extracts used by questions are refused, singly or in a group, before
    // any confirmation.
    if (keys.size() == 1) {
        TContentExtract *e = extracts.first();
        if (e->IS_DEFAULT) {
            showWarningTitled(tr("Delete extract"), tr("You may not delete a default extract."));
            return;
        }
        if (!e->canEdit()) {
            showWarningTitled(tr("Delete extract"), tr("You may not delete an extract used by questions."));
            return;
        }
        if (!askQuestionTitled(tr("Delete extract"), tr("Are you sure you wish to delete this extract?")))
            return;
    } else {
        for (TContentExtract *e : qAsConst(extracts)) {
            QString why;
            if (e->IS_DEFAULT)
                why = tr("You have selected multiple extracts to delete, but you may not delete a default extract.");
            else if (!e->canEdit())
                why = tr("You have selected multiple extracts to delete, but you may not delete an extract used by "
                         "questions.");
            if (!why.isEmpty()) {
                showWarningTitled(tr("Delete multiple extracts"),
                                  why + QStringLiteral("\n\n") + tr("You can deselect that extract, and try again."));
                return;
            }
        }
        if (!askQuestionTitled(tr("Delete multiple extracts"),
                               tr("Are you sure you wish to delete %1 extracts?").arg(keys.size())))
            return;
    }
    for (TContentExtract *e : qAsConst(extracts))
        e->deleted = true;
    TLongRunningTask progress(true, this, tr("Deleting extracts"));
    reloadFileList(next);
}

void TAdminContentFilePage::on_btnEyeImagePreview_clicked()
{
    stopLibrarySound();
    // The preview needs exactly one selected row with a real extract. Bytes that are empty or
    // cannot be decoded show nothing, and no message is given.
    if (m_selectedKeys.size() != 1 || m_currentExtract == m_blankExtract)
        return;
    TTaskResult result;
    const QByteArray bytes = fetchBytes(m_currentExtract, nullptr, result);
    if (!result.isOk()) {
        showTaskError(tr("Could not fetch image"), result);
        return;
    }
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return;
    auto *viewer = new TImageViewerForm(picture, this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    emit editorOpened(viewer);
    viewer->exec();
}

// ---- properties ---------------------------------------------------------------------------------------

void TAdminContentFilePage::on_actionEditDetails_triggered()
{
    stopLibrarySound();
    // The details are edited only after the pending changes are saved. The target comes from
    // m_remembered, the current row.
    if (!validateAndSave())
        return;
    if (m_remembered.itemType == likFile && m_remembered.value > 0) {
        editFileDetails(m_remembered.value);
    } else if (m_remembered.itemType == likExtract) {
        TContentExtract *e = TContentFileData::instance().findExtract(m_remembered.value);
        if (e && e->file)
            editExtractDetails(e);
    }
}

void TAdminContentFilePage::on_btnEdit_clicked()
{
    on_actionEditDetails_triggered();
}

bool TAdminContentFilePage::editFileDetails(int fileNum)
{
    TContentFile *file = TContentFileData::instance().files.find(fileNum);
    if (!file)
        return false;
    TTaskResult result;
    // The file must validate before its editor opens.
    if (!file->validate(result)) {
        showTaskError(tr("Unable to prepare file details for editing."), result);
        return false;
    }
    // Marking the file touched keeps it listed under the current search after its details change.
    touchedFiles.insert(fileNum);
    {
        TContentFileEditor editor(session(), this);
        editor.setFile(file);
        emit editorOpened(&editor);
        editor.exec();
    }
    // Changes are saved at once, and the tree is rebuilt from memory without a reload.
    if (file->isChanged()) {
        touchedFiles.insert(fileNum);
        if (checkFileSave())
            refreshFileTree();
    }
    return true;
}

void TAdminContentFilePage::editExtractDetails(TContentExtract *extract)
{
    if (!extract || !extract->file)
        return;
    {
        TContentExtractEditor editor(this);
        // An extract the editor cannot load opens nothing.
        if (!editor.loadExtract(extract->file, extract))
            return;
        emit editorOpened(&editor);
        editor.show();
        editor.activateWindow();
        editor.exec();
    }
    // A changed extract marks both itself and its file as touched, so both stay visible under the
    // search.
    if (extract->isChanged()) {
        touchedFiles.insert(extract->FILE_NUM);
        touchedExtracts.insert(extract->EXTRACT_NUM);
        if (checkFileSave())
            refreshFileTree();
    }
}
