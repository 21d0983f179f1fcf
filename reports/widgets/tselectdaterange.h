#pragma once
// Choosing the period results are shown for. TSelectDateRange: a list of preset periods over a start
// and a finish date editor, which only "Custom" leaves editable (the custom dates survive switching
// away and back). TDateRangeButton: a button whose menu offers the presets, the school's stored
// ranges, adding stored ranges and a custom range; it shows the chosen range's name.
#include <QDate>
#include <QGroupBox>
#include <QPushButton>
#include <QSqlDatabase>

class QDateEdit;
class QLabel;
class TTableWidget;

class TSelectDateRange : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString titleGroup READ title WRITE setTitle)
public:
    explicit TSelectDateRange(QWidget *parent = nullptr);

    // Shows the preset list, kinds "All" to "Custom"; the current kind stays, else "All".
    void fillPresets();
    void setPreset(int kind);
    int preset() const;
    bool isAllDates() const { return preset() == 0; }
    QDate startDate() const;
    QDate finishDate() const;
    void setAllDatesAllowed(bool allowed);
    void scrollToCurrent();

    TTableWidget *presetRange = nullptr;
    QLabel *lblDateStart = nullptr;
    QDateEdit *dateStart = nullptr;
    QLabel *lblDateFinish = nullptr;
    QDateEdit *dateFinish = nullptr;

signals:
    void dateRangeChanged();

public slots:
    void on_presetRange_currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);

private:
    int rowOfKind(int kind) const;

    QDate m_customStart;
    QDate m_customFinish;
    QDate m_start;
    QDate m_finish;
    int m_previousPreset = 0;
};

class TDateRangeButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TDateRangeButton(QWidget *parent = nullptr);

    // The connection of the stored ranges; builds the menu.
    void setDatabase(const QSqlDatabase &database);
    void setRangeKind(int kind);
    int rangeKind() const { return m_kind; }
    void dateRange(QDate &start, QDate &finish) const;

public slots:
    void menu_triggered();

private:
    void rebuildMenu();

    QDate m_customStart;
    QDate m_customFinish;
    bool m_customSet = false;
    QSqlDatabase m_database;
    int m_kind = 3;
};
