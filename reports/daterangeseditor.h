#pragma once
// The modal editor of the school's named date ranges (G_DATE_RANGE) that report filters offer. It
// edits the process-wide TDateRangeList in place and writes each change when the user leaves the row,
// adds or deletes a range, or presses OK. It opens on a new "--- New Item ---" row; a new range the
// user never edits is not written, and a new range that was not written leaves the list when the
// editor closes.
//
//   const int number = TDateRangesEditor::editRanges(connection, this);   // range of the current name
//                                                                         // cell, 0 otherwise
#include "ui/velnorform.h"

#include <QSet>
#include <QSqlDatabase>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidgetItem;
class TDateRange;
class TTableWidget;

class TDateRangesEditor : public TVelnorForm
{
    Q_OBJECT
public:
    TDateRangesEditor(const QSqlDatabase &connection, QWidget *parent = nullptr);
    ~TDateRangesEditor() override;

    static int editRanges(const QSqlDatabase &connection, QWidget *parent);

    void retranslate() override;

    TTableWidget *rangesTable() const { return m_ranges; }
    QPushButton *addButton() const { return m_btnAddRange; }
    QPushButton *deleteButton() const { return m_btnDeleteRange; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    // The range number the editor returns for its current cell, 0 for a date cell, no cell or a new
    // range that was not written.
    int resultNumber() const;

public slots:
    void on_btnAddRange_clicked();
    void on_btnDeleteRange_clicked();
    void on_buttonBox_accepted();
    void on_ranges_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *previous);

private:
    bool validateAndSave();
    bool save();
    void addRow(const TDateRange *range);
    void updateDeleteButton();
    TDateRange *rangeOfRow(int row) const;
    // Takes the ranges this editor added and did not write out of the list and destroys them.
    void dropUnwrittenRanges();

    QSqlDatabase m_connection;
    int m_editedRow = -1;
    bool m_filling = true;
    // New ranges whose name and dates are still the ones they were made with, and every range
    // this editor added.
    QSet<TDateRange *> m_untouched;
    QSet<TDateRange *> m_added;

    QLabel *m_instructions = nullptr;
    TTableWidget *m_ranges = nullptr;
    QPushButton *m_btnAddRange = nullptr;
    QPushButton *m_btnDeleteRange = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
