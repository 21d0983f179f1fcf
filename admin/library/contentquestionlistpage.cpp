/*
 * Implements the question list page. The constructor builds a heading row of five tool buttons
 * over a TContentQuestionsWidget and wires session signals so that renames and question changes
 * refresh the list. It then saves pending catalogue changes before the first fill. Most actions
 * begin with validateAndSave, which writes the whole shared TContentQuestionList only when some
 * record reports a change, and they stop if that fails. shownNum (the current row's number) and
 * selectedNums drive the buttons, while listUpdating suppresses selection handling whenever the
 * list is rebuilt or restored.
 */
#include "admin/library/contentquestionlistpage.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/library/contentquestioneditor.h"
#include "admin/library/contentquestionswidget.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "records/appsession.h"
#include "records/library/contentquestiondata.h"
#include "sound/front/audiosystem.h"
#include "ui/progressform.h"
#include "ui/velnorform.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The object name matters: connectSlotsByName in the constructor binds on_btnNew_clicked and the
// other slots to these names.
QToolButton *listToolButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    return b;
}

// Called at the start of selection changes and most actions so that sound from the previous
// question stops. When no audio system instance exists, nothing happens.
void stopSound()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

// A running edition of 3 gives new questions edition 0; any other edition number is stored
// unchanged.
int editionForNewQuestion()
{
    const int edition = TProgramSettings::instance()->appNum();
    return edition == 3 ? 0 : edition;
}
} // namespace

TAdminContentQuestionListPage::TAdminContentQuestionListPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("adminContentQuestionListPage"));
    resize(536, 448);
    auto *mainLayout = new QVBoxLayout(this);
    const QMargins m = mainLayout->contentsMargins();
    // Keeps only the layout's left margin and drops the top, right and bottom ones.
    mainLayout->setContentsMargins(m.left(), 0, 0, 0);
    auto *row = new QHBoxLayout;
    // The fixed-size row keeps its size hint, and the stretch added to rowHolder pushes it to the
    // left edge.
    row->setSizeConstraint(QLayout::SetFixedSize);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setProperty("style", QStringLiteral("pageSubHeading"));
    row->addWidget(label);
    row->addSpacing(20);
    btnNew = listToolButton(this, "btnNew");
    btnDelete = listToolButton(this, "btnDelete");
    btnEdit = listToolButton(this, "btnEdit");
    btnCopy = listToolButton(this, "btnCopy");
    btnRunDrill = listToolButton(this, "btnRunDrill");
    for (QToolButton *b : {btnNew, btnDelete, btnEdit, btnCopy, btnRunDrill})
        row->addWidget(b);
    auto *rowHolder = new QHBoxLayout;
    rowHolder->addLayout(row);
    rowHolder->addStretch(1);
    mainLayout->addLayout(rowHolder);
    questions = new TContentQuestionsWidget(this);
    questions->setObjectName(QStringLiteral("questions"));
    mainLayout->addWidget(questions, 1);
    actionEditQuestion = new QAction(this);
    actionEditQuestion->setObjectName(QStringLiteral("actionEditQuestion"));
    setTabOrder(btnNew, btnDelete);
    setTabOrder(btnDelete, btnEdit);
    setTabOrder(btnEdit, btnCopy);
    setTabOrder(btnCopy, btnRunDrill);

    if (TAppSession *s = session()) {
        connect(s, &TAppSession::questionRenamed, this, &TAdminContentQuestionListPage::questionRenamed);
        connect(s, &TAppSession::questionsChanged, this, &TAdminContentQuestionListPage::refreshList);
    }
    connect(actionEditQuestion, &QAction::triggered, this, &TAdminContentQuestionListPage::on_btnEdit_clicked);
    connect(questions, &QTreeWidget::itemDoubleClicked, this, &TAdminContentQuestionListPage::on_btnEdit_clicked);
    // Must follow all the setObjectName calls. It binds the button slots and
    // on_questions_itemSelectionChanged through those names, whereas Edit is also reached through
    // the action and double-click connections above.
    QMetaObject::connectSlotsByName(this);
    questions->setupColumns(true);
    questions->addAction(actionEditQuestion);
    questions->setContextMenuPolicy(Qt::ActionsContextMenu);
    retranslate();
    // listUpdating starts true, so the retranslate call above skipped updateButtons. Lowering it
    // here lets later refreshes update the buttons.
    listUpdating = false;
    applyButtonImages(this);
    // Writes any outstanding catalogue edits before the first fill. If that save fails, no refresh
    // happens here.
    if (validateAndSave())
        refreshList();
}

TAdminContentQuestionListPage::~TAdminContentQuestionListPage() = default;

void TAdminContentQuestionListPage::retranslate()
{
    setWindowTitle(tr("Questions"));
    label->setText(tr("Questions"));
    btnNew->setToolTip(tr("New Question"));
    btnDelete->setToolTip(tr("Delete Question"));
    btnEdit->setToolTip(tr("Edit Question"));
    btnCopy->setToolTip(tr("Copy Question"));
    btnRunDrill->setToolTip(tr("Run Drill"));
    actionEditQuestion->setText(tr("Edit question..."));
    actionEditQuestion->setToolTip(tr("Edit question"));
    questions->retranslateColumns();
    if (!listUpdating)
        updateButtons();
}

bool TAdminContentQuestionListPage::isCloud() const
{
    const TAppSession *s = session();
    // Without a session the page counts as not cloud.
    return s && TDatabase::isCloudConnection(s->mainDatabase());
}

void TAdminContentQuestionListPage::setQuestions(const QString &text, const QList<int> &numbers)
{
    caption = text;
    questionNums = numbers;
    refreshList();
}

void TAdminContentQuestionListPage::refreshList()
{
    // Raised while the rows are rebuilt so that selection signals fired by the rebuild are
    // ignored. Afterwards the row of shownNum is selected again; if it is missing or already
    // current, the buttons are refreshed directly instead.
    listUpdating = true;
    questions->setQuestions(TContentQuestionList::instance().choiceList(
        questionNums, TProgramSettings::instance()->appNum(), true));
    listUpdating = false;
    QTreeWidgetItem *item = questions->findItemByValue(shownNum, 0);
    if (item && item != questions->currentItem())
        questions->selectItem(item);
    else
        updateButtons();
}

void TAdminContentQuestionListPage::on_questions_itemSelectionChanged()
{
    if (listUpdating)
        return;
    stopSound();
    // A row with no positive number, or a successful save, lets the new selection stand. A failed
    // save instead keeps the old question shown: listUpdating blocks further handling, and
    // reselectShown runs after 10 ms, once this selection change has been processed.
    if (questions->currentValue() <= 0 || validateAndSave()) {
        updateButtons();
        return;
    }
    listUpdating = true;
    QTimer::singleShot(10, this, &TAdminContentQuestionListPage::reselectShown);
}

void TAdminContentQuestionListPage::reselectShown()
{
    // shownNum is only rewritten by updateButtons, which the failed path did not call, so it still
    // names the question shown before the failed save.
    questions->selectionModel()->reset();
    QTreeWidgetItem *item = questions->findItemByValue(shownNum, 0);
    listUpdating = false;
    if (item && item != questions->currentItem())
        questions->selectItem(item);
    else
        updateButtons();
    questions->clearHover();
}

void TAdminContentQuestionListPage::updateSelectedNums()
{
    const QList<int> values = questions->selectedValues();
    const int current = questions->currentItem() ? questions->currentValue() : 0;
    // The selection is kept when there is no current row or the current row is part of it;
    // otherwise it collapses to the current row. For example, selected {5, 7} with current 9 gives
    // {9}.
    if (current <= 0 || values.isEmpty() || values.contains(current))
        selectedNums = values;
    else
        selectedNums = {current};
}

void TAdminContentQuestionListPage::updateButtons()
{
    updateSelectedNums();
    shownNum = questions->currentItem() ? questions->currentValue() : 0;
    // The flag is saved and restored rather than cleared, so a call made during a refresh leaves
    // it raised.
    const bool wasUpdating = listUpdating;
    listUpdating = true;
    // True for zero or one selected question.
    const bool single = selectedNums.size() < 2;
    const int rows = questions->topLevelItemCount();
    const TContentQuestion *shown = TContentQuestionList::findQuestion(shownNum);
    const TAppSession *s = session();
    btnNew->setEnabled(single);
    // Depends only on the shown question, its canDelete and access level 2 (not checked without a
    // session). With several rows selected, the delete handler checks each of them itself.
    btnDelete->setEnabled(shown && shown->canDelete() && (!s || s->hasAccess(2)));
    btnCopy->setEnabled(single && rows > 0);
    btnEdit->setEnabled(rows > 0 && single);
    btnRunDrill->setEnabled(rows > 0 && single);
    btnDelete->setToolTip(single ? tr("Delete question") : tr("Delete questions"));
    listUpdating = wasUpdating;
}

void TAdminContentQuestionListPage::on_btnNew_clicked()
{
    stopSound();
    if (!validateAndSave())
        return;
    const TAppSession *s = session();
    if (!s)
        return;
    const bool cloud = isCloud();
    // The task lives until the function returns, so the progress display covers obtaining the
    // number and the save below.
    TLongRunningTask task(cloud, this, tr("Creating new question"), true, waitAnimationForDatabase(cloud));
    TTaskResult result;
    const int number = TContentQuestion::newNumber(result, s->mainDatabase());
    if (number <= 0) {
        task.hideProgressBar();
        showTaskError(tr("Unable to get new question number."), result);
        return;
    }
    // The new record goes straight into the shared catalogue with newRecord set, and the next
    // validateAndSave runs with it there. If that save fails, the record stays in the catalogue
    // and the list is not refreshed.
    auto *question = new TContentQuestion;
    question->QUESTION_NUM = number;
    question->APP_NUM = editionForNewQuestion();
    question->EDITABLE = true;
    question->newRecord = true;
    TContentQuestionList::instance().append(question);
    if (!validateAndSave())
        return;
    if (!questionNums.contains(number))
        questionNums.append(number);
    shownNum = number;
    refreshList();
    emit showAdmin(ADMIN_CONTENT_QUESTION, qulonglong(-1), number);
}

void TAdminContentQuestionListPage::on_btnDelete_clicked()
{
    stopSound();
    // The access check of the button runs again here: the slot is reachable without it.
    const TAppSession *s = session();
    if (selectedNums.isEmpty() || (s && !s->hasAccess(2)))
        return;
    // The neighbouring row is taken before anything is deleted so that it can be shown afterwards.
    const int after = questions->neighbourValue();
    TContentQuestionList &list = TContentQuestionList::instance();
    // A number with no record gives an empty name and still reaches the confirmation.
    if (selectedNums.size() < 2) {
        const TContentQuestion *q = list.find(selectedNums.first());
        const QString name = q ? q->QUESTION_NAME : QString();
        if (q && !q->canDelete()) {
            showWarning(tr("You may not delete the question '%1' as it is not editable, or is used in a course or test.")
                            .arg(name));
            return;
        }
        if (!askQuestion(tr("Are you sure you wish to delete the '%1' question?").arg(name)))
            return;
    } else {
        const QString title = tr("Delete multiple questions");
        // The first question that cannot be deleted cancels the whole deletion, before any
        // confirmation is asked.
        for (int number : qAsConst(selectedNums)) {
            const TContentQuestion *q = list.find(number);
            if (q && !q->canDelete()) {
                showWarningTitled(title, tr("You have selected multiple questions to delete, but you may not delete "
                                            "question '%1' as it is not editable, or is used in a course or test.")
                                                 .arg(q->QUESTION_NAME)
                                             + QLatin1Char('\n') + tr("You can deselect that question, and try again."));
                return;
            }
        }
        if (!askQuestionTitled(title, tr("Are you sure you wish to delete %1 questions?").arg(selectedNums.size())
                                          + QLatin1Char('\n') + tr("All results for the questions will be lost!")))
            return;
    }
    // An open editor of a deleted question would edit a record that is gone.
    TAdminContentQuestion::closeEditorsOf(selectedNums);
    // Records are only flagged here; validateAndSave is what writes the deletion.
    for (int number : qAsConst(selectedNums))
        if (TContentQuestion *q = list.find(number))
            q->deleted = true;
    bool saved = false;
    {
        // The block ends the task before the list is refreshed.
        TLongRunningTask task(true, this, tr("Deleting questions"));
        saved = validateAndSave();
    }
    if (saved) {
        if (after > 0) {
            if (!questionNums.contains(after))
                questionNums.append(after);
            shownNum = after;
        }
        refreshList();
    }
    // Runs whether or not the save succeeded, and through the constructor's connection it triggers
    // refreshList again.
    if (TAppSession *owner = session())
        owner->emitQuestionsChanged(0);
}

void TAdminContentQuestionListPage::on_btnCopy_clicked()
{
    stopSound();
    // Needs a shown number, a successful save and a catalogue record, checked in that order.
    if (shownNum <= 0 || !validateAndSave() || !TContentQuestionList::findQuestion(shownNum))
        return;
    TAppSession *s = session();
    if (!s)
        return;
    int number = 0;
    {
        TLongRunningTask task(true, this, tr("Copying question"));
        TTaskResult result;
        number = copyQuestion(shownNum, result, s->mainDatabase());
        if (number <= 0) {
            task.hideProgressBar();
            showTaskError(tr("Unable to copy question."), result);
            return;
        }
    }
    // readBack true reloads TContentQuestionData for the copy's number before the list refreshes.
    questionAdded(number, true);
    s->emitQuestionsChanged(0);
}

bool TAdminContentQuestionListPage::questionAdded(int number, bool readBack)
{
    if (!validateAndSave())
        return false;
    // A non-positive number skips straight to the refresh.
    if (number > 0) {
        if (!questionNums.contains(number))
            questionNums.append(number);
        shownNum = number;
        if (readBack) {
            TTaskResult result;
            const TAppSession *s = session();
            if (!s
                || !TContentQuestionData::instance().load(result, s->mainDatabase(),
                                                          TProgramSettings::instance()->appNum(), number)) {
                showTaskError(tr("We couldn't read custom question and category details."), result);
                // On a failed read-back, questionNums and shownNum already include the new number,
                // but no refresh happens.
                return false;
            }
        }
    }
    refreshList();
    return true;
}

void TAdminContentQuestionListPage::on_btnEdit_clicked()
{
    if (shownNum > 0 && validateAndSave())
        emit showAdmin(ADMIN_CONTENT_QUESTION, 0, shownNum);
}

void TAdminContentQuestionListPage::on_btnRunDrill_clicked()
{
    if (validateAndSave())
        emit showAdmin(ADMIN_SINGLE_DRILL, 0, shownNum);
}

void TAdminContentQuestionListPage::questionRenamed(int, const QString &)
{
    refreshList();
}

bool TAdminContentQuestionListPage::validateAndSave()
{
    TContentQuestionList &list = TContentQuestionList::instance();
    bool changed = false;
    // The || stops calling isChanged once one record has reported a change. With no changes the
    // function returns true without touching the database.
    for (const TContentQuestion *q : list.items)
        changed = changed || q->isChanged();
    if (!changed)
        return true;
    const TAppSession *s = session();
    TTaskResult result;
    // With changes pending but no session, nothing is saved and the error is shown with an empty
    // result.
    if (s && saveCommitted(result, s->mainDatabase(), list))
        return true;
    showTaskError(tr("We couldn't save question details."), result);
    return false;
}

// Until the library page hosts it, the list opens on its own (from the administration menu) with
// every question of the running edition.
static TAdminForm *createQuestionListHost(int formId, int, QObject *owner, QWidget *parent)
{
    // The page is built without a parent, and the formId given to the host becomes its page id.
    auto *page = new TAdminContentQuestionListPage(formId, owner, nullptr);
    QList<int> numbers;
    const int edition = TProgramSettings::instance()->appNum();
    for (const TContentQuestion *q : TContentQuestionList::instance().items)
        if (q->belongsToEdition(edition))
            numbers << q->QUESTION_NUM;
    // The caption is the window title that retranslate set in the constructor.
    page->setQuestions(page->windowTitle(), numbers);
    page->setMinimumSize(536, 448);
    auto *form = new TAdminFormGeneric(page, parent, adminResizableFlags());
    form->setPreferredSize(10000, 10000);
    return form;
}

VELNOR_REGISTER_ADMIN_HOST(TAdminContentQuestionListPage, ADMIN_CONTENT_QUESTION_LIST, 0, createQuestionListHost);
