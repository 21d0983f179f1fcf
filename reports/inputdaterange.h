#pragma once
// The small modal dialog that asks for a custom date range (from and to, with calendar pop-ups) and
// refuses a range whose end comes before its start.
//
//   QDate from = ..., to = ...;
//   if (TInputDateRange::getRange(from, to, this)) { ... }   // Cancel leaves both as they were
#include "ui/velnorform.h"

#include <QDate>

class QDateEdit;
class QDialogButtonBox;
class QGroupBox;
class QLabel;

class TInputDateRange : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TInputDateRange(QWidget *parent = nullptr);

    // True when the user accepted; the two dates then hold what was entered.
    static bool getRange(QDate &from, QDate &to, QWidget *parent);

    void retranslate() override;

    QDateEdit *dateFromEdit() const { return m_dateFrom; }
    QDateEdit *dateToEdit() const { return m_dateTo; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void on_buttonBox_accepted();

private:
    QGroupBox *m_group = nullptr;
    QLabel *m_panel = nullptr;
    QLabel *m_fromLabel = nullptr;
    QLabel *m_toLabel = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
