#pragma once
// The frame every catalogue editor shares: a caption with insert, delete and help buttons, the list of
// the catalogue's rows (record number in the value role) and a details area the editor fills. The
// editors change the process-wide catalogue in place and write it to the database, in one step, when
// the dialog closes; a failed write keeps the dialog open, where the user may retry or discard the
// changes (the catalogue is then read again).
#include "app/adminform.h"
#include "core/taskresult.h"
#include "database/sqlquery.h"

#include <QSqlDatabase>
#include <QString>

class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class QWidget;
class TListWidget;

class TReferenceEditor : public TAdminForm
{
    Q_OBJECT
public:
    // The texts an editor shows (translated by the editor).
    struct Texts
    {
        QString newNumberFailed;
        QString confirmDelete;  // %1 the record's name
        QString refuseDelete;   // %1 the record's name
        QString saveFailed;
        QString commitFailed;
    };

    TReferenceEditor(int formId, QObject *owner, QWidget *parent);
    ~TReferenceEditor() override;

    TListWidget *list() const { return m_list; }
    QToolButton *insertButton() const { return m_btnInsert; }
    QPushButton *deleteButton() const { return m_btnDelete; }
    QToolButton *helpButton() const { return m_btnHelp; }
    QLabel *captionLabel() const { return m_caption; }
    QSqlDatabase connection() const { return m_db; }

    // The record number of the current row; 0 with none.
    int currentNumber() const;
    // The frame's slots, public for the program's callers and tests.
    bool insertRecord();
    void deleteCurrent();
    // Stores the current row's details; false (with the warning shown) when they are refused.
    bool storeCurrent();
    // Writes the catalogue in one step; false with the failure shown.
    bool saveChanges();

protected:
    // Built by the subclass's constructor, which then calls finishSetup().
    QWidget *detailsArea() const { return m_details; }
    void finishSetup();
    bool isLoading() const { return m_loading; }

    // What each editor provides.
    virtual Texts texts() const = 0;
    virtual QString helpPage() const = 0;
    // (number, list text) of every row not marked deleted, in list order.
    virtual QList<QPair<int, QString>> rows() const = 0;
    // Shows the record (0: none) in the detail widgets.
    virtual void showRecord(int number) = 0;
    // Copies the widgets into the record; the validation message, empty when it is valid.
    virtual QString storeRecord(int number) = 0;
    virtual QWidget *mainField() const = 0;
    virtual int newNumber(TTaskResult &result) = 0;
    // Makes the record (new, editable, placeholder texts) and returns its list text; empty when it
    // could not be made (the editor has told the user why).
    virtual QString createRecord(int number) = 0;
    virtual bool isEditable(int number) const = 0;
    virtual QString recordName(int number) const = 0;
    // A text naming what still uses the record (a syllabus's level), empty when nothing does.
    virtual QString usedBy(int number) const { Q_UNUSED(number); return QString(); }
    virtual void markDeleted(int number) = 0;
    virtual bool hasChanges() const = 0;
    // Writes the catalogue's rows on the query (inside the frame's transaction).
    virtual bool saveRecords(TTaskResult &result, TSqlQuery &query) = 0;
    // After a successful save (`wrote`: rows were written) or a close with nothing to write.
    virtual void afterCommit(bool wrote) { Q_UNUSED(wrote); }
    virtual void afterClose() {}
    // Reads the catalogue again, dropping the changes the database does not have.
    virtual bool reloadCatalogue(TTaskResult &result) = 0;

    void retranslateFrame();
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    virtual QSize firstShowSize() const { return QSize(); }

    // Fills the list again from rows() and shows the row of `number` (or the first).
    void fillList(int number);
    // Sets the text of the current row (the live list text as the user types).
    void setCurrentRowText(const QString &text);

private slots:
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void reselectPending();
    void helpClicked();

private:
    int numberOfItem(QListWidgetItem *item) const;

    QSqlDatabase m_db;
    QLabel *m_caption = nullptr;
    QToolButton *m_btnInsert = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QToolButton *m_btnHelp = nullptr;
    TListWidget *m_list = nullptr;
    QWidget *m_details = nullptr;
    QListWidgetItem *m_pending = nullptr;
    bool m_loading = true;
    bool m_firstShown = false;
};
