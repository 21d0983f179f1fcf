/*
 * Edits the shared list of library question categories: a list of names, a name field for the
 * shown category, and insert and delete buttons. The page points at the category list held by the
 * question data singleton, so every edit changes data that other code also reads. Leaving a
 * category runs validateAndSave, which copies the name field into the record, validates it,
 * rejects a duplicate name and saves every changed record to the main database. If that fails, a
 * timer puts the selection back. listUpdating silences the selection and edit handlers while the
 * page itself sets the list or the field, and shownNum is the number whose name the field holds.
 */
#include "admin/library/contentcategorypage.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "core/texthelpers.h"
#include "records/appsession.h"
#include "records/library/contentquestiondata.h"
#include "ui/progressform.h"
#include "uiwidgets/tlistwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

TAdminContentCategoryPage::TAdminContentCategoryPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent), categoryList(&TContentQuestionData::instance().categories)
{
    setObjectName(QStringLiteral("adminContentCategoryPage"));
    resize(657, 318);
    auto *grid = new QGridLayout(this);
    list = new TListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setMinimumSize(300, 300);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->addWidget(list, 0, 0, 2, 1);
    questionDetails = new QGroupBox(this);
    questionDetails->setObjectName(QStringLiteral("questionDetails"));
    questionDetails->setMaximumWidth(300);
    auto *nameRow = new QHBoxLayout(questionDetails);
    label = new QLabel(questionDetails);
    label->setObjectName(QStringLiteral("label"));
    edtName = new QLineEdit(questionDetails);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMinimumWidth(200);
    label->setBuddy(edtName);
    nameRow->addWidget(label);
    nameRow->addWidget(edtName);
    grid->addWidget(questionDetails, 0, 1);
    btnInsert = new QPushButton(this);
    btnInsert->setObjectName(QStringLiteral("btnInsert"));
    btnInsert->setProperty("style", QStringLiteral("btnTool"));
    grid->addWidget(btnInsert, 0, 2);
    btnDelete = new QPushButton(this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setProperty("style", QStringLiteral("btnTool"));
    grid->addWidget(btnDelete, 0, 3);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    QMetaObject::connectSlotsByName(this);
    retranslate();
    // The length limit comes from the database, and qMax keeps it at 1 or more even if nameLength
    // gives zero or less. With no session the field has no limit.
    if (const TAppSession *s = session())
        edtName->setMaxLength(qMax(1, TContentCategory::nameLength(s->mainDatabase())));
    applyButtonImages(this);
    // listUpdating starts true, so signals raised while the widgets are built are ignored. It is
    // cleared only here, just before the first fill.
    listUpdating = false;
    // Any changes already pending in the shared list are written and the list is sorted before it
    // is shown. If that save fails, the list is left empty.
    if (saveCategories())
        refreshList();
}

TAdminContentCategoryPage::~TAdminContentCategoryPage() = default;

TAdminContentCategoryPage *TAdminContentCategoryPage::createHostForm(QObject *owner, QWidget *parent)
{
    // The page is built without a parent and handed to the generic form. m_hostForm is a QPointer,
    // so it turns null when the form is destroyed, and retranslate checks for that.
    auto *page = new TAdminContentCategoryPage(ADMIN_CONTENT_CATEGORY, owner, nullptr);
    auto *form = new TAdminFormGeneric(page, parent, adminResizableFlags());
    page->m_hostForm = form;
    form->insertTopBarWidget(page->btnInsert);
    form->insertTopBarWidget(page->btnDelete);
    return page;
}

void TAdminContentCategoryPage::retranslate()
{
    setWindowTitle(tr("Category Editor"));
    label->setText(tr("&Name:"));
    btnInsert->setToolTip(tr("New Category"));
    btnDelete->setToolTip(tr("Delete Category"));
    if (m_hostForm)
        m_hostForm->setWindowCaption(windowTitle());
}

// setValueItems rebuilds the rows from the sorted names and returns the row holding shownNum. If
// that row is already current, or is out of range, no selection change will fire, so the fields
// are loaded directly. Otherwise moving the row fires on_list_itemSelectionChanged, which loads
// them.
void TAdminContentCategoryPage::refreshList()
{
    listUpdating = true;
    const int row = list->setValueItems(categoryList->categoryNames(), shownNum, 0);
    listUpdating = false;
    if (row == list->currentRow() || row < 0 || row >= list->count())
        updateFromSelection();
    else
        list->setCurrentRowVisible(row);
}

// When the current row is lost, or the shown category saves cleanly, the new selection is taken.
// If the save fails, listUpdating stays true and the old row is restored after 10 ms, once this
// selection change has finished.
void TAdminContentCategoryPage::on_list_itemSelectionChanged()
{
    if (listUpdating)
        return;
    if (list->currentRow() < 0 || validateAndSave()) {
        updateFromSelection();
        return;
    }
    listUpdating = true;
    QTimer::singleShot(10, this, &TAdminContentCategoryPage::reselectShown);
}

// The row of shownNum is found again, or the first row if it is gone. listUpdating is cleared
// before the row is moved, so the resulting selection change is handled normally.
void TAdminContentCategoryPage::reselectShown()
{
    list->selectionModel()->reset();
    const int row = list->rowOfValueOrFirst(shownNum);
    listUpdating = false;
    if (row == list->currentRow() || row < 0 || row >= list->count())
        updateFromSelection();
    else
        list->setCurrentRowVisible(row);
    list->clearHover();
}

// If the current item is not among the selected rows, it alone counts. For example, selected {5}
// with current 7 gives {7}. With nothing selected the list stays empty, and Delete then does
// nothing.
void TAdminContentCategoryPage::updateSelectedNums()
{
    selectedNums = list->selectedValues(0);
    const int current = list->currentValue(0);
    if (current > 0 && !selectedNums.isEmpty() && !selectedNums.contains(current))
        selectedNums = {current};
}

void TAdminContentCategoryPage::updateFromSelection()
{
    updateSelectedNums();
    // With no current item, shownNum is 0, which the other methods treat as no category.
    shownNum = list->currentItem() ? list->currentValue(0) : 0;
    listUpdating = true;
    TContentCategory *shown = categoryList->findCategory(shownNum);
    edtName->setText(shown ? shown->CATEGORY_NAME : QString());
    // Only a real, non-supplied category in a non-empty list can be renamed or deleted.
    const bool own = list->count() > 0 && shownNum > 0 && !isSuppliedNumber(shownNum);
    edtName->setEnabled(own);
    btnDelete->setEnabled(own);
    listUpdating = false;
    emit categorySelected(shown);
}

// Typing renames the row at once, but the record changes only when validateAndSave copies the
// field.
void TAdminContentCategoryPage::on_edtName_textEdited(const QString &text)
{
    if (listUpdating || shownNum <= 0)
        return;
    list->setTextOfValue(shownNum, text);
    emit categoryRenamed(shownNum, text);
}

bool TAdminContentCategoryPage::validateAndSave()
{
    // Returning true means there is nothing to check. This happens when no category is shown,
    // nothing is selected, a list update is running or the number is missing from the list.
    if (shownNum <= 0)
        return true;
    TContentCategory *category = categoryList->findCategory(shownNum);
    if (selectedNums.isEmpty() || listUpdating || !category)
        return true;
    // Supplied categories are read-only: their name field is disabled, and nothing is taken from it.
    if (!isSuppliedNumber(shownNum) && edtName->text() != category->CATEGORY_NAME) {
        category->CATEGORY_NAME = edtName->text();
        category->modified = true;
    }
    QString message = category->validate();
    // A result of 0 or more means another category already has this name.
    if (message.isEmpty() && categoryList->indexOfName(shownNum, category->CATEGORY_NAME) >= 0)
        message = QStringLiteral("You cannot have two categories with the same Name");
    if (!message.isEmpty()) {
        showWarning(message);
        edtName->setFocus();
        return false;
    }
    return saveCategories();
}

bool TAdminContentCategoryPage::saveCategories()
{
    bool changed = false;
    // Records are saved only if at least one has changed, and then the whole list is saved in one
    // call. Sorting follows a clean save or no save at all, so refreshList always shows names in
    // order.
    for (const TContentCategory *c : categoryList->items)
        changed = changed || c->isChanged();
    if (changed) {
        const TAppSession *s = session();
        TTaskResult result;
        if (!s || !saveCommitted(result, s->mainDatabase(), *categoryList)) {
            showTaskError(tr("We couldn't save category details."), result);
            return false;
        }
    }
    categoryList->sortByName();
    return true;
}

void TAdminContentCategoryPage::on_btnInsert_clicked()
{
    if (!validateAndSave())
        return;
    const TAppSession *s = session();
    if (!s)
        return;
    TTaskResult result;
    // A number of 0 or less means the database could not give one, and result holds the reason.
    const int number = TContentCategory::newNumber(result, s->mainDatabase());
    if (number <= 0) {
        showTaskError(tr("Unable to get new category number."), result);
        return;
    }
    auto *category = new TContentCategory;
    category->CATEGORY_NUM = number;
    category->CATEGORY_NAME = tr("< New Category >");
    category->newRecord = true;
    categoryList->append(category);
    // The new record is saved at once. On success shownNum points at it, so refreshList selects
    // it.
    if (saveCategories()) {
        shownNum = number;
        refreshList();
    }
    // The placeholder text is selected, so typing replaces it.
    edtName->selectAll();
    edtName->setFocus();
}

void TAdminContentCategoryPage::on_btnDelete_clicked()
{
    if (selectedNums.isEmpty())
        return;
    const int number = selectedNums.first();
    // The neighbour is found before the row disappears, so the selection can move to it after the
    // delete.
    const int after = list->neighbourValue(number, 0);
    if (!askQuestion(tr("Are you sure you wish to delete the '%1' category?").arg(list->textOfValue(number))))
        return;
    if (TContentCategory *category = categoryList->findCategory(number))
        category->deleted = true;
    bool saved = false;
    {
        TLongRunningTask task(true, this, tr("Deleting categories"));
        saved = saveCategories();
    }
    if (saved) {
        if (after > 0)
            shownNum = after;
        refreshList();
    }
}

VELNOR_REGISTER_ADMIN_PAGE(TAdminContentCategoryPage, ADMIN_CONTENT_CATEGORY, "content_category",
                           QT_TRANSLATE_NOOP("TAdminPage", "Content Category"));
VELNOR_REGISTER_ADMIN_HOST(TAdminContentCategoryPage, ADMIN_CONTENT_CATEGORY, 0,
                           [](int, int, QObject *owner, QWidget *parent) -> TAdminForm * {
                               // The two int arguments are ignored, and the host form always uses
                               // this page's fixed id.
                               return TAdminContentCategoryPage::createHostForm(owner, parent)->hostForm();
                           });
