#pragma once
// TSelectAvailable: a subset of numbered records chosen by moving items between an "Available" and an
// "Included" list (tool buttons btnInclude / btnExclude, or a double click on an item). Each item has a
// text and an int value (role 256); both lists keep their items sorted by text, so selectedValues
// comes back in the included list's text order, not in the order setSelectedValues was given.
//
// Editors fill it once: clear, addItem(value, text, false) per record, setAvailableCurrentRow(0) and
// the captions; then setSelectedValues with a level's numbers and, when storing, selectedValues.
// selectedRowChanged / availableRowChanged follow the lists' current rows, also for changes from code.
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidgetItem;
class QToolButton;
class TListWidget;

class TSelectAvailable : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString availableTitle READ availableTitle WRITE setAvailableTitle DESIGNABLE true STORED true)
    Q_PROPERTY(QString selectedTitle READ selectedTitle WRITE setSelectedTitle DESIGNABLE true STORED true)
    Q_PROPERTY(int tableMaxWidth READ tableMaxWidth WRITE setTableMaxWidth DESIGNABLE true STORED true)
    Q_PROPERTY(int toolTipLength READ toolTipLength WRITE setToolTipLength DESIGNABLE true STORED true)
public:
    explicit TSelectAvailable(QWidget *parent = nullptr);
    ~TSelectAvailable() override;

    // Into the included list when included, else the available one; the buttons are not updated.
    void addItem(int value, const QString &text, bool included);
    void clear();
    // The included list holds the available items of these values (each value once per item).
    void setSelectedValues(const QList<int> &values);
    QList<int> selectedValues() const;
    void selectedValues(QList<int> &values) const;
    // As setSelectedValues, matching texts ignoring case.
    void setSelectedTexts(const QStringList &texts);
    void selectedTexts(QStringList &texts) const;
    void excludeAll();
    // 0 for a row without an item.
    int selectedValueAt(int row) const;
    int availableValueAt(int row) const;
    // -1 when no included item has the value.
    int selectedRowOfValue(int value) const;
    void setAvailableCurrentRow(int row);
    // btnInclude enabled while items are available, btnExclude while items are included.
    void updateButtons();

    QString availableTitle() const;
    void setAvailableTitle(const QString &title);
    QString selectedTitle() const;
    void setSelectedTitle(const QString &title);
    int tableMaxWidth() const { return m_tableMaxWidth; }
    // 0 or less: no limit.
    void setTableMaxWidth(int width);
    int toolTipLength() const { return m_toolTipLength; }
    // Re-applies every item's tool tip: its text when it has at least that many characters.
    void setToolTipLength(int length);

    TListWidget *availableList() const { return m_available; }
    TListWidget *includedList() const { return m_included; }
    QToolButton *includeButton() const { return m_btnInclude; }
    QToolButton *excludeButton() const { return m_btnExclude; }

signals:
    void selectedRowChanged(int row);
    void availableRowChanged(int row);

private slots:
    void on_includedList_doubleClicked(const QModelIndex &index);
    void on_btnExclude_clicked();
    void on_btnInclude_clicked();
    void on_availableList_doubleClicked(const QModelIndex &index);

private:
    void moveRow(TListWidget *source, TListWidget *target, int row);
    template <class Matches>
    void includeMatching(int count, Matches matches);

    QLabel *m_availableLabel = nullptr;
    QLabel *m_includedLabel = nullptr;
    TListWidget *m_available = nullptr;
    TListWidget *m_included = nullptr;
    QToolButton *m_btnInclude = nullptr;
    QToolButton *m_btnExclude = nullptr;
    int m_tableMaxWidth = 0;
    int m_toolTipLength = 30;
};
