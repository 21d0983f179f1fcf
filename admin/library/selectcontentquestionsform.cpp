/*
 * A form in which an author picks and orders library questions for an entry, or only views them.
 * fill is the hub: it stores the chosen numbers, hides the search and editing controls in
 * view-only mode, reruns the search with the chosen numbers, and rebuilds the selected list from
 * selectedNums. Including moves tree items across without a refill. Excluding, removing all and
 * editing the search all call fill again, and moveSelected reorders the rows and selectedNums
 * together. The updating flag holds off button updates from selection changes during these
 * rebuilds. closeEvent refuses to close an editable form with nothing selected unless the search
 * is empty and has no results.
 */
#include "admin/library/selectcontentquestionsform.h"

#include "adminframework/adminids.h"
#include "admin/library/contentquestionswidget.h"
#include "app/helpsystem.h"
#include "records/library/contentquestion.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"
#include "uiwidgets/tlineedit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes a named tool button with the btnTool style property.
QToolButton *selectToolButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    return b;
}

// Makes a plain named container. fill shows or hides several of these as a unit.
QWidget *group(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

TSelectContentQuestionsForm::TSelectContentQuestionsForm(QObject *owner, QWidget *parent)
    : TAdminForm(formNumber, owner, parent, adminResizableFlags())
{
    setObjectName(QStringLiteral("select_content_questions_form"));
    // 700 by 400 is both the starting size and the smallest size allowed.
    resize(700, 400);
    setMinimumSize(700, 400);
    auto *mainLayout = new QVBoxLayout(this);

    captionRow = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    captionRow->addWidget(windowCaption);
    captionRow->addStretch(1);
    btnHelp = selectToolButton(this, "btnHelp");
    btnHelp->setIconSize(QSize(20, 20));
    captionRow->addWidget(btnHelp);
    mainLayout->addLayout(captionRow);

    searchGroup = group(this, "searchGroup");
    auto *searchRow = new QHBoxLayout(searchGroup);
    searchRow->setContentsMargins(0, 0, 0, 0);
    labelSearch = new QLabel(searchGroup);
    labelSearch->setObjectName(QStringLiteral("labelSearch"));
    search = new TLineEdit(searchGroup);
    search->setObjectName(QStringLiteral("search"));
    // This turns on the textEditedDelayed signal. on_search_textEditedDelayed, connected by name
    // below, uses it to refill the lists.
    search->setDelayedEditedSignal(true);
    labelSearch->setBuddy(search);
    searchRow->addWidget(labelSearch);
    searchRow->addWidget(search, 1);
    mainLayout->addWidget(searchGroup);

    auto *columns = new QHBoxLayout;
    matchingGroup = group(this, "matchingGroup");
    auto *matchingLayout = new QVBoxLayout(matchingGroup);
    matchingLayout->setContentsMargins(0, 0, 0, 0);
    auto *matchingCaption = new QHBoxLayout;
    labelMatching = new QLabel(matchingGroup);
    labelMatching->setObjectName(QStringLiteral("labelMatching"));
    labelMatching->setProperty("style", QStringLiteral("heading2"));
    btnRunDrillMatching = selectToolButton(matchingGroup, "btnRunDrillMatching");
    matchingCaption->addWidget(labelMatching);
    matchingCaption->addStretch(1);
    matchingCaption->addWidget(btnRunDrillMatching);
    matchingLayout->addLayout(matchingCaption);
    matching = new TContentQuestionsWidget(matchingGroup);
    matching->setObjectName(QStringLiteral("matching"));
    matchingLayout->addWidget(matching);
    columns->addWidget(matchingGroup, 1);

    includeExcludeGroup = group(this, "includeExcludeGroup");
    includeExcludeGroup->setMaximumHeight(200);
    auto *middle = new QVBoxLayout(includeExcludeGroup);
    btnInclude = selectToolButton(includeExcludeGroup, "btnInclude");
    btnExclude = selectToolButton(includeExcludeGroup, "btnExclude");
    btnAllExclude = selectToolButton(includeExcludeGroup, "btnAllExclude");
    middle->addStretch(1);
    middle->addWidget(btnInclude);
    middle->addWidget(btnExclude);
    middle->addWidget(btnAllExclude);
    middle->addStretch(1);
    columns->addWidget(includeExcludeGroup);

    groupSelected = group(this, "groupSelected");
    auto *selectedLayout = new QVBoxLayout(groupSelected);
    selectedLayout->setContentsMargins(0, 0, 0, 0);
    selectedCaptionGroup = group(groupSelected, "selectedCaptionGroup");
    selectedCaptionRow = new QHBoxLayout(selectedCaptionGroup);
    selectedCaptionRow->setContentsMargins(0, 0, 0, 0);
    labelSelected = new QLabel(selectedCaptionGroup);
    labelSelected->setObjectName(QStringLiteral("labelSelected"));
    labelSelected->setProperty("style", QStringLiteral("heading2"));
    btnUp = selectToolButton(selectedCaptionGroup, "btnUp");
    btnDown = selectToolButton(selectedCaptionGroup, "btnDown");
    btnRunDrillSelected = selectToolButton(selectedCaptionGroup, "btnRunDrillSelected");
    selectedCaptionRow->addWidget(labelSelected);
    selectedCaptionRow->addStretch(1);
    selectedCaptionRow->addWidget(btnUp);
    selectedCaptionRow->addWidget(btnDown);
    selectedCaptionRow->addWidget(btnRunDrillSelected);
    selectedLayout->addWidget(selectedCaptionGroup);
    selected = new TContentQuestionsWidget(groupSelected);
    selected->setObjectName(QStringLiteral("selected"));
    selectedLayout->addWidget(selected);
    // Counts the chosen numbers that the choice list returned no row for. It stays hidden until
    // fill finds some.
    labelNotShown = new QLabel(groupSelected);
    labelNotShown->setObjectName(QStringLiteral("labelNotShown"));
    labelNotShown->setVisible(false);
    selectedLayout->addWidget(labelNotShown);
    columns->addWidget(groupSelected, 1);
    mainLayout->addLayout(columns, 1);

    setTabOrder(search, btnHelp);
    matching->setupColumns(false);
    selected->setupColumns(false);
    // A double-click runs the same slots as the Include and Exclude buttons. connectSlotsByName
    // below wires those buttons by name.
    connect(matching, &QTreeWidget::itemDoubleClicked, this, &TSelectContentQuestionsForm::on_btnInclude_clicked);
    connect(selected, &QTreeWidget::itemDoubleClicked, this, &TSelectContentQuestionsForm::on_btnExclude_clicked);
    QMetaObject::connectSlotsByName(this);
    retranslate();
    applyButtonImages(this);
    btnHelp->setVisible(THelpSystem::helpAvailable());
    setWindowTitle(QStringLiteral(" "));
    // This large preferred size is passed to fitToMainWindow, together with the main window, in
    // showEvent.
    setPreferredSize(10000, 10000);
    updating = false;
}

TSelectContentQuestionsForm::~TSelectContentQuestionsForm() = default;

void TSelectContentQuestionsForm::retranslate()
{
    // fill sets the same caption, so the caption stays right whether retranslate runs before or
    // after a fill.
    windowCaption->setText(viewOnly ? tr("View Selected Questions") : tr("Select Library Questions"));
    btnHelp->setToolTip(tr("Help"));
    labelSearch->setText(tr("Search:"));
    labelMatching->setText(tr("Search Results"));
    labelSelected->setText(tr("Selected Questions"));
    btnRunDrillMatching->setToolTip(tr("Run Drill"));
    btnRunDrillSelected->setToolTip(tr("Run Drill"));
    btnInclude->setToolTip(tr("Add the selected questions"));
    btnExclude->setToolTip(tr("Remove the selected questions"));
    btnAllExclude->setToolTip(tr("Remove all questions"));
    btnUp->setToolTip(tr("Move up"));
    btnDown->setToolTip(tr("Move down"));
    matching->retranslateColumns();
    selected->retranslateColumns();
}

void TSelectContentQuestionsForm::fill(const QList<int> &numbers, bool viewOnlyMode, int edition)
{
    viewOnly = viewOnlyMode;
    appNum = edition;
    // The order of numbers is the order of the questions in the entry. moveSelected keeps
    // selectedNums in step with the rows.
    selectedNums = numbers;
    updating = true;
    searchGroup->setVisible(!viewOnly);
    matchingGroup->setVisible(!viewOnly);
    btnUp->setVisible(!viewOnly);
    btnDown->setVisible(!viewOnly);
    includeExcludeGroup->setVisible(!viewOnly);
    selectedCaptionGroup->setVisible(!viewOnly);
    // The Run Drill button is taken out of both rows before it is put back in one. This way
    // repeated fill calls never add it twice.
    captionRow->removeWidget(btnRunDrillSelected);
    selectedCaptionRow->removeWidget(btnRunDrillSelected);
    if (viewOnly) {
        windowCaption->setText(tr("View Selected Questions"));
        btnRunDrillSelected->setParent(this);
        // In view-only mode the selected caption row is hidden, so the button moves to the window
        // caption, just before the help button.
        captionRow->insertWidget(captionRow->indexOf(btnHelp), btnRunDrillSelected);
    } else {
        windowCaption->setText(tr("Select Library Questions"));
        btnRunDrillSelected->setParent(selectedCaptionGroup);
        selectedCaptionRow->addWidget(btnRunDrillSelected);
        matching->setQuestions(contentSearch.searchQuestions(search->text(), selectedNums, {}, false, appNum));
    }
    // setParent hides a widget, so the button must be shown again after it is moved.
    btnRunDrillSelected->show();
    const TIntTextList chosen = TContentQuestionList::instance().choiceList(selectedNums, appNum, true);
    selected->setQuestions(chosen);
    // Numbers the choice list leaves out are counted here. For example, 5 numbers with 3 rows
    // shows "2 further question(s) not shown".
    const int hidden = selectedNums.size() - chosen.size();
    labelNotShown->setText(tr("%n further question(s) not shown", nullptr, hidden));
    labelNotShown->setVisible(hidden > 0);
    // updating is cleared before updateButtons so that later selection changes update the buttons
    // again.
    updating = false;
    updateButtons();
}

void TSelectContentQuestionsForm::updateButtons()
{
    const bool resultsSelected = !matching->selectedItems().isEmpty();
    const int chosenSelected = selected->selectedItems().size();
    const int rows = selected->topLevelItemCount();
    // Up and Down work from the current item's row rather than from the selection. For example,
    // with 3 rows and the current row at 2, only Up is enabled.
    const int current = selected->currentItem() ? selected->indexOfTopLevelItem(selected->currentItem()) : -1;
    const bool one = chosenSelected == 1;
    btnInclude->setEnabled(!viewOnly && resultsSelected);
    // The Run Drill buttons need only a selection, so they also work in view-only mode.
    btnRunDrillMatching->setEnabled(resultsSelected);
    btnExclude->setEnabled(!viewOnly && chosenSelected > 0);
    btnAllExclude->setEnabled(!viewOnly && chosenSelected > 0);
    btnRunDrillSelected->setEnabled(chosenSelected > 0);
    btnUp->setEnabled(one && rows > 1 && current > 0 && !viewOnly);
    btnDown->setEnabled(one && rows > 1 && !viewOnly && current >= 0 && current < rows - 1);
}

void TSelectContentQuestionsForm::on_btnInclude_clicked()
{
    if (viewOnly)
        return;
    updating = true;
    // The taken items leave the search results and are reused in the selected list. The search is
    // not rerun, so the results shrink without a refill.
    const QList<QTreeWidgetItem *> taken = matching->takeSelectedItems();
    for (QTreeWidgetItem *item : taken) {
        selectedNums.append(matching->itemValue(item));
        selected->addTopLevelItem(item);
    }
    if (!taken.isEmpty()) {
        selected->clearSelection();
        // Making the first added item current lets Up and Down act on it straight away.
        selected->setCurrentItem(taken.first());
    }
    updating = false;
    updateButtons();
}

void TSelectContentQuestionsForm::on_btnExclude_clicked()
{
    if (viewOnly)
        return;
    updating = true;
    const QList<QTreeWidgetItem *> taken = selected->takeSelectedItems();
    for (QTreeWidgetItem *item : taken) {
        selectedNums.removeOne(selected->itemValue(item));
        // The items are deleted here. fill then rebuilds both lists from the shortened
        // selectedNums and the current search.
        delete item;
    }
    updating = false;
    fill(selectedNums, viewOnly, appNum);
}

void TSelectContentQuestionsForm::on_btnAllExclude_clicked()
{
    if (viewOnly)
        return;
    selectedNums.clear();
    fill(selectedNums, viewOnly, appNum);
}

void TSelectContentQuestionsForm::moveSelected(int step)
{
    if (viewOnly)
        return;
    const QList<QTreeWidgetItem *> items = selected->selectedItems();
    if (items.isEmpty())
        return;
    // The topmost selected row is the one that moves. The buttons only allow this when a single
    // row is selected.
    int row = selected->topLevelItemCount();
    for (QTreeWidgetItem *item : items)
        row = qMin(row, selected->indexOfTopLevelItem(item));
    const int target = row + step;
    // A move past either end does nothing. For example, Up on row 0 gives a target of -1.
    if (target < 0 || target >= selected->topLevelItemCount())
        return;
    // Rows stand for entries of selectedNums by position; hidden numbers keep their places at the end.
    const int from = selectedNums.indexOf(selected->itemValue(selected->topLevelItem(row)));
    const int to = selectedNums.indexOf(selected->itemValue(selected->topLevelItem(target)));
    // For example, with selectedNums [7, 4, 9], moving 4 up swaps indices 1 and 0, giving [4, 7,
    // 9]. If either number is not found, only the rows move.
    if (from >= 0 && to >= 0)
        selectedNums.swapItemsAt(from, to);
    updating = true;
    // The same item object is reinserted, so its data and columns stay as they were.
    QTreeWidgetItem *item = selected->takeTopLevelItem(row);
    selected->insertTopLevelItem(target, item);
    selected->clearSelection();
    selected->setCurrentItem(item);
    updating = false;
    updateButtons();
}

void TSelectContentQuestionsForm::on_btnUp_clicked()
{
    moveSelected(-1);
}

void TSelectContentQuestionsForm::on_btnDown_clicked()
{
    moveSelected(1);
}

void TSelectContentQuestionsForm::on_search_textEditedDelayed()
{
    fill(selectedNums, viewOnly, appNum);
}

void TSelectContentQuestionsForm::on_selected_itemSelectionChanged()
{
    // Selection changes are ignored while updating, so that a rebuild does not recompute the
    // buttons for every item.
    if (!updating)
        updateButtons();
}

void TSelectContentQuestionsForm::runCurrent(TContentQuestionsWidget *list)
{
    // Runs the current item, not every selected one, by emitting its value with
    // ADMIN_SINGLE_DRILL.
    if (list->topLevelItemCount() > 0 && list->currentItem())
        emit showAdmin(ADMIN_SINGLE_DRILL, 0, list->currentValue());
}

void TSelectContentQuestionsForm::on_btnRunDrillMatching_clicked()
{
    runCurrent(matching);
}

void TSelectContentQuestionsForm::on_btnRunDrillSelected_clicked()
{
    runCurrent(selected);
}

void TSelectContentQuestionsForm::on_btnHelp_clicked()
{
    THelpSystem::instance()->showHelp(QStringLiteral("/admin/question_select.html"));
}

void TSelectContentQuestionsForm::closeEvent(QCloseEvent *e)
{
    // Closing is allowed when viewing, when at least one question is chosen, or when the search is
    // empty and shows no results. An editable form with nothing chosen but with search text or
    // results refuses to close and shows the error.
    if (viewOnly || !selectedNums.isEmpty()
        || (matching->topLevelItemCount() == 0 && search->text().isEmpty())) {
        TAdminForm::closeEvent(e);
        return;
    }
    showError(tr("You must select at least one question for this entry."));
    e->ignore();
}

void TSelectContentQuestionsForm::showEvent(QShowEvent *e)
{
    // The size is fitted against the parent's top-level window, or against none if there is no
    // parent, before the base class shows the form.
    QWidget *reference = parentWidget() ? parentWidget()->window() : nullptr;
    fitToMainWindow(this, reference, preferredSize(), 20);
    TAdminForm::showEvent(e);
}
