/*
 * Builds and runs the frame shared by every catalogue editor. The constructor lays out the caption
 * row, the record list and an empty details frame; the subclass fills that frame and then calls
 * finishSetup, which clears the loading flag. Moving between rows stores the row being left
 * through storeRecord and shows the new one through showRecord, while the loading flag stops the
 * frame's own list changes from doing either. Insert and delete work on the in-memory catalogue
 * through the subclass's hooks. Closing stores the current row, then writes everything in one
 * transaction through saveChanges, and offers a reload when that fails.
 */
#include "admin/refeditors/referenceeditor.h"

#include "adminframework/adminids.h"
#include "app/helpsystem.h"
#include "records/appsession.h"
#include "sound/front/audiosystem.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tlistwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TReferenceEditor::TReferenceEditor(int formId, QObject *owner, QWidget *parent)
    : TAdminForm(formId, owner, parent, adminResizableFlags())
{
    // Uses the session's main database when a session exists, otherwise Qt's default connection;
    // every query and transaction of the editor goes through this handle.
    if (TAppSession *s = session())
        m_db = s->mainDatabase();
    else
        m_db = QSqlDatabase::database();

    // Row 0 holds the caption and buttons across both columns, and row 1 holds the list and the
    // details frame. Subclasses may add further rows to this grid, and only column 1 stretches
    // when the dialog widens.
    auto *grid = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    top->addWidget(m_caption);
    top->addStretch(1);
    m_btnInsert = new QToolButton(this);
    m_btnInsert->setObjectName(QStringLiteral("btnInsert"));
    m_btnInsert->setText(QStringLiteral("+"));
    top->addWidget(m_btnInsert);
    m_btnDelete = new QPushButton(this);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    top->addWidget(m_btnDelete);
    m_btnHelp = new QToolButton(this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    m_btnHelp->setProperty("style", QStringLiteral("btnTool"));
    m_btnHelp->setText(QStringLiteral("?"));
    m_btnHelp->setVisible(THelpSystem::helpAvailable());
    top->addWidget(m_btnHelp);
    grid->addLayout(top, 0, 0, 1, 2);

    m_list = new TListWidget(this);
    m_list->setObjectName(QStringLiteral("lwRecords"));
    m_list->setMinimumWidth(250);
    grid->addWidget(m_list, 1, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameDetail"));
    frame->setFrameShape(QFrame::Box);
    m_details = frame;
    grid->addWidget(frame, 1, 1);
    grid->setColumnStretch(1, 1);

    connect(m_list, &QListWidget::currentItemChanged, this, &TReferenceEditor::currentItemChanged);
    connect(m_btnInsert, &QToolButton::clicked, this, [this] { insertRecord(); });
    connect(m_btnDelete, &QPushButton::clicked, this, &TReferenceEditor::deleteCurrent);
    connect(m_btnHelp, &QToolButton::clicked, this, &TReferenceEditor::helpClicked);
    setWindowTitle(QStringLiteral(" "));
}

TReferenceEditor::~TReferenceEditor() = default;

// Must run after the subclass has built its detail widgets, because retranslate and showRecord
// touch them.
void TReferenceEditor::finishSetup()
{
    retranslate();
    fillList(0);
    adjustSize();
    // Cleared only now, so the rows added and the record shown above were not taken as user
    // selections.
    m_loading = false;
}

void TReferenceEditor::retranslateFrame()
{
    m_btnHelp->setToolTip(QCoreApplication::translate("TReferenceEditor", "Help"));
    m_btnInsert->setToolTip(QCoreApplication::translate("TReferenceEditor", "Insert"));
    m_btnDelete->setText(QCoreApplication::translate("TReferenceEditor", "Delete"));
}

void TReferenceEditor::fillList(int number)
{
    // The flag is restored rather than cleared, so a call made during finishSetup leaves the
    // editor still loading.
    const bool wasLoading = m_loading;
    // While this is set, clearing and refilling the list emit currentItemChanged, and that handler
    // then neither stores the old row's widgets into a record nor shows a record a second time.
    m_loading = true;
    m_list->clear();
    for (const auto &row : rows())
        m_list->addValueItem(row.second, row.first);
    // With number 0, or a number no longer in the list, row 0 is selected. An empty list keeps no
    // current row, so showRecord(0) blanks the details.
    int row = number ? m_list->rowOfValue(number) : -1;
    if (row < 0 && m_list->count() > 0)
        row = 0;
    if (row >= 0)
        m_list->setCurrentRowVisible(row);
    showRecord(currentNumber());
    m_loading = wasLoading;
}

int TReferenceEditor::numberOfItem(QListWidgetItem *item) const
{
    return TListWidget::itemValueOrDefault(item, 0);
}

int TReferenceEditor::currentNumber() const
{
    return numberOfItem(m_list->currentItem());
}

void TReferenceEditor::setCurrentRowText(const QString &text)
{
    // Ignored while loading, so only edits made in a shown record rename its row.
    if (m_loading)
        return;
    if (QListWidgetItem *item = m_list->currentItem())
        item->setText(text);
}

bool TReferenceEditor::storeCurrent()
{
    const int number = currentNumber();
    // There is nothing to check while loading or with no current row, so both count as success.
    if (m_loading || number == 0)
        return true;
    const QString problem = storeRecord(number);
    if (problem.isEmpty())
        return true;
    showWarning(problem);
    if (QWidget *field = mainField())
        field->setFocus(Qt::OtherFocusReason);
    return false;
}

void TReferenceEditor::currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (m_loading)
        return;
    const int previousNumber = numberOfItem(previous);
    // A null previous item gives 0, so the first selection stores nothing.
    if (previousNumber) {
        const QString problem = storeRecord(previousNumber);
        if (!problem.isEmpty()) {
            // The list has already moved, so the refused row is selected again on a zero-delay
            // timer, after this signal returns. Its details stay in the widgets, because the new
            // row was never shown.
            m_pending = previous;
            QTimer::singleShot(0, this, &TReferenceEditor::reselectPending);
            showWarning(problem);
            if (QWidget *field = mainField())
                field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Set so that anything showRecord's widget changes trigger in the frame is ignored.
    m_loading = true;
    showRecord(numberOfItem(current));
    m_loading = false;
}

void TReferenceEditor::reselectPending()
{
    if (!m_pending)
        return;
    // Loading keeps this reselection from storing the row just left, and from showing the pending
    // record over the edits still in the widgets.
    m_loading = true;
    m_list->setCurrentItem(m_pending);
    m_pending = nullptr;
    m_loading = false;
}

bool TReferenceEditor::insertRecord()
{
    // The current row must be accepted first; a refusal keeps the selection and shows its warning.
    if (!storeCurrent())
        return false;
    TTaskResult result;
    const int number = newNumber(result);
    if (number <= 0) {
        showTaskError(texts().newNumberFailed, result);
        return false;
    }
    const QString text = createRecord(number);
    if (text.isEmpty())
        return false;
    QListWidgetItem *item = m_list->addValueItem(text, number);
    // Selecting the new item runs currentItemChanged, which stores the previous row again and
    // shows the new record.
    m_list->setCurrentItem(item);
    if (QWidget *field = mainField()) {
        // Selecting the placeholder text lets the first keystroke replace it.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        field->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void TReferenceEditor::deleteCurrent()
{
    const int number = currentNumber();
    if (number == 0)
        return;
    const Texts t = texts();
    // The checks run in this order: a record that is not editable, then one that something still
    // uses, then the user's confirmation. Each failure leaves the catalogue untouched.
    if (!isEditable(number)) {
        showWarning(t.refuseDelete.arg(recordName(number)));
        return;
    }
    const QString use = usedBy(number);
    if (!use.isEmpty()) {
        showWarning(use);
        return;
    }
    if (!askQuestion(t.confirmDelete.arg(recordName(number))))
        return;
    markDeleted(number);
    // The row is removed under the loading flag, so the deleted record's widgets are not stored.
    // The row the list moves to is then shown, or nothing when the list is now empty.
    m_loading = true;
    delete m_list->takeItem(m_list->currentRow());
    m_loading = false;
    m_loading = true;
    showRecord(currentNumber());
    m_loading = false;
}

bool TReferenceEditor::saveChanges()
{
    if (!hasChanges()) {
        // Reported as a commit that wrote nothing, so editors still get their afterCommit call.
        afterCommit(false);
        return true;
    }
    TTaskResult result;
    const Texts t = texts();
    {
        // The step is marked a success only after the commit and after the transaction's scope has
        // ended; every earlier return leaves it unmarked.
        TRecordSaveStep step;
        {
            TTransaction transaction(m_db);
            if (!transaction.isActive()) {
                result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(),
                                   QString());
                showTaskError(t.saveFailed, result);
                return false;
            }
            TSqlQuery query(m_db);
            if (!saveRecords(result, query)) {
                showTaskError(t.saveFailed, result);
                return false;
            }
            if (!transaction.commit(result)) {
                showTaskError(t.commitFailed, result);
                return false;
            }
        }
        step.succeed();
    }
    afterCommit(true);
    return true;
}

void TReferenceEditor::helpClicked()
{
    TAudioSystem::instance()->stopAll();
    THelpSystem::instance()->showHelp(helpPage());
}

bool TReferenceEditor::event(QEvent *e)
{
    // Only the first Show applies the editor's size; the default invalid QSize keeps the size the
    // layout gave.
    if (e->type() == QEvent::Show && !m_firstShown) {
        m_firstShown = true;
        const QSize size = firstShowSize();
        if (size.isValid())
            resize(size);
    }
    return TAdminForm::event(e);
}

void TReferenceEditor::closeEvent(QCloseEvent *e)
{
    // Refused details keep the dialog open, with their warning shown.
    if (!storeCurrent()) {
        e->ignore();
        return;
    }
    if (!saveChanges()) {
        // The database lacks the edits: stay open to retry, or drop them by reading the catalogue again.
        TTaskResult none;
        const bool discard = questionBoxWithDetails(
            messageParent(), messageTitle(),
            QCoreApplication::translate("TReferenceEditor",
                                        "Your changes were not saved. Discard them and close, or keep editing "
                                        "and try again?"),
            none, QCoreApplication::translate("TReferenceEditor", "Discard changes"),
            QCoreApplication::translate("TReferenceEditor", "Keep editing"));
        if (!discard) {
            e->ignore();
            return;
        }
        // The dialog closes whether or not the reload succeeds; a failure is only reported.
        TTaskResult result;
        if (!reloadCatalogue(result))
            showTaskError(QCoreApplication::translate("TReferenceEditor", "We couldn't read the catalogue again."),
                          result);
    }
    e->accept();
    TAdminForm::closeEvent(e);
    // Runs after the base class has handled the accepted close.
    afterClose();
}
